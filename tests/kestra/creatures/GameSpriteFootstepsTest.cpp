// The footstep a creature's animation gives the ground under it: chosen
// from the search map's terrain code at its square, silent where the ground
// has none or the sound resource is missing, the alternation restarted;
// the steps of a walk at the animation's interval.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "CreatureWalkTestSupport.h"
#include "WaveWriter.h"
#include "areas/PathSearch.h"

namespace {

// Floor, water and pillar squares each answer their own footstep.
class CSteppingAnimation : public CWalkAnimation {
public:
    CSteppingAnimation() : CWalkAnimation(8, 3, nullptr) {}
    std::optional<CString> GetFootstepSound(SHORT nTerrain) override {
        m_aAsked.push_back(nTerrain);
        switch (nTerrain) {
            case 1:
                return CString("FS_DIRT");
            case 10:
                return CString("FS_WATER");
            case 13:
                return CString("FS_NONE");
            default:
                return std::nullopt;
        }
    }
    std::vector<SHORT> m_aAsked;
};

class GameSpriteFootstepsTest : public CreatureAreaTest {
public:
    // Water in the room's upper left, a pillar beside it.
    std::vector<std::string> Rows() override {
        std::vector<std::string> a = CreatureAreaTest::Rows();
        a[2][2] = '~';
        a[2][3] = 'T';
        return a;
    }
    void SetUp() override {
        CreatureAreaTest::SetUp();
        SWaveSource cWave;
        cWave.aSamples.assign(200, 1000);
        const std::vector<uint8_t> aWave = CWaveWriter::WriteRiff(cWave);
        std::filesystem::create_directories(PathOf("res"));
        for (const char* szName : {"FS_DIRT", "FS_WATER"}) {
            WriteFile(std::string("res/") + szName + ".WAV", std::string(aWave.begin(), aWave.end()));
        }
        Relist("res");
    }
};

TEST_F(GameSpriteFootstepsTest, TheGroundUnderTheCreatureChoosesItsFootstep) {
    const struct {
        const char* szWhat;
        POINT pt;
        SHORT nGround;
        const char* szExpected;
    } aCases[] = {
        {"floor", {200, 200}, 1, "FS_DIRT"},
        {"water", {2 * 16 + 8, 2 * 12 + 6}, 10, "FS_WATER"},
        {"a name without a sound resource", {3 * 16 + 8, 2 * 12 + 6}, 13, ""},
        {"a wall, whose ground has none", {8, 8}, 0, ""},
    };
    for (const auto& c : aCases) {
        CWalker* p = Placed(c.pt);
        CSteppingAnimation* pAnimation = new CSteppingAnimation();
        p->m_animation.SetAnimationType(pAnimation);
        p->m_pAnimation = pAnimation;
        p->m_nFootstepCounter = 5;
        p->m_nFootstepIndex = 1;
        p->UpdateFootstepSound();
        ASSERT_EQ(pAnimation->m_aAsked.size(), 1u) << c.szWhat;
        EXPECT_EQ(pAnimation->m_aAsked[0], c.nGround) << c.szWhat;
        EXPECT_STREQ(p->m_sndFootsteps[0].m_resWave.GetResRef().GetResRefString(), c.szExpected) << c.szWhat;
        EXPECT_EQ(p->m_nFootstepCounter, 0) << c.szWhat;
        EXPECT_EQ(p->m_nFootstepIndex, 0) << c.szWhat;
        p->RemoveFromArea();
    }
}

// Walking, the footsteps come at the animation's interval of walking
// ticks, whatever cells the walk crosses, the two footstep sounds in turn;
// crossing onto other ground changes the sound the next step plays.
TEST_F(GameSpriteFootstepsTest, AWalkStepsAtItsIntervalInTurnAndTakesTheGroundItCrosses) {
    struct SCase {
        const char* szWhat;
        BYTE nStep;
        LONG nInterval;
    };
    const SCase aCases[] = {
        {"two ticks a cell, a step in five", 8, 5},
        {"a cell a tick, a step in three", 16, 3},
        {"four ticks a cell, a step in two", 4, 2},
    };
    constexpr int WALK_TICKS = 12;
    for (const SCase& c : aCases) {
        CWalker* p = Placed(Centre(4, 10));
        CSteppingAnimation* pAnimation = new CSteppingAnimation();
        pAnimation->m_moveScale = pAnimation->m_moveScaleDefault = c.nStep;
        pAnimation->m_footstepInterval = c.nInterval;
        p->m_animation.SetAnimationType(pAnimation);
        p->m_pAnimation = pAnimation;
        LONG* pPath = new LONG[16];
        for (LONG i = 0; i < 16; i++) pPath[i] = CPathSearch::GetKey(4 + i, 10);
        ASSERT_TRUE(p->SetPath(pPath, 16)) << c.szWhat;
        p->UpdateFootstepSound();
        int nSteps = 0;
        std::vector<int> aIndices;
        for (int i = 0; i < WALK_TICKS; i++) {
            const BYTE nBefore = p->m_nFootstepIndex;
            p->FollowPath();
            if (p->m_nFootstepIndex != nBefore) {
                nSteps++;
                aIndices.push_back(p->m_nFootstepIndex);
            }
        }
        ASSERT_GT(p->m_pos.x, Centre(4, 10).x + 16) << c.szWhat << ": it crossed no cell";
        EXPECT_EQ(nSteps, (WALK_TICKS + c.nInterval - 1) / c.nInterval) << c.szWhat;
        for (size_t i = 0; i < aIndices.size(); i++) EXPECT_EQ(aIndices[i], i % 2 == 0 ? 1 : 0) << c.szWhat << " " << i;
        EXPECT_EQ(p->m_nFootstepCounter, static_cast<DWORD>(WALK_TICKS)) << c.szWhat;
        p->RemoveFromArea();
    }

    // Onto the water: the step in the water sounds of it.
    CWalker* p = Placed(Centre(1, 2));
    CSteppingAnimation* pAnimation = new CSteppingAnimation();
    pAnimation->m_moveScale = pAnimation->m_moveScaleDefault = 4;
    pAnimation->m_footstepInterval = 1;
    p->m_animation.SetAnimationType(pAnimation);
    p->m_pAnimation = pAnimation;
    LONG* pPath = new LONG[2];
    pPath[0] = CPathSearch::GetKey(1, 2);
    pPath[1] = CPathSearch::GetKey(2, 2);
    ASSERT_TRUE(p->SetPath(pPath, 2));
    p->UpdateFootstepSound();
    std::vector<std::string> aPlayed;
    for (int i = 0; i < 8 && p->m_pPath != nullptr; i++) {
        p->FollowPath();
        aPlayed.push_back(
            static_cast<LPCSTR>(p->m_sndFootsteps[p->m_nFootstepIndex].m_resWave.GetResRef().GetResRefString()));
    }
    ASSERT_GE(aPlayed.size(), 2u);
    EXPECT_EQ(aPlayed[0], "FS_DIRT");
    EXPECT_EQ(aPlayed[1], "FS_WATER") << "the step onto the water";
    p->RemoveFromArea();
}

}  // namespace
