// A creature. Only what other subsystems ask of it exists so far: its base
// statistics as its creature file keeps them and the three derived
// statistics records rebuilt from them and from its effects (the rules);
// its control in a session, its store flag, its multiplayer sync record, the
// effects it is given and the move into another area (the area objects);
// its presence, dialogs, terrain tables, search-map mark and animation (the
// area's searches and maps). The creature file, the AI, movement and drawing
// come with the creatures.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "objects/GameAIBase.h"
#include "rules/DerivedStats.h"

class CGameArea;
class CGameEffect;

// The last creature state sent to the other players.
class CSpriteSyncState {
public:
    // Forgets what was sent, so that the next update sends everything.
    void Reset(BOOL bFull);
};

class CGameSprite : public CGameAIBase {
public:
    // A creature in no area, controlled here.
    CGameSprite();
    ~CGameSprite() override;

    // Moves the creature into an area at a point, facing a direction (0..15).
    void EnterAreaAt(CGameArea* pArea, const POINT& pt, SHORT nFacing);
    // Takes over an effect for one of the creature's effect lists.
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay) override;
    // The creature enters (1) or leaves (0) a store; leaving may also close
    // the store screen.
    void SetInStore(BYTE bInStore, BYTE bLeaveScreen);

    // Bytes 8 to 727 of its creature file.
    BYTE m_baseStats[CGAMESPRITE_BASESTATS_SIZE];
    // The statistics in force, the copy taken when an effect pass ends, and
    // the bonuses one pass of the effects accumulates.
    CDerivedStats m_derivedStats;
    CDerivedStats m_lastDerivedStats;
    CDerivedStats m_bonusStats;
    // The facing, 0..15.
    SHORT m_nDirection;
    // The creature is in a store.
    LONG m_bInStore;
    // This machine controls the creature.
    BYTE m_bLocalControl;
    CSpriteSyncState m_syncState;
    // Effects taken over by AddEffect, owned.
    CPtrList m_timedEffects;

    // Non-zero while the creature is deactivated (its base statistics keep
    // the flag).
    BYTE GetDeactivated() const {
        return m_baseStats[CGAMESPRITE_BASESTATS_DEACTIVATED - CGAMESPRITE_BASESTATS_FILE_OFFSET];
    }
    BOOL IsAlive() const { return (m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) == 0; }

    // Presence: the schedule's gate and two more; all three must be set for
    // the creature to be drawn, picked, marked on the search map or found.
    LONG m_bActiveBySchedule;
    LONG m_bActive2;
    LONG m_bActive3;
    // The creature's dialog, and the second name dialog searches accept.
    CResRef m_dialog;
    CResRef m_secondDialog;
    // Costs by terrain code for walking and for sight.
    BYTE m_terrainTable[16];
    BYTE m_visibleTerrainTable[16];
    // The kind of its search-map mark (TRUE: others may walk through), and
    // whether the mark is on the map.
    LONG m_bCanBeShoved;
    BYTE m_searchMapState;
    CGameAnimation m_animation;
    // The animation sequence being shown; -1 before the file is read.
    // SEQ_WALK tells the path-search thread the creature is on its way.
    static constexpr SHORT SEQ_WALK = 10;
    SHORT m_nSequence;
};
