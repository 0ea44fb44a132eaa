// The view's tile layout: attaching and detaching it with its tile sets, and
// the swap between an area's day and night layouts.
#include "areas/Vantorel.h"

#include <new>

#include "KestraBytes.h"
#include "KestraResTypes.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "areas/TileSet.h"

namespace {

// Overlay record fields.
const DWORD OVERLAY_TILESET = 4;

using KestraBytes::WordAt;

// Returns a temporary that lives until the end of the full expression, so its LPCSTR may be passed
// to a log call but not kept.
CString NameOf(const CResRef& cName) { return cName.GetResRefString(); }

}  // namespace

// Wanted and loaded tile set start out equal, so SwapTileLayout does nothing until one of them
// changes.
CVantorel::CVantorel()
    : m_pArea(nullptr),
      m_pTileSets{},
      m_pResWED(nullptr),
      m_pTileCache(nullptr),
      m_pVidMode(nullptr),
      m_bRefreshTiles(FALSE),
      m_bViewReady(FALSE),
      m_bWEDAttached(FALSE),
      m_ptTileOffset{0, 0},
      m_nWidthTiles(0),
      m_nHeightTiles(0),
      m_ptViewPos{0, 0},
      m_rViewport{0, 0, 0, 0},
      m_rCachedCells{-1, -1, -1, -1},
      m_rPrefetch{-1, -1, -1, -1},
      m_nPrefetchDirection(0),
      m_nPrefetchFlags(0),
      m_nVisibleCols(0),
      m_nVisibleRows(0),
      m_nAreaWidth(0),
      m_nAreaHeight(0),
      m_nFirstCol(0),
      m_nFirstRow(0),
      m_ptLastRendered{0, 0},
      m_wAreaType(0),
      m_nTileSetWanted(TILESET_DAY),
      m_nTileSetLoaded(TILESET_DAY),
      m_bViewportChanged(FALSE),
      m_rgbAreaLight(RGB_WHITE),
      m_nAnimationClock(0),
      m_bClockRuns(FALSE),
      m_nScrollX(0),
      m_nScrollY(0),
      m_nLastScrollTick(GetTickCount()),
      m_nScrollRamp(0),
      m_ptScrollTarget{-1, -1},
      m_nScrollTargetSpeed(0),
      m_bGlideRestLogged(FALSE),
      m_bPositionChanged(TRUE),
      m_bShake(FALSE),
      m_nShakeX(0),
      m_nShakeY(0),
      m_nShakeStepX(0),
      m_nShakeStepY(0),
      m_rgbDayNight(RGB_WHITE),
      m_rgbAmbient(110 | (110 << 8) | (110 << 16)),
      m_rgbWeather(RGB_WHITE),
      m_rgbFlash(0),
      m_rgbRain(110 | (110 << 8) | (110 << 16)),
      m_nLightState(LIGHT_DAY),
      m_nDaylight(255),
      m_bMoviePlayed(FALSE),
      m_nLightningLevel(0),
      m_nRainStrength(0),
      m_bRain(0),
      m_nSnowStrength(0),
      m_nLightningCountdown(-1),
      m_nFlashTicks(0),
      m_bStrike(FALSE),
      m_bFlashEnd(FALSE),
      m_nStrikeChance(1),
      m_bBolt(FALSE),
      m_nBoltTicks(-1),
      m_ptBolt{0, 0},
      m_strrefPicture(-1),
      m_bPicture(FALSE),
      m_nPictureRequests(0),
      m_nPictureEnd(-1),
      m_bRainDrawn(FALSE) {}

CVantorel::~CVantorel() { DetachWED(); }

// Fills pSet from the tile set named in the overlay record. The result tells AttachWED whether it
// may go on: an optional overlay that is absent or has no tiles still gives TRUE and leaves the
// set empty, whereas the required one gives FALSE.
BOOL CVantorel::LoadTileSet(int nOverlay, CTileSet* pSet, BOOL bRequired) {
    const BYTE* pOverlay = m_pResWED->GetOverlay(static_cast<DWORD>(nOverlay));
    if (pOverlay == nullptr) return !bRequired;
    CResRef cName;
    cName.AssignBytes(pOverlay + OVERLAY_TILESET);
    const DWORD nID = g_pTalvik != nullptr ? g_pTalvik->cDimm.GetResID(cName, CRES_TYPE_TIS) : CRES_ID_NONE;
    if (nID == CRES_ID_NONE) {
        if (bRequired) PlatformLog("Tile set %s not found", static_cast<LPCSTR>(NameOf(cName)));
        return !bRequired;
    }
    // In areas with weather, an optional overlay is paired with the set whose name has the rain
    // suffix, if that exists; otherwise it is loaded alone below. g_pTalvik cannot be null here,
    // as nID would then be CRES_ID_NONE.
    if ((m_wAreaType & AREA_TYPE_WEATHER) != 0 && !bRequired) {
        CResRef cRain = cName;
        const char szSuffix[2] = {RAIN_RESREF_SUFFIX, 0};
        cRain.Append(szSuffix);
        const DWORD nRainID = g_pTalvik->cDimm.GetResID(cRain, CRES_TYPE_TIS);
        if (nRainID != CRES_ID_NONE) {
            pSet->Load(nID, cName, nRainID, cRain);
            return TRUE;
        }
    }
    if (!pSet->Load(nID, cName, 0, CResRef()) && bRequired) {
        PlatformLog("Tile set %s has no tiles", static_cast<LPCSTR>(NameOf(cName)));
        return FALSE;
    }
    return TRUE;
}

// Takes on a layout, reads its size from overlay 0 and creates one tile set per overlay. A failure
// after the null check goes through DetachWED, so the view ends up with either a complete layout
// or none.
BOOL CVantorel::AttachWED(CResWED* pResWED, WORD wAreaType, BYTE /*nTileSet*/) {
    if (pResWED == nullptr) {
        PlatformLog("An area view was given no tile layout");
        return FALSE;
    }
    if (m_bWEDAttached) DetachWED();
    m_pResWED = pResWED;
    m_wAreaType = wAreaType;
    // Set before anything can fail, because DetachWED does nothing while this is FALSE and the
    // clean-up below depends on it.
    m_bWEDAttached = TRUE;
    const BYTE* pBase = nullptr;
    // Brings the data into memory; the matching Release is in DetachWED.
    if (pResWED->Demand() != nullptr) pBase = pResWED->GetOverlay(0);
    if (pBase == nullptr) {
        // The resource manager or the layout's parse has said why, once.
        PlatformLogOnce("Tile layout %s was refused; the area view has no tiles",
                        static_cast<LPCSTR>(NameOf(pResWED->GetResRef())));
        DetachWED();
        return FALSE;
    }
    m_nWidthTiles = WordAt(pBase);
    m_nHeightTiles = WordAt(pBase + 2);
    m_nAreaWidth = m_nWidthTiles * CELL_SIZE;
    m_nAreaHeight = m_nHeightTiles * CELL_SIZE;
    for (int i = 0; i < NUM_TILE_SETS; i++) {
        m_pTileSets[i] = new (std::nothrow) CTileSet();
        // Only overlay 0, the base layer, is required. The new set is stored in the array before
        // loading, so DetachWED also deletes one whose loading failed.
        if (m_pTileSets[i] == nullptr || !LoadTileSet(i, m_pTileSets[i], i == 0)) {
            PlatformLog("Tile layout %s: the tiles of overlay %d cannot be had",
                        static_cast<LPCSTR>(NameOf(pResWED->GetResRef())), i);
            DetachWED();
            return FALSE;
        }
    }
    return TRUE;
}

// Undoes AttachWED and returns FALSE if nothing was attached. The prefetch is cancelled and the
// tile cache released first, while layout and tile sets still exist.
BOOL CVantorel::DetachWED() {
    if (!m_bWEDAttached) return FALSE;
    m_bViewReady = FALSE;
    CancelPrefetch(m_nPrefetchFlags);
    ReleaseTileCache();
    if (m_pResWED != nullptr) {
        // Balances the Demand of AttachWED, then withdraws the request. Anyone who wants to attach
        // the same layout again has to call Request anew.
        m_pResWED->Release();
        m_pResWED->CancelRequest();
    }
    for (CTileSet*& pSet : m_pTileSets) {
        delete pSet;
        pSet = nullptr;
    }
    m_pResWED = nullptr;
    m_bWEDAttached = FALSE;
    m_nWidthTiles = 0;
    m_nHeightTiles = 0;
    return TRUE;
}

// Passes the cache on to the tile sets that exist now. Sets created later start without one, so
// this has to be called again after each AttachWED.
BOOL CVantorel::SetTileCache(CVRamTileCache* pTileCache) {
    if (pTileCache == nullptr) return FALSE;
    m_pTileCache = pTileCache;
    for (CTileSet* pSet : m_pTileSets) {
        if (pSet != nullptr) pSet->m_pTileCache = pTileCache;
    }
    return TRUE;
}

// Replaces the layout with its day or night counterpart when the wanted tile set differs from the
// loaded one, in areas of the extended night type only. If the new layout cannot be attached, the
// old one is put back.
void CVantorel::SwapTileLayout() {
    if ((m_wAreaType & AREA_TYPE_EXTENDED_NIGHT) == 0 || m_nTileSetWanted == m_nTileSetLoaded) return;
    if (g_pTalvik == nullptr || m_pResWED == nullptr) return;
    const BYTE nWanted = m_nTileSetWanted;
    // Kept here because DetachWED clears m_pResWED, while the old layout is still needed to fall
    // back on or to release.
    CResWED* pOld = m_pResWED;
    const CResRef cOldName = pOld->GetResRef();
    CString sName = NameOf(cOldName);
    if (nWanted & TILESET_NIGHT) {
        // The two names differ by one trailing character: AREA1 gains the suffix for the night,
        // and the six-character night name is cut back to its first five by day.
        sName += NIGHT_RESREF_SUFFIX;
    } else if (sName.IsEmpty() || sName[sName.GetLength() - 1] != NIGHT_RESREF_SUFFIX) {
        PlatformLogOnce("Tile layout %s is no night layout; the view keeps it by day", static_cast<LPCSTR>(sName));
        m_nTileSetLoaded = nWanted;
        return;
    } else {
        sName = sName.Left(sName.GetLength() - 1);
    }
    const CResRef cNewName(sName);
    CResWED* pNew = dynamic_cast<CResWED*>(g_pTalvik->cDimm.GetResObject(cNewName, CRES_TYPE_WED, FALSE));
    // Whatever happens, this swap is not tried again until the time of day
    // asks for another layout.
    m_nTileSetLoaded = nWanted;
    // Checked before detaching, so a missing counterpart leaves the current view untouched.
    if (pNew == nullptr) {
        PlatformLogOnce("Tile layout %s does not exist; the view keeps %s", static_cast<LPCSTR>(NameOf(cNewName)),
                        static_cast<LPCSTR>(NameOf(cOldName)));
        return;
    }
    DetachWED();
    pNew->Request();
    // Whichever layout is not used goes back to the resource manager: the new one if attaching
    // fails, the old one if it succeeds.
    if (!AttachWED(pNew, m_wAreaType, nWanted)) {
        g_pTalvik->cDimm.ReleaseResObject(pNew);
        // DetachWED cancelled the old layout's request, so it is asked for again before being
        // attached. If this fails too, the view stays without a layout and is not marked ready.
        pOld->Request();
        if (!AttachWED(pOld, m_wAreaType, nWanted)) return;
        pNew = pOld;
    } else {
        g_pTalvik->cDimm.ReleaseResObject(pOld);
    }
    // pNew is by now the layout really attached, which may be the old one, so area and view refer
    // to the same data.
    if (m_pArea != nullptr) m_pArea->SetTileLayout(pNew);
    // AttachWED created new tile sets that do not know the cache yet.
    if (m_pTileCache != nullptr) SetTileCache(m_pTileCache);
    // Both flags are needed after the swap: the cached tiles belong to deleted sets, and DetachWED
    // had marked the view as not ready.
    m_bRefreshTiles = TRUE;
    m_bViewReady = TRUE;
}
