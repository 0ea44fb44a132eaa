/*
 * Serves Windows-style file calls on Linux: paths, folders, copies, moves, searches, attributes,
 * times and disk space. Most calls that take a path first put it through ResolvePath, which joins
 * it to the base folder, handles both slashes and finds names regardless of ASCII case; the
 * resulting absolute path then goes to the system call. A failure is turned from errno into a
 * Windows error code and stored through Fail, so errno has to be read before any other call can
 * change it. The state shared between threads is the base folder, written under one lock and read
 * through an atomic pointer. A search takes its whole result at the start and is then stepped
 * through by handle.
 */
#include "WinFiles.h"
#include "WinFilesReplace.h"

#include "WinDebug.h"
#include "WinSync.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Base folder
//
// Every folder ever set stays allocated so that a pointer handed out by
// GetBaseFolder never dangles, even while another thread changes the base.
// The history is deliberately never destroyed: threads may still resolve
// paths while static destructors run.

std::mutex g_baseLock;
// A deque leaves its existing elements in place on push_back, so the c_str pointers handed out
// earlier stay valid. In a vector, growth would move the strings, and short ones keep their
// characters inside the string object.
std::deque<std::string>* g_pBaseHistory = nullptr;
// Points into the newest history entry, and is null until a base is set or captured. Writers store
// it with release order under the lock; readers load it with acquire order and need no lock.
std::atomic<const char*> g_pBase{nullptr};
// The working folder could not be read when it was captured (deleted while
// the process was starting, or out of reach); cleared by SetBaseFolder.
std::atomic<bool> g_bBaseUnknown{false};

// Called with g_baseLock held.
const char* StoreBaseLocked(std::string sFolder) {
    // Made on first use under the lock, so a call from another file's static constructor finds it
    // in order whatever the order of construction.
    if (g_pBaseHistory == nullptr) {
        g_pBaseHistory = new std::deque<std::string>();
    }
    g_pBaseHistory->push_back(std::move(sFolder));
    const char* pFolder = g_pBaseHistory->back().c_str();
    // Published only after the string is in its final place, so a reader that sees the pointer
    // also sees the characters behind it.
    g_pBase.store(pFolder, std::memory_order_release);
    return pFolder;
}

// Runs when GetBaseFolder finds no base yet. The working folder is read outside the lock, so the
// pointer is checked again under it and a base that another thread stored meanwhile wins. When the
// folder cannot be read, "/" becomes the base and the flag remembers that this is only a stand-by.
const char* CaptureWorkingFolder() {
    std::string sFolder = "/";
    bool bUnknown = false;
    std::vector<char> buffer(PATH_MAX + 1);
    // getcwd answers "(unreachable)..." for a folder outside the process's root.
    if (getcwd(buffer.data(), buffer.size()) != nullptr && buffer[0] == '/') {
        sFolder = buffer.data();
    } else {
        PlatformLog("files: the working folder cannot be found (errno %d)", errno);
        bUnknown = true;
    }
    std::lock_guard<std::mutex> lock(g_baseLock);
    const char* pCurrent = g_pBase.load(std::memory_order_acquire);
    if (pCurrent != nullptr) {
        return pCurrent;  // another thread set or captured it first
    }
    // Stored before the pointer is published: GetCurrentDirectoryA loads the pointer first and
    // then this flag, so it cannot see the captured base without the flag that belongs to it.
    g_bBaseUnknown.store(bUnknown);
    return StoreBaseLocked(std::move(sFolder));
}

// ---------------------------------------------------------------------------
// Name comparison without regard to ASCII case. Bytes above 127 compare as
// they are: data files only ever differ in ASCII case.

inline unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The loop stops at the first terminator, and the last comparison holds only if both strings end
// there. "Data" and "DATA1" agree for four characters, then '\0' meets '1' and the answer is
// false.
bool EqualNoCase(const char* a, const char* b) {
    while (*a != '\0' && *b != '\0') {
        if (FoldAscii(static_cast<unsigned char>(*a)) != FoldAscii(static_cast<unsigned char>(*b))) {
            return false;
        }
        ++a;
        ++b;
    }
    return *a == *b;
}

// Gives 0 for names that differ only in ASCII case, so a sort that needs a fixed order must break
// that tie itself, as ComesFirstInASearch does. When one name begins the other, the shorter comes
// first: "save" before "save1".
int CompareNoCase(const std::string& a, const std::string& b) {
    size_t nCount = std::min(a.size(), b.size());
    for (size_t i = 0; i < nCount; ++i) {
        unsigned char ca = FoldAscii(static_cast<unsigned char>(a[i]));
        unsigned char cb = FoldAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return 0;
}

// Finds the entry of sFolder whose name equals sName without regard to case.
// When several do (a case-sensitive file system allows it), the smallest name
// in byte order wins so the answer does not depend on directory order.
bool FindEntryNoCase(const std::string& sFolder, const std::string& sName, std::string& sFound) {
    // ResolvePath builds its result from an empty string, so an empty folder here stands for the
    // root.
    DIR* pDir = opendir(sFolder.empty() ? "/" : sFolder.c_str());
    if (pDir == nullptr) {
        return false;
    }
    bool bFound = false;
    while (struct dirent* pEntry = readdir(pDir)) {
        if (!EqualNoCase(pEntry->d_name, sName.c_str())) {
            continue;
        }
        // strcmp puts upper case before lower: with both "DATA" and "data" present, "DATA" is
        // taken because 'D' (68) is less than 'd' (100).
        if (!bFound || strcmp(pEntry->d_name, sFound.c_str()) < 0) {
            sFound = pEntry->d_name;
            bFound = true;
        }
    }
    closedir(pDir);
    return bFound;
}

// Appends to lParts without clearing it. ResolvePath relies on this: it splits the base folder
// first and the relative path after it, so a ".." in the path removes a part of the base. Base
// "/games/x" with "../y/./z" leaves games, y, z. A ".." at the root is dropped. The work is on
// text alone, so "link/.." means the folder that holds the link, not the parent of its target.
void SplitComponents(const std::string& sPath, std::vector<std::string>& lParts) {
    size_t nStart = 0;
    while (nStart <= sPath.size()) {
        size_t nEnd = sPath.find('/', nStart);
        if (nEnd == std::string::npos) {
            nEnd = sPath.size();
        }
        std::string sPart = sPath.substr(nStart, nEnd - nStart);
        if (sPart.empty() || sPart == ".") {
            // repeated separators and "." name the same folder
        } else if (sPart == "..") {
            if (!lParts.empty()) {
                lParts.pop_back();
            }
        } else {
            lParts.push_back(std::move(sPart));
        }
        nStart = nEnd + 1;
    }
}

// "/a/b" gives "/a"; "/a", "/" and a name without a slash all give "/".
std::string ParentOf(const std::string& sPath) {
    size_t nSlash = sPath.rfind('/');
    if (nSlash == std::string::npos || nSlash == 0) {
        return "/";
    }
    return sPath.substr(0, nSlash);
}

std::string LastComponent(const std::string& sPath) {
    size_t nSlash = sPath.rfind('/');
    return nSlash == std::string::npos ? sPath : sPath.substr(nSlash + 1);
}

// stat follows links, so a link to a folder counts as a folder here, while EntryExists below looks
// at the entry itself.
bool IsFolder(const std::string& sPath) {
    struct stat st;
    return stat(sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A link that points nowhere still exists by this test, because its name is taken. Any failure of
// lstat, a refused permission included, reads as "not there".
bool EntryExists(const std::string& sPath) {
    struct stat st;
    return lstat(sPath.c_str(), &st) == 0;
}

DWORD Fail(DWORD dwError) {
    SetLastError(dwError);
    return dwError;
}

// A missing entry is "file not found" when its folder exists and "path not
// found" when the folder itself is missing, as callers tell the two apart.
DWORD MissingError(const std::string& sResolved) {
    // For "/a/b.txt" the answer depends on "/a" alone. The check makes a system call of its own
    // that may change errno, which is why ErrorFromErrno receives the code as a value.
    return IsFolder(ParentOf(sResolved)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// The classic string-out contract: on success the length without the
// terminator; when it does not fit, nothing is written and the size needed
// with the terminator comes back.
DWORD CopyOut(const std::string& sText, DWORD nBufferLength, LPSTR lpBuffer) {
    // With "/tmp/" (5 characters), a buffer of 5 gets nothing and 6 comes back; a buffer of 6 is
    // filled and 5 comes back. A result below the buffer's size therefore means success, and a
    // null buffer simply asks for the size.
    if (lpBuffer == nullptr || sText.size() >= nBufferLength) {
        return static_cast<DWORD>(sText.size() + 1);
    }
    memcpy(lpBuffer, sText.c_str(), sText.size() + 1);
    return static_cast<DWORD>(sText.size());
}

// ---------------------------------------------------------------------------
// Times

const int64_t FILETIME_TICKS_PER_SECOND = 10000000;
const int64_t FILETIME_UNIX_EPOCH_SECONDS = 11644473600LL;  // 1601-01-01 to 1970-01-01
// The same span as the seconds above, 134774 * 86400 = 11644473600; the two constants must agree
// or the conversions from file status and from calendar dates drift apart.
const int64_t DAYS_1601_TO_1970 = 134774;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t FileTimeValue(const FILETIME& ft) {
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME MakeFileTime(uint64_t nValue) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(nValue & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(nValue >> 32);
    return ft;
}

FILETIME FileTimeFromTimespec(const struct timespec& ts) {
    int64_t nSeconds = static_cast<int64_t>(ts.tv_sec);
    // The unsigned tick count starts at 1601, so an earlier time would wrap to a huge value; it
    // becomes 0 instead.
    if (nSeconds < -FILETIME_UNIX_EPOCH_SECONDS) {
        return MakeFileTime(0);
    }
    // One tick is 100 ns. tv_nsec counts forward from tv_sec for times before 1970 too, so it is
    // added in both cases. Second 0 of 1970 gives 116444736000000000 ticks.
    uint64_t nTicks = static_cast<uint64_t>(nSeconds + FILETIME_UNIX_EPOCH_SECONDS) * FILETIME_TICKS_PER_SECOND +
                      static_cast<uint64_t>(ts.tv_nsec / 100);
    return MakeFileTime(nTicks);
}

// Proleptic Gregorian calendar conversions on days since 1970-01-01.
int64_t DaysFromCivil(int64_t nYear, unsigned nMonth, unsigned nDay) {
    // Years are counted from March, which puts the leap day at the very end, so January and
    // February belong to the year before. For 1970-01-01: year 1969, era 4, year of era 369, day
    // of year 306, day of era 135080, and 4 * 146097 + 135080 - 719468 = 0.
    nYear -= nMonth <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted by 399 to round down: year -1
    // gives era -1, which keeps the year of era within 0 to 399.
    const int64_t nEra = (nYear >= 0 ? nYear : nYear - 399) / 400;
    const unsigned nYearOfEra = static_cast<unsigned>(nYear - nEra * 400);
    // (153 * m + 2) / 5 is the number of days before month m counted from March: April (1) gives
    // 31, May (2) gives 61. The term only works with the March-based index.
    const unsigned nDayOfYear = (153 * (nMonth > 2 ? nMonth - 3 : nMonth + 9) + 2) / 5 + nDay - 1;
    const unsigned nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return nEra * 146097 + static_cast<int64_t>(nDayOfEra) - 719468;
}

// The inverse of DaysFromCivil. Day 0 becomes 719468: era 4, day of era 135080, year of era 369,
// day of year 306, month index 10, which is January 1 of 1600 + 369 + 1 = 1970.
void CivilFromDays(int64_t nDays, int64_t& nYear, unsigned& nMonth, unsigned& nDay) {
    nDays += 719468;
    const int64_t nEra = (nDays >= 0 ? nDays : nDays - 146096) / 146097;
    const unsigned nDayOfEra = static_cast<unsigned>(nDays - nEra * 146097);
    // The leap days passed so far are taken out before dividing by 365. The last term matters for
    // day 146096 alone, the leap day that closes an era: without it 146000 / 365 gives year 400
    // instead of 399.
    const unsigned nYearOfEra = (nDayOfEra - nDayOfEra / 1460 + nDayOfEra / 36524 - nDayOfEra / 146096) / 365;
    const unsigned nDayOfYear = nDayOfEra - (365 * nYearOfEra + nYearOfEra / 4 - nYearOfEra / 100);
    const unsigned nMonthIndex = (5 * nDayOfYear + 2) / 153;
    nDay = nDayOfYear - (153 * nMonthIndex + 2) / 5 + 1;
    nMonth = nMonthIndex < 10 ? nMonthIndex + 3 : nMonthIndex - 9;
    nYear = static_cast<int64_t>(nYearOfEra) + nEra * 400 + (nMonth <= 2 ? 1 : 0);
}

// nMonth must be 1 to 12, as it indexes the table; SystemTimeToFileTime tests the month before it
// calls this. February has 29 days in 2000 but 28 in 1900.
unsigned DaysInMonth(unsigned nYear, unsigned nMonth) {
    static const unsigned s_nDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth == 2 && ((nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0)) {
        return 29;
    }
    return s_nDays[nMonth - 1];
}

// ---------------------------------------------------------------------------
// Find

bool MaskMatchesAt(const char* pMask, const char* pName) {
    // Matches without recursion by remembering only the last '*' and where its text began. With
    // "*ab" and "aab", 'b' fails against the second 'a'; the mask goes back to just after the
    // star, the star takes one character more, and "ab" then matches. Earlier stars need no retry,
    // since the last one can take up whatever they would have.
    const char* pStar = nullptr;
    const char* pRetry = nullptr;
    while (*pName != '\0') {
        // Tested before the plain comparison, because a Linux file name may itself hold a '*' and
        // would otherwise use up the star as an ordinary character.
        if (*pMask == '*') {
            pStar = pMask++;
            pRetry = pName;
            continue;
        }
        // '?' stands for one byte, so a character stored as several bytes needs as many question
        // marks.
        if (*pMask != '\0' && (*pMask == '?' || FoldAscii(static_cast<unsigned char>(*pMask)) ==
                                                    FoldAscii(static_cast<unsigned char>(*pName)))) {
            ++pMask;
            ++pName;
            continue;
        }
        if (pStar != nullptr) {
            pMask = pStar + 1;
            pName = ++pRetry;
            continue;
        }
        return false;
    }
    // Stars left at the end match nothing: "save*" finds "save".
    while (*pMask == '*') {
        ++pMask;
    }
    return *pMask == '\0';
}

bool MaskMatches(const std::string& sMask, const char* pName) {
    // The mask as written is tried first. "save.*" then also finds "save", and "*.*" finds
    // "readme", because the second try drops the last two characters of the mask.
    if (MaskMatchesAt(sMask.c_str(), pName)) {
        return true;
    }
    // "name.*" also finds "name": an empty extension matches with its dot.
    if (sMask.size() >= 2 && sMask.compare(sMask.size() - 2, 2, ".*") == 0) {
        return MaskMatchesAt(sMask.substr(0, sMask.size() - 2).c_str(), pName);
    }
    return false;
}

// nFolder: an open folder the name is looked up in (a listing's), or
// AT_FDCWD with the whole path. One look at the entry itself, and one more
// only for a link, so a listing costs one call a file.
bool FillFindData(int nFolder, const std::string& sPath, const std::string& sName, WIN32_FIND_DATAA& data) {
    const char* szLookup = nFolder == AT_FDCWD ? sPath.c_str() : sName.c_str();
    struct stat st;
    if (fstatat(nFolder, szLookup, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    // Kept now, because st may be replaced by the target's status and would no longer tell that
    // the entry is a link.
    const bool bLink = S_ISLNK(st.st_mode);
    if (bLink) {
        // A link reports what it points to; one that points nowhere, itself.
        struct stat stTarget;
        if (fstatat(nFolder, szLookup, &stTarget, 0) == 0) {
            st = stTarget;
        }
    }
    // Clears the fields that are not filled below; a folder thereby reports size 0.
    memset(&data, 0, sizeof(data));
    if (S_ISDIR(st.st_mode)) {
        data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        data.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        // A file of 5368709120 bytes (5 GiB) is split into high 1 and low 1073741824.
        uint64_t nSize = static_cast<uint64_t>(st.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(nSize >> 32);
        data.nFileSizeLow = static_cast<DWORD>(nSize & 0xFFFFFFFFu);
    }
    // Read-only means that the owner's write bit is off, the same bit that SetFileAttributesA
    // switches.
    if ((st.st_mode & S_IWUSR) == 0) {
        data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    }
    if (bLink) {
        data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    // st_ctim is the time of the last status change, so a chmod or a rename can move it.
    data.ftCreationTime = FileTimeFromTimespec(st.st_ctim);
    data.ftLastAccessTime = FileTimeFromTimespec(st.st_atim);
    data.ftLastWriteTime = FileTimeFromTimespec(st.st_mtim);
    // Linux names are at most 255 bytes, so this cut never happens in practice.
    size_t nLength = std::min(sName.size(), sizeof(data.cFileName) - 1);
    memcpy(data.cFileName, sName.data(), nLength);
    data.cFileName[nLength] = '\0';
    return true;
}

bool HasWildcard(const std::string& sMask) { return sMask.find_first_of("*?") != std::string::npos; }

int DotRank(const std::string& sName) {
    if (sName == ".") {
        return 0;
    }
    return sName == ".." ? 1 : 2;
}

}  // namespace

// The state of one search, behind a find handle: all matches are taken when
// the search starts, so later changes to the folder neither skip nor repeat
// entries. Like any handle it lives in the kernel-object table, so a stale or
// foreign handle is refused instead of being used.
namespace {

class CFindFileObject : public CKernelObject {
public:
    std::vector<WIN32_FIND_DATAA> m_lEntries;
    // Index of the entry FindNextFileA hands out next; FindFirstFileA gives out entry 0 and sets
    // this to 1. No lock guards it, so one search handle belongs to one thread at a time.
    size_t m_nNext = 0;
};

}  // namespace

// ---------------------------------------------------------------------------

void SetBaseFolder(const char* path) {
    if (path == nullptr || *path == '\0') {
        PlatformLog("files: empty base folder refused");
        return;
    }
    // Resolved before the lock is taken: a relative path asks GetBaseFolder, which may capture the
    // working folder and take g_baseLock itself, and a std::mutex cannot be locked twice by one
    // thread. A relative path is thus taken from the base in force until now.
    std::string sFolder = ResolvePath(path);
    std::lock_guard<std::mutex> lock(g_baseLock);
    g_bBaseUnknown.store(false);
    StoreBaseLocked(std::move(sFolder));
}

const char* GetBaseFolder() {
    const char* pBase = g_pBase.load(std::memory_order_acquire);
    return pBase != nullptr ? pBase : CaptureWorkingFolder();
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
    const char* pBase = GetBaseFolder();
    // Has to follow GetBaseFolder, whose first call may be the one that captures the folder and
    // sets this flag. ResolvePath does not look at the flag and goes on from "/".
    if (g_bBaseUnknown.load()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    return CopyOut(pBase, nBufferLength, lpBuffer);
}

// Returns an empty string only for a null or empty path, which callers report as an error. Any
// other result is absolute, with no "." or ".." and no slash at the end except for the root
// itself. It need not exist, so the same call serves for files about to be created.
std::string ResolvePath(const char* path) {
    if (path == nullptr || *path == '\0') {
        return std::string();
    }
    std::string sPath(path);
    std::replace(sPath.begin(), sPath.end(), '\\', '/');

    std::vector<std::string> lParts;
    // Tested after the backslashes are turned, so "\data" counts as absolute too.
    if (sPath[0] != '/') {
        SplitComponents(GetBaseFolder(), lParts);
    }
    SplitComponents(sPath, lParts);

    // A path that exists as written is its own answer: each folder above it
    // exists as written too, so the search below would keep every name. One
    // look instead of one for each folder.
    std::string sResult;
    for (const std::string& sPart : lParts) sResult += "/" + sPart;
    if (sResult.empty()) return std::string("/");
    if (EntryExists(sResult)) return sResult;
    sResult.clear();
    bool bOnDisk = true;  // once a component is missing, nothing below it exists
    for (const std::string& sPart : lParts) {
        std::string sExact = sResult + "/" + sPart;
        if (bOnDisk && !EntryExists(sExact)) {
            std::string sFound;
            // Only a part that is missing as written costs a read of its folder. With
            // "Data/Save.DAT" on disk, "data/save.dat" is corrected part by part, each search
            // running in the folder already corrected.
            if (FindEntryNoCase(sResult, sPart, sFound)) {
                sResult += "/" + sFound;
                continue;
            }
            // The parts from here on keep the caller's spelling: a new "data/New.txt" becomes
            // "Data/New.txt" when only "Data" exists.
            bOnDisk = false;
        }
        sResult = std::move(sExact);
    }
    return sResult.empty() ? std::string("/") : sResult;
}

BOOL IsPlainFileName(const char* name, size_t maxLength) {
    if (name == nullptr || *name == '\0') {
        return FALSE;
    }
    size_t nLength = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        // Counting inside the loop ends the walk at the first character over the limit, so an
        // overlong name is not read to its end. A name of exactly maxLength bytes passes.
        if (++nLength > maxLength) {
            return FALSE;
        }
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') {
            return FALSE;
        }
    }
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
        return FALSE;
    }
    return TRUE;
}

// sResolved matters only for ENOENT, where it decides between a missing file and a missing folder.
// Codes without a case of their own, such as EACCES, EROFS and EXDEV, become ERROR_ACCESS_DENIED.
DWORD ErrorFromErrno(int nErrno, const std::string& sResolved) {
    switch (nErrno) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return MissingError(sResolved);
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        default:
            return ERROR_ACCESS_DENIED;
    }
}

BOOL CreateDirectoryA(LPCSTR lpPathName, void* /*lpSecurityAttributes*/) {
    std::string sPath = ResolvePath(lpPathName);
    if (sPath.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The process's umask takes its bits away from this mode.
    if (mkdir(sPath.c_str(), 0777) != 0) {
        DWORD dwError = ErrorFromErrno(errno, sPath);
        // For a new folder ENOENT means that something above it is missing, so "file not found"
        // would mislead the caller.
        Fail(dwError == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : dwError);
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
    std::string sPath = ResolvePath(lpPathName);
    if (sPath.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (rmdir(sPath.c_str()) != 0) {
        Fail(ErrorFromErrno(errno, sPath));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
    std::string sPath = ResolvePath(lpFileName);
    if (sPath.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct stat st;
    // lstat and unlink both act on the entry itself: a link to a folder is not refused as a
    // folder, and removing it leaves its target alone.
    if (lstat(sPath.c_str(), &st) != 0) {
        Fail(ErrorFromErrno(errno, sPath));
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        Fail(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(sPath.c_str()) != 0) {
        Fail(ErrorFromErrno(errno, sPath));
        return FALSE;
    }
    return TRUE;
}

namespace {

// write may take fewer bytes than asked, so the rest is offered again, and a call broken off by a
// signal is repeated. After false, errno still holds the reason, and CopyResolved reads it at
// once.
bool WriteAll(int nFile, const char* pData, size_t nSize) {
    while (nSize > 0) {
        ssize_t nWritten = write(nFile, pData, nSize);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        pData += nWritten;
        nSize -= static_cast<size_t>(nWritten);
    }
    return true;
}

BOOL CopyResolved(const std::string& sSource, const std::string& sTarget, BOOL bFailIfExists) {
    if (sSource.empty() || sTarget.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    int nSource = open(sSource.c_str(), O_RDONLY | O_CLOEXEC);
    if (nSource < 0) {
        Fail(ErrorFromErrno(errno, sSource));
        return FALSE;
    }
    struct stat stSource;
    // Linux lets a folder be opened for reading, so it has to be refused here by its status.
    if (fstat(nSource, &stSource) != 0 || S_ISDIR(stSource.st_mode)) {
        close(nSource);
        Fail(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // No O_TRUNC yet: a target that is the source itself must not be emptied.
    int nFlags = O_WRONLY | O_CREAT | O_CLOEXEC | (bFailIfExists ? O_EXCL : 0);
    int nTarget = open(sTarget.c_str(), nFlags, stSource.st_mode & 0777);
    if (nTarget < 0) {
        int nError = errno;
        close(nSource);
        // A copy reports an existing target as ERROR_FILE_EXISTS, where ErrorFromErrno would give
        // ERROR_ALREADY_EXISTS; MoveFileA turns it back for its own callers.
        Fail(nError == EEXIST ? static_cast<DWORD>(ERROR_FILE_EXISTS) : ErrorFromErrno(nError, sTarget));
        return FALSE;
    }
    struct stat stTarget;
    // Device and inode together identify a file, so this also catches a source and target that are
    // two hard links, or a link and its target, under different names. It must come before the cut
    // below.
    if (fstat(nTarget, &stTarget) != 0 || (stTarget.st_dev == stSource.st_dev && stTarget.st_ino == stSource.st_ino)) {
        close(nTarget);
        close(nSource);
        Fail(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A target made just now is empty already: cutting it anyway would mark
    // it, on some file systems, to be written out at close and so make the
    // copy and its later removal wait on the disk.
    bool bOk = stTarget.st_size == 0 || ftruncate(nTarget, 0) == 0;
    int nError = bOk ? 0 : errno;
    std::vector<char> buffer(1 << 16);
    while (bOk) {
        ssize_t nRead = read(nSource, buffer.data(), buffer.size());
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        if (nRead <= 0) {
            if (nRead < 0) {
                nError = errno;
                bOk = false;
            }
            break;
        }
        if (!WriteAll(nTarget, buffer.data(), static_cast<size_t>(nRead))) {
            nError = errno;
            bOk = false;
        }
    }
    if (bOk) {
        // The mode given to open is reduced by the umask and ignored for a file that already
        // existed, so it is set again here.
        fchmod(nTarget, stSource.st_mode & 0777);
        // Set after the last write, which would otherwise replace the copied write time with the
        // present.
        struct timespec times[2] = {stSource.st_atim, stSource.st_mtim};
        futimens(nTarget, times);
    }
    // Some file systems report a failed write only at close, so its result counts as part of the
    // copy. An earlier error is kept in preference to this one.
    if (close(nTarget) != 0 && bOk) {
        nError = errno;
        bOk = false;
    }
    close(nSource);
    if (!bOk) {
        // A copy that stopped halfway is removed rather than left looking like a complete file.
        unlink(sTarget.c_str());
        Fail(ErrorFromErrno(nError, sTarget));
        return FALSE;
    }
    return TRUE;
}

// Both paths of a move resolved and the source's status; FALSE with the
// error set when a path resolves to nothing or the source is not there.
BOOL ResolveMovePaths(LPCSTR szSource, LPCSTR szTarget, std::string& sSource, std::string& sTarget, struct stat& st) {
    sSource = ResolvePath(szSource);
    sTarget = ResolvePath(szTarget);
    if (sSource.empty() || sTarget.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (lstat(sSource.c_str(), &st) != 0) {
        Fail(ErrorFromErrno(errno, sSource));
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    if ((dwFlags & MOVEFILE_REPLACE_EXISTING) == 0) return MoveFileA(lpExistingFileName, lpNewFileName);
    std::string sSource;
    std::string sTarget;
    struct stat st;
    if (!ResolveMovePaths(lpExistingFileName, lpNewFileName, sSource, sTarget, st)) return FALSE;
    struct stat stTarget;
    // Refused up front, because rename would let a folder take the place of an empty one.
    if (lstat(sTarget.c_str(), &stTarget) == 0 && S_ISDIR(stTarget.st_mode)) {
        Fail(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The target is replaced in one step, so others see either the old file or the new one. There
    // is no copy across file systems here: EXDEV comes back as ERROR_ACCESS_DENIED.
    if (rename(sSource.c_str(), sTarget.c_str()) != 0) {
        Fail(ErrorFromErrno(errno, sSource));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    std::string sSource;
    std::string sTarget;
    struct stat st;
    if (!ResolveMovePaths(lpExistingFileName, lpNewFileName, sSource, sTarget, st)) return FALSE;
    // The kernel tests for the target and renames in one step, so a file created at the last
    // moment is not overwritten; an existing target comes back as EEXIST.
    int nResult = renameat2(AT_FDCWD, sSource.c_str(), AT_FDCWD, sTarget.c_str(), RENAME_NOREPLACE);
    if (nResult != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the atomic no-replace rename: check, then move.
        if (EntryExists(sTarget)) {
            Fail(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        nResult = rename(sSource.c_str(), sTarget.c_str());
    }
    if (nResult == 0) {
        return TRUE;
    }
    int nError = errno;
    // Only a regular file is carried over by copying; a folder or a link between file systems
    // fails below.
    if (nError == EXDEV && S_ISREG(st.st_mode)) {
        // Across file systems a file is copied and the original removed.
        if (!CopyResolved(sSource, sTarget, TRUE)) {
            if (GetLastError() == ERROR_FILE_EXISTS) {
                SetLastError(ERROR_ALREADY_EXISTS);
            }
            return FALSE;
        }
        // Reached only after the copy was written and closed without error, so the source is given
        // up last.
        unlink(sSource.c_str());
        return TRUE;
    }
    // The source was seen just before, so ENOENT points at the target's folder; passing sTarget
    // makes MissingError look there.
    Fail(ErrorFromErrno(nError, nError == ENOENT ? sTarget : sSource));
    return FALSE;
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    return CopyResolved(ResolvePath(lpExistingFileName), ResolvePath(lpNewFileName), bFailIfExists);
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
    std::string sPath = ResolvePath(lpFileName);
    struct stat st;
    if (sPath.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    // The entry itself first: only a link needs a second look at its target.
    if (lstat(sPath.c_str(), &st) != 0) {
        Fail(ErrorFromErrno(errno, sPath));
        return INVALID_FILE_ATTRIBUTES;
    }
    bool bLink = S_ISLNK(st.st_mode);
    // A link that points nowhere fails here, whereas a search lists it as itself. The call
    // overwrites st, hence bLink is taken first.
    if (bLink && stat(sPath.c_str(), &st) != 0) {
        Fail(ErrorFromErrno(errno, sPath));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD dwAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if ((st.st_mode & S_IWUSR) == 0) {
        dwAttributes |= FILE_ATTRIBUTE_READONLY;
    }
    if (bLink) {
        dwAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    return dwAttributes;
}

BOOL IsFolderPath(LPCSTR lpPath) {
    const DWORD dwAttributes = GetFileAttributesA(lpPath);
    // The invalid value has all bits set, the folder bit among them, so it must be ruled out
    // before that bit is tested.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// fsync of one entry opened read-only; folders take O_DIRECTORY so that
// their entries are written through too.
BOOL FlushEntry(const std::string& sPath, bool bFolder) {
    const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC | (bFolder ? O_DIRECTORY : 0));
    if (fd < 0) {
        Fail(ErrorFromErrno(errno, sPath));
        return FALSE;
    }
    const int nResult = fsync(fd);
    // Saved before close, which may change errno.
    const int nError = errno;
    close(fd);
    // A file system that cannot flush a folder (EINVAL) has nothing to write.
    if (nResult != 0 && !(bFolder && nError == EINVAL)) {
        Fail(ErrorFromErrno(nError, sPath));
        return FALSE;
    }
    return TRUE;
}

// Flushes the files and subfolders first and the folder itself last. A failure does not stop the
// walk: the rest is still flushed, FALSE is returned, and the last error is that of the latest
// failure.
BOOL FlushTree(const std::string& sFolder, int nDepth) {
    DIR* pDir = opendir(sFolder.c_str());
    if (pDir == nullptr) {
        Fail(ErrorFromErrno(errno, sFolder));
        return FALSE;
    }
    BOOL bOk = TRUE;
    // The entries are collected and the folder closed before going deeper, so the recursion does
    // not hold an open folder for each level.
    std::vector<std::pair<std::string, bool>> lEntries;
    while (dirent* pEntry = readdir(pDir)) {
        if (strcmp(pEntry->d_name, ".") == 0 || strcmp(pEntry->d_name, "..") == 0) continue;
        const std::string sPath = sFolder + "/" + pEntry->d_name;
        struct stat st;
        // Links are not followed: what they point to is no part of the folder.
        if (lstat(sPath.c_str(), &st) != 0) continue;
        // Other kinds are left out; opening a named pipe for reading, for one, would wait for a
        // writer.
        if (S_ISREG(st.st_mode)) lEntries.emplace_back(sPath, false);
        if (S_ISDIR(st.st_mode)) lEntries.emplace_back(sPath, true);
    }
    closedir(pDir);
    for (const auto& cEntry : lEntries) {
        if (cEntry.second) {
            // Saves are flat; a deep tree is no save and is not walked on.
            if (nDepth < 8 && !FlushTree(cEntry.first, nDepth + 1)) bOk = FALSE;
        } else if (!FlushEntry(cEntry.first, false)) {
            bOk = FALSE;
        }
    }
    if (!FlushEntry(sFolder, true)) bOk = FALSE;
    return bOk;
}

}  // namespace

BOOL FlushFolderToDisk(LPCSTR lpFolder) {
    std::string sPath = ResolvePath(lpFolder);
    while (sPath.size() > 1 && sPath.back() == '/') sPath.pop_back();
    if (sPath.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return FlushTree(sPath, 0);
}

BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
    std::string sPath = ResolvePath(lpFileName);
    struct stat st;
    if (sPath.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (stat(sPath.c_str(), &st) != 0) {
        Fail(ErrorFromErrno(errno, sPath));
        return FALSE;
    }
    // Keeps the set-id and sticky bits along with the permissions, so chmod does not drop them.
    mode_t nMode = st.st_mode & 07777;
    if ((dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        nMode &= ~static_cast<mode_t>(S_IWUSR);
    } else {
        // Any attributes without the read-only one make the file writable for its owner: 0444
        // becomes 0644. Going the other way, 0644 becomes 0444. The write bits of group and others
        // are left as they are.
        nMode |= S_IWUSR;
    }
    // Skipped when nothing would change, which leaves the status change time alone and lets the
    // call succeed for a file the process may not chmod.
    if (nMode != (st.st_mode & 07777) && chmod(sPath.c_str(), nMode) != 0) {
        Fail(ErrorFromErrno(errno, sPath));
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------

namespace {

// The order of a search's entries: "." and "..", then the names without
// regard to case.
bool ComesFirstInASearch(const std::string& a, const std::string& b) {
    if (DotRank(a) != DotRank(b)) {
        return DotRank(a) < DotRank(b);
    }
    int nOrder = CompareNoCase(a, b);
    // Names equal but for case are settled by their bytes, "Save" before "save", so the order does
    // not depend on how the folder lists them.
    return nOrder != 0 ? nOrder < 0 : a < b;
}

}  // namespace

BOOL ListFolderEntries(LPCSTR lpFolder, std::vector<SFolderEntry>& lEntries) {
    // Cleared before anything can fail, so after FALSE the caller holds an empty list and not an
    // earlier one. The failures here store no error code.
    lEntries.clear();
    if (lpFolder == nullptr || *lpFolder == '\0') {
        return FALSE;
    }
    std::string sFolder(lpFolder);
    std::replace(sFolder.begin(), sFolder.end(), '\\', '/');
    DIR* pDir = opendir(ResolvePath(sFolder.c_str()).c_str());
    if (pDir == nullptr) {
        return FALSE;
    }
    // Without "." and ".." the search's order is the folded name, then the
    // name itself; folding each name once keeps the sort of a large folder
    // (a save lists every search folder again) to plain comparisons.
    struct SFound {
        std::string sFolded;
        std::string sName;
        unsigned char nType;
    };
    std::vector<SFound> lFound;
    while (struct dirent* pEntry = readdir(pDir)) {
        if (strcmp(pEntry->d_name, ".") != 0 && strcmp(pEntry->d_name, "..") != 0) {
            std::string sName(pEntry->d_name);
            std::string sFolded(sName);
            for (char& c : sFolded) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
            lFound.push_back(SFound{std::move(sFolded), std::move(sName), pEntry->d_type});
        }
    }
    // The entries stay where they are; only their places are sorted.
    std::vector<size_t> lOrder(lFound.size());
    for (size_t i = 0; i < lOrder.size(); i++) lOrder[i] = i;
    // Has to give the same order as ComesFirstInASearch for ordinary names; a change to one
    // belongs in the other. string::compare also compares bytes as unsigned and puts the shorter
    // name first.
    std::sort(lOrder.begin(), lOrder.end(), [&lFound](size_t nA, size_t nB) {
        const SFound& a = lFound[nA];
        const SFound& b = lFound[nB];
        int nOrder = a.sFolded.compare(b.sFolded);
        return nOrder != 0 ? nOrder < 0 : a.sName < b.sName;
    });
    lEntries.reserve(lFound.size());
    for (size_t nPlace : lOrder) {
        SFound& cFound = lFound[nPlace];
        // The kind the folder records, where it records one: a link or an
        // unknown kind is looked at, as what it points to (a link that points
        // nowhere, as itself).
        bool bFolder = cFound.nType == DT_DIR;
        if (cFound.nType == DT_LNK || cFound.nType == DT_UNKNOWN) {
            struct stat st;
            // The lookup goes through the open folder, which is why closedir waits until after
            // this loop. An entry that has vanished since it was read fails both looks and is left
            // out.
            if (fstatat(dirfd(pDir), cFound.sName.c_str(), &st, 0) != 0 &&
                fstatat(dirfd(pDir), cFound.sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;
            }
            bFolder = S_ISDIR(st.st_mode);
        }
        // The name can be moved out because lOrder holds each place once.
        lEntries.push_back(SFolderEntry{std::move(cFound.sName), bFolder});
    }
    closedir(pDir);
    return TRUE;
}

HANDLE FindFirstFileA(LPCSTR lpFileName, WIN32_FIND_DATAA* lpFindFileData) {
    if (lpFileName == nullptr || *lpFileName == '\0' || lpFindFileData == nullptr) {
        Fail(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string sPattern(lpFileName);
    std::replace(sPattern.begin(), sPattern.end(), '\\', '/');
    size_t nSlash = sPattern.rfind('/');
    // The slash stays with the folder part so that "/x*" gives "/" and not an empty path. A
    // pattern without a slash searches the base folder.
    std::string sFolderPart = nSlash == std::string::npos ? std::string(".") : sPattern.substr(0, nSlash + 1);
    std::string sMask = nSlash == std::string::npos ? sPattern : sPattern.substr(nSlash + 1);

    std::string sFolder = ResolvePath(sFolderPart.c_str());
    if (!IsFolder(sFolder)) {
        Fail(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A pattern that ends in a slash names no entry, so "saves/" finds nothing even when the
    // folder exists.
    if (sMask.empty()) {
        Fail(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    CFindFileObject* pSearch = new CFindFileObject();
    if (!HasWildcard(sMask)) {
        // A plain name needs no listing. ResolvePath has already found it in whatever case it has
        // on disk, and the last component reports that spelling: "save.dat" may come back as
        // "Save.DAT".
        std::string sPath = ResolvePath(sPattern.c_str());
        WIN32_FIND_DATAA data;
        if (FillFindData(AT_FDCWD, sPath, LastComponent(sPath), data)) {
            pSearch->m_lEntries.push_back(data);
        }
    } else if (DIR* pDir = opendir(sFolder.c_str())) {
        std::vector<std::string> lNames;
        while (struct dirent* pEntry = readdir(pDir)) {
            if (MaskMatches(sMask, pEntry->d_name)) {
                lNames.emplace_back(pEntry->d_name);
            }
        }
        std::sort(lNames.begin(), lNames.end(), ComesFirstInASearch);
        // The root already is a slash, so the prefix is emptied to avoid "//name".
        std::string sPrefix = sFolder == "/" ? std::string() : sFolder;
        for (const std::string& sName : lNames) {
            WIN32_FIND_DATAA data;
            // An entry removed since the listing is left out. If nothing remains, or the folder
            // could not be opened, the search ends as "file not found".
            if (FillFindData(dirfd(pDir), sPrefix + "/" + sName, sName, data)) {
                pSearch->m_lEntries.push_back(data);
            }
        }
        closedir(pDir);
    }
    if (pSearch->m_lEntries.empty()) {
        // The search was not handed out, so its reference is given up here. Fail comes afterwards,
        // so its code is the last one stored.
        pSearch->Release();
        Fail(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *lpFindFileData = pSearch->m_lEntries[0];
    pSearch->m_nNext = 1;
    return pSearch;
}

BOOL FindNextFileA(HANDLE hFindFile, WIN32_FIND_DATAA* lpFindFileData) {
    CKernelRef ref(CKernelObject::FromHandle(hFindFile));
    // Gives null for a handle of another kind as well as for one that leads to no object, so both
    // are refused in the same way.
    CFindFileObject* pSearch = dynamic_cast<CFindFileObject*>(ref.Get());
    if (pSearch == nullptr || lpFindFileData == nullptr) {
        Fail(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The index does not move at the end, so further calls keep answering ERROR_NO_MORE_FILES.
    if (pSearch->m_nNext >= pSearch->m_lEntries.size()) {
        Fail(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = pSearch->m_lEntries[pSearch->m_nNext++];
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
    {
        // Checks that the handle is a search, so that FindClose does not close some other kind of
        // object. The inner block ends the temporary reference before CloseHandle runs.
        CKernelRef ref(CKernelObject::FromHandle(hFindFile));
        if (dynamic_cast<CFindFileObject*>(ref.Get()) == nullptr) {
            Fail(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    return CloseHandle(hFindFile);
}

// ---------------------------------------------------------------------------

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, SYSTEMTIME* lpSystemTime) {
    if (lpFileTime == nullptr || lpSystemTime == nullptr) {
        Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t nTicks = FileTimeValue(*lpFileTime);
    // Values with the top bit set are refused, as they would be negative when read as signed.
    if (nTicks > static_cast<uint64_t>(INT64_MAX)) {
        Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t nMilliseconds = nTicks / 10000;
    uint64_t nSeconds = nMilliseconds / 1000;
    int64_t nDays = static_cast<int64_t>(nSeconds / 86400);
    uint64_t nSecondOfDay = nSeconds % 86400;
    int64_t nYear = 0;
    unsigned nMonth = 0;
    unsigned nDay = 0;
    // The day count starts at 1601 and the calendar helper at 1970. For 116444736000000000 ticks,
    // nDays is 134774, the difference is 0 and the date is 1970-01-01; (134774 + 1) % 7 = 4 makes
    // it a Thursday.
    CivilFromDays(nDays - DAYS_1601_TO_1970, nYear, nMonth, nDay);
    lpSystemTime->wYear = static_cast<WORD>(nYear);
    lpSystemTime->wMonth = static_cast<WORD>(nMonth);
    lpSystemTime->wDay = static_cast<WORD>(nDay);
    lpSystemTime->wDayOfWeek = static_cast<WORD>((nDays + 1) % 7);  // 1601-01-01 was a Monday
    lpSystemTime->wHour = static_cast<WORD>(nSecondOfDay / 3600);
    lpSystemTime->wMinute = static_cast<WORD>(nSecondOfDay / 60 % 60);
    lpSystemTime->wSecond = static_cast<WORD>(nSecondOfDay % 60);
    lpSystemTime->wMilliseconds = static_cast<WORD>(nMilliseconds % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime) {
    if (lpSystemTime == nullptr || lpFileTime == nullptr) {
        Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& st = *lpSystemTime;
    // The month is tested before DaysInMonth uses it as an index. The year limits keep the day
    // count from going negative and the ticks within what FileTimeToSystemTime accepts. wDayOfWeek
    // is ignored.
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999) {
        Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t nDays = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + DAYS_1601_TO_1970;
    uint64_t nSeconds = static_cast<uint64_t>(nDays) * 86400 + st.wHour * 3600u + st.wMinute * 60u + st.wSecond;
    *lpFileTime = MakeFileTime((nSeconds * 1000 + st.wMilliseconds) * 10000);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
    // Compared as whole 64-bit values, since the low halves only count when the high ones are
    // equal. Neither pointer may be null.
    uint64_t a = FileTimeValue(*lpFileTime1);
    uint64_t b = FileTimeValue(*lpFileTime2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, FILETIME* lpLocalFileTime) {
    if (lpFileTime == nullptr || lpLocalFileTime == nullptr) {
        Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t nTicks = FileTimeValue(*lpFileTime);
    time_t nUnix =
        static_cast<time_t>(static_cast<int64_t>(nTicks / FILETIME_TICKS_PER_SECOND) - FILETIME_UNIX_EPOCH_SECONDS);
    struct tm local;
    // The offset is the one in force at the given time, not today's, so a summer date gets summer
    // time even when converted in winter.
    if (localtime_r(&nUnix, &local) == nullptr) {
        Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t nOffset = static_cast<int64_t>(local.tm_gmtoff) * FILETIME_TICKS_PER_SECOND;
    // A zone west of UTC could take a time close to 1601 below zero, where the unsigned sum would
    // wrap. Otherwise adding the negative offset as unsigned subtracts it correctly.
    if (nOffset < 0 && nTicks < static_cast<uint64_t>(-nOffset)) {
        Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpLocalFileTime = MakeFileTime(nTicks + static_cast<uint64_t>(nOffset));
    return TRUE;
}

// ---------------------------------------------------------------------------

DWORD GetModuleFileNameA(HMODULE /*hModule*/, LPSTR lpFilename, DWORD nSize) {
    if (lpFilename == nullptr || nSize == 0) {
        Fail(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink writes no terminator, so only nLength marks the end of the path.
    ssize_t nLength = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (nLength < 0) {
        Fail(ErrorFromErrno(errno, "/proc/self/exe"));
        lpFilename[0] = '\0';
        return 0;
    }
    // Equal lengths are cut too, because the terminator needs a place: a path of 10 characters in
    // a buffer of 10 leaves 9 and a terminator. Returning nSize tells the caller that the path was
    // cut.
    if (static_cast<size_t>(nLength) >= nSize) {
        memcpy(lpFilename, buffer.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        Fail(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    memcpy(lpFilename, buffer.data(), static_cast<size_t>(nLength));
    lpFilename[nLength] = '\0';
    return static_cast<DWORD>(nLength);
}

BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, uint64_t* lpFreeBytesAvailableToCaller, uint64_t* lpTotalNumberOfBytes,
                         uint64_t* lpTotalNumberOfFreeBytes) {
    // Null asks about the base folder, while an empty string resolves to nothing and fails.
    std::string sFolder = lpDirectoryName != nullptr ? ResolvePath(lpDirectoryName) : std::string(GetBaseFolder());
    struct statvfs info;
    if (sFolder.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (statvfs(sFolder.c_str(), &info) != 0) {
        DWORD dwError = ErrorFromErrno(errno, sFolder);
        Fail(dwError == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : dwError);
        return FALSE;
    }
    // The block counts are in units of f_frsize; f_bsize serves only where a file system leaves
    // that at zero.
    uint64_t nUnit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    // Each result is optional. f_bavail leaves out the blocks reserved for privileged users and
    // f_bfree includes them, so the caller's share may be the smaller number.
    if (lpFreeBytesAvailableToCaller != nullptr) {
        *lpFreeBytesAvailableToCaller = static_cast<uint64_t>(info.f_bavail) * nUnit;
    }
    if (lpTotalNumberOfBytes != nullptr) {
        *lpTotalNumberOfBytes = static_cast<uint64_t>(info.f_blocks) * nUnit;
    }
    if (lpTotalNumberOfFreeBytes != nullptr) {
        *lpTotalNumberOfFreeBytes = static_cast<uint64_t>(info.f_bfree) * nUnit;
    }
    return TRUE;
}

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
    const char* pTemp = getenv("TMPDIR");
    // A relative TMPDIR would change its meaning with the folder, so only an absolute one is used.
    std::string sTemp = (pTemp != nullptr && pTemp[0] == '/') ? pTemp : "/tmp";
    // Callers can append a file name directly: "/var/tmp" becomes "/var/tmp/", and the length
    // returned is 9.
    if (sTemp.back() != '/') {
        sTemp += '/';
    }
    return CopyOut(sTemp, nBufferLength, lpBuffer);
}
