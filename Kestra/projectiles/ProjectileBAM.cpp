/*
 * Launches a projectile drawn from animation cells, steers it to its target and draws it turned,
 * shadowed or glowing. Launch settles the start point and height, registers the object and places
 * it; AIUpdate then tests for arrival, looks up the target again and calls MoveToward, which
 * advances m_ptExact and derives m_pos from it. Render turns the flight direction into a sequence
 * and mirroring. A failed Launch deletes the object, so it must not be used afterwards. The
 * missile classes at the end differ in the settings their constructors make.
 */
#include "projectiles/ProjectileBAM.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageResourceNotes.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Particle.h"
#include "projectiles/VisualEffect.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
// Copied into each projectile's m_terrainTable, which Render passes to the search bitmap and the
// area pulse passes to its range queries.
constexpr BYTE FLIGHT_TERRAIN[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
// Stands in when a creature's frame cannot be read; Launch then works with half its height, 32.
constexpr RECT DEFAULT_FRAME = {0, 0, 64, 64};
constexpr DWORD FX_BLEND = 0x200;
constexpr DWORD FX_TINT = 0x10000;
constexpr DWORD FX_SHADOW = 0x4;
constexpr WORD SPARKLE_REPEAT_COUNT = 25;

// Sixteen directions share five drawn sequences, and Render mirrors the rest. Directions 2, 6, 10
// and 14 all use sequence 2: plain, flipped vertically, flipped both ways and flipped
// horizontally.
constexpr SHORT SEQUENCES_16[16] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1};
constexpr SHORT SEQUENCES_8[8] = {0, 2, 4, 2, 0, 2, 4, 2};

// Turns a pixel position into a search square of 16 by 12 pixels.
POINT Square(const POINT& pt) { return POINT{pt.x / 16, pt.y / 12}; }

// The 16/9 weight is 4/3 squared, so distances agree with the stretched y axis in MoveToward. The
// sum is formed in 64 bits and capped to fit a LONG.
LONG SquaredDistance(const POINT& a, const POINT& b) {
    const LONGLONG dx = b.x - a.x;
    const LONGLONG dy = b.y - a.y;
    const LONGLONG d = dx * dx + (dy * dy * 16) / 9;
    return d > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(d);
}

// A creature's current frame at its height, taken exclusively.
RECT CreatureFrame(CGameObjectArray& cObjects, LONG nId) {
    CGameObject* pObject = nullptr;
    BYTE nResult;
    // Tries again for as long as others share the object. The caller must have released its own
    // share on it first, or this loop could wait on itself.
    do {
        nResult = cObjects.GetDeny(nId, T, &pObject);
    } while (nResult == CGameObjectArray::SHARED);
    if (nResult != CGameObjectArray::SUCCESS) return DEFAULT_FRAME;
    // The type is not checked here; callers must already know that the id belongs to a sprite.
    CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
    RECT r = DEFAULT_FRAME;
    if (pSprite->m_animation.m_animation != nullptr) {
        POINT ptCenter;
        pSprite->m_animation.GetCurrentFrameRect(r, ptCenter, pSprite->m_posZ);
    }
    cObjects.ReleaseDeny(nId, T);
    return r;
}

}  // namespace

CProjectileBAM::CProjectileBAM(const CResRef& cAnimation)
    : m_pCell(new CVidCell(cAnimation)),
      m_pShadowCell(nullptr),
      m_palette(CVidPalette::TYPE_RANGE),
      m_bTint(FALSE),
      m_bFollowGround(FALSE),
      m_bGlow(FALSE),
      m_ptGlow{0, 0},
      m_nGlowLevel(0),
      m_bShadow(FALSE),
      m_nSequenceMode(1),
      m_nShownDirection(0),
      m_nDirection(0),
      m_bVisible(TRUE),
      m_bUsePaletteBitmap(0),
      m_bLimitedFlight(0),
      m_nTicksLeft(TICKS_UNLIMITED) {
    m_nSpeed = SPEED_DEFAULT;
    m_sourceId = 0;
    m_targetId = 0;
    m_dwDrawFlags = DRAW_FLAGS_DEFAULT;
    memcpy(m_terrainTable, FLIGHT_TERRAIN, sizeof(m_terrainTable));
}

CProjectileBAM::~CProjectileBAM() {
    delete m_pCell;
    delete m_pShadowCell;
}

// The new cell has none of the sequence or palette set on the old one, so callers set them again
// afterwards.
void CProjectileBAM::SetAnimation(const CResRef& cAnimation) {
    delete m_pCell;
    m_pCell = new CVidCell(cAnimation);
}

// An empty name changes nothing. Otherwise Render hands this bitmap to the drawing call along with
// the cell.
void CProjectileBAM::SetPaletteBitmap(const CString& sName) {
    if (sName.IsEmpty()) return;
    m_paletteBitmap.SetResRef(CResRef(sName), FALSE);
    m_bUsePaletteBitmap = 1;
}

// Ranges build up in m_palette, so several calls add to each other, and the whole palette is given
// to the current cell each time. Call it after SetAnimation, not before.
void CProjectileBAM::SetColorRange(BYTE nRange, BYTE nRow) {
    CVntGame* pGame = Game();
    if (pGame != nullptr) m_palette.FillRangeFromBitmap(nRange, nRow, pGame->m_cPaletteBitmap);
    m_pCell->SetPalette(m_palette);
}

LONG CProjectileBAM::DistanceSquaredTo(const POINT& pt) const { return SquaredDistance(m_pos, pt); }

// A projectile that cannot start is never placed nor registered; nobody
// else holds it, so it goes here.
void CProjectileBAM::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                          BYTE nVariant) {
    Launch(pArea, sourceId, targetId, x, y, nHeight, nVariant);
}

// FALSE means the object has deleted itself, and the caller may not touch it again. With a valid
// targetId the target's own position replaces x and y.
BOOL CProjectileBAM::Launch(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT /*nHeight*/,
                            BYTE /*nVariant*/) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) {
        delete this;
        return FALSE;
    }
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_pFireArea = pArea;
    POINT ptTarget = {x, y};
    RECT rFrame = DEFAULT_FRAME;
    BYTE nTargetType = CGameObject::TYPE_NONE;
    if (targetId != CGameObjectArray::INVALID_INDEX) {
        CGameObject* pTarget = nullptr;
        if (cObjects.GetShare(targetId, T, &pTarget) != CGameObjectArray::SUCCESS) {
            delete this;
            return FALSE;
        }
        nTargetType = pTarget->GetObjectType();
        ptTarget = *pTarget->GetPos();
        cObjects.ReleaseShare(targetId, T);
        // Reading the frame needs exclusive access, so it waits until the share on the target has
        // been released.
        if (nTargetType == CGameObject::TYPE_SPRITE) rFrame = CreatureFrame(cObjects, targetId);
    }
    CGameObject* pSource = nullptr;
    if (cObjects.GetShare(sourceId, T, &pSource) != CGameObjectArray::SUCCESS) {
        delete this;
        return FALSE;
    }
    const SHORT nLaunchHeight = GetTargetSize(pSource);
    const POINT ptSource = *pSource->GetPos();
    const BOOL bSourceCreature = pSource->GetObjectType() == CGameObject::TYPE_SPRITE;
    cObjects.ReleaseShare(sourceId, T);

    POINT ptLaunch = ptSource;
    GetLaunchPoint(sourceId, ptLaunch, TRUE);
    if (bSourceCreature) {
        const POINT a = Square(ptLaunch);
        const POINT b = Square(ptTarget);
        // When launch point and target lie in the same or touching squares, the flight starts from
        // the source's own position. A launch at (100,100) is square (6,8) and a target at
        // (118,110) is (7,9); the sum is 2, so the offset is dropped.
        if ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) <= 2) ptLaunch = ptSource;
    }
    if (!m_visualEffectName.IsEmpty()) {
        m_visualEffectId = CVisualEffect::CreateFromResource(CResRef(m_visualEffectName), pArea, ptLaunch, targetId,
                                                             POINT{x, y}, nLaunchHeight);
        // The other machines are only told; they make no effect of it.
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageProjectileNote(targetId, m_id, CResRef(m_visualEffectName),
                                       pArea != nullptr ? pArea->m_resRef.GetResRefString() : CString(), ptLaunch,
                                       POINT{x, y}, static_cast<WORD>(nLaunchHeight)),
            FALSE);
        if (m_visualEffectId != CGameObjectArray::INVALID_INDEX) {
            CGameObject* pEffect = nullptr;
            // Writing to the effect needs exclusive access. It is given the projectile's speed so
            // that both travel alike.
            if (cObjects.GetDenyWaiting(m_visualEffectId, T, &pEffect) == CGameObjectArray::SUCCESS) {
                static_cast<CVisualEffect*>(pEffect)->m_nSpeed = m_nSpeed;
                static_cast<CVisualEffect*>(pEffect)->m_dwFlags |= 0x1;
                cObjects.ReleaseDeny(m_visualEffectId, T);
            }
        }
    }
    m_nDistanceSquaredStart = SquaredDistance(ptLaunch, ptTarget);
    // The flight limit needs the true distance, so it is worked out before the branch below
    // overwrites it with 1. A length of 100 at speed 10 gives 11 ticks, one to spare for rounding;
    // a speed of zero or less counts as 1.
    if (m_bLimitedFlight) {
        const LONG nLength = static_cast<LONG>(std::sqrt(static_cast<double>(m_nDistanceSquaredStart)) + 0.5);
        m_nTicksLeft = static_cast<SHORT>(nLength / (m_nSpeed > 0 ? m_nSpeed : 1) + 1);
    }
    if (nTargetType == CGameObject::TYPE_SPRITE) {
        // Height above the middle of the target's frame. AIUpdate shrinks this to zero along the
        // way: launched at 50 towards a frame 64 high, it starts at 18 and the projectile ends
        // near 32.
        m_nHeightStart = static_cast<SHORT>(nLaunchHeight - ((rFrame.bottom - rFrame.top) >> 1));
        m_nHeightCurrent = m_nHeightStart;
    } else {
        // Without a creature to aim at, the height stays level. The 1 keeps AIUpdate from taking a
        // zero start distance for an arrival.
        m_nDistanceSquaredStart = 1;
        m_nHeightStart = 0;
        m_nHeightCurrent = 0;
    }
    // Add fills in m_id. Nothing has been placed in the area yet, so a failure can still simply
    // delete the object.
    if (cObjects.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return FALSE;
    }
    StandAt(pArea, ptLaunch, nLaunchHeight);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    // Same scale as in MoveToward: 1/1024 pixel, with y stretched by 4/3.
    m_ptExact = POINT{ptLaunch.x * 1024, ptLaunch.y * 1024 * 4 / 3};
    m_ptTarget = ptTarget;
    m_nDirection = GetDirection(ptTarget.x, ptTarget.y);
    return TRUE;
}

void CProjectileBAM::AIUpdate() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    m_pCell->NextFrame();
    const POINT a = Square(m_pos);
    const POINT b = Square(m_ptTarget);
    const LONG nDistance = DistanceSquaredTo(m_ptTarget);
    const LONG nReach = m_nSpeed + 1;
    // Arrival is tested before moving, against the last known target point. Sharing its square,
    // being within one step, or having started on top of it are each enough.
    if ((a.x == b.x && a.y == b.y) || nDistance <= nReach * nReach || m_nDistanceSquaredStart == 0) {
        OnArrival();
        return;
    }
    // Tested before it is lowered, so a value of 11 allows 11 moves and the next update removes
    // the projectile.
    if (m_nTicksLeft-- == 0) {
        RemoveSelf();
        return;
    }
    if (m_targetId != CGameObjectArray::INVALID_INDEX) {
        CGameObject* pTarget = nullptr;
        if (cObjects.GetShare(m_targetId, T, &pTarget) != CGameObjectArray::SUCCESS) {
            RemoveSelf();
            return;
        }
        // A target that has left the firing area can no longer be reached, so the projectile goes.
        // The share is released before that.
        if (pTarget->m_pArea != m_pFireArea) {
            cObjects.ReleaseShare(m_targetId, T);
            RemoveSelf();
            return;
        }
        const POINT ptTarget = *pTarget->GetPos();
        const BOOL bCreature = pTarget->GetObjectType() == CGameObject::TYPE_SPRITE;
        cObjects.ReleaseShare(m_targetId, T);
        if (!m_bKeepTargetHeight) {
            // The height falls with the squared distance. From a start of 18, half way there the
            // squared distance is a quarter, which leaves 4. Only the change since the last update
            // is added to m_posZ.
            const SHORT h = static_cast<SHORT>(static_cast<LONGLONG>(m_nHeightStart) * nDistance /
                                               (m_nDistanceSquaredStart != 0 ? m_nDistanceSquaredStart : 1));
            m_posZ += h - m_nHeightCurrent;
            m_nHeightCurrent = h;
        } else if (bCreature) {
            const RECT r = CreatureFrame(cObjects, m_targetId);
            // Here the height moves one unit per update, up if the launch was below the middle of
            // the target and down if above, until it equals half the frame height.
            if (m_posZ != ((r.bottom - r.top) >> 1)) m_posZ += m_nHeightStart < 0 ? 1 : -1;
        }
        MoveToward(ptTarget.x, ptTarget.y);
    } else {
        MoveToward(m_ptTarget.x, m_ptTarget.y);
    }
    if (m_bSparkleTrail && m_pFireArea != nullptr) {
        CGameSparkle* pSparkle = new CGameSparkle(m_wSparkleColour, CGameSparkle::TYPE_PUFF, SPARKLE_REPEAT_COUNT);
        pSparkle->AddToArea(m_pFireArea, m_pos, m_posZ, CGameObject::LIST_FRONT);
    }
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

// Takes one step of m_nSpeed towards the point and makes that point the new m_ptTarget. At speed
// 10, a target 30 pixels right and 30 down is 30 by 40 in stretched units, 50 long; the velocity
// is (6144, 8192), which moves m_pos by 6 pixels on each axis.
void CProjectileBAM::MoveToward(LONG x, LONG y) {
    m_nDirection = GetDirection(x, y);
    const LONGLONG dx = x - m_pos.x;
    const LONGLONG dy = y * 4 / 3 - m_pos.y * 4 / 3;
    const LONGLONG nLength = static_cast<LONGLONG>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
    if (nLength == 0) {
        // On the spot already, there is no direction to divide by, so the step is next to nothing
        // and drift and random spread are left out.
        m_ptVelocity = POINT{1, 1};
    } else {
        m_ptVelocity =
            POINT{static_cast<LONG>(dx * 1024 * m_nSpeed / nLength), static_cast<LONG>(dy * 1024 * m_nSpeed / nLength)};
        m_ptTarget = POINT{x, y};
        m_ptVelocity.x += m_ptDrift.x;
        m_ptVelocity.y += m_ptDrift.y;
        // The upper bound is excluded: -100 to 100 yields -100 to 99. An empty or reversed range
        // adds nothing and avoids a remainder by zero.
        const LONG nRangeX = m_ptRandomMax.x - m_ptRandomMin.x;
        const LONG nRangeY = m_ptRandomMax.y - m_ptRandomMin.y;
        if (nRangeX > 0) m_ptVelocity.x += m_ptRandomMin.x + WinRand() % nRangeX;
        if (nRangeY > 0) m_ptVelocity.y += m_ptRandomMin.y + WinRand() % nRangeY;
    }
    m_ptExact.x += m_ptVelocity.x;
    m_ptExact.y += m_ptVelocity.y;
    // Brings drift towards zero without overshooting: 250 with a decay of 100 goes to 150, 50 and
    // then 0.
    auto decay = [this](LONG& n) {
        if (n > m_wDriftDecay)
            n -= m_wDriftDecay;
        else if (n < -static_cast<LONG>(m_wDriftDecay))
            n += m_wDriftDecay;
        else
            n = 0;
    };
    decay(m_ptDrift.x);
    decay(m_ptDrift.y);
    // m_pos is derived from m_ptExact on each step, so a change made to m_pos alone is lost on the
    // next one. Keeping the fractions in m_ptExact lets slow flights advance evenly.
    m_pos = POINT{m_ptExact.x >> 10, (m_ptExact.y * 3 / 4) >> 10};
    if (m_visualEffectId != CGameObjectArray::INVALID_INDEX) {
        CVntGame* pGame = Game();
        CGameObject* pEffect = nullptr;
        if (pGame != nullptr &&
            pGame->m_cObjectArray.GetDenyWaiting(m_visualEffectId, T, &pEffect) == CGameObjectArray::SUCCESS) {
            // The effect is given the height alone here; its position on the ground is not
            // touched.
            pEffect->m_posZ = m_posZ;
            pGame->m_cObjectArray.ReleaseDeny(m_visualEffectId, T);
        }
    }
}

// Returns -1 for a direction outside 0 to 15 or a mode other than 8 and 16. Mode 8 rounds odd
// directions down: 5 becomes 4 and yields sequence 4.
SHORT CProjectileBAM::GetSequenceForDirection(SHORT nMode, SHORT nDirection) {
    if (nDirection < 0 || nDirection > 15) return -1;
    if (nMode == 16) return SEQUENCES_16[nDirection];
    if (nMode == 8) return SEQUENCES_8[(nDirection & ~1) / 2];
    return -1;
}

void CProjectileBAM::SetSequenceFromDirection(CVidCell* pCell) {
    // In mode 1 m_nShownDirection stays 0, so a cell with a single view is never mirrored by
    // Render.
    if (m_nSequenceMode == 1 || m_nShownDirection == m_nDirection) return;
    CVidCell* p = pCell != nullptr ? pCell : m_pCell;
    const SHORT nSequence = GetSequenceForDirection(m_nSequenceMode, m_nDirection);
    if (nSequence >= 0) p->SetSequence(nSequence);
    // Remembered for the projectile's own cell only; turning another cell must not make this one
    // look up to date.
    if (p == m_pCell) m_nShownDirection = m_nDirection;
}

// Works out a surface big enough for the cell and its shadow or glow around one common centre. A
// shadow takes precedence over a glow.
void CProjectileBAM::GetDrawRect(RECT& rFrame, POINT& ptCenter, CVidCell* pCell) {
    CVidCell* p = pCell != nullptr ? pCell : m_pCell;
    POINT c = {0, 0};
    SIZE s = {0, 0};
    p->GetCurrentFrameCenter(&c, FALSE);
    p->GetCurrentFrameDimensions(&s, FALSE);
    if (m_bShadow && m_pShadowCell != nullptr) {
        POINT sc = {0, 0};
        SIZE ss = {0, 0};
        m_pShadowCell->GetCurrentFrameCenter(&sc, FALSE);
        m_pShadowCell->GetCurrentFrameDimensions(&ss, FALSE);
        // The cell hangs m_posZ above its shadow. A 20 by 20 cell centred at (10,10), 30 up, over
        // a 24 by 12 shadow centred at (12,6) gives the centre (12,40) and a frame of 24 by 46.
        c.y += m_posZ;
        ptCenter = POINT{std::max(c.x, sc.x), std::max(c.y, sc.y)};
        rFrame = RECT{0, 0, std::max(s.cx + ptCenter.x - c.x, ss.cx + ptCenter.x - sc.x),
                      std::max(s.cy + ptCenter.y - c.y, ss.cy + ptCenter.y - sc.y)};
        return;
    }
    if (m_bGlow) {
        // For directions drawn upside down the centre is measured from the other edge of the
        // frame.
        if (m_nShownDirection > 4 && m_nShownDirection < 12) c.y = s.cy - c.y;
        c.y += m_posZ;
        ptCenter = POINT{std::max(c.x, m_ptGlow.x), std::max(c.y, m_ptGlow.y)};
        rFrame = RECT{0, 0, std::max(s.cx + ptCenter.x - c.x, ptCenter.x + m_ptGlow.x),
                      std::max(s.cy + ptCenter.y - c.y, ptCenter.y + m_ptGlow.y)};
        return;
    }
    ptCenter = c;
    rFrame = RECT{0, 0, s.cx, s.cy};
}

void CProjectileBAM::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    if (pArea == nullptr || !m_bVisible) return;
    DWORD dwFlags = GetDrawFlags();
    if (m_bGlow) dwFlags |= FX_BLEND;
    if (!pArea->m_cVisibility.IsSeen(m_pos)) return;
    if (pArea->m_cSearchBitmap.CheckPersonalSpace(Square(m_pos), m_terrainTable, 3, TRUE) == 255) return;
    if (m_bTint) dwFlags |= FX_TINT;
    if (m_bShadow) dwFlags |= FX_SHADOW;
    // Must come before GetDrawRect, since a new sequence can change the frame's size and centre.
    if (m_nSequenceMode > 1) SetSequenceFromDirection(nullptr);
    RECT rFrame;
    POINT ptCenter;
    GetDrawRect(rFrame, ptCenter, nullptr);
    // With a glow or shadow the anchor stays on the ground and the cell is lifted inside the
    // surface; otherwise the anchor itself is raised by m_posZ.
    const BOOL bOffset = m_bGlow || m_bShadow;
    LONG nOffset = bOffset ? m_posZ : 0;
    POINT ptAnchor = {m_pos.x, bOffset ? m_pos.y : m_pos.y - m_posZ};
    if (m_bFollowGround) ptAnchor.y += pArea->GetHeight(m_pos, m_listType);
    RECT rBox;
    // Mirroring moves the centre to the other side. With a width of 40, a centre at 10 and an
    // anchor at 100, the box spans 90 to 130 plain and 70 to 110 mirrored. The direction tests
    // here must agree with those for the mirror flags below.
    rBox.left = m_nShownDirection > 8 ? ptAnchor.x + rFrame.left + ptCenter.x - rFrame.right : ptAnchor.x - ptCenter.x;
    if (m_nShownDirection >= 5 && m_nShownDirection <= 11) {
        rBox.top = bOffset ? ptAnchor.y - m_posZ - (rFrame.bottom - ptCenter.y)
                           : ptAnchor.y + rFrame.top + ptCenter.y - rFrame.bottom;
        // The surface is flipped vertically for these directions, so the lift has to point the
        // other way.
        nOffset = -nOffset;
    } else {
        rBox.top = ptAnchor.y - ptCenter.y;
    }
    rBox.right = rBox.left + (rFrame.right - rFrame.left);
    rBox.bottom = rBox.top + (rFrame.bottom - rFrame.top);
    CVantorel& cView = pArea->m_cVantorel;
    if (!cView.IsInView(rBox)) return;
    DWORD rgbTint = 0xFFFFFF;
    if (m_bTint || m_bGlow) rgbTint = pArea->GetTintColor(ptAnchor, m_listType);
    if (m_nShownDirection > 8) dwFlags |= CVantorel::FX_MIRROR_X;
    if (m_nShownDirection > 4 && m_nShownDirection < 12) dwFlags |= CVantorel::FX_MIRROR_Y;
    dwFlags |= CVantorel::FX_COPY_BACKGROUND;
    // The surface is prepared, locked, drawn on, unlocked and then copied to the back buffer, in
    // that order. If either of the first two steps fails, the frame is skipped.
    if (!cView.PrepareFxSurface(rFrame, dwFlags, nSurface, ptAnchor, ptCenter)) return;
    if (!cView.LockFxSurface(rFrame, dwFlags)) return;
    if (m_bTint) m_pCell->SetTintColor(rgbTint);
    if (m_bShadow && m_pShadowCell != nullptr) cView.RenderCellOnFx(m_pShadowCell, ptCenter.x, ptCenter.y, dwFlags, 0);
    RenderCellOnFxInPalette(cView, m_pCell, m_bUsePaletteBitmap ? &m_paletteBitmap : nullptr, ptCenter.x,
                            ptCenter.y - nOffset, dwFlags, 128);
    cView.RenderClippingPolysOnFx(ptAnchor.x, ptAnchor.y, nOffset, ptCenter, rBox, FALSE, dwFlags);
    cView.UnlockFxSurface(dwFlags, nullptr, 0);
    cView.BltFxToBack(nSurface, rFrame, ptAnchor.x, ptAnchor.y, ptCenter.x, ptCenter.y, dwFlags);
}

// ---- The missiles ----

namespace {

// One row per missile: the animation goes to the base constructor, the factor and directions to
// SetUpMissile.
struct SMissile {
    const char* szAnimation;
    SHORT nSpeedFactor;
    SHORT nDirections;
};

// Multiplies the speed already in place, so it may run only once per object; at factor 5 a second
// call would give 25 times the default.
void SetUpMissile(CProjectileBAM& p, const SMissile& c) {
    p.m_pCell->SetSequence(0);
    p.m_bTint = TRUE;
    p.m_bFollowGround = FALSE;
    p.m_bGlow = FALSE;
    p.m_bShadow = FALSE;
    p.m_nSequenceMode = c.nDirections;
    p.m_fireSound = CResRef();
    p.m_nSpeed = static_cast<SHORT>(p.m_nSpeed * c.nSpeedFactor);
}

constexpr SMissile BOLT = {"BOLT", 5, 16};
constexpr SMissile DART = {"DART", 3, 16};
// A single direction, so the stone is neither turned nor mirrored in flight.
constexpr SMissile MAGIC_STONE = {"MAGICSTN", 5, 1};
constexpr SMissile AXE = {"AXE", 2, 16};
constexpr SMissile SPEAR = {"SPEAR", 2, 16};
constexpr SMissile DAGGER = {"DAGGER", 2, 16};
constexpr SMissile ACID_BLOB = {"ACIDBLOB", 1, 16};
constexpr SMissile ARROW = {"ARARROW", 5, 16};

}  // namespace

CProjectileBolt::CProjectileBolt() : CProjectileBAM(CResRef(BOLT.szAnimation)) { SetUpMissile(*this, BOLT); }
CProjectileDart::CProjectileDart() : CProjectileBAM(CResRef(DART.szAnimation)) { SetUpMissile(*this, DART); }
CProjectileMagicStone::CProjectileMagicStone() : CProjectileBAM(CResRef(MAGIC_STONE.szAnimation)) {
    SetUpMissile(*this, MAGIC_STONE);
    // Comes after SetUpMissile here and in the classes below, once the cell has its sequence;
    // ranges not named keep what the palette already held.
    SetColorRange(0, 27);
}
CProjectileAxe::CProjectileAxe() : CProjectileBAM(CResRef(AXE.szAnimation)) { SetUpMissile(*this, AXE); }
CProjectileSpear::CProjectileSpear() : CProjectileBAM(CResRef(SPEAR.szAnimation)) { SetUpMissile(*this, SPEAR); }
CProjectileDagger::CProjectileDagger() : CProjectileBAM(CResRef(DAGGER.szAnimation)) {
    SetUpMissile(*this, DAGGER);
    SetColorRange(5, 27);
    SetColorRange(4, 30);
}
CProjectileAcidBlob::CProjectileAcidBlob() : CProjectileBAM(CResRef(ACID_BLOB.szAnimation)) {
    SetUpMissile(*this, ACID_BLOB);
    SetColorRange(0, 73);
}
CProjectileArrow::CProjectileArrow() : CProjectileBAM(CResRef(ARROW.szAnimation)) {
    SetUpMissile(*this, ARROW);
    SetColorRange(5, 27);
    SetColorRange(4, 23);
    SetColorRange(2, 46);
}

// Multiplies the current speed, so each call adds up with earlier ones.
void CProjectileBAM::SetUpGlowing(int nSpeedTimes) {
    m_nSpeed = static_cast<SHORT>(m_nSpeed * nSpeedTimes);
    m_bTint = FALSE;
    m_bFollowGround = FALSE;
    m_bGlow = TRUE;
    // Half the extent of the glow: GetDrawRect keeps at least 15 pixels on either side of the
    // centre and 11 above and below.
    m_ptGlow = POINT{15, 11};
    m_nGlowLevel = 128;
    m_bShadow = FALSE;
    m_fireSound = CResRef();
}

// A palette mode other than 0 and 1 is a programming error.
CProjectileTravel::CProjectileTravel(WORD nPaletteMode) : CProjectileBAM(CResRef("SPMAGMIS")) {
    m_pCell->SetSequence(0);
    SetUpGlowing(2);
    m_dwDrawFlags |= 0x8;
    if (nPaletteMode == 1) {
        // Mode 0 leaves the cell's palette as loaded.
        SetColorRange(0, 33);
    } else {
        TK_ASSERT(nPaletteMode == 0);
    }
}
