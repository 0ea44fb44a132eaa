// The wire forms that the script messages share: an object as the pair
// (controlling player, its id on that player's machine), an object specifier
// (its name, seven type bytes, its instance as such a pair and its five
// selector bytes) and an action record. Bodies are little-endian and follow
// the packet's three leading bytes (0xFF, the type letter, the subtype).
//
// Threads: the update thread, which owns the object registry and the map of
// remote ids.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"

class CAIAction;
class CAIObjectType;
class CReader;

// A body under construction.
class CMessageBodyWriter {
public:
    void Byte(BYTE n) { m_aBytes.push_back(n); }
    void Word(WORD n);
    void Dword(DWORD n);
    void Bytes(const void* pData, size_t nSize);
    // A text as a 16-bit length and its characters; FALSE (nothing written)
    // when it is longer than a 16-bit length can say.
    BOOL String(const CString& s);

    const std::vector<BYTE>& GetBytes() const { return m_aBytes; }
    // Copies the body into a marshal buffer of nCapacity bytes; 0 (nothing
    // sent) when the body does not fit.
    DWORD CopyTo(BYTE* pBuffer, DWORD nCapacity) const;

private:
    std::vector<BYTE> m_aBytes;
};

class CMessageScriptCoding {
public:
    // An object's address: FALSE when the object cannot be had (the caller
    // sends nothing), or, with bNoneAllowed, the pair (0, -1) for it.
    static BOOL WriteAddress(CMessageBodyWriter& w, LONG nId, BOOL bNoneAllowed);
    // The local object of a received address; with bNoneAllowed the pair
    // (0, -1) gives -1. FALSE for a short body or a pair not mapped here.
    static BOOL ReadAddress(CReader& r, LONG& nLocalId, BOOL bNoneAllowed);
    // The same where any pair not mapped here names no object (-1): FALSE
    // only for a short body.
    static BOOL ReadAddressOrNone(CReader& r, LONG& nLocalId);

    // A specifier; the event id of a last-object message, when given, stands
    // between the type bytes and the instance. Regions do not travel.
    static BOOL WriteSpecifier(CMessageBodyWriter& w, const CAIObjectType& cType, const SHORT* pEventId = nullptr);
    static BOOL ReadSpecifier(CReader& r, CAIObjectType& cType, SHORT* pEventId = nullptr);

    // An action: its id, its three specifiers, its three integers, its two
    // strings and its point; its flags do not travel.
    static BOOL WriteAction(CMessageBodyWriter& w, const CAIAction& cAction);
    static BOOL ReadAction(CReader& r, CAIAction& cAction);

    static BOOL ReadString(CReader& r, CString& s);
};
