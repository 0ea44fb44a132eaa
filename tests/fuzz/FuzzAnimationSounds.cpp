// Sound settings documents on arbitrary bytes: every key's value read as a
// list of sound names paired with the frame numbers of its frame key.
#include <vector>

#include "FuzzLoaded.h"
#include "creatures/GameSprite.h"
#include "res/types/TkMemINI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CMemINI cIni;
    cIni.ParseBytes(pData, static_cast<DWORD>(nSize));
    POSITION pos = cIni.GetHeadPosition();
    while (pos != nullptr) {
        CMemINISection* pSection = static_cast<CMemINISection*>(cIni.GetNext(pos));
        POSITION posEntry = pSection->GetHeadPosition();
        while (posEntry != nullptr) {
            CMemINIEntry* pEntry = static_cast<CMemINIEntry*>(pSection->GetNext(posEntry));
            CMemINIEntry* pFrames = cIni.GetEntry(pSection->m_sName, pEntry->m_sKey + "frame");
            std::vector<CSpriteAnimationSound> aList;
            CGameSprite::ParseAnimationSoundList(pEntry->m_sValue, pFrames != nullptr ? pFrames->m_sValue : CString(),
                                                 aList);
        }
    }
    return 0;
}
