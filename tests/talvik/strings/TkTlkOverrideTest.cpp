// The override pair: references handed out from 3000000, texts in chains of
// blocks with a free list, saving with a game and opening again, and
// header and text files that are damaged.
#include "TypedResTestApp.h"

#include <cstring>

#include "WaveWriter.h"
#include "strings/TkTlkTable.h"

namespace {

// Works on real files at the paths Path gives: the helpers add and fetch texts through an open
// pair, and FileSize reads the same files from disk, so a test can check both the answers and how
// many bytes were written for them.
class OverrideTest : public TypedResTest {
protected:
    CString PathOf(const std::string& sFile) { return CString(Path(sFile).c_str()); }
    // A failed ASSERT returns from this helper alone, so the calling test goes on with a pair that
    // did not open.
    void Open(CTlkFileOverride& cPair, const std::string& sStem = "default") {
        cPair.Open(PathOf(sStem + ".toh"), PathOf(sStem + ".tot"));
        ASSERT_TRUE(cPair.IsOpen());
    }
    // The record is new at each call, so a missing reference gives the same empty text as an entry
    // without text. pFound tells the two apart.
    static std::string Fetched(CTlkFileOverride& cPair, DWORD nStrRef, BOOL* pFound = nullptr) {
        STR_RES cRes;
        BOOL bFound = cPair.Fetch(nStrRef, cRes);
        if (pFound != nullptr) *pFound = bFound;
        return std::string(cRes.szText);
    }
    // The reference comes back even when the pair is closed and nothing is stored, so it is no
    // proof that the text was kept.
    static DWORD AddText(CTlkFileOverride& cPair, const std::string& sText) {
        STR_RES cRes;
        cRes.szText = CString(sText.c_str());
        return cPair.AddNewString(cRes);
    }
    size_t FileSize(const std::string& sFile) {
        std::vector<uint8_t> aBytes;
        ReadWholeFile(Path(sFile), aBytes);
        return aBytes.size();
    }
};

TEST_F(OverrideTest, NewReferencesStartAt3000000AndFreedOnesAreReused) {
    CTlkFileOverride cPair;
    Open(cPair);
    // Missing files are created empty; the first text starts at offset 0.
    EXPECT_EQ(FileSize("default.toh"), 0u);
    EXPECT_EQ(AddText(cPair, "first"), 3000000u);
    EXPECT_EQ(AddText(cPair, "second"), 3000001u);
    EXPECT_EQ(cPair.m_cHeader.Find(3000000)->m_nOffset, 0);
    EXPECT_EQ(Fetched(cPair, 3000001), "second");
    cPair.Remove(3000000);
    BOOL bFound = TRUE;
    Fetched(cPair, 3000000, &bFound);
    EXPECT_FALSE(bFound);
    // The freed reference is filled before 3000002 is handed out.
    EXPECT_EQ(AddText(cPair, "again"), 3000000u);
    // A freed block goes to the front of the free list and is used again (the
    // block at offset 0 cannot be: a head of 0 means an empty list).
    size_t nBefore = FileSize("default.tot");
    cPair.Remove(3000001);
    // Blocks are 524 bytes long, so "second" lay at offset 524 and that becomes the head once it
    // is freed. "third" then takes this block, which is why the file keeps its size.
    EXPECT_EQ(cPair.m_cText.ReadHead(), 524);
    EXPECT_EQ(AddText(cPair, "third"), 3000001u);
    EXPECT_EQ(FileSize("default.tot"), nBefore);
    EXPECT_EQ(cPair.m_cHeader.Find(3000001)->m_nOffset, 524);
    EXPECT_EQ(Fetched(cPair, 3000001), "third");
    EXPECT_EQ(Fetched(cPair, 3000000), "again");
}

TEST_F(OverrideTest, TextsTakeBlocksOf512BytesAndComeBackWithoutTrailingBlanks) {
    CTlkFileOverride cPair;
    Open(cPair);
    AddText(cPair, std::string(511, 'a'));
    EXPECT_EQ(FileSize("default.tot"), 524u);
    // A text needs room for one byte more than its length: 511 characters fit the 512 of one
    // block, while 512 characters take two, making three blocks in the file.
    DWORD nLong = AddText(cPair, std::string(512, 'b'));
    EXPECT_EQ(FileSize("default.tot"), 3 * 524u);
    EXPECT_EQ(Fetched(cPair, nLong), std::string(512, 'b'));
    DWORD nBlanks = AddText(cPair, "words   \t  ");
    EXPECT_EQ(Fetched(cPair, nBlanks), "words");
    std::string sLong;
    // The letters repeat every 26 characters and 512 is no multiple of 26, so blocks joined in the
    // wrong order or read twice would change the text. A run of one letter would hide that.
    for (int i = 0; i < 1500; i++) sLong += static_cast<char>('a' + i % 26);
    DWORD nVeryLong = AddText(cPair, sLong);
    EXPECT_EQ(Fetched(cPair, nVeryLong), sLong);
}

TEST_F(OverrideTest, AddStoresSoundAndReplacesAnEntryOfTheSameReference) {
    SWaveSource cWave;
    cWave.aSamples.assign(4, 0);
    WriteRes("CLICK.WAV", CWaveWriter::WriteRiff(cWave));
    CTypedTestTalvik app;
    Prepare(app);
    CTlkFileOverride cPair;
    Open(cPair);
    STR_RES cRes;
    cPair.Add(42, cRes);
    // A record with neither text nor sound still makes an entry. Its flags are 0, and a fetch
    // finds it and returns an empty text.
    EXPECT_EQ(cPair.m_cHeader.Find(42)->m_dwFlags, 0u);
    BOOL bFound = FALSE;
    EXPECT_EQ(Fetched(cPair, 42, &bFound), "");
    EXPECT_TRUE(bFound);

    cRes.szText = "spoken";
    cRes.cSound.m_resWave.SetResRef(CResRef("CLICK"), FALSE, TRUE);
    // The two variances differ so that storing one in the place of the other would show.
    cRes.cSound.m_nPitchVariance = 7;
    cRes.cSound.m_nVolumeVariance = 9;
    cPair.Add(42, cRes);
    STR_RES cOut;
    ASSERT_TRUE(cPair.Fetch(42, cOut));
    EXPECT_STREQ(cOut.szText, "spoken");
    EXPECT_FALSE(cOut.cSound.m_resWave.GetResRef().IsNotEqual(CResRef("CLICK")));
    EXPECT_EQ(cOut.cSound.m_nPitchVariance, 7);
    EXPECT_EQ(cOut.cSound.m_nVolumeVariance, 9);
    EXPECT_EQ(cPair.m_cHeader.CountEntries(), 1u);
}

TEST_F(OverrideTest, ThePairIsSavedWithAGameAndReadAgain) {
    {
        CTlkFileOverride cPair;
        Open(cPair);
        // More entries than the table has slots: it grows, and finds them all.
        for (int i = 0; i < 200; i++) AddText(cPair, "note " + std::to_string(i));
        EXPECT_GE(cPair.m_cHeader.GetSlotCount(), 200u);
        cPair.Remove(3000005);
        cPair.Save();
        // The header file is 20 bytes plus 28 for each entry: 200 added and one removed leaves
        // 199, so 20 + 5572 = 5592 bytes. Empty slots are not written.
        EXPECT_EQ(FileSize("default.toh"), 20u + 28u * 199);
        // Close writes nothing: this addition is lost from the header file.
        AddText(cPair, "unsaved");
        cPair.Close();
        EXPECT_FALSE(cPair.IsOpen());
        AddText(cPair, "closed");
    }
    CTlkFileOverride cPair;
    Open(cPair);
    EXPECT_EQ(cPair.m_cHeader.CountEntries(), 199u);
    // On loading, the table gets half as many slots again as there are entries, rounded down: 199
    // * 150 / 100 = 298.
    EXPECT_EQ(cPair.m_cHeader.GetSlotCount(), 199u * 150 / 100);
    for (int i = 0; i < 200; i++) {
        BOOL bFound = FALSE;
        std::string sText = Fetched(cPair, 3000000 + i, &bFound);
        // 3000005 was free when "unsaved" was added, so that text had taken this reference. Not
        // finding it shows that both the removal was saved and the late addition was not.
        if (i == 5) {
            EXPECT_FALSE(bFound);
        } else {
            ASSERT_EQ(sText, "note " + std::to_string(i));
        }
    }
    EXPECT_EQ(AddText(cPair, "again"), 3000005u);
}

TEST_F(OverrideTest, DamagedHeaderFilesLoadWhatIsThereAndDamagedChainsEndTheirWalk) {
    auto dword = [](std::vector<uint8_t>& a, uint32_t v) {
        for (int i = 0; i < 4; i++) a.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // A header claiming a billion entries with two present.
    std::vector<uint8_t> aHeader = {'T', 'L', 'K', ' '};
    dword(aHeader, 1);
    dword(aHeader, 0);
    // The count claims far more than the three entries of 28 bytes that follow, so loading has to
    // stop at the end of the file.
    dword(aHeader, 1000000000u);
    dword(aHeader, 0);
    // Entry 7: a chain that loops back over two blocks. Entry 8: an offset
    // past the file. Entry 9: a negative offset.
    for (uint32_t nRef : {7u, 8u, 9u}) {
        // Each entry is laid out as the reference, a dword of 1, eight zero bytes, two zero dwords
        // and last the offset of its first block.
        dword(aHeader, nRef);
        dword(aHeader, 1);
        for (int i = 0; i < 8; i++) aHeader.push_back(0);
        dword(aHeader, 0);
        dword(aHeader, 0);
        dword(aHeader, nRef == 7 ? 4u : nRef == 8 ? 999999u : static_cast<uint32_t>(-5));
    }
    WriteFile("bad.toh", aHeader);
    std::vector<uint8_t> aText;
    dword(aText, static_cast<uint32_t>(-1));
    for (uint32_t nBlock = 0; nBlock < 2; nBlock++) {
        dword(aText, 0);
        dword(aText, static_cast<uint32_t>(-1));
        std::string sPart = nBlock == 0 ? "loop" : "ing";
        for (int i = 0; i < 512; i++) aText.push_back(i < static_cast<int>(sPart.size()) ? sPart[i] : 0);
        // After the 4 bytes of the head the blocks lie at 4 and 528. The first names 528 as its
        // next and the second names 4, which closes the loop.
        dword(aText, nBlock == 0 ? 4 + 524 : 4);
    }
    WriteFile("bad.tot", aText);

    CTlkFileOverride cPair;
    Open(cPair, "bad");
    EXPECT_NE(ReadLog().find("Corrupt Override file"), std::string::npos);
    EXPECT_EQ(cPair.m_cHeader.CountEntries(), 3u);
    // The slots do not follow the claimed count, which would ask for 1.5 billion of them.
    EXPECT_EQ(cPair.m_cHeader.GetSlotCount(), 150u);
    // Each block is read once although the chain goes round. The zeros that fill up the first
    // block are left out, so "loop" and "ing" join directly.
    EXPECT_EQ(Fetched(cPair, 7), "looping");
    EXPECT_EQ(Fetched(cPair, 8), "");
    EXPECT_EQ(Fetched(cPair, 9), "");
    // Freeing a looping chain leaves the free list as it was.
    cPair.Remove(7);
    // A loop put on the free list would offer the same two blocks again and again, so the head
    // stays at -1, the empty list.
    EXPECT_EQ(cPair.m_cText.ReadHead(), -1);
    cPair.Remove(8);
    EXPECT_EQ(AddText(cPair, "fresh"), 3000000u);
    EXPECT_EQ(Fetched(cPair, 3000000), "fresh");

    // A header file that is not one loads nothing; the pair still works.
    WriteText("junk.toh", "not an override header");
    // The text is 22 bytes, longer than the 20 of a header, so its length alone does not rule it
    // out.
    CTlkFileOverride cJunk;
    Open(cJunk, "junk");
    EXPECT_EQ(cJunk.m_cHeader.CountEntries(), 0u);
    EXPECT_EQ(AddText(cJunk, "works"), 3000000u);
    EXPECT_EQ(Fetched(cJunk, 3000000), "works");
}

TEST_F(OverrideTest, CreateEmptiesBothFilesAndAClosedPairStoresNothing) {
    WriteText("old.toh", "TLK junk junk junk junk junk");
    WriteText("old.tot", "old text");
    CTlkFileOverride cPair;
    ASSERT_TRUE(cPair.Create(PathOf("old.toh"), PathOf("old.tot")));
    // Create writes a head of -1 at once, so the text file starts with 4 bytes, where Open leaves
    // a missing file empty.
    EXPECT_EQ(FileSize("old.tot"), 4u);
    EXPECT_EQ(cPair.m_cText.ReadHead(), -1);
    EXPECT_EQ(0, memcmp(cPair.m_cHeader.m_aHeader, "TLK ", 4));
    DWORD nStrRef = AddText(cPair, "new");
    EXPECT_EQ(Fetched(cPair, nStrRef), "new");
    EXPECT_FALSE(cPair.Create(PathOf("no/such/folder/x.toh"), PathOf("x.tot")));
    // A Create that fails also leaves the pair closed, although it was open on other files before.
    EXPECT_FALSE(cPair.IsOpen());
    DWORD nDropped = AddText(cPair, "dropped");
    // The entries in memory outlive the failed Create: "new" still holds 3000000, so the next free
    // reference is 3000001. Nothing is stored under it, and the count stays at 1.
    EXPECT_EQ(nDropped, 3000001u);
    BOOL bFound = TRUE;
    Fetched(cPair, nDropped, &bFound);
    EXPECT_FALSE(bFound);
    EXPECT_EQ(cPair.m_cHeader.CountEntries(), 1u);
}

}  // namespace
