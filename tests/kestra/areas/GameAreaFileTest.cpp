// Loading an area from its area file and saving it back: the sample area
// with every section, what a save keeps and what it changes, tiled objects
// across a save, progress, and the areas and records that are refused.
#include <cstring>

#include "AreaFileTestSupport.h"
#include "KestraResTypes.h"
#include "areas/TiledObject.h"
#include "areas/Weather.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "objects/GameAIArea.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameSound.h"
#include "objects/GameSpawning.h"
#include "objects/GameStatic.h"
#include "objects/GameTiledObject.h"
#include "objects/GameTrigger.h"
#include "objects/Spawn.h"
#include "script/AIScript.h"

namespace {

// Checks that an area survives the trip from file bytes to live objects and back. Tests build the
// bytes from JSON, load them into a CGameArea in a slot of the game, look the objects up by kind
// or by name, and often save the area and open the result again to compare records. The files an
// area leans on, such as its tile layout, search map and creature files, have to be added before
// Load. The clock, the area slots, the weather pointer, the session flags and the progress bar
// belong to the game, so tests that change them mostly put them back by hand.
class GameAreaFileTest : public AreaFileTest {
protected:
    // The sample area's files as the builder writes them from data/.
    std::vector<uint8_t> AddSampleArea() {
        AddSampleGround();
        std::ifstream cIni(std::string(QV_SOURCE_DIR) + "/data/areas/AR0100.INI");
        std::stringstream ss;
        ss << cIni.rdbuf();
        // The spawn settings carry the area's own name. That name is what ties them to the area,
        // as the test with two areas on one tile layout relies on.
        AddText("AR0100.INI", ss.str());
        AddCreature("WOLF", DataSource("creatures/WOLF.json"));
        AddCreature("QALPHA", DataSource("creatures/QALPHA.json"));
        AddCreature("QKNIGHT", DataSource("creatures/QKNIGHT.json"));
        AddCreature("QSENTRY", DataSource("creatures/QSENTRY.json"));
        AddCreature("QSICK", DataSource("creatures/QSICK.json"));
        // The area file itself is handed back as bytes and not added as a resource, so a test can
        // load it directly, change it first, or drop it and use just the files added above.
        return AreaBytes(DataSource("areas/AR0100.json"));
    }
    // The area keeps a table from script name to object id, held as variables whose value is the
    // id. Doors, triggers, sounds and containers are found there as well as creatures, in spite of
    // the table's name. A name that is not listed gives INVALID_INDEX.
    LONG NamedId(CGameArea* pArea, const char* szName) {
        CVariable* p = pArea->GetNamedCreatures()->FindKey(szName);
        return p != nullptr ? p->m_nValue : CGameObjectArray::INVALID_INDEX;
    }
    // Goes from name to id to object. An id that cannot be shared gives null, and so does an
    // object of another class than T, through the dynamic_cast; a test can therefore check name
    // and kind with one ASSERT_NE.
    template <class T>
    T* Named(CGameArea* pArea, const char* szName) {
        CGameObject* p = nullptr;
        const LONG nId = NamedId(pArea, szName);
        if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) return nullptr;
        // The share is handed back at once so that later calls find the object unlocked. The
        // pointer returned is then good just as long as the object stays registered, which ends
        // when its area is unloaded.
        Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return dynamic_cast<T*>(p);
    }
    // Copies the bytes out instead of casting the pointer, as an offset in a file need not be
    // aligned for a DWORD. The caller must make sure that n + 4 lies within the bytes.
    static DWORD DwordAt(const std::vector<uint8_t>& a, size_t n) {
        DWORD v;
        memcpy(&v, a.data() + n, 4);
        return v;
    }
    static WORD WordAt(const std::vector<uint8_t>& a, size_t n) {
        WORD v;
        memcpy(&v, a.data() + n, 2);
        return v;
    }
    // An area TST with one object of each kind over BasicLayout.
    static nlohmann::json TestArea() {
        // Other tests count on these exact numbers: eight objects, and 16 vertices made of 3 for
        // the chest, 2 + 2 for the door's outlines, 1 + 1 for its squares, 4 for the trap and 1 +
        // 2 for the bridge. A point added here shifts the indices expected by the vertex test, and
        // an object added here changes the ten registrations expected by the registry test.
        return nlohmann::json::parse(R"({
          "wed": "TST",
          "doors": [{"name": "Gate", "tiledDoor": "DOOR01", "flags": 1, "openBox": [10, 10, 20, 30],
                     "closedBox": [30, 10, 50, 20], "openOutline": [[10, 10], [20, 10]],
                     "closedOutline": [[30, 10], [50, 20]], "openSquares": [[1, 1]], "closedSquares": [[2, 1]]}],
          "triggers": [{"name": "Trap", "type": 0, "box": [100, 100, 140, 130],
                        "outline": [[100, 100], [140, 100], [140, 130], [100, 130]]}],
          "containers": [{"name": "Chest", "at": [200, 200], "kind": 2, "box": [190, 190, 210, 210],
                          "outline": [[190, 190], [210, 190], [210, 210]],
                          "items": [{"name": "SWORD"}, {"name": "SHIELD"}]}],
          "tiledObjects": [{"name": "Bridge", "id": "GATE01", "primarySquares": [[5, 5]],
                            "secondarySquares": [[6, 5], [7, 5]]}],
          "sounds": [{"name": "Wind", "at": [50, 50], "sounds": ["WIND"], "flags": 3}],
          "statics": [{"name": "Torch", "at": [60, 60], "cell": "TORCH"}],
          "spawnPoints": [{"name": "Den", "at": [300, 300], "creatures": ["WOLF"]}],
          "creatures": [{"name": "Hound", "at": [250, 250], "file": "WOLF"}]})");
    }
    // The sections' offsets and counts of a file.
    static CAreaFileSections SectionsOf(const std::vector<uint8_t>& a) {
        // Takes the table of offsets and counts straight from the bytes, so a test can learn where
        // a record lies before it damages that record.
        CAreaFileSections s;
        memcpy(&s, a.data() + CAreaFile::SECTIONS_OFFSET, sizeof(s));
        return s;
    }
};

TEST_F(GameAreaFileTest, TheSampleAreaLoadsWithEverySection) {
    const std::vector<uint8_t> aFile = AddSampleArea();
    CGameArea* pArea = NewArea("AR0100");
    ASSERT_TRUE(Load(pArea, aFile));
    EXPECT_EQ(pArea->m_bLoaded, 1);
    EXPECT_EQ(pArea->m_nCharacters, CGameArea::PARTY_NOT_COUNTED);
    EXPECT_EQ(pArea->m_nActivationCountdown, CGameArea::ACTIVATION_TICKS);
    EXPECT_EQ(pArea->GetWidth(), 1920);
    EXPECT_EQ(pArea->GetHeight(), 1600);
    EXPECT_EQ(pArea->m_header.m_rainProbability, 10);
    EXPECT_TRUE(pArea->m_header.m_southArea.IsEqualText("AR0200"));

    // Objects of every kind, placed as their records say.
    EXPECT_EQ(ObjectsOf<CGameDoor>(pArea, CGameObject::TYPE_DOOR).size(), 1u);
    EXPECT_EQ(ObjectsOf<CGameTrigger>(pArea, CGameObject::TYPE_TRIGGER).size(), 3u);
    EXPECT_EQ(ObjectsOf<CGameContainer>(pArea, CGameObject::TYPE_CONTAINER).size(), 2u);
    EXPECT_EQ(ObjectsOf<CGameSound>(pArea, CGameObject::TYPE_SOUND).size(), 2u);
    EXPECT_EQ(ObjectsOf<CGameStatic>(pArea, CGameObject::TYPE_STATIC).size(), 1u);
    EXPECT_EQ(ObjectsOf<CGameSpawning>(pArea, CGameObject::TYPE_SPAWNING).size(), 1u);
    EXPECT_EQ(ObjectsOf<CGameTiledObject>(pArea, CGameObject::TYPE_TILED_OBJECT).size(), 1u);
    EXPECT_EQ(ObjectsOf<CGameSprite>(pArea, CGameObject::TYPE_SPRITE).size(), 5u);
    EXPECT_EQ(ObjectsOf<CGameObject>(pArea, CGameObject::TYPE_OBJITEM).size(), 1u);
    ASSERT_EQ(ObjectsOf<CGameAIArea>(pArea, CGameObject::TYPE_AIBASE).size(), 1u);
    CGameAIArea* pScript = ObjectsOf<CGameAIArea>(pArea, CGameObject::TYPE_AIBASE)[0];
    // The script object is found by kind, then checked against the id the area remembers for it,
    // so the two ways to reach it must agree.
    EXPECT_EQ(pScript->m_id, pArea->m_nAIScriptId);
    EXPECT_TRUE(pScript->GetScript(CGameArea::AREA_SCRIPT_SLOT)->m_resRef.IsEqualText("AR0100"));

    // The door stands open: at the anchor of its open box, its open square
    // blocked, its closed ones the free doorway, its open tiles shown from
    // the next frame on.
    CGameDoor* pDoor = Named<CGameDoor>(pArea, "Door_South");
    ASSERT_NE(pDoor, nullptr);
    EXPECT_EQ(pDoor->m_pos.x, (260 + 332) / 2);
    EXPECT_EQ(pDoor->m_pos.y, 236);
    EXPECT_EQ(pDoor->m_nClosedSearchSquares, 3);
    EXPECT_EQ(pDoor->m_tiledObject.GetWantedState(), CTiledObject::STATE_PRIMARY);
    EXPECT_EQ(pDoor->m_tiledObject.GetIndex(), 0);
    SHORT nCode = 0;
    // GetCost gives the square's code back through nCode. In the search map's codes 1 is open
    // floor and 8 is ground that blocks, so the free doorway must read 1 and the square under the
    // open leaf 8. The same pair of codes is used for tiled objects further down.
    pArea->m_cSearchBitmap.GetCost({19, 20}, pArea->m_terrainTable, nCode, TRUE);
    EXPECT_EQ(nCode, 1);
    pArea->m_cSearchBitmap.GetCost({18, 19}, pArea->m_terrainTable, nCode, TRUE);
    EXPECT_EQ(nCode, 8);
    // One entry comes from the door and one from the fence gate, since both kinds of object carry
    // a tiled object of their own.
    EXPECT_EQ(pArea->m_lTiledObjects.GetCount(), 2);
    // The static animation stands at its base point, drawn at its record's.
    CGameStatic* pStatic = Named<CGameStatic>(pArea, "Skull_Torch");
    ASSERT_NE(pStatic, nullptr);
    EXPECT_EQ(pStatic->m_pos.y, 80);
    EXPECT_EQ(pStatic->m_posZ, 20);
    // Regions report the alternative point only when their flag says so.
    CGameTrigger* pTrap = Named<CGameTrigger>(pArea, "Pit_Trap");
    ASSERT_NE(pTrap, nullptr);
    EXPECT_EQ(pTrap->GetPos()->x, (440 + 490) / 2);
    EXPECT_EQ(pTrap->m_range, 33);
    EXPECT_EQ(pTrap->GetVertListType(), CGameObject::LIST_FRONT);
    EXPECT_EQ(Named<CGameTrigger>(pArea, "Sign")->GetVertListType(), CGameObject::LIST_BACK);
    EXPECT_EQ(Named<CGameTrigger>(pArea, "Sign")->m_cursorType, CGameTrigger::CURSOR_REPLACEMENT);
    // The chest keeps its items; the pile without a box takes its square's.
    CGameContainer* pChest = Named<CGameContainer>(pArea, "Chest_North");
    ASSERT_NE(pChest, nullptr);
    ASSERT_NE(pChest->GetItem(1), nullptr);
    EXPECT_TRUE(pChest->GetItem(0)->GetResRef().IsEqualText("QPOTION"));
    EXPECT_EQ(pChest->GetItem(0)->m_useCount1, 3);
    // Null at index 2, with an item at index 1, pins the chest at exactly two items.
    EXPECT_EQ(pChest->GetItem(2), nullptr);
    CGameSprite* pWolf = Named<CGameSprite>(pArea, "Wolf_Alpha");
    ASSERT_NE(pWolf, nullptr);
    EXPECT_EQ(pWolf->m_nDirection, 6);
    EXPECT_NE(Named<CGameSprite>(pArea, "Keeper"), nullptr);
    EXPECT_NE(Named<CGameSound>(pArea, "Birds"), nullptr);
    EXPECT_NE(Named<CGameSpawning>(pArea, "Wolf_Den"), nullptr);
    EXPECT_NE(Named<CGameTiledObject>(pArea, "Fence_Gate"), nullptr);

    // The area's own sections.
    ASSERT_EQ(pArea->m_lEntrances.GetCount(), 2);
    POINT pt;
    SHORT nFacing;
    EXPECT_TRUE(pArea->GetEntryPoint("fromar0200", pt, nFacing));
    EXPECT_EQ(pt.x, 320);
    EXPECT_EQ(nFacing, 8);
    ASSERT_NE(pArea->GetVariables()->FindKey("VISITS"), nullptr);
    EXPECT_EQ(pArea->GetVariables()->FindKey("VISITS")->m_nValue, 3);
    EXPECT_EQ(pArea->m_songs.m_songs[0], 3);
    EXPECT_EQ(pArea->m_songs.m_reverb, 2u);
    EXPECT_EQ(pArea->m_rest.m_nightChance, 20);
    EXPECT_EQ(pArea->m_cNotes.GetCount(), 2u);
    ASSERT_NE(pArea->m_pSpawnList, nullptr);
    // The count covers the periodic events alone. The event for entering the area hangs on
    // mpEnterEvent and has to be checked apart from it.
    EXPECT_EQ(pArea->m_pSpawnList->GetCount(), 1);
    EXPECT_NE(pArea->m_pSpawnList->mpEnterEvent, nullptr);
}

// Areas drawn from one tile layout each make the creatures of their own
// spawn settings: two built on the sample area's layout take none of the
// sample area's wolves, the one with settings of its own takes those.
TEST_F(GameAreaFileTest, AnAreaOnAnotherAreasTileLayoutTakesOnlyItsOwnSpawnSettings) {
    // Called for the files it adds, with the returned bytes dropped. It puts AR0100.INI within
    // reach, so an area that looked up spawn settings by its tile layout would find the sample
    // area's wolves here.
    AddSampleArea();
    AddText("NORTH.INI",
            "[spawn_main]\nevents=dusk,dawn\n[dusk]\ncritters=c\n[dawn]\ncritters=c\n"
            "[c]\nspec=[255]\ncre_file=WOLF\nspawn_point=[100.100:0]\n");
    // Both areas load these same bytes, laid out on AR0100, and differ just in the name they are
    // loaded under. Any difference in their spawn lists must then come from the name.
    const std::vector<uint8_t> aFile = AreaBytes(EmptyArea("AR0100"));
    CGameArea* pSouth = NewArea("SOUTH");
    ASSERT_TRUE(Load(pSouth, aFile));
    // An area with no settings of its own still gets a list, which is empty; null would be a
    // different result.
    ASSERT_NE(pSouth->m_pSpawnList, nullptr);
    EXPECT_EQ(pSouth->m_pSpawnList->GetCount(), 0) << "no periodic event of the layout's first area";
    EXPECT_EQ(pSouth->m_pSpawnList->mpEnterEvent, nullptr);
    CGameArea* pNorth = NewArea("NORTH");
    ASSERT_TRUE(Load(pNorth, aFile));
    ASSERT_NE(pNorth->m_pSpawnList, nullptr);
    EXPECT_EQ(pNorth->m_pSpawnList->GetCount(), 2) << "its own two events";
    EXPECT_EQ(pNorth->m_pSpawnList->mpEnterEvent, nullptr);
}

TEST_F(GameAreaFileTest, AnEntranceIsFoundInTheFileOfAnAreaNotLoaded) {
    nlohmann::json j = EmptyArea("FAR");
    j["entrances"] = nlohmann::json::parse(R"([{"name": "FromTown", "at": [320, 440], "facing": 8},
                                                {"name": "Cellar", "at": [64, 96], "facing": 2}])");
    AddResource("FAR.ARE", AreaBytes(j));
    // Ten bytes off the end leave a file that still has its header but no longer holds what its
    // sections promise. Such a file must give no entrance, though the name asked for stands in the
    // full version.
    std::vector<uint8_t> aCut = AreaBytes(j);
    aCut.resize(aCut.size() - 10);
    AddResource("CUT.ARE", aCut);
    struct SCase {
        const char* szArea;
        const char* szEntrance;
        BOOL bFound;
        LONG x, y;
        SHORT nFacing;
    } aCases[] = {
        {"FAR", "cellar", TRUE, 64, 96, 2},   {"FAR", "FROMTOWN", TRUE, 320, 440, 8}, {"FAR", "From", FALSE, 0, 0, 0},
        {"NOSUCH", "Cellar", FALSE, 0, 0, 0}, {"CUT", "Cellar", FALSE, 0, 0, 0},
    };
    // Names match whatever their case, so "cellar" finds Cellar, but they must match whole: "From"
    // does not find FromTown. When the search fails, the point and the facing must still read
    // zero, as they were set before the call.
    for (const SCase& c : aCases) {
        POINT pt = {0, 0};
        SHORT nFacing = 0;
        EXPECT_EQ(CGameArea::GetEntryPointFromFile(CResRef(c.szArea), c.szEntrance, pt, nFacing), c.bFound)
            << c.szArea << " " << c.szEntrance;
        EXPECT_EQ(pt.x, c.x) << c.szEntrance;
        EXPECT_EQ(pt.y, c.y) << c.szEntrance;
        EXPECT_EQ(nFacing, c.nFacing) << c.szEntrance;
    }
    // The resource is demanded only for the search.
    CResHandleARE cHolder;
    cHolder.SetResRef(CResRef("FAR"), FALSE, FALSE);
    ASSERT_NE(cHolder.GetRes(), nullptr);
    // The lookups in FAR above must have given their demands back. One left behind would be
    // counted here and would keep the file's data in memory.
    EXPECT_EQ(cHolder.GetRes()->GetDemands(), 0);
}

// The cases sit on both sides of each change: 26999 is night and 27000 day, 94499 is day and 94500
// night. A day has 108000 ticks, so 108000 + 50000 is tick 50000 of the second day and must give
// the day song; a test of the raw clock against 94500 would call it night.
TEST_F(GameAreaFileTest, TheFirstSongWaitsAMomentAndFollowsTheClock) {
    AddAreaFiles("TST");
    struct SCase {
        DWORD nGameTime;
        SHORT nKind;
    } aCases[] = {{0, CGameArea::SONG_NIGHT},   {26999, CGameArea::SONG_NIGHT}, {27000, CGameArea::SONG_DAY},
                  {94499, CGameArea::SONG_DAY}, {94500, CGameArea::SONG_NIGHT}, {108000 + 50000, CGameArea::SONG_DAY}};
    for (const SCase& c : aCases) {
        Game()->m_worldTime.m_gameTime = c.nGameTime;
        CGameArea* pArea = NewArea("TST");
        ASSERT_NE(pArea, nullptr);
        ASSERT_TRUE(Load(pArea, AreaBytes(EmptyArea("TST"))));
        EXPECT_EQ(pArea->m_nSongKind, c.nKind) << c.nGameTime;
        // The wait is the same ten at each hour, and the flag below stays false: loading picks the
        // kind of song from the clock but leaves the choice of the song itself for later.
        EXPECT_EQ(pArea->m_nMusicCountdown, 10) << c.nGameTime;
        EXPECT_FALSE(pArea->m_bSongChosen);
        // The slot is emptied before the area is deleted, so the game holds no pointer to a dead
        // area and the next pass can use the slot again.
        Game()->m_gameAreas[pArea->m_nAreaIndex] = nullptr;
        delete pArea;
    }
    Game()->m_worldTime.m_gameTime = 0;
}

TEST_F(GameAreaFileTest, AWeatherWordReadWithTheGameTakesEffectWhenItsAreaLoads) {
    AddAreaFiles("TST");
    Game()->m_cOptions.m_bWeather = TRUE;
    Game()->m_worldTime.m_gameTime = 1000;
    CWeather cWeather;
    CWeather* pWorldWeather = CVantorel::s_pWeather;
    // A fresh weather object takes the world's place for this test, so the phase that loading
    // starts is written here and not into the game's own weather.
    CVantorel::s_pWeather = &cWeather;
    // The extra bit 0x08 goes in along with the type. After the load the type must read TYPE_RAIN
    // alone, which shows that the bit is not taken for part of it.
    cWeather.SetWeatherBits(CWeather::TYPE_RAIN | 0x08);
    ASSERT_TRUE(cWeather.m_bChanged);
    CGameArea* pArea = NewArea("TST");
    ASSERT_NE(pArea, nullptr);
    const BYTE nVisible = Game()->m_visibleArea;
    // The area is made the visible one before it loads. Together with the weather option and the
    // area type set for the file, this sets the stage for the pending word to take effect.
    Game()->m_visibleArea = pArea->m_nAreaIndex;
    nlohmann::json j = EmptyArea("TST");
    j["areaType"] = CVantorel::AREA_TYPE_WEATHER;
    EXPECT_TRUE(Load(pArea, AreaBytes(j)));
    EXPECT_FALSE(cWeather.m_bChanged) << "the word's phase has started";
    // The clock was set to 1000 above, so an end time beyond it means that the phase was timed
    // from the present and has not already run out.
    EXPECT_GT(cWeather.m_nEndTime, 1000u);
    EXPECT_EQ(cWeather.m_nWeatherType, CWeather::TYPE_RAIN);
    Game()->m_visibleArea = nVisible;
    // The static pointer has to stop naming cWeather before that local ends with the test.
    CVantorel::s_pWeather = pWorldWeather;
    Game()->m_worldTime.m_gameTime = 0;
}

TEST_F(GameAreaFileTest, TheSampleAreasCreaturesComeWholeFromTheirFiles) {
    const std::vector<uint8_t> aFile = AddSampleArea();
    CGameArea* pArea = NewArea("AR0100");
    ASSERT_TRUE(Load(pArea, aFile));
    // "left out" is how the log words a record that was refused, so its absence says that none of
    // the sample creatures was dropped on the way in.
    EXPECT_EQ(ReadLog().find("left out"), std::string::npos) << ReadLog();
    CGameSprite* pKeeper = Named<CGameSprite>(pArea, "Keeper");
    CGameSprite* pWolf = Named<CGameSprite>(pArea, "Wolf_Alpha");
    ASSERT_NE(pKeeper, nullptr);
    ASSERT_NE(pWolf, nullptr);
    EXPECT_EQ(pKeeper->m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_FIST);
    EXPECT_TRUE(pKeeper->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST]->IsNamed("FIST"));
    EXPECT_EQ(pKeeper->FindItemSlot("QPOTION", 0, FALSE), 18);
    EXPECT_EQ(pWolf->m_animation.GetAnimationId(), 0x7200);
    // The scripts' item triggers find what the keeper's file carries.
    CAIObjectType cKeeper;
    cKeeper.m_sName = "Keeper";
    CAITrigger cHas(0x407F, cKeeper, 0);
    cHas.m_sParam1 = "QPOTION";
    EXPECT_NE(pWolf->EvaluateStatusTrigger(cHas), 0);
    CAITrigger cCount(0x4077, cKeeper, 1);
    cCount.m_sParam1 = "QPOTION";
    EXPECT_NE(pWolf->EvaluateStatusTrigger(cCount), 0);
    // The same trigger with an item the keeper does not carry must give 0. Without this, a trigger
    // that answered yes to everything would pass the checks above.
    cHas.m_sParam1 = "QSWORD";
    EXPECT_EQ(pWolf->EvaluateStatusTrigger(cHas), 0);
}

TEST_F(GameAreaFileTest, TheSampleAreasCreaturesStayWhereTheyStoodAcrossASave) {
    const std::vector<uint8_t> aSource = AddSampleArea();
    CGameArea* pFirst = NewArea("AR0100");
    ASSERT_TRUE(Load(pFirst, aSource));
    CGameSprite* pWolf = Named<CGameSprite>(pFirst, "Wolf_Alpha");
    CGameSprite* pKeeper = Named<CGameSprite>(pFirst, "Keeper");
    ASSERT_TRUE(pWolf != nullptr && pKeeper != nullptr);
    // What the records give beside the files: the pack leader stays until
    // it is killed, and its body after.
    EXPECT_EQ(pWolf->m_expiryTime, CGameSprite::EXPIRY_NEVER);
    EXPECT_TRUE(CResRef(pWolf->m_baseStats + (CGAMESPRITE_BASESTATS_SCRIPTS - 8)).IsEqualText("WOLFDEN"));
    EXPECT_TRUE(pKeeper->m_dialog.IsEqualText("QTALK"));
    EXPECT_EQ(pKeeper->m_nTimesTalkedTo, 0) << "the keeper starts the game untalked to";
    // Where and how the wolf stands now, and when it is to go.
    pWolf->m_expiryTime = 3600u * 15;
    pWolf->m_pos = {600, 400};
    // A standing creature shows even facings only.
    pWolf->SetDirectionNow(10);
    pWolf->SetBaseHitPoints(7);
    pKeeper->m_nTimesTalkedTo = 2;
    // Made without a home, as a summoned creature is: it keeps none.
    pKeeper->m_posRangeCentre = {-1, -1};

    CGameArea* pSecond = NewArea("AR0100");
    // The first area stays loaded in its own slot while its saved bytes fill a second one. That
    // lets the lines below compare both live creatures; the lookups stay apart because each area
    // has its own table of names.
    ASSERT_TRUE(Load(pSecond, Save(pFirst)));
    CGameSprite* pWolf2 = Named<CGameSprite>(pSecond, "Wolf_Alpha");
    CGameSprite* pKeeper2 = Named<CGameSprite>(pSecond, "Keeper");
    ASSERT_TRUE(pWolf2 != nullptr && pKeeper2 != nullptr);
    EXPECT_EQ(pWolf2->m_pos.x, 600);
    EXPECT_EQ(pWolf2->m_pos.y, 400);
    EXPECT_EQ(pWolf2->m_nDirection, 10);
    EXPECT_EQ(pWolf2->GetBaseHitPoints(), 7);
    // The wolf was moved to x 600 before the save, yet its home must still read 560. Position and
    // home are stored apart, and a saver that wrote the current position for both would show here.
    EXPECT_EQ(pWolf2->m_posRangeCentre.x, 560) << "its home stays where the record put it";
    EXPECT_EQ(pWolf2->m_expiryTime, 3600u * 15);
    EXPECT_TRUE(CResRef(pWolf2->m_baseStats + (CGAMESPRITE_BASESTATS_SCRIPTS - 8)).IsEqualText("WOLFDEN"))
        << "the record's script now lives in the file";
    EXPECT_TRUE(pKeeper2->m_dialog.IsEqualText("QTALK"));
    EXPECT_EQ(pKeeper2->m_nTimesTalkedTo, 2);
    EXPECT_EQ(pKeeper2->m_posRangeCentre.x, -1) << "no home, not the far corner of a 16-bit map";
    EXPECT_EQ(pKeeper2->m_posRangeCentre.y, -1);
    EXPECT_EQ(pKeeper2->FindItemSlot("QPOTION", 0, FALSE), 18);
    EXPECT_EQ(pKeeper2->FindKnownSpellInnate(CResRef("INGLOW"), 0), 0);
    ASSERT_NE(pKeeper2->GetMemorizedSpellInnate(0, 0), nullptr);
    EXPECT_NE(pKeeper2->GetMemorizedSpellInnate(0, 0)->m_flags & CMemorizedSpell::FLAG_MEMORIZED, 0);
    // Compared with the first keeper and not with a fixed number, so the test holds whatever hit
    // points the sample file gives.
    EXPECT_EQ(pKeeper2->GetBaseHitPoints(), pKeeper->GetBaseHitPoints());
    EXPECT_EQ(pKeeper2->m_pos.x, 300);
    EXPECT_EQ(pKeeper2->m_nDirection, 8);
}

TEST_F(GameAreaFileTest, ADeadCreatureLiesInTheBackListAndAFlyingOneIsInItsOwn) {
    AddAreaFiles("TST");
    nlohmann::json j = EmptyArea("TST");
    // Beside their names and places, the three records differ just in state and animation, so the
    // list each creature lands in must come from these. The flying creature's list has the same
    // number as its movement type, which is why the check below compares m_listType with
    // MOVEMENT_FLYING.
    j["creatures"] = {
        {{"name", "Corpse"}, {"at", {100, 100}}, {"embedded", {{"state", 0x800}, {"scriptName", "Corpse"}}}},
        {{"name", "Bat"}, {"at", {120, 100}}, {"embedded", {{"animation", 0xD000}, {"scriptName", "Bat"}}}},
        {{"name", "Hound"}, {"at", {140, 100}}, {"embedded", {{"scriptName", "Hound"}}}}};
    CGameArea* pArea = NewArea("TST");
    ASSERT_TRUE(Load(pArea, AreaBytes(j)));
    EXPECT_EQ(Named<CGameSprite>(pArea, "Corpse")->m_listType, CGameObject::LIST_BACK);
    EXPECT_EQ(Named<CGameSprite>(pArea, "Bat")->m_listType, CGameAnimationType::MOVEMENT_FLYING);
    EXPECT_EQ(Named<CGameSprite>(pArea, "Hound")->m_listType, CGameObject::LIST_FRONT);
}

TEST_F(GameAreaFileTest, ASavedAreaLoadsAndSavesAgainByteForByte) {
    const std::vector<uint8_t> aSource = AddSampleArea();
    // Saving stamps the file with the clock in seconds: 4500 ticks at 15 a second give the 300
    // expected below.
    Game()->m_worldTime.m_gameTime = 4500;
    CGameArea* pFirst = NewArea("AR0100");
    ASSERT_TRUE(Load(pFirst, aSource));
    const std::vector<uint8_t> aSaved = Save(pFirst);
    CGameArea* pSecond = NewArea("AR0100");
    ASSERT_TRUE(Load(pSecond, aSaved));
    // A creature writes its own object id into its file, and the two areas'
    // creatures live side by side under different ids.
    auto withoutIds = [](std::vector<uint8_t> a) {
        const CAreaFile c = Open(a);
        for (DWORD i = 0; i < c.GetSections().m_nCreatures; i++) {
            CAreaFileCreature r;
            c.GetCreature(i, r);
            if (r.m_creatureSize >= CCreatureWriter::HEAD_SIZE) memset(&a[r.m_creatureOffset + 740], 0, 4);
        }
        return a;
    };
    // The comparison is between two saves, not between a save and the source. The first save may
    // bring records into the saver's own form; the second must then change nothing more.
    EXPECT_EQ(withoutIds(Save(pSecond)), withoutIds(aSaved));

    // Against the source: the header but its last-saved time, the blocks,
    // and every record but for the saver's own changes.
    const CAreaFile cSource = Open(aSource);
    const CAreaFile cSaved = Open(aSaved);
    EXPECT_EQ(cSaved.GetHeader().m_lastSaved, 300u);
    CAreaFileHeader cHeader = cSaved.GetHeader();
    // The source file was never saved by a game and has 0 here, so the copy is set back to 0
    // before the two headers are compared as a whole.
    cHeader.m_lastSaved = 0;
    EXPECT_EQ(memcmp(&cHeader, &cSource.GetHeader(), sizeof(cHeader)), 0);
    CAreaFileSongs cSongs[2];
    CAreaFileRest cRest[2];
    ASSERT_TRUE(cSource.GetSongs(cSongs[0]) && cSaved.GetSongs(cSongs[1]));
    ASSERT_TRUE(cSource.GetRest(cRest[0]) && cSaved.GetRest(cRest[1]));
    EXPECT_EQ(memcmp(&cSongs[0], &cSongs[1], sizeof(CAreaFileSongs)), 0);
    EXPECT_EQ(memcmp(&cRest[0], &cRest[1], sizeof(CAreaFileRest)), 0);
    // The size is asserted first, because the comparison after it reads 389 bytes from both files.
    ASSERT_EQ(cSaved.GetExploredSize(), 389u);
    EXPECT_EQ(memcmp(cSaved.GetExplored(), cSource.GetExplored(), 389), 0);

    const CAreaFileSections& s = cSaved.GetSections();
    ASSERT_EQ(s.m_nDoors, 1u);
    CAreaFileDoorObject cDoor[2];
    cSource.GetDoorObject(0, cDoor[0]);
    cSaved.GetDoorObject(0, cDoor[1]);
    // The closed outline loses the vertex between two collinear ones; the
    // open one, round the two posts, has none to lose.
    EXPECT_EQ(cDoor[1].m_openSelectionPointCount, 8);
    EXPECT_EQ(cDoor[1].m_closedSelectionPointCount, 4);
    // The start fields are indices into the vertex table, which the saver lays out anew, so they
    // may differ without any loss. They are set to the source's values, like the two counts below,
    // and the rest of the record can then be compared in one piece. A field the saver newly
    // changes on purpose needs the same treatment here.
    cDoor[1].m_openSelectionPointStart = cDoor[0].m_openSelectionPointStart;
    cDoor[1].m_closedSelectionPointStart = cDoor[0].m_closedSelectionPointStart;
    cDoor[1].m_openSearchSquaresStart = cDoor[0].m_openSearchSquaresStart;
    cDoor[1].m_closedSearchSquaresStart = cDoor[0].m_closedSearchSquaresStart;
    cDoor[1].m_openSelectionPointCount = cDoor[0].m_openSelectionPointCount;
    cDoor[1].m_closedSelectionPointCount = cDoor[0].m_closedSelectionPointCount;
    EXPECT_EQ(cDoor[1].m_storedWord1, CGameDoor::STORED_WORD1_DEFAULT);
    cDoor[1].m_storedWord1 = cDoor[0].m_storedWord1;
    EXPECT_EQ(memcmp(&cDoor[0], &cDoor[1], sizeof(CAreaFileDoorObject)), 0);

    // Records of each kind, matched by name: only the fields the saver owns
    // differ.
    auto byName = [](const CAreaFile& c, DWORD n, auto get, auto& r, const char* szName) {
        for (DWORD i = 0; i < n; i++) {
            (c.*get)(i, r);
            if (CAreaFile::NameOf(r.m_name) == szName) return true;
        }
        return false;
    };
    CAreaFileTrigger cSign[2];
    ASSERT_TRUE(byName(cSource, 3, &CAreaFile::GetTrigger, cSign[0], "Sign"));
    ASSERT_TRUE(byName(cSaved, 3, &CAreaFile::GetTrigger, cSign[1], "Sign"));
    EXPECT_EQ(cSign[0].m_cursorType, 30);
    // The sign's cursor is replaced when the area loads, and the save writes the replacement: 30
    // in the source, 42 afterwards. The value is checked first and then set back, so the
    // whole-record comparison covers the fields that must not change.
    EXPECT_EQ(cSign[1].m_cursorType, 42);
    EXPECT_EQ(cSign[1].m_activationX, 520);
    cSign[1].m_cursorType = 30;
    cSign[1].m_pickPointStart = cSign[0].m_pickPointStart;
    cSign[1].m_activationX = cSign[0].m_activationX;
    cSign[1].m_activationY = cSign[0].m_activationY;
    EXPECT_EQ(memcmp(&cSign[0], &cSign[1], sizeof(CAreaFileTrigger)), 0);
    CAreaFileSoundObject cBirds[2];
    ASSERT_TRUE(byName(cSource, 2, &CAreaFile::GetSoundObject, cBirds[0], "Birds"));
    ASSERT_TRUE(byName(cSaved, 2, &CAreaFile::GetSoundObject, cBirds[1], "Birds"));
    EXPECT_EQ(memcmp(&cBirds[0], &cBirds[1], sizeof(CAreaFileSoundObject)), 0);
    CAreaFileSpawningObject cDen[2];
    cSource.GetSpawningObject(0, cDen[0]);
    cSaved.GetSpawningObject(0, cDen[1]);
    EXPECT_EQ(cDen[0].m_dayChance, 0);
    // A chance of 0 in the source is turned into the default and saved that way, so it no longer
    // reads 0 after one save.
    EXPECT_EQ(cDen[1].m_dayChance, CGameSpawning::DEFAULT_CHANCE);
    cDen[1].m_dayChance = 0;
    EXPECT_EQ(memcmp(&cDen[0], &cDen[1], sizeof(CAreaFileSpawningObject)), 0);
    CAreaFileStaticObject cTorch[2];
    cSource.GetStaticObject(0, cTorch[0]);
    cSaved.GetStaticObject(0, cTorch[1]);
    EXPECT_EQ(memcmp(&cTorch[0], &cTorch[1], sizeof(CAreaFileStaticObject)), 0);
    CAreaFileContainer cChest[2];
    ASSERT_TRUE(byName(cSource, 2, &CAreaFile::GetContainer, cChest[0], "Chest_North"));
    ASSERT_TRUE(byName(cSaved, 2, &CAreaFile::GetContainer, cChest[1], "Chest_North"));
    cChest[1].m_pickPointStart = cChest[0].m_pickPointStart;
    cChest[1].m_startingItem = cChest[0].m_startingItem;
    EXPECT_EQ(memcmp(&cChest[0], &cChest[1], sizeof(CAreaFileContainer)), 0);
    // The two items are reached through each file's own starting index, as the chest's items may
    // lie at different places in the two item tables.
    EXPECT_EQ(memcmp(cSaved.GetItems() + cChest[1].m_startingItem, cSource.GetItems() + cChest[0].m_startingItem,
                     2 * sizeof(CItemRecord)),
              0);

    // Creatures now carry their files; the one named by file embeds it.
    ASSERT_EQ(s.m_nCreatures, 5);
    for (DWORD i = 0; i < 5; i++) {
        CAreaFileCreature c;
        cSaved.GetCreature(i, c);
        // The file name must be empty now that the creature is embedded. A saved area that still
        // names a creature file has that creature left out when it loads, as a later test shows.
        EXPECT_EQ(c.m_creatureFile[0], 0);
        ASSERT_NE(cSaved.GetEmbeddedCreature(c), nullptr);
        EXPECT_EQ(memcmp(cSaved.GetEmbeddedCreature(c), "CRE V9.0", 8), 0);
        EXPECT_GE(c.m_creatureSize, CCreatureWriter::HEAD_SIZE + CCreatureWriter::SLOT_TABLE_SIZE);
    }
    CAreaFileNote cNote[2];
    cSource.GetNote(1, cNote[0]);
    cSaved.GetNote(1, cNote[1]);
    EXPECT_EQ(memcmp(&cNote[0], &cNote[1], sizeof(CAreaFileNote)), 0);
    CAreaEntrance cEntrance[2];
    cSource.GetEntrance(0, cEntrance[0]);
    cSaved.GetEntrance(0, cEntrance[1]);
    EXPECT_EQ(memcmp(&cEntrance[0], &cEntrance[1], sizeof(CAreaEntrance)), 0);
    EXPECT_EQ(s.m_nVariables, 2);
    EXPECT_EQ(s.m_nTiledObjects, 1u);
    EXPECT_TRUE(CResRef(s.m_scriptName).IsEqualText("AR0100"));
}

TEST_F(GameAreaFileTest, TheSaverWritesItsBlocksAtFixedPlacesAndLowersLoudAmbients) {
    AddAreaFiles("TST");
    struct Case {
        const char* szWhat;
        nlohmann::json cArea;
        LONG nSong0;
        DWORD nDayVolume;
    };
    nlohmann::json cLoud = EmptyArea("TST");
    cLoud["songs"] = {{"songs", {7}}, {"dayVolume", 150}, {"nightVolume", 100}};
    const Case cases[] = {
        {"no song block: no songs, silent ambients", EmptyArea("TST"), -1, 0},
        {"a day ambient volume above 100", cLoud, 7, 100},
    };
    for (const Case& c : cases) {
        CGameArea* pArea = NewArea("TST");
        ASSERT_TRUE(Load(pArea, AreaBytes(c.cArea))) << c.szWhat;
        EXPECT_EQ(pArea->m_songs.m_songs[0], c.nSong0) << c.szWhat;
        // With no song block, the entries read -1, which means no song. With a block that lists
        // just one song, the entries it leaves out read 0 instead.
        EXPECT_EQ(pArea->m_songs.m_songs[9], c.nSong0 == -1 ? -1 : 0) << c.szWhat;
        EXPECT_EQ(pArea->m_songs.m_dayAmbientVolume, c.nDayVolume) << c.szWhat;
        const std::vector<uint8_t> a = Save(pArea);
        const CAreaFileSections s = SectionsOf(a);
        // The song block starts right behind the 284-byte header and the rest block 144 bytes
        // later, at 428. Day volume lies 0x38, or 56, bytes into the song block, at 340; it must
        // hold 100 and no longer the 150 of the loud case.
        EXPECT_EQ(s.m_songsOffset, 284u) << c.szWhat;
        EXPECT_EQ(s.m_restOffset, 428u) << c.szWhat;
        EXPECT_EQ(DwordAt(a, 284 + 0x38), c.nDayVolume) << c.szWhat;
        // Nothing explored, no notes: those sections stay empty.
        EXPECT_EQ(s.m_exploredOffset, 0u) << c.szWhat;
        EXPECT_EQ(s.m_exploredSize, 0u) << c.szWhat;
        EXPECT_EQ(s.m_notesOffset, 0u) << c.szWhat;
        EXPECT_EQ(s.m_nNotes, 0u) << c.szWhat;
        // The script named like the tile layout is saved by its name.
        EXPECT_TRUE(CResRef(s.m_scriptName).IsEqualText("TST")) << c.szWhat;
        Game()->m_gameAreas[pArea->m_nAreaIndex] = nullptr;
        delete pArea;
    }
}

TEST_F(GameAreaFileTest, ACreaturePastItsRemovalTimeIsGone) {
    AddAreaFiles("TST");
    AddCreature("WOLF");
    nlohmann::json j = EmptyArea("TST");
    j["creatures"] = {{{"name", "Brief"}, {"at", {100, 100}}, {"file", "WOLF"}, {"removalTime", 10}}};
    // A removal time of 10 seconds is 150 ticks. At 149 the wolf still loads; at 150 it is gone,
    // so the time itself already counts as past. The save is checked too, so that a creature
    // dropped on load does not come back through the file.
    for (DWORD nTime : {149u, 150u}) {
        Game()->m_worldTime.m_gameTime = nTime;
        CGameArea* pArea = NewArea("TST");
        ASSERT_TRUE(Load(pArea, AreaBytes(j)));
        EXPECT_EQ(ObjectsOf<CGameSprite>(pArea, CGameObject::TYPE_SPRITE).size(), nTime < 150 ? 1u : 0u) << nTime;
        EXPECT_EQ(SectionsOf(Save(pArea)).m_nCreatures, nTime < 150 ? 1 : 0) << nTime;
        Game()->m_gameAreas[pArea->m_nAreaIndex] = nullptr;
        delete pArea;
    }
}

TEST_F(GameAreaFileTest, TheAreasCreaturesOfThePartysSideButFamiliarsJoinTheAllies) {
    AddAreaFiles("TST");
    struct Case {
        const char* szName;
        int nAllegiance;
        BOOL bAlly;
    };
    // The values 2, 4 and 30 count as the party's side, with 30 as the upper edge. The familiar's
    // 3 lies between them but must stay out, so a plain range check would not do.
    const Case cases[] = {
        {"Side", 2, TRUE},    {"Helper", 4, TRUE},   {"Edge", 30, TRUE},
        {"Pet", 3, FALSE},    {"Neutral", 128, FALSE}, {"Foe", 255, FALSE},
    };
    nlohmann::json j = EmptyArea("TST");
    j["creatures"] = nlohmann::json::array();
    LONG x = 100;
    for (const Case& c : cases) {
        AddCreature(c.szName, {{"allegiance", c.nAllegiance}});
        j["creatures"].push_back({{"name", c.szName}, {"at", {x, 100}}, {"file", c.szName}});
        x += 60;
    }
    CGameArea* pArea = NewArea("TST");
    ASSERT_TRUE(Load(pArea, AreaBytes(j)));
    for (const Case& c : cases) {
        const LONG nId = NamedId(pArea, c.szName);
        ASSERT_NE(nId, CGameObjectArray::INVALID_INDEX) << c.szName;
        // Asked by object id, as the game keeps its allies by id. The id comes from the area's
        // name table, which also proves that the creature was placed at all.
        EXPECT_EQ(Game()->IsAlly(nId), c.bAlly) << c.szName;
    }
}

TEST_F(GameAreaFileTest, VertexIndicesRunOverContainersDoorsRegionsAndTiledObjects) {
    AddAreaFiles("TST");
    AddCreature("WOLF");
    CGameArea* pArea = NewArea("TST");
    ASSERT_TRUE(Load(pArea, AreaBytes(TestArea())));
    const std::vector<uint8_t> a = Save(pArea);
    const CAreaFile c = Open(a);
    CAreaFileContainer cChest;
    CAreaFileDoorObject cDoor;
    CAreaFileTrigger cTrap;
    CAreaFileTiledObject cBridge;
    ASSERT_TRUE(c.GetContainer(0, cChest) && c.GetDoorObject(0, cDoor) && c.GetTrigger(0, cTrap) &&
                c.GetTiledObject(0, cBridge));
    // The table runs on without gaps: chest 0 to 2, open outline 3 and 4, closed outline 5 and 6,
    // open square 7, closed square 8, trap 9 to 12, bridge 13, then 14 and 15. Each start is the
    // previous start plus the previous count, so one miscounted list would shift all those after
    // it.
    EXPECT_EQ(cChest.m_pickPointStart, 0u);
    EXPECT_EQ(cDoor.m_openSelectionPointStart, 3u);
    EXPECT_EQ(cDoor.m_closedSelectionPointStart, 5u);
    EXPECT_EQ(cDoor.m_openSearchSquaresStart, 7u);
    EXPECT_EQ(cDoor.m_closedSearchSquaresStart, 8u);
    EXPECT_EQ(cTrap.m_pickPointStart, 9u);
    EXPECT_EQ(cBridge.m_primarySearchSquaresStart, 13u);
    EXPECT_EQ(cBridge.m_secondarySearchSquaresStart, 14u);
    EXPECT_EQ(c.GetVertexCount(), 16);
    // Two samples from the table itself: entry 9 is the trap's first corner, at x 100, and entry
    // 15 the bridge's last secondary square, (7, 5). They show that the points were written where
    // the indices say.
    EXPECT_EQ(c.GetVertices()[9].x, 100);
    EXPECT_EQ(c.GetVertices()[15].x, 7);
    EXPECT_EQ(cChest.m_startingItem, 0u);
    EXPECT_EQ(cChest.m_itemCount, 2u);
}

TEST_F(GameAreaFileTest, TiledObjectsKeepTheirStateAcrossASaveAndAReload) {
    AddAreaFiles("TST");
    AddCreature("WOLF");
    CGameArea* pArea = NewArea("TST");
    ASSERT_TRUE(Load(pArea, AreaBytes(TestArea())));
    CGameTiledObject* pBridge = ObjectsOf<CGameTiledObject>(pArea, CGameObject::TYPE_TILED_OBJECT).at(0);
    // The bridge starts in its primary state, so a saver that ignored the state would write a file
    // that looks right without this change.
    pBridge->ToggleState();
    const std::vector<uint8_t> a = Save(pArea);
    CAreaFileTiledObject cRecord;
    ASSERT_TRUE(Open(a).GetTiledObject(0, cRecord));
    EXPECT_EQ(cRecord.m_dwFlags & CGameTiledObject::FLAG_SECONDARY, CGameTiledObject::FLAG_SECONDARY);

    CGameArea* pReloaded = NewArea("TST");
    ASSERT_TRUE(Load(pReloaded, a));
    const std::vector<CGameTiledObject*> aTiled =
        ObjectsOf<CGameTiledObject>(pReloaded, CGameObject::TYPE_TILED_OBJECT);
    ASSERT_EQ(aTiled.size(), 1u);
    EXPECT_TRUE(aTiled[0]->IsSecondary());
    EXPECT_EQ(aTiled[0]->m_tiledObject.GetWantedState(), CTiledObject::STATE_SECONDARY);
    EXPECT_EQ(aTiled[0]->m_nSecondarySearch, 2);
    SHORT nCode = 0;
    // In the secondary state the primary square (5, 5) is free and the secondary ones block, so
    // the search map must be marked from the saved flag and not from the state in which the bridge
    // was first built.
    pReloaded->m_cSearchBitmap.GetCost({6, 5}, pReloaded->m_terrainTable, nCode, TRUE);
    EXPECT_EQ(nCode, 8);
    pReloaded->m_cSearchBitmap.GetCost({5, 5}, pReloaded->m_terrainTable, nCode, TRUE);
    EXPECT_EQ(nCode, 1);
    EXPECT_EQ(aTiled[0]->m_sName, CString("Bridge"));
}

TEST_F(GameAreaFileTest, ProgressMovesInItsStepsAndAClientSavesNothing) {
    AddAreaFiles("TST");
    CProgressBar& cProgress = m_pApp->m_cProgressBar;
    CGameArea* pArea = NewArea("TST");
    cProgress.m_nActionProgress = 0;
    ASSERT_TRUE(Load(pArea, AreaBytes(EmptyArea("TST")), 1));
    // The load moves the bar in 23 steps of 136363, 3136349 in all, and the save in 25 steps of
    // 120000, 3000000 in all. The bar adds up over calls, so it is set to 0 before each one. A
    // stage added to loading or saving changes these sums.
    EXPECT_EQ(cProgress.m_nActionProgress.load(), 23u * 136363u);
    cProgress.m_nActionProgress = 0;
    BYTE* p = nullptr;
    DWORD n = 0;
    ASSERT_TRUE(pArea->Marshal(&p, &n, 1));
    // The buffer that Marshal fills belongs to the caller, who frees it as an array.
    delete[] p;
    EXPECT_EQ(cProgress.m_nActionProgress.load(), 25u * 120000u);

    // A client of a session writes no area file.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    cProgress.m_nActionProgress = 0;
    // Values that are not empty, so that it shows whether the refused call clears them. The
    // pointer is just compared and not followed.
    p = reinterpret_cast<BYTE*>(1);
    n = 1;
    EXPECT_FALSE(pArea->Marshal(&p, &n, 1));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(n, 0u);
    // The client gets the same 3000000 as a full save, 25 times 120000, so its progress bar moves
    // as far as the host's although nothing was written.
    EXPECT_EQ(cProgress.m_nActionProgress.load(), 3000000u);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

TEST_F(GameAreaFileTest, LoadingALoadedAreaAgainUnloadsItFirst) {
    const std::vector<uint8_t> aFile = AddSampleArea();
    CGameArea* pArea = NewArea("AR0100");
    const LONG nBefore = RegisteredCount();
    ASSERT_TRUE(Load(pArea, aFile));
    const LONG nLoaded = RegisteredCount();
    ASSERT_TRUE(Load(pArea, aFile));
    // If the second load simply added to the first, the registry would hold each object twice, and
    // the two notes, two entrances and two tiled objects checked below would each come to four.
    EXPECT_EQ(RegisteredCount(), nLoaded);
    EXPECT_EQ(pArea->m_cNotes.GetCount(), 2u);
    EXPECT_EQ(pArea->m_lEntrances.GetCount(), 2);
    EXPECT_EQ(pArea->m_lTiledObjects.GetCount(), 2);
    pArea->Unload();
    EXPECT_EQ(RegisteredCount(), nBefore);
    EXPECT_TRUE(pArea->m_lTiledObjects.IsEmpty());
    EXPECT_EQ(pArea->m_pResWED, nullptr);
}

TEST_F(GameAreaFileTest, AnAreaThatCannotBeReadIsRefusedWhole) {
    AddCreature("WOLF");
    const std::vector<uint8_t> aGood = AreaBytes(TestArea());
    // Overwrites four bytes of a copy, so aGood stays whole for the next case and for the load
    // that ends each pass. Calls can be nested: the case of the explored bytes sets a size of 100
    // and then an offset at the very end of the file.
    auto patch = [](std::vector<uint8_t> a, size_t nAt, DWORD nValue) {
        memcpy(a.data() + nAt, &nValue, 4);
        return a;
    };
    struct Case {
        const char* szWhat;
        std::vector<uint8_t> aFile;
        const char* szLayout;
        const char* szSearchMap;
        const char* szLogged;
    };
    std::vector<uint8_t> aShort(aGood.begin(), aGood.begin() + 200);
    std::vector<uint8_t> aSigned = aGood;
    aSigned[4] = 'X';
    // Each row breaks one thing and names the words the log must hold, so a file refused for
    // another reason still fails the test. The song block, for instance, is moved to 10 bytes
    // before the end, too few for its 144. The last two rows keep the file whole and leave out the
    // tile layout or the search map by a null name.
    const Case cases[] = {
        {"cut inside the header", aShort, "TST", "TSTSR", "shorter than the 284-byte header"},
        {"another signature", aSigned, "TST", "TSTSR", "does not begin with"},
        {"doors past the end", patch(aGood, 0xa8, 0xFFFFFF00u), "TST", "TSTSR", "door records"},
        {"door count past the end", patch(aGood, 0xa4, 0x10000000u), "TST", "TSTSR", "door records"},
        {"explored bytes past the end", patch(patch(aGood, 0x9c, 100), 0xa0, static_cast<DWORD>(aGood.size())), "TST",
         "TSTSR", "explored bytes"},
        {"song block past the end", patch(aGood, 0xbc, static_cast<DWORD>(aGood.size()) - 10), "TST", "TSTSR",
         "song block"},
        {"entrances past the end", patch(aGood, 0x6c, 0x00FFFFFFu), "TST", "TSTSR", "entrance records"},
        {"vertices past the end", patch(aGood, 0x7c, static_cast<DWORD>(aGood.size())), "TST", "TSTSR", "vertices"},
        {"no tile layout", aGood, nullptr, "TSTSR", "missing WED file TST"},
        {"no search map", aGood, "TST", nullptr, "search map"},
    };
    for (const Case& c : cases) {
        // Each case in an application of its own, so that only its files exist.
        TearDown();
        SetUp();
        AddCreature("WOLF");
        AddTileSet("TEST", 6);
        if (c.szLayout != nullptr) AddLayout(c.szLayout, BasicLayout());
        if (c.szSearchMap != nullptr) AddBitmap(c.szSearchMap, SearchRows(Room(40, 40)));
        // Counted after SetUp, since the registry of the new game is the one the load works on.
        const LONG nBefore = RegisteredCount();
        CGameArea* pArea = NewArea("TST");
        EXPECT_FALSE(Load(pArea, c.aFile)) << c.szWhat;
        EXPECT_EQ(pArea->m_bLoaded, 0) << c.szWhat;
        EXPECT_EQ(RegisteredCount(), nBefore) << c.szWhat;
        EXPECT_TRUE(pArea->m_lTiledObjects.IsEmpty()) << c.szWhat;
        EXPECT_EQ(pArea->m_pResWED, nullptr) << c.szWhat;
        for (BYTE n = 0; n < CGameArea::NUM_LISTS; n++) {
            // Both the sorted list and the list of objects waiting to be added must be empty. An
            // entry left in either would hold the id of an object that has been taken out.
            EXPECT_TRUE(pArea->m_lVertSort[n].IsEmpty() && pArea->m_lVertSortAdd[n].IsEmpty()) << c.szWhat;
        }
        EXPECT_NE(ReadLog().find(c.szLogged), std::string::npos) << c.szWhat << "\n" << ReadLog();
        // The area can be loaded once its files are whole.
        if (c.szLayout == nullptr) AddLayout("TST", BasicLayout());
        if (c.szSearchMap == nullptr) AddBitmap("TSTSR", SearchRows(Room(40, 40)));
        // The same area object is used again, not a new one, so a refused load must leave it as
        // ready as before.
        EXPECT_TRUE(Load(pArea, aGood)) << c.szWhat;
    }
}

TEST_F(GameAreaFileTest, AnAreaBuiltHalfWayIsTakenOutAgainWhenTheRegistryRunsOut) {
    AddAreaFiles("TST");
    AddCreature("WOLF");
    const std::vector<uint8_t> aFile = AreaBytes(TestArea());
    // How many objects the area registers: its eight, the marker list and
    // the script object.
    CGameArea* pProbe = NewArea("TST");
    const LONG nBefore = RegisteredCount();
    ASSERT_TRUE(Load(pProbe, aFile));
    const LONG nNeeded = RegisteredCount() - nBefore;
    ASSERT_EQ(nNeeded, 10);
    pProbe->Unload();
    Game()->m_gameAreas[pProbe->m_nAreaIndex] = nullptr;
    delete pProbe;
    const LONG nLeft = RegisteredCount();

    // Fill the registry to one place short of what the area needs: the
    // script object, registered last, finds it full.
    std::vector<CFakeObject*> aFillers;
    for (;;) {
        CFakeObject* p = new CFakeObject(Objects());
        // A full registry shows in the id, which stays invalid. That last filler was never
        // registered, so it is deleted directly and not through the registry.
        if (p->m_id == CGameObjectArray::INVALID_INDEX) {
            delete p;
            break;
        }
        aFillers.push_back(p);
    }
    // Nine places are freed where ten are needed. Everything up to the script object is then
    // built, which makes the load undo as much as it can. Delete takes the object out of the
    // registry and hands it back through pOut, and freeing it is left to the caller.
    for (LONG i = 0; i < nNeeded - 1; i++) {
        CGameObject* pOut = nullptr;
        ASSERT_EQ(Objects().Delete(aFillers.back()->m_id, CGameObjectArray::THREAD_ASYNCH, &pOut),
                  CGameObjectArray::SUCCESS);
        delete pOut;
        aFillers.pop_back();
    }
    const LONG nFull = RegisteredCount();
    CGameArea* pArea = NewArea("TST");
    EXPECT_FALSE(Load(pArea, aFile));
    EXPECT_EQ(RegisteredCount(), nFull);
    EXPECT_EQ(pArea->m_bLoaded, 0);
    EXPECT_TRUE(pArea->m_lTiledObjects.IsEmpty());
    // The name table has to be undone along with the registry. An entry left behind would lead a
    // script to an id that may belong to another object by then.
    EXPECT_EQ(pArea->GetNamedCreatures()->FindKey("Gate"), nullptr);
    EXPECT_NE(ReadLog().find("could not be built whole"), std::string::npos);
    // With room again it loads.
    for (CFakeObject* p : aFillers) {
        CGameObject* pOut = nullptr;
        Objects().Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pOut);
        delete pOut;
    }
    // Back to the count from before the fillers, so the failed load has kept no place for itself.
    EXPECT_EQ(RegisteredCount(), nLeft);
    EXPECT_TRUE(Load(pArea, aFile));
}

TEST_F(GameAreaFileTest, RecordsThatCannotBeUsedAreLeftOutAndTheRestLoads) {
    AddAreaFiles("TST");
    AddCreature("WOLF");
    // Creature files that are there but damaged: the signature, and the
    // effects table moved past the end.
    {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CCreatureWriter::CreatureFromJson(nlohmann::json::object(), a, sError)) << sError;
        std::vector<uint8_t> aSigned = a;
        aSigned[1] = 'X';
        AddResource("QVBADSIG.CRE", aSigned);
        std::vector<uint8_t> aCut = a;
        // One effect at 8 bytes past the end of the file: the count is harmless and the offset
        // alone is wrong, so the check has to look at the two together.
        const DWORD nFar = static_cast<DWORD>(a.size()) + 8;
        const DWORD nOne = 1;
        memcpy(aCut.data() + CCreatureFileLayout::SECTION_TABLE + 36, &nFar, 4);
        memcpy(aCut.data() + CCreatureFileLayout::SECTION_TABLE + 40, &nOne, 4);
        AddResource("QVCUT.CRE", aCut);
    }
    struct Case {
        const char* szWhat;
        const char* szSection;
        nlohmann::json cRecord;
        BYTE nType;
        const char* szLogged;
    };
    // The bad record is pushed behind the good one from TestArea, so in the log its index is 1.
    // Each row gives the type to count afterwards; exactly one object of that type has to remain.
    const Case cases[] = {
        {"a door outline past the vertex table",
         "doors",
         {{"name", "Bad"}, {"openOutline", {{1, 1}}}, {"count", 0}},
         CGameObject::TYPE_DOOR,
         "door 1 (Bad) its outlines lie beyond the vertex table"},
        {"an ambient sound of no sound",
         "sounds",
         {{"name", "Mute"}, {"count", 0}},
         CGameObject::TYPE_SOUND,
         "lists 0 sounds"},
        {"an ambient sound of eleven sounds",
         "sounds",
         {{"name", "Loud"}, {"sounds", {"A"}}, {"count", 11}},
         CGameObject::TYPE_SOUND,
         "lists 11 sounds"},
        {"a creature whose file is missing",
         "creatures",
         {{"name", "Ghost"}, {"at", {10, 10}}, {"file", "NOSUCH"}},
         CGameObject::TYPE_SPRITE,
         "names creature file NOSUCH, which is not found"},
        {"a creature whose file has another signature",
         "creatures",
         {{"name", "Forged"}, {"at", {10, 10}}, {"file", "QVBADSIG"}},
         CGameObject::TYPE_SPRITE,
         "(Forged) names creature file QVBADSIG, which is refused; left out"},
        {"a creature whose file holds effects past its end",
         "creatures",
         {{"name", "Cut"}, {"at", {10, 10}}, {"file", "QVCUT"}},
         CGameObject::TYPE_SPRITE,
         "(Cut) names creature file QVCUT, which has 1 effects at"},
        {"an embedded creature file past the end of the area file",
         "creatures",
         {{"name", "Far"}, {"at", {10, 10}}, {"embedded", nlohmann::json::object()}},
         CGameObject::TYPE_SPRITE,
         "creature 1 (Far) its embedded creature file"},
        {"a container whose items run past the item table",
         "containers",
         {{"name", "Crate"}, {"at", {5, 5}}, {"items", {{{"name", "X"}}}}},
         CGameObject::TYPE_CONTAINER,
         "its items lie beyond the item table"},
        {"a region outline past the vertex table",
         "triggers",
         {{"name", "Far"}, {"outline", {{1, 1}}}},
         CGameObject::TYPE_TRIGGER,
         "its outline lies beyond the vertex table"},
        {"tiled object squares past the vertex table",
         "tiledObjects",
         {{"name", "Lost"}, {"id", "GATE01"}, {"primarySquares", {{1, 1}}}},
         CGameObject::TYPE_TILED_OBJECT,
         "its search squares lie beyond the vertex table"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = TestArea();
        j[c.szSection].push_back(c.cRecord);
        std::vector<uint8_t> a = AreaBytes(j);
        // The last record's lists or items are moved past their tables.
        const CAreaFileSections s = SectionsOf(a);
        const std::string sSection = c.szSection;
        if (sSection == "creatures") {
            const size_t nAt = s.m_creaturesOffset + (s.m_nCreatures - 1u) * sizeof(CAreaFileCreature) + 0x88;
            // Leaves 4 bytes for the embedded creature, far less than it needs. The other creature
            // rows name a file and are faulty through that file, so their area bytes stay as
            // built.
            const DWORD nPast = static_cast<DWORD>(a.size()) - 4;
            if (c.cRecord.contains("embedded")) memcpy(a.data() + nAt, &nPast, 4);
        } else if (sSection == "doors") {
            const size_t nAt = s.m_doorsOffset + sizeof(CAreaFileDoorObject) + 44;
            // The first index past the table. The outline has one point, so an index equal to the
            // vertex count is the smallest one that must be refused. Containers and regions below
            // are tested at the same edge.
            const DWORD nStart = s.m_nVertices;
            memcpy(a.data() + nAt, &nStart, 4);
        } else if (sSection == "containers") {
            const size_t nAt = s.m_containersOffset + sizeof(CAreaFileContainer) + 64;
            const DWORD nStart = s.m_nItems;
            memcpy(a.data() + nAt, &nStart, 4);
        } else if (sSection == "triggers") {
            const size_t nAt = s.m_triggersOffset + sizeof(CAreaFileTrigger) + 44;
            const DWORD nStart = s.m_nVertices;
            memcpy(a.data() + nAt, &nStart, 4);
        } else if (sSection == "tiledObjects") {
            const size_t nAt = s.m_tiledObjectsOffset + sizeof(CAreaFileTiledObject) + 44;
            // A start near the top of the range, which read as a signed number would be -16 and
            // would pass a check against the upper end alone.
            const DWORD nStart = 0xFFFFFFF0u;
            memcpy(a.data() + nAt, &nStart, 4);
        }
        CGameArea* pArea = NewArea("TST");
        ASSERT_TRUE(Load(pArea, a)) << c.szWhat;
        // One object means both that the bad record was left out and that the good one beside it
        // was kept.
        EXPECT_EQ(ObjectsOf<CGameObject>(pArea, c.nType).size(), 1u) << c.szWhat;
        EXPECT_NE(ReadLog().find(c.szLogged), std::string::npos) << c.szWhat << "\n" << ReadLog();
        Game()->m_gameAreas[pArea->m_nAreaIndex] = nullptr;
        delete pArea;
    }
}

TEST_F(GameAreaFileTest, ASavedAreaWhoseCreatureNamesAFileLeavesItOut) {
    AddAreaFiles("TST");
    AddCreature("WOLF");
    nlohmann::json j = TestArea();
    // A last-saved time other than 0 marks the file as one a game has saved. TestArea's hound
    // names the file WOLF and is therefore left out, though that file exists; the creature with
    // its data embedded is the one that stays.
    j["lastSaved"] = 20;
    j["creatures"].push_back({{"name", "Twice"}, {"at", {1, 1}}, {"embedded", nlohmann::json::object()}});
    CGameArea* pArea = NewArea("TST");
    ASSERT_TRUE(Load(pArea, AreaBytes(j)));
    const std::vector<CGameSprite*> a = ObjectsOf<CGameSprite>(pArea, CGameObject::TYPE_SPRITE);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_STREQ(static_cast<LPCSTR>(a[0]->m_typeAI.m_sName), "Twice");
    EXPECT_NE(ReadLog().find("names a creature file in a saved area"), std::string::npos);
}

TEST_F(GameAreaFileTest, ATiledObjectTheLayoutDoesNotNameKeepsItsSquaresAndLeavesTheTilesAlone) {
    AddAreaFiles("TST");
    nlohmann::json j = EmptyArea("TST");
    j["tiledObjects"] = {{{"name", "Stray"}, {"id", "NOSUCH"}, {"primarySquares", {{3, 3}}}}};
    CGameArea* pArea = NewArea("TST");
    ASSERT_TRUE(Load(pArea, AreaBytes(j)));
    const std::vector<CGameTiledObject*> a = ObjectsOf<CGameTiledObject>(pArea, CGameObject::TYPE_TILED_OBJECT);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_tiledObject.GetIndex(), -1);
    // The toggle still works on the search map: the object's primary square (3, 3) is free
    // afterwards and reads 1. With index -1 there are no tiles to switch, so the state shown stays
    // primary even after UpdateTiles.
    a[0]->ToggleState();
    a[0]->m_tiledObject.UpdateTiles(&pArea->m_cVantorel);
    EXPECT_EQ(a[0]->m_tiledObject.GetCurrentState(), CTiledObject::STATE_PRIMARY);
    SHORT nCode = 0;
    pArea->m_cSearchBitmap.GetCost({3, 3}, pArea->m_terrainTable, nCode, TRUE);
    EXPECT_EQ(nCode, 1);
    EXPECT_NE(ReadLog().find("Tiled object NOSUCH is not in the area's tile layout"), std::string::npos);
    CAreaFileTiledObject cRecord;
    ASSERT_TRUE(Open(Save(pArea)).GetTiledObject(0, cRecord));
    // The save must keep the id from the record although no tiles were found for it, so that the
    // object is not cut off from its name by one save.
    EXPECT_TRUE(CResRef(cRecord.m_tiledObjectId).IsEqualText("NOSUCH"));
}

}  // namespace
