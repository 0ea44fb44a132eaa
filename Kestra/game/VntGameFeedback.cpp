// Short feedback lines of the party's doings in the world screen's text
// display.
#include "KestraTalvik.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorld.h"

namespace {

// The option bit that lets feedback texts show.
constexpr LONG EFFECT_TEXT_FEEDBACK = 0x10;
constexpr DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;
constexpr DWORD TICKS_PER_HOUR = TICKS_PER_DAY / 24;
constexpr DWORD STRREF_TRAVELLED = 10689;
constexpr DWORD STRREF_RESTED = 10690;
constexpr DWORD FEEDBACK_NAME_COLOR = 0;
constexpr DWORD FEEDBACK_TEXT_COLOR = 0xFFFF;

}  // namespace

// Amounts and the other kinds need the gold, experience, item and journal
// code that sends them; only the durations have senders so far.
void CVntGame::DisplayFeedback(SHORT nKind, LONG nValue, BYTE /*bShowNumber*/) {
    if ((m_cOptions.m_nEffectTextLevel & EFFECT_TEXT_FEEDBACK) == 0 || g_pKestraTalvik == nullptr) return;
    if (nKind != FEEDBACK_TRAVELLED && nKind != FEEDBACK_RESTED) return;
    if (nValue < static_cast<LONG>(TICKS_PER_HOUR)) return;
    const DWORD nTicks = static_cast<DWORD>(nValue);
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    CString s;
    s.Format("%u", nTicks / TICKS_PER_DAY);
    cTlk.SetToken("GAMEDAY", s);
    cTlk.SetToken("GAMEDAYS", s);
    s.Format("%u", nTicks % TICKS_PER_DAY / TICKS_PER_HOUR);
    cTlk.SetToken("HOUR", s);
    STR_RES cRes;
    if (!cTlk.Fetch(nKind == FEEDBACK_RESTED ? STRREF_RESTED : STRREF_TRAVELLED, cRes) || cRes.szText.IsEmpty()) {
        return;
    }
    CScreenWorld* pWorld = g_pKestraTalvik->GetScreenWorld();
    if (pWorld != nullptr)
        pWorld->DisplayTextColored(CString(), cRes.szText, FEEDBACK_NAME_COLOR, FEEDBACK_TEXT_COLOR, -1, FALSE);
}
