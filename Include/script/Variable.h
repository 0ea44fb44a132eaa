// A script variable: one fixed 84-byte record, the same layout in memory, in
// the game record and in the area file (little-endian). Variables live in
// the hash tables of CVariableHash, one per scope.
#pragma once

#include <cstddef>
#include <cstring>

#include "AfxString.h"
#include "WinTypes.h"

class CGameEffectBase;

class CVariable {
public:
    enum { NAME_SIZE = 32, STRING_SIZE = 32 };
    // The opcode of the effect that carries a creature's local variable.
    static constexpr DWORD EFFECT_OPCODE = 187;

    // A blank record: zero name, zero values, zero string. Inline, because
    // tables of them are made for every creature.
    CVariable() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

    // At most 32 characters, zero-filled after them.
    void SetName(const CString& sName);
    // The characters up to the first zero byte (all 32 when there is none).
    CString GetName() const;
    BOOL IsFree() const { return m_name[0] == 0; }
    // The double at offset 44, which the record does not align to 8 bytes.
    double GetDouble() const;
    void SetDouble(double dValue);

    // The local-variable effect record: name at 160, the two words at 84 and
    // 88, the double word as parameter 2, the value as parameter 1, the double
    // truncated at 92, timing mode 1, and the string as up to three resource
    // names at 40, 104 and 112. Characters of the string past the 24th are lost.
    void ToEffectRecord(CGameEffectBase& cRecord) const;
    // The record that applying such an effect rebuilds.
    void FromEffectRecord(const CGameEffectBase& cRecord);

    char m_name[NAME_SIZE];
    WORD m_wData1;
    WORD m_wData2;
    DWORD m_dwData;
    LONG m_nValue;
    // A 64-bit IEEE double, little-endian; read and written through
    // GetDouble and SetDouble.
    BYTE m_dValue[8];
    char m_stringValue[STRING_SIZE];
};

static_assert(sizeof(CVariable) == 84, "a variable record is 84 bytes");
static_assert(offsetof(CVariable, m_nValue) == 40, "the value at 40");
static_assert(offsetof(CVariable, m_dValue) == 44, "the double at 44");
static_assert(offsetof(CVariable, m_stringValue) == 52, "the string at 52");
