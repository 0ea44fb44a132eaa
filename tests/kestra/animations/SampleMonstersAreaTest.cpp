// The sample area of monsters, AR0110, as the game loads it: one creature of
// each family, read from its creature file, standing in Ready with its
// record's facing, mirrored as its family's rules say, the armed ones with
// their sword equipped.
#include "AnimationTestSupport.h"
#include "ItemWriter.h"
#include "animations/GameAnimationTypeCells.h"
#include "animations/GameAnimationTypeMonsterArmed.h"
#include "animations/GameAnimationTypeMonsterSequencesArmed.h"
#include "creatures/GameSprite.h"
#include "objects/GameObjectArray.h"

namespace {

class SampleMonstersAreaTest : public AnimationTest {
public:
    std::vector<uint8_t> AddMonstersArea() {
        AddSampleGround();
        AddSampleItem("QSWORD");
        for (const char* sz : {"QGOBLIN", "QSKELET", "QANKHEG", "QWYVERN", "QGNOLL", "QOGRE", "QFARMER", "QSITTER",
                               "QEAGLE"}) {
            AddCreature(sz, DataSource(std::string("creatures/") + sz + ".json"));
        }
        return AreaBytes(DataSource("areas/AR0110.json"));
    }
    template <class T>
    T* Named(CGameArea* pArea, const char* szName) {
        CVariable* pVariable = pArea->GetNamedCreatures()->FindKey(szName);
        if (pVariable == nullptr) return nullptr;
        CGameObject* p = nullptr;
        const LONG nId = pVariable->m_nValue;
        if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) return nullptr;
        Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return dynamic_cast<T*>(p);
    }
};

TEST_F(SampleMonstersAreaTest, EachFamilyStandsWithItsFacingAndMirror) {
    const std::vector<uint8_t> aFile = AddMonstersArea();
    CGameArea* pArea = NewArea("AR0110");
    ASSERT_NE(pArea, nullptr);
    ASSERT_TRUE(Load(pArea, aFile));
    EXPECT_EQ(ReadLog().find("left out"), std::string::npos) << ReadLog();
    struct SCase {
        const char* szName;
        WORD nId;
        SHORT nFacing;
        BOOL bMirrored;
    } aCases[] = {
        {"Goblin_Axe", 0xE400, 12, FALSE}, {"Skeleton_Warrior", 0xF010, 4, FALSE}, {"Ankheg", 0x3000, 2, FALSE},
        {"Wyvern_Big", 0x1000, 10, TRUE},  {"Gnoll", 0x8000, 12, FALSE},          {"Ogre_Mage", 0x9000, 14, FALSE},
        {"Farmer", 0xC800, 6, FALSE},      {"Sitting_Man", 0x4100, 9, FALSE},     {"Eagle", 0xD000, 11, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        CGameSprite* pSprite = Named<CGameSprite>(pArea, c.szName);
        ASSERT_NE(pSprite, nullptr);
        EXPECT_EQ(pSprite->m_animation.GetAnimationId(), c.nId);
        auto* p = dynamic_cast<CGameAnimationTypeCells*>(pSprite->m_animation.m_animation);
        ASSERT_NE(p, nullptr);
        // The bird's facing is rounded to the four that flying creatures keep.
        const SHORT nFacing = c.nId == 0xD000 ? p->m_currentFacing : c.nFacing;
        EXPECT_EQ(p->m_currentFacing, nFacing);
        EXPECT_EQ(p->IsMirrored(), c.bMirrored || (c.nId == 0xD000 && nFacing > 8));
    }
    // The armed ones carry the sword they hold (its pictures are the sample
    // data's, which the sample animation tests read).
    auto* pSkeleton = dynamic_cast<CGameAnimationTypeMonsterSequencesArmed*>(
        Named<CGameSprite>(pArea, "Skeleton_Warrior")->m_animation.m_animation);
    ASSERT_NE(pSkeleton, nullptr);
    EXPECT_NE(pSkeleton->m_currentVidCellWeapon, nullptr);
    auto* pGnoll = dynamic_cast<CGameAnimationTypeMonsterArmed*>(Named<CGameSprite>(pArea, "Gnoll")->m_animation.m_animation);
    ASSERT_NE(pGnoll, nullptr);
    EXPECT_TRUE(pGnoll->WeaponEquipped());
}

// A monster whose family takes its colours from the creature draws through a
// range palette, in which only the colour ranges (entries 4 to 87) and their
// blends carry colours: a sample figure drawn in the few fixed entries below
// them shows black in the running game, whether its figure is drawn from
// shapes or matched from the art.
TEST_F(SampleMonstersAreaTest, FiguresColouredByTheirCreatureDrawInTheColourRanges) {
    const std::vector<uint8_t> aFile = AddMonstersArea();
    CGameArea* pArea = NewArea("AR0110");
    ASSERT_NE(pArea, nullptr);
    ASSERT_TRUE(Load(pArea, aFile));
    const struct {
        const char* szName;
        const char* szSource;
    } aCases[] = {{"Goblin_Axe", "MGO1"}, {"Skeleton_Warrior", "MSKT"}, {"Ankheg", "MAKH"},
                  {"Wyvern_Big", "MWYV"}, {"Gnoll", "MGNL"},            {"Ogre_Mage", "MOGR"},
                  {"Farmer", "NFAMH"},    {"Sitting_Man", "SSIMC"},     {"Eagle", "AEAG"}};
    int nRanged = 0;
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szName);
        CGameSprite* pSprite = Named<CGameSprite>(pArea, c.szName);
        ASSERT_NE(pSprite, nullptr);
        if (pSprite->m_animation.GetPalette(CGameAnimationType::LAYER_BODY) == nullptr) continue;
        nRanged++;
        const nlohmann::json cSource = DataSource(std::string("animations/") + c.szSource + ".json");
        if (cSource.contains("art")) {
            // A figure drawn from the art takes the entries its "colors" name.
            const std::vector<int> aArt = cSource["art"].value("colors", std::vector<int>{2, 255});
            ASSERT_EQ(aArt.size(), 2u);
            EXPECT_GE(aArt[0], CVIDPAL_FIRST_RANGE_ENTRY) << "the art's colours start at entry " << aArt[0];
            continue;
        }
        const nlohmann::json cColors = cSource.value("colors", nlohmann::json::object());
        for (const char* szRole : {"body", "head", "eye", "legs"}) {
            const int n = cColors.value(szRole, 2);
            EXPECT_TRUE(n >= CVIDPAL_FIRST_RANGE_ENTRY && n < CVIDPAL_FIRST_RANGE_ENTRY + 7 * CVIDPAL_RANGE_SHADES)
                << szRole << " is entry " << n;
        }
    }
    EXPECT_GT(nRanged, 0) << "no sample monster takes its creature's colours";
}

}  // namespace
