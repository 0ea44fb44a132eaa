// The saved-game record of a party member or other lasting creature (384
// bytes, little-endian): where it was, its quick buttons, its statistics and
// its voice set, with its creature file stored after the records (offset and
// size here). The same record travels between the players of a session.
// Records come from save files and peers: every field is checked where it is
// used.
#pragma once

#include <cstddef>

#include "WinTypes.h"

#pragma pack(push, 1)
struct CGameSaveCharacter {
    // Bit 0: selected; bit 0x8000: in no area.
    static constexpr WORD FLAG_SELECTED = 0x0001;
    static constexpr WORD FLAG_NO_AREA = 0x8000;
    static constexpr int NUM_QUICK_WEAPONS = 4;
    static constexpr int NUM_QUICK_SPELLS = 3;
    static constexpr int NUM_QUICK_ITEMS = 3;
    static constexpr int NUM_STATS_SPELLS = 4;
    static constexpr int NUM_STATS_WEAPONS = 4;
    static constexpr int NUM_STATS_VALUES = 9;
    static constexpr int NUM_SAVE_VALUES = 24;
    static constexpr int TEXT_SIZE = 32;

    WORD m_wFlags;                                        // 0
    // The portrait order 0..5; -1 outside the party.
    SHORT m_nPartySlot;                                   // 2
    DWORD m_creatureOffset;                               // 4
    DWORD m_creatureSize;                                 // 8
    // A creature resource to load instead of an embedded file; zero when
    // the file is embedded.
    BYTE m_creatureResRef[8];                             // 12
    DWORD m_nFacing;                                      // 20
    // "NO_AREA" for a party member without an area.
    BYTE m_areaName[8];                                   // 24
    WORD m_posX;                                          // 32
    WORD m_posY;                                          // 34
    WORD m_viewX;                                         // 36
    WORD m_viewY;                                         // 38
    WORD m_nModalState;                                   // 40
    SHORT m_nSaveCharacterWord;                           // 42
    LONG m_saveCharacterValues[NUM_SAVE_VALUES];          // 44
    SHORT m_quickWeaponSlots[NUM_QUICK_WEAPONS];          // 140
    SHORT m_quickWeaponAbilities[NUM_QUICK_WEAPONS];      // 148
    BYTE m_quickSpells[NUM_QUICK_SPELLS][8];              // 156
    SHORT m_quickItemSlots[NUM_QUICK_ITEMS];              // 180
    SHORT m_quickItemAbilities[NUM_QUICK_ITEMS];          // 186
    // The stored name of a creature without a name reference; need not end
    // in a zero.
    char m_name[TEXT_SIZE];                               // 192
    DWORD m_nTimesTalkedTo;                               // 224
    DWORD m_stats[NUM_STATS_VALUES];                      // 228
    BYTE m_favouriteSpells[NUM_STATS_SPELLS][8];          // 264
    SHORT m_favouriteSpellCounts[NUM_STATS_SPELLS];       // 296
    BYTE m_favouriteWeapons[NUM_STATS_WEAPONS][8];        // 304
    SHORT m_favouriteWeaponCounts[NUM_STATS_WEAPONS];     // 336
    BYTE m_soundSet[8];                                   // 344
    // The character's own voice folder under the sounds folder.
    char m_soundFolder[TEXT_SIZE];                        // 352

    // The stored portrait order as the roster may use it: a value from a
    // file or a peer outside the six portraits puts nobody in a slot.
    SHORT GetPartySlot() const { return m_nPartySlot >= -1 && m_nPartySlot <= 5 ? m_nPartySlot : -1; }
};
#pragma pack(pop)

static_assert(sizeof(CGameSaveCharacter) == 384, "a saved-game character record is 384 bytes");
static_assert(offsetof(CGameSaveCharacter, m_saveCharacterValues) == 44, "values at 44");
static_assert(offsetof(CGameSaveCharacter, m_quickWeaponSlots) == 140, "quick weapons at 140");
static_assert(offsetof(CGameSaveCharacter, m_name) == 192, "name at 192");
static_assert(offsetof(CGameSaveCharacter, m_stats) == 228, "statistics at 228");
static_assert(offsetof(CGameSaveCharacter, m_soundSet) == 344, "voice set at 344");
static_assert(offsetof(CGameSaveCharacter, m_soundFolder) == 352, "voice folder at 352");
