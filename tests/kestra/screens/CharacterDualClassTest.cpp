// Dual-classing on the record screen with the sample fighter as the
// fixture: who may dual-class (and to what), the change of class itself, and
// what a cancelled wizard takes back; class, race and ability bytes from
// outside the tables.
#include <cstring>
#include <vector>

#include "screens/CharacterScreenFixture.h"
#include "creatures/GameSprite.h"
#include "effects/QuorvelMisc.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCharacter.h"
#include "screens/controls/CharacterDualClassControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

const int AT_ABILITIES[6] = {0x238, 0x23C, 0x23D, 0x23A, 0x23B, 0x23E};

// The sample characters the cases start from: the party, in this order, and
// others the rules are asked about outside it.
const char* const PARTY[] = {"QRFTR17", "QRFTR16", "QRDRUID", "QRRNGR5", "QRCLRC5", "QRFGTMG"};
// The enumerators are positions in PARTY, and Select and Rejoin use them to index m_aIds and the
// party arrays too, so both lists must change together: RANGER is 3 and PARTY[3] is "QRRNGR5".
enum { FIGHTER17, FIGHTER16, DRUID, RANGER, CLERIC, FIGHTER_MAGE };
// The sample fighters' stars and the sample cleric's.
const BYTE FIGHTER_STARS[15] = {2};
// Elements left out of a braced initialiser are zero, so this is 0 in fifteen categories, while
// FIGHTER_STARS is 2 in category 0 and 0 in the other fourteen. ExpectChanged compares whichever
// it is given against the stars set aside.
const BYTE NO_STARS[15] = {};

// Cases work either on the selected party member, through Sprite(), or on a character made on the
// spot and handed straight to the screen's functions. GoogleTest builds a new fixture object for
// each case, so m_nId and the members of derived fixtures start afresh.
class CharacterDualClassTest : public CharacterScreenFixture {
protected:
    // A fatal assertion inside a helper returns from that helper alone, hence the wrappers:
    // without them the set-up would go on with a missing party. Select comes last because it reads
    // the party's ids, and it leaves the strength 17 fighter selected for every case.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CharacterScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(JoinParty(PARTY));
        // Leaving a class asks 17 of its main ability here (the sample rules
        // ask 15), so that strength 16 falls short of it.
        Game()->m_cRuleTables.m_tAbDCScRq.ParseText(
            "2DA V1.0\n0\n        MIN_STR MIN_DEX MIN_CON MIN_INT MIN_WIS MIN_CHR\nMAGE    3 3 3 17 3 3\n"
            "FIGHTER 17 3 3 3 3 3\nCLERIC  3 3 3 3 17 3\nTHIEF   3 17 3 3 3 3\nDRUID   3 3 3 3 17 3\n"
            "RANGER  17 3 3 3 3 3\n");
        // The same figures for the class being entered: becoming a mage asks intelligence 17,
        // becoming a fighter strength 17. CanTakeDualClass answers to this table and not to the
        // one above, as it accepts new classes for the strength 16 fighter whom CanDualClass turns
        // away.
        Game()->m_cRuleTables.m_tAbDCDsRq.ParseText(
            "2DA V1.0\n0\n        MIN_STR MIN_DEX MIN_CON MIN_INT MIN_WIS MIN_CHR\nMAGE    3 3 3 17 3 3\n"
            "FIGHTER 17 3 3 3 3 3\nCLERIC  3 3 3 3 17 3\nTHIEF   3 17 3 3 3 3\nDRUID   3 3 3 3 17 3\n"
            "RANGER  17 3 3 3 3 3\n");
        Select(FIGHTER17);
    }
    // The selected member.
    CGameSprite* Sprite() { return SpriteOf(m_nId); }
    // Keeps m_nId, and so Sprite(), on the same member as the screen. The permission is set after
    // the selection, so that TRUE is what a case starts from whatever selecting did to it;
    // CanDualClass refuses everyone while it is FALSE.
    void Select(int nSlot) {
        m_nId = m_aIds[nSlot];
        m_pScreen->SelectCharacter(static_cast<SHORT>(nSlot));
        m_pScreen->m_bCanModify = TRUE;
    }
    // The party slot given a new copy of its sample member, selected.
    void Rejoin(int nSlot) {
        // Needed where one case walks the wizard more than once: after the first pass the member
        // in the slot is already class 7 and could not dual-class again.
        const LONG nId = Make(PARTY[nSlot]);
        ASSERT_NE(nId, -1);
        // The fixture's id and both of the game's party arrays must name the same character, or
        // Sprite() would look at one member while the screen changed another.
        Game()->m_aCharacters[nSlot] = Game()->m_aCharacterPortraits[nSlot] = m_aIds[nSlot] = nId;
        Select(nSlot);
    }
    // The selected member made another class and race, for the bytes no
    // sample character has.
    void Retype(BYTE nClass, BYTE nRace) {
        CGameSprite* p = Sprite();
        // Edits a copy of the type and hands it back whole through SetAITypeAll, so class and race
        // change in one call and the type's other fields stay as the sample had them.
        CAIObjectType c = *p->GetAIType();
        c.m_nClass = nClass;
        c.m_nRace = nRace;
        p->SetAITypeAll(c, TRUE, TRUE);
    }
    // No member until Select runs, which SetUp does before the body of any case.
    LONG m_nId = -1;
};

TEST_F(CharacterDualClassTest, WhoMayDualClass) {
    // A class of 0 keeps the sample's own class and race.
    struct {
        const char* szWhat;
        const char* szSample;
        // nRace is applied only together with a non-zero nClass. The elf row therefore repeats
        // class 2, the fighter's own; with a 0 there its race would be ignored and the human
        // sample tested again.
        BYTE nClass, nRace;
        bool bCan;
    } aCases[] = {
        {"human fighter of level 5, strength 17", "QRFTR17", 0, 0, true},
        {"strength 16 against 17", "QRFTR16", 0, 0, false},
        {"level 1", "QRFIGHT", 0, 0, false},
        {"a druid", "QRDRUID", 0, 0, true},
        {"a ranger", "QRRNGR5", 0, 0, true},
        {"a cleric", "QRCLRC5", 0, 0, true},
        {"a multi-class", "QRFGTMG", 0, 0, false},
        {"an elf", "QRFTR17", 2, 2, false},
        {"a bard", "QRFTR17", 5, 1, false},
        {"a paladin", "QRFTR17", 6, 1, false},
        {"a class byte outside the tables", "QRFTR17", 19, 1, false},
        {"another", "QRFTR17", 255, 1, false},
        {"a race byte outside the tables", "QRFTR17", 2, 200, false},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // These characters stay outside the party: CanDualClass judges the sprite it is given, not
        // the selected one. A new one for each row keeps one row's class and race bytes out of the
        // next.
        CGameSprite* p = SpriteOf(Make(c.szSample));
        ASSERT_NE(p, nullptr);
        if (c.nClass != 0) {
            CAIObjectType t = *p->GetAIType();
            t.m_nClass = c.nClass;
            t.m_nRace = c.nRace;
            p->SetAITypeAll(t, TRUE, TRUE);
        }
        EXPECT_EQ(m_pScreen->CanDualClass(p) != FALSE, c.bCan);
    }
    // The selected member is the same sample as the first row, which passed, so the refusal here
    // can come from the flag alone.
    m_pScreen->m_bCanModify = FALSE;
    EXPECT_FALSE(m_pScreen->CanDualClass(Sprite())) << "a member the player may not change";
}

TEST_F(CharacterDualClassTest, TheNewClassesEachClassMayTake) {
    struct {
        // Class bytes, as the later cases use them: 1 mage, 2 fighter, 3 cleric, 4 thief, 11
        // druid, 12 ranger. The pairs run both ways, so a new entry belongs in two lists: 2 lists
        // 11 and 11 lists 2. A class missing from its own list checks that nobody dual-classes
        // into what they already are.
        BYTE nClass;
        std::vector<BYTE> lAllowed;
    } aCases[] = {{1, {2, 3, 4}}, {2, {1, 3, 4, 11}}, {3, {1, 2, 4, 12}}, {4, {1, 2, 3}},
                  {11, {2}},      {12, {3}},          {5, {}},           {6, {}},        {7, {}}, {0, {}}, {255, {}}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(static_cast<int>(c.nClass));
        // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would never
        // end. Running through every byte value also proves the refusals, not just the listed
        // pairs.
        for (int nNew = 0; nNew <= 255; nNew++) {
            BYTE nCombination = 0;
            bool bExpected = false;
            for (BYTE n : c.lAllowed) bExpected = bExpected || n == nNew;
            EXPECT_EQ(CScreenCharacter::GetDualClassCombination(c.nClass, static_cast<BYTE>(nNew), nCombination) != FALSE,
                      bExpected)
                << nNew;
        }
    }
    // What each sample member may take, the rules' minimums and alignments
    // included: the fighters differ in strength alone, which no new class of
    // a fighter asks.
    struct {
        int nSlot;
        // These lists can be shorter than the class table's. Class 3 may pair with 1, 2, 4 and 12,
        // yet the sample cleric takes only 2, 4 and 12, because the member's own abilities and
        // alignment count here as well.
        std::vector<BYTE> lTakes;
    } aMembers[] = {{FIGHTER17, {1, 3, 4, 11}}, {FIGHTER16, {1, 3, 4, 11}}, {DRUID, {2}},
                    {RANGER, {3}},              {CLERIC, {2, 4, 12}},       {FIGHTER_MAGE, {}}};
    for (const auto& c : aMembers) {
        SCOPED_TRACE(PARTY[c.nSlot]);
        for (BYTE nNew : {1, 2, 3, 4, 11, 12}) {
            bool bExpected = false;
            for (BYTE n : c.lTakes) bExpected = bExpected || n == nNew;
            EXPECT_EQ(m_pScreen->CanTakeDualClass(*SpriteOf(m_aIds[c.nSlot]), nNew, 0x4000) != FALSE, bExpected)
                << static_cast<int>(nNew);
        }
    }
    // The loop above has just accepted this fighter as a mage, so lowering the one ability to a
    // point under the minimum is what turns the answer. The druid below is handled in the same
    // way.
    Sprite()->BaseStat(0x23A) = 16;
    EXPECT_FALSE(m_pScreen->CanTakeDualClass(*Sprite(), 1, 0x4000)) << "intelligence 16 against 17";
    Select(DRUID);
    Sprite()->BaseStat(0x238) = 16;
    EXPECT_FALSE(m_pScreen->CanTakeDualClass(*Sprite(), 2, 0x4000)) << "a druid of strength 16 against 17";
}

TEST_F(CharacterDualClassTest, AFighterBecomesAFighterMage) {
    CGameSprite* p = Sprite();
    const DWORD nXP = 9000;
    // BaseStat refers to a place in the base statistics by byte offset, so values wider than a
    // byte are copied in and out with memcpy, over as many bytes as the value has.
    memcpy(&p->BaseStat(0x18), &nXP, 4);
    DWORD nAnimation = 0;
    memcpy(&nAnimation, &p->BaseStat(0x28), 4);
    // Checked beforehand because the digit is expected to go from 4 to 1. If the sample already
    // had 1, the later check would pass without FinishDualClass having touched the animation.
    ASSERT_EQ(nAnimation & 0x0F00, 0x0400u) << "the sample fighter's body digit before";
    // Sets up what the proficiency step leaves behind: the old stars still in use, the new ones
    // waiting in the kept set. Two different categories are used so that a swap can be told from a
    // copy: 2 stars in category 0 and 1 in category 2 must each turn up on the other side.
    p->SetProficiency(0, 2);
    p->SetKeptProficiency(2, 1);
    // FinishDualClass takes only the sprite and reads the choices from the screen, so the class
    // and the school must be set before the call, as the pop-ups would have done.
    m_pScreen->m_nNewClass = 1;
    m_pScreen->m_nMageSchool = 0x4000;
    EXPECT_EQ(m_pScreen->FinishDualClass(p), CSCREENCHARACTER_ITEMS_USABLE);
    EXPECT_EQ(p->GetAIType()->GetClass(), 7);
    EXPECT_EQ(p->m_derivedStats.GetClassLevel(7, 2), 5) << "the fighter level is kept";
    EXPECT_EQ(p->m_derivedStats.GetClassLevel(7, 1), 1);
    DWORD n = 0;
    memcpy(&n, &p->BaseStat(0x18), 4);
    EXPECT_EQ(n, 0u);
    memcpy(&n, &p->BaseStat(0x10), 4);
    // The mask covers bits 3 to 8, so this fails if any of the other five flags is set beside
    // 0x08, where a test of the one bit would not notice.
    EXPECT_EQ(n & 0x1F8, 0x08u) << "the fighter flag alone";
    memcpy(&nAnimation, &p->BaseStat(0x28), 4);
    EXPECT_EQ(nAnimation & 0x0F00, 0x0100u) << "body digit 1";
    // Class 7 names the pair but not which half came first. The two bytes say that: 1 is the class
    // now being advanced, 2 the one left behind.
    BYTE nActive = 0, nOriginal = 0;
    p->GetAIType()->GetDualClasses(&nActive, &nOriginal);
    EXPECT_EQ(nActive, 1);
    EXPECT_EQ(nOriginal, 2);
    // The stars change places: the fighter's go aside, the new ones count.
    EXPECT_EQ(p->GetKeptProficiency(0), 2);
    EXPECT_EQ(p->GetProficiency(2), 1);
    WORD nKit = 0;
    memcpy(&nKit, &p->BaseStat(0x246), 2);
    EXPECT_EQ(nKit, 0x4000);
}

// The new priest's slots are the class table's alone: its wisdom adds its
// bonus later, in the statistics pass, and a bonus put into the slots too
// would count twice.
TEST_F(CharacterDualClassTest, AFighterTurnedPriestGetsItsWisdomBonusOnce) {
    CGameSprite* p = Sprite();
    // Raised before the change of class, so that a bonus wrongly added while the slots are being
    // filled would show up in them.
    p->BaseStat(0x23B) = 18;
    m_pScreen->m_nNewClass = 3;
    m_pScreen->FinishDualClass(p);
    ASSERT_EQ(p->GetAIType()->GetClass(), 8) << "a fighter/cleric";
    LONG nBonus = 0;
    // The base count is returned and the bonus comes back separately through nBonus. Both must be
    // above zero, since with no bonus the two checks below would hold even if it were counted
    // twice.
    const LONG nBase =
        Game()->m_cRuleTables.GetMaxMemorizedPriestSpells(*p->GetAIType(), p->m_derivedStats, 1, nBonus);
    ASSERT_GT(nBase, 0);
    ASSERT_GT(nBonus, 0) << "wisdom 18 gives a first-level bonus";
    CMemorizationLevel* pLevel = p->GetMemorizationLevel(0, 0);
    ASSERT_NE(pLevel, nullptr);
    // The base slots must hold the table's figure alone; the derived ones, after
    // ProcessEffectList, the sum. With a base of 1 and a bonus of 2, say, the slots hold 1 and the
    // derived level 3, whereas a bonus in both places would give 5.
    EXPECT_EQ(pLevel->m_nMaxMemorizable, nBase);
    p->m_bEvaluateEffects = TRUE;
    p->ProcessEffectList();
    EXPECT_EQ(p->m_derivedStats.m_aPriestLevels[0].m_nMaxMemorizable, nBase + nBonus);
}

TEST_F(CharacterDualClassTest, PairsOutsideTheTableSetOnlyTheFlag) {
    // Calls the change directly, past the checks that would have refused fighter to ranger. With
    // no combination for 2 and 12 the class byte stays 2, but the flag of the class being left is
    // still set.
    m_pScreen->ApplyDualClass(Sprite(), 12);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 2);
    DWORD n = 0;
    memcpy(&n, &Sprite()->BaseStat(0x10), 4);
    EXPECT_EQ(n & 0x08, 0x08u);
    // Another member, because the first now carries the flag from the call above.
    Select(FIGHTER16);
    Retype(200, 1);
    m_pScreen->ApplyDualClass(Sprite(), 1);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 200) << "a class byte outside the tables changes nothing more";
}

TEST_F(CharacterDualClassTest, CancellingTakesBackWhatTheStepsGave) {
    // A class of 0 keeps the sample's own.
    struct {
        const char* szSample;
        BYTE nClass;
        // Each row says what the member's own class entitles it to keep. Anything else is taken as
        // given by the wizard and must go, so the same sample fighter loses the spell as class 2
        // and keeps it as class 1.
        bool bKeepsMage, bKeepsSkills, bKeepsHated;
    } aCases[] = {{"QRFTR17", 0, false, false, false}, {"QRFTR17", 1, true, false, false},
                  {"QRTHIEF", 0, false, true, false},  {"QRRNGR5", 0, false, false, true},
                  {"QRBARD", 0, true, false, false},   {"QRDRUID", 0, false, false, false}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szSample);
        CGameSprite* p = SpriteOf(Make(c.szSample));
        ASSERT_NE(p, nullptr);
        if (c.nClass != 0) {
            CAIObjectType t = *p->GetAIType();
            t.m_nClass = c.nClass;
            p->SetAITypeAll(t, TRUE, TRUE);
        }
        // Every row gets the same spell, skills, hated race and kept stars, whatever its class, so
        // that a difference afterwards comes from ResetClassAbilities. A skill goes back to 0 but
        // the hated race to 255, the value the hated race step also shows before a choice.
        p->AddKnownSpellMage(CResRef("SPWI101"), 0);
        for (int nAt : {0x67, 0x68, 0x69, 0x6A}) p->BaseStat(nAt) = 20;
        p->BaseStat(0x241) = 115;
        p->SetKeptProficiency(3, 2);
        m_pScreen->ResetClassAbilities(p, 0);
        EXPECT_EQ(p->GetKnownSpellMage(0, 0) != nullptr, c.bKeepsMage);
        EXPECT_EQ(p->BaseStat(0x67), c.bKeepsSkills ? 20 : 0);
        EXPECT_EQ(p->BaseStat(0x241), c.bKeepsHated ? 115 : 255);
        EXPECT_EQ(p->GetKeptProficiency(3), 0) << "the proficiency step's points are discarded";
        p->ForgetAllMageSpells();
    }
}

TEST_F(CharacterDualClassTest, AlignmentPredicates) {
    // The low digit carries good, neutral or evil as 1, 2 or 3, the high digit lawful, neutral or
    // chaotic likewise. A 2 in the high digit is enough to count as neutral, so 0x21 is both good
    // and neutral. 0x00 and 0xFF have digits outside 1 to 3 and match nothing.
    struct {
        BYTE nAlign;
        bool bGood, bEvil, bNeutral, bLawful, bChaotic;
    } aCases[] = {{0x11, 1, 0, 0, 1, 0}, {0x22, 0, 0, 1, 0, 0}, {0x33, 0, 1, 0, 0, 1},
                  {0x21, 1, 0, 1, 0, 0}, {0x13, 0, 1, 0, 1, 0}, {0x00, 0, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0, 0}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(static_cast<int>(c.nAlign));
        Sprite()->GetAIType()->m_nAlign = c.nAlign;
        EXPECT_EQ(IsAlignmentGood(Sprite()) != FALSE, c.bGood);
        EXPECT_EQ(IsAlignmentEvil(Sprite()) != FALSE, c.bEvil);
        EXPECT_EQ(IsAlignmentNeutral(Sprite()) != FALSE, c.bNeutral);
        EXPECT_EQ(IsAlignmentLawful(Sprite()) != FALSE, c.bLawful);
        EXPECT_EQ(IsAlignmentChaotic(Sprite()) != FALSE, c.bChaotic);
    }
}

TEST_F(CharacterDualClassTest, TheWizardOpensFromThePageAndItsDoneAndCancel) {
    // Gives -1 when no pop-up is open, which is how the cases tell that the wizard has closed.
    auto Top = [this]() {
        CUIPanel* p = m_pScreen->GetTopPopup();
        return p != nullptr ? static_cast<LONG>(p->m_nID) : -1;
    };
    auto Button = [this](DWORD nPanel, DWORD nId) {
        return dynamic_cast<CUIControlButton*>(m_pScreen->GetManager()->GetPanel(nPanel)->GetControl(nId));
    };
    // The page's button takes its state from these two calls, so they come after the member is
    // selected and before the button is read or clicked.
    m_pScreen->UpdatePermissions();
    m_pScreen->UpdateMainPanel(TRUE);
    ASSERT_NE(Button(2, 0), nullptr);
    EXPECT_TRUE(Button(2, 0)->m_bEnabled) << "the page offers dual-classing";
    Button(2, 0)->OnLButtonClick(0, 0);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
    EXPECT_FALSE(Button(5, 2)->m_bEnabled) << "no step done yet";
    // Cancel strips what the steps gave.
    for (int nAt : {0x67, 0x68, 0x69, 0x6A}) Sprite()->BaseStat(nAt) = 25;
    // In panel 5, button 1 is Cancel and 2 is Done. The class byte is still 2 afterwards because
    // choosing a class only sets m_nNewClass on the screen; the sprite changes class at Done.
    Button(5, 1)->OnLButtonClick(0, 0);
    EXPECT_EQ(Top(), -1);
    EXPECT_EQ(Sprite()->BaseStat(0x67), 0);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 2);
    // Both steps done with mage chosen: Done makes the fighter/mage.
    Button(2, 0)->OnLButtonClick(0, 0);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
    // Stands in for the pop-ups by setting the choice and the step count directly. Three
    // increments are made to run into the limit of 2, and the three decrements at the end run into
    // 0.
    m_pScreen->m_nNewClass = 1;
    m_pScreen->IncrementDualClassStep();
    m_pScreen->IncrementDualClassStep();
    m_pScreen->IncrementDualClassStep();
    EXPECT_EQ(m_pScreen->m_nDualClassStep, 2) << "at most two steps";
    Button(5, 2)->OnLButtonClick(0, 0);
    EXPECT_EQ(Top(), -1);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 7);
    m_pScreen->DecrementDualClassStep();
    m_pScreen->DecrementDualClassStep();
    m_pScreen->DecrementDualClassStep();
    EXPECT_EQ(m_pScreen->m_nDualClassStep, 0);
}

// The wizard walked through its own controls, from the page's button to its
// Done, for a new class of each kind of step: a mage picks spells (a
// specialist one more), a thief spends skill points, a cleric turned ranger
// picks a hated race, a fighter's new cleric class has no step of its own.
class CharacterDualClassWizardTest : public CharacterDualClassTest {
protected:
    LONG Top() {
        CUIPanel* p = m_pScreen->GetTopPopup();
        return p != nullptr ? static_cast<LONG>(p->m_nID) : -1;
    }
    CUIControlButton* Button(DWORD nPanel, DWORD nId) {
        return dynamic_cast<CUIControlButton*>(m_pScreen->GetManager()->GetPanel(nPanel)->GetControl(nId));
    }
    // Joins every label and line with nothing between them, so callers search for a fragment with
    // Find and do not compare the whole. A control that is not a text display gives an empty
    // string.
    CString Text(DWORD nPanel, DWORD nId) {
        CUIControlTextDisplay* p =
            dynamic_cast<CUIControlTextDisplay*>(m_pScreen->GetManager()->GetPanel(nPanel)->GetControl(nId));
        CString sAll;
        for (LONG i = 0; p != nullptr && i < p->GetStringCount(); i++) {
            CString sLabel, sText;
            p->GetString(i, sLabel, sText);
            sAll += sLabel + sText;
        }
        return sAll;
    }
    // The first proficiency row the new class may take: its plus id.
    DWORD FirstOpenRow() {
        // Rows are not proficiency categories or control ids; GetRowOf translates a row into both.
        // The result 0 stands for no open row, so callers must check it before using it as a
        // button id.
        for (int nRow = 0; nRow < CSCREENCHARACTER_PROFICIENCIES; nRow++) {
            int nCategory = 0;
            DWORD nPlus = 0;
            CUIControlButtonCharacterProficiencyDualClass::GetRowOf(nRow, nCategory, nPlus);
            if (Button(15, nPlus)->m_bActive) return nPlus;
        }
        return 0;
    }
    // Pop-up 15 with every point spent, one star a row.
    void SpendProficiencies() {
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALPROFICIENCIES);
        EXPECT_FALSE(Button(15, 76)->m_bEnabled);
        // Takes one plus from each open row in turn, because a second star on the same row is
        // refused. If the rows run out first, the assertion below the loop reports the points left
        // over.
        for (int nRow = 0; nRow < CSCREENCHARACTER_PROFICIENCIES && m_pScreen->m_nProficiencyPoints > 0; nRow++) {
            int nCategory = 0;
            DWORD nPlus = 0;
            CUIControlButtonCharacterProficiencyDualClass::GetRowOf(nRow, nCategory, nPlus);
            if (Button(15, nPlus)->m_bActive) {
                Step(15, nPlus);
                // The category is recorded, not the button, since ExpectChanged later compares
                // these entries with the sprite's proficiencies.
                m_lSpent.push_back(nCategory);
            }
        }
        ASSERT_EQ(m_pScreen->m_nProficiencyPoints, 0);
        EXPECT_TRUE(Button(15, 76)->m_bEnabled);
        // Where Done leads depends on the new class: to the spells, the skills or the hated race,
        // or straight back to panel 5 when the class has no step of its own.
        Click(15, 76);
    }
    // After Done: the combination with the original class's level kept, the
    // new class at level 1 from no experience, the stars spent in pop-up 15
    // in use and the original class's set aside.
    void ExpectChanged(BYTE nCombination, BYTE nOriginal, BYTE nNew, const BYTE (&aOriginalStars)[15]) {
        // The stars come as a reference to an array of exactly fifteen, so one of another size
        // does not compile. The kept level is fixed at 5, which ties the helper to samples of that
        // level.
        CGameSprite* p = Sprite();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetAIType()->GetClass(), nCombination);
        EXPECT_EQ(p->m_derivedStats.GetClassLevel(nCombination, nOriginal), 5);
        EXPECT_EQ(p->m_derivedStats.GetClassLevel(nCombination, nNew), 1);
        DWORD nXP = 0;
        memcpy(&nXP, &p->BaseStat(0x18), 4);
        EXPECT_EQ(nXP, 0u);
        for (int n = 0; n < 15; n++) {
            int nSpent = 0;
            // Counts how often the category was recorded: with {0, 2} in m_lSpent, categories 0
            // and 2 must show 1 and the rest 0. For a fighter the 2 stars in category 0 must
            // meanwhile be in the kept set.
            for (int nCategory : m_lSpent) nSpent += nCategory == n ? 1 : 0;
            EXPECT_EQ(p->GetProficiency(n), nSpent) << "category " << n;
            EXPECT_EQ(p->GetKeptProficiency(n), aOriginalStars[n]) << "category " << n;
        }
    }
    // Grows with each SpendProficiencies, so a case that walks the wizard again must clear it
    // first, or the stars of both walks would be expected on one member.
    std::vector<int> m_lSpent;
    // From the page to the new class chosen by its button of pop-up 6.
    void ChooseClass(DWORD nButton) {
        m_pScreen->UpdatePermissions();
        m_pScreen->UpdateMainPanel(TRUE);
        Click(2, 0);
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
        EXPECT_FALSE(Button(5, 4)->m_bEnabled) << "the proficiency step waits for the class";
        // A click on the closed button must do nothing. In panel 5, button 3 opens the class
        // choice and 4 the proficiencies, and the second is shut until the first is done.
        Click(5, 4);
        EXPECT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
        Click(5, 3);
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_CLASSCHOICE);
        EXPECT_FALSE(Button(6, 8)->m_bEnabled);
        ASSERT_TRUE(Button(6, nButton)->m_bEnabled);
        Click(6, nButton);
        EXPECT_TRUE(static_cast<CUIControlButtonToggle*>(Button(6, nButton))->m_bSelected);
        Click(6, 8);
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
        EXPECT_EQ(m_pScreen->m_nDualClassStep, 1);
        EXPECT_FALSE(Button(5, 3)->m_bEnabled);
        // Leaves the wizard on pop-up 15, where SpendProficiencies expects to begin. A failed
        // assertion above returns only from this helper, so cases look at Top() again before going
        // on.
        Click(5, 4);
    }
};

TEST_F(CharacterDualClassWizardTest, AFighterBecomesAFighterMageThroughItsPopups) {
    struct {
        const char* szCase;
        BOOL bSchool;
        int nSpells;
    } aCases[] = {{"generalist", FALSE, 2}, {"specialist", TRUE, 3}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        Rejoin(FIGHTER17);
        m_lSpent.clear();
        // The specialist's route parts from ChooseClass at the class choice: button 11 opens the
        // school pop-up, whose choice also sets the new class to mage, and its Done closes both
        // pop-ups at once.
        if (c.bSchool) {
            m_pScreen->UpdatePermissions();
            m_pScreen->UpdateMainPanel(TRUE);
            Click(2, 0);
            Click(5, 3);
            ASSERT_TRUE(Button(6, 11)->m_bEnabled);
            Click(6, 11);
            ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_MAGESCHOOL);
            EXPECT_FALSE(Button(14, 11)->m_bEnabled) << "the generalist is not a school";
            Click(14, 1);
            EXPECT_EQ(m_pScreen->m_nNewClass, 1);
            EXPECT_EQ(m_pScreen->m_nMageSchool, 0x40);
            Click(14, 11);
            ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS) << "the school's Done closes the class choice too";
            EXPECT_EQ(m_pScreen->m_nDualClassStep, 1);
            Click(5, 4);
        } else {
            ChooseClass(3);
        }
        SpendProficiencies();
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALSPELLS);
        EXPECT_EQ(m_pScreen->m_nMageSpellsToChoose, c.nSpells);
        std::vector<CResRef> lChosen;
        for (DWORD n = 0; n < 24 && m_pScreen->m_nMageSpellsToChoose > 0; n++) {
            CUIControlButtonCharacterMageSpell* p = static_cast<CUIControlButtonCharacterMageSpell*>(Button(8, n));
            // An empty button marks the end of the spells on offer, while a disabled one is merely
            // skipped, as more may follow it.
            if (p->m_cSpell.IsEmpty()) break;
            if (!p->m_bEnabled) {
                EXPECT_TRUE(c.bSchool) << "only a specialist has spells it may not learn";
                continue;
            }
            Click(8, n);
            lChosen.push_back(p->m_cSpell);
        }
        ASSERT_EQ(m_pScreen->m_nMageSpellsToChoose, 0);
        // A second click drops the spell again.
        Click(8, 0);
        // Dropping a spell gives back its pick, so the count goes from 0 to 1 and Done shuts. The
        // next click takes the same spell again, which keeps lChosen true. This relies on the
        // first button being among the spells just chosen.
        EXPECT_EQ(m_pScreen->m_nMageSpellsToChoose, 1);
        EXPECT_FALSE(Button(8, 29)->m_bEnabled);
        Click(8, 0);
        Click(8, 29);
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
        EXPECT_EQ(m_pScreen->m_nDualClassStep, 2);
        EXPECT_TRUE(Button(5, 2)->m_bEnabled);
        Click(5, 2);
        EXPECT_EQ(Top(), -1);
        ExpectChanged(7, 2, 1, FIGHTER_STARS);
        CGameSprite* p = Sprite();
        for (const CResRef& cSpell : lChosen) EXPECT_GE(p->FindKnownSpellMage(cSpell, 0), 0);
        if (c.bSchool) {
            EXPECT_EQ(p->GetKit(), 0x40);
        }
    }
}

TEST_F(CharacterDualClassWizardTest, TheClassStepOffersWhatEachMemberMayTake) {
    // Pop-up 6's buttons 1 to 6 carry fighter, cleric, mage, thief, druid
    // and ranger; 11 the specialist mage, for a fighter, cleric or thief
    // (the fixture's rules ask nothing of a school).
    struct {
        int nSlot;
        // Button numbers, not class bytes: the cleric's 1, 4 and 6 are the classes 2, 4 and 12
        // that CanTakeDualClass allows it. The school button is judged apart from the mage button,
        // so the cleric is offered 11 but not 3.
        std::vector<DWORD> lOffered;
        bool bSchool;
    } aCases[] = {{FIGHTER17, {2, 3, 4, 5}, true}, {DRUID, {1}, false}, {RANGER, {2}, false}, {CLERIC, {1, 4, 6}, true}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(PARTY[c.nSlot]);
        Select(c.nSlot);
        m_pScreen->UpdatePermissions();
        m_pScreen->UpdateMainPanel(TRUE);
        Click(2, 0);
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
        Click(5, 3);
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_CLASSCHOICE);
        for (DWORD n = 1; n <= 6; n++) {
            bool bOffered = false;
            for (DWORD m : c.lOffered) bOffered = bOffered || m == n;
            EXPECT_EQ(Button(6, n)->m_bEnabled != FALSE, bOffered) << "button " << n;
        }
        EXPECT_EQ(Button(6, 11)->m_bEnabled != FALSE, c.bSchool) << "the school button";
        EXPECT_FALSE(Button(6, 8)->m_bEnabled) << "nothing chosen yet";
        // Closes the class choice and then the wizard, so the next member starts from the page
        // with no pop-up left open.
        Click(6, 7);
        Click(5, 1);
        EXPECT_EQ(Top(), -1);
    }
    // The fighter of strength 16 never reaches the wizard.
    Select(FIGHTER16);
    m_pScreen->UpdatePermissions();
    m_pScreen->UpdateMainPanel(TRUE);
    EXPECT_FALSE(Button(2, 0)->m_bEnabled);
    Click(2, 0);
    EXPECT_EQ(Top(), -1);
}

TEST_F(CharacterDualClassWizardTest, AThiefSpendsItsSkillPointsWithinTheirBounds) {
    ChooseClass(4);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALPROFICIENCIES);
    EXPECT_NE(Text(15, 74).Find("may use: 2."), -1) << "the help names the points";
    // Two points, one star a row: a second plus on the row is refused.
    const DWORD nPlus = FirstOpenRow();
    ASSERT_NE(nPlus, 0u);
    // The first plus takes the points from 2 to 1 and the second changes nothing but the help
    // text. The minus, whose id is one above its plus, brings them back to 2; a star left here
    // would be missing from m_lSpent and upset ExpectChanged.
    Step(15, nPlus);
    Step(15, nPlus);
    EXPECT_EQ(m_pScreen->m_nProficiencyPoints, 1);
    EXPECT_NE(Text(15, 74).Find(FetchString(15986)), -1);
    Step(15, nPlus + 1);
    EXPECT_EQ(m_pScreen->m_nProficiencyPoints, 2) << "a minus gives the point back";
    SpendProficiencies();
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALSKILLS);
    EXPECT_EQ(m_pScreen->m_nSkillPoints, 30);
    EXPECT_NE(Text(7, 22).Find("skills: 30."), -1) << "the help names the points";
    Step(7, 15);
    EXPECT_EQ(m_pScreen->m_nSkillPoints, 30) << "no skill drops below its opening value";
    EXPECT_NE(Text(7, 22).Find(FetchString(14842)), -1);
    // Puts the skill at its upper bound by hand, so that the plus is refused with all 30 points
    // still to spend. It is set back to 0 afterwards, so the only skill raised in the end is 0x6A.
    Sprite()->BaseStat(0x68) = 100;
    Step(7, 14);
    EXPECT_EQ(m_pScreen->m_nSkillPoints, 30);
    EXPECT_NE(Text(7, 22).Find(FetchString(14841)), -1);
    Sprite()->BaseStat(0x68) = 0;
    EXPECT_FALSE(Button(7, 25)->m_bEnabled);
    // Each step moves one point, so thirty take the skill from 0 to 30 and the pool from 30 to 0,
    // which Done waits for.
    for (int i = 0; i < 30; i++) Step(7, 18);
    EXPECT_EQ(Sprite()->BaseStat(0x6A), 30);
    Click(7, 25);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
    Click(5, 2);
    ExpectChanged(9, 2, 4, FIGHTER_STARS);
    EXPECT_EQ(Sprite()->BaseStat(0x6A), 30) << "the skills the wizard gave stay";
}

TEST_F(CharacterDualClassWizardTest, AClericTurnedRangerPicksAHatedRace) {
    Select(CLERIC);
    ChooseClass(6);
    SpendProficiencies();
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALHATEDRACE);
    EXPECT_EQ(Sprite()->BaseStat(0x241), 255);
    EXPECT_FALSE(Button(16, 10)->m_bEnabled);
    CUIControlScrollBarCharacterHatedRace* pBar = dynamic_cast<CUIControlScrollBarCharacterHatedRace*>(
        m_pScreen->GetManager()->GetPanel(16)->GetControl(1));
    ASSERT_NE(pBar, nullptr);
    // The top row stays within 0..6 whichever way it is pushed.
    pBar->OnScrollUp();
    EXPECT_EQ(m_pScreen->m_nTopHatedRace, 0);
    // The bar is pushed past both ends: up from 0 stays at 0, a page down stops at 6, and one more
    // row down stays there. Paging up by 2 then gives 4, so the third row shows entry 4 + 2 = 6.
    pBar->OnPageDown(0);
    EXPECT_EQ(m_pScreen->m_nTopHatedRace, 6);
    pBar->OnScrollDown();
    EXPECT_EQ(m_pScreen->m_nTopHatedRace, 6);
    pBar->OnPageUp(2);
    EXPECT_EQ(m_pScreen->m_nTopHatedRace, 4);
    // The third row shows entry 6.
    Click(16, 4);
    EXPECT_EQ(Sprite()->BaseStat(0x241), m_pScreen->GetHatedRace(6));
    EXPECT_TRUE(static_cast<CUIControlButtonToggle*>(Button(16, 4))->m_bSelected);
    Click(16, 10);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
    Click(5, 2);
    ExpectChanged(18, 3, 12, NO_STARS);
    // Looked at again after Done, since the change of class must leave the choice alone where
    // cancelling would put it back to 255.
    EXPECT_EQ(Sprite()->BaseStat(0x241), m_pScreen->GetHatedRace(6));
}

TEST_F(CharacterDualClassWizardTest, BackAndACancelledStepKeepTheWizardOpen) {
    ChooseClass(2);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALPROFICIENCIES);
    SpendProficiencies();
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS) << "a cleric's class has no step of its own";
    EXPECT_EQ(m_pScreen->m_nDualClassStep, 2);
    // Button 5 of panel 5 is Back: it undoes one step, from 2 to 1, which opens the proficiency
    // step again while the class stays chosen.
    Click(5, 5);
    EXPECT_EQ(m_pScreen->m_nDualClassStep, 1);
    EXPECT_TRUE(Button(5, 4)->m_bEnabled);
    Click(5, 4);
    Click(15, 77);
    EXPECT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS) << "a step's Cancel closes only the step";
    // The wizard's own Cancel, unlike the step's, closes everything, and the member is still class
    // 2 even though a class had been picked and points spent.
    Click(5, 1);
    EXPECT_EQ(Top(), -1);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 2);
}

}  // namespace
