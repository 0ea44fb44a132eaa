// Bitmaps and paletted images as the builder writes them: rows stored
// bottom-up and padded, 4-bit nibbles, colour counts, the doubled image,
// rendering a paletted image through the master palette, and files whose
// headers lie.
#include "TypedResTestApp.h"

#include <cstring>
#include <functional>

#include "BitmapWriter.h"
#include "res/types/TkResBitmap.h"

namespace {

// Pixels are listed top row first and depend on their position, so a swapped row or a shifted
// column changes the value read back. At 8 bits the pixel is x + 3y: (4, 2) is 10. At 24 bits (2,
// 1) is 0x030609 + 0x100000 = 0x130609.
SBitmapSource Picture(int nWidth, int nHeight, uint16_t nBits) {
    SBitmapSource cSource;
    cSource.nWidth = nWidth;
    cSource.nHeight = nHeight;
    cSource.nBits = nBits;
    // Each of the three colour bytes follows its own formula, so a wrong byte order shows: entry 4
    // is 4, 251, 2.
    for (int i = 0; i < 256; i++) {
        cSource.aPalette[i * 4 + 0] = static_cast<uint8_t>(i);
        cSource.aPalette[i * 4 + 1] = static_cast<uint8_t>(255 - i);
        cSource.aPalette[i * 4 + 2] = static_cast<uint8_t>(i / 2);
    }
    for (int y = 0; y < nHeight; y++) {
        for (int x = 0; x < nWidth; x++) {
            // Four-bit values wrap at 16 because a pixel has one nibble to live in.
            uint32_t nValue = nBits == 24 ? static_cast<uint32_t>(0x010203 * (x + 1) + 0x100000 * y)
                                          : static_cast<uint32_t>((x + 3 * y) % (nBits == 4 ? 16 : 256));
            cSource.aPixels.push_back(nValue);
        }
    }
    return cSource;
}

class BitmapTest : public TypedResTest {
protected:
    // The demand made here stays open: the caller owes one Release and then one Give for each
    // bitmap. The check is not fatal, so the pointer comes back even when the demand failed.
    CResBitmap* Load(CTypedTestTalvik& app, const char* szName) {
        CResBitmap* pBitmap = Get<CResBitmap>(app, szName, CRES_TYPE_BMP);
        EXPECT_NE(pBitmap->Demand(), nullptr) << szName;
        return pBitmap;
    }
};

TEST_F(BitmapTest, PixelsAreReadFromPaddedBottomUpRows) {
    // The widths are chosen so that every row needs padding to a multiple of 4: 5 bytes become 8,
    // 3 nibbles take 2 bytes and become 4, and 3 pixels of 3 bytes become 12.
    SBitmapSource c8 = Picture(5, 3, 8);
    SBitmapSource c4 = Picture(3, 2, 4);
    SBitmapSource c24 = Picture(3, 2, 24);
    WriteRes("EIGHT.BMP", CBitmapWriter::WriteBitmap(c8));
    WriteRes("FOUR.BMP", CBitmapWriter::WriteBitmap(c4));
    WriteRes("DEEP.BMP", CBitmapWriter::WriteBitmap(c24));
    CTypedTestTalvik app;
    Prepare(app);

    CResBitmap* p8 = Load(app, "EIGHT");
    // Width 5 at 8 bits: rows of 8 bytes; (4, 0) is the fifth byte of the last stored row.
    EXPECT_EQ(p8->GetRowBytes(), 8u);
    EXPECT_EQ(p8->GetImageData(FALSE)[2 * 8 + 4], c8.aPixels[4]);
    EXPECT_EQ(p8->GetColorCount(), 256);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            // Callers count y from the top while the rows are stored from the bottom, so the
            // lookup has to flip the row.
            ASSERT_EQ(p8->GetPixelIndex(x, y, FALSE), c8.aPixels[y * 5 + x]);
            // Each pixel covers a 2 x 2 block of the doubled image, and halving the coordinates
            // leads back to it: (9, 4) gives (4, 2), which holds 10.
            ASSERT_EQ(p8->GetPixelIndex(2 * x + 1, 2 * y, TRUE), c8.aPixels[y * 5 + x]);
        }
    }
    // Outside the image the index is 0, which is also a valid index, so a caller cannot tell the
    // two apart from the result.
    EXPECT_EQ(p8->GetPixelIndex(-1, 0, FALSE), 0);
    EXPECT_EQ(p8->GetPixelIndex(5, 0, FALSE), 0);
    DWORD nColor = 0;
    ASSERT_TRUE(p8->GetPixelValue(1, 1, nColor, FALSE));
    // Element 6 is pixel (1, 1) of a picture 5 wide. Its index is 1 + 3 = 4, and the four bytes of
    // palette entry 4 must arrive in their stored order.
    EXPECT_EQ(0, memcmp(&nColor, &c8.aPalette[c8.aPixels[6] * 4], 4));
    LONG nWidth = 0;
    LONG nHeight = 0;
    p8->GetImageSize(nWidth, nHeight, TRUE);
    EXPECT_EQ(nWidth, 10);
    EXPECT_EQ(nHeight, 6);

    CResBitmap* p4 = Load(app, "FOUR");
    // The high nibble for even x, the low one for odd x; never doubled.
    EXPECT_EQ(p4->GetPixelIndex(0, 0, FALSE), c4.aPixels[0]);
    EXPECT_EQ(p4->GetPixelIndex(1, 0, FALSE), c4.aPixels[1]);
    EXPECT_EQ(p4->GetPixelIndex(1, 0, TRUE), c4.aPixels[1]);
    EXPECT_EQ(p4->GetColorCount(), 16);
    EXPECT_EQ(p4->GetImageData(TRUE), p4->GetImageData(FALSE));
    p4->GetImageSize(nWidth, nHeight, TRUE);
    EXPECT_EQ(nWidth, 3);

    CResBitmap* p24 = Load(app, "DEEP");
    // With 24 bits the pixel is its own colour, so there is no table, and the count is -1 rather
    // than 0.
    EXPECT_EQ(p24->GetColorCount(), -1);
    EXPECT_EQ(p24->GetColorTable(), nullptr);
    ASSERT_TRUE(p24->GetPixelValue(2, 1, nColor, FALSE));
    // The mask limits the comparison to the three colour bytes that a 24-bit pixel stores.
    EXPECT_EQ(nColor & 0xFFFFFF, c24.aPixels[5]);
    // x = 3 is one past the last column. Unlike the index lookup, the colour lookup reports this
    // through its result.
    EXPECT_FALSE(p24->GetPixelValue(3, 0, nColor, FALSE));

    // Doubled at 24 bits: rows of (2 x 3 x 3 + 3) rounded down to 4 = 20 bytes,
    // each pixel twice in two rows, padding zero.
    BYTE* pDoubled = p24->GetImageData(TRUE);
    ASSERT_NE(pDoubled, nullptr);
    const BYTE* pStored = p24->GetImageData(FALSE);
    for (int nRow = 0; nRow < 4; nRow++) {
        for (int x = 0; x < 6; x++) {
            // Both images keep the bottom row first, so no flip is needed. Stored rows take 12
            // bytes, doubled ones 20: row 3, x = 5 compares byte 3 * 20 + 15 = 75 with byte 1 * 12
            // + 6 = 18.
            ASSERT_EQ(0, memcmp(pDoubled + nRow * 20 + x * 3, pStored + (nRow / 2) * 12 + (x / 2) * 3, 3));
        }
        EXPECT_EQ(pDoubled[nRow * 20 + 18], 0);
        EXPECT_EQ(pDoubled[nRow * 20 + 19], 0);
    }
    for (CResBitmap* p : {p8, p4, p24}) {
        p->Release();
        // Once the last demand is released the table is no longer available, and the count is -1
        // just as for an image without a palette.
        EXPECT_EQ(p->GetColorCount(), -1);
        Give(app, p);
    }
}

TEST_F(BitmapTest, AFourBitBitmapWithoutAColourCountHasSixteenColours) {
    SBitmapSource cSource = Picture(2, 2, 4);
    // In a BMP header a count of 0 stands for the full table of the depth, here 2^4 = 16 colours.
    cSource.nColorsUsed = 0;
    WriteRes("FOUR.BMP", CBitmapWriter::WriteBitmap(cSource));
    cSource.nColorsUsed = 3;
    WriteRes("FEW.BMP", CBitmapWriter::WriteBitmap(cSource));
    CTypedTestTalvik app;
    Prepare(app);
    CResBitmap* pFour = Load(app, "FOUR");
    EXPECT_EQ(pFour->GetColorCount(), 16);
    CResBitmap* pFew = Load(app, "FEW");
    EXPECT_EQ(pFew->GetColorCount(), 3);
    // An index past the colours the table holds has no colour.
    DWORD nColor = 0;
    // Pixel (1, 1) is 1 + 3 = 4, while the table ends at entry 2. The raw index is still returned;
    // it is the colour lookup that fails.
    EXPECT_EQ(pFew->GetPixelIndex(1, 1, FALSE), 4);
    EXPECT_FALSE(pFew->GetPixelValue(1, 1, nColor, FALSE));
    EXPECT_TRUE(pFew->GetPixelValue(0, 0, nColor, FALSE));
    for (CResBitmap* p : {pFour, pFew}) {
        p->Release();
        Give(app, p);
    }
}

TEST_F(BitmapTest, BitmapsWhoseHeadersLieAreRefused) {
    // Every case starts from a copy of this one good file and damages a single property, so the
    // refusal can be traced to that property.
    const std::vector<uint8_t> aGood = CBitmapWriter::WriteBitmap(Picture(5, 3, 8));
    // Writes a 32-bit value low byte first, as BMP headers store it. The offsets used below are 10
    // for the start of the pixels, 18 for the width, 22 for the height, 30 for the compression and
    // 46 for the colour count.
    auto put = [](std::vector<uint8_t>& a, size_t n, uint32_t v) {
        for (int i = 0; i < 4; i++) a[n + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Several values aim at arithmetic rather than at plain range checks. A width of 0x7FFFFFFF
    // leaves the signed 32-bit range as soon as 3 is added to round up the row, and a height of
    // 0x01000000 with rows of 8 bytes asks for 128 MiB. Cutting to 40 bytes ends inside the 54
    // header bytes; cutting to 60 leaves 6 bytes of the colour table.
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> cases = {
        {"truncated headers", [](std::vector<uint8_t>& a) { a.resize(40); }},
        {"compressed", [&](std::vector<uint8_t>& a) { put(a, 30, 1); }},
        {"bit count 16", [](std::vector<uint8_t>& a) { a[28] = 16; }},
        {"pixels past the end", [&](std::vector<uint8_t>& a) { put(a, 10, 0xFFFFFF00u); }},
        {"taller than the bytes", [&](std::vector<uint8_t>& a) { put(a, 22, 0x01000000u); }},
        {"wide enough to overflow a row", [&](std::vector<uint8_t>& a) { put(a, 18, 0x7FFFFFFFu); }},
        {"top-down rows", [&](std::vector<uint8_t>& a) { put(a, 22, static_cast<uint32_t>(-3)); }},
        {"more colours than the depth has", [&](std::vector<uint8_t>& a) { put(a, 46, 300); }},
        {"colour table past the end", [](std::vector<uint8_t>& a) { a.resize(60); }},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        std::vector<uint8_t> aBytes = aGood;
        cases[i].second(aBytes);
        WriteRes("BAD" + std::to_string(i) + ".BMP", aBytes);
    }
    CTypedTestTalvik app;
    Prepare(app);
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].first);
        std::string sName = "BAD" + std::to_string(i);
        CResBitmap* pBitmap = Get<CResBitmap>(app, sName.c_str(), CRES_TYPE_BMP);
        EXPECT_EQ(pBitmap->Demand(), nullptr);
        // After a refusal the accessors have to answer with null or 0 instead of using headers
        // that were not accepted. The Release below still pairs with the failed Demand.
        EXPECT_EQ(pBitmap->GetImageData(TRUE), nullptr);
        EXPECT_EQ(pBitmap->GetPixelIndex(0, 0, FALSE), 0);
        pBitmap->Release();
        Give(app, pBitmap);
    }
}

TEST_F(BitmapTest, APalettedImageIsRenderedThroughTheMasterPalette) {
    // The master palette: row r holds colour 0x0A0B00 + r at every shade;
    // shade 7 of row 3 is different.
    SBitmapSource cMaster = Picture(16, 8, 24);
    // The column is the shade and the row is the colour, so the last digit of a rendered pixel
    // tells which palette row was used.
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 16; x++) cMaster.aPixels[y * 16 + x] = 0x0A0B00u + static_cast<uint32_t>(y);
    }
    cMaster.aPixels[3 * 16 + 7] = 0x123456;
    WriteRes("MPAL256.BMP", CBitmapWriter::WriteBitmap(cMaster));
    // 3 x 2: ranges 1, 6, 0 over 0, 7, 2 (top row first); shade 7
    // everywhere. The bitmap keeps the bottom row first, as the file does.
    SPalettedSource cImage;
    cImage.nWidth = 3;
    cImage.nHeight = 2;
    // A pixel is 16 bits, the shade in the low byte and the range in the high one: range 1 at
    // shade 7 is 0x0107.
    for (uint32_t nRange : {1u, 6u, 0u, 0u, 7u, 2u}) cImage.aPixels.push_back(7 | (nRange << 8));
    WriteRes("FACE.PLT", CBitmapWriter::WritePaletted(cImage));
    WriteText("out/.keep", "");
    // SaveAsBitmap writes only under a name the key table knows, so a 1 x 1 bitmap registers
    // FACEOUT before the resources are prepared.
    WriteRes("FACEOUT.BMP", CBitmapWriter::WriteBitmap(Picture(1, 1, 24)));
    CTypedTestTalvik app;
    Prepare(app);
    CResPLT* pImage = Get<CResPLT>(app, "FACE", CRES_TYPE_PLT);
    ASSERT_NE(pImage->Demand(), nullptr);
    EXPECT_EQ(pImage->GetWidth(), 3u);
    // Each entry equals its own position, so the palette row seen in the output is also the
    // position in this array that the range was mapped to.
    const BYTE aColors[CRESPLT_COLORS] = {0, 1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(pImage->SaveAsBitmap(CString(Path("out").c_str()), "FACEOUT", aColors));

    std::vector<uint8_t> aFile;
    ASSERT_TRUE(ReadWholeFile(Path("out/FACEOUT.BMP"), aFile));
    // Rows of 3 pixels take 9 colour bytes and 3 padding bytes.
    ASSERT_EQ(aFile.size(), 54u + 12 * 2);
    EXPECT_EQ(aFile[28], 24);
    // nRow counts in file order, so row 0 is the bottom of the picture. The bytes are joined low
    // byte first: pixel(1, 1) starts at 54 + 12 + 3 = 69.
    auto pixel = [&](int nRow, int x) {
        const uint8_t* p = aFile.data() + 54 + nRow * 12 + x * 3;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    };
    // Range 0 takes colours[3] (row 3, where shade 7 is special); range 7 is black;
    // range 2 takes colours[0]; range 1 colours[6]; range 6 colours[2].
    EXPECT_EQ(pixel(0, 0), 0x123456u);
    EXPECT_EQ(pixel(0, 1), 0u);
    EXPECT_EQ(pixel(0, 2), 0x0A0B00u);
    EXPECT_EQ(pixel(1, 0), 0x0A0B06u);
    EXPECT_EQ(pixel(1, 1), 0x0A0B02u);
    for (int i = 9; i < 12; i++) EXPECT_EQ(aFile[54 + i], 0);
    // The key entry now names the written file.
    CResBitmap* pWritten = Get<CResBitmap>(app, "FACEOUT", CRES_TYPE_BMP);
    ASSERT_NE(pWritten->Demand(), nullptr);
    LONG nWidth = 0;
    LONG nHeight = 0;
    pWritten->GetImageSize(nWidth, nHeight, FALSE);
    // The registered placeholder was 1 pixel wide, so a width of 3 can come only from the file
    // just written.
    EXPECT_EQ(nWidth, 3);
    pWritten->Release();
    Give(app, pWritten);

    // A name the key table does not know is not written.
    EXPECT_FALSE(pImage->SaveAsBitmap(CString(Path("out").c_str()), "NOWHERE", aColors));
    pImage->Release();
    Give(app, pImage);
}

TEST_F(BitmapTest, PalettedImagesShorterThanTheirHeaderEmptyOrCompressedAreRefused) {
    SPalettedSource cImage;
    cImage.nWidth = 4;
    cImage.nHeight = 4;
    cImage.aPixels.assign(16, 0);
    std::vector<uint8_t> aGood = CBitmapWriter::WritePaletted(cImage);
    std::vector<uint8_t> aShort = aGood;
    // One byte less than the header promises is already enough for a refusal.
    aShort.resize(aShort.size() - 1);
    std::vector<uint8_t> aCompressed = aGood;
    aCompressed[12] = 1;
    std::vector<uint8_t> aHuge = aGood;
    // Width and height both become 0xFFFFFFFF. Multiplied in 32 bits they wrap to 1, a pixel count
    // that would fit the file, so the size check must not work on the wrapped product.
    aHuge[16] = aHuge[17] = aHuge[18] = aHuge[19] = 0xFF;
    aHuge[20] = aHuge[21] = aHuge[22] = aHuge[23] = 0xFF;
    // No pixels, but a height that would be walked row by row.
    std::vector<uint8_t> aEmpty = aGood;
    // A width of 0 makes the pixel count 0, which fits any file, while the height of 0x7FFFFFFF
    // would still drive a loop over 2147483647 rows.
    aEmpty[16] = aEmpty[17] = aEmpty[18] = aEmpty[19] = 0;
    aEmpty[20] = aEmpty[21] = aEmpty[22] = 0xFF;
    aEmpty[23] = 0x7F;
    WriteRes("EMPTY.PLT", aEmpty);
    WriteRes("SHORT.PLT", aShort);
    WriteRes("PACKED.PLT", aCompressed);
    WriteRes("HUGE.PLT", aHuge);
    // Twenty bytes end right after the width, before the height begins.
    WriteRes("HEAD.PLT", std::vector<uint8_t>(aGood.begin(), aGood.begin() + 20));
    CTypedTestTalvik app;
    Prepare(app);
    for (const char* szName : {"SHORT", "PACKED", "HUGE", "HEAD", "EMPTY"}) {
        CResPLT* pImage = Get<CResPLT>(app, szName, CRES_TYPE_PLT);
        EXPECT_EQ(pImage->Demand(), nullptr) << szName;
        EXPECT_EQ(pImage->GetPixels(), nullptr);
        pImage->Release();
        Give(app, pImage);
    }
    EXPECT_NE(ReadLog().find("PACKED.PLT file is compressed"), std::string::npos);
}

}  // namespace
