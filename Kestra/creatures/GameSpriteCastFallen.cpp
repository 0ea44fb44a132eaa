// A paladin, ranger or cleric/ranger whose reputation has dropped too low
// falls from the class: its class abilities go, it becomes a fighter (or a
// cleric/fighter), its experience drops to the threshold of its level, and
// the players are told.
#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "rules/RuleTables.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr DWORD FLAG_PLAYER_CHARACTER = 0x800;
// The test is strictly below this value: a reputation of 69 falls and one of 70 does not.
constexpr SHORT FALL_BELOW_REPUTATION = 70;
constexpr BYTE CLASS_FIGHTER = 2;
constexpr BYTE CLASS_PALADIN = 6;
constexpr BYTE CLASS_CLERIC_FIGHTER = 8;
constexpr BYTE CLASS_RANGER = 12;
constexpr BYTE CLASS_CLERIC_RANGER = 18;
constexpr WORD FEEDBACK_CLASS_LOSS = 16;
constexpr DWORD PORTRAIT_PANEL = 26;
constexpr int PARTY_SLOTS = 6;
// Where the base record keeps the experience and the five saving throws.
constexpr DWORD BASESTATS_XP = 24;
// The five saves are consecutive bytes, in the order of SAVE_NAMES, because one loop index picks
// both the name and the byte.
constexpr DWORD BASESTATS_SAVES = CGAMESPRITE_BASESTATS_ATTACKS + 1;
constexpr DWORD BASESTATS_LEVEL2 = CGAMESPRITE_BASESTATS_LEVEL1 + 1;
const char* const SAVE_NAMES[5] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};

// One row for each class that can fall. Unfilled ability slots are null and end the ability loop
// early; the paladin row fills all five and ends at the array's bound.
struct SFall {
    BYTE nClass;
    const char* aszAbilities[5];
    BYTE nNewClass;
    LONG nXPMultiple;
    LONG nStrRef;
    DWORD nFlag;
};
// None of the resulting classes has a row of its own, so a creature that has fallen finds no row
// on the next check and does not fall twice.
const SFall FALLS[] = {
    {CLASS_PALADIN, {"SPIN109", "SPIN120", "SPIN121", "SPIN125", "SPIN152"}, CLASS_FIGHTER, 1, 19620, 0x200},
    {CLASS_RANGER, {"SPIN108", "SPIN139"}, CLASS_FIGHTER, 1, 19621, 0x400},
    {CLASS_CLERIC_RANGER, {"SPIN108"}, CLASS_CLERIC_FIGHTER, 2, 19621, 0x400},
};

}  // namespace

void CGameSprite::CheckFallenStatus() {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    BYTE* pFlags = &BaseStat(CGAMESPRITE_BASESTATS_FLAGS);
    // The flags are stored low byte first. The cast on the last byte keeps a set top bit from
    // being shifted into the sign of an int.
    DWORD nFlags = pFlags[0] | (pFlags[1] << 8) | (pFlags[2] << 16) | (static_cast<DWORD>(pFlags[3]) << 24);
    if ((nFlags & FLAG_PLAYER_CHARACTER) == 0) return;
    const SFall* pFall = nullptr;
    for (const SFall& c : FALLS) {
        if (c.nClass == m_typeAI.m_nClass) pFall = &c;
    }
    if (pFall == nullptr || m_derivedStats.m_nReputation >= FALL_BELOW_REPUTATION) return;

    // Taken before anything changes: it sets the new experience and also saves the first level for
    // the exchange of level bytes below.
    const BYTE nLevel = static_cast<BYTE>(m_derivedStats.m_nLevel1);
    const DWORD nXP =
        static_cast<DWORD>(pGame->m_cRuleTables.GetXPForLevel(CLASS_FIGHTER, nLevel) * pFall->nXPMultiple);
    BYTE* pXP = &BaseStat(BASESTATS_XP);
    for (int i = 0; i < 4; i++) pXP[i] = static_cast<BYTE>(nXP >> (8 * i));
    // The derived copy has to follow the base record, since ApplyClassTables compares it with the
    // level thresholds after this check.
    m_derivedStats.m_nXP = nXP;

    for (const char* szAbility : pFall->aszAbilities) {
        if (szAbility == nullptr) break;
        // Each success clears the ready mark of one copy and lowers its quick slot count, so the
        // loop ends when no ready copy is left.
        while (SpendMemorizedSpell(szAbility) == ACTION_DONE) {
        }
        // An innate ability can be known several times, one entry for each use granted, so removal
        // repeats until it fails.
        while (RemoveKnownSpellInnate(CResRef(szAbility), 0)) {
        }
    }
    if (pFall->nClass == CLASS_CLERIC_RANGER) {
        // The two levels change places for the new class: a first level of 7 and a second of 5
        // become 5 and 7.
        BaseStat(CGAMESPRITE_BASESTATS_LEVEL1) = BaseStat(BASESTATS_LEVEL2);
        BaseStat(BASESTATS_LEVEL2) = nLevel;
    }
    // All three records must change before the saving throws below, which are looked up by
    // m_startType. The search in FALLS reads m_typeAI.
    m_typeAI.m_nClass = pFall->nNewClass;
    m_liveType.m_nClass = pFall->nNewClass;
    m_startType.m_nClass = pFall->nNewClass;

    FeedBack(FEEDBACK_CLASS_LOSS, 0, 0, 0, pFall->nStrRef, 0);
    // The value read at the start is written back whole, so a step added in between that changes
    // the flags must change nFlags too.
    nFlags |= pFall->nFlag;
    for (int i = 0; i < 4; i++) pFlags[i] = static_cast<BYTE>(nFlags >> (8 * i));

    const BYTE nCON = BaseStat(CGAMESPRITE_BASESTATS_CON);
    for (int i = 0; i < 5; i++) {
        const LONG nSave = pGame->m_cRuleTables.GetSavingThrows(m_startType, m_derivedStats, nCON, SAVE_NAMES[i]);
        BaseStat(BASESTATS_SAVES + i) = static_cast<BYTE>(nSave);
    }
    // The base record is complete by now, so the effects are worked through again on top of the
    // new class, experience and saves.
    m_bEvaluateEffects = TRUE;
    ProcessEffectList();

    const int nPortrait = pGame->GetCharacterPortraitNum(m_id);
    if (nPortrait == -1) return;
    pGame->UpdatePortrait(nPortrait, PORTRAIT_PANEL);
    if (SessionOpen()) {
        for (int nSlot = 0; nSlot < PARTY_SLOTS; nSlot++) {
            if (pGame->GetCharacterSlot(nSlot) == m_id) {
                MessageLayer()->SendCharacterUpdates(FALSE, nSlot, FALSE);
            }
        }
    }
}

// A drop of the party's reputation is where a fall happens.
void CGameSprite::CheckReputationFall() { CheckFallenStatus(); }
