// Beginning a game: a new one from the default game record of the data, or
// a saved one copied from its save folder into the working folder and
// unpacked there. A load that cannot copy, unpack or read its record ends
// the half-built game again and says so, rather than going on with what
// another game left behind.
#include <cstring>
#include <utility>
#include <vector>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "TkProgressBar.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "game/GameAccess.h"
#include "game/PartyReport.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenCreateCharDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/Variable.h"

namespace {

constexpr DWORD LOAD_TARGET = 8000000;
constexpr DWORD LOAD_EXTRA_TARGET = 625000;
constexpr DWORD NEW_GAME_STEP = 156250;
constexpr DWORD LOAD_STEP = 312500;
constexpr LONG STRREF_LOADING = 9888;
constexpr LONG STRREF_NEW_GAME = 9889;
constexpr char GAME_RECORD[] = "QUORVEL";
// The pictures of a save's preview, which are no part of the running game.
constexpr const char* PREVIEW_FILES[] = {"QUORVEL.BMP", "PORTRT0.BMP", "PORTRT1.BMP", "PORTRT2.BMP",
                                         "PORTRT3.BMP", "PORTRT4.BMP", "PORTRT5.BMP"};

void SetIntegerVariable(CVariableHash& cVariables, LPCSTR szName, LONG nValue) {
    CVariable cVariable;
    cVariable.SetName(szName);
    cVariable.m_nValue = nValue;
    cVariables.AddKey(cVariable);
}

// The characters the record read back as selected wait in the group, not
// yet marked selected, while they are nobody's; once the load has handed
// them out, the ones this player controls are selected as a click selects
// them. An unread record selects nobody.
void SelectCharactersOfRecord(CVntGame* pGame, BOOL bRead) {
    std::vector<LONG> aIds;
    pGame->m_group.GetMemberIds(aIds);
    std::vector<LONG> aWaiting;
    for (const LONG nId : aIds) {
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            aWaiting.push_back(nId);
            continue;
        }
        if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE || !static_cast<CGameSprite*>(pObject)->m_bSelected) {
            aWaiting.push_back(nId);
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    for (const LONG nId : aWaiting) pGame->m_group.Remove(nId);
    if (!bRead || aWaiting.empty()) return;
    for (const LONG nId : aWaiting) pGame->SelectCharacter(nId, FALSE);
    pGame->UpdateActionBar();
}

}  // namespace

void CVntGame::OpenSequenceProgress(LONG nStrRef, DWORD nTarget) {
    if (g_pKestraTalvik == nullptr) return;
    WaitForRender(TRUE);
    // The display's last value 255 picks its picture at random.
    g_pKestraTalvik->UpdateProgress(TRUE, nStrRef, 0, 0, 0, 0, 0, 0, 0, 0, 255);
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    cBar.m_nActionProgress = 0;
    cBar.m_nActionTarget = nTarget;
    cBar.m_bShown = 1;
}

void CVntGame::CloseSequenceProgress() {
    if (g_pKestraTalvik == nullptr) return;
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    if (cBar.m_nActionProgress < cBar.m_nActionTarget) cBar.m_nActionProgress = cBar.m_nActionTarget.load();
    cBar.m_bShown = 1;
    g_pKestraTalvik->m_bRenderRequested = TRUE;
    WaitForRender(TRUE);
    g_pKestraTalvik->UpdateProgress(FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255);
}

BOOL CVntGame::ReadGameRecord(BOOL bProgress) {
    CResHandleGAM cHandle;
    cHandle.SetResRef(CResRef(GAME_RECORD), FALSE, FALSE);
    const BYTE* pData = cHandle.Demand();
    BOOL bRead = FALSE;
    if (pData == nullptr || cHandle.GetRes() == nullptr) {
        PlatformLog("Game record %s: not found or not a game record", GAME_RECORD);
    } else {
        bRead = Unmarshal(pData, static_cast<LONG>(cHandle.GetRes()->GetResSizeActual()), bProgress);
    }
    cHandle.Release();
    return bRead;
}

BOOL CVntGame::ReadWorldMaps() {
    BOOL bWhole = TRUE;
    for (auto cMap : {std::make_pair(&m_cWorldMap, "WORLDMAP"), std::make_pair(&m_cExpansionWorldMap, "EXPMAP")}) {
        const CResRef cName(cMap.second);
        // A game without a map of that name has none to read; one that is
        // there and does not read is damaged.
        const BOOL bThere = g_pKestraTalvik != nullptr &&
                            g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(cName, CRES_TYPE_WMP, TRUE) != nullptr;
        if (!cMap.first->Unmarshal(cName) && bThere) bWhole = FALSE;
    }
    return bWhole;
}

BOOL CVntGame::NewGame(BYTE bShowProgress, BYTE bInProgress) {
    if (g_pKestraTalvik == nullptr) return FALSE;
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    const BOOL bOwnScreen = bShowProgress && !bInProgress;
    const BOOL bProgress = bShowProgress || bInProgress;
    auto Step = [&](DWORD n) {
        if (bProgress) AdvanceProgressBar(n);
    };
    if (bOwnScreen) OpenSequenceProgress(STRREF_NEW_GAME, LOAD_TARGET);
    if (bProgress) g_pKestraTalvik->m_cProgressBar.AddActionTarget(LOAD_EXTRA_TARGET);
    m_bInLoadGame = 1;
    cTlk.CloseOverride();
    if (cDimm.DirectoryRemoveFiles(m_sMultiplayerSaveDir + "default\\")) cDimm.RestoreKeyTable();
    InitGame();
    LoadWorldInterface();
    Step(NEW_GAME_STEP);
    SetIntegerVariable(m_variables, "CHAPTER", -1);
    SetIntegerVariable(m_variables, "DREAM", -1);
    m_bNewGame = 1;
    for (const CString* pFolder : {&m_sScriptsDir, &m_sSoundsDir, &m_sPortraitsDir, &m_sCharactersDir, &m_sTempDir}) {
        cDimm.AddToDirectoryList(*pFolder, TRUE);
    }
    cTlk.OpenOverride(m_sTempDir + "default.toh", m_sTempDir + "default.tot");
    Step(NEW_GAME_STEP);
    if (!ReadWorldMaps()) PlatformLog("New game: a world map of the data is damaged; the game starts without it");
    BOOL bRead = ReadGameRecord(bProgress);
    if (bRead && m_nCharacters != 0) {
        PlatformLog("New game: the default game record holds a party; it is left as it stands");
    }
    if (bRead && m_bExpansionStart && m_bExpansionStartChosen) ImportReadyMadeParty();

    m_bSaveRequested = 0;
    m_sSaveGame = "default";
    g_sCurrentSaveName = "default";
    m_bInLoadGame = 0;
    SelectCharactersOfRecord(this, bRead);
    m_nSaveGameTime = m_worldTime.m_gameTime;
    Step(NEW_GAME_STEP);
    if (bOwnScreen) CloseSequenceProgress();
    // The starting area gives the first reputation.
    SetReputation(-1, FALSE);
    return bRead;
}

// Every new or loaded game starts the world screen's panels and their state
// afresh; without them the world screen has no viewport to draw the area in.
// They are set up before the game record is read: its reader closes side
// panels, hides the interface and presses toggles the save kept, which a
// later fresh start of the panels would undo.
void CVntGame::LoadWorldInterface() {
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->LoadInterface();
}

// The expansion's ready-made characters "QVR1" to "QVR6" of the characters
// folder, each into its own slot, finished as the creation screen finishes
// a character it accepts: its effects worked out, whole hit points, its
// lasting effect and its own gold in the party's purse. The gaps close
// afterwards.
void CVntGame::ImportReadyMadeParty() {
    CScreenCreateCharDoor* pCreate =
        g_pKestraTalvik != nullptr
            ? dynamic_cast<CScreenCreateCharDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR))
            : nullptr;
    BOOL bFirst = TRUE;
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        CString sName;
        sName.Format("QVR%01d", nSlot + 1);
        const DWORD dwAttributes = GetFileAttributesA(m_sCharactersDir + sName + ".chr");
        if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        if (pCreate != nullptr) pCreate->StartCreateChar(nSlot, CSCREENCREATECHAR_MODE_NEW_GAME);
        const LONG nId = ImportCharacter(sName, nSlot);
        BOOL bPlaced = FALSE;
        if (nId != CGameObjectArray::INVALID_INDEX) {
            if (CGameSprite* pSprite = DenyCreature(nId)) {
                if (pCreate == nullptr || pCreate->FinishCharacter(*pSprite)) {
                    pSprite->m_bEvaluateEffects = TRUE;
                    pSprite->ProcessEffectList();
                    if (pCreate != nullptr) pCreate->GiveAcceptEffects(*pSprite);
                    bPlaced = SetCharacterSlot(nSlot, nId);
                }
                if (bPlaced) {
                    // A member of the game, as the creation screen's accept
                    // makes the characters it finishes: saved with the party.
                    pSprite->m_bGlobal = TRUE;
                    m_aCharacterPortraits[m_nCharacters++] = nId;
                    if (bFirst) SetProtagonist(nId);
                    bFirst = FALSE;
                    LONG nGold = 0;
                    memcpy(&nGold, &pSprite->BaseStat(CSCREENCREATECHAR_AT_GOLD), sizeof(nGold));
                    g_pKestraTalvik->m_cMessageHandler.AddMessage(
                        new CMessagePartyGold(TRUE, TRUE, nGold, nId, nId), 0);
                }
                ReleaseDenyCreature(nId);
            }
        }
        if (pCreate != nullptr) pCreate->EndCreateChar();
    }
    PackCharacterSlots();
    if (!bFirst) SetProtagonist(m_aCharacters[0]);
}

BOOL CVntGame::LoadGame(BYTE bShowProgress, BYTE bInProgress) {
    if (g_pKestraTalvik == nullptr) return FALSE;
    if (!IsPlainSaveName(m_sSaveGame)) {
        PlatformLog("Loading a game: \"%s\" is no plain save name; refused", static_cast<LPCSTR>(m_sSaveGame));
        return FALSE;
    }
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    const BOOL bOwnScreen = bShowProgress && !bInProgress;
    const BOOL bProgress = bShowProgress || bInProgress;
    auto Step = [&](DWORD n) {
        if (bProgress) AdvanceProgressBar(n);
    };
    // The characters the players had open belong to the game that goes.
    m_cMultiplayerSettings.ClearCharacterSlotsBeingViewed();
    cTlk.CloseOverride();
    if (bOwnScreen) OpenSequenceProgress(STRREF_LOADING, LOAD_TARGET);
    if (bProgress) g_pKestraTalvik->m_cProgressBar.AddActionTarget(LOAD_EXTRA_TARGET);
    m_bInLoadGame = 1;
    InitGame();
    LoadWorldInterface();
    // The saved creatures bring their links back as they enter their areas.
    GetCreatureLinkTable()->Clear();
    Step(LOAD_STEP);
    m_bNewGame = 0;

    // The single-player default game lives in the multiplayer root.
    CString sSource = GetSaveGameFolder();
    if (sSource.CompareNoCase(m_sSaveDir + "default\\") == 0) sSource = m_sMultiplayerSaveDir + m_sSaveGame + "\\";
    BOOL bLoaded = TRUE;
    if (!cDimm.CopyDirectory(sSource, m_sTempDir)) {
        PlatformLog("Loading %s: the save folder cannot be copied", static_cast<LPCSTR>(sSource));
        bLoaded = FALSE;
    } else if (!cDimm.UnpackSaveFolder(m_sTempDir, m_sSaveGame)) {
        PlatformLog("Loading %s: the save pack cannot be unpacked", static_cast<LPCSTR>(sSource));
        bLoaded = FALSE;
    }
    Step(LOAD_STEP);
    for (const char* szFile : PREVIEW_FILES) DeleteFileA(m_sTempDir + szFile);
    if (bLoaded) {
        cDimm.AddToDirectoryList(m_sTempDir, TRUE);
        cTlk.OpenOverride(m_sTempDir + "default.toh", m_sTempDir + "default.tot");
        if (!ReadWorldMaps()) {
            PlatformLog("Loading %s: its world map is damaged", static_cast<LPCSTR>(sSource));
            bLoaded = FALSE;
        } else {
            bLoaded = ReadGameRecord(bProgress);
        }
    }
    m_bSaveRequested = 0;
    // The saved objects come back as nobody's: the host takes them and gives
    // each character to the player who controls its slot.
    if (bLoaded && Hosting()) m_cRemoteObjectArray.ChangeControlOnLoadGame();
    m_bInLoadGame = 0;
    SelectCharactersOfRecord(this, bLoaded);
    m_nSaveGameTime = m_worldTime.m_gameTime;
    if (!bLoaded) {
        PlatformLog("Loading %s: abandoned", static_cast<LPCSTR>(m_sSaveGame));
        DestroyGame(FALSE, FALSE);
    } else {
        PartyReport::Tell(this, "loaded");
    }
    if (bOwnScreen) CloseSequenceProgress();
    return bLoaded;
}
