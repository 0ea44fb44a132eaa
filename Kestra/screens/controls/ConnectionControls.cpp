/*
 * Builds the connection screen's buttons, toggles, fields and lists, and turns what the player
 * does with them into calls on the screen. Captions are settled in the constructors, either from a
 * fixed string number or, for the toggles, worked out from the control's id in the layout record.
 * The click handlers keep no state here: each finds its screen through the UI manager or the
 * application object when the click comes, and does nothing if it is not there. The ids thus carry
 * meaning twice, choosing a caption at building and an argument at the click, so the two mappings
 * must change together.
 */
#include "screens/controls/ConnectionControls.h"

#include "game/GameAccess.h"
#include "screens/VntScreen.h"
#include "GameSettings.h"
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenMovies.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// The caption of a control id among a run of ids; -1 for an id outside.
LONG CaptionOf(DWORD nID, DWORD nFirst, const LONG* pCaptions, DWORD nCount) {
    // The index counts from nFirst and the table is read only after both bounds hold. With nFirst
    // 4 and three captions, id 6 reads entry 2, while ids 3 and 7 give -1.
    return nID >= nFirst && nID - nFirst < nCount ? pCaptions[nID - nFirst] : -1;
}

// Ids 0 to 3 read the table in order; id 10 stands apart from that run and shares string 15413
// with the main panel's protocol button.
CString ProtocolCaption(DWORD nID) {
    static const LONG s_aCaptions[] = {13967, 13968, 13969, 13970};
    if (nID == 10) return FetchString(15413);
    return FetchString(CaptionOf(nID, 0, s_aCaptions, 4));
}

CString SerialPortCaption(DWORD nID) {
    CString s;
    // Port names count from one and ids from zero: id 0 reads "COM1" and id 3 "COM4". Any other id
    // gets an empty caption.
    if (nID <= 3) s.Format("COM%u", static_cast<unsigned>(nID + 1));
    return s;
}

CString BaudRateCaption(DWORD nID) {
    // The order is tied to the layout: id 4 is 14400 and id 11 is 256000. A rate added or removed
    // here also needs the range and the offset below changed, or the index leaves the table.
    static const int s_aRates[] = {14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
    CString s;
    if (nID >= 4 && nID <= 11) s.Format("%d", s_aRates[nID - 4]);
    return s;
}

// Ids 4 to 6 name the game kinds. The click handler of these toggles maps the same ids to the
// types 1 to 3, so the order here must agree with it.
CString GameKindCaption(DWORD nID) {
    static const LONG s_aCaptions[] = {24869, 24871, 24873};
    return FetchString(CaptionOf(nID, 4, s_aCaptions, 3));
}

}  // namespace

CUIControlButtonConnection::CUIControlButtonConnection(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, LONG nCaption)
    : CUIControlButton(pPanel, pRecord) {
    // For -1 the constructor sets no text at all, leaving the button with whatever its base class
    // gave it.
    if (nCaption != -1) SetText(FetchString(nCaption));
}

// The result is null both without a manager and when the manager's screen is of another class, so
// callers must test it before use.
CScreenConnection* CUIControlButtonConnection::GetScreen() const {
    CUIManager* pManager = GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenConnection*>(pManager->m_pScreen) : nullptr;
}

CUIControlButtonConnectionToggle::CUIControlButtonConnectionToggle(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                                   const CString& sCaption, BOOL bChosenFirst)
    : CUIControlButtonToggle(pPanel, pRecord) {
    // Set after the base constructor has run, so these frames replace any that it chose.
    m_nSelectedFrame = bChosenFirst ? 0 : 1;
    m_nNotSelectedFrame = bChosenFirst ? 1 : 0;
    SetText(sCaption);
}

// ---------------------------------------------------------------------------
// Main panel

CUIControlButtonConnectionProtocols::CUIControlButtonConnectionProtocols(CUIPanel* pPanel,
                                                                         const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 15413) {}

void CUIControlButtonConnectionProtocols::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenConnection* pScreen = GetScreen()) pScreen->OpenPopup(CSCREENCONNECTION_PANEL_PROTOCOL);
}

CUIControlButtonConnectionExit::CUIControlButtonConnectionExit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 13731) {}

void CUIControlButtonConnectionExit::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenConnection* pScreen = GetScreen()) pScreen->OnQuitButtonClick();
}

CUIControlButtonConnectionNewGame::CUIControlButtonConnectionNewGame(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 13963) {}

void CUIControlButtonConnectionNewGame::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenConnection* pScreen = GetScreen();
    // New, join and load all stop here when the check fails, before anything on the screen is
    // changed.
    if (pScreen == nullptr || !pScreen->CheckNetworkCache()) return;
    pScreen->SetHostStartCaption(FALSE);
    pScreen->OpenPopup(CSCREENCONNECTION_PANEL_GAME_KIND);
}

CUIControlButtonConnectionJoinGame::CUIControlButtonConnectionJoinGame(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 13964) {}

void CUIControlButtonConnectionJoinGame::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenConnection* pScreen = GetScreen();
    if (pScreen == nullptr || !pScreen->CheckNetworkCache()) return;
    pScreen->AskToJoin();
}

CUIControlButtonConnectionLoadGame::CUIControlButtonConnectionLoadGame(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 13729) {}

void CUIControlButtonConnectionLoadGame::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenConnection* pScreen = GetScreen();
    if (pScreen == nullptr || !pScreen->CheckNetworkCache()) return;
    pScreen->StartLoadGame();
}

CUIControlButtonConnectionMovies::CUIControlButtonConnectionMovies(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 15415) {}

void CUIControlButtonConnectionMovies::OnLButtonClick(int /*x*/, int /*y*/) {
    // This goes through the application's list of screens and not the inherited GetScreen, so it
    // does not depend on the connection screen being current.
    if (g_pKestraTalvik == nullptr) return;
    auto* pMovies = dynamic_cast<CScreenMovies*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MOVIES));
    if (pMovies != nullptr) pMovies->Open();
}

// ---------------------------------------------------------------------------
// Pop-ups

CUIControlButtonConnectionCancel::CUIControlButtonConnectionCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 13727) {}

// The button does not know which pop-up it sits in; the screen decides what is cancelled, so one
// class serves them all. The same holds for the Done button below.
void CUIControlButtonConnectionCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenConnection* pScreen = GetScreen()) pScreen->OnCancelPopup();
}

CUIControlButtonConnectionDone::CUIControlButtonConnectionDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 11973) {}

void CUIControlButtonConnectionDone::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenConnection* pScreen = GetScreen()) pScreen->OnDonePopup();
}

CUIControlButtonConnectionPopup::CUIControlButtonConnectionPopup(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, -1) {}

void CUIControlButtonConnectionPopup::OnLButtonClick(int /*x*/, int /*y*/) {
    // Answers count from zero: the button with id 1 reports 0, and id 2 reports 1.
    if (CScreenConnection* pScreen = GetScreen()) pScreen->OnErrorButtonClick(static_cast<int>(m_nID) - 1);
}

// The id is taken from pRecord because the caption is an argument to the base constructor,
// evaluated before the button's own m_nID exists.
CUIControlButtonConnectionProtocol::CUIControlButtonConnectionProtocol(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnectionToggle(pPanel, pRecord, ProtocolCaption(pRecord->m_nID)) {}

// The click records the choice; the pop-up's refresh shows it.
void CUIControlButtonConnectionProtocol::OnLButtonClick(int /*x*/, int /*y*/) {
    // The toggles do not descend from CUIControlButtonConnection and so have no GetScreen; the
    // lookup is repeated here. The base class's click handler is not called.
    CUIManager* pManager = GetManager();
    auto* pScreen = pManager != nullptr ? dynamic_cast<CScreenConnection*>(pManager->m_pScreen) : nullptr;
    if (pScreen != nullptr) pScreen->OnProtocolToggle(m_nID);
}

CUIControlButtonConnectionSettings::CUIControlButtonConnectionSettings(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 17385) {}

CUIControlButtonConnectionSerialPort::CUIControlButtonConnectionSerialPort(CUIPanel* pPanel,
                                                                           const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnectionToggle(pPanel, pRecord, SerialPortCaption(pRecord->m_nID), FALSE) {}

CUIControlButtonConnectionBaudRate::CUIControlButtonConnectionBaudRate(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnectionToggle(pPanel, pRecord, BaudRateCaption(pRecord->m_nID), FALSE) {}

CUIControlButtonConnectionSessionAccept::CUIControlButtonConnectionSessionAccept(CUIPanel* pPanel,
                                                                                 const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 13728) {}

void CUIControlButtonConnectionSessionAccept::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenConnection* pScreen = GetScreen();
    if (pScreen == nullptr) return;
    // The flag is read at the click, not at building, so the same button serves both roads as the
    // screen's state changes.
    if (pScreen->m_bLoadGame) {
        pScreen->HostLoadedGame();
    } else {
        pScreen->HostNewGame();
    }
}

CUIControlButtonConnectionNewCharacter::CUIControlButtonConnectionNewCharacter(CUIPanel* pPanel,
                                                                               const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, 11825) {}

void CUIControlButtonConnectionNewCharacter::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenConnection* pScreen = GetScreen();
    CVntGame* pGame = Game();
    // The cast is unchecked, unlike the one for the movies screen: it relies on this screen id
    // being registered with a CScreenCreateChar. The null test below shows only that some screen
    // is there.
    CScreenCreateChar* pCreate =
        g_pKestraTalvik != nullptr ? static_cast<CScreenCreateChar*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR))
                                   : nullptr;
    // All three are tested before the first change, so a missing one leaves the string table and
    // the creation screen as they were. A non-null pCreate also proves g_pKestraTalvik non-null
    // for the lines that follow.
    if (pScreen == nullptr || pGame == nullptr || pCreate == nullptr) return;
    pCreate->StartCreateChar(-1, CSCREENCREATECHAR_MODE_EXPORT);
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    // The override in use is closed before the pair in the game's temporary directory is opened.
    // The screen switch comes last, when creation has been started and its strings are in place.
    cTlk.CloseOverride();
    cTlk.OpenOverride(pGame->m_sTempDir + "default.toh", pGame->m_sTempDir + "default.tot");
    pScreen->SelectScreen(pCreate);
}

CUIControlButtonConnectionGameStart::CUIControlButtonConnectionGameStart(CUIPanel* pPanel,
                                                                         const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, -1) {}

CUIControlButtonConnectionGameKind::CUIControlButtonConnectionGameKind(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnectionToggle(pPanel, pRecord, GameKindCaption(pRecord->m_nID)) {}

void CUIControlButtonConnectionGameKind::OnLButtonClick(int /*x*/, int /*y*/) {
    CUIManager* pManager = GetManager();
    CScreenConnection* pScreen = pManager != nullptr ? dynamic_cast<CScreenConnection*>(pManager->m_pScreen) : nullptr;
    // Ids 4, 5 and 6 give the types 1, 2 and 3.
    if (pScreen != nullptr) pScreen->SetGameType(static_cast<int>(m_nID) - 3);
}

// Controls 1 and 2 get a caption; any other id passes -1 and gets none. The click then reports 0
// or 1.
CUIControlButtonConnectionAnswer::CUIControlButtonConnectionAnswer(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonConnection(pPanel, pRecord, pRecord->m_nID == 1 ? 13912 : (pRecord->m_nID == 2 ? 13913 : -1)) {}

void CUIControlButtonConnectionAnswer::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenConnection* pScreen = GetScreen()) pScreen->OnReadyPartyAnswer(static_cast<int>(m_nID) - 1);
}

CUIControlEditConnectionField::CUIControlEditConnectionField(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                             int nSetting)
    : CUIControlEdit(pPanel, pRecord), m_nSetting(nSetting) {
    // Each field starts with what was typed into it last time; the address
    // with the one the command line connects to. An empty value keeps the
    // layout's own text.
    static const EGameSetting KEYS[] = {SETTING_SESSION_NAME, SETTING_SESSION_PASSWORD, SETTING_PLAYER_NAME,
                                        SETTING_TCPIP_ADDRESS, SETTING_PHONE_NUMBER};
    // KEYS is indexed by nSetting, so its order must match the setting numbers. A number outside 0
    // to 4 keeps the layout's text, though m_nSetting still holds it.
    if (nSetting < 0 || nSetting >= static_cast<int>(sizeof(KEYS) / sizeof(KEYS[0])) || g_pKestraTalvik == nullptr) {
        return;
    }
    // For the address, a command-line connection wins outright: the settings file is not read,
    // even if the address given is empty.
    CString sText = nSetting == 3 && g_pKestraTalvik->m_bCmdConnect
                        ? g_pKestraTalvik->m_sCmdConnectAddress
                        : CGameSettings(g_pKestraTalvik->GetIniFileName()).ReadText(KEYS[nSetting]);
    if (!sText.IsEmpty()) SetText(sText);
}

void CUIControlEditConnectionField::OnKeyDown(SHORT nKey) {
    // The base class handles the key first, so the screen is told only after the field has dealt
    // with it.
    CUIControlEdit::OnKeyDown(nKey);
    CUIManager* pManager = GetManager();
    auto* pScreen = pManager != nullptr ? dynamic_cast<CScreenConnection*>(pManager->m_pScreen) : nullptr;
    // The test is on the panel and not on m_nSetting: any field of this class placed in the TCP/IP
    // panel reports its typing.
    if (pScreen != nullptr && m_pPanel != nullptr && m_pPanel->m_nID == CSCREENCONNECTION_PANEL_TCPIP) {
        pScreen->OnTcpIpAddressTyped();
    }
}

namespace {

// The lists derive from the plain text display, so this stands in for the buttons' GetScreen.
// pControl must not be null; both callers pass themselves.
CScreenConnection* ConnectionScreenOf(CUIControlBase* pControl) {
    CUIManager* pManager = pControl->GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenConnection*>(pManager->m_pScreen) : nullptr;
}

}  // namespace

// The marker is handed on unchecked, so its range is for the screen to judge. The two lists differ
// only in the method they call, which keeps their selections apart.
void CUIControlTextDisplayConnectionSessions::OnItemSelected(LONG nMarker) {
    if (CScreenConnection* pScreen = ConnectionScreenOf(this)) pScreen->SelectSessionLine(static_cast<int>(nMarker));
}

void CUIControlTextDisplayConnectionList::OnItemSelected(LONG nMarker) {
    if (CScreenConnection* pScreen = ConnectionScreenOf(this)) pScreen->SelectListedSession(static_cast<int>(nMarker));
}
