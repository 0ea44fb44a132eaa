/*
 * Helpers that carry object data between the area file's 16-bit records and the rectangles, point
 * arrays and names used in play, and that draw and pick objects by outline. Boxes come in through
 * BoundsOf and go back through PutBounds; points come in through LoadPolygon or CopyPoints and go
 * back through PutPoints. For drawing, BuildOutlineRects cuts the box into tiles and
 * BuildOutlineVertices converts the points; FillOutline takes both. The rest ends pending orders,
 * measures reach, passes on spell effects and removes objects. Nothing is kept here between calls:
 * shared state lives in the game, its object registry and the area.
 */
#include "AreaObjectSupport.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/GameOptions.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/VntButtonArray.h"
#include "screens/ScreenWorldDoor.h"
#include "script/Variable.h"
#include "video/TkVidPoly.h"
#include "video/TkVidVnt.h"
#include "video/image/TkVidImage.h"
#include "messages/MessageHandler.h"

namespace AreaObject {

// A name that fills all 32 bytes has no terminator, so the search stops at the field's end and the
// length is passed explicitly.
CString NameOf(const char* pName) {
    const void* pZero = memchr(pName, 0, 32);
    const int nLength = pZero != nullptr ? static_cast<int>(static_cast<const char*>(pZero) - pName) : 32;
    return CString(pName, nLength);
}

void EnterName(CGameArea* pArea, const CString& sName, LONG nId) {
    if (pArea == nullptr || sName.IsEmpty()) return;
    CVariable cVariable;
    cVariable.SetName(sName);
    cVariable.m_nValue = nId;
    pArea->GetNamedCreatures()->AddKey(cVariable);
}

// With the edges one past, a width is a plain subtraction: stored 10 and 49 become left 10 and
// right 50, 40 pixels wide.
RECT BoundsOf(const WORD* pBounds) {
    return {pBounds[0], pBounds[1], static_cast<LONG>(pBounds[2]) + 1, static_cast<LONG>(pBounds[3]) + 1};
}

void PutBounds(const RECT& r, WORD* pBounds) {
    pBounds[0] = static_cast<WORD>(r.left);
    pBounds[1] = static_cast<WORD>(r.top);
    pBounds[2] = static_cast<WORD>(r.right - 1);
    pBounds[3] = static_cast<WORD>(r.bottom - 1);
}

namespace {

// The first test also covers three points on a vertical line, where the slope would divide by
// zero. For (0,0), (3,1), (6,2) both slopes come to 333, so the middle point counts as lying on
// the line.
BOOL IsCollinear(const POINT& a, const POINT& b, const POINT& c) {
    if (a.x == b.x && b.x == c.x) return TRUE;
    if (a.y == b.y && b.y == c.y) return TRUE;
    // Slopes in thousandths, each truncated: slopes that differ by less
    // than that may count as one.
    return a.x != b.x && b.x != c.x && (a.y - b.y) * 1000 / (a.x - b.x) == (b.y - c.y) * 1000 / (b.x - c.x);
}

}  // namespace

// The caller owns the array and frees it with delete[]. It has room for nCount points, but only
// the first nOut belong to the outline. A failed allocation gives null and 0 as well.
POINT* LoadPolygon(const CAreaFilePoint* pPoints, DWORD nStart, WORD nCount, WORD& nOut) {
    nOut = 0;
    if (nCount == 0 || pPoints == nullptr) return nullptr;
    POINT* p = new (std::nothrow) POINT[nCount];
    if (p == nullptr) return nullptr;
    WORD nRemoved = 0;
    for (DWORD i = 0; i < nCount; i++) {
        const CAreaFilePoint& cPoint = pPoints[nStart + i];
        // The slot to write lags behind the point read by the number dropped so far.
        const DWORD n = i - nRemoved;
        p[n] = {cPoint.x, cPoint.y};
        if (n >= 2 && IsCollinear(p[n - 2], p[n - 1], p[n])) {
            // The new point replaces the middle one, and the next point lands in slot n again.
            // (0,0), (5,0), (10,0), (10,10) ends as (0,0), (10,0), (10,10) with one removed.
            p[n - 1] = p[n];
            nRemoved++;
        }
    }
    nOut = static_cast<WORD>(nCount - nRemoved);
    return p;
}

POINT* CopyPoints(const CAreaFilePoint* pPoints, DWORD nStart, WORD nCount, WORD& nOut) {
    nOut = 0;
    if (nCount == 0 || pPoints == nullptr) return nullptr;
    POINT* p = new (std::nothrow) POINT[nCount];
    if (p == nullptr) return nullptr;
    for (DWORD i = 0; i < nCount; i++) p[i] = {pPoints[nStart + i].x, pPoints[nStart + i].y};
    nOut = nCount;
    return p;
}

void PutPoints(const POINT* pPoints, WORD nCount, std::vector<CAreaFilePoint>& aOut) {
    aOut.clear();
    aOut.reserve(nCount);
    for (WORD i = 0; i < nCount; i++) {
        aOut.push_back({static_cast<WORD>(pPoints[i].x), static_cast<WORD>(pPoints[i].y)});
    }
}

void LeaveForGood(CGameObject* pObject) {
    // The base version is named outright because an override may delete the object itself, as
    // CGameAIBase's does; the steps below still need it.
    pObject->CGameObject::RemoveFromArea();
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    // The id leaves the registry before the delete, so that it can't lead to freed memory. The
    // caller's pointer is dead after this function.
    const BYTE nResult = pGame->m_cObjectArray.DeleteWaiting(pObject->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    TK_ASSERT(nResult == CGameObjectArray::SUCCESS);
    delete pObject;
}

// The tiles don't overlap, so a translucent fill tints no pixel twice. A box 1024 wide and 600
// high gives four tiles: two columns, the upper row 512 high and the lower 88.
std::vector<RECT> BuildOutlineRects(const RECT& rBox) {
    const LONG nWidth = rBox.right - rBox.left;
    const LONG nHeight = rBox.bottom - rBox.top;
    if (nWidth <= OUTLINE_TILE && nHeight <= OUTLINE_TILE) return {rBox};
    std::vector<RECT> aRects;
    for (LONG r = 0; r < nHeight / OUTLINE_TILE + 1; r++) {
        for (LONG c = 0; c < nWidth / OUTLINE_TILE + 1; c++) {
            RECT t;
            t.left = rBox.left + OUTLINE_TILE * c;
            t.top = rBox.top + OUTLINE_TILE * r;
            // A box of a whole number of tiles has no sliver after its edge.
            if (t.left >= rBox.right || t.top >= rBox.bottom) continue;
            t.right = std::min(t.left + OUTLINE_TILE, rBox.right);
            t.bottom = std::min(t.top + OUTLINE_TILE, rBox.bottom);
            aRects.push_back(t);
        }
    }
    return aRects;
}

std::vector<CVidPolyVertex> BuildOutlineVertices(const POINT* pPoints, WORD nPoints) {
    std::vector<CVidPolyVertex> a;
    a.reserve(nPoints);
    for (WORD i = 0; i < nPoints; i++) a.push_back({static_cast<WORD>(pPoints[i].x), static_cast<WORD>(pPoints[i].y)});
    return a;
}

// The fill tints what the effect surface copied from the frame under it.
constexpr DWORD OUTLINE_FILL_FX = CVIDCELL_FXPREP_COPYFROMBACK;

BOOL FillsOutlines() {
    return g_bTranslucentBlts && g_pKestraTalvik != nullptr && !g_pKestraTalvik->cVideo.Is3dAccelerated();
}

void FillOutline(CGameArea* pArea, INT nSurface, const std::vector<RECT>& aTiles,
                 const std::vector<CVidPolyVertex>& aOutline, DWORD rgbColor) {
    // Fewer than three vertices enclose no area.
    if (pArea == nullptr || aOutline.size() < 3) return;
    CVantorel& cView = pArea->m_cVantorel;
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(cView.m_pVidMode);
    if (pMode == nullptr) return;
    // Fading and brightness work on the colour itself, so they come before the conversion to the
    // surface's pixel format.
    const DWORD nPixel = pMode->RGBToPixel(pMode->ApplyBrightnessCorrection(pMode->ScaleByFadeLevel(rgbColor)));
    CVidPoly cPoly;
    cPoly.SetVertices(aOutline.data(), static_cast<WORD>(aOutline.size()));
    const RECT rVisible = cView.GetViewRect();
    for (const RECT& rTile : aTiles) {
        RECT rMeet;
        if (!IntersectRect(&rMeet, &rTile, &rVisible)) continue;
        // The effect surface holds the part of the area from the tile's
        // corner on; the polygon keeps its area coordinates, the clip
        // rectangle says where they fall.
        const RECT rFx = {0, 0, rMeet.right - rMeet.left, rMeet.bottom - rMeet.top};
        const POINT ptCorner = {rMeet.left, rMeet.top};
        const POINT ptOrigin = {0, 0};
        // Each tile goes through prepare, lock, fill, unlock and blit in that order; a step that
        // fails skips this tile only.
        if (!cView.PrepareFxSurface(rFx, OUTLINE_FILL_FX, nSurface, ptCorner, ptOrigin)) continue;
        if (!cView.LockFxSurface(rFx, OUTLINE_FILL_FX)) continue;
        BYTE* pLocked = static_cast<BYTE*>(pMode->GetLockedPointer());
        if (pLocked != nullptr) {
            cPoly.Fill(pLocked, pMode->GetLockedPitch(), rMeet, nPixel, CVIDPOLY_LUMINANCE | CVIDPOLY_FRESH_EDGES,
                       ptOrigin);
        }
        // The unlock runs even when no pointer was had, since the lock succeeded; the tile reaches
        // the back surface only if the unlock succeeds too.
        if (cView.UnlockFxSurface(OUTLINE_FILL_FX, nullptr, 0)) {
            cView.BltFxToBack(nSurface, rFx, ptCorner.x, ptCorner.y, 0, 0, OUTLINE_FILL_FX);
        }
    }
}

BOOL InOutline(const std::vector<CVidPolyVertex>& aOutline, const POINT& pt) {
    if (aOutline.empty()) return TRUE;
    return CVidPoly::ContainsPoint(aOutline.data(), static_cast<WORD>(aOutline.size()), pt);
}

BOOL AnySelected() {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->GetGroup()->GetCount() > 0;
}

void ResetLastClick() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    pGame->SetLastOrderTarget(CGameObjectArray::INVALID_INDEX);
}

void EndPendingAction() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    pGame->m_nTargetingMode = 0;
    pGame->m_cButtonArray.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
    pGame->m_cButtonArray.UpdateState();
}

BOOL MenuKeyDown() {
    if (g_pKestraTalvik == nullptr) return FALSE;
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && g_pKestraTalvik->GetActiveScreen() == WorldScreen() && WorldScreen()->GetSystemKeyMenu();
}

// Squares are compared, so no root is needed; 16/9 is the square of 4/3. The product is taken
// before the division, which truncates. With a reach of 100, a point 75 straight below gives 5625
// * 16 / 9 = 10000 and is within; 76 gives 10268 and is not.
BOOL WithinReach(const POINT& a, const POINT& b, LONG nReach) {
    const LONG dx = a.x - b.x;
    const LONG dy = a.y - b.y;
    return dx * dx + dy * dy * 16 / 9 <= nReach * nReach;
}

// The action carries its target in cObjectType and the spell's resource name in its first string.
void CastEffectSpell(const CGameEffect& cEffect, LONG nObjectId, const CAIObjectType& cObjectType) {
    constexpr SHORT ACTION_SPELL_POINT = 113;
    CAIAction cAction(ACTION_SPELL_POINT, cObjectType, cEffect.m_effectAmount, 0, 0);
    cAction.SetString1(cEffect.m_res.GetResRefString());
    Post(new CMessageAddAction(cAction, nObjectId, cEffect.m_sourceId));
}

// TRUE tells the caller that the effect has been dealt with. The effect is only read here and is
// not freed in either case.
BOOL TakeSharedEffect(const CGameEffect& cEffect, LONG nObjectId, const CAIObjectType& cObjectType, CGameArea* pArea,
                      const BYTE* pTerrain) {
    constexpr DWORD EFFECT_CAST_SPELL = 146;
    switch (cEffect.m_effectId) {
        case EFFECT_CAST_SPELL:
            CastEffectSpell(cEffect, nObjectId, cObjectType);
            return TRUE;
        case CGameEffect::OPCODE_SUMMON_CREATURE:
            CGameEffect::SummonAtTarget(cEffect, pArea, pTerrain);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace AreaObject
