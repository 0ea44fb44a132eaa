// Tiled objects and the view's tile layout: the looks and squares of the two
// states, toggling, polygon lists that are absent, the tile sets a layout
// brings (rain pairs, missing sets, sets that claim too many tiles) and the
// swap between an area's day and night layouts.
#include <cstring>

#include "AreaFileTestSupport.h"
#include "KestraResTypes.h"
#include "areas/TileSet.h"
#include "areas/TiledObject.h"
#include "objects/GameDoor.h"
#include "objects/GameTiledObject.h"

namespace {

// Checks a tiled object by loading a small area from JSON and reading the result from three
// places: the search map's code for a square, the flag word of a layout cell, and the "not drawn"
// bit of the object's polygon lists. The tests change state with ToggleState, which moves the
// blocked squares at once, and bring the picture up to date with UpdateTiles or the area's Render.
// The later tests work on the layout itself: which tile set each overlay gets, and how doors and
// the area follow when the day layout is swapped for the night one.
class TiledObjectTest : public AreaFileTest {
protected:
    // The resources of "TST" must have been added before this call. A failed load is only recorded
    // by EXPECT_TRUE, so the test goes on with the area it is given.
    CGameArea* LoadWith(const nlohmann::json& cTiled, WORD nAreaType = 0) {
        nlohmann::json j = EmptyArea("TST");
        j["areaType"] = nAreaType;
        j["tiledObjects"] = {cTiled};
        CGameArea* pArea = NewArea("TST");
        EXPECT_TRUE(Load(pArea, AreaBytes(j)));
        return pArea;
    }
    CGameTiledObject* Tiled(CGameArea* pArea) {
        return ObjectsOf<CGameTiledObject>(pArea, CGameObject::TYPE_TILED_OBJECT).at(0);
    }
    static WORD CellFlags(CResWED* pLayout, LONG x, LONG y) {
        // The flag word is bytes 8 and 9 of the cell's record, low byte first: 02 00 reads as 2.
        // There is no null check, so x and y must lie inside overlay 0.
        const BYTE* p = pLayout->GetTile(pLayout->GetOverlay(0), x, y);
        return static_cast<WORD>(p[8] | (p[9] << 8));
    }
    // Whether polygon n of a tiled object's list stands (its "not drawn" bit
    // clear).
    static BOOL Stands(CResWED* pLayout, DWORD nObject, BOOL bSecondary) {
        WORD nCount = 0;
        // Only the first polygon of the list is looked at. An absent list gives FALSE just as a
        // hidden one does, so a test that must tell them apart asks GetDoorPolygons itself.
        const BYTE* p = pLayout->GetDoorPolygons(nObject, bSecondary, nCount);
        return p != nullptr && (p[8] & 0x02) == 0;
    }
    static SHORT Code(CGameArea* pArea, LONG x, LONG y) {
        SHORT nCode = 0;
        // The code comes back through nCode and the returned cost is dropped. In these tests 8 is
        // a square the object blocks and 1 an open one.
        pArea->m_cSearchBitmap.GetCost({x, y}, pArea->m_terrainTable, nCode, TRUE);
        return nCode;
    }
};

TEST_F(TiledObjectTest, TheSecondaryStateBlocksAtOnceAndShowsFromTheNextFrame) {
    AddAreaFiles("TST");
    CGameArea* pArea = LoadWith({{"name", "Drawbridge"},
                                 {"id", "DOOR01"},
                                 {"flags", 1},
                                 {"primarySquares", {{2, 2}}},
                                 {"secondarySquares", {{3, 3}, {4, 3}}}});
    CGameTiledObject* p = Tiled(pArea);
    CResWED* pLayout = pArea->m_pResWED;
    // Flag 1 starts the object in its secondary state, so both secondary squares are blocked
    // straight after loading while the primary square 2,2 stays open.
    EXPECT_EQ(Code(pArea, 3, 3), 8);
    EXPECT_EQ(Code(pArea, 4, 3), 8);
    EXPECT_EQ(Code(pArea, 2, 2), 1);
    // Until a frame is drawn the picture is the primary look.
    EXPECT_EQ(p->m_tiledObject.GetCurrentState(), CTiledObject::STATE_PRIMARY);
    // Cells here are tiles of the layout, a coarser grid than the search squares above; 4,3 is not
    // the same place in both.
    EXPECT_EQ(CellFlags(pLayout, 4, 3), 0);
    EXPECT_TRUE(Stands(pLayout, 0, FALSE));
    EXPECT_FALSE(Stands(pLayout, 0, TRUE));
    // The area's drawing brings the look.
    pArea->Render(nullptr, 0);
    EXPECT_EQ(p->m_tiledObject.GetCurrentState(), CTiledObject::STATE_SECONDARY);
    EXPECT_EQ(CellFlags(pLayout, 4, 3), 2);
    EXPECT_EQ(CellFlags(pLayout, 5, 3), 2);
    EXPECT_FALSE(Stands(pLayout, 0, FALSE));
    EXPECT_TRUE(Stands(pLayout, 0, TRUE));
}

TEST_F(TiledObjectTest, ATiledObjectNeverKeepsTheGameFromBeingSaved) {
    AddAreaFiles("TST");
    CGameArea* pArea = LoadWith({{"name", "Bridge"}, {"id", "DOOR01"}, {"primarySquares", {{2, 2}}}});
    pArea->UpdateSortedLists();
    // The object has to be in the vertical list first, or the save check below would pass without
    // having met it.
    ASSERT_NE(Tiled(pArea)->GetVertListPos(), nullptr);
    // Starts at 0 so that the -1 expected below shows CanSaveGame wrote it.
    LONG strRef = 0;
    EXPECT_TRUE(pArea->CanSaveGame(strRef));
    EXPECT_EQ(strRef, -1);
}

TEST_F(TiledObjectTest, TogglingTwiceRestoresSquaresAndLook) {
    AddAreaFiles("TST");
    struct Case {
        const char* szWhat;
        DWORD nFlags;
        nlohmann::json aPrimary;
    };
    const Case cases[] = {
        {"from the primary state", 0, {{2, 2}}},
        {"from the secondary state", 1, {{2, 2}}},
        {"without primary squares", 0, nlohmann::json::array()},
    };
    for (const Case& c : cases) {
        CGameArea* pArea = LoadWith({{"name", "Bridge"},
                                     {"id", "DOOR01"},
                                     {"flags", c.nFlags},
                                     {"primarySquares", c.aPrimary},
                                     {"secondarySquares", {{3, 3}}}});
        CGameTiledObject* p = Tiled(pArea);
        CResWED* pLayout = pArea->m_pResWED;
        const BOOL bSecondary = c.nFlags != 0;
        const BOOL bPrimarySquares = !c.aPrimary.empty();
        // Brings the picture to the starting state first, so the word kept in nCell is one that an
        // update has settled.
        p->m_tiledObject.UpdateTiles(&pArea->m_cVantorel);
        const WORD nCell = CellFlags(pLayout, 4, 3);
        p->ToggleState();
        EXPECT_EQ(p->IsSecondary(), !bSecondary) << c.szWhat;
        // From flags 0 the toggle blocks 3,3 (8) and frees 2,2 (1); from flags 1 it is the other
        // way round. Without primary squares 2,2 reads 1 in both states.
        EXPECT_EQ(Code(pArea, 3, 3), bSecondary ? 1 : 8) << c.szWhat;
        EXPECT_EQ(Code(pArea, 2, 2), (bSecondary && bPrimarySquares) ? 8 : 1) << c.szWhat;
        p->m_tiledObject.UpdateTiles(&pArea->m_cVantorel);
        // Primary is written as 1 and secondary as 2, while a cell not yet updated can read 0.
        // That is why the comparison after the second toggle looks at bit 1 only.
        EXPECT_EQ(CellFlags(pLayout, 4, 3), bSecondary ? 1 : 2) << c.szWhat;
        EXPECT_EQ(Stands(pLayout, 0, TRUE), !bSecondary) << c.szWhat;
        p->ToggleState();
        p->m_tiledObject.UpdateTiles(&pArea->m_cVantorel);
        EXPECT_EQ(p->IsSecondary(), bSecondary) << c.szWhat;
        EXPECT_EQ(Code(pArea, 3, 3), bSecondary ? 8 : 1) << c.szWhat;
        EXPECT_EQ(Code(pArea, 2, 2), (!bSecondary && bPrimarySquares) ? 8 : 1) << c.szWhat;
        // The cell's word holds the state; its bit 1 shows the alternate tile.
        EXPECT_EQ(CellFlags(pLayout, 4, 3) & 2, nCell & 2) << c.szWhat;
        EXPECT_EQ(Stands(pLayout, 0, TRUE), bSecondary) << c.szWhat;
        EXPECT_EQ(Stands(pLayout, 0, FALSE), !bSecondary) << c.szWhat;
        // The slot is found through the area's own index, so it is cleared before the delete;
        // otherwise the game's table would keep a pointer to freed memory.
        Game()->m_gameAreas[pArea->m_nAreaIndex] = nullptr;
        delete pArea;
    }
}

TEST_F(TiledObjectTest, AnAbsentPolygonListIsLeftAlone) {
    // No primary list (count 0xFFFF): its offset is where the secondary list
    // begins, which must not be taken for it.
    nlohmann::json cLayout = BasicLayout();
    cLayout["tiledObjects"] = {
        {{"name", "HALF"}, {"cells", {{2, 2}}}, {"secondary", {{{"points", {{1, 1}, {9, 1}, {9, 9}}}}}}}};
    AddAreaFiles("TST", cLayout);
    CGameArea* pArea = LoadWith({{"name", "Half"}, {"id", "HALF"}});
    CResWED* pLayout = pArea->m_pResWED;
    // Starts at 1 so that the 0 expected below proves the call resets the count for an absent
    // list.
    WORD nCount = 1;
    EXPECT_EQ(pLayout->GetDoorPolygons(0, FALSE, nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    EXPECT_FALSE(Stands(pLayout, 0, TRUE));
    CGameTiledObject* p = Tiled(pArea);
    // Toggling has to work with one list missing: the secondary polygons appear though there are
    // no primary ones to hide.
    p->ToggleState();
    p->m_tiledObject.UpdateTiles(&pArea->m_cVantorel);
    EXPECT_TRUE(Stands(pLayout, 0, TRUE));
}

TEST_F(TiledObjectTest, ALayoutBringsATileSetForEachOverlay) {
    AddBitmap("TSTSR", SearchRows(Room(40, 40)));
    AddTileSet("TEST", 6);
    AddTileSet("WATER", 3);
    // The rain set has 2 tiles against 3 in WATER, so the tile count alone tells which of the two
    // an overlay received.
    AddTileSet("WATERR", 2);
    nlohmann::json cLayout = BasicLayout();
    cLayout["overlays"].push_back({{"width", 1}, {"height", 1}, {"tileset", "WATER"}, {"tiles", 1}});
    cLayout["overlays"].push_back({{"width", 1}, {"height", 1}, {"tileset", "NONE"}, {"tiles", 1}});
    AddLayout("TST", cLayout);
    struct Case {
        const char* szWhat;
        WORD nAreaType;
        LONG nWaterTiles;
        BOOL bAlternate;
    };
    const Case cases[] = {
        {"without weather", 0, 3, FALSE},
        {"with weather the rain set counts", CVantorel::AREA_TYPE_WEATHER, 2, TRUE},
    };
    for (const Case& c : cases) {
        nlohmann::json j = EmptyArea("TST");
        j["areaType"] = c.nAreaType;
        CGameArea* pArea = NewArea("TST");
        ASSERT_TRUE(Load(pArea, AreaBytes(j))) << c.szWhat;
        CVantorel& v = pArea->m_cVantorel;
        ASSERT_NE(v.GetTileSet(0), nullptr) << c.szWhat;
        EXPECT_EQ(v.GetTileSet(0)->GetTileCount(), 6) << c.szWhat;
        EXPECT_EQ(v.GetTileSet(1)->GetTileCount(), c.nWaterTiles) << c.szWhat;
        EXPECT_EQ(v.GetTileSet(1)->GetTile(0)->m_pAlternate != nullptr, c.bAlternate) << c.szWhat;
        // An overlay whose set does not exist, and those the layout lacks,
        // are empty.
        EXPECT_EQ(v.GetTileSet(2)->GetTileCount(), 0) << c.szWhat;
        EXPECT_EQ(v.GetTileSet(4)->GetTileCount(), 0) << c.szWhat;
        EXPECT_EQ(v.m_nWidthTiles, 10) << c.szWhat;
        // A tile reads its own record of the set.
        CTileSetTile* pTile = v.GetTileSet(0)->GetTile(5);
        ASSERT_NE(pTile, nullptr) << c.szWhat;
        // Each Demand is paired with a Release. Tile 5 is the last of six, so index 6 below must
        // give null.
        EXPECT_NE(pTile->Demand(), nullptr) << c.szWhat;
        pTile->Release();
        EXPECT_EQ(v.GetTileSet(0)->GetTile(6), nullptr) << c.szWhat;
        pArea->Unload();
        EXPECT_FALSE(v.IsWEDAttached()) << c.szWhat;
        // After unloading the set pointer itself is null, unlike an overlay whose set is missing,
        // which has a set with no tiles.
        EXPECT_EQ(v.GetTileSet(0), nullptr) << c.szWhat;
        Game()->m_gameAreas[pArea->m_nAreaIndex] = nullptr;
        delete pArea;
    }
}

TEST_F(TiledObjectTest, TileSetsThatCannotBeHadRefuseTheAreaOrAreCut) {
    AddBitmap("TSTSR", SearchRows(Room(40, 40)));
    AddLayout("TST", BasicLayout());
    CGameArea* pArea = NewArea("TST");
    // A missing set for the base overlay refuses the whole area, whereas the missing set of
    // overlay 2 in the test above only left that overlay empty.
    EXPECT_FALSE(Load(pArea, AreaBytes(EmptyArea("TST"))));
    EXPECT_NE(ReadLog().find("Tile set TEST not found"), std::string::npos);
    // A set file that claims more tiles than a locator can number.
    std::vector<uint8_t> aSet = CMosaicWriter::WriteTileSet(std::vector<STileSource>(2));
    const uint32_t nClaimed = 100000;
    // Overwrites the tile count in the set's header, at offset 8, while the data still holds two
    // tiles.
    memcpy(aSet.data() + 8, &nClaimed, 4);
    AddResource("TEST.TIS", aSet);
    // The same area object is loaded again, so a refused load must leave it fit for another try.
    ASSERT_TRUE(Load(pArea, AreaBytes(EmptyArea("TST"))));
    EXPECT_EQ(pArea->m_cVantorel.GetTileSet(0)->GetTileCount(), static_cast<LONG>(CTileSet::MAX_TILES));
    EXPECT_NE(ReadLog().find("claims 100000 tiles"), std::string::npos);
}

TEST_F(TiledObjectTest, TheViewSwapsToTheNightLayoutAndBack) {
    AddAreaFiles("TST");
    // The night layout lists its tiled objects in another order.
    nlohmann::json cNight = BasicLayout();
    // Puts DOOR01 at index 1 by night, where the day layout has it at 0.
    std::swap(cNight["tiledObjects"][0], cNight["tiledObjects"][1]);
    AddLayout("TSTN", cNight);
    nlohmann::json j = EmptyArea("TST");
    j["areaType"] = CVantorel::AREA_TYPE_EXTENDED_NIGHT;
    j["doors"] = {{{"name", "Door"}, {"tiledDoor", "DOOR01"}}};
    CGameArea* pArea = NewArea("TST");
    ASSERT_TRUE(Load(pArea, AreaBytes(j)));
    CGameDoor* pDoor = ObjectsOf<CGameDoor>(pArea, CGameObject::TYPE_DOOR).at(0);
    CVantorel& v = pArea->m_cVantorel;
    EXPECT_EQ(pDoor->m_tiledObject.GetIndex(), 0);
    v.m_nTileSetWanted = CVantorel::TILESET_NIGHT;
    v.SwapTileLayout();
    EXPECT_EQ(v.m_nTileSetLoaded, CVantorel::TILESET_NIGHT);
    ASSERT_NE(v.GetResWED(), nullptr);
    EXPECT_TRUE(v.GetResWED()->GetResRef().IsEqualText("TSTN"));
    // The area keeps its own pointer to the layout, which has to follow the swap or it would still
    // name the day layout.
    EXPECT_EQ(pArea->m_pResWED, v.GetResWED());
    EXPECT_TRUE(v.m_bRefreshTiles);
    EXPECT_TRUE(v.m_bViewReady);
    // The door's index must be found anew for each layout: keeping 0 would make it work on
    // whichever object the night layout lists first.
    EXPECT_EQ(pDoor->m_tiledObject.GetIndex(), 1);
    v.m_nTileSetWanted = CVantorel::TILESET_DAY;
    v.SwapTileLayout();
    EXPECT_TRUE(v.GetResWED()->GetResRef().IsEqualText("TST"));
    EXPECT_EQ(pDoor->m_tiledObject.GetIndex(), 0);

    // Without a night layout the day one stays, and the swap is not tried
    // again every frame.
    nlohmann::json j2 = j;
    // The copy keeps the extended night type, so a night layout is looked for, but only the files
    // of TSU itself are added.
    j2["wed"] = "TSU";
    AddAreaFiles("TSU");
    CGameArea* pOther = NewArea("TSU");
    ASSERT_TRUE(Load(pOther, AreaBytes(j2)));
    pOther->m_cVantorel.m_nTileSetWanted = CVantorel::TILESET_NIGHT;
    pOther->m_cVantorel.SwapTileLayout();
    EXPECT_TRUE(pOther->m_cVantorel.GetResWED()->GetResRef().IsEqualText("TSU"));
    // Loaded is set to night although the day layout is still attached, so wanted and loaded
    // agree; the attached layout's name, not this field, tells what is drawn.
    EXPECT_EQ(pOther->m_cVantorel.m_nTileSetLoaded, CVantorel::TILESET_NIGHT);
    EXPECT_NE(ReadLog().find("Tile layout TSUN does not exist"), std::string::npos);
}

}  // namespace
