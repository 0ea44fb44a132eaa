// What the area tests share: an initialised game whose areas load their maps
// from bitmaps the sample data builder's writer makes (from the sample data's
// sources in data/areas, or from a picture written as rows of characters in
// the test), and fake creatures that mark the maps as a creature does when it
// enters, moves and leaves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BitmapWriter.h"
#include "KestraAppFixture.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "objects/GameObjectArray.h"

// An animation whose size and visibility the test chooses.
class CFakeAnimation : public CGameAnimationType {
public:
    CFakeAnimation(BYTE nSize, BOOL bShown) : m_bShown(bShown) { m_personalSpace = nSize; }
    BOOL IsShown() override { return m_bShown; }
    BOOL m_bShown;
};

// A creature as the area sees it: registered, placed in the front list, its
// occupancy marked on the search map and, as a viewer, its view on the fog
// of war.
class CFakeCreature : public CGameSprite {
public:
    explicit CFakeCreature(CGameObjectArray& cObjects, BYTE nSize = 3) {
        m_animation.SetAnimationType(new CFakeAnimation(nSize, TRUE));
        cObjects.Add(&m_id, this);
        // The test owns it: leaving an area must not end it.
        m_bDeleteOnRemove = FALSE;
    }
    static POINT SquareOf(const POINT& pt) { return {pt.x / 16, pt.y / 12}; }

    void Enter(CGameArea* pArea, const POINT& pt, BOOL bViewer) {
        AddToArea(pArea, pt, 0, LIST_FRONT);
        pArea->m_cSearchBitmap.AddObject(SquareOf(pt), m_animation.GetPersonalSpace(), m_bCanBeShoved,
                                         &m_searchMapState);
        m_bViewer = bViewer;
        if (bViewer) pArea->m_cVisibility.AddCharacter(pt, m_id, m_visibleTerrainTable);
    }
    void MoveTo(const POINT& pt) {
        CSearchBitmap& cSearch = m_pArea->m_cSearchBitmap;
        cSearch.RemoveObject(SquareOf(m_pos), m_animation.GetPersonalSpace(), m_bCanBeShoved, &m_searchMapState);
        cSearch.AddObject(SquareOf(pt), m_animation.GetPersonalSpace(), m_bCanBeShoved, &m_searchMapState);
        if (m_bViewer) m_pArea->m_cVisibility.UpdateCharacter(m_pos, pt, m_id, m_visibleTerrainTable);
        m_pos = pt;
    }
    void Leave() {
        CGameArea* pArea = m_pArea;
        if (pArea == nullptr) return;
        pArea->m_cSearchBitmap.RemoveObject(SquareOf(m_pos), m_animation.GetPersonalSpace(), m_bCanBeShoved,
                                            &m_searchMapState);
        if (m_bViewer) pArea->m_cVisibility.RemoveCharacter(m_pos, m_id);
        RemoveFromArea();
    }

    BOOL m_bViewer = FALSE;
};

// A plain object of a list the test names.
class CFakeObject : public CGameObject {
public:
    CFakeObject(CGameObjectArray& cObjects, BYTE nType = TYPE_NONE) {
        m_objectType = nType;
        cObjects.Add(&m_id, this);
    }
};

class AreaTest : public KestraAppTest {
public:
    void SetUp() override {
        KestraAppTest::SetUp();
        std::filesystem::create_directories(PathOf("maps"));
    }

    // Writes a bitmap the builder's writer makes from a JSON source, into a
    // folder the resource manager lists.
    void AddBitmap(const std::string& sName, const nlohmann::json& cSource) {
        SBitmapSource cBitmap;
        std::string sError;
        ASSERT_TRUE(CBitmapWriter::BitmapFromJson(cSource, cBitmap, sError)) << sError;
        const std::vector<uint8_t> a = CBitmapWriter::WriteBitmap(cBitmap);
        WriteFile("maps/" + sName + ".BMP", std::string(a.begin(), a.end()));
        Relist("maps");
    }
    // The sample data's source of a map, as the builder reads it.
    static nlohmann::json SampleSource(const std::string& sFile) {
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/areas/" + sFile);
        std::stringstream ss;
        ss << cIn.rdbuf();
        return nlohmann::json::parse(ss.str());
    }
    // A search map written as rows: '#' wall (code 0), '.' floor (1), 'o' a
    // pit (8), '~' water (10), '^' a fence (12), 'T' a tall pillar (13).
    static nlohmann::json SearchRows(const std::vector<std::string>& aRows, int nBits = 4) {
        nlohmann::json j;
        j["width"] = aRows.empty() ? 0 : aRows[0].size();
        j["height"] = aRows.size();
        j["bits"] = nBits;
        const int nShift = nBits == 8 ? 4 : 0;
        j["legend"] = {{"#", 0 << nShift},  {".", 1 << nShift},  {"o", 8 << nShift},
                       {"~", 10 << nShift}, {"^", 12 << nShift}, {"T", 13 << nShift}};
        j["rows"] = aRows;
        return j;
    }
    // An open floor of that many squares with walls round it.
    static std::vector<std::string> Room(int nWidth, int nHeight) {
        std::vector<std::string> a(nHeight, "#" + std::string(nWidth - 2, '.') + "#");
        a.front() = std::string(nWidth, '#');
        a.back() = std::string(nWidth, '#');
        return a;
    }

    // An area in a free slot of the game, loaded from the maps named after
    // it, sized by its search map as its tile layout would size it, with its
    // fog of war set up.
    // The area is of the class given, made from its slot's index.
    template <class TArea = CGameArea>
    TArea* LoadArea(const char* szName, WORD nAreaType = 0) {
        CVntGame* pGame = Game();
        for (BYTE i = 0; i < CVNTGAME_MAX_AREAS; i++) {
            if (pGame->m_gameAreas[i] != nullptr) continue;
            TArea* pArea = new TArea(i);
            pGame->m_gameAreas[i] = pArea;
            pArea->m_resRef = CResRef(szName);
            pArea->m_header.m_areaType = nAreaType;
            EXPECT_TRUE(pArea->LoadMaps(CResRef(szName)));
            const SIZE& grid = pArea->m_cSearchBitmap.GetGridSize();
            pArea->m_cVantorel.m_nAreaWidth = grid.cx * 16;
            pArea->m_cVantorel.m_nAreaHeight = grid.cy * 12;
            pArea->m_cVisibility.Init(pArea);
            pArea->m_bLoaded = 1;
            pArea->m_nCharacters = CGameArea::PARTY_NOT_COUNTED;
            return pArea;
        }
        return nullptr;
    }
    // The sample area's three maps.
    CGameArea* LoadSampleArea() {
        AddBitmap("AR0100SR", SampleSource("AR0100SR.json"));
        AddBitmap("AR0100LM", SampleSource("AR0100LM.json"));
        AddBitmap("AR0100HT", SampleSource("AR0100HT.json"));
        return LoadArea("AR0100");
    }
    CGameObjectArray& Objects() { return Game()->m_cObjectArray; }
    // The centre of a search square, in area pixels.
    static POINT Centre(LONG sx, LONG sy) { return {sx * 16 + 8, sy * 12 + 6}; }
};
