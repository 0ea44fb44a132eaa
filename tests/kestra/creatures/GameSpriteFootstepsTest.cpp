// The footstep a creature's animation gives the ground under it: chosen
// from the search map's terrain code at its square, silent where the ground
// has none or the sound resource is missing, the alternation restarted.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "CreatureWalkTestSupport.h"
#include "WaveWriter.h"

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

}  // namespace
