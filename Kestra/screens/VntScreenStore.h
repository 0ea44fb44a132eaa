// The store, temple, inn, tavern and bag screen.
#pragma once

#include "screens/VntScreen.h"

class CScreenStore : public CKestraScreen {
public:
    CScreenStore();
    ~CScreenStore() override;
};
