// The start screen: the main menu.
#pragma once

#include "screens/VntScreen.h"

class CScreenStart : public CKestraScreen {
public:
    CScreenStart();
    ~CScreenStart() override;
};
