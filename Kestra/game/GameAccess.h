// How the game layer reaches the running game, the world screen, the network
// object, the message layer and the network session: through
// the application object, so that a tool, a fuzz target or a test without an
// application sees no game and no session instead of a dangling pointer. Each
// question about the session has one answer here; nothing else reads the
// session's flags for the game layer.
#pragma once

#include "WinTypes.h"
#include "objects/GameObjectArray.h"

class CGameObject;
class CKestraMessage;
class CKestraScreenDoor;
class CNetwork;
class CScreenWorldDoor;
class CVntGame;

// The running game; null while there is none.
CVntGame* Game();
// The world screen as the game below the screens uses it, and the same
// screen among the screens, to select it, compare it with the active one or
// hand it input; null without an application. The screens themselves reach
// it as CScreenWorld::Get.
CScreenWorldDoor* World();
CKestraScreenDoor* WorldScreen();
// The network object, and the game's multiplayer message layer; null
// without an application.
CNetwork* Network();
CKestraMessage* MessageLayer();
// Whether a multiplayer session is open; false without an application.
BOOL SessionOpen();
// Whether a wait on the session's peers may go on: the session is open and
// the program is not ending. A wait on a peer runs on the timer thread, which
// the shutdown waits for after it has stopped the network, so a wait that
// read only the session would hold the shutdown to its time-out.
BOOL SessionWaitGoesOn();
// Whether this machine hosts the open session; false without one.
BOOL Hosting();
// Whether this machine is a guest in another machine's open session.
BOOL SessionGuest();
// Whether the open session's connection is established.
BOOL SessionConnected();
// Whether this machine decides what happens in the world: the host of a
// session, or any game without one.
BOOL DecidesHere();
// The questions about the chosen network provider (entry 0 plays on this
// machine alone, -1 is none chosen yet), each answered as its callers ask:
// a network game is any index but 0, so also while none is chosen; false
// without an application.
BOOL NetworkGame();
// No provider chosen, or the one that plays on this machine alone; true
// without an application.
BOOL PlaysAlone();
// The chosen provider's type (CNetwork::PROVIDER_*) in nType; FALSE while
// none is chosen or without an application.
BOOL NetworkProviderType(int& nType);
// The running game's object nId with shared access on registry thread
// nThread, asked for as CGameObjectArray::Share's nHow says; null without a
// game. Each object had is given back with ReleaseGameObject. Code that
// holds a registry of its own (the game itself, the path search, the control
// map) asks that registry's Share, which also gives the registry's answer.
CGameObject* ShareGameObject(LONG nId, BYTE nHow = CGameObjectArray::SHARE_WAIT,
                             BYTE nThread = CGameObjectArray::THREAD_ASYNCH);
void ReleaseGameObject(LONG nId, BYTE nThread = CGameObjectArray::THREAD_ASYNCH);
