// The part of the socket service that the game's matchmaking client uses:
// starting and ending the service, an asynchronous host lookup answered by a
// message to a window, and non-blocking IPv4 UDP sockets.
//
// Differences from the original, where the game does not depend on them:
// - Only IPv4 exists. socket() makes datagram and stream sockets; only
//   datagram sockets can send and receive here.
// - A socket is a plain number that stays valid until closesocket; the
//   last WSACleanup does not close the sockets still open.
// - The lookup's task handle is a number, not a kernel object: it is never
//   closed. A lookup needs a live window to answer; a name that cannot be a
//   host name is answered WSAHOST_NOT_FOUND without asking the resolver.
//
// Every call is safe from any thread, but a socket must not be closed while
// another thread still uses it. WSAGetLastError is per thread.
#pragma once

#include "WinSockErrors.h"
#include "WinTypes.h"

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET (~static_cast<SOCKET>(0))
#define SOCKET_ERROR (-1)

#define AF_INET 2
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17
#define INADDR_ANY 0u
#define MSG_PEEK 0x2
#define FIONBIO (static_cast<long>(0x8004667Eu))
// What WSAAsyncGetHostByName writes needs at most this much room.
#define MAXGETHOSTSTRUCT 1024

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    WORD iMaxSockets;
    WORD iMaxUdpDg;
    char* lpVendorInfo;
};

// An IPv4 address in network byte order.
struct IN_ADDR {
    DWORD s_addr;
};

struct SOCKADDR {
    WORD sa_family;
    char sa_data[14];
};

struct SOCKADDR_IN {
    SHORT sin_family;
    WORD sin_port;  // network byte order
    IN_ADDR sin_addr;
    char sin_zero[8];
};

// A host entry as the lookup writes it into the caller's buffer: the list
// of addresses ends with a null pointer, each entry points at h_length (4)
// bytes in network order.
struct HOSTENT {
    char* h_name;
    char** h_aliases;
    SHORT h_addrtype;
    SHORT h_length;
    char** h_addr_list;
};

// The completion message's lParam: the buffer length needed in the low word,
// the error (0 for none) in the high word.
#define WSAMAKEASYNCREPLY(buflen, error) MAKELONG(buflen, error)
#define WSAGETASYNCBUFLEN(lParam) LOWORD(lParam)
#define WSAGETASYNCERROR(lParam) HIWORD(lParam)

// Versions up to 2.2 are granted as asked; 0 or an error number.
int WSAStartup(WORD wVersionRequested, WSADATA* lpWSAData);
// Ends one WSAStartup; SOCKET_ERROR (WSANOTINITIALISED) without one.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int nError);

// Looks the name up on a thread of its own, writes the host entry into the
// buffer and posts wMsg to the window with the task handle as wParam. The
// buffer (aligned for pointers) must stay valid until the message is posted
// or the request is cancelled. NULL (with the error) without a started
// service, a window or an aligned buffer.
HANDLE WSAAsyncGetHostByName(HWND hWnd, UINT wMsg, const char* name, char* buf, int buflen);
// After it returns, the task writes nothing more and posts nothing;
// SOCKET_ERROR (WSAEINVAL) for a task that has already answered.
int WSACancelAsyncRequest(HANDLE hAsyncTaskHandle);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
// FIONBIO only.
int ioctlsocket(SOCKET s, long cmd, DWORD* argp);
// The address of a bound socket (the port chosen when port 0 was asked).
int getsockname(SOCKET s, SOCKADDR* name, int* namelen);
// Without SO_REUSEADDR: a port already bound gives WSAEADDRINUSE.
int bind(SOCKET s, const SOCKADDR* name, int namelen);
int sendto(SOCKET s, const char* buf, int len, int flags, const SOCKADDR* to, int tolen);
// A datagram longer than the buffer fills it and answers SOCKET_ERROR with
// WSAEMSGSIZE; without MSG_PEEK the datagram is gone all the same. Nothing
// waiting on a non-blocking socket is WSAEWOULDBLOCK.
int recvfrom(SOCKET s, char* buf, int len, int flags, SOCKADDR* from, int* fromlen);

WORD htons(WORD n);
WORD ntohs(WORD n);
DWORD htonl(DWORD n);
DWORD ntohl(DWORD n);
