// The immunity, bonus and restriction lists of a creature's statistics: what
// they match, what they answer when empty, how they copy, and the blocks in
// which the projectile and weapon immunities travel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/GameEffect.h"
#include "effects/Immunities.h"

namespace {

// Fills each list by hand and asks it about one value, effect, weapon or name at a time. The lists
// are used without any creature, so matching, copying and the byte form are tried apart from the
// effects that fill them. Answers come back as a yes or no, as a bonus, or as a value and an
// effect written to the caller's variables. Two of the lists are also turned into blocks of bytes
// and back, where the exact record size matters.
CWeaponIdentification Weapon(WORD nType, DWORD nFlags, DWORD nMask, DWORD nEnchantment) {
    return CWeaponIdentification{nType, nFlags, nMask, nEnchantment};
}

TEST(ImmunitiesTest, EmptyListsMatchNothing) {
    EXPECT_FALSE(CImmunitiesLong().OnList(0));
    EXPECT_FALSE(CImmunitiesEffect().OnList(CGameEffect()));
    EXPECT_FALSE(CImmunitiesAIType().OnList(CAIObjectType()));
    EXPECT_FALSE(CImmunitiesWeapon().OnList(Weapon(0, 0, 0, 0)));
    EXPECT_EQ(CSelectiveBonusList().GetBonus(CAIObjectType()), 0);
    EXPECT_FALSE(CPairList().OnList(CResRef()));
    EXPECT_FALSE(CIdPairList().OnList(0));
    LONG nValue = 5;
    // The pointer only has to be something other than null, so that the null found afterwards
    // shows that OnList wrote it. It is never followed.
    CGameEffect* pEffect = reinterpret_cast<CGameEffect*>(&nValue);
    EXPECT_FALSE(CItemRestrictionList().OnList(CResRef("SWORD"), nValue, pEffect));
    EXPECT_EQ(nValue, -1);
    EXPECT_EQ(pEffect, nullptr);
    // The value is set again, so that the -1 below must come from the second list and not from the
    // first.
    nValue = 5;
    EXPECT_FALSE(CItemTypeRestrictionList().OnList(20, nValue, pEffect));
    EXPECT_EQ(nValue, -1);
}

TEST(ImmunitiesTest, AWeaponRecordCoversTypesFlagsAndEnchantmentsAsItSays) {
    struct SCase {
        const char* szWhat;
        CWeaponIdentification cRecord;
        CWeaponIdentification cWeapon;
        bool bCovered;
    };
    // A record of type 0 covers any type, and a weapon is covered up to the record's enchantment.
    // Flags count only where the mask has a bit: with mask and flag 0x100, a weapon with 0x102 is
    // covered, as its 0x2 is not looked at. Mask bit 0x4 is passed over.
    const SCase aCases[] = {
        {"any type, unenchanted", Weapon(0, 0, 0, 0), Weapon(20, 0x42, 0, 0), true},
        {"any type, enchanted", Weapon(0, 0, 0, 0), Weapon(20, 0, 0, 1), false},
        {"up to +2", Weapon(0, 0, 0, 2), Weapon(5, 0, 0, 2), true},
        {"every enchantment", Weapon(0, 0, 0, 0xFFFFFFFF), Weapon(5, 0, 0, 7), true},
        {"another type", Weapon(16, 0, 0, 0), Weapon(20, 0, 0, 0), false},
        {"its type", Weapon(16, 0, 0, 0), Weapon(16, 0, 0, 0), true},
        {"flag 0x100 must be clear, is clear", Weapon(0, 0, 0x100, 0), Weapon(0, 0x2, 0, 0), true},
        {"flag 0x100 must be clear, is set", Weapon(0, 0, 0x100, 0), Weapon(0, 0x100, 0, 0), false},
        {"flag 0x100 must be set, is set", Weapon(0, 0x100, 0x100, 0), Weapon(0, 0x102, 0, 0), true},
        {"flag 0x100 must be set, is clear", Weapon(0, 0x100, 0x100, 0), Weapon(0, 0, 0, 0), false},
        {"a mask bit that cannot be asked", Weapon(0, 0, 0x4, 0), Weapon(0, 0x4, 0, 0), true},
    };
    for (const SCase& c : aCases) {
        // The weapon asks and the record is the argument; the two are not interchangeable, since
        // only the record's type 0 and mask have a special meaning.
        EXPECT_EQ(c.cWeapon.Matches(c.cRecord) != FALSE, c.bCovered) << c.szWhat;
        CImmunitiesWeapon cList;
        // No weapon in the table has type 99, so this record covers none of them and the search
        // has to go on to the second.
        cList.AddTail(new CWeaponIdentification(Weapon(99, 0, 0, 0)));
        cList.AddTail(new CWeaponIdentification(c.cRecord));
        EXPECT_EQ(cList.OnList(c.cWeapon) != FALSE, c.bCovered) << c.szWhat;
    }
}

// An immunity entry: opcode 24, every compared field set.
CGameEffect* ImmunityEntry() {
    // Each call gives a new object, so the entry in a list and the effect held against it are
    // equal but never the same one. The numbers all differ, so a field compared with the wrong one
    // would show.
    CGameEffect* p = new CGameEffect();
    p->m_effectId = 24;
    p->m_effectAmount = 1;
    p->m_dwFlags = 2;
    p->m_durationType = 3;
    p->m_duration = 4;
    p->m_source = POINT{5, 6};
    p->m_sourceId = 7;
    p->m_targetType = 8;
    p->m_probabilityUpper = 90;
    p->m_probabilityLower = 10;
    p->m_spellLevel = 11;
    return p;
}

TEST(ImmunitiesTest, AnEffectMatchesAnEntryByItsComparedFieldsOrByOpcode) {
    struct SCase {
        const char* szWhat;
        // The lambdas capture nothing and so convert to a plain function pointer, which lets each
        // row carry its own change.
        void (*pfnChange)(CGameEffect&);
        bool bMatched;
        bool bByOpcode;
        bool bByParam2;
    };
    const SCase aCases[] = {
        {"the same", [](CGameEffect&) {}, true, true, true},
        {"another resource", [](CGameEffect& e) { e.m_res = CResRef("X"); }, true, true, true},
        {"other dice", [](CGameEffect& e) { e.m_numDice = 3; }, true, true, true},
        {"another source resource", [](CGameEffect& e) { e.m_sourceRes = CResRef("SPWI101"); }, true, true, true},
        {"another save", [](CGameEffect& e) { e.m_savingThrow = 1; }, true, true, true},
        {"another duration", [](CGameEffect& e) { e.m_duration = 40; }, false, true, true},
        {"another parameter 1", [](CGameEffect& e) { e.m_effectAmount = 9; }, false, true, true},
        {"another parameter 2", [](CGameEffect& e) { e.m_dwFlags = 9; }, false, true, false},
        {"another source point", [](CGameEffect& e) { e.m_source.y = 0; }, false, true, true},
        {"another source object", [](CGameEffect& e) { e.m_sourceId = -1; }, false, true, true},
        {"another power", [](CGameEffect& e) { e.m_spellLevel = 1; }, false, true, true},
        {"another opcode", [](CGameEffect& e) { e.m_effectId = 25; }, false, false, false},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CGameEffect> pEffect(ImmunityEntry());
        // Exactly one field is changed, or none, so a row that no longer matches names the field
        // that was compared.
        c.pfnChange(*pEffect);
        CImmunitiesEffect cList;
        cList.AddTail(ImmunityEntry());
        EXPECT_EQ(cList.OnList(*pEffect) != FALSE, c.bMatched) << c.szWhat;
        // The flag belongs to the entry in the list, not to the effect asked about. With it set,
        // every row but the one with another opcode matches.
        cList.GetHead()->m_immuneToOpcode = TRUE;
        EXPECT_EQ(cList.OnList(*pEffect) != FALSE, c.bByOpcode) << c.szWhat << ", by opcode";
        // The first flag has to be cleared again, or it would match by opcode alone and the second
        // flag would never be tried.
        cList.GetHead()->m_immuneToOpcode = FALSE;
        cList.GetHead()->m_immuneToOpcodeAndParam2 = TRUE;
        EXPECT_EQ(cList.OnList(*pEffect) != FALSE, c.bByParam2) << c.szWhat << ", by opcode and parameter 2";
    }
}

TEST(ImmunitiesTest, BonusesAndRestrictionsAnswerFromTheirFirstMatchingRecord) {
    CSelectiveBonusList cBonuses;
    // A type of 0 in the record fits any creature. For 28 the first record fails and the second
    // gives 5, and the 7 behind it is not added. For 255 the first record already answers with 2.
    cBonuses.AddTail(new CSelectiveBonus{CAIObjectType(255), 2});
    cBonuses.AddTail(new CSelectiveBonus{CAIObjectType(0), 5});
    cBonuses.AddTail(new CSelectiveBonus{CAIObjectType(0), 7});
    EXPECT_EQ(cBonuses.GetBonus(CAIObjectType(28)), 5) << "only the first match counts";
    EXPECT_EQ(cBonuses.GetBonus(CAIObjectType(255)), 2);

    CItemRestrictionList cItems;
    CGameEffect* pOwn = new CGameEffect();
    pOwn->m_effectId = 12;
    cItems.AddTail(new CItemRestriction{CResRef("SWORD1"), 100, nullptr});
    cItems.AddTail(new CItemRestriction{CResRef("SWORD2"), -1, pOwn});
    LONG nValue = 0;
    CGameEffect* pEffect = nullptr;
    EXPECT_TRUE(cItems.OnList(CResRef("SWORD1"), nValue, pEffect));
    EXPECT_EQ(nValue, 100);
    EXPECT_EQ(pEffect, nullptr) << "a record without an effect is found like any other";
    EXPECT_TRUE(cItems.OnList(CResRef("SWORD2"), nValue, pEffect));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_NE(pEffect, pOwn) << "the caller gets a copy of its own";
    EXPECT_EQ(pEffect->m_effectId, 12u);
    // The copy belongs to the caller, who has to free it.
    delete pEffect;

    CItemTypeRestrictionList cTypes;
    // The low 16 bits of 0x10014 are 0x14, so a comparison cut to a WORD would wrongly find the
    // first query.
    cTypes.AddTail(new CItemTypeRestriction{0x10014, 3, nullptr});
    EXPECT_FALSE(cTypes.OnList(0x14, nValue, pEffect)) << "all 32 bits of the type count";
    EXPECT_TRUE(cTypes.OnList(0x10014, nValue, pEffect));
    EXPECT_EQ(nValue, 3);

    CPairList cNames;
    cNames.AddTail(new CResRef("SPWI101"));
    EXPECT_TRUE(cNames.OnList(CResRef("spwi101")));
    CResRef cLower;
    // The constructor brings a lower-case name to the form stored above, so the bytes are written
    // straight into the object to get a name that differs only in case.
    const BYTE aLower[8] = {'s', 'p', 'w', 'i', '1', '0', '1', 0};
    memcpy(&cLower, aLower, 8);
    EXPECT_FALSE(cNames.OnList(cLower)) << "byte for byte";

    CIdPairList cPairs;
    cPairs.AddTail(new CIdPair{4, 9});
    // Only the first id of a pair is looked up; the 9 in second place is not found.
    EXPECT_TRUE(cPairs.OnList(4));
    EXPECT_FALSE(cPairs.OnList(9));
}

TEST(ImmunitiesTest, CopyAppendsSeparateElementsAfterTheOnesThere) {
    CImmunitiesLong cTarget;
    cTarget.AddTail(1);
    CImmunitiesLong cSource;
    cSource.AddTail(2);
    cSource.AddTail(3);
    cTarget.Copy(cSource);
    // Copying a list onto itself must neither double it nor run on without end: the result is
    // still 1, 2, 3.
    cTarget.Copy(cTarget);
    std::vector<LONG> a;
    for (POSITION pos = cTarget.GetHeadPosition(); pos != nullptr;) a.push_back(cTarget.GetNext(pos));
    EXPECT_EQ(a, (std::vector<LONG>{1, 2, 3}));

    CImmunitiesEffect cEffects;
    cEffects.AddTail(ImmunityEntry());
    CImmunitiesEffect cMore;
    cMore.AddTail(ImmunityEntry());
    // The flag is set in the source only, so that the check below can tell whether it travelled
    // with the copy.
    cMore.GetHead()->m_immuneToOpcode = TRUE;
    cEffects.Copy(cMore);
    ASSERT_EQ(cEffects.GetCount(), 2);
    EXPECT_NE(cEffects.GetTail(), cMore.GetHead());
    EXPECT_FALSE(cEffects.GetTail()->m_immuneToOpcode) << "a copied entry matches only in full";

    CItemRestrictionList cItems, cOther;
    cOther.AddTail(new CItemRestriction{CResRef("A"), 1, new CGameEffect()});
    cItems.Copy(cOther);
    // A second copy of the same source is appended like the first; records already there are
    // neither replaced nor merged.
    cItems.Copy(cOther);
    EXPECT_EQ(cItems.GetCount(), 2);
    // The effect inside a record is duplicated as well, so that the two lists do not share it.
    EXPECT_NE(cItems.GetHead()->m_pEffect, cOther.GetHead()->m_pEffect);

    CImmunitiesWeapon cWeapons, cWeaponsOther;
    cWeaponsOther.AddTail(new CWeaponIdentification(Weapon(1, 2, 3, 4)));
    cWeapons.Copy(cWeaponsOther);
    EXPECT_EQ(cWeapons.GetHead()->m_enchantment, 4u);
}

TEST(ImmunitiesTest, TheTravellingListsGoAsWholeRecordsInListOrder) {
    CImmunitiesLong cEmpty;
    BYTE* pData = reinterpret_cast<BYTE*>(&cEmpty);
    // The pointer comes in non-null, so an empty list has to set it to null itself as well as
    // report 0 bytes.
    EXPECT_EQ(cEmpty.Marshal(pData), 0u);
    EXPECT_EQ(pData, nullptr);
    cEmpty.Unmarshal(nullptr, 0);
    EXPECT_TRUE(cEmpty.IsEmpty());

    CImmunitiesLong cLongs;
    cLongs.AddTail(7);
    cLongs.AddTail(-2);
    ASSERT_EQ(cLongs.Marshal(pData), 8u);
    // The block passes to the caller and was made as an array, hence the array form of the owner.
    std::unique_ptr<BYTE[]> pOwned(pData);
    // The second value, -2, begins at byte 4 as FE FF FF FF, lowest byte first.
    EXPECT_EQ(pData[4], 0xFE);
    EXPECT_EQ(pData[7], 0xFF);
    CImmunitiesLong cBack;
    // Seven bytes hold one whole value of 4 and a rest of 3.
    cBack.Unmarshal(pData, 7);
    EXPECT_EQ(cBack.GetCount(), 1) << "a partial value is dropped";
    // Reading appends to what is there: the one value from before and two more make 3.
    cBack.Unmarshal(pData, 8);
    EXPECT_EQ(cBack.GetCount(), 3);
    EXPECT_EQ(cBack.GetTail(), -2);

    CImmunitiesWeapon cWeapons;
    cWeapons.AddTail(new CWeaponIdentification(Weapon(0x1234, 0x100, 0x102, 0xFFFFFFFF)));
    cWeapons.AddTail(new CWeaponIdentification(Weapon(5, 0, 0, 2)));
    // A record takes 2 + 4 + 4 + 4 = 14 bytes, so two of them make 28. With the usual alignment
    // padding in the structure it would be 16 each.
    ASSERT_EQ(cWeapons.Marshal(pData), 28u);
    pOwned.reset(pData);
    EXPECT_EQ(pData[0], 0x34);
    EXPECT_EQ(pData[2], 0x00);
    EXPECT_EQ(pData[3], 0x01) << "the flags follow the type without a gap";
    CImmunitiesWeapon cWeaponsBack;
    // One byte short of two records leaves 14 whole bytes and a rest of 13, so only the first
    // weapon comes back.
    cWeaponsBack.Unmarshal(pData, 27);
    ASSERT_EQ(cWeaponsBack.GetCount(), 1);
    EXPECT_EQ(cWeaponsBack.GetHead()->m_flagMask, 0x102u);
    EXPECT_EQ(cWeaponsBack.GetHead()->m_enchantment, 0xFFFFFFFFu);

    // Past the most a block is read for, the rest is dropped; the count is
    // not kept in 16 bits.
    const DWORD nMany = CImmunitiesLong::MAX_RECORDS + 5;
    // Four bytes for each value, five values more than the limit; what they contain does not
    // matter, only how many are taken.
    std::vector<BYTE> aMany(nMany * 4, 1);
    CImmunitiesLong cMany;
    cMany.Unmarshal(aMany.data(), static_cast<DWORD>(aMany.size()));
    EXPECT_EQ(static_cast<DWORD>(cMany.GetCount()), CImmunitiesLong::MAX_RECORDS);
}

}  // namespace
