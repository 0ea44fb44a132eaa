// The causes behind a forced broadcast (communication types 4 and 5) from a
// ready player that holds the permission it needs.
#include "messages/MessageAuthority.h"

const char* CMessageAuthority::RefuseForced(SHORT /*nPlayerSlot*/, DWORD /*nSender*/, CMessage* /*pMessage*/) {
    return nullptr;
}
