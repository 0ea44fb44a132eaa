// The records of an area file ("AREAV1.0"), byte for byte as they lie in the
// file (little-endian, no padding). The area's loader copies each record out
// of the file through the bounded reader and hands the copy to the object
// that the record describes; the objects write their records back the same
// way. Point lists, items and embedded creature files are not in the records:
// a record names them by a start index (or offset) and a count, and the area
// writer turns the lists an object hands back into those indices.
#pragma once

#include "WinTypes.h"

#pragma pack(push, 1)

// The section table behind the 8-byte signature and the 76-byte header the
// area keeps (CAreaFileHeader): where each kind of record lies and how many
// there are.
struct CAreaFileSections {
    DWORD m_creaturesOffset;
    WORD m_nCreatures;
    WORD m_nTriggers;
    DWORD m_triggersOffset;
    DWORD m_spawnsOffset;
    DWORD m_nSpawns;
    DWORD m_entrancesOffset;
    DWORD m_nEntrances;
    DWORD m_containersOffset;
    WORD m_nContainers;
    WORD m_nItems;
    DWORD m_itemsOffset;
    DWORD m_verticesOffset;
    WORD m_nVertices;
    WORD m_nSounds;
    DWORD m_soundsOffset;
    DWORD m_variablesOffset;
    WORD m_nVariables;
    BYTE m_unused1[6];
    // The area script; empty means the one named like the tile layout.
    BYTE m_scriptName[8];
    DWORD m_exploredSize;
    DWORD m_exploredOffset;
    DWORD m_nDoors;
    DWORD m_doorsOffset;
    DWORD m_nStatics;
    DWORD m_staticsOffset;
    DWORD m_nTiledObjects;
    DWORD m_tiledObjectsOffset;
    // 0: the file has no such block.
    DWORD m_songsOffset;
    DWORD m_restOffset;
    DWORD m_notesOffset;
    DWORD m_nNotes;
    BYTE m_unused2[80];
};

// A point of the shared vertex table: outline vertices in area pixels,
// search squares in squares.
struct CAreaFilePoint {
    WORD x;
    WORD y;
};

// A stored item, as containers, creature files and stores keep it.
struct CItemRecord {
    BYTE m_resRef[8];
    WORD m_wValue;
    WORD m_usageCount[3];
    DWORD m_dwFlags;
};

// The songs of the times of day, the ambient loops and the reverb.
struct CAreaFileSongs {
    // Song numbers by song kind; the low byte is a signed song number.
    LONG m_songs[10];
    BYTE m_dayAmbient[2][8];
    DWORD m_dayAmbientVolume;
    BYTE m_nightAmbient[2][8];
    DWORD m_nightAmbientVolume;
    DWORD m_reverb;
    BYTE m_reserved[60];
};

// What a rest in the area may wake up.
struct CAreaFileRest {
    BYTE m_name[32];
    LONG m_strRefs[10];
    BYTE m_creatures[10][8];
    WORD m_nCreatures;
    WORD m_wUnknown;
    DWORD m_removalTime;
    WORD m_restrictionDistance;
    WORD m_restrictionToObject;
    WORD m_maxCreatures;
    WORD m_enabled;
    WORD m_dayChance;
    WORD m_nightChance;
    BYTE m_reserved[56];
};

struct CAreaFileCreature {
    char m_scriptName[32];
    SHORT m_posX;
    SHORT m_posY;
    WORD m_destX;
    WORD m_destY;
    BYTE m_unused1[4];
    WORD m_spawned;
    BYTE m_unused2[6];
    WORD m_orientation;
    BYTE m_unused3[2];
    // Seconds; -1 never.
    LONG m_removalTime;
    WORD m_restrictionDistance;
    WORD m_restrictionToObject;
    DWORD m_schedule;
    DWORD m_nTimesTalkedTo;
    BYTE m_dialog[8];
    BYTE m_scripts[6][8];
    // Empty (first byte 0) when the creature file is embedded.
    BYTE m_creatureFile[8];
    // From the start of the area file.
    DWORD m_creatureOffset;
    DWORD m_creatureSize;
    BYTE m_reserved[128];
};

struct CAreaFileTrigger {
    char m_name[32];
    SHORT m_triggerType;
    WORD m_bounds[4];
    WORD m_pickPointCount;
    DWORD m_pickPointStart;
    BYTE m_unused1[4];
    LONG m_cursorType;
    BYTE m_destinationArea[8];
    char m_entranceName[32];
    DWORD m_dwFlags;
    LONG m_infoText;
    WORD m_trapDetectionDifficulty;
    SHORT m_trapRemovalDifficulty;
    SHORT m_trapped;
    SHORT m_trapDetected;
    WORD m_trapLaunchX;
    WORD m_trapLaunchY;
    BYTE m_keyType[8];
    BYTE m_scriptName[8];
    SHORT m_activationX;
    SHORT m_activationY;
    LONG m_alternativeX;
    LONG m_alternativeY;
    BYTE m_reserved[52];
};

struct CAreaFileSpawningObject {
    char m_name[32];
    WORD m_posX;
    WORD m_posY;
    BYTE m_creatures[10][8];
    WORD m_nCreatures;
    WORD m_difficulty;
    WORD m_frequency;
    WORD m_flags;
    DWORD m_removalTime;
    WORD m_restrictionDistance;
    WORD m_restrictionToObject;
    WORD m_maxCreatures;
    WORD m_enabled;
    DWORD m_schedule;
    WORD m_dayChance;
    WORD m_nightChance;
    BYTE m_reserved[56];
};

struct CAreaFileContainer {
    char m_name[32];
    WORD m_posX;
    WORD m_posY;
    WORD m_containerType;
    WORD m_lockDifficulty;
    DWORD m_dwFlags;
    WORD m_trapDetectionDifficulty;
    WORD m_trapRemovalDifficulty;
    WORD m_trapped;
    WORD m_trapDetected;
    WORD m_trapLaunchX;
    WORD m_trapLaunchY;
    WORD m_bounds[4];
    DWORD m_startingItem;
    DWORD m_itemCount;
    BYTE m_trapScriptName[8];
    DWORD m_pickPointStart;
    WORD m_pickPointCount;
    WORD m_storedWord;
    char m_trapNotifyName[32];
    BYTE m_keyType[8];
    DWORD m_storedDword;
    BYTE m_reserved[60];
};

struct CAreaFileSoundObject {
    char m_name[32];
    WORD m_posX;
    WORD m_posY;
    WORD m_range;
    WORD m_wUnused1;
    DWORD m_pitchVariance;
    WORD m_volumeVariance;
    WORD m_volume;
    BYTE m_sounds[10][8];
    WORD m_soundObjectNum;
    WORD m_wUnused2;
    DWORD m_period;
    DWORD m_periodDeviation;
    DWORD m_hourMask;
    DWORD m_dwFlags;
    BYTE m_reserved[64];
};

struct CAreaFileDoorObject {
    char m_name[32];
    BYTE m_tiledDoorName[8];
    DWORD m_dwFlags;
    DWORD m_openSelectionPointStart;
    WORD m_openSelectionPointCount;
    WORD m_closedSelectionPointCount;
    DWORD m_closedSelectionPointStart;
    WORD m_openBounds[4];
    WORD m_closedBounds[4];
    DWORD m_openSearchSquaresStart;
    WORD m_openSearchSquaresCount;
    WORD m_closedSearchSquaresCount;
    DWORD m_closedSearchSquaresStart;
    SHORT m_storedWord1;
    SHORT m_storedWord2;
    BYTE m_openSound[8];
    BYTE m_closeSound[8];
    LONG m_cursorType;
    WORD m_trapDetectionDifficulty;
    SHORT m_trapRemovalDifficulty;
    SHORT m_trapped;
    SHORT m_trapDetected;
    SHORT m_trapLaunchX;
    SHORT m_trapLaunchY;
    BYTE m_keyType[8];
    BYTE m_trapScriptName[8];
    LONG m_secretDetectionDifficulty;
    DWORD m_lockDifficulty;
    WORD m_use1X;
    WORD m_use1Y;
    WORD m_use2X;
    WORD m_use2Y;
    BYTE m_reserved[48];
};

struct CAreaFileStaticObject {
    char m_name[32];
    WORD m_posX;
    WORD m_posY;
    DWORD m_hourMask;
    BYTE m_cellName[8];
    WORD m_sequence;
    WORD m_frame;
    DWORD m_dwFlags;
    SHORT m_height;
    WORD m_translucency;
    BYTE m_reserved[16];
};

struct CAreaFileTiledObject {
    char m_name[32];
    BYTE m_tiledObjectId[8];
    DWORD m_dwFlags;
    DWORD m_primarySearchSquaresStart;
    WORD m_primarySearchSquaresCount;
    WORD m_secondarySearchSquaresCount;
    DWORD m_secondarySearchSquaresStart;
    BYTE m_reserved[48];
};

// A note pinned to a point of the area.
struct CAreaFileNote {
    WORD m_x;
    WORD m_y;
    LONG m_textRef;
    DWORD m_dwFlags;
    LONG m_buttonId;
    BYTE m_reserved[36];
};

#pragma pack(pop)

static_assert(sizeof(CAreaFileSections) == 200, "the section table is 200 bytes");
static_assert(sizeof(CAreaFilePoint) == 4, "a vertex is 4 bytes");
static_assert(sizeof(CItemRecord) == 20, "a stored item is 20 bytes");
static_assert(sizeof(CAreaFileSongs) == 144, "the song block is 144 bytes");
static_assert(sizeof(CAreaFileRest) == 228, "the rest block is 228 bytes");
static_assert(sizeof(CAreaFileCreature) == 272, "a creature record is 272 bytes");
static_assert(sizeof(CAreaFileTrigger) == 196, "a trigger region record is 196 bytes");
static_assert(sizeof(CAreaFileSpawningObject) == 200, "a spawn point record is 200 bytes");
static_assert(sizeof(CAreaFileContainer) == 192, "a container record is 192 bytes");
static_assert(sizeof(CAreaFileSoundObject) == 212, "an ambient sound record is 212 bytes");
static_assert(sizeof(CAreaFileDoorObject) == 200, "a door record is 200 bytes");
static_assert(sizeof(CAreaFileStaticObject) == 76, "a static animation record is 76 bytes");
static_assert(sizeof(CAreaFileTiledObject) == 104, "a tiled object record is 104 bytes");
static_assert(sizeof(CAreaFileNote) == 52, "a note record is 52 bytes");
