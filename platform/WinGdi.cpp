// System fonts through fontconfig (finding the file of a face) and FreeType
// (sizing, measuring and rasterising glyphs), drawn monochrome into the
// pixels of a locked surface.
#include "WinGdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "WinDebug.h"

namespace {

// Owns its FreeType face, which DeleteObject gives back. The metrics are taken in whole pixels
// once the face is sized, and the size does not change afterwards.
struct CGdiFont {
    FT_Face m_face = nullptr;
    LONG m_nAscent = 0;
    // Counted as a positive distance below the baseline, so ascent plus descent is the full line
    // height.
    LONG m_nDescent = 0;
    LONG m_nCharHeight = 0;
    LONG m_nWeight = FW_NORMAL;
};

struct CGdiPen {
    COLORREF m_rgb = 0;
};

struct CGdiBrush {
    COLORREF m_rgb = 0;
};

// A drawing target over pixels it does not own: m_pBits is borrowed, so it must stay valid as long
// as anything is drawn through this context. The selected font, pen and brush are borrowed too,
// and DeleteObject clears them here when they go.
struct CGdiDC {
    BYTE* m_pBits = nullptr;
    LONG m_nPitch = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    EDrawFormat m_eFormat = DRAWFMT_32;
    CGdiFont* m_pFont = nullptr;
    CGdiPen* m_pPen = nullptr;
    CGdiBrush* m_pBrush = nullptr;
    COLORREF m_rgbText = 0;
    int m_nBkMode = OPAQUE;
};

// One lock for everything: FreeType faces and the library are not safe to
// share between threads, and the registries below are what keeps a stale or
// foreign handle from ever being dereferenced.
std::mutex g_gdiMutex;
FT_Library g_ftLibrary = nullptr;
// Makes a failed start final: Library does not try again, so the message is logged once and each
// later font request fails quickly.
bool g_bFtFailed = false;

std::set<CGdiFont*>& LiveFonts() {
    static std::set<CGdiFont*>* s_pSet = new std::set<CGdiFont*>;
    return *s_pSet;
}
std::set<CGdiPen*>& LivePens() {
    static std::set<CGdiPen*>* s_pSet = new std::set<CGdiPen*>;
    return *s_pSet;
}
std::set<CGdiBrush*>& LiveBrushes() {
    static std::set<CGdiBrush*>* s_pSet = new std::set<CGdiBrush*>;
    return *s_pSet;
}
// The stock system font, made on first use and never deleted.
CGdiFont* g_pSystemFont = nullptr;
std::set<CGdiDC*>& LiveDCs() {
    static std::set<CGdiDC*>* s_pSet = new std::set<CGdiDC*>;
    return *s_pSet;
}

// Call with g_gdiMutex held, and keep holding it while the result is used, as
// PlatformDeleteSurfaceDC could otherwise free it. A null handle gives null because the set holds
// only allocated objects.
CGdiDC* FindDC(HDC hDC) {
    CGdiDC* p = static_cast<CGdiDC*>(hDC);
    return LiveDCs().count(p) != 0 ? p : nullptr;
}

// Call with g_gdiMutex held; the lazy start below has no other protection.
FT_Library Library() {
    if (g_ftLibrary == nullptr && !g_bFtFailed) {
        if (FT_Init_FreeType(&g_ftLibrary) != 0) {
            g_ftLibrary = nullptr;
            g_bFtFailed = true;
            PlatformLog("fonts: the font engine could not be started; system fonts are unavailable");
        }
    }
    return g_ftLibrary;
}

// The font file and face index fontconfig offers for a face name.
bool FindFontFile(const char* szFace, int nWeight, std::string* pFile, int* pIndex) {
    if (FcInit() == FcFalse) return false;
    // The name is passed as a family, never parsed: a face name may hold the
    // characters fontconfig's name syntax gives meaning to.
    FcPattern* pPattern = FcPatternCreate();
    if (pPattern == nullptr) return false;
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(szFace));
    // Only two weights are asked for: 600 and above is bold, so 700 gives bold, while 400 or 0
    // gives regular.
    FcPatternAddInteger(pPattern, FC_WEIGHT, nWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Asks for outline fonts, since CreateFontLocked then sizes the face to whatever height was
    // requested.
    FcPatternAddBool(pPattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the match: they apply the configured aliases and fill in
    // the defaults that FcFontMatch works from. The match is the nearest font, so its family may
    // differ from the name asked for.
    FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    FcPattern* pMatch = FcFontMatch(nullptr, pPattern, &result);
    FcPatternDestroy(pPattern);
    if (pMatch == nullptr) return false;
    FcChar8* szFile = nullptr;
    int nIndex = 0;
    bool bFound = FcPatternGetString(pMatch, FC_FILE, 0, &szFile) == FcResultMatch && szFile != nullptr;
    if (bFound) {
        *pFile = reinterpret_cast<const char*>(szFile);
        if (FcPatternGetInteger(pMatch, FC_INDEX, 0, &nIndex) != FcResultMatch) nIndex = 0;
        *pIndex = nIndex;
    }
    // szFile points into pMatch, so the path had to be copied into *pFile before this.
    FcPatternDestroy(pMatch);
    return bFound;
}

// Rounds a 26.6 fixed-point length, with 64 units to the pixel, up to whole pixels: 64 gives 1,
// while 65 gives (65 + 63) >> 6 = 2. Rounding up keeps a partly covered row inside the reported
// height.
LONG Ceil26(FT_Pos v) { return static_cast<LONG>((v + 63) >> 6); }

// Windows-1252 for the bytes 0x80 to 0x9F; 0 where the code page has no
// character. The other bytes are Latin-1.
const FT_ULong s_aCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// For example 0x80 becomes 0x20AC, 0x41 stays 0x41, and 0x81, which has a zero in the table,
// becomes the replacement character 0xFFFD.
FT_ULong CodePoint(BYTE c) {
    if (c >= 0x80 && c <= 0x9F) {
        FT_ULong u = s_aCp1252[c - 0x80];
        return u != 0 ? u : 0xFFFD;
    }
    return c;
}

// Loads a character's glyph into the face's slot, rendered monochrome when
// bRender is set. FALSE when the font cannot give it.
bool LoadGlyph(CGdiFont* pFont, BYTE c, bool bRender) {
    // The monochrome hinting target is set even when nothing is rendered, so that measuring
    // through Advance and drawing through ExtTextOutA get the same advance for a character.
    FT_Int32 nFlags = FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (bRender) nFlags |= FT_LOAD_RENDER;
    if (FT_Load_Char(pFont->m_face, CodePoint(c), nFlags) != 0) return false;
    // ExtTextOutA reads the bitmap as one bit a pixel, so a glyph delivered in any other pixel
    // mode is refused here.
    return !bRender || pFont->m_face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
}

// Rounds the 26.6 advance to the nearest pixel: 416 units (6.5 pixels) give 448 >> 6 = 7. A glyph
// that cannot load counts as 0, which is also how far ExtTextOutA moves for it without pDx. The
// call overwrites the face's glyph slot.
LONG Advance(CGdiFont* pFont, BYTE c) {
    if (!LoadGlyph(pFont, c, false)) return 0;
    return static_cast<LONG>((pFont->m_face->glyph->advance.x + 32) >> 6);
}

// Does no bounds check: the caller must have cut x and y to the surface. A COLORREF holds red in
// its low byte, so 0x000080FF is red 255, green 128, blue 0; it is stored as 0xFC00 in 565, 0x7E00
// in 555 and 0x00FF8000 in 32 bits.
void PutPixel(CGdiDC* pDC, int x, int y, COLORREF rgb) {
    BYTE* p = pDC->m_pBits + static_cast<ptrdiff_t>(y) * pDC->m_nPitch;
    DWORD r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    switch (pDC->m_eFormat) {
        case DRAWFMT_565: {
            WORD v = static_cast<WORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            // Copied bytewise, so the row address need not be aligned for a WORD.
            std::memcpy(p + static_cast<ptrdiff_t>(x) * 2, &v, 2);
            break;
        }
        case DRAWFMT_555: {
            WORD v = static_cast<WORD>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            std::memcpy(p + static_cast<ptrdiff_t>(x) * 2, &v, 2);
            break;
        }
        case DRAWFMT_24: {
            BYTE* q = p + static_cast<ptrdiff_t>(x) * 3;
            // Three-byte pixels lie in memory as blue, green, red.
            q[0] = static_cast<BYTE>(b);
            q[1] = static_cast<BYTE>(g);
            q[2] = static_cast<BYTE>(r);
            break;
        }
        case DRAWFMT_32: {
            DWORD v = (r << 16) | (g << 8) | b;
            std::memcpy(p + static_cast<ptrdiff_t>(x) * 4, &v, 4);
            break;
        }
    }
}

}  // namespace

namespace {

// CreateFontA under the lock.
CGdiFont* CreateFontLocked(int nHeight, int nWeight, const std::string& sFace) {
    FT_Library library = Library();
    if (library == nullptr) return nullptr;
    std::string sFile;
    int nIndex = 0;
    if (!FindFontFile(sFace.c_str(), nWeight, &sFile, &nIndex)) {
        PlatformLog("fonts: no installed font can stand for the face \"%s\"", sFace.c_str());
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, sFile.c_str(), nIndex, &face) != 0) {
        PlatformLog("fonts: the font file %s for the face \"%s\" cannot be opened", sFile.c_str(), sFace.c_str());
        return nullptr;
    }
    FT_Error err;
    // The sign chooses what the height measures. A positive height is the whole cell, ascender to
    // descender, passed in 26.6 units (20 becomes 1280). A negative one is the em size, so -12
    // asks for 12 pixels, and 0 falls back to 16.
    if (nHeight > 0) {
        FT_Size_RequestRec req = {FT_SIZE_REQUEST_TYPE_CELL, 0, static_cast<FT_Long>(nHeight) << 6, 0, 0};
        err = FT_Request_Size(face, &req);
    } else {
        err = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(nHeight < 0 ? -nHeight : 16));
    }
    if (err != 0) {
        PlatformLog("fonts: the font file %s cannot be sized to %d pixels", sFile.c_str(), nHeight);
        // No CGdiFont owns the face yet, so it has to be given back here.
        FT_Done_Face(face);
        return nullptr;
    }
    CGdiFont* pFont = new CGdiFont;
    pFont->m_face = face;
    pFont->m_nAscent = Ceil26(face->size->metrics.ascender);
    // FreeType gives the descender as negative below the baseline, so it is negated before
    // rounding: -200 units become 200, then 4 pixels.
    pFont->m_nDescent = Ceil26(-face->size->metrics.descender);
    pFont->m_nCharHeight = static_cast<LONG>(face->size->metrics.y_ppem);
    pFont->m_nWeight = nWeight != FW_DONTCARE ? nWeight : FW_NORMAL;
    LiveFonts().insert(pFont);
    return pFont;
}

}  // namespace

HFONT CreateFontA(int nHeight, int /*nWidth*/, int /*nEscapement*/, int /*nOrientation*/, int nWeight,
                  DWORD /*bItalic*/, DWORD /*bUnderline*/, DWORD /*bStrikeOut*/, DWORD /*nCharSet*/,
                  DWORD /*nOutPrecision*/, DWORD /*nClipPrecision*/, DWORD /*nQuality*/, DWORD /*nPitchAndFamily*/,
                  LPCSTR szFaceName) {
    // At most 128 bytes of the name are read, so a longer name is cut there. A null name is
    // treated as an empty one.
    std::string sFace = szFaceName != nullptr ? std::string(szFaceName, strnlen(szFaceName, 128)) : std::string();
    // Sizes beyond any screen are refused rather than handed to the rasteriser.
    if (nHeight < -2048 || nHeight > 2048) return nullptr;
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    return CreateFontLocked(nHeight, nWeight, sFace);
}

HGDIOBJ GetStockObject(int nObject) {
    if (nObject != SYSTEM_FONT) return nullptr;
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    // If creation fails the pointer stays null, so the next call tries again. The font is also in
    // LiveFonts, which is what lets SelectObject accept it.
    if (g_pSystemFont == nullptr) g_pSystemFont = CreateFontLocked(GDI_SYSTEM_FONT_HEIGHT, FW_NORMAL, std::string());
    return g_pSystemFont;
}

// Style and width are not used: Polygon draws its outline one pixel wide whatever is passed.
HPEN CreatePen(int /*nStyle*/, int /*nWidth*/, COLORREF rgb) {
    CGdiPen* pPen = new CGdiPen;
    // Drops the top byte, leaving only the three colour channels.
    pPen->m_rgb = rgb & 0x00FFFFFF;
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    LivePens().insert(pPen);
    return pPen;
}

HBRUSH CreateSolidBrush(COLORREF rgb) {
    CGdiBrush* pBrush = new CGdiBrush;
    pBrush->m_rgb = rgb & 0x00FFFFFF;
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    LiveBrushes().insert(pBrush);
    return pBrush;
}

// Handles carry no type, so the address is looked up in each registry in turn and followed only
// once one of them has claimed it. Live objects have distinct addresses, so at most one can match.
// A null or already deleted handle matches none and returns FALSE.
BOOL DeleteObject(HGDIOBJ hObject) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    if (hObject != nullptr && hObject == g_pSystemFont) return TRUE;  // a stock object stays
    CGdiPen* pPen = static_cast<CGdiPen*>(hObject);
    if (LivePens().erase(pPen) != 0) {
        // The pen is taken out of each context that still has it selected; otherwise the next
        // Polygon there would read freed memory. Brushes and fonts are handled the same way below.
        for (CGdiDC* pDC : LiveDCs()) {
            if (pDC->m_pPen == pPen) pDC->m_pPen = nullptr;
        }
        delete pPen;
        return TRUE;
    }
    CGdiBrush* pBrush = static_cast<CGdiBrush*>(hObject);
    if (LiveBrushes().erase(pBrush) != 0) {
        for (CGdiDC* pDC : LiveDCs()) {
            if (pDC->m_pBrush == pBrush) pDC->m_pBrush = nullptr;
        }
        delete pBrush;
        return TRUE;
    }
    CGdiFont* pFont = static_cast<CGdiFont*>(hObject);
    if (LiveFonts().erase(pFont) == 0) return FALSE;
    for (CGdiDC* pDC : LiveDCs()) {
        if (pDC->m_pFont == pFont) pDC->m_pFont = nullptr;
    }
    // Done under the lock because closing a face changes the library shared by all fonts.
    FT_Done_Face(pFont->m_face);
    delete pFont;
    return TRUE;
}

// The kind of object decides which slot is replaced, and the previous object of that slot is
// returned for the caller to put back. A new context has empty slots, so a null result can mean
// either that nothing was selected before or that the call failed.
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    CGdiDC* pDC = FindDC(hDC);
    if (pDC == nullptr) return nullptr;
    CGdiPen* pPen = static_cast<CGdiPen*>(hObject);
    if (pPen != nullptr && LivePens().count(pPen) != 0) {
        CGdiPen* pOld = pDC->m_pPen;
        pDC->m_pPen = pPen;
        return pOld;
    }
    CGdiBrush* pBrush = static_cast<CGdiBrush*>(hObject);
    if (pBrush != nullptr && LiveBrushes().count(pBrush) != 0) {
        CGdiBrush* pOld = pDC->m_pBrush;
        pDC->m_pBrush = pBrush;
        return pOld;
    }
    CGdiFont* pFont = static_cast<CGdiFont*>(hObject);
    // A null object gets this far and clears the font, so putting back a null that was returned
    // for a font works. A handle found in none of the registries is refused and changes nothing.
    if (pFont != nullptr && LiveFonts().count(pFont) == 0) return nullptr;
    CGdiFont* pOld = pDC->m_pFont;
    pDC->m_pFont = pFont;
    return pOld;
}

int SetBkMode(HDC hDC, int nMode) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    CGdiDC* pDC = FindDC(hDC);
    // 0 reports failure: a context that is not live, or a mode other than the two accepted. The
    // stored mode is then left as it was.
    if (pDC == nullptr || (nMode != TRANSPARENT && nMode != OPAQUE)) return 0;
    int nOld = pDC->m_nBkMode;
    pDC->m_nBkMode = nMode;
    return nOld;
}

COLORREF SetTextColor(HDC hDC, COLORREF rgbColor) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    CGdiDC* pDC = FindDC(hDC);
    if (pDC == nullptr) return GDI_ERROR;
    COLORREF rgbOld = pDC->m_rgbText;
    // Takes effect for later ExtTextOutA calls; pixels already written keep their colour.
    pDC->m_rgbText = rgbColor & 0x00FFFFFF;
    return rgbOld;
}

BOOL GetTextExtentPoint32A(HDC hDC, LPCSTR szText, int nCount, SIZE* pSize) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    CGdiDC* pDC = FindDC(hDC);
    // A null text is accepted with a count of 0; the result is then width 0 with the full line
    // height.
    if (pDC == nullptr || pDC->m_pFont == nullptr || pSize == nullptr || nCount < 0 ||
        (szText == nullptr && nCount > 0)) {
        return FALSE;
    }
    LONGLONG nWidth = 0;
    // Adds advances that are already rounded one by one, as ExtTextOutA does without pDx, so the
    // measured width equals the distance the pen travels. The sum is 64-bit and is capped when
    // stored.
    for (int i = 0; i < nCount; i++) nWidth += Advance(pDC->m_pFont, static_cast<BYTE>(szText[i]));
    pSize->cx = static_cast<LONG>(std::min<LONGLONG>(nWidth, 0x7FFFFFFF));
    pSize->cy = pDC->m_pFont->m_nAscent + pDC->m_pFont->m_nDescent;
    return TRUE;
}

BOOL GetTextMetricsA(HDC hDC, TEXTMETRICA* pMetrics) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    CGdiDC* pDC = FindDC(hDC);
    if (pDC == nullptr || pDC->m_pFont == nullptr || pMetrics == nullptr) return FALSE;
    CGdiFont* pFont = pDC->m_pFont;
    // Fields not set below are reported as zero.
    std::memset(pMetrics, 0, sizeof(*pMetrics));
    pMetrics->tmAscent = pFont->m_nAscent;
    pMetrics->tmDescent = pFont->m_nDescent;
    pMetrics->tmHeight = pFont->m_nAscent + pFont->m_nDescent;
    // The part of the line height beyond the em size: ascent 15 and descent 4 make 19, and with an
    // em of 16 the leading is 3. It is held at 0 when the em is taller than the line.
    pMetrics->tmInternalLeading = std::max<LONG>(0, pMetrics->tmHeight - pFont->m_nCharHeight);
    // The advance of the letter x stands for the average width; it is 0 if the font cannot load
    // that glyph.
    pMetrics->tmAveCharWidth = Advance(pFont, 'x');
    pMetrics->tmMaxCharWidth = Ceil26(pFont->m_face->size->metrics.max_advance);
    pMetrics->tmWeight = pFont->m_nWeight;
    return TRUE;
}

// The point (x, y) is the top left of the text line, not the baseline. When pDx is given it must
// hold nCount entries, which replace the font's own advances. Glyphs that cannot load or fall
// outside the clip are passed over, and the result is still TRUE.
BOOL ExtTextOutA(HDC hDC, int x, int y, UINT nOptions, const RECT* pRect, LPCSTR szText, UINT nCount, const INT* pDx) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    CGdiDC* pDC = FindDC(hDC);
    if (pDC == nullptr || pDC->m_pFont == nullptr || (szText == nullptr && nCount > 0)) return FALSE;
    CGdiFont* pFont = pDC->m_pFont;
    // Everything written stays inside the surface, and inside the rectangle
    // when clipping is asked for.
    LONG nLeft = 0, nTop = 0, nRight = pDC->m_nWidth, nBottom = pDC->m_nHeight;
    if ((nOptions & ETO_CLIPPED) != 0 && pRect != nullptr) {
        // The clip only ever shrinks the surface bounds. Right and bottom are exclusive, and if
        // the rectangle misses the surface the range is empty and the pixel tests below reject
        // everything.
        nLeft = std::max(nLeft, pRect->left);
        nTop = std::max(nTop, pRect->top);
        nRight = std::min(nRight, pRect->right);
        nBottom = std::min(nBottom, pRect->bottom);
    }
    // Positions are 64-bit so that an extreme x or a long run of advances cannot wrap round into
    // the visible range.
    LONGLONG nPen = x;
    const LONGLONG nBaseline = static_cast<LONGLONG>(y) + pFont->m_nAscent;
    for (UINT i = 0; i < nCount; i++) {
        BYTE c = static_cast<BYTE>(szText[i]);
        // Loading replaces the face's single glyph slot, so the slot and bitmap used below belong
        // to this character only until the next load.
        if (!LoadGlyph(pFont, c, true)) {
            nPen += pDx != nullptr ? pDx[i] : 0;
            continue;
        }
        FT_GlyphSlot slot = pFont->m_face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const LONGLONG nGlyphX = nPen + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline. With y = 10 and ascent 15 the baseline is
        // 25, and a bitmap_top of 12 puts the glyph's first row at 13.
        const LONGLONG nGlyphY = nBaseline - slot->bitmap_top;
        for (unsigned int row = 0; row < bm.rows; row++) {
            LONGLONG py = nGlyphY + row;
            if (py < nTop || py >= nBottom) continue;
            // Rows are stepped by the bitmap's pitch, since each row is padded to whole bytes or
            // more.
            const BYTE* pRow = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            for (unsigned int col = 0; col < bm.width; col++) {
                LONGLONG px = nGlyphX + col;
                if (px < nLeft || px >= nRight) continue;
                // The leftmost pixel is the highest bit: column 10 is in byte 1 under the mask
                // 0x80 >> 2 = 0x20. Only set bits are painted, so the surface shows through the
                // rest.
                if ((pRow[col >> 3] & (0x80 >> (col & 7))) != 0) {
                    PutPixel(pDC, static_cast<int>(px), static_cast<int>(py), pDC->m_rgbText);
                }
            }
        }
        nPen += pDx != nullptr ? pDx[i] : static_cast<LONGLONG>((slot->advance.x + 32) >> 6);
    }
    return TRUE;
}

BOOL TextOutA(HDC hDC, int x, int y, LPCSTR szText, int nCount) {
    // Must be refused before the cast, which would turn -1 into a huge count. The lock is left to
    // ExtTextOutA, because taking it here as well would deadlock.
    if (nCount < 0) return FALSE;
    return ExtTextOutA(hDC, x, y, 0, nullptr, szText, static_cast<UINT>(nCount), nullptr);
}

namespace {

// The pixels of a polygon's inside: those whose centres lie inside it by the
// alternate (even-odd) rule, row by row, cut to the surface.
void FillPolygonLocked(CGdiDC* pDC, const POINT* pPoints, int nCount, COLORREF rgb) {
    LONG nTop = pPoints[0].y, nBottom = pPoints[0].y;
    for (int i = 1; i < nCount; i++) {
        nTop = std::min(nTop, pPoints[i].y);
        nBottom = std::max(nBottom, pPoints[i].y);
    }
    // Clamping the rows to the surface first means that a polygon reaching far outside costs no
    // work for rows that cannot be seen. y1 is exclusive.
    const int y0 = static_cast<int>(std::max<LONG>(nTop, 0));
    const int y1 = static_cast<int>(std::min<LONG>(nBottom, pDC->m_nHeight));
    std::vector<double> aCross;
    for (int y = y0; y < y1; y++) {
        // Corners have whole-number coordinates, so a row centre at .5 cannot pass exactly through
        // one, and a corner shared by two edges is not counted twice.
        const double yc = y + 0.5;
        aCross.clear();
        for (int i = 0; i < nCount; i++) {
            const POINT& a = pPoints[i];
            const POINT& b = pPoints[(i + 1) % nCount];
            // A level edge cannot cross a row centre, and skipping it keeps the divisor yb - ya
            // below from being zero.
            if (a.y == b.y) continue;
            const double ya = a.y, yb = b.y;
            if ((yc < ya) == (yc < yb)) continue;  // this edge does not cross the row's centre
            // Where the edge meets the row centre. For an edge from (0, 0) to (10, 4), row 1 has
            // its centre at 1.5, which gives 1.5 * 10 / 4 = 3.75.
            aCross.push_back(a.x + (yc - ya) * (static_cast<double>(b.x) - a.x) / (yb - ya));
        }
        // The edges were visited in polygon order. Sorted, the crossings pair up as enter and
        // leave, and the gaps between pairs are the holes of the even-odd rule.
        std::sort(aCross.begin(), aCross.end());
        for (size_t k = 0; k + 1 < aCross.size(); k += 2) {
            // Pixel x is inside when its centre x + 0.5 lies in [a, b).
            double xa = std::max(std::ceil(aCross[k] - 0.5), 0.0);
            double xb = std::min(std::ceil(aCross[k + 1] - 0.5), static_cast<double>(pDC->m_nWidth));
            // Crossings at 3.75 and 8.2 give ceil(3.25) = 4 and ceil(7.7) = 8, so pixels 4 to 7
            // are set. As the right end is exclusive, two polygons sharing an edge do not both
            // fill the pixels along it.
            for (int x = static_cast<int>(xa); x < static_cast<int>(xb); x++) PutPixel(pDC, x, y, rgb);
        }
    }
}

// A one-pixel line from a to b, both ends included, cut to the surface: each
// step of the longer axis inside the surface sets the nearest pixel.
void DrawLineLocked(CGdiDC* pDC, POINT a, POINT b, COLORREF rgb) {
    // Widened before subtracting, because the difference of two far apart LONG coordinates may not
    // fit in a LONG.
    const LONGLONG dx = static_cast<LONGLONG>(b.x) - a.x, dy = static_cast<LONGLONG>(b.y) - a.y;
    // Stepping along the longer axis leaves no gaps, as the other axis then moves by at most one
    // pixel a step. A tie goes to x.
    const bool bXMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const LONGLONG nMajor0 = bXMajor ? a.x : a.y, nMajor1 = bXMajor ? b.x : b.y;
    const LONGLONG nMinor0 = bXMajor ? a.y : a.x;
    const LONGLONG nMajorD = bXMajor ? dx : dy, nMinorD = bXMajor ? dy : dx;
    const LONGLONG nLimit = bXMajor ? pDC->m_nWidth : pDC->m_nHeight;
    // The loop runs only over the part of the longer axis that lies on the surface, whichever way
    // the line points, so a line with distant ends takes no more steps than the surface is wide or
    // high.
    LONGLONG nFrom = std::max<LONGLONG>(std::min(nMajor0, nMajor1), 0);
    LONGLONG nTo = std::min<LONGLONG>(std::max(nMajor0, nMajor1), nLimit - 1);
    for (LONGLONG m = nFrom; m <= nTo; m++) {
        LONGLONG nMinor = nMinor0;
        // Zero means that both ends are the same point, and the single step then sets that one
        // pixel.
        if (nMajorD != 0) {
            // The nearest pixel to the exact line.
            double t = static_cast<double>(m - nMajor0) * static_cast<double>(nMinorD) / static_cast<double>(nMajorD);
            // The offset is measured from the line's true start, not from the clamped one, so
            // clipping does not shift the line. From (0, 0) to (4, 2), step 1 gives 0.5 and so y =
            // 1; step 3 gives 1.5 and so y = 2.
            nMinor = nMinor0 + static_cast<LONGLONG>(std::floor(t + 0.5));
        }
        LONGLONG x = bXMajor ? m : nMinor, y = bXMajor ? nMinor : m;
        // The shorter axis was not clamped above, so each pixel is tested before PutPixel, which
        // does not check.
        if (x >= 0 && y >= 0 && x < pDC->m_nWidth && y < pDC->m_nHeight) {
            PutPixel(pDC, static_cast<int>(x), static_cast<int>(y), rgb);
        }
    }
}

}  // namespace

BOOL Polygon(HDC hDC, const POINT* pPoints, int nCount) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    CGdiDC* pDC = FindDC(hDC);
    // Two points are enough, as the pen can still draw the line between them.
    if (pDC == nullptr || pPoints == nullptr || nCount < 2) return FALSE;
    // The fill comes first so that the outline lies over its edge. With neither brush nor pen
    // selected, nothing is drawn and the call still succeeds.
    if (pDC->m_pBrush != nullptr) FillPolygonLocked(pDC, pPoints, nCount, pDC->m_pBrush->m_rgb);
    if (pDC->m_pPen != nullptr) {
        // The remainder closes the shape: with 3 points the last line runs from point 2 back to
        // point 0.
        for (int i = 0; i < nCount; i++) DrawLineLocked(pDC, pPoints[i], pPoints[(i + 1) % nCount], pDC->m_pPen->m_rgb);
    }
    return TRUE;
}

HDC PlatformCreateSurfaceDC(BYTE* pBits, LONG nPitch, int nWidth, int nHeight, EDrawFormat eFormat) {
    // Anything other than the 32 and 24 bit formats counts as 2 bytes here; the range test below
    // then rejects values that are no format at all.
    int nBytes = eFormat == DRAWFMT_32 ? 4 : eFormat == DRAWFMT_24 ? 3 : 2;
    // The pitch must cover a full row: 100 pixels of 24 bits need at least 300 bytes. This also
    // rules out a negative pitch. PutPixel relies on these checks, having none of its own.
    if (pBits == nullptr || nWidth <= 0 || nHeight <= 0 || eFormat < DRAWFMT_565 || eFormat > DRAWFMT_32 ||
        static_cast<LONGLONG>(nPitch) < static_cast<LONGLONG>(nWidth) * nBytes) {
        return nullptr;
    }
    CGdiDC* pDC = new CGdiDC;
    pDC->m_pBits = pBits;
    pDC->m_nPitch = nPitch;
    pDC->m_nWidth = nWidth;
    pDC->m_nHeight = nHeight;
    pDC->m_eFormat = eFormat;
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    // The new context has no font, pen or brush, so text calls return FALSE until a font has been
    // selected.
    LiveDCs().insert(pDC);
    return pDC;
}

// Frees only the context. The pixels stay with their owner, and objects still selected remain live
// until DeleteObject is called for them.
BOOL PlatformDeleteSurfaceDC(HDC hDC) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    CGdiDC* pDC = static_cast<CGdiDC*>(hDC);
    if (LiveDCs().erase(pDC) == 0) return FALSE;
    delete pDC;
    return TRUE;
}
