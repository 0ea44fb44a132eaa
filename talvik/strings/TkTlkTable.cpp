/*
 * Looks up game strings by reference, in the override pair first and then in the registered talk
 * files, and fills in tokens on the way out. The upper bits of a reference choose the file, the
 * lower bits the entry in it, and the current variant chooses among files of the same number.
 * Files are registered, opened and then read through an entry table and raw texts kept in memory.
 * One lock guards the files, the tokens and the override pair. Fetches gather their result under
 * it and bind sounds to the caller's record after releasing it.
 */
#include "strings/TkTlkTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "WinDebug.h"

namespace {

// Builds the value byte by byte, lowest first, because the entry fields lie at offsets such as 2
// and 10 that are not aligned for a DWORD. The bytes 34 12 00 00 (hex) give 0x1234.
DWORD DwordOf(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// Entry fields.
const DWORD TLK_ENTRY_FLAGS = 0;
// Offsets within one entry: two bytes of flags, eight of sound name, then four 32-bit values, the
// last of which ends at byte 26.
const DWORD TLK_ENTRY_SOUND = 2;
const DWORD TLK_ENTRY_VOLUME = 10;
const DWORD TLK_ENTRY_PITCH = 14;
const DWORD TLK_ENTRY_TEXT_OFFSET = 18;
const DWORD TLK_ENTRY_TEXT_LENGTH = 22;

}  // namespace

// ---------------------------------------------------------------------------
// Talk files

BOOL CTlkFile::CheckHeader() {
    // Needs an open file. Fills the header and the length before anything else, since
    // ReadEntryTable takes its limits from both.
    UINT nRead = 0;
    try {
        Seek(0, CFile::begin);
        nRead = Read(m_aHeader, TLK_HEADER_SIZE);
        m_nLength = GetLength();
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
    if (nRead != TLK_HEADER_SIZE || memcmp(m_aHeader, "TLK ", 4) != 0) return FALSE;
    // What was kept from an earlier opening may not match the file now on disk, so it goes before
    // the new table is read.
    ForgetKept();
    ReadEntryTable();
    return TRUE;
}

// Clearing a vector keeps its memory, so shrink_to_fit asks for that back as well. The byte count
// must be reset together with the texts, or ReadText would misjudge the room left.
void CTlkFile::ForgetKept() {
    m_aEntryTable.clear();
    m_aEntryTable.shrink_to_fit();
    m_mapTexts.clear();
    m_nKeptTextBytes = 0;
}

// Texts are kept by entry number as they stand in the file, before tokens are filled in, so a
// changed token shows up in the next fetch without dropping anything here. The caller has already
// limited the length to the file.
BOOL CTlkFile::ReadText(DWORD nEntry, ULONGLONG nAt, DWORD nLength, std::string& sText) {
    auto it = m_mapTexts.find(nEntry);
    if (it != m_mapTexts.end()) {
        sText = it->second;
        return TRUE;
    }
    sText.assign(nLength, '\0');
    UINT nRead = 0;
    try {
        if (nLength > 0) nRead = ReadAt(&sText[0], nLength, nAt);
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
    // The text ends at its first zero byte, or where the read stopped if that comes earlier.
    sText.resize(strnlen(sText.data(), nRead));
    // When the next text would exceed the limit, all kept texts are dropped at once; no order of
    // use is tracked. A text larger than the whole limit is returned but not kept.
    if (m_nKeptTextBytes + sText.size() > TLK_MAX_KEPT_TEXT_BYTES) {
        m_mapTexts.clear();
        m_nKeptTextBytes = 0;
    }
    if (sText.size() <= TLK_MAX_KEPT_TEXT_BYTES) {
        m_mapTexts.emplace(nEntry, sText);
        m_nKeptTextBytes += sText.size();
    }
    return TRUE;
}

// Keeps the bytes between the header and the text area, limited by the file's length and a fixed
// maximum. The table is only a shortcut: whatever it does not cover, ReadEntry reads from the
// file.
void CTlkFile::ReadEntryTable() {
    m_aEntryTable.clear();
    const ULONGLONG nEnd =
        std::min<ULONGLONG>({GetTextAreaOffset(), m_nLength, TLK_HEADER_SIZE + TLK_MAX_KEPT_TABLE_BYTES});
    // A text area said to start inside the header leaves no table, and stopping here keeps the
    // subtraction below from wrapping.
    if (nEnd <= TLK_HEADER_SIZE) return;
    m_aEntryTable.resize(static_cast<size_t>(nEnd - TLK_HEADER_SIZE));
    UINT nRead = 0;
    try {
        nRead = ReadAt(m_aEntryTable.data(), static_cast<UINT>(m_aEntryTable.size()), TLK_HEADER_SIZE);
    } catch (CFileException* pError) {
        pError->Delete();
    }
    // A short read drops the table entirely, so ReadEntry never serves the zero bytes the vector
    // was filled with.
    if (nRead != m_aEntryTable.size()) m_aEntryTable.clear();
}

DWORD CTlkFile::GetTextAreaOffset() const { return DwordOf(m_aHeader + 14); }

// ---------------------------------------------------------------------------
// The table

CTlkTable::CTlkTable()
    : m_bTokensSet(0),
      m_bVariantSet(0),
      m_mapFiles(10),
      m_mapTokens(10),
      m_nCurrentVariant(0),
      m_bShowReferences(FALSE) {}

CTlkTable::~CTlkTable() {
    CSingleLock lock(&m_critSect, TRUE);
    // The map holds plain pointers that RemoveAll does not free, so each file is closed and
    // deleted here first. Override entries not yet saved are lost with the Close below.
    POSITION pos = m_mapFiles.GetStartPosition();
    while (pos != nullptr) {
        WORD nKey = 0;
        void* pValue = nullptr;
        m_mapFiles.GetNextAssoc(pos, nKey, pValue);
        CTlkFile* pFile = static_cast<CTlkFile*>(pValue);
        pFile->Abort();
        delete pFile;
    }
    m_mapFiles.RemoveAll();
    m_mapTokens.RemoveAll();
    m_cOverride.Close();
}

// The caller must hold the lock, and the pointer is good only while it does, since AddFile and
// RemoveFile delete these objects.
CTlkFile* CTlkTable::GetFile(BYTE nFile, BYTE nVariant) {
    void* pValue = nullptr;
    return m_mapFiles.Lookup(Key(nFile, nVariant), pValue) ? static_cast<CTlkFile*>(pValue) : nullptr;
}

// Registering a file number and variant a second time replaces the first file, open or not.
// Without bOpen only the path is noted, the file itself is not touched, and the result is TRUE.
BOOL CTlkTable::AddFile(const CString& sPath, BYTE nFile, BYTE nVariant, BOOL bOpen) {
    {
        CSingleLock lock(&m_critSect, TRUE);
        CTlkFile* pOld = GetFile(nFile, nVariant);
        if (pOld != nullptr) {
            pOld->Abort();
            delete pOld;
        }
        CTlkFile* pFile = new CTlkFile();
        pFile->m_sPath = sPath;
        m_mapFiles.SetAt(Key(nFile, nVariant), pFile);
    }
    return bOpen ? OpenFile(nFile, nVariant) : TRUE;
}

BOOL CTlkTable::OpenFile(BYTE nFile, BYTE nVariant) {
    CSingleLock lock(&m_critSect, TRUE);
    CTlkFile* pFile = GetFile(nFile, nVariant);
    if (pFile == nullptr) return FALSE;
    if (pFile->m_bOpen) return TRUE;
    // Denying others write access while the file is open keeps the table and texts held in memory
    // true to the disk.
    if (!pFile->Open(pFile->m_sPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return FALSE;
    if (!pFile->CheckHeader()) {
        PlatformLog("%s: not a talk file; not opened", static_cast<LPCSTR>(pFile->m_sPath));
        pFile->Abort();
        return FALSE;
    }
    pFile->m_bOpen = 1;
    return TRUE;
}

// The file stays registered with its path, so OpenFile can bring it back; RemoveFile is what
// forgets it.
BOOL CTlkTable::CloseFile(BYTE nFile, BYTE nVariant) {
    CSingleLock lock(&m_critSect, TRUE);
    CTlkFile* pFile = GetFile(nFile, nVariant);
    if (pFile == nullptr) return FALSE;
    if (pFile->m_bOpen) pFile->Abort();
    pFile->m_bOpen = 0;
    pFile->ForgetKept();
    return TRUE;
}

BOOL CTlkTable::RemoveFile(BYTE nFile, BYTE nVariant) {
    CSingleLock lock(&m_critSect, TRUE);
    CTlkFile* pFile = GetFile(nFile, nVariant);
    if (pFile == nullptr) {
        PlatformLog("No talk file %u (variant %u) to remove", nFile, nVariant);
        return FALSE;
    }
    pFile->Abort();
    delete pFile;
    m_mapFiles.RemoveKey(Key(nFile, nVariant));
    return TRUE;
}

BOOL CTlkTable::IsFileOpen(BYTE nFile, BYTE nVariant) {
    CSingleLock lock(&m_critSect, TRUE);
    CTlkFile* pFile = GetFile(nFile, nVariant);
    return pFile != nullptr && pFile->m_bOpen;
}

// Takes the entry from the kept table if it lies there whole, and from the file otherwise. The
// position is computed in 64 bits so that a large entry number cannot wrap to a valid place.
BOOL CTlkTable::ReadEntry(CTlkFile* pFile, DWORD nEntry, BYTE aEntry[TLK_ENTRY_SIZE]) {
    ULONGLONG nAt = TLK_HEADER_SIZE + static_cast<ULONGLONG>(TLK_ENTRY_SIZE) * nEntry;
    if (nAt + TLK_ENTRY_SIZE <= TLK_HEADER_SIZE + pFile->m_aEntryTable.size()) {
        memcpy(aEntry, pFile->m_aEntryTable.data() + (nAt - TLK_HEADER_SIZE), TLK_ENTRY_SIZE);
        return TRUE;
    }
    if (nAt > pFile->m_nLength) return FALSE;
    UINT nRead = 0;
    try {
        // One positioned read, not a seek and a read: a creature made fetches
        // ten of these, and an area or a save makes hundreds of creatures.
        nRead = pFile->ReadAt(aEntry, TLK_ENTRY_SIZE, nAt);
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
    // An entry cut off by the end of the file gives a short read and counts as unreadable.
    return nRead == TLK_ENTRY_SIZE;
}

// Without the sound flag cFetched is left alone, so the caller sees the values it was created
// with.
void CTlkTable::SoundOfEntry(const BYTE aEntry[TLK_ENTRY_SIZE], SFetched& cFetched) {
    WORD nFlags = static_cast<WORD>(aEntry[TLK_ENTRY_FLAGS] | (aEntry[TLK_ENTRY_FLAGS + 1] << 8));
    if ((nFlags & TLK_HAS_SOUND) != 0) {
        cFetched.cSound = CResRef(aEntry + TLK_ENTRY_SOUND);
        cFetched.nPitchVariance = static_cast<LONG>(DwordOf(aEntry + TLK_ENTRY_PITCH));
        cFetched.nVolumeVariance = static_cast<LONG>(DwordOf(aEntry + TLK_ENTRY_VOLUME));
    }
}

// Runs after the lock is released, because binding the sound looks the resource up and other
// threads need not wait for that. Without bChange the caller's record keeps its old content.
void CTlkTable::Apply(const SFetched& cFetched, STR_RES& cRes) {
    if (!cFetched.bChange) return;
    cRes.szText = cFetched.sText;
    cRes.cSound.m_resWave.SetResRef(cFetched.cSound, FALSE, TRUE);
    cRes.cSound.m_nPitchVariance = cFetched.nPitchVariance;
    cRes.cSound.m_nVolumeVariance = cFetched.nVolumeVariance;
}

// The lock ends with this call; the result is a copy that refers to nothing in the table.
CTlkTable::SFetched CTlkTable::FetchHeld(DWORD nStrRef, BOOL bOverride) {
    SFetched cFetched;
    CSingleLock lock(&m_critSect, TRUE);
    FetchLocked(nStrRef, cFetched, bOverride);
    return cFetched;
}

BOOL CTlkTable::Fetch(DWORD nStrRef, STR_RES& cRes) {
    const SFetched cFetched = FetchHeld(nStrRef);
    Apply(cFetched, cRes);
    return cFetched.bResult;
}

BOOL CTlkTable::FetchText(DWORD nStrRef, CString& sText) {
    const SFetched cFetched = FetchHeld(nStrRef);
    if (cFetched.bChange && !cFetched.cSound.IsEmpty()) {
        // Binding a named sound looks it up (and may report it missing): a
        // string with a sound still goes through a whole record.
        STR_RES cRes;
        Apply(cFetched, cRes);
        sText = cRes.szText;
    } else {
        // A record never made is left as a new one is: without text.
        sText = cFetched.bChange ? cFetched.sText : CString();
    }
    return cFetched.bResult;
}

BOOL CTlkTable::FetchWithToken(const CString& sToken, const CString& sValue, DWORD nStrRef, STR_RES& cRes) {
    SFetched cFetched;
    {
        // Setting the token and fetching under one lock keeps another thread from changing the
        // value in between. The token stays set afterwards.
        CSingleLock lock(&m_critSect, TRUE);
        m_mapTokens.SetAt(sToken, sValue);
        m_bTokensSet = 1;
        FetchLocked(nStrRef, cFetched);
    }
    Apply(cFetched, cRes);
    return cFetched.bResult;
}

// Leaves cFetched as it was made (no change, FALSE) where the record is to
// stay as it was; a cleared record is a change to empty values.
void CTlkTable::FetchLocked(DWORD nStrRef, SFetched& cFetched, BOOL bOverride) {
    BYTE nFile = static_cast<BYTE>(nStrRef >> TLK_FILE_SHIFT);
    DWORD nEntry = nStrRef & TLK_ENTRY_MASK;
    // No string is a valid request: the record is cleared and the result is TRUE.
    if (nStrRef == TLK_NO_STRING || nFile == 0xFF) {
        cFetched.bChange = TRUE;
        cFetched.bResult = TRUE;
        return;
    }
    // Override texts are returned as stored, without tokens filled in and without the reference
    // prefix added below.
    if (bOverride && m_cOverride.Fetch(nStrRef, cFetched.sText, cFetched.cSound, cFetched.nPitchVariance,
                                       cFetched.nVolumeVariance)) {
        cFetched.bChange = TRUE;
        cFetched.bResult = TRUE;
        return;
    }
    CTlkFile* pFile = GetFile(nFile, m_nCurrentVariant);
    // A file that is not registered for the current variant, or not open, clears the record but
    // reports FALSE.
    if (pFile == nullptr || !pFile->m_bOpen) {
        cFetched.bChange = TRUE;
        return;
    }
    BYTE aEntry[TLK_ENTRY_SIZE];
    // An entry past the file, or one that cannot be read, leaves the record.
    if (!ReadEntry(pFile, nEntry, aEntry)) return;
    cFetched.bChange = TRUE;
    WORD nFlags = static_cast<WORD>(aEntry[TLK_ENTRY_FLAGS] | (aEntry[TLK_ENTRY_FLAGS + 1] << 8));
    // An entry without text still succeeds: the text is emptied and the sound is set if there is
    // one.
    if ((nFlags & TLK_HAS_TEXT) == 0) {
        SoundOfEntry(aEntry, cFetched);
        cFetched.bResult = TRUE;
        return;
    }
    ULONGLONG nTextAt = static_cast<ULONGLONG>(pFile->GetTextAreaOffset()) + DwordOf(aEntry + TLK_ENTRY_TEXT_OFFSET);
    // A text starting past the end clears the record and fails. One starting exactly at the end
    // passes and reads as empty.
    if (nTextAt > pFile->m_nLength) return;
    // The stated length is read only as far as the file goes.
    DWORD nLength =
        static_cast<DWORD>(std::min<ULONGLONG>(DwordOf(aEntry + TLK_ENTRY_TEXT_LENGTH), pFile->m_nLength - nTextAt));
    std::string sText;
    if (!pFile->ReadText(nEntry, nTextAt, nLength, sText)) return;
    // The sound is taken only once the text has been read, so a failed text read does not leave a
    // sound in the result.
    SoundOfEntry(aEntry, cFetched);
    // Works on the local copy, so the kept text retains its tokens. A name that is not in the map
    // yields an empty value.
    SubstituteTokens(sText, [this](const std::string& sName) {
        CString sValue;
        m_mapTokens.Lookup(sName.c_str(), sValue);
        return std::string(sValue, static_cast<size_t>(sValue.GetLength()));
    });
    // The prefix is the entry number within its file, not the full reference: entry 12 with the
    // text Hello becomes "12 : Hello".
    if (m_bShowReferences) {
        cFetched.sText.Format("%ld : %s", static_cast<long>(nEntry), sText.c_str());
    } else {
        cFetched.sText = CString(sText.data(), static_cast<int>(sText.size()));
    }
    cFetched.bResult = TRUE;
}

// Asks the talk file alone, not the override pair, and leaves the record's text as it is. An entry
// without a sound still returns TRUE and resets the record's sound.
BOOL CTlkTable::GetSound(DWORD nStrRef, STR_RES& cRes) {
    SFetched cFetched;
    {
        CSingleLock lock(&m_critSect, TRUE);
        CTlkFile* pFile = GetFile(static_cast<BYTE>(nStrRef >> TLK_FILE_SHIFT), m_nCurrentVariant);
        if (pFile == nullptr || !pFile->m_bOpen) {
            PlatformLog("No open talk file for the sound of string %u", nStrRef);
            return FALSE;
        }
        BYTE aEntry[TLK_ENTRY_SIZE];
        if (!ReadEntry(pFile, nStrRef & TLK_ENTRY_MASK, aEntry)) return FALSE;
        SoundOfEntry(aEntry, cFetched);
    }
    cRes.cSound.m_resWave.SetResRef(cFetched.cSound, FALSE, TRUE);
    cRes.cSound.m_nPitchVariance = cFetched.nPitchVariance;
    cRes.cSound.m_nVolumeVariance = cFetched.nVolumeVariance;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Tokens and variant

void CTlkTable::SetToken(const CString& sName, const CString& sValue) {
    CSingleLock lock(&m_critSect, TRUE);
    m_mapTokens.SetAt(sName, sValue);
}

BOOL CTlkTable::GetToken(const CString& sName, CString& sValue) {
    CSingleLock lock(&m_critSect, TRUE);
    return m_mapTokens.Lookup(sName, sValue);
}

void CTlkTable::RemoveToken(const CString& sName) {
    CSingleLock lock(&m_critSect, TRUE);
    m_mapTokens.RemoveKey(sName);
}

void CTlkTable::RemoveAllTokens() {
    CSingleLock lock(&m_critSect, TRUE);
    m_mapTokens.RemoveAll();
}

// Only changes which files later fetches look for; nothing is opened here. The files of the new
// variant must be registered and open, or fetches from them fail.
void CTlkTable::SetVariant(BYTE nVariant) {
    CSingleLock lock(&m_critSect, TRUE);
    m_nCurrentVariant = nVariant;
}

BYTE CTlkTable::GetVariant() {
    CSingleLock lock(&m_critSect, TRUE);
    return m_nCurrentVariant;
}

void CTlkTable::SetShowReferences(BOOL bShow) {
    CSingleLock lock(&m_critSect, TRUE);
    m_bShowReferences = bShow;
}

// ---------------------------------------------------------------------------
// Override pair

void CTlkTable::OpenOverride(const CString& sHeaderPath, const CString& sTextPath) {
    CSingleLock lock(&m_critSect, TRUE);
    // The pair has no lock of its own, so it must be reached through these methods, which hold the
    // table's lock for the whole call.
    m_cOverride.Open(sHeaderPath, sTextPath);
}

BOOL CTlkTable::CreateOverride(const CString& sHeaderPath, const CString& sTextPath) {
    CSingleLock lock(&m_critSect, TRUE);
    return m_cOverride.Create(sHeaderPath, sTextPath);
}

void CTlkTable::CloseOverride() {
    CSingleLock lock(&m_critSect, TRUE);
    m_cOverride.Close();
}

BOOL CTlkTable::IsOverrideOpen() {
    CSingleLock lock(&m_critSect, TRUE);
    return m_cOverride.IsOpen();
}

void CTlkTable::SaveOverride() {
    CSingleLock lock(&m_critSect, TRUE);
    // Writes the entry table only; the text blocks went to disk when the strings were added.
    m_cOverride.Save();
}

void CTlkTable::AddOverride(DWORD nStrRef, const STR_RES& cRes) {
    CSingleLock lock(&m_critSect, TRUE);
    m_cOverride.Add(nStrRef, cRes);
}

// Looks only in the override pair: FALSE means the pair has no such string, even if a talk file
// does.
BOOL CTlkTable::FetchOverride(DWORD nStrRef, CString& sText) {
    CSingleLock lock(&m_critSect, TRUE);
    CResRef cSound;
    LONG nPitchVariance = 0;
    LONG nVolumeVariance = 0;
    return m_cOverride.Fetch(nStrRef, sText, cSound, nPitchVariance, nVolumeVariance);
}

BOOL CTlkTable::FetchFromTalkFile(DWORD nStrRef, CString& sText) {
    // Skips the override pair, so this gives the talk file's own text even where an override
    // exists, with tokens filled in as usual.
    const SFetched cFetched = FetchHeld(nStrRef, FALSE);
    sText = cFetched.sText;
    return cFetched.bResult;
}

DWORD CTlkTable::AddOverrideString(const STR_RES& cRes) {
    CSingleLock lock(&m_critSect, TRUE);
    return m_cOverride.AddNewString(cRes);
}

void CTlkTable::RemoveOverride(DWORD nStrRef) {
    CSingleLock lock(&m_critSect, TRUE);
    // From here on a fetch of this reference goes to the talk files again.
    m_cOverride.Remove(nStrRef);
}
