/*
 * Animates a monster drawn from a single cell at a time, with two files, G1 and G2, and no east
 * twins. The constructor takes the monster's look and binds both files. SetSequence then chooses
 * file and group from a table, binds the group's own file where the files are split, sets the
 * facing anew and picks the first frame. Render turns the state into drawing flags, mirroring
 * included, and hands on the current cell.
 */
#include "animations/GameAnimationTypeMonsterMirrored.h"

#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"

#define MONSTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

// Directions stored in a group; the facings beyond them have no pictures of their own and are
// drawn mirrored.
constexpr BYTE DIRECTIONS = 9;

struct SSequenceEntry {
    BOOL bSecondFile;
    SHORT nGroup;
    // What follows "G1" or "G2" in the name of the group's own file.
    const char* szSplitSuffix;
    SHORT nReturned;
};

// The suffix is not simply the group number: in G1, Walk is group 0 with suffix 1 and Ready is
// group 1 with no suffix, while in G2 it is group 0 that has none. With split files, Cast binds
// the prefix followed by G26.
const SSequenceEntry SEQUENCES[18] = {
    {FALSE, 1, "", CGameAnimationType::SEQ_READY},    // 0: never reaches the class
    {FALSE, 4, "4", CGameAnimationType::SEQ_AWAKE},   // the Die group, played back from its end
    {TRUE, 6, "6", CGameAnimationType::SEQ_CAST},     //
    {TRUE, 5, "5", CGameAnimationType::SEQ_CONJURE},  //
    {FALSE, 3, "3", CGameAnimationType::SEQ_DAMAGE},  //
    {FALSE, 4, "4", CGameAnimationType::SEQ_DIE},     //
    {FALSE, 2, "2", CGameAnimationType::SEQ_TURN},    //
    {FALSE, 1, "", CGameAnimationType::SEQ_READY},    //
    {TRUE, 3, "3", CGameAnimationType::SEQ_SHOOT},    //
    {FALSE, 5, "5", CGameAnimationType::SEQ_TWITCH},  //
    {FALSE, 0, "1", CGameAnimationType::SEQ_WALK},    //
    {TRUE, 0, "", CGameAnimationType::SEQ_ATTACK},    // Slash
    {TRUE, 1, "1", CGameAnimationType::SEQ_ATTACK},   // Backslash
    {TRUE, 2, "2", CGameAnimationType::SEQ_ATTACK},   // Jab
    {FALSE, 1, "", CGameAnimationType::SEQ_READY},    // Emerge
    {FALSE, 1, "", CGameAnimationType::SEQ_READY},    // Hide
    {FALSE, 1, "", CGameAnimationType::SEQ_READY},    // 16: refused before the table
    {FALSE, 4, "4", CGameAnimationType::SEQ_SLEEP},   // the Die group
};

}  // namespace

CGameAnimationTypeMonsterMirrored::CGameAnimationTypeMonsterMirrored(WORD nAnimationId, const BYTE* pColorRangeValues,
                                                                     SHORT nFacing)
    : CGameAnimationTypeCells(nAnimationId, DIRECTIONS, MIRROR_THRESHOLD),
      m_bTranslucent(FALSE),
      m_bUsePaletteBitmap(FALSE),
      m_bDetectedByInfravision(TRUE),
      m_pathSearchFlag(0),
      m_bSplitFiles(FALSE) {
    // No east files: the facings above the threshold are always drawn
    // mirrored, whatever "Sprite Mirror" says.
    m_bEastFiles = FALSE;
    m_footstepInterval = FOOTSTEP_INTERVAL_NONE;
    CMonsterLook cLook;
    TakeMonsterLook(nAnimationId, TRUE, *this, cLook);
    m_pathSearchFlag = cLook.m_nPathSearchFlag;
    m_bSplitFiles = cLook.m_bSplitFiles;
    // An id left without a prefix binds the bare names "G1" and "G2".
    const CResRef cStem(cLook.m_szResRef);
    m_g1VidCell.SetResRef(CResRef(cStem).Append("G1"), FALSE, TRUE);
    m_g2VidCell.SetResRef(CResRef(cStem).Append("G2"), FALSE, TRUE);
    m_currentVidCellWest = &m_g1VidCell;
    m_currentVidCell = &m_g1VidCell;
    SetUpPalette(pColorRangeValues);
    // Group 1 of G1 is the Ready row. Its suffix is empty, so the G1 name bound above is also the
    // one Ready uses with split files.
    m_currentGroup = 1;
    CGameAnimationTypeCells::SetDirection(nFacing);
}

CGameAnimationTypeMonsterMirrored::~CGameAnimationTypeMonsterMirrored() {}

int CGameAnimationTypeMonsterMirrored::BodyCells(CVidCell** apCells) {
    apCells[0] = &m_g1VidCell;
    apCells[1] = &m_g2VidCell;
    return 2;
}

CString CGameAnimationTypeMonsterMirrored::GetAnimationResRef(BYTE nLayer) {
    return MonsterAnimationResRef(m_animationID, m_resRef, nLayer);
}

// Three kinds of answer have to be kept apart: a sound, an empty string and no value at all. An id
// ending in 302 gets a WAL_30 variant, one ending in F06 an empty string and one ending in F01 no
// value.
std::optional<CString> CGameAnimationTypeMonsterMirrored::GetFootstepSound(SHORT nTerrainCode) {
    switch (m_animationID & 0xF00) {
        case 0x300:
            if ((m_animationID & 0xFF) == 0x02) return LetterVariantSound("WAL_30 ", 4);
            return TerrainFootstepSound(nTerrainCode);
        case 0xF00: {
            const int nLow = m_animationID & 0xFF;
            if (nLow == 0x02 || nLow == 0x06 || nLow == 0x10) return CString();
            return std::nullopt;
        }
        default:
            return MonsterFootstepSound(*this, nTerrainCode);
    }
}

BOOL CGameAnimationTypeMonsterMirrored::GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) {
    nSequence = m_currentVidCell->m_nCurrentSequence;
    nFrame = m_currentVidCell->m_nCurrentFrame;
    return TRUE;
}

void CGameAnimationTypeMonsterMirrored::GetBoundingRect(RECT& rBound, POINT& ptCenter, LONG) {
    rBound = {0, 0, 1024, 1024};
    ptCenter = {512, 512};
}

DWORD CGameAnimationTypeMonsterMirrored::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    // The caller's flags are only added to, never cleared. Translucency has two sources: a monster
    // that is not translucent itself still gets the flag when nTransparency is, say, 128.
    DWORD dwFlags = dwRenderFlags | CVIDCELL_SHADOW | CVIDCELL_FXPREP_COPYFROMBACK;
    if (DrawnMirrored()) dwFlags |= CVIDCELL_MIRROR_X;
    if (m_bTranslucent || nTransparency != 0) dwFlags |= CVIDIMG_TRANSLUCENT;
    return dwFlags;
}

void CGameAnimationTypeMonsterMirrored::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface,
                                               const RECT& rFrame, const POINT& ptPos, const POINT& ptCenter,
                                               DWORD dwRenderFlags, DWORD rgbTint, const RECT& rClip, BOOL bClipSwitch,
                                               BOOL bUnlockSwitch, LONG nHeight, BYTE nTransparency) {
    MONSTER_ASSERT(pVantorel != NULL && pVidMode != NULL);
    MONSTER_ASSERT(m_currentVidCell != NULL);
    const DWORD dwFlags = RenderFlags(dwRenderFlags, nTransparency);
    const CMonsterDraw cDraw = {pVantorel, nSurface, rFrame,      ptPos,         ptCenter, dwFlags,
                                rgbTint,   rClip,    bClipSwitch, bUnlockSwitch, nHeight,  nTransparency};
    RenderMonsterCell(cDraw, m_currentVidCell, m_bTranslucent, m_bUsePaletteBitmap ? &m_paletteBitmap : nullptr);
}

SHORT CGameAnimationTypeMonsterMirrored::SetSequence(SHORT nSequence) {
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    const SSequenceEntry& e = SEQUENCES[nSequence];
    const BOOL bRandomStart = e.nReturned == SEQ_TURN || e.nReturned == SEQ_READY;
    // Worked out before the cell and the group are overwritten. Comparing with G1 is enough,
    // because the rows that answer Turn or Ready are all in G1. Ready after Emerge is already
    // there, both being group 1 of G1, so it starts at frame 0 instead of a random one.
    const BOOL bAlreadyThere = m_currentGroup == e.nGroup && m_currentVidCellWest == &m_g1VidCell;
    CVidCell* pCell = e.bSecondFile ? &m_g2VidCell : &m_g1VidCell;
    m_currentVidCellWest = pCell;
    m_currentGroup = e.nGroup;
    if (m_bSplitFiles && !m_resRef.IsEmpty()) {
        // Binding the name the cell holds keeps its resource.
        const CResRef cName(m_resRef + (e.bSecondFile ? "G2" : "G1") + e.szSplitSuffix);
        if (pCell->GetResRef().IsNotEqual(cName)) pCell->SetResRef(cName, FALSE, TRUE);
    }
    // Has to follow the choice of cell, group and file, and to come before the frame count, which
    // is asked for the sequence now in m_nCurrentSequence.
    SetDirection(m_currentFacing);
    SHORT nFrame = 0;
    if (bRandomStart && !bAlreadyThere) {
        const BYTE nFrames = m_currentVidCell->GetFrameCount(m_currentVidCell->m_nCurrentSequence, FALSE);
        // A count of zero keeps frame 0 and avoids a division by zero; with 8 frames the start
        // lies between 0 and 7.
        if (nFrames != 0) nFrame = static_cast<SHORT>(WinRand() % nFrames);
    }
    m_currentVidCell->SetFrame(nFrame);
    // Comes after SetFrame, which would otherwise undo the step back.
    if (e.nReturned == SEQ_AWAKE) DecrementFrame();
    // Not always the sequence asked for: Slash answers SEQ_ATTACK and Hide answers SEQ_READY.
    return e.nReturned;
}
