/*
 * Holds the common core of the effects: building one from an ITEM_EFFECT record, copying it,
 * writing it back to a record, and the dice and strength arithmetic. The constructor and
 * FillItemEffect mirror each other, so a field added to one needs its counterpart in the other.
 * Classes with their own behaviour override the defaults given here, which do nothing and report
 * success.
 */
#include "effects/GameEffect.h"

#include <cstring>

#include "WinRandom.h"
#include "base/TkUtil.h"
#include "sound/TkSound.h"

CGameEffectBase::CGameEffectBase() {
    memset(static_cast<void*>(this), 0, sizeof(*this));
    // With the lower bound left at zero, this opens the probability window to 0 to 100; an upper
    // bound of zero would admit only a roll of 0.
    m_probabilityUpper = 100;
    m_source = POINT{-1, -1};
    m_target = POINT{-1, -1};
    m_slotNum = -1;
}

CGameEffect::CGameEffect() : m_pSound(nullptr) {}

CGameEffect::CGameEffect(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX,
                         LONG nTargetY, BOOL bDice)
    : CGameEffect() {
    m_effectId = pEntry->effectID;
    m_targetType = pEntry->targetType;
    m_spellLevel = pEntry->spellLevel;
    m_effectAmount = pEntry->effectAmount;
    m_dwFlags = pEntry->dwFlags;
    // The record packs two flags into its timing word: 0x104 becomes timing 4 plus
    // FLAG_DISPELLABLE.
    m_flags = (pEntry->durationType & 0x100 ? FLAG_DISPELLABLE : 0) |
              (pEntry->durationType & 0x200 ? FLAG_BYPASS_RESISTANCE : 0);
    m_durationType = pEntry->durationType & ~0x300u;
    m_duration = pEntry->duration;
    m_probabilityUpper = pEntry->probabilityUpper;
    m_probabilityLower = pEntry->probabilityLower;
    memcpy(&m_res, pEntry->res, sizeof(m_res));
    // The record has one pair of fields for two meanings, dice or level limits. bDice must agree
    // with the class's UsesDice, or FillItemEffect would write back the wrong pair.
    if (bDice) {
        m_numDice = pEntry->numDice;
        m_diceSize = pEntry->diceSize;
    } else {
        m_maxLevel = static_cast<DWORD>(pEntry->numDice);
        m_minLevel = static_cast<DWORD>(pEntry->diceSize);
    }
    m_savingThrow = pEntry->savingThrow;
    m_saveMod = pEntry->saveMod;
    m_special = pEntry->special;
    m_source = ptSource;
    m_target = POINT{nTargetX, nTargetY};
    m_sourceId = sourceId;
    m_originalDuration = pEntry->duration;
}

// The sound is not shared with the copy, because each effect deletes its own in the destructor.
CGameEffect::CGameEffect(const CGameEffect& cOther)
    : CGameEffectPassState(cOther), CGameEffectBase(cOther), CGameEffectState(cOther), m_pSound(nullptr) {}

CGameEffect::~CGameEffect() { delete m_pSound; }

// A plain effect has no class to keep; its copy is plain too.
CGameEffect* CGameEffect::Copy() const {
    CGameEffect* pCopy = new CGameEffect();
    pCopy->CopyFromBase(*this);
    pCopy->m_sourceId = m_sourceId;
    // The copy counts its original duration from the present m_duration, not from this effect's
    // m_originalDuration.
    pCopy->m_originalDuration = m_duration;
    return pCopy;
}

BOOL CGameEffect::ApplyEffect(CGameSprite* /*pSprite*/) { return TRUE; }

void CGameEffect::OnStart(CGameSprite* /*pSprite*/) {}

BOOL CGameEffect::OnLoadFromItemEffect(CGameSprite* /*pOwner*/) { return TRUE; }

BOOL CGameEffect::UsesDice() const { return FALSE; }

// Every field but the reserved tail, which stays zero.
void CGameEffect::CopyFromBase(const CGameEffectBase& cRecord) {
    // Copying a record onto itself would give memcpy overlapping memory, which is undefined.
    if (&cRecord == static_cast<CGameEffectBase*>(this)) return;
    memcpy(static_cast<void*>(static_cast<CGameEffectBase*>(this)), &cRecord, offsetof(CGameEffectBase, m_reserved));
}

void CGameEffect::FillItemEffect(ITEM_EFFECT& cEntry) const {
    cEntry.effectID = static_cast<WORD>(m_effectId);
    cEntry.targetType = static_cast<BYTE>(m_targetType);
    cEntry.spellLevel = static_cast<BYTE>(m_spellLevel);
    cEntry.effectAmount = m_effectAmount;
    cEntry.dwFlags = m_dwFlags;
    WORD nTiming = static_cast<WORD>(m_durationType);
    // Adding works only while m_durationType is free of these bits, as the constructor leaves it;
    // a second 0x100 would carry into 0x200 and read as the other flag.
    if (m_flags & FLAG_DISPELLABLE) nTiming = static_cast<WORD>(nTiming + 0x100);
    if (m_flags & FLAG_BYPASS_RESISTANCE) nTiming = static_cast<WORD>(nTiming + 0x200);
    cEntry.durationType = nTiming;
    cEntry.duration = m_duration;
    cEntry.probabilityUpper = static_cast<BYTE>(m_probabilityUpper);
    cEntry.probabilityLower = static_cast<BYTE>(m_probabilityLower);
    memcpy(cEntry.res, m_res.GetData(), sizeof(cEntry.res));
    if (UsesDice()) {
        cEntry.numDice = m_numDice;
        cEntry.diceSize = m_diceSize;
    } else {
        cEntry.numDice = static_cast<LONG>(m_maxLevel);
        cEntry.diceSize = static_cast<LONG>(m_minLevel);
    }
    cEntry.savingThrow = m_savingThrow;
    cEntry.saveMod = m_saveMod;
    cEntry.special = m_special;
}

ITEM_EFFECT* CGameEffect::GetItemEffect() const {
    // The caller owns the new record and has to delete it.
    ITEM_EFFECT* pEntry = new ITEM_EFFECT;
    FillItemEffect(*pEntry);
    return pEntry;
}

void CGameEffect::ClearItemEffect(ITEM_EFFECT* pEffect, WORD nOpcode) {
    BYTE aName[8];
    // The name outlives the clearing, so the record's res must hold defined bytes before the call.
    memcpy(aName, pEffect->res, sizeof(aName));
    memset(static_cast<void*>(pEffect), 0, sizeof(*pEffect));
    memcpy(pEffect->res, aName, sizeof(aName));
    pEffect->effectID = nOpcode;
    pEffect->probabilityUpper = 100;
}

LONGLONG CGameEffect::RollDiceWithLuck(LONG nCount, LONG nSize, LONG nBias) {
    // A negative count rolls nothing, and MAX_DICE bounds the loop when the count is very large.
    const LONG nDice = nCount < 0 ? 0 : (nCount > MAX_DICE ? MAX_DICE : nCount);
    LONGLONG nSum = 0;
    for (LONG i = 0; i < nDice; i++) nSum += 1 + RandomRange(nSize, nBias);
    return nSum;
}

LONGLONG CGameEffect::RollDice(LONG nCount, LONG nSize, LONG nMaxDice) {
    // Keeps the modulo below from dividing by zero. A count of zero or less also gives 0, as the
    // loop never runs.
    if (nSize < 1) return 0;
    LONGLONG nSum = 0;
    const LONG nDice = nCount < nMaxDice ? nCount : nMaxDice;
    for (LONG i = 0; i < nDice; i++) nSum += WinRand() % nSize + 1;
    return nSum;
}

namespace {

// Exceptional strength that each scale step from 19 to 23 stands for.
const SHORT s_anStrengthExtraOfStep[] = {1, 51, 76, 91, 100};

// Puts strength on one even scale, with five steps between 18 and 19 for exceptional strength:
// plain 18 is 18, 18 with 60 is 20, 18 with 100 is 23, and 19 is 24.
LONG StrengthStep(LONG nStrength, LONG nStrengthExtra) {
    if (nStrength < 18) return nStrength;
    if (nStrength > 18) return nStrength + 5;
    if (nStrengthExtra <= 0) return 18;
    if (nStrengthExtra <= 50) return 19;
    if (nStrengthExtra <= 75) return 20;
    if (nStrengthExtra <= 90) return 21;
    if (nStrengthExtra <= 99) return 22;
    return 23;
}

}  // namespace

void ApplyStrengthBonus(SHORT& nStrength, SHORT& nStrengthExtra, LONG nBonus) {
    // Leaves early because the table would round the extra down: 18 with 60 would come back as 18
    // with 51.
    if (nBonus == 0) return;
    // Done in 64 bits: a bonus near the end of the range must not wrap.
    long long nStep = static_cast<long long>(StrengthStep(nStrength, nStrengthExtra)) + nBonus;
    long long nResult;
    if (nStep <= 18) {
        nResult = nStep;
    } else if (nStep >= 24) {
        nResult = nStep - 5;
    } else {
        nResult = 18;
        // Steps 19 to 23 return the lowest extra of their band: 17 with a bonus of 2 reaches step
        // 19 and becomes 18 with 1, and 18 with 60 plus 1 becomes 18 with 76.
        nStrengthExtra = s_anStrengthExtraOfStep[nStep - 19];
    }
    if (nResult < 1) nResult = 1;
    // Strength stays within 1 to 25, which also makes the cast to SHORT lossless.
    if (nResult > 25) nResult = 25;
    nStrength = static_cast<SHORT>(nResult);
}
