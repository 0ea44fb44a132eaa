// The pictures of the load and save screens' slots as they are drawn: the
// screen picture a save keeps, "QUORVEL" in the place of a missing one, the
// portraits a save has and nothing for those it lacks, each clipped to its
// button and to the area being redrawn.
#include <filesystem>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BitmapWriter.h"
#include "DisplayFixture.h"
#include "GameRecordWriter.h"
#include "screens/SaveGameSlot.h"

namespace {

// The helpers put a save together on disk and measure what is drawn of it: MakeSave writes the
// folder and its game record, WritePicture adds bitmaps to that folder, and Lit counts the pixels
// that are not black. The counts mean something only after FillBack(0), and only for pictures
// without black pixels.
class SaveSlotPictureDrawTest : public DisplayTest {
protected:
    void MakeSave(const std::string& sFolder) {
        std::filesystem::create_directories(PathOf("save/" + sFolder));
        std::vector<uint8_t> a;
        std::string sError;
        // ASSERT_TRUE returns from this helper alone; the calling case is marked failed but runs
        // on.
        ASSERT_TRUE(CGameRecordWriter::GameRecordFromJson({{"time", 100}}, a, sError)) << sError;
        WriteFile("save/" + sFolder + "/QUORVEL.GAM", std::string(a.begin(), a.end()));
    }
    // A 24-bit picture of one colour.
    void WritePicture(const std::string& sPath, int nWidth, int nHeight, uint32_t rgb) {
        SBitmapSource cBitmap;
        cBitmap.nWidth = nWidth;
        cBitmap.nHeight = nHeight;
        cBitmap.nBits = 24;
        // One value a pixel, as 0xRRGGBB: 0xC02010 is read back from the surface as Rgb(0xC0,
        // 0x20, 0x10).
        cBitmap.aPixels.assign(static_cast<size_t>(nWidth * nHeight), rgb);
        const std::vector<uint8_t> a = CBitmapWriter::WriteBitmap(cBitmap);
        WriteFile(sPath, std::string(a.begin(), a.end()));
    }
    // Right and bottom are exclusive, so a drawn picture of 4 x 2 counts 8.
    int Lit(const RECT& r) {
        int n = 0;
        for (LONG y = r.top; y < r.bottom; y++) {
            for (LONG x = r.left; x < r.right; x++) n += Pixel(x, y) != 0 ? 1 : 0;
        }
        return n;
    }
    // 60 x 50, larger than the pictures of the first case, so those are drawn whole.
    const RECT m_rButton = {100, 100, 160, 150};
    const RECT m_rScreen = {0, 0, 640, 480};
};

TEST_F(SaveSlotPictureDrawTest, ASlotShowsItsOwnPicturesOrTheStandInAndNothingBeyondTheList) {
    StartGame();
    MakeSave("000000003-Pictures");
    WritePicture("save/000000003-Pictures/QUORVEL.BMP", 4, 2, 0xC02010);
    WritePicture("save/000000003-Pictures/PORTRT1.BMP", 3, 3, 0x00FF00);
    MakeSave("000000004-Bare");
    CSaveGameSlotList cList(FALSE);
    cList.EnumerateGameSlots(m_pApp->GetObjectGame());
    ASSERT_EQ(cList.m_nNumGameSlots, 2);

    // Entry 0 is the save with pictures and entry 1 the bare one. Of the portraits only
    // PORTRT1.BMP exists, so member 1 of entry 0 is drawn and member 0 is not. Entry 2 is one past
    // the two saves.
    struct SCase {
        const char* szWhat;
        int nMember;  // -1 the screen picture
        int nEntry;
        BOOL bDrawn;
        int nLit;
        DWORD rgbCorner;
    } aCases[] = {
        {"its own screen picture", -1, 0, TRUE, 4 * 2, Rgb(0xC0, 0x20, 0x10)},
        {"the stand-in for a missing one", -1, 1, TRUE, 16 * 12, Rgb(70, 70, 70)},
        {"a portrait it has", 1, 0, TRUE, 3 * 3, Rgb(0, 0xFF, 0)},
        {"a portrait it lacks", 0, 0, FALSE, 0, 0},
        {"a portrait of a save without any", 1, 1, FALSE, 0, 0},
        {"a slot past the list", -1, 2, FALSE, 0, 0},
        {"a portrait past the list", 1, 2, FALSE, 0, 0},
        {"a member past the six", 6, 0, FALSE, 0, 0},
    };
    for (const SCase& c : aCases) {
        // Cleared for each row, or the picture of the row before would be counted again.
        FillBack(0);
        const BOOL bDrawn = c.nMember < 0 ? cList.RenderScreenShot(c.nEntry, m_rButton, m_rScreen)
                                          : cList.RenderPortrait(c.nMember, c.nEntry, m_rButton, m_rScreen);
        EXPECT_EQ(bDrawn, c.bDrawn) << c.szWhat;
        // Counted over the whole screen, not just the button, so a pixel drawn outside the button
        // breaks the count too.
        EXPECT_EQ(Lit(m_rScreen), c.nLit) << c.szWhat;
        EXPECT_EQ(Pixel(m_rButton.left, m_rButton.top), c.rgbCorner) << c.szWhat;
    }
    // The stand-in is the sample one: a light box inside a dark frame.
    FillBack(0);
    cList.RenderScreenShot(1, m_rButton, m_rScreen);
    // Three pixels in from the corner is already past the frame.
    EXPECT_EQ(Pixel(m_rButton.left + 3, m_rButton.top + 3), Rgb(200, 200, 200));
}

TEST_F(SaveSlotPictureDrawTest, APictureKeepsInsideItsButtonAndTheRedrawnArea) {
    StartGame();
    MakeSave("000000003-Pictures");
    WritePicture("save/000000003-Pictures/QUORVEL.BMP", 20, 10, 0xFFFFFF);
    CSaveGameSlotList cList(FALSE);
    cList.EnumerateGameSlots(m_pApp->GetObjectGame());
    ASSERT_EQ(cList.m_nNumGameSlots, 1);
    const RECT rSmall = {100, 100, 108, 104};
    FillBack(0);
    EXPECT_TRUE(cList.RenderScreenShot(0, rSmall, m_rScreen));
    // The 20 x 10 picture loses 12 columns and 6 rows: 8 x 4 = 32 pixels are left.
    EXPECT_EQ(Lit(m_rScreen), 8 * 4) << "cut to the button";
    // The picture starts at (100, 100) and this area ends before (103, 102), which leaves columns
    // 100 to 102 and rows 100 and 101.
    const RECT rRedrawn = {90, 95, 103, 102};
    FillBack(0);
    EXPECT_TRUE(cList.RenderScreenShot(0, m_rButton, rRedrawn));
    EXPECT_EQ(Lit(m_rScreen), 3 * 2) << "cut to the area redrawn";
    FillBack(0);
    // The area ends at 50 and the button starts at 100, so the result is FALSE although the save
    // has its picture.
    EXPECT_FALSE(cList.RenderScreenShot(0, m_rButton, RECT{0, 0, 50, 50})) << "nothing of it shown";
    EXPECT_EQ(Lit(m_rScreen), 0);
}

TEST_F(SaveSlotPictureDrawTest, TheSaveScreensEmptySlotHasNoPicture) {
    StartGame();
    MakeSave("000000003-Pictures");
    CSaveGameSlotList cList(TRUE);
    cList.EnumerateGameSlots(m_pApp->GetObjectGame());
    // One save but two entries: a list made with TRUE has an empty slot besides the saves.
    ASSERT_EQ(cList.m_nNumGameSlots, 2);
    // The empty slot is told by its empty file name, so the case does not depend on which end of
    // the list it stands at.
    const int nEmpty = cList.GetGameSlot(0)->m_sFileName.IsEmpty() ? 0 : 1;
    ASSERT_TRUE(cList.GetGameSlot(nEmpty)->m_sFileName.IsEmpty());
    FillBack(0);
    EXPECT_FALSE(cList.RenderScreenShot(nEmpty, m_rButton, m_rScreen));
    EXPECT_EQ(Lit(m_rScreen), 0);
    EXPECT_TRUE(cList.RenderScreenShot(1 - nEmpty, m_rButton, m_rScreen)) << "the stand-in for the saved one";
}

}  // namespace
