/*
 * Runs three kinds of area projectile: a fan that hits what stands in a triangle, a chain that
 * launches one missile after another from target to target, and columns built of stacked segments.
 * The fan does its hitting inside Fire and afterwards only animates, while the chain hands copies
 * of its effects to its missiles. For columns, AIUpdate picks the frame or phase and RenderStack
 * draws the segments upward from the base. The updates start with IsFrozenFor, so lifetimes and
 * delays stand still while another object has the exclusive turn.
 */
#include "projectiles/ProjectileShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "video/TkVidPoly.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
constexpr BYTE FLIGHT_TERRAIN[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
// Offsets as seen facing direction 0, straight down: 14 to the side and 32 ahead. The rotations
// turn them to the real direction.
constexpr POINT FLAME_STEP = {14, 32};
constexpr POINT FAN_REACH = {23, 50};

BOOL IsFrozenFor(LONG nId) {
    const CVntGame* pGame = Game();
    // A missing game also counts as frozen, which is why the updates that pass this test use
    // Game() without checking it.
    return pGame == nullptr || (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != nId);
}

// 1000 times the cosine and sine of the 16 directions, 0 pointing down.
constexpr LONG COS[16] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};
constexpr LONG SIN[16] = {0, 383, 707, 924, 1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383};

// The mask wraps the direction into the table, so 16 reads entry 0 and -1 reads entry 15.
LONG C(SHORT d) { return COS[d & 15]; }
LONG S(SHORT d) { return SIN[d & 15]; }

// Removes an object of this family that ends: out of its area, unregistered,
// deleted when the registry lets go of it.
template <class TObject>
void EndObject(TObject* p) {
    p->RemoveFromArea();
    CVntGame* pGame = Game();
    // The object is deleted only when the registry reports success. A caller must treat p as gone
    // and touch no member after this.
    if (pGame != nullptr && pGame->m_cObjectArray.DeleteWaiting(p->GetId(), T, nullptr) == CGameObjectArray::SUCCESS) {
        delete p;
    }
}

}  // namespace

// ---- The flame fan ----

void GetAllInPolygon(CGameArea* pArea, const POINT* pCorners, int nCorners, const BYTE* pTerrainTable,
                     CListCore<LONG, LONG>& lIds) {
    // The vertex array below has eight places and the bounds start from the first corner, so the
    // count must be 1 to 8.
    TK_ASSERT(nCorners > 0 && nCorners <= 8);
    RECT rBounds = {pCorners[0].x, pCorners[0].y, pCorners[0].x, pCorners[0].y};
    CVidPolyVertex aVertices[8];
    for (int i = 0; i < nCorners; i++) {
        rBounds.left = std::min(rBounds.left, pCorners[i].x);
        rBounds.top = std::min(rBounds.top, pCorners[i].y);
        rBounds.right = std::max(rBounds.right, pCorners[i].x);
        rBounds.bottom = std::max(rBounds.bottom, pCorners[i].y);
        // Vertices are 16 bits wide, so corners off the map are clamped instead of wrapping: x -20
        // becomes 0, not 65516. The bounds keep the unclamped values.
        aVertices[i] = CVidPolyVertex{static_cast<WORD>(std::clamp<LONG>(pCorners[i].x, 0, 0xFFFF)),
                                      static_cast<WORD>(std::clamp<LONG>(pCorners[i].y, 0, 0xFFFF))};
    }
    pArea->GetAllInPoly(rBounds, aVertices, static_cast<WORD>(nCorners), pTerrainTable, lIds);
}

CProjectileFlameFan::CProjectileFlameFan() : CProjectileBAM(CResRef("SPBRNHND")), m_nLifetime(LIFETIME) {
    m_pCell->SetSequence(0);
    SetColorRange(0, 71);
    m_dwDrawFlags |= 0x08;
    m_bTint = FALSE;
    m_bFollowGround = FALSE;
    m_bGlow = FALSE;
    m_bShadow = FALSE;
    m_nSequenceMode = 16;
    m_fireSound = CResRef();
    m_ptAim = FAN_REACH;
}

POINT CProjectileFlameFan::RotateLeft(SHORT d, const POINT& p) {
    // The sideways part is negated before turning, giving the mirror image of RotateRight. For
    // direction 4 the step (14, 32) becomes (-32, -14) here and (-32, 14) there, so the pair opens
    // evenly around the heading.
    return POINT{(-C(d) * p.x - S(d) * p.y) / 1000, (-S(d) * p.x + C(d) * p.y) / 1000};
}

POINT CProjectileFlameFan::RotateRight(SHORT d, const POINT& p) {
    return POINT{(C(d) * p.x - S(d) * p.y) / 1000, (S(d) * p.x + C(d) * p.y) / 1000};
}

SHORT CProjectileFlameFan::RowsTo(const POINT& a, const POINT& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The distance is cut down to whole rows of 32: an offset of (60, 80) is 100 long and gives 3.
    // Doubles keep the squares from overflowing a LONG.
    return static_cast<SHORT>(static_cast<LONG>(std::sqrt(dx * dx + dy * dy)) / 32);
}

// Each corner as (table * u + table * v) * n / 1000 per axis, for both the
// flame step and the reach beyond it; the left turn negates the u terms.
void CProjectileFlameFan::HitTriangle(const POINT& p0, SHORT d, SHORT n, POINT a[3]) {
    const LONG c = C(d);
    const LONG s = S(d);
    auto corner = [&](LONG nSign) {
        // Multiplying by n before dividing rounds once instead of once per row. For direction 0
        // and 3 rows the step gives (42, 96) and the reach (69, 150), so the right corner lies at
        // p0 + (111, 246) and the left at p0 + (-111, 246).
        const LONG x1 = (nSign * c * FLAME_STEP.x - s * FLAME_STEP.y) * n / 1000;
        const LONG y1 = (nSign * s * FLAME_STEP.x + c * FLAME_STEP.y) * n / 1000;
        const LONG x2 = (nSign * c * FAN_REACH.x - s * FAN_REACH.y) * n / 1000;
        const LONG y2 = (nSign * s * FAN_REACH.x + c * FAN_REACH.y) * n / 1000;
        return POINT{p0.x + x1 + x2, p0.y + y1 + y2};
    };
    a[0] = p0;
    a[1] = corner(-1);
    a[2] = corner(1);
}

void CProjectileFlameFan::SpawnFlames(const POINT& pt, SHORT k, SHORT d, BOOL bLeftOnly) {
    const POINT l = RotateLeft(d, FLAME_STEP);
    const POINT r = RotateRight(d, FLAME_STEP);
    const POINT q1 = {pt.x + l.x, pt.y + l.y};
    const POINT q2 = {pt.x + r.x, pt.y + r.y};
    CProjectileFlameFanPart* pLeft = new CProjectileFlameFanPart(m_pCell->GetResRef(), m_palette, d, m_nLifetime);
    // Set before Place, because Place stands the flame in the area and may also delete it when it
    // cannot be registered.
    pLeft->m_bUseHeight = m_bUseHeight;
    pLeft->Place(m_pFireArea, q1, m_posZ);
    if (!bLeftOnly) {
        CProjectileFlameFanPart* pRight = new CProjectileFlameFanPart(m_pCell->GetResRef(), m_palette, d, m_nLifetime);
        pRight->m_bUseHeight = m_bUseHeight;
        pRight->Place(m_pFireArea, q2, m_posZ);
    }
    if (k < 2) return;
    // The left branch goes on with single flames and only the right one branches again, so no spot
    // is filled twice. Row by row this gives 2, 3 and 4 flames, 9 for three rows.
    SpawnFlames(q1, static_cast<SHORT>(k - 1), d, TRUE);
    if (!bLeftOnly) SpawnFlames(q2, static_cast<SHORT>(k - 1), d, FALSE);
}

// A fan whose source is gone is held by nobody, so it goes.
void CProjectileFlameFan::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                               BYTE /*nVariant*/) {
    // The share on the source taken here is held through the whole launch, and both exits below
    // release it.
    CGameObject* pSource = ShareFiringSource(pArea, sourceId, targetId);
    if (pSource == nullptr) {
        delete this;
        return;
    }
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    POINT ptOrigin = *pSource->GetPos();
    GetLaunchPoint(sourceId, ptOrigin, TRUE);
    // On each axis the origin moves 10 toward the aim, but only if the aim is more than 10 away:
    // from 100, an x of 150 gives 110 and an x of 105 leaves 100.
    if (x < ptOrigin.x - 10) ptOrigin.x -= 10;
    if (x > ptOrigin.x + 10) ptOrigin.x += 10;
    if (y < ptOrigin.y - 10) ptOrigin.y -= 10;
    if (y > ptOrigin.y + 10) ptOrigin.y += 10;
    if (cObjects.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        cObjects.ReleaseShare(sourceId, T);
        delete this;
        return;
    }
    StandAt(pArea, ptOrigin, nHeight);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    // The product is formed in 64 bits, since a y of 524288 times 4096 no longer fits a LONG.
    m_ptExact = POINT{ptOrigin.x * 1024, static_cast<LONG>(static_cast<LONGLONG>(ptOrigin.y) * 4096 / 3)};
    m_pos = ptOrigin;
    m_ptTarget = POINT{x, y};
    m_nDirection = GetDirection(x, y);
    const SHORT n = RowsTo(ptOrigin, m_ptTarget);
    SpawnFlames(ptOrigin, n, m_nDirection, FALSE);
    POINT a[3];
    HitTriangle(m_pos, m_nDirection, n, a);
    CListCore<LONG, LONG> lIds;
    if (pArea != nullptr) GetAllInPolygon(pArea, a, 3, pArea->m_terrainTable, lIds);
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        CGameObject* pObject = nullptr;
        // GetNext has already moved pos on, so an object that cannot be shared is skipped without
        // stalling the loop.
        if (cObjects.GetShareWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) continue;
        if ((pObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0) {
            NoteDelivered(nId);
            for (POSITION posEffect = m_lEffects.GetHeadPosition(); posEffect != nullptr;) {
                // Each object gets its own copies, which leaves m_lEffects whole for the next one
                // in the triangle.
                CGameEffect* pCopy = m_lEffects.GetNext(posEffect)->Copy();
                g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pCopy, m_sourceId, nId), FALSE);
            }
        }
        cObjects.ReleaseShare(nId, T);
    }
    cObjects.ReleaseShare(sourceId, T);
    ApplyEffectsToTarget();
}

void CProjectileFlameFan::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    m_nLifetime--;
    m_pCell->NextFrame();
    // The flames were given this same lifetime in SpawnFlames, so they count down the same number
    // of updates as the fan. EndObject comes last because it may delete the object.
    if (m_nLifetime < 1) EndObject(this);
}

CProjectileFlameFanPart::CProjectileFlameFanPart(const CResRef& cAnimation, const CVidPalette& cPalette,
                                                 SHORT nDirection, SHORT nLifetime)
    : CProjectileBAM(cAnimation), m_nLifetime(nLifetime) {
    m_palette = cPalette;
    m_pCell->SetPalette(m_palette);
    m_bTint = FALSE;
    m_bFollowGround = FALSE;
    m_bGlow = FALSE;
    m_bShadow = FALSE;
    m_nSequenceMode = 16;
    // The direction is stored first because SetSequenceFromDirection is not handed one.
    m_nDirection = nDirection;
    SetSequenceFromDirection(nullptr);
}

void CProjectileFlameFanPart::Place(CGameArea* pArea, const POINT& pt, LONG nHeight) {
    m_pFireArea = pArea;
    CVntGame* pGame = Game();
    // A flame that cannot be registered deletes itself, so SpawnFlames does not touch its pointer
    // after this call.
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    StandAt(pArea, pt, nHeight);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
}

void CProjectileFlameFanPart::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    m_nLifetime--;
    m_pCell->NextFrame();
    if (m_nLifetime < 1) EndObject(this);
}

// ---- The missile chain ----

CProjectileChain::CProjectileChain(SHORT nMissileType, const CResRef& cAnimation, SHORT nJumps, SHORT nDelay,
                                   BOOL bKeepSource, const CAIObjectType& cSpecifier)
    : CProjectileBAM(cAnimation),
      m_nJumpsLeft(nJumps),
      m_nDelay(nDelay),
      m_bKeepSource(bKeepSource),
      m_nMissileType(nMissileType),
      m_pNextMissile(nullptr),
      m_bArmed(FALSE),
      m_specifier(cSpecifier),
      m_nFireHeight(0),
      m_nFireVariant(0),
      m_bSightTest(FALSE),
      m_nCountdown(0) {
    m_pCell->SetSequence(0);
    // The next missile is made ahead of its launch. CreateProjectile expects the type plus one.
    m_pNextMissile = CreateProjectile(static_cast<WORD>(m_nMissileType + 1), nullptr);
    m_activateId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectName = CString();
    m_visualEffectId = CGameObjectArray::INVALID_INDEX;
}

// Only a missile still waiting is freed: FireNext clears the pointer before launching, so one in
// flight is not deleted here.
CProjectileChain::~CProjectileChain() { delete m_pNextMissile; }

void CProjectileChain::FireNext() {
    CProjectile* p = m_pNextMissile;
    m_pNextMissile = nullptr;
    // The missile receives copies because the chain needs the same effects again for later jumps.
    for (POSITION pos = m_lEffects.GetHeadPosition(); pos != nullptr;) p->AddEffect(m_lEffects.GetNext(pos)->Copy());
    p->m_activateId = m_id;
    // Cleared before Fire, so an arming that happens during the launch itself is not lost. Until
    // it is armed, AIUpdate does nothing.
    m_bArmed = FALSE;
    p->Fire(m_pFireArea, m_sourceId, m_targetId, m_ptTarget.x, m_ptTarget.y, static_cast<SHORT>(m_nFireHeight),
            static_cast<BYTE>(m_nFireVariant));
    m_pNextMissile = CreateProjectile(static_cast<WORD>(m_nMissileType + 1), nullptr);
    // The launch made from Fire counts too: a chain made with 3 jumps sends at most three
    // missiles, and the armed update after the third ends it.
    m_nJumpsLeft--;
    m_nCountdown = m_nDelay;
}

void CProjectileChain::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                            BYTE nVariant) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_ptTarget = POINT{x, y};
    m_nDirection = 0;
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    StandAt(pArea, m_ptTarget, nHeight);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    // FireNext reads the area, height and variant from these members, so they must be filled in
    // before it is called.
    m_pFireArea = pArea;
    m_nFireHeight = nHeight;
    m_nFireVariant = nVariant;
    FireNext();
}

void CProjectileChain::End() {
    if (!ActivateWaiting()) return;
    EndObject(this);
}

void CProjectileChain::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    if (!m_bArmed) return;
    // The delay runs only while the chain is armed, so it is counted from the arming and not from
    // the launch.
    if (m_nCountdown > 0) {
        m_nCountdown--;
        return;
    }
    if (m_nJumpsLeft <= 0) {
        End();
        return;
    }
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    CGameObject* pTarget = nullptr;
    if (cObjects.GetShareWaiting(m_targetId, T, &pTarget) != CGameObjectArray::SUCCESS) {
        RemoveSelf();
        return;
    }
    if (pTarget->m_pArea != m_pFireArea || m_pFireArea == nullptr) {
        cObjects.ReleaseShare(m_targetId, T);
        RemoveSelf();
        return;
    }
    LONG nNext;
    // The target's share is kept through the search because its list type and position are read
    // from it. A target in the front list is searched from by id, others by position.
    if (pTarget->GetVertListType() == CGameObject::LIST_FRONT) {
        nNext = m_pFireArea->GetNearest(m_targetId, m_specifier, RANGE, FLIGHT_TERRAIN, m_bSightTest, TRUE, FALSE, 0);
    } else {
        nNext =
            m_pFireArea->GetNthNearest(*pTarget->GetPos(), m_specifier, RANGE, FLIGHT_TERRAIN, m_bSightTest, TRUE, 0);
    }
    cObjects.ReleaseShare(m_targetId, T);
    if (nNext == CGameObjectArray::INVALID_INDEX) {
        End();
        return;
    }
    // Must come before m_targetId changes. For a jump from A to B and on to C, the second missile
    // has source B, or still A when the source is kept.
    if (!m_bKeepSource) m_sourceId = m_targetId;
    m_targetId = nNext;
    CGameObject* pNext = nullptr;
    if (cObjects.GetShareWaiting(m_targetId, T, &pNext) != CGameObjectArray::SUCCESS) return;
    // The aim point is refreshed from the new target, as FireNext passes m_ptTarget on to the
    // missile.
    m_ptTarget = *pNext->GetPos();
    cObjects.ReleaseShare(m_targetId, T);
    FireNext();
}

CProjectileChainMissile::CProjectileChainMissile(SHORT nJumps, SHORT /*nUnused*/)
    : CProjectileChain(22, CResRef("MAGMISS"), nJumps, 300, TRUE, CAIObjectType()) {
    m_bTint = FALSE;
    m_bFollowGround = FALSE;
    m_bGlow = TRUE;
    m_ptGlow = POINT{10, 7};
    m_bShadow = FALSE;
    m_nSequenceMode = 1;
    m_fireSound = CResRef();
    // Replaces the default specifier given to the base constructor; AIUpdate uses it to choose the
    // next target.
    m_specifier = CAIObjectType(CAIObjectType::EA_NOT_GOOD);
    m_bSightTest = TRUE;
}

// ---- The strike column ----

CProjectileColumn::CProjectileColumn(const CResRef& cAnimation, const CResRef& cFireSound, BYTE nColourRow,
                                     LONG nBlendMode, BOOL bRandomFrames, SHORT nLifetime)
    : m_palette(CVidPalette::TYPE_RANGE),
      m_nBlendMode(nBlendMode),
      m_bRandomFrames(bRandomFrames),
      m_nLifetime(nLifetime) {
    m_cell.SetResRef(cAnimation, FALSE, TRUE);
    // KEEP_COLOURS leaves the cell with the palette it was loaded with.
    if (nColourRow != KEEP_COLOURS) {
        CVntGame* pGame = Game();
        if (pGame != nullptr) m_palette.FillRangeFromBitmap(0, nColourRow, pGame->m_cPaletteBitmap);
        m_cell.SetPalette(m_palette);
    }
    m_cell.SetFrame(0);
    m_fireSound = cFireSound;
}

void CProjectileColumn::SetTintColor(DWORD rgb) { m_cell.SetTintColor(rgb); }

// A column that cannot be placed is held by nobody, so it goes.
void CProjectileColumn::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT /*nHeight*/,
                             BYTE /*nVariant*/) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_pFireArea = pArea;
    // Comes before registration and the target lookup, so it runs even when the column cannot be
    // placed afterwards.
    ApplyEffectsToTarget();
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    POINT pt = {x, y + BELOW};
    if (targetId != CGameObjectArray::INVALID_INDEX) {
        CGameObject* pTarget = nullptr;
        if (cObjects.GetShare(targetId, T, &pTarget) != CGameObjectArray::SUCCESS) {
            // The column is already registered at this point, so a plain delete would leave its id
            // behind in the object array.
            UnregisterAndDelete();
            return;
        }
        pt = POINT{pTarget->GetPos()->x, pTarget->GetPos()->y + BELOW};
        cObjects.ReleaseShare(targetId, T);
    }
    StandAt(pArea, pt, 0);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    ActivateWaiting();
}

void CProjectileColumn::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    if (--m_nLifetime == 0) {
        RemoveSelf();
        return;
    }
    if (m_bRandomFrames) {
        // The count is checked first because a remainder by zero is undefined; a sequence without
        // frames falls back to frame 0.
        const LONG nFrames = m_cell.GetFrameCount(0, FALSE);
        m_cell.SetFrame(static_cast<SHORT>(nFrames > 0 ? WinRand() % nFrames : 0));
    } else if (m_cell.IsLastFrame()) {
        m_cell.SetFrame(0);
    } else {
        m_cell.NextFrame();
    }
    // FALSE means the column has been removed and may no longer exist, so the update must stop
    // before touching a member.
    if (!KeepWithTarget()) return;
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

BOOL CProjectileColumn::KeepWithTarget() {
    if (m_targetId == CGameObjectArray::INVALID_INDEX) return TRUE;
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    CGameObject* pTarget = nullptr;
    if (cObjects.GetShare(m_targetId, T, &pTarget) != CGameObjectArray::SUCCESS) {
        RemoveSelf();
        return FALSE;
    }
    // The answer is stored before the share is released, as pTarget may not be read afterwards.
    // The column is not moved along: a target walking about within the area leaves it where it
    // stands.
    const BOOL bElsewhere = pTarget->m_pArea != m_pFireArea;
    cObjects.ReleaseShare(m_targetId, T);
    if (bElsewhere) {
        RemoveSelf();
        return FALSE;
    }
    return TRUE;
}

void CProjectileColumn::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    RenderSegments(pArea, nSurface);
}

int CProjectileColumn::RenderSegments(CGameArea* pArea, INT nSurface) {
    return RenderStack(pArea, nSurface, 0, m_cell.GetSequenceCount(FALSE), m_nBlendMode != 0 ? 0x20280 : 0x20101);
}

int CProjectileColumn::RenderStack(CGameArea* pArea, INT nSurface, SHORT nFirst, int nCount, DWORD dwFlags) {
    if (pArea == nullptr) return 0;
    CVantorel& cView = pArea->m_cVantorel;
    const RECT rView = cView.GetViewRect();
    POINT ptBase = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, m_listType)};
    // A base below the map's lower edge is pulled up to the last row, so the visibility test gets
    // a point within the map's height.
    if (ptBase.y >= pArea->GetHeight()) ptBase.y = pArea->GetHeight() - 1;
    // A sequence the cell does not have is not drawn.
    const int nSequences = std::min(nCount, m_cell.GetSequenceCount(FALSE) - nFirst);
    // With nFirst at or past the cell's last sequence, nSequences is zero or negative, the loop
    // does not run and the result is 0.
    int nDrawn = 0;
    for (int i = 0; i < nSequences && ptBase.y >= 0; i++) {
        if (!pArea->m_cVisibility.IsSeen(ptBase)) break;
        m_cell.SetSequence(static_cast<SHORT>(nFirst + i));
        POINT ptCenter = {0, 0};
        SIZE s = {0, 0};
        m_cell.GetCurrentFrameCenter(&ptCenter, FALSE);
        m_cell.GetCurrentFrameDimensions(&s, FALSE);
        const RECT rFrame = {0, 0, s.cx, s.cy};
        const RECT rSegment = {ptBase.x - ptCenter.x, ptBase.y - ptCenter.y + m_posZ, ptBase.x - ptCenter.x + s.cx,
                               ptBase.y - ptCenter.y + m_posZ + s.cy};
        RECT rMeet;
        if (!IntersectRect(&rMeet, &rSegment, &rView)) break;
        // Counts segments that meet the view, even if the surface below cannot be prepared or
        // locked.
        nDrawn++;
        if (cView.PrepareFxSurface(rFrame, dwFlags, nSurface, ptBase, ptCenter) &&
            cView.LockFxSurface(rFrame, dwFlags)) {
            cView.RenderCellOnFx(&m_cell, ptCenter.x, ptCenter.y, dwFlags, 0);
            cView.RenderClippingPolysOnFx(ptBase.x, ptBase.y, 0, ptCenter, rSegment, FALSE, dwFlags);
            cView.UnlockFxSurface(dwFlags, nullptr, 0);
            cView.BltFxToBack(nSurface, rFrame, ptBase.x, ptBase.y, ptCenter.x, ptCenter.y, dwFlags);
        }
        // The next segment stands where this one's centre offset ends. From a base of 300 with
        // offsets of 120 the bases are 300, 180 and 60; -60 stops the loop.
        ptBase.y -= ptCenter.y;
    }
    return nDrawn;
}

// ---- The sun-ray ----

// A closing the cell has no sequence for, and a closing that shows random
// frames, would never reach a last frame: the column ends as it closes
// instead of standing for ever.
void CProjectileSunray::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    if (--m_nLifetime == 0) {
        // The end of the lifetime starts the closing instead of removing the column. As the count
        // then goes below zero, later updates do not restart the closing from frame 0.
        m_nPhase = CLOSING;
        m_cell.SetFrame(0);
    }
    const SHORT nFirst = static_cast<SHORT>(m_nPhase * CELLS);
    const BOOL bHasPhase = nFirst < m_cell.GetSequenceCount(FALSE);
    if (m_nPhase == CLOSING && (m_bRandomFrames || !bHasPhase)) {
        RemoveSelf();
        return;
    }
    // Needed on each update: RenderStack leaves the cell on the last segment it drew, and
    // IsLastFrame and NextFrame below work on the cell's current sequence.
    m_cell.SetSequence(nFirst);
    if (m_bRandomFrames) {
        const LONG nFrames = m_cell.GetFrameCount(nFirst, FALSE);
        m_cell.SetFrame(static_cast<SHORT>(nFrames > 0 ? WinRand() % nFrames : 0));
    } else if (!bHasPhase || m_cell.IsLastFrame()) {
        if (m_nPhase == CLOSING) {
            RemoveSelf();
            return;
        }
        // Reaching the last frame moves the column on to the held phase, or starts that phase over
        // if it is already held, so it loops until the lifetime runs out.
        m_nPhase = HELD;
        m_cell.SetFrame(0);
    } else {
        m_cell.NextFrame();
    }
    if (!KeepWithTarget()) return;
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

void CProjectileSunray::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    RenderCells(pArea, nSurface);
}

int CProjectileSunray::RenderCells(CGameArea* pArea, INT nSurface) {
    // Phase p owns the CELLS sequences starting at p * CELLS, so only the current phase's segments
    // are stacked, where the plain column draws every sequence the cell has.
    return RenderStack(pArea, nSurface, static_cast<SHORT>(m_nPhase * CELLS), CELLS,
                       m_nBlendMode != 0 ? 0x20280 : 0x20100);
}
