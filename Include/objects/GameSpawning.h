// A spawn point: an invisible object of the area file that creates a group of
// creatures near itself when the party comes close. Built from a spawn point
// record, which it keeps and writes back (its frequency grows while it lives,
// and chances of 0 are read as 100); it registers itself and stands in its
// area's back list.
//
// It tests itself from the area's pass (IsProcessed, which always answers
// FALSE: it has no update of its own) and spawns on demand through Spawn.
#pragma once

#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "objects/GameObject.h"

class CGameArea;

class CGameSpawning : public CGameObject {
public:
    static constexpr WORD FLAG_SPAWN_ONCE = 0x1;
    // The frequency stops growing at this.
    static constexpr WORD FREQUENCY_CAP = 0x1111;
    // The party is near within this many pixels (vertical ones counting
    // 4/3).
    static constexpr LONG NEAR_RANGE = 800;
    // A chance of 0 in the file stands for this.
    static constexpr WORD DEFAULT_CHANCE = 100;

    // Builds the spawn point from its record, registers it and places it.
    // When the registry refuses it, m_id stays INVALID_INDEX, the area is
    // left as it was and the caller deletes it.
    CGameSpawning(CGameArea* pArea, const CAreaFileSpawningObject& cRecord);
    ~CGameSpawning() override;

    void Marshal(CAreaFileSpawningObject& cRecord) const { cRecord = m_record; }

    BOOL CanSaveGame(LONG& strRef) override;
    BOOL CompressTime(DWORD deltaTime) override;
    // The per-tick test: when due, in its hours, unseen, by chance, and with
    // the party near, it grows its frequency and spawns. Always FALSE.
    BOOL IsProcessed(BOOL bTimerRunning, DWORD nTick) override;
    // Makes the group, facing a point, as strong as a party level sum allows
    // (0: the party's own).
    void Spawn(const POINT& ptFace, BYTE nLevelSum);
    // Leaves the area, unregisters and deletes the spawn point.
    void RemoveFromArea() override;

    CAreaFileSpawningObject m_record;
    // Set once the group is made, until the area has no spawned creature.
    BYTE m_bSpawned;
    // Costs by terrain code for placing the creatures.
    BYTE m_terrainTable[16];

private:
    // Whether this hour is in the schedule and nobody of the party sees the
    // spawn point.
    BOOL MaySpawnNow() const;
};
