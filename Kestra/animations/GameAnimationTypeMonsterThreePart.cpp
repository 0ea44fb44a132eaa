/*
 * Plays monsters whose action groups are spread over three files, each with a west and an east
 * cell. A table row per sequence names the file to play from, and PlayFileRow hands that row with
 * the file's two cells to PlayRow. The constructor picks the settings by id, binds the cells,
 * starts on the first file and applies the facing last. The derived class reuses all of this with
 * sixteen directions, its own table and its own sounds.
 */
#include "animations/GameAnimationTypeMonsterThreePart.h"

namespace {

using SRow = CGameAnimationTypeCells::SSequenceRow;

// By sequence 1..17 (16 is refused before); the file 0 is G1.
const SRow TABLE_A[18] = {
    {0, 1, 7}, {2, 2, 1}, {2, 0, 2}, {0, 1, 3}, {2, 1, 4}, {2, 2, 5}, {0, 0, 6}, {0, 1, 7},  {0, 1, 7},
    {2, 3, 9}, {0, 2, 10}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 7}, {0, 1, 7}, {0, 1, 7}, {2, 2, 17},
};
// Same indices as TABLE_A, but most rows play from G2. Only sequence 10 plays from G1, which
// MirrorBase depends on, and rows 0, 7, 8 and 14 to 16 are all {1, 1, 7}.
const SRow TABLE_B[18] = {
    {1, 1, 7}, {1, 3, 1}, {1, 1, 2}, {1, 1, 3}, {1, 2, 4}, {1, 3, 5}, {1, 0, 6}, {1, 1, 7},  {1, 1, 7},
    {1, 4, 9}, {0, 0, 10}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 1, 7}, {1, 1, 7}, {1, 1, 7}, {1, 3, 17},
};

}  // namespace

BOOL CGameAnimationTypeMonsterThreePart::IsKnownThreePartId(WORD nAnimationId) {
    const int nSubId = nAnimationId & 0xF00;
    // Any top digit other than 9 is judged as range 0xA000: 0x9100 is refused, 0xA100 accepted and
    // 0xA200 refused. The low eight bits are not looked at.
    return (nAnimationId & 0xF000) == 0x9000 ? nSubId == 0 : nSubId <= 0x100;
}

CGameAnimationTypeMonsterThreePart::CGameAnimationTypeMonsterThreePart(WORD nAnimationId,
                                                                       const BYTE* pColorRangeValues, SHORT nFacing)
    : CGameAnimationTypeMonsterThreePart(nAnimationId, pColorRangeValues, nFacing, 8) {}

CGameAnimationTypeMonsterThreePart::CGameAnimationTypeMonsterThreePart(WORD nAnimationId,
                                                                       const BYTE* pColorRangeValues, SHORT nFacing,
                                                                       BYTE nDirections)
    : CGameAnimationTypeCells(nAnimationId, nDirections, MIRROR_THRESHOLD) {
    // Shared values first; the branches below replace only what differs, so "MCAR" keeps the move
    // scale of 6 but doubles the footstep interval to 16.
    m_moveScaleDefault = m_moveScale = 6;
    m_selectionRect = {-24, -18, 24, 18};
    m_personalSpace = 5;
    m_footstepInterval = 8;
    m_fallSound = "FAL_03B";
    if ((nAnimationId & 0xF000) == 0x9000) {
        m_resRef = "MOGR";
    } else if ((nAnimationId & 0xF00) == 0) {
        m_resRef = "MWYV";
        m_moveScaleDefault = m_moveScale = 8;
        m_colorChunks = 255;
        m_bUsesColorRanges = FALSE;
    } else {
        m_resRef = "MCAR";
        m_footstepInterval = 16;
        m_colorBlood = 56;
        m_colorChunks = 255;
        m_bUsesColorRanges = FALSE;
    }
    static const char* const s_aFiles[FILES] = {"G1", "G2", "G3"};
    for (int f = 0; f < FILES; f++) BindCell(Cell(f, FALSE), s_aFiles[f]);
    // The east cells are bound under the same test that BodyCells uses to list them, so the two
    // must change together.
    if (EastInUse()) {
        for (int f = 0; f < FILES; f++) BindCell(Cell(f, TRUE), CString(s_aFiles[f]) + "E");
    }
    m_currentVidCellWest = &Cell(0, FALSE);
    m_currentVidCellEast = &Cell(0, TRUE);
    m_currentVidCell = m_currentVidCellWest;
    SetUpPalette(pColorRangeValues);
    // File 0 with group 1 is the {0, 1, 7} row of TABLE_A, shown until the first SetSequence. It
    // has to be set before the facing is applied, as the cell's sequence is counted from the
    // group.
    m_currentGroup = 1;
    if (m_bSpriteMirror) {
        CVidCell* apCells[FILES] = {&Cell(0, FALSE), &Cell(1, FALSE), &Cell(2, FALSE)};
        SwitchShadowsOff(apCells, FILES);
    }
    CGameAnimationTypeMonsterThreePart::SetDirection(nFacing);
}

CGameAnimationTypeMonsterThreePart::~CGameAnimationTypeMonsterThreePart() {}

int CGameAnimationTypeMonsterThreePart::BodyCells(CVidCell** apCells) {
    int n = 0;
    // Lists the three west cells and then the east ones, not in the order of m_cells. The caller's
    // array needs room for six.
    for (int f = 0; f < FILES; f++) apCells[n++] = &Cell(f, FALSE);
    if (EastInUse()) {
        for (int f = 0; f < FILES; f++) apCells[n++] = &Cell(f, TRUE);
    }
    return n;
}

std::optional<CString> CGameAnimationTypeMonsterThreePart::GetFootstepSound(SHORT nTerrainCode) {
    return TerrainFootstepSound(nTerrainCode);
}

SHORT CGameAnimationTypeMonsterThreePart::PlayFileRow(const SSequenceRow& r, BOOL bRandomReady) {
    // Both cells of the file go along, so PlayRow has either side at hand: file 2 gives m_cells[4]
    // and m_cells[5].
    return PlayRow(r, &Cell(r.nFile, FALSE), &Cell(r.nFile, TRUE), bRandomReady);
}

SHORT CGameAnimationTypeMonsterThreePart::SetSequence(SHORT nSequence) {
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    // The refusal above has to come first, because the sequence is used directly as an index into
    // the 18 rows.
    return PlayFileRow(TABLE_A[nSequence], TRUE);
}

// ---------------------------------------------------------------------------
// Range 0xA000

CGameAnimationTypeMonsterThreePartSound::CGameAnimationTypeMonsterThreePartSound(WORD nAnimationId,
                                                                                 const BYTE* pColorRangeValues,
                                                                                 SHORT nFacing)
    : CGameAnimationTypeMonsterThreePart(nAnimationId, pColorRangeValues, nFacing, 16) {}

SHORT CGameAnimationTypeMonsterThreePartSound::MirrorBase() const {
    // Both tests are needed: just after construction the west cell is already G1, but the group is
    // 1, so the answer is 17. Sequence 10, the walk, gives 16.
    return m_currentVidCellWest == &m_cells[0] && m_currentGroup == 0 ? 16 : 17;
}

CString CGameAnimationTypeMonsterThreePartSound::GetWalkSound() {
    // Walk sound and footstep exclude each other: family 0x000 has only this one, and family 0x100
    // only the footstep below.
    if ((m_animationID & 0xF00) == 0) return LetterVariantSound("WAL_77 ", 2);
    return CString();
}

std::optional<CString> CGameAnimationTypeMonsterThreePartSound::GetFootstepSound(SHORT) {
    if ((m_animationID & 0xF00) == 0) return std::nullopt;
    return LetterVariantSound("WAL_13 ", 4);
}

SHORT CGameAnimationTypeMonsterThreePartSound::SetSequence(SHORT nSequence) {
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    return PlayFileRow(TABLE_B[nSequence], FALSE);
}

BOOL CGameAnimationTypeMonsterThreePartSound::GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) {
    // This is the cell's own sequence number, which includes group and direction, and not the
    // number that was passed to SetSequence.
    nSequence = m_currentVidCell->m_nCurrentSequence;
    nFrame = m_currentVidCell->m_nCurrentFrame;
    return TRUE;
}

BOOL CGameAnimationTypeMonsterThreePartSound::GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield,
                                                               CString& sHelmet) {
    // Names the file of the cell drawn now, so the east twin's name is given while that one shows.
    // The other three are emptied so that the caller keeps no old names.
    sBody = m_currentVidCell->GetResRef().GetResRefString();
    sWeapon = sShield = sHelmet = CString();
    return TRUE;
}
