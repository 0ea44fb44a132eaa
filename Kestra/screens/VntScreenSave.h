// The save screen.
#pragma once

#include "VntScreen.h"

class CScreenSave : public CKestraScreen {
public:
    CScreenSave();
    ~CScreenSave() override;
};
