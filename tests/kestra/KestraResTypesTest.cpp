// The game's resource classes: the factory's class for every game type, the
// signature checks, and records handed out only where they lie inside the
// bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "KestraResTypes.h"
#include "TileLayoutWriter.h"
#include "WinDebug.h"
#include "res/types/TkResText.h"

namespace {

// A resource whose bytes the test supplies, parsed without the manager.
template <class TRes>
class CLoaded : public TRes {
public:
    explicit CLoaded(const std::vector<BYTE>& aBytes) {
        this->m_pData = new BYTE[aBytes.size() + 1];
        if (!aBytes.empty()) memcpy(this->m_pData, aBytes.data(), aBytes.size());
        this->m_nResSize = static_cast<DWORD>(aBytes.size());
        this->m_nResSizeActual = static_cast<DWORD>(aBytes.size());
    }
};

class CBytes {
public:
    CBytes& Text(const char* sz) {
        m_a.insert(m_a.end(), sz, sz + strlen(sz));
        return *this;
    }
    CBytes& Word(uint16_t n) {
        m_a.push_back(static_cast<BYTE>(n));
        m_a.push_back(static_cast<BYTE>(n >> 8));
        return *this;
    }
    CBytes& Dword(uint32_t n) {
        for (int i = 0; i < 4; i++) m_a.push_back(static_cast<BYTE>(n >> (8 * i)));
        return *this;
    }
    CBytes& Zeros(size_t n) {
        m_a.insert(m_a.end(), n, 0);
        return *this;
    }
    void PutDword(size_t nAt, uint32_t n) {
        for (int i = 0; i < 4; i++) m_a[nAt + i] = static_cast<BYTE>(n >> (8 * i));
    }
    void PutWord(size_t nAt, uint16_t n) {
        m_a[nAt] = static_cast<BYTE>(n);
        m_a[nAt + 1] = static_cast<BYTE>(n >> 8);
    }
    size_t Size() const { return m_a.size(); }
    std::vector<BYTE> m_a;
};

// The lines the game logs while f runs, from a log file of its own.
void LogWhile(std::vector<std::string>& aLines, const std::function<void()>& f) {
    char szTemplate[] = "/tmp/qvreslogXXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const std::string sLogPath = std::string(szTemplate) + "/test.log";
    PlatformSetLogFile(sLogPath.c_str());
    f();
    PlatformSetLogFile(nullptr);
    std::ifstream cFile(sLogPath);
    for (std::string sLine; std::getline(cFile, sLine);) aLines.push_back(sLine);
    std::filesystem::remove_all(szTemplate);
}

TEST(KestraResTypesTest, TheGameMakesItsClassesAndLeavesTheEnginesTypesToTheEngine) {
    const WORD aGame[] = {1001, 1002, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012,
                          1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1022, 2050};
    for (WORD nType : aGame) {
        CRes* pRes = nullptr;
        ASSERT_TRUE(CreateKestraResObject(nType, pRes)) << nType;
        ASSERT_NE(pRes, nullptr);
        EXPECT_NE(dynamic_cast<CResTyped*>(pRes), nullptr) << nType;
        delete pRes;
    }
    CRes* pText = nullptr;
    CreateKestraResObject(CRES_TYPE_2DA, pText);
    EXPECT_NE(dynamic_cast<CResText*>(pText), nullptr);
    delete pText;
    for (WORD nType : {1, 4, 5, 6, 1000, 1003, 1004, 1021, 1100, 3}) {
        CRes* pRes = reinterpret_cast<CRes*>(1);
        EXPECT_FALSE(CreateKestraResObject(nType, pRes)) << nType;
        EXPECT_EQ(pRes, nullptr);
    }
}

TEST(KestraResTypesTest, SignaturesAndVersionsAreCompared) {
    struct Case {
        const char* szWhat;
        std::function<CResSigned*(const std::vector<BYTE>&)> make;
        const char* szBytes;
        bool bParses;
    };
    auto cre = [](const std::vector<BYTE>& a) { return new CLoaded<CResCRE>(a); };
    auto store = [](const std::vector<BYTE>& a) { return new CLoaded<CResStore>(a); };
    const Case cases[] = {
        {"creature", cre, "CRE V9.0", true},
        {"creature of another version", cre, "CRE V1.0", false},
        {"creature cut short", cre, "CRE V9", false},
        {"store", store, "STORV9.0", true},
        {"store of the other signature", store, "STOOV9.0", true},
        {"store of the old version", store, "STORV1.0", false},
        {"area", [](const std::vector<BYTE>& a) { return new CLoaded<CResArea>(a); }, "AREAV1.0", true},
        {"game", [](const std::vector<BYTE>& a) { return new CLoaded<CResGame>(a); }, "GAMEV1.1", true},
        {"effect in lower case", [](const std::vector<BYTE>& a) { return new CLoaded<CResEffect>(a); }, "eff V2.0",
         false},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> aBytes(c.szBytes, c.szBytes + strlen(c.szBytes));
        CResSigned* pRes = c.make(aBytes);
        EXPECT_EQ(pRes->Parse(pRes->m_pData) != FALSE, c.bParses) << c.szWhat;
        delete pRes;
    }
}

// A named resource parsed three times; whether any parse took it.
template <class TRes>
class CNamedLoaded : public CLoaded<TRes> {
public:
    CNamedLoaded(const char* szName, const std::vector<BYTE>& aBytes) : CLoaded<TRes>(aBytes), m_szName(szName) {}
    CResRef GetResRef() override { return CResRef(m_szName); }

private:
    const char* m_szName;
};
template <class TRes>
bool ParsedOnce(const char* szName, const std::vector<BYTE>& aBytes) {
    CNamedLoaded<TRes> cRes(szName, aBytes);
    bool bParsed = false;
    for (int i = 0; i < 3; i++) bParsed = cRes.Parse(cRes.m_pData) || bParsed;
    return bParsed;
}

// A refused file is named in one line with what was wrong with its head,
// however often it is parsed: too short for a signature and version, or the
// signature and version it has (bytes that are not text shown as codes).
TEST(KestraResTypesTest, ARefusedHeadIsLoggedOnceWithWhatWasWrong) {
    struct Case {
        const char* szName;
        bool (*parse)(const char*, const std::vector<BYTE>&);
        std::string sBytes;
        const char* szWhy;
    };
    const Case cases[] = {
        {"QVSIGA", ParsedOnce<CResArea>, std::string("ARXAV1.0") + std::string(100, '\0'),
         "signature \"ARXA\" and version \"V1.0\", not \"AREA\" and \"V1.0\"; refused"},
        {"QVSIGW", ParsedOnce<CResWED>, std::string("WED V1.2") + std::string(100, '\0'),
         "signature \"WED \" and version \"V1.2\", not \"WED \" and \"V1.3\"; refused"},
        {"QVSIGB", ParsedOnce<CResWED>, std::string("\x01\"\\\xFFV1.3", 8),
         "signature \"\\x01\\x22\\x5C\\xFF\" and version \"V1.3\", not \"WED \" and \"V1.3\"; refused"},
        {"QVSIGU", ParsedOnce<CResUI>, std::string("TKUI"),
         "4 bytes, too short for the signature \"TKUI\" and version \"V1  \"; refused"},
        {"QVSIGS", ParsedOnce<CResStore>, std::string("STOXV9.0"),
         "signature \"STOX\" and version \"V9.0\", not \"STOR\" or \"STOO\" and \"V9.0\"; refused"},
    };
    std::vector<std::string> aLines;
    ASSERT_NO_FATAL_FAILURE(LogWhile(aLines, [&] {
        for (const Case& c : cases) {
            EXPECT_FALSE(c.parse(c.szName, std::vector<BYTE>(c.sBytes.begin(), c.sBytes.end()))) << c.szName;
        }
    }));
    for (const Case& c : cases) {
        // The name may carry the type's extension where an application knows it.
        size_t nLines = 0;
        for (const std::string& sLine : aLines) {
            nLines += sLine.find(c.szName) != std::string::npos && sLine.find(c.szWhy) != std::string::npos;
        }
        EXPECT_EQ(nLines, 1u) << c.szName << ": " << c.szWhy;
    }
}

// A tile layout of one 2 x 2 overlay, two doors and a secondary header.
CBytes Layout() {
    CBytes b;
    b.Text("WED V1.3").Dword(1).Dword(2).Dword(32).Dword(56).Dword(76).Dword(128);
    // Overlay at 32: width 2, height 2, tile map at 132, index table at 172.
    b.Word(2).Word(2).Zeros(12).Dword(132).Dword(172);
    // Secondary header at 56: polygons 0 at 176, vertices at 176, walls at 176, index table at 176.
    b.Dword(0).Dword(176).Dword(176).Dword(176).Dword(176);
    // Doors at 76, 26 bytes each; door tile cells at 128.
    b.Zeros(52).Word(7).Word(0);
    for (int i = 0; i < 4; i++) b.Word(static_cast<uint16_t>(i)).Zeros(8);
    b.Word(1).Word(2).Zeros(4);
    return b;
}

TEST(KestraResTypesTest, TileLayoutRecordsLieInsideTheBytes) {
    CBytes b = Layout();
    CLoaded<CResWED> cLayout(b.m_a);
    EXPECT_EQ(cLayout.GetDoorCount(), 0u);
    ASSERT_TRUE(cLayout.Parse(cLayout.m_pData));
    const BYTE* pOverlay = cLayout.GetOverlay(0);
    ASSERT_NE(pOverlay, nullptr);
    EXPECT_EQ(cLayout.GetOverlay(1), nullptr);
    const BYTE* pTile = cLayout.GetTile(pOverlay, 1, 1);
    ASSERT_NE(pTile, nullptr);
    EXPECT_EQ(pTile[0], 3);
    EXPECT_EQ(cLayout.GetTile(pOverlay, 2, 0), nullptr);
    EXPECT_EQ(cLayout.GetTile(pOverlay, 0, -1), nullptr);
    EXPECT_EQ(cLayout.GetTileByIndex(pOverlay, 4), nullptr);
    EXPECT_EQ(cLayout.GetTile(pOverlay + 1, 0, 0), nullptr);
    EXPECT_EQ(cLayout.GetDoorCount(), 2u);
    EXPECT_NE(cLayout.GetDoor(1), nullptr);
    EXPECT_EQ(cLayout.GetDoor(2), nullptr);
    EXPECT_EQ(cLayout.GetDoor(65536 + 1), cLayout.GetDoor(1));
    EXPECT_EQ(cLayout.GetDoorTileCells()[0], 7);
    EXPECT_EQ(cLayout.GetTileIndexTable(pOverlay)[0], 1);
    EXPECT_EQ(cLayout.GetBytesFrom(cLayout.GetTileIndexTable(pOverlay)), 8u);
    EXPECT_NE(cLayout.GetPolygonIndexTable(), nullptr);

    // Tables that claim more than there is.
    struct Case {
        const char* szWhat;
        std::function<void(CBytes&)> mutate;
    };
    const Case cases[] = {
        {"header cut", [](CBytes& x) { x.m_a.resize(30); }},
        {"overlays past the end", [](CBytes& x) { x.PutDword(8, 100); }},
        {"doors past the end", [](CBytes& x) { x.PutDword(12, 0x10000000); }},
        {"secondary header past the end", [](CBytes& x) { x.PutDword(20, 170); }},
        {"tile map past the end", [](CBytes& x) { x.PutDword(32 + 16, 0xFFFFFFF0u); }},
        {"cells naming tile indices past the table", [](CBytes& x) { x.PutWord(132 + 30 + 2, 3); }},
    };
    for (const Case& c : cases) {
        CBytes x = Layout();
        c.mutate(x);
        CLoaded<CResWED> cBad(x.m_a);
        EXPECT_FALSE(cBad.Parse(cBad.m_pData)) << c.szWhat;
        EXPECT_EQ(cBad.GetOverlay(0), nullptr);
    }
}

// A layout the builder writes: walls in its groups, two tiled objects with
// tile lists and polygon lists.
std::vector<BYTE> BuiltLayout() {
    const nlohmann::json j = nlohmann::json::parse(R"({
      "overlays": [{"width": 12, "height": 9, "tileset": "TEST", "tiles": 3}],
      "walls": [{"points": [[0, 240], [700, 240], [700, 252]]}, {"points": [[10, 500], [20, 500], [20, 510]]}],
      "tiledObjects": [
        {"name": "DOOR01", "cells": [[4, 3], [5, 3]], "alternate": 2,
         "primary": [{"points": [[1, 1], [2, 2], [3, 1]]}], "secondary": [{"points": [[4, 4], [5, 5], [6, 4]]}]},
        {"name": "GATE01", "cells": [[1, 5]], "primary": []}]})");
    std::vector<uint8_t> a;
    std::string sError;
    EXPECT_TRUE(CTileLayoutWriter::TileLayoutFromJson(j, a, sError)) << sError;
    return std::vector<BYTE>(a.begin(), a.end());
}

DWORD DwordIn(const std::vector<BYTE>& a, size_t n) {
    return a[n] | (a[n + 1] << 8) | (a[n + 2] << 16) | (static_cast<DWORD>(a[n + 3]) << 24);
}

// Where a wall polygon keeps its flags.
constexpr DWORD POLYGON_FLAGS_AT = 8;

TEST(KestraResTypesTest, EveryTableOfATileLayoutIsCheckedBeforeAnythingIsHandedOut) {
    const std::vector<BYTE> aGood = BuiltLayout();
    CLoaded<CResWED> cGood(aGood);
    ASSERT_TRUE(cGood.Parse(cGood.m_pData));
    EXPECT_EQ(cGood.GetWallPolygonCount(), 4u);
    WORD nCell = 0;
    ASSERT_TRUE(cGood.GetDoorTileCell(1, nCell));
    EXPECT_EQ(nCell, 3 * 12 + 5);
    EXPECT_FALSE(cGood.GetDoorTileCell(0xFFFFFFF0u, nCell));
    WORD nCount = 0;
    EXPECT_NE(cGood.GetDoorPolygons(0, TRUE, nCount), nullptr);
    EXPECT_EQ(nCount, 1);
    EXPECT_EQ(cGood.GetDoorPolygons(1, FALSE, nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(cGood.GetBaseTileForUpdate(12 * 9), nullptr);
    EXPECT_EQ(cGood.FindDoor(CResRef("gate01")), 1);
    EXPECT_EQ(cGood.FindDoor(CResRef("DOOR0")), -1);

    const DWORD nSecondary = DwordIn(aGood, 20);
    const DWORD nTiled = DwordIn(aGood, 24);
    const DWORD nTileList = DwordIn(aGood, 28);
    const DWORD nPolygons = DwordIn(aGood, nSecondary + 4);
    const DWORD nIndices = DwordIn(aGood, nSecondary + 16);
    const DWORD nSize = static_cast<DWORD>(aGood.size());
    struct Case {
        const char* szWhat;
        std::function<void(CBytes&)> mutate;
    };
    const Case cases[] = {
        {"the tiled objects' tile list past the end", [&](CBytes& x) { x.PutDword(28, nSize - 2); }},
        {"a tiled object naming a cell outside the base overlay", [&](CBytes& x) { x.PutWord(nTileList, 9999); }},
        {"a tiled object's polygon list past the end", [&](CBytes& x) { x.PutDword(nTiled + 18, nSize - 4); }},
        {"a wall polygon's vertices past the end", [&](CBytes& x) { x.PutDword(nPolygons, 0x00FFFFFFu); }},
        {"a vertex count that wraps",
         [&](CBytes& x) {
             x.PutDword(nPolygons, 0xFFFFFFFFu);
             x.PutDword(nPolygons + 4, 2);
         }},
        {"wall groups past the end", [&](CBytes& x) { x.PutDword(nSecondary + 12, nSize - 2); }},
        {"a wall group naming a polygon that does not exist", [&](CBytes& x) { x.PutWord(nIndices, 4); }},
        {"the polygon index table past the end", [&](CBytes& x) { x.PutDword(nSecondary + 16, nSize - 1); }},
        {"a tile map past the end", [&](CBytes& x) { x.PutDword(32 + 16, nSize); }},
        // The objects write their polygons' flags: a list over the header
        // would rewrite where the tables lie.
        {"a tiled object's polygon list over the header", [&](CBytes& x) { x.PutDword(nTiled + 18, 0); }},
        {"a tiled object's polygon list starting inside a polygon",
         [&](CBytes& x) { x.PutDword(nTiled + 18, nPolygons + POLYGON_FLAGS_AT); }},
        {"a tiled object's polygon list running past the wall polygons", [&](CBytes& x) { x.PutWord(nTiled + 14, 4); }},
    };
    for (const Case& c : cases) {
        CBytes x;
        x.m_a = aGood;
        c.mutate(x);
        CLoaded<CResWED> cBad(x.m_a);
        EXPECT_FALSE(cBad.Parse(cBad.m_pData)) << c.szWhat;
        EXPECT_EQ(cBad.GetOverlay(0), nullptr) << c.szWhat;
        EXPECT_EQ(cBad.GetDoorCount(), 0u) << c.szWhat;
    }
}

// The first field of the wall header is no count the layout is read by: a
// layout that leaves it 0 (or writes nonsense there) loads, its wall polygons
// bounded by the table that follows them, and its polygons are still checked.
TEST(KestraResTypesTest, TileLayoutWallPolygonsAreBoundedByTheTablesNotTheFirstWallField) {
    const std::vector<BYTE> aGood = BuiltLayout();
    const DWORD nSecondary = DwordIn(aGood, 20);
    const DWORD nPolygons = DwordIn(aGood, nSecondary + 4);
    const DWORD nIndices = DwordIn(aGood, nSecondary + 16);
    for (DWORD nField : {0u, 1u, 100000u, 0xFFFFFFFFu}) {
        CBytes x;
        x.m_a = aGood;
        x.PutDword(nSecondary, nField);
        CLoaded<CResWED> cLayout(x.m_a);
        ASSERT_TRUE(cLayout.Parse(cLayout.m_pData)) << nField;
        EXPECT_EQ(cLayout.GetWallPolygonCount(), 4u) << nField;
    }
    struct Case {
        const char* szWhat;
        std::function<void(CBytes&)> mutate;
    };
    const Case cases[] = {
        {"a wall group naming a polygon past the table", [&](CBytes& x) { x.PutWord(nIndices, 4); }},
        {"a named wall polygon's vertices past the end", [&](CBytes& x) { x.PutDword(nPolygons, 0x00FFFFFFu); }},
    };
    for (const Case& c : cases) {
        CBytes x;
        x.m_a = aGood;
        x.PutDword(nSecondary, 0);
        c.mutate(x);
        CLoaded<CResWED> cBad(x.m_a);
        EXPECT_FALSE(cBad.Parse(cBad.m_pData)) << c.szWhat;
    }
}

// A panel layout of two panels over a control table of three entries.
CBytes Panels() {
    CBytes b;
    b.Text("TKUI").Text("V1  ").Dword(2).Dword(76).Dword(20);
    // Panel 0: 2 controls from entry 0; panel 1: 1 control from entry 2.
    b.Dword(5).Zeros(10).Word(2).Zeros(8).Dword(0);
    b.Dword(6).Zeros(10).Word(1).Zeros(8).Dword(2);
    b.Dword(100).Dword(14).Dword(114).Dword(14).Dword(0xFFFFFFF0u).Dword(14);
    b.Dword(0x11).Zeros(10).Dword(0x22).Zeros(10);
    return b;
}

TEST(KestraResTypesTest, PanelLayoutsHandOutControlsWhoseRecordsAreThere) {
    CBytes b = Panels();
    CLoaded<CResUI> cLayout(b.m_a);
    EXPECT_EQ(cLayout.GetPanelCount(), 0u);
    ASSERT_TRUE(cLayout.Parse(cLayout.m_pData));
    EXPECT_EQ(cLayout.GetPanelCount(), 2u);
    EXPECT_EQ(cLayout.GetControlCount(0), 2);
    EXPECT_EQ(cLayout.GetControlCount(9), 0);
    ASSERT_NE(cLayout.GetControl(0, 1), nullptr);
    EXPECT_EQ(cLayout.GetControl(0, 1)[0], 0x22);
    EXPECT_EQ(cLayout.GetControl(0, 2), nullptr);
    // The third entry points past the bytes.
    EXPECT_EQ(cLayout.GetControl(1, 0), nullptr);
    EXPECT_EQ(cLayout.GetPanel(2), nullptr);

    // A count that runs past the bytes keeps the panels that are there.
    CBytes x = Panels();
    x.PutDword(8, 0x01000000);
    CLoaded<CResUI> cLong(x.m_a);
    ASSERT_TRUE(cLong.Parse(cLong.m_pData));
    EXPECT_NE(cLong.GetPanel(2), nullptr);  // over the control table, but inside
    EXPECT_EQ(cLong.GetPanel(3), nullptr);
    EXPECT_EQ(cLong.GetPanel(0x00FFFFFF), nullptr);
    EXPECT_EQ(cLong.GetControlCount(5), 0);
    // A panel table offset near the top of the range does not wrap round.
    CBytes w = Panels();
    w.PutDword(16, 0xFFFFFFF0u);
    CLoaded<CResUI> cWrap(w.m_a);
    ASSERT_TRUE(cWrap.Parse(cWrap.m_pData));
    EXPECT_EQ(cWrap.GetPanel(0), nullptr);
    EXPECT_EQ(cWrap.GetPanel(1), nullptr);
    // A header cut short is refused.
    CBytes h;
    h.Text("TKUI").Text("V1  ").Dword(0);
    CLoaded<CResUI> cShort(h.m_a);
    EXPECT_FALSE(cShort.Parse(cShort.m_pData));
    CBytes y = Panels();
    y.PutDword(12, 0xFFFFFFFCu);
    CLoaded<CResUI> cFar(y.m_a);
    ASSERT_TRUE(cFar.Parse(cFar.m_pData));
    EXPECT_EQ(cFar.GetControl(0, 0), nullptr);
    CBytes z = Panels();
    z.m_a[0] = 'C';
    CLoaded<CResUI> cOther(z.m_a);
    EXPECT_FALSE(cOther.Parse(cOther.m_pData));
}

// An item (56-byte abilities) or a spell (40-byte abilities) of one ability
// with two effects, and one of its own: the feature table at 114 + ability,
// three 48-byte features whose first word is 0xE0, 0xE1, 0xE2.
CBytes Abilities(const char* szSignature, uint32_t nAbilitySize) {
    const uint32_t nTable = 114 + nAbilitySize;
    CBytes b;
    b.Text(szSignature).Text("V1  ").Zeros(92).Dword(114).Word(1).Dword(nTable).Word(0).Word(1);
    // Effect count 2 at 30, first effect 1 at 32.
    b.Zeros(30).Word(2).Word(1).Zeros(nAbilitySize - 34);
    for (int i = 0; i < 3; i++) b.Word(static_cast<uint16_t>(0xE0 + i)).Zeros(46);
    return b;
}
CBytes Item() { return Abilities("ITM ", 56); }

TEST(KestraResTypesTest, ItemAbilitiesAndEffectsLieInsideTheBytes) {
    CBytes b = Item();
    CLoaded<CResItem> cItem(b.m_a);
    EXPECT_EQ(cItem.GetGlobalEffectCount(), -1);
    EXPECT_EQ(cItem.GetAbilityCount(), 0);
    ASSERT_TRUE(cItem.Parse(cItem.m_pData));
    EXPECT_EQ(cItem.GetAbilityCount(), 1);
    EXPECT_EQ(cItem.GetAbilityEffectCount(0), 2);
    EXPECT_EQ(cItem.GetAbility(1), nullptr);
    EXPECT_EQ(cItem.GetAbility(-1), nullptr);
    EXPECT_EQ(cItem.GetAbilityEffect(0, 1)[0], 0xE2);
    EXPECT_EQ(cItem.GetAbilityEffect(0, 2), nullptr);
    EXPECT_EQ(cItem.GetGlobalEffectCount(), 1);
    EXPECT_EQ(cItem.GetGlobalEffect(0)[0], 0xE0);
    EXPECT_EQ(cItem.GetGlobalEffect(1), nullptr);
    // A spell is read the same way with its own signature and 40-byte abilities.
    CLoaded<CResSpell> cSpell(Item().m_a);
    EXPECT_FALSE(cSpell.Parse(cSpell.m_pData));
    CBytes c = Abilities("SPL ", 40);
    CLoaded<CResSpell> cOwn(c.m_a);
    ASSERT_TRUE(cOwn.Parse(cOwn.m_pData));
    EXPECT_EQ(cOwn.GetAbilityEffect(0, 0)[0], 0xE1);
}

// A file that names a feature outside its bytes is refused whole, in one
// line naming it and what lies past its end; tables of nothing need no room.
TEST(KestraResTypesTest, AnItemOrSpellNamingFeaturesPastItsDataIsRefusedByName) {
    struct Case {
        const char* szName;
        bool bSpell;
        std::function<void(CBytes&)> damage;
        const char* szWhy;  // nullptr: read
    };
    // The item's ability lies at 114, the spell's too; the tables start at
    // 170 (item) and 154 (spell).
    const Case cases[] = {
        {"QVEQALL", false, [](CBytes& b) { b.PutWord(112, 0xFFFF); },
         "its 65535 equipping features at 170 lie past the end of 314 bytes; refused"},
        {"QVCUT230", false, [](CBytes& b) { b.m_a.resize(230); },
         "ability 0 names features 1 to 2, past the end of 230 bytes; refused"},
        {"QVCUT313", false, [](CBytes& b) { b.m_a.resize(313); },
         "ability 0 names features 1 to 2, past the end of 313 bytes; refused"},
        {"QVFXEND", false, [](CBytes& b) { b.PutDword(106, 314); },
         "its 1 equipping features at 314 lie past the end of 314 bytes; refused"},
        {"QVFXWRAP", false, [](CBytes& b) { b.PutDword(106, 0xFFFFFFE0); },
         "its 1 equipping features at 4294967264 lie past the end of 314 bytes; refused"},
        {"QVFIRST", false, [](CBytes& b) { b.PutWord(114 + 32, 0xFFFF); },
         "ability 0 names features 65535 to 65536, past the end of 314 bytes; refused"},
        {"QVCOUNT", false, [](CBytes& b) { b.PutWord(114 + 30, 0xFFFF); },
         "ability 0 names features 1 to 65535, past the end of 314 bytes; refused"},
        {"QVNOABIL", false,
         [](CBytes& b) {
             b.PutWord(104, 0);
             b.PutDword(100, 0xFFFFFFFF);
         },
         nullptr},
        {"QVNOFEAT", false,
         [](CBytes& b) {
             b.m_a.resize(114);
             b.PutWord(104, 0);
             b.PutWord(112, 0);
             b.PutDword(100, 0xFFFFFFFF);
             b.PutDword(106, 0xFFFFFFE0);
         },
         nullptr},
        {"QVSPALL", true, [](CBytes& b) { b.PutWord(112, 0xFFFF); },
         "its 65535 casting features at 154 lie past the end of 298 bytes; refused"},
        {"QVSPCUT", true, [](CBytes& b) { b.m_a.resize(297); },
         "ability 0 names features 1 to 2, past the end of 297 bytes; refused"},
        {"QVSPFAR", true, [](CBytes& b) { b.PutDword(106, 0x7FFFFFF0); },
         "its 1 casting features at 2147483632 lie past the end of 298 bytes; refused"},
        {"QVSPRUN", true, [](CBytes& b) { b.PutWord(114 + 30, 3); },
         "ability 0 names features 1 to 3, past the end of 298 bytes; refused"},
        {"QVSPFST", true, [](CBytes& b) { b.PutWord(114 + 32, 0xFFFE); },
         "ability 0 names features 65534 to 65535, past the end of 298 bytes; refused"},
        {"QVSPNONE", true,
         [](CBytes& b) {
             b.PutWord(104, 0);
             b.PutDword(100, 0xFFFFFFFF);
         },
         nullptr},
    };
    std::vector<std::string> aLines;
    ASSERT_NO_FATAL_FAILURE(LogWhile(aLines, [&] {
        for (const Case& c : cases) {
            CBytes b = c.bSpell ? Abilities("SPL ", 40) : Item();
            c.damage(b);
            const bool bRead =
                c.bSpell ? ParsedOnce<CResSpell>(c.szName, b.m_a) : ParsedOnce<CResItem>(c.szName, b.m_a);
            EXPECT_EQ(bRead, c.szWhy == nullptr) << c.szName;
        }
    }));
    for (const Case& c : cases) {
        size_t nNamed = 0;
        size_t nWhy = 0;
        for (const std::string& sLine : aLines) {
            const bool bNamed = sLine.find(std::string(c.szName) + ":") != std::string::npos ||
                                sLine.find(std::string(c.szName) + ".") != std::string::npos;
            nNamed += bNamed;
            nWhy += bNamed && c.szWhy != nullptr && sLine.find(c.szWhy) != std::string::npos;
        }
        EXPECT_EQ(nNamed, c.szWhy != nullptr ? 1u : 0u) << c.szName;
        if (c.szWhy != nullptr) {
            EXPECT_EQ(nWhy, 1u) << c.szName << ": " << c.szWhy;
        }
    }
}

}  // namespace
