// What the objects read from and write to the area file share: the script
// names they enter in their area's table of named objects, the outlines they
// load without their collinear vertices, the square lists they copy, the
// point lists they hand back to the area writer, and their leaving the area
// for good.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "video/TkVidPoly.h"
#include "messages/MessageHandler.h"

class CAIAction;
class CAIObjectType;
class CGameEffect;
class CMessage;
class CGameArea;
class CGameObject;

namespace AreaObject {

// The text of a 32-byte name field (at most 32 characters).
CString NameOf(const char* pName);
// Enters the name with the object's id in the area's table of named
// objects; nothing for an empty name.
void EnterName(CGameArea* pArea, const CString& sName, LONG nId);
// A bounding box as a rectangle whose right and bottom lie one past the
// stored values.
RECT BoundsOf(const WORD* pBounds);
// Writes the box back with right and bottom one less again.
void PutBounds(const RECT& r, WORD* pBounds);
// The trap a container or a region keeps, read from its record and written
// back to it.
template <class TObject, class TRecord>
void TakeTrap(TObject& cObject, const TRecord& cRecord) {
    cObject.m_trapDetectionDifficulty = cRecord.m_trapDetectionDifficulty;
    cObject.m_trapRemovalDifficulty = cRecord.m_trapRemovalDifficulty;
    cObject.m_trapped = cRecord.m_trapped;
    cObject.m_trapDetected = cRecord.m_trapDetected;
    cObject.m_ptTrapLaunch = {cRecord.m_trapLaunchX, cRecord.m_trapLaunchY};
}
template <class TObject, class TRecord>
void PutTrap(const TObject& cObject, TRecord& cRecord) {
    cRecord.m_trapDetectionDifficulty = cObject.m_trapDetectionDifficulty;
    cRecord.m_trapRemovalDifficulty = cObject.m_trapRemovalDifficulty;
    cRecord.m_trapped = cObject.m_trapped;
    cRecord.m_trapDetected = cObject.m_trapDetected;
    cRecord.m_trapLaunchX = static_cast<WORD>(cObject.m_ptTrapLaunch.x);
    cRecord.m_trapLaunchY = static_cast<WORD>(cObject.m_ptTrapLaunch.y);
}
// An outline of nCount points from nStart of the vertex table, each vertex
// between two collinear neighbours dropped (the closing edge is not looked
// at), in a new array; nOut is the count kept. Null and 0 for no points.
POINT* LoadPolygon(const CAreaFilePoint* pPoints, DWORD nStart, WORD nCount, WORD& nOut);
// The same points copied as they stand (search squares).
POINT* CopyPoints(const CAreaFilePoint* pPoints, DWORD nStart, WORD nCount, WORD& nOut);
// Points as the file keeps them, each coordinate cut to 16 bits.
void PutPoints(const POINT* pPoints, WORD nCount, std::vector<CAreaFilePoint>& aOut);
// Takes the object out of its area, unregisters it (retrying while another
// thread holds it) and deletes it.
void LeaveForGood(CGameObject* pObject);

// The effect surface that outlines are drawn on holds this much a side.
constexpr LONG OUTLINE_TILE = 512;
// A box cut into tiles of at most OUTLINE_TILE a side, in rows from the top;
// a box that fits is its own one tile.
std::vector<RECT> BuildOutlineRects(const RECT& rBox);
// An outline's vertices as the polygon drawing takes them.
std::vector<CVidPolyVertex> BuildOutlineVertices(const POINT* pPoints, WORD nPoints);
// Whether the game tints an outlined object's polygon under its outline:
// the translucent drawing option on, on the software road.
BOOL FillsOutlines();
// Tints the polygon in rgbColor (red in the low byte) over what is drawn
// under it, tile by tile through the view's effect surface, on the tiles
// that meet the view; nothing without a polygon.
void FillOutline(CGameArea* pArea, INT nSurface, const std::vector<RECT>& aTiles,
                 const std::vector<CVidPolyVertex>& aOutline, DWORD rgbColor);
// Whether a point is inside an outline; an object without one is picked in
// its whole box.
BOOL InOutline(const std::vector<CVidPolyVertex>& aOutline, const POINT& pt);
// Whether at least one character is selected.
BOOL AnySelected();
// Forgets the last click on the ground or an object.
void ResetLastClick();
// Ends a pending cursor action: back to the normal mode, no button.
void EndPendingAction();
// Whether the world screen is the active screen with its Menu key held,
// which shows the objects the party can use.
BOOL MenuKeyDown();
// Whether a point is within a reach, vertical distances counting 16/9.
BOOL WithinReach(const POINT& a, const POINT& b, LONG nReach);
using MessagePosting::Post;
// A spell effect on a door, region or container: the spell goes to the
// effect's source as an action aimed at the object.
void CastEffectSpell(const CGameEffect& cEffect, LONG nObjectId, const CAIObjectType& cObjectType);
// The effects a door, a region and a container take alike: a spell cast on
// the object, and a summoning at the effect's target (pTerrain: the
// object's hearing terrain). FALSE, nothing done, for any other; the caller
// keeps the effect.
BOOL TakeSharedEffect(const CGameEffect& cEffect, LONG nObjectId, const CAIObjectType& cObjectType, CGameArea* pArea,
                      const BYTE* pTerrain);

}  // namespace AreaObject
