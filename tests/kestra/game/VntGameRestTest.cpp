// Resting the party and its death on a game of the sample data: who may
// rest, how long and how much a rest heals, which dream it shows, the
// client's rate limit, and the countdown from the party's death to the
// game-over panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "SampleGameTestSupport.h"
#include "areas/GameArea.h"
#include "areas/Weather.h"
#include "creatures/CreatureSpells.h"
#include "creatures/GameSprite.h"
#include "game/VntKeymap.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "screens/VntScreenChapter.h"
#include "screens/VntScreenWorld.h"
#include "script/VariableHash.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

TEST(RestRules, TheHealRateByClassAndLevel) {
    struct {
        BYTE nClass, nLevel1, nLevel2, nLevel3;
        LONG nRate;
    } aCases[] = {
        {3, 1, 0, 0, 24},  {3, 5, 0, 0, 100}, {11, 1, 0, 0, 24}, {8, 7, 2, 0, 43},
        {17, 1, 1, 3, 62}, {6, 9, 0, 0, 0},   {6, 10, 0, 0, 43}, {12, 12, 0, 0, 81},
        {2, 20, 0, 0, 0},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CVntGame::GetRestHealRate(c.nClass, c.nLevel1, c.nLevel2, c.nLevel3), c.nRate)
            << int(c.nClass) << " " << int(c.nLevel1);
    }
}

TEST(RestRules, MembersTooFarApartCannotRest) {
    struct {
        POINT ptTo;
        BOOL bApart;
    } aCases[] = {{{600, 0}, TRUE}, {{500, 0}, FALSE}, {{-512, 0}, FALSE}, {{0, 400}, TRUE},
                  {{0, 384}, FALSE}, {{0, -385}, TRUE}, {{400, 300}, TRUE}};
    for (const auto& c : aCases) {
        EXPECT_EQ(CVntGame::IsRestDistanceApart(POINT{1000, 1000}, POINT{1000 + c.ptTo.x, 1000 + c.ptTo.y}), c.bApart)
            << c.ptTo.x << "," << c.ptTo.y;
    }
}

TEST(RestRules, TheDreamOfAChapter) {
    struct {
        LONG nDream, nNext, nChapter;
        BOOL bShown;
        int nRandom;
        LONG nChosen;
    } aCases[] = {
        {-1, -1, 3, FALSE, 0, -1},  // no dream left
        {1, 2, 3, FALSE, 1, 2},     // an earlier chapter's dream always
        {1, 2, 3, TRUE, 1, 2},
        {2, 3, 3, FALSE, 0, 3},     // this chapter's, one time in three
        {2, 3, 3, FALSE, 1, 2},
        {2, 3, 3, FALSE, 2, 2},
        {2, 3, 3, FALSE, 3, 3},
        {2, 3, 3, TRUE, 0, 2},      // never right after a dream
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CVntGame::ChooseDream(c.nDream, c.nNext, c.nChapter, c.bShown, c.nRandom), c.nChosen)
            << c.nNext << " " << c.nRandom << " " << c.bShown;
    }
}

class VntGameRestTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        m_pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(m_pArea, nullptr);
        // The sample area's wolves would interrupt a rest at random; the
        // encounters have their own tests.
        m_pArea->m_rest.m_enabled = 0;
        for (int i = 0; i < 2; i++) {
            m_aMembers[i] = AddMember(m_pArea, POINT{300, 260});
            ASSERT_NE(m_aMembers[i], nullptr);
        }
        // No area on screen: no rest encounter interrupts the rests here.
        Game()->m_visibleArea = static_cast<BYTE>((m_pArea->m_nAreaIndex + 1) % CVNTGAME_MAX_AREAS);
    }
    CGameArea* m_pArea = nullptr;
    CGameSprite* m_aMembers[2] = {};
};

TEST_F(VntGameRestTest, APartyRestsOnlyTogether) {
    struct {
        POINT ptSecond;
        BOOL bMay;
        LONG nReason;
    } aCases[] = {{{900, 260}, FALSE, 16457}, {{800, 260}, TRUE, 15358}, {{300, 660}, FALSE, 16457}};
    for (const auto& c : aCases) {
        m_aMembers[1]->m_pos = c.ptSecond;
        LONG nReason = -1;
        // Any area: the sample area's own type is not the point here.
        EXPECT_EQ(Game()->CanRestParty(nReason, TRUE, FALSE), c.bMay) << c.ptSecond.x << "," << c.ptSecond.y;
        EXPECT_EQ(nReason, c.nReason) << c.ptSecond.x << "," << c.ptSecond.y;
    }
    // The rest script action asks only whether the party is together.
    m_aMembers[1]->m_pos = POINT{300, 260};
    LONG nReason = -1;
    EXPECT_TRUE(Game()->CanRestParty(nReason, FALSE, TRUE));
    // Without the leader's right nobody rests.
    Game()->m_defaultPermissions.SetPermission(CGamePermission::LEADER, 0);
    EXPECT_FALSE(Game()->CanRestParty(nReason, TRUE, FALSE));
    EXPECT_EQ(nReason, 17198);
}

// The screens' check wants a restful area and a rented room any area; a save
// refused for enemies near gives its own text, any other refusal the plain
// one.
TEST_F(VntGameRestTest, TheAreaAndTheSaveTestDecideTheScreensRest) {
    CGameSprite* pEnemy = PlaceFighter(m_pArea, POINT{400, 300});
    ASSERT_NE(pEnemy, nullptr);
    pEnemy->GetAIType()->m_nEA = 255;
    // The area's lists take the newcomer in, as its next tick would.
    m_pArea->UpdateSortedLists();
    const WORD nType = m_pArea->m_header.m_areaType;
    struct {
        const char* szWhat;
        WORD nAreaType;
        BOOL bAnyArea;
        SHORT nEnemyAwake;
        BYTE bCutScene;
        BOOL bMay;
        LONG nReason;
    } aCases[] = {
        {"a restful area", 0x20, FALSE, 0, 0, TRUE, 15358},
        {"an area not for resting", 0, FALSE, 0, 0, FALSE, 16499},
        {"a rented room there", 0, TRUE, 0, 0, TRUE, 15358},
        {"an enemy awake near", 0x20, FALSE, 30, 0, FALSE, 16500},
        {"an enemy awake, even in a rented room", 0, TRUE, 30, 0, FALSE, 16500},
        {"a cut scene", 0x20, FALSE, 0, 1, FALSE, 10309},
    };
    for (const auto& c : aCases) {
        m_pArea->m_header.m_areaType = static_cast<WORD>((nType & ~0x20) | c.nAreaType);
        pEnemy->m_nStayActiveTicks = c.nEnemyAwake;
        Game()->m_bCutScene = c.bCutScene;
        LONG nReason = -1;
        EXPECT_EQ(Game()->CanRestParty(nReason, c.bAnyArea, FALSE), c.bMay) << c.szWhat;
        EXPECT_EQ(nReason, c.nReason) << c.szWhat;
    }
    Game()->m_bCutScene = 0;
    pEnemy->m_nStayActiveTicks = 0;
    m_pArea->m_header.m_areaType = nType;
}

// A creature anywhere in the game, party member or not, whose derived state
// holds either of the two bits holds the party's rest back, whatever else
// the answer would have been.
TEST_F(VntGameRestTest, ACreatureAnywhereMayHoldThePartysRestBack) {
    CGameSprite* pStranger = PlaceFighter(m_pArea, POINT{1500, 900});
    ASSERT_NE(pStranger, nullptr);
    struct {
        const char* szWhat;
        CGameSprite* pHolder;
        DWORD dwState;
        POINT ptSecond;
        BOOL bMay;
        LONG nReason;
    } aCases[] = {
        {"nobody holds it", pStranger, 0, {300, 260}, TRUE, 15358},
        {"a stranger's first bit", pStranger, 0x1000000, {300, 260}, FALSE, 10309},
        {"a stranger's second bit", pStranger, 0x2000000, {300, 260}, FALSE, 10309},
        {"a member's own", m_aMembers[0], 0x2000000, {300, 260}, FALSE, 10309},
        {"the party apart as well", pStranger, 0x1000000, {900, 260}, FALSE, 10309},
        {"the party apart only", pStranger, 0, {900, 260}, FALSE, 16457},
    };
    for (const auto& c : aCases) {
        m_aMembers[1]->m_pos = c.ptSecond;
        DWORD& dwState = c.pHolder->m_derivedStats.m_generalState;
        const DWORD dwBefore = dwState;
        dwState |= c.dwState;
        LONG nReason = -1;
        EXPECT_EQ(Game()->CanRestParty(nReason, TRUE, FALSE), c.bMay) << c.szWhat;
        EXPECT_EQ(nReason, c.nReason) << c.szWhat;
        dwState = dwBefore;
    }
}

TEST_F(VntGameRestTest, APlainRestPassesEightHoursAndDreamsOnlyFromChapterOne) {
    struct {
        LONG nChapter;
        LONG nDreamAfter;
    } aCases[] = {{0, 0}, {2, 1}};
    for (const auto& c : aCases) {
        SetGlobal("CHAPTER", c.nChapter);
        SetGlobal("DREAM", 0);
        Game()->m_bDreamShown = FALSE;
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        m_pApp->SelectScreen(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
        Game()->RestParty(255, 1, FALSE);
        EXPECT_EQ(Game()->m_worldTime.m_gameTime - nBefore, 8u * 4500u) << c.nChapter;
        // Dream 1 belongs to an earlier chapter than 2: it always shows.
        EXPECT_EQ(Game()->GetVariables()->FindKey("DREAM")->m_nValue, c.nDreamAfter) << c.nChapter;
        m_pApp->m_cMessageHandler.ProcessMessages();
    }
}

TEST_F(VntGameRestTest, ARestCutShortByAnEncounterEndsWithinTheHourWithTheAreasCreaturesAround) {
    // The creatures of the area (its spawned ones among them) in both kinds
    // of list.
    auto creatures = [this]() {
        size_t n = 0;
        for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
            for (CPtrList* pList : {&m_pArea->m_lVertSort[nList], &m_pArea->m_lVertSortAdd[nList]}) {
                POSITION pos = pList->GetHeadPosition();
                while (pos != nullptr) {
                    const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
                    CGameObject* p = nullptr;
                    if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) !=
                        CGameObjectArray::SUCCESS) {
                        continue;
                    }
                    if (p->GetObjectType() == CGameObject::TYPE_SPRITE) n++;
                    Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                }
            }
        }
        return n;
    };
    ASSERT_GT(m_pArea->m_rest.m_nCreatures, 0u) << "the sample area names its rest creatures";
    m_pArea->m_rest.m_enabled = 1;
    m_pArea->m_rest.m_dayChance = 100;
    m_pArea->m_rest.m_nightChance = 100;
    Game()->m_visibleArea = m_pArea->m_nAreaIndex;
    m_pApp->SelectScreen(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
    const size_t nBefore = creatures();
    const DWORD nTimeBefore = Game()->m_worldTime.m_gameTime;
    Game()->RestParty(255, 1, FALSE);
    EXPECT_LT(Game()->m_worldTime.m_gameTime - nTimeBefore, 4500u) << "no eight hours pass";
    EXPECT_GT(creatures(), nBefore);
    m_pApp->m_cMessageHandler.ProcessMessages();
}

TEST_F(VntGameRestTest, TheNextDreamStopsAtTheChapterAndAtTheLastDream) {
    struct {
        LONG nChapter;
        LONG nFrom;
        LONG nNext;
    } aCases[] = {{0, 0, -1}, {1, 0, 1}, {3, 0, 1}, {3, 1, -1}, {3, -1, 1}};
    for (const auto& c : aCases) {
        SetGlobal("CHAPTER", c.nChapter);
        LONG n = c.nFrom;
        CScreenChapter::GetNextDream(n);
        EXPECT_EQ(n, c.nNext) << c.nChapter << " " << c.nFrom;
    }
}

// Before the party lies down its ready healing spells go to the wounded
// members this machine controls: the wound is smaller when the rest begins,
// so a healing rest lasts eight hours where the wound alone needed sixteen.
// A member who is whole, dead or another player's costs nobody a spell.
TEST_F(VntGameRestTest, BeforeARestTheReadyHealsGoToTheWoundedMembersControlledHere) {
    CGameSprite* pCleric = CGameSprite::CreateFromResource(CResRef("QCLERIC"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                           CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
    ASSERT_NE(pCleric, nullptr);
    pCleric->JoinGame();
    pCleric->AddToArea(m_pArea, POINT{320, 260}, 0, CGameObject::LIST_FRONT);
    ASSERT_TRUE(Game()->AddCharacterToParty(pCleric->GetId(), -1));
    CGameSprite* pWounded = m_aMembers[1];
    const SHORT nMax = static_cast<SHORT>(pWounded->m_derivedStats.m_nMaxHitPoints);
    ASSERT_GT(nMax, 10);
    auto Casts = [pCleric]() {
        for (const CGameStatsRes& c : pCleric->m_stats.m_aSpells) {
            if (c.m_cResRef.IsEqualText("QHEAL")) return static_cast<int>(c.m_nCount);
        }
        return 0;
    };
    struct {
        const char* szCase;
        SHORT nLost;
        BOOL bDead;
        BOOL bClient;
        BOOL bOtherPlayers;
        BOOL bUntilHealed;
        SHORT nHealedBySpell;
        DWORD nHours;
    } aCases[] = {
        {"a plain rest", 10, FALSE, FALSE, FALSE, FALSE, 8, 8},
        {"a healing rest", 8, FALSE, FALSE, FALSE, TRUE, 8, 8},
        {"whole", 0, FALSE, FALSE, FALSE, FALSE, 0, 8},
        {"dead", 10, TRUE, FALSE, FALSE, FALSE, 0, 8},
        {"a client's own member", 10, FALSE, TRUE, FALSE, FALSE, 8, 0},
        {"another player's member", 10, FALSE, TRUE, TRUE, FALSE, 0, 0},
    };
    const DWORD nLocal = m_pApp->cNetwork.m_idLocalPlayer.load();
    for (const auto& c : aCases) {
        CMemorizedSpell* pHeal = new CMemorizedSpell{};
        pHeal->m_spellId = CResRef("QHEAL");
        pHeal->m_flags = CMemorizedSpell::FLAG_MEMORIZED;
        pCleric->m_memorizedSpellsPriest[0].AddTail(pHeal);
        pWounded->SetBaseHitPoints(static_cast<SHORT>(nMax - c.nLost));
        if (c.bDead) pWounded->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
        m_pApp->cNetwork.m_bSessionOpen = c.bClient;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        pCleric->m_remotePlayerID = static_cast<LONG>(nLocal);
        pWounded->m_remotePlayerID = static_cast<LONG>(c.bOtherPlayers ? nLocal + 1 : nLocal);
        g_bRestUntilHealed = c.bUntilHealed;
        const int nCastsBefore = Casts();
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        m_pApp->SelectScreen(CScreenWorld::Get());
        Game()->Rest(255, 1, FALSE);
        EXPECT_EQ(pWounded->GetBaseHitPoints(), nMax - c.nLost + c.nHealedBySpell) << c.szCase;
        EXPECT_EQ(Casts() - nCastsBefore, c.nHealedBySpell > 0 ? 1 : 0) << c.szCase;
        EXPECT_EQ(Game()->m_worldTime.m_gameTime - nBefore, c.nHours * 4500u) << c.szCase;
        g_bRestUntilHealed = FALSE;
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        pWounded->m_derivedStats.m_generalState &= ~CDERIVEDSTATS_STATE_DEAD;
        m_pApp->m_cMessageHandler.ProcessMessages();
        if (POSITION pos = pCleric->m_memorizedSpellsPriest[0].Find(pHeal)) {
            pCleric->m_memorizedSpellsPriest[0].RemoveAt(pos);
            delete pHeal;
        }
    }
}

// How long the party rests and what each member heals. A healing rest heals
// everyone whole: eight hours when nobody misses more than a hit point,
// sixteen when the wounds fit one period's healing, and a period more for
// each period's healing they need beyond it. A plain rest lasts eight hours
// and heals each member by the rest's own amount. The fighters add nothing
// to the period's healing: it is the rest's amount alone.
TEST_F(VntGameRestTest, ARestLastsAndHealsAsTheWoundsAndItsKindAsk) {
    struct {
        const char* szCase;
        BOOL bUntilHealed;
        LONG nSecond;
        SHORT aLost[2];
        DWORD nHours;
        SHORT aLostAfter[2];
    } aCases[] = {
        {"a healing rest of a whole party", TRUE, 1, {0, 0}, 8, {0, 0}},
        {"a healing rest missing one hit point", TRUE, 1, {1, 0}, 8, {0, 0}},
        {"a healing rest of one period's wounds", TRUE, 4, {3, 0}, 16, {0, 0}},
        {"a healing rest of three periods' wounds", TRUE, 4, {5, 4}, 32, {0, 0}},
        {"a plain rest heals one", FALSE, 1, {10, 0}, 8, {9, 0}},
        {"a plain rest heals its amount", FALSE, 3, {10, 2}, 8, {7, 0}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        SHORT aMax[2] = {};
        for (int i = 0; i < 2; i++) {
            aMax[i] = static_cast<SHORT>(m_aMembers[i]->m_derivedStats.m_nMaxHitPoints);
            ASSERT_GT(aMax[i], 10);
            m_aMembers[i]->SetBaseHitPoints(static_cast<SHORT>(aMax[i] - c.aLost[i]));
        }
        g_bRestUntilHealed = c.bUntilHealed;
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        m_pApp->SelectScreen(CScreenWorld::Get());
        Game()->Rest(255, c.nSecond, FALSE);
        g_bRestUntilHealed = FALSE;
        EXPECT_EQ(Game()->m_worldTime.m_gameTime - nBefore, c.nHours * 4500u);
        m_pApp->m_cMessageHandler.ProcessMessages();
        for (int i = 0; i < 2; i++) EXPECT_EQ(aMax[i] - m_aMembers[i]->GetBaseHitPoints(), c.aLostAfter[i]) << i;
    }
}

TEST_F(VntGameRestTest, AClientAsksTheHostAtMostOnceIn2500Ms) {
    CKestraMessage* pMessage = m_pApp->GetKestraMessage();
    struct {
        DWORD nAt;
        BOOL bSent;
    } aTurns[] = {{10000, TRUE}, {12499, FALSE}, {12500, TRUE}, {14999, FALSE}, {15000, TRUE}, {15001, FALSE}};
    for (const auto& t : aTurns) EXPECT_EQ(pMessage->TakeRestRequestTurn(t.nAt), t.bSent) << t.nAt;
}

// The host holds each client to that limit, a request coming early by up
// to the transport's resend interval (a lost one is resent after 3200 ms and
// reaches the host together with the next): two at once, no third; a new
// player in the slot starts afresh.
TEST_F(VntGameRestTest, TheHostTakesAClientsRequestsAtTheClientsLimitWithRoomForOneResend) {
    CKestraMessage* pMessage = m_pApp->GetKestraMessage();
    struct {
        SHORT nSlot;
        DWORD nPlayer;
        DWORD nAt;
        BOOL bTaken;
    } aArrivals[] = {
        {1, 101, 10000, TRUE},  {1, 101, 10000, TRUE}, {1, 101, 10000, FALSE}, {1, 101, 11799, FALSE},
        {1, 101, 11800, TRUE},  {2, 102, 11800, TRUE}, {1, 105, 11800, TRUE},  {1, 105, 11800, TRUE},
        {1, 105, 11800, FALSE}, {1, 105, 30000, TRUE}, {1, 105, 30000, TRUE},  {1, 105, 30000, FALSE},
    };
    for (const auto& a : aArrivals) {
        EXPECT_EQ(pMessage->TakeRestRequestFrom(a.nSlot, a.nPlayer, a.nAt), a.bTaken)
            << "slot " << a.nSlot << " player " << a.nPlayer << " at " << a.nAt;
    }
}

ULONGLONG s_nPeerLogNow = 0;
ULONGLONG PeerLogClock() { return s_nPeerLogNow; }

// The lines of a captured log that hold the text.
std::vector<std::string> LinesWith(const std::string& sLog, const char* szText) {
    std::istringstream cLog(sLog);
    std::vector<std::string> a;
    for (std::string s; std::getline(cLog, s);) {
        if (s.find(szText) != std::string::npos) a.push_back(s);
    }
    return a;
}

// The rests a client asks for are its doing: each writes its lines (one per
// member and the hours passed) within that client's twenty a minute, whether
// the host rests at once or keeps the request until it is free, and what
// they leave out is counted once the minute is over. The host's own rest
// writes its lines whatever its players did.
TEST_F(VntGameRestTest, AClientsRestsWriteWithinItsLinesAndTheHostsOwnAlways) {
    struct {
        const char* szCase;
        DWORD nPlayer;
        BOOL bBusy;
        DWORD nEarlier;  // lines the client caused before, this minute
        size_t nRestLines;
        long nLeftOut;
    } aCases[] = {
        // Two rests, three lines each; the third request's refusal is left out.
        {"taken at once", 201, FALSE, 14, 6, 1},
        // The two taken requests make one kept rest, run once the host is
        // free: its first line is the client's twentieth.
        {"kept for a busy host", 202, TRUE, 18, 1, 2},
    };
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CNetwork& cNet = m_pApp->cNetwork;
    s_nPeerLogNow = 7200000;
    CPeerLog::SetClock(PeerLogClock);
    const BYTE aRequest[] = {0xFF, 'r', 'R', 1, 0, 0, 0, 0, 0};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        cNet.m_bSessionOpen = TRUE;
        cNet.m_bSessionHosting = TRUE;
        cNet.m_nServiceProvider = 1;
        cNet.SetVisiblePlayer(0, 100, "Hal");
        cNet.SetVisiblePlayer(1, c.nPlayer, "Ann");
        cNet.SetHostSlot(0);
        cNet.SetLocalSlot(0);
        DWORD* pReady = Game()->m_cMultiplayerSettings.m_pnPlayerReady;
        pReady[0] = 100;
        pReady[1] = c.nPlayer;
        m_pApp->SelectScreen(pWorld);
        testing::internal::CaptureStderr();
        for (DWORD i = 0; i < c.nEarlier; i++) {
            CPeerLog::LogOfKind(1, c.nPlayer, i, "Thing %u of the client refused by the test", static_cast<unsigned>(i));
        }
        pWorld->m_bInDialog = c.bBusy;
        for (int i = 0; i < 3; i++) m_pApp->m_cMessageHandler.DispatchPacket(1, aRequest, sizeof(aRequest));
        pWorld->m_bInDialog = FALSE;
        pWorld->UpdateRestAndDeath(Game());
        const std::string sClients = testing::internal::GetCapturedStderr();
        EXPECT_EQ(LinesWith(sClients, "Rest: ").size(), c.nRestLines) << sClients;
        EXPECT_FALSE(pWorld->m_bRestPending);
        testing::internal::CaptureStderr();
        Game()->RestParty(255, 1, FALSE);
        s_nPeerLogNow += CPeerLog::COUNT_INTERVAL_MS;
        CPeerLog::Flush();
        const std::string sAfter = testing::internal::GetCapturedStderr();
        EXPECT_EQ(LinesWith(sAfter, "Rest: member ").size(), 2u) << sAfter;
        EXPECT_EQ(LinesWith(sAfter, " hours passed").size(), 1u) << sAfter;
        const auto aLeftOut = LinesWith(sAfter, "left out");
        ASSERT_EQ(aLeftOut.size(), 1u) << sAfter;
        EXPECT_EQ(aLeftOut[0], "Player slot 1: " + std::to_string(c.nLeftOut) +
                                   " more lines were left out, past 20 lines in a minute");
        m_pApp->m_cMessageHandler.ProcessMessages();
        cNet.m_bSessionOpen = FALSE;
        cNet.m_bSessionHosting = FALSE;
        pReady[0] = 0;
        pReady[1] = 0;
        s_nPeerLogNow += CPeerLog::COUNT_INTERVAL_MS;
    }
    CPeerLog::SetClock(nullptr);
}

TEST_F(VntGameRestTest, ThePartysDeathLeadsToTheGameOverPanelAfterTheCountdown) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    m_pApp->SelectScreen(m_pApp->GetScreen(KESTRA_SCREEN_OPTIONS));
    // The pointer was over a door of the area on screen.
    ASSERT_NE(m_pApp->m_pCursor, nullptr);
    m_pApp->m_pCursor->SetCursor(30, TRUE);
    Game()->m_nCurrentCursor = 30;
    Game()->m_visibleArea = m_pArea->m_nAreaIndex;
    m_pArea->m_bPicked = TRUE;
    Game()->BeginPartyDeath();
    EXPECT_EQ(m_pApp->m_pCursor->m_nCurrentCursor, 0) << "the plain pointer";
    EXPECT_EQ(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_NORMAL);
    EXPECT_FALSE(m_pArea->m_bPicked) << "nothing under the pointer any more";
    Game()->m_visibleArea = static_cast<BYTE>((m_pArea->m_nAreaIndex + 1) % CVNTGAME_MAX_AREAS);
    EXPECT_EQ(Game()->m_nGameOverCountdown, 150);
    for (int i = 0; i < 100; i++) pWorld->UpdateRestAndDeath(Game());
    EXPECT_EQ(Game()->m_nGameOverCountdown, 50);
    // A second death starts the countdown again.
    Game()->BeginPartyDeath();
    EXPECT_EQ(Game()->m_nGameOverCountdown, 150);
    for (int i = 0; i < 149; i++) pWorld->UpdateRestAndDeath(Game());
    EXPECT_FALSE(pWorld->m_bGameOverPanelOpen);
    EXPECT_EQ(Game()->m_nInputMode, 0x142) << "cut-scene input until the end";
    pWorld->UpdateRestAndDeath(Game());
    EXPECT_EQ(m_pApp->GetActiveScreen(), pWorld) << "back to the world screen";
    EXPECT_EQ(Game()->m_bCutScene, 0);
    pWorld->UpdateRestAndDeath(Game());
    EXPECT_TRUE(pWorld->m_bGameOverPanelOpen);
    EXPECT_TRUE(pWorld->m_bPaused);
    EXPECT_EQ(Game()->m_nInputMode, 0x1000);
}

// The countdown is 150 game ticks, ten seconds: with the application's 30
// updates a second the clock moves on every second update, and so does the
// countdown (the updates are numbered as the application numbers them).
// Counting every update would end it after five seconds.
TEST_F(VntGameRestTest, TheCountdownAfterThePartysDeathLastsTenSecondsOfUpdates) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    m_pApp->SelectScreen(m_pApp->GetScreen(KESTRA_SCREEN_OPTIONS));
    const int nFirst = m_pApp->m_nUpdateTicks.load();
    Game()->BeginPartyDeath();
    constexpr int UPDATES_PER_SECOND = 30;
    int nUpdates = 0;
    while (Game()->m_nGameOverCountdown > 0 && nUpdates < 60 * UPDATES_PER_SECOND) {
        m_pApp->m_nUpdateTicks++;
        nUpdates++;
        pWorld->UpdateRestAndDeath(Game());
        if (nUpdates == 5 * UPDATES_PER_SECOND) {
            EXPECT_GT(Game()->m_nGameOverCountdown, 0) << "still counting after five seconds";
        }
    }
    EXPECT_EQ(nUpdates, 10 * UPDATES_PER_SECOND);
    EXPECT_EQ(m_pApp->GetActiveScreen(), pWorld) << "back to the world screen at the end";
    pWorld->UpdateRestAndDeath(Game());
    EXPECT_TRUE(pWorld->m_bGameOverPanelOpen);
    m_pApp->m_nUpdateTicks = nFirst;
}

TEST_F(VntGameRestTest, TheHostsWeatherStartsOnAClient) {
    CKestraMessage* pMessage = m_pApp->GetKestraMessage();
    CWeather* pWeather = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_pWeather;
    Game()->m_visibleArea = static_cast<BYTE>(m_pArea->m_nAreaIndex);
    Game()->m_cOptions.m_bWeather = TRUE;
    m_pArea->m_header.m_areaType |= CVantorel::AREA_TYPE_WEATHER;
    const BYTE aRain[] = {0xFF, 'W', 'w', 0x01, 0x00};
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    EXPECT_FALSE(pMessage->OnWeather(1, aRain, sizeof(aRain))) << "the host makes its own weather";
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    EXPECT_FALSE(pMessage->OnWeather(0, aRain, 4)) << "cut short";
    EXPECT_EQ(pWeather->GetWeatherBits() & 3, 0);
    EXPECT_TRUE(pMessage->OnWeather(0, aRain, sizeof(aRain)));
    EXPECT_EQ(pWeather->GetWeatherBits() & 3, 1);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

}  // namespace

namespace {

TEST(ChapterTextTiming, NeverFasterThan833MsALine) {
    struct {
        DWORD nTotal;
        LONG nSpan;
        DWORD nPerLine;
    } aCases[] = {{50 * 100, 20, 833}, {20000, 10, 2000}, {8330, 10, 833}, {8329, 10, 833}, {0, 5, 833}};
    for (const auto& c : aCases) {
        EXPECT_EQ(CScreenChapter::GetTimePerLine(c.nTotal, c.nSpan), c.nPerLine) << c.nTotal << " " << c.nSpan;
    }
}

TEST_F(VntGameRestTest, ChapterAndDreamTextsShowTheirPanelOrAreRefused) {
    auto* pChapter = static_cast<CScreenChapter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHAPTER));
    pChapter->OnThreadsStarted();
    ASSERT_TRUE(pChapter->m_cUIManager.m_bLoaded);
    struct {
        LONG nChapter;
        DWORD nPanel;
    } aChapters[] = {{9, 8}, {12, 8}, {-2, 0}, {3, 3}};
    for (const auto& c : aChapters) {
        SetGlobal("CHAPTER", c.nChapter);
        EXPECT_TRUE(pChapter->StartChapter(CResRef("CHPTXT1"))) << c.nChapter;
        ASSERT_NE(pChapter->m_pMainPanel, nullptr);
        EXPECT_EQ(pChapter->m_pMainPanel->m_nID, c.nPanel) << c.nChapter;
        // Timed by its characters, never faster than 833 ms a line.
        EXPECT_GE(pChapter->m_nTimePerLine, CScreenChapter::MIN_MS_PER_LINE);
    }
    // A dream: panel 50 plus its number.
    SetGlobal("DREAM", 1);
    EXPECT_TRUE(pChapter->StartText(FALSE, CString()));
    EXPECT_EQ(pChapter->m_pMainPanel->m_nID, 51u);
    EXPECT_EQ(pChapter->m_nTextType, CScreenChapter::TEXT_WORLD);
    // A dream whose panel the layout lacks is refused, not fatal.
    SetGlobal("DREAM", 40);
    EXPECT_FALSE(pChapter->StartText(TRUE, CString()));
    EXPECT_EQ(pChapter->m_pMainPanel->m_nID, 51u) << "the screen stays as it was";
    // Single play: Done goes back to the world screen.
    SetGlobal("DREAM", 1);
    ASSERT_TRUE(pChapter->StartText(FALSE, CString()));
    m_pApp->SelectScreen(pChapter);
    pChapter->OnDoneButtonClick();
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
    EXPECT_EQ(pChapter->m_pTextList, nullptr);
    // A chapter whose panel the layout lacks is refused the same way.
    pChapter->m_cUIManager.RemovePanel(3);
    SetGlobal("CHAPTER", 3);
    CUIPanel* pBefore = pChapter->m_pMainPanel;
    EXPECT_FALSE(pChapter->StartChapter(CResRef("CHPTXT1")));
    EXPECT_EQ(pChapter->m_pMainPanel, pBefore) << "the screen stays as it was";
    EXPECT_EQ(pChapter->m_pTextList, nullptr);
    SetGlobal("CHAPTER", 4);
    EXPECT_TRUE(pChapter->StartChapter(CResRef("CHPTXT1"))) << "the other chapters still show";
    EXPECT_EQ(pChapter->m_pMainPanel->m_nID, 4u);
}

// The key map's Rest key on the world screen: a party standing together
// rests eight hours (here with the dream of an earlier chapter, which
// always shows); one standing apart does not rest.
TEST_F(VntGameRestTest, TheRestKeyOfTheWorldScreenRestsAPartyThatMay) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    Game()->LoadKeymap();
    const BYTE nRestKey = Game()->m_aKeymap[CVNTKEYMAP_REST];
    ASSERT_NE(nRestKey, 0);
    SetGlobal("CHAPTER", 2);
    SetGlobal("DREAM", 0);
    Game()->m_bDreamShown = FALSE;
    struct {
        POINT ptSecond;
        DWORD nPassed;
        BOOL bDream;
    } aCases[] = {{{900, 260}, 0, FALSE}, {{310, 260}, 8u * 4500u, TRUE}};
    for (const auto& c : aCases) {
        m_pApp->SelectScreen(pWorld);
        m_aMembers[1]->m_pos = c.ptSecond;
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        EXPECT_TRUE(pWorld->HandleKeymapAction(nRestKey));
        EXPECT_EQ(Game()->m_worldTime.m_gameTime - nBefore, c.nPassed) << c.ptSecond.x;
        EXPECT_EQ(Game()->GetVariables()->FindKey("DREAM")->m_nValue, c.bDream ? 1 : 0) << c.ptSecond.x;
        m_pApp->m_cMessageHandler.ProcessMessages();
    }
}

// Where a rest ends: a rest taken in a rented room goes back to the world
// with every tile drawn anew; one that puts up a dream leaves the dream on
// screen; a plain rest on the world screen stays there.
TEST_F(VntGameRestTest, ARestEndsOnTheWorldScreenUnlessItsDreamIsShown) {
    auto* pChapter = static_cast<CScreenChapter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHAPTER));
    pChapter->OnThreadsStarted();
    ASSERT_TRUE(pChapter->m_cUIManager.m_bLoaded);
    CTalvikScreen* pStore = m_pApp->GetScreen(KESTRA_SCREEN_STORE);
    CTalvikScreen* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    struct {
        const char* szCase;
        CTalvikScreen* pFrom;
        LONG nChapter;
        BYTE bLeaveStores;
        CTalvikScreen* pEnd;
        BOOL bRedraw;
    } aCases[] = {
        {"rented room", pStore, 0, TRUE, pWorld, TRUE},
        {"dream in a rented room", pStore, 2, TRUE, pChapter, FALSE},
        {"dream on the world screen", pWorld, 2, FALSE, pChapter, FALSE},
        {"plain rest", pWorld, 0, FALSE, pWorld, FALSE},
    };
    for (const auto& c : aCases) {
        SetGlobal("CHAPTER", c.nChapter);
        SetGlobal("DREAM", 0);
        Game()->m_bDreamShown = FALSE;
        g_bAreaFullRedraw = FALSE;
        m_pApp->SelectScreen(c.pFrom);
        Game()->Rest(255, 1, c.bLeaveStores);
        EXPECT_EQ(m_pApp->GetActiveScreen(), c.pEnd) << c.szCase;
        EXPECT_EQ(g_bAreaFullRedraw.load(), c.bRedraw) << c.szCase;
        m_pApp->m_cMessageHandler.ProcessMessages();
    }
    g_bAreaFullRedraw = FALSE;
}

}  // namespace
