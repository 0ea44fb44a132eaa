// The priest spell book (layout "GUIPR"): clerics, paladins, druids and
// rangers, spell levels 1 to 7.
#pragma once

#include "screens/VntScreenSpellBook.h"
#include "sound/KestraSoundNames.h"

#define CSCREENPRIESTSPELL_ERROR_BUTTONS CSCREENSPELLBOOK_ERROR_BUTTONS

class CScreenPriestSpell : public CScreenSpellBook {
public:
    CScreenPriestSpell();
    ~CScreenPriestSpell() override;
    const char* GetLayoutName() const override { return "GUIPR"; }
    SHORT GetLevelCount() const override { return 7; }
    WORD GetSpellKind() const override;
    BOOL IsCaster(CGameSprite& cSprite) override { return HasPriestClass(cSprite); }
    CResRef GetLevelSound() const override { return g_cSoundPageTurn; }
    BOOL KnownNeedsMaximum() const override { return TRUE; }
    // An active class part of cleric, paladin, druid or ranger.
    static BOOL HasPriestClass(CGameSprite& cSprite);
};
