// A dialog's bytes, arbitrary: read whole or refused, never read past; a
// dialog that reads has every state's condition and every reply asked.
#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "dialog/GameDialog.h"
#include "script/AIIdList.h"

namespace {

volatile DWORD s_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    static const bool s_bLists = [] {
        CAIIdList::SetSourceFolder(QV_SOURCE_DIR "/data/ids");
        return true;
    }();
    (void)s_bLists;
    CGameDialog cDialog;
    if (!cDialog.Unmarshal(pData, static_cast<DWORD>(nSize), -1, -1)) return 0;
    for (int i = 0; i < cDialog.GetStateCount(); i++) {
        CGameDialogEntry* pEntry = cDialog.GetSortedState(i);
        s_nSink = s_nSink + static_cast<DWORD>(pEntry->m_startingCondition.GetCount());
        for (int n = 0; n < pEntry->GetSize(); n++) {
            s_nSink = s_nSink + static_cast<DWORD>(pEntry->GetAt(n)->m_actions.m_actions.GetCount()) +
                      pEntry->GetAt(n)->m_nextDialog.GetData()[0];
        }
    }
    return 0;
}
