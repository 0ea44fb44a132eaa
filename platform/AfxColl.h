// The collection classes in one include: the object base, lists, arrays and
// maps.
#pragma once

#include "AfxArray.h"
#include "AfxList.h"
#include "AfxMap.h"
#include "AfxObject.h"
