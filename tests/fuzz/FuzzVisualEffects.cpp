// The bytes of a visual effect and of an overlay, arbitrary: refused (too
// short, a table outside the bytes) or read into an object whose fields and
// components are then walked.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzLoaded.h"
#include "projectiles/VisualEffect.h"

namespace {

// Unsigned, so that summing whatever the bytes hold wraps instead of
// overflowing.
volatile DWORD s_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    std::unique_ptr<CVisualEffect> pEffect(CVisualEffect::FromData(pData, static_cast<DWORD>(nSize)));
    if (pEffect != nullptr) {
        for (POSITION pos = pEffect->m_lComponents.GetHeadPosition(); pos != nullptr;) {
            const CVEFComponent* c = pEffect->m_lComponents.GetNext(pos);
            s_nSink = s_nSink + static_cast<DWORD>(c->m_aValues[49]) + static_cast<DWORD>(c->m_cResRef.GetData()[7]);
        }
        s_nSink = s_nSink + static_cast<DWORD>(pEffect->m_nSpeed);
    }
    std::unique_ptr<CVEFVidCell> pCell(CVEFVidCell::FromData(pData, static_cast<DWORD>(nSize), CResRef("FUZZ")));
    if (pCell != nullptr) {
        for (LONG t = 0; t < 4; t++) pCell->AdvanceFrame(t);
        pCell->SetFacing(pCell->m_nFacingStart);
        s_nSink = s_nSink + static_cast<DWORD>(pCell->GetSequenceForFacing(pCell->m_nFacingStart & 15)) +
                  static_cast<DWORD>(pCell->m_nFrameRate);
    }
    return 0;
}
