// The world screen's keyboard commands: the scroll targets of the numeric
// pad, the dialog's repeat guard, the key map's commands and the Escape key
// that closes a choice list.
#include <cstring>

#include "KestraAppFixture.h"
#include "QueuedMessages.h"
#include "areas/GameArea.h"
#include "areas/TileSet.h"
#include "effects/GameEffect.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "game/GameGroup.h"
#include "game/DebugAnimations.h"
#include "game/VntKeymap.h"
#include "messages/MessageAction.h"
#include "messages/MessageEffect.h"
#include "messages/MessageSpriteLook.h"
#include "objects/GameObjectArray.h"
#include "screens/VntButtonArray.h"
#include "screens/VntScreenWorld.h"
#include "screens/WorldConsole.h"
#include "script/AIAction.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// Each test starts with the world screen active and input mode 1, so a later look at Active()
// shows whether a key moved to another screen. Keys are fed straight into the screen's handlers,
// with no operating system input involved.
class WorldKeysTest : public KestraAppTest {
protected:
    void SetUp() override {
        KestraAppTest::SetUp();
        m_pApp->SelectScreen(World());
        Game()->m_nInputMode = 1;
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CTalvikScreen* Active() { return m_pApp->GetActiveScreen(); }
    CKestraScreen* ScreenAt(int n) { return Screen(n); }
    // The action bar showing the choice list of one spell to cast, its
    // button chosen.
    CVntButtonArray& ChoiceListShown() {
        CVntButtonArray& cBar = Game()->m_cButtonArray;
        // State 1 comes first because it is the state the bar must fall back to: the tests expect
        // m_nState to be 1 once the list is closed.
        cBar.SetState(1);
        CButtonDataList* pList = new CButtonDataList();
        // One entry is enough: the tests look for GetListCount() dropping to 0.
        pList->AddTail(new CButtonData());
        cBar.SetStateWithList(CVntButtonArray::STATE_CAST_SPELL, pList);
        // Written straight into the field so that a chosen button exists; the tests then see it
        // change to BUTTON_NONE.
        cBar.m_nSelectedType = 3;
        return cBar;
    }
};

// Keys 97 to 105 are the virtual key codes of numeric pad 1 to 9. The target lies around the given
// centre (400, 300) at distance 100, with y growing downwards and vertical steps three quarters as
// long as horizontal ones: straight moves are 100 and 75, diagonals about 70.7 and 53.0, expected
// as 71 and 53.
TEST(WorldKeysScrollTest, TheNumericPadAimsAtTheEightDirections) {
    const struct {
        BYTE nKey;
        LONG dx;
        LONG dy;
    } aCases[] = {{97, -71, 53}, {98, 0, 75}, {99, 71, 53}, {100, -100, 0},
                  {102, 100, 0}, {103, -71, -53}, {104, 0, -75}, {105, 71, -53}};
    for (const auto& c : aCases) {
        POINT pt = {0, 0};
        // An assertion rather than an expectation, since pt holds no target to compare when the
        // key is refused.
        ASSERT_TRUE(CScreenWorld::KeyboardScrollTarget(c.nKey, 400, 300, 100, pt)) << int(c.nKey);
        EXPECT_EQ(pt.x, 400 + c.dx) << int(c.nKey);
        EXPECT_EQ(pt.y, 300 + c.dy) << int(c.nKey);
    }
    POINT pt = {0, 0};
    EXPECT_FALSE(CScreenWorld::KeyboardScrollTarget(101, 0, 0, 100, pt)) << "numeric pad 5 is no scroll key";
    // A shorter distance pins down the rounding of a diagonal: 36 divided by the square root of 2
    // is about 25.46, and three quarters of that about 19.09, expected as 25 and 19.
    ASSERT_TRUE(CScreenWorld::KeyboardScrollTarget(99, 0, 0, 36, pt));
    EXPECT_EQ(pt.x, 25);
    EXPECT_EQ(pt.y, 19);
}

// The application reports only the keys of the active screen's list: the
// world screen had none, so no key of play reached it in the game.
TEST_F(WorldKeysTest, TheApplicationWatchesTheKeysOfPlay) {
    // The count must hold before the loop below indexes the list, whose highest checked entry is
    // 91.
    ASSERT_EQ(World()->GetNumVirtualKeys(), 92);
    // The list handed to the application must be m_aKeyList itself; otherwise the entries checked
    // below would say nothing about the keys it watches.
    ASSERT_EQ(World()->GetVirtualKeys(), World()->m_aKeyList);
    EXPECT_EQ(World()->GetVirtualKeysFlags(), World()->m_aPressedKeys);
    const struct {
        int nEntry;
        BYTE nKey;
        BYTE nDelay;  // 0: the application's
        BYTE nRate;
    } aCases[] = {{0, 27, 255, 0},  {1, '1', 0, 0},   {10, ' ', 255, 0}, {11, 'A', 0, 0},  {27, 'Q', 0, 0},
                  {36, 'Z', 0, 0},  {37, '0', 0, 0},  {41, 37, 0, 0},    {45, 42, 255, 0}, {48, 96, 255, 0},
                  {49, 97, 1, 1},   {53, 101, 255, 0}, {57, 105, 1, 1},   {64, 112, 255, 0}, {75, 123, 255, 0},
                  {76, 44, 255, 0}, {77, 13, 255, 0}, {78, 192, 0, 0},   {88, 191, 0, 0},  {89, 9, 255, 0},
                  {91, 33, 255, 0}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nEntry);
        // The expected delay and rate are read back from a constructed CKeyInfo instead of from
        // the table, so a 0 in the table stands for whatever the constructor turns it into.
        CKeyInfo cExpected(c.nKey, c.nDelay, c.nRate);
        const CKeyInfo& k = World()->m_aKeyList[c.nEntry];
        EXPECT_EQ(k.m_nKey, c.nKey);
        EXPECT_EQ(k.m_nRepeatDelay, cExpected.m_nRepeatDelay);
        EXPECT_EQ(k.m_nRepeatRate, cExpected.m_nRepeatRate);
    }
    // Ctrl and Shift reach the screen's own flags, which the keys read.
    EXPECT_TRUE(World()->CheckSystemKeyCtrl());
    EXPECT_TRUE(World()->CheckSystemKeyShift());
    World()->SetSystemKeyShift(TRUE);
    EXPECT_TRUE(World()->m_bShiftDown);
    World()->SetSystemKeyShift(FALSE);
}

// The limit is strict and counts from the last accepted input. After 1000, an input at 1600 is
// exactly 600 ms later and refused, while 1601 passes. That also shows that a refused input does
// not restart the wait, or 1601 would be 1 ms after 1600 and fail too.
TEST_F(WorldKeysTest, ADialogInputWithin600MillisecondsOfTheLastIsIgnored) {
    // This starting value must let the very first input through.
    World()->m_nLastDialogInputTick = 0xFFFFFFFF;
    EXPECT_TRUE(World()->AcceptDialogInput(1000));
    EXPECT_FALSE(World()->AcceptDialogInput(1600));
    EXPECT_TRUE(World()->AcceptDialogInput(1601));
    EXPECT_FALSE(World()->AcceptDialogInput(1601));
    EXPECT_TRUE(World()->AcceptDialogInput(3000));
}

TEST_F(WorldKeysTest, TheKeyMapsCommandsReachTheirScreens) {
    // All bindings are cleared first, so that no default binding can answer for the three set
    // here. The loop variable has to be a reference for the writes to reach the map.
    for (BYTE& n : Game()->m_aKeymap) n = 0;
    Game()->m_aKeymap[CVNTKEYMAP_MAP] = 101;
    Game()->m_aKeymap[12] = 'Q';
    Game()->m_aKeymap[CVNTKEYMAP_RETURN_TO_GAME] = 'G';
    // OnKeyDown takes the number of entries filled in m_aPressedKeys, so a single key goes into
    // slot 0 and the count is 1.
    World()->m_aPressedKeys[0] = 101;
    World()->OnKeyDown(1);
    EXPECT_EQ(Active(), ScreenAt(KESTRA_SCREEN_MAP)) << "numeric pad 5 reaches the key map";
    // The way back is handled by the screen now shown, not by the world screen. The world has to
    // be active again before the next key is tried, hence the assertion after it.
    ScreenAt(KESTRA_SCREEN_MAP)->HandleKeymapAction('G');
    ASSERT_EQ(Active(), World());
    // Entry 12 of the key map leads to the character screen. HandleWorldKey is called directly
    // here, without passing through the pressed key array.
    World()->HandleWorldKey('Q');
    EXPECT_EQ(Active(), ScreenAt(KESTRA_SCREEN_CHARACTER));
    ScreenAt(KESTRA_SCREEN_CHARACTER)->HandleKeymapAction('G');
    ASSERT_EQ(Active(), World());

    // Bound twice, a key runs the lower entry.
    Game()->m_aKeymap[CVNTKEYMAP_MAP] = 'Q';
    // Entry 12 still holds Q, so both entries match. Arriving at the map and not at the character
    // screen shows which one won.
    World()->HandleWorldKey('Q');
    EXPECT_EQ(Active(), ScreenAt(KESTRA_SCREEN_MAP));
}

TEST_F(WorldKeysTest, EscapeClosesAChoiceList) {
    CVntButtonArray& cBar = ChoiceListShown();
    // 27 is the Escape key. Closing the list means three things together: the bar is back in state
    // 1, no button is chosen and the entries are gone.
    World()->HandleWorldKey(27);
    EXPECT_EQ(cBar.m_nState, 1);
    EXPECT_EQ(cBar.m_nSelectedType, CVntButtonArray::BUTTON_NONE);
    EXPECT_EQ(cBar.GetListCount(), 0);
}

// Leaving for the record and coming back by the key map: a pointer action
// begun before ends, and the bar's choice list gives way to its buttons.
TEST_F(WorldKeysTest, ComingBackToTheWorldEndsThePointerActionAndTheChoiceList) {
    for (BYTE& n : Game()->m_aKeymap) n = 0;
    Game()->m_aKeymap[12] = 'Q';
    Game()->m_aKeymap[CVNTKEYMAP_RETURN_TO_GAME] = 'G';
    // This trip is made with a game marked as loaded, unlike the key map test above, and the mark
    // is taken back at the end.
    Game()->m_bGameLoaded = TRUE;
    CVntButtonArray& cBar = ChoiceListShown();
    // A nonzero mode stands for a pointer action still waiting for its target; 0 means none is
    // pending.
    Game()->m_nTargetingMode = 2;
    World()->HandleWorldKey('Q');
    ASSERT_EQ(Active(), ScreenAt(KESTRA_SCREEN_CHARACTER));
    // Checked halfway, so that the clearing is tied to the return to the world and not to leaving
    // it.
    EXPECT_EQ(Game()->m_nTargetingMode, 2) << "nothing ends while the record is shown";
    ScreenAt(KESTRA_SCREEN_CHARACTER)->HandleKeymapAction('G');
    ASSERT_EQ(Active(), World());
    EXPECT_EQ(Game()->m_nTargetingMode, 0);
    EXPECT_EQ(cBar.m_nSelectedType, CVntButtonArray::BUTTON_NONE);
    EXPECT_EQ(cBar.m_nState, 1);
    EXPECT_EQ(cBar.GetListCount(), 0);
    Game()->m_bGameLoaded = FALSE;
}

TEST(WorldDebugKeysTextTest, TheSequenceNamesAndThePositionReport) {
    EXPECT_EQ(CScreenWorld::DebugSequenceName(0), CString("Sequence Attack"));
    // The numbering has a gap: 15 has no name although 17 has one, so an unnamed number must give
    // the fallback text and not end the list.
    EXPECT_EQ(CScreenWorld::DebugSequenceName(15), CString("Unknown sequence"));
    EXPECT_EQ(CScreenWorld::DebugSequenceName(17), CString("Sequence Sleep"));
    // The figures fit tiles of 64 by 64 pixels and search squares of 16 by 12, fractions dropped:
    // 130 / 64 = 2 and 50 / 64 = 0, then 130 / 16 = 8 and 50 / 12 = 4.
    EXPECT_EQ(CScreenWorld::DebugPositionText(POINT{130, 50}, "AR0100"),
              CString("Mouse Position:130,50  Tile Position:2,0  Search Square:8,4 Area: AR0100"));
}

TEST_F(WorldKeysTest, WithTheDebugKeysOnCtrlKeysAreDebugKeysAndEndTheTicksKeys) {
    CGameSprite* p = new CGameSprite();
    // Adding the creature to the object array fills in its id, which the party and the group then
    // refer to, so this step has to come first.
    ASSERT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
    ASSERT_TRUE(Game()->AddCharacterToParty(p->GetId(), -1));
    Game()->GetGroup()->Add(p->GetId());
    World()->m_bCheatKeys = 1;
    World()->m_bCtrlDown = TRUE;
    // Two keys in the same tick: 2 gives the creature an action, while S would step the sequence
    // if it were still handled.
    World()->m_aPressedKeys[0] = '2';
    World()->m_aPressedKeys[1] = 'S';
    World()->OnKeyDown(2);
    // The action travels as a message, so the creature's queue stays empty until the messages have
    // run.
    m_pApp->m_cMessageHandler.ProcessMessages();
    ASSERT_FALSE(p->m_actionQueue.IsEmpty());
    EXPECT_EQ(p->m_actionQueue.GetHead()->m_nId, 202);
    EXPECT_EQ(World()->m_nDebugSequence, 1) << "the second key of the tick is dropped";
    EXPECT_EQ(Game()->GetGroup()->GetCount(), 1) << "Ctrl+2 selects no portrait";

    World()->m_lTextLines.clear();
    // The sequence stands at 1, so 16 steps reach 17, the last one. The next press wraps to 0.
    for (int i = 0; i < 16; i++) World()->HandleWorldKey('S');
    EXPECT_EQ(World()->m_nDebugSequence, 17);
    EXPECT_EQ(World()->m_lTextLines.back(), CString("Sequence Sleep"));
    World()->HandleWorldKey('S');
    EXPECT_EQ(World()->m_nDebugSequence, 0);
    EXPECT_EQ(World()->m_lTextLines.back(), CString("Sequence Attack"));

    // Ctrl is still held down here, so the cheat switch alone makes the difference. The sequence
    // is put back to 1 so that an unwanted step would show as 2.
    World()->m_bCheatKeys = 0;
    World()->m_nDebugSequence = 1;
    World()->HandleWorldKey('S');
    EXPECT_EQ(World()->m_nDebugSequence, 1) << "switched off, S is no debug key";
}

TEST(WorldDebugKeysTextTest, TheAnimationListStartsAndEndsWhereTheStepsWrap) {
    EXPECT_STREQ(DebugAnimationName(0), "DEATH_KNIGHT");
    // The list has 204 names, 0 to 203. An index outside it on either side gives an empty string,
    // not a null pointer.
    EXPECT_STREQ(DebugAnimationName(203), "SLIME_OCHRE");
    EXPECT_STREQ(DebugAnimationName(204), "");
    EXPECT_STREQ(DebugAnimationName(-1), "");
    // The chapter number is stored from 0 but shown from 1.
    EXPECT_EQ(DebugChapterText(0), CString("You are now in chapter: 1"));
}

// Adds a leader who is both in the party and in the selected group, and switches the debug keys
// on. Tests call HandleDebugKey directly, so Ctrl need not be held.
class WorldDebugKeysTest : public WorldKeysTest {
protected:
    void SetUp() override {
        WorldKeysTest::SetUp();
        m_pLeader = new CGameSprite();
        ASSERT_EQ(Game()->m_cObjectArray.Add(&m_pLeader->m_id, m_pLeader), CGameObjectArray::SUCCESS);
        ASSERT_TRUE(Game()->AddCharacterToParty(m_pLeader->GetId(), -1));
        Game()->GetGroup()->Add(m_pLeader->GetId());
        World()->m_bCheatKeys = 1;
        // Emptied so that back() on the text lines speaks of lines written during the test.
        World()->m_lTextLines.clear();
    }
    void TearDown() override {
        World()->m_bCheatKeys = 0;
        // Messages a test left queued are dropped before the base class tears the application
        // down.
        DropQueuedMessages(m_pApp);
        WorldKeysTest::TearDown();
    }
    // Runs the queued messages first, since orders reach the leader that way, then looks at the
    // first action or returns null if there is none. The action stays in the leader's queue, so
    // the pointer must not be used after ClearActions.
    const CAIAction* QueuedAction() {
        m_pApp->m_cMessageHandler.ProcessMessages();
        return m_pLeader->m_actionQueue.IsEmpty() ? nullptr : m_pLeader->m_actionQueue.GetHead();
    }
    CGameSprite* m_pLeader = nullptr;
};

TEST_F(WorldDebugKeysTest, TheStoryKeysGiveTheGroupTheirActions) {
    struct SCase {
        BYTE nKey;
        SHORT nAction;
        const char* szString;
    } aCases[] = {{'C', 161, "chptxt1"}, {'G', 177, "door2616a"}, {'H', 167, "OXNLOGO"}};
    for (const SCase& c : aCases) {
        // Without this the head of the queue would still be the action of the previous key.
        m_pLeader->ClearActions(FALSE);
        World()->HandleDebugKey(c.nKey);
        const CAIAction* p = QueuedAction();
        ASSERT_NE(p, nullptr) << c.nKey;
        EXPECT_EQ(p->m_nId, c.nAction) << c.nKey;
        EXPECT_STREQ(p->m_sParam1, c.szString) << c.nKey;
    }
    // C came first in the table, so its line still being last shows that G and H wrote none.
    EXPECT_EQ(World()->m_lTextLines.back(), CString("You are now in chapter: 1"));
    CVariable cChapter;
    cChapter.SetName("CHAPTER");
    // The variable counts from 0, so the value 2 means chapter 3 and the text chptxt3. While the
    // variable was missing, the key acted as for the value 0.
    cChapter.m_nValue = 2;
    Game()->GetVariables()->AddKey(cChapter);
    m_pLeader->ClearActions(FALSE);
    World()->HandleDebugKey('C');
    const CAIAction* p = QueuedAction();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_sParam1, "chptxt3");
    EXPECT_EQ(World()->m_lTextLines.back(), CString("You are now in chapter: 3"));
    Game()->GetVariables()->ClearAll();

    // Read beforehand, so the check does not depend on how the option starts out.
    const BOOL bRegions = Game()->m_bShowRegions;
    World()->HandleDebugKey('4');
    EXPECT_NE(Game()->m_bShowRegions, bRegions);
    World()->HandleDebugKey('4');
    EXPECT_EQ(Game()->m_bShowRegions, bRegions);
}

TEST_F(WorldDebugKeysTest, TheArmourAndAnimationStepsWrap) {
    const BYTE aColors[7] = {};
    CGameAnimationType* pBody = CGameAnimationType::Create(0x6100, aColors, 0);
    if (pBody == nullptr) GTEST_SKIP() << "no character animation in this application";
    m_pLeader->m_animation.SetAnimationType(pBody);
    // The stepping position is kept outside the fixture, behind free functions, so it has to be
    // reset for the names below to be predictable.
    ResetDebugAnimationCycle();
    // The armour starts at level 1, so the first press shows 2, and the press after 4 returns to
    // 1.
    for (const char* szLevel : {"Armor Level 2", "Armor Level 3", "Armor Level 4", "Armor Level 1"}) {
        World()->HandleDebugKey('1');
        EXPECT_EQ(World()->m_lTextLines.back(), CString(szLevel));
    }
    // After a reset the position lies before the first entry: the first step forward lands on
    // index 0 instead of skipping it.
    World()->HandleDebugKey('7');
    EXPECT_EQ(World()->m_lTextLines.back(), CString("DEATH_KNIGHT"));
    World()->HandleDebugKey('6');
    EXPECT_EQ(World()->m_lTextLines.back(), CString("SLIME_OCHRE")) << "back past the first";
    World()->HandleDebugKey('7');
    EXPECT_EQ(World()->m_lTextLines.back(), CString("DEATH_KNIGHT")) << "on past the last";
    EXPECT_EQ(DebugAnimationPosition(), 0);
    // The test routine's action (cheats on) with command 5 runs through
    // every listed animation: the leader keeps the last one and the list
    // stays where it stood.
    Game()->m_cOptions.m_bCheats = TRUE;
    CAIAction cRunThrough;
    cRunThrough.m_nId = 69;
    cRunThrough.m_nParam1 = 5;
    // The action is set and executed directly, without the queue or messages, so its whole effect
    // is there when ExecuteAction returns.
    m_pLeader->SetCurrAction(cRunThrough);
    m_pLeader->ExecuteAction();
    EXPECT_EQ(m_pLeader->m_animation.GetAnimationId(), 0x7903);
    EXPECT_EQ(DebugAnimationPosition(), 0);
    Game()->m_cOptions.m_bCheats = FALSE;
    // An empty selection changes nothing.
    Game()->GetGroup()->RemoveAll();
    World()->HandleDebugKey('7');
    EXPECT_EQ(DebugAnimationPosition(), 0);
}

// The armour and animation steps of one game are not where the next game's
// start: a new game steps from the first again.
TEST_F(WorldDebugKeysTest, ANewGameStepsTheArmourAndAnimationsFromTheFirstAgain) {
    const BYTE aColors[7] = {};
    CGameAnimationType* pBody = CGameAnimationType::Create(0x6100, aColors, 0);
    if (pBody == nullptr) GTEST_SKIP() << "no character animation in this application";
    m_pLeader->m_animation.SetAnimationType(pBody);
    ResetDebugAnimationCycle();
    World()->HandleDebugKey('1');
    World()->HandleDebugKey('7');
    // The first press lands on index 0, so two presses make the position 1.
    World()->HandleDebugKey('7');
    ASSERT_EQ(DebugAnimationPosition(), 1);
    // The game ends, with its leader, and another starts.
    Game()->DestroyGame(FALSE, FALSE);
    Game()->InitGame();
    // The old pointer went with the old game, so the member is pointed at a new leader, which is
    // registered in the same order as in SetUp.
    m_pLeader = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&m_pLeader->m_id, m_pLeader), CGameObjectArray::SUCCESS);
    ASSERT_TRUE(Game()->AddCharacterToParty(m_pLeader->GetId(), -1));
    Game()->GetGroup()->Add(m_pLeader->GetId());
    m_pLeader->m_animation.SetAnimationType(CGameAnimationType::Create(0x6100, aColors, 0));
    // ResetDebugAnimationCycle is deliberately not called for the new game: starting the game has
    // to do it. A position carried over would give the third name here, and a carried armour step
    // would give level 3 below.
    World()->HandleDebugKey('7');
    EXPECT_EQ(World()->m_lTextLines.back(), CString("DEATH_KNIGHT"));
    World()->HandleDebugKey('1');
    EXPECT_EQ(World()->m_lTextLines.back(), CString("Armor Level 2"));
}

// A creature under the pointer in the visible area, beside the leader.
class WorldDebugPointerTest : public WorldDebugKeysTest {
protected:
    void SetUp() override {
        WorldDebugKeysTest::SetUp();
        m_pArea = new CGameArea(0);
        m_pArea->m_resRef = CResRef("AR0100");
        // The area is put in slot 0 and that slot made the visible one, which is how the keys find
        // the area and its picked creature.
        Game()->m_gameAreas[0] = m_pArea;
        Game()->m_visibleArea = 0;
        // This creature joins neither the party nor the group, so anything that reaches it must
        // have come by way of the pointer.
        m_pPicked = new CGameSprite();
        ASSERT_EQ(Game()->m_cObjectArray.Add(&m_pPicked->m_id, m_pPicked), CGameObjectArray::SUCCESS);
        m_pArea->m_iPicked = m_pPicked->GetId();
    }
    void TearDown() override {
        // Closed here as well, because a failed assertion can leave a test before its own
        // clean-up.
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        WorldDebugKeysTest::TearDown();
    }
    // The effects waiting to be sent, in order, each checked to be meant
    // for the creature under the pointer and to come from it.
    std::vector<const CGameEffect*> QueuedEffects() {
        // The messages are read but stay queued. The returned pointers come out of them, so they
        // must be used before the queue is dropped or run.
        std::vector<const CGameEffect*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            // The list stores untyped pointers, so each has to be cast to CMessage before the
            // dynamic cast can tell its real type. Other messages are passed over.
            auto* pMessage = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(l.GetNext(pos)));
            if (pMessage == nullptr || pMessage->m_pEffect == nullptr) continue;
            EXPECT_EQ(pMessage->m_targetId, m_pPicked->GetId());
            EXPECT_EQ(pMessage->m_sourceId, m_pPicked->GetId());
            a.push_back(pMessage->m_pEffect);
        }
        return a;
    }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pPicked = nullptr;
};

TEST_F(WorldDebugPointerTest, TheEffectKeysSendTheirEffectsToTheCreatureUnderThePointer) {
    struct SEffect {
        DWORD nOpcode;
        LONG nParam1;
        LONG nParam2;
        WORD nTiming;
        DWORD nDuration;
        const char* szResource;
    };
    struct SCase {
        BYTE nKey;
        std::vector<SEffect> aEffects;
    } aCases[] = {
        {'B', {{163, 0, 1, 1, 0, ""}, {126, 1, 0, 4, 1, ""}}},
        {'E', {{214, 49, 0, 0, 0, "SPTEST"}}},
        {'R', {{17, 200, 0x10000, 0, 0, ""}}},
        {'Y', {{13, 49, 8, 0, 0, ""}}},
    };
    for (const SCase& c : aCases) {
        World()->HandleDebugKey(c.nKey);
        const std::vector<const CGameEffect*> a = QueuedEffects();
        // The number of effects must match before the two lists are compared by index; B sends two
        // effects, the other keys one.
        ASSERT_EQ(a.size(), c.aEffects.size()) << c.nKey;
        for (size_t i = 0; i < a.size(); i++) {
            const SEffect& e = c.aEffects[i];
            EXPECT_EQ(a[i]->m_effectId, e.nOpcode) << c.nKey << i;
            EXPECT_EQ(a[i]->m_effectAmount, e.nParam1) << c.nKey << i;
            EXPECT_EQ(a[i]->m_dwFlags, e.nParam2) << c.nKey << i;
            // The comparison covers just the low byte of the duration type.
            EXPECT_EQ(a[i]->m_durationType & 0xFF, e.nTiming) << c.nKey << i;
            EXPECT_EQ(a[i]->m_duration, e.nDuration) << c.nKey << i;
            EXPECT_TRUE(a[i]->m_res.IsEqualText(e.szResource)) << c.nKey << i;
        }
        DropMessages();
    }
    // B was pressed once, and its line is still last after the other three keys.
    EXPECT_EQ(World()->m_lTextLines.back(), CString("Speed 1"));

    // Nothing under the pointer: no effect goes anywhere, the speed still
    // counts on.
    m_pArea->m_iPicked = CGameObjectArray::INVALID_INDEX;
    for (BYTE k : {'B', 'E', 'R', 'Y'}) World()->HandleDebugKey(k);
    EXPECT_TRUE(QueuedEffects().empty());
    EXPECT_EQ(World()->m_nDebugCycle, 2);
}

// The heal key's effect, once its message runs, makes the wounded creature
// under the pointer whole.
TEST_F(WorldDebugPointerTest, TheHealKeyHealsTheCreatureUnderThePointer) {
    const SHORT nMax = 20;
    // The constant is an offset counted from the start of the file data, while m_baseStats begins
    // CGAMESPRITE_BASESTATS_FILE_OFFSET later, so that is taken off. Two bytes are copied because
    // the value is a SHORT.
    memcpy(m_pPicked->m_baseStats + (CGAMESPRITE_BASESTATS_MAX_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nMax,
           2);
    // The maximum is written to the base and to both sets of derived stats, so that they agree
    // when the healing looks it up.
    m_pPicked->m_lastDerivedStats.m_nMaxHitPoints = nMax;
    m_pPicked->m_derivedStats.m_nMaxHitPoints = nMax;
    m_pPicked->SetBaseHitPoints(5);
    World()->HandleDebugKey('R');
    m_pApp->m_cMessageHandler.ProcessMessages();
    // Healing from 5 must stop at the maximum of 20 and not run past it.
    EXPECT_EQ(m_pPicked->GetBaseHitPoints(), nMax);
}

TEST_F(WorldDebugPointerTest, TheSpeedAndFacingKeysWrapTheirCycle) {
    World()->m_nDebugCycle = 0;
    // The speed cycle has 23 values, 0 to 22: the 22nd press shows 22 and the 23rd returns to 0.
    for (int i = 0; i < 22; i++) World()->HandleDebugKey('B');
    EXPECT_EQ(World()->m_lTextLines.back(), CString("Speed 22"));
    World()->HandleDebugKey('B');
    EXPECT_EQ(World()->m_nDebugCycle, 0) << "23 presses from 0 come back to 0";
    EXPECT_EQ(World()->m_lTextLines.back(), CString("Speed 0"));
    // The messages of the B presses have to go, because the loop below requires every queued
    // message to be a CMessageSetDirection.
    DropMessages();

    std::vector<SHORT> aFacings;
    // Seventeen presses go once round the 16 facings and one further. Press i, counted from 0,
    // gives (i + 1) modulo 16, so index 14 gives 15, index 15 gives 0 and index 16 gives 1.
    for (int i = 0; i < 17; i++) World()->HandleDebugKey('F');
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        auto* p = dynamic_cast<CMessageSetDirection*>(static_cast<CMessage*>(l.GetNext(pos)));
        ASSERT_NE(p, nullptr);
        // Facing orders go to the leader, although another creature is under the pointer.
        EXPECT_EQ(p->m_targetId, m_pLeader->GetId());
        aFacings.push_back(p->m_nFacing);
    }
    ASSERT_EQ(aFacings.size(), 17u);
    EXPECT_EQ(aFacings[0], 1);
    EXPECT_EQ(aFacings[14], 15);
    EXPECT_EQ(aFacings[15], 0) << "after 15 comes 0";
    EXPECT_EQ(aFacings[16], 1);
}

TEST_F(WorldDebugPointerTest, JoinAndLeaveActOnTheCreatureUnderThePointer) {
    World()->HandleDebugKey('Q');
    m_pApp->m_cMessageHandler.ProcessMessages();
    ASSERT_FALSE(m_pPicked->m_actionQueue.IsEmpty());
    // Q leaves action 19 at the end of the creature's queue, and K below leaves 21. The queue is
    // cleared in between, so each check sees its own key's action.
    EXPECT_EQ(m_pPicked->m_actionQueue.GetTail()->m_nId, 19);
    m_pPicked->ClearActions(FALSE);

    World()->HandleDebugKey('K');
    m_pApp->m_cMessageHandler.ProcessMessages();
    ASSERT_FALSE(m_pPicked->m_actionQueue.IsEmpty()) << "one machine controls every creature";
    EXPECT_EQ(m_pPicked->m_actionQueue.GetTail()->m_nId, 21);
    m_pPicked->ClearActions(FALSE);

    // In a session another player's creature is left alone.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    // One more than the local player's id is certain to differ from it, which makes the creature
    // another player's.
    m_pPicked->m_remotePlayerID = static_cast<LONG>(m_pApp->cNetwork.m_idLocalPlayer.load()) + 1;
    World()->HandleDebugKey('K');
    EXPECT_TRUE(m_pApp->m_cMessageHandler.m_lMessages.IsEmpty());

    // The control override lets K act on any creature. Its controller has
    // left the session, so the order comes back to this machine, the host,
    // where it can be seen.
    m_pApp->cNetwork.m_idLocalPlayer = 7;
    m_pApp->cNetwork.AddPlayer(7, "Hal", TRUE, TRUE);
    m_pApp->cNetwork.m_nLocalPlayerSlot = 0;
    // Only player 7 has been added to the session, so 8 belongs to nobody present.
    m_pPicked->m_remotePlayerID = 8;
    World()->HandleDebugKey('K');
    EXPECT_TRUE(m_pApp->m_cMessageHandler.m_lMessages.IsEmpty()) << "the creature is not ours";
    // The override is on for a single key press, so the one message found below comes from that
    // press.
    Game()->m_bControlOverride = 1;
    World()->HandleDebugKey('K');
    Game()->m_bControlOverride = 0;
    {
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        // The count is asserted before the head is taken. The order is examined in the message and
        // not run.
        ASSERT_EQ(l.GetCount(), 1);
        auto* pOrder = dynamic_cast<CMessageAddAction*>(static_cast<CMessage*>(l.GetHead()));
        ASSERT_NE(pOrder, nullptr);
        EXPECT_EQ(pOrder->m_targetId, m_pPicked->GetId());
        EXPECT_EQ(pOrder->m_action.m_nId, 21);
    }
    DropMessages();
    // The session is undone before the last part, so that the empty queue there is due to the
    // missing target and not to another player's ownership.
    m_pApp->cNetwork.ClearPlayers();
    m_pApp->cNetwork.m_nLocalPlayerSlot = -1;
    m_pApp->cNetwork.m_bSessionOpen = FALSE;

    // Nothing under the pointer: no order for anybody.
    m_pArea->m_iPicked = CGameObjectArray::INVALID_INDEX;
    World()->HandleDebugKey('Q');
    World()->HandleDebugKey('K');
    EXPECT_TRUE(m_pApp->m_cMessageHandler.m_lMessages.IsEmpty());
}

TEST_F(WorldDebugPointerTest, TheDrawingSwitchKeysInvertEveryBit) {
    const int nFont = m_pApp->QueryFontOption();
    World()->HandleDebugKey('8');
    // The switch flips all bits and is not a logical not: an option of 0 becomes -1, and a second
    // press restores the value exactly.
    EXPECT_EQ(m_pApp->QueryFontOption(), ~nFont);
    World()->HandleDebugKey('8');
    EXPECT_EQ(m_pApp->QueryFontOption(), nFont);
    // An area without its tiles has nothing to switch; the key is harmless.
    ASSERT_EQ(m_pArea->m_cVantorel.GetTileSet(0), nullptr);
    World()->HandleDebugKey('9');
    CTileSet* pTiles = new CTileSet();
    m_pArea->m_cVantorel.m_pTileSets[0] = pTiles;
    World()->HandleDebugKey('9');
    EXPECT_EQ(pTiles->m_dwDebugDraw, 0xFFFFFFFFu);
    World()->HandleDebugKey('9');
    EXPECT_EQ(pTiles->m_dwDebugDraw, 0u);
    // The tile set belongs to this test. The slot is emptied before the set is deleted, so the
    // area keeps no pointer to freed memory.
    m_pArea->m_cVantorel.m_pTileSets[0] = nullptr;
    delete pTiles;
}

}  // namespace
