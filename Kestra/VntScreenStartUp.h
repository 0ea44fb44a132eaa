// The first screen of the program: there while the engine starts.
#pragma once

#include "VntScreen.h"

class CScreenStartUp : public CKestraScreen {
public:
    CScreenStartUp();
    ~CScreenStartUp() override;

    void RenderScreen() override;
};
