// Push buttons, check boxes and radio buttons.
//
// Setting a check box's state or checking a radio button from the program
// runs its click handler when the state changes, as a click would. Radio
// buttons with the same parent form one group: checking one unchecks the
// others.
#pragma once

#include "Control.h"

class CButton : public CControl {
public:
    CButton(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft, int nTop,
            int nWidth, int nHeight);
    // A click as the user makes it; nothing happens while disabled.
    void Click();
    CNotifyEvent OnClick;

    void WidgetChanged() override;

protected:
    std::string DisplayCaption() const override;
};

enum ECheckBoxState {
    CHECKBOX_UNCHECKED = 0,
    CHECKBOX_CHECKED = 1,
    CHECKBOX_GRAYED = 2,
};

class CCheckBox : public CControl {
public:
    CCheckBox(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft, int nTop,
              int nWidth, int nHeight);

    bool IsChecked() const { return m_eState == CHECKBOX_CHECKED; }
    void SetChecked(bool bChecked) { SetState(bChecked ? CHECKBOX_CHECKED : CHECKBOX_UNCHECKED); }
    ECheckBoxState GetState() const { return m_eState; }
    void SetState(ECheckBoxState eState);
    // A click as the user makes it: unchecked and greyed become checked,
    // checked becomes unchecked.
    void Click();
    CNotifyEvent OnClick;

    void WidgetChanged() override;
    void SetEnabled(bool bEnabled) override;

protected:
    std::string DisplayCaption() const override;

private:
    void UpdateWidgetValue();
    ECheckBoxState m_eState = CHECKBOX_UNCHECKED;
};

class CRadioButton : public CControl {
public:
    CRadioButton(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft, int nTop,
                 int nWidth, int nHeight);

    bool IsChecked() const { return m_bChecked; }
    // Checking runs the click handler when the button was not checked.
    void SetChecked(bool bChecked);
    void Click();
    CNotifyEvent OnClick;
    // Any number to tell the buttons of a group apart.
    int m_nTag = 0;

    void WidgetChanged() override;

protected:
    std::string DisplayCaption() const override;

private:
    void UpdateWidgetValue();
    bool m_bChecked = false;
};
