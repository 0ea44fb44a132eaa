// Spending memorised copies, the bulk operations on the spell lists, and the
// fall of a paladin or ranger whose reputation has dropped: which copy is
// spent, which levels have lists at all, records whose count disagrees with
// their list, and everything a fall changes (or leaves alone).
#include <fstream>

#include "CastTestSupport.h"
#include "creatures/CreatureFile.h"
#include "creatures/Spell.h"

namespace {

// Exercises a caster's spell lists: spending single copies, refreshing or clearing whole lists,
// and losing a class when reputation is low. Tests fill the lists with Memorize and read them back
// through Ready, which gives one 0 or 1 per copy in list order. Those that spend copies add the
// spell as a resource first, because its type and level pick the list that is searched. In the
// table tests each case gets its own creature, which leaves before the next is placed on the same
// spot.
constexpr WORD KIND_PRIEST = 0;
constexpr WORD KIND_WIZARD = 1;
constexpr WORD KIND_INNATE = 2;
constexpr SHORT ACTION_SPEND = 147;

class GameSpriteCastListsTest : public CastTest {
protected:
    void AddSampleSpell(const std::string& sName) {
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/spells/" + sName + ".json");
        // The sample is read from the source tree at run time. If it cannot be opened, the parse
        // throws, so the test fails instead of running without the spell.
        AddSpell(sName, nlohmann::json::parse(cIn));
    }
    static CTypedPtrList<CPtrList, CMemorizedSpell*>& Memorized(CGameSprite* p, WORD nKind, SHORT nLevel) {
        // nLevel is an index, one below the spell's level: a level 3 priest spell lies in list 2.
        // Innate spells share one list, so the level is ignored for them, and any kind other than
        // priest or wizard ends up there.
        return nKind == KIND_PRIEST   ? p->m_memorizedSpellsPriest[nLevel]
               : nKind == KIND_WIZARD ? p->m_memorizedSpellsMage[nLevel]
                                      : p->m_memorizedSpellsInnate;
    }
    static std::vector<int> Ready(CGameSprite* p, WORD nKind, SHORT nLevel) {
        std::vector<int> a;
        CTypedPtrList<CPtrList, CMemorizedSpell*>& l = Memorized(p, nKind, nLevel);
        // Masking the lowest bit leaves 1 for a ready copy and 0 for a spent one. Keeping list
        // order lets a test see which copy was spent.
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) a.push_back(l.GetNext(pos)->m_flags & 1);
        return a;
    }
};

TEST_F(GameSpriteCastListsTest, TheFirstReadyCopyIsSpentThenNoneIsLeft) {
    AddSpell("PRTHREE", OneAbility(CSpell::TYPE_PRIEST, 1, 12, 3));
    CFakeCreature* p = AddCaster(Centre(10, 10), 3);
    // The spent copy is put in before the ready one, so spending has to step over it to succeed.
    Memorize(p, KIND_PRIEST, 2, "PRTHREE", FALSE);
    Memorize(p, KIND_PRIEST, 2, "PRTHREE", TRUE);
    EXPECT_EQ(p->SpendMemorizedSpell("PRTHREE"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Ready(p, KIND_PRIEST, 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(p->SpendMemorizedSpell("prthree"), CGameAIBase::ACTION_ERROR);
    // An unknown spell gives the same error as a known one with no ready copy, so the status does
    // not tell the two apart.
    EXPECT_EQ(p->SpendMemorizedSpell("NOSUCH"), CGameAIBase::ACTION_ERROR);
}

TEST_F(GameSpriteCastListsTest, ALevelWithoutAListHasNoCopyToSpend) {
    struct SCase {
        const char* szName;
        int nType, nLevel;
        WORD nKind;
        SHORT nListLevel;  // where a ready copy of the name lies
        BOOL bCasting;
        SHORT nStatus;
    };
    // The list index is the level less one. PRZERO would need index -1 and fails even when cast;
    // PREIGHT would need 7, past the last priest list 6, and works as a cast alone. WZNINE fits
    // index 8, the last wizard list, while WZTEN would need 9. Innates work at levels 0 and 2
    // alike, as they have one list.
    const SCase aCases[] = {
        {"PRZERO", CSpell::TYPE_PRIEST, 0, KIND_PRIEST, 0, FALSE, CGameAIBase::ACTION_ERROR},
        {"PRZERO", CSpell::TYPE_PRIEST, 0, KIND_PRIEST, 0, TRUE, CGameAIBase::ACTION_ERROR},
        {"PREIGHT", CSpell::TYPE_PRIEST, 8, KIND_PRIEST, 6, FALSE, CGameAIBase::ACTION_ERROR},
        // A cast takes the highest list for a spell above it.
        {"PREIGHT", CSpell::TYPE_PRIEST, 8, KIND_PRIEST, 6, TRUE, CGameAIBase::ACTION_DONE},
        {"WZTEN", CSpell::TYPE_WIZARD, 10, KIND_WIZARD, 8, FALSE, CGameAIBase::ACTION_ERROR},
        {"WZNINE", CSpell::TYPE_WIZARD, 9, KIND_WIZARD, 8, FALSE, CGameAIBase::ACTION_DONE},
        {"INTWO", CSpell::TYPE_INNATE, 2, KIND_INNATE, 0, FALSE, CGameAIBase::ACTION_DONE},
        {"INZERO", CSpell::TYPE_INNATE, 0, KIND_INNATE, 0, TRUE, CGameAIBase::ACTION_DONE},
        {"ODDTYPE", 3, 1, KIND_WIZARD, 0, FALSE, CGameAIBase::ACTION_ERROR},
    };
    for (const SCase& c : aCases) {
        AddSpell(c.szName, OneAbility(c.nType, 1, 12, c.nLevel));
        CFakeCreature* p = AddCaster(Centre(10, 10));
        // A ready copy is always present, so an expected error means that the lookup refused the
        // level or type, not that there was nothing to spend.
        Memorize(p, c.nKind, c.nListLevel, c.szName, TRUE);
        EXPECT_EQ(p->SpendMemorizedSpell(c.szName, c.bCasting), c.nStatus)
            << c.szName << (c.bCasting ? " cast" : " spent");
        p->Leave();
    }
}

TEST_F(GameSpriteCastListsTest, ADisabledSpellTypeKeepsItsCopiesFromACastOnly) {
    AddSpell("WZONE", OneAbility(CSpell::TYPE_WIZARD, 1));
    CFakeCreature* p = AddCaster(Centre(10, 10));
    Memorize(p, KIND_WIZARD, 0, "WZONE", TRUE);
    Memorize(p, KIND_WIZARD, 0, "WZONE", TRUE);
    p->m_derivedStats.m_abDisabledSpellTypes[0] = 1;
    EXPECT_EQ(p->SpendMemorizedSpell("WZONE", TRUE), CGameAIBase::ACTION_ERROR);
    // A refused cast must not cost anything, so both copies are still ready.
    EXPECT_EQ(Ready(p, KIND_WIZARD, 0), (std::vector<int>{1, 1}));
    EXPECT_EQ(p->SpendMemorizedSpell("WZONE"), CGameAIBase::ACTION_DONE);
    // Spending without casting ignores the disabled type and takes the copy nearest the head.
    EXPECT_EQ(Ready(p, KIND_WIZARD, 0), (std::vector<int>{0, 1}));
}

TEST_F(GameSpriteCastListsTest, SpendingByActionNamesTheSpellByStringOrNumber) {
    AddSpell("SPWI105", OneAbility(CSpell::TYPE_WIZARD, 1));
    CFakeCreature* p = AddCaster(Centre(10, 10));
    Memorize(p, KIND_WIZARD, 0, "SPWI105", TRUE);
    Memorize(p, KIND_WIZARD, 0, "SPWI105", TRUE);
    // The number 2105 reaches the same spell as the name SPWI105, whose copies are the ones in the
    // list.
    CAIAction cByNumber(ACTION_SPEND, CAIObjectType(), 2105, 0, 0);
    p->SetCurrAction(cByNumber);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    // The number is 0 here, so the string alone names the spell.
    CAIAction cByName(ACTION_SPEND, CAIObjectType(), 0, 0, 0);
    cByName.m_sParam1 = "SPWI105";
    p->SetCurrAction(cByName);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    // The same action runs again with both copies gone: one went by number, one by name.
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Ready(p, KIND_WIZARD, 0), (std::vector<int>{0, 0}));
}

TEST_F(GameSpriteCastListsTest, RefreshingWalksTheListWhateverTheRecordCounts) {
    struct SCase {
        const char* szWhat;
        int nEntries;
        DWORD nRecordCount;
    };
    // The list, not the record, sets the end of the walk. With 2 entries and a count of 5 it must
    // not run past the tail; with 3 entries and a count of 1 it must still reach the last two.
    const SCase aCases[] = {
        {"as many as counted", 3, 3},
        {"a count past the list's end", 2, 5},
        {"a count short of it", 3, 1},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = AddCaster(Centre(10, 10), 3);
        // Just the first copy starts ready, so the refresh has work to do on the later ones.
        for (int i = 0; i < c.nEntries; i++) Memorize(p, KIND_PRIEST, 1, "PRANY", i == 0);
        p->GetMemorizationLevel(KIND_PRIEST, 1)->m_nSpellCount = c.nRecordCount;
        p->AddKnownSpellPriest(CResRef("PRANY"), 1);
        p->RefreshMemorizedPriestSpells();
        // The round brackets matter: they build nEntries elements of value 1, where braces would
        // give a vector of two numbers.
        EXPECT_EQ(Ready(p, KIND_PRIEST, 1), std::vector<int>(c.nEntries, 1)) << c.szWhat;
        EXPECT_NE(p->GetKnownSpellPriest(1, 0), nullptr) << c.szWhat;
        p->Leave();
    }
    // A level without a record is left as it is.
    CFakeCreature* p = AddCaster(Centre(10, 10));
    // The braces zero the entry, so its flags start at 0, and a 0 afterwards shows that the
    // refresh passed it by.
    p->m_memorizedSpellsMage[3].AddTail(new CMemorizedSpell{});
    p->RefreshMemorizedMageSpells();
    EXPECT_EQ(Ready(p, KIND_WIZARD, 3), (std::vector<int>{0}));
}

TEST_F(GameSpriteCastListsTest, ForgettingAndUnmemorisingEmptyTheirListsOnly) {
    CFakeCreature* p = AddCaster(Centre(10, 10));
    for (const char* sz : {"WZA", "WZB"}) p->AddKnownSpellMage(CResRef(sz), 1);
    for (int i = 0; i < 3; i++) Memorize(p, KIND_WIZARD, 1, "WZA", TRUE);
    Memorize(p, KIND_WIZARD, 3, "WZD", TRUE);
    p->AddKnownSpellMage(CResRef("WZD"), 3);
    // Known spells of a level that has no record.
    p->AddKnownSpellMage(CResRef("WZF"), 5);
    p->AddKnownSpellPriest(CResRef("PRKEEP"), 0);

    p->UnmemorizeAllMageSpells();
    EXPECT_TRUE(p->m_memorizedSpellsMage[1].IsEmpty());
    EXPECT_TRUE(p->m_memorizedSpellsMage[3].IsEmpty());
    // The record's count has to be cleared together with the list, or the two would disagree.
    EXPECT_EQ(p->GetMemorizationLevel(KIND_WIZARD, 1)->m_nSpellCount, 0u);
    // Index 1 is the second known spell of the level, so both WZA and WZB have survived.
    EXPECT_NE(p->GetKnownSpellMage(1, 1), nullptr);
    EXPECT_NE(p->GetKnownSpellMage(3, 0), nullptr);

    // The lists were just emptied, so a copy is added again to give the next call both memorised
    // and known spells to remove.
    Memorize(p, KIND_WIZARD, 1, "WZA", TRUE);
    p->ForgetAllMageSpells();
    // Covers all nine wizard lists, including index 5, which has a known spell but no record.
    for (SHORT nLevel = 0; nLevel < 9; nLevel++) {
        EXPECT_TRUE(p->m_memorizedSpellsMage[nLevel].IsEmpty()) << nLevel;
        EXPECT_EQ(p->GetKnownSpellMage(nLevel, 0), nullptr) << nLevel;
    }
    EXPECT_NE(p->GetKnownSpellPriest(0, 0), nullptr);

    // A record that counts more than its list holds ends with the list.
    Memorize(p, KIND_PRIEST, 0, "PRKEEP", TRUE);
    // The list holds one copy while the record claims four, so a loop driven by the count would go
    // on after the list is empty.
    p->GetMemorizationLevel(KIND_PRIEST, 0)->m_nSpellCount = 4;
    p->ForgetAllPriestSpells();
    EXPECT_TRUE(p->m_memorizedSpellsPriest[0].IsEmpty());
    EXPECT_EQ(p->GetKnownSpellPriest(0, 0), nullptr);
}

// ---- Falling from a class ----

TEST_F(GameSpriteCastListsTest, ALowReputationTakesTheClassAway) {
    for (const char* sz : {"SPIN108", "SPIN109", "SPIN120", "SPIN121", "SPIN125", "SPIN139", "SPIN152"}) {
        AddSampleSpell(sz);
    }
    struct SCase {
        const char* szWhat;
        BYTE nClass;
        DWORD nFlags;
        SHORT nReputation;
        BYTE nNewClass;
        LONG nText;     // -1 for no fall
        DWORD nFlagSet;
        LONG nXPTimes;
    };
    // Paladins fall at 69 and stay at 70. A creature without the 0x800 flag does not fall even at
    // 10, nor does a fighter, who has no such class to lose. A paladin or ranger becomes class 2,
    // a cleric/ranger class 8, and each kind of fall sets its own flag.
    const SCase aCases[] = {
        {"a paladin of 69", 6, 0x800, 69, 2, 19620, 0x200, 1},
        {"a paladin of 70", 6, 0x800, 70, 6, -1, 0, 0},
        {"a paladin not of the players", 6, 0, 10, 6, -1, 0, 0},
        {"a ranger of 20", 12, 0x800, 20, 2, 19621, 0x400, 1},
        {"a cleric/ranger of 20", 18, 0x800, 20, 8, 19621, 0x400, 2},
        {"a fighter of 10", 2, 0x800, 10, 2, -1, 0, 0},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = AddCaster(Centre(10, 10), c.nClass, 7);
        p->m_derivedStats.m_nReputation = c.nReputation;
        // The pointer leads into the creature's own stats, so reading through it after the check
        // shows what the fall changed.
        BYTE* pFlags = &p->BaseStat(CGAMESPRITE_BASESTATS_FLAGS);
        // The flags are stored as four bytes, lowest first: 0x800 puts 0x08 in the second byte. A
        // fallen paladin's 0xA00 reads back as 0x0A there.
        for (int i = 0; i < 4; i++) pFlags[i] = static_cast<BYTE>(c.nFlags >> (8 * i));
        // The two levels differ, so that an exchange of them can be seen later.
        p->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1) = 7;
        p->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1 + 1) = 5;
        // A marker that must survive when there is no fall and be replaced when there is one.
        p->m_derivedStats.m_nXP = 123456;
        // Three copies and two known entries of each class ability.
        for (const char* sz : {"SPIN108", "SPIN109", "SPIN139", "SPIN152"}) {
            // The copies are ready, spent, ready, so a fall has to get past a spent copy in the
            // middle to reach the last.
            for (int i = 0; i < 3; i++) Memorize(p, KIND_INNATE, 0, sz, i != 1);
            for (int i = 0; i < 2; i++) {
                CKnownSpell* pKnown = new CKnownSpell{};
                pKnown->m_resRef = CResRef(sz);
                pKnown->m_type = KIND_INNATE;
                p->m_knownSpellsInnate.AddTail(pKnown);
            }
        }
        p->CheckFallenStatus();
        const SCastTick cPosted = Posted();
        EXPECT_EQ(p->m_typeAI.m_nClass, c.nNewClass) << c.szWhat;
        EXPECT_EQ(p->m_liveType.m_nClass, c.nNewClass) << c.szWhat;
        EXPECT_EQ(p->m_startType.m_nClass, c.nNewClass) << c.szWhat;
        const bool bFell = c.nText != -1;
        // Without a fall the count is taken for -1, which must not occur among the posted texts.
        EXPECT_EQ(std::count(cPosted.aTextRefs.begin(), cPosted.aTextRefs.end(), c.nText), bFell ? 1 : 0)
            << c.szWhat;
        const DWORD nFlags = pFlags[0] | (pFlags[1] << 8) | (pFlags[2] << 16) | (static_cast<DWORD>(pFlags[3]) << 24);
        EXPECT_EQ(nFlags, c.nFlags | c.nFlagSet) << c.szWhat;
        // Experience is reset to what class 2 needs for level 7, the creature's first level. The
        // cleric/ranger gets twice that, and without a fall the marker stays.
        const DWORD nXP = bFell ? static_cast<DWORD>(Game()->m_cRuleTables.GetXPForLevel(2, 7) * c.nXPTimes) : 123456u;
        EXPECT_EQ(p->m_derivedStats.m_nXP, nXP) << c.szWhat;
        if (!bFell) {
            // Four abilities with two known entries each make 8, so nothing was removed.
            EXPECT_EQ(p->m_knownSpellsInnate.GetCount(), 8) << c.szWhat;
            p->Leave();
            continue;
        }
        // Every copy (ready or not) of the class's abilities is spent, every
        // known entry gone; the others stay.
        int nKnown108 = 0, nKnown109 = 0;
        for (POSITION pos = p->m_knownSpellsInnate.GetHeadPosition(); pos != nullptr;) {
            const CKnownSpell* pKnown = p->m_knownSpellsInnate.GetNext(pos);
            if (pKnown->m_resRef.IsEqualText("SPIN108")) nKnown108++;
            if (pKnown->m_resRef.IsEqualText("SPIN109")) nKnown109++;
        }
        const bool bPaladin = c.nClass == 6;
        EXPECT_EQ(nKnown109, bPaladin ? 0 : 2) << c.szWhat;
        EXPECT_EQ(nKnown108, bPaladin ? 2 : 0) << c.szWhat;
        for (POSITION pos = p->m_memorizedSpellsInnate.GetHeadPosition(); pos != nullptr;) {
            const CMemorizedSpell* pEntry = p->m_memorizedSpellsInnate.GetNext(pos);
            // A paladin's copies of SPIN109 and SPIN152 must be spent, a ranger's of SPIN108 and
            // SPIN139. For the cleric/ranger SPIN139 is not checked, and entries outside these
            // sets are passed over.
            const bool bTaken = bPaladin ? pEntry->m_spellId.IsEqualText("SPIN109") ||
                                               pEntry->m_spellId.IsEqualText("SPIN152")
                                         : pEntry->m_spellId.IsEqualText("SPIN108") ||
                                               (c.nClass == 12 && pEntry->m_spellId.IsEqualText("SPIN139"));
            if (bTaken) {
                EXPECT_EQ(pEntry->m_flags & 1, 0) << c.szWhat;
            }
        }
        if (c.nClass == 18) {
            // The levels change places along with the class: 7 and 5 become 5 and 7.
            EXPECT_EQ(p->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1), 5) << c.szWhat;
            EXPECT_EQ(p->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1 + 1), 7) << c.szWhat;
        }
        // Fallen once, the creature does not fall again.
        p->CheckFallenStatus();
        // The first fall's text was collected earlier, so anything found here would come from the
        // second check.
        EXPECT_TRUE(Posted().aTextRefs.empty()) << c.szWhat;
        p->Leave();
    }
}

}  // namespace
