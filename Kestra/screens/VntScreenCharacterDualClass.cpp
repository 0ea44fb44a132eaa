// Dual-classing on the record screen: who may stop advancing in a class and
// start a second one, the change of class itself, and what a cancelled
// wizard takes back from the creature.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteLook.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCharacter.h"
#include "screens/controls/CharacterControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

// File offsets of what the class change writes.
const int AT_FLAGS = 0x10;
// The flags and the experience are four-byte values and go through memcpy, as the base statistics
// are addressed byte by byte. The other offsets here are used one byte at a time.
const int AT_XP = 0x18;
const int AT_THAC0 = 0x52;
const int AT_SAVES = 0x54;
const int AT_LORE = 0x66;
// The first of three bytes, one for each class level the creature can hold.
const int AT_LEVELS = 0x234;
const int AT_HATED_RACE = 0x241;
const int AT_LARGE_PORTRAIT = 0x3C;
const int AT_THIEF_SKILLS[4] = {0x67, 0x68, 0x69, 0x6A};
// The order is that of the rule tables' minimums, not of the file: entry i is compared with
// aMinimums[i], so aMinimums[2] belongs to the byte at 0x23D. Sorting the offsets would check
// abilities against the wrong minimums.
const int AT_ABILITIES[CRULETABLES_ABILITY_COUNT] = {0x238, 0x23C, 0x23D, 0x23A, 0x23B, 0x23E};

// The combination does not depend on the direction: 1 to 2 and 2 to 1 both make 7. Which class was
// left is told by the flag from OriginalClassFlag, 0x10 in the first case and 0x08 in the second.
struct SDualPair {
    BYTE m_nOriginal;
    BYTE m_nNew;
    BYTE m_nCombination;
};

// The pairs a single class may become and what they make.
const SDualPair s_aPairs[] = {
    {1, 2, 7},  {1, 3, 14}, {1, 4, 13}, {2, 1, 7},  {2, 3, 8},  {2, 4, 9},   {2, 11, 16},
    {3, 1, 14}, {3, 2, 8},  {3, 4, 15}, {3, 12, 18}, {4, 1, 13}, {4, 2, 9},  {4, 3, 15},
    {11, 2, 16}, {12, 3, 18},
};

// The flag a dual-classed character keeps of the class it left.
DWORD OriginalClassFlag(BYTE nClass) {
    // Each class that can be left has a bit of its own. The 0 for other classes changes nothing
    // when ApplyDualClass adds it to the flags.
    switch (nClass) {
        case 1: return 0x10;
        case 2: return 0x08;
        case 3: return 0x20;
        case 4: return 0x40;
        case 11: return 0x80;
        case 12: return 0x100;
        default: return 0;
    }
}

// The body digit of an animation id (bits 8 to 11) that a class wears.
WORD BodyDigit(BYTE nClass) {
    // Asked with the class after the change, so the combinations are listed too: class 1 turning
    // to 2 becomes 7 and goes from digit 2 to digit 1. Classes not listed, such as 3, 11, 14 and
    // 15, get 0.
    switch (nClass) {
        case 2: case 6: case 7: case 8: case 9: case 10: case 12: case 16: case 17: case 18:
            return 1;
        case 1:
            return 2;
        case 4: case 5: case 13:
            return 3;
        default:
            return 0;
    }
}

WORD Kit(CGameSprite& cSprite) {
    WORD n = 0;
    memcpy(&n, &cSprite.BaseStat(CGAMESPRITE_BASESTATS_KIT), 2);
    return n;
}

}  // namespace

// Looks for the exact ordered pair: 2 to 11 gives 16, while 1 to 11 has no entry and fails.
// nCombination is written on success alone.
BOOL CScreenCharacter::GetDualClassCombination(BYTE nOriginal, BYTE nNew, BYTE& nCombination) {
    for (const SDualPair& p : s_aPairs) {
        if (p.m_nOriginal == nOriginal && p.m_nNew == nNew) {
            nCombination = p.m_nCombination;
            return TRUE;
        }
    }
    return FALSE;
}

// Judges the class to be left; whether a particular new class is open is for CanTakeDualClass to
// say.
BOOL CScreenCharacter::CanDualClass(CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    if (pSprite == nullptr || pGame == nullptr || !m_bCanModify) return FALSE;
    // In an open session a player may change just the creatures that carry the local player's id.
    if (SessionOpen() &&
        static_cast<LONG>(Network()->GetLocalPlayerID()) != pSprite->m_remotePlayerID) {
        return FALSE;
    }
    // The first level must be at least 2.
    if (pSprite->BaseStat(AT_LEVELS) <= 1) return FALSE;
    const CAIObjectType& cType = *pSprite->GetAIType();
    if (cType.m_nRace != 1) return FALSE;
    const BYTE nClass = cType.GetClass();
    // These six are the classes that stand as originals in s_aPairs; a class added there must be
    // added here as well. Combinations are refused, so a dual-classed character cannot do it
    // again.
    if (nClass != 1 && nClass != 2 && nClass != 3 && nClass != 4 && nClass != 11 && nClass != 12) return FALSE;
    LONG aMinimums[CRULETABLES_ABILITY_COUNT] = {};
    pGame->m_cRuleTables.GetDualClassSourceRequirements(nClass, Kit(*pSprite), aMinimums);
    for (int i = 0; i < CRULETABLES_ABILITY_COUNT; i++) {
        // The minimum itself is enough: with a minimum of 15, 15 passes and 14 does not. Entries
        // left at zero demand nothing.
        if (pSprite->BaseStat(AT_ABILITIES[i]) < aMinimums[i]) return FALSE;
    }
    return TRUE;
}

// Tests the new class in three steps: a pair must exist for it, the alignment must be allowed, and
// the abilities must reach the target class's minimums, which may depend on the school. The
// combination found on the way is not used.
BOOL CScreenCharacter::CanTakeDualClass(CGameSprite& cSprite, BYTE nNewClass, WORD nSchool) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    BYTE nCombination = 0;
    if (!GetDualClassCombination(cSprite.GetAIType()->GetClass(), nNewClass, nCombination)) return FALSE;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    if (cRules.IsAlignmentAllowed(nNewClass, cSprite.GetAIType()->m_nAlign) == 0) return FALSE;
    LONG aMinimums[CRULETABLES_ABILITY_COUNT] = {};
    cRules.GetDualClassTargetRequirements(nNewClass, nSchool, aMinimums);
    for (int i = 0; i < CRULETABLES_ABILITY_COUNT; i++) {
        if (cSprite.BaseStat(AT_ABILITIES[i]) < aMinimums[i]) return FALSE;
    }
    return TRUE;
}

// The step stays within 0 to 2. UpdateDualClassPanel enables control 3 at step 0 and control 4 at
// step 1; at step 2 neither is enabled.
void CScreenCharacter::IncrementDualClassStep() {
    if (m_nDualClassStep < 2) m_nDualClassStep++;
}

void CScreenCharacter::DecrementDualClassStep() {
    if (m_nDualClassStep > 0) m_nDualClassStep--;
}

// Removes what neither the present class nor the new one uses. For 2 turning to 1, mage spells
// stay, while priest spells, thief skills and the hated race go. It reads the present class from
// the creature, so it must run before ApplyDualClass changes it. Cancel passes 0, which matches no
// class, so the present class alone decides.
void CScreenCharacter::ResetClassAbilities(CGameSprite* pSprite, BYTE nNewClass) {
    if (pSprite == nullptr) return;
    const BYTE nClass = pSprite->GetAIType()->GetClass();
    auto Is = [](BYTE n, std::initializer_list<BYTE> l) {
        for (BYTE v : l) {
            if (v == n) return TRUE;
        }
        return FALSE;
    };
    if (!Is(nNewClass, {1, 5}) && !Is(nClass, {1, 5})) pSprite->ForgetAllMageSpells();
    if (!Is(nNewClass, {3, 6, 11, 12}) && !Is(nClass, {3, 11, 6, 12})) pSprite->ForgetAllPriestSpells();
    if (nNewClass != 4 && nClass != 4) {
        for (int nAt : AT_THIEF_SKILLS) pSprite->BaseStat(nAt) = 0;
    }
    if (nNewClass != 12 && nClass != 12) pSprite->BaseStat(AT_HATED_RACE) = 255;
    if (nNewClass == 0) {
        // Covers indexes 0 to 14, on Cancel alone. When the change goes through, the kept
        // proficiencies stay for ApplyDualClass to work with.
        for (SHORT n : {2, 1, 0, 4, 5, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14}) pSprite->SetKeptProficiency(n, 0);
    }
}

namespace {

// Whether a first-level priest spell suits a character turning to a priest
// class, by its exclusion bits and the character's alignment.
BOOL SuitsNewPriest(CGameSprite& cSprite, BYTE nNewClass, DWORD nExclusion, const CRuleTables& cRules) {
    // The two top bits close a spell to class 3 and to class 11. Any other new class is refused
    // two lines on, so classes 6 and 12, for which ApplyDualClass also asks, learn no spell this
    // way.
    if (nNewClass == 3 && (nExclusion & 0x40000000) != 0) return FALSE;
    if (nNewClass == 11 && (nExclusion & 0x80000000) != 0) return FALSE;
    if (nNewClass != 3 && nNewClass != 11) return FALSE;
    const BOOL bGood = IsAlignmentGood(&cSprite);
    const BOOL bEvil = IsAlignmentEvil(&cSprite);
    const BOOL bNeutral = IsAlignmentNeutral(&cSprite);
    if ((nExclusion & 0x4) && bGood) return FALSE;
    if ((nExclusion & 0x2) && bEvil) return FALSE;
    // Neutral is split in two: 0x8 shuts out a neutral character who is also good or evil, 0x20
    // one who is neither.
    if ((nExclusion & 0x8) && bNeutral && (bGood || bEvil)) return FALSE;
    if ((nExclusion & 0x20) && bNeutral && !bGood && !bEvil) return FALSE;
    if ((nExclusion & 0x1) && IsAlignmentChaotic(&cSprite)) return FALSE;
    if ((nExclusion & 0x10) && IsAlignmentLawful(&cSprite)) return FALSE;
    if (cSprite.GetAIType()->GetClass() == 18 && (nExclusion & 0x40000000) != 0) {
        const LONG nWarrior = cSprite.m_derivedStats.GetClassLevel(18, 12);
        CString sRow;
        sRow.Format("%d", static_cast<int>(nWarrior));
        if (CRuleTables::GetLong(cRules.m_tMxSplRan, "1", sRow) < 1) return FALSE;
    }
    return TRUE;
}

}  // namespace

// Writes the new class in a fixed order: experience, flag, levels and kit first, then the class
// itself, then all that the rules derive from these, and the body last. It does not test the
// items; FinishDualClass does that beforehand.
void CScreenCharacter::ApplyDualClass(CGameSprite* pSprite, BYTE nNewClass) {
    CVntGame* pGame = Game();
    if (pSprite == nullptr || pGame == nullptr) return;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    CAIObjectType cType = *pSprite->GetAIType();
    CDerivedStats& cStats = pSprite->m_derivedStats;
    const BYTE nClass = cType.GetClass();
    // Read before anything changes, since the old class's level is filed under the combination
    // below.
    const BYTE nLevel = cStats.GetClassLevel(nClass, nClass);
    const DWORD nNone = 0;
    memcpy(&pSprite->BaseStat(AT_XP), &nNone, 4);
    DWORD nFlags = 0;
    memcpy(&nFlags, &pSprite->BaseStat(AT_FLAGS), 4);
    nFlags |= OriginalClassFlag(nClass);
    memcpy(&pSprite->BaseStat(AT_FLAGS), &nFlags, 4);
    BYTE nCombination = 0;
    const BOOL bPair = GetDualClassCombination(nClass, nNewClass, nCombination);
    if (bPair) {
        cType.m_nClass = nCombination;
        // Levels are filed under the combination: class 2 at level 5 turning to 1 becomes class 7
        // with level 5 for class 2 and level 1 for class 1.
        cStats.SetClassLevel(nCombination, nClass, nLevel);
        cStats.SetClassLevel(nCombination, nNewClass, 1);
    } else {
        PlatformLog("Character record: class %u cannot dual-class to %u; only the flag is set", nClass, nNewClass);
    }
    // The school becomes the kit, and must do so before Kit is read for the mage slots and the
    // weapon check. For another new class the old kit stays.
    if (nNewClass == 1) memcpy(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_KIT), &m_nMageSchool, 2);
    // Copies the three levels from the derived statistics, where SetClassLevel has just put them,
    // into the creature's own bytes.
    pSprite->BaseStat(AT_LEVELS) = static_cast<BYTE>(cStats.m_nLevel1 & 0xFF);
    pSprite->BaseStat(AT_LEVELS + 1) = static_cast<BYTE>(cStats.m_nLevel2 & 0xFF);
    pSprite->BaseStat(AT_LEVELS + 2) = static_cast<BYTE>(cStats.m_nLevel3 & 0xFF);
    pSprite->SetAITypeAll(cType, TRUE, TRUE);
    // Read back, so that the rules below work with the class the creature now holds.
    cType = *pSprite->GetAIType();
    pSprite->UnmemorizeAllMageSpells();
    pSprite->UnmemorizeAllPriestSpells();
    if (nNewClass == 3 || nNewClass == 6 || nNewClass == 11 || nNewClass == 12) {
        const LONG nCount = cRules.GetPriestSpellCount(1);
        for (LONG i = 0; i < nCount; i++) {
            const CResRef cName = CRuleTables::GetPriestSpellResRef(1, i);
            CSpell cSpell(cName);
            // A spell that cannot be loaded is skipped without a Release, as nothing is held; each
            // one that was loaded is released at the end of its turn.
            if (!cSpell.Demand()) continue;
            if (SuitsNewPriest(*pSprite, nNewClass, cSpell.GetExclusionFlags(), cRules)) {
                pSprite->AddKnownSpellPriest(cName, 0);
            }
            cSpell.Release();
        }
        for (SHORT nSpellLevel = 1; nSpellLevel <= 7; nSpellLevel++) {
            // The wisdom bonus is the statistics pass's to add, as for a
            // level-up: in the slots as well it would count twice.
            LONG nBonus = 0;
            const LONG n = cRules.GetMaxMemorizedPriestSpells(cType, cStats, nSpellLevel, nBonus);
            // Spell levels count from 1 in the rules but from 0 on the creature, so levels 1 to 7
            // fill places 0 to 6. The number is brought into the range of a WORD: -1 becomes 0 and
            // 70000 becomes 65535.
            pSprite->SetMemorizationLevelPriest(static_cast<SHORT>(nSpellLevel - 1),
                                                static_cast<WORD>(n < 0 ? 0 : (n > 0xFFFF ? 0xFFFF : n)));
        }
    }
    if (nNewClass == 1 || nNewClass == 5) {
        for (SHORT nSpellLevel = 1; nSpellLevel <= 9; nSpellLevel++) {
            const LONG n = cRules.GetMaxMemorizedMageSpells(cType, cStats, Kit(*pSprite), nSpellLevel);
            pSprite->SetMemorizationLevelMage(static_cast<SHORT>(nSpellLevel - 1),
                                              static_cast<WORD>(n < 0 ? 0 : (n > 0xFFFF ? 0xFFFF : n)));
        }
    }
    // These values are worked out from cType and cStats, so they must follow the change of class
    // and levels.
    pSprite->BaseStat(AT_THAC0) = static_cast<BYTE>(cRules.GetTHAC0(cType, cStats));
    cStats.m_nBackstabDamageMultiplier = static_cast<SHORT>(cRules.GetBackstabMultiplier(cType, cStats));
    pSprite->BaseStat(AT_LORE) = cRules.GetLore(cType, cStats);
    LONG aSaves[CRULETABLES_SAVE_COUNT] = {};
    // 0x23D is the third entry of AT_ABILITIES.
    cRules.GetSavingThrows(cType, cStats, pSprite->BaseStat(0x23D), aSaves);
    for (int i = 0; i < CRULETABLES_SAVE_COUNT; i++) pSprite->BaseStat(AT_SAVES + i) = static_cast<BYTE>(aSaves[i]);
    for (SHORT n = 0; n <= 5; n++) {
        // The original class counts: only kinds the combination closes lose their stars.
        if (cRules.IsWeaponAllowed(cType.GetClass(), nNewClass, nClass, TRUE, n, Kit(*pSprite)) == 0) {
            pSprite->SetProficiency(n, 0);
        }
    }
    // Comes after the loop, so that the stars of closed weapon kinds are gone before the sets are
    // exchanged.
    pSprite->SwapAllProficiencies();
    pSprite->m_bEvaluateEffects = TRUE;
    // Runs once class, levels and slots are all written, so that effects, spells and items are
    // judged by the new class.
    pSprite->ProcessEffectList();
    pSprite->LearnPriestSpells();
    RemoveUnusableItems();
    pSprite->CheckClassSpells();
    pGame->UpdateActionBar();

    // The body of the new class.
    DWORD nAnimation = 0;
    memcpy(&nAnimation, &pSprite->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION), 4);
    // Replaces bits 8 to 11 and keeps the rest: 0x6210 with body digit 1 becomes 0x6110. The cast
    // drops the upper half of the stored value, which nStored takes over unchanged.
    const WORD nNewId =
        static_cast<WORD>((nAnimation & ~0x0F00u) | (static_cast<DWORD>(BodyDigit(cType.GetClass())) << 8));
    const DWORD nStored = (nAnimation & 0xFFFF0000u) | nNewId;
    memcpy(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION), &nStored, 4);
    CGameAnimationType* pNew = CGameAnimationType::Create(nNewId, pSprite->GetColorRangeValues(),
                                                          static_cast<WORD>(pSprite->m_nDirection & 0xF));
    // Changes the body if the new one could be made and there is an old one to replace. Otherwise
    // pNew is not handed over and is deleted below, which does no harm if it is null.
    if (pNew != nullptr && pSprite->m_animation.m_animation != nullptr) {
        // The items come off the old body here and go onto the new one with EquipAll after the
        // exchange.
        pSprite->UnequipAll(TRUE);
        // The mark is removed while the old body is still in place and added again with the new
        // one. The movement type is asked each time, as the two bodies may differ in it; flying
        // ones and creatures outside an area are left out.
        if (pSprite->m_pArea != nullptr && pSprite->m_animation.GetMovementType() != CGameAnimationType::MOVEMENT_FLYING) {
            pSprite->RemoveSearchMark();
        }
        pSprite->m_animation.SetAnimationType(pNew);
        if (pSprite->m_pArea != nullptr && pSprite->m_animation.GetMovementType() != CGameAnimationType::MOVEMENT_FLYING) {
            pSprite->AddSearchMark();
        }
        pSprite->EquipAll();
        pSprite->JumpToPoint(pSprite->m_pos, TRUE);
    } else {
        delete pNew;
    }
    if (g_pKestraTalvik != nullptr) {
        // Sent even if the body was not exchanged here, since the new id has been stored in either
        // case.
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageChangeAnimation(nNewId, pSprite->m_id, pSprite->m_id),
                                                      FALSE);
    }
}

// Asks about the items first and changes the creature if all of them stay usable; with any other
// result it is left as it was. A missing creature or a pair without an entry counts as stuck. The
// check is made for the combination, not for the new class alone.
int CScreenCharacter::FinishDualClass(CGameSprite* pSprite) {
    if (pSprite == nullptr) return CSCREENCHARACTER_ITEMS_STUCK;
    const BYTE nClass = pSprite->GetAIType()->GetClass();
    BYTE nCombination = 0;
    if (!GetDualClassCombination(nClass, m_nNewClass, nCombination)) return CSCREENCHARACTER_ITEMS_STUCK;
    const int nResult = CheckUnusableItems(nCombination, m_nNewClass, nClass, FALSE);
    if (nResult == CSCREENCHARACTER_ITEMS_USABLE) {
        // Must come before ApplyDualClass, because it needs the class that is being left.
        ResetClassAbilities(pSprite, m_nNewClass);
        ApplyDualClass(pSprite, m_nNewClass);
        PlatformLog("Character record: class %u dual-classed to %u", static_cast<unsigned>(nClass),
                    static_cast<unsigned>(pSprite->GetAIType()->GetClass()));
    }
    return nResult;
}

// ---------------------------------------------------------------------------
// The wizard's pop-up 5

void CScreenCharacter::OnDualClassButtonClick() {
    // The record page's buttons are not for a member with a pop-up open
    // over the page (its level-up, a message).
    if (GetTopPopup() != nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // The right to dual-class is tested again at the click, and the pop-up is summoned if its
        // panel exists.
        if (CanDualClass(&cSprite) && m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_DUALCLASS) != nullptr) {
            SummonPopup(CSCREENCHARACTER_PANEL_DUALCLASS, &cSprite);
        }
    });
}

void CScreenCharacter::ResetDualClassPanel(CGameSprite* /*pSprite*/) {
    // Each opening starts afresh: first step, class 0 for none chosen, and no school.
    m_nDualClassStep = 0;
    m_nNewClass = 0;
    m_nMageSchool = CRULETABLES_NO_KIT;
}

void CScreenCharacter::UpdateDualClassPanel(CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_DUALCLASS);
    if (pPanel == nullptr || pSprite == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(8));
    for (DWORD n : {3u, 4u}) {
        CUIControlButton* pStep = dynamic_cast<CUIControlButton*>(pPanel->GetControl(n));
        if (pStep == nullptr) continue;
        // Controls 3 and 4 stand for steps 0 and 1, so exactly one of them is enabled until the
        // step reaches 2.
        pStep->SetEnabled(static_cast<int>(n - 3) == m_nDualClassStep);
        pStep->InvalidateRect();
    }
    LabelPrintf(pPanel, 0x10000008, "%s", static_cast<LPCSTR>(pSprite->GetName()));
    CString sClass;
    const BYTE nClass = pSprite->GetAIType()->GetClass();
    // A class number outside the table leaves the description empty and the label blank.
    if (nClass >= 1 && nClass <= CRULETABLES_CLASS_COUNT) {
        DWORD nFlags = 0;
        memcpy(&nFlags, &pSprite->BaseStat(AT_FLAGS), 4);
        CRuleTables::GetClassDescription(nClass, Kit(*pSprite), nFlags, sClass);
    }
    LabelPrintf(pPanel, 0x10000009, "%s", static_cast<LPCSTR>(sClass));
    if (CUIControlButtonCharacterPortraitPicture* pPicture =
            dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(pPanel->GetControl(6))) {
        // Nine characters for an eight-byte name: the last stays zero and ends a name that uses
        // all eight.
        char szName[9] = {};
        for (int i = 0; i < 8; i++) szName[i] = static_cast<char>(pSprite->BaseStat(AT_LARGE_PORTRAIT + i));
        pPicture->SetPortrait(CResRef(szName));
    }
    SetPopupText(CSCREENCHARACTER_PANEL_DUALCLASS, 7, 10811);
    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(2));
    if (pDone != nullptr) pDone->SetEnabled(IsDoneButtonClickable(pSprite));
}

// The wizard closes when the change has been made. In the other two cases it stays open under a
// message: one with two buttons if the items in the way can be removed, one with a single button
// if they cannot. The count passed must match the length of the button array.
void CScreenCharacter::OnDualClassDone(CGameSprite* pSprite) {
    const int nResult = FinishDualClass(pSprite);
    if (nResult == CSCREENCHARACTER_ITEMS_USABLE) {
        DismissPopup(pSprite);
    } else if (nResult == CSCREENCHARACTER_ITEMS_REMOVABLE) {
        static const LONG s_aButtons[] = {7174, 13727};
        ShowMessage(CSCREENCHARACTER_ERROR_DUALCLASS_ITEMS, 20648, 2, s_aButtons, pSprite);
    } else {
        static const LONG s_aButtons[] = {13727};
        ShowMessage(CSCREENCHARACTER_ERROR_LEVELUP_BLOCKED, 10947, 1, s_aButtons, pSprite);
    }
}

void CScreenCharacter::OnDualClassCancel(CGameSprite* pSprite) {
    // With 0 as the new class, everything the present class does not use is taken back, and the
    // kept proficiencies are cleared.
    ResetClassAbilities(pSprite, 0);
    DismissPopup(pSprite);
}
