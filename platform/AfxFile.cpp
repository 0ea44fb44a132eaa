/*
 * Gives file access over Linux descriptors, plus a buffered variant that lays a stdio stream on
 * the same descriptor. Opening turns the flags into open(2) flags, settles the path and keeps the
 * descriptor with the path that opened, which later errors report. Opening and status queries fail
 * by returning FALSE with the last error set; reads, writes, seeks and the static changes to files
 * throw a heap-allocated CFileException. While a stream exists its buffer and position can differ
 * from the descriptor's, so the buffered class works through the stream or flushes it before
 * touching the descriptor.
 */
#include "AfxFile.h"

#include "WinDebug.h"
#include "WinFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef ERROR_SHARING_VIOLATION
// These three are the Win32 numbers, supplied only where the included headers lack them, since the
// error mapping below switches on them.
#define ERROR_SHARING_VIOLATION 32
#endif
#ifndef ERROR_HANDLE_EOF
#define ERROR_HANDLE_EOF 38
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131
#endif

// ---- CFileException ----------------------------------------------------------

CFileException::CFileException(int cause, LONG lOsError, LPCSTR pszFileName, BOOL bAutoDelete)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(pszFileName), m_bAutoDelete(bAutoDelete) {}

// Whoever catches the exception calls this when done with it. The ones Throw makes are marked for
// auto-delete and are gone afterwards; one living on the stack must not carry that mark.
void CFileException::Delete() {
    if (m_bAutoDelete) {
        delete this;
    }
}

// Several system errors fold into one cause, so m_lOsError is the place to look for the exact one.
// Codes without a case, such as ERROR_INVALID_PARAMETER, become genericException.
int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
        case ERROR_SUCCESS:
            return none;
        case ERROR_FILE_NOT_FOUND:
            return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
            return badPath;
        case ERROR_ACCESS_DENIED:
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return accessDenied;
        case ERROR_INVALID_HANDLE:
            return invalidFile;
        case ERROR_DIR_NOT_EMPTY:
            return removeCurrentDir;
        case ERROR_SHARING_VIOLATION:
            return sharingViolation;
        case ERROR_HANDLE_EOF:
            return endOfFile;
        case ERROR_NEGATIVE_SEEK:
            return badSeek;
        case ERROR_DISK_FULL:
            return diskFull;
        default:
            return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR pszFileName) {
    Throw(OsErrorToException(lOsError), lOsError, pszFileName);
}

void CFileException::Throw(int cause, LONG lOsError, LPCSTR pszFileName) {
    // A pointer is thrown, so handlers catch CFileException* and not a reference.
    throw new CFileException(cause, lOsError, pszFileName, TRUE);
}

// ---- CFile -----------------------------------------------------------------------

namespace {

// The last error is set even when the caller passes no pError. The result is FALSE so that callers
// can return it directly.
BOOL FailOpen(CFileException* pError, DWORD dwError, LPCSTR lpszFileName) {
    SetLastError(dwError);
    if (pError != nullptr) {
        pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(dwError));
        pError->m_lOsError = static_cast<LONG>(dwError);
        pError->m_strFileName = lpszFileName;
    }
    return FALSE;
}

int WhenceOf(UINT nFrom) {
    switch (nFrom) {
        case CFile::begin:
            return SEEK_SET;
        case CFile::current:
            return SEEK_CUR;
        case CFile::end:
            return SEEK_END;
        default:
            // No valid whence value is negative, so both Seek methods take -1 as a bad origin.
            return -1;
    }
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull) {}

// The error is collected in a local object and thrown again as a heap copy, because the local one
// ends with this constructor.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull) {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error)) {
        CFileException::Throw(error.m_cause, error.m_lOsError, lpszFileName);
    }
}

// Close can throw, which a destructor must not do, so Abort is used and a failure to close goes
// unreported. Code that needs to know calls Close first.
CFile::~CFile() { Abort(); }

namespace {

// "/a/b/c": absolute, forward slashes only, no empty, "." or ".." name, so
// that resolving it changes nothing when it exists. Each name is looked at
// from the slash before it.
bool IsPlainAbsolutePath(LPCSTR szPath) {
    if (szPath == nullptr || szPath[0] != '/') return false;
    // In "/a/../b" the slash at index 2 is followed by ".." and another slash, so the path is
    // refused. "/a/.b" and "/a/..b" are ordinary names and pass. A trailing slash, and "/" alone,
    // fail on the empty name after it.
    for (const char* p = szPath; (p = strchr(p, '/')) != nullptr; p++) {
        const char c1 = p[1];
        if (c1 == '/' || c1 == '\0') return false;
        if (c1 == '.') {
            const char c2 = p[2];
            if (c2 == '/' || c2 == '\0' || (c2 == '.' && (p[3] == '/' || p[3] == '\0'))) return false;
        }
    }
    return strchr(szPath, '\\') == nullptr;
}

void FillStatus(const struct stat& st, const char* pPath, size_t nPath, CFileStatus& rStatus) {
    // An inode number is unique only within its device, so the device's low 16 bits are mixed into
    // the top: inode 5 on device 2 gives 0x0002000000000005.
    rStatus.m_nFileId = static_cast<uint64_t>(st.st_ino) ^ (static_cast<uint64_t>(st.st_dev) << 48);
    // On Linux this is the time of the last change to the inode, not of creation; the same holds
    // for m_ctime. 3 s and 500 ns give 3000000500.
    rStatus.m_nChangeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    rStatus.m_ctime = static_cast<int64_t>(st.st_ctime);
    rStatus.m_mtime = static_cast<int64_t>(st.st_mtime);
    rStatus.m_atime = static_cast<int64_t>(st.st_atime);
    rStatus.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    rStatus.m_attribute = S_ISDIR(st.st_mode) ? CFile::directory : CFile::archive;
    // This looks at the owner's write bit alone, which does not tell whether this process may
    // write.
    if ((st.st_mode & S_IWUSR) == 0) {
        rStatus.m_attribute |= CFile::readOnly;
    }
    // A path too long for the field is cut to leave room for the terminator.
    size_t nLength = nPath < sizeof(rStatus.m_szFullName) ? nPath : sizeof(rStatus.m_szFullName) - 1;
    memcpy(rStatus.m_szFullName, pPath, nLength);
    rStatus.m_szFullName[nLength] = '\0';
}

// Reads up to nCount bytes into pOut, a part at a time: fnRead(pAt, nWanted,
// nDone) answers as read(2) does. An interrupted call is made again, the end
// of the file ends the reading, and a failure goes to fnFail, which throws.
template <class FRead, class FFail>
UINT ReadAll(char* pOut, UINT nCount, FRead fnRead, FFail fnFail) {
    UINT nTotal = 0;
    while (nTotal < nCount) {
        // One call may bring less than asked: of 100 bytes, 60 may come first and 40 next. A
        // result below nCount therefore means the end of the file was reached.
        ssize_t nRead = fnRead(pOut + nTotal, nCount - nTotal, nTotal);
        if (nRead < 0) {
            if (errno == EINTR) {
                continue;
            }
            // fnFail must not return, or the -1 in nRead would be added to the total.
            fnFail(errno);
        }
        if (nRead == 0) {
            break;
        }
        nTotal += static_cast<UINT>(nRead);
    }
    return nTotal;
}

}  // namespace

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    return OpenDescriptor(lpszFileName, nOpenFlags, pError, nullptr);
}

BOOL CFile::OpenWithStatus(LPCSTR lpszFileName, UINT nOpenFlags, CFileStatus& rStatus, CFileException* pError) {
    // Cleared first, so a failed open leaves zeros and not an earlier file's status.
    memset(&rStatus, 0, sizeof(rStatus));
    return OpenDescriptor(lpszFileName, nOpenFlags, pError, &rStatus);
}

BOOL CFile::OpenDescriptor(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError, CFileStatus* pStatus) {
    // An open object refuses a second open and keeps its current file and name untouched.
    if (m_hFile != hFileNull) {
        PlatformLog("file: cannot open %s, this object still has %s open", lpszFileName ? lpszFileName : "(null)",
                    static_cast<LPCSTR>(m_strFileName));
        return FailOpen(pError, ERROR_INVALID_PARAMETER, lpszFileName);
    }
    // Keeps the descriptor from being inherited by a program started through exec.
    int nFlags = O_CLOEXEC;
    // The low two bits hold the access mode, and 3 is no mode. Apart from these, only modeCreate
    // and modeNoTruncate are looked at; other flags have no effect.
    switch (nOpenFlags & 3u) {
        case modeRead:
            nFlags |= O_RDONLY;
            break;
        case modeWrite:
            nFlags |= O_WRONLY;
            break;
        case modeReadWrite:
            nFlags |= O_RDWR;
            break;
        default:
            return FailOpen(pError, ERROR_INVALID_PARAMETER, lpszFileName);
    }
    if ((nOpenFlags & modeCreate) != 0) {
        // Truncation comes only with modeCreate. Opening an existing file with modeWrite alone
        // keeps its contents and writes over them from the start.
        nFlags |= O_CREAT | ((nOpenFlags & modeNoTruncate) != 0 ? 0 : O_TRUNC);
    }
    // A plain absolute path to a file that is there opens as written, which
    // is what resolving it would give: no look at each folder above it.
    // Anything else, or a file that does not open so, is resolved first.
    int nFile = -1;
    std::string sPath;
    // Creating is left out because O_CREAT could make a new file under the literal name before
    // ResolvePath had been asked.
    if ((nOpenFlags & modeCreate) == 0 && IsPlainAbsolutePath(lpszFileName)) {
        nFile = open(lpszFileName, nFlags, 0666);
        if (nFile >= 0) sPath = lpszFileName;
    }
    // Any failure of the direct try leads here, so the error reported is the one from the resolved
    // path.
    if (nFile < 0) {
        sPath = ResolvePath(lpszFileName);
        if (sPath.empty()) {
            return FailOpen(pError, ERROR_PATH_NOT_FOUND, lpszFileName);
        }
        nFile = open(sPath.c_str(), nFlags, 0666);
    }
    if (nFile < 0) {
        return FailOpen(pError, ErrorFromErrno(errno, sPath), lpszFileName);
    }
    struct stat st;
    // open(2) accepts a directory for reading, so it has to be turned away here. The same st later
    // fills the status, which thus describes the very file opened, without a second look at the
    // path.
    if (fstat(nFile, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(nFile);
        return FailOpen(pError, ERROR_ACCESS_DENIED, lpszFileName);
    }
    // Set only after every check has passed, so a failed open leaves the object closed.
    m_hFile = nFile;
    m_strFileName = sPath.c_str();
    if (pStatus != nullptr) FillStatus(st, sPath.data(), sPath.size(), *pStatus);
    return TRUE;
}

// Takes errno as an argument so that callers can save it before a call that may change it. Does
// not return.
void CFile::ThrowErrno(int nErrno) const {
    DWORD dwError = ErrorFromErrno(nErrno, static_cast<LPCSTR>(m_strFileName));
    SetLastError(dwError);
    CFileException::ThrowOsError(static_cast<LONG>(dwError), m_strFileName);
}

void CFile::EnsureOpen() const {
    if (m_hFile == hFileNull) {
        SetLastError(ERROR_INVALID_HANDLE);
        CFileException::Throw(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    }
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    EnsureOpen();
    // read(2) works at the descriptor's position and moves it on.
    return ReadAll(
        static_cast<char*>(lpBuf), nCount,
        [this](char* pAt, UINT nWanted, UINT) { return read(m_hFile, pAt, nWanted); },
        [this](int nErrno) { ThrowErrno(nErrno); });
}

UINT CFile::ReadAt(void* lpBuf, UINT nCount, ULONGLONG nOffset) {
    EnsureOpen();
    // pread leaves the descriptor's position where it was, so this can be mixed with Read and
    // Write.
    return ReadAll(
        static_cast<char*>(lpBuf), nCount,
        [this, nOffset](char* pAt, UINT nWanted, UINT nDone) -> ssize_t {
            // Past the largest offset there is nothing more to read.
            const ULONGLONG nAt = nOffset + nDone;
            if (nAt > static_cast<ULONGLONG>(INT64_MAX)) return 0;
            return pread(m_hFile, pAt, nWanted, static_cast<off_t>(nAt));
        },
        [this](int nErrno) { ThrowErrno(nErrno); });
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    EnsureOpen();
    const char* pIn = static_cast<const char*>(lpBuf);
    UINT nTotal = 0;
    // write(2) may take only part of the data, so the rest is offered again. If a later part
    // fails, the earlier ones are already written when the exception leaves.
    while (nTotal < nCount) {
        ssize_t nWritten = write(m_hFile, pIn + nTotal, nCount - nTotal);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno);
        }
        nTotal += static_cast<UINT>(nWritten);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    EnsureOpen();
    int nWhence = WhenceOf(nFrom);
    // An unknown origin skips lseek and fails like a refused seek. Every failure is reported as
    // badSeek, whatever errno says. Going past the end is allowed and does not lengthen the file
    // by itself.
    off_t nPosition = nWhence < 0 ? -1 : lseek(m_hFile, static_cast<off_t>(lOff), nWhence);
    if (nPosition < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        CFileException::Throw(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
    }
    return static_cast<ULONGLONG>(nPosition);
}

ULONGLONG CFile::GetLength() const {
    EnsureOpen();
    struct stat st;
    if (fstat(m_hFile, &st) != 0) {
        ThrowErrno(errno);
    }
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    EnsureOpen();
    // The range is tested first because a larger value would turn negative as off_t. ftruncate is
    // then not called and errno means nothing, hence the EINVAL below.
    if (dwNewLen > static_cast<ULONGLONG>(INT64_MAX) || ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0) {
        ThrowErrno(dwNewLen > static_cast<ULONGLONG>(INT64_MAX) ? EINVAL : errno);
    }
}

ULONGLONG CFile::GetPosition() const {
    EnsureOpen();
    off_t nPosition = lseek(m_hFile, 0, SEEK_CUR);
    if (nPosition < 0) {
        ThrowErrno(errno);
    }
    return static_cast<ULONGLONG>(nPosition);
}

void CFile::Flush() {
    // Flushing a closed file does nothing, while reading or writing one throws.
    if (m_hFile == hFileNull) {
        return;
    }
    // EINVAL and EROFS mean that this kind of file cannot be synced, which is not taken as a
    // failure.
    if (fdatasync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) {
        ThrowErrno(errno);
    }
}

void CFile::Close() {
    if (m_hFile == hFileNull) {
        return;
    }
    int nResult = close(m_hFile);
    int nError = errno;
    // Forgotten before any throw: the number may soon belong to another file, and the destructor
    // would close that one.
    m_hFile = hFileNull;
    // After EINTR the descriptor is gone all the same on Linux.
    if (nResult != 0 && nError != EINTR) {
        ThrowErrno(nError);
    }
    // Emptied last, since ThrowErrno still needs the name.
    m_strFileName.Empty();
}

void CFile::Abort() {
    if (m_hFile != hFileNull) {
        close(m_hFile);
        m_hFile = hFileNull;
    }
    m_strFileName.Empty();
}

CString CFile::GetFileName() const {
    // For "/a/b.txt" the last slash is at 2, so the name starts at 3: "b.txt". A name without a
    // slash is returned whole.
    int nSlash = m_strFileName.ReverseFind('/');
    return nSlash < 0 ? m_strFileName : m_strFileName.Mid(nSlash + 1);
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus) {
    memset(&rStatus, 0, sizeof(rStatus));
    struct stat st;
    // As Open does: a plain absolute path that is there is what resolving
    // it would give.
    if (IsPlainAbsolutePath(lpszFileName) && stat(lpszFileName, &st) == 0) {
        FillStatus(st, lpszFileName, strlen(lpszFileName), rStatus);
        return TRUE;
    }
    // Also reached when the direct look at a plain path failed.
    std::string sPath = ResolvePath(lpszFileName);
    if (sPath.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (stat(sPath.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, sPath));
        return FALSE;
    }
    FillStatus(st, sPath.data(), sPath.size(), rStatus);
    return TRUE;
}

// Skips ResolvePath altogether, so the path must already be in the form the file system knows.
BOOL CFile::GetStatusAtFullPath(LPCSTR lpszFullPath, CFileStatus& rStatus) {
    memset(&rStatus, 0, sizeof(rStatus));
    struct stat st;
    if (lpszFullPath == nullptr || stat(lpszFullPath, &st) != 0) {
        SetLastError(lpszFullPath == nullptr ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, lpszFullPath));
        return FALSE;
    }
    FillStatus(st, lpszFullPath, strlen(lpszFullPath), rStatus);
    return TRUE;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    memset(&rStatus, 0, sizeof(rStatus));
    struct stat st;
    // Asks the descriptor, not the path, so it still describes the open file after a rename. Bytes
    // waiting in a stream's buffer are not in the size. Any failure is reported as an invalid
    // handle.
    if (m_hFile == hFileNull || fstat(m_hFile, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    FillStatus(st, m_strFileName, static_cast<size_t>(m_strFileName.GetLength()), rStatus);
    return TRUE;
}

// Applies only the access and modification times, in whole seconds; the size and attributes in
// status are ignored.
void CFile::SetStatus(LPCSTR lpszFileName, const CFileStatus& status) {
    std::string sPath = ResolvePath(lpszFileName);
    if (sPath.empty()) {
        CFileException::ThrowOsError(ERROR_PATH_NOT_FOUND, lpszFileName);
    }
    struct timespec times[2];
    // utimensat fixes the order: access time first, modification time second.
    times[0].tv_sec = static_cast<time_t>(status.m_atime);
    times[0].tv_nsec = 0;
    times[1].tv_sec = static_cast<time_t>(status.m_mtime);
    times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, sPath.c_str(), times, 0) != 0) {
        CFileException::ThrowOsError(static_cast<LONG>(ErrorFromErrno(errno, sPath)), lpszFileName);
    }
}

void CFile::Remove(LPCSTR lpszFileName) {
    if (!DeleteFileA(lpszFileName)) {
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
    }
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
    if (!MoveFileA(lpszOldName, lpszNewName)) {
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
    }
}

// ---- CStdioFile ------------------------------------------------------------------

CStdioFile::CStdioFile() : m_pStream(nullptr) {}

// The base is default-constructed on purpose: its opening constructor would run CFile::Open and
// leave no stream.
CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_pStream(nullptr) {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error)) {
        CFileException::Throw(error.m_cause, error.m_lOsError, lpszFileName);
    }
}

// Must be done here: when the base destructor runs, its Abort is CFile's, which knows nothing of
// the stream. After this call it finds nothing left to close.
CStdioFile::~CStdioFile() { Abort(); }

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_pStream != nullptr) {
        return CFile::Open(lpszFileName, nOpenFlags, pError);  // reports the misuse
    }
    if (!CFile::Open(lpszFileName, nOpenFlags, pError)) {
        return FALSE;
    }
    // The descriptor decides truncation; fdopen never truncates.
    const char* pMode = (nOpenFlags & 3u) == modeRead ? "r" : ((nOpenFlags & 3u) == modeWrite ? "w" : "r+");
    // From here the stream owns the descriptor, and fclose has to end both.
    m_pStream = fdopen(m_hFile, pMode);
    if (m_pStream == nullptr) {
        // A failed fdopen leaves the descriptor open, so it is closed by the base class.
        CFile::Abort();
        return FailOpen(pError, ERROR_NOT_ENOUGH_MEMORY, lpszFileName);
    }
    return TRUE;
}

UINT CStdioFile::ReadAt(void* lpBuf, UINT nCount, ULONGLONG nOffset) {
    // The read below goes past the stream, so writes still in its buffer must reach the file
    // first.
    if (m_pStream != nullptr && fflush(m_pStream) != 0) {
        ThrowErrno(errno);
    }
    return CFile::ReadAt(lpBuf, nCount, nOffset);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    if (m_pStream == nullptr) {
        EnsureOpen();
        return CFile::Read(lpBuf, nCount);
    }
    size_t nRead = fread(lpBuf, 1, nCount, m_pStream);
    // A short count without an error is the end of the file and is returned as it is. The error
    // mark is cleared so that a later short read is not taken for a failure.
    if (nRead < nCount && ferror(m_pStream)) {
        clearerr(m_pStream);
        ThrowErrno(errno);
    }
    return static_cast<UINT>(nRead);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    if (m_pStream == nullptr) {
        CFile::Write(lpBuf, nCount);
        return;
    }
    // Success may mean only that the bytes are in the buffer; a full disk can show up later, in
    // Flush, Seek or Close.
    if (fwrite(lpBuf, 1, nCount, m_pStream) != nCount) {
        clearerr(m_pStream);
        ThrowErrno(errno);
    }
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (m_pStream == nullptr) {
        return CFile::Seek(lOff, nFrom);
    }
    int nWhence = WhenceOf(nFrom);
    if (nWhence < 0 || fseeko(m_pStream, static_cast<off_t>(lOff), nWhence) != 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        CFileException::Throw(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
    }
    // fseeko reports only success, so the new position is asked for separately.
    return GetPosition();
}

ULONGLONG CStdioFile::GetLength() const {
    if (m_pStream == nullptr) {
        return CFile::GetLength();
    }
    // Data still in the stream's buffer counts, so measure through the stream.
    off_t nPosition = ftello(m_pStream);
    // Moving to the end counts buffered data: 100 bytes in the file and 20 more waiting at its end
    // give 120. The old position is restored below.
    if (nPosition < 0 || fseeko(m_pStream, 0, SEEK_END) != 0) {
        ThrowErrno(errno);
    }
    off_t nLength = ftello(m_pStream);
    if (nLength < 0 || fseeko(m_pStream, nPosition, SEEK_SET) != 0) {
        ThrowErrno(errno);
    }
    return static_cast<ULONGLONG>(nLength);
}

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
    // Flushed before the cut, or bytes still buffered would be written afterwards and could
    // lengthen the file again.
    if (m_pStream != nullptr && fflush(m_pStream) != 0) {
        ThrowErrno(errno);
    }
    CFile::SetLength(dwNewLen);
}

ULONGLONG CStdioFile::GetPosition() const {
    if (m_pStream == nullptr) {
        return CFile::GetPosition();
    }
    // The descriptor's own position would mislead: after reading 10 bytes through a buffer filled
    // with 4096, it stands at 4096 while ftello answers 10.
    off_t nPosition = ftello(m_pStream);
    if (nPosition < 0) {
        ThrowErrno(errno);
    }
    return static_cast<ULONGLONG>(nPosition);
}

void CStdioFile::Flush() {
    // Hands the buffer to the system only; unlike CFile::Flush it does not wait for the disk.
    if (m_pStream != nullptr && fflush(m_pStream) != 0) {
        ThrowErrno(errno);
    }
}

void CStdioFile::Close() {
    if (m_pStream == nullptr) {
        CFile::Close();
        return;
    }
    // fclose closes the descriptor as well.
    int nResult = fclose(m_pStream);
    int nError = errno;
    // fclose gives up the stream and the descriptor even when it fails, so both are forgotten
    // before the throw. It can fail because it writes out what was still buffered.
    m_pStream = nullptr;
    m_hFile = hFileNull;
    if (nResult != 0) {
        ThrowErrno(nError);
    }
    m_strFileName.Empty();
}

void CStdioFile::Abort() {
    if (m_pStream != nullptr) {
        // Buffered data is still written out here, not discarded; only the result is ignored.
        fclose(m_pStream);
        m_pStream = nullptr;
        // Keeps CFile::Abort from closing the same number twice, leaving it just the name to
        // clear.
        m_hFile = hFileNull;
    }
    CFile::Abort();
}

BOOL CStdioFile::ReadString(CString& rString) {
    EnsureOpen();
    if (m_pStream == nullptr) {
        CFileException::Throw(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    }
    // getline allocates the line with malloc, so each way out below releases it with free.
    char* pLine = nullptr;
    size_t nCapacity = 0;
    ssize_t nLength = getline(&pLine, &nCapacity, m_pStream);
    // -1 stands for both the end of the file and a failure, and ferror tells them apart. A last
    // line without a newline still counts as a line; the call after it returns FALSE.
    if (nLength < 0) {
        int nError = errno;
        bool bFailed = ferror(m_pStream) != 0;
        free(pLine);
        rString.Empty();
        if (bFailed) {
            clearerr(m_pStream);
            ThrowErrno(nError);
        }
        return FALSE;
    }
    // "ab\r\n" goes from 4 characters to 3 and then 2. A carriage return without a newline after
    // it is kept, and a blank line gives an empty string and TRUE.
    if (nLength > 0 && pLine[nLength - 1] == '\n') {
        --nLength;
        if (nLength > 0 && pLine[nLength - 1] == '\r') {
            --nLength;
        }
    }
    if (nLength > INT_MAX) {
        PlatformLog("file: a line of %s is longer than a string can hold, cut", static_cast<LPCSTR>(m_strFileName));
        nLength = INT_MAX;
    }
    rString = CString(pLine, static_cast<int>(nLength));
    free(pLine);
    return TRUE;
}

// Writes the text as it is and adds no line end.
void CStdioFile::WriteString(LPCSTR lpsz) {
    EnsureOpen();
    if (lpsz == nullptr) {
        return;
    }
    Write(lpsz, static_cast<UINT>(strlen(lpsz)));
}
