// Walks without a search: a straight line along the facing or an arc of a
// circle, the position set each tick from the start point and the ticks
// done. Such a walk tests no cell and leaves the search-map mark where the
// walk began.
#include <cmath>

#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"

namespace {

constexpr double PI = 3.1415926535;

}  // namespace

void CGameSprite::StartLineOrArcWalk(SHORT nArcQuarters, SHORT nArcSense, SHORT nDistance) {
    m_bShortPath = m_bWalkBackwards = m_bNoPath = FALSE;
    FreeCurrentPath();
    DropSearchRequest();
    const LONG s = m_animation.m_animation != nullptr ? m_animation.GetMoveScale() : 0;
    const SHORT nRounded = static_cast<SHORT>(((m_nDirection + 2) / 4) * 4 % 16);
    // Scripts give these values: a walk that cannot move (no step, no
    // distance), or could never end, or runs along no main direction ends
    // at once in Ready rather than dividing by zero or ending the program.
    BOOL bRefused = s == 0 || nDistance <= 0 || nArcQuarters < 0 ||
                    (nArcQuarters != 0 && nArcSense != 1 && nArcSense != -1);
    if (!bRefused && nArcQuarters == 0) {
        bRefused = nDistance / s == 0 || (m_nDirection != 0 && m_nDirection != 4 && m_nDirection != 8 &&
                                          m_nDirection != 12);
    }
    if (bRefused) {
        WalkLogOnce("line walk", "A creature: a walk of %d quarters, sense %d, %d pixels refused",
                    static_cast<int>(nArcQuarters), static_cast<int>(nArcSense), static_cast<int>(nDistance));
        m_nLineTotal = 0.0;
        m_nLineDone = 1.0;
        SetSequence(SEQ_READY);
        return;
    }
    m_nLineDistance = nDistance;
    m_nLineDone = 0.0;
    m_nLineArc = static_cast<signed char>(nArcSense);
    m_posLast = m_pos;
    SetSequence(SEQ_WALK);
    if (nArcQuarters == 0) {
        m_nLineArc = 0;
        m_nLineTotal = static_cast<double>(nDistance / s);
        return;
    }
    m_nLineTotal = nArcQuarters * PI * nDistance / s / 2;
    const LONG d = nArcSense * static_cast<LONG>(nDistance);
    switch (nRounded) {
        case 0:
            m_posLast.x += d;
            break;
        case 4:
            m_posLast.y += d * 3 / 4;
            break;
        case 8:
            m_posLast.x -= d;
            break;
        default:
            m_posLast.y -= d * 3 / 4;
            break;
    }
    m_fLineAngle = (8 - m_nDirection) * PI / 8;
    if (nArcSense == -1) m_fLineAngle += PI;
}

void CGameSprite::FollowLineOrArc() {
    if (!(m_nLineDone < m_nLineTotal)) return;
    const double t = std::min(m_nLineTotal, m_nLineDone + 1);
    const double fDistance = m_nLineDistance;
    const LONG s = m_animation.m_animation != nullptr ? m_animation.GetMoveScale() : 0;
    if (m_nLineArc != 0) {
        const double a = t * m_nLineArc * s / fDistance + m_fLineAngle;
        m_pos.x = m_posLast.x + static_cast<LONG>(fDistance * std::cos(a));
        m_pos.y = m_posLast.y + static_cast<LONG>(-std::sin(a) * fDistance * 3 / 4);
        SetDirection(static_cast<SHORT>((GetDirection(m_posLast) + (m_nLineArc == 1 ? 4 : 12)) % 16));
    } else {
        const double fOffset = t * fDistance / m_nLineTotal;
        switch (m_nDirection) {
            case 0:
                m_pos.y = m_posLast.y + static_cast<LONG>(fOffset * 3 / 4);
                break;
            case 4:
                m_pos.x = m_posLast.x - static_cast<LONG>(fOffset);
                break;
            case 8:
                m_pos.y = m_posLast.y - static_cast<LONG>(fOffset * 3 / 4);
                break;
            case 12:
                m_pos.x = m_posLast.x + static_cast<LONG>(fOffset);
                break;
            default:
                // The facing changed under a straight walk: it stops.
                m_nLineDone = m_nLineTotal;
                SetSequence(SEQ_READY);
                return;
        }
    }
    m_posFixed = {m_pos.x * 1024, (m_pos.y * 4096) / 3};
    m_nLineDone += 1;
    if (m_nLineDone + 1 >= m_nLineTotal) SetSequence(SEQ_READY);
}
