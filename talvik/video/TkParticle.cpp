// The point particle's trail on the OpenGL road: its path replayed backwards
// from where it is now, undoing one step of the fall each step back.
#include "video/TkParticle.h"

#include <algorithm>

#include "TkTalvik.h"
#include "video/TkVidGL.h"
#include "video/TkVidMode.h"

namespace {

// The screen point of a state: the ground drawn at three quarters of its
// height, lifted by the height above it.
POINT ScreenPoint(LONG x, LONG y, LONG z) {
    // The product is taken in 64 bits, since three times a large y would overflow a LONG. Fraction
    // bits go last: y 4096 and z 1024 give 3072 - 1024 = 2048, which is screen row 2.
    const LONGLONG nScreenY = ((3 * static_cast<LONGLONG>(y)) >> 2) - z;
    return {x >> CPOINTPARTICLE_SHIFT, static_cast<LONG>(nScreenY >> CPOINTPARTICLE_SHIFT)};
}

}  // namespace

CPointParticle::CPointParticle()
    : m_nSteps(0),
      m_nTrailLength(0),
      m_nRed(0),
      m_nGreen(0),
      m_nBlue(0),
      m_nX(0),
      m_nY(0),
      m_nZ(0),
      m_nDX(0),
      m_nDY(0),
      m_nDZ(0),
      m_nStartTick(0),
      m_wFlags(FLAGS_DEFAULT),
      m_nLifetime(LIFETIME_UNLIMITED),
      m_bCopied(0),
      m_nGravity(CPOINTPARTICLE_GRAVITY) {
    // With no trail to shorten, the first Step clamps this height to 0 and answers STEP_DONE.
    m_nZ = -1;
}

CPointParticle::CPointParticle(LONG x, LONG y, LONG z, LONG dx, LONG dy, LONG dz, DWORD nRgb, SHORT nTrail,
                               LONG nGravity, WORD wFlags)
    : m_nSteps(0),
      m_nTrailLength(nTrail),
      m_nRed(static_cast<BYTE>(nRgb)),
      m_nGreen(static_cast<BYTE>(nRgb >> 8)),
      m_nBlue(static_cast<BYTE>(nRgb >> 16)),
      m_nX(x),
      m_nY(y),
      m_nZ(z),
      m_nDX(dx),
      m_nDY(dy),
      m_nDZ(dz),
      m_nStartTick(0),
      m_wFlags(wFlags),
      m_nLifetime(LIFETIME_UNLIMITED),
      m_bCopied(0),
      m_nGravity(nGravity) {}

CPointParticle::CPointParticle(const CPointParticle& cOther) : CPointParticle() {
    *this = cOther;
    // The assignment has just copied the source's flag too, so this reset must come after it.
    m_bCopied = 0;
}

void CPointParticle::Render3d(const RECT& rVisible, const RECT& rLocked, WORD nKind, WORD nSize) {
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    if (pMode == nullptr || nKind > 2) return;
    // The current position plus the earlier ones, never more than the steps really moved: 3 steps
    // with a trail of 8 give 4 positions. Step lowers m_nTrailLength after landing, so the trail
    // then shrinks.
    const int n = std::max(0, std::min<int>(m_nSteps, m_nTrailLength)) + 1;
    LONG x = m_nX, y = m_nY, z = m_nZ;
    LONG v = m_nDZ;
    // Carries rVisible's corner onto rLocked's: with lefts of 100 and 20, a point at 130 is drawn
    // at 50.
    const LONG nLeft = rVisible.left - rLocked.left;
    const LONG nTop = rVisible.top - rLocked.top;
    const DWORD nRgb = m_nRed | (static_cast<DWORD>(m_nGreen) << 8) | (static_cast<DWORD>(m_nBlue) << 16);
    // Step takes gravity off the vertical step before moving by it, so the height is undone first
    // and the fall put back after. From height 5120 with m_nDZ 2048 the heights are 3072, then 0.
    auto stepBack = [&]() {
        x -= m_nDX;
        y -= m_nDY;
        z -= v;
        v += CPOINTPARTICLE_GRAVITY;
    };
    if (nKind == 0) {
        for (int i = 0; i < n; i++) {
            POINT ptFrom = ScreenPoint(x, y, z);
            stepBack();
            POINT ptTo = ScreenPoint(x, y, z);
            pMode->DrawLine3d(ptTo.x - nLeft, ptTo.y - nTop, ptFrom.x - nLeft, ptFrom.y - nTop, rLocked, nRgb);
        }
        return;
    }
    glsEntry.glDisable(GL_BLEND);
    CVidMode::CheckGL(pMode);
    glsEntry.glDisable(GL_TEXTURE_2D);
    CVidMode::CheckGL(pMode);
    glsEntry.glColor4f(m_nRed / 255.0f, m_nGreen / 255.0f, m_nBlue / 255.0f, 1.0f);
    CVidMode::CheckGL(pMode);
    // Kind 1 sets no size and draws at whatever size is current.
    if (nKind == 2) {
        // The size stays set for the next points drawn.
        glsEntry.glPointSize(nSize == 3 || nSize == 4 ? 2.0f : nSize == 5 ? 3.0f : 1.0f);
        CVidMode::CheckGL(pMode);
    }
    glsEntry.glBegin(GL_POINTS);
    CVidMode::CheckGL(pMode);
    for (int i = 0; i < n; i++) {
        POINT pt = ScreenPoint(x, y, z);
        // A clipped point still steps back below, since an older one may lie inside.
        if (PtInRect(&rVisible, pt)) {
            glsEntry.glVertex3f(static_cast<float>(pt.x - nLeft) + VIDGL_PIXEL_OFFSET,
                                static_cast<float>(pt.y - nTop) + VIDGL_PIXEL_OFFSET, 0.0f);
            CVidMode::CheckGL(pMode);
        }
        stepBack();
    }
    glsEntry.glEnd();
    CVidMode::CheckGL(pMode);
}
