/*
 * Connects the buttons of the world screen's modal panels and its text entry line to the world
 * screen, which keeps the overflow list and its selection. An overflow portrait turns its control
 * id into an object id through Entry, borrows that object from the game's object array for its
 * tooltip or its drawing, and gives the share back under the same thread constant. A line typed
 * into the entry field either titles a waiting debug dump or goes on to OnTextEntryLine.
 */
#include "screens/controls/WorldPanelControls.h"

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "screens/WorldConsole.h"
#include "ui/UIPanel.h"
#include "video/TkVidPal.h"

namespace {

// The button's border, inside which the portrait sits.
constexpr LONG PORTRAIT_INSET = 2;

// The small portrait of a creature centred in a rectangle; the stand-in
// where its picture is missing or of a depth that cannot be drawn.
void DrawSmallPortrait(CGameSprite* pSprite, const RECT& rArea, const RECT& rClip) {
    // A reference to the creature's own portrait, so the rebinding below outlasts this call.
    CVidBitmap& cPortrait = pSprite->m_portrait;
    CResRef cName = cPortrait.m_resBitmap.GetResRef();
    // The same picture is bound again at single size, because the button has room for the small
    // form.
    if (cPortrait.m_bDoubleSize) cPortrait.SetResRef(cName, FALSE);
    const WORD nBits = cName.IsEmpty() ? 0 : cPortrait.GetBitCount(TRUE);
    if (nBits != 8 && nBits != 24) cPortrait.SetResRef(CResRef("noportsm"), FALSE);
    SIZE size = {0, 0};
    if (!cPortrait.GetSize(&size, TRUE)) return;
    // Centred by half the spare room: in an area from 10 to 50, a picture 30 wide starts at 10 +
    // (40 - 30) / 2 = 15. A picture larger than the area gets a negative offset and is cut evenly
    // at both sides by rShown.
    const LONG x = rArea.left + ((rArea.right - rArea.left) - size.cx) / 2;
    const LONG y = rArea.top + ((rArea.bottom - rArea.top) - size.cy) / 2;
    RECT rShown;
    // An area wholly outside the clip leaves nothing to draw.
    if (!IntersectRect(&rShown, &rArea, &rClip)) return;
    if (pSprite->GetBaseHitPoints() < 1) {
        cPortrait.SetTintColor(CUIControlButtonWorldOverflowPortrait::TINT_DEAD);
        cPortrait.Render(0, x, y, rShown, CVIDPAL_IMAGE_TINT | CVIDPAL_GREY, TRUE);
    } else {
        cPortrait.Render(0, x, y, rShown, 0, TRUE);
    }
}

}  // namespace

// ---- Overflow portraits ----

CUIControlButtonWorldOverflowPortrait::CUIControlButtonWorldOverflowPortrait(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

// The object id behind this button, or -1 when there is no world screen; callers test for -1
// before they ask the object array for a share.
LONG CUIControlButtonWorldOverflowPortrait::Entry() const {
    CScreenWorld* pWorld = CScreenWorld::Get();
    return pWorld != nullptr ? pWorld->GetOverflowButtonEntry(static_cast<int>(m_nID)) : -1;
}

void CUIControlButtonWorldOverflowPortrait::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->ToggleOverflowSelection(static_cast<int>(m_nID));
}

// Takes its share as THREAD_ASYNCH, while Render uses THREAD_SYNCH; the release must name the same
// constant as the request. When the share is refused there is nothing to release.
void CUIControlButtonWorldOverflowPortrait::DisplayToolTip() {
    CVntGame* pGame = Game();
    const LONG nId = Entry();
    if (pGame == nullptr || nId == -1) return;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return;
    }
    // Only a sprite fills the tooltip, but the share is released below for any type of object.
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) static_cast<CGameSprite*>(pObject)->GetTooltip(this);
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
}

BOOL CUIControlButtonWorldOverflowPortrait::Render(BOOL bForce) {
    if (!CUIControlButtonToggle::Render(bForce)) return FALSE;
    CVntGame* pGame = Game();
    CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr;
    const LONG nId = Entry();
    // TRUE, because the button itself has been drawn; an empty slot just shows no portrait, frame
    // or shade.
    if (pGame == nullptr || pMode == nullptr || nId == -1) return TRUE;
    const RECT rButton = GetScreenRect();
    const RECT rInside = {rButton.left + PORTRAIT_INSET, rButton.top + PORTRAIT_INSET, rButton.right - PORTRAIT_INSET,
                          rButton.bottom - PORTRAIT_INSET};
    CGameObject* pObject = nullptr;
    // The object is used only between GetShare and ReleaseShare; if the share fails, the portrait
    // is left out and the frame and shade are still drawn.
    if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_SYNCH, &pObject) == CGameObjectArray::SUCCESS) {
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            DrawSmallPortrait(static_cast<CGameSprite*>(pObject), rInside, m_rClip);
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
    }
    if (m_bSelected) {
        // The rectangle's right and bottom edges lie one past the last pixel: a button from 100 to
        // 140 has its right line at 139.
        const LONG r = rButton.right - 1;
        const LONG b = rButton.bottom - 1;
        pMode->DrawLine(rButton.left, rButton.top, r, rButton.top, 0, m_rClip, RGB_SELECTED_FRAME);
        pMode->DrawLine(rButton.left, b, r, b, 0, m_rClip, RGB_SELECTED_FRAME);
        pMode->DrawLine(rButton.left, rButton.top, rButton.left, b, 0, m_rClip, RGB_SELECTED_FRAME);
        pMode->DrawLine(r, rButton.top, r, b, 0, m_rClip, RGB_SELECTED_FRAME);
    }
    // The shade comes last so that it darkens the portrait and the selection frame too, and is cut
    // to the clip first.
    if (!m_bEnabled) {
        RECT rShade;
        if (IntersectRect(&rShade, &rButton, &m_rClip)) m_pPanel->DimRect(rShade);
    }
    return TRUE;
}

// ---- The panels' buttons ----

CUIControlButtonWorldOverflowDone::CUIControlButtonWorldOverflowDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonWorldOverflowDone::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->FinishOverflow();
}

CUIControlButtonWorldOverflowAsk::CUIControlButtonWorldOverflowAsk(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonWorldOverflowAsk::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->RemoveOverflowSelection();
}

CUIControlButtonWorldErrorAnswer::CUIControlButtonWorldErrorAnswer(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonWorldErrorAnswer::OnLButtonClick(int /*x*/, int /*y*/) {
    // Control ids count from 1 and answers from 0: id 1 gives answer 0, id 2 gives answer 1.
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->OnErrorPopupButton(static_cast<int>(m_nID) - 1);
}

CUIControlButtonWorldGameOverLoad::CUIControlButtonWorldGameOverLoad(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonWorldGameOverLoad::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->OnGameOverLoad();
}

CUIControlButtonWorldGameOverQuit::CUIControlButtonWorldGameOverQuit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonWorldGameOverQuit::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->OnGameOverQuit();
}

// ---- The text entry line ----

// A line entered with target flag 0 is chat or the console's; with flag 1 it
// titles the debug dump of the target object (-1: the visible area).

void CUIControlEditWorldTextEntry::OnEditReturn(const CString& sText) {
    CScreenWorld* pWorld = CScreenWorld::Get();
    // The field is emptied before any of the exits below, so it is clear for the next line
    // whichever way this one goes.
    SetText(CString());
    // Set again on each line, so that Return does not end the editing.
    m_bEndEditOnReturn = FALSE;
    if (pWorld == nullptr) return;
    if (m_nTargetFlag != 0) {
        // A debug dump waits for its title: an object held elsewhere keeps
        // it waiting for the next line.
        if (!DumpForConsole(m_idTarget, sText)) return;
        // Flag and target are cleared only after the dump has succeeded; from then on lines go to
        // OnTextEntryLine again. The entry line is toggled once its title has been used.
        m_nTargetFlag = 0;
        m_idTarget = -1;
        pWorld->ToggleTextEntry();
        return;
    }
    OnTextEntryLine(*pWorld, sText);
}
