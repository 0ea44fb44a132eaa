// The base actions that reach the party and the players' screens: deaths
// before the view and by a creature's own hand, cut scenes, texts on the
// chapter screen and in the message area, experience by table, rest, a
// creature put somewhere at once, the players' characters written out and
// re-equipped, and dropping all but one item; run on objects of a small
// area with creatures and items the builder's writers make.
#include <gtest/gtest.h>

#include <filesystem>

#include "ItemWriter.h"
#include "KestraTalvik.h"
#include "QueuedMessages.h"
#include "areas/AreaFileTestSupport.h"
#include "areas/Vantorel.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageCutScene.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenChapter.h"
#include "script/Variable.h"
#include "script/VariableHash.h"
#include "strings/TkTlkTable.h"

namespace {

// Runs scripted actions by number on a small area and checks what they leave behind. Run puts an
// action on m_pActor, a plain object that is no creature, and executes it once. Many results are
// not applied at once but queued as messages, so the helpers Posted, Effects, Lines and
// ExperiencePosted read the queue, while other tests look at positions, effect lists, the clock or
// files. The queue keeps growing until DropMessages, so a test drops it before counting the
// results of its next action.
constexpr DWORD PLAYER_CHARACTER = 0x800;
constexpr WORD OPCODE_DEATH = 13;
constexpr WORD OPCODE_EXPERIENCE = 104;
// A string reference that SetUp gives a text of its own through the override table, so the tests
// know exactly which line to expect.
constexpr DWORD LINE_GATE = 3000001;

class PartyActionsTest : public AreaFileTest {
protected:
    // The search map, creatures, items and table are written before the area is loaded and
    // creatures are placed from them. The override table has to be opened before a text can be
    // added to it.
    void SetUp() override {
        AreaFileTest::SetUp();
        AddBitmap("PRTYSR", SearchRows(Room(100, 100)));
        // HERO carries the player character flag and FRIEND does not, while both wear the same
        // armour. Tests that join both can thus tell actions for players' characters from actions
        // for the whole party.
        AddCreature("HERO", {{"scriptName", "Hero"},
                             {"flags", PLAYER_CHARACTER},
                             {"hitPoints", 10},
                             {"items", {{{"slot", 1}, {"item", "QLEATHER"}}}}});
        AddCreature("FRIEND",
                    {{"scriptName", "Friend"}, {"hitPoints", 10}, {"items", {{{"slot", 1}, {"item", "QLEATHER"}}}}});
        // Two items in two slots, so that the drop test has one to lose and one to keep.
        AddCreature("KEEPER", {{"scriptName", "Keeper"},
                               {"hitPoints", 10},
                               {"items", {{{"slot", 20}, {"item", "QSWORD"}}, {{"slot", 21}, {"item", "QPOTION"}}}}});
        for (const char* szName : {"QLEATHER", "QSWORD", "QPOTION"}) ASSERT_NO_FATAL_FAILURE(AddSampleItem(szName));
        AddText("EXPTABLE.2DA", "2DA V1.0\n0\n   VALUE\nQUEST1 500\nQUEST2 70\n");
        ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
        STR_RES cLine;
        cLine.szText = "The gate groans.";
        m_pApp->m_cTlkTable.AddOverride(LINE_GATE, cLine);
        // The export test counts the files in this folder, and iterating a folder that does not
        // exist would throw.
        std::filesystem::create_directories(PathOf("characters"));
        m_pArea = LoadArea("PRTY");
        ASSERT_NE(m_pArea, nullptr);
        m_pArea->m_cVantorel.m_rViewport = {0, 0, 640, 480};
        // Being no creature, the actor also serves as the target that creature-only actions have
        // to leave alone.
        m_pActor = new CGameAIBase();
        ASSERT_EQ(Objects().Add(&m_pActor->m_id, m_pActor), CGameObjectArray::SUCCESS);
        m_pActor->AddToArea(m_pArea, {300, 300}, 0, CGameObject::LIST_FRONT);
    }
    // These steps work through m_pApp and m_pArea, so they come before the base class takes its
    // own set-up down.
    void TearDown() override {
        DropMessages();
        m_pApp->m_cTlkTable.CloseOverride();
        EmptyPartyAndArea(m_pArea);
        AreaFileTest::TearDown();
    }

    CGameSprite* Creature(const char* szName, POINT pt) {
        return PlaceCreature(m_pArea, szName, pt);
    }
    // Returns the status of a single execution. Without a target the action keeps its default one,
    // which is how the tests reach the case of nothing to work on.
    SHORT Run(SHORT nId, const char* szText = "", LONG nParam1 = 0, const CGameObject* pTarget = nullptr,
              POINT pt = {0, 0}) {
        CAIAction c;
        c.m_nId = nId;
        c.m_sParam1 = szText;
        c.m_nParam1 = nParam1;
        c.m_ptParam = pt;
        // The target is described by object id alone; the other seven fields are zero.
        if (pTarget != nullptr) c.m_target = CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->GetId());
        m_pActor->SetCurrAction(c);
        return m_pActor->ExecuteAction();
    }
    std::vector<CMessage*> Posted(BYTE nSubType) { return QueuedMessages(m_pApp, nSubType); }
    // The effects still belong to the queued messages, so the pointers must be used before
    // DropMessages.
    std::vector<CGameEffect*> Effects(WORD nOpcode) {
        std::vector<CGameEffect*> a;
        for (CMessage* p : Posted(1)) {
            CGameEffect* pEffect = static_cast<CMessageAddEffect*>(p)->m_pEffect;
            if (pEffect != nullptr && pEffect->m_effectId == nOpcode) a.push_back(pEffect);
        }
        return a;
    }
    // The message-area lines posted, those of a text alone unless it is
    // empty.
    std::vector<CMessageDisplayText*> Lines(const char* szText) {
        std::vector<CMessageDisplayText*> a;
        for (CMessage* p : Posted(CMessageDisplayText::SUBTYPE)) {
            CMessageDisplayText* pLine = static_cast<CMessageDisplayText*>(p);
            if (*szText == 0 || pLine->m_sText == szText) a.push_back(pLine);
        }
        return a;
    }
    // Adds up the amounts of all queued experience effects, so the figure is the total over the
    // party and not one member's share.
    LONG ExperiencePosted() {
        LONG n = 0;
        for (CGameEffect* p : Effects(OPCODE_EXPERIENCE)) n += p->m_effectAmount;
        return n;
    }
    void DropMessages() { DropQueuedMessages(m_pApp); }
    static int FromSource(const CGameEffectList& l, const char* szSource) {
        int n = 0;
        // GetNext returns the current element and moves pos on, so it may be called only once per
        // round.
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (l.GetNext(pos)->m_sourceRes.IsEqualText(szSource)) n++;
        }
        return n;
    }
    // An equipped effect that no worn item gives.
    // An effect of a source no item is, in the equipped or the timed list.
    static void AddStray(CGameSprite* p, const char* szSource, BOOL bTimed = FALSE) {
        // The made-up source name is what FromSource later looks for, to see whether an action
        // removed this effect or left it.
        CGameEffect* pEffect = EffectSupport::MakeEffect(0, 1, 0, 2, {0, 0}, -1);
        ASSERT_NE(pEffect, nullptr);
        pEffect->m_sourceRes = CResRef(szSource);
        (bTimed ? p->m_timedEffects : p->m_equippedEffects).AddTail(pEffect);
    }

    CGameArea* m_pArea = nullptr;
    CGameAIBase* m_pActor = nullptr;
};

// What each action answers when it has nothing to work on: the ones done
// and recorded as failed say -2 all the same, 269 is none of this class's.
TEST_F(PartyActionsTest, EachActionAnswersItsStatusWithoutATarget) {
    const struct {
        SHORT nId;
        const char* szText;
        SHORT nStatus;
    } aCases[] = {{68, "", -1},   {131, "", -1},      {121, "", -1}, {122, "", -1}, {199, "NOTEXT", -1},
                  {230, "", -1},  {238, "NOROW", -2}, {258, "", -1}, {260, "", -2}, {266, "", -2},
                  {267, "X", -2}, {268, "", -2},      {270, "", -2}, {278, "", -2}, {269, "", -2}};
    // The cases share one actor and one game without a reset, and the party is empty throughout.
    // Each action must cope with what the ones before it left.
    for (const auto& c : aCases) {
        EXPECT_EQ(Run(c.nId, c.szText), c.nStatus) << c.nId;
        // The status is kept on the object as well as returned, and the two must agree.
        EXPECT_EQ(m_pActor->m_nLastActionStatus, c.nStatus) << c.nId;
    }
}

TEST_F(PartyActionsTest, ADeathBeforeTheViewGlidesThereAndKillsByMessage) {
    CGameSprite* pKeeper = Creature("KEEPER", {500, 400});
    EXPECT_EQ(Run(68, "", 0, pKeeper), CGameAIBase::ACTION_DONE);
    std::vector<CGameEffect*> a = Effects(OPCODE_DEATH);
    ASSERT_EQ(a.size(), 1u);
    // The message goes to the creature that dies, with the actor as its source.
    EXPECT_EQ(Posted(1)[0]->m_targetId, pKeeper->GetId());
    EXPECT_EQ(Posted(1)[0]->m_sourceId, m_pActor->GetId());
    EXPECT_EQ(a[0]->m_dwFlags, 0x100);
    EXPECT_EQ(a[0]->m_effectAmount, 0);
    const CVantorel& cView = m_pArea->m_cVantorel;
    // The view is sent to the creature's own point, (500, 400).
    EXPECT_EQ(cView.m_ptScrollTarget.x, 500);
    EXPECT_EQ(cView.m_ptScrollTarget.y, 400);
    EXPECT_EQ(cView.m_nScrollTargetSpeed, 30) << "a fixed speed";

    // Only a creature dies so.
    DropMessages();
    // The target is a plain object: the action still reports that it is done, but posts no effect.
    EXPECT_EQ(Run(68, "", 0, m_pActor), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Posted(1).empty());
}

TEST_F(PartyActionsTest, AKillOfItsOwnTakesTheLastHitPointItemsAndSparesTheDead) {
    CGameSprite* pKeeper = Creature("KEEPER", {500, 400});
    // Two strays that differ only in their source: the action must remove the first and keep the
    // second, which shows that it picks by name and does not clear the list.
    AddStray(pKeeper, "MIN1HP");
    AddStray(pKeeper, "OTHERHP");
    EXPECT_EQ(Run(131, "", 0, pKeeper), CGameAIBase::ACTION_DONE);
    std::vector<CGameEffect*> a = Effects(OPCODE_DEATH);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_dwFlags, 4);
    // The effect names the victim as its source, while the message around it names the actor.
    EXPECT_EQ(a[0]->m_sourceId, pKeeper->GetId()) << "the creature's own death";
    EXPECT_EQ(Posted(1)[0]->m_sourceId, m_pActor->GetId());
    // The removal happens during the action itself, while the death is still waiting in the queue.
    EXPECT_EQ(FromSource(pKeeper->m_equippedEffects, "MIN1HP"), 0);
    EXPECT_EQ(FromSource(pKeeper->m_equippedEffects, "OTHERHP"), 1);

    DropMessages();
    // The queued death has not been carried out, so the test sets the creature's dead state by
    // hand.
    pKeeper->m_derivedStats.m_generalState |= 0x800;
    EXPECT_EQ(Run(131, "", 0, pKeeper), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Posted(1).empty()) << "the dead are not killed again";
}

TEST_F(PartyActionsTest, CutScenesAndTextsGoToEveryMachine) {
    for (SHORT nId : {121, 122}) {
        // Without this, the message from 121 would still be queued when 122 is counted.
        DropMessages();
        EXPECT_EQ(Run(nId), CGameAIBase::ACTION_DONE);
        std::vector<CMessage*> a = Posted(15);
        ASSERT_EQ(a.size(), 1u) << nId;
        EXPECT_EQ(static_cast<CMessageCutSceneMode*>(a[0])->m_bOn, nId == 121 ? 1 : 0);
        EXPECT_EQ(a[0]->m_targetId, m_pActor->GetId());
        EXPECT_EQ(a[0]->m_sourceId, m_pActor->GetId());
    }

    // A text that cannot be shown here leaves the player where they are
    // (the other players are told by a message that does not run here).
    CTalvikScreen* pBefore = m_pApp->GetActiveScreen();
    EXPECT_EQ(Run(199, "CHAPTERTEXTS"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_pApp->GetActiveScreen(), pBefore);
    auto* pChapter = static_cast<CScreenChapter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHAPTER));
    // The application is not initialised, so the screen may not exist; the check is then left out.
    if (pChapter != nullptr) {
        EXPECT_FALSE(pChapter->OpenText(CResRef())) << "no name is no dream";
    }

    // A line of the string table in the message area; none for a reference
    // without text.
    struct {
        LONG nRef;
        size_t nPosted;
    } aLines[] = {{static_cast<LONG>(LINE_GATE), 1}, {-1, 0}, {0x7FFFFFF0, 0}};
    // The middle row uses -1 and the last a reference far beyond any text added here. Both must
    // stay silent.
    for (const auto& c : aLines) {
        DropMessages();
        // This action reports an error even when its line is shown, so only the queue tells
        // success from failure.
        EXPECT_EQ(Run(266, "", c.nRef), CGameAIBase::ACTION_ERROR) << c.nRef;
        std::vector<CMessage*> aShown = Posted(CMessageDisplayText::SUBTYPE);
        ASSERT_EQ(aShown.size(), c.nPosted) << c.nRef;
        // There is no first message to look at when none was expected.
        if (c.nPosted == 0) continue;
        const CMessageDisplayText* p = static_cast<CMessageDisplayText*>(aShown[0]);
        EXPECT_STREQ(p->m_sText, "The gate groans.");
        // The line stands without a speaker: no name, one colour for both parts and no marker.
        EXPECT_TRUE(p->m_sName.IsEmpty());
        EXPECT_EQ(p->m_nNameColor, 0xD7C8A0u);
        EXPECT_EQ(p->m_nTextColor, 0xD7C8A0u);
        EXPECT_EQ(p->m_nMarker, -1);
    }
}

// A variable's value is the party's experience: read in its scope, and
// nothing from the table of an area that is not loaded.
TEST_F(PartyActionsTest, AVariableGivesThePartyItsValueAsExperience) {
    Join(Creature("HERO", {100, 100}));
    Join(Creature("FRIEND", {130, 100}));
    // Action 164 with 500 sets the yardstick. What is posted need not equal 500, so the later
    // awards are compared with this total and not with the number.
    Run(164, "", 500);
    const LONG nPlain = ExperiencePosted();
    ASSERT_GT(nPlain, 0);
    CVariable cQuest;
    cQuest.SetName("QUESTXP");
    cQuest.m_nValue = 500;
    // Stored in the game's own table, which the scope GLOBAL reads. The lower-case "global" and
    // "questxp" below check that case does not matter.
    Game()->GetVariables()->AddKey(cQuest);
    const struct {
        const char* szScope;
        LONG nWanted;
    } aCases[] = {{"GLOBAL", nPlain}, {"global", nPlain}, {"AR9999", 0}};
    for (const auto& c : aCases) {
        DropMessages();
        // Built by hand because Run has no argument for the second text, which holds the scope.
        CAIAction cAward;
        cAward.m_nId = 165;
        cAward.m_sParam1 = "questxp";
        cAward.m_sParam2 = c.szScope;
        m_pActor->SetCurrAction(cAward);
        // An area that is not loaded still answers done; only the missing experience shows that
        // nothing was read.
        EXPECT_EQ(m_pActor->ExecuteAction(), CGameAIBase::ACTION_DONE) << c.szScope;
        EXPECT_EQ(ExperiencePosted(), c.nWanted) << c.szScope;
    }
}

TEST_F(PartyActionsTest, ATableRowGivesThePartyItsExperience) {
    CGameSprite* pHero = Creature("HERO", {100, 100});
    Join(pHero);
    Join(Creature("FRIEND", {130, 100}));
    Run(164, "", 500);
    const LONG nPlain = ExperiencePosted();
    ASSERT_GT(nPlain, 0);
    // Counted before the queue is dropped. Action 164 may post lines of its own, so the table
    // award is held to the same number of lines and not to none.
    const size_t nFeedback = Lines("").size();
    DropMessages();

    EXPECT_EQ(Run(238, "quest1"), CGameAIBase::ACTION_DONE) << "rows are named in any case";
    EXPECT_EQ(ExperiencePosted(), nPlain) << "as much as 164 gives for the row's 500";
    EXPECT_EQ(Lines("").size(), nFeedback) << "no line asked for";
    DropMessages();

    // The third argument asks for a line of text along with the experience; the first call left it
    // at 0 and got none.
    EXPECT_EQ(Run(238, "QUEST2", static_cast<LONG>(LINE_GATE)), CGameAIBase::ACTION_DONE);
    std::vector<CMessageDisplayText*> a = Lines("The gate groans.");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_nTextColor, 0xC8FFC8u);
    DropMessages();

    // A row that does not exist, an empty name, a name of 18 characters and the column heading,
    // which is no row. Each must fail before any experience or text is posted, even though a line
    // was asked for.
    for (const char* szRow : {"QUEST3", "", "QUEST1QUEST1QUEST1", "VALUE"}) {
        EXPECT_EQ(Run(238, szRow, static_cast<LONG>(LINE_GATE)), CGameAIBase::ACTION_ERROR) << szRow;
        EXPECT_TRUE(Posted(1).empty()) << szRow;
        EXPECT_TRUE(Lines("The gate groans.").empty()) << szRow;
    }
}

TEST_F(PartyActionsTest, RestIsTakenAtOnceOrOnlyWhereThePartyStandsTogether) {
    CGameSprite* pHero = Creature("HERO", {100, 100});
    // 1400 points from the hero, which is too far apart for the rest that needs the party
    // together.
    CGameSprite* pFriend = Creature("FRIEND", {1500, 100});
    Join(pHero);
    Join(pFriend);
    const DWORD nStart = Game()->m_worldTime.m_gameTime;

    // 258 with the party apart: the reason in green, and no rest.
    LONG nReason = 0;
    // Also fills nReason with the string reference of the refusal; the text is then added under
    // that reference so that the posted line can be recognised.
    ASSERT_FALSE(Game()->CanRestParty(nReason, FALSE, TRUE));
    STR_RES cReason;
    cReason.szText = "Gather.";
    m_pApp->m_cTlkTable.AddOverride(static_cast<DWORD>(nReason), cReason);
    EXPECT_EQ(Run(258), CGameAIBase::ACTION_DONE);
    std::vector<CMessage*> a = Posted(CMessageDisplayText::SUBTYPE);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_STREQ(static_cast<CMessageDisplayText*>(a[0])->m_sText, "Gather.");
    EXPECT_EQ(static_cast<CMessageDisplayText*>(a[0])->m_nTextColor, 0x00FF00u);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nStart);
    DropMessages();

    // 230 rests wherever the party stands, for a night.
    EXPECT_EQ(Run(230), CGameAIBase::ACTION_DONE);
    // Rest shows in the world clock, which moves on within the action itself.
    EXPECT_GT(Game()->m_worldTime.m_gameTime, nStart);
    EXPECT_FALSE(Game()->m_bLastRestUntilHealed);
    DropMessages();

    // 258 together: the rest lasts until the party is healed.
    pFriend->JumpToPoint(130, 100, FALSE);
    // Action 230 has already moved the clock, so a new starting time is needed; nStart would pass
    // even without a second rest.
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    EXPECT_EQ(Run(258), CGameAIBase::ACTION_DONE);
    EXPECT_GT(Game()->m_worldTime.m_gameTime, nBefore);
    EXPECT_TRUE(Game()->m_bLastRestUntilHealed);
    // The global is down again after the action, while the game's own m_bLastRestUntilHealed keeps
    // the kind of rest that was taken.
    EXPECT_FALSE(g_bRestUntilHealed) << "only while the rest is taken";
}

TEST_F(PartyActionsTest, ACreatureIsPutDownAtOnceInsideTheArea) {
    CGameSprite* pKeeper = Creature("KEEPER", {500, 400});
    // The status is an error although the creature does move, so the position is what counts here.
    EXPECT_EQ(Run(260, "", 0, pKeeper, {200, 150}), CGameAIBase::ACTION_ERROR) << "recorded as failed";
    EXPECT_EQ(pKeeper->GetPos()->x, 200);
    EXPECT_EQ(pKeeper->GetPos()->y, 150);
    // Points off the grid land on a square of it.
    for (POINT pt : {POINT{-500, -30}, POINT{0x7FFFFFFF, 99999}, POINT{-0x7FFFFFFF, 0x7FFFFFFF}}) {
        EXPECT_EQ(Run(260, "", 0, pKeeper, pt), CGameAIBase::ACTION_ERROR);
        const POINT ptAt = *pKeeper->GetPos();
        // The area is 100 by 100 squares of 16 by 12 points, so a valid point has x below 1600 and
        // y below 1200. The inputs reach to the ends of the LONG range, where careless arithmetic
        // would overflow.
        EXPECT_TRUE(ptAt.x >= 0 && ptAt.x < 100 * 16 && ptAt.y >= 0 && ptAt.y < 100 * 12)
            << pt.x << "," << pt.y << " gave " << ptAt.x << "," << ptAt.y;
    }
    // The actor stays at the (300, 300) where SetUp placed it.
    EXPECT_EQ(Run(260, "", 0, m_pActor, {50, 50}), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_pActor->GetPos()->x, 300) << "only creatures";
}

TEST_F(PartyActionsTest, ThePlayersCharactersAreWrittenOutInPortraitOrder) {
    Join(Creature("HERO", {100, 100}));
    Join(Creature("FRIEND", {130, 100}));
    // A second player's character behind the friend, so that the numbering can be told from the
    // portrait position: portraits 1 and 3 become SAGA1 and SAGA2.
    Join(Creature("HERO", {160, 100}));
    EXPECT_EQ(Run(267, "Saga"), CGameAIBase::ACTION_ERROR);
    int nNotices = 0;
    for (CMessage* p : Posted(CMessageDisplayTextRef::SUBTYPE_DISPLAY)) {
        if (static_cast<CMessageDisplayTextRef*>(p)->m_nTextRef == 26827) nNotices++;
    }
    // One notice for the whole action, although two characters are written.
    EXPECT_EQ(nNotices, 1);
    EXPECT_TRUE(Exists("characters/SAGA1.CHR"));
    EXPECT_TRUE(Exists("characters/SAGA2.CHR")) << "the friend is no player's character and gets no number";
    EXPECT_FALSE(Exists("characters/SAGA3.CHR"));

    // A name that is no plain file name writes nothing anywhere.
    const auto nBefore = std::distance(std::filesystem::directory_iterator(PathOf("characters")), {});
    for (const char* szName : {"../../X", "..\\..\\X", "A/B"}) EXPECT_EQ(Run(267, szName), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf("characters")), {}), nBefore);
    // The names climb out of the folder or use a separator, so places outside it are checked too.
    EXPECT_FALSE(Exists("X1.CHR"));
    EXPECT_FALSE(Exists("../X1.CHR"));
}

TEST_F(PartyActionsTest, ItemEffectsAreRebuiltFromWhatIsWorn) {
    CGameSprite* pHero = Creature("HERO", {100, 100});
    CGameSprite* pFriend = Creature("FRIEND", {130, 100});
    Join(pHero);
    Join(pFriend);
    // The number of effects the armour gives is taken before anything is rebuilt, and serves as
    // the measure for both actions.
    const int nWorn = FromSource(pHero->m_equippedEffects, "QLEATHER");
    ASSERT_GT(nWorn, 0) << "the armour gives an effect while worn";
    // Put in the timed list of both creatures, so that the one left untouched shows how far the
    // action reaches.
    for (CGameSprite* p : {pHero, pFriend}) AddStray(p, "GONE", TRUE);

    // The timed effects all go; what the items give is made again.
    EXPECT_EQ(Run(268), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(FromSource(pHero->m_timedEffects, "GONE"), 0);
    // The old effects must go before new ones are made; otherwise the count would be twice nWorn.
    EXPECT_EQ(FromSource(pHero->m_equippedEffects, "QLEATHER"), nWorn) << "made again, once";
    EXPECT_EQ(FromSource(pFriend->m_timedEffects, "GONE"), 1) << "only players' characters";

    // Action 270 works on its target, so it rebuilds the friend's effects although the friend
    // lacks the player character flag.
    EXPECT_EQ(Run(270, "", 0, pFriend), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(FromSource(pFriend->m_timedEffects, "GONE"), 0);
    EXPECT_EQ(FromSource(pFriend->m_equippedEffects, "QLEATHER"), nWorn);
}

TEST_F(PartyActionsTest, ACreatureDropsAllButTheItemNamed) {
    CGameSprite* pKeeper = Creature("KEEPER", {200, 200});
    CAIAction c;
    c.m_nId = 278;
    c.m_sParam1 = "qpotion";
    // The creature runs the action itself, since the items to drop are its own; on the plain actor
    // the same number fails with -2.
    pKeeper->SetCurrAction(c);
    EXPECT_EQ(pKeeper->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pKeeper->m_equipment.m_items[20], nullptr) << "the sword lies on the ground";
    // The name was given in lower case and still spares the potion in slot 21.
    ASSERT_NE(pKeeper->m_equipment.m_items[21], nullptr);
    EXPECT_STREQ(pKeeper->m_equipment.m_items[21]->GetResRef().GetResRefString(), "QPOTION");
    // A pile must exist at the creature's own position.
    EXPECT_NE(m_pArea->FindGroundPile(*pKeeper->GetPos()), CGameObjectArray::INVALID_INDEX);
}

}  // namespace
