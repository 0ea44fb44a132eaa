/*
 * Builds and plays figures that need one file and its east twin, for two id ranges. Both
 * constructors work alike: prefix by sub-id, then the traits of that sub-id, then the cells, and
 * the facing last. SetSequence checks the number and hands a table row to PlayRow, with a separate
 * table per range because the groups are numbered differently. The high range adds movement,
 * footsteps and its own drawing, where one id is treated apart from the others.
 */
#include "animations/GameAnimationTypeTown.h"

#include "base/TkAssert.h"

#define TOWN_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

using SRow = CGameAnimationTypeCells::SSequenceRow;

// By sequence 1..17 (16 is refused before); one file, so the group alone.
const SRow TABLE_LOW[18] = {
    {0, 0, 7}, {0, 3, 1}, {0, 0, 2}, {0, 0, 3}, {0, 2, 4}, {0, 3, 5}, {0, 1, 6}, {0, 0, 7}, {0, 0, 7},
    {0, 4, 9}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 3, 17},
};
// The groups are one higher than in TABLE_LOW, except for sequence 10: it uses group 0 and answers
// with its own number, where the low table answers 7.
const SRow TABLE_HIGH[18] = {
    {0, 1, 7}, {0, 4, 1}, {0, 1, 2}, {0, 1, 3}, {0, 3, 4}, {0, 4, 5}, {0, 2, 6}, {0, 1, 7}, {0, 1, 7},
    {0, 5, 9}, {0, 0, 10}, {0, 1, 7}, {0, 1, 7}, {0, 1, 7}, {0, 1, 7}, {0, 1, 7}, {0, 1, 7}, {0, 4, 17},
};

// The prefix of a sub-id: the second one when the variant nibble is set.
const char* TownPrefix(WORD nId, const char* const* aPrefixes) {
    // Prefixes lie in pairs, so sub-id n uses entries 2n and 2n + 1. 0xC710 reads entry 15,
    // "NGRLH"; 0xC510 finds null in entry 11 and falls back to "ABAT". The arrays cover sub-ids up
    // to 0x700 and 0xB00, the limits that the two IsKnown tests set.
    const char* szSecond = aPrefixes[2 * ((nId >> 8) & 0xF) + 1];
    return (nId & 0xF0) != 0 && szSecond != nullptr ? szSecond : aPrefixes[2 * ((nId >> 8) & 0xF)];
}

const char* const LOW_PREFIXES[16] = {"ACOW",  nullptr, "AHRS",  nullptr, "NBEGL", "NPROL", "NBOYL", "NGRLL",
                                      "NFAML", "NFAWL", "NSIML", "NSIWL", "NNOML", "NNOWL", "NSLVL", nullptr};
const char* const HIGH_PREFIXES[24] = {"ABAT",  nullptr, "ACAT",  nullptr, "ACHK",  nullptr, "ARAT",  nullptr,
                                       "ASQU",  nullptr, "ABAT",  nullptr, "NBEGH", "NPROH", "NBOYH", "NGRLH",
                                       "NFAMH", "NFAWH", "NSIMH", "NSIWH", "NNOMH", "NNOWH", "NSLVH", nullptr};

}  // namespace

// ---------------------------------------------------------------------------
// Range 0xB000

CGameAnimationTypeTownLow::CGameAnimationTypeTownLow(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing)
    : CGameAnimationTypeCells(nAnimationId, 8, MIRROR_THRESHOLD), m_deathFlag(0) {
    const int nSubId = nAnimationId & 0xF00;
    m_resRef = TownPrefix(nAnimationId, LOW_PREFIXES);
    if (nSubId <= 0x100) {
        m_colorChunks = 255;
        m_selectionRect = {-24, -18, 24, 18};
        m_bUsesColorRanges = FALSE;
        m_personalSpace = 5;
        m_fallSound = "FAL_03B";
    } else if (nSubId == 0x300) {
        m_deathFlag = 1;
        m_fallSound = "FAL_01B";
    }
    // UseOneFile is passed no prefix, so m_resRef must be set before it.
    UseOneFile(m_g1VidCell, m_g1VidCellE, pColorRangeValues, 0);
    CGameAnimationTypeTownLow::SetDirection(nFacing);
}

CGameAnimationTypeTownLow::~CGameAnimationTypeTownLow() {}

int CGameAnimationTypeTownLow::BodyCells(CVidCell** apCells) {
    apCells[0] = &m_g1VidCell;
    // Both entries are written whatever the answer is, so the caller's array needs room for two;
    // the returned count tells how many to use.
    apCells[1] = &m_g1VidCellE;
    return EastInUse() ? 2 : 1;
}

SHORT CGameAnimationTypeTownLow::SetSequence(SHORT nSequence) {
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    return PlayRow(TABLE_LOW[nSequence], &m_g1VidCell, &m_g1VidCellE, TRUE);
}

// ---------------------------------------------------------------------------
// Range 0xC000

CGameAnimationTypeTownHigh::CGameAnimationTypeTownHigh(WORD nAnimationId, const BYTE* pColorRangeValues,
                                                       SHORT nFacing)
    : CGameAnimationTypeCells(nAnimationId, 8, MIRROR_THRESHOLD), m_deathFlag(0), m_bPathSearchFlag(0),
      m_movementType(0) {
    const int nSubId = nAnimationId & 0xF00;
    m_resRef = TownPrefix(nAnimationId, HIGH_PREFIXES);
    static const BYTE s_aMoveScales[12] = {8, 4, 10, 4, 4, 8, 6, 5, 5, 6, 6, 6};
    // Indexed by sub-id, so the id must not exceed sub-id 0xB00. 0xC500 reads entry 5, a move
    // scale of 8.
    m_moveScaleDefault = m_moveScale = s_aMoveScales[nSubId >> 8];
    if (nSubId <= 0x500) {
        // The animals.
        m_colorChunks = 255;
        m_bUsesColorRanges = FALSE;
        // Both sub-ids use the prefix "ABAT" and share the path search flag, but just 0x500 gets
        // the flying movement type, which SetSequence and DetectedByInfravision go by.
        if (nSubId == 0x000 || nSubId == 0x500) {
            m_bPathSearchFlag = 1;
            m_fallSound = "";
            if (nSubId == 0x500) m_movementType = MOVEMENT_FLYING;
        } else {
            m_selectionRect = {-12, -9, 12, 9};
            m_fallSound = "FAL_01B";
        }
    } else {
        m_footstepInterval = nSubId == 0x700 ? 4 : 5;
        if (nSubId == 0x700) {
            m_deathFlag = 1;
            m_fallSound = "FAL_01B";
        }
    }
    UseOneFile(m_g1VidCell, m_g1VidCellE, pColorRangeValues, 1);
    // The whole id is compared here, as in RenderFlags and Render, while the movement type goes by
    // the sub-id.
    if (!m_bSpriteMirror && nAnimationId == FLYING_BAT_ID) {
        m_g1VidCell.m_bShadowOn = FALSE;
        m_g1VidCellE.m_bShadowOn = FALSE;
    }
    CGameAnimationTypeTownHigh::SetDirection(nFacing);
}

CGameAnimationTypeTownHigh::~CGameAnimationTypeTownHigh() {}

int CGameAnimationTypeTownHigh::BodyCells(CVidCell** apCells) {
    apCells[0] = &m_g1VidCell;
    apCells[1] = &m_g1VidCellE;
    return EastInUse() ? 2 : 1;
}

std::optional<CString> CGameAnimationTypeTownHigh::GetFootstepSound(SHORT nTerrainCode) {
    const int nSubId = m_animationID & 0xF00;
    // Sub-id 0x400 and the townsfolk from 0x600 on sound by terrain; the remaining animals have no
    // footstep sound.
    if (nSubId == 0x400 || nSubId >= 0x600) return TerrainFootstepSound(nTerrainCode);
    return std::nullopt;
}

SHORT CGameAnimationTypeTownHigh::SetSequence(SHORT nSequence) {
    // The flying bat knows flight and hovering alone.
    if (m_movementType == MOVEMENT_FLYING && nSequence != SEQ_WALK) nSequence = SEQ_READY;
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    return PlayRow(TABLE_HIGH[nSequence], &m_g1VidCell, &m_g1VidCellE, TRUE);
}

DWORD CGameAnimationTypeTownHigh::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    if (m_animationID != FLYING_BAT_ID) return CGameAnimationTypeCells::RenderFlags(dwRenderFlags, nTransparency);
    // The base flags are not asked for, so no shadow flag is added here. At transparency 0 the bat
    // is drawn on a cleared area; otherwise the background is copied in first to mix with.
    DWORD dwFlags = dwRenderFlags;
    if (DrawnMirrored()) dwFlags |= CVIDCELL_MIRROR_X;
    if (nTransparency != 0) {
        dwFlags |= CVIDCELL_FXPREP_COPYFROMBACK | CVIDIMG_TRANSLUCENT;
    } else {
        dwFlags |= CVIDCELL_FXPREP_CLEARFILL | CVIDIMG_TRANSPARENT;
    }
    return dwFlags;
}

void CGameAnimationTypeTownHigh::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                        const POINT& ptPos, const POINT& ptCenter, DWORD dwRenderFlags, DWORD rgbTint,
                                        const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight,
                                        BYTE nTransparency) {
    TOWN_ASSERT(pVantorel != NULL && pVidMode != NULL);
    TOWN_ASSERT(m_currentVidCell != NULL);
    CDraw d = MakeDraw(pVantorel, nSurface, ptPos, dwRenderFlags, rgbTint, bClipSwitch, bUnlockSwitch, nHeight,
                       nTransparency);
    if (m_animationID == FLYING_BAT_ID) {
        // These two switches must change between MakeDraw, which fills the rest, and DrawPass,
        // which uses them: the bat keeps its own colours and no wall polygons cover it.
        d.m_bMixTint = FALSE;
        d.m_bClipPolys = FALSE;
    }
    DrawPass(d, rFrame, ptCenter, RaisedClip(rClip, nHeight), &m_currentVidCell, 1);
}
