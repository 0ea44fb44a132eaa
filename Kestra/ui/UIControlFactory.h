// The control factory: the class of every control of a layout, chosen by
// the layout's name, the panel's id and the control's id alone, from the
// tables the screens register at start-up. A record
// with an id of 0x0FFFFFFF or more is a label in any layout. A layout, panel
// or control the tables do not list gets no control (with a log line), and
// so does a record too short for the kind its class reads: data never ends
// the program.
#pragma once

#include <cstddef>

#include "WinTypes.h"
#include "ui/UIControlInfo.h"

class CUIControlBase;
class CUIPanel;

// Ids from this one on are labels.
#define CUICONTROLFACTORY_FIRST_LABEL_ID 0x0FFFFFFF
// A row's ids of "every other id": the panel's default.
#define CUICONTROLFACTORY_ANY_ID 0xFFFFFFFF

typedef CUIControlBase* (*PFNMAKECONTROL)(CUIPanel* pPanel, const UI_CONTROL_INFO* pInfo);

// One leaf of a layout's table: the panels first to last, the control ids
// first to last (CUICONTROLFACTORY_ANY_ID: the panel's default for ids no
// other row lists), the kind of record the class reads, and its maker.
struct SUIControlFactoryRow {
    DWORD m_nPanelFirst;
    DWORD m_nPanelLast;
    DWORD m_nIdFirst;
    DWORD m_nIdLast;
    EUIControlKind m_eKind;
    PFNMAKECONTROL m_pfnMake;
};

// The table of a layout's name; the rows stay the caller's and must outlive
// the factory's use. Names are tried in the order they were first given; a
// name given again takes the new table.
void RegisterUIControlTable(const char* szLayout, const SUIControlFactoryRow* pRows, size_t nRows);

// The new control for a record of the panel, or null. The caller owns it.
CUIControlBase* CreateUIControl(CUIPanel* pPanel, const UI_CONTROL_INFO* pControlInfo);
