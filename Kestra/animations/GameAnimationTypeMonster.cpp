/*
 * Plays and draws a monster whose pictures lie in two files, with a second pair for the east
 * facings unless those are drawn by mirroring. The constructor takes the look for the id, binds
 * the cells, sets the palette up and only then applies the facing. After that SetSequence turns a
 * sequence number into a file and a group through the SEQUENCES table, and Render draws whichever
 * cell is current. The mirror setting links the rest: the binding, the count from BodyCells and
 * the flags from RenderFlags all follow it and have to agree.
 */
#include "animations/GameAnimationTypeMonster.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"

#define MONSTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

// By sequence 1..17 (16 has none).
const CGameAnimationTypeCells::SSequenceRow SEQUENCES[18] = {
    {0, 0, 0},                                // 0: never reaches the class
    {0, 4, CGameAnimationType::SEQ_AWAKE},    // Die group, played back from its end
    {0, 1, CGameAnimationType::SEQ_CAST},     // the Ready group
    {0, 1, CGameAnimationType::SEQ_CONJURE},  // the Ready group
    {0, 3, CGameAnimationType::SEQ_DAMAGE},   //
    {0, 4, CGameAnimationType::SEQ_DIE},      //
    {0, 2, CGameAnimationType::SEQ_TURN},     //
    {0, 1, CGameAnimationType::SEQ_READY},    //
    {1, 2, CGameAnimationType::SEQ_SHOOT},    //
    {0, 5, CGameAnimationType::SEQ_TWITCH},   //
    {0, 0, CGameAnimationType::SEQ_WALK},     //
    {1, 0, CGameAnimationType::SEQ_ATTACK},   // Slash
    {1, 1, CGameAnimationType::SEQ_ATTACK},   // Backslash
    {1, 0, CGameAnimationType::SEQ_ATTACK},   // Jab shows the Slash pictures
    {0, 1, CGameAnimationType::SEQ_READY},    // Emerge
    {0, 1, CGameAnimationType::SEQ_READY},    // Hide
    {0, 1, CGameAnimationType::SEQ_READY},    // 16: refused before the table
    {0, 4, CGameAnimationType::SEQ_SLEEP},    // the Die group
};

}  // namespace

CGameAnimationTypeMonster::CGameAnimationTypeMonster(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing)
    : CGameAnimationTypeCells(nAnimationId, 8, MIRROR_THRESHOLD),
      m_bTranslucent(FALSE),
      m_bUsePaletteBitmap(FALSE),
      m_bDetectedByInfravision(TRUE) {
    // Set before TakeMonsterLook, which is handed the object itself; placed after it, this line
    // would overwrite any interval that call stores.
    m_footstepInterval = FOOTSTEP_INTERVAL_NONE;
    CMonsterLook cLook;
    TakeMonsterLook(nAnimationId, FALSE, *this, cLook);

    // Every creature of this kind binds these when it is made: the names are
    // put together in place rather than as strings.
    const CResRef cStem(cLook.m_szResRef);
    // Each name starts from a fresh copy of the stem, because appending to cStem itself would pile
    // the suffixes up.
    m_g1VidCell.SetResRef(CResRef(cStem).Append("G1"), FALSE, TRUE);
    m_g2VidCell.SetResRef(CResRef(cStem).Append("G2"), FALSE, TRUE);
    if (!m_bSpriteMirror) {
        m_g1VidCellE.SetResRef(CResRef(cStem).Append("G1E"), FALSE, TRUE);
        m_g2VidCellE.SetResRef(CResRef(cStem).Append("G2E"), FALSE, TRUE);
    }
    m_currentVidCellWest = &m_g1VidCell;
    m_currentVidCellEast = &m_g1VidCellE;
    m_currentVidCell = m_currentVidCellWest;
    SetUpPalette(pColorRangeValues);
    // Group 1 of G1 is the Ready group in SEQUENCES, so the new object stands ready before the
    // first SetSequence.
    m_currentGroup = 1;
    if (m_bSpriteMirror) {
        // Mirrored drawing has no shadow to match it.
        CVidCell* apWest[2] = {&m_g1VidCell, &m_g2VidCell};
        SwitchShadowsOff(apWest, 2);
    }
    // Comes last because the facing is applied to the cells and the group chosen above.
    CGameAnimationTypeCells::SetDirection(nFacing);
}

CGameAnimationTypeMonster::~CGameAnimationTypeMonster() {}

int CGameAnimationTypeMonster::BodyCells(CVidCell** apCells) {
    // The caller's array needs room for four entries. With mirroring on, only the first two are
    // written, so the returned count must be respected.
    apCells[0] = &m_g1VidCell;
    apCells[1] = &m_g2VidCell;
    if (m_bSpriteMirror) return 2;
    apCells[2] = &m_g1VidCellE;
    apCells[3] = &m_g2VidCellE;
    return 4;
}

CString CGameAnimationTypeMonster::GetAnimationResRef(BYTE nLayer) {
    return MonsterAnimationResRef(m_animationID, m_resRef, nLayer);
}

std::optional<CString> CGameAnimationTypeMonster::GetFootstepSound(SHORT nTerrainCode) {
    return MonsterFootstepSound(*this, nTerrainCode);
}

DWORD CGameAnimationTypeMonster::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    DWORD dwFlags = dwRenderFlags;
    if (DrawnMirrored()) dwFlags |= CVIDCELL_MIRROR_X;
    if (!m_bSpriteMirror) dwFlags |= CVIDCELL_SHADOW;
    // The cleared background is used only for a mirrored-mode monster that is fully opaque. For
    // example, with mirroring on and nTransparency 0 an ordinary monster gets CLEARFILL and
    // TRANSPARENT, while nTransparency 100 gives COPYFROMBACK and TRANSLUCENT, since blending
    // needs the pixels already behind the figure.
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

SHORT CGameAnimationTypeMonster::SetSequence(SHORT nSequence) {
    // An unknown number leaves the cells and the group as they were and only answers Ready. The
    // test must stay ahead of the table, which is indexed directly by the sequence.
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    const SSequenceRow& r = SEQUENCES[nSequence];
    const BOOL bSecond = r.nFile != 0;
    // West and east cells are passed as a pair from the same file, so a later turn stays within
    // the sequence. Sequence 12, for instance, has the row {1, 1, SEQ_ATTACK} and so plays group 1
    // of the G2 pair.
    return PlayRow(r, bSecond ? &m_g2VidCell : &m_g1VidCell, bSecond ? &m_g2VidCellE : &m_g1VidCellE, TRUE);
}
