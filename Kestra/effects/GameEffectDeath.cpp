// Death: the creature's hit points, state and specifier by the kind of
// death, the delayed shatter of statues, the party's defeat when nobody is
// left standing, and the triggers and the variable that tell the scripts.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/ColorEffects.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "creatures/CreatureStates.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageCreatureLink.h"
#include "messages/MessageEffect.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteEffects.h"
#include "messages/MessageSpriteValues.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Particle.h"
#include "rules/DerivedStats.h"
#include "screens/ScreenWorldDoor.h"

namespace {

using namespace CreatureStates;
constexpr DWORD STATE_GONE = STATE_KILLED;

// The experience a kill by a creature of another player's lets that
// player's game hand the party: its requests for it are taken for a while.
void NoteKillOfOthers(LONG nKiller, DWORD nExperience) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !SessionOpen() || g_pKestraTalvik == nullptr) return;
    CGameObject* pKiller = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nKiller, CGameObjectArray::THREAD_ASYNCH, &pKiller) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    const DWORD nController = static_cast<DWORD>(pKiller->m_remotePlayerID);
    pGame->m_cObjectArray.ReleaseShare(nKiller, CGameObjectArray::THREAD_ASYNCH);
    if (nController != Network()->m_idLocalPlayer.load()) {
        CMessageAuthority::NoteReward(nController, nExperience);
    }
}

constexpr DWORD BASE_FLAG_KEEP_DEATH_TIME = 0x2;

constexpr BYTE GENERAL_DEAD = 3;
constexpr BYTE GENERAL_STATUE = 6;
constexpr BYTE MORALE_AFTER_DEATH = 10;
constexpr BYTE NO_SHATTER = 255;
constexpr WORD BASE_MORALE = 575;
constexpr WORD BASE_XP_VALUE = 20;
// Persistent entries that a death ends.
constexpr WORD PERSISTENT_POISON = 3;
constexpr WORD PERSISTENT_DISEASE = 4;
constexpr BYTE VOICE_DYING = 6;
constexpr BYTE VOICE_DYING_GORY = 7;
constexpr SHORT TRIGGER_DIED = 37;
constexpr SHORT TRIGGER_HEARD_DEATH = 74;
constexpr SHORT ACTION_FORCED_DEATH = 21;
constexpr WORD SPARKLE_STONE = 10;
constexpr WORD SPARKLE_ICE = 9;
constexpr WORD SPARKLE_PARTICLES = 25;
constexpr LONG SPARKLE_STRENGTH = 100;

// Creatures the story keeps alive while their minimum hit points hold.
const LONG s_anProtected[] = {24808, 24809, 25385, 25386};

BOOL IsProtected(LONG nNameRef) {
    for (LONG n : s_anProtected) {
        if (n == nNameRef) return TRUE;
    }
    return FALSE;
}

void SetStateBits(CGameSprite* pSprite, DWORD nSet, DWORD nClear) {
    pSprite->SetBaseState((pSprite->GetBaseState() | nSet) & ~nClear);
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


// The shatter's two bursts of sparkles, thrown opposite ways from half the
// body's height.
void ThrowSparkles(CGameSprite* pSprite, WORD nColour, const POINT& ptVector, LONG nPosZ) {
    CGameArea* pArea = pSprite->m_pArea;
    if (pArea == nullptr || pSprite->m_animation.m_animation == nullptr) return;
    RECT rFrame = {0, 0, 0, 0};
    POINT ptCentre = {0, 0};
    pSprite->m_animation.GetCurrentFrameRect(rFrame, ptCentre, nPosZ);
    const LONG nHeight = (rFrame.bottom - rFrame.top) * 5 / 10;
    for (const POINT& pt : {ptVector, POINT{-ptVector.x, -ptVector.y}}) {
        CGameSparkle* pSparkle = new CGameSparkle(nColour, CGameSparkle::TYPE_EXPLOSION, SPARKLE_PARTICLES);
        pSparkle->SetExplosionPoint(pt);
        pSparkle->m_nBaseGravity = SPARKLE_STRENGTH;
        pSparkle->AddToArea(pArea, pSprite->m_pos, nHeight, CGameObject::LIST_BACK);
    }
}

// The action the scripts give a creature that dies by a kind that asks for
// one; it goes before anything the creature still had queued.
void ForceDeathAction(CGameSprite* pSprite) {
    CAIAction cAction;
    cAction.m_nId = ACTION_FORCED_DEATH;
    cAction.m_ptParam = {-1, -1};
    EffectSupport::Post(new CMessageInsertAction(cAction, pSprite->GetId(), pSprite->GetId()));
}

// What a death does to a party member's view or to a stranger's record:
// a member stops seeing for the party, a stranger whose flags ask for it
// keeps the time it died.
void EndSight(CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    const BOOL bMember = pGame != nullptr && pGame->GetCharacterPortraitNum(pSprite->GetId()) != -1;
    if (bMember) {
        if (pSprite->IsControlledHere()) {
            EffectSupport::Post(new CMessageSetViewer(pSprite->GetId(), pSprite->GetId(), FALSE));
        }
        return;
    }
    DWORD nFlags;
    memcpy(&nFlags, &pSprite->BaseStat(CGAMESPRITE_BASESTATS_FLAGS), 4);
    if ((nFlags & BASE_FLAG_KEEP_DEATH_TIME) != 0) pSprite->m_nTimeOfDeath = EffectSupport::GameTime();
}

// Dead, stone or frozen: the death has been counted already.
BOOL AlreadyKilled(CGameSprite* pSprite) { return (pSprite->GetBaseState() & STATE_GONE) != 0; }

// A summoned or turned creature that dies frees its owner's link, here and
// on the other machines.
void EndLinks(CGameSprite* pSprite) {
    const LONG nSelf = pSprite->GetId();
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();
    pLinks->RemoveLinkOf(pSprite);
    EffectSupport::Post(new CMessageRemoveCreatureLink(nSelf, nSelf, nSelf));
    pLinks->RemoveQuietLinkOf(nSelf);
    EffectSupport::Post(new CMessageRemoveQuietCreatureLink(nSelf, nSelf, nSelf));
}

}  // namespace

BOOL CGameEffectDeath::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    const LONG nNameRef = pSprite->GetNameRef();
    CDerivedStats& cStats = pSprite->m_derivedStats;
    if (cStats.m_nMinHitPoints > 0 && IsProtected(nNameRef)) return TRUE;
    if (pSprite->m_animation.GetDeathFlag() != 0) return TRUE;
    CVntGame* pGame = Game();
    if (!IsProtected(nNameRef) && pGame != nullptr && pGame->m_bPartyDeath) return TRUE;
    // A creature is counted once for one death: a statue's later shatter or
    // fall, or a second blow on a body, is the same death.
    if (!AlreadyKilled(pSprite)) EffectSupport::RecordDeath(pSprite);
    if ((cStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) != 0) {
        const SHORT n = pSprite->m_nSequence;
        if (n != CGameAnimationType::SEQ_DIE && n != CGameAnimationType::SEQ_SLEEP &&
            n != CGameAnimationType::SEQ_TWITCH)
            pSprite->SetSequence(CGameAnimationType::SEQ_DIE);
        return TRUE;
    }
    pSprite->SetAutoPauseInfo(16);
    // Another member may say something about the loss.
    if (pGame != nullptr && pGame->GetCharacterPortraitNum(pSprite->GetId()) != -1 && g_pKestraTalvik != nullptr) {
        if (CScreenWorldDoor* pWorld = World()) {
            pWorld->QueuePartyReaction(pSprite->GetScriptName());
        }
    }
    // Without a party there is nobody to be defeated.
    if (pGame != nullptr && pGame->m_nCharacters > 0 && !OtherMemberStands(pGame, pSprite->GetId())) {
        pGame->BeginPartyDeath();
    }
    pSprite->m_clearColorEffectsRequested = TRUE;
    const LONG nGore = EffectSupport::Gore();
    const LONG nSelf = pSprite->GetId();
    // An animation without a death cry of its own dies with a voice line.
    if (pSprite->m_animationSoundFlags[CGameSprite::SOUND_FLAG_DEATH] == 0) {
        EffectSupport::Post(
            new CMessagePlayVoiceKind(nGore != 0 ? VOICE_DYING_GORY : VOICE_DYING, TRUE, FALSE, nSelf, nSelf));
    }

    pSprite->m_bAnimating = TRUE;
    cStats.m_anFlagWords[0] = 0;
    pSprite->m_timedEffects.RemoveAllOfType(109, pSprite->m_timedEffects.m_posCurrent, -1);
    pSprite->m_equippedEffects.RemoveAllOfType(109, -1);
    pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, 13);
    pSprite->m_timedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, pSprite->m_timedEffects.m_posCurrent, 13);
    const SHORT nFacing = pSprite->GetDirection(m_source);
    const LONG nPosZ = pSprite->m_posZ;

    LONG nKind = m_dwFlags;
    if (nKind == 16) QueueDelayedDeath(pSprite, nGore != 0 ? 64 : 4);
    if (nKind == 32) QueueDelayedDeath(pSprite, 128);
    const BOOL bHere = pSprite->IsControlledHere();
    // The other players' copies die the same way.
    if (SessionOpen() && bHere) {
        EffectSupport::Post(new CMessageApplyDeathEffect(nSelf, nSelf, nKind));
    }
    if (bHere) EffectSupport::Post(new CMessageAddTrigger(nSelf, nSelf, CAITrigger(TRIGGER_DIED, *pSprite->GetAIType(), 0)));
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
    // A member who falls leaves the selection and the action bar.
    if (pSprite->CanAcceptOrders(FALSE)) {
        pSprite->Unselect();
        if (pGame != nullptr) pGame->UpdateActionBar();
        EffectSupport::ShowNewState(pSprite);
    }

    const BOOL bViolent =
        nKind == 0 || nKind == 1 || nKind == 2 || nKind == 8 || nKind == 64 || nKind == 128 || nKind == 256;
    if (nGore == 0 && bViolent) nKind = 4;
    BOOL bStatue = FALSE;
    BOOL bForcedAction = FALSE;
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
            pSprite->SetSequence(CGameAnimationType::SEQ_DIE);
            break;
        case 8:
        case 1024:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD | STATE_VIOLENT_2, 0);
            pSprite->SetBaseHitPoints(-10);
            pSprite->SetSequence(CGameAnimationType::SEQ_DIE);
            if (pSprite->m_animation.GetColorChunks() == 255) {
                EffectSupport::ShowHitBlood(pSprite, nFacing, 3);
            } else {
                PlaySound(CResRef("GORE"), pSprite);
                nShatter = 2;
            }
            bForcedAction = nKind == 1024;
            break;
        case 64:
        case 128:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD | STATE_VIOLENT_2, 0);
            pSprite->SetBaseHitPoints(-10);
            if (nKind == 64) pSprite->SetSequence(CGameAnimationType::SEQ_DIE);
            PlaySound(CResRef("SHATTER"), pSprite);
            nShatter = nKind == 64 ? 1 : 0;
            ThrowSparkles(pSprite, nKind == 64 ? SPARKLE_STONE : SPARKLE_ICE, m_source, nPosZ);
            break;
        case 16:
            SetStateBits(pSprite, STATE_STONE, 0);
            pSprite->SetBaseHitPoints(0);
            pSprite->SetStateColorRanges(COLOR_STONE);
            bStatue = TRUE;
            break;
        case 32:
            pSprite->SetBaseHitPoints(0);
            if (nGore != 0) {
                SetStateBits(pSprite, STATE_FROZEN, 0);
                bStatue = TRUE;
            } else {
                SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD, 0);
                pSprite->SetSequence(CGameAnimationType::SEQ_DIE);
            }
            pSprite->SetStateColorRanges(COLOR_FROZEN);
            break;
        case 512:
            SetStateBits(pSprite, CDERIVEDSTATS_STATE_DEAD, 0);
            pSprite->SetBaseHitPoints(-10);
            pSprite->SetSequence(CGameAnimationType::SEQ_DIE);
            bForcedAction = TRUE;
            break;
        default:
            // Not a kind: the body goes down as it is.
            break;
    }
    // A death is told once, where it happens, so a player reading the log
    // finds who fell and where to look for what it carried.
    const CString sWho = pSprite->GetLogName();
    PlatformLog("Creature %s: dies at %ld,%ld and %s", static_cast<LPCSTR>(sWho), static_cast<long>(pSprite->m_pos.x),
                static_cast<long>(pSprite->m_pos.y), bStatue ? "stands as a statue" : "falls");
    if (bStatue) {
        pSprite->m_bAnimating = FALSE;
        SetGeneral(pSprite, GENERAL_STATUE);
        EndSight(pSprite);
    } else {
        if (pSprite->GetVertListType() == CGameObject::LIST_BACK) cStats.m_generalState |= STATE_LYING_IN_PLACE;
        pSprite->MoveToBackList();
        if (nShatter != NO_SHATTER && pSprite->GetBaseHitPoints() <= -10) pSprite->Shatter(nShatter);
        if (bForcedAction) ForceDeathAction(pSprite);
        SetGeneral(pSprite, GENERAL_DEAD);
        if (bHere) pSprite->DropInventoryItem(FALSE, CString());
        EndSight(pSprite);
    }
    pSprite->ClearAllActions(FALSE);
    pSprite->SetCurrAction(CAIAction::EMPTY_ACTION);
    pSprite->FreeCurrentPath();
    pSprite->DropSearchRequest();
    // The voice lets go of the line it was speaking, so a body keeps no
    // sound of its own and its death cry, sent above and played after this,
    // is never taken for that line still sounding.
    pSprite->m_sndVoice.m_resWave.SetResRef(CResRef(), FALSE, FALSE);
    EffectSupport::ShowNewState(pSprite);
    pSprite->m_nLastHitPoints = 0;
    pSprite->BaseStat(BASE_MORALE) = MORALE_AFTER_DEATH;
    EndLinks(pSprite);
    return FALSE;
}

void CGameEffectDeath::OnStart(CGameSprite* pSprite) {
    const LONG nSelf = pSprite->GetId();
    if (m_sourceId == -1) {
        EffectSupport::Post(new CMessageAddTrigger(nSelf, nSelf, CAITrigger(TRIGGER_DIED, 0)));
    } else {
        if (!AlreadyKilled(pSprite)) {
            DWORD nXP;
            memcpy(&nXP, &pSprite->BaseStat(BASE_XP_VALUE), 4);
            EffectSupport::Post(
                new CMessageAddTrigger(m_sourceId, nSelf, CAITrigger(75, pSprite->m_typeAI, static_cast<LONG>(nXP))));
            // A killer that another machine controls hands the party the
            // experience from there.
            NoteKillOfOthers(m_sourceId, nXP);
        }
        EffectSupport::Post(new CMessageAddTrigger(nSelf, m_sourceId, CAITrigger(TRIGGER_DIED, 0)));
    }

    // Those within hearing learn of it once the death is counted.
    CListCore<LONG, LONG> lHearing(10);
    if (pSprite->m_pArea != nullptr) {
        pSprite->m_pArea->GetAllInRangeFromPoint(pSprite->m_pos, CAIObjectType(), pSprite->GetHearingRange(),
                                                 pSprite->GetHearingTerrainTable(), lHearing, FALSE, FALSE);
    }
    const CAITrigger cHeard(TRIGGER_HEARD_DEATH, *pSprite->GetAIType(), 0);

    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    char szScript[sizeof(pSprite->m_scriptName) + 1];
    memcpy(szScript, pSprite->m_scriptName, sizeof(pSprite->m_scriptName));
    szScript[sizeof(pSprite->m_scriptName)] = 0;
    const CString sName = CString("SPRITE_IS_DEAD") + szScript;
    if (AlreadyKilled(pSprite)) {
        // Counted when it first died.
    } else if (pGame->GetVariables()->FindKey(sName) != nullptr) {
        EffectSupport::Post(new CMessageSetVariable(nSelf, nSelf, "GLOBAL", sName, 1, 1));
    } else {
        CVariable cVariable;
        cVariable.SetName(sName);
        cVariable.m_nValue = 1;
        pGame->GetVariables()->AddKey(cVariable);
        EffectSupport::Post(new CMessageSetVariable(nSelf, nSelf, "GLOBAL", sName, 1, 0));
    }
    for (POSITION pos = lHearing.GetHeadPosition(); pos != nullptr;) {
        EffectSupport::Post(new CMessageAddTrigger(lHearing.GetNext(pos), nSelf, cHeard));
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
    if ((pSprite->GetBaseState() & STATE_GONE) != 0 || m_effectAmount == 1) return;
    CGameEffect::DisplayEffectText(pSprite);
}
