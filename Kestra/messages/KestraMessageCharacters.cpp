// Party characters demanded from their players: a joining player fills its
// empty party by asking for each slot ('P' 'D'), and the answer ('P' 'd')
// builds the character in the slot or empties it.
//
// 'P' 'D' body: the 16-bit slot. 'P' 'd' body: the slot, a present byte
// (0: the slot is empty and the body ends), the 384-byte saved-game record
// (its creature-data offset 387, counted from the body, and the data's size
// c), the c bytes of the creature file, then the 32-bit length t of the name
// text and the t bytes. A slot outside the party, an offset or size other
// than the body's, or a length past the end is refused whole.
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/GameSaveCharacter.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "strings/TkTlkTable.h"

namespace {

using KestraMessageBody::PutText;

constexpr DWORD SLOT_PACKET = CKestraMessage::HEADER_LENGTH + 2;
constexpr DWORD RECORD_AT = CKestraMessage::HEADER_LENGTH + 3;
constexpr DWORD RECORD_SIZE = sizeof(CGameSaveCharacter);
// Where the creature data starts, counted from the body.
constexpr DWORD CREATURE_IN_BODY = 3 + RECORD_SIZE;
constexpr BYTE STATUS_ASKED = 1;
constexpr BYTE STATUS_KEPT = 11;
constexpr BYTE STATUS_EMPTY = 12;

BOOL ValidSlot(LONG nSlot) { return nSlot >= 0 && nSlot < CVNTGAME_MAX_CHARACTERS; }

}  // namespace

BOOL CKestraMessage::DemandCharacterSlot(int nCharacterSlot, BOOL bFromHost, int nPlayerSlot) {
    CNetwork* pNet = Network();
    if (!SessionOpen() || pNet == nullptr || !ValidSlot(nCharacterSlot) || (bFromHost && Hosting())) {
        return FALSE;
    }
    CString sName;
    DWORD nFrom = 0;
    if (bFromHost) {
        sName = GetHostName();
        nFrom = GetHostId();
    } else if (nPlayerSlot >= 0 && nPlayerSlot < CNETWORK_MAX_PLAYERS) {
        pNet->GetPlayerName(nPlayerSlot, sName);
        nFrom = pNet->GetPlayerID(nPlayerSlot);
    }
    if (sName.IsEmpty()) return FALSE;
    const BYTE aBody[2] = {static_cast<BYTE>(nCharacterSlot & 0xFF), static_cast<BYTE>((nCharacterSlot >> 8) & 0xFF)};
    // Only the answer of the player asked is taken for the slot.
    m_anSlotDemandedFrom[nCharacterSlot] = nFrom;
    if (!Send(sName, CNetwork::SEND_SPECIAL, 'P', 'D', aBody, 2)) return FALSE;
    if (!bFromHost) return TRUE;
    DWORD nSize = 0;
    BYTE* pPacket = WaitForAnswer(sName, 'P', 'd', nSize);
    if (pPacket == nullptr) return FALSE;
    OnCharacterSlot(static_cast<SHORT>(GetHostSlot()), pPacket, nSize);
    delete[] pPacket;
    return TRUE;
}

BOOL CKestraMessage::OnDemandCharacterSlot(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr || !CheckSize(pPacket, nSize, SLOT_PACKET, FALSE)) {
        return FALSE;
    }
    const SHORT nSlot = static_cast<SHORT>(pPacket[3] | (pPacket[4] << 8));
    if (!ValidSlot(nSlot)) {
        PeerLog("Demand of character slot %d from player slot %d refused", nSlot, nPlayerSlot);
        return FALSE;
    }
    // A joining player is not yet visible: its raw name addresses it.
    CString sName;
    pNet->GetRawPlayerName(nPlayerSlot, sName);
    return SendCharacterSlot(sName, nSlot, pGame->GetCharacterSlot(nSlot) != CGameObjectArray::INVALID_INDEX);
}

BOOL CKestraMessage::SendCharacterSlot(const CString& sPlayerName, SHORT nSlot, BOOL bPresent) {
    CVntGame* pGame = Game();
    if (!SessionOpen() || pGame == nullptr || !ValidSlot(nSlot) || sPlayerName.IsEmpty()) return FALSE;
    std::vector<BYTE> aBody{static_cast<BYTE>(nSlot & 0xFF), static_cast<BYTE>((nSlot >> 8) & 0xFF), 0};
    const LONG nId = pGame->GetCharacterSlot(nSlot);
    CGameObject* pObject = nullptr;
    if (bPresent && pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
                        CGameObjectArray::SUCCESS) {
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            CGameSaveCharacter cRecord;
            std::vector<BYTE> aFile;
            pSprite->MarshalSaveCharacter(cRecord, aFile, FALSE);
            cRecord.m_creatureOffset = CREATURE_IN_BODY;
            cRecord.m_creatureSize = static_cast<DWORD>(aFile.size());
            CString sText;
            if (g_pKestraTalvik != nullptr) {
                g_pKestraTalvik->m_cTlkTable.FetchOverride(static_cast<DWORD>(pSprite->GetNameRef()), sText);
            }
            aBody[2] = 1;
            const BYTE* pRecord = reinterpret_cast<const BYTE*>(&cRecord);
            aBody.insert(aBody.end(), pRecord, pRecord + RECORD_SIZE);
            aBody.insert(aBody.end(), aFile.begin(), aFile.end());
            PutText(aBody, sText);
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    return Send(sPlayerName, CNetwork::SEND_SPECIAL | CNetwork::SEND_INVISIBLE_TOO, 'P', 'd', aBody.data(),
                static_cast<DWORD>(aBody.size()));
}

BOOL CKestraMessage::SendCharacterSlots(BOOL bAll, int nCharacterSlot, BOOL /*bProgress*/) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr) return FALSE;
    BOOL bSent = FALSE;
    for (int nSlot = bAll ? 0 : nCharacterSlot; nSlot <= (bAll ? 5 : nCharacterSlot); nSlot++) {
        if (!ValidSlot(nSlot)) break;
        const LONG nId = pGame->GetCharacterSlot(nSlot);
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        const BOOL bLocal = pObject->m_remotePlayerID == static_cast<LONG>(pNet->GetLocalPlayerID());
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        if (!bLocal && !Hosting()) continue;
        for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
            const DWORD nPlayer = pNet->GetPlayerID(i);
            if (nPlayer == 0 || nPlayer == pNet->GetLocalPlayerID()) continue;
            CString sName;
            pNet->GetPlayerName(i, sName);
            bSent |= SendCharacterSlot(sName, static_cast<SHORT>(nSlot), TRUE);
        }
    }
    return bSent;
}

BOOL CKestraMessage::OnCharacterSlot(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr || pPacket == nullptr) return FALSE;
    CReader r(pPacket, nSize);
    WORD nRawSlot = 0;
    BYTE bPresent = 0;
    if (!r.WordAt(HEADER_LENGTH, nRawSlot) || !r.ByteAt(HEADER_LENGTH + 2, bPresent)) {
        PeerLog("Character slot answer of %u bytes refused", nSize);
        return FALSE;
    }
    const SHORT nSlot = static_cast<SHORT>(nRawSlot);
    if (!ValidSlot(nSlot)) {
        PeerLog("Character slot answer for slot %d refused", nSlot);
        return FALSE;
    }
    // The route takes it from any slot, for a joiner not yet accepted; the
    // slot is still only the host's or the player's it was asked of.
    const DWORD nSender = nPlayerSlot >= 0 && nPlayerSlot < CNETWORK_MAX_PLAYERS ? pNet->GetPlayerID(nPlayerSlot) : 0;
    if (!IsFromHost(nPlayerSlot) && (nSender == 0 || nSender != m_anSlotDemandedFrom[nSlot])) {
        PeerLog("Character slot %d from player slot %d refused: it was not asked", nSlot, nPlayerSlot);
        return FALSE;
    }
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    if (bPresent != 1) {
        if (nSize != HEADER_LENGTH + 3) {
            PeerLog("Character slot answer of %u bytes refused", nSize);
            return FALSE;
        }
        pGame->ClearCharacterSlot(nSlot);
        if (!Hosting() && cSettings.GetCharacterStatus(nSlot) == STATUS_ASKED) {
            DemandCharacterSlot(nSlot, FALSE, GetHostSlot());
        }
        if (Hosting()) cSettings.SignalCharacterStatus(nSlot, STATUS_EMPTY, TRUE, TRUE);
        return TRUE;
    }
    CGameSaveCharacter cRecord;
    DWORD nText = 0;
    if (!r.Seek(RECORD_AT) || !r.ReadBytes(&cRecord, RECORD_SIZE) || cRecord.m_creatureOffset != CREATURE_IN_BODY ||
        !r.HasRoom(HEADER_LENGTH + CREATURE_IN_BODY, cRecord.m_creatureSize) ||
        !r.DwordAt(HEADER_LENGTH + CREATURE_IN_BODY + cRecord.m_creatureSize, nText) ||
        nText != nSize - (HEADER_LENGTH + CREATURE_IN_BODY + cRecord.m_creatureSize + 4)) {
        PeerLog("Character slot answer of %u bytes refused: its offsets or sizes do not hold", nSize);
        return FALSE;
    }
    // Checked here, so that the refusal names the player and the fault.
    CCreatureFileLayout cLayout;
    CString sFault;
    if (!cLayout.Read(pPacket + HEADER_LENGTH + CREATURE_IN_BODY, cRecord.m_creatureSize, sFault)) {
        PeerLog("Character slot answer for slot %d from player slot %d refused: its creature file %s", nSlot,
                nPlayerSlot, static_cast<LPCSTR>(sFault));
        return FALSE;
    }
    m_bBuildingObject = 1;
    CGameSprite* pSprite = new CGameSprite(pPacket + HEADER_LENGTH + CREATURE_IN_BODY, cRecord.m_creatureSize, 0,
                                           CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1, -1, 0);
    if (pSprite->m_id == CGameObjectArray::INVALID_INDEX) {
        m_bBuildingObject = 0;
        delete pSprite;
        PeerLog("Character slot %d: the character could not be built", nSlot);
        return FALSE;
    }
    // The answer takes the slot's place: an older character there goes, and
    // a member's party place passes to the new one before it enters its
    // area, which counts the area's members and gives them their sight of it.
    const LONG nOldId = pGame->GetCharacterSlot(nSlot);
    const SHORT nPortrait = nOldId != CGameObjectArray::INVALID_INDEX
                                ? static_cast<SHORT>(pGame->GetCharacterPortraitNum(nOldId))
                                : static_cast<SHORT>(-1);
    if (nOldId != CGameObjectArray::INVALID_INDEX) pGame->ClearCharacterSlot(nSlot);
    pGame->EnablePortrait(nSlot, TRUE);
    if (nPortrait != -1 && pGame->AddCharacterToParty(pSprite->m_id, nPortrait)) {
        // Joining takes the first empty slot; a session's slots are its
        // players' own, so the member goes back to the one it came for.
        const int nTaken = pGame->FindCharacterSlot(pSprite->m_id);
        if (nTaken != nSlot && nTaken != -1) {
            pGame->m_aCharacters[nTaken] = CGameObjectArray::INVALID_INDEX;
            pGame->m_aCharacters[nSlot] = pSprite->m_id;
        }
    }
    cRecord.m_creatureOffset += HEADER_LENGTH;
    pSprite->UnmarshalSaveCharacter(cRecord, TRUE, FALSE);
    m_bBuildingObject = 0;
    if (pGame->GetCharacterSlot(nSlot) != pSprite->m_id) pGame->SetCharacterSlot(nSlot, pSprite->m_id);
    if (Hosting()) cSettings.SignalCharacterStatus(nSlot, STATUS_KEPT, TRUE, TRUE);
    if (nText > 0 && g_pKestraTalvik != nullptr) {
        CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
        const DWORD nRef = static_cast<DWORD>(pSprite->GetNameRef());
        CString sHeld;
        if (cTlk.FetchOverride(nRef, sHeld)) cTlk.RemoveOverride(nRef);
        STR_RES cRes;
        cRes.szText = CString(reinterpret_cast<const char*>(pPacket + nSize - nText), static_cast<int>(nText));
        cTlk.AddOverride(nRef, cRes);
    }
    return TRUE;
}
