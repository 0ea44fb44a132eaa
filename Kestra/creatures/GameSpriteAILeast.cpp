// What the AI asks of the other parts of a creature, in the least form they
// need until those parts come: morale and the script gate by the creature
// rules, the path and facing by its movement, its place in the area's lists,
// selection, voice and speech, the watches of the periodic states, and the
// action bodies the dispatch reaches by name. Each says what it leaves out.
#include <atomic>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchRequest.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorld.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr BYTE MORALE_MAX = 20;
constexpr BYTE MORALE_STEADY = 10;
constexpr BYTE EA_NIGHTMARE_STEADY = 30;
constexpr DWORD TICKS_PER_SECOND = 15;
// Script-object flags of the scripted base: bit 0, its scripts are
// suspended (m_bScriptsOff).

CVntGame* Game() { return CAIObjectAccess::Game(); }

// One line for each body the first time a script reaches it.
void LogBodyNotBuilt(std::atomic<bool>& bLogged, SHORT nAction) {
    if (!bLogged.exchange(true)) PlatformLog("Error: Action number: %d not implemented", nAction);
}

}  // namespace

BOOL CGameSprite::UpdateMorale() {
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->m_bNightmareMode == 1 && GetAIType()->m_nEA >= EA_NIGHTMARE_STEADY) return TRUE;
    BYTE& nMorale = m_baseStats[CGAMESPRITE_BASESTATS_MORALE - CGAMESPRITE_BASESTATS_FILE_OFFSET];
    if (nMorale > MORALE_MAX) nMorale = MORALE_MAX;
    const DWORD nRecovery = m_derivedStats.m_nMoraleRecoveryTime;
    if (nRecovery == 0) {
        nMorale = MORALE_STEADY;
    } else if (m_nTicks % (static_cast<unsigned long long>(nRecovery) * TICKS_PER_SECOND) == 0) {
        if (nMorale > MORALE_STEADY) nMorale--;
        if (nMorale < MORALE_STEADY) nMorale++;
    }
    if (!CanProcessScripts()) return TRUE;
    return nMorale > m_derivedStats.m_nMoraleBreak;
}

// The fatigue of long marches comes with the creature rules.
void CGameSprite::UpdateFatigue() {}

BOOL CGameSprite::CanProcessScripts() {
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->m_bCutScene) return FALSE;
    return m_bScriptsOff == 0;
}

void CGameSprite::FreeCurrentPath() {
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPath = 0;
    m_nPathStep = 0;
}

void CGameSprite::DropSearchRequest() {
    if (m_currentSearchRequest == nullptr) return;
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        pGame->AbandonSearchRequest(m_currentSearchRequest);
    } else {
        delete m_currentSearchRequest;
    }
    m_currentSearchRequest = nullptr;
}

// The turn itself, a step a tick, comes with the creature's movement.
void CGameSprite::SetDirection(SHORT nFacing) { m_nDirectionWanted = static_cast<SHORT>(((nFacing % 16) + 16) % 16); }

void CGameSprite::MoveToFrontList() {
    if (m_posVertList == nullptr || m_pArea == nullptr) {
        m_nPendingFrontMoves++;
        return;
    }
    if (m_listType == LIST_FRONT) return;
    CGameArea* pArea = m_pArea;
    const POINT pt = m_pos;
    const LONG nZ = m_posZ;
    CGameObject::RemoveFromArea();
    CGameObject::AddToArea(pArea, pt, nZ, LIST_FRONT);
}

void CGameSprite::MoveToBackList() {
    if (m_posVertList == nullptr || m_pArea == nullptr) {
        m_nPendingBackMoves++;
        return;
    }
    if (m_listType == LIST_BACK) return;
    CGameArea* pArea = m_pArea;
    const POINT pt = m_pos;
    const LONG nZ = m_posZ;
    CGameObject::RemoveFromArea();
    CGameObject::AddToArea(pArea, pt, nZ, LIST_BACK);
}

void CGameSprite::Unselect() {
    m_bSelected = FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameGroup* pGroup = pGame->GetGroup();
    for (POSITION pos = pGroup->m_members.GetHeadPosition(); pos != nullptr;) {
        const POSITION posThis = pos;
        if (static_cast<LONG>(reinterpret_cast<intptr_t>(pGroup->m_members.GetNext(pos))) == m_id) {
            pGroup->m_members.RemoveAt(posThis);
            pGroup->m_bChanged = TRUE;
        }
    }
}

// The creature's voice lines come with its sounds.
void CGameSprite::PlayVoice(BYTE /*nKind*/, BOOL /*bAlways*/, LONG /*nValue1*/, LONG /*nValue2*/) {}

void CGameSprite::DisplaySpeech(LONG nNameRef, LONG nTextRef, DWORD nNameColor, DWORD nTextColor) {
    if (g_pKestraTalvik == nullptr) return;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    STR_RES cText;
    cTlk.Fetch(static_cast<DWORD>(nTextRef), cText);
    if (!cText.cSound.m_resWave.GetResRef().IsEmpty()) {
        cText.cSound.SetKeepPlayingOnDestroy(TRUE);
        cText.cSound.SetChannel(14, m_pArea);
        cText.cSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
    }
    if (cText.szText.IsEmpty()) return;
    CString sName;
    if (nNameRef == -1) {
        sName = GetName();
    } else if (nNameRef <= -2 && nNameRef >= -7) {
        CVntGame* pGame = Game();
        const LONG nMember = pGame != nullptr ? pGame->GetCharacterSlot(-2 - nNameRef) : -1;
        if (nMember == m_id) {
            sName = GetName();
        } else if (CGameObject* pObject = CAIObjectAccess::Share(nMember)) {
            if (pObject->GetObjectType() == TYPE_SPRITE) sName = static_cast<CGameSprite*>(pObject)->GetName();
            CAIObjectAccess::Release(nMember);
        }
    } else {
        STR_RES cName;
        cTlk.Fetch(static_cast<DWORD>(nNameRef), cName);
        sName = cName.szText;
    }
    CScreenWorld* pWorld = g_pKestraTalvik->GetScreenWorld();
    if (pWorld != nullptr) pWorld->DisplayTextColored(sName, cText.szText, nNameColor, nTextColor, -1, FALSE);
}

// Hiding and the periodic watches (enemies in sight, modal states) come with
// the creature's stealth and watch rules.
void CGameSprite::RehideIfUnobserved() {}
void CGameSprite::UpdateEnemyInSight() {}
void CGameSprite::UpdateModalState() {}

// The dialog actions and the weapon choice come with the creature's actions;
// until then a script that reaches them ends the action as failed.
SHORT CGameSprite::StartDialog(CGameSprite* /*pTarget*/) {
    static std::atomic<bool> s_bLogged{false};
    LogBodyNotBuilt(s_bLogged, 8);
    return ACTION_ERROR;
}

SHORT CGameSprite::EquipMostDamagingMelee() {
    static std::atomic<bool> s_bLogged{false};
    LogBodyNotBuilt(s_bLogged, 149);
    return ACTION_ERROR;
}

SHORT CGameSprite::EquipRangedWeapon() {
    static std::atomic<bool> s_bLogged{false};
    LogBodyNotBuilt(s_bLogged, 174);
    return ACTION_ERROR;
}

// The class, level and ability tables come with the creature rules; what
// the evaluation relies on of them stands here.
void CGameSprite::ApplyClassTables() {
    m_bConHPBonusNew = FALSE;
    const SHORT nMaximum = m_derivedStats.m_nMaxHitPoints;
    if (GetBaseHitPoints() > nMaximum) SetBaseHitPoints(nMaximum);
    if (m_nLastHitPoints < GetBaseHitPoints()) m_nLastHitPoints = GetBaseHitPoints();
}
