// The persistent entries that effects leave on a creature's persistent list:
// work that runs on every AI update of the creature for a while, apart from
// the effect lists. A death by fire or electricity darkens the body in
// steps, a colour fade lays a colour over it and takes it away again, and
// poison, disease and regeneration deal damage or healing each period.
//
// Threads: the update thread, inside the creature's AI update.
#pragma once

#include "WinTypes.h"
#include "objects/PersistentEffectList.h"
#include "res/TkResRef.h"

class CGameSprite;

// Plays a sound at a creature here, and tells the other players.
void PlaySoundAtCreature(const CResRef& cSound, CGameSprite* pSprite);

// A body that burns down to a dark grey in 4 to 9 steps, two updates a step.
class CPersistentEffectBurn : public CPersistentEffect {
public:
    static constexpr WORD TYPE = 1;
    static constexpr BYTE BRIGHTNESS_START = 255;
    static constexpr BYTE BRIGHTNESS_END = 75;

    void Update(CGameSprite* pSprite, LONG nTicks) override;

    LONG m_nUpdates;
    BYTE m_nBrightness;
    BYTE m_nBrightnessStep;

protected:
    // The sound and the hit-effect kind of the death.
    CPersistentEffectBurn(const char* szSound, BYTE nHitKind);

private:
    const char* m_szSound;
    BYTE m_nHitKind;
};

class CPersistentEffectFireDeath : public CPersistentEffectBurn {
public:
    CPersistentEffectFireDeath() : CPersistentEffectBurn("FIRE", 1) {}
    CPersistentEffect* Clone() const override { return new CPersistentEffectFireDeath(*this); }
};

class CPersistentEffectElectricDeath : public CPersistentEffectBurn {
public:
    CPersistentEffectElectricDeath() : CPersistentEffectBurn("ELEC2", 2) {}
    CPersistentEffect* Clone() const override { return new CPersistentEffectElectricDeath(*this); }
};

// A colour over all of the creature's colour ranges that moves from its
// base values in m_nFadeSteps updates: mode 0 from white down to the base,
// modes 1 and 2 up from black, mode 3 down from the base (the mode is also
// the kind of colour effect). With m_bClearAtEnd the colours go at the end.
class CPersistentEffectColorFade : public CPersistentEffect {
public:
    static constexpr WORD TYPE = 2;
    enum { RED, GREEN, BLUE, CHANNELS };

    CPersistentEffectColorFade();
    void Update(CGameSprite* pSprite, LONG nTicks) override;
    CPersistentEffect* Clone() const override { return new CPersistentEffectColorFade(*this); }

    LONG m_nUpdates;
    SHORT m_nFadeSteps;
    BOOL m_bClearAtEnd;
    BYTE m_anBase[CHANNELS];
    BYTE m_anCurrent[CHANNELS];
    BYTE m_anStep[CHANNELS];
    BYTE m_nMode;
};

// Damage or healing every period: kind 0 gives one point a period, at most
// m_nCap; kinds 2 and 3 give m_nAmount a period. The entry ends when its
// ticks run out (unless it is unlimited).
class CPersistentEffectDamageOverTime : public CPersistentEffect {
public:
    void Update(CGameSprite* pSprite, LONG nTicks) override;

    LONG m_nAccumulated;
    SHORT m_nKind;
    SHORT m_nCap;
    SHORT m_nAmount;
    SHORT m_nPeriod;  // seconds
    LONG m_nRemaining;
    BYTE m_bUnlimited;
    // The spell or item that the effect making the entry came with: the
    // harm of every period names it.
    CResRef m_sourceRes;

protected:
    // The opcode and parameter 2 of the effect each period gives.
    CPersistentEffectDamageOverTime(WORD nType, DWORD nOpcode, LONG nParam2);

private:
    DWORD m_nOpcode;
    LONG m_nParam2;
};

class CPersistentEffectPoison : public CPersistentEffectDamageOverTime {
public:
    static constexpr WORD TYPE = 3;
    CPersistentEffectPoison();
    CPersistentEffect* Clone() const override { return new CPersistentEffectPoison(*this); }
};

class CPersistentEffectDisease : public CPersistentEffectDamageOverTime {
public:
    static constexpr WORD TYPE = 4;
    CPersistentEffectDisease();
    CPersistentEffect* Clone() const override { return new CPersistentEffectDisease(*this); }
};

class CPersistentEffectRegeneration : public CPersistentEffectDamageOverTime {
public:
    static constexpr WORD TYPE = 5;
    CPersistentEffectRegeneration();
    CPersistentEffect* Clone() const override { return new CPersistentEffectRegeneration(*this); }
};
