// The summoning of the creature an effect names (259), and the split images
// of one creature among five likenesses (262).
#include <cstdio>
#include <cstring>

#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "effects/EffectSummoning.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "objects/GameObjectArray.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

using EffectSummoning::EA_ALLY;
using EffectSummoning::EA_ENEMY;
using EffectSummoning::EA_EVIL_CUTOFF;
using EffectSummoning::EA_GOOD_CUTOFF;
constexpr BYTE LIST_TIMED = 1;
// ApplyEffect tests the modes as one unbroken range up to MODE_BOUND, so a new mode has to lie
// inside it. Only modes 1 and 2 change the creature's side.
constexpr LONG MODE_OWN_SIDE = 0;
constexpr LONG MODE_SUMMONERS_SIDE = 1;
constexpr LONG MODE_AGAINST_SUMMONER = 2;
constexpr LONG MODE_AT_SUMMONER = 3;
constexpr LONG ARRIVAL_BOUND = 71;
constexpr LONG ARRIVAL = 21;
constexpr const char* BOUND_DEAD_VARIABLE = "DJINNI_DEAD";

}  // namespace

// Modes 0 and 3 leave the creature the side it was made with. A summoner strictly between the two
// cutoffs has no side to give, so modes 1 and 2 change nothing either. For a summoner at or below
// EA_GOOD_CUTOFF, mode 2 turns TRUE into FALSE and the creature becomes EA_ENEMY.
void CGameEffectSummonCreature::SetSummonedAllegiance(CGameSprite* pCreature) {
    if (m_dwFlags != MODE_SUMMONERS_SIDE && m_dwFlags != MODE_AGAINST_SUMMONER) return;
    const BYTE nSummoner = m_pSummoner->GetAIType()->m_nEA;
    BOOL bPartySide;
    if (nSummoner <= EA_GOOD_CUTOFF) {
        bPartySide = TRUE;
    } else if (nSummoner >= EA_EVIL_CUTOFF) {
        bPartySide = FALSE;
    } else {
        return;
    }
    if (m_dwFlags == MODE_AGAINST_SUMMONER) bPartySide = !bPartySide;
    EffectSummoning::TakeSide(pCreature, bPartySide ? EA_ALLY : EA_ENEMY);
}

// The effect is built from the object m_sourceId names, not from m_pSummoner, which may be the
// target standing in for it. If that object is gone the creature stays, only without its arrival
// effect. The share is held until the effect has been built and added.
void CGameEffectSummonCreature::Arrive(CGameSprite* pCreature, LONG nIndex) {
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    if (pGame == nullptr || pGame->m_cObjectArray.GetShareWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH,
                                                                  &pSource) != CGameObjectArray::SUCCESS) {
        return;
    }
    pCreature->AddEffect(CreateFireExpansionProjectileEffect(pSource, nIndex, 0, 0), LIST_TIMED, TRUE, 1);
    pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH);
}

// The mode comes from data: one that picks no side ends the effect.
BOOL CGameEffectSummonCreature::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags < MODE_OWN_SIDE || m_dwFlags > MODE_BOUND) {
        PlatformLog("Summoning %s from %s: mode %d picks no side; nothing is summoned",
                    static_cast<LPCSTR>(m_res.GetResRefString()), static_cast<LPCSTR>(m_sourceRes.GetResRefString()),
                    m_dwFlags);
        m_done = TRUE;
        return TRUE;
    }
    // Must come first: it sets m_pSummoner, which everything below reads without a null check.
    StartApplication(pSprite);
    // The one exit that returns FALSE and does not set m_done.
    if (m_pSummoner->m_pArea == nullptr) return FALSE;
    const LONG nCount = GetCount(nullptr, 0);
    // A bound creature is made at most once. This branch skips the link limit, the choice of side,
    // the unsummoning timer and Close, so it sets m_done itself.
    if (m_dwFlags == MODE_BOUND) {
        m_done = TRUE;
        CVntGame* pGame = Game();
        CVariable* pDead = pGame != nullptr ? pGame->GetVariables()->FindKey(BOUND_DEAD_VARIABLE) : nullptr;
        // A variable that was never set counts the same as one set to 0: the creature can still be
        // called.
        if (pDead != nullptr && pDead->m_nValue != 0) {
            const LONG nId = m_pSummoner->m_id;
            EffectSupport::Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, nId, nId,
                                                           m_pSummoner->GetNameRef(), STRREF_BOUND_DEAD,
                                                           m_pSummoner->GetNameColor(), TEXT_COLOR, -1));
            return TRUE;
        }
        if (CGameSprite* pCreature = CreateCreature(m_res, m_target)) Arrive(pCreature, ARRIVAL_BOUND);
        return TRUE;
    }
    for (LONG i = 0; i < nCount; i++) {
        if (!MayAddCreature()) break;
        // The member itself is overwritten, not a local copy, so a projectile fired by Close also
        // goes to the summoner's position.
        if (m_dwFlags == MODE_AT_SUMMONER) m_target = m_pSummoner->m_pos;
        CGameSprite* pCreature = CreateCreature(m_res, m_target);
        // A failed creature uses up its turn, but the remaining ones are still tried.
        if (pCreature == nullptr) continue;
        SetSummonedAllegiance(pCreature);
        if (m_durationType == TIMING_DURATION || m_durationType == TIMING_DELAY_DURATION ||
            m_durationType == TIMING_RUNNING) {
            const DWORD nNow = EffectSupport::GameTime();
            // The comparison keeps the unsigned subtraction from wrapping: with m_duration 500 at
            // time 600 the delay is 0, where the bare difference would be 4294967196.
            const LONG nDelay = m_duration > nNow ? static_cast<LONG>((m_duration - nNow) / TICKS_PER_SECOND) : 0;
            pCreature->AddEffect(CreateUnsummonEffect(pCreature, nDelay, 0), LIST_TIMED, TRUE, 1);
        }
        Arrive(pCreature, ARRIVAL);
    }
    Close();
    return TRUE;
}

// ---- 262 ----

namespace {

constexpr const char* IMAGE_CREATURE = "KorImg";
constexpr const char* REAL_CREATURE = "eeKorvu";
constexpr const char* IMAGE_SCRIPT_STEM = "Korvu";
constexpr const char* REAL_SCRIPT_NAME = "KorvuR";
// Both the size of SPLIT_POINTS and the draw for the real creature depend on this number, so
// points and count change together.
constexpr int SPLIT_IMAGES = 6;
constexpr POINT SPLIT_POINTS[SPLIT_IMAGES] = {{488, 522}, {454, 502}, {464, 522}, {437, 516}, {450, 534}, {477, 535}};
constexpr DWORD EVERY_HOUR = 0x7FFFFFFF;

}  // namespace

BOOL CGameEffectSplitImages::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CVntGame* pGame = Game();
    CGameArea* pArea = pSprite->m_pArea;
    if (pGame == nullptr || pArea == nullptr) return TRUE;
    // One index is drawn before the loop, so exactly one turn asks for the real creature. A draw
    // of 20 gives 20 % 6 = 2: the third point gets KorvuR, and the images are Korvu0, Korvu1,
    // Korvu3, Korvu4 and Korvu5.
    const int nReal = WinRand() % SPLIT_IMAGES;
    for (int i = 0; i < SPLIT_IMAGES; i++) {
        const BOOL bReal = i == nReal;
        const CResRef cName(bReal ? REAL_CREATURE : IMAGE_CREATURE);
        CGameSprite* pCreature =
            CGameSprite::CreateFromResource(cName, 0, CGameSprite::NO_REMOVAL, 0, 0, EVERY_HOUR, -1, -1, 0);
        if (pCreature == nullptr) continue;
        pCreature->SetResRef(cName);
        const LONG nId = pCreature->m_id;
        CGameObject* pObject = nullptr;
        // The exclusive hold covers both entering the area and naming, and is released once the
        // script name is in place.
        if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        pCreature->EnterAreaAt(pArea, SPLIT_POINTS[i], 0);
        // As large as the creature's field and zero-filled, so the copy of the whole buffer
        // replaces any longer earlier name and ends in zeros.
        char szScript[sizeof(pCreature->m_scriptName)] = {};
        if (bReal) {
            snprintf(szScript, sizeof(szScript), "%s", REAL_SCRIPT_NAME);
        } else {
            snprintf(szScript, sizeof(szScript), "%s%d", IMAGE_SCRIPT_STEM, i);
        }
        memcpy(pCreature->m_scriptName, szScript, sizeof(szScript));
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    return TRUE;
}
