// What a creature makes of the events of a fight before its scripts see
// them (being attacked, hurt, seeing a death, killing), and four small
// actions: resting (96), turning hostile (10), alerting those who hear it
// (17) and attacking every match of a kind in turn (94).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSprite.h"
#include "objects/GameObjectArray.h"
#include "screens/ButtonData.h"
#include "script/AIObjectAccess.h"
#include "script/AITrigger.h"
#include "messages/MessageHandler.h"

namespace {

typedef CGameSpriteEquipment E;

// Set on a trigger once this class has reacted to it, so one that stays in the list does not
// change morale or reputation again.
constexpr DWORD TRIGGER_FLAG_REACTED = 0x2;
constexpr SHORT TRIGGER_ATTACKED = 2;
constexpr SHORT TRIGGER_HEARD = 3;
constexpr SHORT TRIGGER_HIT = 32;
constexpr SHORT TRIGGER_SAW_DEATH = 74;
constexpr SHORT TRIGGER_KILLED = 75;
constexpr DWORD STATE_TURNS_ON_ALLIES = 0x2000;
constexpr WORD OPCODE_CHARM = 5;
constexpr WORD OPCODE_REST = 292;
// Allegiance is compared as a number: up to 30 counts as the good side, and victims from 200 up
// are worth experience.
constexpr BYTE ALLEGIANCE_GOOD_CUTOFF = 30;
constexpr BYTE ALLEGIANCE_PARTY = 2;
constexpr BYTE ALLEGIANCE_EVIL_CUTOFF = 200;
constexpr BYTE ALLEGIANCE_ENEMY = 255;
constexpr BYTE CLASS_INNOCENT = 155;
constexpr BYTE CLASS_FLAMING_FIST = 156;
constexpr LONG ICON_FATIGUE = 39;
constexpr DWORD ABILITY_FLAG_RECHARGES = 0x800;
constexpr SHORT ACTION_ATTACK_KIND = 98;

using MessagePosting::Post;

}  // namespace

// The value lies in the stat block as four bytes, lowest first, and is put together by shifts:
// 0x10, 0x27, 0, 0 gives 10000.
DWORD CGameSprite::GetExperienceValue() const {
    const BYTE* p = &BaseStat(CGAMESPRITE_BASESTATS_XP_VALUE);
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void CGameSprite::ChangeMorale(LONG nChange) {
    BYTE& nMorale = BaseStat(CGAMESPRITE_BASESTATS_MORALE);
    // The sum is made as a LONG and held to 0 to 20 before it goes back into a byte: morale 1 with
    // a change of -2 gives 0 instead of wrapping to 255.
    nMorale = static_cast<BYTE>(std::max<LONG>(0, std::min<LONG>(20, nMorale + nChange)));
}

// Lowers morale when hit points fall past half or a quarter of the maximum, by comparing the
// present share with the one last remembered. Crossing both at once costs 4: with a maximum of 40,
// falling from 30 (75%) to 8 (20%) passes both marks.
void CGameSprite::ReactToHurt() {
    const LONG nMax = m_derivedStats.m_nMaxHitPoints;
    // Also protects the two divisions below from a zero maximum.
    if (nMax <= 0) return;
    // Two bytes, low one first; the cast to SHORT keeps hit points below zero negative instead of
    // turning them into a large number.
    const LONG nNow = static_cast<SHORT>(BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) |
                                         (BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS + 1) << 8));
    const long long nNowPercent = static_cast<long long>(nNow) * 100 / nMax;
    const long long nPrevPercent = static_cast<long long>(m_nPreviousHitPoints) * 100 / nMax;
    const BOOL bBelowQuarter = nNowPercent < 25 && nPrevPercent >= 25;
    if (nNowPercent < 50 && nPrevPercent >= 50) {
        ChangeMorale(-2);
        if (bBelowQuarter) ChangeMorale(-2);
        // Remembered just when a mark is crossed, so small wounds add up: from 40 of 40 down to 25
        // (62%) changes nothing, and a further drop to 18 (45%) is still measured from 40.
        m_nPreviousHitPoints = nNow;
    } else if (bBelowQuarter) {
        // Reached when the half mark was passed earlier: from 18 of 40 (45%) to 9 (22%) costs 2.
        ChangeMorale(-2);
        m_nPreviousHitPoints = nNow;
    }
}

void CGameSprite::ReactToKill(const CAITrigger& cTrigger) {
    ChangeMorale(3);
    // Morale rises for any killer; reputation and experience concern the good side alone.
    if (m_typeAI.m_nEA > ALLEGIANCE_GOOD_CUTOFF) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // The trigger carries its own description of the victim, so the class checks work even when
    // the object itself can no longer be fetched.
    const CAIObjectType& cVictim = cTrigger.m_object;
    if (cVictim.m_nClass == CLASS_INNOCENT) pGame->ChangeReputationByEvent(0);
    if (cVictim.m_nClass == CLASS_FLAMING_FIST) pGame->ChangeReputationByEvent(3);
    CGameObject* pObject = nullptr;
    const BYTE nResult =
        pGame->m_cObjectArray.GetShare(cVictim.m_nInstance, CGameObjectArray::THREAD_ASYNCH, &pObject);
    // Looked up by id, so it also works for a victim that is gone. Killing a party member brings
    // no experience.
    const BOOL bMember = pGame->GetCharacterPortraitNum(cVictim.m_nInstance) != -1;
    if (nResult == CGameObjectArray::SUCCESS) {
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pVictim = static_cast<CGameSprite*>(pObject);
            // The comparison is bounded by the size of the name field, so it does not run past it.
            if (strncmp(pVictim->m_scriptName, "Kill_Innocent", sizeof(pVictim->m_scriptName)) == 0) pGame->ChangeReputationByEvent(0);
            m_stats.RecordKill(pVictim);
            if (!bMember) {
                const DWORD nValue = pVictim->m_typeAI.m_nEA < ALLEGIANCE_EVIL_CUTOFF
                                         ? 0
                                         : pVictim->GetExperienceValue();
                pGame->AddPartyExperience(nValue, TRUE);
            }
        }
        pGame->m_cObjectArray.ReleaseShare(cVictim.m_nInstance, CGameObjectArray::THREAD_ASYNCH);
    } else if (nResult == CGameObjectArray::BAD_INSTANCE && !bMember) {
        const DWORD nValue = cVictim.m_nEA < ALLEGIANCE_EVIL_CUTOFF ? 0 : static_cast<DWORD>(cTrigger.m_nParam1);
        pGame->AddPartyExperience(nValue, TRUE);
    }
}

// Lets the base class work first, then walks the list and reacts once to each trigger. Triggers
// are marked and not removed, so they remain for whoever reads the list next.
void CGameSprite::ProcessPendingTriggers() {
    CGameAIBase::ProcessPendingTriggers();
    CVntGame* pGame = Game();
    for (POSITION pos = m_pendingTriggers.GetHeadPosition(); pos != nullptr;) {
        // Moves pos on before the trigger is handled, so the early continue still advances the
        // loop.
        CAITrigger* pTrigger = m_pendingTriggers.GetNext(pos);
        if (pTrigger->m_dwFlags & TRIGGER_FLAG_REACTED) continue;
        pTrigger->m_dwFlags |= TRIGGER_FLAG_REACTED;
        switch (pTrigger->m_nId) {
            case TRIGGER_ATTACKED: {
                // An attack or a hit calls off a pending talk by clearing both the wait and the
                // partner.
                m_nTalkWait = 0;
                m_talkerId = -1;
                if ((m_derivedStats.m_generalState & STATE_TURNS_ON_ALLIES) == 0) break;
                CGameObject* pAttacker = GetObjectShareOfType(pTrigger->m_object, CGameObject::TYPE_SPRITE);
                if (pAttacker == nullptr) break;
                const BOOL bMember = pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1;
                // Turning hostile takes the state bit, a good-side allegiance on both sides, and a
                // creature outside the party.
                if (m_typeAI.m_nEA <= ALLEGIANCE_GOOD_CUTOFF && pAttacker->m_typeAI.m_nEA <= ALLEGIANCE_GOOD_CUTOFF &&
                    !bMember) {
                    BecomeHostile();
                }
                ReleaseObject(pAttacker->GetId());
                break;
            }
            case TRIGGER_HIT:
                m_nTalkWait = 0;
                m_talkerId = -1;
                ReactToHurt();
                break;
            case TRIGGER_SAW_DEATH: {
                CAIObjectType cKind = pTrigger->m_object;
                // Instance and name are wiped so that the match below is about kind, not about
                // that one creature.
                cKind.m_nInstance = -1;
                cKind.m_sName = "";
                // The cases exclude each other, so one death changes morale once at most: own kind
                // first, then a fellow party allegiance, then an enemy, whose death raises it by
                // 2.
                if (m_typeAI.Matches(cKind, FALSE, FALSE)) {
                    ChangeMorale(-1);
                } else if (m_typeAI.m_nEA == ALLEGIANCE_PARTY && pTrigger->m_object.m_nEA == ALLEGIANCE_PARTY) {
                    ChangeMorale(-1);
                } else if (pTrigger->m_object.IsEnemyOf(m_typeAI)) {
                    ChangeMorale(2);
                }
                break;
            }
            case TRIGGER_KILLED:
                ReactToKill(*pTrigger);
                break;
            default:
                break;
        }
    }
}

SHORT CGameSprite::BecomeHostile() {
    // Allegiance is kept in three copies; all are set together so that none still holds the old
    // side.
    m_typeAI.m_nEA = ALLEGIANCE_ENEMY;
    m_liveType.m_nEA = ALLEGIANCE_ENEMY;
    m_startType.m_nEA = ALLEGIANCE_ENEMY;
    // In an open session just the machine controlling the creature sends the update; outside one
    // it is always sent.
    if (!SessionOpen() || IsControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
    // Charm effects can sit in either list, so both are cleared.
    m_equippedEffects.RemoveAllOfType(OPCODE_CHARM, -1);
    m_timedEffects.RemoveAllOfType(OPCODE_CHARM, -1);
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        pGame->RemoveCharacterFromAllies(m_id);
        pGame->RemoveCharacterFromFamiliars(m_id);
    }
    return ACTION_DONE;
}

SHORT CGameSprite::Rest() {
    ITEM_EFFECT cRecord;
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    CGameEffect::ClearItemEffect(&cRecord, OPCODE_REST);
    cRecord.durationType = CGameEffect::TIMING_PERMANENT;
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cRecord, m_pos, m_id, POINT{-1, -1});
    if (pEffect != nullptr) Post(new CMessageAddEffect(pEffect, m_id, m_id));

    // The icon list stores plain numbers as pointers, so the icon's number is cast the same way to
    // be found.
    POSITION posIcon = m_portraitIcons.Find(reinterpret_cast<void*>(static_cast<intptr_t>(ICON_FATIGUE)));
    if (posIcon != nullptr) m_portraitIcons.RemoveAt(posIcon);
    CVntGame* pGame = Game();
    // Fatigue is counted afresh from the present game time.
    if (pGame != nullptr) m_fatigueTime = pGame->m_worldTime.m_gameTime;

    auto Refresh = [this](CTypedPtrList<CPtrList, CMemorizedSpell*>& l) {
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMemorizedSpell* pSpell = l.GetNext(pos);
            // Spells still ready are skipped, so a quick slot gains exactly one for each spell
            // that really comes back.
            if (pSpell->m_flags & CMemorizedSpell::FLAG_MEMORIZED) continue;
            pSpell->m_flags |= CMemorizedSpell::FLAG_MEMORIZED;
            CButtonData cButton;
            cButton.m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
            cButton.m_abilityRef.m_spellRes = pSpell->m_spellId;
            AdjustQuickSlotCount(cButton, 1, FALSE);
        }
    };
    for (auto& l : m_memorizedSpellsPriest) Refresh(l);
    for (auto& l : m_memorizedSpellsMage) Refresh(l);
    Refresh(m_memorizedSpellsInnate);

    for (SHORT nSlot = 0; nSlot < E::NUM_SLOTS; nSlot++) {
        CItem* pItem = m_equipment.m_items[nSlot];
        if (nSlot == E::SLOT_FIST || pItem == nullptr) continue;
        // An item may have more abilities than usage counters; the smaller number keeps the index
        // within the counters.
        const LONG nAbilities = std::min<LONG>(pItem->GetAbilityCount(), CItem::NUM_USAGE_COUNTS);
        for (LONG n = 0; n < nAbilities; n++) {
            CItemAbility cAbility;
            if (!pItem->GetAbility(n, cAbility) || (cAbility.GetFlags() & ABILITY_FLAG_RECHARGES) == 0) continue;
            const WORD nOld = pItem->GetUsageCount(static_cast<int>(n));
            pItem->SetUsageCount(static_cast<int>(n), cAbility.GetCharges());
            // The count is read back after being set, so the quick slot moves by what the item
            // really stored: from 1 to 3 gives 2. No difference means no button to adjust.
            const LONG nChange = static_cast<LONG>(pItem->GetUsageCount(static_cast<int>(n))) - nOld;
            if (nChange == 0) continue;
            CButtonData cButton;
            cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
            cButton.m_abilityRef.m_slot = nSlot;
            cButton.m_abilityRef.m_abilityIndex = static_cast<SHORT>(n);
            AdjustQuickSlotCount(cButton, static_cast<SHORT>(nChange), FALSE);
        }
    }
    // Sent last, once spells and charges have been restored.
    if (!SessionOpen() || IsControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
    return ACTION_DONE;
}

SHORT CGameSprite::AlertHearers() {
    if (m_pArea == nullptr) return ACTION_DONE;
    CListCore<LONG, LONG> lIds;
    // Ids are gathered into a local list first and the triggers posted afterwards, so posting does
    // not disturb the area's search. The range is this creature's own hearing range, not the
    // listener's.
    m_pArea->GetAllInRangeFromPoint(m_pos, CAIObjectType::WILDCARD, GetHearingRange(), GetHearingTerrainTable(), lIds,
                                    FALSE, FALSE);
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        Post(new CMessageAddTrigger(nId, m_id, CAITrigger(TRIGGER_HEARD, m_typeAI, 0)));
    }
    return ACTION_DONE;
}

// One call queues one attack and then itself again, so the target is looked up anew for each
// round. The chain ends when it is called with no target.
SHORT CGameSprite::AttackEveryMatching(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_DONE;
    // Checked before the queue is touched, so an interruption does not leave extra actions behind.
    if (m_bInterruptPending) return ACTION_INTERRUPTABLE;
    // Dropping name and instance leaves just the kind; otherwise the repeat would look for the
    // same creature again.
    m_currAction.m_target.m_sName = "";
    m_currAction.m_target.m_nInstance = -1;
    // Itself first, the attack second: as in GoBackToProtectedPoint, the later insertion has to
    // run first.
    InsertAction(m_currAction);
    CAIAction cAttack(ACTION_ATTACK_KIND, m_currAction.m_target, 0, 0, 0);
    InsertAction(cAttack);
    return ACTION_DONE;
}
