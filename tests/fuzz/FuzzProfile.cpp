// Settings files from the user's folder (the game's settings file, the key
// map, the settings utility's language file): read whole at once, every key
// of a section is one that a key-by-key lookup finds.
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
    if (nSize > 65536) {
        return 0;
    }
    FILE* pFile = fopen(s_sPath.c_str(), "wb");
    if (pFile == nullptr) {
        return 0;
    }
    fwrite(pData, 1, nSize, pFile);
    fclose(pFile);
    for (const CProfileSection& section : ReadProfileSections(s_sPath.c_str())) {
        for (const auto& entry : section.m_lEntries) {
            // Names are passed as C strings: one with a NUL byte names another key.
            if (section.m_sName.find('\0') != std::string::npos || entry.first.find('\0') != std::string::npos) {
                continue;
            }
            // Found when the answer is not the default, whichever default.
            const char* aDefaults[2] = {"\x01", "\x02"};
            bool bFound = false;
            for (const char* szDefault : aDefaults) {
                std::string sAnswer(entry.second.size() + 2, '\0');
                GetPrivateProfileStringA(section.m_sName.c_str(), entry.first.c_str(), szDefault, &sAnswer[0],
                                         static_cast<DWORD>(sAnswer.size()), s_sPath.c_str());
                bFound = bFound || strcmp(sAnswer.c_str(), szDefault) != 0;
            }
            if (!bFound) {
                abort();
            }
        }
    }
    return 0;
}
