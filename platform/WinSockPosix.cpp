// The POSIX side of the socket calls: IPv4 sockets and the host lookup on a
// thread of its own.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WinSockErrors.h"
#include "WinSockInternal.h"
#include "WinWindow.h"

namespace WinSockPosix {

namespace {

// Turns plain numbers into POSIX IPv4 socket calls and runs each host lookup on a detached thread
// that answers with a window message. The socket calls return a failure and put errno, translated
// by ErrorOf, into *pError. A lookup passes from StartLookup through a shared table to RunLookup,
// which resolves the name, fills the caller's buffer and posts the answer. Whoever removes the
// table entry first under its mutex, the thread or CancelLookup, decides whether an answer is
// sent. Addresses and ports stay in network byte order.
int ErrorOf(int nErrno) {
    switch (nErrno) {
        case EINTR:
            return WSAEINTR;
        case EACCES:
        case EPERM:
            return WSAEACCES;
        case EFAULT:
            return WSAEFAULT;
        case EINVAL:
            return WSAEINVAL;
        case EMFILE:
        case ENFILE:
            return WSAEMFILE;
        // Where both names have one value, a second case label would not compile, so EWOULDBLOCK
        // is listed only where it differs.
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return WSAEWOULDBLOCK;
        case EINPROGRESS:
            return WSAEINPROGRESS;
        case EBADF:
        case ENOTSOCK:
            return WSAENOTSOCK;
        case EMSGSIZE:
            return WSAEMSGSIZE;
        case EPROTONOSUPPORT:
            return WSAEPROTONOSUPPORT;
        case EAFNOSUPPORT:
            return WSAEAFNOSUPPORT;
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EADDRNOTAVAIL:
            return WSAEADDRNOTAVAIL;
        case ENETDOWN:
            return WSAENETDOWN;
        case ENETUNREACH:
            return WSAENETUNREACH;
        case ECONNRESET:
        // WinSockErrors.h has no number for a refused connection, so it is reported as a reset.
        case ECONNREFUSED:
            return WSAECONNRESET;
        case ENOBUFS:
        case ENOMEM:
            return WSAENOBUFS;
        case EHOSTUNREACH:
            return WSAEHOSTUNREACH;
        default:
            return WSAEINVAL;
    }
}

// Takes both values already in network order; swapping here would undo the caller's htons.
sockaddr_in MakeAddress(DWORD nAddress, WORD nPort) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = nPort;
    a.sin_addr.s_addr = nAddress;
    return a;
}

// ---- The host lookup ----

// What the caller's buffer receives; the same layout as the socket calls'
// HOSTENT, which WinSock.cpp checks.
struct SHostEntryLayout {
    char* h_name;
    char** h_aliases;
    SHORT h_addrtype;
    SHORT h_length;
    char** h_addr_list;
};

// With 16 addresses and a 253-character name, the entry on a 64-bit build takes 32 + 17*8 + 8 +
// 16*4 + 254 = 494 bytes, inside MAXGETHOSTSTRUCT. Check this sum again before raising either
// limit.
const size_t LOOKUP_MAX_ADDRESSES = 16;
const size_t LOOKUP_MAX_NAME = 253;

struct SLookup {
    HWND hWnd;
    UINT nMessage;
    std::string sName;
    // The caller's memory, not owned here; it is written only under the table's mutex while the
    // lookup is still listed.
    char* pBuffer;
    int nLength;
};

// The lookups still running; a cancelled one is taken out, so its thread
// finds nothing to write into and nobody to tell.
struct SLookups {
    std::mutex mutex;
    std::map<UINT_PTR, SLookup> mapActive;
    // Starts at 1 because 0 is StartLookup's failure answer.
    UINT_PTR nNextTask = 1;
};

// Left on the heap on purpose: a detached thread may still be running while the program exits, and
// must not find the mutex or the map destroyed.
SLookups& Lookups() {
    static SLookups* s_pLookups = new SLookups();
    return *s_pLookups;
}

// Only letters, digits, dots and hyphens make a host name or an address:
// anything else is refused before the resolver sees it.
bool IsHostName(const std::string& sName) {
    if (sName.empty() || sName.size() > LOOKUP_MAX_NAME) return false;
    for (char c : sName) {
        bool bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!bOk) return false;
    }
    return true;
}

// Blocks for as long as the resolver does, so it must be called without the table's mutex. Returns
// 0 only with at least one address in the list.
int Resolve(const std::string& sName, std::vector<DWORD>& aAddresses) {
    if (!IsHostName(sName)) return WSAHOST_NOT_FOUND;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing an address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* pList = nullptr;
    int nResult = getaddrinfo(sName.c_str(), nullptr, &hints, &pList);
    if (nResult != 0) {
        switch (nResult) {
            case EAI_AGAIN:
                return WSATRY_AGAIN;
            case EAI_MEMORY:
                return WSAENOBUFS;
            case EAI_NONAME:
                return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
            case EAI_NODATA:
                return WSANO_DATA;
#endif
            default:
                return WSANO_RECOVERY;
        }
    }
    for (addrinfo* p = pList; p != nullptr && aAddresses.size() < LOOKUP_MAX_ADDRESSES; p = p->ai_next) {
        if (p->ai_family != AF_INET || p->ai_addr == nullptr || p->ai_addrlen < sizeof(sockaddr_in)) continue;
        sockaddr_in a;
        memcpy(&a, p->ai_addr, sizeof(a));
        bool bSeen = false;
        for (DWORD n : aAddresses) bSeen = bSeen || n == a.sin_addr.s_addr;
        if (!bSeen) aAddresses.push_back(a.sin_addr.s_addr);
    }
    freeaddrinfo(pList);
    return aAddresses.empty() ? WSANO_DATA : 0;
}

// Rounds up to a multiple of the pointer alignment, a power of two: with 8-byte pointers 33
// becomes 40 and 32 stays 32.
size_t AlignUp(size_t n) { return (n + alignof(char*) - 1) & ~(alignof(char*) - 1); }

// Writes the entry; the bytes it needs, which may be more than the buffer.
size_t WriteHostEntry(const SLookup& l, const std::vector<DWORD>& aAddresses) {
    // Pointers come first, since they need alignment, then address bytes and name. On a 64-bit
    // build one address and the name "a.b" give nList 32, nAliases 48, nBytes 56, nName 60 and
    // nNeeded 64.
    size_t nList = AlignUp(sizeof(SHostEntryLayout));
    size_t nAliases = nList + (aAddresses.size() + 1) * sizeof(char*);
    size_t nBytes = nAliases + sizeof(char*);
    size_t nName = nBytes + aAddresses.size() * 4;
    size_t nNeeded = nName + l.sName.size() + 1;
    // Checked before the first write, so a buffer that is too small is left untouched.
    if (nNeeded > static_cast<size_t>(l.nLength)) return nNeeded;
    char* p = l.pBuffer;
    memset(p, 0, nNeeded);
    char** aList = reinterpret_cast<char**>(p + nList);
    for (size_t i = 0; i < aAddresses.size(); i++) {
        memcpy(p + nBytes + i * 4, &aAddresses[i], 4);
        aList[i] = p + nBytes + i * 4;
    }
    aList[aAddresses.size()] = nullptr;
    reinterpret_cast<char**>(p + nAliases)[0] = nullptr;
    memcpy(p + nName, l.sName.c_str(), l.sName.size() + 1);
    SHostEntryLayout* pEntry = reinterpret_cast<SHostEntryLayout*>(p);
    // These pointers are absolute addresses inside the caller's buffer; the entry cannot be copied
    // elsewhere as plain bytes.
    pEntry->h_name = p + nName;
    pEntry->h_aliases = reinterpret_cast<char**>(p + nAliases);
    pEntry->h_addrtype = AF_INET;
    pEntry->h_length = 4;
    pEntry->h_addr_list = aList;
    return nNeeded;
}

void RunLookup(UINT_PTR nTask, std::string sName) {
    std::vector<DWORD> aAddresses;
    // Resolved before the lock is taken; otherwise a slow name would hold up cancels and other
    // lookups.
    int nError = Resolve(sName, aAddresses);
    SLookups& lookups = Lookups();
    std::lock_guard<std::mutex> lock(lookups.mutex);
    auto it = lookups.mapActive.find(nTask);
    // Cancelled meanwhile: the caller may already have freed the buffer, so nothing in it may be
    // touched.
    if (it == lookups.mapActive.end()) return;
    SLookup l = it->second;
    // Removed before the answer is posted, so a cancel made on receiving the message finds no task
    // and fails.
    lookups.mapActive.erase(it);
    size_t nNeeded = 0;
    if (nError == 0) {
        nNeeded = WriteHostEntry(l, aAddresses);
        // The needed size still goes out in the message, so the caller can try again with a larger
        // buffer.
        if (nNeeded > static_cast<size_t>(l.nLength)) nError = WSAENOBUFS;
    }
    // Posted under the lock, so that a cancel that returned is never
    // followed by an answer.
    PostMessageA(l.hWnd, l.nMessage, static_cast<WPARAM>(nTask),
                 MAKELPARAM(static_cast<WORD>(nNeeded > 0xFFFF ? 0xFFFF : nNeeded), static_cast<WORD>(nError)));
}

}  // namespace

int Open(int nType, int* pError) {
    // Type 1 is a stream socket and any other number a datagram one. SOCK_CLOEXEC keeps the socket
    // from leaking into programs this process starts.
    int nSocket = socket(AF_INET, (nType == 1 ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    if (nSocket < 0) *pError = ErrorOf(errno);
    return nSocket;
}

void Close(int nSocket) { close(nSocket); }

bool SetNonBlocking(int nSocket, bool bOn, int* pError) {
    int nFlags = fcntl(nSocket, F_GETFL, 0);
    // The flags are read first and only O_NONBLOCK is changed, so other flags on the socket
    // survive.
    if (nFlags < 0 || fcntl(nSocket, F_SETFL, bOn ? nFlags | O_NONBLOCK : nFlags & ~O_NONBLOCK) < 0) {
        *pError = ErrorOf(errno);
        return false;
    }
    return true;
}

bool Bind(int nSocket, DWORD nAddress, WORD nPort, int* pError) {
    sockaddr_in a = MakeAddress(nAddress, nPort);
    if (bind(nSocket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
        *pError = ErrorOf(errno);
        return false;
    }
    return true;
}

bool GetName(int nSocket, DWORD* pAddress, WORD* pPort, int* pError) {
    sockaddr_in a = {};
    socklen_t nSize = sizeof(a);
    if (getsockname(nSocket, reinterpret_cast<sockaddr*>(&a), &nSize) != 0 || a.sin_family != AF_INET) {
        *pError = ErrorOf(errno);
        return false;
    }
    *pAddress = a.sin_addr.s_addr;
    *pPort = a.sin_port;
    return true;
}

int SendTo(int nSocket, const void* pData, int nLength, DWORD nAddress, WORD nPort, int* pError) {
    sockaddr_in a = MakeAddress(nAddress, nPort);
    // MSG_NOSIGNAL turns a broken stream connection into an error; otherwise SIGPIPE could end the
    // process.
    ssize_t n = sendto(nSocket, pData, static_cast<size_t>(nLength), MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&a), sizeof(a));
    if (n < 0) {
        *pError = ErrorOf(errno);
        return -1;
    }
    return static_cast<int>(n);
}

// The result can exceed nLength: a 600-byte datagram read into 512 bytes stores 512 and returns
// 600.
int ReceiveFrom(int nSocket, void* pData, int nLength, bool bPeek, DWORD* pAddress, WORD* pPort, int* pError) {
    sockaddr_in a = {};
    socklen_t nSize = sizeof(a);
    // MSG_TRUNC: the datagram's real length, so that a cut one is told apart.
    ssize_t n = recvfrom(nSocket, pData, static_cast<size_t>(nLength), (bPeek ? MSG_PEEK : 0) | MSG_TRUNC,
                         reinterpret_cast<sockaddr*>(&a), &nSize);
    if (n < 0) {
        *pError = ErrorOf(errno);
        return -1;
    }
    *pAddress = a.sin_addr.s_addr;
    *pPort = a.sin_port;
    return static_cast<int>(n);
}

UINT_PTR StartLookup(HWND hWnd, UINT nMessage, const char* szName, char* pBuffer, int nLength, int* pError) {
    if (szName == nullptr || pBuffer == nullptr || nLength <= 0 ||
        reinterpret_cast<uintptr_t>(pBuffer) % alignof(char*) != 0) {
        *pError = WSAEFAULT;
        return 0;
    }
    if (hWnd == nullptr || !IsWindow(hWnd)) {
        *pError = WSAEINVAL;
        return 0;
    }
    SLookups& lookups = Lookups();
    // Copies one character more than the limit at most. A 300-character name is cut to 254, which
    // IsHostName still refuses, so a shortened name is never looked up by mistake.
    std::string sName(szName, strnlen(szName, LOOKUP_MAX_NAME + 1));
    UINT_PTR nTask;
    {
        // Listed before the thread starts: a fast thread that found no entry would take the lookup
        // for cancelled and not answer.
        std::lock_guard<std::mutex> lock(lookups.mutex);
        nTask = lookups.nNextTask++;
        lookups.mapActive[nTask] = SLookup{hWnd, nMessage, sName, pBuffer, nLength};
    }
    // The resolver may take its time and cannot be interrupted: the thread
    // is left to end by itself, and a cancel only keeps it from answering.
    try {
        std::thread(RunLookup, nTask, sName).detach();
    } catch (...) {
        // No thread will answer this task, so its entry must not stay behind.
        std::lock_guard<std::mutex> lock(lookups.mutex);
        lookups.mapActive.erase(nTask);
        *pError = WSAENOBUFS;
        return 0;
    }
    return nTask;
}

// False when the task has answered, was cancelled before or never existed. If the thread is just
// writing its answer, this waits on the mutex until the message is posted.
bool CancelLookup(UINT_PTR nTask) {
    SLookups& lookups = Lookups();
    std::lock_guard<std::mutex> lock(lookups.mutex);
    return lookups.mapActive.erase(nTask) != 0;
}

// Swapping twice gives the number back, so one function serves both directions: 0x1234 becomes
// 0x3412 on a little-endian machine and stays as it is on a big-endian one.
WORD SwapShort(WORD n) { return htons(n); }
DWORD SwapLong(DWORD n) { return htonl(n); }

}  // namespace WinSockPosix
