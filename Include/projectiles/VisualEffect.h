// Visual effects in an area: a CVisualEffect, made from a VEF resource, moves
// toward a destination and drives its overlays, each a CVEFVidCell made from
// a VVC resource (one or two looping cells with a facing, an offset from the
// owner and a height). Projectiles carry one along their flight; creatures
// keep one for their overlays.
//
// Ownership: both are area objects reached through the registry; an overlay
// belongs to the visual effect whose child list names it.
//
// Threads: the update thread moves them; the main thread draws.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "objects/GameObject.h"
#include "res/TkResHandle.h"
#include "res/TkResRef.h"
#include "res/TkResTypes.h"
#include "video/image/TkVidBitmap.h"

class CResBinary;
class CVidCell;

// One component of a VEF: kept, not played.
struct CVEFComponent {
    static constexpr DWORD SIZE = 224;
    DWORD m_aHead[4];
    CResRef m_cResRef;
    DWORD m_aValues[50];
};

class CVEFVidCell : public CGameObject {
public:
    // The fields a VVC must hold.
    static constexpr DWORD VVC_SIZE = 0x5C;
    static constexpr LONG FRAME_RATE_DEFAULT = 15;

    static constexpr DWORD DISPLAY_TWO_CELLS = 0x4;
    static constexpr DWORD DISPLAY_MIRROR_X = 0x10;
    static constexpr DWORD DISPLAY_MIRROR_Y = 0x20;
    static constexpr DWORD DISPLAY_TINT = 0x10000;
    static constexpr DWORD STATE_LOOP = 0x1;
    static constexpr DWORD STATE_LIGHT_SPOT = 0x2;
    static constexpr DWORD STATE_FOLLOW_HEIGHT = 0x4;
    static constexpr DWORD STATE_VISIBLE = 0x8;
    static constexpr DWORD STATE_BITMAP_PALETTE = 0x10;
    static constexpr DWORD STATE_FINISHED = 0x20;
    static constexpr DWORD FACE_TOWARD_DESTINATION = 0x1;
    static constexpr DWORD FACE_AS_GIVEN = 0x2;

    CVEFVidCell();
    // Leaves the area and the registry.
    ~CVEFVidCell() override;

    // An overlay from a VVC's bytes; null when they are too short to hold
    // its fields.
    static CVEFVidCell* FromData(const BYTE* pData, DWORD nSize, const CResRef& cName);
    // Registers and places the overlay; a duration counts from the owner's
    // update count. Deletes it and answers FALSE when it cannot be
    // registered.
    BOOL Place(CGameArea* pArea, const POINT& pt, LONG nHeight, BYTE nListType, LONG nOwnerCount);
    void UpdateFacing(const POINT& ptOwner, const POINT& ptOwnerPrevious, const POINT& ptOwnerDestination,
                      LONG nFacing);
    void UpdatePosition(const POINT& ptOwner);
    // The frame step for the owner's update count; TRUE when the frame
    // moved.
    BOOL AdvanceFrame(LONG nTick);
    // Turns the cells to a facing's sequence when it is not the one shown.
    void SetFacing(LONG nFacing);
    // The cell sequence that shows a facing.
    SHORT GetSequenceForFacing(LONG nFacing) const;
    // The rotation of a point by a facing, in sixteenths of a turn.
    static POINT Turn(const POINT& pt, LONG nFacing);
    // The rectangle drawn and the point in it that stands at the position:
    // cell 1's frame, joined by cell 2's or by the light spot.
    void GetFrameRect(RECT& rFrame, POINT& ptCenter);
    // Through the area view's FX surface, where the area shows it.
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;

    CResRef m_cResMain;
    CResRef m_cResSecond;
    DWORD m_dwDisplayFlags;
    DWORD m_dwUnused1;
    DWORD m_dwStateFlags;
    DWORD m_dwUnused2;
    LONG m_nOffsetX;
    LONG m_nOffsetY;
    DWORD m_dwOffsetFlags;
    LONG m_nFrameRate;
    LONG m_nFacingCount;
    LONG m_nFacingStart;
    DWORD m_dwFacingMode;
    CResRef m_cResBitmap;
    LONG m_nHeight;
    LONG m_nLightWidth;
    LONG m_nLightHeight;
    DWORD m_nLightIntensity;
    // -1: no limit; else the owner's update count at which it ends.
    LONG m_nDuration;
    CResRef m_cResName;
    // Owned; null when its name is empty.
    CVidCell* m_pCell1;
    CVidCell* m_pCell2;
    // The colours cell 1 is drawn in with STATE_BITMAP_PALETTE.
    CVidBitmap m_paletteBitmap;
    BOOL m_bDone;
    // The facing the owner gives it, and the one whose sequence the cells
    // show (-1 until the first draw): drawing turns the cells to the first.
    LONG m_nFacing;
    LONG m_nShownFacing;
    BYTE m_terrainTable[16];
};

class CVisualEffect : public CGameObject {
public:
    CVisualEffect();
    // Deletes the overlays it can have; its own id is Remove's.
    ~CVisualEffect() override;

    // Makes, registers and places the named effect; its id, or
    // INVALID_INDEX when nothing was made. A destination of (-1, -1) keeps
    // it at its point.
    static LONG CreateFromResource(const CResRef& cName, CGameArea* pArea, const POINT& pt, LONG nValue,
                                   const POINT& ptDestination, LONG nHeight);
    // A visual effect from a VEF's bytes; null when a table lies outside
    // them or the header does not fit.
    static CVisualEffect* FromData(const BYTE* pData, DWORD nSize);
    BOOL Place(CGameArea* pArea, const POINT& pt, LONG nHeight, BYTE nListType);
    void AIUpdate() override;
    // The destination becomes the position of the object the effect is tied
    // to (its creation value) while that object stands in the effect's area.
    void FollowTiedObject();
    void MoveToward(const POINT& ptDestination);
    // Restarts a finished overlay of the name, else adds one; TRUE for a
    // restart.
    BOOL AddVVC(const CResRef& cName);
    void RemoveVVC(const CResRef& cName);
    void FinishVVCs();
    // Adds the overlays the components name (those with a VVC resource).
    void AddComponentOverlays();
    // Leaves the area and the registry, and is deleted once unregistered.
    void Remove();

    LONG m_nHeaderValue1;
    LONG m_nSpeed;
    LONG m_nHeaderValue3;
    LONG m_nOffsetX;
    LONG m_nOffsetY;
    LONG m_nOffsetDecay;
    // Bit 0: overlays that follow a height follow this object's.
    DWORD m_dwFlags;
    // The overlays' ids.
    CListCore<LONG, LONG> m_lChildren;
    CTypedPtrList<CPtrList, CVEFComponent*> m_lComponents;
    POINT m_ptDestination;
    LONG m_nValue;
    POINT m_ptExact;
    POINT m_ptPrevious;
    LONG m_nUpdateCount;
    LONG m_nFacing;
    POINT m_ptStep;
    BYTE m_terrainTable[16];

private:
    // Takes a child out of the list and deletes it.
    void DeleteChild(POSITION pos, LONG nId);
};

class CResHandleVVC : public CResHandleOf<CResBinary, CRES_TYPE_VVC> {
public:
    CVEFVidCell* CreateVidCell();
};

class CResHandleVEF : public CResHandleOf<CResBinary, CRES_TYPE_VEF> {
public:
    CVisualEffect* CreateVisualEffect();
};
