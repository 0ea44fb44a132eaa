// Projectiles a creature has been given to launch at its next flush. Only
// the empty list exists so far; filling and launching come with the
// projectiles.
#pragma once

#include "AfxList.h"

class CPendingProjectileList : public CPtrList {
public:
    CPendingProjectileList() {}
};
