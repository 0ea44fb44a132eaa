// The debug console's line on the world screen: the text entry line that
// Tab opens and closes, and the lines typed into it.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "console/LUAConsoleParser.h"
#include "screens/VntScreenChapter.h"
#include "screens/VntScreenWorld.h"
#include "screens/WorldConsole.h"
#include "screens/controls/WorldPanelControls.h"
#include "ui/UIPanel.h"

namespace {

constexpr LONG PANEL_TEXT_ENTRY = 6;

// The chat prefix of the string table.
constexpr LONG STRREF_CHAT_PREFIX = 13711;
const char* const NOT_CONNECTED_TEXT = "You are not connected to multiplayer.";

CUIControlEditWorldTextEntry* TextEntryField(CUIManager& cManager) {
    CUIPanel* pPanel = cManager.GetPanel(PANEL_TEXT_ENTRY);
    return pPanel != nullptr ? dynamic_cast<CUIControlEditWorldTextEntry*>(pPanel->GetControl(0)) : nullptr;
}

}  // namespace

void CScreenWorld::ToggleTextEntry() {
    if (IsInterfaceHidden()) return;
    m_bTextEntryOpen = m_bTextEntryOpen ? 0 : 1;
    PlatformLog("World screen: the console line %s", m_bTextEntryOpen ? "opens" : "closes");
    if (m_bTextEntryOpen) {
        OpenTextEntry();
        // The console's line: no player or object is addressed.
        if (auto* pField = TextEntryField(m_cUIManager)) {
            pField->m_nTargetFlag = 0;
            pField->m_idTarget = -1;
        }
    } else if (m_nBottomPanelId == PANEL_TEXT_ENTRY) {
        CloseTextEntry();
    }
}

void CScreenWorld::SubmitConsoleLine(const CString& sLine) {
    if (sLine.IsEmpty()) return;
    // What was typed stays out of the log.
    PlatformLog("World screen: a console line was entered");
    DisplayText(CString(), sLine, -1, FALSE);
    // A parser lives for one line: nothing of one line reaches the next.
    CLUAConsoleParser cParser;
    cParser.ParseCommand(static_cast<LPCSTR>(sLine));
}

void SelectConsoleScreen(CScreenWorldDoor& cWorldDoor, int nScreen) {
    CScreenWorld& cWorld = static_cast<CScreenWorld&>(cWorldDoor);
    if (nScreen == 0) {
        // The party screen as the side bar's party button opens it.
        cWorld.SelectSideBarScreen(8);
    } else if (nScreen == 1 && g_pKestraTalvik != nullptr) {
        auto* pChapter = static_cast<CScreenChapter*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHAPTER));
        if (pChapter != nullptr && pChapter->StartChapter(CResRef("CHPTXT1"))) cWorld.SelectScreen(pChapter);
    }
}

void OpenDumpEntry(CScreenWorld& cWorld) {
    const BYTE bWasOpen = cWorld.m_bTextEntryOpen;
    cWorld.ToggleTextEntry();
    if (bWasOpen || !cWorld.m_bTextEntryOpen) return;
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (auto* pField = TextEntryField(*cWorld.GetManager())) {
        pField->m_nTargetFlag = 1;
        pField->m_idTarget = pArea != nullptr ? pArea->m_iPicked : CGameObjectArray::INVALID_INDEX;
    }
}

BOOL DumpForConsole(LONG nId, const CString& sTitle) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return TRUE;
    if (nId == CGameObjectArray::INVALID_INDEX) {
        if (CGameArea* pArea = pGame->GetVisibleArea()) pArea->DebugDump(sTitle, 1);
        return TRUE;
    }
    CGameObject* pObject = nullptr;
    const BYTE nResult = pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    if (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED) return FALSE;
    // An object gone meanwhile has nothing left to show.
    if (nResult != CGameObjectArray::SUCCESS) return TRUE;
    pObject->DebugDump(sTitle, TRUE);
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

void OnTextEntryLine(CScreenWorld& cWorld, const CString& sLine) {
    if (sLine.IsEmpty()) return;
    CKestraMessage* pMessage = MessageLayer();
    const BOOL bSession = SessionOpen();
    // An empty prefix in the string table would make every line chat.
    const CString sPrefix = FetchString(STRREF_CHAT_PREFIX);
    if (!sPrefix.IsEmpty() && sLine.Left(sPrefix.GetLength()) == sPrefix) {
        if (!bSession || pMessage == nullptr) {
            cWorld.DisplayText(CString(), NOT_CONNECTED_TEXT, -1, FALSE);
        } else {
            pMessage->SendChatMessage(sLine.Mid(sPrefix.GetLength()));
        }
        return;
    }
    const int nColon = sLine.Find(':');
    if (nColon >= 0 && bSession && Network()->FindPlayerIDByName(sLine.Left(nColon), FALSE) != 0) {
        if (pMessage != nullptr) pMessage->SendChatMessage(sLine);
        return;
    }
    cWorld.SubmitConsoleLine(sLine);
}
