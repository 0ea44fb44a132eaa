// What the two ways out of an area share while the company gathers: the
// reach of a crossing point, the familiars that go along, the message that
// asks the party to gather and the one that a member is in a store.
#include <cstdint>
#include <vector>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteGathering.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"

BOOL CGameSprite::IsWithinGatherReach(const POINT& ptTo, const POINT& pt, long long nLimit) {
    const long long dx = static_cast<long long>(ptTo.x) - pt.x;
    const long long dy = static_cast<long long>(ptTo.y) - pt.y;
    // Far points fail before their squares could overflow.
    if (dx > 65536 || dx < -65536 || dy > 65536 || dy < -65536) return FALSE;
    return dx * dx + (dy * dy * 16) / 9 <= nLimit;
}

void CGameSprite::ShowGatherText(const CString& sText) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->DisplayText(CString(), sText, -1, FALSE);
}

void ShowGatherMemberInStore() {
    constexpr LONG STRREF_IN_STORE = 26286;
    STR_RES cText;
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->m_cTlkTable.Fetch(STRREF_IN_STORE, cText);
    CGameSprite::ShowGatherText(cText.szText);
}

void CGameSprite::ShowGatherMessageOnce(BOOL& bShown) {
    CVntGame* pGame = Game();
    if (bShown || pGame == nullptr) return;
    bShown = TRUE;
    ShowGatherText(pGame->m_strTransitionRefused.szText);
}

std::vector<LONG> CGameSprite::GatheringFamiliars() {
    std::vector<LONG> a;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return a;
    for (POSITION pos = pGame->m_lstFamiliars.GetHeadPosition(); pos != nullptr;) {
        a.push_back(static_cast<LONG>(reinterpret_cast<intptr_t>(pGame->m_lstFamiliars.GetNext(pos))));
    }
    return a;
}
