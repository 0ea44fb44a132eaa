// Writes text resources (text tables, INI documents, identifier lists and
// the like) from text, optionally in the scrambled form: two lead bytes
// 0xFF 0xFF, then each byte j combined (exclusive or) with byte j mod 64 of
// the text key.
//
// The text key is the game's setting "Text Scramble Key" in section
// "Program Options" of the settings file (128 hexadecimal digits), read here
// from the source folder's Quorvel.ini; without it the built-in default
// applies, the same default the game has.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

typedef std::array<uint8_t, 64> TScrambleKey;

class CTextResWriter {
public:
    static TScrambleKey DefaultKey();
    // The key of a settings file; the default when the file or the setting
    // is missing. False (with the reason) when the setting is malformed.
    static bool KeyFromSettings(const std::filesystem::path& sIniFile, TScrambleKey& cKey, std::string& sError);
    static std::vector<uint8_t> Scramble(const std::vector<uint8_t>& aText, const TScrambleKey& cKey);
    // {"kind": "text", "source": "tables/X.2DA", "target": "override\\X.2DA",
    //  "scramble": false}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
