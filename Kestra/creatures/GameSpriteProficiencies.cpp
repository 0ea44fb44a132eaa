// The creature's proficiencies by weapon category, as the class rules, the
// weapon modifiers and the jumps of game time read and change them: the
// current stars and the kept ones that swap places with them.
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "rules/RuleTables.h"

namespace {

// Several categories may share one index: 17 and 22 both read proficiency 9, 18 and 24 both read
// 5. Lookup takes the first row whose category matches, so a category listed twice would use its
// earlier row.
struct SProficiencyIndex {
    WORD nCategory;
    SHORT nIndex;
};
// The proficiency that counts for each weapon category.
const SProficiencyIndex PROFICIENCY_INDEX[] = {{15, 2},  {16, 7},  {17, 9},  {22, 9},  {18, 5}, {24, 5},
                                               {19, 1},  {20, 0},  {21, 11}, {23, 10}, {25, 4}, {26, 13},
                                               {27, 14}, {29, 3},  {30, 8},  {44, 12}, {57, 6}};

}  // namespace

// One byte holds both values: bits 0-2 the current stars, bits 3-5 the kept ones; bits 6-7 are
// carried through unchanged by every writer here. Byte 0x1A reads as 2 current and 3 kept. An
// index out of range reads as 0.
BYTE CGameSprite::GetProficiency(SHORT nIndex) const {
    if (nIndex < 0 || nIndex >= CRULETABLES_WEAPON_KIND_COUNT) return 0;
    return m_baseStats[CGAMESPRITE_BASESTATS_PROFICIENCIES - CGAMESPRITE_BASESTATS_FILE_OFFSET + nIndex] & 0x7;
}

// No item gives 0 stars, an item of category 0 gives 1, and a category absent from the table gives
// 0.
SHORT CGameSprite::GetWeaponProficiency(const CItem* pItem) const {
    if (pItem == nullptr) return 0;
    const WORD nCategory = pItem->GetItemType();
    if (nCategory == 0) return 1;
    for (const SProficiencyIndex& c : PROFICIENCY_INDEX) {
        if (c.nCategory == nCategory) return GetProficiency(c.nIndex);
    }
    return 0;
}


namespace {

BYTE* ProficiencyByte(BYTE* pBaseStats, SHORT nIndex) {
    if (nIndex < 0 || nIndex >= CRULETABLES_WEAPON_KIND_COUNT) return nullptr;
    return pBaseStats + CGAMESPRITE_BASESTATS_PROFICIENCIES - CGAMESPRITE_BASESTATS_FILE_OFFSET + nIndex;
}

}  // namespace

void CGameSprite::SetProficiency(SHORT nIndex, BYTE nStars) {
    BYTE* p = ProficiencyByte(m_baseStats, nIndex);
    // More than 7 stars is refused, not cut down: 8 would set bit 3 and so alter the kept stars.
    if (p == nullptr || nStars > 7) return;
    *p = static_cast<BYTE>((*p & ~0x07) | nStars);
}

void CGameSprite::SetKeptProficiency(SHORT nIndex, BYTE nStars) {
    BYTE* p = ProficiencyByte(m_baseStats, nIndex);
    if (p == nullptr || nStars > 7) return;
    *p = static_cast<BYTE>((*p & ~0x38) | (nStars << 3));
}

BYTE CGameSprite::GetKeptProficiency(SHORT nIndex) const {
    if (nIndex < 0 || nIndex >= CRULETABLES_WEAPON_KIND_COUNT) return 0;
    return (m_baseStats[CGAMESPRITE_BASESTATS_PROFICIENCIES - CGAMESPRITE_BASESTATS_FILE_OFFSET + nIndex] >> 3) & 0x7;
}

// Applying it twice gives back the first state: 0x1A (2 current, 3 kept) becomes 0x13 (3 current,
// 2 kept), then 0x1A again.
void CGameSprite::SwapProficiency(SHORT nIndex) {
    BYTE* p = ProficiencyByte(m_baseStats, nIndex);
    if (p == nullptr) return;
    *p = static_cast<BYTE>((*p & 0xC0) | ((*p & 0x07) << 3) | ((*p >> 3) & 0x07));
}

void CGameSprite::SwapAllProficiencies() {
    for (SHORT n = 0; n < CRULETABLES_WEAPON_KIND_COUNT; n++) SwapProficiency(n);
}

// The larger of the two counts becomes current and the kept one is cleared: 0x1A becomes 0x03. A
// second call changes nothing, since the kept count is then 0.
void CGameSprite::RestoreProficiency(SHORT nIndex) {
    BYTE* p = ProficiencyByte(m_baseStats, nIndex);
    if (p == nullptr) return;
    const BYTE nStars = *p & 0x07;
    const BYTE nKept = (*p >> 3) & 0x07;
    *p = static_cast<BYTE>((*p & 0xC0) | (nKept > nStars ? nKept : nStars));
}

void CGameSprite::RestoreAllProficiencies() {
    for (SHORT n = 0; n < CRULETABLES_WEAPON_KIND_COUNT; n++) RestoreProficiency(n);
}
