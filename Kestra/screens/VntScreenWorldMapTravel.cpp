#include <memory>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "game/AreaMoveSteps.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/SessionAreaMove.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "script/AIObjectAccess.h"
#include "ui/UIPanel.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"
#include "worldmap/WorldMap.h"

namespace {

// Every journey is planned on the map's first record.
constexpr DWORD MAP = 0;
constexpr int ENCOUNTER_AREAS = 5;

}  // namespace

SHORT CScreenWorldMap::SideOfArrivalFlags(DWORD dwFlags) {
    if (dwFlags & 1) return 0;
    if (dwFlags & 4) return 8;
    if (dwFlags & 8) return 12;
    if (dwFlags & 2) return 4;
    return -1;
}

BOOL CScreenWorldMap::FindJourneySource(DWORD nArea, DWORD& nSource, DWORD& nTime, LONG& nBackLink) {
    nTime = 0;
    nBackLink = -1;
    if (!HasMap()) return FALSE;
    if (m_nCurrentLink == -1) {
        if (!m_pWorldMap->GetAreaIndex(MAP, m_cPartyArea, nSource)) {
            PlatformLog("World map: the party's area %s is not on the map",
                        static_cast<LPCSTR>(m_cPartyArea.GetResRefString()));
            return FALSE;
        }
        return TRUE;
    }
    // The link comes from a saved game or the host: one the map lacks
    // starts no journey.
    CWorldMapLinks* pLink = LinkAt(m_nCurrentLink);
    if (pLink == nullptr) {
        PlatformLog("World map: the party's link %ld is not on the map", static_cast<long>(m_nCurrentLink));
        return FALSE;
    }
    const LONG nOwner = m_pWorldMap->GetLinkOwner(MAP, static_cast<DWORD>(m_nCurrentLink));
    if (AreaAt(nOwner) == nullptr || AreaAt(static_cast<LONG>(pLink->m_nArea)) == nullptr) return FALSE;
    nSource = static_cast<DWORD>(nOwner);
    if (nSource == nArea) {
        // Back the way the party came: from the link's far end.
        nSource = pLink->m_nArea;
        nBackLink = m_pWorldMap->GetLinkTo(MAP, nSource, nArea);
    }
    // Walking on from the middle of a link costs half of it either way.
    nTime += pLink->m_nTravelCost * TICKS_PER_UNIT / 2;
    return TRUE;
}

DWORD CScreenWorldMap::GetTravelTime(int nArea) {
    if (AreaAt(nArea) == nullptr) return 0;
    DWORD nSource = 0;
    DWORD nTime = 0;
    LONG nBack = -1;
    if (!FindJourneySource(static_cast<DWORD>(nArea), nSource, nTime, nBack)) return 0;
    if (nSource == static_cast<DWORD>(nArea)) return 0;
    std::unique_ptr<CDWordArray> pRoute(m_pWorldMap->FindRoute(MAP, nSource, static_cast<DWORD>(nArea)));
    if (pRoute == nullptr) return 0;
    for (int i = 0; i < pRoute->GetSize(); i++) {
        const LONG nLink = static_cast<LONG>(pRoute->GetAt(i));
        if (nLink == m_nCurrentLink || nLink == nBack) continue;
        if (CWorldMapLinks* pLink = LinkAt(nLink)) {
            nTime += pLink->m_nTravelCost * TICKS_PER_UNIT;
        }
    }
    return nTime;
}

BOOL CScreenWorldMap::PlanJourney(int nArea, CWorldMapJourney& cJourney, BOOL& bHere) {
    bHere = FALSE;
    CWorldMapArea* pDest = AreaAt(nArea);
    const DWORD nDest = static_cast<DWORD>(nArea);
    if (pDest == nullptr) return FALSE;
    DWORD nSource = 0;
    DWORD nTime = 0;
    LONG nBack = -1;
    if (!FindJourneySource(nDest, nSource, nTime, nBack)) return FALSE;
    if (nSource == nDest) {
        bHere = TRUE;
        return FALSE;
    }
    std::unique_ptr<CDWordArray> pRoute(m_pWorldMap->FindRoute(MAP, nSource, nDest));
    if (pRoute == nullptr) return FALSE;
    CVntGame* pGame = Game();
    cJourney = CWorldMapJourney();
    const CWorldMapLinks* pLast = nullptr;
    for (int i = 0; i < pRoute->GetSize() && !cJourney.m_bEncounter; i++) {
        const LONG nLink = static_cast<LONG>(pRoute->GetAt(i));
        CWorldMapLinks* pLink = LinkAt(nLink);
        if (pLink == nullptr) return FALSE;
        pLast = pLink;
        if (nLink == m_nCurrentLink || nLink == nBack) continue;
        // The encounter areas that are named and not loaded now.
        std::vector<CResRef> aCandidates;
        for (int n = 0; n < ENCOUNTER_AREAS; n++) {
            const CResRef& cName = pLink->m_aEncounters[n];
            if (cName.IsEmpty()) continue;
            if (pGame != nullptr && pGame->GetArea(cName) != nullptr) continue;
            aCandidates.push_back(cName);
        }
        if (!aCandidates.empty() && static_cast<DWORD>(WinRand() % 101) < pLink->m_nEncounterChance) {
            cJourney.m_cDestination = aCandidates[static_cast<size_t>(WinRand()) % aCandidates.size()];
            nTime += pLink->m_nTravelCost * TICKS_PER_UNIT / 2;
            cJourney.m_nArrivalSide = SIDE_ENCOUNTER;
            cJourney.m_sEntryPoint.Empty();
            cJourney.m_bEncounter = 1;
            cJourney.m_nCurrentLink = nLink;
        } else {
            nTime += pLink->m_nTravelCost * TICKS_PER_UNIT;
        }
    }
    cJourney.m_nTravelTime = nTime;
    if (cJourney.m_bEncounter) return TRUE;
    if (pLast == nullptr) return FALSE;
    // A link that names no side is a fault of the map's file: no journey.
    const SHORT nSide = SideOfArrivalFlags(pLast->m_dwArrivalFlags);
    if (nSide < 0) {
        PlatformLog("World map: the link into %s names no side to arrive by; no journey",
                    static_cast<LPCSTR>(pDest->m_resArea.GetResRefString()));
        return FALSE;
    }
    char szEntry[33];
    memcpy(szEntry, pLast->m_szEntryPoint, 32);
    szEntry[32] = '\0';
    cJourney.m_sEntryPoint = szEntry;
    cJourney.m_nArrivalSide = nSide;
    cJourney.m_cDestination = pDest->m_resArea;
    cJourney.m_nCurrentLink = -1;
    return TRUE;
}

void CScreenWorldMap::ChooseDestination(int nArea) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // The protagonist is the one who travels: one another thread holds for
    // good, or one the registry no longer has, makes no journey.
    const LONG nProtagonist = pGame->SelectProtagonist();
    if (CAIObjectAccess::Deny(nProtagonist) == nullptr) return;
    CAIObjectAccess::ReleaseDeny(nProtagonist);
    if (m_nMode != MODE_TRAVEL || !m_bCanChoose || m_bRequestSent || m_pWorldMap == nullptr) return;
    CWorldMapArea* pArea = AreaAt(nArea);
    const DWORD dwShown = CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;
    if (pArea == nullptr || (pArea->m_dwFlags & dwShown) != dwShown) return;
    CWorldMapJourney cJourney;
    BOOL bHere = FALSE;
    if (!PlanJourney(nArea, cJourney, bHere)) {
        if (bHere) {
            // The party's own area: no journey, no time.
            CloseWorldMap(FALSE);
        }
        return;
    }
    // The area left is heard and rained on no more, on the machine that
    // chose too while it waits for the host.
    CAreaMoveSteps::SilenceAreaLeft();
    // The game is kept as it was before the journey, where it may be saved,
    // by the machine that keeps it.
    CGameArea* pVisible = pGame->GetVisibleArea();
    if (DecidesHere() && pVisible != nullptr &&
        (pVisible->m_header.m_dwFlags & CGameArea::FLAG_CANNOT_SAVE) == 0) {
        CSessionAreaMove::AutoSave(pGame);
    }
    pGame->m_worldMapArea = cJourney.m_cDestination;
    pGame->m_nWorldMapEntrance = cJourney.m_nCurrentLink;
    CKestraMessage* pMessage = MessageLayer();
    if (SessionGuest()) {
        // A client's choice goes to the host, which makes the journey for
        // all; the map waits for its answer.
        m_cLastJourney = cJourney;
        if (pMessage != nullptr) pMessage->RequestWorldMapTravel(cJourney);
        m_bRequestSent = TRUE;
        return;
    }
    if (Hosting() && pMessage != nullptr) pMessage->SendWorldMapTravel(cJourney);
    TravelToArea(cJourney);
    CloseWorldMap(TRUE);
}

void CScreenWorldMap::TakeOverChoice() {
    m_bCanChoose = TRUE;
    // The names show as reachable and the pointer as choosing at once.
    UpdateHover();
    UpdateCursorShape();
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenWorldMap::CloseWorldMap(BOOL bTravelled) {
    const int nMode = m_nMode;
    // The chooser leaving without a journey closes the map for everyone:
    // the host says so, a client asks the host.
    if (m_bCanChoose && !bTravelled && SessionOpen()) {
        if (Hosting()) {
            MessageLayer()->SendWorldMapScreenState(0, 0, 0);
        } else {
            MessageLayer()->RequestWorldMapClose();
        }
    }
    m_bRequestSent = FALSE;
    if (nMode == MODE_TRAVEL) {
        if (CVntGame* pGame = Game()) {
            pGame->SelectAllCharacters(FALSE);
            pGame->GetGroup()->GroupStop();
        }
    }
    {
        CSingleLock lock(&m_csAreaRects, TRUE);
        std::vector<RECT>().swap(m_aAreaRects);
    }
    for (DWORD nPanel : {0u, 1u}) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetActive(FALSE);
    }
    m_nHoverArea = -1;
    m_nPressedArea = -1;
    m_bPressedOver = FALSE;
    // A journey ends on the world screen; a look at the map goes back to
    // the area map, which its caller selects.
    if (nMode != MODE_TRAVEL) return;
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? CScreenWorld::Get() : nullptr;
    if (pWorld == nullptr) return;
    if (g_pTalvik->GetActiveScreen() == this) SelectScreen(pWorld);
}
