// The journal: entries that stand once, chapters held to 0..6, notes placed
// among the entries a player sees, saved records (a bad chapter refused),
// and chapter files wrapped at 70 characters under a plain save name only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameJournal.h"
#include "objects/GameAIBase.h"
#include "objects/ObjectsTestSupport.h"
#include "script/Variable.h"

namespace {

class JournalTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
        // One member of the party, whom this machine controls.
        CGameSprite* pMember = new CGameSprite();
        Objects().Add(&pMember->m_id, pMember);
        Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = pMember->GetId();
        Game().m_nCharacters = 1;
        g_sCurrentSaveName = "default";
    }
    void TearDown() override {
        m_pApp->m_cTlkTable.CloseOverride();
        g_sCurrentSaveName = "default";
        GameTest::TearDown();
    }
    CGameJournal& Journal() { return Game().m_cJournal; }
    // The text references of a chapter, in order.
    std::vector<LONG> Chapter(LONG nChapter) {
        std::vector<LONG> a;
        auto* pList = Journal().GetChapter(nChapter);
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) a.push_back(pList->GetNext(pos)->m_strText);
        return a;
    }
    CGameJournalEntry* Entry(LONG nChapter, int n) {
        auto* pList = Journal().GetChapter(nChapter);
        POSITION pos = pList->FindIndex(n);
        return pos != nullptr ? pList->GetAt(pos) : nullptr;
    }
    void SetChapterVariable(LONG nValue) {
        CVariable cVariable;
        cVariable.SetName("CHAPTER");
        cVariable.m_nValue = nValue;
        Game().GetVariables()->AddKey(cVariable);
    }
};

TEST_F(JournalTest, ATextStandsOnceAndChaptersAreHeldToTheSeven) {
    SetChapterVariable(9);
    Game().m_worldTime.m_gameTime = 4500;
    Journal().AddEntry(100, 0);
    EXPECT_EQ(Chapter(6), (std::vector<LONG>{100})) << "chapter 9 adds to the last";
    EXPECT_EQ(Entry(6, 0)->m_nTime, 4500u);
    EXPECT_EQ(Entry(6, 0)->m_bCharacterMask, CGAMEJOURNAL_MASK_ALL);
    SetChapterVariable(-3);
    Journal().AddEntry(101, 1);
    EXPECT_EQ(Chapter(0), (std::vector<LONG>{101})) << "chapter -3 adds to the first";
    // The same text again, in any chapter, leaves the first entry alone.
    EXPECT_TRUE(Journal().AddEntryToChapter(100, 2, 9000, 0));
    Journal().AddEntry(101, 0);
    EXPECT_TRUE(Chapter(2).empty());
    EXPECT_EQ(Chapter(0).size(), 1u);
    EXPECT_EQ(Journal().GetCount(), 2);

    // Scripts: an entry of type 1 in the shown chapter is done; the first
    // entry of a text goes, wherever it stands.
    Journal().SetEntryDone(101);
    EXPECT_EQ(Entry(0, 0)->m_wType, 2);
    Journal().SetEntryDone(101);
    EXPECT_EQ(Entry(0, 0)->m_wType, 2) << "only type 1 turns to 2";
    Journal().RemoveEntry(100);
    EXPECT_TRUE(Chapter(6).empty());
    Journal().RemoveEntry(555);
    EXPECT_EQ(Journal().GetCount(), 1);
    Journal().ClearAll();
    EXPECT_EQ(Journal().GetCount(), 0);
}

// The script's remove and finish actions: the text's entry goes from
// whichever chapter holds it, and an entry of the chapter shown (here the
// first) turns from open (type 1) to done (type 2); elsewhere it stays open.
TEST_F(JournalTest, TheScriptsRemoveAndFinishActionsReachTheirEntry) {
    auto* pActor = new CGameAIBase();
    ASSERT_EQ(Objects().Add(&pActor->m_id, pActor), CGameObjectArray::SUCCESS);
    struct {
        const char* szCase;
        SHORT nAction;
        LONG strText;
        LONG nChapter;
        std::vector<LONG> aLeft[2];
        WORD nType;
    } aCases[] = {
        {"removed from a later chapter", 244, 31, 4, {{30}, {}}, 0},
        {"removed from the first chapter", 244, 30, 0, {{}, {31}}, 0},
        {"finished in the chapter shown", 245, 30, 0, {{30}, {31}}, 2},
        {"not finished in a chapter not shown", 245, 31, 4, {{30}, {31}}, 1},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        Journal().ClearAll();
        ASSERT_TRUE(Journal().AddEntryToChapter(30, 0, 0, 1));
        ASSERT_TRUE(Journal().AddEntryToChapter(31, 4, 0, 1));
        CAIAction cAction;
        cAction.m_nId = c.nAction;
        cAction.m_nParam1 = c.strText;
        pActor->SetCurrAction(cAction);
        EXPECT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Chapter(0), c.aLeft[0]);
        EXPECT_EQ(Chapter(4), c.aLeft[1]);
        if (c.nType != 0) {
            EXPECT_EQ(Entry(c.nChapter, 0)->m_wType, c.nType);
        }
    }
}

// In a session a player sees the entries of the members he plays: an entry
// only a member of another player's saw is passed over; alone he plays them
// all.
TEST_F(JournalTest, APlayerSeesTheEntriesOfTheMembersHePlays) {
    auto* pSecond = new CGameSprite();
    Objects().Add(&pSecond->m_id, pSecond);
    Game().m_aCharacters[1] = Game().m_aCharacterPortraits[1] = pSecond->GetId();
    Game().m_nCharacters = 2;
    ASSERT_TRUE(Journal().AddEntryToChapter(40, 0, 0, 1));
    Entry(0, 0)->m_bCharacterMask = 0x02;
    ASSERT_TRUE(Journal().AddEntryToChapter(41, 0, 0, 2));
    Entry(0, 1)->m_bCharacterMask = 0x01;
    struct {
        const char* szCase;
        BOOL bSession;
        DWORD aController[2];
        BYTE nMask;
        WORD nFirstType;
    } aCases[] = {
        {"alone", FALSE, {0, 0}, 0x03, 1},
        {"playing the first member", TRUE, {7, 8}, 0x01, 2},
        {"playing the second member", TRUE, {8, 7}, 0x02, 1},
    };
    CGameObject* aMembers[2] = {nullptr, pSecond};
    Objects().GetShare(Game().m_aCharacters[0], CGameObjectArray::THREAD_ASYNCH, &aMembers[0]);
    Objects().ReleaseShare(Game().m_aCharacters[0], CGameObjectArray::THREAD_ASYNCH);
    ASSERT_NE(aMembers[0], nullptr);
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        if (c.bSession) OpenSession(7, FALSE);
        for (int i = 0; i < 2; i++) aMembers[i]->m_remotePlayerID = static_cast<LONG>(c.aController[i]);
        EXPECT_EQ(Game().GetLocalCharacterMask(), c.nMask);
        EXPECT_EQ(Journal().GetEntryType(0), c.nFirstType);
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
    }
}

TEST_F(JournalTest, NotesArePlacedAmongWhatTheirOwnerSeesAndLiveInTheOverride) {
    // A hidden entry, two entries every member sees, and one more.
    Journal().AddEntryToChapter(10, 1, 0, 0);
    Entry(1, 0)->m_bCharacterMask = 0x02;
    Journal().AddEntryToChapter(11, 1, 0, 0);
    Journal().AddEntryToChapter(12, 1, 0, 0);
    Journal().AddEntryToChapter(13, 1, 0, 0);
    ASSERT_TRUE(Journal().InsertNote("my note", 2, 1, 77, 0x01, 0));
    const std::vector<LONG> aChapter = Chapter(1);
    ASSERT_EQ(aChapter.size(), 5u);
    EXPECT_EQ(aChapter[3], static_cast<LONG>(TLK_OVERRIDE_FIRST_REF)) << "after the second visible entry";
    EXPECT_EQ(aChapter[4], 13);
    EXPECT_EQ(Entry(1, 3)->m_bCharacterMask, 0x01);
    EXPECT_EQ(Entry(1, 3)->m_nTime, 77u);

    // A position past the last visible entry appends.
    ASSERT_TRUE(Journal().InsertNote("last", 40, 1, 0, 0x01, 0));
    EXPECT_EQ(Chapter(1).back(), static_cast<LONG>(TLK_OVERRIDE_FIRST_REF + 1));

    // Changing and deleting count the entries the mask sees: position 2 of
    // mask 1 is the first note.
    CString sText;
    Journal().ChangeNoteInChapter(2, "changed", 1, 0x01);
    ASSERT_TRUE(m_pApp->m_cTlkTable.FetchOverride(TLK_OVERRIDE_FIRST_REF, sText));
    EXPECT_STREQ(sText, "changed");
    Journal().ChangeNoteInChapter(9, "nobody", 1, 0x01);
    EXPECT_EQ(Chapter(1).size(), 6u) << "no entry at that position: nothing changes";
    Journal().ChangeNoteInChapter(2, "", 1, 0x01);
    EXPECT_EQ(Chapter(1).size(), 5u);
    EXPECT_FALSE(m_pApp->m_cTlkTable.FetchOverride(TLK_OVERRIDE_FIRST_REF, sText)) << "its text left the override";

    // The shown chapter (0 here) by position over every entry.
    Journal().AddNote("in the current chapter", 0, 3);
    EXPECT_TRUE(Journal().IsNote(0));
    EXPECT_EQ(Journal().GetEntryType(0), 3);
    EXPECT_STREQ(Journal().GetEntryText(0), "in the current chapter");
    Journal().ReleaseNoteText(0);
    EXPECT_FALSE(Journal().IsNote(0)) << "a note whose type is not 0 gives its text back";
    EXPECT_EQ(Chapter(0).size(), 1u) << "the entry stays";
    EXPECT_FALSE(Journal().IsNote(5));
    EXPECT_EQ(Journal().GetEntryType(5), 0);
}

TEST_F(JournalTest, SavedRecordsComeBackAndABadChapterIsRefused) {
    Journal().AddEntryToChapter(20, 0, 5, 1);
    Journal().AddEntryToChapter(21, 4, 6, 0);
    Journal().InsertNote("mine", 0, 4, 7, 0x01, 0);
    std::vector<CSavedGameJournalEntry> aSaved(Journal().GetCount());
    ASSERT_EQ(aSaved.size(), 3u);
    Journal().MarshalEntries(aSaved.data());
    EXPECT_EQ(aSaved[0].m_strText, 20u);
    EXPECT_EQ(aSaved[0].m_bType, 1);
    EXPECT_EQ(aSaved[1].m_chapter, 4);
    EXPECT_EQ(aSaved[1].m_bCharacterMask, 0x01) << "the note stands first in its chapter";
    EXPECT_EQ(aSaved[2].m_nTime, 6u);

    aSaved[2].m_bCharacterMask = 0;
    Journal().ClearAll();
    ASSERT_TRUE(Journal().UnmarshalEntries(aSaved.data(), 3));
    EXPECT_EQ(Chapter(4), (std::vector<LONG>{static_cast<LONG>(TLK_OVERRIDE_FIRST_REF), 21}));
    EXPECT_EQ(Entry(4, 1)->m_bCharacterMask, 1) << "a mask of 0 loads as 1";
    EXPECT_EQ(Entry(0, 0)->m_wType, 1);

    Journal().ClearAll();
    aSaved[1].m_chapter = 7;
    EXPECT_FALSE(Journal().UnmarshalEntries(aSaved.data(), 3));
    EXPECT_EQ(Journal().GetCount(), 0) << "nothing of a refused block is added";
}

TEST_F(JournalTest, LinesWrapAtSeventyCharacters) {
    const std::string s70(70, 'a');
    const struct {
        std::string sText;
        std::string sWrapped;
        const char* szWhy;
    } aCases[] = {
        {std::string(150, 'x'), std::string(70, 'x') + "\n" + std::string(70, 'x') + "\n" + std::string(10, 'x'),
         "no blank: cut at 70"},
        {"short", "short", "the last part has no line feed"},
        {"one\ntwo", "one\ntwo", "a line feed ends a line"},
        {std::string(60, 'a') + " " + std::string(20, 'b'), std::string(60, 'a') + "\n" + std::string(20, 'b'),
         "cut at the last blank"},
        {s70, s70 + "\n", "exactly 70 characters"},
        {"", "", "nothing"},
    };
    for (const auto& c : aCases) {
        CString sOut;
        CGameJournal::WriteWrappedText(c.sText.c_str(), sOut);
        EXPECT_EQ(std::string(sOut), c.sWrapped) << c.szWhy;
    }
}

TEST_F(JournalTest, ChaptersAreExportedIntoTheSaveFolderUnderAPlainNameOnly) {
    std::filesystem::create_directories(PathOf("save/default"));
    Journal().AddEntryToChapter(30, 0, 0, 0);
    Journal().InsertNote(CString(std::string(150, 'n').c_str()), 1, 0, 0, 0x01, 0);
    Journal().InsertNote("someone else's", 2, 0, 0, 0x02, 0);
    EXPECT_STREQ(CGameJournal::GetChapterFileName(0), ".\\save\\default\\Chapter 0.txt");
    ASSERT_TRUE(Journal().ExportChapter(0));
    ASSERT_TRUE(Exists("save/default/Chapter 0.txt"));
    EXPECT_EQ(ReadFile("save/default/Chapter 0.txt"),
              ":\n\n : \n\n :\n" + std::string(70, 'n') + "\n" + std::string(70, 'n') + "\n" + std::string(10, 'n') +
                  "\n\n")
        << "an empty title, then the lines this machine sees";

    // Every chapter that holds an entry; an empty one writes no file.
    Journal().AddEntryToChapter(31, 5, 0, 0);
    Journal().ExportAllChapters();
    EXPECT_TRUE(Exists("save/default/Chapter 5.txt"));
    EXPECT_FALSE(Exists("save/default/Chapter 3.txt"));

    for (const char* szName : {"..", "a\\b", "c/d", "hd0:x", ""}) {
        g_sCurrentSaveName = szName;
        EXPECT_TRUE(CGameJournal::GetChapterFileName(0).IsEmpty()) << szName;
        EXPECT_FALSE(Journal().ExportChapter(0)) << szName;
    }
    EXPECT_FALSE(Exists("save/Chapter 0.txt"));
    // A save folder that is not there: nothing is written.
    g_sCurrentSaveName = "missing";
    EXPECT_FALSE(Journal().ExportChapter(0));
}

}  // namespace
