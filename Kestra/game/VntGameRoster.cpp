// The party roster: character slots, the portrait order, allies, familiars
// and the creatures kept with the game. Update thread only.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

#include <cstdint>

namespace {

constexpr BYTE VOICE_NEW_LEADER = 2;
constexpr BYTE STATUS_CREATED = 1;
// Passed to SignalCharacterStatus and never compared with what GetCharacterStatus returns; the
// status read back is tested against STATUS_CREATED instead.
constexpr BYTE SIGNAL_KEEP = 11;
constexpr BYTE SIGNAL_EMPTY = 12;
constexpr DWORD PANEL_WORLD_PORTRAITS = 26;
constexpr DWORD PANEL_WORLD_PORTRAIT_FRAME = 28;

// The lists hold ids, not objects: the id itself is stored as the pointer value and must never be
// dereferenced. Adding, finding and removing all convert here, so one id gives one pointer value.
void* PtrOf(LONG nId) { return reinterpret_cast<void*>(static_cast<intptr_t>(nId)); }

BOOL InList(const CPtrList& lst, LONG nId) { return lst.Find(PtrOf(nId)) != nullptr; }

// Removes only the first match. FALSE just means the id was not listed, which callers clearing an
// id out of several lists can ignore.
BOOL TakeOut(CPtrList& lst, LONG nId) {
    POSITION pos = lst.Find(PtrOf(nId));
    if (pos == nullptr) return FALSE;
    lst.RemoveAt(pos);
    return TRUE;
}

// Slots of the party come from saves and peers: one outside 0..5 is
// refused, once per cause.
BOOL ValidSlot(int nSlot, const char* szWhat) {
    if (nSlot >= 0 && nSlot < CVNTGAME_MAX_CHARACTERS) return TRUE;
    static BOOL s_bLogged = FALSE;
    if (!s_bLogged) PlatformLog("Party: %s %d is outside 0..5; refused", szWhat, nSlot);
    s_bLogged = TRUE;
    return FALSE;
}

}  // namespace

// Takes the creature under a deny lock. A non-null result must be given back with
// ReleaseDenyCreature on every path; after nullptr nothing is held, as an object of another type
// is released here before returning.
CGameSprite* CVntGame::DenyCreature(LONG nId) {
    CGameObject* pObject = nullptr;
    if (nId == CGameObjectArray::INVALID_INDEX ||
        m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return nullptr;
    }
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
        m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        return nullptr;
    }
    return static_cast<CGameSprite*>(pObject);
}

void CVntGame::ReleaseDenyCreature(LONG nId) { m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH); }

void CVntGame::RedrawPartyPanels() {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    for (DWORD nPanel : {PANEL_WORLD_PORTRAITS, PANEL_WORLD_PORTRAIT_FRAME}) {
        if (CUIPanel* pPanel = WorldScreen()->GetManager()->GetPanel(nPanel)) pPanel->InvalidateRect(nullptr);
    }
}

// Fills an empty slot only and never replaces an occupant. It touches neither m_nCharacters nor
// the portraits; an id placed here gets both when PackCharacterSlots runs.
BOOL CVntGame::SetCharacterSlot(int nSlot, LONG nId) {
    if (!ValidSlot(nSlot, "character slot")) return FALSE;
    if (m_aCharacters[nSlot] != CGameObjectArray::INVALID_INDEX) return FALSE;
    m_aCharacters[nSlot] = nId;
    return TRUE;
}

// Given INVALID_INDEX it returns the first free slot, which is how AddCharacterToParty looks for
// room.
int CVntGame::FindCharacterSlot(LONG nId) const {
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        if (m_aCharacters[i] == nId) return i;
    }
    return -1;
}

// All refusals come before the first change, so FALSE leaves the party and the lists untouched.
// Slots and portraits are separate orders: the member may land in slot 4 yet show as portrait 1.
BOOL CVntGame::AddCharacterToParty(LONG nId, SHORT nPortrait) {
    if (nId == CGameObjectArray::INVALID_INDEX || GetCharacterPortraitNum(nId) != -1 ||
        m_nCharacters >= CVNTGAME_MAX_CHARACTERS) {
        return FALSE;
    }
    // The member count alone does not prove a free slot, since SetCharacterSlot fills slots
    // without counting them.
    const int nSlot = FindCharacterSlot(CGameObjectArray::INVALID_INDEX);
    if (nSlot == -1) return FALSE;
    CGameSprite* pSprite = DenyCreature(nId);
    if (pSprite == nullptr) return FALSE;
    // A member belongs to the game, not to the area it stood in when it
    // joined: the area would otherwise save it a second time and let its
    // body go when it dies there.
    pSprite->JoinGame();
    // A member stands in none of these lists; IsAlly and IsFamiliar would otherwise still answer
    // for it.
    TakeOut(m_lstAllies, nId);
    TakeOut(m_lstFamiliars, nId);
    TakeOut(m_lstGlobalCreatures, nId);
    // A position past the members would leave a gap in the portraits: the
    // next free one is taken instead.
    SHORT nPosition = nPortrait;
    // Keeps portraits 0 to m_nCharacters - 1 filled without holes. With three members, a request
    // for 3 is granted, while 1 (taken), 5 (past the end) and -1 all become 3.
    if (nPosition < 0 || nPosition >= CVNTGAME_MAX_CHARACTERS ||
        m_aCharacterPortraits[nPosition] != CGameObjectArray::INVALID_INDEX || nPosition > m_nCharacters) {
        nPosition = m_nCharacters;
    }
    m_aCharacterPortraits[nPosition] = nId;
    m_aCharacters[nSlot] = nId;
    m_nCharacters++;
    SetPortraitToolTip(nPosition, pSprite->GetNameRef());
    pSprite->SetVoiceChannel();
    pSprite->SetMovementSoundChannels();
    ReleaseDenyCreature(nId);
    EnablePortrait(nPosition, TRUE);
    RedrawPartyPanels();
    return TRUE;
}

// Handles both a member and an id that is only waiting in m_aPendingPartyIds; pbRemovedPending
// tells the caller which of the two was removed. A member ends up in m_lstGlobalCreatures, a
// pending id does not.
BOOL CVntGame::RemoveCharacterFromParty(LONG nId, BOOL* pbRemovedPending) {
    if (pbRemovedPending != nullptr) *pbRemovedPending = FALSE;
    const int nPortrait = GetCharacterPortraitNum(nId);
    if (nPortrait == -1) {
        for (INT_PTR i = 0; i < m_aPendingPartyIds.GetSize(); i++) {
            if (static_cast<LONG>(m_aPendingPartyIds[i]) != nId) continue;
            // The lock only tests that the creature can be reached; if not, the id stays pending.
            if (DenyCreature(nId) == nullptr) return FALSE;
            if (pbRemovedPending != nullptr) *pbRemovedPending = TRUE;
            m_aPendingPartyIds.RemoveAt(i);
            ReleaseDenyCreature(nId);
            return TRUE;
        }
        return FALSE;
    }
    // A member that cannot be reached stays a member: nothing has changed
    // yet when it is found gone.
    CGameSprite* pSprite = DenyCreature(nId);
    if (pSprite == nullptr) return FALSE;
    // The loop variable is a reference, so this empties the slot itself. Slots are not closed up
    // here, unlike the portraits; PackCharacterSlots does that.
    for (LONG& nSlot : m_aCharacters) {
        if (nSlot == nId) nSlot = CGameObjectArray::INVALID_INDEX;
    }
    // Closes the gap. With portraits A B C D and B leaving, C moves to 1 and D to 2, the count
    // drops to 3 and position 3 is emptied.
    for (int i = nPortrait; i + 1 < m_nCharacters; i++) m_aCharacterPortraits[i] = m_aCharacterPortraits[i + 1];
    m_nCharacters--;
    m_aCharacterPortraits[m_nCharacters] = CGameObjectArray::INVALID_INDEX;
    m_group.Remove(nId);
    pSprite->m_bSelected = FALSE;
    pSprite->SetVoiceChannel();
    pSprite->SetMovementSoundChannels();
    pSprite->m_stats.StopPartyTime();
    ReleaseDenyCreature(nId);
    // Everyone behind the leaver has moved up one, so those tooltips still carry the previous
    // occupant's name. The leaver's lock is already released, and each creature is shared only
    // while its name is read.
    for (int i = nPortrait; i < m_nCharacters; i++) {
        const LONG nMoved = m_aCharacterPortraits[i];
        if (CGameObject* pMoved =
                m_cObjectArray.Share(nMoved, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE)) {
            SetPortraitToolTip(static_cast<SHORT>(i), static_cast<CGameSprite*>(pMoved)->GetNameRef());
            m_cObjectArray.ReleaseShare(nMoved, CGameObjectArray::THREAD_ASYNCH);
        }
    }
    // The former member is still the game's to keep, so it is listed here. ClearCharacterSlot
    // takes it out again when the creature is to leave altogether.
    m_lstGlobalCreatures.AddHead(PtrOf(nId));
    // The count is already lowered, so it names the position just vacated at the end, not the one
    // the leaver had.
    EnablePortrait(m_nCharacters, FALSE);
    RedrawPartyPanels();
    return TRUE;
}

// Undoes membership, slot, game list and place in the area, in that order. The object itself is
// not deleted here.
BOOL CVntGame::ClearCharacterSlot(int nSlot) {
    if (!ValidSlot(nSlot, "character slot")) return FALSE;
    const LONG nId = m_aCharacters[nSlot];
    if (nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    // A member that cannot be reached keeps its slot too: a portrait with no
    // slot behind it would be a member the game no longer knows.
    const BOOL bMember = GetCharacterPortraitNum(nId) != -1;
    BOOL bPending = FALSE;
    // For an occupant without a portrait a failed removal is no obstacle, as it may simply not be
    // pending either; only a member's failure stops the clearing.
    if (!RemoveCharacterFromParty(nId, &bPending) && bMember) return FALSE;
    m_aCharacters[nSlot] = CGameObjectArray::INVALID_INDEX;
    TakeOut(m_lstGlobalCreatures, nId);
    CGameObject* pObject = nullptr;
    // FALSE from here on differs from the earlier ones: the slot and the list entry are already
    // gone, and only the area has not been dealt with.
    if (m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE && pObject->m_pArea != nullptr) {
        CGameArea* pArea = pObject->m_pArea;
        // Done before RemoveFromArea, while the position still belongs to this area.
        pArea->m_cVisibility.RemoveCharacter(pObject->m_pos, nId);
        // An area marked PARTY_NOT_COUNTED keeps that mark, and a real count never drops below
        // zero.
        if (pArea->m_nCharacters != CGameArea::PARTY_NOT_COUNTED && pArea->m_nCharacters > 0) pArea->m_nCharacters--;
        pObject->RemoveFromArea();
    }
    m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

// Moves the occupied slots to the front in their order, recounts the members and rebuilds the
// portraits. Slots A, empty, C, empty, E, empty become A C E and a count of 3. In a session the
// host moves the multiplayer settings along and then sends them.
void CVntGame::PackCharacterSlots() {
    CNetwork* pNetwork = Network();
    const BOOL bSession = pNetwork != nullptr && SessionOpen();
    const BOOL bHost = bSession && Hosting();
    LONG aOldPortraits[CVNTGAME_MAX_CHARACTERS];
    memcpy(aOldPortraits, m_aCharacterPortraits, sizeof(aOldPortraits));
    m_nCharacters = 0;
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = m_aCharacters[i];
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        // A character not yet created in the session is not counted; its slot is overwritten by a
        // later member or emptied by the last loop.
        if (bSession && m_cMultiplayerSettings.GetCharacterStatus(i) != STATUS_CREATED) continue;
        // A creature the registry no longer has leaves the slots, rather
        // than ending the packing with the later members left out.
        CGameSprite* pSprite = DenyCreature(nId);
        if (pSprite == nullptr) {
            m_aCharacters[i] = CGameObjectArray::INVALID_INDEX;
            continue;
        }
        const int nNew = m_nCharacters;
        // nNew is never greater than i, so this overwrites only slots already read. The same holds
        // for the settings written at nNew below.
        m_aCharacters[nNew] = nId;
        // Without the test, a member that stays in place would be wiped right after being written.
        if (nNew != i) m_aCharacters[i] = CGameObjectArray::INVALID_INDEX;
        if (bHost) {
            const BYTE nStatus = m_cMultiplayerSettings.GetCharacterStatus(i);
            m_cMultiplayerSettings.SetCharacterControlledByPlayer(nNew, m_cMultiplayerSettings.GetCharacterControlledByPlayer(i),
                                                                  FALSE, FALSE);
            m_cMultiplayerSettings.SignalCharacterStatus(nNew, nStatus == STATUS_CREATED ? SIGNAL_KEEP : SIGNAL_EMPTY,
                                                         TRUE, FALSE);
            m_cMultiplayerSettings.SetCharacterReady(nNew, TRUE, FALSE);
        }
        // Counterpart of StopPartyTime in RemoveCharacterFromParty.
        pSprite->m_stats.StartPartyTime();
        EnablePortrait(static_cast<SHORT>(nNew), TRUE);
        SetPortraitToolTip(static_cast<SHORT>(nNew), pSprite->GetNameRef());
        ReleaseDenyCreature(nId);
        m_nCharacters++;
    }
    // The portraits keep their old order where they can; newcomers follow
    // in slot order.
    LONG aPortraits[CVNTGAME_MAX_CHARACTERS];
    int nFilled = 0;
    auto IsPacked = [this](LONG nId) {
        for (int i = 0; i < m_nCharacters; i++) {
            if (m_aCharacters[i] == nId) return TRUE;
        }
        return FALSE;
    };
    // With old portraits C A B and packed slots A C D, this keeps C A and drops B; the next loop
    // appends D, giving C A D. The bound on nFilled keeps a repeated id from overrunning the
    // array.
    for (LONG nId : aOldPortraits) {
        if (nId != CGameObjectArray::INVALID_INDEX && IsPacked(nId) && nFilled < m_nCharacters) aPortraits[nFilled++] = nId;
    }
    for (int i = 0; i < m_nCharacters && nFilled < m_nCharacters; i++) {
        BOOL bThere = FALSE;
        for (int k = 0; k < nFilled; k++) bThere = bThere || aPortraits[k] == m_aCharacters[i];
        if (!bThere) aPortraits[nFilled++] = m_aCharacters[i];
    }
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        m_aCharacterPortraits[i] = i < nFilled ? aPortraits[i] : CGameObjectArray::INVALID_INDEX;
    }
    for (int i = m_nCharacters; i < CVNTGAME_MAX_CHARACTERS; i++) {
        m_aCharacters[i] = CGameObjectArray::INVALID_INDEX;
        if (bHost) {
            m_cMultiplayerSettings.SetCharacterControlledByPlayer(i, 0, FALSE, FALSE);
            m_cMultiplayerSettings.SignalCharacterStatus(i, SIGNAL_EMPTY, TRUE, FALSE);
            m_cMultiplayerSettings.SetCharacterReady(i, FALSE, FALSE);
        }
    }
    // Sent once, after all slots have settled, so no half-packed state goes out.
    if (bHost && g_pKestraTalvik != nullptr) MessageLayer()->SendSettings(CString());
}

// Positions are unsigned, so a negative number passed in turns huge and fails the same range test.
// Only the portrait order changes; the slots stay as they are.
void CVntGame::SwapCharacterPortraits(DWORD nPos1, DWORD nPos2) {
    if (nPos1 >= static_cast<DWORD>(m_nCharacters) || nPos2 >= static_cast<DWORD>(m_nCharacters)) {
        static BOOL s_bLogged = FALSE;
        if (!s_bLogged) PlatformLog("Party: portraits %u and %u cannot be swapped in a party of %d", nPos1, nPos2, m_nCharacters);
        s_bLogged = TRUE;
        return;
    }
    const LONG nFirst = m_aCharacterPortraits[nPos1];
    m_aCharacterPortraits[nPos1] = m_aCharacterPortraits[nPos2];
    m_aCharacterPortraits[nPos2] = nFirst;
    BOOL bBoth = TRUE;
    // Runs after the exchange, so each position gets the name of its new occupant. If a creature
    // cannot be reached the swap still stands, but the leader's line is not played.
    for (DWORD nPos : {nPos1, nPos2}) {
        const LONG nId = m_aCharacterPortraits[nPos];
        CGameSprite* pSprite = DenyCreature(nId);
        if (pSprite == nullptr) {
            bBoth = FALSE;
            break;
        }
        pSprite->PreloadVoiceStrings();
        SetPortraitToolTip(static_cast<SHORT>(nPos), pSprite->GetNameRef());
        ReleaseDenyCreature(nId);
    }
    // Portrait 0 is the leader, so the voice plays only when that position took part.
    if (bBoth && (nPos1 == 0 || nPos2 == 0) && g_pKestraTalvik != nullptr) {
        const LONG nLeader = m_aCharacterPortraits[0];
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessagePlayVoiceKind(VOICE_NEW_LEADER, TRUE, FALSE, nLeader, nLeader), FALSE);
    }
}

BOOL CVntGame::IsAlly(LONG nId) const { return InList(m_lstAllies, nId); }
BOOL CVntGame::IsFamiliar(LONG nId) const { return InList(m_lstFamiliars, nId); }

// Member, ally and familiar exclude one another, and the guard also prevents duplicates, which
// lets TakeOut remove a single entry. m_lstGlobalCreatures is not consulted, so a former member
// can be listed there and here.
BOOL CVntGame::AddCharacterToAllies(LONG nId) {
    if (GetCharacterPortraitNum(nId) != -1 || IsAlly(nId) || IsFamiliar(nId)) return FALSE;
    m_lstAllies.AddTail(PtrOf(nId));
    return TRUE;
}

BOOL CVntGame::AddCharacterToFamiliars(LONG nId) {
    if (GetCharacterPortraitNum(nId) != -1 || IsAlly(nId) || IsFamiliar(nId)) return FALSE;
    m_lstFamiliars.AddTail(PtrOf(nId));
    return TRUE;
}

BOOL CVntGame::RemoveCharacterFromAllies(LONG nId) { return TakeOut(m_lstAllies, nId); }
BOOL CVntGame::RemoveCharacterFromFamiliars(LONG nId) { return TakeOut(m_lstFamiliars, nId); }
