// Levelling up from the record screen: who may, the level-up pop-up (panel
// 3) that applies the new level to the creature at once with copies kept
// aside, its point buttons, and Done and Cancel.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageStopView.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCharacter.h"
#include "script/AIObjectType.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Applies a level-up to the creature as soon as the pop-up opens and lets the player spend points
// on the result. ResetLevelUpPanel saves the base bytes, the derived stats and m_nConHPBonus,
// raises the levels and works out the points; the buttons then change the base bytes directly, and
// UpdateLevelUpPanel redraws the page from them. FinishLevelUp uses the saved stats to find what
// was gained and then frees them, while CancelLevelUp copies the saved values back. One of the two
// must run before the next reset, which asserts that no copies are left.
const DWORD HIGHLIGHT = 0x00FFFF;
const int AT_HITPOINTS = 0x24;
const int AT_MAX_HITPOINTS = 0x26;
const int AT_THAC0 = 0x52;
const int AT_SAVES = 0x54;
const int AT_LORE = 0x66;
const int AT_OPEN_LOCKS = 0x67;
const int AT_STEALTH = 0x68;
const int AT_FIND_TRAPS = 0x69;
const int AT_PICK_POCKETS = 0x6A;
const int AT_LEVELS = 0x234;
const int AT_CON = 0x23D;
const int AT_FLAGS = 0x10;

// Proficiency rows of the pop-up: category, first button, first star.
const int s_aProficiencyRows[CSCREENCHARACTER_PROFICIENCIES][3] = {
    {2, 1, 48},    {14, 3, 53},   {5, 5, 58},    {4, 7, 63},    {12, 9, 68},   {7, 11, 73},   {10, 13, 78}, {8, 15, 83},
    {11, 150, 115}, {9, 152, 120}, {3, 154, 125}, {13, 156, 130}, {6, 158, 135}, {0, 160, 140}, {1, 162, 145}};

// Joins two bytes, low byte first, into a signed number: 0x2C and 0x01 give 300, and 0xFF twice
// gives -1.
SHORT Word(const CGameSprite& cSprite, int nOffset) {
    return static_cast<SHORT>(cSprite.BaseStat(nOffset) | (cSprite.BaseStat(nOffset + 1) << 8));
}

// The counterpart of Word: it splits the value in the same byte order, so a negative number reads
// back unchanged.
void SetWord(CGameSprite& cSprite, int nOffset, SHORT nValue) {
    cSprite.BaseStat(nOffset) = static_cast<BYTE>(nValue & 0xFF);
    cSprite.BaseStat(nOffset + 1) = static_cast<BYTE>((nValue >> 8) & 0xFF);
}

WORD Kit(const CGameSprite& cSprite) { return static_cast<WORD>(Word(cSprite, CGAMESPRITE_BASESTATS_KIT)); }

DWORD Flags(const CGameSprite& cSprite) {
    // Each byte is widened to DWORD before its shift, so a high bit in the top byte does not land
    // in the sign of an int.
    return static_cast<DWORD>(cSprite.BaseStat(AT_FLAGS)) | (static_cast<DWORD>(cSprite.BaseStat(AT_FLAGS + 1)) << 8) |
           (static_cast<DWORD>(cSprite.BaseStat(AT_FLAGS + 2)) << 16) |
           (static_cast<DWORD>(cSprite.BaseStat(AT_FLAGS + 3)) << 24);
}

// Returns a reference, so the caller changes the creature itself. The low three bits hold the
// stars that OnProficiencyButton counts.
BYTE& ProficiencyByte(CGameSprite& cSprite, int nCategory) {
    return cSprite.BaseStat(CGAMESPRITE_BASESTATS_PROFICIENCIES + nCategory);
}

// The most stars the class combination may put into a category; 0 when
// the class may not use its weapons at all.
LONG ProficiencyMaximum(const CRuleTables& cRules, const CGameSprite& cSprite, int nCategory, LONG nLimit) {
    CAIObjectType& cType = *const_cast<CGameSprite&>(cSprite).GetAIType();
    BYTE nActive = 0;
    BYTE nOriginal = 0;
    cType.GetDualClasses(&nActive, &nOriginal);
    BOOL bOriginal = cType.HasActiveClass(nOriginal, TRUE);
    return cRules.IsWeaponAllowed(cType.GetClass(), nActive, nOriginal, bOriginal, nCategory, Kit(cSprite)) != 0
               ? nLimit
               : 0;
}

// The flag is set before the list is processed, so that this call evaluates the effects again
// after base values have been changed by hand.
void Reevaluate(CGameSprite& cSprite) {
    cSprite.m_bEvaluateEffects = TRUE;
    cSprite.ProcessEffectList();
}

}  // namespace

// ---------------------------------------------------------------------------
// Who may

BOOL CScreenCharacter::CanLevelUp(CGameSprite* pSprite) {
    // The new levels are worked out in a copy, so asking the question leaves the creature
    // unchanged. All three levels are compared, because a character with several classes may rise
    // in just one of them.
    CVntGame* pGame = Game();
    if (pSprite == nullptr || pGame == nullptr || !m_bCanModify) return FALSE;
    CNetwork& cNetwork = *Network();
    // Even the host levels only the characters its own player controls.
    if (SessionOpen() && static_cast<LONG>(cNetwork.GetLocalPlayerID()) != pSprite->m_remotePlayerID) {
        return FALSE;
    }
    if (pSprite->m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) return FALSE;
    CDerivedStats cNew;
    cNew.Copy(pSprite->m_derivedStats);
    pGame->m_cRuleTables.ComputeLevelsFromXP(pSprite->m_liveType, cNew);
    const CDerivedStats& cOld = pSprite->m_derivedStats;
    return cNew.m_nLevel1 != cOld.m_nLevel1 || cNew.m_nLevel2 != cOld.m_nLevel2 || cNew.m_nLevel3 != cOld.m_nLevel3;
}

void CScreenCharacter::OnLevelUpButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // The test is made again on the creature shown at the time of the click, since the pop-up
        // changes it as soon as it opens.
        if (!CanLevelUp(&cSprite)) return;
        // Stops the creature here at once and on the other players' machines.
        CMessageStopCreature* pStop = new CMessageStopCreature(&cSprite, cSprite.m_id);
        g_pKestraTalvik->m_cMessageHandler.AddMessage(pStop, FALSE);
        SummonPopup(CSCREENCHARACTER_PANEL_LEVELUP, &cSprite);
    });
}

// ---------------------------------------------------------------------------
// The pop-up's reset: the whole level-up at once

void CScreenCharacter::ResetLevelUpPanel(CGameSprite* pSprite) {
    TK_ASSERT(pSprite != nullptr);
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    const CRuleTables& cRules = pGame->m_cRuleTables;
    CGameSprite& cSprite = *pSprite;
    // Brings the derived stats up to date before they are copied, so the saved copy and the
    // comparison of levels start from current values.
    Reevaluate(cSprite);

    TK_ASSERT((m_pTempBaseStats == nullptr) && (m_pTempDerivedStats == nullptr));
    m_pTempBaseStats = new BYTE[CGAMESPRITE_BASESTATS_SIZE];
    std::memcpy(m_pTempBaseStats, cSprite.m_baseStats, CGAMESPRITE_BASESTATS_SIZE);
    m_pTempDerivedStats = new CDerivedStats();
    m_pTempDerivedStats->Copy(cSprite.m_derivedStats);
    // This bonus lies outside both blocks copied above, so it needs a saved value of its own.
    m_nTempConHPBonus = cSprite.m_nConHPBonus;

    const CAIObjectType& cType = cSprite.m_liveType;
    const BYTE nClass = cType.GetClass();
    CDerivedStats cOld;
    // cNew below is a reference to the creature's own stats, and ComputeLevelsFromXP overwrites
    // the levels in them. The old levels must therefore be copied first, or every gain counted
    // from the difference would be zero.
    cOld.Copy(cSprite.m_derivedStats);
    CDerivedStats& cNew = cSprite.m_derivedStats;
    cRules.ComputeLevelsFromXP(cType, cNew);

    BYTE nActive = 0;
    BYTE nOriginal = 0;
    cType.GetDualClasses(&nActive, &nOriginal);
    // Differing active and original classes mark a dual-classed character. The active class has to
    // pass the original one: with an original level of 6, an active level of 6 is not enough and 7
    // is.
    if (nActive != nOriginal && cNew.GetClassLevel(nClass, nOriginal) < cNew.GetClassLevel(nClass, nActive)) {
        // The original class came back: its kept stars count again.
        cSprite.RestoreAllProficiencies();
    }

    m_nProficiencyStarLimit = CRuleTables::GetLong(cRules.m_tProfsMax, "OTHER_LEVELS",
                                                  CRuleTables::GetClassKey(nActive, 0x4000));
    // Counts the stars that can still be added under the class limit. With a limit of 2 and three
    // allowed categories at 2, 1 and 0 stars, the room is 0 + 1 + 2 = 3, so 4 slots earned become
    // 3 points. Categories closed to the class add nothing.
    LONG nRoom = 0;
    for (int n = 0; n < CSCREENCHARACTER_PROFICIENCIES; n++) {
        // The stars held now become the floor for the minus button. They are read after the
        // original class's stars were restored, so those cannot be taken off and spent elsewhere.
        m_aProficiencyMinimums[n] = cSprite.GetProficiency(static_cast<SHORT>(n));
        if (ProficiencyMaximum(cRules, cSprite, n, m_nProficiencyStarLimit) != 0) {
            LONG nLeft = m_nProficiencyStarLimit - m_aProficiencyMinimums[n];
            if (nLeft > 0) nRoom += nLeft;
        }
    }
    m_nProficiencyPoints = cRules.GetProficiencySlots(cType, cOld, cNew);
    if (m_nProficiencyPoints > nRoom) m_nProficiencyPoints = nRoom;
    if (m_nProficiencyPoints < 0) m_nProficiencyPoints = 0;

    const BYTE nCON = cSprite.BaseStat(AT_CON);
    LONG anSaves[CRULETABLES_SAVE_COUNT];
    cRules.GetSavingThrows(cType, cNew, nCON, anSaves);
    for (int i = 0; i < CRULETABLES_SAVE_COUNT && i < 5; i++) cSprite.BaseStat(AT_SAVES + i) = static_cast<BYTE>(anSaves[i]);

    const BYTE aNewLevels[3] = {static_cast<BYTE>(cNew.m_nLevel1), static_cast<BYTE>(cNew.m_nLevel2),
                                static_cast<BYTE>(cNew.m_nLevel3)};
    LONG nGain;
    // The gain is kept on the creature with the levels it was worked out for. Opening the pop-up
    // again for the same levels, after a Cancel for instance, reuses that number, so cancelling
    // does not bring a new result. CancelLevelUp leaves these two fields alone for that reason.
    if (std::memcmp(cSprite.m_aLevelUpLevels, aNewLevels, 3) == 0) {
        nGain = cSprite.m_nLevelUpHitPoints;
    } else {
        nGain = cRules.GetHitPointsGained(cType, cOld, cNew, nCON);
        std::memcpy(cSprite.m_aLevelUpLevels, aNewLevels, 3);
        cSprite.m_nLevelUpHitPoints = static_cast<SHORT>(nGain);
    }
    BYTE nOwnActive = 0;
    BYTE nOwnOriginal = 0;
    cSprite.GetAIType()->GetDualClasses(&nOwnActive, &nOwnOriginal);
    // A character who is not dual-classed gains at least 1 hit point, so a gain of 0 becomes 1.
    // For a dual-classed one 0 stands. The stored number is the one from before this floor, and
    // the floor is applied again at each opening.
    if (nOwnActive == nOwnOriginal && nGain < 2) nGain = 1;
    // Maximum and current hit points rise by the same amount, so wounds stay as they were: 20 of
    // 30 with a gain of 6 becomes 26 of 36.
    SetWord(cSprite, AT_MAX_HITPOINTS, static_cast<SHORT>(Word(cSprite, AT_MAX_HITPOINTS) + nGain));
    SetWord(cSprite, AT_HITPOINTS, static_cast<SHORT>(Word(cSprite, AT_HITPOINTS) + nGain));

    cSprite.BaseStat(AT_THAC0) = static_cast<BYTE>(cRules.GetTHAC0(cType, cNew));
    // Spell levels count from 1 in the rules and from 0 on the creature, hence the minus one. A
    // negative answer is stored as 0, because -1 cast to WORD would be 65535 spells.
    for (SHORT nLevel = 1; nLevel <= 7; nLevel++) {
        LONG nWisdom = 0;
        LONG nMax = cRules.GetMaxMemorizedPriestSpells(cType, cNew, nLevel, nWisdom);
        cSprite.SetMemorizationLevelPriest(static_cast<SHORT>(nLevel - 1), static_cast<WORD>(nMax < 0 ? 0 : nMax));
    }
    for (SHORT nLevel = 1; nLevel <= 9; nLevel++) {
        LONG nMax = cRules.GetMaxMemorizedMageSpells(cType, cNew, Kit(cSprite), nLevel);
        cSprite.SetMemorizationLevelMage(static_cast<SHORT>(nLevel - 1), static_cast<WORD>(nMax < 0 ? 0 : nMax));
    }
    // These two values go into the derived stats, where UpdateLevelUpPanel reads them back under
    // the same numbers.
    cNew.SetStat(56, cRules.GetBackstabMultiplier(cType, cNew));
    cNew.SetStat(57, CRuleTables::GetLayOnHandsAmount(cType, cNew));
    cSprite.BaseStat(AT_LORE) = cRules.GetLore(cType, cNew);

    // Only classes with a thief part get points to spend. Class 5 and classes 12 and 18 have one
    // skill set from the tables for their new level, and the rest get nothing.
    switch (nClass) {
        case 4:
        case 9:
        case 10:
        case 13:
        case 15: {
            LONG nSkillRoom = 0;
            for (int nAt : {AT_OPEN_LOCKS, AT_STEALTH, AT_FIND_TRAPS, AT_PICK_POCKETS}) {
                BYTE n = cSprite.BaseStat(nAt);
                // A skill above 100 is left out, as it would otherwise take room away from the
                // others.
                if (n <= 100) nSkillRoom += 100 - n;
            }
            // Each thief level gained is worth 20 points, limited by the room left up to 100 in
            // the four skills. With skills at 95, 90, 100 and 100 the room is 15, so one level
            // brings 15 points and not 20.
            LONG nGained = (static_cast<LONG>(cNew.GetClassLevel(nClass, 4)) - cOld.GetClassLevel(nClass, 4)) * 20;
            if (nGained < 0) nGained = 0;
            m_nSkillPoints = nSkillRoom < nGained ? nSkillRoom : nGained;
            break;
        }
        case 5: {
            // The current value goes in and the new one comes back through the same variable,
            // which is a LONG because the stat itself is a byte.
            LONG nValue = cSprite.BaseStat(AT_PICK_POCKETS);
            cRules.GetBardSkill(static_cast<BYTE>(cNew.m_nLevel1), nValue);
            cSprite.BaseStat(AT_PICK_POCKETS) = static_cast<BYTE>(nValue);
            m_nSkillPoints = 0;
            break;
        }
        case 12:
        case 18: {
            LONG nValue = cSprite.BaseStat(AT_STEALTH);
            cRules.GetRangerSkill(static_cast<BYTE>(cNew.GetClassLevel(nClass, 12)), nValue);
            cSprite.BaseStat(AT_STEALTH) = static_cast<BYTE>(nValue);
            m_nSkillPoints = 0;
            break;
        }
        default:
            // A class byte outside the tables (a file or a peer) gets no
            // points; the lookups above answered empty for it.
            if (nClass < 1 || nClass > CRULETABLES_CLASS_COUNT) {
                PlatformLog("Character record: class %u is none of the known classes; no level-up points",
                            static_cast<unsigned>(nClass));
            }
            m_nSkillPoints = 0;
            break;
    }
    // Taken after the switch, so a skill just set from the tables has its new value as the floor.
    // The order here, pick pockets, open locks, find traps, stealth, is the one
    // GetThiefSkillMinimums hands out and differs from the order of the rows on screen.
    m_aSkillMinimums[0] = cSprite.BaseStat(AT_PICK_POCKETS);
    m_aSkillMinimums[1] = cSprite.BaseStat(AT_OPEN_LOCKS);
    m_aSkillMinimums[2] = cSprite.BaseStat(AT_FIND_TRAPS);
    m_aSkillMinimums[3] = cSprite.BaseStat(AT_STEALTH);

    // The level bytes are written before the second evaluation, so that the effects are worked out
    // on the finished level-up.
    for (int i = 0; i < 3; i++) cSprite.BaseStat(AT_LEVELS + i) = aNewLevels[i];
    Reevaluate(cSprite);
    pGame->UpdateActionBar();
}

// ---------------------------------------------------------------------------
// The pop-up's page

void CScreenCharacter::SetButtonPairActive(CUIPanel* pPanel, BOOL bActive, DWORD nControl) {
    // Plus and minus buttons have neighbouring control numbers, so a pair is named by its first
    // one. A control the panel lacks is passed over.
    for (DWORD n : {nControl, nControl + 1}) {
        CUIControlBase* pControl = pPanel->GetControl(n);
        if (pControl == nullptr) continue;
        pControl->SetActive(bActive);
        pControl->SetInactiveRender(bActive);
    }
}

// Builds the page afresh from the creature and the two point counters and keeps no state of its
// own. The button handlers can therefore change a byte and a counter and then call UpdatePopup.
void CScreenCharacter::UpdateLevelUpPanel(CGameSprite* pSprite) {
    TK_ASSERT(pSprite != nullptr);
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    const CRuleTables& cRules = pGame->m_cRuleTables;
    CGameSprite& cSprite = *pSprite;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_LEVELUP);
    TK_ASSERT(pPanel != nullptr);
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(43));
    const CDerivedStats& cStats = cSprite.m_derivedStats;
    CAIObjectType& cType = *cSprite.GetAIType();

    LabelPrintf(pPanel, 0x10000058, "%d", static_cast<int>(Word(cSprite, AT_HITPOINTS)));
    LabelPrintf(pPanel, 0x10000059, "%d", static_cast<int>(cStats.GetStat(1)));
    LabelPrintf(pPanel, 0x10000057, "%d", static_cast<int>(cStats.GetStat(2)));
    CString sClass;
    // A class outside the tables gets an empty description and no lookup.
    if (cType.GetClass() >= 1 && cType.GetClass() <= CRULETABLES_CLASS_COUNT) {
        CRuleTables::GetClassDescription(cType.GetClass(), Kit(cSprite), Flags(cSprite), sClass);
    }
    LabelPrintf(pPanel, 0x1000006A, "%s", static_cast<LPCSTR>(sClass));
    LabelPrintf(pPanel, 0x1000005A, "%s", static_cast<LPCSTR>(cSprite.GetName()));

    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(42));
    if (pText != nullptr) {
        pText->RemoveAll();
        DisplayClassLevels(pText, cSprite);
        TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(9457)), static_cast<int>(cStats.GetStat(7)));
        TextAreaPrintf(pText, "%s: %s", static_cast<LPCSTR>(FetchString(9458)),
                       static_cast<LPCSTR>(GetAttacksText(cStats.GetStat(8))));
        TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(9459)), static_cast<int>(cStats.GetStat(25)));
        // Lines for special abilities appear only for the classes that have them. HasActiveClass
        // is used where the class may be one part of a combination, while class 6 is compared
        // directly.
        if (cType.HasActiveClass(4, TRUE)) {
            TextAreaPrintf(pText, "%s: x%d", static_cast<LPCSTR>(FetchString(12128)), static_cast<int>(cStats.GetStat(56)));
        }
        if (cType.GetClass() == 6) {
            TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(12126)), static_cast<int>(cStats.GetStat(55)));
            TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(12127)), static_cast<int>(cStats.GetStat(57)));
        }
        if (cType.HasActiveClass(3, TRUE)) {
            TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(12126)), static_cast<int>(cStats.GetStat(55)));
        }
        TextAreaPrintf(pText, "%s", "");
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(17379)));
        for (int i = 0; i < 5; i++) {
            DisplayStatLine(pText, 17380 + i, static_cast<signed char>(cSprite.BaseStat(AT_SAVES + i)),
                            cStats.GetStat(static_cast<SHORT>(9 + i)));
        }
        TextAreaPrintf(pText, "%s", "");
        pText->SetTopString(pText->GetLinePosition(0));
    }

    LabelPrintf(pPanel, 0x10000024, "%d", m_nProficiencyPoints);
    SetLabelColor(pPanel, 0x10000024, m_nProficiencyPoints > 0, HIGHLIGHT);
    for (const int* pRow : s_aProficiencyRows) {
        // The pair is switched by whether the class may use the category at all, not by the points
        // left. OnProficiencyButton checks the points itself.
        BOOL bAllowed = ProficiencyMaximum(cRules, cSprite, pRow[0], m_nProficiencyStarLimit) != 0;
        SetButtonPairActive(pPanel, bAllowed, static_cast<DWORD>(pRow[1]));
    }
    LabelPrintf(pPanel, 0x10000025, "%d", m_nSkillPoints);
    SetLabelColor(pPanel, 0x10000025, m_nSkillPoints > 0, HIGHLIGHT);

    LONG aBonus[CRULETABLES_THIEF_SKILL_COUNT] = {};
    // The bonuses come in the order pick pockets, open locks, find traps, stealth, as in
    // m_aSkillMinimums. They are added for display only: a base value of 100 with a bonus of 10
    // shows 110%, while the buttons work on the 100.
    cRules.GetThiefSkillBonuses(cType, cStats, aBonus);
    LONG nMoveSilently = cSprite.BaseStat(AT_STEALTH) + aBonus[3];
    LONG nFindTraps = cSprite.BaseStat(AT_FIND_TRAPS) + aBonus[2];
    LONG nPickPockets = cSprite.BaseStat(AT_PICK_POCKETS) + aBonus[0];
    LONG nOpenLocks = cSprite.BaseStat(AT_OPEN_LOCKS) + aBonus[1];
    BOOL aPairs[4] = {TRUE, TRUE, TRUE, TRUE};
    const BOOL bThief = cType.HasActiveClass(4, TRUE);
    // The thief test comes first in each branch, so a combination with a thief part keeps all four
    // skills. Otherwise class 12 keeps only stealth, class 5 only pick pockets, and other classes
    // see four zeros with their buttons off.
    if (!bThief && cType.HasActiveClass(12, TRUE)) {
        nPickPockets = nOpenLocks = nFindTraps = 0;
        aPairs[1] = aPairs[2] = aPairs[3] = FALSE;
    } else if (!bThief && cType.HasActiveClass(5, TRUE)) {
        nMoveSilently = nOpenLocks = nFindTraps = 0;
        aPairs[0] = aPairs[1] = aPairs[3] = FALSE;
    } else if (!bThief) {
        nMoveSilently = nFindTraps = nPickPockets = nOpenLocks = 0;
        aPairs[0] = aPairs[1] = aPairs[2] = aPairs[3] = FALSE;
    }
    LabelPrintf(pPanel, 0x1000002B, "%d%%", static_cast<int>(nMoveSilently));
    LabelPrintf(pPanel, 0x1000002C, "%d%%", static_cast<int>(nFindTraps));
    LabelPrintf(pPanel, 0x1000002D, "%d%%", static_cast<int>(nPickPockets));
    LabelPrintf(pPanel, 0x1000002E, "%d%%", static_cast<int>(nOpenLocks));
    // In row order: move silently, find traps, pick pockets, open locks. aPairs above uses the
    // same order, so the two must be changed together.
    static const DWORD s_aSkillPairs[4] = {17, 19, 21, 23};
    for (int i = 0; i < 4; i++) SetButtonPairActive(pPanel, aPairs[i], s_aSkillPairs[i]);

    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(0));
    TK_ASSERT(pDone != nullptr);
    pDone->SetEnabled(IsDoneButtonClickable(pSprite));
}

// ---------------------------------------------------------------------------
// Point buttons

void CScreenCharacter::GetThiefSkillMinimums(int* pPickPockets, int* pOpenLocks, int* pFindTraps,
                                             int* pMoveSilently) const {
    *pPickPockets = m_aSkillMinimums[0];
    *pOpenLocks = m_aSkillMinimums[1];
    *pFindTraps = m_aSkillMinimums[2];
    *pMoveSilently = m_aSkillMinimums[3];
}

// Copies the whole array, so the destination needs room for CSCREENCHARACTER_PROFICIENCIES
// entries, as the buffer in OnProficiencyButton has.
void CScreenCharacter::GetProficiencyMinimums(BYTE* pDest) const {
    std::memcpy(pDest, m_aProficiencyMinimums, sizeof(m_aProficiencyMinimums));
}

void CScreenCharacter::OnProficiencyButton(CGameSprite& cSprite, int nCategory, BOOL bPlus) {
    if (nCategory < 0 || nCategory >= CSCREENCHARACTER_PROFICIENCIES) return;
    LONG nLimit = m_nProficiencyStarLimit;
    // These two categories stop at 3 stars even when the class limit is higher: with a limit of 5,
    // a plus at 3 stars returns without spending a point.
    if ((nCategory == 2 || nCategory == 14) && nLimit > 3) nLimit = 3;
    BYTE& nByte = ProficiencyByte(cSprite, nCategory);
    const int nStars = nByte & 0x7;
    if (bPlus) {
        if (m_nProficiencyPoints <= 0 || nStars >= nLimit) return;
        // Only the low three bits change and the upper five are kept. A byte of 0x1A holds 2
        // stars, and a plus makes it 0x1B.
        nByte = static_cast<BYTE>((nByte & ~0x7) | (nStars + 1));
        m_nProficiencyPoints--;
    } else {
        BYTE aMinimums[sizeof(m_aProficiencyMinimums)];
        GetProficiencyMinimums(aMinimums);
        // Stars held when the pop-up opened cannot be removed, so a minus gives back only points
        // spent in this pop-up.
        if (nStars <= aMinimums[nCategory]) return;
        nByte = static_cast<BYTE>((nByte & ~0x7) | (nStars - 1));
        m_nProficiencyPoints++;
    }
    UpdatePopup(CSCREENCHARACTER_PANEL_LEVELUP, &cSprite);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_LEVELUP);
    for (const int* pRow : s_aProficiencyRows) {
        if (pRow[0] != nCategory || pPanel == nullptr) continue;
        // nStars is still the count from before the click. Going from 2 to 3 redraws the third
        // star and so does going from 3 to 2: in the row whose stars begin at 48, both mean
        // control 50.
        CUIControlBase* pStar = pPanel->GetControl(static_cast<DWORD>(pRow[2] + (bPlus ? nStars : nStars - 1)));
        if (pStar != nullptr) pStar->InvalidateRect();
    }
}

void CScreenCharacter::OnSkillButton(CGameSprite& cSprite, int nSkill, BOOL bPlus) {
    // Rows: move silently, find traps, pick pockets, open locks.
    static const int s_aAt[4] = {AT_STEALTH, AT_FIND_TRAPS, AT_PICK_POCKETS, AT_OPEN_LOCKS};
    // Translates a row on screen into its place among the minimums: row 0, move silently, has its
    // floor at index 3.
    static const int s_aMinimum[4] = {3, 2, 0, 1};
    if (nSkill < 0 || nSkill >= 4) return;
    BYTE& nValue = cSprite.BaseStat(s_aAt[nSkill]);
    if (bPlus) {
        // The limit of 100 applies to the base byte. It also keeps the increment far from the
        // byte's own end at 255.
        if (m_nSkillPoints <= 0 || nValue >= 100) return;
        nValue++;
        m_nSkillPoints--;
    } else {
        int aMinimums[4];
        GetThiefSkillMinimums(&aMinimums[0], &aMinimums[1], &aMinimums[2], &aMinimums[3]);
        if (nValue <= aMinimums[s_aMinimum[nSkill]]) return;
        nValue--;
        m_nSkillPoints++;
    }
    UpdatePopup(CSCREENCHARACTER_PANEL_LEVELUP, &cSprite);
}

// ---------------------------------------------------------------------------
// Done and Cancel

void CScreenCharacter::FinishLevelUp(CGameSprite* pSprite) {
    TK_ASSERT((m_pTempBaseStats != nullptr) && (m_pTempDerivedStats != nullptr));
    // The copy taken at opening holds the levels before the rise: the slots
    // and class abilities of every level gained since.
    pSprite->ComputeSpellSlots(*m_pTempDerivedStats);
    pSprite->LearnPriestSpells();
    pSprite->CheckClassSpells();
    // Comes after ComputeSpellSlots, which still needs the saved stats.
    FreeLevelUpCopies();
    // Items are taken off before the last evaluation, so that the stats are worked out from the
    // equipment that remains.
    RemoveUnusableItems();
    Reevaluate(*pSprite);
    PlatformLog("Character record: the level-up of party slot %d is accepted", GetSelectedCharacter());
    DismissPopup(pSprite);
}

// Copies the whole block of base bytes back, which undoes the stars and skill points spent as well
// as the new levels, saves and hit points. The copies are freed only after all three values are
// back in the creature.
void CScreenCharacter::CancelLevelUp(CGameSprite* pSprite) {
    TK_ASSERT((m_pTempBaseStats != nullptr) && (m_pTempDerivedStats != nullptr));
    std::memcpy(pSprite->m_baseStats, m_pTempBaseStats, CGAMESPRITE_BASESTATS_SIZE);
    pSprite->m_derivedStats.Copy(*m_pTempDerivedStats);
    pSprite->m_nConHPBonus = m_nTempConHPBonus;
    FreeLevelUpCopies();
    DismissPopup(pSprite);
}
