// The save screen.
#pragma once

#include "screens/VntScreen.h"

class CScreenSave : public CKestraScreen {
public:
    CScreenSave();
    ~CScreenSave() override;
};
