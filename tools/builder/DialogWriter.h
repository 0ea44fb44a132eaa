// Writes dialog files ("DLG V1.0"): the 48-byte header, the states, the
// replies, the three text tables (starting conditions, reply triggers,
// actions) and then their texts.
//
// Source (JSON): {"states": [{"text": 1001, "condition": "Always()",
//   "replies": [{"text": 1002, "trigger": "PartyCarries(\"GEM\")",
//   "actions": "CollectGold(50)", "journal": 1003, "interrupt": false,
//   "next": {"dialog": "QTALK2", "state": 0}}, {"end": true}]}]}.
// A state without "condition" never opens a conversation; a reply's flags
// follow from what it has (a text, a trigger, actions, "end", a journal
// entry, "interrupt"). "next" names a state of this dialog when its
// "dialog" is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CDialogWriter {
public:
    // sName is the dialog's own name, which a link without one leads to.
    static bool DialogFromJson(const nlohmann::json& cJson, const std::string& sName, std::vector<uint8_t>& aBytes,
                               std::string& sError);
    // {"kind": "dialog", "source": "dialogs/QTALK.json", "target": "override\\QTALK.DLG"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
