// The session messages of the families still to come: resources, party
// characters, objects, pause, movies, areas, the world map, the
// journal, notes and names, rest and votes. The dispatcher already routes
// each pair here after its origin check; until its family is built a
// handler takes the message and changes nothing.
#include "messages/KestraMessage.h"

#define QV_LATER_HANDLER(name) \
    BOOL CKestraMessage::name(SHORT /*nPlayerSlot*/, const BYTE* /*pPacket*/, DWORD /*nSize*/) { return FALSE; }

QV_LATER_HANDLER(OnItemSwapRequest)
QV_LATER_HANDLER(OnObjectAdd)
QV_LATER_HANDLER(OnCharacterEffectsRequest)
QV_LATER_HANDLER(OnCharacterUpdateRequest)
QV_LATER_HANDLER(OnCharacterEffects)
QV_LATER_HANDLER(OnCharacterUpdate)
QV_LATER_HANDLER(OnScriptSyncPassed)
QV_LATER_HANDLER(OnScriptSyncRequest)

// The empty message asks for nothing; the host takes it and does nothing.
BOOL CKestraMessage::OnEmptyMessage(SHORT /*nPlayerSlot*/, const BYTE* /*pPacket*/, DWORD /*nSize*/) { return TRUE; }

// The senders the session's duties already call; each answers that nothing
// was done until its family is built.
BOOL CKestraMessage::RequestCharacterUpdates(BOOL /*bAll*/, int /*nCharacterSlot*/, BOOL /*bProgress*/) {
    return FALSE;
}
BOOL CKestraMessage::SendCharacterUpdates(BOOL /*bAll*/, int /*nCharacterSlot*/, BOOL /*bProgress*/) { return FALSE; }

