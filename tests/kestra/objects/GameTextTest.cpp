// Floating text: its life by lines and time factor, the fade's grey levels,
// its end telling its owner, where it stands over a creature or another
// object, and a text whose font is missing.
#include <filesystem>

#include "../areas/AreaPassTestSupport.h"
#include "CellWriter.h"
#include "FontWriter.h"
#include "objects/GameText.h"
#include "video/TkVideo.h"

namespace {

class GameTextTest : public AreaPassTest {
protected:
    void SetUp() override {
        AreaPassTest::SetUp();
        m_nScreenWidth = g_nScreenWidth;
        m_nScreenHeight = g_nScreenHeight;
        g_nScreenWidth = 640;
        g_nScreenHeight = 480;
        // Owner id 0 means no owner: the registry's first id goes to a
        // bystander.
        Place(CGameObject::TYPE_NONE, {10, 10});
    }
    void TearDown() override {
        g_nScreenWidth = m_nScreenWidth;
        g_nScreenHeight = m_nScreenHeight;
        AreaPassTest::TearDown();
    }
    // The game's information font, rendered as the sample data builder
    // renders it.
    void AddFont() {
        SCellSource cFont;
        std::string sError;
        const std::filesystem::path sFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        ASSERT_TRUE(CFontWriter::Render(sFace, 11, cFont, sError)) << sError;
        const std::vector<uint8_t> a = CCellWriter::WriteCell(cFont);
        WriteFile("maps/INFOFONT.BAM", std::string(a.begin(), a.end()));
        Relist("maps");
    }
    BOOL Registered(LONG nId) {
        CGameObject* p = nullptr;
        return Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) == CGameObjectArray::SUCCESS;
    }
    // Updates until the text is gone; the number of updates it lived.
    int Life(CGameText* p) {
        const LONG nId = p->m_id;
        int n = 0;
        while (Registered(nId) && n < 1000) {
            p->AIUpdate();
            n++;
        }
        return n - 1;
    }

    WORD m_nScreenWidth = 0;
    WORD m_nScreenHeight = 0;
};

TEST_F(GameTextTest, ALineLivesByItsTimeFactorAndALongTextLongest) {
    AddFont();
    struct SCase {
        BYTE nFactor;
        std::string sText;
        int nLife;
    } aCases[] = {{10, "Hello", 50}, {1, "Hello", 65}, {1, std::string(300, 'a'), 500}};
    for (const SCase& c : aCases) {
        CGameText* p = new CGameText(m_pArea, {300, 200}, c.nFactor, 5, c.sText.c_str());
        ASSERT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
        EXPECT_EQ(Life(p), c.nLife) << int(c.nFactor) << " " << c.sText.size();
    }
}

TEST_F(GameTextTest, ItFadesOverItsLastUpdatesAndTellsItsOwnerWhenItEnds) {
    AddFont();
    CPassObject* pOwner = Place(CGameObject::TYPE_NONE, {300, 200});
    CGameText* p = new CGameText(m_pArea, {300, 200}, 10, 5, "Hello");
    p->m_textObjectId = pOwner->m_id;
    pOwner->m_textObjectId = p->m_id;
    std::vector<int> aGrey;
    for (int i = 0; i < 50; i++) {
        p->AIUpdate();
        if (i >= 45) aGrey.push_back(p->GetGrey());
    }
    EXPECT_EQ(aGrey, (std::vector<int>{224, 193, 162, 131, 100}));
    const LONG nId = p->m_id;
    p->AIUpdate();
    EXPECT_FALSE(Registered(nId));
    EXPECT_EQ(pOwner->m_textObjectId, 0);
}

// The area's pass runs a text on every second update, the clock standing or
// not: a paused game's texts still go.
TEST_F(GameTextTest, TheAreasPassCountsATextDownDuringAPause) {
    AddFont();
    Game()->m_worldTime.m_active = FALSE;
    CPassObject* pOwner = Place(CGameObject::TYPE_NONE, {300, 200});
    CGameText* p = new CGameText(m_pArea, {300, 200}, 10, 5, "Hello");
    const LONG nId = p->m_id;
    p->m_textObjectId = pOwner->m_id;
    pOwner->m_textObjectId = nId;
    int nTicks = 0;
    while (Registered(nId) && nTicks < 400) {
        Tick();
        nTicks++;
    }
    // Fifty updates of life and the one that ends it, one tick in two.
    EXPECT_GE(nTicks, 101);
    EXPECT_LE(nTicks, 102);
    EXPECT_EQ(pOwner->m_textObjectId, 0);
}

TEST_F(GameTextTest, ItStandsOverItsOwner) {
    AddFont();
    CPassCreature* pCreature = new CPassCreature(Objects());
    pCreature->AddToArea(m_pArea, {300, 300}, 0, CGameObject::LIST_FRONT);
    CPassObject* pChest = Place(CGameObject::TYPE_CONTAINER, {400, 300});
    struct SCase {
        CGameObject* pOwner;
        WORD nAnimation;
        LONG y;
    } aCases[] = {{pCreature, 0, 235}, {pCreature, 0xE048, 205}, {pChest, 0, 280}};
    for (const SCase& c : aCases) {
        pCreature->m_animation.m_animation->m_animationID = c.nAnimation;
        CGameText* p = new CGameText(m_pArea, {0, 0}, 10, 5, "Hello");
        ASSERT_EQ(p->GetNumberOfLines(), 1);
        p->m_textObjectId = c.pOwner->m_id;
        POINT pt{0, 0};
        ASSERT_TRUE(p->FollowOwner(pt));
        EXPECT_EQ(pt.x, c.pOwner->GetPos()->x);
        EXPECT_EQ(pt.y, c.y) << c.nAnimation;
    }
    // An owner that went leaves the text drawn nowhere.
    CGameText* p = new CGameText(m_pArea, {0, 0}, 10, 5, "Hello");
    p->m_textObjectId = 999999;
    POINT pt{0, 0};
    EXPECT_FALSE(p->FollowOwner(pt));
}

TEST_F(GameTextTest, MovedTextIsKeptInsideTheView) {
    AddFont();
    CGameText* p = new CGameText(m_pArea, {300, 200}, 10, 5, "Hello");
    // The view shows 512 by 384 pixels from (0, 0).
    p->SetPosition({2, 150});
    EXPECT_GT(p->GetPos()->x, 2) << "pushed right off the left edge";
    EXPECT_EQ(p->GetPos()->y, 150);
    p->SetPosition({600, 1000});
    EXPECT_LT(p->GetPos()->x, 512);
    EXPECT_LT(p->GetPos()->y, 384);
    p->SetPosition({256, 192});
    EXPECT_EQ(p->GetPos()->x, 256) << "inside the view it stays where it is put";
    EXPECT_EQ(p->GetPos()->y, 192);
}

TEST_F(GameTextTest, WithoutItsFontATextNeverEndsOnItsOwn) {
    CGameText* p = new CGameText(m_pArea, {300, 200}, 10, 5, "Hello");
    EXPECT_EQ(p->m_nRemaining, -1);
    EXPECT_EQ(p->GetNumberOfLines(), 0);
    for (int i = 0; i < 100; i++) p->AIUpdate();
    EXPECT_TRUE(Registered(p->m_id));
}

}  // namespace
