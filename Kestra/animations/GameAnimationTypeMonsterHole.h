// The burrowing monster of range 0x3000 ("MAKH"): above ground (shown) or
// below it (hidden). It is drawn over its hole: the hole cell (DG1 to DG3)
// first, then the body (G1 to G3), each with an east twin unless "Sprite
// Mirror" was on when the object was built. Hidden it moves but cannot be
// picked (an empty selection rectangle); shown it stays put. Emerge shows
// it, Hide hides it. The body cells are m_currentVidCellWest and
// m_currentVidCellEast of the base part; the hole cells pair with them file
// by file.
#pragma once

#include "animations/GameAnimationTypeCells.h"

class CGameAnimationTypeMonsterHole : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;
    static constexpr int FILES = 3;

    // Only the factory builds it, for an id IsKnownHoleId accepts.
    CGameAnimationTypeMonsterHole(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonsterHole() override;
    static BOOL IsKnownHoleId(WORD nAnimationId) { return (nAnimationId & 0xF00) == 0; }

    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    int FigureCells(CVidCell** apCells, int nMax) override;
    void SetDirection(SHORT nFacing) override;
    CVidPalette* GetPalette(BYTE nLayer) override { return CGameAnimationType::GetPalette(nLayer); }
    CString GetAnimationResRef(BYTE nLayer) override { return CGameAnimationType::GetAnimationResRef(nLayer); }
    BYTE GetMoveScale() override { return m_bShown ? 0 : m_moveScale; }
    BYTE GetMoveScaleDefault() override { return m_bShown ? 0 : m_moveScaleDefault; }
    const RECT& GetSelectionRect() override;
    CGAMEANIMATIONTYPE_FRAME_STEPS
    CGAMEANIMATIONTYPE_RENDER
    SHORT SetSequence(SHORT nSequence) override;
    BOOL IsShown() override { return m_bShown; }
    BOOL GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) override;
    BOOL GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield, CString& sHelmet) override;

    // File f (0 for G1) of the body or the hole, west or east.
    CVidCell& Body(int nFile, BOOL bEast) { return m_bodyCells[2 * nFile + (bEast ? 1 : 0)]; }
    CVidCell& Hole(int nFile, BOOL bEast) { return m_holeCells[2 * nFile + (bEast ? 1 : 0)]; }

    CVidCell m_bodyCells[2 * FILES];
    CVidCell* m_currentVidCellHole;
    CVidCell* m_currentVidCellHoleWest;
    CVidCell* m_currentVidCellHoleEast;
    CVidCell m_holeCells[2 * FILES];
    BOOL m_bShown;

protected:
    int BodyCells(CVidCell** apCells) override;
    void SetFrameAll(SHORT nFrame) override;
};
