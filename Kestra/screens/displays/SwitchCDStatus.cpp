/*
 * Paints a request for a disc over the active screen until it is told to stop. Update holds the
 * object's lock and splits the calls: without bRedraw they start or stop the request, with it they
 * draw. Start binds and holds the graphics, Draw paints borders, background, request and texts and
 * then flips, and Stop lets the graphics go and gives the screen back. The positions come from
 * AdjustLayout, which has to run again when the screen size changes.
 */
#include "screens/displays/SwitchCDStatus.h"

#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "base/TkUtil.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

static const char* const SWITCHCD_DISPLAY = "Disc request";

// The layout of the 640x480 interface.
enum {
    SWITCHCD_REQUEST_X = 198,
    SWITCHCD_REQUEST_Y = 178,
    SWITCHCD_BOX_X = 35,
    SWITCHCD_BOX_Y = 399,
    SWITCHCD_BOX_WIDTH = 569,
    SWITCHCD_BOX_HEIGHT = 48,
    SWITCHCD_FIFTH_LINE_DY = 30
};
static const int s_anLineY[4] = {226, 241, 255, 270};

// The texts of the request.
#define SWITCHCD_STRREF_TITLE 16509
#define SWITCHCD_STRREF_FOUND 16619
#define SWITCHCD_STRREF_NOT_FOUND 16620
#define SWITCHCD_STRREF_DISC 16506
#define SWITCHCD_STRREF_SINGLE_MEDIA 16507
#define SWITCHCD_STRREF_DRIVE 16508
#define SWITCHCD_STRREF_EXPLANATION 20704

#define SWITCHCD_NORMAL_FOREGROUND 0x00E6E6E6u
#define SWITCHCD_NORMAL_BACKGROUND 0x001E1E1Eu

static RECT ScreenRect() { return RECT{0, 0, static_cast<LONG>(g_nScreenWidth), static_cast<LONG>(g_nScreenHeight)}; }

CSwitchCDStatus::CSwitchCDStatus()
    : m_nDrawCount(0),
      m_bShown(FALSE),
      m_bReactivate(FALSE),
      m_bDoubleSize(FALSE),
      m_ptRequest{0, 0},
      m_anLineY{},
      m_rTextBox{0, 0, 0, 0},
      m_nFifthLineDY(0) {
    AdjustLayout(FALSE);
}

// Stop has already let everything go when the request is down, so there is work here only while it
// is up.
CSwitchCDStatus::~CSwitchCDStatus() {
    if (m_bShown) {
        LetAll();
        m_bShown = FALSE;
    }
}

// Turns the 640x480 layout into screen positions. At 800x600 the corner is (80, 60) and the
// request lies at (278, 238); at 1920x1080 in double size the corner is (320, 60) and the request
// lies at (716, 416).
void CSwitchCDStatus::AdjustLayout(BOOL bDoubleSize) {
    m_bDoubleSize = bDoubleSize;
    const int s = bDoubleSize ? 2 : 1;
    const int W = g_nScreenWidth;
    const int H = g_nScreenHeight;
    const int x0 = bDoubleSize ? W / 2 - 640 : (W - 640) / 2;
    const int y0 = bDoubleSize ? H / 2 - 480 : (H - 480) / 2;
    m_ptRequest = POINT{x0 + s * SWITCHCD_REQUEST_X, y0 + s * SWITCHCD_REQUEST_Y};
    for (int i = 0; i < 4; i++) m_anLineY[i] = y0 + s * s_anLineY[i];
    m_rTextBox.left = x0 + s * SWITCHCD_BOX_X;
    m_rTextBox.top = y0 + s * SWITCHCD_BOX_Y;
    // Right and bottom build on left and top, which must be set first.
    m_rTextBox.right = m_rTextBox.left + s * SWITCHCD_BOX_WIDTH;
    m_rTextBox.bottom = m_rTextBox.top + s * SWITCHCD_BOX_HEIGHT;
    m_nFifthLineDY = s * SWITCHCD_FIFTH_LINE_DY;
}

void CSwitchCDStatus::Update(BOOL bShow, BOOL bRedraw, BYTE nDisc, const CString& sDrive, BYTE /*nUnused*/,
                             BOOL bSingleMedia, BOOL bVolumeFound) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    if (pApp == nullptr) return;
    CSingleLock lock(&m_lock, TRUE);
    // A redraw without an active prompt is dropped, while start and stop pass whatever the state
    // of the prompt.
    if (!pApp->cDimm.m_bPromptActive && bRedraw) return;
    CTalvikScreen* pScreen = pApp->GetActiveScreen();
    CVidMode* pMode = pScreen != nullptr ? pScreen->m_pVidMode : nullptr;
    if (pMode == nullptr) return;
    // While the request is down a start alone gets through, so a second stop does not reactivate
    // the screen again.
    if (!m_bShown && !(bShow && !bRedraw)) return;
    // Start and stop wait for a change of display to end, with the lock held; an exit request cuts
    // the wait short.
    if (!bRedraw) {
        while (pApp->m_bChangingDisplay && !pApp->m_bExitRequested) SleepEx(50, FALSE);
        if (bShow) {
            Start(pMode);
        } else {
            Stop(pMode);
        }
        return;
    }
    Draw(pMode, nDisc, sDrive, bSingleMedia, bVolumeFound);
}

// Must name whatever Start holds; a graphic missing here would stay held after Stop.
void CSwitchCDStatus::LetAll() {
    for (CDisplayMosaic& cBorder : m_mosBorders) cBorder.Let();
    m_mosBackground.Let();
    m_mosRequest.Let();
    m_fontText.Let();
    m_fontNormal.Let();
}

// A start while the request is up holds everything anew; what the first
// start held is let go first, so that one stop ends every hold.
void CSwitchCDStatus::Start(CVidMode* pMode) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    LetAll();
    m_aMissingTexts.RemoveAll();
    for (int i = 0; i < SWITCHCD_BORDERS; i++) {
        m_mosBorders[i].Bind(CResRef(pApp->m_borderPanels[i].m_refBackground), m_bDoubleSize);
    }
    m_mosBackground.Bind(CResRef("GTRCDBG"), m_bDoubleSize);
    m_mosRequest.Bind(CResRef("GTRCDREQ"), m_bDoubleSize);
    // The fonts get FALSE where the graphics get m_bDoubleSize, so the letters do not follow the
    // double size although the line positions do.
    m_fontText.Bind(CResRef("STONESML"), FALSE, TRUE);
    m_fontNormal.Bind(CResRef("NORMAL"), FALSE, TRUE);
    m_fontNormal.SetColor(SWITCHCD_NORMAL_FOREGROUND, SWITCHCD_NORMAL_BACKGROUND, FALSE);
    for (CDisplayMosaic& cBorder : m_mosBorders) cBorder.Hold(SWITCHCD_DISPLAY);
    m_mosBackground.Hold(SWITCHCD_DISPLAY);
    m_mosRequest.Hold(SWITCHCD_DISPLAY);
    m_fontText.Hold(SWITCHCD_DISPLAY);
    m_fontNormal.Hold(SWITCHCD_DISPLAY);

    DisplayCommon::ShowPointer(pMode, FALSE);
    m_bShown = TRUE;
    m_nDrawCount = 0;
}

void CSwitchCDStatus::Stop(CVidMode* pMode) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    LetAll();
    m_bShown = FALSE;
    DisplayCommon::ReactivateScreen(m_bReactivate);
    // A program that is ending keeps input suspended for good.
    while (pApp->m_bInputSuspended && !pApp->m_bExitRequested) SleepEx(25, FALSE);
    // The loading display shows the pointer again when it stops; a loaded
    // game shows its own.
    CVntGame* pGame = Game();
    // Having no game counts as no loaded game, and the pointer may then be shown.
    BOOL bGameLoaded = pGame != nullptr && pGame->m_bGameLoaded;
    if (!pApp->m_cProgressBar.m_bShown && !bGameLoaded) DisplayCommon::ShowPointer(pMode, TRUE);
    CKestraScreen* pScreen = dynamic_cast<CKestraScreen*>(pApp->GetActiveScreen());
    if (pScreen != nullptr) pScreen->GetManager()->InvalidateRect(nullptr);
    m_nDrawCount = 0;
}

// The result of FetchOnce is not passed on. The text starts out empty, and the callers lay out
// whatever comes back.
CString CSwitchCDStatus::Fetch(LONG nStrRef) {
    CString sText;
    DisplayCommon::FetchOnce(nStrRef, sText, m_aMissingTexts, SWITCHCD_DISPLAY);
    return sText;
}

void CSwitchCDStatus::GetLines(BYTE nDisc, const CString& sDrive, BOOL bSingleMedia, BOOL bVolumeFound,
                               CString asLines[4]) {
    asLines[0] = Fetch(SWITCHCD_STRREF_TITLE);
    // The temporary string from Fetch lives until the end of the whole statement, so the pointer
    // taken from it stays valid during Format.
    asLines[1].Format("%s %s",
                      static_cast<LPCSTR>(Fetch(bVolumeFound ? SWITCHCD_STRREF_FOUND : SWITCHCD_STRREF_NOT_FOUND)),
                      static_cast<LPCSTR>(sDrive));
    if (bSingleMedia) {
        asLines[2] = Fetch(SWITCHCD_STRREF_SINGLE_MEDIA);
    } else {
        asLines[2].Format("%s %01d", static_cast<LPCSTR>(Fetch(SWITCHCD_STRREF_DISC)), static_cast<int>(nDisc));
    }
    asLines[3].Format("%s %s", static_cast<LPCSTR>(Fetch(SWITCHCD_STRREF_DRIVE)), static_cast<LPCSTR>(sDrive));
}

void CSwitchCDStatus::Draw(CVidMode* pMode, BYTE nDisc, const CString& sDrive, BOOL bSingleMedia, BOOL bVolumeFound) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    if (!m_bShown || m_nDrawCount >= 2 || pApp->m_bInputSuspended) return;
    const RECT rScreen = ScreenRect();
    const int W = g_nScreenWidth;
    const int x0 = m_bDoubleSize ? W / 2 - 640 : (W - 640) / 2;
    const int y0 = m_bDoubleSize ? g_nScreenHeight / 2 - 480 : (g_nScreenHeight - 480) / 2;
    const int s = m_bDoubleSize ? 2 : 1;
    for (int i = 0; i < SWITCHCD_BORDERS; i++) {
        const UI_PANEL_INFO& r = pApp->m_borderPanels[i];
        if (r.m_nWidth == 0 || r.m_nHeight == 0) continue;
        RECT rSource = {0, 0, s * r.m_nWidth, s * r.m_nHeight};
        m_mosBorders[i].Draw(s * r.m_nX, s * r.m_nY, rSource, rScreen, 1);
    }
    m_mosBackground.Draw(x0, y0, rScreen, rScreen, 0);
    SIZE sizeRequest = m_mosRequest.Size();
    RECT rRequest = {0, 0, sizeRequest.cx, sizeRequest.cy};
    m_mosRequest.Draw(m_ptRequest.x, m_ptRequest.y, rRequest, rScreen, 1);

    CVidVnt* pVnt = dynamic_cast<CVidVnt*>(pMode);
    if (pVnt != nullptr && pVnt->LockBackSurface(rScreen)) {
        CString asLines[4];
        GetLines(nDisc, sDrive, bSingleMedia, bVolumeFound, asLines);
        if (m_fontText.IsHeld()) {
            for (int i = 0; i < 4; i++) {
                int w = m_fontText.Width(asLines[i]);
                pVnt->RenderTextOnBack(&m_fontText, asLines[i], (W - w) >> 1, m_anLineY[i], rScreen, 0, 1);
            }
        }
        if (m_fontNormal.IsHeld()) {
            SIZE sizeBox = {m_rTextBox.right - m_rTextBox.left, m_rTextBox.bottom - m_rTextBox.top};
            DrawTextBox(pVnt, m_rTextBox.left, m_rTextBox.top, sizeBox, rScreen, Fetch(SWITCHCD_STRREF_EXPLANATION),
                        &m_fontNormal, SWITCHCD_TEXT_LEFT | SWITCHCD_TEXT_VCENTRE | SWITCHCD_TEXT_MULTILINE);
        }
        pVnt->UnlockBackSurface();
    }
    m_nDrawCount = 1;
    // While the display changes or input is suspended the painted request is not flipped, and the
    // counter goes back to 0.
    if (!pApp->m_bChangingDisplay && !pApp->m_bInputSuspended) {
        pMode->Flip(FALSE);
    } else {
        m_nDrawCount = 0;
    }
}

// Wraps the text to the box width and centres the block by height. Of the flags only
// SWITCHCD_TEXT_MULTILINE is tested. The caller must have locked the back surface.
void CSwitchCDStatus::DrawTextBox(CVidVnt* pVnt, int x, int y, SIZE sizeBox, const RECT& rClip, const CString& sText,
                                  CVidFont* pFont, DWORD dwFlags) {
    if (pVnt == nullptr || pFont == nullptr || sText.IsEmpty()) return;
    RECT rBox = {x, y, x + sizeBox.cx, y + sizeBox.cy};
    RECT rText;
    if (!IntersectRect(&rText, &rBox, &rClip)) return;
    int L = pFont->GetLineHeight(TRUE);
    // Single-line text, or a font taller than the box, gets one line as high as the box, so
    // nMaxLines becomes 1.
    if (!(dwFlags & SWITCHCD_TEXT_MULTILINE) || L > sizeBox.cy) L = sizeBox.cy;
    // Keeps the division below from a zero line height.
    if (L <= 0) return;
    int nMaxLines = sizeBox.cy / L;
    if (nMaxLines <= 0) return;
    std::vector<CString> aLines(static_cast<size_t>(nMaxLines));
    int k = WrapText(*pFont, sText, sizeBox.cx, nMaxLines, aLines.data(), FALSE, TRUE, FALSE);
    // In a box 48 high, two lines of 14 start at y + 24 - 14 = y + 10. The baseline is added for
    // each line when it is drawn.
    int nTop = y + (sizeBox.cy >> 1) - ((L * k) >> 1);
    int nBaseline = pFont->GetBaseline(TRUE);
    for (int i = 0; i < k; i++) pVnt->RenderTextOnBack(pFont, aLines[i], x, nTop + i * L + nBaseline, rText, 0, 1);
}
