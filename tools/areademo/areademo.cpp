// An area of the sample data played on the game's own world screen, without
// the session screens before it and the panels round it: its tiles through
// the tile cache with the fog of war, its doors, regions, containers, sounds
// and statics running their per-tick pass and their scripts, the pointer
// changing over them, a drag drawing its rectangle, the view scrolled by the
// pointer at the screen's edge and by the arrow keys, with the light of the
// time of day, rain, snow and lightning. A game is started on the game
// object, and the area's creatures (six at most) stand in for the party the
// session screens would bring, all of them selected, so that the objects
// answer the pointer as they do for a party.
//
//   areademo [AREA]     (run in a data folder written by the sample data
//                        builder; AREA defaults to AR0700)
//
// Keys: arrows scroll; G glides to the area's middle; S shakes the screen;
// D and N move the world clock to day and night (the clock gives the area its
// light); T runs it through dawn from night or dusk from day; R starts
// rain, W snow, C clears the weather; L strikes lightning at the middle of
// the view; F toggles the fog of war seen from the middle of the view
// (otherwise everything is explored); P writes a screenshot; O orders the
// party to the middle of the view in its formation; M summons an imp beside
// the sample creature Brannoc (the first party member in an area without
// him) and B gives him a wyvern's body, each for ten seconds; K turns him to
// stone as a petrifying spell does ("Area demo: NAME turns to stone"); H deals
// Corvin (the first party member in an area without him) a blow that leaves
// him a fifth of his hit points ("Area demo: NAME takes a blow"); X deals
// Brannoc (the same) a crushing blow a hundred hit points past his last
// ("Area demo: NAME takes a crushing blow"); the space bar pauses and resumes play as on the world screen,
// and the digits choose a reply of the conversation shown.
// It logs "Area demo: showing AREA" once the area is up, "Area demo: the world runs"
// once it has been drawn and its clock goes, "Area demo: view at X,Y"
// whenever a scroll or a glide comes to rest, "Area demo: time of day night|dawn|day|dusk"
// when the clock passes into another part of the day, "Area demo: fog on|off"
// when F is pressed, "Area demo: pointer N" when the pointer
// changes, "Area demo: drag L,T to R,B" while a drag draws its rectangle,
// "Area demo: door NAME open|closed, locked|unlocked" when a door changes,
// "Area demo: party ID..." when the party is formed, "Area demo: order KIND
// ACTION" for each order the party's group is given and "Area demo: queue ID
// at X,Y: ACTIONS" for each member after O, "Area demo: summoning RES
// beside NAME" after M, "Area demo: NAME takes the shape RES" after B,
// "Area demo: NAME animation 0xID at X,Y, sequence N" whenever the
// animation of the creature they were given to changes (where it stands and
// what it plays then) and "Area demo: imps N" whenever the number of
// imps in the area does. Of a fight it logs "Area demo: NAME sound RES" when
// a creature's chant or casting sound changes, "Area demo: projectile TYPE
// at X,Y" and "... gone at X,Y" as a projectile enters and leaves the area,
// "Area demo: projectile TYPE turns from F to G at X,Y" when a flying one's
// facing changes, "Area demo: chunk at X,Y" for each chunk a body throws,
// "Area demo: sparkle at X,Y" for each sparkle that comes into the area,
// "Area demo: NAME draws weapon RES" (or "none") when the weapon its
// animation draws changes, "Area demo: NAME carries N items" when the count
// of its items does, "Area demo: NAME backpack|equipment slot N now holds
// ITEM" when an item comes into one of its slots,
// "Area demo: NAME hit points N", "Area demo: NAME hit sound RES" for each
// hit's sound, "Area demo: NAME blood fountains N" when the number of
// fountains of blood it sprays changes, "Area demo: NAME dies at X,Y" (a creature made a statue
// too), "Area demo: NAME falls in its death sequence", "Area demo: pile at
// X,Y holds ITEM..." (or "nothing")
// whenever a ground pile's items change, "Area demo: SPRITE_IS_DEADSCRIPT
// counts N" when the game's
// count of a dead creature's script name changes, "Area demo: NAME
// appears at X,Y, id ID" for each creature that comes into the area after
// its first pass (a summoning), "Area demo: links OWNER>LINKED..." (or
// "none") whenever the creature link table's occupied slots change, and
// "Area demo: text LINE" for each line the world screen shows.
// Closing the window ends it.
//
// For the tests, QV_DEMO_WALK=X,Y has the first party member ask for a path
// to that point, once a door of the area has been seen open, whenever it
// stands without one short of it ("Area demo: walk to X,Y"), logging "Area
// demo: walking" when a path arrives, "Area demo: member at X,Y" at each
// eighth cell it enters and "Area demo: arrived at X,Y after N cells" in the
// point's cell, N the cells it entered walking.
// QV_DEMO_PARTY=NAME[,NAME...] forms the party of the creatures so named
// alone, foes among them. QV_DEMO_SOUNDS=1 has the mixer log each sound it
// starts, "Sound: NAME on channel N". QV_DEMO_FRAMES=1 has it log each frame it draws, "Area demo:
// frame N at update U" (with ", pictured" when P has the frame written; the
// picture is on disk once the next frame's line is logged).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "AreaDemoFightLog.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinInput.h"
#include "WinMessages.h"
#include "WinTime.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "areas/Weather.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenWorld.h"
#include "script/Variable.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

const STalvikVersionInfo s_versionInfo = {"Quorvel area demo", "1.0.0", __DATE__, __TIME__};

// The allegiance of a player's character.
const BYTE EA_PLAYER = 2;
// The character id of the viewer the fog of war is seen from.
const LONG VIEWER_ID = 1;

std::string g_sArea = "AR0700";
// Set when the area named cannot be shown: the demo then closes its window
// and ends with status 1 instead of showing an empty view.
std::atomic<bool> g_bAreaFailed{false};

class CDemoWorld : public CScreenWorld {
public:
    CDemoWorld() {
        const BYTE aKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'G', 'S', 'D', 'N', 'T', 'R', 'W',
                              'C',     'L',      'F',   'P',     'O', 'M', 'B', 'K', 'H', 'X', VK_SPACE,
                              '1',     '2',      '3',   '4',     '5', '6', '7', '8', '9'};
        static_assert(sizeof(aKeys) <= NUM_KEYS, "a key of the demo without its entry");
        for (BYTE nKey : aKeys) m_aKeys[m_nKeys++] = CKeyInfo(nKey);
    }

    void OnThreadsStarted() override {
        if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->Initialize();
    }
    void OnActivated() override {
        if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, TRUE);
        CScreenWorld::OnActivated();
    }
    void OnApplicationShutDown() override {
        CVntGame* pGame = Game();
        CGameArea* pArea = m_pArea.exchange(nullptr);
        if (pGame != nullptr && pArea != nullptr) {
            pGame->m_bGameLoaded = FALSE;
            for (CGameArea*& pSlot : pGame->m_gameAreas) {
                if (pSlot == pArea) pSlot = nullptr;
            }
            delete pArea;
        }
    }

    SHORT GetNumVirtualKeys() override { return static_cast<SHORT>(m_nKeys); }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeysFlags; }
    void OnKeyDown(SHORT nKeysFlags) override {
        CGameArea* pArea = m_pArea;
        if (pArea == nullptr) return;
        // A digit chooses a reply of the conversation shown, as on the game's
        // world screen, which takes them without the render lock.
        for (SHORT i = 0; i < nKeysFlags && i < m_nKeys; i++) {
            const BYTE k = m_aKeysFlags[i];
            if (k >= '1' && k <= '9' && m_bInDialog && m_bDialogIsLocal && AcceptDialogInput(GetTickCount())) {
                OnDialogNumberKey(k - '0');
            }
        }
        // The view is drawn on the main thread under the area's render lock.
        CSingleLock lock(&pArea->m_critSectRender, TRUE);
        CVantorel& v = pArea->m_cVantorel;
        CVntGame* pGame = Game();
        const DWORD nNow = pGame->m_worldTime.m_gameTime;
        for (SHORT i = 0; i < nKeysFlags && i < m_nKeys; i++) {
            switch (m_aKeysFlags[i]) {
                case 'G':
                    v.m_ptScrollTarget = {(v.m_nAreaWidth - (v.m_rViewport.right - v.m_rViewport.left)) / 2,
                                          (v.m_nAreaHeight - (v.m_rViewport.bottom - v.m_rViewport.top)) / 2};
                    v.m_nScrollTargetSpeed = 20;
                    v.m_nLastScrollTick = GetTickCount();
                    break;
                case 'S':
                    v.StartScreenShake(TRUE, 30, 6, 8);
                    break;
                // The light follows the world clock, so the keys move the
                // clock; the update applies them before the clock's own pass.
                case 'D':
                    m_nClockKey = 'D';
                    break;
                case 'N':
                    m_nClockKey = 'N';
                    break;
                case 'T':
                    m_nClockKey = 'T';
                    break;
                case 'R':
                    m_pWeather->StartWeather(pArea, nNow, CWeather::TYPE_RAIN);
                    break;
                case 'W':
                    m_pWeather->StartWeather(pArea, nNow, CWeather::TYPE_SNOW);
                    break;
                case 'C':
                    m_pWeather->EndWeather(pArea, nNow);
                    break;
                case 'L': {
                    LONG x, y;
                    v.GetViewPosition(x, y);
                    v.StrikeLightning(x + (v.m_rViewport.right - v.m_rViewport.left) / 2,
                                      y + (v.m_rViewport.bottom - v.m_rViewport.top) / 2);
                    break;
                }
                case 'F':
                    m_bFog = !m_bFog;
                    if (m_bFog) {
                        pArea->m_cVisibility.ClearAreaExplored();
                        m_ptViewer = ViewCentre(pArea);
                        pArea->m_cVisibility.AddCharacter(m_ptViewer, VIEWER_ID, CGameAIBase::VISIBLE_TERRAIN_TABLE);
                    } else {
                        pArea->m_cVisibility.RemoveCharacter(m_ptViewer, VIEWER_ID);
                        pArea->m_cVisibility.SetAreaExplored();
                    }
                    PlatformLog("Area demo: fog %s", m_bFog ? "on" : "off");
                    break;
                case 'P':
                    // The frame is written by the main thread, which flips.
                    m_bScreenShot = TRUE;
                    break;
                case 'O':
                    OrderPartyTo(pGame, ViewCentre(pArea));
                    break;
                // Applied by the update, outside the render lock.
                case 'M':
                case 'B':
                case 'K':
                case 'H':
                case 'X':
                    m_nEffectKey = static_cast<char>(m_aKeysFlags[i]);
                    break;
                case VK_SPACE:
                    m_bPauseKey = TRUE;
                    break;
                default:
                    break;
            }
        }
    }

    void UpdateScreen() override {
        if (m_pArea == nullptr && !m_bTried) Load();
        CGameArea* pArea = m_pArea;
        if (pArea == nullptr) return;
        MoveClock(Game()->m_worldTime);
        CastOnSample(pArea, m_nEffectKey.exchange(0));
        if (m_bPauseKey.exchange(FALSE)) TogglePauseGame(1, 1, 0);
        CScreenWorld::UpdateScreen();
        if (m_bPaused != m_bShownPaused) {
            m_bShownPaused = m_bPaused;
            PlatformLog("Area demo: %s, notice \"%s\"", m_bPaused ? "paused" : "running",
                        static_cast<LPCSTR>(m_sLastPauseNotice));
        }
        ReportTimeOfDay(Game()->m_worldTime);
        const BOOL bClock = Game()->m_worldTime.m_active;
        if (!m_bWorldRuns && pArea->m_nActivationCountdown == 0 && bClock) {
            m_bWorldRuns = TRUE;
            PlatformLog("Area demo: the world runs");
        }
        CSingleLock lock(&pArea->m_critSectRender, TRUE);
        CVantorel& v = pArea->m_cVantorel;
        if (m_bFog) {
            // The viewer stands at the middle of the view and sees around it.
            const POINT pt = ViewCentre(pArea);
            if (std::labs(pt.x - m_ptViewer.x) >= 8 || std::labs(pt.y - m_ptViewer.y) >= 8) {
                pArea->m_cVisibility.UpdateCharacter(m_ptViewer, pt, VIEWER_ID, CGameAIBase::VISIBLE_TERRAIN_TABLE);
                m_ptViewer = pt;
            }
        }
        // The arrow keys scroll while the pointer does not.
        if (pArea->m_nScrollState == CGameArea::SCROLL_NONE) pArea->m_nScrollState = KeyScrollDirection();
        const LONG nDirection = pArea->m_nScrollState;
        const BOOL bScrolling = nDirection != CGameArea::SCROLL_NONE && nDirection != CGameArea::SCROLL_BLOCKED;
        if (bScrolling != m_bScrolling) v.m_nScrollRamp = CVantorel::SCROLL_RAMP;
        if (!bScrolling && m_bScrolling) {
            LONG x, y;
            v.GetViewPosition(x, y);
            PlatformLog("Area demo: view at %d,%d", static_cast<int>(x), static_cast<int>(y));
        }
        m_bScrolling = bScrolling;
        // A glide (G) comes to rest when the view reaches its target.
        const BOOL bGliding = v.m_ptScrollTarget.x != -1 || v.m_ptScrollTarget.y != -1;
        if (!bGliding && m_bGliding) {
            LONG x, y;
            v.GetViewPosition(x, y);
            PlatformLog("Area demo: view at %d,%d", static_cast<int>(x), static_cast<int>(y));
        }
        m_bGliding = bGliding;
        lock.Unlock();
        ReportChanges(pArea);
        WalkForTheTest();
    }

    void RenderScreen() override {
        if (g_bAreaFailed && !m_bClosing.exchange(TRUE)) {
            if (HWND hWnd = g_pTalvik->m_wnd.GetSafeHwnd()) DestroyWindow(hWnd);
            return;
        }
        const BOOL bShot = m_bScreenShot.exchange(FALSE);
        if (bShot) {
            if (CVidMode* pMode = g_pTalvik->GetCurrentVideoMode()) pMode->RequestScreenShot();
        }
        CScreenWorld::RenderScreen();
        static const char* s_szFrames = getenv("QV_DEMO_FRAMES");
        if (s_szFrames != nullptr && s_szFrames[0] == '1') {
            PlatformLog("Area demo: frame %ld at update %ld%s", static_cast<long>(++m_nFrames),
                        static_cast<long>(g_pKestraTalvik->m_nUpdateTicks.load()), bShot ? ", pictured" : "");
        }
    }

private:
    // The path request of QV_DEMO_WALK, asked again while the member stands
    // short of its point (a closed door, a search that found part of the
    // way), at most once a second.
    void WalkForTheTest() {
        static const char* s_szWalk = getenv("QV_DEMO_WALK");
        CVntGame* pGame = Game();
        // A test opens the way first, with the member still beside the door.
        if (s_szWalk == nullptr || m_bArrived || !m_bDoorSeenOpen || pGame->m_nCharacters == 0) return;
        int x = 0;
        int y = 0;
        if (sscanf(s_szWalk, "%d,%d", &x, &y) != 2) return;
        const POINT ptGoal = {x, y};
        const LONG nId = pGame->m_aCharacters[0];
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            return;
        }
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        const POINT ptCell = {pSprite->m_pos.x / 16, pSprite->m_pos.y / 12};
        if (ptCell.x == ptGoal.x / 16 && ptCell.y == ptGoal.y / 12) {
            m_bArrived = TRUE;
            PlatformLog("Area demo: arrived at %d,%d after %d cells", x, y, static_cast<int>(m_nCells));
        } else if (pSprite->m_pPath != nullptr) {
            if (!m_bWalking) PlatformLog("Area demo: walking");
            m_bWalking = TRUE;
            if (ptCell.x != m_ptLastCell.x || ptCell.y != m_ptLastCell.y) {
                m_ptLastCell = ptCell;
                if (m_nCells++ % 8 == 0) {
                    PlatformLog("Area demo: member at %d,%d", static_cast<int>(pSprite->m_pos.x),
                                static_cast<int>(pSprite->m_pos.y));
                }
            }
        } else if (pSprite->m_currentSearchRequest == nullptr && ++m_nIdleUpdates >= 15) {
            m_nIdleUpdates = 0;
            m_bWalking = FALSE;
            pSprite->RequestPath(ptGoal, FALSE);
            PlatformLog("Area demo: walk to %d,%d", x, y);
        }
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    BOOL m_bArrived = FALSE;
    BOOL m_bDoorSeenOpen = FALSE;
    BOOL m_bWalking = FALSE;
    POINT m_ptLastCell = {-1, -1};
    LONG m_nCells = 0;
    LONG m_nIdleUpdates = 15;

    static POINT ViewCentre(const CGameArea* pArea) {
        const CVantorel& v = pArea->m_cVantorel;
        return {v.m_ptViewPos.x + (v.m_rViewport.right - v.m_rViewport.left) / 2,
                v.m_ptViewPos.y + (v.m_rViewport.bottom - v.m_rViewport.top) / 2};
    }

    static LONG TimeOfDay(const CTimerWorld& cClock) {
        return static_cast<LONG>(cClock.m_gameTime % CTimerWorld::TICKS_PER_DAY);
    }

    // Moves the clock on to that time of day as the game moves it when time
    // passes, so that the clock's own pass gives the area its light.
    static void MoveClockTo(CTimerWorld& cClock, LONG nTimeOfDay) {
        const LONG nDay = CTimerWorld::TICKS_PER_DAY;
        const DWORD nTicks = static_cast<DWORD>((nTimeOfDay - TimeOfDay(cClock) + nDay) % nDay);
        if (nTicks > 900) {
            cClock.AdvanceTime(nTicks);
        } else {
            // Too short a jump for the clock: as if the time had passed.
            cClock.m_gameTime += nTicks;
        }
    }

    // D and N move the clock to the start of day or night; T to the start of
    // dawn from night or of dusk from day, then runs it through the twilight
    // in about four seconds.
    void MoveClock(CTimerWorld& cClock) {
        const char nKey = m_nClockKey.exchange(0);
        const LONG t = TimeOfDay(cClock);
        const BOOL bNight = t >= CTimerWorld::NIGHT_START || t < CTimerWorld::DAWN_START;
        const BOOL bDay = t >= CTimerWorld::DAY_START && t < CTimerWorld::DUSK_START;
        if (nKey == 'D' || nKey == 'N') {
            m_nTwilightEnd = -1;
            MoveClockTo(cClock, nKey == 'D' ? CTimerWorld::DAY_START : CTimerWorld::NIGHT_START);
        } else if (nKey == 'T') {
            if (bNight) MoveClockTo(cClock, CTimerWorld::DAWN_START);
            if (bDay) MoveClockTo(cClock, CTimerWorld::DUSK_START);
            // Already in a twilight: it runs on to its end.
            m_nTwilightEnd =
                bNight || (!bDay && t < CTimerWorld::DAY_START) ? CTimerWorld::DAY_START : CTimerWorld::NIGHT_START;
        } else if (m_nTwilightEnd >= 0) {
            const LONG nLeft = m_nTwilightEnd - TimeOfDay(cClock);
            const LONG nStep = CTimerWorld::TWILIGHT_TICKS / 128;
            if (nLeft <= nStep) {
                cClock.m_gameTime += static_cast<DWORD>(std::max<LONG>(nLeft, 0));
                m_nTwilightEnd = -1;
            } else {
                cClock.m_gameTime += static_cast<DWORD>(nStep);
            }
        }
    }

    // M and B: the effect a spell would bring, for ten seconds, on Brannoc
    // or, where he is not, the first party member; K: the petrification a
    // spell brings, for good, on the same creature.
    void CastOnSample(CGameArea* pArea, char nKey) {
        if (nKey == 'H' || nKey == 'X') {
            Strike(pArea, nKey == 'H' ? "CORVIN" : "BRANNOC", nKey == 'X');
            return;
        }
        if (nKey != 'M' && nKey != 'B' && nKey != 'K') return;
        CVntGame* pGame = Game();
        LONG nId = pGame->GetPortraitCharacterId(0);
        if (CVariable* pNamed = pArea->GetNamedCreatures()->FindKey(CString("BRANNOC"))) nId = pNamed->m_nValue;
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            return;
        }
        CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
        if (pSprite != nullptr) {
            if (nKey == 'K') {
                Petrify(pSprite, nId);
                pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
                return;
            }
            m_nEffectTarget = nId;
            const char* szRes = nKey == 'M' ? "QIMP" : "QSHAPE";
            // A shape, as a spell gives it, comes with a shape of no name
            // (timing 4) that ends it when the seconds are over.
            const WORD aTimings[] = {0, 4};
            for (int n = 0; n < (nKey == 'M' ? 1 : 2); n++) {
                ITEM_EFFECT e;
                memset(static_cast<void*>(&e), 0, sizeof(e));
                CGameEffect::ClearItemEffect(&e, nKey == 'M' ? 67 : 135);
                if (n == 0) memcpy(e.res, szRes, strlen(szRes));
                e.durationType = aTimings[n];
                e.duration = 10;
                pSprite->AddEffect(CGameEffect::CreateFromItemEffect(&e, pSprite->m_pos, nId, pSprite->m_pos), 1,
                                   TRUE, TRUE);
            }
            const CString sName = pSprite->GetName();
            if (nKey == 'M') {
                PlatformLog("Area demo: summoning %s beside %s", szRes, static_cast<LPCSTR>(sName));
            } else {
                PlatformLog("Area demo: %s takes the shape %s", static_cast<LPCSTR>(sName), szRes);
            }
        }
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    }

    // The petrification (opcode 134) as a spell's feature gives it, applied
    // at once: the game turns it into the stone death itself.
    static void Petrify(CGameSprite* pSprite, LONG nId) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 134);
        e.durationType = 1;
        pSprite->AddEffect(CGameEffect::CreateFromItemEffect(&e, pSprite->m_pos, nId, pSprite->m_pos), 1, TRUE,
                           TRUE);
        PlatformLog("Area demo: %s turns to stone", static_cast<LPCSTR>(pSprite->GetName()));
    }

    // A slashing blow that leaves the creature a fifth of its hit points,
    // or a crushing one a hundred past its last (bCrush), as a foe's hit
    // would give it; in an area without the creature named, on the first
    // party member.
    void Strike(CGameArea* pArea, const char* szName, BOOL bCrush) {
        CVntGame* pGame = Game();
        LONG nId = pGame->GetPortraitCharacterId(0);
        if (CVariable* pNamed = pArea->GetNamedCreatures()->FindKey(CString(szName))) nId = pNamed->m_nValue;
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            return;
        }
        if (CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject)) {
            ITEM_EFFECT e;
            memset(static_cast<void*>(&e), 0, sizeof(e));
            CGameEffect::ClearItemEffect(&e, 12);
            const LONG nLeft = pSprite->m_derivedStats.m_nMaxHitPoints / 5;
            e.effectAmount = bCrush ? pSprite->GetBaseHitPoints() + 100
                                    : std::max<LONG>(0, pSprite->GetBaseHitPoints() - nLeft);
            e.dwFlags = bCrush ? 0 : 0x1000000;
            pSprite->AddEffect(CGameEffect::CreateFromItemEffect(&e, pSprite->m_pos, -1, pSprite->m_pos), 1, TRUE,
                               TRUE);
            // Named as the fight's lines name it: by its script name when
            // it has no name of its own.
            CString sName = pSprite->GetName();
            if (sName.IsEmpty()) sName = pSprite->GetLogName();
            PlatformLog("Area demo: %s takes a %s", static_cast<LPCSTR>(sName), bCrush ? "crushing blow" : "blow");
        }
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    }

    // The time of day, logged when it changes, for the program tests.
    void ReportTimeOfDay(const CTimerWorld& cClock) {
        const LONG t = TimeOfDay(cClock);
        const char* szNow = t < CTimerWorld::DAWN_START    ? "night"
                            : t < CTimerWorld::DAY_START   ? "dawn"
                            : t < CTimerWorld::DUSK_START  ? "day"
                            : t < CTimerWorld::NIGHT_START ? "dusk"
                                                           : "night";
        if (szNow != m_szTimeOfDay) PlatformLog("Area demo: time of day %s", szNow);
        m_szTimeOfDay = szNow;
    }

    // The direction the arrow keys ask for: 1 up, then clockwise to 8
    // up-left, as the area's scroll state counts them.
    static LONG KeyScrollDirection() {
        const BOOL bUp = (GetAsyncKeyState(VK_UP) & 0x8000) != 0;
        const BOOL bDown = (GetAsyncKeyState(VK_DOWN) & 0x8000) != 0;
        const BOOL bLeft = (GetAsyncKeyState(VK_LEFT) & 0x8000) != 0;
        const BOOL bRight = (GetAsyncKeyState(VK_RIGHT) & 0x8000) != 0;
        if (bUp && bRight) return 2;
        if (bDown && bRight) return 4;
        if (bDown && bLeft) return 6;
        if (bUp && bLeft) return 8;
        if (bUp) return 1;
        if (bRight) return 3;
        if (bDown) return 5;
        if (bLeft) return 7;
        return CGameArea::SCROLL_NONE;
    }

    // What a player would see change: the pointer, the drag's rectangle and
    // the doors' state, in the log for the program tests.
    void ReportChanges(CGameArea* pArea) {
        CVntGame* pGame = Game();
        std::deque<CGameGroupOrder>& lOrders = pGame->GetGroup()->m_lOrders;
        for (const CGameGroupOrder& cOrder : lOrders) {
            PlatformLog("Area demo: order %d %d", static_cast<int>(cOrder.m_nKind),
                        static_cast<int>(cOrder.m_cAction.m_nId));
        }
        lOrders.clear();
        if (g_pKestraTalvik->m_pCursor != nullptr) {
            const int nCursor = g_pKestraTalvik->m_pCursor->m_nCurrentCursor;
            if (nCursor != m_nLastCursor) PlatformLog("Area demo: pointer %d", nCursor);
            m_nLastCursor = nCursor;
        }
        RECT r;
        if (pArea->GetDragOutline(r) == CGameArea::DRAG_RECTANGLE) {
            if (!m_bDragShown || r.right != m_rLastDrag.right || r.bottom != m_rLastDrag.bottom) {
                PlatformLog("Area demo: drag %d,%d to %d,%d", static_cast<int>(r.left), static_cast<int>(r.top),
                            static_cast<int>(r.right), static_cast<int>(r.bottom));
            }
            m_rLastDrag = r;
            m_bDragShown = TRUE;
        } else {
            m_bDragShown = FALSE;
        }
        std::vector<LONG> aIds;
        pGame->LockArea(pArea);
        // The back list holds the bodies and what lies on the ground.
        size_t nFront = 0;
        for (BYTE nList : {CGameObject::LIST_FRONT, CGameObject::LIST_BACK}) {
            POSITION pos = pArea->m_lVertSort[nList].GetHeadPosition();
            while (pos != nullptr) aIds.push_back(SlotToId(pArea->m_lVertSort[nList].GetNext(pos)));
            if (nList == CGameObject::LIST_FRONT) nFront = aIds.size();
        }
        pGame->UnlockArea(pArea);
        size_t nDoor = 0;
        int nImps = 0;
        std::vector<LONG> aRecruits;
        for (size_t nIndex = 0; nIndex < aIds.size(); nIndex++) {
            const LONG nId = aIds[nIndex];
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                continue;
            }
            if (pObject->GetObjectType() == CGameObject::TYPE_DOOR) {
                const CGameDoor* pDoor = static_cast<CGameDoor*>(pObject);
                const DWORD dwState = pDoor->m_dwFlags & (CGameDoor::FLAG_OPEN | CGameDoor::FLAG_LOCKED);
                if (nDoor >= m_aDoorStates.size()) m_aDoorStates.push_back(~dwState);
                if (m_aDoorStates[nDoor] != dwState) {
                    PlatformLog("Area demo: door %s %s, %s", static_cast<const char*>(pDoor->GetName()),
                                (dwState & CGameDoor::FLAG_OPEN) != 0 ? "open" : "closed",
                                (dwState & CGameDoor::FLAG_LOCKED) != 0 ? "locked" : "unlocked");
                    m_aDoorStates[nDoor] = dwState;
                    if ((dwState & CGameDoor::FLAG_OPEN) != 0) m_bDoorSeenOpen = TRUE;
                }
                nDoor++;
            } else if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
                if (pSprite->GetResRef().IsEqualText("QIMP")) nImps++;
                if (m_nEffectTarget == nId && pSprite->m_animation.m_animation != nullptr &&
                    pSprite->m_animation.m_animation->m_animationID != m_nTargetAnimation) {
                    m_nTargetAnimation = pSprite->m_animation.m_animation->m_animationID;
                    PlatformLog("Area demo: %s animation 0x%04X at %ld,%ld, sequence %d",
                                static_cast<LPCSTR>(pSprite->GetName()), static_cast<unsigned>(m_nTargetAnimation),
                                static_cast<long>(pSprite->m_pos.x), static_cast<long>(pSprite->m_pos.y),
                                static_cast<int>(pSprite->m_nSequence));
                }
                // The party is formed from those standing.
                if (aRecruits.size() < CVNTGAME_MAX_CHARACTERS && nIndex < nFront &&
                    (PartyNames().empty() || IsNamedMember(pSprite))) {
                    aRecruits.push_back(nId);
                }
            }
            m_cFightLog.Watch(nId, pObject);
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        }
        m_cFightLog.EndPass();
        m_cFightLog.WatchTexts(static_cast<CScreenWorld*>(g_pKestraTalvik->GetScreenWorld()));
        m_cFightLog.WatchLinks();
        // Once: an area whose creatures are all foes forms no party, and
        // asking again each pass would only repeat its line.
        if (!m_bPartyAsked && pGame->m_nCharacters == 0 && !aRecruits.empty()) {
            m_bPartyAsked = FormParty(pGame, aRecruits);
        }
        if (nImps != m_nImps) PlatformLog("Area demo: imps %d", nImps);
        m_nImps = nImps;
    }

    // QV_DEMO_PARTY's names, upper-cased; empty when it is not set.
    static const std::vector<std::string>& PartyNames() {
        static const std::vector<std::string> s_aNames = [] {
            std::vector<std::string> aNames;
            const char* sz = getenv("QV_DEMO_PARTY");
            std::string sName;
            for (const char* p = sz != nullptr ? sz : ""; ; p++) {
                if (*p == ',' || *p == '\0') {
                    if (!sName.empty()) aNames.push_back(sName);
                    sName.clear();
                    if (*p == '\0') break;
                } else {
                    sName += static_cast<char>(toupper(static_cast<unsigned char>(*p)));
                }
            }
            return aNames;
        }();
        return s_aNames;
    }
    // Whether QV_DEMO_PARTY names the creature by its script name.
    static bool IsNamedMember(CGameSprite* pSprite) {
        std::string sName(pSprite->m_scriptName, strnlen(pSprite->m_scriptName, sizeof(pSprite->m_scriptName)));
        for (char& c : sName) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        const auto& aNames = PartyNames();
        return std::find(aNames.begin(), aNames.end(), sName) != aNames.end();
    }

    // The area's creatures join the party as players' characters, in the
    // order they stand in the area's lists, and are selected. FALSE when
    // none joined while one of them could not be had at once: the next pass
    // asks again.
    static bool FormParty(CVntGame* pGame, const std::vector<LONG>& aIds) {
        std::string sIds;
        bool bBusy = false;
        for (LONG nId : aIds) {
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                bBusy = true;
                continue;
            }
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            CAIObjectType cType(*pSprite->GetAIType());
            // The area's foes stay foes, for the party to meet, unless the
            // party was named.
            if (cType.m_nEA >= CAIObjectType::EA_EVIL_CUTOFF && PartyNames().empty()) {
                pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
                continue;
            }
            cType.m_nEA = EA_PLAYER;
            pSprite->SetAITypeAll(cType, TRUE, TRUE);
            // The member was placed before it joined, so the area has not
            // taken it as one of the party's eyes: without that no other
            // creature is ever seen, and an unseen creature is not drawn.
            CGameArea* pArea = pSprite->m_pArea;
            if (pArea != nullptr) {
                pSprite->m_posLastVisibility = pSprite->m_pos;
                pArea->m_cVisibility.AddCharacter(pSprite->m_pos, nId, pSprite->GetVisibleTerrainTable());
                pArea->m_nCharacters = pArea->m_nCharacters == CGameArea::PARTY_NOT_COUNTED
                                           ? 1
                                           : static_cast<BYTE>(pArea->m_nCharacters + 1);
            }
            pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
            if (!pGame->AddCharacterToParty(nId, -1)) continue;
            pGame->SelectCharacter(nId, FALSE);
            sIds += (sIds.empty() ? "" : " ") + std::to_string(nId);
        }
        PlatformLog("Area demo: party %s", sIds.c_str());
        const bool bDone = !bBusy || !sIds.empty();
        // With the panels the side bar opens the inventory, where the first
        // member carries a sword in its backpack to equip.
        static const char* s_szPanels = getenv("QV_DEMO_PANELS");
        if (s_szPanels == nullptr || s_szPanels[0] != '1' || pGame->m_nCharacters == 0) return bDone;
        g_pKestraTalvik->GetScreen(KESTRA_SCREEN_INVENTORY)->OnGameStarted();
        const LONG nFirst = pGame->GetPortraitCharacterId(0);
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetDeny(nFirst, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
            CGameObjectArray::SUCCESS) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            CItem*& pSlot = pSprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK];
            if (pSlot == nullptr) {
                pSlot = new CItem(CResRef("QSWORD"));
                pSlot->m_flags = CItem::FLAG_IDENTIFIED;
            }
            pGame->m_cObjectArray.ReleaseDeny(nFirst, CGameObjectArray::THREAD_ASYNCH);
            PlatformLog("Area demo: inventory ready, a sword in the backpack");
        }
        return bDone;
    }

    // O: the party is ordered to a point in its formation; each member's
    // queue is logged as the order left it, with the point it walks to.
    static void OrderPartyTo(CVntGame* pGame, const POINT& pt) {
        CGameGroup* pGroup = pGame->GetGroup();
        pGroup->GroupMove(pt, FALSE, pGame->m_nCurrentFormation, POINT{-1, -1});
        std::vector<LONG> aIds;
        pGroup->GetMemberIds(aIds);
        for (size_t nIndex = 0; nIndex < aIds.size(); nIndex++) {
            const LONG nId = aIds[nIndex];
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                continue;
            }
            const CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            std::string sQueue;
            POINT ptTo = {-1, -1};
            POSITION pos = pSprite->m_actionQueue.GetHeadPosition();
            while (pos != nullptr) {
                const CAIAction* pAction = pSprite->m_actionQueue.GetNext(pos);
                sQueue += " " + std::to_string(pAction->m_nId);
                if (pAction->m_nId == CGameGroup::ACTION_MOVE) ptTo = pAction->m_ptParam;
            }
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            PlatformLog("Area demo: queue %d at %d,%d:%s", static_cast<int>(nId), static_cast<int>(ptTo.x),
                        static_cast<int>(ptTo.y), sQueue.c_str());
        }
    }

    void Load() {
        m_bTried = TRUE;
        CVntGame* pGame = Game();
        if (pGame == nullptr) return;
        pGame->InitGame();
        CResHandleARE cFile;
        cFile.SetResRef(CResRef(g_sArea.c_str()), FALSE, TRUE);
        BYTE* pData = cFile.Demand();
        if (pData == nullptr) {
            PlatformLog("Area demo: area %s cannot be read", g_sArea.c_str());
            std::fprintf(stderr, "areademo: the area %s cannot be read from this data folder\n", g_sArea.c_str());
            g_bAreaFailed = true;
            cFile.Release();
            return;
        }
        const LONG nSize = static_cast<LONG>(cFile.GetRes()->GetResSizeActual());
        CGameArea* pArea = new CGameArea(0);
        pGame->m_gameAreas[0] = pArea;
        pGame->m_visibleArea = 0;
        pArea->m_resRef = CResRef(g_sArea.c_str());
        const BOOL bLoaded = pArea->Unmarshal(pData, nSize, FALSE);
        cFile.Release();
        if (!bLoaded) {
            PlatformLog("Area demo: area %s was refused", g_sArea.c_str());
            std::fprintf(stderr, "areademo: the area %s was refused (the log says why)\n", g_sArea.c_str());
            g_bAreaFailed = true;
            pGame->m_gameAreas[0] = nullptr;
            delete pArea;
            return;
        }
        // With QV_DEMO_PANELS the world screen's panels stand round the
        // view (the side bar, the portraits, the clock, the action bar and
        // the message window); otherwise the whole screen is the view.
        static const char* s_szPanels = getenv("QV_DEMO_PANELS");
        if (s_szPanels != nullptr && s_szPanels[0] == '1') {
            LoadInterface();
            pArea->m_cVantorel.SetViewport(CScreenWorld::VIEWPORT_A);
            // Every part of the interface takes input, as in play.
            pGame->m_nInputMode = CVNTGAME_INPUT_ALL;
            PlatformLog("Area demo: panels %s", m_cUIManager.m_bLoaded ? "shown" : "missing");
        } else {
            const RECT rFull = {0, 0, static_cast<LONG>(g_nScreenWidth), static_cast<LONG>(g_nScreenHeight)};
            pArea->m_cVantorel.SetViewport(rFull);
        }
        static const char* s_szSounds = getenv("QV_DEMO_SOUNDS");
        if (s_szSounds != nullptr && s_szSounds[0] == '1') g_pKestraTalvik->cSoundMixer.SetLogStarts(TRUE);
        pGame->m_cOptions.m_bWeather = TRUE;
        pGame->m_worldTime.m_active = TRUE;
        pArea->m_cVisibility.SetAreaExplored();
        pGame->m_bGameLoaded = TRUE;
        pArea->OnActivation();
        m_pArea = pArea;
        PlatformLog("Area demo: showing %s", g_sArea.c_str());
        DisplayText(CString(), CString("Welcome to ") + g_sArea.c_str() + ".", -1, FALSE);
    }

    // Set by the update thread once the area is up; the key handling reads it.
    std::atomic<CGameArea*> m_pArea{nullptr};
    BOOL m_bTried = FALSE;
    BOOL m_bShownPaused = FALSE;
    BOOL m_bFog = FALSE;
    POINT m_ptViewer = {0, 0};
    BOOL m_bScrolling = FALSE;
    BOOL m_bGliding = FALSE;
    std::atomic<BOOL> m_bScreenShot{FALSE};
    // Frames drawn, for QV_DEMO_FRAMES.
    LONG m_nFrames = 0;
    std::atomic<BOOL> m_bClosing{FALSE};
    // The clock key last pressed (D, N or T), and the time of day the
    // twilight that T runs ends at (-1 when none runs).
    std::atomic<char> m_nClockKey{0};
    // M, B, K or H, pressed and not yet applied; the creature they were applied
    // to and its animation as last logged; the imps in the area.
    std::atomic<char> m_nEffectKey{0};
    std::atomic<BOOL> m_bPauseKey{FALSE};
    LONG m_nEffectTarget = CGameObjectArray::INVALID_INDEX;
    WORD m_nTargetAnimation = 0;
    int m_nImps = 0;
    bool m_bPartyAsked = false;
    LONG m_nTwilightEnd = -1;
    const char* m_szTimeOfDay = nullptr;
    BOOL m_bWorldRuns = FALSE;
    int m_nLastCursor = -1;
    BOOL m_bDragShown = FALSE;
    RECT m_rLastDrag = {0, 0, 0, 0};
    std::vector<DWORD> m_aDoorStates;
    CAreaDemoFightLog m_cFightLog;
    static constexpr int NUM_KEYS = 31;
    CKeyInfo m_aKeys[NUM_KEYS];
    BYTE m_aKeysFlags[NUM_KEYS] = {};
    int m_nKeys = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        const bool bHelp = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        if (!bHelp) std::fprintf(stderr, "areademo: unknown or bad argument %s\n", argv[argc == 2 ? 1 : 2]);
        std::fprintf(bHelp ? stdout : stderr, "usage: areademo [AREA]   (in a sample data folder; AREA: AR0700)\n");
        return bHelp ? 0 : 2;
    }
    if (argc > 1) g_sArea = argv[1];
    CString sWhy;
    if (!CKestraTalvik::IsDataFolder(sWhy)) {
        std::fprintf(stderr,
                     "areademo cannot start: %s. Start it in a sample data folder, or run tools/run-game --area-demo, "
                     "which writes one (build/release/data) and starts the demo there.\n",
                     static_cast<LPCSTR>(sWhy));
        return 1;
    }
    SetVersionResource(&s_versionInfo);
    CTalvik::ReadVersionInfo(nullptr);
    int nResult = 0;
    {
        CKestraTalvik cApp;
        if (cApp.m_bExitRequested) return 0;
        if (!cApp.Init(nullptr)) return 1;
        // The demo stands in for the game's world screen, so that the area
        // finds the world screen on screen and running.
        CScreenWorld* pOld = static_cast<CScreenWorld*>(cApp.GetScreenWorld());
        POSITION pos = cApp.m_lScreens.Find(pOld);
        delete pOld;
        CDemoWorld* pDemo = new CDemoWorld();
        if (pos != nullptr) cApp.m_lScreens.SetAt(pos, pDemo);
        cApp.m_pScreens[KESTRA_SCREEN_WORLD] = pDemo;
        cApp.m_pStartScreen = pDemo;
        nResult = cApp.Run(nullptr, nullptr, "", 1);
    }
    return g_bAreaFailed ? 1 : nResult;
}
