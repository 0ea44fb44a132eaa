#include "animations/ColorEffects.h"

#include "WinDebug.h"
#include "animations/ColorRangeCode.h"
#include "creatures/GameSprite.h"

namespace {

template <class TList, class TRecord>
void DeleteRecords(TList& cList) {
    if (cList.IsEmpty()) return;
    POSITION pos = cList.GetHeadPosition();
    while (pos != nullptr) delete static_cast<TRecord*>(cList.GetNext(pos));
    cList.RemoveAll();
}

template <class TList, class TRecord>
void CopyRecords(TList& cTarget, const TList& cSource) {
    if (&cTarget == &cSource) return;
    DeleteRecords<TList, TRecord>(cTarget);
    POSITION pos = cSource.GetHeadPosition();
    while (pos != nullptr) cTarget.AddTail(new TRecord(*cSource.GetNext(pos)));
}

// A list's records, nRecordSize bytes each, into a new block for *ppData;
// fnWrite(pRecord, pOut) writes one. No block for an empty list.
template <class TList, class FWrite>
LONG MarshalRecords(const TList& cList, LONG nRecordSize, BYTE** ppData, FWrite fnWrite) {
    *ppData = nullptr;
    const LONG nSize = static_cast<LONG>(cList.GetCount()) * nRecordSize;
    if (nSize == 0) return 0;
    BYTE* pOut = new BYTE[nSize];
    BYTE* p = pOut;
    POSITION pos = cList.GetHeadPosition();
    while (pos != nullptr) {
        fnWrite(cList.GetNext(pos), p);
        p += nRecordSize;
    }
    *ppData = pOut;
    return nSize;
}

}  // namespace

void CColorRanges::ClearAll() { DeleteRecords<CColorRanges, CColorRange>(*this); }

CColorRanges& CColorRanges::CopyFrom(const CColorRanges& cOther) {
    CopyRecords<CColorRanges, CColorRange>(*this, cOther);
    return *this;
}

void CColorEffects::ClearAll() { DeleteRecords<CColorEffects, CColorEffect>(*this); }

CColorEffects& CColorEffects::CopyFrom(const CColorEffects& cOther) {
    CopyRecords<CColorEffects, CColorEffect>(*this, cOther);
    return *this;
}

// ---------------------------------------------------------------------------
// The marshalled form

namespace {

// The refusals name the block's source; a source read again says the same
// and is logged once.
const char* SourceName(const char* szSource) { return szSource != nullptr ? szSource : "a colour list"; }

// A size that is not a whole number of records is refused: the block would
// otherwise end inside a record.
BOOL IsWholeBlock(const BYTE* pData, LONG nSize, LONG nRecordSize, const char* szWhat, const char* szSource) {
    if (nSize == 0) return TRUE;
    if (pData == nullptr || nSize < 0 || nSize % nRecordSize != 0) {
        PlatformLogOnce("%s: its %s block of %ld bytes is not a whole number of %ld-byte records; refused",
                        SourceName(szSource), szWhat, static_cast<long>(nSize), static_cast<long>(nRecordSize));
        return FALSE;
    }
    return TRUE;
}

// A colour effect may also name every range at once with 0xFF; a list
// holding any other code that names no range would be read only to be
// ignored when applied, so the list is refused when it is read.
constexpr BYTE EVERY_RANGE = 0xFF;
// The first such record is named: the list is refused whole, with one line.
BOOL CodesNameRanges(const BYTE* pData, LONG nSize, LONG nRecordSize, LONG nCodeAt, BOOL bEveryRange,
                     const char* szWhat, const char* szSource) {
    for (LONG n = 0; n < nSize; n += nRecordSize) {
        const BYTE nCode = pData[n + nCodeAt];
        if (ColorRangeCodeNamesARange(nCode) || (bEveryRange && nCode == EVERY_RANGE)) continue;
        PlatformLogOnce("%s: its %s list names range code 0x%02X in record %ld, which names no colour range; refused",
                        SourceName(szSource), szWhat, nCode, static_cast<long>(n / nRecordSize));
        return FALSE;
    }
    return TRUE;
}

}  // namespace

LONG CColorRanges::Marshal(BYTE** ppData) const {
    return MarshalRecords(*this, RECORD_SIZE, ppData, [](const CColorRange* pRange, BYTE* p) {
        p[0] = pRange->m_nRange;
        p[1] = pRange->m_nValue;
    });
}

BOOL CColorRanges::Unmarshal(const BYTE* pData, LONG nSize, const char* szSource) {
    if (!IsWholeBlock(pData, nSize, RECORD_SIZE, "colour range", szSource)) return FALSE;
    if (!CodesNameRanges(pData, nSize, RECORD_SIZE, 0, FALSE, "colour range", szSource)) return FALSE;
    for (LONG n = 0; n < nSize; n += RECORD_SIZE) {
        CColorRange* pRange = new CColorRange;
        pRange->m_nRange = pData[n];
        pRange->m_nValue = pData[n + 1];
        AddTail(pRange);
    }
    return TRUE;
}

void CColorRanges::Apply(CGameSprite* pSprite) const {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const CColorRange* pRange = GetNext(pos);
        pSprite->m_animation.SetColorRange(pRange->m_nRange, pRange->m_nValue);
    }
}

LONG CColorEffects::Marshal(BYTE** ppData) const {
    return MarshalRecords(*this, RECORD_SIZE, ppData, [](const CColorEffect* pEffect, BYTE* p) {
        p[0] = pEffect->m_nKind;
        p[1] = pEffect->m_nRange;
        for (int i = 0; i < 4; i++) p[2 + i] = static_cast<BYTE>(pEffect->m_nColor >> (8 * i));
        p[6] = pEffect->m_nPeriod;
        p[7] = 0;
    });
}

BOOL CColorEffects::Unmarshal(const BYTE* pData, LONG nSize, const char* szSource) {
    if (!IsWholeBlock(pData, nSize, RECORD_SIZE, "colour effect", szSource)) return FALSE;
    if (!CodesNameRanges(pData, nSize, RECORD_SIZE, 1, TRUE, "colour effect", szSource)) return FALSE;
    for (LONG n = 0; n < nSize; n += RECORD_SIZE) {
        const BYTE* p = pData + n;
        CColorEffect* pEffect = new CColorEffect;
        pEffect->m_nKind = p[0];
        pEffect->m_nRange = p[1];
        pEffect->m_nColor = static_cast<DWORD>(p[2]) | (static_cast<DWORD>(p[3]) << 8) |
                            (static_cast<DWORD>(p[4]) << 16) | (static_cast<DWORD>(p[5]) << 24);
        pEffect->m_nPeriod = p[6];
        AddTail(pEffect);
    }
    return TRUE;
}

void CColorEffects::Apply(CGameSprite* pSprite) const {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const CColorEffect* pEffect = GetNext(pos);
        pSprite->m_animation.SetColorEffect(pEffect->m_nKind, pEffect->m_nRange, pEffect->m_nColor, pEffect->m_nPeriod);
    }
}
