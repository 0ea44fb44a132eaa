// Animation cells and headers as the builder writes them: frame lookups
// through sequences, the doubled frames and their shared buffer, the copied
// tables, and cells whose tables lie.
#include "TypedResTestApp.h"

#include <cstring>
#include <functional>
#include <thread>

#include "JsonLibrary.h"

#include "CellWriter.h"
#include "CompressedForm.h"
#include "res/types/TkResCell.h"

namespace {

// Frame 0: 3 x 2 raw 1..6. Frame 1: 3 x 2 run-length, a run of 4 transparent
// pixels crossing the row. Frame 2: 10 x 6 centred at (-3, 4).
SCellSource ThreeFrames() {
    SCellSource cSource;
    cSource.nTransparent = 0;
    for (int i = 0; i < 4; i++) cSource.aPalette[i * 4 + 2] = static_cast<uint8_t>(i * 60);
    SCellFrameSource cRaw;
    cRaw.nWidth = 3;
    cRaw.nHeight = 2;
    cRaw.bRaw = true;
    cRaw.aPixels = {1, 2, 3, 4, 5, 6};
    SCellFrameSource cRuns;
    cRuns.nWidth = 3;
    cRuns.nHeight = 2;
    // In row order this is 5, 0, 0 and 0, 0, 7, so the four zeros cover the last two pixels of the
    // first row and the first two of the second.
    cRuns.aPixels = {5, 0, 0, 0, 0, 7};
    SCellFrameSource cWide;
    cWide.nWidth = 10;
    cWide.nHeight = 6;
    cWide.nCenterX = -3;
    cWide.nCenterY = 4;
    cWide.aPixels.assign(60, 9);
    cSource.aFrames = {cRaw, cRuns, cWide};
    // Sequences name frames through the lookup table, so frame 1 can belong to two of them. The -1
    // is stored as 0xFFFF, and the third sequence is empty on purpose.
    cSource.aSequences = {{0, 1}, {1, -1, 2}, {}};
    return cSource;
}

// Stores a 16-bit value low byte first, as the cell format does. There is no bounds check: n + 1
// must lie inside the vector.
void PutWord(std::vector<uint8_t>& a, size_t n, uint16_t v) {
    a[n] = static_cast<uint8_t>(v);
    a[n + 1] = static_cast<uint8_t>(v >> 8);
}

class CellTest : public TypedResTest {
protected:
    // The cell HERO of the application, prepared over the folder once
    // HERO.BAM holds the bytes.
    CResCell* Hero(CTypedTestTalvik& app, const std::vector<uint8_t>& aFile) {
        // The bytes are on disk before the application is prepared. The cell comes back without a
        // demand, so each test makes its own and finally gives the cell back.
        WriteRes("HERO.BAM", aFile);
        Prepare(app);
        return Get<CResCell>(app, "HERO", CRES_TYPE_BAM);
    }
    // The expected double-size expansion of a frame's pixels.
    static std::vector<uint8_t> Doubled(const std::vector<uint8_t>& aPixels, int nWidth, int nHeight) {
        std::vector<uint8_t> aOut(static_cast<size_t>(nWidth) * nHeight * 4);
        for (int y = 0; y < 2 * nHeight; y++) {
            // Halving both coordinates copies each pixel into a 2 x 2 block. For a frame 3 wide,
            // output (5, 3) reads element 1 * 3 + 2 = 5, the last pixel of a 3 x 2 frame.
            for (int x = 0; x < 2 * nWidth; x++) aOut[y * 2 * nWidth + x] = aPixels[(y / 2) * nWidth + x / 2];
        }
        return aOut;
    }
};

TEST_F(CellTest, FramesAreFoundThroughSequencesAndTheLookupTable) {
    SCellSource cSource = ThreeFrames();
    CTypedTestTalvik app;
    CResCell* pCell = Hero(app, CCellWriter::WriteCell(cSource));
    ASSERT_NE(pCell->Demand(), nullptr);
    EXPECT_EQ(pCell->GetSequenceCount(), 3);

    const SCellFrame* pFirst = pCell->GetFrame(0, 0, FALSE);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->nWidth, 3);
    EXPECT_FALSE(pCell->IsFrameCompressed(pFirst, FALSE));
    EXPECT_EQ(0, memcmp(pCell->GetFrameData(pFirst, FALSE), cSource.aFrames[0].aPixels.data(), 6));

    const SCellFrame* pRuns = pCell->GetFrame(0, 1, FALSE);
    ASSERT_NE(pRuns, nullptr);
    EXPECT_TRUE(pCell->IsFrameCompressed(pRuns, FALSE));
    // The doubled form of a run-length frame counts as uncompressed, because expansion into the
    // shared buffer leaves plain pixels there.
    EXPECT_FALSE(pCell->IsFrameCompressed(pRuns, TRUE));
    std::vector<uint8_t> aCoded = CCellWriter::EncodeRunLength(cSource.aFrames[1].aPixels, 0);
    EXPECT_EQ(0, memcmp(pCell->GetFrameData(pRuns, FALSE), aCoded.data(), aCoded.size()));
    // Both sequences lead to the same record in the frame table, so the pointers are equal and not
    // just the contents.
    EXPECT_EQ(pCell->GetFrame(1, 0, FALSE), pRuns);

    // 0xFFFF is no frame; indices past a sequence or past the sequences are none either.
    EXPECT_EQ(pCell->GetFrame(1, 1, FALSE), nullptr);
    // Sequence 0 ends at index 1, sequence 2 holds nothing and sequence 3 does not exist, so each
    // limit is tried by a lookup of its own.
    EXPECT_EQ(pCell->GetFrame(0, 2, FALSE), nullptr);
    EXPECT_EQ(pCell->GetFrame(2, 0, FALSE), nullptr);
    EXPECT_EQ(pCell->GetFrame(3, 0, FALSE), nullptr);

    const SCellFrame* pDoubled = pCell->GetFrame(1, 2, TRUE);
    ASSERT_NE(pDoubled, nullptr);
    EXPECT_EQ(pDoubled->nWidth, 20);
    EXPECT_EQ(pDoubled->nHeight, 12);
    // The centre scales with the size and keeps its sign: (-3, 4) becomes (-6, 8).
    EXPECT_EQ(pDoubled->nCenterX, -6);
    EXPECT_EQ(pDoubled->nCenterY, 8);
    pCell->Release();
    Give(app, pCell);
}

TEST_F(CellTest, DoubledFramesExpandRawAndRunLengthPixelsIntoTheSharedBuffer) {
    SCellSource cSource = ThreeFrames();
    CTypedTestTalvik app;
    CResCell* pCell = Hero(app, CCellWriter::WriteCell(cSource));
    ASSERT_NE(pCell->Demand(), nullptr);
    for (int nFrame = 0; nFrame < 2; nFrame++) {
        // The flag has to agree in both calls: a record with doubled sizes goes with the request
        // for doubled pixels.
        BYTE* pOut = pCell->GetFrameData(pCell->GetFrame(0, static_cast<WORD>(nFrame), TRUE), TRUE);
        ASSERT_NE(pOut, nullptr);
        std::vector<uint8_t> aExpected = Doubled(cSource.aFrames[nFrame].aPixels, 3, 2);
        // The run that starts at the end of the first row fills the start of the next.
        EXPECT_EQ(std::vector<uint8_t>(pOut, pOut + aExpected.size()), aExpected) << "frame " << nFrame;
        // The buffer belongs to the video object and is shared, so the pointer is recorded there
        // together with the name and type of the resource whose pixels it holds.
        EXPECT_EQ(app.cVideo.m_doubleSizeData, pOut);
        EXPECT_FALSE(app.cVideo.m_doubleSizeResRef.IsNotEqual(CResRef("HERO")));
        EXPECT_EQ(app.cVideo.m_nDoubleSizeId, static_cast<SHORT>(CRES_TYPE_BAM));
    }
    pCell->Release();
    Give(app, pCell);
}

TEST_F(CellTest, TheSameDoubledFrameIsExpandedOnceUntilAnotherTakesTheBuffer) {
    CTypedTestTalvik app;
    CResCell* pCell = Hero(app, CCellWriter::WriteCell(ThreeFrames()));
    ASSERT_NE(pCell->Demand(), nullptr);
    // Copies by value keep both records intact whatever a later doubled lookup does. GetFrameData
    // accepts such a copy; the record need not lie in the cell's own table.
    const SCellFrame cA = *pCell->GetFrame(0, 0, TRUE);
    const SCellFrame cB = *pCell->GetFrame(0, 1, TRUE);
    // A mark in the buffer survives exactly as long as nothing expands again.
    BYTE* pOut = pCell->GetFrameData(&cA, TRUE);
    pOut[0] = 0xEE;
    EXPECT_EQ(pCell->GetFrameData(&cA, TRUE)[0], 0xEE);
    // Frame B takes over the buffer, so its first pixel, 5, appears. Asking for A again must
    // expand it anew: the result is its real first pixel, 1, and no longer the mark.
    EXPECT_EQ(pCell->GetFrameData(&cB, TRUE)[0], 5);
    EXPECT_EQ(pCell->GetFrameData(&cA, TRUE)[0], 1);
    pCell->Release();
    Give(app, pCell);
}

TEST_F(CellTest, CopiedTablesOutliveTheBytesAndHeadersServeTheSameFrames) {
    SCellSource cSource = ThreeFrames();
    WriteRes("HERO.BAM", CCompressedForm::Compress(CCellWriter::WriteCell(cSource)));
    WriteRes("HERO.BAH", CCellWriter::WriteHeader(cSource));
    CTypedTestTalvik app;
    Prepare(app);
    CResCell* pCell = Get<CResCell>(app, "HERO", CRES_TYPE_BAM);
    ASSERT_NE(pCell->Demand(), nullptr);
    // Compressed on disk: inflated once, and parsed from the inflated bytes.
    EXPECT_NE(pCell->GetResSizeActual(), pCell->GetResSize());
    // A second demand on top of the first, so two releases follow. The cell stops being parsed
    // only at the second one.
    ASSERT_NE(pCell->Demand(), nullptr);
    pCell->Release();
    pCell->Release();
    EXPECT_FALSE(pCell->IsParsed());
    // In copy mode the frame and lookup tables survive the last release, so sizes and centres can
    // still be asked for. The pixels are not copied, which is why the request for frame data gives
    // null.
    ASSERT_NE(pCell->GetFrame(1, 2, FALSE), nullptr);
    EXPECT_EQ(pCell->GetFrame(1, 2, FALSE)->nWidth, 10);
    EXPECT_EQ(pCell->GetFrameData(pCell->GetFrame(0, 0, FALSE), FALSE), nullptr);

    // Outside copy mode the tables go with the bytes.
    pCell->SetCopyResData(FALSE);
    ASSERT_NE(pCell->Demand(), nullptr);
    EXPECT_NE(pCell->GetFrame(0, 1, FALSE), nullptr);
    pCell->Release();
    EXPECT_EQ(pCell->GetFrame(0, 1, FALSE), nullptr);

    CResCellHeader* pHeader = Get<CResCellHeader>(app, "HERO", CRES_TYPE_BAH);
    ASSERT_NE(pHeader->Demand(), nullptr);
    pHeader->Release();
    // The header resource answers frame lookups after its release too, with the same doubling of
    // the centre as the cell itself.
    ASSERT_NE(pHeader->GetFrame(1, 2, TRUE), nullptr);
    EXPECT_EQ(pHeader->GetFrame(1, 2, TRUE)->nCenterX, -6);
    EXPECT_EQ(pHeader->GetFrame(1, 1, FALSE), nullptr);
    Give(app, pHeader);
    Give(app, pCell);
}

TEST_F(CellTest, CellsWhoseTablesLieAreRefusedAndFramesOutsideTheBytesGiveNoPixels) {
    const std::vector<uint8_t> aGood = CCellWriter::WriteCell(ThreeFrames());
    // Offsets in the written file: a header of 24 bytes, three frame records of 12, then the
    // sequences at 60 with 4 bytes each. The lookup table follows at 72. A sequence holds its
    // length first and its start in the lookup table 2 bytes later.
    const size_t nFrame0 = 24;
    const size_t nFrame1 = 24 + 12;
    const size_t nSequences = 24 + 3 * 12;
    // How far the damage reaches. REFUSED means the demand itself fails. NO_FRAME loses one lookup
    // entry, NO_PIXELS finds the frame record but no data for it, and BOUNDED yields pixels
    // although the stream is bad.
    enum EExpect { REFUSED, NO_FRAME, NO_PIXELS, BOUNDED };
    struct Case {
        // This text is more than a label: the NO_PIXELS branch reads its first two letters to
        // choose the frame.
        const char* szWhat;
        EExpect eExpect;
        std::function<void(std::vector<uint8_t>&)> mutate;
    };
    // The values are picked to point far outside the file. A frame count of 0xFFFF asks for 65535
    // * 12 = 786420 bytes of records, and setting the top byte of an offset moves it by a gigabyte
    // or more. Lookup entry 7 exceeds the last frame, 2. A raw width of 900 with height 2 claims
    // 1800 pixels where 6 were written.
    const std::vector<Case> cases = {
        {"truncated header", REFUSED, [](std::vector<uint8_t>& a) { a.resize(20); }},
        {"wrong signature", REFUSED, [](std::vector<uint8_t>& a) { a[3] = 'X'; }},
        {"wrong version", REFUSED, [](std::vector<uint8_t>& a) { a[5] = '2'; }},
        {"frame count past the end", REFUSED, [](std::vector<uint8_t>& a) { PutWord(a, 8, 0xFFFF); }},
        {"table offset past the end", REFUSED, [](std::vector<uint8_t>& a) { a[15] = 0x7F; }},
        {"lookup table past the end", REFUSED, [](std::vector<uint8_t>& a) { a[23] = 0x40; }},
        {"sequence reaching past the lookup table", REFUSED,
         [&](std::vector<uint8_t>& a) { PutWord(a, nSequences + 2, 0xFFF0); }},
        {"palette past the end", REFUSED, [](std::vector<uint8_t>& a) { a[19] = 0x40; }},
        {"lookup entry past the frames", NO_FRAME, [&](std::vector<uint8_t>& a) { PutWord(a, nSequences + 3 * 4, 7); }},
        {"raw pixels past the end", NO_PIXELS, [&](std::vector<uint8_t>& a) { PutWord(a, nFrame0, 900); }},
        {"run-length pixels past the end", NO_PIXELS, [&](std::vector<uint8_t>& a) { a[nFrame1 + 10] = 0x40; }},
        {"runs that overrun the frame", BOUNDED,
         [&](std::vector<uint8_t>& a) {
             // Frame 1's stream becomes long runs, and the file ends inside one.
             uint32_t nAt = a[nFrame1 + 8] | (a[nFrame1 + 9] << 8);
             // The file is cut where the pixels of frame 1 begin. Six runs of 0xFF follow, each
             // far longer than the 6 pixels of the frame, and then a lone marker whose count byte
             // would lie past the end.
             a.resize(nAt);
             for (int i = 0; i < 6; i++) a.insert(a.end(), {0, 0xFF});
             a.push_back(0);
         }},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        std::vector<uint8_t> aBytes = aGood;
        cases[i].mutate(aBytes);
        WriteRes("BAD" + std::to_string(i) + ".BAM", aBytes);
    }
    CTypedTestTalvik app;
    Prepare(app);
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].szWhat);
        std::string sName = "BAD" + std::to_string(i);
        CResCell* pCell = Get<CResCell>(app, sName.c_str(), CRES_TYPE_BAM);
        ASSERT_NE(pCell, nullptr);
        BYTE* pData = pCell->Demand();
        // A failed demand is counted like a successful one, so the Release at the end of the loop
        // is owed in every case.
        EXPECT_EQ(pCell->GetDemands(), 1);
        switch (cases[i].eExpect) {
            case REFUSED:
                EXPECT_EQ(pData, nullptr);
                EXPECT_EQ(pCell->GetFrame(0, 0, FALSE), nullptr);
                break;
            case NO_FRAME:
                EXPECT_NE(pData, nullptr);
                EXPECT_EQ(pCell->GetFrame(0, 0, FALSE), nullptr);
                // The damaged entry costs just that one lookup; its neighbour in the same sequence
                // still finds its frame.
                EXPECT_NE(pCell->GetFrame(0, 1, FALSE), nullptr);
                break;
            case NO_PIXELS: {
                EXPECT_NE(pData, nullptr);
                const SCellFrame* pFrame = pCell->GetFrame(0, 0, FALSE);
                // Only the run-length case starts with "ru", and its damage is in frame 1; the raw
                // case starts with "ra" and stays with frame 0.
                if (cases[i].szWhat[0] == 'r' && cases[i].szWhat[1] == 'u') pFrame = pCell->GetFrame(0, 1, FALSE);
                EXPECT_EQ(pCell->GetFrameData(pFrame, FALSE), nullptr);
                // A doubled record is made by hand from the stored one, so the request for doubled
                // pixels meets the same damage and must return null instead of expanding.
                SCellFrame cDoubled = *pFrame;
                cDoubled.nWidth = static_cast<WORD>(cDoubled.nWidth * 2);
                cDoubled.nHeight = static_cast<WORD>(cDoubled.nHeight * 2);
                EXPECT_EQ(pCell->GetFrameData(&cDoubled, TRUE), nullptr);
                break;
            }
            case BOUNDED: {
                EXPECT_NE(pData, nullptr);
                const SCellFrame* pFrame = pCell->GetFrame(0, 1, TRUE);
                BYTE* pOut = pCell->GetFrameData(pFrame, TRUE);
                ASSERT_NE(pOut, nullptr);
                // The stream opens with a run of the transparent colour, so the first pixel is 0
                // even though the run is far too long.
                EXPECT_EQ(pOut[0], 0);
                // The limit is the number of bytes from the start of the frame's pixels to the end
                // of the file: 6 * 2 + 1 = 13.
                EXPECT_EQ(pCell->GetFrameDataLimit(pCell->GetFrame(0, 1, FALSE)), 13u);
                break;
            }
        }
        pCell->Release();
        Give(app, pCell);
    }
    EXPECT_NE(ReadLog().find("refused"), std::string::npos);
}

// A damaged image is demanded again every frame that draws it: its refusal is
// logged once, each other damaged image's once too.
TEST_F(CellTest, ARefusalIsLoggedOncePerResourceAndCause) {
    std::vector<uint8_t> aBad = CCellWriter::WriteCell(ThreeFrames());
    aBad.resize(20);
    WriteRes("FONTA.BAM", aBad);
    WriteRes("FONTB.BAM", aBad);
    CTypedTestTalvik app;
    Prepare(app);
    // The cell is fetched and given back in each round, so the 60 refusals must shrink to two log
    // entries without the test holding on to any object between rounds.
    for (int nFrame = 0; nFrame < 30; nFrame++) {
        for (const char* szName : {"FONTA", "FONTB"}) {
            CResCell* pCell = Get<CResCell>(app, szName, CRES_TYPE_BAM);
            ASSERT_NE(pCell, nullptr);
            EXPECT_EQ(pCell->Demand(), nullptr);
            pCell->Release();
            Give(app, pCell);
        }
    }
    std::string sLog = ReadLog();
    // Counts the places where the text occurs. Searching on from one past each hit makes sure the
    // loop moves forward.
    auto Count = [&sLog](const std::string& sText) {
        size_t nCount = 0;
        for (size_t nAt = sLog.find(sText); nAt != std::string::npos; nAt = sLog.find(sText, nAt + 1)) nCount++;
        return nCount;
    };
    EXPECT_EQ(Count("FONTA.BAM: "), 1u) << sLog;
    EXPECT_EQ(Count("FONTB.BAM: "), 1u) << sLog;
}

// A font is demanded for each text shown and released after it; while its
// bytes stay loaded a demand keeps the tables checked and copied from them.
// Bytes loaded anew are checked and copied again: a file changed meanwhile
// shows its own tables, or is refused when they lie.
TEST_F(CellTest, TablesAreCheckedAndCopiedAgainForEachLoad) {
    CTypedTestTalvik app;
    CResCell* pCell = Hero(app, CCellWriter::WriteCell(ThreeFrames()));
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        BYTE* pData = pCell->Demand();
        ASSERT_NE(pData, nullptr);
        EXPECT_TRUE(pCell->IsParsed());
        // Even in copy mode the header is read in place: its address is that of the loaded bytes,
        // and the palette is found by adding the header's offset to it. Neither may be used after
        // the release.
        EXPECT_EQ(reinterpret_cast<const BYTE*>(pCell->GetHeader()), pData);
        EXPECT_EQ(pCell->GetPalette(), pData + pCell->GetHeader()->nPaletteOffset);
        EXPECT_EQ(pCell->GetSequenceCount(), 3);
        ASSERT_NE(pCell->GetFrame(1, 2, FALSE), nullptr);
        EXPECT_EQ(pCell->GetFrame(1, 2, FALSE)->nWidth, 10);
        EXPECT_EQ(pCell->GetFrameData(pCell->GetFrame(0, 0, FALSE), FALSE)[5], 6);
        pCell->Release();
        EXPECT_FALSE(pCell->IsParsed());
        // The frame record can still be looked up, but its pixels went with the demand, so the
        // result is null until the next one.
        EXPECT_EQ(pCell->GetFrameData(pCell->GetFrame(0, 0, FALSE), FALSE), nullptr);
    }
    // This cell differs from the first in every value checked below, one sequence instead of three
    // and a width of 7 instead of 3, so tables left over from the old load would show.
    SCellSource cOther;
    SCellFrameSource cFrame;
    cFrame.nWidth = 7;
    cFrame.nHeight = 1;
    cFrame.bRaw = true;
    cFrame.aPixels.assign(7, 3);
    cOther.aFrames = {cFrame};
    cOther.aSequences = {{0}};
    // Released bytes can stay loaded, and a new demand would then serve the old content. Dumping
    // them while no demand is open makes the next demand read the file again.
    pCell->Dump(TRUE);
    WriteRes("HERO.BAM", CCellWriter::WriteCell(cOther));
    ASSERT_NE(pCell->Demand(), nullptr);
    EXPECT_EQ(pCell->GetSequenceCount(), 1);
    ASSERT_NE(pCell->GetFrame(0, 0, FALSE), nullptr);
    EXPECT_EQ(pCell->GetFrame(0, 0, FALSE)->nWidth, 7);
    // The old cell had a frame here. Null shows that the new tables replace the copied ones
    // completely.
    EXPECT_EQ(pCell->GetFrame(1, 2, FALSE), nullptr);
    pCell->Release();

    std::vector<uint8_t> aLying = CCellWriter::WriteCell(cOther);
    PutWord(aLying, 8, 0xFFFF);
    pCell->Dump(TRUE);
    WriteRes("HERO.BAM", aLying);
    // The earlier good loads must not help: the new bytes are checked on their own, and the cell
    // does not fall back to tables copied before.
    EXPECT_EQ(pCell->Demand(), nullptr);
    EXPECT_FALSE(pCell->IsParsed());
    pCell->Release();
    Give(app, pCell);
}

TEST_F(CellTest, ThreadsDemandingOneCellNeverSeeTheTablesOfALoadThatIsGone) {
    CTypedTestTalvik app;
    CResCell* pCell = Hero(app, CCellWriter::WriteCell(ThreeFrames()));
    // Outside copy mode the tables point into the bytes and go at the last release.
    pCell->SetCopyResData(FALSE);
    // Both threads keep taking and dropping demands, so the last release of one can meet the
    // demand of the other. The frame pointer leads into the bytes and is used only while this
    // thread's demand is open. A failed assertion leaves just this function, without its Release.
    auto work = [pCell]() {
        for (int i = 0; i < 300; i++) {
            BYTE* pData = pCell->Demand();
            ASSERT_NE(pData, nullptr);
            const SCellFrame* pFrame = pCell->GetFrame(0, 0, FALSE);
            ASSERT_NE(pFrame, nullptr);
            ASSERT_EQ(pCell->GetFrameData(pFrame, FALSE)[5], 6);
            pCell->Release();
        }
    };
    std::thread cOther(work);
    work();
    // The join has to come before the counts are read and the cell is given back, since the other
    // thread uses the cell until then.
    cOther.join();
    EXPECT_EQ(pCell->GetDemands(), 0);
    EXPECT_FALSE(pCell->IsParsed());
    Give(app, pCell);
}

TEST_F(CellTest, TheRunLengthExpansionStopsAtTheEndOfItsBytesAndOfItsFrame) {
    // Literals past the frame's last pixel and a run cut after its marker.
    const BYTE aStream[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    // A 2 x 2 frame doubles to 16 pixels. The 8 bytes after them are filled with 0xAB and reveal
    // any write past the output.
    std::vector<BYTE> aOut(4 * 4 + 8, 0xAB);
    // The frame takes 4 pixels, so literals 5 to 9 must not reach the output, and the closing 0 is
    // a marker without a count.
    CResCell::ExpandRunLengthDouble(aStream, sizeof(aStream), 0, 2, 2, aOut.data(), 4, 4);
    EXPECT_EQ(std::vector<BYTE>(aOut.begin(), aOut.begin() + 16),
              (std::vector<BYTE>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    // Nothing is written past the output.
    EXPECT_EQ(aOut[16], 0xAB);
    // Without any input the frame still gets defined pixels: it is filled with the transparent
    // colour, here 7, instead of keeping what the buffer held.
    CResCell::ExpandRunLengthDouble(aStream, 0, 7, 2, 2, aOut.data(), 4, 4);
    EXPECT_EQ(aOut[0], 7);
}

}  // namespace

namespace {

// A frame written as text with the cell's legend, a pressed twin copied from
// it with a colour turned, and sources the builder refuses with a reason.
TEST(CellSourceTest, TextFramesAndCopiedFramesAreDrawnAndBadOnesRefused) {
    // Frame 0 reads through the shared legend as 1, 2, 0 and 0, 2, 1. Frame 1 copies it and turns
    // colour 2 into 3. Frame 2 gives no size, so its rows must match the copied 3 x 2.
    const nlohmann::json cGood = nlohmann::json::parse(R"({
        "legend": {".": 0, "#": 1, "o": 2},
        "frames": [
            {"width": 3, "height": 2, "centerX": 1, "centerY": 1, "rows": ["#o.", ".o#"]},
            {"copy": 0, "recolor": [[2, 3]]},
            {"copy": 0, "legend": {".": 0, "#": 4, "o": 5}, "rows": ["o..", "..."]}
        ],
        "sequences": [[0], [1], [2]]})");
    SCellSource cSource;
    std::string sError;
    ASSERT_TRUE(CCellWriter::FromJson(cGood, cSource, sError)) << sError;
    ASSERT_EQ(cSource.aFrames.size(), 3u);
    EXPECT_EQ(cSource.aFrames[0].aPixels, (std::vector<uint8_t>{1, 2, 0, 0, 2, 1}));
    EXPECT_EQ(cSource.aFrames[1].aPixels, (std::vector<uint8_t>{1, 3, 0, 0, 3, 1}));
    // A copy takes over the size and centre too, not just the pixels.
    EXPECT_EQ(cSource.aFrames[1].nWidth, 3);
    EXPECT_EQ(cSource.aFrames[1].nCenterX, 1);
    // A frame's own legend; its rows cover the copy wholly.
    EXPECT_EQ(cSource.aFrames[2].aPixels, (std::vector<uint8_t>{5, 0, 0, 0, 0, 0}));

    const struct {
        const char* szWhat;
        const char* szJson;
        // A fragment of the expected message, searched for anywhere in it, so the rest of the
        // wording is free to change.
        const char* szReason;
    } cases[] = {
        {"a copy of a later frame", R"({"frames": [{"copy": 1}, {"width": 1, "height": 1}]})", "not an earlier frame"},
        {"a copy of itself", R"({"frames": [{"copy": 0}]})", "not an earlier frame"},
        {"a negative copy", R"({"frames": [{"width": 1, "height": 1}, {"copy": -1}]})", "not an earlier frame"},
        {"a character without colour", R"({"legend": {"#": 1}, "frames": [{"width": 2, "height": 1, "rows": ["#x"]}]})",
         "no colour for 'x'"},
        {"a short row", R"({"legend": {"#": 1}, "frames": [{"width": 2, "height": 1, "rows": ["#"]}]})",
         "not a string of 2"},
        {"too few rows", R"({"legend": {"#": 1}, "frames": [{"width": 1, "height": 2, "rows": ["#"]}]})",
         "one string for each"},
        {"no legend", R"({"frames": [{"width": 1, "height": 1, "rows": ["#"]}]})", "no colour for '#'"},
        {"a recolour that is no pair", R"({"frames": [{"width": 1, "height": 1, "recolor": [[2]]}]})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The target and the reason are new for each case, so a message from the previous one
        // cannot satisfy the check.
        SCellSource cBad;
        std::string sReason;
        EXPECT_FALSE(CCellWriter::FromJson(nlohmann::json::parse(c.szJson), cBad, sReason));
        EXPECT_NE(sReason.find(c.szReason), std::string::npos) << sReason;
    }
}

}  // namespace
