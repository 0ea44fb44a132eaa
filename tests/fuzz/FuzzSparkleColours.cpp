// A sparkle colour table's text, arbitrary: every cell is read as a colour
// or refused, and every colour index reads its row.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzLoaded.h"
#include "projectiles/Particle.h"
#include "res/types/Tk2DArray.h"

namespace {

volatile DWORD s_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    const std::string sText(reinterpret_cast<const char*>(pData), nSize);
    C2DArray cTable;
    cTable.ParseText(CString(sText.c_str()));
    DWORD nRgb = 0;
    for (WORD nColour = 0; nColour <= 13; nColour++) {
        for (int i = 0; i < CGameSparkle::COLOR_COUNT; i++) {
            CGameSparkle::ParseColour(cTable.GetAt(i, CGameSparkle::GetColourRow(nColour)), nRgb);
            s_nSink = s_nSink + nRgb;
        }
    }
    s_nSink = s_nSink + (CGameSparkle::ParseColour(CString(sText.c_str()), nRgb) ? nRgb : 1);
    return 0;
}
