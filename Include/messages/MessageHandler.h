// The message handler: the one place where every subsystem posts a
// state-change message. Posting decides from the message's communication
// type and the control of its target whether it is sent to one player, to
// all others or to none, and whether it runs here. Each update step runs
// the queue and what the other players sent (ProcessMessages) before the
// active screen's update, and the session's duties (UpdateSession) after it.
//
// Threads: the update thread only; the queue and the marshal buffer have no
// lock. IsSpecialMessage reads only the packet it is given and may be
// called from the network thread.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"

class CMessage;

class CMessageHandler {
public:
    CMessageHandler();
    // Deletes the messages still waiting.
    ~CMessageHandler();
    CMessageHandler(const CMessageHandler&) = delete;
    CMessageHandler& operator=(const CMessageHandler&) = delete;

    // Posts a message and takes it over: queued to run here, sent, or
    // deleted. bKeepLocal queues a broadcast type here only. -1 for a type
    // outside 1..5 (the message stays the caller's) and for a type-1
    // message with no one to run it (deleted); 1 for a message kept local,
    // 0 otherwise.
    SHORT AddMessage(CMessage* pMessage, BYTE bKeepLocal);
    // Runs the queued messages, then every complete message received; last
    // the host's duties of the pass. First in every update step.
    void ProcessMessages();
    // Runs a message that waits in the queue here at once, ahead of the
    // pass, and deletes it; FALSE, the message untouched, when it does not
    // wait there (it was sent elsewhere or has run) or messages are held.
    BOOL RunQueuedNow(CMessage* pMessage);
    // The per-update session duties; last in every update step.
    void UpdateSession();
    // Hands one received packet on: 'C' to its message class, a two-letter
    // pair to the layer's handler, anything without the 0xFF mark to chat.
    // The packet stays the caller's.
    void DispatchPacket(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Non-zero for a packet that the network hands to the host when its
    // addressee leaves: type 'C' with a subtype sent to a controller.
    BOOL IsSpecialMessage(const BYTE* pData, DWORD nSize) const;
    // Whether queued and received state messages may run now.
    static BOOL MayRunMessages();

    // Waiting to run here, oldest first; owned.
    CPtrList m_lMessages;
    // The settings' arbitration flag as the previous session pass saw it.
    BYTE m_bArbitrationWasRequested;

private:
    SHORT SendMessageToAll(CMessage* pMessage, BYTE bRunLocally, BYTE bForce);
    SHORT SendMessageToController(CMessage* pMessage);
    // Marshals into the static buffer; the body's size, 0 for none.
    static DWORD MarshalToBuffer(CMessage* pMessage);
    // Runs a queued message, one received as the peer that sent it.
    static void RunInSendersName(CMessage* pMessage);
};

namespace MessagePosting {
// Hands a message to the application's message handler, which takes it over;
// without the application (a tool, a test without one) it is dropped.
void Post(CMessage* pMessage);
}  // namespace MessagePosting
