// An area read straight from its file into the game's first slot, the slot
// the game shows; a benchmark that cannot have its area stops at once.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AreaWriter.h"
#include "BenchFolder.h"
#include "BitmapWriter.h"
#include "CreatureWriter.h"
#include "KestraResTypes.h"
#include "MosaicWriter.h"
#include "TileLayoutWriter.h"
#include "areas/GameArea.h"
#include "game/VntGame.h"

inline CGameArea* LoadBenchArea(CVntGame* pGame, const char* szName) {
    CGameArea* pArea = new CGameArea(0);
    pGame->m_gameAreas[0] = pArea;
    pGame->m_visibleArea = 0;
    pArea->m_resRef = CResRef(szName);
    CResHandleARE cArea;
    cArea.SetResRef(CResRef(szName), FALSE, TRUE);
    const BYTE* pData = cArea.Demand();
    if (pData == nullptr || !pArea->Unmarshal(pData, static_cast<LONG>(cArea.GetRes()->GetResSizeActual()), 0)) {
        abort();
    }
    cArea.Release();
    return pArea;
}

// The large sample area's files (AR1000: its area, tile layout, search map,
// tiles and wolf) written into a benchmark's folder by the builder's writers.
inline void WriteLargeSampleArea(const std::filesystem::path& sFolder) {
    std::string sError;
    std::vector<uint8_t> a;
    if (!CAreaWriter::AreaFromJson(BenchSource("areas/AR1000.json"), a, sError)) abort();
    WriteBenchFile(sFolder / "AR1000.ARE", a);
    if (!CTileLayoutWriter::TileLayoutFromJson(BenchSource("areas/AR1000.wed.json"), a, sError)) abort();
    WriteBenchFile(sFolder / "AR1000.WED", a);
    SBitmapSource cBitmap;
    if (!CBitmapWriter::BitmapFromJson(BenchSource("areas/AR1000SR.json"), cBitmap, sError)) abort();
    WriteBenchFile(sFolder / "AR1000SR.BMP", CBitmapWriter::WriteBitmap(cBitmap));
    std::vector<STileSource> aTiles;
    if (!CMosaicWriter::TilesFromJson(BenchSource("art/AR0100.json"), aTiles, sError)) abort();
    WriteBenchFile(sFolder / "AR0100.TIS", CMosaicWriter::WriteTileSet(aTiles));
    if (!CCreatureWriter::CreatureFromJson(BenchSource("creatures/WOLF.json"), a, sError)) abort();
    WriteBenchFile(sFolder / "WOLF.CRE", a);
}
