#include "screens/VntScreenWorldMap.h"

CScreenWorldMap::CScreenWorldMap()
    : m_nChatMessageCount(0), m_nMode(MODE_VIEW), m_nExitDirection(8), m_bCanChoose(FALSE) {}

// The least form: the showing's choices are kept for the map page.
void CScreenWorldMap::StartWorldMap(int nMode, int nExitDirection, BOOL bCanChoose) {
    m_nMode = nMode;
    m_nExitDirection = nExitDirection;
    m_bCanChoose = bCanChoose;
}

CScreenWorldMap::~CScreenWorldMap() {}
