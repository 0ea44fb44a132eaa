// The world screen's panels by role, the bottom panel and the text entry
// line.
#include <set>
#include <string>
#include <utility>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Turns a panel's role into the layout's id for the current kind of play and shows, hides or
// enables panels by that id. m_nBottomPanelId holds the one bottom panel in use, or -1, and
// CloseBottomPanel reads it to choose how to close it. Visibility goes through ShowPanel, while
// EnablePanelsForInputMode decides separately, from the game's input mode bits, which visible
// panels react.
constexpr DWORD PANEL_ACTION_BAR = 3;
constexpr DWORD PANEL_TEXT_ENTRY = 6;
constexpr DWORD PANEL_GAME_OVER = 17;

// A session over a network has its own windows with a chat line.

}  // namespace

// The id depends on the session at the moment of the call, so it should be fetched when needed:
// the dialog is 18 in a session with others and 7 otherwise.
DWORD CScreenWorld::GetDialogPanelId() { return (SessionOpen() && !PlaysAlone()) ? 18 : 7; }
DWORD CScreenWorld::GetMessagePanelId() { return (SessionOpen() && !PlaysAlone()) ? 22 : 12; }
DWORD CScreenWorld::GetLargeMessagePanelId() { return (SessionOpen() && !PlaysAlone()) ? 21 : 14; }
DWORD CScreenWorld::GetMediumMessagePanelId() { return (SessionOpen() && !PlaysAlone()) ? 19 : 13; }
DWORD CScreenWorld::GetOverflowPanelId() { return (SessionOpen() && !PlaysAlone()) ? 16 : 24; }
DWORD CScreenWorld::GetErrorPanelId() { return (SessionOpen() && !PlaysAlone()) ? 1 : 0; }

// A damaged layout costs the panel, never the game: one line per missing
// panel id and layout.
void CScreenWorld::ShowPanel(DWORD nPanel, BOOL bShow) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) {
        static std::set<std::pair<std::string, DWORD>> s_logged;
        const CString sLayout = m_cUIManager.m_cResRef.GetResRefString();
        // The insert succeeds only for a new pair of layout and panel, which limits the log to one
        // line each. Before a layout is loaded nothing is logged or remembered.
        if (m_cUIManager.m_bLoaded && s_logged.insert({std::string(static_cast<LPCSTR>(sLayout)), nPanel}).second) {
            PlatformLog("World screen layout %s has no panel %u: left out", static_cast<LPCSTR>(sLayout), nPanel);
        }
        return;
    }
    pPanel->SetActive(bShow);
    if (bShow) pPanel->InvalidateRect(nullptr);
}

BOOL CScreenWorld::IsPanelActive(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    return pPanel != nullptr && pPanel->m_bActive;
}

void CScreenWorld::CloseBottomPanel() {
    // Works on the current id, so callers that open another bottom panel call this before they
    // store the new one.
    switch (m_nBottomPanelId) {
        case 8:
            CloseContainerPanel();
            break;
        case 0:
        case 1:
        case 16:
        case 24:
            // The error pop-up and the party-overflow panel.
            ShowPanel(static_cast<DWORD>(m_nBottomPanelId), FALSE);
            m_nBottomPanelId = -1;
            break;
        case 6:
            CloseTextEntry();
            break;
        // These panels are left as they are, and m_nBottomPanelId keeps its value.
        case -1:
        case 7:
        case 12:
        case 13:
        case 14:
        case 17:
        case 18:
        case 19:
        case 21:
        case 22:
            break;
        default:
            TK_ASSERT(!"a bottom panel the world screen never opens");
    }
}

void CScreenWorld::ClosePopups() {
    // CloseBottomPanel passes over panel 17, so the game-over panel needs its own way out.
    if (m_nBottomPanelId == static_cast<LONG>(PANEL_GAME_OVER)) {
        CloseGameOverPanel();
        return;
    }
    CloseBottomPanel();
}

void CScreenWorld::OpenTextEntry() {
    // Comes first because closing a text entry that is already open shows the action bar again,
    // which is then hidden below.
    CloseBottomPanel();
    m_nBottomPanelId = static_cast<LONG>(PANEL_TEXT_ENTRY);
    m_bTextEntryOpen = 1;
    ShowPanel(PANEL_ACTION_BAR, FALSE);
    ShowPanel(PANEL_TEXT_ENTRY, TRUE);
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_TEXT_ENTRY)) {
        if (CUIControlBase* pEdit = pPanel->GetControl(0)) m_cUIManager.SetCapture(pEdit, 2);
    }
}

void CScreenWorld::CloseTextEntry() {
    m_bTextEntryOpen = 0;
    // Gives back the capture that OpenTextEntry put on the edit control, before its panel
    // disappears.
    m_cUIManager.ReleaseCapture();
    ShowPanel(PANEL_TEXT_ENTRY, FALSE);
    ShowPanel(PANEL_ACTION_BAR, TRUE);
    m_nBottomPanelId = -1;
}

void CScreenWorld::EnablePanelForInputMode(DWORD nPanel, DWORD nBits) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) {
        // The layout lacks it: logged once, like any other missing panel.
        static std::set<std::pair<std::string, DWORD>> s_logged;
        const CString sLayout = m_cUIManager.m_cResRef.GetResRefString();
        if (m_cUIManager.m_bLoaded && s_logged.insert({std::string(static_cast<LPCSTR>(sLayout)), nPanel}).second) {
            PlatformLog("World screen layout %s has no panel %u for the input mode: skipped",
                        static_cast<LPCSTR>(sLayout), nPanel);
        }
        return;
    }
    // Hidden panels keep their enabled state unless they are also drawn while inactive.
    if (!pPanel->m_bActive && !pPanel->m_bInactiveRender) return;
    CVntGame* pGame = Game();
    const DWORD nMode = pGame != nullptr ? pGame->m_nInputMode : 0;
    // One shared bit is enough. Without a game the mode is 0 and the panel is disabled.
    pPanel->SetEnabled((nMode & nBits) != 0);
}

void CScreenWorld::EnablePanelsForInputMode(CVntGame* /*pGame*/) {
    if (!m_cUIManager.m_bLoaded) return;
    // Pairs each panel with its mode bits; the role ids are looked up on each call, so they follow
    // a change of session. Mode 386 is 0x182: it enables the dialog panel (0x100) and the text
    // entry (0x80), but not the action bar (0x20).
    const struct {
        DWORD nPanel;
        DWORD nBits;
    } aPanels[] = {
        {25, 0x4},
        {26, 0x8},
        {2, 0x10},
        {3, 0x20},
        {4, 0x40},
        {6, 0x80},
        {GetDialogPanelId(), 0x100},
        {GetMessagePanelId(), 0x40},
        {GetMediumMessagePanelId(), 0x100},
        {GetLargeMessagePanelId(), 0x100},
        {8, 0x200},
        {GetOverflowPanelId(), 0x800},
        {17, 0x1000},
        {GetErrorPanelId(), 0x8000},
        {27, 0x20},
        {28, 0x20},
    };
    for (const auto& c : aPanels) EnablePanelForInputMode(c.nPanel, c.nBits);
}
