// The area's per-tick pass: the merge, the pointer and the picked object kept
// in step with the view, the due objects' updates, the area script and the
// music's day, night and battle switch; and the time skip, the save question,
// the debug dump and the cancelled drag.
#include <cstdint>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "objects/GameAIBase.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/Spawn.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "ui/VntCursor.h"
#include "video/TkVideo.h"

namespace {

// Pointer numbers the pass chooses.
const int CURSOR_NONE = 0;
const int CURSOR_FORBIDDEN = 6;
const int CURSOR_GUARD = 16;
const int CURSOR_TARGET = 20;
const int CURSOR_EDGE_TRAVEL = 34;
const BYTE CURSOR_TOOL_SELECT = 0;
const BYTE CURSOR_TOOL_FORMATION = 8;
// In m_nTargetingCursor this value asks for the picture named by m_targetingResRef in place of a
// numbered pointer.
const BYTE TARGET_CURSOR_CUSTOM = 0xFF;
const BYTE TERRAIN_EDGE_TRAVEL = 14;
// A party whose every member has this state bit set hears the song of it.
const DWORD STATE_PARTY_SONG = 0x800;
const int PARTY_SONG = 1;
const int TRANSITION_ACTIVATION = 5;
// A search square is 16 by 12 world units, so world point (100, 50) divides down to square (6, 4).
const LONG SEARCH_SQUARE_X = 16;
const LONG SEARCH_SQUARE_Y = 12;

CVntCursor* Cursor() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_pCursor : nullptr; }

void ShowCursor(int nCursor) {
    if (CVntCursor* pCursor = Cursor()) pCursor->SetCursor(nCursor, FALSE);
}

BOOL IsWorldScreenActive() {
    return g_pKestraTalvik != nullptr && World() != nullptr &&
           g_pKestraTalvik->GetActiveScreen() == WorldScreen();
}

// The screen itself is tested for null first, since a missing screen would otherwise compare equal
// to a missing active one.
BOOL IsActiveScreen(int nScreen) {
    return g_pKestraTalvik != nullptr && g_pKestraTalvik->GetScreen(nScreen) != nullptr &&
           g_pKestraTalvik->GetActiveScreen() == g_pKestraTalvik->GetScreen(nScreen);
}

// A screen shown over the area that keeps the object picked under the
// pointer (a movie played in the middle of play).
BOOL ActiveScreenKeepsPick() {
    if (g_pKestraTalvik == nullptr) return FALSE;
    CKestraScreenDoor* pScreen = dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
    return pScreen != nullptr && pScreen->KeepsAreaPick();
}

// A screen that owns the sound while it is up (a movie).
BOOL IsMovieShowing() {
    if (g_pKestraTalvik == nullptr) return FALSE;
    CKestraScreenDoor* pScreen = static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
    return pScreen != nullptr && pScreen->SuppressesAreaMusic();
}

// Asks again for as long as the object is shared, without pausing, and hands any other result to
// the caller. On SUCCESS the caller holds the deny and must give it back with ReleaseDeny under
// THREAD_ASYNCH.
BYTE DenyRetry(CGameObjectArray& cObjects, LONG nId, CGameObject** ppObject) {
    BYTE nResult;
    do {
        nResult = cObjects.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, ppObject);
    } while (nResult == CGameObjectArray::SHARED);
    return nResult;
}

// An update under exclusive access, taken and given back around it.
void UpdateExclusively(CGameObjectArray& cObjects, LONG nId) {
    CGameObject* pObject = nullptr;
    // An object that cannot be denied misses its update for this tick, and there is nothing to
    // release then.
    if (DenyRetry(cObjects, nId, &pObject) != CGameObjectArray::SUCCESS) return;
    pObject->AIUpdate();
    cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
}

}  // namespace

// Left and top belong to the view, right and bottom do not: with left 0 and right 640, x = 639 is
// inside and x = 640 is outside. ClampIntoView keeps to the same limits.
BOOL CGameArea::IsInView(const POINT& ptScreen) const {
    const RECT& r = m_cVantorel.m_rViewport;
    return ptScreen.x >= r.left && ptScreen.x < r.right && ptScreen.y >= r.top && ptScreen.y < r.bottom;
}

BOOL CGameArea::IsExplored(const POINT& ptWorld) { return m_cVisibility.IsExplored(ptWorld); }

// The terrain code that GetCost also fills in is dropped here; ChooseCursor makes the same query
// itself because it needs that code.
BOOL CGameArea::IsImpassable(const POINT& ptWorld) {
    SHORT nCode = 0;
    const POINT ptSquare = {ptWorld.x / SEARCH_SQUARE_X, ptWorld.y / SEARCH_SQUARE_Y};
    return m_cSearchBitmap.GetCost(ptSquare, m_terrainTable, nCode, FALSE) == 255;
}

POINT CGameArea::ClampIntoView(const POINT& ptScreen) const {
    const RECT& r = m_cVantorel.m_rViewport;
    POINT pt = ptScreen;
    if (pt.x < r.left) pt.x = r.left;
    if (pt.x > r.right - 1) pt.x = r.right - 1;
    if (pt.y < r.top) pt.y = r.top;
    if (pt.y > r.bottom - 1) pt.y = r.bottom - 1;
    return pt;
}

// The order matters: the sorted lists are brought up to date before anything walks them, the
// pointer is chosen from the object picked on an earlier tick, and the new pick is made while the
// front and back lists are updated. An area that is not visible still runs its objects and script,
// but not the pointer, the pick or UpdateMusic.
void CGameArea::AIUpdate() {
    if (!m_bLoaded) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    UpdateSortedLists();
    const BOOL bVisible = pGame->GetVisibleArea() == this;
    // Counts down to 1 and then stays there while the area is visible, holding back everything
    // below. From 3, two ticks pass through and the third returns early. A hidden area goes from 1
    // to 0 by itself.
    if (m_nActivationCountdown > 1) {
        m_nActivationCountdown--;
    } else if (m_nActivationCountdown == 1) {
        // The world stands still until the area has been drawn once.
        if (bVisible) return;
        m_nActivationCountdown = 0;
    }
    // The pressed object is forgotten one tick after the countdown reaches 0: a value of 2 keeps
    // it for two ticks and the third clears it.
    if (m_nPressedCountdown > 0) {
        m_nPressedCountdown--;
    } else {
        m_iPressedObject = CGameObjectArray::INVALID_INDEX;
    }

    const BOOL bWorldActive = IsWorldScreenActive();
    const BOOL bInView = bWorldActive && IsInView(m_ptCursor);
    const POINT ptWorld = m_cVantorel.ScreenToWorld(m_ptCursor);
    if ((pGame->m_nInputMode & CVNTGAME_INPUT_AREA_CURSOR) != 0 && bVisible && bWorldActive) {
        UpdateCursorAndDrag(ptWorld, bInView);
    }
    m_nToolTip++;

    if (m_pSpawnList != nullptr) m_pSpawnList->AIUpdate(this);

    UpdateObjects(CGameObject::LIST_TEXT, ptWorld, bInView, FALSE);
    // Front comes before back and the first hit ends picking, so a front object hides a back one
    // under the same point. The text list takes no part in picking.
    UpdateObjects(CGameObject::LIST_FRONT, ptWorld, bInView && bVisible, TRUE);
    UpdateObjects(CGameObject::LIST_BACK, ptWorld, bInView && bVisible, TRUE);

    if (bVisible) {
        // No object has been hit, so the old pick must go, or the pointer would keep acting on
        // something it has left.
        if (!m_bPicked && !ActiveScreenKeepsPick()) {
            if (bInView && pGame->m_nCurrentCursor == CVNTGAME_CURSOR_TOOLTIP) {
                pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
            }
            m_nToolTip = 0;
            m_iPicked = CGameObjectArray::INVALID_INDEX;
            m_iPickedTarget = CGameObjectArray::INVALID_INDEX;
        }
        m_cVantorel.AIUpdate();
    }

    const int nUpdateTicks = g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_nUpdateTicks.load() : 0;
    // Voices and the area script run only while the tick count is even. With no application object
    // the count is 0 and the script still runs.
    if ((nUpdateTicks & 1) == 0) {
        if (g_pKestraTalvik != nullptr) g_pKestraTalvik->cSoundMixer.RefreshVoices();
        CGameObject* pScript = nullptr;
        if (m_nAIScriptId != CGameObjectArray::INVALID_INDEX &&
            DenyRetry(pGame->m_cObjectArray, m_nAIScriptId, &pScript) == CGameObjectArray::SUCCESS) {
            if ((pScript->GetObjectType() & CGameObject::TYPE_AIBASE) != 0)
                static_cast<CGameAIBase*>(pScript)->ProcessAI();
            pGame->m_cObjectArray.ReleaseDeny(m_nAIScriptId, CGameObjectArray::THREAD_ASYNCH);
        }
    }

    // A party that every member of has the song state hears its song.
    int nMembers = 0;
    int nWithSong = 0;
    for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = pGame->m_aCharacterPortraits[i];
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            // A member that cannot be shared is left out of both counts: with six listed and one
            // unavailable, five with the bit set are enough.
            continue;
        }
        nMembers++;
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
            (static_cast<CGameSprite*>(pObject)->m_derivedStats.m_generalState & STATE_PARTY_SONG) != 0) {
            nWithSong++;
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    // The test for a nonzero count keeps an empty party from matching 0 with 0. The return leaves
    // out UpdateMusic, so its countdowns stand still while the party song is held.
    if (nMembers > 0 && nWithSong == nMembers) {
        StartSong(PARTY_SONG, 0, -1, TRANSITION_ACTIVATION);
        return;
    }

    if (bVisible && !IsActiveScreen(KESTRA_SCREEN_STORE)) UpdateMusic();
}

// Walks one sorted list from tail to head. Picking comes before the update, under the same share,
// so an object is tested where it stands before it moves, and one that is not due can still be
// picked.
void CGameArea::UpdateObjects(BYTE nList, const POINT& ptWorld, BOOL bInView, BOOL bPick) {
    CVntGame* pGame = Game();
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const BOOL bRunning = pGame->m_worldTime.m_active;
    const DWORD nTick = g_pKestraTalvik != nullptr ? static_cast<DWORD>(g_pKestraTalvik->m_nUpdateTicks.load()) : 0;
    // The first static animation of the front list decides for all of them.
    BOOL bStaticDecided = FALSE;
    BOOL bStaticsDue = FALSE;
    const DWORD nGeneration = m_nSortedListsGeneration;
    POSITION pos = m_lVertSort[nList].GetTailPosition();
    // An update that rebuilt the lists (a save of the area, as a crossing
    // makes) leaves the walk's position in nodes that are gone: the rest of
    // the walk waits for the next tick.
    while (pos != nullptr && m_nSortedListsGeneration == nGeneration) {
        // GetPrev moves pos on before the object is looked up, so the continue below goes on to
        // the next entry.
        const LONG nId = SlotToId(m_lVertSort[nList].GetPrev(pos));
        CGameObject* pObject = cObjects.Share(nId, CGameObjectArray::SHARE_WAIT_DENIED);
        if (pObject == nullptr) continue;
        if (bPick) PickObject(nId, pObject, ptWorld, bInView);
        BOOL bDue;
        if (nList == CGameObject::LIST_FRONT && pObject->GetObjectType() == CGameObject::TYPE_STATIC) {
            // Later statics are still asked, but their answers do not count: if the first one says
            // no, the rest wait as well, so they all advance on the same ticks.
            const BOOL bAnswer = pObject->IsProcessed(bRunning, nTick);
            if (!bStaticDecided) {
                bStaticDecided = TRUE;
                bStaticsDue = bAnswer;
            }
            bDue = bStaticsDue;
        } else {
            bDue = pObject->IsProcessed(bRunning, nTick);
        }
        if (bDue) UpdateExclusively(cObjects, nId);
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
}

// Takes the first object under the pointer; m_bPicked then turns away the later ones. Staying on
// the same object leaves m_nToolTip counting, while moving to another starts it from 0.
void CGameArea::PickObject(LONG nId, CGameObject* pObject, const POINT& ptWorld, BOOL bInView) {
    if (m_bPicked || !bInView || !pObject->IsOver(ptWorld)) return;
    CVntGame* pGame = Game();
    if (nId != m_iPicked) {
        if (pGame->m_nCurrentCursor == CVNTGAME_CURSOR_TOOLTIP) pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
        m_nToolTip = 0;
    }
    m_iPicked = nId;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
        static_cast<CGameSprite*>(pObject)->CanAcceptOrders(0)) {
        m_iPickedTarget = pObject->GetTargetId();
    }
    m_bPicked = TRUE;
}

void CGameArea::UpdateCursorAndDrag(const POINT& ptWorld, BOOL bInView) {
    CVntGame* pGame = Game();
    // Cleared on every call; ChooseCursor sets it to 1 again over impassable travel terrain.
    m_bBlockedCode = 0;
    LONG nViewX = 0;
    LONG nViewY = 0;
    m_cVantorel.GetViewPosition(nViewX, nViewY);
    if (nViewX != m_ptLastViewPos.x || nViewY != m_ptLastViewPos.y) {
        const LONG dx = nViewX - m_ptLastViewPos.x;
        const LONG dy = nViewY - m_ptLastViewPos.y;
        if (m_nActivationCountdown > 0) {
            m_nScrollState = SCROLL_NONE;
            m_cVantorel.m_nScrollRamp = 15;
        } else {
            CheckScrollBlocked(nViewX, nViewY);
        }
        if (m_bFormationDrag) {
            POINT pt = ptWorld;
            // A pointer outside the view is pulled to the nearest edge, so the formation does not
            // turn by a point that is not shown.
            if (!bInView) pt = m_cVantorel.ScreenToWorld(ClampIntoView(m_ptCursor));
            if (labs(pt.x - m_ptFormationStart.x) > CLICK_SLOP || labs(pt.y - m_ptFormationStart.y) > CLICK_SLOP) {
                // The facing point is the pointer mirrored through the start: start (100, 100) and
                // pointer (130, 110) give (70, 90).
                const POINT ptFacing = {2 * m_ptFormationStart.x - pt.x, 2 * m_ptFormationStart.y - pt.y};
                pGame->m_group.SetFormationMarkers(m_ptFormationStart, pGame->m_nCurrentFormation, ptFacing);
                if (pGame->m_nTargetingMode == 0) pGame->m_nCurrentCursor = CURSOR_TOOL_FORMATION;
                if (pGame->m_nTargetingMode == 3 && m_rDrag.left != -1) {
                    m_rDrag.right += dx;
                    m_rDrag.bottom += dy;
                }
            } else {
                pGame->m_group.ClearFormationMarkers();
                if (pGame->m_nTargetingMode == 0) pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
            }
        } else if (m_rDrag.left != -1) {
            // A left of -1 means that there is no rectangle. Only right and bottom follow the
            // view's movement, so the corner where the drag began stays where it was.
            m_rDrag.right += dx;
            m_rDrag.bottom += dy;
            if (pGame->m_nTargetingMode == 0) pGame->m_nCurrentCursor = CURSOR_TOOL_SELECT;
        }
        m_ptLastViewPos = {nViewX, nViewY};
    }
    if (m_nScrollState == SCROLL_NONE) ChooseCursor(ptWorld, bInView);
}

// m_nScrollState is one more than the direction: 1 is up, then clockwise to 8 for up and left.
// With the pointer at x = 0, the view at x = 0 and state 7, the first row matches and direction 6
// is shown with the forbidden pointer.
void CGameArea::CheckScrollBlocked(LONG nViewX, LONG nViewY) {
    const RECT& r = m_cVantorel.m_rViewport;
    // The view position taken as the far border: an area 2000 wide under a view 640 wide gives
    // 1359.
    const LONG nMaxX = GetWidth() - (r.right - r.left) - 1;
    const LONG nMaxY = GetHeight() - (r.bottom - r.top) - 1;
    const LONG nScreenW = g_nScreenWidth;
    const LONG nScreenH = g_nScreenHeight;
    const LONG s = m_nScrollState;
    const POINT& c = m_ptCursor;
    struct SRow {
        BOOL bApplies;
        BOOL bState;
        int nDirection;
    };
    // A diagonal state is blocked at an edge only when its other axis has run out as well: at the
    // left edge, state 8 can still move up while nViewY is above 0.
    const SRow aRows[] = {
        {c.x == 0 && nViewX <= 0, s == 7 || (s == 8 && nViewY <= 0) || (s == 6 && nViewY >= nMaxY), 6},
        {c.x == nScreenW - 1 && nViewX >= nMaxX, s == 3 || (s == 2 && nViewY <= 0) || (s == 4 && nViewY >= nMaxY), 2},
        {c.y == 0 && nViewY <= 0, s == 1 || (s == 8 && nViewX <= 0) || (s == 2 && nViewX >= nMaxX), 0},
        {c.y == nScreenH - 1 && nViewY >= nMaxY, s == 5 || (s == 6 && nViewX <= 0) || (s == 4 && nViewX >= nMaxX), 4},
    };
    for (const SRow& row : aRows) {
        if (!row.bApplies) continue;
        if (row.bState) {
            if (CVntCursor* pCursor = Cursor()) pCursor->m_nScrollDirection = row.nDirection;
            ShowCursor(CURSOR_FORBIDDEN);
            BlockScroll();
        }
        return;
    }
}

// Works down a ladder in which the first match returns: a tool, a pointer outside the view, a
// picked object on explored ground, an empty group, unexplored ground. Terrain and targeting mode
// decide last, so they count only with a group selected.
void CGameArea::ChooseCursor(const POINT& ptWorld, BOOL bInView) {
    CVntGame* pGame = Game();
    const BYTE nTool = pGame->m_nCurrentCursor;
    auto pickedChooses = [this, pGame]() {
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(m_iPicked, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
            CGameObjectArray::SUCCESS) {
            pObject->SetCursor(m_nToolTip);
            pGame->m_cObjectArray.ReleaseShare(m_iPicked, CGameObjectArray::THREAD_ASYNCH);
        } else {
            ShowCursor(CURSOR_NONE);
        }
    };
    if (nTool != CVNTGAME_CURSOR_NORMAL) {
        ShowCursor(nTool);
        return;
    }
    if (!bInView) {
        pickedChooses();
        return;
    }
    const BOOL bExplored = IsExplored(ptWorld);
    if (m_iPicked != CGameObjectArray::INVALID_INDEX && bExplored) {
        pickedChooses();
        return;
    }
    if (pGame->m_group.GetCount() == 0) {
        ShowCursor(CURSOR_NONE);
        return;
    }
    // Tested before the terrain, so that the pointer does not reveal what kind of ground lies
    // unexplored.
    if (!bExplored) {
        ShowCursor(CURSOR_FORBIDDEN);
        return;
    }
    SHORT nCode = 0;
    const POINT ptSquare = {ptWorld.x / SEARCH_SQUARE_X, ptWorld.y / SEARCH_SQUARE_Y};
    const BOOL bImpassable = m_cSearchBitmap.GetCost(ptSquare, m_terrainTable, nCode, FALSE) == 255;
    const BYTE nTarget = pGame->m_nTargetingCursor;
    CVntCursor* pCursor = Cursor();
    auto custom = [pGame, pCursor]() {
        if (pCursor != nullptr) pCursor->SetCustomCursor(pGame->m_targetingResRef, FALSE, 0);
    };
    switch (pGame->m_nTargetingMode) {
        case 0:
            if (!bImpassable) {
                ShowCursor(CVNTGAME_CURSOR_NORMAL);
            } else if (nCode == TERRAIN_EDGE_TRAVEL) {
                ShowCursor(CURSOR_EDGE_TRAVEL);
                m_bBlockedCode = 1;
            } else {
                ShowCursor(CURSOR_FORBIDDEN);
            }
            break;
        case 1:
        case 2:
            // Over impassable ground modes 1 and 2 agree. Over passable ground the custom value
            // gives CURSOR_TARGET in mode 1 and the custom picture in mode 2, and a plain number
            // is shown in grey in mode 2.
            if (bImpassable) {
                if (nTarget == TARGET_CURSOR_CUSTOM) {
                    custom();
                } else {
                    ShowCursor(CURSOR_FORBIDDEN);
                }
            } else if (pGame->m_nTargetingMode == 1) {
                ShowCursor(nTarget == TARGET_CURSOR_CUSTOM ? CURSOR_TARGET : nTarget);
            } else if (nTarget == TARGET_CURSOR_CUSTOM) {
                custom();
            } else {
                ShowCursor(nTarget);
                if (pCursor != nullptr) pCursor->SetGreyScale(TRUE);
            }
            break;
        case 3:
            ShowCursor(bImpassable ? CURSOR_FORBIDDEN : CURSOR_GUARD);
            break;
        default:
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
            break;
    }
}

// A new choice waits for m_nMusicCountdown, and battle takes the lead while its own countdown
// lasts. Day and night swap through a pause: the old song is ended, the new kind is noted, and a
// later call starts it.
void CGameArea::UpdateMusic() {
    CVntGame* pGame = Game();
    if (m_nMusicCountdown > 0) m_nMusicCountdown--;
    if (!m_bSongChosen && m_nMusicCountdown == 0) {
        m_bSongChosen = TRUE;
        if (m_nSongKind != SONG_NONE) {
            // The battle countdown is kept across PlaySong, so the call cannot change how long the
            // battle song still has to run.
            const LONG nBattle = m_nBattleCountdown;
            PlaySong(m_nSongKind, 1);
            m_nBattleCountdown = nBattle;
        } else {
            StartSong(-1, 0, -1, TRANSITION_ACTIVATION);
        }
        return;
    }
    if (m_nMusicCountdown > 0) return;
    if (m_nBattleCountdown > 0) {
        // Battle time passes only while the world clock runs, so a pause does not use it up. When
        // it falls from 1 to 0, the song goes back to the clock's choice in the same call.
        if (pGame->m_worldTime.m_active) m_nBattleCountdown--;
        if (m_nBattleCountdown > 0) {
            if (m_nSongKind != SONG_BATTLE) {
                const LONG nBattle = m_nBattleCountdown;
                PlaySong(SONG_BATTLE, 3);
                m_nBattleCountdown = nBattle;
            }
        } else if (m_nSongKind == SONG_BATTLE) {
            PlaySong(SONG_BY_CLOCK, 2);
        }
    } else if (m_nSongKind == SONG_BATTLE) {
        PlaySong(SONG_BY_CLOCK, 2);
    }
    // With nothing playing the kind falls to none, and the day and night swap below then finds no
    // song to replace.
    if (!IsMusicPlaying() && !IsMovieShowing()) m_nSongKind = SONG_NONE;
    const LONG t = static_cast<LONG>(pGame->m_worldTime.m_gameTime % CTimerWorld::TICKS_PER_DAY);
    const BOOL bDay = t >= CTimerWorld::DAY_START && t < CTimerWorld::DUSK_START;
    // Night runs over midnight, hence the or. At dawn and dusk neither flag is set and the current
    // song plays on.
    const BOOL bNight = t >= CTimerWorld::NIGHT_START || t < CTimerWorld::DAWN_START;
    if ((bDay && m_nSongKind == SONG_NIGHT) || (bNight && m_nSongKind == SONG_DAY)) {
        PlaySong(SONG_NONE, 6);
        // Set after PlaySong so that the new kind stands whatever the call leaves there. With
        // m_bSongChosen cleared, the call that brings the pause to 0 plays this kind.
        m_nSongKind = bDay ? SONG_DAY : SONG_NIGHT;
        m_bSongChosen = FALSE;
        m_nMusicCountdown = MUSIC_PAUSE_TICKS;
    }
}

// Takes the objects of all three lists in turn under deny access. In a session those with another
// player's m_remotePlayerID are left alone; outside a session the id does not matter.
void CGameArea::CompressTime(DWORD nTicks) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const BOOL bSession = SessionOpen();
    const DWORD nLocalPlayer = bSession ? Network()->m_idLocalPlayer.load() : 0;
    const BYTE aLists[] = {CGameObject::LIST_TEXT, CGameObject::LIST_FRONT, CGameObject::LIST_BACK};
    for (BYTE nList : aLists) {
        POSITION pos = m_lVertSort[nList].GetTailPosition();
        while (pos != nullptr) {
            const LONG nId = SlotToId(m_lVertSort[nList].GetPrev(pos));
            CGameObject* pObject = nullptr;
            if (DenyRetry(cObjects, nId, &pObject) != CGameObjectArray::SUCCESS) continue;
            if (!bSession || static_cast<DWORD>(pObject->m_remotePlayerID) == nLocalPlayer) {
                pObject->CompressTime(nTicks);
            }
            cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        }
    }
}

// The first refusal ends the walk, with strRef as that object left it. An object that cannot be
// shared has no say.
BOOL CGameArea::CanSaveGame(LONG& strRef) {
    if ((m_header.m_dwFlags & 1) != 0) {
        strRef = CGameObject::STRREF_CANNOT_SAVE;
        return FALSE;
    }
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        CGameObjectArray& cObjects = pGame->m_cObjectArray;
        const BYTE aLists[] = {CGameObject::LIST_TEXT, CGameObject::LIST_FRONT, CGameObject::LIST_BACK};
        for (BYTE nList : aLists) {
            POSITION pos = m_lVertSort[nList].GetTailPosition();
            while (pos != nullptr) {
                const LONG nId = SlotToId(m_lVertSort[nList].GetPrev(pos));
                CGameObject* pObject = nullptr;
                if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
                    continue;
                }
                const BOOL bCan = pObject->CanSaveGame(strRef);
                // Released before the answer is looked at, so the early return leaves no share
                // behind.
                cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                if (!bCan) return FALSE;
            }
        }
    }
    // Written last, so a value left by an object that agreed is not taken for a refusal.
    strRef = -1;
    return TRUE;
}

void CGameArea::DebugDump(const CString& sTitle, BYTE bEchoToScreen) {
    if (!bEchoToScreen || g_pKestraTalvik == nullptr) return;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    auto line = [pWorld](const CString& s) { pWorld->DisplayText(CString(), s, -1, FALSE); };
    auto flag = [](BOOL b) { return b ? "TRUE" : "FALSE"; };
    const WORD t = m_header.m_areaType;
    CString s;
    line("DEBUG DUMP: CGameArea");
    line(sTitle);
    const CString sName = m_resRef.GetResRefString();
    s.Format("Name: %.*s", 8, static_cast<LPCSTR>(sName));
    line(s);
    s.Format("Outdoor: %s", flag(t & 0x01));
    line(s);
    s.Format("Day/Night: %s", flag(t & 0x02));
    line(s);
    s.Format("Extended Night: %s", flag(t & 0x40));
    line(s);
    s.Format("Weather: %s", flag(t & 0x04));
    line(s);
    // The first bit found wins: 0x18 has both the 0x08 and the 0x10 bit and prints CITY.
    s.Format("Area Type: %s", (t & 0x08) ? "CITY" : (t & 0x10) ? "FOREST" : (t & 0x20) ? "DUNGEON" : "NORMAL");
    line(s);
    s.Format("Rain Probability: %d%%", m_header.m_rainProbability);
    line(s);
    s.Format("Snow Probability: %d%%", m_header.m_snowProbability);
    line(s);
    s.Format("Fog Probability: %d%%", m_header.m_fogProbability);
    line(s);
    s.Format("Lightning Probability: %d%%", m_header.m_lightningProbability);
    line(s);
    POSITION pos = m_lEntrances.GetHeadPosition();
    while (pos != nullptr) {
        const CAreaEntrance* pEntrance = m_lEntrances.GetNext(pos);
        s.Format("    Entry Point: x=%d, y=%d, Scriptname=%.*s", pEntrance->m_x, pEntrance->m_y, 32, pEntrance->m_name);
        line(s);
    }
}

// Picking and the drag fields are reset even without a game object; the markers and the tool need
// one.
void CGameArea::CancelDrag() {
    CVntGame* pGame = Game();
    ResetPicking();
    if (pGame != nullptr) {
        pGame->m_group.ClearFormationMarkers();
        pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
    }
    m_bFormationDrag = 0;
    // The -1 in left is the mark UpdateCursorAndDrag tests to see that there is no rectangle.
    m_rDrag = {-1, -1, -1, -1};
}
