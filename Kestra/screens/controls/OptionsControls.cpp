/*
 * Turns clicks, slider moves and help presses on the options screen's controls into calls on that
 * screen, and picks the class a settings panel's button is made from. The settings controls find
 * the screen through their own manager and pass the panel id with the control id, because control
 * ids repeat between panels and the pair is what names a setting. What the pair means is left to
 * the screen, whose tables also steer the factory at the end. The inner-panel buttons differ: they
 * open their panel from here, under the interface lock.
 */
#include "screens/controls/OptionsControls.h"

#include <new>

#include "WinDebug.h"
#include "WinSync.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "KestraTalvik.h"
#include "screens/VntScreenOptions.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Gives null for a control without a manager and, through the dynamic cast, for a manager whose
// screen is of another class; the handlers below test for it and then do nothing.
CScreenOptions* OptionsScreenOf(const CUIControlBase* pControl) {
    CUIManager* pManager = pControl->GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenOptions*>(pManager->m_pScreen) : nullptr;
}

// The main panel's button texts, buttons 5 to 11.
const LONG s_aMenuTexts[] = {13729, 13730, 17162, 17164, 17165, 13731, 10308};

}  // namespace

CUIControlButtonOptionsMenu::CUIControlButtonOptionsMenu(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    // -1 stands for no text: an id that matches no case below keeps the caption the base gave it.
    LONG nText = -1;
    const DWORD nPanel = pPanel->m_nID;
    if (nPanel == CSCREENOPTIONS_PANEL_MAIN && m_nID >= 5 && m_nID <= 11) {
        // The range test keeps the index within the table's seven entries: id 5 reads entry 0, id
        // 7 entry 2 (17162) and id 11 entry 6 (10308).
        nText = s_aMenuTexts[m_nID - 5];
    } else if (nPanel == CSCREENOPTIONS_PANEL_SOUND && m_nID == 13) {
        nText = 17778;
    } else if (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY && m_nID == 5) {
        nText = 17163;
    } else if (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY && m_nID == 6) {
        nText = 17166;
    }
    if (nText != -1) SetText(FetchString(nText));
}

// On the main panel the screen decides what the button does; on a settings panel the button itself
// picks the inner panel to open.
void CUIControlButtonOptionsMenu::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenOptions* pScreen = OptionsScreenOf(this);
    if (pScreen == nullptr) return;
    const DWORD nPanel = m_pPanel->m_nID;
    if (nPanel == CSCREENOPTIONS_PANEL_MAIN) {
        pScreen->OnMenuButtonClick(m_nID);
        return;
    }
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // Held until the handler returns, so the options are pushed and the panel opened under one
    // hold of the interface lock.
    CSingleLock lock(pScreen->m_cUIManager.GetUILock(), TRUE);
    DWORD nInner = 0;
    if (nPanel == CSCREENOPTIONS_PANEL_SOUND && m_nID == 13) nInner = CSCREENOPTIONS_PANEL_CHARSOUNDS;
    if (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY && m_nID == 5) nInner = CSCREENOPTIONS_PANEL_FEEDBACK;
    if (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY && m_nID == 6) nInner = CSCREENOPTIONS_PANEL_AUTOPAUSE;
    // 0 means that no case above matched, so an inner panel opened from here must not have the id
    // 0.
    if (nInner == 0) return;
    // The options go to the screen before the panel opens, so they are in place for whatever the
    // opening does.
    pScreen->PushOptions(pGame->m_cOptions);
    pScreen->PopupPanel(nInner);
}

void CUIControlButtonOptionsError::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) pScreen->OnErrorButtonClick(static_cast<int>(m_nID));
}

void CUIControlSliderOptions::OnPositionChanged() {
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) {
        // The number of positions goes along so that the screen can relate the position to the
        // slider's range without looking the control up.
        pScreen->OnSliderChanged(m_pPanel->m_nID, m_nID, GetPosition(), m_nPositionCount);
    }
}

CUIControlButtonOptionsDone::CUIControlButtonOptionsDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(11973));
}

void CUIControlButtonOptionsDone::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) pScreen->OnDoneButtonClick();
}

CUIControlButtonOptionsCancel::CUIControlButtonOptionsCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(13727));
}

void CUIControlButtonOptionsCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) pScreen->OnCancelButtonClick();
}

CUIControlButtonOptionsToggle::CUIControlButtonOptionsToggle(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {
    // The picture's frames run disabled, empty, pressed, ticked; the radio button's run in another
    // order, so the two sets of numbers are not interchangeable.
    m_nNotSelectedFrame = 1;
    m_nSelectedFrame = 3;
    m_nPressedFrame = 2;
    m_nDisabledFrame = 0;
}

void CUIControlButtonOptionsToggle::OnLButtonClick(int x, int y) {
    // Has to run first: m_bSelected is read after the flip, and the other order would report the
    // old state.
    CUIControlButtonToggle::OnLButtonClick(x, y);
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) pScreen->OnToggleChanged(m_pPanel->m_nID, m_nID, m_bSelected);
}

CUIControlButtonOptionsRadio::CUIControlButtonOptionsRadio(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {
    m_nNotSelectedFrame = 0;
    m_nPressedFrame = 1;
    m_nDisabledFrame = 2;
    m_nSelectedFrame = 3;
}

BOOL CUIControlButtonOptionsRadio::Render(BOOL bForce) {
    // The current colour depth stays visible when it cannot be left.
    if (!m_bEnabled && m_bSelected && !m_bPressed) {
        // Frame 4 lies beyond the four set in the constructor. The call goes straight to the plain
        // button's Render, past the toggle's, so the frame set here is not chosen again there.
        m_cVidCell.SetFrame(4);
        return CUIControlButton::Render(bForce);
    }
    return CUIControlButtonToggle::Render(bForce);
}

void CUIControlButtonOptionsRadio::OnLButtonClick(int x, int y) {
    CUIControlButtonToggle::OnLButtonClick(x, y);
    // No state goes along, unlike the check box: the screen learns just which button was clicked.
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) pScreen->OnRadioChanged(m_pPanel->m_nID, m_nID);
}

void CUIControlButtonOptionsHelp::OnPress(int /*x*/, int /*y*/) {
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) pScreen->OnHelpPressed(m_pPanel->m_nID, m_nID);
}

// The tests run from the settings table to the fixed ids, and the first match decides the class.
// The caller receives a newly allocated control; null also comes back when the allocation fails,
// and that case is not logged.
CUIControlBase* CreateOptionsSettingsButton(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) {
    const DWORD nPanel = pPanel->m_nID;
    const DWORD nId = pRecord->m_nID;
    // A row of a kind other than check box or radio button falls through to the tests below.
    if (const SOptionsSetting* pRow = CScreenOptions::FindSetting(nPanel, nId)) {
        if (pRow->m_eKind == SOptionsSetting::KIND_CHECK) {
            return new (std::nothrow) CUIControlButtonOptionsToggle(pPanel, pRecord);
        }
        if (pRow->m_eKind == SOptionsSetting::KIND_RADIO) {
            return new (std::nothrow) CUIControlButtonOptionsRadio(pPanel, pRecord);
        }
    }
    if (CScreenOptions::FindHelpSpot(nPanel, nId) != nullptr) {
        return new (std::nothrow) CUIControlButtonOptionsHelp(pPanel, pRecord);
    }
    if (const SOptionsPanel* pSettings = CScreenOptions::FindSettingsPanel(nPanel)) {
        if (nId == pSettings->m_nDone) return new (std::nothrow) CUIControlButtonOptionsDone(pPanel, pRecord);
        if (nId == pSettings->m_nCancel) return new (std::nothrow) CUIControlButtonOptionsCancel(pPanel, pRecord);
    }
    // These three pairs are the ones the menu button's constructor and click handler know; a new
    // inner panel needs its pair in all three places.
    if ((nPanel == CSCREENOPTIONS_PANEL_SOUND && nId == 13) ||
        (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY && (nId == 5 || nId == 6))) {
        return new (std::nothrow) CUIControlButtonOptionsMenu(pPanel, pRecord);
    }
    PlatformLog("Panel layout GUIOPT: button %u of panel %u is no settings control; left out",
                static_cast<unsigned>(nId), static_cast<unsigned>(nPanel));
    return nullptr;
}
