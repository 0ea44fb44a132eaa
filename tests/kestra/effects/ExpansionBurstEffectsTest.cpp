// The expansion's effects that act on the creatures about a creature in an
// area: the blast of a spell ahead of it, the auras that burst a spell's
// first ability over it every 7 seconds, the frenzy that watches for
// enemies close by, and the sphere overlay that a large body wears broad.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "EffectEntry.h"
#include "QueuedMessages.h"
#include "../projectiles/ProjectileAreaTestSupport.h"
#include "SpellWriter.h"
#include "effects/QuorvelMisc.h"
#include "messages/Message.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "projectiles/ProjectileSpray.h"
#include "rules/DerivedStats.h"

namespace {

// A creature that keeps what is added to it instead of applying it.
class CKeepingWalker : public CWalker {
public:
    using CWalker::CWalker;
    void AddEffect(CGameEffect* pEffect, BYTE /*nList*/, BOOL /*bForce*/, LONG /*bApplyNow*/) override {
        // The unique_ptr takes ownership, so a kept effect lives as long as the creature. A test
        // must read it before the fixture is torn down.
        if (pEffect != nullptr) m_aKept.emplace_back(pEffect);
    }
    // Kept in order of arrival, and the order matters: the tests read the next scheduled pulse at
    // index 0 and whatever comes with it behind that.
    std::vector<std::unique_ptr<CGameEffect>> m_aKept;
};

// Each test gets its spells from real files: the JSON sources are built into SPL files in a folder
// of the test's own. The effects under test then find them by name, as any other resource, and the
// helpers below place creatures and read back what was launched or scheduled.
class ExpansionBurstTest : public ProjectileAreaFixture {
protected:
    void SetUp() override {
        ProjectileAreaFixture::SetUp();
        // The files are written under upper-case names while the tests ask for "SpIn164" and the
        // like, so a lookup has to find a spell whatever the case of its name.
        for (const char* szName : {"SPIN164", "SPIN166", "SPIN179"}) {
            std::ifstream cIn(std::filesystem::path(QV_SOURCE_DIR) / "data" / "spells" / (std::string(szName) + ".json"));
            std::vector<uint8_t> aBytes;
            std::string sError;
            ASSERT_TRUE(CSpellWriter::SpellFromJson(nlohmann::json::parse(cIn), aBytes, sError)) << sError;
            std::filesystem::create_directories(PathOf("res"));
            WriteFile(std::string("res/") + szName + ".SPL", std::string(aBytes.begin(), aBytes.end()));
        }
        const CString sFolder(PathOf("res").c_str());
        // The folder is handed over only once all three files are in it.
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(sFolder, TRUE));
    }
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        // Undone in the reverse order of SetUp: the folder leaves the resource list before it is
        // deleted from disk, and the base fixture, whose m_pApp is still needed here, goes last.
        m_pApp->cDimm.RemoveFromDirectoryList(CString(PathOf("res").c_str()), FALSE);
        std::filesystem::remove_all(PathOf("res"));
        ProjectileAreaFixture::TearDown();
    }
    // The allegiance is set before the creature enters the area, so it is never there without its
    // side. The tests put the acting creature on side 2, against which 255 is an enemy and 4 is
    // neither friend nor enemy.
    CKeepingWalker* Keeper(const POINT& pt, BYTE nEA) {
        CKeepingWalker* p = new CKeepingWalker(Objects(), 8, 3, &m_aDrawn);
        m_aWalkers.push_back(p);
        p->m_typeAI.m_nEA = nEA;
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }
    CWalker* Standing(const POINT& pt, BYTE nEA) {
        CWalker* p = Placed(pt);
        p->m_typeAI.m_nEA = nEA;
        return p;
    }
    // Applies one effect with the creature as both source and target. The sorted lists are
    // refreshed first because the test has just placed creatures that the effect may look for. The
    // caller owns the returned effect and can check m_done on it; later pulses are separate
    // effects, found in m_aKept.
    std::unique_ptr<CGameEffect> Apply(CGameSprite* pOn, WORD nOpcode, LONG nParam1, LONG nParam2) {
        m_pArea->UpdateSortedLists();
        ITEM_EFFECT e = Entry(nOpcode, nParam1, nParam2);
        std::unique_ptr<CGameEffect> p(CGameEffect::CreateFromItemEffect(&e, pOn->m_pos, pOn->GetId(), POINT{-1, -1}));
        p->ApplyEffect(pOn);
        return p;
    }
    static std::vector<DWORD> Opcodes(const CProjectile* p) {
        std::vector<DWORD> a;
        for (POSITION pos = p->m_lEffects.GetHeadPosition(); pos != nullptr;)
            a.push_back(p->m_lEffects.GetNext(pos)->m_effectId);
        return a;
    }
    static std::vector<DWORD> Opcodes(const CKeepingWalker* p) {
        std::vector<DWORD> a;
        for (const auto& pEffect : p->m_aKept) a.push_back(pEffect->m_effectId);
        return a;
    }
    // An empty list also answers true, so each use goes with a check of Opcodes that shows the
    // projectile does carry effects.
    static bool AllStamped(const CProjectile* p, const char* szSpell, LONG nSourceId) {
        for (POSITION pos = p->m_lEffects.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* e = p->m_lEffects.GetNext(pos);
            if (!e->m_sourceRes.IsEqualText(szSpell) || e->m_sourceId != nSourceId) return false;
        }
        return true;
    }
};

using V = std::vector<DWORD>;

TEST_F(ExpansionBurstTest, ASpellsFirstAbilityComesAsItsEffectsSourcedAtTheCreatureAndNoSpellAsNone) {
    CWalker* p = Placed({120, 80});
    std::vector<CGameEffect*> a = GetSpellAbilityEffects(p, CResRef("SpIn164"));
    ASSERT_EQ(a.size(), 2u);
    for (CGameEffect* e : a) {
        EXPECT_EQ(e->m_sourceId, p->GetId());
        EXPECT_EQ(e->m_source.x, 120);
        EXPECT_EQ(e->m_source.y, 80);
        // The effects come back as loose pointers that belong to the caller, so the test deletes
        // them.
        delete e;
    }
    EXPECT_TRUE(GetSpellAbilityEffects(p, CResRef("NOSPELL")).empty());
    EXPECT_TRUE(GetSpellAbilityEffects(p, CResRef()).empty());
}

TEST_F(ExpansionBurstTest, ABlastSpraysTheSpellsFirstAbilityThreeHundredAheadOfTheCreature) {
    struct SCase {
        SHORT nFacing;
        POINT ptAhead;
    };
    // The point ahead is 300 from {200, 200}, and a quarter turn is four facings: 0 adds 300 to y,
    // 4 takes 300 from x, 8 takes 300 from y and 12 adds 300 to x. Two of the points have a
    // negative coordinate, so the far point is not held to positive ones.
    const SCase aCases[] = {{8, {200, -100}}, {0, {200, 500}}, {12, {500, 200}}, {4, {-100, 200}}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.nFacing);
        CKeepingWalker* pCaster = Keeper({200, 200}, 2);
        pCaster->m_nDirection = c.nFacing;
        EXPECT_TRUE(Apply(pCaster, 293, 0, 0)->m_done);
        const std::vector<CProjectileSpray*> a = InArea<CProjectileSpray>();
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0]->m_ptFar.x, c.ptAhead.x);
        EXPECT_EQ(a[0]->m_ptFar.y, c.ptAhead.y);
        EXPECT_EQ(a[0]->m_nConeWidth, 600);
        EXPECT_EQ(a[0]->m_nConeLength, 300);
        // Measured against a newly made spray, so the check is on the factor of five and not on
        // the default speed.
        EXPECT_EQ(a[0]->m_nSpeed, CProjectileSpray(CResRef(), CString()).m_nSpeed * 5);
        EXPECT_EQ(Opcodes(a[0]), (V{12, 24})) << "the spell's two features, in order";
        EXPECT_TRUE(AllStamped(a[0], "SpIn164", pCaster->GetId()));
        EXPECT_TRUE(pCaster->m_aKept.empty()) << "one blast, nothing scheduled";
        // A fresh area for each facing, or the spray of the last one would still be there and the
        // count of one would fail. The SetUp here is matched by the next TearDown, at the end by
        // the framework's own. Nothing made in this case may be used past this point.
        TearDown();
        SetUp();
    }
    CKeepingWalker* pDead = Keeper({200, 200}, 2);
    pDead->m_derivedStats.m_generalState |= 0x800;
    Apply(pDead, 293, 0, 0);
    EXPECT_TRUE(InArea<CProjectileSpray>().empty());
}

TEST_F(ExpansionBurstTest, SpellAurasBurstTheirSpellEverySevenSecondsWhileTheCreatureLives) {
    struct SCase {
        WORD nOpcode;
        const char* szSpell;
        V aPayload;
        const char* szArrivalSound;
        V aKept;
    };
    const SCase aCases[] = {
        {294, "SpIn166", {17}, "EFF_P111", {294}},
        {295, "SpIn179", {12}, "", {295, 139}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nOpcode);
        CKeepingWalker* pCentre = Keeper({200, 200}, 2);
        // The effect is done after a single burst. The aura goes on only through the new effect it
        // hands its creature, which is checked below.
        EXPECT_TRUE(Apply(pCentre, c.nOpcode, 0, 0)->m_done);
        const std::vector<CExpansionProjectileArea*> a = InArea<CExpansionProjectileArea>();
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0]->m_nRadius, 300);
        EXPECT_EQ(Opcodes(a[0]), c.aPayload);
        EXPECT_TRUE(AllStamped(a[0], c.szSpell, pCentre->GetId()));
        EXPECT_TRUE(a[0]->m_arrivalSound.IsEqualText(c.szArrivalSound));
        // Fatal on a mismatch, because the lines below index the kept effects.
        ASSERT_EQ(Opcodes(pCentre), c.aKept);
        const CGameEffect& cNext = *pCentre->m_aKept[0];
        EXPECT_EQ(cNext.m_durationType, CGameEffect::TIMING_DELAY_PERMANENT);
        EXPECT_EQ(cNext.m_duration, 7u);
        if (c.aKept.size() > 1) {
            EXPECT_EQ(pCentre->m_aKept[1]->m_effectAmount, 26939);
        }
        TearDown();
        SetUp();
    }
    CKeepingWalker* pDead = Keeper({200, 200}, 2);
    pDead->m_derivedStats.m_generalState |= 0x800;
    Apply(pDead, 294, 0, 0);
    Apply(pDead, 295, 0, 0);
    EXPECT_TRUE(InArea<CExpansionProjectileArea>().empty());
    EXPECT_TRUE(pDead->m_aKept.empty()) << "the aura ends with its creature";
}

TEST_F(ExpansionBurstTest, AFrenzyWatchesEverySecondAndMarksTheCreatureWhileAnEnemyIsNear) {
    struct SCase {
        const char* szWhat;
        LONG nSeconds;
        POINT ptEnemy;
        DWORD nBaseState, nState;
        bool bDone;
        V aKept;
    };
    // The creature watches from {200, 200}. An enemy at {300, 200} is 100 away, inside 275, and
    // one at {600, 400} is 400 off to the side alone. With an enemy near and 10 seconds left, two
    // 279s are kept: the next watch and the mark. Too far an enemy or a lasting berserk leaves
    // just the watch, and on the last second there is one 279 fewer than with ten.
    const SCase aCases[] = {
        {"an enemy near", 10, {300, 200}, 0, 0, true, {279, 279}},
        {"the enemy beyond 275", 10, {600, 400}, 0, 0, true, {279}},
        {"the last second", 1, {300, 200}, 0, 0, true, {279}},
        {"nothing left to watch", 0, {300, 200}, 0, 0, true, {}},
        {"berserk for good", 10, {300, 200}, 0x2, 0, true, {279}},
        {"dead", 10, {300, 200}, 0, 0x800, true, {}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CKeepingWalker* pWatcher = Keeper({200, 200}, 2);
        Standing(c.ptEnemy, 255);
        Standing({220, 210}, 4);  // not an enemy: neither side
        // BaseStat gives a reference to one byte, while the state fills four, so it is copied in
        // whole. This is the stored state; the line after it sets the derived one, and the table
        // tries them apart.
        memcpy(&pWatcher->BaseStat(CGAMESPRITE_BASESTATS_STATE), &c.nBaseState, 4);
        pWatcher->m_derivedStats.m_generalState = c.nState;
        std::unique_ptr<CGameEffect> p = Apply(pWatcher, 279, c.nSeconds, 0);
        EXPECT_EQ(static_cast<bool>(p->m_done), c.bDone);
        V aKept;
        for (const auto& pKept : pWatcher->m_aKept) {
            if (pKept->m_effectId != 3) aKept.push_back(pKept->m_effectId);  // the berserk comes by chance
        }
        ASSERT_EQ(aKept, c.aKept);
        if (!c.aKept.empty() && c.nSeconds > 1) {
            // Read from the unfiltered list, so this also needs the next watch to be handed over
            // before any chance berserk.
            const CGameEffect& cNext = *pWatcher->m_aKept[0];
            EXPECT_EQ(cNext.m_durationType, CGameEffect::TIMING_DELAY_PERMANENT);
            EXPECT_EQ(cNext.m_duration, 1u);
            // The count runs down by one with each watch: 10 seconds now leave 9 for the next.
            EXPECT_EQ(cNext.m_effectAmount, c.nSeconds - 1);
            EXPECT_EQ(cNext.m_dwFlags, 0);
        }
        for (const auto& pKept : pWatcher->m_aKept) {
            // Picked by the flag and not by the opcode, so whatever is kept with second parameter
            // 1 must last one second.
            if (pKept->m_dwFlags != 1) continue;
            EXPECT_EQ(pKept->m_durationType, CGameEffect::TIMING_DURATION);
            EXPECT_EQ(pKept->m_duration, 1u);
        }
        TearDown();
        SetUp();
    }
    CKeepingWalker* pMarked = Keeper({200, 200}, 2);
    // With second parameter 1 the same opcode is the mark itself and not a watch. It stays on the
    // creature and sets 0x800 in the expansion flags, a different word from the general state
    // where 0x800 is used for the dead.
    std::unique_ptr<CGameEffect> pMark = Apply(pMarked, 279, 0, 1);
    EXPECT_FALSE(pMark->m_done) << "the mark lasts its own second";
    EXPECT_NE(pMarked->m_derivedStats.m_dwExpansionStateFlags & 0x800u, 0u);
}

TEST_F(ExpansionBurstTest, TheSphereOverlayIsBroadOnALargeBody) {
    struct SCase {
        WORD nAnimation;
        LONG nOverlay;
        const char* szCell;  // of the sphere's overlay; null: not bound
    };
    const SCase aCases[] = {{0x7F00, 3, nullptr}, {0xA000, 3, "ORSpheB"}, {0xF41B, 3, "ORSpheB"},
                            {0xA000, 2, nullptr}};
    // The cells are added before any overlay is applied, so an unbound sphere in the cases below
    // is not for want of a cell.
    for (const char* szName : {"ORSPHEB", "ORSPHEC", "AMSHELC"}) AddColumnCell(szName, 1, 20);
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nAnimation << " overlay " << c.nOverlay);
        CWalker* p = Placed({200, 200});
        p->m_pAnimation->m_animationID = c.nAnimation;
        EXPECT_FALSE(Apply(p, 242, 0, c.nOverlay)->m_done);
        // The flag words are offset by one: overlay 3 sets word 4 and overlay 2 sets word 3, on
        // bodies of any size tried here.
        EXPECT_EQ(p->m_derivedStats.m_anExtraFlagWords[1 + c.nOverlay], 1);
        if (c.szCell == nullptr) {
            // Slot 3 is looked at in every case. For the row with overlay 2 on the large body
            // 0xA000 this shows that the size alone does not bind the broad sphere.
            EXPECT_EQ(p->m_overlaysSecond[3].m_pvc, nullptr);
        } else {
            ASSERT_NE(p->m_overlaysSecond[3].m_pvc, nullptr);
            EXPECT_TRUE(p->m_overlaysSecond[3].m_pvc->GetResRef().IsEqualText(c.szCell));
            EXPECT_TRUE(p->m_overlaysSecond[2].m_pvc->GetResRef().IsEqualText("AMShelC")) << "the others are their own";
        }
    }
}

}  // namespace
