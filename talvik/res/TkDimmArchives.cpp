// The resource manager's archives: where each one is (the hard disk, a search
// folder or the archive cache, a disc), the disc prompt, and the archive
// table's accessors.
//
// A disc is the folder of the alias "cd0:" to "cd3:": it is present while
// that folder exists, and holds a readable volume while the folder has
// something in it, so a folder that appears and disappears stands in for a
// drive whose disc is changed. Nothing here changes the process's working
// folder: paths are resolved against the base folder by the platform layer.
#include <cstring>

#include "AfxFile.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinThread.h"
#include "WinTime.h"
#include "WinWindow.h"
#include "res/TkDimm.h"
#include "res/TkDuvf.h"

// The longest wait for the main thread to draw a frame before going on.
#define DIMM_FRAME_WAIT_LIMIT 1000u

static CString DiscAlias(int nDisc) {
    CString sAlias;
    sAlias.Format("cd%01d:", nDisc);
    return sAlias;
}

static WORD DiscBit(int nDisc) { return nDisc >= 0 && nDisc < DIMM_MAX_DISCS ? static_cast<WORD>(0x2 << nDisc) : 0; }

static BOOL IsSeparator(char c) { return c == '\\' || c == '/'; }

static CString JoinPath(const CString& sFolder, const CString& sName) {
    if ((sName.GetLength() > 0 && IsSeparator(sName[0])) ||
        (sFolder.GetLength() > 0 && IsSeparator(sFolder[sFolder.GetLength() - 1]))) {
        return sFolder + sName;
    }
    return sFolder + "\\" + sName;
}

static BOOL FileExists(const CString& sPath) {
    DWORD dwAttributes = GetFileAttributesA(sPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

static BOOL FolderExists(const CString& sPath) {
    DWORD dwAttributes = GetFileAttributesA(sPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The name with the characters after its last period replaced by "cdv";
// empty when it has no period.
static CString CdvName(const CString& sName) {
    int nDot = sName.ReverseFind('.');
    if (nDot < 0) return CString();
    return sName.Left(nDot + 1) + "cdv";
}

static BOOL ExitRequested() { return g_pTalvik == nullptr || g_pTalvik->m_bExitRequested; }

// The disc's folder as its alias resolves; FALSE when the alias does not.
static BOOL ResolveDisc(int nDisc, CString& sFolder) {
    return g_pTalvik != nullptr && g_pTalvik->m_lAliases.ResolveFileName(DiscAlias(nDisc) + "\\", sFolder);
}

// What the prompt names as the drive: a drive letter and its colon when the
// alias gives one, else the folder the alias names.
static CString DriveOfDisc(int nDisc) {
    CString sFolder;
    if (!ResolveDisc(nDisc, sFolder)) return CString();
    if (sFolder.GetLength() >= 2 && sFolder[1] == ':') return sFolder.Left(2);
    while (sFolder.GetLength() > 1 && IsSeparator(sFolder[sFolder.GetLength() - 1])) {
        sFolder = sFolder.Left(sFolder.GetLength() - 1);
    }
    return sFolder;
}

void CDimm::SleepReleased(CRITICAL_SECTION* pcsHeld, DWORD nMilliseconds) {
    if (pcsHeld != nullptr) LeaveCriticalSection(pcsHeld);
    Sleep(nMilliseconds);
    if (pcsHeld != nullptr) EnterCriticalSection(pcsHeld);
}

void CDimm::WaitForFrameDrawn(CRITICAL_SECTION* pcsHeld) {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr) return;
    DWORD nStart = GetTickCount();
    while ((pApp->m_bRenderRequested || pApp->m_bRendering) && !pApp->m_bExitRequested &&
           GetTickCount() - nStart < DIMM_FRAME_WAIT_LIMIT) {
        SleepReleased(pcsHeld, 5);
    }
}

// ---------------------------------------------------------------------------
// The archive table

BOOL CDimm::GetArchiveName(DWORD nIndex, CString& sName) { return m_cKeyTable.GetArchiveName(nIndex, sName); }

DWORD CDimm::GetArchiveFileSize(DWORD nIndex) { return m_cKeyTable.GetArchiveFileSize(nIndex); }

DWORD CDimm::GetArchiveIDByName(const CString& sName) {
    CString sWanted = sName + ".DUV";
    sWanted.MakeUpper();
    for (DWORD i = 0; i < m_nArchives; i++) {
        CString sArchive;
        if (!GetArchiveName(i, sArchive)) continue;
        sArchive.MakeUpper();
        if (sArchive.Find(sWanted) >= 0) return i << 20;
    }
    return CRES_ID_NONE;
}

DWORD CDimm::GetArchiveResSize(DWORD nID) {
    CDuvf* pArchive = GetArchive(nID);
    return pArchive != nullptr ? pArchive->GetResSize(nID) : 0;
}

void CDimm::SetArchiveInFolder(DWORD nIndex, BOOL bOn) {
    CDimmLock lockArchives(m_cKeyTable.ArchiveTableLock());
    WORD wLocation = m_cKeyTable.GetArchiveLocation(nIndex);
    if (bOn) {
        wLocation = static_cast<WORD>(wLocation | DIMM_LOCATION_IN_FOLDER);
    } else {
        wLocation = static_cast<WORD>(wLocation & ~DIMM_LOCATION_IN_FOLDER);
    }
    m_cKeyTable.SetArchiveLocation(nIndex, wLocation);
}

CFile* CDimm::GetArchiveFile(DWORD nID) {
    CDuvf* pArchive = GetArchive(nID);
    if (pArchive == nullptr) return nullptr;
    pArchive->AddRef();
    return pArchive->IsOpen() ? pArchive->GetFile() : nullptr;
}

DWORD CDimm::GetResOffset(DWORD nID) {
    CDuvf* pArchive = GetArchive(nID);
    return pArchive != nullptr ? pArchive->GetResOffset(nID) : 0;
}

void CDimm::ReleaseArchiveFile(DWORD nID) {
    CDuvf* pArchive = GetArchive(nID);
    if (pArchive != nullptr) pArchive->Release();
}

DWORD CDimm::ReadArchiveRes(DWORD nID, BYTE* pBuffer, DWORD nCount, DWORD nOffset) {
    CDuvf* pArchive = GetArchive(nID);
    return pArchive != nullptr ? pArchive->ReadResAt(nID, pBuffer, nCount, nOffset) : 0;
}

// ---------------------------------------------------------------------------
// Where an archive is

BOOL CDimm::GetArchivePath(DWORD nIndex, CString& sPath, WORD& wLocation, BOOL bQuiet) {
    wLocation = 0;
    CString sName;
    if (!GetArchiveName(nIndex, sName)) return FALSE;
    WORD wFlags = m_cKeyTable.GetArchiveLocation(nIndex);
    CString sFolder;
    if ((wFlags & DIMM_LOCATION_HD) != 0 && FileExists(ResolveAlias(JoinPath("hd0:", sName)))) {
        sFolder = "hd0:";
        wLocation = DIMM_LOCATION_HD;
    }
    if (sFolder.IsEmpty() && (wFlags & DIMM_LOCATION_IN_FOLDER) != 0) {
        CString sRelative = sName;
        while (sRelative.GetLength() > 0 && IsSeparator(sRelative[0])) sRelative = sRelative.Mid(1);
        CString sFound;
        if (FindInDirectoryList(sRelative, sFound)) {
            sFolder = sFound;
            wLocation = DIMM_LOCATION_IN_FOLDER;
        }
    }
    if (sFolder.IsEmpty()) {
        CheckDiscs(wFlags);
        WORD wPresent = m_wDrivesPresent;
        for (int n = 0; n < DIMM_MAX_DISCS; n++) {
            WORD wBit = DiscBit(n);
            if ((wPresent & wBit & wFlags) == 0) continue;
            sFolder = DiscAlias(n);
            CString sCandidate = ResolveAlias(JoinPath(sFolder, sName));
            CString sCdv = CdvName(sCandidate);
            if (FileExists(sCandidate)) {
                wLocation = wBit;
            } else if (!sCdv.IsEmpty() && FileExists(sCdv)) {
                sName = CdvName(sName);
                wLocation = wBit;
            } else {
                sFolder.Empty();
                wLocation = 0;
            }
            break;
        }
    }
    if (sFolder.IsEmpty()) {
        if ((wFlags & DIMM_LOCATION_DISCS) == 0) {
            PlatformLog(
                "Archive %s is not on the hard disk, in a search folder or in the archive cache, and is on "
                "no disc; not opened",
                static_cast<LPCSTR>(sName));
            return FALSE;
        }
        DWORD nBit = PromptForDisc(wFlags, sName, bQuiet);
        int nDisc = -1;
        for (int n = 0; n < DIMM_MAX_DISCS; n++) {
            if (nBit == DiscBit(n)) nDisc = n;
        }
        if (nDisc < 0) return FALSE;
        sFolder = DiscAlias(nDisc);
        wLocation = static_cast<WORD>(nBit);
        CString sCdv = CdvName(sName);
        if (!FileExists(ResolveAlias(JoinPath(sFolder, sName))) && !sCdv.IsEmpty() &&
            FileExists(ResolveAlias(JoinPath(sFolder, sCdv)))) {
            sName = sCdv;
        }
    }
    sPath = JoinPath(sFolder, sName);
    return TRUE;
}

int CDimm::CheckDiscs(WORD wBits) {
    for (int n = 0; n < DIMM_MAX_DISCS; n++) {
        WORD wBit = DiscBit(n);
        if ((wBits & wBit) == 0) continue;
        CString sFolder;
        if (ResolveDisc(n, sFolder) && FolderExists(sFolder)) {
            m_wDrivesPresent |= wBit;
        } else {
            m_wDrivesPresent &= static_cast<WORD>(~wBit);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The disc prompt

void CDimm::SetPromptState(BOOL bActive, int nDisc, const CString& sDrive, BOOL bSingleMedia,
                           const CString* pTexts) {
    CSingleLock lock(&m_csPrompt, TRUE);
    m_nPromptDisc = nDisc;
    m_sPromptDrive = sDrive;
    m_bPromptSingleMedia = bSingleMedia;
    m_bPromptTexts = pTexts != nullptr;
    for (int i = 0; i < 3; i++) m_aPromptTexts[i] = pTexts != nullptr ? pTexts[i] : CString();
    m_bPromptActive = bActive;
}

void CDimm::GetDiscPrompt(SDiscPrompt& cPrompt) {
    CSingleLock lock(&m_csPrompt, TRUE);
    cPrompt.bActive = m_bPromptActive;
    cPrompt.bSingleMedia = m_bPromptSingleMedia;
    cPrompt.nDisc = m_nPromptDisc;
    cPrompt.sDrive = m_sPromptDrive;
    cPrompt.bVolumeFound = m_bVolumeFound;
    cPrompt.bTexts = m_bPromptTexts;
    for (int i = 0; i < 3; i++) cPrompt.aTexts[i] = m_aPromptTexts[i];
}

// Whether the disc's folder holds a readable volume (it exists and has
// something in it) and, when a name is given, the archive or its "cdv" form.
BOOL CDimm::CheckDisc(int nDisc, const CString& sName, BOOL& bVolumeFound) {
    bVolumeFound = FALSE;
    CString sFolder;
    if (ResolveDisc(nDisc, sFolder) && FolderExists(sFolder)) {
        WIN32_FIND_DATAA cData;
        HANDLE hFind = FindFirstFileA(JoinPath(sFolder, "*.*"), &cData);
        if (hFind != INVALID_HANDLE_VALUE) {
            do {
                if (strcmp(cData.cFileName, ".") != 0 && strcmp(cData.cFileName, "..") != 0) bVolumeFound = TRUE;
            } while (!bVolumeFound && FindNextFileA(hFind, &cData));
            FindClose(hFind);
        }
    }
    {
        CSingleLock lock(&m_csPrompt, TRUE);
        m_bVolumeFound = bVolumeFound;
    }
    if (!bVolumeFound || sName.IsEmpty()) return FALSE;
    CString sPath = ResolveAlias(JoinPath(DiscAlias(nDisc), sName));
    CString sCdv = CdvName(sPath);
    return FileExists(sPath) || (!sCdv.IsEmpty() && FileExists(sCdv));
}

DWORD CDimm::PromptForDisc(WORD wBits, const CString& sName, BOOL bQuiet) {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr) return 0;
    // A request not asked quietly is told in the application's own words.
    CString aTexts[3];
    if (!bQuiet) pApp->GetDiscPromptTexts(aTexts[0], aTexts[1], aTexts[2]);
    CRITICAL_SECTION* pcs = ArchiveLock();
    CDimmLock lock(pcs);
    while (m_cResCache.m_bBusy && !ExitRequested()) SleepReleased(pcs, 50);

    // The disc can be changed only once nothing is open on any disc; the
    // holders' references are not kept, the next reference opens again.
    for (DWORD i = 0; i < m_nArchives; i++) {
        CDuvf* pArchive = m_ppArchives[i];
        if (pArchive->IsOpen() && pArchive->m_bOnDisc) {
            pArchive->Close();
            pArchive->m_nOpenCount = 0;
        }
    }

    int nDisc = -1;
    for (int n = 0; n < DIMM_MAX_DISCS && nDisc < 0; n++) {
        if ((wBits & DiscBit(n)) != 0) nDisc = n;
    }
    if (nDisc < 0) return 0;
    // Text drawn on the screen cannot show double-byte characters: with them
    // the request is asked in a box, and the screen shows the disc-change
    // display meanwhile.
    const BOOL bAskInBox = !bQuiet && pApp->m_bDBCS;
    SetPromptState(TRUE, nDisc, DriveOfDisc(nDisc), pApp->m_nSingleMedia != 0,
                   bQuiet || bAskInBox ? nullptr : aTexts);
    PlatformLog("Archive %s is wanted from disc %d", static_cast<LPCSTR>(sName), nDisc);

    // The main thread's render step draws the request from the prompt state:
    // the request's texts when it has them, else the disc-change display.
    // This thread only starts and stops the display, asks for frames and
    // polls the drive. (Drawing from this thread would race the main
    // thread's frames.)
    WaitForFrameDrawn(pcs);
    BOOL bVolumeNow = FALSE;
    CheckDisc(nDisc, CString(), bVolumeNow);
    pApp->OnSwitchCD(1, 0, 0, CString(), 0, 0, bVolumeNow);
    BOOL bFound = FALSE;
    BOOL bGaveUp = FALSE;
    while (!bFound && !bGaveUp) {
        pApp->m_bRenderRequested = TRUE;
        if (bAskInBox && !m_bAbortPrompt && !pApp->m_bExitRequested) {
            CString sRequest;
            sRequest.Format("%s\n%s%01d %s", static_cast<LPCSTR>(aTexts[0]), static_cast<LPCSTR>(aTexts[1]), nDisc,
                            static_cast<LPCSTR>(aTexts[2]));
            // Given up while the box is up, as while sleeping: the box is
            // answered on the window thread, whose frames take this lock.
            LeaveCriticalSection(pcs);
            MessageBoxA(nullptr, sRequest, g_sProductName, MB_OK | MB_SYSTEMMODAL);
            EnterCriticalSection(pcs);
        }
        for (int i = 0; i < 6 && !bGaveUp; i++) {
            if (m_bAbortPrompt || pApp->m_bExitRequested) {
                bGaveUp = TRUE;
            } else {
                SleepReleased(pcs, 200);
            }
        }
        if (!bGaveUp) {
            BOOL bVolume = FALSE;
            bFound = CheckDisc(nDisc, sName, bVolume);
        }
    }
    pApp->OnSwitchCD(0, 0, 0, CString(), 0, 0, 0);
    SetPromptState(FALSE, 0, CString(), FALSE);
    if (bGaveUp) {
        PlatformLog("The prompt for disc %d was given up; archive %s is not opened", nDisc, static_cast<LPCSTR>(sName));
        // The player closed the window: the main thread closes it now,
        // without asking again, and the program ends there.
        HWND hWnd = pApp->m_wnd.GetSafeHwnd();
        if (m_bAbortPrompt && hWnd != nullptr) PostMessageA(hWnd, WM_CLOSE, 0, 0);
        return 0;
    }
    return DiscBit(nDisc);
}
