// A game process in a multiplayer session: the game's application in the
// data folder it is started in, its network thread running as in the game,
// and an update thread that runs the game's update step every 20 ms and the
// commands read from the standard input between two steps. What the session
// changes is reported on the standard output, one line each; the game's log
// goes to the standard error. The program tests start several and script
// them, since the connection screens that would drive a session are not
// built.
//
//   qv_gamepeer [--timeout <seconds>] [--jointimeout <seconds>] [--framerate <rate>]
//               [--window] [--version <text>]
//
// With --window the main thread keeps a hidden main window and serves its
// messages, as the game's does, and the update step runs on a thread of its
// own: what the session asks of the main window (the matchmaking client's
// host lookup) is then answered. With --version the peer claims the version
// text given ("v<major>.<minor>.<stamp>", as a host's version mismatch
// report shows it), so that it may join a game built at another hour.
//
// Commands (each runs on the update thread):
//   host <session> <player> | join <player>   hosted | joined | ... failed
//   ready                   declares this player ready
//   game                    a game runs here, on the world screen, with the
//                           string table's override of its own
//   formed                  the party formation is over: back to the world
//   chat <text>             a chat line (a whisper as "<name>: <text>")
//   grant <player> <right> <0|1>              host: a permission of a player
//   rights <player>         that player's eight permissions as known here:
//                           "rights <player> <flag>..."
//   restrict <0|1>          "Restrict Stores", by the host or as a request
//   kick <player>
//   syncreq <value>         host: asks every player to signal the value
//   waitsync <kind> <value> waits for the signals (the timed wait with kicks)
//   time <ticks> <jump>     host: tells every player the game time
//   nightmare               client: asks the host for Nightmare Mode and
//                           waits for the answer
//   endgame                 this player reached the end of the game
//   forge <to> <pair> [<byte>...]             a two-letter message as a
//                           hostile peer writes it: to a player's name or
//                           "all", the pair's two letters, then the body's
//                           bytes (a number or a one-letter character);
//                           "<n>x<byte>" repeats the whole message n times
//                           A pair "C<subtype>" is a game message of that
//                           subtype; a body token "d<n>" is a 32-bit value,
//                           "w<n>" a 16-bit one, "p<player>" that player's id
//                           (32 bits) and "t<text>" the text's characters
//   forgechat <to> <line>   a chat line written as given, to a player's name
//                           or "all"
//   mute | unmute           stops and resumes the update step
//   status                  the host's and this player's slots, the ready
//                           list and the visible players' ids
//   listen <0|1>            host: whether new players may join
//   gold <n>                the party gold changes by n here, as a purchase
//                           changes it, and the change goes to every player
//   creature <res> <area> <x> <y>              host: the area is loaded and
//                           a creature made from the resource stands in it
//                           at the point; reported as "creature <id> <name>"
//   where <id>              where the creature stands and its hit points:
//                           "where <id> <area> <x> <y> hp <n> of <max>"
//   hand <id> <player>      host: the player controls the creature from now
//                           on, known there by the same id, as after a
//                           control change
//   party <id>              host: the creature joins the party, told to every
//                           player: "party <id> <0|1>", whether it did
//   give <id> <item>        the creature is given an item of that resource
//                           (one of a stack, not identified), into its
//                           backpack, on the machine that controls it, as a
//                           gift is given
//   store <id> <store>      the creature opens the store of that name as its
//                           customer and proprietor, as a bag carried is
//                           opened from the inventory: "store <store> open"
//                           or "store <store> failed"
//   buy <item>              the open store's line of that item is chosen and
//                           bought, as its row and Buy are clicked: "buy
//                           <item> <units held before> <after>", the units
//                           of the item in the customer's backpack, or "buy
//                           <item> none" without such a line
//   items <id>              the creature's inventory: "items <id>", then
//                           " <slot>:<resource>" for each slot holding an item,
//                           "x<count>" after it for an item that stacks
//   actions <id>            the scripted object's queue: "actions <id> <queued>
//                           interrupt <0|1>", whether its running action is
//                           to end
//   door <area> <name>      host: the area is loaded and its door of that
//                           name reported: "door <area> <name> <id> open
//                           <0|1>"
//   container <area> <name> host: the area is loaded and its container of
//                           that name reported: "container <area> <name>
//                           <id> holds <items>"
//   stock <store> <item>    host: the units of the item in the store, in the
//                           working copy while a player holds it open, else
//                           in its file, and the demands held on it: "stock
//                           <store> <item> <units> held <n>"
//   state <area> <name>     the area is loaded and its door, container or
//                           region of that name reported with its lock and
//                           trap: "state <area> <name> <id> locked <0|1>
//                           trapped <n> found <n>", or "state failed"
//   reputation              the party's reputation (in tens): "reputation <n>"
//   sprite <area> <name>    the area is loaded and its creature of that
//                           script name reported: "sprite <area> <name>
//                           <id>" or "sprite failed"
//   reply <n>               the number key n chooses the shown reply listed
//                           under it, as in a conversation this player
//                           leads: "reply <n> <0|1>", whether one runs here
//   owner <id>              the player who controls the object: "owner <id>
//                           <player>", the player's name
//   play                    play resumes on the world screen when paused,
//                           as the pause key resumes it: "play <0|1>",
//                           whether it runs
//   talk                    asks for the session's dialog lock, as a script's
//                           conversation does, each step until answered:
//                           "talk <answer>", 1 granted, 0 or 3 refused
//   load <save>             outside a session: the saved game of that name
//                           in the save folder is loaded: "loaded <0|1>
//                           members <n> area <name> gold <n>", whether it
//                           loaded, its party, the area shown and the gold
//   area <name>             the area is loaded here (on a client from the
//                           host's copy): "area <name> <0|1>"
//   drawn <name>            the loaded area has been drawn, as the world
//                           screen draws the area it shows: its objects act
//                           and, unless play is paused, the clock runs from
//                           now on: "drawn <name> <0|1>", whether the clock
//                           runs
//   copy <player> <remote>  the id here of that player's object of that id
//                           there: "copy <player> <remote> <id>|none"
//   member <id>             host: the creature joins the party, and every
//                           player is told the party: "member <id> slot <n>"
//   slot <slot> <player>    host: the player plays the party's character in
//                           that slot from now on, handed as the party
//                           screen hands it: "given"
//   biography <slot> <text> the text is written as the character's
//                           biography, as its record's panel writes it
//   text <id>               the creature's biography: "text <id> <text>"
//   stow <portrait> <item>  a new item on the cursor goes into the member's
//                           backpack, as the inventory puts it there as it
//                           closes: "stowed <0|1>"
//   hour <n>                the clock moves on to hour n of the day, as a
//                           script's action does
//   scriptsync              the script synchronisation state here:
//                           "scriptsync requested <0|1> passed <0|1> active
//                           <0|1> complete <0|1> askers <mask>", the askers'
//                           player slots one bit each (the host's)
//   save <name>             the running game is saved under that name into
//                           the save screen's empty slot, as its name pop-up
//                           saves it: "saved <0|1>"
//   loadscreen              the load screen opens from play, as the options
//                           screen's Load opens it: in a session the host
//                           takes its characters back and the game ends
//   pick <name>             the load screen's Load button of the saved game
//                           of that name (its folder's name past the number)
//                           is clicked: "picked <name>", or "pick <name>
//                           none" when the list does not hold it
//   character <slot>        the party's character in that slot as held here:
//                           "character <slot> <id> <name> hp <n> of <max>
//                           member <portrait> of <members> items", its
//                           portrait's place among the party's members and
//                           its items as "items" reports them, or
//                           "character <slot> none"
//   leave | quit
// Reports (also): gold <n> whenever the party gold changes,
// Reports: matchmaking <0|1> after hosting, player <name> joined|left, ready, chat <line>, restrict <n>,
// leader <n>, waiting, synced | sync failed, nightmare <n>, clock <ticks>, version mismatch <kind>
// host <value> here <value>, screen <name>, game started|ended, ending
// <alternate> <movie>, session closed.
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KestraTalvik.h"
#include "LoopbackConnect.h"
#include "WinSync.h"
#include "WinThread.h"
#include "WinWindow.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "lib/CommandLines.h"
#include "messages/KestraMessage.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/SessionJoiners.h"
#include "net/TkNetwork.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "objects/GameTrigger.h"
#include "screens/CharacterBiography.h"
#include "screens/KestraScreenDoor.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenMultiPlayer.h"
#include "screens/VntScreenSave.h"
#include "screens/VntScreenStore.h"
#include "screens/VntScreenWorld.h"

namespace {

void Say(const std::string& s) { std::cout << s << std::endl; }

void NetworkThreadEntry(void*) { g_pTalvik->NetworkThreadLoop(); }

// The main window's messages that the session sends or posts; the rest are
// of no concern to a process that shows nothing.
LRESULT PeerWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (g_pTalvik != nullptr && (nMsg == WM_USER + 2 || nMsg == WM_USER + 5 || nMsg == WM_USER + 6)) {
        return g_pTalvik->WindowProc(hWnd, nMsg, wParam, lParam);
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

HWND MakeWindow() {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PeerWindowProc;
    wc.lpszClassName = "GamePeerWindow";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, "GamePeerWindow", "peer", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
}

const char* ScreenName(CKestraTalvik& app) {
    CTalvikScreen* p = app.GetActiveScreen();
    if (p == app.GetScreen(KESTRA_SCREEN_WORLD)) return "world";
    if (p == app.GetScreen(KESTRA_SCREEN_MULTIPLAYER)) return "party";
    if (p == app.GetScreen(KESTRA_SCREEN_CONNECTION)) return "connection";
    if (p == app.GetScreen(KESTRA_SCREEN_LOAD)) return "load";
    return p == nullptr ? "none" : "other";
}

// What was last reported, so that each change is reported once.
struct SSeen {
    std::string aPlayers[CNETWORK_MAX_PLAYERS];
    bool bReady = false;
    int nChat = 0;
    int nRestrict = -1;
    int nLeader = -1;
    DWORD nClock = 0;
    BOOL bSessionOpen = FALSE;
    BOOL bGame = FALSE;
    std::string sScreen;
    bool bMismatch = false;
    bool bEnding = false;
    long long nGold = -1;
};

class CPeer {
public:
    explicit CPeer(CKestraTalvik& app) : m_app(app), m_bMuted(false) {}

    void Report() {
        CNetwork& net = m_app.cNetwork;
        CVntGame* pGame = m_app.GetObjectGame();
        CKestraMessage& layer = m_app.m_cKestraMessage;
        CMultiplayerSettings& s = pGame->m_cMultiplayerSettings;
        for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
            CString sName;
            net.GetRawPlayerName(i, sName);
            std::string sNow(sName);
            if (sNow == m_seen.aPlayers[i]) continue;
            if (!m_seen.aPlayers[i].empty()) Say("player " + m_seen.aPlayers[i] + " left");
            if (!sNow.empty()) Say("player " + sNow + " joined");
            m_seen.aPlayers[i] = sNow;
        }
        bool bReady = net.GetSessionOpen() && s.IsPlayerIdReady(net.GetLocalPlayerID());
        if (bReady && !m_seen.bReady) Say("ready");
        m_seen.bReady = bReady;
        while (m_seen.nChat < layer.m_cChatBuffer.GetMessageCount()) {
            int nBehind = layer.m_cChatBuffer.GetMessageCount() - m_seen.nChat;
            CString sLine = layer.m_cChatBuffer.GetLine(layer.m_cChatBuffer.GetCount() - nBehind);
            Say("chat " + std::string(sLine));
            m_seen.nChat++;
        }
        if (layer.m_cChatBuffer.GetMessageCount() < m_seen.nChat) m_seen.nChat = layer.m_cChatBuffer.GetMessageCount();
        if (net.GetSessionOpen() && s.m_bRestrictStore != m_seen.nRestrict) {
            m_seen.nRestrict = s.m_bRestrictStore;
            Say("restrict " + std::to_string(m_seen.nRestrict));
        }
        int nLeader = s.GetPermission(net.GetLocalSlot(), CGamePermission::LEADER);
        if (bReady && nLeader != m_seen.nLeader) {
            m_seen.nLeader = nLeader;
            Say("leader " + std::to_string(nLeader));
        }
        if (pGame->m_worldTime.m_gameTime != m_seen.nClock) {
            m_seen.nClock = pGame->m_worldTime.m_gameTime;
            Say("clock " + std::to_string(m_seen.nClock));
        }
        if (layer.m_bVersionMismatch && !m_seen.bMismatch) {
            Say("version mismatch " + std::to_string(layer.m_nVersionMismatchKind) + " host " +
                std::string(layer.m_sMismatchRemoteValue) + " here " + std::string(layer.m_sMismatchLocalValue));
        }
        m_seen.bMismatch = layer.m_bVersionMismatch != 0;
        std::string sScreen = ScreenName(m_app);
        if (sScreen != m_seen.sScreen) Say("screen " + sScreen);
        m_seen.sScreen = sScreen;
        if (pGame->m_bGameLoaded != m_seen.bGame) Say(pGame->m_bGameLoaded ? "game started" : "game ended");
        m_seen.bGame = pGame->m_bGameLoaded;
        bool bEnding = m_app.GetScreenConnection()->m_bPlayEnding;
        if (bEnding && !m_seen.bEnding) Say("ending " + std::to_string(g_bAlternateEnding) + " 1");
        m_seen.bEnding = bEnding;
        if (static_cast<long long>(pGame->m_nPartyGold) != m_seen.nGold) {
            m_seen.nGold = pGame->m_nPartyGold;
            Say("gold " + std::to_string(m_seen.nGold));
        }
        if (m_bTalking) AskToTalk();
        if (m_seen.bSessionOpen && !net.GetSessionOpen()) Say("session closed");
        m_seen.bSessionOpen = net.GetSessionOpen();
    }

    // One command; FALSE for quit.
    bool Run(const std::string& sLine) {
        std::istringstream in(sLine);
        std::string sCommand, a, b, c;
        in >> sCommand;
        CNetwork& net = m_app.cNetwork;
        CVntGame* pGame = m_app.GetObjectGame();
        CKestraMessage& layer = m_app.m_cKestraMessage;
        CMultiplayerSettings& s = pGame->m_cMultiplayerSettings;
        if (sCommand == "quit") return false;
        if (sCommand == "host") {
            in >> a >> b;
            bool bOk = ConnectOverLoopback(net, true);
            net.SetSessionName(a.c_str());
            bOk = bOk && net.HostSession();
            net.SetPlayerName(b.c_str());
            int nError = 0;
            bOk = bOk && net.CreatePlayer(nError);
            s.InitializeSettings();
            Say(bOk ? "hosted" : "host failed");
            if (bOk) Say("matchmaking " + std::to_string(m_app.cMatchmakingClient.IsReporting()));
        } else if (sCommand == "join") {
            in >> a;
            int nError = 0;
            bool bOk = ConnectOverLoopback(net, false) && net.EnumerateSessions(FALSE, FALSE) && net.SelectSession(0);
            s.InitializeSettings();
            bOk = bOk && net.JoinSession(nError);
            net.SetPlayerName(a.c_str());
            bOk = bOk && net.CreatePlayer(nError);
            if (bOk) s.m_bJoined = 1;
            Say(bOk ? "joined" : "join failed " + std::to_string(nError));
        } else if (sCommand == "ready") {
            s.SetPlayerReady(net.GetLocalPlayerID(), 1, TRUE);
        } else if (sCommand == "game") {
            // A new game keeps the characters' texts in the string table's
            // override, in its temporary folder; the peers share the data
            // folder, so each keeps its own beside it, named after its player.
            if (!m_app.m_cTlkTable.IsOverrideOpen()) {
                const CString sOwn = CString("../") + CKestraMessage::GetLocalName();
                m_app.m_cTlkTable.CreateOverride(sOwn + ".toh", sOwn + ".tot");
            }
            pGame->m_bGameLoaded = TRUE;
            m_app.SwitchToScreen(static_cast<CScreenWorld*>(m_app.GetScreenWorld()));
        } else if (sCommand == "formed") {
            // What the party screen does once the characters are shared out.
            if (Hosting()) s.SetCharacterArbitration(0);
            static_cast<CScreenMultiPlayer*>(m_app.GetScreen(KESTRA_SCREEN_MULTIPLAYER))->m_bArbitrationMode = 0;
            m_app.SwitchToScreen(static_cast<CScreenWorld*>(m_app.GetScreenWorld()));
        } else if (sCommand == "chat") {
            std::string sText;
            std::getline(in, sText);
            if (!sText.empty() && sText[0] == ' ') sText.erase(0, 1);
            layer.SendChatMessage(sText.c_str());
        } else if (sCommand == "grant") {
            in >> a >> b >> c;
            s.SetPermission(net.FindPlayerLocationByName(a.c_str(), FALSE), atoi(b.c_str()),
                            static_cast<BYTE>(atoi(c.c_str())), TRUE);
        } else if (sCommand == "rights") {
            in >> a;
            const int nSlot = net.FindPlayerLocationByName(a.c_str(), FALSE);
            std::string sText = "rights " + a;
            for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) {
                sText += " " + std::to_string(nSlot < 0 ? -1 : s.GetPermission(nSlot, i));
            }
            Say(sText);
        } else if (sCommand == "restrict") {
            in >> a;
            s.SetRestrictStore(static_cast<BYTE>(atoi(a.c_str())));
        } else if (sCommand == "kick") {
            in >> a;
            layer.KickPlayer(a.c_str());
        } else if (sCommand == "syncreq") {
            in >> a;
            layer.SendSynchronizationRequest(static_cast<BYTE>(a[0]));
        } else if (sCommand == "waitsync") {
            in >> a >> b;
            Say("waiting");
            Say(layer.TimedWaitForSynchronizationSignals(static_cast<BYTE>(a[0]), static_cast<BYTE>(b[0]))
                    ? "synced"
                    : "sync failed");
        } else if (sCommand == "time") {
            in >> a >> b;
            pGame->m_worldTime.m_gameTime = static_cast<DWORD>(atol(a.c_str()));
            layer.SendTimeChange(pGame->m_worldTime.m_gameTime, static_cast<BYTE>(atoi(b.c_str())));
        } else if (sCommand == "nightmare") {
            Say(layer.RequestNightmareMode(TRUE) ? "nightmare " + std::to_string(pGame->m_bNightmareMode)
                                                 : "nightmare failed");
        } else if (sCommand == "endgame") {
            // What the party's last transition does.
            if (SessionGuest() && !PlaysAlone()) {
                layer.SendEndGameRequest();
            } else {
                g_bAlternateEnding = 1;
                static_cast<CScreenWorld*>(m_app.GetScreenWorld())->EndGame(0);
            }
        } else if (sCommand == "forge") {
            std::string sPair, sByte;
            in >> a >> sPair;
            int nTimes = 1;
            std::vector<BYTE> aBody;
            auto fnPut = [&aBody](unsigned long n, int nBytes) {
                for (int i = 0; i < nBytes; i++) aBody.push_back(static_cast<BYTE>(n >> (8 * i)));
            };
            while (in >> sByte) {
                size_t nX = sByte.find('x');
                if (nX != std::string::npos && nX > 0 && aBody.empty() &&
                    isdigit(static_cast<unsigned char>(sByte[0]))) {
                    nTimes = atoi(sByte.substr(0, nX).c_str());
                    continue;
                }
                if (sByte.size() > 1 && sByte[0] == 'd') {
                    fnPut(strtoul(sByte.c_str() + 1, nullptr, 0), 4);
                } else if (sByte.size() > 1 && sByte[0] == 'w') {
                    fnPut(strtoul(sByte.c_str() + 1, nullptr, 0), 2);
                } else if (sByte.size() > 1 && sByte[0] == 'p') {
                    fnPut(net.FindPlayerIDByName(sByte.substr(1).c_str(), TRUE), 4);
                } else if (sByte.size() > 1 && sByte[0] == 't') {
                    aBody.insert(aBody.end(), sByte.begin() + 1, sByte.end());
                } else {
                    aBody.push_back(sByte.size() == 1 && !isdigit(static_cast<unsigned char>(sByte[0]))
                                        ? static_cast<BYTE>(sByte[0])
                                        : static_cast<BYTE>(atoi(sByte.c_str())));
                }
            }
            if (sPair.size() > 1 && sPair[0] == 'C' && isdigit(static_cast<unsigned char>(sPair[1]))) {
                sPair = std::string("C") + static_cast<char>(atoi(sPair.c_str() + 1));
            }
            if (sPair.size() != 2) return true;
            const DWORD dwFlags =
                a == "all" ? CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL : CNetwork::SEND_SPECIAL;
            for (int i = 0; i < nTimes; i++) {
                layer.Send(a == "all" ? CString() : CString(a.c_str()), dwFlags, static_cast<BYTE>(sPair[0]),
                           static_cast<BYTE>(sPair[1]), aBody.empty() ? nullptr : aBody.data(),
                           static_cast<DWORD>(aBody.size()));
            }
            Say("forged");
        } else if (sCommand == "forgechat") {
            std::string sText;
            in >> a;
            std::getline(in, sText);
            if (!sText.empty() && sText[0] == ' ') sText.erase(0, 1);
            std::vector<BYTE> aPacket(1 + sText.size());
            aPacket[0] = static_cast<BYTE>(sText.size() & 0x7F);
            memcpy(aPacket.data() + 1, sText.data(), sText.size());
            const DWORD dwFlags =
                a == "all" ? CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL : CNetwork::SEND_SPECIAL;
            net.Send(a == "all" ? CString() : CString(a.c_str()), dwFlags, aPacket.data(),
                     static_cast<DWORD>(aPacket.size()));
            Say("forged");
        } else if (sCommand == "mute") {
            m_bMuted = true;
            Say("muted");
        } else if (sCommand == "unmute") {
            m_bMuted = false;
        } else if (sCommand == "status") {
            std::string sText = "status host " + std::to_string(net.GetHostSlot()) + " local " +
                                std::to_string(net.GetLocalSlot()) + " ready";
            for (DWORD n : s.m_pnPlayerReady) sText += " " + std::to_string(n);
            for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) sText += " id" + std::to_string(net.GetPlayerID(i));
            Say(sText);
        } else if (sCommand == "listen") {
            in >> a;
            net.SetListenToJoinRequests(atoi(a.c_str()));
        } else if (sCommand == "gold") {
            in >> a;
            m_app.m_cMessageHandler.AddMessage(
                new CMessagePartyGold(TRUE, FALSE, atoi(a.c_str()), CGameObjectArray::INVALID_INDEX,
                                         CGameObjectArray::INVALID_INDEX),
                0);
        } else if (sCommand == "creature") {
            std::string sArea, sX, sY;
            in >> a >> sArea >> sX >> sY;
            CGameArea* pArea = pGame->LoadArea(CResRef(sArea.c_str()), 0, 0, 0);
            CGameSprite* pSprite =
                pArea == nullptr ? nullptr
                                 : CGameSprite::CreateFromResource(CResRef(a.c_str()), 0, CGameSprite::EXPIRY_NEVER, 0,
                                                                   0, 0x7FFFFFFF, -1, -1, 0);
            if (pSprite == nullptr) {
                Say("creature failed");
            } else {
                // The game keeps it, as it keeps a party member: it may
                // cross into another area.
                pSprite->m_bGlobal = TRUE;
                pSprite->AddToArea(pArea, {atoi(sX.c_str()), atoi(sY.c_str())}, 0, CGameObject::LIST_FRONT);
                Say("creature " + std::to_string(pSprite->GetId()) + " " + std::string(pSprite->GetName()));
            }
        } else if (sCommand == "hand") {
            in >> a >> b;
            const LONG nId = atol(a.c_str());
            const LONG nTo = static_cast<LONG>(net.FindPlayerIDByName(b.c_str(), FALSE));
            BOOL bOk = nTo != 0 && pGame->m_cRemoteObjectArray.ChangeControl(static_cast<LONG>(net.GetLocalPlayerID()),
                                                                             nId, nTo, nId, FALSE);
            Say(bOk ? "handed" : "hand failed");
        } else if (sCommand == "party") {
            // The party as the host forms it, told to every player.
            in >> a;
            LONG aSlots[CVNTGAME_MAX_CHARACTERS];
            BOOL bRoom = FALSE;
            for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
                aSlots[i] = pGame->m_aCharacters[i];
                if (!bRoom && aSlots[i] == CGameObjectArray::INVALID_INDEX) {
                    aSlots[i] = atol(a.c_str());
                    bRoom = TRUE;
                }
            }
            std::vector<LONG> aPending;
            for (INT_PTR i = 0; i < pGame->m_aPendingPartyIds.GetSize(); i++) {
                aPending.push_back(static_cast<LONG>(pGame->m_aPendingPartyIds[i]));
            }
            const BOOL bJoined =
                bRoom && pGame->ApplyPartyMembership(aSlots, static_cast<SHORT>(aPending.size()), aPending.data());
            Say("party " + a + " " + std::to_string(bJoined != 0));
        } else if (sCommand == "give") {
            in >> a >> b;
            const LONG nId = atol(a.c_str());
            CItem cItem(CResRef(b.c_str()));
            m_app.m_cMessageHandler.AddMessage(new CMessageAddItem(cItem, nId, nId), 0);
        } else if (sCommand == "store") {
            in >> a >> b;
            const LONG nId = atol(a.c_str());
            CGameObject* pObject = nullptr;
            BOOL bOpen = FALSE;
            CAIObjectType cCustomer;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
                CGameObjectArray::SUCCESS) {
                if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                    cCustomer = *static_cast<CGameSprite*>(pObject)->GetAIType();
                    bOpen = TRUE;
                }
                pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
            }
            CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_app.GetScreenWorld());
            bOpen = bOpen && pWorld->StartStore(cCustomer, cCustomer, CResRef(b.c_str()), TRUE);
            Say("store " + b + (bOpen ? " open" : " failed"));
        } else if (sCommand == "buy") {
            in >> a;
            auto* pStore = static_cast<CScreenStore*>(m_app.GetScreen(KESTRA_SCREEN_STORE));
            LONG nRow = -1;
            for (LONG n = 0; n < pStore->GetNumStoreItems() && nRow < 0; n++) {
                CStoreListItem c;
                pStore->GetStoreItem(n, c);
                if (c.m_pItem != nullptr && c.m_pItem->IsNamed(a.c_str())) nRow = n;
            }
            if (nRow < 0) {
                Say("buy " + a + " none");
            } else {
                auto fnHeld = [&] {
                    const LONG nId = pStore->GetCustomerId();
                    CGameObject* pObject = nullptr;
                    int nUnits = 0;
                    if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
                        CGameObjectArray::SUCCESS) {
                        const CGameSpriteEquipment& c = static_cast<CGameSprite*>(pObject)->m_equipment;
                        for (int i = 0; i < CGameSpriteEquipment::NUM_BACKPACK_SLOTS; i++) {
                            const CItem* p = c.m_items[CGameSpriteEquipment::SLOT_BACKPACK + i];
                            if (p != nullptr && p->IsNamed(a.c_str())) nUnits++;
                        }
                        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
                    }
                    return nUnits;
                };
                const int nBefore = fnHeld();
                pStore->SelectStoreItem(nRow, TRUE);
                pStore->UpdateStoreCost();
                pStore->BuyItems();
                Say("buy " + a + " " + std::to_string(nBefore) + " " + std::to_string(fnHeld()));
            }
        } else if (sCommand == "where") {
            in >> a;
            const LONG nId = atol(a.c_str());
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                Say("where " + a + " gone");
            } else {
                CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
                Say("where " + a + " " +
                    (pSprite->m_pArea != nullptr ? std::string(pSprite->m_pArea->m_resRef.GetResRefString())
                                                 : std::string("none")) +
                    " " + std::to_string(pSprite->m_pos.x) + " " + std::to_string(pSprite->m_pos.y) + " hp " +
                    std::to_string(pSprite->GetBaseHitPoints()) + " of " +
                    std::to_string(pSprite->m_derivedStats.m_nMaxHitPoints));
                pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
            }
        } else if (sCommand == "items" || sCommand == "actions") {
            in >> a;
            const LONG nId = atol(a.c_str());
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                Say(sCommand + " " + a + " gone");
            } else {
                std::string sText = sCommand + " " + a;
                if (sCommand == "actions" && (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0) {
                    const CGameAIBase* pBase = static_cast<CGameAIBase*>(pObject);
                    sText += " " + std::to_string(pBase->m_actionQueue.GetCount()) + " interrupt " +
                             std::to_string(pBase->m_bInterruptPending != 0);
                } else if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                    sText += DescribeItems(*static_cast<CGameSprite*>(pObject));
                }
                Say(sText);
                pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
            }
        } else if (sCommand == "container") {
            in >> a >> b;
            std::string sText = "container failed";
            ForEachListed(a, {CGameObject::LIST_BACK, CGameObject::LIST_FRONT}, [&](LONG nId, CGameObject* pObject) {
                if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER &&
                    static_cast<CGameContainer*>(pObject)->m_containerName == CString(b.c_str())) {
                    sText = "container " + a + " " + b + " " + std::to_string(nId) + " holds " +
                            static_cast<LPCSTR>(static_cast<CGameContainer*>(pObject)->DescribeItems());
                }
            });
            Say(sText);
        } else if (sCommand == "door") {
            in >> a >> b;
            std::string sText = "door failed";
            ForEachListed(a, {CGameObject::LIST_FRONT}, [&](LONG nId, CGameObject* pObject) {
                if (pObject->GetObjectType() == CGameObject::TYPE_DOOR &&
                    static_cast<CGameDoor*>(pObject)->GetName() == CString(b.c_str())) {
                    sText = "door " + a + " " + b + " " + std::to_string(nId) + " open " +
                            std::to_string(static_cast<CGameDoor*>(pObject)->IsOpen() != 0);
                }
            });
            Say(sText);
        } else if (sCommand == "state") {
            in >> a >> b;
            std::string sText = "state failed";
            ForEachListed(a, {CGameObject::LIST_FRONT, CGameObject::LIST_BACK}, [&](LONG nId, CGameObject* pObject) {
                CString sName;
                BOOL bLocked = FALSE;
                LONG nTrapped = 0;
                LONG nFound = 0;
                if (pObject->GetObjectType() == CGameObject::TYPE_DOOR) {
                    const CGameDoor* p = static_cast<CGameDoor*>(pObject);
                    sName = p->GetName();
                    bLocked = (p->m_dwFlags & CGameDoor::FLAG_LOCKED) != 0;
                    nTrapped = p->m_trapped;
                    nFound = p->m_trapDetected;
                } else if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
                    const CGameContainer* p = static_cast<CGameContainer*>(pObject);
                    sName = p->m_containerName;
                    bLocked = (p->m_dwFlags & CGameContainer::FLAG_LOCKED) != 0;
                    nTrapped = p->m_trapped;
                    nFound = p->m_trapDetected;
                } else if (pObject->GetObjectType() == CGameObject::TYPE_TRIGGER) {
                    const CGameTrigger* p = static_cast<CGameTrigger*>(pObject);
                    sName = p->m_sName;
                    nTrapped = p->m_trapped;
                    nFound = p->m_trapDetected;
                }
                if (!sName.IsEmpty() && sName == CString(b.c_str())) {
                    sText = "state " + a + " " + b + " " + std::to_string(nId) + " locked " +
                            std::to_string(bLocked ? 1 : 0) + " trapped " + std::to_string(nTrapped) + " found " +
                            std::to_string(nFound);
                }
            });
            Say(sText);
        } else if (sCommand == "reputation") {
            Say("reputation " + std::to_string(pGame->m_nReputation));
        } else if (sCommand == "sprite") {
            in >> a >> b;
            std::string sText = "sprite failed";
            ForEachListed(a, {CGameObject::LIST_FRONT}, [&](LONG nId, CGameObject* pObject) {
                if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                    const char* szName = static_cast<CGameSprite*>(pObject)->m_scriptName;
                    if (std::string(szName, strnlen(szName, sizeof(CGameSprite::m_scriptName))) == b) {
                        sText = "sprite " + a + " " + b + " " + std::to_string(nId);
                    }
                }
            });
            Say(sText);
        } else if (sCommand == "reply") {
            in >> a;
            CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_app.GetScreenWorld());
            pWorld->OnDialogNumberKey(atoi(a.c_str()));
            Say("reply " + a + " " + std::to_string(pWorld->m_bInDialog != 0));
        } else if (sCommand == "stock") {
            in >> a >> b;
            const CResRef cStore(a.c_str());
            int nHeld = 0;
            const CStore* pStore = nullptr;
            for (int i = 0; i < CVNTGAME_NUM_SERVER_STORES; i++) {
                if (pGame->m_aServerStore[i] == nullptr || pGame->m_aServerStore[i]->m_resRef.IsNotEqual(cStore)) {
                    continue;
                }
                pStore = pGame->m_aServerStore[i];
                nHeld = pGame->m_nServerStoreDemands[i];
            }
            CStore cFile;
            if (pStore == nullptr && cFile.Unmarshal(cStore)) pStore = &cFile;
            DWORD nUnits = 0;
            for (LONG n = 0; pStore != nullptr && n < pStore->GetNumUniqueItems(); n++) {
                if (!pStore->GetItemResRef(n).IsNotEqual(CResRef(b.c_str()))) nUnits += pStore->GetItemStock(n);
            }
            Say("stock " + a + " " + b + " " + std::to_string(nUnits) + " held " + std::to_string(nHeld));
        } else if (sCommand == "owner") {
            in >> a;
            const LONG nId = atol(a.c_str());
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                Say("owner " + a + " gone");
            } else {
                CString sName;
                net.GetRawPlayerName(net.FindPlayerLocationByID(static_cast<DWORD>(pObject->m_remotePlayerID), TRUE),
                                     sName);
                pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
                Say("owner " + a + " " + (sName.IsEmpty() ? std::string("none") : std::string(sName)));
            }
        } else if (sCommand == "play") {
            CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_app.GetScreenWorld());
            if (pWorld->m_bPaused) pWorld->TogglePauseGame(TRUE, TRUE, static_cast<LONG>(net.GetLocalPlayerID()));
            Say(std::string("play ") + (pWorld->m_bPaused ? "0" : "1"));
        } else if (sCommand == "talk") {
            m_bTalking = true;
            AskToTalk();
        } else if (sCommand == "load") {
            in >> a;
            pGame->m_sSaveGame = a.c_str();
            const BOOL bLoaded = pGame->LoadGame(0, 0);
            const CGameArea* pArea = bLoaded ? pGame->GetVisibleArea() : nullptr;
            Say("loaded " + std::to_string(bLoaded != 0) + " members " + std::to_string(pGame->m_nCharacters) +
                " area " +
                (pArea != nullptr ? std::string(pArea->m_resRef.GetResRefString()) : std::string("none")) +
                " gold " + std::to_string(pGame->m_nPartyGold));
        } else if (sCommand == "area") {
            in >> a;
            const BOOL bLoaded = pGame->LoadArea(CResRef(a.c_str()), 0, 0, 0) != nullptr;
            Say("area " + a + " " + std::to_string(bLoaded != 0));
        } else if (sCommand == "drawn") {
            in >> a;
            CGameArea* pArea = pGame->GetArea(CResRef(a.c_str()));
            if (pArea != nullptr) {
                pArea->m_nActivationCountdown = 0;
                if (!static_cast<CScreenWorld*>(m_app.GetScreenWorld())->m_bPaused) pGame->m_worldTime.StartTime();
            }
            Say("drawn " + a + " " + std::to_string(pArea != nullptr && pGame->m_worldTime.m_active));
        } else if (sCommand == "copy") {
            in >> a >> b;
            LONG nLocal = CGameObjectArray::INVALID_INDEX;
            const BOOL bFound = pGame->m_cRemoteObjectArray.Find(
                static_cast<LONG>(net.FindPlayerIDByName(a.c_str(), TRUE)), atol(b.c_str()), &nLocal);
            Say("copy " + a + " " + b + " " + (bFound ? std::to_string(nLocal) : std::string("none")));
        } else if (sCommand == "member") {
            in >> a;
            const LONG nId = atol(a.c_str());
            if (pGame->AddCharacterToParty(nId, -1)) {
                layer.SendPartyReform();
                Say("member " + a + " slot " + std::to_string(pGame->FindCharacterSlot(nId)));
            } else {
                Say("member failed");
            }
        } else if (sCommand == "slot") {
            in >> a >> b;
            s.SetCharacterControlledByPlayer(atoi(a.c_str()), net.FindPlayerLocationByName(b.c_str(), FALSE), TRUE,
                                             FALSE);
            Say("given");
        } else if (sCommand == "biography") {
            std::string sText;
            in >> a;
            std::getline(in, sText);
            if (!sText.empty() && sText[0] == ' ') sText.erase(0, 1);
            pGame->SetCharacterText(static_cast<BYTE>(atoi(a.c_str())), CString(sText.c_str()));
            Say("biography");
        } else if (sCommand == "text") {
            in >> a;
            const LONG nId = atol(a.c_str());
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                    CGameObjectArray::SUCCESS ||
                pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
                if (pObject != nullptr) pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                Say("text " + a + " gone");
            } else {
                const DWORD nRef = CCharacterBiography::GetReference(*static_cast<CGameSprite*>(pObject));
                pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                Say("text " + a + " " + std::string(FetchString(static_cast<LONG>(nRef))));
            }
        } else if (sCommand == "stow") {
            in >> a >> b;
            CItem* pCursor = new CItem(CResRef(b.c_str()));
            LONG nReason = -1;
            const BOOL bStowed =
                pGame->SwapItemPersonalInventory(static_cast<SHORT>(atoi(a.c_str())), &pCursor,
                                                 CVntGame::SLOT_ANY_BACKPACK, &nReason, 0xFFFF, FALSE, TRUE) &&
                pCursor == nullptr;
            delete pCursor;
            Say(std::string("stowed ") + (bStowed ? "1" : "0"));
        } else if (sCommand == "hour") {
            in >> a;
            pGame->m_worldTime.AdvanceToTime(static_cast<DWORD>(atoi(a.c_str())) * CTimerWorld::TICKS_PER_HOUR);
        } else if (sCommand == "scriptsync") {
            Say("scriptsync requested " + std::to_string(layer.m_bScriptSyncRequested) + " passed " +
                std::to_string(layer.m_bScriptSyncPassed) + " active " + std::to_string(layer.m_bScriptSyncActive) +
                " complete " + std::to_string(layer.m_bScriptSyncComplete) + " askers " +
                std::to_string(layer.m_nScriptSyncRequesters));
        } else if (sCommand == "save") {
            in >> a;
            auto* pSave = static_cast<CScreenSave*>(m_app.GetScreen(KESTRA_SCREEN_SAVE));
            pSave->StartSave(CScreenSave::MODE_SAVE);
            Say("saved " + std::to_string(pSave->SaveGame(pSave->m_nNumGameSlots - 1, a.c_str()) != 0));
        } else if (sCommand == "loadscreen") {
            static_cast<CScreenLoad*>(m_app.GetScreen(KESTRA_SCREEN_LOAD))->StartLoadInPlay(FALSE);
        } else if (sCommand == "pick") {
            in >> a;
            auto* pLoad = static_cast<CScreenLoad*>(m_app.GetScreen(KESTRA_SCREEN_LOAD));
            int nEntry = -1;
            for (int i = 0; i < pLoad->m_nNumGameSlots; i++) {
                if (pLoad->GetGameSlot(i)->m_sSlotName == CString(a.c_str())) nEntry = i;
            }
            if (nEntry < 0) {
                Say("pick " + a + " none");
            } else {
                // The list scrolled to show the entry, its row's Load clicked.
                pLoad->SetTopGameSlot(nEntry);
                pLoad->LoadGame(nEntry - pLoad->m_nTopGameSlot);
                Say("picked " + a);
            }
        } else if (sCommand == "character") {
            in >> a;
            const LONG nId = pGame->GetCharacterSlot(atoi(a.c_str()));
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                Say("character " + a + " none");
            } else {
                std::string sText = "character " + a + " " + std::to_string(nId);
                if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                    CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
                    sText += " " + std::string(pSprite->GetName()) + " hp " +
                             std::to_string(pSprite->GetBaseHitPoints()) + " of " +
                             std::to_string(pSprite->m_derivedStats.m_nMaxHitPoints) + " member " +
                             std::to_string(pGame->GetCharacterPortraitNum(nId)) + " of " +
                             std::to_string(pGame->m_nCharacters) + " items" + DescribeItems(*pSprite);
                }
                pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
                Say(sText);
            }
        } else if (sCommand == "leave") {
            net.CloseSession(TRUE);
        }
        return true;
    }

    bool Muted() const { return m_bMuted; }

private:
    // Each object of the area (loaded first) in the given lists, those
    // sorted and those waiting to be, shared while fn looks at it.
    void ForEachListed(const std::string& sArea, std::initializer_list<BYTE> aLists,
                       const std::function<void(LONG, CGameObject*)>& fn) {
        CVntGame* pGame = m_app.GetObjectGame();
        CGameArea* pArea = pGame->LoadArea(CResRef(sArea.c_str()), 0, 0, 0);
        if (pArea == nullptr) return;
        for (BYTE nList : aLists) {
            for (CPtrList* pList : {&pArea->m_lVertSort[nList], &pArea->m_lVertSortAdd[nList]}) {
                for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                    const LONG nId = SlotToId(pList->GetNext(pos));
                    CGameObject* pObject = nullptr;
                    if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                        CGameObjectArray::SUCCESS) {
                        continue;
                    }
                    fn(nId, pObject);
                    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
                }
            }
        }
    }

    // " <slot>:<resource>" for each slot holding an item, "x<count>" after
    // an item that stacks.
    static std::string DescribeItems(const CGameSprite& cSprite) {
        std::string sText;
        const CGameSpriteEquipment& cEquipment = cSprite.m_equipment;
        for (int i = 0; i < CGameSpriteEquipment::NUM_SLOTS; i++) {
            if (cEquipment.m_items[i] == nullptr) continue;
            const CItem* pItem = cEquipment.m_items[i];
            sText += " " + std::to_string(i) + ":" + std::string(pItem->GetResRef().GetResRefString());
            if (pItem->GetMaxStackable() > 1) sText += "x" + std::to_string(pItem->m_useCount1);
        }
        return sText;
    }

    // A client's request waits for the host's answer over several steps.
    void AskToTalk() {
        const BYTE nAnswer = m_app.m_cKestraMessage.RequestDialogStart(0);
        if (nAnswer == 2) return;
        m_bTalking = false;
        Say("talk " + std::to_string(nAnswer));
    }

    CKestraTalvik& m_app;
    SSeen m_seen;
    bool m_bMuted;
    bool m_bTalking = false;
};

}  // namespace

int main(int argc, char** argv) {
    CKestraTalvik app;
    app.Init(nullptr);
    bool bWindow = false;
    for (int i = 1; i < argc; i++) {
        if (i + 1 < argc && strcmp(argv[i], "--timeout") == 0)
            app.m_cKestraMessage.m_nClientTimeout = atoi(argv[i + 1]);
        if (i + 1 < argc && strcmp(argv[i], "--framerate") == 0) g_nFrameRate = atoi(argv[i + 1]);
        if (i + 1 < argc && strcmp(argv[i], "--jointimeout") == 0) CSessionJoiners::SetTimeout(atoi(argv[i + 1]));
        if (strcmp(argv[i], "--window") == 0) bWindow = true;
        if (i + 1 < argc && strcmp(argv[i], "--version") == 0) {
            int nMajor = 0, nMinor = 0, nRead = 0;
            if (sscanf(argv[i + 1], "v%d.%d.%n", &nMajor, &nMinor, &nRead) == 2 && nRead > 0) {
                g_sProductVersion.Format("%d.%d", nMajor, nMinor);
                g_sBuildStamp = argv[i + 1] + nRead;
            }
        }
    }
    HWND hWnd = bWindow ? MakeWindow() : nullptr;
    if (bWindow && hWnd == nullptr) {
        Say("no window");
        return 1;
    }
    if (hWnd != nullptr) app.m_wnd.Attach(hWnd);
    app.SelectScreen(app.GetScreenConnection());
    app.m_eventStopWorkers = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    app.m_hNetworkThread = reinterpret_cast<HANDLE>(_beginthread(NetworkThreadEntry, 0, nullptr));

    CCommandLines cLines;

    // Nothing draws here: a frame asked for counts as drawn at once, as the
    // game's render thread would draw it, or an area that a message loads
    // in the middle of a step would wait for it for ever.
    std::atomic<bool> bStopFrames(false);
    std::thread cFrames([&] {
        while (!bStopFrames) {
            if (app.m_bRenderRequested) app.m_bRenderRequested = FALSE;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    // The update thread: commands between the steps, as the screens' input
    // would come.
    auto fnUpdate = [&] {
        CPeer cPeer(app);
        for (;;) {
            std::string sLine;
            const bool bHave = cLines.Next(sLine);
            if (bHave && !cPeer.Run(sLine)) break;
            if (!bHave && cLines.Finished()) break;
            if (!cPeer.Muted()) {
                // The connection screens make the joined players visible.
                if (app.cNetwork.GetSessionOpen()) app.cNetwork.MakePlayersVisible();
                app.UpdateTick();
            }
            cPeer.Report();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        app.cNetwork.CloseSession(TRUE);
        if (bWindow) PostQuitMessage(0);
    };
    if (bWindow) {
        std::thread cUpdate(fnUpdate);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
        cUpdate.join();
    } else {
        fnUpdate();
    }
    bStopFrames = true;
    cFrames.join();
    // The network thread ends before the application does, as in the game.
    app.m_bNetworkStop = TRUE;
    SetEvent(app.m_eventStopWorkers);
    WaitForSingleObject(app.m_hNetworkThread, INFINITE);
    CloseHandle(app.m_hNetworkThread);
    app.m_hNetworkThread = nullptr;
    if (hWnd != nullptr) {
        app.m_wnd.Detach();
        DestroyWindow(hWnd);
    }
    Say("bye");
    return 0;
}
