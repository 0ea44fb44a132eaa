// A creature turned to another side (263), as charm does, with its caster
// recorded as its owner in the creature link table, which caps how many
// creatures one party caster may hold. The allegiance worked out from the
// caster is remembered in the effect's dice fields, so that later passes
// need not find the caster again; the start of the effect forgets it.
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageCreatureLink.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"

namespace {

// Cannot be mistaken for a remembered allegiance, which is a byte and so never negative.
constexpr LONG NOT_WORKED_OUT = -1;
constexpr BYTE EA_GOOD_CUTOFF = 30;
constexpr BYTE EA_EVIL_CUTOFF = 200;
constexpr BYTE EA_HOSTILE = 255;
constexpr BYTE EA_CHARMED_HOSTILE = 254;
constexpr BYTE EA_CHARMED = 7;
constexpr BYTE EA_CONTROLLED = 5;
constexpr DWORD STATE_CHARMED = 0x2000;

// The allegiance of the enemy specifier of an allegiance.
BYTE EnemyOf(BYTE nEA) { return nEA < EA_EVIL_CUTOFF ? EA_EVIL_CUTOFF : EA_GOOD_CUTOFF; }

BOOL HasPortrait(CVntGame* pGame, LONG nId) { return pGame != nullptr && pGame->GetCharacterPortraitNum(nId) != -1; }

}  // namespace

void CGameEffectChangeAllegiance::OnStart(CGameSprite* /*pSprite*/) {
    // Only m_numDice is tested later; m_diceSize is meaningful just when m_numDice holds a result.
    m_numDice = NOT_WORKED_OUT;
    m_diceSize = NOT_WORKED_OUT;
}

BOOL CGameEffectChangeAllegiance::ApplyEffect(CGameSprite* pSprite) {
    // Parameter 1 of 0 accepts every creature; any other value must equal its general type, or the
    // effect ends with nothing changed.
    if (m_effectAmount != 0 && pSprite->GetAIType()->m_nGeneral != m_effectAmount) {
        m_done = TRUE;
        return TRUE;
    }
    EffectStates::RemoveMinHitPointItemEffects(pSprite);
    CVntGame* pGame = Game();
    BYTE nEA = 0;
    LONG bBothInParty = 0;
    BYTE nEnemyEA = 0;
    if (m_numDice != NOT_WORKED_OUT) {
        nEA = static_cast<BYTE>(m_numDice);
        bBothInParty = m_diceSize;
        nEnemyEA = EnemyOf(nEA);
    } else if (m_sourceId != -1 && pGame != nullptr) {
        CGameObject* pObject = nullptr;
        // The share taken here must be given back on every way out, including the early return
        // when no link can be added.
        if (pGame->m_cObjectArray.GetShareWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
            CGameObjectArray::SUCCESS) {
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                CGameSprite* pCaster = static_cast<CGameSprite*>(pObject);
                // A caster who can hold no more creatures ends the effect before the allegiance or
                // the charmed state is touched.
                if (!GetCreatureLinkTable()->CanAddLink(pCaster)) {
                    pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH);
                    m_done = TRUE;
                    return TRUE;
                }
                // Reached only on the pass that works out the allegiance, so later passes do not
                // add the link again.
                GetCreatureLinkTable()->AddQuietLink(pCaster, pSprite->m_id);
                EffectSupport::Post(
                    new CMessageAddQuietCreatureLink(pSprite->m_id, pSprite->m_id, pSprite->m_id, m_sourceId));
                const BYTE nCasterEA = pCaster->GetAIType()->m_nEA;
                // Casters up to 30 leave nEA at 0, which the mode below fills in; those above give
                // 255. A caster of 2 thus yields 0, one of 200 yields 255.
                if (nCasterEA > EA_GOOD_CUTOFF) nEA = EA_HOSTILE;
                nEnemyEA = EnemyOf(nCasterEA);
                if (HasPortrait(pGame, pSprite->m_id) && HasPortrait(pGame, m_sourceId)) bBothInParty = 1;
            }
            pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH);
        }
    }
    // Stored before the mode adjusts nEA, so each later pass starts from the same 0 or 255 and
    // maps it afresh. When no source was found, 0 is stored too and the search is not repeated.
    m_numDice = nEA;
    m_diceSize = bBothInParty;

    const BOOL bPermanent = m_durationType == TIMING_PERMANENT;
    const LONG nMode = m_dwFlags;
    // Any other mode leaves the allegiance alone, yet still sets the charmed state below.
    if (nMode >= 0 && nMode <= 4) {
        if (nMode <= 1) {
            // Modes 0 and 1 turn 0 into 7 and 255 into 254; modes 2 to 4 turn 0 into 5 and keep
            // 255.
            if (nEA == 0) nEA = EA_CHARMED;
            if (nEA == EA_HOSTILE) nEA = EA_CHARMED_HOSTILE;
        } else if (nEA == 0) {
            nEA = EA_CONTROLLED;
        }
        if (bPermanent) {
            // The change goes into the creature's start type, because the effect ends here and
            // will not set it again.
            pSprite->m_startType.m_nEA = nEA;
            m_done = TRUE;
        } else {
            const BOOL bKeepsStart = nMode == 0 || nMode == 2;
            // Modes 1, 3 and 4 also rewrite the start allegiance, but not for a creature with a
            // party portrait.
            if (!bKeepsStart && bBothInParty == 0 && !HasPortrait(pGame, pSprite->m_id)) {
                pSprite->m_startType.m_nEA = nEnemyEA;
            }
            m_done = FALSE;
        }
        // Works on a copy of the whole type so that only the allegiance changes and race, class
        // and the rest are kept.
        CAIObjectType cType(*pSprite->GetAIType());
        cType.m_nEA = nEA;
        pSprite->SetAITypeAll(cType, FALSE, FALSE);
        pSprite->m_liveType.m_nEA = nEA;
    }
    pSprite->m_derivedStats.m_generalState |= STATE_CHARMED;
    // The derived state lasts only as long as passes renew it, so a permanent effect writes the
    // flag into the base state, keeping the bits already there.
    if (bPermanent) EffectStates::SetBaseState(pSprite, EffectStates::BaseState(pSprite) | STATE_CHARMED);
    return TRUE;
}
