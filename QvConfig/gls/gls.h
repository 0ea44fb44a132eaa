// OpenGL driver selection, shared by the game and the settings utility.
//
// Neither program links against an OpenGL library. This module finds the
// OpenGL libraries installed where the dynamic loader looks for them, describes
// each one, and binds one of them at run time into glsEntry, through which all
// OpenGL, window-system and GLU calls go. Both programs build the same driver
// list on one machine, so a driver index saved by the utility names the same
// driver when the game loads it.
//
// Plain functions over one set of module state per process, without locks:
// call them from one thread at a time.
#pragma once

#include <cstdint>

// The OpenGL scalar types, declared here so that no caller needs the system's
// OpenGL headers. They match the platform's ABI.
typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

// Window-system and GLU handles, opaque to this module. Callers pass the
// X display, visual and GLU objects through these pointer types.
struct glsXDisplay;
struct glsXVisualInfo;
struct glsGLUnurbs;
struct glsGLUquadric;
struct glsGLUtesselator;
typedef void* glsGLXContext;
typedef unsigned long glsXID;
typedef int glsXBool;
typedef void (*glsProc)();

// Function-pointer types, one per entry point: GLS_PFN_glViewport and so on.
#define GLS_GL(ret, name, params) typedef ret(*GLS_PFN_##name) params;
#define GLS_GLX GLS_GL
#define GLS_GLU GLS_GL
#include "glsEntryList.h"
#undef GLS_GL
#undef GLS_GLX
#undef GLS_GLU

// The entry points of the loaded driver. An entry is null while nothing
// provides it (or glsDebugBreakStub under GLS_OPT_TRAP_UNBOUND). Before the
// first load, glXChooseVisual, glXGetConfig and glXGetCurrentContext hold lazy
// stubs that load driver 0 on first use.
struct glsEntryTable {
#define GLS_GL(ret, name, params) GLS_PFN_##name name;
#define GLS_GLX GLS_GL
#define GLS_GLU GLS_GL
#include "glsEntryList.h"
#undef GLS_GL
#undef GLS_GLX
#undef GLS_GLU
};
extern glsEntryTable glsEntry;

// Result codes.
#define GLS_OK 0
#define GLS_ERR_LOAD 1          // the driver library did not load
#define GLS_ERR_ENTRY_POINTS 2  // an entry point or the GLU library is missing
#define GLS_ERR_NOT_LOADED 3    // no driver is loaded, or no record was given
#define GLS_ERR_ARGUMENT 4      // bad argument or index, or the file cannot be read

// Flags of glsDriverInfo.
#define GLS_DRIVER_UNVERIFIED 0x80000000u        // described but not (yet) accepted into the list
#define GLS_DRIVER_GLU_UNVERSIONED 0x00000040u   // the GLU library carries no version
#define GLS_DRIVER_NO_GLU 0x00000020u            // no usable GLU library goes with the driver
#define GLS_DRIVER_UNKNOWN 0x00000010u           // the driver carries no version
#define GLS_DRIVER_IN_SYSTEM_FOLDER 0x00000008u  // the driver lies in the system's OpenGL folder
#define GLS_DRIVER_SYSTEM_OPENGL 0x00000004u     // the driver is the one the loader picks by default

// Options.
#define GLS_OPT_NO_GLU 0x01u          // never use a GLU library
#define GLS_OPT_ANY_GLU_FOLDER 0x02u  // the GLU library need not lie beside the driver
#define GLS_OPT_TRAP_UNBOUND 0x40u    // unbound entries point at glsDebugBreakStub

#define GLS_MAX_DRIVERS 3
#define GLS_PATH_SIZE 260
#define GLS_DESCRIPTION_SIZE 256

struct glsDriverFileInfo {
    uint32_t dwWriteTimeHigh;  // last-write time, 100-ns units since 1601
    uint32_t dwWriteTimeLow;
    uint32_t dwVersionHigh;         // major << 16 | minor, 0 when the file has no version
    uint32_t dwVersionLow;          // release << 16 | build
    char aFilePath[GLS_PATH_SIZE];  // absolute path, empty when unresolved
};

struct glsDriverInfo {
    uint32_t dwFlags;
    char aDriverDescription[GLS_DESCRIPTION_SIZE];
    glsDriverFileInfo GLDriver;
    glsDriverFileInfo GLUDriver;  // path empty when no usable GLU library goes with it
};

// Stores the option word and returns the previous one. With
// GLS_OPT_TRAP_UNBOUND the loaded driver is unloaded at once, so that every
// entry point points at the trap.
uint32_t glsSetOptions(uint32_t dwOptions);
uint32_t glsGetOptions();

// The folders searched for drivers, separated by ':'. Null or empty restores
// the loader's own search order (LD_LIBRARY_PATH, the loader cache, the
// default library folders). The list is not rebuilt until the next
// glsEnumerateDrivers.
void glsSetDriverFolders(const char* pszFolders);

// Rebuilds the driver list; returns the number of drivers, 0 to
// GLS_MAX_DRIVERS. A driver loaded from the old list stays loaded and is from
// then on reported as loaded by path.
int glsEnumerateDrivers();

// Copies driver nIndex of the list (enumerating first when the list is empty).
int glsGetDriverInfo(int nIndex, glsDriverInfo* pInfo);

// Describes a driver library and its GLU library (which may be null or empty).
int glsQueryDriverInfo(const char* pszGLPath, const char* pszGLUPath, glsDriverInfo* pInfo);

// Loads driver nIndex of the list (enumerating first when the list is empty).
int glsLoadDriver(int nIndex);

// Loads the given libraries and binds every entry point, all or nothing: on
// any failure the module keeps exactly the state it had before the call
// (including a driver loaded earlier). On success a driver loaded earlier is
// unloaded first.
int glsLoadDriverFiles(const char* pszGLPath, const char* pszGLUPath);

void glsUnloadDriver();
bool glsIsDriverLoaded();
int glsGetLoadedDriverInfo(glsDriverInfo* pInfo);
// The loaded driver's flags; GLS_DRIVER_UNVERIFIED | NO_GLU | GLU_UNVERSIONED |
// UNKNOWN (0x80000070) when no driver is loaded or it cannot be described.
uint32_t glsGetLoadedDriverFlags();

// Where unbound entry points lead under GLS_OPT_TRAP_UNBOUND: logs and stops
// in the debugger.
void glsDebugBreakStub();

// The lazy stubs held by three entry points before the first load: each loads
// driver 0 when nothing is loaded, then calls the bound function. They answer
// null or 0 when no driver can be loaded.
glsXVisualInfo* glsLazyChooseVisual(glsXDisplay* pDisplay, int nScreen, int* pAttributes);
int glsLazyGetConfig(glsXDisplay* pDisplay, glsXVisualInfo* pVisual, int nAttribute, int* pValue);
glsGLXContext glsLazyGetCurrentContext();
