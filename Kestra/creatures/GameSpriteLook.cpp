// What a creature shows of itself, and the session's log line of it: each
// machine writes the look of every creature in its areas when it has come to
// rest, so that two machines can be compared once they have settled.
#include <climits>
#include <cstring>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"

namespace {

// The display-state kinds a creature shows (GetDisplayState).
constexpr int DISPLAY_KINDS = 23;
// A look is at rest once it has stayed this many ticks (a second at the
// default rate). Only looks at rest are written: a crowd that walks or
// fights, or a peer's run of changes, writes nothing that could crowd the
// log's other lines out.
constexpr SHORT LOOK_STILL_TICKS = 30;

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

void CGameSprite::LogSettledLook() {
    if (!(SessionOpen() && !PlaysAlone())) return;
    const CSpriteLook cNow = GetLook();
    if (cNow != m_lookSeen) {
        m_lookSeen = cNow;
        m_nLookStill = 0;
        return;
    }
    // Written once as the look comes to rest.
    if (m_nLookStill >= LOOK_STILL_TICKS || ++m_nLookStill < LOOK_STILL_TICKS) return;
    if (m_bLookLogged && cNow == m_lookLogged) return;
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
        "icons [%s], overlays 0x%X",
        static_cast<int>(strnlen(m_scriptName, sizeof(m_scriptName))), m_scriptName,
        static_cast<unsigned>(cNow.m_nAnimation), static_cast<int>(cNow.m_nSequence), c[0], c[1], c[2], c[3], c[4],
        c[5], c[6], static_cast<int>(cNow.m_nDirection), sIcons.c_str(), static_cast<unsigned>(cNow.m_nOverlays));
    m_lookLogged = cNow;
    m_bLookLogged = true;
}
