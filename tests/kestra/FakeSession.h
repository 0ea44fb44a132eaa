// Sessions with nothing on the wire behind them, for tests of what a
// machine does in a session: the flags, slots and player ids a session over
// a network would give, Hal (player 100) in slot 0 as its host.
#pragma once

#include "net/TkNetwork.h"

// This machine hosts the session, as Hal.
inline void FakeSessionHostedByHal(CNetwork& n) {
    n.m_bSessionOpen = TRUE;
    n.m_bSessionHosting = TRUE;
    n.m_nServiceProvider = 1;
    n.SetVisiblePlayer(0, 100, "Hal");
    n.SetHostSlot(0);
    n.SetLocalSlot(0);
}

// This machine is Ann (player 101 in slot 1), a client of Hal's session.
inline void FakeSessionJoinedByAnn(CNetwork& n) {
    n.m_bSessionOpen = TRUE;
    n.m_bSessionHosting = FALSE;
    n.m_nServiceProvider = 1;
    n.SetVisiblePlayer(0, 100, "Hal");
    n.SetVisiblePlayer(1, 101, "Ann");
    n.SetHostSlot(0);
    n.SetLocalSlot(1);
    n.m_idLocalPlayer = 101;
}
