// Icons and portraits drawn from the art package: a palette chosen from a
// picture's own colours keeps every colour that fits and gives the colours
// most pixels show their own entries; an icon is the grid square it names,
// in the sequences its uses draw, its corner or middle its centre; a portrait
// is cut to its bitmap's shape about the middle and each pixel is the mean of
// the art's pixels under it.
#include <png.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "JsonLibrary.h"

#include "ArtPalette.h"
#include "ArtPngSupport.h"
#include "ArtSheet.h"
#include "CellWriter.h"
#include "IconWriter.h"
#include "PortraitWriter.h"

namespace {

// A name no other run of the test takes at the same time.
std::filesystem::path TempFile(const std::string& sName) {
    // The run's part of the name is worked out once, on the first call, so every file of one run
    // shares it. The same sName therefore gives the same path each time, and a caller must be done
    // with one file before writing the next.
    static const std::string s_sRun = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::filesystem::temp_directory_path() / ("qv_pictures_" + s_sRun + "_" + sName);
}

// A sheet of the given red, green, blue and alpha bytes, read back as the
// builder reads one.
CArtSheet Sheet(int nWidth, int nHeight, const std::vector<uint8_t>& aRgba) {
    // Each sheet of a run goes through this one path. The file is removed before the sheet is
    // returned, so the tests work only from what Load took in.
    const std::filesystem::path sPath = TempFile("sheet.png");
    // These checks are EXPECT rather than ASSERT because an ASSERT returns without a value, which
    // a function returning a sheet cannot do. After a failure the code runs on and returns the
    // sheet as it stands.
    EXPECT_TRUE(WriteRgbaPng(sPath, nWidth, nHeight, aRgba));
    CArtSheet cSheet;
    std::string sError;
    EXPECT_TRUE(cSheet.Load(sPath, sError)) << sError;
    std::filesystem::remove(sPath);
    return cSheet;
}

// Two rows of three 2 x 2 squares; square n is grey 10 * n + 5, but for
// the clear top-left pixel of square 4.
CArtSheet SquaresSheet() {
    const int nWidth = 6, nHeight = 4;
    std::vector<uint8_t> aRgba(static_cast<size_t>(nWidth) * nHeight * 4);
    for (int y = 0; y < nHeight; y++) {
        for (int x = 0; x < nWidth; x++) {
            // The squares are numbered along the rows, three to a row. The pixel at x 3, y 2 gives
            // 1 * 3 + 1, which is square 4.
            const int nSquare = (y / 2) * 3 + x / 2;
            uint8_t* p = &aRgba[(static_cast<size_t>(y) * nWidth + x) * 4];
            // The greys are 5, 15, 25, 35, 45 and 55, all different, so a pixel's colour alone
            // tells which square it came from.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(10 * nSquare + 5);
            // Square 4 covers x 2 to 3 and y 2 to 3, so its clear pixel is at (2, 2). That pixel
            // still holds grey 45 in its colour bytes; only its alpha marks it as clear.
            p[3] = nSquare == 4 && x % 2 == 0 && y % 2 == 0 ? 0 : 255;
        }
    }
    return Sheet(nWidth, nHeight, aRgba);
}

// Reads entry n as 0xRRGGBB. An entry takes four bytes, blue first, then green and red, and the
// fourth is ignored: bytes 0x30, 0x20, 0x10 read as 0x102030. The index is not checked, so n must
// lie within the palette.
uint32_t Entry(const std::vector<uint8_t>& aPalette, int n) {
    const size_t i = static_cast<size_t>(n) * 4;
    return static_cast<uint32_t>(aPalette[i + 2]) << 16 | static_cast<uint32_t>(aPalette[i + 1]) << 8 | aPalette[i];
}

TEST(ArtPaletteTest, ColoursThatFitKeepTheirOwnEntriesAndCommonOnesStayExact) {
    // Every byte starts as 7, a value none of the colours below contains, so an entry that was
    // written can be told from one left alone.
    std::vector<uint8_t> aPalette(1024, 7);
    // The first colour is given twice but takes a single entry, which is why red comes directly
    // after it in entry 6.
    CArtPalette::Choose({0x102030, 0x102030, 0xFF0000}, 5, 8, aPalette);
    EXPECT_EQ(Entry(aPalette, 5), 0x102030u);
    EXPECT_EQ(Entry(aPalette, 6), 0xFF0000u);
    EXPECT_EQ(aPalette[7 * 4], 7) << "an entry the colours do not need stays";
    EXPECT_EQ(aPalette[4 * 4], 7) << "entries outside the range stay";

    // Two colours most pixels show among a spread of single greys: with four
    // entries, both keep one of their own, exactly.
    std::vector<uint32_t> aColors(200, 0x20A040);
    aColors.insert(aColors.end(), 200, 0xE0E0E0);
    // Multiplying by 0x010101 repeats n in all three bytes, giving greys from 0 to 0x272727. With
    // the two common colours that makes 42 different colours for four entries, so the greys must
    // share what is left.
    for (uint32_t n = 0; n < 40; n++) aColors.push_back(n * 0x010101);
    aPalette.assign(1024, 0);
    CArtPalette::Choose(aColors, 1, 4, aPalette);
    // A set is used because the test does not fix which of the four entries a common colour gets,
    // only that it is there exactly.
    std::set<uint32_t> aChosen;
    for (int n = 1; n <= 4; n++) aChosen.insert(Entry(aPalette, n));
    EXPECT_TRUE(aChosen.count(0x20A040)) << "the common green has its entry";
    EXPECT_TRUE(aChosen.count(0xE0E0E0)) << "the common white has its entry";
}

TEST(IconWriterTest, AnIconIsItsGridSquareInTheSequencesItsUsesDraw) {
    const CArtSheet cSheet = SquaresSheet();
    const nlohmann::json cSource = {{"sheet", "s.png"}, {"size", 2}};
    SCellSource cCell;
    std::string sError;
    ASSERT_TRUE(CIconWriter::IconFromJson(cSource, {{"name", "I"}, {"cell", 4}}, cSheet, cCell, sError)) << sError;
    ASSERT_EQ(cCell.aFrames.size(), 1u);
    // Both sequences draw frame 0: the picture is stored once and shared, not stored once for each
    // use.
    EXPECT_EQ(cCell.aSequences, (std::vector<std::vector<int>>{{0}, {0}})) << "the book's and the inventory's";
    // This refers into cCell, which the next call of IconFromJson fills anew, so f is used only up
    // to the end of the loop below.
    const SCellFrameSource& f = cCell.aFrames[0];
    EXPECT_EQ(f.nWidth, 2);
    EXPECT_EQ(f.nHeight, 2);
    EXPECT_EQ(f.nCenterX, 0);
    EXPECT_EQ(f.nCenterY, 0);
    // Index 0 stands for clear, so an opaque pixel must never be given it. The checks on the
    // pixels below rest on this.
    EXPECT_EQ(cCell.nTransparent, 0);
    EXPECT_EQ(Entry(cCell.aPalette, 0), 0x00FF00u) << "the transparent entry";
    EXPECT_EQ(f.aPixels[0], 0) << "the clear pixel";
    for (int i = 1; i < 4; i++) {
        ASSERT_NE(f.aPixels[i], 0);
        EXPECT_EQ(Entry(cCell.aPalette, f.aPixels[i]), 45u * 0x010101) << "square 4's grey, exactly";
    }

    // The same cCell is filled again. Expecting exactly one sequence afterwards also shows that
    // the two from the icon before do not linger.
    ASSERT_TRUE(
        CIconWriter::IconFromJson(cSource, {{"name", "G"}, {"cell", 2}, {"ground", true}}, cSheet, cCell, sError))
        << sError;
    EXPECT_EQ(cCell.aSequences, (std::vector<std::vector<int>>{{0}})) << "a pile's";
    // A ground icon has its centre in the middle, 1 of 2 pixels, where the icon above had it at
    // the corner.
    EXPECT_EQ(cCell.aFrames[0].nCenterX, 1);
    EXPECT_EQ(cCell.aFrames[0].nCenterY, 1);
    EXPECT_EQ(Entry(cCell.aPalette, cCell.aFrames[0].aPixels[0]), 25u * 0x010101) << "square 2, at the first row's end";

    // On the ground the black square about an item is cleared; black the
    // picture encloses stays.
    std::vector<uint8_t> aRing;
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 5; x++) {
            // The red pixels form a ring in the middle 3 x 3, with one black pixel enclosed at (2,
            // 2) and 16 black ones around the outside. Everything is opaque, so alpha cannot be
            // what clears a pixel here.
            const bool bRed = x >= 1 && x <= 3 && y >= 1 && y <= 3 && !(x == 2 && y == 2);
            aRing.insert(aRing.end(), {static_cast<uint8_t>(bRed ? 200 : 0), 0, 0, 255});
        }
    }
    const CArtSheet cRing = Sheet(5, 5, aRing);
    // The same picture is read both ways, so any difference in the pixels comes from "ground"
    // alone.
    for (const bool bGround : {false, true}) {
        ASSERT_TRUE(CIconWriter::IconFromJson({{"size", 5}}, {{"cell", 0}, {"ground", bGround}}, cRing, cCell, sError))
            << sError;
        const std::vector<uint8_t>& a = cCell.aFrames[0].aPixels;
        // Without "ground" the black corner must have an entry of its own, not 0; with it, the
        // corner must be 0. One comparison with bGround covers both.
        EXPECT_EQ(a[0] == 0, bGround) << "the square's corner";
        // Index 5 + 4 is x 4, y 1, on the right edge.
        EXPECT_EQ(a[5 + 4] == 0, bGround) << "the square's edge";
        EXPECT_NE(a[5 + 1], 0) << "the picture";
        // Index 12 is the centre. It is as black as the corner, but the ring cuts it off from the
        // outside, so it stays in both passes.
        EXPECT_NE(a[2 * 5 + 2], 0) << "black inside the picture";
    }

    // A ground picture of its own is its frame, foot and all; its dark
    // edge is part of the picture, not a square to clear.
    ASSERT_TRUE(CIconWriter::IconFromJson(cSource, {{"frame", {1, 0, 3, 2, 2, 1}}, {"ground", true}}, cSheet, cCell,
                                          sError))
        << sError;
    EXPECT_EQ(cCell.aSequences, (std::vector<std::vector<int>>{{0}}));
    {
        const SCellFrameSource& g = cCell.aFrames[0];
        EXPECT_EQ(g.nWidth, 3);
        EXPECT_EQ(g.nHeight, 2);
        // The centre is the foot given in the frame's last two numbers, counted from the frame's
        // own corner. It is not the middle, which would be 1 for a width of 3.
        EXPECT_EQ(g.nCenterX, 2);
        EXPECT_EQ(g.nCenterY, 1);
        // The frame starts at x 1 of the sheet, so its first pixel is the second column of square
        // 0, grey 5, and the next one is already square 1.
        ASSERT_NE(g.aPixels[0], 0) << "square 0's near-black at the frame's edge stays";
        EXPECT_EQ(Entry(cCell.aPalette, g.aPixels[0]), 5u * 0x010101);
        EXPECT_EQ(Entry(cCell.aPalette, g.aPixels[1]), 15u * 0x010101) << "square 1 beside it";
    }

    struct SRefusal {
        nlohmann::json cSource, cIcon;
        const char* szError;
    };
    // Only whole squares count: at size 4 the 6 x 4 sheet holds a single icon, so cell 2 is
    // refused there though it exists at size 2. A frame must lie wholly on the sheet: x 5 with
    // width 2 would reach 7 of 6 columns, and y 3 with height 2 would reach 5 of 4 rows.
    const SRefusal aRefusals[] = {
        {cSource, {{"cell", 6}}, "cell 6 is not on the sheet's grid of 6 icons"},
        {cSource, {{"cell", -1}}, "cell -1 is not on the sheet's grid of 6 icons"},
        {{{"size", 0}}, {{"cell", 0}}, "an icon is 1 to 256 pixels a side"},
        {{{"size", 4}}, {{"cell", 2}}, "cell 2 is not on the sheet's grid of 1 icons"},
        {cSource, {{"frame", {0, 0, 2, 2, 1, 1}}},
         "a \"frame\" is a ground icon's x, y, width, height and the offsets of its foot"},
        {cSource, {{"frame", {0, 0, 2}}, {"ground", true}},
         "a \"frame\" is a ground icon's x, y, width, height and the offsets of its foot"},
        {cSource, {{"frame", {5, 0, 2, 2, 1, 1}}, {"ground", true}}, "the frame is not on the sheet"},
        {cSource, {{"frame", {0, 3, 2, 2, 1, 1}}, {"ground", true}}, "the frame is not on the sheet"},
        {cSource, {{"frame", {0, 0, 0, 2, 0, 0}}, {"ground", true}}, "the frame is not on the sheet"},
        {cSource, {{"frame", {-1, 0, 2, 2, 1, 1}}, {"ground", true}}, "the frame is not on the sheet"},
    };
    // sError still holds the text of the row before, so the exact comparison also needs each
    // refusal to replace it.
    for (const SRefusal& r : aRefusals) {
        EXPECT_FALSE(CIconWriter::IconFromJson(r.cSource, r.cIcon, cSheet, cCell, sError)) << r.szError;
        EXPECT_EQ(sError, r.szError);
    }
}

TEST(CellArtTest, AFrameDrawsItsPartOfTheSheetOverItsBackgroundAndUnderItsShapes) {
    const CArtSheet cSheet = SquaresSheet();
    const nlohmann::json cPalette = {{0, 255, 0}, {200, 0, 0}, {0, 0, 200}};
    // A 4 x 4 frame on red: square 4 at (1, 1), a blue line over its
    // bottom row; then a frame of the sheet's third column, by rectangle.
    const nlohmann::json cSource = {
        {"palette", cPalette},
        {"frames",
         {{{"width", 4},
           {"height", 4},
           {"background", 1},
           {"art", {{"square", 4}, {"size", 2}, {"at", {1, 1}}}},
           {"shapes", {{{"shape", "line"}, {"x1", 0}, {"y1", 2}, {"x2", 3}, {"y2", 2}, {"color", 2}}}}},
          {{"width", 2}, {"height", 4}, {"art", {{"rect", {4, 0, 2, 4}}}}}}},
        {"sequences", {{0, 1}}}};
    SCellSource cCell;
    std::string sError;
    ASSERT_TRUE(CCellWriter::FromJson(cSource, cCell, sError, &cSheet)) << sError;
    ASSERT_EQ(cCell.aFrames.size(), 2u);
    EXPECT_EQ(Entry(cCell.aPalette, 1), 0xC80000u) << "the listed entries keep their colours";
    EXPECT_EQ(Entry(cCell.aPalette, 2), 0x0000C8u);
    const std::vector<uint8_t>& a = cCell.aFrames[0].aPixels;
    auto At = [&a](int x, int y) { return a[static_cast<size_t>(y) * 4 + x]; };
    // The art covers x 1 to 2 and y 1 to 2 of the frame. Background, art and shapes are laid down
    // in that order, and the checks take one pixel where each of them shows.
    EXPECT_EQ(At(0, 0), 1) << "the background beside the art";
    EXPECT_EQ(At(1, 1), 1) << "the sheet's clear pixel leaves the background";
    // The palette lists entries 0 to 2, so a colour taken from the sheet cannot have an index
    // below 3.
    ASSERT_GE(At(2, 1), 3) << "the art's colours come after the listed ones";
    EXPECT_EQ(Entry(cCell.aPalette, At(2, 1)), 45u * 0x010101) << "square 4's grey, exactly";
    EXPECT_EQ(At(1, 2), 2) << "the shape over the art";
    EXPECT_EQ(At(3, 3), 1);
    const std::vector<uint8_t>& b = cCell.aFrames[1].aPixels;
    // This art has no "at" and lands in the frame's top-left corner. The rectangle is the sheet's
    // columns 4 and 5, which hold square 2 above square 5.
    EXPECT_EQ(Entry(cCell.aPalette, b[0]), 25u * 0x010101) << "square 2 at the rectangle's top";
    EXPECT_EQ(Entry(cCell.aPalette, b[2 * 2 + 1]), 55u * 0x010101) << "square 5 below it";

    // A cell that does not say where its art is, or whose art lies off the
    // sheet, is refused with the frame named.
    struct SRefusal {
        nlohmann::json cArt;
        // Null stands for a cell that names no sheet.
        const CArtSheet* pSheet;
        const char* szError;
    };
    // A square is turned into a rectangle before it is checked, and the message shows the result:
    // square 6 of size 2 is column 0 of row 2, hence (0, 4), just below the sheet's 4 rows. A size
    // of 0 gives no grid to count on, so it has a message of its own.
    const SRefusal aRefusals[] = {
        {{{"square", 4}, {"size", 2}}, nullptr, "frame 0 draws art, but the cell names no \"art\" sheet"},
        {{{"rect", {4, 0, 3, 4}}}, &cSheet, "frame 0: its art (4, 0, 3 x 4) lies outside the sheet of 6 x 4"},
        {{{"rect", {-1, 0, 2, 2}}}, &cSheet, "frame 0: its art (-1, 0, 2 x 2) lies outside the sheet of 6 x 4"},
        {{{"rect", {0, 0, 2}}}, &cSheet, "frame 0: its art's \"rect\" is four numbers: x, y, width, height"},
        {{{"square", 6}, {"size", 2}}, &cSheet, "frame 0: its art (0, 4, 2 x 2) lies outside the sheet of 6 x 4"},
        {{{"square", 0}, {"size", 0}}, &cSheet, "frame 0: its art's square 0 of 0 pixels is not on the sheet"},
        {{{"square", 0}, {"size", 2}, {"at", {1}}}, &cSheet, "frame 0: its art's \"at\" is two numbers: x, y"},
    };
    for (const SRefusal& r : aRefusals) {
        const nlohmann::json cBad = {{"frames", {{{"width", 2}, {"height", 2}, {"art", r.cArt}}}}};
        EXPECT_FALSE(CCellWriter::FromJson(cBad, cCell, sError, r.pSheet)) << r.szError;
        EXPECT_EQ(sError, r.szError);
    }
    nlohmann::json cFull = cSource;
    // The list is emptied first so that the loop makes exactly 256 entries. The art's colours come
    // after the listed ones, and a pixel of one byte cannot name an entry past 255.
    cFull["palette"] = nlohmann::json::array();
    for (int i = 0; i < 256; i++) cFull["palette"].push_back({i, i, i});
    EXPECT_FALSE(CCellWriter::FromJson(cFull, cCell, sError, &cSheet));
    EXPECT_EQ(sError, "the palette leaves no entries for the art's colours");
}

// A button face listed at other sizes: each size is a sequence after the
// listed one, its frames that size with their borders on its edges.
TEST(CellArtTest, AFaceListedAtOtherSizesDrawsEachWithItsBorderOnItsEdges) {
    // The inner bar lies 2 pixels from every side: 10 - (2 + 6) on the right and 6 - (2 + 2) at
    // the bottom. The other sizes must keep those margins, so the bar becomes 4 x 1 at 8 x 5 and
    // 12 x 5 at 16 x 9.
    const nlohmann::json cFrame = {
        {"width", 10},
        {"height", 6},
        {"background", 1},
        {"shapes",
         {{{"shape", "frame"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 6}, {"color", 2}},
          {{"shape", "rect"}, {"x", 2}, {"y", 2}, {"width", 6}, {"height", 2}, {"color", 3}}}}};
    const nlohmann::json cSource = {{"palette", {{0, 255, 0}, {10, 10, 10}, {200, 200, 200}, {90, 0, 0}}},
                                    {"sizes", {{8, 5}, {16, 9}}},
                                    {"frames", {cFrame, cFrame}},
                                    {"sequences", {{0, 1}}}};
    SCellSource cCell;
    std::string sError;
    ASSERT_TRUE(CCellWriter::FromJson(cSource, cCell, sError)) << sError;
    ASSERT_EQ(cCell.aSequences.size(), 3u);
    // Two frames for each of three sizes: the listed one and the two from "sizes".
    ASSERT_EQ(cCell.aFrames.size(), 6u);
    struct SSize {
        int nWidth;
        int nHeight;
    };
    // The listed size comes first, then the others in the order "sizes" gives them, so the index
    // here is also the sequence's number.
    const SSize aSizes[] = {{10, 6}, {8, 5}, {16, 9}};
    for (size_t nSequence = 0; nSequence < 3; nSequence++) {
        const SSize& z = aSizes[nSequence];
        ASSERT_EQ(cCell.aSequences[nSequence].size(), 2u);
        for (int nFrame : cCell.aSequences[nSequence]) {
            const SCellFrameSource& f = cCell.aFrames[static_cast<size_t>(nFrame)];
            ASSERT_EQ(f.nWidth, z.nWidth) << "sequence " << nSequence;
            ASSERT_EQ(f.nHeight, z.nHeight) << "sequence " << nSequence;
            auto At = [&f](int x, int y) { return f.aPixels[static_cast<size_t>(y) * f.nWidth + x]; };
            EXPECT_EQ(At(0, 0), 2) << "sequence " << nSequence << ": the border's corner";
            EXPECT_EQ(At(z.nWidth - 1, z.nHeight - 1), 2) << "sequence " << nSequence << ": the far corner";
            EXPECT_EQ(At(z.nWidth - 1, 1), 2) << "sequence " << nSequence << ": the right edge";
            EXPECT_EQ(At(1, 1), 1) << "sequence " << nSequence << ": the ground inside";
            EXPECT_EQ(At(2, 2), 3) << "sequence " << nSequence << ": the inner bar, as far from the corner";
            // At 8 x 5 this is (5, 2), the right end of a bar one pixel high; at 16 x 9 it is (13,
            // 6).
            EXPECT_EQ(At(z.nWidth - 3, z.nHeight - 3), 3) << "sequence " << nSequence << ": and from the far one";
            EXPECT_EQ(At(z.nWidth - 2, z.nHeight - 2), 1) << "sequence " << nSequence;
        }
    }
    struct SRefusal {
        nlohmann::json cSizes;
        nlohmann::json cShape;
        const char* szError;
    };
    // A line is otherwise a valid shape. It is tried with the valid size 4 x 4, so the kind of
    // shape is the only thing left to refuse.
    const nlohmann::json cLine = {{"shape", "line"}, {"x1", 0}, {"y1", 0}, {"x2", 1}, {"y2", 1}, {"color", 2}};
    const SRefusal aRefusals[] = {
        {nlohmann::json(7), nullptr, "\"sizes\" is a list of [width, height] pairs"},
        {{{0, 4}}, nullptr, "a size of \"sizes\" is [width, height], each from 1 to 4096"},
        {{{4}}, nullptr, "a size of \"sizes\" is [width, height], each from 1 to 4096"},
        {{{4, 5000}}, nullptr, "a size of \"sizes\" is [width, height], each from 1 to 4096"},
        {{{4, 4}}, cLine, "a frame drawn at other sizes holds only frames and rectangles"},
    };
    for (const SRefusal& r : aRefusals) {
        nlohmann::json cBad = cSource;
        cBad["sizes"] = r.cSizes;
        // A null shape means the row tests the sizes alone and leaves the frames as they are.
        if (!r.cShape.is_null()) cBad["frames"][0]["shapes"].push_back(r.cShape);
        EXPECT_FALSE(CCellWriter::FromJson(cBad, cCell, sError)) << r.szError;
        EXPECT_EQ(sError, r.szError);
    }
    // The other sizes are drawn from the first sequence's frames, so without a sequence nothing
    // says which frames to draw again.
    nlohmann::json cNoSequence = cSource;
    cNoSequence.erase("sequences");
    EXPECT_FALSE(CCellWriter::FromJson(cNoSequence, cCell, sError));
    EXPECT_EQ(sError, "a cell with \"sizes\" draws them from the frames of its first sequence");
    nlohmann::json cArtFrame = cSource;
    // The frame keeps its shapes; the added "copy" is enough to have it refused.
    cArtFrame["frames"][1]["copy"] = 0;
    EXPECT_FALSE(CCellWriter::FromJson(cArtFrame, cCell, sError));
    EXPECT_EQ(sError, "a frame drawn at other sizes is drawn from shapes alone");
}

TEST(PortraitWriterTest, APortraitIsTheMiddleOfItsPictureWithEachPixelTheMeanUnderIt) {
    // A 6 x 2 picture: columns of red 0, 60, 120, 180, 240, 250; the second
    // row's first three pixels clear.
    std::vector<uint8_t> aRgba;
    // Red differs from column to column and so shows which columns a pixel was made from. Blue is
    // 100 throughout, so its mean shows how much of the area was clear: 100 for none, 75 for a
    // quarter, 50 for half.
    const uint8_t aRed[6] = {0, 60, 120, 180, 240, 250};
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 6; x++)
            aRgba.insert(aRgba.end(), {aRed[x], 0, 100, y == 1 && x < 3 ? uint8_t(0) : uint8_t(255)});
    }
    const CArtSheet cSheet = Sheet(6, 2, aRgba);
    struct SCase {
        int nWidth, nHeight;
        std::vector<uint32_t> aPixels;
        const char* szWhat;
    };
    // For 3 x 1 the whole picture is used, 2 x 2 pixels to each result: the first is (0 + 60 + 0 +
    // 0) / 4 = 15. For 1 x 2 the cut is one column wide, from x 2.5 to 3.5, giving (120 + 180) / 2
    // = 150 above and (0 + 180) / 2 = 90 below. Clear pixels still count in the divisor.
    const SCase aCases[] = {
        // As tall as wide: the middle 2 x 2, the clear pixel taken as black.
        {1, 1, {(((120 + 180 + 0 + 180) / 4u) << 16) | 75}, "the middle square's mean"},
        {3, 1, {(15u << 16) | 50, (120u << 16) | 75, (245u << 16) | 100}, "pairs of columns, whole height"},
        // Half as wide as high: half of each of the middle two columns.
        {1, 2, {(150u << 16) | 100, (90u << 16) | 50}, "the middle, half of it clear in the second row"},
        {6, 2, {}, "the picture itself"},
    };
    for (const SCase& c : aCases) {
        SBitmapSource cBitmap;
        CPortraitWriter::Scale(cSheet, c.nWidth, c.nHeight, cBitmap);
        EXPECT_EQ(cBitmap.nBits, 24);
        EXPECT_EQ(cBitmap.nWidth, c.nWidth);
        EXPECT_EQ(cBitmap.nHeight, c.nHeight);
        // An empty list marks the case at the picture's own size, which is checked against the
        // source instead.
        if (!c.aPixels.empty()) {
            EXPECT_EQ(cBitmap.aPixels, c.aPixels) << c.szWhat;
        } else {
            ASSERT_EQ(cBitmap.aPixels.size(), 12u);
            for (int x = 0; x < 6; x++) {
                EXPECT_EQ(cBitmap.aPixels[static_cast<size_t>(x)], static_cast<uint32_t>(aRed[x]) << 16 | 100) << x;
            }
            // Pixel 6 starts the second row. Its source has blue 100 under a clear alpha, so 0
            // shows that the hidden colour is dropped.
            EXPECT_EQ(cBitmap.aPixels[6], 0u) << "a clear pixel is black";
        }
    }
}

}  // namespace
