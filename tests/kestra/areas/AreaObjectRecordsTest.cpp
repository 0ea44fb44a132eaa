// The objects an area file holds, built from their records and written back:
// outlines without their collinear vertices, piles without a box, containers
// with empty slots, the data announcing a container, regions' ranges and
// points, static animations' base points, ambient sounds' loops and
// intervals, spawn points' chances and the marker list.
#include <cstring>

#include "AreaFileTestSupport.h"
#include "creatures/Item.h"
#include "objects/AreaObjectSupport.h"
#include "objects/GameContainer.h"
#include "objects/GameMarkerList.h"
#include "objects/GameSound.h"
#include "objects/GameSpawning.h"
#include "objects/GameStatic.h"
#include "objects/GameTrigger.h"

namespace {

// Each case builds game objects in a freshly loaded empty area and checks what they hold and what
// they write back. Where an object comes from a record, the JSON goes through the area writer and
// reader first, so the fields are those a real file gives. The bytes of the last such file stay in
// m_aLast, because outlines and items are reached through pointers into them. Objects made with
// new are given up through RemoveFromArea, not deleted here.
class AreaObjectRecordsTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        // The search map, layout and tile set must be listed before Load, which needs them to
        // accept the area.
        AddAreaFiles("TST");
        m_pArea = NewArea("TST");
        ASSERT_TRUE(Load(m_pArea, AreaBytes(EmptyArea("TST"))));
    }
    // Writes an area whose section szSection holds j, then reads entry i back as a TRecord. The
    // branch is picked by type at compile time, since each getter takes only its own record; a
    // type without a branch would compile and come back all zero.
    template <class TRecord>
    static TRecord Record(const nlohmann::json& j, const char* szSection, DWORD i = 0) {
        nlohmann::json cArea = EmptyArea("TST");
        cArea[szSection] = {j};
        const std::vector<uint8_t> a = AreaBytes(cArea);
        m_aLast = a;
        // Opened over m_aLast and not the local copy, so that vertices and items fetched later
        // still point at living bytes.
        const CAreaFile c = Open(m_aLast);
        TRecord r;
        memset(static_cast<void*>(&r), 0, sizeof(r));
        if constexpr (std::is_same<TRecord, CAreaFileContainer>::value) c.GetContainer(i, r);
        if constexpr (std::is_same<TRecord, CAreaFileTrigger>::value) c.GetTrigger(i, r);
        if constexpr (std::is_same<TRecord, CAreaFileSoundObject>::value) c.GetSoundObject(i, r);
        if constexpr (std::is_same<TRecord, CAreaFileStaticObject>::value) c.GetStaticObject(i, r);
        if constexpr (std::is_same<TRecord, CAreaFileSpawningObject>::value) c.GetSpawningObject(i, r);
        return r;
    }
    static std::vector<CAreaFilePoint> Points(const std::vector<POINT>& a) {
        std::vector<CAreaFilePoint> aOut;
        for (const POINT& p : a) aOut.push_back({static_cast<WORD>(p.x), static_cast<WORD>(p.y)});
        return aOut;
    }
    static const CAreaFilePoint* Vertices() { return Open(m_aLast).GetVertices(); }

    CGameArea* m_pArea = nullptr;
    // Static because Record is. The next call of Record replaces the bytes, so pointers taken from
    // an earlier file must no longer be in use by then.
    static inline std::vector<uint8_t> m_aLast;
};

TEST_F(AreaObjectRecordsTest, OutlinesLoseTheVerticesBetweenCollinearNeighbours) {
    struct Case {
        const char* szWhat;
        std::vector<POINT> aIn;
        std::vector<POINT> aOut;
    };
    // Slopes are compared in whole thousandths: from (0,0) to (3,1) is 333, and from (3,1) to
    // (1003,334) is 333 again, so the middle vertex goes although the line bends slightly. With
    // (7,2) as the third point the second slope is 250 and it stays. The first vertex is kept even
    // when it lies between the last and the second, as (5,0) does on the closing edge.
    const Case cases[] = {
        {"a horizontal run", {{0, 0}, {10, 0}, {20, 0}, {20, 10}}, {{0, 0}, {20, 0}, {20, 10}}},
        {"a vertical run", {{0, 0}, {0, 5}, {0, 10}, {10, 10}}, {{0, 0}, {0, 10}, {10, 10}}},
        {"a run of four", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 0}}, {{0, 0}, {3, 3}, {3, 0}}},
        {"a square with its midpoints",
         {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"a midpoint on the closing edge stays",
         {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"slopes equal only in whole thousandths", {{0, 0}, {3, 1}, {1003, 334}}, {{0, 0}, {1003, 334}}},
        {"slopes that differ", {{0, 0}, {3, 1}, {7, 2}}, {{0, 0}, {3, 1}, {7, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<CAreaFilePoint> aIn = Points(c.aIn);
        WORD nOut = 0;
        // The result is a new array that the caller frees with delete[]; nOut receives the number
        // of vertices kept.
        POINT* p = AreaObject::LoadPolygon(aIn.data(), 0, static_cast<WORD>(aIn.size()), nOut);
        // Must stop the case on a mismatch, since the loop below indexes p by the expected count.
        ASSERT_EQ(nOut, c.aOut.size()) << c.szWhat;
        for (size_t i = 0; i < c.aOut.size(); i++) {
            EXPECT_EQ(p[i].x, c.aOut[i].x) << c.szWhat << " " << i;
            EXPECT_EQ(p[i].y, c.aOut[i].y) << c.szWhat << " " << i;
        }
        delete[] p;
    }
}

TEST_F(AreaObjectRecordsTest, APileWithoutABoxTakesItsSquaresAndContainersSaveOnlyTheirItems) {
    const CAreaFileContainer cPile = Record<CAreaFileContainer>(
        {{"name", "Pile"}, {"at", {100, 50}}, {"kind", 4}, {"items", {{{"name", "A"}}}}}, "containers");
    // The reader is a temporary and gone after this line; the pointer stays good because it leads
    // into m_aLast.
    const CItemRecord* pItems = Open(m_aLast).GetItems();
    // With neither box nor outline, the pile takes the 16 by 12 square around its point: 100
    // rounds down to 96 and 50 to 48, which gives 96 to 112 and 48 to 60. The position is the
    // middle of the square's pixels, (96 + 111) / 2 = 103 and (48 + 59) / 2 = 53.
    CGameContainer& cContainer = *new CGameContainer(m_pArea, cPile, nullptr, 0, pItems, 1);
    ASSERT_NE(cContainer.m_id, CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(cContainer.m_rBounds.left, 96);
    EXPECT_EQ(cContainer.m_rBounds.top, 48);
    EXPECT_EQ(cContainer.m_rBounds.right, 112);
    EXPECT_EQ(cContainer.m_rBounds.bottom, 60);
    EXPECT_EQ(cContainer.m_pos.x, 103);
    EXPECT_EQ(cContainer.m_pos.y, 53);

    // Slots A, empty, B: two items are saved, and the box one less again.
    cContainer.m_lstItems.AddTail(static_cast<CItem*>(nullptr));
    cContainer.m_lstItems.AddTail(new CItem(CResRef("B")));
    CAreaFileContainer cSaved;
    std::vector<CAreaFilePoint> aPolygon;
    std::vector<CItemRecord> aItems;
    cContainer.Marshal(cSaved, aPolygon, aItems);
    ASSERT_EQ(aItems.size(), 2u);
    EXPECT_EQ(cSaved.m_itemCount, 2u);
    // B follows A directly, so the empty slot leaves no blank record between them.
    EXPECT_TRUE(CResRef(aItems[1].m_resRef).IsEqualText("B"));
    EXPECT_EQ(cSaved.m_bounds[2], 111);
    EXPECT_EQ(cSaved.m_bounds[3], 59);
    cContainer.RemoveFromArea();
}

TEST_F(AreaObjectRecordsTest, TheDataAnnouncingAContainerHoldsItsAreaOutlineAndItems) {
    const CAreaFileContainer cRecord =
        Record<CAreaFileContainer>({{"name", "Box"},
                                    {"at", {50, 50}},
                                    {"kind", 2},
                                    {"outline", {{40, 40}, {60, 40}, {60, 60}}},
                                    {"items", {{{"name", "A"}, {"usage", {3, 0, 0}}}, {{"name", "B"}}}}},
                                   "containers");
    const CAreaFile c = Open(m_aLast);
    CGameContainer* p =
        new CGameContainer(m_pArea, cRecord, c.GetVertices(), c.GetVertexCount(), c.GetItems(), c.GetItemCount());
    // Eight characters fill the resource name completely, so the length byte in front of it must
    // be 8 and no terminator can be counted on.
    m_pArea->m_resRef = CResRef("AR123456");
    BYTE* pData = nullptr;
    DWORD nSize = 0;
    ASSERT_TRUE(p->MarshalForMessage(&pData, &nSize));
    // The length byte, the name, two counts of two bytes, the container's record, three vertices
    // of 4 bytes and two items of 20: 257 in all. The counts therefore start at 9 and 11, the
    // record at 13 and the first item at 217.
    EXPECT_EQ(nSize, 1u + 8 + 4 + 192 + 12 + 40);
    EXPECT_EQ(pData[0], 8);
    EXPECT_EQ(memcmp(pData + 1, "AR123456", 8), 0);
    EXPECT_EQ(pData[9], 3);
    EXPECT_EQ(pData[11], 2);
    EXPECT_EQ(memcmp(pData + 13 + 192 + 12, "A", 1), 0);
    delete[] pData;
    // More than the buffer may take is not sent.
    for (int i = 0; i < 200; i++) p->m_lstItems.AddTail(new CItem(CResRef("C")));
    // 202 items would need 217 + 4040 = 4257 bytes. pData still holds the freed address here, so
    // the null below shows that a refused call clears both outputs.
    EXPECT_FALSE(p->MarshalForMessage(&pData, &nSize));
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(nSize, 0u);
    p->RemoveFromArea();
}

TEST_F(AreaObjectRecordsTest, RegionsKnowTheirRangeCursorAndReportedPoint) {
    const CAreaFileTrigger cRecord = Record<CAreaFileTrigger>(
        {{"name", "Wide"}, {"type", 2}, {"box", {100, 100, 300, 190}}, {"cursor", 30}, {"alternative", {7, 9}}},
        "triggers");
    CGameTrigger* p = new CGameTrigger(m_pArea, cRecord, nullptr, 0);
    // Half the box's width of 200, not half its height of 90.
    EXPECT_EQ(p->m_range, 100);
    EXPECT_EQ(p->m_cursorType, CGameTrigger::CURSOR_REPLACEMENT);
    EXPECT_EQ(p->GetPos()->x, 200);
    EXPECT_EQ(p->GetVertListType(), CGameObject::LIST_BACK);
    // The flag alone switches GetPos from the middle of the box, 200, to the alternative point.
    p->m_dwFlags |= CGameTrigger::FLAG_ALTERNATIVE_POINT;
    EXPECT_EQ(p->GetPos()->x, 7);
    CAreaFileTrigger cSaved;
    std::vector<CAreaFilePoint> aPolygon;
    p->Marshal(cSaved, aPolygon);
    EXPECT_EQ(cSaved.m_activationX, 7);
    EXPECT_EQ(cSaved.m_activationY, 9);
    // The replaced cursor is what gets saved; the file's 30 is not kept. The box, unlike a
    // container's, is saved without taking one off.
    EXPECT_EQ(cSaved.m_cursorType, CGameTrigger::CURSOR_REPLACEMENT);
    EXPECT_EQ(cSaved.m_bounds[2], 300);
    p->RemoveFromArea();
}

TEST_F(AreaObjectRecordsTest, AStaticAnimationStandsAtItsBaseAndSavesItsRecordsPoint) {
    const CAreaFileStaticObject cRecord =
        Record<CAreaFileStaticObject>({{"name", "Flame"}, {"at", {100, 200}}, {"height", 30}}, "statics");
    CGameStatic* p = new CGameStatic(m_pArea, cRecord);
    EXPECT_EQ(p->m_pos.x, 100);
    // The height is added to y, 200 + 30, so the animation is placed by its base; Marshal must
    // take it off again to give back 200.
    EXPECT_EQ(p->m_pos.y, 230);
    EXPECT_EQ(p->m_posZ, 30);
    CAreaFileStaticObject cSaved;
    p->Marshal(cSaved);
    // Compares every byte, so a field added to the record has to pass through both the constructor
    // and Marshal.
    EXPECT_EQ(memcmp(&cSaved, &cRecord, sizeof(cSaved)), 0);
    p->RemoveFromArea();
}

TEST_F(AreaObjectRecordsTest, AmbientSoundsLoopOnlyAloneAndDrawTheirIntervals) {
    struct Case {
        const char* szWhat;
        nlohmann::json cRecord;
        DWORD nFlagsSaved;
        DWORD nDeviation;
        DWORD nIntervalLow;
        DWORD nIntervalHigh;
    };
    // Intervals are the period times 15: a period of 20 without deviation gives exactly 300. A
    // deviation of 8 on a period of 10 is cut to 5, so the interval falls between 5 * 15 = 75 and
    // 15 * 15 = 225. With two sounds the loop bit is dropped, and flags 3 are saved as 1.
    const Case cases[] = {
        {"one looping sound", {{"sounds", {"A"}}, {"flags", 3}, {"volume", 150}}, 3, 0, 0, 0},
        {"two sounds with the loop bit play by turns",
         {{"sounds", {"A", "B"}}, {"flags", 3}, {"period", 20}},
         1,
         0,
         300,
         300},
        {"a deviation past half the period is cut",
         {{"sounds", {"A", "B", "C"}}, {"flags", 1}, {"period", 10}, {"deviation", 8}},
         1,
         5,
         75,
         225},
    };
    for (const Case& c : cases) {
        nlohmann::json j = c.cRecord;
        j["name"] = "Noise";
        const CAreaFileSoundObject cRecord = Record<CAreaFileSoundObject>(j, "sounds");
        CGameSound* p = new CGameSound(m_pArea, cRecord);
        ASSERT_NE(p->m_id, CGameObjectArray::INVALID_INDEX) << c.szWhat;
        CAreaFileSoundObject cSaved;
        p->Marshal(cSaved);
        EXPECT_EQ(cSaved.m_dwFlags, c.nFlagsSaved) << c.szWhat;
        EXPECT_LE(cSaved.m_volume, 100) << c.szWhat;
        // A looping sound has no interval to check, so the zeros in its row are not read.
        if ((c.nFlagsSaved & CGameSound::FLAG_LOOPING) == 0) {
            EXPECT_EQ(cSaved.m_periodDeviation, c.nDeviation) << c.szWhat;
            EXPECT_GE(p->m_nInterval, c.nIntervalLow) << c.szWhat;
            EXPECT_LE(p->m_nInterval, c.nIntervalHigh) << c.szWhat;
            // The number of sounds is one past the last index, so at the start no sound counts as
            // the one just played.
            EXPECT_EQ(p->m_nLastSound, cRecord.m_soundObjectNum) << c.szWhat;
        } else {
            EXPECT_TRUE(p->m_looping.IsLooping()) << c.szWhat;
        }
        // The second save shows that the enabled bit follows the object's present state and not
        // the record it was made from.
        p->SetActive(FALSE);
        p->Marshal(cSaved);
        EXPECT_EQ(cSaved.m_dwFlags & CGameSound::FLAG_ENABLED, 0u) << c.szWhat;
        p->RemoveFromArea();
    }
}

TEST_F(AreaObjectRecordsTest, SpawnPointsReadChancesOfNoneAsCertainty) {
    const CAreaFileSpawningObject cRecord = Record<CAreaFileSpawningObject>(
        {{"name", "Den"}, {"at", {5, 6}}, {"creatures", {"WOLF"}}, {"nightChance", 40}}, "spawnPoints");
    CGameSpawning* p = new CGameSpawning(m_pArea, cRecord);
    // The record gives no day chance, which is read as the default, while the given night chance
    // of 40 is kept.
    EXPECT_EQ(p->m_record.m_dayChance, CGameSpawning::DEFAULT_CHANCE);
    EXPECT_EQ(p->m_record.m_nightChance, 40);
    EXPECT_EQ(p->m_bSpawned, 0);
    EXPECT_EQ(p->GetVertListType(), CGameObject::LIST_BACK);
    p->RemoveFromArea();
}

TEST_F(AreaObjectRecordsTest, TheMarkerListStandsUnplacedAndIsNeverSaved) {
    CGameMarkerList* p = m_pArea->m_pObjectMarker;
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(p->m_pos.x, -1);
    EXPECT_EQ(p->GetVertListType(), CGameObject::LIST_BACK);
    const std::vector<uint8_t> a = Save(m_pArea);
    // Exactly the header, the songs and the rest record: the marker adds no bytes, though it is
    // registered like other objects.
    EXPECT_EQ(a.size(), CAreaFile::FILE_HEADER_SIZE + sizeof(CAreaFileSongs) + sizeof(CAreaFileRest));
    // The id is copied first because p must not be read once Unload has run.
    const LONG nId = p->m_id;
    m_pArea->Unload();
    CGameObject* pGone = nullptr;
    EXPECT_NE(Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pGone), CGameObjectArray::SUCCESS);
    EXPECT_EQ(m_pArea->m_pObjectMarker, nullptr);
}

TEST_F(AreaObjectRecordsTest, AnItemIsItsStoredRecord) {
    CItemRecord r = {};
    memcpy(r.m_resRef, "SWORD\0\0\0", 8);
    r.m_wValue = 7;
    r.m_usageCount[1] = 4;
    r.m_dwFlags = CItem::FLAG_IDENTIFIED;
    const CItem cItem(r);
    CItemRecord cBack;
    cItem.Marshal(cBack);
    // Value, usage counts and flags must all survive unchanged, as the whole record is compared.
    EXPECT_EQ(memcmp(&r, &cBack, sizeof(r)), 0);
}

}  // namespace
