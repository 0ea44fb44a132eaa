// Animation cells (type 1000, "BAM") and their header-only twins (type 1100,
// "BAH"): a palette, frames of 8-bit pixels, and sequences that list frames
// through a lookup table. Sprites, cursors, icons, fonts and buttons are
// cells. A cell may take its tables from the header resource of the same
// name; without one it copies its own tables (copy mode), so frame sizes
// stay known while the pixels are dumped. Cells may arrive compressed.
//
// File layout (little-endian): a 24-byte header (SCellHeader), frame entries
// of 12 bytes at nTableOffset, sequence entries of 4 bytes right after them,
// a lookup table of 16-bit frame numbers (0xFFFF: no frame), a palette of
// 256 entries of 4 bytes (blue, green, red, reserved). A frame's offset has
// bit 31 set for raw pixels (width x height bytes, top row first); clear, it
// is run-length coded: the transparent index followed by a count c stands
// for c + 1 transparent pixels, any other byte is one pixel, and runs may
// carry on into the next row.
//
// Every table is checked against the size of the bytes when it is parsed: a
// table that claims more than there is refuses the whole resource.
#pragma once

#include <atomic>

#include <vector>

#include "res/TkResHandle.h"
#include "res/TkResTyped.h"
#include "res/TkResTypes.h"

#pragma pack(push, 1)
struct SCellHeader {
    char aSignature[4];
    char aVersion[4];
    WORD nFrames;
    BYTE nSequences;
    BYTE nTransparent;
    DWORD nTableOffset;
    DWORD nPaletteOffset;
    DWORD nFrameListOffset;
};
struct SCellFrame {
    WORD nWidth;
    WORD nHeight;
    SHORT nCenterX;
    SHORT nCenterY;
    // Bits 30-0 the offset of the pixels from the start of the file; bit 31
    // set: raw pixels.
    DWORD nOffset;
};
struct SCellSequence {
    WORD nFrames;
    WORD nStart;
};
#pragma pack(pop)

static_assert(sizeof(SCellHeader) == 24, "the cell header is 24 bytes on disk");
static_assert(sizeof(SCellFrame) == 12, "a frame entry is 12 bytes on disk");
static_assert(sizeof(SCellSequence) == 4, "a sequence entry is 4 bytes on disk");

#define CRESCELL_RAW_FRAME 0x80000000u
#define CRESCELL_NO_FRAME 0xFFFFu

// The frame, sequence and lookup tables of a cell or a header, either as
// pointers into the bytes or as copies that outlive them.
class CCellTables {
public:
    CCellTables();

    // Checks the tables against the bytes; FALSE (with the reason) when one
    // lies outside them.
    static BOOL Check(const BYTE* pData, DWORD nSize, CString& sReason);
    // Points into the bytes, or copies from them; Check must have passed.
    void Point(const BYTE* pData);
    void Copy(const BYTE* pData);
    // Forgets the tables unless they are copies.
    void ForgetDataPointers();
    void ForgetPointers();
    void FreeCopies();
    BOOL HasTables() const { return m_pFrames != nullptr && m_pSequences != nullptr && m_pFrameList != nullptr; }
    BOOL IsOnCopies() const { return m_bOnCopies; }

    const SCellFrame* GetFrame(WORD nSequence, WORD nIndex) const;
    WORD GetSequenceCount() const { return HasTables() ? m_nSequences : 0; }
    const SCellSequence* GetSequence(WORD nSequence) const;
    // The entries of the lookup table that some sequence reaches.
    WORD GetFrameListLength() const { return m_nFrameListLength; }

private:
    static DWORD FrameListLength(const BYTE* pData);

    const SCellFrame* m_pFrames;
    const SCellSequence* m_pSequences;
    const BYTE* m_pFrameList;
    WORD m_nFrames;
    WORD m_nSequences;
    WORD m_nFrameListLength;
    BOOL m_bOnCopies;
    std::vector<SCellFrame> m_aFramesCopy;
    std::vector<SCellSequence> m_aSequencesCopy;
    std::vector<BYTE> m_aFrameListCopy;
    std::vector<BYTE> m_aHeaderCopy;
};

class CResCell : public CResTyped {
public:
    CResCell();
    ~CResCell() override;

    BYTE* Demand();
    int Release();
    // With null data: the parsed flag as it is.
    BOOL Parse(BYTE* pData);
    // Fresh bytes: the tables are checked and copied from them again.
    void OnLoaded() override;

    // The entry of a sequence's frame, null when there is none; with double
    // size a copy with width, height and centre doubled (valid until the
    // next doubled lookup on this object).
    const SCellFrame* GetFrame(WORD nSequence, WORD nIndex, BOOL bDoubleSize);
    // The pixels of a frame: the stored bytes, or with double size a raw
    // expansion to the entry's doubled width and height in the video
    // object's shared buffer. Null when they lie outside the bytes.
    BYTE* GetFrameData(const SCellFrame* pFrame, BOOL bDoubleSize);
    // How many stored bytes a run-length decoder may read from the frame's
    // pixels without leaving the resource.
    DWORD GetFrameDataLimit(const SCellFrame* pFrame) const;
    BOOL IsFrameCompressed(const SCellFrame* pFrame, BOOL bDoubleSize) const;

    const SCellHeader* GetHeader() const { return m_pHeader; }
    const BYTE* GetPalette() const { return m_pPalette; }
    WORD GetSequenceCount() const { return m_cTables.GetSequenceCount(); }
    const SCellSequence* GetSequence(WORD nSequence) const { return m_cTables.GetSequence(nSequence); }

    // Owners that bind the header resource of the same name clear it.
    void SetCopyResData(BOOL bCopy) { m_bCopyResData = bCopy; }
    BOOL GetCopyResData() const { return m_bCopyResData; }

    // The raw double-size expansion of a run-length frame: the whole output
    // (nOutWidth x nOutHeight) is set to the transparent index first, then
    // each stored pixel becomes a 2 x 2 block. Reading stops at nAvailable
    // stored bytes or when the frame is full, whichever comes first.
    static void ExpandRunLengthDouble(const BYTE* pSource, DWORD nAvailable, BYTE nTransparent, WORD nSourceWidth,
                                      WORD nSourceHeight, BYTE* pOut, WORD nOutWidth, WORD nOutHeight);
    static void ExpandRawDouble(const BYTE* pSource, WORD nSourceWidth, WORD nSourceHeight, BYTE* pOut, WORD nOutWidth,
                                WORD nOutHeight);

private:
    const SCellHeader* m_pHeader;
    const BYTE* m_pPalette;
    CCellTables m_cTables;
    SCellFrame m_cDoubleSizeFrame;
    BOOL m_bParsing;
    BOOL m_bCopyResData;
    // The bytes of the current load whose tables were checked and copied, or
    // null. A font is demanded for every text shown and released after, so
    // its bytes stay loaded while their parse goes: a demand of the same
    // load keeps the copies instead of checking and copying all the tables
    // again. A new load clears it before its bytes are handed out.
    std::atomic<const BYTE*> m_pCopiedLoad;
};

class CResCellHeader : public CResTyped {
public:
    CResCellHeader();
    ~CResCellHeader() override;

    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);
    const SCellFrame* GetFrame(WORD nSequence, WORD nIndex, BOOL bDoubleSize);
    WORD GetSequenceCount() const { return m_cTables.GetSequenceCount(); }
    const SCellSequence* GetSequence(WORD nSequence) const { return m_cTables.GetSequence(nSequence); }

private:
    const SCellHeader* m_pHeader;
    CCellTables m_cTables;
    SCellFrame m_cDoubleSizeFrame;
    BOOL m_bParsing;
};

typedef CResHandleOf<CResCell, CRES_TYPE_BAM> CResHandleBAM;
typedef CResHandleOf<CResCellHeader, CRES_TYPE_BAH> CResHandleBAH;
