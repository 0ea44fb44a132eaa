/*
 * Turns a loose file name into the resource name and type number that the archives and the key
 * file store. SplitFileName cuts the name at its last dot, checks the name part and leaves the
 * extension to TypeFromExtension, which looks it up in a constant table. Both work in upper case,
 * so the case of a source file's name makes no difference.
 */
#include "BuildTypes.h"

#include <cctype>

namespace {

// A row pairs an extension, in upper case and without its dot, with its number; a lower-case row
// would never match, as the text looked up is raised first.
struct SBuildType {
    const char* szExtension;
    uint16_t nType;
};

const SBuildType s_aTypes[] = {
    {"BMP", 1},    {"MVE", 2},    {"WAV", 4},    {"WFX", 5},    {"PLT", 6},    {"BAM", 1000},
    {"WED", 1001}, {"CHU", 1002}, {"TIS", 1003}, {"MOS", 1004}, {"ITM", 1005}, {"SPL", 1006},
    {"BCS", 1007}, {"IDS", 1008}, {"CRE", 1009}, {"ARE", 1010}, {"DLG", 1011}, {"2DA", 1012},
    {"GAM", 1013}, {"STO", 1014}, {"WMP", 1015}, {"EFF", 1016}, {"BS", 1017},  {"CHR", 1018},
    {"VVC", 1019}, {"VEF", 1020}, {"RES", 1022}, {"BAH", 1100}, {"INI", 2050},
};

std::string Upper(const std::string& sText) {
    std::string sUpper = sText;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : sUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return sUpper;
}

}  // namespace

// Leaves nType untouched when no row matches.
bool CBuildTypes::TypeFromExtension(const std::string& sExtension, uint16_t& nType) {
    std::string sUpper = Upper(sExtension);
    for (const SBuildType& cType : s_aTypes) {
        if (sUpper == cType.szExtension) {
            nType = cType.nType;
            return true;
        }
    }
    return false;
}

// For example "sword01.itm" gives "SWORD01" and 1005. On failure sName may already hold the
// upper-case name, so callers should go by the result alone.
bool CBuildTypes::SplitFileName(const std::string& sFileName, std::string& sName, uint16_t& nType,
                                std::string& sReason) {
    // With the last dot as the cut, "a.b.itm" has the name "A.B", which the character check below
    // then refuses for its dot. A dot in first place leaves no name and is refused here.
    size_t nDot = sFileName.rfind('.');
    if (nDot == std::string::npos || nDot == 0) {
        sReason = "has no name and extension";
        return false;
    }
    sName = Upper(sFileName.substr(0, nDot));
    if (sName.size() > 8) {
        sReason = "has a name longer than 8 characters";
        return false;
    }
    for (char c : sName) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '#') {
            sReason = "has a character a resource name does not take";
            return false;
        }
    }
    if (!TypeFromExtension(sFileName.substr(nDot + 1), nType)) {
        sReason = "has an extension that names no resource type";
        return false;
    }
    return true;
}
