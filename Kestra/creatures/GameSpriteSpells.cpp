// What a creature brings to the spells it casts.
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"

WORD CGameSprite::GetKit() const {
    const BYTE* p = m_baseStats + (CGAMESPRITE_BASESTATS_KIT - CGAMESPRITE_BASESTATS_FILE_OFFSET);
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

SHORT CGameSprite::GetCasterLevel(CSpell* pSpell) {
    if (pSpell == nullptr) return 1;
    const BYTE nClass = m_typeAI.GetClass();
    BYTE nLevel;
    switch (pSpell->GetSpellType()) {
        case CSpell::TYPE_PRIEST:
            nLevel = m_derivedStats.GetPriestCastingLevel(nClass);
            break;
        case CSpell::TYPE_WIZARD:
            nLevel = m_derivedStats.GetWizardCastingLevel(nClass);
            break;
        default:
            nLevel = m_derivedStats.GetAverageLevel(nClass);
            break;
    }
    return nLevel;
}
