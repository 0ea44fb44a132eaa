// The search map of an area and its path search.
#pragma once

#include "WinTypes.h"

class CGameSettings;

class CSearchBitmap {
public:
    // "Program Options"/"Path Search Nodes", read when the path search starts.
    static void LoadNodeLimit(const CGameSettings& cSettings);

    // The most nodes one path search may open.
    static LONG m_nMaxNodes;
};
