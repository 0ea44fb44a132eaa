#include "screens/VntScreenConnection.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "video/TkVidMode.h"

CScreenConnection::CScreenConnection() : m_bStartPending(FALSE), m_nStartMode(0), m_nStartTime(0) {
    SelectVideoMode(0);
}

CScreenConnection::~CScreenConnection() {}

void CScreenConnection::PrepareStart(int nMode) {
    m_bStartPending = TRUE;
    m_nStartMode = nMode;
    m_nStartTime = GetTickCount();
}

void CScreenConnection::OnActivated() {
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bFirstStart) {
        g_pKestraTalvik->m_bFirstStart = 0;
        PlatformLog("Connection screen: first start");
    }
}

// The screen's panels arrive with the interface framework; until then its
// frame is black.
void CScreenConnection::RenderScreen() {
    if (m_pVidMode == nullptr) return;
    m_pVidMode->FillSurface(0, 0);
    m_pVidMode->Flip(TRUE);
}
