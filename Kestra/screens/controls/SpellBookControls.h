// The controls of the spell books' layouts "GUIPR" and "GUIMG": the spell
// buttons (known spells and memorisation slots), the information icon, and
// the level, done and pop-up buttons. Each book has its twin of each class;
// the twins differ only in the book they call.
//
// Threads: clicks on the update thread; the drawing on the main thread uses
// only the names SetSpell computed, never a spell resource.
#pragma once

#include "res/TkResRef.h"
#include "ui/UIControlButton.h"

class CScreenSpellBook;

// A spell button: a memorisation slot (3 to 14) or a known spell (27 to 50).
class CUIControlButtonSpellBookSlot : public CUIControlButton {
public:
    CUIControlButtonSpellBookSlot(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // The spell shown and its icon: the spell's icon with its last character
    // made cLast; the tooltip its name. Empty: no icon, no tooltip.
    void SetSpell(const CResRef& cSpell);
    void SetReady(BOOL bReady);
    void SetSlotEnabled(BOOL bEnabled);
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonClick(int x, int y) override;
    void OnRButtonClick(int x, int y) override;
    BOOL Render(BOOL bForce) override;
    // The spell's icon with its last character replaced ("" stays "").
    static CResRef IconOf(const CResRef& cIcon, char cLast);
    virtual CScreenSpellBook* GetBook() const = 0;

    CResRef m_cSpell;
    CResRef m_cIcon;
    BOOL m_bReady = TRUE;
    BOOL m_bSlotEnabled = FALSE;
};

class CUIControlButtonPriestSpellSlot : public CUIControlButtonSpellBookSlot {
public:
    using CUIControlButtonSpellBookSlot::CUIControlButtonSpellBookSlot;
    CScreenSpellBook* GetBook() const override;
};
class CUIControlButtonWizSpellSlot : public CUIControlButtonSpellBookSlot {
public:
    using CUIControlButtonSpellBookSlot::CUIControlButtonSpellBookSlot;
    CScreenSpellBook* GetBook() const override;
};

// The spell information's icon: the spell's icon ending in "B".
class CUIControlButtonSpellBookInfoIcon : public CUIControlButton {
public:
    CUIControlButtonSpellBookInfoIcon(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void SetSpell(const CResRef& cSpell);
    BOOL Render(BOOL bForce) override;
    CResRef m_cSpell;
    CResRef m_cIcon;
};
class CUIControlButtonPriestSpellInfoIcon : public CUIControlButtonSpellBookInfoIcon {
public:
    using CUIControlButtonSpellBookInfoIcon::CUIControlButtonSpellBookInfoIcon;
};
class CUIControlButtonWizSpellInfoIcon : public CUIControlButtonSpellBookInfoIcon {
public:
    using CUIControlButtonSpellBookInfoIcon::CUIControlButtonSpellBookInfoIcon;
};

// Done of the information, the message buttons, the level buttons; the
// template argument says which book they call.
template <int SCREEN>
class CUIControlButtonSpellBookInfoDone : public CUIControlButton {
public:
    CUIControlButtonSpellBookInfoDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
template <int SCREEN>
class CUIControlButtonSpellBookPopup : public CUIControlButton {
public:
    CUIControlButtonSpellBookPopup(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
template <int SCREEN, BOOL NEXT>
class CUIControlButtonSpellBookLevel : public CUIControlButton {
public:
    CUIControlButtonSpellBookLevel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// The books by screen number of the application.
CScreenSpellBook* GetSpellBook(int nScreen);

typedef CUIControlButtonSpellBookInfoDone<0> CUIControlButtonPriestSpellInfoDone;
typedef CUIControlButtonSpellBookInfoDone<1> CUIControlButtonWizSpellInfoDone;
typedef CUIControlButtonSpellBookPopup<0> CUIControlButtonPriestSpellPopup;
typedef CUIControlButtonSpellBookPopup<1> CUIControlButtonWizSpellPopup;
typedef CUIControlButtonSpellBookLevel<0, FALSE> CUIControlButtonPriestSpellPreviousLevel;
typedef CUIControlButtonSpellBookLevel<0, TRUE> CUIControlButtonPriestSpellNextLevel;
typedef CUIControlButtonSpellBookLevel<1, FALSE> CUIControlButtonWizSpellPreviousLevel;
typedef CUIControlButtonSpellBookLevel<1, TRUE> CUIControlButtonWizSpellNextLevel;
