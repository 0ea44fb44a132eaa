/*
 * Prints the two columns of a character sheet into text controls and decides when a party screen
 * may finish. The printing functions work on a creature passed in and take no share of it
 * themselves, while ReadPartyCharacter takes and gives back its own share by id. For class lines,
 * PrintPartyClassLevels asks GetPartySheetClassParts which classes to list and hands each one to
 * PrintPartyClassLevel. The right column chooses its skill and spell sections by class number, so
 * an unknown class loses those sections and keeps the rest.
 */
#include "screens/PartySheet.h"

#include <cstring>
#include <initializer_list>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenCreateChar.h"
#include "ui/UIControlTextDisplay.h"

namespace {

// The classes a class splits into, one sheet line each.
struct SClassParts {
    // The combined class that the entry is looked up by; a class without an entry is printed as
    // itself.
    BYTE m_nClass;
    // The parts in printing order. A zero ends the list early, so zero cannot stand for a class
    // here.
    BYTE m_aParts[3];
};

const SClassParts s_aClassParts[] = {
    {7, {2, 1, 0}},  {8, {2, 3, 0}},  {9, {2, 4, 0}},   {10, {2, 1, 4}}, {13, {1, 4, 0}},
    {14, {3, 1, 0}}, {15, {3, 4, 0}}, {16, {2, 11, 0}}, {17, {2, 1, 3}}, {18, {3, 12, 0}},
};

// The weapon proficiency lines in the order printed: category, name text.
const struct {
    SHORT m_nCategory;
    LONG m_nName;
} s_aProficiencies[] = {
    {2, 8733},   {14, 16033}, {5, 9403}, {4, 9402},   {12, 16029}, {7, 16013}, {10, 16020}, {8, 16015},
    {11, 16022}, {9, 16017},  {3, 8734}, {13, 16031}, {6, 16011},  {0, 8668},  {1, 8732},
};

BOOL IsClassOf(BYTE nClass, std::initializer_list<BYTE> lClasses) {
    for (BYTE n : lClasses) {
        if (n == nClass) return TRUE;
    }
    return FALSE;
}

// The known spells of one kind, every level from the first, each name
// read from its spell resource. The gap and the heading come only with a
// spell of the first level; a caster who knows only higher ones gets the
// names alone.
void PrintPartyKnownSpells(CKestraScreen& cScreen, CUIControlTextDisplay* pText, CGameSprite& cSprite, BOOL bMage,
                           LONG nHeading) {
    // Hides which of the two spell lists is read; a null result marks the end of a level's list.
    auto Known = [&](SHORT nLevel, SHORT n) {
        return bMage ? cSprite.GetKnownSpellMage(nLevel, n) : cSprite.GetKnownSpellPriest(nLevel, n);
    };
    if (Known(0, 0) != nullptr) {
        cScreen.TextAreaPrintf(pText, "%s", "");
        cScreen.TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nHeading)));
    }
    for (SHORT nLevel = 0; nLevel < 9; nLevel++) {
        // The loop has no count to go by and runs until the first null. A level without spells
        // ends at once and the next level is still tried.
        for (SHORT n = 0;; n++) {
            CKnownSpell* pKnown = Known(nLevel, n);
            if (pKnown == nullptr) break;
            CSpell cSpell(pKnown->m_resRef);
            // A spell whose resource is missing prints its empty name
            // rather than shifting the list.
            LONG nName = -1;
            if (cSpell.Demand()) nName = cSpell.GetName();
            cSpell.Release();
            cScreen.TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nName)));
        }
    }
}

}  // namespace

// Leaves both outputs as they were when it returns FALSE, since the share is tested before
// anything is written.
BOOL ReadPartyCharacter(CVntGame* pGame, LONG nId, CString& sName, CResRef& cPortrait) {
    auto* pSprite = static_cast<CGameSprite*>(pGame->m_cObjectArray.Share(
        nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return FALSE;
    const LONG nLongName = pSprite->GetLongName();
    sName = nLongName != -1 ? FetchString(nLongName) : pSprite->GetName();
    // Nine zeroed bytes for eight copied ones: a portrait name that fills all eight still ends in
    // a zero.
    char szPortrait[9] = {};
    memcpy(szPortrait, &pSprite->BaseStat(CGAMESPRITE_BASESTATS_PORTRAIT_SMALL), 8);
    cPortrait = CResRef(szPortrait);
    // A successful Share needs this release. The sprite must not be read after it, so both outputs
    // are filled first.
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

// Tests in a fixed order: range, dual class, table, plain class. The return value counts the
// entries written to pParts; the rest of the array is left as it was.
int GetPartySheetClassParts(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE* pParts) {
    if (nClass < 1 || nClass > 18) {
        // A class from a file that the tables do not know: the sheet leaves
        // its class lines out rather than ending the program.
        PlatformLog("Character sheet: class %u is no class; no class lines", static_cast<unsigned>(nClass));
        return 0;
    }
    // Two equal classes mean no dual class, so a caller without one must pass the same value
    // twice. New class 2 and old class 4 give the parts 2 and 4.
    if (nNewClass != nOldClass) {
        pParts[0] = nNewClass;
        pParts[1] = nOldClass;
        return 2;
    }
    for (const SClassParts& r : s_aClassParts) {
        if (r.m_nClass != nClass) continue;
        int n = 0;
        while (n < 3 && r.m_aParts[n] != 0) {
            pParts[n] = r.m_aParts[n];
            n++;
        }
        return n;
    }
    pParts[0] = nClass;
    return 1;
}

void PrintPartyClassLevels(CKestraScreen& cScreen, CUIControlTextDisplay* pText, CGameSprite& cSprite) {
    CAIObjectType* pType = cSprite.GetAIType();
    BYTE nNew = pType->GetClass();
    // Starting equal makes the pair read as no dual class unless GetDualClasses stores two
    // different values.
    BYTE nOld = nNew;
    pType->GetDualClasses(&nNew, &nOld);
    BYTE aParts[3] = {};
    const int nParts = GetPartySheetClassParts(pType->GetClass(), nNew, nOld, aParts);
    for (int i = 0; i < nParts; i++) PrintPartyClassLevel(cScreen, pText, cSprite, pType->GetClass(), aParts[i]);
}

void PrintPartyClassLevel(CKestraScreen& cScreen, CUIControlTextDisplay* pText, CGameSprite& cSprite, BYTE nClass,
                          BYTE nPart) {
    CString sClass;
    CRuleTables::GetClassName(nPart, cSprite.GetKit(), 0, sClass);
    CString sLevel;
    sLevel.Format("%d", static_cast<int>(cSprite.m_derivedStats.GetClassLevel(nClass, nPart)));
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    // Both tokens must be set before text 11293 is fetched. They live in the application's text
    // table, so each class line sets them again just before its own fetch.
    cTlk.SetToken("CLASS", sClass);
    cTlk.SetToken("LEVEL", sLevel);
    cScreen.TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(11293)));
}

void PrintPartySheetLeft(CKestraScreen& cScreen, CUIControlTextDisplay* pLeft, CGameSprite& cSprite) {
    const CAIObjectType& cType = *cSprite.GetAIType();
    const LONG nLongName = cSprite.GetLongName();
    const CString sName = nLongName != -1 ? FetchString(nLongName) : cSprite.GetName();
    CString sGender, sRace, sAlignment;
    CRuleTables::GetGenderName(cType.m_nGender, sGender);
    CRuleTables::GetRaceName(cType.m_nRace, sRace);
    CRuleTables::GetAlignmentName(cType.m_nAlign, sAlignment);
    const struct {
        LONG m_nLabel;
        // A reference to a string declared above the array; those strings must outlive the loop
        // that prints them.
        const CString& m_sValue;
    } aLines[] = {{1047, sName}, {12135, sGender}, {1048, sRace}, {1049, sAlignment}};
    for (const auto& r : aLines) {
        cScreen.TextAreaPrintf(pLeft, "%s: %s", static_cast<LPCSTR>(FetchString(r.m_nLabel)),
                               static_cast<LPCSTR>(r.m_sValue));
    }
    cScreen.TextAreaPrintf(pLeft, "%s", "");
    PrintPartyClassLevels(cScreen, pLeft, cSprite);
    cScreen.TextAreaPrintf(pLeft, "%s", "");
    const int nStrength = cSprite.BaseStat(CSCREENCREATECHAR_AT_STR);
    const int nExtra = cSprite.BaseStat(CSCREENCREATECHAR_AT_STR_EXTRA);
    // The extra value counts only at strength 18. It prints in two digits: 7 gives 18/07, and 100
    // gives 18/00 because of the remainder.
    if (nStrength == 18 && nExtra > 0) {
        cScreen.TextAreaPrintf(pLeft, "%s: %d/%02d", static_cast<LPCSTR>(FetchString(1145)), nStrength, nExtra % 100);
    } else {
        cScreen.TextAreaPrintf(pLeft, "%s: %d", static_cast<LPCSTR>(FetchString(1145)), nStrength);
    }
    const struct {
        LONG m_nLabel;
        int m_nOffset;
    } aAbilities[] = {{1151, CSCREENCREATECHAR_AT_DEX},
                      {1178, CSCREENCREATECHAR_AT_CON},
                      {1179, CSCREENCREATECHAR_AT_INT},
                      {1180, CSCREENCREATECHAR_AT_WIS},
                      {1181, CSCREENCREATECHAR_AT_CHR}};
    for (const auto& r : aAbilities) {
        cScreen.TextAreaPrintf(pLeft, "%s: %d", static_cast<LPCSTR>(FetchString(r.m_nLabel)),
                               static_cast<int>(cSprite.BaseStat(r.m_nOffset)));
    }
}

// The number of plus signs is the value itself: 3 prints the name followed by +++. Zero and
// negative values print no line, so a category without points leaves no trace on the sheet.
void PrintPartyProficiency(CKestraScreen& cScreen, CUIControlTextDisplay* pText, int nValue, LONG nName) {
    if (nValue < 1 || nValue > 19) return;
    const CString sPlus('+', nValue);
    cScreen.TextAreaPrintf(pText, "%s %s", static_cast<LPCSTR>(FetchString(nName)), static_cast<LPCSTR>(sPlus));
}

void PrintPartySheetRight(CKestraScreen& cScreen, CUIControlTextDisplay* pRight, CGameSprite& cSprite) {
    const CAIObjectType& cType = *cSprite.GetAIType();
    const BYTE nClass = cType.GetClass();
    auto Blank = [&]() { cScreen.TextAreaPrintf(pRight, "%s", ""); };
    auto Heading = [&](LONG nText) { cScreen.TextAreaPrintf(pRight, "%s", static_cast<LPCSTR>(FetchString(nText))); };

    if (nClass < 1 || nClass > 18) {
        // A class from a file that the tables do not know: no skill lines,
        // and the rest of the sheet still shows.
        PlatformLog("Character sheet: class %u is no class; no skill lines", static_cast<unsigned>(nClass));
    } else if (IsClassOf(nClass, {4, 9, 10, 13, 15, 5, 12, 18})) {
        // The calls below read the array by position: 0 is pick pockets, 1 open locks, 2 find
        // traps, 3 stealth.
        WORD aSkills[CRULETABLES_THIEF_SKILL_COUNT] = {
            cSprite.BaseStat(CSCREENCREATECHAR_AT_PICK_POCKETS), cSprite.BaseStat(CSCREENCREATECHAR_AT_OPEN_LOCKS),
            cSprite.BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS), cSprite.BaseStat(CSCREENCREATECHAR_AT_STEALTH)};
        CVntGame* pGame = Game();
        // Without a game the base values are printed unmodified.
        if (pGame != nullptr) pGame->m_cRuleTables.GetThiefSkillModifiers(cType, cSprite.m_derivedStats, aSkills);
        auto Skill = [&](LONG nText, WORD nValue) {
            cScreen.TextAreaPrintf(pRight, "%s: %d%%", static_cast<LPCSTR>(FetchString(nText)),
                                   static_cast<int>(nValue));
        };
        Heading(8442);
        if (nClass == 5) {
            Skill(9463, aSkills[0]);
        } else if (nClass == 12 || nClass == 18) {
            Skill(9461, aSkills[3]);
        } else {
            Skill(9461, aSkills[3]);
            Skill(9462, aSkills[2]);
            Skill(9463, aSkills[0]);
            Skill(9460, aSkills[1]);
        }
    }

    Blank();
    Heading(9466);
    for (const auto& r : s_aProficiencies) {
        PrintPartyProficiency(cScreen, pRight, cSprite.GetProficiency(r.m_nCategory), r.m_nName);
    }

    Blank();
    Heading(11292);
    for (SHORT nSlot = 0; nSlot < CGameSpriteEquipment::NUM_SLOTS; nSlot++) {
        CItem* pItem = cSprite.m_equipment.m_items[nSlot];
        if (nSlot == CGameSpriteEquipment::SLOT_FIST || pItem == nullptr) continue;
        cScreen.TextAreaPrintf(pRight, "%s", static_cast<LPCSTR>(FetchString(pItem->GetName())));
    }

    // The two tests are independent: classes 14 and 17 are in both lists and get both spell
    // sections. A class outside 1..18 is in neither.
    if (IsClassOf(nClass, {1, 5, 7, 10, 13, 14, 17})) PrintPartyKnownSpells(cScreen, pRight, cSprite, TRUE, 11027);
    if (IsClassOf(nClass, {3, 6, 8, 11, 12, 14, 15, 16, 17, 18})) {
        PrintPartyKnownSpells(cScreen, pRight, cSprite, FALSE, 11028);
    }
}

// In mode 1 bDone can only fall after its first assignment: each condition clears it and none sets
// it again. Their order therefore does not matter, and a new condition can go anywhere before the
// return.
BOOL IsPartyFormationDone(CVntGame* pGame, int nPartyMode) {
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CNetwork& cNetwork = *Network();
    switch (nPartyMode) {
        case 2:
            return TRUE;
        case 1:
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            return FALSE;
    }
    BOOL bDone = !cSettings.m_bJoined;
    if (SessionOpen()) {
        for (int nPlayer = 0; nPlayer < CNETWORK_MAX_PLAYERS; nPlayer++) {
            // A player id of zero is an empty seat and has no say in readiness.
            if (cNetwork.GetRawPlayerID(nPlayer) != 0 && !cSettings.GetPlayerReady(nPlayer)) bDone = FALSE;
        }
    }
    const BOOL bSingle = !NetworkGame();
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        // Status 2 blocks even in a single game, unlike the ready marks tested next.
        if (cSettings.GetCharacterStatus(nSlot) == 2) bDone = FALSE;
        if (!bSingle && pGame->GetCharacterSlot(nSlot) != -1 && !cSettings.GetCharacterReady(nSlot)) bDone = FALSE;
    }
    if (!Hosting() && cSettings.m_bCharacterArbitration) bDone = FALSE;
    // -1 marks an empty slot. The other slots may be empty, the first may not.
    if (pGame->GetCharacterSlot(0) == -1) bDone = FALSE;
    return bDone;
}
