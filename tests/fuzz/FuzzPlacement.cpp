// The body that announces a creature to the other players, on arbitrary
// bytes: a body that reads names a creature that writes the same fields
// again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzLoaded.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CResRef cName;
    CResRef cArea;
    POINT pt = {0, 0};
    BYTE nAllegiance = 0;
    if (!CGameSprite::UnmarshalPlacement(pData, static_cast<DWORD>(nSize), cName, cArea, pt, nAllegiance)) return 0;
    if (cArea.IsEmpty()) abort();
    // The same creature in an area of that name announces itself alike.
    CGameArea cPlace(0);
    cPlace.m_resRef = cArea;
    CGameSprite cSprite;
    cSprite.SetResRef(cName);
    cSprite.m_pArea = &cPlace;
    cSprite.m_pos = pt;
    cSprite.m_startType.m_nEA = nAllegiance;
    BYTE aBody[CGameSprite::STATICBUFFERSIZE_CGAMESPRITE];
    DWORD nBody = 0;
    const BOOL bWritten = cSprite.MarshalPlacement(aBody, nBody);
    cSprite.m_pArea = nullptr;
    if (!bWritten) abort();
    CResRef cName2;
    CResRef cArea2;
    POINT pt2 = {0, 0};
    BYTE nAllegiance2 = 0;
    if (!CGameSprite::UnmarshalPlacement(aBody, nBody, cName2, cArea2, pt2, nAllegiance2)) abort();
    if (cName2.IsNotEqual(cName) || cArea2.IsNotEqual(cArea) || pt2.x != pt.x || pt2.y != pt.y ||
        nAllegiance2 != nAllegiance) {
        abort();
    }
    return 0;
}
