// The sliding window: frames out and in, acknowledgements, timers, and the
// received list that the message layer fetches from.
#include "net/TkNetworkWindow.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "net/TkNetwork.h"

namespace {

// Sequence and acknowledgement numbers travel high byte first, so the bytes 01 02 read as 258.
// PutBig16 is the matching writer.
WORD Big16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
void PutBig16(BYTE* p, WORD n) {
    p[0] = static_cast<BYTE>(n >> 8);
    p[1] = static_cast<BYTE>(n);
}
// Fragment counts and data lengths inside a copy's head are low byte first, unlike the frame
// numbers: the bytes 01 02 read here as 513, where Big16 gives 258. The two readers must not be
// swapped.
WORD Little16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The size test comes first because bytes 10 and 11 are read right after it. A copy shorter than
// 12 bytes therefore has no kind at all, and all three tests below are false for it.
bool HasTag(const std::vector<BYTE>& a, char c1, char c2) { return a.size() >= 12 && a[10] == c1 && a[11] == c2; }
bool IsJM(const std::vector<BYTE>& a) { return HasTag(a, 'J', 'M'); }
bool IsJB(const std::vector<BYTE>& a) { return HasTag(a, 'J', 'B'); }
bool IsMG(const std::vector<BYTE>& a) { return HasTag(a, 'M', 'G'); }
// A "JM" copy's fragment count; 0 for anything shorter than its head.
WORD FragmentCount(const std::vector<BYTE>& a) { return a.size() >= 16 ? Little16(&a[12]) : 0; }

// No message has more fragments than the largest message is cut into.
const DWORD s_nMaxFragments = static_cast<DWORD>(CNetwork::CountFragments(CNETWORK_MAX_MESSAGE));

}  // namespace

// The network pointer starts null and has to be set before Initialize or any other call that takes
// the window lock, because the lock itself belongs to the network object.
CNetworkWindow::CNetworkWindow()
    : m_pNetwork(nullptr),
      m_bInitialized(FALSE),
      m_nSlot(LOCAL_SLOT),
      m_nAckExpected(0),
      m_nNextFrameToSend(0),
      m_nFrameExpected(0),
      m_nTooFar(1),
      m_nReceivedBytes(0),
      m_nRefusalsLogged(0),
      m_nOutgoingBytes(0),
      m_bTimerRunning(FALSE),
      m_nResendDeadline(0),
      m_bArrived(FALSE),
      m_nFramesBuffered(0),
      m_bNoNak(TRUE),
      m_nResendInterval(RESEND_INTERVAL),
      m_nAckDeadline(0),
      m_bAckPending(FALSE),
      m_bActivity(FALSE),
      m_nNextWake(~0ull),
      m_nPeerDeadline(0),
      m_nKeepAliveDeadline(0),
      m_nFragmentsOwed(0),
      m_nPartialRecords(0),
      m_nPartialBytes(0),
      m_bDropFragments(FALSE),
      m_bBroken(FALSE) {}

CNetworkWindow::~CNetworkWindow() = default;

// Puts both directions back to sequence 0, so the other end has to restart its window too, or its
// frame numbers will not fit. A negative slot selects LOCAL_SLOT.
void CNetworkWindow::Initialize(int nSlot) {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    // Only a window in use is emptied. ClearLocked turns m_bInitialized off, so copies queued
    // after a Clear and before this call stay in the list and are sent once the window runs.
    if (m_bInitialized) ClearLocked();
    ULONGLONG nNow = m_pNetwork->Now();
    m_nSlot = nSlot < 0 ? LOCAL_SLOT : static_cast<BYTE>(nSlot);
    m_nAckExpected = 0;
    m_nNextFrameToSend = 0;
    m_nFrameExpected = 0;
    // The receive window runs from m_nFrameExpected up to, but not including, m_nTooFar. Both
    // advance together, so exactly one sequence number is acceptable at a time.
    m_nTooFar = 1;
    m_cOutBuffer = SBuffer();
    m_cInBuffer = SBuffer();
    m_bTimerRunning = FALSE;
    m_nResendDeadline = 0;
    m_bArrived = FALSE;
    m_nFramesBuffered = 0;
    m_bNoNak = TRUE;
    // The interval is copied from the network here, so a change there reaches this window at its
    // next Initialize. It also serves as the delay before a lone acknowledgement is sent.
    m_nResendInterval = m_pNetwork->m_nResendInterval;
    m_nAckDeadline = 0;
    m_bAckPending = FALSE;
    m_bActivity = FALSE;
    m_nNextWake = ~0ull;
    // The silence period counts from now, not from the first frame, so a peer that sends nothing
    // at all still times out.
    m_nPeerDeadline = nNow + PEER_SILENCE;
    m_nKeepAliveDeadline = nNow + KEEPALIVE_INTERVAL;
    m_nFragmentsOwed = 0;
    m_nPartialRecords = 0;
    m_nPartialBytes = 0;
    m_bDropFragments = FALSE;
    m_bBroken = FALSE;
    // Slots are reused, so the causes already logged are forgotten and the next player in this
    // slot gets log lines of its own.
    m_nRefusalsLogged = 0;
    m_bInitialized = TRUE;
}

void CNetworkWindow::Clear() {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    ClearLocked();
}

// Expects the window lock to be held. The byte totals are reset together with their lists, since
// the limits are checked against the totals and not the lists. m_nSlot is left alone, and
// RedirectPendingToHost relies on that.
void CNetworkWindow::ClearLocked() {
    m_cOutBuffer = SBuffer();
    m_cInBuffer = SBuffer();
    m_lReceived.clear();
    m_nReceivedBytes = 0;
    m_lOutgoing.clear();
    m_nOutgoingBytes = 0;
    m_bInitialized = FALSE;
}

// The player at the other end, visible or not: a frame to a player who is
// still joining must reach that player, not id 0.
DWORD CNetworkWindow::PeerId() const { return m_nSlot < CNETWORK_MAX_PLAYERS ? m_pNetwork->m_aPlayerIds[m_nSlot] : 0; }

// ---------------------------------------------------------------------------
// Queues

void CNetworkWindow::AddOutgoingMessage(DWORD nSender, DWORD nReceiver, std::vector<BYTE> aCopy, BOOL bLock) {
    // A caller that already holds the window lock may pass FALSE for bLock. All windows of a
    // network share that one lock, so holding it for one window covers the queue of another.
    CSingleLock lock(&m_pNetwork->m_csWindow, bLock);
    SNetworkMessage m;
    m.nSender = nSender;
    m.nReceiver = nReceiver;
    m.aCopy = std::move(aCopy);
    // A peer that does not acknowledge what it is sent makes this machine
    // hold every later copy for it: past the limit the peer is dropped (its
    // copies go now), and nothing more is queued for a peer being dropped.
    if (PeerId() != m_pNetwork->m_idLocalPlayer) {
        if (m_bBroken) return;
        // The test includes the new copy, so the total for a remote peer stays within the limit.
        // The frame already in m_cOutBuffer is not counted, as SendCall takes its cost off when it
        // leaves the queue.
        if (m_nOutgoingBytes + Cost(m) > OUTGOING_LIMIT) {
            LogRefusalOnce(REFUSED_UNACKNOWLEDGED,
                           "Network: player %u has not acknowledged what it was sent, and more than %u bytes wait "
                           "for it; it is dropped",
                           PeerId(), OUTGOING_LIMIT);
            m_bBroken = TRUE;
            m_lOutgoing.clear();
            m_nOutgoingBytes = 0;
            return;
        }
    }
    // The cost is added before the move, while the record still holds its bytes. SendCall takes
    // the same amount off again.
    m_nOutgoingBytes += Cost(m);
    m_lOutgoing.push_back(std::move(m));
}

void CNetworkWindow::AddLocalMessage(DWORD nSender, DWORD nReceiver, std::vector<BYTE> aCopy) {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    // Local notices go straight to the received list and skip AcceptCopy, which would refuse their
    // tag. A copy with another tag, or one for a window not in use, is dropped without a log line.
    if (!m_bInitialized || !IsMG(aCopy)) return;
    SNetworkMessage m;
    m.nSender = nSender;
    m.nReceiver = nReceiver;
    m.aCopy = std::move(aCopy);
    PushReceived(std::move(m));
}

// Expects the window lock to be held. Every record enters the received list here, which keeps
// m_nReceivedBytes in step with it; each removal must be paired with ForgetReceived.
void CNetworkWindow::PushReceived(SNetworkMessage m) {
    m_nReceivedBytes += Cost(m);
    m_lReceived.push_back(std::move(m));
    if (m_pNetwork != nullptr) m_pNetwork->NoteArrival();
}

// Each cause is a bit in m_nRefusalsLogged, so a peer repeating the same bad copy fills one log
// line and not the whole log. Only Initialize clears the bits. A line longer than the buffer is
// cut, not overrun.
void CNetworkWindow::LogRefusalOnce(DWORD nCause, const char* fmt, ...) {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    if ((m_nRefusalsLogged & nCause) != 0) return;
    m_nRefusalsLogged |= nCause;
    char szLine[400];
    va_list args;
    va_start(args, fmt);
    vsnprintf(szLine, sizeof(szLine), fmt, args);
    va_end(args);
    PlatformLog("%s (more of the kind from this player are not logged)", szLine);
}

BOOL CNetworkWindow::HasOutgoingMessage() {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    return !m_lOutgoing.empty();
}

// The next copy must be a whole message with some data in it, because the receiver refuses any
// other kind inside a coalesced frame. It must be smaller than the room left, so the joined frame
// stays below COALESCE_LIMIT.
BOOL CNetworkWindow::CanCoalesceNext(DWORD nRoom) {
    if (m_lOutgoing.empty()) return FALSE;
    const std::vector<BYTE>& a = m_lOutgoing.front().aCopy;
    return IsJM(a) && FragmentCount(a) == 1 && a.size() > COPY_HEADER_JM && a.size() < nRoom;
}

// Tells whether b lies in the range from a up to but not including c, on 16-bit numbers that wrap
// around. With a = 65535 and c = 1, both 65535 and 0 are inside and 1 is not. When a equals c the
// range is empty and every b is outside.
BOOL CNetworkWindow::Between(WORD a, WORD b, WORD c) {
    return (a <= b && b < c) || (c < a && a <= b) || (b < c && c < a);
}

void CNetworkWindow::AddReceivedMessage(DWORD nSender, DWORD nReceiver, std::vector<BYTE> aCopy) {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    const DWORD n = static_cast<DWORD>(aCopy.size());
    // The first head gives its own data length, and bytes beyond it mean more copies follow. With
    // 20 bytes of data the first copy ends at 36, so a 62-byte frame holds another of 26: a
    // 16-byte head and 10 bytes of data. A frame shorter than its head claims goes to AcceptCopy,
    // which refuses it.
    if (n >= COPY_HEADER_JM && IsJM(aCopy) && n > COPY_HEADER_JM + Little16(&aCopy[14])) {
        // Coalesced copies: each keeps its own 16-byte head and is a whole
        // message of one fragment, as a sender coalesces them. A part that
        // would reach past the end, or is not such a copy, ends the walk; the
        // whole ones before it are delivered.
        for (DWORD nAt = 0; nAt < n;) {
            if (n - nAt < COPY_HEADER_JM) {
                LogRefusalOnce(REFUSED_SHORT, "Network: a coalesced frame from player %u ends in a broken copy",
                               nSender);
                break;
            }
            // A part is at least as long as its head, so the walk moves forward even over copies
            // without data. The comparison that follows is made against the bytes left, which
            // keeps it from running past the end.
            DWORD nPart = COPY_HEADER_JM + Little16(&aCopy[nAt + 14]);
            if (nPart > n - nAt) {
                LogRefusalOnce(REFUSED_SHORT, "Network: a coalesced frame from player %u ends in a broken copy",
                               nSender);
                break;
            }
            if (aCopy[nAt + 10] != 'J' || aCopy[nAt + 11] != 'M' || Little16(&aCopy[nAt + 12]) != 1) {
                LogRefusalOnce(REFUSED_COALESCED,
                               "Network: a coalesced frame from player %u holds a copy that is not a whole message; "
                               "the rest of the frame is dropped",
                               nSender);
                break;
            }
            AcceptCopy(nSender, nReceiver, std::vector<BYTE>(aCopy.begin() + nAt, aCopy.begin() + nAt + nPart));
            nAt += nPart;
        }
        return;
    }
    AcceptCopy(nSender, nReceiver, std::move(aCopy));
}

// The received list only ever holds whole messages and the head of the one
// still arriving: a "JM" copy with its count of fragments, then that many
// less one "JB" copies. A copy that breaks that shape is dropped with its
// message; one that breaks the order of the stream drops the peer.
void CNetworkWindow::AcceptCopy(DWORD nSender, DWORD nReceiver, std::vector<BYTE> aCopy) {
    const DWORD n = static_cast<DWORD>(aCopy.size());
    // A peer that sends faster than the game takes its messages costs this
    // machine no more than the limit: past it the peer is dropped. The local
    // player's own copies are not a peer's.
    auto Held = [&]() -> bool {
        // The limit is tested with the new record's bytes and overhead included, before anything
        // is appended, so a remote peer's copy cannot push the total over it.
        if (PeerId() == m_pNetwork->m_idLocalPlayer || m_nReceivedBytes + n + RECORD_COST <= RECEIVED_LIMIT) {
            return false;
        }
        LogRefusalOnce(REFUSED_HELD,
                       "Network: player %u has sent more than %u bytes that the game has not taken yet; it is "
                       "dropped",
                       nSender, RECEIVED_LIMIT);
        m_bBroken = TRUE;
        // The fragment counters are cleared with the peer marked broken. ReceiveFrame ignores
        // further frames, so nothing will complete the message they described.
        m_nFragmentsOwed = 0;
        m_nPartialRecords = 0;
        m_nPartialBytes = 0;
        return true;
    };
    auto Append = [&]() {
        SNetworkMessage m;
        m.nSender = nSender;
        m.nReceiver = nReceiver;
        m.aCopy = std::move(aCopy);
        PushReceived(std::move(m));
    };
    if (IsJB(aCopy)) {
        // This test has to come before the one on owed fragments. Refusing a message sets the owed
        // count to 0, so its remaining fragments would otherwise count as strays and drop the
        // peer, when only the message was to be lost.
        if (m_bDropFragments) return;
        if (m_nFragmentsOwed == 0) {
            DropPeer(REFUSED_ORDER, "sent a fragment that belongs to no message");
            return;
        }
        DWORD nData = n - COPY_HEADER_JB;
        // The total is checked before the fragment is stored. The data already held for this
        // message is counted in m_nPartialBytes, without the heads.
        if (m_nPartialBytes + nData > CNETWORK_MAX_MESSAGE) {
            LogRefusalOnce(REFUSED_TOO_LARGE,
                           "Network: a message from player %u is larger than %u bytes; it is dropped", nSender,
                           CNETWORK_MAX_MESSAGE);
            RefusePartialMessage();
            return;
        }
        if (Held()) return;
        Append();
        m_nPartialRecords++;
        m_nPartialBytes += nData;
        // A message of 3 fragments starts with 2 owed and 1 record held. The first "JB" copy makes
        // that 1 and 2, the second brings the owed count to 0, and the message is then complete
        // and no longer open to refusal.
        if (--m_nFragmentsOwed == 0) {
            m_nPartialRecords = 0;
            m_nPartialBytes = 0;
        }
        return;
    }
    if (IsJM(aCopy)) {
        if (m_nFragmentsOwed > 0) {
            DropPeer(REFUSED_ORDER, "began a message before the last one's fragments had all come");
            return;
        }
        // A new message ends the fragments of a refused one, however many
        // it claimed.
        m_bDropFragments = FALSE;
        if (n < COPY_HEADER_JM) {
            LogRefusalOnce(REFUSED_SHORT, "Network: a message copy from player %u is cut short; it is dropped",
                           nSender);
            m_bDropFragments = TRUE;
            return;
        }
        DWORD nCount = FragmentCount(aCopy);
        DWORD nData = Little16(&aCopy[14]);
        // The claimed length must match the copy exactly: a 36-byte copy has to claim 20 bytes of
        // data. The count is bounded because MessageEnd waits for that many records, and a huge
        // claim would hold up everything behind it.
        if (nData != n - COPY_HEADER_JM || nCount == 0 || nCount > s_nMaxFragments) {
            LogRefusalOnce(REFUSED_CLAIMS,
                           "Network: a message from player %u claims %u fragments and %u bytes in a copy of %u; it "
                           "is dropped",
                           nSender, nCount, nData, n);
            // Its other fragments go with it.
            m_bDropFragments = TRUE;
            return;
        }
        // A sender marks a message compressed or not; another value would
        // reach the inflation as if it were compressed.
        if (aCopy[5] > 1) {
            LogRefusalOnce(REFUSED_COMPRESSED_FLAG,
                           "Network: a message from player %u has the compressed flag %u, which no sender writes; it "
                           "is dropped",
                           nSender, aCopy[5]);
            m_bDropFragments = TRUE;
            return;
        }
        if (Held()) return;
        Append();
        // A message of one fragment is complete at once, so the counters stay at 0. For a longer
        // one the head counts as the first record, so that RefusePartialMessage removes it along
        // with its fragments.
        if (nCount > 1) {
            m_nFragmentsOwed = nCount - 1;
            m_nPartialRecords = 1;
            m_nPartialBytes = nData;
        }
        return;
    }
    // Only local notices are tagged otherwise, and they never travel.
    if (m_nFragmentsOwed > 0 && n >= 12) {
        DropPeer(REFUSED_ORDER, "sent a copy of no kind the game sends among a message's fragments");
        return;
    }
    LogRefusalOnce(REFUSED_TAG, "Network: a message copy from player %u is not one the game sends; it is dropped",
                   nSender);
    if (m_nFragmentsOwed > 0) RefusePartialMessage();
}

// Only marks the peer and writes the log line; the window itself does not close the connection.
// From then on ReceiveFrame ignores its frames and AddOutgoingMessage queues nothing for it, until
// Initialize clears the mark.
void CNetworkWindow::DropPeer(DWORD nCause, const char* szWhat) {
    LogRefusalOnce(nCause, "Network: player %u %s; it is dropped", PeerId(), szWhat);
    m_bBroken = TRUE;
    m_nFragmentsOwed = 0;
    m_nPartialRecords = 0;
    m_nPartialBytes = 0;
    m_bDropFragments = FALSE;
}

// Drops what has arrived of the message being received (the last records
// of the list) and the fragments still to come.
void CNetworkWindow::RefusePartialMessage() {
    for (DWORD i = 0; i < m_nPartialRecords && !m_lReceived.empty(); i++) {
        // ForgetReceived needs the record, so it runs before the pop.
        ForgetReceived(m_lReceived.back());
        m_lReceived.pop_back();
    }
    // The fragments still on their way are skipped silently until the next "JM" copy clears this
    // flag.
    m_bDropFragments = TRUE;
    m_nFragmentsOwed = 0;
    m_nPartialRecords = 0;
    m_nPartialBytes = 0;
}

// The received list lost its shape, which what it takes in never allows: an
// internal fault, reported as such. The network step drops the peer; the game
// goes on.
void CNetworkWindow::BreakStream(const BYTE* pCopy, DWORD nLength) {
    BYTE aPrefix[8] = {};
    memcpy(aPrefix, pCopy, nLength < 8 ? nLength : 8);
    CString sParameters, sPrefix;
    sParameters.Format("Communication Parameters: PN:%d FTS:%d TF:%d AE:%d NB:%d FE:%d\n", m_nSlot, m_nNextFrameToSend,
                       m_nTooFar, m_nAckExpected, m_nFramesBuffered, m_nFrameExpected);
    sPrefix.Format("Message Prefix: %x %x %x %x %x %x %x %x\n", aPrefix[0], aPrefix[1], aPrefix[2], aPrefix[3],
                   aPrefix[4], aPrefix[5], aPrefix[6], aPrefix[7]);
    PlatformLog("%s %s %s %s", "Messages have been misordered.  Please report this bug to Tarnwolde.\n",
                "It is very important that the numbers below are recorded correctly.\n",
                static_cast<LPCSTR>(sParameters), static_cast<LPCSTR>(sPrefix));
    m_bBroken = TRUE;
    m_nFragmentsOwed = 0;
    m_nPartialRecords = 0;
    m_nPartialBytes = 0;
    m_bDropFragments = FALSE;
}

// ---------------------------------------------------------------------------
// Frames

void CNetworkWindow::SendCall() {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    // Frames sent or received after this point set the mark again, and CheckTimers turns it into
    // an immediate wake.
    m_bActivity = FALSE;
    // One frame at a time is in flight. Until its acknowledgement frees m_cOutBuffer the queue
    // waits, which also gives small messages time to gather and go out together.
    if (m_nFramesBuffered >= 1) return;
    while (!m_lOutgoing.empty() && m_nFramesBuffered == 0) {
        SNetworkMessage m = std::move(m_lOutgoing.front());
        m_lOutgoing.pop_front();
        m_nOutgoingBytes -= Cost(m);
        // Copies to the local player need no frame or acknowledgement and go directly into the
        // received list. They leave m_nFramesBuffered at 0, so the loop carries on to the next
        // copy.
        if (PeerId() == m_pNetwork->m_idLocalPlayer) {
            AddReceivedMessage(m.nSender, m.nReceiver, std::move(m.aCopy));
            continue;
        }
        m_nFramesBuffered++;
        m_bActivity = TRUE;
        m_cOutBuffer.bFull = true;
        m_cOutBuffer.cMessage = std::move(m);
        std::vector<BYTE>& aOut = m_cOutBuffer.cMessage.aCopy;
        auto Room = [&aOut]() -> DWORD {
            return aOut.size() < COALESCE_LIMIT ? COALESCE_LIMIT - static_cast<DWORD>(aOut.size()) : 0;
        };
        DWORD nRoom = Room();
        // Only a whole message with data may start a coalesced frame, by the same rule as for the
        // copies added to it. A fragment of a longer message travels alone.
        if (nRoom != 0 && aOut.size() > COPY_HEADER_JM && IsJM(aOut) && FragmentCount(aOut) == 1) {
            while (nRoom != 0 && CanCoalesceNext(nRoom)) {
                // The cost is taken off before the bytes are moved out of the record, since
                // afterwards it would no longer show its size.
                m_nOutgoingBytes -= Cost(m_lOutgoing.front());
                std::vector<BYTE> aNext = std::move(m_lOutgoing.front().aCopy);
                m_lOutgoing.pop_front();
                // The copy is added with its head, from which the receiver finds where it ends.
                // FrameSend writes its header only over the start of the first copy.
                aOut.insert(aOut.end(), aNext.begin(), aNext.end());
                nRoom = Room();
            }
        }
        // The frame goes out before the counter advances, so m_nNextFrameToSend is the number just
        // past the frame in flight. The acknowledgement test in ReceiveFrame depends on that.
        FrameSend(FRAME_DATA, m_nNextFrameToSend);
        m_nNextFrameToSend++;
    }
}

// Writes the frame header over the first bytes of the copy in m_cOutBuffer, or into a bare header
// for an acknowledgement or a NAK. The data copy stays in the buffer afterwards, so it can be sent
// again.
void CNetworkWindow::FrameSend(int nKind, WORD nSequence) {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    std::vector<BYTE> aShort;
    std::vector<BYTE>* pFrame;
    if (nKind == FRAME_DATA) {
        if (!m_cOutBuffer.bFull || m_cOutBuffer.cMessage.aCopy.size() < FRAME_HEADER) return;
        pFrame = &m_cOutBuffer.cMessage.aCopy;
    } else {
        aShort.assign(FRAME_HEADER, 0);
        pFrame = &aShort;
    }
    BYTE* p = pFrame->data();
    DWORD nLength = static_cast<DWORD>(pFrame->size());
    p[0] = static_cast<BYTE>(nKind);
    PutBig16(p + 1, nSequence);
    // Every frame reports the last one received in order. Before any has come this is 0 - 1, which
    // wraps to 65535; a peer waiting on its frame 0 finds that outside the range from 0 to 1 and
    // keeps the frame.
    PutBig16(p + 3, static_cast<WORD>(m_nFrameExpected - 1));
    // The checksum comes after the header fields are filled in. A frame sent again may carry a
    // newer acknowledgement, so it is worked out on each send.
    m_pNetwork->UpdateChecksum(p, nLength);
    // One NAK is enough for a gap. Others are held back until a frame is accepted and ReceiveFrame
    // sets the flag again.
    if (nKind == FRAME_NAK) m_bNoNak = FALSE;
    DWORD nPeer = PeerId();
    {
        // The DirectPlay lock is taken inside the window lock. Code that needs both must keep this
        // order, or two threads can block each other.
        CSingleLock dp(&m_pNetwork->m_csDirectPlay, TRUE);
        if (m_pNetwork->m_pDirectPlay != nullptr && nPeer != 0) {
            m_pNetwork->m_pDirectPlay->Send(m_pNetwork->m_idLocalPlayer, nPeer, 0, p, nLength);
        }
    }
    ULONGLONG nNow = m_pNetwork->Now();
    if (nKind == FRAME_DATA) {
        // The timer starts even when there was no connection or no player id to send to. The copy
        // is still buffered, and CheckTimers tries it again when the interval is over.
        m_bTimerRunning = TRUE;
        m_nResendDeadline = nNow + m_nResendInterval;
    }
    // The frame just sent carried the acknowledgement, so a separate one is no longer due. It also
    // shows the peer that this machine is alive, which puts off the next keep-alive.
    m_bAckPending = FALSE;
    m_nKeepAliveDeadline = nNow + KEEPALIVE_INTERVAL;
}

void CNetworkWindow::ReceiveFrame(std::vector<BYTE> aFrame) {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    // A peer whose stream broke is heard no more until it is dropped.
    if (!m_bInitialized || m_bBroken || aFrame.size() < FRAME_HEADER) return;
    m_bActivity = TRUE;
    const int nKind = aFrame[0];
    // The header is read into locals first, because the frame is moved away below while the
    // acknowledgement is still needed at the end.
    const WORD nSequence = Big16(&aFrame[1]);
    const WORD nAck = Big16(&aFrame[3]);
    if (nKind == FRAME_DATA) {
        // A repeated frame is answered too. If frame 7 comes again while 8 is expected, the NAK
        // carries 7 as its acknowledgement; the sender has no frame 8 to repeat, so it falls
        // through to the last loop and frees frame 7.
        if (nSequence != m_nFrameExpected && m_bNoNak) FrameSend(FRAME_NAK, 0);
        if (Between(m_nFrameExpected, nSequence, m_nTooFar) && !m_bArrived) {
            m_bArrived = TRUE;
            m_cInBuffer.bFull = true;
            m_cInBuffer.cMessage.nSender = PeerId();
            m_cInBuffer.cMessage.nReceiver = m_pNetwork->m_idLocalPlayer;
            m_cInBuffer.cMessage.aCopy = std::move(aFrame);
        }
        while (m_bArrived) {
            SNetworkMessage m = std::move(m_cInBuffer.cMessage);
            m_cInBuffer = SBuffer();
            m_bArrived = FALSE;
            AddReceivedMessage(m.nSender, m.nReceiver, std::move(m.aCopy));
            m_bNoNak = TRUE;
            // The numbers advance whether or not AcceptCopy kept the contents. A refused copy
            // still counts as received, so the peer does not send it again.
            m_nFrameExpected++;
            m_nTooFar++;
            m_bAckPending = TRUE;
            // The acknowledgement waits for one interval, in the hope that a data frame going the
            // other way will carry it.
            m_nAckDeadline = m_pNetwork->Now() + m_nResendInterval;
        }
    } else if (nKind == FRAME_NAK) {
        // A NAK names the last frame the peer has, so the one after it is wanted. With frame 5 in
        // flight and an acknowledgement of 4, frame 5 lies in the range from 5 to 6 and is sent
        // again. The number 4 is outside it, so the loop below leaves the buffer alone.
        if (Between(m_nAckExpected, static_cast<WORD>(nAck + 1), m_nNextFrameToSend)) {
            FrameSend(FRAME_DATA, static_cast<WORD>(nAck + 1));
        }
    }
    // Every kind carries an acknowledgement; a frame of kind 3 or more is
    // taken for nothing else (local frames never travel).
    while (m_nFramesBuffered > 0 && Between(m_nAckExpected, nAck, m_nNextFrameToSend)) {
        m_nFramesBuffered--;
        m_bTimerRunning = FALSE;
        m_nResendDeadline = 0;
        m_cOutBuffer = SBuffer();
        m_nAckExpected++;
    }
    m_nPeerDeadline = m_pNetwork->Now() + PEER_SILENCE;
}

void CNetworkWindow::CheckTimers() {
    // Under the window lock: the update thread may restart this window at any
    // time.
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    if (!m_bInitialized) return;
    ULONGLONG nNow = m_pNetwork->Now();
    if (m_bTimerRunning && nNow > m_nResendDeadline && m_cOutBuffer.bFull) {
        // The sequence number is read back from the stored frame, where FrameSend wrote it on the
        // first send. m_nNextFrameToSend is already one further.
        FrameSend(FRAME_DATA, Big16(&m_cOutBuffer.cMessage.aCopy[1]));
        m_bActivity = TRUE;
    }
    // The order matters: a frame sent again just above carried the acknowledgement and cleared
    // this flag, so no second frame goes out for it.
    if (m_bAckPending && nNow >= m_nAckDeadline) {
        FrameSend(FRAME_ACK, 0);
        m_bActivity = TRUE;
    }
    if (m_nKeepAliveDeadline < nNow) {
        if (PeerId() != m_pNetwork->m_idLocalPlayer) {
            FrameSend(FRAME_ACK, 0);
            m_bActivity = TRUE;
        }
        m_nKeepAliveDeadline = nNow + KEEPALIVE_INTERVAL;
    }
    if (m_bActivity) {
        // Something was sent or received, so the network should run again at once. Otherwise the
        // wake time is the earlier of the acknowledgement and resend deadlines, or ~0 when neither
        // is running.
        m_nNextWake = nNow;
    } else {
        m_nNextWake = ~0ull;
        if (m_bAckPending && m_nAckDeadline < m_nNextWake) m_nNextWake = m_nAckDeadline;
        if (m_bTimerRunning && m_nResendDeadline < m_nNextWake) m_nNextWake = m_nResendDeadline;
    }
}

void CNetworkWindow::StartKeepAliveTimer() { m_nKeepAliveDeadline = m_pNetwork->Now() + KEEPALIVE_INTERVAL; }

void CNetworkWindow::StartPeerTimer() { m_nPeerDeadline = m_pNetwork->Now() + PEER_SILENCE; }

BOOL CNetworkWindow::KeepAliveDue() { return m_nKeepAliveDeadline < m_pNetwork->Now(); }

// Only reports the silence; acting on it is left to the caller. Every frame that ReceiveFrame
// takes moves the deadline, even a bare acknowledgement.
BOOL CNetworkWindow::PeerTimedOut() { return m_nPeerDeadline < m_pNetwork->Now(); }

// ---------------------------------------------------------------------------
// Fetching

size_t CNetworkWindow::MessageEnd(size_t nFirst) {
    DWORD nCount = FragmentCount(m_lReceived[nFirst].aCopy);
    if (nCount == 0 || m_lReceived.size() - nFirst < nCount) return 0;
    for (size_t i = nFirst + 1; i < nFirst + nCount; i++) {
        if (!IsJB(m_lReceived[i].aCopy)) {
            BreakStream(m_lReceived[i].aCopy.data(), static_cast<DWORD>(m_lReceived[i].aCopy.size()));
            return 0;
        }
    }
    return nFirst + nCount;
}

// Joins the data of all fragments into one new array and removes their records. The caller owns
// the array and must release it with delete[]. On null the output arguments are not set and no
// record is removed.
BYTE* CNetworkWindow::JoinMessage(size_t nFirst, DWORD& nSender, DWORD& nReceiver, DWORD& nLength, BYTE& bCompressed) {
    size_t nEnd = MessageEnd(nFirst);
    if (nEnd == 0) return nullptr;
    size_t nTotal = m_lReceived[nFirst].aCopy.size() - COPY_HEADER_JM;
    for (size_t i = nFirst + 1; i < nEnd; i++) nTotal += m_lReceived[i].aCopy.size() - COPY_HEADER_JB;
    BYTE* pData = new BYTE[nTotal > 0 ? nTotal : 1];
    size_t nAt = 0;
    for (size_t i = nFirst; i < nEnd; i++) {
        const std::vector<BYTE>& a = m_lReceived[i].aCopy;
        // The first copy has the longer head, with the count and length in it; the "JB" copies
        // that follow have their own shorter one.
        DWORD nHead = i == nFirst ? COPY_HEADER_JM : COPY_HEADER_JB;
        memcpy(pData + nAt, a.data() + nHead, a.size() - nHead);
        nAt += a.size() - nHead;
    }
    nSender = m_lReceived[nFirst].nSender;
    nReceiver = m_lReceived[nFirst].nReceiver;
    bCompressed = m_lReceived[nFirst].aCopy[5];
    nLength = static_cast<DWORD>(nTotal);
    // Sender, receiver and the compressed flag have been read by now. The byte total must be
    // lowered before the records are erased, as it is worked out from them.
    for (size_t i = nFirst; i < nEnd; i++) ForgetReceived(m_lReceived[i]);
    m_lReceived.erase(m_lReceived.begin() + static_cast<std::ptrdiff_t>(nFirst),
                      m_lReceived.begin() + static_cast<std::ptrdiff_t>(nEnd));
    return pData;
}

// Looks only at the message at the front, so one that is still missing fragments holds back those
// behind it. FetchMessage returns null in that case.
BOOL CNetworkWindow::IsMessageReady() {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    if (m_lReceived.empty()) return FALSE;
    const std::vector<BYTE>& a = m_lReceived.front().aCopy;
    if (IsMG(a)) return TRUE;
    if (IsJM(a)) return m_lReceived.size() >= FragmentCount(a) ? TRUE : FALSE;
    // Cannot happen from what the received list takes in; dropped all the same.
    BreakStream(a.data(), static_cast<DWORD>(a.size()));
    ForgetReceived(m_lReceived.front());
    m_lReceived.pop_front();
    return FALSE;
}

BYTE* CNetworkWindow::FetchMessage(DWORD& nSender, DWORD& nReceiver, DWORD& nLength, BYTE& bCompressed) {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    if (m_lReceived.empty()) return nullptr;
    SNetworkMessage& m = m_lReceived.front();
    if (IsMG(m.aCopy)) {
        nSender = m.nSender;
        nReceiver = m.nReceiver;
        bCompressed = m.aCopy[5];
        // The message may have no data: nLength is then 0 with a valid pointer. Callers must test
        // the pointer, not the length, to see whether something was fetched.
        nLength = static_cast<DWORD>(m.aCopy.size() - COPY_HEADER_MG);
        BYTE* pData = new BYTE[nLength > 0 ? nLength : 1];
        memcpy(pData, m.aCopy.data() + COPY_HEADER_MG, nLength);
        ForgetReceived(m);
        m_lReceived.pop_front();
        return pData;
    }
    if (IsJM(m.aCopy)) return JoinMessage(0, nSender, nReceiver, nLength, bCompressed);
    BreakStream(m.aCopy.data(), static_cast<DWORD>(m.aCopy.size()));
    ForgetReceived(m);
    m_lReceived.pop_front();
    return nullptr;
}

BOOL CNetworkWindow::IsSpecificMessageReady(BYTE nType, BYTE nSubType) {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    for (size_t i = 0; i < m_lReceived.size();) {
        const std::vector<BYTE>& a = m_lReceived[i].aCopy;
        if (IsMG(a)) {
            if (a.size() >= 15 && a[12] == 0xFF && a[13] == nType && a[14] == nSubType) return TRUE;
            i++;
        } else if (IsJM(a)) {
            DWORD nCount = FragmentCount(a);
            // The type bytes stand at the start of the data, at 16 for a "JM" copy and at 12 for a
            // notice. The first match decides: if its fragments have not all come the answer is
            // FALSE, even if a later message would match.
            if (a.size() >= 19 && a[16] == 0xFF && a[17] == nType && a[18] == nSubType) {
                return m_lReceived.size() - i >= nCount ? TRUE : FALSE;
            }
            // Steps over the whole message, so that data in its fragments is not examined. If some
            // are still to come, the index passes the end of the list and the search stops.
            i += nCount > 0 ? nCount : 1;
        } else {
            i++;
        }
    }
    return FALSE;
}

// Takes a message out of turn and leaves the others in their order. The match must stay the same
// as in IsSpecificMessageReady, or a message reported as ready could not be fetched.
BYTE* CNetworkWindow::FetchSpecificMessage(BYTE nType, BYTE nSubType, DWORD& nSender, DWORD& nReceiver, DWORD& nLength,
                                           BYTE& bCompressed) {
    CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
    for (size_t i = 0; i < m_lReceived.size();) {
        const std::vector<BYTE>& a = m_lReceived[i].aCopy;
        if (IsMG(a)) {
            if (a.size() >= 15 && a[12] == 0xFF && a[13] == nType && a[14] == nSubType) {
                nSender = m_lReceived[i].nSender;
                nReceiver = m_lReceived[i].nReceiver;
                bCompressed = a[5];
                nLength = static_cast<DWORD>(a.size() - COPY_HEADER_MG);
                BYTE* pData = new BYTE[nLength];
                memcpy(pData, a.data() + COPY_HEADER_MG, nLength);
                ForgetReceived(m_lReceived[i]);
                m_lReceived.erase(m_lReceived.begin() + static_cast<std::ptrdiff_t>(i));
                return pData;
            }
            i++;
        } else if (IsJM(a)) {
            DWORD nCount = FragmentCount(a);
            if (a.size() >= 19 && a[16] == 0xFF && a[17] == nType && a[18] == nSubType) {
                // The reference into the list is no longer valid after this call, which erases
                // records, so the result is returned at once.
                return JoinMessage(i, nSender, nReceiver, nLength, bCompressed);
            }
            i += nCount > 0 ? nCount : 1;
        } else {
            i++;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// A player's departure

void CNetworkWindow::RedirectRecord(SNetworkMessage& cRecord, CNetworkWindow& cHost, DWORD nLocal, DWORD nHost,
                                    int& nFollowing) {
    std::vector<BYTE>& a = cRecord.aCopy;
    const DWORD n = static_cast<DWORD>(a.size());
    std::vector<std::vector<BYTE>> aParts;
    // A coalesced frame is split into its copies again, as each is a message of its own and only
    // some may have to move.
    if (n >= COPY_HEADER_JM && IsJM(a) && n > COPY_HEADER_JM + Little16(&a[14])) {
        for (DWORD nAt = 0; nAt + COPY_HEADER_JM <= n;) {
            DWORD nPart = COPY_HEADER_JM + Little16(&a[nAt + 14]);
            if (nPart > n - nAt) break;
            aParts.emplace_back(a.begin() + nAt, a.begin() + nAt + nPart);
            nAt += nPart;
        }
    } else {
        aParts.push_back(std::move(a));
    }
    for (std::vector<BYTE>& p : aParts) {
        bool bMove = false;
        if (IsJB(p)) {
            // The later fragments of a message that moved go with it.
            bMove = nFollowing > 0;
            if (nFollowing > 0) nFollowing--;
        } else if (IsJM(p) && p.size() >= COPY_HEADER_JM) {
            bMove = g_pTalvik != nullptr && g_pTalvik->IsSpecialMessage(p.data() + COPY_HEADER_JM,
                                                                        static_cast<DWORD>(p.size() - COPY_HEADER_JM));
            // A special message of 3 fragments sets this to 2, and the next two "JB" copies go
            // with it. Fragments whose first copy has already left the window find 0 here and stay
            // behind.
            nFollowing = bMove ? FragmentCount(p) - 1 : 0;
        } else if (IsMG(p)) {
            bMove = g_pTalvik != nullptr && g_pTalvik->IsSpecialMessage(p.data() + COPY_HEADER_MG,
                                                                        static_cast<DWORD>(p.size() - COPY_HEADER_MG));
            nFollowing = 0;
        }
        // Passes FALSE because RedirectPendingToHost already holds the lock that the host's window
        // shares.
        if (bMove) cHost.AddOutgoingMessage(nLocal, nHost, std::move(p), FALSE);
    }
}

void CNetworkWindow::RedirectPendingToHost() {
    {
        CSingleLock lock(&m_pNetwork->m_csWindow, TRUE);
        DWORD nLocal = m_pNetwork->m_idLocalPlayer;
        int nHostSlot = m_pNetwork->m_nHostSlot;
        DWORD nHost = nHostSlot >= 0 ? m_pNetwork->m_aPlayerIds[nHostSlot] : 0;
        // Without a known host (a player leaves before the host is listed)
        // the pending messages have nowhere to go.
        if (nLocal != 0 && nHost != 0 && m_nSlot != nHostSlot) {
            CNetworkWindow& cHost = m_pNetwork->m_aWindows[nHostSlot];
            int nFollowing = 0;
            // The frame in flight is older than anything in the queue and goes first. This keeps
            // the order of the messages, and lets a first fragment in the buffer claim the later
            // ones still queued.
            if (m_cOutBuffer.bFull) RedirectRecord(m_cOutBuffer.cMessage, cHost, nLocal, nHost, nFollowing);
            for (SNetworkMessage& m : m_lOutgoing) RedirectRecord(m, cHost, nLocal, nHost, nFollowing);
        }
    }
    Clear();
    // Clear does not touch m_nSlot, so the window restarts in the same slot. LOCAL_SLOT is turned
    // back into -1, the form Initialize expects for it.
    Initialize(m_nSlot == LOCAL_SLOT ? -1 : m_nSlot);
}
