// One sliding window of the network object: the ordered, checked and
// repeated delivery of message copies between the local machine and one
// other player, or (the local window) the notices for the local player.
//
// Frame (all numbers big-endian): kind (1: 0 data, 1 acknowledgement, 2
// negative acknowledgement, 3 local), sequence number (2), acknowledgement
// (2, the last sequence number received in order), compressed flag of the
// first copy (1), CRC-32 (4, computed with these four bytes 0), then a data
// frame's copies. A message copy keeps 10 bytes for that head, then its tag:
// "JM" (fragment count (2), data bytes (2), data), "JB" (data) or "MG" (a
// local notice, data). Copy fields are little-endian.
//
// Threads: the network thread sends, receives and runs the timers; other
// threads queue copies and fetch messages. Everything here is guarded by the
// network object's window lock.
#pragma once

#include <deque>
#include <vector>

#include "WinTypes.h"

class CNetwork;

// A message copy with its sender and receiver ids; the record owns the copy.
struct SNetworkMessage {
    DWORD nSender = 0;
    DWORD nReceiver = 0;
    std::vector<BYTE> aCopy;
};

class CNetworkWindow {
public:
    enum { FRAME_DATA = 0, FRAME_ACK = 1, FRAME_NAK = 2, FRAME_LOCAL = 3 };
    static const DWORD FRAME_HEADER = 10;
    static const DWORD COPY_HEADER_JM = 16;
    static const DWORD COPY_HEADER_JB = 12;
    static const DWORD COPY_HEADER_MG = 12;
    // A coalesced frame stays below this many bytes.
    static const DWORD COALESCE_LIMIT = 1024;
    static const DWORD RESEND_INTERVAL = 3200;
    static const DWORD KEEPALIVE_INTERVAL = 200;
    static const DWORD PEER_SILENCE = 25000;
    static const BYTE LOCAL_SLOT = 255;
    // What a peer can make this machine hold in its received list before the
    // game takes it (copy bytes, plus RECORD_COST a record): several of the
    // largest messages. Past it the peer is dropped.
    static const DWORD RECEIVED_LIMIT = 8 * 1024 * 1024;
    static const DWORD RECORD_COST = 64;
    // The same for the copies queued for a peer that it has not
    // acknowledged yet (copy bytes, plus RECORD_COST a record): past it the
    // peer is dropped rather than the queue grown.
    static const DWORD OUTGOING_LIMIT = 8 * 1024 * 1024;
    // The causes of refusal that are logged once for each player in the slot.
    enum {
        REFUSED_SHORT = 1 << 0,
        REFUSED_CLAIMS = 1 << 1,
        REFUSED_TOO_LARGE = 1 << 2,
        REFUSED_TAG = 1 << 3,
        REFUSED_COALESCED = 1 << 4,
        REFUSED_COMPRESSED_FLAG = 1 << 5,
        REFUSED_HELD = 1 << 6,
        REFUSED_ORDER = 1 << 7,
        REFUSED_UNCOMPRESS = 1 << 8,
        REFUSED_UNACKNOWLEDGED = 1 << 9,
    };

    CNetworkWindow();
    ~CNetworkWindow();
    CNetworkWindow(const CNetworkWindow&) = delete;
    CNetworkWindow& operator=(const CNetworkWindow&) = delete;

    void SetNetwork(CNetwork* pNetwork) { m_pNetwork = pNetwork; }

    // Empties the window (when in use) and starts it afresh for the slot, -1
    // for the local window.
    void Initialize(int nSlot);
    // Releases every copy; the window is no longer in use.
    void Clear();

    // Queues a copy for sending, holding the window lock when asked. A copy
    // for a peer whose queue would pass OUTGOING_LIMIT, or that is being
    // dropped, is not queued; the limit marks the peer broken.
    void AddOutgoingMessage(DWORD nSender, DWORD nReceiver, std::vector<BYTE> aCopy, BOOL bLock);
    // Hands a copy that arrived in order to the received list: a coalesced
    // copy is split, and a copy or a message that breaks the format is
    // dropped (a stream that breaks the order drops the peer instead).
    void AddReceivedMessage(DWORD nSender, DWORD nReceiver, std::vector<BYTE> aCopy);
    // Adds a local notice ("MG" copy) to the received list.
    void AddLocalMessage(DWORD nSender, DWORD nReceiver, std::vector<BYTE> aCopy);
    BOOL HasOutgoingMessage();
    // Whether the next queued copy may join a frame that has nRoom bytes
    // left: a single-fragment "JM" copy with data, shorter than the room.
    BOOL CanCoalesceNext(DWORD nRoom);
    // a <= b < c on the circle of 16-bit sequence numbers.
    static BOOL Between(WORD a, WORD b, WORD c);

    // Sends queued copies while no frame is in flight.
    void SendCall();
    // Builds and sends one frame: a data frame from the copy in flight, else
    // a 10-byte acknowledgement or nak.
    void FrameSend(int nKind, WORD nSequence);
    // Processes one frame from the peer (its checksum already checked).
    void ReceiveFrame(std::vector<BYTE> aFrame);
    // Resends, acknowledges and keeps alive; computes the next wake.
    void CheckTimers();
    void StartKeepAliveTimer();
    void StartPeerTimer();
    BOOL KeepAliveDue();
    BOOL PeerTimedOut();

    // A whole message waits at the head of the received list.
    BOOL IsMessageReady();
    // Takes the head message into a new buffer the caller deletes with
    // delete[]; null when none is whole.
    BYTE* FetchMessage(DWORD& nSender, DWORD& nReceiver, DWORD& nLength, BYTE& bCompressed);
    // A whole message starting 0xFF, type, subtype waits anywhere in the list.
    BOOL IsSpecificMessageReady(BYTE nType, BYTE nSubType);
    // Takes the first such message from wherever it lies.
    BYTE* FetchSpecificMessage(BYTE nType, BYTE nSubType, DWORD& nSender, DWORD& nReceiver, DWORD& nLength,
                               BYTE& bCompressed);
    // Hands the special messages still pending for this window's player to
    // the host's window and starts the window afresh.
    void RedirectPendingToHost();

    // Logs a refusal of the peer's input once for each cause while the player
    // holds the slot; later ones of the same cause are counted silently.
    void LogRefusalOnce(DWORD nCause, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

    BOOL IsInitialized() const { return m_bInitialized; }
    // The bytes the received list holds, as RECEIVED_LIMIT counts them.
    size_t GetReceivedBytes() const { return m_nReceivedBytes; }
    // The peer broke the order of its stream; the network step drops it.
    BOOL IsBroken() const { return m_bBroken; }
    ULONGLONG GetNextWake() const { return m_nNextWake; }
    // For tests: the resend interval and acknowledgement delay.
    void SetResendInterval(DWORD nMs) { m_nResendInterval = nMs; }

private:
    // The copy in flight or the accepted frame.
    struct SBuffer {
        bool bFull = false;
        SNetworkMessage cMessage;
    };

    void ClearLocked();
    DWORD PeerId() const;
    // Appends one copy of the peer's stream to the received list.
    void AcceptCopy(DWORD nSender, DWORD nReceiver, std::vector<BYTE> aCopy);
    void RefusePartialMessage();
    void BreakStream(const BYTE* pCopy, DWORD nLength);
    // The peer broke the shape of its stream: logged once as what it did,
    // and the network step drops the peer.
    void DropPeer(DWORD nCause, const char* szWhat);
    // Keeps the count of the received list's bytes as records come and go.
    static size_t Cost(const SNetworkMessage& m) { return m.aCopy.size() + RECORD_COST; }
    void PushReceived(SNetworkMessage m);
    void ForgetReceived(const SNetworkMessage& m) { m_nReceivedBytes -= Cost(m); }
    // Joins the n records from the given one into one buffer.
    BYTE* JoinMessage(size_t nFirst, DWORD& nSender, DWORD& nReceiver, DWORD& nLength, BYTE& bCompressed);
    // The index after the message that starts at the given record, or 0 when
    // it is not whole.
    size_t MessageEnd(size_t nFirst);
    // Queues, for the host, the special copies of one record (split when
    // coalesced); the JB fragments of a moved message follow it.
    void RedirectRecord(SNetworkMessage& cRecord, CNetworkWindow& cHost, DWORD nLocal, DWORD nHost, int& nFollowing);

    CNetwork* m_pNetwork;
    BOOL m_bInitialized;
    BYTE m_nSlot;
    WORD m_nAckExpected;
    WORD m_nNextFrameToSend;
    WORD m_nFrameExpected;
    WORD m_nTooFar;
    SBuffer m_cOutBuffer;
    SBuffer m_cInBuffer;
    std::deque<SNetworkMessage> m_lReceived;
    size_t m_nReceivedBytes;
    // The refusal causes already logged for the player in the slot.
    DWORD m_nRefusalsLogged;
    std::deque<SNetworkMessage> m_lOutgoing;
    size_t m_nOutgoingBytes;
    BOOL m_bTimerRunning;
    ULONGLONG m_nResendDeadline;
    BOOL m_bArrived;
    WORD m_nFramesBuffered;
    BOOL m_bNoNak;
    DWORD m_nResendInterval;
    ULONGLONG m_nAckDeadline;
    BOOL m_bAckPending;
    BOOL m_bActivity;
    ULONGLONG m_nNextWake;
    ULONGLONG m_nPeerDeadline;
    ULONGLONG m_nKeepAliveDeadline;

    // The shape of the peer's stream: the "JB" fragments still owed to the
    // message being received, the records and data bytes it has so far, and
    // whether fragments of a refused message are being dropped (until the
    // next "JM" copy).
    DWORD m_nFragmentsOwed;
    DWORD m_nPartialRecords;
    DWORD m_nPartialBytes;
    BOOL m_bDropFragments;
    BOOL m_bBroken;
};
