/*
 * Throws a piece of debris that arcs, bounces, comes to rest and at last disappears. Make starts
 * one that places itself in the area, and keeps no pointer to it. AIUpdate then runs two stages
 * split by m_bFlying: in flight the chunk falls and bounces off the ground and blocked squares,
 * and at rest it only counts down its lifetime, which Render reads to decide on fading.
 */
#include "projectiles/GameChunk.h"

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "projectiles/AreaObjectAnimation.h"
#include "res/TkResRef.h"

namespace {

POINT SquareOf(const POINT& pt) { return POINT{pt.x / 16, pt.y / 12}; }

}  // namespace

CGameChunk::CGameChunk(WORD nAnimationId, const BYTE* pColors, const CString& sSound, CGameArea* pArea, const POINT& pt,
                       const POINT& ptVelocity, LONG nHeight, LONG nVerticalSpeed, BYTE nLifetime, BYTE nFadeThreshold)
    : m_bFlying(TRUE),
      m_ptVelocity(ptVelocity),
      m_nVerticalSpeed(nVerticalSpeed),
      m_nBouncesLeft(BOUNCES),
      m_nLifetime(nLifetime),
      m_nFadeThreshold(nFadeThreshold) {
    m_animation.SetAnimationType(AnimationOf(nAnimationId, pColors, 0));
    if (!sSound.IsEmpty()) m_sound.m_resWave.SetResRef(CResRef(sSound), TRUE, FALSE);
    m_sound.SetChannel(SOUND_CHANNEL, pArea);
    Place(pArea, pt, nHeight);
}

std::vector<WORD>& CGameChunk::MadeLog() {
    static std::vector<WORD> s_aMade;
    return s_aMade;
}

// ptOffset is handed on as the movement per update and nSpeed as the upward speed. With a lifetime
// of 128 and a threshold of 32, the chunk is drawn faded once fewer than 32 updates at rest
// remain.
void CGameChunk::Make(WORD nAnimationId, BYTE nColor, CGameArea* pArea, const POINT& pt, const POINT& ptOffset,
                      LONG nHeight, LONG nSpeed) {
    BYTE aColors[7];
    for (BYTE& c : aColors) c = nColor;
    MadeLog().push_back(nAnimationId);
    new CGameChunk(nAnimationId, aColors, CString(), pArea, pt, ptOffset, nHeight, nSpeed, 128, 32);
}

BOOL CGameChunk::CanSaveGame(LONG& strRef) {
    strRef = SAVE_STRREF;
    return TRUE;
}

void CGameChunk::AIUpdate() {
    if (IsFrozen()) return;
    if (!m_bFlying) {
        if (--m_nLifetime == 0) RemoveFromArea();
        return;
    }
    const POINT ptSquare = SquareOf(m_pos);
    // Height is negative upwards: from 0 with speed 3 the chunk passes through -3, -5, -6, -6, -5
    // and -3 and is back at 0 on the seventh update.
    m_posZ -= m_nVerticalSpeed;
    m_nVerticalSpeed--;
    BOOL bBounced = FALSE;
    if (m_posZ >= 0) {
        m_posZ = 0;
        SHORT nCode = 0;
        // Only the terrain code left in nCode is wanted here; the returned cost is dropped.
        if (m_pArea != nullptr) m_pArea->m_cSearchBitmap.GetCost(ptSquare, m_terrainTable, nCode, FALSE);
        if (m_pArea != nullptr && nCode == TERRAIN_SINKING) {
            RemoveFromArea();
            return;
        }
        if (m_nBouncesLeft > 0) {
            // With 2 bounces left the new speed is 2, 4 or 6, and with 1 left it is 1, 2 or 3, so
            // later bounces tend to be lower.
            m_nVerticalSpeed = m_nBouncesLeft * (WinRand() % 3) + m_nBouncesLeft;
            m_nBouncesLeft--;
            bBounced = TRUE;
        } else {
            m_bFlying = FALSE;
        }
    }
    const LONG h0 = m_pArea != nullptr ? m_pArea->GetHeight(m_pos, 1) : 0;
    m_pos.x += m_ptVelocity.x;
    m_pos.y += m_ptVelocity.y;
    const LONG h1 = m_pArea != nullptr ? m_pArea->GetHeight(m_pos, 1) : 0;
    const POINT ptNew = SquareOf(m_pos);
    if (ptNew.x != ptSquare.x || ptNew.y != ptSquare.y) {
        // The grid check comes first so that CostAt is not asked about a square off the map.
        const BOOL bInside = m_pArea == nullptr || m_pArea->m_cSearchBitmap.IsInGrid(ptNew.x, ptNew.y);
        if (bInside && CostAt(m_pos) != COST_BLOCKED) {
            m_posZ += h1 - h0;
        } else {
            if (ptNew.x != ptSquare.x) {
                m_pos.x -= 2 * m_ptVelocity.x;
                m_ptVelocity.x = -m_ptVelocity.x;
            }
            if (ptNew.y != ptSquare.y) {
                m_pos.y -= 2 * m_ptVelocity.y;
                m_ptVelocity.y = -m_ptVelocity.y;
            }
            bBounced = TRUE;
        }
    }
    m_animation.IncrementFrame();
    // A sound still playing is left to finish rather than restarted by a quick second bounce.
    if (bBounced && !m_sound.IsPlaying()) m_sound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
}

void CGameChunk::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    RenderAnimation(m_animation, pArea, pVidMode, nSurface, m_nLifetime < m_nFadeThreshold, 0, IsHighlighted(pArea));
}

BOOL CGameChunk::IsHighlighted(const CGameArea* pArea) const {
    if (pArea != nullptr && pArea->m_iPicked == m_id) return TRUE;
    const CVntGame* pGame = Game();
    return pGame != nullptr && (pGame->m_cOptions.m_bAlwaysDither || !pGame->m_worldTime.m_active);
}
