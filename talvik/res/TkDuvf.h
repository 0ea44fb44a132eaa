// One "DUVF" archive of the key file. The manager takes a reference while a
// demand or request of one of its resources is outstanding; the archive is
// open exactly while references are held. Finding the file may ask the player
// for a disc; an archive that is found only in a compressed form ("cdv"
// container on a disc, or the "DUVCV1.0" form) is expanded into the archive
// cache first and read from there.
//
// Archive file (little-endian):
//   header 20 bytes: "DUVF", "V1  ", file entry count, tileset entry count,
//                    offset of the file entries (the tileset entries follow)
//   file entry 16 bytes:    locator, data offset, data size, type, reserved
//   tileset entry 20 bytes: locator, first tile's offset, tile count, tile
//                           size, type, reserved
// A locator's bits 19-14 name tileset entry n - 1 (0: a file entry), bits
// 13-0 the file entry or the tile. Every offset and size is checked against
// the file's length when the archive opens; an archive whose tables lie is
// refused whole and reads as closed.
//
// Locks: the application's archive lock guards the open count, the cache
// copy count and opening; the archive's own file lock guards the file and the
// tables, so a read never meets a table that a disc prompt is freeing. Order:
// archive lock, then file lock.
//
// The tables outlive a close: an archive is closed whenever its last
// resource is let go and opened again at the next demand, and reading a
// large entry table every time would cost more than the resource. They are
// used again when the file opened is the one they were read from (the same
// path, file and length, unchanged since); they answer only while the archive is open.
//
// For the same reason the file of an archive found on the hard disk or in a
// search folder, in its plain form, stays open when the archive closes (up
// to CDUVF_MAX_KEPT_FILES such files): the next open takes it again once its
// watch (or, without one, a look at its name) shows the same file unchanged,
// and otherwise closes it and opens the archive anew. Closed, the archive answers nothing all the
// same. A file on a disc, or in the archive cache, is closed with the
// archive, so that the disc can be changed and the cache can change.
#pragma once

#include <atomic>
#include <vector>

#include "AfxColl.h"
#include "AfxFile.h"
#include "AfxString.h"
#include "WinFileWatch.h"
#include "WinSync.h"
#include "WinTypes.h"

#define CDUVF_HEADER_SIZE 20u
#define CDUVF_FILE_ENTRY_SIZE 16u
#define CDUVF_TILESET_ENTRY_SIZE 20u
// The compressed form: "DUVCV1.0", the expanded size, one zlib stream.
#define CDUVF_COMPRESSED_HEADER_SIZE 12u
// The most files that closed archives keep open, all archives together.
#define CDUVF_MAX_KEPT_FILES 64

struct SDuvfFileEntry {
    DWORD nOffset;
    DWORD nSize;
};

struct SDuvfTilesetEntry {
    DWORD nOffset;
    DWORD nTiles;
    DWORD nTileSize;
};

// An archive's tables, checked against the length of its file.
class CDuvfTables {
public:
    // The 20-byte header: signature, version, and entry tables that lie
    // inside a file of nFileLength bytes. FALSE with the reason otherwise.
    BOOL ParseHeader(const BYTE* pHeader, DWORD nSize, ULONGLONG nFileLength, CString& sReason);
    // The entry tables (the bytes at the header's entry offset, GetTablesSize
    // of them); every entry's data must lie inside the file.
    BOOL ParseEntries(const BYTE* pTables, DWORD nSize, CString& sReason);
    // Both, from a whole archive in memory.
    BOOL ParseArchive(const BYTE* pData, DWORD nSize, CString& sReason);

    DWORD GetTablesOffset() const { return m_nTablesOffset; }
    DWORD GetTablesSize() const { return m_nTablesSize; }
    // Where a locator's bytes lie in the file; FALSE for a locator that names
    // no entry or tile.
    BOOL Locate(DWORD nID, ULONGLONG& nOffset, DWORD& nSize) const;
    // 1 for a file entry, the tile count for a tileset; 0 when out of range.
    DWORD GetTileCount(DWORD nID) const;
    void Clear();

    DWORD m_nFiles = 0;
    DWORD m_nTilesets = 0;
    std::vector<SDuvfFileEntry> m_aFiles;
    std::vector<SDuvfTilesetEntry> m_aTilesets;

private:
    ULONGLONG m_nFileLength = 0;
    DWORD m_nTablesOffset = 0;
    DWORD m_nTablesSize = 0;
};

class CDuvf : public CObject {
public:
    CDuvf();
    ~CDuvf() override;
    CDuvf(const CDuvf&) = delete;
    CDuvf& operator=(const CDuvf&) = delete;

    // References, under the application's archive lock: the first opens the
    // archive (waiting while the cache copies), the last closes it.
    void AddRef();
    void Release();
    BOOL Open();
    BOOL Close();

    // The size of the resource at a locator; 0 when not open or out of range.
    DWORD GetResSize(DWORD nID);
    // 1 for a plain entry, the tile count for a tileset locator; 0 when not open.
    DWORD GetTileCount(DWORD nID);
    // Reads up to nCount bytes of the resource, from nOffset within it, into
    // pBlock + nOffset; never past the resource's end. Returns the bytes read.
    DWORD ReadRes(DWORD nID, BYTE* pBlock, DWORD nCount, DWORD nOffset);
    // The same into the start of pBuffer.
    DWORD ReadResAt(DWORD nID, BYTE* pBuffer, DWORD nCount, DWORD nOffset);
    // Where the locator's data begin in the archive file; 0 when not open or
    // out of range.
    DWORD GetResOffset(DWORD nID);
    // The archive's file name without folders and extension.
    BOOL GetBaseName(CString& sName);

    // ---- The archive cache ----
    // The expanded size of a compressed archive on a disc, else the file's
    // length; 0 when open, or on the hard disk or already in a folder.
    DWORD GetUncompressedSize();
    // Copies (or expands) the archive into the cache ahead of its use.
    BOOL CopyToCache();
    BOOL BeginCacheCopy();
    void EndCacheCopy(BOOL bClearBusy);
    void FinishCacheCopy();

    BOOL IsOpen() const { return m_bOpen; }
    // The archive's file, for the movie player's direct reads.
    CFile* GetFile() { return &m_cFile; }

    DWORD m_nOpenCount;
    int m_nCacheCopies;
    // Position of the archive in the key file's archive table.
    DWORD m_nIndex;
    std::atomic<BOOL> m_bOpen;
    // Opened from a disc, so a disc prompt closes it.
    BOOL m_bOnDisc;

private:
    // Finds the archive and opens it; bCacheCopy tells that the file that did
    // not open was a copy an earlier run had left in the archive cache.
    BOOL OpenWhereFound(BOOL& bCacheCopy);
    // Opens the archive's file at a resolved path and reads its tables; with
    // bKeptOnly only when it is the file the kept tables were read from, as
    // it was then (FALSE, quietly, otherwise). szOpenAs, when given, is the
    // full path that sResolved was opened at before.
    BOOL OpenFile(const CString& sResolved, BOOL bKeptOnly, LPCSTR szOpenAs = nullptr);
    // An archive in a compressed form goes through the cache; sPath becomes
    // the cached copy's path, and bReused tells whether that copy was there
    // before.
    BOOL ExpandIntoCache(CString& sPath, BOOL& bReused);
    // Takes the file kept open since the last close when the name sResolved
    // still leads to the file the tables were read from, unchanged; closes
    // it otherwise. Under m_csFile.
    BOOL TakeKeptFile(const CString& sResolved);
    // Closes the file kept open for the next open, if there is one. Under
    // m_csFile.
    void DropKeptFile();
    // Closes the archive's file and ends its watch. Under m_csFile.
    void CloseFile();
    // Whether the kept file's full path leads to the file the tables were
    // read from, unchanged, by a look at the path. Under m_csFile.
    BOOL IsKeptFileUnchanged() const;
    // Starts the kept file's watch, unless it runs or was refused; a file
    // that changed before the watch began is let go. Under m_csFile.
    void WatchKeptFile();

    CFile m_cFile;
    CDuvfTables m_cTables;
    CCriticalSection m_csFile;
    // The file the tables were read from; under m_csFile.
    BOOL m_bTablesKept = FALSE;
    CString m_sTablesPath;
    CString m_sTablesOpened;  // the full path the file was opened at
    ULONGLONG m_nTablesLength = 0;
    ULONGLONG m_nTablesFileId = 0;
    LONGLONG m_nTablesChanged = 0;
    // The kept file is where the archive was last found, on the hard disk or
    // in a search folder and in its plain form: the next open goes there
    // first, without looking for the archive anew.
    BOOL m_bKeptWhereFound = FALSE;
    // m_cFile stays open while the archive is closed; under m_csFile.
    BOOL m_bFileKept = FALSE;
    // Tells the next opens whether the kept file is still the one its path
    // leads to, without a look at the path; it runs from the first close
    // that keeps the file until the file is closed. Refused (a link on the
    // way, no watch left), the path is looked at on each open instead.
    CFileWatch m_cWatch;
    BOOL m_bWatchRefused = FALSE;
    // How many closed archives keep their files open.
    static std::atomic<int> s_nKeptFiles;
};

// TRUE when the file's first bytes are the compressed archive form.
BOOL IsCompressedArchiveFile(const CString& sResolvedPath, DWORD* pExpandedSize);
