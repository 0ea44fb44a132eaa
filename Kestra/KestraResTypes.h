// The game's resource classes: thin typed resources that check a file's
// signature and version when demanded and hand out records inside the bytes.
// The formats belong to the subsystems that read them (areas, interface,
// items and spells); these classes only make sure that every record they
// hand out lies inside the bytes.
#pragma once

#include <utility>
#include <vector>

#include "res/TkResHandle.h"
#include "res/TkResTyped.h"
#include "res/TkResTypes.h"

// The game's half of the resource factory. TRUE when the type is one of the
// game's (pRes is then its new object, null only when memory runs out);
// FALSE for every other type, which the engine makes.
BOOL CreateKestraResObject(WORD nType, CRes*& pRes);

// A resource of one signature and version and no records of its own.
class CResSigned : public CResTyped {
public:
    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);

protected:
    // szSignature2 is a second signature the type also accepts, or null.
    CResSigned(const char* szSignature, const char* szSignature2, const char* szVersion);

private:
    const char* m_szSignature;
    const char* m_szSignature2;
    const char* m_szVersion;
};

class CResCRE : public CResSigned {
public:
    CResCRE() : CResSigned("CRE ", nullptr, "V9.0") {}
};
class CResArea : public CResSigned {
public:
    CResArea() : CResSigned("AREA", nullptr, "V1.0") {}
};
class CResDLG : public CResSigned {
public:
    CResDLG() : CResSigned("DLG ", nullptr, "V1.0") {}
};
class CResGame : public CResSigned {
public:
    CResGame() : CResSigned("GAME", nullptr, "V1.1") {}
};
// Old "STORV1.0" stores arrive converted.
class CResStore : public CResSigned {
public:
    CResStore() : CResSigned("STOR", "STOO", "V9.0") {}
};
class CResWorldMap : public CResSigned {
public:
    CResWorldMap() : CResSigned("WMAP", nullptr, "V1.0") {}
};
class CResEffect : public CResSigned {
public:
    CResEffect() : CResSigned("EFF ", nullptr, "V2.0") {}
};
class CResCHR : public CResSigned {
public:
    CResCHR() : CResSigned("CHR ", nullptr, "V1.0") {}
};

// Resources that are only marked parsed when they have bytes.
class CResPlainText : public CResTyped {
public:
    BYTE* Demand();
    int Release();
};
class CResINI : public CResTyped {
public:
    BYTE* Demand();
    int Release();
};

// Tile layouts of areas (type 1001, "WED ", "V1.3"). Parsing checks every
// table the layout names before anything is handed out: the overlays the view
// draws with their tile maps and tile index ranges, the tiled objects ("doors") with
// their tile lists and polygon lists, and the wall groups, polygons,
// vertices and polygon index table; a layout with any of them outside its
// bytes, or naming a cell, polygon or vertex that does not exist, is refused
// whole.
class CResWED : public CResTyped {
public:
    static constexpr DWORD HEADER_SIZE = 32;
    static constexpr DWORD OVERLAY_SIZE = 24;
    static constexpr DWORD SECONDARY_SIZE = 20;
    static constexpr DWORD DOOR_SIZE = 26;
    static constexpr DWORD TILE_SIZE = 10;
    static constexpr DWORD POLYGON_SIZE = 18;
    static constexpr DWORD VERTEX_SIZE = 4;
    static constexpr DWORD WALL_GROUP_SIZE = 4;
    // A polygon list of a tiled object with this count has no polygons.
    static constexpr WORD NO_POLYGONS = 0xFFFF;
    // The overlays an area view draws: the base and four beneath it.
    static constexpr DWORD VIEW_OVERLAYS = 5;
    // Wall groups cover blocks of this many area pixels.
    static constexpr LONG WALL_GROUP_WIDTH = 640;
    static constexpr LONG WALL_GROUP_HEIGHT = 480;

    CResWED();

    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);

    // The 24-byte overlay record i.
    const BYTE* GetOverlay(DWORD i) const;
    // The 10-byte tile-map entry of an overlay at (x, y), or number n.
    const BYTE* GetTile(const BYTE* pOverlay, LONG x, LONG y) const;
    const BYTE* GetTileByIndex(const BYTE* pOverlay, LONG n) const;
    // The same entry of overlay 0, for the tiled objects that keep their
    // state in it; null outside the overlay.
    BYTE* GetBaseTileForUpdate(LONG n);
    // The overlay's 16-bit tile index table; GetBytesFrom bounds it.
    const BYTE* GetTileIndexTable(const BYTE* pOverlay) const;
    DWORD GetDoorCount() const;
    // The 26-byte door record i (taken modulo 65536).
    const BYTE* GetDoor(DWORD i) const;
    const BYTE* GetDoors() const;
    const BYTE* GetDoorTileCells() const;
    // The first tiled object whose name, read as a resource name, is cName;
    // -1 for none.
    LONG FindDoor(const CResRef& cName) const;
    // Entry nPosition of the tiled objects' tile list: a cell of overlay 0.
    BOOL GetDoorTileCell(DWORD nPosition, WORD& nCell) const;
    // The primary or secondary polygon list of tiled object i, and its
    // count (0 for none); the polygons' flags change with the object's look.
    BYTE* GetDoorPolygons(DWORD i, BOOL bSecondary, WORD& nCount);
    const BYTE* GetPolygonIndexTable() const;
    DWORD GetWallPolygonCount() const;
    const BYTE* GetWallGroups() const { return m_pWallGroups; }
    const BYTE* GetPolygons() const { return m_pPolygons; }
    const BYTE* GetVertices() const { return m_pVertices; }
    // The bytes from p to the end of this layout's copy; 0 when p does not
    // point into it.
    DWORD GetBytesFrom(const void* p) const;

private:
    // The bytes at an offset held in a field, when the offset lies inside.
    const BYTE* At(DWORD nOffset) const;
    BOOL IsOverlay(const BYTE* pOverlay) const;
    // The checks of Parse, on the bytes before they are taken; each names
    // what failed in sError.
    BOOL CheckOverlays(const BYTE* pData, DWORD nSize, CString& sError) const;
    BOOL CheckDoors(const BYTE* pData, DWORD nSize, CString& sError) const;
    // Answers in nPolygons the wall polygons in use (those the wall groups
    // and the tiled objects name), each checked.
    BOOL CheckWalls(const BYTE* pData, DWORD nSize, DWORD& nPolygons, CString& sError) const;
    // The tiled objects write into the layout's own bytes (the base tiles'
    // flags, their polygons' flags): what they write must not land on a
    // table the layout is read by.
    BOOL CheckWrites(const BYTE* pData, DWORD nSize, DWORD nPolygons, CString& sError) const;
    BOOL CheckPolygons(const BYTE* pData, DWORD nSize, DWORD nOffset, DWORD nCount, CString& sError) const;

    const BYTE* m_pHeader;
    const BYTE* m_pOverlays;
    const BYTE* m_pSecondaryHeader;
    const BYTE* m_pWallGroups;
    const BYTE* m_pPolygons;
    const BYTE* m_pVertices;
    DWORD m_nWallPolygons;
    // The tiled objects by name (then by place), made when the layout is
    // parsed: an area binds each of its doors and tiled objects by name.
    std::vector<std::pair<CResRef, DWORD>> m_aDoorsByName;
    // The layout's own copy of the bytes, made when it is parsed: what the
    // area changes stays with the area that demands it.
    std::vector<BYTE> m_aBytes;
};

// Panel layouts of screens (type 1002, "TKUI", "V1  ").
class CResUI : public CResTyped {
public:
    CResUI();

    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);

    // The count the header states; 0 when not parsed.
    DWORD GetPanelCount() const;
    // The 28-byte panel record i; null when i is past the count or the
    // record does not lie wholly inside the bytes.
    const BYTE* GetPanel(DWORD i) const;
    // 0 when the panel record is not there.
    WORD GetControlCount(DWORD nPanel) const;
    // The control record j of a panel: null unless its table entry and at
    // least its 14-byte common part lie inside the bytes; GetBytesFrom
    // bounds its extension.
    const BYTE* GetControl(DWORD nPanel, DWORD j) const;

private:
    const BYTE* m_pHeader;
    DWORD m_nPanelTable;
    DWORD m_nControlTable;
};

// Items (type 1005) and spells (type 1006): abilities and their effects.
class CResAbilities : public CResTyped {
public:
    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);

    WORD GetAbilityCount() const;
    const BYTE* GetAbility(LONG i) const;
    // Copies ability record i (nSize bytes, the record's size) for a reader
    // that keeps it past its demand; FALSE, pOut untouched, when there is
    // none or nSize is not the record's size.
    BOOL CopyAbility(LONG i, BYTE* pOut, DWORD nSize) const;
    WORD GetAbilityEffectCount(LONG i) const;
    // The 48-byte effect record j of ability i.
    const BYTE* GetAbilityEffect(LONG i, LONG j) const;
    // -1 when not parsed.
    LONG GetGlobalEffectCount() const;
    const BYTE* GetGlobalEffect(LONG i) const;

protected:
    CResAbilities(const char* szSignature, DWORD nAbilitySize);

private:
    const BYTE* Effect(DWORD nIndex) const;

    const char* m_szSignature;
    DWORD m_nAbilitySize;
    const BYTE* m_pHeader;
    const BYTE* m_pAbilities;
    DWORD m_nEffectTable;
};

class CResItem : public CResAbilities {
public:
    CResItem() : CResAbilities("ITM ", 56) {}
};
class CResSpell : public CResAbilities {
public:
    CResSpell() : CResAbilities("SPL ", 40) {}
};

typedef CResHandleOf<CResArea, CRES_TYPE_ARE> CResHandleARE;
typedef CResHandleOf<CResWED, CRES_TYPE_WED> CResHandleWED;
typedef CResHandleOf<CResUI, CRES_TYPE_CHU> CResHandleCHU;
typedef CResHandleOf<CResItem, CRES_TYPE_ITM> CResHandleITM;
typedef CResHandleOf<CResCRE, CRES_TYPE_CRE> CResHandleCRE;
typedef CResHandleOf<CResDLG, CRES_TYPE_DLG> CResHandleDLG;
typedef CResHandleOf<CResGame, CRES_TYPE_GAM> CResHandleGAM;
typedef CResHandleOf<CResStore, CRES_TYPE_STO> CResHandleSTO;
typedef CResHandleOf<CResWorldMap, CRES_TYPE_WMP> CResHandleWMP;
typedef CResHandleOf<CResCHR, CRES_TYPE_CHR> CResHandleCHR;
// The text that goes with an exported character (".RES").
typedef CResHandleOf<CResPlainText, CRES_TYPE_RES> CResHandleText;
