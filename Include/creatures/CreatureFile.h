// Where a creature file keeps its base statistics. The creature copies the
// block whole and works on it in file layout, so the rules name its fields by
// their file offsets.
#pragma once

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
