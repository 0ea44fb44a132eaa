// Replacing a file in one step, for writers that put a finished file where
// an older one may lie.
#pragma once

#include "WinTypes.h"

// With MOVEFILE_REPLACE_EXISTING a file takes an existing file's place in one
// step, so a reader sees the old file or the new one, never half of either;
// without it, as MoveFileA. A folder is never replaced.
#define MOVEFILE_REPLACE_EXISTING 0x00000001
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
