// Starting a creation on a fresh creature, accepting the finished character
// into the party, and closing or abandoning a creation; the statistics the
// creation writes into the creature at its fixed points.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "animations/GameAnimationTypePlain.h"
#include "base/TkAssert.h"
#include "base/TkOneOf.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MultiplayerSettings.h"
#include "res/types/TkResText.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/CharacterBiography.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenPartyFormation.h"
#include "screens/VntScreenWorld.h"
#include "script/AIScript.h"
#include "ui/UIControlButton.h"
#include "ui/UIPanel.h"

namespace {

// The facing of a new creature by its party slot.
const WORD s_aSlotFacings[CVNTGAME_MAX_CHARACTERS] = {12, 8, 6, 0, 0, 14};

// Writes four bytes by memcpy, since the base statistics are addressed byte by byte and an offset
// need not be aligned for a DWORD. The bytes go in the machine's own order, and nAt must leave
// room for all four.
void PutDword(CGameSprite& cSprite, int nAt, DWORD n) { memcpy(&cSprite.BaseStat(nAt), &n, 4); }
DWORD GetDword(CGameSprite& cSprite, int nAt) {
    DWORD n = 0;
    memcpy(&n, &cSprite.BaseStat(nAt), 4);
    return n;
}
void PutWord(CGameSprite& cSprite, int nAt, WORD n) { memcpy(&cSprite.BaseStat(nAt), &n, 2); }

// Raises the flag and runs the effect list at once, so that a caller can read the derived
// statistics on its next line. Steps below that change base statistics and then rely on derived
// ones call this in between.
void Reevaluate(CGameSprite& cSprite) {
    cSprite.m_bEvaluateEffects = TRUE;
    cSprite.ProcessEffectList();
}

}  // namespace

// ---------------------------------------------------------------------------
// Starting and ending

CGameSprite* CScreenCreateChar::CreateBaseCreature(int nSlot) {
    // A slot outside the party range, such as -1, gets facing 0 instead of reading past the table.
    const WORD nFacing = nSlot >= 0 && nSlot < CVNTGAME_MAX_CHARACTERS ? s_aSlotFacings[nSlot] : 0;
    return CGameSprite::CreateFromResource(CResRef("CHARBASE"), 0, CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1,
                                           -1, nFacing);
}

// Resets the step counters, creates the creature and writes its defaults. The slot and mode stored
// here decide later how accept, cancel and the closing methods behave, and the id is the only
// handle kept on the creature, so everything after this reaches it through WithCreature.
void CScreenCreateChar::StartCreateChar(int nSlot, int nMode) {
    PlatformLog("Character creation: started for slot %d in mode %d", nSlot, nMode);
    m_nCharacterSlot = nSlot;
    m_nMode = nMode;
    m_nFirstStep = 0;
    m_nStep = 0;
    CGameSprite* pSprite = CreateBaseCreature(nSlot);
    TK_ASSERT(pSprite != nullptr);
    m_nCharacterId = pSprite->GetId();
    // Joined already, so that the game's join leaves it alone.
    pSprite->m_bGlobal = TRUE;
    WithCreature([this](CGameSprite& cSprite) { SetCreationDefaults(cSprite); });
    CUIPanel* pMain = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MAIN);
    if (pMain != nullptr) {
        CUIControlButton* pAccept = dynamic_cast<CUIControlButton*>(pMain->GetControl(8));
        // The caption depends on the mode because accept does something else for an export: it
        // opens a popup instead of joining the party.
        if (pAccept != nullptr) pAccept->SetText(FetchString(nMode == CSCREENCREATECHAR_MODE_EXPORT ? 13956 : 11962));
    }
}

// Takes the creature out of the object array and frees it. The id is reset whatever the result, so
// a second call returns at the first check and cannot free the object twice.
void CScreenCreateChar::DeleteCreature() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_nCharacterId == CGameObjectArray::INVALID_INDEX) return;
    CGameObject* pObject = nullptr;
    BYTE nResult;
    // SHARED and DENIED are treated as passing states and tried again; any other result ends the
    // loop.
    do {
        nResult = pGame->m_cObjectArray.Delete(m_nCharacterId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    // Only a successful removal hands over an object to free. After another result pObject is not
    // touched.
    if (nResult == CGameObjectArray::SUCCESS) delete pObject;
    m_nCharacterId = CGameObjectArray::INVALID_INDEX;
}

// Closes a creation that was accepted. Outside export mode the creature is left alive, because by
// then it belongs to the party; compare AbortCreateChar, which deletes it in every mode. Slot and
// mode are cleared last, since the branches above still read them.
void CScreenCreateChar::EndCreateChar() {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    TK_ASSERT(pSettings != nullptr);
    if (m_nMode == CSCREENCREATECHAR_MODE_EXPORT) {
        // The creature of a character made for a file never joins anything:
        // it goes with the creation rather than staying registered.
        DeleteCreature();
    } else if (m_nCharacterSlot >= 0 && pSettings->GetCharacterStatus(m_nCharacterSlot) != 1) {
        // Reached only for a real slot whose status is not already 1. This path signals 10, while
        // an aborted creation signals 9.
        pSettings->SignalCharacterStatus(m_nCharacterSlot, 10, TRUE, TRUE);
    }
    m_nCharacterSlot = -1;
    m_nMode = CSCREENCREATECHAR_MODE_NONE;
}

// Ends a creation without a character: the creature is deleted first, then the slot is signalled
// with status 9 unless the mode is export, the slot is negative or its status is already 1.
// Clearing the mode makes a repeated cancel end in the ignored case of CancelCreateChar.
void CScreenCreateChar::AbortCreateChar() {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    DeleteCreature();
    if (m_nMode != CSCREENCREATECHAR_MODE_EXPORT && m_nCharacterSlot >= 0 &&
        pSettings->GetCharacterStatus(m_nCharacterSlot) != 1) {
        pSettings->SignalCharacterStatus(m_nCharacterSlot, 9, TRUE, TRUE);
    }
    m_nCharacterSlot = -1;
    m_nMode = CSCREENCREATECHAR_MODE_NONE;
}

namespace {

// The party formation screen a creation returns to, told to rewrite its
// status lines.
CKestraScreen* PartyScreen() {
    // Without the application object there is no screen to return to; callers have to handle the
    // null.
    if (g_pKestraTalvik == nullptr) return nullptr;
    return CScreenPartyFormation::EnterFormation(NetworkGame());
}

}  // namespace

// Picks the screen to return to by mode. The switch reads m_nMode before AbortCreateChar clears
// it, so code added after the abort in a case must not test the mode again.
void CScreenCreateChar::CancelCreateChar() {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    CKestraScreen* pConnection = static_cast<CKestraScreen*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
    TK_ASSERT(pConnection != nullptr);
    switch (m_nMode) {
        case CSCREENCREATECHAR_MODE_NEW_GAME:
            AbortCreateChar();
            // The game goes only after the abort, which still needs the game's object array and
            // its multiplayer settings.
            pGame->DestroyGame(TRUE, FALSE);
            SelectScreen(pConnection);
            break;
        case CSCREENCREATECHAR_MODE_PARTY: {
            AbortCreateChar();
            CKestraScreen* pParty = PartyScreen();
            TK_ASSERT(pParty != nullptr);
            SelectScreen(pParty);
            break;
        }
        case CSCREENCREATECHAR_MODE_EXPORT:
            AbortCreateChar();
            PlatformLog("Character creation: the character for a file is cancelled; back to the connection screen");
            SelectScreen(pConnection);
            break;
        default:
            PlatformLog("Character creation: cancel with no creation running; ignored");
            break;
    }
}

// In export mode this only opens the popup, and the creation goes on. Otherwise the creature is
// finished and joined under WithCreature, and the screen changes follow once that call has
// returned. TRUE means the popup step ran or the character joined and its follow-up succeeded;
// FALSE can also come after a join, when the starting area cannot be entered.
BOOL CScreenCreateChar::OnAcceptButtonClick() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    if (m_nMode == CSCREENCREATECHAR_MODE_EXPORT) {
        // The interface lock is held for the whole popup call, because the panels are changed
        // there.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        return WithCreature([this](CGameSprite& cSprite) { SummonPopup(CSCREENCREATECHAR_PANEL_EXPORT, cSprite); });
    }
    if (m_nMode != CSCREENCREATECHAR_MODE_NEW_GAME && m_nMode != CSCREENCREATECHAR_MODE_PARTY) {
        PlatformLog("Character creation: accept with no creation running; ignored");
        return FALSE;
    }
    // WithCreature reports only whether the creature could be reached. The lambda's early returns
    // are told apart by this second flag, which is set on its last line.
    BOOL bJoined = FALSE;
    const BOOL bHeld = WithCreature([&](CGameSprite& cSprite) {
        // A refused character leaves here before anything is posted; mode and slot stay as they
        // are, so the creation continues.
        if (!FinishCharacter(cSprite)) return;
        // FinishCharacter has just rewritten script, reputation, spells and perhaps gold, so the
        // effects are run again before the creature enters the party.
        Reevaluate(cSprite);
        // A taken slot would leave the creature outside the party with the
        // party's gold: nothing further is posted for it.
        if (!pGame->SetCharacterSlot(m_nCharacterSlot, m_nCharacterId)) {
            PlatformLog("Character creation: party slot %d is taken; the character is not added", m_nCharacterSlot);
            UpdateHelp(CSCREENCREATECHAR_PANEL_MAIN, 9, 10161);
            return;
        }
        // Only a character that joined gets them: a refused accept may be
        // tried again, and the effects would pile up on the creature.
        GiveAcceptEffects(cSprite);
        // The character in the first slot becomes the protagonist; the other slots leave that
        // choice alone.
        if (m_nCharacterSlot == 0) pGame->SetProtagonist(m_nCharacterId);
        // Read after FinishCharacter, which fills an empty purse, so the amount posted to the
        // party is the final one.
        const LONG nGold = static_cast<LONG>(GetDword(cSprite, CSCREENCREATECHAR_AT_GOLD));
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessagePartyGold(TRUE, TRUE, nGold, m_nCharacterId, m_nCharacterId), 0);
        CNetwork& cNetwork = *Network();
        if (SessionOpen()) {
            // Control of the character goes to the local player's own place in the session. That
            // index is the player's, not the character's: a player at place 2 may control the
            // character in slot 4.
            const int nPlayerSlot = cNetwork.FindPlayerLocationByID(cNetwork.GetLocalPlayerID(), FALSE);
            TK_ASSERT_MSG(nPlayerSlot >= 0 && nPlayerSlot < CVNTGAME_MAX_CHARACTERS,
                          "CUIControlButtonCharGenAccept::OnLButtonClick:  Bad Player Slot!");
            pGame->GetMultiplayerSettings()->SetCharacterControlledByPlayer(m_nCharacterSlot, nPlayerSlot, TRUE,
                                                                            FALSE);
        }
        cSprite.m_bGlobal = TRUE;
        bJoined = TRUE;
    });
    if (!bHeld || !bJoined) return FALSE;
    if (m_nMode == CSCREENCREATECHAR_MODE_NEW_GAME) {
        // Must come after the lambda, which still uses m_nCharacterSlot, and after the mode test,
        // because this call resets both.
        EndCreateChar();
        pGame->PackCharacterSlots();
        if (!pGame->EnterStartingArea(FALSE)) {
            // An empty world screen would be no game at all.
            PlatformLog("Character creation: the starting area cannot be entered; the new game ends");
            CScreenConnection* pConnection = g_pKestraTalvik->GetScreenConnection();
            if (pConnection != nullptr) pConnection->ShowLostGame(CScreenConnection::STRREF_LOAD_FAILED);
            // The creation is already closed at this point, so this FALSE does not mean that
            // accept can be tried again.
            return FALSE;
        }
        SelectScreen(CScreenWorld::Get());
        // The protagonist is selected once the world screen is chosen, and the action bar is
        // updated last so that it follows the new selection.
        pGame->SelectCharacter(pGame->SelectProtagonist(), FALSE);
        pGame->UpdateActionBar();
    } else {
        EndCreateChar();
        CKestraScreen* pParty = PartyScreen();
        if (pParty != nullptr) SelectScreen(pParty);
        pGame->GetMultiplayerSettings()->SetCharacterArbitration(TRUE);
    }
    return TRUE;
}

// Adds two effects, a heal and opcode 292, each built from an item effect record. An effect that
// cannot be created is skipped without failing the accept.
void CScreenCreateChar::GiveAcceptEffects(CGameSprite& cSprite) {
    const POINT ptNone = {-1, -1};
    ITEM_EFFECT cRecord;
    // Whole hit points at the start of play.
    CGameEffect::ClearItemEffect(&cRecord, static_cast<WORD>(CGameEffect::OPCODE_HEAL));
    cRecord.effectAmount = 200;
    cRecord.dwFlags = 0x10000;
    if (CGameEffect* pHeal = CGameEffect::CreateFromItemEffect(&cRecord, ptNone, -1, ptNone)) {
        cSprite.AddEffect(pHeal, 1, TRUE, TRUE);
    }
    // The record is reset before its second use so that the amount and flags of the heal do not
    // carry over.
    cRecord = ITEM_EFFECT();
    CGameEffect::ClearItemEffect(&cRecord, 292);
    cRecord.durationType = CGameEffect::TIMING_PERMANENT;
    if (CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cRecord, ptNone, -1, ptNone)) {
        cSprite.AddEffect(pEffect, 1, TRUE, TRUE);
    }
}

// ---------------------------------------------------------------------------
// Statistics and equipment

WORD CScreenCreateChar::GetAnimationId(BYTE nClass, BYTE nRace, BYTE nGender) {
    WORD nGenderPart;
    switch (nGender) {
        case 1:
            nGenderPart = 0x00;
            break;
        case 2:
            nGenderPart = 0x10;
            break;
        default:
            return 0;
    }
    // Indexed by race directly, so entry 0 is only a filler. Races 2 and 3 share part 1 and
    // therefore the same figures.
    static const WORD s_aRaceParts[] = {0, 0, 1, 1, 2, 3, 4};
    if (nRace < 1 || nRace > 6) return 0;
    WORD nClassPart;
    if (nClass == 1) {
        nClassPart = 0x200;
    } else if (IsOneOf(nClass, {3, 11, 14, 15})) {
        nClassPart = 0x000;
    } else if (IsOneOf(nClass, {4, 5, 13})) {
        nClassPart = 0x300;
    } else if (IsOneOf(nClass, {2, 6, 7, 8, 9, 10, 12, 16, 17, 18})) {
        nClassPart = 0x100;
    } else {
        return 0;
    }
    return static_cast<WORD>(0x6000 | nClassPart | s_aRaceParts[nRace] | nGenderPart);
}

// Gives a fresh creature the values that no later choice has set yet, then evaluates it. Some are
// provisional: the reputation is written again by FinishCharacter.
void CScreenCreateChar::SetCreationDefaults(CGameSprite& cSprite) {
    PutDword(cSprite, CSCREENCREATECHAR_AT_FLAGS, 0x800);
    PutDword(cSprite, CSCREENCREATECHAR_AT_XP, 0);
    PutWord(cSprite, CSCREENCREATECHAR_AT_ARMOR_CLASS, 10);
    cSprite.BaseStat(CSCREENCREATECHAR_AT_ATTACKS) = 1;
    cSprite.BaseStat(CSCREENCREATECHAR_AT_CLEARED) = 0;
    cSprite.BaseStat(CSCREENCREATECHAR_AT_MORALE) = 10;
    cSprite.BaseStat(CSCREENCREATECHAR_AT_MORALE_BREAK) = 0;
    PutWord(cSprite, CSCREENCREATECHAR_AT_MORALE_RECOVERY, 1);
    cSprite.m_dialog = CResRef("MULTIG");
    PutWord(cSprite, CSCREENCREATECHAR_AT_REPUTATION, 100);
    Reevaluate(cSprite);
}

// Derives everything that follows from class, race and gender: levels, THAC0, lore, colours and
// figure. FALSE for a missing appearance does not undo the earlier steps, so the levels and
// colours are already written then.
BOOL CScreenCreateChar::ApplyClassChoice(CGameSprite& cSprite) {
    cSprite.ResetAIType();
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    const CAIObjectType& cType = cSprite.m_startType;
    CDerivedStats& cStats = cSprite.m_derivedStats;
    // The levels are cleared first so that nothing from an earlier class choice remains in a level
    // the new class does not use.
    cStats.m_nLevel1 = cStats.m_nLevel2 = cStats.m_nLevel3 = 0;
    cRules.ComputeLevelsFromXP(cType, cStats);
    // The computed levels are stored as base statistics before the evaluation, so that they are
    // part of the creature and not only of its derived values.
    cSprite.BaseStat(CSCREENCREATECHAR_AT_LEVELS) = static_cast<BYTE>(cStats.m_nLevel1);
    cSprite.BaseStat(CSCREENCREATECHAR_AT_LEVELS + 1) = static_cast<BYTE>(cStats.m_nLevel2);
    cSprite.BaseStat(CSCREENCREATECHAR_AT_LEVELS + 2) = static_cast<BYTE>(cStats.m_nLevel3);
    Reevaluate(cSprite);
    // These two take the derived statistics as input, so they must follow the evaluation above.
    cSprite.BaseStat(0x52) = static_cast<BYTE>(cRules.GetTHAC0(cType, cSprite.m_derivedStats));
    cSprite.BaseStat(0x66) = cRules.GetLore(cType, cSprite.m_derivedStats);
    static const BYTE s_aColors[7] = {30, 39, 41, 12, 23, 30, 0};
    // The same seven colours go into the creature and into the animation below, which keeps the
    // two in step.
    memcpy(&cSprite.BaseStat(CSCREENCREATECHAR_AT_COLORS), s_aColors, 7);
    const WORD nAnimation = GetAnimationId(cType.m_nClass, cType.m_nRace, cType.m_nGender);
    if (nAnimation == 0) {
        PlatformLog("Character creation: class %u, race %u, gender %u have no appearance; the creature keeps its own",
                    cType.m_nClass, cType.m_nRace, cType.m_nGender);
        return FALSE;
    }
    CGameAnimationType* pAnimation = CGameAnimationType::Create(nAnimation, s_aColors, 0);
    if (pAnimation == nullptr) {
        // The character is still made, drawn and picked as a plain figure.
        PlatformLogOnce("Character creation: appearance 0x%04X names no animation; a plain figure stands in",
                        static_cast<unsigned>(nAnimation));
        pAnimation = new CGameAnimationTypePlain(nAnimation);
    }
    cSprite.m_animation.SetAnimationType(pAnimation);
    // The requested id is stored even when the plain figure stands in.
    PutDword(cSprite, CSCREENCREATECHAR_AT_ANIMATION, nAnimation);
    return TRUE;
}

// Recomputes all that depends on the ability scores. Hit points are set from level zero rather
// than added to the old value, so changing the scores and running this again does not pile them
// up.
void CScreenCreateChar::ApplyAbilityScores(CGameSprite& cSprite) {
    cSprite.ResetAIType();
    // Exceptional strength exists only at 18. Clearing it before the evaluation keeps a value left
    // from an earlier 18 out of the derived statistics.
    if (cSprite.BaseStat(CSCREENCREATECHAR_AT_STR) != 18) cSprite.BaseStat(CSCREENCREATECHAR_AT_STR_EXTRA) = 0;
    Reevaluate(cSprite);
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    const CAIObjectType& cType = cSprite.m_startType;
    const BYTE nCON = cSprite.BaseStat(CSCREENCREATECHAR_AT_CON);
    // Every level the creature has counts as gained from none.
    CDerivedStats cNone;
    // A full copy with only the three levels zeroed: the difference to the real statistics is then
    // exactly the levels.
    cNone.Copy(cSprite.m_derivedStats);
    cNone.m_nLevel1 = cNone.m_nLevel2 = cNone.m_nLevel3 = 0;
    LONG nHitPoints = cRules.GetHitPointsGained(cType, cNone, cSprite.m_derivedStats, nCON);
    // The result is held to 0 to 0x7FFF so that it fits a signed 16-bit value: -2 becomes 0, and
    // 40000 becomes 32767.
    if (nHitPoints < 0) nHitPoints = 0;
    if (nHitPoints > 0x7FFF) nHitPoints = 0x7FFF;
    PutWord(cSprite, CSCREENCREATECHAR_AT_MAX_HITPOINTS, static_cast<WORD>(nHitPoints));
    // Current and maximum hit points start equal.
    PutWord(cSprite, CSCREENCREATECHAR_AT_HITPOINTS, static_cast<WORD>(nHitPoints));
    // The class tables' next pass adds the whole constitution bonus.
    cSprite.m_nConHPBonus = 0;
    LONG anSaves[CRULETABLES_SAVE_COUNT] = {};
    cRules.GetSavingThrows(cType, cSprite.m_derivedStats, nCON, anSaves);
    for (int i = 0; i < CRULETABLES_SAVE_COUNT; i++) {
        cSprite.BaseStat(CSCREENCREATECHAR_AT_SAVES + i) = static_cast<BYTE>(anSaves[i]);
    }
    // Innate spells are dropped before the slots are computed from level none, so a repeated run
    // starts without those of the run before.
    cSprite.ForgetAllInnateSpells();
    cSprite.ComputeSpellSlots(cNone);
    Reevaluate(cSprite);
}

// Strips the creature of gold, items and quick buttons. The order matters: the selection moves to
// the fist and everything is unequipped while the items still exist, and only then are they
// deleted.
void CScreenCreateChar::RemoveAllItems(CGameSprite& cSprite) {
    PutDword(cSprite, CSCREENCREATECHAR_AT_GOLD, 0);
    cSprite.SelectWeaponAbility(static_cast<BYTE>(CGameSpriteEquipment::SLOT_FIST), 0, FALSE, TRUE);
    cSprite.UnequipAll(FALSE);
    for (SHORT n = 0; n < CGameSpriteEquipment::NUM_SLOTS; n++) {
        // The fist slot was selected above and has to keep its item.
        if (n == CGameSpriteEquipment::SLOT_FIST) continue;
        delete cSprite.m_equipment.m_items[n];
        cSprite.m_equipment.m_items[n] = nullptr;
    }
    // A quick button left naming an emptied slot would stay on the bar for
    // an item that is gone.
    for (SHORT n = 0; n < CGameSprite::NUM_QUICK_WEAPONS; n++) cSprite.SetQuickWeaponButton(n, CButtonData());
    for (SHORT n = 0; n < CGameSprite::NUM_QUICK_ITEMS; n++) cSprite.SetQuickItemButton(n, CButtonData());
}

// Starts from an empty inventory, so it can run again without leaking the earlier weapon or adding
// gold twice. Without a game the gold stays at the 0 that RemoveAllItems wrote.
void CScreenCreateChar::GiveStartingEquipment(CGameSprite& cSprite) {
    cSprite.ResetAIType();
    RemoveAllItems(cSprite);
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        PutDword(cSprite, CSCREENCREATECHAR_AT_GOLD, static_cast<DWORD>(pGame->m_cRuleTables.GetStartingGold(cSprite)));
    }
    const SHORT nSlot = CGameSpriteEquipment::SLOT_WEAPON;
    cSprite.m_equipment.m_items[nSlot] = new CItem(CResRef("STAF01"), 0, 0, 0, 0, 0);
    cSprite.SelectWeaponAbility(static_cast<BYTE>(nSlot), 0, TRUE, TRUE);
    CButtonDataList* pList = cSprite.GetItemAbilityButtons(nSlot, CGameSprite::LOCATION_WEAPON, 0);
    if (pList != nullptr) {
        // Only the first ability goes on the bar. The list and its entries belong to this method
        // and are freed below, so the button has to be set before that.
        if (!pList->IsEmpty()) cSprite.SetQuickWeaponButton(0, *pList->GetHead());
        while (!pList->IsEmpty()) delete pList->RemoveHead();
        delete pList;
    }
    Reevaluate(cSprite);
}

// Turns a dual class back into the single class named by its flag bit and clears all such bits.
// Class 9 with flags 0x840 has bit 0x040 set, so it becomes class 4 and the flags become 0x800.
void CScreenCreateChar::UndoDualClass(CGameSprite& cSprite) {
    DWORD nFlags = GetDword(cSprite, CSCREENCREATECHAR_AT_FLAGS);
    if ((nFlags & 0x1F8) == 0) return;
    struct SRule {
        BYTE m_nClass;
        DWORD m_nFirstBit;
        BYTE m_nFirst;
        DWORD m_nSecondBit;
        BYTE m_nSecond;
    };
    // Each row holds a combined class and its two parts, each with the flag bit that selects it.
    // The first bit wins if both are set.
    static const SRule s_aRules[] = {
        {7, 0x010, 1, 0x008, 2},  {8, 0x020, 3, 0x008, 2},  {9, 0x040, 4, 0x008, 2},   {13, 0x040, 4, 0x010, 1},
        {14, 0x020, 3, 0x010, 1}, {15, 0x040, 4, 0x020, 3}, {16, 0x080, 11, 0x008, 2}, {18, 0x100, 12, 0x020, 3},
    };
    CAIObjectType cType = cSprite.m_startType;
    for (const SRule& r : s_aRules) {
        if (r.m_nClass != cType.m_nClass) continue;
        if ((nFlags & r.m_nFirstBit) != 0) {
            cType.m_nClass = r.m_nFirst;
        } else if ((nFlags & r.m_nSecondBit) != 0) {
            cType.m_nClass = r.m_nSecond;
        }
        break;
    }
    // Cleared even if no row matched; such a creature keeps its class and loses only the bits.
    nFlags &= ~0x1F8u;
    PutDword(cSprite, CSCREENCREATECHAR_AT_FLAGS, nFlags);
    cSprite.m_startType = cType;
    cSprite.ResetAIType();
}

// The text depends on the class, so the class must be settled before this is called.
void CScreenCreateChar::SetDefaultBiography(CGameSprite& cSprite) {
    CCharacterBiography::SetReference(
        cSprite, static_cast<DWORD>(CCharacterBiography::GetDefaultBiography(cSprite.m_startType.m_nClass)));
}

// The parse is the costly part of a new character's script, and a text that
// is refused would log its line again for every character: the blocks are
// parsed once and copied.
CAIScript* CScreenCreateChar::MakePlayerScript() {
    static const CResRef s_cName("DPLAYER3");
    // The member is set before the text is loaded, so a failed read leaves an empty script behind
    // and is neither repeated nor logged again.
    if (m_pPlayerScript == nullptr) {
        m_pPlayerScript = std::make_unique<CAIScript>();
        CString sText;
        if (!LoadTextResource(s_cName, CRES_TYPE_BCS, sText)) {
            PlatformLog("Character creation: the player script %s cannot be read; new characters get an empty one",
                        static_cast<LPCSTR>(s_cName.GetResRefString()));
        } else if (!sText.IsEmpty()) {
            m_pPlayerScript->ReadFromBuffer(sText);
        }
    }
    CAIScript* pScript = new CAIScript();
    for (POSITION pos = m_pPlayerScript->m_blocks.GetHeadPosition(); pos != nullptr;) {
        const CAIConditionResponse* pBlock = m_pPlayerScript->m_blocks.GetNext(pos);
        pScript->AddConditionResponse(pBlock->m_condition, pBlock->m_responseSet);
    }
    pScript->m_resRef = s_cName;
    return pScript;
}

// Writes the last values before the character joins. The class is checked before they are written.
// It may run more than once on the same creature, as a taken party slot lets accept be tried
// again, so each step sets or refreshes and none accumulates.
BOOL CScreenCreateChar::FinishCharacter(CGameSprite& cSprite) {
    cSprite.ResetAIType();
    const CAIObjectType& cType = cSprite.m_startType;
    const BYTE nClass = cType.m_nClass;
    if (nClass < 1 || nClass > 18) {
        PlatformLog("Character creation: class %u is none of the known classes; the character is not finished",
                    nClass);
        return FALSE;
    }
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    cSprite.SetScript(6, MakePlayerScript());
    // Reputation is stored in tenths: a table value of 12 is written as 120.
    PutWord(cSprite, CSCREENCREATECHAR_AT_REPUTATION,
            static_cast<WORD>(pGame->m_cRuleTables.GetStartingReputation(cType.m_nAlign) * 10));
    // These classes lose their priest spells; the rest get theirs refreshed. The next test does
    // the reverse for mage spells, so classes 14 and 17 keep both kinds, while 2, 4 and 9 keep
    // neither.
    if (IsOneOf(nClass, {1, 2, 4, 5, 7, 9, 10, 13})) {
        cSprite.ForgetAllPriestSpells();
    } else {
        cSprite.RefreshMemorizedPriestSpells();
    }
    if (IsOneOf(nClass, {1, 5, 7, 10, 13, 14, 17})) {
        cSprite.RefreshMemorizedMageSpells();
    } else {
        cSprite.ForgetAllMageSpells();
    }
    cSprite.RefreshMemorizedInnateSpells();
    // Gold already given with the starting equipment is left as it is; only an empty purse is
    // filled.
    if (GetDword(cSprite, CSCREENCREATECHAR_AT_GOLD) == 0) {
        PutDword(cSprite, CSCREENCREATECHAR_AT_GOLD, static_cast<DWORD>(pGame->m_cRuleTables.GetStartingGold(cSprite)));
    }
    return TRUE;
}
