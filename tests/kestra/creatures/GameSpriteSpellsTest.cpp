// A creature's spell lists: known spells once each, memorising within the
// derived limit, innate abilities granted and taken away, the class-bound
// innate abilities, and trimming a level spent copies first.
#include <gtest/gtest.h>

#include "CreatureTestSupport.h"

namespace {

// The helpers put names and copies straight into a creature's lists, so a test can start from a
// state that the methods under test did not build.
class GameSpriteSpellsTest : public CreatureTest {
protected:
    // The bytes are copied over the object instead of passing through the constructor that takes a
    // name, so the letter case stays exactly as written. At most 8 bytes are copied, without a
    // terminator.
    static CResRef Raw(const char* szName) {
        CResRef c;
        memcpy(&c, szName, strnlen(szName, 8));
        return c;
    }
    // The list and the level's m_nSpellCount are raised together, because trimming is checked
    // against both. The level record must exist beforehand, as it is dereferenced here; the
    // trimming test makes it with SetMemorizationLevelMage. Flags of 0 make a spent copy.
    static CMemorizedSpell* Copy(CGameSprite* p, SHORT nLevel, const char* szName, WORD nFlags) {
        CMemorizedSpell* pSpell = new CMemorizedSpell{CResRef(szName), nFlags, 0};
        p->m_memorizedSpellsMage[nLevel].AddTail(pSpell);
        p->GetMemorizationLevel(1, nLevel)->m_nSpellCount++;
        return pSpell;
    }
};

TEST_F(GameSpriteSpellsTest, AnInnateAbilityGrantedTwiceIsKnownOnceAndReadyTwice) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    p->AddInnateSpell(CResRef("INGLOW"), FALSE);
    p->AddInnateSpell(CResRef("INGLOW"), FALSE);
    EXPECT_EQ(p->m_knownSpellsInnate.GetCount(), 1);
    ASSERT_EQ(p->m_memorizedSpellsInnate.GetCount(), 2);
    for (SHORT i = 0; i < 2; i++) {
        EXPECT_EQ(p->GetMemorizedSpellInnate(0, i)->m_flags & CMemorizedSpell::FLAG_MEMORIZED, 1) << i;
    }
    // Type 2 is the innate record. A fresh WOLF has none, so the grants created it, and two grants
    // brought its maximum to 2.
    ASSERT_NE(p->GetMemorizationLevel(2, 0), nullptr);
    EXPECT_EQ(p->GetMemorizationLevel(2, 0)->m_nMaxMemorizable, 2);
    SHORT nIndex = 0;
    EXPECT_FALSE(p->MemorizeSpellInnate(0, 0, nIndex)) << "a full innate level takes no third";
    EXPECT_EQ(p->CountKnownSpellInnate(CResRef("INGLOW")), 1);

    // One removal undoes both grants: the known spell and its two copies go. The record itself
    // stays with a maximum of 0, so it can still be read here.
    p->RemoveInnateSpell(CResRef("INGLOW"));
    EXPECT_EQ(p->m_knownSpellsInnate.GetCount(), 0);
    EXPECT_EQ(p->m_memorizedSpellsInnate.GetCount(), 0);
    EXPECT_EQ(p->GetMemorizationLevel(2, 0)->m_nMaxMemorizable, 0);

    CGameSprite* pOther = Make(SampleFile("WOLF"));
    // A refused grant must leave no trace, not even an empty level record.
    pOther->AddInnateSpell(CResRef("NOSUCH"), FALSE);
    EXPECT_EQ(pOther->m_knownSpellsInnate.GetCount(), 0) << "an ability without its spell is not granted";
    EXPECT_EQ(pOther->GetMemorizationLevel(2, 0), nullptr);
}

TEST_F(GameSpriteSpellsTest, MemorisingNeedsALevelRecordAndRoomUnderTheDerivedMaximum) {
    CGameSprite* p = Make(SampleFile("QCLERIC"));
    ASSERT_NE(p, nullptr);
    SHORT nIndex = -1;
    struct SCase {
        const char* szWhat;
        // A pointer to member lets one table drive both the priest and the wizard method, which
        // share a signature. The last argument receives the index of the new copy.
        BOOL (CGameSprite::*pfnMemorize)(SHORT, SHORT, SHORT&);
        SHORT nLevel;
        SHORT nKnown;
    };
    const SCase aCases[] = {
        {"a level without a record", &CGameSprite::MemorizeSpellPriest, 2, 0},
        {"a priest level holding its maximum", &CGameSprite::MemorizeSpellPriest, 0, 0},
        {"a level of maximum 0", &CGameSprite::MemorizeSpellPriest, 1, 0},
        {"a wizard level holding its maximum", &CGameSprite::MemorizeSpellMage, 0, 0},
        {"no level 10", &CGameSprite::MemorizeSpellMage, 9, 0},
    };
    for (const SCase& c : aCases) EXPECT_FALSE((p->*c.pfnMemorize)(c.nLevel, c.nKnown, nIndex)) << c.szWhat;
    // Effects raise the derived copy of the limit, not the creature's own.
    p->m_derivedStats.m_aPriestLevels[0].m_nMaxMemorizable = 3;
    // Room under the maximum is not enough: index 1 must also name a known spell, and only index 0
    // does.
    EXPECT_FALSE(p->MemorizeSpellPriest(0, 1, nIndex)) << "there is no second known spell";
    ASSERT_TRUE(p->MemorizeSpellPriest(0, 0, nIndex));
    // The level already held two copies, so the third lands at index 2 and the count goes from 2
    // to 3.
    EXPECT_EQ(nIndex, 2);
    EXPECT_EQ(p->GetMemorizedSpellPriest(0, 2)->m_flags, 0) << "a new copy waits for rest";
    EXPECT_EQ(p->GetMemorizationLevel(0, 0)->m_nSpellCount, 3u);
    EXPECT_TRUE(p->UnmemorizeSpellPriest(0, 2));
    // Index 2 is past the end once the third copy is gone, so the repeat fails and must not lower
    // the count again.
    EXPECT_FALSE(p->UnmemorizeSpellPriest(0, 2));
    EXPECT_EQ(p->GetMemorizationLevel(0, 0)->m_nSpellCount, 2u);
}

TEST_F(GameSpriteSpellsTest, KnownSpellsAreHeldOnceAndFoundWithoutRegardToCase) {
    CGameSprite* p = Make(SampleFile("QCLERIC"));
    ASSERT_NE(p, nullptr);
    // Adding a spell that is already known still reports success, but the list does not grow.
    EXPECT_TRUE(p->AddKnownSpellPriest(CResRef("PRBLESS"), 0));
    EXPECT_EQ(p->m_knownSpellsPriest[0].GetCount(), 1) << "already known";
    // The stored name is made lower case here, so the search has to ignore case on the creature's
    // side and not just in its argument.
    p->GetKnownSpellMage(0, 0)->m_resRef = Raw("wzspark");
    EXPECT_EQ(p->FindKnownSpellMage(CResRef("WZSPARK"), 0), 0);
    struct SCase {
        SHORT nLevel, n;
    };
    // One past the only known spell, a negative index, and levels on either side of the range all
    // give null.
    for (const SCase& c : {SCase{0, 1}, SCase{0, -1}, SCase{7, 0}, SCase{-1, 0}}) {
        EXPECT_EQ(p->GetKnownSpellPriest(c.nLevel, c.n), nullptr) << c.nLevel << "/" << c.n;
    }
    EXPECT_TRUE(p->RemoveKnownSpellPriest(CResRef("prbless"), 0));
    EXPECT_FALSE(p->RemoveKnownSpellPriest(CResRef("PRBLESS"), 0));
    EXPECT_EQ(p->FindKnownSpellPriest(CResRef("PRBLESS"), 0), -1);
}

TEST_F(GameSpriteSpellsTest, TrimmingALevelTakesSpentCopiesFirstThenTheReadyOnesNearestTheTail) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    p->SetMemorizationLevelMage(0, 4);
    Copy(p, 0, "READY1", CMemorizedSpell::FLAG_MEMORIZED);
    Copy(p, 0, "SPENT", 0);
    Copy(p, 0, "READY2", CMemorizedSpell::FLAG_MEMORIZED);
    Copy(p, 0, "READY3", CMemorizedSpell::FLAG_MEMORIZED);
    // From READY1, SPENT, READY2, READY3 two copies must go: SPENT first although it is not last,
    // then READY3 as the ready copy nearest the tail.
    p->AdjustMemorizationMage(0, 2);
    ASSERT_EQ(p->m_memorizedSpellsMage[0].GetCount(), 2);
    EXPECT_TRUE(p->GetMemorizedSpellMage(0, 0)->m_spellId.IsEqualText("READY1"));
    EXPECT_TRUE(p->GetMemorizedSpellMage(0, 1)->m_spellId.IsEqualText("READY2"));
    EXPECT_EQ(p->GetMemorizationLevel(1, 0)->m_nSpellCount, 2u);
    // Passing 0 does not empty the level; both ready copies remain.
    p->AdjustMemorizationMage(0, 0);
    EXPECT_EQ(p->m_memorizedSpellsMage[0].GetCount(), 2);
}

TEST_F(GameSpriteSpellsTest, ClassAbilitiesAreDisabledWithoutTheirClassAndKeepTheirReadyBit) {
    struct SCase {
        BYTE nClass;
        BOOL bPaladinAbility;
        BOOL bDruidAbility;
    };
    // Class 6 keeps the first ability, class 11 the second, and class 2 neither.
    const SCase aCases[] = {{6, TRUE, FALSE}, {11, FALSE, TRUE}, {2, FALSE, FALSE}};
    for (const SCase& c : aCases) {
        nlohmann::json j = Source("creatures", "WOLF");
        j["class"] = c.nClass;
        j["levels"] = {5, 0, 0};
        j["memorization"] = {{{"type", 2},
                              {"level", 0},
                              {"max", 3},
                              {"spells", {{{"spell", "SPIN109"}, {"ready", 1}},
                                          {{"spell", "SPIN110"}, {"ready", 0}},
                                          {{"spell", "SPIN999"}, {"ready", 1}}}}}};
        CGameSprite* p = Make(File(j));
        ASSERT_NE(p, nullptr);
        p->CheckClassSpells();
        const WORD nDisabled = CMemorizedSpell::FLAG_DISABLED;
        EXPECT_EQ((p->GetMemorizedSpellInnate(0, 0)->m_flags & nDisabled) == 0, c.bPaladinAbility) << int(c.nClass);
        // Disabling sets its own bit beside the ready bit, so the copy is still ready in all three
        // classes.
        EXPECT_EQ(p->GetMemorizedSpellInnate(0, 0)->m_flags & CMemorizedSpell::FLAG_MEMORIZED, 1);
        EXPECT_EQ((p->GetMemorizedSpellInnate(0, 1)->m_flags & nDisabled) == 0, c.bDruidAbility) << int(c.nClass);
        EXPECT_EQ(p->GetMemorizedSpellInnate(0, 2)->m_flags & nDisabled, 0) << "any other ability";
    }
}

}  // namespace
