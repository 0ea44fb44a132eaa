// The collection classes in one include: the object base, lists, arrays and
// maps.
#pragma once

#include "AfxObject.h"
#include "AfxList.h"
#include "AfxArray.h"
#include "AfxMap.h"
