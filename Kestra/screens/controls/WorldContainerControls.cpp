/*
 * Draws the container panel's item slots and picture and turns clicks and scrolling into calls on
 * the world screen. None of these controls holds a list position: the two top rows live in
 * CScreenWorld, where the slots read them to find their item and the scroll bars read them before
 * asking for a move. The open container and its opener come from the game, with -1 in
 * m_idContainer meaning that none is open. Control ids decide which side a slot or bar serves, so
 * the panel's layout and the numbers here must agree.
 */
#include "screens/controls/WorldContainerControls.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorld.h"
#include "ui/Icon.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/image/TkVidCell.h"

namespace {

// Ids below this belong to the container; from here on the id minus 10 is the offset into the
// visible part of the backpack.
constexpr DWORD FIRST_BACKPACK_SLOT_CONTROL = 10;
// A bar with another id is taken for the backpack's.
constexpr DWORD CONTAINER_SCROLL_BAR = 52;
// The backpack's rows shown from row 0 to row 6.
constexpr LONG PERSONAL_TOP_MAX = 6;

}  // namespace

// ---- Item slots ----

CUIControlButtonWorldContainerSlot::CUIControlButtonWorldContainerSlot(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {}

BOOL CUIControlButtonWorldContainerSlot::OnLButtonDown(int /*x*/, int /*y*/) { return PressLeft(); }

void CUIControlButtonWorldContainerSlot::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->OnContainerSlotClick(m_nID);
}

BOOL CUIControlButtonWorldContainerSlot::Render(BOOL bForce) {
    if (!CUIControlButton::Render(bForce)) return FALSE;
    CVntGame* pGame = Game();
    CScreenWorld* pWorld = CScreenWorld::Get();
    // With no open container the plain button drawn above is the whole result, and the tool tip
    // stays as it was.
    if (pGame == nullptr || pWorld == nullptr || pGame->m_idContainer == -1) return TRUE;
    CItem* pItem = nullptr;
    LONG nName = -1;
    CResRef cIcon;
    WORD nCount = 0;
    const BOOL bContainer = m_nID < FIRST_BACKPACK_SLOT_CONTROL;
    // The backpack is that of the member who opened the container, found by portrait number; a
    // negative number means no portrait, and the item lookups below test for it.
    const SHORT nPortrait = static_cast<SHORT>(pGame->GetCharacterPortraitNum(pGame->m_idContainerOpener));
    // The update thread replaces the items that the holder's messages send
    // and deletes the old ones: the frame keeps the holder shared while it
    // reads the item, so that it is not deleted under it.
    const LONG nHolder = bContainer ? pGame->m_idContainer : pGame->GetPortraitCharacterId(nPortrait);
    CGameObject* pHolder = nullptr;
    // Without a share nothing may be read from the holder and there is nothing to release, so this
    // path leaves with the slot's general tool tip.
    if (nHolder == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetShareForDrawing(nHolder, &pHolder) != CGameObjectArray::SUCCESS) {
        SetToolTipStrRef(bContainer ? STRREF_CONTAINER_SLOT : STRREF_BACKPACK_SLOT);
        return TRUE;
    }
    if (bContainer) {
        // Three items a row: with top row 2, control 4 shows item 2 * 3 + 4 = 10.
        const SHORT k = static_cast<SHORT>(pWorld->m_nContainerTopRow * 3 + static_cast<LONG>(m_nID));
        pGame->GetContainerItemInfo(pGame->m_idContainer, k, &pItem, &nName, &cIcon, nullptr, &nCount);
    } else if (nPortrait >= 0) {
        // Two items a row: with top row 3, control 12 shows backpack offset 3 * 2 + 2 = 8. At the
        // last top row, 6, control 13 reaches offset 15.
        const SHORT s = static_cast<SHORT>(CGameSpriteEquipment::SLOT_BACKPACK + pWorld->m_nPersonalTopRow * 2 +
                                           static_cast<LONG>(m_nID - FIRST_BACKPACK_SLOT_CONTROL));
        pGame->GetInventoryItemInfo(nPortrait, s, &pItem, &nName, &cIcon, nullptr, &nCount);
    }
    DWORD nToolTip = bContainer ? STRREF_CONTAINER_SLOT : STRREF_BACKPACK_SLOT;
    if (!cIcon.IsEmpty()) {
        const RECT r = GetScreenRect();
        const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
        CIcon::RenderIcon(POINT{r.left, r.top}, SIZE{m_nWidth, m_nHeight}, r, cIcon, bDouble, 0, nCount, FALSE, 0,
                          FALSE);
        if (pItem != nullptr) {
            const DWORD nFlags = pItem->m_flags;
            // An unidentified item passes as usable here, so it gets no mark for being unusable;
            // the same holds when the opener has no portrait.
            const BOOL bIdentified = (nFlags & CItem::FLAG_IDENTIFIED) != 0;
            // Usability is asked only of an identified item.
            const BOOL bUsable = !bIdentified || nPortrait < 0 || pGame->CanUseItem(nPortrait, pItem, nullptr, FALSE);
            CIcon::RenderItemMarks(r, bDouble, bIdentified, bUsable, (nFlags & CItem::FLAG_UNIDENTIFIED_WHEN_MADE) != 0);
        }
        // A name of -1 keeps the slot's general text; so does a slot without an icon, which skips
        // this whole block.
        if (nName != -1) nToolTip = static_cast<DWORD>(nName);
    }
    // Paired with the share taken above. pItem must not be used after this, and a new return
    // placed between the two would leave the holder shared.
    pGame->m_cObjectArray.ReleaseShare(nHolder, CGameObjectArray::THREAD_SYNCH);
    SetToolTipStrRef(nToolTip);
    return TRUE;
}

// ---- The container's picture ----

CUIControlButtonWorldContainerIcon::CUIControlButtonWorldContainerIcon(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {}

void CUIControlButtonWorldContainerIcon::SetIcon(const CResRef& cIcon) {
    // Setting the same picture again costs no redraw.
    if (!m_cIcon.IsNotEqual(cIcon)) return;
    m_cIcon = cIcon;
    InvalidateRect();
}

BOOL CUIControlButtonWorldContainerIcon::Render(BOOL bForce) {
    if (!CUIControlButton::Render(bForce)) return FALSE;
    if (m_cIcon.IsEmpty()) return TRUE;
    const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    // A picture the data lacks leaves the place empty.
    CVidCell cPicture(m_cIcon, bDouble);
    cPicture.SetSequence(0);
    const RECT r = GetScreenRect();
    cPicture.RenderOnSurface(0, r.left, r.top, r, nullptr, 0, 0, 0);
    return TRUE;
}

// ---- Done ----

CUIControlButtonWorldContainerDone::CUIControlButtonWorldContainerDone(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonWorldContainerDone::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenWorld* pWorld = CScreenWorld::Get();
    CVntGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr || pGame->m_idContainer == -1) return;
    // The lock is taken before the panel is closed and held until the method returns.
    CSingleLock cLock(GetUILock(), TRUE);
    pWorld->CloseContainerPanel();
}

// ---- Scroll bars ----

CUIControlScrollBarWorldContainer::CUIControlScrollBarWorldContainer(CUIPanel* pPanel,
                                                                     const UI_CONTROL_INFO* pRecord)
    : CUIControlScrollBar(pPanel, pRecord) {}

BOOL CUIControlScrollBarWorldContainer::IsContainers() const { return m_nID == CONTAINER_SCROLL_BAR; }

LONG CUIControlScrollBarWorldContainer::Top() const {
    CScreenWorld* pWorld = CScreenWorld::Get();
    if (pWorld == nullptr) return 0;
    return IsContainers() ? pWorld->m_nContainerTopRow : pWorld->m_nPersonalTopRow;
}

// The backpack's limit is fixed, while the container's is asked for at each call because its
// contents change as items move. With no container open it is 0, so the bar has nowhere to go.
LONG CUIControlScrollBarWorldContainer::Limit() const {
    CVntGame* pGame = Game();
    CScreenWorld* pWorld = CScreenWorld::Get();
    if (!IsContainers()) return PERSONAL_TOP_MAX;
    return pGame != nullptr && pWorld != nullptr && pGame->m_idContainer != -1
               ? pWorld->GetContainerRowCount(pGame->m_idContainer)
               : 0;
}

// The bar stores nothing itself; the next Top() reads whatever row the world screen has kept.
void CUIControlScrollBarWorldContainer::MoveTo(LONG nTop) {
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->ScrollContainerList(IsContainers(), nTop);
}

void CUIControlScrollBarWorldContainer::OnPageUp(SHORT nLines) {
    // A line count of 0 stands for a page of two rows. From row 1 that gives -1, which is raised
    // to 0.
    MoveTo(std::max<LONG>(Top() - (nLines == 0 ? 2 : nLines), 0));
}

void CUIControlScrollBarWorldContainer::OnPageDown(SHORT nLines) {
    // Stops at the limit: from backpack row 5 a page of two would give 7 and becomes 6.
    MoveTo(std::min<LONG>(Top() + (nLines == 0 ? 2 : nLines), Limit()));
}

void CUIControlScrollBarWorldContainer::OnScrollUp() {
    if (Top() > 0) MoveTo(Top() - 1);
}

void CUIControlScrollBarWorldContainer::OnScrollDown() {
    if (Top() < Limit()) MoveTo(Top() + 1);
}

void CUIControlScrollBarWorldContainer::OnKnobMoved() {
    // At least 1, so that a knob without room to travel does not cause a division by zero.
    const LONG nTravel = std::max<LONG>(1, m_nKnobRange);
    // Multiplied before dividing, to keep the fraction until the end. With limit 6 and a range of
    // 100, offset 50 gives 300 / 100 = row 3, and offset 99 gives 594 / 100 = row 5; the last row
    // needs the knob at its very end.
    MoveTo(std::max<LONG>(Limit(), 0) * m_nKnobOffset / nTravel);
}
