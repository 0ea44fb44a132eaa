// Action 93: the creature's company crosses a travel region into the area
// and entrance that the region names. The first member within reach whose
// action runs while everyone is ready moves them all; while someone is not
// ready the action is put back in front of the queue and the party is asked,
// once per gathering, to gather.
//
// In a session the host decides a party crossing and the move runs on every
// machine together (CVntGame::MultiplayerMovePartyToArea, which saves first).
// On one machine a party crossing saves the game first, and the area left is
// written into the game's working folder, under the loading display while
// there is work to wait for.
#include <cstdint>
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteGathering.h"
#include "effects/CreatureLinkTable.h"
#include "game/AreaMoveSteps.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"
#include "script/VariableHash.h"

namespace {

constexpr SHORT ACTION_USE_REGION = 93;
constexpr DWORD REGION_PARTY = 0x4;
constexpr DWORD REGION_REFUSES = 0x100;
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr LONG STRREF_FAMILIAR_ALONE = 7488;
constexpr WORD FEEDBACK_PLAYERS_BUSY = 59;
constexpr char AUTO_SAVE_NAME[] = "000000000-Auto-Save";

// The gather message is shown once per gathering.
BOOL s_bGatherShown = FALSE;

// The members that cross, in order: the party, then the familiars.
std::vector<LONG> Company(CVntGame* pGame) {
    std::vector<LONG> a;
    for (int n = 0; n < pGame->m_nCharacters; n++) {
        const LONG nId = pGame->GetPortraitCharacterId(n);
        if (nId != CGameObjectArray::INVALID_INDEX) a.push_back(nId);
    }
    for (LONG nId : CGameSprite::GatheringFamiliars()) a.push_back(nId);
    return a;
}

}  // namespace

BOOL CGameSprite::IsNearRegionPoint(const POINT& ptRegion, const POINT& pt, BOOL bAt) {
    return IsWithinGatherReach(ptRegion, pt, bAt ? 16LL * CELL_WIDTH * CELL_WIDTH : 65536LL);
}

void CGameSprite::ResetGatherMessage() { s_bGatherShown = FALSE; }
BOOL CGameSprite::IsGatherMessageShown() { return s_bGatherShown; }

CString CGameSprite::TravelDestination(const CGameTrigger& cRegion, BOOL& bEndGame) {
    bEndGame = FALSE;
    CString sArea = cRegion.m_destinationArea.GetResRefString();
    CVntGame* pGame = Game();
    CVariableHash* pGlobals = pGame != nullptr ? pGame->GetVariables() : nullptr;
    auto isSet = [pGlobals](const char* szName) {
        CVariable* p = pGlobals != nullptr ? pGlobals->FindKey(szName) : nullptr;
        return p != nullptr && p->m_nValue != 0;
    };
    if (sArea.CompareNoCase("ar6004") == 0 && isSet("FORGE_ON")) sArea = "AR6013";
    if (cRegion.m_sName.CompareNoCase("To9603_Special") == 0) {
        if (isSet("JOIN_POSSE")) {
            sArea = "AR2109";
        } else {
            bEndGame = TRUE;
        }
    }
    return sArea;
}

SHORT CGameSprite::UseTravelRegion() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    if (m_pArea != nullptr) m_pArea->SaveSongPosition();
    const LONG nRegionId = m_currAction.m_nParam1;
    CGameObject* pObject = ShareGameObject(nRegionId);
    if (pObject == nullptr) return ACTION_ERROR;
    if (pObject->GetObjectType() != TYPE_TRIGGER) {
        ReleaseGameObject(nRegionId);
        return ACTION_ERROR;
    }
    CGameTrigger* pRegion = static_cast<CGameTrigger*>(pObject);
    if ((pRegion->m_dwFlags & REGION_REFUSES) != 0) {
        ReleaseGameObject(nRegionId);
        return ACTION_ERROR;
    }
    BOOL bEndGame = FALSE;
    const CString sArea = TravelDestination(*pRegion, bEndGame);
    const BOOL bParty = (pRegion->m_dwFlags & REGION_PARTY) != 0 || pRegion->m_sName.CompareNoCase("To2109") == 0;
    const POINT ptRegion = *pRegion->GetPos();
    char szEntrance[sizeof(pRegion->m_entranceName) + 1] = {};
    memcpy(szEntrance, pRegion->m_entranceName, sizeof(pRegion->m_entranceName));
    ReleaseGameObject(nRegionId);
    if (bEndGame) {
        // The game ends here: the host's or a single player's, which a
        // multiplayer client asks the host for.
        const BOOL bClient = g_pKestraTalvik != nullptr && NetworkGame() &&
                             SessionGuest();
        if (bClient) {
            MessageLayer()->SendEndGameRequest();
        } else if (CScreenWorldDoor* pWorld = World()) {
            g_bAlternateEnding = 1;
            pWorld->EndGame(FALSE);
        }
        return ACTION_DONE;
    }

    // Step B: the actor may use the region.
    const BOOL bMember = pGame->GetCharacterPortraitNum(m_id) != -1;
    const BOOL bFamiliar = pGame->IsFamiliar(m_id);
    if ((!bMember && !bFamiliar) || !CanAcceptOrders(FALSE) || !IsNearRegionPoint(ptRegion, m_pos, FALSE)) {
        return ACTION_DONE;
    }
    // Step C: refusals.
    if (bParty && !pGame->m_cPermission.GetPermission(CGamePermission::AREA_TRANSITION)) {
        ShowGatherText(pGame->m_strNoTravelPermission.szText);
        return ACTION_DONE;
    }
    // A multiplayer game waits while a player looks at his own character
    // (for the party) or a member trades.
    const BOOL bMultiplayer = g_pKestraTalvik != nullptr && NetworkGame();
    if (bMultiplayer && ((bParty && pGame->GetMultiplayerSettings()->GetNumPlayersViewingOwnCharacter() > 0) ||
                         pGame->GetNumCharactersInStore() > 0)) {
        FeedBack(FEEDBACK_PLAYERS_BUSY, 0, 0, 0, -1, 0);
        return ACTION_DONE;
    }
    const BOOL bSession = SessionOpen();

    // Step D: is the company ready?
    BOOL bSomeoneAt = IsNearRegionPoint(ptRegion, m_pos, TRUE);
    BOOL bOthersCome = FALSE;
    const std::vector<LONG> aCompany = Company(pGame);
    for (LONG nId : aCompany) {
        if (nId == m_id) continue;
        CGameObject* pOther = ShareGameObject(nId);
        if (pOther == nullptr || pOther->GetObjectType() != TYPE_SPRITE) {
            if (pOther != nullptr) ReleaseGameObject(nId);
            continue;
        }
        CGameSprite* p = static_cast<CGameSprite*>(pOther);
        const BOOL bIsMember = pGame->GetCharacterPortraitNum(nId) != -1;
        if (!bParty && p->m_nTravelRegion != nRegionId) {
            ReleaseGameObject(nId);
            continue;
        }
        if (bIsMember && p->m_bInStore) {
            ReleaseGameObject(nId);
            ShowGatherMemberInStore();
            return ACTION_ERROR;
        }
        if (!p->IsAlive()) {
            ReleaseGameObject(nId);
            continue;
        }
        const BOOL bFails = (!p->CanAcceptOrders(FALSE) && (!bSession || p->IsControlledHere())) ||
                            p->m_pArea != m_pArea || !IsNearRegionPoint(ptRegion, p->m_pos, FALSE);
        if (!bFails && IsNearRegionPoint(ptRegion, p->m_pos, TRUE)) bSomeoneAt = TRUE;
        if (!bFails && bIsMember) {
            bOthersCome = TRUE;
            // What a member summoned or turned stays behind: it is let go.
            GetCreatureLinkTable()->RemoveLinksOwnedBy(nId);
        }
        ReleaseGameObject(nId);
        if (bFails) {
            if (bParty) ShowGatherMessageOnce(s_bGatherShown);
            InsertAction(CAIAction(ACTION_USE_REGION, CAIObjectType(), nRegionId, 0, 0));
            return ACTION_ERROR;
        }
    }
    if (!bSomeoneAt) {
        if (bParty) ShowGatherMessageOnce(s_bGatherShown);
        return ACTION_ERROR;
    }
    s_bGatherShown = FALSE;
    if (sArea.IsEmpty()) return ACTION_ERROR;
    // The name becomes a file name in the game's working folder.
    if (!CKestraMessage::IsResourceName(reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(sArea)),
                                        static_cast<DWORD>(sArea.GetLength()))) {
        PlatformLog("A travel region leads to \"%s\", which is no area name", static_cast<LPCSTR>(sArea));
        return ACTION_ERROR;
    }
    if (!bMember && !bOthersCome && pGame->GetArea(CResRef(sArea)) == nullptr) {
        DisplaySpeech(-1, STRREF_FAMILIAR_ALONE, 255, 255);
        return ACTION_DONE;
    }
    // In a session the host decides and moves the party on every machine
    // (the update thread's hold on the actor lets the move take it too).
    if (bSession && bParty) {
        CKestraMessage* pLayer = MessageLayer();
        const BYTE nAnswer = pLayer->RequestAreaTransition(m_id, nRegionId, sArea);
        if (nAnswer == CKestraMessage::MOVE_WAITING) {
            if (m_nActionTicks < HOST_ANSWER_TIMEOUT_TICKS) return ACTION_NORMAL;
            PlatformLog("Party crossing of object %d: the host never answered", m_id);
            pLayer->CancelAreaTransitionRequest();
            return ACTION_ERROR;
        }
        if (nAnswer == CKestraMessage::MOVE_DONE) return ACTION_DONE;
        return ACTION_ERROR;
    }
    // Step F: a company waits for a loaded area that may not be entered yet.
    if (CGameArea* pLoaded = pGame->GetArea(CResRef(sArea))) {
        if (!bParty && pLoaded->m_bLoaded == 0) return ACTION_NORMAL;
    }
    MessageLayer()->CancelAreaTransitionRequest();
    CAreaMoveSteps::Begin(FALSE);
    if (bParty) {
        pGame->m_sSaveGame = AUTO_SAVE_NAME;
        g_sCurrentSaveName = AUTO_SAVE_NAME;
        pGame->TellUnattendedSave(pGame->SaveGame(1, 0, 1));
    }
    GetCreatureLinkTable()->RemoveLinksOwnedBy(m_id);

    // The destination and its entrance.
    const BOOL bWasLoaded = pGame->GetArea(CResRef(sArea)) != nullptr;
    CAreaMoveSteps::ChooseLoadingPicture(pGame, CString());
    BOOL bProgressShown = FALSE;
    if (bParty && !bWasLoaded) {
        CAreaMoveSteps::ShowProgress(pGame, CAreaMoveSteps::PROGRESS_LOAD_AND_SAVE, sArea);
        bProgressShown = TRUE;
    }
    CGameArea* pDest = pGame->LoadArea(CResRef(sArea), 255, 0, static_cast<BYTE>(bProgressShown));
    POINT ptEntry = {0, 0};
    SHORT nEntryFacing = 0;
    if (pDest == nullptr || !pDest->GetEntryPoint(szEntrance, ptEntry, nEntryFacing)) {
        PlatformLog("%s missing %s", static_cast<LPCSTR>(sArea), szEntrance);
        // Nobody moves; what this crossing set aside comes back.
        CAreaMoveSteps::End(pGame, pGame->GetVisibleArea(), bProgressShown);
        return ACTION_ERROR;
    }
    ptEntry = ClampToArea(pDest, ptEntry);
    const POINT ptEntryCell = {ptEntry.x / CELL_WIDTH, ptEntry.y / CELL_HEIGHT};
    const SHORT nFormation = bSession ? 6 : pGame->m_nCurrentFormation;
    const SHORT nAngle = static_cast<SHORT>((((nEntryFacing + 8) * 360) / 16) % 360);
    const std::vector<POINT> aOffsets = pGame->GetGroup()->GetFormationOffsets(nFormation, nAngle, TRUE);
    if (aOffsets.empty()) {
        CAreaMoveSteps::End(pGame, pGame->GetVisibleArea(), bProgressShown);
        return ACTION_ERROR;
    }

    // Step G: move each creature.
    size_t nPlaced = 0;
    POINT ptLastCell = {-1, -1};
    BOOL bAreaSaved = FALSE;
    for (LONG nId : aCompany) {
        // The actor is held by its caller already.
        const BOOL bSelf = nId == m_id;
        CGameObject* pOther = bSelf ? this : CAIObjectAccess::Deny(nId);
        if (pOther == nullptr) continue;
        auto release = [bSelf, nId]() {
            if (!bSelf) CAIObjectAccess::ReleaseDeny(nId);
        };
        if (pOther->GetObjectType() != TYPE_SPRITE) {
            release();
            continue;
        }
        CGameSprite* p = static_cast<CGameSprite*>(pOther);
        if (!bParty && !bSelf && p->m_nTravelRegion != nRegionId) {
            release();
            continue;
        }
        p->m_nTravelRegion = CGameObjectArray::INVALID_INDEX;
        p->ClearActions(FALSE);
        p->m_posOrderMarker = {-1, -1};
        if (p->m_pArea != nullptr) {
            CGameArea* pFrom = p->m_pArea;
            // The area left is kept as it stands, once a crossing; the world
            // screen knows which machine writes it and which areas never are.
            CAreaMoveSteps::KeepAreaLeft(pGame, pFrom, pDest, bAreaSaved, bProgressShown);
            pGame->m_bInAreaTransition = 1;
            const LONG bDelete = p->m_bDeleteOnRemove;
            p->m_bDeleteOnRemove = FALSE;
            p->RemoveFromArea();
            p->m_bDeleteOnRemove = bDelete;
            // Familiars may outnumber the offsets: they take the last one.
            const POINT& ptOffset = aOffsets[nPlaced < aOffsets.size() ? nPlaced : aOffsets.size() - 1];
            const BYTE nSize = p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : 1;
            POINT ptCell = {ptEntryCell.x + ptOffset.x / 1000, ptEntryCell.y + ptOffset.y / 1000};
            POINT ptOpen = ptCell;
            pDest->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptCell.x, ptCell.y, p->GetHearingTerrainTable(),
                                                        nSize, -1);
            if (ptLastCell.x != -1) {
                const POINT ptFromCentre = {ptLastCell.x * CELL_WIDTH + 8, ptLastCell.y * CELL_HEIGHT + 6};
                const POINT ptToCentre = {ptOpen.x * CELL_WIDTH + 8, ptOpen.y * CELL_HEIGHT + 6};
                if (!pDest->CheckLineOfSight(ptFromCentre, ptToCentre, GetVisibleTerrainTable(), TRUE)) {
                    pDest->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptLastCell.x, ptLastCell.y,
                                                                p->GetHearingTerrainTable(), nSize, -1);
                    const POINT ptRetryCentre = {ptOpen.x * CELL_WIDTH + 8, ptOpen.y * CELL_HEIGHT + 6};
                    if (!pDest->CheckLineOfSight(ptFromCentre, ptRetryCentre, GetVisibleTerrainTable(), TRUE)) {
                        pDest->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptEntryCell.x, ptEntryCell.y,
                                                                    p->GetHearingTerrainTable(), nSize, -1);
                    }
                }
            }
            ptLastCell = ptOpen;
            const POINT ptAt = ClampToArea(pDest, POINT{ptOpen.x * CELL_WIDTH + 8, ptOpen.y * CELL_HEIGHT + 6});
            if (!p->IsAlive() && p->m_animation.m_animation != nullptr && p->m_animation.CanLieDown()) {
                p->AddToArea(pDest, ptAt, 0, LIST_BACK);
            } else {
                p->AddToArea(pDest, ptAt, 0, LIST_FRONT);
                p->SetDirectionNow(nEntryFacing);
                CAreaMoveSteps::FollowMovedCreature(pGame, p, pFrom, pFrom != pDest);
                if (pFrom != pDest && pGame->GetCharacterPortraitNum(nId) != -1) pGame->SelectCharacter(nId, FALSE);
            }
            nPlaced++;
        }
        pGame->m_bInAreaTransition = 0;
        p->PostFacingUpdate();
        release();
    }
    CAreaMoveSteps::End(pGame, pDest, bProgressShown);
    pGame->UpdateActionBar();
    PostFacingUpdate();
    PlatformLog("%s crossing: %d into %s at %s", bParty ? "Party" : "Company", static_cast<int>(nPlaced),
                static_cast<LPCSTR>(sArea), szEntrance);
    return ACTION_DONE;
}
