// Character creation's portraits and colours on the sample data: the
// built-in portraits of each gender and their wrap, the portrait files, the
// starting colours of a portrait and the palettes of each colour choice.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "screens/CreateCharScreenFixture.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "screens/CharacterBiography.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/controls/CreateCharControls.h"
#include "screens/controls/CreateCharLookControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Walks the character creation screen through its portrait, colour, sound, import, export and
// biography panels, then checks the creature's stats, the topmost popup and the screen's own
// members. A creation is already under way when a fixture test begins, and Sprite() gives the
// creature being made. Panels open by a click on a control, named by panel and control number, or
// by SummonPopup inside WithCreature; Done or Cancel closes them. Tests that loop over cases share
// one creation, so a round has to leave the screen where the next can begin. TopPopup() is -1 when
// no popup is open.
class CreateCharAppearanceTest : public CreateCharScreenFixture {
protected:
    // A fatal assertion returns only from the function it stands in. The wrappers make SetUp stop
    // too, so Start never runs on a fixture that failed to build.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CreateCharScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    // The gender chosen (2 male, 3 female) and its portrait panel open.
    void OpenPortraits(DWORD nGenderButton) {
        // The portrait panel is reached only through the gender step here: the main panel's button
        // 0 opens it, the click picks the gender and Done moves on to the portraits.
        Click(0, 0);
        Click(1, nGenderButton);
        m_pCreate->OnDoneButtonClick();
        ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_PORTRAIT);
    }
    // Reads the resource name that begins at byte nAt of the base stats. The text is copied into
    // the returned string before the temporary CResRef is destroyed.
    static std::string Field(CGameSprite* p, int nAt) {
        return static_cast<LPCSTR>(CResRef(&p->BaseStat(nAt)).GetResRefString());
    }
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF, which a plain char above 127 may become.
    static std::string Upper(std::string s) {
        for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return s;
    }
};

TEST_F(CreateCharAppearanceTest, TheStockPortraitsOfEachGenderWrapAndNameBothPictures) {
    struct SCase {
        // Doubles as the control number of the gender panel's button.
        DWORD nGenderButton;
        int nSteps;  // negative: previous
        const char* szStem;
    };
    // One step back from the first male portrait gives HMB2_, the last, and 33 steps forward come
    // round to DMC_ again, so the length of the male list divides 33. For the female list the same
    // holds with HFW3_ and 20 steps.
    const SCase aCases[] = {
        {2, 0, "DMC_"}, {2, -1, "HMB2_"}, {2, 33, "DMC_"}, {2, 2, "DMF2_"},
        {3, 0, "DFF_"}, {3, -1, "HFW3_"}, {3, 20, "DFF_"}, {3, 8, "HaFT_"},
    };
    for (const SCase& c : aCases) {
        OpenPortraits(c.nGenderButton);
        // Button 3 goes forward and button 2 back. With zero steps nothing is clicked, which tests
        // the portrait the panel opens on.
        for (int i = 0; i < std::abs(c.nSteps); i++) Click(11, c.nSteps > 0 ? 3 : 2);
        // The stems are compared in capitals: HaFT_ is expected in the stats as HAFT_S and HAFT_L.
        const std::string sStem = Upper(c.szStem);
        // The names are in the creature as soon as the portrait is shown, before any Done. The
        // small picture ends in S, the large one, eight bytes further on, in L; the panel itself
        // shows a third picture ending in G.
        EXPECT_EQ(Field(Sprite(), CGAMESPRITE_BASESTATS_PORTRAIT_SMALL), sStem + "S") << c.szStem;
        EXPECT_EQ(Field(Sprite(), CGAMESPRITE_BASESTATS_PORTRAIT_SMALL + 8), sStem + "L") << c.szStem;
        auto* pLarge = dynamic_cast<CUIControlButtonLargePortrait*>(Control(11, 1));
        ASSERT_NE(pLarge, nullptr);
        EXPECT_EQ(std::string(pLarge->m_resPortrait.GetResRefString()), sStem + "G");
        // Cancel has to lead back to the main panel, because the next round begins with a click
        // there.
        m_pCreate->OnCancelPopup();
        ASSERT_EQ(TopPopup(), -1);
    }
}

TEST_F(CreateCharAppearanceTest, PortraitFilesNeedBothPicturesAndEndTheStep) {
    OpenPortraits(2);
    Click(11, 6);
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT);
    // Control 18/6 is enabled only once both lists have a row chosen; the large picture alone is
    // not enough.
    EXPECT_FALSE(Enabled(18, 6));
    auto* pLarge = dynamic_cast<CUIControlTextDisplayCharGenPortraits*>(Control(18, 2));
    auto* pSmall = dynamic_cast<CUIControlTextDisplayCharGenPortraits*>(Control(18, 4));
    ASSERT_NE(pLarge, nullptr);
    ASSERT_NE(pSmall, nullptr);
    EXPECT_EQ(pLarge->GetStringCount(), 5);
    // Rows count from 0, so this is the last of the five large pictures, WIDEL. Row 1 of the small
    // list below is CUSTOMS, which shows that the two pictures need not belong together.
    pLarge->OnItemSelected(4);
    EXPECT_FALSE(Enabled(18, 6));
    pSmall->OnItemSelected(1);
    EXPECT_TRUE(Enabled(18, 6));
    m_pCreate->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), -1) << "the file pair closes the stock portraits too";
    EXPECT_EQ(m_pCreate->m_nStep, 1);
    // The list of portrait files lives only as long as its panel; closing the panel resets the
    // pointer.
    EXPECT_EQ(m_pCreate->m_pPortraits, nullptr);
    EXPECT_EQ(Field(Sprite(), CGAMESPRITE_BASESTATS_PORTRAIT_SMALL), "CUSTOMS");
    EXPECT_EQ(Field(Sprite(), CGAMESPRITE_BASESTATS_PORTRAIT_SMALL + 8), "WIDEL");
    // The main panel shows the large picture that the creature's stats name.
    auto* pMain = dynamic_cast<CUIControlButtonCharGenPortrait*>(Control(0, 12));
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(std::string(pMain->m_resPortrait.GetResRefString()), "WIDEL") << "the main panel's picture";
}

TEST_F(CreateCharAppearanceTest, TheColourPanelStartsFromThePortraitsRowOrTheDefaults) {
    struct SCase {
        const char* szLarge;
        BYTE aColors[7];
    };
    // The first two portraits have colours of their own. The last two expect the same seven
    // values, the defaults.
    const SCase aCases[] = {
        {"DMC_L", {30, 60, 50, 85, 23, 30, 3}},
        {"CUSTOML", {30, 66, 21, 9, 23, 30, 80}},
        {"HMF_L", {30, 39, 41, 12, 23, 30, 0}},
        {"", {30, 39, 41, 12, 23, 30, 0}},
    };
    for (const SCase& c : aCases) {
        CGameSprite* p = Sprite();
        // Only the large portrait's name is changed, so the differing results show that the
        // colours are looked up by that name and not by the small one.
        CResRef(c.szLarge).CopyToBytes(&p->BaseStat(CGAMESPRITE_BASESTATS_PORTRAIT_SMALL + 8));
        m_pCreate->WithCreature([&](CGameSprite& cSprite) {
            m_pCreate->SummonPopup(CSCREENCREATECHAR_PANEL_COLORS, cSprite);
        });
        // The seven colours lie in consecutive bytes. The third case expects the defaults although
        // the second has just left other colours there, so opening the panel must overwrite what
        // the creature has.
        EXPECT_EQ(memcmp(&p->BaseStat(CGAMESPRITE_BASESTATS_COLORS), c.aColors, 7), 0) << c.szLarge;
        m_pCreate->OnCancelPopup();
    }
}

TEST_F(CreateCharAppearanceTest, EachColourChoiceOpensAPaletteOfItsOwnColours) {
    struct SCase {
        DWORD nChoice;   // 2 hair, 3 skin, 4 major, 5 minor
        DWORD nButton;
        int nColor;      // -1: inert
    };
    // The cases sit at the edges of the palettes: hair ends at button 11 and skin at 17, and the
    // next button does nothing. The colours come from a table, not from an offset: hair button 0
    // gives 79 while button 11 gives 82, and major buttons 30 and 31 give 66 and 21.
    const SCase aCases[] = {
        {2, 0, 79}, {2, 11, 82}, {2, 12, -1}, {2, 33, -1}, {3, 0, 83}, {3, 17, 105}, {3, 18, -1},
        {4, 30, 66}, {4, 31, 21}, {4, 0, 36}, {5, 33, 23}, {5, 18, 54},
    };
    m_pCreate->WithCreature([&](CGameSprite& cSprite) { m_pCreate->SummonPopup(CSCREENCREATECHAR_PANEL_COLORS, cSprite); });
    for (const SCase& c : aCases) {
        Click(13, c.nChoice);
        ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_PALETTE);
        Click(14, c.nButton);
        // Turns the choice's control number into the position of its byte among the creature's
        // colours.
        const BYTE nIndex = CUIControlButtonCharGenColorChoice::GetColorIndex(c.nChoice);
        // An inert button leaves the palette open, so it is cancelled by hand to bring the colour
        // panel back for the next case. A button with a colour closes the palette itself.
        if (c.nColor < 0) {
            EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_PALETTE) << c.nChoice << "/" << c.nButton;
            m_pCreate->OnCancelPopup();
        } else {
            EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_COLORS);
            EXPECT_EQ(Sprite()->BaseStat(CGAMESPRITE_BASESTATS_COLORS + nIndex), c.nColor)
                << c.nChoice << "/" << c.nButton;
        }
    }
}

TEST_F(CreateCharAppearanceTest, TheSoundSetPanelStartsOnTheFirstSetAndItsDoneGivesTheVoice) {
    CGameSprite* p = Sprite();
    // An earlier set is put in first, so that the check after Done proves it was replaced.
    p->m_soundSet = CResRef("OLDSET");
    m_pCreate->WithCreature([&](CGameSprite& cSprite) { m_pCreate->SummonPopup(CSCREENCREATECHAR_PANEL_SOUNDS, cSprite); });
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_SOUNDS);
    auto* pList = dynamic_cast<CUIControlTextDisplayCharGenSounds*>(Control(19, 45));
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetStringCount(), 3) << "two folders that differ only in case are one set";
    EXPECT_EQ(m_pCreate->m_nSoundSet, 0) << "the first set is chosen";
    EXPECT_TRUE(Enabled(19, 47));
    EXPECT_EQ(m_pCreate->m_nSoundSample, 3);
    // The member holds the sample to try next. From 29 the play button passes over the missing
    // numbers, wraps round to 00, finds 01, plays it and leaves 2 behind.
    m_pCreate->m_nSoundSample = 29;
    Click(19, 47);
    EXPECT_EQ(m_pCreate->m_nSoundSample, 2) << "29, 34 to 40 and 00 are missing; 01 plays";
    pList->OnItemSelected(1);
    EXPECT_EQ(m_pCreate->m_nSoundSample, 3) << "a new row starts again";
    // Back to the first row, because Done stores the set chosen at that moment and the checks
    // below expect the first.
    pList->OnItemSelected(0);
    m_pCreate->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), -1);
    // Done fills two fields: the set's name as it is, and a resource name with an A added, so
    // MYSET becomes MYSETA.
    EXPECT_STREQ(reinterpret_cast<char*>(p->m_soundSetValues), "MYSET");
    EXPECT_EQ(std::string(p->m_soundSet.GetResRefString()), "MYSETA");
    EXPECT_EQ(m_pCreate->m_pSounds, nullptr);
}

TEST_F(CreateCharAppearanceTest, AnEmptySoundsFolderLeavesNothingChosenAndDoneWaiting) {
    // The folder must go before the panel is summoned, since the list of sets is built when the
    // panel opens.
    std::filesystem::remove_all(PathOf("sounds"));
    m_pCreate->WithCreature([&](CGameSprite& cSprite) { m_pCreate->SummonPopup(CSCREENCREATECHAR_PANEL_SOUNDS, cSprite); });
    EXPECT_EQ(m_pCreate->m_nSoundSet, -1);
    EXPECT_FALSE(Enabled(19, 0));
    EXPECT_FALSE(Enabled(19, 47));
    // The handler is called directly, past the disabled button, so it has to refuse by itself when
    // no set is chosen.
    m_pCreate->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_SOUNDS);
    m_pCreate->OnCancelPopup();
    // Cancel has to release the list of sets just as a successful Done does.
    EXPECT_EQ(m_pCreate->m_pSounds, nullptr);
}

// ---- Character files ----

TEST_F(CreateCharAppearanceTest, AnImportReplacesTheCreatureAndGoesOnAfterWhatTheRightsKeep) {
    // Kept so that the old creature can be looked up after the import has replaced it.
    const LONG nOld = m_pCreate->m_nCharacterId;
    Click(0, 13);
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_IMPORT);
    auto* pList = dynamic_cast<CUIControlTextDisplayCharGenImport*>(Control(20, 2));
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetStringCount(), 9) << "the sample's exported characters";
    EXPECT_FALSE(Enabled(20, 0));
    pList->OnItemSelected(0);
    EXPECT_TRUE(Enabled(20, 0));
    // 7 has all three lowest bits set; the rights tests below show what is lost with fewer of
    // them.
    EXPECT_EQ(m_pCreate->GetImportRights(), 7) << "a game of one player takes everything";
    m_pCreate->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_NE(m_pCreate->m_nCharacterId, nOld);
    CGameObject* pOld = nullptr;
    // The lookup by the old id must fail: the import takes the earlier creature out of the object
    // array and does not leave it there unowned.
    EXPECT_NE(Game()->m_cObjectArray.GetShare(nOld, CGameObjectArray::THREAD_ASYNCH, &pOld), CGameObjectArray::SUCCESS)
        << "the creature made so far is gone";
    ASSERT_NE(Sprite(), nullptr);
    EXPECT_EQ(m_pCreate->m_nStep, 6);
    // The first step moves up together with the current one, which leaves no earlier step to go
    // back to.
    EXPECT_EQ(m_pCreate->m_nFirstStep, 6) << "back cannot undo the import";
}

TEST_F(CreateCharAppearanceTest, AnImportedCharacterKeepsItsBagWhenTheRightsKeepItems) {
    Click(0, 13);
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_IMPORT);
    auto* pList = dynamic_cast<CUIControlTextDisplayCharGenImport*>(Control(20, 2));
    ASSERT_NE(pList, nullptr);
    // QVZ1 (Maren), after the ready party's QVR2 to QVR5 and QVX1.
    pList->OnItemSelected(5);
    m_pCreate->OnDoneButtonClick();
    ASSERT_EQ(TopPopup(), -1);
    CGameSprite* p = Sprite();
    ASSERT_NE(p, nullptr);
    BOOL bBag = FALSE;
    // Empty slots are null and have to be skipped. The bag may lie in any slot, so all of them are
    // searched.
    for (CItem* pItem : p->m_equipment.m_items) bBag = bBag || (pItem != nullptr && pItem->IsNamed("QBAG"));
    EXPECT_TRUE(bBag) << "the sample carries a bag through its file";
}

TEST_F(CreateCharAppearanceTest, TheImportRightsDecideWhatAnImportedCharacterKeeps) {
    struct SCase {
        BYTE nRights;
        int nStep;
        BOOL bExperienceKept;
    };
    // Rights of 1 take the experience away and go on at step 5; 3 and 7 keep it and go on at 6.
    // Rights of 0 give the same result here as 3 and 7, so zero does not mean that everything is
    // dropped.
    const SCase aCases[] = {{1, 5, FALSE}, {3, 6, TRUE}, {7, 6, TRUE}, {0, 6, TRUE}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Sprite();
        const DWORD nXp = 2500;
        // Written anew in each round, because the round before may have taken the experience away.
        // The stats are plain bytes, so the four-byte value goes in and out through memcpy.
        memcpy(&p->BaseStat(0x18), &nXp, 4);
        int nStep = -1;
        // The rights are applied straight to the creature being made, with no file involved. The
        // step is carried out of the lambda through the captured variable.
        m_pCreate->WithCreature([&](CGameSprite& cSprite) { nStep = m_pCreate->ApplyImportRights(cSprite, c.nRights); });
        EXPECT_EQ(nStep, c.nStep) << int(c.nRights);
        DWORD nAfter = 0;
        memcpy(&nAfter, &p->BaseStat(0x18), 4);
        EXPECT_EQ(nAfter == nXp, c.bExperienceKept) << int(c.nRights);
    }
}

// Rights that take the items away take their quick buttons with them, so the
// bar shows no button for an item that is gone; starting equipment gives
// the staff its weapon button.
TEST_F(CreateCharAppearanceTest, RightsThatDropTheItemsDropTheirQuickButtons) {
    struct SCase {
        BYTE nRights;
        SHORT nWeaponZero;  // the slot quick weapon 0 names afterwards
        BOOL bKept;         // the other buttons as they were
    };
    // With rights of 1 the weapon button is cleared to -1. With 3 the old button goes too, but the
    // starting staff fills weapon 0 with its own slot. With 7 slot 36 stays as it was set.
    const SCase aCases[] = {{1, -1, FALSE}, {3, CGameSpriteEquipment::SLOT_WEAPON, FALSE}, {7, 36, TRUE}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(int(c.nRights));
        CGameSprite* p = Sprite();
        ASSERT_NE(p, nullptr);
        CButtonData cButton;
        cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
        for (SHORT n = 0; n < CGameSprite::NUM_QUICK_WEAPONS; n++) {
            // The weapon buttons go round slots 36, 37 and 38, so button 3 names 36 again. The
            // check after the rights uses the same sum to find the slot it expects.
            cButton.m_abilityRef.m_slot = static_cast<SHORT>(36 + n % 3);
            p->SetQuickWeaponButton(n, cButton);
        }
        for (SHORT n = 0; n < CGameSprite::NUM_QUICK_ITEMS; n++) {
            cButton.m_abilityRef.m_slot = static_cast<SHORT>(CGameSpriteEquipment::SLOT_MISC + n);
            p->SetQuickItemButton(n, cButton);
        }
        m_pCreate->WithCreature([&](CGameSprite& cSprite) { m_pCreate->ApplyImportRights(cSprite, c.nRights); });
        EXPECT_EQ(p->m_quickWeapons[0].m_abilityRef.m_slot, c.nWeaponZero);
        // Starts at 1 because weapon 0 can be refilled by starting equipment and has been checked
        // on its own above.
        for (SHORT n = 1; n < CGameSprite::NUM_QUICK_WEAPONS; n++) {
            EXPECT_EQ(p->m_quickWeapons[n].m_abilityRef.m_slot, c.bKept ? 36 + n % 3 : -1) << "weapon " << n;
        }
        for (SHORT n = 0; n < CGameSprite::NUM_QUICK_ITEMS; n++) {
            EXPECT_EQ(p->GetQuickItemButton(n).m_abilityRef.m_slot, c.bKept ? CGameSpriteEquipment::SLOT_MISC + n : -1)
                << "item " << n;
        }
    }
}

// A whole file whose class, race, gender or kit no table knows is refused
// like a damaged one: the creation keeps its own creature. A kit counts only
// for a class whose part the tables list it under.
TEST_F(CreateCharAppearanceTest, AFileWithValuesOutsideTheTablesIsRefused) {
    // A kit is judged together with the class: 0x0040 is taken for class 1 but refused for class
    // 2. 0x00C0 sets two bits, 0x0080 and 0x0040, and is refused even for class 1. Kit 0 and
    // 0x4000 are both accepted for class 2.
    struct {
        const char* szName;
        BYTE nClass, nRace, nGender;
        WORD nKit;
        BOOL bTaken;
    } aCases[] = {
        {"CLASS0", 0, 1, 1, 0x4000, FALSE},   {"CLASS19", 19, 1, 1, 0x4000, FALSE},
        {"RACE77", 2, 77, 1, 0x4000, FALSE},  {"GENDER9", 2, 1, 9, 0x4000, FALSE},
        {"FIGHTER", 2, 1, 1, 0x4000, TRUE},   {"KITNONE", 2, 1, 1, 0, TRUE},
        {"BERSERK", 2, 1, 1, 0x0001, TRUE},   {"FTRSCHL", 2, 1, 1, 0x0040, FALSE},
        {"ABJURER", 1, 1, 1, 0x0040, TRUE},   {"TWOSCHL", 1, 1, 1, 0x00C0, FALSE},
        {"KIT7777", 1, 1, 1, 0x7777, FALSE},  {"GNOMEFM", 7, 6, 1, 0x0400, TRUE},
        {"FMCAVAL", 7, 1, 1, 0x0008, FALSE},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szName);
        const LONG nBefore = m_pCreate->m_nCharacterId;
        CGameSprite* p = Sprite();
        ASSERT_NE(p, nullptr);
        // The creature in the making is altered only long enough to write the file. Its own type
        // and kit are kept here and put back before the import, so that a refusal leaves a
        // creature with its usual values.
        const CAIObjectType cKept = p->m_startType;
        WORD nKeptKit = 0;
        memcpy(&nKeptKit, &p->BaseStat(CSCREENCREATECHAR_AT_KIT), 2);
        p->m_startType.m_nClass = c.nClass;
        p->m_startType.m_nRace = c.nRace;
        p->m_startType.m_nGender = c.nGender;
        memcpy(&p->BaseStat(CSCREENCREATECHAR_AT_KIT), &c.nKit, 2);
        // The start type is written directly, so the type derived from it has to be reset after
        // each change, here before the export and again after the restore.
        p->ResetAIType();
        ASSERT_TRUE(Game()->ExportCharacter(nBefore, c.szName));
        p->m_startType = cKept;
        memcpy(&p->BaseStat(CSCREENCREATECHAR_AT_KIT), &nKeptKit, 2);
        p->ResetAIType();
        EXPECT_EQ(m_pCreate->ImportCharacter(c.szName), c.bTaken);
        // A new id means that the imported creature took over; a refusal must leave the old id.
        // After an accepted file the next round works on the imported creature.
        EXPECT_EQ(m_pCreate->m_nCharacterId != nBefore, c.bTaken);
        EXPECT_NE(Sprite(), nullptr);
        // The files are removed so that the rounds leave nothing behind in the characters folder.
        // remove() only returns false for a file that does not exist, so both extensions can be
        // tried.
        for (const char* szExtension : {".CHR", ".RES"}) {
            std::filesystem::remove(PathOf(std::string("characters/") + c.szName + szExtension));
        }
    }
}

TEST_F(CreateCharAppearanceTest, ADamagedCharacterFileLeavesTheCreationAsItWas) {
    std::string sGood = ReadFile("characters/QVR2.chr");
    // The cases cut the file at 60 bytes and overwrite bytes 40 to 47, so the good file has to be
    // longer than that.
    ASSERT_GT(sGood.size(), 100u);
    // The string is taken by value, so each case gets its own copy and the good bytes stay whole
    // for the next one.
    auto Patch = [](std::string s, size_t nAt, uint32_t n) {
        memcpy(&s[nAt], &n, 4);
        return s;
    };
    struct SCase {
        const char* szName;
        std::string sBytes;
    };
    // Each file breaks one thing. The offset 0x7FFFFFF0 leaves only 15 before the signed 32-bit
    // limit, so adding a size of 16 or more overflows; the size 0xFFFFFFFF is -1 when read as
    // signed. Offset 8 points just behind the eight-byte signature, into the header itself.
    const SCase aCases[] = {
        {"EMPTY", std::string()},
        {"SHORT", sGood.substr(0, 60)},
        {"TRUNC", sGood.substr(0, sGood.size() - 9)},
        {"SIGN", "XHR V1.0" + sGood.substr(8)},
        {"OFFSET", Patch(sGood, 40, 0x7FFFFFF0)},
        {"SIZE", Patch(sGood, 44, 0xFFFFFFFF)},
        {"ZERO", Patch(sGood, 44, 0)},
        {"INSIDE", Patch(sGood, 40, 8)},
    };
    for (const SCase& c : aCases) WriteFile(std::string("characters/") + c.szName + ".CHR", c.sBytes);
    for (const SCase& c : aCases) {
        const LONG nBefore = m_pCreate->m_nCharacterId;
        const int nStep = m_pCreate->m_nStep;
        Click(0, 13);
        ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_IMPORT);
        int nRow = -1;
        int i = 0;
        // GetNext returns the current entry and moves pos on, while i still holds that entry's row
        // until the loop steps. The position in the list serves as the row in the display.
        for (POSITION pos = m_pCreate->m_pCharacters->GetHeadPosition(); pos != nullptr; i++) {
            if (m_pCreate->m_pCharacters->GetNext(pos) == c.szName) nRow = i;
        }
        ASSERT_GE(nRow, 0) << c.szName;
        dynamic_cast<CUIControlTextDisplayCharGenImport*>(Control(20, 2))->OnItemSelected(nRow);
        m_pCreate->OnDoneButtonClick();
        // A refused file must change nothing: the same panel, creature id and step as before, with
        // only the help text telling of the failure.
        EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_IMPORT) << c.szName << ": the panel stays";
        EXPECT_EQ(m_pCreate->m_nCharacterId, nBefore) << c.szName;
        EXPECT_NE(Sprite(), nullptr) << c.szName << ": the creature is still there";
        EXPECT_EQ(m_pCreate->m_nStep, nStep) << c.szName;
        auto* pHelp = dynamic_cast<CUIControlTextDisplay*>(Control(20, 4));
        CString sLabel, sText;
        pHelp->GetString(0, sLabel, sText);
        EXPECT_NE(std::string(sText).find("could not be read"), std::string::npos) << c.szName;
        // The panel stayed open after the failure, so it is cancelled to let the next round click
        // on the main panel.
        m_pCreate->OnCancelPopup();
        ASSERT_EQ(TopPopup(), -1);
    }
}

TEST_F(CreateCharAppearanceTest, TheExportPanelWritesACleanNameAndEndsTheCreation) {
    m_pCreate->WithCreature([&](CGameSprite& cSprite) { m_pCreate->SummonPopup(CSCREENCREATECHAR_PANEL_EXPORT, cSprite); });
    auto* pEdit = dynamic_cast<CUIControlEditCharGenName*>(Control(21, 7));
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(std::string(pEdit->GetText()), "") << "the name starts empty";
    dynamic_cast<CUIControlTextDisplayCharGenExport*>(Control(21, 2))->OnItemSelected(0);
    EXPECT_EQ(std::string(pEdit->GetText()), "QVR2") << "a chosen file gives its name";
    // A folder that already has the file's name makes the write fail, since a file cannot be
    // created over it.
    std::filesystem::create_directories(PathOf("characters/BLOCKED.CHR"));
    pEdit->SetText("Blocked");
    m_pCreate->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_EXPORT) << "a file that cannot be written keeps the panel";
    // The creature must survive a failed export, or the second try below would have nothing to
    // write.
    EXPECT_NE(m_pCreate->m_nCharacterId, CGameObjectArray::INVALID_INDEX);
    // The outer spaces are cut off, the colon, which a Windows file name cannot hold, becomes an
    // underscore and the letters become capitals: " a:b " is written as A_B.
    pEdit->SetText(" a:b ");
    m_pCreate->OnDoneButtonClick();
    EXPECT_TRUE(Exists("characters/A_B.CHR"));
    EXPECT_EQ(TopPopup(), -1);
    // A successful export ends the creation and goes to the connection screen.
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
}

// ---- Biography ----

TEST_F(CreateCharAppearanceTest, TheBiographyDoneTwiceReplacesTheSlotsText) {
    CTlkTable& cTlk = m_pApp->m_cTlkTable;
    // The texts are stored in the override table, so its two files have to exist before Done can
    // save anything.
    ASSERT_TRUE(cTlk.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    m_pCreate->m_nStep = 7;  // the biography comes with the name
    // Both rounds must end with the same reference, 62016. The second text takes the place of the
    // first and does not use up another string.
    for (const char* szText : {"First life", "Second life"}) {
        m_pCreate->WithCreature([&](CGameSprite& cSprite) { m_pCreate->SummonPopup(CSCREENCREATECHAR_PANEL_BIOGRAPHY, cSprite); });
        auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(Control(51, 4));
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetText(szText);
        Click(51, 1);
        EXPECT_EQ(TopPopup(), -1);
        EXPECT_EQ(CCharacterBiography::GetReference(*Sprite()), 62016u);
        CString s;
        ASSERT_TRUE(cTlk.FetchOverride(62016, s));
        EXPECT_EQ(std::string(s), szText);
    }
}

// The biography button opens the class's text, ready for the keys; what is
// typed is kept, and shown again when the button opens it once more.
TEST_F(CreateCharAppearanceTest, TheBiographyButtonOpensTheTextAndTakesTheKeys) {
    CTlkTable& cTlk = m_pApp->m_cTlkTable;
    ASSERT_TRUE(cTlk.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    m_pCreate->m_nStep = 7;
    // Puts in the text that class 2 has by default, so the panel has something known to show
    // before any text is stored.
    CCharacterBiography::SetReference(*Sprite(), 19423);
    const CString sDefault = FetchString(19423);
    ASSERT_FALSE(sDefault.IsEmpty());
    // The step was set directly, so the main panel has to be brought up to date before its
    // biography button becomes enabled.
    m_pCreate->WithCreature([&](CGameSprite& cSprite) { m_pCreate->UpdateMainPanel(cSprite); });
    ASSERT_TRUE(Enabled(0, 16));
    Click(0, 16);
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_BIOGRAPHY);
    auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(Control(51, 4));
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(std::string(pEdit->GetText()), std::string(sDefault));
    // The field must hold the keyboard capture right after opening, or the keys sent below would
    // not reach it without a click.
    EXPECT_EQ(m_pCreate->GetManager()->m_pCapture, pEdit);
    // End moves the cursor behind the default text first, so the space and the letters are added
    // after it.
    const BYTE aKeys[] = {VK_END, VK_SPACE, 'O', 'K'};
    for (BYTE nKey : aKeys) {
        m_pCreate->GetVirtualKeysFlags()[0] = nKey;
        m_pCreate->OnKeyDown(1);
    }
    const std::string sTyped = std::string(pEdit->GetText());
    EXPECT_GT(sTyped.size(), std::string(sDefault).size()) << "the keys went nowhere";
    Click(51, 1);
    EXPECT_EQ(TopPopup(), -1);
    CString sStored;
    ASSERT_TRUE(cTlk.FetchOverride(62016, sStored));
    EXPECT_EQ(std::string(sStored), sTyped);
    // The second opening must show the stored text and not the class's default again.
    Click(0, 16);
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_BIOGRAPHY);
    EXPECT_EQ(std::string(pEdit->GetText()), sTyped);
}

TEST_F(CreateCharAppearanceTest, TheBiographysClearLeavesAnEmptyFieldReadyForTyping) {
    m_pCreate->m_nStep = 7;
    ASSERT_NE(dynamic_cast<CUIControlButtonCharGenBiographyClear*>(Control(51, 5)), nullptr);
    m_pCreate->WithCreature([&](CGameSprite& cSprite) { m_pCreate->SummonPopup(CSCREENCREATECHAR_PANEL_BIOGRAPHY, cSprite); });
    auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(Control(51, 4));
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetText("Something to forget");
    // Opening the panel gives the field the capture. It is released here so that the check below
    // proves that the clear button takes it back.
    m_pCreate->GetManager()->ReleaseCapture();
    Click(51, 5);
    EXPECT_EQ(std::string(pEdit->GetText()), "");
    EXPECT_EQ(m_pCreate->GetManager()->m_pCapture, pEdit);
    EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_BIOGRAPHY);
    // Disabled after it has been seen to work, so the text that stays can only be due to the
    // button's state.
    dynamic_cast<CUIControlButton*>(Control(51, 5))->SetEnabled(FALSE);
    pEdit->SetText("Kept");
    Click(51, 5);
    EXPECT_EQ(std::string(pEdit->GetText()), "Kept") << "a disabled clear does nothing";
}

TEST_F(CreateCharAppearanceTest, ACharacterMadeOnlyForAFileStoresNoBiography) {
    // SetUp has already begun an ordinary creation, which has to end before one in export mode can
    // start. The -1 stands for no character slot.
    m_pCreate->AbortCreateChar();
    m_pCreate->StartCreateChar(-1, CSCREENCREATECHAR_MODE_EXPORT);
    ASSERT_NE(m_pCreate->m_nCharacterId, CGameObjectArray::INVALID_INDEX);
    // The table is made ready so that storing would be possible; a missing string then shows that
    // nothing was stored, and not that the table was absent.
    ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    m_pCreate->m_nStep = 7;
    CCharacterBiography::SetReference(*Sprite(), 19423);
    m_pCreate->WithCreature([&](CGameSprite& cSprite) { m_pCreate->SummonPopup(CSCREENCREATECHAR_PANEL_BIOGRAPHY, cSprite); });
    dynamic_cast<CUIControlEditMultiLine*>(Control(51, 4))->SetText("Nobody's");
    Click(51, 1);
    CString s;
    // The first slot's string is 62016. Counting slot -1 from there would give 62015, the string
    // that must not be written.
    EXPECT_FALSE(m_pApp->m_cTlkTable.FetchOverride(62015, s)) << "the string below the first slot's stays untouched";
    // The creature keeps the reference to the default text, since no text of its own was stored.
    EXPECT_EQ(CCharacterBiography::GetReference(*Sprite()), 19423u);
}

// Needs no screen or sample data, because the default depends on the class number alone.
TEST(CharacterBiographyTest, EachClassHasItsDefaultAndAStrayClassTheCommonOne) {
    struct SCase {
        BYTE nClass;
        LONG nText;
    };
    // Some classes share a text: 13 has that of 1, and 18 that of 3. Classes 2 and 17 have 19423,
    // which is also the answer for 0, for 19 and for 255, the largest value a BYTE can hold.
    const SCase aCases[] = {{1, 19430}, {13, 19430}, {3, 19422}, {18, 19422}, {4, 19428}, {5, 19425},
                            {6, 19427}, {11, 19421}, {12, 19429}, {2, 19423}, {17, 19423}, {0, 19423},
                            {19, 19423}, {255, 19423}};
    for (const SCase& c : aCases) EXPECT_EQ(CCharacterBiography::GetDefaultBiography(c.nClass), c.nText) << int(c.nClass);
}

}  // namespace
