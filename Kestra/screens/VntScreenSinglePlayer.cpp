#include "screens/VntScreenSinglePlayer.h"

CScreenSinglePlayer::CScreenSinglePlayer() : m_nPartyMode(0), m_nStatusMode(0) {}

CScreenSinglePlayer::~CScreenSinglePlayer() {}

// The status lines are labels of the screen's panels; the mode is kept for them.
void CScreenSinglePlayer::UpdateStatusText(int nMode) { m_nStatusMode = nMode; }
