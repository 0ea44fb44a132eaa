// Whether a creature lets the game be saved now, and the gate of the death
// effect.
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"

namespace {

// Two separate tests of one creature: the first answers a save request and names its refusal by
// string reference, the second filters effects before they apply.
constexpr BYTE EA_ENEMY_FIRST = 200;
constexpr SHORT ACTION_DIALOG = 8;
constexpr SHORT ACTION_DIALOG_NOW = 137;
constexpr LONG STRREF_ENEMIES_NEAR = 16501;
constexpr LONG STRREF_BUSY = 16502;
constexpr DWORD OPCODE_DEATH = 13;

}  // namespace

BOOL CGameSprite::CanSaveGame(LONG& strRef) {
    if (GetDeactivated() == 0 && GetAIType()->m_nEA >= EA_ENEMY_FIRST && m_nStayActiveTicks > 0 && IsAlive()) {
        strRef = STRREF_ENEMIES_NEAR;
        return FALSE;
    }
    auto inDialog = [](SHORT nId) { return nId == ACTION_DIALOG || nId == ACTION_DIALOG_NOW; };
    // Both the current and the reported action are tested, so a dialogue showing in just one still
    // blocks the save.
    if (!CanProcessScripts() || inDialog(m_currAction.m_nId) || inDialog(m_nReportedAction)) {
        strRef = STRREF_BUSY;
        return FALSE;
    }
    strRef = -1;
    return TRUE;
}

BOOL CGameSprite::IsEffectAllowed(const CGameEffect* pEffect) {
    // A minimum of 1 hit point blocks death; other effects, and null, pass.
    return pEffect == nullptr || pEffect->m_effectId != OPCODE_DEATH || m_lastDerivedStats.m_nMinHitPoints <= 0;
}
