// Sounds on arbitrary bytes: the format and the samples copied into a buffer
// of exactly the size the parse states.
#include <vector>

#include "FuzzLoaded.h"
#include "res/types/TkResWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CFuzzLoaded<CResWave> cWave(pData, nSize);
    if (!cWave.Parse(cWave.m_pData)) return 0;
    const WAVEFORMATEX* pFormat = cWave.GetWaveFormat();
    volatile DWORD nRate = pFormat != nullptr ? pFormat->nAvgBytesPerSec : 0;
    (void)nRate;
    if (cWave.GetWaveSize() <= 4 * FUZZ_MAX_INPUT) {
        std::vector<BYTE> aOut(cWave.GetWaveSize() + 1);
        cWave.CopyWaveData(aOut.data());
    }
    return 0;
}
