// Buttons that the special abilities of the action bar are made of.
#include "creatures/Spell.h"
#include "effects/QuorvelMisc.h"
#include "screens/ButtonData.h"

// Returns a new button that the caller must take over. The spell reference is set before loading,
// so it is there even if the spell cannot be loaded; icon, target, name and tooltip then keep what
// the constructor gave them.
CButtonData* CreateSpellButton(const CResRef& cSpell) {
    CButtonData* pButton = new CButtonData();
    pButton->m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
    pButton->m_abilityRef.m_spellRes = cSpell;
    CSpell cResource;
    cResource.SetResRef(cSpell, FALSE, TRUE);
    if (cResource.Demand()) {
        CSpellAbility cAbility;
        if (cResource.GetAbility(0, cAbility)) {
            pButton->m_icon = cAbility.GetIcon();
            pButton->m_abilityRef.m_targetType = static_cast<SHORT>(cAbility.GetTarget());
        }
        pButton->m_nameRef = cResource.GetName();
        pButton->m_abilityRef.m_tooltipRef = pButton->m_nameRef;
    }
    cResource.Release();
    return pButton;
}
