// The disc-change status: replaces the active screen's drawing while a thread
// waits for the disc that holds a missing archive. A background, a picture of
// the request, four lines naming the disc and the drive, and a wrapped
// explanation. The disc prompt starts and stops it from the waiting thread;
// the render step of the main thread draws it. It takes no input: the prompt
// ends it when the archive is found.
#pragma once

#include <atomic>

#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "screens/displays/DisplayImage.h"

class CVidMode;
class CVidVnt;

#define SWITCHCD_BORDERS 4
// DrawTextBox: the alignment flags the display passes (left-aligned, several
// lines, centred vertically).
#define SWITCHCD_TEXT_LEFT 0x0008
#define SWITCHCD_TEXT_VCENTRE 0x0040
#define SWITCHCD_TEXT_MULTILINE 0x0100

class CSwitchCDStatus {
public:
    CSwitchCDStatus();
    ~CSwitchCDStatus();
    CSwitchCDStatus(const CSwitchCDStatus&) = delete;
    CSwitchCDStatus& operator=(const CSwitchCDStatus&) = delete;

    // Fixes the screen positions once the resolution is known: doubled in
    // the double-size modes, then moved by the interface origin.
    void AdjustLayout(BOOL bDoubleSize);
    // Redraw 0 starts (bShow 1) or stops (bShow 0) the display; redraw 1
    // draws it.
    void Update(BOOL bShow, BOOL bRedraw, BYTE nDisc, const CString& sDrive, BYTE nUnused, BOOL bSingleMedia,
                BOOL bVolumeFound);
    // Writes a text wrapped into the box (x, y, w x h), clipped, in the
    // locked back surface.
    static void DrawTextBox(CVidVnt* pVnt, int x, int y, SIZE sizeBox, const RECT& rClip, const CString& sText,
                            CVidFont* pFont, DWORD dwFlags);
    // The four lines the display shows for a request.
    void GetLines(BYTE nDisc, const CString& sDrive, BOOL bSingleMedia, BOOL bVolumeFound, CString asLines[4]);

    int m_nDrawCount;
    BOOL m_bShown;
    CDisplayMosaic m_mosBorders[SWITCHCD_BORDERS];
    CDisplayMosaic m_mosBackground;
    CDisplayMosaic m_mosRequest;
    CDisplayFont m_fontText;
    CDisplayFont m_fontNormal;
    // Set by the main thread when the program came back or its display was
    // rebuilt while the request was up: the stop re-activates the screen.
    std::atomic<BOOL> m_bReactivate;
    CCriticalSection m_lock;

    // The layout in screen coordinates.
    BOOL m_bDoubleSize;
    POINT m_ptRequest;
    int m_anLineY[4];
    RECT m_rTextBox;
    int m_nFifthLineDY;

private:
    void Start(CVidMode* pMode);
    void Stop(CVidMode* pMode);
    void Draw(CVidMode* pMode, BYTE nDisc, const CString& sDrive, BOOL bSingleMedia, BOOL bVolumeFound);
    void LetAll();
    // The text of a string reference; a missing one is logged once a start.
    CString Fetch(LONG nStrRef);

    CDWordArray m_aMissingTexts;
};
