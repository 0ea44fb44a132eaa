// Dual-classing on the record screen with the sample fighter as the
// fixture: who may dual-class (and to what), the change of class itself, and
// what a cancelled wizard takes back; class, race and ability bytes from
// outside the tables.
#include <cstring>
#include <vector>

#include "DisplayFixture.h"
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

class CharacterDualClassTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        StartGame(640);
        m_pScreen = static_cast<CScreenCharacter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHARACTER));
        ASSERT_NE(m_pScreen, nullptr);
        m_pScreen->OnThreadsStarted();
        Game()->InitGame();
        CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QRFIGHT"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                         0x7FFFFFFF, -1, -1, 0);
        ASSERT_NE(p, nullptr);
        p->m_bGlobal = TRUE;
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = p->m_id;
        Game()->m_nCharacters = 1;
        m_nId = p->m_id;
        m_pApp->SelectScreen(m_pScreen);
        m_pScreen->SelectCharacter(0);
        // Leaving a class asks 17 of its main ability here, taking one up 17.
        Game()->m_cRuleTables.m_tAbDCScRq.ParseText(
            "2DA V1.0\n0\n        MIN_STR MIN_DEX MIN_CON MIN_INT MIN_WIS MIN_CHR\nMAGE    3 3 3 17 3 3\n"
            "FIGHTER 17 3 3 3 3 3\nCLERIC  3 3 3 3 17 3\nTHIEF   3 17 3 3 3 3\nDRUID   3 3 3 3 17 3\n"
            "RANGER  17 3 3 3 3 3\n");
        Game()->m_cRuleTables.m_tAbDCDsRq.ParseText(
            "2DA V1.0\n0\n        MIN_STR MIN_DEX MIN_CON MIN_INT MIN_WIS MIN_CHR\nMAGE    3 3 3 17 3 3\n"
            "FIGHTER 17 3 3 3 3 3\nCLERIC  3 3 3 3 17 3\nTHIEF   3 17 3 3 3 3\nDRUID   3 3 3 3 17 3\n"
            "RANGER  17 3 3 3 3 3\n");
        Ready(2, 1, 5);
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CGameSprite* Sprite() {
        CGameObject* p = nullptr;
        if (Game()->m_cObjectArray.GetShare(m_nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        Game()->m_cObjectArray.ReleaseShare(m_nId, CGameObjectArray::THREAD_ASYNCH);
        return dynamic_cast<CGameSprite*>(p);
    }
    // The member as a single class of some level with every ability 17.
    void Ready(BYTE nClass, BYTE nRace, BYTE nLevel) {
        CGameSprite* p = Sprite();
        CAIObjectType c = *p->GetAIType();
        c.m_nClass = nClass;
        c.m_nRace = nRace;
        c.m_nAlign = 0x22;
        p->SetAITypeAll(c, TRUE, TRUE);
        for (int nAt : AT_ABILITIES) p->BaseStat(nAt) = 17;
        p->BaseStat(0x234) = nLevel;
        p->m_derivedStats.m_nLevel1 = nLevel;
        p->m_derivedStats.m_nLevel2 = 0;
        p->m_derivedStats.m_nLevel3 = 0;
        const DWORD nFlags = 0x800;
        memcpy(&p->BaseStat(0x10), &nFlags, 4);
        m_pScreen->m_bCanModify = TRUE;
    }
    CScreenCharacter* m_pScreen = nullptr;
    LONG m_nId = -1;
};

TEST_F(CharacterDualClassTest, WhoMayDualClass) {
    struct {
        const char* szWhat;
        BYTE nClass, nRace, nLevel, nStr;
        bool bCan;
    } aCases[] = {
        {"human fighter of level 5, strength 17", 2, 1, 5, 17, true},
        {"strength 16 against 17", 2, 1, 5, 16, false},
        {"level 1", 2, 1, 1, 17, false},
        {"an elf", 2, 2, 5, 17, false},
        {"a multi-class", 7, 1, 5, 17, false},
        {"a bard", 5, 1, 5, 17, false},
        {"a paladin", 6, 1, 5, 17, false},
        {"a druid", 11, 1, 5, 17, true},
        {"a ranger", 12, 1, 5, 17, true},
        {"a class byte outside the tables", 19, 1, 5, 17, false},
        {"another", 255, 1, 5, 17, false},
        {"a race byte outside the tables", 2, 200, 5, 17, false},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        Ready(c.nClass, c.nRace, c.nLevel);
        Sprite()->BaseStat(0x238) = c.nStr;
        EXPECT_EQ(m_pScreen->CanDualClass(Sprite()) != FALSE, c.bCan);
    }
    Ready(2, 1, 5);
    m_pScreen->m_bCanModify = FALSE;
    EXPECT_FALSE(m_pScreen->CanDualClass(Sprite())) << "a member the player may not change";
}

TEST_F(CharacterDualClassTest, TheNewClassesEachClassMayTake) {
    struct {
        BYTE nClass;
        std::vector<BYTE> lAllowed;
    } aCases[] = {{1, {2, 3, 4}}, {2, {1, 3, 4, 11}}, {3, {1, 2, 4, 12}}, {4, {1, 2, 3}},
                  {11, {2}},      {12, {3}},          {5, {}},           {6, {}},        {7, {}}, {0, {}}, {255, {}}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(static_cast<int>(c.nClass));
        for (int nNew = 0; nNew <= 255; nNew++) {
            BYTE nCombination = 0;
            bool bExpected = false;
            for (BYTE n : c.lAllowed) bExpected = bExpected || n == nNew;
            EXPECT_EQ(CScreenCharacter::GetDualClassCombination(c.nClass, static_cast<BYTE>(nNew), nCombination) != FALSE,
                      bExpected)
                << nNew;
        }
    }
    Ready(11, 1, 5);
    EXPECT_TRUE(m_pScreen->CanTakeDualClass(*Sprite(), 2, 0x4000)) << "a druid may take fighter";
    EXPECT_FALSE(m_pScreen->CanTakeDualClass(*Sprite(), 3, 0x4000)) << "and nothing else";
    Ready(12, 1, 5);
    EXPECT_TRUE(m_pScreen->CanTakeDualClass(*Sprite(), 3, 0x4000)) << "a ranger only cleric";
    EXPECT_FALSE(m_pScreen->CanTakeDualClass(*Sprite(), 2, 0x4000));
    Ready(2, 1, 5);
    Sprite()->BaseStat(0x23A) = 16;
    EXPECT_FALSE(m_pScreen->CanTakeDualClass(*Sprite(), 1, 0x4000)) << "intelligence 16 against 17";
}

TEST_F(CharacterDualClassTest, AFighterBecomesAFighterMage) {
    CGameSprite* p = Sprite();
    const DWORD nXP = 9000;
    memcpy(&p->BaseStat(0x18), &nXP, 4);
    DWORD nAnimation = 0;
    memcpy(&nAnimation, &p->BaseStat(0x28), 4);
    ASSERT_EQ(nAnimation & 0x0F00, 0x0400u) << "the sample fighter's body digit before";
    p->SetProficiency(0, 2);
    p->SetKeptProficiency(2, 1);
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
    EXPECT_EQ(n & 0x1F8, 0x08u) << "the fighter flag alone";
    memcpy(&nAnimation, &p->BaseStat(0x28), 4);
    EXPECT_EQ(nAnimation & 0x0F00, 0x0100u) << "body digit 1";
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

TEST_F(CharacterDualClassTest, PairsOutsideTheTableSetOnlyTheFlag) {
    Ready(2, 1, 5);
    m_pScreen->ApplyDualClass(Sprite(), 12);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 2);
    DWORD n = 0;
    memcpy(&n, &Sprite()->BaseStat(0x10), 4);
    EXPECT_EQ(n & 0x08, 0x08u);
    Ready(200, 1, 5);
    m_pScreen->ApplyDualClass(Sprite(), 1);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 200) << "a class byte outside the tables changes nothing more";
}

TEST_F(CharacterDualClassTest, CancellingTakesBackWhatTheStepsGave) {
    struct {
        BYTE nClass;
        bool bKeepsMage, bKeepsSkills, bKeepsHated;
    } aCases[] = {{2, false, false, false}, {1, true, false, false}, {4, false, true, false},
                  {12, false, false, true}, {5, true, false, false}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(static_cast<int>(c.nClass));
        Ready(c.nClass, 1, 5);
        CGameSprite* p = Sprite();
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
    auto Top = [this]() {
        CUIPanel* p = m_pScreen->GetTopPopup();
        return p != nullptr ? static_cast<LONG>(p->m_nID) : -1;
    };
    auto Button = [this](DWORD nPanel, DWORD nId) {
        return dynamic_cast<CUIControlButton*>(m_pScreen->GetManager()->GetPanel(nPanel)->GetControl(nId));
    };
    m_pScreen->UpdatePermissions();
    m_pScreen->UpdateMainPanel(TRUE);
    ASSERT_NE(Button(2, 0), nullptr);
    EXPECT_TRUE(Button(2, 0)->m_bEnabled) << "the page offers dual-classing";
    Button(2, 0)->OnLButtonClick(0, 0);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
    EXPECT_FALSE(Button(5, 2)->m_bEnabled) << "no step done yet";
    // Cancel strips what the steps gave.
    for (int nAt : {0x67, 0x68, 0x69, 0x6A}) Sprite()->BaseStat(nAt) = 25;
    Button(5, 1)->OnLButtonClick(0, 0);
    EXPECT_EQ(Top(), -1);
    EXPECT_EQ(Sprite()->BaseStat(0x67), 0);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 2);
    // Both steps done with mage chosen: Done makes the fighter/mage.
    Button(2, 0)->OnLButtonClick(0, 0);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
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
    void Click(DWORD nPanel, DWORD nId) {
        CUIControlButton* p = Button(nPanel, nId);
        ASSERT_NE(p, nullptr) << "panel " << nPanel << " id " << nId;
        p->OnLButtonClick(0, 0);
    }
    void Step(DWORD nPanel, DWORD nId) {
        CUIControlButtonAutoRepeat* p = dynamic_cast<CUIControlButtonAutoRepeat*>(Button(nPanel, nId));
        ASSERT_NE(p, nullptr) << "panel " << nPanel << " id " << nId;
        p->OnRepeat();
    }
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
        for (int nRow = 0; nRow < CSCREENCHARACTER_PROFICIENCIES && m_pScreen->m_nProficiencyPoints > 0; nRow++) {
            int nCategory = 0;
            DWORD nPlus = 0;
            CUIControlButtonCharacterProficiencyDualClass::GetRowOf(nRow, nCategory, nPlus);
            if (Button(15, nPlus)->m_bActive) Step(15, nPlus);
        }
        ASSERT_EQ(m_pScreen->m_nProficiencyPoints, 0);
        EXPECT_TRUE(Button(15, 76)->m_bEnabled);
        Click(15, 76);
    }
    // From the page to the new class chosen by its button of pop-up 6.
    void ChooseClass(DWORD nButton) {
        m_pScreen->UpdatePermissions();
        m_pScreen->UpdateMainPanel(TRUE);
        Click(2, 0);
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
        EXPECT_FALSE(Button(5, 4)->m_bEnabled) << "the proficiency step waits for the class";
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
        Ready(2, 1, 5);
        Sprite()->ForgetAllMageSpells();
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
        EXPECT_EQ(m_pScreen->m_nMageSpellsToChoose, 1);
        EXPECT_FALSE(Button(8, 29)->m_bEnabled);
        Click(8, 0);
        Click(8, 29);
        ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
        EXPECT_EQ(m_pScreen->m_nDualClassStep, 2);
        EXPECT_TRUE(Button(5, 2)->m_bEnabled);
        Click(5, 2);
        EXPECT_EQ(Top(), -1);
        CGameSprite* p = Sprite();
        EXPECT_EQ(p->GetAIType()->GetClass(), 7);
        for (const CResRef& cSpell : lChosen) EXPECT_GE(p->FindKnownSpellMage(cSpell, 0), 0);
        if (c.bSchool) {
            EXPECT_EQ(p->GetKit(), 0x40);
        }
    }
}

TEST_F(CharacterDualClassWizardTest, AThiefSpendsItsSkillPointsWithinTheirBounds) {
    ChooseClass(4);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALPROFICIENCIES);
    // Two points, one star a row: a second plus on the row is refused.
    const DWORD nPlus = FirstOpenRow();
    ASSERT_NE(nPlus, 0u);
    Step(15, nPlus);
    Step(15, nPlus);
    EXPECT_EQ(m_pScreen->m_nProficiencyPoints, 1);
    EXPECT_NE(Text(15, 74).Find(FetchString(15986)), -1);
    Step(15, nPlus + 1);
    EXPECT_EQ(m_pScreen->m_nProficiencyPoints, 2) << "a minus gives the point back";
    SpendProficiencies();
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALSKILLS);
    EXPECT_EQ(m_pScreen->m_nSkillPoints, 30);
    Step(7, 15);
    EXPECT_EQ(m_pScreen->m_nSkillPoints, 30) << "no skill drops below its opening value";
    EXPECT_NE(Text(7, 22).Find(FetchString(14842)), -1);
    Sprite()->BaseStat(0x68) = 100;
    Step(7, 14);
    EXPECT_EQ(m_pScreen->m_nSkillPoints, 30);
    EXPECT_NE(Text(7, 22).Find(FetchString(14841)), -1);
    Sprite()->BaseStat(0x68) = 0;
    EXPECT_FALSE(Button(7, 25)->m_bEnabled);
    for (int i = 0; i < 30; i++) Step(7, 18);
    EXPECT_EQ(Sprite()->BaseStat(0x6A), 30);
    Click(7, 25);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS);
    Click(5, 2);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 9);
    EXPECT_EQ(Sprite()->BaseStat(0x6A), 30) << "the skills the wizard gave stay";
}

TEST_F(CharacterDualClassWizardTest, AClericTurnedRangerPicksAHatedRace) {
    Ready(3, 1, 5);
    // A ranger is good.
    CAIObjectType cType = *Sprite()->GetAIType();
    cType.m_nAlign = 0x21;
    Sprite()->SetAITypeAll(cType, TRUE, TRUE);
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
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 18);
    EXPECT_EQ(Sprite()->BaseStat(0x241), m_pScreen->GetHatedRace(6));
}

TEST_F(CharacterDualClassWizardTest, BackAndACancelledStepKeepTheWizardOpen) {
    ChooseClass(2);
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALPROFICIENCIES);
    SpendProficiencies();
    ASSERT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS) << "a cleric's class has no step of its own";
    EXPECT_EQ(m_pScreen->m_nDualClassStep, 2);
    Click(5, 5);
    EXPECT_EQ(m_pScreen->m_nDualClassStep, 1);
    EXPECT_TRUE(Button(5, 4)->m_bEnabled);
    Click(5, 4);
    Click(15, 77);
    EXPECT_EQ(Top(), CSCREENCHARACTER_PANEL_DUALCLASS) << "a step's Cancel closes only the step";
    Click(5, 1);
    EXPECT_EQ(Top(), -1);
    EXPECT_EQ(Sprite()->GetAIType()->GetClass(), 2);
}

}  // namespace
