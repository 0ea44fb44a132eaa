/*
 * Gives area objects a common body: registration and placing, removal, movement across search
 * squares, and drawing. Place registers the object and puts it in an area, RemoveFromArea undoes
 * both and frees it, and in between the object owns itself. DriftStep moves it and asks CostAt
 * whether a newly entered square is open, judged through the object's own copy of the terrain
 * table.
 */
#include "projectiles/GameAreaEffectObject.h"

#include <cstring>

#include "KestraTalvik.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr DWORD RENDER_FLAGS = 0x20000;
constexpr BYTE FADING_ALPHA = 128;

}  // namespace

const BYTE CGameAreaEffectObject::TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

CGameAreaEffectObject::CGameAreaEffectObject() { memcpy(m_terrainTable, TERRAIN_TABLE, sizeof(m_terrainTable)); }

// When registration is refused the object frees itself, so it must come from new, and the caller
// must drop its pointer when this returns FALSE.
BOOL CGameAreaEffectObject::Place(CGameArea* pArea, const POINT& pt, LONG nHeight) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return FALSE;
    }
    if (pArea != nullptr) {
        AddToArea(pArea, pt, nHeight, CGameObject::LIST_FRONT);
    } else {
        m_pos = pt;
        m_posZ = nHeight;
    }
    return TRUE;
}

// May end in delete this, so callers must return at once and touch no member afterwards.
void CGameAreaEffectObject::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_id == CGameObjectArray::INVALID_INDEX) return;
    if (pGame->m_cObjectArray.DeleteWaiting(m_id, CGameObjectArray::THREAD_ASYNCH, nullptr) ==
        CGameObjectArray::SUCCESS) {
        delete this;
    }
}

BOOL CGameAreaEffectObject::IsFrozen() const {
    const CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id;
}

// Search squares are 16 pixels wide and 12 high: pixel (100, 50) falls in square (6, 4).
BYTE CGameAreaEffectObject::CostAt(const POINT& ptPixel) const {
    if (m_pArea == nullptr) return 5;
    SHORT nCode = 0;
    return m_pArea->m_cSearchBitmap.GetCost(POINT{ptPixel.x / 16, ptPixel.y / 12}, m_terrainTable, nCode, FALSE);
}

// ptExact and ptVelocity count 1024ths of a pixel, so slow drift is not lost to rounding. FALSE
// means the object has left its area and may be gone.
BOOL CGameAreaEffectObject::DriftStep(CGameAnimation& cAnimation, POINT& ptExact, POINT& ptVelocity, BOOL& bVisible,
                                      BYTE nMode) {
    constexpr BYTE MODE_BOUNCE = 0;
    constexpr BYTE MODE_VANISH = 1;
    const POINT ptSquare{m_pos.x / 16, m_pos.y / 12};
    ptExact.x += ptVelocity.x;
    ptExact.y += ptVelocity.y;
    m_pos = POINT{ptExact.x >> 10, ptExact.y >> 10};
    const POINT ptNew{m_pos.x / 16, m_pos.y / 12};
    if (ptNew.x == ptSquare.x && ptNew.y == ptSquare.y) return TRUE;
    if (CostAt(m_pos) != COST_BLOCKED) {
        bVisible = TRUE;
        return TRUE;
    }
    if (nMode == MODE_VANISH) {
        RemoveFromArea();
        return FALSE;
    }
    // Any other mode drifts on unseen until it enters an open square, where bVisible is set again.
    if (nMode != MODE_BOUNCE) {
        bVisible = FALSE;
        return TRUE;
    }
    const POINT ptReached = ptExact;
    if (ptNew.x != ptSquare.x) {
        // Twice the velocity takes back this step and makes one the other way: from 16000 at speed
        // 1000 it reaches 17000, pixel 16 in the next square, and ends at 15000, pixel 14.
        ptExact.x -= 2 * ptVelocity.x;
        ptVelocity.x = -ptVelocity.x;
    }
    if (ptNew.y != ptSquare.y) {
        ptExact.y -= 2 * ptVelocity.y;
        ptVelocity.y = -ptVelocity.y;
    }
    m_pos = POINT{ptExact.x >> 10, ptExact.y >> 10};
    cAnimation.SetDirection(GetDirectionBetweenPoints(ptReached, ptExact));
    return TRUE;
}

void CGameAreaEffectObject::RenderAnimation(CGameAnimation& cAnimation, CGameArea* pArea, CVidMode* pVidMode,
                                            INT nSurface, BOOL bFading, DWORD dwFlags, BOOL bHighlighted) {
    if (pArea == nullptr || cAnimation.m_animation == nullptr) return;
    if (!pArea->m_cVisibility.IsSeen(m_pos)) return;
    RECT rFrame;
    POINT ptCenter;
    cAnimation.GetCurrentFrameRect(rFrame, ptCenter, m_posZ);
    // The ground height shifts the drawing point here, while m_posZ goes to the animation
    // separately.
    const POINT ptDraw = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, 1)};
    RECT rScreen;
    cAnimation.GetScreenRect(rScreen, ptDraw, ptCenter, m_posZ, rFrame.right - rFrame.left, rFrame.bottom - rFrame.top);
    CVantorel& cView = pArea->m_cVantorel;
    const RECT rView = cView.GetViewRect();
    RECT rMeet;
    if (!IntersectRect(&rMeet, &rScreen, &rView)) return;
    const DWORD rgbTint = pArea->GetTintColor(POINT{ptDraw.x, ptDraw.y + m_posZ}, m_listType);
    cAnimation.Render(&cView, pVidMode, nSurface, rFrame, ptDraw, ptCenter, RENDER_FLAGS | dwFlags, rgbTint, rScreen,
                      bHighlighted, FALSE, m_posZ, bFading ? FADING_ALPHA : 0);
}
