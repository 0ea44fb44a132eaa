// The creature file read into a creature and written back: the sample
// creatures keep their bytes, the fist-only creature, the facing a flying
// creature takes, Nightmare Mode raising once and lowering again, what an
// exported character leaves out, the selected weapon the slot table names,
// the spell levels the derived statistics take, and damaged files refused
// without a registration left behind; the item triggers ask what a file
// made the creature carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CreatureTestSupport.h"
#include "WinDebug.h"
#include "animations/GameAnimationTypePlain.h"
#include "effects/GameEffect.h"
#include "script/AIAction.h"
#include "script/AIResponse.h"
#include "script/AIScript.h"
#include "script/AITrigger.h"

namespace {

typedef CGameSpriteEquipment E;

// Make turns file bytes into a creature, or null when the file is refused, and Written gives the
// bytes back. The tests look into those bytes by offset. The head holds the offset of the known
// spells at 776 and their count at 780, the memorisation levels at 784, the slot table at 800, the
// item records at 804 with their count at 808, and the effects at 812 with their count at 816.
class GameSpriteFileTest : public CreatureTest {};

TEST_F(GameSpriteFileTest, TheSampleCreaturesWriteBackTheBytesTheyRead) {
    for (const char* szName : {"WOLF", "QRANGER", "QCLERIC"}) {
        CGameSprite* pFirst = Make(SampleFile(szName));
        ASSERT_NE(pFirst, nullptr) << szName;
        const std::vector<BYTE> aWritten = Written(pFirst);
        CGameSprite* pSecond = Make(aWritten);
        ASSERT_NE(pSecond, nullptr) << szName;
        // The second writing is compared with the first, not with the sample, so a sample laid out
        // differently from the writer's own order still passes. The id is taken out because each
        // creature is registered under its own.
        EXPECT_EQ(WithoutId(Written(pSecond)), WithoutId(aWritten)) << szName;
        EXPECT_EQ(Dword(Written(pSecond), 740), static_cast<DWORD>(pSecond->m_id)) << "the file names its creature";
    }
    // The builder lays a creature out as the game does.
    CGameSprite* pWolf = Make(SampleFile("WOLF"));
    EXPECT_EQ(WithoutId(Written(pWolf)), WithoutId(SampleFile("WOLF")));
}

TEST_F(GameSpriteFileTest, AFileOfHeadAndSlotTableHoldsOnlyTheFistSelected) {
    const std::vector<BYTE> aFile = SampleFile("WOLF");
    // The slot table is 40 words, or 80 bytes: 38 slot entries, the selected weapon and its
    // ability. That leaves 828 bytes for the head and nothing for spells, items or effects.
    ASSERT_EQ(aFile.size(), 908u);
    CGameSprite* p = Make(aFile);
    ASSERT_NE(p, nullptr);
    for (SHORT nSlot = 0; nSlot < E::NUM_SLOTS; nSlot++) {
        // No slot entry names the fist, yet its slot is filled: reading supplies the item itself.
        // Writing leaves it out again, hence the 38 empty entries and the item count of 0 below.
        EXPECT_EQ(p->m_equipment.m_items[nSlot] != nullptr, nSlot == E::SLOT_FIST) << nSlot;
    }
    EXPECT_TRUE(p->m_equipment.m_items[E::SLOT_FIST]->IsNamed("FIST"));
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_FIST);
    EXPECT_EQ(p->m_equipment.m_selectedWeaponAbility, 0);
    const std::vector<BYTE> aWritten = Written(p);
    for (int i = 0; i < 38; i++) EXPECT_EQ(SlotEntry(aWritten, i), 0xFFFF) << i;
    // Entry 38 is the selected weapon, where 1000 stands for the fist; entry 39 is the ability.
    EXPECT_EQ(SlotEntry(aWritten, 38), 1000);
    EXPECT_EQ(SlotEntry(aWritten, 39), 0);
    EXPECT_EQ(Dword(aWritten, 808), 0u) << "no item records";
}

TEST_F(GameSpriteFileTest, AFlyingCreatureTakesTheNearestOfItsFourFacings) {
    struct SCase {
        DWORD nAnimation;
        WORD nFacing;
        SHORT nExpected;
    };
    // Animation 0xD000 knows the facings 0, 4, 8 and 12, and a facing midway goes up: 2 becomes 4,
    // 6 becomes 8, and 14 becomes 16, which is 0 again. Animation 0x7000 keeps 14 as it is; 19
    // lies 3 past the full turn of 16 and gives 2, and 16 gives 0.
    const SCase aCases[] = {{0xD000, 14, 0}, {0xD000, 15, 0}, {0xD000, 6, 8}, {0xD000, 1, 0},
                            {0xD000, 2, 4},  {0x7000, 14, 14}, {0x7000, 19, 2}, {0x7000, 16, 0}};
    for (const SCase& c : aCases) {
        nlohmann::json j = Source("creatures", "WOLF");
        j["animation"] = c.nAnimation;
        CGameSprite* p = Make(File(j), c.nFacing);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_nDirection, c.nExpected) << std::hex << c.nAnimation << std::dec << " facing " << c.nFacing;
    }
}

TEST_F(GameSpriteFileTest, NightmareModeRaisesAFoeOnceAndAFileReadWithoutItIsLoweredAgain) {
    Game()->m_bNightmareMode = TRUE;
    CGameSprite* pRaised = Make(SampleFile("WOLF"));
    ASSERT_NE(pRaised, nullptr);
    // The wolf's 12 hit points become 116.
    EXPECT_EQ(pRaised->GetBaseHitPoints(), 12 * 3 + 80);
    const std::vector<BYTE> aRaised = Written(pRaised);
    EXPECT_EQ(Dword(aRaised, 20), 20u * 2 + 1000) << "experience";
    // The sample wolf bites with THAC0 17, once a round.
    EXPECT_EQ(static_cast<signed char>(aRaised[82]), 17 - 5) << "THAC0";
    EXPECT_EQ(aRaised[83], 1 + 1) << "attacks";
    // Bit 0 of byte 727 records that the creature was raised. Reading relies on it both to leave a
    // raised creature alone and to know which one to lower.
    EXPECT_EQ(aRaised[727] & 1, 1);
    // The mode is still on. Raised a second time, the 116 hit points would become 116 * 3 + 80 =
    // 428.
    CGameSprite* pAgain = Make(aRaised);
    EXPECT_EQ(pAgain->GetBaseHitPoints(), 12 * 3 + 80) << "raised once only";

    Game()->m_bNightmareMode = FALSE;
    CGameSprite* pLowered = Make(aRaised);
    // Lowering undoes the steps in reverse: (116 - 80) / 3 = 12 hit points, and (1040 - 1000) / 2
    // = 20 experience.
    EXPECT_EQ(pLowered->GetBaseHitPoints(), 12);
    const std::vector<BYTE> aLowered = Written(pLowered);
    EXPECT_EQ(Dword(aLowered, 20), 20u);
    EXPECT_EQ(aLowered[82], 17);
    EXPECT_EQ(aLowered[83], 1);
    EXPECT_EQ(aLowered[727] & 1, 0);

    std::vector<BYTE> aHurt = aRaised;
    // With 50 hit points left, taking off the 80 gives -30, which must not reach the creature as
    // it stands.
    PutWord(aHurt, 36, 50);
    EXPECT_EQ(Make(aHurt)->GetBaseHitPoints(), 1) << "hit points lowered below 0 become 1";
    std::vector<BYTE> aDead = aRaised;
    // The dword at 32 is the state, and 0x800 in it marks the dead. The mode is still off, so
    // without this bit the creature would come back with 12 hit points.
    PutDword(aDead, 32, 0x800);
    EXPECT_EQ(Make(aDead)->GetBaseHitPoints(), 12 * 3 + 80) << "the dead are not lowered";
}

TEST_F(GameSpriteFileTest, AnExportedCharacterLeavesOutSlot34BagsAndEffectsThatEndWithDeath) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    // The item is placed straight into the slot after reading, so only the writer's treatment of
    // it is on trial.
    p->m_equipment.m_items[E::SLOT_CREATED_WEAPON] = new CItem(CResRef("QSWORD"), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    // The file's permanent statistic applied on reading and went; a spell
    // still running is what a saved game keeps and an export leaves.
    ITEM_EFFECT cEntry;
    CGameEffect::ClearItemEffect(&cEntry, 10);
    cEntry.durationType = 0;
    cEntry.duration = 3600;
    p->m_timedEffects.AddTail(CGameEffect::CreateFromItemEffect(&cEntry, p->m_pos, p->m_id, POINT{-1, -1}));
    // The two flags are given together throughout: both TRUE for a saved game, both FALSE for an
    // exported character.
    const std::vector<BYTE> aSaved = Written(p, TRUE, TRUE);
    const std::vector<BYTE> aExported = Written(p, FALSE, FALSE);
    // Slot table entries do not follow the equipment's slot numbers: slot 34 is entry 37, and slot
    // 18 is entry 21.
    EXPECT_NE(SlotEntry(aSaved, 37), 0xFFFF);
    EXPECT_EQ(SlotEntry(aExported, 37), 0xFFFF);
    EXPECT_NE(SlotEntry(aSaved, 21), 0xFFFF) << "the bag in slot 18";
    EXPECT_EQ(SlotEntry(aExported, 21), 0xFFFF);
    // Two slots lose their entry but the count drops by only one, so the item from slot 34 is
    // still counted.
    EXPECT_EQ(Dword(aExported, 808), Dword(aSaved, 808) - 1) << "the bag takes no record";
    EXPECT_EQ(Dword(aSaved, 816), 2u);
    ASSERT_EQ(Dword(aExported, 816), 1u);
    // The dword 28 bytes into an effect record is its timing, which tells that the effect left is
    // the lasting one and not the running spell.
    EXPECT_EQ(Dword(aExported, Dword(aExported, 812) + 28), CGameSprite::TIMING_PERMANENT_AFTER_DEATH);
    EXPECT_TRUE(p->HasNonExportableItem());
}

// An item stores refuse stays behind when the character is exported: it
// keeps its record index, whose 20 bytes stay zero, and no slot names it,
// so that reading the file back leaves its slot empty. A saved game keeps it.
TEST_F(GameSpriteFileTest, AnExportedCharacterLeavesBehindAnItemStoresRefuse) {
    nlohmann::json cSword = Source("items", "QSWORD");
    cSword["flags"] = 4 | 0x800;
    // The altered sword gets a resource name of its own, so the plain QSWORD stays exportable and
    // can lie beside it for comparison.
    AddWritten(CItemWriter::ItemFromJson, "QBOUNDSW.ITM", cSword);
    nlohmann::json j = Source("creatures", "WOLF");
    // The refused item stands between two others on purpose. Were its record dropped on export,
    // the sword behind it would move from index 2 to 1.
    j["items"] = {{{"slot", 6}, {"item", "QHELM"}, {"flags", 1}},
                  {{"slot", 35}, {"item", "QBOUNDSW"}, {"flags", 1}},
                  {{"slot", 36}, {"item", "QSWORD"}, {"flags", 1}}};
    CGameSprite* p = Make(File(j));
    ASSERT_NE(p, nullptr);
    const std::vector<BYTE> aSaved = Written(p, TRUE, TRUE);
    const std::vector<BYTE> aExported = Written(p, FALSE, FALSE);
    EXPECT_EQ(SlotEntry(aSaved, 9), 1);
    ASSERT_EQ(Dword(aExported, 808), 3u) << "the item left behind keeps its index";
    EXPECT_EQ(SlotEntry(aExported, 0), 0);
    EXPECT_EQ(SlotEntry(aExported, 9), 0xFFFF);
    EXPECT_EQ(SlotEntry(aExported, 10), 2);
    // Records are 20 bytes long, so record 1, the one left behind, starts 20 bytes into the
    // section.
    const size_t nRecord = Dword(aExported, 804) + 20;
    EXPECT_EQ(std::vector<BYTE>(aExported.begin() + nRecord, aExported.begin() + nRecord + 20), std::vector<BYTE>(20, 0));
    CGameSprite* pBack = Make(aExported);
    ASSERT_NE(pBack, nullptr);
    // Only the refused weapon's slot may come back empty. The sword and the helmet around it show
    // that the zeroed record did not upset the reading of its neighbours.
    EXPECT_EQ(pBack->m_equipment.m_items[E::SLOT_WEAPON], nullptr);
    ASSERT_NE(pBack->m_equipment.m_items[E::SLOT_WEAPON + 1], nullptr);
    EXPECT_TRUE(pBack->m_equipment.m_items[E::SLOT_WEAPON + 1]->IsNamed("QSWORD"));
    ASSERT_NE(pBack->m_equipment.m_items[E::SLOT_HELMET], nullptr);
}

TEST_F(GameSpriteFileTest, ScriptVariablesTravelAsEffectsAndStayWithTheCreature) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    CVariable cVariable;
    cVariable.SetName("HOWLS");
    cVariable.m_nValue = 5;
    p->GetLocalVariables()->AddKey(cVariable);
    const std::vector<BYTE> aSaved = Written(p, TRUE, TRUE);
    ASSERT_EQ(Dword(aSaved, 816), 1u);
    // The dword 8 bytes into an effect record is its opcode, and a variable is told from a real
    // effect by it.
    EXPECT_EQ(Dword(aSaved, Dword(aSaved, 812) + 8), CVariable::EFFECT_OPCODE);
    ASSERT_NE(p->GetLocalVariables()->FindKey("HOWLS"), nullptr) << "writing keeps the variable";
    EXPECT_EQ(p->GetLocalVariables()->FindKey("HOWLS")->m_nValue, 5);
    // If writing left the variable's effect among the creature's own, the second file would hold
    // two effects and differ from the first.
    EXPECT_EQ(Written(p, TRUE, TRUE), aSaved) << "and writes it once";
    EXPECT_EQ(Dword(Written(p, FALSE, FALSE), 816), 0u) << "an exported character leaves it behind";
}

TEST_F(GameSpriteFileTest, TheSlotTablesSelectedWeaponNamesAWeaponItHolds) {
    struct SCase {
        const char* szWhat;
        WORD nEntry;
        WORD nAbility;
        BOOL bSlot34;
        WORD nArrows11, nArrows12;
        BYTE nSelected;
    };
    // The selected entry is a signed distance from slot 35. So 0xFFFF is -1 and means slot 34, 1
    // means slot 36, and 0xFFE8 is -24 and means quiver slot 11; 1000 is the fist. A choice that
    // cannot be used falls back to the fist in slot 10. Entry 0 names the bow in slot 35, for
    // which the quiver with more arrows is selected instead: 5 against 30 gives slot 12, 20
    // against 12 gives slot 11.
    const SCase aCases[] = {
        {"the fist", 1000, 0, TRUE, 5, 5, 10},
        {"slot 34 when it holds a weapon", 0xFFFF, 0, TRUE, 5, 5, 34},
        {"the fist when slot 34 is empty", 0xFFFF, 0, FALSE, 5, 5, 10},
        {"the fist for an ability the weapon has not", 1, 1, FALSE, 5, 5, 10},
        {"the fist for a slot no weapon lies in", 7, 0, TRUE, 5, 5, 10},
        {"a quiver slot, as the writer stores one", 0xFFE8, 0, FALSE, 5, 5, 11},
        {"the bow's fuller quiver", 0, 0, FALSE, 5, 30, 12},
        {"the bow's fuller quiver, the first", 0, 0, FALSE, 20, 12, 11},
    };
    for (const SCase& c : aCases) {
        nlohmann::json j = Source("creatures", "WOLF");
        j["items"] = {{{"slot", 35}, {"item", "QBOW"}, {"flags", 1}},
                      {{"slot", 36}, {"item", "QSWORD"}, {"flags", 1}},
                      {{"slot", 11}, {"item", "QARROW"}, {"counts", {c.nArrows11, 0, 0}}, {"flags", 1}},
                      {{"slot", 12}, {"item", "QARROW"}, {"counts", {c.nArrows12, 0, 0}}, {"flags", 1}}};
        if (c.bSlot34) j["items"].push_back({{"slot", 34}, {"item", "QSWORD"}, {"flags", 1}});
        std::vector<BYTE> aFile = File(j);
        // The table's last two words are patched in the finished file: byte 76 is entry 38, the
        // selected weapon, and byte 78 is entry 39, its ability.
        PutWord(aFile, Dword(aFile, 800) + 76, c.nEntry);
        PutWord(aFile, Dword(aFile, 800) + 78, c.nAbility);
        CGameSprite* p = Make(aFile);
        ASSERT_NE(p, nullptr) << c.szWhat;
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, c.nSelected) << c.szWhat;
        // The creature keeps the selected slot in a second place, which must agree with its
        // equipment.
        EXPECT_EQ(p->m_currentItemSlot, c.nSelected) << c.szWhat;
        const std::vector<BYTE> aWritten = Written(p);
        CGameSprite* pBack = Make(aWritten);
        // What the writer stores need not be the entry that was read, but it must lead back to the
        // same slot.
        EXPECT_EQ(pBack->m_equipment.m_selectedWeapon, c.nSelected) << c.szWhat << ", read back";
    }
}

TEST_F(GameSpriteFileTest, ASelectedBowIsWornOnceThroughItsQuiverOrNotAtAll) {
    // The bow's equipping feature shows how often it is worn.
    nlohmann::json cBow = Source("items", "QBOW");
    // The bow gets a single equipping feature, so the number of effects that name it as their
    // source equals the number of times it was put on.
    cBow["equippingFeatures"] = {{{"opcode", 0}, {"target", 1}, {"parameter1", 1}, {"timing", 2}}};
    AddWritten(CItemWriter::ItemFromJson, "QBOWFX.ITM", cBow);
    struct SCase {
        const char* szWhat;
        std::vector<WORD> aArrows;
        BYTE nSelected;
        int nBowEffects;
    };
    // Equal quivers go to the first: 9 against 9 selects slot 11. Without arrows the bow is not
    // worn at all, so no effect of it may remain once the fist is chosen.
    const SCase aCases[] = {
        {"the fuller of two quivers", {5, 30}, 12, 1},
        {"the first of two as full", {9, 9}, 11, 1},
        {"the only quiver", {7}, 11, 1},
        {"the fist without arrows", {}, 10, 0},
    };
    for (const SCase& c : aCases) {
        nlohmann::json j = Source("creatures", "WOLF");
        j["items"] = {{{"slot", 35}, {"item", "QBOWFX"}, {"flags", 1}}};
        for (size_t i = 0; i < c.aArrows.size(); i++) {
            j["items"].push_back(
                {{"slot", 11 + i}, {"item", "QARROW"}, {"counts", {c.aArrows[i], 0, 0}}, {"flags", 1}});
        }
        std::vector<BYTE> aFile = File(j);
        // Entry 0 selects the bow itself. The quiver or the fist expected above is what reading
        // makes of that.
        PutWord(aFile, Dword(aFile, 800) + 76, 0);
        PutWord(aFile, Dword(aFile, 800) + 78, 0);
        CGameSprite* p = Make(aFile);
        ASSERT_NE(p, nullptr) << c.szWhat;
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, c.nSelected) << c.szWhat;
        int nBow = 0;
        for (POSITION pos = p->m_equippedEffects.GetHeadPosition(); pos != nullptr;) {
            if (static_cast<CGameEffect*>(p->m_equippedEffects.GetNext(pos))->m_sourceRes.IsEqualText("QBOWFX")) nBow++;
        }
        // A count of 2 would mean the bow was put on twice, for instance once for itself and once
        // through its quiver.
        EXPECT_EQ(nBow, c.nBowEffects) << c.szWhat;
        CItemAbility cAbility;
        SHORT nSlot = -1;
        ASSERT_TRUE(p->m_equipment.m_items[c.nSelected]->GetAbility(0, cAbility)) << c.szWhat;
        // The launcher is looked up from the selected item's own ability: arrows must lead back to
        // the bow, while the fist must find none.
        EXPECT_EQ(p->GetLauncher(&cAbility, nSlot) != nullptr, c.nBowEffects != 0) << c.szWhat;
    }
}

TEST_F(GameSpriteFileTest, TheHeadsFieldsBecomeTheCreaturesOwn) {
    nlohmann::json j = Source("creatures", "WOLF");
    // The first, third and last of the seven colours are 255, the value that is replaced. They are
    // stored from byte 44 on, so the last is byte 50.
    j["colors"] = {255, 1, 255, 3, 4, 5, 255};
    // The state marks the creature as dead, which affects both its general type and its pose
    // below.
    j["state"] = 0x800;
    j["dialog"] = "wolfd";
    j["general"] = 2;
    CGameSprite* p = Make(File(j));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetColorRangeValues()[0], 0) << "colour 255 reads as 0";
    EXPECT_EQ(p->GetColorRangeValues()[1], 1);
    const std::vector<BYTE> aWritten = Written(p);
    EXPECT_EQ(aWritten[44], 0) << "and is written as 0";
    EXPECT_EQ(aWritten[50], 0);
    EXPECT_EQ(p->m_startType.m_nGeneral, 3) << "the dead are of general 3";
    EXPECT_EQ(p->m_typeAI.m_nGeneral, 3);
    // The live type keeps the file's general of 2, so what the creature was before its death is
    // not lost.
    EXPECT_EQ(p->m_liveType.m_nGeneral, 2);
    EXPECT_EQ(p->m_typeAI.m_nInstance, p->m_id);
    EXPECT_STREQ(p->m_scriptName, "Wolf");
    EXPECT_TRUE(p->m_dialog.IsEqualText("WOLFD"));
    EXPECT_EQ(p->m_nSequence, 9) << "a creature stored dead lies twitching";
}

// The file's five script names fill slots 0, 3, 4, 5 and 6 in that order,
// the last without the blanks an editor pads it with; a script of no block
// leaves its slot empty, and slots 1 and 2 are emptied.
TEST_F(GameSpriteFileTest, TheFilesScriptNamesFillTheirSlots) {
    // The scripts are built as objects and turned into text by the script's own writer, so the
    // test holds no script text by hand. With 0 blocks the result is a valid script that does
    // nothing.
    auto scriptOf = [](int nBlocks) {
        CAIScript cSource;
        CAIResponseSet cResponses;
        CAIResponse cResponse;
        cResponse.AddAction(CAIAction(3, CAIObjectType(255), 1, 2, 3));
        cResponses.AddResponse(cResponse);
        for (int i = 0; i < nBlocks; i++) cSource.AddConditionResponse(CAICondition(), cResponses);
        CString sText;
        cSource.WriteToString(sText);
        return std::string(static_cast<LPCSTR>(sText));
    };
    for (const char* sz : {"QSLOT0.BCS", "QSLOT3.BCS", "QSLOT4.BCS", "QSLOT6.BCS"}) AddResource(sz, scriptOf(1));
    // This resource exists and can be read. Slot 5 must stay empty because the script has no
    // block, not because the script is missing.
    AddResource("QSLOT5.BCS", scriptOf(0));
    nlohmann::json j = Source("creatures", "WOLF");
    j["scripts"] = {"QSLOT0", "QSLOT3", "QSLOT4", "QSLOT5", "QSLOT6  "};
    CGameSprite* p = Make(File(j));
    ASSERT_NE(p, nullptr);
    const struct {
        SHORT nSlot;
        const char* szName;
    } aCases[] = {{0, "QSLOT0"}, {1, nullptr}, {2, nullptr}, {3, "QSLOT3"}, {4, "QSLOT4"}, {5, nullptr}, {6, "QSLOT6"}};
    for (const auto& c : aCases) {
        const CAIScript* pScript = p->GetScript(c.nSlot);
        if (c.szName == nullptr) {
            EXPECT_EQ(pScript, nullptr) << c.nSlot;
            continue;
        }
        ASSERT_NE(pScript, nullptr) << c.nSlot;
        // The name is checked as well as the slot, since the four filled scripts have the same
        // content and a swap would otherwise pass. For slot 6 it also shows that the two trailing
        // blanks are gone.
        EXPECT_TRUE(pScript->m_resRef.IsEqualText(c.szName)) << c.nSlot;
        EXPECT_EQ(pScript->m_blocks.GetCount(), 1) << c.nSlot;
    }
}

TEST_F(GameSpriteFileTest, SpellLevelsReachTheDerivedStatisticsAsTheLevelsTheyStandFor) {
    CGameSprite* p = Make(SampleFile("QCLERIC"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        // A reference into the creature's derived statistics, not a copy, so the cases are good
        // only as long as the creature lives.
        const CMemorizationLevel& cLevel;
        WORD nLevel;
        WORD nMax;
    };
    const CDerivedStats& d = p->m_derivedStats;
    // Index 0 stands for spell level 1 and index 8 for level 9. A level with nothing to memorise
    // still carries its number, with a maximum of 0.
    const SCase aCases[] = {{d.m_aPriestLevels[0], 1, 2},
                            {d.m_aPriestLevels[1], 2, 0},
                            {d.m_aPriestLevels[2], 3, 0},
                            {d.m_aWizardLevels[0], 1, 1},
                            {d.m_aWizardLevels[8], 9, 0}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(c.cLevel.m_spellLevel, c.nLevel);
        EXPECT_EQ(c.cLevel.m_nMaxMemorizable, c.nMax) << "level " << c.nLevel;
    }
    ASSERT_NE(p->GetMemorizationLevel(0, 0), nullptr);
    EXPECT_EQ(p->GetMemorizationLevel(0, 0)->m_spellLevel, 0) << "the creature's own record counts from 0";
    // The creature has no record at this index, so null is a normal answer that callers must
    // expect.
    EXPECT_EQ(p->GetMemorizationLevel(0, 2), nullptr);
    EXPECT_EQ(p->m_memorizedSpellsPriest[0].GetCount(), 2);
    EXPECT_EQ(p->m_knownSpellsMage[0].GetCount(), 1);
    EXPECT_EQ(p->m_memorizedSpellsInnate.GetCount(), 1);
}

TEST_F(GameSpriteFileTest, ItemEffectRecordsAreReadAndWrittenAsStoredEffects) {
    CGameSprite* p = Make(SampleFile("QCLERIC"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_timedEffects.GetCount(), 1);
    const CGameEffect* pEffect = static_cast<const CGameEffect*>(p->m_timedEffects.GetHead());
    // Opcode 17 with amount 2 is what the sample stores. The same opcode must turn up again in the
    // written record below.
    EXPECT_EQ(pEffect->m_effectId, 17u);
    EXPECT_EQ(pEffect->m_effectAmount, 2);
    const std::vector<BYTE> aWritten = Written(p);
    EXPECT_EQ(aWritten[51], 1);
    EXPECT_EQ(Dword(aWritten, 816), 1u);
    EXPECT_EQ(Dword(aWritten, Dword(aWritten, 812) + 8), 17u);
    // The one effect is written as a record of 264 bytes, and it closes the file: nothing follows
    // the effects section.
    EXPECT_EQ(aWritten.size(), Dword(aWritten, 812) + 264u);
}

// The item triggers ask the creature a file made about itself: the ranger's
// worn, quick and quiver slots answer, two arrow stacks count together.
TEST_F(GameSpriteFileTest, TheItemTriggersFindWhatTheFileCarries) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    const BYTE aMyself[CAIObjectType::IDENTIFIER_COUNT] = {1, 0, 0, 0, 0};
    const CAIObjectType cMyself(0, 0, 0, 0, 0, 0, 0, -1, aMyself, CString());
    struct SCase {
        SHORT nId;
        LONG nParam1;
        const char* szItem;
        LONG nHolds;
    };
    // Id 0x4077 asks for an exact number: the ranger's arrows are 32 over both stacks, so 32 holds
    // and 20 does not, although there are more than 20. The other two ids ask only whether the
    // item is there. Names match whatever their case, as "qpotion" shows.
    const SCase aCases[] = {
        {0x407F, 0, "QBOW", 1},   {0x407F, 0, "qpotion", 1}, {0x407F, 0, "NOSUCH", 0},
        {0x4061, 0, "QSWORD", 1}, {0x4061, 0, "NOSUCH", 0},  {0x4077, 32, "QARROW", 1},
        {0x4077, 20, "QARROW", 0}, {0x4077, 2, "QPOTION", 1},
    };
    for (const SCase& c : aCases) {
        CAITrigger cTrigger(c.nId, cMyself, c.nParam1);
        cTrigger.m_sParam1 = c.szItem;
        EXPECT_EQ(p->EvaluateStatusTrigger(cTrigger), c.nHolds) << std::hex << c.nId << std::dec << " " << c.szItem;
    }
}

TEST_F(GameSpriteFileTest, DamagedFilesAreRefusedAndLeaveNoRegistration) {
    const std::vector<BYTE> aGood = SampleFile("QCLERIC");
    ASSERT_NE(Make(aGood), nullptr);
    // The offsets come from the sound file, so each change lands on the field it is meant for.
    const DWORD nKnown = Dword(aGood, 776);
    const DWORD nLevels = Dword(aGood, 784);
    const DWORD nSlots = Dword(aGood, 800);
    struct SCase {
        const char* szWhat;
        std::function<void(std::vector<BYTE>&)> fnDamage;
    };
    // The size must fit exactly, one byte either way is refused. The two large counts pass a
    // 32-bit size check that overflows: 0x15555556 records of 12 bytes come to 8, and 0x05555556
    // of 48 bytes to 32. Spell levels are stored from 0, so 7 is priest level 8 and 9 is wizard
    // level 10, each one above the highest allowed. The last case leaves room for 40 of the slot
    // table's 80 bytes.
    const SCase aCases[] = {
        {"cut short", [](std::vector<BYTE>& a) { a.resize(a.size() - 1); }},
        {"cut within the head", [](std::vector<BYTE>& a) { a.resize(700); }},
        {"one byte too many", [](std::vector<BYTE>& a) { a.push_back(0); }},
        {"another signature", [](std::vector<BYTE>& a) { memcpy(a.data(), "CRE V1.0", 8); }},
        {"known spells past the end", [](std::vector<BYTE>& a) { PutDword(a, 776, static_cast<DWORD>(a.size())); }},
        {"a known-spell count that wraps", [](std::vector<BYTE>& a) { PutDword(a, 780, 0x15555556); }},
        {"an effect count that wraps", [](std::vector<BYTE>& a) { PutDword(a, 816, 0x05555556); }},
        {"a memorised spell past its section", [=](std::vector<BYTE>& a) { PutDword(a, nLevels + 8, 1000); }},
        {"a memorised count that wraps", [=](std::vector<BYTE>& a) { PutDword(a, nLevels + 12, 0xFFFFFFFF); }},
        {"a priest spell of level 8", [=](std::vector<BYTE>& a) { PutWord(a, nKnown + 8, 7); }},
        {"a spell of kind 3", [=](std::vector<BYTE>& a) { PutWord(a, nKnown + 10, 3); }},
        {"a wizard level 10", [=](std::vector<BYTE>& a) { PutWord(a, nLevels + 16 * 2, 9); }},
        {"a slot naming an item it lacks", [=](std::vector<BYTE>& a) { PutWord(a, nSlots + 2 * 3, 2); }},
        {"a slot table past the end", [](std::vector<BYTE>& a) { PutDword(a, 800, static_cast<DWORD>(a.size()) - 40); }},
    };
    for (const SCase& c : aCases) {
        std::vector<BYTE> a = aGood;
        c.fnDamage(a);
        // The instance number the next creature would get is noted before the attempt. A refused
        // creature is already gone, so this number is the only way to ask whether it stayed
        // registered.
        const SHORT nInstance = Game()->m_cObjectArray.GetNextObjectInstance();
        EXPECT_EQ(Make(a), nullptr) << c.szWhat;
        EXPECT_EQ(Game()->m_cObjectArray.FindIdByInstance(nInstance), CGameObjectArray::INVALID_INDEX) << c.szWhat;
    }
    // A creature whose animation none draws stays, as a plain figure that
    // walks and is picked.
    std::vector<BYTE> aUndrawn = aGood;
    // The word at 40 is the animation. Unlike the damage above, an unknown one does not refuse the
    // file.
    PutWord(aUndrawn, 40, 0x5206);
    CGameSprite* pPlain = Make(aUndrawn);
    ASSERT_NE(pPlain, nullptr) << "an animation none draws";
    ASSERT_NE(pPlain->m_animation.m_animation, nullptr);
    EXPECT_GT(pPlain->m_animation.m_animation->GetMoveScale(), 0);
    const RECT& rPick = pPlain->m_animation.m_animation->GetSelectionRect();
    // The rectangle must surround the creature's own position, or a click on the figure would miss
    // it.
    EXPECT_TRUE(rPick.left < 0 && rPick.right > 0 && rPick.top < 0 && rPick.bottom > 0);
    CGameSprite cEmpty;
    EXPECT_FALSE(cEmpty.Unmarshal(nullptr, 0, 0));
    // A refused reading leaves the creature usable: the same object then takes a good file.
    EXPECT_TRUE(cEmpty.Unmarshal(aGood.data(), static_cast<DWORD>(aGood.size()), 0)) << "the same creature reads again";
}

// A creature resource whose animation is refused is named in the log, and
// the creature goes on as a plain figure.
TEST_F(GameSpriteFileTest, ACreatureResourceWithARefusedAnimationIsNamed) {
    PlatformSetLogFile(PathOf("test.log").c_str());
    std::vector<BYTE> a = SampleFile("QCLERIC");
    PutWord(a, 40, 0x7005);
    AddResource("QNOLOOK.CRE", std::string(a.begin(), a.end()));
    CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QNOLOOK"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                     CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(dynamic_cast<CGameAnimationTypePlain*>(p->m_animation.m_animation), nullptr);
    // The log is closed before it is read, so that both lines are in the file.
    PlatformSetLogFile(nullptr);
    const std::string sLog = ReadFile("test.log");
    // The animation's own refusal, then the stand-in under the file's name.
    EXPECT_NE(sLog.find("\nCreature file QNOLOOK.CRE: the creature file names animation 0x7005, which no animation "
                        "draws; a plain figure stands in\n"),
              std::string::npos)
        << sLog;
    // Exactly two lines. The text sought above starts with a line break, so it also fixes the
    // order: it cannot be the first line.
    EXPECT_EQ(std::count(sLog.begin(), sLog.end(), '\n'), 2) << sLog;
}

// A creature that the object registry has no room for is refused in one
// line naming its file.
TEST_F(GameSpriteFileTest, ACreatureTheRegistryRefusesIsToldInOneLineNamingItsFile) {
    std::vector<BYTE> a = SampleFile("QCLERIC");
    AddResource("QNOROOM.CRE", std::string(a.begin(), a.end()));
    CGameObjectArray& cArray = Game()->m_cObjectArray;
    // One object is registered again and again until no id is free, which fills the registry
    // without making a creature for each place.
    CGameSprite cFiller;
    std::vector<LONG> aFilled;
    LONG nId = CGameObjectArray::INVALID_INDEX;
    while (cArray.Add(&nId, &cFiller) == CGameObjectArray::SUCCESS) aFilled.push_back(nId);
    // Logging starts only after the filling, so that whatever the last, failed Add may log is not
    // counted.
    PlatformSetLogFile(PathOf("test.log").c_str());
    CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QNOROOM"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                     CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
    PlatformSetLogFile(nullptr);
    // The places are given back before any check can end the test. The filler lives on the stack,
    // and the registry must not keep pointers to it.
    for (LONG n : aFilled) cArray.Delete(n, CGameObjectArray::THREAD_ASYNCH, nullptr, INFINITE);
    cFiller.m_id = CGameObjectArray::INVALID_INDEX;
    EXPECT_EQ(p, nullptr);
    // Deleting null does nothing. This line matters only if the check above fails and a creature
    // was made after all.
    delete p;
    ASSERT_FALSE(aFilled.empty());
    const std::string sLog = ReadFile("test.log");
    EXPECT_EQ(std::count(sLog.begin(), sLog.end(), '\n'), 1) << sLog;
    // Searching backwards from position 0 can match only at the very start, so the log must begin
    // with this message.
    EXPECT_EQ(sLog.rfind("Creature file QNOROOM.CRE: the object registry is full; the creature is refused", 0), 0u)
        << sLog;
}

}  // namespace
