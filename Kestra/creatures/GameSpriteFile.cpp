// The creature file: reading a creature from its bytes, writing it back, the
// Nightmare Mode adjustment, and the services run on a freshly read file
// (scripts, name, voice lines).
#include <cstring>
#include <memory>

#include "KestraBytes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationTypePlain.h"
#include "base/TkAssert.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIScript.h"
#include "script/VariableHash.h"

namespace {

typedef CCreatureFileLayout L;

constexpr BYTE GENERAL_DEAD = 3;
constexpr DWORD STATE_DEAD = 0x800;
constexpr BYTE COLOR_NONE = 255;
constexpr BYTE NIGHTMARE_RAISED = 0x1;
// Creatures of higher allegiance than this are the party's foes, which
// Nightmare Mode makes harder.
constexpr BYTE EA_NIGHTMARE = 6;
const char BELT_OF_GENDER[] = "BELT05";
constexpr BYTE GENDER_MALE = 1;
constexpr BYTE GENDER_FEMALE = 2;
// Passed as the target when an effect is made just to hold a variable for the file.
const POINT NO_POINT = {-1, -1};

// The script slots the five names of the base statistics fill, in order.
const SHORT SCRIPT_SLOTS[5] = {0, 3, 4, 5, 6};
// The slot filled by the second of the five names, and the one whose script may be a party script.
constexpr SHORT SCRIPT_SLOT_DEFAULT = 3;
// The voice entries kept fetched.
const int PRELOADED_VOICES[] = {33, 34, 35, 15, 16, 17, 18, 19, 20, 21};

using KestraBytes::DwordAt;
using KestraBytes::PutDword;
using KestraBytes::PutWord;
using KestraBytes::WordAt;
// Writes at an offset into the file image. The vector must already reach at least four bytes past
// nAt, as nothing grows here.
void PutDword(std::vector<BYTE>& a, DWORD nAt, DWORD n) { PutDword(a.data() + nAt, n); }

// A character read from its file brings the items of its quick item slots
// but not their buttons, and the bar would offer none of them until the
// items are moved: each empty button takes the first usable ability of its
// item, as a move into the slot gives it. A saved record's buttons come
// after.
void FillQuickItemButtons(CGameSprite& cSprite) {
    typedef CGameSpriteEquipment E;
    for (SHORT n = 0; n < CGameSprite::NUM_QUICK_ITEMS; n++) {
        const SHORT nSlot = static_cast<SHORT>(E::SLOT_MISC + n);
        // An empty item slot gives no button: most creatures carry nothing there.
        if (cSprite.m_quickItems[n].m_abilityRef.m_slot != -1 || cSprite.m_equipment.m_items[nSlot] == nullptr) {
            continue;
        }
        // Only buttons with slot -1, the mark of an empty button, get this far, so a button
        // already set is not overwritten.
        cSprite.GetFirstItemAbilityButton(nSlot, CGameSprite::LOCATION_ITEM, 0, cSprite.m_quickItems[n]);
    }
}

}  // namespace

// Rebuilds the derived statistics from the base statistics and copies of the wizard and priest
// level records. The creature's own records must keep counting from 0, because Marshal writes them
// out as they are and Unmarshal uses the number as an index.
void CGameSprite::ReloadDerivedStats() {
    // The records hand over the level they stand for, as the statistics
    // count levels from 1.
    CMemorizationLevel aWizard[L::WIZARD_LEVELS];
    CMemorizationLevel aPriest[L::PRIEST_LEVELS];
    CMemorizationLevel* apWizard[L::WIZARD_LEVELS];
    CMemorizationLevel* apPriest[L::PRIEST_LEVELS];
    for (SHORT i = 0; i < L::WIZARD_LEVELS; i++) {
        const CMemorizationLevel* pLevel = LevelSlot(L::TYPE_WIZARD, i);
        // A level without a record is handed over as null instead of an empty record.
        apWizard[i] = pLevel != nullptr ? &aWizard[i] : nullptr;
        if (pLevel != nullptr) {
            aWizard[i] = *pLevel;
            // Changed in the copy alone: the record at index 2 is handed over as level 3.
            aWizard[i].m_spellLevel = static_cast<WORD>(i + 1);
        }
    }
    for (SHORT i = 0; i < L::PRIEST_LEVELS; i++) {
        const CMemorizationLevel* pLevel = LevelSlot(L::TYPE_PRIEST, i);
        apPriest[i] = pLevel != nullptr ? &aPriest[i] : nullptr;
        if (pLevel != nullptr) {
            aPriest[i] = *pLevel;
            aPriest[i].m_spellLevel = static_cast<WORD>(i + 1);
        }
    }
    m_derivedStats.Reload(this, m_baseStats, apWizard, apPriest);
}

// Reads a creature in a fixed order: check the layout, make the animation, clear the old data,
// then fill in statistics, type, spells, effects and items, and last what is derived from them. A
// refused file returns FALSE, but the creature has been cleared by then and keeps none of its
// former data.
BOOL CGameSprite::Unmarshal(const BYTE* pCreature, DWORD creatureSize, WORD nFacing, LPCSTR szSource) {
    CCreatureFileLayout cLayout;
    CString sWhy;
    // Read runs only with a pointer; it fills the offsets and counts used below, or the reason in
    // sWhy.
    BOOL bRead = pCreature != nullptr && cLayout.Read(pCreature, creatureSize, sWhy);
    if (pCreature == nullptr) sWhy = "is missing";
    CGameAnimationType* pAnimation = nullptr;
    if (bRead) {
        BYTE aColors[CGAMESPRITE_BASESTATS_COLOR_COUNT];
        for (int i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) {
            const BYTE n = pCreature[CGAMESPRITE_BASESTATS_COLORS + i];
            aColors[i] = n == COLOR_NONE ? 0 : n;
        }
        const WORD nAnimation = WordAt(pCreature + CGAMESPRITE_BASESTATS_ANIMATION);
        // The mask keeps the facing within 0 to 15.
        pAnimation = CGameAnimationType::Create(nAnimation, aColors, static_cast<WORD>(nFacing & 0xF));
        if (pAnimation == nullptr) {
            // The creature stays in play, drawn and picked as a plain figure.
            PlatformLogOnce("%s: the creature file names animation 0x%04X, which no animation draws; a plain figure "
                        "stands in",
                        szSource, static_cast<unsigned>(nAnimation));
            pAnimation = new CGameAnimationTypePlain(nAnimation);
        }
    }
    // Both ways out of this method have to clear this flag again.
    m_bLoading = TRUE;
    ClearData(TRUE);
    if (!bRead) {
        PlatformLog("%s: the creature file %s; the creature is refused", szSource, static_cast<LPCSTR>(sWhy));
        m_bLoading = FALSE;
        return FALSE;
    }

    // The base statistics are held as the raw bytes of the file, starting after its first 8. The
    // field constants count from the start of the file, hence the 8 taken off at each access.
    memcpy(m_baseStats, pCreature + CGAMESPRITE_BASESTATS_FILE_OFFSET, sizeof(m_baseStats));
    BYTE* pColors = m_baseStats + (CGAMESPRITE_BASESTATS_COLORS - 8);
    for (int i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) {
        // The same replacement as for the animation's colours above, so that the stored statistics
        // and the drawn figure agree.
        if (pColors[i] == COLOR_NONE) pColors[i] = 0;
    }
    m_animation.SetAnimationType(pAnimation);
    // Both facings are set alike, so the creature does not start out turning.
    m_nDirectionWanted = m_nDirection = static_cast<SHORT>(nFacing & 0xF);
    // A flying creature has four facings: the nearest of them.
    if (m_animation.GetMovementType() == CGameAnimationType::MOVEMENT_FLYING) {
        // Rounds to a multiple of 4 and wraps: 5 gives 4, 6 gives 8, and 15 gives 16, which
        // becomes 0.
        SetDirectionNow(static_cast<SHORT>(((m_nDirection + 2) / 4 * 4) % 16));
    }
    m_portrait.SetResRef(CResRef(m_baseStats + (CGAMESPRITE_BASESTATS_PORTRAIT_SMALL - 8)), FALSE);

    const BYTE* pSpec = pCreature + L::SPECIFIER;
    // One byte longer than the field, so a name that fills the field still ends in a zero.
    char szName[L::SCRIPT_NAME_SIZE + 1] = {};
    memcpy(szName, pCreature + L::SCRIPT_NAME, L::SCRIPT_NAME_SIZE);
    // The file keeps the five identifiers between gender and alignment, at 6 to 10, which is why
    // alignment is read from 11. Marshal writes the same positions.
    CAIObjectType cType(pSpec[0], pSpec[1], pSpec[2], pSpec[3], pSpec[4], pSpec[5], pSpec[11], m_id, pSpec + 6,
                        CString(szName));
    SetAITypeAll(cType, TRUE, TRUE);
    // The state bit overrules the category in the file. m_liveType is left alone here, and Marshal
    // takes the category from there, so the dead one set here is not what gets written.
    if ((DwordAt(m_baseStats + (CGAMESPRITE_BASESTATS_STATE - 8)) & STATE_DEAD) != 0) {
        m_startType.m_nGeneral = GENERAL_DEAD;
        m_typeAI.m_nGeneral = GENERAL_DEAD;
    }
    memcpy(m_scriptName, pCreature + L::SCRIPT_NAME, sizeof(m_scriptName));

    for (DWORD i = 0; i < cLayout.m_nKnownSpells; i++) {
        CKnownSpell* pSpell = new CKnownSpell;
        // The record is copied over the object byte for byte, so the members of CKnownSpell must
        // keep the file's order and sizes. The same holds for the two memorization types below.
        memcpy(static_cast<void*>(pSpell), pCreature + cLayout.m_nKnownSpellOffset + i * L::KNOWN_SPELL_SIZE,
               L::KNOWN_SPELL_SIZE);
        // The record's own type and level choose the list, so the order of records in the file
        // matters only within one list.
        KnownList(pSpell->m_type, static_cast<SHORT>(pSpell->m_spellLevel))->AddTail(pSpell);
    }
    for (DWORD i = 0; i < cLayout.m_nMemorizationLevels; i++) {
        CMemorizationLevel* pLevel = new CMemorizationLevel;
        memcpy(static_cast<void*>(pLevel),
               pCreature + cLayout.m_nMemorizationLevelOffset + i * L::MEMORIZATION_LEVEL_SIZE,
               L::MEMORIZATION_LEVEL_SIZE);
        const WORD nType = pLevel->m_type;
        const SHORT nLevel = static_cast<SHORT>(pLevel->m_spellLevel);
        // A reference to the creature's own pointer, so the assignment below stores the new record
        // in the creature.
        CMemorizationLevel*& pSlot = LevelSlot(nType, nLevel);
        // A second record for the same type and level replaces the first, which would leak without
        // this.
        delete pSlot;
        pSlot = pLevel;
        CTypedPtrList<CPtrList, CMemorizedSpell*>* pList = MemorizedList(nType, nLevel);
        for (DWORD j = 0; j < pLevel->m_nSpellCount; j++) {
            CMemorizedSpell* pSpell = new CMemorizedSpell;
            // All levels share one array of memorized spells. A level with first spell 5 and a
            // count of 3 owns the records 5, 6 and 7.
            memcpy(static_cast<void*>(pSpell),
                   pCreature + cLayout.m_nMemorizedSpellOffset + (pLevel->m_nFirstSpell + j) * L::MEMORIZED_SPELL_SIZE,
                   L::MEMORIZED_SPELL_SIZE);
            pList->AddTail(pSpell);
        }
    }
    ReloadDerivedStats();
    UnmarshalEffects(pCreature + cLayout.m_nEffectOffset, cLayout.m_nEffects, cLayout.m_nEffectSize);
    UnmarshalItems(pCreature + cLayout.m_nSlotTableOffset, pCreature + cLayout.m_nItemOffset, cLayout.m_nItems, this);
    // Needs the items in place, since the buttons are taken from the weapons in the slots.
    FillQuickWeaponButtons();
    m_bLoading = FALSE;
    ApplyNightmareMode();
    m_dialog = CResRef(pCreature + L::DIALOG);
    // ApplyNightmareMode may have changed the base statistics since the first reload, and the
    // derived ones have to follow.
    ReloadDerivedStats();
    // The previous statistics start out equal to the current ones, so loading leaves no difference
    // between the two.
    m_lastDerivedStats.Copy(m_derivedStats);
    m_bonusStats.Clear();
    FillQuickItemButtons(*this);
    return TRUE;
}

// The file brings the weapons but not their buttons: each quick weapon slot
// the class has takes the first button of its weapon, the selected weapon
// with its selected ability. An empty slot keeps its empty button, which the
// bar shows as the fist.
void CGameSprite::FillQuickWeaponButtons() {
    typedef CGameSpriteEquipment E;
    // The count comes from the creature, while the array has a fixed size; the test in the loop
    // stops before an index past its end.
    const SHORT nSlots = GetNumQuickWeaponSlots();
    for (SHORT n = 0; n < nSlots; n++) {
        if (n >= NUM_QUICK_WEAPONS) {
            AssertionFailed(__LINE__, __FILE__, "buttonNum<CGAMESAVECHARACTER_NUM_QUICK_WEAPONS", nullptr);
            return;
        }
        const SHORT nSlot = static_cast<SHORT>(E::SLOT_WEAPON + n);
        if (m_equipment.m_items[nSlot] == nullptr) continue;
        // An unselected weapon offers its ability 0.
        const SHORT nAbility = m_equipment.m_selectedWeapon == nSlot ? m_equipment.m_selectedWeaponAbility : 0;
        GetFirstItemAbilityButton(nSlot, LOCATION_WEAPON, nAbility, m_quickWeapons[n]);
    }
}

// Brings the statistics in line with the game's option, in either direction. The raised flag is
// part of the base statistics and so travels in the file, which keeps a creature from being raised
// again each time it is read.
void CGameSprite::ApplyNightmareMode() {
    CVntGame* pGame = Game();
    const BOOL bOption = pGame != nullptr && pGame->m_bNightmareMode;
    // The fields by their file offsets.
    auto at = [this](DWORD nOffset) { return m_baseStats + (nOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET); };
    BYTE& nFlags = *at(CGAMESPRITE_BASESTATS_NIGHTMARE);
    const BOOL bRaised = (nFlags & NIGHTMARE_RAISED) != 0;
    const BOOL bDead = (DwordAt(at(CGAMESPRITE_BASESTATS_STATE)) & STATE_DEAD) != 0;
    BYTE* pXP = at(CGAMESPRITE_BASESTATS_XP_VALUE);
    BYTE* pHP = at(CGAMESPRITE_BASESTATS_HITPOINTS);
    BYTE* pMaxHP = at(CGAMESPRITE_BASESTATS_MAX_HITPOINTS);
    BYTE* pGold = at(CGAMESPRITE_BASESTATS_GOLD);
    BYTE* pTHAC0 = at(CGAMESPRITE_BASESTATS_THAC0);
    BYTE* pAttacks = at(CGAMESPRITE_BASESTATS_ATTACKS);
    BYTE* pLevels = at(CGAMESPRITE_BASESTATS_LEVEL1);
    const BOOL bFromEffect = m_nOrigin == ORIGIN_EFFECT;
    // These two must be the same for raising and lowering, or the hit points would not come back
    // to their old value.
    const SHORT nTimes = bFromEffect ? 2 : 3;
    const SHORT nPlus = bFromEffect ? 20 : 80;
    CGameAnimation& cAnimation = m_animation;

    // Creatures made by an effect are raised whatever their allegiance; others need one above
    // EA_NIGHTMARE.
    if (bOption && !bRaised && (bFromEffect || m_typeAI.m_nEA > EA_NIGHTMARE)) {
        // A value of 200 becomes 1400, and lowering gives 1400 / 2 - 500 = 200 again.
        PutDword(pXP, DwordAt(pXP) * 2 + 1000);
        *pTHAC0 = static_cast<BYTE>(static_cast<signed char>(*pTHAC0) - 5);
        // 30 hit points become 30 * 3 + 80 = 170, or 30 * 2 + 20 = 80 for a creature made by an
        // effect.
        PutWord(pHP, static_cast<WORD>(static_cast<SHORT>(WordAt(pHP)) * nTimes + nPlus));
        PutWord(pMaxHP, static_cast<WORD>(static_cast<SHORT>(WordAt(pMaxHP)) * nTimes + nPlus));
        for (int i = 0; i < 6; i++) pAttacks[i]++;
        // The cast drops the fraction: a default of 9 gives 12.7 and is stored as 12.
        cAnimation.SetMoveScale(static_cast<BYTE>(cAnimation.GetMoveScaleDefault() * 1.3 + 1.0));
        // A creature without gold gets none.
        if (DwordAt(pGold) != 0) PutDword(pGold, DwordAt(pGold) + 75);
        for (int i = 0; i < 3; i++) {
            // A level of 0 stays 0, so no level appears where the creature had none.
            if (pLevels[i] != 0) pLevels[i] += 12;
        }
        nFlags |= NIGHTMARE_RAISED;
    } else if (!bOption && bRaised && !bDead) {
        // Undoes the raise in reverse order, halving before the 500 comes off. Dead creatures do
        // not enter this branch and keep their raised values and flag.
        PutDword(pXP, (DwordAt(pXP) >> 1) - 500);
        *pTHAC0 = static_cast<BYTE>(static_cast<signed char>(*pTHAC0) + 5);
        SHORT nHP = static_cast<SHORT>((static_cast<SHORT>(WordAt(pHP)) - nPlus) / nTimes);
        const DWORD nMaxHP = (static_cast<DWORD>(WordAt(pMaxHP)) - static_cast<DWORD>(nPlus)) / nTimes;
        // With 40 points left of a raised creature, (40 - 80) / 3 gives -13, which is stored as 1.
        if (nHP < 0) nHP = 1;
        PutWord(pHP, static_cast<WORD>(nHP));
        PutWord(pMaxHP, static_cast<WORD>(nMaxHP));
        for (int i = 0; i < 6; i++) pAttacks[i]--;
        cAnimation.SetMoveScale(static_cast<BYTE>(cAnimation.GetMoveScaleDefault() / 1.3));
        if (DwordAt(pGold) != 0) PutDword(pGold, DwordAt(pGold) - 75);
        for (int i = 0; i < 3; i++) {
            if (pLevels[i] != 0) pLevels[i] -= 12;
        }
        nFlags &= static_cast<BYTE>(~NIGHTMARE_RAISED);
    }
}

// Hands the file out as a plain array. The caller owns *ppCreature and must release it with
// delete[].
void CGameSprite::Marshal(BYTE** ppCreature, DWORD* pnCreatureSize, WORD* pnFacing, BOOL bSaveVariables,
                          BOOL bAllItems) {
    std::vector<BYTE> aCreature;
    WORD nFacing = 0;
    Marshal(aCreature, nFacing, bSaveVariables, bAllItems);
    *ppCreature = new BYTE[aCreature.size()];
    memcpy(*ppCreature, aCreature.data(), aCreature.size());
    *pnCreatureSize = static_cast<DWORD>(aCreature.size());
    *pnFacing = nFacing;
}

// Collects each section in a buffer of its own, then sizes the file and places them one after
// another. The creature is changed while this runs: the constitution bonus is taken out here and
// put back near the end, so a return added in between would leave the hit points too low.
void CGameSprite::Marshal(std::vector<BYTE>& aCreature, WORD& nFacing, BOOL bSaveVariables, BOOL bAllItems) {
    // The file keeps the creature without the hit points its constitution
    // gives; they are added again when it is read.
    BYTE* pHP = m_baseStats + (CGAMESPRITE_BASESTATS_HITPOINTS - 8);
    BYTE* pMaxHP = m_baseStats + (CGAMESPRITE_BASESTATS_MAX_HITPOINTS - 8);
    const SHORT nConBonus = static_cast<SHORT>(m_nConHPBonus & 0xFFFF);
    PutWord(pHP, static_cast<WORD>(static_cast<SHORT>(WordAt(pHP)) - nConBonus));
    PutWord(pMaxHP, static_cast<WORD>(static_cast<SHORT>(WordAt(pMaxHP)) - nConBonus));
    m_derivedStats.m_nMaxHitPoints = static_cast<SHORT>(m_derivedStats.m_nMaxHitPoints - nConBonus);
    m_baseStats[CGAMESPRITE_BASESTATS_EFFECT_VERSION - 8] = 1;
    // Stores the facing shown now, not the one the creature may be turning toward.
    nFacing = static_cast<WORD>(m_nDirection);

    std::vector<BYTE> aKnown;
    auto addKnown = [&aKnown](CTypedPtrList<CPtrList, CKnownSpell*>& lSpells) {
        for (POSITION pos = lSpells.GetHeadPosition(); pos != nullptr;) {
            // The object's own bytes are the record, the counterpart of the copy in Unmarshal.
            const BYTE* p = reinterpret_cast<const BYTE*>(lSpells.GetNext(pos));
            aKnown.insert(aKnown.end(), p, p + L::KNOWN_SPELL_SIZE);
        }
    };
    // The order priest, wizard, innate is used for the known spells and for the levels below.
    for (auto& lSpells : m_knownSpellsPriest) addKnown(lSpells);
    for (auto& lSpells : m_knownSpellsMage) addKnown(lSpells);
    addKnown(m_knownSpellsInnate);

    // The level records take the place of their spells in the file anew.
    std::vector<BYTE> aLevels;
    std::vector<BYTE> aMemorized;
    DWORD nRunning = 0;
    auto addLevel = [&](WORD nType, SHORT nLevel) {
        CMemorizationLevel* pLevel = LevelSlot(nType, nLevel);
        // A level without a record writes nothing, neither itself nor its spells.
        if (pLevel == nullptr) return;
        CTypedPtrList<CPtrList, CMemorizedSpell*>* pList = MemorizedList(nType, nLevel);
        // The first-spell number is the count of spells written so far. Levels holding 2, 0 and 3
        // spells start at 0, 2 and 2.
        pLevel->m_nFirstSpell = nRunning;
        pLevel->m_nSpellCount = static_cast<DWORD>(pList->GetCount());
        nRunning += pLevel->m_nSpellCount;
        const BYTE* pRecord = reinterpret_cast<const BYTE*>(pLevel);
        aLevels.insert(aLevels.end(), pRecord, pRecord + L::MEMORIZATION_LEVEL_SIZE);
        // The spells must be added in the same pass as their level, or the numbers just stored
        // would point at other spells.
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
            const BYTE* p = reinterpret_cast<const BYTE*>(pList->GetNext(pos));
            aMemorized.insert(aMemorized.end(), p, p + L::MEMORIZED_SPELL_SIZE);
        }
    };
    for (SHORT i = 0; i < L::PRIEST_LEVELS; i++) addLevel(L::TYPE_PRIEST, i);
    for (SHORT i = 0; i < L::WIZARD_LEVELS; i++) addLevel(L::TYPE_WIZARD, i);
    addLevel(L::TYPE_INNATE, 0);

    BYTE aSlots[L::SLOT_TABLE_SIZE];
    BYTE* pItems = nullptr;
    DWORD nItems = 0;
    // Fills the slot table and allocates the item records, which this method releases once they
    // are in the file.
    MarshalItems(aSlots, &pItems, &nItems, bAllItems);
    if (!bSaveVariables) PutWord(aSlots + 2 * 37, L::SLOT_EMPTY);

    std::vector<BYTE> aEffects;
    // bSaveVariables decides more than the variables: without it just the permanent effects are
    // written as well.
    DWORD nEffects = MarshalEffects(aEffects, !bSaveVariables);
    // The script variables travel as local-variable effects after the timed
    // ones. They are written without being taken out of the creature: moved
    // into its effect list, they would be missing from its table until its
    // next effect pass put them back, and a script or dialog reading them in
    // between would find them unset.
    if (bSaveVariables && m_pLocalVariables != nullptr) {
        for (LONG i = 0; i < m_pLocalVariables->GetSlotCount(); i++) {
            const CVariable& cVariable = m_pLocalVariables->GetSlot(i);
            // Free slots of the table hold no variable and take no record.
            if (cVariable.IsFree()) continue;
            ITEM_EFFECT cEntry;
            memset(static_cast<void*>(&cEntry), 0, sizeof(cEntry));
            CGameEffect::ClearItemEffect(&cEntry, static_cast<WORD>(CVariable::EFFECT_OPCODE));
            // The effect is a temporary carrier that is destroyed at the end of each turn; the
            // creature's lists do not see it.
            std::unique_ptr<CGameEffect> pEffect(CGameEffect::CreateFromItemEffect(&cEntry, m_pos, m_id, NO_POINT));
            cVariable.ToEffectRecord(*pEffect);
            // The record begins at the base part of the effect, which need not share the address
            // of the whole object, so the cast to the base comes first.
            const BYTE* pRecord = reinterpret_cast<const BYTE*>(static_cast<const CGameEffectBase*>(pEffect.get()));
            aEffects.insert(aEffects.end(), pRecord, pRecord + L::EFFECT_SIZE);
            // Counted together with the timed effects, because both share one section and one
            // count.
            nEffects++;
        }
    }
    // Has to be set before the base statistics are copied into the file below.
    m_baseStats[CGAMESPRITE_BASESTATS_REMOVE_PENDING - 8] = m_bRemovePending ? 1 : 0;

    // Must be the exact sum of what is placed below, since nothing there checks the remaining
    // room. A new section needs its size added here.
    const DWORD nSize = L::HEAD_SIZE + static_cast<DWORD>(aKnown.size() + aLevels.size() + aMemorized.size()) +
                        L::SLOT_TABLE_SIZE + nItems * L::ITEM_SIZE + static_cast<DWORD>(aEffects.size());
    // The zeros stand as offset and count for each section that turns out empty.
    aCreature.assign(nSize, 0);
    memcpy(aCreature.data(), "CRE V9.0", 8);
    memcpy(aCreature.data() + CGAMESPRITE_BASESTATS_FILE_OFFSET, m_baseStats, sizeof(m_baseStats));
    BYTE* pSpec = aCreature.data() + L::SPECIFIER;
    pSpec[0] = m_startType.m_nEA;
    // The category comes from the live type, as the start type's may have been set to dead when
    // the creature was read.
    pSpec[1] = m_liveType.m_nGeneral;
    pSpec[2] = m_startType.m_nRace;
    pSpec[3] = m_startType.m_nClass;
    pSpec[4] = m_startType.m_nSpecific;
    pSpec[5] = m_startType.m_nGender;
    // Fills 6 to 10, so alignment follows at 11 and the instance at 12.
    memcpy(pSpec + 6, m_startType.m_identifiers, CAIObjectType::IDENTIFIER_COUNT);
    pSpec[11] = m_startType.m_nAlign;
    PutDword(pSpec + 12, static_cast<DWORD>(m_startType.m_nInstance));
    // The belt that changes its wearer's gender is worn on the wearer's own
    // machine; the others keep the wearer's gender as it was.
    CVntGame* pGame = Game();
    const CItem* pBelt = m_equipment.m_items[CGameSpriteEquipment::SLOT_BELT];
    // Here the creature belongs to another machine and wears the belt, so the opposite of its
    // stored gender goes into the file.
    if (pGame != nullptr && !IsControlledHere() && pBelt != nullptr && pBelt->IsNamed(BELT_OF_GENDER)) {
        if (m_startType.m_nGender == GENDER_MALE) pSpec[5] = GENDER_FEMALE;
        // Both tests read the start type and not the byte just written, so the second cannot undo
        // the first.
        if (m_startType.m_nGender == GENDER_FEMALE) pSpec[5] = GENDER_MALE;
    }
    memcpy(aCreature.data() + L::SCRIPT_NAME, m_scriptName, L::SCRIPT_NAME_SIZE);
    m_dialog.CopyToBytes(aCreature.data() + L::DIALOG);

    DWORD nAt = L::HEAD_SIZE;
    // Copies one section to the running position, records where it begins and how many entries it
    // has, and moves on. An empty section returns early and leaves its two fields at 0.
    auto place = [&](const BYTE* pData, size_t nBytes, DWORD nOffsetField, DWORD nCountField, DWORD nCount) {
        if (nBytes == 0) return;
        memcpy(aCreature.data() + nAt, pData, nBytes);
        PutDword(aCreature, nOffsetField, nAt);
        PutDword(aCreature, nCountField, nCount);
        nAt += static_cast<DWORD>(nBytes);
    };
    place(aKnown.data(), aKnown.size(), L::SECTION_TABLE + 0, L::SECTION_TABLE + 4,
          static_cast<DWORD>(aKnown.size() / L::KNOWN_SPELL_SIZE));
    place(aLevels.data(), aLevels.size(), L::SECTION_TABLE + 8, L::SECTION_TABLE + 12,
          static_cast<DWORD>(aLevels.size() / L::MEMORIZATION_LEVEL_SIZE));
    place(aMemorized.data(), aMemorized.size(), L::SECTION_TABLE + 16, L::SECTION_TABLE + 20,
          static_cast<DWORD>(aMemorized.size() / L::MEMORIZED_SPELL_SIZE));
    // The slot table has a fixed size, so it gets an offset but no count, and does not go through
    // place.
    memcpy(aCreature.data() + nAt, aSlots, L::SLOT_TABLE_SIZE);
    PutDword(aCreature, L::SECTION_TABLE + 24, nAt);
    nAt += L::SLOT_TABLE_SIZE;
    place(pItems, static_cast<size_t>(nItems) * L::ITEM_SIZE, L::SECTION_TABLE + 28, L::SECTION_TABLE + 32, nItems);
    place(aEffects.data(), aEffects.size(), L::SECTION_TABLE + 36, L::SECTION_TABLE + 40, nEffects);
    delete[] pItems;

    // From here on the creature has its full hit points again, matching the subtraction at the
    // top.
    PutWord(pHP, static_cast<WORD>(static_cast<SHORT>(WordAt(pHP)) + nConBonus));
    PutWord(pMaxHP, static_cast<WORD>(static_cast<SHORT>(WordAt(pMaxHP)) + nConBonus));
    m_derivedStats.m_nMaxHitPoints = static_cast<SHORT>(m_derivedStats.m_nMaxHitPoints + nConBonus);
    // Comes after the effects were collected, so the file may still hold such an effect while the
    // creature here no longer does.
    RemoveEffectsOfOpcode(OPCODE_MOVE_TO_AREA);
}

// Fills the slots 0, 3, 4, 5 and 6 from the five names in the base statistics and empties the
// slots 1 and 2, for which the file has no name.
void CGameSprite::LoadScripts() {
    // A party member of a saved game has the player's choice of script in
    // its default slot: that is a party script.
    CVntGame* pGame = Game();
    const BOOL bPartyLoad = pGame != nullptr && pGame->m_bInLoadParty;
    for (int i = 0; i < 5; i++) {
        // The ninth byte ends a name that uses all eight.
        char szName[9] = {};
        memcpy(szName, m_baseStats + (CGAMESPRITE_BASESTATS_SCRIPTS - 8) + 8 * i, 8);
        // The last name is matched without the blanks a script editor pads
        // it with.
        if (i == 4) {
            // Works back from the end and stops at the first other character: "GUARD" followed by
            // three blanks becomes "GUARD", and a name of blanks becomes empty.
            for (int n = 7; n >= 0 && (szName[n] == ' ' || szName[n] == 0); n--) szName[n] = 0;
        }
        // An empty name leaves the slot with whatever it had.
        if (szName[0] == 0) continue;
        CAIScript* pScript = new CAIScript;
        pScript->Read(CResRef(szName), bPartyLoad && SCRIPT_SLOTS[i] == SCRIPT_SLOT_DEFAULT);
        // A script without blocks, for instance from a name that yields nothing, is dropped, and
        // the slot is set to null instead.
        if (pScript->m_blocks.IsEmpty()) {
            delete pScript;
            pScript = nullptr;
        }
        // The qualified call runs the base class's version even where a derived class overrides
        // it.
        CGameAIBase::SetScript(SCRIPT_SLOTS[i], pScript);
    }
    CGameAIBase::SetScript(1, nullptr);
    CGameAIBase::SetScript(2, nullptr);
}

void CGameSprite::FetchName() {
    // The reference is read from the base statistics each time, so a changed one takes effect at
    // the next fetch.
    const LONG nStrRef = static_cast<LONG>(DwordAt(m_baseStats + (CGAMESPRITE_BASESTATS_LONG_NAME - 8)));
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->FetchText(nStrRef, m_sName);
}

// Prefers the script name, and falls back to the displayed name when there is none.
CString CGameSprite::GetLogName() {
    const CString sScriptName = GetScriptName();
    return !sScriptName.IsEmpty() ? sScriptName : GetName();
}

CString CGameSprite::GetName() {
    const LONG nStrRef = static_cast<LONG>(DwordAt(m_baseStats + (CGAMESPRITE_BASESTATS_LONG_NAME - 8)));
    // The name is fetched again at each call. With a reference of -1 the text already in m_sName
    // is returned unchanged.
    if (nStrRef != -1) FetchName();
    return m_sName;
}

// Fetches the listed voice entries into m_voiceStrings ahead of their use. Entries outside the
// list are not touched.
void CGameSprite::PreloadVoiceStrings() {
    if (g_pKestraTalvik == nullptr) return;
    for (int nEntry : PRELOADED_VOICES) {
        // Each entry is a four-byte reference, so entry 33 lies 132 bytes into the table.
        const DWORD nStrRef = DwordAt(m_baseStats + (CGAMESPRITE_BASESTATS_SPEECH - 8) + 4 * nEntry);
        std::unique_ptr<STR_RES>& pVoice = m_voiceStrings[nEntry];
        // An entry with no string stays as empty as the element not made.
        if (pVoice == nullptr && nStrRef == TLK_NO_STRING) continue;
        // An element made by an earlier call is used again rather than replaced.
        if (pVoice == nullptr) pVoice = std::make_unique<STR_RES>();
        // A failed fetch empties the text, so an element that is used again does not keep the line
        // of its former reference.
        if (!g_pKestraTalvik->m_cTlkTable.Fetch(nStrRef, *pVoice)) pVoice->szText.Empty();
    }
}
