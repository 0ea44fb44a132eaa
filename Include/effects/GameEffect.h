// Effects: how items, spells, scripts and the game's rules change a creature.
//
// The stored effect record: the 264 bytes that effect files, creature files
// and saved games keep of an effect, little-endian, the same layout in memory
// and on disk; the 48-byte effect entry of items and spells. Of the effect
// classes only what other subsystems ask exists so far: an effect object that
// can be deleted and copied through its own class (the derived statistics'
// lists) and built from an entry (the pending area moves). The strength scale
// that strength effects and bonus records share lives here too.
#pragma once

#include <cstddef>

#include "WinTypes.h"
#include "res/TkResRef.h"

class CGameArea;

class CGameEffectBase {
public:
    // The default record: probability 100, the points -1, the value at 156
    // -1, everything else zero.
    CGameEffectBase();

    BYTE m_version[8];        // 0: not tested by any reader
    DWORD m_effectId;         // 8: opcode
    DWORD m_targetType;       // 12
    DWORD m_spellLevel;       // 16: power
    LONG m_effectAmount;      // 20: parameter 1
    LONG m_dwFlags;           // 24: parameter 2
    DWORD m_durationType;     // 28: timing mode
    DWORD m_duration;         // 32
    WORD m_probabilityUpper;  // 36
    WORD m_probabilityLower;  // 38
    CResRef m_res;            // 40
    LONG m_numDice;           // 48
    LONG m_diceSize;          // 52
    DWORD m_savingThrow;      // 56
    LONG m_saveMod;           // 60
    LONG m_special;           // 64
    DWORD m_school;           // 68
    DWORD m_secondaryType;    // 72
    DWORD m_minLevel;         // 76
    DWORD m_maxLevel;         // 80
    DWORD m_flags;            // 84: bit 0 dispellable, bit 1 bypasses magic resistance
    LONG m_effectAmount2;     // 88: parameter 3
    LONG m_effectAmount3;     // 92: parameter 4
    LONG m_effectAmount4;     // 96: parameter 5
    LONG m_effectAmount5;     // 100
    CResRef m_res2;           // 104
    CResRef m_res3;           // 112
    POINT m_source;           // 120
    POINT m_target;           // 128
    DWORD m_sourceType;       // 136: 1 spell, 2 item, 0 other
    CResRef m_sourceRes;      // 140
    DWORD m_sourceFlags;      // 148
    DWORD m_projectileType;   // 152
    LONG m_slotNum;           // 156
    BYTE m_scriptName[32];    // 160
    LONG m_casterLevel;       // 192
    BYTE m_reserved[68];      // 196: always zero
};

static_assert(sizeof(CGameEffectBase) == 264, "the stored effect record is 264 bytes");
static_assert(offsetof(CGameEffectBase, m_res) == 40, "resource name at 40");
static_assert(offsetof(CGameEffectBase, m_flags) == 84, "flags at 84");
static_assert(offsetof(CGameEffectBase, m_res2) == 104, "second resource name at 104");
static_assert(offsetof(CGameEffectBase, m_scriptName) == 160, "text field at 160");
static_assert(offsetof(CGameEffectBase, m_casterLevel) == 192, "casting level at 192");

// The effect entry of items and spells: 48 bytes without gaps.
#pragma pack(push, 1)
struct ITEM_EFFECT {
    WORD effectID;          // 0: opcode
    BYTE targetType;        // 2
    BYTE spellLevel;        // 3: power
    LONG effectAmount;      // 4: parameter 1
    LONG dwFlags;           // 8: parameter 2
    WORD durationType;      // 12: timing mode; bits 8 and 9 are record flag bits 0 and 1
    DWORD duration;         // 14: seconds
    BYTE probabilityUpper;  // 18
    BYTE probabilityLower;  // 19
    BYTE res[8];            // 20: resource name
    LONG numDice;           // 28
    LONG diceSize;          // 32
    DWORD savingThrow;      // 36
    LONG saveMod;           // 40
    LONG special;           // 44: carried to record offset 64
};
#pragma pack(pop)

static_assert(sizeof(ITEM_EFFECT) == 48, "the item-effect entry is 48 bytes");
static_assert(offsetof(ITEM_EFFECT, duration) == 14, "duration at 14, unaligned");
static_assert(offsetof(ITEM_EFFECT, res) == 20, "resource name at 20");

// An effect applied to a creature. Lists that hold effects own them and copy
// them through Copy, so a copy is always of the effect's own class.
class CGameEffect : public CGameEffectBase {
public:
    CGameEffect() : m_sourceId(-1) {}
    explicit CGameEffect(const CGameEffectBase& cRecord) : CGameEffectBase(cRecord), m_sourceId(-1) {}
    virtual ~CGameEffect();
    // A new effect of the same class with the same record; the caller owns it.
    virtual CGameEffect* Copy() const;
    // Whether the record's dice pair counts, rather than its level pair.
    virtual BOOL UsesDice() const { return TRUE; }

    // A new effect from an item or spell entry, owned by the caller.
    static CGameEffect* CreateFromItemEffect(const ITEM_EFFECT* pEffect, const POINT& ptSource, LONG sourceId,
                                             const POINT& ptTarget);
    // Empties an entry for a builder: the opcode, probability 100, zeros;
    // the resource name is left as it is.
    static void ClearItemEffect(ITEM_EFFECT* pEffect, WORD nOpcode);

    // Opcodes with a meaning of their own outside the effect lists.
    static constexpr DWORD OPCODE_SUMMON_CREATURE = 67;
    static constexpr DWORD OPCODE_SUMMONED = 68;
    // A summoning effect that reached a door, a region or a container: the
    // creature it names comes out at the free square nearest the effect's
    // target point in that area, facing anywhere, and stays for the
    // effect's remaining time unless the effect is permanent. A creature
    // that cannot be made or placed is left out, logged. Update thread.
    static void SummonAtTarget(const CGameEffect& cSummon, CGameArea* pArea, const BYTE* pTerrainTable);

    // The object the effect came from; -1 for none.
    LONG m_sourceId;
};

// Adds nBonus steps to a strength on the scale 1..17, 18, 18/01-50, 18/51-75,
// 18/76-90, 18/91-99, 18/00, 19..25 (exceptional strength only counts at 18).
// A bonus of 0 changes nothing; otherwise the strength ends within 1..25.
void ApplyStrengthBonus(SHORT& nStrength, SHORT& nStrengthExtra, LONG nBonus);
