// Synchronisation signals and their waits, loading progress and game time.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "LoopbackTestSupport.h"
#include "MessagesTestSupport.h"
#include "TkProgressBar.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/MessageAuthority.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "objects/ScriptedTestSupport.h"
#include "screens/VntScreenChapter.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenWorld.h"

namespace {

class SyncMessagesTest : public MessagesTest {
protected:
    void Signal(int nSlot, BYTE nKind, BYTE nValue) { Deliver(nSlot, Packet('S', 'S', {nKind, nValue})); }
    CProgressBar& Bar() { return m_pApp->m_cProgressBar; }
    static std::vector<BYTE> Progress(LONG nProgress, LONG nTarget, BYTE bFlag, LONG nText, BYTE bShared, LONG nCount) {
        std::vector<BYTE> a;
        Put32(a, static_cast<DWORD>(nProgress));
        Put32(a, static_cast<DWORD>(nTarget));
        a.push_back(bFlag);
        Put32(a, static_cast<DWORD>(nText));
        a.push_back(bShared);
        Put32(a, static_cast<DWORD>(nCount));
        return Packet('B', 'S', a);
    }
    static std::vector<BYTE> Time(DWORD nTicks, BYTE bJump) {
        std::vector<BYTE> a;
        Put32(a, nTicks);
        a.push_back(bJump);
        return Packet('T', 't', a);
    }
    static double Seconds(std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    static std::vector<BYTE> TimeRequest(DWORD nTicks) {
        std::vector<BYTE> a;
        Put32(a, nTicks);
        return Packet('T', 'c', a);
    }
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        CAIIdList::SetSourceFolder(CString());
        CMessageAuthority::ForgetNotes();
        MessagesTest::TearDown();
    }
    // The game's area at the index, made on first use.
    CGameArea* Area(int nIndex) {
        CGameArea*& pArea = Game()->m_gameAreas[nIndex];
        if (pArea == nullptr) {
            pArea = new CGameArea(static_cast<BYTE>(nIndex));
            pArea->m_resRef = CResRef(nIndex == 0 ? "AR0100" : "AR0200");
        }
        return pArea;
    }
    // A scripted object of the player in the slot, holding in the script
    // slot the script compiled from the source (none for an empty one).
    template <class T>
    T* Scripted(T* p, int nSlot, const std::string& sScript, SHORT nScriptSlot = 0) {
        EXPECT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_remotePlayerID = static_cast<LONG>(IdOf(nSlot));
        if (!sScript.empty()) {
            UseProjectIdLists();
            p->SetScript(nScriptSlot, CompileScript(sScript));
        }
        return p;
    }
    // A creature of the player in the slot standing in the area.
    CGameSprite* Creature(int nSlot, const std::string& sScript = std::string(), int nArea = 0,
                          SHORT nScriptSlot = 0) {
        CGameSprite* p = Scripted(new CGameSprite(), nSlot, sScript, nScriptSlot);
        p->AddToArea(Area(nArea), {100 + 10 * nSlot, 100}, 0, CGameObject::LIST_FRONT);
        return p;
    }
    // A script whose one block moves the clock to the hour.
    static std::string ToHour(int nHour) {
        return "IF\n Always()\nTHEN\n RESPONSE #100\n  AdvanceToHour(" + std::to_string(nHour) + ")\nEND\n";
    }
    static size_t Count(const std::string& sLog, const std::string& sLine) {
        size_t nLines = 0;
        for (size_t n = sLog.find(sLine); n != std::string::npos; n = sLog.find(sLine, n + 1)) nLines++;
        return nLines;
    }
};

TEST_F(SyncMessagesTest, AClientWaitsForTheHostsSignalAndConsumesIt) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    EXPECT_FALSE(Layer().CheckSynchronizationSignals('C', '4'));
    Signal(0, 'C', '4');
    EXPECT_EQ(Layer().GetPendingSignalCount(), 1);
    EXPECT_TRUE(Layer().CheckSynchronizationSignals('C', '4'));
    EXPECT_EQ(Layer().GetPendingSignalCount(), 0);
}

TEST_F(SyncMessagesTest, TheHostWaitsForEveryPlayerButItself) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Signal(1, 'S', '1');
    EXPECT_FALSE(Layer().CheckSynchronizationSignals('S', '1'));
    Signal(2, 'S', '1');
    EXPECT_TRUE(Layer().CheckSynchronizationSignals('S', '1'));
    EXPECT_FALSE(Layer().CheckSynchronizationSignals('S', '1')) << "consumed: the next wait starts afresh";
    Net().m_bSessionOpen = FALSE;
    EXPECT_TRUE(Layer().CheckSynchronizationSignals('S', '9')) << "without a session there is nothing to wait for";
}

TEST_F(SyncMessagesTest, ConsumingOneKindKeepsTheOthersPackedFromTheStart) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Signal(1, 'S', '1');
    Signal(1, 'S', '3');
    Signal(2, 'S', '1');
    Layer().ConsumeSynchronizationSignals('S', '1');
    EXPECT_EQ(Layer().m_aSignalPlayer[0], 1);
    EXPECT_EQ(Layer().m_aSignalValue[0], '3');
    EXPECT_EQ(Layer().m_aSignalPlayer[1], CKestraMessage::SIGNAL_FREE);
    EXPECT_EQ(Layer().m_nSignalHead, 0);
    EXPECT_EQ(Layer().m_nSignalTail, 1);
}

// A peer can send any number of signals: it holds at most its share of the
// table (its newest), and the others' signals always find room.
TEST_F(SyncMessagesTest, AFloodOfSignalsCostsOnlyItsSender) {
    OpenSession(0, 0, {0, 1, 2});
    MakeReady(IdOf(0));
    Signal(2, 'S', '1');
    for (int i = 0; i < 23; i++) Signal(1, 'S', static_cast<BYTE>('a' + i));
    Signal(1, 'S', 'w');  // the same as the newest: nothing more to hold
    EXPECT_EQ(Layer().GetPendingSignalCount(), 5);
    // The flooder's four newest, after the other player's, in their order.
    EXPECT_EQ(Layer().m_aSignalPlayer[0], 2);
    EXPECT_EQ(Layer().m_aSignalValue[0], '1');
    for (int i = 1; i < 5; i++) {
        EXPECT_EQ(Layer().m_aSignalPlayer[i], 1) << i;
        EXPECT_EQ(Layer().m_aSignalValue[i], 'a' + 18 + i) << i;
    }
    Signal(1, 'S', '1');  // the flooder's own answer comes last and counts
    EXPECT_TRUE(Layer().CheckSynchronizationSignals('S', '1'));
    EXPECT_EQ(Layer().GetPendingSignalCount(), 3);
    // Every slot filling its share leaves the table full and loses nothing.
    for (BYTE nValue : {'u', 'v', 'w'}) Layer().ConsumeSynchronizationSignals('S', nValue);
    for (SHORT nSlot = 0; nSlot < 6; nSlot++) {
        for (int i = 0; i < 6; i++)
            EXPECT_TRUE(Layer().AddSynchronizationSignal(nSlot, 'S', static_cast<BYTE>('a' + i)));
    }
    EXPECT_EQ(Layer().GetPendingSignalCount(), 24);
    for (int i = 0; i < 24; i++) {
        EXPECT_EQ(Layer().m_aSignalPlayer[i], i / 4) << i;
        EXPECT_EQ(Layer().m_aSignalValue[i], 'c' + i % 4) << i;
    }
}

TEST_F(SyncMessagesTest, ASignalGoesOnlyTheWayItsKindSays) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    Signal(2, 'C', '4');  // another client speaking for the host
    Signal(0, 'S', '4');  // a player's signal arriving at a client
    Deliver(0, Packet('S', 'S', {'C', '4', 0}));
    EXPECT_EQ(Layer().GetPendingSignalCount(), 0);
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Signal(1, 'C', '4');
    EXPECT_EQ(Layer().GetPendingSignalCount(), 0);
}

TEST_F(SyncMessagesTest, TheHostsRequestCarriesTheEndingAndTheEndOfGameValuePreparesTheEnding) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    g_bAlternateEnding = 0;
    Deliver(0, Packet('S', 'R', {'1', 1}));
    EXPECT_EQ(g_bAlternateEnding, 1);
    CScreenConnection* pConnection = m_pApp->GetScreenConnection();
    EXPECT_FALSE(pConnection->m_bPlayEnding);
    Deliver(0, Packet('S', 'R', {'6', 0}));
    EXPECT_EQ(g_bAlternateEnding, 0);
    EXPECT_TRUE(pConnection->m_bPlayEnding);
}

TEST_F(SyncMessagesTest, TheLatePlayersAreKickedOneAtATime) {
    OpenSession(0, 0, {0, 1, 2, 3});
    MakeReady(IdOf(0));
    Signal(2, 'S', '3');
    Layer().KickUnsynchronizedPlayers('S', '3');
    EXPECT_EQ(Net().GetPlayerID(1), 0u);
    EXPECT_TRUE(Net().IsKicked(IdOf(1)));
    EXPECT_EQ(Net().GetPlayerID(3), IdOf(3)) << "the next late player stays until the next call";
    Layer().KickUnsynchronizedPlayers('S', '3');
    EXPECT_EQ(Net().GetPlayerID(3), 0u);
    EXPECT_EQ(Net().GetPlayerID(2), IdOf(2));
}

// A player that never answers holds nobody for ever.
TEST_F(SyncMessagesTest, AWaitForSignalsDropsTheSilentPlayersAfterTheClientTimeout) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Layer().m_nClientTimeout = 1;
    Signal(2, 'S', '5');
    auto t = std::chrono::steady_clock::now();
    EXPECT_TRUE(Layer().WaitForSynchronizationSignals('S', '5'));
    EXPECT_GE(Seconds(t), 0.9);
    EXPECT_EQ(Net().GetPlayerID(1), 0u);
    EXPECT_EQ(Net().GetPlayerID(2), IdOf(2));

    // A client whose host never signals leaves the session.
    OpenSession(1, 0);
    EXPECT_FALSE(Layer().WaitForSynchronizationSignals('C', '4'));
    EXPECT_FALSE(Net().GetSessionOpen());
}

// A text shown before a store: the host goes on once every player has
// finished it, and one who never says so is removed after the client
// time-out rather than holding the others for ever.
TEST_F(SyncMessagesTest, TheHostsStoreTextWaitRemovesAPlayerSilentPastTheClientTimeout) {
    auto* pChapter = static_cast<CScreenChapter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHAPTER));
    ASSERT_NE(pChapter, nullptr);
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Layer().m_nClientTimeout = 1;
    pChapter->m_nTextType = CScreenChapter::TEXT_STORE;
    Signal(1, 'S', '1');
    Signal(2, 'S', '1');
    auto t = std::chrono::steady_clock::now();
    pChapter->EndText();
    EXPECT_LT(Seconds(t), 0.9) << "every player had finished";
    EXPECT_EQ(Net().GetPlayerID(1), IdOf(1));
    EXPECT_EQ(Net().GetPlayerID(2), IdOf(2));

    pChapter->m_nTextType = CScreenChapter::TEXT_STORE;
    Signal(2, 'S', '1');
    t = std::chrono::steady_clock::now();
    pChapter->EndText();
    EXPECT_GE(Seconds(t), 0.9);
    EXPECT_EQ(Net().GetPlayerID(1), 0u) << "the silent player is gone";
    EXPECT_EQ(Net().GetPlayerID(2), IdOf(2));
    pChapter->m_nTextType = CScreenChapter::TEXT_CHAPTER;
}

TEST_F(SyncMessagesTest, TheTimedWaitCountsDownAndKicksTheLatePlayer) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Layer().m_nClientTimeout = 1;
    Signal(1, 'S', 'A');
    EXPECT_TRUE(Layer().TimedWaitForSynchronizationSignals('S', 'A'));
    EXPECT_EQ(Net().GetPlayerID(2), 0u);
    EXPECT_EQ(Net().GetPlayerID(1), IdOf(1));
    EXPECT_EQ(Bar().m_nStatusCode, 0) << "the countdown ran out";
}

TEST_F(SyncMessagesTest, AnAnswerThatNeverComesDropsThePeer) {
    OpenSession(0, 0);
    Layer().m_nClientTimeout = 1;
    DWORD nSize = 0;
    EXPECT_EQ(Layer().WaitForAnswer(NameOf(2), 'P', 'u', nSize), nullptr);
    EXPECT_EQ(Net().GetPlayerID(2), 0u) << "the host kicked the silent client";
    EXPECT_EQ(Layer().WaitForAnswer(NameOf(2), 'P', 'u', nSize), nullptr) << "a player gone ends the wait at once";

    OpenSession(1, 0);
    EXPECT_EQ(Layer().WaitForAnswer(NameOf(0), 'M', 'N', nSize), nullptr);
    EXPECT_FALSE(Net().GetSessionOpen()) << "a client leaves a silent host";
}

// A program told to end while it waits on a peer ends the wait at once: the
// shutdown has stopped the network, and waits for the thread that waits.
TEST_F(SyncMessagesTest, AWaitOnAPeerEndsAtOnceWhenTheProgramEnds) {
    struct SCase {
        const char* szWhat;
        BOOL bHost;
        std::function<BOOL(CKestraMessage&)> fWait;
    };
    const SCase aCases[] = {
        {"an answer", TRUE,
         [](CKestraMessage& c) {
             DWORD nSize = 0;
             return c.WaitForAnswer(NameOf(2), 'P', 'u', nSize) != nullptr;
         }},
        {"the host's signal", FALSE, [](CKestraMessage& c) { return c.WaitForSynchronizationSignals('C', '4'); }},
        {"the players' signals, counted down", TRUE,
         [](CKestraMessage& c) { return c.TimedWaitForSynchronizationSignals('S', 'A'); }},
    };
    for (const SCase& c : aCases) {
        OpenSession(c.bHost ? 0 : 1, 0);
        MakeReady(IdOf(c.bHost ? 0 : 1));
        Layer().m_nClientTimeout = 30;
        m_pApp->m_bExitRequested = TRUE;
        const auto t = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.fWait(Layer())) << c.szWhat;
        m_pApp->m_bExitRequested = FALSE;
        EXPECT_LT(Seconds(t), 5.0) << c.szWhat;
        EXPECT_EQ(Net().GetPlayerID(2), IdOf(2)) << c.szWhat << ": nobody is dropped for the wait cut short";
    }
}

TEST_F(SyncMessagesTest, OnlyTheHostsProgressSetsTheSharedCountdownAndOnlyItsLowByte) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    Deliver(2, Progress(10, 20, 1, 5, 1, 7));
    EXPECT_EQ(Bar().GetPlayerProgress(2), 10);
    EXPECT_EQ(Bar().GetPlayerTarget(2), 20);
    EXPECT_EQ(Bar().GetPlayerStatusFlag(2), 1);
    EXPECT_EQ(Bar().GetPlayerStatusValue(2), 5);
    EXPECT_EQ(Bar().m_nStatusCode, 255) << "not the host";
    Deliver(0, Progress(1, 2, 0, 0, 1, 300));
    EXPECT_EQ(Bar().m_bRemoteFlag, 1);
    EXPECT_EQ(Bar().m_nStatusCode, 44);

    std::vector<BYTE> aShort = Progress(99, 2, 0, 0, 1, 3);
    aShort.pop_back();
    Deliver(2, aShort);
    EXPECT_EQ(Bar().GetPlayerProgress(2), 10);
    std::vector<BYTE> a = Progress(99, 2, 0, 0, 1, 3);
    for (SHORT nSlot : {static_cast<SHORT>(-1), static_cast<SHORT>(6)}) {
        EXPECT_FALSE(Layer().OnProgressBarStatus(nSlot, a.data(), static_cast<DWORD>(a.size())));
    }
    EXPECT_EQ(Bar().m_nStatusCode, 44);
}

TEST_F(SyncMessagesTest, AClientsClockFollowsTheHostsBeyondFiveTicksAndOnEveryJump) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    struct Case {
        DWORD nClock, nHost;
        BYTE bJump;
        DWORD nAfter;
        LONG nJump;
    };
    const Case cases[] = {
        {1000, 1005, 0, 1000, 0}, {1000, 995, 0, 1000, 0}, {1000, 1006, 0, 1006, 0},
        {1000, 994, 0, 994, 0},   {3, 0, 0, 3, 0},         {1000, 1003, 1, 1003, 3},
    };
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nHost);
        Game()->m_worldTime.m_gameTime = c.nClock;
        pWorld->m_nTimeJump = 0;
        Deliver(0, Time(c.nHost, c.bJump));
        EXPECT_EQ(Game()->m_worldTime.m_gameTime, c.nAfter);
        EXPECT_EQ(pWorld->m_nTimeJump, c.nJump);
    }
}

TEST_F(SyncMessagesTest, TheHostAdvancesItsClockOnlyForJumpsOfMoreThan900Ticks) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    // Both jumps end where an hour begins, as the client's script moving
    // the clock to an hour of the day asks them.
    Creature(1, ToHour(1));
    Game()->m_worldTime.m_gameTime = 3600;
    std::vector<BYTE> a900{0xFF, 'T', 'c'}, a901{0xFF, 'T', 'c'};
    Put32(a900, 900);
    Put32(a901, 901);
    Deliver(1, a900);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, 3600u);
    Game()->m_worldTime.m_gameTime = 3599;
    Deliver(1, a901);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, 4500u);
    EXPECT_EQ(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_nTimeJump, 901);
    CMessageAuthority::ForgetNotes();
    a901.push_back(0);
    Deliver(1, a901);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, 4500u) << "a request of another size";
}

// A client asks the host to move the clock only as the script's move to an
// hour of the day does: by less than a day, to where an hour begins on the
// client's clock, which keeps within a little of the host's. Any other
// jump leaves the host's clock and is refused with one line per cause.
TEST_F(SyncMessagesTest, TheHostMovesItsClockForAClientOnlyToAnHourOfTheDay) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    // The client's script moves the clock to each hour the jumps taken
    // land on.
    Creature(1, "IF\n Always()\nTHEN\n RESPONSE #50\n  AdvanceToHour(4)\n RESPONSE #50\n  AdvanceToHour(6)\nEND\n" +
                    ToHour(8));
    const DWORD HOUR = CTimerWorld::TICKS_PER_HOUR;
    const DWORD DAY = static_cast<DWORD>(CTimerWorld::TICKS_PER_DAY);
    const DWORD SLACK = CKestraMessage::HOUR_JUMP_TOLERANCE;
    struct SCase {
        const char* szWhat;
        DWORD nClock;
        DWORD nTicks;
        bool bMoves;
    } aCases[] = {
        {"to the next hour but one", 2 * HOUR + 10, 2 * HOUR - 10, true},
        {"to an hour of the next day", 20 * HOUR, 10 * HOUR, true},
        {"the client's clock behind by the slack", 5 * HOUR, 3 * HOUR + SLACK, true},
        {"the client's clock ahead by the slack", 5 * HOUR, 3 * HOUR - SLACK, true},
        {"a little more behind", 5 * HOUR, 3 * HOUR + SLACK + 1, false},
        {"into the middle of an hour", 5 * HOUR, 3 * HOUR + HOUR / 2, false},
        {"a whole day", 5 * HOUR, DAY, false},
        {"the most a request can carry", 5 * HOUR, 0xFFFFFFFFu, false},
        {"days to an hour", 5 * HOUR, 3 * DAY, false},
    };
    testing::internal::CaptureStderr();
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // Each a first jump of the script's, on a clock set anew.
        CMessageAuthority::ForgetNotes();
        Game()->m_worldTime.m_gameTime = c.nClock;
        std::vector<BYTE> a{0xFF, 'T', 'c'};
        Put32(a, c.nTicks);
        Deliver(1, a);
        EXPECT_EQ(Game()->m_worldTime.m_gameTime, c.bMoves ? c.nClock + c.nTicks : c.nClock);
    }
    const std::string sLog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        Count(sLog, "Time change request from player slot 1 refused: the clock moves on only to an hour of the day"),
        1u);
    EXPECT_EQ(Count(sLog, "Time change request from player slot 1 refused"), 1u) << sLog;
}

// A client's script moves the clock on to an hour of the day: the host
// takes the jump only while a script of an object the sender controls holds
// the move to the hour where the jump lands on the host's clock, in any
// response of any block, in any script slot. Every jump starts at ten.
TEST_F(SyncMessagesTest, TheHostMovesItsClockForAClientOnlyToAnHourAScriptOfTheClientsMovesItTo) {
    OpenSession(0, 0, {0, 1, 2, 3, 4, 5});
    MakeReady(IdOf(0));
    const DWORD HOUR = CTimerWorld::TICKS_PER_HOUR;
    Creature(1, ToHour(14));
    Creature(1,
             "IF\n Always()\nTHEN\n RESPONSE #100\n  Wait(1)\nEND\n"
             "IF\n Always()\nTHEN\n RESPONSE #50\n  Wait(2)\n RESPONSE #50\n  Wait(3)\n  AdvanceToHour(15)\nEND\n",
             1, CGameAIBase::NUM_SCRIPT_SLOTS - 1);
    Scripted(new CFakeScripted(CGameObject::TYPE_DOOR), 1, ToHour(16))
        ->AddToArea(Area(0), {300, 300}, 0, CGameObject::LIST_FRONT);
    CGameSprite* pMember = Scripted(new CGameSprite(), 1, ToHour(41), 2);
    ASSERT_TRUE(Game()->SetCharacterSlot(1, pMember->m_id));
    Creature(0, ToHour(18));
    Creature(2, ToHour(18));
    Creature(2, "IF\n Always()\nTHEN\n RESPONSE #100\n  Wait(19)\nEND\n");
    Creature(3);
    struct SCase {
        const char* szWhat;
        int nSender;
        DWORD nHour;
        bool bMoves;
    } aCases[] = {
        {"a creature of the sender's", 1, 14, true},
        {"a later block, response and script slot, in another area", 1, 15, true},
        {"a door of the sender's", 1, 16, true},
        {"a party member in no area, the hour named past the day's", 1, 17, true},
        {"only the host's and another player's creatures move it there", 1, 18, false},
        {"the number held is another action's", 2, 19, false},
        {"the sender's creature has no script", 3, 14, false},
        {"the sender controls nothing", 4, 14, false},
    };
    testing::internal::CaptureStderr();
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CMessageAuthority::ForgetNotes();
        Game()->m_worldTime.m_gameTime = 10 * HOUR;
        Deliver(c.nSender, TimeRequest((c.nHour - 10) * HOUR));
        EXPECT_EQ(Game()->m_worldTime.m_gameTime, c.bMoves ? c.nHour * HOUR : 10 * HOUR);
    }
    const std::string sLog = testing::internal::GetCapturedStderr();
    for (int nSender = 1; nSender <= 4; nSender++) {
        const std::string sLine = "Time change request from player slot " + std::to_string(nSender) +
                                  " refused: no script of the player's moves the clock to that hour";
        EXPECT_EQ(Count(sLog, sLine), 1u) << sLog;
    }
}

// A client's script that moves the clock from ten to two in the afternoon,
// once it is ten: the host takes its jump from ten, once, and again only
// once the clock has come round to ten; a jump to two from any other hour
// is none of the script's, and one asked for again at once, a day on from
// where the first landed, is refused with its own line.
TEST_F(SyncMessagesTest, AClientsScriptMovesTheClockOnceEachTimeItsHourComesRound) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Creature(1, "IF\n HourIs(10)\nTHEN\n RESPONSE #100\n  AdvanceToHour(14)\nEND\n");
    const DWORD HOUR = CTimerWorld::TICKS_PER_HOUR;
    const DWORD DAY = static_cast<DWORD>(CTimerWorld::TICKS_PER_DAY);
    struct SCase {
        const char* szWhat;
        DWORD nClock;
        DWORD nTicks;
        bool bMoves;
    } aCases[] = {
        {"from nine, before the script's hour", 9 * HOUR, 5 * HOUR, false},
        {"from ten", 10 * HOUR, 4 * HOUR, true},
        {"again at once, a day on from where it landed", 14 * HOUR + 12, DAY - 12, false},
        {"from ten, before the clock came round", 10 * HOUR + 20, 4 * HOUR - 20, false},
        {"from ten the next day", DAY + 10 * HOUR, 4 * HOUR, true},
    };
    // The peer log's clock: lines of this test's causes are written whole
    // once, whatever earlier tests wrote.
    static ULONGLONG s_nNow = 0;
    s_nNow += 10 * CPeerLog::COUNT_INTERVAL_MS;
    CPeerLog::SetClock([] { return s_nNow; });
    testing::internal::CaptureStderr();
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        Game()->m_worldTime.m_gameTime = c.nClock;
        Deliver(1, TimeRequest(c.nTicks));
        EXPECT_EQ(Game()->m_worldTime.m_gameTime, c.bMoves ? c.nClock + c.nTicks : c.nClock);
    }
    const std::string sLog = testing::internal::GetCapturedStderr();
    CPeerLog::SetClock(nullptr);
    EXPECT_EQ(Count(sLog, "Time change request from player slot 1 refused: no script of the player's moves the "
                          "clock to that hour"),
              1u)
        << sLog;
    EXPECT_EQ(Count(sLog, "Time change request from player slot 1 refused: the clock has not come round since the "
                          "player's last jump"),
              1u)
        << sLog;
}

// A script synchronisation point: the host takes a request only from a
// player of the session, in the message's empty form and once per held
// point; a client takes the release only from the host.
TEST_F(SyncMessagesTest, ScriptSyncMessagesComeOnlyFromWhoMaySendThem) {
    struct SCase {
        const char* szName;
        int nLocal;
        int nFrom;
        std::vector<BYTE> aPacket;
        bool bTaken;
    };
    const SCase aCases[] = {
        {"a player's request", 0, 1, Packet('s', 'R'), true},
        {"a request with a body", 0, 1, Packet('s', 'R', {'5'}), false},
        {"a request cut short", 0, 1, {0xFF, 's'}, false},
        {"a request from an empty slot", 0, 4, Packet('s', 'R'), false},
        {"the host's release", 1, 0, Packet('s', 'P'), true},
        {"a release with a body", 1, 0, Packet('s', 'P', {1}), false},
        {"a release from another player", 1, 2, Packet('s', 'P'), false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        OpenSession(c.nLocal, 0);
        MakeReady(IdOf(c.nLocal));
        Layer().m_bScriptSyncActive = Layer().m_bScriptSyncPassed = 0;
        Layer().m_nScriptSyncRequesters = 0;
        Deliver(c.nFrom, c.aPacket);
        if (c.nLocal == 0) {
            EXPECT_EQ(Layer().m_bScriptSyncActive, c.bTaken ? 1 : 0);
            EXPECT_EQ(Layer().m_nScriptSyncRequesters, c.bTaken ? 1u << c.nFrom : 0u);
        } else {
            EXPECT_EQ(Layer().m_bScriptSyncPassed, c.bTaken ? 1 : 0);
        }
        Net().m_bSessionOpen = FALSE;
    }
}

// Two players that reach their points within one cycle are both held until
// every player answered, and both are released; one that asks again while
// held is refused.
TEST_F(SyncMessagesTest, EveryPlayerThatAskedIsReleasedOnceAllAnswered) {
    OpenSession(0, 0, {0, 1, 2, 3});
    MakeReady(IdOf(0));
    CScreenWorld* pWorld = CScreenWorld::Get();
    Deliver(1, Packet('s', 'R'));
    Deliver(2, Packet('s', 'R'));
    Deliver(2, Packet('s', 'R'));
    EXPECT_EQ(Layer().m_nScriptSyncRequesters, 0x6);
    Signal(1, 'S', '5');
    Signal(2, 'S', '5');
    pWorld->CheckScriptSync();
    EXPECT_EQ(Layer().m_bScriptSyncActive, 1) << "the third player has not answered";
    Signal(3, 'S', '5');
    pWorld->CheckScriptSync();
    EXPECT_EQ(Layer().m_bScriptSyncActive, 0);
    EXPECT_EQ(Layer().m_nScriptSyncRequesters, 0);
}

// Over loopback, with the game a client of the peer's session: a request
// that comes while the game waits for an answer is served meanwhile.
class SyncClientOverLoopbackTest : public LoopbackTest {
protected:
    void SetUp() override {
        m_bGameHosts = false;
        LoopbackTest::SetUp();
        MakeReady(Net().GetLocalPlayerID());
    }
};

TEST_F(SyncClientOverLoopbackTest, AWaitForAnAnswerServesTheRequestsThatComeMeanwhile) {
    Layer().m_nClientTimeout = 10;
    std::atomic<bool> bStop{false}, bServed{false};
    bool bAsked = false;
    std::thread cPeer([&] {
        ServePeerUntil(
            bStop, Net(), m_cPeer,
            [&](const BYTE* p, DWORD nSize) {
                if (nSize < 3 || p[0] != 0xFF || p[1] != 'P' || p[2] != 'u') return;
                bServed = true;
                const BYTE aAnswer[1] = {1};
                m_cPeer.SendSpecificMessage("Ann", CNetwork::SEND_SPECIAL, 'R', 'R', aAnswer, 1);
            },
            [&] {
                if (bAsked) return;
                bAsked = true;
                const BYTE aSlot[2] = {2, 0};
                m_cPeer.SendSpecificMessage("Ann", CNetwork::SEND_SPECIAL, 'P', 'U', aSlot, 2);
            });
    });
    DWORD nSize = 0;
    BYTE* pAnswer = Layer().WaitForAnswer("Hal", 'R', 'R', nSize);
    bStop = true;
    cPeer.join();
    EXPECT_TRUE(bServed) << "the character asked for was sent while the game waited";
    ASSERT_NE(pAnswer, nullptr);
    EXPECT_EQ(nSize, 4u);
    delete[] pAnswer;
}

// The game hosts Ann and Bob: a message waiting from several players is
// taken from the lowest slot first, and a player not yet visible here is
// not looked at.
class SyncThreePlayersTest : public LoopbackTest {
protected:
    void TearDown() override {
        m_cBob.CloseSession(TRUE);
        LoopbackTest::TearDown();
    }
    bool Pump(const std::function<bool()>& fn) {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < tEnd) {
            if (fn()) return true;
            Net().AsynchronousUpdate();
            m_cPeer.AsynchronousUpdate();
            m_cBob.AsynchronousUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return fn();
    }
    bool JoinBob() {
        if (!ConnectOverLoopback(m_cBob, false) || !m_cBob.EnumerateSessions(FALSE, FALSE) ||
            !m_cBob.SelectSession(0)) {
            return false;
        }
        m_cBob.SetPlayerName("Bob");
        int nError = 0;
        if (!m_cBob.JoinSession(nError) || !m_cBob.CreatePlayer(nError)) return false;
        if (!Pump([&] { return Net().FindPlayerIDByName("Bob", TRUE) != 0 && m_cBob.FindPlayerIDByName("Hal", TRUE) != 0; })) {
            return false;
        }
        // Bob sees the others; the game does not see Bob yet.
        return m_cBob.MakePlayersVisible() == TRUE;
    }
    // Sends the player's 'R' 'D' with the one byte, and waits until it is here.
    bool SendAsk(CNetwork& cFrom, BYTE nMark) {
        const ULONGLONG nBefore = Net().GetArrivalCount();
        if (!cFrom.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'R', 'D', &nMark, 1)) return false;
        return Pump([&] { return Net().GetArrivalCount() > nBefore; });
    }
    CNetwork m_cBob;
};

TEST_F(SyncThreePlayersTest, AnyPlayersMessageIsTakenFromTheLowestVisibleSlot) {
    ASSERT_TRUE(JoinBob());
    const int nBob = Net().FindPlayerLocationByName("Bob", TRUE);
    const int nAnn = Net().FindPlayerLocationByName("Ann", FALSE);
    ASSERT_GE(nAnn, 0);
    ASSERT_GT(nBob, nAnn);
    ASSERT_EQ(Net().GetPlayerID(nBob), 0u) << "Bob is not visible here yet";
    ASSERT_TRUE(SendAsk(m_cBob, 2));
    SHORT nSlot = -1;
    DWORD nSize = 0;
    EXPECT_EQ(Layer().FetchMessageFromAnyPlayer('R', 'D', nSlot, nSize), nullptr) << "Bob is not looked at";

    Net().MakePlayersVisible();
    m_cBob.MakePlayersVisible();
    ASSERT_NE(Net().GetPlayerID(nBob), 0u);
    ASSERT_TRUE(SendAsk(m_cPeer, 1));
    ASSERT_TRUE(Pump([&] {
        return Net().PeekSpecificMessage("Ann", 'R', 'D') && Net().PeekSpecificMessage("Bob", 'R', 'D');
    }));
    for (const int nExpected : {nAnn, nBob}) {
        BYTE* p = Layer().FetchMessageFromAnyPlayer('R', 'D', nSlot, nSize);
        ASSERT_NE(p, nullptr) << nExpected;
        EXPECT_EQ(nSlot, nExpected);
        ASSERT_EQ(nSize, 4u);
        EXPECT_EQ(p[3], nExpected == nAnn ? 1 : 2);
        delete[] p;
    }
    EXPECT_EQ(Layer().FetchMessageFromAnyPlayer('R', 'D', nSlot, nSize), nullptr);
}

}  // namespace
