// A creature's two effect lists as far as the creature keeps them itself:
// what AddEffect takes over, the creature file's effects section read and
// written, and the removals that items and the file writer make. Admission,
// the effect pass and the effect lists' own classes come with the effects.
#include <cstring>

#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"

namespace {

const POINT NO_POINT = {-1, -1};

void DeleteOfOpcode(CPtrList& lEffects, DWORD nOpcode) {
    for (POSITION pos = lEffects.GetHeadPosition(); pos != nullptr;) {
        const POSITION posThis = pos;
        CGameEffect* pEffect = static_cast<CGameEffect*>(lEffects.GetNext(pos));
        if (pEffect->m_effectId != nOpcode) continue;
        lEffects.RemoveAt(posThis);
        delete pEffect;
    }
}

// Two effects built from the same feature of the same item for the same
// creature agree in these.
BOOL SameEffect(const CGameEffect& a, const CGameEffect& b) {
    return a.m_effectId == b.m_effectId && a.m_durationType == b.m_durationType &&
           a.m_effectAmount == b.m_effectAmount && a.m_dwFlags == b.m_dwFlags && !a.m_res.IsNotEqual(b.m_res) &&
           !a.m_sourceRes.IsNotEqual(b.m_sourceRes) && a.m_sourceId == b.m_sourceId;
}

}  // namespace

void CGameSprite::AddEffect(CGameEffect* pEffect, BYTE nList, BOOL /*bNoSave*/, LONG /*nDelay*/) {
    if (pEffect == nullptr) return;
    if (nList == LIST_EQUIPPED || pEffect->m_durationType == TIMING_WHILE_EQUIPPED) {
        m_equippedEffects.AddTail(pEffect);
    } else {
        m_timedEffects.AddTail(pEffect);
    }
    m_bEvaluateEffects = TRUE;
}

void CGameSprite::UnmarshalEffects(const BYTE* pData, DWORD nCount, DWORD nRecordSize) {
    for (DWORD i = 0; i < nCount; i++) {
        const BYTE* pRecord = pData + static_cast<size_t>(i) * nRecordSize;
        CGameEffect* pEffect;
        if (nRecordSize == CCreatureFileLayout::EFFECT_SIZE) {
            CGameEffectBase cRecord;
            memcpy(static_cast<void*>(&cRecord), pRecord, sizeof(cRecord));
            pEffect = new CGameEffect(cRecord);
        } else {
            ITEM_EFFECT cEntry;
            memcpy(&cEntry, pRecord, sizeof(cEntry));
            pEffect = CGameEffect::CreateFromItemEffect(&cEntry, NO_POINT, -1, NO_POINT);
        }
        m_timedEffects.AddTail(pEffect);
    }
}

DWORD CGameSprite::MarshalEffects(std::vector<BYTE>& aOut, BOOL bOnlyPermanent) {
    DWORD nCount = 0;
    for (POSITION pos = m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* pEffect = static_cast<const CGameEffect*>(m_timedEffects.GetNext(pos));
        if (bOnlyPermanent && pEffect->m_durationType != TIMING_PERMANENT_AFTER_DEATH) continue;
        const BYTE* pRecord = reinterpret_cast<const BYTE*>(static_cast<const CGameEffectBase*>(pEffect));
        aOut.insert(aOut.end(), pRecord, pRecord + CCreatureFileLayout::EFFECT_SIZE);
        nCount++;
    }
    return nCount;
}

void CGameSprite::RemoveEffectsOfOpcode(DWORD nOpcode) {
    DeleteOfOpcode(m_equippedEffects, nOpcode);
    DeleteOfOpcode(m_timedEffects, nOpcode);
}

BOOL CGameSprite::RemoveMatchingEquippedEffect(const CGameEffect& cEffect) {
    for (POSITION pos = m_equippedEffects.GetHeadPosition(); pos != nullptr;) {
        const POSITION posThis = pos;
        CGameEffect* pEffect = static_cast<CGameEffect*>(m_equippedEffects.GetNext(pos));
        if (!SameEffect(*pEffect, cEffect)) continue;
        m_equippedEffects.RemoveAt(posThis);
        delete pEffect;
        return TRUE;
    }
    return FALSE;
}
