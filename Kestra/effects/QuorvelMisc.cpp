#include "effects/QuorvelMisc.h"

#include <cstring>

#include "effects/GameEffect.h"
#include "objects/GameObject.h"
#include "res/TkResRef.h"

namespace {

constexpr DWORD OPCODE_REMOVE_BY_OPCODE = 276;
constexpr BYTE TARGET_PRESET = 2;

// An entry cleared for the opcode, with no resource name.
ITEM_EFFECT ClearedEntry(WORD nOpcode) {
    ITEM_EFFECT cEntry;
    memset(static_cast<void*>(&cEntry), 0, sizeof(cEntry));
    CGameEffect::ClearItemEffect(&cEntry, nOpcode);
    return cEntry;
}

CGameEffect* Stamped(ITEM_EFFECT& cEntry, CGameObject* pSource) {
    const POINT ptNone = {-1, -1};
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cEntry, ptNone, -1, ptNone);
    if (pEffect != nullptr && pSource != nullptr) {
        pEffect->m_source = pSource->m_pos;
        pEffect->m_sourceId = pSource->GetId();
    }
    return pEffect;
}

}  // namespace

CGameEffect* CreateSpellProtectionOnConditionEffect(CGameObject* pSource, const CString& sSpell, LONG nCondition,
                                                    DWORD nDuration, BYTE nPower, BYTE nTarget) {
    ITEM_EFFECT cEntry = ClearedEntry(static_cast<WORD>(CGameEffect::OPCODE_PROTECTION_FROM_SPELL));
    CResRef(sSpell).CopyToBytes(cEntry.res);
    cEntry.dwFlags = nCondition;
    cEntry.duration = nDuration;
    cEntry.spellLevel = nPower;
    cEntry.targetType = nTarget;
    cEntry.durationType = static_cast<WORD>(CGameEffect::TIMING_DURATION);
    return Stamped(cEntry, pSource);
}

CGameEffect* CreateRemoveOpcodeEffect(CGameObject* pSource, DWORD nOpcode, BYTE nPower) {
    ITEM_EFFECT cEntry = ClearedEntry(static_cast<WORD>(OPCODE_REMOVE_BY_OPCODE));
    cEntry.dwFlags = static_cast<LONG>(nOpcode);
    cEntry.effectAmount = 0;
    cEntry.targetType = TARGET_PRESET;
    cEntry.spellLevel = nPower;
    cEntry.durationType = static_cast<WORD>(CGameEffect::TIMING_PERMANENT);
    return Stamped(cEntry, pSource);
}
