// Area loading: an area already in one of the twelve slots is handed back,
// any other is built in the first free slot from its area resource, given a
// session-wide id, and joined by the lasting creatures that wait for it.
// A full set of slots or an area file that does not read gives no area and
// changes nothing.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "TkProgressBar.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "WinThread.h"
#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/KestraScreenDoor.h"

namespace {

constexpr DWORD PROGRESS_AREA = 3000000;
constexpr DWORD PROGRESS_CACHE = 5000000;
constexpr LONG STRREF_LOADING_AREA = 9886;
constexpr LONG STRREF_LOADING_TEXT = 9885;
constexpr LONG STRREF_WAITING_FOR_HOST = 16513;
constexpr BYTE HINT_RANDOM = 255;
constexpr int LOADING_HINTS = 5;
// How long a machine that asked the others to load an area lets them start.
constexpr DWORD LOAD_REQUEST_PAUSE_MS = 200;
// The movie whose archive tells which disc holds the campaign's areas.
constexpr WORD RESTYPE_MOVIE = 2;
constexpr char DISC_MOVIE[] = "INTRO";
constexpr char DISC_MOVIE_EXPANSION[] = "DRMSEER";
// The one area that lies on every disc.
constexpr char AREA_ON_EVERY_DISC[] = "AR2109";
// The wait for an area's images: rounds of this many ms, at most this many.
constexpr DWORD IMAGE_WAIT_ROUND_MS = 50;
constexpr int IMAGE_WAIT_ROUNDS = 100;
constexpr int REQUEST_LISTS = 3;

// Without the host's copy of an area a client would play another area than
// the host's: it leaves the session (hiding the area's own progress screen).
CGameArea* AbandonClientAreaLoad(const CString& sName, BOOL bHideProgress) {
    PlatformLog("Area %s: the host's copy could not be fetched; the session is left", static_cast<LPCSTR>(sName));
    if (g_pKestraTalvik != nullptr) {
        Network()->CloseSession(TRUE);
        if (bHideProgress) g_pKestraTalvik->UpdateProgress(FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255);
    }
    return nullptr;
}

}  // namespace

// The disc that holds the area's campaign is asked for when it is missing;
// a data folder that knows no such movie has no disc to ask for.
void CVntGame::CheckAreaDisc(const CResRef& cName) {
    if (g_pKestraTalvik == nullptr || cName.IsEqualText(AREA_ON_EVERY_DISC)) return;
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    const CResRef cMovie(IsExpansionArea(cName) ? DISC_MOVIE_EXPANSION : DISC_MOVIE);
    const DWORD nId = cDimm.GetResID(cMovie, RESTYPE_MOVIE);
    if (nId == CRES_ID_NONE) return;
    CString sPath;
    WORD wLocation = 0;
    cDimm.GetArchivePath(nId >> 20, sPath, wLocation, FALSE);
}

// Every machine of a session that takes joiners loads the area too, so that
// a player who joins finds it loaded everywhere; a machine that holds it
// already does not load it again, so the requests die out. The pause lets
// the others start before this machine goes on.
void CVntGame::AskPlayersToLoadArea(const CString& sName, BYTE nHint, BYTE bForceProgress, BYTE bInProgress) {
    if (g_pKestraTalvik == nullptr || !SessionOpen()) return;
    CKestraMessage* pMessages = MessageLayer();
    const BOOL bLoadScreen = static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) ==
                             g_pKestraTalvik->GetScreen(KESTRA_SCREEN_LOAD);
    if (pMessages != nullptr && m_cMultiplayerSettings.m_bListenToJoinRequests && !bLoadScreen) {
        const LONG nValue = (static_cast<LONG>((bForceProgress | bInProgress) & 0xFF) << 8) | nHint;
        pMessages->SendLoadResource(sName, CKestraMessage::RESOURCE_AREA, nValue);
    }
    SleepEx(LOAD_REQUEST_PAUSE_MS, FALSE);
}

LONG CVntGame::ChooseAreaId() const {
    LONG nId = -1;
    CNetwork* pNet = Network();
    while (IsAreaId(nId) ||
           (pNet != nullptr && pNet->FindPlayerLocationByID(static_cast<DWORD>(nId), FALSE) != -1)) {
        nId--;
    }
    return nId;
}

CGameArea* CVntGame::LoadArea(const CResRef& cNameIn, BYTE nHint, BYTE bForceProgress, BYTE bInProgress) {
    CString sName = cNameIn.GetResRefString();
    sName.MakeUpper();
    const CResRef cName(sName);
    if (CGameArea* pLoaded = GetArea(cName)) {
        if (bInProgress) AdvanceProgressBar(PROGRESS_AREA);
        return pLoaded;
    }
    if (!cName.IsValid()) return nullptr;
    CheckAreaDisc(cName);
    // What waited for the resource thread before this load; the area's own
    // images come on top of it.
    int aWaiting[REQUEST_LISTS] = {0, 0, 0};
    if (g_pKestraTalvik != nullptr) {
        for (int i = 0; i < REQUEST_LISTS; i++) aWaiting[i] = g_pKestraTalvik->cDimm.CountRequests(i);
    }

    BYTE nSlot = CVNTGAME_MAX_AREAS;
    for (BYTE i = 0; i < CVNTGAME_MAX_AREAS && nSlot == CVNTGAME_MAX_AREAS; i++) {
        if (m_gameAreas[i] == nullptr) nSlot = i;
    }
    if (nSlot == CVNTGAME_MAX_AREAS) {
        PlatformLog("Area %s: all %d area slots are taken; not loaded", static_cast<LPCSTR>(sName), CVNTGAME_MAX_AREAS);
        return nullptr;
    }
    m_nLoadingHint = nHint == HINT_RANDOM ? static_cast<BYTE>(WinRand() % LOADING_HINTS) : nHint;
    AskPlayersToLoadArea(sName, nHint, bForceProgress, bInProgress);

    CProgressBar* pBar = g_pKestraTalvik != nullptr ? &g_pKestraTalvik->m_cProgressBar : nullptr;
    LONG nTotal = GetAreaCacheSize(sName);
    const BOOL bShowProgress = bForceProgress == 1 || nTotal > 0;
    if (bShowProgress) nTotal += PROGRESS_CACHE;
    if (bShowProgress || bInProgress) nTotal += PROGRESS_AREA;
    if (bInProgress && pBar != nullptr) {
        if (bShowProgress) {
            pBar->AddActionTarget(static_cast<DWORD>(nTotal) - PROGRESS_AREA);
        } else {
            AdvanceProgressBar(PROGRESS_AREA - static_cast<DWORD>(nTotal));
        }
    }
    const BOOL bOwnScreen = bShowProgress && !bInProgress && g_pKestraTalvik != nullptr;
    if (bOwnScreen) {
        WaitForRender(TRUE);
        g_pKestraTalvik->UpdateProgress(TRUE, STRREF_LOADING_AREA, 0, 0, 1, STRREF_LOADING_TEXT, 0, 0, 0, 0, 255);
        pBar->m_nActionProgress = 0;
        pBar->m_nActionTarget = static_cast<DWORD>(nTotal);
    }
    // A client builds the area from the host's copy, never its own file:
    // the host's objects are matched to this machine's by the order the
    // area file lists them, and the host's copy is the one it loaded, often
    // a saved one whose order differs from the original's.
    const BOOL bClient = SessionGuest();
    CKestraMessage* pMessages = MessageLayer();
    if (bClient && (pMessages == nullptr ||
                    !pMessages->DemandResourceFromServer(sName, CKestraMessage::RESOURCE_AREA, TRUE, FALSE, TRUE))) {
        return AbandonClientAreaLoad(sName, bOwnScreen);
    }
    CacheAreaArchives(sName);
    if (bClient) {
        // The bar says whom a networked client waits for; the text goes
        // with the wait, also when the wait fails.
        const BOOL bWaitText = (bShowProgress || bInProgress) && NetworkGame() && pBar != nullptr;
        if (bWaitText) {
            pBar->m_nStatusValue = STRREF_WAITING_FOR_HOST;
            pBar->m_bStatusFlag = 1;
        }
        const BOOL bFetched =
            pMessages->DemandResourceFromServer(sName, CKestraMessage::RESOURCE_AREA, FALSE, TRUE, TRUE);
        if (bWaitText) {
            pBar->m_bStatusFlag = 0;
            g_pKestraTalvik->m_cProgressScreen.Reset();
        }
        if (!bFetched) return AbandonClientAreaLoad(sName, bOwnScreen);
    }

    CGameArea* pArea = new CGameArea(nSlot);
    m_gameAreas[nSlot] = pArea;
    // Named before it is built: the build's refusals say which area they
    // refuse, and the creatures waiting for it are matched by this name.
    pArea->m_resRef = cName;
    pArea->m_nAreaLoadOwnerId = 0;
    pArea->m_nFirstObjectInstance = -1;
    if (SessionOpen()) {
        const LONG nId = ChooseAreaId();
        pArea->m_nAreaLoadOwnerId = nId;
        m_nLoadAreaPlayerId = nId;
    }
    WaitForRender(TRUE);
    m_bInLoadArea = 1;
    m_nLoadAreaFirstInstance = 0xFFFFFFFF;
    BOOL bBuilt = FALSE;
    {
        CResHandleARE cHandle;
        cHandle.SetResRef(cName, FALSE, FALSE);
        const BYTE* pData = cHandle.Demand();
        if (pData != nullptr && cHandle.GetRes() != nullptr) {
            bBuilt = pArea->Unmarshal(pData, static_cast<LONG>(cHandle.GetRes()->GetResSizeActual()),
                                      static_cast<BYTE>(bShowProgress || bInProgress));
        } else {
            PlatformLog("Area %s: no area file", static_cast<LPCSTR>(sName));
        }
        cHandle.Release();
    }
    if (!bBuilt) {
        m_bInLoadArea = 0;
        m_bInDestroyGame = 1;
        m_gameAreas[nSlot] = nullptr;
        delete pArea;
        m_bInDestroyGame = 0;
        if (bOwnScreen) g_pKestraTalvik->UpdateProgress(FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255);
        PlatformLog("Area %s cannot be built; not loaded", static_cast<LPCSTR>(sName));
        return nullptr;
    }
    pArea->m_resRef = cName;
    pArea->m_cNotes.m_areaName = cName;
    NoteLoadedArea(pArea);
    if (DecidesHere() && !m_bInLoadGame) {
        pArea->UpdateSortedLists();
        pArea->ProcessSpawnEnter();
    }
    PlaceWaitingCreatures(pArea);
    m_bInLoadArea = 0;
    pArea->m_nFirstObjectInstance = static_cast<LONG>(m_nLoadAreaFirstInstance);
    if (Hosting()) {
        m_cRemoteObjectArray.ChangeControlOfArea(pArea);
    }
    // The first frames in the area would otherwise wait for its tiles one
    // read at a time.
    if (bShowProgress && g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bLoaderStarted &&
        !g_pKestraTalvik->m_bResourceStop) {
        WaitForAreaImages(aWaiting);
    }
    if (bOwnScreen) CloseSequenceProgress();
    m_nLoadingHint = static_cast<BYTE>(WinRand() % LOADING_HINTS);
    m_cLastLoadedArea = cName;
    return pArea;
}

void CVntGame::WaitForAreaImages(const int (&aWaiting)[3]) {
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    // The older requests go to the list served last; list 0 is that list.
    for (int i = REQUEST_LISTS - 1; i > 0; i--) cDimm.ChangeRequestPriority(i, 0, aWaiting[i]);
    int nBase = aWaiting[0] + aWaiting[1] + aWaiting[2];
    const int nInitial = cDimm.CountRequests(-1) - nBase;
    int nOutstanding = nInitial;
    // The bar follows the fewest requests left so far: requests that arrive
    // during the wait neither take it back nor, as a negative step, wrap it
    // round to nearly full.
    int nFewest = nInitial;
    int nRound = 0;
    for (; nOutstanding >= 1 && nRound < IMAGE_WAIT_ROUNDS; nRound++) {
        // Let go before waking the thread, or its pass would end at once.
        ReleaseResourceLoader();
        if (!cDimm.ResumeLoader() || cDimm.IsMemoryLow()) {
            // What the trim puts back to waiting is not the area's.
            nBase -= cDimm.CountRequests(-1);
            cDimm.TrimMemory();
            nBase += cDimm.CountRequests(-1);
            cDimm.ResumeLoader();
        }
        Sleep(IMAGE_WAIT_ROUND_MS);
        const int nNow = std::max(0, cDimm.CountRequests(-1) - nBase);
        if (nNow != nOutstanding) {
            if (nNow < nFewest) {
                cBar.m_nActionProgress += static_cast<DWORD>(nFewest - nNow) * (PROGRESS_CACHE / nInitial);
                nFewest = nNow;
            }
            nOutstanding = nNow;
            g_pKestraTalvik->m_bRenderRequested = TRUE;
        }
    }
    PlatformLog("Area images: %d requests, %d left after %d rounds", nInitial, nOutstanding, nRound);
}

// An area the "MastArea" table names, by a label or a cell, becomes the
// game's master area once it is built (a refused load leaves the master as
// it was). Its "_Visited" global is 1 from its first load on: added when
// absent, raised from 0, otherwise left as scripts set it.
void CVntGame::NoteLoadedArea(CGameArea* pArea) {
    const CString sName = pArea->m_resRef.GetResRefString();
    POINT ptFound = {0, 0};
    if (m_cRuleTables.m_tMastArea.Find(sName, ptFound, TRUE)) m_pMasterArea = pArea;
    const CString sVisited = sName + "_Visited";
    if (CVariable* pVisited = m_variables.FindKey(sVisited)) {
        if (pVisited->m_nValue == 0) pVisited->m_nValue = 1;
        return;
    }
    CVariable cVisited;
    cVisited.SetName(sVisited);
    cVisited.m_nValue = 1;
    m_variables.AddKey(cVisited);
}

// The lasting creatures whose stored area this is join it where they stood;
// a dead one that can lie down goes to the back list.
void CVntGame::PlaceWaitingCreatures(CGameArea* pArea) {
    for (POSITION pos = m_lstGlobalCreatures.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(m_lstGlobalCreatures.GetNext(pos)));
        CGameSprite* pShared = static_cast<CGameSprite*>(
            m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pShared == nullptr) continue;
        const BOOL bWaits = !pShared->m_currentArea.IsNotEqual(pArea->m_resRef) && pShared->m_pArea == nullptr;
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        if (!bWaits) continue;
        CGameSprite* pSprite = DenyCreature(nId);
        if (pSprite == nullptr) continue;
        const BOOL bLies = !pSprite->IsAlive() && pSprite->m_animation.m_animation != nullptr &&
                           pSprite->m_animation.CanLieDown();
        pSprite->AddToArea(pArea, pSprite->m_pos, 0, bLies ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT);
        ReleaseDenyCreature(nId);
    }
}

BOOL CVntGame::EnterStartingArea(BYTE bInProgress) {
    CResRef cStart;
    POINT ptStart = {0, 0};
    CGameArea* pArea = nullptr;
    if (m_bNewGame) {
        m_cRuleTables.GetStartArea(cStart, ptStart);
        pArea = LoadArea(cStart, HINT_RANDOM, 1, bInProgress);
        if (pArea != nullptr) {
            const RECT& r = pArea->m_cVantorel.m_rViewport;
            pArea->m_cVantorel.SetViewPosition(ptStart.x - (r.right - r.left) / 2, ptStart.y - (r.bottom - r.top) / 2,
                                               TRUE);
        }
    } else {
        cStart = CResRef(m_cMultiplayerSettings.m_sPartyArea);
        pArea = LoadArea(cStart, HINT_RANDOM, 0, bInProgress);
    }
    if (pArea == nullptr) {
        PlatformLog("The starting area %s cannot be loaded; the game does not start",
                    static_cast<LPCSTR>(cStart.GetResRefString()));
        return FALSE;
    }
    const BOOL bHosting = Hosting();
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        const LONG nId = m_aCharacters[nSlot];
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        if (bHosting && m_cMultiplayerSettings.GetCharacterStatus(nSlot) != 1) continue;
        CGameObject* pObject = nullptr;
        if (m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
            m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
            continue;
        }
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        if (nSlot == 0 && m_nReputation / 10 < 0) {
            SetReputation(m_cRuleTables.GetStartingReputation(pSprite->GetAIType()->m_nAlign), TRUE);
        }
        const LONG nNoGold = 0;
        memcpy(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_GOLD), &nNoGold, 4);
        if (pSprite->m_pos.x == -1 && pSprite->m_pos.y == -1) {
            POINT pt = {-1, -1};
            if (m_bNewGame) {
                pt = m_cRuleTables.GetStartPoint(nSlot);
            } else if (SessionOpen()) {
                // A character new to a running session joins the party on
                // the open square nearest its point, not on the point itself
                // where another member or a wall may stand.
                const BYTE nSize =
                    pSprite->m_animation.m_animation != nullptr ? pSprite->m_animation.GetPersonalSpace() : 1;
                POINT ptCell = {0, 0};
                pArea->m_cSearchBitmap.GetNearestOpenSquare(
                    ptCell, m_cMultiplayerSettings.m_nPartyX / CSearchBitmap::SQUARE_WIDTH,
                    m_cMultiplayerSettings.m_nPartyY / CSearchBitmap::SQUARE_HEIGHT, pSprite->GetHearingTerrainTable(),
                    nSize, -1);
                pt = {ptCell.x * CSearchBitmap::SQUARE_WIDTH, ptCell.y * CSearchBitmap::SQUARE_HEIGHT};
            }
            const BYTE bWasInLoad = m_bInLoadGame;
            m_bInLoadGame = 1;
            if (pSprite->m_pArea != nullptr) pSprite->RemoveFromArea();
            const BOOL bLies =
                !pSprite->IsAlive() && pSprite->m_animation.m_animation != nullptr && pSprite->m_animation.CanLieDown();
            pSprite->AddToArea(pArea, pt, 0, bLies ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT);
            m_bInLoadGame = bWasInLoad;
            PlatformLog("Area %s: party member %d %s stands at %ld, %ld",
                        static_cast<LPCSTR>(pArea->m_resRef.GetResRefString()), nSlot,
                        static_cast<LPCSTR>(pSprite->m_sName), static_cast<long>(pSprite->m_pos.x),
                        static_cast<long>(pSprite->m_pos.y));
            m_worldMapArea = pArea->m_resRef;
            m_nWorldMapEntrance = -1;
        }
        m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    if (m_aCharacters[0] != CGameObjectArray::INVALID_INDEX) SetProtagonist(m_aCharacters[0]);
    return TRUE;
}
