// The messages a test's game has queued and not yet run, of one kind,
// oldest first; and those run here, as the handler would, or dropped.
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

// Runs the queued messages of one kind, oldest first, taking each off the
// queue; the others stay.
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

// Runs every queued message, oldest first, and those they queue, until the
// queue is empty.
inline void RunAllQueuedMessages(CKestraTalvik* pApp) {
    CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
    while (!l.IsEmpty()) {
        CMessage* p = static_cast<CMessage*>(l.RemoveHead());
        p->Run();
        delete p;
    }
}

// Drops every queued message unrun.
inline void DropQueuedMessages(CKestraTalvik* pApp) {
    CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
    while (!l.IsEmpty()) delete static_cast<CMessage*>(l.RemoveHead());
}

// Drops every queued message unrun; their subtypes, oldest first.
inline std::vector<int> DropQueuedMessageSubtypes(CKestraTalvik* pApp) {
    std::vector<int> a;
    CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
    while (!l.IsEmpty()) {
        CMessage* p = static_cast<CMessage*>(l.RemoveHead());
        a.push_back(p->GetMsgSubType());
        delete p;
    }
    return a;
}
