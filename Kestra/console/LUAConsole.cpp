/*
 * Carries out the console's commands on the running game. Commands that change the shared game
 * begin with MayChangeGame, and several then ask ResourceExists, so a refused or misspelt line
 * ends before anything is touched. Game objects are reached by id through the object array, under
 * a deny or a share that must be given back on every way out. Answers and errors go through
 * DisplayText. Some effects are made directly on sprites, tables and areas, others are handed on
 * as AI actions for the group or the protagonist.
 */
#include "console/LUAConsole.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/Weather.h"
#include "creatures/CreatureSpells.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/MemorizationLevel.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "net/TkNetwork.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "objects/NewCreature.h"
#include "projectiles/VisualEffect.h"
#include "res/TkResTypes.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIAction.h"
#include "script/Variable.h"
#include "script/VariableHash.h"
#include "sound/TkSound.h"

// SetWaterAlpha keeps this within 0 to 255.
LONG g_nWaterAlpha = 128;

namespace {

constexpr SHORT ACTION_MOVE_TO_AREA = 110;
constexpr SHORT ACTION_CHAPTER = 161;
// The backpack: equipment slots 18 to 33.
constexpr int BACKPACK_FIRST = 18;
constexpr int BACKPACK_LAST = 33;
// The experience in a creature's stored statistics.
constexpr int BASESTATS_XP = 24;
constexpr LONG SEARCH_SQUARE_WIDTH = 16;
constexpr LONG SEARCH_SQUARE_HEIGHT = 12;
// A visual effect made here moves 6 area pixels an update.
constexpr LONG CONSOLE_EFFECT_SPEED = 6;
constexpr LONG CONSOLE_EFFECT_VALUE3 = 300;

// Describes a run of numbered spell names: aCounts[n - 1] names for level n, made from the prefix
// by AddTable. Row e of aszExtra belongs to the level in aExtraAfter[e], and a null name there is
// skipped.
struct SSpellTable {
    const char* szPrefix;
    int nLevels;
    int aCounts[9];
    // Extra names after a level (0 none).
    int aExtraAfter[2];
    const char* aszExtra[2][2];
};

// 130 numbered names and three extra ones. Only seven counts are given; nLevels keeps AddTable
// from reading the two zeros that fill the array.
const SSpellTable PRIEST_SPELLS = {
    "SPPR", 7, {13, 18, 23, 23, 17, 13, 23}, {3, 7}, {{"SPPR398", "SPPR399"}, {"SPPR799", nullptr}}};
const SSpellTable MAGE_SPELLS = {
    "SPWI", 9, {20, 23, 19, 24, 19, 20, 11, 7, 4}, {5, 8}, {{"SPWI598", "SPWI599"}, {"SPWI899", nullptr}}};

}  // namespace

void CLUAConsole::DisplayText(const CString& sText) {
    // The console's answers go to the log too, where the one who typed the
    // line can read them back after the message window has scrolled on.
    PlatformLog("Console: %s", static_cast<LPCSTR>(sText));
    // Without a world screen the text still reaches the log.
    if (CScreenWorldDoor* pWorld = World()) pWorld->DisplayText(CString(), sText, -1, FALSE);
}

// Without an application or a game the answer is a silent FALSE; the refusal text is shown only
// when a game exists but is not decided here. After TRUE the commands use Game() without testing
// it again.
BOOL CLUAConsole::MayChangeGame() {
    if (g_pKestraTalvik == nullptr || Game() == nullptr) return FALSE;
    if (DecidesHere()) return TRUE;
    CLUAConsole().DisplayText(CONSOLE_REFUSAL_TEXT);
    return FALSE;
}

BOOL CLUAConsole::ResourceExists(const CString& sName, WORD nType) {
    if (g_pKestraTalvik == nullptr) return FALSE;
    CKeyTable& cTable = g_pKestraTalvik->cDimm.m_cKeyTable;
    BOOL bFound = FALSE;
    // A name longer than a resource name can be names no resource: it is
    // never cut down to one that happens to exist.
    if (!sName.IsEmpty() && sName.GetLength() <= 8) {
        // The key table is searched under its own lock. Only the yes or no leaves the locked part,
        // never the key's pointer.
        EnterCriticalSection(cTable.TableLock());
        bFound = cTable.FindKey(CResRef(sName), nType, TRUE) != nullptr;
        LeaveCriticalSection(cTable.TableLock());
    }
    if (!bFound) CLUAConsole().DisplayText(CString("Error File ") + sName + " does not exist\n");
    return bFound;
}

// Gives the sprite with a deny held on it, which the caller must end with ReleaseSprite and the
// same id. Null means that nothing is held, so there is nothing to release.
CGameSprite* CLUAConsole::DenySprite(LONG nId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return nullptr;
    CGameObject* pObject = nullptr;
    for (int nTry = 0; nTry < ACCESS_TRIES; nTry++) {
        BYTE nResult = pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
        if (nResult == CGameObjectArray::SUCCESS) {
            CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
            // The deny was granted although the object is no sprite, so it is given back here; the
            // caller sees only null and could not know to do it.
            if (pSprite == nullptr) pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
            return pSprite;
        }
        // Only an object that others hold at the moment is worth another try, up to ACCESS_TRIES.
        // Any other result, such as an id without an object, ends the search at once.
        if (nResult != CGameObjectArray::SHARED && nResult != CGameObjectArray::DENIED) return nullptr;
    }
    return nullptr;
}

void CLUAConsole::ReleaseSprite(LONG nId) {
    if (CVntGame* pGame = Game()) pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
}

void CLUAConsole::MoveToArea(const CString& sArea) {
    if (!MayChangeGame() || !ResourceExists(sArea, CRES_TYPE_ARE)) return;
    // The group's action carries the area's name as its string; the point stays at zero.
    CAIAction cAction(ACTION_MOVE_TO_AREA, POINT{0, 0}, 0, 0);
    cAction.SetString1(sArea);
    Game()->GetGroup()->GroupAction(cAction, TRUE, nullptr);
}

void CLUAConsole::EnableCheatKeys(int nValue) {
    if (CScreenWorldDoor* pWorld = World()) pWorld->m_bCheatKeys = nValue != 0 ? nValue : 0;
}

void CLUAConsole::SetCurrentXP(LONG nXP) {
    if (!MayChangeGame()) return;
    std::vector<LONG> aIds;
    Game()->GetGroup()->GetMemberIds(aIds);
    for (LONG nId : aIds) {
        CGameSprite* pSprite = DenySprite(nId);
        // A member that cannot be had now is passed over and keeps the old experience; the others
        // still get the new one.
        if (pSprite == nullptr) continue;
        BYTE* pXP = &pSprite->BaseStat(BASESTATS_XP);
        // The stored value is written byte by byte, lowest first, so it needs no alignment: 1000,
        // which is 0x3E8, becomes E8 03 00 00. The derived statistics hold their own copy, set
        // below under the same deny so that the two agree.
        for (int i = 0; i < 4; i++) pXP[i] = static_cast<BYTE>(static_cast<DWORD>(nXP) >> (8 * i));
        pSprite->m_derivedStats.m_nXP = static_cast<DWORD>(nXP);
        ReleaseSprite(nId);
    }
}

void CLUAConsole::CreateEngine(int nScreen) {
    if (CScreenWorldDoor* pWorld = World()) SelectConsoleScreen(*pWorld, nScreen);
}

void CLUAConsole::StartStore(const char* szStore) {
    if (!MayChangeGame()) return;
    // A null name becomes an empty one, which ResourceExists reports as missing.
    const CString sStore(szStore != nullptr ? szStore : "");
    if (!ResourceExists(sStore, CRES_TYPE_STO)) return;
    // The store screen trades for a party member: the protagonist is the
    // customer, the store has no keeper.
    CAIObjectType cCustomer;
    cCustomer.m_nInstance = Game()->SelectProtagonist();
    if (CScreenWorldDoor* pWorld = World()) pWorld->StartStore(CAIObjectType(), cCustomer, CResRef(sStore), TRUE);
}

void CLUAConsole::CreateCreature(const CString& sName) {
    if (!MayChangeGame() || !ResourceExists(sName, CRES_TYPE_CRE)) return;
    CGameArea* pArea = Game()->GetVisibleArea();
    if (pArea == nullptr) return;
    // Near the middle of what the player sees.
    LONG x = 0, y = 0;
    pArea->m_cVantorel.GetViewPosition(x, y);
    const RECT& r = pArea->m_cVantorel.m_rViewport;
    // Adds half the viewport to the view's corner and divides by the size of a search square. With
    // the view at (320, 240) and a viewport of 640 by 480 the middle is (640, 480), which is
    // square (40, 40).
    const POINT ptSquare = {(x + (r.right - r.left) / 2) / SEARCH_SQUARE_WIDTH,
                            (y + (r.bottom - r.top) / 2) / SEARCH_SQUARE_HEIGHT};
    PlaceNewCreature(pArea, CResRef(sName), ptSquare, TRUE, 0, CGameAIBase::HEARING_TERRAIN_TABLE);
}

void CLUAConsole::CreateItem(const CString& sName, SHORT nUsage1, SHORT nUsage2, SHORT nUsage3) {
    if (!MayChangeGame() || !ResourceExists(sName, CRES_TYPE_ITM)) return;
    CVntGame* pGame = Game();
    // Goes through the party in portrait order and stops at the first free backpack slot. A member
    // who cannot be denied is passed over, so the item may go to a later one; when no slot is
    // found, nothing is made and nothing is said.
    for (int nMember = 0; nMember < pGame->m_nCharacters && nMember < CVNTGAME_MAX_CHARACTERS; nMember++) {
        const LONG nId = pGame->m_aCharacterPortraits[nMember];
        CGameSprite* pSprite = DenySprite(nId);
        if (pSprite == nullptr) continue;
        CItem** aItems = pSprite->m_equipment.m_items;
        for (int nSlot = BACKPACK_FIRST; nSlot <= BACKPACK_LAST; nSlot++) {
            if (aItems[nSlot] != nullptr) continue;
            // The item is made only once a slot is found, and put there while the deny is held, so
            // the release has to come after it. The counts become unsigned: -1 turns into 65535.
            aItems[nSlot] = new CItem(CResRef(sName), static_cast<WORD>(nUsage1), static_cast<WORD>(nUsage2),
                                      static_cast<WORD>(nUsage3), 0, 0);
            ReleaseSprite(nId);
            return;
        }
        ReleaseSprite(nId);
    }
}

// The type goes through BYTE before it is widened, since a signed char would carry its sign along:
// 0xC8 stays 200 instead of becoming 0xFFC8.
void CLUAConsole::SetWeather(char nType) {
    CScreenWorldDoor* pWorld = World();
    CVntGame* pGame = Game();
    if (pWorld == nullptr || pWorld->m_pWeather == nullptr || pGame == nullptr) return;
    // The weather itself keeps a session's weather the host's.
    pWorld->m_pWeather->StartWeather(pGame->GetVisibleArea(), pGame->m_worldTime.m_gameTime,
                                     static_cast<WORD>(static_cast<BYTE>(nType)));
}

// Does not ask MayChangeGame, so it also works on a machine that does not decide the session's
// game.
void CLUAConsole::ExploreArea() {
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea != nullptr) pArea->m_cVisibility.SetAreaExplored();
}

// The one flag the settings file keeps, so that the choice outlives the run.
static void ShowStringReferences(BOOL bShow) {
    // The global flag is set even before the application exists; the string table can only follow
    // when there is one.
    g_bStrrefOn = bShow;
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->m_cTlkTable.SetShowReferences(bShow);
}

void CLUAConsole::StrrefOn() { ShowStringReferences(TRUE); }

void CLUAConsole::StrrefOff() { ShowStringReferences(FALSE); }

void CLUAConsole::PlaySound(const char* szSound, SHORT nVolume, LONG nFrequency) {
    if (szSound == nullptr) return;
    CVntGame* pGame = Game();
    CSound cSound(CResRef(szSound), 0, 0, FALSE, 0);
    // cSound is a local and is destroyed when this function returns. A sound that plays once is
    // told to go on past that; a looping one is not, since no handle to stop it would remain.
    if (!cSound.IsLooping()) cSound.SetKeepPlayingOnDestroy(TRUE);
    cSound.SetChannel(0, pGame != nullptr ? pGame->GetVisibleArea() : nullptr);
    cSound.SetVolume(nVolume);
    cSound.SetFrequency(PlaybackFrequency(nFrequency));
    cSound.Play(FALSE);
}

// The unsigned comparison tests both ends at once. 128 is kept and 300 becomes 255, but so does
// -1, which as a DWORD is far above 255.
void CLUAConsole::SetWaterAlpha(LONG nAlpha) { g_nWaterAlpha = static_cast<DWORD>(nAlpha) <= 255u ? nAlpha : 255; }

void CLUAConsole::AddGold(LONG nAmount) {
    if (!MayChangeGame()) return;
    Game()->AddPartyGold(nAmount);
}

namespace {

// The variable table of a scope: the game's for "GLOBAL", else the loaded
// area of that name's; null when no such area is loaded. Names and scopes
// are held in capitals: both are turned so first.
CVariableHash* ScopeTable(CString& sName, CString& sScope, CGameArea** ppArea) {
    sName.MakeUpper();
    sScope.MakeUpper();
    *ppArea = nullptr;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return nullptr;
    // Tested before the area lookup, because GLOBAL is short enough to pass for an area's name.
    // The area pointer stays null in this case, so callers must not use it for the global scope.
    if (sScope == "GLOBAL") return pGame->GetVariables();
    if (sScope.GetLength() > 8) return nullptr;
    *ppArea = pGame->GetArea(CResRef(sScope));
    return *ppArea != nullptr ? (*ppArea)->GetVariables() : nullptr;
}

}  // namespace

void CLUAConsole::SetGlobal(const CString& sNameIn, const CString& sScopeIn, LONG nValue) {
    if (!MayChangeGame()) return;
    CString sName = sNameIn;
    CString sScope = sScopeIn;
    CGameArea* pArea = nullptr;
    CVariableHash* pTable = ScopeTable(sName, sScope, &pArea);
    if (pTable == nullptr) return;
    // A known variable is changed in place and only a new name is added, so setting the same name
    // twice leaves one entry. An area that is not loaded ends the command above without a message.
    if (CVariable* pVariable = pTable->FindKey(sName)) {
        pVariable->m_nValue = nValue;
        return;
    }
    CVariable cVariable;
    cVariable.SetName(sName);
    cVariable.m_nValue = nValue;
    pTable->AddKey(cVariable);
}

void CLUAConsole::ShowVariable(const CString& sNameIn, const CString& sScopeIn) {
    CString sName = sNameIn;
    CString sScope = sScopeIn;
    CGameArea* pArea = nullptr;
    CVariableHash* pTable = ScopeTable(sName, sScope, &pArea);
    // Compared after ScopeTable has put the scope in capitals, so that "global" counts as well.
    const BOOL bGlobal = sScope == "GLOBAL";
    if (pTable == nullptr) {
        // For the global scope a null table means that there is no game, and the advice about
        // areas would not fit.
        if (!bGlobal) DisplayText("Need to be in area specified when checking local!");
        return;
    }
    CVariable* pVariable = pTable->FindKey(sName);
    if (pVariable == nullptr) {
        DisplayText(CString("No variable called ") + (bGlobal ? CString("GLOBAL") : sScope) + "::" + sName);
        return;
    }
    CString sValue;
    sValue.Format("%d", static_cast<int>(pVariable->m_nValue));
    // pArea cannot be null for a local variable here: ScopeTable gives such a table only together
    // with its area.
    CString sOwner = bGlobal ? CString("GLOBAL") : pArea->m_resRef.GetResRefString();
    DisplayText(sOwner + "::" + pVariable->GetName() + " = " + sValue);
}

void CLUAConsole::AddSpell(const CString& sNameIn, int nCount) {
    // The three words are compared as typed, before any change to capitals, so "all" is looked up
    // as a spell's resource name instead. The table routines come back here with one full name at
    // a time, and each name passes all the checks below.
    if (sNameIn == "ALL") {
        AddAllSpells(nCount);
        return;
    }
    if (sNameIn == "PRIEST") {
        AddAllPriestSpells(nCount);
        return;
    }
    if (sNameIn == "MAGE") {
        AddAllMageSpells(nCount);
        return;
    }
    if (!MayChangeGame() || !ResourceExists(sNameIn, CRES_TYPE_SPL)) return;
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame->GetVisibleArea();
    const LONG nPicked = pArea != nullptr ? pArea->m_iPicked : CGameObjectArray::INVALID_INDEX;
    CGameObject* pObject = nullptr;
    // The index is tested first, so the object array is never asked for an invalid one. On success
    // a share is held, and each way out from here on has to release it.
    if (nPicked == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetShare(nPicked, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
        DisplayText("Make sure to have someone highlighted when using this command");
        return;
    }
    CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
    if (pSprite == nullptr) {
        pGame->m_cObjectArray.ReleaseShare(nPicked, CGameObjectArray::THREAD_ASYNCH);
        DisplayText("Make sure to have someone highlighted when using this command");
        return;
    }
    CString sName = sNameIn;
    sName.MakeUpper();
    const CResRef cSpellName(sName);
    CSpell cSpell(cSpellName);
    // The level is read between Demand and the Release at the end, which is reached for spells of
    // neither kind too.
    cSpell.Demand();
    const WORD nLevel = cSpell.GetLevel();
    // The third letter tells the kind: SPPR103 gives P for priest, SPWI201 gives W for wizard. Any
    // other letter, or a level outside the kind's range, adds nothing.
    const char cKind = sName.GetLength() >= 3 ? sName[2] : '\0';
    const bool bPriest = cKind == 'P' && nLevel >= 1 && nLevel <= 7;
    const bool bWizard = cKind == 'W' && nLevel >= 1 && nLevel <= 9;
    if (bPriest || bWizard) {
        // Spell levels count from 1, the sprite's lists from 0: level 3 is index 2.
        const SHORT nIndex = static_cast<SHORT>(nLevel - 1);
        CMemorizationLevel* pLevel = pSprite->GetMemorizationLevel(bPriest ? 0 : 1, nIndex);
        // Room comes first: the level's limit grows by nCount, so that the new copies need not
        // displace memorized ones. A limit of 2 with a count of 3 becomes 5; a missing level
        // counts as 0.
        const WORD nMax = static_cast<WORD>((pLevel != nullptr ? pLevel->m_nMaxMemorizable : 0) + nCount);
        if (bPriest) {
            pSprite->SetMemorizationLevelPriest(nIndex, nMax);
            pSprite->AddKnownSpellPriest(cSpellName, nIndex);
        } else {
            pSprite->SetMemorizationLevelMage(nIndex, nMax);
            pSprite->AddKnownSpellMage(cSpellName, nIndex);
        }
        // The place in the known list is looked up after adding, and a negative one means that the
        // spell is not there, so the loop below does not run.
        const SHORT nKnown = bPriest ? pSprite->FindKnownSpellPriest(cSpellName, nIndex)
                                     : pSprite->FindKnownSpellMage(cSpellName, nIndex);
        for (int i = 0; i < nCount && nKnown >= 0; i++) {
            SHORT nMemorized = -1;
            BOOL bDone = bPriest ? pSprite->MemorizeSpellPriest(nIndex, nKnown, nMemorized)
                                 : pSprite->MemorizeSpellMage(nIndex, nKnown, nMemorized);
            // A failed try does not end the loop. Only after a successful one is nMemorized used,
            // to find the new entry and set its lowest flag bit; the other bits stay.
            if (!bDone) continue;
            CMemorizedSpell* pEntry = bPriest ? pSprite->GetMemorizedSpellPriest(nIndex, nMemorized)
                                              : pSprite->GetMemorizedSpellMage(nIndex, nMemorized);
            if (pEntry != nullptr) pEntry->m_flags |= 1;
        }
    }
    cSpell.Release();
    pGame->m_cObjectArray.ReleaseShare(nPicked, CGameObjectArray::THREAD_ASYNCH);
}

namespace {

void AddTable(CLUAConsole& cConsole, const SSpellTable& t, int nCount) {
    for (int nLevel = 1; nLevel <= t.nLevels; nLevel++) {
        for (int nSpell = 1; nSpell <= t.aCounts[nLevel - 1]; nSpell++) {
            CString sName;
            // The spell number always takes two digits: level 3 and spell 7 give SPPR307, spell 12
            // gives SPPR312.
            sName.Format(nSpell < 10 ? "%s%d0%d" : "%s%d%d", t.szPrefix, nLevel, nSpell);
            cConsole.AddSpell(sName, nCount);
        }
        for (int e = 0; e < 2; e++) {
            // Levels start at 1, so an entry of 0 matches none. For the priest table SPPR398 and
            // SPPR399 follow the last numbered spell of level 3.
            if (t.aExtraAfter[e] != nLevel) continue;
            for (const char* sz : t.aszExtra[e]) {
                if (sz != nullptr) cConsole.AddSpell(sz, nCount);
            }
        }
    }
}

}  // namespace

void CLUAConsole::AddAllSpells(int nCount) {
    AddAllPriestSpells(nCount);
    AddAllMageSpells(nCount);
}

void CLUAConsole::AddAllPriestSpells(int nCount) { AddTable(*this, PRIEST_SPELLS, nCount); }

void CLUAConsole::AddAllMageSpells(int nCount) { AddTable(*this, MAGE_SPELLS, nCount); }

void CLUAConsole::CreateVEFVidCell(const CString& sName) {
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea == nullptr) return;
    // At the middle of what the player sees, in area pixels.
    LONG x = 0, y = 0;
    pArea->m_cVantorel.GetViewPosition(x, y);
    const RECT& r = pArea->m_cVantorel.m_rViewport;
    // Unlike in CreateCreature, the middle stays in pixels and is not divided into search squares.
    const POINT ptCentre = {x + (r.right - r.left) / 2, y + (r.bottom - r.top) / 2};
    const LONG nId = CVisualEffect::CreateFromResource(CResRef(sName), pArea, ptCentre, -1, POINT{-1, -1}, 0);
    if (nId == CGameObjectArray::INVALID_INDEX) return;
    CGameObject* pObject = nullptr;
    // The effect is already in the area when its values are set, hence the deny. If it cannot be
    // had, the effect stays as CreateFromResource made it.
    if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    // The cast needs no test, as the id comes from CVisualEffect's own CreateFromResource.
    CVisualEffect* pEffect = static_cast<CVisualEffect*>(pObject);
    pEffect->m_nValue = pArea->m_iPicked;
    pEffect->m_nHeaderValue1 = 1;
    pEffect->m_nSpeed = CONSOLE_EFFECT_SPEED;
    pEffect->m_nHeaderValue3 = CONSOLE_EFFECT_VALUE3;
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
}

void CLUAConsole::ChangeChapter(int nChapter) {
    if (!MayChangeGame()) return;
    CVntGame* pGame = Game();
    const LONG nId = pGame->SelectProtagonist();
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return;
    }
    // The chapter is not changed here but handed to the protagonist as an action with the chapter
    // as its first parameter. The share is released below whether or not the object can take
    // actions.
    if (CGameAIBase* pBase = dynamic_cast<CGameAIBase*>(pObject)) {
        CAIAction cAction;
        cAction.m_nId = ACTION_CHAPTER;
        cAction.SetParam1(nChapter);
        cAction.SetParam2(1);
        pBase->InsertAction(cAction);
    }
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
}

void CLUAConsole::CreateValyk() { CreateCreature("Valyk"); }

void CLUAConsole::CreateValyk2() { CreateCreature("Valyk2"); }
