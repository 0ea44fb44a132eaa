// The chunk stand-in the creatures' shattering makes until chunks fly.
#include "projectiles/GameChunk.h"

std::vector<WORD>& CGameChunk::MadeLog() {
    static std::vector<WORD> s_aMade;
    return s_aMade;
}

void CGameChunk::Make(WORD nAnimationId, BYTE /*nColor*/, CGameArea* /*pArea*/, const POINT& /*pt*/,
                      const POINT& /*ptOffset*/, LONG /*nHeight*/, LONG /*nSpeed*/) {
    MadeLog().push_back(nAnimationId);
}
