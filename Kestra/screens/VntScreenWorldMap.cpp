#include "screens/VntScreenWorldMap.h"

#include "KestraTalvik.h"
#include "game/VntGame.h"

CScreenWorldMap::CScreenWorldMap()
    : m_nMode(MODE_VIEW),
      m_nExitDirection(8),
      m_bCanChoose(FALSE),
      m_bRequestSent(FALSE),
      m_pWorldMap(nullptr),
      m_nCurrentLink(-1),
      m_nChatMessageCount(0) {}

// The least form: the showing's choices are kept for the map page.
void CScreenWorldMap::StartWorldMap(int nMode, int nExitDirection, BOOL bCanChoose) {
    m_nMode = nMode;
    m_nExitDirection = nExitDirection;
    m_bCanChoose = bCanChoose;
    m_bRequestSent = FALSE;
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return;
    m_cPartyArea = pGame->m_worldMapArea;
    m_nCurrentLink = pGame->m_nWorldMapEntrance;
    m_pWorldMap = pGame->GetWorldMapForArea(m_cPartyArea);
}

CScreenWorldMap::~CScreenWorldMap() {}
