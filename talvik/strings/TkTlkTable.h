// The string table: every player-visible text is a 32-bit string reference
// into the talk files ("dialog.tlk", and "dialogf.tlk" with the female forms)
// or into the override pair of texts the running game made. A fetch answers
// the text, after token substitution, with its sound and variances.
//
// A reference's top byte names the talk file (0xFF: no string), its low 24
// bits the entry. Talk file: an 18-byte header ("TLK ", ten bytes not read,
// the offset of the text area), then 26-byte entries (flags: 1 text, 2 sound;
// sound name; volume variance; pitch variance; text offset in the text area;
// text length). The table never reads an entry count: the file's length
// bounds it.
//
// One lock serialises fetches and every change of tokens, variant and the
// override pair, so a token set on one thread never meets a fetch reading
// the map on another.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "AfxColl.h"
#include "AfxFile.h"
#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "sound/TkSound.h"
#include "strings/TkTlkOverride.h"

#define TLK_NO_STRING 0xFFFFFFFFu
#define TLK_FILE_MASK 0xFF000000u
#define TLK_FILE_SHIFT 24
#define TLK_ENTRY_MASK 0x00FFFFFFu
#define TLK_HEADER_SIZE 18u
#define TLK_ENTRY_SIZE 26u
// The most bytes of a talk file's entry table kept in memory (some 640,000
// entries).
#define TLK_MAX_KEPT_TABLE_BYTES (16u << 20)
// The most bytes of texts a talk file keeps once read; past them the kept
// texts are dropped and kept anew as they are read again.
#define TLK_MAX_KEPT_TEXT_BYTES (4u << 20)
#define TLK_HAS_TEXT 0x1u
#define TLK_HAS_SOUND 0x2u

// One fetched string.
struct STR_RES {
    STR_RES() {}
    ~STR_RES() {}
    STR_RES(const STR_RES&) = delete;
    STR_RES& operator=(const STR_RES&) = delete;

    CString szText;
    CSound cSound;
};

// One talk file, kept open.
class CTlkFile : public CFile {
public:
    CTlkFile() : m_bOpen(0), m_nLength(0), m_nKeptTextBytes(0) { memset(m_aHeader, 0, sizeof(m_aHeader)); }

    // Reads the header; TRUE when it is whole and begins with "TLK ".
    BOOL CheckHeader();
    // Keeps the entry table's bytes, as far as they go.
    void ReadEntryTable();
    DWORD GetTextAreaOffset() const;
    // The text of an entry as the file holds it (up to its first zero byte),
    // nLength bytes at nAt, read once and kept while the file stays open.
    // FALSE when the read fails.
    BOOL ReadText(DWORD nEntry, ULONGLONG nAt, DWORD nLength, std::string& sText);
    // Forgets the kept entry table and texts (the file is closed or opened).
    void ForgetKept();

    CString m_sPath;
    BYTE m_bOpen;
    BYTE m_aHeader[TLK_HEADER_SIZE];
    // The length when it was opened: talk files do not change while open.
    ULONGLONG m_nLength;
    // The bytes after the header up to the text area (or the file's end, or
    // TLK_MAX_KEPT_TABLE_BYTES), as read at open: every fetch reads an entry,
    // and fetches come in bursts (each creature made reads its voices).
    // Entries past them, or all when they could not be read, are read from
    // the file one by one.
    std::vector<BYTE> m_aEntryTable;
    // Texts read, by entry, before tokens are put in: screens fetch the same
    // labels and lines each time they are shown. Up to
    // TLK_MAX_KEPT_TEXT_BYTES.
    std::unordered_map<DWORD, std::string> m_mapTexts;
    size_t m_nKeptTextBytes;
};

class CTlkTable {
public:
    CTlkTable();
    ~CTlkTable();
    CTlkTable(const CTlkTable&) = delete;
    CTlkTable& operator=(const CTlkTable&) = delete;

    // Registers a talk file under (index, variant), replacing one there;
    // opens it when asked.
    BOOL AddFile(const CString& sPath, BYTE nFile, BYTE nVariant, BOOL bOpen);
    BOOL OpenFile(BYTE nFile, BYTE nVariant);
    BOOL CloseFile(BYTE nFile, BYTE nVariant);
    BOOL RemoveFile(BYTE nFile, BYTE nVariant);
    BOOL IsFileOpen(BYTE nFile, BYTE nVariant);

    // TRUE with the text, sound and variances of a reference; FALSE when it
    // cannot be read (see the cases in the implementation).
    BOOL Fetch(DWORD nStrRef, STR_RES& cRes);
    // The text alone, as Fetch gives it into a new record.
    BOOL FetchText(DWORD nStrRef, CString& sText);
    // Sets a token and fetches a reference with it in one hold of the lock:
    // no token another thread sets can come between the two, and the flag
    // that tokens are set is written under the same lock.
    BOOL FetchWithToken(const CString& sToken, const CString& sValue, DWORD nStrRef, STR_RES& cRes);
    // The sound part of a fetch alone, from the talk file.
    BOOL GetSound(DWORD nStrRef, STR_RES& cRes);

    // Tokens: written between angle brackets in texts.
    void SetToken(const CString& sName, const CString& sValue);
    BOOL GetToken(const CString& sName, CString& sValue);
    void RemoveToken(const CString& sName);
    void RemoveAllTokens();
    // The variant (0, or 1 for the female forms) that fetches read.
    void SetVariant(BYTE nVariant);
    BYTE GetVariant();
    // "%d : %s" with the entry number, for finding texts by their reference.
    void SetShowReferences(BOOL bShow);

    // The override pair, under the same lock as fetches.
    void OpenOverride(const CString& sHeaderPath, const CString& sTextPath);
    BOOL CreateOverride(const CString& sHeaderPath, const CString& sTextPath);
    void CloseOverride();
    BOOL IsOverrideOpen();
    void SaveOverride();
    void AddOverride(DWORD nStrRef, const STR_RES& cRes);
    DWORD AddOverrideString(const STR_RES& cRes);
    void RemoveOverride(DWORD nStrRef);
    // Whether the override holds the reference, with its text; the talk
    // files are not looked at and no token is substituted.
    BOOL FetchOverride(DWORD nStrRef, CString& sText);
    // The text the talk files hold for the reference, with tokens set, as if
    // the override held nothing for it; FALSE when they hold none.
    BOOL FetchFromTalkFile(DWORD nStrRef, CString& sText);

    // Callers set these after they store tokens or choose a variant.
    BYTE m_bTokensSet;
    BYTE m_bVariantSet;

    // Token substitution in place, as Fetch applies it: a carriage return
    // goes, a backslash keeps the character after it, a [remark] goes, and
    // <NAME> or <<NAME>> becomes the token's value (not scanned again); one
    // final line feed goes.
    template <class TLookup>
    static void SubstituteTokens(std::string& sText, TLookup lookup);

private:
    // What a fetch found. The record is changed after the lock is left:
    // binding its sound asks the resource manager, whose locks are never
    // taken while this one is held.
    struct SFetched {
        BOOL bResult = FALSE;
        BOOL bChange = FALSE;
        CString sText;
        CResRef cSound;
        LONG nPitchVariance = 0;
        LONG nVolumeVariance = 0;
    };

    static WORD Key(BYTE nFile, BYTE nVariant) { return static_cast<WORD>(nFile + 256 * nVariant); }
    CTlkFile* GetFile(BYTE nFile, BYTE nVariant);
    // Reads the entry; FALSE when it lies past the file or the read fails.
    static BOOL ReadEntry(CTlkFile* pFile, DWORD nEntry, BYTE aEntry[TLK_ENTRY_SIZE]);
    static void SoundOfEntry(const BYTE aEntry[TLK_ENTRY_SIZE], SFetched& cFetched);
    // bOverride FALSE: the override is passed over.
    void FetchLocked(DWORD nStrRef, SFetched& cFetched, BOOL bOverride = TRUE);
    // The same under the table's lock, which is left before the caller
    // binds anything.
    SFetched FetchHeld(DWORD nStrRef, BOOL bOverride = TRUE);
    static void Apply(const SFetched& cFetched, STR_RES& cRes);

    CMapWordToPtr m_mapFiles;
    CMapStringToString m_mapTokens;
    CCriticalSection m_critSect;
    BYTE m_nCurrentVariant;
    BOOL m_bShowReferences;
    CTlkFileOverride m_cOverride;
};

template <class TLookup>
void CTlkTable::SubstituteTokens(std::string& sText, TLookup lookup) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    size_t i = 0;
    while (i < sText.size()) {
        char c = sText[i];
        if (c == '\r' || c == '\\') {
            // The character that moves up is passed over: after a backslash
            // it is taken literally.
            sText.erase(i, 1);
        } else if (c == '[') {
            size_t nClose = sText.find(']', i + 1);
            if (nClose != std::string::npos) sText.erase(i, nClose - i + 1);
        } else if (c == '<') {
            size_t q = (i + 1 < sText.size() && sText[i + 1] == '<') ? i + 1 : i;
            size_t nClose = sText.find('>', q);
            if (nClose != std::string::npos) {
                size_t nFrom = q + 1;
                size_t nTo = nClose;
                while (nFrom < nTo && isSpace(sText[nFrom])) nFrom++;
                while (nTo > nFrom && isSpace(sText[nTo - 1])) nTo--;
                std::string sValue = lookup(sText.substr(nFrom, nTo - nFrom));
                size_t nLast = nClose;
                if (nClose + 1 < sText.size() && sText[nClose + 1] == '>') nLast = nClose + 1;
                sText.replace(i, nLast - i + 1, sValue);
                i += sValue.size();
                continue;
            }
        }
        i++;
    }
    if (!sText.empty() && sText.back() == '\n') sText.pop_back();
}
