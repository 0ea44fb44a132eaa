// Effects: how items, spells, scripts and the game's rules change a creature.
//
// The stored effect record: the 264 bytes that effect files, creature files
// and saved games keep of an effect, little-endian, the same layout in memory
// and on disk; the 48-byte effect entry of items and spells; the effect base
// class that every opcode's class derives from, with the timing that turns
// durations into game ticks, the start of an effect, its text and sound, and
// the admission tests that decide whether an effect takes hold on a creature.
// The strength scale that strength effects and bonus records share lives
// here too.
//
// Ownership: whoever holds an effect's pointer owns it (a builder, an effect
// list, an immunity list, a message) and deletes it through the virtual
// destructor.
//
// Threads: the update thread; nothing here takes a lock of its own.
#pragma once

#include <cstddef>
#include <type_traits>

#include "WinTypes.h"
#include "res/TkResRef.h"

class CGameArea;
class CGameSprite;
class CSound;

class alignas(8) CGameEffectBase {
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
    DWORD m_duration;         // 32: seconds; the end tick once it runs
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
    DWORD m_minLevel;         // 76: 0 none; above 65535 counts as 0
    DWORD m_maxLevel;         // 80: 0 none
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
    DWORD m_sourceFlags;      // 148: bit 0x400 sends the attack triggers at the start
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
static_assert(offsetof(CGameEffectBase, m_reserved) == 196, "reserved bytes at 196");

// The effect entry of items and spells: 48 bytes without gaps. Every field
// starts at zero, so that an entry a builder fills field by field never
// carries stack bytes (its resource name least of all) into a creature's
// file or a message.
#pragma pack(push, 1)
struct ITEM_EFFECT {
    WORD effectID = 0;          // 0: opcode
    BYTE targetType = 0;        // 2
    BYTE spellLevel = 0;        // 3: power
    LONG effectAmount = 0;      // 4: parameter 1
    LONG dwFlags = 0;           // 8: parameter 2
    WORD durationType = 0;      // 12: timing mode; bits 8 and 9 are record flag bits 0 and 1
    DWORD duration = 0;         // 14: seconds
    BYTE probabilityUpper = 0;  // 18
    BYTE probabilityLower = 0;  // 19
    BYTE res[8] = {};           // 20: resource name
    LONG numDice = 0;           // 28: dice count, or the highest level of the target
    LONG diceSize = 0;          // 32: dice size, or the lowest level of the target
    DWORD savingThrow = 0;      // 36
    LONG saveMod = 0;           // 40
    LONG special = 0;           // 44: carried to record offset 64
};
#pragma pack(pop)

static_assert(sizeof(ITEM_EFFECT) == 48, "the item-effect entry is 48 bytes");
// Read from and written to files and messages as its bytes.
static_assert(std::is_trivially_copyable<ITEM_EFFECT>::value && std::is_standard_layout<ITEM_EFFECT>::value,
              "the item-effect entry is copied as bytes");
static_assert(offsetof(ITEM_EFFECT, duration) == 14, "duration at 14, unaligned");
static_assert(offsetof(ITEM_EFFECT, res) == 20, "resource name at 20");

// What a list's pass reads and writes of an effect besides its record. It
// comes first in the object, before the record's opcode, parameters and
// timing: with the effect aligned to a cache line (below), all that a pass
// touches of an effect is one line.
struct CGameEffectPassState {
    // The effect has ended; the list that owns it deletes it.
    BOOL m_done = FALSE;
    // Asks the creature for another pass over its effect lists.
    BOOL m_repass = FALSE;
    // For an effect whose apply, at parameter 2 of 0 and any timing but
    // lasting, does no more than add the low 16 bits of parameter 1 (signed)
    // to one 16-bit statistic of the creature's bonus record: that
    // statistic's byte offset in the record plus one, and the sign of the
    // change (-1 where lower is better). 0 for every other effect. The pass
    // makes that change itself: a call through the class, which a list of
    // mixed effects keeps guessing wrong, costs more than the change. Set by
    // the class's constructor, so that an effect of a class that does more
    // never takes this road.
    WORD m_nPassBonusField = 0;
    SHORT m_nPassBonusSign = 0;
    // For an effect whose apply, at parameter 2 of 0 without dice, with any
    // timing but lasting, once its first call is past and on a creature
    // still standing (CGameEffectHitPoints::StandsForPass), does no more
    // than add parameter 1 to the derived maximum hit points: TRUE, and the
    // pass makes that change itself. Set by the class's constructor.
    BOOL m_bPassMaxHitPoints = FALSE;
};

// What else an effect keeps besides its record while it lives.
struct CGameEffectState {
    // The object the effect came from; -1 for none.
    LONG m_sourceId = -1;
    // The duration in seconds as constructed, which a delayed timed effect
    // runs for once its delay ends.
    DWORD m_originalDuration = 0;
    // Only on entries of an effect-immunity list: the entry matches every
    // effect of its opcode, or of its opcode and parameter 2.
    BOOL m_immuneToOpcode = FALSE;
    BOOL m_immuneToOpcodeAndParam2 = FALSE;
    // Set until an apply operation has done its once-only work.
    BOOL m_firstCall = TRUE;
};

// An effect on a creature. Each opcode has a class of its own
// (GameEffectClasses.h), built by the factory below; a plain CGameEffect is
// what a builder makes that sets its fields itself, and it applies as an
// effect that changes nothing. Aligned to a cache line, which then holds
// the pass state and the record's opcode, parameters and timing.
class alignas(64) CGameEffect : public CGameEffectPassState, public CGameEffectBase, public CGameEffectState {
public:
    // Timing modes. The delayed modes 3, 4 and 5 wait as 6, 7 and 8 and then
    // run as 4096 (timed), 1 (lasting) and 2 (while equipped).
    static constexpr DWORD TIMING_DURATION = 0;
    static constexpr DWORD TIMING_PERMANENT = 1;
    static constexpr DWORD TIMING_WHILE_EQUIPPED = 2;
    static constexpr DWORD TIMING_DELAY_DURATION = 3;
    static constexpr DWORD TIMING_DELAY_PERMANENT = 4;
    static constexpr DWORD TIMING_DELAY_WHILE_EQUIPPED = 5;
    static constexpr DWORD TIMING_DELAYED_DURATION = 6;
    static constexpr DWORD TIMING_DELAYED_PERMANENT = 7;
    static constexpr DWORD TIMING_DELAYED_WHILE_EQUIPPED = 8;
    static constexpr DWORD TIMING_STORED = 9;
    static constexpr DWORD TIMING_RUNNING = 4096;
    static constexpr DWORD TICKS_PER_SECOND = 15;
    // The highest opcode that has a class.
    static constexpr DWORD MAX_OPCODE = 296;
    // Record flag bits.
    static constexpr DWORD FLAG_DISPELLABLE = 0x1;
    static constexpr DWORD FLAG_BYPASS_RESISTANCE = 0x2;
    // The source flag that sends the attack triggers when the effect starts.
    static constexpr DWORD SOURCE_FLAG_HOSTILE = 0x400;
    // The seven roll bytes a creature keeps for admission: five saving throws
    // (death, wands, polymorph, breath, spell), magic resistance, probability.
    static constexpr int ROLL_COUNT = 7;
    static constexpr int ROLL_MAGIC_RESISTANCE = 5;
    static constexpr int ROLL_PROBABILITY = 6;
    // Bit 7 of a roll byte: the roll has been reported in feedback.
    static constexpr BYTE ROLL_REPORTED = 0x80;
    // The text colour of effect texts and save reports.
    static constexpr DWORD TEXT_COLOR = 12507095;
    // Dice beyond this many are a data error that the luck-biased roll holds
    // the count to: a count of thousands of millions would spin the update
    // thread.
    static constexpr LONG MAX_DICE = 255;

    // Opcodes with a meaning of their own outside the effect lists.
    static constexpr DWORD OPCODE_DAMAGE = 12;
    static constexpr DWORD OPCODE_HEAL = 17;
    static constexpr DWORD OPCODE_POISON = 25;
    static constexpr DWORD OPCODE_THAC0 = 54;
    static constexpr DWORD OPCODE_SUMMON_CREATURE = 67;
    static constexpr DWORD OPCODE_SUMMONED = 68;
    static constexpr DWORD OPCODE_PORTRAIT_ICON = 142;
    static constexpr DWORD OPCODE_MAGIC_RESISTANCE = 166;
    static constexpr DWORD OPCODE_PROTECTION_FROM_SPELL = 206;

    // The default effect: a default record, no source, not done, first call.
    CGameEffect();
    // From an item or spell entry, as every opcode class constructs: with
    // bDice the entry's words at 28 and 32 are the dice count and size,
    // without it the highest and lowest level of the target.
    CGameEffect(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX, LONG nTargetY,
                BOOL bDice);
    // The record and the run-time fields; the sound is not shared.
    CGameEffect(const CGameEffect& cOther);
    CGameEffect& operator=(const CGameEffect&) = delete;
    virtual ~CGameEffect();

    // A new effect of this one's class carrying this record, owned by the
    // caller: not done, first call, its saved duration the record's duration.
    virtual CGameEffect* Copy() const;
    // What the effect does to the creature on each pass; FALSE ends the
    // running list pass. A plain effect changes nothing.
    virtual BOOL ApplyEffect(CGameSprite* pSprite);
    // Turns the duration into game ticks, waits out delays, ends a timed
    // effect at its end tick (done, not applied) and otherwise applies it.
    // FALSE for a creature that takes no effects. No class overrides it.
    virtual BOOL CheckTimingAndApply(CGameSprite* pSprite);
    // Work done once when the effect takes hold; nothing by default.
    virtual void OnStart(CGameSprite* pSprite);
    // Run with the owner after the effect was rebuilt from an entry list.
    virtual BOOL OnLoadFromItemEffect(CGameSprite* pOwner);
    // The saving throw and magic resistance against the creature with its
    // first six roll bytes (bit 7 of a byte is set once that roll has been
    // reported): TRUE when the effect is to take hold.
    virtual BOOL CheckSave(CGameSprite* pSprite, BYTE* pRolls);
    // Whether the dice pair, rather than the level pair, goes back into an
    // entry's words at 28 and 32.
    virtual BOOL UsesDice() const;
    // The opcode's text from the rule table "EFFTEXT", when the feedback
    // options show effect texts.
    virtual void DisplayEffectText(CGameSprite* pSprite);

    // The same at game tick nNow for a creature known to take effects: what
    // a list's pass runs, having asked the clock and the creature once. Most
    // checks apply a running, lasting or stored effect: that road is told
    // apart from the others without a branch on the mode, which lists of
    // mixed effects would keep guessing wrong.
    BOOL CheckTimingAndApplyAt(CGameSprite* pSprite, DWORD nNow) {
        const DWORD nMode = m_durationType;
        const bool bRunning = nMode == TIMING_RUNNING;
        const bool bEnded = bRunning & (nNow >= m_duration);
        const bool bChanges = !bRunning & (nMode <= TIMING_DELAYED_WHILE_EQUIPPED) & (nMode != TIMING_PERMANENT) &
                              (nMode != TIMING_WHILE_EQUIPPED);
        if (!(bEnded | bChanges)) return ApplyEffect(pSprite);
        return CheckTimingChange(pSprite, nNow);
    }
    // Whether the object takes no effects: it has no script identity.
    static BOOL TakesNoEffects(CGameSprite* pSprite);

    // Whether the effect takes hold on the creature, with its seven roll
    // bytes: probability, refused sources and opcodes, saving throw,
    // immunities, spell level and level range; starts it when its timing
    // needs no delay. The caller keeps or deletes the effect.
    BOOL CheckAdd(CGameSprite* pSprite, BYTE* pRolls);
    // The attack triggers of a hostile source, then OnStart.
    void StartEffect(CGameSprite* pSprite);
    // Whether a delayed or running effect has reached its end tick.
    BOOL IsDue() const;
    // Same source resource, opcode, parameters, timing, duration, target
    // type, probabilities and power; bStrict compares the source point and
    // object too.
    BOOL IsSameEffect(const CGameEffect& cOther, BOOL bStrict) const;
    // Plays a sound at the creature with the effect's own sound object, and
    // tells the other players.
    void PlaySound(const CResRef& cSound, CGameSprite* pSprite);
    // The record as an item entry, owned by the caller.
    ITEM_EFFECT* GetItemEffect() const;
    // The same into an entry the caller has.
    void FillItemEffect(ITEM_EFFECT& cEntry) const;
    // Copies a stored record into this one's but for its reserved bytes.
    void CopyFromBase(const CGameEffectBase& cRecord);
    void SetOpcode(DWORD nOpcode) { m_effectId = nOpcode & 0xFFFF; }

    // A new effect of the opcode's class from an entry, owned by the caller;
    // null for an opcode without a class (61, 257, above 296). A dice size of
    // -1 becomes 0 in the caller's entry first.
    static CGameEffect* CreateFromItemEffect(ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId,
                                             const POINT& ptTarget);
    // The same from a stored record, by the low 16 bits of its opcode.
    static CGameEffect* CreateFromStoredEffect(const CGameEffectBase& cRecord);
    // Empties an entry for a builder: the opcode, probability 100, zeros;
    // the resource name is left as it is.
    static void ClearItemEffect(ITEM_EFFECT* pEffect, WORD nOpcode);

    // The dice of an effect's record, summed in 64 bits: a count and a size
    // from data can make a sum that no 32-bit field holds, and the caller
    // holds it to the field it goes into (ClampToLong, ClampToShort).
    // With a creature's luck: nCount dice, held to 0..MAX_DICE, of
    // 1 + RandomRange(nSize, nBias) each, so that the bias moves every die
    // within 1..nSize (a size below 1 counts 1 a die).
    static LONGLONG RollDiceWithLuck(LONG nCount, LONG nSize, LONG nBias);
    // Plain: nCount dice, at most nMaxDice of them, of WinRand() % nSize + 1
    // each; nothing for a size below 1.
    static LONGLONG RollDice(LONG nCount, LONG nSize, LONG nMaxDice);

    // A summoning effect that reached a door, a region or a container: the
    // creature it names comes out at the free square nearest the effect's
    // target point in that area, facing anywhere, and stays for the
    // effect's remaining time unless the effect is permanent. A creature
    // that cannot be made or placed is left out, logged. Update thread.
    static void SummonAtTarget(const CGameEffect& cSummon, CGameArea* pArea, const BYTE* pTerrainTable);

protected:
    // Copy for the class T: built from this effect's entry form and then
    // given this record whole.
    template <class T>
    CGameEffect* CopyAs() const {
        ITEM_EFFECT cEntry;
        FillItemEffect(cEntry);
        T* pCopy = new T(&cEntry, m_source, m_sourceId, m_target.x, m_target.y);
        pCopy->CopyFromBase(*this);
        return pCopy;
    }

private:
    // The timing checks that end an effect or change its mode.
    BOOL CheckTimingChange(CGameSprite* pSprite, DWORD nNow);

    // The effect's own sound, made when it first plays one; owned.
    CSound* m_pSound;
};

// Adds nBonus steps to a strength on the scale 1..17, 18, 18/01-50, 18/51-75,
// 18/76-90, 18/91-99, 18/00, 19..25 (exceptional strength only counts at 18).
// A bonus of 0 changes nothing; otherwise the strength ends within 1..25.
void ApplyStrengthBonus(SHORT& nStrength, SHORT& nStrengthExtra, LONG nBonus);
