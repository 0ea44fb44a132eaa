#include "creatures/GameSprite.h"

#include <cmath>
#include <cstring>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/MoveList.h"

// The record is the creature update message's; until that exists nothing has
// been sent that a reset could forget.
void CSpriteSyncState::Reset(BOOL /*bFull*/) {}

namespace {

const BYTE MOVEMENT_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
const BYTE SIGHT_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

}  // namespace

CGameSprite::CGameSprite()
    : m_nDirection(0),
      m_bInStore(0),
      m_bLocalControl(TRUE),
      m_nHappiness(0),
      m_pLocalVariables(new CVariableHash(16)),
      m_nSpawned(0),
      m_removalTime(NO_REMOVAL),
      m_nWanderRange(0),
      m_nReturnRange(0),
      m_schedule(0x7FFFFFFF),
      m_ptDest{0, 0},
      m_bGlobal(FALSE),
      m_bActiveBySchedule(TRUE),
      m_bActive2(TRUE),
      m_bActive3(TRUE),
      m_bCanBeShoved(FALSE),
      m_searchMapState(0),
      m_nSequence(-1) {
    m_objectType = TYPE_SPRITE;
    memset(m_baseStats, 0, sizeof(m_baseStats));
    memset(static_cast<void*>(&m_areaRecord), 0, sizeof(m_areaRecord));
    memcpy(m_terrainTable, MOVEMENT_TERRAIN_TABLE, sizeof(m_terrainTable));
    memcpy(m_visibleTerrainTable, SIGHT_TERRAIN_TABLE, sizeof(m_visibleTerrainTable));
}

CGameSprite::CGameSprite(const BYTE* pData, DWORD nSize, WORD nSpawned, LONG nRemovalTime, WORD nRestrictionDistance,
                         WORD nRestrictionToObject, DWORD nSchedule, WORD nDestX, WORD nDestY, SHORT nFacing)
    : CGameSprite() {
    m_nSpawned = nSpawned;
    m_removalTime = nRemovalTime;
    m_nWanderRange = nRestrictionDistance;
    m_nReturnRange = nRestrictionToObject;
    m_schedule = nSchedule;
    m_ptDest = {nDestX, nDestY};
    m_nDirection = static_cast<SHORT>(((nFacing % 16) + 16) % 16);
    CReader cReader(pData, nSize);
    if (!cReader.Matches(0, "CRE V9.0", CREATURE_FILE_HEADER) ||
        !cReader.HasRoom(CREATURE_FILE_HEADER, CGAMESPRITE_BASESTATS_SIZE)) {
        PlatformLog("A creature file of %u bytes is no creature file; refused", nSize);
        return;
    }
    m_creatureFile.assign(pData, pData + nSize);
    memcpy(m_baseStats, pData + CREATURE_FILE_HEADER, sizeof(m_baseStats));
    m_animation.SetAnimationType(new CGameAnimationType());
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLog("A creature: the object registry is full; refused");
        m_id = CGameObjectArray::INVALID_INDEX;
    }
}

void CGameSprite::UnmarshalAreaCreature(const CAreaFileCreature& cRecord) {
    m_areaRecord = cRecord;
    const void* pZero = memchr(cRecord.m_scriptName, 0, sizeof(cRecord.m_scriptName));
    const int nLength = pZero != nullptr ? static_cast<int>(static_cast<const char*>(pZero) - cRecord.m_scriptName)
                                         : static_cast<int>(sizeof(cRecord.m_scriptName));
    m_typeAI.m_sName = CString(cRecord.m_scriptName, nLength);
}

void CGameSprite::MarshalAreaCreature(CAreaFileCreature& cRecord, std::vector<BYTE>& aFile) const {
    cRecord = m_areaRecord;
    memset(cRecord.m_scriptName, 0, sizeof(cRecord.m_scriptName));
    const CString& sName = m_typeAI.m_sName;
    memcpy(cRecord.m_scriptName, static_cast<LPCSTR>(sName),
           static_cast<size_t>(sName.GetLength() < 32 ? sName.GetLength() : 32));
    // A creature outside its area by more than a margin is brought back in.
    LONG x = m_pos.x;
    LONG y = m_pos.y;
    if (m_pArea != nullptr) {
        const LONG nMargin = 100;
        const LONG nWidth = m_pArea->GetWidth();
        const LONG nHeight = m_pArea->GetHeight();
        x = x < -nMargin ? -nMargin : (x > nWidth + nMargin ? nWidth + nMargin : x);
        y = y < -nMargin ? -nMargin : (y > nHeight + nMargin ? nHeight + nMargin : y);
    }
    cRecord.m_posX = static_cast<SHORT>(x);
    cRecord.m_posY = static_cast<SHORT>(y);
    cRecord.m_destX = static_cast<WORD>(m_ptDest.x);
    cRecord.m_destY = static_cast<WORD>(m_ptDest.y);
    cRecord.m_spawned = m_nSpawned;
    cRecord.m_orientation = static_cast<WORD>(m_nDirection);
    cRecord.m_removalTime =
        m_removalTime == NO_REMOVAL ? NO_REMOVAL : static_cast<LONG>(static_cast<DWORD>(m_removalTime) / 15);
    cRecord.m_restrictionDistance = m_nWanderRange;
    cRecord.m_restrictionToObject = m_nReturnRange;
    cRecord.m_schedule = m_schedule;
    // The file is embedded from the first save on.
    memset(cRecord.m_creatureFile, 0, sizeof(cRecord.m_creatureFile));
    cRecord.m_creatureOffset = 0;
    cRecord.m_creatureSize = 0;
    aFile = m_creatureFile;
    if (aFile.size() >= CREATURE_FILE_HEADER + sizeof(m_baseStats)) {
        memcpy(aFile.data() + CREATURE_FILE_HEADER, m_baseStats, sizeof(m_baseStats));
    }
}

CGameSprite* CGameSprite::CreateFromResource(const CResRef& cName, WORD nSpawned, LONG nRemovalTime,
                                             WORD nRestrictionDistance, WORD nRestrictionToObject, DWORD nSchedule,
                                             WORD nDestX, WORD nDestY, SHORT nFacing) {
    CResHandleCRE cHolder;
    cHolder.SetResRef(cName, FALSE, FALSE);
    const BYTE* pData = cHolder.Demand();
    CGameSprite* pSprite = nullptr;
    if (pData != nullptr) {
        pSprite = new CGameSprite(pData, cHolder.GetRes()->GetResSizeActual(), nSpawned, nRemovalTime,
                                  nRestrictionDistance, nRestrictionToObject, nSchedule, nDestX, nDestY, nFacing);
    }
    cHolder.Release();
    if (pSprite != nullptr && pSprite->m_id == CGameObjectArray::INVALID_INDEX) {
        delete pSprite;
        pSprite = nullptr;
    }
    return pSprite;
}

CGameSprite::~CGameSprite() {
    delete m_pLocalVariables;
    while (!m_timedEffects.IsEmpty()) delete static_cast<CGameEffect*>(m_timedEffects.RemoveHead());
}

// Placement rules (the list by animation, search-map marks, visibility) come
// with the creatures; the creature goes to the front list.
void CGameSprite::EnterAreaAt(CGameArea* pArea, const POINT& pt, SHORT nFacing) {
    RemoveFromArea();
    m_nDirection = static_cast<SHORT>(((nFacing % 16) + 16) % 16);
    AddToArea(pArea, pt, 0, LIST_FRONT);
}

// Only a creature the game keeps may wait outside every area: one kept with
// its area would be lost when that area is saved without it.
void CGameSprite::MoveToAreaAtPoint(const CResRef& cArea, const POINT& pt) {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (!m_bGlobal || pGame == nullptr) return;
    // The newest move wins: an earlier one still waiting for its area would
    // otherwise pull the creature away again when that area loads.
    CMoveList& lWaiting = pGame->m_lstTransitionQueue2;
    for (POSITION pos = lWaiting.GetHeadPosition(); pos != nullptr;) {
        const POSITION posEntry = pos;
        CMoveListEntry* pWaiting = static_cast<CMoveListEntry*>(lWaiting.GetNext(pos));
        if (pWaiting->m_spriteId != m_id) continue;
        lWaiting.RemoveAt(posEntry);
        delete pWaiting;
    }
    CGameArea* pArea = m_pArea != nullptr && !m_pArea->m_resRef.IsNotEqual(cArea) ? m_pArea : pGame->GetArea(cArea);
    if (pArea != nullptr) {
        EnterAreaAt(pArea, pt, m_nDirection);
        return;
    }
    RemoveFromArea();
    CMoveListEntry* pEntry = new CMoveListEntry();
    pEntry->m_spriteId = m_id;
    pEntry->m_area = cArea;
    pEntry->m_ptDest = pt;
    pEntry->m_nFace = static_cast<BYTE>(m_nDirection);
    lWaiting.AddEntry(pEntry);
}

// The effect lists and their evaluation come with the effects; the creature
// keeps what it is given.
void CGameSprite::AddEffect(CGameEffect* pEffect, BYTE /*nList*/, BOOL /*bNoSave*/, LONG /*nDelay*/) {
    if (pEffect != nullptr) m_timedEffects.AddTail(pEffect);
}

// The count of party members in a store comes with the store screen.
void CGameSprite::SetInStore(BYTE bInStore, BYTE /*bLeaveScreen*/) { m_bInStore = bInStore; }

void CGameSprite::RemoveFromArea() { CGameObject::RemoveFromArea(); }

void CGameSprite::SetAITypeAll(const CAIObjectType& cType, BOOL bLive, BOOL bStart) {
    m_typeAI = cType;
    if (bLive) m_liveType = cType;
    if (bStart) m_startType = cType;
}

SHORT CGameSprite::GetBaseHitPoints() const {
    const BYTE* p = m_baseStats + CGAMESPRITE_BASESTATS_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET;
    return static_cast<SHORT>(p[0] | (p[1] << 8));
}

void CGameSprite::SetBaseHitPoints(SHORT nHitPoints) {
    BYTE* p = m_baseStats + CGAMESPRITE_BASESTATS_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET;
    p[0] = static_cast<BYTE>(nHitPoints & 0xFF);
    p[1] = static_cast<BYTE>((nHitPoints >> 8) & 0xFF);
}

DWORD CGameSprite::GetBaseFlags() const {
    const BYTE* p = m_baseStats + CGAMESPRITE_BASESTATS_FLAGS - CGAMESPRITE_BASESTATS_FILE_OFFSET;
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

CString CGameSprite::GetName() const {
    LONG nStrRef =
        static_cast<LONG>(static_cast<DWORD>(m_baseStats[0]) | static_cast<DWORD>(m_baseStats[1]) << 8 |
                          static_cast<DWORD>(m_baseStats[2]) << 16 | static_cast<DWORD>(m_baseStats[3]) << 24);
    CString sName;
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->FetchText(nStrRef, sName);
    return sName;
}

namespace {

DWORD DwordAt(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// Derived state bits that keep a creature from taking orders: dead, stone,
// ice and the other helpless states, asleep, and two that effects set.
constexpr DWORD STATE_NO_ORDERS = 0x800 | 0x80 | 0x40 | 0x20 | 0x8 | 0x4 | 0x1 | 0x100000 | 0x80000000;
constexpr DWORD STATE_BERSERK = 0x2000;
constexpr DWORD SECOND_FLAG_OUT_OF_CONTROL = 0x800;
// Allegiances above this one are not the party's to command.
constexpr BYTE EA_CONTROLLABLE = 30;

}  // namespace

DWORD CGameSprite::GetBaseState() const {
    return DwordAt(m_baseStats + CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET);
}

WORD CGameSprite::GetBaseReputation() const {
    const BYTE* p = m_baseStats + CGAMESPRITE_BASESTATS_REPUTATION - CGAMESPRITE_BASESTATS_FILE_OFFSET;
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

BYTE CGameSprite::GetMorale() const {
    return m_baseStats[CGAMESPRITE_BASESTATS_MORALE - CGAMESPRITE_BASESTATS_FILE_OFFSET];
}

// The order locks, broken morale, frenzy and the cut-scene lock come with the
// creatures' AI; what stands here are the state and allegiance rules.
BOOL CGameSprite::CanAcceptOrders(BOOL bAnyController) {
    if (!bAnyController && !IsControlledHere()) return FALSE;
    const DWORD nState = m_derivedStats.m_generalState;
    const BYTE nEA = GetAIType()->m_nEA;
    if ((nState & STATE_NO_ORDERS) != 0 || nEA > EA_CONTROLLABLE) return FALSE;
    if ((m_derivedStats.GetSecondFlagWord() & SECOND_FLAG_OUT_OF_CONTROL) != 0) return FALSE;
    if ((nState & STATE_BERSERK) != 0 && nEA != 7 && nEA != 5) return FALSE;
    return TRUE;
}
void CGameSprite::SetResRef(const CResRef& cName) {
    CString s = cName.GetResRefString();
    s.MakeUpper();
    m_resRef = CResRef(s);
}

SHORT CGameSprite::GetDirection(const POINT& pt) const {
    const double dx = static_cast<double>(pt.x - m_pos.x);
    const double dy = static_cast<double>((pt.y - m_pos.y) * 4 / 3);
    if (dx == 0.0 && dy == 0.0) return m_nDirection;
    // Facing 0 looks down the screen (+y) and the facings grow towards -x.
    const double dSteps = std::atan2(-dx, dy) * 16.0 / (2.0 * 3.14159265358979323846);
    const LONG nStep = static_cast<LONG>(std::lround(dSteps));
    return static_cast<SHORT>(((nStep % 16) + 16) % 16);
}
