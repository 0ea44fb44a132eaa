// Loading and saving the large sample area (a 320 by 320-square search map,
// 80 by 60 cells, about 1,000 objects), from the sample data builder's
// folder, against reading and writing the same bytes.
//
// Loading is what a player waits through before the area is on the screen:
// the area file is read through the resource manager, as the game does, the
// area is built from it (its search map, tile layout, tile set and creature
// file read the same way, every object registered, the view set), its
// objects are sorted into the lists the frame draws from, as the game's
// load does next, and its first frame is drawn as the world screen draws
// it (the area into the back surface of an 800 x 600 32-bit mode on SDL's
// dummy driver, then the flip), with every tile of the view seen, as where
// the party stands. Its reference reads the same area, layout, search map
// and creature resources through the resource manager (the tile set's
// tiles one by one, as the load reads them ahead) and nothing more. The
// area keeps its search map's holder (and with it a request that keeps
// the bytes) when it is unloaded, and the manager keeps the bytes of
// released resources until its budget needs room; so both sides start each
// pass with the holder unbound and those bytes dropped, as for an area
// loaded for the first time, and each reads the same files from the
// disk the same way. The area is built under the game's loading flag, as
// the game builds it. Saving writes the area file from the area and puts it
// on the disk; its reference puts the same bytes on the disk. Goals: loading
// with its first frame drawn within the player's 100 ms wait for the
// largest area (its ratio to the reference printed), saving within 2 times
// its reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchAreaView.h"
#include "BenchRatio.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/VisibilityMap.h"
#include "game/VntGame.h"
#include "res/TkDimm.h"
#include "res/types/TkResMosaic.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& sPath) {
    std::ifstream cIn(sPath, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> a(static_cast<size_t>(cIn.tellg()));
    cIn.seekg(0);
    cIn.read(reinterpret_cast<char*>(a.data()), static_cast<std::streamsize>(a.size()));
    return a;
}

// The sample data built and the video mode started by the area view, whose
// own area (AR0100, loaded and drawn once) makes way for the large area in
// the game's first slot, the slot the game shows.
struct SFixture : SBenchAreaView {
    std::vector<uint8_t> aSaved;

    SFixture() : SBenchAreaView("qvareabench") {
        pGame->m_visibleArea = 0;
        pArea->Unload();
        pArea->m_cSearchBitmap.SetResRef(CResRef(), FALSE);
        pArea->m_resRef = CResRef("AR1000");
    }
    fs::path AreaFile() const { return sFolder / "data" / "override" / "AR1000.ARE"; }
};

// The tile number travels in the low bits of a tile's locator.
const DWORD TILE_INDEX_MASK = 0x3FFF;

// Drops the bytes that the manager keeps for resources nobody demands or
// requests, so that the next demand of each reads its file again.
void DropCachedBytes(CDimm& cDimm) {
    std::vector<CRes*> aCached;
    {
        CDimmLock lockList(CDimm::ListLock());
        POSITION pos = cDimm.m_lDumpable.GetHeadPosition();
        while (pos != nullptr) aCached.push_back(static_cast<CRes*>(cDimm.m_lDumpable.GetNext(pos)));
    }
    for (CRes* pRes : aCached) cDimm.Dump(pRes, FALSE);
}

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_LoadLargeArea(benchmark::State& state) {
    SFixture& f = Fixture();
    DropCachedBytes(f.pApp->cDimm);
    size_t nObjects = 0;
    for (auto _ : state) {
        {
            CResHandleARE cArea;
            cArea.SetResRef(CResRef("AR1000"), FALSE, TRUE);
            const BYTE* pData = cArea.Demand();
            if (pData == nullptr) abort();
            // The game builds an area with its loading flag up, which keeps
            // each object from being announced to other players on its own.
            f.pGame->m_bInLoadArea = 1;
            if (!f.pArea->Unmarshal(pData, static_cast<LONG>(cArea.GetRes()->GetResSizeActual()), 0)) abort();
            f.pArea->UpdateSortedLists();
            f.pGame->m_bInLoadArea = 0;
            cArea.Release();
        }
        // What the party's sight marks once it stands in the area: every
        // tile of it seen, so the frame draws all the tiles in view.
        CVisibilityMap& cMap = f.pArea->m_cVisibility;
        for (LONG i = 0; i < cMap.GetWidth() * cMap.GetHeight(); i++)
            cMap.m_pMap[i].store(CVisibilityMap::EXPLORED | 1);
        f.pArea->Render(f.pMode, CVIDVNT_SURFACE_BACK);
        f.pMode->Flip(TRUE);
        state.PauseTiming();
        nObjects = 0;
        for (BYTE n = 0; n < CGameArea::NUM_LISTS; n++) nObjects += f.pArea->m_lVertSort[n].GetCount();
        f.pArea->Unload();
        f.pArea->m_cSearchBitmap.SetResRef(CResRef(), FALSE);
        DropCachedBytes(f.pApp->cDimm);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(nObjects);
    // The large area is full of creatures and containers: a load that
    // sorted none of them loaded nothing.
    printf("area load: %zu objects in the area\n", nObjects);
    if (nObjects == 0) state.SkipWithError("the area loaded no objects");
}
BENCHMARK(BM_LoadLargeArea)->Unit(benchmark::kMillisecond);

void BM_ReferenceReadTheSameResources(benchmark::State& state) {
    SFixture& f = Fixture();
    DropCachedBytes(f.pApp->cDimm);
    const std::pair<const char*, WORD> aResources[] = {
        {"AR1000", CRES_TYPE_ARE}, {"AR1000", CRES_TYPE_WED}, {"AR1000SR", CRES_TYPE_BMP}, {"WOLF", CRES_TYPE_CRE}};
    size_t nBytes = 0;
    for (auto _ : state) {
        nBytes = 0;
        for (const auto& r : aResources) {
            CRes* pRes = f.pApp->cDimm.GetResObject(CResRef(r.first), r.second, TRUE);
            if (pRes == nullptr || pRes->Demand() == nullptr) abort();
            nBytes += pRes->GetResSizeActual();
            pRes->Release();
            f.pApp->cDimm.ReleaseResObject(pRes);
        }
        // The load counts the tile set's tiles and reads each of them once
        // (all of them at the default share of tiles read ahead), one record
        // of the file a demand.
        const CResRef cTiles("AR0100");
        const DWORD nTilesID = f.pApp->cDimm.GetResID(cTiles, CRES_TYPE_TIS);
        const DWORD nTiles = f.pApp->cDimm.GetTileCount(nTilesID, cTiles, CRES_TYPE_TIS);
        for (DWORD i = 0; i < nTiles; i++) {
            CResTile cTile;
            cTile.SetID((nTilesID & ~TILE_INDEX_MASK) | i);
            cTile.SetResRef(cTiles);
            if (cTile.Demand() == nullptr) abort();
            nBytes += cTile.GetResSizeActual();
            cTile.Release();
        }
        state.PauseTiming();
        DropCachedBytes(f.pApp->cDimm);
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_ReferenceReadTheSameResources)->Unit(benchmark::kMillisecond);

void BM_SaveLargeArea(benchmark::State& state) {
    SFixture& f = Fixture();
    const std::vector<uint8_t> a = ReadBytes(f.AreaFile());
    if (!f.pArea->Unmarshal(a.data(), static_cast<LONG>(a.size()), 0)) abort();
    f.pArea->UpdateSortedLists();
    const fs::path sOut = f.sFolder / "SAVED.ARE";
    DWORD nSize = 0;
    for (auto _ : state) {
        BYTE* p = nullptr;
        if (!f.pArea->Marshal(&p, &nSize, 0)) abort();
        std::ofstream cOut(sOut, std::ios::binary);
        cOut.write(reinterpret_cast<const char*>(p), nSize);
        cOut.close();
        if (f.aSaved.empty()) f.aSaved.assign(p, p + nSize);
        delete[] p;
    }
    state.counters["bytes"] = static_cast<double>(nSize);
    size_t nObjects = 0;
    for (BYTE n = 0; n < CGameArea::NUM_LISTS; n++) nObjects += f.pArea->m_lVertSort[n].GetCount();
    f.pArea->Unload();
    // The file written holds the area: it loads back with every object.
    std::error_code cError;
    const bool bWritten = nSize > 0 && fs::file_size(sOut, cError) == nSize;
    const std::vector<uint8_t> aBack = ReadBytes(sOut);
    size_t nBack = 0;
    if (bWritten && f.pArea->Unmarshal(aBack.data(), static_cast<LONG>(aBack.size()), 0)) {
        f.pArea->UpdateSortedLists();
        for (BYTE n = 0; n < CGameArea::NUM_LISTS; n++) nBack += f.pArea->m_lVertSort[n].GetCount();
    }
    f.pArea->Unload();
    printf("area save: %u bytes written, %zu of %zu objects loaded back\n", static_cast<unsigned>(nSize), nBack,
           nObjects);
    if (!bWritten || nObjects == 0 || nBack != nObjects) state.SkipWithError("the saved area did not load back whole");
}
BENCHMARK(BM_SaveLargeArea)->Unit(benchmark::kMillisecond);

void BM_ReferenceWriteTheSameBytes(benchmark::State& state) {
    SFixture& f = Fixture();
    const fs::path sOut = f.sFolder / "COPY.ARE";
    for (auto _ : state) {
        std::ofstream cOut(sOut, std::ios::binary);
        cOut.write(reinterpret_cast<const char*>(f.aSaved.data()), static_cast<std::streamsize>(f.aSaved.size()));
        cOut.close();
    }
    std::error_code cError;
    if (f.aSaved.empty() || fs::file_size(sOut, cError) != f.aSaved.size())
        state.SkipWithError("the bytes were not written");
}
BENCHMARK(BM_ReferenceWriteTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        PrintRatio("load of the large area against reading its resources", "BM_LoadLargeArea",
                   "BM_ReferenceReadTheSameResources");
        RecordWaitGoal("load-large-area", "BM_LoadLargeArea", BENCH_WAIT_LARGEST_MS);
        RecordRatioGoal("save-large-area-against-writing-its-bytes", "BM_SaveLargeArea",
                        "BM_ReferenceWriteTheSameBytes", 2);
        std::error_code ec;
        fs::remove_all(Fixture().sFolder, ec);
    });
}
