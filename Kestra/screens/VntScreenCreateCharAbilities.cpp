// The creation screen's ability pop-up (rolling the six scores within the
// race's and class's bounds, moving points between them, keeping one roll
// aside) and its weapon proficiency pop-up (spending the first level's
// stars on the kinds the class may use).
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "base/TkAssert.h"
#include "base/TkOneOf.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCreateChar.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

// Ties one score to its keys in the rule tables, its byte in the base stats and its help string.
// The minimum key is used twice, in m_tAbRaceRq by race and in m_tAbClasRq by class, so both
// tables have to name it alike.
struct SAbility {
    const char* m_szMin;
    const char* m_szMax;
    const char* m_szMod;
    int m_nAt;
    LONG m_nHelp;
};

// In the order of CSCREENCREATECHAR_ABILITY_*, with the pop-up's help text.
const SAbility s_aAbilities[CSCREENCREATECHAR_ABILITIES] = {
    {"MIN_STR", "MAX_STR", "MOD_STR", CSCREENCREATECHAR_AT_STR, 9582},
    {"MIN_DEX", "MAX_DEX", "MOD_DEX", CSCREENCREATECHAR_AT_DEX, 9584},
    {"MIN_CON", "MAX_CON", "MOD_CON", CSCREENCREATECHAR_AT_CON, 9583},
    {"MIN_INT", "MAX_INT", "MOD_INT", CSCREENCREATECHAR_AT_INT, 9585},
    {"MIN_WIS", "MAX_WIS", "MOD_WIS", CSCREENCREATECHAR_AT_WIS, 9586},
    {"MIN_CHR", "MAX_CHR", "MOD_CHR", CSCREENCREATECHAR_AT_CHR, 9587},
};

// One weapon kind as the panel lays it out: the two button ids, the category handed to
// GetProficiency and SetProficiency, the first of five consecutive mark ids, and the help string.
struct SProficiencyRow {
    DWORD m_nRaise;
    DWORD m_nLower;
    SHORT m_nCategory;
    DWORD m_nFirstMark;
    LONG m_nHelp;
};

// The order is that of the panel's controls, not of the categories, so a row index must be turned
// into a category before it reaches the creature. Row 1, for example, has buttons 13 and 14,
// category 14 and marks 32..36. The categories 0..14 appear once each.
const SProficiencyRow s_aProficiencyRows[CRULETABLES_WEAPON_KIND_COUNT] = {
    {11, 12, 2, 27, 9591},     {13, 14, 14, 32, 18323},   {15, 16, 5, 37, 9596},     {17, 18, 4, 42, 9595},
    {19, 20, 12, 47, 18324},   {21, 22, 7, 52, 18325},    {23, 24, 10, 57, 18326},   {25, 26, 8, 62, 18327},
    {127, 128, 11, 92, 18328}, {129, 130, 9, 97, 18329},  {131, 132, 3, 102, 9592},  {133, 134, 13, 107, 18330},
    {135, 136, 6, 112, 18331}, {137, 138, 0, 117, 9589},  {139, 140, 1, 122, 9590},
};

// The colour of a count with points still to spend.
const DWORD POINTS_LEFT_COLOR = 0xFFFF;

// Saturates instead of wrapping, so a large penalty cannot turn into a high score: -3 becomes 0
// and 260 becomes 255.
BYTE ClampByte(int n) { return static_cast<BYTE>(n < 0 ? 0 : (n > 255 ? 255 : n)); }

// The flag goes up before the list is processed. ResetProficiencyPanel calls this before it reads
// the derived stats.
void Reevaluate(CGameSprite& cSprite) {
    cSprite.m_bEvaluateEffects = TRUE;
    cSprite.ProcessEffectList();
}

// The kit is a two-byte value inside the byte-addressed base stats, so it is copied out with
// memcpy rather than read through a WORD pointer, which could be misaligned.
WORD Kit(CGameSprite& cSprite) {
    WORD n = 0;
    memcpy(&n, &cSprite.BaseStat(CSCREENCREATECHAR_AT_KIT), 2);
    return n;
}

}  // namespace

// A layout without one of the pop-up's labels shows that number nowhere;
// the rest of the pop-up still works.
#define CREATECHAR_LABEL(pPanel, nId, ...)                                                     \
    do {                                                                                        \
        if (dynamic_cast<CUIControlLabel*>((pPanel)->GetControl(nId)) != nullptr) {             \
            LabelPrintf((pPanel), (nId), __VA_ARGS__);                                          \
        }                                                                                       \
    } while (0)

// Must run before the text that names the token is fetched; ResetProficiencyPanel therefore calls
// it ahead of UpdateHelp. Without the application object there is no string table, and the call
// does nothing.
void CScreenCreateChar::SetNumberToken(int n) {
    if (g_pKestraTalvik == nullptr) return;
    CString s;
    s.Format("%d", n);
    g_pKestraTalvik->m_cTlkTable.SetToken("number", s);
}

// ---------------------------------------------------------------------------
// Dice and the roll

int CScreenCreateChar::RollDice(int nSides, int nCount, BOOL bDropLowest) {
    // Also keeps the remainder below from dividing by zero.
    if (nSides < 1 || nCount < 1) return 0;
    if (nCount > CRULETABLES_MAX_DICE) nCount = CRULETABLES_MAX_DICE;
    int nSum = 0;
    // One above the highest face, so the first throw always replaces it.
    int nLowest = nSides + 1;
    for (int i = 0; i < nCount; i++) {
        // The remainder runs from 0, hence the added 1: with six sides, a random value of 17
        // leaves 5 and counts as a 6.
        const int n = WinRand() % nSides + 1;
        nSum += n;
        if (n < nLowest) nLowest = n;
    }
    // Only one die is dropped, even when several share the lowest face: 3, 5, 6 and 2 sum to 16
    // and give 14. A single die with the lowest dropped gives 0.
    return bDropLowest ? nSum - nLowest : nSum;
}

// Makes one attempt at one score. The score and its bounds are written even when the roll does not
// fit; the return value tells RollAbilityScores whether to try again.
BOOL CScreenCreateChar::RollAbilityScore(CGameSprite& cSprite, int nAbility, BYTE& nMinimum, BYTE& nMaximum,
                                         SHORT& nModifier) {
    TK_ASSERT(nAbility >= 0 && nAbility < CSCREENCREATECHAR_ABILITIES);
    const SAbility& a = s_aAbilities[nAbility];
    const CRuleTables& cRules = Game()->m_cRuleTables;
    LPCSTR szRace = CRuleTables::GetRaceKey(cSprite.m_startType.m_nRace);
    const LONG nRaceMin = CRuleTables::GetLong(cRules.m_tAbRaceRq, a.m_szMin, szRace);
    const LONG nRaceMax = CRuleTables::GetLong(cRules.m_tAbRaceRq, a.m_szMax, szRace);
    const LONG nAdjust = CRuleTables::GetLong(cRules.m_tAbRaceAd, a.m_szMod, szRace);
    const BYTE nClass = cSprite.m_startType.m_nClass;
    const WORD nKit = Kit(cSprite);
    LONG nClassMin = CRuleTables::GetLong(cRules.m_tAbClasRq, a.m_szMin, CRuleTables::GetClassKey(nClass, nKit));
    // A kit on another class has requirements of its own, kept in the row that the mage class and
    // the kit name together. The stricter minimum counts: a class minimum of 9 and a kit minimum
    // of 16 give 16.
    if (nClass != CRULETABLES_MAGE && nKit != CSCREENCREATECHAR_NO_KIT) {
        const LONG nKitMin =
            CRuleTables::GetLong(cRules.m_tAbClasRq, a.m_szMin, CRuleTables::GetClassKey(CRULETABLES_MAGE, nKit));
        if (nKitMin > nClassMin) nClassMin = nKitMin;
    }
    const int nRoll = RollDice(6, 3, FALSE);
    // The race's bounds apply to the bare roll, the class minimum to the roll after the race's
    // adjustment. With bounds 8..18, adjustment -1 and class minimum 9, a roll of 9 fails because
    // it ends at 8, while 10 passes and ends at 9.
    const BOOL bValid = nRaceMin <= nRoll && nRoll <= nRaceMax && nRoll + nAdjust >= nClassMin;
    cSprite.BaseStat(a.m_nAt) = ClampByte(nRoll + nAdjust);
    // The buttons compare adjusted scores with these bounds, so the race's limits are shifted by
    // the adjustment here. Race bounds 8..18 with +1 become 9..19, and a class minimum of 13 then
    // lifts the lower one to 13.
    nMaximum = ClampByte(nRaceMax + nAdjust);
    nMinimum = ClampByte(nRaceMin + nAdjust > nClassMin ? nRaceMin + nAdjust : nClassMin);
    nModifier = static_cast<SHORT>(nAdjust);
    return bValid;
}

// Rolls whole sets until one has six valid scores and a sum of at least
// CSCREENCREATECHAR_ROLL_TOTAL. It also fills the bounds and modifiers that the plus and minus
// buttons work with, so it has to run after race, class and kit are settled.
void CScreenCreateChar::RollAbilityScores(CGameSprite& cSprite) {
    // Points taken from the previous scores must not be spent on the new ones.
    m_nAbilityPoints = 0;
    // Tables that allow no valid set would keep the roll going for ever:
    // the attempts are bounded and the best set found is kept.
    BYTE aBest[CSCREENCREATECHAR_ABILITIES] = {};
    // Below any possible sum, so the first set is always recorded and aBest never stays at its
    // zeros.
    int nBestSum = -1;
    BOOL bBestValid = FALSE;
    BOOL bDone = FALSE;
    for (int nSet = 0; nSet < CSCREENCREATECHAR_ROLL_ATTEMPTS && !bDone; nSet++) {
        BOOL bAllValid = TRUE;
        int nSum = 0;
        for (int i = 0; i < CSCREENCREATECHAR_ABILITIES; i++) {
            BOOL bValid = FALSE;
            // Each score is repeated by itself until it fits, so one bad roll does not throw away
            // the scores before it.
            for (int nTry = 0; nTry < CSCREENCREATECHAR_ROLL_ATTEMPTS && !bValid; nTry++) {
                bValid = RollAbilityScore(cSprite, i, m_aAbilityMinimums[i], m_aAbilityMaximums[i],
                                          m_aAbilityModifiers[i]);
            }
            if (!bValid) {
                // The nearest score the bounds allow.
                BYTE& nScore = cSprite.BaseStat(s_aAbilities[i].m_nAt);
                // Bounds that cross have no score between them; the last roll then stays as it is.
                // Otherwise it moves to the nearer end: 11 within 17..18 becomes 17.
                if (m_aAbilityMinimums[i] <= m_aAbilityMaximums[i]) {
                    if (nScore < m_aAbilityMinimums[i]) nScore = m_aAbilityMinimums[i];
                    if (nScore > m_aAbilityMaximums[i]) nScore = m_aAbilityMaximums[i];
                }
                bAllValid = FALSE;
            }
            nSum += cSprite.BaseStat(s_aAbilities[i].m_nAt);
        }
        // A valid set beats an invalid one whatever the sums. Between sets of equal validity the
        // higher sum wins, and a tie keeps the earlier set.
        if ((bAllValid && !bBestValid) || (bAllValid == bBestValid && nSum > nBestSum)) {
            bBestValid = bAllValid;
            nBestSum = nSum;
            for (int i = 0; i < CSCREENCREATECHAR_ABILITIES; i++) aBest[i] = cSprite.BaseStat(s_aAbilities[i].m_nAt);
        }
        bDone = bAllValid && nSum >= CSCREENCREATECHAR_ROLL_TOTAL;
        // A score no attempt could bring within its bounds will not come
        // with more sets either.
        if (!bAllValid) break;
    }
    // After a failed search the creature holds the last set rolled, which need not be the best, so
    // the recorded one is written back. After a successful search the last set is already the
    // wanted one.
    if (!bDone) {
        for (int i = 0; i < CSCREENCREATECHAR_ABILITIES; i++) cSprite.BaseStat(s_aAbilities[i].m_nAt) = aBest[i];
        PlatformLog("Character creation: race %u and class %u allow no valid roll of %d; kept the best found (%d%s)",
                    cSprite.m_startType.m_nRace, cSprite.m_startType.m_nClass, CSCREENCREATECHAR_ROLL_TOTAL,
                    nBestSum, bBestValid ? "" : ", outside the bounds");
    }
    BYTE& nExtra = cSprite.BaseStat(CSCREENCREATECHAR_AT_STR_EXTRA);
    // Cleared first, so a value from an earlier roll does not survive a change to a class or race
    // that gets none.
    nExtra = 0;
    const BYTE nClass = cSprite.m_startType.m_nClass;
    // The percentage is rolled for these classes whatever the strength is. UpdateAbilityPanel
    // shows it only at 18, so a strength raised to 18 with points brings out the value already
    // rolled here.
    if (IsOneOf(nClass, {2, 6, 7, 8, 9, 10, 12, 16, 17, 18})) {
        if (cSprite.m_startType.m_nRace != 5) nExtra = static_cast<BYTE>(RollDice(100, 1, FALSE));
    } else if (nClass < 1 || nClass > CRULETABLES_CLASS_COUNT) {
        PlatformLog("Character creation: class %u is outside the tables; no exceptional strength", nClass);
    }
}

// ---------------------------------------------------------------------------
// The stored roll

void CScreenCreateChar::ClearStoredAbilities() {
    // 255 in a byte marks an empty slot and -1 marks absent points; zero would not do, since it is
    // a valid number of points left.
    memset(m_aStoredAbilities, 255, sizeof(m_aStoredAbilities));
    m_nStoredAbilityPoints = -1;
}

// The store counts as empty only when all seven bytes and the points are unset.
BOOL CScreenCreateChar::HasNoStoredAbilities() const {
    for (BYTE n : m_aStoredAbilities) {
        if (n != 255) return FALSE;
    }
    return m_nStoredAbilityPoints < 0;
}

// The scores come in the order of s_aStoredAt, with exceptional strength second. The points belong
// to the roll: scores lowered but not yet raised elsewhere would lose them otherwise.
void CScreenCreateChar::StoreAbilities(const BYTE (&aScores)[7], int nPoints) {
    memcpy(m_aStoredAbilities, aScores, sizeof(m_aStoredAbilities));
    m_nStoredAbilityPoints = nPoints;
}

// Overwrites only what was stored, so the caller fills both arguments with the current values
// first.
void CScreenCreateChar::RecallAbilities(BYTE (&aScores)[7], int& nPoints) const {
    for (int i = 0; i < 7; i++) {
        if (m_aStoredAbilities[i] != 255) aScores[i] = m_aStoredAbilities[i];
    }
    if (m_nStoredAbilityPoints >= 0) nPoints = m_nStoredAbilityPoints;
}

namespace {

// The seven bytes of a stored roll in their order.
const int s_aStoredAt[7] = {CSCREENCREATECHAR_AT_STR, CSCREENCREATECHAR_AT_STR_EXTRA, CSCREENCREATECHAR_AT_DEX,
                            CSCREENCREATECHAR_AT_CON, CSCREENCREATECHAR_AT_INT,       CSCREENCREATECHAR_AT_WIS,
                            CSCREENCREATECHAR_AT_CHR};

}  // namespace

// The handlers that need both take the UI lock first and the creature second; keep that order in
// new ones. The stored roll is left alone, so it can still be recalled after any number of
// rerolls.
void CScreenCreateChar::OnRerollClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithCreature([this](CGameSprite& cSprite) {
        RollAbilityScores(cSprite);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_ABILITIES, cSprite);
    });
}

void CScreenCreateChar::OnStoreAbilitiesClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithCreature([this](CGameSprite& cSprite) {
        BYTE aScores[7];
        for (int i = 0; i < 7; i++) aScores[i] = cSprite.BaseStat(s_aStoredAt[i]);
        StoreAbilities(aScores, m_nAbilityPoints);
        // The refresh enables the recall button now that a roll is stored.
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_ABILITIES, cSprite);
    });
}

// Replaces the current scores and points, which are lost unless stored. The stored roll remains
// and can be recalled again. The bounds need no restoring, as they follow from race, class and kit
// and not from the dice.
void CScreenCreateChar::OnRecallAbilitiesClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithCreature([this](CGameSprite& cSprite) {
        if (HasNoStoredAbilities()) return;
        BYTE aScores[7];
        for (int i = 0; i < 7; i++) aScores[i] = cSprite.BaseStat(s_aStoredAt[i]);
        RecallAbilities(aScores, m_nAbilityPoints);
        for (int i = 0; i < 7; i++) cSprite.BaseStat(s_aStoredAt[i]) = aScores[i];
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_ABILITIES, cSprite);
    });
}

// ---------------------------------------------------------------------------
// The ability pop-up

void CScreenCreateChar::ResetAbilityPanel(CGameSprite& cSprite) {
    RollAbilityScores(cSprite);
    // A roll kept from an earlier visit may have been made under another race or class, whose
    // bounds no longer apply.
    ClearStoredAbilities();
    UpdateHelp(CSCREENCREATECHAR_PANEL_ABILITIES, 29, 17247);
}

void CScreenCreateChar::UpdateAbilityPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_ABILITIES);
    TK_ASSERT(pPanel != nullptr);
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(28));
    CREATECHAR_LABEL(pPanel, 0x10000002, "%d", m_nAbilityPoints);
    const BYTE nStr = cSprite.BaseStat(CSCREENCREATECHAR_AT_STR);
    const BYTE nExtra = cSprite.BaseStat(CSCREENCREATECHAR_AT_STR_EXTRA);
    // Exceptional strength is shown only beside an 18. The remainder and the two digits print 7 as
    // 18/07 and 100 as 18/00.
    if (nStr == 18 && nExtra != 0) {
        CREATECHAR_LABEL(pPanel, 0x10000003, "%d/%02d", nStr, nExtra % 100);
    } else {
        CREATECHAR_LABEL(pPanel, 0x10000003, "%d", nStr);
    }
    const int aOthers[5] = {CSCREENCREATECHAR_AT_DEX, CSCREENCREATECHAR_AT_CON, CSCREENCREATECHAR_AT_INT,
                            CSCREENCREATECHAR_AT_WIS, CSCREENCREATECHAR_AT_CHR};
    // The label ids follow the strength label without a gap, 0x10000004..0x10000008, so the order
    // of aOthers must match the layout.
    for (int i = 0; i < 5; i++) {
        CREATECHAR_LABEL(pPanel, static_cast<DWORD>(0x10000004 + i), "%d", cSprite.BaseStat(aOthers[i]));
    }
    CUIControlButton* pRecall = dynamic_cast<CUIControlButton*>(pPanel->GetControl(38));
    TK_ASSERT(pRecall != nullptr);
    pRecall->SetEnabled(!HasNoStoredAbilities());
    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(0));
    TK_ASSERT(pDone != nullptr);
    pDone->SetEnabled(IsDoneButtonActive(cSprite));
}

// Only explains the ability; OnAbilityButtonRepeat moves the points. The ids come in pairs, so 16
// and 17 give ability 0, and 26 and 27 give ability 5.
BOOL CScreenCreateChar::OnAbilityButtonPress(DWORD nID) {
    if (nID < 16 || nID > 27) {
        PlatformLog("Character creation: ability button %u is none of 16..27", nID);
        return FALSE;
    }
    const int nAbility = static_cast<int>(nID - 16) / 2;
    if (g_pKestraTalvik != nullptr) {
        CString s;
        // Both tokens are set before UpdateHelp below, so the help text can name the current
        // bounds.
        s.Format("%d", m_aAbilityMinimums[nAbility]);
        g_pKestraTalvik->m_cTlkTable.SetToken("MINIMUM", s);
        s.Format("%d", m_aAbilityMaximums[nAbility]);
        g_pKestraTalvik->m_cTlkTable.SetToken("MAXIMUM", s);
    }
    UpdateHelp(CSCREENCREATECHAR_PANEL_ABILITIES, 29, s_aAbilities[nAbility].m_nHelp);
    return TRUE;
}

// Even ids raise and odd ids lower: 21 gives (21 - 16) / 2 = 2 and lowers the third ability. Each
// step moves one point between score and pool, so their total stays the same until the next roll
// or recall.
void CScreenCreateChar::OnAbilityButtonRepeat(DWORD nID) {
    if (nID < 16 || nID > 27) return;
    const int nAbility = static_cast<int>(nID - 16) / 2;
    const BOOL bRaise = (nID % 2) == 0;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithCreature([&](CGameSprite& cSprite) {
        BYTE& nScore = cSprite.BaseStat(s_aAbilities[nAbility].m_nAt);
        if (bRaise) {
            if (m_nAbilityPoints <= 0) return;
            if (nScore < m_aAbilityMaximums[nAbility]) {
                nScore++;
                m_nAbilityPoints--;
                UpdatePopupPanel(CSCREENCREATECHAR_PANEL_ABILITIES, cSprite);
            } else {
                UpdateHelp(CSCREENCREATECHAR_PANEL_ABILITIES, 29, 14838);
            }
        } else if (nScore > m_aAbilityMinimums[nAbility]) {
            nScore--;
            m_nAbilityPoints++;
            UpdatePopupPanel(CSCREENCREATECHAR_PANEL_ABILITIES, cSprite);
        } else {
            UpdateHelp(CSCREENCREATECHAR_PANEL_ABILITIES, 29, 14840);
        }
    });
}

// ---------------------------------------------------------------------------
// The proficiency pop-up

int CScreenCreateChar::GetProficiencyRowOfButton(DWORD nID) {
    // Searched rather than computed, since the button ids lie in two separate ranges, 11..26 and
    // 127..140.
    for (int i = 0; i < CRULETABLES_WEAPON_KIND_COUNT; i++) {
        if (s_aProficiencyRows[i].m_nRaise == nID || s_aProficiencyRows[i].m_nLower == nID) return i;
    }
    return -1;
}

// Each row covers five marks: 33 falls into 32..36 and gives row 1, while 67 lies between the two
// groups and gives -1.
int CScreenCreateChar::GetProficiencyRowOfMark(DWORD nID) {
    for (int i = 0; i < CRULETABLES_WEAPON_KIND_COUNT; i++) {
        if (nID >= s_aProficiencyRows[i].m_nFirstMark && nID < s_aProficiencyRows[i].m_nFirstMark + 5) return i;
    }
    return -1;
}

SHORT CScreenCreateChar::GetProficiencyRowCategory(int nRow) {
    return nRow >= 0 && nRow < CRULETABLES_WEAPON_KIND_COUNT ? s_aProficiencyRows[nRow].m_nCategory : -1;
}

// An unknown row gives 0, which no row uses as its first mark.
DWORD CScreenCreateChar::GetProficiencyRowFirstMark(int nRow) {
    return nRow >= 0 && nRow < CRULETABLES_WEAPON_KIND_COUNT ? s_aProficiencyRows[nRow].m_nFirstMark : 0;
}

void CScreenCreateChar::ResetProficiencyPanel(CGameSprite& cSprite) {
    Reevaluate(cSprite);
    // All kinds are cleared, also those the class may not use, so that no star from an earlier
    // choice remains beside the full number of points.
    for (SHORT n = 0; n < CRULETABLES_WEAPON_KIND_COUNT; n++) cSprite.SetProficiency(n, 0);
    // Stands for a character with no levels yet, so the rule tables compare nothing with the
    // present stats and give the starting slots.
    CDerivedStats cNone;
    cNone.m_nLevel1 = 0;
    cNone.m_nLevel2 = 0;
    cNone.m_nLevel3 = 0;
    const CRuleTables& cRules = Game()->m_cRuleTables;
    m_nProficiencyPoints = cRules.GetProficiencySlots(cSprite.m_startType, cNone, cSprite.m_derivedStats);
    if (m_nProficiencyPoints < 0) m_nProficiencyPoints = 0;
    m_nMaxProficiency = cRules.GetFirstLevelProficiencyMaximum(cSprite.m_startType.m_nClass);
    // Precedes the help text, which can then name the number of points.
    SetNumberToken(m_nProficiencyPoints);
    UpdateHelp(CSCREENCREATECHAR_PANEL_PROFICIENCIES, 68, 9588);
}

void CScreenCreateChar::UpdateProficiencyPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_PROFICIENCIES);
    TK_ASSERT(pPanel != nullptr);
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(67));
    if (dynamic_cast<CUIControlLabel*>(pPanel->GetControl(0x10000009)) != nullptr) {
        LabelPrintf(pPanel, 0x10000009, "%d", m_nProficiencyPoints);
        SetLabelColor(pPanel, 0x10000009, m_nProficiencyPoints > 0, POINTS_LEFT_COLOR);
    }
    const BYTE nClass = cSprite.m_startType.m_nClass;
    const CRuleTables& cRules = Game()->m_cRuleTables;
    // Both buttons of a kind the class may not use are switched off along with their inactive
    // drawing. The allowance depends on class and kit, so it is worked out again on each refresh.
    for (const SProficiencyRow& r : s_aProficiencyRows) {
        const BOOL bAllowed =
            cRules.GetWeaponClassAllowance(nClass, nClass, nClass, FALSE, r.m_nCategory, Kit(cSprite)) != 0;
        for (DWORD nId : {r.m_nRaise, r.m_nLower}) {
            CUIControlBase* pButton = pPanel->GetControl(nId);
            if (pButton == nullptr) continue;
            pButton->SetActive(bAllowed);
            pButton->SetInactiveRender(bAllowed);
        }
    }
    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(0));
    TK_ASSERT(pDone != nullptr);
    pDone->SetEnabled(IsDoneButtonActive(cSprite));
}

// Gives the row's help only; OnProficiencyButtonRepeat spends or returns the star.
BOOL CScreenCreateChar::OnProficiencyButtonPress(DWORD nID) {
    const int nRow = GetProficiencyRowOfButton(nID);
    if (nRow < 0) return FALSE;
    UpdateHelp(CSCREENCREATECHAR_PANEL_PROFICIENCIES, 68, s_aProficiencyRows[nRow].m_nHelp);
    return TRUE;
}

void CScreenCreateChar::OnProficiencyButtonRepeat(DWORD nID) {
    const int nRow = GetProficiencyRowOfButton(nID);
    if (nRow < 0) return;
    const SProficiencyRow& r = s_aProficiencyRows[nRow];
    const BOOL bRaise = nID == r.m_nRaise;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithCreature([&](CGameSprite& cSprite) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_PROFICIENCIES);
        // The value before the change also finds the mark to redraw. Going from 2 to 3 redraws
        // first mark + 2, and going back from 3 to 2 redraws the same one.
        const BYTE nValue = cSprite.GetProficiency(r.m_nCategory);
        auto Redraw = [pPanel](DWORD nMark) {
            CUIControlBase* pMark = pPanel != nullptr ? pPanel->GetControl(nMark) : nullptr;
            if (pMark != nullptr) pMark->InvalidateRect();
        };
        if (bRaise) {
            if (m_nProficiencyPoints <= 0) return;
            // Two limits hold: the class's maximum for the first level and a fixed 7. Reaching
            // either shows a help text, whereas having no points left does nothing.
            if (nValue < m_nMaxProficiency && nValue < 7) {
                cSprite.SetProficiency(r.m_nCategory, static_cast<BYTE>(nValue + 1));
                m_nProficiencyPoints--;
                UpdatePopupPanel(CSCREENCREATECHAR_PANEL_PROFICIENCIES, cSprite);
                Redraw(r.m_nFirstMark + nValue);
            } else {
                UpdateHelp(CSCREENCREATECHAR_PANEL_PROFICIENCIES, 68, 15986);
            }
        } else if (nValue > 0) {
            cSprite.SetProficiency(r.m_nCategory, static_cast<BYTE>(nValue - 1));
            m_nProficiencyPoints++;
            UpdatePopupPanel(CSCREENCREATECHAR_PANEL_PROFICIENCIES, cSprite);
            Redraw(r.m_nFirstMark + nValue - 1);
        }
    });
}
