// The record screen's stack of pop-up panels, their Done and Cancel, the
// permissions that gate the main buttons, and the message pop-ups with the
// rest question.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "screens/VntScreenCharacter.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// These are the panels whose buttons answer through OnErrorButtonClick, so Done treats them apart
// from the other pop-ups, and IsDoneButtonClickable must not be asked about them.
BOOL IsMessagePanel(DWORD nPanel) {
    return nPanel == CSCREENCHARACTER_PANEL_MESSAGE1 || nPanel == CSCREENCHARACTER_PANEL_MESSAGE2 ||
           nPanel == CSCREENCHARACTER_PANEL_MESSAGE3;
}

}  // namespace

// ---------------------------------------------------------------------------
// The stack

CUIPanel* CScreenCharacter::GetTopPopup() {
    // The tail of the list is the pop-up on top. Null means that none is open and the main panels
    // have the input.
    return m_lPopups.IsEmpty() ? nullptr : static_cast<CUIPanel*>(m_lPopups.GetTail());
}

// The panel goes on the stack before it is reset and updated, because an update may ask
// IsDoneButtonClickable, which judges whichever panel is on top. What had the input before, the
// previous top or the main panels when the stack was empty, is disabled but not deactivated.
void CScreenCharacter::SummonPopup(DWORD nPanel, CGameSprite* pSprite) {
    DropFocus();
    CUIPanel* pTop = GetTopPopup();
    if (pTop != nullptr) {
        EnablePopup(pTop->m_nID, FALSE);
    } else {
        EnableMainPanels(FALSE);
    }
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    m_lPopups.AddTail(pPanel);
    // The reset fills the panel afresh once per opening, while the update runs again whenever a
    // pop-up above this one closes.
    ResetPopup(nPanel, pSprite);
    ActivatePopup(nPanel, TRUE);
    EnablePopup(nPanel, TRUE);
    UpdatePopup(nPanel, pSprite);
    PlatformLog("Character record screen: pop-up %u shown", static_cast<unsigned>(nPanel));
}

// Takes the top panel off and hands the input back to what lies under it. The uncovered panel is
// updated without a reset, which would fill it afresh and drop the choices made before the upper
// pop-up opened.
void CScreenCharacter::DismissPopup(CGameSprite* pSprite) {
    DropFocus();
    TK_ASSERT(!m_lPopups.IsEmpty());
    // The pointer stays usable after the removal, since the stack merely refers to panels that the
    // UI manager keeps.
    CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPopups.RemoveTail());
    ActivatePopup(pPanel->m_nID, FALSE);
    PlatformLog("Character record screen: pop-up %u closed", static_cast<unsigned>(pPanel->m_nID));
    CUIPanel* pTop = GetTopPopup();
    if (pTop != nullptr) {
        // The panel had stayed active while it was covered; activating it again repaints it and
        // plays the pop-up sound.
        ActivatePopup(pTop->m_nID, TRUE);
        EnablePopup(pTop->m_nID, TRUE);
        UpdatePopup(pTop->m_nID, pSprite);
    } else {
        EnableMainPanels(TRUE);
        if (pSprite != nullptr) {
            UpdateMainPanel(*pSprite, FALSE);
        } else {
            UpdateMainPanel(FALSE);
        }
    }
}

void CScreenCharacter::ActivatePopup(DWORD nPanel, BOOL bActive) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    pPanel->SetActive(bActive);
    pPanel->SetInactiveRender(bActive);
    if (bActive) {
        pPanel->InvalidateRect(nullptr);
        PlayGuiSound(g_cSoundPopupShow);
    } else if (CUIPanel* pRecord = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_RECORD)) {
        // Closing uncovers the record panel, which has to be drawn again where the pop-up lay.
        pRecord->InvalidateRect(nullptr);
    }
}

void CScreenCharacter::EnablePopup(DWORD nPanel, BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    pPanel->SetEnabled(bEnable);
}

void CScreenCharacter::ResetPopup(DWORD nPanel, CGameSprite* pSprite) {
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_LEVELUP:
            ResetLevelUpPanel(pSprite);
            break;
        case CSCREENCHARACTER_PANEL_MESSAGE1:
        case CSCREENCHARACTER_PANEL_MESSAGE2:
        case CSCREENCHARACTER_PANEL_MESSAGE3:
            ResetErrorPanel(m_cUIManager.GetPanel(nPanel));
            break;
        case CSCREENCHARACTER_PANEL_DUALCLASS:
            ResetDualClassPanel(pSprite);
            break;
        case CSCREENCHARACTER_PANEL_BIOGRAPHY_TEXT:
            // Without a creature the panel keeps the text it had.
            if (pSprite != nullptr) ResetBiographyDisplayPanel(*pSprite);
            break;
        default:
            // Each helper answers whether the panel was one of its own, so the customise helper is
            // asked only when the dual-class steps have not claimed it. UpdatePopup and the Done
            // handling ask in the same order.
            if (!ResetDualClassStepPopup(nPanel, pSprite)) ResetCustomizePopup(nPanel, pSprite);
            break;
    }
}

void CScreenCharacter::UpdatePopup(DWORD nPanel, CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_LEVELUP:
            UpdateLevelUpPanel(pSprite);
            break;
        case CSCREENCHARACTER_PANEL_INFORMATION:
            UpdateInformationPanel(pSprite);
            break;
        case CSCREENCHARACTER_PANEL_BIOGRAPHY_TEXT:
            // The wheel follows the panel on top, so this has to be set again when an upper pop-up
            // closes. The bar is control 1 here and control 3 in the other biography panel; if the
            // control is not a scroll bar, the cast leaves the pointer null.
            if (pPanel != nullptr) m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(1));
            break;
        case CSCREENCHARACTER_PANEL_BIOGRAPHY:
            if (pPanel != nullptr) m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(3));
            break;
        case CSCREENCHARACTER_PANEL_DUALCLASS:
            UpdateDualClassPanel(pSprite);
            break;
        default:
            if (!UpdateDualClassStepPopup(nPanel, pSprite)) UpdateCustomizePopup(nPanel, pSprite);
            break;
    }
}

BOOL CScreenCharacter::IsDoneButtonClickable(CGameSprite* pSprite) {
    CUIPanel* pTop = GetTopPopup();
    TK_ASSERT(pTop != nullptr);
    TK_ASSERT(!IsMessagePanel(pTop->m_nID));
    switch (pTop->m_nID) {
        case CSCREENCHARACTER_PANEL_LEVELUP:
            // Both pools have to be spent: with 0 proficiency points and 2 skill points left, Done
            // stays closed.
            return m_nProficiencyPoints == 0 && m_nSkillPoints == 0;
        case CSCREENCHARACTER_PANEL_DUALCLASS:
            // At step 0 or 1 the answer is FALSE; from step 2 on Done is open.
            return m_nDualClassStep > 1;
        default: {
            // Starts as TRUE, so a panel that neither helper knows can be closed with Done.
            BOOL bClickable = TRUE;
            if (!IsDualClassStepDoneClickable(pTop->m_nID, pSprite, bClickable)) {
                IsCustomizeDoneClickable(pTop->m_nID, bClickable);
            }
            return bClickable;
        }
    }
}

void CScreenCharacter::OnDoneButtonClick() {
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr) return;
    if (IsMessagePanel(pTop->m_nID)) {
        // On a message, Done counts as its first button. For the rest question that is answer 0,
        // which rests the party without the until-healed flag.
        OnErrorButtonClick(0);
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (pTop->m_nID == CSCREENCHARACTER_PANEL_BIOGRAPHY) {
        // The text is stored through the game object, which takes the
        // member itself.
        OnBiographyDone();
        return;
    }
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // The condition is tested again here, so a call that does not come from an enabled button
        // changes nothing.
        if (!IsDoneButtonClickable(&cSprite)) return;
        switch (pTop->m_nID) {
            case CSCREENCHARACTER_PANEL_LEVELUP: {
                BYTE nActive = 0;
                BYTE nOriginal = 0;
                CAIObjectType& cType = *cSprite.GetAIType();
                cType.GetDualClasses(&nActive, &nOriginal);
                // The items are checked against the creature's class before the level-up is
                // finished. Usable items finish it at once, removable ones ask first, and anything
                // else shows a message that leaves the level-up open underneath.
                int nResult =
                    CheckUnusableItems(cType.GetClass(), nActive, nOriginal, cType.HasActiveClass(nOriginal, TRUE));
                if (nResult == CSCREENCHARACTER_ITEMS_USABLE) {
                    FinishLevelUp(&cSprite);
                } else if (nResult == CSCREENCHARACTER_ITEMS_REMOVABLE) {
                    static const LONG s_aButtons[] = {7175, 13727};
                    ShowMessage(CSCREENCHARACTER_ERROR_LEVELUP_ITEMS, 20648, 2, s_aButtons, &cSprite);
                } else {
                    static const LONG s_aButtons[] = {13727};
                    ShowMessage(CSCREENCHARACTER_ERROR_LEVELUP_BLOCKED, 10947, 1, s_aButtons, &cSprite);
                }
                break;
            }
            case CSCREENCHARACTER_PANEL_DUALCLASS:
                OnDualClassDone(&cSprite);
                break;
            default:
                // The second handler runs only if the first did not claim the panel, and a panel
                // that neither claims simply closes.
                if (!OnDualClassStepDone(pTop->m_nID, cSprite) && !OnCustomizeDone(pTop->m_nID, cSprite)) {
                    DismissPopup(&cSprite);
                }
                break;
        }
    });
}

void CScreenCharacter::OnCancelButtonClick() {
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    BOOL bHeld = WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // The level-up keeps copies to restore the creature from, so it needs its own cancel; a
        // plain dismissal would leave the changes and the copies standing.
        if (pTop->m_nID == CSCREENCHARACTER_PANEL_LEVELUP) {
            CancelLevelUp(&cSprite);
        } else if (pTop->m_nID == CSCREENCHARACTER_PANEL_DUALCLASS) {
            OnDualClassCancel(&cSprite);
        } else if (!OnCustomizeCancel(pTop->m_nID, cSprite)) {
            DismissPopup(&cSprite);
        }
    });
    if (!bHeld) {
        // The member is gone (a session took it away): the pop-up still
        // closes, or leaving the screen would never end, and the level-up's
        // copies go with it since there is no creature to restore.
        if (pTop->m_nID == CSCREENCHARACTER_PANEL_LEVELUP) FreeLevelUpCopies();
        // Frees the one list that belongs to the closing panel and leaves the other three alone:
        // for the sounds panel only m_pSounds is deleted and set to null. The null matters,
        // because the list is deleted again when its panel is next reset.
        for (CStringList** pList : {&m_pPortraits, &m_pSounds, &m_pScripts, &m_pCharacters}) {
            if ((pTop->m_nID == CSCREENCHARACTER_PANEL_PORTRAITS && pList == &m_pPortraits) ||
                (pTop->m_nID == CSCREENCHARACTER_PANEL_SOUNDS && pList == &m_pSounds) ||
                (pTop->m_nID == CSCREENCHARACTER_PANEL_SCRIPTS && pList == &m_pScripts) ||
                (pTop->m_nID == CSCREENCHARACTER_PANEL_EXPORT && pList == &m_pCharacters)) {
                delete *pList;
                *pList = nullptr;
            }
        }
        // Does the work of DismissPopup by hand, without the updates, as there is no creature to
        // update the panels from.
        m_lPopups.RemoveTail();
        ActivatePopup(pTop->m_nID, FALSE);
        CUIPanel* pBelow = GetTopPopup();
        if (pBelow != nullptr) {
            ActivatePopup(pBelow->m_nID, TRUE);
            EnablePopup(pBelow->m_nID, TRUE);
        } else {
            EnableMainPanels(TRUE);
        }
    }
    m_cUIManager.InvalidateRect(nullptr);
}

// Goes through Cancel rather than DismissPopup, so that level-up copies and lists are given back
// on the way out. The loop relies on each cancel taking a panel off the stack.
void CScreenCharacter::ClosePopups() {
    while (GetTopPopup() != nullptr) OnCancelButtonClick();
}

void CScreenCharacter::SetPopupText(DWORD nPanel, DWORD nControl, LONG nStrRef) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    TK_ASSERT(pText != nullptr);
    pText->RemoveAll();
    // The string goes in as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nStrRef)));
}

// ---------------------------------------------------------------------------
// Permissions and the main buttons

void CScreenCharacter::UpdatePermissions() {
    // Both rights are withdrawn first, so when no creature can be reached they stay FALSE.
    m_bCanModify = FALSE;
    m_bCanCustomize = FALSE;
    WithShownCreature(FALSE, [&](CGameSprite& cSprite) {
        CNetwork& cNetwork = *Network();
        BOOL bSession = SessionOpen();
        // Outside a session the local player controls every member; inside one, the member's
        // player ID has to be the local one.
        BOOL bController = !bSession || static_cast<LONG>(cNetwork.GetLocalPlayerID()) == cSprite.m_remotePlayerID;
        m_bCanModify = bController;
        m_bCanCustomize = bController;
        if (!cSprite.CanAcceptOrders(TRUE)) m_bCanCustomize = FALSE;
        // The host may modify a member that another player controls, but may not customise it. For
        // such a member bController is FALSE, so m_bCanCustomize stays FALSE while m_bCanModify
        // becomes TRUE.
        if (!m_bCanModify && bSession) m_bCanModify = Hosting();
    });
}

// Relies on UpdatePermissions having run for the shown creature, since m_bCanCustomize is only
// read here.
BOOL CScreenCharacter::CanExport(CGameSprite* pSprite) {
    if (pSprite == nullptr || !m_bCanCustomize) return FALSE;
    return (pSprite->BaseStat(CGAMESPRITE_BASESTATS_FLAGS + 1) & 0x08) != 0;
}

void CScreenCharacter::OnInformationButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) { SummonPopup(CSCREENCHARACTER_PANEL_INFORMATION, &cSprite); });
}

void CScreenCharacter::OnBiographyButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Opens the panel that displays the text, not CSCREENCHARACTER_PANEL_BIOGRAPHY, whose Done
    // stores it.
    WithShownCreature(TRUE,
                      [&](CGameSprite& cSprite) { SummonPopup(CSCREENCHARACTER_PANEL_BIOGRAPHY_TEXT, &cSprite); });
}

// ---------------------------------------------------------------------------
// Message pop-ups

void CScreenCharacter::ShowMessage(int nState, LONG nText, int nButtons, const LONG* pButtonTexts,
                                   CGameSprite* pSprite) {
    TK_ASSERT(nButtons >= 1 && nButtons <= CSCREENCHARACTER_ERROR_BUTTONS);
    // The state and the texts have to be in place before SummonPopup, because the reset it runs
    // reads the texts at once. The state is kept until OnErrorButtonClick chooses by it.
    m_nErrorState = nState;
    m_strErrorText = nText;
    // Slots past nButtons are set to -1, so no text from an earlier message stays behind. With one
    // button, slot 0 gets its text and the rest get -1.
    for (int i = 0; i < CSCREENCHARACTER_ERROR_BUTTONS; i++) m_strErrorButtonText[i] = i < nButtons ? pButtonTexts[i] : -1;
    static const DWORD s_aPanels[] = {CSCREENCHARACTER_PANEL_MESSAGE1, CSCREENCHARACTER_PANEL_MESSAGE2,
                                      CSCREENCHARACTER_PANEL_MESSAGE3};
    // The panel is chosen by the number of buttons: two buttons take index 1, which is
    // CSCREENCHARACTER_PANEL_MESSAGE2.
    SummonPopup(s_aPanels[nButtons - 1], pSprite);
}

void CScreenCharacter::ResetErrorPanel(CUIPanel* pPanel) {
    TK_ASSERT(pPanel != nullptr);
    switch (pPanel->m_nID) {
        case CSCREENCHARACTER_PANEL_MESSAGE1: m_nNumErrorButtons = 1; break;
        case CSCREENCHARACTER_PANEL_MESSAGE2: m_nNumErrorButtons = 2; break;
        case CSCREENCHARACTER_PANEL_MESSAGE3: m_nNumErrorButtons = 3; break;
        default: TK_ASSERT(FALSE); return;
    }
    STR_RES cText;
    // A negative reference is not looked up, and the message area is then left empty.
    if (g_pKestraTalvik != nullptr && m_strErrorText >= 0) {
        g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(m_strErrorText), cText);
    }
    if (!cText.cSound.m_resWave.GetResRef().IsEmpty()) {
        // cText is a local and is destroyed when the function returns, so without this its sound
        // would be cut off at once.
        cText.cSound.SetKeepPlayingOnDestroy(TRUE);
        cText.cSound.SetChannel(0, nullptr);
        cText.cSound.Play(FALSE);
    }
    const CString& sText = cText.szText;
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(3));
    if (pText != nullptr) {
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(sText));
    }
    // The buttons are controls 0 to 2 and the text is control 3, so the button number serves
    // directly as the control number.
    for (int i = 0; i < m_nNumErrorButtons; i++) {
        CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(i)));
        if (pButton != nullptr) pButton->SetText(FetchString(m_strErrorButtonText[i]));
    }
}

void CScreenCharacter::OnErrorButtonClick(int nButton) {
    // The count comes from the last ResetErrorPanel, so the answer has to belong to the message
    // shown last.
    TK_ASSERT(0 <= nButton && nButton < m_nNumErrorButtons);
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        switch (m_nErrorState) {
            case CSCREENCHARACTER_ERROR_REST_REFUSED:
            case CSCREENCHARACTER_ERROR_LEVELUP_BLOCKED:
                DismissPopup(&cSprite);
                break;
            case CSCREENCHARACTER_ERROR_REST:
                DismissPopup(&cSprite);
                // Answers 0 and 1 both rest, and only 1 sets the until-healed flag; answer 2 just
                // closes the question. The flag is global, so it is cleared again as soon as
                // RestParty returns.
                if (nButton < 2 && Game() != nullptr) {
                    g_bRestUntilHealed = nButton == 1;
                    Game()->RestParty(255, TRUE, FALSE);
                    g_bRestUntilHealed = FALSE;
                }
                break;
            case CSCREENCHARACTER_ERROR_LEVELUP_ITEMS:
                DismissPopup(&cSprite);
                // The message is already off the stack, so the level-up panel is on top again when
                // it is finished.
                if (nButton == 0) FinishLevelUp(&cSprite);
                break;
            case CSCREENCHARACTER_ERROR_DUALCLASS_ITEMS:
                DismissPopup(&cSprite);
                if (nButton == 0) {
                    ResetClassAbilities(&cSprite, m_nNewClass);
                    ApplyDualClass(&cSprite, m_nNewClass);
                    // The first dismissal took the message away; this one closes the panel that
                    // was under it.
                    DismissPopup(&cSprite);
                }
                break;
            default:
                // The export questions have states of their own, so they are offered the answer
                // before an unknown state counts as an error.
                if (OnExportAnswer(nButton, cSprite)) break;
                TK_ASSERT(FALSE);
                break;
        }
    });
}

void CScreenCharacter::RequestRest() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // CanRestParty fills this in when it refuses, and the refusal message shows it as its
        // text.
        LONG nReason = -1;
        if (pGame->CanRestParty(nReason, FALSE, FALSE)) {
            static const LONG s_aButtons[] = {17199, 11596, 13727};
            ShowMessage(CSCREENCHARACTER_ERROR_REST, 15358, 3, s_aButtons, &cSprite);
        } else {
            static const LONG s_aButtons[] = {11973};
            ShowMessage(CSCREENCHARACTER_ERROR_REST_REFUSED, nReason, 1, s_aButtons, &cSprite);
        }
    });
}
