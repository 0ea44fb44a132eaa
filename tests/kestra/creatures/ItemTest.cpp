// Items read through CItem from files the sample data builder writes: what
// making an item from a stored record does to its counts, flags and name,
// the header's fields, usage counts bounded by the item's abilities, the
// effects an ability's features become, the animation layer an item shows
// on, and damaged items read as none.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ItemTestSupport.h"
#include "ItemWriter.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "effects/Immunities.h"

namespace {

class ItemTest : public ResourceFolderTest {
protected:
    void SetUp() override {
        ResourceFolderTest::SetUp();
        for (const char* szName : {"FIST", "MISC07", "QSWORD", "QBOW", "QARROW", "QLEATHER", "QPOTION", "QBAG"}) {
            AddItem(szName, Source("items", szName));
        }
    }
    void AddItem(const std::string& sName, const nlohmann::json& cSource) {
        AddWritten(CItemWriter::ItemFromJson, sName + ".ITM", cSource);
    }
    static CItemRecord Record(const char* szName, WORD n1, WORD n2, WORD n3, DWORD dwFlags = 0) {
        CItemRecord r = {};
        memcpy(r.m_resRef, szName, strnlen(szName, 8));
        r.m_usageCount[0] = n1;
        r.m_usageCount[1] = n2;
        r.m_usageCount[2] = n3;
        r.m_dwFlags = dwFlags;
        return r;
    }
};

TEST_F(ItemTest, GoldDrawsItsStackFromTheRecordsBaseAndRange) {
    struct SCase {
        WORD nBase, nRange;
        WORD nLow, nHigh;
    };
    const SCase aCases[] = {{0, 5, 1, 1}, {10, 0, 10, 10}, {10, 5, 10, 14}};
    for (const SCase& c : aCases) {
        for (int nTry = 0; nTry < 20; nTry++) {
            const CItem cGold(Record("MISC07", c.nBase, c.nRange, 0));
            EXPECT_GE(cGold.m_useCount1, c.nLow) << c.nBase << "/" << c.nRange;
            EXPECT_LE(cGold.m_useCount1, c.nHigh) << c.nBase << "/" << c.nRange;
            // The draw empties the range; gold stacks, so the count becomes 1.
            EXPECT_EQ(cGold.m_useCount2, 1);
        }
    }
}

TEST_F(ItemTest, ARecordsCountsAndFlagsFollowWhatTheItemIs) {
    struct SCase {
        const char* szWhat;
        CItemRecord r;
        WORD n1, n2, n3;
        DWORD dwFlags;
    };
    const SCase aCases[] = {
        {"a stack of nothing counts one", Record("QARROW", 0, 0, 0), 1, 1, 1, CItem::FLAG_IDENTIFIED},
        {"an item that does not stack keeps its counts", Record("QSWORD", 0, 0, 0), 0, 0, 0, CItem::FLAG_IDENTIFIED},
        {"an item needing lore is marked unidentified", Record("QPOTION", 2, 0, 0), 2, 1, 1,
         CItem::FLAG_UNIDENTIFIED_WHEN_MADE},
        {"an identified one is not", Record("QPOTION", 2, 0, 0, CItem::FLAG_IDENTIFIED), 2, 1, 1,
         CItem::FLAG_IDENTIFIED},
    };
    for (const SCase& c : aCases) {
        // A file's record and a message's are made alike.
        const CItem cFromFile(c.r);
        const std::unique_ptr<CItem> pFromMessage(CItem::CItemFromMessage(&c.r));
        ASSERT_NE(pFromMessage, nullptr) << c.szWhat;
        for (const CItem* pItem : {&cFromFile, static_cast<const CItem*>(pFromMessage.get())}) {
            const CItem& cItem = *pItem;
            EXPECT_EQ(cItem.m_useCount1, c.n1) << c.szWhat;
            EXPECT_EQ(cItem.m_useCount2, c.n2) << c.szWhat;
            EXPECT_EQ(cItem.m_useCount3, c.n3) << c.szWhat;
            EXPECT_EQ(cItem.m_flags, c.dwFlags) << c.szWhat;
        }
    }
    // Copies never mark an item unidentified.
    CItem cPotion(CResRef("QPOTION"), 2, 1, 1, 0, 0);
    cPotion.m_flags = 0;
    const CItem cCopy(cPotion);
    EXPECT_EQ(cCopy.m_flags, 0u);
    CItem cAssigned;
    cAssigned = cPotion;
    EXPECT_EQ(cAssigned.m_flags, 0u);
    EXPECT_TRUE(cAssigned.GetResRef().IsEqualText("QPOTION"));
    // A record's item written back is the record, name and wear included,
    // also for an item whose resource is missing.
    CItemRecord r = Record("NOSUCH", 3, 4, 5, CItem::FLAG_IDENTIFIED);
    r.m_wValue = 7;
    CItemRecord cBack;
    CItem(r).Marshal(cBack);
    EXPECT_EQ(memcmp(&r, &cBack, sizeof(r)), 0);
}

TEST_F(ItemTest, ARecordNamingATreasureListMakesOneOfItsItems) {
    ASSERT_NE(Game(), nullptr);
    Game()->m_cRuleTables.m_tRndtres.ParseText(
        "2DA V1.0\n*\n          1       2       3\nRNDRING   QSWORD  QBOW    *\nQARROW    QBAG    QBAG    QBAG\n");
    std::set<std::string> aMade;
    for (int nTry = 0; nTry < 40; nTry++) {
        aMade.insert(std::string(CItem(Record("rndring", 1, 0, 0)).GetResRef().GetResRefString()));
    }
    EXPECT_EQ(aMade, (std::set<std::string>{"QSWORD", "QBOW"}));
    // The pick is the item: its fields come from the picked file.
    const CItem cPicked(Record("RNDRING", 0, 0, 0));
    EXPECT_EQ(cPicked.m_flags, CItem::FLAG_IDENTIFIED) << "both picks need no lore";
    // A name that is no list stays the record's, folded to upper case and cut
    // at its first zero; a list's name makes a pick though an item has it too.
    const struct {
        char szRecord[9];
        const char* szMade;
    } aCases[] = {{"qsword", "QSWORD"}, {"QLEATHER", "QLEATHER"}, {"QBOW\0XYZ", "QBOW"}, {"QARROW", "QBAG"}};
    for (const auto& c : aCases) {
        CItemRecord r = Record("", 0, 0, 0);
        memcpy(r.m_resRef, c.szRecord, 8);
        EXPECT_TRUE(CItem(r).GetResRef().IsEqualText(c.szMade)) << c.szRecord;
    }
}

TEST_F(ItemTest, TheHeadersFieldsAndTheNameByIdentification) {
    CItem cPotion(CResRef("QPOTION"), 2, 0, 0, 0, 0);
    EXPECT_EQ(cPotion.GetItemType(), 9);
    EXPECT_EQ(cPotion.GetMaxStackable(), 5);
    EXPECT_EQ(cPotion.GetPrice(), 50u);
    EXPECT_EQ(cPotion.GetLoreToIdentify(), 10);
    EXPECT_EQ(cPotion.GetName(), 48) << "unidentified";
    cPotion.m_flags |= CItem::FLAG_IDENTIFIED;
    EXPECT_EQ(cPotion.GetName(), 47);
    EXPECT_TRUE(cPotion.GetIcon().IsEqualText("IPOTION"));
    EXPECT_TRUE(cPotion.GetGroundIcon().IsEqualText("GPOTION"));
    // Without a ground picture of its own (the fist never lies on the
    // ground) the sack lies on the ground.
    EXPECT_TRUE(CItem(CResRef("FIST"), 0, 0, 0, 0, 0).GetGroundIcon().IsEqualText("GSACK01"));
    EXPECT_TRUE(CItem().GetGroundIcon().IsEqualText("GSACK01"));
    nlohmann::json cDescribed = Source("items", "QPOTION");
    EXPECT_EQ(cPotion.GetDescription(), cDescribed.value("description", -1)) << "identified";
    // An identified description of -1 gives the unidentified one.
    cDescribed["description"] = -1;
    cDescribed["unidentifiedDescription"] = 70;
    AddItem("DESCR", cDescribed);
    CItem cDescr(CResRef("DESCR"), 1, 1, 1, 0, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(cDescr.GetDescription(), 70);

    // The weight of a stack is the weight of one times the count.
    nlohmann::json cStones = {{"maxStack", 50}, {"weight", 2}};
    AddItem("STONES", cStones);
    CItem cStones20(CResRef("STONES"), 20, 0, 0, 0, 0);
    EXPECT_EQ(cStones20.GetWeight(), 40u);
    cStones20.m_useCount1 = 0;
    EXPECT_EQ(cStones20.GetWeight(), 2u);

    CWeaponIdentification cWeapon = {};
    CItem(CResRef("QBOW")).GetWeaponIdentification(&cWeapon);
    EXPECT_EQ(cWeapon.m_itemType, 15);
    // The sample bow is two-handed and can be taken off (0x4).
    EXPECT_EQ(cWeapon.m_itemFlags, CItem::ITEM_FLAGS_TWOHANDED | 0x4u);
    CWeaponIdentification cUntouched = {7, 7, 7, 7};
    CItem(CResRef("NOSUCH")).GetWeaponIdentification(&cUntouched);
    EXPECT_EQ(cUntouched.m_itemType, 7);
}

TEST_F(ItemTest, UsageCountsReachOnlyTheItemsAbilities) {
    CItem cSword(CResRef("QSWORD"), 5, 6, 7, 0, 0);
    ASSERT_EQ(cSword.GetAbilityCount(), 1);
    EXPECT_EQ(cSword.GetUsageCount(0), 5);
    EXPECT_EQ(cSword.GetUsageCount(1), 0) << "whatever the second count holds";
    cSword.SetUsageCount(1, 9);
    EXPECT_EQ(cSword.m_useCount2, 6);
    cSword.SetUsageCount(0, 9);
    EXPECT_EQ(cSword.m_useCount1, 9);
    // Charges: none for a stack, the ability's own otherwise.
    EXPECT_EQ(CItem(CResRef("QPOTION")).GetMaxUsageCount(0), 0);
    nlohmann::json cWand = {{"abilities", {{{"charges", 10}}, {{"charges", 0}}}}};
    AddItem("WAND", cWand);
    const CItem cWandItem(CResRef("WAND"));
    EXPECT_EQ(cWandItem.GetMaxUsageCount(0), 10);
    EXPECT_EQ(cWandItem.GetMaxUsageCount(1), 0);
    EXPECT_EQ(cWandItem.GetMaxUsageCount(2), 0);
}

TEST_F(ItemTest, AnAbilitysFeatureBecomesAnEffectStampedWithTheItem) {
    nlohmann::json cSource = Source("items", "QPOTION");
    cSource["abilities"][0]["school"] = 2;
    cSource["abilities"][0]["secondaryType"] = 4;
    cSource["abilities"][0]["flags"] = 0x800;
    AddItem("SCHOOLED", cSource);
    const CItem cItem(CResRef("SCHOOLED"));
    std::unique_ptr<CGameEffect> pEffect(cItem.GetAbilityEffect(0, 0, nullptr));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->m_effectId, 17u);
    EXPECT_EQ(pEffect->m_school, 2u);
    EXPECT_EQ(pEffect->m_secondaryType, 4u);
    EXPECT_EQ(pEffect->m_sourceType, CItem::EFFECT_SOURCE_ITEM);
    EXPECT_TRUE(pEffect->m_sourceRes.IsEqualText("SCHOOLED"));
    EXPECT_EQ(pEffect->m_sourceFlags, 0x800u);
    EXPECT_EQ(pEffect->m_casterLevel, CItem::EFFECT_CASTING_LEVEL);
    EXPECT_EQ(pEffect->m_saveMod, 0);
    EXPECT_EQ(cItem.GetAbilityEffect(0, 1, nullptr), nullptr);
    EXPECT_EQ(cItem.GetAbilityEffect(1, 0, nullptr), nullptr);
    // A creature of the ability's school resists it less.
    CGameSprite cMage;
    BYTE* pKit = &cMage.BaseStat(CGAMESPRITE_BASESTATS_KIT);
    pKit[0] = 0x80;
    pEffect.reset(cItem.GetAbilityEffect(0, 0, &cMage));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->m_saveMod, -2);
    // A caster of no school has no school of his own, also for an ability
    // of no school.
    cSource["abilities"][0]["school"] = 0;
    AddItem("UNSCHOOL", cSource);
    const CItem cPlain(CResRef("UNSCHOOL"));
    CGameSprite cFighter;
    ASSERT_EQ(CRuleTables::GetMageSchool(cFighter.GetKit()), 0);
    pEffect.reset(cPlain.GetAbilityEffect(0, 0, &cFighter));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->m_school, 0u);
    EXPECT_EQ(pEffect->m_saveMod, 0);
}

TEST_F(ItemTest, TheLayerAnItemShowsOnFollowsItsCategoryAndCode) {
    struct SCase {
        WORD nCategory;
        const char* szCode;
        DWORD nAnimation;
        int nLayer;
        const char* szShown;
    };
    const SCase aCases[] = {
        {0, "AX", 0x6000, CItem::LAYER_WEAPON, "AX"},  {0, "ZZ", 0x6000, CItem::LAYER_NONE, ""},
        {2, "2W", 0x6200, CItem::LAYER_ARMOR, "2"},    {2, "2W", 0x6100, CItem::LAYER_ARMOR, "1"},
        {2, "3A", 0x6200, CItem::LAYER_ARMOR, "1"},    {2, "3A", 0x6100, CItem::LAYER_ARMOR, "3"},
        {7, "H1", 0x6000, CItem::LAYER_HELMET, "H1"},  {47, "D1", 0x6000, CItem::LAYER_SHIELD, "D1"},
        {20, "S1", 0x6000, CItem::LAYER_WEAPON, "S1"}, {28, "S1", 0x6000, CItem::LAYER_WEAPON, ""},
        {9, "S1", 0x6000, CItem::LAYER_NONE, ""},      {39, "S1", 0x6000, CItem::LAYER_NONE, ""},
        {60, "S1", 0x6000, CItem::LAYER_NONE, ""},
    };
    int n = 0;
    for (const SCase& c : aCases) {
        const std::string sName = "LAYER" + std::to_string(n++);
        AddItem(sName, {{"category", c.nCategory}, {"appearance", c.szCode}});
        CString sCode = "stale";
        EXPECT_EQ(CItem(CResRef(sName.c_str())).GetEquipLayer(sCode, c.nAnimation), c.nLayer)
            << c.nCategory << " " << c.szCode;
        EXPECT_STREQ(static_cast<LPCSTR>(sCode), c.szShown) << c.nCategory << " " << c.szCode;
    }
}

TEST_F(ItemTest, DamagedItemsReadAsNone) {
    std::vector<uint8_t> aGood;
    std::string sError;
    ASSERT_TRUE(CItemWriter::ItemFromJson(Source("items", "QPOTION"), aGood, sError));
    const std::string sGood(aGood.begin(), aGood.end());
    std::string sAbilitiesPast = sGood;
    const DWORD nFar = 0x7FFFFFF0u;
    memcpy(&sAbilitiesPast[0x64], &nFar, 4);
    // The feature table cut short: the file names a feature it does not hold.
    const std::pair<const char*, std::string> aCases[] = {{"EMPTY", std::string()},
                                                          {"HEADCUT", sGood.substr(0, 60)},
                                                          {"ABLPAST", sAbilitiesPast},
                                                          {"FEATCUT", sGood.substr(0, sGood.size() - 1)}};
    for (const auto& c : aCases) AddResource(std::string(c.first) + ".ITM", c.second);
    for (const auto& c : aCases) {
        const CItem cItem(CResRef(c.first), 4, 0, 0, 0, 0);
        EXPECT_EQ(cItem.GetItemType(), 0) << c.first;
        EXPECT_EQ(cItem.GetAbilityCount(), 0) << c.first;
        EXPECT_EQ(cItem.GetUsageCount(0), 0) << c.first;
        EXPECT_EQ(cItem.GetAbilityEffect(0, 0, nullptr), nullptr) << c.first;
        EXPECT_TRUE(cItem.GetResRef().IsEqualText(c.first)) << c.first;
    }
}

}  // namespace
