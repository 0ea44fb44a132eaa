// Loading a driver and binding its entry points.
//
// A load is built completely on the side (library handles and a whole entry
// table) and committed only when every entry point was found, so that a failed
// load leaves the module exactly as it was.
#include "glsInternal.h"
#include "glsSystem.h"

#include "WinDebug.h"

#include <csignal>
#include <cstring>

namespace {

// Three entries start at functions that load a driver on first use; the rest are null. The first
// load or unload replaces the table whole.
glsEntryTable MakeStartTable() {
    glsEntryTable table;
    memset(&table, 0, sizeof(table));
    table.glXChooseVisual = glsLazyChooseVisual;
    table.glXGetConfig = glsLazyGetConfig;
    table.glXGetCurrentContext = glsLazyGetCurrentContext;
    return table;
}

// Every entry empty, or pointing at the trap.
glsEntryTable MakeUnboundTable(bool bTrap) {
    glsEntryTable table;
    memset(&table, 0, sizeof(table));
    if (bTrap) {
#define GLS_GL(ret, name, params) table.name = reinterpret_cast<GLS_PFN_##name>(&glsDebugBreakStub);
#define GLS_GLX GLS_GL
#define GLS_GLU GLS_GL
#include "glsEntryList.h"
#undef GLS_GL
#undef GLS_GLX
#undef GLS_GLU
    }
    return table;
}

// A missing symbol, or a null library, clears bComplete and leaves the entry as it was. Nothing
// here sets the flag again, so one flag can be carried through all the libraries of a load.
template <class T>
void BindEntry(void* hLibrary, const char* pszName, T& entry, bool& bComplete) {
    void* pSymbol = glsFindSymbol(hLibrary, pszName);
    if (pSymbol == nullptr) {
        bComplete = false;
        return;
    }
    entry = reinterpret_cast<T>(pSymbol);
}

// Libraries opened for one load, closed again unless the load is committed.
struct CPendingLoad {
    void* hGL = nullptr;
    void* hGLU = nullptr;
    void* hWindowSystem = nullptr;

    // Runs on each early return of a load. Handles never opened, or handed over at the commit, are
    // null and are skipped by glsCloseLibrary.
    ~CPendingLoad() {
        glsCloseLibrary(hGLU);
        glsCloseLibrary(hWindowSystem);
        glsCloseLibrary(hGL);
    }
};

void CloseLoadedLibraries() {
    glsModuleState& s = g_glsState;
    glsCloseLibrary(s.hGLU);
    glsCloseLibrary(s.hWindowSystem);
    glsCloseLibrary(s.hGL);
    s.hGLU = nullptr;
    s.hWindowSystem = nullptr;
    s.hGL = nullptr;
}

}  // namespace

glsEntryTable glsEntry = MakeStartTable();

uint32_t glsSetOptions(uint32_t dwOptions) {
    uint32_t dwPrevious = g_glsState.dwOptions;
    g_glsState.dwOptions = dwOptions;
    // The options are stored first because glsUnloadDriver reads them to fill the table with the
    // trap. Clearing the option later leaves the present table as it is until the next load or
    // unload.
    if (dwOptions & GLS_OPT_TRAP_UNBOUND) {
        glsUnloadDriver();
    }
    return dwPrevious;
}

uint32_t glsGetOptions() { return g_glsState.dwOptions; }

int glsLoadDriverFiles(const char* pszGLPath, const char* pszGLUPath) {
    glsModuleState& s = g_glsState;
    bool bGLU = pszGLUPath != nullptr && pszGLUPath[0] != '\0';
    std::string sGL = glsGetFullPath(pszGLPath);
    std::string sGLU = bGLU ? glsGetFullPath(pszGLUPath) : std::string();
    if (sGL.empty() || (bGLU && sGLU.empty())) {
        return GLS_ERR_LOAD;
    }
    // Folders are compared as text, after both paths were resolved: a driver in /opt/a with a GLU
    // in /opt/b is refused, even when GLS_OPT_NO_GLU would keep that GLU from being opened.
    if ((s.dwOptions & GLS_OPT_ANY_GLU_FOLDER) == 0 && bGLU && glsFolderOf(sGLU) != glsFolderOf(sGL)) {
        return GLS_ERR_LOAD;
    }
    CPendingLoad load;
    load.hGL = glsOpenLibrary(sGL.c_str());
    if (load.hGL == nullptr) {
        return GLS_ERR_LOAD;
    }

    // Entries that no step below binds, such as the GLU ones of a load without GLU, keep this null
    // or trap value.
    glsEntryTable table = MakeUnboundTable((s.dwOptions & GLS_OPT_TRAP_UNBOUND) != 0);
    bool bComplete = true;
// The list is included once per library, with the macros of the other two groups empty, so each
// pass binds one group.
#define GLS_GL(ret, name, params) BindEntry(load.hGL, #name, table.name, bComplete);
#define GLS_GLX(ret, name, params)
#define GLS_GLU(ret, name, params)
#include "glsEntryList.h"
#undef GLS_GL
#undef GLS_GLX
#undef GLS_GLU

    // The glX functions come from the driver itself unless a separate library is named; if that
    // one does not open, the load fails.
    void* hWindowSystem = load.hGL;
    std::string sWindowSystem = glsWindowSystemLibraryFor(sGL);
    if (!sWindowSystem.empty()) {
        load.hWindowSystem = glsOpenLibrary(sWindowSystem.c_str());
        hWindowSystem = load.hWindowSystem;
        bComplete = bComplete && hWindowSystem != nullptr;
    }
#define GLS_GL(ret, name, params)
#define GLS_GLX(ret, name, params) BindEntry(hWindowSystem, #name, table.name, bComplete);
#define GLS_GLU(ret, name, params)
#include "glsEntryList.h"
#undef GLS_GL
#undef GLS_GLX
#undef GLS_GLU

    bool bUseGLU = bGLU && (s.dwOptions & GLS_OPT_NO_GLU) == 0;
    if (bUseGLU) {
        load.hGLU = glsOpenLibrary(sGLU.c_str());
        bComplete = bComplete && load.hGLU != nullptr;
#define GLS_GL(ret, name, params)
#define GLS_GLX(ret, name, params)
#define GLS_GLU(ret, name, params) BindEntry(load.hGLU, #name, table.name, bComplete);
#include "glsEntryList.h"
#undef GLS_GL
#undef GLS_GLX
#undef GLS_GLU
    }
    if (!bComplete) {
        return GLS_ERR_ENTRY_POINTS;
    }

    // Must come before the assignments: it clears the handles, paths and list index held in the
    // state, and closes the former libraries.
    glsUnloadDriver();
    s.hGL = load.hGL;
    s.hGLU = load.hGLU;
    s.hWindowSystem = load.hWindowSystem;
    // Ownership has passed to the module state; otherwise the destructor of load would close the
    // libraries just committed.
    load.hGL = load.hGLU = load.hWindowSystem = nullptr;
    glsEntry = table;
    glsCopyString(s.aGLPath, sGL.c_str(), GLS_PATH_SIZE);
    glsCopyString(s.aGLUPath, bUseGLU ? sGLU.c_str() : "", GLS_PATH_SIZE);
    return GLS_OK;
}

int glsLoadDriver(int nIndex) {
    glsModuleState& s = g_glsState;
    if (s.nDrivers == 0) {
        glsEnumerateDrivers();
    }
    if (nIndex < 0 || nIndex >= s.nDrivers) {
        return GLS_ERR_ARGUMENT;
    }
    const glsDriverInfo& info = s.aDrivers[nIndex];
    int nResult = glsLoadDriverFiles(info.GLDriver.aFilePath, info.GLUDriver.aFilePath);
    if (nResult == GLS_OK) {
        // Set after the load, whose unload step resets the index to -1. A failed load keeps the
        // earlier driver and its index.
        s.nLoadedIndex = nIndex;
    }
    return nResult;
}

void glsUnloadDriver() {
    glsModuleState& s = g_glsState;
    CloseLoadedLibraries();
    // The lazy entries do not come back: after an unload the table holds nulls or the trap, and
    // calls through it load no driver.
    glsEntry = MakeUnboundTable((s.dwOptions & GLS_OPT_TRAP_UNBOUND) != 0);
    s.aGLPath[0] = '\0';
    s.aGLUPath[0] = '\0';
    s.nLoadedIndex = -1;
}

bool glsIsDriverLoaded() { return g_glsState.hGL != nullptr; }

int glsGetLoadedDriverInfo(glsDriverInfo* pInfo) {
    const glsModuleState& s = g_glsState;
    if (pInfo == nullptr || !glsIsDriverLoaded()) {
        return GLS_ERR_NOT_LOADED;
    }
    // A driver loaded by path has index -1 and is described from its recorded paths instead.
    if (s.nLoadedIndex >= 0 && s.nLoadedIndex < s.nDrivers) {
        return glsGetDriverInfo(s.nLoadedIndex, pInfo);
    }
    return glsQueryDriverInfo(s.aGLPath, s.aGLUPath, pInfo);
}

uint32_t glsGetLoadedDriverFlags() {
    glsDriverInfo info;
    if (glsGetLoadedDriverInfo(&info) != GLS_OK) {
        return GLS_DRIVER_UNVERIFIED | GLS_DRIVER_NO_GLU | GLS_DRIVER_GLU_UNVERSIONED | GLS_DRIVER_UNKNOWN;
    }
    return info.dwFlags;
}

void glsDebugBreakStub() {
    PlatformLog("gls: an OpenGL entry point was called while no driver provides it");
    // Stops in an attached debugger; with no debugger or handler the signal ends the process.
    std::raise(SIGTRAP);
}

glsXVisualInfo* glsLazyChooseVisual(glsXDisplay* pDisplay, int nScreen, int* pAttributes) {
    if (!glsIsDriverLoaded()) {
        glsLoadDriver(0);
    }
    // Read only after the load, which replaces the whole table. The comparison below keeps a table
    // that still holds this function from making it call itself without end.
    GLS_PFN_glXChooseVisual pBound = glsEntry.glXChooseVisual;
    if (!glsIsDriverLoaded() || pBound == nullptr || pBound == glsLazyChooseVisual) {
        return nullptr;
    }
    return pBound(pDisplay, nScreen, pAttributes);
}

int glsLazyGetConfig(glsXDisplay* pDisplay, glsXVisualInfo* pVisual, int nAttribute, int* pValue) {
    if (!glsIsDriverLoaded()) {
        glsLoadDriver(0);
    }
    GLS_PFN_glXGetConfig pBound = glsEntry.glXGetConfig;
    if (!glsIsDriverLoaded() || pBound == nullptr || pBound == glsLazyGetConfig) {
        return 0;
    }
    return pBound(pDisplay, pVisual, nAttribute, pValue);
}

// Even this plain query loads driver 0 when none is loaded; if that fails, the null result reads
// as no current context.
glsGLXContext glsLazyGetCurrentContext() {
    if (!glsIsDriverLoaded()) {
        glsLoadDriver(0);
    }
    GLS_PFN_glXGetCurrentContext pBound = glsEntry.glXGetCurrentContext;
    if (!glsIsDriverLoaded() || pBound == nullptr || pBound == glsLazyGetCurrentContext) {
        return nullptr;
    }
    return pBound();
}
