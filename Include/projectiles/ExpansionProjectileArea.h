// The expansion's area spells: a projectile placed at a point (or flying
// there) that on arrival leaves an explosion object for the centre, spread
// and lingering animations, and then stays as an invisible area that pulses.
// Each pulse collects what it sees within its radius and fits its target
// specifier, chooses the objects hit in this pulse (a newcomer at once, one
// that stays on every n-th pulse) and fires a delivery projectile carrying a
// copy of the payload from its own id at each. It ends its duration after
// arrival. The payload itself never leaves the area projectile.
//
// The subclasses change the values their constructors set, or one of the
// steps: which effects a target gets, which of the chosen targets are hit,
// or the per-tick update.
//
// Ownership: a fired area belongs to the registry and its area; one whose
// Fire cannot place it deletes itself.
//
// Threads: the update thread.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include "projectiles/ExpansionProjectileBAM.h"
#include "projectiles/ExplosionBlocks.h"
#include "script/AIObjectType.h"

class CGameAIBase;

class CExpansionProjectileArea : public CExpansionProjectileBAM {
public:
    // A type index: the delivery is projectile type 79.
    static constexpr WORD DELIVERY_TYPE_DEFAULT = 78;
    static constexpr SHORT DELIVERY_HEIGHT = 50;
    static constexpr LONG DURATION_DEFAULT = 45;
    static constexpr LONG PERIOD_DEFAULT = 10000;
    static constexpr LONG HIT_INTERVAL_DEFAULT = 10;
    // Allegiances of the side specifiers: every object of 30 or less, and
    // every one of 200 or more.
    static constexpr BYTE SIDE_GOOD = 4;
    static constexpr BYTE SIDE_EVIL = 255;

    explicit CExpansionProjectileArea(SHORT nRadius);

    // Placed at (x, y), or launched from the source with a travelling
    // animation. A projectile that cannot be placed (no area, source gone,
    // registry full) deletes itself.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    // Becomes an area: sounds, the explosion object; nothing is delivered.
    void OnArrival() override;
    // The radius round the point it comes down at.
    BOOL CouldReach(const POINT& pt) const override { return WithinReach(m_ptTarget, m_ptTarget, m_nRadius, pt); }

    // The duration for a casting level; the set duration here.
    virtual LONG GetDuration(LONG nLevel);
    // The ids hit in this pulse, in the order the range searches find them.
    virtual void CollectTargets(std::vector<LONG>& aIds);
    virtual void ApplyToTargets(std::vector<LONG>& aIds);
    // Sends a copy of the payload to one object.
    virtual void ApplyToTarget(LONG nId);

    void SetExcludeUntyped(BOOL b) { m_bExcludeUntyped = b; }
    void SetCentreAnimation(const CString& s) { m_centre.m_sAnimation = s; }
    void SetCentreSound(const CString& s) { m_centre.m_sSound = s; }
    void SetCentreBlend(BYTE b) { m_centre.m_drawOptions.SetFlagBit9(b); }
    void SetSpreadAnimation(const CString& s) { m_spread.m_sAnimation = s; }
    void SetSpreadBlend(BYTE b) { m_spread.m_drawOptions.SetFlagBit9(b); }
    void SetSpreadRandomSequence(BYTE b) { m_spread.m_bRandomSequence = b; }
    void SetSpreadMaxFlames(LONG n) { m_spread.m_nMaxFlames = n; }
    void SetLingerAnimation(const CString& s) { m_linger.m_sAnimation = s; }
    void SetLingerSound(const CString& s) { m_linger.m_sSound = s; }
    void SetLingerBlend(BYTE b) { m_linger.m_drawOptions.SetFlagBit9(b); }
    void SetLingerTranslucent(BYTE b, DWORD n) { m_linger.m_drawOptions.SetTranslucent(b, n); }
    void SetLingerWander(BYTE b) { m_linger.m_bWander = b; }
    void SetLingerRandomSequence(BYTE b) { m_linger.m_bRandomSequence = b; }
    void SetLingerPlayOnce(BYTE b) { m_linger.m_bPlayOnce = b; }
    void SetLingerBaseChance(LONG n) { m_linger.m_nBaseChance = n; }
    void SetPeriod(LONG n) { m_nPeriod = n; }
    void SetCountdown(LONG n) { m_nCountdown = n; }
    void SetHitInterval(LONG n) { m_nHitInterval = n; }
    void SetDuration(LONG n) { m_nDuration = n; }
    // A named cell flies to the point and is drawn; an empty name places
    // the area at once.
    void SetTravelAnimation(const CResRef& cAnimation);
    // The specifier of the caster's side, or of the other; nothing without
    // a caster.
    void SetTargetOwnSide(CGameAIBase* pSource);
    void SetTargetOpposingSide(CGameAIBase* pSource);
    // Every player's view shakes, for 30 ticks by 10 and -20, from and to
    // that object.
    static void PostScreenShake(LONG nId);

    SHORT m_nRadius;
    WORD m_wDeliveryType;
    BOOL m_bArrived;
    CAIObjectType m_targetType;
    BOOL m_bExcludeUntyped;
    LONG m_nDuration;
    // For every object inside without a break, the pulses that saw it.
    std::map<LONG, LONG> m_insideCounts;
    LONG m_nPeriod;
    LONG m_nCountdown;
    LONG m_nHitInterval;
    BYTE m_bTravels;
    CExplosionCentre m_centre;
    CExplosionSpread m_spread;
    CExplosionLinger m_linger;
    CSound m_centreSound;
    CSound m_lingerSound;

protected:
    // Both range searches from the position, in the order found.
    void CollectInRange(std::vector<LONG>& aIds, BOOL bCheckLOS);
    // One step of the flight; TRUE when it arrived.
    BOOL TravelStep();
    // The delivery projectile with a copy of the payload; the caller adds
    // its own effects first with bPayloadLast.
    CProjectile* NewDelivery();
    void AddPayloadCopies(CProjectile* pDelivery);
    // Fires it from this area's id at the object.
    void FireDelivery(CProjectile* pDelivery, LONG nId, const POINT& pt);
    // Whether the freeze countdown holds this projectile back.
    BOOL IsHeld() const;
    // The casting level the last (or first) payload effect was cast at;
    // -1 without a payload.
    LONG PayloadLevel(BOOL bFirst) const;
    static void Release(LONG nId) { ReleaseObject(nId); }

public:
    static void ReleaseObject(LONG nId);
};

// The configured areas: only the values their constructors set differ.
class CExpansionAreaAStorm : public CExpansionProjectileArea {
public:
    CExpansionAreaAStorm();
};
class CExpansionAreaCloudK : public CExpansionProjectileArea {
public:
    CExpansionAreaCloudK();
};
class CExpansionAreaEntang : public CExpansionProjectileArea {
public:
    CExpansionAreaEntang();
};
class CExpansionAreaFireba : public CExpansionProjectileArea {
public:
    CExpansionAreaFireba();
};
class CExpansionAreaFSeeds : public CExpansionProjectileArea {
public:
    CExpansionAreaFSeeds();
};
class CExpansionAreaFStorm : public CExpansionProjectileArea {
public:
    CExpansionAreaFStorm();
};
class CExpansionAreaGrease : public CExpansionProjectileArea {
public:
    CExpansionAreaGrease();
};
class CExpansionAreaIStorm : public CExpansionProjectileArea {
public:
    CExpansionAreaIStorm();
};
class CExpansionAreaIPlagu : public CExpansionProjectileArea {
public:
    CExpansionAreaIPlagu();
};
class CExpansionAreaDFog : public CExpansionProjectileArea {
public:
    CExpansionAreaDFog();
};
class CExpansionAreaPFire : public CExpansionProjectileArea {
public:
    CExpansionAreaPFire();
};
class CExpansionAreaSSSwar : public CExpansionProjectileArea {
public:
    CExpansionAreaSSSwar();
};
class CExpansionAreaSStone : public CExpansionProjectileArea {
public:
    CExpansionAreaSStone();
};
class CExpansionAreaSCloud : public CExpansionProjectileArea {
public:
    CExpansionAreaSCloud();
};
class CExpansionAreaWeb : public CExpansionProjectileArea {
public:
    CExpansionAreaWeb();
};

// Areas whose hit objects get effects of the area's own besides the payload:
// chosen by the side (or alignment) of the object against the source, or
// growing with the time an object has stood in the fog.
class CExpansionAreaSideBased : public CExpansionProjectileArea {
public:
    CExpansionAreaSideBased(SHORT nRadius, LONG nDefaultDuration);
    void ApplyToTarget(LONG nId) override;

protected:
    // Adds the area's own effects for the relation; FALSE when the object
    // gets nothing at all.
    virtual BOOL AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject, LONG nDuration) = 0;
    LONG m_nDefaultDuration;
};
class CExpansionAreaChant : public CExpansionAreaSideBased {
public:
    CExpansionAreaChant();

protected:
    BOOL AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject, LONG nDuration) override;
};
class CExpansionAreaSideEffect244 : public CExpansionAreaSideBased {
public:
    CExpansionAreaSideEffect244();

protected:
    BOOL AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject, LONG nDuration) override;
};
class CExpansionAreaSideEffect249 : public CExpansionAreaSideBased {
public:
    CExpansionAreaSideEffect249();

protected:
    BOOL AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject, LONG nDuration) override;
};
class CExpansionAreaAbjura : public CExpansionAreaSideBased {
public:
    CExpansionAreaAbjura();

protected:
    BOOL AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject, LONG nDuration) override;
};
class CExpansionAreaDFogDamage : public CExpansionProjectileArea {
public:
    CExpansionAreaDFogDamage();
    void ApplyToTarget(LONG nId) override;
    // The acid damage of the t-th selection of an object, when it is one
    // that hurts (t mod 10 = 1); 0 otherwise.
    static LONG HarmAt(LONG nSelection);
};

// Areas that narrow the chosen targets of a pulse.
class CExpansionAreaDSpell : public CExpansionProjectileArea {
public:
    CExpansionAreaDSpell();
    void ApplyToTargets(std::vector<LONG>& aIds) override;
    // What choosing a creature of that level costs; -1 for never.
    static LONG CostOfLevel(LONG nLevel);
    // The budget of the next pulse; the sum of four 1d20 unless a test
    // fixes it (> 0).
    LONG m_nFixedBudget = 0;
};
class CExpansionAreaPWKill : public CExpansionProjectileArea {
public:
    static constexpr LONG BUDGET = 120;
    static constexpr LONG MOST_HIT_POINTS = 60;
    CExpansionAreaPWKill();
    void ApplyToTargets(std::vector<LONG>& aIds) override;
};
// A random count of creatures, the walk ending at the n-th of a set of
// races (every creature before it is chosen too), or leaving a set out.
class CExpansionAreaEnchanCounted : public CExpansionProjectileArea {
public:
    CExpansionAreaEnchanCounted(SHORT nRadius, std::initializer_list<BYTE> lRaces, BOOL bExcept);
    void ApplyToTargets(std::vector<LONG>& aIds) override;
    // The count of the next pulse: 1d4 unless a test fixes it (> 0).
    LONG m_nFixedCount = 0;

private:
    std::vector<BYTE> m_aRaces;
    BOOL m_bExcept;
};
class CExpansionAreaEnchanCount : public CExpansionAreaEnchanCounted {
public:
    CExpansionAreaEnchanCount();
};
class CExpansionAreaEnchanExcept : public CExpansionAreaEnchanCounted {
public:
    CExpansionAreaEnchanExcept();
};
class CExpansionAreaEnchanRaceSet : public CExpansionAreaEnchanCounted {
public:
    CExpansionAreaEnchanRaceSet();
};
class CExpansionAreaEnchanBudget : public CExpansionProjectileArea {
public:
    CExpansionAreaEnchanBudget();
    void ApplyToTargets(std::vector<LONG>& aIds) override;
};
// The first object found only; with nobody in reach the source shows it.
class CExpansionAreaSingleTarget : public CExpansionProjectileArea {
public:
    CExpansionAreaSingleTarget();
    void ApplyToTargets(std::vector<LONG>& aIds) override;
};
// A breath that arrives seven updates after it is fired.
class CExpansionAreaDBreat : public CExpansionProjectileArea {
public:
    static constexpr LONG DELAY = 7;
    CExpansionAreaDBreat();
    void AIUpdate() override;
    void OnArrival() override {}
    LONG m_nUpdates;
};

class CExpansionAreaExcludeCaster : public CExpansionProjectileArea {
public:
    explicit CExpansionAreaExcludeCaster(SHORT nRadius);
    void ApplyToTargets(std::vector<LONG>& aIds) override;
};
// The same at the plain radius.
class CExpansionAreaExcludeCaster2 : public CExpansionAreaExcludeCaster {
public:
    CExpansionAreaExcludeCaster2() : CExpansionAreaExcludeCaster(256) {}
};

// Creatures that do not carry an expansion state flag: the first of them
// only, or every one. Only a creature has state flags, so no other object
// is chosen.
class CExpansionAreaFirstUnflagged : public CExpansionProjectileArea {
public:
    static constexpr DWORD STATE_FLAG = 0x1000000;
    CExpansionAreaFirstUnflagged();
    void ApplyToTargets(std::vector<LONG>& aIds) override;
};
class CExpansionAreaUnflagged : public CExpansionProjectileArea {
public:
    static constexpr DWORD STATE_FLAG = 0x2000000;
    CExpansionAreaUnflagged();
    void ApplyToTargets(std::vector<LONG>& aIds) override;
};

// Areas with their own update.
class CExpansionAreaICloud : public CExpansionProjectileArea {
public:
    CExpansionAreaICloud();
    void AIUpdate() override;
    LONG m_nUpdates;
};

// An aura about its source: every 100 updates it moves to the source and
// gives each object newly in reach the payload, once in its life. It ends
// when its source is dead or gone for good.
class CExpansionAreaCasterAura : public CExpansionProjectileArea {
public:
    static constexpr LONG CHECK_PERIOD = 100;
    CExpansionAreaCasterAura();
    void AIUpdate() override;
    std::set<LONG> m_setTouched;
    LONG m_nUpdates;
};

// Switches the gates of the static animations named "1105MS1" within reach
// between their open and closed sequences and fires the portal hits at
// their fixed points, once, on the update after it is placed.
class CExpansionAreaStaticToggle : public CExpansionProjectileArea {
public:
    static constexpr LONG PORTAL_INDEX = 71;
    CExpansionAreaStaticToggle();
    void AIUpdate() override;
    // The sequence a gate shows after the switch; -1 for a sequence that
    // has none.
    static SHORT ToggledSequence(SHORT nSequence);
    // Switches the gates among the ids, each once however often it is
    // listed and over however many passes: FALSE when an object could not
    // be had and the pass is to be taken again on the next update.
    BOOL SwitchGates(const std::vector<LONG>& aIds);

    // The gates already switched: a pass cut short and taken again leaves
    // them as they are, since a switch undoes itself.
    std::set<LONG> m_setSwitched;
};

// Bursts on one enemy: placed at the source, one look at everything within
// 450 pixels without a sight test, the payload to the first object on the
// other side, gone in the same update.
class CExpansionAreaBurst : public CExpansionProjectileArea {
public:
    CExpansionAreaBurst();
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    void CollectTargets(std::vector<LONG>& aIds) override;
    void ApplyToTargets(std::vector<LONG>& aIds) override;
};

// The bursts that look only at creatures of some classes (others stay).
class CExpansionAreaBurstClassA : public CExpansionAreaBurst {
public:
    void ApplyToTargets(std::vector<LONG>& aIds) override;
};
class CExpansionAreaBurstClassB : public CExpansionAreaBurst {
public:
    void ApplyToTargets(std::vector<LONG>& aIds) override;
};

// Areas with a companion: a strike column fired with the area, a sun-ray
// column opening where it arrives, a shake of every player's view.
class CExpansionAreaFStrike : public CExpansionProjectileArea {
public:
    CExpansionAreaFStrike();
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
};
class CExpansionAreaSunray : public CExpansionProjectileArea {
public:
    CExpansionAreaSunray();
    void OnArrival() override;
};
class CExpansionAreaQuake : public CExpansionProjectileArea {
public:
    CExpansionAreaQuake();
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
};
