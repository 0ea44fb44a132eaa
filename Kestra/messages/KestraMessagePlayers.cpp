// Matters of the players rather than the world: the version check of a
// joining player, the end of the game, kicks, departures and chat.
#include <cstdio>
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenStoreDoor.h"
#include "screens/ScreenWorldDoor.h"

namespace {

const DWORD ONE = CNetwork::SEND_SPECIAL;
const DWORD EVERYONE = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL | CNetwork::SEND_INVISIBLE_TOO;

CString Decimal(LONG n) {
    CString s;
    s.Format("%d", static_cast<int>(n));
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Version check

CString CKestraMessage::GetVersionText() {
    int nMajor = 0, nMinor = 0;
    if (sscanf(static_cast<LPCSTR>(g_sProductVersion), "%d, %d", &nMajor, &nMinor) != 2) {
        sscanf(static_cast<LPCSTR>(g_sProductVersion), "%d.%d", &nMajor, &nMinor);
    }
    CString s;
    s.Format("v%d.%d.%s", nMajor, nMinor, static_cast<LPCSTR>(g_sBuildStamp));
    // The body gives the text one byte of length.
    return s.GetLength() > 255 ? s.Left(255) : s;
}

BOOL CKestraMessage::SendVersion(const CString& sPlayerName) {
    if (!Hosting() || sPlayerName == GetLocalName()) return FALSE;
    CString sVersion = GetVersionText();
    const DWORD n = static_cast<DWORD>(sVersion.GetLength());
    BYTE aBody[263] = {};
    aBody[0] = 3;
    aBody[1] = static_cast<BYTE>(n);
    memcpy(aBody + 2, static_cast<LPCSTR>(sVersion), n);
    aBody[2 + n] = 0;
    DWORD nRate = static_cast<DWORD>(g_nFrameRate);
    for (int i = 0; i < 4; i++) aBody[3 + n + i] = static_cast<BYTE>(nRate >> (8 * i));
    return Send(sPlayerName, ONE | CNetwork::SEND_INVISIBLE_TOO, 'V', 's', aBody, n + 7);
}

BOOL CKestraMessage::OnVersion(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (DecidesHere() || !CheckSize(pPacket, nSize, 5, TRUE)) return FALSE;
    CReader r(pPacket, nSize);
    BYTE nLength = 0;
    r.ByteAt(4, nLength);
    const DWORD n = nLength;
    const BYTE* pText = r.GetPointer(5, n);
    BYTE nReserved = 0;
    DWORD nRate = 0;
    if (nSize != n + 10 || pText == nullptr || !r.ByteAt(5 + n, nReserved) || !r.DwordAt(6 + n, nRate)) {
        return CheckSize(pPacket, nSize, n + 10, FALSE);
    }
    CString sLocal = GetVersionText();
    CString sRemote(reinterpret_cast<const char*>(pText), static_cast<int>(n));
    BYTE nKind = 0;
    if (sRemote != sLocal) {
        nKind = MISMATCH_VERSION;
        SetMismatchRemoteValue(sRemote);
        SetMismatchLocalValue(sLocal);
    } else if (nReserved != 0) {
        nKind = MISMATCH_RESERVED;
        SetMismatchRemoteValue(Decimal(nReserved));
        SetMismatchLocalValue(Decimal(0));
    } else if (static_cast<LONG>(nRate) != static_cast<LONG>(g_nFrameRate)) {
        nKind = MISMATCH_FRAME_RATE;
        SetMismatchRemoteValue(Decimal(static_cast<LONG>(nRate)));
        SetMismatchLocalValue(Decimal(static_cast<LONG>(g_nFrameRate)));
    }
    if (nKind == 0) return TRUE;
    m_bVersionMismatch = 1;
    m_nVersionMismatchKind = nKind;
    PlatformLog("The host runs %s where this machine runs %s: leaving the session",
            static_cast<LPCSTR>(m_sMismatchRemoteValue), static_cast<LPCSTR>(m_sMismatchLocalValue));
    Network()->CloseSession(TRUE);
    return FALSE;
}

// ---------------------------------------------------------------------------
// End of game

BOOL CKestraMessage::SendEndGameRequest() {
    CString sHost = GetHostName();
    if (sHost.IsEmpty()) return FALSE;
    return Send(sHost, ONE, 'N', 'E', nullptr, 0);
}

// Ending the game ends it for everybody: the host takes the request only
// from a player who is in the game (ready) and only while the game can end.
BOOL CKestraMessage::OnEndGameRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (!Hosting() || pGame == nullptr || !CheckSize(pPacket, nSize, 3, FALSE)) return FALSE;
    DWORD nId = Network()->GetPlayerID(nPlayerSlot);
    if (nId == 0 || !pGame->GetMultiplayerSettings()->IsPlayerIdReady(nId)) {
        PeerLog("End of game asked by player slot %d refused: not a ready player", nPlayerSlot);
        return FALSE;
    }
    if (!pGame->CanEndGame()) {
        PeerLog("End of game asked by player slot %d refused: the game cannot end here", nPlayerSlot);
        return FALSE;
    }
    g_bAlternateEnding = 1;
    if (CScreenWorldDoor* pWorld = World()) pWorld->EndGame(0);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Kicks

BOOL CKestraMessage::KickPlayer(const CString& sPlayerName) {
    CNetwork* pNet = Network();
    if (pNet == nullptr || !SessionOpen()) return FALSE;
    CString sHost = GetHostName();
    if (sHost.IsEmpty() || sHost == sPlayerName) return FALSE;
    if (!Hosting()) {
        DWORD nLength = static_cast<DWORD>(sPlayerName.GetLength());
        if (nLength > MAX_KICK_NAME) return FALSE;
        BYTE aBody[1 + MAX_KICK_NAME];
        aBody[0] = static_cast<BYTE>(nLength);
        memcpy(aBody + 1, static_cast<LPCSTR>(sPlayerName), nLength);
        Send(sHost, ONE, 'K', 'R', aBody, nLength + 1);
        return TRUE;
    }
    if (pNet->FindPlayerLocationByName(sPlayerName, FALSE) < 0) return FALSE;
    DWORD nId = pNet->FindPlayerIDByName(sPlayerName, FALSE);
    SendKickNotice(sPlayerName);
    Send(sPlayerName, ONE, 'K', 'H', nullptr, 0);
    // 'K' 'H' leaves before the player is dropped.
    SleepEx(m_nKickGraceMs, FALSE);
    if (nId != 0) pNet->KickPlayer(nId, TRUE);
    return TRUE;
}

BOOL CKestraMessage::OnKickRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (!Hosting() || !CheckSize(pPacket, nSize, 4, TRUE)) return FALSE;
    if (!HasLeader(nPlayerSlot)) {
        PeerLog("Kick asked by player slot %d refused: no Leader right", nPlayerSlot);
        return FALSE;
    }
    CReader r(pPacket, nSize);
    BYTE nLength = 0;
    r.ByteAt(3, nLength);
    if (nLength > MAX_KICK_NAME || !CheckSize(pPacket, nSize, 4u + nLength, FALSE)) return FALSE;
    const BYTE* pName = r.GetPointer(4, nLength);
    if (pName == nullptr) return FALSE;
    CString sName(reinterpret_cast<const char*>(pName), static_cast<int>(nLength));
    CNetwork* pNet = Network();
    DWORD nId = pNet->FindPlayerIDByName(sName, FALSE);
    if (nId == 0 || nId == pNet->GetLocalPlayerID()) return FALSE;
    return KickPlayer(sName);
}

BOOL CKestraMessage::SendKickNotice(const CString& sPlayerName) {
    CNetwork* pNet = Network();
    if (pNet == nullptr || !Hosting()) return FALSE;
    DWORD nKicked = pNet->FindPlayerIDByName(sPlayerName, FALSE);
    if (nKicked == 0) return FALSE;
    BYTE aBody[4];
    for (int i = 0; i < 4; i++) aBody[i] = static_cast<BYTE>(nKicked >> (8 * i));
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        DWORD nId = pNet->GetPlayerID(i);
        if (nId == 0 || nId == pNet->GetLocalPlayerID() || nId == nKicked) continue;
        CString sName;
        pNet->GetPlayerName(i, sName);
        Send(sName, ONE, 'K', 'S', aBody, sizeof(aBody));
    }
    return TRUE;
}

BOOL CKestraMessage::OnKickNotice(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (Hosting() || !CheckSize(pPacket, nSize, 7, FALSE)) return FALSE;
    CReader r(pPacket, nSize);
    DWORD nId = 0;
    r.DwordAt(3, nId);
    CNetwork* pNet = Network();
    if (nId == 0 || nId == pNet->GetLocalPlayerID()) return FALSE;
    return pNet->KickPlayer(nId, TRUE);
}

BOOL CKestraMessage::OnKicked(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (Hosting() || !CheckSize(pPacket, nSize, 3, FALSE)) return FALSE;
    PlatformLog("Kicked from the session by the host");
    Network()->ShutDownSession();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Players who left

BOOL CKestraMessage::QueuePlayerLeft(DWORD nPlayerId, BOOL bInGame) {
    CSingleLock lock(&m_csPlayersLeft, TRUE);
    if (bInGame) m_bLeaverWasInGame = 1;
    for (DWORD& nEntry : m_pnPlayersLeft) {
        if (nEntry == 0) {
            nEntry = nPlayerId;
            m_bPlayersLeftPending = 1;
            return TRUE;
        }
    }
    m_bPlayersLeftPending = 1;
    return TRUE;
}

BOOL CKestraMessage::ProcessPlayersLeft() {
    CSingleLock lock(&m_csPlayersLeft, TRUE);
    if (!m_bPlayersLeftPending) return TRUE;
    CVntGame* pGame = Game();
    BOOL bAnyLeft = FALSE;
    for (DWORD& nEntry : m_pnPlayersLeft) {
        if (nEntry == 0) continue;
        if (pGame != nullptr) pGame->m_cRemoteObjectArray.RemovePlayer(static_cast<LONG>(nEntry));
        ReleaseStoreHolds(nEntry);
        if (CScreenWorldDoor* pWorld = World()) pWorld->PassWorldMapFrom(nEntry);
        nEntry = 0;
        bAnyLeft = TRUE;
    }
    // A store whose customer's player left is led from here now.
    if (bAnyLeft && g_pKestraTalvik != nullptr) {
        if (auto* pStore = dynamic_cast<CScreenStoreDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE))) {
            pStore->TakeOverChangedHands();
        }
    }
    m_bPlayersLeftPending = 0;
    const BOOL bInGame = m_bLeaverWasInGame != 0;
    m_bLeaverWasInGame = 0;
    // One settings message for every player that left since the last pass:
    // joins that close at once would otherwise queue one each for every
    // honest player, faster than the players can take them.
    if (bAnyLeft && Hosting()) SendSettings(CString());
    // A leaver's change of the party gold may have reached some players and
    // not others, as it died between its sends: everybody takes the host's
    // purse, which holds all the leaver's changes that reached the host.
    // A player that never was ready changed no gold (its messages are not
    // taken). Joins that close at once make a leaver of each: the log tells
    // a purse once, or a flood of them would grow it line by line.
    if (bAnyLeft && bInGame && pGame != nullptr && Hosting()) {
        if (m_nLeaverGoldLogged != static_cast<int64_t>(pGame->m_nPartyGold)) {
            m_nLeaverGoldLogged = static_cast<int64_t>(pGame->m_nPartyGold);
            PlatformLog("Party gold: %lu, sent to every player as a player left",
                        static_cast<unsigned long>(pGame->m_nPartyGold));
        }
        MessagePosting::Post(new CMessagePartyGold(FALSE, FALSE, static_cast<LONG>(pGame->m_nPartyGold),
                                                      CGameObjectArray::INVALID_INDEX,
                                                      CGameObjectArray::INVALID_INDEX));
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Chat

BOOL CKestraMessage::SendChatMessage(const CString& sText) {
    CNetwork* pNet = Network();
    if (pNet == nullptr || !SessionOpen()) {
        m_cChatBuffer.AddMessage("You talking to me?");
        return TRUE;
    }
    CString sOwn = GetLocalName();
    CString sLine;
    CString sRecipient;
    int nColon = sText.Find(':');
    if (nColon >= 0) {
        CString sName = sText.Left(nColon);
        if (pNet->FindPlayerIDByName(sName, FALSE) != 0) sRecipient = sName;
    }
    if (!sRecipient.IsEmpty()) {
        sLine = "[" + sOwn + "->" + sRecipient + "]:  " + sText.Mid(nColon + 1);
    } else {
        sLine = "[" + sOwn + "]:  " + sText;
    }
    m_cChatBuffer.AddMessage(sLine);
    std::vector<BYTE> aPacket(1 + static_cast<size_t>(sLine.GetLength()));
    // The first byte only tells the receivers that this is chat, which they
    // know from it not being 0xFF; a length whose low byte is 0xFF would be
    // taken for a session message, so it is written one less.
    BYTE nLow = static_cast<BYTE>(sLine.GetLength());
    aPacket[0] = nLow == 0xFF ? 0xFE : nLow;
    memcpy(aPacket.data() + 1, static_cast<LPCSTR>(sLine), static_cast<size_t>(sLine.GetLength()));
    if (sRecipient.IsEmpty()) {
        pNet->Send(CString(), EVERYONE, aPacket.data(), static_cast<DWORD>(aPacket.size()));
    } else {
        pNet->Send(sRecipient, ONE, aPacket.data(), static_cast<DWORD>(aPacket.size()));
    }
    return TRUE;
}

// A player's line shown names its sender as this machine knows the sender's
// connection, whatever name the line itself was written with: only the
// text after the written name is the sender's own. A whisper is shown as
// one to the local player, the only one who receives it.
BOOL CKestraMessage::OnChatMessage(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CNetwork* pNet = Network();
    if (!SessionOpen() || pNet == nullptr || pPacket == nullptr || nSize == 0) return FALSE;
    const BYTE* pLine = CReader(pPacket, nSize).GetPointer(1, nSize - 1);
    if (pLine == nullptr) return FALSE;
    CString sLine(reinterpret_cast<const char*>(pLine), static_cast<int>(nSize - 1));
    // The session layer's own notices (a player joined, left, was kicked)
    // come from no player and are shown as they are.
    if (nPlayerSlot < 0) {
        m_cChatBuffer.AddMessage(sLine);
        return TRUE;
    }
    CString sSender;
    if (nPlayerSlot < CNETWORK_MAX_PLAYERS) pNet->GetPlayerName(nPlayerSlot, sSender);
    const int nEnd = sLine.Find("]:");
    if (sSender.IsEmpty() || sLine.IsEmpty() || sLine[0] != '[' || nEnd < 0) {
        PeerLog("A chat line from player slot %d without its sender's name dropped", nPlayerSlot);
        return FALSE;
    }
    const BOOL bWhisper = sLine.Left(nEnd).Find("->") >= 0;
    CString sShown = "[" + sSender + (bWhisper ? "->" + GetLocalName() : CString()) + "]:" + sLine.Mid(nEnd + 2);
    m_cChatBuffer.AddMessage(sShown);
    return TRUE;
}
