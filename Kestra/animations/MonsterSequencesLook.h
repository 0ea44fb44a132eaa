// What the two families with one file per action share: the fourteen
// actions with their file suffixes, which action a sequence shows (the low
// four bits of the id say which optional files a monster has), and the
// settings of each monster of range 0xE000 by sub-id.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CGameAnimationType;

// The actions in file order: action k owns cells 2k (west) and 2k + 1 (east).
enum EMonsterAction {
    ACTION_A1,
    ACTION_A2,
    ACTION_A3,
    ACTION_A4,
    ACTION_DE,
    ACTION_GH,
    ACTION_SL,
    ACTION_GU,
    ACTION_SP,
    ACTION_CA,
    ACTION_SC,
    ACTION_SD,
    ACTION_TW,
    ACTION_WK,
    MONSTER_ACTIONS,
    // The sequence keeps the action shown before it.
    ACTION_UNCHANGED = -1
};

// The optional-file bits of the id's low nibble.
constexpr WORD ACTION_BIT_CAST = 0x1;
constexpr WORD ACTION_BIT_SHOOT = 0x2;
constexpr WORD ACTION_BIT_BACKSLASH = 0x4;
constexpr WORD ACTION_BIT_JAB = 0x8;

// "A1", "Wk" and the others.
const char* MonsterActionSuffix(int nAction);
// Whether the id has the optional files of the action (the mandatory ones
// always).
BOOL HasMonsterAction(WORD nAnimationId, int nAction);
// The action a sequence 1..17 (not 16) shows; the sequence it answers goes
// to nReturned.
int MonsterActionOf(WORD nAnimationId, SHORT nSequence, SHORT& nReturned);

// The settings of one monster of range 0xE000.
struct CMonsterSequencesLook {
    CString m_sResRef;
    BYTE m_nMoveScaleDefault = 0;
    BYTE m_nMoveScale = 0;
    RECT m_rSelection = {-16, -12, 16, 12};
    BYTE m_nColorBlood = 47;
    BYTE m_nColorChunks = 0;
    LONG m_nFootstepInterval = -1;
    BYTE m_nPersonalSpace = 3;
    const char* m_szFallSound = "FAL_02B";
    BOOL m_bInfravision = TRUE;
    BOOL m_bFootsteps = TRUE;
    BOOL m_bEastFiles = TRUE;
};
// FALSE for an id of range 0xE000 that names no monster.
BOOL MonsterSequencesLookOf(WORD nAnimationId, CMonsterSequencesLook& cLook);
