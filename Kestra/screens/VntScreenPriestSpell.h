// The priest spell book.
#pragma once

#include "VntScreen.h"

class CScreenPriestSpell : public CKestraScreen {
public:
    CScreenPriestSpell();
    ~CScreenPriestSpell() override;
};
