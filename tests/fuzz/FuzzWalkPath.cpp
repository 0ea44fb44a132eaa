// Paths from other players installed on a creature and walked: the bytes
// give the step count (up to the whole input, and beyond it, empty and
// negative) and the cell keys, installed with SetPath on a creature in a
// small walled area and walked until the path ends or 400 ticks pass; a
// refused path must leave the creature standing. No application runs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "BitmapWriter.h"
#include "FuzzLoaded.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "res/types/TkResBitmap.h"

namespace {

// An animation that walks with a step the input chooses.
class CFuzzAnimation : public CGameAnimationType {
public:
    explicit CFuzzAnimation(BYTE nStep) { m_moveScale = m_moveScaleDefault = nStep; }
};

// A room of 24 by 20 squares with walls round it, as a 4-bit search image.
std::vector<uint8_t> RoomImage() {
    SBitmapSource c;
    c.nWidth = 24;
    c.nHeight = 20;
    c.nBits = 4;
    c.aPixels.assign(static_cast<size_t>(c.nWidth * c.nHeight), 1);
    for (int32_t x = 0; x < c.nWidth; x++) c.aPixels[static_cast<size_t>(x)] = c.aPixels[static_cast<size_t>((c.nHeight - 1) * c.nWidth + x)] = 0;
    for (int32_t y = 0; y < c.nHeight; y++) c.aPixels[static_cast<size_t>(y * c.nWidth)] = c.aPixels[static_cast<size_t>(y * c.nWidth + c.nWidth - 1)] = 0;
    return CBitmapWriter::WriteBitmap(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT || nSize < 3) return 0;
    static const std::vector<uint8_t> s_aRoom = RoomImage();
    CFuzzLoaded<CResBitmap> cImage(s_aRoom.data(), s_aRoom.size());
    CGameArea cArea(0);
    if (!cImage.Parse(cImage.m_pData) || !cArea.m_cSearchBitmap.LoadImage(&cArea, cImage, CResRef("FUZZSR"))) {
        return 0;
    }
    cArea.m_cVantorel.m_nAreaWidth = 24 * 16;
    cArea.m_cVantorel.m_nAreaHeight = 20 * 12;
    CGameSprite* pSprite = new CGameSprite();
    pSprite->m_bDeleteOnRemove = FALSE;
    pSprite->m_animation.SetAnimationType(new CFuzzAnimation(static_cast<BYTE>(pData[0] % 24)));
    pSprite->m_pArea = &cArea;
    pSprite->m_pos = {static_cast<LONG>(pData[1]) * 2, static_cast<LONG>(pData[2])};
    pSprite->m_posFixed = {pSprite->m_pos.x * 1024, pSprite->m_pos.y * 4096 / 3};
    pSprite->AddSearchMark();

    const size_t nKeys = (nSize - 3) / 4;
    const SHORT nClaimed = static_cast<SHORT>(static_cast<int16_t>(pData[1] | (pData[2] << 8)) % 4 == 0
                                                  ? static_cast<SHORT>(nKeys)
                                                  : static_cast<SHORT>(pData[1] | (pData[2] << 8)));
    // A claimed count larger than the keys given gets an array of the claim,
    // the rest zero, as a message would after a bounds check of its body.
    const size_t nArray = nClaimed > 0 ? static_cast<size_t>(nClaimed) : 0;
    LONG* pPath = nArray > 0 ? new (std::nothrow) LONG[nArray]() : nullptr;
    for (size_t i = 0; pPath != nullptr && i < nArray && i < nKeys; i++) {
        int32_t nKey;
        memcpy(&nKey, pData + 3 + 4 * i, 4);
        pPath[i] = nKey;
    }
    const BOOL bTaken = pSprite->SetPath(pPath, nClaimed);
    for (int i = 0; i < 400 && pSprite->m_pPath != nullptr; i++) pSprite->FollowPath();
    if (!bTaken && pSprite->m_pPath != nullptr) __builtin_trap();
    pSprite->RemoveSearchMark();
    pSprite->m_pArea = nullptr;
    delete pSprite;
    return 0;
}
