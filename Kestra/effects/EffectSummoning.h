// What the summoning effects share: one creature called up from its file
// onto the free square nearest a point, with the flash it appears in, the
// side it takes from its summoner and the effect that takes it away again.
// Private to the effects; the update thread's.
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"

class CGameArea;
class CGameEffect;
class CGameSprite;

namespace EffectSummoning {

// No colour for the flash: it keeps its own.
constexpr LONG FLASH_OWN_COLORS = -1;
// A summoner up to the first is a friend of the party, one from the second
// up an enemy; the sides a summoned creature takes from them.
constexpr BYTE EA_GOOD_CUTOFF = 30;
constexpr BYTE EA_EVIL_CUTOFF = 200;
constexpr BYTE EA_ALLY = 4;
constexpr BYTE EA_ENEMY = 255;

struct SCallUp {
    CResRef m_cName;                   // the creature file
    CGameArea* m_pArea = nullptr;      // where it appears
    POINT m_ptSquare = {0, 0};         // the search-map square to start from
    const BYTE* m_pTerrain = nullptr;  // the summoner's terrain table
    BYTE m_nPersonalSpace = 0;         // the summoner's animation's; 0 the creature's own
    BOOL m_bFollowSide = FALSE;        // take the side from m_nSummonerEA
    BYTE m_nSummonerEA = 0;
    SHORT m_nSequence = -1;            // the sequence it appears in; -1 none
    LONG m_nFlashColor = FLASH_OWN_COLORS;
    BOOL m_bFlash = TRUE;              // appears in the flash
    SHORT m_nFacing = -1;              // the facing it takes; -1 any
    WORD m_nOrigin = 0;                // the placement's origin value
};

// The allegiance a summoned creature takes from its summoner's: a friend of
// the party (up to 30) summons an ally, an enemy (200 and up) an enemy, and
// anyone between leaves the creature's own.
BYTE FollowedEA(BYTE nSummonerEA, BYTE nOwnEA);

// The creature takes the allegiance in its start, current and live types;
// an ally joins the game's allies.
void TakeSide(CGameSprite* pCreature, BYTE nEA);

// The unsummoning that ends a summoning of end tick nUntil: delayed by the
// seconds left, shown as the summoning's.
CGameEffect* MakeUnsummoning(DWORD nUntil);

// Why the creature may not call a familiar now: 8538 when it is not the
// protagonist, 8537 while a familiar is present, 0 when it may.
LONG FamiliarRefusal(const CGameSprite* pSprite);

// The creature made, placed, flashed, sided and given pStay (owned; null
// for none; deleted when no creature comes). Null, logged, when the file
// names no creature or the creature cannot be had: nothing is placed.
CGameSprite* CallUp(const SCallUp& c, CGameEffect* pStay);

}  // namespace EffectSummoning
