// Starting and ending a game on the long-lived game object, and the waits
// that keep the update thread's changes out of the frame being drawn.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "areas/Weather.h"
#include "creatures/GameSprite.h"
#include "game/DebugAnimations.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameAIGame.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIScript.h"
#include "ui/UIManager.h"
#include "video/TkVidMode.h"

namespace {

// The clock of a new game: the first tick of the day, plus one.
constexpr DWORD START_TIME = CTimerWorld::DAY_START + 1;
// The variable tables of a running game.
constexpr LONG GAME_VARIABLE_SLOTS = 2048;
// The work of ending a game, as the progress bar counts it.
constexpr DWORD DESTROY_STEP = 555555;
constexpr DWORD DESTROY_TARGET = 5000000;
constexpr LONG STRREF_ENDING_GAME = 11831;
constexpr DWORD STRREF_TRANSITION_REFUSED = 16484;
constexpr DWORD STRREF_NO_TRAVEL_PERMISSION = 15307;
// The portrait palettes' rows of "MPALETTE".
constexpr BYTE PORTRAIT_PALETTE_ROW = 54;
constexpr BYTE PORTRAIT_PALETTE_ALT_ROW = 65;
// The script of the game's own script object, and its slot.
const char* const GAME_SCRIPT = "KESTRA";
constexpr SHORT GAME_SCRIPT_SLOT = 6;
// The waits for the main thread's frame are made in these steps: short, since
// a wait ends only at a step and a crossing or a load waits for several frames.
constexpr DWORD RENDER_WAIT_STEP_MS = 1;
// Redraws of the progress display are asked for at most this often, and the
// other players are told the bar at most this often.
constexpr DWORD PROGRESS_REDRAW_MS = 250;
constexpr DWORD PROGRESS_SEND_MS = 1000;
// The main thread's turn to draw the progress screen.
constexpr DWORD PROGRESS_PAUSE_MS = 25;

}  // namespace

void CVntGame::InitGame() {
    // Single play has every right; the host of a session leads it.
    CNetwork* pNetwork = Network();
    if (pNetwork == nullptr || !NetworkGame()) {
        for (BYTE n : {1, 3, 2, 5, 6, 7, 4, 0}) m_defaultPermissions.SetPermission(n, TRUE);
    }
    if (pNetwork != nullptr && Hosting()) m_defaultPermissions.SetPermission(6, TRUE);
    // Before the screens set up their layouts: the area map's notes and the
    // party-AI button are built showing these switches.
    m_bScriptsEnabled = 1;
    m_bGameFlag2 = 1;
    if (g_pKestraTalvik != nullptr) {
        LoadKeymap();
        LoadOptions();
        g_pKestraTalvik->NotifyGameStarted();
    }
    m_cButtonArray.SetState(0);
    // The last game's lighting is not carried into the next one.
    if (CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr) {
        pMode->m_nTintColor = 0xFFFFFF;
    }
    m_worldTime.m_gameTime = START_TIME;
    m_worldTime.UpdateDayNightState();
    if (g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->m_cTlkTable.Fetch(STRREF_TRANSITION_REFUSED, m_strTransitionRefused);
        g_pKestraTalvik->m_cTlkTable.Fetch(STRREF_NO_TRAVEL_PERMISSION, m_strNoTravelPermission);
    }
    for (SHORT n = 0; n < CVNTGAME_MAX_CHARACTERS; n++) EnablePortrait(n, FALSE);
    for (CObject*& pObject : m_apTimedObjects) pObject = nullptr;
    m_nInputMode = CVNTGAME_INPUT_ALL;
    m_bCutScene = 0;
    for (CString& s : m_aPaperDollResRefs) s.Empty();
    m_pMasterArea = nullptr;
    m_bShowRegions = FALSE;
    m_bGameLoaded = TRUE;
    m_lstAllies.RemoveAll();
    m_lstFamiliars.RemoveAll();
    memset(m_aGameData, 0, sizeof(m_aGameData));
    m_bLastTargetAlive = FALSE;
    m_cJournal.ClearAll();
    // Emptied before the new table is made, so the old game's entries are
    // not hashed again only to be thrown away.
    m_variables.ClearAll();
    m_variables.Resize(GAME_VARIABLE_SLOTS);
    m_namedCreatures.ClearAll();
    m_namedCreatures.Resize(GAME_VARIABLE_SLOTS);
    m_cPortraitPalette.SetType(CVidPalette::TYPE_RANGE);
    m_cPortraitPalette.FillRangeFromBitmap(0, PORTRAIT_PALETTE_ROW, m_cPaletteBitmap);
    m_cPortraitPaletteAlt.SetType(CVidPalette::TYPE_RANGE);
    m_cPortraitPaletteAlt.FillRangeFromBitmap(0, PORTRAIT_PALETTE_ALT_ROW, m_cPaletteBitmap);
    ValidateArchiveCache();
    m_nGameOverCountdown = 0;
    m_bDreamShown = FALSE;
    m_lstTransitionQueue.ClearAll();
    m_lstTransitionQueue2.ClearAll();
    if (CGameAIGame* pScripts = CGameAIGame::Create()) {
        pScripts->SetScript(GAME_SCRIPT_SLOT, new CAIScript(CResRef(GAME_SCRIPT)));
        m_idGameAI = pScripts->GetId();
    }
    m_nExclusiveActorCountdown = 0;
    m_nExclusiveActorId = CGameObjectArray::INVALID_INDEX;
    EmptyTempFolders();
    CGameSprite::ResetInStoreCount();
    ApplyMultiplayerDefaults();
}

void CVntGame::DestroyGame(BOOL bShowProgress, BOOL bProgressShown) {
    const BOOL bOpenScreen = bShowProgress && !bProgressShown;
    const BOOL bAdvance = bShowProgress || bProgressShown;
    auto Step = [&]() {
        if (bAdvance) AdvanceProgressBar(DESTROY_STEP);
    };
    if (bOpenScreen) OpenSequenceProgress(STRREF_ENDING_GAME, DESTROY_TARGET);
    m_bInDestroyGame = 1;
    Step();
    CScreenWorldDoor* pWorld = World();
    // The weather ends with the game, and its clock with it: the next game
    // starts its own hours, and no new weather is scheduled for it.
    if (pWorld != nullptr && pWorld->m_pWeather != nullptr) pWorld->m_pWeather->EndWeather(nullptr, 0);
    if (g_pKestraTalvik != nullptr && !m_sTempDir.IsEmpty()) {
        g_pKestraTalvik->cDimm.RemoveFromDirectoryList(m_sTempDir, TRUE);
    }
    Step();
    for (SHORT n = 0; n < CVNTGAME_MAX_CHARACTERS; n++) {
        EnablePortrait(n, FALSE);
        const LONG nId = m_aCharacterPortraits[n];
        m_aCharacterPortraits[n] = CGameObjectArray::INVALID_INDEX;
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameObject* pObject = nullptr;
        if (m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) ==
            CGameObjectArray::SUCCESS) {
            delete pObject;
        }
    }
    for (LONG& nId : m_aCharacters) nId = CGameObjectArray::INVALID_INDEX;
    m_nCharacters = 0;
    // The last click named an object of this game: a loaded game reuses its
    // ids, and a first click on the same id would be taken for a repeat and
    // give no order.
    m_idLastClick = CGameObjectArray::INVALID_INDEX;
    m_ptLastClick = {-1, -1};
    Step();
    while (!m_lstGlobalCreatures.IsEmpty()) {
        const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(m_lstGlobalCreatures.RemoveHead()));
        CGameObject* pObject = nullptr;
        if (m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) ==
            CGameObjectArray::SUCCESS) {
            delete pObject;
        }
    }
    ClearFamiliarPools();
    Step();
    m_nTargetingMode = 0;
    m_nAreaCursor = CVNTGAME_CURSOR_NORMAL;
    m_nTargetingCursor = 0xFF;
    m_bNoFrontSearchWaiting = TRUE;
    ResetDebugAnimationCycle();
    m_bGameLoaded = FALSE;
    for (CObject*& pObject : m_apTimedObjects) {
        delete pObject;
        pObject = nullptr;
    }
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->m_cTlkTable.CloseOverride();
    Step();
    m_group.RemoveAll();
    m_lstAllies.RemoveAll();
    m_lstFamiliars.RemoveAll();
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->NotifyGameEnded();
    Step();
    // The objects leave their areas as they go, so the areas go after them.
    m_cObjectArray.Clean();
    m_lstTransitionQueue.ClearAll();
    m_lstTransitionQueue2.ClearAll();
    m_idGameAI = CGameObjectArray::INVALID_INDEX;
    m_pMasterArea = nullptr;
    {
        // The main thread never draws an area being deleted.
        CSingleLock lock(pWorld != nullptr ? &pWorld->m_critSectArea : nullptr, pWorld != nullptr);
        for (CGameArea*& pArea : m_gameAreas) {
            delete pArea;
            pArea = nullptr;
        }
        m_visibleArea = 0;
    }
    Step();
    EmptyTempFolders();
    Step();
    m_bInDestroyGame = 0;
    Step();
    if (bOpenScreen) CloseSequenceProgress();
    ClearBagStores();
}

void CVntGame::LockAreaLists(CGameArea* pArea) {
    if (pArea == nullptr) return;
    pArea->m_critSectList.Lock();
    pArea->SetListManipulationThreadId(GetCurrentThreadId());
}

int CVntGame::UnlockAreaLists(CGameArea* pArea) {
    if (pArea == nullptr) return 0;
    const LONG nLeft = pArea->SetListManipulationThreadId(0);
    pArea->m_critSectList.Unlock();
    return static_cast<int>(nLeft);
}

void CVntGame::WaitForRender(BOOL bWaitForPending) {
    // Before the program's threads run, and after they stop, no frame is
    // drawn that could be waited for.
    if (g_pKestraTalvik == nullptr || g_pKestraTalvik->m_nThreads == 0) return;
    CKestraTalvik& cApp = *g_pKestraTalvik;
    CGameArea* pArea = GetVisibleArea();
    // Whether this thread holds the visible area's lists: asked under the
    // list lock itself, which is this thread's already or waits for the
    // frame that holds it.
    int nLevels = 0;
    if (pArea != nullptr) {
        pArea->m_critSectList.Lock();
        if (pArea->m_ListManipulationThreadId == GetCurrentThreadId()) nLevels = pArea->m_nListManipulationCount;
        pArea->m_critSectList.Unlock();
    }
    // A click's handler waits here holding its screen's panels, which the
    // frame draws: they are let go for the wait too, after the lists.
    CKestraScreenDoor* pScreen = dynamic_cast<CKestraScreenDoor*>(cApp.GetActiveScreen());
    CCriticalSection* pPanels = pScreen != nullptr ? pScreen->GetManager()->GetUILock() : nullptr;
    if (nLevels > 0) {
        for (int i = 0; i < nLevels; i++) UnlockAreaLists(pArea);
        const unsigned nPanelLevels = pPanels != nullptr ? pPanels->UnlockAllHeld() : 0;
        while (cApp.m_bRenderRequested || (cApp.m_bRendering && bWaitForPending)) Sleep(RENDER_WAIT_STEP_MS);
        if (nPanelLevels > 0) pPanels->RelockHeld(nPanelLevels);
        for (int i = 0; i < nLevels; i++) LockAreaLists(pArea);
    } else {
        const unsigned nPanelLevels = pPanels != nullptr ? pPanels->UnlockAllHeld() : 0;
        while (cApp.m_bRendering || (cApp.m_bRenderRequested && bWaitForPending)) Sleep(RENDER_WAIT_STEP_MS);
        if (nPanelLevels > 0) pPanels->RelockHeld(nPanelLevels);
    }
}

// The shared bar of long sequences. While the work goes on the resource
// thread is held, so that the disk serves the sequence's own reads; the
// waits for an area's images let it go again.
void CVntGame::AdvanceProgressBar(DWORD nAmount, BOOL bResetTimers) {
    if (g_pKestraTalvik == nullptr) return;
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    const DWORD nNow = GetTickCount();
    if (bResetTimers) {
        m_nProgressRedrawTime = nNow - PROGRESS_REDRAW_MS;
        m_nProgressSendTime = nNow - 5 * PROGRESS_SEND_MS;
    }
    cBar.m_nActionProgress += nAmount;
    if (nNow - m_nProgressSendTime >= PROGRESS_SEND_MS) {
        m_nProgressSendTime = nNow;
        g_pKestraTalvik->BroadcastProgress();
    }
    if (nNow - m_nProgressRedrawTime >= PROGRESS_REDRAW_MS) {
        m_nProgressRedrawTime = nNow;
        g_pKestraTalvik->m_bRenderRequested = TRUE;
        HoldResourceLoader();
        SleepEx(PROGRESS_PAUSE_MS, TRUE);
        WaitForRender(FALSE);
    }
}

// A counted hold of the resource manager's own: no service pass starts and
// a running one ends at its next read, as for a demand.
void CVntGame::HoldResourceLoader() {
    if (m_bResourceLoaderHeld || g_pKestraTalvik == nullptr) return;
    m_bResourceLoaderHeld = TRUE;
    g_pKestraTalvik->cDimm.PauseLoading();
    g_pKestraTalvik->cDimm.m_nStopLoading++;
}

void CVntGame::ReleaseResourceLoader() {
    if (!m_bResourceLoaderHeld || g_pKestraTalvik == nullptr) return;
    m_bResourceLoaderHeld = FALSE;
    g_pKestraTalvik->cDimm.m_nStopLoading--;
    g_pKestraTalvik->cDimm.ResumeLoading();
}
