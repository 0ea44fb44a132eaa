// A creature. Only what other subsystems ask of it exists so far: its base
// statistics as its creature file keeps them and the three derived
// statistics records rebuilt from them and from its effects (the rules);
// its control in a session, its store flag, its multiplayer sync record, the
// effects it is given and the move into another area (the area objects).
// The creature file, the AI, movement and drawing come with the creatures.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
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
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay);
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
};
