// Settings files from the user's folder (the game's settings file, the key
// map, the settings utility's language file): read whole at once, a sample
// of the keys spread over the file is found by a key-by-key lookup.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "WinProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static std::string s_sPath =
        (std::filesystem::temp_directory_path() / ("qvfuzzprofile" + std::to_string(std::random_device{}()) + ".ini"))
            .string();
    // The file goes when the run ends.
    static const bool s_bCleanUp = [] {
        std::atexit([] { std::remove(s_sPath.c_str()); });
        return true;
    }();
    (void)s_bCleanUp;
    if (nSize > 65536) {
        return 0;
    }
    FILE* pFile = fopen(s_sPath.c_str(), "wb");
    if (pFile == nullptr) {
        return 0;
    }
    fwrite(pData, 1, nSize, pFile);
    fclose(pFile);
    // Every lookup reads the file again: a sample of the keys, spread over
    // the whole file, keeps a run short.
    const size_t MAX_LOOKUPS = 16;
    std::vector<std::pair<const std::string*, const std::pair<std::string, std::string>*>> lKeys;
    const std::vector<CProfileSection> lSections = ReadProfileSections(s_sPath.c_str());
    for (const CProfileSection& section : lSections) {
        for (const auto& entry : section.m_lEntries) {
            // Names are passed as C strings: one with a NUL byte names another key.
            if (section.m_sName.find('\0') != std::string::npos || entry.first.find('\0') != std::string::npos) {
                continue;
            }
            lKeys.emplace_back(&section.m_sName, &entry);
        }
    }
    const size_t nStep = lKeys.size() > MAX_LOOKUPS ? (lKeys.size() + MAX_LOOKUPS - 1) / MAX_LOOKUPS : 1;
    for (size_t i = 0; i < lKeys.size(); i += nStep) {
        const std::string& sSection = *lKeys[i].first;
        const auto& entry = *lKeys[i].second;
        // Found when the answer is not the default, whichever default: the
        // second default is tried only when the answer was the first.
        const char* aDefaults[2] = {"\x01", "\x02"};
        bool bFound = false;
        for (const char* szDefault : aDefaults) {
            std::string sAnswer(entry.second.size() + 2, '\0');
            GetPrivateProfileStringA(sSection.c_str(), entry.first.c_str(), szDefault, &sAnswer[0],
                                     static_cast<DWORD>(sAnswer.size()), s_sPath.c_str());
            bFound = strcmp(sAnswer.c_str(), szDefault) != 0;
            if (bFound) break;
        }
        if (!bFound) {
            abort();
        }
    }
    return 0;
}
