/*
 * Wraps the platform layer's library and file-search calls, turning away null or empty paths and
 * null library handles before they reach it.
 */
#include "glsSystem.h"

#include "WinFiles.h"
#include "WinLibrary.h"
#include "WinSync.h"

void* glsOpenLibrary(const char* pszPath) {
    if (pszPath == nullptr || pszPath[0] == '\0') {
        return nullptr;
    }
    return LoadLibraryA(pszPath);
}

void* glsFindSymbol(void* hLibrary, const char* pszName) {
    // Lets a library that failed to open count as one without the symbol.
    if (hLibrary == nullptr) {
        return nullptr;
    }
    return GetProcAddress(static_cast<HMODULE>(hLibrary), pszName);
}

void glsCloseLibrary(void* hLibrary) {
    if (hLibrary != nullptr) {
        FreeLibrary(static_cast<HMODULE>(hLibrary));
    }
}

bool glsGetFileWriteTime(const char* pszPath, uint64_t* pWriteTime) {
    if (pszPath == nullptr || pszPath[0] == '\0') {
        return false;
    }
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(pszPath, &data);
    if (hFind == INVALID_HANDLE_VALUE) {
        return false;
    }
    // The search has already filled data, so its handle is closed before the directory check can
    // return. On failure pWriteTime stays untouched.
    FindClose(hFind);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return false;
    }
    *pWriteTime =
        (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}
