// What the state, colour and spell-state effects share of a creature: its
// stored state word, its flag statistics, removing effects by opcode or
// portrait icon, its overlays, and the items that keep it on its feet.
// Private to the effects.
#pragma once

#include "WinTypes.h"
#include "creatures/CreatureStates.h"

class CAIObjectType;

class CDerivedStats;
class CGameEffect;
class CGameSprite;

namespace EffectStates {

// State bits of the creature's state words.
using namespace CreatureStates;

// Bits of the derived second flag word.
constexpr DWORD SECOND_KEEPS_SLEEPING = 0x10;
constexpr DWORD SECOND_ENEMY_NEARBY = 0x2000;
constexpr DWORD SECOND_STUN_BREAKS = 0x10000;
constexpr DWORD SECOND_DEAF = 0x20000;

// The flag statistics.
constexpr SHORT STAT_HELD = 58;
constexpr SHORT STAT_ENTANGLE = 62;
constexpr SHORT STAT_SANCTUARY = 63;
constexpr SHORT STAT_MINOR_GLOBE = 64;
constexpr SHORT STAT_SHIELD = 65;
constexpr SHORT STAT_GREASE = 66;
constexpr SHORT STAT_WEB = 67;
constexpr SHORT STAT_IMMOBILE = 70;

DWORD BaseState(const CGameSprite* pSprite);
void SetBaseState(CGameSprite* pSprite, DWORD nState);
// Sets or clears bits in the stored word and the derived one.
void SetBoth(CGameSprite* pSprite, DWORD nBits);
void ClearBoth(CGameSprite* pSprite, DWORD nBits);
// Sets the bits for the pass, and with a permanent effect in the stored
// word too, finishing it.
void SetByTiming(CGameEffect& cEffect, CGameSprite* pSprite, DWORD nBits);
BOOL IsPermanent(const CGameEffect& cEffect);

// A flag statistic (58, 59, 61 to 67, 70) of the derived record; any other
// number is a programming error.
LONG& FlagStat(CDerivedStats& cStats, SHORT nStat);
DWORD& SecondFlags(CDerivedStats& cStats);

// Every effect of the opcode (and of parameter 2 unless it is -1): bTimed
// first says which list goes first.
void RemoveOpcode(CGameSprite* pSprite, DWORD nOpcode, BOOL bTimedFirst, LONG nParam2 = -1);
// Every portrait-icon effect of the icon.
void RemoveIcon(CGameSprite* pSprite, LONG nIcon, BOOL bTimedFirst);

// The equipped effects of the items that keep the creature's hit points
// above zero.
void RemoveMinHitPointItemEffects(CGameSprite* pSprite);

// Turns an overlay (or display kind) on for the other players: posted when
// its byte is off or the creature has been evaluated before; TRUE when it
// was posted.
BOOL ShowOverlay(CGameSprite* pSprite, BYTE nKind);
void HideOverlay(CGameSprite* pSprite, BYTE nKind);

// Whether the creature is in the party.
BOOL InParty(const CGameSprite* pSprite);

// Whether the creature is of the kind parameter 2 picks (2 allegiance, 3
// general, 4 race, 5 class, 6 specifics, 7 gender, 8 alignment) with the
// value of parameter 1, 0 naming every value; bOtherKinds answers for any
// other parameter 2. The alignment also takes 1, 2 or 3 for every
// alignment of that low nibble and 16, 32 or 48 for that high nibble.
BOOL IsOfKind(const CAIObjectType& c, LONG nKind, LONG nValue, BOOL bOtherKinds);

}  // namespace EffectStates
