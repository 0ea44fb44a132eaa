// An effect's life on its creature: the timing check that turns its duration
// into game ticks and runs it, its start with the attack triggers of a
// hostile source, its text and its sound.
#include <cstdio>
#include <cstring>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectType.h"
#include "script/AITrigger.h"
#include "sound/TkSound.h"

namespace {

// The triggers a target gets from a hostile source: attacked, then seen
// attacking.
constexpr SHORT TRIGGER_ATTACKED_BY = 32;
// The eight fields are compared one by one, so a single differing field is enough to make the
// object one that takes effects.
constexpr SHORT TRIGGER_HIT_BY = 2;
// The feedback bit that shows effect texts.
constexpr LONG FEEDBACK_EFFECT_TEXTS = 0x8;
constexpr int SOUND_CHANNEL = 14;

// Whether the specifier is the one of an object without a script identity,
// which takes no effects.
BOOL IsPlainObject(const CAIObjectType& c) {
    const CAIObjectType& p = CAIObjectType::PLAIN_OBJECT;
    return c.m_nEA == p.m_nEA && c.m_nGeneral == p.m_nGeneral && c.m_nRace == p.m_nRace &&
           c.m_nClass == p.m_nClass && c.m_nSpecific == p.m_nSpecific && c.m_nAlign == p.m_nAlign &&
           c.m_nGender == p.m_nGender && c.m_nInstance == p.m_nInstance;
}

// Two resource names as texts: without regard to case, up to the first zero.
BOOL SameName(const CResRef& a, const CResRef& b) {
    // Stopping at a zero that both names share keeps the bytes behind it from counting, so "ab"
    // and "AB" are the same whatever follows their zero. A name that fills all CRESREF_SIZE bytes
    // has no zero, and the loop's bound ends it.
    const BYTE* p = a.GetData();
    const BYTE* q = b.GetData();
    for (int i = 0; i < CRESREF_SIZE; i++) {
        BYTE x = p[i], y = q[i];
        if (x >= 'a' && x <= 'z') x = static_cast<BYTE>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<BYTE>(y - 'a' + 'A');
        if (x != y) return FALSE;
        if (x == 0) return TRUE;
    }
    return TRUE;
}

}  // namespace

BOOL CGameEffect::TakesNoEffects(CGameSprite* pSprite) {
    return pSprite == nullptr || IsPlainObject(*pSprite->GetAIType());
}

BOOL CGameEffect::CheckTimingAndApply(CGameSprite* pSprite) {
    if (TakesNoEffects(pSprite)) return FALSE;
    return CheckTimingAndApplyAt(pSprite, EffectSupport::GameTime());
}

// Works as a small state machine on m_durationType. The meaning of m_duration changes with it:
// seconds before the first check, an absolute game tick once the effect runs or waits. The two
// must be changed together, or a later check would convert a tick as if it were seconds.
BOOL CGameEffect::CheckTimingChange(CGameSprite* pSprite, DWORD nNow) {
    const DWORD nMode = m_durationType;
    switch (nMode) {
        case TIMING_RUNNING:
            // The end tick no longer belongs to the effect: at nNow equal to m_duration it is
            // marked done and not applied again.
            if (nNow >= m_duration) {
                m_done = TRUE;
                return TRUE;
            }
            return ApplyEffect(pSprite);
        case TIMING_DURATION:
            m_durationType = TIMING_RUNNING;
            // A duration of 10 taken up at tick 1000 ends at tick 1000 + 10 * TICKS_PER_SECOND.
            m_duration = m_duration * TICKS_PER_SECOND + nNow;
            return ApplyEffect(pSprite);
        case TIMING_DELAY_DURATION:
        case TIMING_DELAY_PERMANENT:
        case TIMING_DELAY_WHILE_EQUIPPED:
            // One fixed step moves each delay timing to its delayed counterpart, for example
            // TIMING_DELAY_PERMANENT to TIMING_DELAYED_PERMANENT. This holds only while both
            // groups of three values keep the same order and spacing.
            m_durationType += TIMING_DELAYED_DURATION - TIMING_DELAY_DURATION;
            m_duration = m_duration * TICKS_PER_SECOND + nNow;
            return TRUE;
        case TIMING_DELAYED_DURATION:
        case TIMING_DELAYED_PERMANENT:
        case TIMING_DELAYED_WHILE_EQUIPPED:
            // Still waiting: TRUE is answered without applying anything.
            if (nNow < m_duration) return TRUE;
            if (m_durationType == TIMING_DELAYED_DURATION) {
                m_durationType = TIMING_RUNNING;
                // m_duration held the tick that ended the delay, so the length comes from
                // m_originalDuration. It is counted from nNow, not from the due tick, so a late
                // check also moves the end.
                m_duration = m_originalDuration * TICKS_PER_SECOND + nNow;
            } else {
                m_durationType = m_durationType == TIMING_DELAYED_PERMANENT ? TIMING_PERMANENT : TIMING_WHILE_EQUIPPED;
            }
            // The timing was changed above, so the next check takes another case and the start and
            // the text come once per delay.
            StartEffect(pSprite);
            DisplayEffectText(pSprite);
            return ApplyEffect(pSprite);
        default:
            return ApplyEffect(pSprite);
    }
}

void CGameEffect::StartEffect(CGameSprite* pSprite) {
    if ((m_sourceFlags & SOURCE_FLAG_HOSTILE) && m_sourceId != CGameObjectArray::INVALID_INDEX) {
        CVntGame* pGame = Game();
        CGameObject* pSource = nullptr;
        if (pGame == nullptr || pGame->m_cObjectArray.GetShareWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH,
                                                                      &pSource) != CGameObjectArray::SUCCESS) {
            return;
        }
        // The type is copied out while the share is held, because pSource must not be read after
        // the release below. Both triggers are built from the copy.
        const CAIObjectType cSource = *pSource->GetAIType();
        pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        EffectSupport::Post(
            new CMessageAddTrigger(pSprite->GetId(), m_sourceId, CAITrigger(TRIGGER_ATTACKED_BY, cSource, 0)));
        EffectSupport::Post(new CMessageAddTrigger(pSprite->GetId(), m_sourceId, CAITrigger(TRIGGER_HIT_BY, cSource, 0)));
    }
    OnStart(pSprite);
}

// Only in these four timings is m_duration a tick that can be compared with the game time. In the
// others it may still be seconds, so they are never due.
BOOL CGameEffect::IsDue() const {
    switch (m_durationType) {
        case TIMING_RUNNING:
        case TIMING_DELAYED_DURATION:
        case TIMING_DELAYED_PERMANENT:
        case TIMING_DELAYED_WHILE_EQUIPPED:
            return EffectSupport::GameTime() >= m_duration;
        default:
            return FALSE;
    }
}

// The timing and duration are compared as they stand now, so an effect already turned into ticks
// differs from a fresh one of the same kind that still holds seconds. bStrict adds the source
// point and the source object.
BOOL CGameEffect::IsSameEffect(const CGameEffect& cOther, BOOL bStrict) const {
    if (!SameName(m_sourceRes, cOther.m_sourceRes)) return FALSE;
    if (m_effectId != cOther.m_effectId || m_effectAmount != cOther.m_effectAmount ||
        m_dwFlags != cOther.m_dwFlags || m_durationType != cOther.m_durationType ||
        m_duration != cOther.m_duration) {
        return FALSE;
    }
    if (bStrict && (m_source.x != cOther.m_source.x || m_source.y != cOther.m_source.y ||
                    m_sourceId != cOther.m_sourceId)) {
        return FALSE;
    }
    return m_targetType == cOther.m_targetType && m_probabilityUpper == cOther.m_probabilityUpper &&
           m_probabilityLower == cOther.m_probabilityLower && m_spellLevel == cOther.m_spellLevel;
}

void CGameEffect::PlaySound(const CResRef& cSound, CGameSprite* pSprite) {
    // The sound object is made at the first call and used again later; it is stopped first, so
    // that a new sound replaces the one still playing.
    if (m_pSound == nullptr) m_pSound = new CSound();
    m_pSound->Stop();
    EffectSupport::Post(new CMessagePlaySound(pSprite->GetId(), cSound, SOUND_CHANNEL, 1));
    if (m_pSound->m_resWave.GetResRef().IsNotEqual(cSound)) m_pSound->m_resWave.SetResRef(cSound, TRUE, TRUE);
    if (!m_pSound->IsLooping()) m_pSound->SetKeepPlayingOnDestroy(TRUE);
    m_pSound->SetChannel(SOUND_CHANNEL, pSprite->m_pArea);
    m_pSound->PlayAtPosition(pSprite->m_pos.x, pSprite->m_pos.y, 0, FALSE);
}

void CGameEffect::DisplayEffectText(CGameSprite* pSprite) {
    if ((EffectSupport::FeedbackOptions() & FEEDBACK_EFFECT_TEXTS) == 0) return;
    CVntGame* pGame = Game();
    const C2DArray& cTable = pGame->m_cRuleTables.m_tEFFTEXT;
    char szRow[16];
    // The table's row is the effect number in decimal. The longest 32-bit value, -2147483648,
    // takes 12 bytes with its zero, so 16 are enough.
    snprintf(szRow, sizeof(szRow), "%d", static_cast<int>(m_effectId));
    const LONG nStrRef = C2DArray::ParseLong(cTable.GetAt("STRREF", szRow));
    if (nStrRef == -1) return;
    EffectSupport::Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, pSprite->GetId(),
                                                   pSprite->GetId(), pSprite->GetNameRef(), nStrRef,
                                                   pSprite->GetNameColor(), TEXT_COLOR, -1));
}
