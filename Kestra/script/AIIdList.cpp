#include "script/AIIdList.h"

#include "res/types/TkResText.h"

#include <climits>

#include "AfxFile.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "script/compiler/AIScriptText.h"

namespace {

CString& SourceFolder() {
    static CString s_sFolder;
    return s_sFolder;
}

// The whole of a source file of at most nLimit bytes; FALSE when it cannot be
// opened or is larger.
BOOL ReadSourceFile(const CString& sPath, ULONGLONG nLimit, CString& sText) {
    sText.Empty();
    CFile cFile;
    if (!cFile.Open(sPath, CFile::modeRead)) {
        return FALSE;
    }
    ULONGLONG nSize = cFile.GetLength();
    if (nSize > nLimit) {
        PlatformLog("Identifier list source refused: %s holds %llu bytes", static_cast<LPCSTR>(sPath),
                    static_cast<unsigned long long>(nSize));
        return FALSE;
    }
    char* pBuffer = sText.GetBufferSetLength(static_cast<int>(nSize));
    UINT nRead = cFile.Read(pBuffer, static_cast<UINT>(nSize));
    sText.ReleaseBuffer(static_cast<int>(nRead));
    return TRUE;
}

// The file of a list in a source folder: NAME.IDS, unless the folder's
// "NAMES.TXT" gives it another file ("NAME FILE" a line, "#" starts a
// comment), so that a source can carry a clearer name than its list.
CString SourceFileName(const CString& sFolder, const CString& sName) {
    CString sDefault = sName + ".IDS";
    CString sNames;
    if (!ReadSourceFile(sFolder + "/NAMES.TXT", 64 * 1024, sNames)) {
        return sDefault;
    }
    int nPos = 0;
    while (nPos < sNames.GetLength()) {
        int nEnd = sNames.Find('\n', nPos);
        if (nEnd < 0) nEnd = sNames.GetLength();
        CString sLine = sNames.Mid(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        int nHash = sLine.Find('#');
        if (nHash >= 0) sLine = sLine.Left(nHash);
        sLine.TrimLeft();
        sLine.TrimRight();
        int nSpace = sLine.FindOneOf(" \t");
        if (nSpace < 0 || sLine.Left(nSpace).CompareNoCase(sName) != 0) continue;
        CString sFile = sLine.Mid(nSpace + 1);
        sFile.TrimLeft();
        if (!IsPlainFileName(sFile, MAX_PATH)) {
            PlatformLog("NAMES.TXT: the file of list %s is not a plain file name; refused", static_cast<LPCSTR>(sName));
            return CString();
        }
        return sFile;
    }
    return sDefault;
}

int DigitValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return 99;
}

// One number as the scanning format %i reads it: white space, a sign, then
// hexadecimal after 0x, octal after a leading 0, decimal otherwise. Values
// beyond 32 bits clamp to the ends of the range.
BOOL ScanInteger(const char* p, int n, int& i, LONG& nValue) {
    while (i < n && IsScanSpace(p[i])) {
        ++i;
    }
    int j = i;
    bool bNegative = false;
    if (j < n && (p[j] == '+' || p[j] == '-')) {
        bNegative = p[j] == '-';
        ++j;
    }
    int nBase = 10;
    if (j < n && p[j] == '0') {
        if (j + 2 < n && (p[j + 1] == 'x' || p[j + 1] == 'X') && DigitValue(p[j + 2]) < 16) {
            nBase = 16;
            j += 2;
        } else {
            nBase = 8;
        }
    }
    if (j >= n || DigitValue(p[j]) >= nBase) {
        return FALSE;
    }
    long long nMagnitude = 0;
    for (; j < n && DigitValue(p[j]) < nBase; ++j) {
        if (nMagnitude <= static_cast<long long>(INT_MAX) + 1) {
            nMagnitude = nMagnitude * nBase + DigitValue(p[j]);
        }
    }
    long long nSigned = bNegative ? -nMagnitude : nMagnitude;
    if (nSigned > INT_MAX) nSigned = INT_MAX;
    if (nSigned < INT_MIN) nSigned = INT_MIN;
    nValue = static_cast<LONG>(nSigned);
    i = j;
    return TRUE;
}

CString TrimmedName(const CString& sText) {
    CString s = LeftOfChar(sText, '(');
    s.TrimLeft();
    s.TrimRight();
    return s;
}

}  // namespace

CAIIdList::CAIIdList() : m_bArray(FALSE), m_nArray(0), m_nHighestId(0) {}

CAIIdList::CAIIdList(const CResRef& cResRef) : CAIIdList() { SetResRef(cResRef, FALSE); }

CAIIdList::~CAIIdList() { DeleteAll(); }

void CAIIdList::DeleteAll() {
    m_pIdArray.RemoveAll();
    m_bArray = FALSE;
    m_nArray = 0;
    m_nHighestId = 0;
    while (!m_idList.IsEmpty()) {
        delete m_idList.RemoveHead();
    }
}

void CAIIdList::SetSourceFolder(const CString& sFolder) { SourceFolder() = sFolder; }

BOOL CAIIdList::GetListText(const CResRef& cResRef, CString& sText) {
    sText.Empty();
    if (cResRef.IsEmpty()) {
        return FALSE;
    }
    // The game finds its lists among its resources; the tools, which run
    // without the resource manager, read them from a folder of sources.
    const CString& sFolder = SourceFolder();
    if (sFolder.IsEmpty()) {
        return LoadTextResource(cResRef, CRES_TYPE_IDS, sText);
    }
    CString sName = cResRef.GetResRefString();
    if (!IsPlainFileName(sName, CRESREF_SIZE)) {
        PlatformLog("Identifier list name refused: %s", static_cast<LPCSTR>(sName));
        return FALSE;
    }
    CString sFile = SourceFileName(sFolder, sName);
    return !sFile.IsEmpty() && ReadSourceFile(sFolder + "/" + sFile, MAX_TEXT_SIZE, sText);
}

void CAIIdList::SetResRef(const CResRef& cResRef, BOOL bArray) {
    m_resRef = cResRef;
    LoadList(bArray);
}

void CAIIdList::LoadList(BOOL bArray) {
    CString sText;
    if (!GetListText(m_resRef, sText)) {
        DeleteAll();
        return;
    }
    LoadFromText(sText, sText.GetLength(), bArray);
}

void CAIIdList::LoadFromText(const char* pText, int nLength, BOOL bArray) {
    DeleteAll();
    if (pText == nullptr || nLength <= 0) {
        return;
    }
    CAITextSpan cText(pText, nLength);
    // A line without a number repeats the line before it, and one without a
    // name takes the name before it; before the first line they are 0 and empty.
    LONG nId = 0;
    CString sName;
    BOOL bNegative = FALSE;
    for (CAITextSpan cRest = RightOfChar(cText, '\n'); !cRest.IsEmpty(); cRest = RightOfChar(cRest, '\n')) {
        CAITextSpan cLine = LeftOfChar(cRest, '\n');
        const char* p = cLine.GetText();
        int n = cLine.GetLength();
        int i = 0;
        if (ScanInteger(p, n, i, nId)) {
            while (i < n && IsScanSpace(p[i])) {
                ++i;
            }
            int nToken = i;
            while (i < n && !IsScanSpace(p[i])) {
                ++i;
            }
            if (i > nToken) {
                sName = CString(p + nToken, i - nToken > 255 ? 255 : i - nToken);
            }
        }
        m_idList.AddTail(new CAIId(nId, sName));
        if (nId < 0) {
            bNegative = TRUE;
        } else if (nId > m_nHighestId) {
            m_nHighestId = nId;
        }
    }
    m_bArray = bArray && !bNegative;
    if (!m_bArray) {
        return;
    }
    m_nArray = m_nHighestId < MAX_DIRECT_INDEX ? m_nHighestId + 1 : MAX_DIRECT_INDEX;
    m_pIdArray.SetSize(m_nArray);
    for (int i = 0; i < m_nArray; ++i) {
        m_pIdArray[i] = nullptr;
    }
    for (POSITION pos = m_idList.GetHeadPosition(); pos != nullptr;) {
        CAIId* pEntry = m_idList.GetNext(pos);
        if (pEntry->m_nId < m_nArray) {
            m_pIdArray[pEntry->m_nId] = pEntry;
        }
    }
}

CAIId* CAIIdList::FindById(LONG nId) const {
    if (m_bArray) {
        if (nId <= 0 || nId > m_nHighestId) {
            return nullptr;
        }
        if (nId < m_nArray) {
            return m_pIdArray[nId];
        }
        // Past the direct part: the last entry of that id, as an index would hold.
        for (POSITION pos = m_idList.GetTailPosition(); pos != nullptr;) {
            CAIId* pEntry = m_idList.GetPrev(pos);
            if (pEntry->m_nId == nId) {
                return pEntry;
            }
        }
        return nullptr;
    }
    for (POSITION pos = m_idList.GetHeadPosition(); pos != nullptr;) {
        CAIId* pEntry = m_idList.GetNext(pos);
        if (pEntry->m_nId == nId) {
            return pEntry;
        }
    }
    return nullptr;
}

CAIId* CAIIdList::FindByName(const CString& sText, BOOL bCaseSensitive) const {
    CString sWanted = sText;
    sWanted.TrimLeft();
    sWanted.TrimRight();
    for (POSITION pos = m_idList.GetHeadPosition(); pos != nullptr;) {
        CAIId* pEntry = m_idList.GetNext(pos);
        CString sName = TrimmedName(pEntry->m_text);
        BOOL bEqual = bCaseSensitive ? sName.Compare(sWanted) == 0 : sName.CompareNoCase(sWanted) == 0;
        if (bEqual && sName.GetLength() == sWanted.GetLength()) {
            return pEntry;
        }
    }
    return nullptr;
}
