// The 'M' family: the host keeps the multiplayer settings equal on every
// machine; clients ask it to change them. A request is acted on only on the
// host, only with its exact size and only from a sender that passes the
// request's test (Leader, or the character's controller, or the player the
// request names); anything else is ignored without an answer.
#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "messages/MultiplayerSettings.h"
#include "messages/SessionJoiners.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenMultiPlayerDoor.h"

namespace {

using KestraMessageBody::PutDword;

// Null while there is no game, which is why each handler that uses the settings tests the result
// before anything else is done with it.
CMultiplayerSettings* Settings() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->GetMultiplayerSettings() : nullptr;
}

// The visible slot of a player id; -1 for 0 or an unknown id.
int SlotOfId(DWORD nPlayerId) {
    CNetwork* pNet = Network();
    return pNet != nullptr ? pNet->FindPlayerLocationByID(nPlayerId, FALSE) : -1;
}

// Returns FALSE so that a handler can log and leave in one statement. It reads the two type
// letters from the packet, so call it only after CheckSize has passed.
BOOL Refuse(const BYTE* pPacket, SHORT nPlayerSlot, const char* szWhy) {
    PeerLog("Settings request '%c' '%c' from player slot %d refused: %s", pPacket[1], pPacket[2], nPlayerSlot, szWhy);
    return FALSE;
}

// The byte at an offset of a packet whose size was checked.
BYTE ByteOf(const BYTE* pPacket, DWORD nSize, DWORD nOffset) {
    // Starts at zero so that the caller gets a defined value even if the reader were to write
    // nothing.
    BYTE b = 0;
    CReader(pPacket, nSize).ByteAt(nOffset, b);
    return b;
}

// ONE goes with a player's name, ALL and EVERYONE with an empty one. EVERYONE also reaches players
// that are not visible yet, which ALL leaves out.
const DWORD ONE = CNetwork::SEND_SPECIAL;
const DWORD ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;
const DWORD EVERYONE = ALL | CNetwork::SEND_INVISIBLE_TOO;

}  // namespace

// ---------------------------------------------------------------------------
// The whole settings

BOOL CKestraMessage::SendSettings(const CString& sPlayerName) {
    // An empty name sends to everyone, a given name to that player alone. Handlers that change a
    // setting use the empty form, so the client that asked gets its answer by the same broadcast.
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr) return FALSE;
    BYTE* pBody = nullptr;
    DWORD nSize = 0;
    // Marshal hands over an array that this function owns from here on; it has to live until Send
    // returns and is then freed with delete[].
    pSettings->Marshal(&pBody, &nSize);
    // A player that is still joining takes the settings too.
    Send(sPlayerName, sPlayerName.IsEmpty() ? EVERYONE : ONE | CNetwork::SEND_INVISIBLE_TOO, 'M', 'S', pBody, nSize);
    delete[] pBody;
    return TRUE;
}

BOOL CKestraMessage::OnSettings(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (DecidesHere() || pSettings == nullptr) return FALSE;
    if (!CheckSize(pPacket, nSize, HEADER_LENGTH + CMultiplayerSettings::DATA_SIZE, FALSE)) return FALSE;
    // Unmarshal is given the whole packet, header included, whereas Marshal produces only the body
    // that follows the header.
    return pSettings->Unmarshal(pPacket, nSize);
}

// ---------------------------------------------------------------------------
// Requests of a client and the host's answers

BOOL CKestraMessage::RequestPermission(DWORD nPlayerId, int nPermission, BYTE bValue) {
    // The body holds the id at 0, the index at 4 and the value at 8. Behind the 3-byte header
    // these become offsets 3, 7 and 11, and the packet is 12 bytes long; OnRequestPermission
    // relies on those numbers.
    if (DecidesHere()) return FALSE;
    BYTE aBody[9];
    PutDword(aBody, nPlayerId);
    PutDword(aBody + 4, static_cast<DWORD>(nPermission));
    aBody[8] = bValue;
    return SendToHost('M', 'p', aBody, sizeof(aBody));
}

BOOL CKestraMessage::OnRequestPermission(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 12, FALSE)) return FALSE;
    // The size test comes before the right is looked up, because a refusal already reads the
    // packet's letters.
    if (!HasLeader(nPlayerSlot)) return Refuse(pPacket, nPlayerSlot, "no Leader right");
    CReader r(pPacket, nSize);
    DWORD nId = 0, nIndex = 0;
    r.DwordAt(3, nId);
    r.DwordAt(7, nIndex);
    BYTE bValue = ByteOf(pPacket, nSize, 11);
    // The index chooses a byte of a permission set: only 0..7 name one.
    if (!CGamePermission::IsValidIndex(static_cast<int>(nIndex))) return Refuse(pPacket, nPlayerSlot, "no such right");
    CVntGame* pGame = Game();
    // The host's own permissions are also held in the game object, so a change that names the
    // host's player is written there as well as into the settings. Id 0 names nobody and must not
    // match.
    if (nId != 0 && nId == Network()->GetLocalPlayerID()) {
        pGame->m_cPermission.SetPermission(static_cast<int>(nIndex), bValue);
    }
    // The settings are addressed by visible slot, while the packet carries a player id, hence the
    // translation.
    pSettings->SetPermission(SlotOfId(nId), static_cast<int>(nIndex), bValue, TRUE);
    return TRUE;
}

BOOL CKestraMessage::RequestPlayerReady(DWORD nPlayerId, BYTE bReady) {
    if (DecidesHere()) return FALSE;
    BYTE aBody[5];
    PutDword(aBody, nPlayerId);
    aBody[4] = bReady;
    return SendToHost('M', 'y', aBody, sizeof(aBody));
}

BOOL CKestraMessage::OnRequestPlayerReady(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 8, FALSE)) return FALSE;
    CReader r(pPacket, nSize);
    DWORD nId = 0;
    r.DwordAt(3, nId);
    // The sender is the player its connection is bound to, whether or not
    // the screens here have shown it yet: a player that had just joined was
    // refused its toggle until the party screen made it visible.
    CNetwork* pNet = Network();
    // A player can toggle only itself: the id in the packet must equal the one the host has for
    // the sending slot, and 0 is turned away first so that an empty slot cannot match an empty id.
    if (nId == 0 || nId != pNet->GetRawPlayerID(nPlayerSlot)) {
        return Refuse(pPacket, nPlayerSlot, "the id is not the sender's");
    }
    const BYTE bReady = ByteOf(pPacket, nSize, 7);
    // Has to be worked out before SetPlayerReady, since afterwards the stored state would agree
    // with the request every time. If the host already has the player as ready and a 1 arrives,
    // this is TRUE and the settings go back to that player.
    const BOOL bAlready = pSettings->IsPlayerIdReady(nId) == (bReady != 0);
    if (!pSettings->SetPlayerReady(nId, bReady, TRUE)) return FALSE;
    // A toggle that changes nothing here broadcasts nothing, yet the player
    // asked because its copy shows otherwise: the settings go back to it, so
    // that clicking again brings its copy up to date.
    if (bAlready) {
        CString sName;
        // The raw name goes with the raw id tested above: the player may still be invisible here,
        // and SendSettings reaches invisible players too.
        pNet->GetRawPlayerName(nPlayerSlot, sName);
        if (!sName.IsEmpty()) SendSettings(sName);
    }
    return TRUE;
}

// The body does not follow the parameter order: the character slot comes first, then the player
// id, then the two flag bytes. With the header that makes 3 + 10 = 13 bytes.
BOOL CKestraMessage::RequestCharacterControl(DWORD nPlayerId, int nCharacterSlot, BYTE bBroadcast, BYTE bExchange) {
    if (DecidesHere()) return FALSE;
    BYTE aBody[10];
    PutDword(aBody, static_cast<DWORD>(nCharacterSlot));
    PutDword(aBody + 4, nPlayerId);
    aBody[8] = bBroadcast;
    aBody[9] = bExchange;
    return SendToHost('M', 'c', aBody, sizeof(aBody));
}

BOOL CKestraMessage::OnRequestCharacterControl(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 13, FALSE)) return FALSE;
    if (!HasLeader(nPlayerSlot)) return Refuse(pPacket, nPlayerSlot, "no Leader right");
    CReader r(pPacket, nSize);
    DWORD nCharacter = 0, nId = 0;
    r.DwordAt(3, nCharacter);
    r.DwordAt(7, nId);
    // The slot is compared unsigned, so a negative one is caught by the same test: -1 arrives as
    // 0xFFFFFFFF, far above the limit.
    if (nCharacter >= CMultiplayerSettings::MAX_CHARACTERS) return Refuse(pPacket, nPlayerSlot, "no such character");
    pSettings->SetCharacterControlledByPlayer(static_cast<int>(nCharacter), SlotOfId(nId), ByteOf(pPacket, nSize, 11),
                                              ByteOf(pPacket, nSize, 12));
    // The whole settings go out again after the change, so that every machine, the asking one
    // included, takes the host's result and not its own guess.
    SendSettings(CString());
    return TRUE;
}

BOOL CKestraMessage::RequestCharacterReady(int nCharacterSlot, BYTE bReady) {
    if (DecidesHere()) return FALSE;
    BYTE aBody[5];
    PutDword(aBody, static_cast<DWORD>(nCharacterSlot));
    aBody[4] = bReady;
    return SendToHost('M', 'r', aBody, sizeof(aBody));
}

BOOL CKestraMessage::OnRequestCharacterReady(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 8, FALSE)) return FALSE;
    CReader r(pPacket, nSize);
    DWORD nCharacter = 0;
    r.DwordAt(3, nCharacter);
    if (nCharacter >= CMultiplayerSettings::MAX_CHARACTERS) return Refuse(pPacket, nPlayerSlot, "no such character");
    // Leader does not matter here; what counts is that the host's settings name the sender as the
    // character's controller. The range test above must come first, because the slot is used for
    // this lookup.
    if (pSettings->GetCharacterControlledByPlayer(static_cast<int>(nCharacter)) != nPlayerSlot) {
        return Refuse(pPacket, nPlayerSlot, "not the character's controller");
    }
    pSettings->SetCharacterReady(static_cast<int>(nCharacter), ByteOf(pPacket, nSize, 7), TRUE);
    SendSettings(CString());
    return TRUE;
}

BOOL CKestraMessage::RequestCharacterStatus(int nCharacterSlot, BYTE nSignal) {
    if (DecidesHere()) return FALSE;
    // The slot travels as two bytes, low byte first, not as a dword like in the other character
    // requests. The host therefore reads a WORD at 3 and the signal at 5, in a packet of 6 bytes.
    BYTE aBody[3] = {static_cast<BYTE>(nCharacterSlot), static_cast<BYTE>(nCharacterSlot >> 8), nSignal};
    return SendToHost('M', 's', aBody, sizeof(aBody));
}

BOOL CKestraMessage::OnRequestCharacterStatus(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 6, FALSE)) return FALSE;
    CReader r(pPacket, nSize);
    WORD nCharacter = 0;
    r.WordAt(3, nCharacter);
    if (nCharacter >= CMultiplayerSettings::MAX_CHARACTERS) return Refuse(pPacket, nPlayerSlot, "no such character");
    if (pSettings->GetCharacterControlledByPlayer(nCharacter) != nPlayerSlot) {
        return Refuse(pPacket, nPlayerSlot, "not the character's controller");
    }
    // Only the signal is passed on; unlike the ready toggle, this handler does not send the whole
    // settings itself.
    pSettings->SignalCharacterStatus(nCharacter, ByteOf(pPacket, nSize, 5), FALSE, TRUE);
    return TRUE;
}

BOOL CKestraMessage::RequestImportingCharacters(BYTE nBits) {
    if (DecidesHere()) return FALSE;
    return SendToHost('M', 'i', &nBits, 1);
}

BOOL CKestraMessage::OnRequestImportingCharacters(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 4, FALSE)) return FALSE;
    if (!HasLeader(nPlayerSlot)) return Refuse(pPacket, nPlayerSlot, "no Leader right");
    BYTE nBits = ByteOf(pPacket, nSize, 3);
    // Only three combinations are accepted: statistics alone, statistics with experience, or
    // everything. A byte with any other mix of bits is refused before it can reach the settings.
    if (nBits != CMultiplayerSettings::IMPORT_STATISTICS &&
        nBits != (CMultiplayerSettings::IMPORT_STATISTICS | CMultiplayerSettings::IMPORT_EXPERIENCE) &&
        nBits != CMultiplayerSettings::IMPORT_ALL) {
        return Refuse(pPacket, nPlayerSlot, "no such import rule");
    }
    pSettings->SetImportingCharacters(nBits);
    SendSettings(CString());
    return TRUE;
}

BOOL CKestraMessage::RequestRestrictStore(BYTE bValue) {
    if (DecidesHere()) return FALSE;
    // The parameter itself serves as the one-byte body, so the host expects 3 + 1 = 4 bytes and
    // finds the value at offset 3. The other single-byte messages of this family are laid out
    // alike.
    return SendToHost('M', '9', &bValue, 1);
}

BOOL CKestraMessage::OnRequestRestrictStore(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 4, FALSE)) return FALSE;
    if (!HasLeader(nPlayerSlot)) return Refuse(pPacket, nPlayerSlot, "no Leader right");
    pSettings->SetRestrictStore(ByteOf(pPacket, nSize, 3));
    SendSettings(CString());
    return TRUE;
}

BOOL CKestraMessage::RequestListenToJoinRequests(BYTE bValue) {
    if (DecidesHere()) return FALSE;
    return SendToHost('M', 'j', &bValue, 1);
}

BOOL CKestraMessage::OnRequestListenToJoinRequests(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 4, FALSE)) return FALSE;
    if (!HasLeader(nPlayerSlot)) return Refuse(pPacket, nPlayerSlot, "no Leader right");
    // Stored first and sent to all afterwards; in the reverse order the clients would be given the
    // old value.
    pSettings->SetListenToJoinRequests(ByteOf(pPacket, nSize, 3), TRUE);
    SendSettings(CString());
    return TRUE;
}

BOOL CKestraMessage::RequestCharacterArbitration(BYTE bValue) {
    if (DecidesHere()) return FALSE;
    // Case tells the two directions apart: 'L' is a client's request to the host, 'l' the host's
    // announcement to the clients.
    return SendToHost('M', 'L', &bValue, 1);
}

BOOL CKestraMessage::OnRequestCharacterArbitration(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 4, TRUE)) return FALSE;
    if (!HasLeader(nPlayerSlot)) return Refuse(pPacket, nPlayerSlot, "no Leader right");
    pSettings->SetCharacterArbitration(ByteOf(pPacket, nSize, 3));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Party formation and a loaded game, announced by the host

BOOL CKestraMessage::SendCharacterArbitration(BYTE bValue) {
    if (!Hosting()) return FALSE;
    return Send(CString(), ALL, 'M', 'l', &bValue, 1);
}

// Stores the announced mode and, when formation begins, brings the player to the party screen
// unless it is busy on a screen that must not be left. TRUE means the message was taken, even
// where no screen changes.
BOOL CKestraMessage::OnCharacterArbitration(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 4, FALSE)) return FALSE;
    BYTE bValue = ByteOf(pPacket, nSize, 3);
    // The joiner the formation waited for is gone: back to the game.
    if (bValue == CSessionJoiners::ARBITRATION_CALLED_OFF) {
        pSettings->SetCharacterArbitration(0);
        CSessionJoiners::LeaveCalledOffArbitration();
        return TRUE;
    }
    pSettings->SetCharacterArbitration(bValue);
    // A zero ends here: the mode is cleared in the settings, but the player stays on the current
    // screen.
    if (!bValue || g_pKestraTalvik == nullptr) return TRUE;
    CKestraScreenDoor* pActive = static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
    CKestraScreenDoor* pPartyScreen = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MULTIPLAYER);
    // The cast gives null when the screen is absent or of another type. The mode is already stored
    // by then, so the message still counts as handled.
    auto* pParty = dynamic_cast<CScreenMultiPlayerDoor*>(pPartyScreen);
    if (pParty == nullptr) return TRUE;
    if (pActive == pPartyScreen) {
        // On the party screen no switch is needed, and a repeated announcement leaves the mode and
        // the status text untouched.
        if (pParty->m_bArbitrationMode != 1) {
            pParty->m_bArbitrationMode = 1;
            pParty->UpdateStatusText(1);
        }
        return TRUE;
    }
    // Players who are choosing their characters or connecting stay where
    // they are; everyone else is taken to the party's formation.
    if (pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_LOAD) ||
        pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR) ||
        pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION)) {
        return TRUE;
    }
    // Reason, mode and status text are set before the switch, so that they are in place when the
    // party screen comes up.
    if (CVntGame* pGame = Game()) pGame->m_nPartyScreenReason = 4;
    pParty->m_bArbitrationMode = 1;
    pParty->UpdateStatusText(1);
    g_pKestraTalvik->SwitchToScreen(pPartyScreen);
    return TRUE;
}

BOOL CKestraMessage::SendGameLoaded(BYTE bValue) {
    if (!Hosting()) return FALSE;
    // Goes to ALL, not EVERYONE: a player that is not visible yet is not addressed by this
    // announcement.
    return Send(CString(), ALL, 'M', 'a', &bValue, 1);
}

BOOL CKestraMessage::OnGameLoaded(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 4, TRUE)) return FALSE;
    pSettings->SetGameLoaded(ByteOf(pPacket, nSize, 3));
    return TRUE;
}

// ---------------------------------------------------------------------------
// The two game options the session runs at their lowest, and Nightmare Mode

BOOL CKestraMessage::SendLowerGameOptions(DWORD nTovaniRange, DWORD nVessikType) {
    if (DecidesHere()) return FALSE;
    BYTE aBody[8];
    PutDword(aBody, nTovaniRange);
    PutDword(aBody + 4, nVessikType);
    // Two dwords, range first and type second, which the host reads at offsets 3 and 7 of an
    // 11-byte packet.
    return SendToHost('M', '6', aBody, sizeof(aBody));
}

BOOL CKestraMessage::OnLowerGameOptions(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CMultiplayerSettings* pSettings = Settings();
    if (!Hosting() || pSettings == nullptr || !CheckSize(pPacket, nSize, 11, TRUE)) return FALSE;
    CReader r(pPacket, nSize);
    DWORD nRange = 0, nType = 0;
    r.DwordAt(3, nRange);
    r.DwordAt(7, nType);
    pSettings->LowerGameOptions(nRange, nType);
    return TRUE;
}

BOOL CKestraMessage::SendNightmareMode(const CString& sPlayerName) {
    if (!Hosting() || g_pKestraTalvik == nullptr) return FALSE;
    // The ini file's value now, whatever the running game's option says.
    BOOL bOn = CGameSettings(g_pKestraTalvik->GetIniFileName()).ReadFlag(SETTING_NIGHTMARE_MODE);
    // The flag sits in the first of four body bytes and the rest are zero. The receiver insists on
    // all 3 + 4 = 7 bytes but looks only at offset 3.
    BYTE aBody[4] = {static_cast<BYTE>(bOn ? 1 : 0), 0, 0, 0};
    return Send(sPlayerName, sPlayerName.IsEmpty() ? EVERYONE : ONE | CNetwork::SEND_INVISIBLE_TOO, 'M', 'N', aBody,
                sizeof(aBody));
}

BOOL CKestraMessage::OnNightmareMode(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (Hosting() || pGame == nullptr || !CheckSize(pPacket, nSize, 7, TRUE)) return FALSE;
    pGame->m_bNightmareMode = ByteOf(pPacket, nSize, 3) != 0 ? TRUE : FALSE;
    return TRUE;
}

// Without bWait, TRUE says only that the request was sent. With it, the call holds until
// WaitForAnswer returns, and TRUE means that the host's value has been taken over.
BOOL CKestraMessage::RequestNightmareMode(BOOL bWait) {
    if (DecidesHere()) return FALSE;
    CString sHost = GetHostName();
    if (sHost.IsEmpty() || !Send(sHost, ONE, 'M', 'n', nullptr, 0)) return FALSE;
    if (!bWait) return TRUE;
    DWORD nSize = 0;
    BYTE* pPacket = WaitForAnswer(sHost, 'M', 'N', nSize);
    if (pPacket == nullptr) return FALSE;
    // The awaited packet is returned here, so it is passed to the handler by hand. The handler
    // checks its size, and the array is freed afterwards whatever the result.
    BOOL bResult = OnNightmareMode(static_cast<SHORT>(GetHostSlot()), pPacket, nSize);
    delete[] pPacket;
    return bResult;
}

BOOL CKestraMessage::OnNightmareModeRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (!Hosting() || !CheckSize(pPacket, nSize, 3, TRUE)) return FALSE;
    CString sName;
    Network()->GetPlayerName(nPlayerSlot, sName);
    // The empty name has to stop here: SendNightmareMode takes it to mean everyone, so an answer
    // meant for one player would become a broadcast.
    if (sName.IsEmpty()) return FALSE;
    return SendNightmareMode(sName);
}

// The host answers a client's demand for the settings with the settings.
BOOL CKestraMessage::OnDemandSettings(SHORT nPlayerSlot, const BYTE* /*pPacket*/, DWORD /*nSize*/) {
    if (!Hosting()) return FALSE;
    CString sName;
    Network()->GetPlayerName(nPlayerSlot, sName);
    // As with Nightmare Mode, an unnamed sender gets nothing, since SendSettings would read the
    // empty name as a broadcast.
    if (sName.IsEmpty()) return FALSE;
    return SendSettings(sName);
}
