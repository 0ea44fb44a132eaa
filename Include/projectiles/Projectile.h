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
class CVantorel;
class CVidBitmap;
class CVidCell;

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
    // AddEffect, except on a client of a session, where the effect goes to
    // m_lHostEffects: the host's copy of the projectile delivers it. Always
    // takes it over.
    void AddEffectIfHost(CGameEffect* pEffect);
    // Deletes the payload and the host's effects.
    void ClearEffects();
    // The object whose projectile this is: the source, or for one that
    // another projectile launched (an area's delivery, a pulse's child, a
    // bolt's jump) the first one's origin.
    LONG Origin() const;
    // The projectile reaches the object here: noted for TakeAimedAt.
    void NoteReached(LONG nTargetId);
    // Its payload goes to the object here: NoteReached, and the effects
    // that the host's copy brings it (m_lHostEffects) noted for CarriesTo.
    void NoteDelivered(LONG nTargetId);
    // An effect that every machine's copy of a projectile brings the target
    // (one that the projectile builds itself, not its payload), noted for
    // CarriesTo as this machine's copy brings it.
    // nProjectileId names the projectile that brings it, when one does: an
    // effect it delivered ahead (CarriesTo while it flew) stays used up.
    static void NoteCarried(LONG nTargetId, const CGameEffect& cEffect,
                            LONG nProjectileId = -1);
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
    // Whether a projectile here brings the target this effect from the
    // source, or a greater one of its kind (SProjectileEffectKey::Covers:
    // the same opcode and every field the effect message carries bar its
    // points, the amount and dice no greater): one flying at the target
    // holds it among its host's effects, or one reached the target with it
    // within the last LANDING_GRACE_MS.
    // A copy of a projectile on another machine carries none of its
    // payload, only the effects that it builds itself (an orb's burst, an
    // area's own effects, a jet's burns): this is what such a copy of ours
    // delivers there for an object controlled here. Update thread.
    // Each effect a projectile brings is delivered once: one that CarriesTo
    // lets through is used up by it.
    static BOOL CarriesTo(LONG nSourceId, LONG nTargetId, const CGameEffect& cEffect);
    // Whether a projectile from the source (a copy of another machine's
    // included) delivers this effect to the target: one flies at the target
    // now, or flies or lies where it could reach where the target stands
    // (CouldReach), or reached the target within the last LANDING_GRACE_MS
    // (an area's, among the objects in its reach when it struck). Each
    // arrival, or each projectile still on its way, delivers an effect of
    // each kind once (its payload, on another machine, whose effects the
    // request carries here), and this one is noted delivered. A projectile
    // that another launched (an area's delivery, a bolt's jump) counts as
    // its origin's. Update thread.
    static BOOL TakeAimedAt(LONG nSourceId, LONG nTargetId, const CGameEffect& cEffect);
    // Whether an object standing at the point is within what the projectile
    // strikes beside its target, as it flies or lies now: where an area
    // comes down, what a burst takes in, what a wave sweeps on its way.
    // None for one that reaches its target alone.
    virtual BOOL CouldReach(const POINT& pt) const;
    // The seed of the course a wandering projectile takes, the one its
    // firing machine drew and sent; the others have no course to seed.
    virtual void SetWanderSeed(DWORD /*nSeed*/) {}
    // How far beyond a projectile's reach an object may stand and still be
    // taken for in it: the machines of a session see a walking creature a
    // step apart.
    static constexpr LONG REACH_SLACK = 32;
    static constexpr DWORD LANDING_GRACE_MS = 5000;

    WORD m_wProjectileType;
    // The random number a type 305 projectile draws its course from; the
    // firing machine sets it and sends it, so every machine flies the same.
    DWORD m_nRandomValue = 0;
    SHORT m_nSpeed;
    LONG m_sourceId;
    LONG m_targetId;
    // See Origin; INVALID_INDEX for the source.
    LONG m_originId;
    // Told to activate when this projectile arrives.
    LONG m_activateId;
    CTypedPtrList<CPtrList, CGameEffect*> m_lEffects;
    // What AddEffectIfHost was given on a client of a session: never
    // delivered from here, only noted where the payload goes. Owned.
    CTypedPtrList<CPtrList, CGameEffect*> m_lHostEffects;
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
    // Whether the point lies within nReach and REACH_SLACK of the way from
    // ptFrom to ptTo (of ptFrom alone when they are the same).
    static BOOL WithinReach(const POINT& ptFrom, const POINT& ptTo, LONG nReach, const POINT& pt);
    // Draws the cell on the view's effect surface in the colours of the
    // bitmap's palette when a bitmap is given and can be had, else in its
    // own; afterwards the cell has its own colours back.
    static BOOL RenderCellOnFxInPalette(CVantorel& cView, CVidCell* pCell, CVidBitmap* pPaletteBitmap, int x, int y,
                                        DWORD dwFlags, int nTranslucency);
};

// The plain projectile: delivers its payload at once, without a flight.
class CProjectileInstant : public CProjectile {
public:
    // Delivers and deletes the object.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
};
