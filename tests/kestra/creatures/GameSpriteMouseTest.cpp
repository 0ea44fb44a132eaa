// Clicks and the pointer over a creature: selecting party members, attack
// orders given once, the ground behind a creature nobody sees, the pointer by
// the pending action, and the health word and hit points of the tooltip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CreatureRulesTestSupport.h"
#include "effects/GameEffect.h"
#include "screens/VntScreenWorld.h"
#include "ui/VntCursor.h"

namespace {

// Written into m_typeAI.m_nEA to make a creature hostile; the tests below use 128 for a neutral
// creature and 2 for a party member in the same field.
constexpr BYTE EA_ENEMY = 255;

// The tests call a creature's mouse methods directly and read the outcome from state that Game()
// holds: the group with its orders, the targeting mode and cursor, and the visible area. A test
// sets that state by hand, clicks, and compares; where an order must reach a creature, it also
// runs the message handler.
class GameSpriteMouseTest : public CreatureRulesTest {
protected:
    void SetUp() override {
        CreatureRulesTest::SetUp();
        // The pointer and tooltip tests read their results from this cursor, so one has to exist
        // before a test body runs. One that is already there is kept.
        if (m_pApp->m_pCursor == nullptr) m_pApp->m_pCursor = new CVntCursor();
    }
    void TearDown() override {
        // Selection, party count and targeting mode belong to Game() and not to this fixture, so
        // they are put back here, before the base class tears down.
        Game()->m_group.RemoveAll();
        Game()->m_nCharacters = 0;
        Game()->m_nTargetingMode = 0;
        CreatureRulesTest::TearDown();
    }
    // A creature the party sees.
    CGameSprite* Seen(const char* szFile) {
        CGameSprite* p = Make(SampleFile(szFile));
        // A countdown above zero makes the creature count as seen. With 0 a click on it is taken
        // as a click on the ground, as ACreatureNobodySeesIsTheGround shows.
        if (p != nullptr) p->m_nSightingCountdown = 32;
        return p;
    }
    // A party member in the next portrait slot.
    // Selection takes members standing in the area on screen.
    CGameSprite* Member(const char* szFile) {
        CGameSprite* p = Seen(szFile);
        if (p == nullptr) return nullptr;
        // The first member creates the area and makes it the visible one; later members of the
        // same test join it there. The pointer starts null for each test because gtest builds a
        // new fixture object every time.
        if (m_pArea == nullptr) {
            m_pArea = AddArea("AR0100");
            Game()->m_visibleArea = m_pArea->m_nAreaIndex;
        }
        // The x comes from the party count before this member joins: a count of 0 gives 100, 1
        // gives 140, 2 gives 180, so members do not stand on one point.
        p->AddToArea(m_pArea, {100 + 40 * Game()->m_nCharacters, 100}, 0, CGameObject::LIST_FRONT);
        JoinParty(p);
        return p;
    }
    // Counts the orders of one kind that the group has recorded; an nAction of -1 matches any
    // action id. The list keeps growing until a test clears it, so counts taken after several
    // clicks are running totals.
    int Orders(CGameGroupOrder::Kind nKind, SHORT nAction = -1) {
        int n = 0;
        for (const CGameGroupOrder& c : Game()->m_group.m_lOrders) {
            if (c.m_nKind == nKind && (nAction == -1 || c.m_cAction.m_nId == nAction)) n++;
        }
        return n;
    }
    // The ids come in the group's own order, so comparing the whole vector checks the order of the
    // selection as well as its members.
    std::vector<LONG> Selected() {
        std::vector<LONG> a;
        Game()->m_group.GetMemberIds(a);
        return a;
    }
    // Clicks share this point wherever the creature stands: the target is the object whose
    // OnActionButton is called, not what lies under the point.
    const POINT m_pt = {100, 100};
    CGameArea* m_pArea = nullptr;
};

TEST_F(GameSpriteMouseTest, AClickOnAPartyMemberSelectsItAlone) {
    CGameSprite* pFirst = Member("QRANGER");
    CGameSprite* pSecond = Member("QCLERIC");
    ASSERT_NE(pSecond, nullptr);
    pFirst->OnActionButton(m_pt);
    EXPECT_EQ(Selected(), std::vector<LONG>({pFirst->m_id}));
    pSecond->OnActionButton(m_pt);
    EXPECT_EQ(Selected(), std::vector<LONG>({pSecond->m_id})) << "the other one is no longer selected";

    // The Ctrl check is skipped when there is no world screen. The second member is selected at
    // this point, so adding the first gives two; the flag is dropped again so that the click
    // further down is a plain one.
    if (CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())) {
        pWorld->m_bCtrlDown = TRUE;
        pFirst->OnActionButton(m_pt);
        pWorld->m_bCtrlDown = FALSE;
        EXPECT_EQ(Selected().size(), 2u) << "Ctrl adds";
    }

    // The selection is emptied first, since a refused click may leave an earlier selection
    // standing and the check for an empty one would then prove nothing.
    Game()->m_group.RemoveAll();
    pFirst->m_bMoraleBroken = TRUE;
    pFirst->OnActionButton(m_pt);
    EXPECT_TRUE(Selected().empty()) << "a member whose morale broke is not selected";
}

// In a session a click on a member that another player leads sends the
// selection to it when it stands in view; with nothing selected, or with the
// member in another area, the view goes to the member's area instead.
TEST_F(GameSpriteMouseTest, AClickOnAnotherPlayersMemberSendsTheSelectionOrTheView) {
    CGameSprite* pOwn = Member("QRANGER");
    CGameSprite* pTheirs = Member("QCLERIC");
    ASSERT_NE(pTheirs, nullptr);
    CNetwork& cNet = m_pApp->cNetwork;
    cNet.m_bSessionOpen = TRUE;
    // Who leads a member is told by comparing its player id with the local one, so the local id
    // plus one is enough to stand for another player.
    pOwn->m_remotePlayerID = static_cast<LONG>(cNet.GetLocalPlayerID());
    pTheirs->m_remotePlayerID = static_cast<LONG>(cNet.GetLocalPlayerID()) + 1;
    // Kept because the second click below moves the view to another area.
    const BYTE nHere = Game()->m_visibleArea;

    Game()->SelectCharacter(pOwn->m_id, FALSE);
    pTheirs->OnActionButton(m_pt);
    EXPECT_EQ(Orders(CGameGroupOrder::ACTION, 180), 1) << "the selection walks to it";
    EXPECT_EQ(Selected(), std::vector<LONG>({pOwn->m_id}));

    // The same click now meets a member outside the visible area, so the selection made above is
    // dropped and the view changes instead of a second walk order being given.
    CGameArea* pThere = AddArea("AR0200");
    pTheirs->RemoveFromArea();
    pTheirs->AddToArea(pThere, {100, 100}, 0, CGameObject::LIST_FRONT);
    pTheirs->OnActionButton(m_pt);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Game()->m_visibleArea, pThere->m_nAreaIndex) << "the view follows it";

    // TearDown of this fixture resets neither the visible area nor the session flag, so the test
    // puts both back itself.
    Game()->m_visibleArea = nHere;
    cNet.m_bSessionOpen = FALSE;
}

TEST_F(GameSpriteMouseTest, SelectAllTakesTheMembersOfTheVisibleAreaAndLeavesTheOthers) {
    CGameSprite* pFirst = Member("QRANGER");
    CGameSprite* pSecond = Member("QCLERIC");
    CGameSprite* pAway = Member("QRANGER");
    ASSERT_NE(pAway, nullptr);
    // The third member stands in another area, selected from before.
    pAway->Select();
    // It moves away after being selected, so select-all has to take a member out of the selection
    // as well as put the two others in.
    pAway->RemoveFromArea();
    pAway->AddToArea(AddArea("AR0200"), {100, 100}, 0, CGameObject::LIST_FRONT);
    Game()->SelectAllCharacters(FALSE);
    EXPECT_EQ(Selected(), (std::vector<LONG>{pFirst->m_id, pSecond->m_id}));
    EXPECT_TRUE(pFirst->m_bSelected && pSecond->m_bSelected);
    EXPECT_FALSE(pAway->m_bSelected);
    EXPECT_EQ(Game()->m_cButtonArray.m_nState, 109) << "the action bar of several members";
    Game()->SelectAllCharacters(FALSE);
    EXPECT_EQ(Selected().size(), 2u) << "a second select-all keeps them selected";
}

TEST_F(GameSpriteMouseTest, SelectKeepsPortraitOrderAndUnselectLeaves) {
    CGameSprite* pFirst = Member("QRANGER");
    CGameSprite* pSecond = Member("QCLERIC");
    ASSERT_NE(pSecond, nullptr);
    // Selected in reverse on purpose: a group that merely appended would give second, first, while
    // portrait order gives first, second.
    pSecond->Select();
    pFirst->Select();
    EXPECT_EQ(Selected(), std::vector<LONG>({pFirst->m_id, pSecond->m_id}));
    EXPECT_TRUE(pFirst->m_bSelected);
    EXPECT_TRUE(pFirst->m_bJustSelected);
    pFirst->Unselect();
    EXPECT_EQ(Selected(), std::vector<LONG>({pSecond->m_id}));
    EXPECT_FALSE(pFirst->m_bSelected);
}

TEST_F(GameSpriteMouseTest, ACreatureNobodySeesIsTheGround) {
    CGameSprite* pMember = Member("QRANGER");
    CGameSprite* pWolf = Make(SampleFile("WOLF"));
    ASSERT_NE(pWolf, nullptr);
    pWolf->m_typeAI.m_nEA = EA_ENEMY;
    // The wolf is hostile, so if it were seen the click would give an attack; the MOVE order and
    // the absence of an ACTION order show that the countdown of 0 decides.
    pWolf->m_nSightingCountdown = 0;
    Game()->m_group.Add(pMember->m_id);
    pWolf->OnActionButton(m_pt);
    EXPECT_EQ(Orders(CGameGroupOrder::MOVE), 1) << "walked to the point";
    EXPECT_EQ(Orders(CGameGroupOrder::ACTION), 0);
}

TEST_F(GameSpriteMouseTest, TwoClicksOnOneEnemyGiveOneAttack) {
    CGameSprite* pMember = Member("QRANGER");
    CGameSprite* pWolf = Seen("WOLF");
    ASSERT_NE(pWolf, nullptr);
    pWolf->m_typeAI.m_nEA = EA_ENEMY;
    Game()->m_group.Add(pMember->m_id);
    // This click stores the wolf in m_idLastClick, and the next click on the same creature then
    // adds no order, so the count stays at 1.
    pWolf->OnActionButton(m_pt);
    pWolf->OnActionButton(m_pt);
    EXPECT_EQ(Orders(CGameGroupOrder::ACTION, 3), 1);
    EXPECT_EQ(Game()->m_idLastClick, pWolf->m_id);
    // A quick weapon chosen in between orders the attack again.
    pMember->SetQuickWeaponButton(1, CButtonData());
    pMember->m_quickWeapons[1].m_abilityRef.m_slot = 36;
    pMember->m_quickWeapons[1].m_abilityRef.m_abilityIndex = 0;
    pMember->SelectQuickWeapon(1);
    // Whatever mode choosing the weapon left behind is cleared, so the next click is again one
    // without a pending action. It raises the running total from 1 to 2, and the repeat after it
    // leaves it at 2.
    Game()->m_nTargetingMode = 0;
    pWolf->OnActionButton(m_pt);
    EXPECT_EQ(Orders(CGameGroupOrder::ACTION, 3), 2);
    pWolf->OnActionButton(m_pt);
    EXPECT_EQ(Orders(CGameGroupOrder::ACTION, 3), 2);
}

TEST_F(GameSpriteMouseTest, AClickOnAnEnemySendsEverySelectedMemberAgainstIt) {
    CGameSprite* aMembers[] = {Member("QRANGER"), Member("QCLERIC"), Member("QRANGER")};
    CGameSprite* pWolf = Seen("WOLF");
    // A second wolf from the same file gives the members another creature of the same kind to
    // confuse with the target, which the instance check at the end would catch.
    CGameSprite* pOtherWolf = Seen("WOLF");
    ASSERT_NE(pOtherWolf, nullptr);
    for (CGameSprite* p : {pWolf, pOtherWolf}) p->m_typeAI.m_nEA = EA_ENEMY;
    for (CGameSprite* p : aMembers) Game()->m_group.Add(p->m_id);
    // Without a pending action, and with the action bar's attack armed.
    for (SHORT nMode : {0, 2}) {
        for (CGameSprite* p : aMembers) p->ClearActions(FALSE);
        // Without this the second round would click the creature clicked last and, by the rule for
        // repeated clicks, might order nothing. The queues are emptied for the same reason: an
        // attack left from the first round would pass as a new one.
        Game()->m_idLastClick = CGameObjectArray::INVALID_INDEX;
        Game()->m_nTargetingMode = nMode;
        Game()->m_nTargetingCursor = 12;
        pWolf->OnActionButton(m_pt);
        // The members' queues are examined after the messages have been processed, because the
        // orders reach them that way.
        m_pApp->m_cMessageHandler.ProcessMessages();
        EXPECT_EQ(Game()->m_nTargetingMode, 0) << "mode " << nMode;
        for (CGameSprite* p : aMembers) {
            // An ASSERT and not an EXPECT, because the head of the queue is dereferenced right
            // after.
            ASSERT_FALSE(p->m_actionQueue.IsEmpty()) << "mode " << nMode;
            const CAIAction* pFirst = p->m_actionQueue.GetHead();
            EXPECT_EQ(pFirst->m_nId, 3) << "mode " << nMode;
            // This wolf, not the first of its kind the member finds.
            EXPECT_EQ(pFirst->GetTarget().m_nInstance, pWolf->m_id) << "mode " << nMode;
        }
    }
}

TEST_F(GameSpriteMouseTest, APendingActionEndsOnItsTargetUnlessTheClickWouldDoNothing) {
    CGameSprite* pMember = Member("QRANGER");
    CGameSprite* pWolf = Seen("WOLF");
    ASSERT_NE(pWolf, nullptr);
    Game()->m_group.Add(pMember->m_id);
    // nModeAfter is 2 when the action is still pending after the click and 0 when it has ended;
    // nActions counts the ACTION orders given by that one click.
    struct SCase {
        CGameSprite* pTarget;
        BYTE nCursor;
        SHORT nModeAfter;
        int nActions;
    };
    const SCase aCases[] = {
        {pMember, 12, 2, 0},                       // attacking oneself alone: still pending
        {pWolf, 12, 0, 1},   {pMember, 40, 2, 0},  // stealing from oneself
        {pWolf, 36, 0, 1},   {pWolf, 20, 0, 0},    // the game uses the pending ability
    };
    for (const SCase& c : aCases) {
        // A row may end the pending action or leave an order behind, so both are set up anew
        // before the next click.
        Game()->m_group.m_lOrders.clear();
        Game()->m_nTargetingMode = 2;
        Game()->m_nTargetingCursor = c.nCursor;
        c.pTarget->OnActionButton(m_pt);
        // The cast prints the cursor as a number; a BYTE would go into the message as a character.
        EXPECT_EQ(Game()->m_nTargetingMode, c.nModeAfter) << int(c.nCursor);
        EXPECT_EQ(Orders(CGameGroupOrder::ACTION), c.nActions) << int(c.nCursor);
    }
}

TEST_F(GameSpriteMouseTest, ThePointerFollowsThePendingAction) {
    CGameSprite* pMember = Member("QRANGER");
    CGameSprite* pWolf = Seen("WOLF");
    ASSERT_NE(pWolf, nullptr);
    Game()->m_group.Add(pMember->m_id);
    Game()->m_cOptions.m_nTooltips = 30;
    CVntCursor* pCursor = m_pApp->m_pCursor;
    struct SCase {
        CGameSprite* pOver;
        BYTE nEA;
        SHORT nMode;
        BYTE nPending;
        int nCursor;
        BOOL bGrey;
    };
    // The pointer shown need not equal the pending number: on the wolf in mode 2, pending 36 shows
    // 40 and pending 255 shows 20. Over the member itself pending 36 and 12 keep their pointer but
    // turn it grey.
    const SCase aCases[] = {
        {pWolf, EA_ENEMY, 0, 0, 12, FALSE},   {pWolf, 128, 0, 0, 18, FALSE},        {pMember, 2, 0, 0, 0, FALSE},
        {pWolf, EA_ENEMY, 2, 36, 40, FALSE},  {pMember, 2, 2, 36, 40, TRUE},        {pMember, 2, 2, 12, 12, TRUE},
        {pWolf, EA_ENEMY, 2, 255, 20, FALSE}, {pWolf, EA_ENEMY, 1, 255, 20, FALSE}, {pWolf, EA_ENEMY, 3, 0, 6, FALSE},
    };
    for (const SCase& c : aCases) {
        c.pOver->m_typeAI.m_nEA = c.nEA;
        Game()->m_nTargetingMode = c.nMode;
        Game()->m_nTargetingCursor = c.nPending;
        // No row expects pointer 1, so a SetCursor that changed nothing would fail. Grey is
        // switched off because a row before may have left it on.
        pCursor->SetCursor(1, TRUE);
        pCursor->SetGreyScale(FALSE);
        c.pOver->SetCursor(0);
        EXPECT_EQ(pCursor->m_nCurrentCursor, c.nCursor) << c.nMode << "/" << int(c.nPending);
        EXPECT_EQ(pCursor->m_bGreyScale, c.bGrey) << c.nMode << "/" << int(c.nPending);
    }
    pMember->m_typeAI.m_nEA = 2;
}

// A neutral creature clicked to talk waits for the leader, facing it, while
// the leader walks up; a leader outside the party and its familiars has
// nobody talk.
TEST_F(GameSpriteMouseTest, ACreatureClickedToTalkWaitsForTheLeader) {
    CGameSprite* pLeader = Member("QRANGER");
    CGameSprite* pOther = Member("QCLERIC");
    // Made with Seen and not Member, so it can lead the group without belonging to the party.
    CGameSprite* pAlly = Seen("QRANGER");
    CGameSprite* pWolf = Seen("WOLF");
    ASSERT_TRUE(pOther != nullptr && pAlly != nullptr && pWolf != nullptr);
    pWolf->m_typeAI.m_nEA = 128;
    struct SCase {
        const char* szWhat;
        CGameSprite* pFirst;
        SHORT nMode;
        BYTE nPending;
        BOOL bTalks;
    };
    const SCase aCases[] = {
        {"a click without a pending action", pLeader, 0, 0, TRUE},
        {"the talk cursor", pLeader, 2, 18, TRUE},
        {"a leader outside the party", pAlly, 0, 0, FALSE},
        {"the talk cursor, a leader outside the party", pAlly, 2, 18, FALSE},
    };
    for (const SCase& c : aCases) {
        Game()->m_group.RemoveAll();
        Game()->m_group.m_lOrders.clear();
        Game()->m_group.Add(c.pFirst->m_id);
        // With a second member selected behind the leader, a count of one order shows that the
        // leader alone is sent to talk.
        if (c.pFirst == pLeader) Game()->m_group.Add(pOther->m_id);
        // The rows that talk come first, so their wait of 150 and their talker would otherwise
        // still be there when the rows with FALSE expect none.
        pWolf->m_nTalkWait = 0;
        pWolf->m_talkerId = CGameObjectArray::INVALID_INDEX;
        Game()->m_nTargetingMode = c.nMode;
        Game()->m_nTargetingCursor = c.nPending;
        pWolf->OnActionButton(m_pt);
        m_pApp->m_cMessageHandler.ProcessMessages();
        EXPECT_EQ(pWolf->m_nTalkWait, c.bTalks ? 150 : 0) << c.szWhat;
        EXPECT_EQ(pWolf->m_talkerId, c.bTalks ? pLeader->m_id : CGameObjectArray::INVALID_INDEX) << c.szWhat;
        EXPECT_EQ(Orders(CGameGroupOrder::ACTION), c.bTalks ? 1 : 0) << c.szWhat;
        // When nobody talks the mode is left as it was, so a pending talk cursor stays at 2; a
        // talk that starts ends it at 0.
        EXPECT_EQ(Game()->m_nTargetingMode, c.bTalks ? 0 : c.nMode) << c.szWhat;
    }
}

TEST_F(GameSpriteMouseTest, HealthWordsByShareOfHitPoints) {
    struct SCase {
        SHORT nCurrent;
        SHORT nMax;
        LONG nWord;
    };
    // The rows sit on both sides of the borders at three quarters, half and a quarter, and the
    // border itself belongs to the lower word: 76 of 100 gives 2944, 75 gives 2945, 50 gives 2946
    // and 25 gives 2947.
    const SCase aCases[] = {
        {40, 40, 2943},
        {76, 100, 2944},
        {75, 100, 2945},
        {51, 100, 2945},
        {50, 100, 2946},
        {26, 100, 2946},
        {25, 100, 2947},
        {0, 100, 2947},
        {-5, 100, 2947},
        // Without maximum hit points there is no share to tell, but none of
        // none is full health.
        {0, 0, 2943},
        {5, 0, -1},
        {3, -2, -1},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(CGameSprite::GetHealthWordRef(c.nCurrent, c.nMax), c.nWord) << c.nCurrent << "/" << c.nMax;
    }
}

// A member's tooltip gives its hit points, and question marks for them
// while an effect in its list hides them.
TEST_F(GameSpriteMouseTest, AMembersTooltipHidesItsHitPointsWhileAnEffectDoes) {
    CGameSprite* pMember = Member("QRANGER");
    ASSERT_NE(pMember, nullptr);
    CVntCursor* pCursor = m_pApp->m_pCursor;
    // Each call has the creature fill the cursor's tooltip again and joins its two lines with a
    // bar, so a search finds the text on whichever line it stands.
    auto Shown = [&]() {
        pMember->GetTooltip(nullptr);
        return std::string(static_cast<LPCSTR>(pCursor->m_cToolTip.GetLine1())) + "|" +
               static_cast<LPCSTR>(pCursor->m_cToolTip.GetLine2());
    };
    // The expected text is built from the creature's own values, so the test does not depend on
    // the numbers in the sample file.
    const std::string sNumbers =
        std::to_string(pMember->GetBaseHitPoints()) + "/" + std::to_string(pMember->m_derivedStats.m_nMaxHitPoints);
    EXPECT_NE(Shown().find(sNumbers), std::string::npos) << Shown();
    ITEM_EFFECT e;
    // Zeroed before ClearItemEffect so that no field is left undefined, whichever ones that call
    // fills.
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, 282);
    e.duration = 60;
    pMember->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), 1, TRUE, TRUE);
    EXPECT_NE(Shown().find("?/?"), std::string::npos) << Shown();
}

}  // namespace
