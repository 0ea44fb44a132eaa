// The sample data for a test's folder. Under the sanitizers a build of the
// whole data folder takes seconds, and hundreds of test cases, each in a
// process of its own, start from it: the first process to need it builds it
// into the build tree, keyed by the sources and the builder, and every case
// copies that folder. A copy is what a fresh build gives, file for file.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Builder.h"

namespace sampledata {

namespace fs = std::filesystem;

inline uint64_t Mix(uint64_t nHash, const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i++) nHash = (nHash ^ b[i]) * 0x100000001b3ull;
    return nHash;
}

// The sources' names and contents and the builder library's size and time:
// a change to either is a new build. Empty when the builder library is not
// where the build tree puts it.
inline std::string Key(const fs::path& sSource, const fs::path& sBuilder) {
    std::error_code ec;
    uintmax_t nSize = fs::file_size(sBuilder, ec);
    if (ec) return std::string();
    int64_t nTime = fs::last_write_time(sBuilder, ec).time_since_epoch().count();
    if (ec) return std::string();
    uint64_t nHash = 0xcbf29ce484222325ull;
    nHash = Mix(nHash, &nSize, sizeof(nSize));
    nHash = Mix(nHash, &nTime, sizeof(nTime));
    std::vector<fs::path> lFiles;
    for (fs::recursive_directory_iterator it(sSource, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) lFiles.push_back(it->path());
    }
    if (ec) return std::string();
    std::sort(lFiles.begin(), lFiles.end());
    for (const fs::path& sFile : lFiles) {
        std::string sName = fs::relative(sFile, sSource, ec).generic_string();
        nHash = Mix(nHash, sName.c_str(), sName.size() + 1);
        std::ifstream in(sFile, std::ios::binary);
        std::string sData(static_cast<size_t>(fs::file_size(sFile, ec)), '\0');
        if (ec || !in.read(sData.data(), static_cast<std::streamsize>(sData.size()))) return std::string();
        nHash = Mix(nHash, sData.data(), sData.size());
    }
    char szKey[17];
    snprintf(szKey, sizeof(szKey), "%016llx", static_cast<unsigned long long>(nHash));
    return szKey;
}

// The built folder for the key copied into sOutput, building it first when
// no process has yet: one process builds, under a lock folder, while the
// others wait for the built folder to appear. A folder of another key is an
// earlier build and goes.
inline bool CopyBuilt(const fs::path& sSource, const fs::path& sCache, const std::string& sKey,
                      const fs::path& sOutput) {
    std::error_code ec;
    const fs::path sBuilt = sCache / sKey;
    const fs::path sLock = sCache / (sKey + ".lock");
    fs::create_directories(sCache, ec);
    for (int nWaits = 0; !fs::is_directory(sBuilt, ec); nWaits++) {
        if (fs::create_directory(sLock, ec)) {
            if (!fs::is_directory(sBuilt, ec)) {
                for (fs::directory_iterator it(sCache, ec), end; !ec && it != end; it.increment(ec)) {
                    if (it->path().filename().string().compare(0, sKey.size(), sKey) != 0) {
                        std::error_code ecRemove;
                        fs::remove_all(it->path(), ecRemove);
                    }
                }
                const fs::path sBuilding = sCache / (sKey + ".building");
                fs::remove_all(sBuilding, ec);
                if (CBuilder::Build(sSource, sBuilding)) fs::rename(sBuilding, sBuilt, ec);
            }
            fs::remove(sLock, ec);
            break;
        }
        // A lock left by a process that died goes after two minutes.
        if (nWaits == 1200) {
            fs::remove(sLock, ec);
            nWaits = 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!fs::is_directory(sBuilt, ec)) return false;
    fs::create_directories(sOutput, ec);
    ec.clear();
    fs::copy(sBuilt, sOutput, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    return !ec;
}

}  // namespace sampledata

// The sample data of data/ written into sOutput, as CBuilder::Build writes
// it. Files already there are kept: the build keeps the settings files a
// game wrote back, and nothing else is written there before the data.
inline bool BuildSampleData(const std::filesystem::path& sOutput) {
    namespace fs = std::filesystem;
    fs::path sSource = fs::path(QV_SOURCE_DIR) / "data";
    std::string sKey = sampledata::Key(sSource, fs::path(QV_BINARY_DIR) / "tools" / "builder" / "libqvbuilder.a");
    fs::path sCache = fs::path(QV_BINARY_DIR) / "tests" / "sample-data";
    return (!sKey.empty() && sampledata::CopyBuilt(sSource, sCache, sKey, sOutput)) ||
           CBuilder::Build(sSource, sOutput);
}
