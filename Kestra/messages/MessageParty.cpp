/*
 * State changes for the party and its creatures: gold, reputation, voices, happiness, wait
 * signals, the familiar name pool and timed objects. The Unmarshal methods accept only a body of
 * the exact length and log what they drop. Changes to a creature go through RunOnCreature, which
 * locks it for the time of the change; the others act on the game object directly.
 */
#include "messages/MessageParty.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"

#include <cstdint>

namespace {

// The target creature held exclusively while a change runs; nothing for a
// target that is gone or is no creature.
template <class F>
void RunOnCreature(LONG nId, F fChange) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    // Another type is passed over, but the lock is still released below.
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) fChange(static_cast<CGameSprite*>(pObject));
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
}

}  // namespace

// Starts as an addition of nothing without feedback, which Unmarshal then overwrites.
CMessagePartyGold::CMessagePartyGold()
    : CMessagePartyGold(TRUE, FALSE, 0, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

void CMessagePartyGold::Marshal(BYTE** ppData, DWORD* pnSize) {
    CMessageBodyWriter w;
    w.Dword(static_cast<DWORD>(m_nAmount));
    w.Byte(m_bAdd ? 1 : 0);
    w.Byte(m_bFeedback ? 1 : 0);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessagePartyGold::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD nAmount = 0;
    BYTE nMode = 0;
    BYTE nFeedback = 0;
    // The fields are read into locals, so a packet that is too short or too long leaves the
    // message unchanged.
    if (!r.Seek(CMessage::BODY_OFFSET) || !r.ReadDword(nAmount) || !r.ReadByte(nMode) || !r.ReadByte(nFeedback) ||
        r.GetRemaining() != 0) {
        PeerLog("Party gold message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_nAmount = static_cast<LONG>(nAmount);
    // Only 1 means add; any other byte makes the amount the new total.
    m_bAdd = nMode == 1;
    m_bFeedback = nFeedback != 0;
    return TRUE;
}

// Either sets the purse to the amount or adds the amount, which may be negative. The purse is
// unsigned, so both branches keep it from falling below zero.
void CMessagePartyGold::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (!m_bAdd) {
        pGame->m_nPartyGold = m_nAmount > 0 ? static_cast<DWORD>(m_nAmount) : 0;
        // The host's purse, sent as a player left: the line tells that every
        // machine holds the same. Only the host's count, so no other peer
        // fills the log with it.
        if (SessionGuest() &&
            CKestraMessage::IsFromHost(m_nSenderSlot)) {
            PlatformLog("Party gold: %lu, as the host holds it", static_cast<unsigned long>(pGame->m_nPartyGold));
        }
    } else {
        const BOOL bSpeaks = DecidesHere();
        // The line appears only on the machine that decides, and it shows the amount asked for,
        // even if the purse holds less.
        if (m_bFeedback && bSpeaks) pGame->DisplayFeedback(CVntGame::FEEDBACK_GOLD, m_nAmount, 1);
        // The amount is negated in 64 bits because the lowest LONG has no positive counterpart.
        // With 20 in the purse, -30 leaves 0.
        if (m_nAmount < 0 && static_cast<DWORD>(-static_cast<int64_t>(m_nAmount)) > pGame->m_nPartyGold) {
            pGame->m_nPartyGold = 0;
        } else {
            // A negative amount works through unsigned wraparound: 50 plus -30 gives 20.
            pGame->m_nPartyGold += static_cast<DWORD>(m_nAmount);
        }
    }
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->GetActiveScreen() != nullptr) {
        static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen())->OnPartyGoldChanged();
    }
}

void CMessagePlayVoiceKind::Run() {
    RunOnCreature(m_targetId, [this](CGameSprite* p) { p->PlayVoice(m_nKind, m_bFlag1, m_bFlag2, FALSE); });
}

void CMessageChangeReputation::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    // The sign survives the unsigned word: -2 is sent as 0xFFFE and cast back to SHORT by the
    // receiver.
    w.Word(static_cast<WORD>(m_nChange));
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageChangeReputation::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    WORD nChange = 0;
    // The change is read first, from behind the 8 address bytes, so the length is settled before
    // the address is looked at.
    if (!r.Seek(CMessage::BODY_OFFSET + 8) || !r.ReadWord(nChange) || r.GetRemaining() != 0) {
        PeerLog("Reputation message of %u bytes dropped", nSize);
        return FALSE;
    }
    r.Seek(CMessage::BODY_OFFSET);
    // An address that cannot be resolved does not drop the message: Run changes the reputation of
    // the game and does not use the target.
    if (!CMessageScriptCoding::ReadAddress(r, m_targetId, TRUE)) m_targetId = CGameObjectArray::INVALID_INDEX;
    m_sourceId = m_targetId;
    m_nChange = static_cast<SHORT>(nChange);
    return TRUE;
}

void CMessageChangeReputation::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // A relayed change is applied here and not relayed again.
    CKestraMessage* pLayer = MessageLayer();
    // The flag must be up only during the call; left set, it would mark later changes made here as
    // replayed too.
    if (pLayer != nullptr) pLayer->m_bReplayingReputation = 1;
    pGame->ChangeReputation(m_nChange, FALSE);
    if (pLayer != nullptr) pLayer->m_bReplayingReputation = 0;
}

void CMessageSetReactionValue::Run() {
    RunOnCreature(m_targetId, [this](CGameSprite* p) {
        p->m_nHappiness = m_nHappiness;
        // The flag goes with the value, to mark it as changed.
        p->m_bHappinessChanged = 1;
    });
}

void CMessageSetWaitSignal::Run() {
    // Sets a flag and does not count: two signals in a row are undone by one clear.
    RunOnCreature(m_targetId, [](CGameSprite* p) { p->m_bSignal = TRUE; });
}

void CMessageClearWaitSignal::Run() {
    RunOnCreature(m_targetId, [](CGameSprite* p) { p->m_bSignal = FALSE; });
}

CMessageRemoveFromNamePool::CMessageRemoveFromNamePool()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_nAlignment(0), m_nLevel(0) {}

void CMessageRemoveFromNamePool::Marshal(BYTE** ppData, DWORD* pnSize) {
    CMessageBodyWriter w;
    // The name takes a fixed 8 bytes, which Unmarshal reads back in one piece.
    w.Bytes(m_cName.GetData(), 8);
    w.Byte(m_nAlignment);
    w.Byte(m_nLevel);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageRemoveFromNamePool::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    BYTE aName[8] = {};
    if (!r.Seek(CMessage::BODY_OFFSET) || !r.ReadBytes(aName, 8) || !r.ReadByte(m_nAlignment) ||
        !r.ReadByte(m_nLevel) || r.GetRemaining() != 0) {
        PeerLog("Familiar pool message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_cName = CResRef(aName);
    return TRUE;
}

void CMessageDeleteGameEntry::Marshal(BYTE** ppData, DWORD* pnSize) {
    CMessageBodyWriter w;
    // The slot number travels as 16 bits.
    w.Word(static_cast<WORD>(m_nEntry));
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageDeleteGameEntry::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    WORD nEntry = 0;
    if (!r.Seek(CMessage::BODY_OFFSET) || !r.ReadWord(nEntry) || r.GetRemaining() != 0) {
        PeerLog("Timed-object message of %u bytes dropped", nSize);
        return FALSE;
    }
    // The cast can give a negative slot, 0xFFFF becoming -1; Run refuses it.
    m_nEntry = static_cast<SHORT>(nEntry);
    return TRUE;
}

void CMessageDeleteGameEntry::Run() {
    CVntGame* pGame = Game();
    // The slot comes from a peer: only the game's hundred are there.
    if (pGame == nullptr || m_nEntry < 0 || m_nEntry >= CVNTGAME_MAX_TIMED_OBJECTS) return;
    // Deleting an empty slot does nothing, and the null stored next makes a repeated message for
    // the same slot harmless.
    delete pGame->m_apTimedObjects[m_nEntry];
    pGame->m_apTimedObjects[m_nEntry] = nullptr;
}

void CMessageRemoveFromNamePool::Run() {
    // The alignment and level go along with the name to say which entry is to be removed.
    if (CVntGame* pGame = Game()) pGame->RemoveFamiliarResRef(m_cName, m_nAlignment, m_nLevel);
}
