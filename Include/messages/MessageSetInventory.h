// 'C' 55: a creature's whole inventory, its selected weapon slot and
// ability, from the machine that controls it to every other, which brings
// its copy into line slot by slot. The body: the creature's address, the
// number of filled slots, the weapon slot (a byte), the ability (16 bits),
// then for each filled slot in ascending order the slot (16 bits) and the
// item record that items travel as.
#pragma once

#include "WinTypes.h"
#include "creatures/GameSpriteEquipment.h"
#include "messages/Message.h"

class CGameSprite;
class CItem;

class CMessageSetInventory : public CMessage {
public:
    // Built from a creature (or none: every slot empty). The message borrows
    // the creature's own items and never frees them, so it must be posted
    // while they are still the creature's; posting marshals it at once.
    CMessageSetInventory(CGameSprite* pSprite, LONG targetId, LONG sourceId);
    CMessageSetInventory();
    // Frees only the items Unmarshal made and Run did not hand on.
    ~CMessageSetInventory() override;
    CMessageSetInventory(const CMessageSetInventory&) = delete;
    CMessageSetInventory& operator=(const CMessageSetInventory&) = delete;
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 55; }
    // Nothing is sent when the creature is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a short body, bytes left over, a count outside 0..39, a slot
    // outside 0..38 or out of ascending order, a weapon slot outside 0..38
    // or an item record its reader refuses. A creature not mapped here
    // reads as none, and the Run then finds nobody.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Each slot that differs from the creature's takes the received item
    // (the old one taken off where it was in use and disposed of); an equal
    // slot keeps the creature's own item; then the selection follows.
    void Run() override;

    // When a session is open and this machine controls the creature, posts
    // its inventory to the other players; otherwise nothing.
    static void PostFrom(CGameSprite* pSprite);

    CItem* m_items[CGameSpriteEquipment::NUM_SLOTS];
    BYTE m_nSelectedWeapon;
    SHORT m_nSelectedAbility;

private:
    // The items are the creature's (built from it), not the message's.
    BOOL m_bBorrowed;
};
