// An area's spawn settings on arbitrary bytes: read as an INI document, then
// built into a spawn list, its events and their critter entries walked.
#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "objects/Spawn.h"
#include "res/types/TkMemINI.h"

namespace {

// Unsigned, so the sum wraps instead of overflowing.
volatile DWORD s_nSink;

void Walk(CSpawnEvent* pEvent) {
    if (pEvent == nullptr) return;
    POSITION pos = pEvent->GetHeadPosition();
    while (pos != nullptr) {
        CSpawnCritter* p = pEvent->GetCritter(pos);
        s_nSink = s_nSink + static_cast<DWORD>(p->mSpawnPoints.GetSize()) + static_cast<DWORD>(p->mCreFiles.GetSize()) +
                  p->mSpec.m_nEA;
        for (int i = 0; i < p->mSpawnPoints.GetSize(); i++) {
            s_nSink = s_nSink + static_cast<DWORD>(p->mSpawnPoints.GetPoint(i)->m_x);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CMemINI cIni;
    cIni.ParseBytes(pData, static_cast<DWORD>(nSize));
    CSpawnList cList(&cIni);
    POSITION pos = cList.GetHeadPosition();
    while (pos != nullptr) Walk(cList.GetEvent(pos));
    Walk(cList.mpEnterEvent);
    Walk(cList.mpExitEvent);
    return 0;
}
