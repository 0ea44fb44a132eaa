// The load screen: the saved games to continue.
#pragma once

#include "VntScreen.h"

class CScreenLoad : public CKestraScreen {
public:
    CScreenLoad();
    ~CScreenLoad() override;
};
