// The world map screen: travel between areas.
#pragma once

#include "screens/VntScreen.h"

class CScreenWorldMap : public CKestraScreen {
public:
    CScreenWorldMap();
    ~CScreenWorldMap() override;

    // Lines of the session chat already shown.
    int m_nChatMessageCount;
};
