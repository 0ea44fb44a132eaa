// What the area-file tests share: area files, tile layouts, tile sets and
// creature files written by the sample data builder's writers from JSON the
// test gives, put in a folder the resource manager lists; a small area they
// start from; areas loaded from and saved to bytes; the log to read what was
// refused.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AreaWriter.h"
#include "AreasTestSupport.h"
#include "CreatureWriter.h"
#include "ItemWriter.h"
#include "MosaicWriter.h"
#include "TileLayoutWriter.h"
#include "WinDebug.h"
#include "areas/AreaFile.h"

class AreaFileTest : public AreaTest {
public:
    void SetUp() override {
        AreaTest::SetUp();
        PlatformSetLogFile(PathOf("test.log").c_str());
    }
    void TearDown() override {
        PlatformSetLogFile(nullptr);
        AreaTest::TearDown();
    }

    std::string ReadLog() const { return ReadFile("test.log"); }

    // A resource file in the listed folder.
    void AddResource(const std::string& sFile, const std::vector<uint8_t>& a) {
        WriteFile("maps/" + sFile, std::string(a.begin(), a.end()));
        Relist("maps");
    }
    static std::vector<uint8_t> AreaBytes(const nlohmann::json& j) {
        std::vector<uint8_t> a;
        std::string sError;
        EXPECT_TRUE(CAreaWriter::AreaFromJson(j, a, sError)) << sError;
        return a;
    }
    static std::vector<uint8_t> LayoutBytes(const nlohmann::json& j) {
        std::vector<uint8_t> a;
        std::string sError;
        EXPECT_TRUE(CTileLayoutWriter::TileLayoutFromJson(j, a, sError)) << sError;
        return a;
    }
    void AddLayout(const std::string& sName, const nlohmann::json& j) { AddResource(sName + ".WED", LayoutBytes(j)); }
    void AddTileSet(const std::string& sName, size_t nTiles) {
        AddResource(sName + ".TIS", CMosaicWriter::WriteTileSet(std::vector<STileSource>(nTiles)));
    }
    void AddCreature(const std::string& sName, const nlohmann::json& j = nlohmann::json::object()) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CCreatureWriter::CreatureFromJson(j, a, sError)) << sError;
        AddResource(sName + ".CRE", a);
    }
    void AddText(const std::string& sFile, const std::string& sText) {
        AddResource(sFile, std::vector<uint8_t>(sText.begin(), sText.end()));
    }
    // The source of a piece of the sample data, by its path below data/, as
    // the builder reads it.
    static nlohmann::json DataSource(const std::string& sFile) {
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/" + sFile);
        std::stringstream ss;
        ss << cIn.rdbuf();
        return nlohmann::json::parse(ss.str());
    }
    // The sample area's ground, as the builder writes it: its three maps,
    // its tile layout and its tile set; and the smaller ground of AR0200,
    // with its own tile set, which the demonstration areas are laid on.
    void AddSampleGround() {
        for (const char* szArea : {"AR0100", "AR0200"}) {
            const std::string s(szArea);
            AddBitmap(s + "SR", SampleSource(s + "SR.json"));
            AddBitmap(s + "LM", SampleSource(s + "LM.json"));
            AddBitmap(s + "HT", SampleSource(s + "HT.json"));
            AddLayout(s, DataSource("areas/" + s + ".wed.json"));
            std::vector<STileSource> aTiles;
            std::string sError;
            EXPECT_TRUE(CMosaicWriter::TilesFromJson(DataSource("art/" + s + ".json"), aTiles, sError)) << sError;
            AddResource(s + ".TIS", CMosaicWriter::WriteTileSet(aTiles));
        }
    }
    // A sample item, written from its source as the builder writes it.
    void AddSampleItem(const std::string& sName) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CItemWriter::ItemFromJson(SampleSource("../items/" + sName + ".json"), a, sError)) << sError;
        AddResource(sName + ".ITM", a);
    }
    // A creature of that file standing in the area at the point, facing as
    // given; null, and the case failed, when it cannot be made.
    CGameSprite* PlaceCreature(CGameArea* pArea, const char* szName, POINT pt, SHORT nFacing = 0) {
        CGameSprite* p =
            CGameSprite::CreateFromResource(CResRef(szName), 0, CGameSprite::NO_REMOVAL, 0, 0, 0x7FFFFFFF, 0, 0, 0);
        EXPECT_NE(p, nullptr) << szName;
        if (p != nullptr) p->EnterAreaAt(pArea, pt, nFacing);
        return p;
    }
    // The creature in the party, after its last member.
    void Join(CGameSprite* p) {
        Game()->m_aCharacters[Game()->m_nCharacters] = p->GetId();
        Game()->m_aCharacterPortraits[Game()->m_nCharacters] = p->GetId();
        Game()->m_nCharacters++;
    }
    // No party members left, and no creatures in the area, before the game
    // that holds them ends.
    void EmptyPartyAndArea(CGameArea* pArea) {
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = CGameObjectArray::INVALID_INDEX;
        }
        Game()->m_nCharacters = 0;
        for (CGameSprite* p : ObjectsOf<CGameSprite>(pArea, CGameObject::TYPE_SPRITE)) p->RemoveFromArea();
    }

    // A layout of 10 x 8 cells over tile set TEST (6 tiles) with the tiled
    // objects DOOR01 (two cells, a polygon in each list) and GATE01 (one
    // cell, no primary polygons).
    static nlohmann::json BasicLayout() {
        return nlohmann::json::parse(R"({
          "overlays": [{"width": 10, "height": 8, "tileset": "TEST", "tiles": 4}],
          "walls": [{"flags": 1, "points": [[0, 240], [288, 240], [288, 252], [0, 252]]}],
          "tiledObjects": [
            {"name": "DOOR01", "cells": [[4, 3], [5, 3]], "alternate": 5,
             "primary": [{"points": [[288, 236], [294, 236], [294, 252]]}],
             "secondary": [{"points": [[288, 240], [336, 240], [336, 252]]}]},
            {"name": "GATE01", "cells": [[1, 5]], "alternate": 4, "primary": [],
             "secondary": [{"points": [[64, 360], [96, 360], [96, 372]]}]}]})");
    }
    // The maps and layout of an area named sName (search map 40 x 40, one
    // room), so that its area file loads.
    void AddAreaFiles(const std::string& sName, const nlohmann::json& cLayout = BasicLayout()) {
        AddBitmap(sName + "SR", SearchRows(Room(40, 40)));
        AddLayout(sName, cLayout);
        AddTileSet("TEST", 6);
    }
    // An empty area of that name.
    static nlohmann::json EmptyArea(const std::string& sName) { return {{"wed", sName}}; }

    CGameArea* NewArea(const char* szName) {
        CVntGame* pGame = Game();
        for (BYTE i = 0; i < CVNTGAME_MAX_AREAS; i++) {
            if (pGame->m_gameAreas[i] != nullptr) continue;
            CGameArea* pArea = new CGameArea(i);
            pGame->m_gameAreas[i] = pArea;
            pArea->m_resRef = CResRef(szName);
            return pArea;
        }
        return nullptr;
    }
    static BOOL Load(CGameArea* pArea, const std::vector<uint8_t>& a, BYTE bProgress = 0) {
        return pArea->Unmarshal(a.data(), static_cast<LONG>(a.size()), bProgress);
    }
    static std::vector<uint8_t> Save(CGameArea* pArea) {
        BYTE* p = nullptr;
        DWORD n = 0;
        EXPECT_TRUE(pArea->Marshal(&p, &n, 0));
        std::vector<uint8_t> a(p, p + n);
        delete[] p;
        return a;
    }
    static CAreaFile Open(const std::vector<uint8_t>& a) {
        CAreaFile c;
        CString sWhy;
        EXPECT_TRUE(c.Open(a.data(), static_cast<DWORD>(a.size()), sWhy)) << static_cast<LPCSTR>(sWhy);
        return c;
    }

    // The objects of one list (sorted and arriving) of an area, of a type.
    template <class T>
    std::vector<T*> ObjectsOf(CGameArea* pArea, BYTE nType) {
        std::vector<T*> a;
        for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
            for (CPtrList* pList : {&pArea->m_lVertSort[nList], &pArea->m_lVertSortAdd[nList]}) {
                POSITION pos = pList->GetHeadPosition();
                while (pos != nullptr) {
                    const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
                    CGameObject* p = nullptr;
                    if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
                        continue;
                    }
                    if (p->GetObjectType() == nType) a.push_back(static_cast<T*>(p));
                    Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                }
            }
        }
        return a;
    }
    // How many objects the registry holds.
    LONG RegisteredCount() {
        LONG n = 0;
        for (SHORT i = 0; i <= Objects().GetArrayMax(); i++) {
            const CGameObjectArrayEntry* p = Objects().GetEntry(i);
            if (p != nullptr && p->m_pObject.load() != nullptr) n++;
        }
        return n;
    }
};
