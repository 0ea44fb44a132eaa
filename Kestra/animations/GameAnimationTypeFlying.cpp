/*
 * Animates birds that stay airborne whatever sequence is asked of them. The constructor picks a
 * file prefix and a flight-cycle chance from the animation id, SetSequence changes the cycle only
 * when a walk starts, and Render passes the single cell to the base class's drawing pass.
 */
#include "animations/GameAnimationTypeFlying.h"

#include "WinRandom.h"
#include "base/TkAssert.h"

#define FLYING_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

CGameAnimationTypeFlying::CGameAnimationTypeFlying(WORD nAnimationId, const BYTE*, SHORT nFacing)
    : CGameAnimationTypeCells(nAnimationId, 9, MIRROR_THRESHOLD), m_nGroupZeroChance(0) {
    m_bEastFiles = FALSE;
    m_bUsesColorRanges = FALSE;
    m_moveScaleDefault = m_moveScale = 8;
    m_colorChunks = 255;
    m_fallSound = "";
    static const char* const s_aPrefixes[5] = {"AEAG", "AGUL", "AVUL", "ABIR", "ABIR"};
    static const int s_aChances[5] = {3, 5, 4, 6, 0};
    // The third hex digit indexes both tables, which have five entries, so the id must have passed
    // IsKnownFlyingId. 0xD300 gives index 3: "ABIR" and a chance of one in 6.
    const int nSubId = (nAnimationId >> 8) & 0xF;
    m_resRef = s_aPrefixes[nSubId];
    m_nGroupZeroChance = s_aChances[nSubId];
    // Only the suffix is passed, so m_resRef has to be filled in first.
    BindCell(m_g1VidCell, "G1");
    // One file serves both sides, hence west, east and current are the same cell.
    m_currentVidCellWest = m_currentVidCellEast = m_currentVidCell = &m_g1VidCell;
    m_currentGroup = 1;
    // Birds in the air cast no shadow.
    m_g1VidCell.m_bShadowOn = FALSE;
    CGameAnimationTypeFlying::SetDirection(nFacing);
}

CGameAnimationTypeFlying::~CGameAnimationTypeFlying() {}

int CGameAnimationTypeFlying::BodyCells(CVidCell** apCells) {
    apCells[0] = &m_g1VidCell;
    return 1;
}

SHORT CGameAnimationTypeFlying::SetSequence(SHORT nSequence) {
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    SHORT nReturned = SEQ_READY;
    switch (nSequence) {
        // These are reported back as asked, but the flight cycle stays as it was.
        case SEQ_CAST:
        case SEQ_CONJURE:
        case SEQ_READY:
        case SEQ_TWITCH:
            nReturned = nSequence;
            break;
        case SEQ_WALK:
            nReturned = SEQ_WALK;
            // The zero test comes first because it guards the modulo. A chance of 3 picks group 0
            // in about one flight of three; 0 means group 1 each time.
            m_currentGroup = m_nGroupZeroChance != 0 && WinRand() % m_nGroupZeroChance == 0 ? 0 : 1;
            break;
        default:
            // Whatever else is asked of a bird in the air, it keeps flying.
            break;
    }
    // Even a request that changes no group restarts the cycle at frame 0.
    SetDirection(m_currentFacing);
    m_currentVidCell->SetFrame(0);
    return nReturned;
}

void CGameAnimationTypeFlying::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                      const POINT& ptPos, const POINT& ptCenter, DWORD dwRenderFlags, DWORD rgbTint,
                                      const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight,
                                      BYTE nTransparency) {
    FLYING_ASSERT(pVantorel != NULL && pVidMode != NULL);
    FLYING_ASSERT(m_currentVidCell != NULL);
    CDraw d = MakeDraw(pVantorel, nSurface, ptPos, dwRenderFlags, rgbTint, bClipSwitch, bUnlockSwitch, nHeight,
                       nTransparency);
    d.m_bMixTint = d.m_bClipPolys = m_animationID == LIT_BIRD_ID;
    DrawPass(d, rFrame, ptCenter, RaisedClip(rClip, nHeight), &m_currentVidCell, 1);
}
