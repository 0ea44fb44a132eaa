// The store messages: items entering and leaving a store or a bag, and a
// client's demand and release of the host's copy. They name no object; the
// host keeps the authoritative copies (the game's server stores), every
// other machine marks its own copy stale and reloads it when next read.
#pragma once

#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "messages/Message.h"
#include "script/AIObjectType.h"
#include "res/TkResRef.h"

class CItem;
class CStore;
class CVntGame;

// A store name as a peer sent it: at most 8 resource-name characters, the
// rest zeros. FALSE for anything else (it would name a file on the host).
BOOL ReadStoreName(const BYTE* pName, CResRef& cName);

// A client's copy of a store the host changed is marked stale, to be fetched
// from the host the next time it is shown.
void MarkStoreCopyStale(const CResRef& cStore);

// 'C' 78: an item enters a store. Body: store name (8), stored item (20).
class CMessageStoreAddItem : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 28;

    CMessageStoreAddItem();
    CMessageStoreAddItem(const CResRef& cStore, const CItem& cItem);
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 78; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another size or a store name that is not one.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Host: its copy takes the item (a store it does not hold is ignored);
    // a client marks its copy stale. Either way a store screen showing the
    // store or bag takes the item too.
    void Run() override;

    CResRef m_cStore;
    CItemRecord m_cItem;
};

// 'C' 79: one unit leaves a store. Body: store name (8), item name (8),
// item flags (4; only bit 0 takes part in the match).
class CMessageStoreRemoveItem : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 20;

    CMessageStoreRemoveItem();
    CMessageStoreRemoveItem(const CResRef& cStore, const CResRef& cItem, DWORD dwFlags);
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 79; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Host: its copy loses the unit when it holds the item (a store it does
    // not hold is ignored; a unit it no longer has is logged as a conflict
    // and every copy is refreshed from the host's). A client marks its copy
    // stale. A store screen showing the store or bag loses the unit too.
    void Run() override;
    // The host, whose copy has no unit left for another player's purchase,
    // takes one unit back from the backpack of that player's member that
    // holds it (the member who trades first): a unit alone in its slot, or
    // the unit's count out of the stacks it joined. The price the store
    // asked that member goes back to the party, but for a bag's, whose
    // units cost nothing; the buyer is told. FALSE when no member of that
    // player holds a whole unit.
    BOOL UndoSaleTheHostCannotFill(CVntGame* pGame, const CStore& cStore);
    // Takes the unit out of the store as RemoveItem does; a unit a peer
    // bought is one it may give a member of another player's
    // (messages/ItemLedger.h).
    BOOL RemoveNoting(CStore& cStore);

    CResRef m_cStore;
    CResRef m_cItem;
    DWORD m_dwFlags;
};

// 'C' 87 and 100: a client is done with, or starts to use, the host's copy
// of a store. Body: store name (8). Only the host acts on them.
class CMessageStoreRelease : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 8;

    CMessageStoreRelease();
    explicit CMessageStoreRelease(const CResRef& cStore);
    CMESSAGE_BODY(COMM_BROADCAST_FORCED, 87)

    CResRef m_cStore;
};

class CMessageStoreDemand : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 8;

    CMessageStoreDemand();
    explicit CMessageStoreDemand(const CResRef& cStore);
    CMESSAGE_BODY(COMM_BROADCAST_FORCED, 100)

    CResRef m_cStore;
};

// 'C' 23 and 25: a store starts for a customer with a proprietor, and the
// visit ends. Body of 23: the customer's remote address (8), the store
// name's length (at most 8) and its characters, then the proprietor's and
// the customer's encoded specifiers; of 25 the customer's address. Each peer
// runs the world screen's hand-over as a follower.
class CMessageStartStore : public CMessage {
public:
    CMessageStartStore();
    CMessageStartStore(LONG nCustomerId, LONG nProprietorId, const CResRef& cStore);
    CMessageStartStore(const CAIObjectType& cProprietor, const CAIObjectType& cCustomer, const CResRef& cStore);
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 23; }
    // Nothing is sent for a name no specifier or body can carry.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a short or long body, a name over 8 characters or no
    // resource name, or a specifier naming an object not known here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    CResRef m_cStore;
    CAIObjectType m_cProprietor;
    CAIObjectType m_cCustomer;
};

class CMessageStopStore : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 8;

    CMessageStopStore();
    explicit CMessageStopStore(LONG nCustomerId);
    CMESSAGE_BODY(COMM_BROADCAST_FORCED_OTHERS, 25)
};
