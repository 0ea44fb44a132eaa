/*
 * Builds a world map file in two passes. Map and Link first turn each map into three buffers, its
 * record, its areas and its links, holding indexes and counts but no file positions. When every
 * map is done the sizes are known, and WorldMapFromJson fills in the offsets and joins the
 * buffers. Indexes of areas and links count from the start of their own map, so a map's buffers do
 * not depend on the maps before it. The first error ends the work before aBytes is touched.
 */
#include "WorldMapWriter.h"

#include <map>

#include "JsonLibrary.h"

#include "AbilityFileWriter.h"
#include "JsonSource.h"

using AbilityFile::Put;
using AbilityFile::PutText;

namespace {

// Records start as zeroed buffers of these sizes, so a field that no Put fills stays zero in the
// file.
constexpr size_t HEADER_SIZE = 16;
constexpr size_t MAP_SIZE = 184;
constexpr size_t AREA_SIZE = 240;
constexpr size_t LINK_SIZE = 216;
// The groups in the order they are laid out, with the offset of each
// group's first-link field in the area record.
constexpr struct {
    const char* szDirection;
    size_t nFieldAt;
} GROUPS[] = {{"8", 80}, {"4", 88}, {"0", 96}, {"12", 104}};

// Stores the target as its index in the map's area list, so mapIndexes must already hold every
// area, later ones included.
bool Link(const nlohmann::json& c, const std::map<std::string, size_t>& mapIndexes, std::vector<uint8_t>& aLinks,
          std::string& sError) {
    std::vector<uint8_t> e(LINK_SIZE, 0);
    const std::string sTo = c.is_object() ? c.value("to", "") : "";
    const auto it = mapIndexes.find(sTo);
    if (it == mapIndexes.end()) {
        sError = "a link does not lead to an area of its map: \"" + sTo + "\"";
        return false;
    }
    Put(e, 0, it->second, 4);
    Put(e, 36, c.value("cost", 0u), 4);
    Put(e, 40, c.value("arrival", 0u), 4);
    const std::vector<std::string> aEncounters = c.value("encounters", std::vector<std::string>{});
    // Five names of 8 bytes fill offsets 44 to 83; a sixth would run into the chance field at 84.
    if (aEncounters.size() > 5) {
        sError = "a link has more than five encounter areas";
        return false;
    }
    for (size_t i = 0; i < aEncounters.size(); i++) {
        if (!PutText(e, 44 + 8 * i, aEncounters[i], 8)) {
            sError = "an encounter area's name is longer than 8 characters";
            return false;
        }
    }
    Put(e, 84, c.value("chance", 0u), 4);
    // Appended only when complete, so a refused link leaves no partial record behind.
    aLinks.insert(aLinks.end(), e.begin(), e.end());
    return true;
}

// One map's areas and links, appended; its record gets their counts.
bool Map(const nlohmann::json& cMap, std::vector<uint8_t>& aRecord, std::vector<uint8_t>& aAreas,
         std::vector<uint8_t>& aLinks, std::string& sError) {
    if (!cMap.is_object() || !PutText(aRecord, 0, cMap.value("mosaic", ""), 8) ||
        !PutText(aRecord, 48, cMap.value("icons", ""), 8)) {
        sError = "a map is not an object with picture names of at most 8 characters";
        return false;
    }
    Put(aRecord, 8, cMap.value("width", 0u), 4);
    Put(aRecord, 12, cMap.value("height", 0u), 4);
    const nlohmann::json cAreas = cMap.value("areas", nlohmann::json::array());
    if (!cAreas.is_array()) {
        sError = "a map's \"areas\" is not a list";
        return false;
    }
    // Names are gathered before any link is read, because a link may lead to an area further down
    // the list. For a name used twice emplace keeps the first index. Entries that are not objects
    // are passed over here and refused by the next loop.
    std::map<std::string, size_t> mapIndexes;
    for (size_t i = 0; i < cAreas.size(); i++) {
        if (cAreas[i].is_object()) mapIndexes.emplace(cAreas[i].value("name", ""), i);
    }
    size_t nLinks = 0;
    for (const nlohmann::json& cArea : cAreas) {
        std::vector<uint8_t> e(AREA_SIZE, 0);
        if (!cArea.is_object() || !PutText(e, 0, cArea.value("name", ""), 8)) {
            sError = "an area is not an object with a name of at most 8 characters";
            return false;
        }
        Put(e, 48, cArea.value("flags", 0u), 4);
        Put(e, 52, cArea.value("icon", 0u), 2);
        Put(e, 56, cArea.value("x", 0u), 4);
        Put(e, 60, cArea.value("y", 0u), 4);
        // Read as signed so that -1 is allowed; the cast makes it 0xFFFFFFFF in the four-byte
        // field.
        Put(e, 64, static_cast<uint32_t>(cArea.value("caption", -1)), 4);
        const nlohmann::json cGroups = cArea.value("links", nlohmann::json::object());
        for (const auto& cGroup : GROUPS) {
            const nlohmann::json cList = cGroups.value(cGroup.szDirection, nlohmann::json::array());
            // The first link is the number of links the map has so far, written for an empty group
            // too. Groups of 2, 0, 1 and 0 links in the first area get firsts 0, 2, 2 and 3, and
            // the next area starts at 3.
            Put(e, cGroup.nFieldAt, nLinks, 4);
            Put(e, cGroup.nFieldAt + 4, cList.size(), 4);
            for (const nlohmann::json& cLink : cList) {
                if (!Link(cLink, mapIndexes, aLinks, sError)) return false;
                nLinks++;
            }
        }
        aAreas.insert(aAreas.end(), e.begin(), e.end());
    }
    // The record's offsets at 36 and 40 stay zero until WorldMapFromJson knows the sizes of all
    // maps.
    Put(aRecord, 32, cAreas.size(), 4);
    Put(aRecord, 44, nLinks, 4);
    return true;
}

}  // namespace

bool CWorldMapWriter::WorldMapFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes,
                                       std::string& sError) {
    // A root that is not an object becomes null here and fails the list test below.
    const nlohmann::json cMaps = cJson.is_object() ? cJson.value("maps", nlohmann::json::array()) : nlohmann::json();
    if (!cMaps.is_array() || cMaps.empty()) {
        sError = "a world map source has no list of maps";
        return false;
    }
    std::vector<std::vector<uint8_t>> aRecords;
    std::vector<std::vector<uint8_t>> aAreas(cMaps.size());
    std::vector<std::vector<uint8_t>> aLinks(cMaps.size());
    for (size_t i = 0; i < cMaps.size(); i++) {
        aRecords.emplace_back(MAP_SIZE, 0);
        if (!Map(cMaps[i], aRecords[i], aAreas[i], aLinks[i], sError)) return false;
    }
    aBytes.assign(HEADER_SIZE, 0);
    PutText(aBytes, 0, "WMAPV1.0", 8);
    Put(aBytes, 8, cMaps.size(), 4);
    Put(aBytes, 12, HEADER_SIZE, 4);
    // Two maps with 3 and 1 areas put the areas at 16 + 2 * 184 = 384 and the links at 384 + 4 *
    // 240 = 1344; the second map's areas start at 384 + 720 = 1104.
    size_t nAreasAt = HEADER_SIZE + MAP_SIZE * cMaps.size();
    size_t nLinksAt = nAreasAt;
    for (const auto& a : aAreas) nLinksAt += a.size();
    for (size_t i = 0; i < cMaps.size(); i++) {
        Put(aRecords[i], 36, nAreasAt, 4);
        Put(aRecords[i], 40, nLinksAt, 4);
        nAreasAt += aAreas[i].size();
        nLinksAt += aLinks[i].size();
        aBytes.insert(aBytes.end(), aRecords[i].begin(), aRecords[i].end());
    }
    // The order must match the offsets worked out above: all areas in map order, then all links.
    for (const auto& a : aAreas) aBytes.insert(aBytes.end(), a.begin(), a.end());
    for (const auto& a : aLinks) aBytes.insert(aBytes.end(), a.begin(), a.end());
    return true;
}

bool CWorldMapWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "world map", WorldMapFromJson);
}
