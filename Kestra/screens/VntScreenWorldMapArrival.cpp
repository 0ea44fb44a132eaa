// The end of a journey over the world map: the destination is loaded, the
// party is set down at its entrance (or side, or in the middle of an
// encounter) in formation, and the journey's time passes.
#include <cstdint>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/SessionAreaMove.h"
#include "game/TimerWorld.h"
#include "game/AreaMoveSteps.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
// How far from an edge a party arriving by it is set down.
constexpr LONG EDGE_TOP_BOTTOM = 120;
constexpr LONG EDGE_LEFT_RIGHT = 160;
// The formation every machine of a session uses.
constexpr SHORT SESSION_FORMATION = 6;
// The feedback that reports a journey's duration.
constexpr SHORT FEEDBACK_TRAVEL = 6;
// A journey never leaves a member more than a day from its last rest.
constexpr DWORD ONE_DAY = CTimerWorld::TICKS_PER_DAY;

// The loading display of a journey, its work in two halves (the area, then
// the party set down), a picture at random.
void OpenJourneyProgress(CVntGame* pGame, const CResRef& cDestination) {
    CAreaMoveSteps::ChooseLoadingPicture(pGame, CString());
    CAreaMoveSteps::ShowProgress(pGame, CAreaMoveSteps::PROGRESS_LOAD_AND_SAVE, cDestination.GetResRefString());
}

// Passes over the portraits in search of the leader.
constexpr int LEADER_PASSES = 10;

// How far a journey of t ticks moves the last rest, at r, of a member: as
// much of the journey as would take the time since that rest past a day,
// never more than the journey. The time since the rest is counted as the
// fatigue counts it, modulo the clock's width.
DWORD RestTimeMoved(DWORD nNow, DWORD t, DWORD r) {
    const DWORD nSince = nNow - r;
    const int64_t nMove = static_cast<int64_t>(nSince) + t - ONE_DAY;
    return static_cast<DWORD>(nMove < 0 ? 0 : nMove > static_cast<int64_t>(t) ? t : nMove);
}

// The encounter's text; its sound, heard once on the interface channel, is
// left to play out after the sound object is gone.
CString EncounterText() {
    return FetchVoicedString(CScreenWorldMap::STRREF_ENCOUNTER, KESTRASCREEN_CHANNEL_INTERFACE, nullptr);
}

}  // namespace

BOOL CScreenWorldMapDoor::IsSideCode(LONG nSide) { return nSide == 0 || nSide == 4 || nSide == 8 || nSide == 12; }

BOOL CScreenWorldMap::GetSidePoint(SHORT nSide, BOOL bEncounter, LONG nWidth, LONG nHeight, POINT& pt) {
    if (bEncounter) {
        pt = {nWidth / 2, nHeight / 2};
        return TRUE;
    }
    switch (nSide) {
        case 0: pt = {nWidth / 2, EDGE_TOP_BOTTOM}; return TRUE;
        case 4: pt = {nWidth - 1 - EDGE_LEFT_RIGHT, nHeight / 2}; return TRUE;
        case 8: pt = {nWidth / 2, nHeight - 1 - EDGE_TOP_BOTTOM}; return TRUE;
        case 12: pt = {EDGE_LEFT_RIGHT, nHeight / 2}; return TRUE;
        default: return FALSE;
    }
}

SHORT CScreenWorldMap::GetFormationAngle(SHORT nFacing) {
    return static_cast<SHORT>((((nFacing + 8) * 360) / 16) % 360);
}

LONG CScreenWorldMap::FindLeader(CVntGame* pGame) {
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    for (int nPass = 0; nPass < LEADER_PASSES; nPass++) {
        for (int nSlot = 0; nSlot < pGame->m_nCharacters && nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
            const LONG nId = pGame->GetPortraitCharacterId(nSlot);
            if (nId == CGameObjectArray::INVALID_INDEX) continue;
            CGameObject* pObject = nullptr;
            BYTE nResult = CGameObjectArray::SHARED;
            while (nResult == CGameObjectArray::SHARED) {
                nResult = cObjects.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
            }
            // Held elsewhere for now (the next pass asks again), or gone.
            if (nResult != CGameObjectArray::SUCCESS) continue;
            const BOOL bLeader = pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
                                 static_cast<CGameSprite*>(pObject)->IsControlledHere();
            cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
            if (bLeader) return nId;
        }
    }
    return CGameObjectArray::INVALID_INDEX;
}

BOOL CScreenWorldMap::TravelToArea(const CWorldMapJourney& cJourney) {
    m_cLastJourney = cJourney;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    // A journey from outside (a peer's message) names no side the map
    // knows: refused whole, never the end of the game.
    if (!cJourney.m_bEncounter && cJourney.m_sEntryPoint.IsEmpty() && !IsSideCode(cJourney.m_nArrivalSide)) {
        PlatformLog("World map: a journey to %s by side %d, which is none of 0, 4, 8, 12; refused",
                    static_cast<LPCSTR>(cJourney.m_cDestination.GetResRefString()), cJourney.m_nArrivalSide);
        return FALSE;
    }
    if (g_pKestraTalvik == nullptr) return FALSE;
    OpenJourneyProgress(pGame, cJourney.m_cDestination);
    const BOOL bHost = Hosting();
    // The host lets the players fetch the destination before it loads.
    const BYTE bListen = bHost ? CSessionAreaMove::CloseJoining(pGame) : 0;
    if (bHost) CSessionAreaMove::ServeAreaRequests();
    CGameArea* pDest = pGame->LoadArea(cJourney.m_cDestination, 255, 0, 1);
    if (pDest == nullptr) {
        // The party stays where it is; a session is not left for it.
        CAreaMoveSteps::HideProgress();
        CAreaMoveSteps::End(pGame, pGame->GetVisibleArea(), FALSE);
        if (bHost) pGame->m_cMultiplayerSettings.SetListenToJoinRequests(bListen, FALSE);
        PlatformLog("World map: the area %s could not be loaded; the party stays",
                    static_cast<LPCSTR>(cJourney.m_cDestination.GetResRefString()));
        return FALSE;
    }

    // The leader is the first member of the portraits this machine
    // controls; another thread's hold on a member is waited out over a few
    // passes. Without one this machine has nobody of its own to set down.
    m_idLeader = FindLeader(pGame);

    // The arrival point and the way the party faces.
    const SIZE cGrid = pDest->m_cSearchBitmap.GetGridSize();
    const LONG nWidth = pDest->GetWidth() > 0 ? pDest->GetWidth() : cGrid.cx * CELL_WIDTH;
    const LONG nHeight = pDest->GetHeight() > 0 ? pDest->GetHeight() : cGrid.cy * CELL_HEIGHT;
    SHORT nFacing = cJourney.m_nArrivalSide;
    POINT ptArrival = {nWidth / 2, nHeight / 2};
    BOOL bPlaced = FALSE;
    if (!cJourney.m_bEncounter && !cJourney.m_sEntryPoint.IsEmpty()) {
        SHORT nEntryFacing = 0;
        if (pDest->GetEntryPoint(cJourney.m_sEntryPoint, ptArrival, nEntryFacing)) {
            nFacing = nEntryFacing;
            bPlaced = TRUE;
        } else {
            // An entrance the area lacks: the side's point, else the middle.
            PlatformLog("World map: %s has no entrance %s; the party arrives by its side",
                        static_cast<LPCSTR>(cJourney.m_cDestination.GetResRefString()),
                        static_cast<LPCSTR>(cJourney.m_sEntryPoint));
            if (!IsSideCode(nFacing)) nFacing = 8;
        }
    }
    if (!bPlaced) GetSidePoint(nFacing, cJourney.m_bEncounter, nWidth, nHeight, ptArrival);
    ptArrival = CGameSprite::ClampToArea(pDest, ptArrival);
    const POINT ptCell = {ptArrival.x / CELL_WIDTH, ptArrival.y / CELL_HEIGHT};

    const BOOL bSession = SessionOpen();
    const SHORT nFormation = bSession ? SESSION_FORMATION : pGame->m_nCurrentFormation;
    const std::vector<POINT> aOffsets =
        pGame->GetGroup()->GetFormationOffsets(nFormation, GetFormationAngle(nFacing), TRUE);

    // The party in portrait order: the offset index counts the members set
    // down (the slot in a session, so every machine agrees).
    // The familiars follow, counting on from the members.
    std::vector<LONG> aMembers;
    for (int nSlot = 0; m_idLeader != CGameObjectArray::INVALID_INDEX && nSlot < pGame->m_nCharacters; nSlot++) {
        const LONG nId = pGame->GetPortraitCharacterId(nSlot);
        if (nId != CGameObjectArray::INVALID_INDEX) aMembers.push_back(nId);
    }
    const size_t nMembers = aMembers.size();
    if (m_idLeader != CGameObjectArray::INVALID_INDEX) {
        for (LONG nId : CGameSprite::GatheringFamiliars()) aMembers.push_back(nId);
    }
    size_t nPlaced = 0;
    BOOL bStored = FALSE;
    CScreenWorld* pWorld = CScreenWorld::Get();
    POINT ptLastCell = {-1, -1};
    for (size_t n = 0; n < aMembers.size(); n++) {
        const LONG nId = aMembers[n];
        CGameObject* pObject = CAIObjectAccess::Deny(nId);
        // A member the registry refuses (removed in a session) is skipped.
        if (pObject == nullptr) continue;
        CGameSprite* p = pObject->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(pObject) : nullptr;
        if (p == nullptr || !p->IsControlledHere() || p->m_pArea == nullptr) {
            CAIObjectAccess::ReleaseDeny(nId);
            if (bSession) nPlaced++;
            continue;
        }
        p->ClearActions(FALSE);
        p->m_posOrderMarker = {-1, -1};
        CGameArea* pFrom = p->m_pArea;
        // The area left is kept in the game's working folder as it stands,
        // one area a journey and only once until it is loaded again.
        if (!bStored && pFrom != pDest && !pFrom->m_bWrittenBack && pWorld != nullptr &&
            (!bSession || Hosting())) {
            bStored = TRUE;
            pWorld->WriteAreaBack(pFrom);
        }
        pGame->m_bInAreaTransition = 1;
        const LONG bDelete = p->m_bDeleteOnRemove;
        p->m_bDeleteOnRemove = FALSE;
        p->RemoveFromArea();
        p->m_bDeleteOnRemove = bDelete;
        const size_t nOffset = bSession && n < nMembers ? n : nPlaced;
        const POINT ptOffset = aOffsets.empty() ? POINT{0, 0} : aOffsets[nOffset < aOffsets.size() ? nOffset : aOffsets.size() - 1];
        const BYTE nSize = p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : 1;
        const POINT ptWanted = {ptCell.x + ptOffset.x / 1000, ptCell.y + ptOffset.y / 1000};
        POINT ptOpen = ptWanted;
        pDest->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptWanted.x, ptWanted.y, p->GetHearingTerrainTable(), nSize,
                                                    -1);
        if (ptLastCell.x != -1) {
            const POINT ptFrom = {ptLastCell.x * CELL_WIDTH + 8, ptLastCell.y * CELL_HEIGHT + 6};
            const POINT ptTo = {ptOpen.x * CELL_WIDTH + 8, ptOpen.y * CELL_HEIGHT + 6};
            if (!pDest->CheckLineOfSight(ptFrom, ptTo, p->GetVisibleTerrainTable(), TRUE)) {
                pDest->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptLastCell.x, ptLastCell.y,
                                                            p->GetHearingTerrainTable(), nSize, -1);
                const POINT ptNext = {ptOpen.x * CELL_WIDTH + 8, ptOpen.y * CELL_HEIGHT + 6};
                if (!pDest->CheckLineOfSight(ptFrom, ptNext, p->GetVisibleTerrainTable(), TRUE)) {
                    pDest->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptCell.x, ptCell.y,
                                                                p->GetHearingTerrainTable(), nSize, -1);
                }
            }
        }
        ptLastCell = ptOpen;
        const POINT ptAt = CGameSprite::ClampToArea(pDest, POINT{ptOpen.x * CELL_WIDTH + 8, ptOpen.y * CELL_HEIGHT + 6});
        if (!p->IsAlive() && p->m_animation.m_animation != nullptr && p->m_animation.CanLieDown()) {
            p->AddToArea(pDest, ptAt, 0, CGameObject::LIST_BACK);
        } else {
            p->AddToArea(pDest, ptAt, 0, CGameObject::LIST_FRONT);
            p->SetDirectionNow(nFacing);
            // The view follows the member into the destination, or onto it
            // there. A member still selected from the area left would be
            // taken out of the selection by the select below, and the
            // destination would not become the visible area: the selection
            // is dropped first.
            CAreaMoveSteps::FollowMovedCreature(pGame, p, pFrom, TRUE);
            pGame->SelectCharacter(nId, FALSE);
        }
        pGame->m_bInAreaTransition = 0;
        p->PostFacingUpdate();
        nPlaced++;
        CAIObjectAccess::ReleaseDeny(nId);
    }
    pGame->UpdateActionBar();
    // Every machine of a session has set its own members down; they meet
    // here, and the host brings whoever is late.
    const POINT ptArrivalCell = {ptCell.x * CELL_WIDTH, ptCell.y * CELL_HEIGHT};
    if (bSession) {
        CSessionAreaMove::FinishProgress(pGame);
        CSessionAreaMove::Synchronize(pGame, pDest, ptArrivalCell, bListen, TRUE);
    }
    CAreaMoveSteps::CloseProgress(pGame);
    PlatformLog("World map: arrived in %s at (%ld, %ld) facing %d",
                static_cast<LPCSTR>(cJourney.m_cDestination.GetResRefString()), static_cast<long>(ptArrival.x),
                static_cast<long>(ptArrival.y), nFacing);

    // The clock moves only on the machine that keeps it; a jump of 900
    // ticks or less is not one.
    const DWORD t = cJourney.m_nTravelTime;
    if (t > 0) {
        for (size_t n = 0; n < nMembers; n++) {
            CGameObject* pObject = CAIObjectAccess::Deny(aMembers[n]);
            if (pObject == nullptr) continue;
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                CGameSprite* p = static_cast<CGameSprite*>(pObject);
                if (p->IsControlledHere()) p->m_fatigueTime += RestTimeMoved(pGame->m_worldTime.m_gameTime, t, p->m_fatigueTime);
            }
            CAIObjectAccess::ReleaseDeny(aMembers[n]);
        }
    }
    if (t > 0 && (!bSession || Hosting())) {
        pGame->m_worldTime.AdvanceTime(t);
        pGame->DisplayFeedback(FEEDBACK_TRAVEL, static_cast<LONG>(t), TRUE);
    }
    // Characters that no player has any more are the host's to bring.
    if (bSession && bHost && SessionOpen()) {
        CSessionAreaMove::BringStragglers(pGame, pDest, ptArrivalCell, TRUE);
    }
    // The sounds and the weather silenced for the journey are those of the
    // area now seen, also when it was seen before.
    CAreaMoveSteps::End(pGame, pGame->GetVisibleArea(), FALSE);
    if (cJourney.m_bEncounter && CScreenWorld::Get() != nullptr) {
        CScreenWorld::Get()->DisplayText(CString(), EncounterText(), 0xBED7D7, FALSE);
    }
    return TRUE;
}
