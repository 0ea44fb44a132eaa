// The program's log: one line at a time to stderr and, when one is set, to the
// log file. Callable from any thread; lines never interleave.
#pragma once

#include "WinTypes.h"

// Formats one line of any length and adds the newline it lacks.
void PlatformLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same, but a line already logged by this call in this process is not
// logged again: for refusals of data that is asked for again and again (a
// damaged resource demanded every frame, a settings file read key by key),
// which say the name and the cause. Remembers a bounded number of lines;
// past that, new lines are logged every time.
void PlatformLogOnce(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends the log to path from now on; null stops writing to a file. A file
// that cannot be opened is reported on stderr and leaves no file set.
void PlatformSetLogFile(const char* path);
// Writes the text unchanged (no newline added) to the same places.
void OutputDebugStringA(LPCSTR lpOutputString);
