// The monsters of range 0x1000, too large for one file a picture: every
// picture is cut into four segments, each in a file of its own ("MWYVG11" to
// "MWYVG14" for the first file group), drawn one after the other around
// their own centres. Three file groups (G1 walk, G2 the rest, G3 attacks),
// sixteen directions a group; "MTAN" has east twins of all twelve files.
//
// The east segments are allocated only when the object is built with the
// east files in use ("Sprite Mirror" off, a monster with east files); the
// choice holds for the object's life, so it never reaches an array it did
// not allocate. The cells of the base part: m_currentVidCellWest is the
// first segment of the current base group, m_currentVidCellEast of its east
// twin (null without east segments), m_currentVidCell the one drawn.
#pragma once

#include <memory>

#include "animations/GameAnimationTypeCells.h"

class CGameAnimationTypeMonsterLarge : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;
    static constexpr int SEGMENTS = 4;
    static constexpr int FILE_GROUPS = 3;

    // Only the factory builds it, for an id IsKnownLargeId accepts.
    CGameAnimationTypeMonsterLarge(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonsterLarge() override;
    static BOOL IsKnownLargeId(WORD nAnimationId) { return (nAnimationId & 0xF00) <= 0x100; }

    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    int FigureCells(CVidCell** apCells, int nMax) override;
    void SetDirection(SHORT nFacing) override;
    LONG GetPathSearchFlag() override { return m_bPathSearchFlag; }
    CString GetWalkSound() override;
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    CGAMEANIMATIONTYPE_FRAME_STEPS
    CGAMEANIMATIONTYPE_RENDER
    SHORT SetSequence(SHORT nSequence) override;
    void GetBoundingRect(RECT& rBound, POINT& ptCenter, LONG nUnused) override;
    BOOL GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) override;
    BOOL GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield, CString& sHelmet) override;

    // Draws the segments in order through pass(i): a segment whose FX surface
    // could not be prepared ends the frame, one that could not be locked is
    // skipped. Answers the segments drawn.
    template <class FPass>
    static int DrawSegments(int nSegments, FPass pass) {
        int nDrawn = 0;
        for (int i = 0; i < nSegments; i++) {
            const EPass e = pass(i);
            if (e == PASS_NOT_PREPARED) break;
            if (e == PASS_DRAWN) nDrawn++;
        }
        return nDrawn;
    }

    // Segment i of file group g (0 for G1) of the base or east segments.
    CVidCell* BaseSegment(int nGroup, int i) { return &m_g1VidCellBase[nGroup * SEGMENTS + i]; }
    CVidCell* EastSegment(int nGroup, int i) {
        return m_g1VidCellExtend ? &m_g1VidCellExtend[nGroup * SEGMENTS + i] : nullptr;
    }

    std::unique_ptr<CVidCell[]> m_g1VidCellBase;
    std::unique_ptr<CVidCell[]> m_g1VidCellExtend;
    BOOL m_bAlternateTable;
    LONG m_bPathSearchFlag;

protected:
    int BodyCells(CVidCell** apCells) override;
    void SetFrameAll(SHORT nFrame) override;
    // The walk group of G1 spreads its mirrored facings one direction further.
    SHORT MirrorBase() const override;
};
