/*
 * Paints a progress display onto the active screen's video mode, as a single bar or as a grid of
 * up to six player cells. Update works under the object's lock and sorts a call into start, stop
 * or draw; progress and target both zero mean start or stop. Start binds and holds the graphics,
 * Draw lays the moving parts over a backdrop and flips, and Stop lets the graphics go and gives
 * the screen back. The draw counter links them: 0 asks for a new backdrop, which two draws in a
 * row then paint.
 */
#include "screens/displays/ProgressScreen.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "WinThread.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "res/types/Tk2DArray.h"
#include "screens/VntScreen.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

// Set by Update after it has given up its lock, hence atomic. It turns TRUE after a call that
// reached Draw, even where Draw returned without flipping.
std::atomic<BOOL> g_bProgressDrawn(FALSE);

static const char* const PROGRESS_DISPLAY = "Loading display";

// The layout of the 640x480 interface; each value doubles in the
// double-size modes.
enum {
    PROGRESS_TEXT_CENTRE_X = 320,
    PROGRESS_TEXT_TOP = 25,
    PROGRESS_PICTURE_X = 55,
    PROGRESS_PICTURE_Y = 50,
    PROGRESS_BAR_BACK_X = 93,
    PROGRESS_BAR_BACK_Y = 373,
    PROGRESS_FILL_X = 109,
    PROGRESS_FILL_Y = 401,
    // Fill lengths are measured from PROGRESS_FILL_X. An empty bar still shows 45 pixels and a
    // full one 340, so progress moves the end over the 295 between them.
    PROGRESS_FILL_EMPTY = 45,
    PROGRESS_FILL_FULL = 340,
    PROGRESS_FILL_HEIGHT = 26,
    PROGRESS_CAP_DY = 7,
    PROGRESS_SKULL_X = 468,
    PROGRESS_SKULL_Y = 374,
    PROGRESS_GRID_X = 40,
    PROGRESS_GRID_DX = 195,
    PROGRESS_GRID_Y = 380,
    PROGRESS_GRID_DY = 50,
    PROGRESS_CELL_BACK_DY = 8,
    PROGRESS_CELL_NAME_DX = 10,
    PROGRESS_CELL_NAME_DY = 22,
    PROGRESS_CELL_NAME_WIDTH = 98,
    PROGRESS_CELL_FILL_DX = 11,
    PROGRESS_CELL_FILL_DY = 23,
    PROGRESS_CELL_FILL_EMPTY = 20,
    PROGRESS_CELL_FILL_FULL = 96,
    PROGRESS_CELL_CAP_DY = 3,
    PROGRESS_CELL_SKULL_DX = 113,
    PROGRESS_CELL_SKULL_DY = 11,
    PROGRESS_HEADER_CENTRE_X = 100,
    PROGRESS_HEADER_Y1 = 200,
    PROGRESS_HEADER_Y2 = 212,
    PROGRESS_HEADER_Y3 = 229
};

// The two texts of the waiting header above the player grid.
#define PROGRESS_STRREF_HEADER1 13980
#define PROGRESS_STRREF_HEADER2 11794
// Every full repaint is at most this many milliseconds apart.
#define PROGRESS_REPAINT_TICKS 3000

// The work done reaches the mark of a full bar: 99 of 100. Nothing of
// nothing stays below it; anything of nothing is past it.
static BOOL ReachesFull(float fProgress, float fTarget) {
    // A zero target is settled before the division, which would give NaN for 0 of 0. Of 200, 197
    // is 0.985 and not full, 199 is 0.995 and full.
    if (fTarget == 0.0f) return fProgress > 0.0f;
    return fProgress / fTarget >= 0.99f;
}

// Length of a fill of nFull pixels for the quotient, truncated; kept within
// the bar whatever the values.
static int FillLength(float fProgress, float fTarget, int nFull) {
    // Both callers return early for a zero target, so the divisor here is never zero. With 50 of
    // 200 and nFull 295 the length is 73.75, cut to 73.
    float fLength = fProgress / fTarget * static_cast<float>(nFull);
    fLength = std::min(std::max(fLength, 0.0f), static_cast<float>(nFull));
    return static_cast<int>(fLength);
}

static RECT ScreenRect() { return RECT{0, 0, static_cast<LONG>(g_nScreenWidth), static_cast<LONG>(g_nScreenHeight)}; }

static RECT SizeRect(const SIZE& size) { return RECT{0, 0, size.cx, size.cy}; }

CProgressScreen::CProgressScreen()
    : m_nDrawCount(0),
      m_bShown(FALSE),
      m_bTravel(FALSE),
      m_strrefTitle(0),
      m_strrefTravelText(0),
      m_dwLastFullDraw(0),
      m_bReactivate(FALSE),
      m_bDoubleSize(FALSE),
      m_nScale(1) {}

CProgressScreen::~CProgressScreen() { LetAll(); }

// Should run before Start: the graphics are bound with the flag as it is then, whereas Origin
// follows a change at once. Flag and factor must agree, so they are set together.
void CProgressScreen::AdjustLayout(BOOL bDoubleSize) {
    m_bDoubleSize = bDoubleSize;
    m_nScale = bDoubleSize ? 2 : 1;
}

void CProgressScreen::Reset() {
    CSingleLock lock(&m_lock, TRUE);
    m_nDrawCount = 0;
}

// Top left corner of the centred interface: (80, 60) at 800x600. The double-size interface
// measures 1280x960, so at 1920x1080 it starts at (320, 60). A screen smaller than the interface
// gives negative values.
POINT CProgressScreen::Origin() const {
    const int W = g_nScreenWidth;
    const int H = g_nScreenHeight;
    if (m_bDoubleSize) return POINT{W / 2 - 640, H / 2 - 480};
    return POINT{(W - 640) / 2, (H - 480) / 2};
}

// The result is relative to Origin, which the caller adds. At single size an empty bar ends at 109
// + 45 = 154 and a full one at 449; half done gives 154 + 147 = 301, as 147.5 is truncated.
int CProgressScreen::SingleFillEnd(LONG nProgress, LONG nTarget) const {
    int nEnd = L(PROGRESS_FILL_X) + L(PROGRESS_FILL_EMPTY);
    if (nTarget == 0) return nEnd;
    return nEnd + FillLength(static_cast<float>(nProgress), static_cast<float>(nTarget),
                             L(PROGRESS_FILL_FULL) - L(PROGRESS_FILL_EMPTY));
}

int CProgressScreen::PlayerFillEnd(int X, DWORD nProgress, DWORD nTarget) const {
    int nEnd = X + L(PROGRESS_CELL_FILL_DX) + L(PROGRESS_CELL_FILL_EMPTY);
    if (nTarget == 0) return nEnd;
    return nEnd + FillLength(static_cast<float>(nProgress), static_cast<float>(nTarget),
                             L(PROGRESS_CELL_FILL_FULL) - L(PROGRESS_CELL_FILL_EMPTY));
}

// For a start or stop, bShow tells which of the two is meant. The lock is held throughout, waits
// included, so a second thread cannot draw while the graphics are being bound or let go.
void CProgressScreen::Update(BOOL bShow, LONG nTitle, LONG nProgress, LONG nTarget, BOOL bTravel, LONG nTravelText,
                             BOOL bWaiting, LONG nWaitText, BOOL bPlayerView, BOOL bHeader, LONG nHeaderNumber) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    if (pApp == nullptr) return;
    {
        CSingleLock lock(&m_lock, TRUE);
        // Reports with a target are dropped while the application's progress bar is not shown.
        // Start and stop carry a zero target and so pass.
        if (!pApp->m_cProgressBar.m_bShown && nTarget != 0) return;
        CTalvikScreen* pScreen = pApp->GetActiveScreen();
        CVidMode* pMode = pScreen != nullptr ? pScreen->m_pVidMode : nullptr;
        if (pMode == nullptr) return;
        BOOL bStartOrStop = nProgress == 0 && nTarget == 0;
        if (!m_bShown && !(bShow && bStartOrStop)) return;
        // Start and stop first wait for a change of display to finish, looking every 50 ms. An
        // exit request ends the wait, so a program that is ending is not kept here.
        if (bStartOrStop) {
            while (pApp->m_bChangingDisplay && !pApp->m_bExitRequested) Sleep(50);
            if (bShow) {
                Start(pMode, nTitle, bTravel, nTravelText);
            } else {
                Stop(pMode);
            }
            return;
        }
        Draw(pMode, nProgress, nTarget, bWaiting, nWaitText, bPlayerView, bHeader, nHeaderNumber);
    }
    g_bProgressDrawn = TRUE;
}

// ---------------------------------------------------------------------------
// Start and stop

void CProgressScreen::ChoosePicture(BOOL bTravel) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (bTravel && pGame->m_cLastLoadedArea.IsValid()) {
        C2DArray cTable;
        cTable.Load(CResRef("AreaLoad"));
        if (cTable.Demand()) {
            cTable.Release();
            POINT pt = {0, 0};
            if (cTable.Find(pGame->m_cLastLoadedArea.GetResRefString(), pt, TRUE)) {
                CString sValue = pt.y >= 0 ? cTable.GetAt(0, pt.y) : cTable.GetDefaultValue();
                // An asterisk marks an area without a picture of its own and leads on to the
                // numbered choice below.
                if (sValue != "*") {
                    m_mosPicture.Bind(CResRef(sValue), m_bDoubleSize);
                    return;
                }
            }
        }
    }
    BYTE nNumber = pGame->m_nLoadingPicture;
    CString sName;
    // The numbers 0 to 4 name GTRSK001 to GTRSK005; 2, for instance, gives GTRSK003. 5 asks for
    // the game's named picture, and a higher number binds nothing new.
    if (nNumber <= 4) {
        sName.Format("GTRSK00%d", nNumber + 1);
        m_mosPicture.Bind(CResRef(sName), m_bDoubleSize);
    } else if (nNumber == 5) {
        m_mosPicture.Bind(pGame->m_cLoadingPictureName, m_bDoubleSize);
        if (m_mosPicture.m_resMosaic.GetRes() == nullptr) {
            sName.Format("GTRSK00%d", WinRand() % 5 + 1);
            m_mosPicture.Bind(CResRef(sName), m_bDoubleSize);
        }
    }
}

// Names the same members as LetAll. One added to a single list would stay held after Stop, or be
// let go without a hold. Start calls this after its last Bind.
void CProgressScreen::HoldAll() {
    for (CDisplayMosaic& cBorder : m_mosBorders) cBorder.Hold(PROGRESS_DISPLAY);
    for (CDisplayMosaic* p :
         {&m_mosFrame, &m_mosSkull, &m_mosSkullFull, &m_mosBarBack, &m_mosBar, &m_mosBarCap, &m_mosPicture,
          &m_mosPlayerSkull, &m_mosPlayerSkullFull, &m_mosPlayerBack, &m_mosPlayerBar, &m_mosPlayerCap}) {
        p->Hold(PROGRESS_DISPLAY);
    }
    m_fontText.Hold(PROGRESS_DISPLAY);
    m_cellSkull.Hold(PROGRESS_DISPLAY);
}

void CProgressScreen::LetAll() {
    for (CDisplayMosaic& cBorder : m_mosBorders) cBorder.Let();
    for (CDisplayMosaic* p :
         {&m_mosFrame, &m_mosSkull, &m_mosSkullFull, &m_mosBarBack, &m_mosBar, &m_mosBarCap, &m_mosPicture,
          &m_mosPlayerSkull, &m_mosPlayerSkullFull, &m_mosPlayerBack, &m_mosPlayerBar, &m_mosPlayerCap}) {
        p->Let();
    }
    m_fontText.Let();
    m_cellSkull.Let();
}

// A start while the display is up binds and holds everything anew; what the
// first start held is let go first, so that one stop ends every hold.
void CProgressScreen::Start(CVidMode* pMode, LONG nTitle, BOOL bTravel, LONG nTravelText) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    LetAll();
    m_aMissingTexts.RemoveAll();
    for (int i = 0; i < PROGRESS_BORDERS; i++) {
        m_mosBorders[i].Bind(CResRef(pApp->m_borderPanels[i].m_refBackground), m_bDoubleSize);
    }
    m_mosFrame.Bind(CResRef(bTravel ? "GTRSCRN" : "GPROGBAR"), m_bDoubleSize);
    ChoosePicture(bTravel);
    m_mosSkull.Bind(CResRef("GTRBPSK"), m_bDoubleSize);
    m_mosSkullFull.Bind(CResRef("GTRBPSK2"), m_bDoubleSize);
    m_mosBarBack.Bind(CResRef("GTRBPBG"), m_bDoubleSize);
    m_mosBar.Bind(CResRef("GTRBPBAR"), m_bDoubleSize);
    m_mosBarCap.Bind(CResRef("GTRBPCAP"), m_bDoubleSize);
    m_fontText.Bind(CResRef("STONESML"), m_bDoubleSize, FALSE);
    m_cellSkull.Bind(CResRef("SKULANIM"), m_bDoubleSize);
    m_mosPlayerSkull.Bind(CResRef("GTRSPSK"), m_bDoubleSize);
    m_mosPlayerSkullFull.Bind(CResRef("GTRSPSK2"), m_bDoubleSize);
    m_mosPlayerBack.Bind(CResRef("GTRSPBG"), m_bDoubleSize);
    m_mosPlayerBar.Bind(CResRef("GTRSPBAR"), m_bDoubleSize);
    m_mosPlayerCap.Bind(CResRef("GTRSPCAP"), m_bDoubleSize);
    HoldAll();

    DisplayCommon::ShowPointer(pMode, FALSE);

    m_bShown = TRUE;
    m_nDrawCount = 0;
    m_bTravel = bTravel;
    m_strrefTitle = nTitle;
    m_strrefTravelText = nTravelText;
    m_dwLastFullDraw = GetTickCount();
}

// Undoes Start and gives the screen back. It runs under Update's lock, so the wait for input at
// its end also keeps a new start out until the application takes input again.
void CProgressScreen::Stop(CVidMode* pMode) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    LetAll();
    m_bShown = FALSE;
    DisplayCommon::ReactivateScreen(m_bReactivate);
    DisplayCommon::ShowPointer(pMode, TRUE);
    CKestraScreen* pScreen = dynamic_cast<CKestraScreen*>(pApp->GetActiveScreen());
    if (pScreen != nullptr) pScreen->GetManager()->InvalidateRect(nullptr);
    m_nDrawCount = 0;
    m_bTravel = FALSE;
    m_strrefTitle = 0;
    m_strrefTravelText = 0;
    // The area under the progress screen fades in when it is next drawn.
    CGameArea::s_bFadeInOnce = 1;
    // A program that is ending keeps input suspended for good.
    while (pApp->m_bInputSuspended && !pApp->m_bExitRequested) Sleep(25);
}

// ---------------------------------------------------------------------------
// Drawing

BOOL CProgressScreen::Fetch(LONG nStrRef, CString& sText) {
    return DisplayCommon::FetchOnce(nStrRef, sText, m_aMissingTexts, PROGRESS_DISPLAY);
}

// The caller must have locked the back surface. x is the middle of the text: at 320, a text 101
// wide starts at 320 - 50 = 270.
void CProgressScreen::DrawCentredText(CVidVnt* pVnt, const CString& sText, int x, int y) {
    if (!m_fontText.IsHeld()) return;
    int w = m_fontText.Width(sText);
    pVnt->RenderTextOnBack(&m_fontText, sText, x - (w >> 1), y, ScreenRect(), 0, 1);
}

void CProgressScreen::Draw(CVidMode* pMode, LONG nProgress, LONG nTarget, BOOL bWaiting, LONG nWaitText,
                           BOOL bPlayerView, BOOL bHeader, LONG nHeaderNumber) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    // The player view writes its header straight on the backdrop without clearing what was there,
    // so a changed number needs a new backdrop at each draw.
    if (bPlayerView) m_nDrawCount = 0;
    DWORD nNow = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it is 0x200, or 512 ms.
    if (nNow - m_dwLastFullDraw >= PROGRESS_REPAINT_TICKS) {
        m_dwLastFullDraw = nNow;
        m_nDrawCount = 0;
    }
    if (m_bShown && m_nDrawCount < 2 && !pApp->m_bInputSuspended) DrawFull(pMode);
    // A count of 0 means there is no backdrop to draw on. Input is tested again because it may
    // have been suspended while DrawFull ran.
    if (!m_bShown || m_nDrawCount == 0 || pApp->m_bInputSuspended) return;
    if (pApp->m_bChangingDisplay) {
        // What was just painted may not survive the change of display, so the next draw starts
        // with the backdrop.
        m_nDrawCount = 0;
        return;
    }
    if (bPlayerView) {
        DrawPlayerView(pMode, nProgress, nTarget, bWaiting, bHeader, nHeaderNumber);
    } else {
        DrawSingleBar(pMode, nProgress, nTarget, bWaiting, nWaitText);
    }
    pMode->Flip(FALSE);
}

void CProgressScreen::DrawFull(CVidMode* pMode) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    const RECT rScreen = ScreenRect();
    const POINT o = Origin();
    for (int i = 0; i < PROGRESS_BORDERS; i++) {
        const UI_PANEL_INFO& r = pApp->m_borderPanels[i];
        if (r.m_nWidth == 0 || r.m_nHeight == 0) continue;
        RECT rSource = {0, 0, L(r.m_nWidth), L(r.m_nHeight)};
        m_mosBorders[i].Draw(L(r.m_nX), L(r.m_nY), rSource, rScreen, 1);
    }
    m_mosFrame.Draw(o.x, o.y, rScreen, rScreen, 1);
    CVidVnt* pVnt = dynamic_cast<CVidVnt*>(pMode);
    CString sText;
    if (!m_bTravel) {
        // LockBackSurface comes last in the test, so a missing text or mode never leaves a lock
        // without its UnlockBackSurface.
        if (m_strrefTitle != 0 && Fetch(m_strrefTitle, sText) && pVnt != nullptr && pVnt->LockBackSurface(rScreen)) {
            DrawCentredText(pVnt, sText, o.x + L(PROGRESS_TEXT_CENTRE_X), o.y + L(PROGRESS_TEXT_TOP) + 8);
            pVnt->UnlockBackSurface();
        }
    } else {
        m_mosPicture.Draw(o.x + L(PROGRESS_PICTURE_X), o.y + L(PROGRESS_PICTURE_Y), rScreen, rScreen, 1);
        if (m_strrefTravelText != 0 && Fetch(m_strrefTravelText, sText) && pVnt != nullptr &&
            pVnt->LockBackSurface(rScreen)) {
            DrawCentredText(pVnt, sText, o.x + L(PROGRESS_TEXT_CENTRE_X), o.y + L(PROGRESS_TEXT_TOP) + 8 * m_nScale);
            pVnt->UnlockBackSurface();
        }
    }
    m_nDrawCount++;
}

void CProgressScreen::DrawSingleBar(CVidMode* pMode, LONG nProgress, LONG nTarget, BOOL bWaiting, LONG nWaitText) {
    const RECT rScreen = ScreenRect();
    const POINT o = Origin();
    const int s = m_nScale;
    const int E = o.x + SingleFillEnd(nProgress, nTarget);
    const int nFillX = o.x + L(PROGRESS_FILL_X);
    const int nFillY = o.y + L(PROGRESS_FILL_Y);
    m_mosBarBack.Draw(o.x + L(PROGRESS_BAR_BACK_X), o.y + L(PROGRESS_BAR_BACK_Y), SizeRect(m_mosBarBack.Size()),
                      rScreen, 1);
    if (!bWaiting) {
        // The still skull is for a bar that is not waiting; a waiting one gets the animated skull
        // further down, at the same place.
        CDisplayMosaic& cSkull =
            ReachesFull(static_cast<float>(nProgress), static_cast<float>(nTarget)) ? m_mosSkullFull : m_mosSkull;
        cSkull.Draw(o.x + L(PROGRESS_SKULL_X), o.y + L(PROGRESS_SKULL_Y), SizeRect(m_mosSkullFull.Size()), rScreen, 1);
    }
    RECT rFill = {0, 0, E - nFillX, L(PROGRESS_FILL_HEIGHT)};
    RECT rFillClip = {nFillX, 0, E, rScreen.bottom};
    m_mosBar.Draw(nFillX, nFillY, rFill, rFillClip, 1);
    m_mosBarCap.Draw(E, nFillY + L(PROGRESS_CAP_DY), SizeRect(m_mosBarCap.Size()), rScreen, 1);
    if (!bWaiting) return;
    CVidVnt* pVnt = dynamic_cast<CVidVnt*>(pMode);
    if (pVnt == nullptr || !pVnt->LockBackSurface(rScreen)) return;
    CString sText;
    if (m_fontText.IsHeld() && Fetch(nWaitText, sText)) {
        pVnt->RenderTextOnBack(&m_fontText, sText, o.x + L(PROGRESS_BAR_BACK_X) + 16 * s,
                               o.y + L(PROGRESS_BAR_BACK_Y) + 28 * s, rScreen, 0, 1);
    }
    if (m_cellSkull.IsHeld()) {
        // Each draw moves one frame on, back to 0 after the last, so the animation runs at the
        // rate of the draws.
        if (m_cellSkull.IsLastFrame(TRUE)) {
            m_cellSkull.SetFrame(0);
        } else {
            m_cellSkull.NextFrame();
        }
        m_cellSkull.ConvertPalette(0);
        pVnt->RenderCellOnBack(&m_cellSkull, o.x + L(PROGRESS_SKULL_X), o.y + L(PROGRESS_SKULL_Y), rScreen, 1, 1);
    }
    pVnt->UnlockBackSurface();
}

void CProgressScreen::DrawPlayerView(CVidMode* pMode, LONG nProgress, LONG nTarget, BOOL bWaiting, BOOL bHeader,
                                     LONG nHeaderNumber) {
    CKestraTalvik* pApp = g_pKestraTalvik;
    const RECT rScreen = ScreenRect();
    const POINT o = Origin();
    CVidVnt* pVnt = dynamic_cast<CVidVnt*>(pMode);
    if (bHeader && pVnt != nullptr && pVnt->LockBackSurface(rScreen)) {
        const int x = o.x + L(PROGRESS_HEADER_CENTRE_X);
        CString sText;
        if (Fetch(PROGRESS_STRREF_HEADER1, sText)) DrawCentredText(pVnt, sText, x, o.y + L(PROGRESS_HEADER_Y1));
        if (Fetch(PROGRESS_STRREF_HEADER2, sText)) DrawCentredText(pVnt, sText, x, o.y + L(PROGRESS_HEADER_Y2));
        sText.Format("%d", static_cast<int>(nHeaderNumber));
        DrawCentredText(pVnt, sText, x, o.y + L(PROGRESS_HEADER_Y3));
        // Given back before the cells, because each cell draws its mosaics first and then takes
        // the lock itself for the name.
        pVnt->UnlockBackSurface();
    }
    CNetwork& cNetwork = pApp->cNetwork;
    const CProgressBar& cBar = pApp->m_cProgressBar;
    for (int nRow = 0; nRow < 2; nRow++) {
        for (int nColumn = 0; nColumn < 3; nColumn++) {
            // Slots run down the columns: column 0 holds 0 and 1, column 1 holds 2 and 3, and row
            // 1 of column 2 is 1 + 2 * 2 = 5.
            int nSlot = nRow + 2 * nColumn;
            if (cNetwork.GetPlayerID(nSlot) == 0) continue;
            CString sName;
            cNetwork.GetPlayerName(nSlot, sName);
            if (nSlot == cNetwork.m_nLocalPlayerSlot) {
                DrawPlayerCell(pVnt, nRow, nColumn, sName, bWaiting, static_cast<DWORD>(nProgress),
                               static_cast<DWORD>(nTarget));
            } else {
                SHORT n = static_cast<SHORT>(nSlot);
                DrawPlayerCell(pVnt, nRow, nColumn, sName, cBar.GetPlayerStatusFlag(n),
                               static_cast<DWORD>(cBar.GetPlayerProgress(n)),
                               static_cast<DWORD>(cBar.GetPlayerTarget(n)));
            }
        }
    }
}

void CProgressScreen::DrawPlayerCell(CVidVnt* pVnt, int nRow, int nColumn, const CString& sName, BOOL bWaiting,
                                     DWORD nProgress, DWORD nTarget) {
    const RECT rScreen = ScreenRect();
    const POINT o = Origin();
    // X and Y leave Origin out because PlayerFillEnd works without it; x and y are the same corner
    // on the screen.
    const int X = L(PROGRESS_GRID_X) + L(PROGRESS_GRID_DX) * nColumn;
    const int Y = L(PROGRESS_GRID_Y) + L(PROGRESS_GRID_DY) * nRow;
    const int x = o.x + X;
    const int y = o.y + Y;
    const RECT rCell = {x, y, x + L(PROGRESS_GRID_DX), y + L(PROGRESS_GRID_DY)};
    m_mosPlayerBack.Draw(x, y + L(PROGRESS_CELL_BACK_DY), SizeRect(m_mosPlayerBack.Size()), rCell, 1);

    // A full player keeps the full skull. For one who waits, a remainder of 9 to 15 out of 0 to 15
    // picks it, about 7 draws in 16.
    BOOL bFull = ReachesFull(static_cast<float>(nProgress), static_cast<float>(nTarget));
    // A player who waits for the others has a flickering skull.
    if (!bFull && bWaiting) bFull = WinRand() % 16 > 8;
    CDisplayMosaic& cSkull = bFull ? m_mosPlayerSkullFull : m_mosPlayerSkull;
    cSkull.Draw(x + L(PROGRESS_CELL_SKULL_DX), y + L(PROGRESS_CELL_SKULL_DY), SizeRect(m_mosPlayerSkullFull.Size()),
                rCell, 1);

    const int F = o.x + PlayerFillEnd(X, nProgress, nTarget);
    const int nFillX = x + L(PROGRESS_CELL_FILL_DX);
    const int nFillY = y + L(PROGRESS_CELL_FILL_DY);
    // The bar is drawn at its whole size, and this clip, which ends at F, makes the length.
    RECT rFillClip = {nFillX, y, F, y + L(PROGRESS_GRID_DY)};
    m_mosPlayerBar.Draw(nFillX, nFillY, SizeRect(m_mosPlayerBar.Size()), rFillClip, 1);
    m_mosPlayerCap.Draw(F, nFillY + L(PROGRESS_CELL_CAP_DY), SizeRect(m_mosPlayerCap.Size()), rCell, 1);

    if (pVnt == nullptr || !m_fontText.IsHeld() || !pVnt->LockBackSurface(rScreen)) return;
    const int nNameX = x + L(PROGRESS_CELL_NAME_DX);
    // A name wider than 98 pixels, or 196 at double size, is cut at the side; the height is not
    // limited.
    RECT rName = {nNameX, 0, nNameX + L(PROGRESS_CELL_NAME_WIDTH), rScreen.bottom};
    pVnt->RenderTextOnBack(&m_fontText, sName, nNameX, y + L(PROGRESS_CELL_NAME_DY), rName, 0, 1);
    pVnt->UnlockBackSurface();
}
