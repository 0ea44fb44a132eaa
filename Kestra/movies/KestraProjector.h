// The movie screen: plays the start-up, chapter and ending movies.
#pragma once

#include "screens/VntScreen.h"

class CKestraProjector : public CKestraScreen {
public:
    CKestraProjector();
    ~CKestraProjector() override;

    // A movie owns the sound while it plays.
    BOOL SuppressesAreaMusic() override { return TRUE; }
};
