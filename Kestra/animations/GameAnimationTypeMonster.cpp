#include "animations/GameAnimationTypeMonster.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"

#define MONSTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

const SHORT DIRECTION_OFFSETS[16] = {0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10};
// The colour the video mode keys out: a range palette's shadow entry set to
// it casts no shadow.
const DWORD TRANSPARENT_GREEN = 0x00FF00;

struct SSequenceEntry {
    BOOL bSecondFile;
    SHORT nGroup;
    SHORT nReturned;
};

// By sequence 1..17 (16 has none).
const SSequenceEntry SEQUENCES[18] = {
    {FALSE, 0, 0},                                // 0: never reaches the class
    {FALSE, 4, CGameAnimationType::SEQ_AWAKE},    // Die group, played back from its end
    {FALSE, 1, CGameAnimationType::SEQ_CAST},     // the Ready group
    {FALSE, 1, CGameAnimationType::SEQ_CONJURE},  // the Ready group
    {FALSE, 3, CGameAnimationType::SEQ_DAMAGE},   //
    {FALSE, 4, CGameAnimationType::SEQ_DIE},      //
    {FALSE, 2, CGameAnimationType::SEQ_TURN},     //
    {FALSE, 1, CGameAnimationType::SEQ_READY},    //
    {TRUE, 2, CGameAnimationType::SEQ_SHOOT},     //
    {FALSE, 5, CGameAnimationType::SEQ_TWITCH},   //
    {FALSE, 0, CGameAnimationType::SEQ_WALK},     //
    {TRUE, 0, CGameAnimationType::SEQ_ATTACK},    // Slash
    {TRUE, 1, CGameAnimationType::SEQ_ATTACK},    // Backslash
    {TRUE, 0, CGameAnimationType::SEQ_ATTACK},    // Jab shows the Slash pictures
    {FALSE, 1, CGameAnimationType::SEQ_READY},    // Emerge
    {FALSE, 1, CGameAnimationType::SEQ_READY},    // Hide
    {FALSE, 1, CGameAnimationType::SEQ_READY},    // 16: refused before the table
    {FALSE, 4, CGameAnimationType::SEQ_SLEEP},    // the Die group
};

}  // namespace

CGameAnimationTypeMonster::CGameAnimationTypeMonster(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing)
    : m_currentVidCell(nullptr),
      m_currentVidCellWest(nullptr),
      m_currentVidCellEast(nullptr),
      m_bodyPalette(CVidPalette::TYPE_RANGE),
      m_currentGroup(0),
      m_currentFacing(0),
      m_bUsesColorRanges(TRUE),
      m_bTranslucent(FALSE),
      m_bUsePaletteBitmap(FALSE),
      m_bDetectedByInfravision(TRUE),
      m_mirrorThreshold(MIRROR_THRESHOLD),
      m_bSpriteMirror(g_bSpriteMirror) {
    m_animationID = nAnimationId;
    m_footstepInterval = FOOTSTEP_INTERVAL_NONE;
    SetDirectionOffsets(DIRECTION_OFFSETS);
    CMonsterLook cLook;
    MonsterLookOf(nAnimationId, FALSE, cLook);
    ApplyMonsterLook(cLook, *this);
    m_resRef = cLook.m_szResRef;
    m_bUsesColorRanges = cLook.m_bColorRanges;
    m_bTranslucent = cLook.m_bTranslucent;
    m_bDetectedByInfravision = cLook.m_bInfravision;
    if (cLook.m_szPaletteBitmap[0] != '\0') {
        m_paletteBitmap.SetResRef(CResRef(cLook.m_szPaletteBitmap), FALSE);
        m_bUsePaletteBitmap = TRUE;
    }

    // Every creature of this kind binds these when it is made: the names are
    // put together in place rather than as strings.
    const CResRef cStem(cLook.m_szResRef);
    m_g1VidCell.SetResRef(CResRef(cStem).Append("G1"), FALSE, TRUE);
    m_g2VidCell.SetResRef(CResRef(cStem).Append("G2"), FALSE, TRUE);
    if (!m_bSpriteMirror) {
        m_g1VidCellE.SetResRef(CResRef(cStem).Append("G1E"), FALSE, TRUE);
        m_g2VidCellE.SetResRef(CResRef(cStem).Append("G2E"), FALSE, TRUE);
    }
    m_currentVidCellWest = &m_g1VidCell;
    m_currentVidCellEast = &m_g1VidCellE;
    m_currentVidCell = m_currentVidCellWest;
    if (m_bUsesColorRanges) {
        FillMonsterPalette(m_bodyPalette, pColorRangeValues);
        CVidCell* apCells[4];
        const int nCells = Cells(apCells);
        for (int i = 0; i < nCells; i++) apCells[i]->SetPalette(m_bodyPalette);
    }
    m_currentGroup = 1;
    if (m_bSpriteMirror) {
        // Mirrored drawing has no shadow to match it.
        if (m_bUsesColorRanges) {
            m_bodyPalette.SetEntry(1, TRANSPARENT_GREEN);
        } else {
            m_g1VidCell.m_bShadowOn = FALSE;
            m_g2VidCell.m_bShadowOn = FALSE;
        }
    }
    m_mirrorThreshold = MIRROR_THRESHOLD;
    CGameAnimationTypeMonster::SetDirection(nFacing);
}

CGameAnimationTypeMonster::~CGameAnimationTypeMonster() {}

int CGameAnimationTypeMonster::Cells(CVidCell* apCells[4]) {
    apCells[0] = &m_g1VidCell;
    apCells[1] = &m_g2VidCell;
    if (m_bSpriteMirror) return 2;
    apCells[2] = &m_g1VidCellE;
    apCells[3] = &m_g2VidCellE;
    return 4;
}

void CGameAnimationTypeMonster::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    MonsterFrameRect(m_currentVidCell, rFrame, ptCenter);
}

void CGameAnimationTypeMonster::GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter,
                                              LONG nHeightOffset, LONG nWidth, LONG nHeight) {
    MonsterScreenRect(rScreen, ptPos, ptCenter, nHeightOffset, nWidth, nHeight, DrawnMirrored());
}

void CGameAnimationTypeMonster::SetDirection(SHORT nFacing) {
    m_currentFacing = nFacing;
    const BOOL bEast = !m_bSpriteMirror && nFacing > m_mirrorThreshold;
    m_currentVidCell = bEast ? m_currentVidCellEast : m_currentVidCellWest;
    // The east files number their directions 5 to 7 as the west ones would.
    const SHORT nDirection = DrawnMirrored() ? static_cast<SHORT>((17 - nFacing) / 2) : static_cast<SHORT>(nFacing / 2);
    m_currentVidCell->SetSequence(static_cast<SHORT>(m_currentGroup * 8 + nDirection));
}

CVidPalette* CGameAnimationTypeMonster::GetPalette(BYTE nLayer) {
    return MonsterPalette(m_bodyPalette, m_bUsesColorRanges, nLayer);
}

CString CGameAnimationTypeMonster::GetAnimationResRef(BYTE nLayer) {
    return MonsterAnimationResRef(m_animationID, m_resRef, nLayer);
}

std::optional<CString> CGameAnimationTypeMonster::GetFootstepSound(SHORT nTerrainCode) {
    return MonsterFootstepSound(*this, nTerrainCode);
}

BOOL CGameAnimationTypeMonster::IsMirrored() { return DrawnMirrored(); }

BOOL CGameAnimationTypeMonster::IsBeginningOfSequence() {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->m_nCurrentFrame == 0;
}

BOOL CGameAnimationTypeMonster::IsEndOfSequence() {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->IsLastFrame();
}

void CGameAnimationTypeMonster::IncrementFrame() {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    m_currentVidCell->NextFrame();
}

void CGameAnimationTypeMonster::DecrementFrame() {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    m_currentVidCell->m_nCurrentFrame--;
}

SHORT CGameAnimationTypeMonster::GetCurrentFrame() {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->m_nCurrentFrame;
}

DWORD CGameAnimationTypeMonster::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    DWORD dwFlags = dwRenderFlags;
    if (DrawnMirrored()) dwFlags |= CVIDCELL_MIRROR_X;
    if (!m_bSpriteMirror) dwFlags |= CVIDCELL_SHADOW;
    if (m_bSpriteMirror && !m_bTranslucent && nTransparency == 0) {
        dwFlags |= CVIDCELL_FXPREP_CLEARFILL | CVIDIMG_TRANSPARENT;
    } else {
        dwFlags |= CVIDCELL_FXPREP_COPYFROMBACK;
    }
    if (m_bTranslucent || nTransparency != 0) dwFlags |= CVIDIMG_TRANSLUCENT;
    return dwFlags;
}

void CGameAnimationTypeMonster::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                       const POINT& ptPos, const POINT& ptCenter, DWORD dwRenderFlags, DWORD rgbTint,
                                       const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight,
                                       BYTE nTransparency) {
    MONSTER_ASSERT(pVantorel != NULL && pVidMode != NULL);
    MONSTER_ASSERT(m_currentVidCell != NULL);
    const DWORD dwFlags = RenderFlags(dwRenderFlags, nTransparency);
    const CMonsterDraw cDraw = {pVantorel, nSurface, rFrame,      ptPos,         ptCenter, dwFlags,
                                rgbTint,   rClip,    bClipSwitch, bUnlockSwitch, nHeight,  nTransparency};
    RenderMonsterCell(cDraw, m_currentVidCell, m_bTranslucent, m_bUsePaletteBitmap ? &m_paletteBitmap : nullptr);
}

void CGameAnimationTypeMonster::ClearColorEffects(BYTE nRangeCode) {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    CVidCell* apCells[4];
    const int nCells = Cells(apCells);
    MonsterClearColorEffects(apCells, nCells, m_bUsesColorRanges, nRangeCode);
}

void CGameAnimationTypeMonster::ClearColorEffectsAll() {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    if (!m_bUsesColorRanges) {
        ClearColorEffects(0);
        return;
    }
    for (BYTE r = 0; r < COLOR_RANGES; r++) ClearColorEffects(r);
}

void CGameAnimationTypeMonster::SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor, BYTE nPeriod) {
    CVidCell* apCells[4];
    const int nCells = Cells(apCells);
    MonsterSetColorEffect(apCells, nCells, m_bUsesColorRanges, nKind, nRangeCode, rgbColor, nPeriod);
}

void CGameAnimationTypeMonster::SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod) {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    if (!m_bUsesColorRanges) {
        SetColorEffect(nKind, 0, rgbColor, nPeriod);
        return;
    }
    for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorEffect(nKind, r, rgbColor, nPeriod);
}

void CGameAnimationTypeMonster::SetColorRange(BYTE nRangeCode, BYTE nValue) {
    MonsterSetColorRange(m_bodyPalette, m_bUsesColorRanges, nRangeCode, nValue);
}

void CGameAnimationTypeMonster::SetColorRangeAll(BYTE nValue) {
    MONSTER_ASSERT(m_currentVidCell != NULL);
    if (!m_bUsesColorRanges) return;
    for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorRange(r, nValue);
}

SHORT CGameAnimationTypeMonster::SetSequence(SHORT nSequence) {
    if (nSequence < SEQ_AWAKE || nSequence > SEQ_SLEEP || nSequence == SEQ_NONE) {
        PlatformLogOnce("Animation: 0x%04X has no sequence %d; it stays as it is", m_animationID, nSequence);
        return SEQ_READY;
    }
    const SSequenceEntry& e = SEQUENCES[nSequence];
    m_currentVidCellWest = e.bSecondFile ? &m_g2VidCell : &m_g1VidCell;
    m_currentVidCellEast = e.bSecondFile ? &m_g2VidCellE : &m_g1VidCellE;
    m_currentGroup = e.nGroup;
    SetDirection(m_currentFacing);
    SHORT nFrame = 0;
    if (e.nReturned == SEQ_TURN || e.nReturned == SEQ_READY) {
        const BYTE nFrames = m_currentVidCell->GetFrameCount(m_currentVidCell->m_nCurrentSequence, FALSE);
        if (nFrames != 0) nFrame = static_cast<SHORT>(WinRand() % nFrames);
    }
    m_currentVidCell->SetFrame(nFrame);
    if (e.nReturned == SEQ_AWAKE) DecrementFrame();
    return e.nReturned;
}
