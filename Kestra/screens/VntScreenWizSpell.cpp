/*
 * Gives the spell book base class its wizard spell kind and caster test.
 */
#include "screens/VntScreenWizSpell.h"

#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"

CScreenWizSpell::CScreenWizSpell() {}

CScreenWizSpell::~CScreenWizSpell() {}

WORD CScreenWizSpell::GetSpellKind() const { return CCreatureFileLayout::TYPE_WIZARD; }

// A sprite without an AI type is no caster; otherwise either class suffices.
BOOL CScreenWizSpell::HasWizardClass(CGameSprite& cSprite) {
    const CAIObjectType* pType = cSprite.GetAIType();
    if (pType == nullptr) return FALSE;
    return pType->HasActiveClass(1, TRUE) || pType->HasActiveClass(5, TRUE);
}
