// Joining and leaving the selection group one creature at a time, in the
// order of the party's portraits.
#include "KestraTalvik.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"

namespace {

// The id itself is kept in the list's pointer slot; nothing is allocated, so removing an entry
// frees nothing.
void* AsEntry(LONG nId) { return reinterpret_cast<void*>(static_cast<intptr_t>(nId)); }
LONG AsId(void* p) { return static_cast<LONG>(reinterpret_cast<intptr_t>(p)); }

}  // namespace

// Removing the id first keeps it in the list once and lets it move if its portrait changed. It
// then goes before the first member with a higher portrait number or none (-1): with portraits 0,
// 2 and 5, a new 3 lands before 5.
void CGameGroup::AddMember(LONG nId) {
    RemoveMember(nId);
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    const int nPortrait = pGame != nullptr ? pGame->GetCharacterPortraitNum(nId) : -1;
    for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;) {
        const POSITION posThis = pos;
        const int nOther = pGame != nullptr ? pGame->GetCharacterPortraitNum(AsId(m_members.GetNext(pos))) : -1;
        if (nOther == -1 || nOther > nPortrait) {
            m_members.InsertBefore(posThis, AsEntry(nId));
            m_bChanged = 1;
            return;
        }
    }
    m_members.AddTail(AsEntry(nId));
    m_bChanged = 1;
}

void CGameGroup::RemoveMember(LONG nId) {
    if (POSITION pos = m_members.Find(AsEntry(nId))) {
        m_members.RemoveAt(pos);
        m_bChanged = 1;
    }
}
