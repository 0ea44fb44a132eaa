// Mosaics and tiles as the builder writes them: blocks cut at the picture's
// edges, their palettes and doubled pixels, tiles read one record of a
// tile-set file at a time, and mosaics whose tables lie.
#include "TypedResTestApp.h"

#include <cstring>
#include <functional>

#include "CompressedForm.h"
#include "MosaicWriter.h"
#include "res/types/TkResMosaic.h"

namespace {

// 150 x 100 in blocks of 64; each pixel's value spells its place.
SMosaicSource Backdrop() {
    SMosaicSource cSource;
    cSource.nWidth = 150;
    cSource.nHeight = 100;
    cSource.nBlockSize = 64;
    cSource.aPalette[0] = 0x11;
    cSource.aPalette[1023] = 0x22;
    for (int y = 0; y < 100; y++) {
        // The value is cut to a byte, so the pixel at x = 128, y = 64 is 896 + 192 = 1088, stored
        // as 64. A block copied from the wrong place or with the wrong row length shows up as
        // wrong values.
        for (int x = 0; x < 150; x++) cSource.aPixels.push_back(static_cast<uint8_t>(x * 7 + y * 3));
    }
    return cSource;
}

TEST_F(TypedResTest, MosaicBlocksAreCutAtThePicturesEdges) {
    SMosaicSource cSource = Backdrop();
    // The mosaic goes to disk compressed here, so Demand has to unpack it first; the damaged
    // mosaics in the next test are written plain.
    WriteRes("BACK.MOS", CCompressedForm::Compress(CMosaicWriter::WriteMosaic(cSource)));
    CTypedTestTalvik app;
    Prepare(app);
    CResMosaic* pMosaic = Get<CResMosaic>(app, "BACK", CRES_TYPE_MOS);
    ASSERT_NE(pMosaic->Demand(), nullptr);
    EXPECT_EQ(pMosaic->GetWidth(FALSE), 150);
    EXPECT_EQ(pMosaic->GetHeight(TRUE), 200);
    EXPECT_EQ(pMosaic->GetBlockSize(TRUE), 128);
    // Widths of 64, 64 and 22 make three columns, heights of 64 and 36 make two rows.
    EXPECT_EQ(pMosaic->GetBlockCount(), 6u);
    struct Block {
        DWORD nIndex;
        WORD nWidth;
        WORD nHeight;
        int nLeft;
        int nTop;
    };
    // Blocks are numbered along the rows: block 5 is row 1, column 2, so it starts at 128, 64 and
    // keeps 150 - 128 = 22 by 100 - 64 = 36 pixels.
    for (const Block& b : {Block{0, 64, 64, 0, 0}, Block{2, 22, 64, 128, 0}, Block{5, 22, 36, 128, 64}}) {
        SCOPED_TRACE(b.nIndex);
        WORD nWidth = 0;
        WORD nHeight = 0;
        ASSERT_TRUE(pMosaic->GetBlockDimensions(b.nIndex, nWidth, nHeight));
        EXPECT_EQ(nWidth, b.nWidth);
        EXPECT_EQ(nHeight, b.nHeight);
        const BYTE* pPixels = pMosaic->GetBlockData(b.nIndex, FALSE);
        ASSERT_NE(pPixels, nullptr);
        EXPECT_EQ(pPixels[0], cSource.aPixels[b.nTop * 150 + b.nLeft]);
        // A cut block's rows follow each other without padding to 64. For block 5 the last pixel
        // is byte 22 x 36 - 1 = 791, and it must equal the picture's last pixel, 99 x 150 + 149 =
        // 14999.
        EXPECT_EQ(pPixels[b.nWidth * b.nHeight - 1],
                  cSource.aPixels[(b.nTop + b.nHeight - 1) * 150 + b.nLeft + b.nWidth - 1]);
        ASSERT_NE(pMosaic->GetBlockPalette(b.nIndex), nullptr);
        EXPECT_EQ(pMosaic->GetBlockPalette(b.nIndex)[1023], 0x22);
    }
    // Index 6 is one past the last block and gives null.
    EXPECT_EQ(pMosaic->GetBlockData(6, FALSE), nullptr);
    EXPECT_EQ(pMosaic->GetBlockPalette(6), nullptr);

    // Block 5 doubled: rows 44 bytes apart, each pixel a 2 x 2 square; asked
    // again, the buffer is used as it is.
    BYTE* pDoubled = pMosaic->GetBlockData(5, TRUE);
    ASSERT_NE(pDoubled, nullptr);
    for (int y = 0; y < 72; y++) {
        for (int x = 0; x < 44; x++) {
            ASSERT_EQ(pDoubled[y * 44 + x], cSource.aPixels[(64 + y / 2) * 150 + 128 + x / 2]) << x << "," << y;
        }
    }
    // The marker differs from the pixel's true value, 0x40, so it survives the next call only if
    // the block is not expanded again. Asking for block 4 after that must bring block 4's own
    // pixels, not the marked ones.
    pDoubled[0] = 0xEE;
    EXPECT_EQ(pMosaic->GetBlockData(5, TRUE)[0], 0xEE);
    EXPECT_NE(pMosaic->GetBlockData(4, TRUE)[0], 0xEE);
    pMosaic->Release();
    EXPECT_EQ(pMosaic->GetWidth(FALSE), 0);
    Give(app, pMosaic);
}

TEST_F(TypedResTest, MosaicsWhoseTablesLieAreRefusedAndBlocksOutsideTheBytesGiveNoPixels) {
    const std::vector<uint8_t> aGood = CMosaicWriter::WriteMosaic(Backdrop());
    // The block offsets follow the 24-byte header and six palettes of 1024 bytes, at 6168.
    const size_t nOffsets = 24 + 6 * 1024;
    struct Case {
        const char* szWhat;
        // True when Demand itself must fail; false when the mosaic loads and just the damaged
        // block has no pixels.
        bool bRefused;
        std::function<void(std::vector<uint8_t>&)> mutate;
    };
    // The order matters: the loop below picks out the block offset case by its index, 4. Cutting
    // 100 bytes from the end shortens just the last block, which holds 792 pixels.
    const std::vector<Case> cases = {
        {"truncated header", true, [](std::vector<uint8_t>& a) { a.resize(16); }},
        {"wrong version", true, [](std::vector<uint8_t>& a) { a[4] = 'X'; }},
        {"more blocks than palettes", true, [](std::vector<uint8_t>& a) { a[12] = 200; }},
        {"palette table past the end", true, [](std::vector<uint8_t>& a) { a[22] = 0x10; }},
        {"block offset past the end", false, [&](std::vector<uint8_t>& a) { a[nOffsets + 2] = 0x7F; }},
        {"picture cut short", false, [](std::vector<uint8_t>& a) { a.resize(a.size() - 100); }},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        // Each case starts from a fresh copy of the good bytes, so it carries one fault.
        std::vector<uint8_t> aBytes = aGood;
        cases[i].mutate(aBytes);
        WriteRes("BAD" + std::to_string(i) + ".MOS", aBytes);
    }
    CTypedTestTalvik app;
    Prepare(app);
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].szWhat);
        std::string sName = "BAD" + std::to_string(i);
        CResMosaic* pMosaic = Get<CResMosaic>(app, sName.c_str(), CRES_TYPE_MOS);
        BYTE* pData = pMosaic->Demand();
        if (cases[i].bRefused) {
            EXPECT_EQ(pData, nullptr);
            EXPECT_EQ(pMosaic->GetBlockData(0, FALSE), nullptr);
        } else {
            EXPECT_NE(pData, nullptr);
            // The first block whose pixels are not all there gives none, doubled or not.
            DWORD nBad = i == 4 ? 0 : 5;
            EXPECT_EQ(pMosaic->GetBlockData(nBad, FALSE), nullptr);
            EXPECT_EQ(pMosaic->GetBlockData(nBad, TRUE), nullptr);
            // Block 1 is whole in both of these cases, so one bad block must not cost its
            // neighbours their pixels.
            EXPECT_NE(pMosaic->GetBlockData(1, FALSE), nullptr);
        }
        // Release is also called after a refused Demand, to keep the two paired.
        pMosaic->Release();
        Give(app, pMosaic);
    }
}

TEST_F(TypedResTest, ATileIsOneRecordOfItsTileSetFile) {
    std::vector<STileSource> aTiles(5);
    for (size_t i = 0; i < aTiles.size(); i++) {
        // The marks sit on the first palette byte and the last pixel, so a record read from the
        // wrong place or cut short is noticed.
        aTiles[i].aPalette[0] = static_cast<uint8_t>(0x40 + i);
        aTiles[i].aPixels[4095] = static_cast<uint8_t>(0x80 + i);
    }
    std::vector<uint8_t> aFile = CMosaicWriter::WriteTileSet(aTiles);
    WriteRes("FLOOR.TIS", aFile);
    CTypedTestTalvik app;
    Prepare(app);
    // The mask clears the low 20 bits of the ID, which then carry the number of the tile.
    DWORD nFolder = app.cDimm.GetResID(CResRef("FLOOR"), CRES_TYPE_TIS) & 0xFFF00000u;
    {
        CResTile cTile;
        cTile.SetResRef(CResRef("floor"));
        cTile.SetID(nFolder | 3);
        EXPECT_EQ(cTile.GetType(), CRES_TYPE_TIS);
        ASSERT_NE(cTile.Demand(), nullptr);
        // A record is 1024 bytes of palette and 64 x 64 = 4096 pixels.
        EXPECT_EQ(cTile.GetResSizeActual(), 5120u);
        // Tile 3 lies at 24 + 3 x 5120 = 15384.
        EXPECT_EQ(0, memcmp(cTile.GetPalette(), aFile.data() + 15384, 1024));
        EXPECT_EQ(cTile.GetPalette()[0], 0x43);
        EXPECT_EQ(cTile.GetPixels()[4095], 0x83);
        EXPECT_EQ(CResTile::GetTileSize(), 64);
        cTile.Release();
        EXPECT_EQ(cTile.GetPixels(), nullptr);

        // A tile past the end of its file is not read.
        cTile.SetID(nFolder | 5);
        // The five tiles are numbered 0 to 4; record 5 would begin at 24 + 5 x 5120 = 25624, where
        // the file ends.
        EXPECT_EQ(cTile.Demand(), nullptr);
        cTile.Release();
    }
    EXPECT_NE(ReadLog().find("past the end"), std::string::npos);
}

}  // namespace
