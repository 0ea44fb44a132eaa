// The options screen's settings panels on the sample layout: each opens from
// its button with every setting control, caption and help spot in place;
// sliders, check boxes and radio buttons write their settings; Done keeps and
// Cancel rolls back; the graphics panel holds its display choices until Done
// and leaves the software blitter alone through OpenGL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../game/SampleGameTestSupport.h"
#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinMessages.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenOptions.h"
#include "screens/controls/OptionsControls.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Drives the options screen without a window loop: keys, button clicks and slider moves are handed
// straight to the screen's or the control's own handler. Tests set a value in the game's options,
// open a panel through Open, act on a control by its number, and then compare the option, the
// control and the help text. Opt gives the live options by reference, so a write made by the
// screen is seen at once. The order inside a test matters: a value has to be stored before the
// panel opens, since opening is what brings it into the controls.
class OptionsPanelsTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        // The screen needs its game start call before it is selected; the check after it stops the
        // set-up if the layout did not load, since the tests look up panels and controls in it.
        Options()->OnGameStarted();
        ASSERT_TRUE(Options()->m_cUIManager.m_bLoaded);
        m_pApp->SelectScreen(Options());
    }
    CGameOptions& Opt() { return Game()->m_cOptions; }
    CScreenOptions* Options() { return static_cast<CScreenOptions*>(m_pApp->GetScreen(KESTRA_SCREEN_OPTIONS)); }
    CUIPanel* Panel(DWORD n) { return Options()->m_cUIManager.GetPanel(n); }
    // Puts one key code in the first slot of the screen's key list and then calls the handler with
    // 1. Tests use Escape as Cancel and Return as Done.
    void Key(BYTE nKey) {
        Options()->m_aKeyFlags[0] = nKey;
        Options()->OnKeyDown(1);
    }
    // Opens a settings panel the way the player reaches it.
    void Open(DWORD nPanel) {
        // Three panels have a menu button of their own; the other three sit behind a button on the
        // sound or gameplay panel, so Open calls itself for the parent first and then clicks
        // through. Character sounds, for example, is menu button 8 and then control 13 of the
        // sound panel. Closing such a panel can leave its parent on top.
        switch (nPanel) {
            case CSCREENOPTIONS_PANEL_GRAPHICS:
                Options()->OnMenuButtonClick(7);
                break;
            case CSCREENOPTIONS_PANEL_SOUND:
                Options()->OnMenuButtonClick(8);
                break;
            case CSCREENOPTIONS_PANEL_GAMEPLAY:
                Options()->OnMenuButtonClick(9);
                break;
            case CSCREENOPTIONS_PANEL_CHARSOUNDS:
                Open(CSCREENOPTIONS_PANEL_SOUND);
                Click(CSCREENOPTIONS_PANEL_SOUND, 13);
                break;
            case CSCREENOPTIONS_PANEL_FEEDBACK:
                Open(CSCREENOPTIONS_PANEL_GAMEPLAY);
                Click(CSCREENOPTIONS_PANEL_GAMEPLAY, 5);
                break;
            case CSCREENOPTIONS_PANEL_AUTOPAUSE:
                Open(CSCREENOPTIONS_PANEL_GAMEPLAY);
                Click(CSCREENOPTIONS_PANEL_GAMEPLAY, 6);
                break;
            default:
                break;
        }
        // The requested panel must end up on top, which also catches a parent that opened without
        // its child.
        ASSERT_EQ(Options()->GetTopPopupId(), static_cast<LONG>(nPanel));
    }
    // The click goes to the button's handler with no hit test and no look at whether the control
    // is enabled or shown. Tests rely on this to deliver clicks to settings that are not offered.
    void Click(DWORD nPanel, DWORD nId) {
        auto* pButton = dynamic_cast<CUIControlButton*>(Panel(nPanel)->GetControl(nId));
        ASSERT_NE(pButton, nullptr) << nPanel << "/" << nId;
        pButton->OnLButtonClick(0, 0);
    }
    // Gives null when the control is absent or is no toggle button.
    CUIControlButtonToggle* Toggle(DWORD nPanel, DWORD nId) {
        return dynamic_cast<CUIControlButtonToggle*>(Panel(nPanel)->GetControl(nId));
    }
    // Reads entry 0 of the panel's text area, whose control number comes from the settings table,
    // so nPanel must have an entry there. A missing text area or an empty one gives an empty
    // string, which fails a comparison with real help text.
    CString HelpShown(DWORD nPanel) {
        const SOptionsPanel* pSettings = CScreenOptions::FindSettingsPanel(nPanel);
        auto* pText = dynamic_cast<CUIControlTextDisplay*>(Panel(nPanel)->GetControl(pSettings->m_nText));
        CString sLabel;
        CString sText;
        if (pText == nullptr || !pText->GetString(0, sLabel, sText)) return CString();
        // The text area ends its lines with a space.
        std::string s = static_cast<LPCSTR>(sText);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return CString(s.c_str());
    }
};

const DWORD s_aPanels[] = {CSCREENOPTIONS_PANEL_GRAPHICS,   CSCREENOPTIONS_PANEL_SOUND,
                           CSCREENOPTIONS_PANEL_CHARSOUNDS, CSCREENOPTIONS_PANEL_GAMEPLAY,
                           CSCREENOPTIONS_PANEL_FEEDBACK,   CSCREENOPTIONS_PANEL_AUTOPAUSE};

TEST_F(OptionsPanelsTest, EachPanelOpensWithItsControlsCaptionsAndIntroduction) {
    for (DWORD nPanel : s_aPanels) {
        SCOPED_TRACE(nPanel);
        Open(nPanel);
        CUIPanel* pPanel = Panel(nPanel);
        const SOptionsPanel* pSettings = CScreenOptions::FindSettingsPanel(nPanel);
        ASSERT_NE(pSettings, nullptr);
        EXPECT_EQ(HelpShown(nPanel), FetchString(pSettings->m_nIntro)) << "the introduction";
        EXPECT_NE(dynamic_cast<CUIControlButtonOptionsDone*>(pPanel->GetControl(pSettings->m_nDone)), nullptr);
        EXPECT_NE(dynamic_cast<CUIControlButtonOptionsCancel*>(pPanel->GetControl(pSettings->m_nCancel)), nullptr);
        // Every setting has its control of the right kind and its help spot.
        for (DWORD nId = 0; nId < 64; nId++) {
            // Control numbers 0 to 63 are tried against the table, and numbers without a setting
            // are skipped. A setting numbered 64 or higher would need a larger bound to be checked
            // here.
            const SOptionsSetting* pRow = CScreenOptions::FindSetting(nPanel, nId);
            if (pRow == nullptr) continue;
            CUIControlBase* pControl = pPanel->GetControl(nId);
            EXPECT_FALSE(FetchString(pRow->m_nHelp).IsEmpty()) << "help " << pRow->m_nHelp;
            if (pRow->m_eKind == SOptionsSetting::KIND_SLIDER) {
                EXPECT_NE(dynamic_cast<CUIControlSliderOptions*>(pControl), nullptr) << nId;
            } else if (pRow->m_eKind == SOptionsSetting::KIND_CHECK) {
                EXPECT_NE(dynamic_cast<CUIControlButtonOptionsToggle*>(pControl), nullptr) << nId;
            } else {
                // The last branch takes whatever is neither slider nor check box, so a new kind of
                // setting would be expected to be a radio button until it gets a branch.
                EXPECT_NE(dynamic_cast<CUIControlButtonOptionsRadio*>(pControl), nullptr) << nId;
            }
            // 0xFFFFFFFF marks a setting without a help spot.
            if (pRow->m_nHelpSpot != 0xFFFFFFFF) {
                EXPECT_NE(dynamic_cast<CUIControlButtonOptionsHelp*>(pPanel->GetControl(pRow->m_nHelpSpot)), nullptr)
                    << "help spot " << pRow->m_nHelpSpot;
            }
        }
        // The captions beside the controls have their texts.
        auto* pCaptions = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(0x10000001));
        ASSERT_NE(pCaptions, nullptr);
        EXPECT_FALSE(pCaptions->m_sText.IsEmpty());
        Key(VK_ESCAPE);
        // A panel reached through another needs a second Escape for its parent; one opened from
        // the menu is gone after the first.
        if (Options()->GetTopPopupId() != -1) Key(VK_ESCAPE);
        EXPECT_EQ(Options()->GetTopPopupId(), -1);
        // The backups kept for Cancel must be used up by the time the last panel closes, or a
        // later Cancel could meet an old one.
        EXPECT_TRUE(Options()->m_lOptionsBackups.IsEmpty());
    }
}

TEST_F(OptionsPanelsTest, CheckBoxesWriteTheirSettingOrBitAndShowTheirHelp) {
    const struct {
        DWORD nPanel;
        DWORD nId;
        // A pointer to member lets one loop read and write different options through the same
        // code.
        LONG CGameOptions::*pMember;
        LONG nBit;  // 0: the whole value
        LONG nHelp;
    } aCases[] = {
        {CSCREENOPTIONS_PANEL_SOUND, 26, &CGameOptions::m_bEnvironmentalAudio, 0, 18022},
        {CSCREENOPTIONS_PANEL_CHARSOUNDS, 7, &CGameOptions::m_bFootsteps, 0, 18014},
        {CSCREENOPTIONS_PANEL_CHARSOUNDS, 6, &CGameOptions::m_nAttackSounds, 0, 18013},
        {CSCREENOPTIONS_PANEL_GAMEPLAY, 47, &CGameOptions::m_bWeather, 0, 20619},
        {CSCREENOPTIONS_PANEL_FEEDBACK, 14, &CGameOptions::m_nEffectTextLevel, 0x20, 18030},
        {CSCREENOPTIONS_PANEL_FEEDBACK, 15, &CGameOptions::m_nEffectTextLevel, 0x10, 18031},
        {CSCREENOPTIONS_PANEL_AUTOPAUSE, 4, &CGameOptions::m_nAutoPauseState, 0x002, 18035},
        {CSCREENOPTIONS_PANEL_AUTOPAUSE, 36, &CGameOptions::m_nAutoPauseState, 0x400, 26311},
        {CSCREENOPTIONS_PANEL_AUTOPAUSE, 26, &CGameOptions::m_bPauseOnTrap, 0, 18560},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nPanel << "/" << c.nId);
        // For a bit setting, the low eleven bits are set except the one under test, so that damage
        // to a neighbour shows. With bit 0x20 the start is 0x7DF and the click must give 0x7FF.
        // Whole values start at 0 and go to 1.
        Opt().*c.pMember = c.nBit != 0 ? 0x7FF & ~c.nBit : 0;
        const LONG nBefore = Opt().*c.pMember;
        Open(c.nPanel);
        CUIControlButtonToggle* pBox = Toggle(c.nPanel, c.nId);
        ASSERT_NE(pBox, nullptr);
        EXPECT_FALSE(pBox->m_bSelected) << "shows the stored value";
        // Environmental audio is off without the sound output's support;
        // the click still writes when it arrives.
        Click(c.nPanel, c.nId);
        if (c.nBit != 0) {
            EXPECT_EQ(Opt().*c.pMember, nBefore | c.nBit) << "only its bit";
        } else {
            EXPECT_EQ(Opt().*c.pMember, 1);
        }
        EXPECT_TRUE(pBox->m_bSelected);
        EXPECT_EQ(HelpShown(c.nPanel), FetchString(c.nHelp));
        // The second click must restore the exact start value; the third changes it again so that
        // Cancel has something to undo.
        Click(c.nPanel, c.nId);
        EXPECT_EQ(Opt().*c.pMember, nBefore);
        Click(c.nPanel, c.nId);
        Key(VK_ESCAPE);
        EXPECT_EQ(Opt().*c.pMember, nBefore) << "Cancel rolls back";
        Open(c.nPanel);
        Click(c.nPanel, c.nId);
        // One Return confirms just the top panel, and the setting is checked right after it. The
        // loop below then closes a parent still open, so the next case starts with no pop-up.
        Key(VK_RETURN);
        EXPECT_NE(Opt().*c.pMember, nBefore) << "Done keeps";
        while (Options()->GetTopPopupId() != -1) Key(VK_RETURN);
    }
}

TEST_F(OptionsPanelsTest, SlidersMapTheirPositionsOntoTheirRanges) {
    Opt().m_nVolumeMusic = 35;
    Open(CSCREENOPTIONS_PANEL_SOUND);
    auto* pMusic = dynamic_cast<CUIControlSlider*>(Panel(CSCREENOPTIONS_PANEL_SOUND)->GetControl(4));
    ASSERT_NE(pMusic, nullptr);
    // Eleven positions make ten steps over 0 to 100, so a position stands for ten times its
    // number: 3 gives 30 and 7 gives 70.
    ASSERT_EQ(pMusic->m_nPositionCount, 11);
    EXPECT_EQ(pMusic->GetPosition(), 4) << "35 rounds up to the fourth step";
    const struct {
        DWORD nPanel;
        DWORD nId;
        SHORT nPosition;
        LONG CGameOptions::*pMember;
        LONG nValue;
    } aCases[] = {
        {CSCREENOPTIONS_PANEL_SOUND, 4, 0, &CGameOptions::m_nVolumeMusic, 0},
        {CSCREENOPTIONS_PANEL_SOUND, 4, 10, &CGameOptions::m_nVolumeMusic, 100},
        {CSCREENOPTIONS_PANEL_SOUND, 2, 3, &CGameOptions::m_nVolumeSFX, 30},
        {CSCREENOPTIONS_PANEL_SOUND, 22, 7, &CGameOptions::m_nVolumeMovie, 70},
    };
    for (const auto& c : aCases) {
        auto* pSlider = dynamic_cast<CUIControlSlider*>(Panel(c.nPanel)->GetControl(c.nId));
        ASSERT_NE(pSlider, nullptr);
        // Calls the screen's change handler as if the knob had moved. The handler has to write the
        // option and also set the knob, as no mouse moved it here.
        Options()->OnSliderChanged(c.nPanel, c.nId, c.nPosition, pSlider->m_nPositionCount);
        EXPECT_EQ(Opt().*c.pMember, c.nValue) << c.nId << " at " << c.nPosition;
        EXPECT_EQ(pSlider->GetPosition(), c.nPosition) << "the knob shows what was written";
    }
    Key(VK_ESCAPE);
    // The last music value written was 100. Cancel must give back exactly 35, not the 40 that
    // position 4 would stand for.
    EXPECT_EQ(Opt().m_nVolumeMusic, 35) << "Cancel restores the stored volume";
}

TEST_F(OptionsPanelsTest, FeedbackLevelsAreThePositionPlusOneAndStopAtFive) {
    Opt().m_nGuiFeedbackLevel = 3;
    Open(CSCREENOPTIONS_PANEL_FEEDBACK);
    auto* pSlider = dynamic_cast<CUIControlSlider*>(Panel(CSCREENOPTIONS_PANEL_FEEDBACK)->GetControl(8));
    ASSERT_NE(pSlider, nullptr);
    // Level 3 shows at position 2, as levels start at 1 and positions at 0.
    EXPECT_EQ(pSlider->GetPosition(), 2);
    Options()->OnSliderChanged(CSCREENOPTIONS_PANEL_FEEDBACK, 8, 0, 5);
    EXPECT_EQ(Opt().m_nGuiFeedbackLevel, 1);
    // A layout whose slider has more positions than levels is data, not a
    // programming error: the level stops at the highest.
    Options()->OnSliderChanged(CSCREENOPTIONS_PANEL_FEEDBACK, 9, 7, 8);
    // Position 7 of 8 would be level 8 by the plus-one rule; the limit brings it down to 5.
    EXPECT_EQ(Opt().m_nLocatorFeedbackLevel, 5);
}

TEST_F(OptionsPanelsTest, FrequencyRadiosSelectExactlyTheStoredValue) {
    Opt().m_nCommandSoundsFrequency = 3;
    Opt().m_nSelectionSoundsFrequency = 1;
    Open(CSCREENOPTIONS_PANEL_CHARSOUNDS);
    const DWORD P = CSCREENOPTIONS_PANEL_CHARSOUNDS;
    // Controls 8 and 9 belong to the command sounds, for the values 3 and 2; control 60 belongs to
    // the selection sounds, for the value 1. The two groups share a panel but must not clear each
    // other.
    EXPECT_TRUE(Toggle(P, 8)->m_bSelected);
    EXPECT_FALSE(Toggle(P, 9)->m_bSelected);
    EXPECT_TRUE(Toggle(P, 60)->m_bSelected);
    Click(P, 9);
    EXPECT_EQ(Opt().m_nCommandSoundsFrequency, 2);
    EXPECT_FALSE(Toggle(P, 8)->m_bSelected);
    EXPECT_TRUE(Toggle(P, 9)->m_bSelected);
    // Clicking the chosen one keeps it chosen.
    Click(P, 9);
    EXPECT_TRUE(Toggle(P, 9)->m_bSelected);
    EXPECT_EQ(Opt().m_nCommandSoundsFrequency, 2);
    // The clicks in the command group must leave the other group's value alone.
    EXPECT_EQ(Opt().m_nSelectionSoundsFrequency, 1);
}

TEST_F(OptionsPanelsTest, HelpSpotsShowTheirSettingsHelp) {
    Open(CSCREENOPTIONS_PANEL_AUTOPAUSE);
    auto* pSpot = dynamic_cast<CUIControlButtonOptionsHelp*>(Panel(CSCREENOPTIONS_PANEL_AUTOPAUSE)->GetControl(34));
    ASSERT_NE(pSpot, nullptr);
    // A help spot answers to the button going down, unlike the buttons above, which act on the
    // full click.
    pSpot->OnLButtonDown(1, 1);
    EXPECT_EQ(HelpShown(CSCREENOPTIONS_PANEL_AUTOPAUSE), FetchString(24888));
}

TEST_F(OptionsPanelsTest, TovaniRangeIsOfferedOnlyWithAVessikType) {
    const DWORD P = CSCREENOPTIONS_PANEL_GAMEPLAY;
    for (LONG nType : {0, 1}) {
        SCOPED_TRACE(nType);
        Opt().m_nVessikType = nType;
        Opt().m_nTovaniRange = 0;
        Open(P);
        // These three controls appear and disappear together, depending on the stored type.
        for (DWORD nId : {19u, 27u, 0x10000011u}) {
            CUIControlBase* pControl = Panel(P)->GetControl(nId);
            ASSERT_NE(pControl, nullptr) << nId;
            EXPECT_EQ(pControl->IsShown(), nType != 0) << nId;
        }
        // With type 0 the control is hidden but still gets the click. The option must stay 0 and
        // the box must return to unselected, or it would show a choice that was never stored.
        Click(P, 19);
        EXPECT_EQ(Opt().m_nTovaniRange, nType != 0 ? 1 : 0);
        EXPECT_EQ(Toggle(P, 19)->m_bSelected, nType != 0) << "a click while not offered is taken back";
        Key(VK_ESCAPE);
    }
}

TEST_F(OptionsPanelsTest, TheDifficultySliderSetsTheLevelAndItsModifier) {
    const DWORD P = CSCREENOPTIONS_PANEL_GAMEPLAY;
    Opt().m_nDifficultyLevel = 3;
    Open(P);
    auto* pSlider = dynamic_cast<CUIControlSlider*>(Panel(P)->GetControl(12));
    ASSERT_NE(pSlider, nullptr);
    // The expected position depends on the layout's count and is rounded up by adding 4 before
    // dividing by 5. With five positions, level 3 gives (2 * 4 + 4) / 5 = 2.
    EXPECT_EQ(pSlider->GetPosition(), (2 * (pSlider->m_nPositionCount - 1) + 4) / 5);
    EXPECT_TRUE(pSlider->m_bEnabled);
    const struct {
        SHORT nPosition;
        LONG nLevel;
        LONG nModifier;
    } aCases[] = {{0, 1, -50}, {1, 2, -25}, {2, 3, 0}, {3, 4, 50}, {4, 5, 100}};
    for (const auto& c : aCases) {
        Options()->OnSliderChanged(P, 12, c.nPosition, 5);
        EXPECT_EQ(Opt().m_nDifficultyLevel, c.nLevel);
        EXPECT_EQ(Opt().m_nDifficultyMultiplier, c.nModifier) << "the rules' modifier";
        EXPECT_EQ(Opt().m_nDifficultyModifier, c.nModifier) << "the one last announced";
    }
    Key(VK_ESCAPE);
    EXPECT_EQ(Opt().m_nDifficultyLevel, 3);
    // The mode is set before the panel opens again, because opening refreshes the slider's enabled
    // state. The pointer from the first opening still serves, as the check below reads the same
    // control.
    Game()->m_bNightmareMode = TRUE;
    Open(P);
    EXPECT_FALSE(pSlider->m_bEnabled) << "nightmare mode holds the level";
    Key(VK_ESCAPE);
    Game()->m_bNightmareMode = FALSE;
}

class OptionsGraphicsTest : public OptionsPanelsTest {
protected:
    const DWORD P = CSCREENOPTIONS_PANEL_GRAPHICS;
    CKestraTalvik& App() { return *m_pApp; }
    // Builds a new settings reader on the ini file for each call, so the answer comes from what
    // was stored there and not from the running program's variables. A non-zero entry counts as 1.
    BYTE IniFlag(EGameSetting eId) { return CGameSettings(App().GetIniFileName()).ReadInt(eId) != 0; }
};

TEST_F(OptionsGraphicsTest, SoftBlitBoxesAreOffThroughOpenGlAndWriteNothing) {
    App().cVideo.cSoftBlt.m_bSoftMirrorBlt = 0;
    // The accelerated round has to come first: it expects the flag still at 0, and the second
    // round leaves it at 1.
    for (BOOL b3d : {TRUE, FALSE}) {
        SCOPED_TRACE(b3d);
        App().cVideo.m_b3dAccelerated = b3d;
        Open(P);
        for (DWORD nId : {40u, 41u, 42u}) EXPECT_EQ(Toggle(P, nId)->m_bEnabled, !b3d) << nId;
        // Forced on as a stray click would, then Done.
        Toggle(P, 40)->SetSelected(TRUE);
        Key(VK_RETURN);
        // Through OpenGL even a selected box must not reach the blitter's flag; without it the
        // same Done writes 1.
        EXPECT_EQ(App().cVideo.cSoftBlt.m_bSoftMirrorBlt, b3d ? 0 : 1);
        EXPECT_EQ(IniFlag(SETTING_SOFT_MIRROR_BLT), b3d ? 0 : 1) << "written at once by the commit";
    }
    App().cVideo.m_b3dAccelerated = FALSE;
}

TEST_F(OptionsGraphicsTest, HeldChoicesWaitForDoneAndCancelLeavesTheDisplay) {
    const BYTE bFullScreen = App().FullScreen();
    const BOOL bBlts = Opt().m_bTranslucentBlts;
    // The global is brought in line with the option first, so that the check after Done proves
    // both changed.
    g_bTranslucentBlts = bBlts;
    Open(P);
    EXPECT_EQ(Toggle(P, 9)->m_bSelected, bFullScreen != 0);
    Click(P, 9);
    Click(P, 56);
    // A later update keeps the player's clicks.
    Options()->UpdatePopupPanel(P, FALSE);
    // The box must still show the opposite of the real display mode after the update; refilling it
    // from the display would lose the click.
    EXPECT_EQ(Toggle(P, 9)->m_bSelected, bFullScreen == 0);
    EXPECT_EQ(App().m_bFullScreenRequested, App().FullScreen()) << "nothing before Done";
    EXPECT_EQ(Opt().m_bTranslucentBlts, bBlts);
    Key(VK_ESCAPE);
    EXPECT_EQ(App().m_bFullScreenRequested, App().FullScreen()) << "Cancel leaves the display as it was";
    EXPECT_EQ(Opt().m_bTranslucentBlts, bBlts);

    Open(P);
    // The choices dropped by Cancel must not come back when the panel is opened a second time.
    EXPECT_EQ(Toggle(P, 9)->m_bSelected, bFullScreen != 0) << "opening again shows the display";
    Click(P, 9);
    Click(P, 56);
    Key(VK_RETURN);
    // Done only places a request here; the display mode itself is not changed by this call.
    EXPECT_EQ(App().m_bFullScreenRequested, bFullScreen ? 0 : 1) << "the main thread switches next frame";
    EXPECT_EQ(Opt().m_bTranslucentBlts, !bBlts);
    EXPECT_EQ(g_bTranslucentBlts, !bBlts);
    // Withdraws the request by making it equal to the present mode, so no later frame acts on it.
    App().m_bFullScreenRequested = App().FullScreen();
}

TEST_F(OptionsGraphicsTest, OnlyTheCurrentDepthIsOfferedInAWindow) {
    // With all three depths marked as supported, lack of support cannot be why a radio button is
    // disabled.
    App().cVideo.m_bSupports16 = App().cVideo.m_bSupports24 = App().cVideo.m_bSupports32 = 1;
    const WORD nDepth = App().cVideo.GetBitsPerPixels();
    Open(P);
    const struct {
        DWORD nId;
        WORD nDepth;
    } aRadios[] = {{5, 16}, {6, 24}, {7, 32}};
    for (const auto& r : aRadios) {
        EXPECT_EQ(Toggle(P, r.nId)->m_bSelected, r.nDepth == nDepth) << r.nDepth;
        // The selected button must match the current depth in either mode, but the enabled state
        // is checked just for a window. At a depth of 32, control 7 is enabled there and 5 and 6
        // are not.
        if (!App().FullScreen()) {
            EXPECT_EQ(Toggle(P, r.nId)->m_bEnabled, r.nDepth == nDepth) << r.nDepth;
        }
    }
    Key(VK_ESCAPE);
}

}  // namespace
