// The area map screen.
#pragma once

#include "screens/VntScreen.h"

class CScreenMap : public CKestraScreen {
public:
    CScreenMap();
    ~CScreenMap() override;
};
