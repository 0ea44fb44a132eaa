#include "game/VntGame.h"

#include <cstring>

#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "areas/SearchBitmap.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "game/GameAccess.h"
#include "objects/GameObject.h"
#include "screens/ScreenWorldDoor.h"

CVntGame::CVntGame()
    : m_nCharacters(0),
      m_nCurrentCursor(CVNTGAME_CURSOR_NORMAL),
      m_bNewPlayerJoined(0),
      m_bHoldMessages(0),
      m_nPartyScreenReason(0),
      m_nTilesPrecachePercent(100),
      m_bNightmareMode(FALSE),
      m_nDifficultyFromFile(-1),
      m_nSoundOption(0),
      m_nLoadingPicture(0),
      m_bGameLoaded(FALSE),
      m_bExpansionStart(0),
      m_bInLoadGame(0),
      m_bInLoadArea(0),
      m_nLoadAreaPlayerId(0),
      m_nLoadAreaFirstInstance(0),
      m_nTargetingMode(0),
      m_nTargetingCursor(0xFF),
      m_ptLastClick{-1, -1},
      m_idLastClick(CGameObjectArray::INVALID_INDEX),
      m_nCurrentFormation(1),
      m_nInputMode(CVNTGAME_INPUT_ALL),
      m_bCutScene(0),
      m_nExclusiveActorCountdown(0),
      m_nExclusiveActorId(CGameObjectArray::INVALID_INDEX),
      m_visibleArea(0),
      m_bLocalEffectsOnly(0),
      m_variables(512),
      m_namedCreatures(512),
      m_cTriggerObjectIds(CResRef("SVTRIOBJ")),
      m_bScriptsEnabled(1),
      m_idProtagonist(CGameObjectArray::INVALID_INDEX),
      m_sSaveDir(".\\save\\"),
      m_sMultiplayerSaveDir(".\\mpsave\\"),
      m_nReputation(100),
      m_nPartyGold(0),
      m_idGameAI(CGameObjectArray::INVALID_INDEX),
      m_pMasterArea(nullptr),
      m_cObjectArray(100, 10),
      m_cRemoteObjectArray(100),
      m_hSearchSemaphore(nullptr),
      m_bNoFrontSearchWaiting(TRUE),
      m_bSearchThreadExit(FALSE),
      m_pPathListGrid(new CPathNode*[CPathSearch::GRID_KEYS]()),
      m_pPathSearch(new CPathSearch(m_pPathListGrid, m_bNoFrontSearchWaiting)),
      m_hSearchThread(nullptr) {
    memset(m_aKeymap, 0, sizeof(m_aKeymap));
    for (LONG& nId : m_aCharacters) nId = CGameObjectArray::INVALID_INDEX;
    for (LONG& nId : m_aCharacterPortraits) nId = CGameObjectArray::INVALID_INDEX;
    for (CObject*& pObject : m_apTimedObjects) pObject = nullptr;
    memset(m_aGameData, 0, sizeof(m_aGameData));
    for (int i = 0; i < 8; i++) m_defaultPermissions.SetPermission(i, TRUE);
    for (CGameArea*& pArea : m_gameAreas) pArea = nullptr;
    // Items to delete come and go with every move of an item: the lists
    // keep their nodes.
    m_lstDisposableItems.KeepBlocksWhenEmpty();
    m_lstDisposing.KeepBlocksWhenEmpty();
    m_cObjectArray.SetRemoteObjectArray(&m_cRemoteObjectArray);
    m_cRemoteObjectArray.SetObjectArray(&m_cObjectArray);
    m_cWorldMap.SetResRef(CResRef("WORLDMAP"));
    m_cExpansionWorldMap.SetResRef(CResRef("EXPMAP"));
    SetUpFolders();
    m_cLocator.SetResRef(CResRef(CVNTGAME_LOCATOR_CELL), FALSE, TRUE);
    // The creature code reads its sound settings from here; without them
    // creatures are silent, which is no reason to stop.
    if (m_soundsIni.LoadResource("sounds") == 0) PlatformLog("The sound settings \"sounds\" cannot be read");
    m_pItemAbilTable = new C2DArray();
    m_pItemAbilTable->Load(CResRef("ItemAbil"));
    m_bItemAbilTableLoaded = m_pItemAbilTable->Demand();
}

// The running game's files live in the temporary folders, emptied of what
// an earlier run left; the players' own folders join the resource search.
void CVntGame::SetUpFolders() {
    m_sTempDir = ".\\temp\\";
    m_sTempSaveDir = ".\\tempsave\\";
    m_sScriptsDir = ".\\scripts\\";
    m_sSoundsDir = ".\\sounds\\";
    m_sPortraitsDir = ".\\portraits\\";
    m_sCharactersDir = ".\\characters\\";
    if (g_pKestraTalvik == nullptr) return;
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    EmptyTempFolders();
    for (const CString* pFolder : {&m_sScriptsDir, &m_sSoundsDir, &m_sPortraitsDir, &m_sCharactersDir}) {
        cDimm.AddToDirectoryList(*pFolder, TRUE);
    }
    CString sResolved;
    cDimm.CreateDirectoryPath(m_sTempDir + "x", sResolved);
    cDimm.CreateDirectoryPath(m_sTempSaveDir + "x", sResolved);
}

// A file that cannot be deleted from a temporary folder would be taken for
// the running game's own: the program stops with the folder the player has
// to clear.
void CVntGame::EmptyTempFolders() {
    if (g_pKestraTalvik == nullptr) return;
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    if (!cDimm.DirectoryRemoveFiles(m_sTempDir)) {
        AssertionFailed(__LINE__, __FILE__, "FALSE",
                        "Problems removing files from Temp directory, delete the directory and try again");
    }
    if (!cDimm.DirectoryRemoveFiles(m_sTempSaveDir)) {
        AssertionFailed(__LINE__, __FILE__, "FALSE",
                        "Problems removing files from TempSave directory, delete the directory and try again");
    }
}

BOOL CVntGame::IsInItemAbilTable(const CResRef& cItem) const {
    if (!m_bItemAbilTableLoaded || m_pItemAbilTable == nullptr) return FALSE;
    CString sName;
    cItem.CopyToString(sName);
    sName.MakeUpper();
    POINT pt;
    return m_pItemAbilTable->Find(sName, pt, TRUE);
}

// Whatever objects and areas are left end with the game object, the objects
// first: they leave their areas as they are destroyed. The path-search thread
// goes before them, since it reaches both.
CVntGame::~CVntGame() {
    if (m_bGameLoaded && SessionOpen()) {
        Network()->CloseSession(TRUE);
    }
    // The path-search thread reaches the areas' search maps, so it stops
    // before the game's areas go.
    StopSearchThread();
    if (m_bGameLoaded) DestroyGame(FALSE, FALSE);
    // What is left without a game running (the tests' objects and areas)
    // goes the same way: the objects leave their areas first.
    m_cObjectArray.Clean();
    m_lstGlobalCreatures.RemoveAll();
    m_lstTransitionQueue.ClearAll();
    m_lstTransitionQueue2.ClearAll();
    for (CGameArea*& pArea : m_gameAreas) {
        delete pArea;
        pArea = nullptr;
    }
    for (CObject*& pObject : m_apTimedObjects) {
        delete pObject;
        pObject = nullptr;
    }
    ClearBagStores();
    ClearFamiliarPools();
    m_lstAllies.RemoveAll();
    m_lstFamiliars.RemoveAll();
    DeleteDisposableItems();
    if (g_pKestraTalvik != nullptr) {
        for (const CString* pFolder : {&m_sScriptsDir, &m_sSoundsDir, &m_sPortraitsDir, &m_sCharactersDir}) {
            g_pKestraTalvik->cDimm.RemoveFromDirectoryList(*pFolder, FALSE);
        }
    }
    if (m_pItemAbilTable != nullptr) {
        if (m_bItemAbilTableLoaded) m_pItemAbilTable->Release();
        delete m_pItemAbilTable;
    }
    m_soundsIni.Clear();
    FreeCreatureLinkTable();
    delete m_pPathSearch;
    delete[] m_pPathListGrid;
}

LONG CVntGame::GetCharacterSlot(int nSlot) const {
    return nSlot >= 0 && nSlot < CVNTGAME_MAX_CHARACTERS ? m_aCharacters[nSlot] : CGameObjectArray::INVALID_INDEX;
}

BOOL CVntGame::IsAreaId(LONG nId) const {
    if (nId == 0) return FALSE;
    for (const CGameArea* pArea : m_gameAreas) {
        if (pArea != nullptr && pArea->m_nAreaLoadOwnerId == nId) return TRUE;
    }
    return FALSE;
}

// The story ends at its last area transition, which the host's party takes
// too and which ends the game there first: a player's request to end it is
// taken only once the host's own world is ending, never on a peer's word
// alone.
BOOL CVntGame::CanEndGame() const {
    if (!m_bGameLoaded || g_pKestraTalvik == nullptr) return FALSE;
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->m_bEndGame;
}

// The party stands where its first placed character does; with none in an
// area the settings keep the place they had.
void CVntGame::StoreLeaderAreaInSettings() {
    for (const LONG nId : m_aCharacters) {
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameObject* pObject = nullptr;
        const BYTE nResult = m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
        if (nResult != CGameObjectArray::SUCCESS) continue;
        CString sArea;
        if (pObject->m_pArea != nullptr) pObject->m_pArea->m_resRef.CopyToString(sArea);
        const POINT pt = pObject->m_pos;
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (sArea.IsEmpty()) continue;
        m_cMultiplayerSettings.SetPartyLocation(sArea, pt.x, pt.y);
        return;
    }
}

CGameArea* CVntGame::GetArea(const CResRef& cName) const {
    for (CGameArea* pArea : m_gameAreas) {
        if (pArea != nullptr && !pArea->m_resRef.IsNotEqual(cName)) return pArea;
    }
    return nullptr;
}

void CVntGame::LockArea(CGameArea* pArea) { LockAreaLists(pArea); }
void CVntGame::UnlockArea(CGameArea* pArea) { UnlockAreaLists(pArea); }

CGameArea* CVntGame::GetVisibleArea() const {
    return m_visibleArea < CVNTGAME_MAX_AREAS ? m_gameAreas[m_visibleArea] : nullptr;
}

int CVntGame::GetCharacterPortraitNum(LONG nObjectId) const {
    if (nObjectId == CGameObjectArray::INVALID_INDEX) return -1;
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        if (m_aCharacterPortraits[i] == nObjectId) return i;
    }
    return -1;
}
int CVntGame::GetCharacterSlotNum(LONG nObjectId) const {
    if (nObjectId == CGameObjectArray::INVALID_INDEX) return -1;
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        if (m_aCharacters[i] == nObjectId) return i;
    }
    return -1;
}

LONG CVntGame::GetPortraitCharacterId(int nPortrait) const {
    return nPortrait >= 0 && nPortrait < m_nCharacters && nPortrait < CVNTGAME_MAX_CHARACTERS
               ? m_aCharacterPortraits[nPortrait]
               : CGameObjectArray::INVALID_INDEX;
}

LONG CVntGame::GetCurrentChapter() const {
    const CVariable* pChapter = const_cast<CVariableHash&>(m_variables).FindKey("CHAPTER");
    return pChapter != nullptr ? pChapter->m_nValue : 0;
}

BOOL CVntGame::GetCharacterSummary(SHORT nSlot, CString& sName, CString& sRace, CString& sClass, CString& sLevels) {
    LONG nId = GetCharacterSlot(nSlot);
    if (nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) != CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
        m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return FALSE;
    }
    CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
    const CAIObjectType* pType = &pSprite->m_liveType;
    BYTE nClass = pType->m_nClass;
    sName = pSprite->GetName();
    CRuleTables::GetRaceName(pType->m_nRace, sRace);
    CRuleTables::GetClassLabel(nClass, 0, sClass);

    // A dual-classed character shows its two classes' levels; any other its
    // class's parts in the rules' order.
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS] = {};
    BYTE nFirst = 0, nSecond = 0;
    pType->GetDualClasses(&nFirst, &nSecond);
    if (nFirst != nSecond) {
        aParts[0] = nFirst;
        aParts[1] = nSecond;
    } else {
        CRuleTables::GetClassParts(nClass, aParts);
    }
    sLevels.Empty();
    for (int i = 0; i < CRULETABLES_MAX_CLASS_PARTS && aParts[i] != 0; i++) {
        CString sLevel;
        sLevel.Format(i == 0 ? "%d" : "/%d", pSprite->m_derivedStats.GetClassLevel(nClass, aParts[i]));
        sLevels += sLevel;
    }
    m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return TRUE;
}



// The sound code's reverb questions are answered by the rule tables: whether
// a channel's sounds get reverb, a channel's mix in an environment, and the
// listener record of an environment (16 bytes: the environment's id, then
// volume, decay time and damping).
int CVntGame::QuerySoundArea(int nChannel) const { return m_cRuleTables.GetSoundChannelValue(nChannel); }

float CVntGame::QuerySoundAreaValue(int nChannel, int nEnvironment) const {
    return m_cRuleTables.GetChannelReverbVolume(nChannel, nEnvironment);
}

int CVntGame::QueryMusicArea(void* pOut, int nIndex) const {
    static_assert(sizeof(CRuleTablesReverbPreset) == 16, "the listener record is 16 bytes");
    CRuleTablesReverbPreset cPreset = {0, 0.0f, 0.0f, 0.0f};
    if (pOut != nullptr) memcpy(&cPreset, pOut, sizeof(cPreset));
    int nRow = m_cRuleTables.GetReverbPreset(cPreset, nIndex);
    if (pOut != nullptr) memcpy(pOut, &cPreset, sizeof(cPreset));
    return nRow;
}
