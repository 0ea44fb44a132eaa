// The chapter screen on the sample data: the layout of a text and its
// timing by narration or by characters, the narration of each paragraph in
// turn, the scroll by the screen's clock, the music after activation, the
// end by itself and by Done; the buttons of a host and of a client; the
// chapter messages between players.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../game/SampleGameTestSupport.h"
#include "KestraTalvik.h"
#include "WinSound.h"
#include "sound/TkSound.h"
#include "WinMessages.h"
#include "WinTime.h"
#include "messages/KestraMessage.h"
#include "messages/MessageChapterDone.h"
#include "screens/VntScreenChapter.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/SessionControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

class ChapterScreenTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        Chapter()->OnThreadsStarted();
        ASSERT_TRUE(Chapter()->m_cUIManager.m_bLoaded);
        SinglePlayer();
    }
    void TearDown() override {
        Chapter()->StopText(FALSE);
        CNetwork& n = m_pApp->cNetwork;
        n.m_bSessionOpen = FALSE;
        n.m_bSessionHosting = FALSE;
        n.m_nServiceProvider = 0;
        SampleGameTest::TearDown();
    }
    CScreenChapter* Chapter() { return static_cast<CScreenChapter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHAPTER)); }
    // A single-player game is a session this machine hosts without a
    // provider; a client is in a network session it does not host.
    void SinglePlayer() { Session(TRUE, TRUE, 0); }
    void Client() { Session(TRUE, FALSE, 1); }
    void Session(BOOL bOpen, BOOL bHosting, int nProvider) {
        CNetwork& n = m_pApp->cNetwork;
        n.m_bSessionOpen = bOpen;
        n.m_bSessionHosting = bHosting;
        n.m_nServiceProvider = nProvider;
    }
    CUIControlButton* Button(DWORD nId) {
        return dynamic_cast<CUIControlButton*>(Chapter()->m_pMainPanel->GetControl(nId));
    }
    CUIControlTextDisplay* Text() { return Chapter()->m_pTextControl; }
    // The chapter's text, shown and with its clock started as the first
    // frame starts it.
    void ShowChapter(LONG nChapter) {
        SetGlobal("CHAPTER", nChapter);
        ASSERT_TRUE(Chapter()->StartChapter(CResRef("CHPTXT1")));
        m_pApp->SelectScreen(Chapter());
        Chapter()->RenderScreen();
        ASSERT_TRUE(Chapter()->m_bTextRunning);
    }
    void Key(BYTE nKey) {
        Chapter()->m_aKeyFlags[0] = nKey;
        Chapter()->OnKeyDown(1);
    }
};

TEST_F(ChapterScreenTest, TheTextIsFramedByBlankLinesAndTimedByItsNarration) {
    ShowChapter(1);
    CUIControlTextDisplay* pText = Text();
    ASSERT_NE(pText, nullptr);
    ASSERT_NE(dynamic_cast<CUIControlTextDisplayChapter*>(pText), nullptr);
    const LONG nVisible = pText->GetVisibleLines();
    ASSERT_GT(nVisible, 0);
    // V + 1 blank lines, the paragraph, one blank, V blanks.
    CString sLine;
    for (LONG i = 0; i <= nVisible; i++) {
        pText->GetLineText(i, sLine);
        sLine.TrimLeft();
        EXPECT_TRUE(sLine.IsEmpty()) << i;
    }
    pText->GetLineText(nVisible + 1, sLine);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(sLine)).rfind("The party", 0), 0u);
    const LONG nParagraph = pText->GetLineCount() - 2 * nVisible - 2;
    EXPECT_GE(nParagraph, 1);
    for (LONG i = pText->GetLineCount() - nVisible - 1; i < pText->GetLineCount(); i++) {
        pText->GetLineText(i, sLine);
        sLine.TrimLeft();
        EXPECT_TRUE(sLine.IsEmpty()) << i;
    }
    // The paragraph's sound is the whole narration, not its characters;
    // spread over the span it would be faster than 833 ms a line.
    CSound cChime(CResRef("CHIME"), 1, 0, FALSE, 0);
    ASSERT_GT(cChime.GetDuration(), 0u);
    EXPECT_EQ(Chapter()->m_nTotalTime, cChime.GetDuration());
    EXPECT_EQ(Chapter()->m_nTimePerLine, CScreenChapter::MIN_MS_PER_LINE);
    EXPECT_EQ(Chapter()->m_nNextNarration, 1) << "the title is never narrated";
    EXPECT_EQ(pText->GetTopLineIndex(), 0);
}

TEST_F(ChapterScreenTest, AParagraphWithoutSoundIsTimedByItsCharacters) {
    SetGlobal("DREAM", 1);
    ASSERT_TRUE(Chapter()->StartText(FALSE, CString()));
    const CString sText = FetchString(26943);
    EXPECT_EQ(Chapter()->m_nTotalTime, static_cast<DWORD>(sText.GetLength()) * CScreenChapter::MS_PER_CHARACTER);
    const LONG nSpan = Text()->GetLineCount() - 7 * Text()->GetVisibleLines() / 4;
    EXPECT_EQ(Chapter()->m_nTimePerLine, CScreenChapter::GetTimePerLine(Chapter()->m_nTotalTime, nSpan));
}

TEST_F(ChapterScreenTest, TheNarrationPlaysEachParagraphOnceAfterTheTitle) {
    ShowChapter(1);
    Chapter()->UpdateScreen();
    // The paragraph (item 1) is bound to the narration; the list holds two.
    EXPECT_STREQ(Chapter()->m_cNarration.m_resWave.GetResRef().GetResRefString(), "CHIME");
    EXPECT_EQ(Chapter()->m_nNextNarration, 2);
    Chapter()->m_cNarration.Stop();
    Chapter()->UpdateScreen();
    EXPECT_EQ(Chapter()->m_nNextNarration, -1) << "nothing after the last paragraph";
    // Replay narrates from the first paragraph again.
    Chapter()->OnReplayButtonClick();
    EXPECT_EQ(Chapter()->m_nNextNarration, 1);
    EXPECT_EQ(Chapter()->m_nLinesScrolled, 1);
    EXPECT_FALSE(Chapter()->m_bTextEnded);
}

TEST_F(ChapterScreenTest, TheTopLineMovesByTheClockAndTheTextEndsAfterTheLastLine) {
    ShowChapter(2);
    CUIControlTextDisplay* pText = Text();
    const DWORD nPerLine = Chapter()->m_nTimePerLine;
    const SHORT nHeight = pText->m_nLineHeight;
    ASSERT_GT(nHeight, 0);
    // Half a line's time gone: the text is half a line up, the line still
    // on top.
    Chapter()->m_nStartTime = GetTickCount() - nPerLine / 2;
    Chapter()->UpdateScreen();
    EXPECT_EQ(pText->GetTopLineIndex(), 0);
    EXPECT_LT(pText->m_nPixelOffset, 0);
    EXPECT_GT(pText->m_nPixelOffset, -nHeight);
    // A line's time gone: the next line is on top.
    Chapter()->m_nStartTime = GetTickCount() - nPerLine - 5;
    Chapter()->UpdateScreen();
    EXPECT_EQ(pText->GetTopLineIndex(), 1);
    EXPECT_EQ(Chapter()->m_nLinesScrolled, 2);
    EXPECT_EQ(pText->m_nPixelOffset, 0);
    // Scrolled to the end: ended, and closed 2 s later in any session.
    const LONG nLast = pText->GetLineCount() - pText->GetVisibleLines();
    for (int i = 0; i < 4 * nLast && !Chapter()->m_bTextEnded; i++) {
        Chapter()->m_nStartTime = GetTickCount() - static_cast<DWORD>(Chapter()->m_nLinesScrolled) * nPerLine - 5;
        Chapter()->UpdateScreen();
    }
    ASSERT_TRUE(Chapter()->m_bTextEnded);
    EXPECT_EQ(pText->GetTopLineIndex(), nLast);
    Chapter()->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), Chapter()) << "not yet 2 s";
    Chapter()->m_nEndTime = GetTickCount() - CScreenChapter::END_DELAY - 1;
    Chapter()->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
    EXPECT_EQ(Chapter()->m_pTextList, nullptr);
}

// The moving text draws only its letters, so each step has the panel draw
// its picture under the text again; otherwise the letters smear upwards.
TEST_F(ChapterScreenTest, EachScrollStepRedrawsThePanelUnderTheText) {
    ShowChapter(2);
    CUIControlTextDisplay* pText = Text();
    CUIPanel* pPanel = Chapter()->m_pMainPanel;
    ASSERT_EQ(pText->m_pPanel, pPanel);
    const RECT rText = {pText->m_nX, pText->m_nY, pText->m_nX + pText->m_nWidth, pText->m_nY + pText->m_nHeight};
    for (DWORD nGone : {Chapter()->m_nTimePerLine / 2, Chapter()->m_nTimePerLine + 5}) {
        SCOPED_TRACE(nGone);
        // As a finished frame leaves it: nothing to redraw.
        pPanel->m_nRenderCount = 0;
        SetRectEmpty(&pPanel->m_rDirty);
        Chapter()->m_nStartTime = GetTickCount() - nGone;
        Chapter()->UpdateScreen();
        EXPECT_GT(pPanel->m_nRenderCount, 0);
        RECT rBoth;
        UnionRect(&rBoth, &pPanel->m_rDirty, &rText);
        EXPECT_TRUE(EqualRect(&rBoth, &pPanel->m_rDirty)) << "the redrawn part leaves some of the text out";
    }
}

TEST_F(ChapterScreenTest, WithoutASessionTheEndedTextStays) {
    ShowChapter(2);
    Session(FALSE, FALSE, 0);
    Chapter()->m_bTextEnded = TRUE;
    Chapter()->m_nEndTime = GetTickCount() - CScreenChapter::END_DELAY - 1;
    Chapter()->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), Chapter());
}

TEST(ChapterScreenSongs, OddChaptersHaveTheirOwnSongAndTextsTheDreamSong) {
    const struct {
        int nTextType;
        LONG nChapter;
        int nSong;
    } aCases[] = {
        {CScreenChapter::TEXT_CHAPTER, 1, 42}, {CScreenChapter::TEXT_CHAPTER, 7, 42},
        {CScreenChapter::TEXT_CHAPTER, 0, 41}, {CScreenChapter::TEXT_CHAPTER, 2, 41},
        {CScreenChapter::TEXT_CHAPTER, 8, 41}, {CScreenChapter::TEXT_WORLD, 1, 5},
        {CScreenChapter::TEXT_STORE, 2, 5},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CScreenChapter::GetSong(c.nTextType, c.nChapter), c.nSong) << c.nTextType << " " << c.nChapter;
    }
}

TEST_F(ChapterScreenTest, TheSongStartsOnTheEleventhUpdate) {
    DirectSoundUseDevicesWithoutOutput(TRUE);
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    cMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_TRUE(cMixer.m_bMusicReady);
    cMixer.StartSong(1, 0);
    SetGlobal("DREAM", 1);
    ASSERT_TRUE(Chapter()->StartText(FALSE, CString()));
    Chapter()->OnActivated();
    EXPECT_EQ(cMixer.GetCurrentSong(), -1) << "the music before stops";
    for (int i = 0; i < CScreenChapter::MUSIC_DELAY; i++) Chapter()->UpdateScreen();
    EXPECT_EQ(cMixer.GetCurrentSong(), -1);
    Chapter()->UpdateScreen();
    EXPECT_EQ(cMixer.GetCurrentSong(), CScreenChapter::SONG_TEXT);
    Chapter()->OnDeactivated();
    DirectSoundUseDevicesWithoutOutput(FALSE);
}

TEST_F(ChapterScreenTest, TheHostEndsTheTextAndAClientCannot) {
    // Single play: Done and Replay work, Enter ends the text.
    ShowChapter(3);
    EXPECT_TRUE(Button(0)->m_bEnabled);
    EXPECT_TRUE(Button(3)->m_bEnabled);
    Key(VK_RETURN);
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
    // A client: both buttons off, Enter does nothing.
    Client();
    ShowChapter(3);
    EXPECT_FALSE(Button(0)->m_bEnabled);
    EXPECT_FALSE(Button(3)->m_bEnabled);
    Key(VK_RETURN);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Chapter());
    // A host on a network: Done on, Replay off; its click ends the text at
    // the next update.
    Session(TRUE, TRUE, 1);
    ShowChapter(3);
    EXPECT_TRUE(Button(0)->m_bEnabled);
    EXPECT_FALSE(Button(3)->m_bEnabled);
    Button(0)->OnLButtonClick(0, 0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Chapter());
    Chapter()->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

TEST_F(ChapterScreenTest, OnlyTheHostsDoneMessageClosesAClientsText) {
    Client();
    CNetwork& n = m_pApp->cNetwork;
    n.SetVisiblePlayer(0, 100, CString("Hal"));
    n.SetVisiblePlayer(1, 101, CString("Ann"));
    n.SetVisiblePlayer(2, 102, CString("Bob"));
    n.SetHostSlot(0);
    n.SetLocalSlot(1);
    ShowChapter(1);
    CMessageLeaveChapterScreen cForged(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX);
    cForged.m_nSenderSlot = 2;
    cForged.Run();
    EXPECT_EQ(m_pApp->GetActiveScreen(), Chapter()) << "a player who does not host";
    CMessageLeaveChapterScreen cDone(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX);
    cDone.m_nSenderSlot = 0;
    cDone.Run();
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

TEST_F(ChapterScreenTest, ChapterBodiesAreCheckedBeforeUse) {
    // Sized whole before the body is copied in: GCC 12, optimising, takes
    // an insert after the three bytes of the head for a copy out of bounds.
    auto Packet = [](const std::vector<BYTE>& aBody) {
        std::vector<BYTE> a(3 + aBody.size());
        a[0] = 'J';
        a[1] = 'a';
        std::copy(aBody.begin(), aBody.end(), a.begin() + 3);
        return a;
    };
    const struct {
        const char* szCase;
        std::vector<BYTE> aPacket;
        BOOL bRead;
    } aCases[] = {
        {"whole", Packet({3, 7, 'C', 'H', 'P', 'T', 'X', 'T', '1'}), TRUE},
        {"empty name", Packet({3, 0}), TRUE},
        {"header only", {'J', 'a', 0}, FALSE},
        {"no length", Packet({3}), FALSE},
        {"name cut short", Packet({3, 7, 'C', 'H'}), FALSE},
        {"bytes past the name", Packet({3, 1, 'C', 'X'}), FALSE},
        {"name over 8", Packet({3, 9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}), FALSE},
    };
    for (const auto& c : aCases) {
        BYTE nChapter = 0;
        CResRef cText;
        EXPECT_EQ(CKestraMessage::ReadChapterBody(c.aPacket.data(), static_cast<DWORD>(c.aPacket.size()), nChapter,
                                                  cText),
                  c.bRead)
            << c.szCase;
    }
    BYTE nChapter = 0;
    CResRef cText;
    const std::vector<BYTE> aWhole = Packet({3, 7, 'C', 'H', 'P', 'T', 'X', 'T', '1'});
    ASSERT_TRUE(CKestraMessage::ReadChapterBody(aWhole.data(), static_cast<DWORD>(aWhole.size()), nChapter, cText));
    EXPECT_EQ(nChapter, 3);
    EXPECT_STREQ(cText.GetResRefString(), "CHPTXT1");
}

TEST_F(ChapterScreenTest, AClientShowsTheHostsChapter) {
    Client();
    SetGlobal("CHAPTER", 1);
    const std::vector<BYTE> a = {'J', 'a', 0, 4, 7, 'C', 'H', 'P', 'T', 'X', 'T', '1'};
    CKestraMessage* pLayer = m_pApp->GetKestraMessage();
    EXPECT_TRUE(pLayer->OnChapter(0, a.data(), static_cast<DWORD>(a.size())));
    EXPECT_EQ(Game()->GetCurrentChapter(), 4);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Chapter());
    ASSERT_NE(Chapter()->m_pMainPanel, nullptr);
    EXPECT_EQ(Chapter()->m_pMainPanel->m_nID, 4u);
    // The host takes no announcement.
    SinglePlayer();
    EXPECT_FALSE(pLayer->OnChapter(0, a.data(), static_cast<DWORD>(a.size())));
}

TEST_F(ChapterScreenTest, AHostKeepsARequestWhileBusyAndNeverGoesBack) {
    Session(TRUE, TRUE, 1);
    SetGlobal("CHAPTER", 2);
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CKestraMessage* pLayer = m_pApp->GetKestraMessage();
    auto Request = [&](BYTE nChapter) {
        const std::vector<BYTE> a = {'J', 'r', 0, nChapter, 7, 'C', 'H', 'P', 'T', 'X', 'T', '1'};
        return pLayer->OnChapterRequest(1, a.data(), static_cast<DWORD>(a.size()));
    };
    EXPECT_FALSE(Request(2)) << "not above the current chapter";
    EXPECT_FALSE(pWorld->m_bChapterPending);
    pWorld->m_bWaitingForSync = 1;
    EXPECT_TRUE(Request(3));
    EXPECT_TRUE(pWorld->m_bChapterPending);
    EXPECT_EQ(pWorld->m_nPendingChapter, 3);
    EXPECT_EQ(Game()->GetCurrentChapter(), 2) << "kept, not done";
    // A kept chapter of 8 or more is dropped.
    EXPECT_TRUE(Request(8));
    EXPECT_FALSE(pWorld->m_bChapterPending);
    EXPECT_TRUE(Request(3));
    // Free again: the world's tick tells the chapter.
    pWorld->m_bWaitingForSync = 0;
    pWorld->CheckPendingChapter();
    EXPECT_FALSE(pWorld->m_bChapterPending);
    EXPECT_EQ(Game()->GetCurrentChapter(), 3);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Chapter());
    EXPECT_EQ(Chapter()->m_pMainPanel->m_nID, 3u);
    EXPECT_EQ(Game()->GetMultiplayerSettings()->m_bListenToJoinRequests, 0) << "closed during the chapter";
    // Done opens the session to new players again.
    Chapter()->OnDoneButtonClick();
    EXPECT_EQ(Game()->GetMultiplayerSettings()->m_bListenToJoinRequests, Chapter()->m_bSavedListenToJoin);
}

}  // namespace
