/*
 * Offers the Winsock calls on top of the WinSockPosix functions, which do the system work. This
 * layer checks arguments, keeps the start count and the set of open sockets behind one mutex, and
 * turns failures into a return value plus an error code stored per thread. Socket calls work only
 * between WSAStartup and the matching WSACleanup, and only on numbers that socket() handed out.
 * Addresses and ports pass through in network order.
 */
#include "WinSock.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>

#include "WinSockInternal.h"

namespace {

// Mirrors the host entry that WinSockPosix.cpp writes.
struct SHostEntryMirror {
    char* h_name;
    char** h_aliases;
    SHORT h_addrtype;
    SHORT h_length;
    char** h_addr_list;
};
// A HOSTENT whose layout drifts from the mirror stops the build here instead of giving callers
// misplaced fields.
static_assert(sizeof(SHostEntryMirror) == sizeof(HOSTENT), "host entry layout");
static_assert(offsetof(SHostEntryMirror, h_addr_list) == offsetof(HOSTENT, h_addr_list), "host entry layout");
static_assert(offsetof(SHostEntryMirror, h_length) == offsetof(HOSTENT, h_length), "host entry layout");
static_assert(sizeof(SOCKADDR_IN) == 16 && sizeof(SOCKADDR) == 16, "address layout");

// One value per thread, so a failure on one thread does not overwrite the error another is about
// to read. Successful calls do not reset it.
thread_local int t_nLastError = 0;

// The service's start count and the sockets it made: a number that is not
// one of them is never handed to the system, so closesocket cannot close a
// file of someone else's.
struct SSockets {
    std::mutex mutex;
    int nStarted = 0;
    std::set<SOCKET> setOpen;
};

SSockets& Sockets() {
    // Never deleted, so sockets can still be used by code that runs while static objects are
    // destroyed at exit.
    static SSockets* s_pSockets = new SSockets();
    return *s_pSockets;
}

// Returns SOCKET_ERROR so that a caller can set the error and return in one statement.
int Fail(int nError) {
    t_nLastError = nError;
    return SOCKET_ERROR;
}

bool IsStarted() {
    SSockets& s = Sockets();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.nStarted > 0;
}

// FALSE (with the error set) for a number that is not an open socket.
bool CheckSocket(SOCKET s) {
    SSockets& sockets = Sockets();
    // Held only for the lookup and not during the system call that follows, so a receive that
    // waits does not block other threads' socket calls.
    std::lock_guard<std::mutex> lock(sockets.mutex);
    if (sockets.nStarted <= 0) {
        t_nLastError = WSANOTINITIALISED;
        return false;
    }
    if (sockets.setOpen.count(s) == 0) {
        t_nLastError = WSAENOTSOCK;
        return false;
    }
    return true;
}

bool ReadAddress(const SOCKADDR* pName, int nLength, DWORD& nAddress, WORD& nPort) {
    if (pName == nullptr || nLength < static_cast<int>(sizeof(SOCKADDR_IN))) {
        t_nLastError = WSAEFAULT;
        return false;
    }
    SOCKADDR_IN a;
    // Copied instead of cast, since the caller's SOCKADDR may not be aligned for the fields of
    // SOCKADDR_IN.
    memcpy(&a, pName, sizeof(a));
    if (a.sin_family != AF_INET) {
        t_nLastError = WSAEAFNOSUPPORT;
        return false;
    }
    nAddress = a.sin_addr.s_addr;
    nPort = a.sin_port;
    return true;
}

void WriteAddress(SOCKADDR* pName, int* pLength, DWORD nAddress, WORD nPort) {
    // Does nothing without room for a whole address. recvfrom relies on this when its caller wants
    // no sender; getsockname checks beforehand so as to report it.
    if (pName == nullptr || pLength == nullptr || *pLength < static_cast<int>(sizeof(SOCKADDR_IN))) return;
    SOCKADDR_IN a = {};
    a.sin_family = AF_INET;
    a.sin_port = nPort;
    a.sin_addr.s_addr = nAddress;
    memcpy(pName, &a, sizeof(a));
    *pLength = sizeof(a);
}

}  // namespace

int WSAStartup(WORD wVersionRequested, WSADATA* lpWSAData) {
    // Errors are returned directly here, not through the last error as in the other calls.
    if (lpWSAData == nullptr) return WSAEFAULT;
    BYTE nMajor = LOBYTE(wVersionRequested);
    BYTE nMinor = HIBYTE(wVersionRequested);
    if (nMajor < 1 || (nMajor == 1 && nMinor < 1)) return WSAVERNOTSUPPORTED;
    memset(lpWSAData, 0, sizeof(*lpWSAData));
    WORD wHigh = MAKEWORD(2, 2);
    // The low byte is the major version. A request for 1.1 is granted as 1.1, while 3.0 gets 2.2,
    // the highest offered.
    lpWSAData->wVersion = (nMajor > 2 || (nMajor == 2 && nMinor > 2)) ? wHigh : wVersionRequested;
    lpWSAData->wHighVersion = wHigh;
    strcpy(lpWSAData->szDescription, "Sockets over POSIX");
    strcpy(lpWSAData->szSystemStatus, "Running");
    lpWSAData->iMaxSockets = 0;
    lpWSAData->iMaxUdpDg = 0;
    SSockets& s = Sockets();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Counted, so each successful start needs its own WSACleanup before the sockets count as
    // stopped.
    s.nStarted++;
    return 0;
}

int WSACleanup() {
    SSockets& s = Sockets();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.nStarted <= 0) return Fail(WSANOTINITIALISED);
    s.nStarted--;
    return 0;
}

int WSAGetLastError() { return t_nLastError; }
void WSASetLastError(int nError) { t_nLastError = nError; }

HANDLE WSAAsyncGetHostByName(HWND hWnd, UINT wMsg, const char* name, char* buf, int buflen) {
    if (!IsStarted()) {
        t_nLastError = WSANOTINITIALISED;
        return nullptr;
    }
    int nError = 0;
    // The task number doubles as the handle, and WSACancelAsyncRequest turns it back; 0 means that
    // no lookup was started.
    UINT_PTR nTask = WinSockPosix::StartLookup(hWnd, wMsg, name, buf, buflen, &nError);
    if (nTask == 0) {
        t_nLastError = nError;
        return nullptr;
    }
    return reinterpret_cast<HANDLE>(nTask);
}

int WSACancelAsyncRequest(HANDLE hAsyncTaskHandle) {
    if (!WinSockPosix::CancelLookup(reinterpret_cast<UINT_PTR>(hAsyncTaskHandle))) return Fail(WSAEINVAL);
    return 0;
}

SOCKET socket(int af, int type, int protocol) {
    if (!IsStarted()) {
        t_nLastError = WSANOTINITIALISED;
        return INVALID_SOCKET;
    }
    if (af != AF_INET) {
        t_nLastError = WSAEAFNOSUPPORT;
        return INVALID_SOCKET;
    }
    // Protocol 0 takes the type's usual one. A pair that does not belong together, such as
    // SOCK_STREAM with IPPROTO_UDP, is refused.
    bool bDatagram = type == SOCK_DGRAM && (protocol == 0 || protocol == IPPROTO_UDP);
    bool bStream = type == SOCK_STREAM && (protocol == 0 || protocol == IPPROTO_TCP);
    if (!bDatagram && !bStream) {
        t_nLastError = WSAEPROTONOSUPPORT;
        return INVALID_SOCKET;
    }
    int nError = 0;
    int nSocket = WinSockPosix::Open(bStream ? 1 : 2, &nError);
    if (nSocket < 0) {
        t_nLastError = nError;
        return INVALID_SOCKET;
    }
    SSockets& s = Sockets();
    std::lock_guard<std::mutex> lock(s.mutex);
    // From here on CheckSocket accepts the number; without this entry every later call would fail
    // with WSAENOTSOCK.
    s.setOpen.insert(static_cast<SOCKET>(nSocket));
    return static_cast<SOCKET>(nSocket);
}

int closesocket(SOCKET s) {
    {
        SSockets& sockets = Sockets();
        std::lock_guard<std::mutex> lock(sockets.mutex);
        if (sockets.nStarted <= 0) return Fail(WSANOTINITIALISED);
        // Removed from the set before the system closes it: once closed, the number can be given
        // to a new socket on another thread, and a late erase would drop that one's entry. A
        // second closesocket finds nothing and fails.
        if (sockets.setOpen.erase(s) == 0) return Fail(WSAENOTSOCK);
    }
    WinSockPosix::Close(static_cast<int>(s));
    return 0;
}

int ioctlsocket(SOCKET s, long cmd, DWORD* argp) {
    if (!CheckSocket(s)) return SOCKET_ERROR;
    // An unknown command is reported ahead of a null argument.
    if (cmd != FIONBIO || argp == nullptr) return Fail(cmd != FIONBIO ? WSAEINVAL : WSAEFAULT);
    int nError = 0;
    if (!WinSockPosix::SetNonBlocking(static_cast<int>(s), *argp != 0, &nError)) return Fail(nError);
    return 0;
}

int getsockname(SOCKET s, SOCKADDR* name, int* namelen) {
    if (!CheckSocket(s)) return SOCKET_ERROR;
    if (name == nullptr || namelen == nullptr || *namelen < static_cast<int>(sizeof(SOCKADDR_IN))) {
        return Fail(WSAEFAULT);
    }
    DWORD nAddress = 0;
    WORD nPort = 0;
    int nError = 0;
    if (!WinSockPosix::GetName(static_cast<int>(s), &nAddress, &nPort, &nError)) return Fail(nError);
    WriteAddress(name, namelen, nAddress, nPort);
    return 0;
}

int bind(SOCKET s, const SOCKADDR* name, int namelen) {
    if (!CheckSocket(s)) return SOCKET_ERROR;
    DWORD nAddress = 0;
    WORD nPort = 0;
    // ReadAddress has already set the error, so the plain result is returned without Fail.
    if (!ReadAddress(name, namelen, nAddress, nPort)) return SOCKET_ERROR;
    int nError = 0;
    if (!WinSockPosix::Bind(static_cast<int>(s), nAddress, nPort, &nError)) return Fail(nError);
    return 0;
}

int sendto(SOCKET s, const char* buf, int len, int /*flags*/, const SOCKADDR* to, int tolen) {
    if (!CheckSocket(s)) return SOCKET_ERROR;
    // A null buffer is allowed with length 0, which sends an empty datagram.
    if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
    DWORD nAddress = 0;
    WORD nPort = 0;
    if (!ReadAddress(to, tolen, nAddress, nPort)) return SOCKET_ERROR;
    int nError = 0;
    int n = WinSockPosix::SendTo(static_cast<int>(s), buf, len, nAddress, nPort, &nError);
    return n < 0 ? Fail(nError) : n;
}

int recvfrom(SOCKET s, char* buf, int len, int flags, SOCKADDR* from, int* fromlen) {
    if (!CheckSocket(s)) return SOCKET_ERROR;
    if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
    // The sender's address is optional, but if it is wanted, its length must be given and large
    // enough.
    if (from != nullptr && (fromlen == nullptr || *fromlen < static_cast<int>(sizeof(SOCKADDR_IN)))) {
        return Fail(WSAEFAULT);
    }
    // MSG_PEEK is the one flag taken; any other bit is refused.
    if ((flags & ~MSG_PEEK) != 0) return Fail(WSAEINVAL);
    DWORD nAddress = 0;
    WORD nPort = 0;
    int nError = 0;
    int n =
        WinSockPosix::ReceiveFrom(static_cast<int>(s), buf, len, (flags & MSG_PEEK) != 0, &nAddress, &nPort, &nError);
    if (n < 0) return Fail(nError);
    // Written before the size test, so the caller learns the sender even when the datagram did not
    // fit.
    WriteAddress(from, fromlen, nAddress, nPort);
    // A count above len means the datagram was larger than the buffer: 300 bytes for a buffer of
    // 256 fail with WSAEMSGSIZE.
    if (n > len) return Fail(WSAEMSGSIZE);
    return n;
}

// Reversing the bytes is its own inverse, so both directions share one function: 0x1F90 becomes
// 0x901F and back again.
WORD htons(WORD n) { return WinSockPosix::SwapShort(n); }
WORD ntohs(WORD n) { return WinSockPosix::SwapShort(n); }
DWORD htonl(DWORD n) { return WinSockPosix::SwapLong(n); }
DWORD ntohl(DWORD n) { return WinSockPosix::SwapLong(n); }
