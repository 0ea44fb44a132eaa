/*
 * Starts the network object without provider, player or session, and answers the poll with -1
 * until m_bConnectionEstablished is set, then with 10 milliseconds.
 */
#include "TkNetwork.h"

CNetwork::CNetwork()
    : m_bConnectionEstablished(FALSE),
      m_idLocalPlayer(0),
      m_nServiceProvider(-1),
      m_bWaitingForConnect(FALSE),
      m_bConnected(FALSE),
      m_bSessionOpen(FALSE),
      m_bSessionHosting(FALSE) {}

CNetwork::~CNetwork() {}

int CNetwork::AsynchronousUpdate() {
    if (!m_bConnectionEstablished) return -1;
    return 10;
}

CMatchmakingClient::CMatchmakingClient() : m_bLookupDone(0) {}
CMatchmakingClient::~CMatchmakingClient() {}
