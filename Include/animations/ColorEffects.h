// A creature's colour changes: palette ranges set to other gradient rows
// (colour ranges) and tints, lightening and brightening of ranges (colour
// effects). The derived statistics keep one list of each, rebuilt on every
// pass over the creature's effects, so that they can be applied again to a
// new animation, copied with the statistics and sent to the other players.
// Both lists own their records.
//
// The marshalled form is the records back to back, no count and no header:
// 2 bytes a colour range (code, value), 8 a colour effect (kind, code,
// 32-bit colour, period, a zero pad byte). Blocks come from other players and
// saved creatures: one whose size is not a whole number of records is
// refused whole.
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

class CGameSprite;

class CColorRanges : public CTypedPtrList<CPtrList, CColorRange*> {
public:
    static constexpr LONG RECORD_SIZE = 2;

    ~CColorRanges() override { ClearAll(); }
    // Deletes every record and empties the list.
    void ClearAll();
    // Empties the list, then appends a copy of every record of the other.
    CColorRanges& CopyFrom(const CColorRanges& cOther);
    // A new buffer of the records (the caller frees it with delete[]) and
    // its size; 0 and null for an empty list.
    LONG Marshal(BYTE** ppData) const;
    // Appends the records of a block; FALSE, appending nothing, for a size
    // that is not a whole number of records or a record whose code names no
    // colour range. szSource names the file or the peer's message the block
    // came from: the refusal's line names it, once for each source.
    BOOL Unmarshal(const BYTE* pData, LONG nSize, const char* szSource);
    // Sets every range on the creature's animation, in list order.
    void Apply(CGameSprite* pSprite) const;
};

class CColorEffects : public CTypedPtrList<CPtrList, CColorEffect*> {
public:
    static constexpr LONG RECORD_SIZE = 8;

    ~CColorEffects() override { ClearAll(); }
    void ClearAll();
    CColorEffects& CopyFrom(const CColorEffects& cOther);
    LONG Marshal(BYTE** ppData) const;
    BOOL Unmarshal(const BYTE* pData, LONG nSize, const char* szSource);
    void Apply(CGameSprite* pSprite) const;
};
