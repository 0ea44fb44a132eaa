// The messages a test's game has queued and not yet run, of one kind,
// oldest first.
#pragma once

#include <vector>

#include "KestraTalvik.h"
#include "messages/Message.h"

inline std::vector<CMessage*> QueuedMessages(CKestraTalvik* pApp, BYTE nSubType) {
    std::vector<CMessage*> a;
    CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
        if (p->GetMsgSubType() == nSubType) a.push_back(p);
    }
    return a;
}
