// The base of the settings utility's form classes: a named control with a
// caption, a hint, a position inside its parent and the enabled and visible
// states, drawn by a toolkit widget that only the platform layer sees.
//
// State lives in these classes; the widget mirrors it. So a form can be built,
// driven and checked without a display, and a handler runs the same way
// whether the user or the program changed a control.
#pragma once

#include <functional>
#include <string>

class CForm;
class Fl_Widget;
class Fl_Group;

typedef std::function<void()> CNotifyEvent;

// The kinds of control that translated texts treat differently.
enum EControlKind {
    CONTROL_KIND_OTHER,
    CONTROL_KIND_LABEL,
    CONTROL_KIND_GROUP_BOX,
    CONTROL_KIND_CHECK_BOX,
    CONTROL_KIND_TAB_SHEET,
    CONTROL_KIND_BUTTON,
    CONTROL_KIND_RADIO_BUTTON,
};

class CControl {
public:
    virtual ~CControl();
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    const std::string& GetName() const { return m_sName; }
    EControlKind GetKind() const { return m_eKind; }
    CForm* GetForm() const { return m_pForm; }
    CControl* GetParent() const { return m_pParent; }

    const std::string& GetCaption() const { return m_sCaption; }
    virtual void SetCaption(const std::string& sCaption);
    // The caption as the toolkit draws it: in UTF-8 through the form's
    // character set, its markup characters doubled.
    std::string GetDisplayedCaption() const;
    const std::string& GetHint() const { return m_sHint; }
    void SetHint(const std::string& sHint) { m_sHint = sHint; }

    bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool bEnabled);
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool bVisible);
    // Visible itself and through every parent (a page that is not the active
    // one hides its controls).
    virtual bool IsShowing() const;

    // Position relative to the parent's client area, and on the form.
    int GetLeft() const { return m_nLeft; }
    int GetTop() const { return m_nTop; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetFormLeft() const;
    int GetFormTop() const;
    bool ContainsFormPoint(int x, int y) const;

    void SetFocus();
    bool IsFocused() const;

    void SetBold(bool bBold);
    void SetTextColor(unsigned nRGB);

    // Runs while the mouse moves over the control.
    CNotifyEvent OnMouseMove;

    // The toolkit side; for the forms layer only.
    Fl_Widget* GetWidget() const { return m_pWidget; }
    // Where children of this control are placed, null for plain controls.
    virtual Fl_Group* GetClientGroup() const { return nullptr; }
    // Called by the form when focus leaves the control.
    virtual void DoExit() {}
    // Called by the form when its character set changes: the widget shows
    // its texts again.
    virtual void RefreshText();
    // Called by the toolkit widget on user input.
    virtual void WidgetChanged() {}

protected:
    CControl(CForm* pForm, CControl* pParent, const char* pszName, EControlKind eKind, int nLeft, int nTop, int nWidth,
             int nHeight);
    // Takes the widget made for this control and places it into the parent.
    void Attach(Fl_Widget* pWidget);
    // The caption as the toolkit shows it (through the form's character set,
    // its markup characters escaped).
    virtual std::string DisplayCaption() const;
    void UpdateWidgetLabel();
    void UpdateWidgetState();

    CForm* m_pForm;
    CControl* m_pParent;
    Fl_Widget* m_pWidget = nullptr;

private:
    std::string m_sName;
    EControlKind m_eKind;
    std::string m_sCaption;
    std::string m_sHint;
    bool m_bEnabled = true;
    bool m_bVisible = true;
    int m_nLeft;
    int m_nTop;
    int m_nWidth;
    int m_nHeight;
};

// Doubles the characters that the toolkit would read as markup in a label.
std::string EscapeLabelText(const std::string& sText, bool bShortcuts);
