// The character creation screen.
#pragma once

#include "screens/VntScreen.h"

class CScreenCreateChar : public CKestraScreen {
public:
    CScreenCreateChar();
    ~CScreenCreateChar() override;
};
