// The pixel stores of the three surface depths: a 16-bit pixel is one word,
// a 24-bit pixel three bytes (the low three bytes of its packed value), a
// 32-bit pixel one word of four bytes. Every per-depth drawing family, images
// and primitives alike, reads and writes pixels through these.
#pragma once

#include <cstring>

#include "WinTypes.h"

template <int N>
struct CVidDepth;

template <>
struct CVidDepth<2> {
    static constexpr int BYTES = 2;
    static DWORD Get(const BYTE* p) {
        WORD v;
        std::memcpy(&v, p, 2);
        return v;
    }
    static void Put(BYTE* p, DWORD v) {
        WORD w = static_cast<WORD>(v);
        std::memcpy(p, &w, 2);
    }
};

template <>
struct CVidDepth<3> {
    static constexpr int BYTES = 3;
    static DWORD Get(const BYTE* p) {
        return p[0] | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
    }
    static void Put(BYTE* p, DWORD v) {
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        p[2] = static_cast<BYTE>(v >> 16);
    }
};

template <>
struct CVidDepth<4> {
    static constexpr int BYTES = 4;
    static DWORD Get(const BYTE* p) {
        DWORD v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static void Put(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }
};
