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

}  // namespace AreaObject
