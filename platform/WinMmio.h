// The multimedia file functions: buffered files read and written by RIFF
// chunks, and direct access to a file's buffer.
//
// Differences from the original, where the callers do not depend on them:
// - Every file is buffered; without MMIO_ALLOCBUF the buffer is simply not
//   handed out (mmioGetInfo gives none, mmioAdvance answers
//   MMIOERR_UNBUFFERED). No custom I/O procedures, no memory files.
// - Paths go through the platform's resolver (ResolvePath).
// - Offsets beyond 2 GB are refused.
#pragma once

#include "WinTypes.h"

typedef DWORD FOURCC;
typedef UINT MMRESULT;

#define mmioFOURCC(a, b, c, d)                                                                    \
    (static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) | \
     (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24))

#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')

struct CMmioFile;
typedef CMmioFile* HMMIO;

#define MMIO_READ 0x00000000u
#define MMIO_WRITE 0x00000001u
#define MMIO_READWRITE 0x00000002u
#define MMIO_CREATE 0x00001000u
#define MMIO_ALLOCBUF 0x00010000u
#define MMIO_DIRTY 0x10000000u

#define MMIO_FINDCHUNK 0x0010u
#define MMIO_FINDRIFF 0x0020u
#define MMIO_FINDLIST 0x0040u
#define MMIO_CREATERIFF 0x0020u
#define MMIO_CREATELIST 0x0040u

#define MMIO_DEFAULTBUFFER 8192

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTCLOSE (MMIOERR_BASE + 4)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTWRITE (MMIOERR_BASE + 6)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CANNOTEXPAND (MMIOERR_BASE + 8)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_UNBUFFERED (MMIOERR_BASE + 10)

// A chunk: its identifier, the size of its data, the form or list type of a
// RIFF or LIST chunk, and the offset of its data (for RIFF and LIST, of the
// type that starts it).
struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};

// A file's buffer, for reading and writing it directly: the bytes between
// pchNext and pchEndRead are read and not yet taken; writing goes to pchNext
// up to pchEndWrite, marked with MMIO_DIRTY in dwFlags.
struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    void* pIOProc;
    UINT wErrorRet;
    void* htask;
    LONG cchBuffer;
    char* pchBuffer;
    char* pchNext;
    char* pchEndRead;
    char* pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};

// Null when the file cannot be opened (the reason in pInfo->wErrorRet when
// pInfo is given).
HMMIO mmioOpenA(LPCSTR pszFileName, MMIOINFO* pInfo, DWORD dwOpenFlags);
MMRESULT mmioClose(HMMIO hmmio, UINT uFlags);
// Bytes read or written; -1 on failure.
LONG mmioRead(HMMIO hmmio, char* pch, LONG cch);
LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch);
// The new offset from the start; -1 on failure. iOrigin: SEEK_SET, SEEK_CUR,
// SEEK_END.
LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin);
// Reads the next chunk header (with MMIO_FINDCHUNK, MMIO_FINDRIFF or
// MMIO_FINDLIST, the next one of pck's identifier or type), inside the
// parent when one is given, and stands at its data (after its type).
MMRESULT mmioDescend(HMMIO hmmio, MMCKINFO* pck, const MMCKINFO* pckParent, UINT uFlags);
// Leaves a chunk: a chunk made by mmioCreateChunk gets its size written and
// a pad byte when odd; the file then stands after the chunk.
MMRESULT mmioAscend(HMMIO hmmio, MMCKINFO* pck, UINT uFlags);
MMRESULT mmioCreateChunk(HMMIO hmmio, MMCKINFO* pck, UINT uFlags);
MMRESULT mmioGetInfo(HMMIO hmmio, MMIOINFO* pInfo, UINT uFlags);
MMRESULT mmioSetInfo(HMMIO hmmio, const MMIOINFO* pInfo, UINT uFlags);
// Takes back what was read or written through the buffer, then refills it
// for reading (MMIO_READ) or empties it for writing (MMIO_WRITE).
MMRESULT mmioAdvance(HMMIO hmmio, MMIOINFO* pInfo, UINT uFlags);
