/*
 * Connects push buttons, check boxes and radio buttons to FLTK widgets. A widget change arrives in
 * WidgetChanged, which goes through Click, so user input and a Click call from the program meet
 * the same IsEnabled test. For the two kinds with a mark, the member state is the authority and
 * the widget's value is rewritten from it by UpdateWidgetValue. Radio buttons also find their
 * group through the form's control list.
 */
#include "Button.h"

#include "Form.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Round_Button.H>

CButton::CButton(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft, int nTop,
                 int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_BUTTON, nLeft, nTop, nWidth, nHeight) {
    Attach(new Fl_Button(0, 0, nWidth, nHeight));
    SetCaption(sCaption);
}

std::string CButton::DisplayCaption() const { return EscapeLabelText(m_pForm->DisplayText(GetCaption()), true); }

void CButton::Click() {
    if (IsEnabled() && OnClick) {
        OnClick();
    }
}

void CButton::WidgetChanged() { Click(); }

CCheckBox::CCheckBox(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft,
                     int nTop, int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_CHECK_BOX, nLeft, nTop, nWidth, nHeight) {
    Fl_Check_Button* pButton = new Fl_Check_Button(0, 0, nWidth, nHeight);
    pButton->when(FL_WHEN_CHANGED);
    Attach(pButton);
    SetCaption(sCaption);
}

std::string CCheckBox::DisplayCaption() const { return EscapeLabelText(m_pForm->DisplayText(GetCaption()), true); }

// OnClick runs on a real change of state, also when the program sets it and even if the box is
// disabled. Setting the current state again only rewrites the widget.
void CCheckBox::SetState(ECheckBoxState eState) {
    if (eState == m_eState) {
        UpdateWidgetValue();
        return;
    }
    m_eState = eState;
    UpdateWidgetValue();
    if (OnClick) {
        OnClick();
    }
}

void CCheckBox::Click() {
    if (IsEnabled()) {
        // A greyed box becomes checked, then unchecked, so clicking never brings CHECKBOX_GRAYED
        // back; only SetState does.
        SetState(m_eState == CHECKBOX_CHECKED ? CHECKBOX_UNCHECKED : CHECKBOX_CHECKED);
    }
}

void CCheckBox::WidgetChanged() {
    // The widget already flipped its mark; the state decides what it shows.
    Click();
}

void CCheckBox::SetEnabled(bool bEnabled) {
    CControl::SetEnabled(bEnabled);
    UpdateWidgetValue();
}

void CCheckBox::UpdateWidgetValue() {
    Fl_Check_Button* pButton = static_cast<Fl_Check_Button*>(m_pWidget);
    pButton->value(m_eState != CHECKBOX_UNCHECKED ? 1 : 0);
    // A greyed box shows its mark dimmed.
    pButton->selection_color(m_eState == CHECKBOX_GRAYED ? FL_DARK3 : FL_FOREGROUND_COLOR);
    pButton->redraw();
}

CRadioButton::CRadioButton(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft,
                           int nTop, int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_RADIO_BUTTON, nLeft, nTop, nWidth, nHeight) {
    // The group logic is ours, so the widget is a plain toggle.
    Fl_Round_Button* pButton = new Fl_Round_Button(0, 0, nWidth, nHeight);
    pButton->when(FL_WHEN_CHANGED);
    Attach(pButton);
    SetCaption(sCaption);
}

std::string CRadioButton::DisplayCaption() const { return EscapeLabelText(m_pForm->DisplayText(GetCaption()), true); }

void CRadioButton::SetChecked(bool bChecked) {
    if (bChecked == m_bChecked) {
        UpdateWidgetValue();
        return;
    }
    // Stored before the handler runs, so a handler that sets the same value again returns early
    // instead of recursing.
    m_bChecked = bChecked;
    UpdateWidgetValue();
    if (!bChecked) {
        return;
    }
    // The group is the radio buttons with the same parent. With A checked, SetChecked(true) on B
    // clears A through a nested call that returns before this loop, so A's OnClick stays silent
    // and B's runs once A is clear.
    for (CControl* pControl : GetForm()->GetControls()) {
        if (pControl != this && pControl->GetParent() == GetParent() &&
            pControl->GetKind() == CONTROL_KIND_RADIO_BUTTON) {
            static_cast<CRadioButton*>(pControl)->SetChecked(false);
        }
    }
    if (OnClick) {
        OnClick();
    }
}

void CRadioButton::Click() {
    if (IsEnabled()) {
        SetChecked(true);
    }
}

// Clicking a checked button toggles the widget off, yet m_bChecked stays true, so the mark is put
// back. The last update also covers a disabled button, where Click changes nothing.
void CRadioButton::WidgetChanged() {
    Click();
    UpdateWidgetValue();
}

void CRadioButton::UpdateWidgetValue() {
    static_cast<Fl_Round_Button*>(m_pWidget)->value(m_bChecked ? 1 : 0);
    m_pWidget->redraw();
}
