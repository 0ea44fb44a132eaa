/*
 * Shows a narrated, slowly scrolling text on one panel of the GUICHAP layout: a chapter's opening,
 * or a text shown over the world or the store. StartChapter and StartText load a list of string
 * numbers, whose first entry is the title, and SetMainPanel picks the panel and has LayOutText
 * fill it and work out the scroll pace. RenderScreen starts the clock after the first drawn frame;
 * from then on UpdateScreen drives narration and scrolling on each tick. The text list doubles as
 * the sign that a text is loaded, so StopText, which drops it, must come before play goes on.
 */
#include "screens/VntScreenChapter.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "base/TkAssert.h"
#include "WinTime.h"
#include "WinMessages.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "areas/GameArea.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "strings/TkTlkTable.h"
#include "ui/VntCursor.h"
#include "res/types/Tk2DArray.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "video/TkVidMode.h"

namespace {

// Control numbers inside whichever panel is shown. SetMainPanel refuses a panel without the text
// area, while the buttons and the title are optional and looked up each time.
constexpr DWORD BUTTON_DONE = 0;
constexpr DWORD TEXT_AREA = 2;
constexpr DWORD BUTTON_REPLAY = 3;
constexpr DWORD LABEL_TITLE = 0x10000000;
constexpr LONG STRREF_CHAPTER_PAUSE = 17556;
constexpr DWORD NOTICE_COLOR = 255;

// A variable that does not exist, or no game at all, reads as 0, so callers cannot tell it from a
// stored 0.
LONG GlobalNumber(const char* szName) {
    CVntGame* pGame = Game();
    const CVariable* p = pGame != nullptr ? pGame->GetVariables()->FindKey(szName) : nullptr;
    return p != nullptr ? p->m_nValue : 0;
}


// The current chapter as the screen shows it: 0 to 8.
BYTE ShownChapter() {
    // The result is also used as a panel number, so it is kept in range: -1 becomes 0, and
    // anything above the last chapter becomes the last chapter.
    const LONG n = Game() != nullptr ? Game()->GetCurrentChapter() : 0;
    return static_cast<BYTE>(n < 0 ? 0 : n > CSCREENCHAPTER_LAST_CHAPTER ? CSCREENCHAPTER_LAST_CHAPTER : n);
}

// A string's text and the sound that narrates it.
void FetchNarrated(LONG nStrRef, STR_RES& cRes) {
    // The text is emptied again after a failed fetch, so a missing string gives an empty paragraph
    // instead of a partly filled one.
    cRes.szText.Empty();
    if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nStrRef), cRes)) {
        cRes.szText.Empty();
    }
}

}  // namespace

// The delay of 255 makes a key act once a press; only '8', with 0, repeats.
CScreenChapter::CScreenChapter()
    : m_aKeys{CKeyInfo(VK_ESCAPE, 255, 0), CKeyInfo(VK_RETURN, 255, 0), CKeyInfo(VK_SNAPSHOT, 255, 0),
              CKeyInfo('8', 0, 0), CKeyInfo(VK_TAB, 255, 0)},
      m_aKeyFlags{} {
    SelectVideoMode(0);
}

CScreenChapter::~CScreenChapter() {
    if (m_cNarration.IsPlaying()) m_cNarration.Stop();
    m_pTextList.reset();
    m_bTextRunning = FALSE;
}

// Every panel that may carry a text starts inactive, so that only the one SetMainPanel activates
// is seen. Numbers the layout lacks are skipped.
void CScreenChapter::OnThreadsStarted() {
    LoadCentredLayout(CResRef("GUICHAP"));
    m_pMainPanel = nullptr;
    m_nSelectedCharacter = 0;
    for (DWORD n = 0; n <= CSCREENCHAPTER_LAST_CHAPTER; n++) {
        if (CUIPanel* p = m_cUIManager.GetPanel(n)) p->SetActive(FALSE);
    }
    for (DWORD n = 52; n <= 57; n++) {
        if (CUIPanel* p = m_cUIManager.GetPanel(n)) p->SetActive(FALSE);
    }
    if (CUIPanel* p = m_cUIManager.GetPanel(100)) p->SetActive(FALSE);
}

// Both pointers lead into the loaded layout, so they are cleared before the manager unloads it.
void CScreenChapter::OnApplicationShutDown() {
    m_pMainPanel = nullptr;
    m_pTextControl = nullptr;
    m_cUIManager.Unload();
}

void CScreenChapter::OnGameStarted() {
    m_nSelectedCharacter = 0;
    m_pWheelScrollBar = nullptr;
}

// Pairs with OnDeactivated: the focus pause and the 3D font registered here are undone there. The
// screen's own song does not start here; m_nMusicDelay is only set, and UpdateScreen starts the
// song when it has run down.
void CScreenChapter::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    m_fontVirazo.SetResRef(CResRef("VIRAZO"), FALSE, TRUE);
    m_fontVirazo.RegisterFont3d();
    UpdateCursorShape();
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    }
    m_cUIManager.InvalidateRect(nullptr);
    // A battle song of the area under the text gives way to the screen's own.
    if (CGameArea* pArea = Game() != nullptr ? Game()->GetVisibleArea() : nullptr) {
        if (pArea->m_nBattleCountdown > 0) {
            pArea->m_nBattleCountdown = 0;
            pArea->m_nSongKind = CGameArea::SONG_BY_CLOCK;
        }
    }
    m_nMusicDelay = MUSIC_DELAY;
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->cSoundMixer.StartSong(-1, SONG_TRANSITION);
    PlatformLog("Chapter screen: shows %s", static_cast<LPCSTR>(m_cResText.GetResRefString()));
}

void CScreenChapter::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    m_fontVirazo.UnregisterFont3d();
    m_cUIManager.ReleaseCapture();
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->cSoundMixer.StopMusic(TRUE);
    PlatformLog("Chapter screen: closed");
}

void CScreenChapter::SelectCharacter(int nSlot) {
    const int nPrevious = m_nSelectedCharacter;
    m_nSelectedCharacter = nSlot;
    UpdateButtons();
    // A negative slot stands for no earlier selection; the cast below would turn it into a huge
    // control number.
    if (nPrevious >= 0) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(1)) {
            if (CUIControlBase* pControl = pPanel->GetControl(static_cast<DWORD>(nPrevious))) pControl->InvalidateRect();
        }
    }
    m_cUIManager.InvalidateRect(nullptr);
}

// Once StopText has dropped the list there is nothing to replay, and the call does nothing.
void CScreenChapter::ReplayText() {
    if (m_pTextList != nullptr) OnReplayButtonClick();
}

// ---------------------------------------------------------------------------
// Starting

BOOL CScreenChapter::StartChapter(const CResRef& cText) {
    // The type and chapter are set before the panel is laid out, because LayOutText reads the type
    // to decide whether to print a title. The chapter is the panel number as well: chapter 3 uses
    // panel 3.
    m_nTextType = TEXT_CHAPTER;
    m_nChapter = ShownChapter();
    StopText(FALSE);
    // A table or a layout named by a script or a peer is data: refused,
    // never fatal.
    if (!LoadText(cText)) {
        PlatformLog("Chapter screen: %s gives no text for chapter %d; not shown",
                    static_cast<LPCSTR>(cText.GetResRefString()), static_cast<int>(m_nChapter));
        return FALSE;
    }
    if (!SetMainPanel(static_cast<DWORD>(m_nChapter))) {
        // Without the list, RenderScreen does not start the clock for a text that has no panel.
        m_pTextList.reset();
        return FALSE;
    }
    return TRUE;
}

// Sets the chapter, closes the session to joiners, pauses the world, passes the chapter on to the
// other players when hosting, and only then opens the text. The joining setting is saved before it
// is changed, and the host puts it back when the text is done.
void CScreenChapter::SetChapter(BYTE nChapter, const CResRef& cText) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return;
    if (CVariable* p = pGame->GetVariables()->FindKey("CHAPTER")) p->m_nValue = nChapter;
    // No one joins in the middle of a chapter's text; play stands still
    // under it.
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    CScreenWorld* pWorld = CScreenWorld::Get();
    m_bSavedListenToJoin = pSettings->m_bListenToJoinRequests;
    pSettings->SetListenToJoinRequests(FALSE, TRUE);
    m_bSavedPaused = pWorld != nullptr && pWorld->m_bPaused;
    m_bTextScreenMarker = TRUE;
    // The pause is a toggle, so it is called only while the world runs; on a paused world it would
    // start play again.
    if (pWorld != nullptr && !pWorld->m_bPaused) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageDisplayText(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, CString(),
                                    FetchString(STRREF_CHAPTER_PAUSE), NOTICE_COLOR, NOTICE_COLOR, -1, 0),
            FALSE);
        pWorld->TogglePauseGame(0, 1, static_cast<LONG>(Network()->GetLocalPlayerID()));
    }
    if (Hosting()) MessageLayer()->SendChapter(nChapter, cText);
    StartChapter(cText);
    if (g_pKestraTalvik->GetActiveScreen() != this) g_pKestraTalvik->SelectScreen(this);
}

// An empty name means the dream numbered by the DREAM variable: with DREAM at 3 the table is
// DRMTXT3. A named table gives its number through its default value; if that does not begin with a
// number, m_nTextNumber keeps what it held. Either way the number, moved up by
// CSCREENCHAPTER_TEXT_PANELS, selects the panel.
BOOL CScreenChapter::StartText(BOOL bStore, const CString& sName) {
    m_nTextType = bStore ? TEXT_STORE : TEXT_WORLD;
    CString sTable;
    if (sName.IsEmpty()) {
        m_nTextNumber = GlobalNumber("DREAM");
        sTable.Format("DRMTXT%d", static_cast<int>(m_nTextNumber));
    } else {
        C2DArray cTable;
        cTable.Load(CResRef(sName));
        int nNumber = 0;
        if (std::sscanf(static_cast<LPCSTR>(cTable.GetDefaultValue()), "%d", &nNumber) == 1) m_nTextNumber = nNumber;
        sTable = sName;
    }
    StopText(FALSE);
    const CResRef cTable(sTable);
    if (!LoadText(cTable)) {
        PlatformLog("Chapter screen: text %s has no lines; not shown", static_cast<LPCSTR>(sTable));
        return FALSE;
    }
    const LONG nPanel = m_nTextNumber + CSCREENCHAPTER_TEXT_PANELS;
    // The sign is tested before the cast, since a negative number from a variable or table would
    // become a very large panel number.
    if (nPanel < 0 || !SetMainPanel(static_cast<DWORD>(nPanel))) {
        m_pTextList.reset();
        return FALSE;
    }
    return TRUE;
}

BOOL CScreenChapter::OpenText(const CResRef& cText) {
    if (g_pKestraTalvik == nullptr || cText.IsEmpty()) return FALSE;
    // One byte more than a resource name, all zero, so a name of full length still ends in a zero
    // byte.
    char szName[CRESREF_SIZE + 1] = {};
    cText.CopyToText(szName);
    if (!StartText(FALSE, CString(szName))) return FALSE;
    // The change goes through the active screen's own SelectScreen, which lets it hand on a
    // half-typed entry. If this screen is already active, the new text simply replaces the old
    // one.
    CKestraScreen* pActive = static_cast<CKestraScreen*>(g_pKestraTalvik->GetActiveScreen());
    if (pActive != nullptr && pActive != this) pActive->SelectScreen(this);
    return TRUE;
}

// Looks for the next dream table that exists, after nDream and up to the current chapter. With
// nDream 2 and CHAPTER 5 it tries DRMTXT3, DRMTXT4 and DRMTXT5; passing -1 starts at 0. The answer
// is -1 when none is found.
void CScreenChapterDoor::GetNextDream(LONG& nDream) {
    const LONG nChapter = GlobalNumber("CHAPTER");
    if (g_pKestraTalvik == nullptr) {
        nDream = -1;
        return;
    }
    for (LONG n = nDream + 1; n <= nChapter; n++) {
        CString sName;
        sName.Format("DRMTXT%d", static_cast<int>(n));
        if (g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(CResRef(sName), CRES_TYPE_2DA, FALSE) != nullptr) {
            nDream = n;
            return;
        }
    }
    nDream = -1;
}

// Clearing m_bTextRunning makes RenderScreen restart the clock for the new text. An empty list is
// dropped like a missing one, so a list that is kept has at least its title entry.
BOOL CScreenChapter::LoadText(const CResRef& cText) {
    m_bTextRunning = FALSE;
    m_bTextEnded = FALSE;
    m_cResText = cText;
    m_pTextList.reset();
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    m_pTextList = pGame->m_cRuleTables.GetChapterText(cText, ShownChapter());
    if (m_pTextList == nullptr || m_pTextList->IsEmpty()) {
        m_pTextList.reset();
        return FALSE;
    }
    return TRUE;
}

BOOL CScreenChapter::SetMainPanel(DWORD nPanel) {
    // Held through the layout as well, so that the panel and its text change as one step for other
    // users of the lock.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(TEXT_AREA)) : nullptr;
    if (pText == nullptr) {
        PlatformLog("Chapter screen: the layout has no panel %u with a text area; the text is not shown",
                    static_cast<unsigned>(nPanel));
        return FALSE;
    }
    // The old panel is hidden only after the new one has passed the check, so a refusal leaves the
    // screen as it was.
    if (m_pMainPanel != nullptr) m_pMainPanel->SetActive(FALSE);
    m_pMainPanel = pPanel;
    m_pMainPanel->SetActive(TRUE);
    m_pMainPanel->InvalidateRect(nullptr);
    LayOutText();
    UpdateButtons();
    return TRUE;
}

// ---------------------------------------------------------------------------
// The text

int CScreenChapter::GetSong(int nTextType, LONG nChapter) {
    // World and store texts share one song. Chapters 1, 3, 5 and 7 have the odd song; the others,
    // 0 included, have the other.
    if (nTextType != TEXT_CHAPTER) return SONG_TEXT;
    const BOOL bOdd = nChapter == 1 || nChapter == 3 || nChapter == 5 || nChapter == 7;
    return bOdd ? SONG_CHAPTER_ODD : SONG_CHAPTER;
}

// Spreads the total over the lines to scroll, but never below the minimum: 86000 ms over 43 lines
// gives 2000 ms a line, if the minimum is no higher. A span of zero or less does not divide and
// takes the whole total.
DWORD CScreenChapter::GetTimePerLine(DWORD nTotal, LONG nSpan) {
    const DWORD nPerLine = nSpan > 0 ? nTotal / static_cast<DWORD>(nSpan) : nTotal;
    return nPerLine < MIN_MS_PER_LINE ? MIN_MS_PER_LINE : nPerLine;
}

// Fills the text area with blank lines, the paragraphs with a blank after each, and blank lines
// again, then derives the time per line from the narration.
void CScreenChapter::LayOutText() {
    if (m_pMainPanel == nullptr || m_pTextList == nullptr || m_pTextList->IsEmpty()) return;
    m_pTextControl = dynamic_cast<CUIControlTextDisplay*>(m_pMainPanel->GetControl(TEXT_AREA));
    if (m_pTextControl == nullptr) return;
    CUIControlTextDisplay* pText = m_pTextControl;
    POSITION pos = m_pTextList->GetHeadPosition();
    // The title is taken off the list even when no label shows it, so the loop below begins with
    // the first paragraph.
    const LONG nTitle = m_pTextList->GetNext(pos);
    if (m_nTextType == TEXT_CHAPTER && m_pMainPanel->GetControl(LABEL_TITLE) != nullptr) {
        LabelPrintf(m_pMainPanel, LABEL_TITLE, "%s", static_cast<LPCSTR>(FetchString(nTitle)));
    }
    pText->RemoveAll();
    const SHORT nVisible = pText->GetVisibleLines();
    auto Blank = [&]() {
        pText->DisplayString(CString(), CString(" "), pText->m_rgbLabelColor, pText->m_rgbTextColor, -1, FALSE);
    };
    // One blank more than the area can show, so the text begins out of sight and scrolls in from
    // below: 10 visible lines get 11 blanks.
    for (SHORT i = 0; i <= nVisible; i++) Blank();
    m_nTotalTime = 0;
    DWORD nCharacters = 0;
    BOOL bFirst = TRUE;
    while (pos != nullptr) {
        STR_RES cRes;
        FetchNarrated(m_pTextList->GetNext(pos), cRes);
        const CString& sText = cRes.szText;
        pText->DisplayString(CString(), sText, pText->m_rgbLabelColor, pText->m_rgbTextColor, -1, FALSE);
        if (bFirst) {
            // The first paragraph keeps the line breaks it ends with.
            for (int i = sText.GetLength() - 1; i >= 0 && std::isspace(static_cast<unsigned char>(sText[i])); i--) {
                if (sText[i] == '\n') Blank();
            }
            bFirst = FALSE;
        }
        Blank();
        // A string without a playable sound adds nothing.
        m_nTotalTime += cRes.cSound.GetDuration();
        nCharacters += static_cast<DWORD>(sText.GetLength());
    }
    // The length of the text stands in only when no paragraph has a sound; a single narrated one
    // is enough to make the sounds alone set the total.
    if (m_nTotalTime == 0) m_nTotalTime = nCharacters * MS_PER_CHARACTER;
    for (SHORT i = 0; i < nVisible; i++) Blank();
    // The line count includes the blanks at both ends, so part of them is taken off. With 60 lines
    // and 10 visible, 7 * 10 / 4 is 17 in whole numbers, which leaves 43.
    const LONG nSpan = pText->GetLineCount() - (7 * nVisible) / 4;
    m_nTimePerLine = GetTimePerLine(m_nTotalTime, nSpan);
    if (POSITION posHead = pText->m_plstStrings != nullptr ? pText->m_plstStrings->GetHeadPosition() : nullptr) {
        pText->SetTopString(posHead);
    }
    pText->m_nPixelOffset = 0;
    // Entry 0 is the title and is not narrated. The scroll count starts at 1 so that ScrollText,
    // which subtracts one, finds the first line due at the start time.
    m_nNextNarration = 1;
    m_nLinesScrolled = 1;
}

// Does nothing without a loaded text, so a second call sends no second signal to the host. bSignal
// is FALSE when one text merely replaces another.
void CScreenChapter::StopText(BOOL bSignal) {
    if (m_pTextList == nullptr) return;
    m_pTextList.reset();
    if (bSignal && SessionGuest() && g_pKestraTalvik != nullptr) {
        MessageLayer()->SendSynchronizationSignal('S', '1');
    }
    if (m_cNarration.IsPlaying()) m_cNarration.Stop();
    m_nNextNarration = -1;
    m_bTextRunning = FALSE;
}

// Replay rewinds only this program's text, so it is offered outside a session or to someone
// playing alone, and not while others read along.
BOOL CScreenChapter::IsReplayButtonEnabled() { return !(SessionOpen() && !PlaysAlone()); }

void CScreenChapter::UpdateButtons() {
    if (m_pMainPanel == nullptr) return;
    if (auto* pReplay = dynamic_cast<CUIControlButton*>(m_pMainPanel->GetControl(BUTTON_REPLAY))) {
        pReplay->SetEnabled(IsReplayButtonEnabled());
    }
    if (auto* pDone = dynamic_cast<CUIControlButton*>(m_pMainPanel->GetControl(BUTTON_DONE))) {
        pDone->SetEnabled(DecidesHere());
    }
}

// Leaves the text for the screen that follows it. A store or world text ends through EndText,
// which may wait for other players; a chapter goes to the world, and the host then tells the
// others and restores joining. The screen changes only if this one is still active.
void CScreenChapter::OnDoneButtonClick() {
    if (g_pKestraTalvik == nullptr) return;
    if (m_nTextType != TEXT_CHAPTER) {
        EndText();
        CTalvikScreen* pNext = m_nTextType == TEXT_STORE ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE)
                                                         : static_cast<CTalvikScreen*>(CScreenWorld::Get());
        if (pNext != nullptr && g_pKestraTalvik->GetActiveScreen() == this) SelectScreen(pNext);
        return;
    }
    StopText(TRUE);
    CTalvikScreen* pWorld = CScreenWorld::Get();
    if (pWorld != nullptr && g_pKestraTalvik->GetActiveScreen() == this) SelectScreen(pWorld);
    if (Hosting()) {
        if (!PlaysAlone()) MessageLayer()->SendChapterDone();
        // The chapter closed the session to new players; it opens again.
        if (m_bTextScreenMarker && Game() != nullptr) {
            Game()->GetMultiplayerSettings()->SetListenToJoinRequests(m_bSavedListenToJoin, TRUE);
        }
        m_bTextScreenMarker = FALSE;
    }
}

// Only the host of a store text waits here; everyone else returns right after StopText.
void CScreenChapter::EndText() {
    StopText(TRUE);
    if (!Hosting() || m_nTextType != TEXT_STORE || g_pKestraTalvik == nullptr) return;
    CKestraMessage* pLayer = MessageLayer();
    DWORD nStart = GetTickCount();
    // Every player finishes the text before play goes on; one that stays
    // silent past the client time-out leaves the session rather than hold
    // the others for ever.
    while (!pLayer->CheckSynchronizationSignals(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_SAVE)) {
        if (!SessionOpen()) break;
        const LONG nSeconds = pLayer->m_nClientTimeout > 0 ? pLayer->m_nClientTimeout : 0;
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. A time-out of 30 waits 30000 ms, while zero or less drops the silent players
        // at the first failed check.
        if (GetTickCount() - nStart >= static_cast<DWORD>(nSeconds) * 1000u) {
            pLayer->KickUnsynchronizedPlayers(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_SAVE);
            // The wait starts over, so the loop gives another full time-out before it acts again.
            nStart = GetTickCount();
        }
        // This loop holds up its thread, so a frame is asked for at each poll to keep the picture
        // going.
        g_pKestraTalvik->m_bRenderRequested = TRUE;
        Sleep(SIGNAL_POLL_MS);
    }
    if (m_bTextScreenMarker && Game() != nullptr) {
        Game()->GetMultiplayerSettings()->SetListenToJoinRequests(m_bSavedListenToJoin, TRUE);
    }
    m_bTextScreenMarker = FALSE;
}

// Puts the text, the narration and the clock back to their starting values together; with one left
// behind, the voice and the lines would run apart. Clearing m_bTextEnded also calls off the
// automatic end.
void CScreenChapter::OnReplayButtonClick() {
    if (m_cNarration.IsPlaying()) m_cNarration.Stop();
    if (m_pTextControl != nullptr) {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        if (POSITION pos = m_pTextControl->m_plstStrings != nullptr ? m_pTextControl->m_plstStrings->GetHeadPosition()
                                                                    : nullptr) {
            m_pTextControl->SetTopString(pos);
        }
        m_pTextControl->m_nPixelOffset = 0;
    }
    m_nNextNarration = 1;
    m_nLinesScrolled = 1;
    m_bTextEnded = FALSE;
    m_nStartTime = GetTickCount();
}

// Places the text by the clock and not by the number of calls, so the pace does not depend on the
// frame rate. The test for zero guards the division further down.
void CScreenChapter::ScrollText(CUIControlTextDisplay* pText) {
    if (pText == nullptr || pText != m_pTextControl || m_nTimePerLine == 0) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (pText->m_nScrollDownCount == 0 && !pText->m_bScrollDownContinue) return;
    // At the last full page, or with no top string, the pending request is cleared so that it does
    // not stay open.
    if (pText->m_nTopLine >= pText->GetLineCount() - pText->GetVisibleLines() || pText->m_posTopString == nullptr) {
        pText->m_nScrollDownCount = 0;
        pText->m_bScrollDownContinue = FALSE;
        return;
    }
    const SHORT nHeight = pText->m_nLineHeight;
    // Each line's due time is counted from the start, so a late step does not delay the later
    // ones. With 16-pixel lines and 2000 ms a line, 500 ms past due gives -4 pixels. At 250 ms too
    // early the unsigned values wrap and the result is +2, which the last branch below turns into
    // 0.
    const DWORD nDue = m_nStartTime + static_cast<DWORD>(m_nLinesScrolled - 1) * m_nTimePerLine;
    const DWORD nElapsed = GetTickCount() - nDue;
    const int32_t nOffset =
        -static_cast<int32_t>(nElapsed * static_cast<DWORD>(nHeight)) / static_cast<int32_t>(m_nTimePerLine);
    pText->m_nPixelOffset = static_cast<SHORT>(nOffset);
    // A full line has gone by: the offset returns to 0 and the next string becomes the top one.
    // Only one line moves per call; a larger delay is made up over the following calls.
    if (nOffset <= -nHeight) {
        pText->m_nPixelOffset = 0;
        POSITION pos = pText->m_posTopString;
        pText->m_plstStrings->GetNext(pos);
        if (pos != nullptr) {
            pText->m_posTopString = pos;
            pText->m_nTopLine++;
            pText->UpdateScrollBar();
        }
        pText->m_nScrollDownCount = 0;
        pText->m_bScrollDownContinue = FALSE;
        m_nLinesScrolled++;
    } else if (nOffset > 0) {
        // Not due yet (a replay moved the clock): the line waits in place.
        pText->m_nPixelOffset = 0;
    }
    // The text draws only its letters: the panel's picture under it is
    // drawn again first, or each step would leave the last one's behind.
    if (pText->m_pPanel != nullptr) {
        const RECT rText = pText->GetScreenRect();
        pText->m_pPanel->InvalidateRect(&rText);
    }
    pText->InvalidateRect();
}

// ---------------------------------------------------------------------------
// Keys, tick, drawing

void CScreenChapter::OnKeyDown(SHORT nKeysFlags) {
    // The caller's count is held to the size of m_aKeyFlags, so the loop cannot read past it.
    if (nKeysFlags > CSCREENCHAPTER_KEYS) nKeysFlags = CSCREENCHAPTER_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        const BYTE nKey = m_aKeyFlags[i];
        // The interface gets each key first, and one it has used does not act on the screen as
        // well.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        if (nKey == VK_TAB) {
            m_cUIManager.ForceToolTip();
        } else if (nKey == VK_RETURN) {
            // Only the host ends the text for everybody.
            if (DecidesHere()) OnDoneButtonClick();
        } else if (nKey == VK_SNAPSHOT && m_pVidMode != nullptr) {
            m_pVidMode->RequestScreenShot();
        }
    }
}

void CScreenChapter::UpdateScreen() {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    // A request left in the flag is carried out here on the tick; the flag is cleared first, so it
    // runs once.
    if (m_bDoneRequested) {
        m_bDoneRequested = FALSE;
        OnDoneButtonClick();
    }
    // Counts down by one each tick and rests at -1. From 3, the song starts on the fourth tick,
    // and its type and chapter are read at that moment.
    if (m_nMusicDelay >= 0) {
        if (m_nMusicDelay == 0 && g_pKestraTalvik != nullptr) {
            g_pKestraTalvik->cSoundMixer.StartSong(GetSong(m_nTextType, m_nChapter), SONG_TRANSITION);
        }
        m_nMusicDelay--;
    }
    if (m_bTextRunning && m_pTextList != nullptr) {
        UpdateNarration();
        if (m_pTextControl != nullptr) {
            const LONG nLast = m_pTextControl->GetLineCount() - m_pTextControl->GetVisibleLines();
            // Taken once, when the last full page is reached: 60 lines with 10 visible end at 50.
            // The time stored here starts the END_DELAY wait.
            if (!m_bTextEnded && m_nLinesScrolled >= nLast) {
                m_nEndTime = GetTickCount();
                m_bTextEnded = TRUE;
            }
            // Only asks for a scroll step on each tick; how far the text moves is worked out in
            // ScrollText.
            m_pTextControl->ScrollDown();
        }
    }
    // Any open session, a single-player game among them, ends by itself.
    if (m_bTextEnded && GetTickCount() - m_nEndTime > END_DELAY && SessionOpen()) OnDoneButtonClick();
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

// Starts one paragraph's sound at a time and waits while it plays. A list of four entries plays 1,
// 2 and 3, then sets the index to -1, which keeps narration off until a replay or a new text.
void CScreenChapter::UpdateNarration() {
    if (m_nNextNarration <= 0 || m_cNarration.IsPlaying()) return;
    if (m_nNextNarration >= static_cast<LONG>(m_pTextList->GetCount())) {
        m_nNextNarration = -1;
        return;
    }
    STR_RES cRes;
    POSITION pos = m_pTextList->FindIndex(m_nNextNarration);
    if (pos != nullptr) FetchNarrated(m_pTextList->GetAt(pos), cRes);
    const CResRef& cSound = cRes.cSound.m_resWave.GetResRef();
    if (cSound.IsNotEqual(m_cNarration.m_resWave.GetResRef())) m_cNarration.m_resWave.SetResRef(cSound, TRUE, FALSE);
    m_cNarration.SetChannel(0, nullptr);
    m_cNarration.Play(FALSE);
    // Moves on whether or not a sound started, so a paragraph without one does not hold up the
    // rest.
    m_nNextNarration++;
}

void CScreenChapter::RenderScreen() {
    if (Game() != nullptr) Game()->SynchronousUpdate();
    RenderPanels();
    // The clock starts only after a frame with the text has been drawn, so time spent loading or
    // changing screens is not taken from the scrolling.
    if (!m_bTextRunning && m_pTextList != nullptr) {
        m_nStartTime = GetTickCount();
        m_bTextRunning = TRUE;
    }
}
