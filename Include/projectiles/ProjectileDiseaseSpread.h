// The spreading of a disease: an invisible area that reaches the creatures
// around the sick one and hands each a copy of its payload, the disease it
// carries on among them.
//
// Ownership: as every area projectile, a fired one belongs to the registry
// and its area. Threads: the update thread.
#pragma once

#include "projectiles/ExpansionProjectileArea.h"

class CProjectileDiseaseSpread : public CExpansionProjectileArea {
public:
    static constexpr SHORT RADIUS = 256;
    static constexpr LONG OWN_VALUE = 100;

    CProjectileDiseaseSpread();

    // The class's own value; nothing reads it yet.
    LONG m_nOwnValue;
};
