#include "MessageHandler.h"

CMessageHandler::CMessageHandler() {}
CMessageHandler::~CMessageHandler() {}

// No message kinds exist yet: nothing is queued and nothing arrives.
void CMessageHandler::ProcessMessages() {}
void CMessageHandler::UpdateSession() {}
