// Messages that carry the state of doors, containers and trigger regions to
// every machine of a session: a door's status and the request to open or
// close it, a container's lock, trap and slots, and the highlight countdown
// that doors, regions and containers share.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "messages/Message.h"
#include "res/TkResRef.h"

class CGameContainer;
class CItem;

// 'C' 19: a door's flags, trap values and open state, applied everywhere.
class CMessageDoorStatus : public CMessage {
public:
    CMessageDoorStatus(LONG doorId, DWORD dwFlags, SHORT nTrapDetected, SHORT nTrapped, BYTE bOpen);
    CMessageDoorStatus();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 19; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body that is short, too long, or names no object here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Runs CGameDoor::SetDoorState on the door; nothing for any other object.
    void Run() override;

    DWORD m_dwFlags;
    SHORT m_nTrapDetected;
    SHORT m_nTrapped;
    BYTE m_bOpen;
};

// 'C' 18: asks the machine that controls a door to bring it to a state; the
// source is the object that works it.
class CMessageToggleDoor : public CMessage {
public:
    CMessageToggleDoor(LONG doorId, LONG sourceId, BYTE bOpen);
    CMessageToggleDoor();
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 18; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Toggles the door, lock test included, when it is not yet in the state.
    void Run() override;

    BYTE m_bOpen;
};

// 'C' 42: the highlight countdown of a door, region or container, for the
// other machines only.
class CMessageSetHighlightTime : public CMessage {
public:
    CMessageSetHighlightTime(LONG objectId, SHORT nTime);
    CMessageSetHighlightTime();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 42; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Sets the countdown without sending it on again.
    void Run() override;

    SHORT m_nTime;
};

// 'C' 14: a container's flags and trap values, applied everywhere.
class CMessageContainerStatus : public CMessage {
public:
    CMessageContainerStatus(LONG containerId, DWORD dwFlags, WORD nTrapped, WORD nTrapDetected);
    CMessageContainerStatus();
    CMESSAGE_BODY(COMM_BROADCAST_FORCED, 14)

    DWORD m_dwFlags;
    WORD m_nTrapped;
    WORD m_nTrapDetected;
};

// 'C' 17 (everywhere) and 'C' 70 (on the machine of the object it is for): a
// string shown for an object, with a name, colours and a marker. Until the
// world screen's message window is built the text floats over the object.
class CMessageDisplayTextRef : public CMessage {
public:
    static constexpr BYTE SUBTYPE_DISPLAY = 17;
    static constexpr BYTE SUBTYPE_FEEDBACK = 70;
    // The channel the text's voice plays on, at the target.
    static constexpr int CHANNEL_VOICE = 14;
    CMessageDisplayTextRef(BYTE nSubType, LONG targetId, LONG sourceId, LONG nNameRef, LONG nTextRef, DWORD nNameColor,
                           DWORD nTextColor, LONG nMarker, BYTE nFlag = 0);
    explicit CMessageDisplayTextRef(BYTE nSubType);
    SHORT GetCommType() override { return m_nSubType == SUBTYPE_FEEDBACK ? COMM_TO_CONTROLLER : COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return m_nSubType; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // The line goes to the world screen's text display under the name; the
    // text's voice plays at the target when it is still here.
    void Run() override;
    // The name the line shows: a reference from -7 to -2 names party slot
    // 0 to 5 (an empty slot, no name); any other is a text of the table.
    static CString GetNameText(LONG nNameRef);

    BYTE m_nSubType;
    LONG m_nNameRef;
    LONG m_nTextRef;
    DWORD m_nNameColor;
    DWORD m_nTextColor;
    LONG m_nMarker;
    BYTE m_nFlag;
};

// 'C' 70: the line of 'C' 17, shown only on the machine that controls the
// object it is for.
class CMessageDisplayTextRefOwner : public CMessageDisplayTextRef {
public:
    CMessageDisplayTextRefOwner(LONG targetId, LONG sourceId, LONG nNameRef, LONG nTextRef, DWORD nNameColor,
                                DWORD nTextColor, LONG nMarker, BYTE nFlag = 0)
        : CMessageDisplayTextRef(SUBTYPE_FEEDBACK, targetId, sourceId, nNameRef, nTextRef, nNameColor, nTextColor,
                                 nMarker, nFlag) {}
    CMessageDisplayTextRefOwner() : CMessageDisplayTextRef(SUBTYPE_FEEDBACK) {}
};

// 'C' 16 (everywhere): a line for the world screen's text display given as
// texts, a speaker's name and the line, with their colours, a marker and a
// flag.
class CMessageDisplayText : public CMessage {
public:
    static constexpr BYTE SUBTYPE = 16;
    CMessageDisplayText(LONG targetId, LONG sourceId, const CString& sName, const CString& sText, DWORD nNameColor,
                        DWORD nTextColor, LONG nMarker, BYTE nFlag);
    CMessageDisplayText();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return SUBTYPE; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body that is short, long or holds a text longer than its
    // bytes.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    CString m_sName;
    CString m_sText;
    DWORD m_nNameColor;
    DWORD m_nTextColor;
    LONG m_nMarker;
    BYTE m_nFlag;
};

// 'C' 33: a sound an object has just played here, for the other machines to
// play at the object too. The name travels as its length byte and at most
// 8 characters.
class CMessagePlaySound : public CMessage {
public:
    // Where the object is gone the sound plays unpositioned on this channel.
    static constexpr BYTE CHANNEL_NO_OBJECT = 14;
    CMessagePlaySound(LONG objectId, const CResRef& cSound, BYTE nChannel, BYTE nFlag);
    CMessagePlaySound();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 33; }
    // An object that is gone travels as none.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a name longer than a resource name or a body of any other
    // size.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;
    // The channel the sound plays on: its own at an object that is here,
    // else the one without object.
    BYTE GetPlayChannel(BOOL bObjectHere) const { return bObjectHere ? m_nChannel : CHANNEL_NO_OBJECT; }

    CResRef m_cSound;
    BYTE m_nChannel;
    BYTE m_nFlag;
};

// 'C' 12: an item (or none) for a slot of a container, run by the machine
// that controls it; without the compress flag the container's slots are
// then sent to everyone.
class CMessageSetContainerItem : public CMessage {
public:
    // Takes a copy of the item; null for none.
    CMessageSetContainerItem(LONG containerId, const CItem* pItem, SHORT nSlot, BYTE bCompress);
    CMessageSetContainerItem();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 12)

    BYTE m_bHasItem;
    CItemRecord m_item;
    SHORT m_nSlot;
    BYTE m_bCompress;
};

// 'C' 13: every slot of a container, from the machine that controls it to
// the others.
class CMessageContainerContents : public CMessage {
public:
    // The most slots a body may carry.
    static constexpr WORD MAX_SLOTS = 1000;
    // Copies the container's slots; the caller holds the container.
    explicit CMessageContainerContents(CGameContainer* pContainer);
    CMessageContainerContents();
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 13; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // The container's slots become the ones received.
    void Run() override;

    // Present slots hold their record; empty ones none.
    std::vector<BYTE> m_aPresent;
    std::vector<CItemRecord> m_aItems;
};
