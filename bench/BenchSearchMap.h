// The search maps of the area benchmarks: a bitmap resource over bytes a
// benchmark made, and a map of walled rooms.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "BitmapWriter.h"
#include "res/types/TkResBitmap.h"

// A bitmap resource over bytes the benchmark made, parsed without the
// resource manager.
class CBenchBitmap : public CResBitmap {
public:
    explicit CBenchBitmap(const std::vector<uint8_t>& aBytes) {
        m_pData = new BYTE[aBytes.size()];
        memcpy(m_pData, aBytes.data(), aBytes.size());
        m_nResSize = static_cast<DWORD>(aBytes.size());
        m_nResSizeActual = static_cast<DWORD>(aBytes.size());
        Parse(m_pData);
    }
};

// nGrid by nGrid squares in rooms of 20 by 20 with walls of one square, each
// wall with a gap, as the bitmap writer writes them.
inline std::vector<uint8_t> BenchRoomsImage(LONG nGrid) {
    SBitmapSource cSource;
    cSource.nWidth = nGrid;
    cSource.nHeight = nGrid;
    cSource.nBits = 4;
    for (LONG y = 0; y < nGrid; y++) {
        for (LONG x = 0; x < nGrid; x++) {
            const bool bWall = (x % 20 == 0 && y % 20 != 10) || (y % 20 == 0 && x % 20 != 10);
            cSource.aPixels.push_back(bWall ? 0 : 1);
        }
    }
    return CBitmapWriter::WriteBitmap(cSource);
}
