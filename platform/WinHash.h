// SHA-256 and its keyed form, HMAC-SHA-256: a joining player proves that it
// knows the session's password without sending it.
#pragma once

#include <cstddef>

#include "WinTypes.h"

#define SHA256_SIZE 32

void Sha256(const void* pData, size_t nSize, BYTE aDigest[SHA256_SIZE]);
void HmacSha256(const void* pKey, size_t nKeySize, const void* pData, size_t nSize, BYTE aDigest[SHA256_SIZE]);
// Compares without an early exit, so the time taken tells nothing of where
// two secrets differ.
BOOL ConstantTimeEqual(const void* pA, const void* pB, size_t nSize);
// Bytes from the system's source of unpredictable numbers (for nonces and
// session identifiers, which must not be guessable; the game's generator is
// for repeatable play). FALSE when the system gave too few.
BOOL SystemRandomBytes(void* pOut, size_t nSize);
