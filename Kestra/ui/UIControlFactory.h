// The control factory: the class of every control of every screen, chosen
// by the layout's name, the panel's id and the control's id alone. A record
// with an id of 0x0FFFFFFF or more is a label in any layout. A layout, panel
// or control the tables do not list gets no control (with a log line), and
// so does a record too short for the kind its class reads: data never ends
// the program.
#pragma once

#include "WinTypes.h"

class CUIControlBase;
class CUIPanel;
struct UI_CONTROL_INFO;

// Ids from this one on are labels.
#define CUICONTROLFACTORY_FIRST_LABEL_ID 0x0FFFFFFF

// The new control for a record of the panel, or null. The caller owns it.
CUIControlBase* CreateUIControl(CUIPanel* pPanel, const UI_CONTROL_INFO* pControlInfo);
