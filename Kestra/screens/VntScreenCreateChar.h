// The character creation screen.
#pragma once

#include "VntScreen.h"

class CScreenCreateChar : public CKestraScreen {
public:
    CScreenCreateChar();
    ~CScreenCreateChar() override;
};
