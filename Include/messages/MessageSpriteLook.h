// Messages that keep a creature's look and a few of its flags alike on
// every machine: its animation (shape), its facing, its seven colours, its
// colour lists, the busy flag of its AI pass and whether it is a familiar.
// Each body is the creature's remote address and its values, little-endian.
// A run takes the creature exclusively and changes nothing when it is gone
// or is no creature.
#pragma once

#include "WinTypes.h"
#include "animations/ColorEffects.h"
#include "messages/Message.h"

class CGameSprite;

// 'C' 3: the creature takes another animation. The receiver's own copy of
// its equipment goes back on the new shape.
class CMessageChangeAnimation : public CMessage {
public:
    CMessageChangeAnimation(WORD nAnimationId, LONG sourceId, LONG targetId);
    CMessageChangeAnimation();
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 3; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // An id no animation answers is refused: the creature would be left
    // without one.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // An id that makes no animation changes nothing.
    void Run() override;

    WORD m_nAnimationId;
};

// 'C' 4: the creature's facing, 0 to 15.
class CMessageSetDirection : public CMessage {
public:
    static constexpr WORD FACING_COUNT = 16;

    CMessageSetDirection(SHORT nFacing, LONG sourceId, LONG targetId);
    CMessageSetDirection();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 4; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // A facing of 16 or more is refused.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    SHORT m_nFacing;
};

// 'C' 9: the creature's seven stored colours, ranges 0 to 6.
class CMessageSetColors : public CMessage {
public:
    static constexpr int COLOR_COUNT = 7;

    CMessageSetColors(const BYTE* pColors, LONG sourceId, LONG targetId);
    CMessageSetColors();
    CMESSAGE_BODY(COMM_BROADCAST_OTHERS, 9)

    BYTE m_aColors[COLOR_COUNT];
};

// 'C' 11: the creature's base colours again, then its colour ranges and
// colour effects. The body: the address, then each list's block size and
// block (2-byte ranges, 8-byte effects).
class CMessageColorUpdate : public CMessage {
public:
    // Copies the lists of the creature's current statistics; empty lists
    // without a creature.
    CMessageColorUpdate(CGameSprite* pSprite, LONG sourceId, LONG targetId);
    CMessageColorUpdate();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 11; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // Sizes that are not whole records or run past the body are refused.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    CColorRanges m_cRanges;
    CColorEffects m_cEffects;
};

// 'C' 69 and 82: the busy flag set or cleared, on the other machines (the
// sender sets its own). A creature gone on the sender travels as (0, -1);
// one not mapped here is read as none, and its run finds nothing.
class CMessageSetBusyFlag : public CMessage {
public:
    CMessageSetBusyFlag(LONG sourceId, LONG targetId);
    CMessageSetBusyFlag();
    CMESSAGE_BODY(COMM_BROADCAST_FORCED_OTHERS, 69)

protected:
    virtual BOOL FlagValue() const { return TRUE; }
};

class CMessageClearBusyFlag : public CMessageSetBusyFlag {
public:
    CMessageClearBusyFlag(LONG sourceId, LONG targetId) : CMessageSetBusyFlag(sourceId, targetId) {}
    CMessageClearBusyFlag() {}
    BYTE GetMsgSubType() override { return 82; }

protected:
    BOOL FlagValue() const override { return FALSE; }
};

// 'C' 80: a creature of the game's own list becomes a familiar (1) or stops
// being one (0). A creature gone on the sender travels as (0, -1); one not
// mapped here is read as none.
class CMessageSetFamiliar : public CMessage {
public:
    // The allegiance each flag gives.
    static constexpr BYTE EA_FAMILIAR = 3;
    static constexpr BYTE EA_NEUTRAL = 128;

    CMessageSetFamiliar(BYTE bFamiliar, LONG sourceId, LONG targetId);
    CMessageSetFamiliar();
    CMESSAGE_BODY(COMM_BROADCAST_FORCED, 80)

    BYTE m_bFamiliar;
};
