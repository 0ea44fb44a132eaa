// The character record screen: a party member's statistics, levelling and export.
#pragma once

#include "screens/VntScreen.h"

class CScreenCharacter : public CKestraScreen {
public:
    CScreenCharacter();
    ~CScreenCharacter() override;
};
