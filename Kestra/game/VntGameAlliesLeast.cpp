// The allies list as the creatures' effect pass keeps it; the party roster
// comes with the game state.
#include <cstdint>

#include "game/VntGame.h"

namespace {

POSITION FindId(const CPtrList& l, LONG nId) {
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        const POSITION posThis = pos;
        if (static_cast<LONG>(reinterpret_cast<intptr_t>(l.GetNext(pos))) == nId) return posThis;
    }
    return nullptr;
}

}  // namespace

BOOL CVntGame::AddCharacterToAllies(LONG nId) {
    if (GetCharacterPortraitNum(nId) != -1 || FindId(m_lstAllies, nId) != nullptr ||
        FindId(m_lstFamiliars, nId) != nullptr) {
        return FALSE;
    }
    m_lstAllies.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(nId)));
    return TRUE;
}

BOOL CVntGame::RemoveCharacterFromAllies(LONG nId) {
    const POSITION pos = FindId(m_lstAllies, nId);
    if (pos == nullptr) return FALSE;
    m_lstAllies.RemoveAt(pos);
    return TRUE;
}
