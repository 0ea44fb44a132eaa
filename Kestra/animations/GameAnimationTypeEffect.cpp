/*
 * Plays an effect made of one animated cell, with an optional shadow cell that follows the same
 * sequence and frame. The settings given at construction decide whether sequences are picked at
 * random, whether the effect ends after one pass and how it is blended. IncrementFrame drives it:
 * at the last frame it either hides the effect or has SelectSequence start another sequence.
 * Render then composes shadow and effect on the fx surface and copies the result to the back
 * surface, drawing nothing once the effect is hidden.
 */
#include "animations/GameAnimationTypeEffect.h"

#include "WinRandom.h"
#include "animations/GameAnimationTypeSpellEffect.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"

#define EFFECT_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

// Used when the settings name no animation; that path starts at sequence 0 even if random
// sequences are asked for.
const char CGameAnimationTypeEffect::DEFAULT_ANIMATION[] = "GreaseA";

// The play settings are copied in the initialiser list because SetResource already reads
// m_bRandomSequence. The direction is set last, when the cell is bound and m_currentVidCell points
// at it.
CGameAnimationTypeEffect::CGameAnimationTypeEffect(const CGameAnimationEffectSettings& cSettings, SHORT nFacing)
    : m_currentVidCell(nullptr),
      m_currentVidCellShadow(nullptr),
      m_bodyPalette(CVidPalette::TYPE_RANGE),
      m_bVisible(1),
      m_currentGroup(0),
      m_currentFacing(0),
      m_mirrorThreshold(MIRROR_THRESHOLD),
      m_bRandomSequence(cSettings.m_bRandomSequence),
      m_bPlayOnce(cSettings.m_bPlayOnce),
      m_drawOptions(cSettings.m_drawOptions) {
    m_animationID = 0;
    m_colorChunks = 255;
    m_fallSound = "";
    if (!cSettings.m_sAnimation.IsEmpty()) {
        SetResource(cSettings.m_sAnimation);
    } else {
        m_effectVidCell.SetResRef(CResRef(DEFAULT_ANIMATION), FALSE, TRUE);
        m_effectVidCell.SetSequence(0);
        m_effectVidCell.SetFrame(0);
    }
    m_currentVidCell = &m_effectVidCell;
    m_mirrorThreshold = MIRROR_THRESHOLD;
    CGameAnimationTypeEffect::SetDirection(nFacing);
}

CGameAnimationTypeEffect::~CGameAnimationTypeEffect() {}

// Group, effect cell and shadow change together and restart at frame 0. IncrementFrame counts on
// from m_currentGroup, so a sequence set past this method would throw its order off.
void CGameAnimationTypeEffect::SelectSequence(SHORT nGroup) {
    m_currentGroup = nGroup;
    m_effectVidCell.SetSequence(nGroup);
    m_effectVidCell.SetFrame(0);
    if (m_currentVidCellShadow != nullptr) {
        m_currentVidCellShadow->SetSequence(nGroup);
        m_currentVidCellShadow->SetFrame(0);
    }
}

void CGameAnimationTypeEffect::SetResource(const CString& sName) {
    m_effectVidCell.SetResRef(CResRef(sName), FALSE, TRUE);
    const int nCount = m_effectVidCell.GetSequenceCount(FALSE);
    // The cell must be bound before its sequences can be counted. With none, the count test avoids
    // a modulo by zero and group 0 is used.
    SelectSequence(m_bRandomSequence == 1 && nCount > 0 ? static_cast<SHORT>(WinRand() % nCount) : 0);
    m_resourceName = sName;
}

void CGameAnimationTypeEffect::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) {
    EFFECT_ASSERT(m_currentVidCell != NULL);
    EffectFrameRect(m_currentVidCell, m_currentVidCellShadow, rFrame, ptCenter, nHeight);
}

void CGameAnimationTypeEffect::GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter,
                                             LONG nHeightOffset, LONG nWidth, LONG nHeight) {
    EffectScreenRect(rScreen, ptPos, ptCenter, nHeightOffset, nWidth, nHeight, IsMirrored());
}

BOOL CGameAnimationTypeEffect::IsEndOfSequence() {
    EFFECT_ASSERT(m_currentVidCell != NULL);
    return m_effectVidCell.IsLastFrame();
}

void CGameAnimationTypeEffect::IncrementFrame() {
    if (!m_effectVidCell.IsLastFrame()) {
        m_effectVidCell.NextFrame();
        if (m_currentVidCellShadow != nullptr) m_currentVidCellShadow->NextFrame();
        return;
    }
    // A play-once effect stays on its last frame and is merely made invisible, so IsEndOfSequence
    // keeps returning true and further calls change nothing.
    if (m_bPlayOnce == 1) {
        m_bVisible = 0;
        return;
    }
    const int nCount = m_effectVidCell.GetSequenceCount(FALSE);
    SHORT nNext = 0;
    if (m_bRandomSequence == 1) {
        nNext = nCount > 0 ? static_cast<SHORT>(WinRand() % nCount) : 0;
    } else {
        nNext = static_cast<SHORT>(m_currentGroup + 1);
        // Without random choice the sequences run in order and the last one repeats: with three of
        // them the groups go 0, 1, 2, 2 and so on.
        if (nNext >= nCount) nNext = static_cast<SHORT>(nCount > 0 ? nCount - 1 : 0);
    }
    SelectSequence(nNext);
}

void CGameAnimationTypeEffect::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                      const POINT& ptPos, const POINT& ptCenter, DWORD, DWORD rgbTint,
                                      const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight, BYTE) {
    EFFECT_ASSERT(pVantorel != NULL && pVidMode != NULL);
    EFFECT_ASSERT(m_currentVidCell != NULL);
    if (!m_bVisible) return;
    // The height moves the reference point of the whole picture, so the shadow below has to undo
    // it.
    const POINT ptRef = {ptPos.x, ptPos.y + nHeight};
    const BOOL bShadow = m_currentVidCellShadow != nullptr;
    const DWORD dwCell = m_drawOptions.m_dwFlags | (IsMirrored() ? CVIDCELL_MIRROR_X : 0);
    DWORD dwPrepare = dwCell;
    // A shadow or a blending mode mixes with what lies behind it, so the fx surface starts as a
    // copy of the back surface; a plain effect starts from a cleared one.
    if (bShadow || m_drawOptions.m_bBlend || m_drawOptions.m_bBrightest || m_drawOptions.m_bTranslucent) {
        dwPrepare |= CVIDCELL_FXPREP_COPYFROMBACK;
    } else {
        dwPrepare |= CVIDCELL_FXPREP_CLEARFILL;
    }
    // If either step fails the frame is skipped, and neither the unlock nor the copy is reached.
    if (!pVantorel->PrepareFxSurface(rFrame, dwPrepare, nSurface, ptRef, ptCenter)) return;
    if (!pVantorel->LockFxSurface(rFrame, dwPrepare)) return;
    if (m_drawOptions.m_bTint == 1) m_effectVidCell.SetTintColor(rgbTint);
    if (bShadow) {
        // Subtracting nHeight cancels the shift in ptRef and keeps the shadow on the ground: at
        // -20 the picture rises by 20 while the shadow is drawn 20 lower within it. It goes first
        // so that the effect covers it.
        pVantorel->RenderCellOnFx(m_currentVidCellShadow, ptCenter.x, ptCenter.y - nHeight, dwCell | CVIDCELL_SHADOW,
                                  0);
    }
    const int nLevel = m_drawOptions.m_bTranslucent == 1 ? static_cast<int>(m_drawOptions.m_nTranslucency) : 0;
    pVantorel->RenderCellOnFx(&m_effectVidCell, ptCenter.x, ptCenter.y, dwCell, nLevel);
    // Clipping works on the finished picture, so it follows both cells and comes before the
    // unlock.
    pVantorel->RenderClippingPolysOnFx(ptRef.x, ptRef.y, 0, ptCenter, rClip, bClipSwitch, dwCell);
    pVantorel->UnlockFxSurface(dwCell, bUnlockSwitch ? &rFrame : nullptr, 0);
    pVantorel->BltFxToBack(nSurface, rFrame, ptRef.x, ptRef.y, ptCenter.x, ptCenter.y, dwCell | CVIDIMG_TRANSPARENT);
}
