// qvarea: prints what an area file holds, section by section, as the game
// reads it: the header, where each section lies, the song and rest blocks,
// and one line for each record, with the records the game would leave out
// and why.
//
//   qvarea <area file>
//
// The exit status is 0 for a file the game reads, 1 for one it refuses (the
// reason is printed), 2 for a wrong command line or a file that cannot be
// opened.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "areas/AreaFile.h"

namespace {

// The field need not end in a zero byte, so its eight bytes are copied into nine zeroed ones,
// which supplies the terminator. The pointer must reach a full eight-byte field. A field that
// starts with a zero byte counts as no name and prints as "-".
CString Name(const BYTE* pResRef) {
    char sz[9] = {};
    memcpy(sz, pResRef, 8);
    return sz[0] != 0 ? CString(sz) : CString("-");
}

// An empty name prints as a pair of quotes, so that the record's line still shows where the name
// belongs.
CString Text(const char* p) {
    const CString s = CAreaFile::NameOf(p);
    return s.IsEmpty() ? CString("\"\"") : s;
}

// "1 creature name", "2 creature names".
CString Count(DWORD n, const char* szThing) {
    // Only a count of 1 drops the "s", so zero gives "0 items". The plural is a bare "s", so
    // szThing has to be a phrase whose last word takes one.
    CString s;
    s.Format("%u %s%s", n, szThing, n == 1 ? "" : "s");
    return s;
}

// Facings 0 to 15 turn from south through west, north and east.
CString Facing(int nFacing) {
    // Each step is 22.5 degrees clockwise, so facing 6 lies 135 degrees on from south, which is
    // northwest.
    static const char* const FACINGS[16] = {"south", "south-southwest", "southwest", "west-southwest",
                                            "west",  "west-northwest",  "northwest", "north-northwest",
                                            "north", "north-northeast", "northeast", "east-northeast",
                                            "east",  "east-southeast",  "southeast", "south-southeast"};
    CString s;
    // The range is tested before the table is indexed; a facing of 16 prints as "16 (no facing)".
    s.Format("%d (%s)", nFacing, nFacing >= 0 && nFacing < 16 ? FACINGS[nFacing] : "no facing");
    return s;
}

// The words of the area type's bits, or "none".
CString AreaType(DWORD nType) {
    // A word's place in the table is its bit number, so the order must not change: type 0x05 has
    // bits 0 and 2 and gives "outdoor, weather".
    static const char* const BITS[7] = {"outdoor", "day and night", "weather",       "city",
                                        "forest",  "dungeon",       "extended night"};
    CString s;
    for (int i = 0; i < 7; i++) {
        if ((nType & (1u << i)) == 0) continue;
        if (!s.IsEmpty()) s += ", ";
        s += BITS[i];
    }
    // 0x7F covers the seven named bits. Whatever lies above them is reported once, however many
    // bits are set: 0x81 gives "outdoor, unknown bits" and 0x80 gives "unknown bits" alone.
    if ((nType & ~0x7Fu) != 0) s += s.IsEmpty() ? "unknown bits" : ", unknown bits";
    return s.IsEmpty() ? CString("none") : s;
}

// Kinds count from 1 while the table counts from 0, so kind 2 reads KINDS[1], "chest". Kinds 0 and
// 13 fail the range test and print as "unknown" beside their number.
CString ContainerKind(DWORD nKind) {
    static const char* const KINDS[12] = {"bag",   "chest",      "drawer",    "pile", "table",  "shelf",
                                          "altar", "nonvisible", "spellbook", "body", "barrel", "crate"};
    CString s;
    s.Format("kind %u (%s)", nKind, nKind >= 1 && nKind <= 12 ? KINDS[nKind - 1] : "unknown");
    return s;
}

// Song slots are chosen by song kind: 0 day, 1 night, 3 battle; the others
// are the slots that scripts ask for by number.
CString SongSlot(int nSlot) {
    CString s;
    if (nSlot == 0) {
        s = "day";
    } else if (nSlot == 1) {
        s = "night";
    } else if (nSlot == 3) {
        s = "battle";
    } else {
        // Slot 2 falls here too, along with 4 and up, and prints as "kind 2".
        s.Format("kind %d", nSlot);
    }
    return s;
}

// Prints the reason below the record line that was printed just before. sWhy has to stay a
// reference: callers run the check that fills the string in the other argument, and the order in
// which arguments are evaluated is not fixed, so a copy could be taken before the check has
// written it.
void Problem(BOOL bOk, const CString& sWhy) {
    if (!bOk) printf("      left out: %s\n", static_cast<LPCSTR>(sWhy));
}

// Rows follow the order of the table below, not the order of the offsets in the file.
void PrintSections(const CAreaFile& c) {
    const CAreaFileSections& s = c.GetSections();
    struct SRow {
        const char* szName;
        DWORD nOffset;
        DWORD nCount;
        DWORD nSize;
    };
    // The song and rest blocks have no count of their own, so a non-zero offset stands for one
    // block and zero for none. The explored section is already counted in bytes, hence its record
    // size of 1.
    const SRow aRows[] = {
        {"creatures", s.m_creaturesOffset, s.m_nCreatures, sizeof(CAreaFileCreature)},
        {"trigger regions", s.m_triggersOffset, s.m_nTriggers, sizeof(CAreaFileTrigger)},
        {"spawn points", s.m_spawnsOffset, s.m_nSpawns, sizeof(CAreaFileSpawningObject)},
        {"entrances", s.m_entrancesOffset, s.m_nEntrances, CAreaFile::ENTRANCE_SIZE},
        {"containers", s.m_containersOffset, s.m_nContainers, sizeof(CAreaFileContainer)},
        {"items", s.m_itemsOffset, s.m_nItems, sizeof(CItemRecord)},
        {"vertices", s.m_verticesOffset, s.m_nVertices, sizeof(CAreaFilePoint)},
        {"ambient sounds", s.m_soundsOffset, s.m_nSounds, sizeof(CAreaFileSoundObject)},
        {"variables", s.m_variablesOffset, s.m_nVariables, sizeof(CVariable)},
        {"explored bytes", s.m_exploredOffset, s.m_exploredSize, 1},
        {"doors", s.m_doorsOffset, s.m_nDoors, sizeof(CAreaFileDoorObject)},
        {"static animations", s.m_staticsOffset, s.m_nStatics, sizeof(CAreaFileStaticObject)},
        {"tiled objects", s.m_tiledObjectsOffset, s.m_nTiledObjects, sizeof(CAreaFileTiledObject)},
        {"song block", s.m_songsOffset, s.m_songsOffset != 0 ? 1u : 0u, sizeof(CAreaFileSongs)},
        {"rest block", s.m_restOffset, s.m_restOffset != 0 ? 1u : 0u, sizeof(CAreaFileRest)},
        {"notes", s.m_notesOffset, s.m_nNotes, sizeof(CAreaFileNote)},
    };
    printf("Sections:\n  %-18s %10s %8s %10s\n", "section", "offset", "count", "bytes");
    for (const SRow& r : aRows) {
        // The count is widened before it is multiplied, since the product of two 32-bit values may
        // not fit in 32 bits: 20,000,000 records of 256 bytes make 5,120,000,000.
        printf("  %-18s %10u %8u %10llu\n", r.szName, r.nOffset, r.nCount,
               static_cast<unsigned long long>(r.nCount) * r.nSize);
    }
}

void PrintHeader(const CAreaFile& c) {
    const CAreaFileHeader& h = c.GetHeader();
    const CAreaFileSections& s = c.GetSections();
    printf("Header:\n");
    // CString values pass through a cast to LPCSTR because a variadic call does not convert them.
    // The temporaries behind those pointers live until the whole printf call is done, so the casts
    // must stay inside it.
    printf("  tile layout %s, last saved at %u s, flags 0x%x%s, area type 0x%x (%s)\n",
           static_cast<LPCSTR>(h.m_wedName.GetResRefString()), h.m_lastSaved, h.m_dwFlags,
           (h.m_dwFlags & 1) != 0 ? " (no saving)" : "", h.m_areaType, static_cast<LPCSTR>(AreaType(h.m_areaType)));
    printf("  rain %u%%, snow %u%%, fog %u%%, lightning %u%%\n", h.m_rainProbability, h.m_snowProbability,
           h.m_fogProbability, h.m_lightningProbability);
    printf("  north %s (0x%x), east %s (0x%x), south %s (0x%x), west %s (0x%x)\n",
           static_cast<LPCSTR>(Name(h.m_northArea.GetData())), h.m_northFlags,
           static_cast<LPCSTR>(Name(h.m_eastArea.GetData())), h.m_eastFlags,
           static_cast<LPCSTR>(Name(h.m_southArea.GetData())), h.m_southFlags,
           static_cast<LPCSTR>(Name(h.m_westArea.GetData())), h.m_westFlags);
    // The first byte is tested here because Name would turn an empty script name into "-" and hide
    // the fallback.
    printf("  script %s\n",
           s.m_scriptName[0] != 0 ? static_cast<LPCSTR>(Name(s.m_scriptName)) : "(named like the tile layout)");
}

void PrintBlocks(const CAreaFile& c) {
    CAreaFileSongs cSongs;
    // The block is printed only when GetSongs reports that it filled cSongs; otherwise a line says
    // that there is none.
    if (c.GetSongs(cSongs)) {
        printf("Songs:");
        for (int i = 0; i < 10; i++) {
            // Only the low byte counts; 0 and -1 play nothing.
            const int nSong = static_cast<signed char>(cSongs.m_songs[i] & 0xFF);
            // The comma goes before each slot except the first, so the list reads "Songs: day 5,
            // night none" with nothing left over at the end.
            printf("%s %s ", i == 0 ? "" : ",", static_cast<LPCSTR>(SongSlot(i)));
            // A stored 0x105 has the low byte 5 and prints 5. A low byte of 0xFF becomes -1
            // through the signed cast and prints "none", whatever the higher bytes hold.
            if (nSong == 0 || nSong == -1) {
                printf("none");
            } else {
                printf("%d", nSong);
            }
        }
        // The slot loop leaves its line open, so this format starts with the line break.
        printf("\n  day ambient %s, %s at %u%%; night ambient %s, %s at %u%%; reverb %u\n",
               static_cast<LPCSTR>(Name(cSongs.m_dayAmbient[0])), static_cast<LPCSTR>(Name(cSongs.m_dayAmbient[1])),
               cSongs.m_dayAmbientVolume, static_cast<LPCSTR>(Name(cSongs.m_nightAmbient[0])),
               static_cast<LPCSTR>(Name(cSongs.m_nightAmbient[1])), cSongs.m_nightAmbientVolume, cSongs.m_reverb);
    } else {
        printf("Songs: none (no song plays)\n");
    }
    CAreaFileRest cRest;
    if (c.GetRest(cRest)) {
        printf("Rest: %s, %s, at most %u, chances %u%% by day and %u%% by night, %s\n",
               static_cast<LPCSTR>(Text(reinterpret_cast<const char*>(cRest.m_name))),
               static_cast<LPCSTR>(Count(cRest.m_nCreatures, "creature name")), cRest.m_maxCreatures, cRest.m_dayChance,
               cRest.m_nightChance, cRest.m_enabled != 0 ? "interruptions on" : "interruptions off");
    } else {
        printf("Rest: none\n");
    }
}

// Each loop fetches a record by its index, which counts from 0 within its section, and prints one
// line for it. Creatures, doors, trigger regions, tiled objects, sounds and containers are then
// checked, which may add a "left out" line; the other sections have no check here.
void PrintRecords(const CAreaFile& c) {
    const CAreaFileSections& s = c.GetSections();
    // One string serves all the checks. Problem reads it only after a failed check, so text from
    // an earlier record does not show up under one that passes.
    CString sWhy;
    for (DWORD i = 0; i < s.m_nEntrances; i++) {
        CAreaEntrance r;
        c.GetEntrance(i, r);
        printf("  entrance %u %s at (%d, %d) facing %s\n", i, static_cast<LPCSTR>(Text(r.m_name)), r.m_x, r.m_y,
               static_cast<LPCSTR>(Facing(r.m_facing)));
    }
    for (DWORD i = 0; i < s.m_nVariables; i++) {
        CVariable r;
        c.GetVariable(i, r);
        printf("  variable %u %s = %d\n", i, static_cast<LPCSTR>(r.GetName()), r.m_nValue);
    }
    for (DWORD i = 0; i < s.m_nCreatures; i++) {
        CAreaFileCreature r;
        c.GetCreature(i, r);
        // A creature whose file name starts with a zero byte is reported as embedded in the area
        // file.
        printf("  creature %u %s at (%d, %d), %s\n", i, static_cast<LPCSTR>(Text(r.m_scriptName)), r.m_posX, r.m_posY,
               r.m_creatureFile[0] != 0 ? static_cast<LPCSTR>("file " + Name(r.m_creatureFile)) : "embedded file");
        Problem(c.CheckCreature(r, sWhy), sWhy);
    }
    for (DWORD i = 0; i < s.m_nDoors; i++) {
        CAreaFileDoorObject r;
        c.GetDoorObject(i, r);
        // Bit 0 is open and bit 1 is locked, tested separately: flags of 2 print "closed, locked"
        // and flags of 3 "open, locked".
        printf("  door %u %s: tiles %s, %s%s, outlines %u and %u points, squares %u and %u\n", i,
               static_cast<LPCSTR>(Text(r.m_name)), static_cast<LPCSTR>(Name(r.m_tiledDoorName)),
               (r.m_dwFlags & 1) != 0 ? "open" : "closed", (r.m_dwFlags & 2) != 0 ? ", locked" : "",
               r.m_openSelectionPointCount, r.m_closedSelectionPointCount, r.m_openSearchSquaresCount,
               r.m_closedSearchSquaresCount);
        Problem(c.CheckDoorObject(r, sWhy), sWhy);
    }
    static const char* const KINDS[3] = {"proximity", "information", "travel"};
    for (DWORD i = 0; i < s.m_nTriggers; i++) {
        CAreaFileTrigger r;
        c.GetTrigger(i, r);
        // Both bounds are tested before the table is indexed, so an odd type prints as "unknown".
        const char* szKind = r.m_triggerType >= 0 && r.m_triggerType < 3 ? KINDS[r.m_triggerType] : "unknown";
        printf("  trigger region %u %s: %s, %s", i, static_cast<LPCSTR>(Text(r.m_name)), szKind,
               static_cast<LPCSTR>(Count(r.m_pickPointCount, "outline point")));
        // Only type 2, travel, shows a destination. The line break waits for it and must still
        // come before Problem, which starts a line of its own.
        if (r.m_triggerType == 2) printf(", to %s", static_cast<LPCSTR>(Name(r.m_destinationArea)));
        printf("\n");
        Problem(c.CheckTrigger(r, sWhy), sWhy);
    }
    for (DWORD i = 0; i < s.m_nTiledObjects; i++) {
        CAreaFileTiledObject r;
        c.GetTiledObject(i, r);
        // Bit 0 of the flags picks the state: set means secondary, clear means primary.
        printf("  tiled object %u %s: tiles %s, %s state, squares %u and %u\n", i, static_cast<LPCSTR>(Text(r.m_name)),
               static_cast<LPCSTR>(Name(r.m_tiledObjectId)), (r.m_dwFlags & 1) != 0 ? "secondary" : "primary",
               r.m_primarySearchSquaresCount, r.m_secondarySearchSquaresCount);
        Problem(c.CheckTiledObject(r, sWhy), sWhy);
    }
    for (DWORD i = 0; i < s.m_nSpawns; i++) {
        CAreaFileSpawningObject r;
        c.GetSpawningObject(i, r);
        printf("  spawn point %u %s at (%u, %u): %s, every %u s, %s\n", i, static_cast<LPCSTR>(Text(r.m_name)),
               r.m_posX, r.m_posY, static_cast<LPCSTR>(Count(r.m_nCreatures, "creature name")), r.m_frequency,
               r.m_enabled != 0 ? "enabled" : "disabled");
    }
    for (DWORD i = 0; i < s.m_nSounds; i++) {
        CAreaFileSoundObject r;
        c.GetSoundObject(i, r);
        // Only bit 1 decides here: flags of 2 or 3 print "looping", flags of 1 "periodic".
        printf("  ambient sound %u %s at (%u, %u): %s, %s\n", i, static_cast<LPCSTR>(Text(r.m_name)), r.m_posX,
               r.m_posY, static_cast<LPCSTR>(Count(r.m_soundObjectNum, "sound")),
               (r.m_dwFlags & 2) != 0 ? "looping" : "periodic");
        Problem(c.CheckSoundObject(r, sWhy), sWhy);
    }
    for (DWORD i = 0; i < s.m_nStatics; i++) {
        CAreaFileStaticObject r;
        c.GetStaticObject(i, r);
        printf("  static animation %u %s at (%u, %u): %s sequence %u\n", i, static_cast<LPCSTR>(Text(r.m_name)),
               r.m_posX, r.m_posY, static_cast<LPCSTR>(Name(r.m_cellName)), r.m_sequence);
    }
    for (DWORD i = 0; i < s.m_nContainers; i++) {
        CAreaFileContainer r;
        c.GetContainer(i, r);
        printf("  container %u %s at (%u, %u): %s, %s, %s\n", i, static_cast<LPCSTR>(Text(r.m_name)), r.m_posX,
               r.m_posY, static_cast<LPCSTR>(ContainerKind(r.m_containerType)),
               static_cast<LPCSTR>(Count(r.m_itemCount, "item")),
               static_cast<LPCSTR>(Count(r.m_pickPointCount, "outline point")));
        Problem(c.CheckContainer(r, sWhy), sWhy);
    }
    for (DWORD i = 0; i < s.m_nNotes; i++) {
        CAreaFileNote r;
        c.GetNote(i, r);
        printf("  note %u at (%u, %u): text %d\n", i, r.m_x, r.m_y, r.m_textRef);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool bHelp = argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
    // The count is tested before argv[1] is read. A leading "-" is taken for an unknown option, so
    // a file with such a name has to be given with a path, as in "./-name".
    if (bHelp || argc != 2 || argv[1][0] == '-') {
        fprintf(bHelp ? stdout : stderr, "usage: qvarea <area file>\n");
        return bHelp ? 0 : 2;
    }
    // Binary mode keeps the bytes as they are; text mode on Windows would translate line ends and
    // shift every offset after them.
    std::ifstream cIn(argv[1], std::ios::binary);
    if (!cIn) {
        fprintf(stderr, "qvarea: cannot open %s\n", argv[1]);
        return 2;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The stream buffer iterators also keep whitespace bytes, which formatted reading
    // would skip.
    const std::vector<BYTE> aBytes((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
    CAreaFile cFile;
    CString sWhy;
    printf("%s: %zu bytes\n", argv[1], aBytes.size());
    // The size is tested first because the cast to DWORD would cut a larger one: 0x100000010 bytes
    // would pass as 16. aBytes is declared before cFile and so outlives it.
    if (aBytes.size() > 0xFFFFFFFFu || !cFile.Open(aBytes.data(), static_cast<DWORD>(aBytes.size()), sWhy)) {
        printf("The game refuses it: %s\n", static_cast<LPCSTR>(sWhy));
        return 1;
    }
    // The printers read cFile and so run only once Open has accepted the bytes.
    PrintHeader(cFile);
    PrintSections(cFile);
    PrintBlocks(cFile);
    printf("Records:\n");
    PrintRecords(cFile);
    return 0;
}
