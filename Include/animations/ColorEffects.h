// A creature's colour changes: palette ranges set to other gradient rows
// (colour ranges) and tints, lightening and brightening of ranges (colour
// effects). The derived statistics keep one list of each, rebuilt on every
// pass over the creature's effects. Both lists own their records. Only what
// the statistics record asks of them exists so far: emptying and copying.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"

struct CColorRange {
    BYTE m_nRange;  // layer in the high four bits, range 0..6 in the low four
    BYTE m_nValue;  // the gradient row the range takes
};

struct CColorEffect {
    CColorEffect() : m_nKind(255), m_nRange(0), m_nColor(0), m_nPeriod(1), m_nReserved(0) {}

    BYTE m_nKind;  // 0 tint, 1 lighten, 2 brighten, 3 lighten; 255 none yet
    BYTE m_nRange;
    DWORD m_nColor;
    BYTE m_nPeriod;
    BYTE m_nReserved;
};

class CColorRanges : public CTypedPtrList<CPtrList, CColorRange*> {
public:
    ~CColorRanges() override { ClearAll(); }
    // Deletes every record and empties the list.
    void ClearAll();
    // Empties the list, then appends a copy of every record of the other.
    CColorRanges& CopyFrom(const CColorRanges& cOther);
};

class CColorEffects : public CTypedPtrList<CPtrList, CColorEffect*> {
public:
    ~CColorEffects() override { ClearAll(); }
    void ClearAll();
    CColorEffects& CopyFrom(const CColorEffects& cOther);
};
