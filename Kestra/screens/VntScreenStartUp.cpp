#include "screens/VntScreenStartUp.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "screens/VntScreenConnection.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

CScreenStartUp::CScreenStartUp() { SelectVideoMode(0); }

CScreenStartUp::~CScreenStartUp() {}

// A host whose program goes to the background pauses the shared game, and
// resumes it when the program comes back.
void CScreenStartUp::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER);
    if (g_pKestraTalvik == nullptr) return;
    CScreenConnection* pConnection =
        static_cast<CScreenConnection*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
    if (pConnection == nullptr) return;
    pConnection->PrepareStart(0);
    PlatformLog("Start-up screen: handing over to the connection screen");
    SelectScreen(pConnection);
}

void CScreenStartUp::OnDeactivated() { PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER); }

void CScreenStartUp::OnThreadsStarted() {
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->Initialize();
}

// A frame drawn while this screen is active: the program's name on black.
void CScreenStartUp::RenderScreen() {
    if (m_pVidMode == nullptr) return;
    m_pVidMode->FillSurface(0, 0);
    m_pVidMode->TextOut(0, "Zavade Ravoro", 30, 30, 0xFFFFFF);
    m_pVidMode->Flip(TRUE);
}
