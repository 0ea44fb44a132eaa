// A spawn point's record: building the spawn point from it and writing it
// back.
#include "objects/GameSpawning.h"

#include <cstring>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"

CGameSpawning::CGameSpawning(CGameArea* pArea, const CAreaFileSpawningObject& cRecord)
    : m_record(cRecord), m_bSpawned(0) {
    m_objectType = TYPE_SPAWNING;
    // A chance of 0 in the record stands for the default, not for never. IsProcessed compares
    // these chances with a roll of 0 to 99.
    if (m_record.m_dayChance == 0) m_record.m_dayChance = DEFAULT_CHANCE;
    if (m_record.m_nightChance == 0) m_record.m_nightChance = DEFAULT_CHANCE;
    // Spawn passes this table to the search for an open square where each creature is to stand.
    memcpy(m_terrainTable, CGameAIBase::MOVEMENT_TERRAIN_TABLE, sizeof(m_terrainTable));
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return;
    // The registry assigns m_id, so this comes before the spawn point enters the area. When it is
    // refused, it never joins the area's lists and is not processed from there.
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLog("Spawn point %s: the object registry is full; refused",
                    static_cast<LPCSTR>(AreaObject::NameOf(m_record.m_name)));
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    AddToArea(pArea, {m_record.m_posX, m_record.m_posY}, 0, LIST_BACK);
}

CGameSpawning::~CGameSpawning() {}

BOOL CGameSpawning::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

BOOL CGameSpawning::CompressTime(DWORD /*deltaTime*/) { return TRUE; }

void CGameSpawning::RemoveFromArea() { AreaObject::LeaveForGood(this); }
