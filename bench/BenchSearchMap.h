// The search maps of the area benchmarks: a bitmap resource over bytes a
// benchmark made, and a map of walled rooms.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BitmapWriter.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "animations/GameAnimationType.h"
#include "areas/PathSearch.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "res/types/TkResBitmap.h"

// A bitmap resource over bytes the benchmark made, parsed without the
// resource manager.
class CBenchBitmap : public CResBitmap {
public:
    explicit CBenchBitmap(const std::vector<uint8_t>& aBytes) {
        m_pData = new BYTE[aBytes.size()];
        memcpy(m_pData, aBytes.data(), aBytes.size());
        m_nResSize = static_cast<DWORD>(aBytes.size());
        m_nResSizeActual = static_cast<DWORD>(aBytes.size());
        Parse(m_pData);
    }
};

// nGrid by nGrid squares in rooms of 20 by 20 with walls of one square, each
// wall with a gap, as the bitmap writer writes them.
inline std::vector<uint8_t> BenchRoomsImage(LONG nGrid) {
    SBitmapSource cSource;
    cSource.nWidth = nGrid;
    cSource.nHeight = nGrid;
    cSource.nBits = 4;
    for (LONG y = 0; y < nGrid; y++) {
        for (LONG x = 0; x < nGrid; x++) {
            const bool bWall = (x % 20 == 0 && y % 20 != 10) || (y % 20 == 0 && x % 20 != 10);
            cSource.aPixels.push_back(bWall ? 0 : 1);
        }
    }
    return CBitmapWriter::WriteBitmap(cSource);
}

// The large sample area's search map, written as the sample data builder
// writes it from its source.
inline std::vector<uint8_t> BenchSampleSearchImage() {
    std::ifstream cIn(QV_SOURCE_DIR "/data/areas/AR1000SR.json");
    std::stringstream ss;
    ss << cIn.rdbuf();
    SBitmapSource cSource;
    std::string sError;
    if (!CBitmapWriter::BitmapFromJson(nlohmann::json::parse(ss.str()), cSource, sError)) abort();
    return CBitmapWriter::WriteBitmap(cSource);
}

// An area of the large sample's size on its search map, every tile
// explored; its grid in cells.
inline SIZE BenchLoadSampleSearchArea(CGameArea* pArea) {
    pArea->m_resRef = CResRef("AR1000");
    CBenchBitmap cImage(BenchSampleSearchImage());
    if (!pArea->m_cSearchBitmap.LoadImage(pArea, cImage, CResRef("AR1000SR"))) abort();
    const SIZE grid = pArea->m_cSearchBitmap.GetGridSize();
    pArea->m_cVantorel.m_nAreaWidth = grid.cx * 16;
    pArea->m_cVantorel.m_nAreaHeight = grid.cy * 12;
    pArea->m_cVisibility.Init(pArea);
    pArea->m_cVisibility.SetAreaExplored();
    return grid;
}

// The terrain costs the benchmarks' walkers see: 255 is closed.
const BYTE BENCH_TERRAIN[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};

// The first cell of a row of nCells open cells, picked at random: a walker's
// lane.
inline POINT BenchOpenLane(CGameArea* pArea, LONG nCells) {
    const SIZE grid = pArea->m_cSearchBitmap.GetGridSize();
    for (;;) {
        const LONG x = 1 + WinRand() % (grid.cx - nCells - 2);
        const LONG y = 1 + WinRand() % (grid.cy - 2);
        BOOL bOpen = TRUE;
        for (LONG i = 0; i < nCells && bOpen; i++) {
            SHORT nCode = 0;
            bOpen = pArea->m_cSearchBitmap.GetCost({x + i, y}, BENCH_TERRAIN, nCode, FALSE) != 255;
        }
        if (bOpen) return {x, y};
    }
}

// A walker that stands gets the path along its lane from cell home, toward
// the end it is farther from.
inline void BenchWalkLane(CGameSprite* p, const POINT& home, LONG nCells) {
    if (p->m_pPath != nullptr) return;
    const BOOL bOut = p->m_pos.x / 16 - home.x < nCells / 2;
    LONG* pPath = new LONG[nCells];
    for (LONG c = 0; c < nCells; c++) {
        const LONG nX = bOut ? home.x + c : home.x + nCells - 1 - c;
        pPath[c] = CPathSearch::GetKey(nX, home.y);
    }
    pPath[0] = CPathSearch::GetKey(p->m_pos.x / 16, p->m_pos.y / 12);
    p->DropSearchRequest();
    p->SetPath(pPath, nCells);
}

// An animation that walks nine pixels a tick.
class CBenchWalkingAnimation : public CGameAnimationType {
public:
    CBenchWalkingAnimation() { m_moveScale = m_moveScaleDefault = 9; }
};

// A game whose first area is the large sample's search map, loaded and its
// time running, with walkers that go to and fro along lanes of nCells.
struct SBenchLaneWalkers {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea;
    LONG nCells;
    std::vector<CGameSprite*> aWalkers;
    std::vector<POINT> aHomes;

    SBenchLaneWalkers(LONG nLaneCells, unsigned int nSeed)
        : pApp(new CKestraTalvik()), pGame(new CVntGame()), pArea(new CGameArea(0)), nCells(nLaneCells) {
        pApp->m_pObjectGame = pGame;
        PlatformSetLogFile(nullptr);
        pGame->m_gameAreas[0] = pArea;
        BenchLoadSampleSearchArea(pArea);
        pArea->m_bLoaded = 1;
        pGame->m_worldTime.m_active = TRUE;
        WinSrand(nSeed);
    }
    // A creature of the walking animation in the registry, not yet in the
    // area.
    CGameSprite* NewWalker() {
        CGameSprite* p = new CGameSprite();
        p->m_animation.SetAnimationType(new CBenchWalkingAnimation());
        p->m_bDeleteOnRemove = FALSE;
        if (pGame->m_cObjectArray.Add(&p->m_id, p) != CGameObjectArray::SUCCESS) abort();
        p->m_typeAI.m_nEA = 255;
        return p;
    }
    // The messages of the last tick, then every walker's tick under
    // exclusive access, each that stands first given its lane again.
    void Tick() {
        pApp->m_cMessageHandler.ProcessMessages();
        pGame->m_worldTime.m_gameTime++;
        CGameObjectArray& cObjects = pGame->m_cObjectArray;
        for (size_t i = 0; i < aWalkers.size(); i++) {
            CGameSprite* p = aWalkers[i];
            BenchWalkLane(p, aHomes[i], nCells);
            CGameObject* pHeld = nullptr;
            if (cObjects.GetDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pHeld) != CGameObjectArray::SUCCESS) {
                abort();
            }
            p->AIUpdate();
            cObjects.ReleaseDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH);
        }
    }
};

// A new area in the game's first slot: nGrid by nGrid cells of walled rooms,
// nothing of it explored.
inline CGameArea* BenchRoomsArea(CVntGame* pGame, LONG nGrid) {
    CGameArea* pArea = new CGameArea(0);
    pGame->m_gameAreas[0] = pArea;
    CBenchBitmap cImage(BenchRoomsImage(nGrid));
    if (!pArea->m_cSearchBitmap.LoadImage(pArea, cImage, CResRef("BENCHSR"))) abort();
    pArea->m_cVantorel.m_nAreaWidth = nGrid * 16;
    pArea->m_cVantorel.m_nAreaHeight = nGrid * 12;
    pArea->m_cVisibility.Init(pArea);
    return pArea;
}

// A creature of the plain animation and the given allegiance, in the
// registry and standing at pt in the area's front list.
inline CGameSprite* BenchPlainCreature(CVntGame* pGame, CGameArea* pArea, BYTE nEA, const POINT& pt) {
    CGameSprite* pSprite = new CGameSprite();
    pSprite->m_animation.SetAnimationType(new CGameAnimationType());
    if (pGame->m_cObjectArray.Add(&pSprite->m_id, pSprite) != CGameObjectArray::SUCCESS) abort();
    pSprite->m_typeAI = CAIObjectType(nEA);
    pSprite->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
    return pSprite;
}
