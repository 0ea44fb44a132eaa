// What the monster families drawn from west cells and their east twins share:
// the current cell, group and facing; which cell a facing draws and whether
// it is mirrored, parameterised by the directions a group stores, the mirror
// threshold and whether the family has east files at all; the frame steps;
// the colour operations in their range and whole-cell forms; the palette and
// name queries; and the drawing passes through the area view's FX surface.
//
// "Sprite Mirror" is read once, when the object is built: with it on no east
// file is ever bound and the facings above the threshold are drawn as the
// west cells mirrored, for the object's whole life. A family without east
// files mirrors those facings whatever the option says.
//
// A prefix that the settings leave empty binds no file at all through
// BindCell: such an id is accepted and draws nothing, rather than reading
// files named by the bare suffixes ("A1"). The mirrored monsters of range
// 0x7000 bind their own cells, to the bare "G1" and "G2" for such an id.
//
// Data from creature files, saves and peers never ends the program here: a
// sequence no family has leaves the animation as it is (answering Ready), and
// a layer code no layer has is ignored; each is logged once.
#pragma once

#include <optional>

#include "AfxString.h"
#include "animations/GameAnimationType.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidCell.h"

class CVantorel;
class CVidMode;

class CGameAnimationTypeCells : public CGameAnimationType {
public:
    // The shadow colour a range palette takes to cast no shadow: the colour
    // the video mode keys out.
    static constexpr DWORD TRANSPARENT_SHADOW = 0x00FF00;
    // The direction offsets every family gives the base: x and y for the
    // pairs of facings 0-1 .. 14-15.
    static const SHORT DIRECTION_OFFSETS[16];

    // nDirections per group: 8 (one per pair of facings), 9 (facings 0 to 8)
    // or 16 (one per facing).
    CGameAnimationTypeCells(WORD nAnimationId, BYTE nDirections, BYTE nMirrorThreshold);
    ~CGameAnimationTypeCells() override;

    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    int FigureCells(CVidCell** apCells, int nMax) override;
    void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight) override;
    void SetDirection(SHORT nFacing) override;
    CVidPalette* GetPalette(BYTE nLayer) override;
    CString GetAnimationResRef(BYTE nLayer) override;
    BOOL UsesColorRanges() override { return m_bUsesColorRanges; }
    BOOL IsMirrored() override { return DrawnMirrored(); }
    CGAMEANIMATIONTYPE_OWN_CELLS

    // The flags Render adds to the caller's: mirrored, shadowed while the
    // east files are in use, the FX surface copied from the back or cleared,
    // translucent with a transparency.
    virtual DWORD RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const;

    // Whether the east files are bound and drawn.
    BOOL EastInUse() const { return m_bEastFiles && !m_bSpriteMirror; }
    // Whether the current facing is drawn as its west cell flipped.
    BOOL DrawnMirrored() const { return !EastInUse() && m_currentFacing > m_mirrorThreshold; }
    // Whether the current facing is drawn from the east cell.
    BOOL DrawnEast() const { return EastInUse() && m_currentFacing > m_mirrorThreshold; }
    // The cell sequence the current facing shows in the current group.
    SHORT CellSequence() const;

    CString m_resRef;
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellWest;
    CVidCell* m_currentVidCellEast;
    CVidPalette m_bodyPalette;
    SHORT m_currentGroup;
    SHORT m_currentFacing;
    BOOL m_bUsesColorRanges;
    BYTE m_mirrorThreshold;
    // The family keeps east twins of its files; off, it always mirrors.
    BOOL m_bEastFiles;
    // "Sprite Mirror" as it was when the object was built.
    BOOL m_bSpriteMirror;
    BYTE m_nDirections;

    // One pass of drawing through the FX surface; the classes with several
    // cells say what stops them.
    enum EPass { PASS_DRAWN, PASS_NOT_PREPARED, PASS_NOT_LOCKED };
    // A row of a family's sequence table: the file (0 for G1), the group in
    // it and the sequence answered.
    struct SSequenceRow {
        SHORT nFile;
        SHORT nGroup;
        SHORT nReturned;
    };

protected:
    struct CDraw {
        CVantorel* m_pVantorel;
        INT m_nSurface;
        POINT m_ptPos;
        DWORD m_dwFlags;
        DWORD m_rgbTint;
        BOOL m_bClipSwitch;
        BOOL m_bUnlockSwitch;
        LONG m_nHeight;
        BYTE m_nTransparency;
        // The light at the creature darkens the cells' own tint.
        BOOL m_bMixTint = TRUE;
        // The walls in front are drawn over the cells.
        BOOL m_bClipPolys = TRUE;
    };
    // Prepares and locks the FX rectangle, draws the cells in order around
    // ptCenter, redraws the walls in front within rClip, unlocks and copies
    // the FX surface to the back.
    static EPass DrawPass(const CDraw& cDraw, const RECT& rFrame, const POINT& ptCenter, const RECT& rClip,
                          CVidCell* const* apCells, int nCells);
    CDraw MakeDraw(CVantorel* pVantorel, INT nSurface, const POINT& ptPos, DWORD dwRenderFlags, DWORD rgbTint,
                   BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight, BYTE nTransparency) const;
    // The box of cells drawn together, each placed with its frame's centre on
    // the common centre: the largest centre, and the widest reach right and
    // down from it.
    static void UnionFrameRect(CVidCell* const* apCells, int nCells, RECT& rFrame, POINT& ptCenter);
    // Whether the cell is bound to a file.
    static BOOL IsVidCellBound(const CVidCell* pCell) { return pCell != nullptr && !pCell->GetResRef().IsEmpty(); }
    // The clip rectangle moved up by the height above the ground.
    static RECT RaisedClip(const RECT& rClip, LONG nHeight);
    // Binds a cell to prefix + suffix; nothing while the prefix is empty.
    void BindCell(CVidCell& cCell, const char* szSuffix);
    // A family of one file: binds cWest to G1 and, while the east files are
    // in use, cEast to G1E, draws from them, sets up the palette and starts
    // in nGroup; with "Sprite Mirror" on the west cell casts no shadow.
    void UseOneFile(CVidCell& cWest, CVidCell& cEast, const BYTE* pColorRangeValues, SHORT nGroup);
    // Of nPairs cells kept in pairs, west then east: binds pair k's west
    // cell to pfnSuffix(k) and, while the east files are in use, its east
    // cell to that suffix + "E", the west ones first; draws from pair nShown.
    void UsePairs(CVidCell* aPairs, int nPairs, const char* (*pfnSuffix)(int), int nShown);
    // The west cells of the pairs, then the east ones while the east files
    // are in use, into apCells; their count.
    int PairedCells(CVidCell* aPairs, int nPairs, CVidCell** apCells) const;
    // The cells the colour operations reach: the body cells, east ones only
    // when bound. At most MAX_CELLS.
    static constexpr int MAX_CELLS = 32;
    virtual int BodyCells(CVidCell** apCells) = 0;
    // Fills the palette from the colour values and hands it to the body
    // cells; with "Sprite Mirror" on, the shadows go (entry 1 keyed out, or
    // the cells' shadow switched off without colour ranges).
    void SetUpPalette(const BYTE* pColorRangeValues);
    void SwitchShadowsOff(CVidCell* const* apCells, int nCells);
    // The stored direction of a facing.
    SHORT Direction(SHORT nFacing) const;
    // The facing a mirrored direction is counted back from: 17 spreads the
    // east facings over directions 7 .. 1 of an 8- or 16-direction group, 16
    // mirrors each facing exactly.
    virtual SHORT MirrorBase() const { return m_nDirections == 9 ? 16 : 17; }
    // The start of a sequence after the class picked its cells and group:
    // turns to the facing, sets the start frame (random for Turn and Ready
    // where the class says so) and steps back once after Awake.
    SHORT StartSequence(SHORT nReturned, BOOL bRandomStart, BOOL bStepBack);
    // Shows the row's group of the given cells; Turn starts at a random
    // frame, and Ready too where bRandomReady says so.
    SHORT PlayRow(const SSequenceRow& cRow, CVidCell* pWest, CVidCell* pEast, BOOL bRandomReady);
    // Sets the frame on every cell that steps with the body.
    virtual void SetFrameAll(SHORT nFrame);
    // A sequence no family has: logged once per id, the animation stays.
    BOOL IsKnownSequence(SHORT nSequence);
    // A layer code the palette and name queries take: exactly 0x00, 0x10,
    // 0x20 or 0x30; another is logged once.
    static BOOL IsLayerCode(BYTE nLayer, const char* szWhere);
};
