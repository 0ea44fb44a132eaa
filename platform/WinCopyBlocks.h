// Copying many small blocks that lie apart into one buffer, one after
// another: a list writing its records. A call to the library's copy for each
// block costs as much as the copy itself, and a copy the compiler writes out
// moves at most 16 bytes at a time; this one moves 32 where the processor
// can (chosen at run time).
#pragma once

#include <cstddef>

// Copies nCount blocks of nSize bytes, block i read from apIn[i], to pOut
// one after another (block i at pOut + i * nSize). The blocks and the
// buffer do not overlap.
void CopyBlocksGathered(void* pOut, const void* const* apIn, size_t nCount, size_t nSize);
