// The options screen: display, sound and game options and the key map.
#pragma once

#include "screens/VntScreen.h"

class CScreenOptions : public CKestraScreen {
public:
    CScreenOptions();
    ~CScreenOptions() override;

    // A key map changed while the game runs takes effect here.
    void OnActivated() override;
    // The game options are written each time the screen is left.
    void OnDeactivated() override;
};
