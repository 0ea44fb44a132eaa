// The causes behind a request (communication type 1): the sources it names,
// and what the sender has to do with its target.
#include "KestraTalvik.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageAuthorityChecks.h"
#include "messages/MessageEffect.h"
#include "net/TkNetwork.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"

using AuthorityChecks::ControlledBy;
using AuthorityChecks::ControllerOf;

namespace {

constexpr int MAX_NAMED_SOURCES = 64;

// Whether a request may name a source that this machine controls. A copy of
// a projectile that one of our objects fired delivers its effects on the
// other machines, which pass those for our objects back here with our
// object as their source, while our projectile flies; a door is asked to
// open or close only by its opener's controller.
BOOL TakesSourceOfOurs(BYTE nSubType) { return nSubType != 18; }

}  // namespace

const char* CMessageAuthority::RefuseRequest(SHORT nPlayerSlot, DWORD nSender, CMessage* pMessage) {
    CNetwork* pNet = CKestraMessage::GetNetwork();
    CVntGame* pGame = Game();
    if (pNet == nullptr || pGame == nullptr) return "Message 'C' %u from player slot %d refused: no game is running";
    const BYTE nSubType = pMessage->GetMsgSubType();
    const DWORD nLocal = pNet->GetLocalPlayerID();
    const BOOL bHosting = Hosting();
    const BOOL bFromHost = CKestraMessage::IsFromHost(nPlayerSlot);
    DWORD nController = 0;
    // A sender has a hand in what it asks when a source it names is its
    // own, or ours while a projectile of ours flies from it: the copy of
    // that projectile on the sender's machine delivers what it carries.
    BOOL bInvolved = FALSE;
    LONG aIds[MAX_NAMED_SOURCES];
    const int nSources = NamedSources(pMessage, aIds, MAX_NAMED_SOURCES);
    for (int i = 0; i < nSources; i++) {
        // A source gone from here has nothing left to forge.
        if (!ControllerOf(pGame, aIds[i], nController)) continue;
        if (ControlledBy(pNet, nController, nSender, bFromHost)) {
            bInvolved = TRUE;
        } else if (!TakesSourceOfOurs(nSubType) || !ControlledBy(pNet, nController, nLocal, bHosting)) {
            return "Message 'C' %u from player slot %d refused: it acts for an object of another player";
        } else if (CProjectile::IsInFlightFrom(aIds[i])) {
            bInvolved = TRUE;
        } else {
            return "Message 'C' %u from player slot %d refused: it names an object of ours as its source, "
                   "and no projectile of ours flies from it";
        }
    }
    if (bInvolved || bFromHost) return nullptr;
    const int nNamed = NamedObjects(pMessage, aIds, MAX_NAMED_SOURCES);
    for (int i = 0; !bInvolved && i < nNamed; i++) {
        bInvolved = ControllerOf(pGame, aIds[i], nController) && nController == nSender;
    }
    if (!bInvolved && FindAsker(nSubType) == ASK_NAMED) {
        return "Message 'C' %u from player slot %d refused: it names no object of the sender";
    }
    if (!bInvolved && !StandsBy(nSender, pMessage->m_targetId)) {
        return "Message 'C' %u from player slot %d refused: nothing of the sender's has a hand in it";
    }
    return nullptr;
}
