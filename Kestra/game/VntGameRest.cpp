// Resting the party (least form: the rules that refuse a rest and the
// healing of a rest come with the party rest itself; a rest already readies
// every memorised spell, which the spell books rely on).
#include "game/VntGame.h"

#include "creatures/GameSprite.h"

BOOL g_bRestUntilHealed = FALSE;

namespace {
// A night's rest.
const DWORD REST_TICKS = 8 * 4500;
}  // namespace

BOOL CVntGame::CanRestParty(LONG& nReason, BOOL /*bInDialog*/, BOOL /*bForce*/) {
    nReason = -1;
    return m_nCharacters > 0;
}

void CVntGame::RestParty(BYTE /*nMovie*/, BOOL /*bHeal*/, BOOL /*bQuiet*/) {
    m_bLastRestUntilHealed = g_bRestUntilHealed;
    m_worldTime.AdvanceTime(REST_TICKS);
    for (int i = 0; i < m_nCharacters; i++) {
        const LONG nId = GetPortraitCharacterId(i);
        CGameObject* pObject = nullptr;
        if (m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        if (auto* pSprite = dynamic_cast<CGameSprite*>(pObject)) {
            pSprite->RefreshMemorizedMageSpells();
            pSprite->RefreshMemorizedPriestSpells();
            pSprite->RefreshMemorizedInnateSpells();
        }
        m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    }
}
