// Joining and leaving the party (actions 19 and 21). A creature that joins a
// full party waits on the game's waiting list and takes the first slot that
// a leaving member frees. A dead member that leaves is laid beside the
// protagonist, who takes the items that stay with the party.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "messages/MessageSpriteValues.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"
#include "script/AIScript.h"
#include "script/AITrigger.h"

namespace {

using E = CGameSpriteEquipment;

// Moves a creature into and out of the party and keeps the area's character count, the scripts,
// the gold, the items and the multiplayer slots in step with that. JoinParty either takes a slot
// at once or puts the creature on the game's waiting list with part of the work put off.
// LeaveParty frees the slot, then draws from that list and calls CompletePartyJoin on whoever gets
// in. Changes that concern other objects mostly go out as posted messages. Order matters
// throughout: what depends on membership is read before the removal, and the type is changed
// before the members are told.
constexpr BYTE EA_PARTY = 2;
constexpr BYTE EA_LEFT = 128;
constexpr SHORT TRIGGER_JOINED = 4;
constexpr SHORT TRIGGER_LEFT = 5;
constexpr BYTE STATUS_KEPT = 11;
constexpr BYTE STATUS_EMPTY = 12;
constexpr int OFFSET_FATIGUE = 0x6B;
constexpr int OFFSET_JOIN_FIELD = 0x44;
constexpr WORD JOIN_FIELD_VALUE = 100;
constexpr SHORT STAT_GOLD = 45;
constexpr DWORD FLAG_PLAYER3 = 0x800;
// A member who leaves dead restarts its time in its area.
constexpr DWORD FLAG_STAMP_ON_LEAVE = 0x2;
// Either bit is enough to keep a creature without hit points from counting as dead in LeaveParty.
constexpr DWORD STATE_NOT_DEAD_YET = 0x80 | 0x40;
constexpr DWORD ITEM_STAYS_WITH_PARTY = 0x1;
constexpr char DEFAULT_JOIN_DIALOG[] = "multig";

void SendPartyList() {
    if (SessionOpen()) MessageLayer()->RequestPartyReform();
}

// Changes only m_nEA and keeps the other fields of the type. The live type is read after
// SetAITypeAll, so whatever that call does to it is kept, and the start type then becomes a copy
// of the live one.
void Retype(CGameSprite* p, BYTE nEA) {
    CAIObjectType cScript = *p->GetAIType();
    cScript.m_nEA = nEA;
    p->SetAITypeAll(cScript, FALSE, FALSE);
    CAIObjectType cLive = p->m_liveType;
    cLive.m_nEA = nEA;
    p->m_liveType = cLive;
    p->m_startType = cLive;
}

// A null name puts a null script in the slot. A new script is handed to SetScript, and no pointer
// to it is kept here.
void SetScriptByName(CGameSprite* p, SHORT nSlot, const char* szName) {
    p->SetScript(nSlot, szName != nullptr ? new CAIScript(CResRef(szName)) : nullptr);
}

// The trigger carries the creature's type as it is at this moment, so callers run Retype first.
// The loop covers the party as it stands after the joining or leaving.
void TellParty(CVntGame* pGame, CGameSprite* p, SHORT nTrigger) {
    const CAITrigger cTrigger(nTrigger, *p->GetAIType(), 0);
    for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nMember = pGame->GetPortraitCharacterId(i);
        if (nMember != CGameObjectArray::INVALID_INDEX) {
            MessagePosting::Post(new CMessageAddTrigger(nMember, p->GetId(), cTrigger));
        }
    }
}

void CountArrival(CGameArea* pArea) {
    if (pArea == nullptr) return;
    // The marker for an uncounted area is not a number to add to, so the first arrival sets the
    // count to 1.
    pArea->m_nCharacters =
        pArea->m_nCharacters == CGameArea::PARTY_NOT_COUNTED ? 1 : static_cast<BYTE>(pArea->m_nCharacters + 1);
}

// Finds the multiplayer slot by the creature's id and does nothing when no slot holds it. Callers
// check Hosting() first.
void HandOverControl(CVntGame* pGame, LONG nId, BYTE nStatus, BOOL bReady, BOOL bBroadcastReady) {
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        if (pGame->GetCharacterSlot(nSlot) != nId) continue;
        pSettings->SetCharacterControlledByPlayer(nSlot, 0, FALSE, FALSE);
        pSettings->SignalCharacterStatus(nSlot, nStatus, TRUE, FALSE);
        pSettings->SetCharacterReady(nSlot, bReady, bBroadcastReady);
    }
}

}  // namespace

// Ends in one of three ways: the creature gets a slot, waits because the party is full, or is left
// unchanged. One that already has a portrait gets ACTION_ERROR.
SHORT CGameSprite::JoinParty() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    if (pGame->GetCharacterPortraitNum(m_id) != -1) return ACTION_ERROR;
    // Read before the attempt to add, so that a full party can be told from an add that failed for
    // another reason. Only a full party leads to the waiting list.
    const BOOL bFull = pGame->m_nCharacters >= CVNTGAME_MAX_CHARACTERS;
    const BOOL bSlot = !bFull && pGame->AddCharacterToParty(m_id, -1);
    if (!bSlot && !bFull) return ACTION_DONE;
    if (!bSlot) pGame->AddPendingPartyId(m_id);

    ClearActions(FALSE);
    FreeCurrentPath();
    // The fatigue clock restarts at the present game time together with a fatigue value of zero.
    m_fatigueTime = pGame->m_worldTime.m_gameTime;
    BaseStat(OFFSET_FATIGUE) = 0;
    // This part needs a real slot. For a creature that waits, CompletePartyJoin later sets the
    // viewer, counts the arrival and starts the party time.
    if (bSlot) {
        // The value is stored low byte first: 100 becomes 0x64 followed by 0x00.
        BaseStat(OFFSET_JOIN_FIELD) = static_cast<BYTE>(JOIN_FIELD_VALUE & 0xFF);
        BaseStat(OFFSET_JOIN_FIELD + 1) = static_cast<BYTE>(JOIN_FIELD_VALUE >> 8);
        BYTE* pGold = &BaseStat(CGAMESPRITE_BASESTATS_GOLD);
        // Gold lies in four bytes, lowest first: 0x2C, 0x01, 0, 0 gives 300. The top byte is
        // widened to DWORD before its shift so that it cannot run into the sign bit of an int.
        const LONG nGold =
            static_cast<LONG>(pGold[0] | (pGold[1] << 8) | (pGold[2] << 16) | (static_cast<DWORD>(pGold[3]) << 24));
        MessagePosting::Post(new CMessagePartyGold(TRUE, TRUE, nGold, m_id, m_id));
        // The purse is emptied in the base and derived values once the amount is in the message;
        // otherwise the same gold would be held by both the party and the creature.
        for (int i = 0; i < 4; i++) pGold[i] = 0;
        m_derivedStats.SetStat(STAT_GOLD, 0);
        if (m_stats.m_nBestKillName == 0) m_stats.m_nBestKillName = -1;
        m_stats.StartPartyTime();
        MessagePosting::Post(new CMessageSetViewer(m_id, m_id, 1));
        CountArrival(m_pArea);
    }
    Retype(this, EA_PARTY);
    SetScriptByName(this, 1, nullptr);
    SetScriptByName(this, 2, nullptr);
    SetScriptByName(this, 3, bSlot ? "DEFAULT" : nullptr);
    SetScriptByName(this, 4, nullptr);
    SetScriptByName(this, 5, nullptr);
    SetScriptByName(this, 6, (GetBaseFlags() & FLAG_PLAYER3) != 0 ? "DPLAYER3" : "DPLAYER2");
    const C2DArray& cTable = pGame->m_cRuleTables.m_tPDIALOG;
    const CString& sDialog = cTable.GetAt("JOIN_DIALOG_FILE", static_cast<LPCSTR>(GetAIType()->m_sName));
    // A lookup that yields the table's default value counts as no entry, and the common join
    // dialog is used.
    m_dialog = sDialog == cTable.GetDefaultValue() ? CResRef(DEFAULT_JOIN_DIALOG) : CResRef(sDialog);
    if (SessionOpen()) MessagePosting::Post(new CMessageSetDialog(m_id, m_id, m_dialog));
    TellParty(pGame, this, TRIGGER_JOINED);
    SendPartyList();
    if (bSlot && Hosting()) HandOverControl(pGame, m_id, STATUS_KEPT, TRUE, FALSE);
    // The name is measured with strnlen and printed with that length, so it need not end in a zero
    // byte.
    PlatformLog(bSlot ? "Party: %.*s joins in slot %d" : "Party: %.*s waits for a free slot (%d)",
                static_cast<int>(strnlen(m_scriptName, sizeof(m_scriptName))), m_scriptName,
                bSlot ? pGame->GetCharacterPortraitNum(m_id) : -1);
    return ACTION_DONE;
}

// Does the put-off part of a join. LeaveParty calls it after AddCharacterToParty has given the
// waiting creature a slot, while it holds that creature's lock.
void CGameSprite::CompletePartyJoin() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    MessagePosting::Post(new CMessageSetViewer(m_id, m_id, 1));
    CountArrival(m_pArea);
    SendPartyList();
    m_stats.StartPartyTime();
    if (Hosting()) HandOverControl(pGame, m_id, STATUS_KEPT, TRUE, FALSE);
}

void CGameSprite::LayBesideProtagonist(LONG nProtagonist) {
    // When the leaver is the protagonist there is nobody to lie beside, so no share is taken and
    // the items simply drop.
    CGameObject* pObject = nProtagonist != m_id ? ShareGameObject(nProtagonist) : nullptr;
    CGameSprite* pProtagonist =
        pObject != nullptr && pObject->GetObjectType() == TYPE_SPRITE ? static_cast<CGameSprite*>(pObject) : nullptr;
    if (pProtagonist == nullptr || pProtagonist->m_pArea == nullptr) {
        DropInventoryItem(FALSE, CString());
    } else {
        CGameArea* pArea = pProtagonist->m_pArea;
        const POINT ptAt = pProtagonist->m_pos;
        const BYTE nSize = m_animation.m_animation != nullptr ? m_animation.GetPersonalSpace() : 1;
        // Search squares are 16 by 12 points. A protagonist at (100, 50) stands on square (6, 4);
        // if that one is chosen, the body goes to its middle, (104, 54).
        POINT ptOpen = {ptAt.x / 16, ptAt.y / 12};
        pArea->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptAt.x / 16, ptAt.y / 12, GetHearingTerrainTable(),
                                                    nSize, -1);
        // The items fall where the member died.
        DropInventoryItem(FALSE, CString());
        // The delete flag is off during the removal, because the creature is still needed and goes
        // straight into another area. Its old value comes back afterwards.
        const LONG bDelete = m_bDeleteOnRemove;
        m_bDeleteOnRemove = FALSE;
        if (m_pArea != nullptr) RemoveFromArea();
        m_bDeleteOnRemove = bDelete;
        const BOOL bLies = m_animation.m_animation != nullptr && m_animation.CanLieDown();
        AddToArea(pArea, ClampToArea(pArea, POINT{ptOpen.x * 16 + 8, ptOpen.y * 12 + 6}), 0,
                  bLies ? LIST_BACK : LIST_FRONT);
        SetSequence(CGameAnimationType::SEQ_TWITCH);
        SetDirectionNow(GetDirection(ptAt));
    }
    // Tests pObject, not pProtagonist: a share on an object that is no sprite has to be given back
    // too.
    if (pObject != nullptr) ReleaseGameObject(nProtagonist);
}

SHORT CGameSprite::LeaveParty() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_DONE;
    // Slot, membership and protagonist are noted before RemoveCharacterFromParty, which can change
    // the answers.
    const int nHostSlot = Hosting() ? pGame->FindCharacterSlot(m_id) : -1;
    const BOOL bWasMember = pGame->GetCharacterPortraitNum(m_id) != -1;
    const LONG nProtagonist = pGame->SelectProtagonist();
    const BOOL bDead = GetBaseHitPoints() <= 0 && (m_derivedStats.m_generalState & STATE_NOT_DEAD_YET) == 0;
    if (bDead && bWasMember) LayBesideProtagonist(nProtagonist);

    BOOL bWasWaiting = FALSE;
    if (pGame->RemoveCharacterFromParty(m_id, &bWasWaiting)) {
        // A creature that only waited was not added to the area's count by JoinParty, so nothing
        // is taken off for it.
        if (!bWasWaiting && m_pArea != nullptr) {
            MessagePosting::Post(new CMessageSetViewer(m_id, m_id, 0));
            // Neither the uncounted marker nor zero may be lowered, or the count would turn into a
            // false number.
            if (m_pArea->m_nCharacters != CGameArea::PARTY_NOT_COUNTED && m_pArea->m_nCharacters > 0) {
                m_pArea->m_nCharacters--;
            }
        }
        Retype(this, EA_LEFT);
        SetScriptByName(this, 1, nullptr);
        SetScriptByName(this, 2, "WTASIGHT");
        SetScriptByName(this, 3, nullptr);
        SetScriptByName(this, 4, nullptr);
        SetScriptByName(this, 5, nullptr);
        TellParty(pGame, this, TRIGGER_LEFT);
        if (!IsAlive() && (GetBaseFlags() & FLAG_STAMP_ON_LEAVE) != 0) m_expiryTime = pGame->m_worldTime.m_gameTime;
        SendPartyList();
        if (nHostSlot != -1) {
            CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
            pSettings->SetCharacterControlledByPlayer(nHostSlot, 0, FALSE, FALSE);
            pSettings->SignalCharacterStatus(nHostSlot, STATUS_EMPTY, TRUE, FALSE);
            pSettings->SetCharacterReady(nHostSlot, FALSE, TRUE);
        }
        // The first who waited take the freed places.
        while (pGame->m_aPendingPartyIds.GetSize() > 0) {
            const LONG nWaiting = static_cast<LONG>(pGame->m_aPendingPartyIds[0]);
            pGame->m_aPendingPartyIds.RemoveAt(0);
            if (nWaiting == CGameObjectArray::INVALID_INDEX) continue;
            // A failed add puts the id back on the list and must end the loop, since a list that
            // does not shrink could keep it running forever.
            if (!pGame->AddCharacterToParty(nWaiting, -1)) {
                pGame->m_aPendingPartyIds.Add(static_cast<DWORD>(nWaiting));
                break;
            }
            CGameObject* pJoiner = nullptr;
            if (pGame->m_cObjectArray.GetDenyWaiting(nWaiting, CGameObjectArray::THREAD_ASYNCH, &pJoiner) ==
                CGameObjectArray::SUCCESS) {
                if (pJoiner->GetObjectType() == TYPE_SPRITE) static_cast<CGameSprite*>(pJoiner)->CompletePartyJoin();
                // Pairs with the successful GetDenyWaiting above, under the same thread number,
                // and runs whatever the object's type is.
                pGame->m_cObjectArray.ReleaseDeny(nWaiting, CGameObjectArray::THREAD_ASYNCH);
            }
        }
        if (bWasMember) GiveKeptItemsTo(nProtagonist);
    } else if (pGame->RemoveCharacterFromAllies(m_id) || pGame->RemoveCharacterFromFamiliars(m_id)) {
        // Reached only when the creature was neither removed from the party nor from the waiting
        // list. Familiars are tried only if the allies did not hold it.
        Retype(this, EA_LEFT);
    }
    // With no party character left in the leaver's area, the selection moves to the protagonist.
    if (m_pArea != nullptr && m_pArea->m_nCharacters == 0 && nProtagonist != CGameObjectArray::INVALID_INDEX) {
        pGame->SelectCharacter(nProtagonist, FALSE);
        pGame->UpdateActionBar();
    }
    // A screen over the world (the inventory, the record) whose selection
    // matches the creature's portrait as it now stands selects the
    // protagonist's.
    CKestraScreenDoor* pScreen =
        g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
    if (pScreen != nullptr && pScreen != WorldScreen() &&
        pScreen->GetSelectedCharacter() == pGame->GetCharacterPortraitNum(m_id)) {
        pScreen->SelectCharacter(pGame->GetCharacterPortraitNum(nProtagonist));
    }
    return ACTION_DONE;
}

// Moves items flagged to stay with the party to the receiver. It does nothing when there is no
// receiver or the receiver is the leaver, as when the protagonist leaves.
void CGameSprite::GiveKeptItemsTo(LONG nReceiver) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nReceiver == CGameObjectArray::INVALID_INDEX || nReceiver == m_id) return;
    for (SHORT nSlot = 0; nSlot < E::NUM_SLOTS; nSlot++) {
        CItem* pItem = m_equipment.m_items[nSlot];
        if (nSlot == E::SLOT_FIST || pItem == nullptr || (pItem->GetFlags() & ITEM_STAYS_WITH_PARTY) == 0) continue;
        // The message is built while the item is still in its slot. UnequipItem works by slot
        // number, so it runs before the slot is emptied, and the old object then goes to the
        // game's disposal list instead of being deleted here.
        MessagePosting::Post(new CMessageAddItem(*pItem, m_id, nReceiver));
        UnequipItem(nSlot);
        m_equipment.m_items[nSlot] = nullptr;
        pGame->AddDisposableItem(pItem);
    }
}
