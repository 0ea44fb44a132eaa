// The party's membership in a session: which creature stands in each of the
// six character slots and which wait in the pending ids, brought to a whole
// membership that the host settled (or, on the host, that a client asked
// for). Every leaving or joining creature gets what a script's leave or
// join gives it. Update thread, from the message dispatch.
#include <algorithm>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteValues.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "script/AITrigger.h"

namespace {

constexpr BYTE EA_PARTY_LEFT = 128;
constexpr BYTE EA_PARTY_JOINED = 2;
constexpr SHORT TRIGGER_JOINED = 4;
constexpr SHORT TRIGGER_LEFT = 5;
constexpr BYTE STATUS_KEPT = 11;
constexpr BYTE STATUS_EMPTY = 12;
// Bit of the creature-file flags: the creature's time in its area restarts
// when it leaves the party dead.
constexpr DWORD FLAG_STAMP_ON_LEAVE = 0x2;

BOOL Contains(const std::vector<LONG>& a, LONG nId) { return std::find(a.begin(), a.end(), nId) != a.end(); }

using MessagePosting::Post;

}  // namespace

BOOL CVntGame::ApplyPartyMembership(const LONG aNewCharacterSlots[CVNTGAME_MAX_CHARACTERS], SHORT nNewPendingCount,
                                    const LONG* pNewPendingIds) {
    const std::vector<LONG> aNewPending(pNewPendingIds, pNewPendingIds + std::max<SHORT>(nNewPendingCount, 0));
    std::vector<LONG> aOldPending;
    for (INT_PTR i = 0; i < m_aPendingPartyIds.GetSize(); i++) aOldPending.push_back(static_cast<LONG>(m_aPendingPartyIds[i]));

    // Every id is looked at before anything changes: a membership that stops
    // half-way would leave this machine differing from the others.
    auto Reachable = [this](LONG nId) {
        CGameSprite* p = DenyCreature(nId);
        if (p != nullptr) ReleaseDenyCreature(nId);
        return p != nullptr;
    };
    BOOL bSound = TRUE;
    for (LONG nId : aOldPending) {
        if (!Contains(aNewPending, nId) && !Reachable(nId)) bSound = FALSE;
    }
    for (LONG nId : aNewPending) {
        if (!Contains(aOldPending, nId) && !Reachable(nId)) bSound = FALSE;
    }
    // The slots in the order they change: a creature still a member when
    // its join comes (one moving to an earlier slot) or a full party refuses.
    std::vector<LONG> aMembers(m_aCharacterPortraits, m_aCharacterPortraits + std::min<SHORT>(m_nCharacters, 6));
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS && bSound; i++) {
        const LONG nOld = m_aCharacters[i], nNew = aNewCharacterSlots[i];
        if (nOld == nNew) continue;
        if (nOld != CGameObjectArray::INVALID_INDEX) {
            if (!Reachable(nOld)) bSound = FALSE;
            aMembers.erase(std::remove(aMembers.begin(), aMembers.end(), nOld), aMembers.end());
        }
        if (nNew != CGameObjectArray::INVALID_INDEX) {
            if (!Reachable(nNew) || Contains(aMembers, nNew) || aMembers.size() >= CVNTGAME_MAX_CHARACTERS) {
                bSound = FALSE;
            }
            aMembers.push_back(nNew);
        }
    }
    CKestraMessage* pLayer = MessageLayer();
    if (!bSound) {
        PeerLog("Party membership refused: a creature cannot be had or cannot take its place");
        // The host's own membership goes out again, so that the machine that
        // asked comes back to it.
        if (Hosting() && pLayer != nullptr) pLayer->SendPartyReform();
        return FALSE;
    }

    auto Retype = [](CGameSprite* pSprite, BYTE nEA) {
        CAIObjectType cScript = *pSprite->GetAIType();
        cScript.m_nEA = nEA;
        pSprite->SetAITypeAll(cScript, FALSE, FALSE);
        CAIObjectType cLive = pSprite->m_liveType;
        cLive.m_nEA = nEA;
        pSprite->m_liveType = cLive;
        pSprite->m_startType = cLive;
    };
    auto TellParty = [this](CGameSprite* pSprite, SHORT nTrigger) {
        const CAITrigger cTrigger(nTrigger, *pSprite->GetAIType(), 0);
        for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
            Post(new CMessageAddTrigger(m_aCharacterPortraits[i], pSprite->GetId(), cTrigger));
        }
    };
    auto Leave = [&](CGameSprite* pSprite) {
        Retype(pSprite, EA_PARTY_LEFT);
        if (pSprite->IsControlledHere()) TellParty(pSprite, TRIGGER_LEFT);
        if (!pSprite->IsAlive()) {
            pSprite->DropInventoryItem(FALSE, CString());
            if (pSprite->GetBaseFlags() & FLAG_STAMP_ON_LEAVE) pSprite->m_expiryTime = m_worldTime.m_gameTime;
        }
    };
    auto Join = [&](CGameSprite* pSprite) {
        Retype(pSprite, EA_PARTY_JOINED);
        pSprite->m_dialog = CResRef();
        if (pSprite->IsControlledHere()) TellParty(pSprite, TRIGGER_JOINED);
    };

    // The pending ids that leave, each once however they stand.
    for (LONG nId : aOldPending) {
        if (Contains(aNewPending, nId)) continue;
        CGameSprite* pSprite = DenyCreature(nId);
        if (pSprite == nullptr) return FALSE;
        RemoveCharacterFromParty(nId, nullptr);
        Leave(pSprite);
        ReleaseDenyCreature(nId);
    }
    for (LONG nId : aNewPending) {
        BOOL bThere = FALSE;
        for (INT_PTR i = 0; i < m_aPendingPartyIds.GetSize() && !bThere; i++) {
            bThere = static_cast<LONG>(m_aPendingPartyIds[i]) == nId;
        }
        if (bThere) continue;
        CGameSprite* pSprite = DenyCreature(nId);
        if (pSprite == nullptr) return FALSE;
        AddPendingPartyId(nId);
        Join(pSprite);
        ReleaseDenyCreature(nId);
    }

    CMultiplayerSettings& cSettings = m_cMultiplayerSettings;
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nOld = m_aCharacters[i], nNew = aNewCharacterSlots[i];
        if (nOld == nNew) continue;
        if (nOld != CGameObjectArray::INVALID_INDEX) {
            CGameSprite* pSprite = DenyCreature(nOld);
            if (pSprite == nullptr) return FALSE;
            BOOL bPending = FALSE;
            if (!RemoveCharacterFromParty(nOld, &bPending)) {
                ReleaseDenyCreature(nOld);
                return FALSE;
            }
            if (!bPending) {
                if (pSprite->IsControlledHere()) Post(new CMessageSetViewer(nOld, nOld, 0));
                CGameArea* pArea = pSprite->m_pArea;
                if (pArea != nullptr && pArea->m_nCharacters != CGameArea::PARTY_NOT_COUNTED && pArea->m_nCharacters > 0) {
                    pArea->m_nCharacters--;
                }
            }
            Leave(pSprite);
            if (Hosting()) {
                cSettings.SetCharacterControlledByPlayer(i, 0, FALSE, FALSE);
                cSettings.SignalCharacterStatus(i, STATUS_EMPTY, TRUE, FALSE);
                cSettings.SetCharacterReady(i, FALSE, FALSE);
            }
            ReleaseDenyCreature(nOld);
        }
        if (nNew != CGameObjectArray::INVALID_INDEX) {
            CGameSprite* pSprite = DenyCreature(nNew);
            if (pSprite == nullptr) return FALSE;
            if (!AddCharacterToParty(nNew, -1)) {
                ReleaseDenyCreature(nNew);
                return FALSE;
            }
            if (pSprite->IsControlledHere()) Post(new CMessageSetViewer(nNew, nNew, 1));
            if (CGameArea* pArea = pSprite->m_pArea) {
                pArea->m_nCharacters =
                    pArea->m_nCharacters == CGameArea::PARTY_NOT_COUNTED ? 1 : static_cast<BYTE>(pArea->m_nCharacters + 1);
            }
            Join(pSprite);
            if (Hosting()) {
                cSettings.SetCharacterControlledByPlayer(i, 0, FALSE, FALSE);
                cSettings.SignalCharacterStatus(i, STATUS_KEPT, TRUE, FALSE);
                cSettings.SetCharacterReady(i, TRUE, FALSE);
            }
            ReleaseDenyCreature(nNew);
        }
        // The join took the first empty slot, which may lie before this one.
        for (LONG& nSlot : m_aCharacters) {
            if (nSlot == nNew) nSlot = CGameObjectArray::INVALID_INDEX;
        }
        m_aCharacters[i] = nNew;
    }
    if (Hosting() && pLayer != nullptr) {
        pLayer->SendPartyReform();
        pLayer->SendSettings(CString());
    }
    return TRUE;
}
