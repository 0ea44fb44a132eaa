// The options screen's settings panels: sliders mapped onto their settings'
// ranges, the help texts, and the controls set from the current values.
#include <climits>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameOptions.h"
#include "game/VntGame.h"
#include "screens/VntScreenOptions.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr DWORD GAMEPLAY_TEXT = 40;
constexpr DWORD GAMEPLAY_SCROLL = 41;
constexpr DWORD SLIDER_TOOLTIPS = 1;
constexpr DWORD SLIDER_MOUSE_SPEED = 2;
constexpr DWORD SLIDER_KEYBOARD_SPEED = 3;

// A slider's range and its help text.
struct SSliderRange {
    DWORD m_nSlider;
    LONG m_nSpan;
    LONG m_nLow;
    LONG m_nHelp;
};
const SSliderRange s_aGamePlaySliders[] = {
    {SLIDER_TOOLTIPS, 100, 0, 18017},
    {SLIDER_MOUSE_SPEED, 44, 6, 18018},
    {SLIDER_KEYBOARD_SPEED, 132, 18, 18019},
};

const SSliderRange* FindSlider(DWORD nSlider) {
    for (const SSliderRange& r : s_aGamePlaySliders) {
        if (r.m_nSlider == nSlider) return &r;
    }
    return nullptr;
}

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

LONG* SettingOf(CGameOptions& cOptions, DWORD nSlider) {
    switch (nSlider) {
        case SLIDER_TOOLTIPS:
            return &cOptions.m_nTooltips;
        case SLIDER_MOUSE_SPEED:
            return &cOptions.m_nMouseScrollSpeed;
        case SLIDER_KEYBOARD_SPEED:
            return &cOptions.m_nKeyboardScrollSpeed;
        default:
            return nullptr;
    }
}

}  // namespace

LONG CScreenOptions::SliderValue(SHORT nPosition, SHORT nPositions, LONG nSpan, LONG nLow) {
    if (nPositions < 2) return nLow;
    return static_cast<LONG>(nPosition) * nSpan / (nPositions - 1) + nLow;
}

SHORT CScreenOptions::SliderPosition(LONG nValue, SHORT nPositions, LONG nSpan, LONG nLow) {
    if (nPositions < 2 || nSpan <= 0) return 0;
    // A value below the range shows at the first position.
    if (nValue <= nLow) return 0;
    const unsigned long long n =
        (static_cast<unsigned long long>(nValue - nLow) * static_cast<unsigned long long>(nPositions - 1) +
         static_cast<unsigned long long>(nSpan) - 1) /
        static_cast<unsigned long long>(nSpan);
    return static_cast<SHORT>(n > static_cast<unsigned long long>(nPositions - 1) ? nPositions - 1 : n);
}

void CScreenOptions::DisplayHelpText(DWORD nPanel, DWORD nTextArea, LONG nStrRef) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nTextArea)) : nullptr;
    if (pText == nullptr) return;
    pText->RemoveAll();
    TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nStrRef)));
}

void CScreenOptions::UpdatePopupPanel(DWORD nPanel, BOOL /*bFirst*/) {
    // Least form: of the settings panels, the game-play panel's sliders.
    if (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY) UpdateGamePlayPanel();
}

void CScreenOptions::UpdateGamePlayPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENOPTIONS_PANEL_GAMEPLAY);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pGame == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(GAMEPLAY_SCROLL));
    for (const SSliderRange& r : s_aGamePlaySliders) {
        auto* pSlider = dynamic_cast<CUIControlSlider*>(pPanel->GetControl(r.m_nSlider));
        if (pSlider == nullptr) continue;
        const LONG nValue = *SettingOf(pGame->m_cOptions, r.m_nSlider);
        const SHORT nLast = static_cast<SHORT>(pSlider->m_nPositionCount - 1);
        // No tooltips at all shows at the far end.
        const SHORT nPosition = r.m_nSlider == SLIDER_TOOLTIPS && nValue == INT_MAX
                                    ? nLast
                                    : SliderPosition(nValue, pSlider->m_nPositionCount, r.m_nSpan, r.m_nLow);
        pSlider->SetPosition(nPosition);
        pSlider->InvalidateRect();
    }
}

void CScreenOptions::OnSliderChanged(DWORD nPanel, DWORD nSlider, SHORT nPosition, SHORT nPositions) {
    CVntGame* pGame = Game();
    const SSliderRange* pRange = nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY ? FindSlider(nSlider) : nullptr;
    if (pGame == nullptr || pRange == nullptr) {
        PlatformLog("Options screen: slider %u of panel %u edits no setting", static_cast<unsigned>(nSlider),
                    static_cast<unsigned>(nPanel));
        return;
    }
    LONG nValue = SliderValue(nPosition, nPositions, pRange->m_nSpan, pRange->m_nLow);
    if (nSlider == SLIDER_TOOLTIPS && nPosition + 1 == nPositions) nValue = INT_MAX;
    *SettingOf(pGame->m_cOptions, nSlider) = nValue;
    DisplayHelpText(nPanel, GAMEPLAY_TEXT, pRange->m_nHelp);
    UpdatePopupPanel(nPanel, FALSE);
}
