// Action 91: a party member at one of the area's exits to the world map
// opens the world map for the journey once the party and the familiars have
// gathered there. The journey itself belongs to the world map screen.
//
// A member that has not gathered drops the departure after one message: the
// action put back in front carries no exit, so its next run ends at once.
// Every member the group order reached runs its own action 91 when it
// arrives, so the last one to arrive opens the map.
#include <cstdint>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteGathering.h"
#include "effects/CreatureLinkTable.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "screens/ScreenWorldMapDoor.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr SHORT ACTION_WORLD_MAP = 91;
constexpr LONG CELL_WIDTH = 16;
constexpr WORD FEEDBACK_PLAYERS_BUSY = 59;
// The exit counts a wider ring than a region: two cells and ten more.
constexpr long long AT_EXIT_LIMIT = (CELL_WIDTH * (2 + 10)) * (CELL_WIDTH * (2 + 10));
constexpr long long NEAR_LIMIT = 65536;

// Kept apart from the travel regions' flag: one gathering does not silence
// the other's message.
BOOL s_bWorldMapGatherShown = FALSE;


}  // namespace

BOOL CGameSprite::IsNearWorldMapExit(const POINT& ptExit, const POINT& pt, BOOL bAt) {
    return IsWithinGatherReach(ptExit, pt, bAt ? AT_EXIT_LIMIT : NEAR_LIMIT);
}

void CGameSprite::ResetWorldMapGatherMessage() { s_bWorldMapGatherShown = FALSE; }

SHORT CGameSprite::LeaveForWorldMap() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    const POINT ptExit = m_currAction.m_ptParam;
    const SHORT nEdge = static_cast<SHORT>(m_currAction.m_nParam1 & 0xFFFF);
    if (m_pArea != nullptr) m_pArea->SaveSongPosition();

    const BOOL bMember = pGame->GetCharacterPortraitNum(m_id) != -1;
    if ((!bMember && !pGame->IsFamiliar(m_id)) || !CanAcceptOrders(FALSE) || !IsNearWorldMapExit(ptExit, m_pos, FALSE)) {
        return ACTION_DONE;
    }
    if (!pGame->m_cPermission.GetPermission(CGamePermission::AREA_TRANSITION)) {
        ShowGatherText(pGame->m_strNoTravelPermission.szText);
        return ACTION_DONE;
    }
    if (!PlaysAlone() && (pGame->GetMultiplayerSettings()->GetNumPlayersViewingOwnCharacter() > 0 ||
                          CGameSprite::GetInStoreCount() > 0)) {
        FeedBack(FEEDBACK_PLAYERS_BUSY, 0, 0, 0, -1, 0);
        return ACTION_DONE;
    }

    const BOOL bSession = SessionOpen();
    BOOL bSomeoneAt = IsNearWorldMapExit(ptExit, m_pos, TRUE);
    // Each member and familiar in turn; the first that has not gathered
    // stops the departure.
    std::vector<LONG> aParty;
    for (int n = 0; n < pGame->m_nCharacters; n++) {
        const LONG nId = pGame->GetPortraitCharacterId(n);
        if (nId != CGameObjectArray::INVALID_INDEX && nId != m_id) aParty.push_back(nId);
    }
    const std::vector<LONG> aFamiliars = GatheringFamiliars();
    auto check = [&](LONG nId, BOOL bPartyMember) -> SHORT {
        CGameObject* pObject = ShareGameObject(nId);
        if (pObject == nullptr) {
            PlatformLog("A member leaving for the world map could not be reached");
            return ACTION_ERROR;
        }
        if (pObject->GetObjectType() != TYPE_SPRITE) {
            ReleaseGameObject(nId);
            return 0;
        }
        CGameSprite* p = static_cast<CGameSprite*>(pObject);
        if (bPartyMember && p->m_bInStore) {
            ReleaseGameObject(nId);
            ShowGatherMemberInStore();
            return ACTION_ERROR;
        }
        if (!p->IsAlive()) {
            ReleaseGameObject(nId);
            return 0;
        }
        const BOOL bTakesOrders = p->CanAcceptOrders(FALSE) || (bSession && !p->IsControlledHere());
        const BOOL bHere = p->m_pArea == m_pArea;
        const BOOL bFails = !bTakesOrders || !bHere || !IsNearWorldMapExit(ptExit, p->m_pos, FALSE);
        if (!bFails) {
            if (IsNearWorldMapExit(ptExit, p->m_pos, TRUE)) bSomeoneAt = TRUE;
            if (bPartyMember) GetCreatureLinkTable()->RemoveLinksOwnedBy(nId);
        }
        // A selected member on its way is only too far: it is coming.
        const BOOL bOnItsWay = p->m_bSelected && bHere && bTakesOrders;
        ReleaseGameObject(nId);
        if (!bFails) return 0;
        if (!bOnItsWay) ShowGatherMessageOnce(s_bWorldMapGatherShown);
        InsertAction(CAIAction(ACTION_WORLD_MAP, POINT{-1, -1}, 0, -1));
        return ACTION_ERROR;
    };
    for (LONG nId : aParty) {
        const SHORT nStatus = check(nId, TRUE);
        if (nStatus != 0) return nStatus;
    }
    s_bWorldMapGatherShown = FALSE;
    for (LONG nId : aFamiliars) {
        if (nId == m_id) continue;
        const SHORT nStatus = check(nId, FALSE);
        if (nStatus != 0) return nStatus;
    }
    s_bWorldMapGatherShown = FALSE;
    if (!bSomeoneAt) {
        ShowGatherMessageOnce(s_bWorldMapGatherShown);
        return ACTION_ERROR;
    }
    s_bWorldMapGatherShown = FALSE;
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->cSoundMixer.StopMusic(FALSE);
    pGame->UnselectAll();

    CKestraMessage* pMessages = MessageLayer();
    if (bSession && pMessages != nullptr) {
        if (!Hosting()) {
            // The host opens the map for everybody.
            pMessages->RequestWorldMap(nEdge);
            return ACTION_DONE;
        }
        pMessages->SendWorldMapScreenState(1, Network()->GetLocalPlayerID(), nEdge);
    }
    CKestraScreenDoor* pScreen =
        g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD_MAP) : nullptr;
    auto* pWorldMap = dynamic_cast<CScreenWorldMapDoor*>(pScreen);
    if (pWorldMap == nullptr) {
        PlatformLog("The world map screen is missing; the party stays");
        return ACTION_ERROR;
    }
    pWorldMap->StartWorldMap(CScreenWorldMapDoor::MODE_TRAVEL, nEdge, TRUE);
    pScreen->SelectScreen(pScreen);
    return ACTION_DONE;
}
