// Panel layouts on arbitrary bytes: every panel and control record the
// resource hands out, read whole and decoded as each kind of control.
#include "FuzzLoaded.h"
#include "KestraResTypes.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"

static volatile DWORD s_nSink;

static void Decode(const UI_CONTROL_INFO& c) {
    UI_BUTTON_INFO cButton;
    UI_SLIDER_INFO cSlider;
    UI_EDIT_INFO cEdit;
    UI_TEXTDISPLAY_INFO cText;
    UI_LABEL_INFO cLabel;
    UI_SCROLLBAR_INFO cScroll;
    if (c.GetButton(cButton)) s_nSink = s_nSink + cButton.m_nFrameDisabled;
    if (c.GetSlider(cSlider)) s_nSink = s_nSink + cSlider.m_nActiveRight;
    if (c.GetEdit(cEdit)) s_nSink = s_nSink + static_cast<DWORD>(strlen(cEdit.m_szInitialText)) + cEdit.m_nInputMode;
    if (c.GetTextDisplay(cText)) s_nSink = s_nSink + cText.m_nScrollBarId;
    if (c.GetLabel(cLabel)) s_nSink = s_nSink + cLabel.m_nFlags;
    if (c.GetScrollBar(cScroll)) s_nSink = s_nSink + cScroll.m_nTextDisplayId;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CFuzzLoaded<CResUI> cLayout(pData, nSize);
    if (!cLayout.Parse(cLayout.m_pData)) return 0;
    // The manager's walk: panels until one lies outside, every control of
    // each up to the manager's limit.
    DWORD nRecords = 0;
    for (DWORD p = 0; p < cLayout.GetPanelCount(); p++) {
        const BYTE* pPanel = cLayout.GetPanel(p);
        UI_PANEL_INFO cPanel;
        if (pPanel == nullptr || !cPanel.Read(pPanel, cLayout.GetBytesFrom(pPanel))) break;
        if (nRecords + cPanel.m_nControls > CUIMANAGER_MAX_CONTROLS) break;
        nRecords += cPanel.m_nControls;
        for (DWORD m = 0; m < cPanel.m_nControls; m++) {
            const BYTE* pControl = cLayout.GetControl(p, m);
            UI_CONTROL_INFO cControl;
            if (pControl == nullptr || !cControl.Read(pControl, cLayout.GetBytesFrom(pControl))) continue;
            Decode(cControl);
        }
    }
    return 0;
}
