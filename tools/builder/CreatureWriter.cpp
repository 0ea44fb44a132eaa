/*
 * Builds a whole creature file from one JSON object. The head is filled at fixed byte offsets,
 * while spells, items and effects are gathered in buffers of their own. Those buffers are then
 * appended behind the head in a set order, and each one's offset, with a record count where it has
 * one, is written back into the head. The head must come before the effects, because filling it
 * settles which effect form is used. Helpers that can fail return false with a message in the
 * shared error string, and the first failure ends the build.
 */
#include "CreatureWriter.h"

#include <algorithm>
#include <string>

#include "JsonLibrary.h"

#include "AbilityFileWriter.h"
#include "JsonSource.h"

namespace {

using AbilityFile::Put;
using AbilityFile::PutText;

// A resource name as the game stores it: upper case.
std::string Upper(std::string s) {
    // Changes ASCII letters alone, so the locale plays no part and the length stays the same.
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// The name is stored in upper case, but the message quotes the source's own spelling so that it
// can be found there.
bool PutName(std::vector<uint8_t>& a, size_t nAt, const std::string& s, const char* szWhat, std::string& sError) {
    if (PutText(a, nAt, Upper(s), 8)) return true;
    sError = std::string(szWhat) + " \"" + s + "\" is longer than 8 characters";
    return false;
}

// A list of exactly n numbers, or n zeros when left out.
bool Numbers(const nlohmann::json& cJson, const char* szField, size_t n, std::vector<int64_t>& aOut,
             std::string& sError) {
    // A missing field takes the default and so passes the length check. After a true result
    // callers index aOut up to n - 1 without further tests.
    aOut = cJson.value(szField, std::vector<int64_t>(n, 0));
    if (aOut.size() == n) return true;
    sError = std::string("\"") + szField + "\" is not a list of " + std::to_string(n) + " numbers";
    return false;
}

constexpr uint32_t SLOT_FIST = 10;
// One past the last slot. It is also the default for an item that names no slot, which is how such
// an item gets refused.
constexpr uint32_t SLOT_COUNT = 39;
// The slot that the stored selection counts from: slot 35 is stored as 0, slot 38 as 3, slot 34 as
// -1 (0xFFFF) and slot 11 as -24 (0xFFE8).
constexpr uint32_t SLOT_WEAPON = 35;
// Stored as the selection when the fist is chosen; no weapon slot less 35 gives this value.
constexpr uint16_t SELECTED_FIST = 1000;

// The slot-table entry of each slot (-1: the fist has none), and the order
// in which the game gives out item record indices.
int EntryOfSlot(uint32_t nSlot) {
    // Entries 0 to 37 appear once each, so two slots never share a place: slot 6 goes to entry 0,
    // slot 35 to entry 9.
    static const int aEntries[SLOT_COUNT] = {6,  1,  7,  8,  17, 3,  0,  4,  5,  2,  -1, 13, 14, 15,
                                             16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                             31, 32, 33, 34, 35, 36, 37, 9,  10, 11, 12};
    // A slot out of range gives the same -1 as the fist, so one test for a negative result turns
    // both away.
    return nSlot < SLOT_COUNT ? aEntries[nSlot] : -1;
}
// Holds every slot except 10, the fist's. A slot missing here would pass the checks in Items and
// still get no record and no table entry.
const uint32_t RECORD_ORDER[] = {6,  1,  9,  5,  7,  8,  0,  2,  3,  4,  35, 36, 37, 38, 11, 12, 13, 14, 15, 16,
                                 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};

// Needs a zeroed buffer of at least 828 bytes, since the last field, the dialog, takes bytes 820
// to 827 and bytes not written here stay as they were. Fields that may be negative are cast to the
// unsigned type of their width, which keeps the bits: an armorClass of -2 is stored as 0xFFFE.
bool Head(const nlohmann::json& c, std::vector<uint8_t>& a, std::string& sError) {
    Put(a, 8, static_cast<uint32_t>(c.value("name", -1)), 4);
    Put(a, 12, static_cast<uint32_t>(c.value("shortName", -1)), 4);
    Put(a, 16, c.value("flags", 0u), 4);
    Put(a, 20, c.value("xpValue", 0u), 4);
    Put(a, 24, c.value("xp", 0u), 4);
    Put(a, 28, c.value("gold", 0u), 4);
    Put(a, 32, c.value("state", 0u), 4);
    Put(a, 36, static_cast<uint16_t>(c.value("hitPoints", 1)), 2);
    Put(a, 38, static_cast<uint16_t>(c.value("maxHitPoints", 1)), 2);
    Put(a, 40, c.value("animation", 0u), 4);
    std::vector<int64_t> aColors, aSaves, aLevels, aIds;
    // The loops further down run to these fixed lengths, so all four lists are checked before the
    // first of them is used.
    if (!Numbers(c, "colors", 7, aColors, sError) || !Numbers(c, "saves", 5, aSaves, sError) ||
        !Numbers(c, "levels", 3, aLevels, sError) || !Numbers(c, "identifiers", 5, aIds, sError)) {
        return false;
    }
    for (size_t i = 0; i < 7; i++) Put(a, 44 + i, static_cast<uint64_t>(aColors[i]), 1);
    if (!PutName(a, 52, c.value("portraitSmall", ""), "the small portrait", sError) ||
        !PutName(a, 60, c.value("portraitLarge", ""), "the large portrait", sError)) {
        return false;
    }
    Put(a, 68, static_cast<uint16_t>(c.value("reputation", 0)), 2);
    Put(a, 72, static_cast<uint16_t>(c.value("armorClass", 0)), 2);
    Put(a, 82, static_cast<uint8_t>(c.value("thac0", 0)), 1);
    Put(a, 83, c.value("attacks", 0u), 1);
    for (size_t i = 0; i < 5; i++) Put(a, 84 + i, static_cast<uint64_t>(aSaves[i]), 1);
    for (size_t i = 0; i < 3; i++) Put(a, 564 + i, static_cast<uint64_t>(aLevels[i]), 1);
    // The order of this list is the layout: "sex" lands at 567, just behind the three levels, and
    // "moraleBreak" at 576. Moving a name moves its byte.
    const char* const aAbilities[] = {"sex", "str", "strExtra", "int", "wis", "dex", "con", "chr", "morale",
                                      "moraleBreak"};
    for (size_t i = 0; i < 10; i++) Put(a, 567 + i, c.value(aAbilities[i], 0u), 1);
    Put(a, 582, c.value("kit", 0u), 2);
    // Skills, condition and the weapon proficiencies (bits 0 to 2 in use,
    // 3 to 5 kept aside).
    const char* const aSkills[] = {"lore", "lockPicking", "stealth", "traps", "pickPocket", "fatigue", "intoxication"};
    // These take bytes 102 to 108 in list order. Luck follows at 109 and is read as signed, so -1
    // becomes 0xFF.
    for (size_t i = 0; i < 7; i++) Put(a, 102 + i, c.value(aSkills[i], 0u), 1);
    Put(a, 109, static_cast<uint8_t>(c.value("luck", 0)), 1);
    std::vector<int64_t> aProficiencies;
    if (!Numbers(c, "proficiencies", 15, aProficiencies, sError)) return false;
    for (size_t i = 0; i < 15; i++) Put(a, 110 + i, static_cast<uint64_t>(aProficiencies[i]), 1);
    Put(a, 578, c.value("moraleRecovery", 0u), 2);
    // The sound table: string references by entry (0 to 63); the entries
    // not named stay empty.
    if (c.contains("speech")) {
        if (!c["speech"].is_object()) {
            sError = "\"speech\" is not a table of entries";
            return false;
        }
        for (const auto& cEntry : c["speech"].items()) {
            size_t nUsed = 0;
            int nEntry = -1;
            try {
                nEntry = std::stoi(cEntry.key(), &nUsed);
            } catch (const std::exception&) {
                nUsed = 0;
            }
            // The whole key must be a number: "12a" stops after two of its three characters and is
            // refused. An empty key makes stoi throw and leaves nUsed equal to the key's size, so
            // there it is the -1 still in nEntry that refuses it. Entry 63 ends at byte 419.
            if (nUsed != cEntry.key().size() || nEntry < 0 || nEntry > 63 || !cEntry.value().is_number_integer()) {
                sError = "\"speech\" entry \"" + cEntry.key() + "\" is not an entry 0 to 63 with a string reference";
                return false;
            }
            Put(a, 164 + 4 * static_cast<size_t>(nEntry), static_cast<uint32_t>(cEntry.value().get<int64_t>()), 4);
        }
    }
    // What the creature's death writes into the game's variables.
    Put(a, 625, c.value("setDead", 0u), 1);
    Put(a, 626, c.value("countKill", 0u), 1);
    if (!PutText(a, 638, c.value("deathVariable", ""), 32) || !PutText(a, 670, c.value("deathCounter", ""), 32)) {
        sError = "a death variable's name is longer than 32 characters";
        return false;
    }
    const std::vector<std::string> aScripts = c.value("scripts", std::vector<std::string>(5));
    // With "scripts" left out there are five empty names. A list that is given must name all five,
    // with "" for an unused one, because the position picks the 8-byte field.
    if (aScripts.size() != 5) {
        sError = "\"scripts\" is not a list of five names";
        return false;
    }
    for (size_t i = 0; i < 5; i++) {
        if (!PutName(a, 584 + 8 * i, aScripts[i], "a script", sError)) return false;
    }
    Put(a, 727, c.value("nightmare", 0u), 1);
    // The effects are written in the 264-byte form unless asked otherwise.
    a[51] = static_cast<uint8_t>(c.value("effectVersion", 1u) != 0 ? 1 : 0);

    const char* const aSpecifier[] = {"allegiance", "general", "race", "class", "specifics", "gender"};
    for (size_t i = 0; i < 6; i++) Put(a, 728 + i, c.value(aSpecifier[i], 0u), 1);
    for (size_t i = 0; i < 5; i++) Put(a, 734 + i, static_cast<uint64_t>(aIds[i]), 1);
    Put(a, 739, c.value("alignment", 0u), 1);
    // No source field feeds these four bytes; they are 0xFF in each creature.
    Put(a, 740, 0xFFFFFFFFu, 4);
    if (!PutText(a, 744, c.value("scriptName", ""), 32)) {
        sError = "the script name is longer than 32 characters";
        return false;
    }
    return PutName(a, 820, c.value("dialog", ""), "the dialog", sError);
}

// Levels by kind: priest 7, wizard 9, innate 1.
bool IsLevel(uint32_t nType, uint32_t nLevel) {
    static const uint32_t aLevels[3] = {7, 9, 1};
    // Levels count from 0, so priest lists run from 0 to 6 and innate has just 0. The type is
    // tested first because it indexes the table.
    return nType < 3 && nLevel < aLevels[nType];
}

bool Spells(const nlohmann::json& c, std::vector<uint8_t>& aKnown, std::vector<uint8_t>& aLevels,
            std::vector<uint8_t>& aMemorized, std::string& sError) {
    // The game writes priest levels first, then wizard levels, then innate.
    std::vector<nlohmann::json> lKnown = c.value("knownSpells", std::vector<nlohmann::json>());
    // Sorting by type, then level, puts type 0 level 2 ahead of type 1 level 0. A stable sort
    // keeps spells of one list in the order the source gives them.
    std::stable_sort(lKnown.begin(), lKnown.end(), [](const nlohmann::json& x, const nlohmann::json& y) {
        return std::make_pair(x.value("type", 0u), x.value("level", 0u)) <
               std::make_pair(y.value("type", 0u), y.value("level", 0u));
    });
    for (const nlohmann::json& k : lKnown) {
        const uint32_t nType = k.value("type", 0u);
        const uint32_t nLevel = k.value("level", 0u);
        if (!IsLevel(nType, nLevel)) {
            sError = "a known spell has no list of type " + std::to_string(nType) + " and level " +
                     std::to_string(nLevel);
            return false;
        }
        std::vector<uint8_t> r(12, 0);
        if (!PutName(r, 0, k.value("spell", ""), "a known spell", sError)) return false;
        Put(r, 8, nLevel, 2);
        Put(r, 10, nType, 2);
        aKnown.insert(aKnown.end(), r.begin(), r.end());
    }
    std::vector<nlohmann::json> lLevels = c.value("memorization", std::vector<nlohmann::json>());
    std::stable_sort(lLevels.begin(), lLevels.end(), [](const nlohmann::json& x, const nlohmann::json& y) {
        return std::make_pair(x.value("type", 0u), x.value("level", 0u)) <
               std::make_pair(y.value("type", 0u), y.value("level", 0u));
    });
    // Index in aMemorized of the current level's first spell. Levels holding 2, 0 and 3 spells get
    // 0, 2 and 2, so an empty level has a valid start and a count of 0.
    uint32_t nFirst = 0;
    for (const nlohmann::json& l : lLevels) {
        const uint32_t nType = l.value("type", 0u);
        const uint32_t nLevel = l.value("level", 0u);
        if (!IsLevel(nType, nLevel)) {
            sError = "a memorisation level has no list of type " + std::to_string(nType) + " and level " +
                     std::to_string(nLevel);
            return false;
        }
        const std::vector<nlohmann::json> lSpells = l.value("spells", std::vector<nlohmann::json>());
        std::vector<uint8_t> r(16, 0);
        Put(r, 0, nLevel, 2);
        // One "max" fills both 16-bit counts of the record, so they are always equal here.
        Put(r, 2, l.value("max", 0u), 2);
        Put(r, 4, l.value("max", 0u), 2);
        Put(r, 6, nType, 2);
        Put(r, 8, nFirst, 4);
        Put(r, 12, lSpells.size(), 4);
        aLevels.insert(aLevels.end(), r.begin(), r.end());
        // The spells are appended in the same pass as their level records; that shared order is
        // what makes nFirst point at the right ones.
        for (const nlohmann::json& m : lSpells) {
            std::vector<uint8_t> s(12, 0);
            if (!PutName(s, 0, m.value("spell", ""), "a memorised spell", sError)) return false;
            Put(s, 8, m.value("ready", 0u) != 0 ? 1 : 0, 2);
            aMemorized.insert(aMemorized.end(), s.begin(), s.end());
        }
        nFirst += static_cast<uint32_t>(lSpells.size());
    }
    return true;
}

bool Items(const nlohmann::json& c, std::vector<uint8_t>& aSlots, std::vector<uint8_t>& aItems, std::string& sError) {
    // Forty 16-bit words, each starting as 0xFFFF for an empty slot. Words 0 to 37 are the slots;
    // the last two, at bytes 76 and 78, take the selection and its ability.
    aSlots.assign(80, 0xFF);
    const nlohmann::json* apBySlot[SLOT_COUNT] = {};
    const std::vector<nlohmann::json> lItems = c.value("items", std::vector<nlohmann::json>());
    for (const nlohmann::json& i : lItems) {
        const uint32_t nSlot = i.value("slot", SLOT_COUNT);
        // The entry test must come first: it also refuses slots past the end, which would
        // otherwise index outside apBySlot.
        if (EntryOfSlot(nSlot) < 0 || apBySlot[nSlot] != nullptr) {
            sError = "an item names slot " + std::to_string(nSlot) + ", which is the fist's, none, or taken";
            return false;
        }
        // The pointer refers into lItems, which therefore has to stay unchanged until the records
        // are written.
        apBySlot[nSlot] = &i;
    }
    uint32_t nIndex = 0;
    // Records are numbered in this order and not in the source's. With items in slots 35 and 6,
    // slot 6 comes first and gets record 0, written at entry 0; slot 35 gets record 1, written at
    // entry 9, byte 18.
    for (uint32_t nSlot : RECORD_ORDER) {
        const nlohmann::json* p = apBySlot[nSlot];
        if (p == nullptr) continue;
        std::vector<uint8_t> r(20, 0);
        std::vector<int64_t> aCounts;
        if (!PutName(r, 0, p->value("item", ""), "an item", sError) || !Numbers(*p, "counts", 3, aCounts, sError)) {
            return false;
        }
        Put(r, 8, p->value("wear", 0u), 2);
        for (size_t n = 0; n < 3; n++) Put(r, 10 + 2 * n, static_cast<uint64_t>(aCounts[n]), 2);
        Put(r, 16, p->value("flags", 0u), 4);
        aItems.insert(aItems.end(), r.begin(), r.end());
        Put(aSlots, 2 * static_cast<size_t>(EntryOfSlot(nSlot)), nIndex++, 2);
    }
    const uint32_t nSelected = c.value("selected", SLOT_FIST);
    const bool bWeaponSlot = (nSelected >= 11 && nSelected <= 14) || (nSelected >= 34 && nSelected <= 38);
    // The range test guards the lookup, as nSelected may be any number. The fist needs no item, so
    // it skips both tests.
    if (nSelected != SLOT_FIST && (!bWeaponSlot || apBySlot[nSelected] == nullptr)) {
        sError = "the selected weapon's slot " + std::to_string(nSelected) + " holds no weapon";
        return false;
    }
    // The table keeps the selected weapon as its slot less 35.
    Put(aSlots, 76, nSelected == SLOT_FIST ? SELECTED_FIST : static_cast<uint16_t>(nSelected - SLOT_WEAPON), 2);
    // The fist always has ability 0, whatever the source says.
    Put(aSlots, 78, nSelected == SLOT_FIST ? 0u : c.value("selectedAbility", 0u), 2);
    return true;
}

// Appends one effect to aOut in the 264-byte form when bStored is set, else in the 48-byte form. A
// record is appended only after its checks pass, so a refused effect adds nothing.
bool Effect(const nlohmann::json& e, bool bStored, std::vector<uint8_t>& aOut, std::string& sError) {
    if (!e.is_object() || !e.contains("opcode")) {
        sError = "an effect is not an object with an opcode";
        return false;
    }
    // Kept in the order given: the first number goes to the lower offset, so the default writes
    // 100 and then 0.
    std::vector<int64_t> aProbability = e.value("probability", std::vector<int64_t>{100, 0});
    std::vector<int64_t> aDice = e.value("dice", std::vector<int64_t>{0, 0});
    if (aProbability.size() != 2 || aDice.size() != 2) {
        sError = "an effect's probability and dice are pairs";
        return false;
    }
    // The short form takes only the fields below; others a source may hold, such as "school" or
    // "variable", are left out without an error.
    if (!bStored) {
        std::vector<uint8_t> r(48, 0);
        Put(r, 0, e.at("opcode").get<uint32_t>(), 2);
        Put(r, 2, e.value("target", 1u), 1);
        Put(r, 3, e.value("power", 0u), 1);
        Put(r, 4, static_cast<uint32_t>(e.value("parameter1", 0)), 4);
        Put(r, 8, static_cast<uint32_t>(e.value("parameter2", 0)), 4);
        Put(r, 12, e.value("timing", 0u), 2);
        // Fields are packed without alignment: this 4-byte number starts at 14, straight after the
        // 2-byte timing.
        Put(r, 14, e.value("duration", 0u), 4);
        Put(r, 18, static_cast<uint64_t>(aProbability[0]), 1);
        Put(r, 19, static_cast<uint64_t>(aProbability[1]), 1);
        if (!PutName(r, 20, e.value("resource", ""), "an effect's resource", sError)) return false;
        Put(r, 28, static_cast<uint64_t>(aDice[0]), 4);
        Put(r, 32, static_cast<uint64_t>(aDice[1]), 4);
        Put(r, 36, e.value("save", 0u), 4);
        Put(r, 40, static_cast<uint32_t>(e.value("saveBonus", 0)), 4);
        Put(r, 44, static_cast<uint32_t>(e.value("special", 0)), 4);
        aOut.insert(aOut.end(), r.begin(), r.end());
        return true;
    }
    std::vector<uint8_t> r(264, 0);
    // The first eight bytes stay zero. Offsets and widths differ from the short form, where the
    // opcode has 2 bytes instead of 4, so a new field must be placed in each form separately.
    Put(r, 8, e.at("opcode").get<uint32_t>(), 4);
    Put(r, 12, e.value("target", 1u), 4);
    Put(r, 16, e.value("power", 0u), 4);
    Put(r, 20, static_cast<uint32_t>(e.value("parameter1", 0)), 4);
    Put(r, 24, static_cast<uint32_t>(e.value("parameter2", 0)), 4);
    Put(r, 28, e.value("timing", 0u), 4);
    Put(r, 32, e.value("duration", 0u), 4);
    Put(r, 36, static_cast<uint64_t>(aProbability[0]), 2);
    Put(r, 38, static_cast<uint64_t>(aProbability[1]), 2);
    Put(r, 48, static_cast<uint64_t>(aDice[0]), 4);
    Put(r, 52, static_cast<uint64_t>(aDice[1]), 4);
    Put(r, 56, e.value("save", 0u), 4);
    Put(r, 60, static_cast<uint32_t>(e.value("saveBonus", 0)), 4);
    Put(r, 64, static_cast<uint32_t>(e.value("special", 0)), 4);
    Put(r, 68, e.value("school", 0u), 4);
    Put(r, 72, e.value("secondaryType", 0u), 4);
    Put(r, 84, e.value("flags", 0u), 4);
    Put(r, 88, static_cast<uint32_t>(e.value("parameter3", 0)), 4);
    Put(r, 92, static_cast<uint32_t>(e.value("parameter4", 0)), 4);
    // These four fields are always -1 and cannot be set from the source.
    for (size_t nAt : {120, 124, 128, 132}) Put(r, nAt, 0xFFFFFFFFu, 4);
    Put(r, 136, e.value("sourceType", 0u), 4);
    Put(r, 148, e.value("sourceFlags", 0u), 4);
    Put(r, 152, e.value("projectile", 0u), 4);
    Put(r, 156, static_cast<uint32_t>(e.value("slot", -1)), 4);
    Put(r, 192, static_cast<uint32_t>(e.value("casterLevel", 0)), 4);
    if (!PutName(r, 40, e.value("resource", ""), "an effect's resource", sError) ||
        !PutName(r, 104, e.value("resource2", ""), "an effect's second resource", sError) ||
        !PutName(r, 112, e.value("resource3", ""), "an effect's third resource", sError) ||
        !PutName(r, 140, e.value("sourceResource", ""), "an effect's source", sError)) {
        return false;
    }
    if (!PutText(r, 160, e.value("variable", ""), 32)) {
        sError = "an effect's variable is longer than 32 characters";
        return false;
    }
    aOut.insert(aOut.end(), r.begin(), r.end());
    return true;
}

}  // namespace

// Offsets count from the start of the creature's own bytes, so the character writer can put its
// header in front without changing them. On failure aBytes may hold a partly built creature.
bool CCreatureWriter::CreatureFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    if (!cJson.is_object()) {
        sError = "a creature source is not a JSON object";
        return false;
    }
    aBytes.assign(HEAD_SIZE, 0);
    PutText(aBytes, 0, "CRE V9.0", 8);
    std::vector<uint8_t> aKnown, aLevels, aMemorized, aSlots, aItems, aEffects;
    if (!Head(cJson, aBytes, sError) || !Spells(cJson, aKnown, aLevels, aMemorized, sError) ||
        !Items(cJson, aSlots, aItems, sError)) {
        return false;
    }
    // Head has stored the choice of form in this byte. Reading it back keeps the records in step
    // with what the file declares.
    const bool bStored = aBytes[51] != 0;
    for (const nlohmann::json& e : cJson.value("effects", std::vector<nlohmann::json>())) {
        if (!Effect(e, bStored, aEffects, sError)) return false;
    }
    // Each section follows the one before; an empty one keeps offset and
    // count 0, but the slot table is always there.
    auto section = [&aBytes](const std::vector<uint8_t>& aSection, size_t nOffsetAt, size_t nCountAt,
                             size_t nRecord) {
        if (aSection.empty()) return;
        // The offset is the size before the insert, which is where the section is about to begin.
        Put(aBytes, nOffsetAt, aBytes.size(), 4);
        // A count position of 0 means the section has no count field, as for the slot table with
        // its fixed size.
        if (nCountAt != 0) Put(aBytes, nCountAt, aSection.size() / nRecord, 4);
        aBytes.insert(aBytes.end(), aSection.begin(), aSection.end());
    };
    // With two known spells this section is 24 bytes: its offset is HEAD_SIZE, its count 24 / 12 =
    // 2, and the next section that isn't empty starts at HEAD_SIZE + 24.
    section(aKnown, 776, 780, 12);
    section(aLevels, 784, 788, 16);
    section(aMemorized, 792, 796, 12);
    section(aSlots, 800, 0, 80);
    section(aItems, 804, 808, 20);
    // The record size has to match the form chosen above: 528 bytes are two long effects but would
    // count as eleven short ones.
    section(aEffects, 812, 816, bStored ? 264 : 48);
    return true;
}

bool CCreatureWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "creature", CreatureFromJson);
}
