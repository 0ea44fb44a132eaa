// A sprite-heavy frame through OpenGL against the same frame on the 32-bit
// software road, measured in the same run.
//
// The frame: an 800 by 600 screen of 64 by 64 tiles (13 by 10, eight tiles
// each loaded once, as the area view caches them) with 200 creature cells of
// 100 by 150 pixels over it (plain, mirrored and with translucent shadows),
// then presented. OpenGL draws each cell into the FX texture's image, loads it
// and shows it as a quad; the software road composes each on the FX surface
// and copies it keyed to the back surface.
//
// It needs a display with OpenGL: run it on a virtual display with Mesa, e.g.
// tests/talvik/video/run-on-virtual-display.sh build/release/bench/TkVideo3dBench
// Counters: "fps" through OpenGL, "software fps", "ratio" = OpenGL frame time
// over the software road's, "upload KiB" = texel bytes loaded into textures a
// frame. No goal is set on a software rasteriser: the figures are recorded.
// The run fails when the frame read back from OpenGL lacks its tiles or its
// creatures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "BenchTalvik.h"
#include "CellWriter.h"
#include "KeyFileWriter.h"
#include "MosaicWriter.h"
#include "WinDraw.h"
#include "WinFiles.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "base/TkAlias.h"
#include "res/TkResTypes.h"
#include "video/TkVidGL.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidTile.h"

namespace {

const int SCREEN_W = 800;
const int SCREEN_H = 600;
const int CELLS = 200;
const int TILE_KINDS = 8;

// Texel bytes loaded into textures, counted through the entry table.
double g_fUploadBytes = 0;
GLS_PFN_glTexImage2D g_pfnTexImage = nullptr;
GLS_PFN_glTexSubImage2D g_pfnTexSubImage = nullptr;
void CountTexImage(GLenum a, GLint b, GLint c, GLsizei w, GLsizei h, GLint f, GLenum g, GLenum t, const GLvoid* p) {
    g_fUploadBytes += 4.0 * w * h;
    g_pfnTexImage(a, b, c, w, h, f, g, t, p);
}
void CountTexSubImage(GLenum a, GLint b, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, const GLvoid* p) {
    g_fUploadBytes += 4.0 * w * h;
    g_pfnTexSubImage(a, b, x, y, w, h, f, t, p);
}

std::vector<uint8_t> CreaturePixels() {
    std::vector<uint8_t> a(100 * 150, 0);
    for (int y = 0; y < 150; y++) {
        for (int x = 0; x < 100; x++) {
            double dx = (x - 50) / 42.0, dy = (y - 70) / 68.0;
            if (dx * dx + dy * dy <= 1.0) a[y * 100 + x] = static_cast<uint8_t>(2 + (x * 7 + y * 3) % 200);
            if (y >= 140 && x >= 20 && x < 80) a[y * 100 + x] = 1;
        }
    }
    return a;
}

// The application, its resources and its window; each road is brought up in
// turn on the same window.
class CBenchScene {
public:
    CBenchScene() {
        char szTemplate[] = "/tmp/qvglbenchXXXXXX";
        m_sBase = mkdtemp(szTemplate);
        // The folder goes with everything in it when the program ends.
        static std::string s_sRemove;
        s_sRemove = m_sBase;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(s_sRemove, ec);
        });
        SetBaseFolder(m_sBase.c_str());
        std::filesystem::create_directory(m_sBase + "/override");
        m_pApp = new CBenchTalvik();
        m_pApp->m_lAliases.Add(new CAlias(CString(("hd0:=" + m_sBase).c_str())));
        WriteWholeFile(m_sBase + "/Talvik.key", CKeyFileWriter::WriteLooseFolderKey(CRES_TYPE_2DA));
        m_pApp->cDimm.ReadKeyTable();

        SCellSource c;
        for (int i = 0; i < 256; i++) {
            c.aPalette[i * 4] = static_cast<uint8_t>(i);
            c.aPalette[i * 4 + 1] = static_cast<uint8_t>(255 - i);
            c.aPalette[i * 4 + 2] = static_cast<uint8_t>(i * 3);
        }
        c.aPalette[1] = c.aPalette[0] = 0;
        c.aPalette[4] = c.aPalette[5] = c.aPalette[6] = 0;
        SCellFrameSource f;
        f.nWidth = 100;
        f.nHeight = 150;
        f.nCenterX = 50;
        f.nCenterY = 140;
        f.aPixels = CreaturePixels();
        c.aFrames.push_back(f);
        c.aSequences = {{0}};
        WriteWholeFile(m_sBase + "/override/CREATURE.BAM", CCellWriter::WriteCell(c));
        std::vector<STileSource> aTiles(TILE_KINDS);
        for (int t = 0; t < TILE_KINDS; t++) {
            for (int i = 0; i < 256; i++) {
                aTiles[t].aPalette[i * 4] = static_cast<uint8_t>(i * t);
                aTiles[t].aPalette[i * 4 + 1] = static_cast<uint8_t>(i);
                aTiles[t].aPalette[i * 4 + 2] = static_cast<uint8_t>(200 - i / 2);
            }
            for (int i = 0; i < 4096; i++) aTiles[t].aPixels[i] = static_cast<uint8_t>(1 + (i * (t + 3)) % 250);
        }
        WriteWholeFile(m_sBase + "/override/FLOOR.TIS", CMosaicWriter::WriteTileSet(aTiles));
        m_pApp->cDimm.AddToDirectoryList("hd0:\\override\\", TRUE);

        g_nScreenWidth = SCREEN_W;
        g_nScreenHeight = SCREEN_H;
        g_nTileSurfaces = TILE_KINDS;
        g_nRefreshRateCap = 60;
        g_bTranslucentShadows = TRUE;
        const PLATFORMDISPLAYMODE mode = {SCREEN_W, SCREEN_H, 32, 60, FALSE};
        PlatformSetFakeDisplayModes(&mode, 1);
        WritePrivateProfileStringA("Program Options", "BitsPerPixel", "32", m_pApp->GetIniFileName());
        WritePrivateProfileStringA("Program Options", "Use GLSetup", "0", m_pApp->GetIniFileName());
        // The window is made able to take OpenGL first.
        m_pApp->cVideo.m_b3dAccelerated = TRUE;
        m_bOpenGL = m_pApp->LoadOpenGL();
        m_hWnd = OpenBenchWindow(*m_pApp, "GLBenchWindow", SCREEN_W, SCREEN_H);
        DWORD nFolder = m_pApp->cDimm.GetResID(CResRef("FLOOR"), CRES_TYPE_TIS) & 0xFFF00000u;
        for (int t = 0; t < TILE_KINDS; t++) {
            m_aTiles[t].SetResRef("FLOOR");
            m_aTiles[t].SetID(nFolder | static_cast<DWORD>(t));
        }
        m_pCell = new CVidCell("CREATURE", FALSE);
    }

    CVidVnt* BringUp(BOOL b3d) {
        m_pApp->cVideo.Shutdown();
        m_pApp->cVideo.m_b3dAccelerated = b3d;
        m_pApp->m_bFullScreen = m_pApp->m_bFullScreenRequested = 1;
        BOOL bUp = b3d ? m_pApp->cVideo.Initialize3d(m_hWnd, 1, FALSE) : m_pApp->cVideo.Initialize(m_hWnd, 1);
        if (!bUp) return nullptr;
        CVidVnt* pMode = static_cast<CVidVnt*>(m_pApp->cVideo.GetVidMode(0));
        if (!pMode->Activate(nullptr, m_hWnd, TRUE)) return nullptr;
        m_pApp->cVideo.cSoftBlt.SelectRoutines();
        // The tiles are loaded once, as the area view caches them.
        CVidTile cTile;
        const RECT rTile = {0, 0, 64, 64};
        for (int t = 0; t < TILE_KINDS; t++) {
            cTile.SetRes(&m_aTiles[t]);
            if (b3d) {
                cTile.Upload3d(VIDGL_TEXTURE_FIRST_TILE + static_cast<DWORD>(t), 0, 255);
            } else if (pMode->GetTileSurface(t) != nullptr) {
                cTile.Render(pMode->GetTileSurface(t), 0, 0, rTile, 0);
            }
        }
        return pMode;
    }

    // The frame, presented when bFlip; its creatures left out unless bCells.
    void DrawFrame(CVidVnt* pMode, BOOL b3d, int nFrame, bool bCells = true, bool bFlip = true) {
        const RECT rAll = {0, 0, SCREEN_W, SCREEN_H};
        IDirectDrawSurface* pBack = pMode->GetSurface(CVIDVNT_SURFACE_BACK);
        CVidTile cTile;
        for (int ty = 0; ty < (SCREEN_H + 63) / 64; ty++) {
            for (int tx = 0; tx < (SCREEN_W + 63) / 64; tx++) {
                const int t = (tx * 3 + ty * 5) % TILE_KINDS;
                if (b3d) {
                    cTile.Render3d(VIDGL_TEXTURE_FIRST_TILE + static_cast<DWORD>(t), rAll, tx * 64, ty * 64, 0);
                } else {
                    RECT rSource = {0, 0, std::min(64, SCREEN_W - tx * 64), std::min(64, SCREEN_H - ty * 64)};
                    m_pApp->cVideo.cSoftBlt.BltFast(pBack, static_cast<DWORD>(tx * 64), static_cast<DWORD>(ty * 64),
                                                    pMode->GetTileSurface(t), &rSource, DDBLTFAST_WAIT);
                }
            }
        }
        for (int i = 0; i < CELLS && bCells; i++) {
            const int x = 50 + (i * 37 + nFrame * 3) % (SCREEN_W - 100);
            const int y = 140 + (i * 53) % (SCREEN_H - 150);
            const DWORD dwFlags = (i % 3 == 1 ? CVIDCELL_MIRROR_X : 0) | (i % 2 == 0 ? CVIDCELL_SHADOW : 0);
            m_pCell->RenderOnSurface(CVIDVNT_SURFACE_BACK, x, y, rAll, nullptr, 0, dwFlags, 0);
        }
        if (bFlip) pMode->Flip(FALSE);
    }

    // The OpenGL frame drawn so far, read back from the buffer drawn into.
    static std::vector<uint8_t> ReadBack() {
        std::vector<uint8_t> a(static_cast<size_t>(SCREEN_W) * SCREEN_H * 4, 0);
        glsEntry.glReadPixels(0, 0, SCREEN_W, SCREEN_H, GL_RGBA, GL_UNSIGNED_BYTE, a.data());
        return a;
    }

    CBenchTalvik* m_pApp = nullptr;
    HWND m_hWnd = nullptr;
    BOOL m_bOpenGL = FALSE;
    std::string m_sBase;
    CResTile m_aTiles[TILE_KINDS];
    CVidCell* m_pCell = nullptr;
};

void BM_SpriteSceneThroughOpenGLAgainstSoftware(benchmark::State& state) {
    static CBenchScene* s_pScene = new CBenchScene();
    CBenchScene& scene = *s_pScene;
    if (!scene.m_bOpenGL || scene.m_hWnd == nullptr) {
        state.SkipWithError("no OpenGL on this display: run it on a virtual display with Mesa");
        return;
    }
    // The software road first: the reference of this run.
    CVidVnt* pMode = scene.BringUp(FALSE);
    if (pMode == nullptr) {
        state.SkipWithError("the software road did not come up");
        return;
    }
    const int nReferenceFrames = 40;
    scene.DrawFrame(pMode, FALSE, 0);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < nReferenceFrames; i++) scene.DrawFrame(pMode, FALSE, i);
    const double fSoftware =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / nReferenceFrames;

    pMode = scene.BringUp(TRUE);
    if (pMode == nullptr) {
        state.SkipWithError("the OpenGL road did not come up");
        return;
    }
    g_pfnTexImage = glsEntry.glTexImage2D;
    g_pfnTexSubImage = glsEntry.glTexSubImage2D;
    glsEntry.glTexImage2D = CountTexImage;
    glsEntry.glTexSubImage2D = CountTexSubImage;
    scene.DrawFrame(pMode, TRUE, 0);
    g_fUploadBytes = 0;
    double fOpenGL = 0;
    int nFrame = 0;
    for (auto _ : state) {
        auto t1 = std::chrono::steady_clock::now();
        scene.DrawFrame(pMode, TRUE, ++nFrame);
        fOpenGL += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    }
    glsEntry.glTexImage2D = g_pfnTexImage;
    glsEntry.glTexSubImage2D = g_pfnTexSubImage;
    // Once more, untimed and read back before it is shown: the tiles cover
    // the screen (no tile colour is black), and the creatures change a good
    // part of what the tiles alone leave.
    scene.DrawFrame(pMode, TRUE, nFrame, false, false);
    const std::vector<uint8_t> aTiles = CBenchScene::ReadBack();
    scene.DrawFrame(pMode, TRUE, nFrame, true, false);
    const std::vector<uint8_t> aFrame = CBenchScene::ReadBack();
    pMode->Flip(FALSE);
    size_t nBlack = 0;
    size_t nCreature = 0;
    for (size_t i = 0; i < aFrame.size(); i += 4) {
        nBlack += aTiles[i] == 0 && aTiles[i + 1] == 0 && aTiles[i + 2] == 0;
        nCreature += memcmp(&aTiles[i], &aFrame[i], 3) != 0;
    }
    const size_t nPixels = aFrame.size() / 4;
    state.counters["creature pixels"] = static_cast<double>(nCreature);
    if (nBlack > nPixels / 100) {
        state.SkipWithError("the tiles did not cover the OpenGL frame");
    } else if (nCreature < nPixels / 10) {
        state.SkipWithError("the creatures did not reach the OpenGL frame");
    }
    const double fFrames = static_cast<double>(state.iterations());
    const double fFrame = fOpenGL / fFrames;
    state.counters["fps"] = 1.0 / fFrame;
    state.counters["software fps"] = 1.0 / fSoftware;
    state.counters["ratio"] = fFrame / fSoftware;
    state.counters["upload KiB"] = g_fUploadBytes / fFrames / 1024.0;
}
BENCHMARK(BM_SpriteSceneThroughOpenGLAgainstSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
