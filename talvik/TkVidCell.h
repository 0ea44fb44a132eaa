// The animation cell: an image of sequences of frames, each with a centre point.
//
// Until the cells are read from animation resources, a cell's frames are plain
// coloured rectangles: set on the cell itself, or registered under a name that
// cells built from that name take. The pointer code uses it through the same
// operations that it will use on the real cell.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"

class CVidPoly;

// One frame of a stand-in cell: its size, centre and colour (0xBBGGRR).
struct CVidCellFrame {
    WORD m_nWidth;
    WORD m_nHeight;
    SHORT m_nCenterX;
    SHORT m_nCenterY;
    DWORD m_nRgb;
};

class CVidCell {
public:
    CVidCell();
    // Takes the frames registered under the name (none when nothing is).
    explicit CVidCell(const char* szName);
    virtual ~CVidCell();

    virtual BOOL NextFrame();
    // Draws the current frame at (x, y) minus its centre on a numbered surface of
    // the current video mode, inside the clip rectangle.
    virtual BOOL RenderOnSurface(UINT nSurface, int x, int y, const RECT& rClip, CVidPoly* pPolys, int nPolys,
                                 DWORD dwFlags, int nTransVal);
    // Copies the area the current frame covers at (x, y) from one surface to
    // (0, 0) of another and reports it clipped; with bMargin the area reaches at
    // least 16 pixels right of and below (x, y). FALSE without a frame.
    virtual BOOL CopyFrameRect(UINT nSrcSurface, UINT nDestSurface, int x, int y, const RECT& rClip, RECT* pRect,
                               BYTE bMargin);
    // Fixes the current sequence and frame and fetches the frame: FALSE when
    // there is none.
    virtual BOOL GetFrame(BOOL bDemanded);

    // Copies the block (0, 0, size of r) of one surface to r's corner on another.
    BOOL RestoreFrameRect(UINT nSrcSurface, UINT nDestSurface, const RECT& r);

    BOOL SetFrame(SHORT nFrame);
    BOOL SetSequence(SHORT nSequence);
    BOOL GetCurrentFrameCenter(POINT* pCenter, BYTE bDemanded);
    BOOL GetCurrentFrameDimensions(SIZE* pSize, BYTE bDemanded);

    // The frames of sequence 0 of this cell.
    void SetStandInFrames(const std::vector<CVidCellFrame>& aFrames);
    // Frames that cells built from this name take; an empty list removes the name.
    static void RegisterStandIn(const char* szName, const std::vector<CVidCellFrame>& aFrames);

    SHORT m_nCurrentFrame;
    SHORT m_nCurrentSequence;
    BOOL m_bLoopingFrames;
    DWORD m_nTintColor;
    CString m_sName;

private:
    // The frame that GetFrame chose, or null.
    const CVidCellFrame* CurrentFrame();
    std::vector<CVidCellFrame> m_aFrames;
};
