// The load screen: the saved games to continue.
#pragma once

#include "screens/VntScreen.h"

class CScreenLoad : public CKestraScreen {
public:
    CScreenLoad();
    ~CScreenLoad() override;
};
