// The quick-spell keys of the key map: entries 55 to 300 each cast one
// spell, the priests' first and then the wizards', by the selection's
// leader when its bar offers spells.
#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "screens/ButtonArraySupport.h"
#include "screens/VntScreenWorld.h"

namespace {

using namespace ButtonArraySupport;

constexpr DWORD PANEL_ACTION_BAR = 3;
constexpr LONG BUTTON_CAST_SPELL = 3;
// No target choice pending: the game's interaction mode 0, which every click
// and pointer handler of the area and its objects knows (any other value
// there ends the game at the next hover or click).
constexpr SHORT INTERACTION_NONE = 0;

// Key-map entries 55 on, one spell each.
const char* const QUICK_SPELLS_BY_KEY[] = {
    "SPPR101", "SPPR102", "SPPR103", "SPPR104", "SPPR105", "SPPR106", "SPPR107", "SPPR108", "SPPR109", "SPPR110",
    "SPPR111", "SPPR112", "SPPR113", "SPPR201", "SPPR202", "SPPR203", "SPPR204", "SPPR205", "SPPR206", "SPPR207",
    "SPPR208", "SPPR209", "SPPR210", "SPPR211", "SPPR212", "SPPR213", "SPPR214", "SPPR215", "SPPR216", "SPPR217",
    "SPPR218", "SPPR301", "SPPR302", "SPPR303", "SPPR304", "SPPR305", "SPPR306", "SPPR307", "SPPR308", "SPPR309",
    "SPPR310", "SPPR311", "SPPR312", "SPPR313", "SPPR314", "SPPR315", "SPPR316", "SPPR318", "SPPR319", "SPPR320",
    "SPPR321", "SPPR322", "SPPR323", "SPPR324", "SPPR325", "SPPR401", "SPPR402", "SPPR403", "SPPR404", "SPPR405",
    "SPPR406", "SPPR407", "SPPR408", "SPPR409", "SPPR410", "SPPR411", "SPPR412", "SPPR414", "SPPR415", "SPPR416",
    "SPPR417", "SPPR418", "SPPR419", "SPPR420", "SPPR421", "SPPR422", "SPPR423", "SPPR501", "SPPR502", "SPPR503",
    "SPPR504", "SPPR507", "SPPR508", "SPPR510", "SPPR511", "SPPR512", "SPPR513", "SPPR514", "SPPR515", "SPPR516",
    "SPPR517", "SPPR518", "SPPR519", "SPPR602", "SPPR605", "SPPR606", "SPPR607", "SPPR608", "SPPR609", "SPPR610",
    "SPPR611", "SPPR612", "SPPR613", "SPPR702", "SPPR704", "SPPR705", "SPPR707", "SPPR709", "SPPR712", "SPPR714",
    "SPPR715", "SPPR716", "SPPR717", "SPPR718", "SPPR719", "SPPR720", "SPPR721", "SPPR722", "SPPR723", "SPWI101",
    "SPWI102", "SPWI103", "SPWI104", "SPWI105", "SPWI107", "SPWI108", "SPWI111", "SPWI112", "SPWI113", "SPWI114",
    "SPWI115", "SPWI116", "SPWI117", "SPWI118", "SPWI119", "SPWI201", "SPWI202", "SPWI203", "SPWI205", "SPWI206",
    "SPWI207", "SPWI208", "SPWI209", "SPWI210", "SPWI211", "SPWI212", "SPWI213", "SPWI214", "SPWI215", "SPWI217",
    "SPWI218", "SPWI219", "SPWI220", "SPWI221", "SPWI222", "SPWI223", "SPWI302", "SPWI303", "SPWI304", "SPWI305",
    "SPWI306", "SPWI308", "SPWI309", "SPWI310", "SPWI311", "SPWI312", "SPWI313", "SPWI314", "SPWI316", "SPWI317",
    "SPWI318", "SPWI319", "SPWI401", "SPWI402", "SPWI404", "SPWI405", "SPWI406", "SPWI407", "SPWI408", "SPWI410",
    "SPWI411", "SPWI412", "SPWI413", "SPWI414", "SPWI417", "SPWI418", "SPWI419", "SPWI420", "SPWI421", "SPWI422",
    "SPWI423", "SPWI424", "SPWI501", "SPWI503", "SPWI504", "SPWI505", "SPWI507", "SPWI508", "SPWI509", "SPWI510",
    "SPWI511", "SPWI512", "SPWI513", "SPWI514", "SPWI515", "SPWI516", "SPWI517", "SPWI518", "SPWI519", "SPWI601",
    "SPWI603", "SPWI605", "SPWI606", "SPWI607", "SPWI608", "SPWI609", "SPWI610", "SPWI611", "SPWI612", "SPWI613",
    "SPWI614", "SPWI615", "SPWI616", "SPWI617", "SPWI618", "SPWI619", "SPWI620", "SPWI702", "SPWI703", "SPWI704",
    "SPWI705", "SPWI706", "SPWI707", "SPWI708", "SPWI709", "SPWI710", "SPWI711", "SPWI802", "SPWI803", "SPWI804",
    "SPWI805", "SPWI806", "SPWI807", "SPWI808", "SPWI902", "SPWI903",
};
// The count comes from the table itself: 24 rows of ten and a last row of six make 246, which
// fills entries 55 to 300. A spell's place in the table is its key, so a name inserted or removed
// in the middle moves each later spell to another key. The numbers in the names have gaps (SPPR316
// is followed by SPPR318), so the place can't be worked out from a name.
constexpr int QUICK_SPELL_KEYS = static_cast<int>(sizeof(QUICK_SPELLS_BY_KEY) / sizeof(QUICK_SPELLS_BY_KEY[0]));

}  // namespace

// Turns a key-map entry into its spell name, or nullptr for an entry outside the table. With 55 as
// the first entry, entry 174 gives n = 119, the first wizard spell, SPWI101.
const char* CScreenWorld::QuickSpellForEntry(int nEntry) {
    const int n = nEntry - QUICK_SPELL_FIRST_ENTRY;
    // Both bounds are needed: an entry below the first makes n negative, and entry 301 gives 246,
    // one past the last name.
    return n >= 0 && n < QUICK_SPELL_KEYS ? QUICK_SPELLS_BY_KEY[n] : nullptr;
}

// Casts the key's spell through the same leader call a quick button uses, with the button bar set
// as if its cast button had been chosen. The refusals all come before the first change to game,
// bar or leader, so a key that can't be served leaves them as they were.
BOOL CScreenWorld::CastQuickSpellKey(int nEntry) {
    const char* szSpell = QuickSpellForEntry(nEntry);
    CVntGame* pGame = Game();
    if (szSpell == nullptr || pGame == nullptr || !IsPanelActive(PANEL_ACTION_BAR)) return FALSE;
    CVntButtonArray& cBar = pGame->m_cButtonArray;
    // A leader without spells (a fighter) has no such button.
    if (cBar.FindButton(BUTTON_CAST_SPELL) == 255) return FALSE;
    // Stays in scope until the method returns, because pLeader is used right through the cast and
    // its checks.
    CLeaderDeny cLeader;
    CGameSprite* pLeader = cLeader.Get();
    if (pLeader == nullptr) return FALSE;
    // Cleared before the cast so that the test after it can tell whether the spell now waits for a
    // target. A value left from an earlier choice would look like one started here.
    pGame->m_nTargetingMode = 0;
    cBar.m_nSelectedType = BUTTON_CAST_SPELL;
    // The message has to come before the state is cleared, as the test reads that state. Any other
    // modal state ends without this message.
    if (pLeader->m_nModalState == MODAL_STEALTH) pLeader->FeedBack(CGameSprite::FEEDBACK_MODAL_ENDED, 0, 0, 0, -1, 0);
    pLeader->m_nModalState = 0;
    const BOOL bUsed = pLeader->UseQuickButton(CResRef(szSpell));
    // Still zero means no target choice was opened, so the bar drops its selected type and
    // refreshes. Otherwise the cast type stays selected for the pending choice.
    if (pGame->m_nTargetingMode == 0) {
        cBar.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
        pGame->m_nTargetingMode = INTERACTION_NONE;
        cBar.UpdateState();
    }
    // The leader's own answer, whether or not a target is still to be chosen.
    return bUsed;
}
