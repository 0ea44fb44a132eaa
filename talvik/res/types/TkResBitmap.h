// Bitmaps (type 1, "BMP") and paletted images (type 6, "PLT").
//
// A bitmap is the device-independent bitmap file: a 14-byte file header
// ("BM", size, two reserved words, offset of the pixels), a 40-byte
// information header, the colour table at byte 54 (4-byte entries blue,
// green, red, reserved) and rows padded to 4 bytes, stored bottom-up. Only
// uncompressed 4-, 8- and 24-bit images are read. Search maps, light maps,
// gradients, screenshots and the master palette are bitmaps.
//
// A paletted image ("PLT ", "V1  ", a word not read, a compressed flag that
// must be 0, width, height) holds 2 bytes a pixel: a shade (a column of the
// master palette bitmap "MPAL256") and a colour range (0-6; 7 and above: no
// colour). Seven chosen colours turn it into a 24-bit bitmap.
#pragma once

#include "AfxString.h"
#include "res/TkResHandle.h"
#include "res/TkResTyped.h"
#include "res/TkResTypes.h"

#define CRESBITMAP_FILE_HEADER 14u
#define CRESBITMAP_INFO_HEADER 40u
#define CRESBITMAP_COLOR_TABLE 54u
#define CRESPLT_HEADER 24u
#define CRESPLT_COLORS 7

class CResBitmap : public CResTyped {
public:
    CResBitmap();

    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);
    // For bitmap objects whose owner puts the bytes in itself (saved-game
    // screenshots): parses what the object holds now.
    BOOL ParseData();
    void ResetParse();

    // -1 when not parsed or for a 24-bit image; else the colours used, or 2
    // to the power of the bit count when that field is 0.
    LONG GetColorCount() const { return m_bParsed ? m_nColorCount : -1; }
    // 4, 8 or 24; -1 when not parsed.
    LONG GetBitCount() const { return m_bParsed ? m_nBitCount : -1; }
    const BYTE* GetColorTable() const { return m_bParsed ? m_pColorTable : nullptr; }
    // Doubled on request, except for 4-bit images; (0, 0) when not parsed.
    BOOL GetImageSize(LONG& nWidth, LONG& nHeight, BOOL bDoubleSize) const;
    BOOL GetImageSize(SIZE& cSize, BOOL bDoubleSize) const;
    // The colour index at (x, y) of a 4- or 8-bit image, 0 outside it.
    BYTE GetPixelIndex(LONG x, LONG y, BOOL bDoubleSize) const;
    // The stored bytes of row y (0 the top row), GetRowBytes() of them; null
    // when not parsed or outside the image.
    const BYTE* GetPixelRow(LONG y) const {
        return m_bParsed && y >= 0 && y < m_nHeight ? m_pPixels + static_cast<size_t>(m_nHeight - y - 1) * m_nStride * 4
                                                    : nullptr;
    }
    // The colour at (x, y): the table entry of 4- and 8-bit images, the
    // stored blue, green and red of 24-bit ones (top byte meaningless).
    // FALSE when not parsed, outside the image or past the colour table.
    BOOL GetPixelValue(LONG x, LONG y, DWORD& nColor, BOOL bDoubleSize) const;
    // The stored rows, or for 8- and 24-bit images with double size every
    // pixel written twice in two rows, in the video object's shared buffer.
    BYTE* GetImageData(BOOL bDoubleSize);
    // Bytes of one stored row.
    DWORD GetRowBytes() const { return m_nStride * 4; }

private:
    // FALSE with the reason when the bytes are no bitmap this class reads.
    BOOL ParseBytes(BYTE* pData, DWORD nSize, CString& sReason);
    void Forget();

    LONG m_nColorCount;
    // Row length in 32-bit words.
    DWORD m_nStride;
    LONG m_nBitCount;
    LONG m_nWidth;
    LONG m_nHeight;
    BYTE* m_pPixels;
    const BYTE* m_pFileHeader;
    const BYTE* m_pInfoHeader;
    const BYTE* m_pColorTable;
};

class CResPLT : public CResTyped {
public:
    CResPLT();

    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);

    DWORD GetWidth() const { return m_bParsed ? m_nWidth : 0; }
    DWORD GetHeight() const { return m_bParsed ? m_nHeight : 0; }
    const BYTE* GetPixels() const { return m_bParsed ? m_pPixels : nullptr; }
    // Renders the image with the seven colours into a 24-bit bitmap and
    // writes it into a search folder under the bitmap name, which the key
    // table must know.
    BOOL SaveAsBitmap(const CString& sFolder, const CString& sBitmapName, const BYTE* pColors);
    // The 24-bit bitmap file of the image; the master palette must be
    // demanded and parsed. Empty when the image is not parsed.
    BOOL RenderBitmap(CResBitmap& cMasterPalette, const BYTE* pColors, BYTE*& pBitmap, DWORD& nSize);

private:
    const BYTE* m_pHeader;
    const BYTE* m_pPixels;
    DWORD m_nWidth;
    DWORD m_nHeight;
};

typedef CResHandleOf<CResBitmap, CRES_TYPE_BMP> CResHandleBMP;
typedef CResHandleOf<CResPLT, CRES_TYPE_PLT> CResHandlePLT;
