// Messages that give a scripted object actions to carry out. Both run on the
// machine of the player who controls the object.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"
#include "script/AIAction.h"
#include "script/AIResponse.h"

// 'C' 27: an action for the back of the object's queue, which then gives way
// to it the next time its running action may be interrupted.
class CMessageAddAction : public CMessage {
public:
    // Keeps a copy of the action.
    CMessageAddAction(const CAIAction& cAction, LONG sourceId, LONG targetId);
    // Empty, for a received message.
    CMessageAddAction();
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 27; }
    // The target's address and the action. Nothing is sent when the target
    // is gone or the body would not fit the buffer.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body that is short, has bytes left over, or names an
    // object not mapped here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    CAIAction m_action;
};

// 'C' 28: a whole response for the object's queue, with the two flags of
// CGameAIBase::InsertResponse.
class CMessageInsertResponse : public CMessage {
public:
    // Keeps a copy of the response, its numbers included.
    CMessageInsertResponse(const CAIResponse& cResponse, LONG bSkipIfRunning, LONG bClearFirst, LONG sourceId,
                           LONG targetId);
    CMessageInsertResponse();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 28)

    CAIResponse m_response;
    LONG m_bSkipIfRunning;
    LONG m_bClearFirst;
};
