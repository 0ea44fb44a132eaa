// Which campaign an area belongs to, and so its world map.
#include <cstdlib>

#include "game/VntGame.h"

namespace {

// Areas of the expansion are numbered from here.
constexpr int EXPANSION_FIRST_AREA = 9000;

}  // namespace

BOOL CVntGame::IsExpansionArea(const CResRef& cArea) const {
    char szName[CRESREF_SIZE + 1];
    cArea.CopyToText(szName);
    if (szName[0] == '\0' || szName[1] == '\0' || szName[2] == '\0') return FALSE;
    return atoi(szName + 2) >= EXPANSION_FIRST_AREA;
}

CWorldMap* CVntGame::GetWorldMapForArea(const CResRef& cArea) {
    return IsExpansionArea(cArea) ? &m_cExpansionWorldMap : &m_cWorldMap;
}
