#include "movies/MovieSubtitles.h"

#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkUtil.h"
#include "res/types/Tk2DArray.h"
#include "screens/KestraProjectorDoor.h"
#include "screens/KestraScreenDoor.h"
#include "video/TkVidFont.h"
#include "video/TkVidVnt.h"

CMovieSubtitles* g_pMovieSubtitles = nullptr;

CMovieSubtitle* LoadMovieSubtitles(const CResRef& cMovie, DWORD& rgbColor) {
    C2DArray cTable;
    cTable.Load(cMovie);
    if (!cTable.Demand()) return nullptr;
    cTable.Release();
    return BuildMovieSubtitles(cTable, cMovie, rgbColor);
}

CMovieSubtitle* BuildMovieSubtitles(const C2DArray& cTable, const CResRef& cMovie, DWORD& rgbColor) {
    const int nRows = cTable.GetRowCount();
    if (nRows < 3) return nullptr;
    CMovieSubtitle* pList = new (std::nothrow) CMovieSubtitle[static_cast<size_t>(nRows - 2)];
    DWORD nColor = 0;
    for (int i = 0; i < 3; i++) {
        POINT pt = {0, i};
        nColor |= (static_cast<DWORD>(cTable.GetLongAt(pt)) & 0xFF) << (8 * i);
    }
    rgbColor = nColor;
    if (pList == nullptr) return nullptr;
    for (int i = 0; i < nRows - 3; i++) {
        POINT ptFrame = {0, i + 3};
        POINT ptText = {1, i + 3};
        pList[i].m_nStartFrame = cTable.GetLongAt(ptFrame);
        LONG nStrRef = cTable.GetLongAt(ptText);
        if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->FetchText(nStrRef, pList[i].m_sText)) {
            PlatformLog("Subtitles of %s: string %ld not found, shown without text",
                        static_cast<LPCSTR>(cMovie.GetResRefString()), static_cast<long>(nStrRef));
            pList[i].m_sText.Empty();
        }
    }
    pList[nRows - 3].m_nStartFrame = 0;
    pList[nRows - 3].m_sText.Empty();
    return pList;
}

// ---------------------------------------------------------------------------
// The track

CMovieSubtitles::CMovieSubtitles(CMovieSubtitle* pItems)
    : m_nFrame(0), m_pItems(pItems), m_nNextItem(0), m_rgbColor(0xFFFFFF) {}

CMovieSubtitles::~CMovieSubtitles() { delete[] m_pItems; }

void CMovieSubtitles::Reset() {
    m_nFrame = 0;
    m_nNextItem = 0;
    m_sText.Empty();
}

void CMovieSubtitles::NextFrame() {
    m_nFrame++;
    if (m_pItems == nullptr) return;
    const CMovieSubtitle& cNext = m_pItems[m_nNextItem];
    // A start frame of 0 ends the list; the last text stays.
    if (cNext.m_nStartFrame > 0 && m_nFrame >= cNext.m_nStartFrame) {
        m_sText = cNext.m_sText;
        m_nNextItem++;
    }
}

// The length of the character at p: two bytes for a double-byte pair.
static int CharLength(const CString& sText, int p) {
    return p + 1 < sText.GetLength() && IsLeadByte(static_cast<BYTE>(sText[p])) ? 2 : 1;
}

int CMovieSubtitles::BreakLines(CVidFont& cFont, const CString& sText, int nAvailable, CString* pLines) {
    if (sText.IsEmpty()) return 0;
    if (cFont.GetTextWidth(sText, TRUE) < nAvailable) {
        pLines[0] = sText;
        return 1;
    }
    CString sRest = sText;
    int nLines = 0;
    while (!sRest.IsEmpty() && nLines < CMOVIESUBTITLES_MAX_LINES) {
        if (cFont.GetTextWidth(sRest, TRUE) <= nAvailable) {
            pLines[nLines++] = sRest;
            break;
        }
        // Characters go on the line until it is wider than the room; it
        // then ends at its last space, which is dropped.
        int nFits = 0, nPast = 0, nSpace = -1;
        while (nPast < sRest.GetLength()) {
            int nNext = nPast + CharLength(sRest, nPast);
            if (sRest[nPast] == ' ') nSpace = nPast;
            if (cFont.GetTextWidth(sRest.Left(nNext), TRUE) > nAvailable) break;
            nPast = nNext;
            nFits = nPast;
        }
        if (nSpace >= 0) {
            pLines[nLines++] = sRest.Left(nSpace);
            sRest = sRest.Mid(nSpace + 1);
        } else {
            // A word wider than the room is cut where it passes (at least
            // one character, so the text always moves on).
            if (nFits == 0) nFits = CharLength(sRest, 0);
            pLines[nLines++] = sRest.Left(nFits);
            sRest = sRest.Mid(nFits);
        }
    }
    return nLines;
}

// The lines of the current text and where each is drawn (the pen on its
// baseline), in a band of the screen; none when there is nothing to draw.
int CMovieSubtitles::Layout(CVidFont& cFont, int nLeft, int nTop, int nWidth, CString* pLines, POINT* pPlaces) {
    const int nScreenWidth = g_nScreenWidth, nScreenHeight = g_nScreenHeight;
    const int nLineHeight = cFont.GetLineHeight(TRUE);
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize) {
        nWidth += nLeft;
        nLeft /= 2;
    }
    // The band is never less than four lines high.
    if (nScreenHeight - nTop <= CMOVIESUBTITLES_MAX_LINES * nLineHeight) {
        nTop = nScreenHeight - CMOVIESUBTITLES_MAX_LINES * nLineHeight;
    }
    const int nAvailable = nWidth - CMOVIESUBTITLES_MARGIN;
    const int nMargin = nLeft + CMOVIESUBTITLES_MARGIN;
    int nLines = BreakLines(cFont, m_sText, nAvailable, pLines);
    BOOL bCentred = nLines == 1 && cFont.GetTextWidth(m_sText, TRUE) < nAvailable;
    for (int i = 0; i < nLines; i++) {
        pPlaces[i].x = bCentred ? nScreenWidth / 2 - cFont.GetTextWidth(pLines[i], TRUE) / 2 : nMargin;
        pPlaces[i].y = nTop + nLineHeight * (i + 1);
    }
    return nLines;
}

// The movie screen's subtitle font, with its glyphs held; null when it
// cannot be had.
static CVidFont* DemandFont() {
    if (g_pKestraTalvik == nullptr) return nullptr;
    auto* pProjector = dynamic_cast<CKestraProjectorDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_PROJECTOR));
    if (pProjector == nullptr || !pProjector->m_font.DemandGlyphs()) return nullptr;
    return &pProjector->m_font;
}

namespace {

// The current text's lines in a band and where each is drawn.
struct SLaidOut {
    SLaidOut(CMovieSubtitles& cSubtitles, CVidFont& cFont, int nLeft, int nTop, int nWidth)
        : nLines(cSubtitles.Layout(cFont, nLeft, nTop, nWidth, asLines, aPlaces)) {}
    CString asLines[CMOVIESUBTITLES_MAX_LINES];
    POINT aPlaces[CMOVIESUBTITLES_MAX_LINES];
    int nLines;
};

// Each line drawn by fnText (text, x, y) in black one pixel down and to the
// right, then in the subtitle's colour over it; the font keeps its own
// colours after.
template <class Text>
void DrawShadowed(CVidFont& cFont, const SLaidOut& cLines, DWORD rgbColor, Text fnText) {
    const DWORD rgbForeground = cFont.m_rgbForeground, rgbBackground = cFont.m_rgbBackground;
    for (int i = 0; i < cLines.nLines; i++) {
        cFont.SetColor(0, 0);
        fnText(cLines.asLines[i], cLines.aPlaces[i].x + 1, cLines.aPlaces[i].y + 1);
        cFont.SetColor(rgbColor, 0);
        fnText(cLines.asLines[i], cLines.aPlaces[i].x, cLines.aPlaces[i].y);
    }
    cFont.SetColor(rgbForeground, rgbBackground);
}

}  // namespace

void CMovieSubtitles::Render(int nLeft, int nTop, int nWidth, int /*nHeight*/) {
    if (m_sText.IsEmpty() || g_pKestraTalvik == nullptr) return;
    CTalvikScreen* pActive = g_pKestraTalvik->GetActiveScreen();
    CVidVnt* pMode = pActive != nullptr ? dynamic_cast<CVidVnt*>(pActive->m_pVidMode) : nullptr;
    if (pMode == nullptr) return;
    CVidFont* pFont = DemandFont();
    if (pFont == nullptr) return;
    const SLaidOut cLines(*this, *pFont, nLeft, nTop, nWidth);
    RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    if (pMode->LockBackSurface(rScreen)) {
        DrawShadowed(*pFont, cLines, m_rgbColor, [&](const CString& sLine, int x, int y) {
            pMode->RenderTextOnBack(pFont, sLine, x, y, rScreen, 0, TRUE);
        });
        pMode->UnlockBackSurface();
    }
    pFont->ReleaseGlyphs();
}

void CMovieSubtitles::Render3d(int nLeft, int nTop, int nWidth, int /*nHeight*/) {
    if (m_sText.IsEmpty()) return;
    CVidFont* pFont = DemandFont();
    if (pFont == nullptr) return;
    const SLaidOut cLines(*this, *pFont, nLeft, nTop, nWidth);
    RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    DrawShadowed(*pFont, cLines, m_rgbColor,
                 [&](const CString& sLine, int x, int y) { pFont->RenderString3d(sLine, x, y, rScreen, 0, TRUE); });
    pFont->ReleaseGlyphs();
}
