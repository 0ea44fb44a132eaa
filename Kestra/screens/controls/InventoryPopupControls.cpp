/*
 * Connects the buttons and fields of the inventory's pop-ups to the inventory screen, which holds
 * the state they work on. A click or typed text goes to the screen as a call, sometimes after a
 * member such as the chosen ability or colour value has been set, because those calls carry few or
 * no arguments. In the other direction the setters copy icon and picture names or ability records
 * into the controls and ask for a redraw, and the render methods work from those copies. The main
 * panel's colour swatch is the exception: it reads the viewed member during the render, under a
 * share that it must give back.
 */
#include "screens/controls/InventoryPopupControls.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenInventory.h"
#include "ui/Icon.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Looks the screen up anew on each call, so no control keeps a pointer to it. The result is null
// before the application object exists or when the screen under that id is of another type;
// callers must test it.
CScreenInventory* Inventory() {
    return g_pKestraTalvik != nullptr
               ? dynamic_cast<CScreenInventory*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_INVENTORY))
               : nullptr;
}

void SetStringText(CUIControlButton* pButton, LONG nStrRef) { pButton->SetText(FetchString(nStrRef)); }

// An item icon centred in the button (or at its top left when larger).
BOOL RenderItemIcon(CUIControlButton* pButton, const CResRef& cIcon, BOOL bForce) {
    // The class name in this call matters: the overrides of Render come here, so a virtual call
    // would lead straight back into them and never end.
    if (!pButton->CUIControlButton::Render(bForce)) return FALSE;
    if (cIcon.IsEmpty()) return FALSE;
    const RECT r = pButton->GetScreenRect();
    const BOOL bDouble = pButton->GetManager() != nullptr && pButton->GetManager()->m_bDoubleSize;
    CIcon::RenderIcon(POINT{r.left, r.top}, SIZE{pButton->m_nWidth, pButton->m_nHeight}, r, cIcon, bDouble, 0, 0,
                      FALSE, 0, FALSE);
    return TRUE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Quantity

CUIControlButtonInventoryQuantityIcon::CUIControlButtonInventoryQuantityIcon(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {}

// Redraws without comparing, even when the same icon is set again.
void CUIControlButtonInventoryQuantityIcon::SetIcon(const CResRef& cIcon) {
    m_cIcon = cIcon;
    InvalidateRect();
}

BOOL CUIControlButtonInventoryQuantityIcon::Render(BOOL bForce) { return RenderItemIcon(this, m_cIcon, bForce); }

CUIControlButtonInventoryQuantityCancel::CUIControlButtonInventoryQuantityCancel(CUIPanel* pPanel,
                                                                                 const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT) {
    // The caption is fetched once, at construction; the cancel button of the abilities uses the
    // same string.
    SetStringText(this, 13727);
}

void CUIControlButtonInventoryQuantityCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenInventory* p = Inventory()) p->OnCancelPopup();
}

CUIControlButtonInventoryQuantityDone::CUIControlButtonInventoryQuantityDone(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT) {
    SetStringText(this, 11973);
}

void CUIControlButtonInventoryQuantityDone::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenInventory* p = Inventory()) p->OnDonePopup();
}

CUIControlButtonInventoryQuantityPlusMinus::CUIControlButtonInventoryQuantityPlusMinus(CUIPanel* pPanel,
                                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonAutoRepeat(pPanel, pRecord) {}

// Runs again and again while the button is held, so the item is looked up afresh each time: the
// stack may have left its slot since the last step. A pop-up control of 0 or less leaves pItem
// null and is handled like an item that is gone.
void CUIControlButtonInventoryQuantityPlusMinus::OnRepeat() {
    CScreenInventory* pScreen = Inventory();
    if (pScreen == nullptr) return;
    CItem* pItem = nullptr;
    if (pScreen->m_nPopupControl > 0) {
        pScreen->GetControlItemInfo(static_cast<DWORD>(pScreen->m_nPopupControl), &pItem, nullptr, nullptr, nullptr,
                                    nullptr);
    }
    if (pItem == nullptr) {
        // The lock covers the whole closing sequence and is released by the return.
        CSingleLock lock(GetUILock(), TRUE);
        // Ends the hold before the pop-up goes, through the base class's own release handling, so
        // that the repeating does not outlast the panel.
        CUIControlButtonAutoRepeat::OnLButtonUp(-1, -1);
        pScreen->DismissPopup();
        pScreen->SetMessage(CScreenInventory::STRREF_ITEM_GONE, CScreenInventory::COLOR_WHITE);
        return;
    }
    // The screen does the counting; the id only picks the direction, and any id other than 3 or 4
    // changes nothing.
    if (m_nID == 3) {
        pScreen->IncreaseCount();
    } else if (m_nID == 4) {
        pScreen->DecreaseCount();
    }
}

CUIControlEditInventoryQuantity::CUIControlEditInventoryQuantity(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlEdit(pPanel, pRecord) {}

// The text is handed over before the base class drops the focus, so a quantity typed without Enter
// still reaches the screen. Enter goes through the same OnQuantityTyped, which keeps one set of
// rules for both ways.
void CUIControlEditInventoryQuantity::KillFocus() {
    if (CScreenInventory* p = Inventory()) p->OnQuantityTyped(GetText());
    CUIControlEdit::KillFocus();
}

void CUIControlEditInventoryQuantity::OnEditReturn(const CString& sText) {
    if (CScreenInventory* p = Inventory()) p->OnQuantityTyped(sText);
}

// ---------------------------------------------------------------------------
// Description

CUIControlButtonInventoryDescriptionIcon::CUIControlButtonInventoryDescriptionIcon(CUIPanel* pPanel,
                                                                                   const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {}

// Keeps only names, never the pointer, so the item may go away after the call without harm to the
// drawing. Null clears the icon.
void CUIControlButtonInventoryDescriptionIcon::SetItem(const CItem* pItem) {
    if (pItem == nullptr) {
        m_bItem = FALSE;
        m_cItemName = CResRef();
        m_cIcon = CResRef();
        InvalidateRect();
        return;
    }
    // Items are told apart by resource name alone: a second item of the same name causes no copy
    // and no redraw. m_bItem is tested first so that after a clear the next item is taken even if
    // its name equals the empty one left behind.
    if (m_bItem && !m_cItemName.IsNotEqual(pItem->GetResRef())) return;
    m_bItem = TRUE;
    m_cItemName = pItem->GetResRef();
    m_cIcon = pItem->GetIcon();
    InvalidateRect();
}

BOOL CUIControlButtonInventoryDescriptionIcon::Render(BOOL bForce) {
    return RenderItemIcon(this, m_bItem ? m_cIcon : CResRef(), bForce);
}

CUIControlButtonInventoryDescriptionPicture::CUIControlButtonInventoryDescriptionPicture(
    CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 0, TRUE) {}

// Setting the name already held does nothing, so repeated refreshes of the panel cause no redraw.
void CUIControlButtonInventoryDescriptionPicture::SetPicture(const CResRef& cPicture) {
    if (!m_cPicture.IsNotEqual(cPicture)) return;
    m_cPicture = cPicture;
    InvalidateRect();
}

CUIControlButtonInventoryDone::CUIControlButtonInventoryDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT) {
    SetStringText(this, 11973);
}

void CUIControlButtonInventoryDone::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenInventory* p = Inventory()) p->OnDonePopup();
}

CUIControlButtonInventoryCancel::CUIControlButtonInventoryCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT) {
    SetStringText(this, 13727);
}

void CUIControlButtonInventoryCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenInventory* p = Inventory()) p->OnCancelPopup();
}

CUIControlButtonInventoryAbilities::CUIControlButtonInventoryAbilities(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT) {}

void CUIControlButtonInventoryAbilities::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenInventory* p = Inventory()) p->OnAbilityButtonClick();
}

CUIControlButtonInventoryUse::CUIControlButtonInventoryUse(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT) {}

void CUIControlButtonInventoryUse::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenInventory* p = Inventory()) p->OnUseButtonClick();
}

// ---------------------------------------------------------------------------
// Abilities

CUIControlButtonInventoryAbility::CUIControlButtonInventoryAbility(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {}

// A record counts as unchanged when both its icon and its ability index match the stored one; a
// difference in other fields alone is not copied. If either differs, the whole record is replaced.
void CUIControlButtonInventoryAbility::SetButtonData(const CButtonData& cButton) {
    if (!m_cButtonData.m_icon.IsNotEqual(cButton.m_icon) &&
        m_cButtonData.m_abilityRef.m_abilityIndex == cButton.m_abilityRef.m_abilityIndex) {
        return;
    }
    m_cButtonData = cButton;
    InvalidateRect();
}

// Turns the control id into a zero-based index, so control 3 gives 2. Any other id asserts and
// gives -1, which is no valid choice.
LONG CUIControlButtonInventoryAbility::GetAbilityIndex() const {
    if (m_nID >= 1 && m_nID <= 3) return static_cast<LONG>(m_nID) - 1;
    TK_ASSERT(FALSE);
    return -1;
}

void CUIControlButtonInventoryAbility::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenInventory* pScreen = Inventory();
    // An empty choice is disabled and never clicked; a record without icon
    // from a damaged item is ignored rather than chosen.
    if (pScreen == nullptr || m_cButtonData.m_icon.IsEmpty()) return;
    // Held over both steps, so a drawing that takes the same lock cannot fall between the new
    // choice and the panel's update.
    CSingleLock lock(GetUILock(), TRUE);
    // Stored before the update, so that the panel is refreshed with the new choice already in
    // place.
    pScreen->m_nChosenAbility = GetAbilityIndex();
    pScreen->UpdatePopupPanel(CScreenInventory::PANEL_ABILITY);
}

BOOL CUIControlButtonInventoryAbility::Render(BOOL bForce) {
    if (!CUIControlButtonToggle::Render(bForce)) return FALSE;
    // A choice without an icon is still a finished drawing: the bare button is on screen, hence
    // TRUE.
    if (m_cButtonData.m_icon.IsEmpty()) return TRUE;
    const RECT r = GetScreenRect();
    const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    POINT pt{r.left, r.top};
    // The icon follows the pressed button by one pixel each way: with the button at 100, 200 it is
    // drawn from 101, 201. The rectangle r stays where it was.
    if (m_bPressed) {
        pt.x++;
        pt.y++;
    }
    CIcon::RenderIcon(pt, SIZE{m_nWidth, m_nHeight}, r, m_cButtonData.m_icon, bDouble,
                      m_bEnabled ? 0 : CICON_LOOK_DISABLED, 0, FALSE, 0, FALSE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Message buttons

CUIControlButtonInventoryError::CUIControlButtonInventoryError(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT) {}

void CUIControlButtonInventoryError::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenInventory* pScreen = Inventory();
    // The id itself is the answer passed on, so only 0, 1 and 2 may go through.
    if (pScreen == nullptr || m_nID > 2) return;
    pScreen->OnErrorButtonClick(static_cast<int>(m_nID));
}

// ---------------------------------------------------------------------------
// Colours

CUIControlButtonInventoryColor::CUIControlButtonInventoryColor(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonColorSwatch(pPanel, pRecord, TRUE, FALSE) {
    if (m_nID == 62) m_nToolTipStrRef = 12007;
    if (m_nID == 63) m_nToolTipStrRef = 12008;
}

// Id 62 gives 2 and any other id gives 1. Both the swatch and the click use this, so the colour
// shown is the one the pop-up is opened for.
BYTE CUIControlButtonInventoryColor::GetColorRange() const { return m_nID == 62 ? 2 : 1; }

// Goes from the selected portrait to the character id and from there to the object. On FALSE
// nColor is left untouched, so callers may use it only after TRUE.
BOOL CUIControlButtonInventoryColor::GetSwatchColor(BYTE& nColor) {
    CScreenInventory* pScreen = Inventory();
    CVntGame* pGame = Game();
    if (pScreen == nullptr || pGame == nullptr) return FALSE;
    const LONG nId = pGame->GetPortraitCharacterId(pScreen->GetSelectedCharacter());
    if (nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    // The render's own share: the main thread draws while the update thread
    // may change the member.
    CGameObject* pObject = nullptr;
    // A failed call gives no share, so this return must not release one.
    if (pGame->m_cObjectArray.GetShareForDrawing(nId, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    BOOL bDone = FALSE;
    // The id may name an object of another kind; the type is checked before the cast, which itself
    // checks nothing.
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        // The colours lie one after another in the base stats, so id 62 reads the entry two past
        // the first.
        nColor = static_cast<CGameSprite*>(pObject)->BaseStat(CGAMESPRITE_BASESTATS_COLORS + GetColorRange());
        bDone = TRUE;
    }
    // Reached with or without a colour. A return added between taking the share and this line
    // would leave the share held.
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
    return bDone;
}

void CUIControlButtonInventoryColor::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenInventory* pScreen = Inventory();
    if (pScreen == nullptr) return;
    // Must be recorded here, since a choice in the pop-up sets only the colour value and knows
    // nothing of which colour is being changed.
    pScreen->m_nColorRange = GetColorRange();
    CSingleLock lock(GetUILock(), TRUE);
    pScreen->SummonPopup(CScreenInventory::PANEL_COLOR);
}

CUIControlButtonInventoryColorChoice::CUIControlButtonInventoryColorChoice(CUIPanel* pPanel,
                                                                           const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonColorSwatch(pPanel, pRecord, TRUE, TRUE) {}

BOOL CUIControlButtonInventoryColorChoice::GetSwatchColor(BYTE& nColor) {
    // Tested before the conversion, so an id past the last colour gives a plain button rather than
    // an assertion.
    if (m_nID > LAST_COLOR) return FALSE;
    nColor = GetColorValue(m_nID);
    return TRUE;
}

// Two runs of ids map to two separate runs of values. Id 30 gives 30 + 36 = 66, while id 32 gives
// 32 - 31 + 21 = 22. The subtraction cannot wrap below zero, as only ids from 31 up reach it.
BYTE CUIControlButtonInventoryColorChoice::GetColorValue(DWORD nId) {
    TK_ASSERT(nId <= LAST_COLOR);
    if (nId <= 30) return static_cast<BYTE>(nId + 36);
    return static_cast<BYTE>(nId - 31 + 21);
}

// One click both chooses and confirms. The value has to be stored first, because OnDonePopup takes
// no argument.
void CUIControlButtonInventoryColorChoice::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenInventory* pScreen = Inventory();
    if (pScreen == nullptr) return;
    pScreen->m_nColorValue = GetColorValue(m_nID);
    pScreen->OnDonePopup();
}
