// The area map screen.
#pragma once

#include "VntScreen.h"

class CScreenMap : public CKestraScreen {
public:
    CScreenMap();
    ~CScreenMap() override;
};
