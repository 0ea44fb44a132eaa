// The creation pop-ups that set a character's numbers, on the sample data:
// the bounded ability roll, the ability and proficiency adjusters with the
// stored roll, the thief skills, the hated race list's scrolling and the
// first-level spell choices.
#include <cstdlib>
#include <cstring>

#include "DisplayFixture.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/controls/CreateCharNumberControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// The order here is the index order of the column name arrays below and of m_aAbilityMinimums and
// m_aAbilityMaximums, so index 1 is dexterity in each of them. Reordering one alone would compare
// a score with another ability's bounds. The exceptional strength byte is not among the six and is
// checked by itself.
const int s_aAbilityAt[CSCREENCREATECHAR_ABILITIES] = {CSCREENCREATECHAR_AT_STR, CSCREENCREATECHAR_AT_DEX,
                                                       CSCREENCREATECHAR_AT_CON, CSCREENCREATECHAR_AT_INT,
                                                       CSCREENCREATECHAR_AT_WIS, CSCREENCREATECHAR_AT_CHR};

// Opens the creation pop-ups on a real creation screen and drives them by panel and control id.
// Tests write scores and point pools directly to reach an edge, act through Repeat or Click, then
// read back the creature, the screen's counters and the help text.
class CreateCharNumbersTest : public DisplayTest {
protected:
    // The order matters: the game must run before the screen can be fetched, the panels must be
    // loaded before they are used, and the creature exists only after StartCreateChar. A failed
    // ASSERT here ends SetUp, and the test framework then skips the test body.
    void SetUp() override {
        DisplayTest::SetUp();
        StartGame(640);
        m_pCreate = static_cast<CScreenCreateChar*>(m_pApp->GetScreen(KESTRA_SCREEN_CREATE_CHAR));
        ASSERT_NE(m_pCreate, nullptr);
        m_pCreate->OnThreadsStarted();
        ASSERT_TRUE(m_pCreate->GetManager()->m_bLoaded);
        Game()->InitGame();
        m_pCreate->StartCreateChar(0, CSCREENCREATECHAR_MODE_NEW_GAME);
        ASSERT_NE(m_pCreate->m_nCharacterId, CGameObjectArray::INVALID_INDEX);
        m_pApp->SelectScreen(m_pCreate);
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    // Looks the creature up by id on each call and returns null if the share is refused or the
    // object is no sprite.
    CGameSprite* Sprite() {
        const LONG nId = m_pCreate->m_nCharacterId;
        CGameObject* p = nullptr;
        if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        // The share is given back before the pointer is returned, so a test holds none while it
        // calls into the screen.
        Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return dynamic_cast<CGameSprite*>(p);
    }
    CUIPanel* Panel(DWORD n) { return m_pCreate->GetManager()->GetPanel(n); }
    CUIControlBase* Control(DWORD nPanel, DWORD nID) { return Panel(nPanel)->GetControl(nID); }
    // The id of the topmost pop-up, or -1 when none is open. The signed result keeps -1 apart from
    // panel ids.
    LONG TopPopup() {
        CUIPanel* p = m_pCreate->GetTopPopup();
        return p != nullptr ? static_cast<LONG>(p->m_nID) : -1;
    }
    // Race, class and kit set as the earlier steps set them.
    void Identity(BYTE nRace, BYTE nClass, WORD nKit = CSCREENCREATECHAR_NO_KIT) {
        // The identity is written first, then ResetAIType runs on it, and ApplyClassChoice comes
        // last so that it works from the new race, class and kit.
        CGameSprite* p = Sprite();
        p->m_startType.m_nGender = 1;
        p->m_startType.m_nRace = nRace;
        p->m_startType.m_nClass = nClass;
        p->m_startType.m_nAlign = 0x22;
        // The kit takes two bytes of the byte-wide base stats, so it is copied as a WORD.
        // Assigning through BaseStat would keep only the low byte: 0x100 would become 0.
        memcpy(&p->BaseStat(CSCREENCREATECHAR_AT_KIT), &nKit, 2);
        p->ResetAIType();
        m_pCreate->WithCreature([this](CGameSprite& c) { m_pCreate->ApplyClassChoice(c); });
    }
    // Opens the pop-up directly, without walking through the earlier creation steps, and checks
    // that it came out on top.
    void Open(DWORD nPanel) {
        m_pCreate->WithCreature([&](CGameSprite& c) { m_pCreate->SummonPopup(nPanel, c); });
        ASSERT_EQ(TopPopup(), static_cast<LONG>(nPanel));
    }
    // The text the help display of a pop-up shows.
    CString Help(DWORD nPanel, DWORD nText) {
        // Only the first string of the display is read. A wrong control type or an empty display
        // gives an empty string, which then fails the comparison with the expected text.
        CUIControlTextDisplay* p = dynamic_cast<CUIControlTextDisplay*>(Control(nPanel, nText));
        if (p == nullptr || p->GetStringCount() == 0) return CString();
        CString sLabel, sText;
        p->GetString(0, sLabel, sText);
        sText.TrimRight();
        return sText;
    }
    // A string as a help display shows it.
    static CString Str(LONG nStrRef) {
        // Trailing blanks are trimmed just as Help trims them, so that the two sides of a
        // comparison differ only in their words.
        CString s = FetchString(nStrRef);
        s.TrimRight();
        return s;
    }
    // One step of an auto-repeat button, as a press or a held repeat does it.
    void Repeat(DWORD nPanel, DWORD nID) {
        // OnRepeat is called directly, so one call is exactly one step and no timer is involved.
        // The ASSERT ends only this helper, not the calling test.
        CUIControlButtonAutoRepeat* p = dynamic_cast<CUIControlButtonAutoRepeat*>(Control(nPanel, nID));
        ASSERT_NE(p, nullptr) << nPanel << "/" << nID;
        p->OnRepeat();
    }
    // Calls the click handler whatever m_bEnabled says. The tests rely on this to show that a
    // disabled recall button or an excluded spell refuses by itself.
    void Click(DWORD nPanel, DWORD nID) {
        CUIControlButton* p = dynamic_cast<CUIControlButton*>(Control(nPanel, nID));
        ASSERT_NE(p, nullptr) << nPanel << "/" << nID;
        p->OnLButtonClick(0, 0);
    }
    // An id without a button also counts as not enabled.
    BOOL Enabled(DWORD nPanel, DWORD nID) {
        CUIControlButton* p = dynamic_cast<CUIControlButton*>(Control(nPanel, nID));
        return p != nullptr && p->m_bEnabled;
    }
    CScreenCreateChar* m_pCreate = nullptr;
};

// ---------------------------------------------------------------------------
// Dice and the roll

TEST_F(CreateCharNumbersTest, RollDiceDropsTheLowestWhenAsked) {
    for (unsigned nSeed : {1u, 2u, 7u, 99u, 12345u}) {
        SCOPED_TRACE(nSeed);
        WinSrand(nSeed);
        int aRolls[4];
        // Predicts the dice by drawing from the same generator with the same seed. This holds only
        // while RollDice takes one WinRand per die and maps it as value % sides + 1, so a change
        // in how it draws breaks the test even if its odds stay the same.
        for (int& n : aRolls) n = WinRand() % 6 + 1;
        // The lowest die starts at 7, above any face of a six-sided die, so the first die always
        // replaces it. Rolls of 3, 5, 2 and 6 give a sum of 16 and a low of 2: 14 with the drop,
        // 16 without.
        int nSum = 0, nLow = 7;
        for (int n : aRolls) {
            nSum += n;
            if (n < nLow) nLow = n;
        }
        // Seeding again rewinds the generator. Without it RollDice would go on from the fifth draw
        // and the prediction would not match.
        WinSrand(nSeed);
        EXPECT_EQ(CScreenCreateChar::RollDice(6, 4, TRUE), nSum - nLow);
        WinSrand(nSeed);
        EXPECT_EQ(CScreenCreateChar::RollDice(6, 4, FALSE), nSum);
    }
    EXPECT_EQ(CScreenCreateChar::RollDice(0, 3, FALSE), 0) << "no sides, no roll";
    EXPECT_EQ(CScreenCreateChar::RollDice(6, 0, FALSE), 0);
}

TEST_F(CreateCharNumbersTest, EveryRolledSetReachesSeventyFiveWithinTheRacesBounds) {
    const CRuleTables& cRules = Game()->m_cRuleTables;
    static const char* s_aMin[] = {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"};
    static const char* s_aMax[] = {"MAX_STR", "MAX_DEX", "MAX_CON", "MAX_INT", "MAX_WIS", "MAX_CHR"};
    static const char* s_aMod[] = {"MOD_STR", "MOD_DEX", "MOD_CON", "MOD_INT", "MOD_WIS", "MOD_CHR"};
    struct {
        BYTE nRace;
        BYTE nClass;
        WORD nKit;
    } aCases[] = {{1, 2, CSCREENCREATECHAR_NO_KIT}, {5, 4, CSCREENCREATECHAR_NO_KIT}, {2, 1, 0x100},
                  {4, 2, CSCREENCREATECHAR_NO_KIT}, {1, 6, CSCREENCREATECHAR_NO_KIT}, {6, 13, CSCREENCREATECHAR_NO_KIT},
                  {3, 12, CSCREENCREATECHAR_NO_KIT}};
    for (const auto& c : aCases) {
        // The class choice is applied once per case, before the forty rolls, since the roll is
        // checked against the minimums and maximums the screen holds for that character.
        Identity(c.nRace, c.nClass, c.nKit);
        LPCSTR szRace = CRuleTables::GetRaceKey(c.nRace);
        for (unsigned nSeed = 1; nSeed <= 40; nSeed++) {
            SCOPED_TRACE(testing::Message() << "race " << int(c.nRace) << " class " << int(c.nClass) << " seed "
                                            << nSeed);
            // Each roll gets its own fixed seed, so a failure can be repeated from the race, class
            // and seed in the trace.
            WinSrand(nSeed);
            m_pCreate->WithCreature([this](CGameSprite& s) { m_pCreate->RollAbilityScores(s); });
            int nSum = 0;
            for (int i = 0; i < CSCREENCREATECHAR_ABILITIES; i++) {
                const int nScore = Sprite()->BaseStat(s_aAbilityAt[i]);
                // The race's adjustment shifts both ends of its range. A row with minimum 3,
                // maximum 18 and adjustment 1 would allow 4 to 19.
                const LONG nMod = CRuleTables::GetLong(cRules.m_tAbRaceAd, s_aMod[i], szRace);
                EXPECT_GE(nScore, CRuleTables::GetLong(cRules.m_tAbRaceRq, s_aMin[i], szRace) + nMod) << i;
                EXPECT_LE(nScore, CRuleTables::GetLong(cRules.m_tAbRaceRq, s_aMax[i], szRace) + nMod) << i;
                // The score must also lie within the bounds the screen itself keeps, because those
                // are what the raise and lower buttons stop at later.
                EXPECT_GE(nScore, m_pCreate->m_aAbilityMinimums[i]) << i;
                EXPECT_LE(nScore, m_pCreate->m_aAbilityMaximums[i]) << i;
                nSum += nScore;
            }
            EXPECT_GE(nSum, CSCREENCREATECHAR_ROLL_TOTAL);
            // The total has to come from the scores alone: a fresh roll leaves no points over to
            // spend.
            EXPECT_EQ(m_pCreate->m_nAbilityPoints, 0);
        }
    }
}

TEST_F(CreateCharNumbersTest, ExceptionalStrengthByClassAndRace) {
    // Pairs of cases separate the two conditions. Class 2 has the extra value with race 1 but not
    // with race 5, so race counts; race 1 has it with class 2 but not with class 1, so class
    // counts.
    struct {
        BYTE nRace;
        BYTE nClass;
        bool bExtra;
    } aCases[] = {{1, 2, true}, {5, 2, false}, {5, 12, false}, {1, 7, true}, {3, 6, true},
                  {1, 1, false}, {1, 4, false}, {1, 3, false}, {2, 11, false}};
    for (const auto& c : aCases) {
        Identity(c.nRace, c.nClass);
        for (unsigned nSeed = 1; nSeed <= 30; nSeed++) {
            SCOPED_TRACE(testing::Message() << "race " << int(c.nRace) << " class " << int(c.nClass));
            WinSrand(nSeed);
            m_pCreate->WithCreature([this](CGameSprite& s) { m_pCreate->RollAbilityScores(s); });
            // The strength score itself is not looked at. For an entitled character the extra byte
            // must be 1 to 100 on each of the thirty seeds, whatever strength was rolled; for the
            // others it must be 0, which means none.
            const BYTE nExtra = Sprite()->BaseStat(CSCREENCREATECHAR_AT_STR_EXTRA);
            if (c.bExtra) {
                EXPECT_GE(nExtra, 1);
                EXPECT_LE(nExtra, 100);
            } else {
                EXPECT_EQ(nExtra, 0);
            }
        }
    }
}

TEST_F(CreateCharNumbersTest, TablesThatAllowNoValidSetEndTheRollWithTheBestFound) {
    Identity(1, 2);
    CRuleTables& cRules = Game()->m_cRuleTables;
    struct {
        const char* szName;
        const char* szRaceRq;
        // The range accepted for each score once the roll has given up. The crossed case allows 0
        // to 255, the whole range of a byte, so what it really checks is that RollAbilityScores
        // returns at all.
        int nLow;
        int nHigh;
    } aCases[] = {
        // Every score valid, but six of at most 10 never reach 75.
        {"sum out of reach",
         "2DA V1.0\n0\n       MIN_STR MIN_DEX MIN_CON MIN_INT MIN_WIS MIN_CHR MAX_STR MAX_DEX MAX_CON MAX_INT MAX_WIS "
         "MAX_CHR\nHUMAN  3 3 3 3 3 3 10 10 10 10 10 10\n",
         3, 10},
        // A race whose minimum lies above its maximum: no roll is valid.
        {"bounds crossed",
         "2DA V1.0\n0\n       MIN_STR MIN_DEX MIN_CON MIN_INT MIN_WIS MIN_CHR MAX_STR MAX_DEX MAX_CON MAX_INT MAX_WIS "
         "MAX_CHR\nHUMAN  17 17 17 17 17 17 4 4 4 4 4 4\n",
         0, 255},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szName);
        // Replaces the race requirements in the running game's own rules. Six scores of at most 10
        // make 60, short of 75, so a roll that repeated until it succeeded would never end. The
        // race adjustment table stays as loaded, so the range 3 to 10 expects no adjustment for
        // this race.
        cRules.m_tAbRaceRq.ParseText(c.szRaceRq);
        WinSrand(3);
        m_pCreate->WithCreature([this](CGameSprite& s) { m_pCreate->RollAbilityScores(s); });
        for (int nAt : s_aAbilityAt) {
            EXPECT_GE(Sprite()->BaseStat(nAt), c.nLow);
            EXPECT_LE(Sprite()->BaseStat(nAt), c.nHigh);
        }
    }
}

// ---------------------------------------------------------------------------
// Adjusters and the stored roll

TEST_F(CreateCharNumbersTest, AbilityButtonsStopAtTheBoundsAndNeedPoints) {
    Identity(1, 2);
    Open(CSCREENCREATECHAR_PANEL_ABILITIES);
    CGameSprite* p = Sprite();
    // The bounds are read from the screen rather than written as numbers, so the steps below hold
    // for whatever the sample tables give this race and class.
    const BYTE nMax = m_pCreate->m_aAbilityMaximums[CSCREENCREATECHAR_ABILITY_DEX];
    const BYTE nMin = m_pCreate->m_aAbilityMinimums[CSCREENCREATECHAR_ABILITY_DEX];
    // At the maximum with points: nothing moves, 14838 is shown.
    p->BaseStat(CSCREENCREATECHAR_AT_DEX) = nMax;
    m_pCreate->m_nAbilityPoints = 3;
    // In panel 4, control 18 raises dexterity, 19 lowers it and 29 is the help text.
    Repeat(4, 18);
    EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_DEX), nMax);
    EXPECT_EQ(m_pCreate->m_nAbilityPoints, 3);
    EXPECT_STREQ(Help(4, 29), Str(14838));
    // Below it one point moves.
    p->BaseStat(CSCREENCREATECHAR_AT_DEX) = static_cast<BYTE>(nMax - 1);
    Repeat(4, 18);
    EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_DEX), nMax);
    EXPECT_EQ(m_pCreate->m_nAbilityPoints, 2);
    // At the minimum lowering shows 14840.
    p->BaseStat(CSCREENCREATECHAR_AT_DEX) = nMin;
    Repeat(4, 19);
    EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_DEX), nMin);
    EXPECT_EQ(m_pCreate->m_nAbilityPoints, 2);
    EXPECT_STREQ(Help(4, 29), Str(14840));
    // With no points raising does nothing at all, lowering still works.
    p->BaseStat(CSCREENCREATECHAR_AT_DEX) = static_cast<BYTE>(nMin + 2);
    m_pCreate->m_nAbilityPoints = 0;
    // Puts a known text in the help display first. Otherwise a message left from the step before
    // could not be told from one newly written.
    m_pCreate->UpdateHelp(4, 29, 9584);
    Repeat(4, 18);
    EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_DEX), nMin + 2);
    EXPECT_STREQ(Help(4, 29), Str(9584)) << "no help text changes either";
    // Lowering needs no points because it gives one back: the score goes from the minimum plus 2
    // to the minimum plus 1, and the pool from 0 to 1.
    Repeat(4, 19);
    EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_DEX), nMin + 1);
    EXPECT_EQ(m_pCreate->m_nAbilityPoints, 1);
}

TEST_F(CreateCharNumbersTest, StoreChangeAndRecallRestoreTheSevenBytesAndThePoints) {
    Identity(1, 2);
    Open(CSCREENCREATECHAR_PANEL_ABILITIES);
    EXPECT_FALSE(Enabled(4, 38)) << "nothing stored on opening";
    CGameSprite* p = Sprite();
    // Six abilities and the exceptional strength byte. A store that left out the seventh would
    // bring back the strength score with another roll's extra value.
    const int aAt[7] = {CSCREENCREATECHAR_AT_STR, CSCREENCREATECHAR_AT_STR_EXTRA, CSCREENCREATECHAR_AT_DEX,
                        CSCREENCREATECHAR_AT_CON, CSCREENCREATECHAR_AT_INT,       CSCREENCREATECHAR_AT_WIS,
                        CSCREENCREATECHAR_AT_CHR};
    // Recall with nothing stored changes nothing.
    BYTE aBefore[7];
    for (int i = 0; i < 7; i++) aBefore[i] = p->BaseStat(aAt[i]);
    m_pCreate->m_nAbilityPoints = 4;
    // Control 38 recalls and is disabled at this point. The click still reaches its handler, which
    // has to leave the scores and the 4 points alone.
    Click(4, 38);
    for (int i = 0; i < 7; i++) EXPECT_EQ(p->BaseStat(aAt[i]), aBefore[i]) << i;
    EXPECT_EQ(m_pCreate->m_nAbilityPoints, 4);
    // Control 37 stores the current scores together with the 4 points, and that enables the recall
    // button.
    Click(4, 37);
    EXPECT_TRUE(Enabled(4, 38));
    Click(4, 2);  // a new roll over the stored one
    // Writes 5 to 11 over the new roll and empties the pool, so the recall has to restore all
    // seven bytes and the points from its own copy.
    for (int i = 0; i < 7; i++) p->BaseStat(aAt[i]) = static_cast<BYTE>(5 + i);
    m_pCreate->m_nAbilityPoints = 0;
    Click(4, 38);
    for (int i = 0; i < 7; i++) EXPECT_EQ(p->BaseStat(aAt[i]), aBefore[i]) << i;
    EXPECT_EQ(m_pCreate->m_nAbilityPoints, 4);
    // Summoning the pop-up again forgets the stored roll.
    m_pCreate->OnCancelPopup();
    Open(CSCREENCREATECHAR_PANEL_ABILITIES);
    EXPECT_TRUE(m_pCreate->HasNoStoredAbilities());
    EXPECT_FALSE(Enabled(4, 38));
}

TEST_F(CreateCharNumbersTest, ProficiencyStarsStopAtTheClassMaximumAndHideForbiddenRows) {
    Identity(1, 2);
    Open(CSCREENCREATECHAR_PANEL_PROFICIENCIES);
    CGameSprite* p = Sprite();
    // The expected maximum comes from the rules for class 2, so the loops below follow the sample
    // data. It must be above 0 or the raising steps would prove nothing.
    const LONG nMax = Game()->m_cRuleTables.GetFirstLevelProficiencyMaximum(2);
    ASSERT_GT(nMax, 0);
    EXPECT_EQ(m_pCreate->m_nMaxProficiency, nMax);
    ASSERT_GT(m_pCreate->m_nProficiencyPoints, 0);
    EXPECT_FALSE(Enabled(9, 0)) << "points left";
    // Row 0 (raise 11, lower 12, category 2) up to the maximum, then 15986.
    m_pCreate->m_nProficiencyPoints = 10;
    // Ten points are more than the row can take here, so the class maximum is what stops the
    // raising and not an empty pool. A maximum of 2 would leave 8 points.
    for (LONG i = 0; i < nMax; i++) Repeat(9, 11);
    EXPECT_EQ(p->GetProficiency(2), nMax);
    EXPECT_EQ(m_pCreate->m_nProficiencyPoints, 10 - nMax);
    Repeat(9, 11);
    EXPECT_EQ(p->GetProficiency(2), nMax);
    EXPECT_STREQ(Help(9, 68), Str(15986));
    // The marks of row 0 are lit as far as the stars reach.
    for (DWORD nMark = 27; nMark < 32; nMark++) {
        // The five marks of the row have ids 27 to 31, and the mark at 27 + n is lit when n is
        // below the number of stars. Two stars light 27 and 28.
        auto* pStar = dynamic_cast<CUIControlButtonCharGenProficiencyStar*>(Control(9, nMark));
        ASSERT_NE(pStar, nullptr);
        EXPECT_EQ(pStar->IsLit(), static_cast<LONG>(nMark - 27) < nMax) << nMark;
    }
    // Lowering to 0, and no further.
    for (LONG i = 0; i < nMax + 2; i++) Repeat(9, 12);
    // The loop presses two times more than there are stars. The pool coming back to exactly 10
    // shows that the extra presses refunded nothing.
    EXPECT_EQ(p->GetProficiency(2), 0);
    EXPECT_EQ(m_pCreate->m_nProficiencyPoints, 10);
    // With no points raising does nothing.
    m_pCreate->m_nProficiencyPoints = 0;
    Repeat(9, 11);
    EXPECT_EQ(p->GetProficiency(2), 0);
    // A mage's forbidden kinds hide both buttons of their row.
    Identity(1, 1);
    // The pop-up is closed and opened again after the class change, so that the rows are checked
    // as set up for the new class.
    m_pCreate->OnCancelPopup();
    Open(CSCREENCREATECHAR_PANEL_PROFICIENCIES);
    const CRuleTables& cRules = Game()->m_cRuleTables;
    struct {
        DWORD nRaise;
        SHORT nCategory;
    } aRows[] = {{11, 2}, {13, 14}, {21, 7}, {133, 13}, {137, 0}, {139, 1}};
    for (const auto& r : aRows) {
        // The expectation is asked from the same rule table, so the test does not fix which kinds
        // are forbidden. Any allowance other than 0 counts as allowed, and the lowering button's
        // id is the raising one's plus 1.
        const BOOL bAllowed =
            cRules.GetWeaponClassAllowance(1, 1, 1, FALSE, r.nCategory, CSCREENCREATECHAR_NO_KIT) != 0;
        EXPECT_EQ(Control(9, r.nRaise)->m_bActive, bAllowed) << r.nRaise;
        EXPECT_EQ(Control(9, r.nRaise + 1)->m_bActive, bAllowed) << r.nRaise;
    }
}

TEST_F(CreateCharNumbersTest, AProficiencyLineHasOneToNineteenPluses) {
    Open(CSCREENCREATECHAR_PANEL_ABILITIES);
    // The line is appended to whatever display is passed in, so the help text of the ability
    // pop-up serves as a scratch area.
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(Control(4, 29));
    ASSERT_NE(pText, nullptr);
    struct {
        int nCount;
        const char* szPluses;
    } aCases[] = {{0, nullptr}, {20, nullptr}, {-1, nullptr}, {3, "+++"}, {1, "+"}, {19, "+++++++++++++++++++"}};
    // Counts of 0, 20 and -1 lie just outside or below the range and must add no line at all, not
    // even the name without pluses.
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nCount);
        // Cleared for each case, as the string count is checked and the lines of earlier cases
        // would add up.
        pText->RemoveAll();
        m_pCreate->AppendProficiencyLine(pText, 8733, c.nCount);
        if (c.szPluses == nullptr) {
            EXPECT_EQ(pText->GetStringCount(), 0);
            continue;
        }
        ASSERT_EQ(pText->GetStringCount(), 1);
        CString sLabel, sText;
        pText->GetString(0, sLabel, sText);
        // Label and text are joined before comparing, so it does not matter how the line is split
        // between them.
        CString sLine = sLabel + sText;
        sLine.TrimRight();
        EXPECT_STREQ(sLine, FetchString(8733) + " " + c.szPluses);
    }
}

// ---------------------------------------------------------------------------
// Thief skills and the hated race list

TEST_F(CreateCharNumbersTest, SkillPointsGoOneARepeatUpToAHundredAndNeverBelowTheStart) {
    Identity(1, 4);
    Open(CSCREENCREATECHAR_PANEL_SKILLS);
    CGameSprite* p = Sprite();
    EXPECT_EQ(m_pCreate->m_nSkillPoints, 30);
    for (int nAt : {0x67, 0x68, 0x69, 0x6A}) EXPECT_EQ(p->BaseStat(nAt), 0);
    EXPECT_FALSE(Enabled(6, 0));
    // Stealth (11 raises): 30 repeats spend the 30 points.
    for (int i = 0; i < 35; i++) Repeat(6, 11);
    // The loop repeated 35 times with 30 points in the pool, so the last five repeats must have
    // changed nothing.
    EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_STEALTH), 30);
    EXPECT_EQ(m_pCreate->m_nSkillPoints, 0);
    EXPECT_TRUE(Enabled(6, 0));
    // At 100 every further raise shows 14841.
    m_pCreate->m_nSkillPoints = 5;
    p->BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS) = 99;
    Repeat(6, 13);
    EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS), 100);
    for (int i = 0; i < 3; i++) {
        Repeat(6, 13);
        EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS), 100);
        EXPECT_STREQ(Help(6, 19), Str(14841));
    }
    // Of the 5 points set above, one took the skill from 99 to 100. The three refused raises cost
    // nothing, which leaves 4.
    EXPECT_EQ(m_pCreate->m_nSkillPoints, 4);
    // Lowering stops at the value the skill had on opening: 14842.
    struct {
        DWORD nLower;
        int nAt;
    } aSkills[] = {{12, CSCREENCREATECHAR_AT_STEALTH}, {14, CSCREENCREATECHAR_AT_FIND_TRAPS},
                   {16, CSCREENCREATECHAR_AT_PICK_POCKETS}, {18, CSCREENCREATECHAR_AT_OPEN_LOCKS}};
    for (const auto& s : aSkills) {
        SCOPED_TRACE(s.nLower);
        // 120 repeats are more than the highest value of 100, so each skill reaches its starting
        // value of 0 and is then lowered again, which brings up the message.
        for (int i = 0; i < 120; i++) Repeat(6, s.nLower);
        EXPECT_EQ(p->BaseStat(s.nAt), 0);
        EXPECT_STREQ(Help(6, 19), Str(14842));
    }
    // The 4 points left, 30 from stealth and 100 from find traps make 134. The refund is one per
    // step down, even for the 99 that were written straight into the stat; the other two skills
    // were at 0 and give nothing.
    EXPECT_EQ(m_pCreate->m_nSkillPoints, 4 + 30 + 100);
}

TEST_F(CreateCharNumbersTest, TheHatedRaceListScrollsWithinItsRows) {
    Identity(1, 12);
    Open(CSCREENCREATECHAR_PANEL_HATED_RACE);
    auto* pBar = dynamic_cast<CUIControlScrollBarCharGenHatedRace*>(Control(15, 1));
    ASSERT_NE(pBar, nullptr);
    struct {
        int nFrom;
        int nStep;  // 0 up, 1 down, 2 page up, 3 page down
        // Used only by the page steps. Paging up 2 lines from row 5 gives 3, while 0 lines still
        // moves by a page: from 2 up to 0, and from 3 down to 6. The top row stays between 0 and
        // 6.
        SHORT nLines;
        int nTo;
    } aCases[] = {{6, 1, 0, 6}, {0, 0, 0, 0}, {3, 3, 0, 6}, {5, 2, 2, 3}, {2, 2, 0, 0}, {4, 1, 0, 5}, {1, 0, 0, 0}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nFrom << " step " << c.nStep);
        m_pCreate->SetTopHatedRace(c.nFrom);
        switch (c.nStep) {
            case 0: pBar->OnScrollUp(); break;
            case 1: pBar->OnScrollDown(); break;
            case 2: pBar->OnPageUp(c.nLines); break;
            default: pBar->OnPageDown(c.nLines); break;
        }
        EXPECT_EQ(m_pCreate->m_nTopHatedRace, c.nTo);
    }
    // The knob at the end of its range shows rows 6 to 11.
    pBar->m_nKnobOffset = pBar->m_nKnobRange;
    pBar->OnKnobMoved();
    EXPECT_EQ(m_pCreate->m_nTopHatedRace, 6);
    CString s;
    // Buttons 2 to 7 show six rows, and button n shows entry top + n - 2. With top row 6, button 7
    // shows entry 11, the last one visible.
    static_cast<CUIControlButton*>(Control(15, 7))->GetText(s);
    EXPECT_STREQ(s, FetchString(CScreenCreateChar::GetHatedRaceListStrRef(168)));
    // With top row 4 the third row button picks entry 6, value 115.
    m_pCreate->SetTopHatedRace(4);
    // Button 4 with top row 4 gives 4 + 4 - 2 = 6. Picking must add the scroll position, or the
    // click would take entry 2.
    Click(15, 4);
    EXPECT_EQ(Sprite()->BaseStat(CSCREENCREATECHAR_AT_HATED_RACE), 115);
    EXPECT_STREQ(Help(15, 8), Str(3296));
}

// ---------------------------------------------------------------------------
// Spells

TEST_F(CreateCharNumbersTest, ASpecialistChoosesThreeSpellsAGeneralistTwoAndExcludedOnesAreDisabled) {
    struct {
        WORD nKit;
        int nChoose;
    } aCases[] = {{CSCREENCREATECHAR_NO_KIT, 2}, {0x100, 3}, {0x40, 3}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nKit);
        // The same creature is used for each kit, so the identity is set anew before the pop-up is
        // opened and fills its buttons.
        Identity(1, 1, c.nKit);
        Open(CSCREENCREATECHAR_PANEL_MAGE_SPELLS);
        EXPECT_EQ(m_pCreate->m_nSpellsToChoose, c.nChoose);
        int nShown = 0;
        for (DWORD n = 2; n <= 25; n++) {
            auto* pButton = dynamic_cast<CUIControlButtonCharGenMageSpell*>(Control(7, n));
            ASSERT_NE(pButton, nullptr);
            // A button without a spell must be disabled. It is skipped here because there is no
            // resource to load for it.
            if (pButton->m_cSpell.IsEmpty()) {
                EXPECT_FALSE(pButton->m_bEnabled) << n;
                continue;
            }
            nShown++;
            CSpell cSpell(pButton->m_cSpell);
            // The spell's data must be loaded before its level and flags can be read, and each
            // Demand is paired with the Release at the end of the pass.
            ASSERT_TRUE(cSpell.Demand());
            EXPECT_EQ(cSpell.GetLevel(), 1);
            // The exclusion flags and the kit are compared bit by bit. Flags that contain 0x40
            // disable the spell for kit 0x40 but not, by that bit alone, for kit 0x100.
            EXPECT_EQ(pButton->m_bEnabled, (cSpell.GetExclusionFlags() & c.nKit) == 0) << n;
            cSpell.Release();
        }
        EXPECT_GE(nShown, 16) << "every first-level spell of the sample list";
        // Choosing: excluded buttons refuse, enabled ones take until none are left.
        int nChosen = 0;
        for (DWORD n = 2; n <= 25; n++) {
            auto* pButton = static_cast<CUIControlButtonCharGenMageSpell*>(Control(7, n));
            if (pButton->m_cSpell.IsEmpty()) continue;
            Click(7, n);
            // Refused buttons are sorted out before the count is looked at, so they use up no
            // choice. With two choices, the first two enabled buttons become selected and any
            // later enabled one stays unselected.
            if (!pButton->m_bEnabled) {
                EXPECT_FALSE(pButton->m_bSelected) << n;
            } else if (nChosen < c.nChoose) {
                EXPECT_TRUE(pButton->m_bSelected) << n;
                nChosen++;
                // Choosing writes to the creature at once. The lookup gives an index of 0 or more
                // when the spell is known and -1 when it is not; level index 0 stands for
                // first-level spells.
                EXPECT_GE(Sprite()->FindKnownSpellMage(pButton->m_cSpell, 0), 0);
            } else {
                EXPECT_FALSE(pButton->m_bSelected) << "none left to choose";
            }
        }
        EXPECT_EQ(m_pCreate->m_nSpellsToChoose, 0);
        EXPECT_TRUE(Enabled(7, 0));
        // A selected one gives its choice back.
        for (DWORD n = 2; n <= 25; n++) {
            auto* pButton = static_cast<CUIControlButtonCharGenMageSpell*>(Control(7, n));
            if (!pButton->m_bSelected) continue;
            Click(7, n);
            EXPECT_FALSE(pButton->m_bSelected);
            EXPECT_EQ(Sprite()->FindKnownSpellMage(pButton->m_cSpell, 0), -1);
            // One deselection is enough: the count must then be exactly 1, and going on would give
            // back more choices.
            break;
        }
        EXPECT_EQ(m_pCreate->m_nSpellsToChoose, 1);
        m_pCreate->OnCancelPopup();
    }
}

// What a player reads off the pop-ups: a chosen spell, a memorised one
// and a chosen gender are drawn marked, their neighbours plain.
TEST_F(CreateCharNumbersTest, TheChosenSpellsAndTheChosenGenderAreDrawnMarked) {
    const DWORD GOLD = Rgb(230, 190, 60);  // the chosen face's frame
    auto Marked = [&](DWORD nPanel, DWORD nID) {
        CUIControlBase* p = Control(nPanel, nID);
        const POINT pt = Panel(nPanel)->m_ptOrigin;
        // Tests one pixel, on the control's left edge at half its height. Control positions are
        // relative to their panel, so the panel's origin is added.
        return Pixel(pt.x + p->m_nX, pt.y + p->m_nY + p->m_nHeight / 2) == GOLD;
    };
    auto Drawn = [&]() {
        // Clears the buffer and invalidates the whole screen before rendering, so that a gold
        // pixel from an earlier drawing cannot pass for a mark.
        FillBack(0);
        m_pCreate->GetManager()->InvalidateRect(nullptr);
        m_pCreate->GetManager()->Render();
    };
    Identity(1, 1);
    Open(CSCREENCREATECHAR_PANEL_MAGE_SPELLS);
    Drawn();
    EXPECT_FALSE(Marked(7, 2));
    Click(7, 2);
    Drawn();
    EXPECT_TRUE(Marked(7, 2)) << "the chosen spell";
    EXPECT_FALSE(Marked(7, 3)) << "a spell not chosen";
    // The second choice brings the count to 0, which completes the pop-up so that Done can go on
    // to memorising.
    Click(7, 3);
    m_pCreate->OnDoneButtonClick();
    ASSERT_EQ(TopPopup(), static_cast<LONG>(CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE));
    Click(16, 2);
    Drawn();
    EXPECT_TRUE(Marked(16, 2)) << "the memorised spell";
    EXPECT_FALSE(Marked(16, 3));
    m_pCreate->OnCancelPopup();
    Open(CSCREENCREATECHAR_PANEL_GENDER);
    Click(1, 3);
    Drawn();
    EXPECT_TRUE(Marked(1, 3)) << "the chosen gender";
    EXPECT_FALSE(Marked(1, 2));
}

TEST_F(CreateCharNumbersTest, ASpellIconEndingInCIsDrawnWithItsBForm) {
    Identity(1, 1);
    Open(CSCREENCREATECHAR_PANEL_MAGE_SPELLS);
    auto* pButton = dynamic_cast<CUIControlButtonCharGenMageSpell*>(Control(7, 2));
    ASSERT_NE(pButton, nullptr);
    pButton->SetSpell(CResRef("SPWI101"));
    // SetSpell works out the icon from the spell it is given: the expected icon is the spell's
    // name with a B at the end, for both name prefixes.
    EXPECT_STREQ(pButton->m_cIcon.GetResRefString(), "SPWI101B");
    pButton->SetSpell(CResRef("SPPR101"));
    EXPECT_STREQ(pButton->m_cIcon.GetResRefString(), "SPPR101B");
    pButton->SetSpell(CResRef("NOSUCH"));
    EXPECT_TRUE(pButton->m_cIcon.IsEmpty()) << "a missing spell has no icon";
    // A spell that cannot be found must also clear the tooltip reference to 0, so nothing of the
    // spell set just before remains.
    EXPECT_EQ(pButton->GetToolTipStrRef(), 0u);
    pButton->SetSpell(CResRef());
    EXPECT_TRUE(pButton->m_cSpell.IsEmpty());
}

TEST_F(CreateCharNumbersTest, ASelectedMemorisationButtonUnmemorisesTheFirstCopy) {
    Identity(1, 1);
    CGameSprite* p = Sprite();
    // The spells are made known before the pop-up opens, in this order, so button 2 stands for
    // known spell 0 and button 3 for known spell 1.
    p->AddKnownSpellMage(CResRef("SPWI101"), 0);
    p->AddKnownSpellMage(CResRef("SPWI103"), 0);
    Open(CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE);
    ASSERT_GT(m_pCreate->m_nSpellsToChoose, 0) << "a first-level mage memorises";
    p->SetMemorizationLevelMage(0, 4);
    // Both the creature's memorisation level and the derived maximum are raised to 4, so that the
    // three copies memorised below fit. The screen's own count is set separately.
    p->m_derivedStats.m_aWizardLevels[0].m_nMaxMemorizable = 4;
    m_pCreate->m_nSpellsToChoose = 3;
    EXPECT_FALSE(static_cast<CUIControlButtonToggle*>(Control(16, 2))->m_bSelected) << "opening unselects";
    // Two copies of the first spell, one of the second.
    Click(16, 2);
    SHORT nIndex = 0;
    // Memorises behind the screen's back, second known spell first, so the list reads SPWI101,
    // SPWI103, SPWI101. These calls leave m_nSpellsToChoose alone, which is why only the click
    // counts and 3 becomes 2.
    p->MemorizeSpellMage(0, 1, nIndex);
    p->MemorizeSpellMage(0, 0, nIndex);
    auto* pButton = static_cast<CUIControlButtonToggle*>(Control(16, 2));
    EXPECT_TRUE(pButton->m_bSelected);
    EXPECT_EQ(m_pCreate->m_nSpellsToChoose, 2);
    // The button is selected, so this click removes instead of adding. Taking out the first
    // SPWI101 leaves SPWI103, SPWI101; removing the last copy would leave SPWI101 in front.
    Click(16, 2);
    EXPECT_FALSE(pButton->m_bSelected);
    EXPECT_EQ(m_pCreate->m_nSpellsToChoose, 3);
    ASSERT_NE(p->GetMemorizedSpellMage(0, 0), nullptr);
    EXPECT_STREQ(p->GetMemorizedSpellMage(0, 0)->m_spellId.GetResRefString(), "SPWI103")
        << "the first copy went, the rest kept their order";
    ASSERT_NE(p->GetMemorizedSpellMage(0, 1), nullptr);
    EXPECT_STREQ(p->GetMemorizedSpellMage(0, 1)->m_spellId.GetResRefString(), "SPWI101");
    EXPECT_EQ(p->GetMemorizedSpellMage(0, 2), nullptr);
    // Buttons past the known spells are empty and disabled.
    EXPECT_FALSE(Enabled(16, 4));
    // With none left, an unselected button changes nothing.
    m_pCreate->m_nSpellsToChoose = 0;
    Click(16, 3);
    EXPECT_FALSE(static_cast<CUIControlButtonToggle*>(Control(16, 3))->m_bSelected);
}

}  // namespace
