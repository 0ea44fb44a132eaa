#include "screens/controls/PartyControls.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "screens/VntScreenSinglePlayer.h"
#include "ui/UIPanel.h"

namespace {

// The application's single-player party screen, which every control of
// "GUISP" acts on.
CScreenSinglePlayer* SinglePlayer() {
    CScreenSinglePlayer* pSinglePlayer =
        g_pKestraTalvik != nullptr
            ? static_cast<CScreenSinglePlayer*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_SINGLEPLAYER))
            : nullptr;
    TK_ASSERT_MSG(pSinglePlayer != nullptr, "pSinglePlayer != NULL");
    return pSinglePlayer;
}

}  // namespace

void CUIControlButtonSinglePlayerPortrait::SetPortrait(const CResRef& cPortrait) {
    if (m_cPortrait.GetResRefString().CompareNoCase(cPortrait.GetResRefString()) == 0) return;
    m_cPortrait = cPortrait;
    InvalidateRect();
}

void CUIControlButtonSinglePlayerPortrait::OnLButtonClick(int /*x*/, int /*y*/) {
    SinglePlayer()->ShowCharacterSheet(static_cast<int>(m_nID) - CSCREENSINGLEPLAYER_CONTROL_PORTRAIT0);
}

void CUIControlButtonSinglePlayerCharacter::OnLButtonClick(int /*x*/, int /*y*/) {
    SinglePlayer()->OnCharacterButtonClick(static_cast<int>(m_nID) - CSCREENSINGLEPLAYER_CONTROL_CHARACTER0);
}

// The start leaves the screen; it takes the screen's lock itself where it
// needs it.
void CUIControlButtonSinglePlayerDone::OnLButtonClick(int /*x*/, int /*y*/) { SinglePlayer()->StartGame(); }

void CUIControlButtonSinglePlayerExit::OnLButtonClick(int /*x*/, int /*y*/) { SinglePlayer()->OnLeaveButtonClick(); }

void CUIControlButtonSinglePlayerArbitration::OnLButtonClick(int /*x*/, int /*y*/) {
    SinglePlayer()->OnReformPartyButtonClick();
}

void CUIControlButtonSinglePlayerCreate::OnLButtonClick(int /*x*/, int /*y*/) { SinglePlayer()->OnCreateButtonClick(); }

void CUIControlButtonSinglePlayerDelete::OnLButtonClick(int /*x*/, int /*y*/) { SinglePlayer()->OnDeleteButtonClick(); }

void CUIControlButtonSinglePlayerCharacterCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    SinglePlayer()->OnCancelPopup();
}

void CUIControlButtonSinglePlayerPopup::OnLButtonClick(int /*x*/, int /*y*/) {
    SinglePlayer()->OnErrorButtonClick(static_cast<int>(m_nID) - 1);
}

void CUIControlButtonSinglePlayerCharacterDone::OnLButtonClick(int /*x*/, int /*y*/) {
    SinglePlayer()->OnDonePopup();
}
