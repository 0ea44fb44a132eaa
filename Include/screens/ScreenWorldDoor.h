// What the game's subsystems below the screens may use of the world screen:
// its text display, dialog mode, pause and the host's waits, the interface's
// panels, the requests kept for a free host, area unloading and the store
// hand-over, under the world screen's own names. CScreenWorld
// (Kestra/screens/VntScreenWorld.h) derives from it and overrides every
// method; World() (Kestra/game/GameAccess.h) answers it. What the world
// screen shares with every screen is reached as CKestraScreenDoor through
// WorldScreen() beside it.
#pragma once

#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "dialog/GameDialog.h"
#include "res/TkResRef.h"

class CAIObjectType;
class CGameArea;
class CGameSprite;
class CWeather;

class CScreenWorldDoor;

// The console's screens: 0 the party screen as the side bar opens it, 1 the
// chapter screen on "CHPTXT1"; any other number nothing.
void SelectConsoleScreen(CScreenWorldDoor& cWorld, int nScreen);

class CScreenWorldDoor {
public:
    virtual ~CScreenWorldDoor() = default;

    // Appends a line to the screen's text display: a speaker's name (may be
    // empty) and the text, in a colour (-1 the usual one).
    virtual void DisplayText(const CString& sName, const CString& sText, LONG nColor, BOOL bFlag) = 0;
    // The same line with a colour for the name and one for the text (32-bit
    // words, red in the low byte); the marker (-1 none) and the flag as for
    // DisplayText.
    // The line's handle, by which it can be changed or removed while it is
    // on display (a handle of a line that left the display changes nothing).
    virtual void* DisplayTextColored(const CString& sName, const CString& sText, DWORD nNameColor, DWORD nTextColor,
                             LONG nMarker, BOOL bFlag) = 0;
    virtual void RemoveTextLine(void* pLine) = 0;
    virtual void SetTextLineMarker(void* pLine, LONG nMarker) = 0;
    virtual void SetTextLineColor(void* pLine, DWORD nTextColor) = 0;
    // Enters dialog mode for a party member (pSpeaker) talking to a
    // creature (pTarget, held by the caller): the clock stops, the input
    // mode says who leads, the target's dialog (its second one with
    // bAltDialog) is loaded and started. Without a state that opens, dialog
    // mode is left again: FALSE. The world screen's interface shows the
    // panels, checks the hostility and turns the talkers to each other.
    virtual BOOL StartDialog(CGameSprite* pSpeaker, CGameSprite* pTarget, BOOL bCheckHostile, BOOL bAltDialog) = 0;
    // Dialog mode on this machine for a conversation whose speaker the
    // player bLocal leads (here, or another player): the clock stops and
    // the input mode says who leads. What a peer's start message runs.
    virtual void EnterDialogMode(LONG idSpeaker, BOOL bLocal) = 0;
    // The speaker EnterDialogMode was given while its conversation is shown
    // here; -1 outside one.
    virtual LONG GetDialogSpeaker() const = 0;
    // Leaves dialog mode; a dialog another player leads ends here only with
    // bForce. The message window the conversation began in comes back, and
    // the view returns (scrolling within 700 pixels, else at once).
    virtual void EndDialog(BOOL bForce, BOOL bScrollToLast) = 0;
    virtual void DisableNumberKeyRepeat() = 0;
    virtual void EnableNumberKeyRepeat() = 0;
    // The visible area's view moves to a point: at once with speed 0, else
    // scrolling.
    virtual void ScrollToPoint(LONG x, LONG y, SHORT nSpeed) = 0;
    virtual void EnableContinueControl(BOOL bEnable) = 0;
    virtual void SetContinueCaption(const CString& sCaption) = 0;
    // Pauses or resumes play on behalf of a player (bPlayerRequest) or of
    // the game, telling the peers with bSendToPeers; nPlayer names the
    // player (0 or -1 none). A session's client asks the host instead. TRUE
    // when handled, also when the request was ignored; FALSE when a client
    // may not pause. A notice of the change goes to the message display.
    virtual BOOL TogglePauseGame(char bPlayerRequest, char bSendToPeers, LONG nPlayer) = 0;
    // Host: after a save (notice 19716) or for a shared movie (17557) the
    // game is held paused until every player signalled; joining is off
    // meanwhile.
    virtual void BeginSaveSyncWait(LONG nNoticeStrRef = 19716) = 0;
    virtual void EndSyncWait() = 0;
    virtual void LoadInterface() = 0;
    // The viewport the tick applies to the visible area for the next ticks.
    virtual void SetPendingViewport(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, BOOL bForce) = 0;
    virtual void GetViewport(RECT& r) = 0;
    // A party member died: after a pause another member, chosen at random,
    // says a reaction line (none when the one chosen cannot speak).
    virtual void QueuePartyReaction(const CString& sDeadName) = 0;
    virtual LONG GetBottomPanelId() const = 0;
    virtual void ShowPanel(DWORD nPanel, BOOL bShow) = 0;
    // Host or single player: every player is asked to confirm the end, and
    // the tick ends the game once all have; TRUE. A client of a session
    // does nothing: FALSE.
    virtual BOOL EndGame(BYTE bUnused) = 0;
    // A scripted party move for the host to perform at a game time; a newer
    // one replaces it.
    virtual void SetPendingAreaMove(DWORD nDueTime, const POINT& pt, SHORT nFacing, const CString& sArea,
                            const CString& sPicture) = 0;
    // Whether WriteAreaBack would write the area: it may be saved, this
    // machine is no session's client, and it was not written less than
    // WRITE_BACK_TICKS ago.
    virtual BOOL NeedsWriteBack(const CGameArea* pArea) const = 0;
    // Writes the area into the game's working folder when it needs
    // it; FALSE when writing failed.
    virtual BOOL WriteAreaBack(CGameArea* pArea) = 0;
    // Writes the area back and frees it, choosing another visible area when
    // it was the visible one. When writing it back failed the area stays
    // loaded (nothing of the party's visits is lost) and is tried again
    // WRITE_BACK_RETRY_TICKS later: FALSE.
    virtual BOOL UnloadArea(CGameArea* pArea) = 0;
    virtual void HideInterface() = 0;
    virtual void UnhideInterface() = 0;
    virtual void ToggleSidePanel(BOOL bLeft) = 0;
    virtual BOOL IsInterfaceHidden() const = 0;
    // Shows the panel for the game's open container and its opener.
    virtual void OpenContainerPanel() = 0;
    virtual void SetupContainerPanel() = 0;
    virtual void CloseContainerPanel() = 0;
    // Opens a store for the customer (bInitiator: this machine starts it,
    // not a peer's message): loads it, settles in a session who enters and
    // whether the game pauses, prepares the store screen and shows it.
    // FALSE when no store screen opened here.
    virtual BOOL StartStore(const CAIObjectType& cProprietor, const CAIObjectType& cCustomer, const CResRef& cStore,
                    BOOL bInitiator) = 0;
    // The store screen was left (or a peer's store ended): undoes the above.
    virtual void StopStore() = 0;
    // The host takes a game-wide request now: no dialog runs or holds the
    // lock and no synchronised wait holds the game.
    virtual BOOL IsHostFree() = 0;
    virtual void RestForAll(LONG nValue, BYTE nOption, BYTE nOrigin) = 0;
    virtual void SetPendingRest(LONG nValue, BYTE nOption, BYTE nOrigin) = 0;
    // Keeps chapters 0 to 7 with their text; any other clears the request.
    virtual void SetPendingChapter(BYTE nChapter, const CResRef& cText) = 0;
    // Plays a movie here (1), or asks the host for it on a client, or plays
    // it for every player on the host (0). The sunrise, sunset and death
    // movies never start on a client by itself (only bFollowUp, the host's
    // word, plays them there); after them the follow-up flags are set.
    virtual BOOL PlayMovie(const CResRef& cName, BOOL bFollowUp) = 0;
    // Host: every player plays the movie, play held until all are back.
    virtual void StartMovieForAll(const CResRef& cName) = 0;
    virtual void SetPendingMovie(const CResRef& cName) = 0;
    // Host: every player sees the world map opened by the player of this
    // id, leaving by the side given; that player alone chooses.
    virtual void OpenWorldMapForAll(DWORD nPlayerId, SHORT nSide) = 0;
    virtual void SetPendingWorldMap(DWORD nPlayerId, SHORT nSide) = 0;
    // Host: a world map shown for the player of this id, who left, is
    // chosen on here.
    virtual void PassWorldMapFrom(DWORD nPlayerId) = 0;
    // The panel ends as the host's did: the list is dropped, the clock
    // runs again unless bStayStopped, and the panel closes.
    virtual void EndOverflow(BOOL bStayStopped) = 0;
    // Whether the party-overflow panel is the one at the bottom now.
    virtual BOOL IsOverflowPanelShown() const = 0;
    virtual void ReloadOverflowList() = 0;
    // Opens the panel here, making the world screen the active one first;
    // the play's pause state of before is kept for Done.
    virtual void ServeOverflowRequest() = 0;
    // Host: every player's panel opens ('q''s'), then this machine's.
    virtual void OpenWorldPanelForAll() = 0;
    // Host: the panel for the next free tick; a later wish replaces it.
    virtual void SetPendingWorldPanel() = 0;

    // Later texts come from the table with the female forms for a speaker
    // of gender 2, else from the default one.
    static void SelectSpeakerTalkTable(BYTE nGender);

    // The area view's rectangles for each state of the bottom panels, set by
    // the resolution layout at start.
    static RECT VIEWPORT_A;
    static RECT VIEWPORT_B;
    static RECT VIEWPORT_C;
    static RECT VIEWPORT_D;
    static RECT VIEWPORT_E;
    static RECT VIEWPORT_F;
    static RECT VIEWPORT_CENTRED;
    static RECT VIEWPORT_FULL;

    // The last auto-pause notice a party member gave: the creature, the
    // string reference of the reason, the text's colour and the creature's
    // name reference. The world screen's interface shows it and pauses.
    struct SAutoPauseInfo {
        LONG nId = -1;
        LONG nStrRef = -1;
        DWORD nColor = 0;
        LONG nNameRef = -1;
    };
    // The running conversation.
    CGameDialog m_dialog;
    // What the continue control chooses, and whether it may.
    SHORT m_nDialogDefaultReply = -1;
    BOOL m_bDialogReplyLocked = TRUE;
    BOOL m_bContinueEnabled = FALSE;
    // This player chooses the replies of the running conversation.
    BYTE m_bDialogIsLocal = 1;
    // The end control shown belongs to a reply that ends a cut-scene.
    BYTE m_bCutSceneAfterDialog = 0;
    BOOL m_bInDialog = FALSE;
    BYTE m_bWaitingForSync = 0;
    LONG m_nDialogEndDelay = 0;
    LONG m_nFadeWatchdog = 0;
    LONG m_nScriptHideCount = 0;
    BOOL m_bLeftPanelShown = TRUE;
    BOOL m_bRightPanelShown = TRUE;
    LONG m_nIdleTicks = 0;
    BOOL m_bIdleArmed = FALSE;
    // Ticks before another creature outside the party may give its battle
    // cry; the cry that finds it 0 sets it.
    LONG m_nVoiceCooldown = 0;
    static constexpr LONG FOE_CRY_TICKS = 30;
    // The debug keys work while this is non-zero; the console sets it.
    int m_bCheatKeys = 0;
    // The object the view of the visible area follows; -1 for none.
    LONG m_nViewFollowId = -1;
    // The one weather of the game; the view of the visible area draws it.
    CWeather* m_pWeather = nullptr;
    BOOL m_bPaused = FALSE;
    // The listen-to-join setting of a network game hosted here, kept while
    // a movie this screen started plays (listening is off meanwhile).
    BYTE m_bSavedListenFlag = 0;
    // Whether Ctrl and Shift are held, as the key handling last saw them.
    BOOL m_bCtrlDown = FALSE;
    BOOL m_bShiftDown = FALSE;
    // Held around changes to an area's object lists, its unloading and its
    // destruction; taken before the area's own list lock.
    CCriticalSection m_critSectArea;
    // Set from the end of the game until every player confirmed it.
    BOOL m_bEndGame = FALSE;
    // Ticks the clock jumped by since the areas last caught up with it.
    LONG m_nTimeJump = 0;
    // The interface hidden by the player: a pause shows it and counts it in
    // m_nPauseUnhides, so that the next start of the clock hides it again;
    // m_nPendingPauseHides counts hides that wait for a start to be undone.
    BYTE m_nPauseUnhides = 0;
    LONG m_nPendingPauseHides = 0;
    SAutoPauseInfo m_autoPauseInfo;
    static constexpr DWORD PANEL_CONTAINER = 8;
    BOOL m_bShowGameOverPanel = FALSE;
};
