// What the benchmarks that draw over an area stand on: the sample data built
// into a bench folder, a game with the colour gradient, a 32-bit video mode
// on SDL's dummy driver and the sample area AR0100 loaded, explored and
// drawn once, so that its view and walls are ready.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "BenchFolder.h"
#include "BenchLoadArea.h"
#include "BenchTalvik.h"
#include "Builder.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "animations/GameAnimationTypeMonster.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "areas/VisibilityMap.h"
#include "game/VntGame.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

struct SBenchAreaView {
    static const LONG WIDTH = 800;
    static const LONG HEIGHT = 600;

    std::filesystem::path sFolder;
    CKestraTalvik* pApp = nullptr;
    CVntGame* pGame = nullptr;
    CGameArea* pArea = nullptr;
    CVidVnt* pMode = nullptr;

    // bAllSeen: every tile seen as well as explored, as if the party stood in
    // the middle of the area. fAddFiles, when given, writes the benchmark's
    // own files into the built data's override folder before the game
    // lists it.
    explicit SBenchAreaView(const char* szFolderPrefix, bool bAllSeen = false,
                            const std::function<void(const std::filesystem::path&)>& fAddFiles = {}) {
        namespace fs = std::filesystem;
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        sFolder = MakeBenchFolder(szFolderPrefix);
        const fs::path sData = sFolder / "data";
        if (!CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sData)) abort();
        if (fAddFiles) fAddFiles(sData / "override");
        pApp = new CKestraTalvik();
        pGame = new CVntGame();
        pApp->m_pObjectGame = pGame;
        UseBenchFolder(*pApp, sFolder);
        if (!pApp->cDimm.AddToDirectoryList(CString((sData / "override").string().c_str()), TRUE)) abort();
        pGame->m_cPaletteBitmap.SetResRef(CResRef("MPALETTE"), FALSE);
        StartVideo();
        pArea = LoadBenchArea(pGame, "AR0100");
        pArea->m_cVantorel.SetViewport({0, 0, WIDTH, HEIGHT});
        pArea->m_cVisibility.SetAreaExplored();
        if (bAllSeen) {
            CVisibilityMap& cMap = pArea->m_cVisibility;
            for (LONG i = 0; i < cMap.GetWidth() * cMap.GetHeight(); i++)
                cMap.m_pMap[i].store(CVisibilityMap::EXPLORED | 1);
        }
        pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        if (pArea->m_cVantorel.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &pArea->m_cVisibility) != 1) abort();
    }

private:
    void StartVideo() { pMode = StartBenchVideo(*pApp, "AreaViewBenchWindow", WIDTH, HEIGHT); }
};

// A monster's current cell drawn at pt through the area view's effect
// surface calls, with its palette bitmap, as its animation draws it without
// the creature: the reference the creature draw benchmarks compare with.
// False where the effect surface could not be had.
inline bool BenchBlitCellDirectly(CVantorel& v, CGameAnimationTypeMonster* p, CVidCell* pCell, const POINT& pt,
                                  const RECT& rClip) {
    SIZE size;
    POINT ptCenter;
    pCell->GetCurrentFrameCenter(&ptCenter, FALSE);
    pCell->GetCurrentFrameDimensions(&size, FALSE);
    const RECT rFrame = {0, 0, size.cx, size.cy};
    const DWORD dwFlags = p->RenderFlags(0, 0);
    if (!v.PrepareFxSurface(rFrame, dwFlags, CVIDVNT_SURFACE_BACK, pt, ptCenter)) return false;
    if (!v.LockFxSurface(rFrame, dwFlags)) return false;
    CVidBitmap& cBitmap = p->m_paletteBitmap;
    const BOOL bBitmap = cBitmap.DemandResource();
    if (bBitmap) {
        CResBitmap* pRes = cBitmap.m_resBitmap.GetRes();
        pCell->SetPaletteEntries(reinterpret_cast<const CVidPalEntry*>(pRes->GetColorTable()), pRes->GetColorCount(),
                                 CVidPalette::TYPE_NORMAL);
    }
    v.RenderCellOnFx(pCell, ptCenter.x, ptCenter.y, dwFlags, 0);
    if (bBitmap) {
        pCell->SetPaletteEntries(nullptr, 0, CVidPalette::TYPE_NORMAL);
        cBitmap.ReleaseResource();
    }
    v.RenderClippingPolysOnFx(pt.x, pt.y, 0, ptCenter, rClip, FALSE, dwFlags);
    v.UnlockFxSurface(dwFlags, nullptr, 0);
    v.BltFxToBack(CVIDVNT_SURFACE_BACK, rFrame, pt.x, pt.y, ptCenter.x, ptCenter.y, dwFlags);
    return true;
}
