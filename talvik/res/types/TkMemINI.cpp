/*
 * Keeps an INI document as two levels of owning pointer lists: the document holds sections and
 * each section holds its entries, in the order they were added. Resource bytes and text files are
 * both cut into lines that go through one line handler, which carries the current section from
 * line to line and stores pairs in it. Lookups walk the lists from the head. The document also
 * remembers one section, which pair lookups and stores try before they search the list; clearing
 * resets it, because it points into that list.
 */
#include "res/types/TkMemINI.h"

#include "AfxFile.h"
#include "res/TkResHandle.h"
#include "res/TkResTypes.h"

namespace {

// INI resources are read as bytes; the game's factory makes their objects.
typedef CResHandleOf<CRes, CRES_TYPE_INI> CResHandleINI;

}  // namespace

// ---------------------------------------------------------------------------
// Sections

CMemINISection::~CMemINISection() {
    // The list holds bare pointers, so the entries must be deleted here. GetNext moves pos on
    // before the entry goes, and RemoveAll then frees only the list's own nodes.
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) delete static_cast<CMemINIEntry*>(GetNext(pos));
    RemoveAll();
}

CMemINIEntry* CMemINISection::Find(const CString& sKey) const {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        CMemINIEntry* pEntry = static_cast<CMemINIEntry*>(GetNext(pos));
        if (pEntry->m_sKey.CompareNoCase(sKey) == 0) return pEntry;
    }
    return nullptr;
}

void CMemINISection::SetValue(const CString& sKey, const CString& sValue) {
    CMemINIEntry* pEntry = Find(sKey);
    if (pEntry != nullptr) {
        // The entry is changed in place, so pointers to it from earlier lookups stay valid and see
        // the new value.
        pEntry->m_sValue = sValue;
    } else {
        AddTail(static_cast<void*>(new CMemINIEntry(sKey, sValue)));
    }
}

// ---------------------------------------------------------------------------
// Documents

CMemINI::CMemINI() : CPtrList(10), m_pCachedSection(nullptr) {}

CMemINI::~CMemINI() { Clear(); }

void CMemINI::Clear() {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) delete static_cast<CMemINISection*>(GetNext(pos));
    RemoveAll();
    // Left as it was, the pointer would name a deleted section, which the next GetEntry or
    // SetValue would read.
    m_pCachedSection = nullptr;
}

CMemINISection* CMemINI::GetSection(const CString& sName) {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        CMemINISection* pSection = static_cast<CMemINISection*>(GetNext(pos));
        if (pSection->m_sName.CompareNoCase(sName) == 0) {
            m_pCachedSection = pSection;
            return pSection;
        }
    }
    return nullptr;
}

// Repeated lookups in one section search the section list only the first time, because GetSection
// caches its hit; a miss leaves the cache alone. The entry answered still belongs to its section
// and must not be kept past Clear.
CMemINIEntry* CMemINI::GetEntry(const CString& sSection, const CString& sKey) {
    CMemINISection* pSection = m_pCachedSection;
    if (pSection == nullptr || pSection->m_sName.CompareNoCase(sSection) != 0) pSection = GetSection(sSection);
    return pSection != nullptr ? pSection->Find(sKey) : nullptr;
}

CMemINIEntry* CMemINI::FindEntry(const CString& sSection, const CString& sKey) {
    CMemINISection* pSection = GetSection(sSection);
    return pSection != nullptr ? pSection->Find(sKey) : nullptr;
}

void CMemINI::SetValue(const CString& sSection, const CString& sKey, const CString& sValue) {
    CMemINISection* pSection = m_pCachedSection;
    if (pSection == nullptr || pSection->m_sName.CompareNoCase(sSection) != 0) pSection = GetSection(sSection);
    if (pSection == nullptr) {
        // The new section is not cached here; the next call that names it finds it by search and
        // caches it then.
        pSection = new CMemINISection(sSection);
        AddTail(static_cast<void*>(pSection));
    }
    pSection->SetValue(sKey, sValue);
}

// pCurrent and nCount belong to the caller and carry the state from one line to the next. sLine is
// a copy, so the trimming does not touch the caller's text.
void CMemINI::HandleLine(CString sLine, CMemINISection*& pCurrent, int& nCount) {
    sLine.TrimLeft();
    sLine.TrimRight();
    int nLength = sLine.GetLength();
    if (nLength < 3) return;
    if (sLine[0] == '[') {
        // "[ Wolf ] x" closes at 7, so the six characters " Wolf " are taken and trimmed to
        // "Wolf". Without a "]" pCurrent stays, and the pairs that follow still go to the section
        // before.
        int nClose = sLine.Find(']', 1);
        if (nClose < 0) return;
        CString sName = sLine.Mid(1, nClose - 1);
        sName.TrimLeft();
        sName.TrimRight();
        pCurrent = GetSection(sName);
        if (pCurrent == nullptr) {
            pCurrent = new CMemINISection(sName);
            AddTail(static_cast<void*>(pCurrent));
        }
        return;
    }
    if (sLine[0] == ';' || sLine[0] == '/') return;
    // The first "=" divides: "a=b=c" gives the key "a" and the value "b=c". The line is already
    // trimmed and the "=" lies inside it, so neither part can end up empty.
    int nEquals = sLine.Find('=');
    if (nEquals <= 0 || nEquals >= nLength - 1 || pCurrent == nullptr) return;
    CString sKey = sLine.Left(nEquals);
    sKey.TrimRight();
    CString sValue = sLine.Mid(nEquals + 1);
    sValue.TrimLeft();
    pCurrent->SetValue(sKey, sValue);
    // Counts stored lines, not entries: a repeated key counts again.
    nCount++;
}

// Adds to whatever the document already holds, as it does not call Clear. nSize bounds each read,
// so the data needs no closing zero. In "a=1\r\n\r\nb=2" the first line ends at 3, the run of line
// ends is skipped, and the next line starts at 7.
int CMemINI::ParseBytes(const BYTE* pData, DWORD nSize) {
    int nCount = 0;
    CMemINISection* pCurrent = nullptr;
    DWORD nPosition = 0;
    const char* pText = reinterpret_cast<const char*>(pData);
    while (pData != nullptr && nPosition < nSize) {
        DWORD nEnd = nPosition;
        while (nEnd < nSize && pText[nEnd] != '\r' && pText[nEnd] != '\n') nEnd++;
        CString sLine(pText + nPosition, static_cast<int>(nEnd - nPosition));
        // Blank lines vanish with the line ends.
        while (nEnd < nSize && (pText[nEnd] == '\r' || pText[nEnd] == '\n')) nEnd++;
        nPosition = nEnd;
        HandleLine(sLine, pCurrent, nCount);
    }
    // Repeated section headers move the cache while the lines are handled, so it is set back to
    // the first section at the end.
    if (GetCount() > 0) m_pCachedSection = static_cast<CMemINISection*>(GetHead());
    return nCount;
}

int CMemINI::LoadResource(const CString& sName) {
    Clear();
    CResHandleINI cHolder;
    // The length is tested first so that the two characters exist. The comparison is exact: a name
    // beginning "ar" is reported.
    BOOL bReport = !(sName.GetLength() >= 2 && sName[0] == 'A' && sName[1] == 'R');
    cHolder.SetResRef(CResRef(sName), TRUE, bReport);
    if (cHolder.GetDataSize() == 0) return 0;
    BYTE* pData = cHolder.Demand();
    int nCount = 0;
    if (pData != nullptr) nCount = ParseBytes(pData, cHolder.GetRes()->GetResSizeActual());
    // The entries hold their own copies of the text, so the bytes can be given back once parsing
    // ends.
    cHolder.Release();
    return nCount;
}

int CMemINI::LoadFile(const CString& sPath) {
    Clear();
    CStdioFile cFile;
    if (!cFile.Open(sPath, CFile::modeRead | CFile::typeText)) return 0;
    int nCount = 0;
    CMemINISection* pCurrent = nullptr;
    CString sLine;
    // A read error ends the loop, but the pairs stored before it stay and are counted.
    try {
        while (cFile.ReadString(sLine)) HandleLine(sLine, pCurrent, nCount);
    } catch (CFileException* pError) {
        pError->Delete();
    }
    cFile.Abort();
    if (GetCount() > 0) m_pCachedSection = static_cast<CMemINISection*>(GetHead());
    return nCount;
}

// Writes what the lists hold, in list order, with a blank line after each section. Comments and
// ignored lines were never stored, so loading a file and saving it drops them.
BOOL CMemINI::SaveFile(const CString& sPath) const {
    CStdioFile cFile;
    if (!cFile.Open(sPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
    try {
        POSITION pos = GetHeadPosition();
        while (pos != nullptr) {
            const CMemINISection* pSection = static_cast<const CMemINISection*>(GetNext(pos));
            CString sText;
            sText.Format("[%s]\n", static_cast<LPCSTR>(pSection->m_sName));
            cFile.WriteString(sText);
            POSITION posEntry = pSection->GetHeadPosition();
            while (posEntry != nullptr) {
                const CMemINIEntry* pEntry = static_cast<const CMemINIEntry*>(pSection->GetNext(posEntry));
                sText.Format("%s=%s\n", static_cast<LPCSTR>(pEntry->m_sKey), static_cast<LPCSTR>(pEntry->m_sValue));
                cFile.WriteString(sText);
            }
            cFile.WriteString("\n");
        }
        cFile.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        cFile.Abort();
    }
    return TRUE;
}
