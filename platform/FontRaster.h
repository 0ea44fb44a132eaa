// Grey-level glyph images of a scalable face file, for tools that turn a
// face into bitmap fonts at build time. The game itself draws text through
// the device-context functions of WinGdi.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SRasterGlyph {
    int nAdvance = 0;  // pixels to the next pen position
    int nLeft = 0;     // image's left edge from the pen position
    int nTop = 0;      // image's top row above the baseline
    int nWidth = 0;
    int nRows = 0;
    std::vector<uint8_t> aCoverage;  // nRows rows of nWidth bytes, 0 to 255
};

class CFontRaster {
public:
    CFontRaster();
    ~CFontRaster();
    CFontRaster(const CFontRaster&) = delete;
    CFontRaster& operator=(const CFontRaster&) = delete;

    // Opens the face at a pixel size; on failure sError says why.
    bool Open(const std::string& sFile, int nPixelSize, std::string& sError);
    // Ascent and descent rounded up, and the face's line spacing.
    int Ascent() const { return m_nAscent; }
    int Descent() const { return m_nDescent; }
    int LineHeight() const { return m_nLine; }
    // False when the face has no glyph for the code point.
    bool Render(uint32_t nCodePoint, SRasterGlyph& cGlyph) const;

private:
    struct SState;
    SState* m_pState;
    int m_nAscent = 0;
    int m_nDescent = 0;
    int m_nLine = 0;
};
