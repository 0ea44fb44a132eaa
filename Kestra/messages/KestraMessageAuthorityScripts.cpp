// What the scripts of a player's objects hold.
#include "messages/MessageAuthority.h"

BOOL CMessageAuthority::ScriptsOfPlayerHold(DWORD /*nPlayerId*/, SHORT /*nActionId*/,
                                            const std::function<BOOL(const CAIAction&)>& /*fnMatch*/) {
    return FALSE;
}
