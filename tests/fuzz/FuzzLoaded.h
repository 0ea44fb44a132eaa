// A typed resource whose bytes the fuzzer supplies, parsed without the
// resource manager: the bytes are the object's own and freed with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "WinDebug.h"
#include "res/TkRes.h"

// Larger inputs say nothing more about a parser.
#define FUZZ_MAX_INPUT (1u << 20)

// Logs nowhere from the first input on: a refusal is a line each, not a file
// in the folder the target runs in.
inline void FuzzLogNowhere() {
    static const bool s_bQuiet = (PlatformSetLogFile(nullptr), true);
    (void)s_bQuiet;
}

template <class TRes>
class CFuzzLoaded : public TRes {
public:
    CFuzzLoaded(const uint8_t* pBytes, size_t nSize) {
        this->m_pData = new BYTE[nSize + 1];
        if (nSize != 0) memcpy(this->m_pData, pBytes, nSize);
        this->m_nResSize = static_cast<DWORD>(nSize);
        this->m_nResSizeActual = static_cast<DWORD>(nSize);
    }
};
