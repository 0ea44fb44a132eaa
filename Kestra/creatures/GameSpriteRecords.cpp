// A creature outside its own file: its record in an area file, its record in
// a saved game (which the players of a session exchange too), the quick
// buttons such a record restores, and the body that announces a creature to
// the other players.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/GameSaveCharacter.h"
#include "game/VntGame.h"
#include "script/AIScript.h"

namespace {

typedef CCreatureFileLayout L;
typedef CGameSpriteEquipment E;
typedef CGameSaveCharacter S;

constexpr DWORD FLAG_SCRIPTS_SUSPENDED = 0x80000000;
constexpr LONG AREA_MARGIN = 100;
constexpr DWORD TICKS_PER_SECOND = CTimerWorld::TIMESCALE_MSEC_PER_SEC;
constexpr SHORT SLOT_SPECIFIC = 2;
// The record's scripts, in its order, and the slot each goes to.
const SHORT RECORD_SCRIPT_SLOTS[6] = {0, 5, 3, 4, 6, 2};
const char NO_AREA[] = "NO_AREA";
constexpr LONG NAME_NONE = -1;
// A THAC0 or a magic resistance outside these came from a damaged save.
constexpr LONG THAC0_LOWEST = -9;
constexpr LONG THAC0_HIGHEST = 29;
constexpr DWORD RESIST_MAGIC = 93;
// A record that loads no area shortens the loading's progress by this much.
constexpr DWORD PROGRESS_AREA = 3000000;

// A text field of at most nSize bytes that need not end in a zero.
CString BoundedText(const void* pField, size_t nSize) {
    const char* p = static_cast<const char*>(pField);
    const void* pZero = memchr(p, 0, nSize);
    const size_t nLength = pZero != nullptr ? static_cast<size_t>(static_cast<const char*>(pZero) - p) : nSize;
    return CString(p, static_cast<int>(nLength));
}
void PutText(char* pField, size_t nSize, const CString& s) {
    memset(pField, 0, nSize);
    const size_t nLength = static_cast<size_t>(s.GetLength()) < nSize ? static_cast<size_t>(s.GetLength()) : nSize;
    memcpy(pField, static_cast<LPCSTR>(s), nLength);
}
// A resource name of a record: cut at its first zero and stripped of the
// blanks an editor may put before it; read in place, as seven of them come
// with every creature of an area.
CResRef RecordName(const BYTE* pField) {
    const void* pZero = memchr(pField, 0, CRESREF_SIZE);
    const size_t nLength =
        pZero != nullptr ? static_cast<size_t>(static_cast<const BYTE*>(pZero) - pField) : CRESREF_SIZE;
    size_t nFirst = 0;
    while (nFirst < nLength && pField[nFirst] == ' ') nFirst++;
    char szName[CRESREF_SIZE + 1];
    memcpy(szName, pField + nFirst, nLength - nFirst);
    szName[nLength - nFirst] = '\0';
    return CResRef(szName);
}

// A voice folder's name becomes part of a path: only a plain name.
BOOL IsPlainFolderName(const CString& s) {
    if (s.IsEmpty()) return FALSE;
    for (int i = 0; i < s.GetLength(); i++) {
        const char c = s[i];
        const BOOL bPlain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                            c == '-' || c == ' ';
        if (!bPlain) return FALSE;
    }
    return TRUE;
}

// One line per cause of a refused save record, whatever the number of
// records that repeat it.
void LogOnce(const std::string& sCause, const CString& sLine) {
    static std::set<std::string> s_setLogged;
    if (s_setLogged.insert(sCause).second) PlatformLog("%s", static_cast<LPCSTR>(sLine));
}

}  // namespace

// ---- The area file's record ----

void CGameSprite::MarshalAreaCreature(CAreaFileCreature& cRecord, std::vector<BYTE>& aFile) {
    BYTE* pFlags = &BaseStat(CGAMESPRITE_BASESTATS_FLAGS);
    const DWORD nFlags = static_cast<DWORD>(pFlags[0]) | static_cast<DWORD>(pFlags[1]) << 8 |
                         static_cast<DWORD>(pFlags[2]) << 16 | static_cast<DWORD>(pFlags[3]) << 24;
    const DWORD nCleared = nFlags & ~FLAG_SCRIPTS_SUSPENDED;
    for (int i = 0; i < 4; i++) pFlags[i] = static_cast<BYTE>(nCleared >> (8 * i));
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));

    // A creature outside every area is written where an area would put it
    // first; one far outside its area is brought back to the margin, and a
    // straight walk that took it there ends.
    LONG x = 0;
    LONG y = 0;
    if (m_pArea != nullptr) {
        const LONG nWidth = m_pArea->GetWidth();
        const LONG nHeight = m_pArea->GetHeight();
        x = std::max(-AREA_MARGIN, std::min(nWidth + AREA_MARGIN, m_pos.x));
        y = std::max(-AREA_MARGIN, std::min(nHeight + AREA_MARGIN, m_pos.y));
        if (x != m_pos.x || y != m_pos.y) {
            m_nLineTotal = 0.0;
            m_nLineDone = 1.0;
        }
    }
    cRecord.m_posX = static_cast<SHORT>(x);
    cRecord.m_posY = static_cast<SHORT>(y);
    cRecord.m_destX = static_cast<WORD>(m_posRangeCentre.x);
    cRecord.m_destY = static_cast<WORD>(m_posRangeCentre.y);
    cRecord.m_spawned = m_nOrigin;
    cRecord.m_removalTime = m_expiryTime == EXPIRY_NEVER ? NO_REMOVAL : static_cast<LONG>(m_expiryTime / TICKS_PER_SECOND);
    cRecord.m_restrictionDistance = m_nWanderRange;
    cRecord.m_restrictionToObject = m_nReturnRange;
    cRecord.m_schedule = m_schedule;
    cRecord.m_nTimesTalkedTo = static_cast<DWORD>(m_nTimesTalkedTo);
    WORD nFacing = 0;
    Marshal(aFile, nFacing, TRUE, TRUE);
    cRecord.m_orientation = nFacing;
    if (GetScript(SLOT_SPECIFIC) != nullptr) m_specificScriptName.CopyToBytes(cRecord.m_scripts[5]);
    memcpy(cRecord.m_scriptName, m_scriptName, sizeof(cRecord.m_scriptName));
}

void CGameSprite::UnmarshalAreaCreature(const CAreaFileCreature& cRecord) {
    m_nTimesTalkedTo = static_cast<LONG>(cRecord.m_nTimesTalkedTo);
    const CResRef cDialog = RecordName(cRecord.m_dialog);
    if (!cDialog.IsEmpty()) m_dialog = cDialog;
    for (int i = 0; i < 6; i++) {
        const CResRef cScript = RecordName(cRecord.m_scripts[i]);
        if (!cScript.IsEmpty()) SetScript(RECORD_SCRIPT_SLOTS[i], new CAIScript(cScript));
    }
    memcpy(m_scriptName, cRecord.m_scriptName, sizeof(m_scriptName));
    const CString sName = BoundedText(cRecord.m_scriptName, sizeof(cRecord.m_scriptName));
    m_typeAI.m_sName = sName;
    m_liveType.m_sName = sName;
    m_startType.m_sName = sName;
}

// ---- The saved game's record ----

void CGameSprite::MarshalSaveCharacter(CGameSaveCharacter& cRecord, std::vector<BYTE>& aFile, BOOL bNoArea) {
    TK_ASSERT_MSG(m_bGlobal, "m_bGlobal");
    CVntGame* pGame = Game();
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    cRecord.m_wFlags = static_cast<WORD>((m_bSelected ? S::FLAG_SELECTED : 0) | (bNoArea ? S::FLAG_NO_AREA : 0));
    cRecord.m_nPartySlot = static_cast<SHORT>(pGame != nullptr ? pGame->GetCharacterPortraitNum(m_id) : -1);
    WORD nFacing = 0;
    Marshal(aFile, nFacing, TRUE, TRUE);
    cRecord.m_nFacing = nFacing;

    const BOOL bMember = pGame != nullptr && pGame->GetCharacterSlotNum(m_id) != -1;
    if (m_pArea != nullptr) {
        m_pArea->m_resRef.CopyToBytes(cRecord.m_areaName);
        LONG x = 0;
        LONG y = 0;
        m_pArea->m_cVantorel.GetViewPosition(x, y);
        cRecord.m_viewX = static_cast<WORD>(x);
        cRecord.m_viewY = static_cast<WORD>(y);
    } else if (bMember) {
        CResRef(NO_AREA).CopyToBytes(cRecord.m_areaName);
        cRecord.m_wFlags |= S::FLAG_NO_AREA;
    } else {
        m_currentArea.CopyToBytes(cRecord.m_areaName);
    }
    cRecord.m_posX = static_cast<WORD>(m_pos.x);
    cRecord.m_posY = static_cast<WORD>(m_pos.y);
    cRecord.m_nModalState = m_nModalState;
    for (int i = 0; i < S::NUM_QUICK_WEAPONS; i++) {
        cRecord.m_quickWeaponSlots[i] = m_quickWeapons[i].m_abilityRef.m_slot;
        cRecord.m_quickWeaponAbilities[i] = m_quickWeapons[i].m_abilityRef.m_abilityIndex;
    }
    for (int i = 0; i < S::NUM_QUICK_SPELLS; i++) m_quickSpells[i].m_abilityRef.m_spellRes.CopyToBytes(cRecord.m_quickSpells[i]);
    for (int i = 0; i < S::NUM_QUICK_ITEMS; i++) {
        cRecord.m_quickItemSlots[i] = m_quickItems[i].m_abilityRef.m_slot;
        cRecord.m_quickItemAbilities[i] = m_quickItems[i].m_abilityRef.m_abilityIndex;
    }
    if (GetLongName() == NAME_NONE) PutText(cRecord.m_name, sizeof(cRecord.m_name), m_sName);
    cRecord.m_nTimesTalkedTo = static_cast<DWORD>(m_nTimesTalkedTo);
    m_stats.GetSavedValues(cRecord.m_stats);
    for (int i = 0; i < S::NUM_STATS_SPELLS; i++) {
        m_stats.m_aSpells[i].m_cResRef.CopyToBytes(cRecord.m_favouriteSpells[i]);
        cRecord.m_favouriteSpellCounts[i] = m_stats.m_aSpells[i].m_nCount;
    }
    for (int i = 0; i < S::NUM_STATS_WEAPONS; i++) {
        m_stats.m_aWeapons[i].m_cResRef.CopyToBytes(cRecord.m_favouriteWeapons[i]);
        cRecord.m_favouriteWeaponCounts[i] = m_stats.m_aWeapons[i].m_nCount;
    }
    cRecord.m_nSaveCharacterWord = m_nSaveCharacterWord;
    memcpy(cRecord.m_saveCharacterValues, m_saveCharacterValues, sizeof(cRecord.m_saveCharacterValues));
    m_soundSet.CopyToBytes(cRecord.m_soundSet);
    memcpy(cRecord.m_soundFolder, m_soundSetValues, sizeof(cRecord.m_soundFolder));
}

BOOL CGameSprite::UnmarshalSaveCharacter(const CGameSaveCharacter& cRecord, BOOL bRestore, BOOL bProgress) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    m_bGlobal = TRUE;
    const CResRef cArea(cRecord.m_areaName);
    SetDirectionNow(static_cast<SHORT>(cRecord.m_nFacing & 0xF));
    m_nModalState = static_cast<BYTE>(cRecord.m_nModalState);

    for (int i = 0; i < S::NUM_QUICK_WEAPONS; i++) {
        SetQuickSlotFromSave(cRecord.m_quickWeaponSlots[i], cRecord.m_quickWeaponAbilities[i], m_quickWeapons[i]);
    }
    for (int i = 0; i < S::NUM_QUICK_SPELLS; i++) BuildQuickSpellButton(CResRef(cRecord.m_quickSpells[i]), m_quickSpells[i]);
    for (int i = 0; i < S::NUM_QUICK_ITEMS; i++) {
        SetQuickSlotFromSave(cRecord.m_quickItemSlots[i], cRecord.m_quickItemAbilities[i], m_quickItems[i]);
    }

    m_nTimesTalkedTo = static_cast<LONG>(cRecord.m_nTimesTalkedTo);
    m_nSaveCharacterWord = cRecord.m_nSaveCharacterWord;
    memcpy(m_saveCharacterValues, cRecord.m_saveCharacterValues, sizeof(m_saveCharacterValues));
    DWORD aStats[S::NUM_STATS_VALUES];
    memcpy(aStats, cRecord.m_stats, sizeof(aStats));
    // A best kill of string 0 stands for none.
    if (aStats[0] == 0) aStats[0] = static_cast<DWORD>(-1);
    m_stats.SetSavedValues(aStats);
    for (int i = 0; i < S::NUM_STATS_SPELLS; i++) {
        m_stats.m_aSpells[i].m_cResRef = CResRef(cRecord.m_favouriteSpells[i]);
        m_stats.m_aSpells[i].m_nCount = cRecord.m_favouriteSpellCounts[i];
    }
    for (int i = 0; i < S::NUM_STATS_WEAPONS; i++) {
        m_stats.m_aWeapons[i].m_cResRef = CResRef(cRecord.m_favouriteWeapons[i]);
        m_stats.m_aWeapons[i].m_nCount = cRecord.m_favouriteWeaponCounts[i];
    }

    m_soundSet = CResRef(cRecord.m_soundSet);
    const CString sFolder = BoundedText(cRecord.m_soundFolder, sizeof(cRecord.m_soundFolder));
    memset(m_soundSetValues, 0, sizeof(m_soundSetValues));
    if (IsPlainFolderName(sFolder)) {
        PutText(m_soundSetValues, sizeof(m_soundSetValues), sFolder);
        // The resource manager keeps a folder once, however many records
        // name it.
        g_pKestraTalvik->cDimm.AddToDirectoryList(pGame->GetSoundsFolder() + sFolder + "\\", TRUE);
    } else if (!sFolder.IsEmpty()) {
        LogOnce("folder:" + std::string(static_cast<LPCSTR>(sFolder)),
                "A saved character names the voice folder \"" + sFolder + "\", which is no plain name; left out");
    }

    const CString sName = BoundedText(cRecord.m_name, sizeof(cRecord.m_name));
    // The position is signed: a creature may stand up to the area's margin
    // outside it, and 0xFFFF is -1.
    const POINT pt = {static_cast<SHORT>(cRecord.m_posX), static_cast<SHORT>(cRecord.m_posY)};
    if (!bRestore) {
        m_pos = pt;
        if (GetLongName() == NAME_NONE) m_sName = sName;
        return TRUE;
    }

    const BOOL bNoArea = (cRecord.m_wFlags & S::FLAG_NO_AREA) != 0;
    CGameArea* pArea = nullptr;
    if (!bNoArea) {
        pArea = pGame->LoadArea(cArea, 0, FALSE, FALSE);
        if (pArea == nullptr) {
            LogOnce("area:" + std::string(static_cast<LPCSTR>(cArea.GetResRefString())),
                    "A saved character stands in area " + cArea.GetResRefString() +
                        ", which cannot be loaded; it is in no area");
            return FALSE;
        }
        pArea->m_cVantorel.SetViewPosition(cRecord.m_viewX, cRecord.m_viewY, FALSE);
    } else if (bProgress) {
        g_pKestraTalvik->m_cProgressBar.AddActionTarget(static_cast<DWORD>(-static_cast<LONG>(PROGRESS_AREA)));
    }
    // A member read back with the game joins the party before it enters its
    // area: entering counts the area's members and gives them their sight
    // of it, which a creature that joins after it stands there never gets.
    // The game object puts the portraits back in their stored order.
    if (pGame->m_bInLoadGame && pGame->GetCharacterPortraitNum(m_id) == -1) pGame->AddCharacterToParty(m_id, -1);
    if (!bNoArea) {
        const BOOL bLies = !IsAlive() && m_animation.m_animation != nullptr && m_animation.CanLieDown();
        AddToArea(pArea, pt, 0, bLies ? LIST_BACK : LIST_FRONT);
        if ((cRecord.m_wFlags & S::FLAG_SELECTED) != 0) {
            // A character read with its game is nobody's until the load hands
            // it to its player: the group keeps it meanwhile, and the load
            // selects it then (CVntGame::LoadGame).
            if (pGame->m_bInLoadGame) {
                pGame->m_group.Add(m_id);
            } else {
                pGame->SelectCharacter(m_id, FALSE);
            }
        }
    } else {
        m_pos = pt;
    }
    if (GetLongName() == NAME_NONE) m_sName = sName;

    BYTE* pTHAC0 = &BaseStat(CGAMESPRITE_BASESTATS_THAC0);
    const LONG nTHAC0 = static_cast<signed char>(*pTHAC0);
    if (nTHAC0 < THAC0_LOWEST || nTHAC0 > THAC0_HIGHEST) {
        *pTHAC0 = static_cast<BYTE>(pGame->m_cRuleTables.GetTHAC0(m_typeAI, m_derivedStats));
    }
    BYTE* pResist = &BaseStat(RESIST_MAGIC);
    const LONG nResist = static_cast<signed char>(*pResist);
    if (nResist < 0 || nResist > 100) *pResist = 0;

    GrantClassAbilities(m_derivedStats);
    LearnPriestSpells();
    BYTE nNew = m_startType.m_nClass;
    BYTE nOld = m_startType.m_nClass;
    GetDualClassesOf(m_startType, nNew, nOld);
    const CRuleTables& cRules = pGame->m_cRuleTables;
    for (SHORT i = 0; i < L::WIZARD_LEVELS; i++) {
        const LONG nMax = cRules.GetMaxMemorizedMageSpells(m_startType.m_nClass, nNew, nOld, m_derivedStats, GetKit(), i + 1);
        SetMemorizationLevelMage(i, static_cast<WORD>(std::max<LONG>(0, std::min<LONG>(0xFFFF, nMax))));
    }
    for (SHORT i = 0; i < L::PRIEST_LEVELS; i++) {
        LONG nBonus = 0;
        const LONG nMax =
            cRules.GetMaxMemorizedPriestSpells(m_startType.m_nClass, nNew, nOld, m_derivedStats, i + 1, nBonus);
        SetMemorizationLevelPriest(i, static_cast<WORD>(std::max<LONG>(0, std::min<LONG>(0xFFFF, nMax))));
    }
    return TRUE;
}

// ---- Quick buttons of a saved character ----

void CGameSprite::BuildQuickSpellButton(const CResRef& cSpell, CButtonData& cButton) {
    if (cSpell.IsEmpty()) return;
    auto countReady = [&cSpell](CTypedPtrList<CPtrList, CMemorizedSpell*>* pLists, int nLists) {
        SHORT n = 0;
        for (int i = 0; i < nLists; i++) {
            for (POSITION pos = pLists[i].GetHeadPosition(); pos != nullptr;) {
                const CMemorizedSpell* pEntry = pLists[i].GetNext(pos);
                if ((pEntry->m_flags & CMemorizedSpell::FLAG_MEMORIZED) != 0 && pEntry->m_spellId.IsEqualText(
                                                                                       cSpell.GetResRefString())) {
                    n++;
                }
            }
        }
        return n;
    };
    SHORT nReady = countReady(m_memorizedSpellsPriest, L::PRIEST_LEVELS);
    if (nReady == 0) nReady = countReady(m_memorizedSpellsMage, L::WIZARD_LEVELS);
    if (nReady == 0) nReady = countReady(&m_memorizedSpellsInnate, 1);

    CSpell cResource;
    cResource.SetResRef(cSpell, FALSE, TRUE);
    const WORD nLevel = static_cast<WORD>(std::max<SHORT>(1, GetCasterLevel(&cResource)));
    CSpellAbility cAbility;
    if (cResource.ChooseAbility(nLevel, &cAbility) < 0) return;
    cButton.m_icon = CResRef(cAbility.m_data + 0x04);
    cButton.m_nameRef = cResource.GetName();
    cButton.m_abilityRef.m_tooltipRef = cButton.m_nameRef;
    cButton.m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
    cButton.m_abilityRef.m_spellRes = cSpell;
    cButton.m_abilityRef.m_targetType = static_cast<SHORT>(cAbility.GetTarget());
    cButton.m_useCount = nReady;
}

void CGameSprite::SetQuickSlotFromSave(SHORT nSlot, SHORT nAbility, CButtonData& cButton) {
    // Saved slots come from files and other players: one that names no slot
    // leaves the button empty.
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS || nAbility < 0) return;
    CItem* pItem = m_equipment.m_items[nSlot];
    CItemAbility cAbility;
    if (pItem == nullptr || !pItem->GetAbility(nAbility, cAbility)) return;
    if (cAbility.GetType() == CItem::ABILITY_LAUNCHER) return;
    SHORT nLauncherSlot = 0;
    CItem* pLauncher = GetLauncher(&cAbility, nLauncherSlot);
    if (cAbility.GetType() == CItem::ABILITY_RANGED && cAbility.GetLauncherKind() != 0 && pLauncher == nullptr) return;
    cButton.m_icon = CResRef(cAbility.m_data + 0x04);
    cButton.m_nameRef = pItem->GetName();
    cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
    cButton.m_abilityRef.m_slot = nSlot;
    cButton.m_abilityRef.m_abilityIndex = nAbility;
    cButton.m_abilityRef.m_targetType = cAbility.m_data[0x0C];
    CVntGame* pGame = Game();
    const LONG nTooltip = pGame != nullptr ? pGame->m_cRuleTables.GetTooltip(pItem->GetResRef(), nAbility) : -1;
    cButton.m_abilityRef.m_tooltipRef = nTooltip != -1 ? nTooltip : pItem->GetName();
    const BOOL bCounted = pItem->GetMaxStackable() > 1 || cAbility.GetCharges() != 0;
    cButton.m_useCount = bCounted ? static_cast<SHORT>(pItem->GetUsageCount(nAbility)) : 0;
    if (pLauncher != nullptr) {
        cButton.m_launcherIconRes = pLauncher->GetIcon();
        cButton.m_launcherNameRef = pLauncher->GetName();
    }
}

// ---- The object-add body ----

BOOL CGameSprite::MarshalPlacement(BYTE* pBuffer, DWORD& nSize) {
    nSize = 0;
    if (m_pArea == nullptr || pBuffer == nullptr) return FALSE;
    const CString sName = m_resRef.GetResRefString();
    const CString sArea = m_pArea->m_resRef.GetResRefString();
    const DWORD n = static_cast<DWORD>(sName.GetLength());
    const DWORD m = static_cast<DWORD>(sArea.GetLength());
    if (m == 0) return FALSE;
    const DWORD nTotal = n + m + 11;
    TK_ASSERT_MSG(nTotal <= STATICBUFFERSIZE_CGAMESPRITE, "*dwSize <= STATICBUFFERSIZE_CGAMESPRITE");
    DWORD nAt = 0;
    pBuffer[nAt++] = static_cast<BYTE>(n);
    memcpy(pBuffer + nAt, static_cast<LPCSTR>(sName), n);
    nAt += n;
    pBuffer[nAt++] = static_cast<BYTE>(m);
    memcpy(pBuffer + nAt, static_cast<LPCSTR>(sArea), m);
    nAt += m;
    for (LONG v : {m_pos.x, m_pos.y}) {
        for (int i = 0; i < 4; i++) pBuffer[nAt++] = static_cast<BYTE>(static_cast<DWORD>(v) >> (8 * i));
    }
    pBuffer[nAt++] = m_startType.m_nEA;
    nSize = nAt;
    return TRUE;
}

BOOL CGameSprite::UnmarshalPlacement(const BYTE* pData, DWORD nSize, CResRef& cResRef, CResRef& cArea, POINT& pt,
                                     BYTE& nAllegiance) {
    if (pData == nullptr || nSize < 1) return FALSE;
    const DWORD n = pData[0];
    if (n > CRESREF_SIZE || nSize < 1 + n + 1) return FALSE;
    const DWORD m = pData[1 + n];
    if (m == 0 || m > CRESREF_SIZE || nSize != n + m + 11) return FALSE;
    // A counted name holds no zero: one that does would name another
    // resource than the sender's.
    if (memchr(pData + 1, 0, n) != nullptr || memchr(pData + 2 + n, 0, m) != nullptr) return FALSE;
    cResRef = CResRef(CString(reinterpret_cast<const char*>(pData + 1), static_cast<int>(n)));
    cArea = CResRef(CString(reinterpret_cast<const char*>(pData + 2 + n), static_cast<int>(m)));
    const BYTE* p = pData + 2 + n + m;
    auto dword = [](const BYTE* q) {
        return static_cast<DWORD>(q[0]) | static_cast<DWORD>(q[1]) << 8 | static_cast<DWORD>(q[2]) << 16 |
               static_cast<DWORD>(q[3]) << 24;
    };
    pt = {static_cast<LONG>(dword(p)), static_cast<LONG>(dword(p + 4))};
    nAllegiance = p[8];
    return TRUE;
}
