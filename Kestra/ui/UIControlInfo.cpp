/*
 * Converts panel and control records between their packed little-endian bytes and the structures
 * the controls use. Read decodes the common part and keeps the following bytes raw, because the
 * record does not say its kind; a getter decodes them later, once the caller has chosen one. The
 * setters do the reverse through CExtensionWriter. Each getter and setter pair must go through the
 * same fields in the same order and widths, and their total must agree with the size table.
 */
#include "ui/UIControlInfo.h"

#include <algorithm>
#include <cstring>

#include "base/TkReader.h"

namespace {

// Record sizes by kind, common part included, in the order of EUIControlKind.
const DWORD s_aRecordSizes[UICONTROL_KINDS] = {32, 52, 106, 46, 36, 40};

// The three read helpers start from zero and return the value directly, so a failed read is not
// visible in the result. Callers ask the reader's HasFailed once, after their last field.
CResRef ReadName(CReader& cReader) {
    BYTE aName[CRESREF_SIZE] = {};
    cReader.ReadBytes(aName, CRESREF_SIZE);
    return CResRef(aName);
}

WORD ReadWord(CReader& cReader) {
    WORD n = 0;
    cReader.ReadWord(n);
    return n;
}

DWORD ReadDword(CReader& cReader) {
    DWORD n = 0;
    cReader.ReadDword(n);
    return n;
}

// Writes little-endian values into a record's extension.
class CExtensionWriter {
public:
    // Clears the whole buffer first, so nothing of an earlier, longer extension remains behind the
    // new one.
    explicit CExtensionWriter(UI_CONTROL_INFO& cInfo) : m_cInfo(cInfo), m_nAt(0) {
        memset(m_cInfo.m_aExtension, 0, sizeof(m_cInfo.m_aExtension));
    }
    // The size reaches the record only here, when the writer goes out of scope; until then the
    // record still holds its old size. This is also why copying is deleted: a copy would store a
    // size of its own.
    ~CExtensionWriter() { m_cInfo.m_nExtensionSize = m_nAt; }
    CExtensionWriter(const CExtensionWriter&) = delete;
    CExtensionWriter& operator=(const CExtensionWriter&) = delete;

    // None of the write methods checks for room, so a setter's fields must add up to at most
    // UI_CONTROL_MAX_EXTENSION, 92 bytes. SetEdit uses exactly that many.
    void Name(const CResRef& cName) {
        cName.CopyToBytes(m_cInfo.m_aExtension + m_nAt);
        m_nAt += CRESREF_SIZE;
    }
    void Word(WORD n) {
        m_cInfo.m_aExtension[m_nAt++] = static_cast<BYTE>(n);
        m_cInfo.m_aExtension[m_nAt++] = static_cast<BYTE>(n >> 8);
    }
    // Low word first, and Word puts the low byte first: 0x11223344 is stored as 44 33 22 11.
    void Dword(DWORD n) {
        Word(static_cast<WORD>(n));
        Word(static_cast<WORD>(n >> 16));
    }
    void Bytes(const void* pBytes, DWORD nCount) {
        memcpy(m_cInfo.m_aExtension + m_nAt, pBytes, nCount);
        m_nAt += nCount;
    }

private:
    UI_CONTROL_INFO& m_cInfo;
    DWORD m_nAt;
};

}  // namespace

BOOL UI_PANEL_INFO::Read(const BYTE* pData, DWORD nSize) {
    CReader cReader(pData, nSize);
    // Tested before any field is assigned, so a record that is too short leaves the structure as
    // it was.
    if (!cReader.HasRoom(UI_PANEL_INFO_SIZE)) return FALSE;
    DWORD nID = ReadDword(cReader);
    // The panel id is signed, unlike a control's: the stored value 0xFFFFFFFF becomes -1.
    m_nID = static_cast<LONG>(nID);
    m_nX = ReadWord(cReader);
    m_nY = ReadWord(cReader);
    m_nWidth = ReadWord(cReader);
    m_nHeight = ReadWord(cReader);
    m_bHasBackground = ReadWord(cReader);
    m_nControls = ReadWord(cReader);
    cReader.ReadBytes(m_refBackground, CRESREF_SIZE);
    m_nFirstControl = ReadDword(cReader);
    return !cReader.HasFailed();
}

UI_CONTROL_INFO::UI_CONTROL_INFO()
    : m_nID(0), m_nX(0), m_nY(0), m_nWidth(0), m_nHeight(0), m_nType(0), m_aExtension{}, m_nExtensionSize(0) {}

BOOL UI_CONTROL_INFO::Read(const BYTE* pData, DWORD nSize) {
    CReader cReader(pData, nSize);
    if (!cReader.HasRoom(UI_CONTROL_COMMON_SIZE)) return FALSE;
    m_nID = ReadDword(cReader);
    m_nX = ReadWord(cReader);
    m_nY = ReadWord(cReader);
    m_nWidth = ReadWord(cReader);
    m_nHeight = ReadWord(cReader);
    m_nType = ReadWord(cReader);
    memset(m_aExtension, 0, sizeof(m_aExtension));
    // Takes what remains, up to the longest extension, so the bytes may run on into whatever
    // follows the record. With nSize 40 it keeps 26 bytes, with 200 it keeps 92.
    m_nExtensionSize = std::min<DWORD>(cReader.GetRemaining(), UI_CONTROL_MAX_EXTENSION);
    cReader.ReadBytes(m_aExtension, m_nExtensionSize);
    return !cReader.HasFailed();
}

// The count UICONTROL_KINDS and values outside the enumeration give 0, which HasExtension treats
// as never fitting.
DWORD UI_CONTROL_INFO::GetRecordSize(EUIControlKind eKind) {
    return eKind >= 0 && eKind < UICONTROL_KINDS ? s_aRecordSizes[eKind] : 0;
}

// Compares lengths only and cannot tell one kind from another: a label needs 36 - 14 = 22 bytes,
// so a record filled by SetEdit with 92 passes as a label too. The caller has to know the kind.
BOOL UI_CONTROL_INFO::HasExtension(EUIControlKind eKind) const {
    DWORD nSize = GetRecordSize(eKind);
    return nSize != 0 && m_nExtensionSize >= nSize - UI_CONTROL_COMMON_SIZE;
}

// As in the other getters, the reader is bounded by the stored extension size, not by the buffer.
// The fields take 8 + 5 * 2 = 18 bytes, which with the common 14 make the table's 32.
BOOL UI_CONTROL_INFO::GetButton(UI_BUTTON_INFO& cInfo) const {
    if (!HasExtension(UICONTROL_BUTTON)) return FALSE;
    CReader cReader(m_aExtension, m_nExtensionSize);
    cInfo.m_refImage = ReadName(cReader);
    cInfo.m_nSequence = ReadWord(cReader);
    cInfo.m_nFrameNormal = ReadWord(cReader);
    cInfo.m_nFramePressed = ReadWord(cReader);
    cInfo.m_nFrameSelected = ReadWord(cReader);
    cInfo.m_nFrameDisabled = ReadWord(cReader);
    return !cReader.HasFailed();
}

BOOL UI_CONTROL_INFO::GetSlider(UI_SLIDER_INFO& cInfo) const {
    if (!HasExtension(UICONTROL_SLIDER)) return FALSE;
    CReader cReader(m_aExtension, m_nExtensionSize);
    cInfo.m_refBackground = ReadName(cReader);
    cInfo.m_refKnob = ReadName(cReader);
    cInfo.m_nKnobSequence = ReadWord(cReader);
    cInfo.m_nKnobFrame = ReadWord(cReader);
    cInfo.m_nKnobFrameGrabbed = ReadWord(cReader);
    cInfo.m_nKnobX = ReadWord(cReader);
    cInfo.m_nKnobY = ReadWord(cReader);
    cInfo.m_nStepWidth = ReadWord(cReader);
    cInfo.m_nPositionCount = ReadWord(cReader);
    // The active area is stored as top, bottom, left, right, in that order.
    cInfo.m_nActiveTop = ReadWord(cReader);
    cInfo.m_nActiveBottom = ReadWord(cReader);
    cInfo.m_nActiveLeft = ReadWord(cReader);
    cInfo.m_nActiveRight = ReadWord(cReader);
    return !cReader.HasFailed();
}

BOOL UI_CONTROL_INFO::GetEdit(UI_EDIT_INFO& cInfo) const {
    if (!HasExtension(UICONTROL_EDIT)) return FALSE;
    CReader cReader(m_aExtension, m_nExtensionSize);
    cInfo.m_refBackground1 = ReadName(cReader);
    cInfo.m_refBackground2 = ReadName(cReader);
    cInfo.m_refBackground3 = ReadName(cReader);
    cInfo.m_refCaret = ReadName(cReader);
    cInfo.m_nCaretSequence = ReadWord(cReader);
    cInfo.m_nCaretFrame = ReadWord(cReader);
    cInfo.m_nTextX = ReadWord(cReader);
    cInfo.m_nTextY = ReadWord(cReader);
    cInfo.m_nX2 = ReadWord(cReader);
    cInfo.m_nY2 = ReadWord(cReader);
    cInfo.m_refTextFont = ReadName(cReader);
    // Two bytes that no field receives; SetEdit writes a zero word in their place. Without the
    // skip the text, which starts at offset 54, and the three words after it would be read two
    // bytes early.
    cReader.Skip(2);
    // A text that fills all 32 bytes has no terminator of its own.
    memset(cInfo.m_szInitialText, 0, sizeof(cInfo.m_szInitialText));
    // Reads at most 32 of the 33 bytes, so the last one keeps the zero set above.
    cReader.ReadBytes(cInfo.m_szInitialText, UI_EDIT_INITIAL_TEXT);
    cInfo.m_nMaxLength = ReadWord(cReader);
    cInfo.m_nTextCase = ReadWord(cReader);
    cInfo.m_nInputMode = ReadWord(cReader);
    return !cReader.HasFailed();
}

BOOL UI_CONTROL_INFO::GetTextDisplay(UI_TEXTDISPLAY_INFO& cInfo) const {
    if (!HasExtension(UICONTROL_TEXTDISPLAY)) return FALSE;
    CReader cReader(m_aExtension, m_nExtensionSize);
    cInfo.m_refTextFont = ReadName(cReader);
    cInfo.m_refLabelFont = ReadName(cReader);
    cInfo.m_rgbText = ReadDword(cReader);
    cInfo.m_rgbLabel = ReadDword(cReader);
    cInfo.m_rgbBackground = ReadDword(cReader);
    cInfo.m_nScrollBarId = ReadDword(cReader);
    return !cReader.HasFailed();
}

BOOL UI_CONTROL_INFO::GetLabel(UI_LABEL_INFO& cInfo) const {
    if (!HasExtension(UICONTROL_LABEL)) return FALSE;
    CReader cReader(m_aExtension, m_nExtensionSize);
    // Here the number comes before the font name, unlike the other extensions, which begin with a
    // name.
    cInfo.m_nStrRef = ReadDword(cReader);
    cInfo.m_refTextFont = ReadName(cReader);
    cInfo.m_rgbForeground = ReadDword(cReader);
    cInfo.m_rgbBackground = ReadDword(cReader);
    cInfo.m_nFlags = ReadWord(cReader);
    return !cReader.HasFailed();
}

BOOL UI_CONTROL_INFO::GetScrollBar(UI_SCROLLBAR_INFO& cInfo) const {
    if (!HasExtension(UICONTROL_SCROLLBAR)) return FALSE;
    CReader cReader(m_aExtension, m_nExtensionSize);
    cInfo.m_refImage = ReadName(cReader);
    cInfo.m_nSequence = ReadWord(cReader);
    cInfo.m_nFrameUpNormal = ReadWord(cReader);
    cInfo.m_nFrameUpPressed = ReadWord(cReader);
    cInfo.m_nFrameDownNormal = ReadWord(cReader);
    cInfo.m_nFrameDownPressed = ReadWord(cReader);
    cInfo.m_nFrameTrough = ReadWord(cReader);
    cInfo.m_nFrameKnob = ReadWord(cReader);
    cInfo.m_nTextDisplayId = ReadDword(cReader);
    return !cReader.HasFailed();
}

// Replaces the whole extension, whatever kind it was, and leaves the id, position, size and type
// word alone; the other setters do the same.
void UI_CONTROL_INFO::SetButton(const UI_BUTTON_INFO& cInfo) {
    CExtensionWriter w(*this);
    w.Name(cInfo.m_refImage);
    w.Word(cInfo.m_nSequence);
    w.Word(cInfo.m_nFrameNormal);
    w.Word(cInfo.m_nFramePressed);
    w.Word(cInfo.m_nFrameSelected);
    w.Word(cInfo.m_nFrameDisabled);
}

void UI_CONTROL_INFO::SetTextDisplay(const UI_TEXTDISPLAY_INFO& cInfo) {
    CExtensionWriter w(*this);
    w.Name(cInfo.m_refTextFont);
    w.Name(cInfo.m_refLabelFont);
    w.Dword(cInfo.m_rgbText);
    w.Dword(cInfo.m_rgbLabel);
    w.Dword(cInfo.m_rgbBackground);
    w.Dword(cInfo.m_nScrollBarId);
}

void UI_CONTROL_INFO::SetLabel(const UI_LABEL_INFO& cInfo) {
    CExtensionWriter w(*this);
    w.Dword(cInfo.m_nStrRef);
    w.Name(cInfo.m_refTextFont);
    w.Dword(cInfo.m_rgbForeground);
    w.Dword(cInfo.m_rgbBackground);
    w.Word(cInfo.m_nFlags);
}

void UI_CONTROL_INFO::SetScrollBar(const UI_SCROLLBAR_INFO& cInfo) {
    CExtensionWriter w(*this);
    w.Name(cInfo.m_refImage);
    w.Word(cInfo.m_nSequence);
    w.Word(cInfo.m_nFrameUpNormal);
    w.Word(cInfo.m_nFrameUpPressed);
    w.Word(cInfo.m_nFrameDownNormal);
    w.Word(cInfo.m_nFrameDownPressed);
    w.Word(cInfo.m_nFrameTrough);
    w.Word(cInfo.m_nFrameKnob);
    w.Dword(cInfo.m_nTextDisplayId);
}

void UI_CONTROL_INFO::SetSlider(const UI_SLIDER_INFO& cInfo) {
    CExtensionWriter w(*this);
    w.Name(cInfo.m_refBackground);
    w.Name(cInfo.m_refKnob);
    w.Word(cInfo.m_nKnobSequence);
    w.Word(cInfo.m_nKnobFrame);
    w.Word(cInfo.m_nKnobFrameGrabbed);
    w.Word(cInfo.m_nKnobX);
    w.Word(cInfo.m_nKnobY);
    w.Word(cInfo.m_nStepWidth);
    w.Word(cInfo.m_nPositionCount);
    w.Word(cInfo.m_nActiveTop);
    w.Word(cInfo.m_nActiveBottom);
    w.Word(cInfo.m_nActiveLeft);
    w.Word(cInfo.m_nActiveRight);
}

void UI_CONTROL_INFO::SetEdit(const UI_EDIT_INFO& cInfo) {
    CExtensionWriter w(*this);
    w.Name(cInfo.m_refBackground1);
    w.Name(cInfo.m_refBackground2);
    w.Name(cInfo.m_refBackground3);
    w.Name(cInfo.m_refCaret);
    w.Word(cInfo.m_nCaretSequence);
    w.Word(cInfo.m_nCaretFrame);
    w.Word(cInfo.m_nTextX);
    w.Word(cInfo.m_nTextY);
    w.Word(cInfo.m_nX2);
    w.Word(cInfo.m_nY2);
    w.Name(cInfo.m_refTextFont);
    w.Word(0);
    // Copies all 32 bytes, including those behind a shorter text's terminator. The structure's
    // 33rd byte is not stored; GetEdit supplies it again.
    w.Bytes(cInfo.m_szInitialText, UI_EDIT_INITIAL_TEXT);
    w.Word(cInfo.m_nMaxLength);
    w.Word(cInfo.m_nTextCase);
    w.Word(cInfo.m_nInputMode);
}
