/*
 * Reads and changes settings files made of [section] headers and key=value lines. A call that
 * needs the file loads it afresh into a list of lines, finds its section and key by scanning, and
 * copies the answer out; a change edits those lines and replaces the file through a temporary one.
 * Nothing stays cached between calls, so edits made elsewhere show at the next read. One lock is
 * held from loading to saving, so two threads of this process do not lose each other's changes.
 * Names match without regard to ASCII case, and the first match wins.
 */
#include "WinProfile.h"

#include "WinDebug.h"
#include "WinFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A profile file larger than this is not a settings file; it is refused
// rather than read into memory.
const size_t PROFILE_MAX_FILE_SIZE = 64u << 20;

// A carriage return is not a blank: one that does not stand right before a line feed stays part of
// the text.
const char* const PROFILE_BLANKS = " \t";

std::recursive_mutex g_profileLock;
// With the process id, keeps the temporary file names of successive saves apart.
std::atomic<unsigned> g_nTempCounter{0};

// Folds only A to Z, whatever the locale; other bytes, such as those of accented letters, must
// match exactly. ReadProfileSections folds names by the same rule and has to stay in step with it.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') {
            ca = static_cast<unsigned char>(ca + ('a' - 'A'));
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb = static_cast<unsigned char>(cb + ('a' - 'A'));
        }
        if (ca != cb) {
            return false;
        }
    }
    return true;
}

// Text made only of blanks gives an empty string, which callers use as their test for a blank
// line.
std::string Trim(const std::string& sText) {
    size_t nFirst = sText.find_first_not_of(PROFILE_BLANKS);
    if (nFirst == std::string::npos) {
        return std::string();
    }
    size_t nLast = sText.find_last_not_of(PROFILE_BLANKS);
    return sText.substr(nFirst, nLast - nFirst + 1);
}

std::string TrimRight(const std::string& sText) {
    size_t nLast = sText.find_last_not_of(PROFILE_BLANKS);
    return nLast == std::string::npos ? std::string() : sText.substr(0, nLast + 1);
}

// Strips one outer pair, and only when both ends are the same quote: "on" gives on, while "on'
// stays as it is. The size test keeps a lone quote from counting as both ends.
std::string Unquote(const std::string& sValue) {
    if (sValue.size() >= 2 && (sValue[0] == '"' || sValue[0] == '\'') && sValue.back() == sValue[0]) {
        return sValue.substr(1, sValue.size() - 2);
    }
    return sValue;
}

// Text and line ending are kept apart so that Save can put back untouched lines byte for byte,
// even in a file that mixes endings.
struct CProfileLine {
    std::string m_sText;
    std::string m_sEnd;  // "\r\n", "\n", or empty for a last line without one
};

// One profile file as lines. Sections are found by scanning: settings files
// are small, and keeping no parsed form means every line stays as written.
class CProfileDocument {
public:
    std::vector<CProfileLine> m_lLines;
    // The ending given to added lines: that of the first line break in the file, or a plain line
    // feed when it has none.
    std::string m_sNewline = "\n";
    bool m_bExists = false;
    // Load replaces this with the file's own mode; Save looks at it only when m_bExists is set.
    mode_t m_nMode = 0666;

    // False when the file exists but cannot be read or is far too large.
    bool Load(const std::string& sPath);
    bool Save(const std::string& sPath) const;

    static bool IsSectionLine(const std::string& sText, std::string& sName);
    static bool IsKeyLine(const std::string& sText, std::string& sKey, std::string& sValue);

    // The first section of that name: its header line and the line after its
    // last one. False when there is none.
    bool FindSection(const std::string& sName, size_t& nHeader, size_t& nEnd) const;
    // The first line of the key in lines [nFirst, nEnd), or nEnd.
    size_t FindKey(size_t nFirst, size_t nEnd, const std::string& sKey) const;
    // Where a line added to the section [nHeader, nEnd) goes: after its last
    // non-blank line, so blank lines before the next section stay there.
    size_t SectionInsertPoint(size_t nHeader, size_t nEnd) const;
    void InsertLine(size_t nIndex, const std::string& sText);
    void AppendSection(const std::string& sName);
};

// A missing file counts as success with no lines and m_bExists false, which lets a first write
// create it. On failure the last error is set and m_lLines is left empty, because lines are split
// only after the whole file was read.
bool CProfileDocument::Load(const std::string& sPath) {
    m_lLines.clear();
    m_bExists = false;
    int nFile = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFile < 0) {
        int nError = errno;
        if (nError == ENOENT || nError == ENOTDIR) {
            return true;
        }
        SetLastError(ErrorFromErrno(nError, sPath));
        PlatformLogOnce("profile: cannot read %s (errno %d)", sPath.c_str(), nError);
        return false;
    }
    struct stat st;
    // The descriptor is checked rather than the path, so the file examined is the one read. A
    // folder or device is refused here as well as an oversized file.
    if (fstat(nFile, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > PROFILE_MAX_FILE_SIZE) {
        close(nFile);
        SetLastError(ERROR_ACCESS_DENIED);
        PlatformLogOnce("profile: %s is not a settings file of at most %zu bytes, refused", sPath.c_str(),
                        PROFILE_MAX_FILE_SIZE);
        return false;
    }
    m_bExists = true;
    m_nMode = st.st_mode & 07777;
    std::string sContent;
    char buffer[1 << 14];
    for (;;) {
        ssize_t nRead = read(nFile, buffer, sizeof(buffer));
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        if (nRead < 0) {
            int nError = errno;
            SetLastError(ErrorFromErrno(nError, sPath));
            PlatformLogOnce("profile: read error on %s (errno %d)", sPath.c_str(), nError);
            close(nFile);
            return false;
        }
        if (nRead == 0) {
            break;
        }
        // The size seen by fstat can be out of date if the file grows meanwhile, so the limit is
        // applied again before each block is appended.
        if (sContent.size() + static_cast<size_t>(nRead) > PROFILE_MAX_FILE_SIZE) {
            SetLastError(ERROR_ACCESS_DENIED);
            PlatformLogOnce("profile: %s grew past %zu bytes while read, refused", sPath.c_str(),
                            PROFILE_MAX_FILE_SIZE);
            close(nFile);
            return false;
        }
        sContent.append(buffer, static_cast<size_t>(nRead));
    }
    close(nFile);

    bool bNewlineKnown = false;
    size_t nStart = 0;
    while (nStart < sContent.size()) {
        size_t nBreak = sContent.find('\n', nStart);
        CProfileLine line;
        if (nBreak == std::string::npos) {
            line.m_sText = sContent.substr(nStart);
            nStart = sContent.size();
        } else {
            // The first test keeps an empty line from looking at a byte before its own start. For
            // "a=1\r\nb" the break is at 4, so the text is "a=1" with a two-byte ending, and "b"
            // follows with an empty one.
            bool bCarriage = nBreak > nStart && sContent[nBreak - 1] == '\r';
            line.m_sText = sContent.substr(nStart, nBreak - nStart - (bCarriage ? 1 : 0));
            line.m_sEnd = bCarriage ? "\r\n" : "\n";
            if (!bNewlineKnown) {
                m_sNewline = line.m_sEnd;
                bNewlineKnown = true;
            }
            nStart = nBreak + 1;
        }
        m_lLines.push_back(std::move(line));
    }
    return true;
}

// Writes everything to a new file beside the old one and renames it into place, so a failure
// halfway leaves the old settings whole.
bool CProfileDocument::Save(const std::string& sPath) const {
    // Renaming needs write permission on the folder, not on the file it replaces, so a read-only
    // settings file has to be respected by an explicit test.
    if (m_bExists && (m_nMode & S_IWUSR) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    std::string sContent;
    for (const CProfileLine& line : m_lLines) {
        sContent += line.m_sText;
        sContent += line.m_sEnd;
    }
    // The temporary file sits in the same folder because rename cannot move a file across file
    // systems.
    std::string sTemp = sPath + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(g_nTempCounter++);
    // O_EXCL fails if the name is already taken, so a leftover file is not written into.
    int nFile = open(sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_bExists ? (m_nMode & 0777) : 0666);
    if (nFile < 0) {
        int nError = errno;
        SetLastError(ErrorFromErrno(nError, sTemp));
        PlatformLogOnce("profile: cannot write %s (errno %d)", sPath.c_str(), nError);
        return false;
    }
    const char* pData = sContent.data();
    size_t nLeft = sContent.size();
    int nError = 0;
    // write may take only part of the data, so the loop moves on by what was accepted and repeats
    // a call interrupted by a signal.
    while (nLeft > 0) {
        ssize_t nWritten = write(nFile, pData, nLeft);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            nError = errno;
            break;
        }
        pData += nWritten;
        nLeft -= static_cast<size_t>(nWritten);
    }
    // close can report a write error that was held back until then, so it must succeed before the
    // rename. An earlier error is kept as the one to report.
    if (close(nFile) != 0 && nError == 0) {
        nError = errno;
    }
    // The rename swaps the file in one step: a reader opening the path gets either the old
    // contents or the new, not a part.
    if (nError == 0 && rename(sTemp.c_str(), sPath.c_str()) != 0) {
        nError = errno;
    }
    if (nError != 0) {
        unlink(sTemp.c_str());
        SetLastError(ErrorFromErrno(nError, sPath));
        PlatformLogOnce("profile: writing %s failed (errno %d), the old file is kept", sPath.c_str(), nError);
        return false;
    }
    return true;
}

// Accepts a header without its closing bracket and ignores what follows the bracket: "[ Video ] x"
// and "[Video" both name Video. sName is set only when the answer is true.
bool CProfileDocument::IsSectionLine(const std::string& sText, std::string& sName) {
    size_t nFirst = sText.find_first_not_of(PROFILE_BLANKS);
    if (nFirst == std::string::npos || sText[nFirst] != '[') {
        return false;
    }
    size_t nClose = sText.find(']', nFirst + 1);
    // Counts the characters between the brackets: in "[ab]" the closing one is at 3 and the name
    // starts at 1, so the length is 2.
    size_t nLength = (nClose == std::string::npos ? sText.size() : nClose) - (nFirst + 1);
    sName = Trim(sText.substr(nFirst + 1, nLength));
    return true;
}

// Splits at the first '=', so a value may contain more of them: "a = b=c" gives key "a" and value
// "b=c". Quotes are left on the value; readers that want them off call Unquote. Comments, headers,
// lines without '=' and lines with an empty key are not key lines.
bool CProfileDocument::IsKeyLine(const std::string& sText, std::string& sKey, std::string& sValue) {
    size_t nFirst = sText.find_first_not_of(PROFILE_BLANKS);
    if (nFirst == std::string::npos || sText[nFirst] == ';' || sText[nFirst] == '[') {
        return false;
    }
    size_t nEqual = sText.find('=', nFirst);
    if (nEqual == std::string::npos) {
        return false;
    }
    sKey = Trim(sText.substr(nFirst, nEqual - nFirst));
    if (sKey.empty()) {
        return false;
    }
    sValue = Trim(sText.substr(nEqual + 1));
    return true;
}

// The range is half open: nEnd is the next header of any name, or the line count for the last
// section. Both outputs are left alone when the section is not found, so callers set them
// beforehand.
bool CProfileDocument::FindSection(const std::string& sName, size_t& nHeader, size_t& nEnd) const {
    std::string sLineName;
    size_t nIndex = 0;
    for (; nIndex < m_lLines.size(); ++nIndex) {
        if (IsSectionLine(m_lLines[nIndex].m_sText, sLineName) && EqualNoCase(sLineName, sName)) {
            break;
        }
    }
    if (nIndex == m_lLines.size()) {
        return false;
    }
    nHeader = nIndex;
    for (nEnd = nIndex + 1; nEnd < m_lLines.size(); ++nEnd) {
        if (IsSectionLine(m_lLines[nEnd].m_sText, sLineName)) {
            break;
        }
    }
    return true;
}

// Answering nEnd for a missing key needs no separate flag, but callers must compare with the same
// nEnd they passed in.
size_t CProfileDocument::FindKey(size_t nFirst, size_t nEnd, const std::string& sKey) const {
    std::string sLineKey;
    std::string sValue;
    for (size_t nIndex = nFirst; nIndex < nEnd; ++nIndex) {
        if (IsKeyLine(m_lLines[nIndex].m_sText, sLineKey, sValue) && EqualNoCase(sLineKey, sKey)) {
            return nIndex;
        }
    }
    return nEnd;
}

// With the header at 3, a key at 4, blank lines at 5 and 6 and the next header at 7, the answer is
// 5. The search stops right after the header, so a section of blank lines only gets its new line
// directly below it.
size_t CProfileDocument::SectionInsertPoint(size_t nHeader, size_t nEnd) const {
    size_t nIndex = nEnd;
    while (nIndex > nHeader + 1 && Trim(m_lLines[nIndex - 1].m_sText).empty()) {
        --nIndex;
    }
    return nIndex;
}

// nIndex may equal the line count, which appends. Indices at or after it shift by one, so
// positions found earlier must be adjusted or looked up again.
void CProfileDocument::InsertLine(size_t nIndex, const std::string& sText) {
    // A last line without an ending would otherwise run together with the new text in the saved
    // file.
    if (nIndex > 0 && m_lLines[nIndex - 1].m_sEnd.empty()) {
        m_lLines[nIndex - 1].m_sEnd = m_sNewline;
    }
    m_lLines.insert(m_lLines.begin() + static_cast<std::ptrdiff_t>(nIndex), CProfileLine{sText, m_sNewline});
}

void CProfileDocument::AppendSection(const std::string& sName) {
    // Puts one blank line before the new header, unless the document is empty or already ends with
    // a blank line.
    if (!m_lLines.empty() && !Trim(m_lLines.back().m_sText).empty()) {
        InsertLine(m_lLines.size(), std::string());
    }
    InsertLine(m_lLines.size(), "[" + sName + "]");
}

// Copies a zero-separated list ending with a second zero. A list that does not
// fit is cut, ends with two zeros, and nSize - 2 comes back.
DWORD CopyList(const std::vector<std::string>& lItems, LPSTR lpBuffer, DWORD nSize) {
    if (lpBuffer == nullptr || nSize == 0) {
        return 0;
    }
    // Must be handled before the code below, where nSize - 2 would wrap around for an unsigned 1.
    if (nSize == 1) {
        lpBuffer[0] = '\0';
        return 0;
    }
    std::string sList;
    for (const std::string& sItem : lItems) {
        sList.append(sItem);
        sList.push_back('\0');
    }
    // Each item already carries its zero, so only the list's closing zero is added. "a" and "bc"
    // make 5 bytes, need a buffer of 6 and return 5: the closing zero is not counted.
    if (sList.size() + 1 <= nSize) {
        memcpy(lpBuffer, sList.data(), sList.size());
        lpBuffer[sList.size()] = '\0';
        if (sList.empty()) {
            lpBuffer[1] = '\0';  // an empty list still ends with two zeros
        }
        return static_cast<DWORD>(sList.size());
    }
    // The same 5 bytes in a buffer of 5 are cut to 3, "a", zero, "b", followed by two zeros, and 3
    // comes back. The last item may thus be incomplete.
    memcpy(lpBuffer, sList.data(), nSize - 2);
    lpBuffer[nSize - 2] = '\0';
    lpBuffer[nSize - 1] = '\0';
    return nSize - 2;
}

// Cuts a value that does not fit but still ends it with a zero, and returns the characters copied
// without that zero: "hello" into 4 bytes gives "hel" and 3.
DWORD CopyValue(const std::string& sValue, LPSTR lpBuffer, DWORD nSize) {
    if (lpBuffer == nullptr || nSize == 0) {
        return 0;
    }
    size_t nCount = sValue.size() < nSize ? sValue.size() : nSize - 1;
    memcpy(lpBuffer, sValue.data(), nCount);
    lpBuffer[nCount] = '\0';
    return static_cast<DWORD>(nCount);
}

// Null counts as having no break, so optional arguments can be passed without a test first.
bool HasLineBreak(const char* pText) { return pText != nullptr && strpbrk(pText, "\r\n") != nullptr; }

// Reads the file; a missing file is an empty document. A file that cannot be
// read reads as empty, like a missing one.
CProfileDocument LoadForReading(LPCSTR lpFileName) {
    CProfileDocument doc;
    std::string sPath = ResolvePath(lpFileName);
    if (sPath.empty() || !doc.Load(sPath)) {
        doc.m_lLines.clear();
    }
    return doc;
}

// Reads the file a write changes, under the caller's hold of the profile
// lock; false (with the last error set when the name resolves to nothing)
// when it cannot be read, and nothing is written then.
bool LoadForWriting(LPCSTR lpFileName, std::string& sPath, CProfileDocument& doc) {
    sPath = ResolvePath(lpFileName);
    if (sPath.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return doc.Load(sPath);
}

// Both names must be non-null, as they are turned into strings here; the callers test them. sValue
// is left unchanged when the section or key is missing.
bool LookupValue(const CProfileDocument& doc, LPCSTR lpAppName, LPCSTR lpKeyName, std::string& sValue) {
    size_t nHeader = 0;
    size_t nEnd = 0;
    if (!doc.FindSection(Trim(lpAppName), nHeader, nEnd)) {
        return false;
    }
    size_t nLine = doc.FindKey(nHeader + 1, nEnd, Trim(lpKeyName));
    if (nLine == nEnd) {
        return false;
    }
    std::string sKey;
    // FindKey gives only the line's position, so the line is split once more to get its value.
    CProfileDocument::IsKeyLine(doc.m_lLines[nLine].m_sText, sKey, sValue);
    sValue = Unquote(sValue);
    return true;
}

}  // namespace

// Reads a leading decimal number and stops at the first other character: "12px" gives 12, and
// "abc" gives 0, not the default. The default stands in only for a missing or empty value. A
// negative number comes back in its unsigned form, so "-5" gives 4294967291, which is -5 again as
// an INT.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    if (lpAppName == nullptr || lpKeyName == nullptr) {
        return static_cast<UINT>(nDefault);
    }
    std::lock_guard<std::recursive_mutex> lock(g_profileLock);
    CProfileDocument doc = LoadForReading(lpFileName);
    std::string sValue;
    if (!LookupValue(doc, lpAppName, lpKeyName, sValue) || sValue.empty()) {
        return static_cast<UINT>(nDefault);
    }
    const char* p = sValue.c_str();
    bool bNegative = false;
    if (*p == '-' || *p == '+') {
        bNegative = *p == '-';
        ++p;
    }
    // Unsigned arithmetic: digits past 32 bits wrap instead of overflowing.
    UINT nValue = 0;
    // The value is kept modulo 2 to the power of 32: "4294967297" ends as 1.
    while (*p >= '0' && *p <= '9') {
        nValue = nValue * 10u + static_cast<UINT>(*p - '0');
        ++p;
    }
    return bNegative ? 0u - nValue : nValue;
}

// A null section asks for the list of section names and a null key for the section's keys;
// otherwise one value is copied. The last error is not set for a missing key, so a caller can tell
// it only by the default it gets.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
    if (lpAppName == nullptr) {
        return GetPrivateProfileSectionNamesA(lpReturnedString, nSize, lpFileName);
    }
    std::lock_guard<std::recursive_mutex> lock(g_profileLock);
    CProfileDocument doc = LoadForReading(lpFileName);
    if (lpKeyName == nullptr) {
        std::vector<std::string> lKeys;
        size_t nHeader = 0;
        size_t nEnd = 0;
        // A section that does not exist leaves lKeys empty, so the buffer gets an empty list
        // rather than the default.
        if (doc.FindSection(Trim(lpAppName), nHeader, nEnd)) {
            std::string sKey;
            std::string sValue;
            for (size_t nIndex = nHeader + 1; nIndex < nEnd; ++nIndex) {
                if (CProfileDocument::IsKeyLine(doc.m_lLines[nIndex].m_sText, sKey, sValue)) {
                    // A key that occurs twice is listed twice, although lookups only reach its
                    // first line.
                    lKeys.push_back(sKey);
                }
            }
        }
        return CopyList(lKeys, lpReturnedString, nSize);
    }
    std::string sValue;
    if (!LookupValue(doc, lpAppName, lpKeyName, sValue)) {
        // The default loses its trailing blanks only; its leading blanks and any quotes stay,
        // unlike those of a value from the file.
        sValue = TrimRight(lpDefault != nullptr ? lpDefault : "");
    }
    return CopyValue(sValue, lpReturnedString, nSize);
}

// Lists names in file order. Sections repeated under the same name, in whatever case, appear once,
// spelled as the first header has it.
DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
    std::lock_guard<std::recursive_mutex> lock(g_profileLock);
    CProfileDocument doc = LoadForReading(lpFileName);
    std::vector<std::string> lNames;
    std::string sName;
    for (const CProfileLine& line : doc.m_lLines) {
        if (!CProfileDocument::IsSectionLine(line.m_sText, sName)) {
            continue;
        }
        bool bSeen = false;
        for (const std::string& sKnown : lNames) {
            bSeen = bSeen || EqualNoCase(sKnown, sName);
        }
        if (!bSeen) {
            lNames.push_back(sName);
        }
    }
    return CopyList(lNames, lpszReturnBuffer, nSize);
}

// Lines come back tidied: " Width = 5 " becomes "Width=5". Unlike the single value lookups, this
// keeps quotes around values. A null or unknown section gives an empty list.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    std::lock_guard<std::recursive_mutex> lock(g_profileLock);
    CProfileDocument doc = LoadForReading(lpFileName);
    std::vector<std::string> lLines;
    size_t nHeader = 0;
    size_t nEnd = 0;
    if (lpAppName != nullptr && doc.FindSection(Trim(lpAppName), nHeader, nEnd)) {
        std::string sKey;
        std::string sValue;
        for (size_t nIndex = nHeader + 1; nIndex < nEnd; ++nIndex) {
            const std::string& sText = doc.m_lLines[nIndex].m_sText;
            if (CProfileDocument::IsKeyLine(sText, sKey, sValue)) {
                lLines.push_back(sKey + "=" + sValue);
            } else {
                std::string sTrimmed = Trim(sText);
                // Lines that are no key=value pair are passed on too, without their outer blanks;
                // only blank lines and comments are left out.
                if (!sTrimmed.empty() && sTrimmed[0] != ';') {
                    lLines.push_back(sTrimmed);
                }
            }
        }
    }
    return CopyList(lLines, lpReturnedString, nSize);
}

// Reads the file once for callers that look up many values, which FindProfileValue then does
// without the file or the lock. The result is a snapshot and does not follow later writes.
std::vector<CProfileSection> ReadProfileSections(LPCSTR lpFileName) {
    std::vector<CProfileSection> lSections;
    std::lock_guard<std::recursive_mutex> lock(g_profileLock);
    CProfileDocument doc = LoadForReading(lpFileName);
    // Later sections of a name a section had before are not read, as the
    // lookups only ever find the first.
    std::unordered_set<std::string> lSeen;
    // Starts true so that key lines before the first header, which belong to no section, are
    // ignored; it also keeps lSections.back() from being called on an empty list.
    bool bSkipping = true;
    std::string sName;
    std::string sKey;
    std::string sValue;
    for (const CProfileLine& line : doc.m_lLines) {
        if (CProfileDocument::IsSectionLine(line.m_sText, sName)) {
            std::string sFolded = sName;
            for (char& c : sFolded) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c + ('a' - 'A'));
                }
            }
            // insert reports false in its second part when the folded name was there already, so
            // "[Video]" followed by "[VIDEO]" skips the second one and its keys.
            bSkipping = !lSeen.insert(sFolded).second;
            if (!bSkipping) {
                lSections.push_back(CProfileSection{sName, {}});
            }
        } else if (!bSkipping && CProfileDocument::IsKeyLine(line.m_sText, sKey, sValue)) {
            // Repeated keys are all kept in file order; FindProfileValue returns the first, as
            // LookupValue does.
            lSections.back().m_lEntries.emplace_back(sKey, Unquote(sValue));
        }
    }
    return lSections;
}

// The pointer leads into lSections and holds only while that list lives unchanged. Null means the
// value is missing, whereas a key with nothing after '=' gives a pointer to an empty string.
const std::string* FindProfileValue(const std::vector<CProfileSection>& lSections, LPCSTR lpAppName, LPCSTR lpKeyName) {
    if (lpAppName == nullptr || lpKeyName == nullptr) {
        return nullptr;
    }
    const std::string sApp = Trim(lpAppName);
    const std::string sKey = Trim(lpKeyName);
    for (const CProfileSection& section : lSections) {
        if (!EqualNoCase(section.m_sName, sApp)) {
            continue;
        }
        for (const std::pair<std::string, std::string>& entry : section.m_lEntries) {
            if (EqualNoCase(entry.first, sKey)) {
                return &entry.second;
            }
        }
        // Section names are unique in a list from ReadProfileSections, so there is no need to look
        // further once the section lacks the key.
        return nullptr;
    }
    return nullptr;
}

// A null key removes the whole section, a null value removes the key, and otherwise the value is
// set, adding section and key as needed. Only the first section and first key of a name are
// touched. Removing something that is not there succeeds without writing the file.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    if (lpAppName == nullptr) {
        // All three null asks to flush a cache; nothing is cached here.
        if (lpKeyName == nullptr && lpString == nullptr) {
            return TRUE;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // These characters would change how the file reads back: a line break starts another line, ']'
    // ends the section name early, and key "a=b" with value "c" would return as key "a" with value
    // "b=c".
    if (HasLineBreak(lpAppName) || HasLineBreak(lpKeyName) || HasLineBreak(lpString) ||
        strchr(lpAppName, ']') != nullptr || (lpKeyName != nullptr && strchr(lpKeyName, '=') != nullptr)) {
        PlatformLog("profile: write to %s refused: a line break, '=' in the key or ']' in the section name",
                    lpFileName != nullptr ? lpFileName : "(none)");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string sSection = Trim(lpAppName);
    std::string sKey = lpKeyName != nullptr ? Trim(lpKeyName) : std::string();
    // A key of blanks only is refused, because IsKeyLine would not recognise the line written for
    // it.
    if (lpKeyName != nullptr && sKey.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    std::lock_guard<std::recursive_mutex> lock(g_profileLock);
    std::string sPath;
    CProfileDocument doc;
    if (!LoadForWriting(lpFileName, sPath, doc)) return FALSE;
    size_t nHeader = 0;
    size_t nEnd = 0;
    bool bFound = doc.FindSection(sSection, nHeader, nEnd);
    if (lpKeyName == nullptr) {
        if (!bFound) {
            return TRUE;
        }
        // Everything from the header up to the next one goes, including the section's comments and
        // blank lines.
        doc.m_lLines.erase(doc.m_lLines.begin() + static_cast<std::ptrdiff_t>(nHeader),
                           doc.m_lLines.begin() + static_cast<std::ptrdiff_t>(nEnd));
        return doc.Save(sPath) ? TRUE : FALSE;
    }
    // Without the section, nEnd is still 0 and must not be taken for a position; the branches
    // below test bFound first.
    size_t nLine = bFound ? doc.FindKey(nHeader + 1, nEnd, sKey) : nEnd;
    if (lpString == nullptr) {
        if (!bFound || nLine == nEnd) {
            return TRUE;
        }
        doc.m_lLines.erase(doc.m_lLines.begin() + static_cast<std::ptrdiff_t>(nLine));
        return doc.Save(sPath) ? TRUE : FALSE;
    }
    std::string sValue = Trim(lpString);
    if (bFound && nLine != nEnd) {
        // Keep the key as the file spells it; only the value changes.
        std::string sOldKey;
        std::string sOldValue;
        CProfileDocument::IsKeyLine(doc.m_lLines[nLine].m_sText, sOldKey, sOldValue);
        std::string sText = sOldKey + "=" + sValue;
        // The whole line is compared, so an identical one saves a rewrite of the file, while
        // "Width = 5" set to 5 is still rewritten as "Width=5".
        if (sText == doc.m_lLines[nLine].m_sText) {
            return TRUE;
        }
        doc.m_lLines[nLine].m_sText = sText;
    } else if (bFound) {
        doc.InsertLine(doc.SectionInsertPoint(nHeader, nEnd), sKey + "=" + sValue);
    } else {
        doc.AppendSection(sSection);
        // AppendSection leaves the new header as the last line, so appending puts the key directly
        // under it.
        doc.InsertLine(doc.m_lLines.size(), sKey + "=" + sValue);
    }
    return doc.Save(sPath) ? TRUE : FALSE;
}

// Replaces the lines of a section with a zero-separated list that ends with an empty string; null
// removes the section. Old comments between its lines are dropped with them, while the header
// keeps its spelling.
BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
    if (lpAppName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpString == nullptr) {
        return WritePrivateProfileStringA(lpAppName, nullptr, nullptr, lpFileName);
    }
    std::vector<std::string> lNew;
    // Each step skips a text and its zero, so "a=1", zero, "b=2", zero, zero gives two lines. A
    // list that starts with a zero gives none and empties the section.
    for (const char* p = lpString; *p != '\0'; p += strlen(p) + 1) {
        if (HasLineBreak(p)) {
            PlatformLog("profile: section write to %s refused: a line holds a line break",
                        lpFileName != nullptr ? lpFileName : "(none)");
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        lNew.emplace_back(p);
    }
    if (HasLineBreak(lpAppName) || strchr(lpAppName, ']') != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string sSection = Trim(lpAppName);

    std::lock_guard<std::recursive_mutex> lock(g_profileLock);
    std::string sPath;
    CProfileDocument doc;
    if (!LoadForWriting(lpFileName, sPath, doc)) return FALSE;
    size_t nHeader = 0;
    size_t nEnd = 0;
    size_t nAt = 0;
    if (doc.FindSection(sSection, nHeader, nEnd)) {
        nAt = nHeader + 1;
        // Blank lines at the end of the section are spared, so the gap before the next header
        // survives. In a section without other lines nStop equals nAt and nothing is erased.
        size_t nStop = doc.SectionInsertPoint(nHeader, nEnd);
        doc.m_lLines.erase(doc.m_lLines.begin() + static_cast<std::ptrdiff_t>(nAt),
                           doc.m_lLines.begin() + static_cast<std::ptrdiff_t>(nStop));
    } else {
        doc.AppendSection(sSection);
        nAt = doc.m_lLines.size();
    }
    for (const std::string& sLine : lNew) {
        // nAt moves on with each insertion; at a fixed position the lines would end up in reverse
        // order.
        doc.InsertLine(nAt++, sLine);
    }
    return doc.Save(sPath) ? TRUE : FALSE;
}
