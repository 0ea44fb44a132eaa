#include "screens/VntScreenChapter.h"

#include <cstdio>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "WinMessages.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "res/types/Tk2DArray.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "video/TkVidMode.h"

namespace {

constexpr DWORD BUTTON_DONE = 0;
constexpr DWORD TEXT_AREA = 2;
constexpr DWORD BUTTON_REPLAY = 3;
constexpr DWORD LABEL_TITLE = 0x10000000;

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

LONG GlobalNumber(const char* szName) {
    CVntGame* pGame = Game();
    const CVariable* p = pGame != nullptr ? pGame->GetVariables()->FindKey(szName) : nullptr;
    return p != nullptr ? p->m_nValue : 0;
}

BOOL SessionOpen() { return g_pKestraTalvik != nullptr && g_pKestraTalvik->cNetwork.GetSessionOpen(); }
BOOL Hosting() { return g_pKestraTalvik != nullptr && g_pKestraTalvik->cNetwork.GetSessionHosting(); }

}  // namespace

CScreenChapter::CScreenChapter()
    : m_bNarrationRunning(FALSE),
      m_nNarrationStarts(0),
      m_aKeys{CKeyInfo(VK_ESCAPE, 255, 0), CKeyInfo(VK_RETURN, 255, 0), CKeyInfo(VK_SNAPSHOT, 255, 0),
              CKeyInfo('8', 0, 0), CKeyInfo(VK_TAB, 255, 0)},
      m_aKeyFlags{} {
    SelectVideoMode(0);
}

CScreenChapter::~CScreenChapter() {}

void CScreenChapter::OnThreadsStarted() {
    LoadCentredLayout(CResRef("GUICHAP"));
    m_pMainPanel = nullptr;
    for (DWORD n = 0; n <= CSCREENCHAPTER_LAST_CHAPTER; n++) {
        if (CUIPanel* p = m_cUIManager.GetPanel(n)) p->SetActive(FALSE);
    }
    for (DWORD n = 52; n <= 57; n++) {
        if (CUIPanel* p = m_cUIManager.GetPanel(n)) p->SetActive(FALSE);
    }
    if (CUIPanel* p = m_cUIManager.GetPanel(100)) p->SetActive(FALSE);
}

void CScreenChapter::OnApplicationShutDown() {
    m_pMainPanel = nullptr;
    m_pTextControl = nullptr;
    m_cUIManager.Unload();
}

void CScreenChapter::RestartNarration() {
    if (m_bNarrationRunning) m_nNarrationStarts++;
    if (m_pTextList != nullptr) OnReplayButtonClick();
}

// ---------------------------------------------------------------------------
// Starting

BOOL CScreenChapter::StartChapter(const CResRef& cText) {
    m_nTextType = TEXT_CHAPTER;
    const LONG nChapter = Game() != nullptr ? Game()->GetCurrentChapter() : 0;
    m_nChapter = static_cast<BYTE>(nChapter < 0 ? 0 : nChapter > CSCREENCHAPTER_LAST_CHAPTER ? CSCREENCHAPTER_LAST_CHAPTER
                                                                                             : nChapter);
    StopText(FALSE);
    m_cChapterText = cText;
    m_bNarrationRunning = TRUE;
    m_nNarrationStarts++;
    // A table or a layout named by a script or a peer is data: refused,
    // never fatal.
    if (!LoadText(cText)) {
        PlatformLog("Chapter screen: %s gives no text for chapter %d; not shown",
                    static_cast<LPCSTR>(cText.GetResRefString()), m_nChapter);
        return FALSE;
    }
    if (!SetMainPanel(m_nChapter)) {
        m_pTextList.reset();
        return FALSE;
    }
    return TRUE;
}

void CScreenChapter::SetChapter(BYTE nChapter, const CResRef& cText) {
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        if (CVariable* p = pGame->GetVariables()->FindKey("CHAPTER")) p->m_nValue = nChapter;
    }
    StartChapter(cText);
}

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
    if (nPanel < 0 || !SetMainPanel(static_cast<DWORD>(nPanel))) {
        m_pTextList.reset();
        return FALSE;
    }
    return TRUE;
}

void CScreenChapter::GetNextDream(LONG& nDream) {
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

BOOL CScreenChapter::LoadText(const CResRef& cText) {
    m_bTextRunning = FALSE;
    m_bTextEnded = FALSE;
    m_cChapterText = cText;
    m_pTextList.reset();
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    m_pTextList = pGame->m_cRuleTables.GetChapterText(cText, m_nChapter);
    if (m_pTextList == nullptr || m_pTextList->IsEmpty()) {
        m_pTextList.reset();
        return FALSE;
    }
    return TRUE;
}

BOOL CScreenChapter::SetMainPanel(DWORD nPanel) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(TEXT_AREA)) : nullptr;
    if (pText == nullptr) {
        PlatformLog("Chapter screen: the layout has no panel %u with a text area; the text is not shown",
                    static_cast<unsigned>(nPanel));
        return FALSE;
    }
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

DWORD CScreenChapter::GetTimePerLine(DWORD nTotal, LONG nSpan) {
    const DWORD nPerLine = nSpan > 0 ? nTotal / static_cast<DWORD>(nSpan) : nTotal;
    return nPerLine < MIN_MS_PER_LINE ? MIN_MS_PER_LINE : nPerLine;
}

void CScreenChapter::LayOutText() {
    if (m_pMainPanel == nullptr || m_pTextList == nullptr || m_pTextList->IsEmpty()) return;
    m_pTextControl = dynamic_cast<CUIControlTextDisplay*>(m_pMainPanel->GetControl(TEXT_AREA));
    if (m_pTextControl == nullptr) return;
    CUIControlTextDisplay* pText = m_pTextControl;
    POSITION pos = m_pTextList->GetHeadPosition();
    const LONG nTitle = m_pTextList->GetNext(pos);
    if (m_nTextType == TEXT_CHAPTER && m_pMainPanel->GetControl(LABEL_TITLE) != nullptr) {
        LabelPrintf(m_pMainPanel, LABEL_TITLE, "%s", static_cast<LPCSTR>(FetchString(nTitle)));
    }
    pText->RemoveAll();
    const SHORT nVisible = pText->GetVisibleLines();
    auto Blank = [&]() {
        pText->DisplayString(CString(), CString(" "), pText->m_rgbLabelColor, pText->m_rgbTextColor, -1, FALSE);
    };
    for (SHORT i = 0; i <= nVisible; i++) Blank();
    m_nTotalTime = 0;
    DWORD nCharacters = 0;
    while (pos != nullptr) {
        const CString sText = FetchString(m_pTextList->GetNext(pos));
        pText->DisplayString(CString(), sText, pText->m_rgbLabelColor, pText->m_rgbTextColor, -1, FALSE);
        Blank();
        // Least form of the narration: a string's sound lasts nothing until
        // the narration plays it, so the text is timed by its characters.
        nCharacters += static_cast<DWORD>(sText.GetLength());
    }
    if (m_nTotalTime == 0) m_nTotalTime = nCharacters * MS_PER_CHARACTER;
    for (SHORT i = 0; i < nVisible; i++) Blank();
    const LONG nSpan = pText->GetLineCount() - (7 * nVisible) / 4;
    m_nTimePerLine = GetTimePerLine(m_nTotalTime, nSpan);
    m_nLinesScrolled = 1;
}

void CScreenChapter::StopText(BOOL bSignal) {
    if (m_pTextList == nullptr) return;
    m_pTextList.reset();
    if (bSignal && SessionOpen() && !Hosting() && g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->GetKestraMessage()->SendSynchronizationSignal('S', '1');
    }
    m_bTextRunning = FALSE;
    m_bNarrationRunning = FALSE;
}

void CScreenChapter::UpdateButtons() {
    if (m_pMainPanel == nullptr) return;
    if (auto* pReplay = dynamic_cast<CUIControlButton*>(m_pMainPanel->GetControl(BUTTON_REPLAY))) {
        pReplay->SetEnabled(!(SessionOpen() && g_pKestraTalvik->cNetwork.m_nServiceProvider > 0));
    }
    if (auto* pDone = dynamic_cast<CUIControlButton*>(m_pMainPanel->GetControl(BUTTON_DONE))) {
        pDone->SetEnabled(!SessionOpen() || Hosting());
    }
}

void CScreenChapter::OnDoneButtonClick() {
    if (g_pKestraTalvik == nullptr) return;
    StopText(TRUE);
    CTalvikScreen* pNext = m_nTextType == TEXT_STORE ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE)
                                                     : static_cast<CTalvikScreen*>(g_pKestraTalvik->GetScreenWorld());
    if (pNext != nullptr) SelectScreen(pNext);
}

void CScreenChapter::OnReplayButtonClick() {
    m_nLinesScrolled = 1;
    m_bTextEnded = FALSE;
    m_nStartTime = GetTickCount();
}

// ---------------------------------------------------------------------------
// Keys, tick, drawing

void CScreenChapter::OnKeyDown(SHORT nKeysFlags) {
    if (nKeysFlags > CSCREENCHAPTER_KEYS) nKeysFlags = CSCREENCHAPTER_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        const BYTE nKey = m_aKeyFlags[i];
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        if (nKey == VK_TAB) {
            m_cUIManager.ForceToolTip();
        } else if (nKey == VK_RETURN) {
            // Only the host ends the text for everybody.
            if (!SessionOpen() || Hosting()) OnDoneButtonClick();
        } else if (nKey == VK_SNAPSHOT && m_pVidMode != nullptr) {
            m_pVidMode->RequestScreenShot();
        }
    }
}

void CScreenChapter::UpdateScreen() {
    if (m_bTextRunning && m_pTextList != nullptr && m_pTextControl != nullptr) {
        const LONG nLines = m_pTextControl->GetLineCount() - m_pTextControl->GetVisibleLines();
        const DWORD nNow = GetTickCount();
        // One line a time-per-line: the text moves up at the narration's pace.
        const LONG nDue = 1 + static_cast<LONG>((nNow - m_nStartTime) / (m_nTimePerLine > 0 ? m_nTimePerLine : 1));
        if (nDue > m_nLinesScrolled) {
            m_nLinesScrolled++;
            m_pTextControl->ScrollDown();
        }
        if (!m_bTextEnded && m_nLinesScrolled >= nLines) {
            m_nEndTime = nNow;
            m_bTextEnded = TRUE;
        }
    }
    // Any open session, a single-player game among them, ends by itself.
    if (m_bTextEnded && GetTickCount() - m_nEndTime > END_DELAY && SessionOpen()) OnDoneButtonClick();
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

void CScreenChapter::RenderScreen() {
    if (Game() != nullptr) Game()->SynchronousUpdate();
    RenderPanels();
    if (!m_bTextRunning && m_pTextList != nullptr) {
        m_nStartTime = GetTickCount();
        m_bTextRunning = TRUE;
    }
}
