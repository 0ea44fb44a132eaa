// The creature records of area files on arbitrary bytes: each record that
// passes the area file's checks goes into a creature built from its embedded
// file (or an empty one), which writes its record and file again; what it
// writes must read back into the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzLoaded.h"
#include "areas/AreaFile.h"
#include "creatures/GameSprite.h"

namespace {

// More records say nothing more about the reader.
constexpr DWORD MAX_RECORDS = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    FuzzLogNowhere();
    CAreaFile c;
    CString sWhy;
    if (!c.Open(pData, static_cast<DWORD>(nSize), sWhy)) return 0;
    const DWORD nCount = c.GetSections().m_nCreatures;
    for (DWORD i = 0; i < nCount && i < MAX_RECORDS; i++) {
        CAreaFileCreature r;
        if (!c.GetCreature(i, r) || !c.CheckCreature(r, sWhy)) continue;
        CGameSprite cFirst;
        const BYTE* pFile = c.GetEmbeddedCreature(r);
        if (pFile != nullptr) cFirst.Unmarshal(pFile, r.m_creatureSize, r.m_orientation);
        cFirst.UnmarshalAreaCreature(r);
        CAreaFileCreature rWritten;
        std::vector<BYTE> aFile;
        cFirst.MarshalAreaCreature(rWritten, aFile);

        CGameSprite cSecond;
        if (!cSecond.Unmarshal(aFile.data(), static_cast<DWORD>(aFile.size()), rWritten.m_orientation)) abort();
        cSecond.UnmarshalAreaCreature(rWritten);
        CAreaFileCreature rAgain;
        std::vector<BYTE> aAgain;
        cSecond.MarshalAreaCreature(rAgain, aAgain);
        if (memcmp(&rAgain, &rWritten, sizeof(rAgain)) != 0) abort();
    }
    return 0;
}
