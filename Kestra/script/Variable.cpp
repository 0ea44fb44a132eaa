/*
 * Keeps a script variable in fixed-size fields and converts it to an effect record and back. Name
 * and string may fill their fields without a closing zero, so text is read from them by bounded
 * length. The two conversions pair the same fields and must be changed together; of the double
 * only the integer part survives the trip.
 */
#include "script/Variable.h"

#include <cmath>
#include <cstring>

#include "effects/GameEffect.h"

namespace {

// The text of a fixed field: up to its first zero byte, at most its size.
CString FieldText(const char* pField, int nSize) {
    const void* pZero = memchr(pField, 0, static_cast<size_t>(nSize));
    int nLength = pZero == nullptr ? nSize : static_cast<int>(static_cast<const char*>(pZero) - pField);
    return CString(pField, nLength);
}

}  // namespace

double CVariable::GetDouble() const {
    double dValue = 0.0;
    // Copying the bytes asks no alignment of m_dValue, which a cast to a double pointer would.
    memcpy(&dValue, m_dValue, sizeof(dValue));
    return dValue;
}

void CVariable::SetDouble(double dValue) { memcpy(m_dValue, &dValue, sizeof(dValue)); }

void CVariable::SetName(const CString& sName) {
    // The bytes behind a short name must be zero, because the variable table compares the whole
    // field. A longer name is cut to NAME_SIZE.
    memset(m_name, 0, sizeof(m_name));
    int nLength = sName.GetLength() < NAME_SIZE ? sName.GetLength() : NAME_SIZE;
    memcpy(m_name, static_cast<LPCSTR>(sName), static_cast<size_t>(nLength));
}

CString CVariable::GetName() const { return FieldText(m_name, NAME_SIZE); }

void CVariable::ToEffectRecord(CGameEffectBase& cRecord) const {
    cRecord.m_effectId = EFFECT_OPCODE;
    memcpy(cRecord.m_scriptName, m_name, sizeof(cRecord.m_scriptName));
    cRecord.m_flags = m_wData1;
    cRecord.m_effectAmount2 = m_wData2;
    cRecord.m_dwFlags = static_cast<LONG>(m_dwData);
    cRecord.m_effectAmount = m_nValue;
    // The effect carries the integer part; values that no 32-bit integer
    // holds (and NaN) are clamped rather than left undefined.
    double dValue = GetDouble();
    // -2.7 becomes -2, and 3000000000 becomes 2147483647.
    dValue = std::isnan(dValue) ? 0.0 : std::trunc(dValue);
    if (dValue > 2147483647.0) dValue = 2147483647.0;
    if (dValue < -2147483648.0) dValue = -2147483648.0;
    cRecord.m_effectAmount3 = static_cast<LONG>(dValue);
    cRecord.m_durationType = 1;
    // The string is spread over three names of 8 characters: 20 characters give pieces of 8, 8 and
    // 4, and a piece past the end is empty.
    CString sString = FieldText(m_stringValue, STRING_SIZE);
    CResRef* aNames[] = {&cRecord.m_res, &cRecord.m_res2, &cRecord.m_res3};
    for (int i = 0; i < 3; ++i) {
        *aNames[i] = CResRef(sString.GetLength() > i * 8 ? sString.Mid(i * 8, 8) : CString());
    }
}

void CVariable::FromEffectRecord(const CGameEffectBase& cRecord) {
    memcpy(m_name, cRecord.m_scriptName, sizeof(m_name));
    m_wData1 = static_cast<WORD>(cRecord.m_flags);
    m_wData2 = static_cast<WORD>(cRecord.m_effectAmount2);
    m_dwData = static_cast<DWORD>(cRecord.m_dwFlags);
    m_nValue = cRecord.m_effectAmount;
    SetDouble(cRecord.m_effectAmount3);
    // The pieces are joined without padding. Those from ToEffectRecord fit, since a short piece is
    // followed only by empty ones.
    CString sString =
        cRecord.m_res.GetResRefString() + cRecord.m_res2.GetResRefString() + cRecord.m_res3.GetResRefString();
    memset(m_stringValue, 0, sizeof(m_stringValue));
    int nLength = sString.GetLength() < STRING_SIZE ? sString.GetLength() : STRING_SIZE;
    memcpy(m_stringValue, static_cast<LPCSTR>(sString), static_cast<size_t>(nLength));
}
