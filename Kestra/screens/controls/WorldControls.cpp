/*
 * Handles the input and drawing of the world screen's standing controls, together with the side
 * bar and portraits that other screens use. Most handlers look up the game, the world screen or
 * the active screen at the moment of the event, do nothing if it is absent, and pass on the
 * control's id as a portrait, bar or screen number. The message window buttons share one routine
 * that moves text, active pointers and viewport from one panel to another. Controls that change
 * with time, such as the clock and the held scroll buttons, advance in OnMouseOver, while their
 * drawing happens in Render.
 */
#include "screens/controls/WorldControls.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "script/AIObjectAccess.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidPal.h"

namespace {

// Gives null when there is no application, no active screen, or an active screen of another type,
// so callers test the result before using it.
CKestraScreen* ActiveScreen() {
    return g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreen*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
}

// The game's pointer numbers while a portrait is dragged.
constexpr BYTE CURSOR_PLAIN = 4;
constexpr BYTE CURSOR_DRAG = 14;

// Takes panel coordinates, like m_nX and m_nY. The right and bottom edges are outside: a control
// at 10 with width 20 holds 10 to 29, so neighbours that touch do not both claim a point.
BOOL Contains(const CUIControlBase* p, int x, int y) {
    return x >= p->m_nX && x < p->m_nX + p->m_nWidth && y >= p->m_nY && y < p->m_nY + p->m_nHeight;
}

}  // namespace

// ---- Side bar ----

CUIControlButtonSideBar::CUIControlButtonSideBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    // Both looks of the toggle derive from the one normal frame that the layout gives.
    m_nSelectedFrame = SelectedFrameFor(m_nNormalFrame);
    m_nNotSelectedFrame = m_nNormalFrame;
}

void CUIControlButtonSideBar::OnLButtonClick(int /*x*/, int /*y*/) {
    // The id of the button is the number of the screen it opens, so the layout's ids must follow
    // SelectSideBarScreen's numbering.
    if (CKestraScreen* pActive = ActiveScreen()) pActive->SelectSideBarScreen(static_cast<int>(m_nID));
}

CUIControlButtonSideBarRest::CUIControlButtonSideBarRest(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    m_nToolTipStrRef = 11942;
}

void CUIControlButtonSideBarRest::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CKestraScreen* pActive = ActiveScreen()) pActive->OnRestButtonClick();
}

// ---- Portraits ----

CUIControlButtonPortraitBase::CUIControlButtonPortraitBase(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                           BYTE nMouseButtons)
    : CUIControlButton(pPanel, pRecord, nMouseButtons, FALSE) {}

BOOL CUIControlButtonPortraitBase::HasMember() const {
    CVntGame* pGame = Game();
    // The count is tested first, so GetPortraitCharacterId is not asked for a place beyond the
    // party.
    return pGame != nullptr && static_cast<LONG>(m_nID) < pGame->m_nCharacters &&
           pGame->GetPortraitCharacterId(static_cast<int>(m_nID)) != CGameObjectArray::INVALID_INDEX;
}

BOOL CUIControlButtonPortraitBase::Render(BOOL bForce) {
    if (!CUIControlButton::Render(bForce)) return FALSE;
    CVntGame* pGame = Game();
    CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr;
    // A place without a member still returns TRUE, because the button under the portrait has been
    // drawn.
    if (pGame != nullptr && pMode != nullptr && HasMember()) {
        const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
        pGame->RenderPortrait(static_cast<SHORT>(m_nID), pMode, GetScreenRect(), m_rClip, IsLit(), FramesSelection(),
                              bDouble);
    }
    return TRUE;
}

CUIControlButtonPortrait::CUIControlButtonPortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonPortraitBase(pPanel, pRecord, CUICONTROLBUTTON_LEFT | CUICONTROLBUTTON_RIGHT) {
    // The world screen draws only what changed: a portrait smaller than its
    // button, or a selection frame that no longer shows, would stay on the
    // screen unless the panel is drawn under the button each time.
    m_bRedrawBackground = TRUE;
}

void CUIControlButtonPortrait::OnRButtonClick(int /*x*/, int /*y*/) {
    CVntGame* pGame = Game();
    CKestraScreen* pActive = ActiveScreen();
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? CScreenWorld::Get() : nullptr;
    // On the world screen itself a right click does nothing; the rest is the way there from
    // another screen.
    if (!HasMember() || pGame == nullptr || pActive == nullptr || pWorld == nullptr || pActive == pWorld) return;
    // The order matters: the selection of the screen being left is handed to the world screen
    // first, the portrait click then acts on that state, and the view is centred before the world
    // screen is shown.
    pWorld->SelectCharacter(pActive->GetSelectedCharacter());
    pGame->OnPortraitLClick(static_cast<int>(m_nID));
    pGame->CenterViewOnCharacter(static_cast<int>(m_nID));
    pActive->SelectScreen(pWorld);
}

void CUIControlButtonPortrait::OnLButtonClick(int /*x*/, int /*y*/) {
    if (!HasMember()) return;
    if (CKestraScreen* pActive = ActiveScreen()) pActive->SelectCharacter(static_cast<int>(m_nID));
}

void CUIControlButtonPortrait::OnLButtonDoubleClick(int /*x*/, int /*y*/) {
    if (!HasMember()) return;
    // Centres on the screen's selected character, which need not be this button's own member.
    if (CKestraScreen* pActive = ActiveScreen()) pActive->CenterOnCharacter(pActive->GetSelectedCharacter());
}

CUIControlButtonWorldPortrait::CUIControlButtonWorldPortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonPortraitBase(pPanel, pRecord, CUICONTROLBUTTON_LEFT | CUICONTROLBUTTON_RIGHT) {
    // The world screen draws only what changed: a portrait smaller than its
    // button, or a selection frame that no longer shows, would stay on the
    // screen unless the panel is drawn under the button each time.
    m_bRedrawBackground = TRUE;
}

// The points come in the panel's own coordinates, as to every control.
void CUIControlButtonWorldPortrait::OnMouseMove(int x, int y) {
    // m_bPressed remembers on which side of the button's edge the pointer last was, so cursor,
    // frame and redraw change only when the edge is crossed and moves within one side cost
    // nothing. Coming back in cancels the drag and shows the pressed look again.
    CVntGame* pGame = Game();
    const POINT pt = {x, y};
    if (Contains(this, pt.x, pt.y)) {
        if (!m_bPressed) {
            m_bDraggedOut = FALSE;
            if (pGame != nullptr) pGame->m_nAreaCursor = CURSOR_PLAIN;
            ShowFrame(m_nPressedFrame);
            m_bPressed = TRUE;
            SetRedrawCount();
        }
    } else if (m_bPressed) {
        // Out of the button the portrait counts as being dragged: the game's pointer shows it and
        // the button returns to its normal look.
        m_bDraggedOut = TRUE;
        if (pGame != nullptr) pGame->m_nAreaCursor = CURSOR_DRAG;
        ShowFrame(m_nNormalFrame);
        m_bPressed = FALSE;
        SetRedrawCount();
    }
}

void CUIControlButtonWorldPortrait::OnLButtonUp(int x, int y) {
    CVntGame* pGame = Game();
    // The drag state, cursor and look are reset before the release is judged, so that each way out
    // below leaves the button unpressed and the pointer plain.
    m_bDraggedOut = FALSE;
    if (pGame != nullptr) pGame->m_nAreaCursor = CURSOR_PLAIN;
    ShowFrame(m_nNormalFrame);
    m_bPressed = FALSE;
    SetRedrawCount();
    const POINT pt = {x, y};
    if (Contains(this, pt.x, pt.y)) {
        // The base class's OnLButtonUp is not called here, so the click has to be raised by hand.
        OnLButtonClick(pt.x, pt.y);
        return;
    }
    // A drop outside the panel changes nothing: the other portraits are sought in this panel's
    // coordinates only.
    if (pGame == nullptr || pt.x < 0 || pt.y < 0 || pt.x >= m_pPanel->m_nWidth || pt.y >= m_pPanel->m_nHeight) return;
    // Dropped on another member's portrait: the two change places.
    for (DWORD nOther = 0; nOther < static_cast<DWORD>(pGame->m_nCharacters); nOther++) {
        if (nOther == m_nID) continue;
        // Portraits carry the ids from 0 up to the number of members less one, so an id of this
        // loop serves both as control id and as portrait number.
        CUIControlBase* pOther = m_pPanel->GetControl(nOther);
        if (pOther == nullptr || !Contains(pOther, pt.x, pt.y)) continue;
        pGame->SwapCharacterPortraits(m_nID, nOther);
        // The selection follows the portraits' order, and with it the
        // leader and the places in the formation.
        pGame->GetGroup()->Sort();
        // This button's redraw was requested at the top; the partner's portrait has changed too
        // and needs its own.
        pOther->InvalidateRect();
        return;
    }
}

void CUIControlButtonWorldPortrait::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CVntGame* pGame = Game()) pGame->OnPortraitLClick(static_cast<int>(m_nID));
}

void CUIControlButtonWorldPortrait::OnLButtonDoubleClick(int /*x*/, int /*y*/) {
    if (CVntGame* pGame = Game()) pGame->CenterViewOnCharacter(static_cast<int>(m_nID));
}

// ---- Message windows ----

CUIControlButtonMessageScroll::CUIControlButtonMessageScroll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                             BOOL bUp)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE), m_bUp(bUp) {
    // The repeat while the button is held is counted in OnMouseOver, so the control has to ask for
    // those calls.
    SetNeedMouseOver();
}

void CUIControlButtonMessageScroll::ScrollOnce() {
    // The text to scroll must be control 3 of the same panel; if that is missing or of another
    // type, the button does nothing.
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(m_pPanel->GetControl(3));
    if (pText == nullptr) return;
    if (m_bUp) {
        pText->ScrollUp();
    } else {
        pText->ScrollDown();
    }
}

BOOL CUIControlButtonMessageScroll::OnLButtonDown(int x, int y) {
    if (!CUIControlButton::OnLButtonDown(x, y)) return FALSE;
    ScrollOnce();
    // The first line scrolls at once and the count starts at 1, which marks the button as held for
    // OnMouseOver. A press that the base class refuses starts no count.
    m_nRepeat = 1;
    return TRUE;
}

void CUIControlButtonMessageScroll::OnLButtonUp(int x, int y) {
    CUIControlButton::OnLButtonUp(x, y);
    // Zero ends the repeat; without it OnMouseOver would go on scrolling after the release.
    m_nRepeat = 0;
    if (CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(m_pPanel->GetControl(3))) {
        pText->ClearScrollContinue(m_bUp);
    }
}

// Zero means not held. From 1 the count rises by one a call up to REPEAT_AT, and from then on each
// call scrolls a line. Were REPEAT_AT 5, four calls would pass as the delay and the fifth would
// scroll. The count stops there, so a long hold cannot overflow it.
void CUIControlButtonMessageScroll::OnMouseOver(BYTE bOver) {
    CUIControlButton::OnMouseOver(bOver);
    if (m_nRepeat == 0) return;
    if (m_nRepeat >= REPEAT_AT) {
        ScrollOnce();
    } else {
        m_nRepeat++;
    }
}

// nFrom and nTo are panel ids; nDisplay and nSizeButton are control ids inside the target panel.
// The view is kept as a pointer, not copied, so the rectangle must outlive the button, as the
// static viewports passed below do. A null view leaves the viewport as it is.
CUIControlButtonMessageResize::CUIControlButtonMessageResize(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                             DWORD nFrom, DWORD nTo, DWORD nDisplay,
                                                             DWORD nSizeButton, BOOL bResetOwnLook, const RECT* pView,
                                                             BOOL bChat)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE),
      m_nFrom(nFrom),
      m_nTo(nTo),
      m_nDisplay(nDisplay),
      m_nSizeButton(nSizeButton),
      m_bResetOwnLook(bResetOwnLook),
      m_pView(pView),
      m_bChat(bChat) {}

// The whole switch happens on release, without going through OnLButtonClick. It runs only if the
// pointer is still on the button and the active message display belongs to an active panel with
// the id m_nFrom, so a button of a window not in use cannot replace the current one.
void CUIControlButtonMessageResize::OnLButtonUp(int x, int y) {
    CScreenWorld* pWorld = CScreenWorld::Get();
    const POINT pt = {x, y};
    CUIControlTextDisplay* pOld = pWorld != nullptr ? pWorld->m_pActiveMessageDisplay : nullptr;
    if (!Contains(this, pt.x, pt.y)) {
        ShowFrame(m_nNormalFrame);
        m_bPressed = FALSE;
        SetRedrawCount();
    } else if (m_bActive && pOld != nullptr && pOld->m_pPanel->m_nID == m_nFrom && pOld->m_pPanel->m_bActive) {
        // Where this is off, the button keeps its pressed look while its panel is hidden. A button
        // coming back to that panel can clear it through m_nSizeButton further down.
        if (m_bResetOwnLook) {
            ShowFrame(m_nNormalFrame);
            m_bPressed = FALSE;
            SetRedrawCount();
        }
        CUIManager* pManager = m_pPanel->m_pManager;
        CUIPanel* pTo = pManager->GetPanel(m_nTo);
        CUIControlTextDisplay* pNew =
            pTo != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pTo->GetControl(m_nDisplay)) : nullptr;
        // The target's text display is found before anything is switched; if it is missing, the
        // present window stays active with its text.
        if (pNew != nullptr) {
            m_pPanel->SetActive(FALSE);
            pTo->SetActive(TRUE);
            // Copied while pOld is still at hand, and before the world screen's pointer moves, so
            // the new window opens with the text of the old one.
            pNew->CopyFrom(pOld);
            pWorld->m_pActiveMessageDisplay = pNew;
            if (m_bChat) {
                CUIControlTextDisplay* pChat = dynamic_cast<CUIControlTextDisplay*>(pTo->GetControl(3));
                CUIControlTextDisplay* pOldChat = pWorld->m_pActiveChatDisplay;
                if (pChat != nullptr && pOldChat != nullptr) pChat->CopyFrom(pOldChat);
                // Set even if the target has no chat display at control 3; the pointer is then
                // null rather than left on the hidden panel.
                pWorld->m_pActiveChatDisplay = pChat;
                pTo->InvalidateRect(nullptr);
            }
            // Releases a button of the target panel that was still pressed when that panel was
            // last hidden.
            if (CUIControlButton* pSize = dynamic_cast<CUIControlButton*>(pTo->GetControl(m_nSizeButton))) {
                if (pSize->m_bPressed) {
                    pSize->KillFocus();
                    pSize->InvalidateRect();
                }
            }
            if (m_pView != nullptr) {
                pWorld->SetPendingViewport(m_pView->left, m_pView->top, m_pView->right, m_pView->bottom, FALSE);
            }
            pWorld->TransferTextDisplay(m_nFrom, m_nTo);
        }
    }
    // Reached on each path, also after a release outside the button or a refused switch, so the
    // active screen is redrawn as a whole either way.
    if (CKestraScreen* pActive = ActiveScreen()) pActive->GetManager()->InvalidateRect(nullptr);
}

// The windows' views: the small window leaves the most of the area in
// sight, the dialog window the least.
CUIControlButtonMessageSmallResize::CUIControlButtonMessageSmallResize(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonMessageResize(pPanel, pRecord, 4, CScreenWorld::GetMessagePanelId(), 1, 3, FALSE,
                                    &CScreenWorld::VIEWPORT_C) {}

// The way back from the expanded window to panel 4: the text goes to that panel's control 3, and
// its button 2 is released if still pressed.
CUIControlButtonMessageExpandedMinimize::CUIControlButtonMessageExpandedMinimize(CUIPanel* pPanel,
                                                                                 const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonMessageResize(pPanel, pRecord, CScreenWorld::GetMessagePanelId(), 4, 3, 2, TRUE,
                                    &CScreenWorld::VIEWPORT_A) {}

// Goes on to the dialog window. It does not reset its own look; CUIControlButtonDialogResize, the
// opposite step, names button 0 of this panel for release.
CUIControlButtonMessageExpandedResize::CUIControlButtonMessageExpandedResize(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonMessageResize(pPanel, pRecord, CScreenWorld::GetMessagePanelId(),
                                    CScreenWorld::GetDialogPanelId(), 1, 0, FALSE, &CScreenWorld::VIEWPORT_B) {}

CUIControlButtonDialogResize::CUIControlButtonDialogResize(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonMessageResize(pPanel, pRecord, CScreenWorld::GetDialogPanelId(),
                                    CScreenWorld::GetMessagePanelId(), 1, 0, TRUE, &CScreenWorld::VIEWPORT_C) {}

// Medium and large are each other's reverse: both pass a null view, so the viewport stays, and
// both carry the chat text along with the messages.
CUIControlButtonMessageMediumResize::CUIControlButtonMessageMediumResize(CUIPanel* pPanel,
                                                                         const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonMessageResize(pPanel, pRecord, CScreenWorld::GetMediumMessagePanelId(),
                                    CScreenWorld::GetLargeMessagePanelId(), 1, 0, TRUE, nullptr, TRUE) {}

CUIControlButtonMessageLargeResize::CUIControlButtonMessageLargeResize(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonMessageResize(pPanel, pRecord, CScreenWorld::GetLargeMessagePanelId(),
                                    CScreenWorld::GetMediumMessagePanelId(), 1, 0, TRUE, nullptr, TRUE) {}

CUIControlTextDisplayMessage::CUIControlTextDisplayMessage(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlTextDisplay(pPanel, pRecord, FALSE) {
    // Asks for mouse moves, which this control would otherwise not request here.
    SetNeedMouseMove();
}

void CUIControlTextDisplayMessage::SetHighlight(POSITION posBossItem) {
    CScreenWorld* pWorld = CScreenWorld::Get();
    // Lines light up only during a dialog; ClearHighlight below has the same condition, so outside
    // a dialog neither reaches the base class.
    if (pWorld != nullptr && pWorld->m_bInDialog) CUIControlTextDisplay::SetHighlight(posBossItem);
}

void CUIControlTextDisplayMessage::ClearHighlight() {
    CScreenWorld* pWorld = CScreenWorld::Get();
    if (pWorld != nullptr && pWorld->m_bInDialog) CUIControlTextDisplay::ClearHighlight();
}

void CUIControlTextDisplayMessage::OnItemSelected(LONG nMarker) {
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->OnDialogTextSelected(nMarker, GetTickCount());
}

CUIControlButtonWorldDialogContinue::CUIControlButtonWorldDialogContinue(CUIPanel* pPanel,
                                                                         const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonWorldDialogContinue::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenWorld* pWorld = CScreenWorld::Get();
    // The world screen decides by the time of the click whether input is accepted yet. The button
    // goes away in either case, and the panel is redrawn to cover its place.
    if (pWorld != nullptr && pWorld->AcceptDialogInput(GetTickCount())) pWorld->OnDialogReplyChosen();
    SetActive(FALSE);
    if (m_pPanel != nullptr) m_pPanel->InvalidateRect(nullptr);
}

// ---- Action bar, clock, party ----

CUIControlButtonActionBar::CUIControlButtonActionBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT | CUICONTROLBUTTON_RIGHT, FALSE) {}

// The control's id is the bar position.
void CUIControlButtonActionBar::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CVntGame* pGame = Game()) pGame->m_cButtonArray.OnLButtonClick(static_cast<LONG>(m_nID));
}
void CUIControlButtonActionBar::OnRButtonClick(int /*x*/, int /*y*/) {
    if (CVntGame* pGame = Game()) pGame->m_cButtonArray.OnRButtonClick(static_cast<LONG>(m_nID));
}

BOOL CUIControlButtonActionBar::Render(BOOL bForce) {
    CVntGame* pGame = Game();
    // The id indexes m_buttons further down, so an id past the bar, or a missing game, falls back
    // to the plain button.
    if (pGame == nullptr || m_nID >= static_cast<DWORD>(CVntButtonArray::NUM_BUTTONS)) {
        return CUIControlButton::Render(bForce);
    }
    if (!BeginRender(bForce)) return FALSE;
    CVntButtonArray& cBar = pGame->m_cButtonArray;
    const LONG nPosition = static_cast<LONG>(m_nID);
    // Set before any drawing, so that the plain button, when it stands in for the face, has the
    // current state too.
    m_bGrey = cBar.m_buttons[nPosition].m_bDisabled;
    const RECT rButton = GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rButton, &m_rClip)) return FALSE;
    const POINT ptAt = {rButton.left, rButton.top};
    // If the bar draws no face, the control's own picture takes its place, forced because
    // BeginRender has already decided that this pass draws. The icon goes on top in both cases.
    if (!cBar.DrawButtonFace(ptAt, rClip, m_bPressed, nPosition)) CUIControlButton::Render(TRUE);
    cBar.DrawButtonIcon(ptAt, rClip, m_bPressed, nPosition);
    return TRUE;
}

CUIControlButtonWorldClock::CUIControlButtonWorldClock(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    // The clock's animation advances in OnMouseOver, not in Render, and therefore needs these
    // calls.
    SetNeedMouseOver();
}

void CUIControlButtonWorldClock::OnMouseOver(BYTE bOver) {
    CUIControlButtonToggle::OnMouseOver(bOver);
    CVntGame* pGame = Game();
    if (pGame == nullptr || !m_bActive) return;
    // While time runs, each call turns the gear one frame and reads the dial from the game time,
    // whether or not the pointer is over the clock. While it stands still, the dial keeps its last
    // frame.
    const BOOL bRuns = pGame->m_worldTime.m_active;
    if (bRuns) {
        // Frames run from 0 to GEAR_FRAMES - 1 and then start again at 0.
        m_nGearFrame = m_nGearFrame >= GEAR_FRAMES - 1 ? 0 : m_nGearFrame + 1;
        m_nDialFrame = DialFrame(pGame->m_worldTime.m_gameTime);
        m_bDialGrey = FALSE;
        InvalidateRect();
    } else if (m_bClockRan) {
        // Reached only on the first call after the clock stops, since m_bClockRan is updated
        // below; a long pause therefore does not redraw the clock again and again.
        m_bDialGrey = TRUE;
        InvalidateRect();
    }
    m_bClockRan = bRuns;
}

BOOL CUIControlButtonWorldClock::Render(BOOL bForce) {
    if (!CUIControlButtonToggle::Render(bForce)) return FALSE;
    const BOOL bDouble = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    // The pictures are set at each drawing, so they follow a change of the double size setting.
    CVntButtonArray::SetCellResource(m_vcGear, CResRef(GEAR_CELL), bDouble);
    CVntButtonArray::SetCellResource(m_vcDial, CResRef(DIAL_CELL), bDouble);
    const RECT rButton = GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rButton, &m_rClip)) return TRUE;
    const LONG nDialFrame = m_nDialFrame;
    const BOOL bGrey = m_bDialGrey;
    struct SLayer {
        CVidCell* pCell;
        LONG nFrame;
        DWORD dwFlags;
    };
    // The cell is kept between drawings, so the tint is put back to white when time runs again.
    m_vcDial.SetTintColor(bGrey ? CVntButtonArray::GREY_TINT : 0xFFFFFF);
    // Drawn in this order, the dial lies over the gear. Only the dial is tinted during a pause.
    const SLayer aLayers[2] = {{&m_vcGear, m_nGearFrame, 0}, {&m_vcDial, nDialFrame, bGrey ? CVIDPAL_IMAGE_TINT : 0u}};
    for (const SLayer& c : aLayers) {
        // A layer whose picture is not available is left out and the other is still drawn.
        if (c.pCell->GetResCell() == nullptr) continue;
        c.pCell->SetSequence(0);
        c.pCell->SetFrame(static_cast<SHORT>(c.nFrame));
        // The frame's centre is added to the button's corner, so that the frame's top left lands
        // there rather than its centre.
        POINT ptCenter = {0, 0};
        c.pCell->GetCurrentFrameCenter(&ptCenter, FALSE);
        c.pCell->RenderOnSurface(0, rButton.left + ptCenter.x, rButton.top + ptCenter.y, rClip, nullptr, 0, c.dwFlags,
                                 -1);
    }
    return TRUE;
}

void CUIControlButtonWorldClock::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->TogglePauseGame(TRUE, TRUE, 0);
}

CUIControlButtonPartyAI::CUIControlButtonPartyAI(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    m_nToolTipStrRef = STRREF_OFF;
    // A game read with its party's scripts off builds its layout after the
    // switch is read: the button must not say they run.
    const CVntGame* pGame = Game();
    // Without a game the scripts are shown as running.
    ShowState(pGame == nullptr || pGame->m_bScriptsEnabled != 0);
}

// The frames are shifted by ON_FRAMES relative to their present value, so the shift must happen
// once per change; m_bShownOn guards that, and a second call with the same state moves nothing.
// Pass exactly TRUE or FALSE: another nonzero value would differ from a stored TRUE and shift the
// frames again.
void CUIControlButtonPartyAI::ShowState(BOOL bOn) {
    if (bOn != m_bShownOn) {
        if (bOn) {
            m_nNormalFrame = static_cast<WORD>(m_nNormalFrame + ON_FRAMES);
            m_nPressedFrame = static_cast<WORD>(m_nPressedFrame + ON_FRAMES);
        } else {
            m_nNormalFrame = static_cast<WORD>(m_nNormalFrame - ON_FRAMES);
            m_nPressedFrame = static_cast<WORD>(m_nPressedFrame - ON_FRAMES);
        }
        m_bShownOn = bOn;
    }
    m_nToolTipStrRef = bOn ? STRREF_ON : STRREF_OFF;
    // Comes after the shift, so that the new normal frame is the one shown.
    ShowFrame(m_nNormalFrame);
}

void CUIControlButtonPartyAI::OnLButtonClick(int /*x*/, int /*y*/) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // Kept to 0 or 1, and the button is then drawn from the stored value, so that the two agree.
    pGame->m_bScriptsEnabled = pGame->m_bScriptsEnabled ? 0 : 1;
    ShowState(pGame->m_bScriptsEnabled != 0);
    InvalidateRect();
}

CUIControlButtonSelectAll::CUIControlButtonSelectAll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    m_nToolTipStrRef = 10485;
}

void CUIControlButtonSelectAll::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CVntGame* pGame = Game()) pGame->SelectAllCharacters(TRUE);
}

// No mouse button is registered: the control only displays.
CUIControlButtonEncumbrance::CUIControlButtonEncumbrance(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 0, TRUE) {}

// Called with unchanged numbers it does nothing, so it can be called often without causing
// redraws.
void CUIControlButtonEncumbrance::SetEncumbrance(LONG nValue, LONG nLimit) {
    if (nValue == m_nValue && nLimit == m_nLimit) return;
    m_nValue = nValue;
    m_nLimit = nLimit;
    InvalidateRect();
}

// The icon has its own pair of numbers, apart from those written on the button, so the picture and
// the text can be set independently.
void CUIControlButtonEncumbrance::SetIconState(LONG nValue, LONG nLimit) {
    if (nValue == m_nIconValue && nLimit == m_nIconLimit) return;
    m_nIconValue = nValue;
    m_nIconLimit = nLimit;
    InvalidateRect();
}

// The first font serves up to 80 percent of the limit, the second up to the limit itself, the
// third above it. With a limit of 150 the bound is 12000 / 100 = 120: 120 gives NUMBER, 121 and
// 150 give NUMBER2, 151 gives NUMBER3. A limit of 0 gives NUMBER whatever the load.
const char* CUIControlButtonEncumbrance::ValueFontFor(DWORD nValue, DWORD nLimit) {
    if (nLimit == 0 || nValue <= nLimit * 80u / 100u) return "NUMBER";
    return nValue > nLimit ? "NUMBER3" : "NUMBER2";
}

// Zero has one digit. For 250 the loop passes 250 and 25 and stops at 2, giving 3.
LONG CUIControlButtonEncumbrance::DigitCount(DWORD nNumber) {
    LONG n = 1;
    for (; nNumber >= 10; nNumber /= 10) n++;
    return n;
}

// x and y are where the frame's top left is to be; the centre is added to make up for the cell
// being placed by its centre.
void CUIControlButtonEncumbrance::DrawFrameAt(CVidCell& cCell, LONG x, LONG y, const RECT& rClip) {
    POINT c = {0, 0};
    cCell.GetCurrentFrameCenter(&c, FALSE);
    cCell.RenderOnSurface(0, x + c.x, y + c.y, rClip, nullptr, 0, 0, -1);
}

// From the last digit to the first, as the number gives them.
void CUIControlButtonEncumbrance::RenderDigits(DWORD nNumber, LONG x, LONG y, LONG nStep, const RECT& rClip) {
    // For 407 the 7 is drawn at x + 2 steps, then the 0 at x + 1 step, then the 4 at x. The font's
    // frame numbers 0 to 9 are the digits themselves, and the caller must have set the font and
    // its sequence.
    for (LONG i = DigitCount(nNumber) - 1; i >= 0; i--, nNumber /= 10) {
        m_cDigitFont.SetFrame(static_cast<SHORT>(nNumber % 10));
        DrawFrameAt(m_cDigitFont, x + i * nStep, y, rClip);
    }
}

// The icon centred, the load at the top left in the font of how loaded the
// member is, the limit at the bottom right; each number followed by the
// font's weight mark (frame 10).
BOOL CUIControlButtonEncumbrance::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    const RECT rButton = GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rButton, &m_rClip)) return FALSE;
    const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    // Margin and digit step are given for normal size and doubled with the pictures: 2 and 5
    // become 4 and 10.
    const LONG g = bDouble ? 2 : 1;
    const LONG nMargin = 2 * g;
    const LONG nStep = 5 * g;
    const LONG nWidth = rButton.right - rButton.left;
    const LONG nHeight = rButton.bottom - rButton.top;
    // A layout that gives the control no picture still shows the numbers.
    if (m_cVidCell.GetResCell() != nullptr) {
        m_cVidCell.SetFrame(static_cast<SHORT>(IconFrameFor(m_nIconValue, m_nIconLimit)));
        SIZE sz = {0, 0};
        m_cVidCell.GetCurrentFrameDimensions(&sz, FALSE);
        DrawFrameAt(m_cVidCell, rButton.left + (nWidth - sz.cx) / 2, rButton.top + (nHeight - sz.cy) / 2, rClip);
    }
    const DWORD nValue = static_cast<DWORD>(m_nValue);
    const DWORD nLimit = static_cast<DWORD>(m_nLimit);
    const char* szValueFont = ValueFontFor(nValue, nLimit);
    m_cDigitFont.SetResRef(CResRef(szValueFont), bDouble, TRUE);
    // Without the font the icon already drawn stands alone, and the drawing still counts as done.
    if (m_cDigitFont.GetResCell() == nullptr) return TRUE;
    m_cDigitFont.SetSequence(0);
    const LONG nValueDigits = DigitCount(nValue);
    RenderDigits(nValue, rButton.left + nMargin, rButton.top + nMargin, nStep, rClip);
    // The mark follows the last digit: at normal size a load of three digits puts it 2 + 3 * 5 =
    // 17 from the left edge.
    m_cDigitFont.SetFrame(10);
    DrawFrameAt(m_cDigitFont, rButton.left + nMargin + nValueDigits * nStep, rButton.top + nMargin, rClip);

    // The limit is written in the plain font however heavy the load. Both numbers share one cell,
    // so the load must be finished before the font is changed, and the mark is measured after it.
    m_cDigitFont.SetResRef(CResRef("NUMBER"), bDouble, TRUE);
    if (m_cDigitFont.GetResCell() == nullptr) return TRUE;
    m_cDigitFont.SetSequence(0);
    SIZE szMark = {0, 0};
    m_cDigitFont.GetFrameDimensions(&szMark, 0, 10, FALSE);
    const LONG nLimitDigits = DigitCount(nLimit);
    // Laid out from the right edge inwards. With width 40 at normal size and a mark 8 wide, the
    // last digit stands at 40 - 2 - 5 - 8 = 25. A limit of three digits then starts at 15, and the
    // mark at 30 follows directly.
    const LONG xLast = rButton.left + nWidth - nMargin - nStep - szMark.cx;
    // The digit step also serves as the height of the line above the bottom margin.
    const LONG yLimit = rButton.top + nHeight - nMargin - nStep;
    RenderDigits(nLimit, xLast - (nLimitDigits - 1) * nStep, yLimit, nStep, rClip);
    m_cDigitFont.SetFrame(10);
    DrawFrameAt(m_cDigitFont, rButton.left + nWidth - nMargin - szMark.cx, yLimit, rClip);
    // Logged when the shown numbers differ from those last logged, so that repeated drawing does
    // not fill the log. A change of the icon's pair alone writes nothing.
    if (m_nValue != m_nLoggedValue || m_nLimit != m_nLoggedLimit) {
        m_nLoggedValue = m_nValue;
        m_nLoggedLimit = m_nLimit;
        const unsigned nPanel = m_pPanel != nullptr ? static_cast<unsigned>(m_pPanel->m_nID) : 0u;
        PlatformLog("Encumbrance %u of panel %u: shows %lu of %lu in %s, icon frame %u", static_cast<unsigned>(m_nID),
                    nPanel, static_cast<unsigned long>(nValue), static_cast<unsigned long>(nLimit), szValueFont,
                    static_cast<unsigned>(IconFrameFor(m_nIconValue, m_nIconLimit)));
    }
    return TRUE;
}
