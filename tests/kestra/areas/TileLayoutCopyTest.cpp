// An area's tiled objects change the cells and polygons of its tile layout;
// they change the area's own copy, so that the layout read again after the
// area is unloaded shows the file's cells and not the state the area left.
#include "AreaFileTestSupport.h"
#include "KestraResTypes.h"
#include "areas/TiledObject.h"
#include "objects/GameTiledObject.h"

namespace {

class TileLayoutCopyTest : public AreaFileTest {
protected:
    CGameArea* LoadWith(WORD nFlags) {
        nlohmann::json j = EmptyArea("TST");
        j["tiledObjects"] = {{{"name", "Drawbridge"},
                              {"id", "DOOR01"},
                              {"flags", nFlags},
                              {"primarySquares", {{2, 2}}},
                              {"secondarySquares", {{3, 3}}}}};
        CGameArea* pArea = NewArea("TST");
        EXPECT_TRUE(Load(pArea, AreaBytes(j)));
        return pArea;
    }
    static WORD CellFlags(CResWED* pLayout, LONG x, LONG y) {
        const BYTE* p = pLayout->GetTile(pLayout->GetOverlay(0), x, y);
        return p != nullptr ? static_cast<WORD>(p[8] | (p[9] << 8)) : 0xFFFF;
    }
    void Drop(CGameArea* pArea) {
        for (CGameArea*& pSlot : Game()->m_gameAreas) {
            if (pSlot == pArea) pSlot = nullptr;
        }
        pArea->Unload();
        delete pArea;
    }
};

TEST_F(TileLayoutCopyTest, ALayoutReadAgainShowsTheFilesCells) {
    AddAreaFiles("TST");
    // The object in its secondary state changes its cells once a frame is
    // drawn.
    CGameArea* pArea = LoadWith(1);
    auto* pTiled = ObjectsOf<CGameTiledObject>(pArea, CGameObject::TYPE_TILED_OBJECT).at(0);
    pTiled->m_tiledObject.UpdateTiles(&pArea->m_cVantorel);
    ASSERT_EQ(CellFlags(pArea->m_pResWED, 4, 3), 2);
    // Another holder of the same layout reads the file's cells meanwhile.
    CResWED* pOther = dynamic_cast<CResWED*>(m_pApp->cDimm.GetResObject(CResRef("TST"), CRES_TYPE_WED, FALSE));
    ASSERT_NE(pOther, nullptr);
    Drop(pArea);
    // Read again with the object in its primary state: the cells are the
    // file's.
    pArea = LoadWith(0);
    EXPECT_EQ(CellFlags(pArea->m_pResWED, 4, 3), 0);
    EXPECT_EQ(CellFlags(pArea->m_pResWED, 5, 3), 0);
    m_pApp->cDimm.ReleaseResObject(pOther);
}

}  // namespace
