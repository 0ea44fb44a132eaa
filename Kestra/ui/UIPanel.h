// A panel of a screen: a rectangle of the interface with its background and
// controls, loaded from a panel-layout resource or made from a record.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CUIManager;
class CUIControlBase;

// A panel entry of the panel-layout format, 28 bytes.
struct SUIPanelRecord {
    LONG m_nID;
    WORD m_nX;
    WORD m_nY;
    WORD m_nWidth;
    WORD m_nHeight;
    WORD m_bHasBackground;
    WORD m_nControls;
    BYTE m_refBackground[CRESREF_SIZE];
    DWORD m_nFirstControl;
};
static_assert(sizeof(SUIPanelRecord) == 28, "a panel entry is 28 bytes");

// Frames for which an invalidated panel or control is drawn again (2 at start).
extern std::atomic<BYTE> g_nUIRedrawFrames;

class CUIPanel {
public:
    CUIPanel(CUIManager* pManager, const SUIPanelRecord& cRecord);
    ~CUIPanel();
    CUIPanel(const CUIPanel&) = delete;
    CUIPanel& operator=(const CUIPanel&) = delete;

    // The control with that id, or null.
    CUIControlBase* GetControl(DWORD nID);
    // The panel owns the control from now on.
    void AddControl(CUIControlBase* pControl);
    void InvalidateRect(const RECT* pRect);
    // Places the panel at its record position plus the offset.
    void SetOffset(POINT ptOffset);

    CUIManager* m_pManager;
    DWORD m_nID;
    BOOL m_bActive;
    POINT m_ptOrigin;
    POINT m_ptRecordOrigin;
    LONG m_nWidth;
    LONG m_nHeight;
    CResRef m_cBackground;
    int m_nRedraw;
    CPtrList m_lControls;
};
