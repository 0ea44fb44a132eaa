// How a cell is drawn: four option switches that code tests one by one, and
// the drawing flags word handed to the cell drawing. Projectiles, explosion
// objects, effect animations and creature overlays keep one. A plain value
// record: copied as it is, owns nothing.
#pragma once

#include "WinTypes.h"

class CVidCellDrawOptions {
public:
    // The flags word a fresh record draws with: the cell tinted as the FX
    // chain tints it.
    static constexpr DWORD DEFAULT_FLAGS = 0x20000;

    // Blend reads on while its flag stays clear, as the drawing expects.
    CVidCellDrawOptions()
        : m_bTint(0), m_bBlend(1), m_bBrightest(0), m_bTranslucent(0), m_nTranslucency(0), m_dwFlags(DEFAULT_FLAGS) {}

    BYTE m_bTint;
    BYTE m_bBlend;
    BYTE m_bBrightest;
    BYTE m_bTranslucent;
    DWORD m_nTranslucency;
    DWORD m_dwFlags;
};
