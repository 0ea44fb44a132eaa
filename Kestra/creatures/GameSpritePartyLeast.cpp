// What the party's orders ask of a creature: stopping where it stands, its
// mark on a search map, its voice channel; the portrait overlay and the class
// fall of a reputation drop are the least until the portraits and the fallen
// classes come.
#include "KestraTalvik.h"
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
constexpr SHORT SEQUENCE_READY = 7;
// The size of a creature whose animation is not there: the animations'
// own default.
constexpr BYTE DEFAULT_PERSONAL_SPACE = 3;

BYTE PersonalSpace(CGameSprite* p) {
    return p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : DEFAULT_PERSONAL_SPACE;
}

}  // namespace

void CGameSprite::SetVoiceChannel() { m_sndVoice.SetChannel(GetVoiceChannel(), m_pArea); }

void CGameSprite::RenderPortraitOverlay(CVidMode* /*pVidMode*/, INT /*nSurface*/, const RECT& /*rArea*/) {}

// The class rules of a fall come with the class and level rules.
void CGameSprite::CheckReputationFall() {}

void CGameSprite::StopWhereItStands() {
    FreeCurrentPath();
    DropSearchRequest();
    ClearActions(FALSE);
    SetCurrAction(CAIAction());
    SetSequence(SEQUENCE_READY);
    m_posOrderMarker = {-1, -1};
    m_bDestMarkerShown = FALSE;
}

void CGameSprite::RemoveFromSearchMap(CSearchBitmap* pMap) {
    if (pMap == nullptr) return;
    const POINT pt = {m_pos.x / CSearchBitmap::SQUARE_WIDTH, m_pos.y / CSearchBitmap::SQUARE_HEIGHT};
    pMap->RemoveObject(pt, PersonalSpace(this), m_bCanBeShoved, &m_searchMapState);
}

void CGameSprite::AddToSearchMap(CSearchBitmap* pMap) {
    if (pMap == nullptr) return;
    const POINT pt = {m_pos.x / CSearchBitmap::SQUARE_WIDTH, m_pos.y / CSearchBitmap::SQUARE_HEIGHT};
    pMap->AddObject(pt, PersonalSpace(this), m_bCanBeShoved, &m_searchMapState);
}
