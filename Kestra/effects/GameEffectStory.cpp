// The expansion's effects for the story and its words to the player: two
// global variables the scripts read, a ranger's reading of the area's
// tracks, and floating text over a creature, once or as a chain of random
// lines while a mode 1 effect lasts.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageObjectActive.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteValues.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/ScreenWorldDoor.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// These names are the keys the effects below write through SetGlobal. Scripts look the globals up
// by the same text, so a change here must be matched there.
constexpr const char* GEM_VARIABLE = "GEM_ACTIVE";
constexpr const char* RETURN_VARIABLE = "RETURN_TO_FERNHALLOW";
constexpr DWORD FLAG_FLOATING_TEXT_CHAIN = 0x8000;
constexpr LONG FIRST_RANDOM_LINE = 24916;
constexpr LONG RANDOM_LINES = 12;
constexpr LONG CHAIN_MIN_SECONDS = 20;
constexpr LONG CHAIN_SPREAD_SECONDS = 40;
constexpr LONG MODE_ONCE = 0;
constexpr LONG MODE_CHAIN = 1;
constexpr LONG MODE_CHAIN_LINK = 2;

// Sets a global here and on the other machines.
void SetGlobal(CGameSprite* pSprite, const char* szName, LONG nValue) {
    // An existing variable is changed in place and a missing one is created, so callers need not
    // declare it first. Without a game nothing is set and nothing is sent.
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CVariableHash* pGlobals = pGame->GetVariables();
    if (CVariable* pVariable = pGlobals->FindKey(szName)) {
        pVariable->m_nValue = nValue;
    } else {
        CVariable cVariable;
        cVariable.SetName(szName);
        cVariable.m_nValue = nValue;
        pGlobals->AddKey(cVariable);
    }
    // Sent whichever branch ran, so the other machines get the value even when the variable
    // already existed here.
    EffectSupport::Post(new CMessageSetVariable(pSprite->m_id, pSprite->m_id, "GLOBAL", szName, nValue, 0));
}

}  // namespace

BOOL CGameEffectActivateGem::ApplyEffect(CGameSprite* pSprite) {
    SetGlobal(pSprite, GEM_VARIABLE, 1);
    EffectSupport::Post(new CMessageSetActive(pSprite->m_id, pSprite->m_id, 1));
    m_done = TRUE;
    return TRUE;
}

// Parameter 2 comes from data; any other value than 0 ends the effect.
BOOL CGameEffectSetReturnVariable::ApplyEffect(CGameSprite* pSprite) {
    // Set before the check, so the refused value and the accepted one both end the effect after
    // one application.
    m_done = TRUE;
    if (m_dwFlags != 0) {
        PlatformLog("Return variable from %s: parameter 2 = %d, not 0; ended",
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), m_dwFlags);
        return TRUE;
    }
    SetGlobal(pSprite, RETURN_VARIABLE, m_effectAmount);
    return TRUE;
}

BOOL CGameEffectTracking::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return TRUE;
    // The area on show decides the text, not the creature's own m_pArea; with no area shown, an
    // empty name goes to the table.
    CGameArea* pShown = pGame->GetVisibleArea();
    const CResRef cArea = pShown != nullptr ? pShown->m_resRef : CResRef();
    const LONG nText = pGame->m_cRuleTables.GetTrackingText(*pSprite->GetAIType(), pSprite->m_derivedStats, cArea);
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->DisplayText(pSprite->GetName(), EffectSupport::FetchText(nText), -1, 0);
    return TRUE;
}

BOOL CGameEffectFloatingText::ApplyEffect(CGameSprite* pSprite) {
    const LONG nId = pSprite->m_id;
    switch (m_dwFlags) {
        case MODE_ONCE:
            EffectSupport::Post(new CMessageFloatingText(nId, nId, m_effectAmount));
            m_done = TRUE;
            break;
        // This mode does not set m_done, so the effect stays and raises the flag again at each
        // application. Only the first one starts a chain, otherwise every pass would add another.
        case MODE_CHAIN:
            pSprite->m_derivedStats.m_dwExpansionStateFlags |= FLAG_FLOATING_TEXT_CHAIN;
            if (m_firstCall) {
                CGameEffect* pLink = Copy();
                pLink->m_dwFlags = MODE_CHAIN_LINK;
                // The first link carries no delay: it shows its line as soon as it is applied, and
                // only its successors wait.
                pLink->m_durationType = TIMING_PERMANENT;
                EffectSupport::Post(new CMessageAddEffect(pLink, nId, nId));
                m_firstCall = FALSE;
            }
            break;
        case MODE_CHAIN_LINK:
            // The flag is the chain's only brake. Once no mode 1 effect raises it, the waiting
            // link ends without a line or a successor.
            if ((pSprite->m_derivedStats.m_dwExpansionStateFlags & FLAG_FLOATING_TEXT_CHAIN) != 0) {
                CGameEffect* pNext = Copy();
                pNext->m_durationType = TIMING_DELAY_PERMANENT;
                // The wait is 20 to 59 seconds: a draw of 85 gives 85 % 40 = 5, so 25.
                pNext->m_duration = static_cast<DWORD>(CHAIN_MIN_SECONDS + WinRand() % CHAIN_SPREAD_SECONDS);
                EffectSupport::Post(new CMessageAddEffect(pNext, nId, nId));
                // Lines run from 24916 to 24927, since the remainder is 0 to 11.
                EffectSupport::Post(new CMessageFloatingText(nId, nId, FIRST_RANDOM_LINE + WinRand() % RANDOM_LINES));
            }
            m_done = TRUE;
            break;
        default:
            m_done = TRUE;
            break;
    }
    return TRUE;
}
