// CFile and CStdioFile: the class library's files, on POSIX descriptors and
// C streams. Names go through ResolvePath like every other path.
//
// Failures are reported the classic way: the constructor that opens, Write,
// Seek, SetLength, Flush and Close throw a CFileException pointer (catch it
// and call Delete); Open returns FALSE and fills the caller's exception
// object when one is given. Reading past the end returns fewer bytes.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

#include <cstdio>

class CFileException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    // bAutoDelete is TRUE only for exceptions made on the heap by a throw, so
    // Delete on an object the caller keeps on the stack does nothing.
    explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR pszFileName = nullptr,
                            BOOL bAutoDelete = FALSE);
    virtual ~CFileException() = default;

    void Delete();

    // The cause for a last-error code.
    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCSTR pszFileName = nullptr);
    [[noreturn]] static void Throw(int cause, LONG lOsError, LPCSTR pszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;  // the last-error code, -1 when there is none
    CString m_strFileName;
    BOOL m_bAutoDelete;
};

// A file's state as GetStatus reports it. Times are seconds since 1970 UTC.
struct CFileStatus {
    int64_t m_ctime;  // the last change of the file's state (Linux keeps no creation time)
    int64_t m_mtime;
    int64_t m_atime;
    uint64_t m_size;
    BYTE m_attribute;  // CFile::Attribute bits
    char m_szFullName[MAX_PATH];
    // Which file this is and its last change, finer than the times above:
    // equal only for the same file unchanged (a file written and renamed into
    // place is another file).
    uint64_t m_nFileId;
    int64_t m_nChangeNs;
};

class CFile {
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum Attribute { normal = 0x00, readOnly = 0x01, directory = 0x10, archive = 0x20 };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile();
    // Opens the file and throws a CFileException pointer when it cannot.
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Sharing flags have no effect here. A folder does not open as a file.
    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Opens as Open does and fills in the file's status as it was opened,
    // without a second look at the file.
    BOOL OpenWithStatus(LPCSTR lpszFileName, UINT nOpenFlags, CFileStatus& rStatus, CFileException* pError = nullptr);
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Reads up to nCount bytes from nOffset without moving the file's
    // position, so that readers at offsets of their own can share the file;
    // fewer at the end of the file. Throws a CFileException pointer on
    // failure.
    virtual UINT ReadAt(void* lpBuf, UINT nCount, ULONGLONG nOffset);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without throwing, whatever state the file is in.
    virtual void Abort();

    // The name of the file as it is on disk, and its full path.
    CString GetFileName() const;
    CString GetFilePath() const { return m_strFileName; }

    static BOOL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus);
    // The status of the file at a full path as GetFilePath gives it, taken
    // as it stands: nothing is resolved, so another case or form of the name
    // is not found.
    static BOOL GetStatusAtFullPath(LPCSTR lpszFullPath, CFileStatus& rStatus);
    // The open file's status; FALSE when no file is open.
    BOOL GetStatus(CFileStatus& rStatus) const;
    // Sets the file's access and modification times from the status (the
    // other fields are not applied here); throws a CFileException pointer on
    // failure.
    static void SetStatus(LPCSTR lpszFileName, const CFileStatus& status);
    // Both throw a CFileException pointer on failure. Rename fails when the
    // new name exists.
    static void Remove(LPCSTR lpszFileName);
    static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);

    int m_hFile;  // the descriptor, hFileNull while closed

protected:
    // Open and OpenWithStatus; the status only when asked for.
    BOOL OpenDescriptor(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError, CFileStatus* pStatus);
    // Throws for the current errno, naming this file.
    [[noreturn]] void ThrowErrno(int nErrno) const;
    void EnsureOpen() const;

    CString m_strFileName;
};

// A buffered file with text lines. Lines end at "\n"; a "\r" before it is
// dropped when reading, and text is written as given.
class CStdioFile : public CFile {
public:
    CStdioFile();
    CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    // Writes out what the stream holds first, so that the read sees the
    // file as written; the stream's own position stays.
    UINT ReadAt(void* lpBuf, UINT nCount, ULONGLONG nOffset) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    // The next line without its line end; FALSE at the end of the file when
    // nothing was left to read.
    BOOL ReadString(CString& rString);
    void WriteString(LPCSTR lpsz);

    FILE* m_pStream;
};
