#include "WinUtf8.h"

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
        bool bValid = nBytes != 0 && i + nBytes <= nLength;
        for (size_t k = 1; bValid && k < nBytes; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                bValid = false;
            else
                nCode = (nCode << 6) | (p[i + k] & 0x3F);
        }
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
