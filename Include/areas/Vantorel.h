// The area view: it scrolls over an area and draws its tiles. It owns the
// area's tile layout while one is attached, and one tile set per overlay it
// draws. Its parts live in files of their own: the layout and the swap between
// day and night layouts (Vantorel.cpp), the frame's tiles (VantorelDraw.cpp),
// the view position, scrolling and shake (VantorelScroll.cpp), the tile cache
// slots and background requests (VantorelTiles.cpp), the objects' drawing
// chain through the FX surface and the wall rule (VantorelFx.cpp), the light,
// lightning and picture display (VantorelLight.cpp) and the OpenGL road
// (Vantorel3d.cpp).
//
// Threads: the update thread attaches and detaches while it loads and unloads
// the area (under the area's render lock) and runs AIUpdate; the main thread
// draws and scrolls in the render pass, under the same lock. The position is
// written under m_csView and read without it; the light and weather fields
// are single words written by one thread and read by the other.
#pragma once

#include <atomic>

#include "WinSync.h"
#include "WinTypes.h"
#include "sound/TkSound.h"
#include "video/TkVidPrim.h"
#include "video/image/TkVidBitmap.h"

class CGameArea;
class CResWED;
class CTileSet;
class CVRamTileCache;
class CVidCell;
class CVidFont;
class CVidMode;
class CVisibilityMap;
class CWeather;
struct CVidPolyVertex;

// Weather kinds the weather object gives the view.
#define CVANTOREL_WEATHER_TYPE_NOWEATHER 0
#define CVANTOREL_WEATHER_TYPE_RAIN 1
#define CVANTOREL_WEATHER_TYPE_SNOW 2

class CVantorel {
public:
    static constexpr BYTE LIGHT_DAY = 1;
    static constexpr BYTE LIGHT_NIGHT = 2;
    // The tile sets the view draws: the base overlay and four beneath it.
    static constexpr int NUM_TILE_SETS = 5;
    // Which layout is wanted and which attached.
    static constexpr BYTE TILESET_DAY = 1;
    static constexpr BYTE TILESET_NIGHT = 2;
    // The night layout's name is the day layout's with this appended.
    static constexpr char NIGHT_RESREF_SUFFIX = 'N';
    // Rain tile sets are named like the overlay's with this appended.
    static constexpr char RAIN_RESREF_SUFFIX = 'R';
    // Area type bits the view reads.
    static constexpr WORD AREA_TYPE_DAYNIGHT = 0x0002;
    static constexpr WORD AREA_TYPE_WEATHER = 0x0004;
    static constexpr WORD AREA_TYPE_EXTENDED_NIGHT = 0x0040;
    static constexpr LONG CELL_SIZE = 64;
    // Scroll accumulators count 1/10000 pixel; shake amplitudes 1/1024.
    static constexpr LONG SCROLL_UNITS = 10000;
    static constexpr LONG SHAKE_UNITS = 1024;
    // Scrolling starts from standstill and reaches full speed after this many
    // ticks.
    static constexpr BYTE SCROLL_RAMP = 15;
    // Elapsed time a scroll step takes into account at most.
    static constexpr DWORD SCROLL_MAX_MS = 500;
    // Cells of margin around the view that are asked for in the background.
    static constexpr LONG PREFETCH_MARGIN = 3;
    // Tile variant bits of background requests.
    static constexpr BYTE VARIANT_PRIMARY = 1;
    static constexpr BYTE VARIANT_NIGHT = 2;
    static constexpr BYTE VARIANT_RAIN = 4;
    // The fade level of a screen not faded at all.
    static constexpr BYTE FADE_FULL = 20;
    // Object drawing flags of the FX chain.
    static constexpr DWORD FX_COPY_BACKGROUND = 0x80;
    static constexpr DWORD FX_MIRROR_X = 0x10;
    static constexpr DWORD FX_MIRROR_Y = 0x20;
    static constexpr DWORD FX_IGNORE_BASELINE_WALLS = 0x400;
    static constexpr DWORD FX_NO_TINT = 0x10000;
    static constexpr DWORD FX_TINTED = 0x20000;
    // Colours: red in the low byte.
    static constexpr DWORD RGB_WHITE = 0x00FFFFFF;

    // The day state: day light map, full daylight, no layout.
    CVantorel();
    // Detaches a layout still attached.
    ~CVantorel();
    CVantorel(const CVantorel&) = delete;
    CVantorel& operator=(const CVantorel&) = delete;

    // ---- Tile layout (Vantorel.cpp) ----
    // Takes the layout (demanded until detached), sizes the area from its
    // base overlay and makes the five tile sets. FALSE, with a log line and
    // nothing attached, when the layout cannot be read or its base overlay's
    // tile set does not exist; a missing tile set of another overlay leaves
    // that set empty.
    BOOL AttachWED(CResWED* pResWED, WORD wAreaType, BYTE nTileSet);
    // Gives back the background requests, the cache slots, the demand and the
    // tile sets; FALSE when nothing was attached. The area releases the
    // resource object itself.
    BOOL DetachWED();
    // FALSE for a null cache; the view and its tile sets draw through it.
    BOOL SetTileCache(CVRamTileCache* pTileCache);
    // The day or night layout, whichever the time of day wants, when the
    // area has both: detaches the one attached, attaches the other and binds
    // the area's tiled objects to it. A night layout that does not exist
    // keeps the day one (logged once). Run by Render before it draws.
    void SwapTileLayout();

    // ---- Drawing a frame (VantorelDraw.cpp) ----
    // Scrolls by nScrollDirection (0 none: the glide to the scroll target),
    // then draws the cells under the view rectangle onto surface nSurface
    // with the fog of pVisibility. 0 nothing drawn (no mode, no map, the view
    // not ready), 1 the area was drawn, 2 the picture display was drawn
    // instead. Main thread, under the area's render lock.
    int Render(CVidMode* pMode, int nSurface, int nScrollDirection, CVisibilityMap* pVisibility);
    // The animation clock Render draws with, in game ticks: the game time as
    // the last AIUpdate saw it, so that the main thread never reads the game
    // clock the update thread moves.
    DWORD GetAnimationClock() const { return m_nAnimationClock.load(std::memory_order_relaxed); }

    // ---- View position and scrolling (VantorelScroll.cpp) ----
    void GetViewPosition(LONG& x, LONG& y) const {
        x = m_ptViewPos.x;
        y = m_ptViewPos.y;
    }
    // The part of the area the view shows, in area coordinates: what an
    // object must meet to be drawn.
    RECT GetViewRect() const {
        return {m_ptViewPos.x, m_ptViewPos.y, m_ptViewPos.x + (m_rViewport.right - m_rViewport.left),
                m_ptViewPos.y + (m_rViewport.bottom - m_rViewport.top)};
    }
    // Whether a box in area coordinates meets the part the view shows: a box
    // outside it is not drawn.
    BOOL IsInView(const RECT& rBox) const {
        const RECT rVisible = GetViewRect();
        RECT rMeet;
        return IntersectRect(&rMeet, &rBox, &rVisible);
    }
    // Clamped to the area; with bSetScroll the accumulators follow.
    BOOL SetViewPosition(LONG x, LONG y, BOOL bSetScroll);
    // A new rectangle that keeps the area point under each screen point.
    // FALSE without a layout.
    BOOL SetViewport(const RECT& rViewport);
    // The first rectangle of a loaded area: position (0, 0), every range
    // reset, the tiles around the view (or the whole area) asked for.
    BOOL InitViewport(const RECT& rViewport);
    // (-1, -1) outside the view rectangle (edges included).
    POINT ScreenToWorld(const POINT& pt) const;
    POINT WorldToScreen(const POINT& pt) const;
    // Directions 1 up to 8 up-left, clockwise; 0 and 9 do not move.
    void ScrollInDirection(int nDirection);
    // A step of the glide toward view position (x, y) at nSpeed pixels per
    // 50 ms (0 jumps). The glide ends where the view stands as near the
    // target as the area's edges allow, and the log says where.
    void ScrollToTarget(LONG x, LONG y, SHORT nSpeed);
    // Sets the glide that the view's frames run toward view position (x, y)
    // at nSpeed pixels per 50 ms, its clock starting now (0 jumps there at
    // the next frame), and logs where it goes. Any thread.
    void StartGlide(LONG x, LONG y, SHORT nSpeed);
    // A shake dying out over about nDuration ticks; amplitudes in pixels.
    void StartScreenShake(BOOL bOn, LONG nDuration, LONG nAmplitudeX, LONG nAmplitudeY);
    // The scroll clock: milliseconds since the last step, at most 500.
    DWORD TakeScrollTime();
    // TRUE once the view stands where a glide toward (x, y) can take it (the
    // target, or the nearest point the area's edges allow); the log says
    // where, once a glide.
    BOOL LogGlideRest(LONG x, LONG y);
    // The name of the view's area, for its log lines.
    CString AreaName() const;
    // The game option's scroll speed, scaled by the ramp.
    LONG GetScrollSpeed() const;

    // ---- Tile cache and background requests (VantorelTiles.cpp) ----
    // Gives back the slots of the cells that left the range and takes slots
    // for the cells that came in.
    void UpdateTileCache(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom);
    void ReleaseTileCache();
    void PrefetchAround(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom);
    void PrefetchScroll(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, int nDirection);
    BOOL CancelPrefetch(BYTE nVariant);
    void CancelPrefetchEdge(BYTE nVariant);
    void RequestCell(LONG nColumn, LONG nRow, BYTE nVariant, DWORD nPriority);
    void CancelCellRequest(LONG nColumn, LONG nRow, BYTE nVariant);
    // Loads (a share of) every tile of the area into the resource cache.
    void PreloadTiles();
    void InvalidateOverlayTiles();
    // Moves the cached picture of a tile to another tile number, when a
    // tiled object changes its look.
    void SwapCachedTile(LONG nFrom, LONG nTo);
    // The variant bits of the background requests now.
    BYTE GetPrefetchVariant() const;

    // ---- Objects through the FX surface (VantorelFx.cpp) ----
    BOOL PrepareFxSurface(const RECT& rFx, DWORD dwFlags, int nDestSurface, const POINT& ptPos, const POINT& ptCenter);
    BOOL LockFxSurface(const RECT& rFx, DWORD dwFlags);
    BOOL RenderCellOnFx(CVidCell* pCell, int x, int y, DWORD dwFlags, int nTranslucency);
    BOOL RenderTextOnFx(CVidFont* pFont, const CString& sText, int x, int y, DWORD dwFlags);
    // The wall rule: fills with the colour key the object's pixels that
    // walls in front of it hide. TRUE when at least one wall was filled.
    BOOL RenderClippingPolysOnFx(LONG x, LONG y, LONG nOffsetY, const POINT& ptCenter, const RECT& rObject,
                                 BOOL bRebuild, DWORD dwFlags);
    BOOL UnlockFxSurface(DWORD dwFlags, const RECT* pFill, DWORD nExtra);
    BOOL BltFxToBack(int nDestSurface, const RECT& rFx, LONG x, LONG y, LONG nCenterX, LONG nCenterY, DWORD dwFlags);
    BOOL PrepareFxSurfaceWithGlow(const RECT& rFx, int nDestSurface, const POINT& ptPos, const POINT& ptCenter,
                                  const SIZE& sizeGlow, DWORD rgbGlow, DWORD rgbLight, DWORD dwFlags);
    // The OpenGL road of the glow (Vantorel3d.cpp): the ground glow is a
    // cell of the game's drawn through the whole FX chain before the object.
    BOOL PrepareFxSurfaceWithGlow3d(const RECT& rFx, int nDestSurface, const POINT& ptPos, const POINT& ptCenter,
                                    const SIZE& sizeGlow, DWORD rgbGlow, DWORD rgbLight, DWORD dwFlags);
    void DrawGroundGlowCell3d(int nDestSurface, const POINT& ptPos, const SIZE& sizeGlow, DWORD rgbCell, DWORD dwFlags);
    BOOL DrawPolygonOutline(const POINT* pPoints, int nCount, const RECT& rClip, DWORD rgbColor);
    BOOL DrawEllipse(const POINT& ptCenter, const SIZE& size, DWORD rgbColor);
    // A ring whose centre is an area point; pScreen, when given, gets the
    // ring as drawn, in screen coordinates.
    BOOL DrawReticle(const CVidReticleDesc& desc, DWORD rgbColor, CVidReticleDesc* pScreen);
    BOOL DrawRect(const RECT& rRect, DWORD rgbColor);
    // Whether the wall with base line (A, B) and flags hides an object
    // standing at (x, y).
    static BOOL IsWallInFront(BYTE nWallFlags, const POINT& ptA, const POINT& ptB, LONG x, LONG y, DWORD dwFlags);

    // ---- Light, day and night, weather effects, pictures (VantorelLight.cpp) ----
    DWORD GetGlobalTint() const;
    void ApplyGlobalTint();
    void SetDay();
    void SetNight();
    void DawnStep(BYTE nLevel, BOOL bAllowMovie);
    void DuskStep(BYTE nLevel, BOOL bAllowMovie);
    // The host of a session whose party is somewhere with long nights plays
    // the sunrise or sunset for everybody once per change, even from an
    // area without day and night.
    void PlaySunriseOnce(BYTE nLevel);
    void PlaySunsetOnce(BYTE nLevel);
    void OnDawnApproaching() {}
    void OnDuskApproaching() {}
    void SetWeather(DWORD rgbTint, WORD nType, WORD nStrength, WORD nLightningLevel);
    void StrikeLightning(LONG x, LONG y);
    BOOL DrawLightning(UINT nSurface, const RECT& rClip, LONG x1, LONG y1, LONG x2, LONG y2, DWORD rgbCore,
                       DWORD rgbMiddle, DWORD rgbOuter);
    // Points from A to B in steps of ten with a jitter; the count.
    static int BuildJaggedLine(POINT ptA, POINT ptB, POINT** ppPoints);
    int RenderAfterObjects(CVidMode* pMode, int nSurface);
    void AIUpdate();
    void ShowPicture(const CResRef& cBitmap, LONG nStrRef, LONG nDuration);
    void HidePicture();
    int RenderPicture(CVidMode* pMode, int nSurface);
    // lerp(from, to, t) per channel.
    static DWORD LerpColor(DWORD rgbFrom, DWORD rgbTo, LONG t);
    // The weather object whose rain and snow the view draws; null none.
    static CWeather* s_pWeather;

    CTileSet* GetTileSet(int n) const { return n >= 0 && n < NUM_TILE_SETS ? m_pTileSets[n] : nullptr; }
    CResWED* GetResWED() const { return m_pResWED; }
    BOOL IsWEDAttached() const { return m_bWEDAttached; }

    // The owning area.
    CGameArea* m_pArea;
    // Owned, while a layout is attached.
    CTileSet* m_pTileSets[NUM_TILE_SETS];
    CResWED* m_pResWED;
    // Shared, not owned.
    CVRamTileCache* m_pTileCache;
    // The mode of the last frame.
    CVidMode* m_pVidMode;
    // Set: the next frame gives back every cached tile before it draws.
    BOOL m_bRefreshTiles;
    // Nothing is drawn while clear.
    BOOL m_bViewReady;
    BOOL m_bWEDAttached;
    POINT m_ptTileOffset;
    // The base overlay's size in cells.
    LONG m_nWidthTiles;
    LONG m_nHeightTiles;
    POINT m_ptViewPos;
    RECT m_rViewport;
    // Cells holding cache slots, and the last background-request range with
    // its direction and variant bits; left -1 none.
    RECT m_rCachedCells;
    RECT m_rPrefetch;
    int m_nPrefetchDirection;
    BYTE m_nPrefetchFlags;
    LONG m_nVisibleCols;
    LONG m_nVisibleRows;
    // The area's size in pixels (its tile layout's cells times 64).
    LONG m_nAreaWidth;
    LONG m_nAreaHeight;
    LONG m_nFirstCol;
    LONG m_nFirstRow;
    POINT m_ptLastRendered;
    WORD m_wAreaType;
    BYTE m_nTileSetWanted;
    BYTE m_nTileSetLoaded;
    BOOL m_bViewportChanged;
    DWORD m_rgbAreaLight;
    CCriticalSection m_csView;
    // Copies of the game clock and its running flag, taken by AIUpdate.
    std::atomic<DWORD> m_nAnimationClock;
    std::atomic<BOOL> m_bClockRuns;

    // Scrolling.
    LONG m_nScrollX;
    LONG m_nScrollY;
    DWORD m_nLastScrollTick;
    BYTE m_nScrollRamp;
    POINT m_ptScrollTarget;
    SHORT m_nScrollTargetSpeed;
    // Set once the log has said where the glide came to rest.
    BOOL m_bGlideRestLogged;
    // Set when the view moved, or when a viewer first sees the area while the
    // listener has no place; the view's per-tick work then has the area place
    // the sound listener.
    BOOL m_bPositionChanged;
    // Screen shake, amplitudes and steps in 1/1024 pixel.
    BOOL m_bShake;
    LONG m_nShakeX;
    LONG m_nShakeY;
    LONG m_nShakeStepX;
    LONG m_nShakeStepY;

    // Light.
    DWORD m_rgbDayNight;
    DWORD m_rgbAmbient;
    DWORD m_rgbWeather;
    DWORD m_rgbFlash;
    DWORD m_rgbRain;
    // Bit 0 the day light map applies, bit 1 the night one.
    BYTE m_nLightState;
    // 255 by day, 0 by night, stepped at dawn and dusk: how much of the day
    // light map a point's tint takes.
    BYTE m_nDaylight;
    BOOL m_bMoviePlayed;

    // Weather effects.
    WORD m_nLightningLevel;
    WORD m_nRainStrength;
    WORD m_bRain;
    WORD m_nSnowStrength;
    LONG m_nLightningCountdown;
    LONG m_nFlashTicks;
    BOOL m_bStrike;
    BOOL m_bFlashEnd;
    LONG m_nStrikeChance;
    BOOL m_bBolt;
    LONG m_nBoltTicks;
    POINT m_ptBolt;
    CSound m_sndThunder;

    // Picture display.
    CVidBitmap m_vbPicture;
    LONG m_strrefPicture;
    BOOL m_bPicture;
    LONG m_nPictureRequests;
    LONG m_nPictureEnd;

private:
    // The tile set of an overlay, loaded from the layout's record.
    BOOL LoadTileSet(int nOverlay, CTileSet* pSet, BOOL bRequired);
    // The first cell and the offset of a view coordinate.
    static void FirstCell(LONG nPos, LONG* pCell, LONG* pOffset);
    static LONG CellsAcross(LONG nWidth, LONG nOffset);
    // One cell of the frame at screen point (x, y).
    void RenderCell(CVidMode* pMode, int nSurface, LONG nColumn, LONG nRow, LONG x, LONG y, DWORD nClock,
                    CVisibilityMap* pVisibility, BOOL bRainTiles);
    // Calls fn(tile set, tile number) for each tile of a cell that holds a
    // slot; with bRequests also the secondary tile beneath an overlay.
    template <class F>
    void ForEachCellTile(LONG nColumn, LONG nRow, BOOL bRequests, F fn);
    void RequestRange(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, BYTE nVariant, DWORD nPriority,
                      const RECT* pSkip);
    void CancelRange(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, BYTE nVariant);
    void EdgeStrips(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, int nDirection, RECT* pStrips, int* pCount) const;
    // Shake: the frame's displacement and the step after it.
    void BeginShake(POINT* pSaved);
    void EndShake(const POINT& ptSaved);
    // Screen rectangle of the view as a clip for outlines: right and bottom
    // less one.
    RECT OutlineClip() const;
    DWORD OutlineColor(DWORD rgb) const;
    BOOL FadedOut() const;

    BOOL m_bRainDrawn;
};
