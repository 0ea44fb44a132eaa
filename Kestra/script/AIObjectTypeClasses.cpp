// The class questions the rules ask of a creature's specifier: is it
// dual-classed, and which classes count for it.
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectAccess.h"
#include "script/AIObjectType.h"

namespace {

// For each two-part class: the creature-file flag of the class the creature
// left, in the order the flags are tested, with the class it advances in
// now and the class it left.
struct SDualClassFlag {
    DWORD nFlag;
    BYTE nNewClass;
    BYTE nOldClass;
};

struct SDualClassRow {
    BYTE nClass;
    SDualClassFlag aFlags[2];
};

const SDualClassRow s_aDualClassRows[] = {
    {7, {{0x08, 1, 2}, {0x10, 2, 1}}},    {8, {{0x08, 3, 2}, {0x20, 2, 3}}},     {9, {{0x08, 4, 2}, {0x40, 2, 4}}},
    {13, {{0x10, 4, 1}, {0x40, 1, 4}}},   {14, {{0x20, 1, 3}, {0x10, 3, 1}}},    {15, {{0x20, 4, 3}, {0x40, 3, 4}}},
    {16, {{0x08, 11, 2}, {0x80, 2, 11}}}, {18, {{0x20, 12, 3}, {0x100, 3, 12}}},
};

}  // namespace

void CAIObjectType::GetDualClassesFromFlags(BYTE nClass, DWORD nFlags, BYTE& nNewClass, BYTE& nOldClass) {
    nNewClass = nClass;
    nOldClass = nClass;
    for (const SDualClassRow& cRow : s_aDualClassRows) {
        if (cRow.nClass != nClass) continue;
        for (const SDualClassFlag& cFlag : cRow.aFlags) {
            if ((nFlags & cFlag.nFlag) != 0) {
                nNewClass = cFlag.nNewClass;
                nOldClass = cFlag.nOldClass;
                return;
            }
        }
        return;
    }
}

// The instance names the creature whose creature-file flags say which class
// it left; an object that is not a creature has none.
void CAIObjectType::GetDualClasses(BYTE* pNewClass, BYTE* pOldClass) const {
    BYTE nNewClass = m_nClass;
    BYTE nOldClass = m_nClass;
    // Only a specifier that names a creature needs the game; the rule tables
    // also ask about bare classes.
    if (m_nInstance != -1) {
        TK_ASSERT_MSG(Game() != nullptr, "pGame != NULL");
        CGameObject* pObject = ShareGameObject(m_nInstance);
        if (pObject != nullptr) {
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                GetDualClassesFromFlags(m_nClass, static_cast<CGameSprite*>(pObject)->GetBaseFlags(), nNewClass,
                                        nOldClass);
            }
            ReleaseGameObject(m_nInstance);
        }
    }
    if (pNewClass != nullptr) *pNewClass = nNewClass;
    if (pOldClass != nullptr) *pOldClass = nOldClass;
}

BOOL CAIObjectType::HasActiveClass(BYTE nTest, BOOL bAsynch) const {
    BYTE nNewClass = m_nClass;
    BYTE nOldClass = m_nClass;
    GetDualClasses(&nNewClass, &nOldClass);
    if (nNewClass == m_nClass) return HasActiveClass(m_nClass, nNewClass, nOldClass, nullptr, nTest);
    const BYTE nThread = bAsynch ? CGameObjectArray::THREAD_ASYNCH : CGameObjectArray::THREAD_SYNCH;
    CGameObject* pObject = ShareGameObject(m_nInstance, CGameObjectArray::SHARE_WAIT, nThread);
    if (pObject == nullptr) return FALSE;
    const CDerivedStats* pStats = pObject->GetObjectType() == CGameObject::TYPE_SPRITE
                                      ? &static_cast<CGameSprite*>(pObject)->m_derivedStats
                                      : nullptr;
    BOOL bActive = HasActiveClass(m_nClass, nNewClass, nOldClass, pStats, nTest);
    ReleaseGameObject(m_nInstance, nThread);
    return bActive;
}

BOOL CAIObjectType::HasActiveClass(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats* pStats,
                                   BYTE nTest) {
    if (nNewClass != nOldClass) {
        if (pStats == nullptr) return FALSE;
        if (nTest == nNewClass) return TRUE;
        return nTest == nOldClass &&
               pStats->GetClassLevel(nClass, nOldClass) < pStats->GetClassLevel(nClass, nNewClass);
    }
    // A combined class counts as its parts only; a single class as itself.
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = CRuleTables::GetClassParts(nClass, aParts);
    if (nParts < 2) return nTest == nClass && nClass >= 1 && nClass <= 18;
    for (int i = 0; i < nParts; i++) {
        if (aParts[i] == nTest) return TRUE;
    }
    return FALSE;
}
