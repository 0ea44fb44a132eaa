// The steps every move between areas takes in a session, shared by the game
// object's moves of a character or of the party and by the world map's
// arrival. All run on the update thread and block it while they wait.
#pragma once

#include "WinTypes.h"

class CGameArea;
class CVntGame;

class CSessionAreaMove {
public:
    // The automatic save before the party leaves, by a single player or
    // the host, under the auto-save name.
    static void AutoSave(CVntGame* pGame);
    // Host: joining is closed for the move; the setting it had is returned
    // for Synchronize to restore.
    static BYTE CloseJoining(CVntGame* pGame);
    // Host: before the destination loads, the players may fetch its files.
    // A host alone waits for nobody; with others it gives them the whole
    // 40 rounds of 60 ms, since a slow player's request may come late.
    static void ServeAreaRequests();
    // Host of a network game busy with a long read: the area requests
    // waiting now are answered, a frame is asked for and the thread rests
    // a poll's length, so that no player's load waits for the whole read.
    static void AnswerAreaRequestsMeanwhile();
    // The work is done: the bar is full, drawn once more and told the others.
    static void FinishProgress(CVntGame* pGame);
    // The meeting at the end. The host counts the client time-out down,
    // serving requests and progress, and removes whoever has not arrived
    // when it runs out; with a party destination it also applies the
    // others' character news, removes at 10 seconds left a player whose
    // living character is still elsewhere and brings its own stragglers;
    // then it releases everybody and restores joining. A client (with a
    // party destination, once every living member has arrived) signals and
    // waits for the release; both of its waits end with the session, and
    // with bClientTimeout each also ends after the client time-out.
    static void Synchronize(CVntGame* pGame, CGameArea* pPartyDest, POINT ptEntry, BYTE bListen,
                            BOOL bClientTimeout);
    // Host: every living slot character still elsewhere is taken over and
    // sent after the party; with bUnassignedOnly only those no player has.
    static void BringStragglers(CVntGame* pGame, CGameArea* pDest, POINT ptEntry, BOOL bUnassignedOnly);
    // Host: one character sent to the entry point by the travel a script
    // would order; the screen follows it when no member is left in view.
    static void MoveStraggler(CVntGame* pGame, LONG nId, CGameArea* pDest, POINT ptEntry);
};
