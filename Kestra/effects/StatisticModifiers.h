// The modifier modes that most statistic effects share: parameter 2 picks
// increment (0), set (1) or percentage (2); a permanent effect changes the
// stored statistic once and asks for another pass, any other changes the
// statistics of the running pass on every pass. One row per opcode says
// where the statistic lives, how wide it is, its ranges and how the effect
// reads its amount.
#pragma once

#include <cstddef>

#include "WinTypes.h"

class CGameEffect;
class CGameSprite;

// How an amount is read from parameter 1.
enum EStatAmount : BYTE {
    STAT_AMOUNT_8S,   // low 8 bits, signed
    STAT_AMOUNT_8U,   // low 8 bits, unsigned
    STAT_AMOUNT_16S,  // low 16 bits, signed
    STAT_AMOUNT_32,   // all 32 bits
};

// Row flags.
constexpr BYTE STAT_SUBTRACT = 0x1;     // lower is better: increments subtract
constexpr BYTE STAT_RAISING_SET = 0x2;  // a passing set only ever raises the value

struct CStatDescriptor {
    DWORD m_nOpcode;
    // The statistic in CDerivedStatsTemplate: byte offset, width, signedness.
    WORD m_nField;
    BYTE m_nFieldSize;
    bool m_bFieldSigned;
    // The stored statistic by creature-file offset; its width and sign.
    WORD m_nBase;
    BYTE m_nBaseSize;
    bool m_bBaseSigned;
    LONGLONG m_nBaseLow, m_nBaseHigh;
    LONGLONG m_nLow, m_nHigh;  // the passing set and percentage
    EStatAmount m_ePermanentIncrement, m_eIncrement, m_ePermanentSet, m_eSet, m_ePercent;
    BYTE m_nFlags;
};

// The row of an opcode; null when the opcode has none.
const CStatDescriptor* FindStatDescriptor(DWORD nOpcode);
// Parameter 1 read as the row says.
inline LONGLONG StatAmount(LONG nParam, EStatAmount eAmount) {
    switch (eAmount) {
        case STAT_AMOUNT_8S:
            return static_cast<signed char>(nParam & 0xFF);
        case STAT_AMOUNT_8U:
            return nParam & 0xFF;
        case STAT_AMOUNT_16S:
            return static_cast<SHORT>(nParam & 0xFFFF);
        case STAT_AMOUNT_32:
        default:
            return nParam;
    }
}
// Applies the modes of a row; TRUE always (an unknown mode changes nothing).
BOOL ApplyStatModifier(CGameEffect& cEffect, CGameSprite* pSprite, const CStatDescriptor& cRow);
// The stored statistic of a row, and its write (wrapping to its width).
LONGLONG ReadBaseStat(const CGameSprite* pSprite, WORD nFileOffset, BYTE nSize, bool bSigned);
void WriteBaseStat(CGameSprite* pSprite, WORD nFileOffset, BYTE nSize, LONGLONG nValue);
// ApplyStrengthBonus on the stored bytes of a creature: widened, stepped,
// and the low 8 bits of both stored back.
void AdjustStrengthBytes(BYTE& nStrength, BYTE& nStrengthExtra, LONG nBonus);
// Tells the list's pass that the effect's passing increment (parameter 2 of
// 0, not lasting) is the low 16 bits of parameter 1, times nSign, added to
// the 16-bit statistic at byte nField of the bonus record, and nothing more
// (CGameEffectPassState::m_nPassBonusField).
void SetPassBonus(CGameEffect& cEffect, size_t nField, SHORT nSign);
