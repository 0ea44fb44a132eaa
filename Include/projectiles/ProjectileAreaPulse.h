// The base game's area spells and traps: they fly like any animated
// projectile, then stay where they landed and pulse. Each pulse sends a
// child projectile carrying a copy of the payload from the landing point to
// every scripted object of the right kind within the radius that the point
// sees; a trap first waits until something comes within its trigger radius.
// The payload itself is never delivered: the area keeps it until it goes.
#pragma once

#include "AfxString.h"
#include "projectiles/ProjectileBAM.h"
#include "script/AIObjectType.h"
#include "video/image/TkVidCell.h"

class CProjectileAreaPulse : public CProjectileBAM {
public:
    static constexpr BYTE SPREAD_NONE = 255;
    static constexpr SHORT CHILD_HEIGHT = 50;

    explicit CProjectileAreaPulse(const CResRef& cAnimation);

    // Flies from the source to the point (x, y), which stays where it lands.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    // Landing: the flying cell is hidden; nothing is delivered.
    void OnArrival() override;
    // The radius that its children go out to, round its landing point.
    BOOL CouldReach(const POINT& pt) const override { return WithinReach(m_ptTarget, m_ptTarget, m_nRadius, pt); }
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // One pulse; TRUE when it fired (always without a trigger).
    BOOL Pulse(BOOL bFlag);
    // After a pulse that sent children, or any pulse without a trigger.
    virtual void OnPulse() {}

    void SetChildType(WORD nType) { m_wChildType = nType; }
    void SetTargetFilter(const CAIObjectType& cType) { m_targetFilter = cType; }
    void SetExcludeUntyped(BOOL b) { m_bExcludeUntyped = b; }

    SHORT m_nRadius;
    SHORT m_nTriggerRadius;
    // A type index: children are of type m_wChildType + 1.
    WORD m_wChildType;
    SHORT m_nPulses;
    BOOL m_bArrived;
    SHORT m_nPulsePeriod;
    SHORT m_nPulseCountdown;
    BOOL m_bUseTrigger;
    CAIObjectType m_targetFilter;
    BYTE m_bSpread;
    BYTE m_nSpreadKind;
    BOOL m_bExcludeUntyped;
    BOOL m_bLingerCell;
    CVidCell m_lingerCell;
    BOOL m_bLingerShadow;
    CVidCell m_lingerShadowCell;

protected:
    // The flight step: one frame and one step toward the landing point,
    // landing within a step; TRUE when it landed.
    BOOL Fly();
    // The objects within the radius that the point sees and the filter takes.
    void Collect(LONG nRadius, CListCore<LONG, LONG>& lIds);
    // Sends the children, returns whether any went; FALSE when the pulse
    // ended early because an object could not be had.
    int SendChildren();
    // The end after the last pulse.
    void End();
    // A step of the flight: a sparkle puff where the projectile is, when it
    // leaves a trail, and its sound following it.
    void TrailStep();
    // Counts down to the next pulse and gives it when due; TRUE when it was
    // given and more are to come, FALSE while it waits and once the last one
    // has ended the projectile.
    BOOL PulseWhenDue();
};

// The fireball: a glowing missile leaving flame puffs, then a burst that
// spreads flames over its radius.
class CProjectileAreaWeapon : public CProjectileAreaPulse {
public:
    static constexpr WORD PUFF_ANIMATION = 0x300;
    CProjectileAreaWeapon();
    void AIUpdate() override;
    void OnPulse() override;

    BYTE m_aPuffColors[7];
    BYTE m_nPuffCounter;
    BYTE m_nSpreadColor;

protected:
    // The flight of both weapons: puffs, then the step.
    void UpdateWeapon(BOOL bHoming);
};

// Flaming arrows that home on their target and burst where they strike.
class CProjectileAreaArrows : public CProjectileAreaWeapon {
public:
    CProjectileAreaArrows();
    void AIUpdate() override;
    void OnPulse() override;
};

// A trap that lies still where it lands until something comes within its
// trigger radius, then bursts with a sound and a shower of chunks.
class CProjectileAreaTrap : public CProjectileAreaPulse {
public:
    CProjectileAreaTrap(const CResRef& cAnimation, const CResRef& cShadow, WORD nChunkAnimationId);
    void AIUpdate() override;
    void OnPulse() override;

    WORD m_nChunkAnimationId;
    CString m_sBurstSound;
};

// The magic travel area: on each pulse a visual burst of its sparkle colour.
class CProjectileAreaTravel : public CProjectileAreaPulse {
public:
    explicit CProjectileAreaTravel(const CResRef& cAnimation);
    void OnPulse() override;
};
