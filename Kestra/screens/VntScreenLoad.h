// The load screen: the saved games to continue.
#pragma once

#include "WinTypes.h"
#include "screens/VntScreen.h"

class CScreenLoad : public CKestraScreen {
public:
    CScreenLoad();
    ~CScreenLoad() override;

    // Set while a saved game is being read: its areas come with their
    // creatures, so their spawn settings' enter sections are not run.
    BYTE m_bLoading;
};
