// Finding and describing the installed OpenGL drivers.
//
// On this platform a driver is a shared library the dynamic loader would find:
// libGL.so.1 (the window-system functions inside) or the vendor-neutral
// libOpenGL.so.0 with its separate libGLX.so.0. Every folder of the loader's
// search order is looked at, so a second implementation installed in another
// folder is offered too. The "system folder" is the folder the loader takes
// libGL.so.1 from by default.
#include "glsInternal.h"
#include "glsSystem.h"

#include "WinDebug.h"
#include "WinFiles.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

const glsDriverCandidate g_glsCandidates[] = {
    {0, "libGL.so.1", "libGLU.so.1", "", "Default OpenGL Driver"},
    {0, "libOpenGL.so.0", "libGLU.so.1", "libGLX.so.0", "Vendor-Neutral OpenGL Driver"},
};
const int g_glsCandidateCount = static_cast<int>(sizeof(g_glsCandidates) / sizeof(g_glsCandidates[0]));

glsModuleState g_glsState;

namespace {

const char GLS_LOADER_CACHE[] = "/etc/ld.so.cache";
const size_t GLS_LOADER_CACHE_MAX = 64u * 1024u * 1024u;
const char* const GLS_DEFAULT_FOLDERS[] = {"/lib64", "/usr/lib64", "/lib", "/usr/lib"};

#if defined(__x86_64__)
const unsigned GLS_ELF_MACHINE = 62;
#elif defined(__aarch64__)
const unsigned GLS_ELF_MACHINE = 183;
#elif defined(__i386__)
const unsigned GLS_ELF_MACHINE = 3;
#elif defined(__arm__)
const unsigned GLS_ELF_MACHINE = 40;
#else
const unsigned GLS_ELF_MACHINE = 0;  // unknown machine: accept any
#endif

uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void AddFolder(std::vector<std::string>& folders, std::string sFolder) {
    while (sFolder.size() > 1 && sFolder.back() == '/') {
        sFolder.pop_back();
    }
    if (sFolder.empty() || sFolder[0] != '/') {
        return;  // relative entries would depend on the working folder
    }
    for (const std::string& s : folders) {
        if (s == sFolder) {
            return;
        }
    }
    folders.push_back(sFolder);
}

void SplitFolders(std::vector<std::string>& folders, const std::string& sList) {
    size_t nStart = 0;
    while (nStart <= sList.size()) {
        size_t nEnd = sList.find(':', nStart);
        if (nEnd == std::string::npos) {
            nEnd = sList.size();
        }
        AddFolder(folders, sList.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
}

bool ReadWholeFile(const char* pszPath, size_t nMax, std::vector<unsigned char>& data) {
    std::ifstream file(pszPath, std::ios::binary);
    if (!file) {
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return data.size() <= nMax;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

void glsCopyString(char* pDest, const char* pSource, size_t nSize) {
    if (pDest == nullptr || nSize == 0) {
        return;
    }
    if (pSource == nullptr) {
        pDest[0] = '\0';
        return;
    }
    size_t n = strnlen(pSource, nSize - 1);
    memcpy(pDest, pSource, n);
    pDest[n] = '\0';
}

std::vector<std::string> glsParseLoaderCache(const unsigned char* pData, size_t nSize,
                                             const std::vector<std::string>& names) {
    // Header: "glibc-ld.so.cache" "1.1", entry count, string table length,
    // flags, extension offset, reserved words (48 bytes); then entries of
    // flags, key offset, value offset, OS version and hardware caps (24
    // bytes). Offsets count from the start of the file.
    static const char kMagic[] = "glibc-ld.so.cache1.1";
    const size_t nHeader = 48;
    const size_t nEntry = 24;
    std::vector<std::string> folders;
    if (pData == nullptr || nSize < nHeader || memcmp(pData, kMagic, sizeof(kMagic) - 1) != 0) {
        PlatformLog("gls: the loader cache has no header of a known format; ignored");
        return folders;
    }
    uint32_t nEntries = ReadU32(pData + 20);
    if (nEntries > (nSize - nHeader) / nEntry) {
        PlatformLog("gls: the loader cache claims %u entries, more than its size holds; ignored", nEntries);
        return folders;
    }
    auto StringAt = [&](uint32_t nOffset, std::string& s) {
        if (nOffset >= nSize) {
            return false;
        }
        const void* pEnd = memchr(pData + nOffset, '\0', nSize - nOffset);
        if (pEnd == nullptr) {
            return false;
        }
        s.assign(reinterpret_cast<const char*>(pData + nOffset),
                 static_cast<const unsigned char*>(pEnd) - (pData + nOffset));
        return true;
    };
    std::vector<std::string> found;
    for (uint32_t i = 0; i < nEntries; i++) {
        const unsigned char* pEntry = pData + nHeader + static_cast<size_t>(i) * nEntry;
        std::string sKey;
        std::string sValue;
        if (!StringAt(ReadU32(pEntry + 4), sKey) || !StringAt(ReadU32(pEntry + 8), sValue)) {
            PlatformLog("gls: the loader cache entry %u points outside the file; cache ignored", i);
            return std::vector<std::string>();
        }
        for (const std::string& sName : names) {
            if (sKey == sName) {
                size_t nSlash = sValue.rfind('/');
                if (nSlash != std::string::npos) {
                    AddFolder(found, sValue.substr(0, nSlash == 0 ? 1 : nSlash));
                }
            }
        }
    }
    return found;
}

std::vector<std::string> glsGetSearchFolders() {
    std::vector<std::string> folders;
    if (g_glsState.bFoldersSet) {
        SplitFolders(folders, g_glsState.sFolders);
        return folders;
    }
    if (const char* pszLibraryPath = getenv("LD_LIBRARY_PATH")) {
        SplitFolders(folders, pszLibraryPath);
    }
    std::vector<unsigned char> cache;
    if (ReadWholeFile(GLS_LOADER_CACHE, GLS_LOADER_CACHE_MAX, cache)) {
        std::vector<std::string> names;
        for (int i = 0; i < g_glsCandidateCount; i++) {
            names.push_back(g_glsCandidates[i].pszGLFile);
        }
        for (const std::string& s : glsParseLoaderCache(cache.data(), cache.size(), names)) {
            AddFolder(folders, s);
        }
    }
    for (const char* pszFolder : GLS_DEFAULT_FOLDERS) {
        AddFolder(folders, pszFolder);
    }
    return folders;
}

std::string glsGetSystemFolder(const std::vector<std::string>& folders) {
    for (const std::string& sFolder : folders) {
        std::string sPath = sFolder + "/" + g_glsCandidates[0].pszGLFile;
        uint64_t nTime = 0;
        if (glsGetFileWriteTime(sPath.c_str(), &nTime)) {
            return glsGetFullPath(sFolder.c_str());
        }
    }
    return folders.empty() ? std::string() : glsGetFullPath(folders[0].c_str());
}

std::string glsGetFullPath(const char* pszPath) {
    if (pszPath == nullptr || pszPath[0] == '\0') {
        return std::string();
    }
    std::string sFull = ResolvePath(pszPath);
    if (sFull.size() >= GLS_PATH_SIZE) {
        return std::string();
    }
    return sFull;
}

std::string glsFolderOf(const std::string& sPath) {
    size_t nSlash = sPath.rfind('/');
    if (nSlash == std::string::npos) {
        return std::string();
    }
    return sPath.substr(0, nSlash == 0 ? 1 : nSlash);
}

bool glsGetFileVersion(const char* pszPath, glsDriverFileInfo* pFile) {
    pFile->dwVersionHigh = 0;
    pFile->dwVersionLow = 0;
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(pszPath, ec);
    if (ec) {
        return false;
    }
    // A shared library carries its version in its real file name, after ".so.".
    std::string sName = real.filename().string();
    size_t nAt = sName.find(".so.");
    if (nAt == std::string::npos) {
        return false;
    }
    uint32_t aParts[4] = {0, 0, 0, 0};
    int nParts = 0;
    size_t i = nAt + 4;
    while (nParts < 4 && i < sName.size()) {
        if (sName[i] < '0' || sName[i] > '9') {
            break;
        }
        uint32_t nValue = 0;
        while (i < sName.size() && sName[i] >= '0' && sName[i] <= '9') {
            nValue = nValue * 10 + static_cast<uint32_t>(sName[i] - '0');
            if (nValue > 0xFFFF) {
                return false;
            }
            i++;
        }
        aParts[nParts++] = nValue;
        if (i < sName.size() && sName[i] == '.') {
            i++;
        }
    }
    if (nParts == 0) {
        return false;
    }
    pFile->dwVersionHigh = (aParts[0] << 16) | aParts[1];
    pFile->dwVersionLow = (aParts[2] << 16) | aParts[3];
    return true;
}

bool glsIsLoadableLibraryFile(const char* pszPath) {
    unsigned char aHeader[20] = {};
    std::ifstream file(pszPath, std::ios::binary);
    if (!file || !file.read(reinterpret_cast<char*>(aHeader), sizeof(aHeader))) {
        return false;
    }
    const unsigned char nClass = sizeof(void*) == 8 ? 2 : 1;
    if (memcmp(aHeader,
               "\x7f"
               "ELF",
               4) != 0 ||
        aHeader[4] != nClass || aHeader[5] != 1) {
        return false;
    }
    unsigned nMachine = static_cast<unsigned>(aHeader[18]) | (static_cast<unsigned>(aHeader[19]) << 8);
    return GLS_ELF_MACHINE == 0 || nMachine == GLS_ELF_MACHINE;
}

std::string glsWindowSystemLibraryFor(const std::string& sGLPath) {
    size_t nSlash = sGLPath.rfind('/');
    std::string sName = nSlash == std::string::npos ? sGLPath : sGLPath.substr(nSlash + 1);
    for (int i = 0; i < g_glsCandidateCount; i++) {
        const glsDriverCandidate& c = g_glsCandidates[i];
        if (c.pszWindowSystem[0] != '\0' && sName == c.pszGLFile) {
            return glsFolderOf(sGLPath) + "/" + c.pszWindowSystem;
        }
    }
    return std::string();
}

int glsQueryDriverInfo(const char* pszGLPath, const char* pszGLUPath, glsDriverInfo* pInfo) {
    if (pszGLPath == nullptr || pszGLPath[0] == '\0' || pInfo == nullptr) {
        return GLS_ERR_ARGUMENT;
    }
    memset(pInfo, 0, sizeof(*pInfo));
    std::string sGL = glsGetFullPath(pszGLPath);
    uint64_t nTime = 0;
    if (sGL.empty() || !glsGetFileWriteTime(sGL.c_str(), &nTime) || !glsIsLoadableLibraryFile(sGL.c_str())) {
        return GLS_ERR_ARGUMENT;
    }
    pInfo->GLDriver.dwWriteTimeHigh = static_cast<uint32_t>(nTime >> 32);
    pInfo->GLDriver.dwWriteTimeLow = static_cast<uint32_t>(nTime);
    pInfo->dwFlags = GLS_DRIVER_UNVERIFIED;

    bool bGLU = false;
    if (pszGLUPath != nullptr && pszGLUPath[0] != '\0' && (g_glsState.dwOptions & GLS_OPT_NO_GLU) == 0) {
        std::string sGLU = glsGetFullPath(pszGLUPath);
        uint64_t nGLUTime = 0;
        if (!sGLU.empty() && glsGetFileWriteTime(sGLU.c_str(), &nGLUTime)) {
            pInfo->GLUDriver.dwWriteTimeHigh = static_cast<uint32_t>(nGLUTime >> 32);
            pInfo->GLUDriver.dwWriteTimeLow = static_cast<uint32_t>(nGLUTime);
            if (!glsGetFileVersion(sGLU.c_str(), &pInfo->GLUDriver)) {
                pInfo->dwFlags |= GLS_DRIVER_GLU_UNVERSIONED;
            }
            glsCopyString(pInfo->GLUDriver.aFilePath, sGLU.c_str(), GLS_PATH_SIZE);
            bGLU = true;
        }
    }
    if (!bGLU) {
        pInfo->GLUDriver.aFilePath[0] = '\0';
        pInfo->dwFlags |= GLS_DRIVER_NO_GLU | GLS_DRIVER_GLU_UNVERSIONED;
    }

    // A shared library has no description of its own; the candidate table
    // gives one when the driver is listed.
    if (!glsGetFileVersion(sGL.c_str(), &pInfo->GLDriver)) {
        glsCopyString(pInfo->aDriverDescription, "Unknown", GLS_DESCRIPTION_SIZE);
        pInfo->dwFlags |= GLS_DRIVER_UNKNOWN;
    }

    glsCopyString(pInfo->GLDriver.aFilePath, sGL.c_str(), GLS_PATH_SIZE);
    std::string sSystem = glsGetSystemFolder(glsGetSearchFolders());
    if (!sSystem.empty() && glsFolderOf(sGL) == sSystem) {
        pInfo->dwFlags |= GLS_DRIVER_IN_SYSTEM_FOLDER;
        if (sGL == sSystem + "/" + g_glsCandidates[0].pszGLFile) {
            pInfo->dwFlags |= GLS_DRIVER_SYSTEM_OPENGL;
        }
    }

    if ((g_glsState.dwOptions & GLS_OPT_ANY_GLU_FOLDER) == 0 && pInfo->GLUDriver.aFilePath[0] != '\0' &&
        glsFolderOf(pInfo->GLUDriver.aFilePath) != glsFolderOf(sGL)) {
        pInfo->GLUDriver.aFilePath[0] = '\0';
        pInfo->dwFlags |= GLS_DRIVER_NO_GLU | GLS_DRIVER_GLU_UNVERSIONED;
    }
    return GLS_OK;
}

int glsEnumerateDrivers() {
    glsModuleState& s = g_glsState;
    s.nDrivers = 0;
    // The old list goes away; a driver loaded from it stays loaded by its paths.
    s.nLoadedIndex = -1;
    std::vector<std::string> folders = glsGetSearchFolders();
    if (folders.empty()) {
        return 0;
    }
    std::string sSystem = glsGetSystemFolder(folders);
    for (int nRow = 0; nRow < g_glsCandidateCount; nRow++) {
        const glsDriverCandidate& c = g_glsCandidates[nRow];
        for (const std::string& sFolder : folders) {
            if (s.nDrivers >= GLS_MAX_DRIVERS) {
                return s.nDrivers;
            }
            if (sFolder.size() + 1 + strlen(c.pszGLFile) >= GLS_PATH_SIZE ||
                sFolder.size() + 1 + strlen(c.pszGLUFile) >= GLS_PATH_SIZE) {
                continue;
            }
            std::string sGL = sFolder + "/" + c.pszGLFile;
            std::string sGLU = sFolder + "/" + c.pszGLUFile;
            bool bDuplicate = false;
            for (int i = 0; i < s.nDrivers && !bDuplicate; i++) {
                bDuplicate = SameFile(sGL, s.aDrivers[i].GLDriver.aFilePath);
            }
            glsDriverInfo& info = s.aDrivers[s.nDrivers];
            if (bDuplicate || glsQueryDriverInfo(sGL.c_str(), sGLU.c_str(), &info) != GLS_OK) {
                continue;
            }
            info.dwFlags &= ~GLS_DRIVER_UNVERIFIED;
            info.dwFlags |= c.dwFlags;
            std::string sDescription = c.pszDescription;
            if (glsFolderOf(info.GLDriver.aFilePath) != sSystem) {
                // Two implementations of one library name must be told apart.
                sDescription += " (" + sFolder + ")";
            }
            glsCopyString(info.aDriverDescription, sDescription.c_str(), GLS_DESCRIPTION_SIZE);
            s.nDrivers++;
        }
    }
    return s.nDrivers;
}

int glsGetDriverInfo(int nIndex, glsDriverInfo* pInfo) {
    if (g_glsState.nDrivers == 0) {
        glsEnumerateDrivers();
    }
    if (pInfo == nullptr || nIndex < 0 || nIndex >= g_glsState.nDrivers) {
        return GLS_ERR_ARGUMENT;
    }
    *pInfo = g_glsState.aDrivers[nIndex];
    return GLS_OK;
}

void glsSetDriverFolders(const char* pszFolders) {
    g_glsState.bFoldersSet = pszFolders != nullptr && pszFolders[0] != '\0';
    g_glsState.sFolders = g_glsState.bFoldersSet ? pszFolders : "";
}
