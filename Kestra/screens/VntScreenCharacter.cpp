/*
 * Runs the character record screen between the engine and its panels: it loads the layout, follows
 * focus changes, routes mouse and keys, and refreshes the shown member's page. Whether a pop-up is
 * open steers much of this. With none open, digits choose a member and leftover keys reach the key
 * map; with one open, Escape cancels it and Enter usually confirms it. The selection is kept as a
 * party slot and turned into an object id when needed. Starting, shutting down and destroying the
 * screen each drop the level-up's temporary statistics.
 */
#include "screens/VntScreenCharacter.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "rules/DerivedStats.h"
#include "screens/VntScreenWorld.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

// The pop-ups, in the order the screen hides them after loading.
const DWORD s_aPopupPanels[] = {3, 4, 5, 6, 14, 15, 7, 8, 16, 9, 10, 11, 12, 13, 17, 18, 19, 20, 21, 22, 50, 51};

// Panel ids kept signed and cast to DWORD for GetPanel, so -5 looks up 0xFFFFFFFB.
const LONG s_aBorderPanels[] = {-5, -4, -3, -2};

// The arrows repeat after a short wait; the rest as on the other screens.
BYTE RepeatDelay(BYTE nKey) { return nKey >= VK_LEFT && nKey <= VK_DOWN ? 4 : CKestraScreen::StandardKeyDelay(nKey); }

}  // namespace

// Both temporary statistics pointers start null so that FreeLevelUpCopies can run before any
// level-up has begun. The 10 given to m_lPopups is the list's allocation block size, not a limit
// on open pop-ups.
CScreenCharacter::CScreenCharacter()
    : m_bShiftDown(FALSE),
      m_bCapsLockOn(FALSE),
      m_bEditHasFocus(0),
      m_aPressedKeys{},
      m_lPopups(10),
      m_nProficiencyStarLimit(0),
      m_nProficiencyPoints(0),
      m_aProficiencyMinimums{},
      m_nSkillPoints(0),
      m_aSkillMinimums{},
      m_bCtrlDown(0),
      m_nNewClass(0),
      m_nMageSpellsToChoose(0),
      m_nDualClassStep(0),
      m_nErrorState(0),
      m_strErrorText(-1),
      m_nNumErrorButtons(0),
      m_strErrorButtonText{-1, -1, -1},
      m_nHatedRaces{108, 153, 155, 157, 160, 161, 115, 167, 116, 165, 166, 168},
      m_nTopHatedRace(0),
      m_bCanModify(FALSE),
      m_bCanCustomize(FALSE),
      m_nMageSchool(0x4000),
      m_pTempBaseStats(nullptr),
      m_pTempDerivedStats(nullptr),
      m_nTempConHPBonus(0) {
    const int nKeys = FillWatchedKeys(m_aKeyList, RepeatDelay);
    // GetNumVirtualKeys reports this constant for both key arrays, so the fill has to produce
    // exactly that many entries.
    TK_ASSERT(nKeys == CSCREENCHARACTER_KEYS);
    SelectVideoMode(0);
}

CScreenCharacter::~CScreenCharacter() { FreeLevelUpCopies(); }

// ---------------------------------------------------------------------------
// Engine slots

void CScreenCharacter::OnThreadsStarted() {
    LoadCentredLayout(CResRef("GUIREC"));
    m_nSelectedCharacter = 0;
    // Points at a control of the layout, so it stays empty until OnMouseMove finds a scroll bar in
    // an open pop-up.
    m_pWheelScrollBar = nullptr;
    FreeLevelUpCopies();
    for (DWORD nPanel : s_aPopupPanels) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        if (pPanel != nullptr) pPanel->SetActive(FALSE);
    }
    CUIPanel* pRecord = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_RECORD);
    if (pRecord != nullptr) {
        // Each pair is a label's control id and the string reference of its tool tip.
        static const DWORD s_aTips[][2] = {{0x10000028, 17183}, {0x10000029, 17184}, {0x1000002A, 17378}};
        for (const DWORD* pTip : s_aTips) {
            CUIControlBase* pLabel = pRecord->GetControl(pTip[0]);
            if (pLabel != nullptr) pLabel->SetToolTipStrRef(pTip[1]);
        }
    }
}

void CScreenCharacter::OnApplicationShutDown() {
    FreeLevelUpCopies();
    m_lPopups.RemoveAll();
    m_cUIManager.Unload();
}

void CScreenCharacter::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    // The pause call comes before this test so that it is matched by the one in OnDeactivated even
    // when the layout has no record panel.
    if (m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_RECORD) == nullptr) return;
    PlatformLog("Character record screen: shown for party slot %d", GetSelectedCharacter());
    if (m_lPopups.IsEmpty()) UpdateMainPanel(FALSE);
    UpdateCursorShape();
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    }
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenCharacter::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    DropFocus();
}

void CScreenCharacter::DropFocus() {
    // The lock covers both the test and the release, so the capture cannot change hands in
    // between. Captures of another kind are left alone. Clearing m_bEditHasFocus also makes the
    // Shift and Caps Lock queries answer FALSE.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD) m_cUIManager.ReleaseCapture();
    m_bEditHasFocus = 0;
}

// ---------------------------------------------------------------------------
// Input

void CScreenCharacter::OnMouseMove(int x, int y) {
    const int nScale = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1;
    const int nTop = g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_borderPanels[2].m_nHeight : 0;
    CUIPanel* pScripts = m_cUIManager.GetPanel(11);
    CUIPanel* pHated = m_cUIManager.GetPanel(16);
    CUIControlBase* pTarget = nullptr;
    if (pScripts != nullptr && pScripts->m_bActive) {
        // The pointer's height picks which of the pop-up's two lists the wheel scrolls. With a
        // border 60 high and double size the split lies at (60 + 305) * 2 = 730: y 729 takes
        // control 3, y 730 takes control 7.
        pTarget = pScripts->GetControl(y < (nTop + 305) * nScale ? 3 : 7);
    } else if (pHated != nullptr && pHated->m_bActive) {
        pTarget = pHated->GetControl(y < (nTop + 310) * nScale ? 1 : 9);
    }
    // Without a target the previous scroll bar is kept, while a target that is no scroll bar
    // clears the pointer through the failed cast.
    if (pTarget != nullptr) m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pTarget);
    m_cUIManager.OnMouseMove(x, y);
}

void CScreenCharacter::OnKeyDown(SHORT nKeysFlags) {
    // Keeps the loop inside m_aPressedKeys; a count of zero or less handles nothing.
    if (nKeysFlags > CSCREENCHARACTER_KEYS) nKeysFlags = CSCREENCHARACTER_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        const BYTE nKey = m_aPressedKeys[i];
        // Fetched again for each key, because an earlier key of the same batch may have opened or
        // closed a pop-up.
        CUIPanel* pTop = GetTopPopup();
        if (nKey == VK_ESCAPE) {
            if (pTop != nullptr) {
                OnCancelButtonClick();
            } else if (g_pKestraTalvik != nullptr) {
                SelectScreen(CScreenWorld::Get());
            }
            continue;
        }
        if (nKey == VK_RETURN) {
            if (pTop != nullptr && pTop->m_nID != CSCREENCHARACTER_PANEL_BIOGRAPHY) {
                OnDoneButtonClick();
                continue;
            }
            // Enter goes to the key map, never to the text field.
        } else {
            // The panels come first: a digit taken by a control there does not also switch the
            // member.
            if (m_cUIManager.OnKeyDown(nKey)) continue;
            if (nKey == VK_TAB) {
                m_cUIManager.ForceToolTip();
                continue;
            }
            if (nKey == VK_SNAPSHOT) {
                if (m_pVidMode != nullptr) m_pVidMode->RequestScreenShot();
                continue;
            }
            // '3' selects slot 2. SelectCharacter ignores a slot beyond the party's size, and
            // under a pop-up the digit is swallowed.
            if (nKey >= '1' && nKey <= '6') {
                if (pTop == nullptr) SelectCharacter(nKey - '1');
                continue;
            }
        }
        // An open pop-up blocks the key map, so Enter over the biography pop-up ends here without
        // effect.
        if (pTop == nullptr) HandleKeymapAction(nKey);
    }
}

void CScreenCharacter::UpdateScreen() {
    // The game goes on while the record is shown.
    if (g_pKestraTalvik != nullptr && CScreenWorld::Get() != nullptr) {
        CScreenWorld::Get()->AsynchronousUpdate(FALSE);
    }
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

void CScreenCharacter::RenderScreen() { RenderPanels(); }

// ---------------------------------------------------------------------------
// Members

LONG CScreenCharacter::GetShownCharacterId() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameObjectArray::INVALID_INDEX;
    int nSlot = GetSelectedCharacter();
    // Valid slots run from 0 to m_nCharacters - 1: in a party of four, slot 4 gives INVALID_INDEX.
    if (nSlot < 0 || nSlot >= pGame->m_nCharacters) return CGameObjectArray::INVALID_INDEX;
    return pGame->GetPortraitCharacterId(nSlot);
}

BOOL CScreenCharacter::WithShownCreature(BOOL bExclusive, const std::function<void(CGameSprite&)>& fn) {
    return WithMember(GetShownCharacterId(), bExclusive, fn);
}

void CScreenCharacter::SelectCharacter(int nSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nSlot < 0 || nSlot >= pGame->m_nCharacters) return;
    int nPrevious = m_nSelectedCharacter;
    m_nSelectedCharacter = nSlot;
    if (SessionOpen()) {
        // Ask for the member's latest record so that the page is current.
        LONG nId = pGame->GetPortraitCharacterId(nSlot);
        // Portrait order and character slots are separate numberings, so the slot is found by
        // object id. If portrait 1 shows the object of character slot 3, the request names slot 3.
        for (int nCharacterSlot = 0; nCharacterSlot < CVNTGAME_MAX_CHARACTERS; nCharacterSlot++) {
            if (nId != CGameObjectArray::INVALID_INDEX && pGame->GetSlotCharacterId(nCharacterSlot) == nId) {
                g_pKestraTalvik->m_cKestraMessage.RequestCharacterUpdates(FALSE, nCharacterSlot, FALSE);
            }
        }
    }
    UpdatePermissions();
    UpdateCursorShape();
    UpdateMainPanel(TRUE);
    CUIPanel* pPortraits = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS);
    if (pPortraits != nullptr) {
        for (int n : {nPrevious, nSlot}) {
            CUIControlBase* pPortrait = n >= 0 ? pPortraits->GetControl(static_cast<DWORD>(n)) : nullptr;
            if (pPortrait != nullptr) pPortrait->InvalidateRect();
        }
    }
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenCharacter::OnCharacterChanged(LONG nCharacterId) {
    CKestraScreen::OnCharacterChanged(nCharacterId);
    // A change to another member, or one arriving under an open pop-up, leaves the page as it is.
    if (nCharacterId == GetShownCharacterId() && m_lPopups.IsEmpty()) UpdateMainPanel(FALSE);
}

// ---------------------------------------------------------------------------
// Main panels

void CScreenCharacter::EnableMainPanels(BOOL bEnable) {
    if (bEnable) PlayGuiSound(g_cSoundPopupHide);
    CUIPanel* pMainPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_RECORD);
    CUIPanel* pLeftPanel = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_SIDEBAR);
    CUIPanel* pRightPanel = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS);
    TK_ASSERT(pMainPanel != nullptr);
    TK_ASSERT(pLeftPanel != nullptr);
    TK_ASSERT(pRightPanel != nullptr);
    pMainPanel->SetEnabled(bEnable);
    pLeftPanel->SetEnabled(bEnable);
    pRightPanel->SetEnabled(bEnable);
    const int nScale = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1;
    // The border panels follow the main ones unless the unscaled width is 640: 1280 at double size
    // gives 640 and skips them, 1024 at single size includes them.
    if (static_cast<int>(g_nScreenWidth) / nScale != 640) {
        for (LONG nBorder : s_aBorderPanels) {
            CUIPanel* pBorder = m_cUIManager.GetPanel(static_cast<DWORD>(nBorder));
            if (pBorder != nullptr) pBorder->SetEnabled(bEnable);
        }
    }
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
}

// May be called repeatedly: deleting null does nothing, and the pointers are cleared after each
// delete. The base statistics are an array and need delete[], the derived ones are a single
// object. The hit point bonus is reset along with them.
void CScreenCharacter::FreeLevelUpCopies() {
    delete[] m_pTempBaseStats;
    m_pTempBaseStats = nullptr;
    delete m_pTempDerivedStats;
    m_pTempDerivedStats = nullptr;
    m_nTempConHPBonus = 0;
}
