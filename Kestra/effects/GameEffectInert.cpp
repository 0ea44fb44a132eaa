// Effects whose opcode has no result of its own. Those that stay remain in
// their list until their time ends or something removes them, and matter by
// being there (removal by opcode, sameness, their start work); those that end
// at once are gone after their first pass.
#include "effects/GameEffectClasses.h"

// Effects that stay.
#define CGAMEEFFECT_STAYS(NAME) \
    BOOL NAME::ApplyEffect(CGameSprite* /*pSprite*/) { return TRUE; }
// Effects that end at their first pass.
#define CGAMEEFFECT_ENDS(NAME)                          \
    BOOL NAME::ApplyEffect(CGameSprite* /*pSprite*/) { \
        m_done = TRUE;                                  \
        return TRUE;                                    \
    }

CGAMEEFFECT_STAYS(CGameEffectUnused194)
CGAMEEFFECT_STAYS(CGameEffectUnused197)
CGAMEEFFECT_STAYS(CGameEffectUnused198)
CGAMEEFFECT_STAYS(CGameEffectUnused199)
CGAMEEFFECT_STAYS(CGameEffectUnused200)
CGAMEEFFECT_STAYS(CGameEffectUnused201)
CGAMEEFFECT_STAYS(CGameEffectUnused202)
CGAMEEFFECT_STAYS(CGameEffectUnused203)
CGAMEEFFECT_STAYS(CGameEffectUnused204)
CGAMEEFFECT_STAYS(CGameEffectUnused205)
CGAMEEFFECT_STAYS(CGameEffectUnused207)
CGAMEEFFECT_STAYS(CGameEffectUnused209)
CGAMEEFFECT_STAYS(CGameEffectUnused211)
CGAMEEFFECT_STAYS(CGameEffectUnused212)
CGAMEEFFECT_STAYS(CGameEffectUnused213)
CGAMEEFFECT_STAYS(CGameEffectUnused214)
CGAMEEFFECT_STAYS(CGameEffectUnused215)
CGAMEEFFECT_STAYS(CGameEffectUnused216)
CGAMEEFFECT_STAYS(CGameEffectUnused217)
CGAMEEFFECT_STAYS(CGameEffectUnused219)
CGAMEEFFECT_STAYS(CGameEffectUnused220)
CGAMEEFFECT_STAYS(CGameEffectUnused221)
CGAMEEFFECT_STAYS(CGameEffectUnused222)
CGAMEEFFECT_STAYS(CGameEffectUnused223)
CGAMEEFFECT_STAYS(CGameEffectUnused224)
CGAMEEFFECT_STAYS(CGameEffectUnused225)
CGAMEEFFECT_STAYS(CGameEffectUnused226)
CGAMEEFFECT_STAYS(CGameEffectUnused227)
CGAMEEFFECT_STAYS(CGameEffectUnused228)
CGAMEEFFECT_STAYS(CGameEffectUnused229)
CGAMEEFFECT_STAYS(CGameEffectUnused230)
CGAMEEFFECT_STAYS(CGameEffectUnused231)

void CGameEffectUnused213::OnStart(CGameSprite* /*pSprite*/) {}
void CGameEffectUnused216::OnStart(CGameSprite* /*pSprite*/) {}

CGAMEEFFECT_ENDS(CGameEffectNonCumulativeDrawUponHolyMight)
CGAMEEFFECT_ENDS(CGameEffectIdentify)
CGAMEEFFECT_ENDS(CGameEffectDetectTraps)
