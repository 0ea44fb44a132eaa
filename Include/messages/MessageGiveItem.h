// 'C' 2: a copy of an item handed from one creature to another. The least
// form: it runs where it is posted; its body (the item's name, its three
// usage counts and its flags) joins the session's traffic with the
// inventory messages.
#pragma once

#include <memory>

#include "WinTypes.h"
#include "messages/Message.h"

class CItem;
class CGameSprite;

class CMessageGiveItem : public CMessage {
public:
    // Takes a copy of the item; the caller keeps (and disposes of) its own.
    CMessageGiveItem(const CItem& cItem, LONG targetId, LONG sourceId);
    ~CMessageGiveItem() override;
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 2; }
    // Into the receiver's first empty backpack slot; a receiver with no room
    // (or no backpack slot free) gets it in the ground pile at its feet, so
    // nothing handed over is lost. A receiver that is gone leaves it nowhere.
    void Run() override;
    // The same for a receiver the caller holds; TRUE when it went into the
    // backpack, FALSE when it lies at the feet (or, in no area, nowhere).
    static BOOL Deliver(CGameSprite* pReceiver, CItem* pItem);

    std::unique_ptr<CItem> m_pItem;
};
