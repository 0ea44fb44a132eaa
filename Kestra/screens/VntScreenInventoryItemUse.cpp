// The item description's two buttons and what they do: identification by
// lore, by a memorised spell or by a scroll, writing a scroll into the spell
// book with its delayed result, drinking a potion and opening a bag.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "screens/ButtonData.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenWorld.h"
#include "script/AIAction.h"
#include "screens/controls/InventoryPopupControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Drives the two buttons of the item description and carries out what they do to the popup's item.
// UpdateItemDescriptionButtons sets a mode for each button from the item, and the enabling checks
// and click handlers then act on those modes. Members are reached through WithSelectedMember,
// which runs its function with the selected member held. Learning a scroll happens in two stages:
// LearnScroll sends the effect as a message, and UpdateLearnCheck looks in the spell book on a
// later call to report the result.
constexpr DWORD CONTROL_ABILITY_BUTTON = 8;
constexpr DWORD CONTROL_USE_BUTTON = 9;
constexpr SHORT ACTION_DRINK = 34;
constexpr BYTE CLASS_MAGE = 1;
constexpr BYTE CLASS_BARD = 5;

// Mode 0 is an identified item, whose button opens the ability panel; mode 1 is an unidentified
// one, whose button offers identification.
LONG AbilityButtonText(LONG nMode) { return nMode == 0 ? 11960 : 14133; }

// Mode 1 is for scrolls and 3 for bags; 0 and 2 both drink and differ only in their text. Any
// other mode gives -1.
LONG UseButtonText(LONG nMode) {
    static const LONG s_aTexts[] = {19392, 17104, 10874, 24891};
    return nMode >= 0 && nMode <= 3 ? s_aTexts[nMode] : -1;
}

BOOL IsIdentified(const CItem* pItem) { return (pItem->m_flags & CItem::FLAG_IDENTIFIED) != 0; }

void RefreshActionBar() {
    if (CVntGame* pGame = Game()) pGame->m_cButtonArray.UpdateButtons();
}

// The level of a spell resource (1 to 9), 0 when it has none or cannot be
// read.
WORD SpellLevel(const CResRef& cName, DWORD* pExclusion = nullptr) {
    if (cName.IsEmpty()) return 0;
    CSpell cSpell(cName);
    WORD nLevel = 0;
    if (cSpell.Demand()) {
        nLevel = cSpell.GetLevel();
        if (pExclusion != nullptr) *pExclusion = cSpell.GetExclusionFlags();
    }
    cSpell.Release();
    return nLevel >= 1 && nLevel <= 9 ? nLevel : 0;
}

}  // namespace

// Names the spell a scroll teaches, taken from the first effect of its ability 1. The result is
// empty for a null item, another category, a missing effect or an effect other than LEARN_OPCODE,
// so callers use it as the test for a learnable scroll.
CResRef CScreenInventory::GetScrollSpell(const CItem* pItem) {
    if (pItem == nullptr || pItem->GetItemType() != CATEGORY_SCROLL) return CResRef();
    CGameEffect* pEffect = pItem->GetAbilityEffect(1, 0, nullptr);
    if (pEffect == nullptr) return CResRef();
    CResRef cSpell;
    // GetAbilityEffect hands over an effect that must be deleted here, so the name is copied out
    // first.
    if (pEffect->m_effectId == static_cast<DWORD>(LEARN_OPCODE)) cSpell = pEffect->m_res;
    delete pEffect;
    return cSpell;
}

// ---------------------------------------------------------------------------
// The description's buttons

void CScreenInventory::InitItemDescriptionPopup() {
    WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
        CItem* pItem = GetPopupItem();
        if (pItem == nullptr) return;
        // Lore equal to the requirement is enough: 40 identifies an item that needs 40. The flag
        // is set on the item itself, so it stays identified after the popup closes.
        if (!IsIdentified(pItem) && cSprite.m_derivedStats.m_nLore >= static_cast<SHORT>(pItem->GetLoreToIdentify())) {
            pItem->m_flags |= CItem::FLAG_IDENTIFIED;
            RefreshActionBar();
        }
    });
}

// An unchanged mode returns at once and leaves the text alone. The mode is recorded even when the
// panel is absent, because IsAbilityButtonEnabled and the click handler decide by it.
void CScreenInventory::SetAbilityButtonMode(LONG nMode) {
    if (m_nAbilityButtonMode == nMode) return;
    m_nAbilityButtonMode = nMode;
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_DESCRIPTION)) {
        if (auto* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CONTROL_ABILITY_BUTTON))) {
            p->SetText(FetchString(AbilityButtonText(nMode)));
        }
    }
}

void CScreenInventory::SetUseButtonMode(LONG nMode) {
    if (m_nUseButtonMode == nMode) return;
    m_nUseButtonMode = nMode;
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_DESCRIPTION)) {
        if (auto* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CONTROL_USE_BUTTON))) {
            p->SetText(FetchString(UseButtonText(nMode)));
        }
    }
}

void CScreenInventory::UpdateItemDescriptionButtons() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_DESCRIPTION);
    if (pPanel == nullptr || m_nPopupControl <= 0) return;
    CItem* pItem = nullptr;
    GetControlItemInfo(static_cast<DWORD>(m_nPopupControl), &pItem, nullptr, nullptr, nullptr, nullptr);
    if (pItem == nullptr) return;
    // Both modes must be set before the two enabling checks below, which read them; the other way
    // round they would judge this item by the previous one's modes.
    SetAbilityButtonMode(IsIdentified(pItem) ? 0 : 1);
    const WORD nCategory = pItem->GetItemType();
    if (nCategory == CATEGORY_POTION) {
        SetUseButtonMode(pItem->GetResRef().IsEqualText("GBERRY") ? 2 : 0);
    } else if (nCategory == CATEGORY_BAG) {
        SetUseButtonMode(3);
    } else {
        // Everything that is neither potion nor bag gets the scroll mode. For items that teach
        // nothing, IsUseButtonEnabled finds no spell and keeps the button off.
        SetUseButtonMode(1);
    }
    const BOOL bAbility = IsAbilityButtonEnabled();
    const BOOL bUse = IsUseButtonEnabled();
    if (CUIControlBase* p = pPanel->GetControl(CONTROL_ABILITY_BUTTON)) {
        p->SetActive(bAbility);
        p->SetInactiveRender(bAbility);
    }
    if (CUIControlBase* p = pPanel->GetControl(CONTROL_USE_BUTTON)) {
        p->SetActive(bUse);
        p->SetInactiveRender(bUse);
    }
}

// An unidentified item can always be offered for identification. An identified one needs more than
// one ability to choose from, and must lie in a weapon or quick item slot.
BOOL CScreenInventory::IsAbilityButtonEnabled() {
    CItem* pItem = GetPopupItem();
    if (pItem == nullptr) return FALSE;
    if (m_nAbilityButtonMode == 1) return TRUE;
    if (pItem->GetItemType() == CATEGORY_SCROLL) return FALSE;
    BOOL bEnabled = FALSE;
    const LONG nControl = m_nPopupControl;
    WithSelectedMember(FALSE, [&](CGameSprite& cSprite) {
        WORD nLocation = 0;
        if (nControl >= 1 && nControl <= 4) nLocation = CGameSprite::LOCATION_WEAPON;
        if (nControl >= 5 && nControl <= 7) nLocation = CGameSprite::LOCATION_ITEM;
        // Leaves for backpack, worn and ground controls, so only controls 1 to 7 are turned into a
        // slot below.
        if (nLocation == 0) return;
        CButtonDataList* pList =
            cSprite.GetItemAbilityButtons(GetSlotFromControlId(static_cast<DWORD>(nControl)), nLocation, -1);
        if (pList == nullptr) return;
        // A single ability leaves nothing to choose. The list and its buttons are then deleted, as
        // they were made for this call.
        bEnabled = pList->GetCount() > 1;
        while (!pList->IsEmpty()) delete pList->RemoveHead();
        delete pList;
    });
    return bEnabled;
}

// Outside mode 1 this asks whether the selected member can use the potion or bag. In mode 1 the
// member must be able to write the scroll's spell into the book, and each test below can rule that
// out.
BOOL CScreenInventory::IsUseButtonEnabled() {
    CItem* pItem = GetPopupItem();
    CVntGame* pGame = Game();
    if (pItem == nullptr || pGame == nullptr) return FALSE;
    const WORD nCategory = pItem->GetItemType();
    if (m_nUseButtonMode != 1) {
        return (nCategory == CATEGORY_POTION || nCategory == CATEGORY_BAG) &&
               pGame->CanUseItem(static_cast<SHORT>(GetSelectedCharacter()), pItem, nullptr, TRUE);
    }
    const CResRef cSpell = GetScrollSpell(pItem);
    if (cSpell.IsEmpty()) return FALSE;
    BOOL bEnabled = FALSE;
    WithSelectedMember(FALSE, [&](CGameSprite& cSprite) {
        const CAIObjectType* pType = cSprite.GetAIType();
        if (pType == nullptr || !(pType->HasActiveClass(CLASS_MAGE, TRUE) || pType->HasActiveClass(CLASS_BARD, TRUE))) {
            return;
        }
        DWORD nExclusion = 0;
        const WORD nLevel = SpellLevel(cSpell, &nExclusion);
        // Level 0 means the spell could not be read or has no usable level. One exclusion bit
        // shared with the member's kit is enough to refuse.
        if (nLevel == 0 || (nExclusion & cSprite.GetKit()) != 0) return;
        const CRuleTables& cRules = pGame->m_cRuleTables;
        // The first intelligence value is the highest level allowed: with 5, a level 5 spell
        // passes (4 is below 5) and a level 6 spell does not.
        if (static_cast<LONG>(nLevel) - 1 >= cRules.GetIntModFirst(cSprite.m_derivedStats)) return;
        const SHORT nIndex = static_cast<SHORT>(nLevel - 1);
        if (cSprite.FindKnownSpellMage(cSpell, nIndex) >= 0) return;
        // The second intelligence value limits how many spells of one level may be known; with a
        // limit of 9 and 9 known, the button is off.
        bEnabled = cSprite.m_knownSpellsMage[nIndex].GetCount() < cRules.GetIntModSecond(cSprite.m_derivedStats);
    });
    return bEnabled;
}

// For click handlers: the item may have left its slot while the description was open. The popup is
// then closed with a message, and the caller must stop on null.
CItem* CScreenInventory::GetPopupItemOrDismiss() {
    CItem* pItem = GetPopupItem();
    if (pItem != nullptr) return pItem;
    DismissPopup();
    SetMessage(STRREF_ITEM_GONE, COLOR_WHITE);
    return nullptr;
}

void CScreenInventory::OnAbilityButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CItem* pItem = GetPopupItemOrDismiss();
    if (pItem == nullptr) return;
    // The check is made again at the click, since the member or the item may have changed since
    // the button was last drawn.
    if (!IsAbilityButtonEnabled()) return;
    if (m_nAbilityButtonMode == 0) {
        SummonPopup(PANEL_ABILITY);
    } else {
        static const LONG s_aButtons[] = {17105, 17106, 13727};
        ShowMessage(ERROR_IDENTIFY, 19394, 3, s_aButtons, PANEL_MESSAGE3);
    }
}

void CScreenInventory::OnUseButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CItem* pItem = GetPopupItemOrDismiss();
    if (pItem == nullptr) return;
    if (!IsUseButtonEnabled()) return;
    switch (m_nUseButtonMode) {
        case 1:
            // LearnScroll finds the scroll through m_nPopupControl, so it must run before the
            // popup is dismissed; DrinkPotion below depends on the same order.
            LearnScroll();
            DismissPopup();
            break;
        case 3: {
            const CResRef cBag = pItem->GetResRef();
            WithSelectedMember(FALSE, [&](CGameSprite& cSprite) {
                CScreenWorld* pWorld = CScreenWorld::Get();
                if (pWorld != nullptr && cSprite.GetAIType() != nullptr) {
                    pWorld->StartStore(*cSprite.GetAIType(), *cSprite.GetAIType(), cBag, TRUE);
                }
            });
            break;
        }
        // Modes 0 and 2 both arrive here.
        default:
            DrinkPotion();
            DismissPopup();
            PlayGuiSound(CResRef("GAM_07"));
            break;
    }
}

// ---------------------------------------------------------------------------
// Identification

void CScreenInventory::IdentifySpell() {
    WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
        cSprite.SpendMemorizedSpell(CString("SPWI110"));
        CItem* pItem = GetPopupItem();
        if (pItem == nullptr) return;
        // With the flag set, the next UpdateItemDescriptionButtons moves the first button from
        // identifying to abilities, hence the panel update that follows.
        pItem->m_flags |= CItem::FLAG_IDENTIFIED;
        RefreshActionBar();
        UpdatePopupPanel(PANEL_DESCRIPTION);
    });
}

void CScreenInventory::IdentifyScroll() {
    WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
        const SHORT nSlot = cSprite.FindItemSlot(CString("SCRL75"), 0, FALSE);
        CItem* pScroll = nSlot >= 0 ? cSprite.m_equipment.m_items[nSlot] : nullptr;
        // The button was enabled only with the scroll there; a peer may have
        // taken it since, and then nothing is spent or identified.
        if (pScroll == nullptr) return;
        // The test for more than 0 matters because the count is a WORD: lowering 0 by 1 would wrap
        // to 65535.
        if (pScroll->m_useCount1 > 0) pScroll->SetUsageCount(0, static_cast<WORD>(pScroll->m_useCount1 - 1));
        cSprite.UseItemCharge(nSlot, 0);
        // Looked up only after the scroll is spent, because spending it can empty a slot, and the
        // popup may be showing that very scroll.
        CItem* pItem = GetPopupItem();
        if (pItem == nullptr) return;
        pItem->m_flags |= CItem::FLAG_IDENTIFIED;
        RefreshActionBar();
        UpdatePopupPanel(PANEL_DESCRIPTION);
    });
}

// ---------------------------------------------------------------------------
// Writing a scroll into the book

BOOL CScreenInventory::LearnScroll() {
    // Spends the scroll in the popup's slot and sends its effect to the member. Returns TRUE once
    // the effect is on its way, not when the spell is known; that is settled later by
    // UpdateLearnCheck.
    if (m_nPopupControl <= 0) return FALSE;
    const SHORT nSlot = GetSlotFromControlId(static_cast<DWORD>(m_nPopupControl));
    // The member is held before the scroll is spent, and the scroll read
    // from it under that hold: a member that cannot be held keeps it.
    CResRef cSpell;
    WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
        CItem* pScroll = cSprite.m_equipment.m_items[nSlot];
        const CResRef cTaught = GetScrollSpell(pScroll);
        if (cTaught.IsEmpty()) return;
        // Taken before the charge is used, since pScroll may no longer exist afterwards. The
        // effect is not deleted here; it leaves with the message below.
        CGameEffect* pEffect = pScroll->GetAbilityEffect(1, 0, &cSprite);
        if (pEffect == nullptr) return;
        if (pScroll->m_useCount1 > 0) pScroll->SetUsageCount(0, static_cast<WORD>(pScroll->m_useCount1 - 1));
        // Only a used-up scroll is taken away here; the count is lowered once.
        cSprite.UseItemCharge(nSlot, 0);
        CButtonData cButton;
        cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
        cButton.m_abilityRef.m_slot = nSlot;
        cButton.m_abilityRef.m_abilityIndex = 0;
        // Lowers the count shown on a quick slot that refers to this item, matching the one scroll
        // spent.
        cSprite.AdjustQuickSlotCount(cButton, -1, FALSE);
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, cSprite.GetId(), cSprite.GetId()),
                                                      FALSE);
        // Set as the last step, so an empty name after the hold means that nothing was spent or
        // sent.
        cSpell = cTaught;
    });
    if (cSpell.IsEmpty()) return FALSE;
    StartLearnCheck(cSpell);
    return TRUE;
}

// Starting at 1 makes the first UpdateLearnCheck only count down and the second one look in the
// book, which leaves time for the effect message to be handled.
void CScreenInventory::StartLearnCheck(const CResRef& cSpell) {
    m_cResLearnSpell = cSpell;
    m_nLearnCountdown = 1;
}

// With no name the check is skipped at 0, and the next update takes the countdown to -1, where it
// rests.
void CScreenInventory::ClearLearnCheck() {
    m_cResLearnSpell = CResRef();
    m_nLearnCountdown = 0;
}

// Runs the countdown 1, 0, -1 and checks the book only at 0 with a name set. The name is not
// cleared afterwards; the -1 is what keeps the result from being reported again.
void CScreenInventory::UpdateLearnCheck() {
    if (m_nLearnCountdown == 0 && !m_cResLearnSpell.IsEmpty()) {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        const WORD nLevel = SpellLevel(m_cResLearnSpell);
        if (nLevel != 0) {
            BOOL bKnown = FALSE;
            const BOOL bHeld = WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
                // Known spells are kept by level counting from 0, so a level 3 spell is looked for
                // under index 2.
                bKnown = cSprite.FindKnownSpellMage(m_cResLearnSpell, static_cast<SHORT>(nLevel - 1)) >= 0;
            });
            // No result is shown when the member could not be held, and since the countdown still
            // moves on, the check is not tried again.
            if (bHeld) {
                PlatformLog("Inventory screen: %s %s the book", static_cast<LPCSTR>(m_cResLearnSpell.GetResRefString()),
                            bKnown ? "is written into" : "could not be written into");
                PlayGuiSound(CResRef(bKnown ? "GAM_44" : "EFF_M10"));
                static const LONG s_aButtons[] = {11973};
                ShowMessage(ERROR_LEARN_RESULT, bKnown ? 10830 : 10831, 1, s_aButtons, PANEL_MESSAGE1);
            }
        }
    }
    if (m_nLearnCountdown >= 0) m_nLearnCountdown--;
}

// ---------------------------------------------------------------------------
// Potions

void CScreenInventory::DrinkPotion() {
    // Checks the item once more and queues the drinking as an action on the member. The potion is
    // not touched here; the action carries its slot.
    if (m_nPopupControl <= 0) return;
    CItem* pItem = nullptr;
    GetControlItemInfo(static_cast<DWORD>(m_nPopupControl), &pItem, nullptr, nullptr, nullptr, nullptr);
    if (pItem == nullptr || pItem->GetItemType() != CATEGORY_POTION) return;
    const SHORT nSlot = GetSlotFromControlId(static_cast<DWORD>(m_nPopupControl));
    CVntGame* pGame = Game();
    const LONG nId = pGame->GetPortraitCharacterId(GetSelectedCharacter());
    if (nId == CGameObjectArray::INVALID_INDEX) return;
    CAIObjectType cSelf;
    // The member is both the one acting and the target, so the same id goes into the action and
    // into both ends of the message.
    cSelf.m_nInstance = nId;
    const CAIAction cAction(ACTION_DRINK, cSelf, nSlot, 0, 0);
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddAction(cAction, nId, nId), FALSE);
}

// ---------------------------------------------------------------------------
// The description's contents

void CScreenInventory::UpdateItemDescriptionPopup(BOOL bResetTop) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_DESCRIPTION);
    if (pPanel == nullptr) return;
    // Makes the mouse wheel scroll this description; null when the panel has no such scroll bar.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(6));
    CItem* pItem = GetPopupItem();
    if (pItem == nullptr) return;
    if (auto* p = dynamic_cast<CUIControlButtonInventoryDescriptionPicture*>(pPanel->GetControl(7))) {
        p->SetPicture(pItem->GetDescriptionPicture());
    }
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(5))) {
        // The top line is read before the text is removed, so a refresh keeps the reader's place.
        // If the new text has no line at that index, the position is null and the top is left
        // alone.
        const LONG nTop = bResetTop ? 0 : pText->GetTopLineIndex();
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(pItem->GetDescription())));
        if (POSITION pos = pText->GetLinePosition(nTop)) pText->SetTopString(pos);
    }
    if (auto* p = dynamic_cast<CUIControlButtonInventoryDescriptionIcon*>(pPanel->GetControl(2))) p->SetItem(pItem);
    if (dynamic_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_DESCRIPTION_NAME)) != nullptr) {
        LabelPrintf(pPanel, LABEL_DESCRIPTION_NAME, "%s", static_cast<LPCSTR>(FetchString(pItem->GetName())));
    }
    if (dynamic_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_DESCRIPTION_NOTE)) != nullptr) {
        // The note is shown only for an unidentified item. It is blanked otherwise, so the text
        // does not linger after identification.
        if (IsIdentified(pItem)) {
            LabelPrintf(pPanel, LABEL_DESCRIPTION_NOTE, "%s", "");
        } else {
            LabelPrintf(pPanel, LABEL_DESCRIPTION_NOTE, "%s", static_cast<LPCSTR>(FetchString(17108)));
        }
    }
    // Called last, so that the buttons follow the item's present state, including an
    // identification made while the panel was open.
    UpdateItemDescriptionButtons();
    pPanel->InvalidateRect(nullptr);
}
