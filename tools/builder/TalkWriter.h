// Writes talk files ("dialog.tlk", "dialogf.tlk") from a list of texts.
//
// Source (JSON): {"entries": [ "plain text", null,
//   {"text": "...", "female": "...", "sound": "NAME", "volume": 0, "pitch": 0},
//   ... ]}
// Entry n of the list is string reference n; "entries" may instead be an
// object keyed by reference ({"20186": "..."}), the references between them
// left empty. null writes an entry with neither text nor sound. With "variant": "female" in the output, an entry's
// "female" text replaces its "text" where it has one.
//
// Layout written: an 18-byte header ("TLK ", "V1  ", a language word 0, the
// entry count, the offset of the text area), 26-byte entries (flags, sound
// name, volume variance, pitch variance, text offset, text length), then the
// texts one after the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

struct STalkEntry {
    bool bHasText = false;
    std::string sText;
    std::string sSound;
    int32_t nVolumeVariance = 0;
    int32_t nPitchVariance = 0;
};

class CTalkWriter {
public:
    static const uint32_t HEADER_SIZE = 18;
    static const uint32_t ENTRY_SIZE = 26;
    static const uint32_t MAX_ENTRY = 200000;

    static std::vector<uint8_t> Write(const std::vector<STalkEntry>& aEntries);
    static bool FromJson(const nlohmann::json& cJson, bool bFemale, std::vector<STalkEntry>& aEntries,
                         std::string& sError);
    // {"kind": "talk", "source": "talk/dialog.json", "target": "dialog.tlk",
    //  "variant": "male"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
