/*
 * Draws an area's small map with fog, party markers and the view rectangle, and turns mouse input
 * on it into moves of the area's view. SetArea loads the picture, the markers and the notes; later
 * changes either ask for a full redraw through m_nRedraw or for the overlays alone through
 * m_nRedrawCount, and Render picks the path. Positions are kept in area pixels and converted by
 * AreaToMap and MapToArea. m_csLock guards the area, the view and the marker records between input
 * and drawing. The remaining controls forward their clicks to the map screen.
 */
#include "screens/controls/MapControls.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreenMap.h"
#include "screens/VntScreenWorldMap.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "res/TkResTypes.h"
#include "video/TkVidVnt.h"

namespace {


CScreenMap* MapScreen() {
    return g_pKestraTalvik != nullptr ? static_cast<CScreenMap*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MAP))
                                      : nullptr;
}

// Null when the current mode is not a CVidVnt, so each drawing method tests the result before
// using it.
CVidVnt* CurrentVnt() {
    return g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
}

// The area type bit of an area with a night layout, whose night picture
// name ends in "N".
constexpr WORD AREA_TYPE_DAY_NIGHT = 0x40;
constexpr char NIGHT_RESREF_SUFFIX = 'N';

constexpr DWORD FOG_RGB = 0x030103;
constexpr DWORD VIEW_RGB = 0x00FF00;
// The frames an overlay change is drawn again (the framework's redraw).
constexpr BYTE OVERLAY_REDRAWS = 2;

}  // namespace

// ---------------------------------------------------------------------------
// The map

CUIControlButtonAreaMap::CUIControlButtonAreaMap(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT | CUICONTROLBUTTON_RIGHT, FALSE),
      m_pArea(nullptr),
      m_bMapLoaded(0),
      m_bDragging(0),
      m_bDragMoved(0),
      m_ptDragOffset{0, 0},
      m_rViewport{0, 0, 0, 0},
      m_nRedrawCount(0),
      m_ptViewShown{0, 0},
      m_ptViewPending{0, 0},
      m_nMarkers(0),
      m_nLastNoteId(CUICONTROLBUTTONAREAMAP_FIRST_NOTE_ID),
      m_bShowNotes(1),
      m_fMarkersMoved(0) {
    // An id of -1 marks an unused record, which InvalidateMarker tests for.
    for (SMarker& m : m_aMarkers) m = {-1, -1, -1};
    // The choice to show notes lives in the game, so a newly built map control takes it up from
    // there.
    if (CVntGame* pGame = Game()) m_bShowNotes = pGame->m_bGameFlag2 ? 1 : 0;
    SetNeedMouseOver();
}

CUIControlButtonAreaMap::~CUIControlButtonAreaMap() {}

// Either counter is enough: m_nRedraw asks for the whole map, m_nRedrawCount for the overlays
// alone.
BOOL CUIControlButtonAreaMap::NeedRender() {
    return IsShown() && (m_nRedraw > 0 || m_nRedrawCount != 0);
}

// The map is an eighth of the area's size: area 640 gives 80, or 160 in double size. The division
// comes before the doubling, so area 100 gives 12 and then 24, and double-size results are always
// even.
LONG CUIControlButtonAreaMap::AreaToMap(LONG a) const {
    const LONG m = a * 4 / 32;
    return m_pPanel != nullptr && m_pPanel->m_pManager->m_bDoubleSize ? m * 2 : m;
}

// The inverse of AreaToMap up to rounding: area 100 becomes map 12, which comes back as 96. In
// double size map 80 stands for area 320.
LONG CUIControlButtonAreaMap::MapToArea(LONG m) const {
    const LONG a = m * 32 / 4;
    return m_pPanel != nullptr && m_pPanel->m_pManager->m_bDoubleSize ? a / 2 : a;
}

// Gives 0 by 0 without a loaded picture or when its size cannot be read, so callers need no
// separate failure test.
SIZE CUIControlButtonAreaMap::PictureSize() {
    SIZE size = {0, 0};
    if (!m_bMapLoaded || !m_vmMap.GetSize(&size, FALSE)) size = {0, 0};
    return size;
}

// Centres the picture in the control, in panel coordinates: a picture 300 wide in a control 400
// wide starts 50 in. A picture larger than the control starts at the control's own corner instead
// of at a negative offset.
POINT CUIControlButtonAreaMap::GetMapOrigin() {
    const SIZE size = PictureSize();
    POINT pt = {m_nX + std::max<LONG>(0, (m_nWidth - size.cx) / 2), m_nY + std::max<LONG>(0, (m_nHeight - size.cy) / 2)};
    return pt;
}

// Takes a panel point and pulls it to the picture's nearest edge when it lies outside, so a drag
// that leaves the picture still yields a usable area position.
POINT CUIControlButtonAreaMap::ScreenToArea(POINT ptPanel) {
    const POINT ptOrigin = GetMapOrigin();
    const SIZE size = PictureSize();
    LONG x = std::min<LONG>(ptPanel.x - ptOrigin.x, size.cx);
    LONG y = std::min<LONG>(ptPanel.y - ptOrigin.y, size.cy);
    x = std::max<LONG>(x, 0);
    y = std::max<LONG>(y, 0);
    return {MapToArea(x), MapToArea(y)};
}

// ---- Showing an area ----

void CUIControlButtonAreaMap::SetArea(CGameArea* pArea) {
    CSingleLock lock(&m_csLock, TRUE);
    // A null area drops the picture along with the pointer, and the other methods then stop at
    // their m_bMapLoaded or m_pArea tests.
    if (pArea == nullptr) {
        m_vmMap.SetResRef(CResRef(""), FALSE, FALSE);
        m_cMapName = CResRef("");
        m_bMapLoaded = 0;
        m_pArea = nullptr;
        return;
    }
    // Day and night share one picture: an area with the bit set and named "ABCN" looks up "ABC".
    // The shortened name is also the one given to the notes below, so the same markers match by
    // day and by night.
    CString sName = pArea->m_resRef.GetResRefString();
    if ((pArea->m_header.m_areaType & AREA_TYPE_DAY_NIGHT) != 0 && sName.GetLength() > 0 &&
        sName[sName.GetLength() - 1] == NIGHT_RESREF_SUFFIX) {
        sName = sName.Left(sName.GetLength() - 1);
    }
    const CResRef cName(sName);
    m_pArea = pArea;
    // The key table is asked first, so that an area without a picture takes the empty-map branch
    // instead of requesting a missing resource. m_cMapName and m_bMapLoaded change together in
    // both branches; an unchanged name keeps the picture already loaded.
    const BOOL bPicture = g_pKestraTalvik != nullptr &&
                          g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(cName, CRES_TYPE_MOS, FALSE) != nullptr;
    if (!bPicture) {
        if (!m_cMapName.IsEmpty()) m_vmMap.SetResRef(CResRef(""), FALSE, FALSE);
        m_cMapName = CResRef("");
        m_bMapLoaded = 0;
    } else if (!m_cMapName.IsEqualString(cName.GetResRefString())) {
        m_vmMap.SetResRef(cName, m_pPanel->m_pManager->m_bDoubleSize, TRUE);
        m_cMapName = cName;
        m_bMapLoaded = 1;
    }
    // The party's markers: the members in this area, packed in portrait
    // order; a member the registry no longer has is skipped.
    m_nMarkers = 0;
    if (CVntGame* pGame = Game()) {
        for (int nSlot = 0; nSlot < MARKERS && nSlot < pGame->m_nCharacters; nSlot++) {
            const LONG nId = pGame->GetPortraitCharacterId(nSlot);
            CGameObject* pMember =
                ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE);
            if (pMember == nullptr) continue;
            if (pMember->m_pArea == pArea) m_aMarkers[m_nMarkers++] = {pMember->m_pos.x, pMember->m_pos.y, nId};
            // Each successful share is paired with a release, also for a member standing in
            // another area.
            ReleaseGameObject(nId);
        }
    }
    // Needs the picture settled above: the notes are laid out by its size, and without one there
    // is nothing to place them on.
    if (m_bMapLoaded) {
        LONG x = 0;
        LONG y = 0;
        pArea->m_cVantorel.GetViewPosition(x, y);
        const RECT& rView = pArea->m_cVantorel.m_rViewport;
        const LONG w = rView.right - rView.left;
        const LONG h = rView.bottom - rView.top;
        m_rViewport = {x, y, x + w, y + h};
        // Brings the rectangle to the limit ApplyViewPosition keeps. In an area 1000 wide with a
        // view 200 wide that limit is 799, so a view at 800 is shown at 799.
        if (m_rViewport.left > pArea->GetWidth() - w - 1) OffsetRect(&m_rViewport, -1, 0);
        if (m_rViewport.top > pArea->GetHeight() - h - 1) OffsetRect(&m_rViewport, 0, -1);
        m_ptViewShown = m_ptViewPending = {m_rViewport.left, m_rViewport.top};
        CGameAreaNotes& cNotes = pArea->m_cNotes;
        // An area's notes are set up once. The last button id is handed in before and read back
        // after, so that the notes of areas visited later continue the numbering and do not
        // collide on the shared panel.
        if (!cNotes.IsInitialized()) {
            const SIZE size = PictureSize();
            cNotes.m_nLastButtonId = m_nLastNoteId;
            cNotes.Initialize(size.cx, size.cy);
            m_nLastNoteId = cNotes.m_nLastButtonId;
        }
        // The name must be set before the markers are added, since each marker copies it and
        // UpdateNoteMarkers compares that copy with the picture's name.
        cNotes.m_areaName = cName;
        AddNoteMarkers();
        UpdateNoteMarkers(FALSE, TRUE);
    } else {
        // Without a picture, the markers left on the panel by earlier areas are all switched off.
        UpdateNoteMarkers(TRUE, FALSE);
    }
    InvalidateRect();
}

// Makes sure each note of the shown area has a marker control on the panel. It can be called again
// safely for notes that already have one: those only get their tooltip refreshed.
void CUIControlButtonAreaMap::AddNoteMarkers() {
    if (m_pArea == nullptr || m_pPanel == nullptr) return;
    CGameAreaNotes& cNotes = m_pArea->m_cNotes;
    const SIZE marker = CGameAreaNotes::GetMarkerSize();
    for (POSITION pos = cNotes.m_lstNotes.GetHeadPosition(); pos != nullptr;) {
        CAreaFileNote* pNote = cNotes.m_lstNotes.GetNext(pos);
        const LONG nId = pNote->m_buttonId;
        // Both bounds are exclusive; a note whose id lies outside them gets no marker.
        if (nId <= CUICONTROLBUTTONAREAMAP_FIRST_NOTE_ID || nId >= CUICONTROLBUTTONAREAMAP_LAST_NOTE_ID) continue;
        // A marker shows its note's text as its tooltip, under the
        // reference the note has now (a merge may have given it a new one).
        if (CUIControlBase* pShown = m_pPanel->GetControl(static_cast<DWORD>(nId))) {
            if (dynamic_cast<CUIControlButtonMapNote*>(pShown) != nullptr) {
                pShown->SetToolTipStrRef(static_cast<DWORD>(pNote->m_textRef));
            }
            continue;
        }
        // The marker covers its note's cell exactly, so that a click
        // anywhere on it names that cell's note.
        POINT ptCell = {0, 0};
        // A note whose position falls in no grid cell is left without a marker.
        if (!cNotes.AreaToGrid(pNote->m_x, pNote->m_y, ptCell)) continue;
        const POINT ptOrigin = GetMapOrigin();
        UI_CONTROL_INFO cInfo;
        cInfo.m_nID = static_cast<DWORD>(nId);
        cInfo.m_nType = 0;
        // The cell is scaled by the marker's size and offset by the picture's origin, giving panel
        // coordinates. With markers 10 wide, cell 3 starts 30 to the right of the picture's left
        // edge.
        cInfo.m_nX = static_cast<WORD>(ptOrigin.x + ptCell.x * marker.cx);
        cInfo.m_nY = static_cast<WORD>(ptOrigin.y + ptCell.y * marker.cy);
        cInfo.m_nWidth = static_cast<WORD>(std::max<LONG>(1, marker.cx));
        cInfo.m_nHeight = static_cast<WORD>(std::max<LONG>(1, marker.cy));
        UI_BUTTON_INFO cButton;
        cButton.m_refImage = CResRef(CGameAreaNotes::MARKER_PICTURE);
        cButton.m_nSequence = 0;
        cButton.m_nFrameNormal = cButton.m_nFramePressed = cButton.m_nFrameSelected = cButton.m_nFrameDisabled =
            CGameAreaNotes::MARKER_FRAME;
        cInfo.SetButton(cButton);
        m_pPanel->AddControl(&cInfo);
        // The control is fetched back by its id after the panel has added it, and is set up only
        // if it really is a note marker.
        if (CUIControlButtonMapNote* pMarker = dynamic_cast<CUIControlButtonMapNote*>(m_pPanel->GetControl(cInfo.m_nID))) {
            pMarker->m_cArea = cNotes.m_areaName;
            pMarker->SetToolTipStrRef(static_cast<DWORD>(pNote->m_textRef));
        }
    }
}

// With bHideAll unset, markers of the shown picture are active and those of other areas are not.
// With bHideAll set, bShow decides for all markers alike: unset switches them all off, set
// switches them all on. In each case m_bShowNotes being off wins.
void CUIControlButtonAreaMap::UpdateNoteMarkers(BOOL bHideAll, BOOL bShow) {
    if (m_pPanel == nullptr) return;
    for (POSITION pos = m_pPanel->m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlButtonMapNote* pMarker =
            dynamic_cast<CUIControlButtonMapNote*>(static_cast<CUIControlBase*>(m_pPanel->m_lControls.GetNext(pos)));
        if (pMarker == nullptr || pMarker->m_nID >= CUICONTROLBUTTONAREAMAP_LAST_NOTE_ID) continue;
        // Markers and notes both carry the picture's name.
        const BOOL m = m_bMapLoaded && pMarker->m_cArea.IsEqualString(m_cMapName.GetResRefString());
        const BOOL bActive = (m || (bHideAll && bShow)) && (!bHideAll || bShow) && m_bShowNotes;
        pMarker->SetActive(bActive);
        pMarker->SetInactiveRender(FALSE);
        pMarker->InvalidateRect();
    }
}

// Asks for a repaint of the note markers, which are separate controls lying over the picture and
// would otherwise be covered by what the map has just drawn.
void CUIControlButtonAreaMap::InvalidateNoteMarkers() {
    if (m_pArea == nullptr || m_pArea->m_cNotes.GetCount() == 0 || m_pPanel == nullptr) return;
    for (POSITION pos = m_pPanel->m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = static_cast<CUIControlBase*>(m_pPanel->m_lControls.GetNext(pos));
        if (dynamic_cast<CUIControlButtonMapNote*>(pControl) != nullptr) pControl->InvalidateRect();
    }
}

// ---- The view ----

void CUIControlButtonAreaMap::SetViewPosition(POINT pt) {
    // While a full redraw is still outstanding the position is only remembered, so quick mouse
    // moves collapse into the latest one. During a drag OnMouseOver tries the remembered position
    // again.
    if (!m_bMapLoaded || m_pArea == nullptr) return;
    if (m_nRedraw > 0) {
        m_ptViewPending = pt;
        return;
    }
    ApplyViewPosition(pt);
}

void CUIControlButtonAreaMap::ApplyViewPosition(POINT pt) {
    CSingleLock lock(&m_csLock, TRUE);
    if (m_pArea == nullptr) return;
    // Making both equal marks the request as served, so OnMouseOver does not apply it a second
    // time.
    m_ptViewPending = m_ptViewShown = pt;
    const LONG w = m_rViewport.right - m_rViewport.left;
    const LONG h = m_rViewport.bottom - m_rViewport.top;
    // One pixel inside the view's own limit, so the rectangle never
    // touches the area's far edges.
    pt.x = std::max<LONG>(0, std::min<LONG>(pt.x, m_pArea->GetWidth() - w - 1));
    // The outer maximum has the last word: in an area smaller than the view the inner limit is
    // negative and the view is held at 0.
    pt.y = std::max<LONG>(0, std::min<LONG>(pt.y, m_pArea->GetHeight() - h - 1));
    m_pArea->m_cVantorel.SetViewPosition(pt.x, pt.y, TRUE);
    RECT rOld = m_rViewport;
    m_rViewport = {pt.x, pt.y, pt.x + w, pt.y + h};
    RECT rBoth;
    // The union covers the old place as well as the new one, so that the old rectangle's lines are
    // painted over.
    UnionRect(&rBoth, &rOld, &m_rViewport);
    const POINT ptOrigin = GetMapOrigin();
    // The extra 1 takes in the right and bottom lines, which RenderViewRect draws on the far
    // coordinate itself, while a RECT excludes that coordinate.
    RECT rMap = {AreaToMap(rBoth.left), AreaToMap(rBoth.top), AreaToMap(rBoth.right) + 1, AreaToMap(rBoth.bottom) + 1};
    OffsetRect(&rMap, ptOrigin.x, ptOrigin.y);
    if (m_pPanel != nullptr) m_pPanel->InvalidateRect(&rMap);
    InvalidateRect();
}

// Redraws markers and view rectangle over the existing picture, without drawing the picture and
// fog again.
void CUIControlButtonAreaMap::RefreshOverlays() { m_nRedrawCount = OVERLAY_REDRAWS; }

BOOL CUIControlButtonAreaMap::IsOverCreature(CGameObject* pObject, POINT ptScreen) {
    if (!m_bMapLoaded || pObject == nullptr || pObject->m_pArea != m_pArea || m_pPanel == nullptr) return FALSE;
    const POINT ptOrigin = GetMapOrigin();
    // Removes the panel's and the picture's origin from the screen point. Unlike ScreenToArea it
    // does not pull the point to the edge, so a pointer beside the picture does not hit a creature
    // standing at the border.
    const POINT pt = {MapToArea(ptScreen.x - m_pPanel->m_ptOrigin.x - ptOrigin.x),
                      MapToArea(ptScreen.y - m_pPanel->m_ptOrigin.y - ptOrigin.y)};
    return pObject->IsOver(pt);
}

void CUIControlButtonAreaMap::InvalidateMarker(int nRecord, LONG nRadius) {
    // Rejects the -1 that RecordOf gives for an unknown creature, so callers may pass its result
    // on untested.
    if (!m_bMapLoaded || nRecord < 0 || nRecord >= MARKERS || m_pPanel == nullptr) return;
    const SMarker& m = m_aMarkers[nRecord];
    if (m.id == -1) return;
    const POINT ptOrigin = GetMapOrigin();
    // The margins around the marker's ellipse grow with the picture in
    // double size.
    const LONG k = AreaToMap(CUICONTROLBUTTONAREAMAP_SCALE);
    // Before the factor k, a marker at area x 800 with radius 0 spans 97 to 104 around map x 100.
    // A radius of 160 widens that to 77 to 124.
    RECT r = {((m.x - nRadius) * 4 / 32 - 3) * k, ((m.y - nRadius) * 4 / 32 - 2) * k,
              ((m.x + nRadius) * 4 / 32 + 4) * k, ((m.y + nRadius) * 4 / 32 + 3) * k};
    // The panel takes the region on the screen.
    OffsetRect(&r, ptOrigin.x + m_pPanel->m_ptOrigin.x, ptOrigin.y + m_pPanel->m_ptOrigin.y);
    m_pPanel->InvalidateRect(&r);
}

// ---- Mouse ----

BOOL CUIControlButtonAreaMap::OnLButtonDown(int x, int y) {
    if (!m_bMapLoaded || !m_bActive || (m_nMouseButtons & CUICONTROLBUTTON_LEFT) == 0) return FALSE;
    // With the capture, moves and the release keep coming to this control even when the pointer
    // leaves it during a drag.
    GetManager()->SetCapture(this, CUIMANAGER_CAPTURE_LEFT);
    const POINT pt = ScreenToArea({x, y});
    // A press inside the view rectangle grabs it. The offset keeps the grabbed point under the
    // pointer: with the view's left at 400, a press at 450 stores 50, and moving to 600 puts the
    // left edge at 550.
    if (pt.x >= m_rViewport.left && pt.x < m_rViewport.right && pt.y >= m_rViewport.top && pt.y < m_rViewport.bottom) {
        m_ptDragOffset = {pt.x - m_rViewport.left, pt.y - m_rViewport.top};
        m_bDragging = 1;
    } else {
        m_bDragging = 0;
    }
    ResetToolTip();
    if (CKestraScreenDoor* pScreen = GetManager()->m_pScreen) pScreen->PlayGuiSound(g_cSoundButtonHighlight);
    return TRUE;
}

void CUIControlButtonAreaMap::OnMouseMove(int x, int y) {
    if (!m_bMapLoaded || m_pArea == nullptr || !m_bDragging) return;
    const POINT pt = ScreenToArea({x, y});
    SetViewPosition({pt.x - m_ptDragOffset.x, pt.y - m_ptDragOffset.y});
    // Tells a real drag from a plain press, so that the release does not centre the view on the
    // pointer.
    m_bDragMoved = 1;
}

void CUIControlButtonAreaMap::OnLButtonUp(int x, int y) {
    if (!m_bMapLoaded) return;
    if (!m_bActive) return;
    GetManager()->ReleaseCapture();
    if ((m_nMouseButtons & CUICONTROLBUTTON_LEFT) == 0) return;
    // The click handler reads the drag flags, so they are cleared only after it. A release outside
    // the control ends the drag without a click.
    if (IsInside(x, y)) OnLButtonClick(x, y);
    m_bDragging = m_bDragMoved = 0;
}

void CUIControlButtonAreaMap::OnLButtonClick(int x, int y) {
    if (!m_bMapLoaded || m_pArea == nullptr) return;
    const POINT pt = ScreenToArea({x, y});
    // Ends a drag at the release point. A press inside the rectangle without any move falls
    // through to the centring below.
    if (m_bDragging && m_bDragMoved) {
        SetViewPosition({pt.x - m_ptDragOffset.x, pt.y - m_ptDragOffset.y});
        return;
    }
    const RECT& rView = m_pArea->m_cVantorel.m_rViewport;
    // Centres the view on the clicked point: for a view of 800 by 600, a click at area (1000, 900)
    // asks for (600, 600). Limits are applied later, in ApplyViewPosition.
    SetViewPosition({pt.x - (rView.right - rView.left) / 2, pt.y - (rView.bottom - rView.top) / 2});
}

// Besides catching up on a postponed view position, this refreshes the party's markers, at most
// one portrait slot per call.
void CUIControlButtonAreaMap::OnMouseOver(BYTE bOver) {
    CUIControlBase::OnMouseOver(bOver);
    if (m_bDragMoved && (m_ptViewPending.x != m_ptViewShown.x || m_ptViewPending.y != m_ptViewShown.y)) {
        SetViewPosition(m_ptViewPending);
    }
    CVntGame* pGame = Game();
    if (g_pKestraTalvik == nullptr || pGame == nullptr || !SessionOpen()) return;
    // The update counter chooses the slot, so the slots take turns. The cast to unsigned keeps the
    // remainder from being negative.
    const int s = static_cast<int>(static_cast<unsigned>(g_pKestraTalvik->m_nUpdateTicks.load()) % MARKERS);
    if ((m_fMarkersMoved & (1 << s)) == 0) return;
    // The records are packed by the members standing in the area, so the
    // slot's record is found by its creature: with the party spread over
    // areas record s is another member's.
    const LONG nId = pGame->GetPortraitCharacterId(s);
    int nRecord = RecordOf(nId);
    // Called before the record changes, so that the marker's old place is repainted. The call
    // further down covers the new place.
    InvalidateMarker(nRecord, 0);
    LONG nRadius = 0;
    if (CGameObject* pSprite = ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE)) {
        if (pSprite->m_pArea == m_pArea && m_pArea != nullptr) {
            // The records are also read while drawing, and Render holds this lock, so a position
            // and its id change together.
            CSingleLock lock(&m_csLock, TRUE);
            // A member who came into the shown area after it was shown.
            if (nRecord == -1 && m_nMarkers < MARKERS) nRecord = m_nMarkers++;
            if (nRecord != -1) {
                m_aMarkers[nRecord] = {pSprite->m_pos.x, pSprite->m_pos.y, nId};
                // The repainted region reaches as far as the member can see, since the fog there
                // may have changed with the move.
                nRadius = m_pArea->m_cVisibility.GetVisualRange() * CVisibilityMap::TILE_SIZE;
            }
        }
        ReleaseGameObject(nId);
    }
    InvalidateMarker(nRecord, nRadius);
    // Clears only this slot's bit; the other slots wait for their own turn.
    m_fMarkersMoved = static_cast<BYTE>(m_fMarkersMoved & ~(1 << s));
}

// Searches only the records in use and gives -1 for a creature without one.
int CUIControlButtonAreaMap::RecordOf(LONG nId) const {
    if (nId == CGameObjectArray::INVALID_INDEX) return -1;
    for (int i = 0; i < m_nMarkers; i++) {
        if (m_aMarkers[i].id == nId) return i;
    }
    return -1;
}

// ---- Drawing ----

int CUIControlButtonAreaMap::FogPoints(BYTE nCode, LONG n, POINT* pPoints) {
    int nCount = 0;
    const LONG nCut = n * n / 9;
    for (LONG y = 0; y < n; y++) {
        for (LONG x = 0; x < n; x++) {
            BOOL bIn = FALSE;
            switch (nCode & 0x0F) {
                // Only the low four bits count. Code 15 fills the tile, while 7, 11 and 13 fill a
                // triangle including its diagonal: with n = 4, code 7 gives rows of 1, 2, 3 and 4
                // points, 10 in all. Codes not listed leave the tile clear.
                case 15:
                    bIn = TRUE;
                    break;
                case 7:
                    bIn = x <= y;
                    break;
                case 11:
                    bIn = x + y < n;
                    break;
                case 13:
                    bIn = x >= y;
                    break;
                case 14:
                    bIn = x + y > nCut;
                    break;
                default:
                    break;
            }
            if (bIn) pPoints[nCount++] = {x, y};
        }
    }
    return nCount;
}

// Locks and unlocks the back surface itself, so it has to be called while the surface is not
// locked.
void CUIControlButtonAreaMap::DrawFog(const RECT& rClip, POINT ptOrigin) {
    CVidVnt* pVnt = CurrentVnt();
    if (pVnt == nullptr || m_pArea == nullptr) return;
    CVisibilityMap& cMap = m_pArea->m_cVisibility;
    if (cMap.m_pMap == nullptr || cMap.GetWidth() <= 0 || cMap.GetHeight() <= 0) return;
    const LONG n = AreaToMap(CVisibilityMap::TILE_SIZE);
    if (n <= 0) return;
    const DWORD nRgb = pVnt->ApplyBrightnessCorrection(FOG_RGB);
    // The clip relative to the map's origin, in tiles.
    const LONG nLeft = std::max<LONG>(0, (rClip.left - ptOrigin.x) / n);
    const LONG nTop = std::max<LONG>(0, (rClip.top - ptOrigin.y) / n);
    // The left and top tiles round down and the right and bottom ones round up, so partly visible
    // tiles are included. With 8 pixels to a tile, a clip from 20 to 50 covers tiles 2 up to, but
    // not including, 7.
    const LONG nRight = std::min<LONG>(cMap.GetWidth(), (rClip.right - ptOrigin.x + n - 1) / n);
    const LONG nBottom = std::min<LONG>(cMap.GetHeight(), (rClip.bottom - ptOrigin.y + n - 1) / n);
    if (!pVnt->LockBackSurface(rClip)) return;
    // Under the lock, coordinates count from the clip's corner, not from the screen's.
    const RECT rDraw = {0, 0, rClip.right - rClip.left, rClip.bottom - rClip.top};
    // One buffer large enough for a full tile is reused for all tiles.
    std::vector<POINT> aPoints(static_cast<size_t>(n * n));
    for (LONG ty = nTop; ty < nBottom; ty++) {
        for (LONG tx = nLeft; tx < nRight; tx++) {
            const BYTE nCode = cMap.GetTileFogCode(ty * cMap.GetWidth() + tx);
            const int nCount = FogPoints(nCode, n, aPoints.data());
            // Can be negative for a tile cut by the clip: origin 100, tile 2 of 8 pixels and a
            // clip starting at 120 give -4. The bounds in rDraw go along with each line for that
            // reason.
            const LONG x0 = ptOrigin.x + tx * n - rClip.left;
            const LONG y0 = ptOrigin.y + ty * n - rClip.top;
            // Each row of a tile's fog is one run of points.
            for (int i = 0; i < nCount;) {
                int j = i;
                while (j + 1 < nCount && aPoints[j + 1].y == aPoints[i].y && aPoints[j + 1].x == aPoints[j].x + 1) j++;
                pVnt->DrawLineOnBack(x0 + aPoints[i].x, y0 + aPoints[i].y, x0 + aPoints[j].x, y0 + aPoints[j].y, rDraw,
                                     nRgb);
                i = j + 1;
            }
        }
    }
    pVnt->UnlockBackSurface();
}

// Expects the caller to hold the back surface locked for rClip.
void CUIControlButtonAreaMap::RenderPartyMarkers(const RECT& rClip, POINT ptOrigin) {
    CVidVnt* pVnt = CurrentVnt();
    if (pVnt == nullptr) return;
    // The locked rectangle relative to the picture's top-left corner.
    const RECT rMap = {rClip.left - ptOrigin.x, rClip.top - ptOrigin.y, rClip.right - ptOrigin.x,
                       rClip.bottom - ptOrigin.y};
    for (int i = 0; i < m_nMarkers; i++) {
        const SMarker& m = m_aMarkers[i];
        // Share and release must name the same thread, here the synchronous one. A member that
        // cannot be shared is skipped for this frame.
        CGameObject* pMember = ShareGameObject(
            m.id, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE, CGameObjectArray::THREAD_SYNCH);
        if (pMember == nullptr) continue;
        // Draws at the recorded position, not at the creature's current one, so the marker stays
        // within the region InvalidateMarker covers until OnMouseOver updates the record.
        static_cast<CGameSprite*>(pMember)->RenderOnMap(pVnt, rMap, {m.x, m.y});
        ReleaseGameObject(m.id, CGameObjectArray::THREAD_SYNCH);
    }
}

// Also needs the surface locked by the caller. The rectangle is converted from area pixels to map
// pixels and then counted from the clip's corner.
void CUIControlButtonAreaMap::RenderViewRect(const RECT& rClip, POINT ptOrigin) {
    CVidVnt* pVnt = CurrentVnt();
    if (pVnt == nullptr) return;
    const LONG w = rClip.right - rClip.left;
    const LONG h = rClip.bottom - rClip.top;
    const RECT rDraw = {0, 0, w, h};
    const LONG l = ptOrigin.x + AreaToMap(m_rViewport.left) - rClip.left;
    const LONG t = ptOrigin.y + AreaToMap(m_rViewport.top) - rClip.top;
    const LONG r = ptOrigin.x + AreaToMap(m_rViewport.right) - rClip.left;
    const LONG b = ptOrigin.y + AreaToMap(m_rViewport.bottom) - rClip.top;
    const DWORD nRgb = pVnt->ApplyBrightnessCorrection(VIEW_RGB);
    if (t != h) pVnt->DrawLineOnBack(l, t, r, t, rDraw, nRgb);
    if (r != w) pVnt->DrawLineOnBack(r, t, r, b, rDraw, nRgb);
    if (b != h) pVnt->DrawLineOnBack(r, b, l, b, rDraw, nRgb);
    if (l != w) pVnt->DrawLineOnBack(l, b, l, t, rDraw, nRgb);
}

BOOL CUIControlButtonAreaMap::RenderOverlays(const RECT& rClip, POINT ptOrigin) {
    if (m_nRedrawCount == 0) return FALSE;
    // The count goes down even when nothing can be drawn, so a map without a picture does not keep
    // asking to be rendered.
    m_nRedrawCount--;
    if (!m_bMapLoaded) return FALSE;
    CVidVnt* pVnt = CurrentVnt();
    if (pVnt == nullptr || !pVnt->LockBackSurface(rClip)) return FALSE;
    RenderPartyMarkers(rClip, ptOrigin);
    RenderViewRect(rClip, ptOrigin);
    pVnt->UnlockBackSurface();
    if (m_bActive) InvalidateNoteMarkers();
    return TRUE;
}

// Chooses between the full redraw and the overlays alone. The full one draws back to front:
// picture, fog, party markers, view rectangle, with the note markers invalidated last.
BOOL CUIControlButtonAreaMap::Render(BOOL bForce) {
    CSingleLock lock(&m_csLock, TRUE);
    if (!IsShown() || !m_bMapLoaded || m_cMapName.IsEmpty() || m_pPanel == nullptr) return FALSE;
    const SIZE size = PictureSize();
    const POINT ptPanelOrigin = GetMapOrigin();
    // The picture on the screen, cut to the control.
    const POINT ptOrigin = {ptPanelOrigin.x + m_pPanel->m_ptOrigin.x, ptPanelOrigin.y + m_pPanel->m_ptOrigin.y};
    const RECT rControl = GetScreenRect();
    RECT rPicture = {ptOrigin.x, ptOrigin.y, ptOrigin.x + std::min<LONG>(size.cx, m_nWidth),
                     ptOrigin.y + std::min<LONG>(size.cy, m_nHeight)};
    IntersectRect(&rPicture, &rPicture, &rControl);
    RECT rClip;
    // Leaves before any counter is touched, so a redraw asked for while the control lies outside
    // the clip is still due later.
    if (!IntersectRect(&rClip, &rPicture, &m_rClip)) return FALSE;
    if (m_nRedraw == 0 && !bForce) return RenderOverlays(rClip, ptOrigin);
    // A full redraw draws the overlays as well, so it uses up one of their frames too.
    if (m_nRedrawCount > 0) m_nRedrawCount--;
    {
        // The redraw counter is lowered under the manager's render lock, held no longer than that
        // step.
        CSingleLock render(GetManager()->GetRenderLock(), TRUE);
        if (m_nRedraw > 0) m_nRedraw--;
    }
    CVidVnt* pVnt = CurrentVnt();
    if (pVnt == nullptr) return FALSE;
    // The part of the picture to copy, counted from its own corner: with the picture at 100 and
    // the clip starting at 130, copying starts at column 30.
    const RECT rSource = {rClip.left - ptOrigin.x, rClip.top - ptOrigin.y, rClip.right - ptOrigin.x,
                          rClip.bottom - ptOrigin.y};
    if (!m_vmMap.Render(0, ptOrigin.x, ptOrigin.y, rSource, rClip, 0, FALSE)) {
        // A picture that cannot be drawn leaves the map empty this frame.
        return FALSE;
    }
    // Comes before the lock below because DrawFog takes its own, and before the markers so that
    // the fog does not cover them.
    DrawFog(rClip, ptOrigin);
    if (pVnt->LockBackSurface(rClip)) {
        RenderPartyMarkers(rClip, ptOrigin);
        RenderViewRect(rClip, ptOrigin);
        pVnt->UnlockBackSurface();
    }
    if (m_bActive) InvalidateNoteMarkers();
    return TRUE;
}

// ---------------------------------------------------------------------------
// The page's buttons

CUIControlButtonMapWorld::CUIControlButtonMapWorld(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonMapWorld::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenMap* pMap = MapScreen();
    TK_ASSERT(pMap != nullptr);
    CScreenWorldMap* pWorldMap = static_cast<CScreenWorldMap*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD_MAP));
    TK_ASSERT(pWorldMap != nullptr);
    // Held over both calls, so that the world map is prepared and selected in one step under the
    // map screen's lock.
    CSingleLock lock(pMap->m_cUIManager.GetUILock(), TRUE);
    // The world map is set to its viewing mode before it becomes the current screen.
    pWorldMap->StartWorldMap(CScreenWorldMap::MODE_VIEW, 8, FALSE);
    pMap->SelectScreen(pWorldMap);
}

CUIControlButtonMapNotesToggle::CUIControlButtonMapNotesToggle(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    m_nToolTipStrRef = 21436;
    m_nSelectedFrame = 5;
    SetSelected(TRUE);
}

// Flips the flag kept in the game, then passes it to the map control. The control has to get the
// new value before UpdateNoteMarkers, which decides by m_bShowNotes.
void CUIControlButtonMapNotesToggle::OnLButtonClick(int /*x*/, int /*y*/) {
    CVntGame* pGame = Game();
    CScreenMap* pMap = MapScreen();
    if (pGame == nullptr || pMap == nullptr) return;
    pGame->m_bGameFlag2 = pGame->m_bGameFlag2 ? 0 : 1;
    if (CUIControlButtonAreaMap* pAreaMap = pMap->GetMapControl()) {
        pAreaMap->SetShowNotes(pGame->m_bGameFlag2);
        pAreaMap->UpdateNoteMarkers(FALSE, TRUE);
        pAreaMap->InvalidateRect();
    }
    SetSelected(pGame->m_bGameFlag2);
}

// Accepts only the right button, which opens the note for editing.
CUIControlButtonMapNote::CUIControlButtonMapNote(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_RIGHT, FALSE) {}

void CUIControlButtonMapNote::OnRButtonClick(int x, int y) {
    if (!m_bActive || (m_nMouseButtons & CUICONTROLBUTTON_RIGHT) == 0) return;
    CScreenMap* pMap = MapScreen();
    CUIControlButtonAreaMap* pAreaMap = pMap != nullptr ? pMap->GetMapControl() : nullptr;
    if (pAreaMap == nullptr) return;
    // The control's id is the note's button id, given to it in AddNoteMarkers, and so tells the
    // screen which note is meant.
    pMap->EditNote(static_cast<LONG>(m_nID), pAreaMap->ScreenToArea({x, y}));
}

CUIControlButtonMapError::CUIControlButtonMapError(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

// Passes the button's own id on, so one class serves several message buttons and the screen
// decides what each does.
void CUIControlButtonMapError::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenMap* pMap = MapScreen();
    TK_ASSERT(pMap != nullptr);
    pMap->OnErrorButtonClick(static_cast<int>(m_nID));
}

CUIControlButtonMapNoteDone::CUIControlButtonMapNoteDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonMapNoteDone::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenMap* pMap = MapScreen();
    TK_ASSERT(pMap != nullptr);
    pMap->OnDone();
}

CUIControlButtonMapNoteCancel::CUIControlButtonMapNoteCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonMapNoteCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenMap* pMap = MapScreen();
    TK_ASSERT(pMap != nullptr);
    pMap->OnCancel();
}

CUIControlButtonMapNoteDelete::CUIControlButtonMapNoteDelete(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

// Does nothing when there is no map screen, where the done and cancel handlers assert one.
void CUIControlButtonMapNoteDelete::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenMap* pMap = MapScreen()) pMap->DeleteEditedNote();
}

CUIControlEditMultiLineMapNote::CUIControlEditMultiLineMapNote(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlEditMultiLine(pPanel, pRecord, FALSE) {}

// Return in the text field ends the editing just as the done button does. The text passed in is
// not used here.
void CUIControlEditMultiLineMapNote::OnEditReturn(const CString& /*sText*/) {
    CScreenMap* pMap = MapScreen();
    TK_ASSERT(pMap != nullptr);
    pMap->OnDone();
}
