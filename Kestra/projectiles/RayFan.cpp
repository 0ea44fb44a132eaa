/*
 * Spreads rays from a centre over an ellipse and moves them outwards step by step, so that an
 * effect can be placed without crowding. The constructor lays out the rays in four mirrored
 * quadrants with their velocities. Step then moves the rays that are not dead, asks the cost
 * callback about obstacles and lets a live ray claim a grid cell it is first to enter. Positions
 * are kept relative to the centre, 1024 to the pixel, with y unsquashed until a pixel is needed.
 */
#include "projectiles/RayFan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "video/TkVidMode.h"

namespace {

POINT PixelOf(const POINT& ptCentre, LONG x, LONG y) {
    // Squashes y by 3/4 before the shift drops the fraction; the 64-bit product keeps 3 * y from
    // overflowing.
    return POINT{ptCentre.x + (x >> 10), ptCentre.y + static_cast<LONG>(((3 * static_cast<LONGLONG>(y)) / 4) >> 10)};
}

POINT SquareOf(const POINT& pt) { return POINT{pt.x / 16, pt.y / 12}; }

}  // namespace

CRayFan::CRayFan(LONG nRadius, LONG nSpeed) {
    const LONG r = std::max<LONG>(nRadius, 1);
    const LONG s = std::max<LONG>(nSpeed, 1);
    // Rounds up, as do the sizes below: radius 100 and speed 30 give 4 steps, a half width of 7
    // and so a grid of 15 by 15 cells.
    m_nSteps = static_cast<BYTE>((r - 1) / s + 1);
    m_nHalfWidth = m_nHalfHeight = (r - 1) / 16 + 1;
    m_aGrid.assign(static_cast<size_t>((2 * m_nHalfWidth + 1) * (2 * m_nHalfHeight + 1)), 0);
    const LONG R = (r - 1) / 32 + 1;
    std::vector<BYTE> aSteps(static_cast<size_t>(2 * R + 8), 0);
    const int S = CVidMode::GetEllipseSteps(R, R, aSteps.data(), static_cast<int>(aSteps.size()));
    m_nFirstRun = m_nSecondRun = S + 1;
    const LONG N = m_nFirstRun + m_nSecondRun;
    m_aRays.assign(static_cast<size_t>(4 * N), SRay{0, 0, 0, 0});
    m_aStates.assign(static_cast<size_t>(4 * N), STATE_LIVE);
    auto write = [&](LONG k, LONGLONG dx, LONGLONG dy, BOOL bFirst) {
        const LONGLONG d = static_cast<LONGLONG>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
        // Scales the direction to a length of s pixels in 1024ths. A zero length would divide by
        // zero, so it gives a ray that stands still.
        const LONG v = d != 0 ? static_cast<LONG>(((dx * 1024) * s) / d) : 0;
        const LONG w = d != 0 ? static_cast<LONG>(((dy * 1024) * s) / d) : 0;
        const LONG aSign[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (LONG q = 0; q < 4; q++) {
            m_aRays[static_cast<size_t>(q * N + k)] = SRay{0, 0, aSign[q][0] * v, aSign[q][1] * w};
        }
        // Mirror copies of a ray on an axis would repeat it.
        if (bFirst && v == 0)
            m_aStates[static_cast<size_t>(2 * N + k)] = m_aStates[static_cast<size_t>(3 * N + k)] = STATE_DEAD;
        if (!bFirst && w == 0)
            m_aStates[static_cast<size_t>(N + k)] = m_aStates[static_cast<size_t>(3 * N + k)] = STATE_DEAD;
    };
    // The first run goes along x in steps of 32 and lowers y by 24 for each ellipse step; the
    // second goes along y and lowers x. The i < S test keeps the sum from reading past the steps
    // that were filled in.
    LONG nSum = 0;
    for (LONG i = 0; i <= S; i++) {
        write(i, 32 * i, r - 24 * nSum, TRUE);
        if (i < S) nSum += aSteps[static_cast<size_t>(i)];
    }
    nSum = 0;
    for (LONG j = 0; j <= S; j++) {
        write(m_nFirstRun + j, r - 32 * nSum, 24 * j, FALSE);
        if (j < S) nSum += aSteps[static_cast<size_t>(j)];
    }
}

POINT CRayFan::MapPoint(const POINT& ptCentre, const SRay& r) const {
    return POINT{ptCentre.x * 1024 + r.nX,
                 ptCentre.y * 1024 + static_cast<LONG>((3 * static_cast<LONGLONG>(r.nY)) / 4)};
}

// Returns TRUE when no ray is still waiting for a cell. The cost callback must be set, while the
// roll and claim callbacks may be empty.
BOOL CRayFan::Step(const POINT& ptCentre, BYTE nMode, const FCost& fnCost, const FRoll& fnRoll, const FClaim& fnClaim) {
    std::fill(m_aGrid.begin(), m_aGrid.end(), 0);
    BOOL bDone = TRUE;
    const LONG nColumns = 2 * m_nHalfWidth + 1;
    for (size_t k = 0; k < m_aRays.size(); k++) {
        BYTE& nState = m_aStates[k];
        if (nState == STATE_DEAD) continue;
        SRay& r = m_aRays[k];
        r.nX += r.nVelocityX;
        r.nY += r.nVelocityY;
        const POINT ptSquare = SquareOf(PixelOf(ptCentre, r.nX, r.nY));
        if (fnCost(PixelOf(ptCentre, r.nX, r.nY)) == 255) {
            // In the modes other than bounce, a blocked ray takes no cell this step. MODE_STOP
            // kills it; otherwise it keeps its new position and may come out beyond the obstacle.
            if (nMode != MODE_BOUNCE) {
                if (nMode == MODE_STOP) nState = STATE_DEAD;
                if (nState == STATE_LIVE) bDone = FALSE;
                continue;
            }
            const POINT ptBefore = SquareOf(PixelOf(ptCentre, r.nX - r.nVelocityX, r.nY - r.nVelocityY));
            if (ptBefore.x != ptSquare.x) {
                // Taking off twice the velocity undoes this step and makes it the other way: at
                // speed 10, a ray blocked going from 159 to 169 ends at 149. An axis that stayed
                // within its square is not turned.
                r.nX -= 2 * r.nVelocityX;
                r.nVelocityX = -r.nVelocityX;
            }
            if (ptBefore.y != ptSquare.y) {
                r.nY -= 2 * r.nVelocityY;
                r.nVelocityY = -r.nVelocityY;
            }
        }
        if (fnRoll) fnRoll(r);
        // Cells are 16 units both ways because y is still unsquashed here. An x of 40 pixels gives
        // 2, plus a half width of 7 makes column 9.
        const LONG nColumn = ((r.nX / 16) >> 10) + m_nHalfWidth;
        const LONG nRow = ((r.nY / 16) >> 10) + m_nHalfHeight;
        // A bounced ray can leave the grid; it counts as sharing a cell.
        BYTE nBefore = 1;
        if (nColumn >= 0 && nRow >= 0 && nColumn < nColumns && nRow < 2 * m_nHalfHeight + 1) {
            BYTE& nCell = m_aGrid[static_cast<size_t>(nRow * nColumns + nColumn)];
            nBefore = nCell;
            // Held at 255, since wrapping to 0 would make a crowded cell look free.
            if (nCell < 255) nCell++;
        }
        if (nBefore == 0 && nState == STATE_LIVE) {
            if (fnClaim) fnClaim(r);
            // A ray that has claimed still moves and fills cells in later steps, but it does not
            // claim again or hold up the end.
            nState = STATE_HANDED_OVER;
        } else if (nState == STATE_LIVE) {
            bDone = FALSE;
        }
    }
    return bDone;
}
