// The options screen: display, sound and game options and the key map.
#pragma once

#include "VntScreen.h"

class CScreenOptions : public CKestraScreen {
public:
    CScreenOptions();
    ~CScreenOptions() override;
};
