// The records of a panel-layout resource (type 1002, "TKUI", "V1  "): a
// header, consecutive 28-byte panel records, a table of 8-byte entries that
// point at control records, and the control records themselves: a 14-byte
// common part followed by the extension of the control's kind. The kind is
// not stored: the control factory decides it, and the record must carry the
// extension that kind reads.
//
// Records are decoded into these structures through the bounded reader, so
// nothing that reads them ever looks past the resource's bytes; code may
// also fill them itself (extra panels, the arrows of a scroll bar).
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"

#define UI_LAYOUT_HEADER_SIZE 20
#define UI_PANEL_INFO_SIZE 28
#define UI_CONTROL_ENTRY_SIZE 8
#define UI_CONTROL_COMMON_SIZE 14
// The text field's record is the longest.
#define UI_CONTROL_MAX_EXTENSION (106 - UI_CONTROL_COMMON_SIZE)
// The text field's initial text occupies 32 bytes, terminated inside them
// when shorter.
#define UI_EDIT_INITIAL_TEXT 32

// Bit of a control record's type word: the control wants a hover call on
// every update.
#define UI_CONTROL_TYPE_HOVER 0x0100

// A panel record in the resource's own layout.
struct UI_PANEL_INFO {
    LONG m_nID;
    WORD m_nX;
    WORD m_nY;
    WORD m_nWidth;
    WORD m_nHeight;
    // 1: the panel draws m_refBackground.
    WORD m_bHasBackground;
    WORD m_nControls;
    BYTE m_refBackground[CRESREF_SIZE];
    DWORD m_nFirstControl;

    // Decodes the 28 bytes at pData; FALSE when fewer remain.
    BOOL Read(const BYTE* pData, DWORD nSize);
};
static_assert(sizeof(UI_PANEL_INFO) == UI_PANEL_INFO_SIZE, "a panel record is 28 bytes");

// The kinds of control record, each with the extension its classes read.
enum EUIControlKind {
    UICONTROL_BUTTON,
    UICONTROL_SLIDER,
    UICONTROL_EDIT,
    UICONTROL_TEXTDISPLAY,
    UICONTROL_LABEL,
    UICONTROL_SCROLLBAR,
    UICONTROL_KINDS
};

struct UI_BUTTON_INFO {
    CResRef m_refImage;
    WORD m_nSequence;
    WORD m_nFrameNormal;
    WORD m_nFramePressed;
    WORD m_nFrameSelected;
    WORD m_nFrameDisabled;
};

struct UI_SLIDER_INFO {
    CResRef m_refBackground;
    CResRef m_refKnob;
    WORD m_nKnobSequence;
    WORD m_nKnobFrame;
    WORD m_nKnobFrameGrabbed;
    WORD m_nKnobX;
    WORD m_nKnobY;
    WORD m_nStepWidth;
    WORD m_nPositionCount;
    WORD m_nActiveTop;
    WORD m_nActiveBottom;
    WORD m_nActiveLeft;
    WORD m_nActiveRight;
};

struct UI_EDIT_INFO {
    CResRef m_refBackground1;
    CResRef m_refBackground2;
    CResRef m_refBackground3;
    CResRef m_refCaret;
    WORD m_nCaretSequence;
    WORD m_nCaretFrame;
    WORD m_nTextX;
    WORD m_nTextY;
    WORD m_nX2;
    WORD m_nY2;
    CResRef m_refTextFont;
    // Always terminated, whatever the record holds.
    char m_szInitialText[UI_EDIT_INITIAL_TEXT + 1];
    WORD m_nMaxLength;
    WORD m_nTextCase;
    WORD m_nInputMode;
};

struct UI_TEXTDISPLAY_INFO {
    CResRef m_refTextFont;
    CResRef m_refLabelFont;
    DWORD m_rgbText;
    DWORD m_rgbLabel;
    DWORD m_rgbBackground;
    DWORD m_nScrollBarId;
};

struct UI_LABEL_INFO {
    DWORD m_nStrRef;
    CResRef m_refTextFont;
    DWORD m_rgbForeground;
    DWORD m_rgbBackground;
    WORD m_nFlags;
};

struct UI_SCROLLBAR_INFO {
    CResRef m_refImage;
    WORD m_nSequence;
    WORD m_nFrameUpNormal;
    WORD m_nFrameUpPressed;
    WORD m_nFrameDownNormal;
    WORD m_nFrameDownPressed;
    WORD m_nFrameTrough;
    WORD m_nFrameKnob;
    DWORD m_nTextDisplayId;
};

// A control record: the common part decoded, and the bytes after it as far
// as the resource holds them, for the extension its class decodes.
struct UI_CONTROL_INFO {
    DWORD m_nID;
    WORD m_nX;
    WORD m_nY;
    WORD m_nWidth;
    WORD m_nHeight;
    WORD m_nType;
    BYTE m_aExtension[UI_CONTROL_MAX_EXTENSION];
    DWORD m_nExtensionSize;

    UI_CONTROL_INFO();

    // Decodes the record at pData of which nSize bytes lie in the resource;
    // FALSE when not even the common part does.
    BOOL Read(const BYTE* pData, DWORD nSize);
    // The whole record size of a kind, common part included.
    static DWORD GetRecordSize(EUIControlKind eKind);
    // Whether the record carries the whole extension of that kind.
    BOOL HasExtension(EUIControlKind eKind) const;

    // Each answers FALSE (and leaves the output alone) when the record is
    // too short for that extension.
    BOOL GetButton(UI_BUTTON_INFO& cInfo) const;
    BOOL GetSlider(UI_SLIDER_INFO& cInfo) const;
    BOOL GetEdit(UI_EDIT_INFO& cInfo) const;
    BOOL GetTextDisplay(UI_TEXTDISPLAY_INFO& cInfo) const;
    BOOL GetLabel(UI_LABEL_INFO& cInfo) const;
    BOOL GetScrollBar(UI_SCROLLBAR_INFO& cInfo) const;

    // For records built in memory: the extension of that kind.
    void SetButton(const UI_BUTTON_INFO& cInfo);
    void SetSlider(const UI_SLIDER_INFO& cInfo);
    void SetEdit(const UI_EDIT_INFO& cInfo);
    void SetTextDisplay(const UI_TEXTDISPLAY_INFO& cInfo);
    void SetLabel(const UI_LABEL_INFO& cInfo);
    void SetScrollBar(const UI_SCROLLBAR_INFO& cInfo);
};
