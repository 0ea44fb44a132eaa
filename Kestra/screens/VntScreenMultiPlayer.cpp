#include "screens/VntScreenMultiPlayer.h"

CScreenMultiPlayer::CScreenMultiPlayer()
    : m_bArbitrationMode(0), m_nPartyMode(0), m_nStatusMode(0), m_nChatMessageCount(0), m_nChatMessageCountSmall(0) {}

CScreenMultiPlayer::~CScreenMultiPlayer() {}

// The status lines are labels of the screen's panels; the mode is kept for them.
void CScreenMultiPlayer::UpdateStatusText(int nMode) { m_nStatusMode = nMode; }

void CScreenMultiPlayer::ClearChat() {
    m_nChatMessageCount = 0;
    m_nChatMessageCountSmall = 0;
}
