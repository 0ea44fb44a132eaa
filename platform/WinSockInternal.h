// Between the socket calls (WinSock.cpp, which cannot see the POSIX
// declarations) and their POSIX side (WinSockPosix.cpp, which cannot see the
// socket declarations): plain numbers only. Addresses and ports are in
// network byte order; a failure answers -1 and sets *pError to a WSA number.
#pragma once

#include "WinTypes.h"

namespace WinSockPosix {

int Open(int nType, int* pError);
void Close(int nSocket);
bool SetNonBlocking(int nSocket, bool bOn, int* pError);
bool Bind(int nSocket, DWORD nAddress, WORD nPort, int* pError);
bool GetName(int nSocket, DWORD* pAddress, WORD* pPort, int* pError);
int SendTo(int nSocket, const void* pData, int nLength, DWORD nAddress, WORD nPort, int* pError);
// The datagram's whole length (more than nLength when it was cut).
int ReceiveFrom(int nSocket, void* pData, int nLength, bool bPeek, DWORD* pAddress, WORD* pPort, int* pError);

// The host lookup: the task number, 0 when the lookup could not start.
UINT_PTR StartLookup(HWND hWnd, UINT nMessage, const char* szName, char* pBuffer, int nLength, int* pError);
bool CancelLookup(UINT_PTR nTask);

WORD SwapShort(WORD n);
DWORD SwapLong(DWORD n);

}  // namespace WinSockPosix
