#include "effects/GameEffectList.h"

#include <cstring>

#include "WinCopyBlocks.h"
#include "WinDebug.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "rules/DerivedStats.h"

namespace {

// Target types of opcodes 54 and 166 that a list never reads back: the
// bonuses they stood for are given again by whatever gave them.
constexpr DWORD TARGET_TYPE_SELF = 1;
constexpr DWORD TARGET_TYPE_EQUIPPED = 9;

// How many entries ahead of the running one a pass asks for its effect.
constexpr int READ_AHEAD = 6;

// How many stored records a list hands to the block copy at a time.
constexpr size_t COPY_BATCH = 64;

BOOL IsDroppedOnRead(const CGameEffect& c, BOOL bStored) {
    if (c.m_effectId != CGameEffect::OPCODE_THAC0 && c.m_effectId != CGameEffect::OPCODE_MAGIC_RESISTANCE) {
        return FALSE;
    }
    return c.m_targetType == TARGET_TYPE_EQUIPPED || (bStored && c.m_targetType == TARGET_TYPE_SELF);
}

}  // namespace

CGameEffectList::~CGameEffectList() { ClearAll(); }

void CGameEffectList::ClearAll() {
    while (!IsEmpty()) delete RemoveHead();
    m_posNext = nullptr;
    m_posCurrent = nullptr;
}

// The running effect itself is not deleted under its own apply operation: it
// is marked done, and the pass deletes it once its apply has returned.
void CGameEffectList::RemoveEntry(POSITION pos) {
    CGameEffect* pEffect = GetAt(pos);
    if (pos == m_posCurrent) {
        pEffect->m_done = TRUE;
        return;
    }
    if (pos == m_posNext) GetNext(m_posNext);
    RemoveAt(pos);
    delete pEffect;
}

namespace {

// What the pass's own road changes of its creature, and whether the creature
// stands as the maximum hit point effects ask.
struct SPassRoadTarget {
    CDerivedStatsTemplate* pBonus;
    SHORT* pMaxHitPoints;
    bool bStanding;
};

// The pass's own road for what most effects are on most passes, a plain
// statistic increment (see CGameEffectPassState::m_nPassBonusField), a
// maximum hit point increment (m_bPassMaxHitPoints) or a delay still
// waiting: TRUE when the effect's timing check would apply it as it stands
// (running before its end tick, while equipped, stored) and its apply would
// do no more than the increment, which is then made here, or when its
// timing check would find its delay not over and do nothing.
inline bool RunOnPassRoad(CGameEffect& cEffect, const SPassRoadTarget& cTarget, DWORD nNow) {
    const DWORD nMode = cEffect.m_durationType;
    const bool bBeforeEnd = nNow < cEffect.m_duration;
    const bool bEnded = (nMode == CGameEffect::TIMING_RUNNING) & !bBeforeEnd;
    const bool bApplies = (nMode == CGameEffect::TIMING_WHILE_EQUIPPED) |
                          ((nMode > CGameEffect::TIMING_DELAYED_WHILE_EQUIPPED) & !bEnded);
    if (!((cEffect.m_nPassBonusField != 0) & (cEffect.m_dwFlags == 0) & bApplies)) {
        if ((nMode >= CGameEffect::TIMING_DELAYED_DURATION) & (nMode <= CGameEffect::TIMING_DELAYED_WHILE_EQUIPPED) &
            bBeforeEnd) {
            return true;
        }
        // Only the first line of the effect has been read so far: the dice
        // and the first-call flag lie further on.
        if (!((cEffect.m_bPassMaxHitPoints != FALSE) & cTarget.bStanding & (cEffect.m_dwFlags == 0) & bApplies)) {
            return false;
        }
        if (cEffect.m_numDice > 0 || cEffect.m_firstCall) return false;
        *cTarget.pMaxHitPoints = ClampToShort(*cTarget.pMaxHitPoints + LONGLONG{cEffect.m_effectAmount});
        if (cEffect.m_done) cEffect.m_done = FALSE;
        return true;
    }
    BYTE* pField = reinterpret_cast<BYTE*>(cTarget.pBonus) + (cEffect.m_nPassBonusField - 1);
    SHORT nValue;
    memcpy(&nValue, pField, sizeof(nValue));
    const int nAmount = static_cast<SHORT>(static_cast<DWORD>(cEffect.m_effectAmount) & 0xFFFF);
    nValue = static_cast<SHORT>(static_cast<WORD>(nValue + cEffect.m_nPassBonusSign * nAmount));
    memcpy(pField, &nValue, sizeof(nValue));
    if (cEffect.m_done) cEffect.m_done = FALSE;  // a clean line stays clean
    return true;
}

}  // namespace

// The clock and the creature's identity are asked once for the pass, not
// once for each effect: every effect's timing check would answer the same.
// The pass's positions live in members only while an effect's own timing
// check or apply runs, which may remove entries through them; a plain
// increment keeps them where the loop has them.
//
// Each effect lies apart from the others and is read once, so the pass asks
// for the effects a few entries ahead of the one it runs. It walks ahead
// only over entries that no timing check, apply or removal has had a chance
// to take out since: after any of those it starts again from the next one.
BOOL CGameEffectList::Process(CGameSprite* pSprite) {
    const BOOL bTakesNone = CGameEffect::TakesNoEffects(pSprite);
    // A creature that takes no effects runs none of them: the pass answers
    // FALSE as its first effect would, and still deletes those done.
    BOOL bResult = !bTakesNone || IsEmpty();
    BOOL bRepass = FALSE;
    const DWORD nNow = EffectSupport::GameTime();
    SPassRoadTarget cTarget = {nullptr, nullptr, false};
    if (!bTakesNone) {
        cTarget = {&pSprite->m_bonusStats, &pSprite->m_derivedStats.m_nMaxHitPoints,
                   CGameEffectHitPoints::StandsForPass(pSprite) != FALSE};
    }
    // posAhead runs READ_AHEAD entries ahead of posNext (or at the end), one
    // step for each entry run; after a removal or an apply it starts again.
    POSITION posNext = GetHeadPosition();
    POSITION posAhead = posNext;
    auto ReadAhead = [&]() {
        posAhead = posNext;
        for (int i = 0; i < READ_AHEAD && posAhead != nullptr; i++) __builtin_prefetch(GetNext(posAhead));
    };
    ReadAhead();
    while (posNext != nullptr) {
        if (posAhead != nullptr) __builtin_prefetch(GetNext(posAhead));
        const POSITION posCurrent = posNext;
        CGameEffect* pEffect = GetNext(posNext);
        if (bResult && !RunOnPassRoad(*pEffect, cTarget, nNow)) {
            m_posCurrent = posCurrent;
            m_posNext = posNext;
            if (!pEffect->CheckTimingAndApplyAt(pSprite, nNow)) bResult = FALSE;
            // Its apply may have wounded, killed or raised the creature.
            cTarget.bStanding = CGameEffectHitPoints::StandsForPass(pSprite) != FALSE;
            posNext = m_posNext;
            ReadAhead();
        }
        if (pEffect->m_repass) bRepass = TRUE;
        if (pEffect->m_done) {
            m_posCurrent = nullptr;
            m_posNext = posNext;
            RemoveEntry(posCurrent);
            posNext = m_posNext;
            ReadAhead();
        }
    }
    m_posNext = nullptr;
    m_posCurrent = nullptr;
    m_repass = bRepass;
    return bResult;
}

BOOL CGameEffectList::AnyDue() const {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        if (GetNext(pos)->IsDue()) return TRUE;
    }
    return FALSE;
}

void CGameEffectList::RemoveAllOfType(DWORD nOpcode, POSITION posCurrent, LONG nParam2) {
    const DWORD nWanted = nOpcode & 0xFFFF;
    BOOL bReached = FALSE;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const POSITION posAt = pos;
        CGameEffect* pEffect = GetNext(pos);
        if (posAt == posCurrent) {
            bReached = TRUE;
            continue;
        }
        if (pEffect->m_effectId == nWanted && (nParam2 == -1 || pEffect->m_dwFlags == nParam2)) RemoveEntry(posAt);
    }
    // The pass goes on with what now follows the running effect.
    if (bReached && posCurrent == m_posCurrent) {
        POSITION posNext = posCurrent;
        GetNext(posNext);
        m_posNext = posNext;
    }
}

BOOL CGameEffectList::RemoveMatching(const CGameEffect& cEffect) {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION posAt = pos;
        if (cEffect.IsSameEffect(*GetNext(pos), FALSE)) {
            RemoveEntry(posAt);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CGameEffectList::SetParam1ForOpcode(DWORD nOpcode, LONG nValue, BOOL bAdd) {
    const DWORD nWanted = nOpcode & 0xFFFF;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CGameEffect* pEffect = GetNext(pos);
        if (pEffect->m_effectId != nWanted) continue;
        // Wrapping, as the 32-bit field does, rather than overflowing.
        pEffect->m_effectAmount =
            bAdd ? static_cast<LONG>(static_cast<DWORD>(pEffect->m_effectAmount) + static_cast<DWORD>(nValue)) : nValue;
    }
    return TRUE;
}

// The chance to dispel grows by 5 points for each level the dispel has over
// the effect's caster and falls by 5 for each level it lacks.
void CGameEffectList::RemoveAllFromSource(LPCSTR szSource) {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const POSITION posAt = pos;
        if (GetNext(pos)->m_sourceRes.IsEqualText(szSource)) RemoveEntry(posAt);
    }
}

void CGameEffectList::Dispel(POSITION posCurrent, BOOL bDispellableOnly, BOOL bLevelCheck, BYTE nRoll,
                             BYTE nDispelLevel) {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const POSITION posAt = pos;
        CGameEffect* pEffect = GetNext(pos);
        if (posAt == posCurrent) continue;
        if (bDispellableOnly && (pEffect->m_flags & CGameEffect::FLAG_DISPELLABLE) == 0) continue;
        if (bLevelCheck) {
            const long long nThreshold =
                50 + 5 * (static_cast<long long>(pEffect->m_casterLevel) - static_cast<long long>(nDispelLevel));
            if (static_cast<long long>(nRoll) <= nThreshold) continue;
        }
        RemoveEntry(posAt);
    }
    m_posNext = nullptr;
}

DWORD CGameEffectList::Marshal(BYTE** ppData, BOOL bStored, BOOL bMode9Only) const {
    DWORD nCount = bMode9Only ? 0 : static_cast<DWORD>(GetCount());
    for (POSITION pos = bMode9Only ? GetHeadPosition() : nullptr; pos != nullptr;) {
        if (GetNext(pos)->m_durationType == CGameEffect::TIMING_STORED) nCount++;
    }
    const DWORD nSize = nCount * (bStored ? STORED_SIZE : ENTRY_SIZE);
    if (nSize == 0) return 0;
    BYTE* pOut = new BYTE[nSize];
    BYTE* p = pOut;
    if (bStored) {
        // The records lie apart, one in each effect: their addresses are
        // gathered and handed to the block copy a batch at a time.
        const void* apRecords[COPY_BATCH];
        size_t nBatch = 0;
        for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* pEffect = GetNext(pos);
            if (bMode9Only && pEffect->m_durationType != CGameEffect::TIMING_STORED) continue;
            apRecords[nBatch++] = static_cast<const CGameEffectBase*>(pEffect);
            if (nBatch == COPY_BATCH) {
                CopyBlocksGathered(p, apRecords, nBatch, STORED_SIZE);
                p += nBatch * STORED_SIZE;
                nBatch = 0;
            }
        }
        if (nBatch != 0) CopyBlocksGathered(p, apRecords, nBatch, STORED_SIZE);
        *ppData = pOut;
        return nSize;
    }
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* pEffect = GetNext(pos);
        if (bMode9Only && pEffect->m_durationType != CGameEffect::TIMING_STORED) continue;
        ITEM_EFFECT cEntry;
        pEffect->FillItemEffect(cEntry);
        cEntry.durationType = static_cast<WORD>(pEffect->m_durationType);
        memcpy(p, &cEntry, ENTRY_SIZE);
        p += ENTRY_SIZE;
    }
    *ppData = pOut;
    return nSize;
}

DWORD CGameEffectList::Unmarshal(const BYTE* pData, DWORD nSize, CGameSprite* pOwner, BOOL bStored) {
    const DWORD nRecordSize = bStored ? STORED_SIZE : ENTRY_SIZE;
    if (pData == nullptr) nSize = 0;
    DWORD nRecords = nSize / nRecordSize;
    if (nSize % nRecordSize != 0) {
        PlatformLogOnce("Effect list of %u bytes holds no whole number of %u-byte records; the last %u bytes dropped",
                        nSize, nRecordSize, nSize % nRecordSize);
    }
    if (nRecords > MAX_RECORDS) {
        PlatformLogOnce("Effect list of %u records is longer than %u; the rest dropped", nRecords, MAX_RECORDS);
        nRecords = MAX_RECORDS;
    }
    const POINT ptNone = {-1, -1};
    DWORD nAdded = 0;
    for (DWORD i = 0; i < nRecords; i++) {
        const BYTE* pRecord = pData + static_cast<size_t>(i) * nRecordSize;
        CGameEffect* pEffect = nullptr;
        if (bStored) {
            CGameEffectBase cRecord;
            memcpy(static_cast<void*>(&cRecord), pRecord, STORED_SIZE);
            pEffect = CGameEffect::CreateFromStoredEffect(cRecord);
        } else {
            ITEM_EFFECT cEntry;
            memcpy(&cEntry, pRecord, ENTRY_SIZE);
            pEffect = CGameEffect::CreateFromItemEffect(&cEntry, ptNone, -1, ptNone);
        }
        if (pEffect == nullptr) continue;
        if (IsDroppedOnRead(*pEffect, bStored)) {
            delete pEffect;
            continue;
        }
        AddTail(pEffect);
        nAdded++;
        if (!bStored && pOwner != nullptr) pEffect->OnLoadFromItemEffect(pOwner);
    }
    return nAdded;
}
