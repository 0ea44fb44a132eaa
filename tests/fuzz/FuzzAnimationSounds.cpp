// Sound settings documents on arbitrary bytes: every key's value read as a
// list of sound names paired with the frame numbers of its frame key.
#include <vector>

#include "FuzzIniEntries.h"
#include "creatures/GameSprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    FuzzEachIniEntry(pData, nSize, [](CMemINI& cIni, CMemINISection& cSection, CMemINIEntry& cEntry) {
        CMemINIEntry* pFrames = cIni.GetEntry(cSection.m_sName, cEntry.m_sKey + "frame");
        std::vector<CSpriteAnimationSound> aList;
        CGameSprite::ParseAnimationSoundList(cEntry.m_sValue, pFrames != nullptr ? pFrames->m_sValue : CString(), aList);
    });
    return 0;
}
