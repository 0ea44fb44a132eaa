// The inventory's stack of pop-up panels, their done and cancel paths, the
// colour and quantity pop-ups, the message pop-ups with the rest question and
// the identify question, and the ability choice of the quick slots.
#include <cstdio>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteLook.h"
#include "objects/GameObjectArray.h"
#include "screens/ButtonData.h"
#include "screens/VntButtonArray.h"
#include "screens/VntScreenInventory.h"
#include "screens/controls/InventoryPopupControls.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Runs the inventory's pop-ups from opening to answer. Opening a panel prepares its state, shows
// and enables it, then fills its controls; a panel that is uncovered again skips the preparation.
// Done applies what was chosen, Cancel drops it, and both then take the top panel off the stack.
// The steps share member variables: the slot control the pop-up is about, the quantity, colour or
// ability chosen, and the kind, text and buttons of a message. Callers set those a panel reads
// before summoning it.
void DeleteButtonList(CButtonDataList* pList) {
    if (pList == nullptr) return;
    while (!pList->IsEmpty()) delete pList->RemoveHead();
    // The entries were deleted one by one above, since the list holds plain pointers and the
    // caller's ownership covers both.
    delete pList;
}

// Panel controls 1 to 4 are the quick weapons and 5 to 7 the quick items. Taking off the first
// number gives the index the creature uses: control 6 is quick item 1.
constexpr SHORT FIRST_QUICK_WEAPON_CONTROL = 1;
constexpr SHORT LAST_QUICK_WEAPON_CONTROL = 4;
constexpr SHORT FIRST_QUICK_ITEM_CONTROL = 5;
constexpr SHORT LAST_QUICK_ITEM_CONTROL = 7;
// An item ability of this type fires what the quiver holds.
constexpr BYTE ABILITY_LAUNCHER = 4;

// Looks at ability 0 alone. A null item or one without that ability is not a launcher.
BOOL IsLauncher(const CItem* pItem) {
    CItemAbility cAbility;
    return pItem != nullptr && pItem->GetAbility(0, cAbility) && cAbility.GetType() == ABILITY_LAUNCHER;
}

}  // namespace

// ---------------------------------------------------------------------------
// The stack

void CScreenInventory::SummonPopup(DWORD nPanel) {
    // Capture is let go before the stack changes, so that an edit control on a panel about to be
    // covered does not go on taking the keys.
    ReleaseKeyboardCapture();
    if (PushPopup(nPanel)) UpdateCursorShape();
}

void CScreenInventory::DismissPopup() {
    ReleaseKeyboardCapture();
    if (PopPopup()) UpdateCursorShape();
}

// The order matters: updating reads what the initialising step set, such as the ability list or
// the number of message buttons.
void CScreenInventory::OnPopupOpened(CUIPanel* pPanel) {
    InitPopupPanel(pPanel->m_nID);
    ActivatePopupPanel(pPanel->m_nID, TRUE);
    EnablePopupPanel(pPanel->m_nID, TRUE);
    UpdatePopupPanel(pPanel->m_nID);
    PlatformLog("Inventory screen: pop-up %u shown", static_cast<unsigned>(pPanel->m_nID));
}

void CScreenInventory::OnPopupClosed(CUIPanel* pPanel) {
    ActivatePopupPanel(pPanel->m_nID, FALSE);
    PlatformLog("Inventory screen: pop-up %u closed", static_cast<unsigned>(pPanel->m_nID));
}

// A covered panel is disabled but not hidden. On its return it is updated without being
// initialised again, so a choice made before it was covered is kept.
void CScreenInventory::OnPopupCovered(CUIPanel* pPanel, BOOL bCovered) {
    if (bCovered) {
        EnablePopupPanel(pPanel->m_nID, FALSE);
        return;
    }
    ActivatePopupPanel(pPanel->m_nID, TRUE);
    EnablePopupPanel(pPanel->m_nID, TRUE);
    UpdatePopupPanel(pPanel->m_nID);
}

void CScreenInventory::OnMainPanelCovered(BOOL bCovered) {
    if (bCovered) {
        EnableMainPanel(FALSE);
        return;
    }
    // The main panels' return plays its own sound.
    m_cLastPopupSound = g_cSoundPopupHide;
    EnableMainPanel(TRUE);
    // TRUE also wipes the message line, so a message from before the pop-up does not come back
    // with the panel.
    UpdateMainPanel(TRUE);
}

void CScreenInventory::ActivatePopupPanel(DWORD nPanel, BOOL bShow) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    // When ShowPopupOver returns FALSE, no sound is played and the last pop-up sound stays as it
    // was.
    if (!ShowPopupOver(pPanel, bShow, PANEL_MAIN)) return;
    m_cLastPopupSound = g_cSoundPopupShow;
    PlayGuiSound(m_cLastPopupSound);
}

void CScreenInventory::EnablePopupPanel(DWORD nPanel, BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    pPanel->SetEnabled(bEnable);
    // The item description's buttons are worked out again after any pop-up is switched, because
    // the blanket SetEnabled may have changed them.
    UpdateItemDescriptionButtons();
}

void CScreenInventory::InitPopupPanel(DWORD nPanel) {
    switch (nPanel) {
        case PANEL_COLOR:
            // Editing starts from the member's present colour. The remainder keeps the index
            // within the seven ranges: 9 becomes 2.
            WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
                m_nColorValue = cSprite.GetColorRangeValues()[m_nColorRange % 7];
            });
            break;
        // Nothing is prepared here, so m_nPopupControl and m_nQuantity must be set before this
        // panel is summoned.
        case PANEL_QUANTITY:
            break;
        case PANEL_DESCRIPTION:
            InitItemDescriptionPopup();
            break;
        case PANEL_ABILITY:
            InitAbilityPopup();
            break;
        case PANEL_MESSAGE1:
        case PANEL_MESSAGE2:
        case PANEL_MESSAGE3:
        case PANEL_REST:
            InitMessagePopup(nPanel);
            break;
        // A new pop-up needs a case both here and in UpdatePopupPanel, or the assertion fires when
        // it opens.
        default:
            TK_ASSERT(FALSE);
            break;
    }
}

void CScreenInventory::UpdatePopupPanel(DWORD nPanel) {
    switch (nPanel) {
        case PANEL_COLOR:
            break;
        case PANEL_QUANTITY:
            UpdateQuantityPopup();
            break;
        case PANEL_DESCRIPTION:
            UpdateItemDescriptionPopup(TRUE);
            break;
        case PANEL_ABILITY:
            UpdateAbilityPopup();
            break;
        case PANEL_MESSAGE1:
        case PANEL_MESSAGE2:
        case PANEL_MESSAGE3:
        case PANEL_REST:
            UpdateMessagePopup(nPanel);
            break;
        default:
            TK_ASSERT(FALSE);
            break;
    }
}

void CScreenInventory::OnDonePopup() {
    CUIPanel* pTop = GetTopPopupPanel();
    if (pTop == nullptr) return;
    const DWORD nTop = pTop->m_nID;
    // For these panels Done is a press of the first button, and it is still subject to that button
    // being enabled. On the rest question it gives answer 0.
    if (nTop == PANEL_MESSAGE1 || nTop == PANEL_MESSAGE2 || nTop == PANEL_REST) {
        OnErrorButtonClick(0);
        return;
    }
    // The identify question has no default answer: only its buttons act.
    if (nTop == PANEL_MESSAGE3) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
        switch (nTop) {
            case PANEL_COLOR: {
                const BYTE nRange = static_cast<BYTE>(m_nColorRange % 7);
                // The colour goes into the base stats and into the animation: the first is the
                // value the creature keeps, the second the picture on screen.
                cSprite.BaseStat(CGAMESPRITE_BASESTATS_COLORS + nRange) = m_nColorValue;
                cSprite.m_animation.SetColorRange(nRange, m_nColorValue);
                // The shield, helmet and weapon layers take the same colour;
                // an animation without such a layer ignores its range.
                for (BYTE nLayer : {32, 48, 16}) {
                    // Range 2, for example, is also set as ranges 34, 50 and 18.
                    cSprite.m_animation.SetColorRange(static_cast<BYTE>(nRange + nLayer), m_nColorValue);
                }
                // Sent after the base stats are written, so the message carries the new colour.
                if (g_pKestraTalvik != nullptr) {
                    g_pKestraTalvik->m_cMessageHandler.AddMessage(
                        new CMessageSetColors(cSprite.GetColorRangeValues(), cSprite.GetId(), cSprite.GetId()), FALSE);
                }
                DismissPopup();
                break;
            }
            case PANEL_QUANTITY:
                // With a quantity of zero or no slot control nothing is moved, and the pop-up just
                // closes.
                if (m_nQuantity > 0 && m_nPopupControl > 0) {
                    SwapWithSlot(static_cast<DWORD>(m_nPopupControl), FALSE, static_cast<WORD>(m_nQuantity), TRUE);
                }
                // Reset after the swap, which still needs the control's number.
                m_nPopupControl = -1;
                DismissPopup();
                break;
            case PANEL_DESCRIPTION:
                m_nPopupControl = -1;
                DismissPopup();
                break;
            case PANEL_ABILITY:
                // The choice has to be applied while m_nChosenAbility and m_nPopupControl still
                // describe this panel; the list shown for choosing is freed afterwards.
                ApplyAbilityChoice(&cSprite);
                SetAbilityButtons(nullptr);
                DismissPopup();
                break;
            default:
                break;
        }
    });
}

// Needs an open pop-up, whereas OnDonePopup returns quietly without one. A colour needs no
// undoing, as m_nColorValue reaches the creature only through Done.
void CScreenInventory::OnCancelPopup() {
    CUIPanel* pTop = GetTopPopupPanel();
    TK_ASSERT(pTop != nullptr);
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    switch (pTop->m_nID) {
        case PANEL_QUANTITY:
        case PANEL_DESCRIPTION:
            m_nPopupControl = -1;
            break;
        case PANEL_ABILITY:
            SetAbilityButtons(nullptr);
            break;
        default:
            break;
    }
    DismissPopup();
}

// Relies on each cancel taking one panel off the stack; otherwise the loop would not end.
void CScreenInventory::ClosePopups() {
    while (!m_lPopupPanels.IsEmpty()) OnCancelPopup();
    // Cancelling a colour, ability or message panel leaves the control number alone, so it is
    // cleared here for all of them.
    m_nPopupControl = -1;
}

// ---------------------------------------------------------------------------
// Quantity

void CScreenInventory::IncreaseCount() {
    if (m_nPopupControl <= 0) return;
    CItem* pItem = nullptr;
    WORD nCount = 0;
    // The size of the stack is read again at each step, so the limit follows the item as it is
    // now.
    GetControlItemInfo(static_cast<DWORD>(m_nPopupControl), &pItem, nullptr, nullptr, nullptr, &nCount);
    if (pItem == nullptr) return;
    // Stops at the whole stack: 5 of 5 stays 5.
    if (m_nQuantity < nCount) m_nQuantity++;
    UpdateQuantityPopup();
}

void CScreenInventory::DecreaseCount() {
    if (m_nPopupControl <= 0) return;
    CItem* pItem = nullptr;
    WORD nCount = 0;
    GetControlItemInfo(static_cast<DWORD>(m_nPopupControl), &pItem, nullptr, nullptr, nullptr, &nCount);
    if (pItem == nullptr) return;
    // One is the lowest this step goes to. The next line then handles a stack that has shrunk: 10
    // chosen with 4 left goes to 9 and then to 4.
    if (m_nQuantity >= 2) m_nQuantity--;
    if (m_nQuantity > nCount) m_nQuantity = nCount;
    UpdateQuantityPopup();
}

void CScreenInventory::UpdateQuantityPopup() {
    if (m_nPopupControl <= 0) return;
    CItem* pItem = nullptr;
    WORD nCount = 0;
    CResRef cIcon;
    GetControlItemInfo(static_cast<DWORD>(m_nPopupControl), &pItem, nullptr, &cIcon, nullptr, &nCount);
    if (pItem == nullptr) return;
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_QUANTITY);
    TK_ASSERT(pPanel != nullptr);
    auto* pIcon = dynamic_cast<CUIControlButtonInventoryQuantityIcon*>(pPanel->GetControl(0));
    auto* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(6));
    TK_ASSERT(pIcon != nullptr);
    TK_ASSERT(pEdit != nullptr);
    // Clamped once more, because the panel is also refreshed on opening and on being uncovered,
    // when neither step function has run.
    if (m_nQuantity > nCount) m_nQuantity = nCount;
    CString sText;
    sText.Format("%d", static_cast<int>(m_nQuantity));
    pEdit->SetText(sText);
    pEdit->InvalidateRect();
    pIcon->SetIcon(cIcon);
}

void CScreenInventory::OnQuantityTyped(const CString& sText) {
    if (m_nPopupControl <= 0) return;
    CItem* pItem = nullptr;
    WORD nCount = 0;
    GetControlItemInfo(static_cast<DWORD>(m_nPopupControl), &pItem, nullptr, nullptr, nullptr, &nCount);
    if (pItem == nullptr) return;
    int n = 0;
    // Reads a leading number, so "12abc" counts as 12. Empty text, words, zero, negative numbers
    // and anything above the stack's size leave the quantity unchanged.
    if (sscanf(static_cast<LPCSTR>(sText), "%d", &n) == 1 && n > 0 && n <= nCount) m_nQuantity = n;
    // Rewritten in every case, so that an entry out of range reverts.
    UpdateQuantityPopup();
}

// ---------------------------------------------------------------------------
// Message pop-ups

void CScreenInventory::SetErrorButtonText(int n, LONG nStrRef) {
    // The index goes straight into a fixed array, so this assertion is the one check on it.
    TK_ASSERT(n >= 0 && n < CSCREENINVENTORY_ERROR_BUTTONS);
    m_strErrorButtons[n] = nStrRef;
}

LONG CScreenInventory::GetErrorButtonText(int n) {
    TK_ASSERT(n >= 0 && n < CSCREENINVENTORY_ERROR_BUTTONS);
    return m_strErrorButtons[n];
}

// Kind, text and buttons have to be stored before the pop-up is summoned, because its initialising
// step reads them.
void CScreenInventory::ShowMessage(LONG nKind, LONG nText, int nButtons, const LONG* pButtons, DWORD nPanel) {
    m_nErrorKind = nKind;
    m_strError = nText;
    // Entries beyond nButtons become -1, so no text of an earlier message remains: one button
    // leaves the second and third at -1.
    for (int i = 0; i < CSCREENINVENTORY_ERROR_BUTTONS; i++) SetErrorButtonText(i, i < nButtons ? pButtons[i] : -1);
    SummonPopup(nPanel);
}

void CScreenInventory::InitMessagePopup(DWORD nPanel) {
    // The number of buttons follows from the panel, not from what ShowMessage was given, so a
    // caller must pick the panel that fits its list.
    switch (nPanel) {
        case PANEL_MESSAGE1: m_nNumErrorButtons = 1; break;
        case PANEL_MESSAGE2: m_nNumErrorButtons = 2; break;
        case PANEL_MESSAGE3:
        case PANEL_REST: m_nNumErrorButtons = 3; break;
        default: TK_ASSERT(FALSE); return;
    }
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    FillMessagePanel(pPanel, m_strError, m_strErrorButtons, m_nNumErrorButtons);
}

void CScreenInventory::UpdateMessagePopup(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    // The states are worked out anew at each update, since the member's spells and items may have
    // changed while the panel was covered.
    for (int i = 0; i < m_nNumErrorButtons; i++) {
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(i)))) {
            pButton->SetEnabled(IsErrorButtonEnabled(i));
        }
    }
}

BOOL CScreenInventory::IsErrorButtonEnabled(int n) {
    // Stays FALSE for an unknown kind and wherever a case leaves the switch early.
    BOOL bEnabled = FALSE;
    WithSelectedMember(FALSE, [&](CGameSprite& cSprite) {
        switch (m_nErrorKind) {
            case ERROR_REST_REFUSED:
            case ERROR_PAUSE_WARNING:
            case ERROR_LEARN_RESULT:
            case ERROR_NO_PAUSE_RIGHT:
                bEnabled = n == 0;
                break;
            case ERROR_REST:
                bEnabled = n >= 0 && n <= 2;
                break;
            case ERROR_IDENTIFY: {
                // The item in question is looked up again at each call, so an item that is gone or
                // already identified turns off the first two buttons.
                CItem* pItem = GetPopupItem();
                const BOOL bUnidentified = pItem != nullptr && (pItem->m_flags & CItem::FLAG_IDENTIFIED) == 0;
                if (n == 0) {
                    // The first button needs an unidentified item and this spell in the member's
                    // memory.
                    bEnabled = bUnidentified && cSprite.HasMemorizedSpell(CResRef("SPWI110"));
                } else if (n == 1) {
                    if (!bUnidentified) break;
                    // The second button needs the scroll among the member's items; a negative slot
                    // means none was found.
                    const SHORT nSlot = cSprite.FindItemSlot(CString("SCRL75"), 0, FALSE);
                    if (nSlot < 0) break;
                    CItem* pScroll = nullptr;
                    CVntGame* pGame = Game();
                    pGame->GetInventoryItemInfo(static_cast<SHORT>(GetSelectedCharacter()), nSlot, &pScroll, nullptr,
                                                nullptr, nullptr, nullptr);
                    // Carrying the scroll is not enough: the member must also be able to use it.
                    bEnabled = pScroll != nullptr &&
                               pGame->CanUseItem(static_cast<SHORT>(GetSelectedCharacter()), pScroll, nullptr, TRUE);
                } else {
                    // The third button does not depend on the item, so the question can be closed
                    // in any case.
                    bEnabled = n == 2;
                }
                break;
            }
            default:
                break;
        }
    });
    return bEnabled;
}

void CScreenInventory::OnErrorButtonClick(int n) {
    TK_ASSERT(n >= 0 && n < CSCREENINVENTORY_ERROR_BUTTONS);
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Checked here as well as on the button itself, because OnDonePopup calls this directly with
    // 0.
    if (!IsErrorButtonEnabled(n)) return;
    switch (m_nErrorKind) {
        case ERROR_REST_REFUSED:
        case ERROR_PAUSE_WARNING:
        case ERROR_LEARN_RESULT:
        case ERROR_NO_PAUSE_RIGHT:
            DismissPopup();
            break;
        case ERROR_REST:
            // The question is closed before it is answered. DismissPopup takes off the top panel,
            // so closing it afterwards could remove a pop-up that the answer had opened.
            DismissPopup();
            AnswerRestQuestion(n);
            break;
        case ERROR_IDENTIFY:
            DismissPopup();
            // Buttons 0 and 1 identify by spell and by scroll; button 2 has nothing more to do
            // once the pop-up is closed.
            if (n == 0) {
                IdentifySpell();
                PlayGuiSound(CResRef("CAS_P04"));
            } else if (n == 1) {
                IdentifyScroll();
                PlayGuiSound(CResRef("CAS_P04"));
            }
            break;
        default:
            TK_ASSERT(FALSE);
            break;
    }
}

void CScreenInventory::RequestRest() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // CanRestParty gets this to fill in when it refuses, and the refusal pop-up shows it as its
    // text.
    LONG nReason = -1;
    if (pGame->CanRestParty(nReason, FALSE, FALSE)) {
        // The order counts: a button's place in this list is the number handed to
        // AnswerRestQuestion.
        static const LONG s_aButtons[] = {17199, 11596, 13727};
        ShowMessage(ERROR_REST, 15358, 3, s_aButtons, PANEL_REST);
    } else {
        static const LONG s_aButtons[] = {11973};
        ShowMessage(ERROR_REST_REFUSED, nReason, 1, s_aButtons, PANEL_MESSAGE1);
    }
}

void CScreenInventory::SetPopupText(DWORD nPanel, DWORD nControl, LONG nStrRef) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    if (pText == nullptr) return;
    // Cleared first, so that opening the panel a second time does not leave the old text standing
    // before the new.
    pText->RemoveAll();
    TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nStrRef)));
}

// ---------------------------------------------------------------------------
// Quick slot abilities

void CScreenInventory::SetAbilityButtons(CButtonDataList* pList) {
    // Takes over the list it is given and deletes the one held before; null just frees it. Without
    // this test, passing the list already held would delete it and keep a dangling pointer.
    if (m_lAbilityButtons == pList) return;
    DeleteButtonList(m_lAbilityButtons);
    m_lAbilityButtons = pList;
}

void CScreenInventory::InitAbilityPopup() {
    WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
        CButtonDataList* pList = nullptr;
        const LONG nControl = m_nPopupControl;
        if (nControl >= FIRST_QUICK_ITEM_CONTROL && nControl <= LAST_QUICK_ITEM_CONTROL) {
            const SHORT nQuick = static_cast<SHORT>(nControl - FIRST_QUICK_ITEM_CONTROL);
            // Passes -1 where ApplyAbilityChoice passes a chosen index, because the panel needs
            // the whole list to choose from.
            pList = cSprite.GetItemAbilityButtons(GetSlotFromControlId(static_cast<DWORD>(nControl)),
                                                  CGameSprite::LOCATION_ITEM, -1);
            cSprite.UpdateQuickItemName(nQuick);
            m_nChosenAbility = cSprite.GetQuickItemButton(nQuick).m_abilityRef.m_abilityIndex;
        } else if (nControl >= FIRST_QUICK_WEAPON_CONTROL && nControl <= LAST_QUICK_WEAPON_CONTROL) {
            const SHORT nQuick = static_cast<SHORT>(nControl - FIRST_QUICK_WEAPON_CONTROL);
            const SHORT nSlot = GetSlotFromControlId(static_cast<DWORD>(nControl));
            pList = cSprite.GetItemAbilityButtons(nSlot, CGameSprite::LOCATION_WEAPON, -1);
            CButtonData cButton;
            cSprite.GetQuickWeaponButton(nQuick, cButton);
            m_nChosenAbility = cButton.m_abilityRef.m_abilityIndex;
            // A launcher's choice is a place in the quiver and not an ability of the weapon, so
            // the quick slot's ability index does not apply. With -1 nothing is marked, and Done
            // changes nothing until a choice is made.
            if (IsLauncher(cSprite.m_equipment.m_items[nSlot])) m_nChosenAbility = -1;
        } else {
            // Any other control gets no list, which leaves the three choices empty and disabled.
            m_nChosenAbility = 0;
        }
        // Called on all three paths, so a list left from an earlier opening is freed even when
        // there is no new one.
        SetAbilityButtons(pList);
    });
    SetPopupText(PANEL_ABILITY, 8, 11322);
}

void CScreenInventory::ApplyAbilityChoice(CGameSprite* pSprite) {
    // A negative index means that nothing was chosen, and the quick slot stays as it is.
    if (pSprite == nullptr || m_nChosenAbility < 0) return;
    const LONG nControl = m_nPopupControl;
    if (nControl >= FIRST_QUICK_ITEM_CONTROL && nControl <= LAST_QUICK_ITEM_CONTROL) {
        const SHORT nQuick = static_cast<SHORT>(nControl - FIRST_QUICK_ITEM_CONTROL);
        // Built anew for the chosen ability alone and deleted below; the list shown in the panel
        // is not touched. If it comes back null or empty, the quick slot keeps its button.
        CButtonDataList* pList = pSprite->GetItemAbilityButtons(GetSlotFromControlId(static_cast<DWORD>(nControl)),
                                                                CGameSprite::LOCATION_ITEM,
                                                                static_cast<SHORT>(m_nChosenAbility));
        if (pList != nullptr && !pList->IsEmpty()) pSprite->SetQuickItemButton(nQuick, *pList->GetHead());
        DeleteButtonList(pList);
    } else if (nControl >= FIRST_QUICK_WEAPON_CONTROL && nControl <= LAST_QUICK_WEAPON_CONTROL) {
        const SHORT nQuick = static_cast<SHORT>(nControl - FIRST_QUICK_WEAPON_CONTROL);
        const SHORT nSlot = GetSlotFromControlId(static_cast<DWORD>(nControl));
        // For a launcher, choice 1 selects the second ammunition slot with ability 0. For another
        // weapon, choice 1 selects ability 1 in the weapon's own slot.
        if (IsLauncher(pSprite->m_equipment.m_items[nSlot])) {
            pSprite->SelectWeaponAbility(
                static_cast<BYTE>(CGameSpriteEquipment::SLOT_AMMO + m_nChosenAbility), 0, TRUE, TRUE);
        } else {
            pSprite->SelectWeaponAbility(static_cast<BYTE>(nSlot), static_cast<BYTE>(m_nChosenAbility), TRUE, TRUE);
        }
        // Asked for after the selection above, and for the weapon's slot even when the selection
        // was of ammunition.
        CButtonDataList* pList =
            pSprite->GetItemAbilityButtons(nSlot, CGameSprite::LOCATION_WEAPON, static_cast<SHORT>(m_nChosenAbility));
        if (pList != nullptr && !pList->IsEmpty()) pSprite->SetQuickWeaponButton(nQuick, *pList->GetHead());
        DeleteButtonList(pList);
    }
    if (Game() != nullptr) {
        // Done last, so the button array sees the quick slots as they are after the change.
        Game()->m_cButtonArray.UpdateState();
    }
}

void CScreenInventory::UpdateAbilityPopup() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_ABILITY);
    TK_ASSERT(pPanel != nullptr);
    // The wheel now scrolls this panel; UpdateMainPanel gives it back to the ground list.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(9));
    CItem* pItem = GetPopupItem();
    if (pItem == nullptr) return;
    // With no list the position is null from the start, and all three rows are emptied below.
    POSITION pos = m_lAbilityButtons != nullptr ? m_lAbilityButtons->GetHeadPosition() : nullptr;
    for (int i = 0; i < 3; i++) {
        auto* pAbility = dynamic_cast<CUIControlButtonInventoryAbility*>(pPanel->GetControl(static_cast<DWORD>(i + 1)));
        TK_ASSERT(pAbility != nullptr);
        // Row i uses control i + 1 and label 0x10000003 + i, so the second row is control 2 with
        // label 0x10000004. The label may be missing; the control may not.
        const DWORD nLabel = 0x10000003 + static_cast<DWORD>(i);
        const BOOL bLabel = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nLabel)) != nullptr;
        if (pos != nullptr) {
            // GetNext also moves the position on and leaves it null after the last entry, so with
            // two abilities the third row takes the other branch.
            const CButtonData* pButton = m_lAbilityButtons->GetNext(pos);
            pAbility->SetButtonData(*pButton);
            pAbility->SetEnabled(TRUE);
            // A choice of -1 matches no row, so none is marked.
            pAbility->SetSelected(i == m_nChosenAbility);
            if (bLabel) LabelPrintf(pPanel, nLabel, "%s", static_cast<LPCSTR>(FetchString(pButton->m_abilityRef.m_tooltipRef)));
        } else {
            // Emptied explicitly, because the controls outlive the pop-up and would still show the
            // previous item's ability.
            pAbility->SetButtonData(CButtonData());
            pAbility->SetEnabled(FALSE);
            pAbility->SetSelected(FALSE);
            if (bLabel) LabelPrintf(pPanel, nLabel, "%s", "");
        }
    }
}
