// The empty session message ('Y''y'), which a client sends to keep its
// connection alive.
#include "messages/KestraMessage.h"

// The empty message asks for nothing; the host takes it and does nothing.
BOOL CKestraMessage::OnEmptyMessage(SHORT /*nPlayerSlot*/, const BYTE* /*pPacket*/, DWORD /*nSize*/) { return TRUE; }
