/*
 * Maps an animation id to a file prefix and plays that figure from a single cell. The constructor
 * picks the prefix, binds the cell, sets up the palette and stores the facing. SetSequence later
 * combines that facing with the group of a TABLE row to choose the cell's sequence. Drawing
 * differs between figures just in the flags, by id and transparency.
 */
#include "animations/GameAnimationTypeSingleFile.h"

namespace {

using SRow = CGameAnimationTypeCells::SSequenceRow;

// By sequence 1..17 (16 is refused before): the group and the answer.
const SRow TABLE[18] = {
    {0, 0, 7}, {0, 3, 1}, {0, 0, 2}, {0, 0, 3}, {0, 2, 4}, {0, 3, 5}, {0, 1, 6}, {0, 0, 7}, {0, 0, 7},
    {0, 4, 9}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 3, 17},
};

// The two prefixes of a figure, the second for a set variant nibble; null
// for an id no figure has.
BOOL PrefixesOf(WORD nId, const char*& szFirst, const char*& szSecond) {
    szSecond = nullptr;
    const int nLow = nId & 0xF;
    // The low nibble is tested for sub-ids 0x000 and 0x100 alone; from 0x200 to 0x800 any value
    // passes. The top nibble is not looked at, so the caller must have chosen the range already.
    switch (nId & 0xF00) {
        case 0x000:
            if (nLow == 0) szFirst = "SNOMC", szSecond = "SNOWC";
            else if (nLow == 2) szFirst = "SNOMM", szSecond = "SNOWM";
            else return FALSE;
            return TRUE;
        case 0x100:
            if (nLow == 0) szFirst = "SSIMC", szSecond = "SSIWC";
            else if (nLow == 1) szFirst = "SSIMS";
            else if (nLow == 2) szFirst = "SSIMM", szSecond = "SSIWM";
            else return FALSE;
            return TRUE;
        case 0x200:
            szFirst = "SHMCM";
            return TRUE;
        case 0x300:
            szFirst = "MSPLG1";
            return TRUE;
        case 0x400:
            szFirst = "LHMC", szSecond = "LHFC";
            return TRUE;
        case 0x500:
            szFirst = "LFAM";
            return TRUE;
        case 0x600:
            szFirst = "LDMF";
            return TRUE;
        case 0x700:
            szFirst = "LEMF", szSecond = "LEFF";
            return TRUE;
        case 0x800:
            szFirst = "LIMC";
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

BOOL CGameAnimationTypeSingleFile::IsKnownSingleFileId(WORD nAnimationId) {
    const char* szFirst = nullptr;
    const char* szSecond = nullptr;
    return PrefixesOf(nAnimationId, szFirst, szSecond);
}

CGameAnimationTypeSingleFile::CGameAnimationTypeSingleFile(WORD nAnimationId, const BYTE* pColorRangeValues,
                                                           SHORT nFacing)
    // The highest threshold: no facing is ever mirrored.
    : CGameAnimationTypeCells(nAnimationId, 16, 15), m_canLieDown(TRUE) {
    m_bEastFiles = FALSE;
    m_fallSound = "";
    const char* szFirst = nullptr;
    const char* szSecond = nullptr;
    PrefixesOf(nAnimationId, szFirst, szSecond);
    // 0x4400 gives "LHMC" and 0x4410 gives "LHFC". 0x4510 has no second prefix and falls back to
    // "LFAM".
    m_resRef = (nAnimationId & 0xF0) != 0 && szSecond != nullptr ? szSecond : szFirst;
    const int nSubId = nAnimationId & 0xF00;
    if (nSubId <= 0x300) m_canLieDown = FALSE;
    const int nLow = nAnimationId & 0xF;
    if ((nSubId <= 0x100 && nLow <= 1) || nSubId == 0x300) m_colorChunks = 255;
    if (nSubId == 0x300) {
        m_bUsesColorRanges = FALSE;
        m_selectionRect = {-24, -18, 24, 18};
        m_personalSpace = 5;
        m_colorBlood = 45;
    }
    BindCell(m_vidCell, "");
    // The three pointers name the one cell, so either side leads to the same picture. They point
    // into this object, so a memberwise copy would still refer to the source's cell.
    m_currentVidCellWest = m_currentVidCellEast = m_currentVidCell = &m_vidCell;
    SetUpPalette(pColorRangeValues);
    m_currentGroup = 0;
    // The mask keeps the facing within 0 to 15: 17 becomes 1 and -1 becomes 15.
    m_currentFacing = static_cast<SHORT>(nFacing & 0xF);
}

CGameAnimationTypeSingleFile::~CGameAnimationTypeSingleFile() {}

int CGameAnimationTypeSingleFile::BodyCells(CVidCell** apCells) {
    apCells[0] = &m_vidCell;
    return 1;
}

DWORD CGameAnimationTypeSingleFile::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    DWORD dwFlags = dwRenderFlags | CVIDCELL_FXPREP_COPYFROMBACK | CVIDCELL_SHADOW;
    if (m_animationID >= SIDED_WALLS_FROM) dwFlags |= RENDER_SIDED_WALLS;
    if (nTransparency != 0) dwFlags |= CVIDIMG_TRANSLUCENT;
    return dwFlags;
}

SHORT CGameAnimationTypeSingleFile::SetSequence(SHORT nSequence) {
    // This test must come first, since the number indexes the 18 rows of TABLE unchecked
    // afterwards.
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    const SRow& r = TABLE[nSequence];
    // CellSequence takes no arguments, so the new group must be stored before it is called.
    m_currentGroup = r.nGroup;
    // The facing never turns: the cell sequence is set here, not by turning.
    m_vidCell.SetSequence(CellSequence());
    return PlayRow(r, &m_vidCell, &m_vidCell, TRUE);
}
