#include "base/TkAlias.h"

#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinProfile.h"

CAlias::CAlias(const CString& sDefinition) : m_bValid(FALSE) {
    CString sText = sDefinition;
    Parse(sText);
}

BOOL CAlias::Parse(CString& sText) {
    m_bValid = FALSE;
    int p = sText.Find(":=");
    if (p <= 0) return FALSE;
    m_sName = sText.Left(p + 1) + "\\";
    if (m_sName.GetLength() <= 2 || sText.GetLength() <= p + 2) return FALSE;
    m_bValid = TRUE;
    sText = sText.Mid(p + 2);
    while (!sText.IsEmpty()) {
        CString sFolder;
        int s = sText.Find(';');
        if (s < 0) {
            sFolder = sText;
            sText.Empty();
        } else {
            sFolder = sText.Left(s);
            sText = sText.Mid(s + 1);
        }
        if (sFolder.IsEmpty() || sFolder[sFolder.GetLength() - 1] != '\\') sFolder += "\\";
        m_lFolders.AddTail(sFolder);
    }
    return TRUE;
}

CAliasList::CAliasList() : CPtrList(10) {}

CAliasList::~CAliasList() { RemoveAllAliases(); }

void CAliasList::RemoveAllAliases() {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) delete static_cast<CAlias*>(GetNext(pos));
    RemoveAll();
}

BOOL CAliasList::Add(CAlias* pAlias) {
    if (pAlias == nullptr || !pAlias->m_bValid) return FALSE;
    AddTail(pAlias);
    return TRUE;
}

// A folder written as ".\x" is taken from the program's base folder.
static BOOL ExpandDotFolder(const CString& sFolder, CString& sExpanded) {
    if (sFolder.GetLength() < 1 || sFolder[0] != '.' || (sFolder.GetLength() > 1 && sFolder[1] == '.')) return FALSE;
    char szBase[MAX_PATH];
    DWORD nLength = GetCurrentDirectoryA(MAX_PATH, szBase);
    if (nLength == 0 || nLength >= MAX_PATH) return FALSE;
    CString sBase(szBase);
    char cLast = sBase.IsEmpty() ? '\0' : sBase[sBase.GetLength() - 1];
    sExpanded = sBase + sFolder.Mid((cLast == '/' || cLast == '\\') ? 2 : 1);
    return TRUE;
}

static BOOL PathFindsSomething(const CString& sPath) {
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(sPath, &data);
    if (hFind != INVALID_HANDLE_VALUE) {
        FindClose(hFind);
        return TRUE;
    }
    return FALSE;
}

BOOL CAliasList::ResolveFileName(const CString& sPath, CString& sResolved) const {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const CAlias* pAlias = static_cast<const CAlias*>(GetNext(pos));
        if (sPath.Find(pAlias->m_sName) < 0) continue;
        if (pAlias->m_lFolders.IsEmpty()) continue;
        POSITION posFolder = pAlias->m_lFolders.GetHeadPosition();
        while (posFolder != nullptr) {
            const CString& sFolder = pAlias->m_lFolders.GetNext(posFolder);
            CString sBase = sFolder;
            CString sExpanded;
            if (ExpandDotFolder(sFolder, sExpanded)) sBase = sExpanded;
            CString sCandidate = sBase + sPath.Mid(pAlias->m_sName.GetLength());
            // The last folder is taken without looking.
            if (posFolder == nullptr || PathFindsSomething(sCandidate) || PathFindsSomething(sCandidate + "*.*")) {
                sResolved = sCandidate;
                return TRUE;
            }
        }
    }
    CString sExpanded;
    if (ExpandDotFolder(sPath, sExpanded)) {
        sResolved = sExpanded;
        return TRUE;
    }
    return FALSE;
}

// Offers a definition to the list, deleting it when refused.
static void AddAlias(CAliasList& list, const CString& sDefinition) {
    CAlias* pAlias = new CAlias(sDefinition);
    if (!list.Add(pAlias)) delete pAlias;
}

// The folders of a data folder as the sample data builder lays it out: the
// game's files beside the settings file, the first disc's in "cd1".
static const char* const TKALIAS_DEFAULT_HD0 = ".\\";
static const char* const TKALIAS_DEFAULT_CD1 = ".\\cd1\\";

void CTalvik::ReadAliases() {
    // The resource thread reads paths through the list without a lock, so it
    // is fixed once that thread runs.
    if (m_bLoaderStarted) return;
    char szValue[256];
    GetPrivateProfileStringA("Alias", "HD0:", "", szValue, sizeof(szValue), GetIniFileName());
    BOOL bDefaults = szValue[0] == '\0';
    if (bDefaults) {
        // A first run (no settings file, or one without its aliases) finds the
        // data beside the settings file, and keeps finding it: the defaults go
        // into the file. A file that cannot be written still gets them for this run.
        strcpy(szValue, TKALIAS_DEFAULT_HD0);
        BOOL bWritten = WritePrivateProfileStringA("Alias", "HD0:", szValue, GetIniFileName());
        char szDisc[256];
        GetPrivateProfileStringA("Alias", "CD1:", "", szDisc, sizeof(szDisc), GetIniFileName());
        if (szDisc[0] == '\0' && bWritten) {
            bWritten = WritePrivateProfileStringA("Alias", "CD1:", TKALIAS_DEFAULT_CD1, GetIniFileName());
        }
        PlatformLog("%s has no folder aliases; the data folder's are taken%s", static_cast<LPCSTR>(GetIniFileName()),
                    bWritten ? " and written to it" : " (the file cannot be written)");
    }
    CString sDefinition = CString("HD0:=") + szValue;
    sDefinition.MakeLower();
    AddAlias(m_lAliases, sDefinition);
    for (int n = 1;; n++) {
        CString sKey;
        sKey.Format("CD%d:", n);
        GetPrivateProfileStringA("Alias", sKey, "", szValue, sizeof(szValue), GetIniFileName());
        if (szValue[0] == '\0' && bDefaults && n == 1) strcpy(szValue, TKALIAS_DEFAULT_CD1);
        if (szValue[0] == '\0') break;
        sDefinition = sKey + "=" + szValue;
        sDefinition.MakeLower();
        AddAlias(m_lAliases, sDefinition);
    }
}
