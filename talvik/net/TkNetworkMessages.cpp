// Sending and fetching whole messages: special messages, compression from
// 128 bytes, cutting into fragments of 1,024 bytes, and the copies queued in
// the windows.
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "net/TkNetwork.h"

namespace {

// Writes the value most significant byte first, whatever the machine's own order: 300 becomes 00
// 00 01 2C. Big32 reads it back.
void PutBig32(BYTE* p, DWORD n) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(n >> (24 - 8 * i));
}
DWORD Big32(const BYTE* p) {
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}

// The zlib stream of the bytes, level 7, behind nHead bytes left free.
std::vector<BYTE> Compress(const BYTE* pData, DWORD nLength, DWORD nHead) {
    // compressBound gives the worst case, so even data that does not shrink fits. nRoom goes in as
    // the space available and comes back as the stream's real size, which the resize below trims
    // to.
    unsigned long nRoom = compressBound(nLength);
    std::vector<BYTE> aOut(nHead + nRoom);
    int nError = LockedCompress(aOut.data() + nHead, &nRoom, pData, nLength, 7);
    TK_ASSERT_MSG(nError == Z_OK, "err == Z_OK");
    aOut.resize(nHead + nRoom);
    return aOut;
}

}  // namespace

DWORD CNetwork::SwapByteOrder(DWORD nValue) {
    return (nValue >> 24) | ((nValue >> 8) & 0xFF00) | ((nValue << 8) & 0xFF0000) | (nValue << 24);
}

// ---------------------------------------------------------------------------
// Sending

BOOL CNetwork::SendSpecificMessage(const CString& sPlayerName, DWORD dwFlags, BYTE nType, BYTE nSubType,
                                   const BYTE* pBody, DWORD nBodyLength) {
    // The body of 125 bytes at which compression starts follows from the header: 124 + 3 = 127
    // goes out plain, 125 + 3 = 128 is compressed. The three header bytes stay readable in both
    // forms, because only the body enters the stream.
    TK_ASSERT_MSG(nBodyLength == 0 || pBody != nullptr,
                  "CNetwork::SendSpecificMessage:  Data size != 0, message = NULL.");
    // Checked before the addition below, so that a huge length cannot wrap around and pass for a
    // short message.
    if (nBodyLength > CNETWORK_MAX_MESSAGE) {
        PlatformLog("Network: a message of %u bytes is larger than any peer takes; it is not sent", nBodyLength);
        return FALSE;
    }
    if (nBodyLength + SPEC_MSG_HEADER_LENGTH < COMPRESS_FROM) {
        std::vector<BYTE> a(SPEC_MSG_HEADER_LENGTH + nBodyLength);
        a[0] = 0xFF;
        a[1] = nType;
        a[2] = nSubType;
        if (nBodyLength != 0) memcpy(a.data() + SPEC_MSG_HEADER_LENGTH, pBody, nBodyLength);
        return Send(sPlayerName, dwFlags | SEND_SPECIAL, a.data(), static_cast<DWORD>(a.size()));
    }
    std::vector<BYTE> a = Compress(pBody, nBodyLength, SPEC_MSG_HEADER_LENGTH + 4);
    a[0] = 0xFF;
    a[1] = nType;
    a[2] = nSubType;
    // The length stored is that of the body alone, without the three header bytes.
    // UncompressMessage adds those back when it reports the expanded size.
    PutBig32(a.data() + SPEC_MSG_HEADER_LENGTH, nBodyLength);
    return Send(sPlayerName, dwFlags | SEND_SPECIAL | SEND_COMPRESSED, a.data(), static_cast<DWORD>(a.size()));
}

// Queues the message and returns without waiting for delivery. With SEND_ALL_PLAYERS the result is
// TRUE even if no player qualified; for a single receiver it is TRUE only if a copy was queued. A
// length of 0 is allowed and travels as one empty copy.
BOOL CNetwork::Send(const CString& sPlayerName, DWORD dwFlags, const BYTE* pData, DWORD nLength) {
    if (nLength != 0 && pData == nullptr) return FALSE;
    DWORD nReceiver = 0;
    if (!(dwFlags & SEND_ALL_PLAYERS)) {
        nReceiver = FindPlayerIDByName(sPlayerName, (dwFlags & SEND_INVISIBLE_TOO) != 0);
        if (nReceiver == 0) return FALSE;
    }
    std::vector<BYTE> aCompressed;
    if (!(dwFlags & SEND_COMPRESSED) && nLength >= COMPRESS_FROM) {
        if (nLength > CNETWORK_MAX_MESSAGE) {
            PlatformLog("Network: a message of %u bytes is larger than any peer takes; it is not sent", nLength);
            return FALSE;
        }
        // Here the whole message enters the stream, a leading 0xFF included. The first byte sent
        // is then the top byte of a length of at most 1,048,576 (00 10 00 00), hence 0, and the
        // receiver cannot mistake it for the 0xFF of a special message.
        aCompressed = Compress(pData, nLength, 4);
        PutBig32(aCompressed.data(), nLength);
        pData = aCompressed.data();
        nLength = static_cast<DWORD>(aCompressed.size());
        dwFlags |= SEND_COMPRESSED;
    }
    // Tested again because data that does not compress grows by the stream's overhead and the
    // length prefix: a message of exactly the largest size can pass the earlier test and still be
    // refused here.
    if (nLength > CNETWORK_MAX_MESSAGE) {
        PlatformLog("Network: a message of %u bytes is larger than any peer takes; it is not sent", nLength);
        return FALSE;
    }
    {
        // Held only for this test and released before the window lock is taken below, since the
        // session lock must never be held while asking for the window lock.
        CSingleLock lock(&m_csDirectPlay, TRUE);
        if (m_pDirectPlay == nullptr) return FALSE;
    }
    DWORD nLocal = m_idLocalPlayer;
    if (dwFlags & SEND_ALL_PLAYERS) {
        // Held over the whole loop so that the player table cannot change between two receivers.
        // AddMessageToWindow takes the same lock again on this thread, so the lock has to be
        // recursive.
        CSingleLock lock(&m_csWindow, TRUE);
        for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
            DWORD nId = m_aPlayerIds[i];
            if (nId == 0 || nId == nLocal || !(m_aVisible[i] || (dwFlags & SEND_INVISIBLE_TOO))) continue;
            AddMessageToWindow(nId, dwFlags, pData, nLength);
        }
        return TRUE;
    }
    // The local player is no valid receiver: naming it fails, while sending to all passes over it
    // silently.
    if (nReceiver == nLocal) return FALSE;
    // The player may have left since it was looked up.
    return AddMessageToWindow(nReceiver, dwFlags, pData, nLength) > 0 ? TRUE : FALSE;
}

int CNetwork::CountFragments(DWORD nLength) {
    if (nLength + CNetworkWindow::COPY_HEADER_JM < CNETWORK_FRAGMENT_SIZE) return 1;
    // A tail shorter than 128 bytes is not sent alone but joined to the fragment before it. For
    // 2,100 bytes n starts at 3, the tail would be 2,100 - 2,048 = 52 bytes, so n drops to 2 and
    // the fragments are 1,024 and 1,076 bytes. An exact multiple loses its empty tail the same
    // way: 2,048 gives 2. The last fragment can therefore reach 1,151 bytes.
    DWORD n = nLength / CNETWORK_FRAGMENT_SIZE + 1;
    while (n >= 2 && nLength - (n - 1) * CNETWORK_FRAGMENT_SIZE < COMPRESS_FROM) n--;
    return static_cast<int>(n);
}

std::vector<BYTE> CNetwork::CreateCopyMessage(const BYTE* pData, DWORD nLength, BYTE bCompressed, BOOL bForPeer,
                                              WORD nFragments) {
    DWORD nHead = bForPeer && nFragments != 0 ? CNetworkWindow::COPY_HEADER_JM : CNetworkWindow::COPY_HEADER_JB;
    // Zero-filled, so the header bytes not set below are 0 until something else writes them.
    std::vector<BYTE> a(nHead + nLength, 0);
    a[5] = bCompressed;
    if (!bForPeer) {
        a[0] = a[1] = a[2] = CNetworkWindow::FRAME_LOCAL;
        a[10] = 'M';
        a[11] = 'G';
    } else if (nFragments != 0) {
        a[10] = 'J';
        a[11] = 'M';
        // Count and size are stored low byte first, unlike the length before a compressed stream:
        // 300 fragments are 2C 01. The size is that of this copy's part, not of the whole message.
        // Two bytes suffice, as a message of the largest size gives 1,024 fragments.
        a[12] = static_cast<BYTE>(nFragments);
        a[13] = static_cast<BYTE>(nFragments >> 8);
        a[14] = static_cast<BYTE>(nLength);
        a[15] = static_cast<BYTE>(nLength >> 8);
    } else {
        a[10] = 'J';
        a[11] = 'B';
    }
    if (nLength != 0) memcpy(a.data() + nHead, pData, nLength);
    return a;
}

int CNetwork::AddMessageToWindow(DWORD nReceiver, DWORD dwFlags, const BYTE* pData, DWORD nLength) {
    // Held until the last fragment is queued, so that no other sender's copies get in between the
    // fragments of this message and the slot keeps its player meanwhile.
    CSingleLock lock(&m_csWindow, TRUE);
    int nSlot = -1;
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (nReceiver != 0 && m_aPlayerIds[i] == nReceiver) nSlot = i;
    }
    if (nSlot < 0) {
        PlatformLog("Network: player %u has left; a message for it is dropped", nReceiver);
        return 0;
    }
    const int nFragments = CountFragments(nLength);
    const BYTE bCompressed = (dwFlags & SEND_COMPRESSED) ? 1 : 0;
    DWORD nAt = 0;
    for (int j = 0; j < nFragments; j++) {
        // The last fragment takes all that is left, which may be more than 1,024 bytes, in
        // agreement with CountFragments.
        DWORD nSize = j + 1 < nFragments ? CNETWORK_FRAGMENT_SIZE : nLength - nAt;
        std::vector<BYTE> aCopy =
            CreateCopyMessage(pData + nAt, nSize, bCompressed, TRUE, j == 0 ? static_cast<WORD>(nFragments) : 0);
        // Only the first copy carries the fragment count; the later ones pass 0 and so become "JB"
        // copies. The compressed mark is on each of them.
        m_aWindows[nSlot].AddOutgoingMessage(m_idLocalPlayer, nReceiver, std::move(aCopy), FALSE);
        nAt += nSize;
    }
    // Wakes the network thread once for the whole message, after all its fragments are in the
    // window.
    if (m_hActivity != nullptr) SetEvent(m_hActivity);
    return nFragments;
}

// ---------------------------------------------------------------------------
// Fetching

// The length before the stream comes from the sender: it is believed only
// up to the largest message, only when the stream can expand that far, and
// only when the stream expands to exactly that many bytes.
BYTE* CNetwork::UncompressMessage(const BYTE* pData, DWORD& nLength, CString* pReason) {
    if (pData == nullptr) return nullptr;
    // Says what was wrong: to the caller, who names the sender, or the log.
    auto Refuse = [pReason](const CString& sReason) -> BYTE* {
        if (pReason != nullptr) {
            *pReason = sReason;
        } else {
            PlatformLog("Network: a compressed message %s; it is dropped", static_cast<LPCSTR>(sReason));
        }
        return nullptr;
    };
    CString sReason;
    const DWORD nHead = nLength >= 1 && pData[0] == 0xFF ? SPEC_MSG_HEADER_LENGTH : 0;
    if (nLength < nHead + 4) {
        sReason.Format("of %u bytes is cut short", nLength);
        return Refuse(sReason);
    }
    const DWORD nExpanded = Big32(pData + nHead);
    const DWORD nStream = nLength - nHead - 4;
    // Tested before the allocation, so that a false length cannot make this side reserve memory
    // for it.
    if (nExpanded > CNETWORK_MAX_MESSAGE || !CanInflateTo(nStream, nExpanded)) {
        sReason.Format("claims %u bytes from %u, more than it can hold or a message may have", nExpanded, nStream);
        return Refuse(sReason);
    }
    BYTE* pOut = new BYTE[nHead + nExpanded > 0 ? nHead + nExpanded : 1];
    memcpy(pOut, pData, nHead);
    // On entry the room in the buffer, on return the bytes written. A stream that holds too little
    // ends with Z_OK and a smaller count, which is why the count is compared as well; one that
    // holds too much runs out of room and gives Z_BUF_ERROR.
    unsigned long nGot = nExpanded;
    int nError = LockedUncompress(pOut + nHead, &nGot, pData + nHead + 4, nStream);
    if (nError != Z_OK || nGot != nExpanded) {
        delete[] pOut;
        if (nError == Z_OK) {
            sReason.Format("expands to %lu bytes where it claims %u", nGot, nExpanded);
        } else if (nError == Z_BUF_ERROR) {
            sReason.Format("expands to more than the %u bytes it claims, or its stream is cut short", nExpanded);
        } else {
            sReason.Format("holds a broken compressed stream (zlib error %d)", nError);
        }
        return Refuse(sReason);
    }
    nLength = nHead + nExpanded;
    return pOut;
}

// Takes over pData: an uncompressed message is handed back as it is, a compressed one is freed and
// replaced by its expansion, or by null when refused. Call it without the window lock, so that
// expanding a large message does not hold up the other threads; it takes the lock itself just to
// log.
BYTE* CNetwork::TakeFetched(BYTE* pData, DWORD& nLength, BYTE bCompressed, int nSlot) {
    if (pData == nullptr || !bCompressed) return pData;
    CString sReason;
    BYTE* pExpanded = UncompressMessage(pData, nLength, &sReason);
    delete[] pData;
    if (pExpanded == nullptr) {
        CSingleLock lock(&m_csWindow, TRUE);
        if (nSlot >= 0 && nSlot < CNETWORK_MAX_PLAYERS) {
            m_aWindows[nSlot].LogRefusalOnce(CNetworkWindow::REFUSED_UNCOMPRESS,
                                             "Network: a compressed message from player %u %s; it is dropped",
                                             m_aPlayerIds[nSlot], static_cast<LPCSTR>(sReason));
        } else {
            PlatformLogOnce("Network: a compressed notice %s; it is dropped", static_cast<LPCSTR>(sReason));
        }
    }
    return pExpanded;
}

BYTE* CNetwork::FetchMessage(int& nSenderSlot, int& nLocalSlot, DWORD& nLength) {
    // A message that does not expand is dropped and the next one taken.
    for (;;) {
        DWORD nSender = 0, nReceiver = 0, nSize = 0;
        BYTE bCompressed = 0;
        BYTE* pData = nullptr;
        // -2 means nothing found yet, -1 the local window, 0 to 5 a player's slot.
        int nFrom = -2;
        {
            CSingleLock lock(&m_csWindow, TRUE);
            if (LocalWindow().IsInitialized() && LocalWindow().IsMessageReady()) {
                pData = LocalWindow().FetchMessage(nSender, nReceiver, nSize, bCompressed);
                nFrom = -1;
            } else {
                for (int i = 0; i < CNETWORK_MAX_PLAYERS && nFrom == -2; i++) {
                    CNetworkWindow& w = m_aWindows[i];
                    if (m_aPlayerIds[i] == 0 || !w.IsInitialized() || !w.IsMessageReady()) continue;
                    pData = w.FetchMessage(nSender, nReceiver, nSize, bCompressed);
                    nFrom = i;
                }
            }
            // Set even when the call returns null, whereas the sender slot and the length are
            // written only with a message.
            nLocalSlot = m_nLocalPlayerSlot;
        }
        if (nFrom == -2) return nullptr;
        pData = TakeFetched(pData, nSize, bCompressed, nFrom);
        if (pData == nullptr) continue;
        nSenderSlot = nFrom;
        nLength = nSize;
        return pData;
    }
}

// TRUE promises only that something is waiting: if it is a compressed message that does not
// expand, FetchMessage drops it and may still return null. With no session open the answer is
// FALSE whatever the windows hold.
BOOL CNetwork::PeekMessage() {
    if (!m_bSessionOpen) return FALSE;
    CSingleLock lock(&m_csWindow, TRUE);
    if (LocalWindow().IsInitialized() && LocalWindow().IsMessageReady()) return TRUE;
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (m_aPlayerIds[i] != 0 && m_aWindows[i].IsInitialized() && m_aWindows[i].IsMessageReady()) return TRUE;
    }
    return FALSE;
}

// Finds visible players only. Unlike FetchMessage it makes a single attempt, so null means either
// that no such message was ready or that the one taken did not expand and was dropped. nLength is
// written only on success.
BYTE* CNetwork::FetchSpecificMessage(const CString& sPlayerName, BYTE nType, BYTE nSubType, DWORD& nLength) {
    DWORD nSender = 0, nReceiver = 0, nSize = 0;
    BYTE bCompressed = 0;
    BYTE* pData = nullptr;
    int nSlot = -1;
    {
        CSingleLock lock(&m_csWindow, TRUE);
        nSlot = FindPlayerLocationByName(sPlayerName, FALSE);
        if (nSlot < 0 || !m_aWindows[nSlot].IsInitialized()) return nullptr;
        if (!m_aWindows[nSlot].IsSpecificMessageReady(nType, nSubType)) return nullptr;
        pData = m_aWindows[nSlot].FetchSpecificMessage(nType, nSubType, nSender, nReceiver, nSize, bCompressed);
    }
    pData = TakeFetched(pData, nSize, bCompressed, nSlot);
    if (pData != nullptr) nLength = nSize;
    return pData;
}

BOOL CNetwork::PeekSpecificMessage(const CString& sPlayerName, BYTE nType, BYTE nSubType) {
    CSingleLock lock(&m_csWindow, TRUE);
    int nSlot = FindPlayerLocationByName(sPlayerName, FALSE);
    if (nSlot < 0 || !m_aWindows[nSlot].IsInitialized()) return FALSE;
    return m_aWindows[nSlot].IsSpecificMessageReady(nType, nSubType);
}

ULONGLONG CNetwork::GetArrivalCount() {
    std::lock_guard<std::mutex> lock(m_mxArrival);
    return m_nArrivals;
}

void CNetwork::WaitForArrival(ULONGLONG nSeen, DWORD nMs) {
    std::unique_lock<std::mutex> lock(m_mxArrival);
    // The condition is tested before sleeping. If the caller saw 7 and a copy arrived while it was
    // searching, the count is 8 and the call returns at once. A wake-up without a change goes back
    // to sleep for the time left.
    m_cvArrival.wait_for(lock, std::chrono::milliseconds(nMs), [&] { return m_nArrivals != nSeen; });
}

void CNetwork::NoteArrival() {
    {
        // The count changes under the mutex, so that it cannot slip in between a waiter's test and
        // its sleep, where the notification would be lost. Notifying after the release spares the
        // woken threads a wait for the mutex.
        std::lock_guard<std::mutex> lock(m_mxArrival);
        m_nArrivals++;
    }
    m_cvArrival.notify_all();
}
