// The resource transfers of a session ('R'): only the host holds the
// changeable areas, the game record, stores and world maps; a client asks
// for one ('R' 'D'), the host answers with its bytes ('R' 'R') and the
// client writes them as a resource file where the resource manager finds
// them first. 'R' 'S' asks every machine to load an area, 'R' 'C' returns a
// store or world map to the host, 'M' 'D' asks the host for the settings.
//
// A name in a body becomes a file name, so it must be a resource name (at
// most 8 characters, none that a path could use). A reply is written only
// for a demand this client made and has not seen answered; a returned store
// or world map only from a client that demanded it.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "res/TkDimm.h"
#include "res/TkRes.h"
#include "res/TkResTypes.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenPartyFormationDoor.h"

namespace {

// Moves resource bytes between host and clients, with lists of outstanding demands deciding which
// incoming data is accepted. A client's demand is recorded once sent, the host answers it even
// when it has nothing to give, and the reply uses up the record before the data is written. For
// stores and world maps the host also notes who asked, and checks that note when a copy comes
// back. Store demands are counted per player besides, so that each can be given back when a player
// releases it or leaves. Replies and returns share one body layout, built and read by a matching
// pair of methods.
const DWORD ONE = CNetwork::SEND_SPECIAL;
const DWORD ALL_OTHERS = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;
const char* const TEMP_FOLDER = ".\\temp\\";

// A demand for any other type is answered with an empty body, and a reply of another type is never
// written.
BOOL IsTransferType(LONG nType) {
    return nType == CKestraMessage::RESOURCE_AREA || nType == CKestraMessage::RESOURCE_GAME ||
           nType == CKestraMessage::RESOURCE_STORE || nType == CKestraMessage::RESOURCE_WORLDMAP;
}

BOOL IsReturnType(LONG nType) {
    return nType == CKestraMessage::RESOURCE_STORE || nType == CKestraMessage::RESOURCE_WORLDMAP;
}

// Names are compared exactly when demands are matched, so both sides bring them to upper case
// first.
CString UpperName(const BYTE* pName, DWORD nLength) {
    CString sName(reinterpret_cast<const char*>(pName), static_cast<int>(nLength));
    sName.MakeUpper();
    return sName;
}

// The player is not compared here: a client's own demands carry 0 there, and the host tests the id
// itself.
BOOL SameDemand(const CKestraMessage::SResourceDemand& d, LONG nType, const CString& sName) {
    return d.nType == nType && d.sName == sName;
}

}  // namespace

// Dots, slashes, backslashes and colons are not in the accepted set, so a name such as ".." or
// "A\B" is refused and cannot lead out of the target folder.
BOOL CKestraMessage::IsResourceName(const BYTE* pName, DWORD nLength) {
    if (pName == nullptr || nLength == 0 || nLength > RESOURCE_NAME_MAX) return FALSE;
    for (DWORD i = 0; i < nLength; i++) {
        const char c = static_cast<char>(pName[i]);
        BOOL bLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!bLetter && strchr("_-#!@$&", c) == nullptr) return FALSE;
        // strchr also finds the terminating zero of its list, so a zero byte gets past the test
        // above and has to be refused here.
        if (c == 0) return FALSE;
    }
    return TRUE;
}

// Only the records are dropped; unlike ReleaseStoreHolds, this does not call ReleaseServerStore
// for the holds it forgets.
void CKestraMessage::ClearResourceDemands() {
    m_lResourceDemands.clear();
    m_lClientResourceDemands.clear();
    m_lStoreHolds.clear();
}

// One entry per player and store, with a count: a player who demands the same store three times
// has one entry of 3, and needs three releases to clear it.
void CKestraMessage::HoldStore(DWORD nPlayerId, const CString& sStore) {
    for (SStoreHold& h : m_lStoreHolds) {
        if (h.nPlayerId == nPlayerId && h.sStore == sStore) {
            h.nCount++;
            return;
        }
    }
    m_lStoreHolds.push_back(SStoreHold{nPlayerId, sStore, 1});
}

// Gives back one demand, not the whole entry. FALSE means that this player holds nothing on the
// store, and then the game's copy is not touched.
BOOL CKestraMessage::ReleaseStoreHold(DWORD nPlayerId, const CString& sStore) {
    for (auto it = m_lStoreHolds.begin(); it != m_lStoreHolds.end(); ++it) {
        if (it->nPlayerId != nPlayerId || it->sStore != sStore) continue;
        // The iterator is dead after the erase, which is why the code below works from sStore and
        // returns without going on with the loop.
        if (--it->nCount == 0) m_lStoreHolds.erase(it);
        if (CVntGame* pGame = Game()) pGame->ReleaseServerStore(CResRef(sStore));
        return TRUE;
    }
    return FALSE;
}

void CKestraMessage::ReleaseStoreHolds(DWORD nPlayerId) {
    CVntGame* pGame = Game();
    // The loop head does not advance: erase already yields the next entry, and a second step would
    // skip one.
    for (auto it = m_lStoreHolds.begin(); it != m_lStoreHolds.end();) {
        if (it->nPlayerId != nPlayerId) {
            ++it;
            continue;
        }
        PlatformLog("Store %s: the %lu demands of player %lu, who left, are given back",
                    static_cast<LPCSTR>(it->sStore), static_cast<unsigned long>(it->nCount),
                    static_cast<unsigned long>(nPlayerId));
        // Each counted demand took the store once, so it is released as many times. Without a game
        // there is nothing to release, but the entry still goes.
        for (DWORD i = 0; i < it->nCount && pGame != nullptr; i++) pGame->ReleaseServerStore(CResRef(it->sStore));
        it = m_lStoreHolds.erase(it);
    }
}

// Layout after the header: one byte of name length, the name, four bytes of type, four bytes of
// data size, the data. pData points into the packet and is good only as long as the packet is. Use
// the outputs only after TRUE, as nDataSize may already be set when a later test fails.
BOOL CKestraMessage::ReadResourceBody(const BYTE* pPacket, DWORD nSize, CString& sName, LONG& nType, const BYTE*& pData,
                                      DWORD& nDataSize) {
    CReader cReader(pPacket, nSize);
    BYTE nLength = 0;
    DWORD nRawType = 0;
    // The room for the name is tested before any pointer to it is used, as the length byte comes
    // from the sender.
    if (!cReader.Seek(HEADER_LENGTH) || !cReader.ReadByte(nLength) || !cReader.HasRoom(nLength)) {
        PeerLog("Resource transfer refused: the packet is shorter than its name");
        return FALSE;
    }
    const BYTE* pName = pPacket + cReader.GetPosition();
    if (!IsResourceName(pName, nLength)) {
        PeerLog("Resource transfer refused: its name is no resource name");
        return FALSE;
    }
    cReader.Skip(nLength);
    // The size must match exactly: surplus bytes are refused just like missing ones, so the data
    // can be read without another bounds test.
    if (!cReader.ReadDword(nRawType) || !cReader.ReadDword(nDataSize) || nDataSize != cReader.GetRemaining()) {
        PeerLog("Resource transfer refused: its data size does not match the packet");
        return FALSE;
    }
    sName = UpperName(pName, nLength);
    nType = static_cast<LONG>(nRawType);
    pData = pPacket + cReader.GetPosition();
    return TRUE;
}

// The name must fit the single length byte; the callers have passed it through IsResourceName
// first. With a 5 character name and 100 data bytes the body is 114 bytes: name at 1, type at 6,
// size at 10, data at 14.
std::vector<BYTE> CKestraMessage::BuildResourceBody(const CString& sName, LONG nType, const BYTE* pData,
                                                    DWORD nDataSize) {
    const DWORD n = static_cast<DWORD>(sName.GetLength());
    std::vector<BYTE> aBody(1 + n + 8 + nDataSize, 0);
    aBody[0] = static_cast<BYTE>(n);
    memcpy(&aBody[1], static_cast<LPCSTR>(sName), n);
    const DWORD nRawType = static_cast<DWORD>(nType);
    for (int i = 0; i < 4; i++) {
        aBody[1 + n + i] = static_cast<BYTE>(nRawType >> (8 * i));
        aBody[5 + n + i] = static_cast<BYTE>(nDataSize >> (8 * i));
    }
    // With no data pData may be null and 9 + n is already the end of the vector, so neither may be
    // touched.
    if (nDataSize != 0) memcpy(&aBody[9 + n], pData, nDataSize);
    return aBody;
}

BOOL CKestraMessage::WriteResourceFile(const CString& sFolder, const CString& sName, LONG nType, const BYTE* pData,
                                       DWORD nDataSize) {
    if (g_pTalvik == nullptr) return FALSE;
    CDimm& cDimm = g_pTalvik->cDimm;
    // The file is written through the resource manager's own object, so a name it does not know is
    // not written at all.
    CRes* pRes = cDimm.GetResObject(CResRef(sName), static_cast<WORD>(nType), FALSE);
    if (pRes == nullptr) {
        PeerLog("Resource transfer: %s of type %d is no resource of this game; not written",
                        static_cast<LPCSTR>(sName), static_cast<int>(nType));
        return FALSE;
    }
    BOOL bWritten = pRes->WriteToDirectory(sFolder, pData, nDataSize);
    // Given back whether or not the write succeeded.
    cDimm.ReleaseResObject(pRes);
    if (!bWritten) {
        PeerLog("Resource transfer: %s could not be written to %s", static_cast<LPCSTR>(sName),
                static_cast<LPCSTR>(sFolder));
    }
    return bWritten;
}

// ---------------------------------------------------------------------------
// Demand and reply

BOOL CKestraMessage::DemandResourceFromServer(const CString& sName, LONG nType, BOOL bSend, BOOL bWait, BOOL bToTemp) {
    if (DecidesHere()) return FALSE;
    CString sHost = GetHostName();
    if (sHost.IsEmpty()) return FALSE;
    // The reply's name is put in upper case when read, so the recorded demand has to be in upper
    // case to match it.
    CString sUpper = sName;
    sUpper.MakeUpper();
    if (!IsResourceName(reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(sUpper)),
                        static_cast<DWORD>(sUpper.GetLength()))) {
        PeerLog("Resource demand for \"%s\" not sent: no resource name", static_cast<LPCSTR>(sName));
        return FALSE;
    }
    if (bSend) {
        // Bounds the list when the host leaves demands unanswered; nothing is evicted here, the
        // new demand is refused instead.
        if (m_lResourceDemands.size() >= RESOURCE_DEMANDS_MAX) {
            PeerLog("Resource demand for %s not sent: %u demands are still unanswered", static_cast<LPCSTR>(sUpper),
                    static_cast<unsigned>(m_lResourceDemands.size()));
            return FALSE;
        }
        BYTE aBody[4 + RESOURCE_NAME_MAX];
        const DWORD nRawType = static_cast<DWORD>(nType);
        for (int i = 0; i < 4; i++) aBody[i] = static_cast<BYTE>(nRawType >> (8 * i));
        // No length is sent, since the host takes the rest of the packet as the name. The earlier
        // name check keeps it within RESOURCE_NAME_MAX and so within aBody.
        memcpy(aBody + 4, static_cast<LPCSTR>(sUpper), static_cast<size_t>(sUpper.GetLength()));
        if (!Send(sHost, ONE, 'R', 'D', aBody, 4 + static_cast<DWORD>(sUpper.GetLength()))) return FALSE;
        // Recorded only after a successful send, or a demand that never left would occupy a place
        // that no reply frees.
        m_lResourceDemands.push_back(SResourceDemand{nType, sUpper, 0});
    }
    if (!bWait) return TRUE;
    DWORD nSize = 0;
    BYTE* pPacket = WaitForAnswer(sHost, 'R', 'R', nSize);
    if (pPacket == nullptr) return FALSE;
    OnResourceReply(pPacket, nSize, bToTemp);
    // The packet from WaitForAnswer belongs to this caller, and OnResourceReply copies what it
    // needs before returning.
    delete[] pPacket;
    return TRUE;
}

BOOL CKestraMessage::OnDemandResource(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (!SessionOpen() || !Hosting() || !CheckSize(pPacket, nSize, HEADER_LENGTH + 4, TRUE)) {
        return FALSE;
    }
    CString sRequester;
    Network()->GetPlayerName(nPlayerSlot, sRequester);
    if (sRequester.IsEmpty()) return FALSE;
    CReader cReader(pPacket, nSize);
    DWORD nRawType = 0;
    cReader.DwordAt(HEADER_LENGTH, nRawType);
    const LONG nType = static_cast<LONG>(nRawType);
    const BYTE* pName = pPacket + HEADER_LENGTH + 4;
    // Everything after the type is the name; a length of 0 or one above the maximum is refused by
    // IsResourceName.
    const DWORD nLength = nSize - HEADER_LENGTH - 4;
    if (!IsResourceName(pName, nLength)) {
        PeerLog("Resource demand from %s refused: its name is no resource name",
                        static_cast<LPCSTR>(sRequester));
        return FALSE;
    }
    CString sName = UpperName(pName, nLength);

    // A store goes out as the host's working copy, written first, and the
    // asking player holds a demand on it until its release: without it the
    // client got the file of the last release and its release freed the
    // copy the host was still trading on.
    if (nType == CRES_TYPE_STO) {
        CVntGame* pGame = Game();
        // The hold is noted only if the game really took the demand, so that holds and releases
        // stay in balance.
        if (pGame != nullptr && pGame->DemandServerStore(CResRef(sName), TRUE)) {
            HoldStore(Network()->GetPlayerID(nPlayerSlot), CResRef(sName).GetResRefString());
        }
    }
    CRes* pRes = nullptr;
    BYTE* pData = nullptr;
    DWORD nDataSize = 0;
    // If the type is not transferable or the resource is not found, pData stays null and a body
    // without data goes out. The client needs that answer to end its wait and clear its demand.
    if (IsTransferType(nType) && g_pTalvik != nullptr) {
        pRes = g_pTalvik->cDimm.GetResObject(CResRef(sName), static_cast<WORD>(nType), FALSE);
        if (pRes != nullptr) {
            pData = pRes->Demand();
            if (pData != nullptr) nDataSize = pRes->GetResSizeActual();
        }
    }
    // The bytes are copied into the body here, before the resource is released; pData must not be
    // used after that.
    std::vector<BYTE> aBody = BuildResourceBody(sName, nType, pData, nDataSize);
    if (pData != nullptr) pRes->Release();
    if (pRes != nullptr) g_pTalvik->cDimm.ReleaseResObject(pRes);

    // A store or world map the client may later send back.
    if (IsReturnType(nType)) {
        DWORD nId = Network()->GetPlayerID(nPlayerSlot);
        // A player who asks twice for the same resource gets one record, not two, since a record
        // only states that the player may return it.
        BOOL bKnown = FALSE;
        for (const SResourceDemand& d : m_lClientResourceDemands) {
            if (d.nPlayerId == nId && SameDemand(d, nType, sName)) bKnown = TRUE;
        }
        if (!bKnown) {
            // When the list is full the oldest record makes way, whichever player it belongs to; a
            // return that relied on it is then refused.
            if (m_lClientResourceDemands.size() >= RESOURCE_DEMANDS_MAX) {
                m_lClientResourceDemands.erase(m_lClientResourceDemands.begin());
            }
            m_lClientResourceDemands.push_back(SResourceDemand{nType, sName, nId});
        }
    }
    Send(sRequester, ONE, 'R', 'R', aBody.data(), static_cast<DWORD>(aBody.size()));
    return TRUE;
}

// The dispatcher hands on a reply that arrives outside a wait: it goes to
// the temp folder.
BOOL CKestraMessage::OnResourceReply(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    return OnResourceReply(pPacket, nSize, TRUE);
}

// Shared by the waiting demand and the dispatcher. TRUE means that the reply matched a demand, not
// that a file was written.
BOOL CKestraMessage::OnResourceReply(const BYTE* pPacket, DWORD nSize, BOOL bToTemp) {
    if (DecidesHere()) return FALSE;
    CString sName;
    LONG nType = 0;
    const BYTE* pData = nullptr;
    DWORD nDataSize = 0;
    if (!ReadResourceBody(pPacket, nSize, sName, nType, pData, nDataSize)) return FALSE;
    auto it = m_lResourceDemands.begin();
    while (it != m_lResourceDemands.end() && !SameDemand(*it, nType, sName)) ++it;
    // The match needs both name and type, so a reply nobody here asked for never reaches the disk.
    if (it == m_lResourceDemands.end()) {
        PeerLog("Resource reply refused: no demand of its name and type is outstanding");
        return FALSE;
    }
    // Used up before anything is written: a second copy of the same reply finds no record. Two
    // equal demands leave two records and accept two replies.
    m_lResourceDemands.erase(it);
    // The host had nothing of it: the copy this machine has stays in use.
    if (!IsTransferType(nType) || nDataSize == 0) return TRUE;
    // The temp folder is the default; a caller that turns bToTemp off gets the file in the
    // multiplayer save folder instead.
    CString sFolder = TEMP_FOLDER;
    if (!bToTemp) {
        CVntGame* pGame = Game();
        if (pGame == nullptr) return TRUE;
        sFolder = pGame->GetMultiplayerSaveGameFolder();
    }
    // The data goes through a copy of its own: the packet may be freed while
    // the resource manager still reads it.
    std::vector<BYTE> aData(pData, pData + nDataSize);
    WriteResourceFile(sFolder, sName, nType, aData.data(), nDataSize);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Loading an area everywhere

BOOL CKestraMessage::SendLoadResource(const CString& sName, LONG nType, LONG nValue) {
    if (!(SessionOpen() && !PlaysAlone()) || g_pKestraTalvik == nullptr) return FALSE;
    // The game start hands every machine its areas itself.
    auto* pParty = dynamic_cast<CScreenPartyFormationDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MULTIPLAYER));
    if (pParty != nullptr && pParty->m_bStartingGame) return FALSE;
    const DWORD nLength = static_cast<DWORD>(sName.GetLength());
    // The name goes out in the case it was given; the receiver turns it to upper case.
    if (!IsResourceName(reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(sName)), nLength)) return FALSE;
    BYTE aBody[8 + RESOURCE_NAME_MAX];
    const DWORD nRawType = static_cast<DWORD>(nType);
    const DWORD nRawValue = static_cast<DWORD>(nValue);
    // Type in bytes 0 to 3, value in 4 to 7, name from 8 to the end of the packet.
    for (int i = 0; i < 4; i++) {
        aBody[i] = static_cast<BYTE>(nRawType >> (8 * i));
        aBody[4 + i] = static_cast<BYTE>(nRawValue >> (8 * i));
    }
    memcpy(aBody + 8, static_cast<LPCSTR>(sName), nLength);
    return Send(CString(), ALL_OTHERS, 'R', 'S', aBody, 8 + nLength);
}

BOOL CKestraMessage::OnLoadResource(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (!SessionOpen() || !CheckSize(pPacket, nSize, HEADER_LENGTH + 8, TRUE)) return FALSE;
    CReader cReader(pPacket, nSize);
    DWORD nRawType = 0;
    DWORD nValue = 0;
    cReader.DwordAt(HEADER_LENGTH, nRawType);
    cReader.DwordAt(HEADER_LENGTH + 4, nValue);
    // Other types are accepted and ignored; only areas are loaded this way.
    if (static_cast<LONG>(nRawType) != RESOURCE_AREA) return TRUE;
    const BYTE* pName = pPacket + HEADER_LENGTH + 8;
    const DWORD nLength = nSize - HEADER_LENGTH - 8;
    if (!IsResourceName(pName, nLength)) {
        PeerLog("Area load request refused: its name is no resource name");
        return FALSE;
    }
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    // State messages that arrive while the area loads wait for it.
    pGame->m_bHoldMessages = 1;
    // The value carries two fields: its low byte and, in bit 8, a flag. 0x0103 passes 3 and 1.
    pGame->LoadArea(CResRef(UpperName(pName, nLength)), static_cast<BYTE>(nValue & 0xFF),
                    static_cast<BYTE>((nValue >> 8) & 1), FALSE);
    // Must follow the load on every path, or messages would go on being held.
    pGame->m_bHoldMessages = 0;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Returning a store or world map

BOOL CKestraMessage::SendResourceToServer(const CString& sName, LONG nType) {
    if (DecidesHere() || GetHostName().IsEmpty()) return FALSE;
    if (!IsReturnType(nType) || g_pTalvik == nullptr) return FALSE;
    CString sUpper = sName;
    sUpper.MakeUpper();
    if (!IsResourceName(reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(sUpper)),
                        static_cast<DWORD>(sUpper.GetLength()))) {
        return FALSE;
    }
    CDimm& cDimm = g_pTalvik->cDimm;
    CRes* pRes = cDimm.GetResObject(CResRef(sUpper), static_cast<WORD>(nType), FALSE);
    if (pRes == nullptr) return FALSE;
    BYTE* pData = pRes->Demand();
    // If the resource yields no bytes the body is sent with size 0, which the host takes without
    // writing a file. The copy is made before the release below.
    std::vector<BYTE> aBody = BuildResourceBody(sUpper, nType, pData, pData != nullptr ? pRes->GetResSizeActual() : 0);
    if (pData != nullptr) pRes->Release();
    cDimm.ReleaseResObject(pRes);
    return SendToHost('R', 'C', aBody.data(), static_cast<DWORD>(aBody.size()));
}

BOOL CKestraMessage::OnResourceFromClient(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (!SessionOpen() || !Hosting()) return FALSE;
    CString sName;
    LONG nType = 0;
    const BYTE* pData = nullptr;
    DWORD nDataSize = 0;
    if (!ReadResourceBody(pPacket, nSize, sName, nType, pData, nDataSize)) return FALSE;
    if (!IsReturnType(nType)) return TRUE;
    const DWORD nId = Network()->GetPlayerID(nPlayerSlot);
    BOOL bDemanded = FALSE;
    // The record is only looked up, not removed, so one demand lets the player return the resource
    // more than once.
    for (const SResourceDemand& d : m_lClientResourceDemands) {
        if (d.nPlayerId == nId && SameDemand(d, nType, sName)) bDemanded = TRUE;
    }
    if (!bDemanded) {
        CString sSender;
        Network()->GetPlayerName(nPlayerSlot, sSender);
        PeerLog("A store or world map returned by %s refused: that player never demanded it",
                        static_cast<LPCSTR>(sSender));
        return FALSE;
    }
    if (nDataSize == 0) return TRUE;
    // Copied for the same reason as in OnResourceReply.
    std::vector<BYTE> aData(pData, pData + nDataSize);
    WriteResourceFile(TEMP_FOLDER, sName, nType, aData.data(), nDataSize);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The settings

BOOL CKestraMessage::DemandSettingsFromServer(BOOL bWait) {
    if (DecidesHere()) return FALSE;
    CString sHost = GetHostName();
    if (sHost.IsEmpty()) return FALSE;
    if (!Send(sHost, ONE, 'M', 'D', nullptr, 0)) return FALSE;
    if (!bWait) return TRUE;
    DWORD nSize = 0;
    BYTE* pPacket = WaitForAnswer(sHost, 'M', 'S', nSize);
    if (pPacket == nullptr) return FALSE;
    // WaitForAnswer returns only the packet, so the host's slot is looked up to give OnSettings
    // the sender it expects.
    int nSlot = Network()->FindPlayerLocationByID(GetHostId(), FALSE);
    OnSettings(static_cast<SHORT>(nSlot), pPacket, nSize);
    // Freed here, after OnSettings has finished with it.
    delete[] pPacket;
    return TRUE;
}
