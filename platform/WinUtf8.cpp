/*
 * Decodes UTF-8 into code points and converts legacy code-page text into UTF-8, putting '?' where
 * the input is malformed rather than giving up on the rest. The decoder is a hand-written loop
 * over the bytes. The converter maps the character set number to an iconv page name and runs the
 * text through a descriptor that it opens and closes within the call, so no state is kept between
 * calls.
 */
#include "WinUtf8.h"

#include <iconv.h>

#include <cerrno>

std::vector<uint32_t> PlatformDecodeUtf8(const char* szText, size_t nLength) {
    std::vector<uint32_t> lCodes;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(szText);
    size_t i = 0;
    while (i < nLength) {
        unsigned char nLead = p[i];
        size_t nBytes = 0;
        uint32_t nCode = 0;
        uint32_t nMinimum = 0;
        if (nLead < 0x80) {
            nBytes = 1;
            nCode = nLead;
        } else if (nLead >= 0xC2 && nLead <= 0xDF) {
            nBytes = 2;
            nCode = nLead & 0x1F;
            nMinimum = 0x80;
        } else if (nLead >= 0xE0 && nLead <= 0xEF) {
            nBytes = 3;
            nCode = nLead & 0x0F;
            nMinimum = 0x800;
        } else if (nLead >= 0xF0 && nLead <= 0xF4) {
            nBytes = 4;
            nCode = nLead & 0x07;
            nMinimum = 0x10000;
        }
        // nBytes is still 0 for a byte that cannot lead: a stray continuation byte, 0xC0, 0xC1 or
        // anything above 0xF4. The length test comes first, so the loop below never reads past
        // nLength.
        bool bValid = nBytes != 0 && i + nBytes <= nLength;
        for (size_t k = 1; bValid && k < nBytes; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                bValid = false;
            else
                nCode = (nCode << 6) | (p[i + k] & 0x3F);
        }
        // Only one byte is skipped after a failure, so decoding picks up again at the next
        // possible lead. E0 80 80 gives code 0, below the minimum 0x800, hence '?'; the two 0x80
        // bytes then fail as leads, making three '?' in all.
        if (!bValid || nCode < nMinimum || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF)) {
            lCodes.push_back('?');
            i += 1;
            continue;
        }
        lCodes.push_back(nCode);
        i += nBytes;
    }
    return lCodes;
}

namespace {

const char* CodePageOfCharSet(int nCharSet) {
    switch (nCharSet) {
        case 0:
            return "CP1252";
        case 77:
            return "MACINTOSH";
        case 128:
            return "CP932";
        case 129:
            return "CP949";
        case 130:
            return "JOHAB";
        case 134:
            return "GBK";
        case 136:
            return "BIG5";
        case 161:
            return "CP1253";
        case 162:
            return "CP1254";
        case 163:
            return "CP1258";
        case 177:
            return "CP1255";
        case 178:
            return "CP1256";
        case 186:
            return "CP1257";
        case 204:
            return "CP1251";
        case 222:
            return "CP874";
        case 238:
            return "CP1250";
        case 255:
            return "IBM437";
        default:
            return nullptr;
    }
}

}  // namespace

std::string PlatformCharSetToUtf8(int nCharSet, const std::string& sText) {
    const char* szPage = CodePageOfCharSet(nCharSet);
    bool bAscii = true;
    for (char c : sText) {
        bAscii = bAscii && static_cast<unsigned char>(c) < 0x80;
    }
    if (szPage == nullptr || bAscii) {
        return sText;
    }
    iconv_t cd = iconv_open("UTF-8", szPage);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return sText;
    }
    std::string sOut;
    char aOut[256];
    char* pIn = const_cast<char*>(sText.data());
    size_t nIn = sText.size();
    while (nIn > 0) {
        char* pOut = aOut;
        size_t nOut = sizeof(aOut);
        size_t nResult = iconv(cd, &pIn, &nIn, &pOut, &nOut);
        sOut.append(aOut, static_cast<size_t>(pOut - aOut));
        // E2BIG only means that aOut is full, and the next round carries on with an empty buffer.
        // After other errors pIn stands at the offending byte, which has to be stepped over or the
        // loop would never end.
        if (nResult == static_cast<size_t>(-1) && errno != E2BIG) {
            // A byte the code page does not define, or a sequence cut short.
            sOut += '?';
            ++pIn;
            --nIn;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* pOut = aOut;
    size_t nOut = sizeof(aOut);
    // A null input flushes the converter, which may hold back the last character in case a
    // combining mark follows it.
    iconv(cd, nullptr, nullptr, &pOut, &nOut);
    sOut.append(aOut, static_cast<size_t>(pOut - aOut));
    iconv_close(cd);
    return sOut;
}
