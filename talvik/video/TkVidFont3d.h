// The process-wide list of font glyph textures of the OpenGL road, as the
// font code keeps it; the font sources and their tests read it.
#pragma once

#include <vector>

#include "WinTypes.h"
#include "res/TkResRef.h"

#define CVIDFONT3D_TEXTURES 8
#define CVIDFONT3D_SLOTS 12
#define CVIDFONT3D_TEXTURE_SIZE 256
// The last-glyph mark of a texture that holds every glyph left.
#define CVIDFONT3D_ALL_GLYPHS 255

// One font resource's glyph textures.
struct CVidFont3dEntry {
    DWORD m_nId;  // the number fonts keep to find it, never reused
    CResRef m_cName;
    BOOL m_bLoaded;
    LONG m_nReferences;
    LONG m_aTextures[CVIDFONT3D_TEXTURES];  // texture names, -1 for none
    BYTE m_aLastGlyph[CVIDFONT3D_TEXTURES];
    LONG m_nTextureWidth;
    LONG m_nTextureHeight;
    LONG m_nLineHeight;
    LONG m_nBaseline;
    LONG m_nGlyphCount;
    std::vector<LONG> m_lWidths;
    std::vector<POINT> m_lPositions;  // each glyph's cell in its texture
};

// A copy of the entry of a font resource; FALSE when the list has none.
BOOL VidFont3dFindEntry(const CResRef& cName, CVidFont3dEntry* pCopy);
int VidFont3dEntryCount();
// How many of the slots hold a font's textures.
int VidFont3dSlotsUsed();
