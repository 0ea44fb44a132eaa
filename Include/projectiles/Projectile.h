// Projectiles: what carries a spell, a weapon's hit or a trap to its target.
// A projectile is made by type number (CreateProjectile), given its payload
// of effects, fired once, and from then on lives in an area under an object
// id until its arrival hands the payload to the target as messages and it
// deletes itself.
//
// Ownership: the factory's caller owns a new projectile until Fire; a fired
// projectile that lives in an area belongs to the registry and the area. A
// projectile owns its payload until it hands it to messages.
//
// Threads: the update thread; other objects are reached only through the
// object registry.
#pragma once

#include "AfxList.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "objects/GameObject.h"
#include "res/TkResRef.h"
#include "sound/TkSound.h"

class CGameAIBase;
class CGameArea;
class CGameEffect;

class CProjectile : public CGameObject {
public:
    // The launch and arrival height of anything that is no creature, and of
    // every creature (the same for every animation class).
    static constexpr SHORT TARGET_SIZE_OBJECT = 32;
    static constexpr SHORT TARGET_SIZE_CREATURE = 35;
    // The sound channel of projectiles.
    static constexpr int SOUND_CHANNEL = 15;
    // Types above this belong to the expansion factory.
    static constexpr WORD FIRST_EXPANSION_TYPE = 4097;

    CProjectile();
    // Deletes the payload still held.
    ~CProjectile() override;

    // Launches from the source at the target object, or at (x, y) when the
    // target id is INVALID_INDEX. nHeight is the launch height the caller
    // took from GetTargetSize on the source.
    virtual void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant);
    // Delivers the payload and ends the projectile: deleted once its id is
    // unregistered.
    virtual void OnArrival();
    // Ends the projectile without delivery.
    virtual void RemoveSelf();
    virtual void ApplyEffectsToTarget();
    virtual void Activate() {}

    // Stamps the type index into the effect and takes it over.
    void AddEffect(CGameEffect* pEffect);
    // AddEffect, except on a client of a session, where the effect is
    // deleted (the host's projectile delivers it). Always takes it over.
    void AddEffectIfHost(CGameEffect* pEffect);
    void ClearEffects();
    // The height at which the projectile leaves or meets the object (held
    // by the caller).
    SHORT GetTargetSize(CGameObject* pObject) const;
    // The direction 0..15 from the projectile's position to the point, with
    // the isometric squash undone.
    SHORT GetDirection(LONG x, LONG y) const;
    void PlaySound(const CResRef& cName, BOOL bLoop, BOOL bKeepPlaying);
    // The first steps of a launch from a source object: the source, the
    // target and the area noted, and the source shared for the caller, who
    // releases it. Null when there is no game or the source cannot be had.
    CGameObject* ShareFiringSource(CGameArea* pArea, LONG sourceId, LONG targetId);
    // Wakes the projectile that waits for this one (m_activateId) when one is
    // named; FALSE when it is named but cannot be had.
    BOOL ActivateWaiting();
    // Puts the projectile at pt and nHeight: in the area's front list, or
    // only at that place when it flies in no area.
    void StandAt(CGameArea* pArea, const POINT& pt, LONG nHeight);
    // Where a projectile leaves the object: its position, a trap's launch
    // point, or with bFacing the rim of a creature's selection ellipse in
    // the direction it faces. The point stays as it was when the object
    // cannot be had.
    static void GetLaunchPoint(LONG objectId, POINT& pt, BOOL bFacing);

    // The factories. Each answers a new projectile, never null, in no area,
    // carrying the type index (the type number minus 1). A type whose class
    // has not come yet answers the plain projectile.
    static CProjectile* CreateProjectile(WORD nType, CGameAIBase* pCaster);
    // Expansion indexes 0 to 108 (types 4097 and up); the target, when
    // given, receives the colour fade of the hit.
    static CProjectile* CreateExpansionProjectile(LONG nIndex, CGameAIBase* pTarget);
    // The allegiance that a type's target specifier takes from its caster;
    // FALSE for a type that keeps its class's specifier, or without a
    // caster.
    static BOOL GetTargetAllegiance(WORD nType, CGameAIBase* pCaster, BYTE& nAllegiance);
    // Whether a projectile from the object flies here now, or came down
    // within the last LANDING_GRACE_MS: its copy on another machine, which
    // set out later, delivers there what it carries later still. Update
    // thread.
    static BOOL IsInFlightFrom(LONG nSourceId);
    // Whether a projectile from the source, fired on this machine, carries
    // an effect like this one (opcode and parameters) to the target: it
    // flies at it now, or reached it within the last LANDING_GRACE_MS.
    // What another machine's copy of it may deliver for our objects.
    // Update thread.
    static BOOL CarriesTo(LONG nSourceId, LONG nTargetId, const CGameEffect& cEffect);
    // Whether a projectile from the source (the copy of another machine's
    // included) flies at the target now, or reached it within the last
    // LANDING_GRACE_MS. Update thread.
    static BOOL IsAimedAt(LONG nSourceId, LONG nTargetId);
    static constexpr DWORD LANDING_GRACE_MS = 5000;

    WORD m_wProjectileType;
    // The random number a type 305 projectile draws its course from; the
    // firing machine sets it and sends it, so every machine flies the same.
    DWORD m_nRandomValue = 0;
    SHORT m_nSpeed;
    LONG m_sourceId;
    LONG m_targetId;
    // Told to activate when this projectile arrives.
    LONG m_activateId;
    CTypedPtrList<CPtrList, CGameEffect*> m_lEffects;
    WORD m_wSparkleColour;
    // Fixed point with 10 fraction bits; y held multiplied by 4/3.
    POINT m_ptExact;
    POINT m_ptVelocity;
    POINT m_ptDrift;
    POINT m_ptRandomMin;
    POINT m_ptRandomMax;
    BOOL m_bKeepTargetHeight;
    POINT m_ptTarget;
    BYTE m_terrainTable[16];
    WORD m_wDriftDecay;
    BOOL m_bSparkleTrail;
    DWORD m_dwDrawFlags;
    // Not owned.
    CGameArea* m_pFireArea;
    CSound m_sound;
    CResRef m_fireSound;
    BOOL m_bFireSoundLoop;
    CResRef m_arrivalSound;
    BOOL m_bArrivalSoundLoop;
    BYTE m_bUseHeight;
    SHORT m_nHeightStart;
    SHORT m_nHeightCurrent;
    LONG m_nDistanceSquaredStart;
    POINT m_ptAim;
    BYTE m_nPassCount;
    CString m_visualEffectName;
    LONG m_visualEffectId;

protected:
    // Unregisters the id and deletes the object when the registry lets go
    // of it; the object is out of its area already.
    void UnregisterAndDelete();
};

// The plain projectile: delivers its payload at once, without a flight.
class CProjectileInstant : public CProjectile {
public:
    // Delivers and deletes the object.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
};
