// The socket calls over loopback: the service's start count, datagrams with
// their sender, peeking and cut datagrams, a port already taken, numbers
// that are not sockets, and the host lookup's answer to a window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "PollTestSupport.h"
#include "WinSock.h"
#include "WinWindowTestSupport.h"

namespace {

const DWORD LOOPBACK = 0x7F000001u;

// Takes the address and port in host order and swaps both here, so callers must not call htonl or
// htons first. Port 0 leaves the choice of a port to bind, and address 0 means every interface.
SOCKADDR_IN Address(DWORD nAddress, WORD nPort) {
    SOCKADDR_IN a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(nPort);
    a.sin_addr.s_addr = htonl(nAddress);
    return a;
}

// A non-blocking UDP socket bound to a free loopback port.
SOCKET OpenBound(WORD& nPort) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return s;
    // Any value but zero turns non-blocking on. The polling tests depend on it: a read with
    // nothing waiting must return WSAEWOULDBLOCK instead of holding up the thread.
    DWORD nOn = 1;
    SOCKADDR_IN a = Address(LOOPBACK, 0);
    if (ioctlsocket(s, FIONBIO, &nOn) != 0 || bind(s, reinterpret_cast<SOCKADDR*>(&a), sizeof(a)) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    // bind was given port 0, so the port it picked is known only by asking the socket. The size
    // goes in as the room available and comes back as the length used.
    int nSize = sizeof(a);
    getsockname(s, reinterpret_cast<SOCKADDR*>(&a), &nSize);
    nPort = ntohs(a.sin_port);
    return s;
}

// Returns what sendto returns: the number of bytes sent, without a terminating zero, or
// SOCKET_ERROR. "\status\" therefore gives 8.
int SendText(SOCKET s, WORD nPort, const std::string& sText) {
    SOCKADDR_IN a = Address(LOOPBACK, nPort);
    return sendto(s, sText.data(), static_cast<int>(sText.size()), 0, reinterpret_cast<SOCKADDR*>(&a), sizeof(a));
}

// Holds one start of the service around each test, so sockets can be opened in the body. If the
// start fails, the ASSERT in SetUp keeps the body from running.
class WinSockTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
        EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
    }
    void TearDown() override { WSACleanup(); }
};

// A plain TEST without the fixture, because the start count has to be zero at the first line. The
// count then goes 1, 2, 1, 0, and sockets open only while it is above zero. The refused start with
// version 1.0 adds nothing to it, or the last socket call would still succeed.
TEST(WinSockServiceTest, NothingWorksOutsideAStartAndCleanupsMatchStarts) {
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
    // A request above the highest version is not an error: 3.0 is asked for and 2.2 is granted.
    ASSERT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    // The first of two cleanups takes the count from 2 to 1, so the socket below must still open.
    EXPECT_EQ(WSACleanup(), 0);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    EXPECT_NE(s, INVALID_SOCKET);
    EXPECT_EQ(closesocket(s), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP), INVALID_SOCKET);
}

TEST_F(WinSockTest, ADatagramArrivesWithItsSenderAndAPeekLeavesIt) {
    WORD nA = 0, nB = 0;
    SOCKET a = OpenBound(nA);
    SOCKET b = OpenBound(nB);
    ASSERT_NE(a, INVALID_SOCKET);
    ASSERT_NE(b, INVALID_SOCKET);
    char aBuffer[64];
    // Nothing has been sent yet. The error is read at once, before another socket call can replace
    // it.
    EXPECT_EQ(recvfrom(b, aBuffer, sizeof(aBuffer), 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    ASSERT_EQ(SendText(a, nB, "\\status\\"), 8);
    SOCKADDR_IN from = {};
    // Must hold the room in the address buffer before the call; recvfrom overwrites it with the
    // length of the sender's address.
    int nFrom = sizeof(from);
    int n = SOCKET_ERROR;
    // The datagram may not be readable the moment sendto returns, so the read is tried again until
    // it gives a length.
    ASSERT_TRUE(PollUntil([&] {
        n = recvfrom(b, aBuffer, sizeof(aBuffer), MSG_PEEK, reinterpret_cast<SOCKADDR*>(&from), &nFrom);
        return n != SOCKET_ERROR;
    }));
    EXPECT_EQ(std::string(aBuffer, static_cast<size_t>(n)), "\\status\\");
    EXPECT_EQ(ntohs(from.sin_port), nA);
    EXPECT_EQ(ntohl(from.sin_addr.s_addr), LOOPBACK);
    // Still there after the peek; gone after the read.
    EXPECT_EQ(recvfrom(b, aBuffer, sizeof(aBuffer), 0, nullptr, nullptr), 8);
    // The plain read took the only datagram, so the queue is empty again.
    EXPECT_EQ(recvfrom(b, aBuffer, sizeof(aBuffer), 0, nullptr, nullptr), SOCKET_ERROR);
    closesocket(a);
    closesocket(b);
}

// A datagram longer than the buffer fills it and says so; a peek leaves it,
// a read takes it.
TEST_F(WinSockTest, ADatagramLongerThanTheBufferIsCutAndSaysSo) {
    WORD nA = 0, nB = 0;
    SOCKET a = OpenBound(nA);
    SOCKET b = OpenBound(nB);
    std::string sLong(300, 'q');
    // The one byte that differs from the rest: finding it at the front of the buffer shows that
    // the start of the datagram was copied although the call reports an error.
    sLong[0] = 'A';
    ASSERT_EQ(SendText(a, nB, sLong), 300);
    char aBuffer[256];
    int n = 0;
    // The expected result is itself SOCKET_ERROR, so the return value alone cannot end the wait.
    // Only WSAEWOULDBLOCK means that nothing has arrived yet.
    ASSERT_TRUE(PollUntil([&] {
        n = recvfrom(b, aBuffer, sizeof(aBuffer), MSG_PEEK, nullptr, nullptr);
        return n != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK;
    }));
    EXPECT_EQ(n, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    EXPECT_EQ(aBuffer[0], 'A');
    // The peek left all 300 bytes queued, so the read is cut at 256 in the same way. It drops the
    // other 44: the next read finds an empty queue, not a remainder.
    EXPECT_EQ(recvfrom(b, aBuffer, sizeof(aBuffer), 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    EXPECT_EQ(recvfrom(b, aBuffer, sizeof(aBuffer), 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    closesocket(a);
    closesocket(b);
}

TEST_F(WinSockTest, APortAlreadyBoundIsRefused) {
    WORD nPort = 0;
    SOCKET a = OpenBound(nPort);
    ASSERT_NE(a, INVALID_SOCKET);
    SOCKET b = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    // Address 0 covers every interface, loopback included, so it collides with the port that the
    // first socket holds on 127.0.0.1.
    SOCKADDR_IN addr = Address(0, nPort);
    EXPECT_EQ(bind(b, reinterpret_cast<SOCKADDR*>(&addr), sizeof(addr)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    closesocket(a);
    // The failed bind leaves the second socket unbound but open, so the same call succeeds once
    // the port is free.
    EXPECT_EQ(bind(b, reinterpret_cast<SOCKADDR*>(&addr), sizeof(addr)), 0);
    closesocket(b);
}

TEST_F(WinSockTest, NumbersThatAreNotOpenSocketsAndBadArgumentsAreRefused) {
    struct SCase {
        const char* szName;
        std::function<int()> fnCall;
        int nError;
    };
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    SOCKADDR_IN a = Address(LOOPBACK, 9);
    char aBuffer[8];
    const SCase aCases[] = {
        // Standard input is open but not a socket of the service: untouched.
        {"close of a file number", [] { return closesocket(0); }, WSAENOTSOCK},
        {"send on a closed number", [&] { return sendto(9999, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&a), 16); },
         WSAENOTSOCK},
        {"short address", [&] { return sendto(s, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&a), 8); }, WSAEFAULT},
        {"no address", [&] { return bind(s, nullptr, 16); }, WSAEFAULT},
        {"another command",
         [&] {
             // The argument is valid, which leaves the unknown command as the only reason to
             // refuse.
             DWORD n = 1;
             return ioctlsocket(s, 1234, &n);
         },
         WSAEINVAL},
        {"short sender buffer",
         [&] {
             // Four bytes cannot hold a SOCKADDR_IN, which takes 16. This socket was never made
             // non-blocking, so the size must be refused before the wait for data, or the test
             // would hang here.
             int nSize = 4;
             return recvfrom(s, aBuffer, sizeof(aBuffer), 0, reinterpret_cast<SOCKADDR*>(&a), &nSize);
         },
         WSAEFAULT},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(c.fnCall(), SOCKET_ERROR) << c.szName;
        EXPECT_EQ(WSAGetLastError(), c.nError) << c.szName;
    }
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, IPPROTO_TCP), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEPROTONOSUPPORT);
    EXPECT_EQ(socket(23, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
    EXPECT_EQ(closesocket(s), 0);
    // The number stopped being a socket with the first close, so a second one is refused.
    EXPECT_EQ(closesocket(s), SOCKET_ERROR);
}

// ---- The host lookup ----

class WinSockLookupTest : public CWindowFixture {
protected:
    // The window comes first because a lookup needs one to send its answer to; TearDown undoes the
    // two steps in reverse.
    void SetUp() override {
        CWindowFixture::SetUp();
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    }
    void TearDown() override {
        WSACleanup();
        CWindowFixture::TearDown();
    }

    // Pumps until the lookup's message arrives; false when it never does.
    bool WaitForAnswer(CRecordedMessage& answer, int nMs = 10000) {
        return PollUntil(
            [&] {
                // The answer is a window message, so the queue has to be dispatched before the
                // recorder can have it. Each lookup in these tests uses WM_USER + 2.
                DispatchAll();
                std::vector<CRecordedMessage> l = CMessageRecorder::Get().Take({WM_USER + 2});
                if (l.empty()) return false;
                answer = l[0];
                return true;
            },
            std::chrono::milliseconds(nMs));
    }

    // The lookup writes a HOSTENT at the start, hence the alignment. As a member it also outlives
    // the call, which returns before the buffer is filled.
    alignas(HOSTENT) char m_aBuffer[MAXGETHOSTSTRUCT];
};

TEST_F(WinSockLookupTest, AnAddressIsAnsweredWithItsHostEntry) {
    HANDLE hTask = WSAAsyncGetHostByName(m_hWnd, WM_USER + 2, "127.0.0.1", m_aBuffer, sizeof(m_aBuffer));
    ASSERT_NE(hTask, nullptr);
    CRecordedMessage answer = {};
    ASSERT_TRUE(WaitForAnswer(answer));
    EXPECT_EQ(answer.m_hWnd, m_hWnd);
    // The message carries the task handle, which tells a window with several lookups which one was
    // answered.
    EXPECT_EQ(answer.m_wParam, reinterpret_cast<WPARAM>(hTask));
    EXPECT_EQ(WSAGETASYNCERROR(answer.m_lParam), 0);
    // The name and the address list lie in the same buffer behind the structure, so the length
    // used exceeds the structure alone.
    EXPECT_GT(WSAGETASYNCBUFLEN(answer.m_lParam), sizeof(HOSTENT));
    const HOSTENT* pEntry = reinterpret_cast<const HOSTENT*>(m_aBuffer);
    EXPECT_EQ(pEntry->h_addrtype, AF_INET);
    EXPECT_EQ(pEntry->h_length, 4);
    ASSERT_NE(pEntry->h_addr_list[0], nullptr);
    DWORD nAddress;
    memcpy(&nAddress, pEntry->h_addr_list[0], 4);
    EXPECT_EQ(ntohl(nAddress), LOOPBACK);
    EXPECT_EQ(pEntry->h_addr_list[1], nullptr);
    EXPECT_STREQ(pEntry->h_name, "127.0.0.1");
    // Answered: nothing left to cancel.
    EXPECT_EQ(WSACancelAsyncRequest(hTask), SOCKET_ERROR);
}

// Names that cannot be host names are answered "not found" without asking
// the resolver; a buffer too small for the entry is answered "no buffers".
TEST_F(WinSockLookupTest, BadNamesAndSmallBuffersAreAnsweredWithTheirErrors) {
    // nLength is the room the lookup is told of, not the real size of m_aBuffer: 16 bytes cannot
    // hold the entry with its name and lists.
    struct SCase {
        const char* szName;
        int nLength;
        WORD nError;
    };
    const SCase aCases[] = {
        {"", MAXGETHOSTSTRUCT, WSAHOST_NOT_FOUND},
        {"no such host!", MAXGETHOSTSTRUCT, WSAHOST_NOT_FOUND},
        {"host;rm -rf", MAXGETHOSTSTRUCT, WSAHOST_NOT_FOUND},
        {"127.0.0.1", 16, WSAENOBUFS},
    };
    for (const SCase& c : aCases) {
        // Even a bad name gets a task handle here; the error arrives later, in the message's
        // lParam.
        ASSERT_NE(WSAAsyncGetHostByName(m_hWnd, WM_USER + 2, c.szName, m_aBuffer, c.nLength), nullptr) << c.szName;
        CRecordedMessage answer = {};
        ASSERT_TRUE(WaitForAnswer(answer)) << c.szName;
        EXPECT_EQ(WSAGETASYNCERROR(answer.m_lParam), c.nError) << c.szName;
    }
    // 300 characters are more than a host name may have.
    std::string sLong(300, 'a');
    ASSERT_NE(WSAAsyncGetHostByName(m_hWnd, WM_USER + 2, sLong.c_str(), m_aBuffer, sizeof(m_aBuffer)), nullptr);
    CRecordedMessage answer = {};
    ASSERT_TRUE(WaitForAnswer(answer));
    EXPECT_EQ(WSAGETASYNCERROR(answer.m_lParam), WSAHOST_NOT_FOUND);
}

TEST_F(WinSockLookupTest, ALookupNeedsAWindowAndAnAlignedBufferAndACancelledOneIsNeverAnswered) {
    EXPECT_EQ(WSAAsyncGetHostByName(nullptr, WM_USER + 2, "127.0.0.1", m_aBuffer, sizeof(m_aBuffer)), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    // 512 bytes from offset 1 still lie inside the buffer, so only the alignment is wrong.
    EXPECT_EQ(WSAAsyncGetHostByName(m_hWnd, WM_USER + 2, "127.0.0.1", m_aBuffer + 1, 512), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);

    // A cancel that succeeds comes before any answer; one that fails after it.
    for (int i = 0; i < 20; i++) {
        // A known pattern, so that a write by a cancelled lookup would show.
        memset(m_aBuffer, 0x5A, sizeof(m_aBuffer));
        HANDLE hTask = WSAAsyncGetHostByName(m_hWnd, WM_USER + 2, "127.0.0.1", m_aBuffer, sizeof(m_aBuffer));
        ASSERT_NE(hTask, nullptr);
        // The lookup may finish before or after the cancel, and both results are right. Repeating
        // it gives each order a chance to occur.
        bool bCancelled = WSACancelAsyncRequest(hTask) == 0;
        if (!bCancelled) {
            CRecordedMessage answer = {};
            // The answer has to be taken before the next round, which would otherwise find it and
            // mistake it for its own.
            ASSERT_TRUE(WaitForAnswer(answer));
            continue;
        }
        // Leaves time for a late answer to turn up before the test claims that there is none.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        DispatchAll();
        EXPECT_TRUE(CMessageRecorder::Get().Take({WM_USER + 2}).empty());
        EXPECT_EQ(static_cast<BYTE>(m_aBuffer[0]), 0x5A);
    }
}

}  // namespace
