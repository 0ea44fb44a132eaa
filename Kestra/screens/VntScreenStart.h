// The start screen: the main menu.
#pragma once

#include "VntScreen.h"

class CScreenStart : public CKestraScreen {
public:
    CScreenStart();
    ~CScreenStart() override;
};
