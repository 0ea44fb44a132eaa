// Saving the running game: every file of the game is written into the
// working folder, copied into the temporary save folder and packed there,
// and only then put in the save folder's place. The new save is assembled
// in a hidden sibling of the save folder and swapped in by renames, so a
// failure at any step leaves the old save as it was.
#include <cstring>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "TkProgressBar.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "areas/GameArea.h"
#include "effects/CreatureLinkTable.h"
#include "game/GameAccess.h"
#include "game/PartyReport.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "ui/UIManager.h"

namespace {

constexpr DWORD SAVE_TARGET = 5000000;
constexpr DWORD SAVE_EXTRA_TARGET = 2500000;
constexpr DWORD SAVE_AREA_TARGET = 3000000;
constexpr DWORD SAVE_SESSION_TARGET = 6000000;
constexpr DWORD SAVE_STEP = 312500;
constexpr DWORD SAVE_LAST_STEP = 1250000;
constexpr LONG STRREF_SAVING = 9890;
// Input modes of the game in which a save would catch it half-way.
constexpr WORD INPUT_MODE_DIALOG = 0x182;
constexpr WORD INPUT_MODE_CUTSCENE = 0x502;
// The area's flag that it is never saved.
constexpr DWORD AREA_FLAG_NO_SAVE = 0x1;
// The colour of the save's notices, the quick save's own.
constexpr DWORD SAVE_NOTICE_COLOR = 0xCFF3F;

// The folder without its closing separator, as a rename needs it.
CString WithoutSeparator(const CString& sFolder) {
    CString s = sFolder;
    while (!s.IsEmpty() && (s[s.GetLength() - 1] == '\\' || s[s.GetLength() - 1] == '/')) s = s.Left(s.GetLength() - 1);
    return s;
}

// Removes a folder of plain files; TRUE when it is gone or never was.
BOOL RemoveFolder(CDimm& cDimm, const CString& sFolder) {
    const CString sPath = WithoutSeparator(sFolder);
    if (!IsFolderPath(sPath)) return TRUE;
    return cDimm.DirectoryRemoveFiles(sPath + "\\") && RemoveDirectoryA(sPath);
}

// Through the resource when the resource manager knows it, so that its key
// points at the new file; as a plain file of the folder otherwise.
BOOL WriteWorkingFile(CDimm& cDimm, CRes* pRes, const CString& sFolder, const CString& sFile, const BYTE* pData,
                      DWORD nSize) {
    if (pRes != nullptr) return pRes->WriteToDirectory(sFolder, pData, nSize);
    return cDimm.WriteFileToDirectory(sFolder, sFile, pData, nSize);
}

}  // namespace

ULONGLONG CVntGame::GetFreeDiskBytes(const CString& sFolder) const {
    if (m_pfnFreeDiskBytes != nullptr) return m_pfnFreeDiskBytes(sFolder);
    uint64_t nFree = 0;
    // The save root may not exist yet; the base folder lies on its disk.
    CString sProbe = WithoutSeparator(sFolder);
    if (!IsFolderPath(sProbe)) sProbe = ".";
    if (!GetDiskFreeSpaceExA(sProbe, &nFree, nullptr, nullptr)) return 0;
    return nFree;
}

BOOL CVntGame::HasRoomToSave() const { return GetFreeDiskBytes(GetSaveFolder()) >= SAVE_DISK_SPACE; }

BOOL CVntGame::CanSaveGame() const {
    LONG nReason = -1;
    return CanSaveGame(nReason, FALSE, FALSE);
}

BOOL CVntGame::CanSaveGame(LONG& nReason, BYTE bHostForced, BYTE bIgnoreDialogDelay) const {
    nReason = -1;
    auto Refuse = [&](LONG n) {
        nReason = n;
        return FALSE;
    };
    if (!bHostForced && SessionGuest()) {
        return Refuse(STRREF_SAVE_CLIENT);
    }
    if (!m_bGameLoaded) return Refuse(STRREF_SAVE_NOT_NOW);
    if (m_nInputMode == INPUT_MODE_DIALOG || m_nInputMode == INPUT_MODE_CUTSCENE) return Refuse(STRREF_SAVE_NOT_NOW);
    const LONG nSessionReason = GetSessionSaveRefusal(bHostForced, bIgnoreDialogDelay);
    if (nSessionReason != -1) return Refuse(nSessionReason);
    for (CGameArea* pArea : m_gameAreas) {
        if (pArea == nullptr) continue;
        LONG nAreaReason = -1;
        if (!pArea->CanSaveGame(nAreaReason)) return Refuse(nAreaReason);
    }
    return TRUE;
}

BOOL CVntGame::SaveGame(BYTE bShowProgress, BYTE bInProgress, BYTE bCaptureImages) {
    m_nSaveRefusal = -1;
    m_nSaveWarning = -1;
    for (CGameArea* pArea : m_gameAreas) {
        if (pArea != nullptr) pArea->SaveSongPosition();
    }
    if (g_pKestraTalvik == nullptr) return FALSE;
    if (m_sSaveGame.IsEmpty()) {
        PlatformLog("Saving the game: the game has no save name; nothing is saved");
        return FALSE;
    }
    if (!IsPlainSaveName(m_sSaveGame)) {
        PlatformLog("Saving the game: \"%s\" is no plain folder name; nothing is saved",
                    static_cast<LPCSTR>(m_sSaveGame));
        m_nSaveRefusal = STRREF_SAVE_FAILED;
        return FALSE;
    }
    PlatformLog("Saving the game into %s", static_cast<LPCSTR>(GetSaveGameFolder()));
    if (!HasRoomToSave()) {
        PlatformLog("Saving the game: too little free disk space; nothing is saved");
        if (bInProgress) g_pKestraTalvik->UpdateProgress(FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255);
        m_nSaveRefusal = STRREF_SAVE_NO_SPACE;
        return FALSE;
    }
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    const BOOL bOwnScreen = bShowProgress && !bInProgress;
    const BOOL bProgress = bShowProgress || bInProgress;
    if (bOwnScreen) OpenSequenceProgress(STRREF_SAVING, SAVE_TARGET);
    const BOOL bSession = IsSessionSave();
    if (bProgress) {
        AdvanceProgressBar(0, TRUE);
        cBar.AddActionTarget(SAVE_EXTRA_TARGET);
        if (bSession) cBar.AddActionTarget(SAVE_SESSION_TARGET);
        for (CGameArea* pArea : m_gameAreas) {
            if (pArea != nullptr && (pArea->m_header.m_dwFlags & AREA_FLAG_NO_SAVE) == 0) {
                cBar.AddActionTarget(SAVE_AREA_TARGET);
            }
        }
    }
    auto Step = [&](DWORD n) {
        if (bProgress) AdvanceProgressBar(n);
    };
    if (bSession) BeginSessionSave(bProgress);
    if (bCaptureImages) m_bCaptureSaveImages = TRUE;

    // A linked creature another player controls is saved with the effects
    // its controller holds.
    if (bSession) {
        CDWordArray* pLinked = GetCreatureLinkTable()->GetLinkedIds();
        for (int i = 0; i < pLinked->GetSize(); i++) {
            MessageLayer()->RequestCharacterEffects(static_cast<LONG>(pLinked->GetAt(i)));
        }
        delete pLinked;
    }
    // The links are kept in their creatures, which the records below write.
    GetCreatureLinkTable()->StoreInCreatures();
    // What the session's waits drew over is drawn again: the screen's
    // panels whole, and the progress display whole at its next update.
    if (CKestraScreenDoor* pScreen = dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen())) {
        pScreen->GetManager()->InvalidateRect(nullptr);
    }
    g_pKestraTalvik->m_cProgressScreen.Reset();
    if (bInProgress) Step(SAVE_STEP);
    Step(SAVE_STEP);
    BOOL bOk = TRUE;
    // The stores the host keeps loaded go into the save as they are now.
    WriteServerStores();
    BYTE* pRecord = nullptr;
    LONG nRecord = 0;
    if (!Marshal(&pRecord, &nRecord, bProgress)) {
        bOk = FALSE;
    } else {
        CResHandleGAM cHandle;
        cHandle.SetResRef(CResRef("QUORVEL"), FALSE, FALSE);
        if (!WriteWorkingFile(cDimm, cHandle.GetRes(), m_sTempDir, "QUORVEL.GAM", pRecord, static_cast<DWORD>(nRecord))) {
            PlatformLog("Saving the game: the game record cannot be written");
            bOk = FALSE;
        }
        delete[] pRecord;
    }
    for (CGameArea* pArea : m_gameAreas) {
        if (!bOk) break;
        if (pArea == nullptr || (pArea->m_header.m_dwFlags & AREA_FLAG_NO_SAVE) != 0) continue;
        BYTE* pArea_ = nullptr;
        DWORD nArea = 0;
        if (!pArea->Marshal(&pArea_, &nArea, static_cast<BYTE>(bProgress)) || pArea_ == nullptr) {
            PlatformLog("Saving the game: area %s gives no data", static_cast<LPCSTR>(pArea->m_resRef.GetResRefString()));
            bOk = FALSE;
            break;
        }
        CResHandleARE cHandle;
        cHandle.SetResRef(pArea->m_resRef, FALSE, FALSE);
        if (!WriteWorkingFile(cDimm, cHandle.GetRes(), m_sTempDir, pArea->m_resRef.GetResRefString() + ".ARE", pArea_,
                              nArea)) {
            PlatformLog("Saving the game: area %s cannot be written",
                        static_cast<LPCSTR>(pArea->m_resRef.GetResRefString()));
            bOk = FALSE;
        }
        delete[] pArea_;
    }
    // The world maps that were read are written back; one that never was
    // has no name and writes nothing.
    for (CWorldMap* pMap : {&m_cWorldMap, &m_cExpansionWorldMap}) {
        if (bOk && pMap->GetMapCount() != 0 && !pMap->Marshal(m_sTempDir)) bOk = FALSE;
    }
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    const BOOL bOverride = cTlk.IsOverrideOpen();
    if (bOverride) {
        cTlk.SaveOverride();
        cTlk.CloseOverride();
    }

    if (bOk) bOk = CopyIntoSaveFolder();
    cDimm.DirectoryRemoveFiles(m_sTempSaveDir);
    if (bOverride) cTlk.OpenOverride(m_sTempDir + "default.toh", m_sTempDir + "default.tot");
    Step(SAVE_STEP);
    cDimm.RestoreKeyTable();
    Step(SAVE_STEP);
    if (bOk) {
        SaveOptions();
        m_nSaveGameTime = m_worldTime.m_gameTime;
    }
    // A session that closes meanwhile has hidden the progress screen; the
    // save is still reported as it went.
    const BOOL bScreenLeft = !bSession || WaitForSessionSave(bProgress);
    Step(SAVE_LAST_STEP);
    if (bOwnScreen && bScreenLeft) CloseSequenceProgress();
    if (!bOk) {
        m_nSaveRefusal = STRREF_SAVE_FAILED;
        return FALSE;
    }
    // The save is whole; the player is only warned that the next one may
    // not fit.
    if (!HasRoomToSave()) {
        PlatformLog("Saving the game: saved, but the disk is nearly full");
        m_nSaveWarning = STRREF_SAVE_DISK_FULL;
    }
    PartyReport::Tell(this, "saved");
    return TRUE;
}

void CVntGame::TellUnattendedSave(BOOL bSaved) const {
    LONG nRef = m_nSaveWarning;
    if (!bSaved) nRef = m_nSaveRefusal != -1 ? m_nSaveRefusal : STRREF_SAVE_FAILED;
    if (nRef == -1) return;
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->DisplayTextColored(CString(), FetchString(nRef), 0, SAVE_NOTICE_COLOR, -1, FALSE);
}

// The assembled save becomes the new folder by a rename where the two lie
// on one disk, and is copied there otherwise; the temporary save folder is
// empty afterwards either way.
BOOL CVntGame::TakeTempSaveFolder(const CString& sNew) {
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    const CString sTempSave = WithoutSeparator(m_sTempSaveDir);
    if (MoveFileA(sTempSave, sNew)) {
        CreateDirectoryA(sTempSave, nullptr);
        return TRUE;
    }
    // A copy is made under a third name and renamed only once whole, so
    // that a folder under the new name is always a complete save.
    const CString sPart = sNew.Left(sNew.GetLength() - 4) + ".part";
    if (!RemoveFolder(cDimm, sPart)) return FALSE;
    if (!cDimm.CopyDirectory(m_sTempSaveDir, sPart) || !FlushFolderToDisk(sPart) || !MoveFileA(sPart, sNew)) {
        RemoveFolder(cDimm, sPart);
        return FALSE;
    }
    return TRUE;
}

BOOL CVntGame::CopyIntoSaveFolder() {
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    const CString sRoot = GetSaveFolder();
    const CString sFolder = sRoot + m_sSaveGame;
    // Hidden siblings: a leading dot is never a save name, so neither is
    // listed, and one left by a crash is cleared by the next save.
    const CString sNew = sRoot + "." + m_sSaveGame + ".new";
    const CString sOld = sRoot + "." + m_sSaveGame + ".old";
    if (!cDimm.DirectoryRemoveFiles(m_sTempSaveDir) || !cDimm.CopyDirectory(m_sTempDir, m_sTempSaveDir) ||
        !cDimm.PackSaveFolder(m_sTempSaveDir)) {
        PlatformLog("Saving the game: the save cannot be assembled; the old save stays");
        return FALSE;
    }
    // The new save is on the disk before any rename, so that a power cut
    // during the swap leaves one whole save or the other.
    if (!RemoveFolder(cDimm, sNew) || !RemoveFolder(cDimm, sOld) || !TakeTempSaveFolder(sNew) ||
        !FlushFolderToDisk(sNew)) {
        PlatformLog("Saving the game: %s cannot be written; the old save stays", static_cast<LPCSTR>(sNew));
        RemoveFolder(cDimm, sNew);
        return FALSE;
    }
    const BOOL bHadSave = IsFolderPath(sFolder);
    if (bHadSave && !MoveFileA(sFolder, sOld)) {
        PlatformLog("Saving the game: %s cannot be replaced; the old save stays", static_cast<LPCSTR>(sFolder));
        RemoveFolder(cDimm, sNew);
        return FALSE;
    }
    if (!MoveFileA(sNew, sFolder)) {
        PlatformLog("Saving the game: %s cannot take the new save; the old save stays", static_cast<LPCSTR>(sFolder));
        if (bHadSave) MoveFileA(sOld, sFolder);
        RemoveFolder(cDimm, sNew);
        return FALSE;
    }
    FlushFolderToDisk(sRoot);
    // The old save is kept whole when something else lies in it.
    if (bHadSave && !RemoveFolder(cDimm, sOld)) {
        PlatformLog("Saving the game: the old save is left in %s", static_cast<LPCSTR>(sOld));
    }
    return TRUE;
}
