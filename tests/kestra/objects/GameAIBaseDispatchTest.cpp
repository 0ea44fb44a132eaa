// The action dispatch and the helpers the actions share: statuses by id, the
// dropped action, the inline cases, the target lookups with their type,
// reach and protection rules, spell names, effects for the party, ranges and
// the reaction value.
#include "ScriptedTestSupport.h"
#include "messages/MessageEffect.h"
#include "objects/GameAIBase.h"
#include "messages/KestraMessage.h"
#include "screens/VntScreenWorld.h"

namespace {

using DispatchTest = ScriptedTest;

// One row pairs an action id with the number ExecuteAction must answer: 2 for idle, -1 for
// ACTION_DONE and -2 for ACTION_ERROR.
struct SStatusCase {
    SHORT nId;
    SHORT nStatus;
};

// Joins the fixture to the parameter source, so a TEST_P body has both Make and Own and the row
// from GetParam.
class DispatchStatusTest : public ScriptedTest, public ::testing::WithParamInterface<SStatusCase> {};

// The answer must also be stored in m_nLastActionStatus, because a caller that goes through
// ProcessAction reads the status there, as the next test does.
TEST_P(DispatchStatusTest, AnswersAndKeepsTheStatus) {
    CGameAIBase* p = Make<CGameAIBase>();
    p->SetCurrAction(Own(GetParam().nId));
    EXPECT_EQ(p->ExecuteAction(), GetParam().nStatus);
    EXPECT_EQ(p->m_nLastActionStatus, GetParam().nStatus);
}

// 0 is idle, 1 belongs to creatures, 36 and the empty cases are done at once;
// ids without a case (2, 279 and on, negative ones) and ids whose bodies
// come with later work (7) fail; a body that finds nothing to do (30 with no
// scope, 61; 164 without a party) is done.
INSTANTIATE_TEST_SUITE_P(Cases, DispatchStatusTest,
                         ::testing::Values(SStatusCase{0, 2}, SStatusCase{1, -2}, SStatusCase{36, -1},
                                           SStatusCase{234, -1}, SStatusCase{246, -1}, SStatusCase{275, -1},
                                           SStatusCase{2, -2}, SStatusCase{279, -2}, SStatusCase{300, -2},
                                           SStatusCase{-4, -2}, SStatusCase{30, -1}, SStatusCase{7, -2},
                                           SStatusCase{61, -1}, SStatusCase{218, -2},
                                           SStatusCase{164, -1}));

// 178 does no work of its own when another action is queued: ExecuteAction takes the next one as
// current and carries it out before it returns. Here 36 is both the action left current and the
// one whose status comes back.
TEST_F(DispatchTest, ADroppedActionGivesWayInTheSameCallOnce) {
    CGameAIBase* p = Make<CGameAIBase>();
    p->SetCurrAction(Own(178));
    p->AddAction(Own(36));
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_currAction.m_nId, 36);

    // A second one in a row is carried out (done), and the driver moves on.
    p->SetCurrAction(Own(178));
    // The first 178 gives way to this one, and the exchange happens once per call, so this one
    // ends as done. ProcessAction then makes 7 current without running it: 7 answers -2, so a
    // stored status of done shows that it has not run yet.
    p->AddAction(Own(178));
    p->AddAction(Own(7));
    p->ProcessAction();
    EXPECT_EQ(p->m_nLastActionStatus, CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_currAction.m_nId, 7);
}

// ---- Inline cases ----

class CFakeCreature : public CGameSprite {
public:
    // The animation type is created here and handed to m_animation; the fake keeps no pointer to
    // it and does not delete it.
    explicit CFakeCreature(BYTE nSize = CGameAnimationType::PERSONAL_SPACE_DEFAULT) {
        CGameAnimationType* pAnimation = new CGameAnimationType();
        pAnimation->m_personalSpace = nSize;
        m_animation.SetAnimationType(pAnimation);
    }
    // Writes the reason down in place of the real reaction, so a test can check how often a pause
    // was asked for and with what value.
    void SetAutoPauseInfo(LONG nReason) override { m_aPauseReasons.push_back(nReason); }
    std::vector<LONG> m_aPauseReasons;
};

// Names the target by its id alone, with the seven specifiers left at zero. The action holds an id
// and no pointer, so the target needs its id before this is called.
CAIAction AtTarget(SHORT nId, const CGameObject* pTarget, LONG nParam1 = 0) {
    return CAIAction(nId, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->GetId()), nParam1, 0, 0);
}

// Each id is paired with a pointer to the one specifier byte it sets, so a single loop covers all
// seven actions.
TEST_F(DispatchTest, TheTypeActionsChangeEveryOneOfACreaturesSpecifiers) {
    CGameAIBase* p = Make<CGameAIBase>();
    struct SCase {
        SHORT nId;
        BYTE CAIObjectType::*pByte;
    } aCases[] = {{153, &CAIObjectType::m_nEA},    {154, &CAIObjectType::m_nGeneral},  {155, &CAIObjectType::m_nRace},
                  {156, &CAIObjectType::m_nClass}, {157, &CAIObjectType::m_nSpecific}, {158, &CAIObjectType::m_nGender},
                  {159, &CAIObjectType::m_nAlign}};
    for (const SCase& c : aCases) {
        // A fresh creature for each id keeps the byte changed by one action from showing up in the
        // checks of the next.
        CFakeCreature* pCreature = Make<CFakeCreature>();
        // Live and start begin with different values, 5 and 9, so that a start type left alone can
        // be told from one that was overwritten.
        pCreature->m_liveType = CAIObjectType(5, 5, 5, 5, 5, 5, 5);
        pCreature->m_startType = CAIObjectType(9, 9, 9, 9, 9, 9, 9);
        // 0x1C8 does not fit in a byte: 456 - 256 leaves 200, which is 0xC8, the value expected in
        // all three types.
        p->SetCurrAction(AtTarget(c.nId, pCreature, 0x1C8));
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE) << c.nId;
        EXPECT_EQ(pCreature->GetAIType()->*c.pByte, 0xC8) << c.nId << ": the low byte";
        EXPECT_EQ(pCreature->m_liveType.*c.pByte, 0xC8) << c.nId;
        EXPECT_EQ(pCreature->m_startType.*c.pByte, 0xC8) << c.nId;
        // After 153, for instance, the live type is 200 followed by six fives, and the start type
        // must match it byte for byte. A start type with just its own byte changed would still
        // hold nines here.
        for (const BYTE CAIObjectType::*pOther :
             {&CAIObjectType::m_nEA, &CAIObjectType::m_nGeneral, &CAIObjectType::m_nRace, &CAIObjectType::m_nClass,
              &CAIObjectType::m_nSpecific, &CAIObjectType::m_nGender, &CAIObjectType::m_nAlign}) {
            EXPECT_EQ(pCreature->m_startType.*pOther, pCreature->m_liveType.*pOther)
                << c.nId << ": the start specifier becomes the live one";
        }
    }

    // Only creatures are changed.
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    // The action answers done for a door too, so the status cannot show that nothing happened; the
    // door's own type has to be read.
    p->SetCurrAction(AtTarget(153, pDoor, 200));
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_NE(pDoor->GetAIType()->m_nEA, 200);
}

TEST_F(DispatchTest, HitPointsAreSetUpToTheMaximum) {
    CGameAIBase* p = Make<CGameAIBase>();
    CFakeCreature* pCreature = Make<CFakeCreature>();
    // The limit is taken from the derived stats, so it has to be set before the action runs.
    pCreature->m_derivedStats.m_nMaxHitPoints = 20;
    // 50 is cut to 20 and 7 is stored as given. -3 also stays -3: there is an upper limit but no
    // lower one.
    for (LONG n : {50, 7, -3}) {
        p->SetCurrAction(AtTarget(254, pCreature, n));
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(pCreature->GetBaseHitPoints(), n < 20 ? n : 20);
    }
}

TEST_F(DispatchTest, OnlyACreatureAsksForAScriptPause) {
    CFakeCreature* pCreature = Make<CFakeCreature>();
    // The creature runs the action on itself, so no target is involved; what decides between done
    // and error is the kind of object that runs it.
    pCreature->SetCurrAction(Own(218));
    EXPECT_EQ(pCreature->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pCreature->m_aPauseReasons, (std::vector<LONG>{0x100}));
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    pDoor->SetCurrAction(Own(218));
    EXPECT_EQ(pDoor->ExecuteAction(), CGameAIBase::ACTION_ERROR);
}

TEST_F(DispatchTest, AMasterAreaMustBeListedAndLoaded) {
    // Two areas are listed but just AR0100 is loaded below. AR0200 therefore fails although it is
    // in the table, and AR0300 is neither listed nor loaded.
    Game().m_cRuleTables.m_tMastArea.ParseText("2DA V1.0\n*\n   NAME\nAR0100 1\nAR0200 1\n");
    CGameArea* pArea = AddArea("AR0100");
    CGameAIBase* p = Make<CGameAIBase>();
    CAIAction c = Own(185);
    // The failing names come first, while m_pMasterArea is still null, so the check also shows
    // that a failure leaves the pointer alone.
    for (const char* szName : {"AR0300", "AR0200"}) {
        c.m_sParam1 = szName;
        p->SetCurrAction(c);
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_ERROR) << szName;
        EXPECT_EQ(Game().m_pMasterArea, nullptr) << szName;
    }
    c.m_sParam1 = "AR0100";
    p->SetCurrAction(c);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Game().m_pMasterArea, pArea);
}

// ---- Target lookups ----

class CFakeSound : public CGameObject {
public:
    // Derives straight from CGameObject and not from CGameAIBase, which makes it the object that a
    // lookup for TYPE_AIBASE has to turn down.
    CFakeSound() { m_objectType = TYPE_SOUND; }
};

TEST_F(DispatchTest, TheTargetMustBeOfTheTypeAsked) {
    CGameAIBase* p = Make<CGameAIBase>();
    CGameObject* pSound = Make<CFakeSound>();
    CGameObject* pContainer = Scripted(CGameObject::TYPE_CONTAINER);
    CGameObject* pDoor = Scripted(CGameObject::TYPE_DOOR);
    // Zero accepts any type. TYPE_AIBASE stands for a whole family, so a container passes although
    // its own type is another. TYPE_DOOR takes the door and refuses the container.
    struct SCase {
        BYTE nType;
        CGameObject* pTarget;
        BOOL bFound;
    } aCases[] = {{CGameObject::TYPE_AIBASE, pSound, FALSE},
                  {CGameObject::TYPE_AIBASE, pContainer, TRUE},
                  {0, pSound, TRUE},
                  {0, pContainer, TRUE},
                  {CGameObject::TYPE_DOOR, pContainer, FALSE},
                  {CGameObject::TYPE_DOOR, pDoor, TRUE}};
    for (const SCase& c : aCases) {
        // The action is not executed; it is set because GetTargetShare reads the target from the
        // current action.
        p->SetCurrAction(AtTarget(0, c.pTarget));
        CGameObject* pFound = p->GetTargetShare(c.nType);
        EXPECT_EQ(pFound != nullptr, c.bFound) << static_cast<int>(c.nType) << " " << c.pTarget->GetObjectType();
        // A found object comes with a share that must be given back under the same thread id. A
        // null result holds no share, so there is nothing to release.
        if (pFound != nullptr) Objects().ReleaseShare(pFound->GetId(), CGameObjectArray::THREAD_ASYNCH);
    }
}

TEST_F(DispatchTest, ACreatureUnderTheReachStateReachesFiveCellsAndNotSix) {
    CFakeCreature* pSelf = Make<CFakeCreature>();
    pSelf->m_pos = {8, 6};
    CFakeCreature* pNear = Make<CFakeCreature>();
    // Cells are 16 by 12 pixels and the creature stands in the middle of cell 0,0. This point is
    // the middle of cell 5,5, or 80 and 60 pixels away, which is 100 in a straight line. The far
    // one is 96 pixels away, yet it is the one refused, so reach cannot be straight-line distance.
    pNear->m_pos = {5 * 16 + 8, 5 * 12 + 6};
    CFakeCreature* pFar = Make<CFakeCreature>();
    pFar->m_pos = {6 * 16 + 8, 6};
    // Gives the share back before answering, so repeated calls leave none behind. After the
    // release the pointer is just compared with null and not followed.
    auto reaches = [&](CGameObject* pTarget) {
        CGameObject* pFound =
            pSelf->GetObjectShareOfType(CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->GetId()), CGameObject::TYPE_SPRITE);
        if (pFound != nullptr) Objects().ReleaseShare(pFound->GetId(), CGameObjectArray::THREAD_ASYNCH);
        return pFound != nullptr;
    };
    EXPECT_TRUE(reaches(pFar)) << "without the state anything is in reach";
    // This bit turns the reach limit on; the check before it shows that the far creature is found
    // while the bit is clear.
    pSelf->m_derivedStats.m_generalState = 0x40000;
    EXPECT_TRUE(reaches(pNear));
    EXPECT_FALSE(reaches(pFar));
    // Makes the creature the only party member, in slot 0 of both the character and the portrait
    // list. The state bit stays set, so membership alone lifts the limit.
    Game().m_nCharacters = 1;
    Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = pSelf->GetId();
    EXPECT_TRUE(reaches(pFar)) << "a party member is not held back";
}

// The actions that take any object are held back by protection only: a
// creature under the reach state still hands a trigger to, or stops, an
// object six cells away.
TEST_F(DispatchTest, TheActionsOnAnyObjectIgnoreTheReachState) {
    CFakeCreature* pSelf = Make<CFakeCreature>();
    pSelf->m_pos = {8, 6};
    CFakeCreature* pFar = Make<CFakeCreature>();
    pFar->m_pos = {6 * 16 + 8, 6};
    pSelf->m_derivedStats.m_generalState = 0x40000;
    // The far creature stands where the lookup in the test before refused it, so done here shows
    // that these two ids do not go through the reach check.
    for (SHORT nId : {62, 133}) {
        pSelf->SetCurrAction(AtTarget(nId, pFar));
        EXPECT_EQ(pSelf->ExecuteAction(), -1) << nId;
    }
}

TEST_F(DispatchTest, ACreatureProtectedFromThisObjectIsNoTarget) {
    CGameAIBase* p = Make<CGameAIBase>();
    // The protection added below is matched against this type, the type of the object that is
    // looking, and not against the target's.
    p->m_typeAI = CAIObjectType(255, 4, 0, 0, 0, 0, 0, p->GetId());
    CFakeCreature* pCreature = Make<CFakeCreature>();
    // The first lookup has to succeed, otherwise the nulls at the end could have some other cause
    // than the protection.
    p->SetCurrAction(AtTarget(0, pCreature));
    CGameObject* pFound = p->GetTargetObjectShare();
    ASSERT_EQ(pFound, pCreature);
    Objects().ReleaseShare(pFound->GetId(), CGameObjectArray::THREAD_ASYNCH);
    // The zero in the first specifier matches any value, here 255, and the 4 matches the second.
    // The list holds pointers, so the entry is created with new.
    pCreature->m_derivedStats.m_cImmunitiesAIType.AddTail(new CAIObjectType(0, 4));
    EXPECT_EQ(p->GetTargetObjectShare(), nullptr);
    // Asking for type 0 lets any kind of object through, but it does not get round the protection.
    EXPECT_EQ(p->GetTargetShare(0), nullptr);
}

// ---- Spells ----

TEST(SpellNames, NumbersAndNamesTurnIntoEachOther) {
    // The thousands choose the prefix and the remainder is written with three digits: 2112 gives
    // SPWI and 112, 1003 gives SPPR and 003. 999 has no thousands and falls to MARW, as 4120 does.
    const struct {
        LONG nSpell;
        const char* szName;
    } aNames[] = {{2112, "SPWI112"}, {1003, "SPPR003"}, {3005, "SPIN005"}, {4120, "MARW120"}, {999, "MARW999"}};
    for (const auto& c : aNames) EXPECT_STREQ(CGameAIBase::GetSpellResRef(c.nSpell), c.szName) << c.nSpell;

    // The way back is no plain inverse. The prefix gives the thousands, the argument the hundreds,
    // and the last two characters the rest: SPIN005 with 1 is 3000 + 100 + 5. The hundreds digit
    // in the name is ignored, so MARW123 with 0 is 4023. Reading stops at a character that is no
    // digit: 2x counts as 2 and xx as 0.
    const struct {
        const char* szName;
        LONG nHundreds;
        LONG nSpell;
        const char* szUpper;
    } aIds[] = {{"SPIN005", 1, 3105, "SPIN005"}, {"sppr101", 1, 1101, "SPPR101"}, {"MARW123", 0, 4023, "MARW123"},
                {"spwi2x", 2, 2202, "SPWI2X"},   {"spwixx", 2, 2200, "SPWIXX"},   {"", 0, 4000, ""}};
    for (const auto& c : aIds) {
        // The function changes its argument, so each case needs a string variable of its own that
        // can be checked afterwards.
        CString sName = c.szName;
        EXPECT_EQ(CGameAIBase::GetSpellIdFromResRef(sName, c.nHundreds), c.nSpell) << c.szName;
        EXPECT_STREQ(sName, c.szUpper) << "upper-cased in place";
    }
}

// ---- Party, ranges, reaction ----

TEST_F(DispatchTest, APartyEffectGoesToEveryMemberInPortraitOrder) {
    CGameAIBase* p = Make<CGameAIBase>();
    std::vector<LONG> aMembers;
    for (int i = 0; i < 4; i++) {
        CFakeScripted* pMember = Scripted(CGameObject::TYPE_SPRITE);
        pMember->m_remotePlayerID = i % 2;  // two controlled by another machine
        aMembers.push_back(pMember->GetId());
        // The slots are filled from the last to the first, so the order of creation is the reverse
        // of the party order. Sending in order of creation would fail the check on the targets.
        Game().m_aCharacters[3 - i] = Game().m_aCharacterPortraits[3 - i] = pMember->GetId();
    }
    Game().m_nCharacters = 4;
    CGameEffect cEffect;
    cEffect.m_effectId = 17;
    p->ApplyEffectToParty(cEffect);
    // No session is open yet, so the remote ids make no difference and all four members get a
    // message.
    std::vector<CMessage*> aPosted = Queued(1);
    ASSERT_EQ(aPosted.size(), 4u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(aPosted[i]->m_targetId, Game().m_aCharacters[i]);
        EXPECT_EQ(aPosted[i]->m_sourceId, p->GetId());
        EXPECT_EQ(static_cast<CMessageAddEffect*>(aPosted[i])->m_pEffect->m_effectId, 17u);
    }
    // With local effects only, a session leaves out the members controlled
    // elsewhere.
    DropMessages();
    // The queue was emptied first, so the count below covers the second call alone: four members
    // less the two controlled elsewhere.
    Game().m_bLocalEffectsOnly = 1;
    OpenSession(0, TRUE);
    p->ApplyEffectToParty(cEffect);
    EXPECT_EQ(Queued(1).size(), 2u);
}

TEST_F(DispatchTest, SightAndHearingComeFromTheAreasRange) {
    CGameAIBase* p = Make<CGameAIBase>();
    // Both distances come from the same range of 14, with 32 units a step for sight (448) and 48
    // for hearing (672).
    EXPECT_EQ(p->GetVisualRange(), 14 * 32);
    EXPECT_EQ(p->GetHearingRange(), 14 * 48);
    const BYTE* pSight = p->GetVisibleTerrainTable();
    const BYTE* pHearing = p->GetHearingTerrainTable();
    for (int nCode = 0; nCode < 16; nCode++) {
        // 0xFF marks terrain that blocks and 5 is the cost of all other codes. Whatever blocks
        // sight blocks hearing too, while 8, 12 and 14 stop hearing alone.
        const BOOL bSightBlocked = nCode == 0 || nCode == 10 || nCode == 13;
        const BOOL bHearingBlocked = bSightBlocked || nCode == 8 || nCode == 12 || nCode == 14;
        EXPECT_EQ(pSight[nCode], bSightBlocked ? 0xFF : 5) << nCode;
        EXPECT_EQ(pHearing[nCode], bHearingBlocked ? 0xFF : 5) << nCode;
    }
}

TEST_F(DispatchTest, TheReactionAddsCharismaAndReputation) {
    CRuleTables& cRules = Game().m_cRuleTables;
    // The second line of each table is its default, used when no column fits: -7 for charisma and
    // -9 for reputation.
    cRules.m_tRModCHR.ParseText("2DA V1.0\n-7\n 1 2 3\nMOD -3 1 4\n");
    cRules.m_tRModRep.ParseText("2DA V1.0\n-9\n 1 2 3\nMOD 2 -2 5\n");
    CGameAIBase* p = Make<CGameAIBase>();
    CFakeCreature* pCreature = Make<CFakeCreature>();
    pCreature->m_derivedStats.m_nCHR = 3;
    pCreature->m_derivedStats.m_nReputation = 2;
    // The base is 10; charisma 3 picks the third column, 4, and reputation 2 picks the second, -2,
    // which makes 12.
    EXPECT_EQ(p->ComputeReaction(pCreature), 10 + 4 - 2);
    pCreature->m_derivedStats.m_nCHR = 0;
    EXPECT_EQ(p->ComputeReaction(pCreature), 10 - 7 - 2) << "outside the table its default";
    pCreature->m_typeAI.m_nEA = 2;
    // The party's reputation is stored times ten, so 30 picks column 3 and adds 5. The creature's
    // own value of 2 is no longer used.
    Game().m_nReputation = 30;
    EXPECT_EQ(p->ComputeReaction(pCreature), 10 - 7 + 5) << "a companion answers to the party's reputation";
    p->m_nReactionBase = 0;
    pCreature->m_derivedStats.m_nCHR = 1;
    EXPECT_EQ(p->ComputeReaction(pCreature), static_cast<BYTE>(-3 + 5)) << "an unsigned byte";
    Game().m_nReputation = 10;
    // Reputation 10 picks column 1, so the sum is -3 + 2 = -1, which comes back as 255. The result
    // is not held at zero.
    EXPECT_EQ(p->ComputeReaction(pCreature), static_cast<BYTE>(-3 + 2));
}

}  // namespace

namespace {

TEST_F(DispatchTest, TheJournalActionsAddAnEntryOnceAndRemoveIt) {
    CGameAIBase* p = Make<CGameAIBase>();
    CAIAction c = Own(173);
    c.m_nParam1 = 27710;
    // The second round adds the same text number again and must answer done without a second
    // entry.
    for (int n = 0; n < 2; n++) {
        p->SetCurrAction(c);
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Game().m_cJournal.GetCount(), 1) << "a text stands once in the journal";
    }
    // Marking an entry the journal lacks changes nothing.
    c.m_nId = 245;
    c.m_nParam1 = 27711;
    p->SetCurrAction(c);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Game().m_cJournal.GetCount(), 1);
    c.m_nId = 244;
    // Back to the number that was added; the removal has to name the entry that is there for the
    // count to drop to zero.
    c.m_nParam1 = 27710;
    p->SetCurrAction(c);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Game().m_cJournal.GetCount(), 0);
}

// 186 ends the game as it stands; 265 ends it with the other ending, which
// the host's request to end carries to every player.
TEST_F(DispatchTest, TheEndingActionsEndTheGameAndOnlyTheSecondChoosesTheOtherEnding) {
    // The application deletes its screens.
    auto* pWorld = new CScreenWorld();
    m_pApp->m_pScreens[KESTRA_SCREEN_WORLD] = pWorld;
    for (SHORT nId : {186, 265}) {
        // Both flags are cleared for each id, so what is checked afterwards was set by this action
        // and not by the round before.
        g_bAlternateEnding = 0;
        pWorld->m_bEndGame = FALSE;
        CGameAIBase* p = Make<CGameAIBase>();
        p->SetCurrAction(Own(nId));
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE) << nId;
        EXPECT_TRUE(pWorld->m_bEndGame) << nId;
        EXPECT_EQ(g_bAlternateEnding, nId == 265 ? 1 : 0) << nId;
    }
    // The flag is global and outlives the fixture; left at 1 by 265, it would be seen by later
    // tests.
    g_bAlternateEnding = 0;
    pWorld->m_bEndGame = FALSE;
}

}  // namespace

namespace {

// Reputation is kept times ten and held to 10..200; 162 moves it by whole
// steps of ten, so a reputation between steps keeps its odd part.
struct SReputationCase {
    SHORT nId;
    // In steps, a tenth of the stored value: the reputation to reach for 162, the change to make
    // for 163.
    LONG nParam;
    SHORT nBefore;
    SHORT nAfter;
};

class DispatchReputationTest : public ScriptedTest, public ::testing::WithParamInterface<SReputationCase> {};

TEST_P(DispatchReputationTest, SetsOrAddsTheReputation) {
    const SReputationCase& c = GetParam();
    Game().m_nReputation = c.nBefore;
    CGameAIBase* p = Make<CGameAIBase>();
    CAIAction a = Own(c.nId);
    a.m_nParam1 = c.nParam;
    p->SetCurrAction(a);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Game().m_nReputation, c.nAfter);
}

// For 162 with 3 and 105 the current step is 105 / 10 = 10, so the move is (3 - 10) * 10 = -70 and
// 35 remains, with the odd 5 kept. For 163 the parameter times ten is added, then the limits
// apply. 100000 does not fit in 16 bits: cut to a SHORT it would be -31072 and end at 10 instead
// of 200.
INSTANTIATE_TEST_SUITE_P(Cases, DispatchReputationTest,
                         ::testing::Values(SReputationCase{162, 15, 100, 150}, SReputationCase{162, 3, 105, 35},
                                           SReputationCase{162, 50, 100, 200}, SReputationCase{163, 2, 100, 120},
                                           SReputationCase{163, -3, 100, 70}, SReputationCase{163, -50, 100, 10},
                                           SReputationCase{163, 100000, 100, 200}));

TEST_F(DispatchTest, TheClockGoesForwardToTheHourAskedWithinADay) {
    // An hour is 4500 ticks and a day 24 * 4500 = 108000. The hour asked is first brought into
    // 0..23: 26 becomes 2 and -1 becomes 23, which a plain % would leave at -1 in C++. If that
    // hour has already passed today, a day is added, so the clock is not turned back.
    struct {
        LONG nParam;
        DWORD nNow;
        DWORD nAfter;
    } aCases[] = {
        {10, 4500 * 8, 4500 * 10},                          // later today
        {6, 4500 * 8, 108000 + 4500 * 6},                   // tomorrow
        {26, 4500 * 1, 4500 * 2},                           // round the clock
        {-1, 4500 * 1, 4500 * 23},                          // the day's last hour
    };
    for (const auto& c : aCases) {
        Game().m_worldTime.m_gameTime = c.nNow;
        CGameAIBase* p = Make<CGameAIBase>();
        CAIAction a = Own(66);
        a.m_nParam1 = c.nParam;
        p->SetCurrAction(a);
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE) << c.nParam;
        EXPECT_EQ(Game().m_worldTime.m_gameTime, c.nAfter) << c.nParam;
    }
}

}  // namespace
