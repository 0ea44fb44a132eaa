// The messages a test's game has queued and not yet run, of one kind,
// oldest first; those of a kind, or all, run here as the handler would run
// them; and the queue emptied.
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

inline void RunQueuedMessages(CKestraTalvik* pApp, BYTE nSubType) {
    CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        const POSITION posAt = pos;
        CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
        if (p->GetMsgSubType() != nSubType) continue;
        l.RemoveAt(posAt);
        p->Run();
        delete p;
    }
}

// Every queued message run here and deleted, oldest first, those they queue
// in turn included, as the handler's next updates would.
inline void RunAllQueuedMessages(CKestraTalvik* pApp) {
    CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
    while (!l.IsEmpty()) {
        CMessage* p = static_cast<CMessage*>(l.RemoveHead());
        p->Run();
        delete p;
    }
}

inline void DropQueuedMessages(CKestraTalvik* pApp) {
    CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
    while (!l.IsEmpty()) delete static_cast<CMessage*>(l.RemoveHead());
}
