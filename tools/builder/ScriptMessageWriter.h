// Writes the packets of the script messages ('C' 1, 27, 28, 47, 52, 53, 64,
// 72) and of the creature state messages ('C' 10, 20, 38, 41, 48, 50, 67,
// 68, 71, 107) from readable descriptions, as a machine would send them: 0xFF, 'C',
// the subtype, then the body, little-endian without gaps. An object travels
// as its address, the pair [controlling player, remote id]; [0, -1] is none.
// A specifier is {"name", "type" (seven bytes), "address", "ids" (five
// bytes)}, and in a last-object message also "event" (16-bit, between the
// type bytes and the address). An action is {"id", "actor", "target",
// "third", "params" (three integers), "strings" (two), "point" [x, y]}.
//
// Bodies by subtype, after "target" (an address): 27 "action"; 28 "flags"
// (two integers), "numbers" (weight, response, block, slot), "actions"; 47
// "object"; 52 "trigger" {"id", "param1", "object", "flags", "param2",
// "param3", "strings"}; 53 "name", "scope", "value", "mode"; 64 "value"; 72
// "area", "point" [x, y]; 1 "effect" {"opcode", "targetType", "power",
// "params" (two), "timing", "duration", "probabilities" (two), "resource",
// "sourceResource", "dice" (two), "save" (two), "special", "source" [x, y],
// "sourceAddress", "point" [x, y]}; 10 and 20 nothing more; 38 "mask"; 41
// "point" [x, y]; 48 "count"; 50 "sequence"; 67 "kind", "value"; 68
// "dialog" (a length byte and its characters); 71 "action"; 107 "flag".
//
// The creature, item and projectile messages: 2 "item" {"name", "counts"
// (three), "wear", "flags"}; 3 "animation"; 4 "facing"; 9 "colors" (seven);
// 11 "ranges" ([range, value] each) and "effects" ([kind, range, colour,
// period, 0] each); 26 "type", "projectileTarget" (an address), "point",
// "value", "extra"; 59 "area", "from" and "to" [x, y], "speed"; 60, 69 and
// 82 nothing more; 80 "familiar"; 83 and 84 "resource"; 66 (a byte), 85,
// 90, 91 and 92 "value"; 86 "resource", "area", "from" and "to" [x, y],
// "value"; 97 "slot", "script"; 102 "weapons" ([type, flags, mask,
// enchantment] each); 104 "values"; 105 "effects" ({"target", "effect"}
// each); 55 "weapon", "ability", "slots" ({"slot", "item"} each); 56 (a
// byte), 37, 54, 65 and 93 "value"; 39 and 44 "value" (16-bit); 40
// "value" and "object" (an address); 32 "kind" and "flags" (two); 58 and 61
// nothing more; 49 "area", "start", "index", "dest" [x, y] and "steps"
// (cell keys); 57 the groups present, each by its own key: "area",
// "sequence", "position" [x, y], "facing", "state", "state2", "baseByte",
// "overlays", "derivedByte", "hitPoints" [current, maximum], "derived"
// (five), "allegiance" (three bytes), "portraitMark" [mark, value], "icons",
// "path" {"steps", "index", "dest" [x, y], "moveScale"}, and "flags" to
// send another mask. Short names go as a length byte and their characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CScriptMessageWriter {
public:
    // The packet of one description; false (with the reason) when it is not
    // one the writer knows.
    static bool Write(const nlohmann::json& cMessage, std::vector<uint8_t>& aPacket, std::string& sError);
    // {"kind": "scriptmessages", "source": "messages/SCRIPT.json", "target":
    // "seeds\\script"}: the source holds "messages", each with a "file" name
    // written into the target folder.
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
