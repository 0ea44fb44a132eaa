// Weapon selection on the sample ranger (bow in slot 35, sword in 36,
// arrows in quivers 11 and 12): a bow finds its arrows, without arrows it
// falls back to the previous weapon or the fist, slots no item slot names
// are refused, a missing fist is survived, and the best melee weapon is the
// sword.
#include <gtest/gtest.h>

#include <algorithm>

#include "CreatureTestSupport.h"
#include "creatures/Item.h"

namespace {

typedef CGameSpriteEquipment E;

class GameSpriteWeaponsTest : public CreatureTest {
protected:
    CGameSprite* Ranger() {
        CGameSprite* p = Make(SampleFile("QRANGER"));
        if (p != nullptr) p->SelectWeaponAbility(36, 0, FALSE, TRUE);
        return p;
    }
    static void EmptySlot(CGameSprite* p, SHORT nSlot) {
        delete p->m_equipment.m_items[nSlot];
        p->m_equipment.m_items[nSlot] = nullptr;
    }
};

TEST_F(GameSpriteWeaponsTest, ABowTakesItsArrowsAndWithoutThemFallsBack) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_equipment.m_selectedWeapon, 36);
    p->SelectWeaponAbility(35, 0, FALSE, FALSE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 11) << "the first quiver with matching arrows";
    EXPECT_EQ(p->m_equipment.m_selectedWeaponAbility, 0);

    p->SelectWeaponAbility(36, 0, FALSE, TRUE);
    EmptySlot(p, 11);
    EmptySlot(p, 12);
    p->SelectWeaponAbility(35, 0, FALSE, TRUE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << "back to the previous weapon";
    p->SelectWeaponAbility(35, 0, FALSE, FALSE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_FIST) << "or to the fist";
}

TEST_F(GameSpriteWeaponsTest, SlotsOutsideTheItemSlotsAreRefused) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    for (BYTE nSlot : {BYTE{39}, BYTE{200}, BYTE{255}}) {
        p->SelectWeaponAbility(36, 0, FALSE, TRUE);
        p->SelectWeaponAbility(nSlot, 0, FALSE, TRUE);
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << int(nSlot);
        p->SelectWeaponAbility(nSlot, 0, FALSE, FALSE);
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_FIST) << int(nSlot);
    }
}

TEST_F(GameSpriteWeaponsTest, ACreatureWithoutAFistItemKeepsItsBareHands) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    p->SelectWeaponAbility(E::SLOT_FIST, 0, FALSE, TRUE);
    EmptySlot(p, E::SLOT_FIST);
    p->SelectWeaponAbility(200, 0, FALSE, FALSE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_FIST);
    EXPECT_EQ(p->m_equipment.m_selectedWeaponAbility, 0);
}

TEST_F(GameSpriteWeaponsTest, TheBestMeleeWeaponIsTheSwordAndACreatedWeaponStaysInHand) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    p->SelectWeaponAbility(E::SLOT_FIST, 0, FALSE, TRUE);
    EXPECT_EQ(p->EquipMostDamagingMelee(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << "the bow is no melee weapon";
    EXPECT_EQ(p->EquipRangedWeapon(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 11);

    p->m_equipment.m_items[E::SLOT_CREATED_WEAPON] = new CItem(CResRef("QSWORD"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(p->EquipMostDamagingMelee(), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(p->EquipRangedWeapon(), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 11);
}

TEST_F(GameSpriteWeaponsTest, ABadSlotOrAbilityCountsAsUsedUp) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->UseItemCharge(-1, 0));
    EXPECT_TRUE(p->UseItemCharge(39, 0));
    EXPECT_TRUE(p->UseItemCharge(20, 0)) << "an empty slot";
    EXPECT_TRUE(p->UseItemCharge(36, 5)) << "no such ability";
    EXPECT_FALSE(p->UseItemCharge(11, 0)) << "arrows without a charge limit";
    EXPECT_NE(p->m_equipment.m_items[11], nullptr);
}

}  // namespace

namespace {

TEST_F(GameSpriteWeaponsTest, ArrowsSwingWithTheBowsSoundsAndNeverTheSameTwiceInARow) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    p->m_animationSoundFlags[0] = 0;
    p->m_nSequence = 8;
    CString sLast;
    for (int n = 0; n < 20; n++) {
        p->ChooseAttackSound(p->m_equipment.m_items[11], p->m_equipment.m_items[35]);
        const CString sName = p->m_animationSoundFrames[0].m_sName;
        EXPECT_EQ(sName.Left(5), CString("Sw_Ms"));
        EXPECT_NE(sName, sLast);
        sLast = sName;
    }
    p->ChooseAttackSound(p->m_equipment.m_items[36], nullptr);
    EXPECT_EQ(p->m_animationSoundFrames[0].m_sName.Left(6), CString("Sw_Swd")) << "the sword's own type";

    // Silenced, the creature keeps the sound it had.
    const CString sKept = p->m_animationSoundFrames[0].m_sName;
    p->m_derivedStats.m_generalState |= 0x1000;
    p->ChooseAttackSound(p->m_equipment.m_items[11], p->m_equipment.m_items[35]);
    EXPECT_EQ(p->m_animationSoundFrames[0].m_sName, sKept);
}

// A dual-classed character keeps the stars of the class it left beside the
// current ones: swapping exchanges them, restoring keeps the larger.
TEST_F(GameSpriteWeaponsTest, KeptProficienciesSwapAndComeBackAsTheLarger) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        BYTE nStars;
        BYTE nKept;
        BYTE nRestored;
    };
    const SCase aCases[] = {{2, 3, 3}, {4, 1, 4}, {0, 0, 0}, {7, 7, 7}};
    for (const SCase& c : aCases) {
        p->SetProficiency(3, c.nStars);
        p->SetKeptProficiency(3, c.nKept);
        p->SwapProficiency(3);
        EXPECT_EQ(p->GetProficiency(3), c.nKept);
        EXPECT_EQ(p->GetKeptProficiency(3), c.nStars);
        p->SwapProficiency(3);
        p->RestoreProficiency(3);
        EXPECT_EQ(p->GetProficiency(3), c.nRestored) << int(c.nStars) << "/" << int(c.nKept);
        EXPECT_EQ(p->GetKeptProficiency(3), 0);
    }
    // Every category at once, and nothing outside them.
    for (SHORT n = 0; n < 15; n++) {
        p->SetProficiency(n, static_cast<BYTE>(n % 4));
        p->SetKeptProficiency(n, static_cast<BYTE>(n % 3));
    }
    p->SwapProficiency(15);
    p->RestoreProficiency(-1);
    p->SwapAllProficiencies();
    for (SHORT n = 0; n < 15; n++) EXPECT_EQ(p->GetProficiency(n), n % 3) << n;
    p->SwapAllProficiencies();
    p->RestoreAllProficiencies();
    for (SHORT n = 0; n < 15; n++) {
        EXPECT_EQ(p->GetProficiency(n), std::max(n % 4, n % 3)) << n;
        EXPECT_EQ(p->GetKeptProficiency(n), 0) << n;
    }
}

}  // namespace
