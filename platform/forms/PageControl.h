// Pages behind tabs. A sheet whose tab is hidden is not offered; the change
// handler runs when the user picks another tab.
#pragma once

#include "Control.h"

#include <vector>

class CTabSheet;

class CPageControl : public CControl {
public:
    CPageControl(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight);
    ~CPageControl() override;

    const std::vector<CTabSheet*>& GetPages() const { return m_lPages; }
    CTabSheet* GetActivePage() const { return m_pActivePage; }
    void SetActivePage(CTabSheet* pPage);
    // A click on the page's tab as the user makes it.
    void ClickTab(CTabSheet* pPage);
    CNotifyEvent OnChange;

    static const int TAB_HEIGHT = 24;

    void WidgetChanged() override;
    Fl_Group* GetClientGroup() const override;

    // For the sheets.
    void AddPage(CTabSheet* pPage);
    void UpdateTabs();

private:
    std::vector<CTabSheet*> m_lPages;
    CTabSheet* m_pActivePage = nullptr;
    Fl_Group* m_pHiddenSheets;
};

class CTabSheet : public CControl {
public:
    CTabSheet(CForm* pForm, CPageControl* pPageControl, const char* pszName, const std::string& sCaption);

    bool IsTabVisible() const { return m_bTabVisible; }
    void SetTabVisible(bool bVisible);
    bool IsShowing() const override;
    void SetCaption(const std::string& sCaption) override;

    Fl_Group* GetClientGroup() const override { return m_pGroup; }

private:
    CPageControl* m_pPageControl;
    Fl_Group* m_pGroup;
    bool m_bTabVisible = true;
};
