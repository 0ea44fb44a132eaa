// A creature. Only what the rules ask of it exists so far: its base
// statistics as its creature file keeps them, and the three derived
// statistics records that are rebuilt from them and from its effects.
#pragma once

#include "WinTypes.h"
#include "creatures/CreatureFile.h"
#include "objects/GameAIBase.h"
#include "rules/DerivedStats.h"

class CGameSprite : public CGameAIBase {
public:
    CGameSprite();
    ~CGameSprite() override;

    // Bytes 8 to 727 of its creature file.
    BYTE m_baseStats[CGAMESPRITE_BASESTATS_SIZE];
    // The statistics in force, the copy taken when an effect pass ends, and
    // the bonuses one pass of the effects accumulates.
    CDerivedStats m_derivedStats;
    CDerivedStats m_lastDerivedStats;
    CDerivedStats m_bonusStats;
};
