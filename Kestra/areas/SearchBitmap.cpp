#include "areas/SearchBitmap.h"

#include "GameSettings.h"

LONG CSearchBitmap::m_nMaxNodes = 32000;

void CSearchBitmap::LoadNodeLimit(const CGameSettings& cSettings) {
    m_nMaxNodes = cSettings.ReadInt(SETTING_PATH_SEARCH_NODES);
}
