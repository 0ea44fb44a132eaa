// Decoding of the UTF-8 text that SDL reports, shared by the character
// messages and the input method.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The code points of the first nLength bytes of UTF-8 text; every malformed
// byte (bad lead, cut sequence, overlong form, surrogate) stands for '?'.
std::vector<uint32_t> PlatformDecodeUtf8(const char* szText, size_t nLength);
