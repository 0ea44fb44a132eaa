// What the two monster classes of range 0x7000 share: the settings of each
// monster by sub-type and variant, and the operations that work the same on
// their cells (colour changes, names, sounds, rectangles and the drawing
// steps). The classes differ in their cells, directions and mirroring.
#pragma once

#include <optional>

#include "AfxString.h"
#include "WinTypes.h"
#include "animations/GameAnimationType.h"
#include "res/TkResRef.h"

class CVantorel;
class CVidCell;
class CVidMode;
class CVidPalette;

// The settings of one monster: the base figures and the look.
struct CMonsterLook {
    // Names from the tables, never built: a look is worked out for every
    // creature made and every id checked.
    const char* m_szResRef = "";
    const char* m_szPaletteBitmap = "";
    BYTE m_nMoveScale = 0;
    LONG m_nFootstepInterval = CGameAnimationType::FOOTSTEP_INTERVAL_NONE;
    const char* m_szFallSound = CGameAnimationType::DEFAULT_FALL_SOUND;
    BYTE m_nColorBlood = CGameAnimationType::COLOR_BLOOD_DEFAULT;
    BYTE m_nColorChunks = 0;
    RECT m_rSelection = {-16, -12, 16, 12};
    BYTE m_nPersonalSpace = CGameAnimationType::PERSONAL_SPACE_DEFAULT;
    BOOL m_bColorRanges = TRUE;
    BOOL m_bTranslucent = FALSE;
    BOOL m_bInfravision = TRUE;
    BOOL m_bSplitFiles = FALSE;
    LONG m_nPathSearchFlag = 0;
    // The random-base tables 1 and 2 are the zombie's own.
    BOOL m_bZombieBases = FALSE;
};

// The settings of an id of range 0x7000 for the class that shows it (the
// mirrored class, or the one with east files); FALSE for an id that class
// has no monster for.
BOOL MonsterLookOf(WORD nAnimationId, BOOL bMirroredClass, CMonsterLook& cLook);
// Gives the base part the figures of the look.
void ApplyMonsterLook(const CMonsterLook& cLook, CGameAnimationType& cAnimation);
// Works out the look of an id for either monster class and gives the
// monster its figures, its name, colour ranges, translucency, infravision
// and palette bitmap.
template <class TMonster>
void TakeMonsterLook(WORD nAnimationId, BOOL bMirroredClass, TMonster& cMonster, CMonsterLook& cLook) {
    MonsterLookOf(nAnimationId, bMirroredClass, cLook);
    ApplyMonsterLook(cLook, cMonster);
    cMonster.m_resRef = cLook.m_szResRef;
    cMonster.m_bUsesColorRanges = cLook.m_bColorRanges;
    cMonster.m_bTranslucent = cLook.m_bTranslucent;
    cMonster.m_bDetectedByInfravision = cLook.m_bInfravision;
    if (cLook.m_szPaletteBitmap[0] != '\0') {
        cMonster.m_paletteBitmap.SetResRef(CResRef(cLook.m_szPaletteBitmap), FALSE);
        cMonster.m_bUsePaletteBitmap = TRUE;
    }
}

// A range code names a layer below 0x40; a larger one is logged once and
// ignored by the caller.
BOOL IsKnownLayerCode(BYTE nRangeCode, const char* szWhere);

// The colour operations on every cell of a monster: with colour ranges on the
// named range, else on the whole cell.
void MonsterClearColorEffects(CVidCell* const* apCells, int nCells, BOOL bRanges, BYTE nRangeCode);
void MonsterSetColorEffect(CVidCell* const* apCells, int nCells, BOOL bRanges, BYTE nKind, BYTE nRangeCode,
                           DWORD rgbColor, BYTE nPeriod);
void MonsterSetColorRange(CVidPalette& cPalette, BOOL bRanges, BYTE nRangeCode, BYTE nValue);
// Fills the seven ranges from the creature's colour values.
void FillMonsterPalette(CVidPalette& cPalette, const BYTE* pColorRangeValues);
CString MonsterAnimationResRef(WORD nAnimationId, const CString& sResRef, BYTE nLayer);
// The footstep of the sub-types both classes share.
std::optional<CString> MonsterFootstepSound(CGameAnimationType& cAnimation, SHORT nTerrainCode);

void MonsterFrameRect(CVidCell* pCell, RECT& rFrame, POINT& ptCenter);
void MonsterScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight, BOOL bMirrored);

// One drawing of a monster's current cell through the FX surface, with the
// flags the class chose.
struct CMonsterDraw {
    CVantorel* m_pVantorel;
    INT m_nSurface;
    RECT m_rFrame;
    POINT m_ptPos;
    POINT m_ptCenter;
    DWORD m_dwFlags;
    DWORD m_rgbTint;
    RECT m_rClip;
    BOOL m_bClipSwitch;
    BOOL m_bUnlockSwitch;
    LONG m_nHeight;
    BYTE m_nTransparency;
};
// The translucency level a monster's cell is drawn at: a translucent monster
// at least half through, the creature's own transparency added on top.
int MonsterDrawLevel(BOOL bTranslucent, BYTE nTransparency);
// The palette bitmap, when there is one, replaces the cell's palette for the
// draw; a bitmap the resources lack leaves the cell's own.
void RenderMonsterCell(const CMonsterDraw& cDraw, CVidCell* pCell, BOOL bTranslucent, CVidBitmap* pPaletteBitmap);

// The steps of a drawing through the FX surface, for animations that draw
// several cells into one picture: begin (prepare and lock; FALSE when
// nothing can be drawn), each cell at its level, end (the walls in front,
// unlock, copy to the destination).
BOOL BeginFxDraw(const CMonsterDraw& cDraw);
void DrawCellOnFx(const CMonsterDraw& cDraw, CVidCell* pCell, int nLevel);
void EndFxDraw(const CMonsterDraw& cDraw);
// A cell's own tint under the creature's light: each channel darkened by
// what the light lacks of white.
DWORD LitTint(DWORD rgbOwn, DWORD rgbLight);
