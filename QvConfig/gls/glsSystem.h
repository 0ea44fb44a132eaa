// The operating-system services that the driver module needs: run-time
// linking and file status, through the platform layer.
#pragma once

#include <cstdint>

// dlopen with immediate binding and local symbols; null when it fails.
void* glsOpenLibrary(const char* pszPath);
void* glsFindSymbol(void* hLibrary, const char* pszName);
void glsCloseLibrary(void* hLibrary);

// TRUE for an existing regular file (links followed); its last-write time in
// 100-ns units since 1601-01-01.
bool glsGetFileWriteTime(const char* pszPath, uint64_t* pWriteTime);
