/*
 * Turns an id into a small description of an effect, loads its cells and draws them through the FX
 * surface. SpellEffectOf is the one source of that description, used both to accept an id and to
 * build the object. After construction a non-null shadow pointer is what tells the frame
 * rectangle, the flags and Render that there is a second cell. The centre worked out by
 * EffectFrameRect is the one Render expects, with the shadow placed relative to the effect by the
 * height.
 */
#include "animations/GameAnimationTypeSpellEffect.h"

#include <algorithm>

#include "WinRandom.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"

#define EFFECT_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

const char SHADOW_NAME[] = "SPSHADOW";
// Group -1: a random one of the cell's sequences.
const SHORT RANDOM_GROUP = -1;

// What SpellEffectOf finds for an id. The cell name stays null for a refused id, and the
// constructor tests for that before loading.
struct SSpellEffect {
    const char* szCell;
    BOOL bShadow;
    BOOL bPalette;
    SHORT nGroup;
    BYTE bNoTint;
    BYTE bBrightest;
    BYTE bTranslucent;
    BYTE bBlend;
};

// The effect of an id; FALSE for an id of no effect.
BOOL SpellEffectOf(WORD nId, SSpellEffect& e) {
    const int nVariant = nId & 0xF0;
    // The whole entry is reset first, so each case below sets just what differs from a plain cell
    // with group 0.
    e = SSpellEffect{nullptr, FALSE, FALSE, 0, 0, 0, 0, 0};
    switch (nId & 0xF00) {
        case 0x000:
            e.szCell = "SPFLAMES";
            e.bNoTint = e.bBrightest = 1;
            return TRUE;
        case 0x100:
            e.szCell = "SPCHUNKS";
            e.bShadow = e.bPalette = TRUE;
            e.nGroup = RANDOM_GROUP;
            return TRUE;
        case 0x200:
            if (nVariant > 0x40) return FALSE;
            e.szCell = "SPBLOOD";
            e.bShadow = TRUE;
            // The variant nibble is the group: 0x0230 shows group 3, while 0x0250 has been refused
            // above.
            e.nGroup = static_cast<SHORT>(nVariant >> 4);
            return TRUE;
        case 0x300:
            e.szCell = "SPSMPUFF";
            e.bPalette = TRUE;
            // Here the group comes from the low nibble, not the variant nibble: 0x0305 shows group
            // 5.
            e.nGroup = static_cast<SHORT>(nId & 0xF);
            e.bTranslucent = 1;
            return TRUE;
        case 0x400:
            if (nVariant != 0 && nVariant != 0x10) return FALSE;
            e.szCell = nVariant == 0x10 ? "GLPHWRDH" : "SKLH";
            e.bShadow = TRUE;
            e.nGroup = RANDOM_GROUP;
            e.bBlend = nVariant == 0x10;
            return TRUE;
        case 0x500:
        case 0x600:
            if (nVariant != 0 && nVariant != 0x10) return FALSE;
            e.szCell = "STNKCLDD";
            e.bPalette = TRUE;
            // The two variants are stored in reverse order: 0x0500 shows group 1 and 0x0510 shows
            // group 0.
            e.nGroup = nVariant == 0x10 ? 0 : 1;
            e.bNoTint = 1;
            return TRUE;
        case 0x700:
            if (nVariant != 0 && nVariant != 0x10) return FALSE;
            e.szCell = nVariant == 0x10 ? "GREASED" : "GREASEH";
            return TRUE;
        case 0x800:
            if (nVariant != 0 && nVariant != 0x10) return FALSE;
            e.szCell = nVariant == 0x10 ? "WEBENTD" : "WEBENTH";
            e.bPalette = TRUE;
            return TRUE;
        default:
            return FALSE;
    }
}

// Gives 0 to nCount - 1. An empty cell or sequence gives 0, which also avoids a division by zero.
SHORT RandomBelow(int nCount) { return nCount > 0 ? static_cast<SHORT>(WinRand() % nCount) : 0; }

}  // namespace

BOOL CGameAnimationTypeSpellEffect::IsKnownId(WORD nAnimationId) {
    SSpellEffect e;
    // SpellEffectOf looks at the low twelve bits alone, so the top nibble is tested here;
    // otherwise 0xC100 would pass as chunks.
    return (nAnimationId & 0xF000) == 0 && SpellEffectOf(nAnimationId, e);
}

CGameAnimationTypeSpellEffect::CGameAnimationTypeSpellEffect(WORD nAnimationId, const BYTE* pColorRangeValues,
                                                             SHORT nFacing)
    : m_currentVidCell(nullptr),
      m_currentVidCellShadow(nullptr),
      m_bodyPalette(CVidPalette::TYPE_RANGE),
      m_bNoTint(0),
      m_bTranslucent(0),
      m_bVisible(1),
      m_bBrightest(0),
      m_currentGroup(0),
      m_currentFacing(0),
      m_mirrorThreshold(MIRROR_THRESHOLD),
      m_bBlend(0) {
    m_animationID = nAnimationId;
    m_colorChunks = 255;
    m_fallSound = "";
    SSpellEffect e;
    SpellEffectOf(nAnimationId, e);
    if (e.szCell != nullptr) m_effectVidCell.SetResRef(CResRef(e.szCell), FALSE, TRUE);
    if (e.bShadow) m_shadowVidCell.SetResRef(CResRef(SHADOW_NAME), FALSE, TRUE);
    m_bTranslucent = e.bTranslucent;
    m_bBrightest = e.bBrightest;
    m_bBlend = e.bBlend;
    // The values must hold COLOR_RANGES bytes, one per range. With a null pointer the cell is
    // given no palette from here.
    if (e.bPalette && pColorRangeValues != nullptr) {
        CVidBitmap* pGradient = GetPaletteBitmap();
        for (BYTE r = 0; pGradient != nullptr && r < COLOR_RANGES; r++) {
            m_bodyPalette.FillRangeFromBitmap(r, pColorRangeValues[r], *pGradient);
        }
        m_effectVidCell.SetPalette(m_bodyPalette);
    }
    // The sequence count is asked of the effect cell, so its file must be named before this.
    // RANDOM_GROUP is replaced by a real number here, because -1 must not reach SetSequence.
    m_currentGroup = e.nGroup == RANDOM_GROUP ? RandomBelow(m_effectVidCell.GetSequenceCount(FALSE)) : e.nGroup;
    m_effectVidCell.SetSequence(m_currentGroup);
    if (e.bShadow) {
        // An effect with a shadow starts on a random frame, and both cells get the same one so
        // that the shadow fits the picture. Other effects start on frame 0.
        const SHORT nFrame = RandomBelow(m_effectVidCell.GetFrameCount(m_currentGroup, FALSE));
        m_effectVidCell.SetFrame(nFrame);
        m_shadowVidCell.SetSequence(0);
        m_shadowVidCell.SetFrame(nFrame);
        m_currentVidCellShadow = &m_shadowVidCell;
    } else {
        m_effectVidCell.SetFrame(0);
    }
    m_bNoTint = e.bNoTint;
    m_currentVidCell = &m_effectVidCell;
    m_mirrorThreshold = MIRROR_THRESHOLD;
    // Needs the group and the mirror threshold, so it comes last. For flames it replaces the
    // sequence set above by the one for the facing; for other effects it just stores the facing.
    CGameAnimationTypeSpellEffect::SetDirection(nFacing);
}

CGameAnimationTypeSpellEffect::~CGameAnimationTypeSpellEffect() {}

void EffectFrameRect(CVidCell* pEffect, CVidCell* pShadow, RECT& rFrame, POINT& ptCenter, LONG nHeight) {
    POINT ptEffect = {0, 0};
    SIZE sizeEffect = {0, 0};
    pEffect->GetCurrentFrameCenter(&ptEffect, FALSE);
    pEffect->GetCurrentFrameDimensions(&sizeEffect, FALSE);
    // Without a shadow the cell's own size and centre are the answer and the height plays no part.
    if (pShadow == nullptr) {
        ptCenter = ptEffect;
        rFrame = {0, 0, sizeEffect.cx, sizeEffect.cy};
        return;
    }
    POINT ptShadow = {0, 0};
    SIZE sizeShadow = {0, 0};
    pShadow->GetCurrentFrameCenter(&ptShadow, FALSE);
    pShadow->GetCurrentFrameDimensions(&sizeShadow, FALSE);
    // The effect stands nHeight above the shadow: both fit one rectangle.
    ptCenter = {std::max(ptEffect.x, ptShadow.x), std::max(ptEffect.y + nHeight, ptShadow.y)};
    // Both cells are lined up on the larger of the two centres. With an effect 20 wide centred at
    // 10 and a shadow 30 wide centred at 15, the common centre is 15, the effect ends at 25, the
    // shadow at 30, and the frame is 30 wide.
    const LONG nRight = std::max(ptCenter.x + sizeEffect.cx - ptEffect.x, ptCenter.x + sizeShadow.cx - ptShadow.x);
    const LONG nBottom =
        std::max(ptCenter.y + sizeEffect.cy - (ptEffect.y + nHeight), ptCenter.y + sizeShadow.cy - ptShadow.y);
    rFrame = {0, 0, nRight, nBottom};
    // Must follow the sum for nBottom, which uses the earlier value. From here the centre is the
    // row of the effect's own centre; Render puts the shadow's centre nHeight less than that, and
    // the maximum keeps both cells from starting above row 0.
    ptCenter.y = std::max(ptEffect.y, ptShadow.y + nHeight);
}

void EffectScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                      LONG nHeight, BOOL bMirrored) {
    // A mirrored picture has its centre measured from the right edge. With position 100, centre 10
    // and width 30, the plain rectangle runs from 90 to 120 and the mirrored one from 80 to 110.
    rScreen.left = bMirrored ? ptPos.x + ptCenter.x - nWidth : ptPos.x - ptCenter.x;
    rScreen.top = ptPos.y - ptCenter.y + nHeightOffset;
    rScreen.right = rScreen.left + nWidth;
    rScreen.bottom = rScreen.top + nHeight;
}

void CGameAnimationTypeSpellEffect::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) {
    EFFECT_ASSERT(m_currentVidCell != NULL);
    EffectFrameRect(m_currentVidCell, m_currentVidCellShadow, rFrame, ptCenter, nHeight);
}

void CGameAnimationTypeSpellEffect::GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter,
                                                  LONG nHeightOffset, LONG nWidth, LONG nHeight) {
    EffectScreenRect(rScreen, ptPos, ptCenter, nHeightOffset, nWidth, nHeight, IsMirrored());
}

void CGameAnimationTypeSpellEffect::SetDirection(SHORT nFacing) {
    m_currentFacing = nFacing;
    // Only the flames have a picture per facing.
    if ((m_animationID & 0xF00) != 0) return;
    // Nine directions are stored per group, 0 to 8, and facings 9 to 15 reuse 7 to 1 mirrored.
    // Facing 12 takes direction 4, which is sequence 4 in group 0 and 13 in group 1.
    const SHORT nDirection = nFacing > m_mirrorThreshold ? static_cast<SHORT>(16 - nFacing) : nFacing;
    m_effectVidCell.SetSequence(static_cast<SHORT>(m_currentGroup * 9 + nDirection));
}

BOOL CGameAnimationTypeSpellEffect::IsEndOfSequence() {
    EFFECT_ASSERT(m_currentVidCell != NULL);
    return m_effectVidCell.IsLastFrame();
}

SHORT CGameAnimationTypeSpellEffect::GetCurrentFrame() { return m_effectVidCell.m_nCurrentFrame; }

void CGameAnimationTypeSpellEffect::IncrementFrame() {
    switch (m_animationID & 0xF00) {
        case 0x000:
            // The flames flare up once, then burn in their second sequence.
            if (m_currentGroup == 0 && m_effectVidCell.IsLastFrame()) {
                m_currentGroup = 1;
                m_effectVidCell.SetSequence(1);
                m_effectVidCell.SetFrame(0);
            } else {
                m_effectVidCell.NextFrame();
            }
            return;
        case 0x100:
        case 0x200:
        case 0x300:
        case 0x400:
            m_effectVidCell.NextFrame();
            // Effect and shadow advance together to stay in step. The puffs share this branch
            // without having a shadow, hence the test.
            if (m_currentVidCellShadow != nullptr) m_currentVidCellShadow->NextFrame();
            return;
        default:
            m_effectVidCell.NextFrame();
            return;
    }
}

DWORD CGameAnimationTypeSpellEffect::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    const BOOL bShadow = m_currentVidCellShadow != nullptr;
    DWORD dwFlags = dwRenderFlags;
    if (m_currentFacing > m_mirrorThreshold) dwFlags |= CVIDCELL_MIRROR_X;
    if (m_bBlend == 1) dwFlags |= CVIDCELL_BLEND;
    if (m_bBrightest) dwFlags |= CVIDCELL_BRIGHTEST;
    // What mixes with the ground needs the ground under it in the FX area.
    if (bShadow || m_bTranslucent || nTransparency != 0 || (dwFlags & CVIDCELL_BRIGHTEST) != 0) {
        dwFlags |= CVIDCELL_FXPREP_COPYFROMBACK;
    } else {
        dwFlags |= CVIDCELL_FXPREP_CLEARFILL | CVIDIMG_TRANSPARENT;
    }
    if (bShadow) dwFlags |= CVIDCELL_SHADOW;
    if (m_bTranslucent || nTransparency != 0) dwFlags |= CVIDIMG_TRANSLUCENT;
    return dwFlags;
}

void CGameAnimationTypeSpellEffect::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                           const POINT& ptPos, const POINT& ptCenter, DWORD dwRenderFlags,
                                           DWORD rgbTint, const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch,
                                           LONG nHeight, BYTE nTransparency) {
    EFFECT_ASSERT(pVantorel != NULL && pVidMode != NULL);
    EFFECT_ASSERT(m_currentVidCell != NULL);
    if (!m_bVisible) return;
    const POINT ptRef = {ptPos.x, ptPos.y + nHeight};
    const BOOL bShadow = m_currentVidCellShadow != nullptr;
    const DWORD dwFlags = RenderFlags(dwRenderFlags, nTransparency);

    if (!pVantorel->PrepareFxSurface(rFrame, dwFlags, nSurface, ptRef, ptCenter)) return;
    // Nothing is locked yet when either call fails, so returning is enough. Once the lock
    // succeeds, the steps down to UnlockFxSurface must run.
    if (!pVantorel->LockFxSurface(rFrame, dwFlags)) return;
    // Flames and clouds keep the colours of their cell; the others take the caller's tint.
    if (!m_bNoTint) m_effectVidCell.SetTintColor(rgbTint);
    // The shadow goes first so that the effect covers it where they overlap.
    if (bShadow) pVantorel->RenderCellOnFx(m_currentVidCellShadow, ptCenter.x, ptCenter.y - nHeight, dwFlags, 0);
    int nLevel = nTransparency;
    // A translucent effect starts at level 128 and moves up with the transparency: 100 gives 50 +
    // 128 = 178 and 255 gives 256. That last value does not fit a BYTE, so the level is an int.
    if (m_bTranslucent) nLevel = nTransparency == 0 ? 128 : nTransparency * 128 / 255 + 128;
    pVantorel->RenderCellOnFx(&m_effectVidCell, ptCenter.x, ptCenter.y, dwFlags, nLevel);
    pVantorel->RenderClippingPolysOnFx(ptRef.x, ptRef.y, 0, ptCenter, rClip, bClipSwitch, dwFlags);
    pVantorel->UnlockFxSurface(dwFlags, bUnlockSwitch ? &rFrame : nullptr, 0);
    pVantorel->BltFxToBack(nSurface, rFrame, ptRef.x, ptRef.y, ptCenter.x, ptCenter.y, dwFlags);
}
