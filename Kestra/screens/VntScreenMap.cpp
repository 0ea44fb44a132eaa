#include "screens/VntScreenMap.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/MapControls.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIPanel.h"

namespace {

// The note editor's labels.
constexpr LONG STRREF_CANCEL = 13727;
constexpr LONG STRREF_DONE = 11973;
constexpr LONG STRREF_DELETE = 13957;

BOOL InPanel(const CUIPanel* pPanel, POINT pt) {
    return pPanel != nullptr && pt.x >= pPanel->m_ptOrigin.x && pt.y >= pPanel->m_ptOrigin.y &&
           pt.x <= pPanel->m_ptOrigin.x + pPanel->m_nWidth && pt.y <= pPanel->m_ptOrigin.y + pPanel->m_nHeight;
}

BOOL InControl(const CUIControlBase* pControl, POINT ptPanel) {
    return ptPanel.x >= pControl->m_nX && ptPanel.y >= pControl->m_nY && ptPanel.x <= pControl->m_nX + pControl->m_nWidth &&
           ptPanel.y <= pControl->m_nY + pControl->m_nHeight;
}

}  // namespace

CScreenMap::CScreenMap()
    : CScreenSideBarPage(CSCREENMAP_PANEL_MESSAGE1, CSCREENMAP_PANEL_MESSAGE2, CSCREENMAP_PANEL_MESSAGE3),
      m_nLastPicked(-1),
      m_bLeaveOnButtonUp(0) {
    // The journal's keys without its paging pair.
    const int n = FillWatchedKeys(m_aKeys, StandardKeyDelay);
    TK_ASSERT(n == CSCREENMAP_KEYS);
    SelectVideoMode(0);
    memset(m_aKeyFlags, 0, sizeof(m_aKeyFlags));
}

CScreenMap::~CScreenMap() {}

// ---------------------------------------------------------------------------
// Life cycle

void CScreenMap::LoadInterface() {
    LoadPageLayout(CResRef("GUIMAP"));
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENMAP_PANEL_NOTE)) pPanel->SetActive(FALSE);
    m_bLeaveOnButtonUp = 0;
    m_nLastPicked = -1;
}

void CScreenMap::OnActivated() {
    // First, as the deactivation pauses with or without a layout: a pause
    // taken there is always undone here.
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER);
    if (!m_cUIManager.m_bLoaded) {
        PlatformLog("Area map: the layout GUIMAP is not loaded; nothing to show");
        return;
    }
    m_vfTorven.SetResRef(CResRef("TORVEN"), FALSE, TRUE);
    m_vfToolFont.SetResRef(CResRef("TOOLFONT"), FALSE, TRUE);
    m_vfStoneSml.SetResRef(CResRef("STONESML"), FALSE, TRUE);
    CScreenWorld* pWorld = CScreenWorld::Get();
    CVntGame* pGame = Game();
    // The game goes on while the map is shown.
    if (pWorld != nullptr && !pWorld->m_bPaused && pGame != nullptr) pGame->m_worldTime.StartTime();
    ShowPage();
    CUIControlButtonAreaMap* pMap = GetMapControl();
    if (pMap != nullptr && pMap->GetArea() != nullptr) {
        PlatformLog("Area map: showing %s%s", static_cast<LPCSTR>(pMap->GetArea()->m_resRef.GetResRefString()),
                    pMap->IsMapLoaded() ? "" : " without a map picture");
    }
}

void CScreenMap::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER);
    m_cUIManager.ReleaseCapture();
    if (CUIControlButtonAreaMap* pMap = GetMapControl()) pMap->SetArea(nullptr);
}

void CScreenMap::OnPartyMemberMoved(int nSlot) {
    if (nSlot < 0 || nSlot >= CUIControlButtonAreaMap::MARKERS) return;
    if (CUIControlButtonAreaMap* pMap = GetMapControl()) pMap->MarkMoved(nSlot);
}

CUIControlButtonAreaMap* CScreenMap::GetMapControl() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENMAP_PANEL_MAP);
    if (pPanel == nullptr) return nullptr;
    return dynamic_cast<CUIControlButtonAreaMap*>(pPanel->GetControl(CSCREENMAP_CONTROL_MAP));
}

LONG CScreenMap::GetLastNoteMarker() {
    CUIControlButtonAreaMap* pMap = GetMapControl();
    return pMap != nullptr ? pMap->m_nLastNoteId : 0;
}

void CScreenMap::SetLastNoteMarker(LONG nMarker) {
    if (CUIControlButtonAreaMap* pMap = GetMapControl()) pMap->m_nLastNoteId = nMarker;
}

void CScreenMap::ShowNewNoteMarker(const CGameAreaNotes* pNotes) {
    CUIControlButtonAreaMap* pMap = GetMapControl();
    if (pMap == nullptr || pMap->GetArea() == nullptr || &pMap->GetArea()->m_cNotes != pNotes) return;
    pMap->AddNoteMarkers();
    pMap->UpdateNoteMarkers(FALSE, TRUE);
    // Another player's note reaches a map shown here: the panel is drawn
    // again with its marker.
    if (SessionOpen() && pMap->m_pPanel != nullptr && g_pKestraTalvik != nullptr &&
        g_pKestraTalvik->GetActiveScreen() == this) {
        pMap->m_pPanel->InvalidateRect(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Party members

void CScreenMap::InvalidatePortrait(int nSlot) {
    if (nSlot < 0) return;
    CUIPanel* pPanel = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS);
    if (pPanel == nullptr) return;
    if (CUIControlBase* pPortrait = pPanel->GetControl(static_cast<DWORD>(nSlot))) pPortrait->InvalidateRect();
}

void CScreenMap::UpdateMainPanel() {
    // A layout without the map page shows nothing: it is data, and never
    // ends the program.
    CUIControlButtonAreaMap* pAreaMap = GetMapControl();
    if (pAreaMap == nullptr) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameArea* pArea = nullptr;
    const LONG nId = pGame->GetPortraitCharacterId(GetSelectedCharacter());
    if (CGameObject* pMember = ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE)) {
        pArea = pMember->m_pArea;
        ReleaseGameObject(nId);
    }
    if (pArea == nullptr) pArea = pGame->GetVisibleArea();
    if (pArea == nullptr) return;
    pAreaMap->SetArea(pArea);
}

void CScreenMap::SelectCharacter(int nSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nSlot < 0 || nSlot >= pGame->m_nCharacters) return;
    const int nPrevious = m_nSelectedCharacter;
    m_nSelectedCharacter = nSlot;
    CUIControlButtonAreaMap* pMap = GetMapControl();
    CGameArea* pPreviousArea = nullptr;
    BOOL bHadPrevious = FALSE;
    const LONG nOldId = pGame->GetPortraitCharacterId(nPrevious);
    if (CGameObject* pOld = ShareGameObject(nOldId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE)) {
        bHadPrevious = TRUE;
        pPreviousArea = pOld->m_pArea;
        ReleaseGameObject(nOldId);
    }
    CGameArea* pNewArea = nullptr;
    const LONG nNewId = pGame->GetPortraitCharacterId(nSlot);
    if (CGameObject* pNew = ShareGameObject(nNewId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE)) {
        pNewArea = pNew->m_pArea;
        ReleaseGameObject(nNewId);
    }
    if (pMap != nullptr) pMap->RefreshOverlays();
    if (pMap != nullptr && (!bHadPrevious || pPreviousArea != pNewArea)) {
        UpdateMainPanel();
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENMAP_PANEL_MAP)) pPanel->InvalidateRect(nullptr);
    }
    InvalidatePortrait(nPrevious);
    InvalidatePortrait(nSlot);
}

void CScreenMap::CenterOnCharacter(int nSlot) {
    CUIControlButtonAreaMap* pMap = GetMapControl();
    CVntGame* pGame = Game();
    if (pMap == nullptr || pGame == nullptr) return;
    const LONG nId = pGame->GetPortraitCharacterId(nSlot);
    CGameObject* pMember = ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE);
    if (pMember == nullptr) return;
    const BOOL bHere = pMember->m_pArea != nullptr && pMember->m_pArea == pMap->GetArea();
    const POINT pt = pMember->m_pos;
    ReleaseGameObject(nId);
    if (!bHere) return;
    const RECT& rView = pMap->GetArea()->m_cVantorel.m_rViewport;
    pMap->SetViewPosition({pt.x - (rView.right - rView.left) / 2, pt.y - (rView.bottom - rView.top) / 2});
}

// ---------------------------------------------------------------------------
// Input

void CScreenMap::OnLButtonDblClk(int x, int y) {
    CScreenSideBarPage::OnLButtonDblClk(x, y);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENMAP_PANEL_MAP);
    CUIControlButtonAreaMap* pMap = GetMapControl();
    if (pPanel == nullptr || pMap == nullptr || !pMap->m_bActive || !pMap->IsMapLoaded()) return;
    if (InControl(pMap, CUIManager::ToPanel(pPanel, x, y))) m_bLeaveOnButtonUp = 1;
}

void CScreenMap::OnLButtonUp(int x, int y) {
    CScreenSideBarPage::OnLButtonUp(x, y);
    if (!m_bLeaveOnButtonUp) return;
    m_bLeaveOnButtonUp = 0;
    SelectSideBarScreen(0);
}

// ---------------------------------------------------------------------------
// Tick

void CScreenMap::UpdateHover() {
    CVntGame* pGame = Game();
    CUIControlButtonAreaMap* pMap = GetMapControl();
    if (pGame == nullptr || pMap == nullptr || g_pKestraTalvik == nullptr) return;
    const POINT ptMouse = g_pKestraTalvik->m_ptMouse;
    int nPicked = -1;
    BOOL bFromMap = TRUE;
    CUIPanel* pPortraits = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS);
    CUIPanel* pMapPanel = m_cUIManager.GetPanel(CSCREENMAP_PANEL_MAP);
    if (InPanel(pPortraits, ptMouse)) {
        const POINT ptPanel = CUIManager::ToPanel(pPortraits, ptMouse.x, ptMouse.y);
        for (int nSlot = 0; nSlot < pGame->m_nCharacters; nSlot++) {
            CUIControlBase* pPortrait = pPortraits->GetControl(static_cast<DWORD>(nSlot));
            if (pPortrait == nullptr || !InControl(pPortrait, ptPanel)) continue;
            const LONG nId = pGame->GetPortraitCharacterId(nSlot);
            if (CGameObject* pMember =
                    ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE)) {
                const BOOL bHere = pMember->m_pArea != nullptr && pMember->m_pArea == pMap->GetArea();
                ReleaseGameObject(nId);
                if (bHere) {
                    SetPickedCharacter(nSlot);
                    nPicked = nSlot;
                    pPortrait->InvalidateRect();
                    pMap->RefreshOverlays();
                    bFromMap = FALSE;
                }
            }
            break;
        }
    } else if (InPanel(pMapPanel, ptMouse)) {
        for (int nSlot = 0; nSlot < pGame->m_nCharacters && nPicked == -1; nSlot++) {
            const LONG nId = pGame->GetPortraitCharacterId(nSlot);
            auto* pSprite = static_cast<CGameSprite*>(
                ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
            if (pSprite == nullptr) continue;
            const BOOL bOver = pMap->IsOverCreature(pSprite, ptMouse);
            ReleaseGameObject(nId);
            if (!bOver) continue;
            SetPickedCharacter(nSlot);
            nPicked = nSlot;
            InvalidatePortrait(nSlot);
            pMap->InvalidateMarker(nSlot, 0);
        }
    }
    if (nPicked != m_nLastPicked) {
        InvalidatePortrait(m_nLastPicked);
        if (bFromMap && m_nLastPicked >= 0) pMap->InvalidateMarker(m_nLastPicked, 0);
        if (nPicked == -1) SetPickedCharacter(-1);
        m_nLastPicked = static_cast<SHORT>(nPicked);
    }
}

void CScreenMap::UpdateScreen() {
    if (!HasPopups()) UpdateHover();
    CScreenSideBarPage::UpdateScreen();
}

// ---------------------------------------------------------------------------
// Pop-ups

void CScreenMap::ShowPopup(CUIPanel* pPanel, BOOL bShow) {
    pPanel->SetActive(bShow);
    pPanel->SetInactiveRender(bShow);
    if (bShow) pPanel->InvalidateRect(nullptr);
}

void CScreenMap::EnablePopup(CUIPanel* pPanel, BOOL bEnable) { pPanel->SetEnabled(bEnable); }

void CScreenMap::EnableMainPanel(BOOL bEnable) {
    for (DWORD nPanel : {0u, 1u, static_cast<DWORD>(CSCREENMAP_PANEL_MAP)}) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetEnabled(bEnable);
    }
    if (bEnable) {
        UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
        UpdateSideBarButtons();
    }
}

void CScreenMap::ResetPopup(CUIPanel* pPanel) {
    const DWORD nId = pPanel->m_nID;
    if (nId == CSCREENMAP_PANEL_NOTE) {
        const LONG aTexts[4] = {STRREF_DONE, -1, STRREF_CANCEL, STRREF_DELETE};
        for (DWORD n : {0u, 2u, 3u}) {
            CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(n));
            if (pButton != nullptr) pButton->SetText(FetchString(aTexts[n]));
        }
        return;
    }
    ResetMessagePopup(pPanel);
}

void CScreenMap::UpdatePopup(CUIPanel* pPanel) { TK_ASSERT(pPanel != nullptr); }

void CScreenMap::OnPopupOpened(CUIPanel* pPanel) {
    ResetPopup(pPanel);
    ShowPopup(pPanel, TRUE);
    EnablePopup(pPanel, TRUE);
    UpdatePopup(pPanel);
}

void CScreenMap::OnPopupClosed(CUIPanel* pPanel) { ShowPopup(pPanel, FALSE); }

void CScreenMap::OnPopupCovered(CUIPanel* pPanel, BOOL bCovered) {
    EnablePopup(pPanel, !bCovered);
    if (!bCovered) UpdatePopup(pPanel);
}

void CScreenMap::OnMainPanelCovered(BOOL bCovered) {
    EnableMainPanel(!bCovered);
    if (bCovered) return;
    if (CUIPanel* pMain = m_cUIManager.GetPanel(CSCREENMAP_PANEL_MAP)) pMain->InvalidateRect(nullptr);
    PlayGuiSound(g_cSoundPopupHide);
    UpdateMainPanel();
}

void CScreenMap::OnCancel() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    const LONG nTop = GetTopPopup();
    if (nTop == -1) return;
    if (nTop == CSCREENMAP_PANEL_NOTE) {
        ClosePopup();
        return;
    }
    // The last button of a message is its way out.
    m_nErrorState = 0;
    ClosePopup();
}

void CScreenMap::OnDone() {
    const LONG nTop = GetTopPopup();
    if (nTop == -1) return;
    if (nTop != CSCREENMAP_PANEL_NOTE) {
        OnErrorButtonClick(0);
        return;
    }
    CUIControlButtonAreaMap* pMap = GetMapControl();
    CGameArea* pArea = pMap != nullptr ? pMap->GetArea() : nullptr;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENMAP_PANEL_NOTE);
    CUIControlEditMultiLine* pEdit =
        pPanel != nullptr ? dynamic_cast<CUIControlEditMultiLine*>(pPanel->GetControl(1)) : nullptr;
    if (pArea == nullptr || pEdit == nullptr) {
        ClosePopup();
        return;
    }
    pArea->m_cNotes.m_editText = pEdit->GetText();
    pArea->m_cNotes.CommitEditedNote();
    ClosePopup();
}

void CScreenMap::EditNote(LONG nMarkerId, POINT ptArea) {
    CUIControlButtonAreaMap* pMap = GetMapControl();
    CGameArea* pArea = pMap != nullptr ? pMap->GetArea() : nullptr;
    if (pArea == nullptr) return;
    CGameAreaNotes& cNotes = pArea->m_cNotes;
    cNotes.m_workNote.m_x = static_cast<WORD>(ptArea.x < 0 ? 0 : ptArea.x > 0xFFFF ? 0xFFFF : ptArea.x);
    cNotes.m_workNote.m_y = static_cast<WORD>(ptArea.y < 0 ? 0 : ptArea.y > 0xFFFF ? 0xFFFF : ptArea.y);
    cNotes.m_workNote.m_buttonId = nMarkerId;
    CString sText;
    const LONG nRef = cNotes.GetStrRefByButton(nMarkerId);
    // A note the player has not changed yet keeps its text in the string
    // table itself; the editor shows it rather than an empty field whose
    // saving would wipe the note.
    if (nRef != -1 && !cNotes.Texts()->FetchOverride(nRef, sText)) sText = cNotes.Texts()->Fetch(nRef);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENMAP_PANEL_NOTE);
    if (pPanel == nullptr) return;
    if (CUIControlEditMultiLine* pEdit = dynamic_cast<CUIControlEditMultiLine*>(pPanel->GetControl(1))) {
        pEdit->SetText(sText);
    }
    cNotes.m_editButtonId = nMarkerId;
    OpenPopup(CSCREENMAP_PANEL_NOTE);
}

void CScreenMap::DeleteEditedNote() {
    CUIControlButtonAreaMap* pMap = GetMapControl();
    if (pMap != nullptr && pMap->GetArea() != nullptr) {
        CGameAreaNotes& cNotes = pMap->GetArea()->m_cNotes;
        cNotes.RemoveNote(cNotes.m_editButtonId);
    }
    OnCancel();
}
