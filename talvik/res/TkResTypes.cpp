/*
 * Translates between resource type numbers and file extensions with two constant row lists, one
 * per layer. Both public lookups pick a list by eLayer and scan it from the front; neither falls
 * back to the other list, so "bam" gives 1000 for LAYER_ENGINE and 0 for LAYER_GAME.
 */
#include "res/TkResTypes.h"

namespace {

struct SResTypeRow {
    WORD nType;
    const char* szExtension;
};

// Each layer's rows in the order its extension lookup compares them.
const SResTypeRow s_aEngineRows[] = {
    {CRES_TYPE_TIS, "TIS"}, {CRES_TYPE_BAM, "BAM"}, {CRES_TYPE_BAH, "BAH"}, {CRES_TYPE_BMP, "BMP"},
    {CRES_TYPE_MOS, "MOS"}, {CRES_TYPE_WAV, "WAV"}, {CRES_TYPE_WFX, "WFX"}, {CRES_TYPE_PLT, "PLT"},
};

// Neither list repeats a number or an extension; with a repeated number, FindExtension would reach
// only the first of its rows.
const SResTypeRow s_aGameRows[] = {
    {CRES_TYPE_CHU, "CHU"}, {CRES_TYPE_WED, "WED"}, {CRES_TYPE_ITM, "ITM"}, {CRES_TYPE_SPL, "SPL"},
    {CRES_TYPE_BCS, "BCS"}, {CRES_TYPE_IDS, "IDS"}, {CRES_TYPE_CRE, "CRE"}, {CRES_TYPE_ARE, "ARE"},
    {CRES_TYPE_GAM, "GAM"}, {CRES_TYPE_STO, "STO"}, {CRES_TYPE_WMP, "WMP"}, {CRES_TYPE_DLG, "DLG"},
    {CRES_TYPE_2DA, "2DA"}, {CRES_TYPE_CHR, "CHR"}, {CRES_TYPE_RES, "RES"}, {CRES_TYPE_BS, "BS"},
    {CRES_TYPE_EFF, "EFF"}, {CRES_TYPE_VVC, "VVC"}, {CRES_TYPE_VEF, "VEF"}, {CRES_TYPE_INI, "INI"},
};

template <size_t N>
WORD FindType(const SResTypeRow (&aRows)[N], const CString& sExtension) {
    for (const SResTypeRow& row : aRows) {
        if (sExtension.CompareNoCase(row.szExtension) == 0) return row.nType;
    }
    // No row uses 0, so it cannot be mistaken for a listed type; it differs from CRES_TYPE_NONE,
    // which is 0xFFFF.
    return 0;
}

template <size_t N>
const char* FindExtension(const SResTypeRow (&aRows)[N], WORD nType) {
    for (const SResTypeRow& row : aRows) {
        if (row.nType == nType) return row.szExtension;
    }
    return nullptr;
}

}  // namespace

WORD CResTypes::GetTypeFromExtension(const CString& sExtension, ELayer eLayer) {
    return eLayer == LAYER_ENGINE ? FindType(s_aEngineRows, sExtension) : FindType(s_aGameRows, sExtension);
}

BOOL CResTypes::GetExtension(WORD nType, ELayer eLayer, CString& sExtension) {
    const char* szExtension =
        eLayer == LAYER_ENGINE ? FindExtension(s_aEngineRows, nType) : FindExtension(s_aGameRows, nType);
    if (szExtension == nullptr) return FALSE;
    sExtension = szExtension;
    return TRUE;
}
