// 'C' 34: the machine that controls a creature destroys the item in one of
// its inventory slots. This is the least form that the scripted item
// actions need: the item goes, worn or selected, without the inventory
// broadcast (C/55) that joins when the inventory messages are built.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CMessageDestroySlotItem : public CMessage {
public:
    CMessageDestroySlotItem(SHORT nSlot, LONG targetId, LONG sourceId) : CMessage(sourceId, targetId), m_nSlot(nSlot) {}
    CMessageDestroySlotItem();
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 34; }
    // Nothing is sent when the creature is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of any size but 10, a slot outside 0..38 or a
    // creature not mapped here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // The item is taken off when worn or selected and handed to the game's
    // disposal list; an empty slot, a slot outside 0..38 or another kind of
    // object changes nothing.
    void Run() override;

    SHORT m_nSlot;
};
