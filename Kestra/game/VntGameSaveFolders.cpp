// Save folders: one folder a saved game under the save root of the game's
// kind, counted as a saved game when it holds the game record. Folder names
// come from players, peers and the command line, so every one is taken only
// as a plain, bounded name.
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "AfxFile.h"
#include "WinFiles.h"
#include "game/VntGame.h"

namespace {

constexpr char GAME_RECORD_FILE[] = "QUORVEL.GAM";
// A game record larger than this is no record the game wrote.
constexpr ULONGLONG GAME_RECORD_MAX = 64u * 1024u * 1024u;

}  // namespace

BOOL CVntGame::IsPlainSaveName(const CString& sName) {
    return IsPlainFileName(sName, SAVE_NAME_MAX) && sName[0] != '.';
}

CString CVntGame::GetSaveGameFolder() const { return GetSaveFolder() + m_sSaveGame + "\\"; }

CString CVntGame::GetMultiplayerSaveGameFolder() const { return m_sMultiplayerSaveDir + m_sSaveGame + "\\"; }

BOOL CVntGame::IsSaveGame(const CString& sName) const {
    if (!IsPlainSaveName(sName)) return FALSE;
    const DWORD dwAttributes = GetFileAttributesA(GetSaveFolder() + sName + "\\" + GAME_RECORD_FILE);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

BOOL CVntGame::CheckSaveGame(const CString& sName, CString& sWhy) const {
    if (!IsSaveGame(sName)) {
        sWhy = "no saved game of that name";
        return FALSE;
    }
    CFile cFile;
    if (!cFile.Open(GetSaveFolder() + sName + "\\" + GAME_RECORD_FILE, CFile::modeRead | CFile::shareDenyWrite)) {
        sWhy = "its game record cannot be opened";
        return FALSE;
    }
    const ULONGLONG nLength = cFile.GetLength();
    if (nLength == 0 || nLength > GAME_RECORD_MAX) {
        cFile.Close();
        sWhy.Format("its game record has %llu bytes", static_cast<unsigned long long>(nLength));
        return FALSE;
    }
    std::vector<BYTE> aData(static_cast<size_t>(nLength));
    const UINT nRead = cFile.Read(aData.data(), static_cast<UINT>(nLength));
    cFile.Close();
    if (nRead != nLength) {
        sWhy = "its game record cannot be read";
        return FALSE;
    }
    return CheckGameRecord(aData.data(), static_cast<DWORD>(nLength), sWhy);
}

void CVntGame::RestoreInterruptedSaves(const CString& sRoot) {
    std::vector<SFolderEntry> lEntries;
    if (!ListFolderEntries(sRoot, lEntries)) return;
    for (const SFolderEntry& cEntry : lEntries) {
        const std::string& sEntry = cEntry.m_sName;
        // ".NAME.new" or ".NAME.old", NAME a save name.
        if (!cEntry.m_bFolder || sEntry.size() < 6 || sEntry[0] != '.') continue;
        const std::string sKind = sEntry.substr(sEntry.size() - 4);
        if (sKind != ".new" && sKind != ".old") continue;
        const CString sName(sEntry.substr(1, sEntry.size() - 5).c_str());
        if (!IsPlainSaveName(sName) || IsFolderPath(sRoot + sName)) continue;
        const CString sNew = sRoot + "." + sName + ".new";
        const CString sOld = sRoot + "." + sName + ".old";
        // A folder under the new name was complete before the swap began.
        const BOOL bFromNew = IsFolderPath(sNew);
        if (!MoveFileA(bFromNew ? sNew : sOld, sRoot + sName)) {
            PlatformLog("Saved game %s: its interrupted save cannot be brought back", static_cast<LPCSTR>(sName));
            continue;
        }
        PlatformLog("Saved game %s: brought back from the %s save its interrupted swap left", static_cast<LPCSTR>(sName),
                    bFromNew ? "new" : "old");
    }
}

void CVntGame::RestoreInterruptedSaves() const {
    RestoreInterruptedSaves(m_sSaveDir);
    RestoreInterruptedSaves(m_sMultiplayerSaveDir);
}

CStringList* CVntGame::GetSaveGameList() const {
    RestoreInterruptedSaves(GetSaveFolder());
    CStringList* pList = new CStringList(10);
    WIN32_FIND_DATAA cFound;
    HANDLE hFind = FindFirstFileA(GetSaveFolder() + "*.*", &cFound);
    if (hFind == INVALID_HANDLE_VALUE) return pList;
    do {
        const CString sName(cFound.cFileName);
        if ((cFound.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || !IsSaveGame(sName)) continue;
        // Ascending by character codes, capitals first; an equal name goes
        // after the one already there.
        POSITION pos = pList->GetHeadPosition();
        POSITION posBefore = nullptr;
        while (pos != nullptr && posBefore == nullptr) {
            POSITION posAt = pos;
            if (strcmp(pList->GetNext(pos), sName) > 0) posBefore = posAt;
        }
        if (posBefore != nullptr) {
            pList->InsertBefore(posBefore, sName);
        } else {
            pList->AddTail(sName);
        }
    } while (FindNextFileA(hFind, &cFound));
    FindClose(hFind);
    return pList;
}

BOOL CVntGame::DeleteSaveGame(const CString& sName) {
    if (!IsPlainSaveName(sName)) {
        PlatformLog("Deleting a saved game: \"%s\" is no plain folder name; refused", static_cast<LPCSTR>(sName));
        return FALSE;
    }
    const CString sPath = GetSaveFolder() + sName;
    if (!IsFolderPath(sPath) || g_pKestraTalvik == nullptr) return FALSE;
    if (!g_pKestraTalvik->cDimm.DirectoryRemoveFiles(sPath + "\\")) return FALSE;
    // A folder that holds a folder of its own loses its files but stays.
    WIN32_FIND_DATAA cFound;
    HANDLE hFind = FindFirstFileA(sPath + "\\*.*", &cFound);
    if (hFind != INVALID_HANDLE_VALUE) {
        BOOL bLeft = FALSE;
        do {
            const BOOL bDotFolder = (cFound.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && cFound.cFileName[0] == '.';
            if (!bDotFolder) bLeft = TRUE;
        } while (!bLeft && FindNextFileA(hFind, &cFound));
        FindClose(hFind);
        if (bLeft) return FALSE;
    }
    return RemoveDirectoryA(sPath);
}
