// The world map screen: travel between areas.
#pragma once

#include "screens/VntScreen.h"

class CScreenWorldMap : public CKestraScreen {
public:
    CScreenWorldMap();
    ~CScreenWorldMap() override;

    // Showing modes: looking at the map, and choosing where to travel.
    enum { MODE_VIEW = 0, MODE_TRAVEL = 1 };
    // Prepares one showing; the caller then makes the screen active. The
    // exit direction is the side the party leaves by (0, 4, 8, 12);
    // canChoose says this machine's player may pick the destination.
    void StartWorldMap(int nMode, int nExitDirection, BOOL bCanChoose);

    int m_nMode;
    int m_nExitDirection;
    BOOL m_bCanChoose;

    // Lines of the session chat already shown.
    int m_nChatMessageCount;
};
