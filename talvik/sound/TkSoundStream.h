// Stream sources: files as byte streams for the streaming library and the
// music manager. Two pieces:
// - a small file layer whose calls (open, read, read a line, seek, close) go
//   through replaceable hooks; by default one file at a time (the first
//   opened while none is) is read through a 32 KB read-ahead buffer, so the
//   decoder's 512-byte reads and a song file's lines become large reads;
// - the stream table, whose operations are the library's default stream
//   callbacks: a stream is a raw file, or the 16-bit samples decoded from a
//   compressed audio file, optionally headed by a preload block ("SFAD",
//   a big-endian size, then that many bytes of samples that stand in for
//   the first decoded bytes).
// Whether a file is compressed is a replaceable predicate on its name; the
// default rewrites the extension to "raw" and answers no, and the mixer
// installs one that always answers yes.
//
// A stream is named by its table index + 1: 0 is never a stream and -1 is a
// failed open.
//
// Threads: the stream table's operations and the file layer take the
// streaming library's lock (the library's refill calls them holding it).
#pragma once

#include <cstddef>

#include "WinTypes.h"

#define STREAM_NAME_SIZE 260
#define STREAM_BUFFER_SIZE 32768
#define STREAM_OPEN_WRITE 0x1
#define STREAM_OPEN_UPDATE 0x2
#define STREAM_OPEN_TEXT 0x4000
#define STREAM_OPEN_BINARY 0x8000
// "SFAD" in file order.
#define STREAM_PRELOAD_TAG "SFAD"

typedef void* STREAMFILE;
typedef STREAMFILE (*STREAMOPENPROC)(const char* pszName, const char* pszMode);
// Bytes read (not items).
typedef size_t (*STREAMREADPROC)(void* pBuffer, size_t nSize, size_t nCount, STREAMFILE pFile);
// The line, or null at the end of a file that is not read ahead.
typedef char* (*STREAMGETSPROC)(char* pBuffer, int nSize, STREAMFILE pFile);
// 0 on success; origin 0 start, 1 current, 2 end.
typedef int (*STREAMSEEKPROC)(STREAMFILE pFile, long nOffset, int nOrigin);
typedef int (*STREAMCLOSEPROC)(STREAMFILE pFile);
// May rewrite the name in its 260-byte buffer; answers whether the file is
// compressed audio.
typedef BOOL (*STREAMNAMEPREDICATE)(char* pszName);

// Empties the table, installs a non-null predicate, makes the table the
// library's default stream callbacks and forgets the read-ahead file.
void streamInit(STREAMNAMEPREDICATE pfnCompressed);
// Frees the table (open streams are not closed).
void streamShutdown();
// Each non-null hook replaces the current one.
void streamSetFileHooks(STREAMOPENPROC pfnOpen, STREAMREADPROC pfnRead, STREAMGETSPROC pfnGets, STREAMSEEKPROC pfnSeek,
                        STREAMCLOSEPROC pfnClose);

int streamOpen(const char* pszName, int nFlags);
int streamRead(int nStream, void* pBuffer, int nCount);
// Compressed streams answer the new position (forwards by decoding, back
// by decoding again from the start); raw ones the seek hook's result.
int streamSeek(int nStream, int nOffset, int nOrigin);
int streamClose(int nStream);
int streamTell(int nStream);
int streamLength(int nStream);

// The file layer through the current hooks (the music manager reads its
// song files so).
STREAMFILE streamFileOpen(const char* pszName, const char* pszMode);
size_t streamFileRead(void* pBuffer, size_t nSize, size_t nCount, STREAMFILE pFile);
char* streamFileGets(char* pBuffer, int nSize, STREAMFILE pFile);
int streamFileSeek(STREAMFILE pFile, long nOffset, int nOrigin);
int streamFileClose(STREAMFILE pFile);

// The default hooks, as the C library's fopen, fread, fgets, fseek and
// fclose; bufferedGets always answers the (possibly empty) line for the
// read-ahead file.
STREAMFILE bufferedOpen(const char* pszName, const char* pszMode);
size_t bufferedRead(void* pBuffer, size_t nSize, size_t nCount, STREAMFILE pFile);
char* bufferedGets(char* pBuffer, int nSize, STREAMFILE pFile);
int bufferedSeek(STREAMFILE pFile, long nOffset, int nOrigin);
int bufferedClose(STREAMFILE pFile);
// The default predicate: the extension becomes "raw"; not compressed.
BOOL rawNamePredicate(char* pszName);
