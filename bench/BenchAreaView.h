// What the benchmarks that draw over an area stand on: the sample data built
// into a bench folder, a game with the colour gradient, a 32-bit video mode
// on SDL's dummy driver and the sample area AR0100 loaded, explored and
// drawn once, so that its view and walls are ready.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "BenchFolder.h"
#include "Builder.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinWindow.h"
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
        pArea = new CGameArea(0);
        pGame->m_gameAreas[0] = pArea;
        pArea->m_resRef = CResRef("AR0100");
        CResHandleARE cFile;
        cFile.SetResRef(CResRef("AR0100"), FALSE, TRUE);
        const BYTE* pData = cFile.Demand();
        if (pData == nullptr ||
            !pArea->Unmarshal(pData, static_cast<LONG>(cFile.GetRes()->GetResSizeActual()), FALSE)) {
            abort();
        }
        cFile.Release();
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
    static LRESULT WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }

    void StartVideo() {
        g_nScreenWidth = WIDTH;
        g_nScreenHeight = HEIGHT;
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowProc;
        wc.lpszClassName = "AreaViewBenchWindow";
        RegisterClassExA(&wc);
        HWND hWnd = CreateWindowExA(0, "AreaViewBenchWindow", "area view", WS_POPUP | WS_VISIBLE, 0, 0, WIDTH, HEIGHT,
                                    nullptr, nullptr, nullptr, nullptr);
        pApp->m_wnd.Attach(hWnd);
        const PLATFORMDISPLAYMODE mode = {static_cast<DWORD>(WIDTH), static_cast<DWORD>(HEIGHT), 32, 60, FALSE};
        PlatformSetFakeDisplayModes(&mode, 1);
        WritePrivateProfileStringA("Program Options", "BitsPerPixel", "32", pApp->GetIniFileName());
        pApp->m_bFullScreen = pApp->m_bFullScreenRequested = 1;
        if (!pApp->cVideo.Initialize(hWnd, 1)) abort();
        pMode = static_cast<CVidVnt*>(pApp->cVideo.GetVidMode(0));
        if (pMode == nullptr || !pMode->Activate(nullptr, hWnd, TRUE)) abort();
        pApp->cVideo.cSoftBlt.SelectRoutines();
    }
};
