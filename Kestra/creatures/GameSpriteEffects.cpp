// A creature's two effect lists as far as the creature keeps them itself:
// the creature file's effects section read and written, and the removals
// that items and the file writer make. Admission (AddEffect) and the effect
// pass are the creature AI's.
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"

void CGameSprite::UnmarshalEffects(const BYTE* pData, DWORD nCount, DWORD nRecordSize) {
    // The file's layout check has bounded the section by the file's size.
    const ULONGLONG nBytes = static_cast<ULONGLONG>(nCount) * nRecordSize;
    m_timedEffects.Unmarshal(pData, static_cast<DWORD>(nBytes), this,
                             nRecordSize == CCreatureFileLayout::EFFECT_SIZE);
}

DWORD CGameSprite::MarshalEffects(std::vector<BYTE>& aOut, BOOL bOnlyPermanent) {
    BYTE* pData = nullptr;
    const DWORD nSize = m_timedEffects.Marshal(&pData, TRUE, bOnlyPermanent);
    if (nSize == 0) return 0;
    aOut.insert(aOut.end(), pData, pData + nSize);
    delete[] pData;
    return nSize / CCreatureFileLayout::EFFECT_SIZE;
}

void CGameSprite::RemoveEffectsOfOpcode(DWORD nOpcode) {
    m_equippedEffects.RemoveAllOfType(nOpcode, -1);
    m_timedEffects.RemoveAllOfType(nOpcode, -1);
}

BOOL CGameSprite::RemoveMatchingEquippedEffect(const CGameEffect& cEffect) {
    return m_equippedEffects.RemoveMatching(cEffect);
}
