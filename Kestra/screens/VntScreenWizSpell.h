// The wizard spell book.
#pragma once

#include "VntScreen.h"

class CScreenWizSpell : public CKestraScreen {
public:
    CScreenWizSpell();
    ~CScreenWizSpell() override;
};
