// The wizard spell book (layout "GUIMG"): mages and bards, spell levels 1 to
// 9.
#pragma once

#include "screens/VntScreenSpellBook.h"
#include "sound/KestraSoundNames.h"

#define CSCREENWIZSPELL_ERROR_BUTTONS CSCREENSPELLBOOK_ERROR_BUTTONS

class CScreenWizSpell : public CScreenSpellBook {
public:
    CScreenWizSpell();
    ~CScreenWizSpell() override;
    const char* GetLayoutName() const override { return "GUIMG"; }
    SHORT GetLevelCount() const override { return 9; }
    WORD GetSpellKind() const override;
    BOOL IsCaster(CGameSprite& cSprite) override { return HasWizardClass(cSprite); }
    CResRef GetLevelSound() const override { return g_cSoundSpellLevel; }
    BOOL KnownNeedsMaximum() const override { return FALSE; }
    // An active class part of mage or bard.
    static BOOL HasWizardClass(CGameSprite& cSprite);
};
