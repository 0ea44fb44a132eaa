// The folder of files that a benchmark writes with the sample data builder's
// writers and has the resource manager find, as the game finds its override
// folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "KeyFileWriter.h"
#include "TkTalvik.h"
#include "WinFiles.h"
#include "base/TkAlias.h"

// A new temporary folder named from the prefix, made the base folder (where
// the application keeps its settings and its log), so it comes before the
// application. It is removed with everything in it when the program ends.
inline std::filesystem::path MakeBenchFolder(const char* szPrefix) {
    const std::filesystem::path sFolder =
        std::filesystem::temp_directory_path() /
        (szPrefix + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(sFolder);
    SetBaseFolder(sFolder.string().c_str());
    static std::vector<std::filesystem::path>* s_pFolders = nullptr;
    if (s_pFolders == nullptr) {
        s_pFolders = new std::vector<std::filesystem::path>();
        std::atexit([] {
            std::error_code ec;
            for (const std::filesystem::path& s : *s_pFolders) std::filesystem::remove_all(s, ec);
        });
    }
    s_pFolders->push_back(sFolder);
    return sFolder;
}

// A source file of the sample data (below data/), read as JSON.
inline nlohmann::json BenchSource(const std::string& sFile) {
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/" + sFile);
    std::stringstream ss;
    ss << cIn.rdbuf();
    return nlohmann::json::parse(ss.str());
}

inline void WriteBenchFile(const std::filesystem::path& sPath, const std::vector<uint8_t>& a) {
    std::ofstream cOut(sPath, std::ios::binary);
    cOut.write(reinterpret_cast<const char*>(a.data()), static_cast<std::streamsize>(a.size()));
}

// Has the application's resource manager find the folder's files: the folder
// becomes "hd0:", and a key table that names no resource of use is written
// there and read. Ends the benchmark when the folder cannot be listed.
inline void UseBenchFolder(CTalvik& app, const std::filesystem::path& sFolder) {
    app.m_lAliases.Add(new CAlias(CString(("hd0:=" + sFolder.string()).c_str())));
    WriteBenchFile(sFolder / "Talvik.key", CKeyFileWriter::WriteLooseFolderKey(1012));
    app.cDimm.ReadKeyTable();
    if (!app.cDimm.AddToDirectoryList("hd0:\\", TRUE)) abort();
}
