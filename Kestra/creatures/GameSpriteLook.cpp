// What a creature shows of itself, and the session's log line of it: each
// machine writes the look of every creature in its areas when it changes,
// so that two machines can be compared once they have settled.
#include <climits>
#include <cstring>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "messages/KestraMessage.h"

namespace {

// The display-state kinds a creature shows (GetDisplayState).
constexpr int DISPLAY_KINDS = 23;
// A creature writes at most one look line in this many ticks (a second at
// the default rate), so no run of changes a peer or a script causes can
// fill the log; the look at the end of the wait is written then.
constexpr SHORT LOOK_WAIT_TICKS = 30;

}  // namespace

bool CSpriteLook::operator==(const CSpriteLook& o) const {
    return m_nAnimation == o.m_nAnimation && m_nSequence == o.m_nSequence &&
           memcmp(m_aColors, o.m_aColors, sizeof(m_aColors)) == 0 && m_nDirection == o.m_nDirection &&
           m_nIcons == o.m_nIcons && memcmp(m_aIcons, o.m_aIcons, sizeof(m_aIcons)) == 0 &&
           m_nOverlays == o.m_nOverlays;
}

CSpriteLook CGameSprite::GetLook() const {
    CSpriteLook c;
    c.m_nAnimation = m_animation.GetAnimationId();
    c.m_nSequence = m_nSequence;
    memcpy(c.m_aColors, GetColorRangeValues(), sizeof(c.m_aColors));
    c.m_nDirection = m_nDirection;
    for (POSITION pos = m_portraitIcons.GetHeadPosition(); pos != nullptr;) {
        const LONG nIcon = static_cast<LONG>(reinterpret_cast<intptr_t>(m_portraitIcons.GetNext(pos)));
        if (c.m_nIcons < CSpriteLook::MAX_ICONS) c.m_aIcons[c.m_nIcons] = nIcon;
        if (c.m_nIcons < SHRT_MAX) c.m_nIcons++;
    }
    for (int nKind = 0; nKind < DISPLAY_KINDS; nKind++) {
        if (GetDisplayState(nKind) != 0) c.m_nOverlays |= 1u << nKind;
    }
    return c;
}

void CGameSprite::LogLookChange() {
    if (!CKestraMessage::IsNetworkGame()) return;
    const CSpriteLook cNow = GetLook();
    if (cNow != m_lookSeen) {
        m_lookSeen = cNow;
        m_nLooksSeen++;
    }
    if (m_nLookWait > 0) {
        m_nLookWait--;
        return;
    }
    if (m_bLookLogged && cNow == m_lookLogged) {
        m_nLooksSeen = 0;
        return;
    }
    // The looks that came and went while the line waited.
    const LONG nPassed = m_nLooksSeen > 1 ? m_nLooksSeen - 1 : 0;
    std::string sIcons;
    const int nKept = cNow.m_nIcons < CSpriteLook::MAX_ICONS ? cNow.m_nIcons : CSpriteLook::MAX_ICONS;
    for (int i = 0; i < nKept; i++) {
        if (i > 0) sIcons += ' ';
        sIcons += std::to_string(cNow.m_aIcons[i]);
    }
    if (cNow.m_nIcons > nKept) sIcons += " and " + std::to_string(cNow.m_nIcons - nKept) + " more";
    const BYTE* c = cNow.m_aColors;
    PlatformLog(
        "Creature %.*s: shows animation 0x%04X sequence %d, colours %u %u %u %u %u %u %u, facing %d, "
        "icons [%s], overlays 0x%X%s",
        static_cast<int>(strnlen(m_scriptName, sizeof(m_scriptName))), m_scriptName,
        static_cast<unsigned>(cNow.m_nAnimation), static_cast<int>(cNow.m_nSequence), c[0], c[1], c[2], c[3], c[4],
        c[5], c[6], static_cast<int>(cNow.m_nDirection), sIcons.c_str(), static_cast<unsigned>(cNow.m_nOverlays),
        nPassed > 0 ? (" (" + std::to_string(nPassed) + " passed over)").c_str() : "");
    m_lookLogged = cNow;
    m_lookSeen = cNow;
    m_bLookLogged = true;
    m_nLooksSeen = 0;
    m_nLookWait = LOOK_WAIT_TICKS;
}
