// A creature's items on its body: the layers and effects that wearing an
// item gives, which slots equipping and unequipping touch, the weight and
// backpack counts, and items kept in bags.
#include <gtest/gtest.h>

#include "CreatureTestSupport.h"
#include "effects/GameEffect.h"

namespace {

typedef CGameSpriteEquipment E;

// Records the layer calls the items make.
class CRecordingAnimation : public CGameAnimationType {
public:
    void EquipArmor(char cLevel, const BYTE* /*colors*/) override { m_aCalls.push_back(std::string("armor ") + cLevel); }
    void EquipHelmet(const CString& sCode, const BYTE* /*colors*/) override {
        m_aCalls.push_back("helmet " + std::string(sCode));
    }
    void EquipShield(const CString& sCode, const BYTE* /*colors*/) override {
        m_aCalls.push_back("shield " + std::string(sCode));
    }
    void EquipWeapon(const CString& sCode, const BYTE* /*colors*/, DWORD nFlags, const WORD* pAttack) override {
        char sz[80];
        snprintf(sz, sizeof(sz), "weapon %s %x %u/%u/%u", static_cast<LPCSTR>(sCode), static_cast<unsigned>(nFlags),
                 pAttack[0], pAttack[1], pAttack[2]);
        m_aCalls.push_back(sz);
    }
    std::vector<std::string> m_aCalls;
};

class GameSpriteEquipmentTest : public CreatureTest {
protected:
    // The ranger, with an animation that records its layers.
    CGameSprite* Ranger(CRecordingAnimation*& pAnimation) {
        CGameSprite* p = Make(SampleFile("QRANGER"));
        pAnimation = new CRecordingAnimation();
        if (p != nullptr) p->m_animation.SetAnimationType(pAnimation);
        return p;
    }
    static int CountFrom(CPtrList& l, const char* szSource) {
        int n = 0;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (static_cast<CGameEffect*>(l.GetNext(pos))->m_sourceRes.IsEqualText(szSource)) n++;
        }
        return n;
    }
};

TEST_F(GameSpriteEquipmentTest, WornItemsAreEquippedOnReadingWithTheirEffects) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(CountFrom(p->m_equippedEffects, "QLEATHER"), 1) << "the armour is worn";
    const CGameEffect* pEffect = static_cast<const CGameEffect*>(p->m_equippedEffects.GetHead());
    EXPECT_EQ(pEffect->m_sourceId, p->m_id);
    EXPECT_EQ(pEffect->m_casterLevel, 10);
    EXPECT_NE(pEffect->m_flags & 2, 0u);
    // The bow is selected and shoots the fuller quiver, which becomes the
    // selected weapon with the bow as its launcher.
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_AMMO);
    SHORT nSlot = -1;
    CItemAbility cArrow;
    ASSERT_TRUE(p->m_equipment.m_items[E::SLOT_AMMO]->GetAbility(0, cArrow));
    EXPECT_EQ(p->GetLauncher(&cArrow, nSlot), p->m_equipment.m_items[E::SLOT_WEAPON]);
    EXPECT_EQ(nSlot, E::SLOT_WEAPON);

    p->UnequipItem(E::SLOT_ARMOR);
    EXPECT_EQ(CountFrom(p->m_equippedEffects, "QLEATHER"), 0);
    p->EquipItem(E::SLOT_ARMOR);
    EXPECT_EQ(CountFrom(p->m_equippedEffects, "QLEATHER"), 1);
    p->UnequipAll(FALSE);
    EXPECT_EQ(p->m_equippedEffects.GetCount(), 0);
    p->EquipAll();
    EXPECT_EQ(CountFrom(p->m_equippedEffects, "QLEATHER"), 1);
}

// A creature read with its bow selected shoots the fullest of the quivers
// the bow fits, wherever it stands, and fights with its fist when none
// holds arrows.
TEST_F(GameSpriteEquipmentTest, AReadBowShootsTheFullestQuiver) {
    struct SCase {
        std::vector<std::pair<int, int>> aQuivers;  // slot, arrows
        SHORT nSelected;
    };
    const SCase aCases[] = {
        {{{11, 12}, {12, 20}}, 12},
        {{{11, 20}, {13, 12}}, 11},
        {{{12, 5}, {14, 30}, {13, 30}}, 13},
        {{}, E::SLOT_FIST},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nSelected);
        nlohmann::json cRanger = Source("creatures", "QRANGER");
        cRanger["items"] = {{{"slot", 35}, {"item", "QBOW"}, {"flags", 1}}};
        for (const auto& [nSlot, nArrows] : c.aQuivers) {
            cRanger["items"].push_back({{"slot", nSlot}, {"item", "QARROW"}, {"counts", {nArrows, 0, 0}}, {"flags", 1}});
        }
        cRanger["selected"] = 35;
        CGameSprite* p = Make(File(cRanger));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, c.nSelected);
        EXPECT_EQ(p->m_equipment.m_selectedWeaponAbility, 0);
        if (c.nSelected == E::SLOT_FIST) continue;
        SHORT nSlot = -1;
        CItemAbility cArrow;
        ASSERT_TRUE(p->m_equipment.m_items[c.nSelected]->GetAbility(0, cArrow));
        EXPECT_EQ(p->GetLauncher(&cArrow, nSlot), p->m_equipment.m_items[E::SLOT_WEAPON]);
    }
}

// Armour taken off counts at the creature's next effect pass while game time
// runs; while the game is paused there is none, so it counts at once.
// An equipping feature that lasts while the item is worn joins the worn
// effects and leaves with the item; one of another timing is a timed effect
// of its own, which taking the item off leaves running.
TEST_F(GameSpriteEquipmentTest, OnlyTheWornFeaturesOfAnItemLeaveWithIt) {
    nlohmann::json cArmour = Source("items", "QLEATHER");
    cArmour["equippingFeatures"].push_back(
        {{"opcode", 0}, {"target", 1}, {"parameter1", 1}, {"timing", 0}, {"duration", 600}});
    AddWritten(CItemWriter::ItemFromJson, "QTWOFOLD.ITM", cArmour);
    nlohmann::json cRanger = Source("creatures", "QRANGER");
    for (auto& cEntry : cRanger["items"]) {
        if (cEntry["slot"] == E::SLOT_ARMOR) cEntry["item"] = "QTWOFOLD";
    }
    CGameSprite* p = Make(File(cRanger));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(CountFrom(p->m_equippedEffects, "QTWOFOLD"), 1);
    EXPECT_EQ(CountFrom(p->m_timedEffects, "QTWOFOLD"), 1);
    p->UnequipItem(E::SLOT_ARMOR);
    EXPECT_EQ(CountFrom(p->m_equippedEffects, "QTWOFOLD"), 0);
    EXPECT_EQ(CountFrom(p->m_timedEffects, "QTWOFOLD"), 1);
}

TEST_F(GameSpriteEquipmentTest, ArmourTakenOffDuringAPauseCountsAtOnce) {
    for (const BOOL bRunning : {TRUE, FALSE}) {
        // Armour class 10 unclad, so that the leather's 8 shows.
        std::vector<BYTE> aFile = SampleFile("QRANGER");
        for (size_t n : {0x46, 0x48}) aFile[n] = 10;
        CGameSprite* p = Make(aFile);
        ASSERT_NE(p, nullptr);
        Game()->m_worldTime.m_active = bRunning;
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
        ASSERT_FALSE(p->m_bEvaluateEffects);
        const SHORT nWorn = p->m_derivedStats.m_nArmorClass;
        ASSERT_EQ(nWorn, 8);
        p->UnequipItem(E::SLOT_ARMOR);
        if (bRunning) {
            EXPECT_TRUE(p->m_bEvaluateEffects) << "left to the next pass";
            EXPECT_EQ(p->m_derivedStats.m_nArmorClass, nWorn);
        } else {
            EXPECT_FALSE(p->m_bEvaluateEffects) << "the pass has run";
            EXPECT_EQ(p->m_derivedStats.m_nArmorClass, 10);
        }
    }
    Game()->m_worldTime.m_active = FALSE;
}

TEST_F(GameSpriteEquipmentTest, OnlyWornSlotsAndTheSelectedWeaponAreTouched) {
    CRecordingAnimation* pAnimation = nullptr;
    CGameSprite* p = Ranger(pAnimation);
    ASSERT_NE(p, nullptr);
    struct SCase {
        const char* szWhat;
        BOOL bEquip;
        SHORT nSlot;
        size_t nCalls;
    };
    const SCase aCases[] = {
        {"a quiver is equipped by selecting it", TRUE, 12, 0},
        {"the fist never", FALSE, 10, 0},
        {"a weapon that is not selected", FALSE, 36, 0},
        {"the backpack", FALSE, 20, 0},
        {"no slot", FALSE, 39, 0},
        {"the armour", FALSE, 1, 1},
        {"the armour again", TRUE, 1, 1},
        {"the selected arrows and their bow", FALSE, 11, 1},
    };
    for (const SCase& c : aCases) {
        pAnimation->m_aCalls.clear();
        if (c.bEquip) {
            p->EquipItem(c.nSlot);
        } else {
            p->UnequipItem(c.nSlot);
        }
        EXPECT_EQ(pAnimation->m_aCalls.size(), c.nCalls) << c.szWhat;
    }
    pAnimation->m_aCalls.clear();
    p->EquipItem(1);
    ASSERT_EQ(pAnimation->m_aCalls.size(), 1u);
    EXPECT_EQ(pAnimation->m_aCalls[0], "armor 2") << "leather shows its first code character";
}

TEST_F(GameSpriteEquipmentTest, AWeaponInTheShieldSlotShowsOnTheOffHand) {
    CRecordingAnimation* pAnimation = nullptr;
    CGameSprite* p = Ranger(pAnimation);
    ASSERT_NE(p, nullptr);
    CItem cSword(CResRef("QSWORD"), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    cSword.Equip(p, E::SLOT_SHIELD, TRUE);
    cSword.Unequip(p, E::SLOT_SHIELD, FALSE, TRUE);
    cSword.Equip(p, 35, TRUE);
    // The sample sword's own header flags (0x4, it can be taken off) go
    // with it; the off hand adds its flag.
    const std::vector<std::string> aExpected = {"weapon S1O 404 40/30/30", "weapon  400 34/33/33",
                                                "weapon S1 4 40/30/30"};
    EXPECT_EQ(pAnimation->m_aCalls, aExpected);
}

TEST_F(GameSpriteEquipmentTest, WeightStacksAndTheBackpack) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CountItem("qarrow"), 32) << "two stacks by their size";
    EXPECT_EQ(p->CountItem("QSWORD"), 1);
    EXPECT_EQ(p->FindItemSlot("QARROW", 1, FALSE), 12);
    EXPECT_EQ(p->FindItemSlot("QARROW", 2, FALSE), -1);
    EXPECT_EQ(p->FindItemSlot("QBAG", 0, TRUE), -1) << "the backpack is not the creature's own";
    // Leather 15, bow 3, sword 3, the bag 1; arrows and gold weigh nothing.
    EXPECT_EQ(p->GetInventoryWeight(), 22u);
    SHORT nCount = 0;
    SHORT nSize = 0;
    p->CountBackpackItems(nCount, nSize);
    EXPECT_EQ(nCount, 2);
    EXPECT_EQ(nSize, 16);
}

TEST_F(GameSpriteEquipmentTest, BagsAreCountedAndEmptiedInSlotOrder) {
    AddWritten(CItemWriter::ItemFromJson, "QBAG2.ITM", Source("items", "QBAG"));
    AddResource("QBAG.STO", StoreFile({{"QARROW", 2}}));
    AddResource("QBAG2.STO", StoreFile({{"QARROW", 3}}));
    nlohmann::json j = Source("creatures", "WOLF");
    j["items"] = {{{"slot", 20}, {"item", "QBAG"}}, {{"slot", 22}, {"item", "QBAG2"}}};
    CGameSprite* p = Make(File(j));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->FindItemInBags("QARROW", 2, FALSE), 20);
    EXPECT_EQ(p->FindItemInBags("QARROW", 4, FALSE), 22) << "the bags' units add up";
    EXPECT_EQ(p->FindItemInBags("QARROW", 6, FALSE), -1);
    EXPECT_EQ(p->RemoveItemFromBags("QARROW", 4, -1), 4);
    EXPECT_EQ(Game()->CountItemInBag(CResRef("QBAG"), "QARROW", FALSE), 0u) << "2 from the first";
    EXPECT_EQ(Game()->CountItemInBag(CResRef("QBAG2"), "QARROW", FALSE), 1u) << "then 2 from the second";
    EXPECT_EQ(p->RemoveItemFromBags("QARROW", 4, 20), 0) << "one bag only, and it is empty";
    std::unique_ptr<CItem> pTaken(p->TakeItemFromBags("QARROW"));
    ASSERT_NE(pTaken, nullptr);
    EXPECT_TRUE(pTaken->IsNamed("QARROW"));
    EXPECT_EQ(p->TakeItemFromBags("QARROW"), nullptr);
    EXPECT_TRUE(p->HasNonExportableItem()) << "a character carrying bags stays";
}

}  // namespace

namespace {

// A script's re-equip order: every lasting effect of the creature goes, and
// what its worn items give comes back, timed features included.
TEST_F(GameSpriteEquipmentTest, AReequipOrderClearsLastingEffectsAndGivesTheWornOnesBack) {
    nlohmann::json cArmour = Source("items", "QLEATHER");
    cArmour["equippingFeatures"].push_back(
        {{"opcode", 0}, {"target", 1}, {"parameter1", 1}, {"timing", 0}, {"duration", 600}});
    AddWritten(CItemWriter::ItemFromJson, "QTWOFOLD.ITM", cArmour);
    nlohmann::json cRanger = Source("creatures", "QRANGER");
    for (auto& cEntry : cRanger["items"]) {
        if (cEntry["slot"] == E::SLOT_ARMOR) cEntry["item"] = "QTWOFOLD";
    }
    CGameSprite* p = Make(File(cRanger));
    ASSERT_NE(p, nullptr);
    ITEM_EFFECT cRecord;
    CGameEffect::ClearItemEffect(&cRecord, 0);
    cRecord.duration = 600;
    CGameEffect* pOther = CGameEffect::CreateFromItemEffect(&cRecord, *p->GetPos(), p->m_id, POINT{-1, -1});
    ASSERT_NE(pOther, nullptr);
    pOther->m_sourceRes = CResRef("QTPOTION");
    p->m_timedEffects.AddTail(pOther);
    ASSERT_EQ(CountFrom(p->m_timedEffects, "QTWOFOLD"), 1);

    CGameSprite* pScript = Make(SampleFile("WOLF"));
    ASSERT_NE(pScript, nullptr);
    pScript->SetCurrAction(CAIAction(270, CAIObjectType(0, 0, 0, 0, 0, 0, 0, p->m_id), 0, 0, 0));
    pScript->ExecuteAction();
    EXPECT_EQ(CountFrom(p->m_timedEffects, "QTPOTION"), 0) << "a lasting effect from elsewhere is gone";
    EXPECT_EQ(CountFrom(p->m_timedEffects, "QTWOFOLD"), 1) << "the armour's timed feature comes back once";
    EXPECT_EQ(CountFrom(p->m_equippedEffects, "QTWOFOLD"), 1);
}

}  // namespace
