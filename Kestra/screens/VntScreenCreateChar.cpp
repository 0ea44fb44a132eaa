/*
 * Runs character creation as a numbered series of steps, each opening one or more pop-ups that
 * edit a single creature kept in the game's object array. Open pop-ups form a stack in m_lPopups:
 * SummonPopup pushes, DismissPopup pops, SwapPopup does both, and only the top one answers to Done
 * and Cancel. m_nStep selects the pop-up in OnStepButtonClick, and OnDoneButtonClick either swaps
 * in the next pop-up of the same step or advances the step and returns to the main panel. Code
 * that touches the creature runs inside WithCreature or WithCreatureShared, which hold it for the
 * length of a callback. The Done and Cancel handlers take the UI lock first and the creature
 * second, an order new code should keep.
 */
#include "game/GameAccess.h"
#include "screens/CharacterBiography.h"
#include "screens/VntScreenCreateChar.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlEditMultiLine.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "rules/RuleTables.h"
#include "script/AIScript.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

// The pop-ups, in the order the screen hides them after loading.
const DWORD s_aPopupPanels[] = {1, 2, 4, 3, 5, 6, 7, 16, 17, 8, 9, 10, 12, 11, 13, 14, 15, 18, 19, 20, 21, 51};

// These ids are negative, so they are cast to DWORD when looked up: -5 is asked for as 0xFFFFFFFB.
const LONG s_aBorderPanels[] = {-5, -4, -3, -2};

// Held access to an object, retried while another thread has it.
BOOL Hold(LONG nId, BOOL bExclusive, CGameSprite** ppSprite) {
    // Waits in a loop for as long as the object array answers SHARED or DENIED. On TRUE the caller
    // owes exactly one release of the same kind, exclusive or shared. On FALSE *ppSprite is null
    // and there is nothing to release.
    CVntGame* pGame = Game();
    *ppSprite = nullptr;
    if (pGame == nullptr || nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CGameObject* pObject = nullptr;
    BYTE nResult;
    do {
        nResult = bExclusive ? pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject)
                             : pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    if (nResult != CGameObjectArray::SUCCESS) return FALSE;
    *ppSprite = dynamic_cast<CGameSprite*>(pObject);
    // The object was obtained but is not a sprite. The hold has to be given back here, because a
    // caller that gets FALSE does not release anything and the object would stay locked.
    if (*ppSprite == nullptr) {
        if (bExclusive) {
            pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        } else {
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        }
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// An index of -1 means nothing is chosen yet, and IsDoneButtonActive tests these with >= 0, so 0
// is a valid choice. The 10 given to m_lPopups is the list's allocation block size and does not
// limit how many pop-ups may be stacked. The order of m_aHatedRaces fixes the rows that
// GetHatedRace reads: row 0 is 108, row 2 is 155.
CScreenCreateChar::CScreenCreateChar()
    : m_aKeysFlags{},
      m_bCtrlKeyDown(0),
      m_bShiftKeyDown(0),
      m_bCapsLockKeyOn(0),
      m_nFirstStep(0),
      m_nStep(0),
      m_nCharacterId(CGameObjectArray::INVALID_INDEX),
      m_nProficiencyPoints(0),
      m_nAbilityPoints(0),
      m_nSpellsToChoose(0),
      m_nSkillPoints(0),
      m_nMaxProficiency(0),
      m_lPopups(10),
      m_nMode(CSCREENCREATECHAR_MODE_NONE),
      m_nCharacterSlot(-1),
      m_aHatedRaces{108, 153, 155, 157, 160, 161, 115, 167, 116, 165, 166, 168},
      m_nTopHatedRace(0),
      m_nSmallPortrait(-1),
      m_nLargePortrait(-1),
      m_nSoundSet(-1),
      m_nCharacterFile(-1),
      m_pPortraits(nullptr),
      m_pCharacters(nullptr),
      m_pSounds(nullptr),
      m_pWheelTarget(nullptr) {
    // The number of watched keys must equal CSCREENCREATECHAR_KEYS, since OnKeyDown uses that
    // constant as the upper bound for the key flags it reads.
    const int nKeys = FillWatchedKeys(m_aKeys, StandardKeyDelay);
    TK_ASSERT(nKeys == CSCREENCREATECHAR_KEYS);
    SelectVideoMode(0);
}

CScreenCreateChar::~CScreenCreateChar() {}

// ---------------------------------------------------------------------------
// Engine slots

void CScreenCreateChar::OnThreadsStarted() {
    // The layout has to be loaded before the loop below, which looks its panels up in order to
    // hide them. A listed panel that the layout lacks is skipped.
    LoadCentredLayout(CResRef("GUICG"));
    m_pWheelScrollBar = nullptr;
    for (DWORD nPanel : s_aPopupPanels) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        if (pPanel != nullptr) pPanel->SetActive(FALSE);
    }
}

void CScreenCreateChar::OnApplicationShutDown() { m_cUIManager.Unload(); }

// The main panel is refreshed only when no pop-up is open. A shared hold is requested for this
// refresh, and if the creature can't be held the refresh is skipped while the cursor and the
// redraw still go ahead.
void CScreenCreateChar::OnActivated() {
    if (m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MAIN) != nullptr && m_lPopups.IsEmpty()) {
        WithCreatureShared([this](CGameSprite& cSprite) { UpdateMainPanel(cSprite); });
    }
    UpdateCursorShape();
    m_cUIManager.InvalidateRect(nullptr);
}

// Leaving the screen gives up the keyboard, so that a text field here does not go on holding it.
void CScreenCreateChar::OnDeactivated() { DropFocus(); }

// Goes through OnCancelPopup so that each pop-up also frees the file list it owns. The loop ends
// because every call removes one entry from the stack, whether or not the creature can be held.
void CScreenCreateChar::ClosePopups() {
    while (GetTopPopup() != nullptr) OnCancelPopup();
}

// ---------------------------------------------------------------------------
// Input

void CScreenCreateChar::OnMouseMove(int x, int y) {
    // The limits below are in layout units, so they are shifted by the top border and scaled for
    // double size. With a border 60 high and double size, the hated race limit lies at (60 + 335)
    // * 2 = 790 pixels: above it the wheel goes to control 1, from there down to control 9.
    const int nScale = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1;
    const int nTop = g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_borderPanels[2].m_nHeight : 0;
    CUIPanel* pHated = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_HATED_RACE);
    CUIPanel* pImport = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_IMPORT);
    CUIControlBase* pTarget = nullptr;
    if (pHated != nullptr && pHated->m_bActive) {
        pTarget = pHated->GetControl(y < (nTop + 335) * nScale ? 1 : 9);
    } else if (pImport != nullptr && pImport->m_bActive) {
        pTarget = pImport->GetControl(y < (nTop + 300) * nScale ? 3 : 5);
    }
    // With neither pop-up open both wheel members keep their values, so the scroll bar that
    // UpdatePopupPanel sets for the biography survives mouse movement. When the target is not a
    // scroll bar the cast gives null, and only m_pWheelTarget names it.
    if (pTarget != nullptr) {
        m_pWheelTarget = pTarget;
        m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pTarget);
    }
    m_cUIManager.OnMouseMove(x, y);
}

void CScreenCreateChar::OnLButtonDblClk(int x, int y) { m_cUIManager.OnLButtonDblClk(x, y); }

void CScreenCreateChar::OnLButtonDown(int x, int y) {
    m_cUIManager.OnLButtonDown(x, y);
    SetPointerPressed(TRUE);
}

void CScreenCreateChar::OnLButtonUp(int x, int y) {
    m_cUIManager.OnLButtonUp(x, y);
    SetPointerPressed(FALSE);
}

void CScreenCreateChar::OnRButtonDown(int x, int y) { m_cUIManager.OnRButtonDown(x, y); }

void CScreenCreateChar::OnRButtonUp(int x, int y) { m_cUIManager.OnRButtonUp(x, y); }

void CScreenCreateChar::OnKeyDown(SHORT nKeysFlags) {
    // The count is cut to the size of the key array, so the loop can't read past m_aKeysFlags.
    if (nKeysFlags > CSCREENCREATECHAR_KEYS) nKeysFlags = CSCREENCREATECHAR_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        const BYTE nKey = m_aKeysFlags[i];
        // Looked up again for each key, because an earlier key in the same batch may have closed
        // or replaced the top pop-up.
        CUIPanel* pTop = GetTopPopup();
        if (nKey == VK_ESCAPE) {
            if (pTop != nullptr) OnCancelPopup();
            continue;
        }
        if (nKey == VK_RETURN) {
            // Enter stands for the Done button, except in the biography, whose text runs over
            // several lines. It calls the handler directly, whatever the button's state, so
            // OnDoneButtonClick has to check for itself that the pop-up is complete.
            if (pTop != nullptr && pTop->m_nID != CSCREENCREATECHAR_PANEL_BIOGRAPHY) OnDoneButtonClick();
            continue;
        }
        // The UI manager gets the key first. Tab and Print Screen have their meaning here only
        // when it did not use them.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        if (nKey == VK_TAB) {
            m_cUIManager.ForceToolTip();
        } else if (nKey == VK_SNAPSHOT && m_pVidMode != nullptr) {
            m_pVidMode->RequestScreenShot();
        }
    }
}

void CScreenCreateChar::UpdateScreen() {
    if (g_pKestraTalvik != nullptr) {
        CNetwork& cNetwork = *Network();
        // The order of the tests matters: MakePlayersVisible is called for host and guest alike as
        // long as a session is open, and only the host then sends the settings, when that call
        // returned true.
        if (SessionOpen() && cNetwork.MakePlayersVisible() && Hosting()) {
            g_pKestraTalvik->m_cKestraMessage.SendSettings(CString());
        }
    }
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

void CScreenCreateChar::RenderScreen() { RenderPanels(); }

void CScreenCreateChar::DropFocus() {
    // Callers such as OnCancelPopup already hold this lock, so it is taken twice on one thread and
    // must allow that. Only a keyboard capture is released; a capture of another kind is left
    // alone.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD) m_cUIManager.ReleaseCapture();
}

// ---------------------------------------------------------------------------
// The creature

BOOL CScreenCreateChar::WithCreature(const std::function<void(CGameSprite&)>& fn) {
    // Returns FALSE without calling fn when the creature can't be held, so a caller that must do
    // something in either case has to test the result, as OnCancelPopup does.
    CGameSprite* pSprite = nullptr;
    if (!Hold(m_nCharacterId, TRUE, &pSprite)) return FALSE;
    fn(*pSprite);
    // The release reads m_nCharacterId again, so fn must not change it; otherwise a different
    // object would be released and the held one would stay locked. For the same reason the import,
    // which replaces the creature, runs outside this method.
    Game()->m_cObjectArray.ReleaseDeny(m_nCharacterId, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

// Same contract as WithCreature with a shared hold, meant for callbacks that read the creature and
// don't change it.
BOOL CScreenCreateChar::WithCreatureShared(const std::function<void(CGameSprite&)>& fn) {
    CGameSprite* pSprite = nullptr;
    if (!Hold(m_nCharacterId, FALSE, &pSprite)) return FALSE;
    fn(*pSprite);
    Game()->m_cObjectArray.ReleaseShare(m_nCharacterId, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Panels

void CScreenCreateChar::EnableMainPanel(BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MAIN);
    TK_ASSERT(pPanel != nullptr);
    // The main panel is enabled when the last pop-up goes away, so the closing sound belongs here
    // and is not heard when one pop-up uncovers another.
    if (bEnable) PlayGuiSound(g_cSoundPopupHide);
    pPanel->SetEnabled(bEnable);
    const int nScale = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1;
    // The borders matter only when the screen is wider than the 640 layout units of the panels. A
    // width of 1280 at double size gives 640 and needs none; 800 at single size does.
    if (g_nScreenWidth / nScale != 640) {
        for (LONG nBorder : s_aBorderPanels) {
            CUIPanel* pBorder = m_cUIManager.GetPanel(static_cast<DWORD>(nBorder));
            if (pBorder != nullptr) pBorder->SetEnabled(bEnable);
        }
    }
}

void CScreenCreateChar::ActivatePopupPanel(DWORD nPanel, BOOL bShow) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    if (ShowPopupOver(pPanel, bShow, CSCREENCREATECHAR_PANEL_MAIN)) PlayGuiSound(g_cSoundPopupShow);
}

void CScreenCreateChar::EnablePopupPanel(DWORD nPanel, BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    pPanel->SetEnabled(bEnable);
}

// SummonPopup calls this once per opening, before the panel becomes visible. A pop-up that is
// uncovered again by DismissPopup gets only UpdatePopupPanel, so the choices already made in it
// are not reset.
void CScreenCreateChar::ResetPopupPanel(DWORD nPanel, CGameSprite& cSprite) {
    switch (nPanel) {
        case CSCREENCREATECHAR_PANEL_GENDER:
            ResetGenderPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_RACE:
            ResetRacePanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_CLASS:
            ResetClassPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_MULTICLASS:
            ResetMultiClassPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_SCHOOL:
            ResetMageSchoolPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_ALIGNMENT:
            ResetAlignmentPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_HATED_RACE:
            ResetHatedRacePanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_NAME:
            ResetNamePanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_BIOGRAPHY:
            ResetBiographyPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_ABILITIES:
            ResetAbilityPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_SKILLS:
            ResetSkillPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_PROFICIENCIES:
            ResetProficiencyPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_MAGE_SPELLS:
            ResetMageSpellPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE:
            ResetMemorizeMagePanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST:
            ResetMemorizePriestPanel(cSprite);
            break;
        default:
            // The appearance pop-ups (portraits, colours, sounds) and the
            // import and export pop-ups have their own preparation; any other
            // panel opens as the layout made it.
            if (!ResetAppearancePopup(nPanel, cSprite)) ResetFilePopup(nPanel, cSprite);
            break;
    }
}

// Runs after each opening and whenever a pop-up becomes the top one again. The stack must already
// be in its new state, because IsDoneButtonActive judges the pop-up on top and not the panel
// passed here.
void CScreenCreateChar::UpdatePopupPanel(DWORD nPanel, CGameSprite& cSprite) {
    switch (nPanel) {
        case CSCREENCREATECHAR_PANEL_GENDER:
            UpdateGenderPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_RACE:
            UpdateRacePanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_CLASS:
            UpdateClassPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_MULTICLASS:
            UpdateMultiClassPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_SCHOOL:
            UpdateMageSchoolPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_ALIGNMENT:
            UpdateAlignmentPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_HATED_RACE:
            UpdateHatedRacePanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_NAME:
            UpdateNamePanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_ABILITIES:
            UpdateAbilityPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_SKILLS:
            UpdateSkillPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_PROFICIENCIES:
            UpdateProficiencyPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_MAGE_SPELLS:
            UpdateMageSpellPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE:
            UpdateMemorizeMagePanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST:
            UpdateMemorizePriestPanel(cSprite);
            break;
        case CSCREENCREATECHAR_PANEL_BIOGRAPHY: {
            CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
            // The biography needs no check of its done button, as its rule is constantly TRUE.
            // What it does need is its scroll bar, control 3, as the wheel's target, since
            // OnMouseMove does not choose one for this panel.
            if (pPanel != nullptr) m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(3));
            break;
        }
        default: {
            // The appearance and file pop-ups refresh themselves; each pop-up
            // of this branch gets a done button that follows its rule.
            if (!UpdateAppearancePopup(nPanel, cSprite)) UpdateFilePopup(nPanel, cSprite);
            CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
            if (pPanel == nullptr) break;
            // The done button is control 6 in the custom portrait pop-up and control 0 in the
            // others that reach this branch. The palette is left out below, so its control 0 is
            // not treated as a done button.
            DWORD nDone = nPanel == CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT ? 6 : 0;
            CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nDone));
            if (pDone != nullptr && nPanel != CSCREENCREATECHAR_PANEL_PALETTE) {
                pDone->SetEnabled(IsDoneButtonActive(cSprite));
            }
            break;
        }
    }
}

void CScreenCreateChar::UpdateHelp(DWORD nPanel, DWORD nControl, LONG nStrRef) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) return;
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    if (pText == nullptr) return;
    // The old lines are removed first, so that the new help replaces them, and the view is then
    // set back to the first line in case the previous text had been scrolled.
    pText->RemoveAll();
    pText->DisplayString(CString(), FetchString(nStrRef), pText->m_rgbLabelColor, pText->m_rgbTextColor, -1, FALSE);
    pText->SetTopString(pText->GetStringPosition(0));
}

BYTE CScreenCreateChar::GetHatedRace(int nRow) const {
    // A row outside the list yields the same value that IsDoneButtonActive treats as no choice, so
    // a caller may pass an unchecked row number.
    if (nRow < 0 || nRow >= CSCREENCREATECHAR_NUM_HATEDRACES) return CSCREENCREATECHAR_NO_HATED_RACE;
    return m_aHatedRaces[nRow];
}

// ---------------------------------------------------------------------------
// Steps

void CScreenCreateChar::AdvanceStep() {
    // Step 8 is the last one, where the character is accepted, so advancing from there leaves the
    // counter at 8.
    if (m_nStep < 8) m_nStep++;
    PlatformLog("Character creation: at step %d", m_nStep);
}

void CScreenCreateChar::StepBack() {
    // m_nFirstStep is the floor: the player can't go back past the step at which this creation
    // began.
    if (m_nStep > m_nFirstStep) m_nStep--;
}

void CScreenCreateChar::OnStepButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The hold is exclusive because step 5 writes skill values before its pop-up opens.
    WithCreature([this](CGameSprite& cSprite) {
        DWORD nPanel = 0;
        const BYTE nClass = cSprite.m_startType.m_nClass;
        switch (m_nStep) {
            case 0:
                nPanel = CSCREENCREATECHAR_PANEL_GENDER;
                break;
            case 1:
                nPanel = CSCREENCREATECHAR_PANEL_RACE;
                break;
            case 2:
                nPanel = CSCREENCREATECHAR_PANEL_CLASS;
                break;
            case 3:
                nPanel = CSCREENCREATECHAR_PANEL_ALIGNMENT;
                break;
            case 4:
                nPanel = CSCREENCREATECHAR_PANEL_ABILITIES;
                break;
            case 5:
                // These classes distribute skill points first. The proficiency pop-up, which the
                // other classes get at once, follows when OnDoneButtonClick closes the skill
                // pop-up.
                if (nClass == 4 || nClass == 9 || nClass == 10 || nClass == 13 || nClass == 15) {
                    nPanel = CSCREENCREATECHAR_PANEL_SKILLS;
                    break;
                }
                // These classes do not distribute points: one skill comes from the rule tables for
                // level 1, pick pockets for class 5 and stealth for 12 and 18. All four skills are
                // cleared first, so values left from an earlier class choice don't remain.
                if (nClass == 5 || nClass == 12 || nClass == 18) {
                    LONG nSkill = 0;
                    const CRuleTables& cRules = Game()->m_cRuleTables;
                    if (nClass == 5) {
                        cRules.GetBardSkill(1, nSkill);
                    } else {
                        cRules.GetRangerSkill(1, nSkill);
                    }
                    for (int nAt : {CSCREENCREATECHAR_AT_OPEN_LOCKS, CSCREENCREATECHAR_AT_STEALTH,
                                    CSCREENCREATECHAR_AT_FIND_TRAPS, CSCREENCREATECHAR_AT_PICK_POCKETS}) {
                        cSprite.BaseStat(nAt) = 0;
                    }
                    cSprite.BaseStat(nClass == 5 ? CSCREENCREATECHAR_AT_PICK_POCKETS : CSCREENCREATECHAR_AT_STEALTH) =
                        static_cast<BYTE>(nSkill);
                }
                nPanel = CSCREENCREATECHAR_PANEL_PROFICIENCIES;
                break;
            case 6:
                nPanel = CSCREENCREATECHAR_PANEL_COLORS;
                break;
            case 7:
                nPanel = CSCREENCREATECHAR_PANEL_NAME;
                break;
            default:
                // Only the button of the current step is enabled, and the
                // accept button stands for step 8.
                return;
        }
        SummonPopup(nPanel, cSprite);
    });
}

void CScreenCreateChar::OnBackButtonClick() {
    // At the first step there is nothing to undo, and the main panel is left as it is.
    if (m_nFirstStep >= m_nStep) return;
    StepBack();
    WithCreature([this](CGameSprite& cSprite) { UpdateMainPanel(cSprite); });
}

CUIPanel* CScreenCreateChar::GetTopPopup() {
    // The tail of the list is the top of the stack. The entries only refer to panels looked up in
    // the UI manager, so taking one off the list does not destroy it.
    return m_lPopups.IsEmpty() ? nullptr : static_cast<CUIPanel*>(m_lPopups.GetTail());
}

// The caller must hold the creature. What lies underneath, either the previous pop-up or the main
// panel, is disabled and not hidden, so input reaches the new pop-up only.
void CScreenCreateChar::SummonPopup(DWORD nPanel, CGameSprite& cSprite) {
    DropFocus();
    CUIPanel* pTop = GetTopPopup();
    if (pTop != nullptr) {
        EnablePopupPanel(pTop->m_nID, FALSE);
    } else {
        EnableMainPanel(FALSE);
    }
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    // The panel joins the stack before it is prepared, because UpdatePopupPanel reaches
    // IsDoneButtonActive, which looks at the top entry. The reset comes before the activation so
    // that the panel does not appear with the contents of its last use.
    m_lPopups.AddTail(pPanel);
    ResetPopupPanel(nPanel, cSprite);
    ActivatePopupPanel(nPanel, TRUE);
    EnablePopupPanel(nPanel, TRUE);
    UpdatePopupPanel(nPanel, cSprite);
    PlatformLog("Character creation: pop-up %u shown", static_cast<unsigned>(nPanel));
}

// Requires a pop-up on the stack. It only changes what is shown: values already written to the
// creature stay, and m_nStep is untouched.
void CScreenCreateChar::DismissPopup(CGameSprite& cSprite) {
    DropFocus();
    TK_ASSERT(!m_lPopups.IsEmpty());
    CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPopups.RemoveTail());
    ActivatePopupPanel(pPanel->m_nID, FALSE);
    PlatformLog("Character creation: pop-up %u closed", static_cast<unsigned>(pPanel->m_nID));
    CUIPanel* pTop = GetTopPopup();
    if (pTop != nullptr) {
        // The uncovered pop-up is enabled and updated again, because a choice made above it may
        // have changed what it shows or whether its done button may be pressed.
        ActivatePopupPanel(pTop->m_nID, TRUE);
        EnablePopupPanel(pTop->m_nID, TRUE);
        UpdatePopupPanel(pTop->m_nID, cSprite);
    } else {
        EnableMainPanel(TRUE);
        UpdateMainPanel(cSprite);
    }
}

// The stack keeps its depth and m_nStep does not change. Cancelling the new pop-up therefore leads
// to whatever lay below the old one, not back to the old one.
void CScreenCreateChar::SwapPopup(DWORD nPanel, CGameSprite& cSprite) {
    DismissPopup(cSprite);
    SummonPopup(nPanel, cSprite);
}

void CScreenCreateChar::OnCancelPopup() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr) return;
    // Sets the pointer to null after the delete, so dropping a list twice, or one that was never
    // loaded, does nothing.
    auto Drop = [](CStringList*& pList) {
        delete pList;
        pList = nullptr;
    };
    BOOL bHeld = WithCreature([&](CGameSprite& cSprite) {
        switch (pTop->m_nID) {
            case CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT:
                Drop(m_pPortraits);
                break;
            case CSCREENCREATECHAR_PANEL_SOUNDS:
                Drop(m_pSounds);
                break;
            // Import and export share m_pCharacters, so cancelling either one frees the same list.
            case CSCREENCREATECHAR_PANEL_IMPORT:
            case CSCREENCREATECHAR_PANEL_EXPORT:
                Drop(m_pCharacters);
                break;
            default:
                break;
        }
        DismissPopup(cSprite);
    });
    // FALSE means the callback never ran, so the pop-up found above is still the tail and can be
    // removed here.
    if (!bHeld) {
        // Without the creature the pop-up still goes, so that leaving the
        // screen never loops on a stack it cannot empty.
        CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPopups.RemoveTail());
        ActivatePopupPanel(pPanel->m_nID, FALSE);
        if (m_lPopups.IsEmpty()) EnableMainPanel(TRUE);
    }
}

// The single rule for whether the top pop-up is complete. It sets the state of done buttons and is
// asked again by OnDoneButtonClick, so both stay in agreement.
BOOL CScreenCreateChar::IsDoneButtonActive(CGameSprite& cSprite) {
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr) return FALSE;
    const CAIObjectType& cType = cSprite.m_startType;
    // Trims a copy of the text, so a field holding only spaces counts as empty. A missing edit
    // control counts as empty too.
    auto EditNotEmpty = [pTop](DWORD nControl) {
        CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(pTop->GetControl(nControl));
        if (pEdit == nullptr) return FALSE;
        CString s = pEdit->GetText();
        s.TrimLeft();
        s.TrimRight();
        return s.IsEmpty() ? FALSE : TRUE;
    };
    switch (pTop->m_nID) {
        case CSCREENCREATECHAR_PANEL_GENDER:
            return cType.m_nGender != 0;
        case CSCREENCREATECHAR_PANEL_CLASS:
            return cType.m_nClass != 0;
        case CSCREENCREATECHAR_PANEL_ALIGNMENT:
            return cType.m_nAlign != 0;
        case CSCREENCREATECHAR_PANEL_ABILITIES:
        case CSCREENCREATECHAR_PANEL_PORTRAIT:
        case CSCREENCREATECHAR_PANEL_COLORS:
        case CSCREENCREATECHAR_PANEL_PALETTE:
        case CSCREENCREATECHAR_PANEL_BIOGRAPHY:
            return TRUE;
        case CSCREENCREATECHAR_PANEL_NAME:
            return EditNotEmpty(2);
        // Zero means complete: each point has to be spent, and the spell and proficiency pop-ups
        // follow the same rule.
        case CSCREENCREATECHAR_PANEL_SKILLS:
            return m_nSkillPoints == 0;
        case CSCREENCREATECHAR_PANEL_MAGE_SPELLS:
        case CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE:
        case CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST:
            return m_nSpellsToChoose == 0;
        case CSCREENCREATECHAR_PANEL_RACE:
            return cType.m_nRace != 0;
        case CSCREENCREATECHAR_PANEL_PROFICIENCIES:
            return m_nProficiencyPoints == 0;
        case CSCREENCREATECHAR_PANEL_MULTICLASS: {
            const BYTE c = cType.m_nClass;
            // Classes 11 and 12 fall between the two ranges and are not combinations, so choosing
            // one does not complete this pop-up.
            return (c >= 7 && c <= 10) || (c >= 13 && c <= 18);
        }
        case CSCREENCREATECHAR_PANEL_SCHOOL: {
            WORD nKit = 0;
            // The kit is a two-byte word inside statistics that are addressed by byte, so it is
            // copied out and not read through a cast pointer. In the test below 0x40 & 0x3F is 0
            // and passes, while 0x60 & 0x5F is 0x40 and fails because two bits are set.
            memcpy(&nKit, &cSprite.BaseStat(CSCREENCREATECHAR_AT_KIT), 2);
            // One school bit from 0x40 to 0x2000; a file's stray word is no
            // school either.
            return nKit >= 0x40 && nKit <= 0x2000 && (nKit & (nKit - 1)) == 0;
        }
        case CSCREENCREATECHAR_PANEL_HATED_RACE:
            return cSprite.BaseStat(CSCREENCREATECHAR_AT_HATED_RACE) != CSCREENCREATECHAR_NO_HATED_RACE;
        case CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT:
            return m_nSmallPortrait >= 0 && m_nLargePortrait >= 0;
        case CSCREENCREATECHAR_PANEL_SOUNDS:
            return m_nSoundSet >= 0;
        case CSCREENCREATECHAR_PANEL_IMPORT:
            return m_nCharacterFile >= 0;
        case CSCREENCREATECHAR_PANEL_EXPORT:
            return EditNotEmpty(7);
        default:
            TK_ASSERT(FALSE);
            return FALSE;
    }
}

void CScreenCreateChar::OnDoneButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The import replaces the creature: it runs without holding it.
    CUIPanel* pImport = GetTopPopup();
    if (pImport != nullptr && pImport->m_nID == CSCREENCREATECHAR_PANEL_IMPORT) {
        OnImportDone();
        return;
    }
    WithCreature([this](CGameSprite& cSprite) {
        CUIPanel* pTop = GetTopPopup();
        TK_ASSERT(pTop != nullptr);
        // Needed even though the button is disabled for an incomplete pop-up, because the Enter
        // key arrives here without going through the button.
        if (!IsDoneButtonActive(cSprite)) return;
        const BYTE nClass = cSprite.m_startType.m_nClass;
        // The step advances before the pop-ups close, because closing the last one redraws the
        // main panel, which has to show the new step already. nDismiss must not exceed the number
        // of open pop-ups, as DismissPopup requires one each time.
        auto Finish = [&](int nDismiss) {
            AdvanceStep();
            for (int i = 0; i < nDismiss; i++) DismissPopup(cSprite);
        };
        switch (pTop->m_nID) {
            case CSCREENCREATECHAR_PANEL_GENDER:
                // Gender and portrait together make up step 0, so the step advances only when the
                // portrait is confirmed.
                SwapPopup(CSCREENCREATECHAR_PANEL_PORTRAIT, cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_PORTRAIT:
            case CSCREENCREATECHAR_PANEL_RACE:
            case CSCREENCREATECHAR_PANEL_ALIGNMENT:
                Finish(1);
                break;
            case CSCREENCREATECHAR_PANEL_CLASS:
                Finish(1);
                ApplyClassChoice(cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_MULTICLASS:
            case CSCREENCREATECHAR_PANEL_SCHOOL:
                // Both pop-ups lie on top of another one, so two are closed to get back to the
                // main panel, while the step still advances once.
                Finish(2);
                ApplyClassChoice(cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_ABILITIES:
                Finish(1);
                ApplyAbilityScores(cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_SKILLS:
                SwapPopup(CSCREENCREATECHAR_PANEL_PROFICIENCIES, cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_PROFICIENCIES:
                // The class decides the rest of step 5, one swap after another. Class 17 goes
                // through mage spells, memorized mage spells and priest spells, then finishes;
                // class 18 goes through priest spells and the hated race. The step advances only
                // at the end of the chain, so cancelling midway leaves the player at step 5.
                switch (nClass) {
                    case 1:
                    case 7:
                    case 10:
                    case 13:
                    case 14:
                    case 17:
                        SwapPopup(CSCREENCREATECHAR_PANEL_MAGE_SPELLS, cSprite);
                        break;
                    case 3:
                    case 8:
                    case 11:
                    case 15:
                    case 16:
                    case 18:
                        SwapPopup(CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST, cSprite);
                        break;
                    case 12:
                        SwapPopup(CSCREENCREATECHAR_PANEL_HATED_RACE, cSprite);
                        break;
                    case 2:
                    case 4:
                    case 5:
                    case 6:
                    case 9:
                        Finish(1);
                        // Each path that ends step 5 hands out the equipment, right after Finish.
                        // A new branch that ends this step needs the same pair of calls.
                        GiveStartingEquipment(cSprite);
                        break;
                    default:
                        // A character file's class outside the tables: the
                        // pop-up stays for the player to cancel.
                        PlatformLog("Character creation: class %u has no proficiency step; done ignored", nClass);
                        break;
                }
                break;
            case CSCREENCREATECHAR_PANEL_MAGE_SPELLS:
                SwapPopup(CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE, cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE:
                // Only 14 and 17 have priest spells as well as mage spells. The other classes that
                // come this way, 1, 7, 10 and 13, end the step here.
                if (nClass == 14 || nClass == 17) {
                    SwapPopup(CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST, cSprite);
                } else {
                    Finish(1);
                    GiveStartingEquipment(cSprite);
                }
                break;
            case CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST:
                if (nClass == 18) {
                    SwapPopup(CSCREENCREATECHAR_PANEL_HATED_RACE, cSprite);
                } else if (nClass >= 1 && nClass <= 17) {
                    Finish(1);
                    GiveStartingEquipment(cSprite);
                } else {
                    PlatformLog("Character creation: class %u has no priest spell step; done ignored", nClass);
                }
                break;
            case CSCREENCREATECHAR_PANEL_HATED_RACE:
                Finish(1);
                GiveStartingEquipment(cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_COLORS:
                // Colours and sounds share step 6, which ends once a sound set has been chosen.
                SwapPopup(CSCREENCREATECHAR_PANEL_SOUNDS, cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_PALETTE:
                // The palette only returns to the pop-up below it and completes no step.
                DismissPopup(cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_SOUNDS:
                ApplySoundSet(cSprite);
                Finish(1);
                SetDefaultBiography(cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_NAME: {
                CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(pTop->GetControl(2));
                if (pEdit != nullptr) cSprite.m_sName = CleanName(pEdit->GetText());
                const DWORD nNone = 0xFFFFFFFF;
                // All four bytes of the long name are set to ones, so a value the creature had
                // there before does not remain beside the newly typed name.
                memcpy(&cSprite.BaseStat(CSCREENCREATECHAR_AT_LONG_NAME), &nNone, 4);
                Finish(1);
                break;
            }
            case CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT:
                ApplyCustomPortraits(cSprite);
                // Closes this pop-up and the one beneath it, and advances the step once for both.
                Finish(2);
                break;
            case CSCREENCREATECHAR_PANEL_EXPORT:
                OnExportDone(cSprite);
                break;
            case CSCREENCREATECHAR_PANEL_BIOGRAPHY: {
                // A character made only for a file has no slot whose text
                // it could own: it keeps its class's biography.
                CUIControlEditMultiLine* pEdit = dynamic_cast<CUIControlEditMultiLine*>(pTop->GetControl(4));
                if (pEdit != nullptr) {
                    CCharacterBiography::StoreSlotText(cSprite, m_nCharacterSlot, pEdit->GetText());
                    PlatformLog("Character creation: a biography of %d lines kept, %d lines shown at once",
                                static_cast<int>(pEdit->m_nLineCount), static_cast<int>(pEdit->m_nVisibleLines));
                }
                DismissPopup(cSprite);
                break;
            }
            default:
                DismissPopup(cSprite);
                break;
        }
    });
}

// Works on a copy and leaves the typed text alone. Spaces inside the name stay, and each angle
// bracket becomes an underscore: " <Rook> " turns into "_Rook_". Text made only of spaces comes
// back empty, but the name pop-up can't be confirmed with such text.
CString CScreenCreateChar::CleanName(const CString& sTyped) {
    CString s = sTyped;
    s.TrimLeft();
    s.TrimRight();
    s.Replace('<', '_');
    s.Replace('>', '_');
    return s;
}
