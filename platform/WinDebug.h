// The program's log: one line at a time to stderr and, when one is set, to the
// log file. Callable from any thread; lines never interleave.
#pragma once

#include "WinTypes.h"

// Formats one line of any length and adds the newline it lacks.
void PlatformLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends the log to path from now on; null stops writing to a file. A file
// that cannot be opened is reported on stderr and leaves no file set.
void PlatformSetLogFile(const char* path);
// Writes the text unchanged (no newline added) to the same places.
void OutputDebugStringA(LPCSTR lpOutputString);
