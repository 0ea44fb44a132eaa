/*
 * Animates a burrowing monster as two cells that act together, the body and the hole beneath it.
 * SetSequence looks a sequence up in one of two tables, chosen by whether the monster is shown,
 * and points body and hole at files of the same number. SetDirection pairs the drawn body cell
 * with the hole cell of the same side, and the frame methods move both. Emerge and Hide flip
 * m_bShown, on which the table, the move scale and the selection rectangle depend.
 */
#include "animations/GameAnimationTypeMonsterHole.h"

#include "animations/MonsterLook.h"
#include "base/TkAssert.h"

#define HOLE_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

// Kept at namespace scope because GetSelectionRect answers a reference, which must outlive the
// call.
const RECT NO_SELECTION = {0, 0, 0, 0};

// One row holds the file and group to play and the sequence SetSequence answers, which can differ
// from the one asked for. Shown, Walk (10) reads {0, 3, 7}: it plays group 3 of G1 and answers
// Ready (7).
struct SEntry {
    SHORT nFile;  // 0 G1, 1 G2, 2 G3
    SHORT nGroup;
    SHORT nReturned;
};

// By sequence 1..17, above ground and below it; 16 is refused before.
const SEntry SHOWN[18] = {
    {0, 3, 7}, {0, 1, 1}, {0, 3, 2}, {0, 3, 3}, {0, 3, 7}, {0, 1, 5},  {0, 3, 7}, {0, 3, 7}, {0, 3, 7},
    {0, 0, 9}, {0, 3, 7}, {2, 0, 0}, {2, 1, 0}, {2, 0, 0}, {0, 3, 7}, {1, 2, 15}, {0, 3, 7}, {0, 1, 17},
};
// Below ground, attacks, spells and damage fall back to group 0 of G2 and answer Ready. Only row
// 14 of this table answers Emerge, and only row 15 of the other answers Hide, so a repeated Emerge
// or Hide leaves m_bShown alone.
const SEntry HIDDEN[18] = {
    {1, 0, 7}, {1, 0, 7}, {1, 0, 7}, {1, 0, 7}, {1, 0, 7}, {0, 0, 5},  {1, 0, 6}, {1, 0, 7}, {1, 0, 7},
    {0, 0, 9}, {0, 0, 10}, {1, 0, 7}, {1, 0, 7}, {1, 0, 7}, {1, 1, 14}, {1, 0, 7}, {1, 0, 7}, {0, 0, 17},
};

}  // namespace

CGameAnimationTypeMonsterHole::CGameAnimationTypeMonsterHole(WORD nAnimationId, const BYTE*, SHORT nFacing)
    : CGameAnimationTypeCells(nAnimationId, 8, MIRROR_THRESHOLD),
      m_currentVidCellHole(nullptr),
      m_currentVidCellHoleWest(nullptr),
      m_currentVidCellHoleEast(nullptr),
      m_bShown(FALSE) {
    m_resRef = "MAKH";
    m_moveScaleDefault = m_moveScale = 6;
    m_colorChunks = 255;
    m_selectionRect = {-24, -18, 24, 18};
    m_personalSpace = 5;
    m_fallSound = "FAL_03B";
    m_bUsesColorRanges = FALSE;
    static const char* const s_aFiles[FILES] = {"G1", "G2", "G3"};
    // BindCell gets only the suffix, so m_resRef must be set by now. For f = 1 the suffixes are G2
    // and DG2, and also G2E and DG2E with east files in use.
    for (int f = 0; f < FILES; f++) {
        BindCell(Body(f, FALSE), s_aFiles[f]);
        BindCell(Hole(f, FALSE), CString("D") + s_aFiles[f]);
        if (EastInUse()) {
            BindCell(Body(f, TRUE), CString(s_aFiles[f]) + "E");
            BindCell(Hole(f, TRUE), CString("D") + s_aFiles[f] + "E");
        }
    }
    m_currentVidCellWest = &Body(0, FALSE);
    m_currentVidCellEast = &Body(0, TRUE);
    m_currentVidCell = m_currentVidCellWest;
    m_currentVidCellHoleWest = &Hole(0, FALSE);
    m_currentVidCellHoleEast = &Hole(0, TRUE);
    m_currentVidCellHole = m_currentVidCellHoleWest;
    m_currentGroup = 3;
    if (m_bSpriteMirror) {
        // BodyCells leaves the holes out, so the six west cells are gathered here by hand.
        CVidCell* apCells[2 * FILES];
        for (int f = 0; f < FILES; f++) {
            apCells[2 * f] = &Body(f, FALSE);
            apCells[2 * f + 1] = &Hole(f, FALSE);
        }
        SwitchShadowsOff(apCells, 2 * FILES);
    }
    // Needs the current cells and the group set above: the method asserts on both cells and writes
    // through them.
    CGameAnimationTypeMonsterHole::SetDirection(nFacing);
}

CGameAnimationTypeMonsterHole::~CGameAnimationTypeMonsterHole() {}

int CGameAnimationTypeMonsterHole::BodyCells(CVidCell** apCells) {
    // Colour effects reach the body alone, never the hole.
    int n = 0;
    for (int f = 0; f < FILES; f++) apCells[n++] = &Body(f, FALSE);
    if (EastInUse()) {
        for (int f = 0; f < FILES; f++) apCells[n++] = &Body(f, TRUE);
    }
    return n;
}

const RECT& CGameAnimationTypeMonsterHole::GetSelectionRect() { return m_bShown ? m_selectionRect : NO_SELECTION; }

void CGameAnimationTypeMonsterHole::SetDirection(SHORT nFacing) {
    HOLE_ASSERT(m_currentVidCell != NULL && m_currentVidCellHole != NULL);
    CGameAnimationTypeCells::SetDirection(nFacing);
    // The side is asked for after the base call has taken in the new facing. The hole then copies
    // the body's sequence number, so that both show the same group and direction.
    m_currentVidCellHole = DrawnEast() ? m_currentVidCellHoleEast : m_currentVidCellHoleWest;
    m_currentVidCellHole->SetSequence(m_currentVidCell->m_nCurrentSequence);
}

void CGameAnimationTypeMonsterHole::SetFrameAll(SHORT nFrame) {
    m_currentVidCell->SetFrame(nFrame);
    m_currentVidCellHole->SetFrame(nFrame);
}

void CGameAnimationTypeMonsterHole::IncrementFrame() {
    CGameAnimationTypeCells::IncrementFrame();
    HOLE_ASSERT(m_currentVidCellHole != NULL);
    m_currentVidCellHole->NextFrame();
}

void CGameAnimationTypeMonsterHole::DecrementFrame() {
    CGameAnimationTypeCells::DecrementFrame();
    HOLE_ASSERT(m_currentVidCellHole != NULL);
    m_currentVidCellHole->m_nCurrentFrame--;
}

SHORT CGameAnimationTypeMonsterHole::SetSequence(SHORT nSequence) {
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    // The row is taken before m_bShown changes. Emerge from below reads HIDDEN[14] = {1, 1, 14},
    // plays group 1 of G2 and marks the monster shown, so the Ready after it reads SHOWN[7] and
    // plays group 3 of G1.
    const SEntry& e = (m_bShown ? SHOWN : HIDDEN)[nSequence];
    if (e.nReturned == SEQ_EMERGE) m_bShown = TRUE;
    if (e.nReturned == SEQ_HIDE) m_bShown = FALSE;
    m_currentVidCellWest = &Body(e.nFile, FALSE);
    m_currentVidCellEast = &Body(e.nFile, TRUE);
    m_currentVidCellHoleWest = &Hole(e.nFile, FALSE);
    m_currentVidCellHoleEast = &Hole(e.nFile, TRUE);
    m_currentGroup = e.nGroup;
    // The answered sequence counts here, not the one asked for: a Slash below ground answers Ready
    // and is started as Ready is.
    const BOOL bRandom = e.nReturned == SEQ_TURN || e.nReturned == SEQ_READY;
    return StartSequence(e.nReturned, bRandom, e.nReturned == SEQ_AWAKE);
}

void CGameAnimationTypeMonsterHole::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    HOLE_ASSERT(m_currentVidCell != NULL && m_currentVidCellHole != NULL);
    CVidCell* apCells[2] = {m_currentVidCell, m_currentVidCellHole};
    UnionFrameRect(apCells, 2, rFrame, ptCenter);
}

// The body comes first, so a caller with room for one cell gets the body.
int CGameAnimationTypeMonsterHole::FigureCells(CVidCell** apCells, int nMax) {
    CVidCell* const apDrawn[2] = {m_currentVidCell, m_currentVidCellHole};
    int n = 0;
    for (CVidCell* p : apDrawn) {
        if (p != nullptr && n < nMax) apCells[n++] = p;
    }
    return n;
}

void CGameAnimationTypeMonsterHole::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT&,
                                           const POINT& ptPos, const POINT&, DWORD dwRenderFlags, DWORD rgbTint,
                                           const RECT&, BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight,
                                           BYTE nTransparency) {
    HOLE_ASSERT(pVantorel != NULL && pVidMode != NULL);
    HOLE_ASSERT(m_currentVidCell != NULL && m_currentVidCellHole != NULL);
    const CDraw d = MakeDraw(pVantorel, nSurface, ptPos, dwRenderFlags, rgbTint, bClipSwitch, bUnlockSwitch, nHeight,
                             nTransparency);
    // The hole first, then the body over it, each measured on its own; a
    // hole that cannot be drawn leaves the body to be drawn all the same.
    for (CVidCell* pCell : {m_currentVidCellHole, m_currentVidCell}) {
        RECT rCell;
        POINT ptCell;
        MonsterFrameRect(pCell, rCell, ptCell);
        RECT rClip;
        GetScreenRect(rClip, ptPos, ptCell, nHeight, rCell.right, rCell.bottom);
        DrawPass(d, rCell, ptCell, RaisedClip(rClip, nHeight), &pCell, 1);
    }
}

BOOL CGameAnimationTypeMonsterHole::GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) {
    nSequence = m_currentVidCell->m_nCurrentSequence;
    nFrame = m_currentVidCell->m_nCurrentFrame;
    return TRUE;
}

BOOL CGameAnimationTypeMonsterHole::GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield,
                                                     CString& sHelmet) {
    // Only the body's file is reported; the hole's name appears in none of the four strings.
    sBody = m_currentVidCell->GetResRef().GetResRefString();
    sWeapon = sShield = sHelmet = CString();
    return TRUE;
}
