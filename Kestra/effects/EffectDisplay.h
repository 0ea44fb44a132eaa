// What the display effects share with their tests: the visual a spell-hit
// value names. Private to the effects.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

namespace EffectDisplay {

struct SVisualHit {
    enum EKind { NONE, SCHOOL, BURST, COLUMN, DOOR };
    EKind m_eKind = NONE;
    CString m_sMain;
    CString m_sSecond;  // empty for none
    WORD m_nType = 0;   // the projectile type; 0 for a burst or a door
    BYTE m_nColor = 0;  // the burst's colour
};

// The visual of a spell-hit value; FALSE for a value that names none (above
// 39, below 0, or 0 to 31 with both low bits set).
BOOL VisualSpellHit(LONG nParam, SVisualHit& c);

}  // namespace EffectDisplay
