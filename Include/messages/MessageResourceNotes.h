// Messages that are whole on the wire but change nothing where they run: a
// resource name noted for a creature ('C' 83, 84), a value ('C' 85) and a
// projectile passing into another area ('C' 86). Each body starts with the
// target's remote address; 83, 84 and 86 send (0, -1) for a target that
// cannot be had and read a pair not mapped here as no object.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "messages/Message.h"
#include "res/TkResRef.h"

// 'C' 83 and 84: a resource name, as one length byte (at most 8) and its
// characters. Running takes the target exclusively and lets it go again.
class CMessageResourceNote : public CMessage {
public:
    CMessageResourceNote(LONG targetId, LONG sourceId, const CResRef& cRes);
    CMessageResourceNote();
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 83; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // A name of more than eight characters, a short body or bytes left over
    // are refused.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    CResRef m_cRes;
};

class CMessageResourceNoteB : public CMessageResourceNote {
public:
    CMessageResourceNoteB(LONG targetId, LONG sourceId, const CResRef& cRes)
        : CMessageResourceNote(targetId, sourceId, cRes) {}
    CMessageResourceNoteB() {}
    BYTE GetMsgSubType() override { return 84; }
};

// 'C' 85: a 32-bit value. Nothing is sent for a target that is gone, and a
// target not mapped here is refused.
class CMessageValueNote : public CMessage {
public:
    CMessageValueNote(LONG targetId, LONG sourceId, LONG nValue);
    CMessageValueNote();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 85; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override {}

    LONG m_nValue;
};

// 'C' 86: the projectile's resource name, the new area's name (both at most
// eight characters), its position, a point of the new area and a 16-bit
// value.
class CMessageProjectileNote : public CMessage {
public:
    CMessageProjectileNote(LONG targetId, LONG sourceId, const CResRef& cRes, const CString& sArea, const POINT& ptFrom,
                           const POINT& ptTo, WORD nValue);
    CMessageProjectileNote();
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 86; }
    // Nothing is sent for an area name of more than eight characters, which
    // no receiver would read.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override {}

    CResRef m_cRes;
    CString m_sArea;
    POINT m_ptFrom;
    POINT m_ptTo;
    WORD m_nValue;
};
