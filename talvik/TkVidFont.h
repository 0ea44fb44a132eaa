// A bitmap font drawn from an animation cell of glyphs.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CVidFont {
public:
    CVidFont();
    ~CVidFont();

    // Loads the glyph cells for measuring and drawing; FALSE when the font
    // has no glyphs to load.
    BOOL DemandGlyphs();
    void ReleaseGlyphs();
    // Width of the text in pixels: the sum of its glyph widths.
    int GetTextWidth(const CString& sText, BOOL bFlag);
};
