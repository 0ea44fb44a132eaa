// What the tests that draw an area share: the game's video mode at each
// depth, 640 by 480, with the back surface read back pixel by pixel; tile
// sets of flat colours and an area over them with a wall; the colours a
// picture is expected in.
#pragma once

#include <string>

#include "AreaFileTestSupport.h"
#include "KestraTalvik.h"
#include "CellWriter.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "animations/GameAnimationType.h"
#include "areas/Vantorel.h"
#include "areas/VisibilityMap.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

inline LRESULT DrawTestWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

struct SDepth {
    const char* szName;
    DWORD nBits;
    BOOL b555;
};
inline const SDepth DEPTHS[] = {{"565", 16, FALSE}, {"555", 16, TRUE}, {"24", 24, FALSE}, {"32", 32, FALSE}};

// Colours of the tiles (red in the low byte): tile k is one flat colour.
inline const DWORD TILE_COLORS[6] = {0x000080, 0x008000, 0x800000, 0x008080, 0x808000, 0x404040};
inline const RECT VIEW = {64, 6, 576, 390};
inline const DWORD NIGHT_COLOR = 0xC8C8C8;

class AreaDrawTest : public AreaFileTest, public ::testing::WithParamInterface<SDepth> {
public:
    // A case may mirror the sprites or not; the next starts as the game did.
    void SetUp() override {
        AreaFileTest::SetUp();
        m_bSpriteMirror = g_bSpriteMirror;
    }
    void TearDown() override {
        g_bSpriteMirror = m_bSpriteMirror;
        if (m_pApp != nullptr) {
            m_pApp->cVideo.Shutdown();
            HWND hWnd = m_pApp->m_wnd.Detach();
            if (hWnd != nullptr) DestroyWindow(hWnd);
        }
        PlatformSetFakeDisplayModes(nullptr, 0);
        AreaFileTest::TearDown();
    }

    // The game's video mode at the test's depth, 640 by 480.
    CVidMode* StartVideo() {
        const SDepth& d = GetParam();
        g_nScreenWidth = 640;
        g_nScreenHeight = 480;
        g_nTileSurfaces = 20;
        static bool s_bRegistered = false;
        if (!s_bRegistered) {
            WNDCLASSEXA wc = {};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = DrawTestWindowProc;
            wc.lpszClassName = "AreaDrawTestWindow";
            RegisterClassExA(&wc);
            s_bRegistered = true;
        }
        PLATFORMDISPLAYMODE aModes[1] = {{640, 480, d.nBits, 60, d.b555}};
        PlatformSetFakeDisplayModes(aModes, 1);
        HWND hWnd = CreateWindowExA(0, "AreaDrawTestWindow", "area", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                    nullptr, nullptr, nullptr);
        m_pApp->m_wnd.Attach(hWnd);
        const BYTE bFullScreen = d.nBits != 32 || d.b555 ? 1 : 0;
        WritePrivateProfileStringA("Program Options", "BitsPerPixel", std::to_string(d.nBits).c_str(),
                                   m_pApp->GetIniFileName());
        m_pApp->m_bFullScreen = m_pApp->m_bFullScreenRequested = bFullScreen;
        if (!m_pApp->cVideo.Initialize(hWnd, bFullScreen)) return nullptr;
        CVidMode* pMode = m_pApp->cVideo.GetVidMode(0);
        if (!pMode->Activate(nullptr, hWnd, bFullScreen)) return nullptr;
        m_pApp->cVideo.cSoftBlt.SelectRoutines();
        return pMode;
    }
    // The video mode up and a colour area loaded (see LoadColorArea), its
    // view on VIEW.
    void StartOnColorArea(CVidMode*& pMode, CGameArea*& pArea, int nWidth = 10, int nHeight = 8,
                          WORD nAreaType = 0) {
        pMode = StartVideo();
        ASSERT_NE(pMode, nullptr);
        pArea = LoadColorArea(nWidth, nHeight, nAreaType);
        ASSERT_NE(pArea, nullptr);
        ASSERT_TRUE(pArea->m_cVantorel.InitViewport(VIEW));
    }
    // The view at the area's corner over a white back surface, the area
    // drawn and the figure over it standing at ptAt, as the area draws its
    // creatures, under the light rgbTint; pScreen, where given, the figure's
    // rectangle on the screen.
    void DrawFigure(CVidMode* pMode, CVantorel& v, CGameAnimationType& cFigure, POINT ptAt,
                    RECT* pScreen = nullptr, DWORD rgbTint = 0xFFFFFF) {
        v.SetViewPosition(0, 0, TRUE);
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF);
        ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        RECT rFrame;
        POINT ptCenter;
        cFigure.GetCurrentFrameRect(rFrame, ptCenter, 0);
        RECT rScreen;
        cFigure.GetScreenRect(rScreen, ptAt, ptCenter, 0, rFrame.right, rFrame.bottom);
        if (pScreen != nullptr) *pScreen = rScreen;
        cFigure.Render(&v, pMode, CVIDVNT_SURFACE_BACK, rFrame, ptAt, ptCenter, 0, rgbTint, rScreen, FALSE, FALSE,
                       0, 0);
    }
    // A cell of nSequences sequences, each one frame of w by h in palette
    // entry nIndex of colour rgb (red in the low byte), around (cx, cy).
    void AddPlainCell(const std::string& sName, int nSequences, int w, int h, int cx, int cy, DWORD rgb,
                      uint8_t nIndex = 2) {
        SCellSource c;
        c.aPalette[nIndex * 4 + 0] = static_cast<uint8_t>(rgb >> 16);
        c.aPalette[nIndex * 4 + 1] = static_cast<uint8_t>(rgb >> 8);
        c.aPalette[nIndex * 4 + 2] = static_cast<uint8_t>(rgb);
        SCellFrameSource f;
        f.nWidth = static_cast<uint16_t>(w);
        f.nHeight = static_cast<uint16_t>(h);
        f.nCenterX = static_cast<int16_t>(cx);
        f.nCenterY = static_cast<int16_t>(cy);
        f.aPixels.assign(static_cast<size_t>(w) * h, nIndex);
        c.aFrames.push_back(f);
        for (int s = 0; s < nSequences; s++) c.aSequences.push_back({0});
        AddResource(sName + ".BAM", CCellWriter::WriteCell(c));
        AddResource(sName + ".BAH", CCellWriter::WriteHeader(c));
    }

    // Tile set TEST: tile k all of colour k; or every tile of one colour.
    void AddColorTiles(const char* szName = "TEST", DWORD rgbAll = 0xFFFFFFFF) {
        std::vector<STileSource> aTiles(6);
        for (size_t k = 0; k < aTiles.size(); k++) {
            const DWORD c = rgbAll != 0xFFFFFFFF ? rgbAll : TILE_COLORS[k];
            aTiles[k].aPalette[4] = static_cast<uint8_t>(c >> 16);
            aTiles[k].aPalette[5] = static_cast<uint8_t>(c >> 8);
            aTiles[k].aPalette[6] = static_cast<uint8_t>(c);
            aTiles[k].aPixels.assign(4096, 1);
        }
        AddResource(std::string(szName) + ".TIS", CMosaicWriter::WriteTileSet(aTiles));
    }

    // An area of nWidth by nHeight cells: cell (c, r) shows tile (10 r + c)
    // mod 4; (2, 2) has no tile of its own; (3, 3) is a closed door showing
    // tile 5.
    CGameArea* LoadColorArea(int nWidth, int nHeight, WORD nAreaType = 0) {
        nlohmann::json j = nlohmann::json::parse(R"({"overlays": [{"tileset": "TEST", "tiles": 4,
            "cells": [{"at": [2, 2], "tiles": [0], "mask": 1},
                      {"at": [3, 3], "tiles": [1, 2], "alternate": 5, "flags": 2}]}]})");
        // A wall along y = 240 that hides what stands north of it.
        j["walls"] = nlohmann::json::parse(R"([{"flags": 1, "points": [[0, 240], [288, 240], [288, 252], [0, 252]]}])");
        j["overlays"][0]["width"] = nWidth;
        j["overlays"][0]["height"] = nHeight;
        AddBitmap("AR9000SR", SearchRows(Room(40, 40)));
        AddLayout("AR9000", j);
        AddColorTiles();
        // The night layout: the same cells over a tile set of one colour.
        j["overlays"][0]["tileset"] = "TESTN";
        AddLayout("AR9000N", j);
        AddColorTiles("TESTN", NIGHT_COLOR);
        CGameArea* pArea = NewArea("AR9000");
        nlohmann::json cArea = EmptyArea("AR9000");
        cArea["areaType"] = nAreaType;
        if (pArea == nullptr || !Load(pArea, AreaBytes(cArea))) return nullptr;
        return pArea;
    }

    static DWORD Pixel(CVidMode* pMode, int x, int y) {
        DDSURFACEDESC d;
        RECT r = {x, y, x + 1, y + 1};
        if (!pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, &r)) return 0xDEADBEEF;
        const int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
        DWORD v = 0;
        for (int i = 0; i < nBytes; i++) v |= static_cast<DWORD>(static_cast<BYTE*>(d.lpSurface)[i]) << (8 * i);
        pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
        return v;
    }
    static DWORD Want(CVidMode* pMode, DWORD rgb) { return pMode->RGBToPixel(rgb); }
    // A tile's colour in white light: tinting scales each channel by 255/256.
    static DWORD WantTile(CVidMode* pMode, DWORD rgb) {
        DWORD n = 0;
        for (int c = 0; c < 3; c++) n |= ((((rgb >> (8 * c)) & 0xFF) * 255) >> 8) << (8 * c);
        return pMode->RGBToPixel(n);
    }

    CVisibilityMap m_cNoFog;
    BOOL m_bSpriteMirror = FALSE;
};

inline std::string DepthName(const ::testing::TestParamInfo<SDepth>& info) { return info.param.szName; }
