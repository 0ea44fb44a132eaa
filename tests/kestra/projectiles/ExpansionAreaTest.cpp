// The expansion's hit animations and area spells in the walled room: when their pulses come and
// whom they hit, the effects of their own that some add by side or by time,
// the ones that narrow their targets by a budget, the cloud with its timed
// bursts, the single-enemy burst, and the recipes that build them by type.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "projectiles/GameFireball.h"
#include "objects/GameStatic.h"
#include "projectiles/ProjectileHitAnimation.h"
#include "messages/MessageEffect.h"

namespace {

// Fires area projectiles and hit animations in a test area, updates them one tick at a time, and
// reads what they did from the CProjectileFireballHit carriers found there. FireAt launches an
// area with one payload effect; Hits, HitsOn, OpcodesTo and EffectTo then look the carriers up by
// target. The counts are cumulative, so tests that care about timing compare them before and after
// an update. Some tests skip the pulses and hand a list of ids straight to ApplyToTargets or
// SwitchGates, which fixes the order of the candidates. Loops over several cases rebuild the
// fixture between rows where carriers of one row would spoil the next.
class ExpansionAreaTest : public ProjectileAreaFixture {
protected:
    // The carriers sent so far, by target.
    std::map<LONG, int> Hits() {
        std::map<LONG, int> m;
        for (CProjectileFireballHit* p : InArea<CProjectileFireballHit>()) m[p->m_targetId]++;
        return m;
    }
    // Hits returns a fresh map, so the lookup adds its zero entry to a temporary only, and an
    // object without a carrier reads as 0.
    int HitsOn(LONG nId) { return Hits()[nId]; }
    // The opcodes a carrier to the object took, in order.
    std::vector<DWORD> OpcodesTo(LONG nId) {
        // With several carriers to the same object their opcodes run together in one list, so an
        // exact comparison also proves that no second carrier came.
        std::vector<DWORD> a;
        for (CProjectileFireballHit* p : InArea<CProjectileFireballHit>()) {
            if (p->m_targetId != nId) continue;
            for (POSITION pos = p->m_lEffects.GetHeadPosition(); pos != nullptr;)
                a.push_back(p->m_lEffects.GetNext(pos)->m_effectId);
        }
        return a;
    }
    // Returns the first match, or null if no carrier to the object has the opcode. The effect
    // still belongs to its carrier; callers assert on null before reading it.
    const CGameEffect* EffectTo(LONG nId, DWORD nOpcode) {
        for (CProjectileFireballHit* p : InArea<CProjectileFireballHit>()) {
            if (p->m_targetId != nId) continue;
            for (POSITION pos = p->m_lEffects.GetHeadPosition(); pos != nullptr;) {
                const CGameEffect* e = p->m_lEffects.GetNext(pos);
                if (e->m_effectId == nOpcode) return e;
            }
        }
        return nullptr;
    }
    // Fires the area from the caster at the point with one payload effect
    // and answers its id.
    LONG FireAt(CExpansionProjectileArea* p, CGameSprite* pCaster, const POINT& pt) {
        // Creatures placed just before have to be in the area's sorted lists before the launch, as
        // an area may arrive inside Fire and search soon after.
        m_pArea->UpdateSortedLists();
        p->AddEffect(new CPayload());
        // No target object is given, so the area is aimed at the point alone.
        p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, pt.x, pt.y, 0, 0);
        return p->GetId();
    }
};

TEST_F(ExpansionAreaTest, AHitAnimationDeliversAtOnceAndPlaysItsSequences) {
    AddColumnCell("HITTHREE", 3, 20);
    AddColumnCell("HITONE", 1, 20);
    CWalker* pTarget = Placed({200, 200});
    struct SCase {
        const char* szCell;
        BYTE bRandom, bDestroyOnEnd, bRaise;
        std::vector<SHORT> aSequences;  // shown after each update while it lives
        BYTE bLoop = 0;
        LONG nLoopCount = 0;
    };
    // The cells have three sequences and one. The first row starts at 0, shows 1 and 2, and is
    // gone on the third update. Ending with the sequence leaves nothing to see after the first
    // update. The looping row with a count of 2 stays on 0 for two updates before it goes on to 1
    // and 2.
    const SCase aCases[] = {
        {"HITTHREE", 0, 0, 0, {1, 2}},
        {"HITTHREE", 0, 1, 1, {}},
        {"HITONE", 1, 1, 0, {}},
        {"HITTHREE", 0, 0, 0, {0, 0, 1, 2}, 1, 2},
    };
    for (const SCase& c : aCases) {
        CProjectileHitAnimation* p = new CProjectileHitAnimation(CResRef(c.szCell), CVidCellDrawOptions());
        p->itsPickRandomSequenceFlag = c.bRandom;
        p->itsDestroyOnEndOfSequenceFlag = c.bDestroyOnEnd;
        p->m_bRaise = c.bRaise;
        p->itsLoopingSequenceFlag = c.bLoop;
        p->m_nLoopCount = c.nLoopCount;
        p->AddEffect(new CPayload());
        // The creature is source and target at once, and the point is its own position, so there
        // is no flight to wait for.
        p->Fire(m_pArea, pTarget->GetId(), pTarget->GetId(), 200, 200, 0, 0);
        const LONG nId = p->GetId();
        ASSERT_TRUE(Registered(nId));
        EXPECT_EQ(p->m_lEffects.GetCount(), 0) << "delivered at launch";
        // This holds for the random row too, because its cell has a single sequence to pick from.
        EXPECT_EQ(p->m_pCell->m_nCurrentSequence, 0);
        // The creature stands at y 200: the plain animation is placed one pixel below it, the
        // raised one at 100.
        EXPECT_EQ(p->m_pos.y, c.bRaise ? 100 : 201);
        std::vector<SHORT> aSeen;
        for (int i = 0; i < 10 && Registered(nId); i++) {
            Update(nId);
            // The sequence is read only while the animation is registered; p is not to be touched
            // after the update that ends it.
            if (Registered(nId)) aSeen.push_back(p->m_pCell->m_nCurrentSequence);
        }
        EXPECT_FALSE(Registered(nId)) << c.szCell;
        EXPECT_EQ(aSeen, c.aSequences) << c.szCell;
    }
}

TEST_F(ExpansionAreaTest, PulsesFollowPeriodIntervalAndDuration) {
    struct SCase {
        // A pulse comes on tick 1 and then every nPeriod ticks, and a creature that stays is hit
        // on its first pulse and every nInterval-th after it. With 10 and 10 the pulses fall on 1,
        // 11, 21 and so on, and the hits on 1, 101 and 201. A period of 10000 leaves one pulse
        // within 45 ticks; an interval of 10000 leaves many pulses but one hit.
        LONG nPeriod, nInterval, nDuration;
        std::vector<int> aHitTicks;  // ticks after arrival
    };
    const SCase aCases[] = {
        {10000, 10, 45, {1}},
        {10, 10, 250, {1, 101, 201}},
        {10, 10000, 100, {1}},
        {10, 1, 35, {1, 11, 21, 31}},
        {10, 0, 25, {1, 11, 21}},  // no interval from data: every pulse
    };
    for (const SCase& c : aCases) {
        CWalker* pCaster = Placed({100, 100});
        CWalker* pInside = Placed({230, 200});
        CExpansionProjectileArea* p = new CExpansionProjectileArea(100);
        p->SetPeriod(c.nPeriod);
        p->SetHitInterval(c.nInterval);
        p->SetDuration(c.nDuration);
        const LONG nId = FireAt(p, pCaster, {220, 200});
        ASSERT_TRUE(Registered(nId));
        // Because arrival happens inside Fire, the first Update below is tick 1 of the duration.
        ASSERT_TRUE(p->m_bArrived) << "placed at its point, it arrives inside Fire";
        std::vector<int> aSeen;
        int nLast = 0;
        int nTick = 0;
        // The limit of 1000 lies above every duration in the table, so an area that fails to end
        // shows up as a wrong tick count rather than a hanging test.
        while (Registered(nId) && nTick < 1000) {
            nTick++;
            Update(nId);
            const int n = HitsOn(pInside->GetId());
            // The count only grows, so a rise marks the tick on which a new carrier was sent.
            if (n > nLast) aSeen.push_back(nTick);
            nLast = n;
            // The last update removes the area, after which p must not be read.
            if (Registered(nId)) {
                EXPECT_EQ(p->m_lEffects.GetCount(), 1) << "the payload stays whole";
            }
        }
        EXPECT_EQ(aSeen, c.aHitTicks) << c.nPeriod << "/" << c.nInterval;
        EXPECT_EQ(nTick, c.nDuration) << "removed when the duration has run after arrival";
        // The carriers are still in the area after their sender has gone. Their source is the
        // area's id, not the caster's.
        for (CProjectileFireballHit* pHit : InArea<CProjectileFireballHit>()) {
            EXPECT_EQ(pHit->m_sourceId, nId) << "every hit comes from the area";
            EXPECT_EQ(pHit->m_lEffects.GetCount(), 1);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(ExpansionAreaTest, TheDeadTheStonedAndTheFrozenGetNothingYetCountTheirPulses) {
    for (const DWORD nState : {0x800u, 0x80u, 0x40u}) {
        SCOPED_TRACE(nState);
        CWalker* pCaster = Placed({100, 100});
        CWalker* pLiving = Placed({230, 200});
        CWalker* pStill = Placed({210, 200});
        pStill->m_derivedStats.m_generalState |= nState;
        CExpansionProjectileArea* p = new CExpansionProjectileArea(100);
        p->SetPeriod(10);
        // The period of 10 puts pulses on ticks 1, 11 and 21, and the interval of 2 lets a
        // creature be hit on its first and third.
        p->SetHitInterval(2);
        p->SetDuration(100);
        const LONG nId = FireAt(p, pCaster, {220, 200});
        ASSERT_TRUE(Registered(nId));
        Update(nId);
        EXPECT_EQ(HitsOn(pLiving->GetId()), 1);
        EXPECT_EQ(HitsOn(pStill->GetId()), 0) << "the first pulse passes it by";
        // The state is lifted right after the first pulse. If that pulse had not counted, the
        // creature would be hit as a newcomer on tick 11; since it did count, tick 11 is its
        // second pulse and the hit comes on tick 21.
        pStill->m_derivedStats.m_generalState &= ~nState;
        for (int i = 0; i < 10; i++) Update(nId);
        EXPECT_EQ(HitsOn(pStill->GetId()), 0) << "the pulse it lay through still counted";
        for (int i = 0; i < 10; i++) Update(nId);
        EXPECT_EQ(HitsOn(pStill->GetId()), 1);
        // The living creature was hit on ticks 1 and 21, so both now keep the same rhythm.
        EXPECT_EQ(HitsOn(pLiving->GetId()), 2);
        TearDown();
        SetUp();
    }
}

TEST_F(ExpansionAreaTest, TheUnflaggedAreasChooseOnlyCreaturesWithoutTheirFlag) {
    struct SCase {
        bool bFirstOnly;
    };
    for (const SCase& c : {SCase{false}, SCase{true}}) {
        SCOPED_TRACE(c.bFirstOnly ? "the first only" : "every one");
        CWalker* pCaster = Placed({100, 100});
        CWalker* pPlain = Placed({230, 200});
        CWalker* pFlagged7 = Placed({210, 210});
        CWalker* pFlagged6 = Placed({220, 190});
        // Each of the two classes tests its own flag, so a creature carrying the flag of the one
        // remains open to the other.
        pFlagged7->m_derivedStats.m_dwExpansionStateFlags = CExpansionAreaUnflagged::STATE_FLAG;
        pFlagged6->m_derivedStats.m_dwExpansionStateFlags = CExpansionAreaFirstUnflagged::STATE_FLAG;
        // A container passes the creature-like type test but has no flags
        // to read.
        CFakeObject* pBox = new CFakeObject(Objects(), CGameObject::TYPE_CONTAINER);
        pBox->AddToArea(m_pArea, {225, 205}, 0, CGameObject::LIST_FRONT);
        SeeEverything();
        // One branch is cast to the common base because the conditional operator cannot join two
        // unrelated derived pointer types by itself.
        CExpansionProjectileArea* p = c.bFirstOnly ? static_cast<CExpansionProjectileArea*>(new CExpansionAreaFirstUnflagged())
                                                   : new CExpansionAreaUnflagged();
        const LONG nId = FireAt(p, pCaster, {220, 200});
        ASSERT_TRUE(Registered(nId));
        Update(nId);
        const std::map<LONG, int> m = Hits();
        EXPECT_EQ(m.count(pBox->GetId()), 0u) << "no container is chosen";
        if (c.bFirstOnly) {
            // Two creatures qualify here, the plain one and the one with the other class's flag.
            // The test leaves open which of them is found first and asks only for a single hit
            // that is not the flagged one.
            ASSERT_EQ(m.size(), 1u);
            EXPECT_EQ(m.count(pFlagged6->GetId()), 0u);
        } else {
            // The map is compared whole, so a hit on the creature with this class's flag, on the
            // container or on the caster would fail as well.
            const std::map<LONG, int> mWanted = {{pPlain->GetId(), 1}, {pFlagged6->GetId(), 1}};
            EXPECT_EQ(m, mWanted);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(ExpansionAreaTest, AShockBurstsFromTheCreatureWithHalfItsDiceUnsavedAndHalfSaved) {
    CWalker* pSource = Placed({100, 100});
    CWalker* pCentre = Placed({220, 200});
    m_pArea->UpdateSortedLists();
    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, 264);
    e.effectAmount = 1;
    // Six dice go in; the wanted list below has two damage effects of three each, the first
    // without a saving throw and the second with one.
    e.numDice = 6;
    e.diceSize = 6;
    e.spellLevel = 4;
    // The test keeps ownership of the effect. The area that ApplyEffect launches is a separate
    // object with effects of its own, which is why it is looked up in the area afterwards.
    std::unique_ptr<CGameEffect> pEffect(
        CGameEffect::CreateFromItemEffect(&e, pSource->m_pos, pSource->GetId(), POINT{-1, -1}));
    pEffect->ApplyEffect(pCentre);
    const std::vector<CExpansionAreaSingleTarget*> a = InArea<CExpansionAreaSingleTarget>();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_pos.x, 220);
    EXPECT_EQ(a[0]->m_pos.y, 200);
    struct SWanted {
        DWORD nOpcode;
        LONG nDice;
        DWORD nSave;
    };
    const SWanted aWanted[] = {{206, 0, 0}, {12, 3, 0}, {12, 3, 1}, {233, 0, 0}, {174, 0, 0}};
    // The count is asserted before the walk, so GetNext is not called past the end of a shorter
    // list.
    ASSERT_EQ(a[0]->m_lEffects.GetCount(), 5);
    POSITION pos = a[0]->m_lEffects.GetHeadPosition();
    for (const SWanted& w : aWanted) {
        const CGameEffect* p = a[0]->m_lEffects.GetNext(pos);
        EXPECT_EQ(p->m_effectId, w.nOpcode);
        EXPECT_TRUE(p->m_sourceRes.IsEqualText("SpPr412")) << w.nOpcode;
        if (w.nOpcode == 12) {
            EXPECT_EQ(p->m_numDice, w.nDice);
            EXPECT_EQ(p->m_savingThrow, w.nSave);
            EXPECT_EQ(p->m_dwFlags, 0x40000) << "electricity";
        }
    }
    DropQueuedMessages(m_pApp);
}

TEST_F(ExpansionAreaTest, AnAreaThatCannotBePlacedFreesItself) {
    CWalker* pCaster = Placed({100, 100});
    CExpansionProjectileArea* p = new CExpansionProjectileArea(100);
    p->AddEffect(new CPayload());
    // The launch fails for want of an area here and for want of a registered source below. Fire
    // frees the projectile in both cases, so neither pointer may be used or deleted afterwards.
    p->Fire(nullptr, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 10, 10, 0, 0);
    CExpansionProjectileArea* q = new CExpansionAreaFireba();
    q->Fire(m_pArea, 999999, CGameObjectArray::INVALID_INDEX, 10, 10, 0, 0);
    EXPECT_TRUE(InArea<CExpansionProjectileArea>().empty());
}

TEST_F(ExpansionAreaTest, AFireballFliesBurstsAndHitsWhatItSeesOnce) {
    CWalker* pCaster = Placed({100, 200});
    CWalker* pNear = Placed({260, 220});
    CWalker* pFar = Placed({30, 210});          // 220 pixels off
    // It stands 110 pixels from the burst at {250, 200}, well inside the radius of 200, so nothing
    // but the line of sight can keep it from being hit.
    CWalker* pBehindWall = Placed({360, 200});  // the wall column stands between
    m_pArea->UpdateSortedLists();
    CProjectile* pNew = CProjectile::CreateProjectile(38, nullptr);
    CExpansionAreaFireba* p = dynamic_cast<CExpansionAreaFireba*>(pNew);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_bTravels);
    EXPECT_TRUE(p->m_bVisible);
    EXPECT_EQ(p->m_nSequenceMode, 16);
    EXPECT_TRUE(p->m_fireSound.IsEqualText("TRA_06"));
    EXPECT_EQ(p->m_nRadius, 200);
    const LONG nId = FireAt(p, pCaster, {250, 200});
    int nTicks = 0;
    // Reading p is valid here because the area stays registered until after its arrival; the bound
    // of 100 ends the loop if it never arrives.
    while (!p->m_bArrived && nTicks < 100) {
        Update(nId);
        nTicks++;
    }
    ASSERT_TRUE(p->m_bArrived);
    EXPECT_GT(nTicks, 1) << "it flies";
    EXPECT_FALSE(p->m_bVisible);
    // Arrival creates one explosion object, which takes over the names of the area's own
    // animations for the spreading and the lingering flames.
    std::vector<CGameFireball*> aBursts = InArea<CGameFireball>();
    ASSERT_EQ(aBursts.size(), 1u);
    EXPECT_EQ(aBursts[0]->m_spread.m_sAnimation, CString("FirebaR"));
    EXPECT_EQ(aBursts[0]->m_spread.m_nMaxFlames, 20);
    EXPECT_EQ(aBursts[0]->m_linger.m_sAnimation, CString("FirebaA"));
    EXPECT_NE(aBursts[0]->m_linger.m_pHitList, nullptr);
    EXPECT_TRUE(aBursts[0]->m_bCentreAnimation);
    EXPECT_TRUE(Hits().empty()) << "arrival delivers nothing";
    // The hits come with the pulses after arrival. The area is run to its end before counting, so
    // a second hit on the same creature would show as 2.
    for (int i = 0; i < 60 && Registered(nId); i++) Update(nId);
    EXPECT_FALSE(Registered(nId));
    EXPECT_EQ(HitsOn(pNear->GetId()), 1);
    // The caster is 150 pixels from the centre, and this class does not leave its source out.
    EXPECT_EQ(HitsOn(pCaster->GetId()), 1) << "the caster stands in the radius";
    EXPECT_EQ(HitsOn(pFar->GetId()), 0);
    EXPECT_EQ(HitsOn(pBehindWall->GetId()), 0);
}

TEST_F(ExpansionAreaTest, AnAreaWithoutAnimationsMakesNoExplosion) {
    CWalker* pCaster = Placed({100, 100});
    CWalker* pInside = Placed({200, 100});
    // The base class has no animation names unless a recipe or a subclass sets them.
    const LONG nId = FireAt(new CExpansionProjectileArea(100), pCaster, {200, 110});
    Update(nId);
    Update(nId);
    EXPECT_TRUE(InArea<CGameFireball>().empty());
    EXPECT_EQ(HitsOn(pInside->GetId()), 1) << "pulses still come";
}

TEST_F(ExpansionAreaTest, AChantGivesEachSideItsOwnAndNeutralsNothing) {
    CWalker* pCaster = Placed({100, 200});
    struct SCase {
        BYTE nAllegiance;
        std::vector<DWORD> aOpcodes;  // class effects, then the payload
        LONG nIcon;
    };
    // Allegiances 2 and 4 get the one set, 200 and 255 the other, each followed by the payload
    // 214. The values 31 and 199 probe the neutral range close to its ends: 199 gets nothing while
    // 200 already counts as the far side.
    const SCase aCases[] = {
        {2, {131, 142, 214}, 18},
        {4, {131, 142, 214}, 18},
        {200, {137, 142, 214}, 33},
        {255, {137, 142, 214}, 33},
        {31, {}, -1},
        {128, {}, -1},
        {199, {}, -1},
    };
    std::vector<CWalker*> aOthers;
    for (size_t i = 0; i < std::size(aCases); i++) {
        // The seven stand in a row from x 60 to 240 about the centre at x 150, which keeps all of
        // them within reach.
        CWalker* w = Placed({static_cast<LONG>(60 + 30 * i), 240});
        w->m_typeAI.m_nEA = aCases[i].nAllegiance;
        aOthers.push_back(w);
    }
    CProjectile* pNew = CProjectile::CreateProjectile(243, pCaster);
    ASSERT_NE(dynamic_cast<CExpansionAreaChant*>(pNew), nullptr);
    const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {150, 240});
    Update(nId);
    Update(nId);
    for (size_t i = 0; i < std::size(aCases); i++) {
        const LONG nTarget = aOthers[i]->GetId();
        // For the neutrals the wanted list is empty, so they must not get the payload either.
        EXPECT_EQ(OpcodesTo(nTarget), aCases[i].aOpcodes) << int(aCases[i].nAllegiance);
        // A row without an icon has no effect 142 to look up, and the assertion below would fail
        // on it.
        if (aCases[i].nIcon < 0) continue;
        const CGameEffect* pIcon = EffectTo(nTarget, 142);
        ASSERT_NE(pIcon, nullptr);
        EXPECT_EQ(pIcon->m_dwFlags, aCases[i].nIcon);
        EXPECT_EQ(pIcon->m_duration, 70u);
        EXPECT_EQ(pIcon->m_sourceId, pCaster->GetId()) << "sourced at the caster";
    }
}

// The abjuring area gives the caster's own side its bonuses by alignment:
// the four greater ones to those of exactly the caster's alignment, the two
// smaller ones to any other.
TEST_F(ExpansionAreaTest, AnAbjurationGivesTheCastersAlignmentMoreThanAnyOther) {
    CWalker* pCaster = Placed({100, 200});
    // Caster and recipients share one allegiance, so alignment is the only thing that differs
    // between the rows.
    pCaster->m_typeAI.m_nEA = 2;
    pCaster->m_typeAI.m_nAlign = 0x11;
    struct SCase {
        const char* szCase;
        BYTE nAlign;
        std::vector<DWORD> aOpcodes;  // class effects, then the payload
        std::vector<LONG> aAmounts;
    };
    // The amounts belong to the opcodes in the same order, without the payload: 54 by 2, 73 by 2,
    // 1 by 1 and 238 by 2. An alignment of 0x12 shares the first digit with 0x11 and 0x21 the
    // second; neither is enough for the greater set.
    const SCase aCases[] = {
        {"the caster's alignment", 0x11, {54, 73, 1, 238, 214}, {2, 2, 1, 2}},
        {"the same order, another morality", 0x12, {54, 238, 214}, {1, 1}},
        {"another order, the same morality", 0x21, {54, 238, 214}, {1, 1}},
        {"no alignment", 0x00, {54, 238, 214}, {1, 1}},
    };
    std::vector<CWalker*> aOthers;
    for (size_t i = 0; i < std::size(aCases); i++) {
        CWalker* w = Placed({static_cast<LONG>(60 + 30 * i), 240});
        w->m_typeAI.m_nEA = 2;
        w->m_typeAI.m_nAlign = aCases[i].nAlign;
        aOthers.push_back(w);
    }
    CProjectile* pNew = CProjectile::CreateProjectile(266, pCaster);
    ASSERT_NE(dynamic_cast<CExpansionAreaAbjura*>(pNew), nullptr);
    const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {150, 240});
    Update(nId);
    Update(nId);
    for (size_t i = 0; i < std::size(aCases); i++) {
        const LONG nTarget = aOthers[i]->GetId();
        EXPECT_EQ(OpcodesTo(nTarget), aCases[i].aOpcodes) << aCases[i].szCase;
        std::vector<LONG> aAmounts;
        for (CProjectileFireballHit* p : InArea<CProjectileFireballHit>()) {
            if (p->m_targetId != nTarget) continue;
            for (POSITION pos = p->m_lEffects.GetHeadPosition(); pos != nullptr;) {
                const CGameEffect* e = p->m_lEffects.GetNext(pos);
                // The payload is left out because the amounts in the table cover the class's own
                // effects only.
                if (e->m_effectId != 214) aAmounts.push_back(e->m_effectAmount);
            }
        }
        EXPECT_EQ(aAmounts, aCases[i].aAmounts) << aCases[i].szCase;
    }
}

TEST_F(ExpansionAreaTest, TheSideEffectAreasLastSevenSecondsALevel) {
    CWalker* pCaster = Placed({100, 200});
    CWalker* pAlly = Placed({140, 220});
    // The value -1 stands for no payload at all. The area then counts as level 5, for 5 * 7 = 35
    // seconds, while level 9 gives 9 * 7 = 63.
    for (LONG nLevel : {-1, 9}) {
        CExpansionAreaSideEffect244* p = new CExpansionAreaSideEffect244();
        m_pArea->UpdateSortedLists();
        CPayload* pPayload = new CPayload();
        if (nLevel >= 0) {
            pPayload->m_casterLevel = nLevel;
            p->AddEffect(pPayload);
        } else {
            // An effect that was not added to the projectile has no owner but the test.
            delete pPayload;
        }
        // FireAt would add a payload of its own, so the launch is written out here.
        p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 130, 210, 0, 0);
        const LONG nId = p->GetId();
        Update(nId);
        Update(nId);
        const CGameEffect* e = EffectTo(pAlly->GetId(), 244);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_duration, nLevel < 0 ? 35u : 63u);
        EXPECT_EQ(e->m_flags & 0x3u, 0x3u) << "the own side's past magic resistance";
        TearDown();
        SetUp();
        // The old pointers died with the fixture and have to be placed anew for the next level.
        pCaster = Placed({100, 200});
        pAlly = Placed({140, 220});
    }
}

TEST_F(ExpansionAreaTest, TheFogHurtsMoreTheLongerOneStaysInIt) {
    struct SCase {
        LONG nSelection, nDamage;
    };
    // Harm comes on the 1st, 11th, 21st and 31st selection, nothing in between. It doubles from 4
    // to 8 to 16 and then stays at 16; selection 0 does no harm.
    for (const SCase& c : {SCase{1, 4}, {2, 0}, {10, 0}, {11, 8}, {21, 16}, {31, 16}, {0, 0}}) {
        EXPECT_EQ(CExpansionAreaDFogDamage::HarmAt(c.nSelection), c.nDamage) << c.nSelection;
    }
    CWalker* pCaster = Placed({100, 200});
    CWalker* pInside = Placed({150, 220});
    CProjectile* pNew = CProjectile::CreateProjectile(212, nullptr);
    ASSERT_NE(dynamic_cast<CExpansionAreaDFogDamage*>(pNew), nullptr);
    const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {150, 210});
    Update(nId);
    Update(nId);
    const CGameEffect* e = EffectTo(pInside->GetId(), CGameEffect::OPCODE_DAMAGE);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_effectAmount, 4);
    EXPECT_EQ(e->m_dwFlags, 0x10000);
    // Here the payload comes first and the fog's own effects after it, the reverse of the chant's
    // order.
    EXPECT_EQ(OpcodesTo(pInside->GetId()), (std::vector<DWORD>{214, 12, 44, 15}));
}

TEST_F(ExpansionAreaTest, BudgetsChooseAmongTheTargets) {
    CWalker* pCaster = Placed({100, 100});
    struct SCase {
        const char* szName;
        std::vector<LONG> aValues;  // levels, or hit points
        std::vector<bool> aChosen;
    };
    // With a budget of 4, levels 0 and 1 use up 1 each and levels 2 to 4 use 2 each: after levels
    // 3 and 2 nothing is left for the level 4. A creature that is too dear is passed over without
    // ending the search, so the level 1 behind a level 5 is still taken.
    const SCase aLevels[] = {
        {"two of levels 2 to 4", {3, 2, 4}, {true, true, false}},
        {"four of level 0 or 1", {1, 0, 1, 1, 1}, {true, true, true, true, false}},
        {"a level 5 first is skipped", {5, 1}, {false, true}},
        {"level 12 never", {12, 12}, {false, false}},
    };
    for (const SCase& c : aLevels) {
        CExpansionAreaDSpell* p = new CExpansionAreaDSpell();
        p->m_nFixedBudget = 4;
        const LONG nId = FireAt(p, pCaster, {500, 300});
        std::vector<LONG> aIds;
        for (size_t i = 0; i < c.aValues.size(); i++) {
            // The creatures are placed after the launch and no update follows, so the only
            // carriers are those from the direct call below, in the order of this list.
            CWalker* w = Placed({static_cast<LONG>(380 + 20 * i), 100});
            w->m_derivedStats.m_nLevel1 = static_cast<WORD>(c.aValues[i]);
            aIds.push_back(w->GetId());
        }
        p->ApplyToTargets(aIds);
        for (size_t i = 0; i < aIds.size(); i++) EXPECT_EQ(HitsOn(aIds[i]) == 1, c.aChosen[i]) << c.szName << " " << i;
        (void)nId;
        TearDown();
        SetUp();
        pCaster = Placed({100, 100});
    }
    CExpansionAreaPWKill* p = new CExpansionAreaPWKill();
    FireAt(p, pCaster, {500, 300});
    std::vector<LONG> aIds;
    for (SHORT n : {50, 50, 30, 10}) {
        CWalker* w = Placed({static_cast<LONG>(380 + 20 * aIds.size()), 100});
        w->SetBaseHitPoints(n);
        aIds.push_back(w->GetId());
    }
    // The budget starts at 120 hit points: 50 and 50 leave 20, the 30 does not fit and is skipped
    // without cost, and the 10 still fits.
    p->ApplyToTargets(aIds);
    EXPECT_EQ(HitsOn(aIds[0]), 1);
    EXPECT_EQ(HitsOn(aIds[1]), 1);
    EXPECT_EQ(HitsOn(aIds[2]), 0) << "30 is above the 20 left";
    EXPECT_EQ(HitsOn(aIds[3]), 1);
}

TEST_F(ExpansionAreaTest, ExcludingTheCasterNeverHitsIt) {
    CWalker* pCaster = Placed({200, 200});
    CWalker* pOther = Placed({220, 210});
    CProjectile* pNew = CProjectile::CreateProjectile(209, nullptr);
    ASSERT_NE(dynamic_cast<CExpansionAreaExcludeCaster*>(pNew), nullptr);
    // The caster stands about 7 pixels from the centre, so distance cannot be what spares it.
    const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {205, 205});
    Update(nId);
    Update(nId);
    EXPECT_EQ(HitsOn(pCaster->GetId()), 0);
    EXPECT_EQ(HitsOn(pOther->GetId()), 1);
}

TEST_F(ExpansionAreaTest, TheIceCloudStrikesInThreeBurstsTheMiddleTwice) {
    CWalker* pCaster = Placed({100, 200});
    CWalker* pInside = Placed({160, 210});
    CProjectile* pNew = CProjectile::CreateProjectile(214, nullptr);
    ASSERT_NE(dynamic_cast<CExpansionAreaICloud*>(pNew), nullptr);
    const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {160, 200});
    std::map<int, int> mHitsAt;  // by update after arrival
    int nLast = 0;
    int nTick = 0;
    // The bound is set above the wanted 500 updates, so an area that outlives its time fails the
    // last check instead of stopping there by chance.
    while (Registered(nId) && nTick < 600) {
        nTick++;
        Update(nId);
        const int n = HitsOn(pInside->GetId());
        // The difference is stored, not the total, so two carriers sent in the same update show up
        // as 2 under one key.
        if (n != nLast) mHitsAt[nTick] = n - nLast;
        nLast = n;
    }
    EXPECT_EQ(mHitsAt, (std::map<int, int>{{201, 1}, {301, 2}, {401, 1}}));
    EXPECT_EQ(nTick, 500);
}

TEST_F(ExpansionAreaTest, ABurstHitsOnlyTheFirstEnemyAndGoesAtOnce) {
    struct SCase {
        std::vector<BYTE> aOthers;
        int nHitIndex;  // -1: none
    };
    // In the first row nobody is an enemy, not even 199. In the second both 255 and 200 are
    // enemies, and only the earlier one is hit. Order in the list and distance from the caster
    // rise together, so the rows do not tell which of the two decides.
    const SCase aCases[] = {
        {{2, 128, 31, 199}, -1},
        {{128, 255, 200}, 1},
        {{2, 200}, 1},
    };
    for (const SCase& c : aCases) {
        CWalker* pCaster = Placed({100, 100});
        std::vector<LONG> aIds;
        for (size_t i = 0; i < c.aOthers.size(); i++) {
            CWalker* w = Placed({static_cast<LONG>(140 + 40 * i), 100});
            w->m_typeAI.m_nEA = c.aOthers[i];
            aIds.push_back(w->GetId());
        }
        CProjectile* pNew = CProjectile::CreateProjectile(350, nullptr);
        ASSERT_NE(dynamic_cast<CExpansionAreaBurst*>(pNew), nullptr);
        // The aim at {600, 300} is far from everyone, while the creatures stand in a line beside
        // the caster; the hits thus show that the search does not start from the aimed point.
        const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {600, 300});
        ASSERT_TRUE(Registered(nId));
        Update(nId);
        EXPECT_FALSE(Registered(nId)) << "one pass, then gone";
        for (size_t i = 0; i < aIds.size(); i++) {
            EXPECT_EQ(HitsOn(aIds[i]), static_cast<int>(i) == c.nHitIndex ? 1 : 0) << i;
        }
        EXPECT_TRUE(InArea<CGameFireball>().empty()) << "a burst never arrives";
        TearDown();
        SetUp();
    }
}

TEST_F(ExpansionAreaTest, AClassBurstSkipsEnemiesOfOtherClasses) {
    CWalker* pCaster = Placed({100, 100});
    // The class 2 creature is nearer and just as hostile, so it would take the single hit if the
    // class were ignored. Passing it over does not use that hit up.
    CWalker* pClass2 = Placed({140, 100});
    CWalker* pClass4 = Placed({180, 100});
    for (CWalker* w : {pClass2, pClass4}) w->m_typeAI.m_nEA = 255;
    pClass2->m_typeAI.m_nClass = 2;
    pClass4->m_typeAI.m_nClass = 4;
    CProjectile* pNew = CProjectile::CreateProjectile(356, nullptr);
    ASSERT_NE(dynamic_cast<CExpansionAreaBurstClassB*>(pNew), nullptr);
    const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {100, 100});
    Update(nId);
    EXPECT_EQ(HitsOn(pClass2->GetId()), 0);
    EXPECT_EQ(HitsOn(pClass4->GetId()), 1);
}

TEST_F(ExpansionAreaTest, AnAuraTouchesEachObjectOnceAndEndsWithItsSource) {
    CWalker* pCaster = Placed({100, 100});
    CWalker* pNear = Placed({150, 110});
    CWalker* pLater = Placed({500, 110});
    CProjectile* pNew = CProjectile::CreateProjectile(283, nullptr);
    ASSERT_NE(dynamic_cast<CExpansionAreaCasterAura*>(pNew), nullptr);
    // The point {300, 300} is deliberately not the caster's place: the aura has to give it up and
    // move to its source.
    const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {300, 300});
    Update(nId);
    EXPECT_EQ(pNew->m_pos.x, 100) << "it moves to its source";
    EXPECT_EQ(HitsOn(pNear->GetId()), 1);
    EXPECT_EQ(HitsOn(pCaster->GetId()), 0) << "never its source";
    EXPECT_EQ(HitsOn(pLater->GetId()), 0);
    // Source and first creature walk off together, so that creature remains in reach at the next
    // check and only the aura's memory can keep it from being hit twice.
    pCaster->m_pos = {450, 110};
    pNear->m_pos = {460, 120};
    // One hundred updates are needed because the aura searches only on every hundredth; fewer
    // would miss the check.
    for (int i = 0; i < 100; i++) Update(nId);
    EXPECT_EQ(HitsOn(pLater->GetId()), 1) << "found on the next check about its walking source";
    EXPECT_EQ(HitsOn(pNear->GetId()), 1) << "touched once in the aura's life";
    // The source leaves the registry for good.
    pCaster->RemoveFromArea();
    BYTE nResult;
    do {
        nResult = Objects().Delete(pCaster->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    } while (nResult == CGameObjectArray::SHARED);
    for (int i = 0; i < 100 && Registered(nId); i++) Update(nId);
    EXPECT_FALSE(Registered(nId)) << "an aura without a source would stay for ever";
}

TEST_F(ExpansionAreaTest, AnAuraEndsAtItsNextCheckOnceItsSourceIsDeadStoneOrFrozen) {
    for (const DWORD nState : {0x800u, 0x80u, 0x40u}) {
        SCOPED_TRACE(nState);
        CWalker* pCaster = Placed({100, 100});
        CWalker* pNewcomer = Placed({500, 110});
        CProjectile* pNew = CProjectile::CreateProjectile(283, nullptr);
        const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {300, 300});
        Update(nId);
        pCaster->m_derivedStats.m_generalState |= nState;
        pNewcomer->m_pos = {150, 110};
        // The first check was on update 1, so the next falls on update 101. These 99 bring the
        // count to 100, and the single update after the assertion makes the check that ends the
        // aura.
        for (int i = 0; i < 99; i++) Update(nId);
        ASSERT_TRUE(Registered(nId)) << "it looks at its source only every hundredth update";
        Update(nId);
        EXPECT_FALSE(Registered(nId));
        // The newcomer was in reach at the final check, so the source's state must be looked at
        // before any target is served.
        EXPECT_EQ(HitsOn(pNewcomer->GetId()), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(ExpansionAreaTest, TheGateSwitchTogglesItsStaticsAndLeavesStrangeSequences) {
    struct SCase {
        WORD nSequence, nWanted;
    };
    // Sequences 0 to 7 move by four, up from the lower half and down from the upper: 2 to 6, 6 to
    // 2, 0 to 4, 7 to 3. Values beyond 7 stay as they are.
    const SCase aCases[] = {{2, 6}, {6, 2}, {0, 4}, {7, 3}, {9, 9}, {65535, 65535}};
    std::vector<CGameStatic*> aStatics;
    for (size_t i = 0; i < std::size(aCases); i++) {
        CAreaFileStaticObject r = {};
        snprintf(r.m_name, sizeof(r.m_name), "Gate%zu", i);
        r.m_posX = static_cast<WORD>(100 + 40 * i);
        r.m_posY = 150;
        // Seven characters are copied without a terminator; the record was zeroed above, so the
        // rest of the name stays zero.
        memcpy(r.m_cellName, "1105MS1", 7);
        r.m_sequence = aCases[i].nSequence;
        r.m_dwFlags = CGameStatic::FLAG_SHOWN;
        r.m_hourMask = 0xFFFFFFFF;
        aStatics.push_back(new CGameStatic(m_pArea, r));
        ASSERT_NE(aStatics.back()->GetId(), CGameObjectArray::INVALID_INDEX);
    }
    CAreaFileStaticObject rOther = {};
    memcpy(rOther.m_cellName, "OTHERAN", 7);
    rOther.m_posX = 300;
    rOther.m_posY = 250;
    // Sequence 2 would become 6 if this were taken for a gate, so only its different cell name
    // keeps it unchanged.
    rOther.m_sequence = 2;
    CGameStatic* pOther = new CGameStatic(m_pArea, rOther);
    CWalker* pCaster = Placed({100, 100});
    CProjectile* pNew = CProjectile::CreateProjectile(294, nullptr);
    ASSERT_NE(dynamic_cast<CExpansionAreaStaticToggle*>(pNew), nullptr);
    const LONG nId = FireAt(static_cast<CExpansionProjectileArea*>(pNew), pCaster, {200, 200});
    Update(nId);
    EXPECT_FALSE(Registered(nId)) << "one switch, then gone";
    for (size_t i = 0; i < std::size(aCases); i++) {
        // The cell keeps its sequence as a signed number, where 65535 reads as -1; the cast makes
        // it comparable with the table again.
        EXPECT_EQ(static_cast<WORD>(aStatics[i]->m_cell.m_nCurrentSequence), aCases[i].nWanted) << i;
    }
    EXPECT_EQ(pOther->m_cell.m_nCurrentSequence, 2) << "other statics stay";
    for (CGameStatic* p : aStatics) p->RemoveFromArea();
    pOther->RemoveFromArea();
}

// A pass cut short by an object that cannot be had is taken again; the gates
// switched before the cut stay switched rather than switch back, and a gate
// listed twice switches once.
TEST_F(ExpansionAreaTest, AGatePassTakenAgainSwitchesEachGateOnce) {
    std::vector<CGameStatic*> aGates;
    for (int i = 0; i < 3; i++) {
        CAreaFileStaticObject r = {};
        snprintf(r.m_name, sizeof(r.m_name), "Gate%d", i);
        r.m_posX = static_cast<WORD>(100 + 40 * i);
        r.m_posY = 150;
        memcpy(r.m_cellName, "1105MS1", 7);
        r.m_sequence = 1;
        r.m_dwFlags = CGameStatic::FLAG_SHOWN;
        r.m_hourMask = 0xFFFFFFFF;
        aGates.push_back(new CGameStatic(m_pArea, r));
        ASSERT_NE(aGates.back()->GetId(), CGameObjectArray::INVALID_INDEX);
    }
    // A creature is placed and deleted merely to obtain an id that the registry no longer knows.
    // The id is copied before the deletion because the pointer is useless after it.
    CWalker* pGone = Placed({300, 300});
    const LONG nGone = pGone->GetId();
    pGone->RemoveFromArea();
    BYTE nResult;
    do {
        nResult = Objects().Delete(nGone, CGameObjectArray::THREAD_ASYNCH, nullptr);
    } while (nResult == CGameObjectArray::SHARED);
    // The switch is never fired. Both calls go to this one object, since it has to remember
    // between them which gates it has already switched.
    CExpansionAreaStaticToggle cSwitch;
    const LONG a = aGates[0]->GetId(), b = aGates[1]->GetId(), c = aGates[2]->GetId();
    EXPECT_FALSE(cSwitch.SwitchGates({a, b, a, nGone, c})) << "cut short at the object that is gone";
    EXPECT_EQ(aGates[0]->m_cell.m_nCurrentSequence, 5) << "listed twice, switched once";
    EXPECT_EQ(aGates[1]->m_cell.m_nCurrentSequence, 5);
    EXPECT_EQ(aGates[2]->m_cell.m_nCurrentSequence, 1) << "past the cut";
    // The second pass gets through: the first two gates are remembered and stay at 5 rather than
    // fall back to 1, and the third now goes from 1 to 5.
    EXPECT_TRUE(cSwitch.SwitchGates({a, b, c}));
    for (CGameStatic* p : aGates) EXPECT_EQ(p->m_cell.m_nCurrentSequence, 5) << p->m_staticObject.m_name;
    for (CGameStatic* p : aGates) p->RemoveFromArea();
}

TEST_F(ExpansionAreaTest, RecipesGiveTheirClassesAndSides) {
    CWalker* m_pSprite = Walker();
    struct SCase {
        WORD nType;
        BYTE nCaster;
        BYTE nWanted;
    };
    // Type 236 aims at the caster's own side and 237 at the opposite one. For both, casters up to
    // 30 belong with side 4, while 31 already gets 255 from type 236. Types 278 and 266 take 255
    // here from casters of either kind.
    for (const SCase& c : {SCase{236, 30, 4}, {236, 31, 255}, {237, 30, 255}, {237, 200, 4}, {278, 2, 255},
                           {266, 255, 255}}) {
        m_pSprite->m_typeAI.m_nEA = c.nCaster;
        // These projectiles are never fired, so nothing else takes them over and the test has to
        // free them.
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(c.nType, m_pSprite));
        CExpansionProjectileArea* pArea = dynamic_cast<CExpansionProjectileArea*>(p.get());
        ASSERT_NE(pArea, nullptr) << c.nType;
        EXPECT_EQ(pArea->m_targetType.m_nEA, c.nWanted) << c.nType << " from " << int(c.nCaster);
    }
    // Without a caster there is no allegiance to derive a side from, and the recipes must cope
    // with the null pointer and leave the field at 0.
    for (WORD nType : {236, 237}) {
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(nType, nullptr));
        EXPECT_EQ(static_cast<CExpansionProjectileArea*>(p.get())->m_targetType.m_nEA, 0) << "no caster, no side";
    }
    std::unique_ptr<CProjectile> pPlain(CProjectile::CreateProjectile(320, m_pSprite));
    CExpansionProjectileArea* pArea = dynamic_cast<CExpansionProjectileArea*>(pPlain.get());
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->m_nRadius, 225);
    EXPECT_EQ(pArea->m_nPeriod, CExpansionProjectileArea::PERIOD_DEFAULT);
    EXPECT_EQ(pArea->m_nDuration, CExpansionProjectileArea::DURATION_DEFAULT);
    EXPECT_EQ(pArea->m_nHitInterval, CExpansionProjectileArea::HIT_INTERVAL_DEFAULT);
    EXPECT_TRUE(pArea->m_centre.m_sAnimation.IsEmpty());
    EXPECT_FALSE(pArea->m_bTravels);
    // The object stores one less than the number it was requested by: 320 becomes 319.
    EXPECT_EQ(pArea->m_wProjectileType, 319);

    std::unique_ptr<CProjectile> pPest(CProjectile::CreateProjectile(309, nullptr));
    const CExpansionProjectileArea* pP = static_cast<CExpansionProjectileArea*>(pPest.get());
    // The lingering flames are half transparent by their translucency value alone, with the blend
    // flag off.
    EXPECT_EQ(pP->m_linger.m_drawOptions.m_nTranslucency, 128u);
    EXPECT_FALSE(pP->m_linger.m_drawOptions.m_dwFlags & CVidCellDrawOptions::FLAG_BLEND);
    EXPECT_EQ(pP->m_nDuration, 400);
    std::unique_ptr<CProjectile> pStone(CProjectile::CreateProjectile(213, nullptr));
    const CExpansionProjectileArea* pS = static_cast<CExpansionProjectileArea*>(pStone.get());
    EXPECT_EQ(pS->m_centre.m_sAnimation, pS->m_linger.m_sAnimation);
    EXPECT_EQ(pS->m_centre.m_drawOptions.m_dwFlags, CVidCellDrawOptions::DEFAULT_FLAGS) << "no blend on the stones";
    std::unique_ptr<CProjectile> pSeeds(CProjectile::CreateProjectile(270, nullptr));
    // This recipe makes an area that flies to its point and yet has neither spreading nor
    // lingering flames there.
    const CExpansionProjectileArea* pF = static_cast<CExpansionProjectileArea*>(pSeeds.get());
    EXPECT_TRUE(pF->m_bTravels);
    EXPECT_TRUE(pF->m_spread.m_sAnimation.IsEmpty());
    EXPECT_TRUE(pF->m_linger.m_sAnimation.IsEmpty());
}

}  // namespace

namespace {

TEST_F(ExpansionAreaTest, CountedAreasChooseUpToTheNthOfTheirRaces) {
    struct SCase {
        WORD nType;
        LONG nCount;
        std::vector<BYTE> aRaces;
        std::vector<bool> aChosen;
    };
    // Type 249 takes everyone up to and including the first creature of race 103, so the race 4
    // behind it is left out, and without a 103 all are taken. Type 263 refuses races 108 and 115
    // without counting them and stops after two others: of 1, 115, 2, 3 it takes the 1 and the 2.
    const SCase aCases[] = {
        {249, 1, {1, 2, 103, 4}, {true, true, true, false}},
        {249, 1, {1, 2, 4}, {true, true, true}},
        {263, 2, {108, 108, 108}, {false, false, false}},
        {263, 2, {1, 115, 2, 3}, {true, false, true, false}},
    };
    for (const SCase& c : aCases) {
        CWalker* pCaster = Placed({100, 100});
        CProjectile* pNew = CProjectile::CreateProjectile(c.nType, nullptr);
        CExpansionAreaEnchanCounted* p = dynamic_cast<CExpansionAreaEnchanCounted*>(pNew);
        ASSERT_NE(p, nullptr) << c.nType;
        // A fixed count makes the outcome of each row exact. It is set before the launch, so it is
        // in place whenever the area chooses.
        p->m_nFixedCount = c.nCount;
        FireAt(p, pCaster, {500, 300});
        std::vector<LONG> aIds;
        for (size_t i = 0; i < c.aRaces.size(); i++) {
            CWalker* w = Placed({static_cast<LONG>(380 + 20 * i), 100});
            w->m_typeAI.m_nRace = c.aRaces[i];
            aIds.push_back(w->GetId());
        }
        p->ApplyToTargets(aIds);
        for (size_t i = 0; i < aIds.size(); i++) EXPECT_EQ(HitsOn(aIds[i]) == 1, c.aChosen[i]) << c.nType << " " << i;
        TearDown();
        SetUp();
    }
}

TEST_F(ExpansionAreaTest, TheBreathArrivesOnItsSeventhUpdate) {
    CWalker* pCaster = Placed({100, 100});
    CWalker* pInside = Placed({150, 110});
    CProjectile* pNew = CProjectile::CreateProjectile(349, nullptr);
    CExpansionAreaDBreat* p = dynamic_cast<CExpansionAreaDBreat*>(pNew);
    ASSERT_NE(p, nullptr);
    const LONG nId = FireAt(p, pCaster, {150, 100});
    EXPECT_FALSE(p->m_bArrived) << "not at once, though fired at its own point";
    // The loop covers updates 1 to DELAY - 1, all of which must leave the area waiting; the update
    // after it is the one numbered DELAY.
    for (int i = 1; i < CExpansionAreaDBreat::DELAY; i++) {
        Update(nId);
        EXPECT_FALSE(p->m_bArrived) << i;
    }
    Update(nId);
    EXPECT_TRUE(p->m_bArrived);
    // Arrival does not use up the update: the pulse follows at once, so the creature is hit
    // without another tick.
    EXPECT_EQ(HitsOn(pInside->GetId()), 1) << "and pulses in the same update";
}

TEST_F(ExpansionAreaTest, ASingleTargetAreaHitsOnlyTheFirstFound) {
    CWalker* pCaster = Placed({100, 100});
    CExpansionAreaSingleTarget* p = new CExpansionAreaSingleTarget();
    FireAt(p, pCaster, {500, 300});
    // Both creatures are placed after the launch and passed in by hand, so the order of the list
    // alone decides who is first.
    CWalker* a = Placed({380, 100});
    CWalker* b = Placed({400, 100});
    std::vector<LONG> aIds = {a->GetId(), b->GetId()};
    p->ApplyToTargets(aIds);
    EXPECT_EQ(HitsOn(a->GetId()), 1);
    EXPECT_EQ(HitsOn(b->GetId()), 0);
    std::vector<LONG> aNone;
    p->ApplyToTargets(aNone);
    // The one entry is the carrier from the first call; an empty list must neither fail nor add to
    // it.
    EXPECT_EQ(Hits().size(), 1u) << "nobody in reach: nothing sent";
}

}  // namespace
