// The single-player party screen's character sheet pop-up: who a party
// member is, its classes and levels, and its abilities.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"
#include "rules/RuleTables.h"
#include "screens/PartySheet.h"
#include "screens/VntScreenSinglePlayer.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

int CScreenSinglePlayer::GetSheetClassParts(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE* pParts) {
    return GetPartySheetClassParts(nClass, nNewClass, nOldClass, pParts);
}

void CScreenSinglePlayer::ShowCharacterSheet(int nSlot) {
    if (!IsCharacterSheetEnabled(nSlot)) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The slot is stored before the pop-up opens, because ResetCharacterSheet reads it to find the
    // character.
    m_nSheetCharacterSlot = nSlot;
    OpenPopup(CSCREENSINGLEPLAYER_PANEL_SHEET);
}

void CScreenSinglePlayer::PrintClassLevels(CUIControlTextDisplay* pText, CGameSprite& cSprite) {
    PrintPartyClassLevels(*this, pText, cSprite);
}

void CScreenSinglePlayer::PrintClassLevel(CUIControlTextDisplay* pText, CGameSprite& cSprite, BYTE nClass,
                                          BYTE nPart) {
    PrintPartyClassLevel(*this, pText, cSprite, nClass, nPart);
}

void CScreenSinglePlayer::ResetCharacterSheet() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSINGLEPLAYER_PANEL_SHEET);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CUIControlTextDisplay* pLeft = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(2));
    TK_ASSERT_MSG(pLeft != nullptr, "pTextLeft != NULL");
    CUIControlTextDisplay* pRight = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(3));
    TK_ASSERT_MSG(pRight != nullptr, "pTextRight != NULL");
    // Both texts are emptied before the checks below, so an early return leaves a blank sheet and
    // not the previous character's.
    pLeft->RemoveAll();
    pRight->RemoveAll();
    CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
    if (pGame == nullptr || !IsCharacterSheetEnabled(m_nSheetCharacterSlot)) return;
    const LONG nId = pGame->GetCharacterSlot(m_nSheetCharacterSlot);
    CGameObject* pObject = nullptr;
    BYTE nResult;
    // A SHARED or DENIED answer means the object is in use elsewhere, so the request is repeated
    // until it is granted or fails in another way. This loop has no limit of its own.
    do {
        nResult = pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    // Without SUCCESS no share is held, so this return must not release one.
    if (nResult != CGameObjectArray::SUCCESS) return;
    CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
    // An object that is not a sprite prints nothing but still reaches the release. The sprite may
    // be used only while the share is held.
    if (pSprite != nullptr) PrintPartySheetLeft(*this, pLeft, *pSprite);
    // The release names the same id and thread as the request, and it has to follow each
    // successful GetShare.
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
}
