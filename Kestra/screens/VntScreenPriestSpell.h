// The priest spell book.
#pragma once

#include "screens/VntScreen.h"

class CScreenPriestSpell : public CKestraScreen {
public:
    CScreenPriestSpell();
    ~CScreenPriestSpell() override;
};
