/*
 * Turns a JSON description of an area into the binary area file. Tables of fields say which key
 * goes to which offset of a record, and BuildRecord follows them, while points, container items
 * and embedded creature files collect in the shared STables. AreaFromJson first adds generated
 * objects if asked, then builds the records, and last appends the blocks one after another,
 * writing each block's offset and count back into the header at the front. Records refer to points
 * and items by index, but to creature files by file offset, which is corrected once those files
 * have their place.
 */
#include "AreaWriter.h"

#include <algorithm>
#include <map>

#include "JsonLibrary.h"

#include "CreatureWriter.h"
#include "JsonSource.h"

namespace {

// Sizes in bytes. Blocks are appended after the header, so the first of them starts at offset 284.
const uint32_t HEADER_SIZE = 284;
const uint32_t SONGS_SIZE = 144;
const uint32_t REST_SIZE = 228;

// The kinds of record fields a source names.
enum EKind { TEXT32, RESREF, U8, U16, S16, U32, S32, POINT16, POINT32, BOX, RESREFS, DWORDS };

// One field of a record: the JSON key, the byte offset from the start of the record and the way to
// store the value. The offset plus the stored width must stay within the record's nSize, as the
// Put functions do not check it.
struct SField {
    const char* szKey;
    uint32_t nOffset;
    EKind eKind;
    // For lists: the most entries.
    uint32_t nMax = 0;
};

// A point list of a record: where its start index and its count go.
struct SPointList {
    const char* szKey;
    uint32_t nStartOffset;
    uint32_t nCountOffset;
};

// A complete record layout. Bytes that no field or list names stay zero unless AreaFromJson fills
// them itself, so a gap between offsets is no mistake in a table. szSection is the key of the
// source that holds these records.
struct SRecordKind {
    const char* szSection;
    uint32_t nSize;
    std::vector<SField> aFields;
    std::vector<SPointList> aLists;
};

// The four lists share the area's one point table and go into it in the order given here. For
// "openSquares" the start index is a dword at 72 and the count a word at 76.
const SRecordKind DOORS = {
    "doors",
    200,
    {{"name", 0, TEXT32},          {"tiledDoor", 32, RESREF},   {"flags", 40, U32},
     {"openBox", 56, BOX},         {"closedBox", 64, BOX},      {"storedWord1", 84, S16},
     {"storedWord2", 86, S16},     {"openSound", 88, RESREF},   {"closeSound", 96, RESREF},
     {"cursor", 104, S32},         {"trapDetection", 108, U16}, {"trapRemoval", 110, S16},
     {"trapped", 112, S16},        {"trapDetected", 114, S16},  {"launch", 116, POINT16},
     {"key", 120, RESREF},         {"trapScript", 128, RESREF}, {"secretDetection", 136, S32},
     {"lockDifficulty", 140, U32}, {"use1", 144, POINT16},      {"use2", 148, POINT16}},
    {{"openOutline", 44, 48}, {"closedOutline", 52, 50}, {"openSquares", 72, 76}, {"closedSquares", 80, 78}}};

const SRecordKind TRIGGERS = {"triggers",
                              196,
                              {{"name", 0, TEXT32},
                               {"type", 32, S16},
                               {"box", 34, BOX},
                               {"cursor", 52, S32},
                               {"destination", 56, RESREF},
                               {"entrance", 64, TEXT32},
                               {"flags", 96, U32},
                               {"text", 100, S32},
                               {"trapDetection", 104, U16},
                               {"trapRemoval", 106, S16},
                               {"trapped", 108, S16},
                               {"trapDetected", 110, S16},
                               {"launch", 112, POINT16},
                               {"key", 116, RESREF},
                               {"script", 124, RESREF},
                               {"activation", 132, POINT16},
                               {"alternative", 136, POINT32}},
                              {{"outline", 44, 42}}};

// Bytes 64 to 71 are left out here: AreaFromJson puts the index of the first item and the item
// count there.
const SRecordKind CONTAINERS = {"containers",
                                192,
                                {{"name", 0, TEXT32},
                                 {"at", 32, POINT16},
                                 {"kind", 36, U16},
                                 {"lockDifficulty", 38, U16},
                                 {"flags", 40, U32},
                                 {"trapDetection", 44, U16},
                                 {"trapRemoval", 46, U16},
                                 {"trapped", 48, U16},
                                 {"trapDetected", 50, U16},
                                 {"launch", 52, POINT16},
                                 {"box", 56, BOX},
                                 {"trapScript", 72, RESREF},
                                 {"storedWord", 86, U16},
                                 {"trapNotify", 88, TEXT32},
                                 {"key", 120, RESREF},
                                 {"storedDword", 128, U32}},
                                {{"outline", 80, 84}}};

// Ten names of 8 bytes fill 48 to 127, right up to "count" at 128. Without a "count" in the source
// AreaFromJson stores the length of the list.
const SRecordKind SOUNDS = {"sounds",
                            212,
                            {{"name", 0, TEXT32},
                             {"at", 32, POINT16},
                             {"range", 36, U16},
                             {"pitchVariance", 40, U32},
                             {"volumeVariance", 44, U16},
                             {"volume", 46, U16},
                             {"sounds", 48, RESREFS, 10},
                             {"count", 128, U16},
                             {"period", 132, U32},
                             {"deviation", 136, U32},
                             {"hours", 140, U32},
                             {"flags", 144, U32}},
                            {}};

const SRecordKind STATICS = {"statics",
                             76,
                             {{"name", 0, TEXT32},
                              {"at", 32, POINT16},
                              {"hours", 36, U32},
                              {"cell", 40, RESREF},
                              {"sequence", 48, U16},
                              {"frame", 50, U16},
                              {"flags", 52, U32},
                              {"height", 56, S16},
                              {"translucency", 58, U16}},
                             {}};

// Ten creature names fill 36 to 115, so the limit of 10 cannot grow without running into "count"
// at 116, which also defaults to the length of the list.
const SRecordKind SPAWNS = {"spawnPoints",
                            200,
                            {{"name", 0, TEXT32},
                             {"at", 32, POINT16},
                             {"creatures", 36, RESREFS, 10},
                             {"count", 116, U16},
                             {"difficulty", 118, U16},
                             {"frequency", 120, U16},
                             {"flags", 122, U16},
                             {"removalTime", 124, U32},
                             {"restriction", 128, U16},
                             {"restrictionToObject", 130, U16},
                             {"max", 132, U16},
                             {"enabled", 134, U16},
                             {"schedule", 136, U32},
                             {"dayChance", 140, U16},
                             {"nightChance", 142, U16}},
                            {}};

const SRecordKind TILED = {"tiledObjects",
                           104,
                           {{"name", 0, TEXT32}, {"id", 32, RESREF}, {"flags", 40, U32}},
                           {{"primarySquares", 44, 48}, {"secondarySquares", 52, 50}}};

// AreaFromJson completes these records: it supplies defaults for "removalTime" and "schedule", and
// for an embedded creature it puts the offset at 136 and the size at 140, after "file".
const SRecordKind CREATURES = {"creatures",
                               272,
                               {{"name", 0, TEXT32},
                                {"at", 32, POINT16},
                                {"destination", 36, POINT16},
                                {"spawned", 44, U16},
                                {"facing", 52, U16},
                                {"removalTime", 56, S32},
                                {"restriction", 60, U16},
                                {"restrictionToObject", 62, U16},
                                {"schedule", 64, U32},
                                {"talked", 68, U32},
                                {"dialog", 72, RESREF},
                                {"scripts", 80, RESREFS, 6},
                                {"file", 128, RESREF}},
                               {}};

const SRecordKind ENTRANCES = {"entrances", 104, {{"name", 0, TEXT32}, {"at", 32, POINT16}, {"facing", 36, U16}}, {}};

const SRecordKind VARIABLES = {"variables", 84, {{"name", 0, TEXT32}, {"value", 40, S32}, {"text", 52, TEXT32}}, {}};

const SRecordKind NOTES = {
    "notes", 52, {{"at", 0, POINT16}, {"text", 4, S32}, {"flags", 8, U32}, {"button", 12, S32}}, {}};

// A single record instead of a list. The limits match the gaps: 10 dwords reach 40, and two names
// of 8 bytes reach from 40 to 56 and from 60 to 76.
const SRecordKind SONGS = {"songs",
                           SONGS_SIZE,
                           {{"songs", 0, DWORDS, 10},
                            {"dayAmbient", 40, RESREFS, 2},
                            {"dayVolume", 56, U32},
                            {"nightAmbient", 60, RESREFS, 2},
                            {"nightVolume", 76, U32},
                            {"reverb", 80, U32}},
                           {}};

// Also a single record. Unlike sounds and spawn points, its "count" is not derived from the list
// and stays zero when the source leaves it out.
const SRecordKind REST = {"rest",
                          REST_SIZE,
                          {{"name", 0, TEXT32},
                           {"texts", 32, DWORDS, 10},
                           {"creatures", 72, RESREFS, 10},
                           {"count", 152, U16},
                           {"removalTime", 156, U32},
                           {"restriction", 160, U16},
                           {"restrictionToObject", 162, U16},
                           {"max", 164, U16},
                           {"enabled", 166, U16},
                           {"dayChance", 168, U16},
                           {"nightChance", 170, U16}},
                          {}};

// Stores the low nWidth bytes, lowest first, whatever the byte order of the machine: 0x1234 in two
// bytes becomes 34 12. Higher bits are dropped, which is how negative numbers work too: -1 arrives
// as 0xFFFFFFFF and leaves FF FF. The width may be at most 4, and the bytes must already exist.
void Put(std::vector<uint8_t>& a, size_t nAt, uint32_t nValue, size_t nWidth) {
    for (size_t i = 0; i < nWidth; i++) a[nAt + i] = static_cast<uint8_t>(nValue >> (8 * i));
}

// Pads short text with zeros. Text of exactly nWidth bytes is accepted and then has no zero after
// it. The length counts bytes, so a character outside ASCII takes more than one in UTF-8. Longer
// text is refused before anything is written.
bool PutText(std::vector<uint8_t>& a, size_t nAt, const std::string& s, size_t nWidth, std::string& sError) {
    if (s.size() > nWidth) {
        sError = "\"" + s + "\" is longer than " + std::to_string(nWidth) + " characters";
        return false;
    }
    for (size_t i = 0; i < nWidth; i++) a[nAt + i] = i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
    return true;
}

// nWidth is the size of one coordinate, so the pair takes twice as much: with 2, x goes to nAt and
// y to nAt + 2.
bool PutPair(std::vector<uint8_t>& a, size_t nAt, const nlohmann::json& j, size_t nWidth, std::string& sError) {
    if (!j.is_array() || j.size() != 2) {
        sError = "a point is not [x, y]";
        return false;
    }
    Put(a, nAt, static_cast<uint32_t>(j[0].get<int64_t>()), nWidth);
    Put(a, nAt + nWidth, static_cast<uint32_t>(j[1].get<int64_t>()), nWidth);
    return true;
}

bool FillFields(std::vector<uint8_t>& a, const nlohmann::json& j, const std::vector<SField>& aFields,
                std::string& sError) {
    for (const SField& f : aFields) {
        // A key left out keeps the zeros of the fresh record. Keys that are not in the table are
        // ignored without an error.
        if (!j.contains(f.szKey)) continue;
        const nlohmann::json& v = j[f.szKey];
        switch (f.eKind) {
            case TEXT32:
                if (!PutText(a, f.nOffset, v.get<std::string>(), 32, sError)) return false;
                break;
            case RESREF:
                if (!PutText(a, f.nOffset, v.get<std::string>(), 8, sError)) return false;
                break;
            case U8:
                a[f.nOffset] = v.get<uint8_t>();
                break;
            case U16:
            case S16:
                // Signed and unsigned fields share this path, since going through 64 bits and
                // cutting to the width gives the right bytes for both: -1 and 65535 are both
                // stored as FF FF.
                Put(a, f.nOffset, static_cast<uint32_t>(v.get<int64_t>()), 2);
                break;
            case U32:
            case S32:
                Put(a, f.nOffset, static_cast<uint32_t>(v.get<int64_t>()), 4);
                break;
            case POINT16:
                if (!PutPair(a, f.nOffset, v, 2, sError)) return false;
                break;
            case POINT32:
                if (!PutPair(a, f.nOffset, v, 4, sError)) return false;
                break;
            case BOX:
                if (!v.is_array() || v.size() != 4) {
                    sError = std::string(f.szKey) + " is not [left, top, right, bottom]";
                    return false;
                }
                for (size_t i = 0; i < 4; i++) Put(a, f.nOffset + 2 * i, static_cast<uint32_t>(v[i].get<int64_t>()), 2);
                break;
            case RESREFS:
            case DWORDS:
                // The limit keeps a long list from running over the fields behind it. A shorter
                // list leaves the remaining slots zero.
                if (!v.is_array() || v.size() > f.nMax) {
                    sError = std::string(f.szKey) + " is not a list of at most " + std::to_string(f.nMax);
                    return false;
                }
                for (size_t i = 0; i < v.size(); i++) {
                    if (f.eKind == RESREFS) {
                        if (!PutText(a, f.nOffset + 8 * i, v[i].get<std::string>(), 8, sError)) return false;
                    } else {
                        Put(a, f.nOffset + 4 * i, static_cast<uint32_t>(v[i].get<int64_t>()), 4);
                    }
                }
                break;
        }
    }
    return true;
}

// The file's tables as they grow.
struct STables {
    // The byte tables grow together with their counters: 4 bytes for a point and 20 for an item.
    // Records store the counter's value as an index, so a counter that falls out of step shifts
    // the references of later records.
    std::vector<uint8_t> aVertices;
    std::vector<uint8_t> aItems;
    std::vector<uint8_t> aCreatureFiles;
    uint32_t nVertices = 0;
    uint32_t nItems = 0;
};

// Appends a list to the shared point table and returns where it begins, counted in points and not
// in bytes. If the first list has 5 points, it gets start 0 and count 5, and the next one starts
// at 5. An empty list is allowed and gets the current end with a count of 0.
bool AddPoints(STables& t, const nlohmann::json& j, uint32_t& nStart, uint32_t& nCount, std::string& sError) {
    if (!j.is_array()) {
        sError = "a point list is not a list";
        return false;
    }
    nStart = t.nVertices;
    nCount = static_cast<uint32_t>(j.size());
    for (const nlohmann::json& pt : j) {
        if (!pt.is_array() || pt.size() != 2) {
            sError = "a point is not [x, y]";
            return false;
        }
        AppendWord(t.aVertices, static_cast<uint16_t>(pt[0].get<int64_t>()));
        AppendWord(t.aVertices, static_cast<uint16_t>(pt[1].get<int64_t>()));
    }
    t.nVertices += nCount;
    return true;
}

bool BuildRecord(const SRecordKind& k, const nlohmann::json& j, STables& t, std::vector<uint8_t>& aRecord,
                 std::string& sError) {
    // The caller uses one buffer for many records; without this reset, values of the previous
    // record would show up in fields the next one leaves out.
    aRecord.assign(k.nSize, 0);
    if (!FillFields(aRecord, j, k.aFields, sError)) return false;
    for (const SPointList& l : k.aLists) {
        uint32_t nStart = 0;
        uint32_t nCount = 0;
        if (j.contains(l.szKey) && !AddPoints(t, j[l.szKey], nStart, nCount, sError)) return false;
        // A list missing from the source gets start 0 and count 0. The count has only two bytes,
        // which suffices because AreaFromJson refuses an area with more than 65535 points in all.
        Put(aRecord, l.nStartOffset, nStart, 4);
        Put(aRecord, l.nCountOffset, nCount, 2);
    }
    return true;
}

// Objects spread over the area for a large sample: each kind on its own
// rows of a grid, named by kind and number.
void GenerateObjects(nlohmann::json& cJson) {
    // A copy, so the settings hold still while sections are added to the same object. The
    // push_back calls below create a missing section and append after objects the source lists
    // itself.
    const nlohmann::json g = cJson["generate"];
    const int nWidth = g.value("width", 1024);
    const int nHeight = g.value("height", 768);
    int nRow = 0;
    const int nStep = 64;
    // One step stays free at the left and right edges: a width of 1024 gives 1024 / 64 - 2 = 14
    // columns, at x = 64 to 896.
    const int nColumns = nWidth / nStep - 2;
    auto at = [&](int i) {
        const int x = nStep + (i % nColumns) * nStep;
        // Rows wrap to the top before they leave the area. With a height of 768 the remainder is
        // taken by 640, so row 9 lies at y = 640 and row 10 is back at 64, on top of row 0.
        const int y = nStep + (nRow + i / nColumns) * nStep % (nHeight - 2 * nStep);
        return nlohmann::json::array({x, y});
    };
    // Moves on by the rows that n objects took, rounded up: 15 objects in 14 columns take (15 +
    // 13) / 14 = 2 rows, and none take 0. It must follow each loop with the same number, or the
    // next kind lands on the same places.
    auto rows = [&](int n) { nRow += (n + nColumns - 1) / nColumns; };
    // w and h are half the size, measured from the centre: (64, 64) with 20 and 10 gives [44, 54,
    // 84, 74].
    auto box = [](const nlohmann::json& p, int w, int h) {
        const int x = p[0].get<int>();
        const int y = p[1].get<int>();
        return nlohmann::json::array({x - w, y - h, x + w, y + h});
    };
    // The corners of the same box plus the middle of its top edge, so an outline has five points.
    auto outline = [](const nlohmann::json& p, int w, int h) {
        const int x = p[0].get<int>();
        const int y = p[1].get<int>();
        return nlohmann::json::array({{x - w, y - h}, {x, y - h}, {x + w, y - h}, {x + w, y + h}, {x - w, y + h}});
    };
    // A list of one square, in units of 16 by 12 pixels: (64, 64) becomes [[4, 5]].
    auto square = [](const nlohmann::json& p) {
        return nlohmann::json::array({{p[0].get<int>() / 16, p[1].get<int>() / 12}});
    };
    const std::string sTilePrefix = g.value("tilePrefix", "TILE");
    // Doors and tiled objects share this counter, so their tile names do not collide: after 3
    // doors the first tiled object is number 3.
    int nTile = 0;
    for (int i = 0, n = g.value("doors", 0); i < n; i++) {
        const nlohmann::json p = at(i);
        cJson["doors"].push_back({{"name", "Door" + std::to_string(i)},
                                  {"tiledDoor", sTilePrefix + std::to_string(nTile++)},
                                  {"flags", i % 2},
                                  {"openBox", box(p, 20, 10)},
                                  {"closedBox", box(p, 16, 8)},
                                  {"openOutline", outline(p, 20, 10)},
                                  {"closedOutline", outline(p, 16, 8)},
                                  {"openSquares", square(p)},
                                  {"closedSquares", square(p)},
                                  {"use1", p},
                                  {"use2", p}});
    }
    rows(g.value("doors", 0));
    for (int i = 0, n = g.value("tiledObjects", 0); i < n; i++) {
        cJson["tiledObjects"].push_back({{"name", "Tiled" + std::to_string(i)},
                                         {"id", sTilePrefix + std::to_string(nTile++)},
                                         {"flags", i % 2},
                                         {"primarySquares", square(at(i))},
                                         {"secondarySquares", square(at(i))}});
    }
    rows(g.value("tiledObjects", 0));
    for (int i = 0, n = g.value("triggers", 0); i < n; i++) {
        const nlohmann::json p = at(i);
        cJson["triggers"].push_back({{"name", "Region" + std::to_string(i)},
                                     {"type", i % 3},
                                     {"box", box(p, 24, 12)},
                                     {"outline", outline(p, 24, 12)},
                                     {"text", i}});
    }
    rows(g.value("triggers", 0));
    const int nItems = g.value("itemsPerContainer", 1);
    for (int i = 0, n = g.value("containers", 0); i < n; i++) {
        const nlohmann::json p = at(i);
        nlohmann::json aItems = nlohmann::json::array();
        for (int k = 0; k < nItems; k++) aItems.push_back({{"name", "ITEM" + std::to_string(k)}, {"usage", {k, 0, 0}}});
        cJson["containers"].push_back({{"name", "Chest" + std::to_string(i)},
                                       {"at", p},
                                       {"kind", 2 + i % 3},
                                       {"box", box(p, 12, 8)},
                                       {"outline", outline(p, 12, 8)},
                                       {"items", aItems}});
    }
    rows(g.value("containers", 0));
    for (int i = 0, n = g.value("sounds", 0); i < n; i++) {
        // No "count" is given, so AreaFromJson derives 1 from the list. Even numbers get flags 3,
        // odd ones 1.
        cJson["sounds"].push_back({{"name", "Sound" + std::to_string(i)},
                                   {"at", at(i)},
                                   {"sounds", {"AMB" + std::to_string(i % 4)}},
                                   {"period", 10},
                                   {"hours", 0xFFFFFF},
                                   {"flags", 1 | (i % 2 == 0 ? 2 : 0)}});
    }
    rows(g.value("sounds", 0));
    for (int i = 0, n = g.value("statics", 0); i < n; i++) {
        cJson["statics"].push_back({{"name", "Anim" + std::to_string(i)},
                                    {"at", at(i)},
                                    {"hours", 0xFFFFFF},
                                    {"cell", "FLAME"},
                                    {"flags", 1}});
    }
    rows(g.value("statics", 0));
    for (int i = 0, n = g.value("spawnPoints", 0); i < n; i++) {
        cJson["spawnPoints"].push_back({{"name", "Spawn" + std::to_string(i)},
                                        {"at", at(i)},
                                        {"creatures", {g.value("creatureFile", "WOLF")}},
                                        {"count", 1},
                                        {"frequency", 10},
                                        {"max", 2},
                                        {"enabled", 1},
                                        {"schedule", 0xFFFFFF}});
    }
    rows(g.value("spawnPoints", 0));
    for (int i = 0, n = g.value("creatures", 0); i < n; i++) {
        cJson["creatures"].push_back({{"name", "Creature" + std::to_string(i)},
                                      {"at", at(i)},
                                      {"destination", at(i)},
                                      {"facing", i % 16},
                                      {"file", g.value("creatureFile", "WOLF")}});
    }
    rows(g.value("creatures", 0));
}

// The explored block: either "size" bytes of one "fill" value, or the map
// of "width" by "height" visibility tiles (32 by 32 pixels; the area's
// pixels / 32 + 1 each way) with the tiles of each of the "tiles" rectangles
// [left, top, right, bottom] (inclusive) explored, one bit a tile in row
// order, lowest bit first.
bool ExploredFromJson(const nlohmann::json& e, std::vector<uint8_t>& a, std::string& sError) {
    if (!e.is_object()) {
        sError = "\"explored\" is not an object";
        return false;
    }
    if (!e.contains("tiles")) {
        // Without "size" the block is empty, and AreaFromJson then stores length 0 and offset 0.
        a.assign(e.value("size", 0u), static_cast<uint8_t>(e.value("fill", 0xFFu)));
        return true;
    }
    const long nWidth = e.value("width", 0L);
    const long nHeight = e.value("height", 0L);
    // The upper limit also keeps the arithmetic below within a 32-bit long, as on Windows: 32767 *
    // 32767 is about half of what it can hold.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 32767 || nHeight > 32767) {
        sError = "\"explored\" with \"tiles\" needs a \"width\" and a \"height\" of 1 to 32767 tiles";
        return false;
    }
    // One bit a tile, rounded up to whole bytes. An area of 640 by 480 pixels has 21 by 16 tiles,
    // so 336 bits in 42 bytes.
    a.assign(static_cast<size_t>((nWidth * nHeight + 7) / 8), 0);
    if (!e["tiles"].is_array()) {
        sError = "\"explored\" \"tiles\" is not a list";
        return false;
    }
    for (const nlohmann::json& r : e["tiles"]) {
        // Asks for integers, because get<long> would quietly cut off a fraction.
        if (!r.is_array() || r.size() != 4 || !std::all_of(r.begin(), r.end(), [](const nlohmann::json& v) {
                return v.is_number_integer();
            })) {
            sError = "an explored rectangle is not [left, top, right, bottom]";
            return false;
        }
        const long l = r[0].get<long>(), t = r[1].get<long>(), rr = r[2].get<long>(), b = r[3].get<long>();
        // The edges are inclusive, so the right and bottom ones must be below the width and
        // height. This test is what keeps the byte index in the loops inside the map.
        if (l < 0 || t < 0 || l > rr || t > b || rr >= nWidth || b >= nHeight) {
            sError = "the explored rectangle " + r.dump() + " is not inside the " + std::to_string(nWidth) + " by " +
                     std::to_string(nHeight) + " tiles";
            return false;
        }
        for (long y = t; y <= b; y++) {
            for (long x = l; x <= rr; x++) {
                // Rows follow each other without padding to a byte. With a width of 21, tile (3,
                // 2) is bit 2 * 21 + 3 = 45, which is bit 5 of byte 5. Bits are only ever set, so
                // rectangles may overlap.
                const long j = y * nWidth + x;
                a[static_cast<size_t>(j / 8)] |= static_cast<uint8_t>(1 << (j % 8));
            }
        }
    }
    return true;
}

}  // namespace

// On false sError holds the reason, and aBytes may be untouched or partly filled, so it is of no
// use to the caller.
bool CAreaWriter::AreaFromJson(const nlohmann::json& cSource, std::vector<uint8_t>& aBytes, std::string& sError) {
    if (!cSource.is_object() || !cSource.contains("wed")) {
        sError = "an area source needs \"wed\"";
        return false;
    }
    // Generated objects are added to a copy, since the source is const. From here on they are
    // treated like those the source lists.
    nlohmann::json cJson = cSource;
    if (cJson.contains("generate")) GenerateObjects(cJson);

    std::vector<uint8_t> aHeader(HEADER_SIZE, 0);
    // The result needs no test, as the tag is exactly 8 bytes long.
    PutText(aHeader, 0, "AREAV1.0", 8, sError);
    if (!PutText(aHeader, 8, cJson["wed"].get<std::string>(), 8, sError)) return false;
    Put(aHeader, 16, cJson.value("lastSaved", 0u), 4);
    Put(aHeader, 20, cJson.value("flags", 0u), 4);
    const char* aEdges[4] = {"north", "east", "south", "west"};
    for (size_t i = 0; i < 4; i++) {
        const nlohmann::json e = cJson.value(aEdges[i], nlohmann::json::object());
        // Each edge takes 12 bytes from 24 on, 8 for the area name and 4 for the flags: north is
        // at 24, east at 36, and west ends at 72. A missing edge becomes an empty name with flags
        // 0.
        if (!PutText(aHeader, 24 + 12 * i, e.value("area", ""), 8, sError)) return false;
        Put(aHeader, 32 + 12 * i, e.value("flags", 0u), 4);
    }
    Put(aHeader, 72, cJson.value("areaType", 0u), 2);
    Put(aHeader, 74, cJson.value("rain", 0u), 2);
    Put(aHeader, 76, cJson.value("snow", 0u), 2);
    Put(aHeader, 78, cJson.value("fog", 0u), 2);
    Put(aHeader, 80, cJson.value("lightning", 0u), 2);
    if (!PutText(aHeader, 148, cJson.value("script", ""), 8, sError)) return false;

    // From here the header is the front of aBytes, and later values must be put there; aHeader is
    // no longer written out.
    aBytes = aHeader;
    // Appends a block and returns the offset at which it starts, counted from the beginning of the
    // file as the header wants it.
    auto place = [&](const std::vector<uint8_t>& a) {
        const uint32_t nAt = static_cast<uint32_t>(aBytes.size());
        aBytes.insert(aBytes.end(), a.begin(), a.end());
        return nAt;
    };
    STables t;
    std::vector<uint8_t> aRecord;
    for (const SRecordKind* pBlock : {&SONGS, &REST}) {
        if (!cJson.contains(pBlock->szSection)) continue;
        if (!BuildRecord(*pBlock, cJson[pBlock->szSection], t, aRecord, sError)) return false;
        // The argument place(aRecord) grows aBytes before Put writes into it, which works because
        // Put takes the vector itself and not a pointer to its bytes. With both blocks present the
        // songs lie at 284 and the rest record at 428. An absent block keeps offset 0.
        Put(aBytes, pBlock == &SONGS ? 188 : 192, place(aRecord), 4);
    }
    if (cJson.contains("explored")) {
        std::vector<uint8_t> a;
        if (!ExploredFromJson(cJson["explored"], a, sError)) return false;
        Put(aBytes, 156, static_cast<uint32_t>(a.size()), 4);
        Put(aBytes, 160, a.empty() ? 0 : place(a), 4);
    }

    // Each section: its records, with the tables they name filled as they go.
    std::map<const SRecordKind*, std::vector<uint8_t>> aSections;
    std::map<const SRecordKind*, uint32_t> aCounts;
    // This order decides only how points and items follow each other in the shared tables. The
    // order of the sections in the file is set by the calls at the end.
    for (const SRecordKind* pKind : {&CREATURES, &TRIGGERS, &SPAWNS, &ENTRANCES, &CONTAINERS, &SOUNDS, &VARIABLES,
                                     &DOORS, &STATICS, &TILED, &NOTES}) {
        std::vector<uint8_t>& aSection = aSections[pKind];
        for (const nlohmann::json& j : cJson.value(pKind->szSection, nlohmann::json::array())) {
            if (!BuildRecord(*pKind, j, t, aRecord, sError)) return false;
            if (pKind == &CONTAINERS) {
                const nlohmann::json aItems = j.value("items", nlohmann::json::array());
                // Taken before the items are added, so it is the index of this container's first
                // one. If the first container has 2 items and the second 3, they get index 0 with
                // count 2 and index 2 with count 3.
                Put(aRecord, 64, t.nItems, 4);
                Put(aRecord, 68, static_cast<uint32_t>(aItems.size()), 4);
                for (const nlohmann::json& ji : aItems) {
                    // An item is 20 bytes: the name, a word at 8, three usage words at 10, 12 and
                    // 14, and the flags at 16.
                    std::vector<uint8_t> aItem(20, 0);
                    if (!PutText(aItem, 0, ji.value("name", ""), 8, sError)) return false;
                    Put(aItem, 8, ji.value("value", 0u), 2);
                    const nlohmann::json u = ji.value("usage", nlohmann::json::array({0, 0, 0}));
                    // Missing usage numbers stay zero, and those after the third are ignored.
                    for (size_t i = 0; i < 3 && i < u.size(); i++) Put(aItem, 10 + 2 * i, u[i].get<uint32_t>(), 2);
                    Put(aItem, 16, ji.value("flags", 0u), 4);
                    t.aItems.insert(t.aItems.end(), aItem.begin(), aItem.end());
                    t.nItems++;
                }
            } else if (pKind == &SOUNDS && !j.contains("count")) {
                // An explicit "count", even 0, was already stored by BuildRecord and is kept. The
                // list has passed the limit of 10 by now.
                Put(aRecord, 128, static_cast<uint32_t>(j.value("sounds", nlohmann::json::array()).size()), 2);
            } else if (pKind == &SPAWNS && !j.contains("count")) {
                Put(aRecord, 116, static_cast<uint32_t>(j.value("creatures", nlohmann::json::array()).size()), 2);
            } else if (pKind == &CREATURES) {
                // Left out, these two keys mean all bits set and the low 24 bits set, not the zero
                // BuildRecord leaves. An explicit 0 is kept.
                if (!j.contains("removalTime")) Put(aRecord, 56, 0xFFFFFFFFu, 4);
                if (!j.contains("schedule")) Put(aRecord, 64, 0x00FFFFFFu, 4);
                if (j.contains("embedded")) {
                    std::vector<uint8_t> aFile;
                    if (!CCreatureWriter::CreatureFromJson(j["embedded"], aFile, sError)) return false;
                    // Only the position among the embedded files, as their place in the area file
                    // is not known yet. The loop after the sections adds it, and takes a size
                    // other than 0 as the sign of an embedded file.
                    Put(aRecord, 136, static_cast<uint32_t>(t.aCreatureFiles.size()), 4);
                    Put(aRecord, 140, static_cast<uint32_t>(aFile.size()), 4);
                    t.aCreatureFiles.insert(t.aCreatureFiles.end(), aFile.begin(), aFile.end());
                }
            }
            aSection.insert(aSection.end(), aRecord.begin(), aRecord.end());
            aCounts[pKind]++;
        }
    }
    // Embedded creature files first; the records point at them.
    const uint32_t nCreatureFiles = place(t.aCreatureFiles);
    for (uint32_t i = 0; i < aCounts[&CREATURES]; i++) {
        std::vector<uint8_t>& a = aSections[&CREATURES];
        const size_t nAt = i * CREATURES.nSize;
        const uint32_t nSize = a[nAt + 140] | (a[nAt + 141] << 8) | (a[nAt + 142] << 16) | (a[nAt + 143] << 24);
        if (nSize != 0) {
            const uint32_t nOffset =
                a[nAt + 136] | (a[nAt + 137] << 8) | (a[nAt + 138] << 16) | (static_cast<uint32_t>(a[nAt + 139]) << 24);
            // With nothing but the header in front, the files start at 284; two files of 700
            // bytes, stored as 0 and 700, then get the offsets 284 and 984. Records without an
            // embedded file keep offset 0.
            Put(a, nAt + 136, nOffset + nCreatureFiles, 4);
        }
    }
    // The header and the records hold these counts in two bytes. Testing the totals once covers
    // the count of each single list as well.
    if (t.nVertices > 0xFFFF || t.nItems > 0xFFFF) {
        sError = "more than 65535 points or items";
        return false;
    }
    // Appends one finished section and fills in its count and offset. An empty section gets offset
    // 0 instead of the place where it would have been. The width of the count differs from section
    // to section, and a wrong one would overwrite the neighbouring header field.
    auto section = [&](const SRecordKind& k, uint32_t nOffsetAt, uint32_t nCountAt, size_t nCountWidth) {
        const uint32_t nCount = aCounts[&k];
        Put(aBytes, nCountAt, nCount, nCountWidth);
        Put(aBytes, nOffsetAt, nCount != 0 ? place(aSections[&k]) : 0, 4);
    };
    // These calls and the two tables between them fix the order of the blocks in the file. It may
    // differ from the order of the header fields, since each block is found by its offset.
    section(CREATURES, 84, 88, 2);
    section(TRIGGERS, 92, 90, 2);
    section(SPAWNS, 96, 100, 4);
    section(ENTRANCES, 104, 108, 4);
    section(CONTAINERS, 112, 116, 2);
    // Items and points are shared tables and not record sections, so they are placed by hand under
    // the same rule: offset 0 when empty. The counts are numbers of entries, not bytes.
    Put(aBytes, 118, t.nItems, 2);
    Put(aBytes, 120, t.nItems != 0 ? place(t.aItems) : 0, 4);
    Put(aBytes, 128, t.nVertices, 2);
    Put(aBytes, 124, t.nVertices != 0 ? place(t.aVertices) : 0, 4);
    section(SOUNDS, 132, 130, 2);
    section(VARIABLES, 136, 140, 2);
    section(DOORS, 168, 164, 4);
    section(STATICS, 176, 172, 4);
    section(TILED, 184, 180, 4);
    section(NOTES, 196, 200, 4);
    return true;
}

bool CAreaWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    // AreaFromJson is passed as the converter, so its parameters and its bool result must keep the
    // form WriteJsonOutput expects.
    return WriteJsonOutput(cContext, cEntry, "area", AreaFromJson);
}
