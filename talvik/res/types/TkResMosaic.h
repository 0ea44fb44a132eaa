// Mosaics (type 1004, "MOS"): large flat pictures cut into square blocks,
// each block with its own palette; interface backgrounds are mosaics. Tiles
// (type 1003, "TIS"): one 64 x 64 tile of an area's tile set, read one at a
// time. Mosaics may arrive compressed.
//
// Mosaic layout (little-endian): a 24-byte header (SMosaicHeader); at the
// palette offset, columns x rows palettes of 1024 bytes in block order; then
// columns x rows 32-bit block offsets counted from the pixel area, which
// follows them. Block n (row x columns + column) holds block width x block
// height bytes, rows without padding; a block at the right or bottom edge is
// cut to what remains of the picture.
//
// A tile is 5120 bytes: a 1024-byte palette and 4096 pixels. In a folder,
// a tile-set file is a 24-byte header and its tiles one after the other.
#pragma once

#include "res/TkResHandle.h"
#include "res/TkResTyped.h"
#include "res/TkResTypes.h"

#pragma pack(push, 1)
struct SMosaicHeader {
    char aSignature[4];
    char aVersion[4];
    WORD nWidth;
    WORD nHeight;
    WORD nColumns;
    WORD nRows;
    // Only the low 16 bits are used.
    DWORD nBlockSize;
    DWORD nPaletteOffset;
};
#pragma pack(pop)

static_assert(sizeof(SMosaicHeader) == 24, "the mosaic header is 24 bytes on disk");

#define CRESMOSAIC_PALETTE_SIZE 1024u
#define CRESTILE_SIZE 64
#define CRESTILE_BYTES 5120
#define CRESTILE_FOLDER_HEADER 24

class CResMosaic : public CResTyped {
public:
    CResMosaic();

    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);

    WORD GetWidth(BOOL bDoubleSize) const;
    WORD GetHeight(BOOL bDoubleSize) const;
    WORD GetBlockSize(BOOL bDoubleSize) const;
    WORD GetColumns() const { return m_pHeader != nullptr ? m_pHeader->nColumns : 0; }
    WORD GetRows() const { return m_pHeader != nullptr ? m_pHeader->nRows : 0; }
    DWORD GetBlockCount() const;
    // The width and height of a block, cut at the picture's edges; FALSE for
    // a block index outside the picture.
    BOOL GetBlockDimensions(DWORD nBlock, WORD& nWidth, WORD& nHeight) const;
    const BYTE* GetBlockPalette(DWORD nBlock) const;
    // The block's pixels, or with double size each pixel as a 2 x 2 square
    // (rows 2 x block width apart) in the video object's shared buffer. Null
    // for a block outside the picture or whose pixels lie outside the bytes.
    BYTE* GetBlockData(DWORD nBlock, BOOL bDoubleSize);

private:
    const SMosaicHeader* m_pHeader;
    const BYTE* m_pPalettes;
    const BYTE* m_pBlockOffsets;
    BYTE* m_pPixels;
    // Bytes from the pixel area to the end of the data.
    DWORD m_nPixelBytes;
};

class CResTile : public CResTyped {
public:
    CResTile();

    // A tile is read as one fixed-size record of its tile-set file.
    LONG GetFixedResourceSize() override { return CRESTILE_BYTES; }
    LONG GetFixedResourceDataOffset() override { return CRESTILE_FOLDER_HEADER; }
    // The name the owner gave, else the key entry's.
    CResRef GetResRef() override { return m_cTileResRef.IsValid() ? m_cTileResRef : CRes::GetResRef(); }
    WORD GetType() override { return CRES_TYPE_TIS; }
    // The owner names the tile's set; the tile number travels in the ID.
    void SetResRef(const CResRef& cName) { m_cTileResRef = cName; }

    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);
    const BYTE* GetPalette() const { return m_pPalette; }
    const BYTE* GetPixels() const { return m_pPixels; }
    static WORD GetTileSize() { return CRESTILE_SIZE; }

private:
    const BYTE* m_pPalette;
    const BYTE* m_pPixels;
    CResRef m_cTileResRef;
};

typedef CResHandleOf<CResMosaic, CRES_TYPE_MOS> CResHandleMOS;
