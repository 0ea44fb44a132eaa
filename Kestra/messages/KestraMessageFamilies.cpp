// The session messages of the families still to come: resources, party
// characters, objects, pause, movies, areas, the world map, the
// journal, notes and names, rest and votes. The dispatcher already routes
// each pair here after its origin check; until its family is built a
// handler takes the message and changes nothing.
#include "messages/KestraMessage.h"

#define QV_LATER_HANDLER(name) \
    BOOL CKestraMessage::name(SHORT /*nPlayerSlot*/, const BYTE* /*pPacket*/, DWORD /*nSize*/) { return FALSE; }

QV_LATER_HANDLER(OnScriptSyncPassed)
QV_LATER_HANDLER(OnScriptSyncRequest)

// The empty message asks for nothing; the host takes it and does nothing.
BOOL CKestraMessage::OnEmptyMessage(SHORT /*nPlayerSlot*/, const BYTE* /*pPacket*/, DWORD /*nSize*/) { return TRUE; }
