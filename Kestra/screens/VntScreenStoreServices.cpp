// What a store sells besides items: identifying, temple cures, rooms and
// drinks; and the store screen's pop-ups.
#include <cstdio>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "dialog/GameDialog.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenStore.h"
#include "script/AIAction.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Handles the paid services of the store screen and the pop-ups that refuse, ask, describe or
// count. A purchase takes the UI lock, compares its cost with the party's gold, and either raises
// a refusal through Refuse or does the work and passes AddPartyGold a signed change. Renting is
// split in two: RentRoom only asks, and the answer comes back through OnErrorButtonClick to
// RestInRoom, which pays. Pop-ups share the screen's error, description and quantity fields, so
// these must be set before SummonPopup fills the panel from them. Texts for the player gather in
// m_aServiceText.
constexpr SHORT ACTION_APPLY_SPELL = 160;
// The creature file's intoxication byte.
constexpr int BASE_INTOXICATION = 108;

// The sound of a temple's cure; none for a cure the list does not name.
CResRef CureSound(const CResRef& cSpell) {
    static const char* const s_aSounds[][2] = {{"SPPR103", "EFF_P26"}, {"SPPR303", "EFF_M10"},
                                               {"SPPR307", "EFF_M10"}, {"SPPR401", "EFF_P26"},
                                               {"SPPR212", "EFF_P17"}, {"SPPR504", "EFF_P18"}};
    for (const auto& a : s_aSounds) {
        // IsNotEqual is true for differing names, so the negation finds the match.
        if (!cSpell.IsNotEqual(CResRef(a[0]))) return CResRef(a[1]);
    }
    return CResRef();
}

// Gives an empty string while the global game object does not exist, so callers need no test of
// their own.
CString Text(LONG nStrRef) {
    CString s;
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->FetchText(nStrRef, s);
    return s;
}

}  // namespace

void CScreenStore::AddServiceText(const CString& s) {
    m_aServiceText.push_back(s);
    // An empty entry follows the text and parts it from the next one.
    m_aServiceText.push_back(CString());
}

// ---------------------------------------------------------------------------
// Identifying

BOOL CScreenStore::IsAnyIdentifySelected() const {
    for (const CStoreListItem* p : m_lIdentifyItems) {
        if (p->m_bSelected) return TRUE;
    }
    return FALSE;
}

void CScreenStore::IdentifyItems() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pStore == nullptr) return;
    // The lock is taken here and given back when cLock goes out of scope, so the early returns
    // below need no unlock.
    CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
    DWORD nGold = pGame->m_nPartyGold;
    if (!IsAnyIdentifySelected()) return;
    if (m_nIdentifyCost > nGold) {
        Refuse(STRREF_IDENTIFY_TOO_DEAR);
        return;
    }
    for (CStoreListItem* p : m_lIdentifyItems) {
        // Each price is tested again against what is left. With 100 gold, a line of 60 leaves 40,
        // and a later line of 50 is then skipped, stays selected and is not charged.
        if (!p->m_bSelected || p->m_nValue > nGold || p->m_pItem == nullptr) continue;
        p->m_pItem->m_flags |= CItem::FLAG_IDENTIFIED;
        nGold -= p->m_nValue;
        p->m_bSelected = FALSE;
        AddServiceText(Text(p->m_pItem->GetDescription()));
    }
    // AddPartyGold takes a change, not a new total: going from 100 gold to 40 passes -60. Both
    // sides are cast to LONG first, since an unsigned subtraction would wrap.
    pGame->AddPartyGold(static_cast<LONG>(nGold) - static_cast<LONG>(pGame->m_nPartyGold));
    UpdateIdentifyItems();
    SetTopIdentifyItem(0);
    UpdateIdentifyCost();
    UpdateMainPanel();
}

// ---------------------------------------------------------------------------
// Temple cures

BOOL CScreenStore::IsSpellUseful(int nSlot, const CResRef& cSpell) {
    // The answer depends on the character in the portrait slot: alive or dead, wounds, state bits
    // and carried items. It is FALSE when there is no game or the character cannot be shared.
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    const LONG nId = pGame->GetPortraitCharacterId(nSlot);
    auto* pSprite = static_cast<CGameSprite*>(
        ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return FALSE;
    const DWORD nState = pSprite->m_derivedStats.m_generalState;
    const BOOL bAlive = (nState & STATE_DEAD) == 0;
    // Wounds are the derived maximum less the base hit points: 40 less 32 gives 8. That is enough
    // for SPPR103, which needs more than 0, but not for SPPR214, which needs more than 8.
    const LONG nWounds = static_cast<LONG>(pSprite->m_derivedStats.m_nMaxHitPoints) - pSprite->GetBaseHitPoints();
    auto Is = [&cSpell](const char* sz) { return !cSpell.IsNotEqual(CResRef(sz)); };
    // A spell that none of the branches names stays useful, for the living and the dead alike.
    BOOL bUseful = TRUE;
    if (Is("SPPR101")) {
        bUseful = bAlive;
    } else if (Is("SPPR103")) {
        bUseful = bAlive && nWounds > 0;
    } else if (Is("SPPR307")) {
        bUseful = FALSE;
        // The search stops at the first item that has the flag; empty slots are passed over.
        for (SHORT n = 0; n < CGameSpriteEquipment::NUM_SLOTS && !bUseful; n++) {
            const CItem* pItem = pSprite->m_equipment.m_items[n];
            bUseful = pItem != nullptr && (pItem->GetFlags() & 0x10) != 0;
        }
        bUseful = bUseful && bAlive;
    } else if (Is("SPPR308")) {
        bUseful = bAlive && (nState & 0x8) != 0;
    } else if (Is("SPPR214")) {
        bUseful = bAlive && nWounds > 8;
    } else if (Is("SPPR401")) {
        bUseful = bAlive && nWounds > 16;
    } else if (Is("SPPR314")) {
        bUseful = bAlive && (nState & 0x80000) != 0;
    } else if (Is("SPPR404") || Is("SPPR212")) {
        bUseful = bAlive && (nState & 0x4000) != 0;
    } else if (Is("SPPR504")) {
        // This cure and SPPR712 are the ones that want a dead character; this one also turns away
        // race 2.
        bUseful = !bAlive && pSprite->m_liveType.m_nRace != 2;
    } else if (Is("SPPR712")) {
        bUseful = !bAlive;
    } else if (Is("SPPR303")) {
        // Lifting a curse on effects is known only once the effect lists
        // say which effects can be lifted; offered to the living.
        bUseful = bAlive;
    }
    // Every branch must come through here: a return between the share and this line would leave
    // the object shared.
    ReleaseGameObject(nId);
    return bUseful;
}

BOOL CScreenStore::IsAnySpellSelected() {
    BOOL bAny = FALSE;
    for (const CStoreListItem* p : m_lSpellItems) bAny = bAny || p->m_bSelected;
    // A selected cure is not enough; the selected character must also be eligible as a customer.
    return bAny && IsCustomerEligible(m_nSelectedCharacter);
}

void CScreenStore::BuySpells() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pStore == nullptr) return;
    CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
    DWORD nGold = pGame->m_nPartyGold;
    if (!IsAnySpellSelected()) return;
    if (m_nSpellCost > nGold) {
        Refuse(STRREF_CURE_TOO_DEAR);
        return;
    }
    const LONG nOwner = m_cAIProprietor.m_nInstance;
    const LONG nCustomer = m_cAICustomer.m_nInstance;
    // The actions are gathered while the list is walked and sent only after it, one for each cure
    // paid for.
    std::vector<CAIAction> aActions;
    for (CStoreListItem* p : m_lSpellItems) {
        // As with identifying, a line that the remaining gold no longer covers is skipped and
        // stays selected.
        if (!p->m_bSelected || p->m_nValue > nGold) continue;
        nGold -= p->m_nValue;
        p->m_bSelected = FALSE;
        // The action is aimed at the customer and carries the spell's resource name as its first
        // string.
        CAIAction cAction(ACTION_APPLY_SPELL, m_cAICustomer, 0, 0, 0);
        cAction.SetString1(p->m_resRef.GetResRefString());
        aActions.push_back(cAction);
        PlatformLog("Store screen: cure %s bought for %lu gold", static_cast<LPCSTR>(p->m_resRef.GetResRefString()),
                    static_cast<unsigned long>(p->m_nValue));
        const CResRef cSound = CureSound(p->m_resRef);
        if (!cSound.IsEmpty()) PlayGuiSound(cSound);
    }
    // The proprietor casts on the customer where the customer is
    // controlled; the cure goes to the front of its queue there.
    for (const CAIAction& cAction : aActions) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddAction(cAction, nOwner, nCustomer), 0);
    }
    pGame->AddPartyGold(static_cast<LONG>(nGold) - static_cast<LONG>(pGame->m_nPartyGold));
    UpdateSpellItems();
    SetTopSpellItem(0);
    UpdateSpellCost();
    UpdateMainPanel();
}

// ---------------------------------------------------------------------------
// Rooms

DWORD CScreenStore::GetRoomPrice() const {
    // The price follows m_nRoomType, so it must be read before that field is cleared. Without a
    // store it is 0.
    return m_pStore != nullptr ? m_pStore->GetRoomPrice(m_nRoomType) : 0;
}

// Takes no gold. If the party can rest, a question is raised and its first button leads to
// RestInRoom; otherwise the reason is shown with a single button.
void CScreenStore::RentRoom() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pStore == nullptr) return;
    CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
    if (!IsRoomSelected()) return;
    if (GetRoomPrice() > pGame->m_nPartyGold) {
        Refuse(STRREF_ROOM_TOO_DEAR);
        return;
    }
    // CanRestParty receives this variable to report why rest is refused, and it becomes the text
    // of the message.
    LONG nReason = -1;
    if (pGame->CanRestParty(nReason, 1, 0)) {
        m_nErrorKind = ERROR_REST_QUESTION;
        m_strrefError = STRREF_REST_QUESTION;
        SetErrorButtonText(0, STRREF_REST);
        SetErrorButtonText(1, STRREF_CANCEL);
        SummonPopup(PANEL_QUESTION);
    } else {
        m_nErrorKind = ERROR_REST_REFUSED;
        m_strrefError = nReason;
        SetErrorButtonText(0, STRREF_OK);
        SummonPopup(PANEL_MESSAGE);
    }
}

void CScreenStore::RestInRoom() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // Gold and price are read again, because the party's gold may have changed while the question
    // was open. If it no longer covers the price, nothing is paid and nobody rests.
    const DWORD nGold = pGame->m_nPartyGold;
    const DWORD nPrice = GetRoomPrice();
    // Room types 1 to 4 are kept as the quality, and anything else counts as 0. This and the price
    // are taken before the next line clears the selection.
    const INT nQuality = m_nRoomType >= 1 && m_nRoomType <= 4 ? m_nRoomType : 0;
    m_nRoomType = 0;
    if (nPrice > nGold) return;
    if (nPrice != 0) pGame->AddPartyGold(-static_cast<LONG>(nPrice));
    CString sHours;
    sHours.Format("%d", static_cast<int>(REST_TICKS / 4500));
    CString sQuality;
    sQuality.Format("%d", nQuality);
    // The tokens are set before the rest text is fetched below, so that a text using them gets
    // this stay's values.
    g_pKestraTalvik->m_cTlkTable.SetToken(CString("HOUR"), sHours);
    g_pKestraTalvik->m_cTlkTable.SetToken(CString("HP"), sQuality);
    m_aServiceText.clear();
    m_aServiceText.push_back(Text(STRREF_RESTED));
    const BOOL bAlone = !SessionOpen();
    PlatformLog("Store screen: rest of %d hours in room %d for %lu gold", static_cast<int>(REST_TICKS / 4500),
                static_cast<int>(nQuality), static_cast<unsigned long>(nPrice));
    // Outside a session the last argument is TRUE; within one it tells whether the customer is
    // controlled on this machine.
    pGame->RestParty(255, static_cast<BOOL>(nQuality), bAlone ? TRUE : IsCustomerLocal());
}

// ---------------------------------------------------------------------------
// Drinks

void CScreenStore::BuyDrink(int nButton) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pStore == nullptr) return;
    CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
    LONG nName = -1;
    DWORD nPrice = 0;
    DWORD nRumourRate = 0;
    // nButton counts from the first drink shown: with m_nTopDrinkItem at 3, button 2 asks for
    // drink 5. GetDrink fills in name, price and rumour rate.
    if (!IsCustomerEligible(m_nSelectedCharacter) ||
        !m_pStore->GetDrink(m_nTopDrinkItem + nButton, nName, nPrice, nRumourRate)) {
        return;
    }
    if (nPrice > pGame->m_nPartyGold) {
        Refuse(STRREF_DRINK_TOO_DEAR);
        return;
    }
    const LONG nId = m_cAICustomer.m_nInstance;
    CGameObject* pObject = nullptr;
    // From here the customer is held for writing, and each way out has to release it under the
    // same thread id.
    if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return;
    }
    CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
    LONG nAdds = 0;
    LONG nFall = 0;
    LONG nLimit = 0;
    pGame->m_cRuleTables.GetIntoxicationInfo(static_cast<BYTE>(pSprite->m_derivedStats.m_nCON), nAdds, nFall, nLimit);
    // This is a reference into the creature's base stats, so assigning to it changes the creature.
    // Use it only before ReleaseDeny.
    BYTE& nIntoxication = pSprite->BaseStat(BASE_INTOXICATION);
    CString sRumour;
    BOOL bServed = FALSE;
    // A customer at or over the limit is not served: no gold is taken, and the drunk text is shown
    // instead.
    if (static_cast<LONG>(nIntoxication) < nLimit) {
        PlayGuiSound(CResRef("GAM_07"));
        const LONG nNew = static_cast<LONG>(nIntoxication) + nAdds;
        // The sum is worked out as a LONG and clamped before it goes back into a byte: 250 plus 10
        // is stored as 255 rather than wrapping to 4.
        nIntoxication = static_cast<BYTE>(nNew < 0 ? 0 : nNew > 255 ? 255 : nNew);
        // The effects are evaluated again at once, so what is derived from the base stats takes in
        // the new value.
        pSprite->m_bEvaluateEffects = TRUE;
        pSprite->ProcessEffectList();
        // The roll runs from 1 to 100, so a rate of 0 never brings a rumour, a rate of 100 always
        // tries for one, and 30 does so for rolls 1 to 30.
        const DWORD nRoll = static_cast<DWORD>(WinRand() % 100 + 1);
        if (nRumourRate >= nRoll) {
            CGameDialog cDialog;
            if (!cDialog.FetchStartingText(m_pStore->GetDrinkRumours(), pSprite, m_nDrinkRumour, sRumour)) {
                sRumour.Empty();
            }
        }
        bServed = TRUE;
    }
    // The customer is released before the texts, the gold and the panel are dealt with; bServed
    // and sRumour carry the outcome past this point.
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    if (bServed) {
        if (!sRumour.IsEmpty()) AddServiceText(sRumour);
        pGame->AddPartyGold(-static_cast<LONG>(nPrice));
    } else {
        AddServiceText(Text(STRREF_DRUNK));
    }
    UpdateMainPanel();
}

// ---------------------------------------------------------------------------
// Pop-ups

void CScreenStore::Refuse(LONG nStrRef) {
    // This kind makes OnErrorButtonClick merely close the message. Left at ERROR_REST_QUESTION by
    // an earlier question, it would make the OK button start a rest.
    m_nErrorKind = ERROR_REFUSAL;
    m_strrefError = nStrRef;
    SetErrorButtonText(0, STRREF_OK);
    SummonPopup(PANEL_MESSAGE);
}

void CScreenStore::SetErrorButtonText(int nButton, LONG nStrRef) {
    if (nButton >= 0 && nButton < CSCREENSTORE_ERROR_BUTTONS) m_strrefErrorButtons[nButton] = nStrRef;
}

LONG CScreenStore::GetErrorButtonText(int nButton) const {
    // An index out of range gives -1 instead of reading past the array.
    return nButton >= 0 && nButton < CSCREENSTORE_ERROR_BUTTONS ? m_strrefErrorButtons[nButton] : -1;
}

void CScreenStore::SummonPopup(DWORD nPanel) {
    // OnErrorButtonClick checks clicks against this count, so only a question accepts button 1.
    m_nErrorButtons = nPanel == PANEL_QUESTION ? 2 : 1;
    // If the panel cannot be pushed, nothing is filled in and no sound is played.
    if (!PushPopup(nPanel)) return;
    UpdatePopupPanel(nPanel);
    if (nPanel == PANEL_ITEM_DESCRIPTION && m_pItemDescription != nullptr) {
        PlatformLog("Store screen: item description of %s shown",
                    static_cast<LPCSTR>(m_pItemDescription->GetResRef().GetResRefString()));
    }
    if (nPanel == PANEL_SPELL_DESCRIPTION) {
        PlatformLog("Store screen: cure description of %s shown",
                    static_cast<LPCSTR>(m_cResSpellDescription.GetResRefString()));
    }
    PlayGuiSound(g_cSoundPopupShow);
}

void CScreenStore::UpdatePopupPanel(DWORD nPanel) {
    switch (nPanel) {
        case PANEL_MESSAGE:
        case PANEL_QUESTION:
            UpdateMessagePopup();
            break;
        case PANEL_ITEM_DESCRIPTION:
            UpdateItemDescriptionPopup();
            break;
        case PANEL_SPELL_DESCRIPTION:
            UpdateSpellDescriptionPopup();
            break;
        case PANEL_QUANTITY:
            UpdateQuantityPopup();
            break;
        default:
            break;
    }
}

void CScreenStore::DescribeItem(CItem* pItem, BOOL bOfferBag) {
    if (pItem == nullptr) return;
    m_pItemDescription = pItem;
    // Opening is offered only when the caller allows it, the item is a bag and no other bag is
    // open.
    m_bShowOpenBag = bOfferBag && m_pBag == nullptr && pItem->GetItemType() == ITEM_TYPE_BAG;
    SummonPopup(PANEL_ITEM_DESCRIPTION);
}

void CScreenStore::DescribeSpell(const CResRef& cSpell) {
    if (cSpell.IsEmpty()) return;
    m_cResSpellDescription = cSpell;
    SummonPopup(PANEL_SPELL_DESCRIPTION);
}

BOOL CScreenStore::OpenBagAndShow(const CResRef& cBag) {
    // On failure the lists, selections and costs are left as they were. On success both sides are
    // rebuilt, with nothing selected and scrolled to the top.
    if (!OpenBag(cBag)) return FALSE;
    UpdateStoreItems();
    SelectAllStoreItems(FALSE);
    SetTopStoreItem(0);
    UpdateStoreCost();
    UpdateGroupItems();
    SelectAllGroupItems(FALSE);
    SetTopGroupItem(0);
    UpdateGroupCost();
    UpdateMainPanel();
    return TRUE;
}

void CScreenStore::OpenDescribedBag() {
    if (GetTopPopup() != PANEL_ITEM_DESCRIPTION || m_pItemDescription == nullptr || !m_bShowOpenBag) return;
    // The described item may have left the backpack since the pop-up opened
    // (a message from another machine): only a bag still listed is opened.
    CResRef cBag;
    for (const CStoreListItem* p : m_lGroupItems) {
        // Only the addresses are compared, and the name is read through the listed entry, because
        // the remembered pointer may no longer be good to follow.
        if (p->m_pItem == m_pItemDescription) cBag = p->m_pItem->GetResRef();
    }
    if (!cBag.IsEmpty()) OpenBagAndShow(cBag);
    // Closes the description whether or not a bag was opened.
    OnPopupDone();
}

void CScreenStore::DismissPopup() {
    // The id is read before the pop, since afterwards another panel or none would be on top.
    const DWORD nTop = GetTopPopup();
    PopPopup();
    if (nTop != NO_PANEL) PlatformLog("Store screen: pop-up %lu closed", static_cast<unsigned long>(nTop));
}

void CScreenStore::DismissDescriptionPopup() {
    // The remembered item, bag offer and spell are forgotten along with the pop-up, so no stale
    // item pointer is left for OpenDescribedBag.
    m_pItemDescription = nullptr;
    m_bShowOpenBag = FALSE;
    m_cResSpellDescription = CResRef();
    DismissPopup();
}

DWORD CScreenStore::GetTopPopup() const {
    CUIPanel* pTop = GetTopPopupPanel();
    return pTop != nullptr ? pTop->m_nID : NO_PANEL;
}

void CScreenStore::OnPopupOpened(CUIPanel* pPanel) {
    pPanel->SetActive(TRUE);
    pPanel->SetEnabled(TRUE);
    pPanel->InvalidateRect(nullptr);
}

void CScreenStore::OnPopupClosed(CUIPanel* pPanel) {
    pPanel->SetActive(FALSE);
    // The descriptions reach over the bottom bar: all that lay under the
    // pop-up is drawn again, not only the main panel.
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenStore::OnMainPanelCovered(BOOL bCovered) {
    if (CUIPanel* pMain = m_nMainPanel != NO_PANEL ? m_cUIManager.GetPanel(m_nMainPanel) : nullptr) {
        pMain->SetEnabled(!bCovered);
    }
    // The sound and the redraw belong only to uncovering; when a pop-up covers the main panel,
    // disabling it is all that happens.
    if (bCovered) return;
    PlayGuiSound(g_cSoundPopupHide);
    UpdateMainPanel();
}

void CScreenStore::OnErrorButtonClick(int nButton) {
    if (nButton < 0 || nButton >= m_nErrorButtons) return;
    CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
    // The question is closed before the rest begins. Button 1, and button 0 of other messages, do
    // no more than this.
    DismissPopup();
    if (m_nErrorKind == ERROR_REST_QUESTION && nButton == 0) {
        RestInRoom();
        UpdateMainPanel();
    }
}

void CScreenStore::OnPopupDone() {
    const DWORD nTop = GetTopPopup();
    if (nTop == NO_PANEL) return;
    if (nTop == PANEL_MESSAGE || nTop == PANEL_QUESTION) {
        // Accepting counts as the first button, so on the rest question it means resting. That
        // method takes the UI lock itself.
        OnErrorButtonClick(0);
        return;
    }
    CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
    if (nTop == PANEL_QUANTITY) {
        // The flag tells which list m_nQuantityItem indexes. The chosen number is written to that
        // line before its side's cost is worked out again.
        if (m_bQuantityFromStore) {
            SelectStoreItem(m_nQuantityItem, TRUE);
            SetStoreItemCount(m_nQuantityItem, m_nQuantity);
            UpdateStoreCost();
        } else {
            SelectGroupItem(m_nQuantityItem, TRUE);
            SetGroupItemCount(m_nQuantityItem, m_nQuantity);
            UpdateGroupCost();
        }
        // Back to no line and the store side, so that a later pop-up does not act on this one's
        // line.
        m_nQuantityItem = -1;
        m_bQuantityFromStore = TRUE;
    }
    DismissDescriptionPopup();
    UpdateMainPanel();
}

void CScreenStore::OnPopupCancel() {
    const DWORD nTop = GetTopPopup();
    // Cancelling is held back while the screen may not be left, unless it is already being left.
    if (nTop == NO_PANEL || (!CanLeave() && !m_bLeavingScreen)) return;
    CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
    if (nTop == PANEL_QUANTITY) {
        // Cancelling deselects the line and drops the typed number; only the cost is worked out
        // again.
        if (m_bQuantityFromStore) {
            SelectStoreItem(m_nQuantityItem, FALSE);
            UpdateStoreCost();
        } else {
            SelectGroupItem(m_nQuantityItem, FALSE);
            UpdateGroupCost();
        }
        m_nQuantityItem = -1;
        m_bQuantityFromStore = TRUE;
    }
    DismissDescriptionPopup();
}

void CScreenStore::IncreaseQuantity() {
    CStoreListItem c;
    m_bQuantityFromStore ? GetStoreItem(m_nQuantityItem, c) : GetGroupItem(m_nQuantityItem, c);
    // The line's m_nMaxCount is the ceiling, as 1 is the floor in DecreaseQuantity; at either end
    // the press changes nothing.
    if (m_nQuantity >= c.m_nMaxCount) return;
    m_nQuantity++;
    UpdateQuantityPopup();
}

void CScreenStore::DecreaseQuantity() {
    if (m_nQuantity <= 1) return;
    m_nQuantity--;
    UpdateQuantityPopup();
}

void CScreenStore::OnQuantityTyped(const CString& sText) {
    CStoreListItem c;
    m_bQuantityFromStore ? GetStoreItem(m_nQuantityItem, c) : GetGroupItem(m_nQuantityItem, c);
    int n = 0;
    // The sign is tested before the cast, or -3 would become a huge DWORD. With a maximum of 20,
    // "12" is taken, while "25", "0" and "abc" keep the old number rather than being clamped.
    if (sscanf(static_cast<LPCSTR>(sText), "%d", &n) == 1 && n > 0 && static_cast<DWORD>(n) <= c.m_nMaxCount) {
        m_nQuantity = static_cast<DWORD>(n);
    }
    // Refreshed even when the text was rejected, so the pop-up goes back to the number in force.
    UpdateQuantityPopup();
}
