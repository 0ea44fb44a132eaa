/*
 * Builds animated overlays and moving visual effects from resource bytes, moves them and draws the
 * overlays. CreateFromResource loads an effect, registers and places it, and only then starts the
 * overlays its components name. AIUpdate drives it from there: it refreshes the destination, takes
 * a step, then turns, moves and animates the child overlays and deletes those that are done.
 * Render draws an overlay from the state those calls left. An effect keeps its overlays as
 * registry ids, not pointers, so a child is looked up through the object registry before it is
 * used.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/VisualEffect.h"
#include "res/types/TkResText.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidCell.h"

namespace {

// The thread slot named in the registry's lock, release and delete calls here; a lock has to be
// released under the same slot it was taken with.
constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
// The seven header dwords start at 0x08, so they end at 0x08 + 7 * 4 = 0x24, the least a visual
// effect can have.
constexpr DWORD VEF_HEADER_SIZE = 0x24;
constexpr DWORD VVC_NAMES_AT = 0x08;

// Null while there is no game, so callers test the result before they look up or delete an object.
CGameObjectArray* Registry() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cObjectArray : nullptr;
}


// Copied into each new overlay. Render passes the copy to CheckPersonalSpace and draws nothing
// when the answer is 255.
constexpr BYTE OVERLAY_TERRAIN[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
constexpr BYTE EFFECT_TERRAIN[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};

// sin and cos of the 16 facings in thousandths.
constexpr LONG SINE[16] = {0, 383, 707, 924, 1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383};
// A quarter turn is 4 of the 16 facings, so the cosine is the sine 4 places on. The mask wraps the
// index: facing 14 reads SINE[18 & 15], which is SINE[2] = 707.
LONG Cosine(LONG nFacing) { return SINE[(nFacing + 4) & 15]; }

// Takes the next 8 bytes from the reader, so calls must come in the order the names have in the
// data. The buffer starts as zeros, so no stray stack bytes can enter a name.
CResRef NormalName(CReader& r) {
    BYTE a[8] = {};
    r.ReadBytes(a, sizeof(a));
    CResRef c(a);
    c.Normalize();
    return c;
}

// The facing from one point to another with the squash undone; the facing
// shown when the points are the same.
LONG GetFacingBetweenPoints(const POINT& ptFrom, const POINT& ptTo, LONG nShown) {
    if (ptFrom.x == ptTo.x && ptFrom.y == ptTo.y) return nShown;
    // Map heights are drawn at three quarters, so y is stretched by 4/3 before the angle is taken:
    // from (0, 0) to (40, 30) becomes (40, 40), a true diagonal.
    return GetDirectionBetweenPoints(POINT{ptFrom.x, ptFrom.y * 4 / 3}, POINT{ptTo.x, ptTo.y * 4 / 3});
}

// Registers a new overlay or effect and puts it at pt: in the area's list, or
// only at that place without an area. FALSE, the object deleted, when there
// is no registry to take it.
BOOL RegisterAt(CGameObject* pObject, CGameArea* pArea, const POINT& pt, LONG nHeight, BYTE nListType) {
    // Takes ownership of the object. After FALSE the pointer is dead, so a caller may neither use
    // it nor delete it again.
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr || pObjects->Add(&pObject->m_id, pObject) != CGameObjectArray::SUCCESS) {
        delete pObject;
        return FALSE;
    }
    if (pArea != nullptr)
        pObject->AddToArea(pArea, pt, nHeight, nListType);
    else
        pObject->m_pos = pt;
    return TRUE;
}

}  // namespace

// ---- The overlay ----

CVEFVidCell::CVEFVidCell()
    : m_dwDisplayFlags(0),
      m_dwUnused1(0),
      m_dwStateFlags(0),
      m_dwUnused2(0),
      m_nOffsetX(0),
      m_nOffsetY(0),
      m_dwOffsetFlags(0),
      m_nFrameRate(FRAME_RATE_DEFAULT),
      m_nFacingCount(1),
      m_nFacingStart(0),
      m_dwFacingMode(0),
      m_nHeight(0),
      m_nLightWidth(0),
      m_nLightHeight(0),
      m_nLightIntensity(0),
      m_nDuration(-1),
      m_pCell1(nullptr),
      m_pCell2(nullptr),
      m_bDone(FALSE),
      m_nFacing(0),
      m_nShownFacing(-1) {
    memcpy(m_terrainTable, OVERLAY_TERRAIN, sizeof(m_terrainTable));
}

// An overlay that cannot be unregistered is waited for: its owner holds
// the only way back to it.
CVEFVidCell::~CVEFVidCell() {
    // Leaves the area first, so the area no longer lists the overlay while its id and cells are
    // given up.
    RemoveFromArea();
    CGameObjectArray* pObjects = Registry();
    if (pObjects != nullptr && m_id != CGameObjectArray::INVALID_INDEX) {
        const BYTE nResult = pObjects->DeleteWaiting(m_id, T, nullptr);
        if (nResult != CGameObjectArray::SUCCESS) PlatformLogOnce("Overlay %d was not registered", m_id);
    }
    delete m_pCell1;
    delete m_pCell2;
}

// The rule of frame steps divides by the rate and by 30 less it, so a rate
// outside 1 to 29 runs at the default.
CVEFVidCell* CVEFVidCell::FromData(const BYTE* pData, DWORD nSize, const CResRef& cName) {
    // Returns a new overlay that the caller owns, neither registered nor placed, or null when the
    // bytes are too few. Nothing is allocated before the length test, so a refusal has nothing to
    // free.
    if (pData == nullptr || nSize < VVC_SIZE) {
        PlatformLogOnce("Overlay %s of %u bytes is too short; not shown", static_cast<LPCSTR>(cName.GetResRefString()),
                        nSize);
        return nullptr;
    }
    CVEFVidCell* p = new CVEFVidCell();
    CReader r(pData, nSize);
    // The reads below follow the layout in order: two names at 0x08 and 0x10, eleven dwords from
    // 0x18, the bitmap name at 0x44 and four dwords from 0x4C. Moving one read shifts all that
    // come after it.
    r.Seek(VVC_NAMES_AT);
    p->m_cResMain = NormalName(r);
    p->m_cResSecond = NormalName(r);
    DWORD aValues[11] = {};
    for (DWORD& n : aValues) r.ReadDword(n);
    p->m_dwDisplayFlags = aValues[0];
    p->m_dwUnused1 = aValues[1];
    p->m_dwStateFlags = aValues[2];
    p->m_dwUnused2 = aValues[3];
    p->m_nOffsetX = static_cast<LONG>(aValues[4]);
    p->m_nOffsetY = static_cast<LONG>(aValues[5]);
    p->m_dwOffsetFlags = aValues[6];
    p->m_nFrameRate = static_cast<LONG>(aValues[7]);
    p->m_nFacingCount = static_cast<LONG>(aValues[8]);
    p->m_nFacingStart = static_cast<LONG>(aValues[9]);
    p->m_dwFacingMode = aValues[10];
    p->m_cResBitmap = NormalName(r);
    DWORD aLight[4] = {};
    for (DWORD& n : aLight) r.ReadDword(n);
    p->m_nHeight = static_cast<LONG>(aLight[0]);
    p->m_nLightWidth = static_cast<LONG>(aLight[1]);
    p->m_nLightHeight = static_cast<LONG>(aLight[2]);
    p->m_nLightIntensity = aLight[3];
    if (p->m_nFrameRate <= 0 || p->m_nFrameRate >= 30) {
        PlatformLogOnce("Overlay %s runs at frame rate %d; shown at %d", static_cast<LPCSTR>(cName.GetResRefString()),
                        static_cast<int>(p->m_nFrameRate), static_cast<int>(FRAME_RATE_DEFAULT));
        p->m_nFrameRate = FRAME_RATE_DEFAULT;
    }
    // Masked to 0 to 15, the range the sine table and the sequence choice work with.
    p->m_nFacing = p->m_nFacingStart & 15;
    p->m_cResName = cName;
    // The state bit is set here as well as read from the data, so naming a bitmap is enough for
    // Render to use its colours.
    if (p->m_cResBitmap.IsValid()) {
        p->m_dwStateFlags |= STATE_BITMAP_PALETTE;
        p->m_paletteBitmap.SetResRef(p->m_cResBitmap, FALSE);
    }
    // Either cell may stay null when its name is not valid; the other methods test for that, save
    // GetFrameRect, which relies on Render's test.
    if (p->m_cResMain.IsValid()) p->m_pCell1 = new CVidCell(p->m_cResMain);
    if (p->m_cResSecond.IsValid()) p->m_pCell2 = new CVidCell(p->m_cResSecond);
    return p;
}

BOOL CVEFVidCell::Place(CGameArea* pArea, const POINT& pt, LONG nHeight, BYTE nListType, LONG nOwnerCount) {
    // AdvanceFrame compares the duration with the owner's running count, so the count at the start
    // is added. A duration of 30 placed at count 100 becomes 130, and the overlay is done at tick
    // 131. Zero or less means no time limit and is left alone.
    if (m_nDuration > 0) m_nDuration += nOwnerCount;
    return RegisterAt(this, pArea, pt, nHeight, nListType);
}

// Picks one of three sources for the facing; the destination bit wins when both mode bits are set.
// Call it before UpdatePosition, which may turn the offset by the facing chosen here.
void CVEFVidCell::UpdateFacing(const POINT& ptOwner, const POINT& ptOwnerPrevious, const POINT& ptOwnerDestination,
                               LONG nFacing) {
    if (m_dwFacingMode & FACE_TOWARD_DESTINATION) {
        // Measured from the overlay's own place, which still is the one of the last update, not
        // from the owner's.
        m_nFacing = GetFacingBetweenPoints(m_pos, ptOwnerDestination, m_nFacing);
    } else if (m_dwFacingMode & FACE_AS_GIVEN) {
        m_nFacing = nFacing & 15;
    } else {
        // The default is the owner's direction of travel. An owner that has not moved gives two
        // equal points, and the overlay keeps the facing it has.
        m_nFacing = GetFacingBetweenPoints(ptOwnerPrevious, ptOwner, m_nFacing);
    }
}

// Rotates a point by the facing in sixteenths of a turn, in whole numbers: (100, 0) at facing 4
// has s = 1000 and c = 0 and gives (0, 100). The division by 1000 undoes the scale of the table
// and drops fractions.
POINT CVEFVidCell::Turn(const POINT& pt, LONG nFacing) {
    const LONG s = SINE[nFacing & 15];
    const LONG c = Cosine(nFacing & 15);
    return POINT{(c * pt.x - s * pt.y) / 1000, (s * pt.x + c * pt.y) / 1000};
}

void CVEFVidCell::UpdatePosition(const POINT& ptOwner) {
    POINT ptOffset = {m_nOffsetX, m_nOffsetY};
    // With this bit the offset turns with the overlay, so a point ahead of the owner stays ahead;
    // without it the offset is fixed on the map.
    if (m_dwOffsetFlags & 0x1) ptOffset = Turn(ptOffset, m_nFacing);
    m_pos = POINT{ptOwner.x + ptOffset.x, ptOwner.y + ptOffset.y};
}

// Expects a tick that rises by one per call. The result tells whether the cells moved on; whether
// the overlay has ended is left in m_bDone for the owner to read.
BOOL CVEFVidCell::AdvanceFrame(LONG nTick) {
    const LONG f = m_nFrameRate;
    BOOL bAdvance = FALSE;
    // Up to 15 the rate picks the ticks that advance: 10 gives 30 / 10 = 3, every third tick.
    // Above 15 it picks the ticks that are skipped: 20 gives 30 / 10 = 3, so two ticks of three
    // advance. Whole-number division makes some rates alike: 8 also gives 3.
    if (f <= 15) {
        bAdvance = nTick % (30 / f) == 0;
    } else {
        bAdvance = nTick % (30 / (30 - f)) != 0;
    }
    if (bAdvance) {
        // Asked before NextFrame, so the last frame is shown for its full time before the overlay
        // is done. Without a main cell a non-looping overlay ends at its first advance; the second
        // cell has no say.
        if (!(m_dwStateFlags & STATE_LOOP) && (m_pCell1 == nullptr || m_pCell1->IsLastFrame())) m_bDone = TRUE;
        if (m_pCell1 != nullptr) m_pCell1->NextFrame();
        if (m_pCell2 != nullptr) m_pCell2->NextFrame();
    }
    // Stands outside the advance, so a looping overlay ends on time even on a tick that changes no
    // frame.
    if (m_nDuration > 0 && nTick > m_nDuration) m_bDone = TRUE;
    return bAdvance;
}

// With 8 facings the odd ones fall to the even one below, so 7 uses 6. Mirroring then folds
// facings onto the sequences of their mirror images: across X, 13 becomes 3; across Y, 6 becomes 2
// and 10 becomes 14. X is folded first, so with both bits 10 becomes 6 and then 2.
SHORT CVEFVidCell::GetSequenceForFacing(LONG nFacing) const {
    LONG nSequence = m_nFacingCount == 16 ? nFacing : nFacing & ~1;
    if ((m_dwDisplayFlags & DISPLAY_MIRROR_X) && nSequence > 8) nSequence = 16 - nSequence;
    if (m_dwDisplayFlags & DISPLAY_MIRROR_Y) {
        if (nSequence >= 5 && nSequence <= 8)
            nSequence = 8 - nSequence;
        else if (nSequence >= 9 && nSequence <= 11)
            nSequence = 24 - nSequence;
    }
    return static_cast<SHORT>(nSequence);
}

// The facing shown is kept apart from the one the owner sets: were they one,
// a turn the owner made would already be "shown" when drawing asks, and the
// cells would keep their first sequence.
void CVEFVidCell::SetFacing(LONG nFacing) {
    // Sequences are changed only on a real turn, and only for 8 or 16 facings; with other counts
    // the cells keep the sequence they have.
    if (m_nFacingCount != 1 && nFacing != m_nShownFacing && (m_nFacingCount == 8 || m_nFacingCount == 16)) {
        const SHORT nSequence = GetSequenceForFacing(nFacing);
        if (m_pCell1 != nullptr) m_pCell1->SetSequence(nSequence);
        if (m_pCell2 != nullptr) m_pCell2->SetSequence(nSequence);
    }
    m_nShownFacing = nFacing;
}

// Works out the size of the drawing surface and the point in it that lies on the overlay's
// position. The main cell must exist; Render returns early when it does not.
void CVEFVidCell::GetFrameRect(RECT& rFrame, POINT& ptCenter) {
    POINT c1 = {0, 0};
    SIZE s1 = {0, 0};
    m_pCell1->GetCurrentFrameCenter(&c1, FALSE);
    m_pCell1->GetCurrentFrameDimensions(&s1, FALSE);
    if ((m_dwDisplayFlags & DISPLAY_TWO_CELLS) && m_pCell2 != nullptr) {
        POINT c2 = {0, 0};
        SIZE s2 = {0, 0};
        m_pCell2->GetCurrentFrameCenter(&c2, FALSE);
        m_pCell2->GetCurrentFrameDimensions(&s2, FALSE);
        // The main cell is drawn m_posZ higher than the second, so its centre moves down by that
        // much to leave room above.
        c1.y += m_posZ;
        // The larger centre on each axis fits both cells round one point. Centres (10, 20) and
        // (16, 12) with sizes 30 by 40 and 40 by 24 and no lift share the centre (16, 20); the
        // surface is max(36, 40) wide and max(40, 32) high.
        ptCenter = POINT{std::max(c1.x, c2.x), std::max(c1.y, c2.y)};
        rFrame = RECT{0, 0, std::max(ptCenter.x + s1.cx - c1.x, ptCenter.x + s2.cx - c2.x),
                      std::max(ptCenter.y + s1.cy - c1.y, ptCenter.y + s2.cy - c2.y)};
        return;
    }
    if (m_dwStateFlags & STATE_LIGHT_SPOT) {
        // For facings 5 to 11 the centre is measured from the bottom edge instead of the top.
        if (m_nFacing >= 5 && m_nFacing <= 11) c1.y = s1.cy - c1.y;
        c1.y += m_posZ;
        // The light reaches m_nLightWidth and m_nLightHeight to both sides of the centre, so these
        // act as half sizes.
        ptCenter = POINT{std::max(c1.x, m_nLightWidth), std::max(c1.y, m_nLightHeight)};
        rFrame = RECT{0, 0, std::max(ptCenter.x + s1.cx - c1.x, ptCenter.x + m_nLightWidth),
                      std::max(ptCenter.y + s1.cy - c1.y, ptCenter.y + m_nLightHeight)};
        return;
    }
    ptCenter = c1;
    rFrame = RECT{0, 0, s1.cx, s1.cy};
}

// An overlay without a main cell has nothing to show.
void CVEFVidCell::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    if (pArea == nullptr || m_pCell1 == nullptr) return;
    if (!pArea->m_cVisibility.IsSeen(m_pos)) return;
    // The search map has squares of 16 by 12 pixels, so position (100, 100) asks about square (6,
    // 8).
    if (pArea->m_cSearchBitmap.CheckPersonalSpace(POINT{m_pos.x / 16, m_pos.y / 12}, m_terrainTable, 3, TRUE) == 255)
        return;
    if (!(m_dwStateFlags & STATE_VISIBLE)) return;
    // Has to come before GetFrameRect, since a new sequence can change the frame's size and
    // centre.
    if (m_nFacingCount > 1) SetFacing(m_nFacing);
    RECT rFrame;
    POINT ptCenter;
    GetFrameRect(rFrame, ptCenter);
    const BOOL bLifted = (m_dwStateFlags & STATE_LIGHT_SPOT) || (m_dwDisplayFlags & DISPLAY_TWO_CELLS);
    // Without a light spot or second cell the whole picture moves up by m_posZ. With one, the draw
    // point stays on the ground and nLift raises the main cell alone inside the surface.
    POINT ptDraw = {m_pos.x, bLifted ? m_pos.y : m_pos.y - m_posZ};
    LONG nLift = bLifted ? m_posZ : 0;
    if (m_dwStateFlags & STATE_FOLLOW_HEIGHT) ptDraw.y += pArea->GetHeight(m_pos, m_listType);
    // The facing ranges match the folding in GetSequenceForFacing; if one changes, the other must
    // too, or a cell is flipped with the wrong sequence.
    const BOOL bMirrorX = (m_dwDisplayFlags & DISPLAY_MIRROR_X) && m_nFacing > 8;
    const BOOL bMirrorY = (m_dwDisplayFlags & DISPLAY_MIRROR_Y) && m_nFacing >= 5 && m_nFacing <= 11;
    RECT rBox;
    // Flipped, the picture reaches as far left of the draw point as it did right. With width 40,
    // centre 10 and draw point 100 the box runs from 90 to 130 unflipped and from 70 to 110
    // flipped.
    rBox.left = bMirrorX ? ptDraw.x + rFrame.left + ptCenter.x - rFrame.right : ptDraw.x - ptCenter.x;
    if (bMirrorY) {
        if (bLifted) {
            // Turned upside down, the centre counts from the other edge: 30 in a surface 40 high
            // becomes 10.
            ptCenter.y = rFrame.bottom - rFrame.top - ptCenter.y;
            rBox.top = ptDraw.y - m_posZ - ptCenter.y;
        } else {
            rBox.top = ptDraw.y + rFrame.top + ptCenter.y - rFrame.bottom;
        }
        // In a flipped picture up is down, so the lift changes sign.
        nLift = -nLift;
    } else {
        rBox.top = ptDraw.y - ptCenter.y;
    }
    rBox.right = rBox.left + (rFrame.right - rFrame.left);
    rBox.bottom = rBox.top + (rFrame.bottom - rFrame.top);
    CVantorel& cView = pArea->m_cVantorel;
    // Tested before any surface is prepared, so an overlay out of view costs no drawing.
    if (!cView.IsInView(rBox)) return;
    const BOOL bTint = (m_dwDisplayFlags & DISPLAY_TINT) != 0;
    const DWORD rgbTint =
        bTint || (m_dwStateFlags & STATE_LIGHT_SPOT) ? pArea->GetTintColor(ptDraw, m_listType) : CVantorel::RGB_WHITE;
    // The display bits only permit mirroring. They are taken out and the drawing flags put in when
    // the present facing calls for a flip.
    DWORD dwFlags = m_dwDisplayFlags & ~(DISPLAY_MIRROR_X | DISPLAY_MIRROR_Y);
    if (bMirrorX) dwFlags |= CVantorel::FX_MIRROR_X;
    if (bMirrorY) dwFlags |= CVantorel::FX_MIRROR_Y;
    if (m_dwStateFlags & STATE_LIGHT_SPOT) {
        const BYTE g = static_cast<BYTE>(m_nLightIntensity);
        // The low byte of the intensity fills all three colour channels: 0x40 gives 0x404040.
        const DWORD rgbGrey = g | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(g) << 16);
        if (!cView.PrepareFxSurfaceWithGlow(rFrame, nSurface, ptDraw, ptCenter, SIZE{m_nLightWidth, m_nLightHeight},
                                            rgbGrey, rgbTint, dwFlags))
            return;
    } else {
        dwFlags |= CVantorel::FX_COPY_BACKGROUND;
        if (!cView.PrepareFxSurface(rFrame, dwFlags, nSurface, ptDraw, ptCenter)) return;
        if (!cView.LockFxSurface(rFrame, dwFlags)) return;
    }
    if (bTint) m_pCell1->SetTintColor(rgbTint);
    // Drawn first and without the lift, so the main cell lies over it.
    if ((m_dwDisplayFlags & DISPLAY_TWO_CELLS) && m_pCell2 != nullptr) {
        cView.RenderCellOnFx(m_pCell2, ptCenter.x, ptCenter.y, dwFlags, 0);
    }
    // The bitmap is demanded only when the state bit asks for it, and each successful demand is
    // paired with the release below. If it cannot be loaded, the cell is drawn in its own colours.
    const BOOL bBitmap = (m_dwStateFlags & STATE_BITMAP_PALETTE) && m_paletteBitmap.DemandResource();
    if (bBitmap) {
        CResBitmap* pRes = m_paletteBitmap.m_resBitmap.GetRes();
        m_pCell1->SetPaletteEntries(reinterpret_cast<const CVidPalEntry*>(pRes->GetColorTable()), pRes->GetColorCount(),
                                    CVidPalette::TYPE_NORMAL);
    }
    cView.RenderCellOnFx(m_pCell1, ptCenter.x, ptCenter.y - nLift, dwFlags, 128);
    if (bBitmap) {
        // The cell reads the colours where the bitmap keeps them: it lets go
        // of them before the bitmap may be freed.
        m_pCell1->SetPaletteEntries(nullptr, 0, CVidPalette::TYPE_NORMAL);
        m_paletteBitmap.ReleaseResource();
    }
    // Comes after both cells, so it works on the finished picture before that is copied to the
    // back surface.
    cView.RenderClippingPolysOnFx(ptDraw.x, ptDraw.y, 0, ptCenter, rBox, FALSE, dwFlags);
    cView.UnlockFxSurface(dwFlags, nullptr, 0);
    cView.BltFxToBack(nSurface, rFrame, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, dwFlags);
}

// Release is called on both paths to balance Demand. The size is read and the overlay built while
// the bytes are still held.
CVEFVidCell* CResHandleVVC::CreateVidCell() {
    BYTE* pData = Demand();
    if (pData == nullptr) {
        Release();
        return nullptr;
    }
    CVEFVidCell* p = CVEFVidCell::FromData(pData, m_pRes->GetResSizeActual(), GetResRef());
    Release();
    return p;
}

// ---- The visual effect ----

CVisualEffect::CVisualEffect()
    : m_nHeaderValue1(0),
      m_nSpeed(-1),
      m_nHeaderValue3(-1),
      m_nOffsetX(0),
      m_nOffsetY(0),
      m_nOffsetDecay(0),
      m_dwFlags(0),
      m_lComponents(10),
      m_ptDestination{0, 0},
      m_nValue(CGameObjectArray::INVALID_INDEX),
      m_ptExact{0, 0},
      m_ptPrevious{0, 0},
      m_nUpdateCount(0),
      m_nFacing(0),
      m_ptStep{0, 0} {
    memcpy(m_terrainTable, EFFECT_TERRAIN, sizeof(m_terrainTable));
    m_AIUpdateMask = 0;
}

// Deletes the overlays it can lock, then the components, which the list owns as pointers. It does
// not take the effect's own id out of the registry; Remove does that first.
CVisualEffect::~CVisualEffect() {
    CGameObjectArray* pObjects = Registry();
    for (POSITION pos = m_lChildren.GetHeadPosition(); pos != nullptr && pObjects != nullptr;) {
        const POSITION posChild = pos;
        const LONG nId = m_lChildren.GetNext(pos);
        CGameObject* pChild = nullptr;
        if (pObjects->GetDenyWaiting(nId, T, &pChild) != CGameObjectArray::SUCCESS) continue;
        m_lChildren.RemoveAt(posChild);
        // The lock is given back before the delete, because the child's destructor waits to
        // unregister the same id.
        pObjects->ReleaseDeny(nId, T);
        delete pChild;
    }
    while (!m_lComponents.IsEmpty()) delete m_lComponents.RemoveHead();
    RemoveFromArea();
}

// Both tables must lie inside the bytes: their offsets and counts come from
// the file.
CVisualEffect* CVisualEffect::FromData(const BYTE* pData, DWORD nSize) {
    if (pData == nullptr || nSize < VEF_HEADER_SIZE) {
        PlatformLogOnce("Visual effect of %u bytes is too short; not shown", nSize);
        return nullptr;
    }
    CReader r(pData, nSize);
    r.Seek(0x08);
    DWORD aHeader[7] = {};
    for (DWORD& n : aHeader) r.ReadDword(n);
    for (int nTable = 0; nTable < 2; nTable++) {
        // Summed in 64 bits: a huge count times the component size could wrap in 32 bits and seem
        // to fit. An empty table passes whatever its offset, since nothing is read from it.
        const uint64_t nEnd =
            aHeader[2 * nTable] + static_cast<uint64_t>(aHeader[2 * nTable + 1]) * CVEFComponent::SIZE;
        if (aHeader[2 * nTable + 1] != 0 && nEnd > nSize) {
            PlatformLogOnce("Visual effect table %d at %u with %u components lies past its %u bytes; not shown",
                            nTable + 1, aHeader[2 * nTable], aHeader[2 * nTable + 1], nSize);
            return nullptr;
        }
    }
    CVisualEffect* p = new CVisualEffect();
    // Components of both tables go into one list, the first table's ahead of the second's, and
    // which table one came from is not kept.
    for (int nTable = 0; nTable < 2; nTable++) {
        r.Seek(aHeader[2 * nTable]);
        for (DWORD i = 0; i < aHeader[2 * nTable + 1]; i++) {
            CVEFComponent* c = new CVEFComponent();
            for (DWORD& n : c->m_aHead) r.ReadDword(n);
            c->m_cResRef = NormalName(r);
            for (DWORD& n : c->m_aValues) r.ReadDword(n);
            p->m_lComponents.AddTail(c);
        }
    }
    p->m_nHeaderValue1 = static_cast<LONG>(aHeader[4]);
    p->m_nSpeed = static_cast<LONG>(aHeader[5]);
    p->m_nHeaderValue3 = static_cast<LONG>(aHeader[6]);
    return p;
}

CVisualEffect* CResHandleVEF::CreateVisualEffect() {
    BYTE* pData = Demand();
    if (pData == nullptr) {
        Release();
        return nullptr;
    }
    CVisualEffect* p = CVisualEffect::FromData(pData, m_pRes->GetResSizeActual());
    Release();
    return p;
}

// Returns the id of the running effect, or INVALID_INDEX for an empty name, a missing or refused
// resource or a failed registration. A destination of (-1, -1) means the effect stays where it
// starts.
LONG CVisualEffect::CreateFromResource(const CResRef& cName, CGameArea* pArea, const POINT& pt, LONG nValue,
                                       const POINT& ptDestination, LONG nHeight) {
    const POINT ptTo = ptDestination.x == -1 && ptDestination.y == -1 ? pt : ptDestination;
    CResRef cUpper = cName;
    cUpper.Normalize();
    if (cUpper.IsEmpty()) return CGameObjectArray::INVALID_INDEX;
    CResHandleVEF cHolder;
    cHolder.SetResRef(cUpper, FALSE, FALSE);
    if (cHolder.GetRes() == nullptr) return CGameObjectArray::INVALID_INDEX;
    CVisualEffect* p = cHolder.CreateVisualEffect();
    if (p == nullptr) return CGameObjectArray::INVALID_INDEX;
    p->m_nValue = nValue;
    p->m_ptDestination = ptTo;
    if (!p->Place(pArea, pt, nHeight, CGameObject::LIST_FRONT)) return CGameObjectArray::INVALID_INDEX;
    // Must follow Place: new overlays take their area and position from the effect.
    p->AddComponentOverlays();
    return p->GetId();
}

// A component that names an overlay resource starts as one of the effect's
// overlays; a name with no overlay of its own is passed over.
void CVisualEffect::AddComponentOverlays() {
    for (POSITION pos = m_lComponents.GetHeadPosition(); pos != nullptr;) {
        const CResRef& cName = m_lComponents.GetNext(pos)->m_cResRef;
        if (!cName.IsEmpty()) AddVVC(cName);
    }
}

BOOL CVisualEffect::Place(CGameArea* pArea, const POINT& pt, LONG nHeight, BYTE nListType) {
    if (!RegisterAt(this, pArea, pt, nHeight, nListType)) return FALSE;
    // The exact position is kept in 1024ths of a pixel with y stretched by 4/3, so slow steps add
    // up instead of being rounded away. For y = 90 that is 120 * 1024.
    m_ptExact = POINT{pt.x * 1024, (pt.y * 4 / 3) * 1024};
    m_ptPrevious = pt;
    return TRUE;
}

// Takes one step toward the point. Distances are measured with y stretched, in which a step has
// the same length in all directions.
void CVisualEffect::MoveToward(const POINT& ptTo) {
    m_nFacing = GetFacingBetweenPoints(m_pos, ptTo, m_nFacing);
    const LONGLONG dx = ptTo.x - m_pos.x;
    const LONGLONG dy = ptTo.y * 4 / 3 - m_pos.y * 4 / 3;
    const LONGLONG nReach = static_cast<LONGLONG>(m_nSpeed) + 1;
    // Close enough counts as arrived; the margin of one beyond the speed keeps a step from jumping
    // back and forth over the goal.
    if (dx * dx + (16 * dy * dy) / 9 <= nReach * nReach) return;
    const LONGLONG d = static_cast<LONGLONG>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
    const POINT ptTurned = CVEFVidCell::Turn(POINT{m_nOffsetX, m_nOffsetY}, m_nFacing);
    if (d == 0) {
        m_ptStep = POINT{1, 1};
    } else {
        // Scales the way to go to the speed. With dx = 30, dy = 40 and speed 10, d is 50 and the
        // step is 6144 by 8192, or 6 by 8 pixels; the turned offset is added in 1024ths.
        m_ptStep = POINT{static_cast<LONG>(dx * 1024 * m_nSpeed / d) + ptTurned.x,
                         static_cast<LONG>(dy * 1024 * m_nSpeed / d) + ptTurned.y};
    }
    m_ptExact.x += m_ptStep.x;
    m_ptExact.y += m_ptStep.y;
    // Draws an offset toward zero without crossing it: 25 with a decay of 10 goes to 15, 5 and 0.
    // A decay of 0 keeps the offset for good.
    auto decay = [this](LONG& n) {
        if (n > m_nOffsetDecay)
            n -= m_nOffsetDecay;
        else if (n < -m_nOffsetDecay)
            n += m_nOffsetDecay;
        else
            n = 0;
    };
    decay(m_nOffsetX);
    decay(m_nOffsetY);
    m_pos = POINT{m_ptExact.x >> 10, (m_ptExact.y * 3 / 4) >> 10};
}

// The caller must already have moved its own position past this entry, since the entry is gone on
// return.
void CVisualEffect::DeleteChild(POSITION pos, LONG nId) {
    m_lChildren.RemoveAt(pos);
    CGameObjectArray* pObjects = Registry();
    CGameObject* pChild = nullptr;
    if (pObjects != nullptr && pObjects->GetShare(nId, T, &pChild) == CGameObjectArray::SUCCESS) delete pChild;
}

void CVisualEffect::AIUpdate() {
    FollowTiedObject();
    // The effect moves before its overlays are handled, so they take this tick's position and not
    // the last one's.
    MoveToward(m_ptDestination);
    CGameObjectArray* pObjects = Registry();
    for (POSITION pos = m_lChildren.GetHeadPosition(); pos != nullptr && pObjects != nullptr;) {
        const POSITION posChild = pos;
        const LONG nId = m_lChildren.GetNext(pos);
        CGameObject* pObject = nullptr;
        if (pObjects->GetDenyWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) continue;
        CVEFVidCell* pChild = static_cast<CVEFVidCell*>(pObject);
        BOOL bDelete = (pChild->m_dwStateFlags & CVEFVidCell::STATE_FINISHED) != 0;
        if (!bDelete) {
            // Facing goes before position, because an offset may be turned by the new facing. The
            // given facing is 0, so overlays in that mode face 0.
            pChild->UpdateFacing(m_pos, m_ptPrevious, m_ptDestination, 0);
            pChild->UpdatePosition(m_pos);
            if ((m_dwFlags & 0x1) && (pChild->m_dwStateFlags & CVEFVidCell::STATE_FOLLOW_HEIGHT)) {
                pChild->m_posZ = m_posZ;
            }
            pChild->AdvanceFrame(m_nUpdateCount);
            bDelete = pChild->m_bDone;
        }
        // Released before DeleteChild, which asks for the same id again.
        pObjects->ReleaseDeny(nId, T);
        if (bDelete) DeleteChild(posChild, nId);
    }
    m_nUpdateCount++;
    // Set last, since the overlays above need the old position to find the direction of travel.
    m_ptPrevious = m_pos;
}

// An effect tied to an object of its area (the creature it belongs to, the
// target of the projectile that carries it, what the console's pointer was
// on) makes for where that object stands now.
void CVisualEffect::FollowTiedObject() {
    CGameObjectArray* pObjects = Registry();
    // An effect tied to itself or to nothing keeps the destination it was given.
    if (pObjects == nullptr || m_pArea == nullptr || m_nValue == CGameObjectArray::INVALID_INDEX || m_nValue == m_id) {
        return;
    }
    CGameObject* pObject = nullptr;
    if (pObjects->GetShare(m_nValue, T, &pObject) != CGameObjectArray::SUCCESS) return;
    // If the object has gone or is in another area, the last known destination stands and the
    // effect still makes for it.
    if (pObject->m_pArea == m_pArea) m_ptDestination = *pObject->GetPos();
    pObjects->ReleaseShare(m_nValue, T);
}

// First revives a finished overlay of this name that has not been deleted yet, and returns TRUE
// only then. An overlay of the same name that is still running does not count, so a second one is
// started beside it.
BOOL CVisualEffect::AddVVC(const CResRef& cName) {
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr) return FALSE;
    for (POSITION pos = m_lChildren.GetHeadPosition(); pos != nullptr;) {
        CGameObject* pObject = nullptr;
        if (pObjects->GetShare(m_lChildren.GetNext(pos), T, &pObject) != CGameObjectArray::SUCCESS) continue;
        CVEFVidCell* pChild = static_cast<CVEFVidCell*>(pObject);
        if (!pChild->m_cResName.IsNotEqual(cName) && (pChild->m_dwStateFlags & CVEFVidCell::STATE_FINISHED)) {
            pChild->m_dwStateFlags &= ~CVEFVidCell::STATE_FINISHED;
            return TRUE;
        }
    }
    CResHandleVVC cHolder;
    cHolder.SetResRef(cName, FALSE, FALSE);
    CVEFVidCell* pChild = cHolder.CreateVidCell();
    if (pChild == nullptr) return FALSE;
    const POINT pt = {m_pos.x + pChild->m_nOffsetX, m_pos.y + pChild->m_nOffsetY};
    // The id joins the list only after a successful Place; on failure the overlay has already been
    // deleted. The effect's count is passed so that a duration starts now.
    if (pChild->Place(m_pArea, pt, pChild->m_nHeight, 0, m_nUpdateCount)) m_lChildren.AddTail(pChild->GetId());
    return FALSE;
}

// Deletes the first overlay of that name at once and stops there, so others of the same name go
// on.
void CVisualEffect::RemoveVVC(const CResRef& cName) {
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr) return;
    for (POSITION pos = m_lChildren.GetHeadPosition(); pos != nullptr;) {
        const POSITION posChild = pos;
        const LONG nId = m_lChildren.GetNext(pos);
        CGameObject* pObject = nullptr;
        if (pObjects->GetShare(nId, T, &pObject) != CGameObjectArray::SUCCESS) continue;
        if (!static_cast<CVEFVidCell*>(pObject)->m_cResName.IsNotEqual(cName)) {
            DeleteChild(posChild, nId);
            return;
        }
    }
}

// Only marks the overlays. The next AIUpdate deletes them, and until then AddVVC can take one back
// by name.
void CVisualEffect::FinishVVCs() {
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr) return;
    for (POSITION pos = m_lChildren.GetHeadPosition(); pos != nullptr;) {
        CGameObject* pObject = nullptr;
        if (pObjects->GetShare(m_lChildren.GetNext(pos), T, &pObject) != CGameObjectArray::SUCCESS) continue;
        static_cast<CVEFVidCell*>(pObject)->m_dwStateFlags |= CVEFVidCell::STATE_FINISHED;
    }
}

void CVisualEffect::Remove() {
    RemoveFromArea();
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr || m_id == CGameObjectArray::INVALID_INDEX) return;
    // On success the effect is destroyed here, so a caller must not touch it afterwards.
    if (pObjects->DeleteWaiting(m_id, T, nullptr) == CGameObjectArray::SUCCESS) delete this;
}
