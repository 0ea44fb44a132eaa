// Effects that change what a creature is rather than how strong it is: its
// animation, its sex, one field of its specifier, and its alignment. A
// permanent change is written into the start specifier and so outlives the
// effect; any other is made again on every pass, which begins from the
// start specifier.
#include <cstring>

#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/EffectIdentity.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "script/AIObjectType.h"

namespace {

constexpr BYTE GENDER_MALE = 1;
constexpr BYTE GENDER_FEMALE = 2;
constexpr WORD SEX_BIT = 0x10;
constexpr BYTE MOVEMENT_FLYING = 2;

// The three working copies of a creature's specifiers.
struct SSpecifiers {
    explicit SSpecifiers(CGameSprite* p) : m_cCurrent(*p->GetAIType()), m_cLive(p->m_liveType), m_cStart(p->m_liveType) {}
    void WriteBack(CGameSprite* p, BOOL bStart) const {
        p->SetAITypeAll(m_cCurrent, FALSE, FALSE);
        p->m_liveType = m_cLive;
        if (bStart) p->m_startType = m_cStart;
    }
    CAIObjectType m_cCurrent;
    CAIObjectType m_cLive;
    CAIObjectType m_cStart;
};

BYTE SwapGender(BYTE n) {
    if (n == GENDER_MALE) return GENDER_FEMALE;
    if (n == GENDER_FEMALE) return GENDER_MALE;
    return n;
}

}  // namespace

BYTE ReverseAlignment(BYTE nAlignment) {
    const BYTE nHigh = nAlignment >> 4;
    const BYTE nLow = nAlignment & 0xF;
    if (nHigh < 1 || nHigh > 3 || nLow < 1 || nLow > 3) return 0;
    return static_cast<BYTE>(((4 - nHigh) << 4) | (4 - nLow));
}

// The creature's animation rebuilt for an id, its equipment taken off and
// put on again around it. An id no animation can show keeps the one it
// has: a value from data never reaches the factory unchecked.
BOOL RebuildSpriteAnimation(CGameSprite* pSprite, WORD nAnimationId, BOOL bMoveMarks, const BYTE* pColors) {
    if (!CGameAnimationType::IsKnownId(nAnimationId)) {
        PlatformLogOnce("Animation 0x%04X asked of an effect is none the game draws; the creature keeps its own",
                        static_cast<unsigned>(nAnimationId));
        return FALSE;
    }
    BYTE aColors[CGAMESPRITE_BASESTATS_COLOR_COUNT];
    for (int i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) {
        aColors[i] = pColors != nullptr ? pColors[i] : pSprite->BaseStat(CGAMESPRITE_BASESTATS_COLORS + i);
    }
    CGameAnimationType* pNew =
        CGameAnimationType::Create(nAnimationId, aColors, static_cast<WORD>(pSprite->m_nDirection & 0xF));
    if (pNew == nullptr) return FALSE;
    pSprite->UnequipAll(TRUE);
    const BOOL bMarked = bMoveMarks && pSprite->m_pArea != nullptr &&
                         pSprite->m_animation.m_animation != nullptr &&
                         pSprite->m_animation.GetMovementType() != MOVEMENT_FLYING;
    if (bMarked) pSprite->RemoveSearchMark();
    pSprite->m_animation.SetAnimationType(pNew);
    if (bMoveMarks && pSprite->m_pArea != nullptr && pNew->GetMovementType() != MOVEMENT_FLYING) {
        pSprite->AddSearchMark();
    }
    pSprite->EquipAll();
    return TRUE;
}

BOOL CGameEffectAlignmentReversal::ApplyEffect(CGameSprite* pSprite) {
    SSpecifiers c(pSprite);
    const BOOL bPermanent = m_durationType == TIMING_PERMANENT;
    if (bPermanent) {
        c.m_cStart.m_nAlign = ReverseAlignment(c.m_cStart.m_nAlign);
        m_done = TRUE;
    }
    c.m_cCurrent.m_nAlign = ReverseAlignment(c.m_cCurrent.m_nAlign);
    c.m_cLive.m_nAlign = ReverseAlignment(c.m_cLive.m_nAlign);
    c.WriteBack(pSprite, bPermanent);
    return TRUE;
}

BOOL CGameEffectAlignmentChange::ApplyEffect(CGameSprite* pSprite) {
    SSpecifiers c(pSprite);
    const BYTE nAlignment = static_cast<BYTE>(m_dwFlags);
    const BOOL bPermanent = m_durationType == TIMING_PERMANENT;
    if (bPermanent) {
        c.m_cStart.m_nAlign = nAlignment;
        m_done = TRUE;
    }
    c.m_cCurrent.m_nAlign = nAlignment;
    c.m_cLive.m_nAlign = nAlignment;
    c.WriteBack(pSprite, bPermanent);
    return TRUE;
}

BOOL CGameEffectAIChange::ApplyEffect(CGameSprite* pSprite) {
    SSpecifiers c(pSprite);
    const BOOL bPermanent = m_durationType == TIMING_PERMANENT;
    const BYTE nValue = static_cast<BYTE>(m_effectAmount);
    for (CAIObjectType* p : {&c.m_cCurrent, &c.m_cLive, &c.m_cStart}) {
        if (p == &c.m_cStart && !bPermanent) continue;
        switch (m_dwFlags) {
            case 0: p->m_nEA = nValue; break;
            case 1: p->m_nGeneral = nValue; break;
            case 2: p->m_nRace = nValue; break;
            case 3: p->m_nClass = nValue; break;
            case 4: p->m_nSpecific = nValue; break;
            case 5: p->m_nGender = nValue; break;
            case 6: p->m_nAlign = nValue; break;
            default: break;
        }
    }
    if (bPermanent) m_done = TRUE;
    c.WriteBack(pSprite, TRUE);
    return TRUE;
}

BOOL CGameEffectSexChange::ApplyEffect(CGameSprite* pSprite) {
    // The next evaluation starts from the file's shape, so that the creature
    // takes its own back once a passing change is gone.
    pSprite->m_rebuildAnimationRequested = TRUE;
    SSpecifiers c(pSprite);
    const BOOL bPermanent = m_durationType == TIMING_PERMANENT;
    DWORD* pBase = reinterpret_cast<DWORD*>(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION));
    DWORD nBase;
    memcpy(&nBase, pBase, sizeof(nBase));
    WORD nAnimation = static_cast<WORD>(nBase & 0xFFFF);
    BOOL bChanged = FALSE;
    if (m_dwFlags == 0) {
        nAnimation ^= SEX_BIT;
        c.m_cCurrent.m_nGender = SwapGender(c.m_cCurrent.m_nGender);
        c.m_cLive.m_nGender = SwapGender(c.m_cLive.m_nGender);
        if (bPermanent) c.m_cStart.m_nGender = SwapGender(c.m_cStart.m_nGender);
        bChanged = TRUE;
    } else if (m_dwFlags == 1) {
        if (m_effectAmount == GENDER_MALE) nAnimation &= static_cast<WORD>(~SEX_BIT);
        if (m_effectAmount == GENDER_FEMALE) nAnimation |= SEX_BIT;
        const BYTE nGender = static_cast<BYTE>(m_effectAmount);
        c.m_cCurrent.m_nGender = nGender;
        c.m_cLive.m_nGender = nGender;
        if (bPermanent) c.m_cStart.m_nGender = nGender;
        bChanged = TRUE;
    }
    c.WriteBack(pSprite, TRUE);
    if (!bChanged) return TRUE;
    // The other sex's animation may be none the game draws: the creature
    // then keeps its own, and so does its file.
    if (!RebuildSpriteAnimation(pSprite, nAnimation, FALSE)) {
        if (bPermanent) m_done = TRUE;
        return TRUE;
    }
    EffectSupport::Post(new CMessageChangeAnimation(nAnimation, pSprite->GetId(), pSprite->GetId()));
    if (bPermanent) {
        const DWORD nStored = nAnimation;
        memcpy(pBase, &nStored, sizeof(nStored));
        m_done = TRUE;
    }
    if (pSprite->m_nSequence == CGameAnimationType::SEQ_DIE) {
        pSprite->SetSequence(CGameAnimationType::SEQ_READY);
        pSprite->SetSequence(CGameAnimationType::SEQ_DIE);
    }
    return TRUE;
}

BOOL CGameEffectAnimationChange::ApplyEffect(CGameSprite* pSprite) {
    const WORD nAnimation = static_cast<WORD>(m_effectAmount & 0xFFFF);
    pSprite->m_rebuildAnimationRequested = TRUE;
    if (m_durationType == TIMING_PERMANENT) m_done = TRUE;
    if (!CGameAnimationType::IsKnownId(nAnimation)) {
        RebuildSpriteAnimation(pSprite, nAnimation, TRUE);  // logs the refusal
        return TRUE;
    }
    if (m_durationType == TIMING_PERMANENT) {
        const DWORD nStored = static_cast<DWORD>(m_effectAmount);
        memcpy(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION), &nStored, sizeof(nStored));
    }
    pSprite->SetSequence(CGameAnimationType::SEQ_READY);
    if (pSprite->m_pPath != nullptr) {
        EffectSupport::Post(new CMessageClearPath(pSprite->GetId(), pSprite->GetId()));
    }
    const BOOL bRebuilt = RebuildSpriteAnimation(pSprite, nAnimation, TRUE);
    pSprite->JumpToPoint(pSprite->m_pos, TRUE);
    if (bRebuilt) EffectSupport::Post(new CMessageChangeAnimation(nAnimation, pSprite->GetId(), pSprite->GetId()));
    return TRUE;
}
