// What an area projectile tells its explosion: the centre animation, the
// flames that continue its rays, and the lingering clouds it drops; and the
// list of points its clouds share.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "projectiles/VidCellDrawOptions.h"

// The points at which an explosion's rays rolled for a cloud; flag 1 while
// a cloud stands on the point. The explosion and its clouds share it, each
// holding one reference, and the last to go frees it: clouds may all be gone
// while the explosion still adds points.
class CExplosionHitList {
public:
    static constexpr size_t RESERVED = 512;
    struct SPoint {
        LONG x;  // map pixels, 10 fraction bits
        LONG y;
        BYTE nFlag;
    };
    CExplosionHitList() { m_aPoints.reserve(RESERVED); }
    // Takes a reference to a list (none for null).
    static void Hold(CExplosionHitList* pList) {
        if (pList != nullptr) pList->m_nReferences++;
    }
    // Gives one back; the last frees the list.
    static void Release(CExplosionHitList* pList) {
        if (pList != nullptr && --pList->m_nReferences <= 0) delete pList;
    }

    std::vector<SPoint> m_aPoints;
    LONG m_nReferences = 0;
};

// An empty animation name means the block is absent.
struct CExplosionBlock {
    CString m_sAnimation;
    CString m_sSound;
    CVidCellDrawOptions m_drawOptions;
};

struct CExplosionCentre : CExplosionBlock {};

struct CExplosionSpread : CExplosionBlock {
    BYTE m_bRandomSequence = 0;
    LONG m_nMaxFlames = 2147483647;
};

struct CExplosionLinger : CExplosionBlock {
    static constexpr LONG CHANCE_RANGE = 10000;
    // Not owned.
    CExplosionHitList* m_pHitList = nullptr;
    LONG m_nLastPoint = 0;
    BYTE m_bWander = 0;
    BYTE m_bRandomSequence = 0;
    BYTE m_bPlayOnce = 0;
    LONG m_nBaseChance = 250;
    LONG m_nSpawnDelay = 6;
    LONG m_nChanceDivisor = 30;
    BYTE m_bCloud = 0;
};
