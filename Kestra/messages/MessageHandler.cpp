#include "messages/MessageHandler.h"

CMessageHandler::CMessageHandler() {}
CMessageHandler::~CMessageHandler() {}

// No message kinds exist yet: nothing is queued and nothing arrives.
void CMessageHandler::ProcessMessages() {}
void CMessageHandler::UpdateSession() {}

// A raw packet is the byte 0xFF, the type letter and the subtype.
BOOL CMessageHandler::IsSpecialMessage(const BYTE* pData, DWORD nSize) const {
    if (pData == nullptr || nSize < 3 || pData[0] != 0xFF || pData[1] != 'C') return FALSE;
    static const BYTE s_aSpecial[] = {0, 1, 5, 8, 12, 18, 27, 28, 39, 40, 44, 45, 52, 57, 58};
    for (BYTE nSubType : s_aSpecial) {
        if (pData[2] == nSubType) return TRUE;
    }
    return FALSE;
}
