// A school's glow over a caster: it opens, shimmers for its length, closes
// and ends; a length no longer than the closing plays the closing alone; a
// delay keeps it unseen; the schools' types build it; and the effect that
// casts it gives it what is left of the effect's time.
#include <memory>
#include <string>
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "effects/GameEffectClasses.h"
#include "messages/MessageEffect.h"
#include "projectiles/ProjectileCastingGlow.h"

namespace {

// Fires casting glows at a caster, steps them tick by tick and checks which sequence shows, how
// many repeats are left and what reaches the message queue. Each test makes its cell files with
// AddGlowCell first, because the constructor already takes the closing's frame count off the
// length. Play follows a whole life from firing to removal, while tests that need single ticks
// fire and update the glow themselves.
class ProjectileCastingGlowTest : public ProjectileAreaFixture {
protected:
    void TearDown() override {
        // The queue is emptied first, while m_pApp is still there to reach it through.
        DropQueued();
        ProjectileAreaFixture::TearDown();
    }
    void DropQueued() {
        DropQueuedMessages(m_pApp);
    }
    // A glow cell whose three sequences have these frame counts.
    void AddGlowCell(const std::string& sName, const std::vector<int>& aFrames) {
        SCellSource c;
        for (int nFrames : aFrames) {
            std::vector<int> aSequence;
            for (int n = 0; n < nFrames; n++) {
                SCellFrameSource cFrame;
                cFrame.nWidth = 12;
                cFrame.nHeight = 16;
                cFrame.nCenterX = 6;
                cFrame.nCenterY = 14;
                cFrame.aPixels.assign(12 * 16, 2);
                // The index is noted before the frame is pushed, and the sequences share one frame
                // list: counts of 3, 4 and 5 give frames 0 to 2, 3 to 6 and 7 to 11.
                aSequence.push_back(static_cast<int>(c.aFrames.size()));
                c.aFrames.push_back(cFrame);
            }
            c.aSequences.push_back(aSequence);
        }
        AddCellFiles(sName, c);
    }
    // The glow fired by the caster at itself; the sequence it shows after
    // each update until it ends (at most 400).
    std::vector<SHORT> Play(CWalker* pCaster, LONG nLength, BYTE nDelay) {
        CProjectileCastingGlow* p =
            new CProjectileCastingGlow(CResRef("QGLOW"), CResRef(), nLength, nDelay, CVidCellDrawOptions());
        p->Fire(m_pArea, pCaster->GetId(), pCaster->GetId(), pCaster->m_pos.x, pCaster->m_pos.y, 0, 0);
        // The glow may end inside an update; after that only its id can be asked about, and p must
        // not be read.
        const LONG nId = p->GetId();
        std::vector<SHORT> a;
        // The limit turns a glow that never ends into a failed check below instead of a hang.
        for (int i = 0; i < 400 && Registered(nId); i++) {
            Update(nId);
            // The update that removes the glow adds no entry, so a life of n updates gives n - 1
            // of them.
            if (Registered(nId)) a.push_back(p->m_cell.m_nCurrentSequence);
        }
        EXPECT_FALSE(Registered(nId)) << "the glow ends";
        return a;
    }
};

TEST_F(ProjectileCastingGlowTest, ItOpensShimmersForItsLengthClosesAndEnds) {
    AddGlowCell("QGLOW", {3, 4, 5});
    CWalker* pCaster = Placed({100, 100});
    const std::vector<SHORT> a = Play(pCaster, 20, 0);
    // Twenty ticks less the closing's five: fifteen opening and shimmering,
    // one to begin the closing, four through it, and gone on the fifth.
    std::vector<SHORT> aWanted = {0, 0};
    // Two entries of opening and thirteen of shimmering make the fifteen. With the closing's five
    // that is twenty, and the twenty-first update removes the glow.
    for (int i = 2; i < 15; i++) aWanted.push_back(1);
    for (int i = 0; i < 5; i++) aWanted.push_back(2);
    EXPECT_EQ(a, aWanted);
}

TEST_F(ProjectileCastingGlowTest, ALengthNoLongerThanTheClosingPlaysTheClosingAlone) {
    AddGlowCell("QGLOW", {3, 4, 5});
    CWalker* pCaster = Placed({100, 100});
    // 5 is the boundary, equal to the closing's frames; 2 and 0 lie below it, where taking 5 off
    // would go under zero. Each glow is gone on its fifth update, so none is left standing for the
    // next case.
    for (LONG nLength : {5, 2, 0}) {
        SCOPED_TRACE(nLength);
        EXPECT_EQ(Play(pCaster, nLength, 0), std::vector<SHORT>({2, 2, 2, 2}));
    }
}

TEST_F(ProjectileCastingGlowTest, ItsLengthIsKeptInEightBits) {
    AddGlowCell("QGLOW", {3, 4, 5});
    // The count is set by the constructor, so the glow needs no firing: 300 - 256 = 44, and 44 - 5
    // = 39.
    const CProjectileCastingGlow c(CResRef("QGLOW"), CResRef(), 300, 0, CVidCellDrawOptions());
    EXPECT_EQ(c.m_nRepeatCount, 44 - 5) << "300 is 44 in a byte, less the closing's frames";
}

TEST_F(ProjectileCastingGlowTest, ADelayKeepsItStillAndUnseen) {
    AddGlowCell("QGLOW", {3, 4, 5});
    SeeEverything();
    CWalker* pCaster = Placed({100, 100});
    CProjectileCastingGlow* p = new CProjectileCastingGlow(CResRef("QGLOW"), CResRef(), 20, 10, CVidCellDrawOptions());
    p->Fire(m_pArea, pCaster->GetId(), pCaster->GetId(), 100, 100, 0, 0);
    RECT r;
    // The rect is asked for before each update, so ticks 0 to 9 are the ten hidden ones. The count
    // stays at 20 - 5 = 15 meanwhile: the delay does not use up the length.
    for (int i = 0; i < 10; i++) {
        EXPECT_FALSE(p->GetDrawnRect(m_pArea, r)) << "tick " << i;
        Update(p->GetId());
        EXPECT_EQ(p->m_cell.m_nCurrentFrame, 0);
        EXPECT_EQ(p->m_nRepeatCount, 15);
    }
    ASSERT_TRUE(p->GetDrawnRect(m_pArea, r));
    // The cell's centre (6, 14) lies on the caster's point (100, 100), which puts the top left
    // corner at (94, 86).
    EXPECT_EQ(r.left, 100 - 6);
    EXPECT_EQ(r.top, 100 - 14);
    Update(p->GetId());
    EXPECT_EQ(p->m_nRepeatCount, 14);
}

TEST_F(ProjectileCastingGlowTest, ItStandsOverTheCasterAndDeliversAtOnce) {
    AddGlowCell("QGLOW", {3, 4, 5});
    CWalker* pCaster = Placed({120, 90});
    // Emptied here so that a message found below can only come from the firing.
    DropQueued();
    CProjectileCastingGlow* p = new CProjectileCastingGlow(CResRef("QGLOW"), CResRef(), 20, 0, CVidCellDrawOptions());
    p->AddEffect(new CPayload());
    // The point given, (300, 300), differs from the caster's (120, 90), so the position checked
    // below tells which one the launch used.
    p->Fire(m_pArea, pCaster->GetId(), pCaster->GetId(), 300, 300, 0, 0);
    ASSERT_TRUE(Registered(p->GetId()));
    EXPECT_EQ(p->m_pos.x, 120);
    EXPECT_EQ(p->m_pos.y, 90);
    EXPECT_TRUE(p->m_lEffects.IsEmpty()) << "the payload went as it appeared";
    EXPECT_FALSE(m_pApp->m_cMessageHandler.m_lMessages.IsEmpty());
    // A target that cannot be had ends the launch, and nothing stays.
    const size_t nBefore = InArea<CProjectileCastingGlow>().size();
    CProjectileCastingGlow* q = new CProjectileCastingGlow(CResRef("QGLOW"), CResRef(), 20, 0, CVidCellDrawOptions());
    // The first glow still stands, so the count to keep is 1, not 0.
    q->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 0, 0, 0, 0);
    EXPECT_EQ(InArea<CProjectileCastingGlow>().size(), nBefore);
}

TEST_F(ProjectileCastingGlowTest, TheSchoolTypesBuildTheirGlows) {
    const char* const aCells[8] = {"NecroCG", "AlterCG", "EnchaCG", "AbjurCG",
                                   "IllusCG", "ConjuCG", "InvocCG", "DivinCG"};
    for (const char* szCell : aCells) AddGlowCell(szCell, {3, 4, 5});
    for (WORD nType = 111; nType <= 118; nType++) {
        // These are never fired, so no area takes them over and the unique_ptr frees them.
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(nType, nullptr));
        const auto* pGlow = dynamic_cast<CProjectileCastingGlow*>(p.get());
        ASSERT_NE(pGlow, nullptr) << nType;
        // The table runs in type order from 111: type 114 is entry 3, AbjurCG, and 116 is entry 5,
        // ConjuCG.
        EXPECT_TRUE(pGlow->m_cell.GetResRef().IsEqualText(aCells[nType - 111])) << nType;
        EXPECT_EQ(pGlow->m_wProjectileType, nType - 1);
    }
}

TEST_F(ProjectileCastingGlowTest, TheGlowEffectGivesWhatIsLeftOfItsTimeToTheGlowOfItsSchool) {
    AddGlowCell("ConjuCG", {3, 4, 5});
    AddGlowCell("AbjurCG", {3, 4, 5});
    CWalker* pCaster = Placed({100, 100});
    // The end times in the cases are absolute, so the clock is fixed: an end of 1300 leaves 300,
    // and 1020 leaves 20.
    Game()->m_worldTime.m_gameTime = 1000;
    struct SCase {
        LONG nSchool;
        DWORD nEnd;
        const char* szCell;  // null: no glow
        BYTE nRepeat;
        WORD nType;
    };
    const SCase aCases[] = {
        {2, 1000 + 300, "ConjuCG", 44 - 5, 116},
        {1, 1000 + 20, "AbjurCG", 20 - 5, 114},
        {0, 1020, nullptr, 0, 0},
        {9, 1020, nullptr, 0, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nSchool);
        DropQueued();
        // Glows of earlier cases are not updated and still stand, so a case is judged by what it
        // adds to the count.
        const size_t nBefore = InArea<CProjectileCastingGlow>().size();
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 235);
        e.dwFlags = static_cast<DWORD>(c.nSchool);
        std::unique_ptr<CGameEffect> pEffect(
            CGameEffect::CreateFromItemEffect(&e, pCaster->m_pos, pCaster->GetId(), POINT{-1, -1}));
        // This holds the game time at which the effect ends, not a length.
        pEffect->m_duration = c.nEnd;
        pEffect->ApplyEffect(pCaster);
        EXPECT_TRUE(pEffect->m_done);
        const std::vector<CProjectileCastingGlow*> a = InArea<CProjectileCastingGlow>();
        std::vector<CMessageFireProjectile*> aFired;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            // The list holds untyped pointers, so each is cast back to CMessage before
            // dynamic_cast can tell its kind. The queue keeps the messages; aFired borrows them
            // until the next DropQueued.
            if (auto* p = dynamic_cast<CMessageFireProjectile*>(static_cast<CMessage*>(l.GetNext(pos)))) {
                aFired.push_back(p);
            }
        }
        if (c.szCell == nullptr) {
            EXPECT_EQ(a.size(), nBefore);
            EXPECT_TRUE(aFired.empty());
            // The checks below read a.back(), which here would be a glow of an earlier case.
            continue;
        }
        ASSERT_EQ(a.size(), nBefore + 1);
        const CProjectileCastingGlow* pGlow = a.back();
        EXPECT_TRUE(pGlow->m_cell.GetResRef().IsEqualText(c.szCell));
        EXPECT_EQ(pGlow->m_nRepeatCount, c.nRepeat);
        EXPECT_EQ(pGlow->m_wProjectileType, c.nType - 1);
        ASSERT_EQ(aFired.size(), 1u) << "the other players see it too";
        // The message carries the number a projectile is created by, such as 116, while the glow
        // itself holds one less, 115.
        EXPECT_EQ(aFired[0]->m_nType, c.nType);
    }
}

}  // namespace
