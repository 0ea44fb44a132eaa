// The statistics the game keeps of a character for the character record and
// the saved game: the strongest creature it killed, its kill tallies, its
// time in the party, and its four most used spells and weapons.
//
// Threads: the update thread changes it with its creature; the screens read
// it under a share of the creature.
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"

class CGameSprite;

// One of the favourite spells or weapons: its resource name and how often it
// was used.
struct CGameStatsRes {
    CResRef m_cResRef;
    SHORT m_nCount = 0;
};

class CGameStatsSprite {
public:
    static constexpr int NUM_STATS_SPELLS = 4;
    static constexpr int NUM_STATS_WEAPONS = 4;
    // The 32-bit members the saved-game record keeps, in their order.
    static constexpr int NUM_SAVED_VALUES = 9;

    // No best kill (-1), every count 0, the favourites empty.
    CGameStatsSprite();

    // A kill: both tallies count it with its experience value; a creature
    // worth more than the best kill so far becomes the best (an equal value
    // keeps the earlier one).
    void RecordKill(CGameSprite* pVictim);
    LONG GetBestKillName() const { return m_nBestKillName; }

    // The party clock in game ticks: started on joining (a running clock is
    // left alone), stopped on leaving.
    void StartPartyTime();
    void StopPartyTime();
    DWORD GetPartyTime() const;

    // One more use of a spell or weapon: its entry counts it, or, when it
    // has none, the first entry of the fewest uses becomes its entry with 1.
    void RecordSpellCast(const CResRef& cSpell);
    void RecordWeaponUse(const CResRef& cWeapon);
    // The most used name (the earlier entry on a tie); empty when nothing
    // was used.
    CResRef GetFavouriteSpell() const;
    CResRef GetFavouriteWeapon() const;

    // The nine 32-bit members in the saved-game record's order, and back.
    void GetSavedValues(DWORD (&aValues)[NUM_SAVED_VALUES]) const;
    void SetSavedValues(const DWORD (&aValues)[NUM_SAVED_VALUES]);

    LONG m_nBestKillName;
    DWORD m_nBestKillValue;
    DWORD m_nTimeInParty;
    DWORD m_nJoinPartyTime;
    LONG m_bPartyClockRunning;
    DWORD m_nChapterKillsXP;
    DWORD m_nChapterKillsCount;
    DWORD m_nGameKillsXP;
    DWORD m_nGameKillsCount;
    CGameStatsRes m_aSpells[NUM_STATS_SPELLS];
    CGameStatsRes m_aWeapons[NUM_STATS_WEAPONS];

private:
    static void RecordUse(CGameStatsRes (&aEntries)[4], const CResRef& cName);
    static CResRef Favourite(const CGameStatsRes (&aEntries)[4]);
};
