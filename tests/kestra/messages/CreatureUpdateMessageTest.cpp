// The creature update ('C' 57): the groups a controller sends against what
// it sent last, the bytes, the bodies a receiver refuses, and what a copy on
// another machine takes from an update.
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../creatures/CreatureWalkTestSupport.h"
#include "areas/PathSearch.h"
#include "areas/SearchRequest.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameRemoteObjectArray.h"
#include "screens/VntScreenInventory.h"

namespace {

constexpr LONG REMOTE_PLAYER = 4;
constexpr LONG REMOTE_ID = 0x21;
constexpr DWORD LOCAL_PLAYER = 1;

using U = CMessageSpriteUpdate;
// The sequence of a creature flinching from a blow.
constexpr SHORT SEQ_HURT = 4;

class CreatureUpdateMessageTest : public CreatureAreaTest {
protected:
    void TearDown() override {
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        CreatureAreaTest::TearDown();
    }
    // A creature of player 4 that the game here maps.
    CWalker* Mapped(CWalker* p) {
        p->m_remotePlayerID = REMOTE_PLAYER;
        p->m_remoteObjectID = REMOTE_ID;
        Game()->m_cRemoteObjectArray.Add(REMOTE_PLAYER, REMOTE_ID, p->GetId(), 0);
        return p;
    }
    // The key table knows an area file of the room's name (the room itself
    // is loaded already).
    void KnowAreaFile() {
        WriteFile("maps/WALK.ARE", "AREAV1.0");
        Relist("maps");
    }
    // This machine is player 1 of a session: player 4's creatures are
    // copies here.
    void AsReceiver() {
        m_pApp->cNetwork.m_bSessionOpen = TRUE;
        m_pApp->cNetwork.m_idLocalPlayer = LOCAL_PLAYER;
    }
    static std::vector<BYTE> Sent(CGameSprite* p) {
        U c(p, p->GetId(), p->GetId());
        std::vector<BYTE> a = MessagePacket(c);
        return a.size() > 3 ? a : std::vector<BYTE>();
    }
    static std::unique_ptr<U> Read(const std::vector<BYTE>& a) {
        std::unique_ptr<U> p(new U(nullptr, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX));
        return ReadMessage(*p, a) ? std::move(p) : nullptr;
    }
    // An update of the creature with only the groups given.
    static std::unique_ptr<U> Update(CGameSprite* p, WORD nFlags) {
        std::unique_ptr<U> c(new U(nullptr, p->GetId(), p->GetId()));
        c->m_nFlags = nFlags;
        c->m_sArea = "WALK";
        c->m_nHitPoints = 10;
        return c;
    }
    // The steps east along row y, from cell 11 over nCells cells.
    static LONG* EastwardPath(LONG y, int nCells) {
        LONG* p = new LONG[static_cast<size_t>(nCells)];
        for (int i = 0; i < nCells; i++) p[i] = CPathSearch::GetKey(11 + i, y);
        return p;
    }
    // The update of a creature standing ready at pt, facing nFacing.
    static std::unique_ptr<U> Standing(CGameSprite* p, const POINT& pt, SHORT nFacing) {
        std::unique_ptr<U> c = Update(p, U::UPDATE_POSITION | U::UPDATE_SEQUENCE | U::UPDATE_FACING |
                                             U::UPDATE_AREA | U::UPDATE_HITPOINTS);
        c->m_nSequence = CGameSprite::SEQ_READY;
        c->m_pos = pt;
        c->m_nDirection = nFacing;
        return c;
    }
    // A creature whose every group has a value of its own.
    CWalker* Described() {
        CWalker* p = Mapped(Placed(Centre(12, 12)));
        p->m_nSequence = 7;
        p->SetDirectionNow(5);
        p->m_derivedStats.m_generalState = 0x80;
        p->m_derivedStats.m_dwExpansionStateFlags = 2;
        p->BaseStat(CGAMESPRITE_BASESTATS_FADE_STEP) = 3;
        p->m_bBlur = 1;
        p->m_derivedStats.m_nTranslucent = 0x40;
        p->SetBaseHitPoints(12);
        p->m_derivedStats.m_nMaxHitPoints = 20;
        p->m_derivedStats.m_nArmorClass = 5;
        p->m_derivedStats.m_nACMissileMod = 1;
        p->m_derivedStats.m_nACPiercingMod = 2;
        p->m_derivedStats.m_nACSlashingMod = 3;
        p->m_typeAI.m_nEA = 2;
        p->m_liveType.m_nEA = 3;
        p->m_bNotSelectable = 1;
        p->m_bLevelUpPending = 1;
        p->m_nConHPBonus = 7;
        p->m_portraitIcons.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(0x25)));
        p->m_pPath = new LONG[2]{5, 102399};
        p->m_nPath = 2;
        p->m_nPathStep = 1;
        p->m_posDest = {300, 240};
        return p;
    }
};

// ---- What the controller sends ----

TEST_F(CreatureUpdateMessageTest, AForcedUpdateCarriesEveryGroupInItsOrderAndIsNotSentAgain) {
    CWalker* p = Described();
    p->m_syncState.Reset(TRUE);
    const std::vector<BYTE> a = Sent(p);
    EXPECT_EQ(AsHex(a), std::string("FF4339" "0400000021000000" "FFFF") +
                            "0457414C4B"                        // area "WALK"
                            "0700"                              // sequence
                            "C8000000" "96000000"               // position
                            "0500"                              // facing
                            "80000000" "02000000" "03"          // state words, base byte
                            "01000000" "40"                     // overlays (blur), derived byte
                            "0C00" "1400"                       // hit points
                            "0500" "0000" "0100" "0200" "0300"  // armour values
                            "020301"                            // allegiances, not selectable
                            "01" "07000000"                     // portrait mark and value
                            "0100" "25000000"                   // one icon
                            "0200" "05000000" "FF8F0100" "0100" "2C010000" "F0000000" "08");  // path
    // Body: 10, 5 for the area, 48 for groups 2 to 13, 6 for the icon and
    // 21 for the two-step path.
    EXPECT_EQ(a.size(), 3u + 10 + 5 + 48 + 6 + 21);
    EXPECT_EQ(p->m_syncState.m_bForced, 0);
    EXPECT_TRUE(Sent(p).empty()) << "nothing changed since";
}

// In a session the controller tells its log once for each change of a
// creature's hit points. A whole state sent again (a creature entering an
// area, a copy mapped anew on another machine) carries the hit points all
// the same, but is no change and adds no line.
TEST_F(CreatureUpdateMessageTest, AChangeOfHitPointsIsToldOnceHoweverOftenTheWholeStateGoesAgain) {
    const SOpenSession cSession(m_pApp->cNetwork);
    CWalker* p = Described();
    strncpy(p->m_scriptName, "Tamsin", sizeof(p->m_scriptName));
    struct SStep {
        const char* szWhat;
        SHORT nHitPoints;
        BOOL bWhole;
        const char* szTold;
    };
    const SStep aSteps[] = {
        {"the first whole state", 12, TRUE, "12 of 20"},
        {"the whole state again", 12, TRUE, nullptr},
        {"an update with nothing changed", 12, FALSE, nullptr},
        {"a heal", 15, FALSE, "15 of 20"},
        {"the whole state after the heal", 15, TRUE, nullptr},
        {"a wound back to the earlier figure", 12, FALSE, "12 of 20"},
        {"a wound told by a whole state", 9, TRUE, "9 of 20"},
    };
    for (const SStep& c : aSteps) {
        SCOPED_TRACE(c.szWhat);
        p->SetBaseHitPoints(c.nHitPoints);
        if (c.bWhole) p->m_syncState.Reset(TRUE);
        testing::internal::CaptureStderr();
        const std::vector<BYTE> a = Sent(p);
        std::istringstream cLog(testing::internal::GetCapturedStderr());
        std::vector<std::string> aTold;
        for (std::string s; std::getline(cLog, s);) {
            if (s.find("Creature Tamsin: hit points ") != std::string::npos) aTold.push_back(s);
        }
        if (c.szTold == nullptr) {
            EXPECT_TRUE(aTold.empty()) << aTold.front();
        } else {
            ASSERT_EQ(aTold.size(), 1u);
            EXPECT_EQ(aTold[0], std::string("Creature Tamsin: hit points ") + c.szTold + " sent to the other players");
        }
        // What a peer needs still goes: a whole state carries the hit points.
        if (c.bWhole) {
            std::unique_ptr<U> pRead = Read(a);
            ASSERT_NE(pRead, nullptr);
            EXPECT_NE(pRead->m_nFlags & U::UPDATE_HITPOINTS, 0);
            EXPECT_EQ(pRead->m_nHitPoints, c.nHitPoints);
        }
    }
}

// A character the player made has no script name: the line names it by the
// name the player gave it.
TEST_F(CreatureUpdateMessageTest, TheHitPointsLineNamesAMadeCharacterByItsOwnName) {
    const SOpenSession cSession(m_pApp->cNetwork);
    CWalker* p = Described();
    memset(p->m_scriptName, 0, sizeof(p->m_scriptName));
    const LONG nNoRef = -1;
    memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_LONG_NAME - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nNoRef, 4);
    p->m_sName = "Elowen";
    p->SetBaseHitPoints(11);
    p->m_syncState.Reset(TRUE);
    testing::internal::CaptureStderr();
    Sent(p);
    const std::string sLog = testing::internal::GetCapturedStderr();
    EXPECT_NE(sLog.find("Creature Elowen: hit points 11 of 20 sent to the other players"), std::string::npos) << sLog;
    EXPECT_EQ(sLog.find("Creature : "), std::string::npos) << sLog;
}

TEST_F(CreatureUpdateMessageTest, OnlyTheGroupsThatChangedTravel) {
    CWalker* p = Described();
    p->m_syncState.Reset(TRUE);
    Sent(p);
    // An overlay alone travels without the area name.
    p->m_bBlur = 0;
    EXPECT_EQ(AsHex(Sent(p)), "FF4339" "0400000021000000" "0020" "00000000");
    // A standing creature told to turn sends the facing it turns to, with
    // the area, before its turn has begun.
    p->SetDirection(6);
    ASSERT_EQ(p->m_nDirection, 5);
    EXPECT_EQ(AsHex(Sent(p)), "FF4339" "0400000021000000" "0006" "0457414C4B" "0600");
    // A move to walking carries the path, position and facing too.
    p->m_nSequence = CGameSprite::SEQ_WALK;
    std::unique_ptr<U> pWalk = Read(Sent(p));
    ASSERT_NE(pWalk, nullptr);
    EXPECT_EQ(pWalk->m_nFlags, U::UPDATE_SEQUENCE | U::UPDATE_PATH | U::UPDATE_POSITION | U::UPDATE_FACING |
                                   U::UPDATE_AREA);
    // A walking creature's turn and steps follow its path: nothing to send.
    p->m_nDirection = 7;
    p->JumpToPoint(Centre(13, 12), FALSE);
    EXPECT_TRUE(Sent(p).empty());
    // One hurt on its way flinches and walks on: its path goes with the
    // flinch, and again when it walks.
    for (SHORT nSequence : {SEQ_HURT, CGameSprite::SEQ_WALK}) {
        p->m_nSequence = nSequence;
        std::unique_ptr<U> pStep = Read(Sent(p));
        ASSERT_NE(pStep, nullptr);
        EXPECT_EQ(pStep->m_nFlags, U::UPDATE_SEQUENCE | U::UPDATE_PATH | U::UPDATE_POSITION | U::UPDATE_FACING |
                                       U::UPDATE_AREA)
            << nSequence;
    }
    // Hit points, and a new path, which brings position and facing along.
    p->SetBaseHitPoints(11);
    EXPECT_EQ(Read(Sent(p))->m_nFlags, U::UPDATE_HITPOINTS | U::UPDATE_AREA);
    delete[] p->m_pPath;
    p->m_pPath = new LONG[1]{9};
    p->m_nPath = 1;
    EXPECT_EQ(Read(Sent(p))->m_nFlags,
              U::UPDATE_PATH | U::UPDATE_POSITION | U::UPDATE_SEQUENCE | U::UPDATE_FACING | U::UPDATE_AREA);
    // A creature in no area names none; gone from the registry, it sends
    // nothing.
    p->RemoveFromArea();
    std::unique_ptr<U> pOut = Read(Sent(p));
    ASSERT_NE(pOut, nullptr);
    EXPECT_STREQ(pOut->m_sArea, "NO_AREA");
    EXPECT_TRUE(pOut->IsForArea("ar0100"));
    U cGone(nullptr, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(MessagePacket(cGone).size(), 3u);
}

// The overlay mask names each state the creature holds at its bit: kinds 0
// to 2 at their own, kinds 4 to 22 one bit lower, the mirror images (kind
// 3) at none; bits 0 and 2 follow the creature's own display bytes.
TEST_F(CreatureUpdateMessageTest, TheOverlayMaskPutsEveryHeldStateAtItsBit) {
    const struct {
        const char* szWhat;
        std::function<void(CGameSprite*)> fHold;
        DWORD nMask;
    } aCases[] = {
        {"the blur byte", [](CGameSprite* p) { p->m_bBlur = 1; }, 1u << 0},
        {"a blur state without its byte", [](CGameSprite* p) { p->m_derivedStats.m_generalState = 0x20000000; }, 0},
        {"kind 1 (statistic 62)", [](CGameSprite* p) { p->m_derivedStats.SetStat(62, 1); }, 1u << 1},
        {"the invisibility byte", [](CGameSprite* p) { p->m_bInvisible = 1; }, 1u << 2},
        {"mirror images", [](CGameSprite* p) { p->m_derivedStats.m_generalState = 0x40000000; }, 0},
        {"kind 4 (statistic 63)", [](CGameSprite* p) { p->m_derivedStats.SetStat(63, 1); }, 1u << 3},
        {"kind 7 (statistic 67)", [](CGameSprite* p) { p->m_derivedStats.SetStat(67, 1); }, 1u << 6},
        {"kind 8 (statistic 66)", [](CGameSprite* p) { p->m_derivedStats.SetStat(66, 1); }, 1u << 7},
        {"kind 9 (the first expansion state)", [](CGameSprite* p) { p->m_derivedStats.m_anExtraFlagWords[1] = 1; },
         1u << 8},
        {"kind 22 (the last expansion state)", [](CGameSprite* p) { p->m_derivedStats.m_anExtraFlagWords[14] = 1; },
         1u << 21},
    };
    for (const auto& c : aCases) {
        CWalker* p = Mapped(Placed(Centre(10, 3 + 2 * static_cast<LONG>(&c - aCases))));
        c.fHold(p);
        p->m_syncState.Reset(TRUE);
        std::unique_ptr<U> pRead = Read(Sent(p));
        ASSERT_NE(pRead, nullptr) << c.szWhat;
        EXPECT_EQ(pRead->m_nOverlayMask, c.nMask) << c.szWhat;
    }
}

TEST_F(CreatureUpdateMessageTest, IsForAreaTakesTheNameInAnyCaseAndNoAreaOnlyExactly) {
    U c(nullptr, 0, 0);
    c.m_sArea = "AR0100";
    EXPECT_TRUE(c.IsForArea("ar0100"));
    EXPECT_FALSE(c.IsForArea("AR0200"));
    c.m_sArea = "no_area";
    EXPECT_FALSE(c.IsForArea("AR0200"));
}

// ---- What a receiver refuses ----

TEST_F(CreatureUpdateMessageTest, ShortLongAndLyingBodiesAreRefused) {
    CWalker* p = Described();
    p->m_syncState.Reset(TRUE);
    const std::vector<BYTE> a = Sent(p);
    ASSERT_NE(Read(a), nullptr);
    // Offsets in the full update above.
    constexpr size_t AREA = 13, FACING = 28, ICONS = 66, STEPS = 72, INDEX = 82;
    ExpectCutsAndLiesRefused(a,
                             {
                                 {"a byte left over", a.size(), {0}},
                                 {"an area name of nine letters", AREA, {9}},
                                 {"a facing of 16", FACING, {16, 0}},
                                 {"a negative facing", FACING, {0xFF, 0xFF}},
                                 {"two icons claimed for one", ICONS, {2, 0}},
                                 {"a negative icon count", ICONS, {0xFF, 0xFF}},
                                 {"three steps claimed for two", STEPS, {3, 0}},
                                 {"a step count past what a packet holds", STEPS, {0xE9, 0x03}},
                                 {"a negative step count", STEPS, {0xFE, 0xFF}},
                                 {"a step off the map", STEPS + 2, {0x00, 0x90, 0x01, 0x00}},
                                 {"a negative step", STEPS + 6, {0xFF, 0xFF, 0xFF, 0xFF}},
                                 {"a step index past the steps", INDEX, {3, 0}},
                                 {"a negative step index", INDEX, {0xFF, 0xFF}},
                                 {"a creature not mapped here", 7, {0x22, 0, 0, 0}},
                             },
                             [](const std::vector<BYTE>& aBad) { return Read(aBad) != nullptr; });
    // The path's bytes with its group unflagged.
    std::vector<BYTE> aMore = a;
    aMore[11] = 0xFE;
    EXPECT_EQ(Read(aMore), nullptr);
    for (size_t nAt = 3; nAt + 3 < a.size(); nAt++) {
        std::vector<BYTE> aLying = a;
        for (size_t i = 0; i < 4; i++) aLying[nAt + i] = 0xFF;
        Read(aLying);  // the sanitizers watch the reads
    }
}

// ---- What a copy takes ----

TEST_F(CreatureUpdateMessageTest, AStandingCopyJumpsWhenTwoCellsOffAndStaysWhenOne) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    AsReceiver();
    struct SCase {
        POINT pt;
        SHORT nHitPoints;
        POINT ptAfter;
    };
    const SCase aCases[] = {
        {Centre(11, 10), 10, Centre(10, 10)},
        {Centre(12, 10), 0, Centre(10, 10)},  // a dead creature is not moved
        {Centre(12, 10), 10, Centre(12, 10)},
    };
    for (const SCase& k : aCases) {
        std::unique_ptr<U> c = Update(p, U::UPDATE_POSITION | U::UPDATE_AREA | U::UPDATE_HITPOINTS);
        c->m_pos = k.pt;
        c->m_nHitPoints = k.nHitPoints;
        c->Run();
        EXPECT_EQ(p->m_pos.x, k.ptAfter.x) << k.pt.x << " " << k.nHitPoints;
        EXPECT_EQ(p->GetBaseHitPoints(), k.nHitPoints) << "the hit points are applied all the same";
    }
    // The controller's own creature changes nothing.
    m_pApp->cNetwork.m_idLocalPlayer = REMOTE_PLAYER;
    std::unique_ptr<U> c = Update(p, U::UPDATE_POSITION | U::UPDATE_AREA | U::UPDATE_HITPOINTS);
    c->m_pos = Centre(30, 10);
    c->m_nHitPoints = 3;
    c->Run();
    EXPECT_EQ(p->m_pos.x, Centre(12, 10).x);
    EXPECT_EQ(p->GetBaseHitPoints(), 10);
}

TEST_F(CreatureUpdateMessageTest, AWalkingCopyKeepsItsPathTowardTheSameEndAndTakesAnotherOne) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    AsReceiver();
    LONG* pOwn = EastwardPath(10, 2);
    ASSERT_TRUE(p->SetPath(pOwn, 2));
    ASSERT_EQ(p->m_nSequence, CGameSprite::SEQ_WALK);
    auto Walking = [&](LONG nEndX) {
        std::unique_ptr<U> c = Update(p, U::UPDATE_PATH | U::UPDATE_POSITION | U::UPDATE_SEQUENCE |
                                             U::UPDATE_FACING | U::UPDATE_AREA | U::UPDATE_HITPOINTS);
        c->m_nSequence = CGameSprite::SEQ_WALK;
        c->m_pos = Centre(10, 10);
        c->m_pPath = new LONG[1]{CPathSearch::GetKey(nEndX, 10)};
        c->m_nPath = 1;
        c->m_nMoveScale = 8;
        return c;
    };
    Walking(13)->Run();
    EXPECT_EQ(p->m_pPath, pOwn) << "one cell off its own end";
    Walking(14)->Run();
    ASSERT_NE(p->m_pPath, nullptr);
    EXPECT_EQ(p->m_pPath[p->m_nPath - 1], CPathSearch::GetKey(14, 10)) << "two cells off: the new path";
    // A new move scale changes the step of a walking copy.
    std::unique_ptr<U> c = Walking(14);
    c->m_nMoveScale = 4;
    c->Run();
    EXPECT_EQ(p->m_animation.GetMoveScale(), 4);
}

// A loaded machine's copy walks behind its controller's creature: the
// controller's stand, facing about, reaches it before its own walk ends
// there, and the walk's last step must not undo that facing.
TEST_F(CreatureUpdateMessageTest, AWalkingCopyToldItsCreatureStandsAtItsEndTakesTheFacingOnceItsWalkEnds) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    AsReceiver();
    LONG* pOwn = EastwardPath(10, 2);
    ASSERT_TRUE(p->SetPath(pOwn, 2));
    std::unique_ptr<U> c = Standing(p, Centre(12, 10), 4);
    c->Run();
    EXPECT_EQ(p->m_pPath, pOwn) << "the walk goes on to its end";
    for (int i = 0; i < 200 && p->m_pPath != nullptr; i++) Tick(p);
    ASSERT_EQ(p->m_pPath, nullptr);
    for (int i = 0; i < 16; i++) p->UpdateFacing();
    EXPECT_EQ(p->m_nDirection, 4);
    // A walk the controller sends after it takes its own facing again.
    EXPECT_EQ(p->m_nDirectionAfterWalk, -1);
}

// The controller's creature, hurt on its way, flinches and walks on. Its
// copy here, a little ahead, walks on too rather than being put back where
// the flinch was sent from and left standing there.
TEST_F(CreatureUpdateMessageTest, AWalkingCopyWhoseCreatureFlinchesOnItsWayWalksOn) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    AsReceiver();
    LONG* pOwn = EastwardPath(10, 3);
    ASSERT_TRUE(p->SetPath(pOwn, 3));
    for (int i = 0; i < 200 && p->m_pos.x < Centre(11, 10).x; i++) Tick(p);
    std::unique_ptr<U> c = Update(p, U::UPDATE_PATH | U::UPDATE_POSITION | U::UPDATE_SEQUENCE | U::UPDATE_FACING |
                                         U::UPDATE_AREA | U::UPDATE_HITPOINTS);
    c->m_nSequence = SEQ_HURT;
    c->m_pos = Centre(10, 10);
    c->m_pPath = EastwardPath(10, 3);
    c->m_nPath = 3;
    c->m_nMoveScale = p->m_animation.GetMoveScale();
    c->Run();
    EXPECT_EQ(p->m_pPath, pOwn) << "the walk goes on";
    for (int i = 0; i < 400 && p->m_pPath != nullptr; i++) Tick(p);
    EXPECT_EQ(p->m_pos.x, Centre(13, 10).x);
    EXPECT_EQ(p->m_pos.y, Centre(13, 10).y);
}

// A walk here that ends away from where the controller stands (turned aside
// on the way) is put where the controller has it once it ends.
TEST_F(CreatureUpdateMessageTest, AWalkThatEndsAwayFromWhereItsCreatureStandsIsPutThere) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    AsReceiver();
    LONG* pOwn = EastwardPath(10, 2);
    ASSERT_TRUE(p->SetPath(pOwn, 2));
    std::unique_ptr<U> c = Standing(p, Centre(13, 10), 4);
    c->Run();
    // The controller's stand is a cell past the walk's end: the walk goes on.
    ASSERT_EQ(p->m_pPath, pOwn);
    p->m_posAfterWalk = Centre(15, 10);  // as if the walk had turned aside
    for (int i = 0; i < 200 && p->m_pPath != nullptr; i++) Tick(p);
    ASSERT_EQ(p->m_pPath, nullptr);
    EXPECT_EQ(p->m_pos.x, Centre(15, 10).x);
    EXPECT_EQ(p->m_pos.y, Centre(15, 10).y);
}

// The controller's creature stopped short (its walk cut by a strike) while
// its copy here walks on toward an end cells away: the copy is put where the
// creature stands, and stays there rather than walking on to its own end.
TEST_F(CreatureUpdateMessageTest, AWalkingCopyWhoseCreatureStoppedShortIsPutThereAndStays) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    AsReceiver();
    LONG* pOwn = EastwardPath(10, 3);
    ASSERT_TRUE(p->SetPath(pOwn, 3));
    for (int i = 0; i < 200 && p->m_pos.x < Centre(11, 10).x; i++) Tick(p);
    std::unique_ptr<U> c = Standing(p, Centre(10, 10), 4);
    c->Run();
    EXPECT_EQ(p->m_pos.x, Centre(10, 10).x);
    EXPECT_EQ(p->m_pPath, nullptr) << "the walk ends where it was put";
    for (int i = 0; i < 200; i++) Tick(p);
    EXPECT_EQ(p->m_pos.x, Centre(10, 10).x);
    EXPECT_EQ(p->m_pos.y, Centre(10, 10).y);
    EXPECT_EQ(p->m_nDirection, 4);
}

// The controller's walk was cut (its path cleared) while it still shows the
// walk, and its copy here, ahead of it, has stopped cells on: the update that
// follows the cut brings an empty path with the walk, which is a stop, and
// the copy is put where the creature stands, walking or not.
TEST_F(CreatureUpdateMessageTest, AnEmptyPathSentWithTheWalkPutsTheCopyWhereItsCreatureStopped) {
    for (const BOOL bCopyStillWalks : {TRUE, FALSE}) {
        SCOPED_TRACE(bCopyStillWalks ? "the copy walks" : "the copy has stopped");
        const LONG y = bCopyStillWalks ? 10 : 14;
        CWalker* p = Mapped(Placed(Centre(10, y)));
        AsReceiver();
        LONG* pOwn = EastwardPath(y, 3);
        ASSERT_TRUE(p->SetPath(pOwn, 3));
        for (int i = 0; i < 400 && p->m_pos.x < Centre(13, y).x; i++) Tick(p);
        if (!bCopyStillWalks) p->FreeCurrentPath();
        p->m_nSequence = CGameAnimationType::SEQ_WALK;
        std::unique_ptr<U> c = Update(p, U::UPDATE_PATH | U::UPDATE_POSITION | U::UPDATE_SEQUENCE | U::UPDATE_FACING |
                                             U::UPDATE_AREA | U::UPDATE_HITPOINTS);
        c->m_nSequence = CGameAnimationType::SEQ_WALK;
        c->m_pos = Centre(10, y);
        c->m_nDirection = 4;
        c->m_nMoveScale = p->m_animation.GetMoveScale();
        c->Run();
        EXPECT_EQ(p->m_pos.x, Centre(10, y).x);
        EXPECT_EQ(p->m_pos.y, Centre(10, y).y);
        for (int i = 0; i < 200; i++) Tick(p);
        EXPECT_EQ(p->m_pos.x, Centre(10, y).x) << "the copy stays where its creature stopped";
        EXPECT_EQ(p->m_pPath, nullptr);
        p->RemoveFromArea();
    }
}

TEST_F(CreatureUpdateMessageTest, NoAreaTakesTheCopyOutOfItsAreaAndOnlyInCapitals) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    AsReceiver();
    std::unique_ptr<U> cLower = Update(p, U::UPDATE_AREA);
    cLower->m_sArea = "no_area";
    cLower->Run();
    EXPECT_EQ(p->m_pArea, m_pArea) << "no area of that name is known: the creature stays";
    std::unique_ptr<U> c = Update(p, U::UPDATE_AREA);
    c->m_sArea = "NO_AREA";
    c->Run();
    EXPECT_EQ(p->m_pArea, nullptr);
    EXPECT_FALSE(InMarkers(p->GetId()));
    EXPECT_EQ(Game()->m_bNoSpriteUpdate, 0);
    // Named again, the area takes it back on the nearest open square, with
    // the character animation of its race, class and gender.
    KnowAreaFile();
    p->GetAIType()->m_nGender = 2;
    p->GetAIType()->m_nRace = 4;
    p->GetAIType()->m_nClass = 2;
    std::unique_ptr<U> cBack = Update(p, U::UPDATE_AREA | U::UPDATE_POSITION | U::UPDATE_HITPOINTS);
    cBack->m_pos = Centre(20, 10);  // in the wall
    cBack->Run();
    ASSERT_EQ(p->m_pArea, m_pArea);
    EXPECT_NE(p->m_pos.x / 16, 20);
    EXPECT_LE(labs(p->m_pos.x / 16 - 20), 3);
    EXPECT_EQ(p->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION) | (p->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION + 1) << 8),
              0x6112);
}

// A new shape keeps a walker's mark on the area's search map, where the
// creature stands; a flyer marks nothing.
TEST_F(CreatureUpdateMessageTest, ANewShapeKeepsTheSearchMarkOfAWalkerAndNoneForAFlyer) {
    struct Case {
        const char* szWhat;
        WORD nAnimation;
        bool bMarked;
    } aCases[] = {
        {"a walker", 0x6112, true},
        {"a flyer", 0xD100, false},
    };
    int nColumn = 8;
    for (const Case& c : aCases) {
        CWalker* p = Placed(Centre(nColumn, 10));
        nColumn += 4;
        ASSERT_NE(p->m_searchMapState, 0) << c.szWhat;
        CMessageChangeAnimation(c.nAnimation, p->GetId(), p->GetId()).Run();
        EXPECT_NE(p->m_animation.m_animation, p->m_pAnimation) << c.szWhat << ": the shape changed";
        EXPECT_EQ(p->m_searchMapState != 0, c.bMarked) << c.szWhat;
        EXPECT_EQ(p->m_pArea, m_pArea) << c.szWhat;
    }
}

// A shot asked of a creature without a weapon becomes its ready stance,
// except for the one animation whose attacks follow no weapon.
TEST_F(CreatureUpdateMessageTest, AnAttackSequenceFollowsTheWeaponButForTheFixedAttacksAnimation) {
    struct Case {
        const char* szWhat;
        WORD nAnimation;
        SHORT nShown;
    } aCases[] = {
        {"an animation of weapons", 0x6112, CGameSprite::SEQ_READY},
        {"the fixed attacks", 0xEC0B, CGameAnimationType::SEQ_SHOOT},
    };
    int nColumn = 8;
    for (const Case& c : aCases) {
        CWalker* p = Placed(Centre(nColumn, 14));
        nColumn += 4;
        p->m_pAnimation->m_animationID = c.nAnimation;
        p->m_nSequence = CGameSprite::SEQ_WALK;
        m_pApp->m_cMessageHandler.AddMessage(
            new CMessageSetSequence(p->GetId(), p->GetId(), static_cast<BYTE>(CGameAnimationType::SEQ_SHOOT)), 0);
        m_pApp->m_cMessageHandler.ProcessMessages();
        EXPECT_EQ(p->m_nSequence, c.nShown) << c.szWhat;
    }
}

// An inventory screen showing a character is told of each update of its
// copy, whether it stays or leaves; a creature controlled here is not
// updated, and nothing is told.
class CToldInventory : public CScreenInventory {
public:
    void OnInventoryChanged(LONG nCharacterId) override { m_aChanged.push_back(nCharacterId); }
    std::vector<LONG> m_aChanged;
};

TEST_F(CreatureUpdateMessageTest, AnInventoryScreenIsToldOfEachUpdateOfACopy) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    CToldInventory cScreen;
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    m_pApp->m_pActiveScreen = &cScreen;
    struct Case {
        const char* szWhat;
        bool bReceiver;
        const char* szArea;
        bool bTold;
    } aCases[] = {
        {"a copy in its area", true, "WALK", true},
        {"a copy leaving every area", true, "NO_AREA", true},
        {"a creature controlled here", false, "WALK", false},
    };
    for (const Case& c : aCases) {
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        if (c.bReceiver) AsReceiver();
        cScreen.m_aChanged.clear();
        std::unique_ptr<U> cUpdate = Update(p, U::UPDATE_AREA | U::UPDATE_HITPOINTS);
        cUpdate->m_sArea = c.szArea;
        cUpdate->Run();
        EXPECT_EQ(cScreen.m_aChanged, c.bTold ? std::vector<LONG>{p->GetId()} : std::vector<LONG>()) << c.szWhat;
    }
    m_pApp->m_pActiveScreen = pActive;
}

TEST_F(CreatureUpdateMessageTest, OverlaysWhoseBitIsClearGoAndSetBitsSwitchNothingOn) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    AsReceiver();
    p->SetDisplayState(4, 1);   // bit 3
    p->SetDisplayState(22, 1);  // bit 21, which needs no overlay group
    p->SetDisplayState(3, 2);   // the mirror images have no bit
    std::unique_ptr<U> c = Update(p, U::UPDATE_AREA | U::UPDATE_HITPOINTS);
    c->m_nOverlayMask = 0;
    c->Run();
    EXPECT_EQ(p->GetDisplayState(22), 0);
    EXPECT_EQ(p->GetDisplayState(4), 1) << "the overlay group did not travel";
    c = Update(p, U::UPDATE_AREA | U::UPDATE_OVERLAYS | U::UPDATE_HITPOINTS);
    c->m_nOverlayMask = 1u << 5;
    c->Run();
    EXPECT_EQ(p->GetDisplayState(4), 0);
    EXPECT_EQ(p->GetDisplayState(6), 0) << "a set bit switches nothing on";
    EXPECT_EQ(p->GetDisplayState(3), 2);
}

TEST_F(CreatureUpdateMessageTest, ValuesAllegianceAndIconsAreTakenWhenTheirGroupTravels) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    AsReceiver();
    p->m_portraitIcons.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(4)));
    std::unique_ptr<U> c = Update(p, U::UPDATE_AREA | U::UPDATE_HITPOINTS | U::UPDATE_ALLEGIANCE | U::UPDATE_ICONS |
                                         U::UPDATE_DERIVED | U::UPDATE_STATE);
    c->m_nState = 0x80;
    c->m_nMaxHitPoints = 30;
    c->m_anDerived[0] = -2;
    c->m_nAllegiance = 255;
    c->m_nLiveAllegiance = 128;
    c->m_bNotSelectable = 1;
    c->m_pIcons = new LONG[2]{7, 9};
    c->m_nIcons = 2;
    c->Run();
    EXPECT_EQ(p->m_derivedStats.m_generalState, 0x80u);
    EXPECT_EQ(p->m_derivedStats.m_nMaxHitPoints, 30);
    EXPECT_EQ(p->m_derivedStats.m_nArmorClass, -2);
    EXPECT_EQ(p->GetAIType()->m_nEA, 255);
    EXPECT_EQ(p->m_liveType.m_nEA, 128);
    EXPECT_EQ(p->m_bNotSelectable, 1);
    ASSERT_EQ(p->m_portraitIcons.GetCount(), 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(p->m_portraitIcons.GetTail()), 9);
}

// ---- The path request ----

TEST_F(CreatureUpdateMessageTest, APathRequestTravelsWithItsObjectsAndSearchMapAndDropsObjectsNotMappedHere) {
    CWalker* p = Mapped(Placed(Centre(10, 10)));
    CWalker* pGoal = Placed(Centre(15, 10));
    pGoal->m_remotePlayerID = REMOTE_PLAYER;
    pGoal->m_remoteObjectID = 0x30;
    Game()->m_cRemoteObjectArray.Add(REMOTE_PLAYER, 0x30, pGoal->GetId(), 0);
    CSearchRequest* pRequest = new CSearchRequest();
    pRequest->m_sourceId = p->GetId();
    pRequest->m_nDelay = 3;
    pRequest->m_bRetry = TRUE;
    pRequest->m_bFirstGoalPointOnly = TRUE;
    pRequest->m_terrainTable[1] = 5;
    pRequest->SetGoalObjects(1);
    pRequest->m_pGoalObjects[0] = pGoal->GetId();
    pRequest->SetGoalPoints(1);
    pRequest->m_pGoalPoints[0] = Centre(20, 12);
    CMessageRequestPath c(p->GetId(), p->GetId(), POINT{0, 0}, pRequest, 1);
    const std::vector<BYTE> a = MessagePacket(c);
    // Body 85 + 4 for the name, 8 for the goal object and 8 for the point.
    ASSERT_EQ(a.size(), 3u + 85 + 4 + 8 + 8);
    EXPECT_EQ(AsHex(std::vector<BYTE>(a.begin(), a.begin() + 24)),
              "FF4333" "0400000021000000" "01" "01" "00" "00" "01" "01" "01000000" "00" "04" "57");
    auto Read = [](const std::vector<BYTE>& aPacket) {
        std::unique_ptr<CMessageRequestPath> pRead(new CMessageRequestPath());
        return ReadMessage(*pRead, aPacket) ? std::move(pRead) : nullptr;
    };
    // After the path-search flag: the retry word, the delay, then the word
    // that follows the path-search flag in the request (first goal only).
    EXPECT_EQ(AsHex(std::vector<BYTE>(a.begin() + 47, a.begin() + 56)), "01000000" "03" "01000000");
    std::unique_ptr<CMessageRequestPath> pRead = Read(a);
    ASSERT_NE(pRead, nullptr);
    ASSERT_NE(pRead->m_pRequest, nullptr);
    const CSearchRequest& q = *pRead->m_pRequest;
    EXPECT_EQ(q.m_pSearchBitmap, &m_pArea->m_cSearchBitmap);
    EXPECT_EQ(q.m_sourceId, p->GetId());
    EXPECT_EQ(q.m_nDelay, 3);
    EXPECT_TRUE(q.m_bRetry);
    EXPECT_TRUE(q.m_bFirstGoalPointOnly);
    EXPECT_EQ(q.m_terrainTable[1], 5);
    ASSERT_EQ(q.m_nGoalObjects, 1);
    EXPECT_EQ(q.m_pGoalObjects[0], pGoal->GetId());
    EXPECT_EQ(q.m_pGoalPoints[0].x, Centre(20, 12).x);
    EXPECT_EQ(q.m_nMaxNodes, CPathSearch::s_nMaxNodes);

    // Three objects of the first list, the middle one not mapped here.
    const size_t nFirstCount = 14, nListAt = 3 + 85 + 4 - 20;
    std::vector<BYTE> aThree = a;
    aThree[nFirstCount] = 3;
    const BYTE aEntries[] = {4, 0, 0, 0, 0x30, 0, 0, 0, 4, 0, 0, 0, 0x77, 0, 0, 0, 4, 0, 0, 0, 0x21, 0, 0, 0};
    aThree.insert(aThree.begin() + static_cast<long>(nListAt), std::begin(aEntries), std::end(aEntries));
    std::unique_ptr<CMessageRequestPath> pThree = Read(aThree);
    ASSERT_NE(pThree, nullptr);
    ASSERT_EQ(pThree->m_pRequest->m_nPassObjects, 2);
    EXPECT_EQ(pThree->m_pRequest->m_pPassObjects[0], pGoal->GetId());
    EXPECT_EQ(pThree->m_pRequest->m_pPassObjects[1], p->GetId());

    const size_t nLimits = a.size() - 20;
    ExpectCutsAndLiesRefused(a,
                             {
                                 {"a byte left over", a.size(), {0}},
                                 {"a presence byte of 2", 12, {2}},
                                 {"a service state the search does not know", 13, {6}},
                                 {"a goal point more than the body holds", 16, {2}},
                                 {"a name of nine letters", 22, {9}},
                                 {"an area not loaded here", 24, {'X'}},
                                 {"a node limit past the search's most", nLimits + 4, {0x81, 0x1A, 0x06, 0x00}},
                                 {"a negative node limit", nLimits, {0xFF, 0xFF, 0xFF, 0xFF}},
                             },
                             [&](const std::vector<BYTE>& aBad) { return Read(aBad) != nullptr; });

    // The creature takes the request over with its own allegiance, which
    // does not travel (unexplored ground stops only the party's side);
    // without a request it asks for a path.
    CSearchRequest* pHanded = pRead->m_pRequest;
    p->GetAIType()->m_nEA = 200;
    pRead->Run();
    EXPECT_EQ(pRead->m_pRequest, nullptr);
    EXPECT_EQ(p->m_currentSearchRequest, pHanded);
    EXPECT_EQ(pHanded->m_nAllegiance, 200);
    CMessageRequestPath cPoint(p->GetId(), p->GetId(), Centre(30, 20), nullptr, 0);
    const std::vector<BYTE> aPoint = MessagePacket(cPoint);
    EXPECT_EQ(AsHex(aPoint), "FF4333" "0400000021000000" "0000" "E8010000" "F6000000");
    std::unique_ptr<CMessageRequestPath> pPoint = Read(aPoint);
    ASSERT_NE(pPoint, nullptr);
    pPoint->Run();
    // The handed request is freed by now and its address may be reused, so
    // the new one is told apart by what it asks for: the point, no object.
    ASSERT_NE(p->m_currentSearchRequest, nullptr);
    const CSearchRequest& r = *p->m_currentSearchRequest;
    EXPECT_EQ(r.m_nGoalObjects, 0);
    ASSERT_EQ(r.m_nGoalPoints, 1);
    EXPECT_EQ(r.m_pGoalPoints[0].x, Centre(30, 20).x);
    EXPECT_EQ(r.m_pGoalPoints[0].y, Centre(30, 20).y);
    p->DropSearchRequest();
}

TEST(CreatureUpdateIdentityTest, TheDispatcherMakesTheBlankUpdate) {
    std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(57));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetCommType(), CMessage::COMM_BROADCAST_OTHERS);
    EXPECT_EQ(static_cast<U*>(p.get())->m_nFlags, 0);
}

}  // namespace
