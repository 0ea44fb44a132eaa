// A projectile: what a creature or an effect launches at a target, carrying
// the effects it delivers on impact; and a flying chunk of a shattered body.
//
// What stands so far is the least the creatures need: a projectile that
// keeps its type, its recorded source and its payload, and a Fire that
// notes the launch in a log (FiredLog) and delivers nothing yet; the flight,
// the impact and the factory's kinds come with the projectiles. A chunk
// only notes that it was made.
//
// Threads: the update thread.
#pragma once

#include <vector>

#include "AfxList.h"
#include "WinTypes.h"

class CGameArea;
class CGameEffect;
class CGameObject;

class CProjectile {
public:
    // A launch as the log keeps it.
    struct SFired {
        WORD m_nType;
        LONG m_nSourceId;
        LONG m_nCasterId;
        LONG m_nTargetId;
        POINT m_ptTarget;
        LONG m_nEffects;
    };

    // A new projectile of type nTypePlusOne - 1 for a caster; null for type
    // 0, which names no projectile.
    static CProjectile* CreateProjectile(WORD nTypePlusOne, CGameObject* pCaster);
    // The size the range tests use for an object.
    static LONG GetTargetSize(CGameObject* pObject);
    // Every launch since the last ClearFiredLog, oldest first.
    static std::vector<SFired>& FiredLog();
    static void ClearFiredLog() { FiredLog().clear(); }

    virtual ~CProjectile();
    CProjectile(const CProjectile&) = delete;
    CProjectile& operator=(const CProjectile&) = delete;

    // Takes an effect over into the payload, stamped with this type.
    void AddEffect(CGameEffect* pEffect);
    // Launches the projectile, which then belongs to the area: it is noted
    // and, with no flight yet, gone.
    virtual void Fire(CGameArea* pArea, LONG nSourceId, LONG nTargetId, LONG x, LONG y, LONG nTargetSize, BYTE nFlag);

    WORD m_projectileType;
    // The object the payload's effects came from.
    LONG m_sourceId;
    CTypedPtrList<CPtrList, CGameEffect*> m_payload;

protected:
    explicit CProjectile(WORD nType) : m_projectileType(nType), m_sourceId(-1) {}
};

// A piece of a shattered creature flying from it.
class CGameChunk {
public:
    // How many chunks were made since the last reset, and their animation
    // ids in order.
    static std::vector<WORD>& MadeLog();
    static void Make(WORD nAnimationId, BYTE nColor, CGameArea* pArea, const POINT& pt, const POINT& ptOffset,
                     LONG nHeight, LONG nSpeed);
};
