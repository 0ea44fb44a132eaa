/*
 * Turns characters of a font face into grey coverage images with FreeType. Open builds a fresh
 * library and face and stores the line metrics in whole pixels; Render then loads one character at
 * a time through that face.
 */
#include "FontRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

struct CFontRaster::SState {
    FT_Library m_pLibrary = nullptr;
    FT_Face m_pFace = nullptr;
    // The face goes first because closing the library also discards its faces.
    ~SState() {
        if (m_pFace != nullptr) FT_Done_Face(m_pFace);
        if (m_pLibrary != nullptr) FT_Done_FreeType(m_pLibrary);
    }
};

CFontRaster::CFontRaster() : m_pState(new SState) {}

CFontRaster::~CFontRaster() { delete m_pState; }

bool CFontRaster::Open(const std::string& sFile, int nPixelSize, std::string& sError) {
    delete m_pState;
    m_pState = new SState;
    if (FT_Init_FreeType(&m_pState->m_pLibrary) != 0) {
        sError = "FreeType cannot start";
        return false;
    }
    if (FT_New_Face(m_pState->m_pLibrary, sFile.c_str(), 0, &m_pState->m_pFace) != 0) {
        sError = "cannot read the face " + sFile;
        return false;
    }
    if (nPixelSize <= 0 || FT_Set_Pixel_Sizes(m_pState->m_pFace, 0, static_cast<FT_UInt>(nPixelSize)) != 0) {
        sError = "the face has no size of " + std::to_string(nPixelSize) + " pixels";
        return false;
    }
    const FT_Size_Metrics& m = m_pState->m_pFace->size->metrics;
    // FreeType counts 64 units to a pixel, so adding 63 before the shift rounds up: 641 gives 11.
    // The descender is normally negative, hence the sign change below.
    m_nAscent = static_cast<int>((m.ascender + 63) >> 6);
    m_nDescent = static_cast<int>((-m.descender + 63) >> 6);
    m_nLine = static_cast<int>((m.height + 63) >> 6);
    return true;
}

bool CFontRaster::Render(uint32_t nCodePoint, SRasterGlyph& cGlyph) const {
    cGlyph = SRasterGlyph();
    FT_Face pFace = m_pState->m_pFace;
    if (pFace == nullptr || FT_Load_Char(pFace, nCodePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
    FT_GlyphSlot g = pFace->glyph;
    // Adding half a pixel rounds to the nearest: 600 units, or 9.375 pixels, give 9.
    cGlyph.nAdvance = static_cast<int>((g->advance.x + 32) >> 6);
    cGlyph.nLeft = g->bitmap_left;
    cGlyph.nTop = g->bitmap_top;
    const FT_Bitmap& b = g->bitmap;
    // Any other pixel format still succeeds, with advance and offsets set but no image.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return true;
    cGlyph.nWidth = static_cast<int>(b.width);
    cGlyph.nRows = static_cast<int>(b.rows);
    cGlyph.aCoverage.resize(static_cast<size_t>(b.width) * b.rows);
    for (unsigned r = 0; r < b.rows; r++) {
        for (unsigned c = 0; c < b.width; c++) {
            // Source rows lie pitch bytes apart, which may exceed the width; the output is packed
            // without gaps.
            cGlyph.aCoverage[static_cast<size_t>(r) * b.width + c] = b.buffer[static_cast<long>(r) * b.pitch + c];
        }
    }
    return true;
}
