/*
 * Switches an object made of map tiles, looked up as a door in the area's layout, between a
 * primary and a secondary look. The wanted state is an atomic value, and UpdateTiles later carries
 * it into the layout's tile flags, the view's cached tiles and the wall polygons. Initialize has
 * to bind the object to a layout first; without a valid index the other steps do nothing.
 */
#include "areas/TiledObject.h"

#include "KestraBytes.h"
#include "KestraResTypes.h"
#include "WinDebug.h"
#include "areas/Vantorel.h"

namespace {

// Tiled-object entry fields of the layout.
const DWORD ENTRY_FIRST_TILE = 10;
const DWORD ENTRY_TILE_COUNT = 12;
// Tile-map entry fields.
const DWORD TILE_FIRST_INDEX = 0;
const DWORD TILE_ALTERNATE = 4;
const DWORD TILE_FLAGS = 8;
// The wall polygon's flag byte and its "not drawn" bit.
const DWORD POLYGON_FLAGS = 8;
const BYTE POLYGON_HIDDEN = 0x02;

using KestraBytes::WordAt;

}  // namespace

CTiledObject::CTiledObject()
    : m_posList(nullptr),
      m_nIndex(-1),
      m_pResWED(nullptr),
      m_wWantedState(STATE_PRIMARY),
      m_wCurrentState(STATE_PRIMARY) {}

// Binds the object to a layout and starts from the primary state, with polygons to match. If
// nWantedState differs, the next UpdateTiles makes the switch.
BOOL CTiledObject::Initialize(CResWED* pResWED, const CResRef& cId, POSITION posList, WORD nWantedState) {
    m_pResWED = pResWED;
    m_posList = posList;
    m_resId = cId;
    m_nIndex = -1;
    if (pResWED != nullptr) m_nIndex = pResWED->FindDoor(cId);
    m_wWantedState.store(nWantedState, std::memory_order_relaxed);
    m_wCurrentState = STATE_PRIMARY;
    if (m_nIndex < 0) {
        PlatformLog("Tiled object %s is not in the area's tile layout; its tiles stay as they are",
                    static_cast<LPCSTR>(cId.GetResRefString()));
        return FALSE;
    }
    SetPrimaryPolygons(TRUE);
    SetSecondaryPolygons(FALSE);
    return TRUE;
}

// Finds the same object in another layout and keeps the wanted state. As the current state falls
// back to primary, a secondary object is applied anew to the new layout's tiles.
BOOL CTiledObject::SetTileLayout(CResWED* pResWED) {
    return Initialize(pResWED, m_resId, m_posList, m_wWantedState.load(std::memory_order_relaxed));
}

void CTiledObject::SetPolygons(BOOL bSecondary, BOOL bStand) {
    if (m_pResWED == nullptr || m_nIndex < 0) return;
    WORD nCount = 0;
    BYTE* pPolygons = m_pResWED->GetDoorPolygons(static_cast<DWORD>(m_nIndex), bSecondary, nCount);
    for (WORD i = 0; i < nCount; i++) {
        BYTE& nFlags = pPolygons[i * CResWED::POLYGON_SIZE + POLYGON_FLAGS];
        // Only the hidden bit changes: 0x81 becomes 0x83 when hidden and 0x81 again when shown.
        nFlags = bStand ? static_cast<BYTE>(nFlags & ~POLYGON_HIDDEN) : static_cast<BYTE>(nFlags | POLYGON_HIDDEN);
    }
}

void CTiledObject::SetPrimaryPolygons(BOOL bStand) { SetPolygons(FALSE, bStand); }

void CTiledObject::SetSecondaryPolygons(BOOL bStand) { SetPolygons(TRUE, bStand); }

void CTiledObject::UpdateTiles(CVantorel* pView) {
    // Read once, so that the checks and the assignment below use the same value even if another
    // thread stores a new one meanwhile.
    const WORD nWanted = m_wWantedState.load(std::memory_order_relaxed);
    if (m_pResWED == nullptr || m_nIndex < 0 || nWanted == m_wCurrentState) return;
    if (nWanted != STATE_PRIMARY && nWanted != STATE_SECONDARY) return;
    // Set before the tiles are touched, so tiles that cannot be updated are not tried again on
    // each call.
    m_wCurrentState = nWanted;
    const BYTE* pEntry = m_pResWED->GetDoor(static_cast<DWORD>(m_nIndex));
    const BYTE* pBase = m_pResWED->GetOverlay(0);
    const BYTE* pIndexTable = m_pResWED->GetTileIndexTable(pBase);
    if (pEntry != nullptr) {
        const DWORD nFirst = WordAt(pEntry + ENTRY_FIRST_TILE);
        const DWORD nCount = WordAt(pEntry + ENTRY_TILE_COUNT);
        for (DWORD n = nFirst; n < nFirst + nCount; n++) {
            WORD nCell = 0;
            // A refused lookup ends the loop, while a cell without a tile record below is merely
            // skipped.
            if (!m_pResWED->GetDoorTileCell(n, nCell)) break;
            BYTE* pTile = m_pResWED->GetBaseTileForUpdate(nCell);
            if (pTile == nullptr) continue;
            pTile[TILE_FLAGS] = static_cast<BYTE>(m_wCurrentState);
            pTile[TILE_FLAGS + 1] = 0;
            const DWORD nSlot = WordAt(pTile + TILE_FIRST_INDEX);
            // Slot 5 occupies bytes 10 and 11, so 12 bytes must remain from the table's start. The
            // tile's flag is already written by now; skipping loses only the swap of the cached
            // tile.
            if (pView == nullptr || pIndexTable == nullptr || m_pResWED->GetBytesFrom(pIndexTable) < (nSlot + 1) * 2) {
                continue;
            }
            const LONG nPrimary = WordAt(pIndexTable + nSlot * 2);
            // Read as signed, so 0xFFFF becomes -1, whereas the primary number stays within 0 to
            // 65535.
            const LONG nAlternate = static_cast<SHORT>(WordAt(pTile + TILE_ALTERNATE));
            if (m_wCurrentState == STATE_PRIMARY) {
                // The outgoing tile is passed first, the incoming one second.
                pView->SwapCachedTile(nAlternate, nPrimary);
            } else {
                pView->SwapCachedTile(nPrimary, nAlternate);
            }
        }
    }
    SetPrimaryPolygons(m_wCurrentState == STATE_PRIMARY);
    SetSecondaryPolygons(m_wCurrentState == STATE_SECONDARY);
}
