// The colour effects: palette ranges set to a gradient row, and tints,
// glows and brightening laid over them, on the animation at once and in the
// pass's colour lists, so that the creature rebuilds and sends its colours
// on every evaluation. A colour fade over all ranges runs as a persistent
// entry.
//
// The range byte comes from data: a code that names no colour range (a
// layer above 3 or a range above 6) is refused here, before the animation
// sees it, so the lists sent to the other players hold none their readers
// refuse.
#include <atomic>

#include "WinDebug.h"
#include "animations/ColorEffects.h"
#include "animations/ColorRangeCode.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "rules/DerivedStats.h"

namespace {

constexpr LONG ALL_RANGES = 255;
constexpr LONG SHIELD_MOVE = 9;
constexpr BYTE KIND_TINT = 0;
constexpr BYTE KIND_LIGHTEN = 1;
constexpr BYTE KIND_BRIGHTEN = 2;
constexpr BYTE FADE_MODE_UP = 1;

const BYTE RANGES_CHANGE[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x12, 0x13, 0x14,
                              0x15, 0x20, 0x21, 0x22, 0x24, 0x25, 0x30, 0x31, 0x32, 0x34, 0x35};
const BYTE RANGES_GLOW[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x14,
                            0x15, 0x21, 0x22, 0x24, 0x25, 0x31, 0x32, 0x34, 0x35};
const BYTE RANGES_TINT[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x14, 0x15,
                            0x21, 0x22, 0x24, 0x25, 0x31, 0x32, 0x34, 0x35};

struct SRanges {
    const BYTE* pRanges;
    size_t nCount;
};
template <size_t N>
constexpr SRanges Table(const BYTE (&a)[N]) {
    return {a, N};
}

// The weapon layer's range moved to the shield layer, for an effect whose
// item sits in the shield hand.
BYTE ShieldMove(const CGameEffect& cEffect, BYTE nRange) {
    if (cEffect.m_slotNum == SHIELD_MOVE && (nRange & 0xF0) == 0x10) return static_cast<BYTE>((nRange & 0x0F) | 0x20);
    return nRange;
}

// The same on parameter 2 as a whole, stored in the record.
void ShieldMoveParam(CGameEffect& cEffect) {
    const BYTE nRange = static_cast<BYTE>(cEffect.m_dwFlags & 0xFF);
    if (ShieldMove(cEffect, nRange) != nRange) cEffect.m_dwFlags = (cEffect.m_dwFlags & 0x0F) | 0x20;
}

BOOL RangeAccepted(BYTE nRange) {
    if (ColorRangeCodeNamesARange(nRange)) return TRUE;
    static std::atomic<bool> s_bLogged{false};
    if (!s_bLogged.exchange(true)) PlatformLog("Colour effect: range code 0x%02X names no range; refused", nRange);
    return FALSE;
}

// Red, green and blue from bits 8 to 31 of parameter 1.
DWORD ColorOf(LONG nParam1) { return static_cast<DWORD>(nParam1 >> 8) & 0xFFFFFF; }

void AddRange(CGameSprite* pSprite, BYTE nRange, BYTE nValue) {
    if (!RangeAccepted(nRange)) return;
    CColorRange* p = new CColorRange;
    p->m_nRange = nRange;
    p->m_nValue = nValue;
    pSprite->m_derivedStats.m_cColorRanges.AddTail(p);
    if (pSprite->m_animation.m_animation != nullptr) pSprite->m_animation.SetColorRange(nRange, nValue);
}

void AddEffect(CGameSprite* pSprite, BYTE nKind, BYTE nRange, DWORD nColor, BYTE nPeriod) {
    if (!RangeAccepted(nRange)) return;
    if (pSprite->m_animation.m_animation != nullptr) pSprite->m_animation.SetColorEffect(nKind, nRange, nColor, nPeriod);
    CColorEffect* p = new CColorEffect;
    p->m_nKind = nKind;
    p->m_nRange = nRange;
    p->m_nColor = nColor;
    p->m_nPeriod = nPeriod;
    pSprite->m_derivedStats.m_cColorEffects.AddTail(p);
}

void SteadyEffect(CGameEffect& cEffect, CGameSprite* pSprite, BYTE nKind, SRanges cTable) {
    ShieldMoveParam(cEffect);
    const DWORD nColor = ColorOf(cEffect.m_effectAmount);
    pSprite->m_clearColorEffectsRequested = TRUE;
    if (cEffect.m_dwFlags == ALL_RANGES) {
        for (size_t i = 0; i < cTable.nCount; i++) AddEffect(pSprite, nKind, cTable.pRanges[i], nColor, 1);
    } else {
        AddEffect(pSprite, nKind, static_cast<BYTE>(cEffect.m_dwFlags & 0xFF), nColor, 1);
    }
}

}  // namespace

BOOL CGameEffectColorChange::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_restoreColorsRequested = TRUE;
    ShieldMoveParam(*this);
    const BYTE nValue = static_cast<BYTE>(m_effectAmount & 0xFF);
    if (m_dwFlags == ALL_RANGES) {
        for (BYTE nRange : RANGES_CHANGE) AddRange(pSprite, nRange, nValue);
    } else {
        AddRange(pSprite, static_cast<BYTE>(m_dwFlags & 0xFF), nValue);
    }
    return TRUE;
}

BOOL CGameEffectColorGlowSolid::ApplyEffect(CGameSprite* pSprite) {
    SteadyEffect(*this, pSprite, KIND_LIGHTEN, Table(RANGES_GLOW));
    return TRUE;
}

BOOL CGameEffectColorTintSolid::ApplyEffect(CGameSprite* pSprite) {
    SteadyEffect(*this, pSprite, KIND_TINT, Table(RANGES_TINT));
    return TRUE;
}

BOOL CGameEffectColorLightSolid::ApplyEffect(CGameSprite* pSprite) {
    SteadyEffect(*this, pSprite, KIND_BRIGHTEN, Table(RANGES_TINT));
    return TRUE;
}

BOOL CGameEffectColorGlowPulse::ApplyEffect(CGameSprite* pSprite) {
    const DWORD nColor = ColorOf(m_effectAmount);
    pSprite->m_clearColorEffectsRequested = TRUE;
    const LONG nWord = m_dwFlags & 0xFFFF;
    const BYTE nPeriod = static_cast<BYTE>((m_dwFlags >> 16) & 0xFF);
    if (nWord == ALL_RANGES) {
        for (BYTE nRange : RANGES_GLOW) AddEffect(pSprite, KIND_LIGHTEN, nRange, nColor, nPeriod);
    } else {
        AddEffect(pSprite, KIND_LIGHTEN, ShieldMove(*this, static_cast<BYTE>(nWord & 0xFF)), nColor, nPeriod);
    }
    return TRUE;
}

BOOL CGameEffectSingleColorPulseAll::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_clearColorEffectsRequested = TRUE;
    CPersistentEffectColorFade* p = new CPersistentEffectColorFade();
    p->m_sourceId = -1;
    p->m_anBase[CPersistentEffectColorFade::RED] = static_cast<BYTE>((m_effectAmount >> 8) & 0xFF);
    p->m_anBase[CPersistentEffectColorFade::GREEN] = static_cast<BYTE>((m_effectAmount >> 16) & 0xFF);
    p->m_anBase[CPersistentEffectColorFade::BLUE] = static_cast<BYTE>((m_effectAmount >> 24) & 0xFF);
    for (BYTE& n : p->m_anCurrent) n = 0;
    p->m_nFadeSteps = static_cast<SHORT>((static_cast<DWORD>(m_dwFlags) >> 16) & 0xFFFF);
    p->m_bClearAtEnd = TRUE;
    p->m_nMode = FADE_MODE_UP;
    pSprite->m_persistentEffects.AddEntry(p);
    m_done = TRUE;
    return TRUE;
}
