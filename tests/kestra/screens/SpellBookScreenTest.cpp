// The priest and wizard spell books on their sample layouts "GUIPR" and
// "GUIMG": who sees a member's spells, the page of a level, memorising and
// forgetting with the two-phase highlight, the level keys, the pop-ups, and
// spell lists from saves and peers that do not fit the page.
#include <atomic>
#include <chrono>
#include <thread>

#include "CellWriter.h"
#include "SpellWriter.h"
#include "WinMessages.h"
#include "creatures/CreatureSpells.h"
#include "creatures/Spell.h"
#include "game/ItemsTestSupport.h"
#include "screens/ButtonData.h"
#include "screens/VntScreenPriestSpell.h"
#include "screens/VntScreenWizSpell.h"
#include "screens/controls/SpellBookControls.h"
#include "ui/UIControlLabel.h"
#include "ui/UIPanel.h"

namespace {

// The tests drive both books through the base class they share, so one fixture and one set of
// helpers serve the priest and the wizard. A test gives the member a class and spells, opens a
// book, feeds it clicks and keys, and reads the result from the slots of panel 2 and the member's
// own lists. A click that memorises or forgets starts a highlight, and further clicks are ignored
// until it has run out. For that reason tests either run the highlight to its end between clicks
// or check that the second click did nothing.
typedef CScreenSpellBook B;

class SpellBookScreenTest : public ItemsTest {
protected:
    // The order matters: the layouts go in before OnGameStarted, since the panels are checked as
    // loaded right after it.
    void SetUp() override {
        ItemsTest::SetUp();
        for (const char* szLayout : {"GUIPR", "GUIMG"}) ASSERT_NO_FATAL_FAILURE(AddSampleLayout(szLayout));
        // The file names and their icons differ by a trailing letter: SPPR100 carries the icon
        // SPPR100B, which a slot later shows as SPPR100C.
        for (int i = 0; i < 4; i++) AddSpellFile("SPPR10" + std::to_string(i), CSpell::TYPE_PRIEST, "SPPR10" + std::to_string(i) + "B");
        AddSpellFile("SPWI101", CSpell::TYPE_WIZARD, "SPWI101B");
        for (B* p : {Book(0), Book(1)}) {
            p->OnGameStarted();
            ASSERT_TRUE(p->GetManager()->m_bLoaded);
        }
        m_pMember = Member({40, 60});
        m_pMember->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) = 10;
        // A creature of the game: its quick buttons follow its spells.
        m_pMember->m_bGlobal = TRUE;
        // Class 2 is the fighter. The fighter test sets no class of its own and relies on this
        // one.
        SetClass(2);
    }
    // The books are ended while the game and its resources still stand, and both session flags are
    // cleared by hand, so a session opened by a test does not reach the base class's teardown.
    void TearDown() override {
        for (B* p : {Book(0), Book(1)}) p->OnGameEnded();
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        ItemsTest::TearDown();
    }
    // Builds a first-level spell with one ability as JSON, has the writer turn it into the bytes
    // of a spell file and stores them under the name plus ".SPL". A failed conversion fails the
    // test and returns before anything is stored.
    void AddSpellFile(const std::string& sName, int nType, const std::string& sIcon) {
        const nlohmann::json j = {
            {"name", 60},
            {"type", nType},
            {"level", 1},
            {"icon", sIcon},
            {"abilities",
             {{{"type", 1}, {"location", 2}, {"target", 1}, {"range", 30}, {"minLevel", 1}, {"castingTime", 1},
               {"projectile", 1}, {"features", {{{"opcode", 0}, {"target", 2}, {"timing", 1}}}}}}}};
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CSpellWriter::SpellFromJson(j, a, sError)) << sError;
        AddMapFile(sName + ".SPL", std::string(a.begin(), a.end()));
    }
    // 0 the priest book, 1 the wizard book.
    B* Book(int n) {
        return static_cast<B*>(m_pApp->GetScreen(n == 0 ? KESTRA_SCREEN_PRIEST_SPELL : KESTRA_SCREEN_WIZ_SPELL));
    }
    // Writes the class into both type records, so code that reads either one sees the same class.
    void SetClass(BYTE nClass) {
        m_pMember->m_typeAI.m_nClass = nClass;
        m_pMember->m_liveType.m_nClass = nClass;
    }
    // A cleric with a first-level maximum, known spells and memorised copies
    // (ready or not).
    void Cleric(WORD nMax, int nKnown, std::initializer_list<BOOL> aMemorized) {
        SetClass(3);
        m_pMember->SetMemorizationLevelPriest(0, nMax);
        // The maximum goes into the derived stats as well, so it holds without relying on a
        // recalculation. Index 0 stands for the first spell level.
        m_pMember->m_derivedStats.m_aPriestLevels[0].m_nMaxMemorizable = nMax;
        // Only four priest spell files exist, so the names repeat past the fourth: the sixth known
        // spell, i = 5, is SPPR101 again.
        for (int i = 0; i < nKnown; i++) {
            m_pMember->AddKnownSpellPriest(CResRef(("SPPR10" + std::to_string(i % 4)).c_str()), 0);
        }
        // All the copies are of SPPR100 and keep the order of the list, so {TRUE, FALSE} puts a
        // ready copy in the first slot and a spent one in the second.
        for (BOOL bReady : aMemorized) {
            m_pMember->m_memorizedSpellsPriest[0].AddTail(
                new CMemorizedSpell{CResRef("SPPR100"), static_cast<WORD>(bReady ? CMemorizedSpell::FLAG_MEMORIZED : 0), 0});
        }
    }
    // Gives null when the id is missing from the page or belongs to another kind of control; the
    // layout test depends on that to check the ids between the slots.
    CUIControlButtonSpellBookSlot* Slot(int nBook, DWORD nId) {
        return dynamic_cast<CUIControlButtonSpellBookSlot*>(Book(nBook)->GetManager()->GetPanel(2)->GetControl(nId));
    }
    // The character is chosen before the book is activated, so the page is filled for that member.
    // Calling it again makes the book look afresh at permissions changed in between.
    void Open(int nBook) {
        Book(nBook)->SelectCharacter(0);
        Book(nBook)->OnActivated();
    }
    // Puts the keys at the front of the book's buffer and passes their number, as one key event
    // would.
    void Keys(int nBook, std::initializer_list<BYTE> aKeys) {
        SHORT n = 0;
        for (BYTE k : aKeys) Book(nBook)->m_aPressedKeys[n++] = k;
        Book(nBook)->OnKeyDown(n);
    }
    // Runs the highlight to its end as frames and updates do.
    void RunFlash(int nBook) {
        // The second flag keeps the loop going when a phase has ended but its page refresh is
        // still to be done. The limit of 50 rounds turns a highlight that never ends into a failed
        // check instead of a hang.
        for (int i = 0; i < 50 && (Book(nBook)->IsFlashing() || Book(nBook)->m_bFlashStepEnded); i++) {
            Book(nBook)->UpdateFlash();
            Book(nBook)->FinishFlashStep();
        }
    }
    // Counts the memorised slots that are enabled, which for a member's own book is the level's
    // maximum. Adding the flags up counts slots only as long as each flag is 0 or 1.
    int Frames(int nBook) {
        int n = 0;
        for (DWORD d = B::FIRST_MEMORIZED; d <= B::LAST_MEMORIZED; d++) n += Slot(nBook, d)->m_bSlotEnabled;
        return n;
    }
    // Both ends of the id range are included; a slot counts when it has an icon, whether or not it
    // is enabled.
    int Icons(int nBook, DWORD nFirst, DWORD nLast) {
        int n = 0;
        for (DWORD d = nFirst; d <= nLast; d++) n += !Slot(nBook, d)->m_cIcon.IsEmpty();
        return n;
    }
    CFakeCreature* m_pMember = nullptr;
};

TEST_F(SpellBookScreenTest, TheLayoutsGiveEachIdItsTwin) {
    EXPECT_NE(dynamic_cast<CUIControlButtonPriestSpellSlot*>(Slot(0, 3)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlButtonPriestSpellSlot*>(Slot(0, 50)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlButtonWizSpellSlot*>(Slot(1, 14)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlButtonWizSpellSlot*>(Slot(1, 27)), nullptr);
    // The slot ids lie in two runs with a gap between them: 15 follows the last memorised slot,
    // 14, and 26 comes just before the first known one, 27.
    EXPECT_EQ(Slot(0, 15), nullptr);
    EXPECT_EQ(Slot(0, 26), nullptr);
    for (int n = 0; n < 2; n++) {
        CUIPanel* pInfo = Book(n)->GetManager()->GetPanel(3);
        EXPECT_NE(dynamic_cast<CUIControlButtonSpellBookInfoIcon*>(pInfo->GetControl(2)), nullptr);
        EXPECT_EQ(Book(n)->GetNumVirtualKeys(), 92);
    }
}

TEST_F(SpellBookScreenTest, IconsEndInTheirBooksLetterWhateverTheirLength) {
    struct SCase {
        const char* szIcon;
        const char* szSlot;
        const char* szInfo;
    };
    // The last character is replaced, never added to: "AB" becomes "AC", and the eight characters
    // of "SPPR101B" stay eight as "SPPR101C". A name of one letter becomes the book's letter
    // alone, and an empty name stays empty.
    const SCase aCases[] = {{"", "", ""},           {"A", "C", "B"},          {"AB", "AC", "AB"},
                            {"SPPR", "SPPC", "SPPB"}, {"SPPR101B", "SPPR101C", "SPPR101B"},
                            {"ABCDEFGX", "ABCDEFGC", "ABCDEFGB"}};
    for (const SCase& c : aCases) {
        EXPECT_TRUE(CUIControlButtonSpellBookSlot::IconOf(CResRef(c.szIcon), 'C').IsEqualText(c.szSlot)) << c.szIcon;
        EXPECT_TRUE(CUIControlButtonSpellBookSlot::IconOf(CResRef(c.szIcon), 'B').IsEqualText(c.szInfo)) << c.szIcon;
    }
}

TEST_F(SpellBookScreenTest, AFighterSeesNothingAndADisabledPage) {
    // The fighter is given known spells on purpose, so an empty priest page comes from the book's
    // rule and not from an empty list.
    m_pMember->AddKnownSpellPriest(CResRef("SPPR100"), 0);
    m_pMember->AddKnownSpellMage(CResRef("SPWI101"), 0);
    Open(0);
    EXPECT_EQ(Icons(0, B::FIRST_KNOWN, B::LAST_KNOWN), 0);
    EXPECT_EQ(Frames(0), 0);
    EXPECT_FALSE(Book(0)->GetManager()->GetPanel(2)->m_bEnabled);
    Open(1);
    EXPECT_EQ(Icons(1, B::FIRST_KNOWN, B::LAST_KNOWN), 1) << "the wizard book shows known spells without a maximum";
    EXPECT_FALSE(Book(1)->GetManager()->GetPanel(2)->m_bEnabled);
}

TEST_F(SpellBookScreenTest, AClericMemorisesUpToItsMaximumAfterTheTwoPhaseFlash) {
    // A party rests only in a game that could be saved now, in an area
    // where resting is allowed; no rest encounter interrupts it at random.
    Game()->m_bGameLoaded = TRUE;
    for (CGameArea* pArea : Game()->m_gameAreas) {
        // The array of areas can have empty places.
        if (pArea == nullptr) continue;
        pArea->m_header.m_areaType |= 0x20;
        pArea->m_rest.m_enabled = 0;
    }
    // Two copies under a maximum of three fill slots 3 and 4 and leave slot 5 for the next one.
    Cleric(3, 2, {TRUE, FALSE});
    Open(0);
    EXPECT_TRUE(Book(0)->GetManager()->GetPanel(2)->m_bEnabled);
    EXPECT_EQ(Frames(0), 3);
    EXPECT_EQ(Icons(0, B::FIRST_MEMORIZED, B::LAST_MEMORIZED), 2);
    EXPECT_TRUE(Slot(0, 27)->m_cIcon.IsEqualText("SPPR100C"));
    Book(0)->OnSpellButtonClick(28);
    EXPECT_TRUE(Book(0)->m_cLastSound.IsEqualText("GAM_24"));
    ASSERT_TRUE(Book(0)->IsFlashing());
    EXPECT_EQ(Book(0)->m_pFlashButton, Slot(0, 28)) << "first the known spell lights up";
    // The third copy came from the click on 28. Had this click been taken as well, the list would
    // hold four.
    Book(0)->OnSpellButtonClick(27);
    EXPECT_EQ(m_pMember->m_memorizedSpellsPriest[0].GetCount(), 3) << "input is ignored during the flash";
    // One call is enough to end the phase here. The two calls are kept apart to show the split:
    // drawing marks the phase as ended, and only the update changes the page and moves the
    // highlight on.
    Book(0)->UpdateFlash();
    EXPECT_TRUE(Slot(0, 5)->m_cIcon.IsEmpty()) << "the render only asks for the refresh";
    Book(0)->FinishFlashStep();
    EXPECT_FALSE(Slot(0, 5)->m_cIcon.IsEmpty()) << "the update shows the new copy";
    EXPECT_EQ(Book(0)->m_pFlashButton, Slot(0, 5)) << "then its slot lights up";
    RunFlash(0);
    EXPECT_FALSE(Book(0)->IsFlashing());
    EXPECT_EQ(Icons(0, B::FIRST_MEMORIZED, B::LAST_MEMORIZED), 3);
    EXPECT_FALSE(Slot(0, 5)->m_bReady) << "a new copy waits for a rest";
    // Clears the sound of the successful click, so the check below can tell that the refused one
    // played nothing.
    Book(0)->m_cLastSound = CResRef();
    Book(0)->OnSpellButtonClick(27);
    EXPECT_EQ(m_pMember->m_memorizedSpellsPriest[0].GetCount(), 3) << "a fourth does nothing";
    EXPECT_TRUE(Book(0)->m_cLastSound.IsEmpty());
    EXPECT_FALSE(Book(0)->IsFlashing());
    // The party's rest readies it.
    Book(0)->RequestRest();
    // The rest request opens a question first; button 0 is the answer that goes through with it.
    Book(0)->OnErrorButtonClick(0);
    EXPECT_TRUE(Slot(0, 5)->m_bReady);
}

// The highlight steps on the main thread's frames while the update thread
// takes the clicks and shows what each phase changed: spells memorised and
// forgotten one after another with frames drawn all the while end with the
// page showing them, each highlight run through both its phases.
TEST_F(SpellBookScreenTest, TheFlashRunsOnTheFramesWhileTheUpdateTakesTheClicks) {
    // A highlight of eight frames, so that each phase lasts several.
    SCellSource cFlash;
    for (int i = 0; i < 8; i++) {
        SCellFrameSource cFrame;
        cFrame.nWidth = cFrame.nHeight = 4;
        // One byte for each pixel, 4 by 4.
        cFrame.aPixels.assign(16, 1);
        cFlash.aFrames.push_back(cFrame);
        cFlash.aSequences.resize(1);
        cFlash.aSequences[0].push_back(i);
    }
    const std::vector<uint8_t> aFlash = CCellWriter::WriteCell(cFlash);
    AddMapFile("FLASH.BAM", std::string(aFlash.begin(), aFlash.end()));
    // SetUp started the book before this cell existed, so it is ended and started again to load
    // the new highlight. The frame count asserted below shows that it did.
    Book(0)->OnGameEnded();
    Book(0)->OnGameStarted();
    Game()->m_bGameLoaded = TRUE;
    Cleric(4, 2, {});
    Open(0);
    ASSERT_EQ(Book(0)->m_vcFlash.GetFrameCount(0, FALSE), 8);
    std::atomic<bool> bStop{false};
    // No ASSERT may stand between here and the join: it would return from the test with the thread
    // still joinable, and the destructor of std::thread then ends the whole program.
    std::thread cFrames([&] {
        while (!bStop) {
            // Marks the whole screen for drawing on each pass, so there is always something to
            // render while the highlight runs.
            Book(0)->GetManager()->InvalidateRect(nullptr);
            Book(0)->RenderScreen();
            std::this_thread::yield();
        }
    });
    // Clicks taken by the update thread, each once the highlight before it
    // has ended.
    auto Click = [&](DWORD nControl) {
        // A highlight that gets stuck gives up after 30 seconds and shows up in the checks at the
        // end, instead of hanging the run.
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waiting for the highlight alone is not enough, as a phase may have ended with its
        // refresh still owed. A click made too early would be ignored and the final count would be
        // wrong.
        while ((Book(0)->IsFlashing() || Book(0)->m_bFlashStepEnded) && std::chrono::steady_clock::now() < tEnd) {
            Book(0)->UpdateScreen();
            std::this_thread::yield();
        }
        Book(0)->OnSpellButtonClick(nControl);
    };
    // Three copies stay below the maximum of four, so none of these clicks is refused for lack of
    // room.
    for (DWORD nKnown : {B::FIRST_KNOWN, B::FIRST_KNOWN + 1, B::FIRST_KNOWN}) Click(nKnown);
    // A copy not yet readied by a rest goes without a question.
    Click(B::FIRST_MEMORIZED);
    // The last highlight must run out while frames are still being drawn, since only the frame
    // thread moves it forward.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((Book(0)->IsFlashing() || Book(0)->m_bFlashStepEnded) && std::chrono::steady_clock::now() < tEnd) {
        Book(0)->UpdateScreen();
        std::this_thread::yield();
    }
    bStop = true;
    // The frame thread is finished before the results are read, so nothing draws while they are
    // checked.
    cFrames.join();
    EXPECT_FALSE(Book(0)->IsFlashing());
    EXPECT_EQ(m_pMember->m_memorizedSpellsPriest[0].GetCount(), 2) << "three memorised, one forgotten";
    EXPECT_EQ(Icons(0, B::FIRST_MEMORIZED, B::LAST_MEMORIZED), 2) << "the page shows them";
}

TEST(SpellBookFlashTest, TheHighlightSitsCentredOnItsButtonAndInsideIt) {
    struct SCase {
        SIZE szFrame;
        POINT ptCenter;
        POINT ptDraw;
        RECT rClip;
    };
    // A 52-pixel button at (100, 200).
    const RECT rButton = {100, 200, 152, 252};
    // Half the difference in size, but never less than zero, gives the clip's corner: a 40-pixel
    // frame on 52 pixels starts 6 in, at 106. The draw point adds the frame's own centre to that,
    // 106 + 20 = 126, while the clip stays put. At 64 wide the offset would be -6, so it becomes 0
    // and the clip ends at the button's right edge, 152.
    const SCase aCases[] = {
        {{40, 40}, {0, 0}, {106, 206}, {106, 206, 146, 246}},    // smaller: moved by half the difference
        {{40, 40}, {20, 20}, {126, 226}, {106, 206, 146, 246}},  // a centred frame lands on the same pixels
        {{52, 52}, {0, 0}, {100, 200}, {100, 200, 152, 252}},    // the button's size
        {{64, 30}, {0, 0}, {100, 211}, {100, 211, 152, 241}},    // wider: its left edge on the button's, cut
        {{41, 41}, {0, 0}, {105, 205}, {105, 205, 146, 246}},    // an odd difference rounds down
    };
    for (const SCase& c : aCases) {
        POINT ptDraw;
        RECT rClip;
        B::PlaceFlash(rButton, c.szFrame, c.ptCenter, ptDraw, rClip);
        const std::string sWhere = std::to_string(c.szFrame.cx) + "x" + std::to_string(c.szFrame.cy);
        EXPECT_EQ(ptDraw.x, c.ptDraw.x) << sWhere;
        EXPECT_EQ(ptDraw.y, c.ptDraw.y) << sWhere;
        EXPECT_EQ(rClip.left, c.rClip.left) << sWhere;
        EXPECT_EQ(rClip.top, c.rClip.top) << sWhere;
        EXPECT_EQ(rClip.right, c.rClip.right) << sWhere;
        EXPECT_EQ(rClip.bottom, c.rClip.bottom) << sWhere;
    }
}

TEST_F(SpellBookScreenTest, AReadyCopyAsksFirstAndASpentOneIsForgottenAtOnce) {
    Cleric(3, 1, {TRUE, FALSE});
    CButtonData cQuick;
    cQuick.m_icon = CResRef("SPPR100");
    // Two uses match the two memorised copies, so forgetting one has to bring the count down to 1.
    cQuick.m_useCount = 2;
    cQuick.m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
    cQuick.m_abilityRef.m_spellRes = CResRef("SPPR100");
    m_pMember->SetQuickSpellButton(0, cQuick);
    Open(0);
    Book(0)->OnSpellButtonClick(3);
    ASSERT_NE(Book(0)->GetTopPopupPanel(), nullptr);
    EXPECT_EQ(Book(0)->GetTopPopupPanel()->m_nID, B::PANEL_MESSAGE2);
    EXPECT_EQ(Book(0)->m_strrefError, 11824);
    EXPECT_EQ(Book(0)->GetErrorButtonText(0), 17507);
    EXPECT_EQ(Book(0)->GetErrorButtonText(1), 13727);
    Keys(0, {VK_ESCAPE});
    EXPECT_EQ(m_pMember->m_memorizedSpellsPriest[0].GetCount(), 2) << "Escape keeps it";
    // Slot 4 holds the second copy, the spent one. The ready copy stays in slot 3 for the question
    // asked further down.
    Book(0)->OnSpellButtonClick(4);
    EXPECT_EQ(Book(0)->GetTopPopupPanel(), nullptr) << "a spent copy goes without a question";
    EXPECT_EQ(m_pMember->m_memorizedSpellsPriest[0].GetCount(), 1);
    EXPECT_TRUE(Book(0)->m_cLastSound.IsEqualText("GAM_44"));
    EXPECT_EQ(Book(0)->m_pFlashButton, Slot(0, 4));
    EXPECT_EQ(m_pMember->GetQuickSpellButton(0).m_useCount, 1) << "its quick spell counts one fewer";
    // The highlight of the forgotten copy has to end first, or the next click would be ignored.
    RunFlash(0);
    Book(0)->OnSpellButtonClick(3);
    Book(0)->OnErrorButtonClick(0);
    EXPECT_EQ(m_pMember->m_memorizedSpellsPriest[0].GetCount(), 0) << "the answer forgets it";
    Book(0)->OnSpellButtonClick(3);
    EXPECT_EQ(Book(0)->GetTopPopupPanel(), nullptr) << "an empty slot does nothing";
}

TEST_F(SpellBookScreenTest, TheFirstAndLastLevelsAreSilentEnds) {
    struct SCase {
        int nBook;
        SHORT nLast;
        const char* szSound;
    };
    // Levels count from 0: the priest book has seven, ending at 6, and the wizard book nine,
    // ending at 8. Each book has its own sound for turning to another level.
    const SCase aCases[] = {{0, 6, "GAM_06"}, {1, 8, "GAM_05"}};
    for (const SCase& c : aCases) {
        Open(c.nBook);
        B* p = Book(c.nBook);
        p->m_cLastLevelSound = CResRef();
        Keys(c.nBook, {VK_PRIOR});
        EXPECT_EQ(p->m_nCurrentLevel, 0);
        EXPECT_TRUE(p->m_cLastLevelSound.IsEmpty()) << c.nBook;
        // Twelve presses are more than either book has levels, so both are pushed against their
        // end.
        for (int i = 0; i < 12; i++) Keys(c.nBook, {VK_NEXT});
        EXPECT_EQ(p->m_nCurrentLevel, c.nLast) << c.nBook;
        EXPECT_TRUE(p->m_cLastLevelSound.IsEqualText(c.szSound)) << c.nBook;
        p->m_cLastLevelSound = CResRef();
        Keys(c.nBook, {VK_NEXT});
        EXPECT_EQ(p->m_nCurrentLevel, c.nLast);
        EXPECT_TRUE(p->m_cLastLevelSound.IsEmpty()) << "silent at the last level";
        // Numbers outside the range, below or above, must not take the book off its levels; after
        // both calls it still stands at the last one.
        p->SetLevel(-1);
        p->SetLevel(99);
        EXPECT_EQ(p->m_nCurrentLevel, c.nLast);
        p->RequestRest();
        Keys(c.nBook, {VK_PRIOR});
        EXPECT_EQ(p->m_nCurrentLevel, c.nLast) << "ignored with a pop-up open";
        Keys(c.nBook, {VK_ESCAPE});
        EXPECT_EQ(p->GetTopPopupPanel(), nullptr);
        p->SetLevel(0);
    }
}

TEST_F(SpellBookScreenTest, InASessionAnotherPlayersCharacterShowsOnlyToTheHostOrALeader) {
    Cleric(3, 2, {TRUE});
    // The id differs from the 3 passed to OpenSession below, which makes the member another
    // player's character.
    m_pMember->m_remotePlayerID = 7;
    struct SCase {
        BOOL bHost;
        BOOL bLeader;
        BOOL bShow;
    };
    const SCase aCases[] = {{FALSE, FALSE, FALSE}, {TRUE, FALSE, TRUE}, {FALSE, TRUE, TRUE}};
    for (const SCase& c : aCases) {
        OpenSession(3, c.bHost);
        // Permission 6 is the one that makes a player a leader. It is set before the book is
        // opened, because opening decides what is shown.
        Game()->m_cPermission.SetPermission(6, static_cast<BYTE>(c.bLeader));
        Open(0);
        EXPECT_EQ(Book(0)->m_bShowSpells, c.bShow);
        EXPECT_EQ(Icons(0, B::FIRST_KNOWN, B::LAST_KNOWN), c.bShow ? 2 : 0);
        EXPECT_EQ(Icons(0, B::FIRST_MEMORIZED, B::LAST_MEMORIZED), 0) << "memorised copies stay hidden";
        EXPECT_EQ(Frames(0), 0);
        // With one copy under a maximum of three there is room for another, so a click that got
        // through would raise the count to two. Being host or leader lets a player look, not
        // change.
        Book(0)->OnSpellButtonClick(27);
        EXPECT_EQ(m_pMember->m_memorizedSpellsPriest[0].GetCount(), 1) << "clicks change nothing";
    }
    Game()->m_cPermission.SetPermission(6, 0);
}

// Lists from saves and peers: more spells than the page has buttons, copies
// past the maximum, spells without a resource. Nothing reads past a list.
TEST_F(SpellBookScreenTest, ListsThatDoNotFitThePageAreShownInPart) {
    // Fifteen copies against a maximum of two: the twelve memorised slots all show an icon, but
    // only two are enabled.
    Cleric(2, 30, {TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE});
    m_pMember->AddKnownSpellPriest(CResRef("NOSPELL"), 0);
    // With this entry the list holds sixteen copies, and the one without a resource lies beyond
    // the twelve slots. That is why the missing spell is also put straight into a slot further
    // down.
    m_pMember->m_memorizedSpellsPriest[0].AddTail(new CMemorizedSpell{CResRef("NOSPELL"), 1, 0});
    Open(0);
    EXPECT_EQ(Icons(0, B::FIRST_MEMORIZED, B::LAST_MEMORIZED), 12);
    EXPECT_EQ(Frames(0), 2);
    // The first and last button of each run, where a wrong index would show first. Escape closes
    // the question that a ready copy brings up, so the next click is taken.
    for (DWORD d : {3u, 14u, 27u, 50u}) {
        Slot(0, d)->Render(TRUE);
        Book(0)->OnSpellButtonClick(d);
        RunFlash(0);
        Keys(0, {VK_ESCAPE});
    }
    // Goes through all seven priest levels; beyond the first, this test has given the member no
    // spells.
    for (SHORT nLevel = 0; nLevel < 7; nLevel++) Book(0)->SetLevel(nLevel);
    Slot(0, 27)->SetSpell(CResRef("NOSPELL"));
    EXPECT_TRUE(Slot(0, 27)->m_cIcon.IsEmpty()) << "a spell without a resource has no icon";
    // The information pop-up has to open and close even when the spell it describes has no
    // resource.
    Book(0)->m_cResSpellDescription = CResRef("NOSPELL");
    Book(0)->SummonPopup(B::PANEL_INFO);
    Keys(0, {VK_RETURN});
    EXPECT_EQ(Book(0)->GetTopPopupPanel(), nullptr);
}

}  // namespace
