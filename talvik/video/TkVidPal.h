// The palette of an image and its conversion into ready-made pixel values for
// the current video mode, with the colour effects the game puts on images:
// the mode's tint, the image's tint, lighten and brighten colours, grey and
// sepia looks, pulsing effects on single colour ranges, and the mode's
// brightness and gamma corrections.
//
// A range palette is the run-time palette of a creature whose clothing, skin
// and hair colours are chosen per creature: seven ranges of twelve shades
// filled from rows of a gradient bitmap, and blends between pairs of ranges.
#pragma once

#include "WinTypes.h"

class CVidBitmap;
class CVidMode;
struct CVidPalFactors;

// One palette entry as images store it: blue, green, red, reserved.
struct CVidPalEntry {
    BYTE m_nBlue;
    BYTE m_nGreen;
    BYTE m_nRed;
    BYTE m_nReserved;
};

#define CVIDPAL_NUM_RANGES 7
#define CVIDPAL_RANGE_SHADES 12
#define CVIDPAL_FIRST_RANGE_ENTRY 4
#define CVIDPAL_FIRST_BLEND_ENTRY 88

// The colour-affect block of an image: what the conversion reads besides the
// entries. Colours are colour references (red in the low byte); the brighten
// colour counts in eighths. Slot n of each affect array belongs to colour
// range n; slot 0 also serves images without ranges. A period of 1 is a
// constant affect, a larger one pulses.
struct CVidColorAffects {
    DWORD m_rgbTintColor;
    DWORD m_rgbLightenColor;
    DWORD m_rgbBrightenColor;
    DWORD* m_pTintAffect[CVIDPAL_NUM_RANGES];
    BYTE m_nTintPeriod[CVIDPAL_NUM_RANGES];
    DWORD* m_pLightenAffect[CVIDPAL_NUM_RANGES];
    BYTE m_nLightenPeriod[CVIDPAL_NUM_RANGES];
    DWORD* m_pBrightenAffect[CVIDPAL_NUM_RANGES];
    BYTE m_nBrightenPeriod[CVIDPAL_NUM_RANGES];
    BYTE m_nRangeAffectMask;
};

// Palette flags of the image drawing flags; the palette gives them meaning.
#define CVIDPAL_MODE_TINT 0x00010000u
#define CVIDPAL_IMAGE_TINT 0x00020000u
#define CVIDPAL_LIGHTEN 0x00040000u
#define CVIDPAL_GREY 0x00080000u
#define CVIDPAL_BRIGHTEN 0x00200000u
#define CVIDPAL_KEEP_GREEN_ZERO 0x00400000u
#define CVIDPAL_CONVERT_ALL 0x00800000u
#define CVIDPAL_SEPIA 0x02000000u

class CVidPalette {
public:
    enum { TYPE_NORMAL = 0, TYPE_RANGE = 1 };
    static const int NUM_RANGES = CVIDPAL_NUM_RANGES;

    explicit CVidPalette(WORD nType = TYPE_NORMAL);
    CVidPalette(const CVidPalette& cOther);
    ~CVidPalette();
    // Shares the other palette's entries; never owns them.
    CVidPalette& operator=(const CVidPalette& cOther);

    void SetType(WORD nType);
    // Points the palette at entries owned elsewhere.
    void SetPalette(const CVidPalEntry* pEntries, int nEntries, WORD nType);
    // Stores a colour reference into an entry; answers the entry as it was
    // (blue in the low byte), 0 for an index the palette does not hold.
    DWORD SetEntry(WORD nIndex, DWORD rgb);
    // Loads twelve shades of range nRange from row nRow of a gradient bitmap.
    void FillRangeFromBitmap(BYTE nRange, BYTE nRow, CVidBitmap& cBitmap);

    // Fills one 32-bit word per entry. At 16 bits only the low half of each
    // word is written. On the OpenGL road every word is a texel (red in the
    // low byte, alpha on top): converted entries take nAlpha when the flags
    // ask for translucency.
    void Realize(DWORD* pTable, WORD nBitsPerPixel, DWORD dwFlags, const CVidColorAffects* pAffects, BYTE nAlpha);

    const CVidPalEntry* GetEntries() const { return m_pPalette; }
    int GetEntryCount() const { return m_nEntries; }
    WORD GetType() const { return m_nType; }

    DWORD m_nCycleCounter;
    DWORD m_nCycleOffset;
    BYTE m_rangeRows[CVIDPAL_NUM_RANGES];

    // The leading entries that pass through unconverted.
    int CountPassThroughEntries(DWORD dwFlags) const;

private:
    // The packing of the mode the conversion runs for.
    struct CPacking;
    // The factors of a normal conversion: the global ones with slot 0 of the
    // affects folded in.
    CVidPalFactors NormalFactors(DWORD dwFlags, const CVidColorAffects* pAffects, CVidMode* pMode) const;
    // The converters of the OpenGL road (TkVidPal3d.cpp).
    void RealizeNormal3d(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects,
                         BYTE nAlpha);
    void RealizeRange3d(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects,
                        BYTE nAlpha);
    void RealizePlain(DWORD* pTable, const CPacking& cPack);
    void RealizeNormal(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects);
    void RealizeRange(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects,
                      DWORD dwAlpha);
    void StartCycle();
    void FreeOwned();

    CVidPalEntry* m_pPalette;
    int m_nEntries;
    WORD m_nType;
    BYTE m_bOwnsEntries;
};
