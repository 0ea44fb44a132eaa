// The loading progress display: replaces the active screen's drawing while the
// game loads areas and games or travels. A frame picture, a title (or, when
// travelling, a loading picture and a text line) and a bar with a skull at its
// end; in a session, once the local loading is done, one small bar per player.
// Starts and stops come from the loading threads, drawing updates from the
// main thread's render step.
#pragma once

#include <atomic>

#include "AfxArray.h"
#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "screens/displays/DisplayImage.h"

class CVidMode;
class CVidVnt;

#define PROGRESS_BORDERS 4

// Set after each drawing update; the area view clears it and starts its own
// drawing afresh.
extern std::atomic<BOOL> g_bProgressDrawn;

class CProgressScreen {
public:
    CProgressScreen();
    ~CProgressScreen();
    CProgressScreen(const CProgressScreen&) = delete;
    CProgressScreen& operator=(const CProgressScreen&) = delete;

    // Fixes the layout once the resolution is known: every position doubles
    // in the double-size modes.
    void AdjustLayout(BOOL bDoubleSize);
    // The next drawing update repaints everything.
    void Reset();
    // Progress 0 of target 0 starts (bShow 1) or stops (bShow 0) the
    // display; anything else draws it.
    void Update(BOOL bShow, LONG nTitle, LONG nProgress, LONG nTarget, BOOL bTravel, LONG nTravelText, BOOL bWaiting,
                LONG nWaitText, BOOL bPlayerView, BOOL bHeader, LONG nHeaderNumber);

    // ---- Where things are drawn, relative to the interface origin ----
    // The end of the single bar's fill (x), and of a player cell's fill
    // relative to the cell's corner column X.
    int SingleFillEnd(LONG nProgress, LONG nTarget) const;
    int PlayerFillEnd(int X, DWORD nProgress, DWORD nTarget) const;
    // The interface origin for the current screen size.
    POINT Origin() const;
    // A layout value of the 640x480 interface in screen units.
    int L(int nValue) const { return nValue * m_nScale; }

    int m_nDrawCount;
    BOOL m_bShown;
    BOOL m_bTravel;
    LONG m_strrefTitle;
    LONG m_strrefTravelText;
    DWORD m_dwLastFullDraw;
    CDisplayMosaic m_mosBorders[PROGRESS_BORDERS];
    CDisplayMosaic m_mosFrame;
    CDisplayMosaic m_mosPicture;
    CDisplayFont m_fontText;
    CDisplayMosaic m_mosSkull;
    CDisplayMosaic m_mosSkullFull;
    CDisplayCell m_cellSkull;
    CDisplayMosaic m_mosBarBack;
    CDisplayMosaic m_mosBar;
    CDisplayMosaic m_mosBarCap;
    CDisplayMosaic m_mosPlayerSkull;
    CDisplayMosaic m_mosPlayerSkullFull;
    CDisplayMosaic m_mosPlayerBack;
    CDisplayMosaic m_mosPlayerBar;
    CDisplayMosaic m_mosPlayerCap;
    CCriticalSection m_lock;
    // Set by the main thread when the program came back or its display was
    // rebuilt while the display was up: the stop re-activates the screen.
    std::atomic<BOOL> m_bReactivate;
    BOOL m_bDoubleSize;
    int m_nScale;

private:
    void Start(CVidMode* pMode, LONG nTitle, BOOL bTravel, LONG nTravelText);
    void Stop(CVidMode* pMode);
    void Draw(CVidMode* pMode, LONG nProgress, LONG nTarget, BOOL bWaiting, LONG nWaitText, BOOL bPlayerView,
              BOOL bHeader, LONG nHeaderNumber);
    void DrawFull(CVidMode* pMode);
    void DrawSingleBar(CVidMode* pMode, LONG nProgress, LONG nTarget, BOOL bWaiting, LONG nWaitText);
    void DrawPlayerView(CVidMode* pMode, LONG nProgress, LONG nTarget, BOOL bWaiting, BOOL bHeader, LONG nHeaderNumber);
    void DrawPlayerCell(CVidVnt* pVnt, int nRow, int nColumn, const CString& sName, BOOL bWaiting, DWORD nProgress,
                        DWORD nTarget);
    // Centred on x at y, through the locked back surface.
    void DrawCentredText(CVidVnt* pVnt, const CString& sText, int x, int y);
    void ChoosePicture(BOOL bTravel);
    void HoldAll();
    void LetAll();
    // The text of a string reference; a missing one is logged once a start.
    BOOL Fetch(LONG nStrRef, CString& sText);

    CDWordArray m_aMissingTexts;
};
