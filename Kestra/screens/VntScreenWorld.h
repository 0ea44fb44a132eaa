// The world screen: the game is played here.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "AfxString.h"
#include "WinSync.h"
#include "res/TkResRef.h"
#include "dialog/GameDialog.h"
#include "screens/ScreenWorldDoor.h"
#include "screens/VntScreen.h"

class CAIObjectType;
class CResRef;

class CGameArea;
class CGameSprite;
class CVntGame;
class CWeather;
class CUIControlBase;
class CUIControlEdit;
class CUIControlTextDisplay;

#define CSCREENWORLD_ERROR_BUTTONS 3

class CScreenWorld : public CKestraScreen, public CScreenWorldDoor {
public:
    CScreenWorld();
    ~CScreenWorld() override;
    // The application's world screen, the one way the screens reach it, both
    // for all of it and as a screen to select or compare with the active
    // one; null without an application. Below the screens it is World().
    static CScreenWorld* Get();

    // The game-logic tick of a running game: the game's scripts, time
    // skips, the loaded areas' passes, the day and night of the visible one,
    // the clock and the weather.
    void UpdateScreen() override;
    // The one game-logic step of the program, run by whichever in-game
    // screen is shown: with bActiveScreen the world screen's own panels
    // follow the input mode too.
    void AsynchronousUpdate(BOOL bActiveScreen);
    // A panel shown or drawn while hidden takes input only while the input
    // mode has one of the bits; a panel the layout lacks is logged once and
    // skipped.
    void EnablePanelForInputMode(DWORD nPanel, DWORD nBits);
    void EnablePanelsForInputMode(CVntGame* pGame);
    // The frame: the wheel's target and the game's main-thread work first;
    // then, unless the visible area was only just shown, the panels, the
    // area and the pointer (VntScreenWorldTick.cpp).
    void RenderScreen() override;
    void UpdateWheelTarget();
    // The tick's steps of VntScreenWorldTick.cpp: the input mode's panels
    // with the portraits, the side bar and the hover pass; the host's clock
    // told to the players every TIME_TELL_TICKS; dead members outside every
    // area run by the screen; the portrait under the pointer picked in the
    // visible area; the game-over panel's buttons.
    void UpdateSideBarButtons() override;
    void RefreshInterfacePanels(CVntGame* pGame);
    void TellTimeToPlayers(CVntGame* pGame);
    void UpdateMembersWithoutArea(CVntGame* pGame);
    void PickPortraitTarget(CVntGame* pGame, CGameArea* pArea);
    void UpdateGameOverButtons();
    static constexpr DWORD TIME_TELL_TICKS = 450;
    // The visible area becomes the one on screen again.
    void OnActivated() override;
    void OnDeactivated() override;
    // The play field's mouse goes to the visible area while the game gives
    // it the mouse.
    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    BOOL CheckMouseRButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnLButtonDblClk(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    // Runs the game's script object, held exclusively, once a tick.
    void ProcessGameScripts(CVntGame* pGame);
    // The loaded areas' per-tick passes, after a time skip has reached
    // them, and the visible area's day and night.
    void UpdateAreas(CVntGame* pGame, BOOL bActiveScreen);
    // The visible area while the game gives it the mouse; null otherwise.
    CGameArea* MouseArea();
    void DisplayText(const CString& sName, const CString& sText, LONG nColor, BOOL bFlag) override;
    // Appends the string to the active message display, widening the
    // small window for a string of more than two lines; null without a
    // game or a display.
    POSITION ShowInMessageDisplay(const CString& sName, const CString& sText, DWORD nNameColor, DWORD nTextColor,
                                  LONG nMarker, BOOL bToTop);
    // ---- Coloured lines of the text display ----
    void* DisplayTextColored(const CString& sName, const CString& sText, DWORD nNameColor, DWORD nTextColor,
                             LONG nMarker, BOOL bFlag) override;
    // ---- end of coloured lines ----
    // A line of the text display with what a click on it reports.
    struct STextLine {
        CString sName;
        CString sText;
        DWORD nNameColor = 0;
        DWORD nTextColor = 0;
        LONG nMarker = -1;
        BOOL bFlag = FALSE;
        // The handle DisplayTextColored gave out: a number never given twice,
        // so a handle kept past its line's removal names no other line.
        uintptr_t nHandle = 0;
        // The string in the message display's list, while it holds it.
        POSITION pos = nullptr;
    };
    void RemoveTextLine(void* pLine) override;
    void SetTextLineMarker(void* pLine, LONG nMarker) override;
    void SetTextLineColor(void* pLine, DWORD nTextColor) override;

    // ---- Dialog mode ----
    BOOL StartDialog(CGameSprite* pSpeaker, CGameSprite* pTarget, BOOL bCheckHostile, BOOL bAltDialog) override;
    void EnterDialogMode(LONG idSpeaker, BOOL bLocal) override;
    LONG GetDialogSpeaker() const override { return m_bInDialog ? m_idDialogMember : -1; }
    void EndDialog(BOOL bForce, BOOL bScrollToLast) override;
    // The player chose a reply: the default one unless the reply is locked.
    void OnDialogReplyChosen();
    // A click on a string of the dialog window: -1 chooses nothing at once;
    // another marker is taken only 600 ms after the last one taken.
    void OnDialogTextSelected(LONG nMarker, DWORD nNow);
    // The string table's speaker tokens ("GABBER", "RACE", the gendered
    // words) and its female forms for a speaker.
    void SetDialogSpeakerTokens(const CString& sName, BYTE nRace, BYTE nGender);
    // The text of "RACE" by the race byte; -1 for none.
    static LONG RaceTokenStrRef(BYTE nRace);
    // The action bar and the message windows give way to the continue
    // button and the dialog window, whose display takes over the lines.
    void ShowDialogWindow();
    // The window remembered when the conversation began comes back with
    // its display; with bScrollToLast at the last string with text.
    void RestoreMessageWindow(BOOL bScrollToLast);
    // Whether the display's list still holds the string.
    static BOOL DisplayHoldsString(class CUIControlTextDisplay* pDisplay, POSITION pos);
    // A reply was chosen by the player (told with the end of the dialog).
    BYTE m_bDialogReplyChosen = 0;
    // The visible area and the view position (from the viewport's top
    // left) when the conversation began, and the viewport it returns to.
    CResRef m_dialogAreaResRef;
    POINT m_ptDialogViewOffset = {0, 0};
    RECT m_rDialogReturnViewport = {64, 6, 576, 390};
    // System ticks of the last reply taken from a click.
    DWORD m_nLastDialogChoiceTick = 0;
    BOOL m_bDialogChoiceTaken = FALSE;
    // ---- Keyboard commands ----
    // The tick's reported keys, m_aPressedKeys[0..nCount - 1], one by one.
    void OnKeyDown(SHORT nCount) override;
    // FALSE when the tick's remaining keys are dropped.
    BOOL HandleWorldKey(BYTE nKey);
    // A key of play that is no debug key: the fixed keys, then the key map.
    void HandleCommandKey(BYTE nKey);
    // The scroll target of a numeric-pad key from the view position at a
    // speed; FALSE for any other key.
    static BOOL KeyboardScrollTarget(BYTE nKey, LONG x, LONG y, DWORD nSpeed, POINT& ptTarget);
    // A dialog input more than 600 ms after the last one that was taken:
    // TRUE, and it becomes the last one.
    BOOL AcceptDialogInput(DWORD nNow);
    // The enabled bar position showing a type gets a click while the bar's
    // panel is shown; FALSE when there is none.
    BOOL ClickBarButton(LONG nType, BOOL bRight);
    // The keys of play beside the bar's (VntScreenWorldCommands.cpp): the
    // portrait digits, the selection keys, quick save and load, the
    // location, the portraits' hit points, the screenshot and the equip
    // keys; FALSE for any other key.
    BOOL HandlePlayKey(BYTE nKey);
    // Selects the member of a portrait slot, or centres on it when it is
    // the one selected; with a cursor action pending the member is its
    // target.
    void PortraitKey(int nSlot);
    // Selects the members of nSize slots from nFirst on, or centres on the
    // first when exactly those are selected.
    void GroupKey(int nFirst, int nSize);
    // Saves under the quick save's name; a refusal or a failure says so.
    void QuickSave();
    // In single play, the quick save replaces the running game once its
    // record has been found whole; a load that fails after the game went
    // ends at the connection screen with the reason.
    void QuickLoad();
    void ReportLocation();
    void EquipKey(BOOL bMelee);
    void ShowQuickMessage(LONG nStrRef);
    static constexpr const char* QUICK_SAVE_NAME = "000000001-Quick-Save";
    // The debug keys, with Ctrl held while the console switched them on;
    // the tick's remaining keys are dropped after one.
    void HandleDebugKey(BYTE nKey);
    static CString DebugSequenceName(SHORT nSequence);
    // The text of the position report for an area point.
    static CString DebugPositionText(const POINT& pt, const CString& sArea);
    SHORT m_nDebugSequence = 1;
    BYTE m_nDebugCycle = 0;
    static constexpr int WORLD_PRESSED_KEYS = 92;
    BYTE m_aPressedKeys[WORLD_PRESSED_KEYS] = {};
    // The keys the application watches while the screen is active; the
    // codes of those it reports go into m_aPressedKeys.
    CKeyInfo m_aKeyList[WORLD_PRESSED_KEYS];
    SHORT GetNumVirtualKeys() override { return WORLD_PRESSED_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeyList; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlDown = bDown; }
    BOOL GetSystemKeyCtrl() override { return m_bCtrlDown; }
    BOOL CheckSystemKeyShift() override { return TRUE; }
    void SetSystemKeyShift(BOOL bDown) override { m_bShiftDown = bDown; }
    BOOL GetSystemKeyShift() override { return m_bShiftDown; }
    // A dialog's replies are numbered on the numeric pad: while one runs its
    // keys repeat as the application's keyboard does, else every tick.
    void SetDialogKeyRepeat();
    void FillKeyList();
    void RestoreKeyRepeat();
    // ---- end of keyboard commands ----
    // The continue control was pressed.
    void OnContinueDialog();
    // A number key 1..9: the first reply of the state listed under it.
    void OnDialogNumberKey(int nDigit);
    // Key repeat of the number keys is the key handling's; a conversation
    // asks for it off while it runs.
    void DisableNumberKeyRepeat() override { SetDialogKeyRepeat(); }
    void EnableNumberKeyRepeat() override { RestoreKeyRepeat(); }
    void ScrollToPoint(LONG x, LONG y, SHORT nSpeed) override;
    // The continue control (panel 9, control 0): whether it takes clicks,
    // and its caption.
    void EnableContinueControl(BOOL bEnable) override;
    void SetContinueCaption(const CString& sCaption) override;

    CString m_sContinueCaption;
    LONG m_idDialogMember = -1;
    // The input mode and the clock's state before the conversation began.
    WORD m_nInputModeBeforeDialog = 0;
    BOOL m_bTimeRanBeforeDialog = FALSE;
    // The text display's lines with their markers, oldest first.
    std::list<STextLine> m_lTextDisplay;
    uintptr_t m_nLastTextLineHandle = 0;
    // ---- Pause and the host's synchronised waits ----
    BOOL TogglePauseGame(char bPlayerRequest, char bSendToPeers, LONG nPlayer) override;
    void BeginSaveSyncWait(LONG nNoticeStrRef = 19716) override;
    // Run by the tick while the host waits. A player that stays silent for
    // the client time-out is removed from the session, so that one peer
    // never holds the game paused for ever.
    void EndSyncWait() override;
    // Host, each tick: the running script synchronisation completes once
    // every player answered, and the players that asked are released.
    void CheckScriptSync();
    BYTE m_bPausedByPlayer = 0;
    BYTE m_bPausedBeforeSync = 0;
    // An in-game screen's focus pause stopped play as the program lost the
    // input focus (CKestraScreen::PauseOnFocusChange): only that pause is
    // undone as the focus comes back.
    BYTE m_bPausedOnDeactivate = 0;
    // System tick counts (ms): the last pause in a session, the last step
    // of a dialog, the start of the host's current wait (-1 none).
    DWORD m_nLastPauseTick = 0xFFFFFFFF;
    DWORD m_nLastDialogInputTick = 0xFFFFFFFF;
    DWORD m_nSyncWaitStart = 0;
    DWORD m_nEndGameWaitStart = 0;
    // A screen left black for this many running ticks is brought back; a
    // fade message starts the count again.
    static constexpr LONG FADE_WATCHDOG_TICKS = 150;
    void UpdateFadeWatchdog(BOOL bClockRuns);
    static constexpr DWORD PAUSE_REPEAT_MS = 1500;
    static constexpr DWORD PAUSE_AFTER_DIALOG_MS = 1000;
    // The string shown with the last pause notice (for the tests and the
    // interface); empty when the pause did not change.
    CString m_sLastPauseNotice;
    // ---- end of pause ----

    // ---- The interface ----
    // For every new or loaded game: the layout "GUIW" with the resolution's
    // suffix, the members a game starts with, the panels that start hidden,
    // the small message window as the message display, both side panels
    // shown and no reaction voices waiting.
    void LoadInterface() override;
    void FreeInterface();
    // The leader's portrait slot, else the first slot this player controls
    // (0 when none).
    int GetSelectedCharacter() override;
    // The layout's name for the resolution suffix ("" for the base one).
    static CString LayoutName(const CString& sSuffix) { return CString("GUIW") + sSuffix; }
    void SetPendingViewport(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, BOOL bForce) override;
    // The tick's step that gives the visible area the pending viewport.
    void ApplyPendingViewport(CVntGame* pGame);
    void GetViewport(RECT& r) override;
    // A reaction voice a party member speaks after a pause.
    struct CVoiceQueueEntry {
        LONG m_nTicks = 0;
        LONG m_idSpeaker = -1;
        SHORT m_nVoice = -1;
        BOOL m_bStarted = FALSE;
    };
    std::deque<CVoiceQueueEntry> m_lVoiceQueue;
    void QueuePartyReaction(const CString& sDeadName) override;
    // The tick's steps of the voices, the followed object, the chat and the
    // auto-pause notice.
    void UpdateIdleVoice(CVntGame* pGame);
    void UpdateReactionVoices(CVntGame* pGame);
    void UpdateFollowObject(CVntGame* pGame);
    void UpdateAutoPauseNotice(CVntGame* pGame);
    void UpdateChat();
    // The display that shows chat lines now: the overflow panel's while it
    // is open, else the shown window's chat display or its message display.
    CUIControlTextDisplay* GetChatTextDisplay();
    BOOL m_bForceIdleRoll = FALSE;
    // The display that receives the game's messages and the chat display of
    // a session's medium or large window; controls of the panels, not owned.
    class CUIControlTextDisplay* m_pActiveMessageDisplay = nullptr;
    class CUIControlTextDisplay* m_pActiveChatDisplay = nullptr;
    // Hides of the interface still owed after a container, pause or script
    // showed it, and the script hides.
    BYTE m_nHideAfterContainer = 0;
    RECT m_rPendingViewport = {0, 0, 1, 1};
    BOOL m_bForceViewport = FALSE;
    BYTE m_nPendingViewportTicks = 0;
    RECT m_rSavedViewport = {64, 6, 576, 390};
    LONG m_nLeftEdge = 64;
    LONG m_nRightEdge = 576;
    BYTE m_bReloadFogImage = 0;
    // The area whose drawn frame was last told in the log, empty once the
    // screen comes back, so that a watcher of the log (a test that takes a
    // picture) knows the screen shows the area and not what came before.
    // The first frame of an area comes before its first tick, with the
    // party's sight not yet laid on it, and the area fades in: the frame
    // told is the first one drawn in full light after two ticks of the area
    // have run since, counted by the update thread.
    CString m_sAreaDrawn;
    CString m_sAreaFirstFrame;
    DWORD m_nTicksAtFirstFrame = 0;
    std::atomic<DWORD> m_nVisibleAreaTicks{0};
    BYTE m_bSunsetFollowUp = 0;
    BYTE m_bSunriseFollowUp = 0;
    LONG m_nOverflowDelay = 0;
    // ---- end of the interface ----

    // ---- Bottom panels and message windows ----
    // The panel ids by role; a session over a network has panels of its own
    // with a chat line.
    static DWORD GetDialogPanelId();
    static DWORD GetMessagePanelId();
    static DWORD GetLargeMessagePanelId();
    static DWORD GetMediumMessagePanelId();
    static DWORD GetOverflowPanelId();
    static DWORD GetErrorPanelId();
    LONG GetBottomPanelId() const override { return m_nBottomPanelId; }
    void SetBottomPanelId(LONG nPanel) { m_nBottomPanelId = nPanel; }
    void ClearBottomPanelId() { m_nBottomPanelId = -1; }
    // Closes the bottom panel as its kind asks: the game-over panel and
    // the message windows stay; ClosePopups closes the game-over panel too.
    void CloseBottomPanel();
    void ClosePopups() override;
    void OpenTextEntry();
    void CloseTextEntry();
    // Shows or hides a panel of the layout; a panel the layout lacks is
    // logged once and left out.
    void ShowPanel(DWORD nPanel, BOOL bShow) override;
    BOOL IsPanelActive(DWORD nPanel);
    LONG m_nBottomPanelId = -1;
    BYTE m_bTextEntryOpen = 0;
    // The chat input control of a message panel: 3 of 18, 5 of 19 and 21,
    // 4 of 22, -1 for a panel without one; the control itself or null.
    static LONG GetChatInputControlId(DWORD nPanel);
    CUIControlEdit* GetChatInput(DWORD nPanel);
    BOOL HoldsKeyboard(const CUIControlBase* pControl) const;
    // A window-size change carries the typed chat line over, and the
    // keyboard when the old line held it; a target without a source line
    // is emptied.
    void TransferTextDisplay(DWORD nFromPanel, DWORD nToPanel);
    // The first shown of the dialog, message, large and medium windows,
    // else the small one (4).
    DWORD GetVisibleMessagePanel();
    // Another screen takes the chat line over and gives it back.
    void SaveTextEntry(CString& sText, int& nState) override;
    void RestoreTextEntry(const CString& sText, int nState) override;
    // Session chat: the small window grows to the message window with an
    // empty chat line; the first shown chat line takes the keyboard.
    void ExpandMessageWindow();
    void FocusChatInput();
    // The chat key: the message window grows and its chat line takes the
    // keyboard (in a session over a network only).
    void OpenChat();
    // Panels other than the side panels keep clear of the screen's border
    // while a side panel is hidden; with both shown nothing is narrowed.
    void AdjustPanelRect(DWORD nPanelId, RECT* pRect) override;
    // ---- end of bottom panels ----

    BOOL EndGame(BYTE bUnused) override;
    // While the end is waited for: once every player confirmed, the game
    // closes and the connection screen plays the ending.
    void CheckEndGame();
    void SetPendingAreaMove(DWORD nDueTime, const POINT& pt, SHORT nFacing, const CString& sArea,
                            const CString& sPicture) override;
    // Host of a session: once the pending move is due, every party member
    // outside its area is handed the action that takes it there.
    void CheckPendingAreaMove(CVntGame* pGame);

    // ---- Area unloading ----
    // Areas may be unloaded at all: no party death runs and more than one
    // area is loaded.
    BOOL CanUnloadAreas();
    // This area may go now: loaded, every party member has left it (an
    // area nobody has entered yet is kept), not the master area, and areas
    // may be unloaded; a failed write-back waits for its retry time.
    BOOL MayUnloadArea(CGameArea* pArea);
    BOOL NeedsWriteBack(const CGameArea* pArea) const override;
    BOOL WriteAreaBack(CGameArea* pArea) override;
    BOOL UnloadArea(CGameArea* pArea) override;
    // The session host's sweep: one area at a time is put to the players'
    // vote and freed only when all agreed.
    void UpdateAreaUnloading(CVntGame* pGame);
    static constexpr DWORD WRITE_BACK_TICKS = 45;
    static constexpr DWORD WRITE_BACK_RETRY_TICKS = 150;
    // ---- end of area unloading ----

    // Lines of the session chat already shown.
    int m_nChatMessageCount;
    // The interface hidden by the player: a pause shows it and counts it in
    // m_nPauseUnhides, so that the next start of the clock hides it again;
    // m_nPendingPauseHides counts hides that wait for a start to be undone.
    void HideInterface() override;
    void UnhideInterface() override;
    // Closes a shown side panel (the side bar on the left, the portraits on
    // the right) or shows a closed one again: the view widens into its place
    // and the area stays where it was on the screen. Nothing while the
    // interface is hidden.
    void ToggleSidePanel(BOOL bLeft) override;
    BOOL IsInterfaceHidden() const override { return m_cUIManager.m_bHidden; }
    // The text display's last lines, oldest first; the display's panel
    // shows them.
    static constexpr size_t MAX_TEXT_LINES = 200;
    std::deque<CString> m_lTextLines;
    // The scripted party move waiting for its time.
    struct SPendingAreaMove {
        BOOL bPending = FALSE;
        DWORD nDueTime = 0;
        POINT pt = {0, 0};
        SHORT nFacing = 0;
        CString sArea;
        CString sPicture;
    };
    SPendingAreaMove m_pendingAreaMove;

    // ---- The container panel (panel 8) ----
    // The picture and the sounds of a container kind; an empty name for
    // none.
    struct SContainerLook {
        const char* szPicture;
        const char* szOpen;
        const char* szClose;
    };
    static SContainerLook GetContainerLook(WORD nKind);
    void OpenContainerPanel() override;
    // Sets the open container's panel up again, without its opening sound.
    void SetupContainerPanel() override;
    void CloseContainerPanel() override;
    void OnContainerChanged(LONG nContainerId, int nItemSlot) override;
    // Rows of three items: (count + 2) / 3.
    LONG GetContainerRowCount(LONG nContainerId);
    static LONG GetPersonalRowCount() { return 8; }
    // A click on item button nControl of the panel (0..5 the container,
    // 10..13 the opener's backpack): the item moves at once to the other
    // side, gold to the party's purse.
    void OnContainerSlotClick(DWORD nControl);
    // The scroll bars' steps (bContainer: control 52, else 53): the new top
    // row; the list's buttons redraw when it changed.
    void ScrollContainerList(BOOL bContainer, LONG nTop);
    // The knob of a list's scroll bar at its top row.
    void UpdateContainerScrollBar(BOOL bContainer);
    // The gold label shows the party's purse while the panel is shown.
    void UpdateContainerGold();
    // Control 54 shows the opener's carried weight against its allowance and
    // its backpack's fill; left as it was when the opener cannot be had.
    void UpdateContainerEncumbrance();
    // The kind's last sound played on opening or closing.
    CResRef m_cLastContainerSound;
    LONG m_nContainerTopRow = 0;
    LONG m_nPersonalTopRow = 0;
    LONG m_nRestoreMessagePanelId = 4;
    // ---- Store hand-over ----
    BOOL StartStore(const CAIObjectType& cProprietor, const CAIObjectType& cCustomer, const CResRef& cStore,
                    BOOL bInitiator) override;
    void StopStore() override;
    // This machine's player controls the store's customer.
    BYTE m_bStoreIsLocal = 1;
    // The store just opened is seen by every player and pauses the game.
    BOOL m_bStoreShared = FALSE;
    // Store starts this machine passed on to its peers.
    DWORD m_nStoreStartsSent = 0;

    // ---- Rest and the party's death ----
    BOOL IsHostFree() override;
    // Host: rests the party for everybody (the rest itself tells the
    // clients), or keeps the request for the tick to run when free; a later
    // request replaces a kept one.
    void RestForAll(LONG nValue, BYTE nOption, BYTE nOrigin) override;
    void SetPendingRest(LONG nValue, BYTE nOption, BYTE nOrigin) override;
    // The rest key and the party panel's rest button: the party rests when
    // it may (in a session through the host), else the reason is shown in
    // the message window.
    void OnRestButtonClick() override;
    // The colour of the refusal's text.
    static constexpr DWORD REST_REFUSAL_COLOR = 0xCFF3F;
    // The tick's part: a kept rest when the host is free, the countdown
    // after the party's death, the game-over panel it asks for.
    void UpdateRestAndDeath(CVntGame* pGame);
    // The game-over panel: play stops, the other panels go, the panel (17)
    // shows the defeat's text and its two buttons; a session's client may
    // not load, and nobody acts while the host waits for the players.
    void OpenGameOverPanel();
    BOOL m_bRestPending = FALSE;
    LONG m_nPendingRestValue = 0;
    BYTE m_nPendingRestOption = 0;
    BYTE m_nPendingRestOrigin = 0;
    // The peer whose request the kept rest is: what it logs when it runs is
    // that peer's doing.
    BOOL m_bPendingRestServed = FALSE;
    int m_nPendingRestLogSlot = 0;
    DWORD m_nPendingRestLogId = 0;
    BOOL m_bGameOverPanelOpen = FALSE;

    // ---- A client's chapter request kept for a free host ----
    void SetPendingChapter(BYTE nChapter, const CResRef& cText) override;
    // The tick's part: the kept chapter once the host is free, when the
    // story has not passed it meanwhile.
    void CheckPendingChapter();
    BOOL m_bChapterPending = FALSE;
    BYTE m_nPendingChapter = 255;
    CResRef m_cPendingChapterText;

    // ---- Movies started from play ----
    BOOL PlayMovie(const CResRef& cName, BOOL bFollowUp) override;
    void StartMovieForAll(const CResRef& cName) override;
    // Host: the movie for a free host; a later one replaces it.
    void SetPendingMovie(const CResRef& cName) override;
    void CheckPendingMovie();
    // The activation after a sunrise or sunset movie: the visible area's
    // light takes the day or the night.
    void ApplyMovieFollowUps();
    CResRef m_movieResRef;
    BOOL m_bMoviePending = FALSE;
    CResRef m_pendingMovie;
    // ---- The world map opened for every player (VntScreenWorldOpenMap.cpp) ----
    void OpenWorldMapForAll(DWORD nPlayerId, SHORT nSide) override;
    // Host: the opening kept for a free host; a later one replaces it.
    void SetPendingWorldMap(DWORD nPlayerId, SHORT nSide) override;
    void PassWorldMapFrom(DWORD nPlayerId) override;
    void CheckPendingWorldMap();
    BOOL m_bWorldMapPending = FALSE;
    DWORD m_idWorldMapPlayer = 0;
    SHORT m_nWorldMapArg = 0;
    // ---- Party overflow, game over and the error pop-up ----
    // (VntScreenWorldOverflow.cpp, VntScreenWorldGameOver.cpp)
    // The party-overflow panel: play stops, the input mode is the panel's
    // and the list of the members but the protagonist, then the waiting
    // creatures, is built. A session's client sees it with its buttons off.
    void OpenOverflowPanel();
    // Rebuilds the list when it was dropped (m_nOverflowIds -1); the
    // selection is cleared and the panel refreshed.
    void BuildOverflowList();
    // The seven portraits show the entries from m_nOverflowFirst on; the
    // count that must still leave and the two buttons follow the game.
    void RefreshOverflowPanel();
    // The message window of before comes back and the panel goes.
    void CloseOverflowPanel();
    // A portrait button (0..6) chooses its entry or clears it again.
    void ToggleOverflowSelection(int nButton);
    // Asks whether the selection is to leave (the error pop-up).
    void RemoveOverflowSelection();
    // The pop-up's yes: the selection is told to leave the party.
    void ConfirmOverflowRemoval();
    // Done: the list is dropped, the clock runs again unless play was
    // paused before the panel opened, and the panel closes; a session's
    // host tells the players it closed.
    void FinishOverflow();
    void EndOverflow(BOOL bStayStopped) override;
    BOOL IsOverflowPanelShown() const override { return m_nBottomPanelId == static_cast<LONG>(GetOverflowPanelId()); }
    // The host's arrangement came: the list is built again from the party.
    void ReloadOverflowList() override;
    BOOL CanRemoveOverflowSelection();
    BOOL CanFinishOverflow();
    // The list's entry at an index, and at a portrait button; -1 outside.
    LONG GetOverflowEntry(LONG nIndex) const;
    LONG GetOverflowButtonEntry(int nButton) const;
    // Takes an id out of the list, the later entries moving up.
    void RemoveOverflowEntry(LONG nId);
    // Moves the portraits' window over the list by entries (the wheel); it
    // stays within the list.
    void ScrollOverflowList(LONG nDelta);
    // Host: the panel opens for every player when the host is free.
    void RequestOverflowPanel() { m_bOverflowPending = 1; }
    void ServeOverflowRequest() override;
    void OpenWorldPanelForAll() override;
    void SetPendingWorldPanel() override { RequestOverflowPanel(); }
    // The tick's step: creatures wait beyond the party limit while the
    // clock runs and no panel or dialog delay holds it.
    void UpdateOverflow(CVntGame* pGame);
    BOOL CheckMouseWheel() override;
    void OnMouseWheel(BOOL bUp, int nNotches, int nScrollLines, WORD wKeyFlags) override;
    static constexpr int OVERFLOW_PORTRAITS = 7;
    // Every entry, however many creatures wait: the seven portraits page
    // through it.
    std::vector<LONG> m_overflowIds;
    LONG m_nOverflowIds = -1;
    LONG m_idOverflowSelection = -1;
    LONG m_nOverflowFirst = 0;
    BOOL m_bPausedBeforeModal = FALSE;
    BYTE m_bOverflowPending = 0;
    // The game-over panel's end: play runs again and the panels come back.
    void CloseGameOverPanel();
    // Its buttons: to the load screen, or back to the connection screen;
    // the game ends in both.
    void OnGameOverLoad();
    void OnGameOverQuit();
    // The error pop-up: a text and up to two answers.
    void SetErrorButtonText(int nIndex, LONG nStrRef);
    LONG GetErrorButtonText(int nIndex) const;
    void ShowErrorPopup(int nButtons);
    void OnErrorPopupButton(int nIndex);
    void CloseErrorPopup();
    LONG m_strErrorText = -1;
    LONG m_strErrorButtons[CSCREENWORLD_ERROR_BUTTONS] = {-1, -1, -1};
    // The console line (VntScreenWorldConsole.cpp): the text entry line
    // opens or closes while the interface shows; a line entered in it is
    // echoed to the messages and handed to the console's parser.
    void ToggleTextEntry();
    void SubmitConsoleLine(const CString& sLine);
    // The quick-spell keys (VntScreenWorldQuickSpells.cpp): the spell of a
    // key-map entry (null outside 55..300), and its cast by the leader when
    // the bar offers spells; FALSE when nothing was cast.
    static constexpr int QUICK_SPELL_FIRST_ENTRY = 55;
    static constexpr int QUICK_SPELL_LAST_ENTRY = 300;
    static const char* QuickSpellForEntry(int nEntry);
    BOOL CastQuickSpellKey(int nEntry);
    // ---- end of party overflow, game over and the error pop-up ----
};
