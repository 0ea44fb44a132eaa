// Messages about one creature.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CGameSprite;

// 'C' 57: the creature's state for the other players, posted when the
// creature gets a new controller. Its body comes with the creature update.
class CMessageSpriteUpdate : public CMessage {
public:
    CMessageSpriteUpdate(CGameSprite* pSprite, LONG targetId, LONG sourceId);
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 57; }
    // Runs only where it is received, which needs the transport.
    void Run() override {}
};

// 'C' 101: the creature enters or leaves a store.
class CMessageSetInStore : public CMessage {
public:
    CMessageSetInStore(LONG targetId, LONG sourceId, BYTE bInStore, BYTE bLeaveScreen);
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 101; }
    // Takes the creature exclusively and sets its store flag; nothing when
    // the target is gone or is no creature.
    void Run() override;

    BYTE m_bInStore;
    BYTE m_bLeaveScreen;
};
