// The sample data folder that the builder writes from data/, read by the
// typed resources, the INI document and the string table.
#include "TypedResTestApp.h"

#include "SampleData.h"
#include "res/types/TkMemINI.h"
#include "res/types/TkResBitmap.h"
#include "res/types/TkResCell.h"
#include "res/types/TkResMosaic.h"
#include "res/types/TkResWave.h"
#include "strings/TkTlkTable.h"

namespace {

class SampleResTest : public TypedResTest {
protected:
    // The order matters: the files are written first, then their folder is listed, and the key
    // table is read last. A failed ASSERT ends Build itself, and the calling test runs on.
    void Build(CTalvik& app) {
        ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
        ASSERT_TRUE(app.cDimm.AddToDirectoryList(CString(Path("override").c_str()), TRUE));
        ASSERT_TRUE(app.cDimm.ReadKeyTable());
    }
};

TEST_F(SampleResTest, TheSampleImagesAndSoundsParse) {
    CTypedTestTalvik app;
    Build(app);
    CResHandleBAM cPointer;
    cPointer.SetResRef(CResRef("POINTER"), FALSE, TRUE);
    ASSERT_NE(cPointer.Demand(), nullptr);
    ASSERT_NE(cPointer.GetRes()->GetFrame(0, 1, FALSE), nullptr);
    EXPECT_EQ(cPointer.GetRes()->GetFrame(0, 1, FALSE)->nWidth, 16);
    // The frame and its data are asked for with the same flag.
    EXPECT_NE(cPointer.GetRes()->GetFrameData(cPointer.GetRes()->GetFrame(1, 0, TRUE), TRUE), nullptr);
    cPointer.Release();
    // The same name is opened through a second handle type, so the resource is found by name and
    // type together.
    CResHandleBAH cHeader;
    cHeader.SetResRef(CResRef("POINTER"), FALSE, TRUE);
    ASSERT_NE(cHeader.Demand(), nullptr);
    EXPECT_EQ(cHeader.GetRes()->GetSequenceCount(), 3);
    cHeader.Release();

    CResHandleBAM cButton;
    cButton.SetResRef(CResRef("BUTTON"), FALSE, TRUE);
    ASSERT_NE(cButton.Demand(), nullptr);
    const SCellFrame* pPressed = cButton.GetRes()->GetFrame(0, 1, FALSE);
    ASSERT_NE(pPressed, nullptr);
    EXPECT_FALSE(cButton.GetRes()->IsFrameCompressed(pPressed, FALSE));
    // Byte 41 is pixel 41 only because the frame is stored without runs, which the line above
    // makes sure of.
    EXPECT_EQ(cButton.GetRes()->GetFrameData(pPressed, FALSE)[41], 2);
    // Sequence 0 of the button has frames 0 and 1; the next index gives null.
    EXPECT_EQ(cButton.GetRes()->GetFrame(0, 2, FALSE), nullptr);
    cButton.Release();

    CResHandleMOS cBackdrop;
    cBackdrop.SetResRef(CResRef("BACKDROP"), FALSE, TRUE);
    ASSERT_NE(cBackdrop.Demand(), nullptr);
    EXPECT_EQ(cBackdrop.GetRes()->GetBlockCount(), 6u);
    EXPECT_NE(cBackdrop.GetRes()->GetBlockData(5, TRUE), nullptr);
    cBackdrop.Release();

    CResHandleBMP cLight;
    cLight.SetResRef(CResRef("LIGHTMAP"), FALSE, TRUE);
    ASSERT_NE(cLight.Demand(), nullptr);
    // The expected values belong to the sample pictures, so a change to those pictures has to
    // change them here too.
    EXPECT_EQ(cLight.GetRes()->GetPixelIndex(4, 0, FALSE), 3);
    EXPECT_EQ(cLight.GetRes()->GetPixelIndex(1, 2, FALSE), 2);
    cLight.Release();
    CResHandleBMP cSearch;
    cSearch.SetResRef(CResRef("SEARCHMP"), FALSE, TRUE);
    ASSERT_NE(cSearch.Demand(), nullptr);
    EXPECT_EQ(cSearch.GetRes()->GetPixelIndex(1, 3, FALSE), 2);
    EXPECT_EQ(cSearch.GetRes()->GetPixelIndex(5, 2, FALSE), 3);
    cSearch.Release();

    CResHandlePLT cPortrait;
    cPortrait.SetResRef(CResRef("PORTRAIT"), FALSE, TRUE);
    ASSERT_NE(cPortrait.Demand(), nullptr);
    const BYTE aColors[CRESPLT_COLORS] = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(cPortrait.GetRes()->SaveAsBitmap(CString(Path("override").c_str()), "LIGHTMAP", aColors));
    cPortrait.Release();

    for (const char* szName : {"CLICK", "CHIME"}) {
        CResHandleWAV cSound;
        cSound.SetResRef(CResRef(szName), FALSE, TRUE);
        ASSERT_NE(cSound.Demand(), nullptr) << szName;
        EXPECT_EQ(cSound.GetRes()->GetWaveFormat()->nSamplesPerSec, 22050u);
        cSound.Release();
    }

    CResTile cTile;
    cTile.SetResRef(CResRef("FLOOR"));
    // The low bits of the ID carry the tile's number, counted from 0.
    cTile.SetID(app.cDimm.GetResID(CResRef("FLOOR"), CRES_TYPE_TIS) | 1);
    ASSERT_NE(cTile.Demand(), nullptr);
    // The second tile is the grass: its middle pixel is green above all.
    const BYTE* pEntry = cTile.GetPalette() + 4 * cTile.GetPixels()[32 * 64 + 32];
    EXPECT_GT(pEntry[1], pEntry[0]);
    EXPECT_GT(pEntry[1], pEntry[2]);
    cTile.Release();
}

// A frame's pixels, row after row, with its runs of transparent pixels
// expanded; empty when the stored bytes end too soon.
std::vector<BYTE> FramePixels(CResCell& cCell, const SCellFrame* pFrame) {
    const size_t nSize = static_cast<size_t>(pFrame->nWidth) * pFrame->nHeight;
    const BYTE* pData = cCell.GetFrameData(pFrame, FALSE);
    if (pData == nullptr) return {};
    // The count of stored bytes that may be read from pData; both forms of frame are checked
    // against it.
    const DWORD nLimit = cCell.GetFrameDataLimit(pFrame);
    if (!cCell.IsFrameCompressed(pFrame, FALSE)) {
        if (nLimit < nSize) return {};
        return std::vector<BYTE>(pData, pData + nSize);
    }
    const BYTE nTransparent = cCell.GetHeader()->nTransparent;
    std::vector<BYTE> aPixels;
    // Here i walks the stored bytes while the loop ends on the count of pixels, since a run turns
    // two bytes into many pixels.
    for (DWORD i = 0; aPixels.size() < nSize; i++) {
        if (i >= nLimit) return {};
        if (pData[i] != nTransparent) {
            aPixels.push_back(pData[i]);
            continue;
        }
        // Steps on to the run's count; a marker as the last stored byte has none, and the frame
        // counts as cut short.
        if (++i >= nLimit) return {};
        // The count is one less than the run's length: the marker followed by 4 gives 5
        // transparent pixels, followed by 0 it gives one.
        aPixels.insert(aPixels.end(), static_cast<size_t>(pData[i]) + 1, nTransparent);
    }
    // The last run may reach past the frame: with 14 of 16 pixels done, a run of 5 makes 19, and
    // the extra 3 are dropped.
    aPixels.resize(nSize);
    return aPixels;
}

// The game asks for the even pointers 0 to 46 and shows n + 1 while a button
// is held: each is a picture of its own, and a pressed one keeps the outline
// of its pointer.
TEST_F(SampleResTest, EverySamplePointerIsAPictureOfItsOwn) {
    CTypedTestTalvik app;
    Build(app);
    CResHandleBAM cPointers;
    cPointers.SetResRef(CResRef("CURSORS"), FALSE, TRUE);
    ASSERT_NE(cPointers.Demand(), nullptr);
    CResCell& cCell = *cPointers.GetRes();
    constexpr int nPointers = 48;
    ASSERT_EQ(cCell.GetSequenceCount(), nPointers);
    // As many frames as sequences, so no picture is stored beyond one for each pointer.
    EXPECT_EQ(cCell.GetHeader()->nFrames, nPointers);
    std::vector<std::vector<BYTE>> aPictures;
    for (int n = 0; n < nPointers; n++) {
        const SCellFrame* pFrame = cCell.GetFrame(static_cast<WORD>(n), 0, FALSE);
        ASSERT_NE(pFrame, nullptr) << "pointer " << n;
        aPictures.push_back(FramePixels(cCell, pFrame));
        // An empty picture means the frame could not be read. It has to be ruled out here, because
        // two unreadable frames would otherwise be reported as looking the same.
        ASSERT_FALSE(aPictures.back().empty()) << "pointer " << n;
    }
    // With b starting at a + 1, each pair is compared once, 1128 in all. EXPECT lets the run go on
    // and list every pair that matches.
    for (int a = 0; a < nPointers; a++) {
        for (int b = a + 1; b < nPointers; b++) {
            EXPECT_NE(aPictures[a], aPictures[b]) << "pointers " << a << " and " << b << " look the same";
        }
    }
    const BYTE nTransparent = cCell.GetHeader()->nTransparent;
    for (int n = 0; n < nPointers; n += 2) {
        // Equal sizes are required first, because the loop below uses one index for both pictures.
        ASSERT_EQ(aPictures[n].size(), aPictures[n + 1].size()) << "pointer " << n;
        for (size_t i = 0; i < aPictures[n].size(); i++) {
            // Compares where the pixels are transparent and not their colours, so the pressed form
            // may be shaded differently inside the same outline.
            ASSERT_EQ(aPictures[n][i] == nTransparent, aPictures[n + 1][i] == nTransparent)
                << "pointer " << n + 1 << " is not the pressed form of " << n << " at pixel " << i;
        }
    }
    // The release comes last because cCell refers to the resource that the handle holds.
    cPointers.Release();
}

TEST_F(SampleResTest, TheSampleTalkFilesAndIniAnswer) {
    CTypedTestTalvik app;
    Build(app);
    CMemINI cSounds;
    // The interface's three entries and the hundred and twenty of the nine
    // creature animations' sounds.
    EXPECT_EQ(cSounds.LoadResource("SOUNDS"), 123);
    EXPECT_STREQ(cSounds.GetEntry("MBER0", "fall")->m_sValue, "MBERFAL");
    // A list of sounds comes back as one string with its comma; splitting it is left to the
    // caller.
    EXPECT_STREQ(cSounds.GetEntry("MSKT", "death")->m_sValue, "MSKTDTH1,MSKTDTH2");
    EXPECT_STREQ(cSounds.GetEntry("sounds", "CHIME")->m_sValue, "CHIME");
    EXPECT_STREQ(cSounds.GetEntry("volumes", "click")->m_sValue, "80");

    CTlkTable cTable;
    ASSERT_TRUE(cTable.AddFile(CString(Path("dialog.tlk").c_str()), 0, 0, TRUE));
    // The third argument is the variant: this file answers once SetVariant(1) has been called, the
    // first one before that.
    ASSERT_TRUE(cTable.AddFile(CString(Path("dialogf.tlk").c_str()), 0, 1, TRUE));
    // The name is put in when an entry is fetched, so the token has to be set before the first
    // Fetch.
    cTable.SetToken("CHARNAME", "Ana");
    STR_RES cRes;
    ASSERT_TRUE(cTable.Fetch(1, cRes));
    EXPECT_STREQ(cRes.szText, "Welcome, Ana.");
    cTable.SetVariant(1);
    ASSERT_TRUE(cTable.Fetch(1, cRes));
    EXPECT_STREQ(cRes.szText, "Welcome, lady Ana.");
    // Variant 1 is still set here, so this entry and the next are also fetched under it.
    ASSERT_TRUE(cTable.Fetch(2, cRes));
    EXPECT_NE(cRes.cSound.m_resWave.GetRes(), nullptr);
    EXPECT_EQ(cRes.cSound.m_nVolumeVariance, 10);
    ASSERT_TRUE(cTable.Fetch(4, cRes));
    // The fetched text holds a real line break between the two lines.
    EXPECT_STREQ(cRes.szText, "Line one\nLine two");
}

}  // namespace
