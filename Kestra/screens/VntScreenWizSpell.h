// The wizard spell book.
#pragma once

#include "screens/VntScreen.h"

class CScreenWizSpell : public CKestraScreen {
public:
    CScreenWizSpell();
    ~CScreenWizSpell() override;
};
