// Death: the creature's hit points, state and specifier by the kind of
// death, the delayed shatter of statues, the party's defeat when nobody is
// left standing, and the triggers and the variable that tell the scripts.
#include <cstring>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteEffects.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr DWORD STATE_VIOLENT_0 = 0x400;
constexpr DWORD STATE_VIOLENT_1 = 0x200;
constexpr DWORD STATE_VIOLENT_2 = 0x100;
constexpr DWORD STATE_STONE = 0x80;
constexpr DWORD STATE_FROZEN = 0x40;
constexpr DWORD STATE_POISONED = 0x4000;
constexpr DWORD STATE_DISEASED = 0x80000;
constexpr DWORD STATE_GONE = CDERIVEDSTATS_STATE_DEAD | STATE_STONE | STATE_FROZEN;

constexpr SHORT SEQ_DIE = 5;
constexpr SHORT SEQ_TWITCH = 9;
constexpr SHORT SEQ_SLEEP = 17;
constexpr BYTE GENERAL_DEAD = 3;
constexpr BYTE GENERAL_STATUE = 6;
constexpr BYTE MORALE_AFTER_DEATH = 10;
constexpr BYTE NO_SHATTER = 255;
constexpr WORD BASE_MORALE = 575;
constexpr WORD BASE_XP_VALUE = 20;
// Persistent entries that a death ends.
constexpr WORD PERSISTENT_POISON = 3;
constexpr WORD PERSISTENT_DISEASE = 4;

// Creatures the story keeps alive while their minimum hit points hold.
const LONG s_anProtected[] = {24808, 24809, 25385, 25386};

BOOL IsProtected(LONG nNameRef) {
    for (LONG n : s_anProtected) {
        if (n == nNameRef) return TRUE;
    }
    return FALSE;
}

DWORD BaseState(const CGameSprite* pSprite) {
    DWORD n;
    memcpy(&n, &pSprite->BaseStat(CGAMESPRITE_BASESTATS_STATE), 4);
    return n;
}

void SetStateBits(CGameSprite* pSprite, DWORD nSet, DWORD nClear) {
    DWORD n = (BaseState(pSprite) | nSet) & ~nClear;
    memcpy(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_STATE), &n, 4);
    pSprite->m_derivedStats.m_generalState = (pSprite->m_derivedStats.m_generalState | nSet) & ~nClear;
}

// Whether a party member other than this creature still has hit points.
BOOL OtherMemberStands(CVntGame* pGame, LONG nSelf) {
    for (int i = 0; i < 6; i++) {
        const LONG nId = pGame->GetCharacterSlot(i);
        if (nId == -1 || nId == nSelf) continue;
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        const BOOL bStands = pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
                             static_cast<CGameSprite*>(pObject)->GetBaseHitPoints() > 0;
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bStands) return TRUE;
    }
    return FALSE;
}

void SetGeneral(CGameSprite* pSprite, BYTE nGeneral) {
    CAIObjectType cType = pSprite->m_typeAI;
    cType.m_nGeneral = nGeneral;
    pSprite->SetAITypeAll(cType, FALSE, FALSE);
    pSprite->m_startType.m_nGeneral = nGeneral;
}

// A death of a kind 5 seconds from now, from the creature itself.
void QueueDelayedDeath(CGameSprite* pSprite, LONG nKind) {
    ITEM_EFFECT cEntry;
    memset(cEntry.res, 0, sizeof(cEntry.res));
    CGameEffect::ClearItemEffect(&cEntry, 13);
    cEntry.dwFlags = nKind;
    cEntry.durationType = CGameEffect::TIMING_DELAY_PERMANENT;
    cEntry.duration = 5;
    const POINT ptNone = {-1, -1};
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cEntry, pSprite->m_pos, pSprite->GetId(), ptNone);
    if (pEffect == nullptr) return;
    EffectSupport::Post(new CMessageAddEffect(pEffect->Copy(), pSprite->GetId(), pSprite->GetId()));
    delete pEffect;
}

}  // namespace

BOOL CGameEffectDeath::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    const LONG nNameRef = pSprite->GetNameRef();
    CDerivedStats& cStats = pSprite->m_derivedStats;
    if (cStats.m_nMinHitPoints > 0 && IsProtected(nNameRef)) return TRUE;
    if (pSprite->m_animation.GetDeathFlag() != 0) return TRUE;
    CVntGame* pGame = EffectSupport::Game();
    if (!IsProtected(nNameRef) && pGame != nullptr && pGame->m_bPartyDeath) return TRUE;
    EffectSupport::RecordDeath(pSprite);
    if ((cStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) != 0) {
        const SHORT n = pSprite->m_nSequence;
        if (n != SEQ_DIE && n != SEQ_SLEEP && n != SEQ_TWITCH) pSprite->SetSequence(SEQ_DIE);
        return TRUE;
    }
    pSprite->SetAutoPauseInfo(16);
    // Another member may say something about the loss.
    if (pGame != nullptr && pGame->GetCharacterPortraitNum(pSprite->GetId()) != -1 && g_pKestraTalvik != nullptr) {
        if (CScreenWorld* pWorld = g_pKestraTalvik->GetScreenWorld()) {
            pWorld->QueuePartyReaction(CString(pSprite->m_scriptName,
                                               static_cast<int>(strnlen(pSprite->m_scriptName, sizeof(pSprite->m_scriptName)))));
        }
    }
    // Without a party there is nobody to be defeated.
    if (pGame != nullptr && pGame->m_nCharacters > 0 && !OtherMemberStands(pGame, pSprite->GetId())) {
        pGame->BeginPartyDeath();
    }
    pSprite->m_bColorEffectsChanged = TRUE;

    cStats.m_anFlagWords[0] = 0;
    pSprite->m_timedEffects.RemoveAllOfType(109, pSprite->m_timedEffects.m_posCurrent, -1);
    pSprite->m_equippedEffects.RemoveAllOfType(109, -1);
    pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, 13);
    pSprite->m_timedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, pSprite->m_timedEffects.m_posCurrent, 13);
    const SHORT nFacing = pSprite->GetDirection(m_source);

    const LONG nGore = EffectSupport::Gore();
    LONG nKind = m_dwFlags;
    if (nKind == 16) QueueDelayedDeath(pSprite, nGore != 0 ? 64 : 4);
    if (nKind == 32) QueueDelayedDeath(pSprite, 128);
    // The other players' copies die the same way.
    if (CKestraMessage::GetSessionOpen() && pSprite->IsControlledHere()) {
        EffectSupport::Post(new CMessageApplyDeathEffect(pSprite->GetId(), pSprite->GetId(), nKind));
    }
    pSprite->m_timedEffects.Dispel(pSprite->m_timedEffects.m_posCurrent, TRUE, FALSE, 0, 0);
    for (WORD nType : {PERSISTENT_POISON, PERSISTENT_DISEASE}) {
        pSprite->m_persistentEffects.MarkDoneByType(nType);
        cStats.m_cPersistentEffects.MarkDoneByType(nType);
    }
    SetStateBits(pSprite, 0, STATE_POISONED | STATE_DISEASED);
    for (DWORD nOpcode : {78u, 25u}) {
        pSprite->m_timedEffects.RemoveAllOfType(nOpcode, pSprite->m_timedEffects.m_posCurrent, -1);
        pSprite->m_equippedEffects.RemoveAllOfType(nOpcode, -1);
    }
    for (LONG nIcon : {6, 7}) {
        pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, nIcon);
        pSprite->m_timedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, pSprite->m_timedEffects.m_posCurrent, nIcon);
    }
    for (DWORD nOpcode : {242u, 158u, 154u, 157u, 155u, 156u}) {
        pSprite->m_timedEffects.RemoveAllOfType(nOpcode, pSprite->m_timedEffects.m_posCurrent, -1);
        pSprite->m_equippedEffects.RemoveAllOfType(nOpcode, -1);
    }

    const BOOL bViolent =
        nKind == 0 || nKind == 1 || nKind == 2 || nKind == 8 || nKind == 64 || nKind == 128 || nKind == 256;
    if (nGore == 0 && bViolent) nKind = 4;
    BOOL bStatue = FALSE;
    // The body bursts into chunks once it lies: a gory death of an
    // animation that has chunks (2), stone (1) or ice (0); none otherwise.
    BYTE nShatter = NO_SHATTER;
    switch (nKind) {
        case 0:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD | STATE_VIOLENT_0, 0);
            pSprite->SetBaseHitPoints(-10);
            break;
        case 1:
        case 256:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD | STATE_VIOLENT_1, 0);
            pSprite->SetBaseHitPoints(-10);
            if (nKind == 1) {
                pSprite->m_persistentEffects.AddEntry(new CPersistentEffectFireDeath());
            } else {
                pSprite->m_persistentEffects.AddEntry(new CPersistentEffectElectricDeath());
            }
            break;
        case 2:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD | STATE_VIOLENT_2, 0);
            pSprite->SetBaseHitPoints(-10);
            break;
        case 4:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD, 0);
            pSprite->SetBaseHitPoints(0);
            EffectSupport::ShowHitBlood(pSprite, nFacing, 3);
            pSprite->SetSequence(SEQ_DIE);
            break;
        case 8:
        case 1024:
        case 64:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD | STATE_VIOLENT_2, 0);
            pSprite->SetBaseHitPoints(-10);
            pSprite->SetSequence(SEQ_DIE);
            if (nKind == 64) {
                PlaySound(CResRef("SHATTER"), pSprite);
                nShatter = 1;
            } else if (pSprite->m_animation.GetColorChunks() == 255) {
                EffectSupport::ShowHitBlood(pSprite, nFacing, 3);
            } else {
                PlaySound(CResRef("GORE"), pSprite);
                nShatter = 2;
            }
            break;
        case 128:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD | STATE_VIOLENT_2, 0);
            pSprite->SetBaseHitPoints(-10);
            PlaySound(CResRef("SHATTER"), pSprite);
            nShatter = 0;
            break;
        case 16:
            SetStateBits(pSprite, STATE_STONE, 0);
            pSprite->SetBaseHitPoints(0);
            bStatue = TRUE;
            break;
        case 32:
            pSprite->SetBaseHitPoints(0);
            if (nGore != 0) {
                SetStateBits(pSprite, STATE_FROZEN, 0);
                bStatue = TRUE;
            } else {
                SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD, 0);
                pSprite->SetSequence(SEQ_DIE);
            }
            break;
        case 512:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD, 0);
            pSprite->SetBaseHitPoints(-10);
            pSprite->SetSequence(SEQ_DIE);
            break;
        default:
            // Not a kind: the body goes down as it is.
            break;
    }
    if (nShatter != NO_SHATTER && pSprite->GetBaseHitPoints() <= -10) pSprite->Shatter(nShatter);
    SetGeneral(pSprite, bStatue ? GENERAL_STATUE : GENERAL_DEAD);
    pSprite->ClearAllActions(FALSE);
    pSprite->m_nLastHitPoints = 0;
    pSprite->BaseStat(BASE_MORALE) = MORALE_AFTER_DEATH;
    return FALSE;
}

void CGameEffectDeath::OnStart(CGameSprite* pSprite) {
    const LONG nSelf = pSprite->GetId();
    if (m_sourceId == -1) {
        EffectSupport::Post(new CMessageAddTrigger(nSelf, nSelf, CAITrigger(37, 0)));
    } else {
        if ((BaseState(pSprite) & STATE_GONE) == 0) {
            DWORD nXP;
            memcpy(&nXP, &pSprite->BaseStat(BASE_XP_VALUE), 4);
            EffectSupport::Post(
                new CMessageAddTrigger(m_sourceId, nSelf, CAITrigger(75, pSprite->m_typeAI, static_cast<LONG>(nXP))));
        }
        EffectSupport::Post(new CMessageAddTrigger(nSelf, m_sourceId, CAITrigger(37, 0)));
    }

    CVntGame* pGame = EffectSupport::Game();
    if (pGame == nullptr) return;
    char szScript[sizeof(pSprite->m_scriptName) + 1];
    memcpy(szScript, pSprite->m_scriptName, sizeof(pSprite->m_scriptName));
    szScript[sizeof(pSprite->m_scriptName)] = 0;
    const CString sName = CString("SPRITE_IS_DEAD") + szScript;
    if (pGame->GetVariables()->FindKey(sName) != nullptr) {
        EffectSupport::Post(new CMessageSetVariable(nSelf, nSelf, "GLOBAL", sName, 1, 1));
    } else {
        CVariable cVariable;
        cVariable.SetName(sName);
        cVariable.m_nValue = 1;
        pGame->GetVariables()->AddKey(cVariable);
        EffectSupport::Post(new CMessageSetVariable(nSelf, nSelf, "GLOBAL", sName, 1, 0));
    }
    const int nMembers = pGame->m_nCharacters;
    if (pGame->GetCharacterPortraitNum(nSelf) != -1) {
        for (int i = 0; i < nMembers; i++) {
            const LONG nId = pGame->GetPortraitCharacterId(i);
            if (nId != -1) EffectSupport::Post(new CMessageAddTrigger(nId, nSelf, CAITrigger(136, pSprite->m_typeAI, 0)));
        }
    }
}

void CGameEffectDeath::DisplayEffectText(CGameSprite* pSprite) {
    if ((BaseState(pSprite) & STATE_GONE) != 0 || m_effectAmount == 1) return;
    CGameEffect::DisplayEffectText(pSprite);
}
