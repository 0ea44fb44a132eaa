#include "glsSystem.h"

#include <dlfcn.h>
#include <sys/stat.h>

void* glsOpenLibrary(const char* pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0') {
        return nullptr;
    }
    return dlopen(pszPath, RTLD_NOW | RTLD_LOCAL);
}

void* glsFindSymbol(void* hLibrary, const char* pszName)
{
    if (hLibrary == nullptr) {
        return nullptr;
    }
    return dlsym(hLibrary, pszName);
}

void glsCloseLibrary(void* hLibrary)
{
    if (hLibrary != nullptr) {
        dlclose(hLibrary);
    }
}

bool glsGetFileWriteTime(const char* pszPath, uint64_t* pWriteTime)
{
    struct stat st {};
    if (pszPath == nullptr || stat(pszPath, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    // Seconds between 1601-01-01 and 1970-01-01.
    const int64_t nEpochDelta = 11644473600LL;
    int64_t nTicks = (static_cast<int64_t>(st.st_mtim.tv_sec) + nEpochDelta) * 10000000LL + st.st_mtim.tv_nsec / 100;
    *pWriteTime = nTicks < 0 ? 0 : static_cast<uint64_t>(nTicks);
    return true;
}
