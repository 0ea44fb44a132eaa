// Spells read through CSpell from files the sample data builder writes: the
// header's fields, the effects an ability's features become (stamped with
// the spell, made harder to resist by a caster of the spell's school), the
// ability a caster's level reaches, and damaged or missing spells read as
// none without a read past their end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ItemTestSupport.h"
#include "SpellWriter.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"
#include "objects/GameObject.h"

namespace {

// Spells are written as resource files from JSON sources, opened by name through CSpell, and
// compared with the values those sources hold. SetUp supplies three sample spells; a test that
// needs more adds them through the writer, or as raw bytes when the file has to be damaged.
// CCaster stands in for the casting creature wherever the class, level or kit changes the answer.
// A file has to be added before the CSpell that names it is built. Effects handed out belong to
// the caller, so the tests hold them in unique_ptr.
class SpellTest : public ResourceFolderTest {
protected:
    void SetUp() override {
        ResourceFolderTest::SetUp();
        for (const char* szName : {"PRBLESS", "WZSPARK", "INGLOW"}) AddSpell(szName, Source("spells", szName));
    }
    // A source the writer refuses fails the test inside AddWritten, which returns before adding
    // the file. The test itself runs on, and its later checks then see a missing spell.
    void AddSpell(const std::string& sName, const nlohmann::json& cSource) {
        AddWritten(CSpellWriter::SpellFromJson, sName + ".SPL", cSource);
    }
    // The bytes skip the writer, so a file the writer would never make can be stored.
    void AddFile(const std::string& sName, const std::string& sBytes) { AddResource(sName + ".SPL", sBytes); }
    // Abilities needing these levels, one feature each.
    static nlohmann::json Ladder(std::initializer_list<int> aLevels) {
        // The abilities keep the order of the list, so {1, 9, 5} gives a file whose levels are out
        // of order. The nested braces around the opcode make an array holding one object, not an
        // object alone.
        nlohmann::json c = {{"type", 1}, {"abilities", nlohmann::json::array()}};
        for (int n : aLevels) c["abilities"].push_back({{"minLevel", n}, {"features", {{{"opcode", 12}}}}});
        return c;
    }
};

// A creature of a class and levels that casts.
class CCaster : public CGameSprite {
public:
    // The levels go straight into the derived stats, so they hold without any pass that would work
    // them out from the base stats.
    CCaster(BYTE nClass, BYTE nLevel1, BYTE nLevel2 = 0, WORD nKit = 0) {
        m_typeAI.m_nClass = nClass;
        m_derivedStats.m_nLevel1 = nLevel1;
        m_derivedStats.m_nLevel2 = nLevel2;
        // The kit fills two neighbouring bytes of the base stats, low byte first: 0x0080 is stored
        // as 0x80, then 0x00.
        BYTE* pKit = &BaseStat(CGAMESPRITE_BASESTATS_KIT);
        pKit[0] = static_cast<BYTE>(nKit);
        pKit[1] = static_cast<BYTE>(nKit >> 8);
    }
};

TEST_F(SpellTest, TheHeaderReadsAsTheSourceWroteIt) {
    struct SCase {
        const char* szName;
        LONG nName, nDescription;
        WORD nType, nLevel, nAbilities, nCasting;
        BYTE nSchool;
        const char* szIcon;
    };
    const SCase aCases[] = {
        {"PRBLESS", 50, 51, CSpell::TYPE_PRIEST, 1, 1, 1, 4, "SPRBLESC"},
        {"WZSPARK", 52, 53, CSpell::TYPE_WIZARD, 1, 3, 0, 2, "SWZSPRKC"},
        {"INGLOW", 54, 55, CSpell::TYPE_INNATE, 1, 1, 0, 0, "SINGLOWC"},
    };
    for (const SCase& c : aCases) {
        CSpell cSpell(CResRef(c.szName));
        EXPECT_EQ(cSpell.GetName(), c.nName) << c.szName;
        EXPECT_EQ(cSpell.GetDescription(), c.nDescription) << c.szName;
        EXPECT_EQ(cSpell.GetSpellType(), c.nType) << c.szName;
        EXPECT_EQ(cSpell.GetLevel(), c.nLevel) << c.szName;
        EXPECT_EQ(cSpell.GetAbilityCount(), c.nAbilities) << c.szName;
        EXPECT_EQ(cSpell.GetCastingEffectCount(), c.nCasting) << c.szName;
        EXPECT_EQ(cSpell.GetSchool(), c.nSchool) << c.szName;
        // A fresh name for each row, so an icon left from the row before cannot satisfy the check.
        CResRef cIcon;
        EXPECT_TRUE(cSpell.GetIcon(cIcon));
        EXPECT_TRUE(cIcon.IsEqualText(c.szIcon)) << c.szName;
        // A successful demand is paired with one release, so no row leaves its spell held.
        EXPECT_TRUE(cSpell.Demand());
        EXPECT_TRUE(cSpell.Release());
    }
}

TEST_F(SpellTest, AnAbilitysFeatureBecomesAnEffectStampedWithTheSpell) {
    CSpell cSpell(CResRef("WZSPARK"));
    // The second ability (minimum level 5) has two features.
    std::unique_ptr<CGameEffect> pEffect(cSpell.GetAbilityEffect(1, 1, nullptr));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->m_effectId, 12u);
    EXPECT_EQ(pEffect->m_numDice, 1);
    EXPECT_EQ(pEffect->m_school, 2u);
    EXPECT_EQ(pEffect->m_secondaryType, 10u);
    EXPECT_EQ(pEffect->m_sourceType, CSpell::EFFECT_SOURCE_SPELL);
    EXPECT_TRUE(pEffect->m_sourceRes.IsEqualText("WZSPARK"));
    // With no caster given, the source point and the source id both read -1.
    EXPECT_EQ(pEffect->m_source.x, -1);
    EXPECT_EQ(pEffect->m_sourceId, -1);
    // Without a caster the casting level stays as the effect was made.
    EXPECT_EQ(pEffect->m_casterLevel, 0);
    // Past the ability's features, or past its abilities: none.
    EXPECT_EQ(cSpell.GetAbilityEffect(1, 2, nullptr), nullptr);
    // The first ability has a single feature, so index 1 is already past its end.
    EXPECT_EQ(cSpell.GetAbilityEffect(0, 1, nullptr), nullptr);
    // The spell has three abilities, 0 to 2, so 3 is the first index outside; -1 checks the other
    // end.
    EXPECT_EQ(cSpell.GetAbilityEffect(3, 0, nullptr), nullptr);
    EXPECT_EQ(cSpell.GetAbilityEffect(-1, 0, nullptr), nullptr);
}

TEST_F(SpellTest, TheCasterSetsTheCastingLevelAndItsOwnSchoolIsHarderToResist) {
    CSpell cSpell(CResRef("WZSPARK"));
    constexpr BYTE MAGE = 1;
    constexpr WORD SCHOOL_2_KIT = 0x0080;
    struct SCase {
        const char* szWhat;
        WORD nKit;
        LONG nSaveMod;
    };
    // Both rows differ only in the kit, so the -2 comes from the school match alone and not from
    // the class or the level.
    const SCase aCases[] = {{"a mage of the spell's school", SCHOOL_2_KIT, -2}, {"a mage of no school", 0, 0}};
    for (const SCase& c : aCases) {
        CCaster cCaster(MAGE, 7, 0, c.nKit);
        std::unique_ptr<CGameEffect> pEffect(cSpell.GetAbilityEffect(0, 0, &cCaster));
        ASSERT_NE(pEffect, nullptr);
        EXPECT_EQ(pEffect->m_saveMod, c.nSaveMod) << c.szWhat;
        EXPECT_EQ(pEffect->m_casterLevel, 7) << c.szWhat;
    }
    // A spell of no school is no caster's own: a caster of no school does
    // not make it harder to resist.
    AddSpell("SPIN151", Source("spells", "SPIN151"));
    // Built only after its file is added, since a name not found when the spell is bound leaves it
    // unnamed.
    CSpell cPlain(CResRef("SPIN151"));
    CCaster cPlainCaster(MAGE, 7, 0, 0);
    std::unique_ptr<CGameEffect> pPlain(cPlain.GetAbilityEffect(0, 0, &cPlainCaster));
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->m_school, 0u);
    EXPECT_EQ(pPlain->m_saveMod, 0);
    // Any other object casts at level 1 and leaves the save alone.
    CGameObject cStatue;
    // Compare the null caster, which leaves the level at 0: an object that is not a creature still
    // counts as a caster.
    std::unique_ptr<CGameEffect> pEffect(cSpell.GetAbilityEffect(0, 0, &cStatue));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->m_casterLevel, 1);
    EXPECT_EQ(pEffect->m_saveMod, 0);
}

TEST_F(SpellTest, CastingFeaturesStopAtTheirCount) {
    CSpell cSpell(CResRef("PRBLESS"));
    std::unique_ptr<CGameEffect> pEffect(cSpell.GetCastingEffect(0));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->m_effectId, 50u);
    EXPECT_EQ(pEffect->m_effectAmount, 0x28A0C800);
    EXPECT_EQ(pEffect->m_dwFlags, 0xF0000);
    EXPECT_EQ(pEffect->m_target.x, -1);
    // The header counts one casting feature, so index 1 is the first past it.
    EXPECT_EQ(cSpell.GetCastingEffect(1), nullptr);
    EXPECT_EQ(cSpell.GetCastingEffect(-1), nullptr);
}

TEST_F(SpellTest, TheCasterLevelPicksTheLastAbilityOfTheLeadingRunItReaches) {
    AddSpell("ORDERED", Ladder({1, 5, 9}));
    AddSpell("UNORDER", Ladder({1, 9, 5}));
    AddSpell("HIGH", Ladder({3}));
    struct SCase {
        const char* szName;
        WORD nLevel;
        LONG nAbility;
    };
    // The walk stops at the first ability out of reach. At level 7, {1, 5, 9} passes 1 and 5 and
    // gives index 1, while {1, 9, 5} stops at 9 and stays at index 0, though the 5 behind it would
    // be reached. If even the first is out of reach, as for HIGH at level 2, the answer is -1, the
    // same as for a spell that does not exist.
    const SCase aCases[] = {
        {"ORDERED", 7, 1}, {"ORDERED", 9, 2}, {"ORDERED", 1, 0}, {"UNORDER", 7, 0},
        {"HIGH", 2, -1},   {"HIGH", 3, 0},    {"NOSUCH", 9, -1},
    };
    for (const SCase& c : aCases) {
        CSpell cSpell(CResRef(c.szName));
        CSpellAbility cAbility;
        EXPECT_EQ(cSpell.ChooseAbility(c.nLevel, &cAbility), c.nAbility) << c.szName << " at " << c.nLevel;
    }
}

TEST_F(SpellTest, TheCasterLevelComesFromTheClassPartTheSpellTypeNames) {
    // Only the type is given, which the writer accepts; nothing else in the spell matters to the
    // caster level.
    AddSpell("PRIEST", {{"type", CSpell::TYPE_PRIEST}});
    AddSpell("WIZARD", {{"type", CSpell::TYPE_WIZARD}});
    AddSpell("INNATE", {{"type", CSpell::TYPE_INNATE}});
    struct SCase {
        const char* szWhat;
        BYTE nClass, nLevel1, nLevel2;
        const char* szSpell;
        SHORT nLevel;
    };
    // The result is never below 1: a level of 0, or a class with no part for the spell's type,
    // still casts at 1. Innate abilities do not ask for a casting class, and the rows fit the
    // higher of the two levels: (6, 0) gives 6 and (5, 6) gives 6.
    const SCase aCases[] = {
        {"a ranger of level 0 casting a priest spell", 12, 0, 0, "PRIEST", 1},
        {"a thief casting a wizard spell", 4, 6, 0, "WIZARD", 1},
        {"a thief using an innate ability", 4, 6, 0, "INNATE", 6},
        {"a fighter/mage (5, 6) using an innate ability", 7, 5, 6, "INNATE", 6},
        {"a cleric casting a priest spell", 3, 8, 0, "PRIEST", 8},
    };
    for (const SCase& c : aCases) {
        CCaster cCaster(c.nClass, c.nLevel1, c.nLevel2);
        CSpell cSpell(CResRef(c.szSpell));
        EXPECT_EQ(cCaster.GetCasterLevel(&cSpell), c.nLevel) << c.szWhat;
    }
    // Without a spell the answer is 1, even though this cleric is level 8.
    CCaster cCaster(3, 8);
    EXPECT_EQ(cCaster.GetCasterLevel(nullptr), 1);
}

TEST_F(SpellTest, SpellsWithoutNameOrResourceAnswerNone) {
    CSpell cUnbound;
    CResRef cIcon("KEEP");
    EXPECT_FALSE(cUnbound.GetIcon(cIcon));
    // On failure the caller's name is left as it was, not cleared.
    EXPECT_TRUE(cIcon.IsEqualText("KEEP"));
    EXPECT_FALSE(cUnbound.Demand());
    EXPECT_FALSE(cUnbound.Release());
    EXPECT_EQ(cUnbound.GetName(), -1);
    EXPECT_EQ(cUnbound.GetAbilityCount(), 0);

    // A name the resource manager does not know leaves the spell unnamed.
    CSpell cMissing(CResRef("NOSUCH"));
    EXPECT_TRUE(cMissing.GetResRef().IsEmpty());
    EXPECT_FALSE(cMissing.GetIcon(cIcon));
    EXPECT_TRUE(cIcon.IsEqualText("KEEP"));
    EXPECT_EQ(cMissing.GetDescription(), -1);
    EXPECT_EQ(cMissing.GetAbilityEffect(0, 0, nullptr), nullptr);

    // Binding another name and back reads the spell again.
    cMissing.SetResRef(CResRef("INGLOW"), TRUE, TRUE);
    // The same object now answers from the new file, so the earlier failed lookup is not
    // remembered.
    EXPECT_EQ(cMissing.GetName(), 54);
    cMissing.SetResRef(CResRef(""), TRUE, TRUE);
    EXPECT_EQ(cMissing.GetName(), -1);
}

TEST_F(SpellTest, DamagedSpellsReadAsNoneAndNeverPastTheirEnd) {
    std::vector<uint8_t> aGood;
    std::string sError;
    // The writer is called directly because the bytes are needed here to be damaged, not stored as
    // a resource.
    ASSERT_TRUE(CSpellWriter::SpellFromJson(Source("spells", "WZSPARK"), aGood, sError));
    const std::string sGood(aGood.begin(), aGood.end());
    // Overwrites four bytes in a copy, so each damaged file has one fault and the good bytes stay
    // whole for the next.
    auto with32 = [&sGood](size_t nAt, DWORD n) {
        std::string s = sGood;
        memcpy(&s[nAt], &n, 4);
        return s;
    };
    struct SCase {
        const char* szName;
        std::string sBytes;
        WORD nAbilities;
    };
    std::string sBadVersion = sGood;
    sBadVersion[5] = '2';
    // HEADCUT ends at byte 100, just before the field at 0x64 that ABLPAST overwrites. The value
    // 0x7FFFFFF0 is so near the signed limit that adding 16 or more would wrap a signed 32-bit
    // sum, so a bounds check must not rely on one. FEATPAST points exactly at the file's size,
    // where not even one byte is left, and FEATCUT lacks only the last byte.
    const SCase aCases[] = {
        {"EMPTY", std::string(), 0},
        {"SIGONLY", sGood.substr(0, 8), 0},
        {"HEADCUT", sGood.substr(0, 100), 0},
        {"BADVERS", sBadVersion, 0},
        {"ABLPAST", with32(0x64, 0x7FFFFFF0u), 0},
        // Features named past the end: the spell is refused whole.
        {"FEATPAST", with32(0x6A, static_cast<DWORD>(sGood.size())), 0},
        {"FEATCUT", sGood.substr(0, sGood.size() - 1), 0},
    };
    for (const SCase& c : aCases) AddFile(c.szName, c.sBytes);
    for (const SCase& c : aCases) {
        CSpell cSpell(CResRef(c.szName));
        EXPECT_EQ(cSpell.GetAbilityCount(), c.nAbilities) << c.szName;
        if (c.nAbilities == 0) {
            EXPECT_FALSE(cSpell.Demand()) << c.szName;
            // Releasing after a refused demand has to do no harm; its answer is not checked.
            cSpell.Release();
            EXPECT_EQ(cSpell.GetName(), -1) << c.szName;
            EXPECT_EQ(cSpell.GetLevel(), 0) << c.szName;
        }
        // Nothing of a refused spell is handed out.
        EXPECT_EQ(cSpell.GetAbilityEffect(2, 0, nullptr), nullptr) << c.szName;
        // The ability argument is left out here: the index can be asked for alone.
        EXPECT_EQ(cSpell.ChooseAbility(9), c.nAbilities == 0 ? -1 : 2) << c.szName;
    }
}

}  // namespace
