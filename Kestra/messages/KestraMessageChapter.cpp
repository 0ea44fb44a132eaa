// The chapter's messages: a client whose script moves the story on asks the
// host ('J''r'); the host's chapter reaches every player ('J''a'); the
// host's done closes the text everywhere ('C' 98).
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageChapterDone.h"
#include "messages/MessageHandler.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenChapterDoor.h"
#include "screens/ScreenWorldDoor.h"

namespace {

constexpr DWORD TO_HOST = CNetwork::SEND_SPECIAL;
constexpr DWORD TO_ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;
// Both directions share one layout: the body starts after these 3 bytes, so in a packet the
// chapter is byte 3, the name length byte 4 and the name starts at byte 5.
constexpr DWORD HEADER_SIZE = 3;

// Chapter byte, name length, name.
DWORD MakeChapterBody(BYTE nChapter, const CResRef& cText, BYTE* pBody) {
    // The extra zeroed byte leaves room for a terminator, which strlen below depends on. The
    // caller's buffer must hold 2 + CRESREF_SIZE bytes.
    char szName[CRESREF_SIZE + 1] = {};
    cText.CopyToText(szName);
    const size_t nName = strlen(szName);
    pBody[0] = nChapter;
    pBody[1] = static_cast<BYTE>(nName);
    memcpy(pBody + 2, szName, nName);
    return static_cast<DWORD>(2 + nName);
}

}  // namespace

// Checks the packet whole before writing either output, so on FALSE the caller's chapter and text
// are as they were.
BOOL CKestraMessage::ReadChapterBody(const BYTE* pPacket, DWORD nSize, BYTE& nChapter, CResRef& cText) {
    if (pPacket == nullptr || nSize < HEADER_SIZE + 2) return FALSE;
    const DWORD nName = pPacket[HEADER_SIZE + 1];
    // The name is bounded before it is copied, and the size must match exactly: a 5-character name
    // needs a packet of 3 + 2 + 5 = 10 bytes, and 9 or 11 are refused. An empty name passes at 5
    // bytes.
    if (nName > CRESREF_SIZE || nSize != HEADER_SIZE + 2 + nName) return FALSE;
    char szName[CRESREF_SIZE + 1] = {};
    memcpy(szName, pPacket + HEADER_SIZE + 2, nName);
    nChapter = pPacket[HEADER_SIZE];
    cText = CResRef(static_cast<LPCSTR>(szName));
    return TRUE;
}

// Only for a machine that does not decide for itself; FALSE also when there is no host name to
// address.
BOOL CKestraMessage::RequestChapter(BYTE nChapter, const CResRef& cText) {
    if (DecidesHere()) return FALSE;
    const CString sHost = GetHostName();
    if (sHost.IsEmpty()) return FALSE;
    BYTE aBody[2 + CRESREF_SIZE];
    return Send(sHost, TO_HOST, 'J', 'r', aBody, MakeChapterBody(nChapter, cText, aBody));
}

BOOL CKestraMessage::SendChapter(BYTE nChapter, const CResRef& cText) {
    if (!SessionOpen() || !Hosting()) return FALSE;
    BYTE aBody[2 + CRESREF_SIZE];
    // The empty name goes with SEND_ALL_PLAYERS in TO_ALL: no single player is addressed.
    return Send(CString(), TO_ALL, 'J', 'a', aBody, MakeChapterBody(nChapter, cText, aBody));
}

BOOL CKestraMessage::SendChapterDone() {
    if (!SessionOpen() || !Hosting() || g_pKestraTalvik == nullptr) return FALSE;
    CVntGame* pGame = Game();
    // The first party slot's character stands as both ids of the message; without a game both are
    // INVALID_INDEX and the message is still queued.
    const LONG nFirst = pGame != nullptr ? pGame->GetSlotCharacterId(0) : CGameObjectArray::INVALID_INDEX;
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageLeaveChapterScreen(nFirst, nFirst), FALSE);
    return TRUE;
}

// The host moves the story on when it is free, else keeps the request for
// the world screen's tick; a chapter the story has passed is never shown.
BOOL CKestraMessage::OnChapterRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    BYTE nChapter = 0;
    CResRef cText;
    if (!Hosting() || pGame == nullptr || g_pKestraTalvik == nullptr) return FALSE;
    if (!ReadChapterBody(pPacket, nSize, nChapter, cText)) {
        PeerLog("Chapter request of %u bytes from player slot %d dropped", nSize, static_cast<int>(nPlayerSlot));
        return FALSE;
    }
    CScreenWorldDoor* pWorld = World();
    auto* pChapter = dynamic_cast<CScreenChapterDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHAPTER));
    // Both screens must be there before either branch is chosen, since which one is needed depends
    // on whether the host is free.
    if (pWorld == nullptr || pChapter == nullptr) return FALSE;
    // Equal counts as passed: in chapter 3 a request for 3 or 2 is refused and one for 4 goes on,
    // so a repeated request cannot restart the current chapter.
    if (static_cast<LONG>(nChapter) <= pGame->GetCurrentChapter()) return FALSE;
    if (pWorld->IsHostFree()) {
        pChapter->SetChapter(nChapter, cText);
    } else {
        pWorld->SetPendingChapter(nChapter, cText);
    }
    // TRUE covers a request that was only kept for later, too.
    return TRUE;
}

// A client shows the host's chapter.
BOOL CKestraMessage::OnChapter(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    BYTE nChapter = 0;
    CResRef cText;
    if (DecidesHere() || pGame == nullptr || g_pKestraTalvik == nullptr) return FALSE;
    if (!ReadChapterBody(pPacket, nSize, nChapter, cText)) {
        PeerLog("Chapter message of %u bytes dropped", nSize);
        return FALSE;
    }
    // Set before the screen is looked up, so the story variable follows the host even if the
    // chapter cannot be shown. The host's number is taken without comparing it to the current one.
    if (CVariable* p = pGame->GetVariables()->FindKey("CHAPTER")) p->m_nValue = nChapter;
    CKestraScreenDoor* pScreen = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHAPTER);
    auto* pChapter = dynamic_cast<CScreenChapterDoor*>(pScreen);
    if (pChapter == nullptr) return FALSE;
    // The screen is selected before the chapter starts on it, and is not selected again when it is
    // already active.
    if (g_pKestraTalvik->GetActiveScreen() != pScreen) g_pKestraTalvik->SelectScreen(pScreen);
    return pChapter->StartChapter(cText);
}
