// Writes creature files ("CRE V9.0"): the 828-byte head (base statistics,
// script specifier, script name, section table, dialog) and every section,
// laid out as the game writes them: known spells, memorisation levels with
// their memorised spells, the slot table, the item records and the effects.
//
// Source (JSON); every field may be left out (0, -1 for string references,
// empty for names):
//   head: "name", "shortName" (string references), "flags", "xpValue", "xp",
//   "gold", "state", "hitPoints", "maxHitPoints", "animation", "colors"
//   (seven values), "portraitSmall", "portraitLarge", "reputation",
//   "armorClass", "thac0", "attacks", "saves" (five: death, wands,
//   polymorph, breath, spells), "levels" (three), "sex", "str", "strExtra",
//   "int", "wis", "dex", "con", "chr", "morale", "moraleBreak", "kit",
//   "scripts" (five names: slots 0, 3, 4, 5, 6), "nightmare" (the flags byte),
//   "allegiance", "general", "race", "class", "specifics", "gender",
//   "alignment", "identifiers" (five), "scriptName", "dialog";
//   "knownSpells": [{"spell": "PRBLESS", "type": 0, "level": 0}] (type 0
//   priest, 1 wizard, 2 innate; the level less one);
//   "memorization": [{"type": 0, "level": 0, "max": 2, "spells":
//   [{"spell": "PRBLESS", "ready": 1}]}];
//   "items": [{"slot": 35, "item": "QSWORD", "counts": [0, 0, 0],
//   "wear": 0, "flags": 1}] (slots 0..38 but 10, the fist's);
//   "selected": the selected weapon's slot (10 the fist, the default; 11..14,
//   34, 35..38), "selectedAbility";
//   "effectVersion": 1 (264-byte records, the default) or 0 (48-byte ones);
//   "effects": [{"opcode": 1, "target": 1, "power": 0, "parameter1": 0,
//   "parameter2": 0, "timing": 0, "duration": 0, "probability": [100, 0],
//   "resource": "", "dice": [0, 0], "save": 0, "saveBonus": 0, "special": 0,
//   "school": 0, "secondaryType": 0, "flags": 0, "parameter3": 0,
//   "parameter4": 0, "resource2": "", "resource3": "", "sourceType": 0,
//   "sourceResource": "", "sourceFlags": 0, "projectile": 0, "slot": -1,
//   "variable": "", "casterLevel": 0}].
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CCreatureWriter {
public:
    static constexpr uint32_t HEAD_SIZE = 828;
    static constexpr uint32_t SLOT_TABLE_SIZE = 80;

    static bool CreatureFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "creature", "source": "creatures/X.json", "target": "override\\X.CRE"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
