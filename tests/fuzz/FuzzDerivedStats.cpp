// The derived statistics from outside: a block from a peer of any length, and
// a whole block padded or cut to size; base statistics from a creature file
// rebuilt, added to and clamped for every class, and read back by number.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "creatures/GameSprite.h"
#include "rules/DerivedStats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > (1u << 16)) return 0;
    CDerivedStats cBonus;
    cBonus.Unmarshal(pData, static_cast<DWORD>(nSize));
    BYTE aBlock[CDERIVEDSTATS_BLOCK_SIZE] = {};
    memcpy(aBlock, pData, nSize < sizeof(aBlock) ? nSize : sizeof(aBlock));
    cBonus.Unmarshal(aBlock, sizeof(aBlock));

    CGameSprite cSprite;
    memcpy(cSprite.m_baseStats, pData, nSize < sizeof(cSprite.m_baseStats) ? nSize : sizeof(cSprite.m_baseStats));
    cSprite.m_typeAI.m_nClass = nSize > 0 ? pData[0] % 20 : 0;
    CDerivedStats& cStats = cSprite.m_derivedStats;
    cStats.Reload(&cSprite, cSprite.m_baseStats, nullptr, nullptr);
    cStats.AddBonuses(cBonus);
    for (SHORT n = -1; n <= CDERIVEDSTATS_MAX_STAT + 1; n++) cStats.GetStat(n);
    for (BYTE nClass = 0; nClass < 20; nClass++) {
        cStats.GetAverageLevel(nClass);
        cStats.GetHighestLevel(nClass);
        cStats.GetPriestCastingLevel(nClass);
        cStats.GetWizardCastingLevel(nClass);
    }
    BYTE* pOut = nullptr;
    LONG nOut = 0;
    cStats.Marshal(&pOut, &nOut);
    CDerivedStats cEcho;
    cEcho.Unmarshal(pOut, static_cast<DWORD>(nOut));
    delete[] pOut;
    return 0;
}
