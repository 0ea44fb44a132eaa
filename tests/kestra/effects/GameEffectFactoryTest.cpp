// Effects built from item entries and stored records by the factory, given
// back as entries, and copied through their own classes.
#include <memory>
#include <typeinfo>

#include "EffectsTestSupport.h"
#include "effects/GameEffectClasses.h"

namespace {

using Ptr = std::unique_ptr<CGameEffect>;

// The entry is first filled with 0xA5, so a field that clearing misses shows up as a nonzero value
// instead of passing by luck. The name is the exception and must survive.
TEST(GameEffectRecordTest, ANewRecordHoldsItsDefaultsAndClearingAnEntryKeepsItsName) {
    CGameEffectBase c;
    EXPECT_EQ(c.m_probabilityUpper, 100);
    EXPECT_EQ(c.m_source.x, -1);
    EXPECT_EQ(c.m_target.y, -1);
    EXPECT_EQ(c.m_slotNum, -1);
    for (BYTE b : c.m_version) EXPECT_EQ(b, 0) << "the signature field starts empty";
    for (BYTE b : c.m_reserved) EXPECT_EQ(b, 0);

    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0xA5, sizeof(e));
    // Seven letters and the terminator fill all eight bytes, which lets the string comparison
    // below find an end inside the field.
    memcpy(e.res, "SPWI101", 8);
    CGameEffect::ClearItemEffect(&e, 77);
    // The unary plus makes a temporary value, so the macro doesn't bind a reference to the
    // struct's field, and byte fields print as numbers.
    EXPECT_EQ(+e.effectID, 77);
    EXPECT_EQ(+e.probabilityUpper, 100);
    EXPECT_EQ(+e.probabilityLower, 0);
    EXPECT_EQ(+e.duration, 0u);
    EXPECT_EQ(+e.numDice, 0);
    EXPECT_EQ(+e.special, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(e.res), "SPWI101");
}

TEST(GameEffectFactoryTest, OpcodesWithoutAClassGiveNothing) {
    // Both ways of building an effect must answer null here, so callers have to check the result
    // before using it.
    for (WORD nOpcode : {61, 257, 297, 0xFFFF}) {
        EXPECT_EQ(Make(nOpcode), nullptr) << nOpcode;
        CGameEffectBase cRecord;
        cRecord.m_effectId = nOpcode;
        EXPECT_EQ(CGameEffect::CreateFromStoredEffect(cRecord), nullptr) << nOpcode;
    }
    // Of the 297 numbers from 0 to 296, two have no class and the other 295 must each build an
    // effect. Its copy must have the same dynamic type.
    for (WORD nOpcode = 0; nOpcode <= 296; nOpcode++) {
        if (nOpcode == 61 || nOpcode == 257) continue;
        Ptr p(Make(nOpcode));
        ASSERT_NE(p, nullptr) << nOpcode;
        EXPECT_EQ(p->m_effectId, nOpcode) << "every opcode keeps its own number, shared class or not";
        Ptr pCopy(p->Copy());
        EXPECT_EQ(typeid(*pCopy), typeid(*p)) << nOpcode;
        EXPECT_EQ(pCopy->m_effectId, nOpcode);
    }
}

TEST(GameEffectFactoryTest, SharedClassesKeepTheirOpcodesThroughCopies) {
    struct SCase {
        WORD nOpcode;
        // A type_info can't be copied, so the case holds a reference; typeid results live until
        // the program ends.
        const std::type_info& cClass;
    };
    const SCase aCases[] = {
        {253, typeid(CGameEffectAC)},          {285, typeid(CGameEffectSleep)},
        {290, typeid(CGameEffectProtectionFromSpell)}, {176, typeid(CGameEffectMovementRate)},
        {185, typeid(CGameEffectHoldCreatureByType)},  {235, typeid(CGameEffectCastingGlow)},
    };
    for (const SCase& c : aCases) {
        Ptr p(Make(c.nOpcode));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(typeid(*p), c.cClass) << c.nOpcode;
        Ptr pCopy(p->Copy());
        EXPECT_EQ(typeid(*pCopy), c.cClass) << c.nOpcode;
        EXPECT_EQ(pCopy->m_effectId, c.nOpcode);
    }
}

// Which pair the words at 28 and 32 fill is the class's dice flag; which
// pair goes back into an entry is its UsesDice answer.
TEST(GameEffectFactoryTest, EntryWordsAreDiceOrLevelsByClass) {
    struct SCase {
        WORD nOpcode;
        bool bDice;
        bool bUsesDice;
    };
    // The two flags are independent. Opcode 234 takes the words as dice but answers FALSE to
    // UsesDice, so its entry is written from the level pair, which is 0 and 0, and the 3 and 6 are
    // lost on the way back.
    const SCase aCases[] = {
        {0, false, false},  {12, true, true},  {17, true, true},   {18, true, true},  {39, false, false},
        {218, true, true},  {234, true, false}, {236, true, false}, {237, true, true}, {240, true, true},
        {259, true, true},  {264, true, false}, {281, true, true},  {295, true, false}, {296, false, false},
    };
    for (const SCase& c : aCases) {
        ITEM_EFFECT e = Entry(c.nOpcode);
        e.numDice = 3;
        e.diceSize = 6;
        Ptr p(Make(e));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_numDice, c.bDice ? 3 : 0) << c.nOpcode;
        EXPECT_EQ(p->m_diceSize, c.bDice ? 6 : 0) << c.nOpcode;
        // For a class without dice the first word is the highest level and the second the lowest,
        // so 3 and 6 become a maximum of 3 and a minimum of 6.
        EXPECT_EQ(p->m_maxLevel, c.bDice ? 0u : 3u) << c.nOpcode;
        EXPECT_EQ(p->m_minLevel, c.bDice ? 0u : 6u) << c.nOpcode;
        EXPECT_EQ(p->UsesDice() != FALSE, c.bUsesDice) << c.nOpcode;
        std::unique_ptr<ITEM_EFFECT> pBack(p->GetItemEffect());
        // The words return only if the pair that was filled is the pair read back. For opcode 0
        // both are the levels, for 12 both are the dice.
        const bool bBack = c.bDice == c.bUsesDice;
        EXPECT_EQ(+pBack->numDice, bBack ? 3 : 0) << c.nOpcode;
        EXPECT_EQ(+pBack->diceSize, bBack ? 6 : 0) << c.nOpcode;
    }
}

TEST(GameEffectFactoryTest, ADiceSizeOfMinusOneBecomesZeroInTheCallersEntry) {
    for (WORD nOpcode : {12, 0}) {
        ITEM_EFFECT e = Entry(nOpcode);
        e.numDice = 2;
        e.diceSize = -1;
        // The entry is passed by address and changed in place, so a caller that reuses it
        // afterwards sees a dice size of 0 and no longer -1.
        Ptr p(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}));
        EXPECT_EQ(+e.diceSize, 0) << nOpcode;
        EXPECT_EQ(nOpcode == 12 ? p->m_diceSize : static_cast<LONG>(p->m_minLevel), 0);
    }
    // Opcodes without a class get the same treatment of the caller's entry.
    ITEM_EFFECT e = Entry(61);
    e.diceSize = -1;
    // Null comes back and yet the entry has changed, so a failed call isn't free of side effects.
    EXPECT_EQ(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), nullptr);
    EXPECT_EQ(+e.diceSize, 0);
}

TEST(GameEffectFactoryTest, AnEntryFillsTheRecordAndComesBackWithItsTimingWord) {
    ITEM_EFFECT e = Entry(39);
    e.targetType = 2;
    e.spellLevel = 4;
    e.effectAmount = -7;
    e.dwFlags = 0x10;
    e.durationType = 0x0301;
    e.duration = 42;
    e.probabilityUpper = 60;
    e.probabilityLower = 30;
    memcpy(e.res, "SPWI101", 8);
    e.savingThrow = 4;
    e.saveMod = -2;
    e.special = 9;
    // The two points and the source id come from the arguments, since the entry has no place for
    // them. They are therefore absent from the round trip below.
    Ptr p(CGameEffect::CreateFromItemEffect(&e, POINT{5, 6}, 77, POINT{7, 8}));
    EXPECT_EQ(p->m_durationType, 1u);
    EXPECT_EQ(p->m_flags, 3u) << "bits 8 and 9 of the timing word are the record's flags";
    EXPECT_EQ(p->m_originalDuration, 42u);
    EXPECT_EQ(p->m_sourceId, 77);
    EXPECT_EQ(p->m_source.y, 6);
    EXPECT_EQ(p->m_target.x, 7);
    EXPECT_EQ(p->m_special, 9);
    EXPECT_TRUE(p->m_firstCall);
    std::unique_ptr<ITEM_EFFECT> pBack(p->GetItemEffect());
    // The word 0x0301 was split into timing 1 and flags 3, so it has to be joined again for the
    // whole entry to compare equal.
    EXPECT_EQ(memcmp(pBack.get(), &e, sizeof(e)), 0) << "the entry comes back as it went in";

    // Without the flag bits the timing word must return as plain 1, with nothing added in its
    // upper byte.
    e.durationType = 0x0001;
    Ptr pPlain(Make(e));
    std::unique_ptr<ITEM_EFFECT> pPlainBack(pPlain->GetItemEffect());
    EXPECT_EQ(+pPlainBack->durationType, 0x0001);
}

// A record whose every byte differs from its neighbours.
CGameEffectBase PatternedRecord(DWORD nOpcode) {
    CGameEffectBase c;
    BYTE* p = reinterpret_cast<BYTE*>(&c);
    // The bytes run 1, 8, 15 and so on, each 7 above the last modulo 256, so a field copied to the
    // wrong place or left out shows in a byte comparison.
    for (size_t i = 0; i < sizeof(c); i++) p[i] = static_cast<BYTE>(i * 7 + 1);
    // Set after the pattern, which would otherwise overwrite it; the factory needs a real opcode
    // to find a class.
    c.m_effectId = nOpcode;
    return c;
}

TEST(GameEffectFactoryTest, AStoredRecordIsKeptWholeButForItsReservedBytes) {
    // The class is chosen by the opcode's low 16 bits; the record keeps all 32.
    const CGameEffectBase cRecord = PatternedRecord(0x10000 + 39);
    Ptr p(CGameEffect::CreateFromStoredEffect(cRecord));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(typeid(*p), typeid(CGameEffectSleep));
    EXPECT_EQ(p->m_effectId, 0x10000u + 39);
    // The comparison stops at m_reserved because those bytes are filled in the source but come out
    // as zero in the effect.
    EXPECT_EQ(memcmp(static_cast<CGameEffectBase*>(p.get()), &cRecord, offsetof(CGameEffectBase, m_reserved)), 0);
    for (BYTE b : p->m_reserved) EXPECT_EQ(b, 0);
    EXPECT_EQ(p->m_originalDuration, 0u) << "the temporary entry carries no duration";
    EXPECT_FALSE(p->m_done);
    EXPECT_TRUE(p->m_firstCall);
}

TEST(GameEffectFactoryTest, ACopyIsANewEffectOfItsSourcesRecord) {
    Ptr pSource(CGameEffect::CreateFromStoredEffect(PatternedRecord(12)));
    ASSERT_NE(pSource, nullptr);
    // The runtime fields get values unlike those of a new effect, so the checks below can tell a
    // field that was carried over from one that was started afresh.
    pSource->m_sourceId = 55;
    pSource->m_durationType = CGameEffect::TIMING_RUNNING;
    pSource->m_duration = 1090;
    pSource->m_originalDuration = 6;
    pSource->m_done = TRUE;
    pSource->m_repass = TRUE;
    pSource->m_firstCall = FALSE;
    pSource->m_immuneToOpcode = TRUE;
    Ptr pCopy(pSource->Copy());
    EXPECT_EQ(typeid(*pCopy), typeid(CGameEffectDamage));
    EXPECT_EQ(memcmp(static_cast<CGameEffectBase*>(pCopy.get()), static_cast<CGameEffectBase*>(pSource.get()),
                     offsetof(CGameEffectBase, m_reserved)),
              0)
        << "dice and levels both survive, whatever the class gives back as an entry";
    for (BYTE b : pCopy->m_reserved) EXPECT_EQ(b, 0);
    EXPECT_EQ(pCopy->m_sourceId, 55);
    // The copy takes its original duration from m_duration, 1090, and not from the source's own
    // original duration of 6. For a running effect the result is an end tick, not a length.
    EXPECT_EQ(pCopy->m_originalDuration, 1090u) << "the record's duration, already an end tick";
    EXPECT_FALSE(pCopy->m_done);
    EXPECT_FALSE(pCopy->m_repass);
    EXPECT_TRUE(pCopy->m_firstCall);
    EXPECT_FALSE(pCopy->m_immuneToOpcode) << "a copied immunity entry matches only in full";
    // The source is destroyed before the last check, which would read freed memory if the copy
    // shared any of it.
    pSource.reset();
    EXPECT_EQ(pCopy->m_durationType, CGameEffect::TIMING_RUNNING) << "the copy outlives its source";
}

}  // namespace
