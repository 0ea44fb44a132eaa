// The options screen's settings panels: one table row for each control that
// edits a setting, sliders mapped onto their settings' ranges, the help
// texts, and the controls set from the current values.
#include <climits>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinSync.h"
#include "game/GameAccess.h"
#include "game/GameOptions.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "screens/VntScreenOptions.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

using S = SOptionsSetting;
using O = CGameOptions;

constexpr DWORD G = CSCREENOPTIONS_PANEL_GRAPHICS;
constexpr DWORD SND = CSCREENOPTIONS_PANEL_SOUND;
constexpr DWORD PLAY = CSCREENOPTIONS_PANEL_GAMEPLAY;
constexpr DWORD FB = CSCREENOPTIONS_PANEL_FEEDBACK;
constexpr DWORD AP = CSCREENOPTIONS_PANEL_AUTOPAUSE;
constexpr DWORD CS = CSCREENOPTIONS_PANEL_CHARSOUNDS;

// The label beside "Tovani Range", hidden with it.
constexpr DWORD TOVANI_LABEL = 0x10000011;

// Held graphics choices (m_nValue of a TARGET_HELD row).
enum {
    HELD_DEPTH16 = 16,
    HELD_DEPTH24 = 24,
    HELD_DEPTH32 = 32,
    HELD_FULL_SCREEN = 1,
    HELD_SOFT_MIRROR = 2,
    HELD_SOFT_SRCKEY = 3,
    HELD_SOFT_BLT = 4,
    HELD_TRANSLUCENT_BLTS = 5,
    HELD_STATIC_ANIMATIONS = 6,
};

// The three row macros fill SOptionsSetting by position, so their order must follow that type's
// fields. SLIDER sets the value to 0, while CHECK and RADIO set span and low to 0 and the volumes
// flag to FALSE.
#define SLIDER(panel, id, target, member, span, low, help, spot, volumes) \
    { panel, id, S::KIND_SLIDER, S::target, member, 0, span, low, help, spot, volumes }
#define CHECK(panel, id, target, member, value, help, spot) \
    { panel, id, S::KIND_CHECK, S::target, member, value, 0, 0, help, spot, FALSE }
#define RADIO(panel, id, target, member, value, help, spot) \
    { panel, id, S::KIND_RADIO, S::target, member, value, 0, 0, help, spot, FALSE }

// Panel and control together are the key, since control numbers repeat between panels: 3 is
// brightness on the graphics panel and the voices volume on the sound panel. A slider's setting
// runs from low to low + span, so mouse scrolling covers 6 to 50 and keyboard scrolling 18 to 150;
// difficulty and feedback levels have no span and are worked out from the position. A null member
// marks a value kept outside CGameOptions or held until Done. In a radio group the first row
// carries the help spot and the others 0xFFFFFFFF.
const SOptionsSetting s_aSettings[] = {
    // Graphics.
    SLIDER(G, 3, TARGET_BRIGHTNESS, nullptr, 40, 0, 17203, 35, FALSE),
    SLIDER(G, 22, TARGET_GAMMA, nullptr, 5, 0, 17204, 36, FALSE),
    RADIO(G, 5, TARGET_HELD, nullptr, HELD_DEPTH16, 17205, 37),
    RADIO(G, 6, TARGET_HELD, nullptr, HELD_DEPTH24, 17205, 0xFFFFFFFF),
    RADIO(G, 7, TARGET_HELD, nullptr, HELD_DEPTH32, 17205, 0xFFFFFFFF),
    CHECK(G, 9, TARGET_HELD, nullptr, HELD_FULL_SCREEN, 18000, 38),
    CHECK(G, 40, TARGET_HELD, nullptr, HELD_SOFT_MIRROR, 15135, 44),
    CHECK(G, 41, TARGET_HELD, nullptr, HELD_SOFT_SRCKEY, 18006, 46),
    CHECK(G, 42, TARGET_HELD, nullptr, HELD_SOFT_BLT, 18007, 48),
    CHECK(G, 51, TARGET_SHADOWS, &O::m_bTranslucentShadows, 0, 20620, 50),
    CHECK(G, 56, TARGET_HELD, nullptr, HELD_TRANSLUCENT_BLTS, 15141, 52),
    CHECK(G, 57, TARGET_HELD, nullptr, HELD_STATIC_ANIMATIONS, 18004, 54),
    // Sound.
    SLIDER(SND, 1, TARGET_MEMBER, &O::m_nVolumeAmbients, 100, 0, 18008, 16, TRUE),
    SLIDER(SND, 2, TARGET_MEMBER, &O::m_nVolumeSFX, 100, 0, 18009, 17, TRUE),
    SLIDER(SND, 3, TARGET_MEMBER, &O::m_nVolumeVoices, 100, 0, 18010, 18, TRUE),
    SLIDER(SND, 4, TARGET_MEMBER, &O::m_nVolumeMusic, 100, 0, 18011, 19, TRUE),
    SLIDER(SND, 22, TARGET_MEMBER, &O::m_nVolumeMovie, 100, 0, 18012, 20, FALSE),
    CHECK(SND, 26, TARGET_MEMBER, &O::m_bEnvironmentalAudio, 0, 18022, 28),
    // Character sounds.
    CHECK(CS, 6, TARGET_MEMBER, &O::m_nAttackSounds, 0, 18013, 18),
    CHECK(CS, 7, TARGET_MEMBER, &O::m_bFootsteps, 0, 18014, 19),
    CHECK(CS, 5, TARGET_MEMBER, &O::m_bSubtitles, 0, 18015, 20),
    RADIO(CS, 8, TARGET_MEMBER, &O::m_nCommandSoundsFrequency, 3, 18016, 21),
    RADIO(CS, 9, TARGET_MEMBER, &O::m_nCommandSoundsFrequency, 2, 18016, 0xFFFFFFFF),
    RADIO(CS, 10, TARGET_MEMBER, &O::m_nCommandSoundsFrequency, 1, 18016, 0xFFFFFFFF),
    RADIO(CS, 58, TARGET_MEMBER, &O::m_nSelectionSoundsFrequency, 3, 11352, 57),
    RADIO(CS, 59, TARGET_MEMBER, &O::m_nSelectionSoundsFrequency, 2, 11352, 0xFFFFFFFF),
    RADIO(CS, 60, TARGET_MEMBER, &O::m_nSelectionSoundsFrequency, 1, 11352, 0xFFFFFFFF),
    // Game play.
    SLIDER(PLAY, 1, TARGET_TOOLTIPS, &O::m_nTooltips, 100, 0, 18017, 21, FALSE),
    SLIDER(PLAY, 2, TARGET_MEMBER, &O::m_nMouseScrollSpeed, 44, 6, 18018, 22, FALSE),
    SLIDER(PLAY, 3, TARGET_MEMBER, &O::m_nKeyboardScrollSpeed, 132, 18, 18019, 23, FALSE),
    SLIDER(PLAY, 12, TARGET_DIFFICULTY, &O::m_nDifficultyLevel, 0, 0, 18020, 24, FALSE),
    CHECK(PLAY, 14, TARGET_MEMBER, &O::m_bAlwaysDither, 0, 18021, 25),
    CHECK(PLAY, 19, TARGET_TOVANI, &O::m_nTovaniRange, 0, 18023, 27),
    CHECK(PLAY, 42, TARGET_MEMBER, &O::m_bInfravision, 0, 11797, 44),
    CHECK(PLAY, 47, TARGET_MEMBER, &O::m_bWeather, 0, 20619, 46),
    CHECK(PLAY, 50, TARGET_MEMBER, &O::m_bMaxHP, 0, 15136, 49),
    // Feedback: controls 14 and 15 hold the bits in this order.
    SLIDER(FB, 8, TARGET_LEVEL, &O::m_nGuiFeedbackLevel, 0, 0, 18024, 30, FALSE),
    SLIDER(FB, 9, TARGET_LEVEL, &O::m_nLocatorFeedbackLevel, 0, 0, 18025, 31, FALSE),
    CHECK(FB, 10, TARGET_BIT, &O::m_nEffectTextLevel, 0x01, 18026, 32),
    CHECK(FB, 11, TARGET_BIT, &O::m_nEffectTextLevel, 0x02, 18027, 33),
    CHECK(FB, 12, TARGET_BIT, &O::m_nEffectTextLevel, 0x04, 18028, 34),
    CHECK(FB, 13, TARGET_BIT, &O::m_nEffectTextLevel, 0x08, 18029, 35),
    CHECK(FB, 14, TARGET_BIT, &O::m_nEffectTextLevel, 0x20, 18030, 36),
    CHECK(FB, 15, TARGET_BIT, &O::m_nEffectTextLevel, 0x10, 18031, 37),
    // Auto-pause.
    CHECK(AP, 1, TARGET_BIT, &O::m_nAutoPauseState, 0x004, 18032, 17),
    CHECK(AP, 2, TARGET_BIT, &O::m_nAutoPauseState, 0x008, 18033, 18),
    CHECK(AP, 3, TARGET_BIT, &O::m_nAutoPauseState, 0x010, 18034, 19),
    CHECK(AP, 4, TARGET_BIT, &O::m_nAutoPauseState, 0x002, 18035, 20),
    CHECK(AP, 5, TARGET_BIT, &O::m_nAutoPauseState, 0x001, 18036, 21),
    CHECK(AP, 13, TARGET_BIT, &O::m_nAutoPauseState, 0x020, 18037, 22),
    CHECK(AP, 25, TARGET_BIT, &O::m_nAutoPauseState, 0x040, 10640, 24),
    CHECK(AP, 26, TARGET_MEMBER, &O::m_bPauseOnTrap, 0, 18560, 28),
    CHECK(AP, 30, TARGET_BIT, &O::m_nAutoPauseState, 0x200, 23514, 31),
    CHECK(AP, 33, TARGET_MEMBER, &O::m_bAutoPauseCenter, 0, 24888, 34),
    CHECK(AP, 36, TARGET_BIT, &O::m_nAutoPauseState, 0x400, 26311, 37),
};

#undef SLIDER
#undef CHECK
#undef RADIO

// A settings panel needs a row here as well as its control rows: without one SetStoredControls
// returns before setting anything, and the click handlers log the click and drop it.
const SOptionsPanel s_aPanels[] = {
    {G, 33, 34, 18038, 21, 32},    {SND, 14, 15, 18040, 24, 25}, {PLAY, 40, 41, 18042, 7, 20},
    {FB, 28, 29, 18043, 26, 27},   {AP, 15, 16, 18044, 11, 14},  {CS, 16, 17, 18041, 24, 25},
};

// The feedback levels stop at the highest the game reads.
constexpr LONG FEEDBACK_HIGHEST = 5;

}  // namespace

// The first match wins, so a second row with the same panel and control would never be reached
// through here. The click handlers treat null as a control that edits nothing.
const SOptionsSetting* CScreenOptions::FindSetting(DWORD nPanel, DWORD nControl) {
    for (const SOptionsSetting& r : s_aSettings) {
        if (r.m_nPanel == nPanel && r.m_nControl == nControl) return &r;
    }
    return nullptr;
}

// The search for a help click, by hot spot instead of control. Spot numbers also repeat between
// panels, so the panel has to match too: spot 44 is software mirroring on the graphics panel and
// infravision on the game play panel.
const SOptionsSetting* CScreenOptions::FindHelpSpot(DWORD nPanel, DWORD nHotSpot) {
    for (const SOptionsSetting& r : s_aSettings) {
        if (r.m_nPanel == nPanel && r.m_nHelpSpot == nHotSpot) return &r;
    }
    return nullptr;
}

const SOptionsPanel* CScreenOptions::FindSettingsPanel(DWORD nPanel) {
    for (const SOptionsPanel& r : s_aPanels) {
        if (r.m_nPanel == nPanel) return &r;
    }
    return nullptr;
}

// Spreads the positions evenly over the range and drops the fraction. Mouse scrolling on 12
// positions, span 44 and low 6, gives 6 at position 0, 18 at position 3 and 50 at position 11.
// Fewer than two positions would divide by zero or less, so they give the low end.
LONG CScreenOptions::SliderValue(SHORT nPosition, SHORT nPositions, LONG nSpan, LONG nLow) {
    if (nPositions < 2) return nLow;
    return static_cast<LONG>(nPosition) * nSpan / (nPositions - 1) + nLow;
}

// The inverse of SliderValue. A position survives the round trip as long as the slider has no more
// steps than the span has values; with more steps several positions share one value and the first
// of them is shown.
SHORT CScreenOptions::SliderPosition(LONG nValue, SHORT nPositions, LONG nSpan, LONG nLow) {
    if (nPositions < 2 || nSpan <= 0) return 0;
    // A value below the range shows at the first position.
    if (nValue <= nLow) return 0;
    // Rounds up to undo the fraction SliderValue dropped. On 8 positions with span 100, position 3
    // stores 300 / 7 = 42; coming back, (42 * 7 + 99) / 100 is 3, where plain division would give
    // 2 and the knob would slip back after each click. The 64-bit product leaves room for very
    // large stored values.
    const unsigned long long n =
        (static_cast<unsigned long long>(nValue - nLow) * static_cast<unsigned long long>(nPositions - 1) +
         static_cast<unsigned long long>(nSpan) - 1) /
        static_cast<unsigned long long>(nSpan);
    // Limited before the narrowing to SHORT, since a value far above the range could otherwise
    // wrap to a wrong position.
    return static_cast<SHORT>(n > static_cast<unsigned long long>(nPositions - 1) ? nPositions - 1 : n);
}

void CScreenOptions::DisplayHelpText(DWORD nPanel, DWORD nTextArea, LONG nStrRef) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nTextArea)) : nullptr;
    if (pText == nullptr) return;
    // The old text goes first, so the area shows one help text at a time.
    pText->RemoveAll();
    // The text is passed as an argument to "%s", so a percent sign inside it is not taken as a
    // format.
    TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nStrRef)));
}

// bFirst matters to the graphics panel alone; the other panels hold nothing back and are reread
// from the options each time. An unknown panel number is ignored.
void CScreenOptions::UpdatePopupPanel(DWORD nPanel, BOOL bFirst) {
    switch (nPanel) {
        case CSCREENOPTIONS_PANEL_GRAPHICS:
            UpdateGraphicsPanel(bFirst);
            break;
        case CSCREENOPTIONS_PANEL_SOUND:
            UpdateSoundPanel();
            break;
        case CSCREENOPTIONS_PANEL_CHARSOUNDS:
            UpdateCharacterSoundsPanel();
            break;
        case CSCREENOPTIONS_PANEL_GAMEPLAY:
            UpdateGamePlayPanel();
            break;
        case CSCREENOPTIONS_PANEL_FEEDBACK:
            UpdateFeedbackPanel();
            break;
        case CSCREENOPTIONS_PANEL_AUTOPAUSE:
            UpdateAutoPausePanel();
            break;
        default:
            break;
    }
}

namespace {

// Sets every control of a panel that shows a stored value; the graphics
// panel's held choices and its video rows are its own.
void SetStoredControls(CScreenOptions& cScreen, DWORD nPanel) {
    CUIPanel* pPanel = cScreen.m_cUIManager.GetPanel(nPanel);
    CVntGame* pGame = Game();
    const SOptionsPanel* pSettings = CScreenOptions::FindSettingsPanel(nPanel);
    if (pPanel == nullptr || pGame == nullptr || pSettings == nullptr) return;
    // The scroll bar is looked up again on every refresh, so the pointer follows the panel last
    // updated. It becomes null when the control is not a scroll bar.
    cScreen.m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(pSettings->m_nScroll));
    CGameOptions& o = pGame->m_cOptions;
    for (const SOptionsSetting& r : s_aSettings) {
        // Rows without a member are brightness, gamma and the held choices. Following a null
        // member pointer would be undefined, so this test must stay ahead of the read below.
        if (r.m_nPanel != nPanel || r.m_pMember == nullptr) continue;
        CUIControlBase* pControl = pPanel->GetControl(r.m_nControl);
        const LONG nValue = o.*r.m_pMember;
        if (r.m_eKind == S::KIND_SLIDER) {
            auto* pSlider = dynamic_cast<CUIControlSlider*>(pControl);
            if (pSlider == nullptr) continue;
            // The index of the last position, kept at 0 or above for a slider that reports no
            // positions.
            const SHORT nLast = static_cast<SHORT>(pSlider->m_nPositionCount > 0 ? pSlider->m_nPositionCount - 1 : 0);
            SHORT nPosition = 0;
            if (r.m_eTarget == S::TARGET_DIFFICULTY) {
                // Rounds (level - 1) * nLast / 5 up. With 5 positions nLast is 4 and levels 1 to 5
                // give 0, 1, 2, 3 and 4, matching the position + 1 that OnSliderChanged stores;
                // with 6 positions the results are the same.
                const LONG n = ((nValue - 1) * nLast + 4) / 5;
                nPosition = static_cast<SHORT>(n < 0 ? 0 : n > nLast ? nLast : n);
            } else if (r.m_eTarget == S::TARGET_LEVEL) {
                // Level n sits at position n - 1. A stored 0 shows at the first position, and a
                // stored 7 on a five-position slider at the last.
                nPosition = static_cast<SHORT>(nValue - 1 < 0 ? 0 : nValue - 1 > nLast ? nLast : nValue - 1);
            } else if (r.m_eTarget == S::TARGET_TOOLTIPS && nValue == INT_MAX) {
                // No tooltips at all shows at the far end.
                nPosition = nLast;
            } else {
                nPosition = CScreenOptions::SliderPosition(nValue, pSlider->m_nPositionCount, r.m_nSpan, r.m_nLow);
            }
            pSlider->SetPosition(nPosition);
            pSlider->InvalidateRect();
            continue;
        }
        auto* pButton = dynamic_cast<CUIControlButtonToggle*>(pControl);
        if (pButton == nullptr) continue;
        if (r.m_eKind == S::KIND_RADIO) {
            // The buttons of a group share a member and differ in value, so setting each by
            // equality also clears the one chosen before. A command sounds frequency of 2 selects
            // control 9 and clears 8 and 10; a value no row has leaves the whole group clear.
            pButton->SetSelected(nValue == r.m_nValue);
        } else if (r.m_eTarget == S::TARGET_BIT) {
            // Several boxes share one member here, each with its own bit: an auto-pause state of
            // 0x00C selects controls 1 (0x004) and 2 (0x008) and leaves the rest of the bits'
            // boxes clear.
            pButton->SetSelected((nValue & r.m_nValue) != 0);
        } else {
            pButton->SetSelected(nValue != 0);
        }
    }
}

}  // namespace

void CScreenOptions::UpdateSoundPanel() {
    SetStoredControls(*this, CSCREENOPTIONS_PANEL_SOUND);
    // Environmental audio only where the sound output offers it.
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENOPTIONS_PANEL_SOUND);
    auto* pButton = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(26)) : nullptr;
    if (pButton != nullptr && g_pKestraTalvik != nullptr) {
        // Only the enabled state depends on the sound output. The box still shows the stored
        // choice, which is left as it was.
        pButton->SetEnabled(g_pKestraTalvik->cSoundMixer.GetEAX().GetSupport() != 0);
    }
}

void CScreenOptions::UpdateCharacterSoundsPanel() { SetStoredControls(*this, CSCREENOPTIONS_PANEL_CHARSOUNDS); }

void CScreenOptions::UpdateGamePlayPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENOPTIONS_PANEL_GAMEPLAY);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pGame == nullptr) return;
    // A client plays at the level the host last announced.
    const BOOL bClient = SessionGuest();
    if (bClient) {
        // Works back from the modifier to a level. Without a match level 1 is kept; if levels
        // shared a modifier, the highest of them would be taken, because the loop runs on to 5.
        LONG nLevel = 1;
        for (LONG n = 1; n <= 5; n++) {
            if (CGameOptions::DifficultyModifier(n) == pGame->m_cOptions.m_nDifficultyModifier) nLevel = n;
        }
        // Has to be stored before SetStoredControls runs below, which places the difficulty slider
        // from this member.
        pGame->m_cOptions.m_nDifficultyLevel = nLevel;
    }
    if (auto* pDifficulty = dynamic_cast<CUIControlSlider*>(pPanel->GetControl(12))) {
        pDifficulty->SetEnabled(!bClient && !pGame->m_bNightmareMode);
    }
    SetStoredControls(*this, CSCREENOPTIONS_PANEL_GAMEPLAY);
    // A type of 0 takes the range box and the two controls that go with it off the panel.
    // OnToggleChanged makes the same test before it writes the setting.
    const BOOL bOffered = pGame->m_cOptions.m_nVessikType != 0;
    for (DWORD nId : {19u, 27u, TOVANI_LABEL}) {
        if (CUIControlBase* pControl = pPanel->GetControl(nId)) {
            pControl->SetActive(bOffered);
            pControl->SetInactiveRender(bOffered);
        }
    }
}

void CScreenOptions::UpdateFeedbackPanel() { SetStoredControls(*this, CSCREENOPTIONS_PANEL_FEEDBACK); }

void CScreenOptions::UpdateAutoPausePanel() { SetStoredControls(*this, CSCREENOPTIONS_PANEL_AUTOPAUSE); }

// Turns a slider position into its setting, stores it, then shows the help text and redraws the
// panel from the stored value. A slider without a matching row, or a row of another kind, is
// logged and changes nothing.
void CScreenOptions::OnSliderChanged(DWORD nPanel, DWORD nSlider, SHORT nPosition, SHORT nPositions) {
    CVntGame* pGame = Game();
    const SOptionsSetting* pRow = FindSetting(nPanel, nSlider);
    const SOptionsPanel* pSettings = FindSettingsPanel(nPanel);
    if (pGame == nullptr || pRow == nullptr || pSettings == nullptr || pRow->m_eKind != S::KIND_SLIDER) {
        PlatformLog("Options screen: slider %u of panel %u edits no setting", static_cast<unsigned>(nSlider),
                    static_cast<unsigned>(nPanel));
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Good for the rows with a span. Feedback levels and difficulty have a span of 0, so their
    // cases below ignore this result and count from the position.
    LONG nValue = SliderValue(nPosition, nPositions, pRow->m_nSpan, pRow->m_nLow);
    switch (pRow->m_eTarget) {
        case S::TARGET_BRIGHTNESS:
        case S::TARGET_GAMMA:
            if (CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr) {
                // One reference serves both rows. Their ranges, 0 to 40 and 0 to 5, fit in a BYTE;
                // a span above 255 in the table would be cut off by the cast.
                BYTE& nTarget = pRow->m_eTarget == S::TARGET_BRIGHTNESS ? pMode->m_nBrightness : pMode->m_nGamma;
                nTarget = static_cast<BYTE>(nValue);
                RefreshFonts();
            }
            break;
        case S::TARGET_LEVEL:
            // The layout is data: a slider with more positions than levels
            // stops at the highest.
            nValue = nPosition + 1;
            if (nValue > FEEDBACK_HIGHEST) {
                PlatformLog("Options screen: slider %u of panel %u has more than %d positions",
                            static_cast<unsigned>(nSlider), static_cast<unsigned>(nPanel),
                            static_cast<int>(FEEDBACK_HIGHEST));
                nValue = FEEDBACK_HIGHEST;
            }
            pGame->m_cOptions.*pRow->m_pMember = nValue;
            break;
        case S::TARGET_DIFFICULTY:
            // Positions count from 0 and levels from 1. The cap matters because
            // OnDifficultyChanged indexes a table of five names with the level and checks only the
            // lower end itself.
            OnDifficultyChanged(nPosition + 1 > 5 ? 5 : nPosition + 1);
            break;
        case S::TARGET_TOOLTIPS:
            // The last position stands for no tooltips and not for the top of the range: on 11
            // positions, position 9 stores 90 and position 10 stores INT_MAX. SetStoredControls
            // turns INT_MAX back into the last position.
            if (nPosition + 1 == nPositions) nValue = INT_MAX;
            pGame->m_cOptions.*pRow->m_pMember = nValue;
            break;
        default:
            pGame->m_cOptions.*pRow->m_pMember = nValue;
            break;
    }
    // Comes after the switch, so the new volume is already in the options. The movie volume's row
    // has the flag off and skips this.
    if (pRow->m_bVolumes && g_pKestraTalvik != nullptr) g_pKestraTalvik->ApplyVolumes();
    DisplayHelpText(nPanel, pSettings->m_nText, pRow->m_nHelp);
    // Rereading puts the knob where the stored value belongs, so a feedback slider dragged past
    // level 5 springs back to position 4. FALSE keeps the graphics panel's held choices.
    UpdatePopupPanel(nPanel, FALSE);
}

void CScreenOptions::OnToggleChanged(DWORD nPanel, DWORD nControl, BOOL bSelected) {
    CVntGame* pGame = Game();
    const SOptionsSetting* pRow = FindSetting(nPanel, nControl);
    const SOptionsPanel* pSettings = FindSettingsPanel(nPanel);
    if (pGame == nullptr || pRow == nullptr || pSettings == nullptr || pRow->m_eKind != S::KIND_CHECK) {
        PlatformLog("Options screen: check box %u of panel %u edits no setting", static_cast<unsigned>(nControl),
                    static_cast<unsigned>(nPanel));
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CGameOptions& o = pGame->m_cOptions;
    switch (pRow->m_eTarget) {
        // The box itself carries the choice until then, and the refresh at the end leaves it alone
        // because it passes FALSE.
        case S::TARGET_HELD:
            // Committed at Done.
            break;
        case S::TARGET_BIT:
            if (bSelected) {
                // Touches this box's bit alone, as its neighbours live in the same member:
                // clearing 0x004 in 0x00C leaves 0x008.
                o.*pRow->m_pMember |= pRow->m_nValue;
            } else {
                o.*pRow->m_pMember &= ~pRow->m_nValue;
            }
            break;
        case S::TARGET_SHADOWS:
            o.*pRow->m_pMember = bSelected ? TRUE : FALSE;
            // The global copy has to change along with the option, or the two would disagree until
            // something else set it.
            g_bTranslucentShadows = o.*pRow->m_pMember;
            break;
        case S::TARGET_TOVANI:
            if (o.m_nVessikType == 0) {
                // Not offered: the click is taken back and nothing written.
                CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
                if (auto* pButton = pPanel != nullptr ? dynamic_cast<CUIControlButtonToggle*>(
                                                            pPanel->GetControl(nControl))
                                                      : nullptr) {
                    pButton->SetSelected(FALSE);
                }
                // Returns before the help text and the refresh, so a refused click leaves the rest
                // of the panel as it was.
                return;
            }
            o.*pRow->m_pMember = bSelected ? 1 : 0;
            break;
        default:
            o.*pRow->m_pMember = bSelected ? 1 : 0;
            break;
    }
    DisplayHelpText(nPanel, pSettings->m_nText, pRow->m_nHelp);
    UpdatePopupPanel(nPanel, FALSE);
}

// For a stored setting this only writes the row's value; the refresh at the end moves the
// selection within the group. The held colour depths have to be moved here instead.
void CScreenOptions::OnRadioChanged(DWORD nPanel, DWORD nControl) {
    CVntGame* pGame = Game();
    const SOptionsSetting* pRow = FindSetting(nPanel, nControl);
    const SOptionsPanel* pSettings = FindSettingsPanel(nPanel);
    if (pGame == nullptr || pRow == nullptr || pSettings == nullptr || pRow->m_eKind != S::KIND_RADIO) {
        PlatformLog("Options screen: radio button %u of panel %u edits no setting", static_cast<unsigned>(nControl),
                    static_cast<unsigned>(nPanel));
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pRow->m_eTarget == S::TARGET_HELD) {
        // A colour depth: the clicked one chosen, its group's others not;
        // the display changes at Done.
        for (const SOptionsSetting& r : s_aSettings) {
            // These rows are the whole depth group. UpdateGraphicsPanel does not touch the depth
            // buttons when bFirst is FALSE, so without this loop the button chosen before would
            // stay selected beside the new one.
            if (r.m_nPanel != nPanel || r.m_eKind != S::KIND_RADIO || r.m_eTarget != S::TARGET_HELD) continue;
            auto* pButton =
                pPanel != nullptr ? dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(r.m_nControl)) : nullptr;
            if (pButton != nullptr) pButton->SetSelected(r.m_nControl == nControl);
        }
    } else {
        pGame->m_cOptions.*pRow->m_pMember = pRow->m_nValue;
    }
    DisplayHelpText(nPanel, pSettings->m_nText, pRow->m_nHelp);
    UpdatePopupPanel(nPanel, FALSE);
}

// Shows a setting's help without changing the setting, so there is no refresh. In a radio group
// the spot leads to the first button's row, whose text the others share.
void CScreenOptions::OnHelpPressed(DWORD nPanel, DWORD nHotSpot) {
    const SOptionsSetting* pRow = FindHelpSpot(nPanel, nHotSpot);
    const SOptionsPanel* pSettings = FindSettingsPanel(nPanel);
    if (pRow == nullptr || pSettings == nullptr) {
        PlatformLog("Options screen: hot spot %u of panel %u has no help", static_cast<unsigned>(nHotSpot),
                    static_cast<unsigned>(nPanel));
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DisplayHelpText(nPanel, pSettings->m_nText, pRow->m_nHelp);
}

// Stores the level and its multiplier, brings the modifier in line and, when hosting, passes the
// change on to the other players. The level must not be above 5; OnSliderChanged sees to that.
void CScreenOptions::OnDifficultyChanged(LONG nLevel) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return;
    static const LONG s_aLevelNames[] = {11308, 11309, 11311, 11312, 11313};
    if (nLevel < 1) nLevel = 1;
    CGameOptions& o = pGame->m_cOptions;
    o.m_nDifficultyLevel = nLevel;
    o.m_nDifficultyMultiplier = CGameOptions::DifficultyModifier(nLevel);
    const BOOL bHost = Hosting();
    // The modifier still holds the level in force before this call, so choosing the same level
    // again announces nothing.
    if (o.m_nDifficultyMultiplier != o.m_nDifficultyModifier) {
        if (bHost) {
            // Every player's message area says the new level.
            constexpr DWORD ANNOUNCE_COLOR = 0xBED7D7;
            g_pKestraTalvik->m_cMessageHandler.AddMessage(
                new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, -1, -1, 11314,
                                           s_aLevelNames[nLevel - 1], ANNOUNCE_COLOR, ANNOUNCE_COLOR, -1, 0),
                FALSE);
        }
        // Follows the comparison on purpose: copied any earlier, the two would always match and no
        // change would be announced. It is done outside a hosted session too.
        o.m_nDifficultyModifier = o.m_nDifficultyMultiplier;
    }
    // Runs after the modifier is up to date, and even when the level did not change. The
    // multiplayer settings take the difficulty before they are sent.
    if (bHost) {
        pGame->m_cMultiplayerSettings.TakeGameDifficulty();
        g_pKestraTalvik->m_cKestraMessage.SendSettings(CString());
    }
}
