// The 'k' area release vote: the host frees an area that no party member
// needs only when every player can let it go.
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"

namespace {

const DWORD ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;

// The length byte and the name; nothing for a name the body cannot carry.
std::vector<BYTE> NameBody(const CString& sArea) {
    // An empty vector is the failure signal: each sender tests empty() and gives up. A name of 6
    // characters becomes 7 bytes, the first of them 6.
    std::vector<BYTE> a;
    const int nLength = sArea.GetLength();
    if (nLength <= 0 || nLength > CKestraMessage::AREA_RELEASE_NAME_MAX) return a;
    a.push_back(static_cast<BYTE>(nLength));
    const char* p = static_cast<const char*>(sArea);
    a.insert(a.end(), p, p + nLength);
    return a;
}

// The loaded area of that name, or null.
CGameArea* FindArea(const CString& sArea) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return nullptr;
    CGameArea* pArea = pGame->GetArea(CResRef(sArea));
    // An area the game knows but has not loaded counts as absent, so callers need not test
    // m_bLoaded themselves.
    return pArea != nullptr && pArea->m_bLoaded ? pArea : nullptr;
}

}  // namespace

// Reads the name that opens the body of the query, the answer and the decision. On success nEnd is
// the offset from the packet's start just past the name: for 6 characters it is HEADER_LENGTH + 7,
// where an answer or decision keeps its last byte.
BOOL CKestraMessage::ReadAreaReleaseName(const BYTE* pPacket, DWORD nSize, CString& sArea, DWORD& nEnd) {
    CReader cReader(pPacket, nSize);
    BYTE nLength = 0;
    // The order matters: the length byte must be read and held to its range before HasRoom uses
    // it, and HasRoom must pass before the loop below indexes pPacket directly.
    if (!cReader.ByteAt(HEADER_LENGTH, nLength) || nLength == 0 || nLength > AREA_RELEASE_NAME_MAX ||
        !cReader.HasRoom(HEADER_LENGTH + 1, nLength)) {
        PeerLog("Area release message of %u bytes refused: no area name of 1 to %u characters", nSize,
                AREA_RELEASE_NAME_MAX);
        return FALSE;
    }
    // One byte longer than the longest name and zero-filled, so the copied text always ends in a
    // null.
    char szName[AREA_RELEASE_NAME_MAX + 1] = {};
    for (BYTE i = 0; i < nLength; i++) {
        const char c = static_cast<char>(pPacket[HEADER_LENGTH + 1 + i]);
        // A null inside the name would cut the CString short, and it would no longer match the
        // length that nEnd is reckoned from.
        if (c == '\0') {
            PeerLog("Area release message refused: the area name holds a null");
            return FALSE;
        }
        szName[i] = c;
    }
    sArea = szName;
    nEnd = HEADER_LENGTH + 1 + nLength;
    return TRUE;
}

// Opens a vote, or with bAgain asks again in the running one: the players and the answers already
// given are then kept, while the deadline starts afresh.
BOOL CKestraMessage::SendAreaReleaseQuery(const CString& sArea, BOOL bAgain) {
    if (!Hosting()) return FALSE;
    const std::vector<BYTE> aBody = NameBody(sArea);
    if (aBody.empty()) return FALSE;
    CNetwork* pNet = Network();
    if (!bAgain) {
        const DWORD nLocal = pNet->GetLocalPlayerID();
        for (int nSlot = 0; nSlot < CNETWORK_MAX_PLAYERS; nSlot++) {
            const DWORD nId = pNet->GetPlayerID(nSlot);
            m_aidAreaReleasePlayer[nSlot] = nId;
            // 'p' marks an answer still awaited, 'e' a slot that owes none. With the host in slot
            // 0 and one client in slot 2, slot 2 gets 'p' and the others 'e'.
            m_anAreaReleaseAnswer[nSlot] = nId != 0 && nId != nLocal ? 'p' : 'e';
        }
    }
    // OnAreaReleaseAnswer takes an answer only while the vote is active and names this area, so
    // both are set before the query goes out.
    m_sAreaReleaseName = sArea;
    m_bAreaReleaseVoteActive = 1;
    m_nAreaReleaseDeadline = GetTickCount() + AREA_RELEASE_TIMEOUT_MS;
    Send(CString(), ALL, 'k', 's', aBody.data(), static_cast<DWORD>(aBody.size()));
    return TRUE;
}

// A client lets an area go unless its own view is there; agreeing forgets
// that an earlier vote kept it.
BOOL CKestraMessage::OnAreaReleaseQuery(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CString sArea;
    DWORD nEnd = 0;
    if (!ReadAreaReleaseName(pPacket, nSize, sArea, nEnd)) return FALSE;
    // A query ends with its name; the answer and the decision carry one byte more.
    if (nEnd != nSize) return CheckSize(pPacket, nSize, nEnd, FALSE);
    return SendAreaReleaseAnswer(sArea, AgreeToAreaRelease(sArea));
}

BOOL CKestraMessage::AgreeToAreaRelease(const CString& sArea) {
    CGameArea* pArea = FindArea(sArea);
    CVntGame* pGame = Game();
    // An area that is not loaded here gets a no as well, not only the one in view.
    const BOOL bAgree = pArea != nullptr && pGame != nullptr && pGame->GetVisibleArea() != pArea;
    if (bAgree) pArea->m_bReleaseKept = 0;
    return bAgree;
}

BOOL CKestraMessage::SendAreaReleaseAnswer(const CString& sArea, BOOL bAgree) {
    if (DecidesHere()) return FALSE;
    std::vector<BYTE> aBody = NameBody(sArea);
    if (aBody.empty()) return FALSE;
    aBody.push_back(bAgree ? 'y' : 'n');
    return SendToHost('k', 'r', aBody.data(), static_cast<DWORD>(aBody.size()));
}

// Files the answer under the sender's player ID, not its slot, so a player seated after the vote
// began finds no entry and is not counted. A second answer from the same player replaces the
// first.
BOOL CKestraMessage::OnAreaReleaseAnswer(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CString sArea;
    DWORD nEnd = 0;
    if (!ReadAreaReleaseName(pPacket, nSize, sArea, nEnd)) return FALSE;
    if (!CheckSize(pPacket, nSize, nEnd + 1, FALSE)) return FALSE;
    const BYTE nAnswer = pPacket[nEnd];
    if (nAnswer != 'y' && nAnswer != 'n') {
        PeerLog("Area release answer 0x%02x from player slot %d refused", nAnswer, nPlayerSlot);
        return FALSE;
    }
    // An answer about another area or outside a vote comes too late.
    if (!m_bAreaReleaseVoteActive || sArea.CompareNoCase(m_sAreaReleaseName) != 0) return FALSE;
    if (nPlayerSlot < 0 || nPlayerSlot >= CNETWORK_MAX_PLAYERS) return FALSE;
    const DWORD nSender = Network()->GetPlayerID(nPlayerSlot);
    if (nSender == 0) return FALSE;
    BOOL bStored = FALSE;
    for (int nSlot = 0; nSlot < CNETWORK_MAX_PLAYERS; nSlot++) {
        // An 'e' entry never takes an answer, so the host's own slot cannot turn into a no.
        if (m_aidAreaReleasePlayer[nSlot] == nSender && m_anAreaReleaseAnswer[nSlot] != 'e') {
            m_anAreaReleaseAnswer[nSlot] = nAnswer;
            bStored = TRUE;
        }
    }
    return bStored;
}

// TRUE means only that waiting is over; AreAllAreaReleaseAnswersYes then tells whether the area
// may go.
BOOL CKestraMessage::IsAreaReleaseVoteDone() {
    if (!Hosting()) return FALSE;
    CNetwork* pNet = Network();
    const int nLocal = pNet->GetLocalSlot();
    for (int nSlot = 0; nSlot < CNETWORK_MAX_PLAYERS; nSlot++) {
        // A player who left or joined since the query ends the vote at once. If slot 2 held ID 7
        // and now holds 0, this returns TRUE, and AreAllAreaReleaseAnswersYes meets the same
        // mismatch and says no.
        if (nSlot != nLocal && pNet->GetPlayerID(nSlot) != m_aidAreaReleasePlayer[nSlot]) return TRUE;
    }
    for (int nSlot = 0; nSlot < CNETWORK_MAX_PLAYERS; nSlot++) {
        if (m_aidAreaReleasePlayer[nSlot] != 0 && m_anAreaReleaseAnswer[nSlot] == 'p') return FALSE;
    }
    // While the whole party lies dead the vote waits.
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    for (int nCharacter = 0; nCharacter < CVNTGAME_MAX_CHARACTERS; nCharacter++) {
        const LONG nId = pGame->GetCharacterSlot(nCharacter);
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameObject* pObject = ShareGameObject(nId);
        if (pObject == nullptr) continue;
        const BOOL bAlive =
            pObject->GetObjectType() == CGameObject::TYPE_SPRITE && static_cast<CGameSprite*>(pObject)->IsAlive();
        // The life test is made while the share is held, and the share is given back before the
        // return, so no path keeps the object locked.
        ReleaseGameObject(nId);
        if (bAlive) return TRUE;
    }
    return FALSE;
}

// A 'p' counts as a no here, so a vote cut off before everyone answered does not free the area.
// With no other player seated the result is TRUE.
BOOL CKestraMessage::AreAllAreaReleaseAnswersYes() {
    if (!Hosting()) return FALSE;
    CNetwork* pNet = Network();
    const int nLocal = pNet->GetLocalSlot();
    for (int nSlot = 0; nSlot < CNETWORK_MAX_PLAYERS; nSlot++) {
        if (nSlot == nLocal) continue;
        if (pNet->GetPlayerID(nSlot) != m_aidAreaReleasePlayer[nSlot]) return FALSE;
        if (m_aidAreaReleasePlayer[nSlot] != 0 && m_anAreaReleaseAnswer[nSlot] != 'y' &&
            m_anAreaReleaseAnswer[nSlot] != 'e')
            return FALSE;
    }
    return TRUE;
}

// Read the result before calling this: with the IDs zeroed, any seated client is a mismatch, so
// the vote looks done and not agreed.
BOOL CKestraMessage::ResetAreaReleaseVote() {
    if (!Hosting()) return FALSE;
    m_sAreaReleaseName.Empty();
    m_bAreaReleaseVoteActive = 0;
    m_nAreaReleaseDeadline = 0;
    for (int nSlot = 0; nSlot < CNETWORK_MAX_PLAYERS; nSlot++) {
        m_anAreaReleaseAnswer[nSlot] = 'e';
        m_aidAreaReleasePlayer[nSlot] = 0;
    }
    return TRUE;
}

BOOL CKestraMessage::SendAreaReleaseDecision(const CString& sArea, BOOL bRelease) {
    if (!Hosting()) return FALSE;
    // The vote is closed even when the name cannot be sent. The reset empties m_sAreaReleaseName,
    // so sArea must not be a reference to that member.
    ResetAreaReleaseVote();
    std::vector<BYTE> aBody = NameBody(sArea);
    if (aBody.empty()) return FALSE;
    aBody.push_back(bRelease ? 1 : 0);
    Send(CString(), ALL, 'k', 'd', aBody.data(), static_cast<DWORD>(aBody.size()));
    return TRUE;
}

BOOL CKestraMessage::OnAreaReleaseDecision(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CString sArea;
    DWORD nEnd = 0;
    if (!ReadAreaReleaseName(pPacket, nSize, sArea, nEnd)) return FALSE;
    if (!CheckSize(pPacket, nSize, nEnd + 1, FALSE)) return FALSE;
    CGameArea* pArea = FindArea(sArea);
    if (pArea == nullptr) return FALSE;
    // 0 keeps the area and any other value releases it. The kept mark stays until
    // AgreeToAreaRelease next says yes to this area.
    if (pPacket[nEnd] == 0) {
        pArea->m_bReleaseKept = 1;
        return TRUE;
    }
    // The client's own view never goes: it agreed only to areas it left.
    CVntGame* pGame = Game();
    // The player may have gone back into the area between the yes and this decision, so the view
    // is tested again.
    if (pGame->GetVisibleArea() == pArea) return FALSE;
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->UnloadArea(pArea);
}
