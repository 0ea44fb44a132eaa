/*
 * Checks a hash table of script variables that are found by name, and the trip of a variable into
 * a game effect record and back. The table tests fill a table through AddKey, look entries up with
 * FindKey or GetSlot, and count them with Marshal, which hands over an array that the test must
 * delete. The slot where a name starts is its Hash, so the tests that look into a certain slot
 * depend on worked hash values. The effect tests write a variable with ToEffectRecord, compare the
 * record's fields, and read the record into a fresh variable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "script/VariableHash.h"

namespace {

CVariable Variable(const char* szName, LONG nValue) {
    CVariable c;
    c.SetName(szName);
    c.m_nValue = nValue;
    return c;
}

struct CHashCase {
    const char* szName;
    LONG nSlots;
    LONG nHash;
};

class HashTest : public ::testing::TestWithParam<CHashCase> {};

TEST_P(HashTest, GivesTheWorkedValues) {
    CVariableHash cTable(GetParam().nSlots);
    EXPECT_EQ(cTable.Hash(GetParam().szName), GetParam().nHash);
}

// X is 88, which modulo 47 is 41; times the weight 2 this gives 82 for both sum and product, and
// (82 + 82) % 16 is 4. For AB the terms are 18 * 2 = 36 and 19 * 3 = 57: the sum 93 and the
// product 2052 make 2145, which is 1 modulo 16 and 97 modulo 512. An empty name has the sum 0 and
// the product 1, so it gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, HashTest,
                         ::testing::Values(CHashCase{"AB", 16, 1}, CHashCase{"AB", 512, 97}, CHashCase{"X", 16, 4},
                                           CHashCase{"", 16, 1}, CHashCase{"", 2048, 1}));

TEST(VariableHash, HighBytesHashAsSignedCharacters) {
    // 0xC9 is the signed byte -55: 2^32 - 55, which modulo 47 is 34; times
    // the first weight 2 gives 68 for the sum and for the product.
    CVariableHash cTable(1000);
    // Read as unsigned, the byte would be 201, which modulo 47 is 13, and the result would be 52
    // instead of 136. With 1000 slots the last modulo leaves 136 unchanged.
    EXPECT_EQ(cTable.Hash("\xC9"), (68 + 68) % 1000);
}

TEST(VariableHash, NamesAreStoredInNormalForm) {
    CVariableHash cTable(16);
    CVariable c = Variable("gate opened", 3);
    cTable.AddKey(c);
    // This looks at the caller's own variable, not at the entry in the table: it too holds the
    // normal form by now.
    EXPECT_STREQ(c.GetName(), "GATEOPENED");
    ASSERT_NE(cTable.FindKey("Gate Opened"), nullptr);
    EXPECT_EQ(cTable.FindKey(" g a t e o p e n e d ")->m_nValue, 3);
    EXPECT_STREQ(cTable.FindKey("GATEOPENED")->GetName(), "GATEOPENED");
    EXPECT_EQ(cTable.FindKey("GATE\tOPENED"), nullptr) << "only blanks are removed";
}

TEST(VariableHash, TheSameNameTwiceKeepsOneEntry) {
    CVariableHash cTable(16);
    CVariable a = Variable("TIMES", 1);
    CVariable b = Variable("times", 2);
    cTable.AddKey(a);
    cTable.AddKey(b);
    // The two spellings share one normal form, so the second AddKey replaces the value of the
    // first. The count from Marshal then shows that no older entry is left behind in another slot.
    EXPECT_EQ(cTable.FindKey("TIMES")->m_nValue, 2);
    CVariable* pArray = nullptr;
    WORD nCount = 0;
    ASSERT_TRUE(cTable.Marshal(pArray, nCount));
    EXPECT_EQ(nCount, 1);
    delete[] pArray;
}

TEST(VariableHash, AFullTableDoublesAndKeepsEveryName) {
    CVariableHash cTable(16);
    // Sixteen entries fill the table, and the seventeenth makes it grow. The lookups below use
    // lower case and must reach the entries in their new slots.
    for (int i = 0; i < 17; ++i) {
        CVariable c = Variable(("NAME" + std::to_string(i)).c_str(), i);
        cTable.AddKey(c);
    }
    EXPECT_EQ(cTable.GetSlotCount(), 32);
    for (int i = 0; i < 17; ++i) {
        CVariable* p = cTable.FindKey(("name" + std::to_string(i)).c_str());
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->m_nValue, i);
    }
}

TEST(VariableHash, CollisionsWrapPastTheLastSlot) {
    CVariableHash cTable(16);
    // Find two names that start in the last slot.
    std::string aNames[2];
    int nFound = 0;
    // The loop has no upper bound and ends once two names are found. The names are already in
    // normal form, so Hash gets the same characters here as it does for the stored entry.
    for (int i = 0; nFound < 2; ++i) {
        std::string s = "V" + std::to_string(i);
        if (cTable.Hash(s.c_str()) == 15) {
            aNames[nFound++] = s;
        }
    }
    CVariable a = Variable(aNames[0].c_str(), 1);
    CVariable b = Variable(aNames[1].c_str(), 2);
    // The order decides the slots: the first name takes slot 15, and the second finds it taken and
    // goes on to slot 0.
    cTable.AddKey(a);
    cTable.AddKey(b);
    EXPECT_STREQ(cTable.GetSlot(15).GetName(), aNames[0].c_str());
    EXPECT_STREQ(cTable.GetSlot(0).GetName(), aNames[1].c_str());
    EXPECT_EQ(cTable.FindKey(aNames[1].c_str())->m_nValue, 2);
}

TEST(VariableHash, EmptyNamesAreNeitherStoredNorFound) {
    CVariableHash cTable(16);
    CVariable c = Variable("   ", 1);
    cTable.AddKey(c);
    CVariable* pArray = nullptr;
    // The count starts at 7 so that the 0 expected below has to come from Marshal.
    WORD nCount = 7;
    ASSERT_TRUE(cTable.Marshal(pArray, nCount));
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(pArray, nullptr) << "no array is made for no entries";
    // A slot whose name is empty counts as free, so an empty key must not match one.
    EXPECT_EQ(cTable.FindKey(""), nullptr);
    EXPECT_EQ(cTable.FindKey("   "), nullptr);
}

TEST(VariableHash, LongNamesAreFoundByTheirFirst32Characters) {
    CVariableHash cTable(16);
    std::string sLong(40, 'Q');
    CVariable c = Variable(sLong.c_str(), 9);
    cTable.AddKey(c);
    ASSERT_NE(cTable.FindKey(sLong.c_str()), nullptr);
    EXPECT_EQ(cTable.FindKey(sLong.c_str())->GetName().GetLength(), 32);
    // Blanks go before the name is cut: 40 letters apart still fill the field.
    std::string sSpaced;
    // These are 80 characters. If the name were cut to 32 before the blanks went, only 16 letters
    // would be left and the entry would not be found.
    for (int i = 0; i < 40; i++) sSpaced += "q ";
    ASSERT_NE(cTable.FindKey(sSpaced.c_str()), nullptr);
    EXPECT_EQ(cTable.FindKey(sSpaced.c_str())->m_nValue, 9);
}

TEST(VariableHash, ExportsAndClears) {
    CVariableHash cTable(64);
    const char* aNames[] = {"ONE", "TWO", "THREE"};
    for (int i = 0; i < 3; ++i) {
        CVariable c = Variable(aNames[i], i + 1);
        c.SetDouble(1.5);
        strcpy(c.m_stringValue, "text");
        cTable.AddKey(c);
    }
    CVariable* pArray = nullptr;
    WORD nCount = 0;
    ASSERT_TRUE(cTable.Marshal(pArray, nCount));
    ASSERT_EQ(nCount, 3);
    // The place of an entry in the array follows from its hash, so the test adds up the values, 1
    // + 2 + 3, instead of expecting an order.
    LONG nSum = 0;
    for (int i = 0; i < nCount; ++i) {
        nSum += pArray[i].m_nValue;
        EXPECT_EQ(pArray[i].GetDouble(), 1.5);
        EXPECT_STREQ(pArray[i].m_stringValue, "text");
    }
    EXPECT_EQ(nSum, 6);
    delete[] pArray;

    cTable.ClearAll();
    // Clearing empties the slots but keeps their number.
    EXPECT_EQ(cTable.GetSlotCount(), 64);
    EXPECT_EQ(cTable.FindKey("ONE"), nullptr);
}

// The saved formats count the exported entries in 16 bits: a table holding
// more refuses to export rather than write a count that wrapped.
TEST(VariableHash, ExportStopsAtWhatASixteenBitCountTells) {
    CVariableHash cTable(0x10000);
    // The slots are filled directly because AddKey would keep a single entry for a repeated name.
    // That makes 65536 entries, one more than a WORD can count.
    for (LONG i = 0; i < cTable.GetSlotCount(); ++i) {
        cTable.m_pHashTable[i].SetName("FILLED");
        cTable.m_pHashTable[i].m_nValue = i;
    }
    CVariable cUntouched;
    // The pointer starts at a known address, so a refused export that changed it would show.
    CVariable* pArray = &cUntouched;
    WORD nCount = 7;
    EXPECT_FALSE(cTable.Marshal(pArray, nCount));
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(pArray, &cUntouched);

    // An empty name frees the slot and leaves 65535 entries, the largest count that fits. The
    // export skips the free slot, so later entries move down by one: index 12345 holds the value
    // 12346, and the last index, 65534, holds 65535.
    cTable.m_pHashTable[12345].m_name[0] = 0;
    ASSERT_TRUE(cTable.Marshal(pArray, nCount));
    EXPECT_EQ(nCount, 0xFFFF);
    EXPECT_EQ(pArray[12345].m_nValue, 12346);
    EXPECT_EQ(pArray[0xFFFE].m_nValue, 0xFFFF);
    delete[] pArray;
}

TEST(VariableHash, ResizeRehashesEveryEntry) {
    CVariableHash cTable(512);
    CVariable c = Variable("AB", 5);
    cTable.AddKey(c);
    EXPECT_STREQ(cTable.GetSlot(97).GetName(), "AB");
    cTable.Resize(16);
    EXPECT_STREQ(cTable.GetSlot(1).GetName(), "AB");
    EXPECT_EQ(cTable.FindKey("ab")->m_nValue, 5);
}

// The string is cut into three resource names of eight characters in upper case, so at most 24
// characters come back. The case with 31 characters loses its last seven.
struct CEffectCase {
    const char* szString;
    const char* szRes1;
    const char* szRes2;
    const char* szRes3;
    const char* szBack;
};

class LocalEffectTest : public ::testing::TestWithParam<CEffectCase> {};

TEST_P(LocalEffectTest, CarriesTheStringAsResourceNames) {
    const CEffectCase& e = GetParam();
    CVariable c = Variable("LOCALNAME", -4);
    c.m_wData1 = 0xFFFF;
    c.m_wData2 = 7;
    c.m_dwData = 0x80000001u;
    c.SetDouble(2.9);
    // A name that fills the field keeps no terminator, as in a saved record.
    memset(c.m_stringValue, 0, sizeof(c.m_stringValue));
    memcpy(c.m_stringValue, e.szString, std::min(strlen(e.szString), sizeof(c.m_stringValue)));

    CGameEffectBase cRecord;
    c.ToEffectRecord(cRecord);
    EXPECT_EQ(cRecord.m_effectId, CVariable::EFFECT_OPCODE);
    EXPECT_EQ(cRecord.m_durationType, 1u);
    EXPECT_EQ(cRecord.m_flags, 0xFFFFu) << "zero-extended";
    EXPECT_EQ(cRecord.m_effectAmount, -4);
    // The fraction is cut off, not rounded, so 2.9 becomes 2 and comes back as 2.0.
    EXPECT_EQ(cRecord.m_effectAmount3, 2);
    EXPECT_STREQ(cRecord.m_res.GetResRefString(), e.szRes1);
    EXPECT_STREQ(cRecord.m_res2.GetResRefString(), e.szRes2);
    EXPECT_STREQ(cRecord.m_res3.GetResRefString(), e.szRes3);
    // All 32 bytes are compared, because a name that fills the field has no terminator to stop at.
    EXPECT_EQ(memcmp(cRecord.m_scriptName, c.m_name, 32), 0);

    CVariable cBack;
    cBack.FromEffectRecord(cRecord);
    EXPECT_STREQ(cBack.GetName(), "LOCALNAME");
    EXPECT_EQ(cBack.m_wData1, 0xFFFF);
    EXPECT_EQ(cBack.m_wData2, 7);
    EXPECT_EQ(cBack.m_dwData, 0x80000001u);
    EXPECT_EQ(cBack.m_nValue, -4);
    EXPECT_EQ(cBack.GetDouble(), 2.0);
    EXPECT_STREQ(cBack.m_stringValue, e.szBack);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalEffectTest,
                         ::testing::Values(CEffectCase{"abcdefghijklmnopqrst", "ABCDEFGH", "IJKLMNOP", "QRST",
                                                       "ABCDEFGHIJKLMNOPQRST"},
                                           CEffectCase{"twelve chars", "TWELVE C", "HARS", "", "TWELVE CHARS"},
                                           CEffectCase{"0123456789012345678901234567890", "01234567", "89012345",
                                                       "67890123", "012345678901234567890123"},
                                           CEffectCase{"", "", "", "", ""}));

// Converting a double outside the range of the integer type is undefined in C++, so such values
// need a defined result: the nearest limit, or 0 for NaN.
TEST(VariableHash, DoublesThatNoIntegerHoldsAreClamped) {
    CVariable c = Variable("X", 0);
    CGameEffectBase cRecord;
    c.SetDouble(1e300);
    c.ToEffectRecord(cRecord);
    EXPECT_EQ(cRecord.m_effectAmount3, INT32_MAX);
    c.SetDouble(-1e300);
    c.ToEffectRecord(cRecord);
    EXPECT_EQ(cRecord.m_effectAmount3, INT32_MIN);
    c.SetDouble(std::nan(""));
    c.ToEffectRecord(cRecord);
    EXPECT_EQ(cRecord.m_effectAmount3, 0);
}

TEST(VariableHash, LocalsMoveToTheCreatureAsEffectsAndLeaveTheTable) {
    CGameSprite cCreature;
    cCreature.m_id = 77;
    cCreature.m_pos = {40, 50};
    CVariableHash& cLocals = *cCreature.GetLocalVariables();
    CVariable c = Variable("first seen", 3);
    std::memcpy(c.m_stringValue, "abcdefghij", 10);
    cLocals.AddKey(c);
    CVariable c2 = Variable("count", -2);
    cLocals.AddKey(c2);
    cLocals.MoveToEffects(&cCreature);
    // The entries have to leave the table as well, or each variable would exist twice.
    for (LONG i = 0; i < cLocals.GetSlotCount(); i++) EXPECT_TRUE(cLocals.GetSlot(i).IsFree()) << i;
    ASSERT_EQ(cCreature.m_timedEffects.GetCount(), 2);
    int nFound = 0;
    for (POSITION pos = cCreature.m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect& e = *static_cast<CGameEffect*>(cCreature.m_timedEffects.GetNext(pos));
        EXPECT_EQ(e.m_effectId, CVariable::EFFECT_OPCODE);
        EXPECT_EQ(e.m_durationType, 1u);
        EXPECT_EQ(e.m_sourceId, 77);
        EXPECT_EQ(e.m_source.x, 40);
        EXPECT_EQ(e.m_target.x, -1);
        CVariable cBack;
        cBack.FromEffectRecord(e);
        // The effects are told apart by name, so the test does not depend on their order in the
        // list. An effect with neither name would leave nFound below 2.
        if (cBack.GetName() == CString("FIRSTSEEN")) {
            EXPECT_EQ(cBack.m_nValue, 3);
            EXPECT_STREQ(cBack.m_stringValue, "ABCDEFGHIJ");
            nFound++;
        } else if (cBack.GetName() == CString("COUNT")) {
            EXPECT_EQ(cBack.m_nValue, -2);
            nFound++;
        }
    }
    EXPECT_EQ(nFound, 2);
}

}  // namespace
