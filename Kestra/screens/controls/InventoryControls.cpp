/*
 * Runs the inventory screen's item slots, paper doll, ground scroll bar and portraits around the
 * one item held in the screen's m_pCursorItem. Slots and doll work in two steps: OnMouseOver
 * copies what the game holds into members under the UI lock, and Render draws from those copies. A
 * left press on a slot swaps its item with the cursor at once, and the release then ends the drag
 * on a slot, a portrait or the doll, or swaps back. The scroll bar moves the screen's m_nGroundTop
 * and has the ground slots redrawn.
 */
#include "screens/controls/InventoryControls.h"

#include <algorithm>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenWorld.h"
#include "ui/Icon.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

typedef CGameSpriteEquipment E;

CScreenInventory* Inventory() {
    return g_pKestraTalvik != nullptr
               ? dynamic_cast<CScreenInventory*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_INVENTORY))
               : nullptr;
}

// Takes a point in panel coordinates, as m_nX and m_nY are. Both edges count as inside: a control
// at 10 with width 32 accepts 10 to 42.
BOOL Inside(const CUIControlBase* p, int x, int y) {
    return x >= p->m_nX && x <= p->m_nX + p->m_nWidth && y >= p->m_nY && y <= p->m_nY + p->m_nHeight;
}

}  // namespace

// ---------------------------------------------------------------------------
// Item slots

CUIControlButtonInventorySlot::CUIControlButtonInventorySlot(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT | CUICONTROLBUTTON_RIGHT, TRUE) {
    // The shown item and the highlight are brought up to date in OnMouseOver, so the slot has to
    // ask for those calls.
    SetNeedMouseOver();
    CScreenInventory::SSlotInfo c;
    if (CScreenInventory::GetSlotInfo(m_nID, c)) m_nToolTipStrRef = static_cast<DWORD>(c.nToolTip);
}

CScreenInventory* CUIControlButtonInventorySlot::Screen() const { return Inventory(); }

void CUIControlButtonInventorySlot::SetHighlightFrame(WORD nFrame) {
    // OnMouseOver sets the frame every time it runs; without this test the slot would be redrawn
    // each time.
    if (nFrame == m_nHighlightFrame) return;
    m_nHighlightFrame = nFrame;
    ShowFrame(nFrame);
    InvalidateRect();
}

// Picks the frame: 0 for none, 1 where the held item may go, 2 for the same with the pointer over
// the slot, 3 for the selected weapon or its launcher.
WORD CUIControlButtonInventorySlot::ComputeHighlightFrame() {
    CScreenInventory* pScreen = Screen();
    CVntGame* pGame = Game();
    CScreenInventory::SSlotInfo c;
    if (pScreen == nullptr || pGame == nullptr || !CScreenInventory::GetSlotInfo(m_nID, c)) return 0;
    // The screen keeps the mouse in screen coordinates, while Inside compares within the panel.
    const POINT pt = CUIManager::ToPanel(m_pPanel, pScreen->m_ptMouse.x, pScreen->m_ptMouse.y);
    const BOOL bOver = Inside(this, pt.x, pt.y);
    CItem* pHeld = pScreen->m_pCursorItem;
    const SHORT nPortrait = static_cast<SHORT>(pScreen->GetSelectedCharacter());
    // The plain equipment rule, also the fallback for weapon slots. CheckEquipmentSlot gets the
    // address of the local pHeld, so the screen's own cursor pointer can't be changed through it.
    auto Equipment = [&]() -> WORD {
        if (pHeld == nullptr) return 0;
        LONG nReason = -1;
        if (!pGame->CheckEquipmentSlot(nPortrait, c.nSlot, &pHeld, &nReason)) return 0;
        return bOver ? 2 : 1;
    };
    switch (c.eHighlight) {
        case CScreenInventory::HIGHLIGHT_BACKPACK:
            // A backpack slot lights up only under the pointer, whereas a ground slot shows frame
            // 1 as soon as an item is held. Neither asks CheckEquipmentSlot.
            return pHeld != nullptr && bOver ? 2 : 0;
        case CScreenInventory::HIGHLIGHT_GROUND:
            return pHeld == nullptr ? 0 : (bOver ? 2 : 1);
        case CScreenInventory::HIGHLIGHT_EQUIPMENT:
            return Equipment();
        case CScreenInventory::HIGHLIGHT_WEAPON:
            // A weapon slot needs the creature's selected weapon, which is read below under a
            // share.
            break;
    }
    const LONG nId = pGame->GetPortraitCharacterId(nPortrait);
    CGameObject* pObject = nullptr;
    if (nId == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
        return Equipment();
    }
    SHORT nSelected = -1;
    SHORT nLauncherSlot = -1;
    // Starts as TRUE, so an object that is no sprite is treated like a dead one and the frame
    // stays as it was.
    BOOL bDead = TRUE;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        bDead = (pSprite->m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) != 0;
        nSelected = pSprite->m_equipment.m_selectedWeapon;
        // The selected slot number is checked against the array's bounds before it is used as an
        // index.
        CItem* pWeapon = nSelected >= 0 && nSelected < E::NUM_SLOTS ? pSprite->m_equipment.m_items[nSelected] : nullptr;
        CItemAbility cAbility;
        if (pWeapon != nullptr && pWeapon->GetAbility(pSprite->m_equipment.m_selectedWeaponAbility, cAbility)) {
            SHORT nSlot = 0;
            // Slot 0 is the value nSlot starts with and is not taken for a launcher's slot.
            if (pSprite->GetLauncher(&cAbility, nSlot) != nullptr && nSlot > 0) nLauncherSlot = nSlot;
        }
    }
    // What is needed has been copied into locals by now, so the share is given back before
    // CheckEquipmentSlot is called.
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    if (bDead) return m_nHighlightFrame;
    // The weapon in use keeps frame 3 with an empty cursor or with a held item that doesn't fit. A
    // held item that fits shows 1 or 2 here, as on other slots.
    if (c.nSlot == nSelected || c.nSlot == nLauncherSlot) {
        if (pHeld == nullptr) return 3;
        LONG nReason = -1;
        if (pGame->CheckEquipmentSlot(nPortrait, c.nSlot, &pHeld, &nReason)) return bOver ? 2 : 1;
        return 3;
    }
    return Equipment();
}

// Gathers the slot's state into locals first, then compares and stores it under the UI lock, so
// that Render doesn't have to touch the item itself.
void CUIControlButtonInventorySlot::RefreshShown() {
    CScreenInventory* pScreen = Screen();
    CVntGame* pGame = Game();
    if (pScreen == nullptr || pGame == nullptr) return;
    CItem* pItem = nullptr;
    LONG nName = -1;
    CResRef cIcon;
    CResRef cName;
    WORD nCount = 0;
    const BOOL bEnabled = pScreen->IsSlotControlEnabled(m_nID);
    // A disabled slot isn't asked for its item, so it is stored as empty.
    if (bEnabled) pScreen->GetControlItemInfo(m_nID, &pItem, &nName, &cIcon, &cName, &nCount);
    BOOL bIdentified = TRUE;
    BOOL bUsable = TRUE;
    BOOL bMade = FALSE;
    if (pItem != nullptr) {
        // Read here, on the thread that may take the item away.
        bIdentified = (pItem->m_flags & CItem::FLAG_IDENTIFIED) != 0;
        bMade = (pItem->m_flags & CItem::FLAG_UNIDENTIFIED_WHEN_MADE) != 0;
        CScreenInventory::SSlotInfo c;
        // Usability is asked only for identified items off the ground. The others keep bUsable at
        // TRUE, whoever is selected.
        if (bIdentified && CScreenInventory::GetSlotInfo(m_nID, c) && c.eHighlight != CScreenInventory::HIGHLIGHT_GROUND) {
            LONG nReason = -1;
            bUsable = pGame->CanUseItem(static_cast<SHORT>(pScreen->GetSelectedCharacter()), pItem, &nReason, TRUE);
        }
    }
    // An item without a resource name counts as no item.
    const BOOL bItem = pItem != nullptr && !cName.IsEmpty();
    CSingleLock lock(GetUILock(), TRUE);
    // Has to be worked out before the members are overwritten below. The tooltip takes no part in
    // it, so a new tooltip alone causes no redraw.
    const BOOL bChanged = bItem != m_bShownItem || cIcon.IsNotEqual(m_cShownIcon) || nCount != m_nShownCount ||
                          bIdentified != m_bShownIdentified || bUsable != m_bShownUsable ||
                          bMade != m_bShownUnidentifiedWhenMade || bEnabled != m_bShownEnabled;
    m_bShownItem = bItem;
    m_cShownIcon = cIcon;
    m_nShownCount = nCount;
    m_bShownIdentified = bIdentified;
    m_bShownUsable = bUsable;
    m_bShownUnidentifiedWhenMade = bMade;
    m_bShownEnabled = bEnabled;
    CScreenInventory::SSlotInfo c;
    // A disabled slot gets -1 as its tooltip. An item lends its name only while items are handled;
    // otherwise the slot's own text is used.
    if (!bEnabled) {
        m_nToolTipStrRef = static_cast<DWORD>(-1);
    } else if (bItem && pScreen->m_bHandleItems) {
        m_nToolTipStrRef = static_cast<DWORD>(nName);
    } else if (CScreenInventory::GetSlotInfo(m_nID, c)) {
        m_nToolTipStrRef = static_cast<DWORD>(c.nToolTip);
    }
    if (bChanged) InvalidateRect();
}

void CUIControlButtonInventorySlot::OnMouseOver(BYTE bOver) {
    CUIControlBase::OnMouseOver(bOver);
    if (!IsShown()) return;
    // Runs whatever bOver says, so slots away from the pointer are refreshed too.
    RefreshShown();
    // On an inactive panel the drop highlights go out. A slot at frame 3 is still computed, so
    // that a weapon in use can stay marked.
    if (!m_pPanel->m_bActive && m_nHighlightFrame != 3) {
        SetHighlightFrame(0);
        return;
    }
    SetHighlightFrame(ComputeHighlightFrame());
}

void CUIControlButtonInventorySlot::OnMouseMove(int x, int y) {
    // Once set, this stays set until the next press, even if the pointer comes back. It lets the
    // release tell a click in place from a drag that went out and returned.
    if (m_bDragActive && !Inside(this, x, y)) m_bPointerLeft = TRUE;
}

BOOL CUIControlButtonInventorySlot::OnLButtonDown(int /*x*/, int /*y*/) {
    CScreenInventory* pScreen = Screen();
    if (!m_bActive || !(m_nMouseButtons & CUICONTROLBUTTON_LEFT) || pScreen == nullptr) return FALSE;
    // The base class's press handler is not called, so the pressed look and the mouse capture are
    // set up here. The capture brings the release back to this slot when the pointer is elsewhere.
    m_bPressed = TRUE;
    if (CUIManager* pManager = GetManager()) pManager->SetCapture(this, CUIMANAGER_CAPTURE_LEFT);
    InvalidateRect();
    pScreen->SwapWithSlot(m_nID, TRUE, 0xFFFF, TRUE);
    m_bDragActive = TRUE;
    m_bPointerLeft = FALSE;
    return TRUE;
}

void CUIControlButtonInventorySlot::OnLButtonUp(int x, int y) {
    CScreenInventory* pScreen = Screen();
    if (m_bDragActive && pScreen != nullptr) {
        // The press has already swapped, so a release outside the slot must find the item a place.
        if (!Inside(this, x, y)) {
            const LONG nTarget = pScreen->GetSlotControlAt(x, y);
            if (nTarget < 0) {
                // Portraits are looked up in screen coordinates, hence the panel's origin is added
                // to the panel coordinates.
                const LONG nPortrait = pScreen->GetPortraitAt(x + m_pPanel->m_ptOrigin.x, y + m_pPanel->m_ptOrigin.y);
                if (nPortrait < 0) {
                    // Released over neither a slot nor a portrait: a second swap with the slot the
                    // drag began on puts the item back.
                    pScreen->SwapWithSlot(m_nID, TRUE, 0xFFFF, TRUE);
                } else {
                    pScreen->DropOnPortrait(static_cast<int>(nPortrait), TRUE);
                }
            } else if (nTarget == static_cast<LONG>(CScreenInventory::CONTROL_PAPERDOLL)) {
                // The doll finds a place by itself; if it finds none, the item goes back to the
                // slot the drag began on.
                if (!pScreen->AutoPlaceItem()) pScreen->SwapWithSlot(m_nID, FALSE, 0xFFFF, TRUE);
            } else if (!pScreen->SwapWithSlot(static_cast<DWORD>(nTarget), TRUE, 0xFFFF, TRUE)) {
                pScreen->SwapWithSlot(m_nID, FALSE, 0xFFFF, TRUE);
            }
        } else if (m_bPointerLeft) {
            // The pointer left and came back, so the drag is undone. A plain click never sets
            // m_bPointerLeft, and what it picked up stays on the cursor.
            pScreen->SwapWithSlot(m_nID, TRUE, 0xFFFF, TRUE);
        }
    }
    m_bDragActive = FALSE;
    CUIControlButton::OnLButtonUp(x, y);
    if (CUIManager* pManager = GetManager()) {
        // Released only while this slot still holds it, so that a capture taken by another control
        // is left alone.
        if (pManager->m_pCapture == this) pManager->ReleaseCapture();
    }
}

BOOL CUIControlButtonInventorySlot::OnLButtonDblClk(int /*x*/, int /*y*/) {
    CScreenInventory* pScreen = Screen();
    if (!m_bActive || !(m_nMouseButtons & CUICONTROLBUTTON_LEFT) || pScreen == nullptr) return FALSE;
    const CItem* pHeld = pScreen->m_pCursorItem;
    // Read before the swap, which may empty the cursor. A stack of 20 qualifies; a single piece of
    // a stackable item doesn't.
    const BOOL bStack = pHeld != nullptr && pHeld->GetMaxStackable() > 1 && pHeld->m_useCount1 > 1;
    pScreen->SwapWithSlot(m_nID, TRUE, 0xFFFF, FALSE);
    // The first click took the stack up and this one has put it back, which the empty cursor
    // shows. The quantity pop-up then opens for this slot, starting at 1. m_bDragActive is not set
    // here, so the release that follows swaps nothing.
    if (!m_bPointerLeft && bStack && pScreen->m_pCursorItem == nullptr) {
        pScreen->m_nPopupControl = static_cast<LONG>(m_nID);
        pScreen->m_nQuantity = 1;
        CSingleLock lock(GetUILock(), TRUE);
        pScreen->SummonPopup(CScreenInventory::PANEL_QUANTITY);
    }
    return TRUE;
}

void CUIControlButtonInventorySlot::OnRButtonClick(int /*x*/, int /*y*/) {
    CScreenInventory* pScreen = Screen();
    CVntGame* pGame = Game();
    if (pScreen == nullptr || pGame == nullptr) return;
    if (m_nID >= CScreenInventory::CONTROL_FIRST_GROUND && m_nID <= CScreenInventory::CONTROL_LAST_GROUND) return;
    // Only the player who controls the member reads and uses its items.
    BOOL bOwn = FALSE;
    // bOwn stays FALSE when no member is handed to the function. Without an open session every
    // member counts as the player's own.
    pScreen->WithSelectedMember(FALSE, [&](CGameSprite& cSprite) {
        bOwn = !SessionOpen() ||
               static_cast<DWORD>(cSprite.m_remotePlayerID) == Network()->GetLocalPlayerID();
    });
    if (!bOwn) return;
    CResRef cName;
    pScreen->GetControlItemInfo(m_nID, nullptr, nullptr, nullptr, &cName, nullptr);
    if (cName.IsEmpty()) return;
    // Stored before the pop-up is summoned, so that the slot is already known when it opens.
    pScreen->m_nPopupControl = static_cast<LONG>(m_nID);
    CSingleLock lock(GetUILock(), TRUE);
    pScreen->SummonPopup(CScreenInventory::PANEL_DESCRIPTION);
}

BOOL CUIControlButtonInventorySlot::Render(BOOL bForce) {
    if (!IsShown() || (m_nRedraw <= 0 && !bForce)) return FALSE;
    if (!m_bShownEnabled) {
        BeginRender(bForce);
        return FALSE;
    }
    if (!CUIControlButton::Render(bForce)) return FALSE;
    CScreenInventory* pScreen = Screen();
    CScreenInventory::SSlotInfo c;
    if (pScreen == nullptr || !CScreenInventory::GetSlotInfo(m_nID, c)) return TRUE;
    // While items are not handled, only ground slots show theirs; the others draw their empty
    // picture with a count of 0.
    const BOOL bShowItem = m_bShownItem && (pScreen->m_bHandleItems || c.eHighlight == CScreenInventory::HIGHLIGHT_GROUND);
    const CResRef cIcon = bShowItem ? m_cShownIcon : CResRef(c.szEmpty);
    const RECT r = GetScreenRect();
    const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    CIcon::RenderIcon(POINT{r.left, r.top}, SIZE{m_nWidth, m_nHeight}, r, cIcon, bDouble,
                      m_bEnabled ? 0 : CICON_LOOK_DISABLED, bShowItem ? m_nShownCount : 0, FALSE, 0, FALSE);
    if (m_bShownItem) {
        CIcon::RenderItemMarks(r, bDouble, m_bShownIdentified, m_bShownUsable, m_bShownUnidentifiedWhenMade);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// The paper doll

const BYTE CUIControlButtonInventoryPaperDoll::LAYERS[NUM_LAYERS] = {0, 16, 48, 32};
// Serves both as the name of the file SaveAsBitmap writes and as the resource Render reads, so the
// two must stay the same.
const char* const CUIControlButtonInventoryPaperDoll::HELMET_PICTURE = "PpDollHe";

CUIControlButtonInventoryPaperDoll::CUIControlButtonInventoryPaperDoll(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {
    SetNeedMouseOver();
    // CopyPaletteEntries fills no more entries than the target already has, so the palettes must
    // be of the range type, with entries of their own, before the first copy.
    for (CVidPalette& c : m_aPalettes) c.SetType(CVidPalette::TYPE_RANGE);
}

BOOL CUIControlButtonInventoryPaperDoll::OnLButtonDown(int /*x*/, int /*y*/) {
    CScreenInventory* pScreen = Inventory();
    if (!m_bActive || !(m_nMouseButtons & CUICONTROLBUTTON_LEFT) || pScreen == nullptr) return FALSE;
    // The press counts as handled whether or not a place was found for the item.
    pScreen->AutoPlaceItem();
    return TRUE;
}

void CUIControlButtonInventoryPaperDoll::OnMouseOver(BYTE bOver) {
    CUIControlBase::OnMouseOver(bOver);
    if (IsShown()) RefreshLayers();
}

namespace {

// Copying a palette shares its entries; the doll keeps entries of its own,
// so the body may change its colours while the doll draws.
BOOL SamePalette(const CVidPalette& a, const CVidPalette& b) {
    // A palette without entries never equals another, so it is taken as changed. The range rows
    // are compared as well, because the helmet is recoloured from them.
    const int n = std::min(a.GetEntryCount(), b.GetEntryCount());
    return a.GetEntryCount() == b.GetEntryCount() && a.GetEntries() != nullptr && b.GetEntries() != nullptr &&
           memcmp(a.GetEntries(), b.GetEntries(), sizeof(CVidPalEntry) * static_cast<size_t>(std::max(n, 0))) == 0 &&
           memcmp(a.m_rangeRows, b.m_rangeRows, sizeof(a.m_rangeRows)) == 0;
}

void CopyPaletteEntries(const CVidPalette& cFrom, CVidPalette& cTo) {
    const CVidPalEntry* p = cFrom.GetEntries();
    const int n = std::min(cFrom.GetEntryCount(), cTo.GetEntryCount());
    for (int i = 0; p != nullptr && i < n; i++) {
        // Packs red into the lowest byte: red 16, green 32 and blue 48 become 0x00302010.
        cTo.SetEntry(static_cast<WORD>(i), static_cast<DWORD>(p[i].m_nRed) | (static_cast<DWORD>(p[i].m_nGreen) << 8) |
                                                (static_cast<DWORD>(p[i].m_nBlue) << 16));
    }
    memcpy(cTo.m_rangeRows, cFrom.m_rangeRows, sizeof(cTo.m_rangeRows));
}

// Gives a picture that the game renders itself a key in the folder, so that
// it can be written there and read back; a key it already has stays.
BOOL AddFolderKey(CDimm& cDimm, const CString& sFolder, const CResRef& cName, WORD nType) {
    if (cDimm.m_cKeyTable.FindKey(cName, nType, FALSE) != nullptr) return TRUE;
    // The folder is added only if it isn't listed yet; its index is then asked for again, as it
    // exists only after the adding.
    if (cDimm.GetDirectoryIndex(sFolder) == DIMM_NOT_IN_DIRECTORY_LIST && !cDimm.AddToDirectoryList(sFolder, FALSE)) {
        return FALSE;
    }
    const int nIndex = cDimm.GetDirectoryIndex(sFolder);
    if (nIndex == DIMM_NOT_IN_DIRECTORY_LIST) return FALSE;
    // The top twelve bits hold the folder's index inverted and the lower twenty are 0: index 0
    // gives 0xFFF00000, index 1 gives 0xFFE00000.
    return cDimm.m_cKeyTable.AddKey(cName, nType, (static_cast<DWORD>(nIndex) << 20) ^ 0xFFF00000u);
}

}  // namespace

void CUIControlButtonInventoryPaperDoll::RefreshLayers() {
    CScreenInventory* pScreen = Inventory();
    CVntGame* pGame = Game();
    if (pScreen == nullptr || pGame == nullptr) return;
    // Names and palettes are gathered here under the creature's share and compared with the
    // members later, under the UI lock. With no creature they stay empty, which clears the doll.
    CResRef aNames[NUM_LAYERS];
    CVidPalette aPalettes[NUM_LAYERS] = {CVidPalette(CVidPalette::TYPE_RANGE), CVidPalette(CVidPalette::TYPE_RANGE),
                                         CVidPalette(CVidPalette::TYPE_RANGE), CVidPalette(CVidPalette::TYPE_RANGE)};
    BOOL abPalette[NUM_LAYERS] = {FALSE, FALSE, FALSE, FALSE};
    const LONG nId = pGame->GetPortraitCharacterId(pScreen->GetSelectedCharacter());
    CGameObject* pObject = nullptr;
    if (nId != CGameObjectArray::INVALID_INDEX &&
        pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
            CGameObjectArray::SUCCESS) {
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            if (pSprite->m_animation.GetAnimationId() != 0) {
                for (int i = 0; i < NUM_LAYERS; i++) {
                    const CString sName = pSprite->m_animation.GetAnimationResRef(LAYERS[i]);
                    if (sName.IsEmpty()) continue;
                    aNames[i] = CResRef(sName + "INV");
                    // Copied here, under the share. Only a body's range palette
                    // has entries of its own; a plain one lies in its
                    // picture's bytes, which only its cell may read.
                    const CVidPalette* pPalette = pSprite->m_animation.GetPalette(LAYERS[i]);
                    if (pPalette != nullptr && pPalette->GetType() == CVidPalette::TYPE_RANGE) {
                        CopyPaletteEntries(*pPalette, aPalettes[i]);
                        abPalette[i] = TRUE;
                    }
                }
            }
        }
        // Released before the UI lock is taken, so this method never holds both at once.
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    CSingleLock lock(GetUILock(), TRUE);
    BOOL bChanged = FALSE;
    for (int i = 0; i < NUM_LAYERS; i++) {
        // Two cases count as a change: a layer gains or loses its palette, or it has one with
        // other colours. Names are compared separately, since new colours can come with the same
        // name.
        if (abPalette[i] != m_abPalette[i] || (abPalette[i] && !SamePalette(aPalettes[i], m_aPalettes[i]))) {
            if (abPalette[i]) CopyPaletteEntries(aPalettes[i], m_aPalettes[i]);
            m_abPalette[i] = abPalette[i];
            bChanged = TRUE;
        }
        if (!aNames[i].IsNotEqual(m_aLayerNames[i])) continue;
        m_aLayerNames[i] = aNames[i];
        bChanged = TRUE;
    }
    if (!bChanged) return;
    InvalidateRect();
    CString sLayers;
    for (const CResRef& c : m_aLayerNames) sLayers += " " + (c.IsEmpty() ? CString("-") : c.GetResRefString());
    PlatformLog("Inventory screen: the paper doll wears%s", static_cast<LPCSTR>(sLayers));
}

// Makes the recoloured helmet file when the cached one doesn't match and says whether it can be
// drawn. On FALSE, Render draws the helmet from its cell like the other layers.
BOOL CUIControlButtonInventoryPaperDoll::PrepareHelmetPicture() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pTalvik == nullptr || m_aLayerNames[HELMET].IsEmpty()) return FALSE;
    const CString sName = m_aLayerNames[HELMET].GetResRefString();
    const BYTE* pColors = m_aPalettes[HELMET].m_rangeRows;
    CString& sCached = pGame->m_aPaperDollResRefs[3];
    BYTE* pCached = m_aHelmetColors;
    // The file is reused only if both the name, kept in the game, and the colours, kept in this
    // control, still match.
    if (m_abPalette[HELMET] && !sCached.IsEmpty() && sCached.CompareNoCase(sName) == 0 &&
        memcmp(pCached, pColors, sizeof(m_aHelmetColors)) == 0) {
        return TRUE;
    }
    // Only a body's colour ranges say how to recolour the picture.
    if (!m_abPalette[HELMET] || pGame->m_sTempDir.IsEmpty()) return FALSE;
    CResHandlePLT cImage;
    cImage.SetResRef(m_aLayerNames[HELMET], FALSE, FALSE);
    if (cImage.GetRes() == nullptr || cImage.Demand() == nullptr) return FALSE;
    BOOL bReady = FALSE;
    CDimm& cDimm = g_pTalvik->cDimm;
    if (AddFolderKey(cDimm, pGame->m_sTempDir, CResRef(HELMET_PICTURE), CRES_TYPE_BMP)) {
        CResHandleBMP cPicture;
        cPicture.SetResRef(CResRef(HELMET_PICTURE), FALSE, FALSE);
        // The bytes of the last picture may still be held; the next draw
        // reads the new file.
        if (cPicture.GetRes() != nullptr) cDimm.Dump(cPicture.GetRes(), TRUE);
        bReady = cImage.GetRes()->SaveAsBitmap(pGame->m_sTempDir, HELMET_PICTURE, pColors);
    }
    cImage.Release();
    // After a failure the cached name and colours stay as they were, so a later draw tries again.
    if (!bReady) return FALSE;
    sCached = sName;
    memcpy(pCached, pColors, sizeof(m_aHelmetColors));
    m_nHelmetRenders++;
    PlatformLog("Inventory screen: the helmet picture %s recoloured from %s", HELMET_PICTURE, static_cast<LPCSTR>(sName));
    return TRUE;
}

BOOL CUIControlButtonInventoryPaperDoll::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    const RECT rControl = GetScreenRect();
    // The doll takes 128 by 160 pixels, or 256 by 320 in double size, cut to the control's own
    // rectangle.
    RECT rDoll = {rControl.left, rControl.top, rControl.left + (bDouble ? 256 : 128),
                  rControl.top + (bDouble ? 320 : 160)};
    if (rDoll.right > rControl.right) rDoll.right = rControl.right;
    if (rDoll.bottom > rControl.bottom) rDoll.bottom = rControl.bottom;
    BOOL bAny = FALSE;
    for (int i = 0; i < NUM_LAYERS; i++) {
        if (m_aLayerNames[i].IsEmpty()) continue;
        // A cell is bound again only when its layer's name or the pairing changes, while the
        // palette below is set on every draw, since colours can change under the same name.
        if (m_aCells[i].GetResRef().IsNotEqual(m_aLayerNames[i])) {
            m_aCells[i].SetResRef(m_aLayerNames[i], bDouble, TRUE);
            m_nRebinds++;
        }
        if (m_abPalette[i]) m_aCells[i].SetPalette(m_aPalettes[i]);
        bAny = TRUE;
    }
    const BOOL bHelmetPicture = PrepareHelmetPicture();
    if (bHelmetPicture) m_cHelmetPicture.SetResRef(CResRef(HELMET_PICTURE), bDouble);
    const LONG nLower = bDouble ? 160 : 80;
    // Each layer's picture comes in two halves. All layers of the upper half are drawn before the
    // lower half begins, 80 or 160 pixels further down.
    for (int nHalf = 0; nHalf < 2; nHalf++) {
        for (int i = 0; i < NUM_LAYERS; i++) {
            if (m_aLayerNames[i].IsEmpty()) continue;
            if (i == HELMET && bHelmetPicture) {
                // The picture is the whole helmet: drawn once, from the top.
                if (nHalf == 0) m_cHelmetPicture.Render(0, rDoll.left, rDoll.top, rDoll, 5, FALSE);
                continue;
            }
            m_aCells[i].SetSequence(0);
            // Frame 0 holds the upper half and frame 2 the lower one.
            m_aCells[i].SetFrame(static_cast<SHORT>(nHalf == 0 ? 0 : 2));
            // Layer 0 gets flag 4 in both halves, layer 48 only in the upper one, and layers 16
            // and 32 in neither.
            const DWORD nFlags = LAYERS[i] == 0 || (LAYERS[i] == 48 && nHalf == 0) ? 4 : 0;
            m_aCells[i].RenderOnSurface(0, rDoll.left, rDoll.top + nHalf * nLower, rDoll, nullptr, 0, nFlags, 0);
        }
    }
    return bAny;
}

// ---------------------------------------------------------------------------
// The ground list

CUIControlScrollBarInventoryGround::CUIControlScrollBarInventoryGround(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlScrollBar(pPanel, pRecord) {}

// On FALSE nEntries is not written, so callers must test the result. TRUE also means that the
// screen exists, which is why the scroll handlers then use Inventory() without a test of their
// own.
BOOL CUIControlScrollBarInventoryGround::GetEntries(LONG& nEntries) {
    CScreenInventory* pScreen = Inventory();
    CVntGame* pGame = Game();
    if (pScreen == nullptr || pGame == nullptr) return FALSE;
    const LONG nPile = pScreen->GetGroundPile(pScreen->GetSelectedCharacter(), FALSE);
    if (nPile == CGameObjectArray::INVALID_INDEX) return FALSE;
    nEntries = pGame->GetNumContainerItems(nPile);
    return TRUE;
}

void CUIControlScrollBarInventoryGround::Moved() {
    InvalidateGroundSlots();
    UpdateScrollBar();
}

void CUIControlScrollBarInventoryGround::OnPageUp(SHORT nLines) {
    LONG n;
    if (!GetEntries(n)) return;
    CScreenInventory* pScreen = Inventory();
    // A count of 0 means a page of five: from 3 that gives -2, raised to 0.
    const LONG nTop = std::max<LONG>(0, pScreen->m_nGroundTop - (nLines == 0 ? 5 : nLines));
    if (nTop == pScreen->m_nGroundTop) return;
    pScreen->m_nGroundTop = nTop;
    Moved();
}

void CUIControlScrollBarInventoryGround::OnPageDown(SHORT nLines) {
    LONG n;
    if (!GetEntries(n)) return;
    CScreenInventory* pScreen = Inventory();
    // The top may go as far as the number of entries: with 7 entries, a page down from 4 gives 9,
    // cut to 7. UpdateScrollBar counts on the same limit.
    const LONG nTop = std::min<LONG>(n, pScreen->m_nGroundTop + (nLines == 0 ? 5 : nLines));
    if (nTop == pScreen->m_nGroundTop) return;
    pScreen->m_nGroundTop = nTop;
    Moved();
}

void CUIControlScrollBarInventoryGround::OnScrollUp() {
    LONG n;
    if (!GetEntries(n)) return;
    CScreenInventory* pScreen = Inventory();
    if (pScreen->m_nGroundTop > 0) pScreen->m_nGroundTop--;
    Moved();
}

void CUIControlScrollBarInventoryGround::OnScrollDown() {
    LONG n;
    if (!GetEntries(n)) return;
    CScreenInventory* pScreen = Inventory();
    if (pScreen->m_nGroundTop < n) pScreen->m_nGroundTop++;
    Moved();
}

void CUIControlScrollBarInventoryGround::OnKnobMoved() {
    LONG n;
    if (!GetEntries(n)) return;
    // At least 1, to keep the division below from dividing by zero.
    const LONG nTravel = std::max<LONG>(1, m_nKnobRange);
    // Multiplied first to keep the fraction: 8 entries with the knob at 30 of 60 give 240 / 60 =
    // 4.
    Inventory()->m_nGroundTop = std::max<LONG>(n, 0) * m_nKnobOffset / nTravel;
    Moved();
}

void CUIControlScrollBarInventoryGround::InvalidateGroundSlots() {
    for (DWORD n = CScreenInventory::CONTROL_FIRST_GROUND; n <= CScreenInventory::CONTROL_LAST_GROUND; n++) {
        // Ground slots that the panel doesn't have are skipped.
        if (CUIControlBase* p = m_pPanel->GetControl(n)) p->InvalidateRect();
    }
}

void CUIControlScrollBarInventoryGround::UpdateScrollBar() {
    CScreenInventory* pScreen = Inventory();
    LONG n = 0;
    if (pScreen == nullptr || !GetEntries(n)) n = 0;
    // The five extra rows make the bar agree with the highest top: 7 entries give 12 rows, and 12
    // less a page of 5 is 7. Without a pile there are 5 rows for a page of 5, so nothing is left
    // to scroll.
    AdjustScrollBar(pScreen != nullptr ? pScreen->m_nGroundTop : 0, n + 5, 5);
}

// ---------------------------------------------------------------------------
// Portraits

CUIControlButtonInventoryPortrait::CUIControlButtonInventoryPortrait(CUIPanel* pPanel,
                                                                     const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonPortrait(pPanel, pRecord) {}

void CUIControlButtonInventoryPortrait::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenInventory* pScreen = Inventory();
    if (pScreen == nullptr) return;
    // The control's id serves as the portrait's index. A held item is dropped on that member; with
    // an empty cursor the member is selected.
    if (pScreen->m_pCursorItem != nullptr) {
        pScreen->DropOnPortrait(static_cast<int>(m_nID), TRUE);
        m_bDropped = TRUE;
    } else {
        pScreen->SelectCharacter(static_cast<int>(m_nID));
        m_bDropped = FALSE;
    }
}

void CUIControlButtonInventoryPortrait::OnLButtonDoubleClick(int x, int y) {
    // After a drop, a fast second click counts as another click and acts on whatever the cursor
    // holds by then. After a selection it does nothing.
    if (m_bDropped) OnLButtonClick(x, y);
}

