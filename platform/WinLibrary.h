// Run-time linking of shared libraries.
#pragma once

#include "WinTypes.h"

typedef void* FARPROC;

// A name without a folder is searched where the system's loader searches; a
// path is taken as it stands. Symbols are bound at once and kept local.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hModule);
