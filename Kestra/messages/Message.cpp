#include "messages/Message.h"

void CMessage::Marshal(BYTE** ppData, DWORD* pnSize) {
    if (ppData != nullptr) *ppData = nullptr;
    if (pnSize != nullptr) *pnSize = 0;
}
