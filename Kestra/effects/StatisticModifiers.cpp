// The statistic effects that follow the modifier modes without rules of
// their own, driven by one table.
#include "effects/StatisticModifiers.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "creatures/GameSprite.h"
#include "effects/GameEffectClasses.h"
#include "rules/DerivedStats.h"

namespace {

constexpr LONGLONG U32_MAX = 0xFFFFFFFFLL;
constexpr LONGLONG S16_MAX = 32767;

// Expands to three initialisers in the order CStatDescriptor declares them: byte offset, width and
// signedness. All three come from the member itself, so a row follows a change of the member's
// type without an edit.
#define STAT_FIELD(NAME)                                                                       \
    static_cast<WORD>(offsetof(CDerivedStatsTemplate, NAME)),                                  \
        static_cast<BYTE>(sizeof(CDerivedStatsTemplate::NAME)),                                \
        std::is_signed<decltype(CDerivedStatsTemplate::NAME)>::value

// An 8-bit ability or skill: stored as a byte, the passing statistic 16-bit.
#define STAT_BYTE_ROW(OPCODE, NAME, OFFSET, SIGNED, LOW, HIGH, DLOW, DHIGH, FLAGS)                              \
    {OPCODE,          STAT_FIELD(NAME), OFFSET,          1,               SIGNED,          LOW,   HIGH, DLOW, \
     DHIGH,           STAT_AMOUNT_8S,   STAT_AMOUNT_16S, STAT_AMOUNT_8U,  STAT_AMOUNT_8U,  STAT_AMOUNT_16S, FLAGS}

// The five amount kinds of a row stand in the order permanent increment, passing increment,
// permanent set, passing set, percentage. The first pair of limits holds for the stored statistic,
// the second for the passing set and percentage. Opcode 59 shows the difference: a stored value is
// kept within 0 to 255, a passing one within -32768 to 32767.
constexpr CStatDescriptor s_aRows[] = {
    STAT_BYTE_ROW(6, m_nCHR, 574, false, 1, 25, 1, 25, 0),
    STAT_BYTE_ROW(10, m_nCON, 573, false, 1, 25, 1, 25, 0),
    STAT_BYTE_ROW(15, m_nDEX, 572, false, 1, 25, 1, 25, 0),
    STAT_BYTE_ROW(19, m_nINT, 570, false, 1, 25, 1, 25, 0),
    STAT_BYTE_ROW(21, m_nLore, 102, false, 0, 100, 0, 100, 0),
    STAT_BYTE_ROW(22, m_nLuck, 109, true, -20, 20, -20, 20, 0),
    STAT_BYTE_ROW(27, m_nResistAcid, 92, true, 0, 100, 0, 100, STAT_RAISING_SET),
    STAT_BYTE_ROW(28, m_nResistCold, 90, true, 0, 100, 0, 100, STAT_RAISING_SET),
    STAT_BYTE_ROW(29, m_nResistElectricity, 91, true, 0, 100, 0, 100, STAT_RAISING_SET),
    STAT_BYTE_ROW(30, m_nResistFire, 89, true, 0, 100, 0, 100, STAT_RAISING_SET),
    STAT_BYTE_ROW(33, m_nSaveVSDeath, 84, true, -20, 20, -20, 20, STAT_SUBTRACT),
    STAT_BYTE_ROW(34, m_nSaveVSWands, 85, true, -20, 20, -20, 20, STAT_SUBTRACT),
    STAT_BYTE_ROW(35, m_nSaveVSPoly, 86, true, -20, 20, -20, 20, STAT_SUBTRACT),
    STAT_BYTE_ROW(36, m_nSaveVSBreath, 87, true, -20, 20, -20, 20, STAT_SUBTRACT),
    STAT_BYTE_ROW(37, m_nSaveVSSpell, 88, true, -20, 20, -20, 20, STAT_SUBTRACT),
    STAT_BYTE_ROW(49, m_nWIS, 571, false, 1, 25, 1, 25, 0),
    // THAC0: a passing set reads a signed word.
    {54, STAT_FIELD(m_nTHAC0), 82, 1, true, 1, 25, 1, 25, STAT_AMOUNT_8S, STAT_AMOUNT_16S, STAT_AMOUNT_8U,
     STAT_AMOUNT_16S, STAT_AMOUNT_16S, STAT_SUBTRACT},
    // Stealth keeps to its byte when stored, and is not limited while passing.
    STAT_BYTE_ROW(59, m_nMoveSilently, 104, false, 0, 255, -32768, S16_MAX, 0),
    STAT_BYTE_ROW(86, m_nResistSlashing, 96, true, 0, 100, 0, 100, STAT_RAISING_SET),
    STAT_BYTE_ROW(87, m_nResistCrushing, 97, true, 0, 100, 0, 100, STAT_RAISING_SET),
    STAT_BYTE_ROW(88, m_nResistPiercing, 98, true, 0, 100, 0, 100, STAT_RAISING_SET),
    STAT_BYTE_ROW(89, m_nResistMissile, 99, true, 0, 100, 0, 100, STAT_RAISING_SET),
    STAT_BYTE_ROW(90, m_nLockPicking, 103, false, 0, 255, 0, S16_MAX, 0),
    STAT_BYTE_ROW(91, m_nTraps, 105, false, 0, 255, 0, S16_MAX, 0),
    STAT_BYTE_ROW(92, m_nPickPocket, 106, false, 0, 255, 0, S16_MAX, 0),
    STAT_BYTE_ROW(93, m_nFatigue, 107, false, 0, 100, 0, 100, 0),
    STAT_BYTE_ROW(94, m_nIntoxication, 108, false, 0, 100, 0, 100, 0),
    STAT_BYTE_ROW(95, m_nTracking, 131, false, 0, 255, 0, S16_MAX, 0),
    STAT_BYTE_ROW(96, m_nLevel1, 564, false, 0, 100, 0, 100, 0),
    STAT_BYTE_ROW(97, m_nSTRExtra, 569, false, 0, 100, 0, 100, 0),
    {104, STAT_FIELD(m_nXP), 24, 4, false, 0, U32_MAX, 0, U32_MAX, STAT_AMOUNT_32, STAT_AMOUNT_32, STAT_AMOUNT_32,
     STAT_AMOUNT_32, STAT_AMOUNT_32, 0},
    {105, STAT_FIELD(m_nGold), 28, 4, false, 0, U32_MAX, 0, U32_MAX, STAT_AMOUNT_16S, STAT_AMOUNT_16S,
     STAT_AMOUNT_8U, STAT_AMOUNT_8U, STAT_AMOUNT_16S, 0},
    {106, STAT_FIELD(m_nMoraleBreak), 576, 1, false, 0, 255, 0, U32_MAX, STAT_AMOUNT_8S, STAT_AMOUNT_16S,
     STAT_AMOUNT_8U, STAT_AMOUNT_8U, STAT_AMOUNT_16S, 0},
    {108, STAT_FIELD(m_nReputation), 68, 2, false, 0, 65535, 0, S16_MAX, STAT_AMOUNT_16S, STAT_AMOUNT_16S,
     STAT_AMOUNT_8U, STAT_AMOUNT_8U, STAT_AMOUNT_16S, 0},
};

constexpr int ROW_COUNT = static_cast<int>(sizeof(s_aRows) / sizeof(s_aRows[0]));

// Runs while compiling, for the templates below; the -1 for an opcode without a row is what the
// static_assert in ApplyByRow catches.
constexpr int RowOf(DWORD nOpcode) {
    for (int i = 0; i < ROW_COUNT; i++) {
        if (s_aRows[i].m_nOpcode == nOpcode) return i;
    }
    return -1;
}

// The offset counts from CDerivedStatsTemplate, so the pointer is turned into that base before the
// bytes are added; adding to the CDerivedStats pointer directly would go wrong if the base did not
// lie at its start.
inline BYTE* FieldOf(CDerivedStats& cStats, const CStatDescriptor& cRow) {
    return reinterpret_cast<BYTE*>(static_cast<CDerivedStatsTemplate*>(&cStats)) + cRow.m_nField;
}

// Widens the field to 64 bits with its own sign. Only width 2 is told apart: whatever is not 2
// bytes is read as 4, so a row for a one-byte field would need a branch of its own here and in
// WriteField.
inline LONGLONG ReadField(CDerivedStats& cStats, const CStatDescriptor& cRow) {
    const BYTE* p = FieldOf(cStats, cRow);
    if (cRow.m_nFieldSize == 2) {
        if (cRow.m_bFieldSigned) {
            SHORT n;
            memcpy(&n, p, 2);
            return n;
        }
        WORD n;
        memcpy(&n, p, 2);
        return n;
    }
    if (cRow.m_bFieldSigned) {
        LONG n;
        memcpy(&n, p, 4);
        return n;
    }
    DWORD n;
    memcpy(&n, p, 4);
    return n;
}

// Keeps the low bits and does not clamp: 40000 written to a signed 16-bit field reads back as
// -25536. Callers that need a range clamp first.
inline void WriteField(CDerivedStats& cStats, const CStatDescriptor& cRow, LONGLONG nValue) {
    BYTE* p = FieldOf(cStats, cRow);
    if (cRow.m_nFieldSize == 2) {
        const WORD n = static_cast<WORD>(static_cast<ULONGLONG>(nValue) & 0xFFFF);
        memcpy(p, &n, 2);
    } else {
        const DWORD n = static_cast<DWORD>(static_cast<ULONGLONG>(nValue) & 0xFFFFFFFF);
        memcpy(p, &n, 4);
    }
}

LONGLONG Clamp(LONGLONG n, LONGLONG nLow, LONGLONG nHigh) { return n < nLow ? nLow : (n > nHigh ? nHigh : n); }

}  // namespace

const CStatDescriptor* FindStatDescriptor(DWORD nOpcode) {
    for (const CStatDescriptor& c : s_aRows) {
        if (c.m_nOpcode == nOpcode) return &c;
    }
    return nullptr;
}

// Reads the stored bytes at the width and sign the row gives: the byte 0xEC is -20 as a signed
// saving throw and 236 as an unsigned skill. A width other than 1 or 2 is read as 4 bytes.
LONGLONG ReadBaseStat(const CGameSprite* pSprite, WORD nFileOffset, BYTE nSize, bool bSigned) {
    const BYTE* p = &pSprite->BaseStat(nFileOffset);
    if (nSize == 1) return bSigned ? static_cast<LONGLONG>(static_cast<signed char>(*p)) : *p;
    if (nSize == 2) {
        WORD n;
        memcpy(&n, p, 2);
        return bSigned ? static_cast<LONGLONG>(static_cast<SHORT>(n)) : n;
    }
    DWORD n;
    memcpy(&n, p, 4);
    return bSigned ? static_cast<LONGLONG>(static_cast<LONG>(n)) : n;
}

void WriteBaseStat(CGameSprite* pSprite, WORD nFileOffset, BYTE nSize, LONGLONG nValue) {
    BYTE* p = &pSprite->BaseStat(nFileOffset);
    const ULONGLONG u = static_cast<ULONGLONG>(nValue);
    if (nSize == 1) {
        *p = static_cast<BYTE>(u & 0xFF);
    } else if (nSize == 2) {
        const WORD n = static_cast<WORD>(u & 0xFFFF);
        memcpy(p, &n, 2);
    } else {
        const DWORD n = static_cast<DWORD>(u & 0xFFFFFFFF);
        memcpy(p, &n, 4);
    }
}

// Takes one of three ways: a passing increment adds to the bonus record, a permanent effect
// rewrites the stored statistic, and a passing set or percentage overwrites the derived statistic.
BOOL ApplyStatModifier(CGameEffect& cEffect, CGameSprite* pSprite, const CStatDescriptor& cRow) {
    const LONG nMode = cEffect.m_dwFlags;
    // An unknown mode leaves before m_done is touched, so the effect keeps the state it came with.
    if (nMode < 0 || nMode > 2) return TRUE;
    const LONGLONG nSign = (cRow.m_nFlags & STAT_SUBTRACT) != 0 ? -1 : 1;
    const LONG nParam = cEffect.m_effectAmount;
    if (nMode == 0 && cEffect.m_durationType != CGameEffect::TIMING_PERMANENT) {
        // The common case, on every pass of every worn item: kept short.
        const LONGLONG nBonus = ReadField(pSprite->m_bonusStats, cRow);
        // The bonus is added without a clamp, so several effects add up. With STAT_SUBTRACT the
        // sign turns: an amount of 2 on THAC0 takes the bonus from 0 to -2.
        WriteField(pSprite->m_bonusStats, cRow, nBonus + nSign * StatAmount(nParam, cRow.m_eIncrement));
        if (cEffect.m_done) cEffect.m_done = FALSE;  // a clean line stays clean
        return TRUE;
    }
    const LONGLONG nBase = ReadBaseStat(pSprite, cRow.m_nBase, cRow.m_nBaseSize, cRow.m_bBaseSigned);
    if (cEffect.m_durationType == CGameEffect::TIMING_PERMANENT) {
        LONGLONG nValue;
        if (nMode == 0) {
            nValue = nBase + nSign * StatAmount(nParam, cRow.m_ePermanentIncrement);
        } else if (nMode == 1) {
            nValue = StatAmount(nParam, cRow.m_ePermanentSet);
        } else {
            // Multiplied in 64 bits before the division, which drops the fraction: a stored 15 at
            // 150 percent is 2250 / 100 = 22.
            nValue = nBase * StatAmount(nParam, cRow.m_ePercent) / 100;
        }
        // Clamping comes before the store, since WriteBaseStat would wrap a value too wide for its
        // bytes: a constitution of 24 raised by 5 is 29 and is stored as 25.
        WriteBaseStat(pSprite, cRow.m_nBase, cRow.m_nBaseSize, Clamp(nValue, cRow.m_nBaseLow, cRow.m_nBaseHigh));
        // Both flags are set on the permanent way only; running an increment a second time would
        // add it to the already changed statistic.
        cEffect.m_done = TRUE;
        cEffect.m_repass = TRUE;
        return TRUE;
    }
    if (nMode == 1) {
        // With STAT_RAISING_SET a set to 30 leaves a running resistance of 50 alone but lifts one
        // of 10 to 30; without the flag the set overwrites in both directions.
        const bool bRaises = (cRow.m_nFlags & STAT_RAISING_SET) == 0 || ReadField(pSprite->m_derivedStats, cRow) < nParam;
        if (bRaises) {
            WriteField(pSprite->m_derivedStats, cRow, Clamp(StatAmount(nParam, cRow.m_eSet), cRow.m_nLow, cRow.m_nHigh));
        }
    } else {
        // The percentage is taken from the stored statistic and not from the running one, so two
        // effects of 150 percent on a stored 10 both write 15 and do not compound.
        const LONGLONG nValue = nBase * StatAmount(nParam, cRow.m_ePercent) / 100;
        WriteField(pSprite->m_derivedStats, cRow, Clamp(nValue, cRow.m_nLow, cRow.m_nHigh));
    }
    if (cEffect.m_done) cEffect.m_done = FALSE;  // a clean line stays clean
    return TRUE;
}

namespace {

// The row known where the class is compiled: the passing increment, which
// every worn item runs on every pass, stays a few instructions.
template <DWORD OPCODE>
BOOL ApplyByRow(CGameEffect& cEffect, CGameSprite* pSprite) {
    constexpr int nRow = RowOf(OPCODE);
    static_assert(nRow >= 0, "every class of the table has its row");
    constexpr const CStatDescriptor& cRow = s_aRows[nRow];
    // The same condition and arithmetic as the first branch of ApplyStatModifier; a change to one
    // must be made in both, or effects applied through the classes would differ from those applied
    // through a row found at run time.
    if (cEffect.m_dwFlags == 0 && cEffect.m_durationType != CGameEffect::TIMING_PERMANENT) {
        constexpr LONGLONG nSign = (cRow.m_nFlags & STAT_SUBTRACT) != 0 ? -1 : 1;
        const LONGLONG nBonus = ReadField(pSprite->m_bonusStats, cRow);
        WriteField(pSprite->m_bonusStats, cRow, nBonus + nSign * StatAmount(cEffect.m_effectAmount, cRow.m_eIncrement));
        if (cEffect.m_done) cEffect.m_done = FALSE;  // a clean line stays clean
        return TRUE;
    }
    return ApplyStatModifier(cEffect, pSprite, cRow);
}

// The pass's increment where the row's passing increment is a 16-bit
// statistic changed by a 16-bit amount, as ApplyByRow makes it; a wider
// statistic or amount goes through the class.
template <DWORD OPCODE>
void SetPassBonusByRow(CGameEffect& cEffect) {
    constexpr const CStatDescriptor& cRow = s_aRows[RowOf(OPCODE)];
    // A row that fails the test records nothing, and cEffect is left as it is. Opcode 104 is such
    // a row, as its passing increment takes all 32 bits.
    if constexpr (cRow.m_nFieldSize == 2 && cRow.m_eIncrement == STAT_AMOUNT_16S) {
        SetPassBonus(cEffect, cRow.m_nField, (cRow.m_nFlags & STAT_SUBTRACT) != 0 ? -1 : 1);
    }
}

}  // namespace

void SetPassBonus(CGameEffect& cEffect, size_t nField, SHORT nSign) {
    // The offset is stored one higher, so a statistic at byte 0 is recorded as 1 and can be told
    // from a field left at 0.
    cEffect.m_nPassBonusField = static_cast<WORD>(nField + 1);
    cEffect.m_nPassBonusSign = nSign;
}

// Both methods come from one opcode, so the increment announced to the pass cannot belong to
// another row than the one ApplyEffect uses.
#define CGAMEEFFECT_BY_ROW(NAME, OPCODE)                                                            \
    BOOL NAME::ApplyEffect(CGameSprite* pSprite) { return ApplyByRow<OPCODE>(*this, pSprite); } \
    void NAME::SetPassBonus() { SetPassBonusByRow<OPCODE>(*this); }

CGAMEEFFECT_BY_ROW(CGameEffectCHR, 6)
CGAMEEFFECT_BY_ROW(CGameEffectCON, 10)
CGAMEEFFECT_BY_ROW(CGameEffectINT, 19)
CGAMEEFFECT_BY_ROW(CGameEffectLore, 21)
CGAMEEFFECT_BY_ROW(CGameEffectLuck, 22)
CGAMEEFFECT_BY_ROW(CGameEffectResistAcid, 27)
CGAMEEFFECT_BY_ROW(CGameEffectResistCold, 28)
CGAMEEFFECT_BY_ROW(CGameEffectResistElectricity, 29)
CGAMEEFFECT_BY_ROW(CGameEffectResistFire, 30)
CGAMEEFFECT_BY_ROW(CGameEffectSaveVsDeath, 33)
CGAMEEFFECT_BY_ROW(CGameEffectSaveVsWands, 34)
CGAMEEFFECT_BY_ROW(CGameEffectSaveVsPoly, 35)
CGAMEEFFECT_BY_ROW(CGameEffectSaveVsBreath, 36)
CGAMEEFFECT_BY_ROW(CGameEffectSaveVsSpell, 37)
CGAMEEFFECT_BY_ROW(CGameEffectWIS, 49)
CGAMEEFFECT_BY_ROW(CGameEffectTHAC0, 54)
CGAMEEFFECT_BY_ROW(CGameEffectSkillStealth, 59)
CGAMEEFFECT_BY_ROW(CGameEffectResistSlashing, 86)
CGAMEEFFECT_BY_ROW(CGameEffectResistCrushing, 87)
CGAMEEFFECT_BY_ROW(CGameEffectResistPiercing, 88)
CGAMEEFFECT_BY_ROW(CGameEffectResistMissile, 89)
CGAMEEFFECT_BY_ROW(CGameEffectSkillLockPicking, 90)
CGAMEEFFECT_BY_ROW(CGameEffectSkillTraps, 91)
CGAMEEFFECT_BY_ROW(CGameEffectSkillPickPocket, 92)
CGAMEEFFECT_BY_ROW(CGameEffectFatigue, 93)
CGAMEEFFECT_BY_ROW(CGameEffectIntoxication, 94)
CGAMEEFFECT_BY_ROW(CGameEffectSkillTracking, 95)
CGAMEEFFECT_BY_ROW(CGameEffectLevel, 96)
CGAMEEFFECT_BY_ROW(CGameEffectSTRExtra, 97)
CGAMEEFFECT_BY_ROW(CGameEffectXP, 104)
CGAMEEFFECT_BY_ROW(CGameEffectGold, 105)
CGAMEEFFECT_BY_ROW(CGameEffectMoraleBreak, 106)
CGAMEEFFECT_BY_ROW(CGameEffectReputation, 108)

// Dexterity's modes 0 to 2 are the row's; mode 3 rolls.
void CGameEffectDEX::SetPassBonus() { SetPassBonusByRow<15>(*this); }

void AdjustStrengthBytes(BYTE& nStrength, BYTE& nStrengthExtra, LONG nBonus) {
    SHORT nWide = nStrength;
    SHORT nWideExtra = nStrengthExtra;
    ApplyStrengthBonus(nWide, nWideExtra, nBonus);
    nStrength = static_cast<BYTE>(nWide & 0xFF);
    nStrengthExtra = static_cast<BYTE>(nWideExtra & 0xFF);
}
