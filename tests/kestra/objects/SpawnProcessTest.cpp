// Spawning: the candidate points a critter entry takes (a negative index
// variable included) by what the party sees and what the view last drew,
// points kept in variables, events coming due, creatures put on squares of
// their own, spawning only where a network game decides it, and spawn points
// that test themselves less often each time they find the party near;
// creatures whose files cannot be read are left out without ending the game.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/MessageBaseActions.h"
#include "objects/GameAIBase.h"
#include "objects/GameSpawning.h"
#include "objects/Spawn.h"
#include "res/types/TkMemINI.h"
#include "script/Variable.h"

namespace {

class SpawnProcessTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        AddBitmap("SPAWNSR", SearchRows(Room(30, 30)));
        m_pArea = LoadArea("SPAWN");
        ASSERT_NE(m_pArea, nullptr);
    }
    void TearDown() override {
        m_pCritter.reset();
        Game()->m_nCharacters = 0;
        AreaFileTest::TearDown();
    }
    CSpawnCritter* Critter(const std::string& sKeys) {
        const std::string sText = "[c]\n" + sKeys;
        m_cIni.ParseBytes(reinterpret_cast<const BYTE*>(sText.data()), static_cast<DWORD>(sText.size()));
        m_pCritter.reset(new CSpawnCritter(m_cIni.GetSection("c")));
        EXPECT_TRUE(m_pCritter->mbValid);
        return m_pCritter.get();
    }
    static LONG& Global(const char* szName) { return GetScopedVariable("GLOBAL", szName)->m_nValue; }
    // Settings the area runs as its own.
    void UseSettings(const std::string& sText) {
        m_pArea->m_cSpawnFile.Clear();
        m_pArea->m_cSpawnFile.ParseBytes(reinterpret_cast<const BYTE*>(sText.data()),
                                         static_cast<DWORD>(sText.size()));
        delete m_pArea->m_pSpawnList;
        m_pArea->m_pSpawnList = new CSpawnList(&m_pArea->m_cSpawnFile);
    }
    // An enabled spawn point at (200, 200) of one creature kind, every hour.
    static CAreaFileSpawningObject Point(const char* szCreature, WORD nMax) {
        CAreaFileSpawningObject r;
        memset(static_cast<void*>(&r), 0, sizeof(r));
        r.m_posX = 200;
        r.m_posY = 200;
        r.m_enabled = 1;
        r.m_schedule = 0xFFFFFF;
        r.m_maxCreatures = nMax;
        r.m_difficulty = 100;
        r.m_nCreatures = 1;
        memcpy(r.m_creatures[0], szCreature, strlen(szCreature));
        return r;
    }

    CGameArea* m_pArea = nullptr;
    CMemINI m_cIni;
    std::unique_ptr<CSpawnCritter> m_pCritter;
};

const char THREE_POINTS[] = "spec=[2]\ncre_file=NONE\nspawn_point=[10.10][20.20][30.30]\n";

TEST_F(SpawnProcessTest, CandidatePointsFollowTheSelectionAndANegativeIndexStaysInTheList) {
    CSpawnCritter* p = Critter(std::string(THREE_POINTS) + "point_select=i\npoint_select_var=GLOBAL::IDX\n" +
                               "inc_spawn_point_index=1\n");
    Global("IDX") = 0;
    std::vector<LONG> a;
    for (int i = 0; i < 4; i++) a.push_back(p->SelectPointIndex());
    EXPECT_EQ(a, (std::vector<LONG>{0, 1, 2, 0}));
    EXPECT_EQ(Global("IDX"), 4);
    // A variable below zero still names a point of the list.
    for (LONG v : {-1, -3, -4, -2147483647 - 1}) {
        Global("IDX") = v;
        const LONG n = p->SelectPointIndex();
        EXPECT_GE(n, 0) << v;
        EXPECT_LT(n, 3) << v;
    }
    ASSERT_TRUE(p->SelectSpawnPoint(m_pArea));

    // Sequential: the first choice takes point 0 and the run starts again at
    // point 0 for its second creature.
    p = Critter(std::string(THREE_POINTS) + "point_select=s\n");
    std::vector<LONG> aX;
    for (int i = 0; i < 3; i++) {
        if (i == 1) p->mSequence = 0;
        ASSERT_TRUE(p->SelectSpawnPoint(m_pArea));
        aX.push_back(p->mSelectedPoint.x);
    }
    EXPECT_EQ(aX, (std::vector<LONG>{10, 10, 20}));
}

TEST_F(SpawnProcessTest, APointThePartySeesIsRefusedUnlessSightIsIgnored) {
    CFakeCreature* pViewer = new CFakeCreature(Objects());
    pViewer->Enter(m_pArea, {20, 20}, TRUE);
    CSpawnCritter* p = Critter("spec=[2]\ncre_file=NONE\nspawn_point=[20.20]\nSave_selected_point=GLOBAL::WHERE\n");
    Global("WHERE") = 7;
    EXPECT_EQ(p->Spawn(m_pArea), -1);
    EXPECT_EQ(Global("WHERE"), 7) << "nothing chosen, nothing saved";
    p->mFlags |= CSpawnCritter::SPAWN_IGNORE_CAN_SEE;
    // The point is chosen and saved; the creature's file is missing, so it
    // is left out with a log line and nothing is made.
    EXPECT_EQ(p->Spawn(m_pArea), 0);
    POINT pt;
    CSpawnVar cWhere;
    cWhere.m_scope = "GLOBAL";
    cWhere.m_name = "WHERE";
    cWhere.GetPoint(pt);
    EXPECT_EQ(pt.x, 20);
    EXPECT_EQ(pt.y, 20);
    EXPECT_NE(ReadFile("test.log").find("NONE cannot be made"), std::string::npos);
    pViewer->Leave();
}

TEST_F(SpawnProcessTest, AnEventFirstRunsOneIntervalAfterItsFirstTurn) {
    const std::string sText = "[spawn_main]\nevents=e\n[e]\ninterval=10\ncritters=c\n[c]\n" +
                              std::string(THREE_POINTS) + "do_not_spawn=1\nSave_selected_point=GLOBAL::SEEN\n";
    m_cIni.ParseBytes(reinterpret_cast<const BYTE*>(sText.data()), static_cast<DWORD>(sText.size()));
    CSpawnList cList(&m_cIni);
    ASSERT_EQ(cList.GetCount(), 1);
    CSpawnEvent* pEvent = static_cast<CSpawnEvent*>(cList.GetHead());
    const DWORD nStart = 1000;
    struct Step {
        DWORD nTime;
        BOOL bRuns;
    };
    const Step steps[] = {{nStart, FALSE},
                          {nStart + pEvent->mInterval - 1, FALSE},
                          {nStart + pEvent->mInterval, TRUE},
                          {nStart + pEvent->mInterval + 1, FALSE}};
    for (const Step& s : steps) {
        Game()->m_worldTime.m_gameTime = s.nTime;
        Global("SEEN") = 0;
        cList.AIUpdate(m_pArea);
        EXPECT_EQ(Global("SEEN") != 0, s.bRuns) << s.nTime;
    }
}

TEST_F(SpawnProcessTest, ASpawnPointTestsLessOftenEachTimeItFindsThePartyNear) {
    CAreaFileSpawningObject r = Point("NOCRE", 2);
    CFakeCreature* pMember = new CFakeCreature(Objects());
    pMember->Enter(m_pArea, {300, 300}, FALSE);
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->m_id;
    Game()->m_nCharacters = 1;
    for (WORD nFrequency : {WORD(10), WORD(0)}) {
        r.m_frequency = nFrequency;
        CGameSpawning* p = new CGameSpawning(m_pArea, r);
        p->m_AIUpdateMask = 0;
        std::vector<WORD> aSeen;
        for (int i = 0; i < 5; i++) {
            // The tick on which its id falls in its period.
            Game()->m_worldTime.m_gameTime = static_cast<DWORD>(p->m_id);
            EXPECT_FALSE(p->IsProcessed(TRUE, 0));
            aSeen.push_back(p->m_record.m_frequency);
        }
        if (nFrequency == 10) {
            EXPECT_EQ(aSeen, (std::vector<WORD>{16, 25, 38, 58, 88}));
        } else {
            // A frequency of 0 tests every second rather than divide by it.
            EXPECT_EQ(aSeen.front(), 1);
        }
        // Its creatures' files are missing: nothing is made, and it has not
        // spawned.
        EXPECT_EQ(p->m_bSpawned, 0);
        p->RemoveFromArea();
    }
    EXPECT_NE(ReadFile("test.log").find("NOCRE cannot be made"), std::string::npos);
    pMember->Leave();
}

// With a budget of a party level sum of 12 and creatures worth 5, the
// group takes two (10); a third would pass the budget.
TEST_F(SpawnProcessTest, AGroupStaysWithinItsExperienceBudget) {
    AddCreature("WOLF", {{"xpValue", 5}});
    CAreaFileSpawningObject r = Point("WOLF", 6);
    CGameSpawning* p = new CGameSpawning(m_pArea, r);
    p->Spawn({300, 300}, 12);
    EXPECT_EQ(p->m_bSpawned, 1);
    m_pArea->UpdateSortedLists();
    const std::vector<CGameSprite*> a = ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE);
    EXPECT_EQ(a.size(), 2u);
    for (CGameSprite* pSprite : a) {
        EXPECT_EQ(pSprite->m_nOrigin, 1);
        // A creature of the area ends as it leaves it.
        pSprite->RemoveFromArea();
    }
    p->RemoveFromArea();
}

// A group stands in one of the party's formations, turned as its first
// creature faces the point it turns to: each creature on its own place,
// counted in squares from the spawn point's square. A creature whose place
// lies next to an earlier creature's takes the nearest open square instead,
// and is not looked at. Several seeds, so that several formations are drawn.
// Every creature faces the point it turns to.
TEST_F(SpawnProcessTest, AGroupStandsInAFormationAroundTheSpawnPoint) {
    AddCreature("WOLF", {{"xpValue", 5}});
    const POINT ptFace = {300, 330};
    const POINT ptSquare = {200 / 16, 200 / 12};
    const SHORT nAngle = static_cast<SHORT>(GetDirectionBetweenPoints({200, 200}, ptFace) * 360 / 16 % 360);
    for (unsigned nSeed = 1; nSeed <= 8; nSeed++) {
        WinSrand(nSeed);
        CGameSpawning* p = new CGameSpawning(m_pArea, Point("WOLF", 4));
        p->Spawn(ptFace, 100);
        m_pArea->UpdateSortedLists();
        std::vector<CGameSprite*> a = ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE);
        ASSERT_EQ(a.size(), 4u) << "seed " << nSeed;
        // In the order they were made.
        std::sort(a.begin(), a.end(), [](CGameSprite* x, CGameSprite* y) {
            return CGameObjectArray::GetInstance(x->m_id) < CGameObjectArray::GetInstance(y->m_id);
        });
        int nMatching = 0;
        for (SHORT nFormation = 1; nFormation <= 9; nFormation++) {
            const std::vector<POINT> aOffsets = Game()->GetGroup()->GetFormationOffsets(nFormation, nAngle, TRUE);
            std::vector<POINT> aPlaces;
            int nLooked = 0;
            BOOL bAll = TRUE;
            for (size_t j = 0; j < a.size(); j++) {
                const POINT& o = aOffsets[j % aOffsets.size()];
                const POINT ptPlace = {ptSquare.x + o.x / 1000, ptSquare.y + o.y / 1000};
                BOOL bCrowded = FALSE;
                for (const POINT& q : aPlaces) {
                    if (std::abs(q.x - ptPlace.x) <= 1 && std::abs(q.y - ptPlace.y) <= 1) bCrowded = TRUE;
                }
                aPlaces.push_back(ptPlace);
                if (bCrowded) continue;
                nLooked++;
                if (a[j]->m_pos.x != ptPlace.x * 16 + 8 || a[j]->m_pos.y != ptPlace.y * 12 + 6) bAll = FALSE;
            }
            if (bAll && nLooked >= 3) nMatching++;
        }
        EXPECT_GE(nMatching, 1) << "seed " << nSeed << ": every creature on its place of one formation";
        // Each turns from where it stands toward the point, as a creature
        // finds its direction (vertical distances stretched by 4/3).
        for (CGameSprite* pSprite : a) {
            EXPECT_EQ(pSprite->m_nDirection, pSprite->GetDirection(ptFace))
                << "seed " << nSeed << " at " << pSprite->m_pos.x << "," << pSprite->m_pos.y;
        }
        for (CGameSprite* pSprite : a) pSprite->RemoveFromArea();
        p->RemoveFromArea();
    }
}

// A script's request runs the spawn point's own spawn toward the point: a
// group within its hours, nothing outside them.
TEST_F(SpawnProcessTest, ASpawnRequestSpawnsOnlyWithinTheSpawnPointsHours) {
    AddCreature("WOLF", {{"xpValue", 5}});
    CAreaFileSpawningObject r = Point("WOLF", 1);
    for (DWORD nSchedule : {0u, 0xFFFFFFu}) {
        r.m_schedule = nSchedule;
        CGameSpawning* p = new CGameSpawning(m_pArea, r);
        CMessageSpawnNow cFire(p->GetId(), p->GetId(), POINT{300, 300});
        cFire.Run();
        EXPECT_EQ(p->m_bSpawned, nSchedule != 0 ? 1 : 0) << nSchedule;
        m_pArea->UpdateSortedLists();
        const std::vector<CGameSprite*> a = ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE);
        EXPECT_EQ(a.size(), nSchedule != 0 ? 1u : 0u) << nSchedule;
        for (CGameSprite* pSprite : a) {
            // A creature of the area ends as it leaves it.
            pSprite->RemoveFromArea();
        }
        p->RemoveFromArea();
    }
}

// An entry that asks for 2147483647 creatures makes no more than an area
// holds, and no later run adds to a full area; a creature file that cannot be
// made is logged once, however many creatures it was to give.
TEST_F(SpawnProcessTest, HugeCountsMakeNoMoreThanAnAreaHolds) {
    auto count = [](const std::string& s, const std::string& sPart) {
        size_t n = 0;
        for (size_t i = s.find(sPart); i != std::string::npos; i = s.find(sPart, i + 1)) n++;
        return n;
    };
    const std::string sKeys =
        "spec=[2]\nspec_qty=2147483647\ncreate_qty=2147483647\nignore_can_see=1\n"
        "spawn_point=[20.20]\n";
    CSpawnCritter* p = Critter(sKeys + "cre_file=NONE\n");
    EXPECT_EQ(p->Spawn(m_pArea), 0);
    EXPECT_EQ(p->Spawn(m_pArea), 0);
    EXPECT_EQ(count(ReadFile("test.log"), "NONE cannot be made"), 1u);

    AddCreature("WOLF");
    p = Critter(sKeys + "cre_file=WOLF\n");
    const LONG nMade = p->Spawn(m_pArea);
    EXPECT_GT(nMade, 0);
    EXPECT_LE(nMade, CSpawnCritter::MAX_AREA_CREATURES);
    EXPECT_EQ(p->Spawn(m_pArea), 0) << "the area is full";
    EXPECT_EQ(p->Spawn(m_pArea), 0);
    EXPECT_EQ(count(ReadFile("test.log"), "as many as spawning fills it with"), 1u);
    m_pArea->UpdateSortedLists();
    const std::vector<CGameSprite*> a = ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE);
    EXPECT_EQ(static_cast<LONG>(a.size()), nMade);
    for (CGameSprite* pSprite : a) {
        // A creature of the area ends as it leaves it.
        pSprite->RemoveFromArea();
    }
}

// Which candidate a run takes by what the party sees and what the view last
// drew (from (300, 200), 100 by 100 pixels, its right and bottom edges
// outside it), read from the point the enter event saves: a point in view
// counts as in sight even where nobody sees it, and a seen point outside
// the view is acceptable only with check_by_view_port.
TEST_F(SpawnProcessTest, TheViewLastDrawnDecidesWhichPointsAreOutOfSight) {
    CFakeCreature* pViewer = new CFakeCreature(Objects());
    pViewer->Enter(m_pArea, {20, 20}, TRUE);
    CVantorel& cView = m_pArea->m_cVantorel;
    cView.m_rViewport = {0, 0, 100, 100};
    const POINT ptSeen = {20, 20};
    const POINT ptInView = {360, 260};
    const POINT ptPastEdge = {400, 260};
    for (const POINT& pt : {ptInView, ptPastEdge}) {
        ASSERT_FALSE(m_pArea->m_cVisibility.IsSeen(pt)) << pt.x << "," << pt.y << " must lie beyond sight";
    }
    ASSERT_TRUE(m_pArea->m_cVisibility.IsSeen(ptSeen));
    const POINT NONE = {-1, -1};
    struct Case {
        const char* szPoints;
        const char* szKeys;
        POINT ptView;
        POINT ptTaken;
    } aCases[] = {
        {"[20.20]", "", {300, 200}, NONE},
        {"[20.20]", "check_by_view_port=1\n", {300, 200}, ptSeen},
        {"[20.20]", "check_by_view_port=1\n", {0, 0}, NONE},
        {"[20.20]", "check_by_view_port=1\nignore_can_see=1\n", {0, 0}, ptSeen},
        {"[360.260]", "", {300, 200}, ptInView},
        // The safest point first: the one neither seen nor in view, though
        // the point in view comes first in the list.
        {"[360.260][400.260]", "point_select=s\nfind_safest_point=1\n", {300, 200}, ptPastEdge},
        {"[360.260][400.260]", "point_select=s\n", {300, 200}, ptInView},
    };
    for (const Case& c : aCases) {
        cView.m_ptLastRendered = c.ptView;
        const std::string sText = std::string("[spawn_main]\nenter=in\n[in]\ncritters=c\n[c]\nspec=[2]\ncre_file=NONE\n") +
                                  "do_not_spawn=1\nSave_selected_point=GLOBAL::TAKEN\nspawn_point=" + c.szPoints +
                                  "\n" + c.szKeys;
        UseSettings(sText);
        Global("TAKEN") = -1;
        m_pArea->ProcessSpawnEnter();
        CSpawnVar cTaken;
        cTaken.m_scope = "GLOBAL";
        cTaken.m_name = "TAKEN";
        POINT pt = NONE;
        if (Global("TAKEN") != -1) cTaken.GetPoint(pt);
        EXPECT_EQ(pt.x, c.ptTaken.x) << c.szPoints << " " << c.szKeys << " view at " << c.ptView.x;
        EXPECT_EQ(pt.y, c.ptTaken.y) << c.szPoints << " " << c.szKeys << " view at " << c.ptView.x;
    }
    pViewer->Leave();
}

// A point kept in a variable holds x in its upper and y in its lower 16
// bits, each read back unsigned: an explicit point set by a script reaches
// the point a run saves unchanged.
TEST_F(SpawnProcessTest, AnExplicitPointIsReadAndSavedAsScriptsPackIt) {
    struct Case {
        LONG nPacked;
        POINT pt;
    } aCases[] = {{(30 << 16) | 40, {30, 40}}, {static_cast<LONG>(0x9C40FFFFu), {40000, 65535}}};
    for (const Case& c : aCases) {
        CSpawnCritter* p = Critter(
            "spec=[2]\ncre_file=NONE\npoint_select=e\nspawn_point_global=GLOBAL::GIVEN\ndo_not_spawn=1\n"
            "Save_selected_point=GLOBAL::SAVED\n");
        Global("GIVEN") = c.nPacked;
        Global("SAVED") = 0;
        EXPECT_EQ(p->Spawn(m_pArea), 0);
        EXPECT_EQ(p->mSelectedPoint.x, c.pt.x) << c.nPacked;
        EXPECT_EQ(p->mSelectedPoint.y, c.pt.y) << c.nPacked;
        EXPECT_EQ(Global("SAVED"), c.nPacked);
    }
}

// The creatures a run makes at one point each take the nearest square free
// for them, as any creature put down in an area does: none stands in
// another.
TEST_F(SpawnProcessTest, CreaturesMadeAtOnePointStandOnSquaresOfTheirOwn) {
    AddCreature("WOLF");
    UseSettings("[spawn_main]\nenter=in\n[in]\ncritters=c\n[c]\nspec=[2]\ncre_file=WOLF\nspec_qty=3\n"
                "create_qty=3\nhold_selected_point_key=1\nspawn_point=[200.200]\n");
    m_pArea->ProcessSpawnEnter();
    m_pArea->UpdateSortedLists();
    const std::vector<CGameSprite*> a = ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE);
    ASSERT_EQ(a.size(), 3u);
    std::set<std::pair<LONG, LONG>> aSquares;
    for (CGameSprite* pSprite : a) aSquares.insert({pSprite->m_pos.x / 16, pSprite->m_pos.y / 12});
    EXPECT_EQ(aSquares.size(), 3u) << "each on a square of its own";
    for (CGameSprite* pSprite : a) pSprite->RemoveFromArea();
}

// In a network game only the host runs the spawn settings, and a spawn point
// is tested only by the machine that controls it.
TEST_F(SpawnProcessTest, ANetworkGameSpawnsOnlyWhereItIsDecided) {
    CFakeCreature* pMember = new CFakeCreature(Objects());
    pMember->Enter(m_pArea, {300, 300}, FALSE);
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->m_id;
    Game()->m_nCharacters = 1;
    UseSettings("[spawn_main]\nenter=in\n[in]\ncritters=c\n[c]\nspec=[2]\ncre_file=NONE\n"
                "spawn_point=[50.50]\ndo_not_spawn=1\nSave_selected_point=GLOBAL::ENTERED\n");
    CNetwork& cNet = m_pApp->cNetwork;
    const LONG nLocal = static_cast<LONG>(cNet.m_idLocalPlayer.load());
    struct Case {
        const char* szWhat;
        int nProvider;
        BOOL bOpen;
        BOOL bHosting;
        BOOL bOwnPoint;
        BOOL bSettingsRun;
        BOOL bPointTested;
    } aCases[] = {
        {"alone", 0, FALSE, FALSE, FALSE, TRUE, TRUE},
        {"a guest, another's point", 1, TRUE, FALSE, FALSE, FALSE, FALSE},
        {"a guest, its own point", 1, TRUE, FALSE, TRUE, FALSE, TRUE},
        {"the host, its own point", 1, TRUE, TRUE, TRUE, TRUE, TRUE},
        {"the host, a guest's point", 1, TRUE, TRUE, FALSE, TRUE, FALSE},
    };
    for (const Case& c : aCases) {
        cNet.m_nServiceProvider = c.nProvider;
        cNet.m_bSessionOpen = c.bOpen;
        cNet.m_bSessionHosting = c.bHosting;
        Global("ENTERED") = 0;
        m_pArea->ProcessSpawnEnter();
        EXPECT_EQ(Global("ENTERED") != 0, c.bSettingsRun) << c.szWhat;

        CAreaFileSpawningObject r = Point("NOCRE", 1);
        r.m_frequency = 10;
        CGameSpawning* p = new CGameSpawning(m_pArea, r);
        p->m_AIUpdateMask = 0;
        p->m_remotePlayerID = c.bOwnPoint ? nLocal : nLocal + 1;
        Game()->m_worldTime.m_gameTime = static_cast<DWORD>(p->m_id);
        EXPECT_FALSE(p->IsProcessed(TRUE, 0));
        EXPECT_EQ(p->m_record.m_frequency, c.bPointTested ? 16 : 10) << c.szWhat;
        p->RemoveFromArea();
    }
    cNet.m_nServiceProvider = 0;
    cNet.m_bSessionOpen = FALSE;
    cNet.m_bSessionHosting = FALSE;
    pMember->Leave();
}

}  // namespace
