// State and helpers shared by the files of the driver module. Not for callers
// outside the module, except the module's own tests.
#pragma once

#include "gls.h"

#include <cstddef>
#include <string>
#include <vector>

// A driver the module looks for in every search folder, in this order.
struct glsDriverCandidate {
    uint32_t dwFlags;             // OR-ed into the accepted record
    const char* pszGLFile;        // the driver library
    const char* pszGLUFile;       // the GLU library expected beside it
    const char* pszWindowSystem;  // library with the window-system functions, when the driver lacks them
    const char* pszDescription;
};

extern const glsDriverCandidate g_glsCandidates[];
extern const int g_glsCandidateCount;

struct glsModuleState {
    glsDriverInfo aDrivers[GLS_MAX_DRIVERS];
    int nDrivers = 0;
    int nLoadedIndex = -1;  // list index of the loaded driver, -1 when loaded by path or none
    void* hGL = nullptr;
    void* hGLU = nullptr;
    void* hWindowSystem = nullptr;
    char aGLPath[GLS_PATH_SIZE] = {};
    char aGLUPath[GLS_PATH_SIZE] = {};
    uint32_t dwOptions = 0;
    bool bFoldersSet = false;
    std::string sFolders;
};

extern glsModuleState g_glsState;

// The folders searched for drivers, in search order, each listed once.
std::vector<std::string> glsGetSearchFolders();

// Folders of the loader cache entries named in names, in cache order. The cache
// is refused whole (empty result, one log line) when it is malformed.
std::vector<std::string> glsParseLoaderCache(const unsigned char* pData, size_t nSize,
                                             const std::vector<std::string>& names);

// The folder the loader takes libGL.so.1 from, else the first search folder.
std::string glsGetSystemFolder(const std::vector<std::string>& folders);

// The absolute form of a path through the platform's resolver; empty when it
// is empty or does not fit a path field.
std::string glsGetFullPath(const char* pszPath);
std::string glsFolderOf(const std::string& sPath);

// Version from a library's real file name ("libGL.so.1.7.0" gives 1.7.0.0).
bool glsGetFileVersion(const char* pszPath, glsDriverFileInfo* pFile);

// TRUE when the file starts with an ELF header for this process's machine.
bool glsIsLoadableLibraryFile(const char* pszPath);

// The window-system library that goes with a driver, empty when the driver
// exports those functions itself.
std::string glsWindowSystemLibraryFor(const std::string& sGLPath);

// Copies at most nSize characters including the terminator.
void glsCopyString(char* pDest, const char* pSource, size_t nSize);
