// Resource type numbers by file extension, as the builder writes them. This
// table is the builder's own, kept apart from the game's, so that a test
// that writes with one and reads with the other checks both.
#pragma once

#include <cstdint>
#include <string>

class CBuildTypes {
public:
    // The type of an extension (any case); false when it names no type.
    static bool TypeFromExtension(const std::string& sExtension, uint16_t& nType);
    // "NAME.EXT" into an upper-case name of at most 8 characters and a type;
    // false, with the reason, for anything else.
    static bool SplitFileName(const std::string& sFileName, std::string& sName, uint16_t& nType, std::string& sReason);
};
