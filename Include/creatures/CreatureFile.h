// The creature file ("CRE V9.0"): an 828-byte head (signature, the base
// statistics, the script specifier, the script name, the section table and
// the dialog) followed by its sections: known spells, memorisation levels,
// memorised spells, the 80-byte slot table, the 20-byte item records and the
// effects. The creature copies the base statistics block whole and works on
// it in file layout, so the rules name its fields by their file offsets.
//
// Creature bytes arrive from resources, area files, saved games, exported
// characters and other players: CCreatureFileLayout checks a file whole
// before a creature takes anything from it.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

#define CGAMESPRITE_BASESTATS_SIZE 720
#define CGAMESPRITE_BASESTATS_FILE_OFFSET 8
// Non-zero while the creature is deactivated: taken out of its area's
// active list and search map, and passed over by the area's searches.
#define CGAMESPRITE_BASESTATS_DEACTIVATED 624
// The creature-file flags word (32-bit): bit 0x800 a player's character;
// bits 0x8 to 0x100 the class a dual-classed character left.
#define CGAMESPRITE_BASESTATS_FLAGS 16
// The state flags as the file stores them (32-bit; bit 0x800 dead).
#define CGAMESPRITE_BASESTATS_STATE 32
// Current hit points (signed 16-bit).
#define CGAMESPRITE_BASESTATS_HITPOINTS 36
// The creature's own reputation (unsigned 16-bit); a party member's is the
// party's.
#define CGAMESPRITE_BASESTATS_REPUTATION 68
// Morale (unsigned 8-bit).
#define CGAMESPRITE_BASESTATS_MORALE 575
// The colour byte that picks the creature's name colour from the speaker
// colour table (8-bit).
#define CGAMESPRITE_BASESTATS_NAME_COLOR 46
// The kit the creature follows (16-bit); its mage school, if it is one,
// makes spells of that school harder to resist.
#define CGAMESPRITE_BASESTATS_KIT 0x246

// Where the base statistics keep what the creature itself reads and writes
// (file offsets).
#define CGAMESPRITE_BASESTATS_LONG_NAME 8
#define CGAMESPRITE_BASESTATS_XP_VALUE 20
#define CGAMESPRITE_BASESTATS_GOLD 28
#define CGAMESPRITE_BASESTATS_MAX_HITPOINTS 38
#define CGAMESPRITE_BASESTATS_ANIMATION 40
// Seven colour range values; 255 reads as 0.
#define CGAMESPRITE_BASESTATS_COLORS 44
#define CGAMESPRITE_BASESTATS_COLOR_COUNT 7
// 0: the effects section holds 48-byte item-effect records; else 264-byte
// stored records (the writer always writes those).
#define CGAMESPRITE_BASESTATS_EFFECT_VERSION 51
#define CGAMESPRITE_BASESTATS_PORTRAIT_SMALL 52
#define CGAMESPRITE_BASESTATS_THAC0 82
// The number of attacks and the five saving throws, one byte each.
#define CGAMESPRITE_BASESTATS_ATTACKS 83
// Fifteen proficiency bytes: bits 0 to 2 the proficiency in use, 3 to 5
// one kept aside.
#define CGAMESPRITE_BASESTATS_PROFICIENCIES 110
#define CGAMESPRITE_BASESTATS_SPEECH 164
#define CGAMESPRITE_BASESTATS_LEVEL1 564
#define CGAMESPRITE_BASESTATS_CON 573
#define CGAMESPRITE_BASESTATS_MORALE_BREAK 576
// Five script names (slots 0, 3, 4, 5 and 6), eight characters each.
#define CGAMESPRITE_BASESTATS_SCRIPTS 584
#define CGAMESPRITE_BASESTATS_HOME_SET 702
#define CGAMESPRITE_BASESTATS_REMOVE_PENDING 724
// The home point (16-bit x and y) and facing, recorded at the first entry
// into an area; the fade level (0 opaque to 255 invisible) and its step.
#define CGAMESPRITE_BASESTATS_HOME_X 704
#define CGAMESPRITE_BASESTATS_HOME_Y 706
#define CGAMESPRITE_BASESTATS_HOME_FACING 708
#define CGAMESPRITE_BASESTATS_FADE_LEVEL 725
#define CGAMESPRITE_BASESTATS_FADE_STEP 726
// Bit 0: the creature was made harder for Nightmare Mode.
#define CGAMESPRITE_BASESTATS_NIGHTMARE 727

class CCreatureFileLayout {
public:
    static constexpr DWORD HEAD_SIZE = 828;
    static constexpr DWORD SLOT_TABLE_SIZE = 80;
    static constexpr DWORD KNOWN_SPELL_SIZE = 12;
    static constexpr DWORD MEMORIZATION_LEVEL_SIZE = 16;
    static constexpr DWORD MEMORIZED_SPELL_SIZE = 12;
    static constexpr DWORD ITEM_SIZE = 20;
    static constexpr DWORD EFFECT_SIZE = 264;
    static constexpr DWORD ITEM_EFFECT_SIZE = 48;
    // Head offsets of what follows the base statistics.
    static constexpr DWORD SPECIFIER = 728;
    static constexpr DWORD INSTANCE = 740;
    static constexpr DWORD SCRIPT_NAME = 744;
    static constexpr DWORD SCRIPT_NAME_SIZE = 32;
    static constexpr DWORD SECTION_TABLE = 776;
    static constexpr DWORD DIALOG = 820;
    // Slot-table entries: 38 item entries, then the selected weapon and its
    // ability. An empty slot's entry, and the selected weapon's entry for
    // the fist and for slot 34.
    static constexpr int SLOT_ENTRIES = 38;
    static constexpr int SLOT_ENTRY_SELECTED = 38;
    static constexpr int SLOT_ENTRY_ABILITY = 39;
    static constexpr WORD SLOT_EMPTY = 0xFFFF;
    static constexpr WORD SELECTED_FIST = 1000;
    // The creature's three kinds of spell levels.
    static constexpr WORD TYPE_PRIEST = 0;
    static constexpr WORD TYPE_WIZARD = 1;
    static constexpr WORD TYPE_INNATE = 2;
    static constexpr WORD PRIEST_LEVELS = 7;
    static constexpr WORD WIZARD_LEVELS = 9;
    static constexpr WORD INNATE_LEVELS = 1;

    // Checks the bytes as a whole creature file: the signature, the head,
    // every section inside the bytes, the spells' kinds and levels, the
    // memorisation records' spells inside their section, every slot-table
    // entry naming an item record, and the size exactly what the head and
    // the sections add up to. FALSE names the fault in sWhy. Sizes are
    // reckoned in 64 bits, so no count can wrap them.
    BOOL Read(const BYTE* pData, DWORD nSize, CString& sWhy);

    // The levels a spell type has (0 for a type that is none of the three).
    // Inline: every walk over a creature's spell lists asks it per level.
    static constexpr WORD LevelsOfType(WORD nType) {
        return nType == TYPE_PRIEST   ? PRIEST_LEVELS
               : nType == TYPE_WIZARD ? WIZARD_LEVELS
               : nType == TYPE_INNATE ? INNATE_LEVELS
                                      : 0;
    }

    DWORD m_nKnownSpellOffset = 0;
    DWORD m_nKnownSpells = 0;
    DWORD m_nMemorizationLevelOffset = 0;
    DWORD m_nMemorizationLevels = 0;
    DWORD m_nMemorizedSpellOffset = 0;
    // The memorised spells the level records name together.
    DWORD m_nMemorizedSpells = 0;
    DWORD m_nSlotTableOffset = 0;
    DWORD m_nItemOffset = 0;
    DWORD m_nItems = 0;
    DWORD m_nEffectOffset = 0;
    DWORD m_nEffects = 0;
    // EFFECT_SIZE or ITEM_EFFECT_SIZE, by the base statistics' version byte.
    DWORD m_nEffectSize = EFFECT_SIZE;
};
