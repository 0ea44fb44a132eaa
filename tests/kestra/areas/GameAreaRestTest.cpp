// The rest roll: disabled or unlucky rests go on; an interrupted rest places
// the area's rest creatures where the party cannot see them, and a creature
// whose file cannot be read is left out.
#include <cstdlib>
#include <set>

#include "AreaFileTestSupport.h"
#include "QueuedMessages.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"

namespace {

// Runs CheckRestEncounter on an area loaded from a test file, with a party of one standing in an
// open 40 by 40 room. SetUp fills the area's rest data so that a rest is interrupted, and the
// tests change single fields of it, then look at the result, the log, the queued messages or the
// creatures placed. Creatures just placed are read after UpdateSortedLists. Tests that roll
// repeatedly clear away messages and creatures as they go, so that one round does not count in the
// next.
class GameAreaRestTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        AddBitmap("RESTSR", SearchRows(Room(40, 40)));
        m_pArea = LoadArea("REST");
        ASSERT_NE(m_pArea, nullptr);
        m_pMember = new CFakeCreature(Objects());
        m_pMember->Enter(m_pArea, Centre(20, 20), TRUE);
        // The same id goes into the character and the portrait slot, and the count of 1 makes this
        // creature the whole party and so its protagonist.
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = m_pMember->m_id;
        Game()->m_nCharacters = 1;
        CAreaFileRest& r = m_pArea->m_rest;
        // Clears whatever the area file gave, so a test depends only on the fields set here. The
        // zeros also end the creature names, which the tests copy in without a terminator.
        memset(&r, 0, sizeof(r));
        r.m_enabled = 1;
        // A roll equal to the chance still interrupts and rolls run from 0 to 99, so 100
        // interrupts on every roll by day or night.
        r.m_dayChance = 100;
        r.m_nightChance = 100;
        r.m_nCreatures = 1;
        r.m_maxCreatures = 2;
        r.m_strRefs[0] = 4242;
    }
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        m_pMember->Leave();
        Game()->m_nCharacters = 0;
        AreaFileTest::TearDown();
    }

    CGameArea* m_pArea = nullptr;
    // Tests leave this pointer out when they count creatures, since the party member is a sprite
    // of the area too.
    CFakeCreature* m_pMember = nullptr;
};

TEST_F(GameAreaRestTest, ARestGoesOnWhenInterruptionsAreOffOrNoCreatureIsNamed) {
    m_pArea->m_rest.m_enabled = 0;
    EXPECT_FALSE(m_pArea->CheckRestEncounter());
    // Each step restores the field changed before it, so only one condition at a time can let the
    // rest go on.
    m_pArea->m_rest.m_enabled = 1;
    m_pArea->m_rest.m_nCreatures = 0;
    EXPECT_FALSE(m_pArea->CheckRestEncounter());
    m_pArea->m_rest.m_nCreatures = 1;
    m_pArea->m_rest.m_maxCreatures = 0;
    EXPECT_FALSE(m_pArea->CheckRestEncounter());
}

TEST_F(GameAreaRestTest, AChanceOfZeroStillInterruptsOnARollOfZero) {
    m_pArea->m_rest.m_dayChance = 0;
    m_pArea->m_rest.m_nightChance = 0;
    memcpy(m_pArea->m_rest.m_creatures[0], "NOCRE", 5);
    // About one roll in a hundred; enough rolls that none interrupting is
    // out of the question.
    WinSrand(12345);
    int nInterrupted = 0;
    const int nRolls = 4000;
    for (int i = 0; i < nRolls; i++) {
        // Set anew before each roll, so that every roll is made at the same time of day.
        Game()->m_worldTime.m_gameTime = 50000;
        nInterrupted += m_pArea->CheckRestEncounter() ? 1 : 0;
    }
    EXPECT_GT(nInterrupted, 0);
    // At one in a hundred, 4000 rolls give about 40 interruptions; the bound of 200 leaves wide
    // room for chance.
    EXPECT_LT(nInterrupted, nRolls / 20);
}

TEST_F(GameAreaRestTest, ACreatureThatCannotBeMadeIsLeftOutAndTheRestIsStillInterrupted) {
    memcpy(m_pArea->m_rest.m_creatures[0], "NOCRE", 5);
    EXPECT_TRUE(m_pArea->CheckRestEncounter());
    EXPECT_NE(ReadFile("test.log").find("NOCRE cannot be made"), std::string::npos);
    // The player is told, in the protagonist's name.
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    ASSERT_FALSE(l.IsEmpty());
    // The cast is unchecked, so the text must be the last message queued.
    CMessageDisplayTextRef* p = static_cast<CMessageDisplayTextRef*>(l.GetTail());
    EXPECT_EQ(p->m_nTextRef, 4242);
    EXPECT_EQ(p->m_targetId, m_pMember->m_id);
}

TEST_F(GameAreaRestTest, TheEncounterIsPlacedAwayFromTheProtagonist) {
    AddCreature("WOLF", {{"xpValue", 10}});
    memcpy(m_pArea->m_rest.m_creatures[0], "WOLF", 4);
    m_pArea->m_rest.m_maxCreatures = 3;
    EXPECT_TRUE(m_pArea->CheckRestEncounter());
    // Merges the new creatures into the area's lists, from which ObjectsOf collects them.
    m_pArea->UpdateSortedLists();
    const std::vector<CGameSprite*> a = ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE);
    int nSpawned = 0;
    for (CGameSprite* p : a) {
        if (p == m_pMember) continue;
        nSpawned++;
        EXPECT_EQ(p->m_nOrigin, 1);
        EXPECT_TRUE(p->m_pos.x != m_pMember->m_pos.x || p->m_pos.y != m_pMember->m_pos.y);
        EXPECT_TRUE(p->IsInArea());
        EXPECT_EQ(p->GetResRef().GetResRefString(), CString("WOLF"));
        // Each one turns to look where the protagonist lay down.
        EXPECT_EQ(p->m_nDirection, p->GetDirection(m_pMember->m_pos));
    }
    // The maximum of 3 give or take 2, at least 1.
    EXPECT_GE(nSpawned, 1);
    EXPECT_LE(nSpawned, 5);
    for (CGameSprite* p : a) {
        if (p == m_pMember) continue;
        // A creature of the area ends as it leaves it.
        p->RemoveFromArea();
    }
}

TEST_F(GameAreaRestTest, TheEncounterComesFromTheFarthestWayThePartySees) {
    AddCreature("WOLF", {{"xpValue", 10}});
    memcpy(m_pArea->m_rest.m_creatures[0], "WOLF", 4);
    // The party sees only along its own row of tiles to the east: every
    // other way the dark begins at once.
    CVisibilityMap& v = m_pArea->m_cVisibility;
    // 0x80 marks a tile as explored but not seen now; 0x81 below adds the sight of the party's
    // first viewer.
    for (LONG i = 0; i < static_cast<LONG>(v.GetWidth()) * v.GetHeight(); i++) v.m_pMap[i].store(0x80);
    const POINT ptOrigin = m_pMember->m_pos;
    // Tiles are 32 wide and high, search squares 16 by 12. Square (20, 20) covers x 320 to 335 and
    // y 240 to 251, so the lit strip starts at tile (10, 7) and runs to the east edge.
    for (LONG x = ptOrigin.x / 32; x < v.GetWidth(); x++) v.m_pMap[(ptOrigin.y / 32) * v.GetWidth() + x].store(0x81);
    // Half the visual range, in whole squares turned back into pixels. A range of 14 tiles would
    // give 448 pixels, 28 squares, half of them 14, so 224; the wolves must then stand more than
    // 112 to the east and less than 112 up or down.
    const LONG nReach = v.GetVisualRange() * 32 / 16 / 2 * 16;
    ASSERT_GT(nReach, 64);
    WinSrand(99);
    for (int nTry = 0; nTry < 10; nTry++) {
        ASSERT_TRUE(m_pArea->CheckRestEncounter());
        DropQueuedMessages(m_pApp);
        m_pArea->UpdateSortedLists();
        int nSpawned = 0;
        for (CGameSprite* p : ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE)) {
            if (p == m_pMember) continue;
            nSpawned++;
            // About a sight's reach away, give or take the formation.
            EXPECT_GT(p->m_pos.x - ptOrigin.x, nReach / 2) << "try " << nTry;
            EXPECT_LT(labs(p->m_pos.y - ptOrigin.y), nReach / 2) << "try " << nTry;
            // Leaves only the party member for the next try; the pointer must not be used after
            // this.
            p->RemoveFromArea();
        }
        EXPECT_GT(nSpawned, 0);
        m_pArea->UpdateSortedLists();
    }
}

TEST_F(GameAreaRestTest, TheChanceOfTheTimeOfDayDecides) {
    memcpy(m_pArea->m_rest.m_creatures[0], "NOCRE", 5);
    // Few creatures a roll, so that few lines tell of the missing file.
    m_pArea->m_rest.m_maxCreatures = 1;
    struct SCase {
        const char* szWhat;
        DWORD nTime;
        WORD nDay;
        WORD nNight;
        // TRUE expects every roll to interrupt, FALSE only the rare roll of zero.
        BOOL bAlways;
    };
    // Each case sets one chance to 99, which no roll exceeds, and the other to 0, so the result
    // shows which of the two was read.
    const SCase aCases[] = {
        {"by day the day chance", 50000, 99, 0, TRUE},
        {"by day the night chance is not read", 50000, 0, 99, FALSE},
        {"at night the night chance", 100000, 0, 99, TRUE},
        {"after midnight it is still night", 1000, 99, 0, FALSE},
        {"dusk counts as day", 96000, 99, 0, TRUE},
    };
    WinSrand(777);
    for (const SCase& c : aCases) {
        m_pArea->m_rest.m_dayChance = c.nDay;
        m_pArea->m_rest.m_nightChance = c.nNight;
        int nInterrupted = 0;
        const int nRolls = 150;
        for (int i = 0; i < nRolls; i++) {
            Game()->m_worldTime.m_gameTime = c.nTime;
            nInterrupted += m_pArea->CheckRestEncounter() ? 1 : 0;
        }
        DropQueuedMessages(m_pApp);
        if (c.bAlways) {
            EXPECT_EQ(nInterrupted, nRolls) << c.szWhat;
        } else {
            // A chance of 0 gives one or two interruptions in 150 rolls; fewer than 15 are
            // allowed.
            EXPECT_LT(nInterrupted, nRolls / 10) << c.szWhat;
        }
    }
}

TEST_F(GameAreaRestTest, TheCountIsTheMaximumGiveOrTakeTwoAndOneMoreInNightmareMode) {
    AddCreature("WOLF", {{"xpValue", 10}});
    memcpy(m_pArea->m_rest.m_creatures[0], "WOLF", 4);
    struct SCase {
        BOOL bNightmare;
        WORD nMax;
        std::set<size_t> counts;
    };
    // The floor of 1 comes before the nightmare extra. A maximum of 1 gives -1 to 3, raised to 1
    // to 3, then 2 to 4 in nightmare mode. A maximum of 4 gives 2 to 6, then 3 to 7.
    const SCase aCases[] = {
        {FALSE, 1, {1, 2, 3}},
        {TRUE, 1, {2, 3, 4}},
        {FALSE, 3, {1, 2, 3, 4, 5}},
        {TRUE, 4, {3, 4, 5, 6, 7}},
    };
    WinSrand(4242);
    for (const SCase& c : aCases) {
        Game()->m_bNightmareMode = c.bNightmare;
        m_pArea->m_rest.m_maxCreatures = c.nMax;
        std::set<size_t> seen;
        // Enough rounds for each possible count to turn up, as the sets must match exactly: a
        // missing count fails as much as an unexpected one.
        for (int i = 0; i < 60; i++) {
            ASSERT_TRUE(m_pArea->CheckRestEncounter());
            DropQueuedMessages(m_pApp);
            m_pArea->UpdateSortedLists();
            std::vector<CGameSprite*> aSpawned;
            for (CGameSprite* p : ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE)) {
                if (p != m_pMember) aSpawned.push_back(p);
            }
            seen.insert(aSpawned.size());
            for (CGameSprite* p : aSpawned) p->RemoveFromArea();
            m_pArea->UpdateSortedLists();
        }
        EXPECT_EQ(seen, c.counts) << "nightmare " << c.bNightmare << ", maximum " << c.nMax;
    }
    // TearDown does not reset this flag, so the test does it itself.
    Game()->m_bNightmareMode = FALSE;
}

}  // namespace
