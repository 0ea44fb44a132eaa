// Loading an area from its area file and saving it back: the sample area
// with every section, what a save keeps and what it changes, tiled objects
// across a save, progress, and the areas and records that are refused.
#include <cstring>

#include "AreaFileTestSupport.h"
#include "KestraResTypes.h"
#include "areas/TiledObject.h"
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

class GameAreaFileTest : public AreaFileTest {
protected:
    static nlohmann::json Source(const std::string& sFile) {
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/" + sFile);
        std::stringstream ss;
        ss << cIn.rdbuf();
        return nlohmann::json::parse(ss.str());
    }
    // The sample area's files as the builder writes them from data/.
    std::vector<uint8_t> AddSampleArea() {
        AddBitmap("AR0100SR", SampleSource("AR0100SR.json"));
        AddBitmap("AR0100LM", SampleSource("AR0100LM.json"));
        AddBitmap("AR0100HT", SampleSource("AR0100HT.json"));
        AddLayout("AR0100", Source("areas/AR0100.wed.json"));
        std::vector<STileSource> aTiles;
        std::string sError;
        EXPECT_TRUE(CMosaicWriter::TilesFromJson(Source("art/AR0100.json"), aTiles, sError)) << sError;
        AddResource("AR0100.TIS", CMosaicWriter::WriteTileSet(aTiles));
        std::ifstream cIni(std::string(QV_SOURCE_DIR) + "/data/areas/AR0100.INI");
        std::stringstream ss;
        ss << cIni.rdbuf();
        AddText("AR0100.INI", ss.str());
        AddCreature("WOLF", Source("creatures/WOLF.json"));
        return AreaBytes(Source("areas/AR0100.json"));
    }
    LONG NamedId(CGameArea* pArea, const char* szName) {
        CVariable* p = pArea->GetNamedCreatures()->FindKey(szName);
        return p != nullptr ? p->m_nValue : CGameObjectArray::INVALID_INDEX;
    }
    template <class T>
    T* Named(CGameArea* pArea, const char* szName) {
        CGameObject* p = nullptr;
        const LONG nId = NamedId(pArea, szName);
        if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) return nullptr;
        Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return dynamic_cast<T*>(p);
    }
    static DWORD DwordAt(const std::vector<uint8_t>& a, size_t n) {
        DWORD v;
        memcpy(&v, a.data() + n, 4);
        return v;
    }
};

TEST_F(GameAreaFileTest, TheSampleAreaLoadsWithEverySection) {
    const std::vector<uint8_t> aFile = AddSampleArea();
    CGameArea* pArea = NewArea("AR0100");
    ASSERT_TRUE(Load(pArea, aFile));
    EXPECT_EQ(pArea->m_bLoaded, 1);
    EXPECT_EQ(pArea->m_nCharacters, CGameArea::PARTY_NOT_COUNTED);
    EXPECT_EQ(pArea->m_nActivationCountdown, CGameArea::ACTIVATION_TICKS);
    EXPECT_EQ(pArea->GetWidth(), 640);
    EXPECT_EQ(pArea->GetHeight(), 512);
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
    EXPECT_EQ(ObjectsOf<CGameSprite>(pArea, CGameObject::TYPE_SPRITE).size(), 2u);
    EXPECT_EQ(ObjectsOf<CGameObject>(pArea, CGameObject::TYPE_OBJITEM).size(), 1u);
    ASSERT_EQ(ObjectsOf<CGameAIArea>(pArea, CGameObject::TYPE_AIBASE).size(), 1u);
    CGameAIArea* pScript = ObjectsOf<CGameAIArea>(pArea, CGameObject::TYPE_AIBASE)[0];
    EXPECT_EQ(pScript->m_id, pArea->m_nAIScriptId);
    EXPECT_TRUE(pScript->GetScript(CGameAIArea::SCRIPT_SLOT)->m_resRef.IsEqualText("AR0100"));

    // The closed door stands at the anchor of its closed box, blocks its
    // closed squares and shows its closed tiles from the next frame on.
    CGameDoor* pDoor = Named<CGameDoor>(pArea, "Door_South");
    ASSERT_NE(pDoor, nullptr);
    EXPECT_EQ(pDoor->m_pos.x, (288 + 335) / 2);
    EXPECT_EQ(pDoor->m_pos.y, 251);
    EXPECT_EQ(pDoor->m_nClosedSearchSquares, 3);
    EXPECT_EQ(pDoor->m_tiledObject.GetWantedState(), CTiledObject::STATE_SECONDARY);
    EXPECT_EQ(pDoor->m_tiledObject.GetIndex(), 0);
    SHORT nCode = 0;
    pArea->m_cSearchBitmap.GetCost({19, 20}, pArea->m_terrainTable, nCode, TRUE);
    EXPECT_EQ(nCode, 8);
    pArea->m_cSearchBitmap.GetCost({18, 19}, pArea->m_terrainTable, nCode, TRUE);
    EXPECT_EQ(nCode, 1);
    EXPECT_EQ(pArea->m_lTiledObjects.GetCount(), 2);
    // The static animation stands at its base point, drawn at its record's.
    CGameStatic* pStatic = Named<CGameStatic>(pArea, "Skull_Torch");
    ASSERT_NE(pStatic, nullptr);
    EXPECT_EQ(pStatic->m_pos.y, 100);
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
    EXPECT_TRUE(pChest->GetItem(0)->GetResRef().IsEqualText("POTION"));
    EXPECT_EQ(pChest->GetItem(0)->m_usageCount[0], 3);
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
    EXPECT_EQ(pArea->m_pSpawnList->GetCount(), 1);
    EXPECT_NE(pArea->m_pSpawnList->mpEnterEvent, nullptr);
}

}  // namespace
