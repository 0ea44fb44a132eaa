// The world screen's kept chapter request: a client asked while the host
// was busy (a dialog, a synchronised wait).
#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreenChapter.h"
#include "screens/VntScreenWorld.h"

// The request lives in a single slot, so a newer chapter replaces one still waiting. A number at
// or above CSCREENCHAPTER_LAST_CHAPTER drops the request instead; CheckPendingChapter then sees a
// clear flag and returns.
void CScreenWorld::SetPendingChapter(BYTE nChapter, const CResRef& cText) {
    if (nChapter < CSCREENCHAPTER_LAST_CHAPTER) {
        m_bChapterPending = TRUE;
        m_nPendingChapter = nChapter;
        m_cPendingChapterText = cText;
    } else {
        m_bChapterPending = FALSE;
        m_nPendingChapter = 255;
        m_cPendingChapterText = CResRef();
    }
}

void CScreenWorld::CheckPendingChapter() {
    if (!m_bChapterPending || g_pKestraTalvik == nullptr || !IsHostFree()) return;
    CVntGame* pGame = Game();
    auto* pChapter = static_cast<CScreenChapter*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHAPTER));
    // Cleared before the lookups, so the request is used up even when nothing comes of it.
    m_bChapterPending = FALSE;
    if (pGame == nullptr || pChapter == nullptr) return;
    // A request for chapter 3 while 3 is current is dropped.
    if (static_cast<LONG>(m_nPendingChapter) > pGame->GetCurrentChapter()) {
        pChapter->SetChapter(m_nPendingChapter, m_cPendingChapterText);
    }
}
