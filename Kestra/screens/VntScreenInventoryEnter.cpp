// Entering the inventory while the game is paused, and leaving it with an
// item still on the pointer.
#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "objects/GameContainer.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr LONG STRREF_PAUSE_WARNING = 19381;
constexpr LONG STRREF_NO_PAUSE_RIGHT = 10920;

}  // namespace

void CScreenInventory::CheckPauseOnEnter() {
    CVntGame* pGame = Game();
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? CScreenWorld::Get() : nullptr;
    if (pGame == nullptr || pWorld == nullptr || SessionOpen()) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (!pWorld->m_bPaused) {
        pGame->m_worldTime.StartTime();
        return;
    }
    static const LONG s_aButtons[] = {11973};
    if (!pGame->m_bPauseToggleAllowed) {
        ShowMessage(ERROR_NO_PAUSE_RIGHT, STRREF_NO_PAUSE_RIGHT, 1, s_aButtons, PANEL_MESSAGE1);
        return;
    }
    if (!m_bPauseWarningShown) {
        ShowMessage(ERROR_PAUSE_WARNING, STRREF_PAUSE_WARNING, 1, s_aButtons, PANEL_MESSAGE1);
        m_bPauseWarningShown = 1;
        CGameSettings cSettings(g_pKestraTalvik->GetIniFileName());
        cSettings.WriteFlag(SETTING_INVENTORY_PAUSE_WARNING, TRUE);
    } else {
        SetMessage(STRREF_PAUSE_WARNING, COLOR_RED);
    }
    pWorld->TogglePauseGame(0, 1, 0);
}

// An item on the pointer goes back where it came from, else into its
// member's backpack, else onto the ground under it; past those, into any
// party member's backpack, then onto any member's ground pile. Only an item
// that no place in the whole party can take is given to the game's
// disposable items, and that is logged: an item is never lost silently, and
// no backpack item is pushed out to make room.
void CScreenInventory::OnLeaveScreen() {
    ClosePopups();
    CVntGame* pGame = Game();
    if (m_pCursorItem != nullptr && pGame != nullptr) {
        m_bItemPutAway = TRUE;
        const int nSelected = m_nSelectedCharacter;
        if (m_nCursorSourcePortrait >= 0 && m_nCursorSourcePortrait < pGame->m_nCharacters) {
            m_nSelectedCharacter = static_cast<int>(m_nCursorSourcePortrait);
        }
        CResRef cName;
        if (m_nCursorSourceControl > 0) {
            GetControlItemInfo(static_cast<DWORD>(m_nCursorSourceControl), nullptr, nullptr, nullptr, &cName,
                               nullptr);
            if (cName.IsEmpty()) SwapWithSlot(static_cast<DWORD>(m_nCursorSourceControl), FALSE, 0xFFFF, TRUE);
        }
        for (DWORD n = CONTROL_FIRST_BACKPACK; n <= CONTROL_LAST_BACKPACK && m_pCursorItem != nullptr; n++) {
            GetControlItemInfo(n, nullptr, nullptr, nullptr, &cName, nullptr);
            if (cName.IsEmpty()) SwapWithSlot(n, FALSE, 0xFFFF, TRUE);
        }
        auto ToPile = [&](int nPortrait) {
            const LONG nPile = GetGroundPile(nPortrait, TRUE);
            if (nPile == CGameObjectArray::INVALID_INDEX) return;
            LONG nReason = -1;
            // The exchange itself tells the other machines of the pile's change.
            pGame->SwapItemContainer(nPile, CGameContainer::SLOT_APPEND, &m_pCursorItem, &nReason, 0xFFFF, FALSE);
        };
        if (m_pCursorItem != nullptr) ToPile(m_nSelectedCharacter);
        for (int i = 0; i < pGame->m_nCharacters && m_pCursorItem != nullptr; i++) {
            LONG nReason = -1;
            pGame->SwapItemPersonalInventory(static_cast<SHORT>(i), &m_pCursorItem, CVntGame::SLOT_ANY_BACKPACK,
                                             &nReason, 0xFFFF, FALSE, TRUE);
        }
        for (int i = 0; i < pGame->m_nCharacters && m_pCursorItem != nullptr; i++) ToPile(i);
        if (m_pCursorItem != nullptr) {
            PlatformLog("Inventory: %s found no place in the party or on the ground and was given up",
                        static_cast<LPCSTR>(m_pCursorItem->GetResRef().GetResRefString()));
            pGame->AddDisposableItem(m_pCursorItem);
            m_pCursorItem = nullptr;
        }
        m_nSelectedCharacter = nSelected;
        m_nCursorSourcePortrait = -1;
        m_nCursorSourceControl = -1;
    }
    CompressGroundPiles();
}
