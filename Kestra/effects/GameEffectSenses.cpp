// Detect alignment: a creature of the alignment the effect looks for
// glows in that alignment's colour, with its sound and its text.
#include <cstring>

#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "messages/MessageDoor.h"
#include "script/AIObjectType.h"

namespace {

constexpr WORD OPCODE_GLOW = 50;
// The glow's period and duration word.
constexpr LONG GLOW_WORD = 0x1E0000;
constexpr LONG FEEDBACK_EFFECT_TEXTS = 8;

struct SDetected {
    BYTE nSecondAxis;  // the low four bits of the alignments it finds
    LONG nColor;
    const char* szSound;
    LONG nStrRef;
};

// m_dwFlags picks the row by position, so the order is part of the effect's data: 0 finds low bits
// 3, 1 finds 2 and 2 finds 1. ApplyEffect takes its upper bound from the table's size.
const SDetected DETECTED[] = {
    {3, 0xFF00, "EFF_M35A", 16505},
    {2, static_cast<LONG>(0xFF800000u), "EFF_M37", 16504},
    {1, 0xFF0000, "ACT_08", 16503},
};

// Both halves of the alignment byte must fit: 0x23 splits into 2 and 3 and matches row 0, while
// 0x03 has no first axis and matches no row.
BOOL IsOfRow(BYTE nAlign, const SDetected& c) {
    const BYTE nFirst = nAlign >> 4;
    return nFirst >= 1 && nFirst <= 3 && (nAlign & 0x0F) == c.nSecondAxis;
}

}  // namespace

BOOL CGameEffectDetectAlignment::ApplyEffect(CGameSprite* pSprite) {
    // Set before the tests, so that an effect that finds nothing ends as well instead of looking
    // again on the next pass.
    m_done = TRUE;
    if (m_dwFlags < 0 || m_dwFlags >= static_cast<LONG>(sizeof(DETECTED) / sizeof(DETECTED[0]))) return TRUE;
    const SDetected& c = DETECTED[m_dwFlags];
    const CAIObjectType cType(*pSprite->GetAIType());
    if (!IsOfRow(cType.m_nAlign, c)) return TRUE;
    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, OPCODE_GLOW);
    e.dwFlags = GLOW_WORD;
    e.effectAmount = c.nColor;
    const POINT ptNone = {-1, -1};
    pSprite->AddEffect(CGameEffect::CreateFromItemEffect(&e, ptNone, -1, ptNone), CGameSprite::LIST_TIMED, FALSE,
                       TRUE);
    PlaySound(CResRef(c.szSound), pSprite);
    // The glow and the sound come regardless; only the text depends on the feedback options.
    if ((EffectSupport::FeedbackOptions() & FEEDBACK_EFFECT_TEXTS) != 0) {
        EffectSupport::Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, pSprite->GetId(),
                                                       pSprite->GetId(), pSprite->GetNameRef(), c.nStrRef,
                                                       pSprite->GetNameColor(), TEXT_COLOR, -1));
    }
    return TRUE;
}
