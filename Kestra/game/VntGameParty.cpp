// The party questions that scripts ask of the game: the member that fits a
// criterion best, and the protagonist.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

// Fighter, paladin and ranger.
BOOL IsWarriorClass(BYTE nClass) { return nClass == 2 || nClass == 6 || nClass == 12; }

// A party member with shared access, retried while another thread holds it;
// null when it is gone or is no creature (released then).
CGameSprite* ShareMember(CGameObjectArray& cObjects, LONG nId) {
    CGameObject* pObject = nullptr;
    const BYTE nResult = cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return nullptr;
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return nullptr;
    }
    return static_cast<CGameSprite*>(pObject);
}

BOOL IsDead(const CGameSprite* pSprite) { return (pSprite->m_derivedStats.m_generalState & 0x800) != 0; }

// Dead, or turned to stone or ice: no protagonist.
BOOL IsGone(const CGameSprite* pSprite) {
    return (pSprite->m_derivedStats.m_generalState & (0x800 | 0x80 | 0x40)) != 0;
}

}  // namespace

LONG CVntGame::FindPartyMember(SHORT nCriterion) {
    if (nCriterion < 1 || nCriterion > 7) return CGameObjectArray::INVALID_INDEX;
    static const LONG s_anStart[] = {32767, 0, 0, 32767, 0, -20, 20};
    LONG nBest = s_anStart[nCriterion - 1];
    LONG nBestId = CGameObjectArray::INVALID_INDEX;
    BOOL bBestWarrior = FALSE;
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = m_aCharacterPortraits[i];
        CGameSprite* pSprite = ShareMember(m_cObjectArray, nId);
        if (pSprite == nullptr) continue;
        if (!IsDead(pSprite)) {
            const CDerivedStats& cStats = pSprite->m_derivedStats;
            const LONG nLevel = cStats.m_nLevel1;
            const LONG nDamage = cStats.m_nMaxHitPoints - pSprite->GetBaseHitPoints();
            const LONG nArmor = cStats.m_nArmorClass;
            const BOOL bWarrior = IsWarriorClass(pSprite->GetAIType()->GetClass());
            BOOL bTake = FALSE;
            LONG nValue = 0;
            switch (nCriterion) {
                case 1:
                    nValue = nLevel;
                    bTake = nLevel < nBest || (nLevel == nBest && nBestId != -1 && bBestWarrior && !bWarrior);
                    break;
                case 2:
                    nValue = nLevel;
                    bTake = nLevel > nBest || (nLevel == nBest && nBestId != -1 && !bBestWarrior && bWarrior);
                    break;
                case 3:
                    nValue = nDamage;
                    bTake = nDamage > nBest;
                    break;
                case 4:
                    nValue = nDamage;
                    bTake = nDamage < nBest;
                    break;
                case 5: {
                    // The highest-level male warrior, else the highest-level
                    // male: a warrior replaces a non-warrior whatever its level.
                    nValue = nLevel;
                    const CAIObjectType& cType = *pSprite->GetAIType();
                    if (cType.m_nGender != 1) break;
                    const BOOL bActiveWarrior = cType.HasActiveClass(2, TRUE) || cType.HasActiveClass(6, TRUE) ||
                                                cType.HasActiveClass(12, TRUE);
                    bTake = bActiveWarrior ? (!bBestWarrior || nLevel > nBest) : (!bBestWarrior && nLevel > nBest);
                    if (bTake) bBestWarrior = bActiveWarrior;
                    break;
                }
                case 6:
                    nValue = nArmor;
                    bTake = nArmor > nBest;
                    break;
                default:
                    nValue = nArmor;
                    bTake = nArmor < nBest;
                    break;
            }
            if (bTake) {
                nBest = nValue;
                nBestId = nId;
                if (nCriterion != 5) bBestWarrior = bWarrior;
            }
        }
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    return nBestId;
}

LONG CVntGame::SelectProtagonist() {
    // A member in a running dialog comes first; dialogs come with the dialog
    // runtime.
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = m_aCharacterPortraits[i];
        CGameSprite* pSprite = ShareMember(m_cObjectArray, nId);
        if (pSprite == nullptr) continue;
        BOOL bSelected = m_group.m_members.Find(reinterpret_cast<void*>(static_cast<intptr_t>(nId))) != nullptr;
        BOOL bChosen = bSelected && !IsGone(pSprite);
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bChosen) return nId;
    }
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = GetCharacterSlot(i);
        CGameSprite* pSprite = ShareMember(m_cObjectArray, nId);
        if (pSprite == nullptr) continue;
        BOOL bChosen = !IsGone(pSprite);
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bChosen) return nId;
    }
    return GetCharacterSlot(0);
}

BYTE CVntGame::GetLocalCharacterMask() const {
    const CNetwork* pNetwork = g_pKestraTalvik != nullptr ? &g_pKestraTalvik->cNetwork : nullptr;
    const BOOL bSession = pNetwork != nullptr && pNetwork->GetSessionOpen();
    CGameObjectArray& cObjects = const_cast<CGameObjectArray&>(m_cObjectArray);
    BYTE bMask = 0;
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = m_aCharacterPortraits[i];
        CGameObject* pObject = nullptr;
        if (nId == CGameObjectArray::INVALID_INDEX ||
            cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            continue;
        }
        if (!bSession || static_cast<DWORD>(pObject->m_remotePlayerID) == pNetwork->GetLocalPlayerID()) {
            bMask |= static_cast<BYTE>(1 << i);
        }
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    return bMask;
}

CString CVntGame::GetSaveFolder() const {
    const BOOL bSession = g_pKestraTalvik != nullptr && g_pKestraTalvik->cNetwork.GetSessionOpen();
    return bSession ? m_sMultiplayerSaveDir : m_sSaveDir;
}
