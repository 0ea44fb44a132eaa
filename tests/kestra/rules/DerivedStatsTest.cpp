// The derived statistics record: its marshalled block, statistics by number,
// emptying and copying, and the lists it owns.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "rules/DerivedStats.h"

namespace {

// Every field of the block set to a value of its own, so that a field read
// from or written to the wrong place shows.
void FillBlock(CDerivedStats& c) {
    // The cast to the base comes first, so that the pointer lands on the block part alone. Writing
    // over the rest of the record would destroy its lists and sets.
    BYTE* p = reinterpret_cast<BYTE*>(static_cast<CDerivedStatsTemplate*>(&c));
    // Consecutive bytes differ by 7, starting 3, 10, 17. As 7 and 256 share no factor, the pattern
    // repeats only after 256 bytes, so a field shifted by a few bytes reads a different value.
    for (size_t i = 0; i < sizeof(CDerivedStatsTemplate); i++) p[i] = static_cast<BYTE>(i * 7 + 3);
}

// Reads the low byte first and extends the sign, so F9 FF gives -7.
LONG Le16(const BYTE* p) { return static_cast<SHORT>(p[0] | (p[1] << 8)); }
// Each byte is widened to DWORD before the shift, since a high byte of 0x80 or more shifted by 24
// would not fit a signed int.
LONG Le32(const BYTE* p) {
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                             (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24));
}

// Takes over the array that Marshal allocates, and the array form of unique_ptr releases it with
// delete[]. The size check is non-fatal because a fatal gtest assertion cannot be used in a
// function that returns a value.
std::unique_ptr<BYTE[]> MarshalOf(const CDerivedStats& c) {
    BYTE* pData = nullptr;
    LONG nSize = 0;
    c.Marshal(&pData, &nSize);
    EXPECT_EQ(nSize, CDERIVEDSTATS_BLOCK_SIZE);
    return std::unique_ptr<BYTE[]>(pData);
}

// A statistic and where the block keeps it.
struct SStatPlace {
    SHORT nStat;
    int nOffset;
    int nWidth;
};

// Statistic numbers do not follow the block order: 68 and 69 lie between 34 and 35, and 60 comes
// after 70. The fields are also packed without padding, so the four-byte statistic 75 starts at
// 182, which is not a multiple of four. Moving a field changes the exchanged format.
const SStatPlace s_aPlaces[] = {
    {1, 4, 2},    {2, 6, 2},    {7, 16, 2},   {8, 18, 2},   {13, 28, 2},  {18, 38, 2},  {19, 40, 2},  {24, 50, 2},
    {25, 52, 2},  {27, 56, 2},  {33, 68, 2},  {34, 70, 2},  {68, 72, 2},  {69, 74, 2},  {35, 76, 2},  {36, 78, 2},
    {42, 90, 2},  {43, 92, 4},  {44, 96, 4},  {45, 100, 4}, {46, 104, 4}, {47, 108, 4}, {48, 112, 2}, {49, 114, 2},
    {57, 130, 2}, {58, 132, 4}, {59, 136, 4}, {61, 140, 4}, {67, 164, 4}, {70, 168, 4}, {60, 172, 2}, {71, 174, 2},
    {74, 180, 2}, {75, 182, 4}, {76, 186, 4}, {77, 190, 2}, {80, 196, 2}, {81, 198, 4}, {87, 222, 4}, {88, 226, 4},
};

TEST(DerivedStatsBlock, EachStatisticLiesWhereTheBlockSays) {
    CDerivedStats cStats;
    FillBlock(cStats);
    std::unique_ptr<BYTE[]> pBlock = MarshalOf(cStats);
    for (const SStatPlace& c : s_aPlaces) {
        const BYTE* p = pBlock.get() + c.nOffset;
        LONG nWire = c.nWidth == 2 ? Le16(p) : Le32(p);
        // The fill puts ED F4 at offset 70. Le16 reads that as -2835, but the level must be 62701,
        // and the mask restores it.
        if (c.nStat == 34 || c.nStat == 68 || c.nStat == 69) nWire &= 0xFFFF;  // levels are unsigned
        EXPECT_EQ(cStats.GetStat(c.nStat), nWire) << "statistic " << c.nStat;
    }
    // The state word leads the block; the damage modifiers end it.
    EXPECT_EQ(Le32(pBlock.get()), static_cast<LONG>(cStats.m_generalState));
    // Ten two-byte modifiers start at 290, so the last lies at 290 + 9 * 2 = 308 and the block
    // ends at 310.
    EXPECT_EQ(Le16(pBlock.get() + 290), cStats.m_anDamageMods[0]);
    EXPECT_EQ(Le16(pBlock.get() + 308), cStats.m_anDamageMods[9]);
    // Fifteen four-byte words start at 230. The last lies at 230 + 14 * 4 = 286 and ends where the
    // damage modifiers begin.
    EXPECT_EQ(Le32(pBlock.get() + 230), cStats.m_anExtraFlagWords[0]);
    EXPECT_EQ(Le32(pBlock.get() + 286), cStats.m_anExtraFlagWords[14]);
}

TEST(DerivedStatsBlock, ARoundTripKeepsEveryByteAndLeavesTheListsAlone) {
    CDerivedStats cSent;
    FillBlock(cSent);
    std::unique_ptr<BYTE[]> pBlock = MarshalOf(cSent);

    CDerivedStats cReceived;
    // These stand for what the receiver holds outside the block, and they must still be there
    // after Unmarshal.
    cReceived.m_cImmunitiesProjectile.AddTail(17);
    cReceived.m_setImmuneOpcodes.insert(24);
    ASSERT_TRUE(cReceived.Unmarshal(pBlock.get(), CDERIVEDSTATS_BLOCK_SIZE));
    for (SHORT n = 1; n <= CDERIVEDSTATS_MAX_STAT; n++) EXPECT_EQ(cReceived.GetStat(n), cSent.GetStat(n)) << n;
    EXPECT_EQ(cReceived.m_generalState, cSent.m_generalState);
    // Marshalling again compares every byte, including the damage modifiers, which the loop over
    // statistic numbers does not reach.
    std::unique_ptr<BYTE[]> pAgain = MarshalOf(cReceived);
    EXPECT_EQ(memcmp(pBlock.get(), pAgain.get(), CDERIVEDSTATS_BLOCK_SIZE), 0);
    EXPECT_EQ(cReceived.m_cImmunitiesProjectile.GetCount(), 1);
    EXPECT_EQ(cReceived.m_setImmuneOpcodes.count(24), 1u);
}

TEST(DerivedStatsBlock, OnlyAWholeBlockIsTakenFromAPeer) {
    // One byte longer than a block, so that the size of 311 tried below still describes real
    // memory.
    BYTE aBytes[CDERIVEDSTATS_BLOCK_SIZE + 1];
    memset(aBytes, 0x5A, sizeof(aBytes));
    CDerivedStats cStats;
    cStats.m_nMaxHitPoints = 33;
    // 309 and 311 are one byte off the full 310 on either side, so the size must match exactly.
    for (DWORD nSize : {0u, 1u, 4u, 309u, 311u}) {
        EXPECT_FALSE(cStats.Unmarshal(aBytes, nSize)) << nSize;
        // A refused block must leave the record as it was, not partly overwritten.
        EXPECT_EQ(cStats.m_nMaxHitPoints, 33) << nSize;
    }
    EXPECT_FALSE(cStats.Unmarshal(nullptr, CDERIVEDSTATS_BLOCK_SIZE));
    EXPECT_EQ(cStats.m_nMaxHitPoints, 33);
    EXPECT_TRUE(cStats.Unmarshal(aBytes, CDERIVEDSTATS_BLOCK_SIZE));
    // Both bytes are 0x5A, so the expected value does not depend on byte order.
    EXPECT_EQ(cStats.m_nMaxHitPoints, 0x5A5A);
}

TEST(DerivedStatsBlock, StatisticsByNumber) {
    CDerivedStats cStats;
    cStats.m_nArmorClass = -5;
    cStats.m_nLevel1 = 0xFFFF;
    cStats.m_nLevel2 = 7;
    cStats.m_nLevel3 = 0x8000;
    cStats.m_nTranslucent = 128;
    cStats.m_anFlagWords[2] = 0x40000000;
    cStats.m_nXP = 0xFFFFFFFE;
    // Levels widen without a sign, so 0xFFFF gives 65535. Experience is unsigned in the record but
    // comes back as a signed LONG, so 0xFFFFFFFE reads as -2. Numbers outside 1 to 88, negative
    // ones included, give 0.
    const struct {
        SHORT nStat;
        LONG nValue;
    } aCases[] = {{2, -5},  {34, 65535}, {68, 7}, {69, 32768}, {60, 128},  {61, 0x40000000},
                  {44, -2}, {0, 0},      {89, 0}, {-1, 0},     {-32768, 0}};
    for (const auto& c : aCases) EXPECT_EQ(cStats.GetStat(c.nStat), c.nValue) << c.nStat;
}

TEST(DerivedStatsRecord, ClearEmptiesAllButTheDisabledFlags) {
    CDerivedStats cStats;
    FillBlock(cStats);
    cStats.m_abDisabledButtons[3] = 1;
    cStats.m_abDisabledSpellTypes[2] = 1;
    cStats.m_cImmunitiesEffect.AddTail(new CGameEffect());
    cStats.m_cColorRanges.AddTail(new CColorRange{1, 2});
    cStats.m_setImmuneResources.insert(CResRef("SPWI101"));
    cStats.m_anImmunitiesSpellLevel2[9] = 1;
    cStats.m_aPairs2[4] = CDerivedStatsPair{3, 4};
    cStats.m_aWizardLevels[8].m_nMaxMemorizable = 5;
    cStats.Clear();
    // This covers statistics 56 and 57 too, which Reload would have kept.
    for (SHORT n = 1; n <= CDERIVEDSTATS_MAX_STAT; n++) EXPECT_EQ(cStats.GetStat(n), 0) << n;
    EXPECT_EQ(cStats.m_generalState, 0u);
    EXPECT_TRUE(cStats.m_cImmunitiesEffect.IsEmpty());
    EXPECT_TRUE(cStats.m_cColorRanges.IsEmpty());
    EXPECT_TRUE(cStats.m_setImmuneResources.empty());
    EXPECT_EQ(cStats.m_anImmunitiesSpellLevel2[9], 0);
    EXPECT_EQ(cStats.m_aPairs2[4].m_nFirst, 0);
    // An emptied spell level still carries its own number, index 8 plus one, so zeroing the whole
    // array would be wrong.
    EXPECT_EQ(cStats.m_aWizardLevels[8].m_spellLevel, 9);
    EXPECT_EQ(cStats.m_aWizardLevels[8].m_nMaxMemorizable, 0);
    // The disabled flags survive Clear, while Reload resets them.
    EXPECT_EQ(cStats.m_abDisabledButtons[3], 1);
    EXPECT_EQ(cStats.m_abDisabledSpellTypes[2], 1);
}

// An effect whose copies can be told apart from the original.
class CCountedEffect : public CGameEffect {
public:
    explicit CCountedEffect(int nTag) : m_nTag(nTag) { s_nLive++; }
    // Copies have to be counted as well. The destructor lowers the count for each object, so an
    // uncounted copy would push it too low.
    CCountedEffect(const CCountedEffect& c) : CGameEffect(c), m_nTag(c.m_nTag) { s_nLive++; }
    ~CCountedEffect() override { s_nLive--; }
    // Keeps the derived type and the tag in the copy. The casts back to CCountedEffect in the
    // tests below depend on this.
    CGameEffect* Copy() const override { return new CCountedEffect(*this); }
    int m_nTag;
    // Shared by all tests in the file, so they compare it with an earlier reading instead of
    // assuming it starts at zero.
    static inline int s_nLive = 0;
};

class CCountedPersistent : public CPersistentEffect {
public:
    explicit CCountedPersistent(int nTag) : m_nTag(nTag) {}
    // Persistent effects are duplicated through Clone, not Copy, so this override is what carries
    // the tag across.
    CPersistentEffect* Clone() const override { return new CCountedPersistent(*this); }
    int m_nTag;
};

TEST(DerivedStatsRecord, CopyIsAFullAssignmentWithSeparateElements) {
    CDerivedStats cSource;
    FillBlock(cSource);
    for (int i = 0; i < CDERIVEDSTATS_PAIR_COUNT; i++) {
        // Each index gets its own pair, so entries that are swapped or skipped in the copy show.
        cSource.m_aPairs1[i] = CDerivedStatsPair{i, -i};
        cSource.m_aPairs2[i] = CDerivedStatsPair{100 + i, 7};
        cSource.m_anImmunitiesSpellLevel[i] = i % 2;
    }
    cSource.m_cImmunitiesEffect.AddTail(new CCountedEffect(1));
    cSource.m_cItemRestrictionsWithEffect.AddTail(new CItemRestriction{CResRef("SWORD1"), -1, new CCountedEffect(2)});
    cSource.m_cItemRestrictions.AddTail(new CItemRestriction{CResRef("SWORD2"), 123, nullptr});
    cSource.m_cImmunitiesAIType.AddTail(new CAIObjectType(255, 0, 0, 0, 0, 0, 0, -1, nullptr, "ORC"));
    cSource.m_acValues[3].AddTail(-9);
    cSource.m_acIdPairLists[2].AddTail(new CIdPair{5, 6});
    cSource.m_acPairLists[1].AddTail(new CResRef("NAME"));
    cSource.m_cPersistentEffects.AddTail(new CCountedPersistent(4));
    cSource.m_cColorEffects.AddTail(new CColorEffect());
    cSource.m_setImmuneOpcodes.insert(78);
    cSource.m_setImmuneResources.insert(CResRef("SPPR101"));
    cSource.m_aPriestLevels[6].m_nMaxMemorizable = 3;
    cSource.m_abDisabledButtons[6] = 1;
    cSource.m_abDisabledSpellTypes[0] = 1;

    CDerivedStats cCopy;
    cCopy.m_cImmunitiesEffect.AddTail(new CCountedEffect(9));  // replaced, not kept
    cCopy.m_cPersistentEffects.AddTail(new CCountedPersistent(9));
    cCopy.Copy(cSource);
    // Compares just the block part. The rest of the record holds lists whose pointers must differ
    // between source and copy.
    EXPECT_EQ(memcmp(static_cast<CDerivedStatsTemplate*>(&cCopy), static_cast<CDerivedStatsTemplate*>(&cSource),
                     sizeof(CDerivedStatsTemplate)),
              0);
    for (int i = 0; i < CDERIVEDSTATS_PAIR_COUNT; i++) {
        EXPECT_EQ(cCopy.m_aPairs1[i].m_nFirst, i);
        EXPECT_EQ(cCopy.m_aPairs1[i].m_nSecond, -i);
        EXPECT_EQ(cCopy.m_aPairs2[i].m_nFirst, 100 + i);
        EXPECT_EQ(cCopy.m_anImmunitiesSpellLevel[i], i % 2);
    }
    // Fatal on failure, since the next line takes the head of the list. A count of 1 also proves
    // that the old element with tag 9 was removed.
    ASSERT_EQ(cCopy.m_cImmunitiesEffect.GetCount(), 1);
    EXPECT_EQ(static_cast<CCountedEffect*>(cCopy.m_cImmunitiesEffect.GetHead())->m_nTag, 1);
    // Different addresses mean each record can delete its own element without freeing it twice.
    EXPECT_NE(cCopy.m_cImmunitiesEffect.GetHead(), cSource.m_cImmunitiesEffect.GetHead());
    ASSERT_EQ(cCopy.m_cPersistentEffects.GetCount(), 1);
    EXPECT_EQ(static_cast<CCountedPersistent*>(cCopy.m_cPersistentEffects.GetHead())->m_nTag, 4);
    EXPECT_EQ(cCopy.m_cImmunitiesAIType.GetHead()->GetName(), CString("ORC"));
    EXPECT_EQ(cCopy.m_acValues[3].GetHead(), -9);
    EXPECT_EQ(cCopy.m_acIdPairLists[2].GetHead()->m_nValue, 6);
    EXPECT_TRUE(cCopy.m_acPairLists[1].GetHead()->IsEqualText("NAME"));
    EXPECT_EQ(cCopy.m_cColorEffects.GetHead()->m_nKind, 255);
    EXPECT_EQ(cCopy.m_setImmuneOpcodes, cSource.m_setImmuneOpcodes);
    EXPECT_EQ(cCopy.m_setImmuneResources.size(), 1u);
    EXPECT_EQ(cCopy.m_aPriestLevels[6].m_nMaxMemorizable, 3);
    EXPECT_EQ(cCopy.m_abDisabledButtons[6], 1);
    EXPECT_EQ(cCopy.m_abDisabledSpellTypes[0], 1);

    // A restriction without an effect stays without; one with an effect gets
    // its own, which outlives the source's.
    EXPECT_EQ(cCopy.m_cItemRestrictions.GetHead()->m_pEffect, nullptr);
    EXPECT_EQ(cCopy.m_cItemRestrictions.GetHead()->m_nValue, 123);
    CGameEffect* pCopied = cCopy.m_cItemRestrictionsWithEffect.GetHead()->m_pEffect;
    ASSERT_NE(pCopied, nullptr);
    EXPECT_NE(pCopied, cSource.m_cItemRestrictionsWithEffect.GetHead()->m_pEffect);
    int nLive = CCountedEffect::s_nLive;
    // Deleting the restriction also deletes its effect, so the count drops by exactly one. If the
    // two records shared the effect, the tag read below would come from freed memory.
    cSource.m_cItemRestrictionsWithEffect.ClearAll();
    EXPECT_EQ(CCountedEffect::s_nLive, nLive - 1);
    EXPECT_EQ(static_cast<CCountedEffect*>(pCopied)->m_nTag, 2);
}

TEST(DerivedStatsRecord, ARecordDeletesWhatItOwns) {
    // Taken as a baseline, since the counter is shared with other tests.
    int nBefore = CCountedEffect::s_nLive;
    {
        CDerivedStats cStats;
        cStats.m_cImmunitiesEffect2.AddTail(new CCountedEffect(1));
        cStats.m_cItemTypeRestrictions3.AddTail(new CItemTypeRestriction{3, -1, new CCountedEffect(2)});
        cStats.m_acIdPairLists[0].AddTail(new CIdPair{1, 2});
        cStats.m_cImmunitiesWeapon.AddTail(new CWeaponIdentification{1, 2, 3, 4});
        cStats.m_cToHitBonusList.AddTail(new CSelectiveBonus{CAIObjectType(200), 2});
        // Exactly two more live objects show that AddTail keeps the pointer it is given and makes
        // no copy. The records without an effect do not affect the count.
        EXPECT_EQ(CCountedEffect::s_nLive, nBefore + 2);
    }
    // The sanitizer build reports any record left behind.
    EXPECT_EQ(CCountedEffect::s_nLive, nBefore);
}

TEST(DerivedStatsLists, ValueListsKeepTheirValuesInOrder) {
    CImmunitiesLong cList;
    // The repeated 5 must appear twice and in its place, so the list may neither drop duplicates
    // nor sort.
    for (LONG n : {5, -1, 5, 0x7FFFFFFF}) cList.AddTail(n);
    CImmunitiesLong cCopy;
    // CopyFrom replaces the contents. If it appended, the count below would be 5 instead of 4.
    cCopy.AddTail(99);
    cCopy.CopyFrom(cList);
    ASSERT_EQ(cCopy.GetCount(), 4);
    POSITION pos = cCopy.GetHeadPosition();
    for (LONG n : {5, -1, 5, 0x7FFFFFFF}) EXPECT_EQ(cCopy.GetNext(pos), n);
    cList.ClearAll();
    EXPECT_TRUE(cList.IsEmpty());
    EXPECT_EQ(cCopy.GetCount(), 4);
    // Copying a list onto itself must change nothing. Clearing the target before reading the
    // source would leave it empty.
    cCopy.CopyFrom(cCopy);
    EXPECT_EQ(cCopy.GetCount(), 4);
}

TEST(DerivedStatsLists, ColourListsCopyTheirRecords) {
    CColorRanges cRanges;
    cRanges.AddTail(new CColorRange{0x12, 40});
    CColorRanges cRangesCopy;
    cRangesCopy.AddTail(new CColorRange{0, 0});
    cRangesCopy.CopyFrom(cRanges);
    ASSERT_EQ(cRangesCopy.GetCount(), 1);
    EXPECT_EQ(cRangesCopy.GetHead()->m_nValue, 40);
    // The record is duplicated, not shared, so either list can be destroyed first.
    EXPECT_NE(cRangesCopy.GetHead(), cRanges.GetHead());

    // A default colour effect is not all zero: its kind starts at 255 and its period at 1.
    CColorEffect cDefault;
    EXPECT_EQ(cDefault.m_nKind, 255);
    EXPECT_EQ(cDefault.m_nColor, 0u);
    EXPECT_EQ(cDefault.m_nPeriod, 1);
}

}  // namespace
