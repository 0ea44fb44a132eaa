// Decoding of the UTF-8 text that SDL reports, shared by the character
// messages and the input method; and text in the code page of a Windows
// character set turned into the UTF-8 the toolkits draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The code points of the first nLength bytes of UTF-8 text; every malformed
// byte (bad lead, cut sequence, overlong form, surrogate) stands for '?'.
std::vector<uint32_t> PlatformDecodeUtf8(const char* szText, size_t nLength);

// Text in the code page of a Windows font character set (0 ANSI, 204 Russian,
// 128 Shift-JIS and the others) as UTF-8; a byte or sequence the code page
// does not define becomes '?'. The default character set (1), and sets
// without a code page of their own, mean the system's: the text as it is.
std::string PlatformCharSetToUtf8(int nCharSet, const std::string& sText);

// Text between UTF-8 and the system's code page (the page of the system
// language, as the input method uses it; Latin-1 elsewhere), '?' for what
// the other side cannot hold.
std::string PlatformUtf8ToSystemText(const std::string& sUtf8);
std::string PlatformSystemTextToUtf8(const std::string& sText);
