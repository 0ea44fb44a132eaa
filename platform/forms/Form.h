// A fixed-size dialog window that owns its controls. Controls register
// themselves with the form when they are made and are destroyed with it, in
// creation order, which is also the order in which translations visit them.
#pragma once

#include "Control.h"

#include <memory>
#include <string>
#include <vector>

class CFormWindow;

class CForm {
public:
    CForm(const char* pszName, int nClientWidth, int nClientHeight);
    virtual ~CForm();
    CForm(const CForm&) = delete;
    CForm& operator=(const CForm&) = delete;

    const std::string& GetName() const { return m_sName; }
    const std::string& GetCaption() const { return m_sCaption; }
    void SetCaption(const std::string& sCaption);

    // The character set of the window's font (a Windows character-set number;
    // the default set, 1, at first): the controls show their texts, which
    // are bytes in that set's code page, through it.
    int GetCharSet() const { return m_nCharSet; }
    void SetCharSet(int nCharSet);
    // A text as the controls show it.
    std::string DisplayText(const std::string& sText) const;

    // Every control of the form, in creation order.
    const std::vector<CControl*>& GetControls() const { return m_lOrder; }
    // The control of that name, compared without regard to case; null when none.
    CControl* FindControl(const std::string& sName) const;

    // Shows the window and runs the toolkit's loop until the form closes;
    // needs a display.
    void Run();
    void Close();
    bool IsClosed() const { return m_bClosed; }

    CControl* GetFocused() const { return m_pFocused; }
    // Moves the focus; the control that loses it gets its exit event first.
    void FocusChanged(CControl* pControl);

    // The deepest showing, enabled control under a point of the client area,
    // and the dispatch of mouse movement to its handler.
    CControl* ControlAt(int x, int y) const;
    void MouseMoveAt(int x, int y);

    // Size of the screen the form opens on; FALSE when there is no display.
    static bool GetDesktopSize(int* pWidth, int* pHeight);

    // For the forms layer only.
    void Adopt(CControl* pControl);
    Fl_Group* GetClientGroup() const;
    bool IsWindowShown() const;

private:
    std::string m_sName;
    std::string m_sCaption;
    std::unique_ptr<CFormWindow> m_pWindow;
    std::vector<std::unique_ptr<CControl>> m_lControls;
    std::vector<CControl*> m_lOrder;
    CControl* m_pFocused = nullptr;
    bool m_bClosed = false;
    int m_nCharSet = 1;
};
