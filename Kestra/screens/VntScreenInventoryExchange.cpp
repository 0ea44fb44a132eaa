// The inventory's item exchange: the item on the pointer and the slots of
// the main panel, the party's portraits and the paper doll, through the
// game's own moves; the quick buttons follow the weapons, the quiver and the
// quick items, and each move makes the sound of what moved.
#include <set>

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "screens/VntButtonArray.h"
#include "screens/VntScreenInventory.h"
#include "screens/controls/InventoryControls.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIPanel.h"

namespace {

// Moves items between the pointer (m_pCursorItem) and a slot, a ground pile or a party portrait.
// SwapWithSlot is the centre: it turns a control number into a slot through GetSlotInfo, hands the
// exchange to the ground, backpack or equipment route, then redraws, plays the sound and records
// where the item now on the pointer came from. AutoPlaceItem picks a control by item category and
// goes through SwapWithSlot as well, while DropOnPortrait makes its own exchange with a member's
// backpack. OnLeaveScreen later uses the recorded portrait and control to put a held item back, so
// a successful exchange has to keep them up to date.
typedef CGameSpriteEquipment E;

// What the sound of an item needs, read while the item is sure to be there.
struct SSoundOf {
    // Tells "no item" apart from an item whose category happens to be 0.
    BOOL bItem = FALSE;
    WORD nCategory = 0;
    WORD nCode = 0;
};
// Copies what GetSwapSound needs by value, so the result stays usable after the item has been
// merged away or deleted. A null item gives bItem FALSE and zero codes.
SSoundOf SoundOf(const CItem* p) {
    SSoundOf s;
    if (p == nullptr) return s;
    s.bItem = TRUE;
    s.nCategory = p->GetItemType();
    s.nCode = p->GetAnimationCode();
    return s;
}

// The empty quick button.
CButtonData EmptyButton() { return CButtonData(); }

}  // namespace

// The control numbers have gaps (nothing at 8 to 10 or 46 to 67, for instance), so going through
// the slots means walking this table, not counting from 1 to 72.
const DWORD CScreenInventory::SLOT_CONTROLS[NUM_SLOT_CONTROLS] = {
    1,  2,  3,  4,  5,  6,  7,  11, 12, 13, 14, 15, 16, 17, 68, 69, 70, 71, 72, 22, 24,
    25, 26, 23, 21, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};

// Translates a control number of the main panel into its equipment slot, background picture, text
// number and highlight kind. Runs of neighbouring controls are computed and the scattered worn
// slots come from a table. An unknown number returns FALSE and leaves c as it was, so the result
// must be checked before c is read.
BOOL CScreenInventory::GetSlotInfo(DWORD n, SSlotInfo& c) {
    if (n >= 1 && n <= 4) {
        // The offset within the run is the offset within the slots: control 3 gives SLOT_WEAPON +
        // 2.
        c = {static_cast<SHORT>(E::SLOT_WEAPON + n - 1), "STONWEAP", 12010, HIGHLIGHT_WEAPON};
    } else if (n >= 5 && n <= 7) {
        c = {static_cast<SHORT>(E::SLOT_MISC + n - 5), "", 12012, HIGHLIGHT_EQUIPMENT};
    } else if (n >= 15 && n <= 17) {
        c = {static_cast<SHORT>(E::SLOT_AMMO + n - 15), "STONQUIV", 12009, HIGHLIGHT_WEAPON};
    } else if (n >= CONTROL_FIRST_BACKPACK && n <= CONTROL_LAST_BACKPACK) {
        c = {static_cast<SHORT>(E::SLOT_BACKPACK + n - CONTROL_FIRST_BACKPACK), "", 12013, HIGHLIGHT_BACKPACK};
    } else if (n >= CONTROL_FIRST_GROUND && n <= CONTROL_LAST_GROUND) {
        // A ground control has no equipment slot, hence -1. Its place in the pile depends on the
        // scroll position m_nGroundTop and is worked out where the pile is used.
        c = {-1, "", 12011, HIGHLIGHT_GROUND};
    } else {
        // Control order and slot order do not run in step for worn items, so each pair is listed.
        static const struct {
            DWORD nControl;
            SSlotInfo c;
        } s_aWorn[] = {
            {11, {E::SLOT_ARMOR, "STONARM", 11997, HIGHLIGHT_EQUIPMENT}},
            {12, {E::SLOT_GAUNTLETS, "STONGLET", 11998, HIGHLIGHT_EQUIPMENT}},
            {13, {E::SLOT_HELMET, "STONHELM", 11999, HIGHLIGHT_EQUIPMENT}},
            {14, {E::SLOT_AMULET, "STONAMUL", 12000, HIGHLIGHT_EQUIPMENT}},
            {21, {E::SLOT_BELT, "STONBELT", 12001, HIGHLIGHT_EQUIPMENT}},
            {22, {E::SLOT_RING_LEFT, "STONRING", 12002, HIGHLIGHT_EQUIPMENT}},
            {23, {E::SLOT_RING_RIGHT, "STONRING", 12003, HIGHLIGHT_EQUIPMENT}},
            {24, {E::SLOT_CLOAK, "STONCLOK", 12004, HIGHLIGHT_EQUIPMENT}},
            {25, {E::SLOT_BOOTS, "STONBOOT", 12005, HIGHLIGHT_EQUIPMENT}},
            {26, {E::SLOT_SHIELD, "STONSHIL", 12006, HIGHLIGHT_EQUIPMENT}},
        };
        for (const auto& w : s_aWorn) {
            if (w.nControl == n) {
                c = w.c;
                return TRUE;
            }
        }
        return FALSE;
    }
    return TRUE;
}

// Valid only for controls backed by an equipment or backpack slot. Ground controls carry -1 and
// unknown numbers have no entry, and the assertion covers both.
SHORT CScreenInventory::GetSlotFromControlId(DWORD nControl) {
    SSlotInfo c;
    const BOOL bSlot = GetSlotInfo(nControl, c);
    TK_ASSERT(bSlot && c.nSlot >= 0);
    return c.nSlot;
}

// Only the four weapon controls can be closed, depending on how many quick weapon slots the
// selected member has. With two slots, controls 1 and 2 pass (0 and 1 are below 2) while 3 and 4
// do not. Without a game the weapon controls count as closed.
BOOL CScreenInventory::IsSlotControlEnabled(DWORD nControl) {
    if (nControl == 0 || nControl >= 5) return TRUE;
    CVntGame* pGame = Game();
    return pGame != nullptr &&
           static_cast<SHORT>(nControl - 1) < pGame->GetNumQuickWeaponSlots(static_cast<SHORT>(GetSelectedCharacter()));
}

// Looks up what lies behind a control for the selected member, on the ground or in the inventory.
// Callers pass null for each result they do not want.
void CScreenInventory::GetControlItemInfo(DWORD nControl, CItem** ppItem, LONG* pName, CResRef* pIcon,
                                          CResRef* pResRef, WORD* pCount) {
    // The results are reset before anything can return early, so a missing game, an unknown
    // control or an absent pile reads as an empty slot and not as stale values.
    if (ppItem != nullptr) *ppItem = nullptr;
    if (pName != nullptr) *pName = -1;
    if (pIcon != nullptr) *pIcon = CResRef();
    if (pResRef != nullptr) *pResRef = CResRef();
    if (pCount != nullptr) *pCount = 0;
    CVntGame* pGame = Game();
    SSlotInfo c;
    if (pGame == nullptr || nControl < 1 || nControl > 72 || !GetSlotInfo(nControl, c)) return;
    if (c.eHighlight == HIGHLIGHT_GROUND) {
        const LONG nPile = GetGroundPile(GetSelectedCharacter(), FALSE);
        if (nPile == CGameObjectArray::INVALID_INDEX) return;
        // The entry is the scroll offset plus the position on screen: with m_nGroundTop at 5, the
        // third ground control shows entry 7.
        pGame->GetContainerItemInfo(nPile, static_cast<SHORT>(m_nGroundTop + nControl - CONTROL_FIRST_GROUND), ppItem,
                                    pName, pIcon, pResRef, pCount);
        return;
    }
    pGame->GetInventoryItemInfo(static_cast<SHORT>(GetSelectedCharacter()), c.nSlot, ppItem, pName, pIcon, pResRef,
                                pCount);
}

// Null when no popup control is set or its slot is empty. The item is looked up anew on each call
// because the slot may have changed since the popup opened.
CItem* CScreenInventory::GetPopupItem() {
    CItem* pItem = nullptr;
    if (m_nPopupControl > 0) {
        GetControlItemInfo(static_cast<DWORD>(m_nPopupControl), &pItem, nullptr, nullptr, nullptr, nullptr);
    }
    return pItem;
}

// Finds the first open, empty control from nFirst to nLast. When all the open ones are full it
// returns the last open one, so the caller's exchange trades places with the item there. With
// weapon controls 1 and 2 open and both full, the answer is 2.
DWORD CScreenInventory::GetFirstFreeSlotControl(DWORD nFirst, DWORD nLast) {
    DWORD nLastEnabled = nLast;
    for (DWORD n = nFirst; n <= nLast; n++) {
        if (!IsSlotControlEnabled(n)) continue;
        nLastEnabled = n;
        // A slot is empty when it holds no item (an item may lack an icon).
        CResRef cName;
        GetControlItemInfo(n, nullptr, nullptr, nullptr, &cName, nullptr);
        if (cName.IsEmpty()) return n;
    }
    // Still nLast when no control in the range was open; SwapWithSlot then turns it down through
    // IsSlotControlEnabled.
    return nLastEnabled;
}

// ---------------------------------------------------------------------------
// The exchange with one slot

BOOL CScreenInventory::SwapWithGround(DWORD nControl, WORD nCount, LONG& nReason) {
    CVntGame* pGame = Game();
    const LONG nPile = GetGroundPile(GetSelectedCharacter(), FALSE);
    if (nPile == CGameObjectArray::INVALID_INDEX) return FALSE;
    const SHORT i = static_cast<SHORT>(m_nGroundTop + nControl - CONTROL_FIRST_GROUND);
    // The entries before the one wanted must exist; the compression below
    // takes the empty ones away again.
    for (WORD n = pGame->GetNumContainerItems(nPile); n < static_cast<WORD>(i); n++) {
        CItem* pNone = nullptr;
        LONG nIgnored = -1;
        if (!pGame->SwapItemContainer(nPile, static_cast<SHORT>(n), &pNone, &nIgnored, 0xFFFF, FALSE)) break;
        if (pGame->GetNumContainerItems(nPile) <= n) break;
    }
    const BOOL bDone = pGame->SwapItemContainer(nPile, i, &m_pCursorItem, &nReason, nCount, FALSE);
    if (bDone) {
        UpdateCursorShape();
        InvalidateSlotControl(nControl);
    }
    // Sent even after a refused exchange, because the filling above may already have lengthened
    // the pile.
    if (g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageSetContainerItem(nPile, nullptr, CGameContainer::SLOT_APPEND, TRUE), FALSE);
    }
    // The whole ground row and the scroll bar are refreshed, since the number of entries, and with
    // it what each control shows, can change beyond the one slot clicked.
    if (CUIPanel* pMain = m_cUIManager.GetPanel(PANEL_MAIN)) {
        if (auto* pScroll =
                dynamic_cast<CUIControlScrollBarInventoryGround*>(pMain->GetControl(CONTROL_GROUND_SCROLL))) {
            pScroll->InvalidateGroundSlots();
            pScroll->UpdateScrollBar();
        }
    }
    return bDone;
}

// Exchanges the pointer's item with a weapon, quiver, quick item or worn slot, then brings the
// matching quick button into line. The member is held only while its buttons are changed, not
// during the exchange itself.
BOOL CScreenInventory::SwapWithEquipment(DWORD nControl, WORD nCount, LONG& nReason) {
    CVntGame* pGame = Game();
    const SHORT nPortrait = static_cast<SHORT>(GetSelectedCharacter());
    const SHORT nSlot = GetSlotFromControlId(nControl);
    const BOOL bQuiver = nControl >= 15 && nControl <= 17;
    const BOOL bHeldBefore = m_pCursorItem != nullptr;
    // The launcher that used this quiver slot is looked up before the exchange. Once the
    // ammunition is gone, the slot can no longer show which weapon's button has to be cleared.
    SHORT nOldLauncher = -1;
    LONG nId = pGame->GetPortraitCharacterId(nPortrait);
    if (bQuiver) {
        if (CGameObject* pViewed =
                ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE)) {
            const SHORT nLauncherSlot = static_cast<CGameSprite*>(pViewed)->GetLauncherSlot(nSlot, 0);
            nOldLauncher = nLauncherSlot >= 0 ? static_cast<SHORT>(nLauncherSlot - E::SLOT_WEAPON) : -1;
            ReleaseGameObject(nId);
        }
    }
    if (!pGame->SwapItemEquipment(nPortrait, nSlot, &m_pCursorItem, &nReason, nCount, FALSE)) return FALSE;
    // The slot is read back, because the exchange may have filled it, emptied it or left part of a
    // stack in it.
    CResRef cName;
    pGame->GetInventoryItemInfo(nPortrait, nSlot, nullptr, nullptr, nullptr, &cName, nullptr);
    const BOOL bHoldsNow = !cName.IsEmpty();
    nId = pGame->GetPortraitCharacterId(nPortrait);
    CGameObject* pObject = nullptr;
    // Changing the buttons needs the exclusive hold on the member. From here on, each way out that
    // got the hold must release it with the same thread constant.
    if (nId == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        return FALSE;
    }
    CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
    // The one ability button an item offers in a slot, when there is one.
    auto FirstButton = [pSprite](SHORT nItemSlot, WORD nLocation, CButtonData& cButton) {
        // The list and its buttons belong to the caller here, so the first is copied out before
        // all of them are deleted. cButton keeps its old value when nothing is offered.
        CButtonDataList* pList = pSprite->GetItemAbilityButtons(nItemSlot, nLocation, 0);
        BOOL bFound = FALSE;
        if (pList != nullptr) {
            if (!pList->IsEmpty()) {
                cButton = *pList->GetHead();
                bFound = TRUE;
            }
            while (!pList->IsEmpty()) delete pList->RemoveHead();
            delete pList;
        }
        return bFound;
    };
    // False only when the pointer was empty and the slot ended up empty, as when a whole stack is
    // picked up. Taking 5 of 20 arrows leaves the slot filled, so it is true and the button is
    // built again.
    const BOOL bChanged = bHeldBefore || bHoldsNow;
    CButtonData cButton;
    if (bQuiver) {
        SHORT nNewLauncher = -1;
        if (bChanged) {
            pSprite->SelectWeaponAbility(static_cast<BYTE>(nSlot), 0, TRUE, TRUE);
            // The launcher is looked up again after the exchange, since new ammunition may belong
            // to a weapon in another slot than the old.
            const SHORT nLauncherSlot = pSprite->GetLauncherSlot(nSlot, 0);
            nNewLauncher = nLauncherSlot >= 0 ? static_cast<SHORT>(nLauncherSlot - E::SLOT_WEAPON) : -1;
            if (nNewLauncher >= 0 && nNewLauncher < 4 && FirstButton(nSlot, CGameSprite::LOCATION_WEAPON, cButton)) {
                pSprite->SetQuickWeaponButton(nNewLauncher, cButton);
            }
        } else {
            // nNewLauncher is still -1 in this branch, so it is the old launcher's button that
            // gets cleared; the range check skips any -1.
            for (SHORT n : {nNewLauncher, nOldLauncher}) {
                if (n >= 0 && n < 4) pSprite->SetQuickWeaponButton(n, EmptyButton());
            }
        }
    } else if (nControl >= 1 && nControl <= 4) {
        // Quick weapon buttons count from 0, so control 4 drives button 3.
        const SHORT nButton = static_cast<SHORT>(nControl - 1);
        if (bChanged) {
            if (bHoldsNow) pSprite->SelectWeaponAbility(static_cast<BYTE>(nSlot), 0, TRUE, TRUE);
            if (FirstButton(nSlot, CGameSprite::LOCATION_WEAPON, cButton)) {
                pSprite->SetQuickWeaponButton(nButton, cButton);
            } else if (!bHoldsNow) {
                pSprite->SetQuickWeaponButton(nButton, EmptyButton());
            }
        } else {
            pSprite->SetQuickWeaponButton(nButton, EmptyButton());
        }
    } else if (nControl >= 5 && nControl <= 7) {
        // Controls 5 to 7 drive quick item buttons 0 to 2.
        const SHORT nButton = static_cast<SHORT>(nControl - 5);
        if (bChanged && FirstButton(nSlot, CGameSprite::LOCATION_ITEM, cButton)) {
            pSprite->SetQuickItemButton(nButton, cButton);
        } else if (!bHoldsNow) {
            pSprite->SetQuickItemButton(nButton, EmptyButton());
        }
    }
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    pGame->m_cButtonArray.UpdateState();
    return TRUE;
}

// Exchanges the pointer's item with whatever the control holds, for the selected member, and
// returns whether anything was exchanged. The game must exist and nControl must be a known slot
// control. bFeedback turns the message and the sound on; OnLeaveScreen passes FALSE to put an item
// away quietly.
BOOL CScreenInventory::SwapWithSlot(DWORD nControl, BOOL bFeedback, WORD nCount, BOOL bMergeStacks) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    if (!IsSlotControlEnabled(nControl)) return FALSE;
    if (!IsWithinReach(GetSelectedCharacter())) {
        if (bFeedback) SetMessage(STRREF_OUT_OF_REACH, COLOR_WHITE);
        return FALSE;
    }
    SSlotInfo c;
    const BOOL bSlot = GetSlotInfo(nControl, c);
    TK_ASSERT(bSlot);
    // The sound is read now: an item merged into a stack goes to the
    // disposable items, which the next frame deletes.
    const SSoundOf cDown = SoundOf(m_pCursorItem);
    LONG nReason = -1;
    BOOL bDone = FALSE;
    BOOL bFromEquipment = FALSE;
    if (c.eHighlight == HIGHLIGHT_GROUND) {
        bDone = SwapWithGround(nControl, nCount, nReason);
    } else if (c.eHighlight == HIGHLIGHT_BACKPACK) {
        bDone = pGame->SwapItemPersonalInventory(static_cast<SHORT>(GetSelectedCharacter()), &m_pCursorItem, c.nSlot,
                                                 &nReason, nCount, FALSE, bMergeStacks);
        if (bDone) InvalidateSlotControl(nControl);
    } else {
        bDone = SwapWithEquipment(nControl, nCount, nReason);
        bFromEquipment = TRUE;
    }
    // The panel and the pointer are refreshed after a refusal too, not just after a successful
    // exchange.
    UpdateMainPanel(FALSE);
    UpdateCursorShape();
    InvalidateSlotControl(nControl);
    InvalidateSlotControl(CONTROL_PAPERDOLL);
    if (bDone) {
        PlatformLog("Inventory screen: slot %d exchanged, %s now held", c.nSlot,
                    m_pCursorItem != nullptr ? static_cast<LPCSTR>(m_pCursorItem->GetResRef().GetResRefString())
                                             : "nothing");
    } else if (nReason != -1) {
        PlatformLog("Inventory screen: slot %d refused the exchange with text %ld", c.nSlot, static_cast<long>(nReason));
    }
    if (bFeedback) {
        // An equipment exchange can succeed and still carry a text in nReason, so that text is
        // shown. Success on the other routes passes -1, and a refusal shows its reason.
        SetMessage(bDone ? (bFromEquipment ? nReason : -1) : nReason, COLOR_WHITE);
        if (bDone) {
            const SSoundOf cUp = SoundOf(m_pCursorItem);
            // The item put down decides the sound, even when another comes up in its place:
            // trading a sword for a helmet sounds the sword going down. The pick-up sound is used
            // only when the pointer was empty before.
            if (cDown.bItem) {
                m_cLastSwapSound = GetSwapSound(cDown.nCategory, cDown.nCode, TRUE);
            } else if (cUp.bItem) {
                m_cLastSwapSound = GetSwapSound(cUp.nCategory, cUp.nCode, FALSE);
            } else {
                m_cLastSwapSound = CResRef();
            }
            PlayGuiSound(m_cLastSwapSound);
        }
    }
    // Gold does not stay on the pointer: its count is added to the party's gold and the item goes
    // to the disposable items. This must come before the source is recorded below, so that the
    // emptied pointer clears the source instead of naming a slot for an item that is gone.
    if (m_pCursorItem != nullptr && m_pCursorItem->IsNamed("MISC07")) {
        pGame->AddPartyGold(static_cast<LONG>(m_pCursorItem->m_useCount1));
        pGame->AddDisposableItem(m_pCursorItem);
        m_pCursorItem = nullptr;
        UpdateCursorShape();
    }
    if (bDone) {
        if (m_pCursorItem != nullptr) {
            // OnLeaveScreen tries this portrait and control first when it puts the item back.
            // After a refused exchange the earlier source stays, since the same item is still
            // held.
            m_nCursorSourcePortrait = GetSelectedCharacter();
            m_nCursorSourceControl = static_cast<LONG>(nControl);
        } else {
            m_nCursorSourcePortrait = -1;
            m_nCursorSourceControl = -1;
        }
    }
    return bDone;
}

// Gives the pointer's item to the member behind a portrait. Another member must be within reach
// and takes it in any backpack slot; the member it came from must be alive and gets it in a free
// slot looked up beforehand.
BOOL CScreenInventory::DropOnPortrait(int nPortrait, BOOL bFeedback) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nPortrait < 0 || nPortrait >= pGame->m_nCharacters) return FALSE;
    BOOL bAllowed;
    SHORT nSlot = CVntGame::SLOT_ANY_BACKPACK;
    // Preset to the reach text, so a drop that is not allowed has its message ready; it is reset
    // to -1 just before the exchange.
    LONG nReason = STRREF_OUT_OF_REACH;
    const BOOL bSource = nPortrait == m_nCursorSourcePortrait;
    if (!bSource) {
        bAllowed = IsWithinReach(nPortrait);
    } else {
        // GetSelectedCharacter works from m_nSelectedCharacter, so the field is switched for the
        // lookup and restored at once. Leaving it switched would change whose inventory the screen
        // works on.
        const int nSelected = m_nSelectedCharacter;
        m_nSelectedCharacter = nPortrait;
        const LONG nId = pGame->GetPortraitCharacterId(GetSelectedCharacter());
        auto* pSprite = static_cast<CGameSprite*>(ShareGameObject(
            nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        m_nSelectedCharacter = nSelected;
        // The state is read before the share is released; a member that cannot be obtained counts
        // as not allowed.
        bAllowed = pSprite != nullptr && (pSprite->m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) == 0;
        if (pSprite != nullptr) ReleaseGameObject(nId);
        nSlot = pGame->GetFreePersonalSlot(static_cast<SHORT>(nPortrait));
    }
    const SSoundOf cDown = SoundOf(m_pCursorItem);
    BOOL bDone = FALSE;
    if (bAllowed) {
        nReason = -1;
        bDone = pGame->SwapItemPersonalInventory(static_cast<SHORT>(nPortrait), &m_pCursorItem, nSlot, &nReason, 0xFFFF,
                                                 FALSE, TRUE);
        if (bDone) {
            UpdateCursorShape();
            if (bSource) {
                if (CUIPanel* pMain = m_cUIManager.GetPanel(PANEL_MAIN)) pMain->InvalidateRect(nullptr);
                InvalidateSlotControl(static_cast<DWORD>(nSlot + 12));
            }
        }
    }
    if (bFeedback) {
        SetMessage(bDone ? -1 : nReason, COLOR_WHITE);
        if (bDone) {
            const SSoundOf cUp = SoundOf(m_pCursorItem);
            m_cLastSwapSound = cDown.bItem ? GetSwapSound(cDown.nCategory, cDown.nCode, TRUE)
                                           : cUp.bItem ? GetSwapSound(cUp.nCategory, cUp.nCode, FALSE) : CResRef();
            PlayGuiSound(m_cLastSwapSound);
        }
    }
    // A refused drop keeps the source, so OnLeaveScreen can still return the item to where it was
    // taken.
    if (bDone) {
        m_nCursorSourcePortrait = -1;
        m_nCursorSourceControl = -1;
    }
    return bDone;
}

// Chooses the control an item goes to when dropped on the paper doll; 0 means no place. Single
// slots are named outright, while rings, ammunition, weapons and quick items take the first free
// control of their run. Category 20, for example, falls in the weapon range and searches controls
// 1 to 4.
DWORD CScreenInventory::GetAutoPlaceControl(WORD nCategory) {
    if (nCategory > CItem::MAX_ITEM_TYPE) {
        // Damaged item data: treated as no category at all.
        static std::set<WORD> s_logged;
        // insert reports whether the category is new to the set, so each unknown one is logged
        // once and not on every drop.
        if (s_logged.insert(nCategory).second) {
            PlatformLog("Inventory: item category %u is unknown; the paper doll places it nowhere",
                        static_cast<unsigned>(nCategory));
        }
        return 0;
    }
    switch (nCategory) {
        case 1:
            return 14;
        case 2:
            return 11;
        case 3:
            return 21;
        case 4:
            return 25;
        case 6:
            return 12;
        case 7:
            return 13;
        case 10:
            return GetFirstFreeSlotControl(22, 23);
        case 32:
            return 24;
        case 41:
        case 47:
        case 49:
        case 53:
            return 26;
        case 5:
        case 14:
        case 31:
            return GetFirstFreeSlotControl(15, 17);
        case 12:
        case 39:
            return 0;
        default:
            // Categories not named above and outside these weapon ones are treated as quick items.
            if ((nCategory >= 15 && nCategory <= 30) || nCategory == 44 || nCategory == 57) {
                return GetFirstFreeSlotControl(1, 4);
            }
            return GetFirstFreeSlotControl(5, 7);
    }
}

// Returns FALSE without a message when the pointer is empty or the category has no place.
// Otherwise SwapWithSlot applies its own checks and gives the feedback.
BOOL CScreenInventory::AutoPlaceItem() {
    if (m_pCursorItem == nullptr) return FALSE;
    const DWORD nTarget = GetAutoPlaceControl(m_pCursorItem->GetItemType());
    if (nTarget == 0) return FALSE;
    return SwapWithSlot(nTarget, TRUE, 0xFFFF, TRUE);
}

// ---------------------------------------------------------------------------
// Swap sounds

CResRef CScreenInventory::GetSwapSound(WORD nCategory, WORD nAnimationCode, BOOL bDown) {
    // Pairs of the built-in sound table by item category; 0 is the generic pair.
    // clang-format off
    enum : BYTE {
        GENERIC = 0, NECK, LEATHER, CHAIN, PLATE, BELT, GLOVE, BOOT, ARROW, HELM, KEY, POTION, SCROLL, BULLET,
        BOW, DAGGER, MACE, SLING, HALBERD, HAMMER, AXE, FLAIL, CLOAK, GOLD, GEM, SPEAR, STAFF, WAND, CROSSBOW,
        MORNINGSTAR, SMALLSWORD, LARGESWORD, RING, BROKENARMOR, BROKENSHIELD, BROKENWEAPON, BOLT, BROKEN,
        BUCKLER, CANDLE, CHILD, CLUB, DART, FEMALE, KEYS, LARGESHIELD, MALE, MEDIUMSHIELD, PAPER, ROD, SKULL,
        SMALLSHIELD, SPIDER, TELESCOPE, WINE, LEATHER2
    };
    // The enumerators index g_aInventorySounds, so adding or removing one without changing that
    // table stops the build here.
    static_assert(LEATHER2 + 1 == KESTRA_INVENTORY_SOUND_PAIRS, "one pair a category of the table");
    static const BYTE s_aPairs[60] = {
        GENERIC,      NECK,        GENERIC,      BELT,         BOOT,        ARROW,       GLOVE,       HELM,
        KEY,          POTION,      RING,         SCROLL,       GENERIC,     GENERIC,     BULLET,      BOW,
        DAGGER,       MACE,        SLING,        SMALLSWORD,   LARGESWORD,  HAMMER,      MORNINGSTAR, FLAIL,
        DART,         AXE,         STAFF,        CROSSBOW,     GENERIC,     SPEAR,       HALBERD,     BOLT,
        CLOAK,        GOLD,        GEM,          WAND,         BROKENARMOR, BROKENSHIELD, BROKENWEAPON, GENERIC,
        BROKEN,       BUCKLER,     CANDLE,       CHILD,        CLUB,        FEMALE,      KEYS,        LARGESHIELD,
        MALE,         MEDIUMSHIELD, PAPER,       ROD,          SKULL,       SMALLSHIELD, SPIDER,      TELESCOPE,
        WINE,         LARGESWORD,  GENERIC,      LEATHER2};
    // clang-format on
    BYTE nPair = GENERIC;
    // The animation code holds two characters, the first in the high byte. 0x3341 is '3' then 'A'
    // and gives CHAIN, while any code ending in 'W' gives CLOAK. Other endings keep GENERIC.
    if (nCategory == 2) {
        // Body armour sounds by the armour's look: leather, chain, plate, or a robe.
        const char cFirst = static_cast<char>(nAnimationCode >> 8);
        const char cSecond = static_cast<char>(nAnimationCode & 0xFF);
        if (cSecond == 'A' || cSecond == 'a') {
            nPair = cFirst == '2' ? LEATHER : cFirst == '3' ? CHAIN : cFirst == '4' ? PLATE : GENERIC;
        } else if (cSecond == 'W' || cSecond == 'w') {
            nPair = CLOAK;
        }
    } else if (nCategory < 60) {
        nPair = s_aPairs[nCategory];
    }
    // Within a pair, entry 1 is the putting-down sound and entry 0 the picking-up sound.
    return g_aInventorySounds[nPair][bDown ? 1 : 0];
}

// Takes the codes and not the item, so it can be used after the item has been merged away.
void CScreenInventory::PlayDownSwapSound(WORD nCategory, WORD nAnimationCode) {
    m_cLastSwapSound = GetSwapSound(nCategory, nAnimationCode, TRUE);
    PlayGuiSound(m_cLastSwapSound);
}

// Both items must still exist here, as their codes are read on the spot. With neither, nothing
// plays and the last sound is kept.
void CScreenInventory::PlaySwapSound(const CItem* pItemDown, const CItem* pItemUp) {
    if (pItemDown != nullptr) {
        PlayDownSwapSound(pItemDown->GetItemType(), pItemDown->GetAnimationCode());
    } else if (pItemUp != nullptr) {
        m_cLastSwapSound = GetSwapSound(pItemUp->GetItemType(), pItemUp->GetAnimationCode(), FALSE);
        PlayGuiSound(m_cLastSwapSound);
    }
}
