// What the action bar's files share: the game, its selection's leader under
// the object registry's access, the bar's lists and the creature's modal
// states. Private to the bar (Kestra/screens).
#pragma once

#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/VntButtonArray.h"

namespace ButtonArraySupport {

constexpr SHORT QUICK_WEAPONS = 4;
constexpr SHORT QUICK_SPELLS = 3;
constexpr SHORT QUICK_ITEMS = 3;
// The modal states of a creature.
constexpr BYTE MODAL_SONG = 1;
constexpr BYTE MODAL_TRAPS = 2;
constexpr BYTE MODAL_STEALTH = 3;
constexpr BYTE MODAL_TURN_UNDEAD = 4;
// Running ticks of the stealth button's rest after leaving stealth.
constexpr LONG STEALTH_REST = 90;

inline LONG LeaderId() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->GetGroup()->GetCount() == 0) return CGameObjectArray::INVALID_INDEX;
    return pGame->GetGroup()->GetLeader();
}

inline CGameSprite* Access(LONG nId, bool bExclusive) {
    CVntGame* pGame = Game();
    CGameObject* pObject = nullptr;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const BYTE nResult = bExclusive ? cObjects.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject)
                                    : cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return nullptr;
    CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
    if (pSprite == nullptr) {
        if (bExclusive) {
            cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        } else {
            cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        }
    }
    return pSprite;
}

// The leader (or a given creature) under shared or exclusive access for
// one scope; null without one. Release() gives the access back early.
template <bool EXCLUSIVE>
class CLeaderAccess {
public:
    CLeaderAccess() : CLeaderAccess(LeaderId()) {}
    explicit CLeaderAccess(LONG nId) : m_nId(nId) {
        m_pSprite = m_nId != CGameObjectArray::INVALID_INDEX ? Access(m_nId, EXCLUSIVE) : nullptr;
    }
    ~CLeaderAccess() { Release(); }
    CLeaderAccess(const CLeaderAccess&) = delete;
    CLeaderAccess& operator=(const CLeaderAccess&) = delete;
    CGameSprite* Get() const { return m_pSprite; }
    void Release() {
        if (m_pSprite == nullptr) return;
        if (EXCLUSIVE) {
            Game()->m_cObjectArray.ReleaseDeny(m_nId, CGameObjectArray::THREAD_ASYNCH);
        } else {
            Game()->m_cObjectArray.ReleaseShare(m_nId, CGameObjectArray::THREAD_ASYNCH);
        }
        m_pSprite = nullptr;
    }

private:
    LONG m_nId;
    CGameSprite* m_pSprite;
};
typedef CLeaderAccess<false> CLeaderShare;
typedef CLeaderAccess<true> CLeaderDeny;

inline void DeleteList(CButtonDataList* pList) {
    if (pList == nullptr) return;
    while (!pList->IsEmpty()) delete pList->RemoveHead();
    delete pList;
}

// Whether the leader has a first entry of a list kind.
inline BOOL HasFirstEntry(CGameSprite* pLeader, SHORT nKind) {
    CButtonDataList* pList = pLeader->GetSpellButtons(nKind, TRUE);
    const BOOL bAny = pList != nullptr && !pList->IsEmpty();
    DeleteList(pList);
    return bAny;
}

inline CButtonData* EntryAt(CButtonDataList* pList, int nIndex) {
    if (pList == nullptr || nIndex < 0 || nIndex >= pList->GetCount()) return nullptr;
    POSITION pos = pList->FindIndex(nIndex);
    return pos != nullptr ? pList->GetAt(pos) : nullptr;
}

}  // namespace ButtonArraySupport
