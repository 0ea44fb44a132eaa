// What the AI asks of the other parts of a creature, in the least form they
// need until those parts come: voice and speech, the persistent effects over
// skipped time, and the action bodies the dispatch reaches by name. Each
// says what it leaves out.
#include <atomic>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchRequest.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorld.h"
#include "script/AIObjectAccess.h"

namespace {

CVntGame* Game() { return CAIObjectAccess::Game(); }

}  // namespace

void CGameSprite::DisplaySpeech(LONG nNameRef, LONG nTextRef, DWORD nNameColor, DWORD nTextColor) {
    if (g_pKestraTalvik == nullptr) return;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    STR_RES cText;
    cTlk.Fetch(static_cast<DWORD>(nTextRef), cText);
    if (!cText.cSound.m_resWave.GetResRef().IsEmpty()) {
        cText.cSound.SetKeepPlayingOnDestroy(TRUE);
        cText.cSound.SetChannel(14, m_pArea);
        cText.cSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
    }
    if (cText.szText.IsEmpty()) return;
    CString sName;
    if (nNameRef == -1) {
        sName = GetName();
    } else if (nNameRef <= -2 && nNameRef >= -7) {
        CVntGame* pGame = Game();
        const LONG nMember = pGame != nullptr ? pGame->GetCharacterSlot(-2 - nNameRef) : -1;
        if (nMember == m_id) {
            sName = GetName();
        } else if (CGameObject* pObject = CAIObjectAccess::Share(nMember)) {
            if (pObject->GetObjectType() == TYPE_SPRITE) sName = static_cast<CGameSprite*>(pObject)->GetName();
            CAIObjectAccess::Release(nMember);
        }
    } else {
        STR_RES cName;
        cTlk.Fetch(static_cast<DWORD>(nNameRef), cName);
        sName = cName.szText;
    }
    CScreenWorld* pWorld = g_pKestraTalvik->GetScreenWorld();
    if (pWorld != nullptr) pWorld->DisplayTextColored(sName, cText.szText, nNameColor, nTextColor, -1, FALSE);
}

// Timed effects end by the game time their next pass sees.
void CGameSprite::AdvanceTimedLists(DWORD nTicks) {
    m_persistentEffects.AIUpdate(this, static_cast<LONG>(nTicks > 0x7FFFFFFF ? 0x7FFFFFFF : nTicks));
}
