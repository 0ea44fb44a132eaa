// The first screen of the program: there while the engine starts, it hands
// over to the connection screen as soon as it is made active.
#pragma once

#include "screens/VntScreen.h"

class CScreenStartUp : public CKestraScreen {
public:
    CScreenStartUp();
    ~CScreenStartUp() override;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnApplicationShutDown() override {}
    void OnThreadsStarted() override;
    void UpdateScreen() override {}
    void RenderScreen() override;
};
