// What the party's selection and orders ask of a creature before its voices,
// feedback, walking and class rules stand: the least that keeps the party
// code's roads whole.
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

CVntGame* TheGame() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

constexpr WORD FEEDBACK_SLOWED = 14;
constexpr WORD FEEDBACK_OVERLOADED = 15;
constexpr LONG STRREF_SLOWED = 19503;
constexpr LONG STRREF_OVERLOADED = 19504;
// The sequence of a creature that stands.
constexpr SHORT SEQUENCE_READY = 7;
// The size of a creature whose animation is not there: the animations'
// own default.
constexpr BYTE DEFAULT_PERSONAL_SPACE = 3;

BYTE PersonalSpace(CGameSprite* p) {
    return p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : DEFAULT_PERSONAL_SPACE;
}

}  // namespace

void CGameSprite::Select() {
    m_bSelected = TRUE;
    if (CVntGame* pGame = TheGame()) pGame->GetGroup()->Add(m_id);
}

void CGameSprite::Unselect() {
    m_bSelected = FALSE;
    if (CVntGame* pGame = TheGame()) pGame->GetGroup()->Remove(m_id);
}

void CGameSprite::SetVoiceChannel() { m_sndVoice.SetChannel(GetVoiceChannel(), m_pArea); }

// The sound sets' lines come with the creature's voices.
void CGameSprite::PlayVoice(BYTE /*nKind*/, BOOL /*bFlag1*/, BOOL /*bFlag2*/, BOOL /*bFlag3*/) {}

void CGameSprite::FeedBack(WORD nEvent, LONG /*nValue1*/, LONG /*nValue2*/, LONG /*nValue3*/, LONG /*nValue4*/,
                           LONG /*nValue5*/) {
    LONG nStrRef = -1;
    if (nEvent == FEEDBACK_SLOWED) nStrRef = STRREF_SLOWED;
    if (nEvent == FEEDBACK_OVERLOADED) nStrRef = STRREF_OVERLOADED;
    if (nStrRef == -1 || g_pKestraTalvik == nullptr) return;
    g_pKestraTalvik->m_cMessageHandler.AddMessage(
        new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, m_id, m_id, GetNameRef(), nStrRef,
                                   GetNameColor(), 0xBED7D7, -1),
        FALSE);
}

void CGameSprite::RenderPortraitOverlay(CVidMode* /*pVidMode*/, INT /*nSurface*/, const RECT& /*rArea*/) {}

// The class rules of a fall come with the class and level rules.
void CGameSprite::CheckReputationFall() {}

void CGameSprite::FreeCurrentPath() {
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPath = 0;
    m_nPathStep = 0;
}

void CGameSprite::DropSearchRequest() {
    if (m_currentSearchRequest == nullptr) return;
    if (CVntGame* pGame = TheGame()) {
        pGame->AbandonSearchRequest(m_currentSearchRequest);
    } else {
        delete m_currentSearchRequest;
    }
    m_currentSearchRequest = nullptr;
}

void CGameSprite::ClearPaths() {
    while (!m_queuedPaths.IsEmpty()) delete[] static_cast<LONG*>(m_queuedPaths.RemoveHead());
    m_queuedPathLengths.RemoveAll();
}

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

void CGameStatsSprite::StartPartyTime() { m_bPartyTimeRunning = TRUE; }
void CGameStatsSprite::StopPartyTime() { m_bPartyTimeRunning = FALSE; }
