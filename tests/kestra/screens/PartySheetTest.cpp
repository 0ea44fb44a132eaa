// The party screens' character sheet, its right column: the thief skills of
// the classes that have them with the race and dexterity modifiers, the
// proficiency lines, the items carried without the fist, and the known
// spells of the casting classes; a class outside the tables prints the rest
// of the sheet and ends nothing. The sheet is drawn once and, when
// QV_TEST_SHOT names a file, kept as a picture.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "rules/RuleTables.h"
#include "screens/PartySheet.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenMultiPlayer.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

using Lines = std::vector<std::string>;

std::string Text(LONG nStrRef) { return static_cast<LPCSTR>(FetchString(nStrRef)); }
std::string Skill(LONG nStrRef, int nValue) { return Text(nStrRef) + ": " + std::to_string(nValue) + "%"; }

class PartySheetTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        StartGame(640);
        Party()->OnThreadsStarted();
        ASSERT_TRUE(Party()->GetManager()->m_bLoaded);
        Game()->InitGame();
        // This machine hosts a network session with the game loaded: the
        // sheet of a created slot may be opened.
        CNetwork& n = m_pApp->cNetwork;
        n.m_nServiceProvider = 1;
        n.m_bSessionOpen = TRUE;
        n.m_bSessionHosting = TRUE;
        n.SetVisiblePlayer(0, 100, "Hal");
        n.SetHostSlot(0);
        n.SetLocalSlot(0);
        Settings().m_bGameLoaded = 1;
        Party()->m_nPartyMode = 1;
        m_pApp->SelectScreen(Party());
    }
    void TearDown() override {
        if (m_pApp != nullptr) {
            m_pApp->cNetwork.m_bSessionOpen = FALSE;
            m_pApp->cNetwork.m_bSessionHosting = FALSE;
            m_pApp->cNetwork.SetVisiblePlayer(0, 0, "");
        }
        DisplayTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CMultiplayerSettings& Settings() { return Game()->m_cMultiplayerSettings; }
    CScreenMultiPlayer* Party() {
        return static_cast<CScreenMultiPlayer*>(m_pApp->GetScreen(KESTRA_SCREEN_MULTIPLAYER));
    }
    // A sample character in slot 0, created.
    CGameSprite* Put(const char* szName) {
        CGameSprite* p =
            CGameSprite::CreateFromResource(CResRef(szName), 0, CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1, -1, 0);
        if (p == nullptr) return nullptr;
        p->m_bGlobal = TRUE;
        Game()->m_aCharacters[0] = p->m_id;
        Settings().m_pbCharacterStatus[0] = 1;
        return p;
    }
    CUIControlTextDisplay* Column(DWORD nControl) {
        CUIPanel* pPanel = Party()->GetManager()->GetPanel(CSCREENPARTY_PANEL_SHEET);
        return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl)) : nullptr;
    }
    static Lines Read(CUIControlTextDisplay* pText) {
        Lines l;
        for (LONG i = 0; pText != nullptr && i < pText->GetStringCount(); i++) {
            CString sLabel, sText;
            pText->GetString(i, sLabel, sText);
            // A string's wrapped lines come back joined by spaces, with one
            // after the last.
            std::string sLine = static_cast<LPCSTR>(sLabel + sText);
            while (!sLine.empty() && sLine.back() == ' ') sLine.pop_back();
            l.push_back(sLine);
        }
        return l;
    }
    // The right column after the sheet of slot 0 is opened.
    Lines Right() {
        Party()->ShowCharacterSheet(0);
        EXPECT_EQ(Party()->GetTopPopup() != nullptr ? static_cast<LONG>(Party()->GetTopPopup()->m_nID) : -1,
                  CSCREENPARTY_PANEL_SHEET);
        Lines l = Read(Column(3));
        Party()->OnDonePopup();
        return l;
    }
    // The skill values as the sheet adds them up: the record's own plus the
    // race and dexterity modifiers (pick pockets, open locks, find traps,
    // move silently).
    std::vector<int> Skills(CGameSprite& c) {
        WORD a[CRULETABLES_THIEF_SKILL_COUNT] = {
            c.BaseStat(CSCREENCREATECHAR_AT_PICK_POCKETS), c.BaseStat(CSCREENCREATECHAR_AT_OPEN_LOCKS),
            c.BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS), c.BaseStat(CSCREENCREATECHAR_AT_STEALTH)};
        Game()->m_cRuleTables.GetThiefSkillModifiers(*c.GetAIType(), c.m_derivedStats, a);
        return {a[0], a[1], a[2], a[3]};
    }
    // Every proficiency but one at 0, that one at n.
    static void OnlyProficiency(CGameSprite& c, int nCategory, BYTE n) {
        for (int i = 0; i < CRULETABLES_WEAPON_KIND_COUNT; i++) c.BaseStat(CGAMESPRITE_BASESTATS_PROFICIENCIES + i) = 0;
        c.BaseStat(CGAMESPRITE_BASESTATS_PROFICIENCIES + nCategory) = n;
    }
    // The lines from the heading nHeading up to the next empty line.
    static Lines Block(const Lines& l, LONG nHeading) {
        Lines lBlock;
        for (size_t i = 0; i < l.size(); i++) {
            if (l[i] != Text(nHeading)) continue;
            for (size_t k = i + 1; k < l.size() && !l[k].empty(); k++) lBlock.push_back(l[k]);
            break;
        }
        return lBlock;
    }
    static bool Has(const Lines& l, const std::string& s) {
        for (const std::string& t : l) {
            if (t == s) return true;
        }
        return false;
    }
    // The back surface as a picture file.
    void KeepPicture(const char* szPath) {
        FILE* f = std::fopen(szPath, "wb");
        ASSERT_NE(f, nullptr) << szPath;
        std::fprintf(f, "P6\n640 480\n255\n");
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                const DWORD v = Pixel(x, y);
                const unsigned char rgb[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                              static_cast<unsigned char>(v)};
                std::fwrite(rgb, 1, 3, f);
            }
        }
        std::fclose(f);
    }
};

// Each class shows the skills it has, in the sheet's order, and every one of
// them carries the race and dexterity modifiers.
TEST_F(PartySheetTest, TheSkillsOfEachClassWithTheirModifiers) {
    CGameSprite* p = Put("QRTHIEF");
    ASSERT_NE(p, nullptr);
    // A dexterity and race that change every skill, and record values that
    // tell the four apart.
    p->BaseStat(CSCREENCREATECHAR_AT_DEX) = 18;
    p->m_derivedStats.m_nDEX = 18;
    p->GetAIType()->m_nRace = 3;
    p->BaseStat(CSCREENCREATECHAR_AT_PICK_POCKETS) = 11;
    p->BaseStat(CSCREENCREATECHAR_AT_OPEN_LOCKS) = 22;
    p->BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS) = 33;
    p->BaseStat(CSCREENCREATECHAR_AT_STEALTH) = 44;
    const std::vector<int> v = Skills(*p);
    ASSERT_NE(v, (std::vector<int>{11, 22, 33, 44})) << "the sample's race and dexterity must change a skill";
    struct Case {
        BYTE nClass;
        Lines lSkills;
    };
    const Case aCases[] = {
        {4, {Skill(9461, v[3]), Skill(9462, v[2]), Skill(9463, v[0]), Skill(9460, v[1])}},
        {9, {Skill(9461, v[3]), Skill(9462, v[2]), Skill(9463, v[0]), Skill(9460, v[1])}},
        {13, {Skill(9461, v[3]), Skill(9462, v[2]), Skill(9463, v[0]), Skill(9460, v[1])}},
        {5, {Skill(9463, v[0])}},
        {12, {Skill(9461, v[3])}},
        {18, {Skill(9461, v[3])}},
        {2, {}},
        {3, {}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "class " << int(c.nClass));
        p->GetAIType()->m_nClass = c.nClass;
        const Lines l = Right();
        ASSERT_FALSE(l.empty());
        if (c.lSkills.empty()) {
            EXPECT_FALSE(Has(l, Text(8442))) << "no skill heading";
            EXPECT_EQ(l[0], "") << "the column starts with the gap before the proficiencies";
        } else {
            EXPECT_EQ(l[0], Text(8442));
            EXPECT_EQ(Block(l, 8442), c.lSkills);
        }
        EXPECT_TRUE(Has(l, Text(9466))) << "the proficiencies follow";
    }
}

// Values 1 to 19 print that many plus signs; 0 and anything above print no
// line.
TEST_F(PartySheetTest, AProficiencyLineHasOnePlusAPointWithinItsRange) {
    struct Case {
        int nValue;
        Lines lLines;
    };
    const Case aCases[] = {
        {0, {}}, {1, {Text(8733) + " +"}}, {19, {Text(8733) + " " + std::string(19, '+')}}, {20, {}}, {-1, {}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nValue);
        Party()->OpenPopup(CSCREENPARTY_PANEL_SHEET);
        CUIControlTextDisplay* pRight = Column(3);
        ASSERT_NE(pRight, nullptr);
        pRight->RemoveAll();
        Party()->PrintProficiency(pRight, c.nValue, 8733);
        EXPECT_EQ(Read(pRight), c.lLines);
        Party()->OnDonePopup();
    }
    // On the sheet: the categories come in the sheet's order, each under
    // its own name.
    CGameSprite* p = Put("QRFIGHT");
    ASSERT_NE(p, nullptr);
    const struct {
        int nCategory;
        LONG nName;
    } aCategories[] = {{2, 8733}, {14, 16033}, {0, 8668}, {1, 8732}};
    for (const auto& c : aCategories) {
        SCOPED_TRACE(c.nCategory);
        OnlyProficiency(*p, c.nCategory, 3);
        EXPECT_EQ(Block(Right(), 9466), (Lines{Text(c.nName) + " +++"}));
    }
    OnlyProficiency(*p, 2, 1);
    p->BaseStat(CGAMESPRITE_BASESTATS_PROFICIENCIES + 5) = 2;
    EXPECT_EQ(Block(Right(), 9466), (Lines{Text(8733) + " +", Text(9403) + " ++"})) << "2 before 5";
}

// The items follow in slot order; the bare hand is no item of the sheet.
TEST_F(PartySheetTest, TheItemsInSlotOrderWithoutTheFist) {
    CGameSprite* p = Put("QRFGTMG");
    ASSERT_NE(p, nullptr);
    CGameSpriteEquipment& e = p->m_equipment;
    ASSERT_NE(e.m_items[CGameSpriteEquipment::SLOT_ARMOR], nullptr) << "the sample wears its plate";
    const std::string sPlate = Text(e.m_items[CGameSpriteEquipment::SLOT_ARMOR]->GetName());
    for (SHORT nSlot :
         {CGameSpriteEquipment::SLOT_AMULET, CGameSpriteEquipment::SLOT_FIST, CGameSpriteEquipment::SLOT_BACKPACK}) {
        delete e.m_items[nSlot];
        e.m_items[nSlot] = nullptr;
    }
    EXPECT_EQ(Block(Right(), 11292), (Lines{sPlate}));
    CItem* pRing = new CItem(CResRef("QRRING"), 0, 0, 0, 0, 1);
    CItem* pPotion = new CItem(CResRef("QPOTION"), 1, 0, 0, 0, 1);
    CItem* pFist = new CItem(CResRef("QPOTION"), 1, 0, 0, 0, 1);
    e.m_items[CGameSpriteEquipment::SLOT_BACKPACK] = pPotion;
    e.m_items[CGameSpriteEquipment::SLOT_AMULET] = pRing;
    e.m_items[CGameSpriteEquipment::SLOT_FIST] = pFist;
    EXPECT_EQ(Block(Right(), 11292), (Lines{Text(pRing->GetName()), sPlate, Text(pPotion->GetName())}));
}

// A caster's spells under their heading; one who knows spells of a higher
// level only gets the names without the gap and heading; a class that does
// not cast that kind shows none of it.
TEST_F(PartySheetTest, KnownSpellsByKindAndTheFirstLevelsHeading) {
    CGameSprite* p = Put("QRFGTMG");
    ASSERT_NE(p, nullptr);
    CSpell cSpark(CResRef("WZSPARK"));
    ASSERT_TRUE(cSpark.Demand());
    const std::string sSpark = Text(cSpark.GetName());
    cSpark.Release();
    CSpell cBless(CResRef("PRBLESS"));
    ASSERT_TRUE(cBless.Demand());
    const std::string sBless = Text(cBless.GetName());
    cBless.Release();

    // A fighter/mage who knows a second-level wizard spell only.
    ASSERT_TRUE(p->AddKnownSpellMage(CResRef("WZSPARK"), 1));
    ASSERT_TRUE(p->AddKnownSpellPriest(CResRef("PRBLESS"), 0));
    Lines l = Right();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), sSpark) << "the name closes the column";
    EXPECT_FALSE(Has(l, Text(11027))) << "no heading without a first-level spell";
    EXPECT_FALSE(Has(l, Text(11028))) << "a fighter/mage casts no priest spells";
    EXPECT_FALSE(Has(l, sBless));

    // With a first-level spell as well: the gap, the heading, level by level.
    ASSERT_TRUE(p->AddKnownSpellMage(CResRef("WZSPARK"), 0));
    l = Right();
    EXPECT_EQ(Block(l, 11027), (Lines{sSpark, sSpark}));
    EXPECT_EQ(l[l.size() - 4], "") << "the gap before the heading";

    // A fighter/cleric shows the priest spells and no wizard ones.
    p->GetAIType()->m_nClass = 8;
    l = Right();
    EXPECT_EQ(Block(l, 11028), (Lines{sBless}));
    EXPECT_FALSE(Has(l, sSpark));
    // A cleric/mage shows both, wizard spells first.
    p->GetAIType()->m_nClass = 14;
    l = Right();
    EXPECT_EQ(Block(l, 11027), (Lines{sSpark, sSpark}));
    EXPECT_EQ(Block(l, 11028), (Lines{sBless}));
    EXPECT_EQ(l.back(), sBless);
}

// A creature file's class outside the tables gives no class lines and no
// skill lines; the sheet still shows the rest and the program goes on.
TEST_F(PartySheetTest, AClassOutsideTheTablesShowsTheRestOfTheSheet) {
    CGameSprite* p = Put("QRFGTMG");
    ASSERT_NE(p, nullptr);
    for (BYTE nClass : {BYTE(0), BYTE(19), BYTE(255)}) {
        SCOPED_TRACE(int(nClass));
        p->GetAIType()->m_nClass = nClass;
        const Lines lRight = Right();
        ASSERT_FALSE(lRight.empty());
        EXPECT_FALSE(Has(lRight, Text(8442)));
        EXPECT_TRUE(Has(lRight, Text(9466)));
        EXPECT_FALSE(Block(lRight, 11292).empty()) << "the items still show";
        // Left: name, gender, race, alignment, a gap, no class line, a gap,
        // six abilities.
        EXPECT_EQ(Read(Column(2)).size(), 4u + 1 + 1 + 6);
    }
}

// Both columns are drawn from their first line inside the sheet pop-up:
// the band under each column's top holds the text, and is plain once the
// columns are emptied.
TEST_F(PartySheetTest, TheSheetIsDrawnFromItsFirstLines) {
    CGameSprite* p = Put("QRTHIEF");
    ASSERT_NE(p, nullptr);
    Party()->ShowCharacterSheet(0);
    CUIControlTextDisplay* pLeft = Column(2);
    CUIControlTextDisplay* pRight = Column(3);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    ASSERT_GT(pRight->GetStringCount(), 0);
    auto Draw = [&]() {
        FillBack(0);
        Party()->GetManager()->InvalidateRect(nullptr);
        Party()->GetManager()->Render();
    };
    auto TopBand = [&](CUIControlTextDisplay* pText) {
        const RECT r = pText->GetScreenRect();
        std::vector<DWORD> l;
        for (int y = r.top; y < r.top + 14 && y < r.bottom; y++) {
            for (int x = r.left; x < r.right; x++) l.push_back(Pixel(x, y));
        }
        return l;
    };
    Draw();
    const std::vector<DWORD> lLeft = TopBand(pLeft);
    const std::vector<DWORD> lRight = TopBand(pRight);
    if (const char* szShot = std::getenv("QV_TEST_SHOT")) KeepPicture(szShot);
    pLeft->RemoveAll();
    pRight->RemoveAll();
    Draw();
    EXPECT_NE(TopBand(pLeft), lLeft) << "the left column's first line";
    EXPECT_NE(TopBand(pRight), lRight) << "the right column's first line";
    Party()->OnDonePopup();
}

}  // namespace
