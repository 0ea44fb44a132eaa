// Creature animations drawn from the art package's sprite sheets: the frame
// list is read or refused with its line named, a sheet that is no PNG is
// refused naming the file, and a frame lands in the game's cell with the
// point it stands on as its centre, its shadow on the shadow index, its
// colours matched to the animation's palette, in the game's direction; the
// families of eight facings (even or odd), nine and sixteen take the art's
// nearest direction (or the one a file names), a figure drawn one way only
// looks that way in all, the files of one figure share the frames they
// convert, and a sheet's palette
// is picked from its opaque colours, or, for a figure its creature colours,
// fitted with the creature's colour values; a figure of several sheets is
// laid together on the point each stands on, in colour ranges by
// brightness, skin apart, a paper doll enlarged into its halves, and a
// recolourable picture taken from a figure.
#include <png.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "JsonLibrary.h"

#include "AnimationWriter.h"
#include "ArtPngSupport.h"
#include "ArtFrameList.h"
#include "ArtPalette.h"
#include "ArtSheet.h"
#include "BitmapWriter.h"

namespace {

// A name no other run of the test takes at the same time.
std::filesystem::path TempFile(const std::string& sName) {
    static const std::string s_sRun = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::filesystem::temp_directory_path() / ("qv_art_" + s_sRun + "_" + sName);
}

TEST(ArtFrameListTest, MalformedListsAreRefusedNamingTheLine) {
    struct SCase {
        const char* szText;
        const char* szError;
    };
    const SCase aCases[] = {
        {"[stance]\nframe=0,0,0,0,1,1,0,0\n", "list line 2: a frame before the section's frame count"},
        {"[stance]\nframes=2\nframe=0,0,0,0,1,1,0\n", "list line 3: a frame is eight numbers"},
        {"[stance]\nframes=2\nframe=0,0,0,0,1,1,0,0,9\n", "list line 3: a frame is eight numbers"},
        {"[stance]\nframes=2\nframe=0,0,-1,0,1,1,0,0\n", "list line 3: a frame is eight numbers"},
        {"[stance]\nframes=2\nframe=0,0,x,0,1,1,0,0\n", "list line 3: a frame is eight numbers"},
        {"[stance]\nframes=2\nframe=2,0,0,0,1,1,0,0\n", "list line 3: frame 2 past the section's count"},
        {"[stance]\nframes=2\nframe=0,8,0,0,1,1,0,0\n", "list line 3: direction 8 is not 0 to 7"},
        {"[stance]\nframes=0\n", "list line 2: frames is 1 to 64"},
        {"[stance]\nframes=99999999999\n", "list line 2: frames is 1 to 64"},
        {"[stance]\nframes=2\nframes=2\n", "list line 3: frames given twice"},
        {"[stance\n", "list line 1: a section name is [name]"},
        {"[stance]\nframes\n", "list line 2: not key=value"},
    };
    for (const SCase& c : aCases) {
        CArtFrameList cList;
        std::string sError;
        EXPECT_FALSE(cList.Parse(c.szText, "list", sError)) << c.szText;
        EXPECT_EQ(sError.rfind(c.szError, 0), 0u) << c.szText << " gave " << sError;
    }
    CArtFrameList cList;
    std::string sError;
    ASSERT_TRUE(cList.Parse("image=x.png\n\n[die]\nframes=2\ntype=play_once\nframe=1,7,3,4,5,6,-2,9\n", "list", sError))
        << sError;
    EXPECT_EQ(cList.GetImage(), "x.png");
    ASSERT_NE(cList.Find("die"), nullptr);
    EXPECT_EQ(cList.Find("run"), nullptr);
    const SArtFrame& f = cList.Find("die")->aFrames[1][7];
    EXPECT_TRUE(f.bSet);
    EXPECT_FALSE(cList.Find("die")->aFrames[0][7].bSet);
    EXPECT_EQ(f.x + f.y + f.nWidth + f.nHeight, 18);
    EXPECT_EQ(f.nOffsetX, -2);
    EXPECT_EQ(f.nOffsetY, 9);
}

TEST(ArtSheetTest, AFileThatIsNoPngIsRefusedNamingIt) {
    const std::filesystem::path sPath = TempFile("bad.png");
    for (const std::string& sBytes : {std::string("not a picture"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
        std::ofstream(sPath, std::ios::binary) << sBytes;
        CArtSheet cSheet;
        std::string sError;
        EXPECT_FALSE(cSheet.Load(sPath, sError));
        EXPECT_NE(sError.find(sPath.string()), std::string::npos) << sError;
    }
    CArtSheet cSheet;
    std::string sError;
    EXPECT_FALSE(cSheet.Load(TempFile("missing.png"), sError));
    std::filesystem::remove(sPath);
}

// A sheet of 4 x 3 pixels: a red column at x 0, a soft dark shadow at x 1,
// a clear pixel at x 2, a blue column at x 3.
void WriteSheet(const std::filesystem::path& sPath) {
    uint8_t a[3][4][4];
    for (int y = 0; y < 3; y++) {
        const uint8_t aRow[4][4] = {{250, 10, 10, 255}, {0, 0, 0, 120}, {90, 90, 90, 10}, {20, 20, 240, 255}};
        memcpy(a[y], aRow, sizeof(aRow));
    }
    ASSERT_TRUE(WriteRgbaPng(sPath, 4, 3, std::vector<uint8_t>(&a[0][0][0], &a[0][0][0] + sizeof(a))));
}

// The test sheet, written and read back.
void LoadSheet(const std::string& sName, CArtSheet& cSheet) {
    const std::filesystem::path sPath = TempFile(sName);
    WriteSheet(sPath);
    std::string sError;
    ASSERT_TRUE(cSheet.Load(sPath, sError)) << sError;
    std::filesystem::remove(sPath);
}

TEST(ArtAnimationTest, AFrameStandsOnItsOffsetWithItsShadowAndNearestColoursInTheGamesDirection) {
    CArtSheet cSheet;
    ASSERT_NO_FATAL_FAILURE(LoadSheet("sheet.png", cSheet));
    std::string sError;
    // The game's direction 0 looks down the screen: the art's direction 6.
    // Each other direction of the section is a 1 x 1 frame.
    std::string sList = "[run]\nframes=2\ntype=looped\n";
    for (int n = 0; n < 2; n++) {
        for (int d = 0; d < 8; d++) sList += "frame=" + std::to_string(n) + "," + std::to_string(d) + ",0,0,1,1,0,0\n";
    }
    sList += "[stance]\nframes=3\ntype=back_forth\n";
    for (int n = 0; n < 3; n++) {
        for (int d = 0; d < 8; d++) {
            const std::string sFrame = d == 6 && n == 0 ? "0,0,4,3,1,2" : "0,0,1,1,0,0";
            sList += "frame=" + std::to_string(n) + "," + std::to_string(d) + "," + sFrame + "\n";
        }
    }
    CArtFrameList cList;
    ASSERT_TRUE(cList.Parse(sList, "list", sError)) << sError;
    const nlohmann::json cSource = {
        {"palette", {{0, 255, 0}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}}},
        {"art", {{"sheet", "s.png"}, {"frames", "s.txt"}, {"colors", {2, 3}}}},
        {"colors", {{"shadow", 1}}}};
    SCellSource cCell;
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(
        cSource, {{"groups", {1}}, {"sections", {"run", "stance"}}, {"only", {0}}}, cSheet, cList, cCell, sError))
        << sError;
    // Group 0 stays empty; group 1 holds direction 0 alone, its back-and-forth
    // stance 0 1 2 1 with frame 1 stored once.
    ASSERT_EQ(cCell.aSequences.size(), 16u);
    for (size_t i = 0; i < 16; i++) EXPECT_EQ(cCell.aSequences[i].empty(), i != 8) << i;
    ASSERT_EQ(cCell.aSequences[8].size(), 4u);
    EXPECT_EQ(cCell.aSequences[8][1], cCell.aSequences[8][3]);
    EXPECT_EQ(cCell.aFrames.size(), 3u);
    const SCellFrameSource& f = cCell.aFrames[static_cast<size_t>(cCell.aSequences[8][0])];
    EXPECT_EQ(f.nWidth, 4);
    EXPECT_EQ(f.nHeight, 3);
    EXPECT_EQ(f.nCenterX, 1);
    EXPECT_EQ(f.nCenterY, 2);
    const std::vector<uint8_t> aRow = {2, 1, 0, 3};
    for (int y = 0; y < 3; y++) {
        EXPECT_EQ(std::vector<uint8_t>(f.aPixels.begin() + y * 4, f.aPixels.begin() + y * 4 + 4), aRow) << y;
    }
    // "stance:last" holds the section's last frame alone.
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(
        cSource, {{"groups", {0}}, {"sections", {"stance:last"}}, {"only", {0}}}, cSheet, cList, cCell, sError))
        << sError;
    EXPECT_EQ(cCell.aSequences[0].size(), 1u);
    EXPECT_EQ(cCell.aFrames.size(), 1u);
    // "run*3" shows each of its two frames three times, each stored once.
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(
        cSource, {{"groups", {0}}, {"sections", {"run*3"}}, {"only", {0}}}, cSheet, cList, cCell, sError))
        << sError;
    ASSERT_EQ(cCell.aSequences[0].size(), 6u);
    EXPECT_EQ(cCell.aFrames.size(), 2u);
    EXPECT_EQ(cCell.aSequences[0][2], cCell.aSequences[0][0]);
    EXPECT_NE(cCell.aSequences[0][3], cCell.aSequences[0][0]);
    // A mirrored file flips the picture about the point it stands on.
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(
        cSource, {{"groups", {1}}, {"sections", {"run", "stance"}}, {"only", {0}}, {"mirror", true}}, cSheet, cList,
        cCell, sError))
        << sError;
    const SCellFrameSource& m = cCell.aFrames[static_cast<size_t>(cCell.aSequences[8][0])];
    EXPECT_EQ(m.nCenterX, 2);
    EXPECT_EQ(std::vector<uint8_t>(m.aPixels.begin(), m.aPixels.begin() + 4), std::vector<uint8_t>({3, 0, 1, 2}));
    // Refusals name what is wrong.
    struct SRefusal {
        nlohmann::json cFile;
        const char* szError;
    };
    const SRefusal aRefusals[] = {
        {{{"groups", {0}}, {"sections", {"swing"}}}, "the art has no section [swing]"},
        {{{"groups", {2}}, {"sections", {"run"}}}, "each group of a file drawn from art names its art section"},
        {{{"groups", {0}}, {"sections", {"run:2"}}}, "\"run:2\": a section's frame is \"last\", \"reverse\" or 0 to 1"},
        {{{"groups", {0}}, {"sections", {"run:x"}}}, "\"run:x\": a section's frame is \"last\", \"reverse\" or 0 to 1"},
        {{{"groups", {0}}, {"sections", {"run*9"}}}, "\"run*9\": a frame is held 1 to 8 times"},
    };
    for (const SRefusal& r : aRefusals) {
        EXPECT_FALSE(CAnimationWriter::ArtCellFromJson(cSource, r.cFile, cSheet, cList, cCell, sError));
        EXPECT_EQ(sError.rfind(r.szError, 0), 0u) << sError;
    }
    CArtFrameList cOutside;
    ASSERT_TRUE(cOutside.Parse("[run]\nframes=1\nframe=0,6,2,0,4,3,0,0\n", "list", sError));
    EXPECT_FALSE(CAnimationWriter::ArtCellFromJson(cSource, {{"groups", {0}}, {"sections", {"run"}}, {"only", {0}}},
                                                   cSheet, cOutside, cCell, sError));
    EXPECT_NE(sError.find("lies outside its sheet"), std::string::npos) << sError;
}

// Each frame of the list stands 1 x 1 on the sheet's red corner; its offsets
// tell which direction and frame of the art a cell frame came from: x the
// direction, y the frame.
CArtFrameList DirectionList() {
    std::string sList = "[run]\nframes=3\ntype=play_once\n";
    for (int n = 0; n < 3; n++) {
        for (int d = 0; d < 8; d++) {
            sList += "frame=" + std::to_string(n) + "," + std::to_string(d) + ",0,0,1,1," + std::to_string(d) + "," +
                     std::to_string(n) + "\n";
        }
    }
    sList += "[still]\nframes=1\nframe=0,0,0,0,1,1,0,0\n[big]\nframes=1\n";
    for (int d = 0; d < 8; d++) sList += "frame=0," + std::to_string(d) + ",0,0,4,3,1,2\n";
    CArtFrameList cList;
    std::string sError;
    EXPECT_TRUE(cList.Parse(sList, "list", sError)) << sError;
    return cList;
}

TEST(ArtAnimationTest, EachFacingOfEveryFamilyIsDrawnAsTheArtsNearestDirection) {
    CArtSheet cSheet;
    ASSERT_NO_FATAL_FAILURE(LoadSheet("directions.png", cSheet));
    std::string sError;
    const CArtFrameList cList = DirectionList();
    // The game's facings count from down the screen through the left (4) and
    // up (8); the art's directions from the left (0) through up (2).
    // An odd facing, between two of the art's, takes the one clockwise of
    // it; a paper doll's one direction is facing 0. A file that names the
    // art's direction (a burst the art draws in variants, not facings)
    // shows that one in every sequence.
    struct SCase {
        int nDirections;
        bool bMirror;
        bool bOdd;
        std::vector<int> aArt;  // per sequence
        int nArtDirection;      // -1: none named
    };
    const SCase aCases[] = {
        {8, false, false, {6, 7, 0, 1, 2, 3, 4, 5}, -1},
        {8, true, false, {6, 5, 4, 3, 2, 1, 0, 7}, -1},
        {8, false, true, {7, 0, 1, 2, 3, 4, 5, 6}, -1},
        {8, true, true, {6, 5, 4, 3, 2, 1, 0, 7}, -1},
        {9, false, false, {6, 7, 7, 0, 0, 1, 1, 2, 2}, -1},
        {16, false, false, {6, 7, 7, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}, -1},
        {1, false, false, {6}, -1},
        {1, false, false, {0}, 0},
        {9, false, false, {3, 3, 3, 3, 3, 3, 3, 3, 3}, 3},
    };
    for (const SCase& c : aCases) {
        const nlohmann::json cSource = {{"palette", {{0, 255, 0}, {0, 0, 0}, {255, 0, 0}}},
                                        {"art", {{"sheet", "s.png"}, {"frames", "s.txt"}, {"colors", {2, 2}}}},
                                        {"directions", c.nDirections}};
        nlohmann::json cFile = {{"groups", {0}}, {"sections", {"run:0"}}, {"mirror", c.bMirror}, {"oddFacings", c.bOdd}};
        if (c.nArtDirection >= 0) cFile["artDirection"] = c.nArtDirection;
        SCellSource cCell;
        ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, cFile, cSheet, cList, cCell, sError)) << sError;
        ASSERT_EQ(cCell.aSequences.size(), c.aArt.size()) << c.nDirections;
        for (size_t d = 0; d < c.aArt.size(); d++) {
            ASSERT_EQ(cCell.aSequences[d].size(), 1u);
            const SCellFrameSource& f = cCell.aFrames[static_cast<size_t>(cCell.aSequences[d][0])];
            EXPECT_EQ(c.bMirror ? -f.nCenterX : f.nCenterX, c.aArt[d])
                << c.nDirections << (c.bOdd ? " odd" : "") << " sequence " << d;
        }
    }
    const nlohmann::json cSource = {{"palette", {{0, 255, 0}, {0, 0, 0}, {255, 0, 0}}},
                                    {"art", {{"sheet", "s.png"}, {"frames", "s.txt"}, {"colors", {2, 2}}}}};
    SCellSource cCell;
    // "run:reverse" plays the section backwards.
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, {{"groups", {0}}, {"sections", {"run:reverse"}}}, cSheet,
                                                  cList, cCell, sError))
        << sError;
    ASSERT_EQ(cCell.aSequences[0].size(), 3u);
    for (int n = 0; n < 3; n++) {
        EXPECT_EQ(cCell.aFrames[static_cast<size_t>(cCell.aSequences[0][static_cast<size_t>(n)])].nCenterY, 2 - n);
    }
    // A section the art draws in one direction only serves them all, stored once.
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, {{"groups", {0}}, {"sections", {"still"}}}, cSheet, cList,
                                                  cCell, sError))
        << sError;
    EXPECT_EQ(cCell.aFrames.size(), 1u);
    for (const std::vector<int>& a : cCell.aSequences) EXPECT_EQ(a, std::vector<int>({0}));
    // A segment keeps its quarter, the centre moved with it: the right-bottom
    // quarter of a 4 x 3 frame standing on (1, 2) is 2 x 1 and stands on (-1, 0).
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, {{"groups", {0}}, {"sections", {"big"}}, {"segment", 3}},
                                                  cSheet, cList, cCell, sError))
        << sError;
    const SCellFrameSource& q = cCell.aFrames[0];
    EXPECT_EQ(q.nWidth, 2);
    EXPECT_EQ(q.nHeight, 1);
    EXPECT_EQ(q.nCenterX, -1);
    EXPECT_EQ(q.nCenterY, 0);
    EXPECT_EQ(q.aPixels, std::vector<uint8_t>({0, 2}));
    struct SRefusal {
        nlohmann::json cSource;
        nlohmann::json cFile;
        const char* szError;
    };
    nlohmann::json cFive = cSource;
    cFive["directions"] = 5;
    const SRefusal aRefusals[] = {
        {cFive, {{"groups", {0}}, {"sections", {"run"}}}, "an animation drawn from art has 1, 8, 9 or 16 directions"},
        {cSource, {{"groups", {0}}, {"sections", {"run"}}, {"segment", 4}}, "segments are 0 to 3"},
        {cSource, {{"groups", {0}}, {"sections", {"run"}}, {"artDirection", 8}}, "an art direction is 0 to 7"},
    };
    for (const SRefusal& r : aRefusals) {
        EXPECT_FALSE(CAnimationWriter::ArtCellFromJson(r.cSource, r.cFile, cSheet, cList, cCell, sError));
        EXPECT_EQ(sError.rfind(r.szError, 0), 0u) << sError;
    }
}

TEST(ArtAnimationTest, APaletteIsPickedFromTheSheetsOpaqueColoursDarkestFirst) {
    CArtSheet cSheet;
    ASSERT_NO_FATAL_FAILURE(LoadSheet("palette.png", cSheet));
    // The soft shadow and the clear pixel are no colours of the figure; one
    // colour is the mean of the rest, and more than the sheet has gives
    // each of its own.
    struct SCase {
        int nColors;
        std::vector<CArtPalette::SColor> aColors;
    };
    const SCase aCases[] = {
        {1, {{135, 15, 125}}},
        {2, {{20, 20, 240}, {250, 10, 10}}},
        {8, {{20, 20, 240}, {250, 10, 10}}},
    };
    for (const SCase& c : aCases) EXPECT_EQ(CArtPalette::Pick(cSheet, c.nColors), c.aColors) << c.nColors;
}

// Files of one source share the frames they convert; a source of another
// palette or other layers sharing the cache gets its own frames, not those
// before.
TEST(ArtAnimationTest, FilesSharingConvertedFramesGetWhatEachWouldAlone) {
    CArtSheet cSheet;
    ASSERT_NO_FATAL_FAILURE(LoadSheet("shared.png", cSheet));
    std::string sError;
    const CArtFrameList cList = DirectionList();
    const nlohmann::json cRed = {{"palette", {{0, 255, 0}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}}},
                                 {"art", {{"sheet", "s.png"}, {"frames", "s.txt"}, {"colors", {2, 3}}}}};
    nlohmann::json cOneColour = cRed;
    cOneColour["art"]["colors"] = {3, 3};
    const nlohmann::json aFiles[] = {{{"groups", {0}}, {"sections", {"big"}}, {"segment", 0}},
                                     {{"groups", {0}}, {"sections", {"big"}}, {"segment", 3}},
                                     {{"groups", {0}}, {"sections", {"big"}}, {"mirror", true}}};
    // The same sheet drawn in the art's colours and in a colour range: one
    // layer set's frames are no use for the other.
    std::vector<SArtLayer> aPlain(1);
    aPlain[0].pSheet = &cSheet;
    aPlain[0].pList = &cList;
    std::vector<SArtLayer> aRanged = aPlain;
    aRanged[0].nRange = 2;
    SArtFrameCache cCache;
    for (const nlohmann::json& cSource : {cRed, cOneColour}) {
        for (const std::vector<SArtLayer>* pLayers : {&aPlain, &aRanged}) {
            for (const nlohmann::json& cFile : aFiles) {
                SCellSource cAlone, cShared;
                ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, cFile, *pLayers, cAlone, sError)) << sError;
                ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, cFile, *pLayers, cShared, sError, &cCache))
                    << sError;
                ASSERT_EQ(cShared.aFrames.size(), cAlone.aFrames.size());
                for (size_t i = 0; i < cAlone.aFrames.size(); i++) {
                    EXPECT_EQ(cShared.aFrames[i].aPixels, cAlone.aFrames[i].aPixels) << cFile.dump();
                    EXPECT_EQ(cShared.aFrames[i].nCenterX, cAlone.aFrames[i].nCenterX) << cFile.dump();
                    EXPECT_EQ(cShared.aFrames[i].nWidth, cAlone.aFrames[i].nWidth) << cFile.dump();
                }
            }
        }
    }
}

// A figure coloured by its creature: the palette the game makes of seven
// colour values, and the values fitted to a sheet of red and blue.
TEST(ArtAnimationTest, ColourValuesAreFittedSoThatTheirRangesAndBlendsShowTheSheetsColours) {
    CArtSheet cSheet;
    ASSERT_NO_FATAL_FAILURE(LoadSheet("ranges.png", cSheet));
    // Rows 0 and 1 are shades of red, 2 to 4 of blue.
    CArtPalette::SGradient aGradient(5);
    for (size_t y = 0; y < aGradient.size(); y++) {
        for (int s = 0; s < CArtPalette::SHADES; s++) {
            const uint8_t n = static_cast<uint8_t>(20 * s + 10);
            aGradient[y][static_cast<size_t>(s)] = y < 2 ? CArtPalette::SColor{n, 0, 0} : CArtPalette::SColor{0, 0, n};
        }
    }
    const std::vector<CArtPalette::SColor> aPalette = CArtPalette::RangePalette(aGradient, {0, 3, 9, 0, 0, 0, 0});
    ASSERT_EQ(aPalette.size(), 256u);
    EXPECT_EQ(aPalette[0], (CArtPalette::SColor{0, 255, 0}));
    EXPECT_EQ(aPalette[4 + 12 + 5], (CArtPalette::SColor{0, 0, 110}));
    // A value past the rows is row 0.
    EXPECT_EQ(aPalette[4 + 24 + 5], (CArtPalette::SColor{110, 0, 0}));
    // The first blend is ranges 0 and 1, from their third shades on.
    EXPECT_EQ(aPalette[88], (CArtPalette::SColor{25, 0, 25}));
    EXPECT_EQ(aPalette[88 + 8], (CArtPalette::SColor{50, 0, 0}));
    EXPECT_EQ(aPalette[255], (CArtPalette::SColor{190, 0, 0}));
    // Red serves the first range best; the second takes blue, whereupon
    // either is as good for the rest and the first of alike rows' middles
    // (1 of rows 0 and 1, 3 of 2 to 4) stays.
    EXPECT_EQ(CArtPalette::FitRanges(cSheet, aGradient), (std::array<int, CArtPalette::RANGES>{1, 3, 1, 1, 1, 1, 1}));
}

TEST(ArtAnimationTest, ALayerTheArtAlreadyShowsIsLeftClear) {
    const nlohmann::json cSource = {{"style", "none"}, {"palette", {{0, 255, 0}, {0, 0, 0}, {255, 0, 0}}},
                                    {"width", 8},      {"height", 6},
                                    {"directions", 8}, {"frames", 3}};
    SCellSource cCell;
    std::string sError;
    ASSERT_TRUE(CAnimationWriter::CellFromJson(cSource, {{"groups", {0}}}, cCell, sError)) << sError;
    ASSERT_EQ(cCell.aFrames.size(), 24u);
    for (const SCellFrameSource& f : cCell.aFrames) EXPECT_EQ(f.aPixels, std::vector<uint8_t>(48, 0));
}

// A sheet of the given pixels, four bytes each, row by row.
void WritePixels(const std::filesystem::path& sPath, int nWidth, int nHeight, const std::vector<uint8_t>& aRgba) {
    ASSERT_TRUE(WriteRgbaPng(sPath, nWidth, nHeight, aRgba));
}

// A sheet read back from the pixels given.
void LoadPixels(const std::string& sName, int nWidth, int nHeight, const std::vector<uint8_t>& aRgba,
                CArtSheet& cSheet) {
    const std::filesystem::path sPath = TempFile(sName);
    WritePixels(sPath, nWidth, nHeight, aRgba);
    std::string sError;
    ASSERT_TRUE(cSheet.Load(sPath, sError)) << sError;
    std::filesystem::remove(sPath);
}

// A frame list of one section whose every frame and direction is the
// rectangle given (x, y, width, height, offset x, offset y).
std::string OneRectList(const char* szSection, int nFrames, const std::string& sRect) {
    std::string s = std::string("[") + szSection + "]\nframes=" + std::to_string(nFrames) + "\ntype=play_once\n";
    for (int n = 0; n < nFrames; n++) {
        for (int d = 0; d < 8; d++) s += "frame=" + std::to_string(n) + "," + std::to_string(d) + "," + sRect + "\n";
    }
    return s;
}

TEST(ArtAnimationTest, LayersLieOnTheirGroundPointInColourRangesTheSkinApartAndShadowsUnderColour) {
    // The lower layer: a shadow, then grey; the upper, standing one pixel
    // further left: skin, blue over the shadow, a shadow over the grey.
    CArtSheet cLower, cUpper;
    LoadPixels("lower.png", 2, 1, {0, 0, 0, 120, 120, 120, 120, 255}, cLower);
    LoadPixels("upper.png", 3, 1, {200, 150, 100, 255, 20, 20, 240, 255, 0, 0, 0, 120}, cUpper);
    std::string sError;
    CArtFrameList cLowerList, cUpperList;
    ASSERT_TRUE(cLowerList.Parse(OneRectList("stance", 1, "0,0,2,1,0,0"), "lower", sError)) << sError;
    ASSERT_TRUE(cUpperList.Parse(OneRectList("stance", 1, "0,0,3,1,1,0"), "upper", sError)) << sError;
    const nlohmann::json cSource = {{"art", nlohmann::json::object()}, {"colors", {{"shadow", 1}}}};
    std::vector<SArtLayer> aLayers(2);
    aLayers[0].pSheet = &cLower;
    aLayers[0].pList = &cLowerList;
    aLayers[0].nRange = 2;
    aLayers[1].pSheet = &cUpper;
    aLayers[1].pList = &cUpperList;
    aLayers[1].nRange = 1;
    aLayers[1].nSkin = 3;
    const nlohmann::json cFile = {{"groups", {0}}, {"sections", {"stance"}}, {"only", {0}}};
    SCellSource cCell;
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, cFile, aLayers, cCell, sError)) << sError;
    ASSERT_EQ(cCell.aFrames.size(), 1u);
    const SCellFrameSource& f = cCell.aFrames[0];
    EXPECT_EQ(f.nWidth, 3);
    EXPECT_EQ(f.nCenterX, 1);
    // Skin (brightness 155) is shade 11 of range 3, blue (68) shade 5 of the
    // upper layer's range 1, grey (120) shade 9 of the lower's range 2.
    EXPECT_EQ(f.aPixels, std::vector<uint8_t>({4 + 36 + 11, 4 + 12 + 5, 4 + 24 + 9}));
    // A shadow layer keeps the shadow alone; an overlay without its shadow
    // leaves the ground clear.
    aLayers.resize(1);
    aLayers[0].bShadowOnly = true;
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, cFile, aLayers, cCell, sError)) << sError;
    EXPECT_EQ(cCell.aFrames[0].aPixels, std::vector<uint8_t>({1, 0}));
    aLayers[0].bShadowOnly = false;
    aLayers[0].bShadow = false;
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, cFile, aLayers, cCell, sError)) << sError;
    EXPECT_EQ(cCell.aFrames[0].aPixels, std::vector<uint8_t>({0, 4 + 24 + 9}));
    // A part's soft edge: half-clear dark grey (a thin blade) is colour, a
    // half-clear near-black haze shadow, a faint pixel nothing.
    CArtSheet cSoft;
    LoadPixels("soft.png", 3, 1, {70, 70, 70, 140, 10, 10, 10, 140, 200, 200, 200, 30}, cSoft);
    CArtFrameList cSoftList;
    ASSERT_TRUE(cSoftList.Parse(OneRectList("stance", 1, "0,0,3,1,0,0"), "soft", sError)) << sError;
    std::vector<SArtLayer> aSoft(1);
    aSoft[0].pSheet = &cSoft;
    aSoft[0].pList = &cSoftList;
    aSoft[0].nRange = 2;
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, cFile, aSoft, cCell, sError)) << sError;
    EXPECT_EQ(cCell.aFrames[0].aPixels, std::vector<uint8_t>({4 + 24 + 5, 1, 0}));
    // Lifted, the blade is drawn shades brighter, up to the range's last.
    aSoft[0].nLift = 3;
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, cFile, aSoft, cCell, sError)) << sError;
    EXPECT_EQ(cCell.aFrames[0].aPixels[0], 4 + 24 + 8);
    aSoft[0].nLift = 11;
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(cSource, cFile, aSoft, cCell, sError)) << sError;
    EXPECT_EQ(cCell.aFrames[0].aPixels[0], 4 + 24 + 11);
    // Layers whose sections differ in frames cannot step together; a range
    // past the seventh names no colours.
    CArtFrameList cLonger;
    ASSERT_TRUE(cLonger.Parse(OneRectList("stance", 2, "0,0,2,1,0,0"), "longer", sError)) << sError;
    aLayers = {aLayers[0], aLayers[0]};
    aLayers[1].pList = &cLonger;
    EXPECT_FALSE(CAnimationWriter::ArtCellFromJson(cSource, cFile, aLayers, cCell, sError));
    EXPECT_NE(sError.find("differ in the frames of section [stance]"), std::string::npos) << sError;
    // Layers standing too far apart would make a frame past any figure's size.
    CArtFrameList cFar;
    ASSERT_TRUE(cFar.Parse(OneRectList("stance", 1, "0,0,2,1,-1200,0"), "far", sError)) << sError;
    aLayers[1].pList = &cFar;
    EXPECT_FALSE(CAnimationWriter::ArtCellFromJson(cSource, cFile, aLayers, cCell, sError));
    EXPECT_NE(sError.find("lie over 1024 pixels apart"), std::string::npos) << sError;
    aLayers[1].pList = &cLowerList;
    aLayers[1].nRange = 7;
    EXPECT_FALSE(CAnimationWriter::ArtCellFromJson(cSource, cFile, aLayers, cCell, sError));
    EXPECT_NE(sError.find("colour ranges 0 to 6"), std::string::npos) << sError;
}

TEST(ArtAnimationTest, APaperDollIsItsFigureEnlargedStandingInItsFrameCutIntoHalves) {
    CArtSheet cSheet;
    LoadPixels("dot.png", 1, 1, {120, 120, 120, 255}, cSheet);
    std::string sError;
    CArtFrameList cList;
    ASSERT_TRUE(cList.Parse(OneRectList("stance", 2, "0,0,1,1,0,0"), "list", sError)) << sError;
    std::vector<SArtLayer> aLayers(1);
    aLayers[0].pSheet = &cSheet;
    aLayers[0].pList = &cList;
    aLayers[0].nRange = 2;
    // The dot, twice its size, stands at (2, 3) of a 4 x 4 frame: the lower
    // half's last row holds it at x 2 and 3, the upper half nothing.
    const nlohmann::json cSource = {{"art", {{"scale", 2}}}, {"directions", 1}, {"width", 4},
                                    {"height", 4},           {"centerX", 2},    {"centerY", 3}};
    SCellSource cCell;
    ASSERT_TRUE(CAnimationWriter::ArtCellFromJson(
        cSource, {{"groups", {0}}, {"sections", {"stance:0"}}, {"halves", true}}, aLayers, cCell, sError))
        << sError;
    ASSERT_EQ(cCell.aSequences.size(), 1u);
    ASSERT_EQ(cCell.aSequences[0].size(), 3u);
    EXPECT_EQ(cCell.aSequences[0][1], cCell.aSequences[0][2]);
    const SCellFrameSource& cUpper = cCell.aFrames[static_cast<size_t>(cCell.aSequences[0][0])];
    const SCellFrameSource& cLower = cCell.aFrames[static_cast<size_t>(cCell.aSequences[0][1])];
    EXPECT_EQ(cUpper.aPixels, std::vector<uint8_t>(8, 0));
    EXPECT_EQ(cLower.aPixels, std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 37, 37}));
    EXPECT_EQ(cLower.nCenterX, 0);
    EXPECT_EQ(cLower.nCenterY, 0);
}

TEST(ArtAnimationTest, ARecolourablePictureTakenFromAFigureKeepsItsRangesAsShadesAndTheRestClear) {
    SCellSource cCell;
    SCellFrameSource cFrame;
    cFrame.nWidth = 5;
    cFrame.nHeight = 1;
    // Clear, shadow, the skin's brightest shade, the metal's darkest and an
    // entry past the ranges.
    cFrame.aPixels = {0, 1, 4 + 12 * 3 + 11, 4 + 12 * 0 + 0, 100};
    cCell.aFrames.push_back(cFrame);
    cCell.aSequences.push_back({0});
    SPalettedSource cPicture;
    std::string sError;
    ASSERT_TRUE(CBitmapWriter::PalettedFromCell(cCell, cPicture, sError)) << sError;
    EXPECT_EQ(cPicture.nWidth, 5u);
    EXPECT_EQ(cPicture.nHeight, 1u);
    // The picture's range 0 is the skin's colour choice, its range 2 the
    // metal's.
    const uint32_t CLEAR = CBitmapWriter::CLEAR_PIXEL;
    EXPECT_EQ(cPicture.aPixels, std::vector<uint32_t>({CLEAR, CLEAR, 0 << 8 | 255, 2 << 8 | 0, CLEAR}));
    cCell.aSequences = {{}};
    EXPECT_FALSE(CBitmapWriter::PalettedFromCell(cCell, cPicture, sError));
    EXPECT_EQ(sError, "the animation's first sequence is empty");
}

}  // namespace
