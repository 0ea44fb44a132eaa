// The effects that make a creature immune while they last: the element each
// adds on every pass, and its going one pass after the effect has gone.
#include <gtest/gtest.h>

#include "EffectPassSupport.h"
#include "effects/GameEffectClasses.h"

namespace {

// Gives a creature effects that grant immunities and then asks the lists in its derived statistics
// what they cover. Those lists are rebuilt on every evaluation, so an immunity is there only
// because its effect adds it again, and it goes at the first evaluation without that effect. Some
// tests let the effects stay on the creature and move the clock, while others apply one effect for
// a single pass to a fresh creature. The last test also looks at which effects the creature still
// carries.
class ImmunityEffectsTest : public EffectPassTest {};

TEST_F(ImmunityEffectsTest, AProjectileImmunityLastsFromItsPassUntilOnePassAfterItEnds) {
    // A reference, not a copy, so each check below sees the list as the latest pass left it.
    CDerivedStats& d = m_pSprite->m_derivedStats;
    EXPECT_FALSE(d.m_cImmunitiesProjectile.OnList(12));
    Give(Timed(83, 0, 12, 2));
    EXPECT_TRUE(d.m_cImmunitiesProjectile.OnList(12)) << "from the pass in which it is applied";
    EXPECT_FALSE(d.m_cImmunitiesProjectile.OnList(13));
    // Every pass rebuilds the list; the effect adds its element each time.
    for (int i = 0; i < 5; i++) Tick();
    Evaluate(m_pSprite);
    EXPECT_TRUE(d.m_cImmunitiesProjectile.OnList(12));
    // After several passes there is still one element: the list was emptied each time and not just
    // added to.
    EXPECT_EQ(d.m_cImmunitiesProjectile.GetCount(), 1);
    Seconds(3);
    EXPECT_EQ(Count(83), 0) << "it ends with its time";
    // The effect is already gone, but its element needs one more evaluation to leave the list.
    Evaluate(m_pSprite);
    EXPECT_FALSE(d.m_cImmunitiesProjectile.OnList(12));
}

TEST_F(ImmunityEffectsTest, AnEffectImmunityRefusesEveryEffectOfThatOpcode) {
    Give(Timed(101, 0, 12, 60));
    ASSERT_EQ(m_pSprite->m_derivedStats.m_cImmunitiesEffect.GetCount(), 1);
    struct SCase {
        WORD nOpcode;
        LONG nParam1;
        LONG nParam2;
        WORD nTiming;
        bool bRefused;
    };
    // The first three rows differ in both parameters and in timing and are all refused, so the
    // opcode alone decides. Opcode 13 gets through.
    const SCase aCases[] = {
        {12, 5, 0, 1, true}, {12, -3, 0x100000, 0, true}, {12, 0, 7, 3, true}, {13, 0, 0, 1, false},
    };
    for (const SCase& c : aCases) {
        ITEM_EFFECT e = Timed(c.nOpcode, c.nParam1, c.nParam2, 10, c.nTiming);
        CGameEffect* p = Make(e);
        // The effect is only held against the list and never given to the creature, so no row
        // alters the next.
        EXPECT_EQ(m_pSprite->m_derivedStats.m_cImmunitiesEffect.OnList(*p) != 0, c.bRefused)
            << "opcode " << c.nOpcode << " parameter 2 " << c.nParam2;
        delete p;
    }
}

TEST_F(ImmunityEffectsTest, SpellLevelFlagsAreSetOnlyForLevelsZeroToNine) {
    struct SCase {
        LONG nLevel;
        int nFlag;  // -1 none
    };
    for (const SCase& c : {SCase{3, 3}, SCase{0, 0}, SCase{9, 9}, SCase{10, -1}, SCase{-1, -1}}) {
        CGameSprite* p = Creature();
        delete ApplyOnce(Timed(102, c.nLevel, 0, 10), p);
        for (int i = 0; i < CDERIVEDSTATS_SPELL_LEVEL_COUNT; i++) {
            // The whole array is compared, so that level 10 or -1 is also seen to set no other
            // flag.
            EXPECT_EQ(p->m_derivedStats.m_anImmunitiesSpellLevel[i], i == c.nFlag ? 1 : 0)
                << "level " << c.nLevel << " flag " << i;
        }
    }
}

TEST_F(ImmunityEffectsTest, WeaponImmunitiesCoverTheWeaponsTheirRowNames) {
    struct SCase {
        LONG nParam1;
        LONG nRow;
        DWORD nFlags;
        DWORD nEnchantment;
        bool bCovered;
    };
    // Row 0 takes the highest enchantment from the first parameter: with 2, a weapon of 2 is
    // covered and one of 3 is not. Row 1 wants flag 0x40 and row 2 wants it clear. Row 5 turns
    // down both an enchantment of 1 and flag 0x100. Rows 10 and 11 answer flag 0x200 in opposite
    // ways.
    const SCase aCases[] = {
        {2, 0, 0, 0, true},      {2, 0, 0x40, 2, true},   {2, 0, 0, 3, false},    {0, 1, 0x40, 9, true},
        {0, 1, 0, 0, false},     {0, 2, 0, 9, true},      {0, 2, 0x40, 0, false}, {0, 5, 0, 0, true},
        {0, 5, 0, 1, false},     {0, 5, 0x100, 0, false}, {0, 10, 0x200, 5, true}, {0, 11, 0x200, 5, false},
    };
    for (const SCase& c : aCases) {
        CGameSprite* p = Creature();
        delete ApplyOnce(Timed(120, c.nParam1, c.nRow, 10), p);
        CWeaponIdentification w = {};
        w.m_itemType = 20;
        w.m_itemFlags = c.nFlags;
        w.m_enchantment = c.nEnchantment;
        EXPECT_EQ(p->m_derivedStats.m_cImmunitiesWeapon.OnList(w) != 0, c.bCovered)
            << "row " << c.nRow << " flags " << c.nFlags << " enchantment " << c.nEnchantment;
    }
    // A row the table does not have adds nothing at all.
    for (LONG nRow : {12, -1, 1000}) {
        // These numbers lie just past the end, below zero and far beyond it. The count is checked,
        // since an element covering nothing would otherwise go unseen.
        CGameSprite* p = Creature();
        delete ApplyOnce(Timed(120, 5, nRow, 10), p);
        EXPECT_EQ(p->m_derivedStats.m_cImmunitiesWeapon.GetCount(), 0) << nRow;
    }
}

TEST_F(ImmunityEffectsTest, ProtectionFromCreaturesOfAKind) {
    CGameSprite* p = Creature();
    // The second parameter picks the field that the first is compared with: 4 makes 7 a race,
    // while 9 ignores the 7 and covers every creature.
    delete ApplyOnce(Timed(100, 7, 4, 10), p);
    CGameSprite* pAll = Creature();
    delete ApplyOnce(Timed(100, 7, 9, 10), pAll);
    CAIObjectType cOfRace(0, 0, 7);
    CAIObjectType cOther(0, 0, 8);
    EXPECT_TRUE(p->m_derivedStats.m_cImmunitiesAIType.OnList(cOfRace));
    EXPECT_FALSE(p->m_derivedStats.m_cImmunitiesAIType.OnList(cOther));
    EXPECT_TRUE(pAll->m_derivedStats.m_cImmunitiesAIType.OnList(cOfRace));
    EXPECT_TRUE(pAll->m_derivedStats.m_cImmunitiesAIType.OnList(cOther));
}

TEST_F(ImmunityEffectsTest, APortraitIconImmunityTakesAwayThatIconAndRefusesItLater) {
    // Icon 5 is given twice, to show that the immunity takes away every effect with that icon and
    // not just the first.
    Give(Timed(142, 0, 5, 60));
    Give(Timed(142, 0, 5, 60));
    Give(Timed(142, 0, 6, 60));
    ASSERT_EQ(Count(142), 3);
    Give(Timed(169, 0, 5, 60));
    EXPECT_EQ(Count(142), 1) << "icon 6 stays";
    // Offered as a spell offers it, to be judged.
    for (LONG nIcon : {5, 6}) m_pSprite->AddEffect(Make(Timed(142, 0, nIcon, 60)), 1, FALSE, 0);
    // The one effect left from before and the new one for icon 6 make two.
    EXPECT_EQ(Count(142), 2) << "icon 5 is refused, icon 6 is not";
}

}  // namespace
