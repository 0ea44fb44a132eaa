// A creature brought into an area from its resource at run time: by the
// spawning actions of scripts and by the debug console.
#pragma once

#include "WinTypes.h"

class CGameArea;
class CResRef;

// A new creature of the resource into the area at a search square (the
// nearest open one for its personal space over the terrain table when
// bSearchOpen), its script name in the area's table of named creatures; its
// id, or INVALID_INDEX when it could not be made.
LONG PlaceNewCreature(CGameArea* pArea, const CResRef& cName, POINT ptSquare, BOOL bSearchOpen, WORD nFacing,
                      const BYTE* pTerrain);
