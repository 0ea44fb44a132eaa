// The game's resource classes on arbitrary bytes: tile layouts, panel
// layouts, items and spells, and every record they hand out read whole.
#include "FuzzLoaded.h"
#include "KestraResTypes.h"

static volatile BYTE s_nSink;

// Reads only the first and last byte: for a record of 40 bytes these are 0 and 39, enough to reach
// past the buffer if the record overruns it. nSize must be at least 1; null means no record and is
// skipped.
static void Touch(const BYTE* p, size_t nSize) {
    if (p != nullptr) s_nSink = static_cast<BYTE>(s_nSink + p[0] + p[nSize - 1]);
}

template <class TAbilities>
static void Abilities(const uint8_t* pData, size_t nSize) {
    CFuzzLoaded<TAbilities> cRes(pData, nSize);
    if (!cRes.Parse(cRes.m_pData)) return;
    for (LONG i = -1; i <= cRes.GetAbilityCount() && i < 256; i++) {
        Touch(cRes.GetAbility(i), 40);
        for (LONG j = -1; j <= cRes.GetAbilityEffectCount(i) && j < 256; j++) Touch(cRes.GetAbilityEffect(i, j), 48);
    }
    for (LONG i = -1; i <= cRes.GetGlobalEffectCount() && i < 256; i++) Touch(cRes.GetGlobalEffect(i), 48);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CFuzzLoaded<CResWED> cLayout(pData, nSize);
    if (cLayout.Parse(cLayout.m_pData)) {
        for (DWORD i = 0; i < 64; i++) {
            // Asked for 64 indices whatever the layout holds, and the result, null included, goes
            // on to the tile lookups below.
            const BYTE* pOverlay = cLayout.GetOverlay(i);
            Touch(pOverlay, 24);
            for (LONG n = -1; n < 256; n++) Touch(cLayout.GetTileByIndex(pOverlay, n), 10);
            Touch(cLayout.GetTileIndexTable(pOverlay), 1);
        }
        // The <= asks for one door past the last: a count of 3 asks for 0 to 3.
        for (DWORD i = 0; i <= cLayout.GetDoorCount() && i < 256; i++) Touch(cLayout.GetDoor(i), 26);
        Touch(cLayout.GetDoorTileCells(), 1);
        Touch(cLayout.GetPolygonIndexTable(), 1);
    }
    CFuzzLoaded<CResUI> cPanels(pData, nSize);
    if (cPanels.Parse(cPanels.m_pData)) {
        for (DWORD p = 0; p <= cPanels.GetPanelCount() && p < 64; p++) {
            Touch(cPanels.GetPanel(p), 28);
            for (DWORD c = 0; c <= cPanels.GetControlCount(p) && c < 256; c++) Touch(cPanels.GetControl(p, c), 14);
        }
    }
    // The same bytes are tried as both types, each on its own copy, so nothing one Parse changes
    // reaches the other.
    Abilities<CResItem>(pData, nSize);
    Abilities<CResSpell>(pData, nSize);
    return 0;
}
