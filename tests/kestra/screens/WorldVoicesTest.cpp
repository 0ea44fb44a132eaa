// The world screen's tick steps around the party's voices: the bored voice
// after a timeout without orders, the reactions queued after a member's
// death and the view following an object, with the clock stopped or not.
#include "../messages/MessagesTestSupport.h"
#include "QueuedMessages.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "screens/VntScreenWorld.h"

namespace {

// Each call of an update method stands for one tick, so the tests count calls to reach an exact
// moment. The results are read from the voice queue, the idle counter and the subtypes of the
// messages posted in between. The party has a single member, so a message can only be that
// member's voice, and a reaction to its death finds no one else to speak.
class WorldVoicesTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        Game()->m_bGameLoaded = TRUE;
        Game()->m_worldTime.StartTime();
        m_pMember = new CGameSprite();
        // Adding the sprite fills in its id, so this must come before GetId is used for the party
        // slots.
        Game()->m_cObjectArray.Add(&m_pMember->m_id, m_pMember);
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = m_pMember->GetId();
        Game()->m_nCharacters = 1;
        World()->m_lVoiceQueue.clear();
    }
    void TearDown() override {
        Drop();
        World()->m_lVoiceQueue.clear();
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = CGameObjectArray::INVALID_INDEX;
        Game()->m_nCharacters = 0;
        Game()->m_bGameLoaded = FALSE;
        MessagesTest::TearDown();
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    // The subtypes of the messages posted since the last call.
    std::vector<int> Posted() {
        // Reading also empties the message queue, so each check sees only what was posted since
        // the one before.
        return DropQueuedMessageSubtypes(m_pApp);
    }
    void Drop() { Posted(); }

    CGameSprite* m_pMember = nullptr;
};

TEST_F(WorldVoicesTest, AReactionSpeaksAfterItsPauseAndEachEntryLeavesOnItsLastTick) {
    CScreenWorld::CVoiceQueueEntry cPause;
    cPause.m_nTicks = 36;
    // An entry already marked as started posts nothing and only counts down, which is what makes
    // it a pause. The line after it is not started and so still has to be spoken.
    cPause.m_bStarted = TRUE;
    CScreenWorld::CVoiceQueueEntry cLine;
    cLine.m_idSpeaker = m_pMember->GetId();
    cLine.m_nVoice = 38;
    cLine.m_nTicks = 2;
    World()->m_lVoiceQueue = {cPause, cLine};

    Game()->m_worldTime.StopTime();
    World()->UpdateReactionVoices(Game());
    EXPECT_EQ(World()->m_lVoiceQueue.front().m_nTicks, 36) << "a stopped clock holds the queue";
    Game()->m_worldTime.StartTime();
    Game()->m_bCutScene = 1;
    World()->UpdateReactionVoices(Game());
    EXPECT_EQ(World()->m_lVoiceQueue.front().m_nTicks, 36) << "so does a cut-scene";
    Game()->m_bCutScene = 0;

    // 36 calls bring the pause from 36 to 0, and the 37th removes it.
    for (int i = 0; i < 36; i++) World()->UpdateReactionVoices(Game());
    ASSERT_EQ(World()->m_lVoiceQueue.size(), 2u) << "the tick on which it is 0 takes it off";
    World()->UpdateReactionVoices(Game());
    ASSERT_EQ(World()->m_lVoiceQueue.size(), 1u);
    EXPECT_TRUE(Posted().empty());
    // The first tick on the line posts the voice and counts 2 down to 1. The next brings it to 0
    // and the one after removes the entry, with no second message.
    World()->UpdateReactionVoices(Game());
    EXPECT_EQ(Posted(), std::vector<int>{65}) << "the member speaks its line";
    EXPECT_TRUE(World()->m_lVoiceQueue.front().m_bStarted);
    World()->UpdateReactionVoices(Game());
    World()->UpdateReactionVoices(Game());
    EXPECT_TRUE(World()->m_lVoiceQueue.empty());
    EXPECT_TRUE(Posted().empty()) << "spoken once";
}

TEST_F(WorldVoicesTest, AReactionStartsWithAPauseAndNeverComesFromTheDeadMember) {
    // The name differs from the argument only in case, so the dead member must be recognised
    // whatever the case. Otherwise it would be queued to speak about its own death.
    strcpy(m_pMember->m_scriptName, "ANNA");
    World()->QueuePartyReaction("anna");
    ASSERT_EQ(World()->m_lVoiceQueue.size(), 1u) << "the only member is the one who died";
    EXPECT_EQ(World()->m_lVoiceQueue.front().m_nTicks, 36);
    EXPECT_TRUE(World()->m_lVoiceQueue.front().m_bStarted);
    EXPECT_EQ(World()->m_lVoiceQueue.front().m_idSpeaker, CGameObjectArray::INVALID_INDEX);
    World()->QueuePartyReaction("anna");
    EXPECT_EQ(World()->m_lVoiceQueue.size(), 1u) << "one pause only";
}

TEST_F(WorldVoicesTest, TheBoredVoiceWaitsForTheTimeoutAndThenAQuarterOfIt) {
    Game()->m_cOptions.m_nBoredTimeout = 8;
    World()->m_bIdleArmed = FALSE;
    // A stale count, far above the timeout. The unarmed first tick has to reset it to 0, or the
    // voice would come at once.
    World()->m_nIdleTicks = 99;
    World()->UpdateIdleVoice(Game());
    EXPECT_EQ(World()->m_nIdleTicks, 0) << "the first active tick starts the count";
    for (int i = 0; i < 8; i++) World()->UpdateIdleVoice(Game());
    EXPECT_TRUE(Posted().empty());
    Game()->m_worldTime.StopTime();
    World()->UpdateIdleVoice(Game());
    EXPECT_EQ(World()->m_nIdleTicks, 8) << "a paused game is not boring";
    Game()->m_worldTime.StartTime();
    // The count stands at 8, the timeout, and the next running tick posts the voice. It then falls
    // back by a quarter, 8 - 8 / 4 = 6, and not to 0, so a party left idle speaks again sooner
    // than the first time.
    World()->UpdateIdleVoice(Game());
    EXPECT_EQ(Posted(), std::vector<int>{32});
    EXPECT_EQ(World()->m_nIdleTicks, 6);
}

}  // namespace
