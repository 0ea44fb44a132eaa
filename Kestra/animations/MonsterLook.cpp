/*
 * Describes monsters by id and holds the colour and drawing steps that two animation classes
 * share, one with east files and one that mirrors. MonsterLookOf splits the ids between these
 * classes and fills a look; ApplyMonsterLook then copies the common traits into an animation. The
 * colour helpers work on whatever cells or palette the caller passes and keep nothing themselves.
 * Drawing is a bracket: BeginFxDraw locks the surface, DrawCellOnFx paints a cell with the
 * creature's light, and EndFxDraw covers, unlocks and copies to the back.
 */
#include "animations/MonsterLook.h"

#include <algorithm>

#include "WinDebug.h"
#include "areas/Vantorel.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidCell.h"

namespace {

const RECT LARGE_SELECTION = {-24, -18, 24, 18};

// A palette bitmap by variant, null where the variant has none.
const char* PaletteBitmapOf(int nSubType, int nVariant) {
    static const char* const s_aBasilisk[] = {nullptr, "MBAS_GR"};
    static const char* const s_aBear[] = {"MBER_BL", nullptr, "MBER_CA", "MBER_PO"};
    static const char* const s_aDog[] = {"MDOG_WI", "MDOG_WA", "MDOG_MO"};
    static const char* const s_aDoppel[] = {nullptr, "MDOP_GR"};
    static const char* const s_aGhoul[] = {nullptr, "MGHL_RE", "MGHL_GA"};
    static const char* const s_aSlime[] = {"MSLI_GR", "MSLI_OL", "MSLI_MU", "MSLI_OC"};
    static const char* const s_aSpider[] = {"MSPI_GI", "MSPI_HU", "MSPI_PH", "MSPI_SW", "MSPI_WR"};
    static const char* const s_aWolf[] = {nullptr, "MWLF_WO", "MWLF_DI", "MWLF_WI", "MWLF_VA", "MWLF_DR"};
    // A variant past the end of its table has no bitmap. The variant is a masked nibble, so it
    // cannot be negative.
    auto pick = [nVariant](const char* const* a, int n) { return nVariant < n ? a[nVariant] : nullptr; };
    switch (nSubType) {
        case 0x1:
            return pick(s_aBasilisk, 2);
        case 0x2:
            return pick(s_aBear, 4);
        case 0x4:
            return pick(s_aDog, 3);
        case 0x5:
            return pick(s_aDoppel, 2);
        case 0x7:
            return pick(s_aGhoul, 3);
        case 0x9:
            return pick(s_aSlime, 4);
        case 0xA:
            return pick(s_aSpider, 5);
        case 0xB:
            return pick(s_aWolf, 6);
        default:
            return nullptr;
    }
}

// The variants that the class with east files shows, per sub-type; the
// others of these sub-types go to the mirrored class.
int ListedVariants(int nSubType) {
    // A count of 16 lists every variant, so the mirrored class gets nothing of sub-types 0x6, 0x8
    // and 0xD. The zeros for 0x3 and 0xF are not read, as MonsterLookOf handles those two earlier.
    static const int s_aCount[16] = {2, 2, 4, 0, 3, 2, 16, 3, 16, 5, 5, 6, 2, 16, 2, 0};
    return s_aCount[nSubType];
}

// A null szFall leaves the fall sound that the look already has.
void SetLook(CMonsterLook& c, const char* szResRef, BYTE nMoveScale, LONG nFootsteps, const char* szFall = nullptr) {
    c.m_szResRef = szResRef;
    c.m_nMoveScale = nMoveScale;
    c.m_nFootstepInterval = nFootsteps;
    if (szFall != nullptr) c.m_szFallSound = szFall;
}

// The monsters that both classes show.
BOOL SharedLook(int nSubType, int nVariant, BOOL bListed, CMonsterLook& c) {
    switch (nSubType) {
        case 0x0:
            // Variants 2 to 15 reach the mirrored class, which has no
            // monster to show for them: the id is refused.
            if (!bListed) return FALSE;
            if (nVariant == 0) {
                SetLook(c, "MOGH", 7, 5, "FAL_03B");
            } else {
                SetLook(c, "MOGN", 6, 8, "FAL_03B");
            }
            return TRUE;
        case 0x1:
            SetLook(c, "MBAS", 6, 70, "FAL_03B");
            c.m_nColorChunks = 255;
            c.m_bColorRanges = FALSE;
            c.m_rSelection = LARGE_SELECTION;
            c.m_nPersonalSpace = 5;
            return TRUE;
        case 0x2:
            SetLook(c, "MBER", 4, 60, "FAL_03B");
            c.m_nColorChunks = 255;
            c.m_bColorRanges = FALSE;
            c.m_rSelection = LARGE_SELECTION;
            c.m_nPersonalSpace = 5;
            return TRUE;
        case 0x4:
            SetLook(c, "MDOG", 6, 150, "FAL_01B");
            c.m_nColorChunks = 255;
            c.m_bColorRanges = FALSE;
            return TRUE;
        case 0x5:
            SetLook(c, "MDOP", 6, 5);
            c.m_nColorBlood = 60;
            c.m_bColorRanges = FALSE;
            return TRUE;
        case 0x6:
            SetLook(c, "METT", 6, 8);
            c.m_nColorBlood = 50;
            c.m_bColorRanges = FALSE;
            return TRUE;
        case 0x7:
            // The unlisted ghouls keep no name and no move scale.
            if (bListed) SetLook(c, "MGHL", 4, 48);
            c.m_nColorBlood = 66;
            c.m_bColorRanges = FALSE;
            c.m_bInfravision = FALSE;
            return TRUE;
        case 0x8:
            SetLook(c, "MGIB", 6, 8, "FAL_01B");
            c.m_bColorRanges = FALSE;
            return TRUE;
        case 0x9: {
            static const BYTE s_aBlood[] = {7, 36, 51, 37, 27};
            SetLook(c, "MSLI", 2, 24, "");
            // Five variants are listed for this sub-type and the array has five entries, so
            // bListed also guards the index. Variant 4 has a blood colour here but no palette
            // bitmap.
            if (bListed) c.m_nColorBlood = s_aBlood[nVariant];
            c.m_nColorChunks = 255;
            c.m_bColorRanges = FALSE;
            c.m_rSelection = LARGE_SELECTION;
            c.m_bTranslucent = TRUE;
            c.m_bInfravision = FALSE;
            return TRUE;
        }
        case 0xA:
            SetLook(c, "MSPI", 5, 20);
            c.m_nColorBlood = 51;
            c.m_nColorChunks = 255;
            c.m_bColorRanges = FALSE;
            c.m_rSelection = LARGE_SELECTION;
            c.m_nPersonalSpace = 5;
            return TRUE;
        case 0xB:
            SetLook(c, "MWLF", 15, 150, "FAL_01B");
            c.m_nColorChunks = 255;
            c.m_bColorRanges = FALSE;
            return TRUE;
        case 0xC:
            SetLook(c, "", 6, 4, "FAL_01B");
            // Two variants are listed, 0 and 1. An unlisted one keeps the name set above, while
            // its move scale, footsteps and fall sound still apply.
            if (bListed) c.m_szResRef = nVariant == 0 ? "MXVT" : "MTAS";
            if (bListed && nVariant == 1) c.m_bColorRanges = FALSE;
            return TRUE;
        case 0xD:
            SetLook(c, "MZOM", 3, 8);
            c.m_nColorBlood = 37;
            c.m_bInfravision = FALSE;
            c.m_bZombieBases = TRUE;
            return TRUE;
        case 0xE:
            SetLook(c, "", 10, 5);
            c.m_bColorRanges = FALSE;
            if (bListed) {
                c.m_szResRef = nVariant == 0 ? "MWER" : "MGWE";
            } else {
                c.m_rSelection = LARGE_SELECTION;
            }
            return TRUE;
        default:
            return FALSE;
    }
}

// The monsters of the mirrored class alone: one file per group.
BOOL MirroredLook(WORD nId, int nSubType, CMonsterLook& c) {
    // These defaults are set before the id is checked, so a refused id leaves them in the look as
    // well.
    c.m_bColorRanges = FALSE;
    c.m_nPathSearchFlag = 1;
    const int nVariant = nId & 0xF;
    if (nSubType == 0x3) {
        c.m_nColorBlood = 50;
        c.m_nColorChunks = 255;
        c.m_rSelection = LARGE_SELECTION;
        // The earth elementals with a family nibble have no name: nothing to draw.
        if ((nId & 0xF0) != 0) return TRUE;
        if (nVariant != 0 && nVariant != 2) return FALSE;
        SetLook(c, "MEAE", 10, nVariant == 0 ? 8 : 6, "FAL_03B");
        c.m_bSplitFiles = TRUE;
        c.m_nPersonalSpace = 5;
        // Variant 2 overrides what was just set: a larger selection of 72 by 48, personal space 3
        // instead of 5, and a palette bitmap. Its bitmap is named here because PaletteBitmapOf has
        // no case for sub-type 0x3.
        if (nVariant == 2) {
            c.m_rSelection = {-36, -24, 36, 24};
            c.m_nPersonalSpace = 3;
            c.m_szPaletteBitmap = "MEAE_SH";
        }
        return TRUE;
    }
    c.m_bSplitFiles = TRUE;
    // The whole low byte counts here, not just the variant: 0x00 is "MTRO", 0x10 is "MRAK", and
    // 0x11 is refused.
    switch (nId & 0xFF) {
        case 0x00:
            SetLook(c, "MTRO", 10, 8, "FAL_03B");
            c.m_nColorBlood = 50;
            c.m_nColorChunks = 255;
            c.m_nPersonalSpace = 5;
            return TRUE;
        case 0x01:
            SetLook(c, "MMIN", 8, 6, "FAL_01B");
            c.m_nColorBlood = 61;
            return TRUE;
        case 0x02:
            SetLook(c, "MBEH", 8, CGameAnimationType::FOOTSTEP_INTERVAL_NONE, "FAL_03B");
            c.m_nColorBlood = 61;
            c.m_nColorChunks = 255;
            c.m_rSelection = LARGE_SELECTION;
            c.m_nPersonalSpace = 5;
            return TRUE;
        case 0x06:
            SetLook(c, "MDJL", 11, 9);
            c.m_nColorChunks = 255;
            return TRUE;
        case 0x10:
            SetLook(c, "MRAK", 10, 8);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// Read cLook after TRUE alone. It is reset at the start, but a refusal can come after some fields
// were changed.
BOOL MonsterLookOf(WORD nAnimationId, BOOL bMirroredClass, CMonsterLook& cLook) {
    cLook = CMonsterLook();
    const int nSubType = (nAnimationId >> 8) & 0xF;
    const int nVariant = nAnimationId & 0xF;
    // Sub-types 0x3 and 0xF belong wholly to the mirrored class, so the class with east files is
    // refused at once.
    if (nSubType == 0x3 || nSubType == 0xF) return bMirroredClass && MirroredLook(nAnimationId, nSubType, cLook);
    const BOOL bListed = nVariant < ListedVariants(nSubType);
    // Gives each remaining id to one class at most. Sub-type 0x2 lists four variants, so variant 3
    // is for the class with east files and variant 4 for the mirrored one. The two values are
    // compared directly, so bMirroredClass must be exactly TRUE or FALSE.
    if (bListed == bMirroredClass) return FALSE;
    if (!SharedLook(nSubType, nVariant, bListed, cLook)) return FALSE;
    if (bListed) {
        // Palette bitmaps go with listed variants; an unlisted one keeps the default of the look.
        const char* szBitmap = PaletteBitmapOf(nSubType, nVariant);
        if (szBitmap != nullptr) cLook.m_szPaletteBitmap = szBitmap;
    }
    return TRUE;
}

// Copies the traits that the animation base class holds. The name, the palette bitmap and the
// switches for colour ranges, translucency, split files, infravision and path search are not
// copied here, so the caller has to take them from the look.
void ApplyMonsterLook(const CMonsterLook& c, CGameAnimationType& a) {
    a.m_moveScaleDefault = a.m_moveScale = c.m_nMoveScale;
    a.m_footstepInterval = c.m_nFootstepInterval;
    a.m_fallSound = c.m_szFallSound;
    a.m_colorBlood = c.m_nColorBlood;
    a.m_colorChunks = c.m_nColorChunks;
    a.m_selectionRect = c.m_rSelection;
    a.m_personalSpace = c.m_nPersonalSpace;
    if (c.m_bZombieBases) {
        a.m_randomBase[0].SetResRef(CResRef("rbzomb1"), FALSE);
        a.m_randomBase[1].SetResRef(CResRef("rbzomb2"), FALSE);
    }
}

BOOL IsKnownLayerCode(BYTE nRangeCode, const char* szWhere) {
    if (nRangeCode < 0x40) return TRUE;
    PlatformLogOnce("Animation: %s of range code 0x%02X, which names no layer; ignored", szWhere, nRangeCode);
    return FALSE;
}

void MonsterClearColorEffects(CVidCell* const* apCells, int nCells, BOOL bRanges, BYTE nRangeCode) {
    // Codes 0x00 to 0x0F name a colour range of the body. A code such as 0x25 is a known layer
    // without cells here and is passed over silently, while 0x45 is logged and then ignored.
    if (!IsKnownLayerCode(nRangeCode, "a colour effect cleared") || (nRangeCode & 0xF0) != 0) return;
    const WORD nRange = nRangeCode & 0x0F;
    for (int i = 0; i < nCells; i++) {
        CVidCell* pCell = apCells[i];
        // With colour ranges just the named range is cleared. Without them the cell has a single
        // effect, so tint, effects and mask are reset whichever range was named.
        if (bRanges) {
            pCell->DeleteRangeColorAffects(nRange);
            pCell->DisableRangeAffect(nRange);
        } else {
            pCell->SetTintColor(0xFFFFFF);
            pCell->DeleteColorAffects();
            pCell->m_nRangeAffectMask = 0;
        }
    }
}

void MonsterSetColorEffect(CVidCell* const* apCells, int nCells, BOOL bRanges, BYTE nKind, BYTE nRangeCode,
                           DWORD rgbColor, BYTE nPeriod) {
    if (!IsKnownLayerCode(nRangeCode, "a colour effect") || (nRangeCode & 0xF0) != 0) return;
    const WORD nRange = nRangeCode & 0x0F;
    for (int i = 0; i < nCells; i++) {
        CVidCell* pCell = apCells[i];
        if (bRanges) {
            pCell->SetRangeColorAffect(nKind, nRange, rgbColor, nPeriod);
            // Kind 0 is stored for the range without switching the range's effect on; other kinds
            // need both calls.
            if (nKind != 0) pCell->EnableRangeAffect(nRange);
        } else if (nKind == 0) {
            pCell->SetTintColor(rgbColor);
        } else {
            pCell->SetColorAffect(nKind, rgbColor, nPeriod);
            // A cell without colour ranges carries its effect under range 0, whichever range was
            // asked for. MonsterClearColorEffects undoes this by setting the mask to 0.
            pCell->EnableRangeAffect(0);
        }
    }
}

void MonsterSetColorRange(CVidPalette& cPalette, BOOL bRanges, BYTE nRangeCode, BYTE nValue) {
    // bRanges is tested first, so a monster without colour ranges returns before its code is
    // checked or logged.
    if (!bRanges || !IsKnownLayerCode(nRangeCode, "a colour range") || (nRangeCode & 0xF0) != 0) return;
    CVidBitmap* pGradient = CGameAnimationType::GetPaletteBitmap();
    if (pGradient != nullptr) cPalette.FillRangeFromBitmap(nRangeCode & 0x0F, nValue, *pGradient);
}

void FillMonsterPalette(CVidPalette& cPalette, const BYTE* pColorRangeValues) {
    CVidBitmap* pGradient = CGameAnimationType::GetPaletteBitmap();
    // If either is null the palette stays as it was. The values must hold COLOR_RANGES bytes.
    if (pGradient == nullptr || pColorRangeValues == nullptr) return;
    for (BYTE r = 0; r < CGameAnimationType::COLOR_RANGES; r++) {
        cPalette.FillRangeFromBitmap(r, pColorRangeValues[r], *pGradient);
    }
}

CString MonsterAnimationResRef(WORD nAnimationId, const CString& sResRef, BYTE nLayer) {
    if (nLayer != CGameAnimationType::LAYER_BODY) return CString();
    const int nVariant = nAnimationId & 0xF;
    // Some sub-types have a name for certain variants alone, with the variant's digit added. In
    // sub-type 0x2, variant 1 gives the prefix and "1", and variant 2 gives an empty name.
    // Sub-types not listed return the bare prefix.
    switch (nAnimationId & 0xF00) {
        case 0x200:
            return nVariant <= 1 ? sResRef + (nVariant == 0 ? "0" : "1") : CString();
        case 0x900:
            return nVariant == 2 ? sResRef + "2" : CString();
        case 0xA00:
            return nVariant == 3 ? sResRef + "3" : CString();
        case 0xB00:
            return nVariant == 0 ? sResRef + "0" : CString();
        default:
            return sResRef;
    }
}

// Two sub-types make no footstep sound and three have a sound of their own whatever the terrain;
// the rest go by the terrain code.
std::optional<CString> MonsterFootstepSound(CGameAnimationType& cAnimation, SHORT nTerrainCode) {
    switch (cAnimation.m_animationID & 0xF00) {
        case 0x200:
        case 0xB00:
            return std::nullopt;
        case 0x400:
            return CGameAnimationType::LetterVariantSound("WAL_31 ", 1);
        case 0x900:
            return CGameAnimationType::LetterVariantSound("WAL_15 ", 5);
        case 0xA00:
            return CGameAnimationType::LetterVariantSound("WAL_14 ", 5);
        default:
            return cAnimation.TerrainFootstepSound(nTerrainCode);
    }
}

void MonsterFrameRect(CVidCell* pCell, RECT& rFrame, POINT& ptCenter) {
    SIZE size = {0, 0};
    ptCenter = {0, 0};
    pCell->GetCurrentFrameCenter(&ptCenter, FALSE);
    pCell->GetCurrentFrameDimensions(&size, FALSE);
    rFrame = {0, 0, size.cx, size.cy};
}

void MonsterScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight, BOOL bMirrored) {
    // When mirrored, the centre counts from the right edge: position 100, centre 10 and width 30
    // give a left edge of 80 instead of 90.
    rScreen.left = bMirrored ? ptPos.x - (nWidth - ptCenter.x) : ptPos.x - ptCenter.x;
    rScreen.top = ptPos.y - ptCenter.y + nHeightOffset;
    rScreen.right = rScreen.left + nWidth;
    rScreen.bottom = rScreen.top + nHeight;
}

int MonsterDrawLevel(BOOL bTranslucent, BYTE nTransparency) {
    if (!bTranslucent) return nTransparency;
    // The upper half of the scale is used: 0 gives 128, 51 gives 128 + 25 = 153, and 255 gives
    // 256. An opaque monster passes its transparency on unchanged.
    return nTransparency != 0 ? 128 + nTransparency * 128 / 255 : 128;
}

// On FALSE the caller must stop and not call EndFxDraw, as the surface is not locked. The height
// is added to the position here and again in the final copy of EndFxDraw; the two must stay alike.
BOOL BeginFxDraw(const CMonsterDraw& d) {
    const POINT ptShifted = {d.m_ptPos.x, d.m_ptPos.y + d.m_nHeight};
    if (!d.m_pVantorel->PrepareFxSurface(d.m_rFrame, d.m_dwFlags, d.m_nSurface, ptShifted, d.m_ptCenter)) return FALSE;
    return d.m_pVantorel->LockFxSurface(d.m_rFrame, d.m_dwFlags);
}

DWORD LitTint(DWORD rgbOwn, DWORD rgbLight) {
    DWORD rgbDraw = 0;
    for (int nShift = 0; nShift < 24; nShift += 8) {
        // Full light, 255, leaves a channel as it is. Own 200 with light 155 gives 100; own 50
        // with light 100 gives -105, which is raised to 0. The sum cannot exceed 255, so no
        // channel spills into the next, and bits above the lowest 24 are dropped.
        const LONG nChannel =
            static_cast<LONG>((rgbOwn >> nShift) & 0xFF) + static_cast<LONG>((rgbLight >> nShift) & 0xFF) - 255;
        rgbDraw |= static_cast<DWORD>(std::max<LONG>(nChannel, 0)) << nShift;
    }
    return rgbDraw;
}

void DrawCellOnFx(const CMonsterDraw& d, CVidCell* pCell, int nLevel) {
    // The creature's light darkens the cell's own tint channel by channel;
    // the cell keeps its own tint between drawings.
    const DWORD rgbOwn = pCell->GetTintColor();
    pCell->SetTintColor(LitTint(rgbOwn, d.m_rgbTint));
    d.m_pVantorel->RenderCellOnFx(pCell, d.m_ptCenter.x, d.m_ptCenter.y, d.m_dwFlags, nLevel);
    pCell->SetTintColor(rgbOwn);
}

void EndFxDraw(const CMonsterDraw& d) {
    CVantorel* pView = d.m_pVantorel;
    RECT rClip = d.m_rClip;
    // The polygon call gets the unshifted position and the height apart, so the clip is moved back
    // by the height: at height 20, rows 50 to 150 become 30 to 130. A copy is changed because the
    // draw description is const.
    rClip.top -= d.m_nHeight;
    rClip.bottom -= d.m_nHeight;
    pView->RenderClippingPolysOnFx(d.m_ptPos.x, d.m_ptPos.y, d.m_nHeight, d.m_ptCenter, rClip, d.m_bClipSwitch,
                                   d.m_dwFlags);
    if (d.m_bUnlockSwitch) {
        pView->UnlockFxSurface(d.m_dwFlags, &d.m_rFrame, 0);
    } else {
        pView->UnlockFxSurface(d.m_dwFlags, nullptr, 0);
    }
    // The copy to the back comes after the unlock, and uses the shifted position that BeginFxDraw
    // prepared.
    pView->BltFxToBack(d.m_nSurface, d.m_rFrame, d.m_ptPos.x, d.m_ptPos.y + d.m_nHeight, d.m_ptCenter.x, d.m_ptCenter.y,
                       d.m_dwFlags);
}

void RenderMonsterCell(const CMonsterDraw& d, CVidCell* pCell, BOOL bTranslucent, CVidBitmap* pPaletteBitmap) {
    // Leaving here is simple because the palette bitmap has not been demanded yet and there is
    // nothing to release.
    if (!BeginFxDraw(d)) return;
    // The bitmap's colours stand in for the cell's only while the bitmap is
    // demanded, so the cell never keeps entries that may be freed.
    const BOOL bBitmap = pPaletteBitmap != nullptr && pPaletteBitmap->DemandResource();
    if (bBitmap) {
        CResBitmap* pRes = pPaletteBitmap->m_resBitmap.GetRes();
        pCell->SetPaletteEntries(reinterpret_cast<const CVidPalEntry*>(pRes->GetColorTable()),
                                 std::max<LONG>(pRes->GetColorCount(), 0), CVidPalette::TYPE_NORMAL);
    }
    DrawCellOnFx(d, pCell, MonsterDrawLevel(bTranslucent, d.m_nTransparency));
    if (bBitmap) {
        // The entries must be taken out of the cell before the release, since they point into the
        // bitmap's own colour table.
        pCell->SetPaletteEntries(nullptr, 0, CVidPalette::TYPE_NORMAL);
        pPaletteBitmap->ReleaseResource();
    }
    EndFxDraw(d);
}
