// The session object's service thread and its sockets: answers listings,
// takes joins, reads the control connections and passes the players'
// messages to the inbox.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "WinDebug.h"
#include "WinHash.h"
#include "WinSessionEndpoint.h"

// Runs the thread that polls the wake pipe, the UDP socket, the listener and the control
// connections, releasing the mutex only while it sleeps in poll. A turn closes the sockets handed
// over, rebuilds the poll list, serves what is ready and then runs the timers. Control bytes
// collect in a connection's aIn, are decoded and go to the host's or the joiner's handler; answers
// collect in aOut until the socket takes them. Dropping a connection sets its socket to -1, and
// its entry is erased at the start of a later turn, so references held by handlers stay valid
// meanwhile.
ULONGLONG SessionNow() {
    return static_cast<ULONGLONG>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// ---------------------------------------------------------------------------
// Sockets

static sockaddr_in MakeAddress(DWORD nAddress, WORD nPort) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(nAddress);
    a.sin_port = htons(nPort);
    return a;
}

// Asks the kernel, because a bind to port 0 leaves the choice of port to it.
static bool BoundPort(int s, WORD& nPort) {
    sockaddr_in a = {};
    socklen_t n = sizeof(a);
    if (getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) return false;
    nPort = ntohs(a.sin_port);
    return true;
}

// A non-blocking socket of nType with the option nOption on, bound to nPort
// on every address and listening with bListen; the port it has goes to
// nBound. -1 when any step fails.
static int OpenBound(int nType, int nOption, WORD nPort, bool bListen, WORD& nBound) {
    int s = socket(AF_INET, nType | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    int nOn = 1;
    setsockopt(s, SOL_SOCKET, nOption, &nOn, sizeof(nOn));
    sockaddr_in a = MakeAddress(INADDR_ANY, nPort);
    // The order matters: listening needs the bound address, and the port is known only after the
    // bind. A datagram socket skips listen.
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || (bListen && listen(s, 16) != 0) ||
        !BoundPort(s, nBound)) {
        close(s);
        return -1;
    }
    return s;
}

// SO_BROADCAST is what lets listing requests go to a broadcast address.
int SessionOpenUdp(WORD nPort, WORD& nBound) { return OpenBound(SOCK_DGRAM, SO_BROADCAST, nPort, false, nBound); }

// SO_REUSEADDR lets a host take its port again while connections of an earlier session still
// linger in the kernel.
int SessionOpenListener(WORD nPort, WORD& nBound) { return OpenBound(SOCK_STREAM, SO_REUSEADDR, nPort, true, nBound); }

// Starts a non-blocking connect and waits for it in poll. The socket handed back stays
// non-blocking, which ServiceConnection relies on: it reads until the socket has no more.
int SessionConnect(DWORD nAddress, WORD nPort, DWORD nTimeoutMs) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a = MakeAddress(nAddress, nPort);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0) return s;
    if (errno != EINPROGRESS) {
        close(s);
        return -1;
    }
    pollfd p = {s, POLLOUT, 0};
    // A fixed end keeps interrupted waits from adding up: with 3000 ms given and a signal after
    // 1200, the next poll gets 1800.
    ULONGLONG nEnd = SessionNow() + nTimeoutMs;
    for (;;) {
        ULONGLONG nNow = SessionNow();
        if (nNow >= nEnd) break;
        int r = poll(&p, 1, static_cast<int>(nEnd - nNow));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        int nError = 0;
        socklen_t n = sizeof(nError);
        // A socket becomes writable when the connect fails as well, so SO_ERROR decides which of
        // the two happened.
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, &nError, &n) != 0 || nError != 0) break;
        int nOn = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof(nOn));
        return s;
    }
    close(s);
    return -1;
}

// Ignores -1, so a field that holds no socket can be passed as it is. The caller's variable keeps
// its value.
void SessionCloseSocket(int nSocket) {
    if (nSocket >= 0) close(nSocket);
}

bool SessionResolve(const std::string& sHost, DWORD& nAddress) {
    in_addr a = {};
    // A dotted address is taken without a lookup; other names go to getaddrinfo, which can block.
    // On failure nAddress is left as it was.
    if (inet_pton(AF_INET, sHost.c_str(), &a) == 1) {
        nAddress = ntohl(a.s_addr);
        return true;
    }
    addrinfo cHints = {};
    cHints.ai_family = AF_INET;
    cHints.ai_socktype = SOCK_DGRAM;
    addrinfo* pList = nullptr;
    if (getaddrinfo(sHost.c_str(), nullptr, &cHints, &pList) != 0 || pList == nullptr) return false;
    // The AF_INET hint makes this cast valid. The first address in the list is used.
    nAddress = ntohl(reinterpret_cast<sockaddr_in*>(pList->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(pList);
    return true;
}

std::string SessionAddressText(DWORD nAddress) {
    in_addr a = {};
    a.s_addr = htonl(nAddress);
    char sz[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, sz, sizeof(sz));
    return sz;
}

void CSessionEndpoint::SendDatagram(DWORD nAddress, WORD nPort, const std::vector<BYTE>& aBytes) {
    if (m_nUdp < 0) return;
    sockaddr_in a = MakeAddress(nAddress, nPort);
    // The result is ignored: a datagram the socket will not take is lost, just as one lost on the
    // way would be.
    sendto(m_nUdp, aBytes.data(), aBytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), sizeof(a));
}

// ---------------------------------------------------------------------------
// The loop

void CSessionEndpoint::Wake() {
    BYTE b = 1;
    // The pipe does not block. If it is full the write fails harmlessly, since the bytes already
    // in it wake the poll. Before StartService has made the pipe, this does nothing.
    if (m_aWake[1] >= 0) {
        ssize_t n = write(m_aWake[1], &b, 1);
        (void)n;
    }
}

// Does nothing while a thread is running. The new thread first waits for m_mutex, so a caller that
// holds it can finish its setup before the loop sees the state.
void CSessionEndpoint::StartService() {
    if (m_cService.joinable()) return;
    if (m_aWake[0] < 0 && pipe2(m_aWake, O_NONBLOCK | O_CLOEXEC) != 0) {
        // Without a pipe the loop still works, because poll skips a negative descriptor; changes
        // are then noticed when the poll times out, after at most 100 ms.
        m_aWake[0] = m_aWake[1] = -1;
    }
    m_bStop = false;
    m_cService = std::thread([this] { ServiceLoop(); });
}

// Takes m_mutex itself, so the caller must not hold it, and it must not run on the service thread,
// which cannot join itself.
void CSessionEndpoint::StopService() {
    {
        // The lock ends with this block, before the join: the thread needs the mutex to leave poll
        // and see m_bStop.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        Wake();
    }
    if (m_cService.joinable()) m_cService.join();
}

void CSessionEndpoint::ServiceLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    std::vector<pollfd> aPoll;
    std::vector<int> aPolled;
    while (!m_bStop) {
        // Closing happens here because the thread is not in poll now. A descriptor closed during
        // poll could be reused for another file while still being watched.
        for (int s : m_aClosing) SessionCloseSocket(s);
        m_aClosing.clear();
        DropClosedConnections();

        aPoll.clear();
        aPolled.clear();
        aPoll.push_back({m_aWake[0], POLLIN, 0});
        int nUdpAt = -1, nListenerAt = -1;
        if (m_nUdp >= 0) {
            nUdpAt = static_cast<int>(aPoll.size());
            aPoll.push_back({m_nUdp, POLLIN, 0});
        }
        if (m_nListener >= 0) {
            nListenerAt = static_cast<int>(aPoll.size());
            aPoll.push_back({m_nListener, POLLIN, 0});
        }
        size_t nFirstConnection = aPoll.size();
        for (const SSessionConnection& c : m_aConnections) {
            short nEvents = POLLIN;
            // POLLOUT is asked for only with output pending; an idle socket is nearly always
            // writable and would make poll return at once, turn after turn.
            if (!c.aOut.empty()) nEvents |= POLLOUT;
            aPoll.push_back({c.nSocket, nEvents, 0});
            // Ids are kept rather than pointers, because other threads may change m_aConnections
            // while the mutex is released.
            aPolled.push_back(c.nId);
        }
        // Held datagrams need finer timing than the other timers, hence 5 ms instead of 100 while
        // there are some.
        int nTimeout = m_aHeld.empty() ? 100 : 5;

        lock.unlock();
        int r = poll(aPoll.data(), aPoll.size(), nTimeout);
        lock.lock();
        if (m_bStop) break;
        if (r > 0) {
            if (aPoll[0].revents != 0) {
                BYTE aDrain[64];
                // Emptied completely, so that many wakes cost one turn; a byte left behind would
                // end the next poll immediately.
                while (read(m_aWake[0], aDrain, sizeof(aDrain)) > 0) {
                }
            }
            if (nUdpAt >= 0 && aPoll[static_cast<size_t>(nUdpAt)].revents != 0) ServiceDatagrams();
            if (nListenerAt >= 0 && aPoll[static_cast<size_t>(nListenerAt)].revents != 0) ServiceAccept();
            for (size_t i = 0; i < aPolled.size(); i++) {
                short nEvents = aPoll[nFirstConnection + i].revents;
                if (nEvents == 0) continue;
                SSessionConnection* pConnection = FindConnection(aPolled[i]);
                // The descriptor must match as well: a connection closed since the poll list was
                // built has -1 here, and its old events are ignored.
                if (pConnection != nullptr && pConnection->nSocket == aPoll[nFirstConnection + i].fd) {
                    ServiceConnection(*pConnection, nEvents);
                }
            }
        }
        ServiceTimers(SessionNow());
        // Sent after each turn whether or not something changed, so a waiter has to check its own
        // condition again.
        m_cvChanged.notify_all();
    }
}

void CSessionEndpoint::ServiceDatagrams() {
    // MSG_TRUNC makes recvfrom report a datagram's full length, so one over the limit is
    // recognised and skipped instead of being decoded cut short.
    static thread_local BYTE s_aBuffer[WIRE_MAX_DATAGRAM + 1];
    // A flood cannot keep the thread here: the rest waits for the next turn.
    for (int nTurn = 0; nTurn < 256 && m_nUdp >= 0; nTurn++) {
        sockaddr_in a = {};
        socklen_t nAddress = sizeof(a);
        ssize_t n =
            recvfrom(m_nUdp, s_aBuffer, sizeof(s_aBuffer), MSG_TRUNC, reinterpret_cast<sockaddr*>(&a), &nAddress);
        if (n < 0) return;
        if (n > static_cast<ssize_t>(WIRE_MAX_DATAGRAM)) continue;
        DWORD nFrom = ntohl(a.sin_addr.s_addr);
        WORD nFromPort = ntohs(a.sin_port);
        SWireDatagram d;
        if (!WireDecodeDatagram(s_aBuffer, static_cast<size_t>(n), d)) continue;
        switch (d.nKind) {
            case WIRE_DGRAM_FRAME: {
                // The tag ties a frame to this session; a frame with another tag is dropped even
                // when its address fits a player.
                if ((m_nState != STATE_HOSTING && m_nState != STATE_JOINED) || d.nTag != m_nTag) break;
                // The sender is whoever owns the address it came from.
                SSessionPlayer* pFrom = FindPlayerByAddress(nFrom, nFromPort);
                const SSessionPlayer* pTo = FindPlayer(d.nReceiver);
                if (pFrom == nullptr || pFrom->bLocal || pTo == nullptr || !pTo->bLocal) break;
                // Reached only when the sender is a known remote player and the receiver a local
                // one. It ends the limit on seats that never spoke, even if the inbox is full and
                // the message itself is dropped.
                pFrom->bSpoke = true;
                QueueMessage(pFrom->nId, pTo->nId, d.pPayload, d.nPayloadSize);
                break;
            }
            case WIRE_DGRAM_ENUM_REQUEST: {
                if (m_nState != STATE_HOSTING || d.guidApplication != m_guidApplication) break;
                SWireDesc cDesc = m_cDesc;
                // The copy gets the live count, as m_cDesc on a host does not follow the roster.
                cDesc.nCurrentPlayers = static_cast<DWORD>(m_aPlayers.size());
                std::vector<BYTE> aReply;
                WireEncodeEnumReply(d.nNonce, m_guidInstance, cDesc, m_nUdpPort, aReply);
                SendDatagram(nFrom, nFromPort, aReply);
                break;
            }
            case WIRE_DGRAM_ENUM_REPLY: {
                // A nonce of 0 means no listing has been asked for. Otherwise the reply must
                // repeat the nonce of the current one, which shuts out answers to an earlier
                // request.
                if (m_nEnumNonce == 0 || d.nNonce != m_nEnumNonce) break;
                SSessionSeen* pSeen = nullptr;
                for (SSessionSeen& s : m_aSeen) {
                    // Matched by instance, so a host that answers through several targets is
                    // listed once, with its latest reply.
                    if (s.guidInstance == d.guidInstance) pSeen = &s;
                }
                if (pSeen == nullptr) {
                    // A full list takes no new sessions, but those already in it are still
                    // refreshed.
                    if (m_aSeen.size() >= 256) break;
                    m_aSeen.emplace_back();
                    pSeen = &m_aSeen.back();
                }
                pSeen->guidInstance = d.guidInstance;
                pSeen->nAddress = nFrom;
                // The address comes from the datagram, the port from the reply's contents.
                pSeen->nPort = d.nPort;
                pSeen->cDesc = d.cDesc;
                pSeen->nSeenAt = SessionNow();
                break;
            }
            default:
                break;
        }
    }
}

// Frees room for a new connection from the address: the oldest connection
// that has not joined from that address goes when the address holds its
// share, or when every slot is taken (then the oldest unjoined one of any
// address). False when no room can be made.
bool CSessionEndpoint::MakeRoomFor(DWORD nAddress) {
    SSessionConnection* pOldestHere = nullptr;
    SSessionConnection* pOldest = nullptr;
    size_t nHere = 0, nOpen = 0;
    for (SSessionConnection& c : m_aConnections) {
        if (c.nSocket < 0) continue;
        nOpen++;
        // Joined and closing connections take up slots but cannot be chosen to make way.
        if (c.bJoined || c.bClosing) continue;
        if (pOldest == nullptr || c.nOpenedAt < pOldest->nOpenedAt) pOldest = &c;
        if (c.nAddress != nAddress) continue;
        nHere++;
        if (pOldestHere == nullptr || c.nOpenedAt < pOldestHere->nOpenedAt) pOldestHere = &c;
    }
    SSessionConnection* pClose = nullptr;
    // With four unjoined connections from an address, its fifth closes the oldest of the four,
    // even if slots are free elsewhere.
    if (nHere >= SESSION_MAX_UNJOINED_PER_ADDRESS) {
        pClose = pOldestHere;
    } else if (nOpen >= SESSION_MAX_CONNECTIONS) {
        pClose = pOldestHere != nullptr ? pOldestHere : pOldest;
        // The slots are filled by joined or closing connections alone, so the newcomer is turned
        // away.
        if (pClose == nullptr) return false;
    }
    if (pClose != nullptr) {
        PlatformLogOnce("Session: %s holds connections that do not join; the oldest are closed",
                        SessionAddressText(pClose->nAddress).c_str());
        // This sets nSocket to -1 at once, so another accept in the same turn no longer counts the
        // connection.
        CloseSocketLater(pClose->nSocket);
    }
    return true;
}

void CSessionEndpoint::ServiceAccept() {
    for (int nTurn = 0; nTurn < SESSION_ACCEPTS_A_TURN; nTurn++) {
        sockaddr_in a = {};
        socklen_t n = sizeof(a);
        int s = accept4(m_nListener, reinterpret_cast<sockaddr*>(&a), &n, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (s < 0) return;
        // The connection is accepted and then closed; left in the queue, it would keep the
        // listener ready and poll would not sleep.
        if (m_nState != STATE_HOSTING || !MakeRoomFor(ntohl(a.sin_addr.s_addr))) {
            SessionCloseSocket(s);
            continue;
        }
        int nOn = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof(nOn));
        SSessionConnection c;
        c.nId = m_nNextConnection++;
        c.nSocket = s;
        c.nAddress = ntohl(a.sin_addr.s_addr);
        c.nOpenedAt = SessionNow();
        // The nonce ties a password proof to this one connection, so without random bytes the
        // connection is not taken.
        if (!SystemRandomBytes(c.aNonce, sizeof(c.aNonce))) {
            SessionCloseSocket(s);
            continue;
        }
        // Adding may move the vector and invalidate references to connections. ServiceLoop
        // therefore calls this before it serves the connections, and looks those up by id.
        m_aConnections.push_back(c);
        SWireControl m;
        m.nType = WIRE_CHALLENGE;
        memcpy(m.aNonce, c.aNonce, sizeof(m.aNonce));
        SendControl(m_aConnections.back(), m);
    }
}

// Reads what has arrived, handles the complete messages in it, then sends waiting output. c may
// have lost its socket after each call to a handler, so nSocket is checked again before further
// use.
void CSessionEndpoint::ServiceConnection(SSessionConnection& c, short nEvents) {
    const int nId = c.nId;
    // Hang-ups and errors are read too, because recv is what tells the end or the error apart from
    // remaining data.
    if (nEvents & (POLLIN | POLLHUP | POLLERR)) {
        BYTE aBuffer[4096];
        bool bEnded = false;
        for (;;) {
            ssize_t n = recv(c.nSocket, aBuffer, sizeof(aBuffer), 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                bEnded = true;
                break;
            }
            if (n < 0) break;
            // A closing connection only waits for the other side to finish.
            if (c.bClosing) continue;
            c.aIn.insert(c.aIn.end(), aBuffer, aBuffer + n);
            // Reading pauses past this size so that the buffered messages are handled first. The
            // rest, or the end of the stream, stays in the socket and poll reports it next turn.
            if (c.aIn.size() > 2 * (WIRE_MAX_CONTROL + 4)) break;
        }
        // What came before the end still counts: a goodbye is often the
        // last thing a connection says.
        size_t nUsed = 0;
        while (!c.bClosing && c.nSocket >= 0) {
            SWireControl m;
            size_t nTaken = 0;
            int r = WireDecodeControl(c.aIn.data() + nUsed, c.aIn.size() - nUsed, m, nTaken);
            // A message that has arrived in part stays in aIn until more bytes complete it.
            if (r == WIRE_PARSE_MORE) break;
            if (r == WIRE_PARSE_BAD) {
                PlatformLogOnce("Session: a control message from %s broke the format; the connection is dropped",
                                SessionAddressText(c.nAddress).c_str());
                ConnectionLost(c);
                return;
            }
            nUsed += nTaken;
            HandleControl(c, m);
            // The handler may have added connections; find this one again.
            SSessionConnection* pSame = FindConnection(nId);
            if (pSame == nullptr || pSame != &c) return;
        }
        // The handled messages are removed together, leaving at most the unhandled remainder at
        // the front.
        c.aIn.erase(c.aIn.begin(), c.aIn.begin() + static_cast<std::ptrdiff_t>(nUsed));
        if (bEnded && c.nSocket >= 0) {
            // The other side's end is what a closing connection waits for; on an open one it
            // counts as a loss.
            if (c.bClosing) {
                CloseSocketLater(c.nSocket);
            } else {
                ConnectionLost(c);
            }
            return;
        }
    }
    if ((nEvents & POLLOUT) && c.nSocket >= 0 && !c.aOut.empty()) {
        ssize_t n = send(c.nSocket, c.aOut.data(), c.aOut.size(), MSG_NOSIGNAL);
        if (n > 0) {
            // A send may take a part: of 1000 bytes queued and 600 taken, 400 move to the front
            // and POLLOUT is asked for again.
            c.aOut.erase(c.aOut.begin(), c.aOut.begin() + n);
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            if (c.bClosing) {
                CloseSocketLater(c.nSocket);
            } else {
                ConnectionLost(c);
            }
        }
    }
}

void CSessionEndpoint::ServiceTimers(ULONGLONG nNow) {
    for (size_t i = 0; i < m_aHeld.size();) {
        if (m_aHeld[i].nDue <= nNow) {
            SendDatagram(m_aHeld[i].nAddress, m_aHeld[i].nPort, m_aHeld[i].aBytes);
            // The next entry slides into this index, so i does not advance.
            m_aHeld.erase(m_aHeld.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            i++;
        }
    }
    if (m_bEnumAsync && nNow >= m_nEnumNextSend) {
        std::vector<BYTE> aRequest;
        WireEncodeEnumRequest(m_guidApplication, m_nEnumNonce, aRequest);
        for (const auto& t : m_aEnumTargets) SendDatagram(t.first, t.second, aRequest);
        // The background listing asks its targets again a second after this request.
        m_nEnumNextSend = nNow + 1000;
    }
    if (m_nState == STATE_HOSTING) {
        for (size_t i = 0; i < m_aPlayers.size(); i++) {
            if (IsSilentSeatDue(m_aPlayers[i], nNow)) {
                if (m_aPlayers[i].bSpoke) {
                    PlatformLogOnce("Session: a player of %s left before it was in the game; its seat is freed",
                                    SessionAddressText(m_aPlayers[i].nAddress).c_str());
                } else {
                    PlatformLogOnce("Session: a player of %s never spoke; its seat is freed",
                                    SessionAddressText(m_aPlayers[i].nAddress).c_str());
                }
                // The log lines above come first because the entry is gone after this call. The
                // connection goes with the seat.
                DropSilentPlayer(m_aPlayers[i].nId, m_aPlayers[i].nConnection);
                i = 0;
            } else if (m_aPlayers[i].bLost && nNow - m_aPlayers[i].nLostAt >= SESSION_LOST_GRACE_MS) {
                PlatformLog("Session: player \"%s\" stayed away; it is removed", m_aPlayers[i].sName.c_str());
                // This is the longer grace, for a player that counts as in the game: its loss is
                // noted in nLostAt, and 30 seconds later it is removed and the others are told.
                RemovePlayer(m_aPlayers[i].nId, true);
                i = 0;
            }
        }
    }
    for (SSessionConnection& c : m_aConnections) {
        if (c.nSocket < 0) continue;
        // Applies to the host alone; a joiner's connection is also unjoined until the host answers
        // and must not be cut here.
        if (m_nState == STATE_HOSTING && !c.bJoined && !c.bClosing && nNow - c.nOpenedAt > SESSION_JOIN_WAIT_MS) {
            CloseSocketLater(c.nSocket);
            continue;
        }
        if (c.bClosing) {
            if (!c.bShutDown && c.aOut.empty()) {
                // Half-closing after the output has gone lets the other side read the last message
                // and then see the end. Closing at once with unread input could reset the
                // connection and lose that message.
                shutdown(c.nSocket, SHUT_WR);
                c.bShutDown = true;
            }
            // The limit covers a peer that does not close its side, and output that it does not
            // take.
            if (nNow >= c.nCloseBy) CloseSocketLater(c.nSocket);
        }
    }
}

void CSessionEndpoint::DropClosedConnections() {
    // Erasing moves the remaining entries, so this runs at the start of a turn, when no handler
    // holds a reference to one.
    m_aConnections.erase(std::remove_if(m_aConnections.begin(), m_aConnections.end(),
                                        [](const SSessionConnection& c) { return c.nSocket < 0; }),
                         m_aConnections.end());
}

// Takes the variable by reference and sets it to -1 right away, so the rest of the code treats the
// socket as gone while the descriptor itself stays open until the service thread is out of poll.
void CSessionEndpoint::CloseSocketLater(int& nSocket) {
    if (nSocket >= 0) m_aClosing.push_back(nSocket);
    nSocket = -1;
    Wake();
}

// ---------------------------------------------------------------------------
// Control messages

void CSessionEndpoint::SendControl(SSessionConnection& c, const SWireControl& m) {
    // Nothing can be added once a connection is closing, so a last message has to be queued before
    // bClosing is set.
    if (c.nSocket < 0 || c.bClosing) return;
    WireEncodeControl(m, c.aOut);
    // A peer that stops reading is dropped before it can make this process
    // hold without bound what it will not take.
    if (c.aOut.size() > SESSION_MAX_OUTPUT) {
        PlatformLogOnce("Session: %s does not read its messages; the connection is dropped",
                        SessionAddressText(c.nAddress).c_str());
        // The caller may find c.nSocket at -1 on return. Exactly 262144 bytes may wait; one more
        // ends the connection.
        ConnectionLost(c);
        return;
    }
    Wake();
}

void CSessionEndpoint::HandleControl(SSessionConnection& c, const SWireControl& m) {
    if (m_nState == STATE_HOSTING) {
        // The other states share the joiner's handler, since a joining object is not yet
        // STATE_JOINED when the challenge arrives.
        HandleHostControl(c, m);
    } else {
        HandleJoinerControl(c, m);
    }
}

static void Refuse(CSessionEndpoint& e, SSessionConnection& c, HRESULT nResult, bool bClose) {
    SWireControl r;
    r.nType = WIRE_REFUSED;
    r.nResult = nResult;
    // Queued before bClosing is set, as SendControl ignores a closing connection.
    e.SendControl(c, r);
    if (bClose) {
        c.bClosing = true;
        c.nCloseBy = SessionNow() + 2000;
    }
}

void CSessionEndpoint::HandleHostControl(SSessionConnection& c, const SWireControl& m) {
    if (!c.bJoined) {
        // The first message must be a join with a UDP port: that port, with the connection's
        // address, later identifies the player's datagrams.
        if (m.nType != WIRE_JOIN || m.nPort == 0) {
            ConnectionLost(c);
            return;
        }
        if (m.guidInstance != m_guidInstance) {
            Refuse(*this, c, DPERR_NOSESSIONS, true);
            return;
        }
        if (!m_sPassword.empty()) {
            // The proof is an HMAC-SHA256 keyed with the password over the nonce followed by the
            // instance GUID. HandleJoinerControl builds the same bytes in the same order; a change
            // to one side alone makes every password wrong.
            BYTE aMessage[WIRE_NONCE_SIZE + sizeof(GUID)];
            memcpy(aMessage, c.aNonce, WIRE_NONCE_SIZE);
            memcpy(aMessage + WIRE_NONCE_SIZE, &m_guidInstance, sizeof(GUID));
            BYTE aExpected[SHA256_SIZE];
            HmacSha256(m_sPassword.data(), m_sPassword.size(), aMessage, sizeof(aMessage), aExpected);
            // The comparison takes the same time wherever the first difference lies, so timing
            // does not reveal how much of a proof matched.
            if (!ConstantTimeEqual(aExpected, m.aProof, SHA256_SIZE)) {
                PlatformLogOnce("Session: %s gave a wrong password", SessionAddressText(c.nAddress).c_str());
                Refuse(*this, c, DPERR_INVALIDPASSWORD, true);
                return;
            }
        }
        // Seats that joins which never played hold are no reason to turn
        // a player away.
        if (m_aPlayers.size() >= m_cDesc.nMaxPlayers) FreeSilentSeats(0);
        // A joined connection without a player yet has a seat reserved. With a limit of 4, three
        // players and one such connection make 3 + 1, and the next join is refused. This
        // connection is not counted, as bJoined is still false.
        size_t nWaiting = 0;
        for (const SSessionConnection& o : m_aConnections) {
            if (o.bJoined && o.nPlayer == 0 && !o.bClosing && o.nSocket >= 0) nWaiting++;
        }
        if ((m_cDesc.nFlags & (DPSESSION_JOINDISABLED | DPSESSION_NEWPLAYERSDISABLED)) != 0 ||
            m_aPlayers.size() + nWaiting >= m_cDesc.nMaxPlayers) {
            PlatformLogOnce("Session: %s is refused: the session takes no more players",
                            SessionAddressText(c.nAddress).c_str());
            Refuse(*this, c, DPERR_NONEWPLAYERS, true);
            return;
        }
        // From here on Broadcast reaches this connection. The roster below is queued under the
        // same lock, ahead of later changes, so the joiner misses none of them.
        c.bJoined = true;
        c.nUdpPort = m.nPort;
        SWireControl r;
        r.nType = WIRE_JOINED;
        r.nTag = m_nTag;
        r.nPort = m_nUdpPort;
        r.cDesc = m_cDesc;
        r.cDesc.nCurrentPlayers = static_cast<DWORD>(m_aPlayers.size());
        for (const SSessionPlayer& p : m_aPlayers) r.aPlayers.push_back(WireEntry(p));
        SendControl(c, r);
        PlatformLogOnce("Session: %s joined", SessionAddressText(c.nAddress).c_str());
        return;
    }
    switch (m.nType) {
        case WIRE_CREATEPLAYER: {
            bool bNameTaken = false;
            for (const SSessionPlayer& p : m_aPlayers) bNameTaken = bNameTaken || p.sName == m.sName;
            // A connection has one player at a time and names are unique in the session. The
            // refusal leaves the connection open, so it may try another name.
            if (c.nPlayer != 0 || bNameTaken || (m_cDesc.nFlags & DPSESSION_NEWPLAYERSDISABLED) != 0) {
                Refuse(*this, c, DPERR_CANTCREATEPLAYER, false);
                return;
            }
            // One address holds at most one seat whose player has not yet
            // spoken: an older one of its own makes way.
            FreeSilentSeats(c.nAddress);
            // Checked again, because the roster may have grown since this connection joined.
            if (m_aPlayers.size() >= m_cDesc.nMaxPlayers) {
                Refuse(*this, c, DPERR_CANTCREATEPLAYER, false);
                return;
            }
            SSessionPlayer p;
            // Counts up from 0x10, so the first id given out is 16 and the next 17.
            p.nId = m_nNextId++;
            p.nCreatedAt = SessionNow();
            // Only the host's own player is the server player.
            p.nFlags = 0;
            p.nAddress = c.nAddress;
            p.nPort = c.nUdpPort;
            p.sName = m.sName;
            p.nConnection = c.nId;
            m_aPlayers.push_back(p);
            // Set before anything is sent: if SendControl drops the connection, ConnectionLost
            // finds the player through this field and starts its grace time.
            c.nPlayer = p.nId;
            SWireControl r;
            r.nType = WIRE_PLAYERCREATED;
            r.aPlayers.push_back(WireEntry(p));
            SendControl(c, r);
            QueuePlayerMessage(DPSYS_CREATEPLAYERORGROUP, p);
            SWireControl a;
            a.nType = WIRE_ADDPLAYER;
            a.aPlayers.push_back(WireEntry(p));
            // The creator is left out, since it has had WIRE_PLAYERCREATED and adds the player as
            // its own.
            Broadcast(a, c.nId);
            BroadcastDesc();
            return;
        }
        case WIRE_DESTROYPLAYER:
            // A connection speaks only for the player it created.
            if (m.nId != 0 && m.nId == c.nPlayer) {
                // The connection stays joined and can create a player again.
                c.nPlayer = 0;
                RemovePlayer(m.nId, true);
            }
            return;
        default:
            ConnectionLost(c);
            return;
    }
}

void CSessionEndpoint::HandleJoinerControl(SSessionConnection& c, const SWireControl& m) {
    if (!c.bJoined) {
        if (m.nType == WIRE_CHALLENGE && !m_bJoinAnswered) {
            SWireControl r;
            r.nType = WIRE_JOIN;
            r.guidInstance = m_guidInstance;
            r.nPort = m_nUdpPort;
            BYTE aMessage[WIRE_NONCE_SIZE + sizeof(GUID)];
            memcpy(aMessage, m.aNonce, WIRE_NONCE_SIZE);
            memcpy(aMessage + WIRE_NONCE_SIZE, &m_guidInstance, sizeof(GUID));
            HmacSha256(m_sJoinPassword.data(), m_sJoinPassword.size(), aMessage, sizeof(aMessage), r.aProof);
            // The password is needed for this one proof, so it is overwritten as soon as the proof
            // exists.
            std::fill(m_sJoinPassword.begin(), m_sJoinPassword.end(), '\0');
            m_sJoinPassword.clear();
            SendControl(c, r);
            return;
        }
        if (m.nType == WIRE_REFUSED && !m_bJoinAnswered) {
            HRESULT nResult = m.nResult;
            // Other codes from the host become DPERR_NONEWPLAYERS, so a refusal cannot reach the
            // waiting call as success.
            if (nResult != DPERR_INVALIDPASSWORD && nResult != DPERR_NOSESSIONS) nResult = DPERR_NONEWPLAYERS;
            m_nJoinResult = nResult;
            m_bJoinAnswered = true;
            c.bClosing = true;
            c.nCloseBy = SessionNow() + 500;
            return;
        }
        if (m.nType == WIRE_JOINED && !m_bJoinAnswered) {
            c.bJoined = true;
            // The tag is needed before frames are accepted: ServiceDatagrams drops those whose tag
            // differs from m_nTag.
            m_nTag = m.nTag;
            m_nHostUdpPort = m.nPort;
            m_cDesc = m.cDesc;
            m_aPlayers.clear();
            for (const SWirePlayer& w : m.aPlayers) {
                // If an id is listed twice, the first entry stands.
                if (FindPlayer(w.nId) != nullptr) continue;
                SSessionPlayer p;
                p.nId = w.nId;
                p.nFlags = w.nFlags;
                // The host sends 0 for its own players, as it does not know by which address it
                // was reached; the joiner fills in the one it used.
                p.nAddress = w.nAddress != 0 ? w.nAddress : m_nHostAddress;
                p.nPort = w.nPort;
                p.sName = w.sName;
                m_aPlayers.push_back(p);
            }
            m_nState = STATE_JOINED;
            m_nJoinResult = DP_OK;
            m_bJoinAnswered = true;
            return;
        }
        ConnectionLost(c);
        return;
    }
    switch (m.nType) {
        case WIRE_REFUSED:
            if (!m_bCreateAnswered) {
                // The host's code is not passed on; a refused creation gives the waiting call this
                // one result.
                m_nCreateResult = DPERR_CANTCREATEPLAYER;
                m_bCreateAnswered = true;
            }
            return;
        case WIRE_PLAYERCREATED:
        case WIRE_ADDPLAYER: {
            const SWirePlayer& w = m.aPlayers[0];
            bool bOwn = m.nType == WIRE_PLAYERCREATED;
            // A confirmation that no creating call waits for is ignored and adds no player.
            if (bOwn && m_bCreateAnswered) return;
            if (FindPlayer(w.nId) == nullptr) {
                SSessionPlayer p;
                p.nId = w.nId;
                p.nFlags = w.nFlags;
                p.nAddress = w.nAddress != 0 ? w.nAddress : m_nHostAddress;
                p.nPort = w.nPort;
                p.sName = w.sName;
                p.bLocal = bOwn;
                m_aPlayers.push_back(p);
                // The game learns of its own player from the creating call, so only other players
                // are announced as a system message.
                if (!bOwn) QueuePlayerMessage(DPSYS_CREATEPLAYERORGROUP, p);
            }
            if (bOwn) {
                m_nCreatedId = w.nId;
                m_nCreateResult = DP_OK;
                m_bCreateAnswered = true;
            }
            return;
        }
        case WIRE_REMOVEPLAYER:
            // Outside STATE_HOSTING this changes the local roster and tells the game, and sends
            // nothing. An unknown id has no effect.
            RemovePlayer(m.nId, true);
            return;
        case WIRE_SESSIONDESC:
            m_cDesc = m.cDesc;
            return;
        default:
            ConnectionLost(c);
            return;
    }
}

// The seat goes, and with it the connection that holds it, so that the
// connection cannot wait there for another seat.
void CSessionEndpoint::DropSilentPlayer(DPID nId, int nConnection) {
    // Done first, so that the connection no longer names this player when its socket goes. For a
    // player already lost the loop below usually finds no connection.
    RemovePlayer(nId, true);
    for (SSessionConnection& c : m_aConnections) {
        if (c.nId == nConnection && c.nSocket >= 0) CloseSocketLater(c.nSocket);
    }
}

// Frees seats on demand, sooner than the timers would. A player silent for 4 seconds goes here,
// past the 3000 ms limit, while IsSilentSeatDue would leave it until 10000 ms; one that is lost
// goes without waiting.
void CSessionEndpoint::FreeSilentSeats(DWORD nAddress) {
    const ULONGLONG nNow = SessionNow();
    for (size_t i = 0; i < m_aPlayers.size();) {
        const SSessionPlayer& q = m_aPlayers[i];
        if (!q.bLocal && !CountsAsInGame(q) && (nAddress == 0 || q.nAddress == nAddress) &&
            (q.bLost || (!q.bSpoke && nNow - q.nCreatedAt >= SESSION_JOIN_WAIT_MS))) {
            DropSilentPlayer(q.nId, q.nConnection);
            // The erase has shifted the entries and ended the life of q, so the search starts
            // over. It finishes because each drop shortens the roster.
            i = 0;
        } else {
            i++;
        }
    }
}

bool CSessionEndpoint::CountsAsInGame(const SSessionPlayer& p) const {
    // Once the game settles players, having spoken is no longer enough: a player that spoke but is
    // not settled stops counting.
    return m_bGameSettles ? p.bSettled : p.bSpoke;
}

bool CSessionEndpoint::IsSilentSeatDue(const SSessionPlayer& p, ULONGLONG nNow) const {
    if (p.bLocal || CountsAsInGame(p)) return false;
    // A connection lost at 5000 makes the seat due at 8000, whether or not the player spoke.
    if (p.bLost) return nNow - p.nLostAt >= SESSION_SILENT_GRACE_MS;
    // A silent player created at 1000 is due at 11000. One that spoke and still has its connection
    // is not due, even while unsettled.
    return !p.bSpoke && nNow - p.nCreatedAt >= SESSION_SILENT_SEAT_MS;
}

// On a host the player keeps its seat and is marked with the time, leaving the removal to the
// timers. On a joiner the whole session is lost, and calls still waiting get their failure now
// instead of running into their time limit.
void CSessionEndpoint::ConnectionLost(SSessionConnection& c) {
    if (m_nState == STATE_HOSTING) {
        SSessionPlayer* p = c.nPlayer != 0 ? FindPlayer(c.nPlayer) : nullptr;
        // A player already marked keeps its first nLostAt, so a second report cannot extend its
        // grace.
        if (p != nullptr && !p->bLost) {
            // A player that is not yet in the game may be one of a flood of
            // them: its address is told once, not each of its names.
            if (CountsAsInGame(*p)) {
                PlatformLog("Session: lost the connection of player \"%s\"", p->sName.c_str());
            } else if (p->bSpoke) {
                PlatformLogOnce("Session: a player of %s lost its connection before it was in the game",
                                SessionAddressText(p->nAddress).c_str());
            } else {
                PlatformLogOnce("Session: a player of %s lost its connection before it spoke",
                                SessionAddressText(p->nAddress).c_str());
            }
            p->bLost = true;
            p->nLostAt = SessionNow();
        }
    } else if (m_nState == STATE_JOINED || !m_bJoinAnswered) {
        if (m_nState == STATE_JOINED) {
            PlatformLog("Session: lost the connection to the host");
            // Leaving STATE_JOINED stops frames from being accepted and keeps the loss from being
            // announced twice.
            m_nState = STATE_LOST;
            DPMSG_GENERIC cLost = {DPSYS_SESSIONLOST};
            QueueMessage(DPID_SYSMSG, 0, &cLost, sizeof(cLost));
        }
        if (!m_bJoinAnswered) {
            m_nJoinResult = DPERR_NOSESSIONS;
            m_bJoinAnswered = true;
        }
        if (!m_bCreateAnswered) {
            m_nCreateResult = DPERR_NOCONNECTION;
            m_bCreateAnswered = true;
        }
    }
    // The entry remains in m_aConnections with its socket at -1, so the caller's reference is
    // still valid on return.
    CloseSocketLater(c.nSocket);
}
