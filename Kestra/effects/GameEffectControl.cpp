// Effects on a creature as a whole: charming it to its charmer's side,
// slaying or holding it when it is of a chosen kind, dispelling its magic,
// its mirror images, its hearing, and the area map it reveals.
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "creatures/Item.h"
#include "messages/MessageEffect.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "script/AIObjectType.h"

using namespace EffectStates;

namespace {

constexpr WORD OPCODE_DEATH = 13;
constexpr WORD OPCODE_MIRROR_IMAGE_COUNT = 159;
constexpr LONG DEATH_KIND_PLAIN = 4;
// No kept side can equal this, because what the charm stores in m_numDice is 0 or 255.
constexpr LONG NO_CHARM_EA = -1;
constexpr BYTE EA_ALLY = 7;
constexpr BYTE EA_CONTROLLED = 5;
constexpr BYTE EA_ENEMY_ALLY = 254;
constexpr BYTE EA_FROM_HOSTILE = 255;
constexpr BYTE EA_GOOD_CUTOFF = 30;
constexpr LONG MAX_MIRROR_IMAGES = 8;
constexpr BYTE DISPLAY_MIRROR_IMAGES = 3;
constexpr SHORT DEAF_SPELL_FAILURE = 50;

const char* const DISPELLED_INNATES[] = {"SpIn126", "SpIn127", "SpIn128", "SpIn129", "SpIn130", "SpIn131", "SpIn132"};

}  // namespace

// ---------------------------------------------------------------------------
// Charm: the allegiance is worked out once, from the charmer, and kept in
// the record's dice words, so that a charm read back keeps its side.

void CGameEffectCharm::OnStart(CGameSprite* /*pSprite*/) {
    // Both words are marked unset, so the first ApplyEffect works out the side from the charmer.
    // Later passes then find a value here and skip that step.
    m_numDice = NO_CHARM_EA;
    m_diceSize = NO_CHARM_EA;
}

BOOL CGameEffectCharm::ApplyEffect(CGameSprite* pSprite) {
    // Mode 5 takes hold only on creatures with one of these two animations and ends at once on the
    // rest. Where it holds, the mode is rewritten to 1, so later passes skip this test and the
    // switch below treats it as mode 1.
    if (m_dwFlags == 5) {
        const WORD nAnimation = pSprite->m_animation.GetAnimationId();
        if (nAnimation != 0xE228 && nAnimation != 0xEBDC) {
            m_done = TRUE;
            return TRUE;
        }
        m_dwFlags = 1;
    }
    CAIObjectType cCurrent(*pSprite->GetAIType());
    CAIObjectType cLive(pSprite->m_liveType);
    CAIObjectType cStart(pSprite->m_startType);
    CAIObjectType cEnemy;
    LONG nParty = 0;
    // A non-zero amount limits the charm to creatures of that general kind. This return comes
    // before the dice words are filled and leaves m_done as it was.
    if (m_effectAmount != 0 && m_effectAmount != cCurrent.m_nGeneral) return TRUE;
    RemoveMinHitPointItemEffects(pSprite);

    BYTE nEA = 0;
    // The kept value is the raw 0 or 255, not the final allegiance, so the switch below maps it
    // again on each pass with the same outcome. The enemy type is rebuilt from it, as the charmer
    // is not looked up a second time.
    if (m_numDice != NO_CHARM_EA) {
        nEA = static_cast<BYTE>(m_numDice & 0xFF);
        nParty = m_diceSize;
        CAIObjectType cKept;
        cKept.m_nEA = nEA;
        cEnemy = cKept.GetEnemyType();
    } else {
        CVntGame* pGame = Game();
        CGameObject* pSource = nullptr;
        if (pGame != nullptr && m_sourceId != -1 &&
            pGame->m_cObjectArray.GetShareWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) ==
                CGameObjectArray::SUCCESS) {
            // A charmer with an EA of 30 or less leaves nEA at 0, as does one that cannot be had.
            // In mode 0 a charmer of EA 2 thus gives 0 and then 7, while one of EA 200 gives 255
            // and then 254.
            if (pSource->GetAIType()->m_nEA > EA_GOOD_CUTOFF) nEA = EA_FROM_HOSTILE;
            cEnemy = pSource->GetAIType()->GetEnemyType();
            // This is 1 only when charmer and target both belong to the party. Any other pairing
            // gives 0, which lets the start type be changed further down.
            nParty = (InParty(pSprite) && pGame->GetCharacterPortraitNum(m_sourceId) != -1) ? 1 : 0;
            pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
        // The outcome is stored even when no charmer was found, so the charm settles on 0 and does
        // not search again.
        m_numDice = nEA;
        m_diceSize = nParty;
    }

    const BOOL bPermanent = IsPermanent(*this);
    switch (m_dwFlags) {
        case 0:
        case 1:
            // Modes 0 and 1 turn 0 into 7 and 255 into 254. Modes 2 to 4 turn 0 into 5 and leave
            // 255 alone.
            nEA = nEA == 0 ? EA_ALLY : (nEA == EA_FROM_HOSTILE ? EA_ENEMY_ALLY : nEA);
            break;
        case 2:
        case 3:
        case 4:
            if (nEA == 0) nEA = EA_CONTROLLED;
            break;
        default:
            break;
    }
    if (m_dwFlags >= 0 && m_dwFlags <= 4) {
        // A permanent charm writes the side into the start type and is then finished. A timed one
        // stays on the list and sets the side again at each pass.
        if (bPermanent) {
            cStart.m_nEA = nEA;
            pSprite->m_startType = cStart;
            m_done = TRUE;
        } else {
            m_done = FALSE;
            // In these modes the creature turns on its charmer's side once
            // the charm is over.
            if ((m_dwFlags == 1 || m_dwFlags == 3 || m_dwFlags == 4) && nParty == 0 && !InParty(pSprite)) {
                cStart.m_nEA = cEnemy.m_nEA;
                pSprite->m_startType = cStart;
            }
        }
        // The types are copies taken at the top, changed only in their EA and written back whole,
        // so the creature keeps its race, class and the other fields.
        cCurrent.m_nEA = nEA;
        pSprite->SetAITypeAll(cCurrent, FALSE, FALSE);
        cLive.m_nEA = nEA;
        pSprite->m_liveType = cLive;
    }
    pSprite->m_derivedStats.m_generalState |= STATE_CHARMED;
    if (bPermanent) SetBaseState(pSprite, BaseState(pSprite) | STATE_CHARMED);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Slay and hold

BOOL CGameEffectSlay::ApplyEffect(CGameSprite* pSprite) {
    const CAIObjectType cType(*pSprite->GetAIType());
    CVntGame* pGame = Game();
    // Set before the tests, so the effect is spent after one pass whether or not the creature is
    // of the chosen kind.
    m_done = TRUE;
    if (pGame != nullptr && pGame->m_bPartyDeath) return TRUE;
    if (!IsOfKind(cType, m_dwFlags, m_effectAmount, FALSE)) return TRUE;
    ITEM_EFFECT c;
    CGameEffect::ClearItemEffect(&c, OPCODE_DEATH);
    c.dwFlags = DEATH_KIND_PLAIN;
    const POINT ptNone = {-1, -1};
    // The death carries the slaying effect's own source and position, so it counts as the work of
    // whoever cast that effect.
    CGameEffect* pDeath = CGameEffect::CreateFromItemEffect(&c, m_source, m_sourceId, ptNone);
    if (pDeath != nullptr) pSprite->AddEffect(pDeath, 1, TRUE, TRUE);
    return TRUE;
}

BOOL CGameEffectHoldCreature::ApplyEffect(CGameSprite* pSprite) {
    if ((BaseState(pSprite) & STATE_DEAD) != 0) return TRUE;
    RemoveMinHitPointItemEffects(pSprite);
    const CAIObjectType cType(*pSprite->GetAIType());
    CDerivedStats& c = pSprite->m_derivedStats;
    if (IsOfKind(cType, m_dwFlags, m_effectAmount, TRUE)) {
        FlagStat(c, STAT_HELD) = 1;
        c.m_generalState |= STATE_HELD;
    }
    // The flag is tested rather than the kind, so a hold that another effect has already put into
    // these stats breaks the action too.
    if (FlagStat(c, STAT_HELD) == 1) pSprite->m_actionBreak = TRUE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Dispel: with a level roll, an effect goes when the roll beats 50 and 5 a
// level of its casting level above the dispel level (below it, the
// threshold falls under 50 and below 0 the effect always goes).

BOOL CGameEffectDispelEffects::ApplyEffect(CGameSprite* pSprite) {
    // These innate spells go whatever the level roll gives.
    for (const char* szName : DISPELLED_INNATES) pSprite->RemoveInnateSpell(CResRef(szName));
    const BOOL bLevelCheck = m_dwFlags != 0;
    // One roll from 0 to 99 serves both lists, so a single cast does not roll afresh for each
    // list.
    const BYTE nRoll = bLevelCheck ? static_cast<BYTE>(WinRand() % 100) : 0;
    const BYTE nLevel = static_cast<BYTE>(m_casterLevel & 0xFF);
    CGameEffectList& lTimed = pSprite->m_timedEffects;
    CGameEffectList& lEquipped = pSprite->m_equippedEffects;
    lTimed.Dispel(lTimed.m_posCurrent, TRUE, bLevelCheck, nRoll, nLevel);
    lEquipped.Dispel(lEquipped.m_posCurrent, TRUE, bLevelCheck, nRoll, nLevel);

    pSprite->UnequipAll(TRUE);
    // The reference stands for the slot itself, so setting it to null empties the slot. The weapon
    // is deleted between UnequipAll and EquipAll, so that it is not worn when it goes and is not
    // put back on.
    CItem*& pCreated = pSprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_CREATED_WEAPON];
    delete pCreated;
    pCreated = nullptr;
    pSprite->EquipAll();
    pSprite->m_clearColorEffectsRequested = pSprite->m_restoreColorsRequested = TRUE;
    pSprite->m_rebuildAnimationRequested = TRUE;
    m_repass = TRUE;
    m_done = TRUE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Mirror images

BOOL CGameEffectMirrorImage::ApplyEffect(CGameSprite* pSprite) {
    // An amount of 2 gives 3 to 6 images, and an amount of 6 gives 7 or 8 because of the cap. The
    // sum is worked out in 64 bits so that a huge amount cannot overflow before it is capped.
    long long nImages = static_cast<long long>(m_effectAmount) + 1 + WinRand() % 4;
    if (nImages >= MAX_MIRROR_IMAGES) nImages = MAX_MIRROR_IMAGES;
    m_effectAmount = static_cast<LONG>(nImages);
    // The amount is updated first, so that the entry made from this effect hands the final count
    // to the counting effect. The entry belongs to this method and is deleted once that effect has
    // been made from it.
    ITEM_EFFECT* pEntry = GetItemEffect();
    pEntry->effectID = OPCODE_MIRROR_IMAGE_COUNT;
    const POINT ptNone = {-1, -1};
    CGameEffect* pCount = CGameEffect::CreateFromItemEffect(pEntry, pSprite->m_pos, pSprite->GetId(), ptNone);
    delete pEntry;
    if (pCount != nullptr) EffectSupport::Post(new CMessageAddEffect(pCount, pSprite->GetId(), pSprite->GetId()));
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectMirrorImageCount::ApplyEffect(CGameSprite* pSprite) {
    if ((BaseState(pSprite) & STATE_DEAD) != 0) {
        m_done = TRUE;
        return TRUE;
    }
    pSprite->m_derivedStats.m_generalState |= STATE_MIRRORED;
    const BYTE nImages = static_cast<BYTE>(m_effectAmount & 0xFF);
    // The overlay message goes out when the shown count differs from the kept one or when
    // m_effectsEvaluated is set. CGameEffectDamage::CheckSave lowers the kept count as blows take
    // images, and a count of 0 is still sent before the effect ends.
    if (EffectSupport::GetMirrorImages(pSprite) != m_effectAmount || pSprite->m_effectsEvaluated) {
        EffectSupport::Post(
            new CMessageSetOverlay(pSprite->GetId(), pSprite->GetId(), DISPLAY_MIRROR_IMAGES, nImages));
    }
    if (m_effectAmount == 0) m_done = TRUE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Hearing and sight

BOOL CGameEffectDeafness::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& c = pSprite->m_derivedStats;
    SecondFlags(c) |= SECOND_DEAF;
    // Each deafness effect adds its own 50 at each pass, so a mage failure of 20 becomes 70 with
    // one and 120 with two.
    c.m_nSpellFailureMage = static_cast<SHORT>(c.m_nSpellFailureMage + DEAF_SPELL_FAILURE);
    c.m_nSpellFailurePriest = static_cast<SHORT>(c.m_nSpellFailurePriest + DEAF_SPELL_FAILURE);
    m_done = FALSE;
    return TRUE;
}

BOOL CGameEffectCureDeafness::ApplyEffect(CGameSprite* pSprite) {
    RemoveOpcode(pSprite, 80, TRUE);
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectDispelInvisible::ApplyEffect(CGameSprite* pSprite) {
    // A creature marked non-detectable in its last stats keeps its invisibility, but the effect is
    // used up all the same.
    if ((pSprite->m_lastDerivedStats.m_generalState & STATE_NON_DETECTABLE) == 0) {
        ClearBoth(pSprite, STATE_INVISIBLE | STATE_IMPROVED_INVISIBLE);
        RemoveOpcode(pSprite, 20, TRUE);
    }
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectShowArea::ApplyEffect(CGameSprite* pSprite) {
    // A creature that is in no area reveals nothing, and the effect still ends.
    if (pSprite->m_pArea != nullptr) pSprite->m_pArea->m_cVisibility.SetAreaExplored();
    m_done = TRUE;
    return TRUE;
}

// Knocking acts on doors and containers through its spell; on a creature it
// only ends.
BOOL CGameEffectKnock::ApplyEffect(CGameSprite* /*pSprite*/) {
    m_done = TRUE;
    return TRUE;
}
