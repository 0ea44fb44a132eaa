/*
 * Plays and draws a creature from cell files, with a west cell and an east cell for each picture.
 * m_currentVidCell is the one on show: SetDirection chooses it, and its sequence follows from the
 * current group and facing. Stepping, frame queries and Render then work on that cell. UseOneFile
 * or UsePairs must set the pointers first, and PlayRow later swaps the pair and group and restarts
 * the sequence. Where colour ranges are in use, recolouring goes through the shared body palette.
 */
#include "animations/GameAnimationTypeCells.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/MonsterLook.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"

#define CELLS_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

// Eight x, y pairs, one for every two facings: facing 0 gives (0, 10), facing 4 gives (-10, 0),
// facing 8 gives (0, -10).
const SHORT CGameAnimationTypeCells::DIRECTION_OFFSETS[16] = {0, 10,  -10, 10,  -10, 0,  -10, -10,
                                                              0, -10, 10,  -10, 10,  0,  10,  10};

// The cell pointers start null, and most methods assert on them until a derived class has chosen
// its cells. The global mirror switch is copied, so a later change to it does not alter
// m_bSpriteMirror in an animation that already exists.
CGameAnimationTypeCells::CGameAnimationTypeCells(WORD nAnimationId, BYTE nDirections, BYTE nMirrorThreshold)
    : m_currentVidCell(nullptr),
      m_currentVidCellWest(nullptr),
      m_currentVidCellEast(nullptr),
      m_bodyPalette(CVidPalette::TYPE_RANGE),
      m_currentGroup(0),
      m_currentFacing(0),
      m_bUsesColorRanges(TRUE),
      m_mirrorThreshold(nMirrorThreshold),
      m_bEastFiles(TRUE),
      m_bSpriteMirror(g_bSpriteMirror),
      m_nDirections(nDirections) {
    m_animationID = nAnimationId;
    SetDirectionOffsets(DIRECTION_OFFSETS);
}

CGameAnimationTypeCells::~CGameAnimationTypeCells() {}

void CGameAnimationTypeCells::BindCell(CVidCell& cCell, const char* szSuffix) {
    // Without a base name the cell stays unbound, rather than being bound to a suffix alone.
    // m_resRef therefore has to be set before UseOneFile or UsePairs is called.
    if (m_resRef.IsEmpty()) return;
    cCell.SetResRef(CResRef(m_resRef).Append(szSuffix), FALSE, TRUE);
}

// For a class with one picture file per side. The name and m_bUsesColorRanges must be settled
// before the call, since binding and palette set-up read them.
void CGameAnimationTypeCells::UseOneFile(CVidCell& cWest, CVidCell& cEast, const BYTE* pColorRangeValues,
                                         SHORT nGroup) {
    BindCell(cWest, "G1");
    if (EastInUse()) BindCell(cEast, "G1E");
    m_currentVidCellWest = &cWest;
    m_currentVidCellEast = &cEast;
    m_currentVidCell = m_currentVidCellWest;
    SetUpPalette(pColorRangeValues);
    m_currentGroup = nGroup;
    if (m_bSpriteMirror) {
        // Comes after SetUpPalette, so whatever the filling writes to palette entry 1 is replaced
        // by the transparent shadow and not the other way round.
        CVidCell* pCell = &cWest;
        SwitchShadowsOff(&pCell, 1);
    }
}

// aPairs holds 2 * nPairs cells, west at even and east at odd places: pair 1 is cells 2 and 3.
// nShown must be below nPairs. Unlike UseOneFile, this sets neither palette nor group, so the
// caller has to do both.
void CGameAnimationTypeCells::UsePairs(CVidCell* aPairs, int nPairs, const char* (*pfnSuffix)(int), int nShown) {
    for (int k = 0; k < nPairs; k++) BindCell(aPairs[2 * k], pfnSuffix(k));
    if (EastInUse()) {
        for (int k = 0; k < nPairs; k++) BindCell(aPairs[2 * k + 1], CString(pfnSuffix(k)) + "E");
    }
    m_currentVidCellWest = &aPairs[2 * nShown];
    m_currentVidCellEast = &aPairs[2 * nShown + 1];
    m_currentVidCell = m_currentVidCellWest;
}

// Lists the west cells first, then the east ones if they are in use: three pairs give cells 0, 2,
// 4 and then 1, 3, 5. The array needs room for 2 * nPairs pointers.
int CGameAnimationTypeCells::PairedCells(CVidCell* aPairs, int nPairs, CVidCell** apCells) const {
    int n = 0;
    for (int k = 0; k < nPairs; k++) apCells[n++] = &aPairs[2 * k];
    if (EastInUse()) {
        for (int k = 0; k < nPairs; k++) apCells[n++] = &aPairs[2 * k + 1];
    }
    return n;
}

// With colour ranges, one entry of the shared palette does the work and the cell list is ignored.
// Otherwise each listed cell has its own shadow flag cleared.
void CGameAnimationTypeCells::SwitchShadowsOff(CVidCell* const* apCells, int nCells) {
    if (m_bUsesColorRanges) {
        m_bodyPalette.SetEntry(1, TRANSPARENT_SHADOW);
        return;
    }
    for (int i = 0; i < nCells; i++) apCells[i]->m_bShadowOn = FALSE;
}

// Fills the palette before handing it to the body cells. BodyCells may list at most MAX_CELLS, the
// size of the local array.
void CGameAnimationTypeCells::SetUpPalette(const BYTE* pColorRangeValues) {
    if (!m_bUsesColorRanges) return;
    FillMonsterPalette(m_bodyPalette, pColorRangeValues);
    CVidCell* apCells[MAX_CELLS];
    const int nCells = BodyCells(apCells);
    for (int i = 0; i < nCells; i++) apCells[i]->SetPalette(m_bodyPalette);
}

// With eight directions, two facings share one. Without east files, facings past the threshold are
// reflected onto the west ones: if MirrorBase() is 16 and the threshold 8, facing 12 becomes (16 -
// 12) / 2 = 2. The mask brings a negative difference back into 0 to 15.
SHORT CGameAnimationTypeCells::Direction(SHORT nFacing) const {
    const SHORT nStep = m_nDirections == 8 ? 2 : 1;
    if (nFacing > m_mirrorThreshold && !EastInUse()) {
        return static_cast<SHORT>(((MirrorBase() - nFacing) & 0xF) / nStep);
    }
    return static_cast<SHORT>(nFacing / nStep);
}

// A cell file holds its sequences in blocks of m_nDirections: group 2 with eight directions and an
// unmirrored facing 6 is 2 * 8 + 3 = 19.
SHORT CGameAnimationTypeCells::CellSequence() const {
    return static_cast<SHORT>(m_currentGroup * m_nDirections + Direction(m_currentFacing));
}

void CGameAnimationTypeCells::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    CELLS_ASSERT(m_currentVidCell != NULL);
    MonsterFrameRect(m_currentVidCell, rFrame, ptCenter);
}

// Reports the single cell on show, and writes nothing if there is none or the array has no room.
int CGameAnimationTypeCells::FigureCells(CVidCell** apCells, int nMax) {
    if (m_currentVidCell == nullptr || nMax < 1) return 0;
    apCells[0] = m_currentVidCell;
    return 1;
}

// Lays the frames over each other by their centres and returns one rectangle that holds them all.
// With centres at x 10 and 30 and widths 50 and 40, the common centre is 30, the first frame
// reaches 50 + 30 - 10 = 70 and the second 40, so the right edge is 70.
void CGameAnimationTypeCells::UnionFrameRect(CVidCell* const* apCells, int nCells, RECT& rFrame, POINT& ptCenter) {
    POINT aCenters[MAX_CELLS];
    SIZE aSizes[MAX_CELLS];
    // Cells beyond MAX_CELLS are left out, because the local arrays hold no more.
    nCells = std::min(nCells, MAX_CELLS);
    ptCenter = {0, 0};
    for (int i = 0; i < nCells; i++) {
        aCenters[i] = {0, 0};
        aSizes[i] = {0, 0};
        apCells[i]->GetCurrentFrameCenter(&aCenters[i], FALSE);
        apCells[i]->GetCurrentFrameDimensions(&aSizes[i], FALSE);
        // The first centre is taken as it is. Compared with the starting zero, a negative one
        // would be lost.
        if (i == 0 || aCenters[i].x > ptCenter.x) ptCenter.x = aCenters[i].x;
        if (i == 0 || aCenters[i].y > ptCenter.y) ptCenter.y = aCenters[i].y;
    }
    rFrame = {0, 0, 0, 0};
    for (int i = 0; i < nCells; i++) {
        rFrame.right = std::max<LONG>(rFrame.right, aSizes[i].cx + ptCenter.x - aCenters[i].x);
        rFrame.bottom = std::max<LONG>(rFrame.bottom, aSizes[i].cy + ptCenter.y - aCenters[i].y);
    }
}

void CGameAnimationTypeCells::GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter,
                                            LONG nHeightOffset, LONG nWidth, LONG nHeight) {
    MonsterScreenRect(rScreen, ptPos, ptCenter, nHeightOffset, nWidth, nHeight, DrawnMirrored());
}

void CGameAnimationTypeCells::SetDirection(SHORT nFacing) {
    CELLS_ASSERT(m_currentVidCell != NULL);
    // A facing is 0..15; the low four bits keep any other value in the tables.
    m_currentFacing = static_cast<SHORT>(nFacing & 0xF);
    // The facing is stored before this because CellSequence reads it. Only the cell now on show
    // gets the sequence; the other one keeps its old sequence until a turn selects it.
    m_currentVidCell = DrawnEast() ? m_currentVidCellEast : m_currentVidCellWest;
    m_currentVidCell->SetSequence(CellSequence());
}

// Tells a valid layer from a bad code, not whether this animation has that layer. szWhere is put
// into the logged sentence, so it must read as the thing asked for.
BOOL CGameAnimationTypeCells::IsLayerCode(BYTE nLayer, const char* szWhere) {
    switch (nLayer) {
        case LAYER_BODY:
        case LAYER_WEAPON:
        case LAYER_SHIELD:
        case LAYER_HELMET:
            return TRUE;
        default:
            PlatformLogOnce("Animation: %s asked for layer code 0x%02X, which names no layer", szWhere, nLayer);
            return FALSE;
    }
}

CVidPalette* CGameAnimationTypeCells::GetPalette(BYTE nLayer) {
    // A code that names no layer is logged. Weapon, shield and helmet are valid codes but have no
    // palette here, so they give null without a message.
    if (!IsLayerCode(nLayer, "a palette") || nLayer != LAYER_BODY) return nullptr;
    CELLS_ASSERT(m_currentVidCell != NULL);
    return m_bUsesColorRanges ? &m_bodyPalette : nullptr;
}

CString CGameAnimationTypeCells::GetAnimationResRef(BYTE nLayer) {
    if (!IsLayerCode(nLayer, "a resource name") || nLayer != LAYER_BODY) return CString();
    CELLS_ASSERT(m_currentVidCell != NULL);
    return m_resRef;
}

BOOL CGameAnimationTypeCells::IsBeginningOfSequence() {
    CELLS_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->m_nCurrentFrame == 0;
}

BOOL CGameAnimationTypeCells::IsEndOfSequence() {
    CELLS_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->IsLastFrame();
}

void CGameAnimationTypeCells::IncrementFrame() {
    CELLS_ASSERT(m_currentVidCell != NULL);
    m_currentVidCell->NextFrame();
}

// Has no lower limit, so from frame 0 it steps to before the first frame. StartSequence uses that
// when bStepBack is set.
void CGameAnimationTypeCells::DecrementFrame() {
    CELLS_ASSERT(m_currentVidCell != NULL);
    m_currentVidCell->m_nCurrentFrame--;
}

SHORT CGameAnimationTypeCells::GetCurrentFrame() {
    CELLS_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->m_nCurrentFrame;
}

// Sets the cell on show and no other. It dereferences the pointer without an assertion, so a cell
// must already be chosen.
void CGameAnimationTypeCells::SetFrameAll(SHORT nFrame) { m_currentVidCell->SetFrame(nFrame); }

BOOL CGameAnimationTypeCells::IsKnownSequence(SHORT nSequence) {
    // SEQ_NONE is refused even where the range test would admit it. A refusal changes nothing; the
    // caller has to stop on FALSE.
    if (nSequence >= SEQ_AWAKE && nSequence <= SEQ_SLEEP && nSequence != SEQ_NONE) return TRUE;
    PlatformLogOnce("Animation: 0x%04X has no sequence %d; it stays as it is", m_animationID, nSequence);
    return FALSE;
}

// Restarts the current group at the current facing. nReturned is handed back unchanged and does
// not influence which cells are played.
SHORT CGameAnimationTypeCells::StartSequence(SHORT nReturned, BOOL bRandomStart, BOOL bStepBack) {
    // Has to come first: the frame count below is that of the sequence selected here.
    SetDirection(m_currentFacing);
    SHORT nFrame = 0;
    if (bRandomStart) {
        const BYTE nFrames = m_currentVidCell->GetFrameCount(m_currentVidCell->m_nCurrentSequence, FALSE);
        // A sequence without frames starts at 0; the remainder would otherwise divide by zero.
        if (nFrames != 0) nFrame = static_cast<SHORT>(WinRand() % nFrames);
    }
    SetFrameAll(nFrame);
    if (bStepBack) DecrementFrame();
    return nReturned;
}

// Cells and group are stored before StartSequence, whose call to SetDirection picks the cell and
// sequence from them.
SHORT CGameAnimationTypeCells::PlayRow(const SSequenceRow& r, CVidCell* pWest, CVidCell* pEast, BOOL bRandomReady) {
    m_currentVidCellWest = pWest;
    m_currentVidCellEast = pEast;
    m_currentGroup = r.nGroup;
    // Turning starts at a random frame in every case, standing ready only when the caller asks for
    // it, and other sequences at frame 0. SEQ_AWAKE alone is then stepped back one frame.
    const BOOL bRandom = r.nReturned == SEQ_TURN || (bRandomReady && r.nReturned == SEQ_READY);
    return StartSequence(r.nReturned, bRandom, r.nReturned == SEQ_AWAKE);
}

// ---------------------------------------------------------------------------
// Colours

void CGameAnimationTypeCells::ClearColorEffects(BYTE nRangeCode) {
    CELLS_ASSERT(m_currentVidCell != NULL);
    CVidCell* apCells[MAX_CELLS];
    MonsterClearColorEffects(apCells, BodyCells(apCells), m_bUsesColorRanges, nRangeCode);
}

void CGameAnimationTypeCells::ClearColorEffectsAll() {
    CELLS_ASSERT(m_currentVidCell != NULL);
    // Without colour ranges there is nothing to go through range by range, so one call with code 0
    // is enough. SetColorEffectAll does the same.
    if (!m_bUsesColorRanges) {
        ClearColorEffects(0);
        return;
    }
    for (BYTE r = 0; r < COLOR_RANGES; r++) ClearColorEffects(r);
}

void CGameAnimationTypeCells::SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor, BYTE nPeriod) {
    CVidCell* apCells[MAX_CELLS];
    MonsterSetColorEffect(apCells, BodyCells(apCells), m_bUsesColorRanges, nKind, nRangeCode, rgbColor, nPeriod);
}

void CGameAnimationTypeCells::SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod) {
    CELLS_ASSERT(m_currentVidCell != NULL);
    if (!m_bUsesColorRanges) {
        SetColorEffect(nKind, 0, rgbColor, nPeriod);
        return;
    }
    for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorEffect(nKind, r, rgbColor, nPeriod);
}

void CGameAnimationTypeCells::SetColorRange(BYTE nRangeCode, BYTE nValue) {
    MonsterSetColorRange(m_bodyPalette, m_bUsesColorRanges, nRangeCode, nValue);
}

void CGameAnimationTypeCells::SetColorRangeAll(BYTE nValue) {
    CELLS_ASSERT(m_currentVidCell != NULL);
    // Without colour ranges the body palette is not in use, so there is nothing to recolour.
    if (!m_bUsesColorRanges) return;
    for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorRange(r, nValue);
}

// ---------------------------------------------------------------------------
// Drawing

DWORD CGameAnimationTypeCells::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    // Adds to the caller's flags and removes none. With no east files and transparency 0, the FX
    // surface is cleared and copied back with its transparent colour. With transparency 128 it
    // starts from the background instead and the draw is translucent. East files also call for the
    // background copy, together with the shadow flag.
    DWORD dwFlags = dwRenderFlags;
    if (DrawnMirrored()) dwFlags |= CVIDCELL_MIRROR_X;
    if (EastInUse()) dwFlags |= CVIDCELL_SHADOW;
    if (EastInUse() || nTransparency != 0) {
        dwFlags |= CVIDCELL_FXPREP_COPYFROMBACK;
    } else {
        dwFlags |= CVIDCELL_FXPREP_CLEARFILL | CVIDIMG_TRANSPARENT;
    }
    if (nTransparency != 0) dwFlags |= CVIDIMG_TRANSLUCENT;
    return dwFlags;
}

CGameAnimationTypeCells::CDraw CGameAnimationTypeCells::MakeDraw(CVantorel* pVantorel, INT nSurface,
                                                                 const POINT& ptPos, DWORD dwRenderFlags,
                                                                 DWORD rgbTint, BOOL bClipSwitch, BOOL bUnlockSwitch,
                                                                 LONG nHeight, BYTE nTransparency) const {
    // m_bMixTint and m_bClipPolys are not set here and keep what CDraw gives them; a caller that
    // wants something else changes them on the returned copy.
    CDraw d;
    d.m_pVantorel = pVantorel;
    d.m_nSurface = nSurface;
    d.m_ptPos = ptPos;
    d.m_dwFlags = RenderFlags(dwRenderFlags, nTransparency);
    d.m_rgbTint = rgbTint;
    d.m_bClipSwitch = bClipSwitch;
    d.m_bUnlockSwitch = bUnlockSwitch;
    d.m_nHeight = nHeight;
    d.m_nTransparency = nTransparency;
    return d;
}

// Moves the rectangle up without resizing it: with a height of 20, a top of 100 becomes 80. The
// caller's rectangle is left alone.
RECT CGameAnimationTypeCells::RaisedClip(const RECT& rClip, LONG nHeight) {
    RECT r = rClip;
    r.top -= nHeight;
    r.bottom -= nHeight;
    return r;
}

// Runs one complete pass over the FX surface: prepare, lock, draw the cells in array order, apply
// the clipping polygons, unlock and copy to the back. Later cells cover earlier ones. Both early
// returns come before the lock is held, so they have nothing to undo, and the result tells which
// step failed.
CGameAnimationTypeCells::EPass CGameAnimationTypeCells::DrawPass(const CDraw& d, const RECT& rFrame,
                                                                 const POINT& ptCenter, const RECT& rClip,
                                                                 CVidCell* const* apCells, int nCells) {
    CVantorel* pView = d.m_pVantorel;
    const POINT ptShifted = {d.m_ptPos.x, d.m_ptPos.y + d.m_nHeight};
    // An FX surface that could not be prepared holds nothing to draw over.
    if (!pView->PrepareFxSurface(rFrame, d.m_dwFlags, d.m_nSurface, ptShifted, ptCenter)) return PASS_NOT_PREPARED;
    if (!pView->LockFxSurface(rFrame, d.m_dwFlags)) return PASS_NOT_LOCKED;
    for (int i = 0; i < nCells; i++) {
        CVidCell* pCell = apCells[i];
        // The light at the creature darkens the cell's own tint channel by
        // channel, so a colour effect's tint survives the draw.
        const DWORD rgbOwn = pCell->GetTintColor();
        if (d.m_bMixTint) {
            DWORD rgbDraw = 0;
            for (int nShift = 0; nShift < 24; nShift += 8) {
                // Light of 255 leaves a channel unchanged, and less takes away the difference: own
                // 200 with light 155 gives 100. Own 40 with light 100 gives -115, which is clamped
                // to 0 before the cast, as a negative value would spill into the other channels.
                const LONG nChannel = static_cast<LONG>((rgbOwn >> nShift) & 0xFF) +
                                      static_cast<LONG>((d.m_rgbTint >> nShift) & 0xFF) - 255;
                rgbDraw |= static_cast<DWORD>(std::max<LONG>(nChannel, 0)) << nShift;
            }
            pCell->SetTintColor(rgbDraw);
        }
        pView->RenderCellOnFx(pCell, ptCenter.x, ptCenter.y, d.m_dwFlags, d.m_nTransparency);
        // Puts the cell's own tint back; without this each draw would darken it further.
        if (d.m_bMixTint) pCell->SetTintColor(rgbOwn);
    }
    // Must follow the cells, whose pixels it works on, and come before the unlock. It takes the
    // unshifted position and the height as separate arguments.
    if (d.m_bClipPolys) {
        pView->RenderClippingPolysOnFx(d.m_ptPos.x, d.m_ptPos.y, d.m_nHeight, ptCenter, rClip, d.m_bClipSwitch,
                                       d.m_dwFlags);
    }
    if (d.m_bUnlockSwitch) {
        pView->UnlockFxSurface(d.m_dwFlags, &rFrame, 0);
    } else {
        pView->UnlockFxSurface(d.m_dwFlags, nullptr, 0);
    }
    // Copies only after the unlock, and with the same shifted position and centre that the surface
    // was prepared with.
    pView->BltFxToBack(d.m_nSurface, rFrame, ptShifted.x, ptShifted.y, ptCenter.x, ptCenter.y, d.m_dwFlags);
    return PASS_DRAWN;
}

void CGameAnimationTypeCells::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                     const POINT& ptPos, const POINT& ptCenter, DWORD dwRenderFlags, DWORD rgbTint,
                                     const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight,
                                     BYTE nTransparency) {
    CELLS_ASSERT(pVantorel != NULL && pVidMode != NULL);
    CELLS_ASSERT(m_currentVidCell != NULL);
    const CDraw d = MakeDraw(pVantorel, nSurface, ptPos, dwRenderFlags, rgbTint, bClipSwitch, bUnlockSwitch, nHeight,
                             nTransparency);
    // The pointer member serves as an array of one cell. The result of the pass is not used: if
    // the surface cannot be prepared or locked, the creature is simply not drawn this time.
    DrawPass(d, rFrame, ptCenter, RaisedClip(rClip, nHeight), &m_currentVidCell, 1);
}
