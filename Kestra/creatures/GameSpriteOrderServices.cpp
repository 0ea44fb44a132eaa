// What the party's orders ask of a creature: stopping where it stands, its
// mark on a search map, its voice channel.
#include "KestraTalvik.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "areas/SearchRequest.h"
#include "creatures/GameSprite.h"
#include "creatures/GameStatsSprite.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "script/AIAction.h"

namespace {

// The sequence of a creature that stands.
}  // namespace

void CGameSprite::SetVoiceChannel() { m_sndVoice.SetChannel(GetVoiceChannel(), m_pArea); }

void CGameSprite::StopWhereItStands() {
    FreeCurrentPath();
    DropSearchRequest();
    ClearActions(FALSE);
    SetCurrAction(CAIAction());
    SetSequence(CGameAnimationType::SEQ_READY);
    m_posOrderMarker = {-1, -1};
    m_bDestMarkerShown = FALSE;
    m_bGroupOrder = FALSE;
}

// The group lifts its members' marks off the map of the area on screen while
// it works out their places; a member standing in that area has its own mark
// lifted and put back, from the cell it was made in. A map of another area
// holds no mark of this creature.
void CGameSprite::RemoveFromSearchMap(CSearchBitmap* pMap) {
    if (pMap == nullptr || m_pArea == nullptr || pMap != &m_pArea->m_cSearchBitmap) return;
    RemoveSearchMark();
}

void CGameSprite::AddToSearchMap(CSearchBitmap* pMap) {
    if (pMap == nullptr || m_pArea == nullptr || pMap != &m_pArea->m_cSearchBitmap) return;
    AddSearchMark();
}
