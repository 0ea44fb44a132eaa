// Messages about one creature.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "messages/Message.h"
// The path dropped and the sequence shown are sent with the creature's
// other small state.
#include "messages/MessageSpriteState.h"

class CGameSprite;

// 'C' 57: the creature's state for the other players, posted when the
// creature gets a new controller. Its body comes with the creature update.
class CMessageSpriteUpdate : public CMessage {
public:
    CMessageSpriteUpdate(CGameSprite* pSprite, LONG targetId, LONG sourceId);
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 57; }
    // Runs only where it is received, which needs its body.
    void Run() override {}
};

// 'C' 101: the creature enters or leaves a store. Its body: the creature's
// remote address, the in-store flag and the leave-screen flag.
class CMessageSetInStore : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 10;

    CMessageSetInStore(LONG targetId, LONG sourceId, BYTE bInStore, BYTE bLeaveScreen);
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 101; }
    // Nothing to send (size 0) when the creature is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another size or a creature not known here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Takes the creature exclusively and sets its store flag; nothing when
    // the target is gone or is no creature.
    void Run() override;

    BYTE m_bInStore;
    BYTE m_bLeaveScreen;
};

// The walking messages. They run here in the next message pass; the found
// path also travels to the other players.

// 'C' 49: a found path for a creature of an area. Running it hands the
// steps to the creature (CGameSprite::SetPath), which refuses a path it
// cannot walk. The body is the creature's address, the area's name, the
// start cell, the step count, the step index (the flag), the destination
// and the steps, cell keys of the search map.
class CMessageSetPath : public CMessage {
public:
    static constexpr LONG CELL_KEY_COUNT = 320 * 320;

    // Copies the steps.
    CMessageSetPath(LONG targetId, LONG sourceId, const CString& sArea, LONG nStartCell, const LONG* pSteps,
                    SHORT nSteps, BYTE bFlag, const POINT& ptDest);
    CMessageSetPath();
    ~CMessageSetPath() override;
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 49; }
    // Nothing is sent for a creature gone or a path too long for a message.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // Refuses a name longer than a resource name, a cell key off the map, a
    // step index past the steps and a count the body does not hold.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // A copy already heading to within a cell of the new end keeps its own
    // path; a creature off the start cell is put on it in a session, and
    // keeps no path outside one.
    void Run() override;

    CString m_sArea;
    LONG m_nStartCell;
    LONG* m_pSteps;
    SHORT m_nSteps;
    BYTE m_bFlag;
    POINT m_ptDest;
};

// 'C' 58: the object waiting for a creature's path learns it is found.
class CMessagePathFound : public CMessage {
public:
    CMessagePathFound(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 58; }
    void Run() override;
};

