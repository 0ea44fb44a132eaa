// Whether an effect takes hold on the creature it reaches: probability,
// refusals, saving throws and magic resistance with their feedback,
// immunities and the target's level range.
#include <climits>
#include <memory>

#include "EffectsTestSupport.h"
#include "messages/MessageDoor.h"

namespace {

// Each test drives CheckAdd on the same creature with one shared array of rolls. The check can
// write into that array, marking a roll as reported, and the mark lasts until the slot is assigned
// again. Tests therefore rewrite a slot when they need a fresh roll, and keep it when they want to
// show that a second effect stays silent.
class GameEffectAdmissionTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // Rolls that pass every test: saves 10, resistance 99, probability 50.
        for (int i = 0; i < 5; i++) m_aRolls[i] = 10;
        m_aRolls[CGameEffect::ROLL_MAGIC_RESISTANCE] = 99;
        m_aRolls[CGameEffect::ROLL_PROBABILITY] = 50;
        SetFeedback(0);
    }
    BOOL Admit(CGameEffect& e) { return e.CheckAdd(m_pSprite, m_aRolls); }
    // The cast holds only because kind 17 is the text reference message. Reading leaves the
    // messages posted, so counts add up over a test until DropMessages is called.
    std::vector<LONG> TextRefs() {
        std::vector<LONG> a;
        for (CMessage* p : Posted(17)) a.push_back(static_cast<CMessageDisplayTextRef*>(p)->m_nTextRef);
        return a;
    }
    BYTE m_aRolls[CGameEffect::ROLL_COUNT];
};

TEST_F(GameEffectAdmissionTest, TheProbabilityWindowAdmitsTheRollsWithinItsBounds) {
    struct SCase {
        WORD nUpper, nLower;
        BYTE nRoll;
        bool bAdmitted;
    };
    // Both bounds belong to the window: with 60/30 the rolls 30 and 60 pass, while 29 and 61 fail.
    // A window of 0/0 still admits a roll of 0.
    const SCase aCases[] = {
        {60, 30, 29, false}, {60, 30, 30, true}, {60, 30, 60, true}, {60, 30, 61, false},
        {100, 0, 0, true},   {100, 0, 99, true}, {0, 0, 0, true},    {0, 0, 1, false},
    };
    for (const SCase& c : aCases) {
        CProbeEffect e;
        e.m_probabilityUpper = c.nUpper;
        e.m_probabilityLower = c.nLower;
        m_aRolls[CGameEffect::ROLL_PROBABILITY] = c.nRoll;
        EXPECT_EQ(Admit(e) != FALSE, c.bAdmitted) << c.nUpper << "/" << c.nLower << " roll " << int(c.nRoll);
    }
}

TEST_F(GameEffectAdmissionTest, AnAdmittedEffectStartsAtOnceUnlessItIsDelayed) {
    struct SCase {
        DWORD nTiming;
        int nStarts;
    };
    // Admission and starting are separate results: timings 3 to 6 still answer TRUE, but the start
    // count stays 0.
    for (const SCase& c : {SCase{0, 1}, SCase{1, 1}, SCase{2, 1}, SCase{9, 1}, SCase{4096, 1}, SCase{3, 0},
                           SCase{4, 0}, SCase{5, 0}, SCase{6, 0}}) {
        CProbeEffect e;
        e.m_durationType = c.nTiming;
        EXPECT_TRUE(Admit(e));
        EXPECT_EQ(e.m_nStarted, c.nStarts) << c.nTiming;
    }
}

// Refusals set up earlier stay on the creature, so each later probe must miss them to test its own
// rule. That is why cLike carries a different source resource from the one refused first.
TEST_F(GameEffectAdmissionTest, RefusedSourcesImmunitiesAndSpellLevelsKeepEffectsOut) {
    CDerivedStats& c = m_pSprite->m_derivedStats;
    c.m_setImmuneResources.insert(CResRef("SPWI101"));
    CProbeEffect cFromSpell;
    cFromSpell.m_sourceRes = CResRef("SPWI101");
    EXPECT_FALSE(Admit(cFromSpell));

    // An immunity entry matches whatever resource names and dice it has, but
    // not another duration; one that covers its opcode matches them all.
    CProbeEffect* pEntry = new CProbeEffect(24);
    pEntry->m_duration = 10;
    // The list keeps this very pointer, so the later change through pEntry alters the entry the
    // check sees. The test never deletes it.
    c.m_cImmunitiesEffect.AddTail(pEntry);
    CProbeEffect cLike(24);
    cLike.m_duration = 10;
    cLike.m_res = CResRef("OTHER");
    cLike.m_numDice = 4;
    cLike.m_sourceRes = CResRef("SPWI999");
    EXPECT_FALSE(Admit(cLike));
    cLike.m_duration = 11;
    EXPECT_TRUE(Admit(cLike));
    // With this flag the duration no longer counts: cLike still has 11 against the entry's 10, and
    // is now refused on opcode 24 alone.
    pEntry->m_immuneToOpcode = TRUE;
    EXPECT_FALSE(Admit(cLike));

    c.m_anImmunitiesSpellLevel[3] = 1;
    CProbeEffect cLevel3;
    cLevel3.m_spellLevel = 3;
    EXPECT_FALSE(Admit(cLevel3));
    // The low byte of 0x103 is 3, so slot 3 refuses it just as it refuses a plain 3.
    cLevel3.m_spellLevel = 0x103;
    EXPECT_FALSE(Admit(cLevel3)) << "the power counts as a byte";
    // The slot is set on purpose, to show that level 9 is admitted even when its own entry says
    // otherwise.
    c.m_anImmunitiesSpellLevel[9] = 1;
    cLevel3.m_spellLevel = 9;
    EXPECT_TRUE(Admit(cLevel3)) << "levels above 8 are never refused";
}

TEST_F(GameEffectAdmissionTest, TheTargetsLevelMustLieInTheEffectsRange) {
    m_pSprite->m_typeAI.m_nClass = 2;
    m_pSprite->m_derivedStats.m_nLevel1 = 6;
    struct SCase {
        DWORD nMin, nMax;
        bool bAdmitted;
    };
    // The creature's level is 6 and both ends are inclusive. A highest level of 0 means no upper
    // limit, so 6..0 admits and 7..0 refuses because of the lower end alone.
    for (const SCase& s : {SCase{0, 5, false}, SCase{0, 6, true}, SCase{7, 0, false}, SCase{6, 0, true},
                           SCase{70000, 0, true}}) {
        CProbeEffect e;
        e.m_minLevel = s.nMin;
        e.m_maxLevel = s.nMax;
        EXPECT_EQ(Admit(e) != FALSE, s.bAdmitted) << s.nMin << ".." << s.nMax;
        // The check writes to the effect itself: 70000 is reset to 0, which is why a creature of
        // level 6 passes.
        if (s.nMin == 70000) {
            EXPECT_EQ(e.m_minLevel, 0u) << "an impossible lowest level is cleared";
        }
    }
    // An effect that reads dice has no level range.
    std::unique_ptr<CGameEffect> pDamage(Make(12));
    // Read as a level limit, 1 would refuse this level 6 creature.
    pDamage->m_maxLevel = 1;
    EXPECT_TRUE(Admit(*pDamage));
}

// Bit 0x4 picks the death save with roll slot 0, and bit 0x1 the spell save with slot 4. Both
// saves are 12, so the choice between them shows in the result: 15 against 12 saves, while the
// spell slot's 3 would have failed.
TEST_F(GameEffectAdmissionTest, TheBestChosenSaveDecidesAndReportsItsRollOnce) {
    SetFeedback(0x8);
    CDerivedStats& c = m_pSprite->m_derivedStats;
    c.m_nSaveVSDeath = 12;
    c.m_nSaveVSSpell = 12;
    m_aRolls[0] = 15;
    m_aRolls[4] = 3;
    CProbeEffect e;
    e.m_savingThrow = 0x4 | 0x1;
    e.m_school = 9;
    EXPECT_FALSE(Admit(e)) << "a tie keeps the death save, and its roll of 15 saves";
    EXPECT_EQ(TextRefs(), (std::vector<LONG>{14009}));
    // The mark is a bit added to the roll's own byte, so the 15 stays readable beneath it and
    // later effects using the same array can still save with it.
    EXPECT_EQ(m_aRolls[0], 15 | CGameEffect::ROLL_REPORTED);
    CProbeEffect eAgain;
    eAgain.m_savingThrow = 0x4;
    eAgain.m_school = 9;
    EXPECT_FALSE(Admit(eAgain));
    EXPECT_EQ(TextRefs().size(), 1u) << "the second effect of the spell meets a roll already reported";
    DropMessages();

    // Feedback of the rolls shows the total.
    SetFeedback(0x1);
    // Assigning the roll again removes the reported mark; with the mark left in place this save
    // would post nothing. The total shown is 15 plus the bonus of 2, which makes 17.
    m_aRolls[0] = 15;
    CProbeEffect eTotal;
    eTotal.m_savingThrow = 0x4;
    eTotal.m_saveMod = 2;
    eTotal.m_school = 9;
    EXPECT_FALSE(Admit(eTotal));
    std::vector<CMessage*> a = Posted(16);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(static_cast<CMessageDisplayText*>(a[0])->m_sText, CString(" : 17")) << "no talk file: the text is empty";
    EXPECT_TRUE(Posted(17).empty());
}

// CheckSave is called directly, so probability, immunities and level range play no part. It
// answers TRUE when the effect takes hold, that is, when the save fails.
TEST_F(GameEffectAdmissionTest, NaturalRollsAndBonusesDecideTheSave) {
    m_pSprite->m_typeAI.m_nClass = 11;
    struct SCase {
        const char* szWhat;
        SHORT nSave;
        BYTE nRoll;
        LONG nSaveMod;
        DWORD nSchool;
        DWORD nOpcode;
        LONG nParam2;
        BOOL bNightmare;
        bool bTakesHold;
    };
    // Normally the roll plus bonuses must reach the save: 10 against 12 fails unless a bonus adds
    // at least 2. A save of 20 works differently: 18 with a bonus of 19 totals 37 and still fails,
    // while a bonus of 20 saves. The INT_MAX row adds further bonuses to the largest value, so the
    // sum must not wrap to a negative number.
    const SCase aCases[] = {
        {"a natural 1 fails whatever the bonus", 2, 1, 50, 9, 214, 0, FALSE, true},
        {"a natural 20 saves whatever the save", 19, 20, -50, 9, 214, 0, FALSE, false},
        {"no save below 20: a roll of 0 fails", 20, 18, 19, 9, 214, 0, FALSE, true},
        {"no save below 20: bonuses of 20 save", 20, 18, 20, 9, 214, 0, FALSE, false},
        {"a kit without a school saves better against school 0", 12, 10, 0, 0, 214, 0, FALSE, false},
        {"the same against another school", 12, 10, 0, 5, 214, 0, FALSE, true},
        {"fire damage is easier for the class", 12, 10, 0, 9, 12, 0x80000, FALSE, false},
        {"other damage is not", 12, 10, 0, 9, 12, 0x10000, FALSE, true},
        {"nightmare mode helps enemies", 14, 10, 0, 9, 214, 0, TRUE, false},
        {"the largest bonus saves, with the others on top", 12, 10, INT_MAX, 0, 214, 0, TRUE, false},
        {"the lowest bonus fails", 12, 19, INT_MIN, 9, 214, 0, FALSE, true},
    };
    for (const SCase& c : aCases) {
        m_pSprite->m_derivedStats.m_nSaveVSSpell = c.nSave;
        m_aRolls[4] = c.nRoll;
        // Set for each row, so the nightmare bonus of one case can't leak into the next.
        Game().m_bNightmareMode = c.bNightmare;
        CProbeEffect e(c.nOpcode);
        e.m_savingThrow = 0x1;
        e.m_saveMod = c.nSaveMod;
        e.m_school = c.nSchool;
        e.m_dwFlags = c.nParam2;
        EXPECT_EQ(e.CheckSave(m_pSprite, m_aRolls) != FALSE, c.bTakesHold) << c.szWhat;
    }
}

TEST_F(GameEffectAdmissionTest, MagicResistanceTurnsAsideResistibleEffectsAndSaysSoOnce) {
    m_pSprite->m_derivedStats.m_nResistMagic = 50;
    // Resistance wins only when the roll is below it: 49 against 50 refuses the effect, and 50
    // against 50 lets it through.
    m_aRolls[CGameEffect::ROLL_MAGIC_RESISTANCE] = 49;
    CProbeEffect e;
    e.m_flags = CGameEffect::FLAG_DISPELLABLE;
    EXPECT_FALSE(Admit(e));
    EXPECT_FALSE(Admit(e));
    EXPECT_EQ(TextRefs(), (std::vector<LONG>{19224})) << "whatever the feedback options say, and once";
    e.m_flags = CGameEffect::FLAG_DISPELLABLE | CGameEffect::FLAG_BYPASS_RESISTANCE;
    EXPECT_TRUE(Admit(e));
    // Without the dispellable flag resistance isn't consulted, although the roll of 49 would still
    // lose.
    e.m_flags = 0;
    EXPECT_TRUE(Admit(e));
    m_aRolls[CGameEffect::ROLL_MAGIC_RESISTANCE] = 50;
    e.m_flags = CGameEffect::FLAG_DISPELLABLE;
    EXPECT_TRUE(Admit(e));
}

TEST_F(GameEffectAdmissionTest, PoisonAndTheHeldIconFailAgainstImagesAndLayersFirst) {
    m_pSprite->m_derivedStats.m_nResistMagic = 100;
    struct SCase {
        DWORD nOpcode;
        LONG nParam2;
        BYTE nImages;
        LONG nLayers;
        bool bBlocked;
    };
    const SCase aCases[] = {
        {25, 0, 1, 0, true}, {25, 0, 0, 1, true}, {142, 6, 1, 0, true}, {142, 5, 1, 0, false}, {214, 0, 1, 0, false},
    };
    // CheckSave answers FALSE in every row, since resistance 100 stops whatever the images and
    // layers don't. Only the resistance message tells the two apart: no text means the effect was
    // blocked earlier.
    for (const SCase& c : aCases) {
        m_pSprite->m_nMirrorImages = c.nImages;
        m_pSprite->m_derivedStats.m_nSaveCheckValue = c.nLayers;
        // Written for each row to drop the reported mark of the one before, which would otherwise
        // silence the message this test looks for.
        m_aRolls[CGameEffect::ROLL_MAGIC_RESISTANCE] = 0;
        CProbeEffect e(c.nOpcode);
        e.m_dwFlags = c.nParam2;
        e.m_flags = CGameEffect::FLAG_DISPELLABLE;
        EXPECT_FALSE(e.CheckSave(m_pSprite, m_aRolls));
        EXPECT_EQ(TextRefs().empty(), c.bBlocked) << c.nOpcode << " before magic resistance is asked";
        DropMessages();
    }
}

TEST_F(GameEffectAdmissionTest, ARefusedOpcodeBouncesTheWholeSpell) {
    // While the clock runs the bounce's immunity waits for the creature's
    // next effect pass, where the test finds it.
    Game().m_worldTime.m_active = TRUE;
    m_pSprite->m_derivedStats.m_setImmuneOpcodes.insert(24);
    CGameSprite* pCaster = Creature();
    pCaster->m_pos = POINT{300, 200};
    CProbeEffect e(24);
    e.m_sourceId = pCaster->GetId();
    e.m_sourceRes = CResRef("SPWI105");
    EXPECT_FALSE(Admit(e));
    // The refused effect leaves behind one of opcode 206 that names the whole spell and carries
    // the caster's id and position.
    std::vector<CGameEffect*> a = Given(m_pSprite);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_effectId, 206u);
    EXPECT_STREQ(a[0]->m_res.GetResRefString(), "SPWI105");
    EXPECT_EQ(a[0]->m_targetType, 2u);
    EXPECT_EQ(a[0]->m_sourceId, pCaster->GetId());
    EXPECT_EQ(a[0]->m_source.x, 300);

    // A source that is gone refuses the effect and gives nothing.
    const LONG nGone = pCaster->GetId();
    CGameObject* pOut = nullptr;
    ASSERT_EQ(Objects().Delete(nGone, CGameObjectArray::THREAD_ASYNCH, &pOut), CGameObjectArray::SUCCESS);
    // Delete takes the object out of the array and hands it back through pOut, so freeing it falls
    // to the caller.
    delete pOut;
    EXPECT_FALSE(Admit(e));
    // The one effect counted here is the bounce from the first refusal, so the second refusal
    // added none.
    EXPECT_EQ(Given(m_pSprite).size(), 1u);
}

}  // namespace
