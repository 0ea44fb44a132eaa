// Messages that carry a creature's state larger than one value: a script for
// one of its slots ('C' 97) and its weapon and projectile immunity lists
// ('C' 102, 104). The sender has changed its own creature; the others take
// the change. Each body starts with the creature's remote address; nothing
// is sent for a creature that is gone, and one not mapped here is refused.
#pragma once

#include "WinTypes.h"
#include "effects/Immunities.h"
#include "messages/Message.h"
#include "res/TkResRef.h"

class CGameSprite;

// 'C' 97: the slot (32-bit; its low 16 bits name the slot) and the script's
// 8-byte name. The receiver loads the script and gives it to the creature.
class CMessageSetScript : public CMessage {
public:
    CMessageSetScript(LONG targetId, LONG sourceId, LONG nSlot, const CResRef& cScript);
    CMessageSetScript();
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 97; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // A slot the creature does not have is refused.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    LONG m_nSlot;
    CResRef m_cScript;
};

// 'C' 102 and 104: a 32-bit block size and the list's block; the receiver
// appends the entries to the creature's own list.
class CMessageSetWeaponImmunities : public CMessage {
public:
    // Copies the creature's weapon immunities; empty without a creature.
    CMessageSetWeaponImmunities(CGameSprite* pSprite, LONG sourceId, LONG targetId);
    CMessageSetWeaponImmunities();
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 102; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // A block that is not whole 14-byte records, or is not the rest of the
    // body, is refused.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    CImmunitiesWeapon m_cList;
};

class CMessageSetProjectileImmunities : public CMessage {
public:
    CMessageSetProjectileImmunities(CGameSprite* pSprite, LONG sourceId, LONG targetId);
    CMessageSetProjectileImmunities();
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 104; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // As the weapon list's, with 4-byte values.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    CImmunitiesLong m_cList;
};
