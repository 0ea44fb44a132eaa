// An area read straight from its file into the game's first slot, the slot
// the game shows; a benchmark that cannot have its area stops at once.
#pragma once

#include <cstdlib>

#include "KestraResTypes.h"
#include "areas/GameArea.h"
#include "game/VntGame.h"

inline CGameArea* LoadBenchArea(CVntGame* pGame, const char* szName) {
    CGameArea* pArea = new CGameArea(0);
    pGame->m_gameAreas[0] = pArea;
    pGame->m_visibleArea = 0;
    pArea->m_resRef = CResRef(szName);
    CResHandleARE cArea;
    cArea.SetResRef(CResRef(szName), FALSE, TRUE);
    const BYTE* pData = cArea.Demand();
    if (pData == nullptr || !pArea->Unmarshal(pData, static_cast<LONG>(cArea.GetRes()->GetResSizeActual()), 0)) {
        abort();
    }
    cArea.Release();
    return pArea;
}
