/*
 * Shows one chapter of the party's journal and lets the player turn chapters, export them and edit
 * entries. LoadInterface sets m_nChapter from the game, PreviousChapter and NextChapter move it,
 * and UpdateMainPanel draws title and entries from it. A click on the page goes through
 * OnEntryStringClicked to OpenEntryEditor, which records the target in m_bNewEntry and
 * m_nSelectedEntry; ResetEntryEditor then fills the editor, and OnEntryButtonClick applies the
 * choice and closes it. Uncovering the page runs UpdateMainPanel again, which is how an edit
 * reaches the screen. The game object may be null, so it is tested wherever it is fetched.
 */
#include "screens/VntScreenJournal.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/controls/JournalControls.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// The entry editor's labels.
constexpr LONG STRREF_CANCEL = 13727;
constexpr LONG STRREF_DONE = 11973;
constexpr LONG STRREF_DELETE = 13957;
constexpr LONG STRREF_REVERT = 2240;

constexpr BYTE KEY_PAGE_UP = 33;
constexpr BYTE KEY_PAGE_DOWN = 34;

// Control numbers within the page panel. UpdateMainPanel looks each one up with a dynamic_cast, so
// a control that is absent or of another class is passed over.
constexpr DWORD PAGE_TEXT = 1;
constexpr DWORD PAGE_SCROLL = 2;
constexpr DWORD PAGE_TITLE = 5;

}  // namespace

// FillWatchedKeys writes 90 keys, without Page Up and Page Down; with bPaging those two follow at
// indexes 90 and 91, giving 92. pKeys needs room for all of them, since no size is passed.
int CScreenJournal::FillKeyList(CKeyInfo* pKeys, BOOL bPaging) {
    int n = FillWatchedKeys(pKeys, StandardKeyDelay);
    if (bPaging) {
        pKeys[n++] = CKeyInfo(KEY_PAGE_UP, 255, 0);
        pKeys[n++] = CKeyInfo(KEY_PAGE_DOWN, 255, 0);
    }
    return n;
}

CScreenJournal::CScreenJournal()
    : CScreenSideBarPage(CSCREENJOURNAL_PANEL_MESSAGE1, CSCREENJOURNAL_PANEL_MESSAGE2, CSCREENJOURNAL_PANEL_MESSAGE3),
      m_nSelectedEntry(0),
      m_bNewEntry(0) {
    const int n = FillKeyList(m_aKeys, TRUE);
    // 90 shared keys and 2 paging keys make the 92 of CSCREENJOURNAL_KEYS. The array is already
    // filled when this is checked, so a key added to FillWatchedKeys must come with a larger
    // constant.
    TK_ASSERT(n == CSCREENJOURNAL_KEYS);
    SelectVideoMode(0);
    memset(m_aKeyFlags, 0, sizeof(m_aKeyFlags));
}

CScreenJournal::~CScreenJournal() {}

// ---------------------------------------------------------------------------
// Life cycle

void CScreenJournal::LoadInterface() {
    LoadPageLayout(CResRef("GUIJRNL"));
    CVntGame* pGame = Game();
    // Without a game the journal opens on chapter 0. A chapter number outside the pages is
    // clamped, so -1 gives 0 and 9 gives 6; the later code relies on m_nChapter staying within 0
    // to 6.
    LONG nChapter = pGame != nullptr ? pGame->GetCurrentChapter() : 0;
    if (nChapter < 0) nChapter = 0;
    if (nChapter > CSCREENJOURNAL_CHAPTERS - 1) nChapter = CSCREENJOURNAL_CHAPTERS - 1;
    m_nChapter = nChapter;
    // The editor stays hidden until OnPopupOpened activates it through ShowPopup.
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENJOURNAL_PANEL_EDITOR)) pPanel->SetActive(FALSE);
}

void CScreenJournal::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER);
    m_vfTorven.SetResRef(CResRef("TORVEN"), FALSE, TRUE);
    m_vfToolFont.SetResRef(CResRef("TOOLFONT"), FALSE, TRUE);
    // The fonts are set in any case, but without a loaded layout there are no panels to fill, so
    // the rest is left out.
    if (!m_cUIManager.m_bLoaded) return;
    ShowPage();
    if (CVntGame* pGame = Game()) {
        PlatformLog("Journal: showing chapter %ld with %ld entries", static_cast<long>(m_nChapter),
                    static_cast<long>(pGame->m_cJournal.GetChapter(CGameJournal::ClampChapter(m_nChapter))->GetCount()));
    }
}

void CScreenJournal::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER);
    m_cUIManager.ReleaseCapture();
}

// ---------------------------------------------------------------------------
// The page

void CScreenJournal::UpdateMainPanel() {
    // A layout without the page shows nothing: it is data, and never ends
    // the program.
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENJOURNAL_PANEL_PAGE);
    if (pPanel == nullptr) return;
    // Looked up on every update and before the game is tested, so the wheel has its scroll bar
    // even when there is no text to show. It becomes null if the layout has no such control.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(PAGE_SCROLL));
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // A chapter whose row gives no text has an empty title.
    CString sTitle;
    // The cast to BYTE loses nothing, because m_nChapter is kept within 0 to 6.
    std::unique_ptr<CRuleTablesStrRefList> pList =
        pGame->m_cRuleTables.GetChapterText(CResRef("CHAPTERS"), static_cast<BYTE>(m_nChapter));
    if (pList != nullptr && pList->GetCount() > 0) sTitle = FetchString(pList->GetHead());
    if (CUIControlTextDisplay* pTitle = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(PAGE_TITLE))) {
        // The control lives on from one chapter to the next, so the old title is cleared before
        // the new one goes in.
        pTitle->RemoveAll();
        pTitle->m_sSeparator = " ";
        pTitle->m_nLabelIndentLines = 1;
        pTitle->DisplayString(CString(), sTitle, pTitle->m_rgbLabelColor, pTitle->m_rgbTextColor, -1, FALSE);
    }
    if (CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(PAGE_TEXT))) {
        pGame->m_cJournal.DisplayChapter(m_nChapter, pText);
    }
}

void CScreenJournal::PreviousChapter() {
    if (m_nChapter <= 0) return;
    m_nChapter--;
    UpdateMainPanel();
    PlayGuiSound(g_cSoundPageTurn);
    PlatformLog("Journal: turned to chapter %ld", static_cast<long>(m_nChapter));
}

void CScreenJournal::NextChapter() {
    // The same upper limit as the clamp in LoadInterface: from chapter 5 the page turns to 6, and
    // from 6 it stays.
    if (m_nChapter >= CSCREENJOURNAL_CHAPTERS - 1) return;
    m_nChapter++;
    UpdateMainPanel();
    PlayGuiSound(g_cSoundPageTurn);
    PlatformLog("Journal: turned to chapter %ld", static_cast<long>(m_nChapter));
}

void CScreenJournal::SelectCharacter(int nSlot) {
    CVntGame* pGame = Game();
    // A slot counts only up to the number of characters in the game: with 4 characters, 0 to 3 are
    // accepted and 4 leaves the selection as it was.
    if (pGame == nullptr || nSlot < 0 || nSlot >= pGame->m_nCharacters) return;
    const int nPrevious = m_nSelectedCharacter;
    m_nSelectedCharacter = nSlot;
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS)) {
        // Portrait controls are numbered by slot, so the slot number serves as the control number.
        // Both the portrait losing the selection and the one gaining it need a redraw.
        for (int n : {nPrevious, nSlot}) {
            if (CUIControlBase* p = pPanel->GetControl(static_cast<DWORD>(n))) p->InvalidateRect();
        }
    }
    m_cUIManager.InvalidateRect(nullptr);
}

// ---------------------------------------------------------------------------
// Input

BOOL CScreenJournal::OnPageKey(BYTE nKey) {
    // Tested before the pop-up check below, which is what lets the exports work while a pop-up is
    // open. Without Ctrl, A and S fall through and return FALSE.
    if (m_bCtrlDown && (nKey == 'A' || nKey == 'S')) {
        CVntGame* pGame = Game();
        if (pGame == nullptr) return FALSE;
        if (nKey == 'A') {
            pGame->m_cJournal.ExportAllChapters();
        } else if (!pGame->m_cJournal.ExportChapter(m_nChapter)) {
            PlatformLog("Journal: chapter %ld could not be exported", static_cast<long>(m_nChapter));
        } else {
            PlatformLog("Journal: chapter %ld exported to %s", static_cast<long>(m_nChapter),
                        static_cast<LPCSTR>(CGameJournal::GetChapterFileName(m_nChapter)));
        }
        return TRUE;
    }
    if (nKey != KEY_PAGE_UP && nKey != KEY_PAGE_DOWN) return FALSE;
    // Under a pop-up the paging keys are taken but turn nothing, so the chapter cannot change
    // beneath an open editor, whose m_nSelectedEntry counts within the shown chapter.
    if (HasPopups()) return TRUE;
    m_cUIManager.ClearToolTip(0);
    if (nKey == KEY_PAGE_UP) {
        PreviousChapter();
    } else {
        NextChapter();
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Pop-ups

void CScreenJournal::ShowPopup(CUIPanel* pPanel, BOOL bShow) {
    pPanel->SetActive(bShow);
    pPanel->SetInactiveRender(bShow);
    pPanel->InvalidateRect(nullptr);
}

void CScreenJournal::EnableMainPanel(BOOL bEnable) {
    // Enabling happens when the last cover leaves the page, so the closing sound belongs to this
    // direction only.
    if (bEnable) PlayGuiSound(g_cSoundPopupHide);
    for (DWORD nPanel : {static_cast<DWORD>(CSCREENJOURNAL_PANEL_PAGE), 0u, 1u}) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetEnabled(bEnable);
    }
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
}

void CScreenJournal::ResetPopup(CUIPanel* pPanel) {
    if (pPanel->m_nID == CSCREENJOURNAL_PANEL_EDITOR) {
        ResetEntryEditor(pPanel);
    } else {
        ResetMessagePopup(pPanel);
    }
}

void CScreenJournal::OnPopupOpened(CUIPanel* pPanel) {
    // Filled while still hidden, so the pop-up does not appear with the text and buttons of its
    // previous use.
    ResetPopup(pPanel);
    ShowPopup(pPanel, TRUE);
    pPanel->SetEnabled(TRUE);
}

void CScreenJournal::OnPopupClosed(CUIPanel* pPanel) { ShowPopup(pPanel, FALSE); }

// Covering disables the page, side bar and portraits. Uncovering enables them and redraws the
// chapter, so an entry that was added, changed, reverted or deleted in the editor shows without
// any call from the editor's own code.
void CScreenJournal::OnMainPanelCovered(BOOL bCovered) {
    EnableMainPanel(!bCovered);
    if (!bCovered) UpdateMainPanel();
}

void CScreenJournal::OnCancel() {
    // OnEntryButtonClick calls this while holding the same lock, so the lock has to allow a second
    // entry by the thread that owns it.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nErrorState = 0;
    ClosePopup();
}

// Answers only for the three message panels, as a press of their first button. With the editor on
// top nothing happens, so its text is neither stored nor dropped by this call.
void CScreenJournal::OnDone() {
    const LONG nTop = GetTopPopup();
    if (nTop == CSCREENJOURNAL_PANEL_MESSAGE1 || nTop == CSCREENJOURNAL_PANEL_MESSAGE2 ||
        nTop == CSCREENJOURNAL_PANEL_MESSAGE3) {
        OnErrorButtonClick(0);
    }
}

// ---------------------------------------------------------------------------
// The entry editor

void CScreenJournal::OnEntryStringClicked(LONG nString, LONG nStrings) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || HasPopups()) return;
    // The count handed to EntryOfString is that of the visible entries, matching the strings on
    // the page; the entry number it returns is counted the same way.
    const LONG nEntries = pGame->m_cJournal.GetVisibleCount(m_nChapter);
    const LONG nEntry = CUIControlTextDisplayJournal::EntryOfString(nString, nStrings, nEntries);
    // Has to be filtered here: OpenEntryEditor knows no such value and would open the editor for
    // it.
    if (nEntry == CUIControlTextDisplayJournal::ENTRY_NONE) return;
    OpenEntryEditor(nEntry);
}

void CScreenJournal::OpenEntryEditor(LONG nEntry) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // For example, -1 gives m_bNewEntry 1 and m_nSelectedEntry 0, while 3 gives 0 and 3. Since 0
    // is also the number of the first entry, m_bNewEntry must be tested before m_nSelectedEntry is
    // used. Both are set before OpenPopup because ResetEntryEditor reads them.
    m_bNewEntry = nEntry < 0 ? 1 : 0;
    m_nSelectedEntry = nEntry < 0 ? 0 : static_cast<int>(nEntry);
    if (m_bNewEntry) {
        PlatformLog("Journal: editing a new entry on chapter %ld", static_cast<long>(m_nChapter));
    } else {
        PlatformLog("Journal: editing entry %d of chapter %ld", m_nSelectedEntry, static_cast<long>(m_nChapter));
    }
    OpenPopup(CSCREENJOURNAL_PANEL_EDITOR);
}

void CScreenJournal::ResetEntryEditor(CUIPanel* pPanel) {
    CVntGame* pGame = Game();
    auto button = [pPanel](DWORD nId) { return dynamic_cast<CUIControlButton*>(pPanel->GetControl(nId)); };
    if (auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(pPanel->GetControl(CSCREENJOURNAL_EDITOR_TEXT))) {
        CString sText = "New Entry";
        if (!m_bNewEntry) sText = pGame != nullptr ? pGame->m_cJournal.GetEntryText(m_nSelectedEntry) : CString();
        pEdit->SetText(sText);
    }
    const struct {
        DWORD nId;
        LONG nStrRef;
    } aLabels[] = {{CSCREENJOURNAL_EDITOR_DONE, STRREF_DONE},
                   {CSCREENJOURNAL_EDITOR_CANCEL, STRREF_CANCEL},
                   {CSCREENJOURNAL_EDITOR_DELETE, STRREF_DELETE},
                   {CSCREENJOURNAL_EDITOR_REVERT, STRREF_REVERT}};
    // All four buttons are enabled first and then narrowed down below. The panel is used again for
    // each entry, so a button disabled for the last one would otherwise stay disabled.
    for (const auto& c : aLabels) {
        if (CUIControlButton* pButton = button(c.nId)) {
            pButton->SetText(FetchString(c.nStrRef));
            pButton->SetEnabled(TRUE);
        }
    }
    auto disable = [&button](DWORD nId) {
        if (CUIControlButton* pButton = button(nId)) pButton->SetEnabled(FALSE);
    };
    // A new entry is not in the journal yet, so there is nothing to delete or to revert; Done and
    // Cancel remain.
    if (m_bNewEntry) {
        disable(CSCREENJOURNAL_EDITOR_DELETE);
        disable(CSCREENJOURNAL_EDITOR_REVERT);
        return;
    }
    const WORD wKind = pGame != nullptr ? pGame->m_cJournal.GetEntryType(m_nSelectedEntry) : 0;
    const BOOL bRevertable = pGame != nullptr && pGame->m_cJournal.CanRevertEntry(m_nSelectedEntry);
    // Kind 0 can be changed or deleted but not reverted. Kind 1 cannot be deleted. Kinds 2 and 4
    // can be deleted, and like kind 1 offer Revert only when CanRevertEntry agrees. Any other
    // kind, such as 3, leaves Cancel alone.
    switch (wKind) {
        case 0:
            disable(CSCREENJOURNAL_EDITOR_REVERT);
            break;
        case 1:
            disable(CSCREENJOURNAL_EDITOR_DELETE);
            if (!bRevertable) disable(CSCREENJOURNAL_EDITOR_REVERT);
            break;
        case 2:
        case 4:
            if (!bRevertable) disable(CSCREENJOURNAL_EDITOR_REVERT);
            break;
        default:
            // A kind no entry of the game's is made with comes from a script
            // or a saved game: the entry is shown, and left as it is.
            PlatformLog("Journal: entry %d of chapter %ld has kind %u; it cannot be edited", m_nSelectedEntry,
                        static_cast<long>(m_nChapter), static_cast<unsigned>(wKind));
            disable(CSCREENJOURNAL_EDITOR_DONE);
            disable(CSCREENJOURNAL_EDITOR_DELETE);
            disable(CSCREENJOURNAL_EDITOR_REVERT);
            break;
    }
}

void CScreenJournal::OnEntryButtonClick(DWORD nButton) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Tested under the lock, so a click that arrives after the editor has closed, such as the
    // second of two quick ones, does nothing.
    if (GetTopPopup() != CSCREENJOURNAL_PANEL_EDITOR) return;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENJOURNAL_PANEL_EDITOR);
    auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nButton));
    // The enabled state set by ResetEntryEditor is the rule for what may be done to an entry; this
    // test enforces it, and the cases below do not look at the kind again.
    if (pButton == nullptr || !pButton->m_bEnabled) return;
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        CGameJournal& cJournal = pGame->m_cJournal;
        auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(pPanel->GetControl(CSCREENJOURNAL_EDITOR_TEXT));
        switch (nButton) {
            case CSCREENJOURNAL_EDITOR_DONE: {
                const CString sText = pEdit != nullptr ? pEdit->GetText() : CString();
                if (m_bNewEntry) {
                    cJournal.AddNote(sText, CGameJournal::POSITION_END, 0);
                    // Logged under the game's current chapter, clamped, and not under m_nChapter:
                    // the player may be looking at another page when adding a note.
                    PlatformLog("Journal: a new entry was added to chapter %ld: \"%.80s\"",
                                static_cast<long>(CGameJournal::ClampChapter(pGame->GetCurrentChapter())),
                                static_cast<LPCSTR>(sText));
                    break;
                }
                // An empty text deletes: an entry the editor may not delete
                // keeps its text.
                auto* pDelete = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENJOURNAL_EDITOR_DELETE));
                // A kind 1 entry has Delete disabled, so clearing its text and pressing Done must
                // not become a way round that. The editor still closes, and the old text stays.
                if (sText.IsEmpty() && (pDelete == nullptr || !pDelete->m_bEnabled)) {
                    PlatformLog("Journal: entry %d may not be deleted; its empty text is not kept", m_nSelectedEntry);
                    break;
                }
                cJournal.ChangeNote(m_nSelectedEntry, sText);
                PlatformLog("Journal: entry %d of chapter %ld was changed to \"%.80s\"", m_nSelectedEntry,
                            static_cast<long>(m_nChapter), static_cast<LPCSTR>(sText));
                break;
            }
            case CSCREENJOURNAL_EDITOR_REVERT:
                if (!m_bNewEntry) cJournal.RevertEntry(m_nSelectedEntry);
                break;
            case CSCREENJOURNAL_EDITOR_DELETE:
                // Deleting is a change to an empty text, the same call that Done makes when the
                // player has cleared the text of an entry that may be deleted.
                if (!m_bNewEntry) cJournal.ChangeNote(m_nSelectedEntry, CString());
                break;
            default:
                break;
        }
    }
    // Each case leaves the switch, not the method, so every accepted button ends here. Cancel has
    // no case of its own: it takes the default and only closes. Without a game the editor closes
    // too, with nothing stored.
    OnCancel();
}
