// What the image tests share: the video test application with a resource
// folder that the tests fill with images made by the sample data builder's
// writers (cells, mosaics, tiles) or built here (bitmaps), and helpers that
// read pixels back from surfaces.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CellWriter.h"
#include "KeyFileWriter.h"
#include "MosaicWriter.h"
#include "VideoTestSupport.h"
#include "base/TkAlias.h"
#include "res/TkDimm.h"
#include "res/TkResTypes.h"
#include "video/TkVidPal.h"

// A palette entry list as the builder wants it: 256 entries of blue, green,
// red, 0, from colour references (red in the low byte).
inline std::vector<uint8_t> PaletteOf(const std::vector<DWORD>& aColors) {
    std::vector<uint8_t> a(1024, 0);
    for (size_t i = 0; i < aColors.size() && i < 256; i++) {
        a[i * 4] = static_cast<uint8_t>(aColors[i] >> 16);
        a[i * 4 + 1] = static_cast<uint8_t>(aColors[i] >> 8);
        a[i * 4 + 2] = static_cast<uint8_t>(aColors[i]);
    }
    return a;
}

// A mosaic file of 150 by 100 pixels in blocks of 64, of those colours,
// each pixel (u, v) of the index fnIndex(u, v) gives.
template <class Index>
std::vector<uint8_t> MosaicOf(const std::vector<DWORD>& aColors, Index fnIndex) {
    SMosaicSource m;
    m.nWidth = 150;
    m.nHeight = 100;
    m.nBlockSize = 64;
    m.aPalette = PaletteOf(aColors);
    for (int v = 0; v < 100; v++) {
        for (int u = 0; u < 150; u++) m.aPixels.push_back(fnIndex(u, v));
    }
    return CMosaicWriter::WriteMosaic(m);
}

// 256 palette entries from colour references (red in the low byte), the
// rest black.
inline std::vector<CVidPalEntry> PaletteEntriesOf(const std::vector<DWORD>& aColors) {
    std::vector<CVidPalEntry> a(256, CVidPalEntry{0, 0, 0, 0});
    for (size_t i = 0; i < aColors.size(); i++) {
        a[i] = {static_cast<BYTE>(aColors[i] >> 16), static_cast<BYTE>(aColors[i] >> 8), static_cast<BYTE>(aColors[i]),
                0};
    }
    return a;
}

inline SCellFrameSource FrameOf(int nWidth, int nHeight, int nCenterX, int nCenterY,
                                const std::vector<uint8_t>& aPixels, bool bRaw = false) {
    SCellFrameSource f;
    f.nWidth = static_cast<uint16_t>(nWidth);
    f.nHeight = static_cast<uint16_t>(nHeight);
    f.nCenterX = static_cast<int16_t>(nCenterX);
    f.nCenterY = static_cast<int16_t>(nCenterY);
    f.bRaw = bRaw;
    f.aPixels = aPixels;
    return f;
}

// A 4- or 8-bit bitmap file (palette given) or a 24-bit one (pixels as
// blue, green, red), rows given top first.
inline std::vector<uint8_t> BitmapFile(int nBits, int nWidth, int nHeight, const std::vector<DWORD>& aPalette,
                                       const std::vector<uint8_t>& aTopFirst) {
    const int nRow = ((nWidth * nBits + 7) / 8 + 3) & ~3;
    const int nColors = nBits == 24 ? 0 : static_cast<int>(aPalette.size());
    const uint32_t nOffset = 54 + 4 * static_cast<uint32_t>(nColors);
    std::vector<uint8_t> a(nOffset + static_cast<size_t>(nRow) * nHeight, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) a[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    a[0] = 'B';
    a[1] = 'M';
    put32(2, static_cast<uint32_t>(a.size()));
    put32(10, nOffset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(nWidth));
    put32(22, static_cast<uint32_t>(nHeight));
    a[26] = 1;
    a[28] = static_cast<uint8_t>(nBits);
    put32(46, static_cast<uint32_t>(nColors));
    for (int i = 0; i < nColors; i++) {
        a[54 + i * 4] = static_cast<uint8_t>(aPalette[i] >> 16);
        a[54 + i * 4 + 1] = static_cast<uint8_t>(aPalette[i] >> 8);
        a[54 + i * 4 + 2] = static_cast<uint8_t>(aPalette[i]);
    }
    const int nRowBytes = (nWidth * nBits + 7) / 8;
    for (int y = 0; y < nHeight; y++) {
        // Bottom-up storage.
        std::memcpy(&a[nOffset + static_cast<size_t>(nHeight - 1 - y) * nRow],
                    &aTopFirst[static_cast<size_t>(y) * nRowBytes], static_cast<size_t>(nRowBytes));
    }
    return a;
}

class ImageTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        std::filesystem::create_directory(m_sBase + "/override");
        CAlias* pAlias = new CAlias(CString(("hd0:=" + m_sBase).c_str()));
        ASSERT_TRUE(m_pApp->m_lAliases.Add(pAlias));
        ASSERT_TRUE(WriteWholeFile(m_sBase + "/Talvik.key", CKeyFileWriter::WriteLooseFolderKey(CRES_TYPE_2DA)));
        ASSERT_TRUE(m_pApp->cDimm.ReadKeyTable());
    }

public:
    // Writes a resource file into the override folder and lists the folder again.
    void AddResource(const std::string& sFile, const std::vector<uint8_t>& aBytes) {
        ASSERT_TRUE(WriteWholeFile(m_sBase + "/override/" + sFile, aBytes));
        m_pApp->cDimm.RemoveFromDirectoryList("hd0:\\override\\", FALSE);
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList("hd0:\\override\\", TRUE));
    }
    void AddCell(const std::string& sName, const SCellSource& cSource) {
        AddResource(sName + ".BAM", CCellWriter::WriteCell(cSource));
    }

protected:
    // Brings the game mode up at a depth.
    CVidVnt* Start(const CDepthCase& d) {
        OfferDepth(d);
        WriteDepth(d.m_nBits);
        return BringUp(TRUE);
    }

    // A rectangle of a surface as native pixel values, row after row.
    static std::vector<DWORD> Pixels(CVidMode* pMode, UINT nSurface, const RECT& r) {
        std::vector<DWORD> a;
        DDSURFACEDESC d;
        RECT rLock = r;
        if (!pMode->LockSurface(nSurface, &d, &rLock)) return a;
        int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
        for (LONG y = 0; y < r.bottom - r.top; y++) {
            for (LONG x = 0; x < r.right - r.left; x++) {
                const BYTE* p = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes;
                DWORD v = 0;
                for (int i = 0; i < nBytes; i++) v |= static_cast<DWORD>(p[i]) << (8 * i);
                a.push_back(v);
            }
        }
        pMode->UnlockSurface(nSurface, d.lpSurface);
        return a;
    }
};
