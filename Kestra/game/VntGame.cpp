#include "game/VntGame.h"

#include <cstring>

#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "objects/GameObject.h"
#include "screens/VntScreenWorld.h"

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
      m_nInputMode(CVNTGAME_INPUT_AREA_MOUSE | CVNTGAME_INPUT_AREA_CURSOR),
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
    for (CGameArea*& pArea : m_gameAreas) pArea = nullptr;
    m_cObjectArray.SetRemoteObjectArray(&m_cRemoteObjectArray);
    m_cRemoteObjectArray.SetObjectArray(&m_cObjectArray);
    m_cWorldMap.SetResRef(CResRef("WORLDMAP"));
    m_cExpansionWorldMap.SetResRef(CResRef("EXPMAP"));
}

// Whatever objects and areas are left end with the game object, the objects
// first: they leave their areas as they are destroyed. The path-search thread
// goes before them, since it reaches both.
CVntGame::~CVntGame() {
    StopSearchThread();
    DestroyGame();
    FreeCreatureLinkTable();
    delete m_pPathSearch;
    delete[] m_pPathListGrid;
}

// The weather and the rest of a game's state come with the game state; what
// stands here ends what exists: the objects, which leave their areas as
// they go, then the move lists and the areas.
void CVntGame::DestroyGame() {
    m_cObjectArray.Clean();
    m_lstGlobalCreatures.RemoveAll();
    m_lstTransitionQueue.ClearAll();
    m_lstTransitionQueue2.ClearAll();
    for (CGameArea*& pArea : m_gameAreas) {
        delete pArea;
        pArea = nullptr;
    }
    m_idGameAI = CGameObjectArray::INVALID_INDEX;
    m_pMasterArea = nullptr;
    m_bGameLoaded = FALSE;
    ClearBagStores();
}

LONG CVntGame::GetCharacterSlot(int nSlot) const {
    return nSlot >= 0 && nSlot < CVNTGAME_MAX_CHARACTERS ? m_aCharacters[nSlot] : CGameObjectArray::INVALID_INDEX;
}

// The creature lists and the portraits come with the party; what stands here
// empties the slot and deletes its creature.
void CVntGame::ClearCharacterSlot(int nSlot) {
    if (nSlot < 0 || nSlot >= CVNTGAME_MAX_CHARACTERS) return;
    LONG nId = m_aCharacters[nSlot];
    m_aCharacters[nSlot] = CGameObjectArray::INVALID_INDEX;
    if (nId == CGameObjectArray::INVALID_INDEX) return;
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) == CGameObjectArray::SUCCESS) {
        delete pObject;
    }
}

BOOL CVntGame::IsAreaId(LONG nId) const {
    if (nId == 0) return FALSE;
    for (const CGameArea* pArea : m_gameAreas) {
        if (pArea != nullptr && pArea->m_nAreaLoadOwnerId == nId) return TRUE;
    }
    return FALSE;
}

// Combat, dialogs and area changes that forbid saving come with the game
// state; until then a running game may always be saved.
BOOL CVntGame::CanSaveGame() const { return m_bGameLoaded; }

// Saved games are not built yet: the request is logged and refused.
BOOL CVntGame::SaveGame(BYTE /*bShowProgress*/, BYTE /*bInProgress*/, BYTE /*bCaptureImages*/) {
    PlatformLog("Saving the game: saved games are not built yet, nothing was saved");
    return FALSE;
}

// The story ends at its last area transition, which the host's party takes
// too and which ends the game there first: a player's request to end it is
// taken only once the host's own world is ending, never on a peer's word
// alone.
BOOL CVntGame::CanEndGame() const {
    if (!m_bGameLoaded || g_pKestraTalvik == nullptr) return FALSE;
    CScreenWorld* pWorld = g_pKestraTalvik->GetScreenWorld();
    return pWorld != nullptr && pWorld->m_bEndGame;
}

void CVntGame::StoreLeaderAreaInSettings() {
    LONG nId = m_aCharacters[0];
    if (nId == CGameObjectArray::INVALID_INDEX) return;
    CGameObject* pObject = nullptr;
    const BYTE nResult = m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return;
    CString sArea;
    if (pObject->m_pArea != nullptr) pObject->m_pArea->m_resRef.CopyToString(sArea);
    POINT pt = pObject->m_pos;
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    m_cMultiplayerSettings.SetPartyLocation(sArea, pt.x, pt.y);
}

CGameArea* CVntGame::GetArea(const CResRef& cName) const {
    for (CGameArea* pArea : m_gameAreas) {
        if (pArea != nullptr && !pArea->m_resRef.IsNotEqual(cName)) return pArea;
    }
    return nullptr;
}

void CVntGame::LockArea(CGameArea* pArea) {
    if (pArea == nullptr) return;
    pArea->m_critSectList.Lock();
    pArea->SetListManipulationThreadId(GetCurrentThreadId());
}

void CVntGame::UnlockArea(CGameArea* pArea) {
    if (pArea == nullptr) return;
    pArea->SetListManipulationThreadId(0);
    pArea->m_critSectList.Unlock();
}

CGameArea* CVntGame::GetVisibleArea() const {
    return m_visibleArea < CVNTGAME_MAX_AREAS ? m_gameAreas[m_visibleArea] : nullptr;
}

// Areas are not read from their files yet: only an area already in a slot
// can be had.
CGameArea* CVntGame::LoadArea(const CResRef& cName, BYTE /*nTransition*/, BYTE /*bPlaySong*/, BYTE /*bForce*/) {
    return GetArea(cName);
}

// The mixer has no channels to set yet.
void CVntGame::ApplyVolumes(BOOL /*bForce*/) {}

// The party, the areas and the script variables arrive with the game state;
// until then there is no member, no portrait and no chapter.
int CVntGame::GetCharacterPortraitNum(LONG nObjectId) const {
    if (nObjectId == CGameObjectArray::INVALID_INDEX) return -1;
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        if (m_aCharacters[i] == nObjectId) return i;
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
               ? m_aCharacters[nPortrait]
               : CGameObjectArray::INVALID_INDEX;
}

void CVntGame::UpdatePortrait(int /*nPortrait*/, DWORD /*nPanel*/) {}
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

void CVntGame::UnselectAll() { m_group.RemoveAll(); }

void CVntGame::SelectCharacter(LONG nId, BOOL /*bSound*/) {
    if (!m_group.IsMember(nId)) m_group.Add(nId);
}

// The action bar's buttons come with the world screen's panels.
void CVntGame::UpdateActionBar() {}
void CVntGame::UseAbilityAtPoint(const POINT& /*pt*/) {}
void CVntGame::UseSelectedOnObject(LONG /*nId*/) {}

void CVntGame::OnPortraitLClick(int /*nSlot*/) {}
void CVntGame::CenterViewOnCharacter(int /*nSlot*/) {}
void CVntGame::SynchronousUpdate() {}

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
