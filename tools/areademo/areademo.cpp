// An area of the sample data shown the way the world screen will show it:
// its tiles through the tile cache with the fog of war, scrolled by the mouse
// at the screen's edge and by the arrow keys (starting slowly and reaching
// full speed), with the light of the time of day, rain, snow and lightning.
//
//   areademo [AREA]     (run in a data folder written by the sample data
//                        builder; AREA defaults to AR0700)
//
// Keys: arrows scroll; G glides to the area's middle; S shakes the screen;
// D and N turn to day and night; T steps through dawn and dusk; R starts
// rain, W snow, C clears the weather; L strikes lightning at the middle of
// the view; F toggles the fog of war seen from the middle of the view
// (otherwise everything is explored); P writes a screenshot. It logs
// "Area demo: showing AREA" once the area is up and "Area demo: view at X,Y"
// whenever a scroll comes to rest. Closing the window ends it.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinInput.h"
#include "WinMessages.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "areas/Weather.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenWorld.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"

namespace {

const STalvikVersionInfo s_versionInfo = {"Quorvel area demo", "1.0.0", __DATE__, __TIME__};

// The screen's edge where the pointer scrolls the view, in pixels.
const int EDGE = 8;
// Game ticks a frame of the demo's clock moves on.
const DWORD TICKS_PER_UPDATE = 1;
// The character id of the viewer the fog of war is seen from.
const LONG VIEWER_ID = 1;

std::string g_sArea = "AR0700";

class CDemoScreen : public CKestraScreen {
public:
    CDemoScreen() {
        SelectVideoMode(0);
        const BYTE aKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'G', 'S', 'D', 'N', 'T', 'R', 'W', 'C', 'L', 'F', 'P'};
        for (BYTE nKey : aKeys) m_aKeys[m_nKeys++] = CKeyInfo(nKey);
    }

    void OnThreadsStarted() override {
        if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->Initialize();
    }
    void OnActivated() override {
        if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, TRUE);
    }
    void OnApplicationShutDown() override {
        CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
        m_pWeather.reset();
        CVantorel::s_pWeather = nullptr;
        CGameArea* pArea = m_pArea.exchange(nullptr);
        if (pGame != nullptr && pArea != nullptr) {
            for (CGameArea*& pSlot : pGame->m_gameAreas) {
                if (pSlot == pArea) pSlot = nullptr;
            }
            delete pArea;
        }
    }

    BOOL CheckMouseMove() override { return TRUE; }
    void OnMouseMove(int x, int y) override {
        m_ptMouse = {x, y};
        m_bMouseIn = TRUE;
    }

    SHORT GetNumVirtualKeys() override { return static_cast<SHORT>(m_nKeys); }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeysFlags; }
    void OnKeyDown(SHORT nKeysFlags) override {
        CGameArea* pArea = m_pArea;
        if (pArea == nullptr) return;
        // The view is drawn on the main thread under the area's render lock.
        CSingleLock lock(&pArea->m_critSectRender, TRUE);
        CVantorel& v = pArea->m_cVantorel;
        CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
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
                case 'D':
                    m_nTwilight = -1;
                    v.SetDay();
                    break;
                case 'N':
                    m_nTwilight = -1;
                    v.SetNight();
                    break;
                case 'T':
                    // Dawn from night, dusk from day, stepped a little each tick.
                    m_bDawn = v.m_nLightState == CVantorel::LIGHT_NIGHT;
                    m_nTwilight = 0;
                    break;
                case 'R':
                    m_pWeather->StartWeather(m_pArea, nNow, CWeather::TYPE_RAIN);
                    break;
                case 'W':
                    m_pWeather->StartWeather(m_pArea, nNow, CWeather::TYPE_SNOW);
                    break;
                case 'C':
                    m_pWeather->EndWeather(m_pArea, nNow);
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
                        m_pArea.load()->m_cVisibility.ClearAreaExplored();
                        m_ptViewer = ViewCentre();
                        m_pArea.load()->m_cVisibility.AddCharacter(m_ptViewer, VIEWER_ID,
                                                                   m_pArea.load()->m_terrainTable);
                    } else {
                        m_pArea.load()->m_cVisibility.RemoveCharacter(m_ptViewer, VIEWER_ID);
                        m_pArea.load()->m_cVisibility.SetAreaExplored();
                    }
                    break;
                case 'P':
                    // The frame is written by the main thread, which flips.
                    m_bScreenShot = TRUE;
                    break;
                default:
                    break;
            }
        }
    }

    void UpdateScreen() override {
        if (m_pArea == nullptr && !m_bTried) Load();
        if (m_pArea == nullptr) return;
        CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
        CSingleLock lock(&m_pArea.load()->m_critSectRender, TRUE);
        pGame->m_worldTime.m_gameTime += TICKS_PER_UPDATE;
        CVantorel& v = m_pArea.load()->m_cVantorel;
        if (m_nTwilight >= 0) {
            m_nTwilight = std::min(m_nTwilight + 2, 255);
            if (m_bDawn) {
                v.DawnStep(static_cast<BYTE>(m_nTwilight), FALSE);
                if (m_nTwilight == 255) v.SetDay();
            } else {
                v.DuskStep(static_cast<BYTE>(255 - m_nTwilight), FALSE);
                if (m_nTwilight == 255) v.SetNight();
            }
            if (m_nTwilight == 255) m_nTwilight = -1;
        }
        v.AIUpdate();
        m_pWeather->AIUpdate();
        if (m_bFog) {
            // The viewer stands at the middle of the view and sees around it.
            const POINT pt = ViewCentre();
            if (std::labs(pt.x - m_ptViewer.x) >= 8 || std::labs(pt.y - m_ptViewer.y) >= 8) {
                m_pArea.load()->m_cVisibility.UpdateCharacter(m_ptViewer, pt, VIEWER_ID,
                                                              m_pArea.load()->m_terrainTable);
                m_ptViewer = pt;
            }
        }
        const int nDirection = ScrollDirection();
        if (nDirection == 0 && m_nDirection != 0) {
            v.m_nScrollRamp = CVantorel::SCROLL_RAMP;
            LONG x, y;
            v.GetViewPosition(x, y);
            PlatformLog("Area demo: view at %d,%d", static_cast<int>(x), static_cast<int>(y));
        }
        if (nDirection != 0 && m_nDirection == 0) v.m_nScrollRamp = CVantorel::SCROLL_RAMP;
        m_nDirection = nDirection;
    }

    void RenderScreen() override {
        CVidMode* pMode = g_pTalvik->GetCurrentVideoMode();
        if (pMode == nullptr) return;
        CGameArea* pArea = m_pArea;
        if (pArea == nullptr) {
            pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0);
            pMode->Flip(TRUE);
            return;
        }
        CSingleLock lock(&pArea->m_critSectRender, TRUE);
        CVantorel& v = pArea->m_cVantorel;
        v.Render(pMode, CVIDVNT_SURFACE_BACK, m_nDirection, &pArea->m_cVisibility);
        v.RenderAfterObjects(pMode, CVIDVNT_SURFACE_BACK);
        lock.Unlock();
        if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->CursorUpdate(pMode);
        if (m_bScreenShot.exchange(FALSE)) pMode->RequestScreenShot();
        pMode->Flip(TRUE);
    }

private:
    POINT ViewCentre() const {
        const CVantorel& v = m_pArea.load()->m_cVantorel;
        return {v.m_ptViewPos.x + (v.m_rViewport.right - v.m_rViewport.left) / 2,
                v.m_ptViewPos.y + (v.m_rViewport.bottom - v.m_rViewport.top) / 2};
    }

    // The direction the pointer at the edge or the arrow keys ask for: 1 up,
    // then clockwise to 8 up-left.
    int ScrollDirection() {
        BOOL bUp = (GetAsyncKeyState(VK_UP) & 0x8000) != 0;
        BOOL bDown = (GetAsyncKeyState(VK_DOWN) & 0x8000) != 0;
        BOOL bLeft = (GetAsyncKeyState(VK_LEFT) & 0x8000) != 0;
        BOOL bRight = (GetAsyncKeyState(VK_RIGHT) & 0x8000) != 0;
        if (m_bMouseIn) {
            bUp = bUp || m_ptMouse.y < EDGE;
            bDown = bDown || m_ptMouse.y >= static_cast<LONG>(g_nScreenHeight) - EDGE;
            bLeft = bLeft || m_ptMouse.x < EDGE;
            bRight = bRight || m_ptMouse.x >= static_cast<LONG>(g_nScreenWidth) - EDGE;
        }
        if (bUp && bRight) return 2;
        if (bDown && bRight) return 4;
        if (bDown && bLeft) return 6;
        if (bUp && bLeft) return 8;
        if (bUp) return 1;
        if (bRight) return 3;
        if (bDown) return 5;
        if (bLeft) return 7;
        return 0;
    }

    void Load() {
        m_bTried = TRUE;
        CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
        if (pGame == nullptr) return;
        CResHandleARE cFile;
        cFile.SetResRef(CResRef(g_sArea.c_str()), FALSE, TRUE);
        BYTE* pData = cFile.Demand();
        if (pData == nullptr) {
            PlatformLog("Area demo: area %s cannot be read", g_sArea.c_str());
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
            pGame->m_gameAreas[0] = nullptr;
            delete pArea;
            return;
        }
        // The whole screen is the view: there are no panels round it.
        const RECT rFull = {0, 0, static_cast<LONG>(g_nScreenWidth), static_cast<LONG>(g_nScreenHeight)};
        pArea->m_cVantorel.SetViewport(rFull);
        pGame->m_cOptions.m_bWeather = TRUE;
        pGame->m_worldTime.m_active = TRUE;
        pArea->m_cVisibility.SetAreaExplored();
        m_pWeather.reset(new CWeather());
        CVantorel::s_pWeather = m_pWeather.get();
        m_pArea = pArea;
        PlatformLog("Area demo: showing %s", g_sArea.c_str());
    }

    // Set by the update thread once the area is up; the main thread draws it.
    std::atomic<CGameArea*> m_pArea{nullptr};
    std::unique_ptr<CWeather> m_pWeather;
    BOOL m_bTried = FALSE;
    BOOL m_bFog = FALSE;
    POINT m_ptViewer = {0, 0};
    BOOL m_bMouseIn = FALSE;
    POINT m_ptMouse = {0, 0};
    std::atomic<int> m_nDirection{0};
    std::atomic<BOOL> m_bScreenShot{FALSE};
    int m_nTwilight = -1;
    BOOL m_bDawn = FALSE;
    CKeyInfo m_aKeys[16];
    BYTE m_aKeysFlags[16] = {};
    int m_nKeys = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_sArea = argv[1];
    fputs("BEGIN LOGGING SESSION\n", stdout);
    fflush(stdout);
    SetVersionResource(&s_versionInfo);
    CTalvik::ReadVersionInfo(nullptr);
    int nResult = 0;
    std::unique_ptr<CDemoScreen> pDemo;
    {
        CKestraTalvik cApp;
        if (cApp.m_bExitRequested) return 0;
        cApp.Init(nullptr);
        pDemo.reset(new CDemoScreen());
        cApp.AddScreen(pDemo.get());
        cApp.m_pStartScreen = pDemo.get();
        nResult = cApp.Run(nullptr, nullptr, "", 1);
    }
    return nResult;
}
