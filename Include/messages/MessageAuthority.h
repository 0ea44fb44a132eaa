// Who may send what: the check of every received message against its
// sender. A broadcast of an object's state is taken only from the object's
// controller; a request to a controller only where the target is controlled,
// with sources the sender controls, and from a sender that has a hand in it;
// a forced broadcast only from a ready player holding the permission it
// needs; from a player that is not yet ready only what joining takes. The
// tables of pairs and subtypes sit beside the routing table of the message
// layer.
//
// Update thread only, as the dispatcher.
#pragma once

#include <functional>

#include "WinTypes.h"

class CAIAction;
class CAICondition;
class CMessage;

class CMessageAuthority {
public:
    static constexpr int NO_PERMISSION = -1;
    // Who besides the host may ask for a request (communication type 1) on
    // an object controlled here: a sender whose objects do to it what the
    // request carries (RefuseRequest).
    static constexpr BYTE ASK_INVOLVED = 0;
    // From nobody: no machine sends it to another.
    static constexpr BYTE ASK_NOBODY = 2;
    // Who may send a state-change subtype: its communication type decides
    // whose object it must concern, and a forced broadcast may need a
    // permission of its sender.
    struct SSubtypeRule {
        BYTE nSubType;
        SHORT nCommType;
        int nPermission;
    };
    // The rule of a subtype 0..107; null above.
    static const SSubtypeRule* FindSubtypeRule(BYTE nSubType);
    // Who besides the host may ask for a request of the subtype.
    static BYTE FindAsker(BYTE nSubType);
    // Whether a player that is not yet ready may send the pair: what a
    // joining player sends on its way in.
    static BOOL IsJoiningPair(BYTE nFirst, BYTE nSecond);

    // Whether a message of the pair ('C' and a subtype included) is taken
    // from the sender in the slot: from a player that is not yet ready only
    // a joining pair is; the host is heard whatever its state. A refusal is
    // logged and counted against the sender.
    static BOOL TakesFromSender(SHORT nPlayerSlot, BYTE nFirst, BYTE nSecond);
    // Whether a received state-change message, unmarshalled, may run by its
    // subtype's rule. A refusal is logged once per cause and sender and
    // counted against it.
    static BOOL MayRunReceived(SHORT nPlayerSlot, CMessage* pMessage);
    // Counts a refusal of the sender's message; the host drops a sender
    // refused past the limit within a minute from the session.
    static void CountRefusal(SHORT nPlayerSlot);
    // Why a request (communication type 1) from a sender other than the host
    // may not run here: null when a creature of the sender's does to the
    // target now what the request carries, else the refusal's line (a
    // format of the subtype and the sender's slot).
    static const char* RefuseRequest(SHORT nPlayerSlot, DWORD nSender, CMessage* pMessage);
    // The same for a forced broadcast (types 4 and 5) from a ready sender
    // that holds its permission: null when its honest cause stands behind
    // it.
    static const char* RefuseForced(SHORT nPlayerSlot, DWORD nSender, CMessage* pMessage);
    // Whether a script of an object the player controls here (one standing
    // in an area, or a party member in none) holds, in any of its script
    // slots, a response action of the id that fAccept takes (empty: any).
    // The host cannot see a peer's script run: a request that only a script
    // sends is taken when such a script stands behind it.
    static BOOL ScriptsOfPlayerHold(DWORD nPlayer, SHORT nActionId,
                                    const std::function<BOOL(const CAIAction&)>& fAccept);
    // The same, fAccept also given the condition of the block whose
    // response holds the action.
    static BOOL ScriptBlocksOfPlayerHold(DWORD nPlayer, SHORT nActionId,
                                         const std::function<BOOL(const CAICondition&, const CAIAction&)>& fAccept);

    // ---- What the other players' games do here, which their requests are
    // held to. Update thread only. ----
    // The party's experience that the player's game may hand out for a kill
    // of its creature or by its creature, or for a reward its game runs:
    // nAmount more, for a while.
    static void NoteReward(DWORD nPlayerId, DWORD nAmount);
    // Takes nAmount of the experience the player may hand out; FALSE, taking
    // nothing, when no kill or reward of its game leaves that much.
    static BOOL TakeReward(DWORD nPlayerId, DWORD nAmount);
    // The object passed from the player to another: an order the player gave
    // while it held the object may still arrive for a while.
    static void NoteControlPassed(LONG nObjectId, DWORD nFormerPlayerId);
    // Whether the player held the object until moments ago.
    static BOOL HeldLatelyBy(DWORD nPlayerId, LONG nObjectId);
    // One strike of a peer's creature that attacks nPerRound times a round:
    // FALSE, taking nothing, when it has struck all its rounds allow lately
    // (the strikes of two rounds may come together).
    static BOOL TakeStrike(LONG nCreatureId, DWORD nPerRound);
    // One pocket picked by a peer's thief: FALSE when it picked one a moment
    // ago.
    static BOOL TakePick(LONG nThiefId);
    // The hour jump taken from the player, begun at the game time nStart.
    static void NoteHourJump(DWORD nPlayerId, DWORD nStart);
    // Where the last hour jump taken from the player began; FALSE when none
    // was taken this session.
    static BOOL LastHourJump(DWORD nPlayerId, DWORD& nStart);
    // Gold the player's game may change the party's by, for a while: what
    // it sold (above 0) or bought (below).
    static void NoteGold(DWORD nPlayerId, LONG nAmount);
    // Takes a change of the party gold from the notes of the player's sales
    // (a gain) or purchases (a loss); FALSE, taking nothing, when they do
    // not leave that much.
    static BOOL TakeGold(DWORD nPlayerId, LONG nAmount);
    // One gift of a script of the player's of the kind (a message subtype):
    // FALSE when one came a moment ago.
    static BOOL TakeScripted(DWORD nPlayerId, DWORD nKind);
    // The gold of a character (a creature's id, or a character slot as
    // below 0) brought to the party (bIn) or taken as it leaves, in turn:
    // FALSE for a second gift without a leave between, or a leave first.
    static BOOL TakeCharacterGold(LONG nCharacter, BOOL bIn);
    // What a message taken from the sender lets it ask for next: a reply it
    // chose that rewards the party.
    static void NoteTaken(DWORD nSender, CMessage* pMessage);
    // Forgets every note, as a session ends.
    static void ForgetNotes();
};
