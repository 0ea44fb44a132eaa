// The world screen's container panel: opened in place of the message window
// when a party member opens a container, it shows the container's items in
// rows of three beside the opener's backpack, the kind's picture and the
// party's gold. A click moves an item at once to the other side; gold goes
// to the party's purse.
#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/WorldContainerControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

typedef CGameSpriteEquipment E;
constexpr DWORD CONTROL_GOLD = 0x10000036;
constexpr DWORD CONTROL_PICTURE = 50;
constexpr DWORD FIRST_BACKPACK_BUTTON = 10;
constexpr DWORD CONTROL_CONTAINER_BAR = 52;
constexpr DWORD CONTROL_BACKPACK_BAR = 53;
constexpr DWORD CONTROL_ENCUMBRANCE = 54;
constexpr int CONTAINER_BUTTONS = 6;
constexpr int BACKPACK_BUTTONS = 4;
// The backpack's rows of two shown from row 0 to row 6.
constexpr LONG PERSONAL_TOP_MAX = 6;

// The units a slot's stack holds, or 1 for an item that does not stack.
WORD CountOf(WORD nCount) { return nCount != 0 ? nCount : 1; }

// The item's own sound as it is set down, as the inventory screen plays it.
void PlaySwapSound(WORD nCategory, WORD nAnimationCode) {
    if (g_pKestraTalvik == nullptr) return;
    if (auto* pInventory = static_cast<CScreenInventory*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_INVENTORY))) {
        pInventory->PlayDownSwapSound(nCategory, nAnimationCode);
    }
}

}  // namespace

CScreenWorld::SContainerLook CScreenWorld::GetContainerLook(WORD nKind) {
    // Each row holds the picture, the opening sound and the closing sound, in the order of the
    // kind numbers. A row inserted in the middle would shift the look of every kind after it. An
    // empty sound name means that nothing is played.
    static const SContainerLook LOOKS[] = {
        {"CONTSACK", "GAM_12A1", "GAM_12A"},  {"CONTCHST", "AMB_D05A", "AMB_D05B"}, {"CONTDRWR", "AMB_D05A", "AMB_D13"},
        {"CONTGRND", "AMB_D18", ""},          {"CONTTABL", "AMB_D08", ""},          {"CONTSHLF", "AMB_D07", ""},
        {"CONTALTR", "AMB_D07", ""},          {"", "AMB_D18", ""},                  {"CONTBOOK", "GAM_06", "GAM_05"},
        {"CONTBODY", "AMB_D08G", ""},         {"CONTBARL", "AMB_D12", "AMB_D13"},   {"CONTCRAT", "AMB_D05A", "AMB_D05B"},
    };
    // Kinds count from 1 and rows from 0: kind 3 reads row 2, CONTDRWR. Kinds 0 and 13 fall
    // outside the table and get the CONTBODY picture without sounds.
    if (nKind >= 1 && nKind <= 12) return LOOKS[nKind - 1];
    return {"CONTBODY", "", ""};
}

LONG CScreenWorld::GetContainerRowCount(LONG nContainerId) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    // Adding 2 rounds up to whole rows of three: 0 items give 0, 3 give 5 / 3 = 1, and 4 give 6 /
    // 3 = 2.
    return (static_cast<LONG>(pGame->GetNumContainerItems(nContainerId)) + 2) / 3;
}

void CScreenWorld::OpenContainerPanel() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // Closing a container another member has open would forget the one just
    // recorded.
    const LONG nContainer = pGame->m_idContainer;
    const LONG nOpener = pGame->m_idContainerOpener;
    CloseBottomPanel();
    pGame->m_idContainer = nContainer;
    pGame->m_idContainerOpener = nOpener;
    m_nBottomPanelId = PANEL_CONTAINER;
    if (IsInterfaceHidden()) {
        // Counts that the interface was hidden and has to be hidden again. CloseContainerPanel
        // takes the count down by one and hides the interface then.
        m_nHideAfterContainer++;
        UnhideInterface();
    }
    // The window to restore has to be chosen before the loop below hides them all; afterwards no
    // window would be active and the small one would be recorded each time. The dialog panel is
    // asked before the message panel, and anything else falls back to panel 4.
    if (IsPanelActive(GetDialogPanelId())) {
        m_nRestoreMessagePanelId = static_cast<LONG>(GetDialogPanelId());
    } else if (IsPanelActive(GetMessagePanelId())) {
        m_nRestoreMessagePanelId = static_cast<LONG>(GetMessagePanelId());
    } else {
        m_nRestoreMessagePanelId = 4;
    }
    for (DWORD nPanel : {3u, 4u, GetMediumMessagePanelId(), GetLargeMessagePanelId(), GetMessagePanelId(),
                         GetDialogPanelId()}) {
        ShowPanel(nPanel, FALSE);
    }
    ShowPanel(PANEL_CONTAINER, TRUE);
    // The panel takes the place of the action bar and the small window: the
    // view is the one beside the small window, whatever window was shown.
    SetPendingViewport(VIEWPORT_A.left, VIEWPORT_A.top, VIEWPORT_A.right, VIEWPORT_A.bottom, FALSE);
    // Both lists start at their top row. This has to precede SetupContainerPanel, which hands
    // these values to the scroll bars.
    m_nContainerTopRow = 0;
    m_nPersonalTopRow = 0;
    const SContainerLook cLook = GetContainerLook(static_cast<WORD>(pGame->GetContainerType(pGame->m_idContainer)));
    m_cLastContainerSound = CResRef(cLook.szOpen);
    if (cLook.szOpen[0] != '\0') PlayGuiSound(m_cLastContainerSound);
    SetupContainerPanel();
    PlatformLog("Container panel: opened on container %ld, kind %d, with %d items", static_cast<long>(pGame->m_idContainer),
                static_cast<int>(pGame->GetContainerType(pGame->m_idContainer)),
                static_cast<int>(pGame->GetNumContainerItems(pGame->m_idContainer)));
}

// The panel's rows, picture, encumbrance and gold from the open container and
// its opener as they are now: a change of selection can change the opener's
// figures while the panel stays open.
void CScreenWorld::SetupContainerPanel() {
    CVntGame* pGame = Game();
    // Does nothing unless the container panel is the bottom panel, which is why OpenContainerPanel
    // sets m_nBottomPanelId well before calling it.
    if (pGame == nullptr || m_nBottomPanelId != static_cast<LONG>(PANEL_CONTAINER)) return;
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_CONTAINER)) {
        // Runs over controls 0 to 13: the container's buttons are 0 to 5 and the backpack's 10 to
        // 13. A number with no control is skipped by the null test.
        for (DWORD n = 0; n < FIRST_BACKPACK_BUTTON + BACKPACK_BUTTONS; n++) {
            if (CUIControlBase* p = pPanel->GetControl(n)) p->InvalidateRect();
        }
    }
    UpdateContainerScrollBar(TRUE);
    UpdateContainerScrollBar(FALSE);
    const SContainerLook cLook = GetContainerLook(static_cast<WORD>(pGame->GetContainerType(pGame->m_idContainer)));
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_CONTAINER)) {
        if (auto* pPicture = dynamic_cast<CUIControlButtonWorldContainerIcon*>(pPanel->GetControl(CONTROL_PICTURE))) {
            pPicture->SetIcon(CResRef(cLook.szPicture));
        }
    }
    UpdateContainerEncumbrance();
    UpdateContainerGold();
}

void CScreenWorld::UpdateContainerGold() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_nBottomPanelId != static_cast<LONG>(PANEL_CONTAINER)) return;
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_CONTAINER);
    // The cast serves only as a test that the label exists and has the right type before
    // LabelPrintf writes to it.
    if (pPanel != nullptr && dynamic_cast<CUIControlLabel*>(pPanel->GetControl(CONTROL_GOLD)) != nullptr) {
        LabelPrintf(pPanel, CONTROL_GOLD, "%d", static_cast<int>(pGame->m_nPartyGold));
    }
}

void CScreenWorld::UpdateContainerEncumbrance() {
    CVntGame* pGame = Game();
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_CONTAINER);
    if (pGame == nullptr || pPanel == nullptr) return;
    auto* pLoad = dynamic_cast<CUIControlButtonEncumbrance*>(pPanel->GetControl(CONTROL_ENCUMBRANCE));
    const LONG nOpener = pGame->m_idContainerOpener;
    CGameObject* pObject = nullptr;
    // The share is requested only if the control was found, because the condition stops at a null
    // pLoad. The early return therefore never leaves a share held.
    if (pLoad == nullptr || pGame->m_cObjectArray.GetShareWaiting(nOpener, CGameObjectArray::THREAD_ASYNCH,
                                                                  &pObject) != CGameObjectArray::SUCCESS) {
        return;
    }
    if (auto* pSprite = dynamic_cast<CGameSprite*>(pObject)) {
        DWORD nWeight = 0;
        DWORD nAllowance = 0;
        // CarriedWeight and CountBackpackItems fill their arguments by reference from the sprite,
        // so both must run before the share is released.
        pSprite->CarriedWeight(nWeight, nAllowance);
        SHORT nCount = 0;
        SHORT nSize = 0;
        pSprite->CountBackpackItems(nCount, nSize);
        pLoad->SetEncumbrance(static_cast<LONG>(nWeight), static_cast<LONG>(nAllowance));
        pLoad->SetIconState(nCount, nSize);
    }
    // Reached also when the object is not a sprite, so the share taken above is given back either
    // way.
    pGame->m_cObjectArray.ReleaseShare(nOpener, CGameObjectArray::THREAD_ASYNCH);
}

void CScreenWorld::CloseContainerPanel() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    TK_ASSERT(pGame->m_idContainer != CGameObjectArray::INVALID_INDEX);
    // The window shown before comes back with its display and its view.
    RestoreMessageWindow(FALSE);
    ShowPanel(PANEL_CONTAINER, FALSE);
    ShowPanel(3, TRUE);
    // The kind is looked up while m_idContainer still names the container, so this must stay ahead
    // of CloseContainer.
    const SContainerLook cLook = GetContainerLook(static_cast<WORD>(pGame->GetContainerType(pGame->m_idContainer)));
    m_cLastContainerSound = CResRef(cLook.szClose);
    if (cLook.szClose[0] != '\0') PlayGuiSound(m_cLastContainerSound);
    pGame->CloseContainer();
    // Hiding closes the bottom panel: this one is closed already.
    m_nBottomPanelId = -1;
    // The counterpart of the count made in OpenContainerPanel. If the interface was already
    // visible when the panel opened, the count is 0 and it stays visible.
    if (m_nHideAfterContainer > 0) {
        m_nHideAfterContainer--;
        HideInterface();
    }
    PlatformLog("Container panel: closed");
}

void CScreenWorld::OnContainerChanged(LONG nContainerId, int nItemSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_nBottomPanelId != static_cast<LONG>(PANEL_CONTAINER) ||
        nContainerId != pGame->m_idContainer) {
        return;
    }
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_CONTAINER);
    if (pPanel == nullptr) return;
    // Turns a container slot into a button number; -1 asks for all six buttons. With top row 2,
    // slot 7 gives 7 - 6 = 1, so only button 1 is redrawn.
    const int nFirst = nItemSlot == -1 ? 0 : nItemSlot - static_cast<int>(m_nContainerTopRow) * 3;
    const int nLast = nItemSlot == -1 ? CONTAINER_BUTTONS - 1 : nFirst;
    // A slot scrolled out of view redraws nothing. With top row 2, slot 4 gives -2, and the loop
    // starts at 0, already past the last; slot 13 gives 7, which the button limit stops.
    for (int i = std::max(nFirst, 0); i <= nLast && i < CONTAINER_BUTTONS; i++) {
        if (CUIControlBase* p = pPanel->GetControl(static_cast<DWORD>(i))) p->InvalidateRect();
    }
}

void CScreenWorld::ScrollContainerList(BOOL bContainer, LONG nTop) {
    CVntGame* pGame = Game();
    // The container's limit is its full row count, so the list can scroll until just empty places
    // show below the last item. Four items make 2 rows and allow top rows 0 to 2.
    const LONG nMax = bContainer ? (pGame != nullptr ? GetContainerRowCount(pGame->m_idContainer) : 0) : PERSONAL_TOP_MAX;
    nTop = std::max<LONG>(0, std::min(nTop, nMax));
    // A reference to whichever top row is being scrolled, so the assignment below changes the
    // member itself.
    LONG& nCurrent = bContainer ? m_nContainerTopRow : m_nPersonalTopRow;
    if (nTop == nCurrent) return;
    nCurrent = nTop;
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_CONTAINER);
    if (pPanel == nullptr) return;
    const DWORD nFirst = bContainer ? 0 : FIRST_BACKPACK_BUTTON;
    const int nButtons = bContainer ? CONTAINER_BUTTONS : BACKPACK_BUTTONS;
    for (int i = 0; i < nButtons; i++) {
        if (CUIControlBase* p = pPanel->GetControl(nFirst + static_cast<DWORD>(i))) p->InvalidateRect();
    }
    // Comes after the new top row is stored, since the scroll bar is set from that member.
    UpdateContainerScrollBar(bContainer);
}

void CScreenWorld::UpdateContainerScrollBar(BOOL bContainer) {
    CVntGame* pGame = Game();
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_CONTAINER);
    if (pGame == nullptr || pPanel == nullptr) return;
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(bContainer ? CONTROL_CONTAINER_BAR : CONTROL_BACKPACK_BAR));
    if (pBar == nullptr) return;
    if (bContainer) {
        const LONG nRows = pGame->m_idContainer != CGameObjectArray::INVALID_INDEX ? GetContainerRowCount(pGame->m_idContainer) : 0;
        // Two rows show at a time. Adding 2 to the total fits the limit in ScrollContainerList:
        // with 2 rows of items the total is 4, and 4 - 2 leaves 2 as the last top row.
        pBar->AdjustScrollBar(m_nContainerTopRow, nRows + 2, 2);
    } else {
        pBar->AdjustScrollBar(m_nPersonalTopRow, GetPersonalRowCount(), 2);
    }
}

// Items are never held by the panel between calls: what a move cannot
// place goes back where it came from, else to any free slot, else the game
// stows it in the opener's backpack.
void CScreenWorld::OnContainerSlotClick(DWORD nControl) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_idContainer == CGameObjectArray::INVALID_INDEX) return;
    const LONG nContainer = pGame->m_idContainer;
    const LONG nOpener = pGame->m_idContainerOpener;
    const SHORT nPortrait = static_cast<SHORT>(pGame->GetCharacterPortraitNum(nOpener));
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nOpener, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    CGameAIBase* pOpener = pObject->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameAIBase*>(pObject)
                                                                                 : nullptr;
    // Items move only if the opener is a sprite controlled on this machine and has a portrait. The
    // answer is copied out so that the share can be released before the swaps begin.
    const BOOL bMine = pOpener != nullptr && pOpener->IsControlledHere();
    pGame->m_cObjectArray.ReleaseShare(nOpener, CGameObjectArray::THREAD_ASYNCH);
    if (!bMine || nPortrait < 0) return;
    LONG nRef = -1;
    CItem* pCursor = nullptr;
    CResRef cIcon;
    WORD nCount = 0;
    if (nControl < static_cast<DWORD>(CONTAINER_BUTTONS)) {
        // The button's place plus three for each row scrolled past: top row 1 and button 4 give
        // slot 7.
        const SHORT k = static_cast<SHORT>(m_nContainerTopRow * 3 + static_cast<LONG>(nControl));
        // Only the count is wanted here. CountOf turns 0 into 1, so a stack is lifted whole and a
        // single item as one unit.
        pGame->GetContainerItemInfo(nContainer, k, nullptr, nullptr, nullptr, nullptr, &nCount);
        if (!pGame->SwapItemContainer(nContainer, k, &pCursor, &nRef, CountOf(nCount), FALSE) || pCursor == nullptr) {
            return;
        }
        // Gold goes to the purse instead of a backpack slot. The item is handed to
        // AddDisposableItem and pCursor is cleared, otherwise the last step would stow an item
        // already given away.
        if (pCursor->IsNamed("MISC07")) {
            PlatformLog("Container panel: %u gold into the purse", static_cast<unsigned>(pCursor->m_useCount1));
            pGame->AddPartyGold(pCursor->m_useCount1);
            pGame->AddDisposableItem(pCursor);
            pCursor = nullptr;
        } else {
            SHORT nFree = -1;
            // A slot whose icon is empty counts as free, and the search stops at the first one.
            // The item is not joined to a stack already in the backpack.
            for (SHORT s = E::SLOT_BACKPACK; s < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS && nFree < 0; s++) {
                pGame->GetInventoryItemInfo(nPortrait, s, nullptr, nullptr, &cIcon, nullptr, nullptr);
                if (cIcon.IsEmpty()) nFree = s;
            }
            if (nFree >= 0) {
                // Two slots make a row and two rows show, so the list scrolls only if the free
                // slot is out of sight. The sixth backpack slot has index 5 and row 2; with top
                // row 0 the list moves to 2. Row 7 is capped at 6, where rows 6 and 7 show.
                const LONG nRow = (nFree - E::SLOT_BACKPACK) / 2;
                if (nRow < m_nPersonalTopRow || nRow > m_nPersonalTopRow + 1) {
                    ScrollContainerList(FALSE, std::min(nRow, PERSONAL_TOP_MAX));
                }
                const WORD nUnits = CountOf(pCursor->GetMaxStackable() > 1 ? pCursor->m_useCount1 : 0);
                // The name, category and look are read before the swap, because pCursor is null
                // once the item has been placed.
                const CString sName = pCursor->GetResRef().GetResRefString();
                const WORD nCategory = pCursor->GetItemType();
                const WORD nLook = pCursor->GetAnimationCode();
                // Both conditions matter: a call that returns TRUE but leaves something in pCursor
                // is not a finished move, and the code below still has to find that item a place.
                if (pGame->SwapItemPersonalInventory(nPortrait, &pCursor, nFree, &nRef, nUnits, FALSE, FALSE) &&
                    pCursor == nullptr) {
                    PlatformLog("Container panel: %s into the backpack", static_cast<LPCSTR>(sName));
                    PlaySwapSound(nCategory, nLook);
                }
            }
            if (pCursor != nullptr) {
                // No room: the item goes back. The move told the container's
                // controller of the emptied slot already; nothing more is
                // sent for an item that reached the backpack.
                const WORD nUnits = CountOf(pCursor->GetMaxStackable() > 1 ? pCursor->m_useCount1 : 0);
                if (!pGame->SwapItemContainer(nContainer, k, &pCursor, &nRef, nUnits, FALSE) || pCursor != nullptr) {
                    // Tried when the slot the item came from does not take it back.
                    pGame->SwapItemContainer(nContainer, CGameContainer::SLOT_APPEND, &pCursor, &nRef, nUnits, FALSE);
                }
            }
        }
    } else if (nControl >= FIRST_BACKPACK_BUTTON && nControl < FIRST_BACKPACK_BUTTON + BACKPACK_BUTTONS) {
        // Two slots for each row scrolled past plus the button's place: top row 2 and button 11
        // give 4 + 1, the slot at index 5 of the backpack.
        const SHORT s = static_cast<SHORT>(E::SLOT_BACKPACK + m_nPersonalTopRow * 2 + (nControl - FIRST_BACKPACK_BUTTON));
        pGame->GetInventoryItemInfo(nPortrait, s, nullptr, nullptr, nullptr, nullptr, &nCount);
        if (!pGame->SwapItemPersonalInventory(nPortrait, &pCursor, s, &nRef, CountOf(nCount), FALSE, FALSE) ||
            pCursor == nullptr) {
            return;
        }
        const SHORT nSlots = static_cast<SHORT>(pGame->GetNumContainerItems(nContainer));
        // Starts at the number of slots, which means that no gap was found; the loop ends as soon
        // as an empty icon gives a lower one. In a container of 9 filled slots the item is offered
        // to slot 9, one past the last.
        SHORT j = nSlots;
        for (SHORT i = 0; i < nSlots && j == nSlots; i++) {
            pGame->GetContainerItemInfo(nContainer, i, nullptr, nullptr, &cIcon, nullptr, nullptr);
            if (cIcon.IsEmpty()) j = i;
        }
        // Six slots show at a time. With top row 1 these are 3 to 8, so slot 9 scrolls the list to
        // row 3. The limit in ScrollContainerList does not cut this short, as 9 items already
        // count as 3 rows.
        if (j < m_nContainerTopRow * 3 || j > m_nContainerTopRow * 3 + 5) ScrollContainerList(TRUE, j / 3);
        const WORD nUnits = CountOf(pCursor->GetMaxStackable() > 1 ? pCursor->m_useCount1 : 0);
        // Taken now because the sound is played after the move, when pCursor is null.
        const WORD nCategory = pCursor->GetItemType();
        const WORD nLook = pCursor->GetAnimationCode();
        // The places are tried in order: the chosen slot, then SLOT_APPEND, then the backpack slot
        // the item came from. Each later attempt runs only while pCursor still holds the item.
        if (!pGame->SwapItemContainer(nContainer, j, &pCursor, &nRef, nUnits, FALSE) || pCursor != nullptr) {
            pGame->SwapItemContainer(nContainer, CGameContainer::SLOT_APPEND, &pCursor, &nRef, nUnits, FALSE);
        }
        if (pCursor != nullptr) pGame->SwapItemPersonalInventory(nPortrait, &pCursor, s, &nRef, nUnits, FALSE, FALSE);
        // Moved, or back in its backpack slot.
        if (pCursor == nullptr) PlaySwapSound(nCategory, nLook);
    }
    if (pCursor != nullptr) {
        // Nowhere took it: the game's last resort takes it over.
        PlatformLog("Container panel: %s had no place; stowed in the opener's backpack",
                    static_cast<LPCSTR>(pCursor->GetResRef().GetResRefString()));
        pGame->StowItemInBackpack(pCursor, nOpener);
    }
    // The whole panel is redrawn because a move changes both lists. The opener's load and the
    // purse are read again after the last attempt to place the item, so they show where it ended
    // up.
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_CONTAINER)) pPanel->InvalidateRect(nullptr);
    UpdateContainerEncumbrance();
    UpdateContainerGold();
}
