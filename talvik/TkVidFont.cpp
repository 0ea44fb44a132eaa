#include "TkVidFont.h"

CVidFont::CVidFont() {}
CVidFont::~CVidFont() {}

// No glyph resources are bound yet: nothing to load and nothing to measure.
BOOL CVidFont::DemandGlyphs() { return FALSE; }
void CVidFont::ReleaseGlyphs() {}
int CVidFont::GetTextWidth(const CString& /*sText*/, BOOL /*bFlag*/) { return 0; }
