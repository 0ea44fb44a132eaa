/*
 * Copies a text source to its target, either unchanged or combined with a 64-byte key.
 * WriteFromManifest reads the source and, only when "scramble" is set, asks KeyFromSettings for
 * the key and passes text and key to Scramble. KeyFromSettings starts from the built-in key and
 * replaces it if the settings file holds one, so a missing file is no error while a malformed
 * value stops the output.
 */
#include "TextResWriter.h"

#include <cctype>
#include <fstream>

#include "JsonLibrary.h"

namespace {

// The game's default text key; change both or neither.
const uint8_t s_aDefaultKey[64] = {0x5A, 0x3C, 0x91, 0xE7, 0x12, 0xB4, 0x6F, 0x08, 0xD3, 0x7E, 0x25, 0xC9, 0x40,
                                   0x9B, 0xF1, 0x66, 0x2D, 0x83, 0xAE, 0x57, 0x0C, 0xE2, 0x79, 0x34, 0xBF, 0x1A,
                                   0x95, 0x6C, 0xD8, 0x03, 0x4E, 0xA1, 0x7B, 0x16, 0xC4, 0x29, 0xFA, 0x50, 0x8D,
                                   0x37, 0xE9, 0x62, 0x0F, 0xB1, 0x48, 0xDC, 0x23, 0x9E, 0x74, 0xCB, 0x1E, 0xA6,
                                   0x59, 0x05, 0xF3, 0x8A, 0x31, 0xED, 0x46, 0xBA, 0x6D, 0x18, 0xC7, 0x92};

// Moves both ends inward, so a blank line gives an empty string. The casts matter, since
// std::isspace is undefined for negative char values.
std::string Trim(const std::string& sText) {
    size_t nBegin = 0;
    size_t nEnd = sText.size();
    while (nBegin < nEnd && std::isspace(static_cast<unsigned char>(sText[nBegin]))) nBegin++;
    while (nEnd > nBegin && std::isspace(static_cast<unsigned char>(sText[nEnd - 1]))) nEnd--;
    return sText.substr(nBegin, nEnd - nBegin);
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

TScrambleKey CTextResWriter::DefaultKey() {
    TScrambleKey cKey;
    for (size_t i = 0; i < cKey.size(); i++) cKey[i] = s_aDefaultKey[i];
    return cKey;
}

// The first matching setting decides and ends the search. When a bad digit is found, cKey may
// already hold some of the new bytes, so it is not to be used after false.
bool CTextResWriter::KeyFromSettings(const std::filesystem::path& sIniFile, TScrambleKey& cKey, std::string& sError) {
    cKey = DefaultKey();
    std::ifstream cFile(sIniFile);
    if (!cFile) return true;
    std::string sLine;
    std::string sSection;
    while (std::getline(cFile, sLine)) {
        // Trimming also drops the carriage return that a CRLF file may leave at the end of a line;
        // otherwise a 128-digit value would count as 129.
        sLine = Trim(sLine);
        if (!sLine.empty() && sLine[0] == '[') {
            size_t nClose = sLine.find(']');
            // The name is what stands between the brackets; without a closing bracket the rest of
            // the line is taken.
            sSection = Trim(sLine.substr(1, nClose == std::string::npos ? std::string::npos : nClose - 1));
            continue;
        }
        size_t nEquals = sLine.find('=');
        if (nEquals == std::string::npos || !SameNoCase(sSection, "Program Options") ||
            !SameNoCase(Trim(sLine.substr(0, nEquals)), "Text Scramble Key")) {
            continue;
        }
        std::string sValue = Trim(sLine.substr(nEquals + 1));
        if (sValue.size() != 128) {
            sError = "Text Scramble Key is not 128 hexadecimal digits";
            return false;
        }
        for (size_t i = 0; i < 64; i++) {
            std::string sPair = sValue.substr(i * 2, 2);
            // Both digits are tested first because std::stoul would accept "5x" as 5 and throw on
            // "xx". A valid pair such as "1F" gives 31.
            if (!std::isxdigit(static_cast<unsigned char>(sPair[0])) ||
                !std::isxdigit(static_cast<unsigned char>(sPair[1]))) {
                sError = "Text Scramble Key is not 128 hexadecimal digits";
                return false;
            }
            cKey[i] = static_cast<uint8_t>(std::stoul(sPair, nullptr, 16));
        }
        return true;
    }
    return true;
}

// The key starts over every 64 bytes, so text byte 64 meets key byte 0 again. The lead bytes are
// not combined with the key and do not shift its position; an empty text gives just those two
// bytes.
std::vector<uint8_t> CTextResWriter::Scramble(const std::vector<uint8_t>& aText, const TScrambleKey& cKey) {
    std::vector<uint8_t> aBytes = {0xFF, 0xFF};
    for (size_t j = 0; j < aText.size(); j++) aBytes.push_back(static_cast<uint8_t>(aText[j] ^ cKey[j % cKey.size()]));
    return aBytes;
}

bool CTextResWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sSource = cEntry.value("source", "");
    std::string sTarget = cEntry.value("target", "");
    if (sSource.empty() || sTarget.empty()) {
        cContext.Error("a text output names no source or no target");
        return false;
    }
    std::vector<uint8_t> aText;
    if (!cContext.ReadSource(sSource, aText)) return false;
    // Without "scramble" the settings file is not read at all, so a malformed key there cannot
    // stop a plain output.
    if (cEntry.value("scramble", false)) {
        TScrambleKey cKey;
        std::string sError;
        if (!KeyFromSettings(cContext.SourcePath("Quorvel.ini"), cKey, sError)) {
            cContext.Error("Quorvel.ini: " + sError);
            return false;
        }
        aText = Scramble(aText, cKey);
    }
    return cContext.WriteOutput(sTarget, aText);
}
