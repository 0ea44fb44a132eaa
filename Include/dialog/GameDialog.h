// Dialogs: a creature's conversation is a dialog resource of states (texts
// the creature says) and replies (answers the party may give, each of which
// may run actions, add a journal entry and lead to a state of this or of
// another dialog). Which state opens and which replies are offered is
// decided by script conditions, compiled when the resource is read.
//
// The world screen owns the dialog of the running conversation and drives
// it: it loads and starts it, turns the player's input into a chosen reply
// and calls the per-tick step; every change that all machines must see
// travels as a message, so only the machine whose player leads the
// conversation takes replies. The store screen keeps a second dialog only
// to pick opening texts.
//
// A dialog read from data is checked whole first: every table, record and
// text lies inside the resource and every index names an entry of its
// table; anything else refuses the dialog, so a conversation with it never
// opens.
//
// Threads: the update thread only.
#pragma once

#include "AfxArray.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"
#include "script/AIResponse.h"
#include "script/AITrigger.h"

class CGameAIBase;
class CGameSprite;

// Reply flags.
#define CGAMEDIALOGREPLY_HAS_TEXT 0x01
#define CGAMEDIALOGREPLY_HAS_TRIGGER 0x02
#define CGAMEDIALOGREPLY_HAS_ACTIONS 0x04
#define CGAMEDIALOGREPLY_ENDS 0x08
#define CGAMEDIALOGREPLY_HAS_JOURNAL 0x10
#define CGAMEDIALOGREPLY_INTERRUPT 0x20

// Where a reply leads: a state of a dialog; the caller of Execute frees it.
struct CGameDialogLink {
    CResRef m_dialog;
    LONG m_nState;
};

class CGameDialogReply {
public:
    // The number a reply shows before it is listed.
    static constexpr BYTE NOT_SHOWN = 255;

    CGameDialogReply();
    CGameDialogReply(const CGameDialogReply&) = delete;
    CGameDialogReply& operator=(const CGameDialogReply&) = delete;

    // TRUE without a trigger; else whether the trigger holds for the
    // creature (no event counts as pending).
    BOOL IsValid(CGameAIBase* pCreature);
    // Carries the reply out for the speaker: its actions go to the
    // speaker, its journal entry is added, its line can no longer be
    // clicked. The link to follow, or null for an end reply.
    CGameDialogLink* Execute(CGameSprite* pSpeaker);

    DWORD m_dwFlags;
    LONG m_strText;
    LONG m_strJournalEntry;
    CAICondition m_trigger;
    CAIResponse m_actions;
    CResRef m_nextDialog;
    LONG m_nNextEntryIndex;
    // The world screen's line that shows the reply; null when not shown.
    void* m_pDisplayLine;
    // Shown as a continue or end control rather than with a text.
    BOOL m_bNoTextShown;
    BYTE m_nShownNumber;
};

// One state; the array owns its replies.
class CGameDialogEntry : public CTypedPtrArray<CPtrArray, CGameDialogReply*> {
public:
    CGameDialogEntry();
    ~CGameDialogEntry() override;
    CGameDialogEntry(const CGameDialogEntry&) = delete;
    CGameDialogEntry& operator=(const CGameDialogEntry&) = delete;

    BOOL IsStartingConditionTrue(CGameAIBase* pCreature);
    // Shows the state: its text under the speaker's name, the valid
    // interruptions, then every valid reply numbered from 1, or the line
    // that says none is valid. 0.
    LONG Enter(CGameSprite* pSpeaker, DWORD rgbProtagonistColor, BYTE bOpening);
    void Display(CGameSprite* pSpeaker, DWORD rgbProtagonistColor);
    // The player's choice: -1 none (nothing happens), -2 the control shown
    // when no reply is valid (no link), else the reply at that index is
    // carried out. The link to follow, or null.
    CGameDialogLink* ChooseReply(CGameSprite* pSpeaker, LONG nReply, DWORD rgbColor, const CString& sName);
    // On every machine after a choice: the numbered lines go, and a chosen
    // reply that was listed with its text is repeated under the name.
    void RemoveReplies(LONG nReply, DWORD rgbColor, const CString& sName);

    LONG m_strText;
    CAICondition m_startingCondition;
    BOOL m_bReplyTaken;
    DWORD m_nStartingConditionIndex;
    LONG m_nEntryIndex;
    BYTE m_bContinueShown;
};

class CGameDialog {
public:
    // The idle countdown's start: a conversation that shows no state ends
    // after it runs out.
    static constexpr LONG IDLE_COUNTDOWN = 6;
    // The text a condition is compiled from when it has none: a trigger
    // that never holds.
    static constexpr const char* NEVER_CONDITION = "False()\n";
    // Replies past what any conversation shows refuse the dialog.
    static constexpr DWORD MAX_REPLIES = 65536;

    static constexpr DWORD HEADER_SIZE = 48;
    static constexpr DWORD STATE_SIZE = 16;
    static constexpr DWORD REPLY_SIZE = 32;
    static constexpr DWORD TEXT_ENTRY_SIZE = 8;

    // Colours of the conversation's lines.
    static constexpr DWORD COLOR_SPEECH = 0xBED7D7;
    static constexpr DWORD COLOR_REPLY_LOCAL = 0x212EFF;
    static constexpr DWORD COLOR_REPLY_REMOTE = 0xBED7D7;
    static constexpr DWORD COLOR_NO_REPLIES = 0x212EFF;
    static constexpr DWORD COLOR_CHOSEN = 0xD7C8A0;
    // The game's input modes while a conversation runs that this player
    // leads, and one that another player leads.
    static constexpr WORD INPUT_MODE_LOCAL = 0x502;
    static constexpr WORD INPUT_MODE_REMOTE = 0x182;

    CGameDialog();
    ~CGameDialog();
    CGameDialog(const CGameDialog&) = delete;
    CGameDialog& operator=(const CGameDialog&) = delete;

    // Reads the dialog of that name anew (an empty name only empties it);
    // a missing or refused resource leaves it empty.
    void LoadDialog(const CResRef& cName, LONG idProtagonist, LONG idSpeaker);
    // Builds the model from a dialog's bytes; FALSE (and empty) when they
    // are refused, with the reason in m_sRefusal.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize, LONG idProtagonist, LONG idSpeaker);
    // No states; the ids, the protagonist's name and the in-progress byte stay.
    void CleanUp();
    // The text of an opening state that holds for the creature, stepping
    // through them with nIndex (negative: a random one). FALSE when none.
    BOOL FetchStartingText(const CResRef& cName, CGameSprite* pCreature, LONG& nIndex, CString& sText);

    // ---- The running conversation ----
    // The first state, by starting-condition index, whose condition holds
    // for the speaker opens the conversation. FALSE when none holds.
    BOOL StartDialog(CGameSprite* pSpeaker);
    // The speaker of another dialog: the current one when it speaks it,
    // else the nearest creature of its area that does, else an understudy
    // made for it. FALSE when none can be had: the conversation ends.
    BOOL SetDialogSpeaker(const CResRef& cDialog, CGameSprite* pSpeaker);
    // Shows a state on this machine. FALSE for an index that names none.
    BOOL EnterState(LONG nState, CGameSprite* pSpeaker, BYTE bOpening);
    // The per-tick step of the world screen's logic.
    void AsynchronousUpdate();
    void EndDialog();
    // Sends the stand-in speaker this conversation made out of the world.
    void DismissUnderstudy();
    // The reply lines take the colour of whoever now leads.
    void UpdateReplyColors();
    // The conversation this machine watched is now its player's to lead:
    // the replies are recoloured, the continue panel shown and the input
    // takes replies. Nothing while no conversation is watched here.
    static void OnReplyControlPassedHere();
    // How the view moves to a speaker: at once (0) from farther than 700
    // pixels, else scrolling.
    static SHORT GetViewSpeed(const POINT& ptView, const POINT& ptTarget);

    int GetStateCount() const { return m_aEntries.GetSize(); }
    CGameDialogEntry* GetState(int n) const { return m_aEntries[n]; }
    // The states in the order conversations look for an opening one.
    CGameDialogEntry* GetSortedState(int n) const { return m_aSortedEntries[n]; }

    // Owned, in file order; and the same sorted by starting-condition index.
    CTypedPtrArray<CPtrArray, CGameDialogEntry*> m_aEntries;
    CTypedPtrArray<CPtrArray, CGameDialogEntry*> m_aSortedEntries;
    LONG m_idProtagonist;
    LONG m_idSpeaker;
    // The stand-in speaker this conversation made, none when it made none:
    // it leaves the world when the conversation ends.
    LONG m_idUnderstudy;
    LONG m_nCurrentEntryIndex;
    BOOL m_bStateShown;
    // Set by the world screen from the player's input.
    LONG m_nChosenReply;
    DWORD m_rgbProtagonistColor;
    CString m_sProtagonistName;
    LONG m_nIdleCountdown;
    LONG m_nIdleTicks;
    BYTE m_bInProgress;
    // Why the last read was refused; empty after one that was not.
    CString m_sRefusal;
    // The dialog last loaded, for the log.
    CResRef m_cName;

    // Normalises a condition or action text: every trigger or action on a
    // line of its own, as the compiler reads them.
    static CString NormalizeScript(const CString& sText);
};
