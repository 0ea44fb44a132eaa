// Paths, folders and the classic file functions on Linux.
//
// Game paths are written with backslashes, relative to the program folder, and
// with the letter case of whatever tool wrote the data. ResolvePath is the one
// place that turns such a path into a real Linux file name; every file function
// of the platform layer goes through it. Relative paths are taken against the
// base folder, never the process's working folder, and nothing here changes
// the working folder: other threads resolve paths at the same time.
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
// A symbolic link: the other bits describe what it points to, when that exists.
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u

#ifndef ERROR_DISK_FULL
#define ERROR_DISK_FULL 112
#endif
#ifndef ERROR_DIR_NOT_EMPTY
#define ERROR_DIR_NOT_EMPTY 145
#endif

// The folder that relative paths are taken against. Until SetBaseFolder is
// called it is the working folder at the first use, captured once. A relative
// argument is taken against the current base folder. Pointers returned by
// GetBaseFolder stay valid for the life of the process.
void SetBaseFolder(const char* path);
const char* GetBaseFolder();

// The base folder with the classic contract: copies it with its terminator and
// returns its length; when the buffer is too small, writes nothing and returns
// the size needed including the terminator. 0 (ERROR_PATH_NOT_FOUND) when the
// base folder is the working folder and that could not be found (deleted
// before the process started): relative paths then resolve against "/",
// which a program must not take for its folder.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);

// Turns a game path into an absolute Linux path: backslashes become slashes,
// relative paths start at the base folder, "." and ".." are applied, and each
// component is matched case-insensitively (ASCII) against what is on disk, an
// exact match first. Components that do not exist are kept as written so the
// result can name a file about to be created. Empty for a null or empty path.
std::string ResolvePath(const char* path);

// TRUE only for a name that can safely become one component of a file name:
// non-empty, at most maxLength bytes, no separator, no drive or alias prefix
// (':'), not "." or "..", no control characters. Every name that comes from
// data passes through here before it is joined to a folder.
BOOL IsPlainFileName(const char* name, size_t maxLength);

// The last-error code for a failed POSIX call on a resolved path; ENOENT tells
// a missing file from a missing folder. For the platform's own file classes.
DWORD ErrorFromErrno(int nErrno, const std::string& sResolvedPath);

BOOL CreateDirectoryA(LPCSTR lpPathName, void* lpSecurityAttributes);
BOOL RemoveDirectoryA(LPCSTR lpPathName);
BOOL DeleteFileA(LPCSTR lpFileName);
// Fails with ERROR_ALREADY_EXISTS when the target exists, like the original.
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
// Copies the contents, the permission bits and the last-write time.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// A symbolic link reports what it points to, with FILE_ATTRIBUTE_REPARSE_POINT
// added; a link that points nowhere is INVALID_FILE_ATTRIBUTES.
DWORD GetFileAttributesA(LPCSTR lpFileName);
// Whether the game path names a folder, or a link to one.
BOOL IsFolderPath(LPCSTR lpPath);
// Only FILE_ATTRIBUTE_READONLY has an effect: it clears the owner's write
// permission, its absence sets it.
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};

// The pattern is a folder path and a mask of '*' and '?', matched without
// regard to case; a mask ending in ".*" also matches names with no dot, so
// "*.*" matches every entry, "." and ".." included. A mask without wildcards
// finds that one entry. A symbolic link carries FILE_ATTRIBUTE_REPARSE_POINT.
// Entries come in a stable order: "." and "..", then
// the names sorted without regard to case. No match: INVALID_HANDLE_VALUE
// with ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when the folder is missing).
HANDLE FindFirstFileA(LPCSTR lpFileName, WIN32_FIND_DATAA* lpFindFileData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE hFindFile, WIN32_FIND_DATAA* lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// Every entry of a folder ("." and ".." left out) in the order a search of
// "*.*" gives them, with whether it is a folder (a link, as what it points
// to), without the sizes and times a search reads for each: for a reader
// that wants only the names. The folder is found as a search finds it. FALSE
// when it is no folder or cannot be read.
struct SFolderEntry {
    std::string m_sName;
    bool m_bFolder;
};
BOOL ListFolderEntries(LPCSTR lpFolder, std::vector<SFolderEntry>& lEntries);

// Writes every file of the folder, and of the folders inside it, through to
// the disk, and the folder entries themselves, so that what a rename puts in
// place afterwards survives a power cut. FALSE, with the last error, when the
// folder or one of its files cannot be opened or written through.
BOOL FlushFolderToDisk(LPCSTR lpFolder);

// FILETIME counts 100-ns intervals since 1601-01-01 UTC.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, SYSTEMTIME* lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime);
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);
// Uses the local offset in force at the given instant.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, FILETIME* lpLocalFileTime);

// The running program's path. Truncates to nSize - 1 characters with a
// terminator and ERROR_INSUFFICIENT_BUFFER when the buffer is too small.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// Free and total bytes of the file system holding the folder (the base folder
// when null). Any out pointer may be null.
BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, uint64_t* lpFreeBytesAvailableToCaller, uint64_t* lpTotalNumberOfBytes,
                         uint64_t* lpTotalNumberOfFreeBytes);

// The folder for temporary files ($TMPDIR, else /tmp), with a trailing slash;
// same length contract as GetCurrentDirectoryA.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);

// ---- Files for secrets ----
// Makes sure the file exists and that only its owner may read or write it
// (mode 0600): creates it empty when missing, takes every other permission
// away when it exists. A symbolic link is refused, so a secret never lands
// in a file somebody else chose. FALSE when the file cannot be made private.
BOOL CreateOwnerOnlyFileA(LPCSTR lpFileName);
