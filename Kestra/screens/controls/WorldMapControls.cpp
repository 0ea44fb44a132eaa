/*
 * Routes the world map layout's clicks, scroll repeats and map mouse events to the world map
 * screen, which holds the map's state and drawing. Each handler looks the screen up afresh and
 * leaves it alone when there is none. On the map, a press takes the mouse capture and the release
 * gives it back, in both cases before the screen is told.
 */
#include "screens/controls/WorldMapControls.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "screens/VntScreenWorldMap.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr LONG STRREF_DONE = 11973;

// Null while the application object does not exist, so callers test the result. The cast is
// unchecked: the slot KESTRA_SCREEN_WORLD_MAP must hold a CScreenWorldMap.
CScreenWorldMap* WorldMapScreen() {
    return g_pKestraTalvik != nullptr
               ? static_cast<CScreenWorldMap*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD_MAP))
               : nullptr;
}

}  // namespace

CUIControlButtonWorldMapDone::CUIControlButtonWorldMapDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    SetText(FetchString(STRREF_DONE));
}

void CUIControlButtonWorldMapDone::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenWorldMap* pScreen = WorldMapScreen();
    if (pScreen == nullptr) return;
    // The screen's UI lock is held until OnDone has returned.
    CSingleLock lock(pScreen->m_cUIManager.GetUILock(), TRUE);
    pScreen->OnDone();
}

CUIControlButtonWorldMapScroll::CUIControlButtonWorldMapScroll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonAutoRepeat(pPanel, pRecord) {}

void CUIControlButtonWorldMapScroll::OnRepeat() {
    CScreenWorldMap* pScreen = WorldMapScreen();
    if (pScreen == nullptr) return;
    if (m_nID == 1) {
        pScreen->ScrollUp();
    } else if (m_nID == 2) {
        pScreen->ScrollDown();
    }
}

CUIControlButtonWorldMapMap::CUIControlButtonWorldMapMap(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    SetNeedMouseMove();
}

CUIControlButtonWorldMapMap::~CUIControlButtonWorldMapMap() {}

void CUIControlButtonWorldMapMap::OnMouseMove(int x, int y) {
    if (CScreenWorldMap* pScreen = WorldMapScreen()) pScreen->OnMapMouseMove({x, y});
}

BOOL CUIControlButtonWorldMapMap::OnLButtonDown(int x, int y) {
    if (!m_bActive || (m_nMouseButtons & CUICONTROLBUTTON_LEFT) == 0) return FALSE;
    GetManager()->SetCapture(this, 0);
    if (CScreenWorldMap* pScreen = WorldMapScreen()) pScreen->OnMapLButtonDown({x, y});
    // The press counts as handled even without a screen, since the capture is already taken.
    return TRUE;
}

void CUIControlButtonWorldMapMap::OnLButtonUp(int x, int y) {
    if (!m_bActive || (m_nMouseButtons & CUICONTROLBUTTON_LEFT) == 0) return;
    GetManager()->ReleaseCapture();
    if (CScreenWorldMap* pScreen = WorldMapScreen()) pScreen->OnMapLButtonUp({x, y});
}

BOOL CUIControlButtonWorldMapMap::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    CScreenWorldMap* pScreen = WorldMapScreen();
    if (pScreen == nullptr || m_pPanel == nullptr) return FALSE;
    // The panel's clip, in control coordinates.
    RECT rDirty = m_rClip;
    // Screen to control coordinates: with the panel at x 100 and the control at x 20 in it, a clip
    // edge at 130 becomes 10.
    OffsetRect(&rDirty, -(m_pPanel->m_ptOrigin.x + m_nX), -(m_pPanel->m_ptOrigin.y + m_nY));
    return pScreen->RenderMap(rDirty);
}
