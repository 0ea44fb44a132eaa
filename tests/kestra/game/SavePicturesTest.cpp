// The pictures a save carries, taken by the frame: the visible area drawn
// and captured at a fifth of its size with the party's portraits at half
// theirs, staged in the save root's "default" folder and moved into the
// save that asks for them; a request with no area to draw is let go.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "DisplayFixture.h"
#include "SampleGameTestSupport.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/SavePictures.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"

namespace {

class SavePicturesTest : public DisplayTest {
protected:
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    // Width and height of a bitmap file's picture; (0, 0) for no bitmap.
    std::pair<LONG, LONG> Size(const std::string& sFile) {
        const std::string s = ReadFile(sFile);
        if (s.size() < 54 || s.compare(0, 2, "BM") != 0) return {0, 0};
        LONG w = 0;
        LONG h = 0;
        memcpy(&w, s.data() + 18, 4);
        memcpy(&h, s.data() + 22, 4);
        return {w, h};
    }
};

TEST_F(SavePicturesTest, TheFrameCapturesTheAreaAndPortraitsAndTheSaveTakesThem) {
    StartGame();
    Game()->InitGame();
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    ASSERT_EQ(Game()->GetVisibleArea(), pArea);
    ASSERT_NE(AddSampleMember(Game(), pArea, POINT{300, 260}), nullptr);
    Game()->m_sSaveGame = "000000003-Road";
    std::filesystem::create_directories(PathOf("save/000000003-Road"));

    // Single play in software drawing, as the options screen asks before
    // the save screen opens: the pictures are staged.
    Game()->m_bCaptureSaveImages = TRUE;
    Game()->m_bSaveImagesPrepared = FALSE;
    Game()->SynchronousUpdate();
    EXPECT_FALSE(Game()->m_bCaptureSaveImages);
    const RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    RECT rView;
    ASSERT_TRUE(IntersectRect(&rView, &pArea->m_cVantorel.m_rViewport, &rScreen));
    const std::pair<LONG, LONG> cShot = Size("save/default/QUORVEL.BMP");
    EXPECT_EQ(cShot.first, (rView.right - rView.left) / 5);
    EXPECT_EQ(cShot.second, (rView.bottom - rView.top) / 5);
    EXPECT_GT(Size("save/default/PORTRT0.BMP").first, 0);
    EXPECT_FALSE(Exists("save/default/PORTRT1.BMP")) << "one member, one portrait";

    // The save's own request moves them in.
    Game()->m_bSaveImagesPrepared = TRUE;
    Game()->m_bCaptureSaveImages = TRUE;
    Game()->SynchronousUpdate();
    EXPECT_FALSE(Game()->m_bCaptureSaveImages);
    EXPECT_FALSE(Game()->m_bSaveImagesPrepared);
    EXPECT_EQ(Size("save/000000003-Road/QUORVEL.BMP"), cShot);
    EXPECT_GT(Size("save/000000003-Road/PORTRT0.BMP").first, 0);
    EXPECT_FALSE(Exists("save/default/QUORVEL.BMP"));
    EXPECT_FALSE(Exists("save/default/PORTRT0.BMP"));
}

// A small portrait the capture cannot take as it is, of 4, 16 or 32 bits,
// goes into the save as the game's stand-in portrait; the member's own
// portrait goes in as itself.
TEST_F(SavePicturesTest, APortraitOfAnotherDepthIsSavedAsTheStandIn) {
    // The builder's 4-bit portrait, where the game looks for pictures.
    std::filesystem::copy_file(PathOf("portraits/FOURBITL.BMP"), PathOf("override/FOURBITS.BMP"));
    StartGame();
    Game()->InitGame();
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pMember = AddSampleMember(Game(), pArea, POINT{300, 260});
    ASSERT_NE(pMember, nullptr);
    Game()->m_sSaveGame = "000000003-Road";
    // Every picture is taken at half its size; the stand-in is 20 by 30.
    const struct {
        const char* szPortrait;
        std::pair<LONG, LONG> cSaved;
    } aCases[] = {
        {"FOURBITS", {10, 15}},
        {"QVDEEP16", {10, 15}},
        {"QVDEEP32", {10, 15}},
        {nullptr, {19, 30}},
    };
    BYTE* pName = &pMember->BaseStat(CGAMESPRITE_BASESTATS_PORTRAIT_SMALL);
    BYTE aOwn[8];
    memcpy(aOwn, pName, 8);
    for (const auto& c : aCases) {
        memset(pName, 0, 8);
        if (c.szPortrait != nullptr) {
            memcpy(pName, c.szPortrait, strlen(c.szPortrait));
        } else {
            memcpy(pName, aOwn, 8);
        }
        Game()->m_bCaptureSaveImages = TRUE;
        Game()->m_bSaveImagesPrepared = FALSE;
        Game()->SynchronousUpdate();
        EXPECT_EQ(Size("save/default/PORTRT0.BMP"), c.cSaved) << (c.szPortrait != nullptr ? c.szPortrait : "its own");
    }
}

// The update thread asks; the main thread's next frame takes the pictures
// and the request waits for it.
TEST_F(SavePicturesTest, ARequestIsServedByTheNextFrame) {
    StartGame();
    Game()->InitGame();
    ASSERT_NE(Game()->LoadArea(CResRef("AR0100"), 255, 0, 0), nullptr);
    Game()->m_sSaveGame = "000000003-Road";
    std::atomic<bool> bStop{false};
    std::thread cFrames([&]() {
        while (!bStop) {
            if (m_pApp->m_bRenderRequested) {
                Game()->SynchronousUpdate();
                m_pApp->m_bRenderRequested = FALSE;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    CSavePictures::Request(*Game());
    bStop = true;
    cFrames.join();
    EXPECT_FALSE(Game()->m_bCaptureSaveImages) << "taken by the frame";
    EXPECT_TRUE(Game()->m_bSaveImagesPrepared) << "software drawing stages them";
    EXPECT_EQ(Game()->m_bCaptureIntoSave, 0);
    EXPECT_GT(Size("save/default/QUORVEL.BMP").first, 0);
}

// A fade-in that the loading display asked of the next frame survives the
// picture's own drawing of the area, and the frame then uses it.
TEST_F(SavePicturesTest, TheCaptureLeavesTheNextFramesFadeIn) {
    StartGame();
    Game()->InitGame();
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    Game()->m_sSaveGame = "000000003-Road";
    CVidMode* pMode = m_pApp->GetCurrentVideoMode();
    ASSERT_NE(pMode, nullptr);
    pMode->m_nFadeLevel = 20;
    CGameArea::s_bFadeInOnce = 1;
    Game()->m_bCaptureSaveImages = TRUE;
    Game()->m_bSaveImagesPrepared = FALSE;
    Game()->SynchronousUpdate();
    EXPECT_GT(Size("save/default/QUORVEL.BMP").first, 0);
    EXPECT_EQ(CGameArea::s_bFadeInOnce.load(), 1) << "still the next frame's";
    EXPECT_EQ(pMode->m_nFadeLevel, 20) << "the picture did not start the fade";
    pArea->Render(pMode, CVIDVNT_SURFACE_BACK);
    EXPECT_EQ(CGameArea::s_bFadeInOnce.load(), 0);
    EXPECT_EQ(pMode->m_nFadeLevel, 0) << "the frame fades in";
}

// An object of the area that notes, each time it is drawn, whether the
// video mode would draw the pointer.
class CPointerWitness : public CGameObject {
public:
    void Render(CGameArea* /*pArea*/, CVidMode* pVidMode, INT /*nSurface*/) override {
        m_nDrawn++;
        m_bPointerSeen = m_bPointerSeen || (pVidMode->m_bPointerShown && pVidMode->m_bPointerInside);
    }
    int m_nDrawn = 0;
    bool m_bPointerSeen = false;
};

// The pointer belongs to the screen, not to the picture: the area is drawn
// for the picture without it, and the player has it back afterwards.
TEST_F(SavePicturesTest, ThePictureLeavesThePointerOut) {
    StartGame();
    Game()->InitGame();
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CPointerWitness* pWitness = new CPointerWitness();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pWitness->m_id, pWitness), CGameObjectArray::SUCCESS);
    pWitness->AddToArea(pArea, POINT{300, 260}, 0, CGameObject::LIST_FRONT);
    pArea->UpdateSortedLists();
    Game()->m_sSaveGame = "000000003-Road";
    CVidMode* pMode = m_pApp->GetCurrentVideoMode();
    ASSERT_NE(pMode, nullptr);
    pMode->m_bPointerShown = TRUE;
    pMode->m_bPointerInside = TRUE;
    Game()->m_bCaptureSaveImages = TRUE;
    Game()->m_bSaveImagesPrepared = FALSE;
    Game()->SynchronousUpdate();
    EXPECT_GT(Size("save/default/QUORVEL.BMP").first, 0);
    ASSERT_GT(pWitness->m_nDrawn, 0) << "the area was drawn for the picture";
    EXPECT_FALSE(pWitness->m_bPointerSeen);
    EXPECT_TRUE(pMode->m_bPointerShown);
    EXPECT_TRUE(pMode->m_bPointerInside);
    pWitness->RemoveFromArea();
    CGameObject* pGone = nullptr;
    EXPECT_EQ(Game()->m_cObjectArray.Delete(pWitness->m_id, CGameObjectArray::THREAD_ASYNCH, &pGone),
              CGameObjectArray::SUCCESS);
    delete pWitness;
}

TEST_F(SavePicturesTest, ARequestWithNoAreaToDrawIsLetGo) {
    StartGame();
    Game()->InitGame();
    ASSERT_EQ(Game()->GetVisibleArea(), nullptr);
    Game()->m_sSaveGame = "000000003-Road";
    Game()->m_bCaptureSaveImages = TRUE;
    Game()->m_bSaveImagesPrepared = FALSE;
    Game()->SynchronousUpdate();
    EXPECT_FALSE(Game()->m_bCaptureSaveImages);
    EXPECT_FALSE(Exists("save/default/QUORVEL.BMP"));
}

}  // namespace
