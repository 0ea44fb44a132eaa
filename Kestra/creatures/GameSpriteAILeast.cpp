// The least of what the creature's AI gives that the class rules and the
// jumps of game time use: the lines of the class rules' feedback, one pass
// over the effects, and the persistent effects over skipped time.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr WORD FEEDBACK_LEVEL_UP = 21;
constexpr WORD FEEDBACK_ABILITY = 36;
constexpr WORD FEEDBACK_SLOTS = 56;
constexpr LONG TEXT_LEVEL_UP = 17119;
constexpr DWORD FEEDBACK_TEXT_COLOR = 0xBED7D7;

}  // namespace

// The feedback lines of every other event, their options and their routes
// to the other players come with the creature's AI.
void CGameSprite::FeedBack(WORD nFeedBackId, SHORT /*nValue1*/, SHORT /*nValue2*/, SHORT /*nValue3*/, LONG nRef,
                           LONG /*nSpare*/) {
    if (nFeedBackId != FEEDBACK_LEVEL_UP && nFeedBackId != FEEDBACK_ABILITY && nFeedBackId != FEEDBACK_SLOTS) return;
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreenWorld() : nullptr;
    if (pWorld == nullptr) return;
    CString sText;
    g_pKestraTalvik->FetchText(nFeedBackId == FEEDBACK_LEVEL_UP ? TEXT_LEVEL_UP : nRef, sText);
    pWorld->DisplayTextColored(GetName(), sText, GetNameColor(), FEEDBACK_TEXT_COLOR, -1, FALSE);
}

// The effects' admission, their repeats and the animation changes come with
// the creature's AI; a pass rebuilds the statistics, runs both lists and
// applies the class tables.
void CGameSprite::ProcessEffectList() {
    if (!m_bEvaluateEffects && !m_bConHPBonusNew) return;
    m_bEvaluateEffects = FALSE;
    ReloadDerivedStats();
    m_bonusStats.Clear();
    m_equippedEffects.Process(this);
    m_timedEffects.Process(this);
    m_derivedStats.AddBonuses(m_bonusStats);
    ApplyClassTables();
    m_lastDerivedStats.Copy(m_derivedStats);
}

// Timed effects end by the game time their next pass sees.
void CGameSprite::AdvanceTimedLists(DWORD nTicks) {
    m_persistentEffects.AIUpdate(this, static_cast<LONG>(nTicks > 0x7FFFFFFF ? 0x7FFFFFFF : nTicks));
}
