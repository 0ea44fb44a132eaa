/*
 * Gives a creature a body without any cell: the frame rectangle and the ellipse drawn by Render
 * come from the same two half sizes, so the figure's frame and its picture agree.
 */
#include "animations/GameAnimationTypePlain.h"

#include "areas/Vantorel.h"

namespace {

// A character's walking pace and the half sizes of the body drawn above
// the creature's point.
constexpr BYTE PLAIN_MOVE_SCALE = 9;
constexpr LONG PLAIN_BODY_HALF_WIDTH = 9;
constexpr LONG PLAIN_BODY_HALF_HEIGHT = 20;
constexpr DWORD PLAIN_BODY_COLOR = 0xC8C8C8;

}  // namespace

CGameAnimationTypePlain::CGameAnimationTypePlain(WORD nAnimationId) {
    m_animationID = nAnimationId;
    m_moveScaleDefault = PLAIN_MOVE_SCALE;
    m_moveScale = PLAIN_MOVE_SCALE;
}

void CGameAnimationTypePlain::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    // The extra 1 is the middle column or row: 19 wide and 41 high. The centre (9, 40) is the
    // middle of the lowest row, so the body stands on the creature's point.
    rFrame = {0, 0, 2 * PLAIN_BODY_HALF_WIDTH + 1, 2 * PLAIN_BODY_HALF_HEIGHT + 1};
    ptCenter = {PLAIN_BODY_HALF_WIDTH, 2 * PLAIN_BODY_HALF_HEIGHT};
}

void CGameAnimationTypePlain::GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter,
                                            LONG nHeightOffset, LONG nWidth, LONG nHeight) {
    const LONG nLeft = ptPos.x - ptCenter.x;
    const LONG nTop = ptPos.y - ptCenter.y - nHeightOffset;
    rScreen = {nLeft, nTop, nLeft + nWidth, nTop + nHeight};
}

void CGameAnimationTypePlain::Render(CVantorel* pVantorel, CVidMode*, INT, const RECT&, const POINT& ptPos,
                                     const POINT&, DWORD, DWORD, const RECT&, BOOL, BOOL, LONG nHeight, BYTE) {
    if (pVantorel == nullptr) return;
    // At height 0 a creature at y 100 has its ellipse centred at y 80, reaching from 60 to 100.
    const POINT ptBody = {ptPos.x, ptPos.y - nHeight - PLAIN_BODY_HALF_HEIGHT};
    pVantorel->DrawEllipse(ptBody, SIZE{PLAIN_BODY_HALF_WIDTH, PLAIN_BODY_HALF_HEIGHT}, PLAIN_BODY_COLOR);
}
