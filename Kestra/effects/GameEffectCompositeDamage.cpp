// The expansion's damage that is made of ordinary effects: cold, crushing and
// fire by the target's kind or resistance, panic for some, a transfer of life
// between two creatures, a burning frenzy that comes back every 7 seconds,
// and cold that holds. Each builds its effects at its source, adds them to
// the target through the admission test and ends.

#include "WinDebug.h"
#include "WinRandom.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr BYTE LIST_TIMED = 1;
constexpr LONG THAC0_PENALTY_SECONDS = 420;
constexpr LONG LIFE_TRANSFER_SECONDS = 420;
constexpr LONG STRREF_LIFE_GAINED = 4391;
constexpr LONG STRREF_LIFE_LOST = 4392;
constexpr LONG STRREF_FRENZY = 14036;
constexpr LONG STRREF_BLINDED = 14674;
constexpr LONG FRENZY_SECONDS = 7;
constexpr LONG FRENZY_ICON = 4;
constexpr LONG BLIND_ICON = 8;
// The most repeats one effect may queue: a repeat count from data beyond it
// would fill the creature's list.
constexpr LONG MAX_REPEATS = 60;

// The effect's source taken for reading for the length of an application.
class CSourceShare {
public:
    CSourceShare(LONG nId, BOOL bExclusive) : m_nId(nId), m_bExclusive(bExclusive) {
        CVntGame* pGame = Game();
        if (pGame == nullptr) return;
        CGameObject* pObject = nullptr;
        const BYTE nResult =
            bExclusive ? pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject)
                       : pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
        if (nResult == CGameObjectArray::SUCCESS) {
            m_pRegistry = &pGame->m_cObjectArray;
            m_pObject = pObject;
        }
    }
    ~CSourceShare() {
        if (m_pRegistry == nullptr) return;
        if (m_bExclusive) {
            m_pRegistry->ReleaseDeny(m_nId, CGameObjectArray::THREAD_ASYNCH);
        } else {
            m_pRegistry->ReleaseShare(m_nId, CGameObjectArray::THREAD_ASYNCH);
        }
    }
    CSourceShare(const CSourceShare&) = delete;
    CSourceShare& operator=(const CSourceShare&) = delete;
    CGameObject* Get() const { return m_pObject; }
    CGameSprite* Sprite() const {
        return m_pObject != nullptr && m_pObject->GetObjectType() == CGameObject::TYPE_SPRITE
                   ? static_cast<CGameSprite*>(m_pObject)
                   : nullptr;
    }

private:
    LONG m_nId;
    BOOL m_bExclusive;
    CGameObjectArray* m_pRegistry = nullptr;
    CGameObject* m_pObject = nullptr;
};

// Admitted as any effect is: resistance and save tested, applied at once.
void AddTested(CGameSprite* pSprite, CGameEffect* pEffect) { pSprite->AddEffect(pEffect, LIST_TIMED, FALSE, 1); }

CGameEffect* WithSource(CGameEffect* pEffect, const CResRef& cSource, DWORD nFlags = 0) {
    if (pEffect != nullptr) {
        pEffect->m_sourceRes = cSource;
        pEffect->m_flags |= nFlags;
    }
    return pEffect;
}

// The most dice one of these effects rolls itself, rather than hand them on
// to a damage effect.
constexpr LONG MAX_PLAIN_DICE = 1000;

BYTE PowerOf(const CGameEffect& c) { return static_cast<BYTE>(c.m_spellLevel); }

}  // namespace

BOOL CGameEffectColdDamageByFireResistance::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CSourceShare cSource(m_sourceId, FALSE);
    if (cSource.Get() == nullptr) return TRUE;
    const LONG nFactor = HasFullFireResistance(pSprite) ? 2 : 1;
    // Every product and sum of the record's numbers here is taken wide and
    // held to the 32 bits of the field it goes into.
    AddTested(pSprite,
              CreateColdDamageEffect(cSource.Get(), m_numDice, ClampToLong(LONGLONG{m_diceSize} * nFactor),
                                     ClampToLong(LONGLONG{m_effectAmount} * nFactor), PowerOf(*this), m_savingThrow));
    return TRUE;
}

BOOL CGameEffectColdOrPanicByRace::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CSourceShare cSource(m_sourceId, FALSE);
    if (cSource.Get() == nullptr) return FALSE;
    if (IsRaceOneOf108_115_167(pSprite)) {
        AddTested(pSprite, CreatePanicEffect(cSource.Get(),
                                             ClampToLong((WinRand() % 4 + LONGLONG{m_casterLevel} + 1) * 7), 1, 1));
    } else {
        AddTested(pSprite, CreateColdDamageEffect(cSource.Get(), m_numDice, m_diceSize, m_effectAmount, PowerOf(*this),
                                                  m_savingThrow));
        AddTested(pSprite, CreateThac0Effect(cSource.Get(), -1, THAC0_PENALTY_SECONDS, 1));
    }
    return TRUE;
}

BOOL CGameEffectCrushingDamageByRace::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CSourceShare cSource(m_sourceId, FALSE);
    if (cSource.Get() == nullptr) return TRUE;
    const LONG nFactor = IsRaceOneOf108_115_167(pSprite) ? 2 : 1;
    AddTested(pSprite, CreateCrushingDamageEffect(cSource.Get(), ClampToLong(LONGLONG{m_numDice} * nFactor), m_diceSize,
                                                  ClampToLong(LONGLONG{m_effectAmount} * nFactor), PowerOf(*this),
                                                  m_savingThrow));
    return TRUE;
}

// The source gains what the target loses (parameter 2 = 0) or the reverse
// (1); the creature that gains holds the gain as maximum hit points for a
// time. What the source receives travels as a message, since another
// machine may control it.
BOOL CGameEffectLifeTransfer::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (m_dwFlags != 0 && m_dwFlags != 1) {
        PlatformLog("Life transfer from %s: parameter 2 = %d is no direction; ended",
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), m_dwFlags);
        return TRUE;
    }
    const LONG nAmount = ClampToLong(m_effectAmount + RollDice(m_numDice, m_diceSize, MAX_PLAIN_DICE));
    CSourceShare cSource(m_sourceId, TRUE);
    CGameSprite* pSource = cSource.Sprite();
    if (pSource == nullptr) return TRUE;
    const BYTE nPower = PowerOf(*this);
    if (m_dwFlags == 0) {
        AddTested(pSprite, CreateMagicDamageEffect(pSprite, 0, 0, nAmount, nPower, 0));
        DisplayFeedbackWithValue(pSprite, STRREF_LIFE_LOST, 0);
        EffectSupport::Post(new CMessageAddEffect(
            CreateMaxHitPointsEffect(pSource, nAmount, LIFE_TRANSFER_SECONDS, nPower, 1), pSprite->m_id, m_sourceId));
        DisplayFeedbackWithValue(pSource, STRREF_LIFE_GAINED, nAmount);
    } else {
        AddTested(pSprite, CreateMaxHitPointsEffect(pSprite, nAmount, LIFE_TRANSFER_SECONDS, nPower, 1));
        DisplayFeedbackWithValue(pSprite, STRREF_LIFE_GAINED, nAmount);
        EffectSupport::Post(new CMessageAddEffect(CreateMagicDamageEffect(pSource, 0, 0, nAmount, nPower, 0),
                                                  pSprite->m_id, m_sourceId));
        DisplayFeedbackWithValue(pSource, STRREF_LIFE_LOST, 0);
    }
    return TRUE;
}

BOOL CGameEffectRepeatingFireFrenzy::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (IsCreatureDead(pSprite)) return TRUE;
    LONG nRepeats = m_effectAmount;
    if (nRepeats > MAX_REPEATS) {
        PlatformLog("Fire frenzy from %s: %d repeats asked; %d are made",
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), nRepeats, MAX_REPEATS);
        nRepeats = MAX_REPEATS;
    }
    for (LONG i = 1; i < nRepeats; i++) {
        CGameEffect* pCopy = Copy();
        pCopy->m_durationType = TIMING_DELAY_PERMANENT;
        pCopy->m_duration = static_cast<DWORD>(i * FRENZY_SECONDS);
        pCopy->m_effectAmount = 0;
        pCopy->m_flags |= FLAG_BYPASS_RESISTANCE;
        pSprite->AddEffect(pCopy, LIST_TIMED, TRUE, 1);
    }
    CSourceShare cSource(m_sourceId, FALSE);
    CGameObject* pSource = cSource.Get();
    if (pSource == nullptr) return TRUE;
    const BYTE nPower = PowerOf(*this);
    AddTested(pSprite, WithSource(CreateFireDamageEffect(pSource, m_numDice, m_diceSize, 0, nPower, 1), m_sourceRes,
                                  FLAG_BYPASS_RESISTANCE));
    CGameEffect* pBerserk = CreateBerserkEffect(pSource, FRENZY_SECONDS, nPower, 1);
    if (pBerserk != nullptr) pBerserk->m_dwFlags = 1;
    AddTested(pSprite, WithSource(pBerserk, m_sourceRes, FLAG_BYPASS_RESISTANCE));
    AddTested(pSprite, WithSource(CreatePortraitIconEffect(pSource, FRENZY_ICON, FRENZY_SECONDS, nPower, 1),
                                  m_sourceRes, FLAG_BYPASS_RESISTANCE));
    AddTested(pSprite, WithSource(CreateDisplayStringEffect(pSource, STRREF_FRENZY, nPower, 1), m_sourceRes,
                                  FLAG_BYPASS_RESISTANCE));
    return TRUE;
}

BOOL CGameEffectColdDamageAndHold::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (IsRaceOneOf108_115_167(pSprite)) return TRUE;
    CSourceShare cSource(m_sourceId, FALSE);
    if (cSource.Get() == nullptr) return TRUE;
    const BYTE nPower = PowerOf(*this);
    AddTested(pSprite, CreateColdDamageEffect(cSource.Get(), 0, 0,
                                              ClampToLong(RollDice(m_numDice, m_diceSize, MAX_PLAIN_DICE)), nPower, 0));
    AddTested(pSprite, CreateHoldBySpecifierEffect(cSource.Get(), m_effectAmount, nPower, 0));
    return TRUE;
}

// The first damage of each pair has no saving throw, the second one.
BOOL CGameEffectFireDamageByRace::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CSourceShare cSource(m_sourceId, FALSE);
    CGameObject* pSource = cSource.Get();
    if (pSource == nullptr) return TRUE;
    const BYTE nPower = PowerOf(*this);
    const BOOL bWhole = IsRaceOneOf108_115_167(pSprite);
    const LONG nDice = bWhole ? m_numDice : (m_numDice >> 1);
    const LONG nAmount = bWhole ? m_effectAmount : m_effectAmount / 2;
    for (DWORD nSave : {0u, 1u}) {
        AddTested(pSprite,
                  WithSource(CreateFireDamageEffect(pSource, nDice, m_diceSize, nAmount, nPower, nSave), m_sourceRes));
    }
    if (bWhole) return TRUE;
    const LONG nSeconds = WinRand() % 6 + 1;
    AddTested(pSprite, WithSource(CreateBlindnessEffect(pSource, nSeconds, nPower, 1), m_sourceRes));
    AddTested(pSprite, WithSource(CreateDisplayStringEffect(pSource, STRREF_BLINDED, nPower, 1), m_sourceRes));
    AddTested(pSprite, WithSource(CreatePortraitIconEffect(pSource, BLIND_ICON, nSeconds, nPower, 1), m_sourceRes));
    return TRUE;
}
