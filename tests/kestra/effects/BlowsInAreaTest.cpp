// Blows and deaths of creatures standing in an area, brought by the blows
// and spells that reach them as messages and run by their ticks: what a
// hit does to the tooltip shown over its creature and how hard a session
// hits a member, the sparkles a statue's shatter throws, who hears a death, a fallen
// member who stops seeing for the party, a stranger who keeps the time it
// died, and the place a body takes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EffectEntry.h"
#include "QueuedMessages.h"
#include "areas/AreaListSlots.h"
#include "creatures/CreatureWalkTestSupport.h"
#include "effects/GameEffect.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "projectiles/Particle.h"
#include "rules/DerivedStats.h"
#include "script/AITrigger.h"
#include "ui/VntCursor.h"

namespace {

constexpr DWORD STATE_DEAD = 0x800;
constexpr WORD OPCODE_DAMAGE = 12;
constexpr WORD OPCODE_SLEEP = 39;
constexpr WORD OPCODE_PETRIFY = 134;
constexpr LONG COLD = 0x20000;

class BlowsInAreaTest : public CreatureAreaTest {
public:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        Game()->m_cOptions.m_nTovaniRange = 1;
    }
    void TearDown() override {
        DropMessages();
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        CreatureAreaTest::TearDown();
    }
    // A hall of 100 by 30 squares: room enough to stand out of hearing.
    std::vector<std::string> Rows() override { return Room(100, 30); }

    // A creature of the area with hit points and a maximum, seen.
    CWalker* Standing(const POINT& pt, SHORT nHitPoints = 20, BYTE nEA = 128) {
        CWalker* p = Placed(pt);
        p->m_typeAI.m_nEA = nEA;
        p->SetBaseHitPoints(nHitPoints);
        p->m_derivedStats.m_nMaxHitPoints = p->m_lastDerivedStats.m_nMaxHitPoints = nHitPoints;
        p->m_nSightingCountdown = 32;
        return p;
    }
    // An effect sent to the creature from a point, as a weapon, a
    // projectile or a spell sends it, and what it brings about delivered;
    // posted only.
    void Send(CGameSprite* p, WORD nOpcode, LONG nParam1, LONG nParam2, const POINT& ptFrom, WORD nTiming = 1) {
        Post(p, nOpcode, nParam1, nParam2, ptFrom, nTiming);
        Deliver();
    }
    void Post(CGameSprite* p, WORD nOpcode, LONG nParam1, LONG nParam2, const POINT& ptFrom, WORD nTiming) {
        ITEM_EFFECT e = Entry(nOpcode, nParam1, nParam2);
        e.durationType = nTiming;
        e.duration = 60;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, ptFrom, -1, p->m_pos);
        m_pApp->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, p->m_id, p->m_id), 0);
    }
    void Deliver() {
        m_pArea->UpdateSortedLists();
        for (int i = 0; i < 4 && !m_pApp->m_cMessageHandler.m_lMessages.IsEmpty(); i++) {
            m_pApp->m_cMessageHandler.ProcessMessages();
        }
    }
    // Ticks of every creature of the area, the messages they post delivered.
    void Run(int nTicks) {
        for (int i = 0; i < nTicks; i++) {
            for (CWalker* p : m_aWalkers) {
                if (p->m_pArea != nullptr) Tick(p);
            }
            Deliver();
            m_pArea->UpdateSortedLists();
        }
    }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // The sparkles standing in the area's back list, once the area has
    // taken in its new objects.
    std::vector<CGameSparkle*> Sparkles() {
        m_pArea->UpdateSortedLists();
        std::vector<CGameSparkle*> a;
        for (POSITION pos = m_pArea->m_lVertSort[CGameObject::LIST_BACK].GetHeadPosition(); pos != nullptr;) {
            const LONG nId = SlotToId(m_pArea->m_lVertSort[CGameObject::LIST_BACK].GetNext(pos));
            CGameObject* pObject = nullptr;
            if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
                continue;
            }
            if (CGameSparkle* pSparkle = dynamic_cast<CGameSparkle*>(pObject)) a.push_back(pSparkle);
            Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        }
        return a;
    }
    static BOOL Heard(CGameSprite* p, SHORT nTrigger, LONG nFrom) {
        for (POSITION pos = p->m_pendingTriggers.GetHeadPosition(); pos != nullptr;) {
            const CAITrigger* pTrigger = p->m_pendingTriggers.GetNext(pos);
            if (pTrigger->m_nId == nTrigger && pTrigger->m_object.m_nInstance == nFrom) return TRUE;
        }
        return FALSE;
    }
};

// A hit on the creature the pointer shows the tooltip of brings the
// tooltip its new hit points.
TEST_F(BlowsInAreaTest, AHitRefreshesTheTooltipShownOverItsCreature) {
    if (m_pApp->m_pCursor == nullptr) m_pApp->m_pCursor = new CVntCursor();
    CWalker* pMember = Standing(Centre(10, 10), 20, 2);
    JoinParty(pMember);
    pMember->m_sName = "Ysolde";
    const LONG nNoName = -1;
    memcpy(&pMember->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME), &nNoName, 4);
    // The pointer has rested over the member as long as a tooltip waits:
    // the area's tick asks the member for its pointer, which is then its
    // tooltip, and the next tick shows the game's pointer.
    m_pArea->m_iPicked = pMember->m_id;
    pMember->SetCursor(Game()->m_cOptions.m_nTooltips);
    CVntCursor* pCursor = m_pApp->m_pCursor;
    pCursor->SetCursor(Game()->m_nCurrentCursor, FALSE);
    ASSERT_EQ(pCursor->m_nCurrentCursor, CVNTCURSOR_TOOLTIP);
    ASSERT_STREQ(pCursor->m_cToolTip.GetLine2(), "20/20");
    Send(pMember, OPCODE_DAMAGE, 8, 0, Centre(11, 10));
    EXPECT_STREQ(pCursor->m_cToolTip.GetLine2(), "12/20");
    // A hit on another creature leaves it alone.
    CWalker* pOther = Standing(Centre(20, 10), 20, 2);
    JoinParty(pOther);
    Send(pOther, OPCODE_DAMAGE, 8, 0, Centre(21, 10));
    EXPECT_STREQ(pCursor->m_cToolTip.GetLine2(), "12/20");
}

// A party member hit in a session takes the damage share of the host's
// multiplayer settings, whatever this player's own difficulty; alone, the
// player's own.
TEST_F(BlowsInAreaTest, AMemberHitInASessionTakesTheSessionsDamageShare) {
    struct SCase {
        const char* szRoad;
        BOOL bSession;
        SHORT nLeft;
    };
    const SCase aCases[] = {{"in a session", TRUE, 5}, {"alone", FALSE, 15}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szRoad);
        CWalker* pMember = Standing(Centre(10 + 4 * static_cast<LONG>(c.bSession), 10), 20, 2);
        JoinParty(pMember);
        Game()->m_cOptions.m_nDifficultyMultiplier = -50;
        Game()->GetMultiplayerSettings()->m_nDifficultyModifier = 50;
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        m_pApp->cNetwork.m_bSessionHosting = c.bSession;
        m_pApp->cNetwork.m_idLocalPlayer = 1;
        pMember->m_remotePlayerID = 1;
        Send(pMember, OPCODE_DAMAGE, 10, 0, Centre(30, 10));
        EXPECT_EQ(pMember->GetBaseHitPoints(), c.nLeft);
    }
}

// A statue struck down shatters, and two bursts of sparkles fly from half
// its body's height, one toward the blow's side and one away: of stone for
// a petrified creature, of ice for a frozen one.
TEST_F(BlowsInAreaTest, AStatueStruckDownShattersInSparklesThrownBothWays) {
    struct SCase {
        const char* szRoad;
        WORD nOpcode;
        LONG nParam1;
        LONG nParam2;
    };
    const SCase aCases[] = {{"petrified", OPCODE_PETRIFY, 0, 0}, {"frozen by cold", OPCODE_DAMAGE, 40, COLD}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szRoad);
        const size_t nBefore = Sparkles().size();
        CWalker* p = Standing(Centre(10, 10));
        Send(p, c.nOpcode, c.nParam1, c.nParam2, Centre(14, 10), 0);
        ASSERT_EQ(p->GetBaseState() & STATE_DEAD, 0u) << "a statue";
        ASSERT_EQ(Sparkles().size(), nBefore);
        const POINT ptBlow = Centre(12, 14);
        Send(p, OPCODE_DAMAGE, 5, 0, ptBlow);
        EXPECT_NE(p->GetBaseState() & STATE_DEAD, 0u);
        std::vector<CGameSparkle*> a = Sparkles();
        a.erase(a.begin(), a.begin() + static_cast<long>(nBefore));
        ASSERT_EQ(a.size(), 2u);
        for (const CGameSparkle* pSparkle : a) {
            EXPECT_EQ(pSparkle->m_wType, CGameSparkle::TYPE_EXPLOSION);
            EXPECT_EQ(pSparkle->m_pos.x, p->m_pos.x);
            EXPECT_EQ(pSparkle->m_posZ, 30) << "half the body's 60";
            EXPECT_EQ(pSparkle->m_nBaseGravity, 100);
        }
        EXPECT_EQ(a[0]->m_ptExplosion.x, -a[1]->m_ptExplosion.x);
        EXPECT_EQ(a[0]->m_ptExplosion.y, -a[1]->m_ptExplosion.y);
        EXPECT_TRUE((a[0]->m_ptExplosion.x == ptBlow.x && a[0]->m_ptExplosion.y == ptBlow.y) ||
                    (a[1]->m_ptExplosion.x == ptBlow.x && a[1]->m_ptExplosion.y == ptBlow.y));
    }
}

// Those within hearing of a death hear of it, from the one who died; one
// beyond hearing does not.
TEST_F(BlowsInAreaTest, ThoseWithinHearingHearOfADeath) {
    CWalker* pDying = Standing(Centre(10, 10), 5);
    CWalker* pNear = Standing(Centre(14, 12));
    CWalker* pFar = Standing(Centre(95, 10));
    const LONG nRange = pDying->GetHearingRange();
    ASSERT_LT(14 * 16 - 10 * 16, nRange);
    ASSERT_GT(95 * 16 - 10 * 16, nRange);
    Send(pDying, OPCODE_DAMAGE, 20, 0, Centre(11, 10));
    ASSERT_NE(pDying->GetBaseState() & STATE_DEAD, 0u);
    EXPECT_TRUE(Heard(pNear, 74, pDying->m_id));
    EXPECT_FALSE(Heard(pFar, 74, pDying->m_id));
    EXPECT_FALSE(Heard(pNear, 74, pNear->m_id));
}

// A fallen party member no longer sees for the party; a stranger whose file
// asks for it keeps the game time it died, another keeps none.
TEST_F(BlowsInAreaTest, AFallenMemberStopsSeeingAndAStrangerKeepsTheTimeOfDeathWhenAsked) {
    CWalker* pMember = Standing(Centre(10, 10), 20, 2);
    JoinParty(pMember);
    m_pArea->m_cVisibility.AddCharacter(pMember->m_pos, pMember->m_id, pMember->GetVisibleTerrainTable());
    ASSERT_TRUE(m_pArea->m_cVisibility.IsViewer(pMember->m_id));
    struct SCase {
        DWORD nFlags;
        bool bKept;
    };
    std::vector<std::pair<CWalker*, bool>> aStrangers;
    for (const SCase& c : {SCase{0x2, true}, SCase{0, false}, SCase{0x1, false}}) {
        CWalker* p = Standing(Centre(20 + 4 * static_cast<LONG>(aStrangers.size()), 10), 5);
        memcpy(&p->BaseStat(CGAMESPRITE_BASESTATS_FLAGS), &c.nFlags, 4);
        aStrangers.push_back({p, c.bKept});
    }
    Game()->m_worldTime.m_gameTime = 4321;
    for (const auto& c : aStrangers) {
        Send(c.first, OPCODE_DAMAGE, 20, 0, Centre(11, 10));
        ASSERT_NE(c.first->GetBaseState() & STATE_DEAD, 0u);
        EXPECT_EQ(c.first->m_nTimeOfDeath, c.second ? 4321u : 0u);
    }
    // The last of the party falls after them: nobody dies in a defeat.
    Send(pMember, OPCODE_DAMAGE, 40, 0, Centre(11, 10));
    ASSERT_NE(pMember->GetBaseState() & STATE_DEAD, 0u);
    EXPECT_FALSE(m_pArea->m_cVisibility.IsViewer(pMember->m_id)) << "a dead member sees nothing";
    EXPECT_EQ(pMember->m_nTimeOfDeath, 0u) << "a member's death is not kept";
}

// A creature that dies where it stood goes to the back list, and its
// square is left free with a body's mark on it; one that lay asleep on the
// back list already stays there, its square freed and marked the same way.
TEST_F(BlowsInAreaTest, ABodyLiesWhereItFellWhetherItStoodOrLayAsleep) {
    struct SCase {
        const char* szRoad;
        bool bAsleep;
    };
    for (const SCase& c : {SCase{"standing", false}, SCase{"asleep", true}}) {
        SCOPED_TRACE(c.szRoad);
        const POINT ptCell = {10 + 10 * static_cast<LONG>(c.bAsleep), 10};
        CWalker* p = Standing(Centre(ptCell.x, ptCell.y), 5);
        Run(2);
        if (c.bAsleep) {
            Send(p, OPCODE_SLEEP, 0, 0, Centre(11, 10), 0);
            Run(20);
            ASSERT_EQ(p->GetVertListType(), CGameObject::LIST_BACK) << "asleep, it lies";
        }
        ASSERT_NE(Cell(ptCell), 0) << "it holds its square";
        ASSERT_FALSE(LyingMark(ptCell));
        Send(p, OPCODE_DAMAGE, 20, 0, Centre(ptCell.x + 1, ptCell.y));
        ASSERT_NE(p->GetBaseState() & STATE_DEAD, 0u);
        EXPECT_EQ(p->GetVertListType(), CGameObject::LIST_BACK);
        EXPECT_EQ(Cell(ptCell), 0) << "the body leaves the square free";
        EXPECT_TRUE(LyingMark(ptCell));
        EXPECT_EQ(p->m_derivedStats.m_generalState & 0x1, 0u) << "it is down for good";
    }
}

}  // namespace
