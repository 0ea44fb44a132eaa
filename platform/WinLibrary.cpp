/*
 * Maps the Windows module calls onto dlopen, dlsym and dlclose, the dlopen handle itself serving
 * as the HMODULE. Loads are counted per library, so each successful LoadLibraryA needs its own
 * FreeLibrary.
 */
#include "WinLibrary.h"

#include <dlfcn.h>

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
    if (lpLibFileName == nullptr || lpLibFileName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* pHandle = dlopen(lpLibFileName, RTLD_NOW | RTLD_LOCAL);
    if (pHandle == nullptr) SetLastError(ERROR_FILE_NOT_FOUND);
    return static_cast<HMODULE>(pHandle);
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    if (hModule == nullptr || lpProcName == nullptr) return nullptr;
    return dlsym(static_cast<void*>(hModule), lpProcName);
}

BOOL FreeLibrary(HMODULE hModule) {
    if (hModule == nullptr) return FALSE;
    // dlclose answers 0 on success, the reverse of a BOOL.
    return dlclose(static_cast<void*>(hModule)) == 0;
}
