/*
 * Gives the shared spell book its priest side: the spell type and the class test.
 */
#include "screens/VntScreenPriestSpell.h"

#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"

CScreenPriestSpell::CScreenPriestSpell() {}

CScreenPriestSpell::~CScreenPriestSpell() {}

WORD CScreenPriestSpell::GetSpellKind() const { return CCreatureFileLayout::TYPE_PRIEST; }

BOOL CScreenPriestSpell::HasPriestClass(CGameSprite& cSprite) {
    const CAIObjectType* pType = cSprite.GetAIType();
    if (pType == nullptr) return FALSE;
    // One match is enough, so a multi-class with a single priest part counts.
    for (BYTE nClass : {3, 6, 11, 12}) {
        if (pType->HasActiveClass(nClass, TRUE)) return TRUE;
    }
    return FALSE;
}
