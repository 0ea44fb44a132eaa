/*
 * Runs the lasting effects on a creature, one AIUpdate pass at a time, and drops each one once it
 * is done or expired. The list owns its entries: copying a list clones them, and clearing it
 * deletes them without calling End.
 */
#include "objects/PersistentEffectList.h"

#include "creatures/GameSprite.h"

namespace {

// The derived state bit of a dead creature.
const DWORD STATE_DEAD = 0x800;

}  // namespace

CPersistentEffect::~CPersistentEffect() {}

void CPersistentEffect::Update(CGameSprite* /*pSprite*/, LONG /*nValue*/) {}

// Makes a plain CPersistentEffect even when called on a derived object, so a derived type needs
// its own Clone to keep its type.
CPersistentEffect* CPersistentEffect::Clone() const { return new CPersistentEffect(*this); }

CPersistentEffectList::CPersistentEffectList(const CPersistentEffectList& cOther)
    : CTypedPtrList<CPtrList, CPersistentEffect*>(), m_nUpdates(0) {
    Copy(cOther);
}

CPersistentEffectList::~CPersistentEffectList() { ClearAll(); }

void CPersistentEffectList::AIUpdate(CGameSprite* pSprite, LONG nValue) {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        POSITION posEntry = pos;
        CPersistentEffect* pEntry = GetNext(pos);
        // An entry marked beforehand, as by MarkDoneByType, gets End but no further Update.
        if (pEntry->m_bDone) {
            RemoveAt(posEntry);
            pEntry->End(pSprite);
            delete pEntry;
            continue;
        }
        pEntry->Update(pSprite, nValue);
        // A death during Update stops the pass at once: later entries are not run, this one stays
        // listed, and m_nUpdates does not count the pass.
        if (pSprite->m_derivedStats.m_generalState & STATE_DEAD) return;
        if (pEntry->m_bDone || pEntry->m_bExpired) {
            RemoveAt(posEntry);
            pEntry->End(pSprite);
            delete pEntry;
        }
    }
    m_nUpdates++;
}

void CPersistentEffectList::MarkDoneByType(WORD nType) {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        CPersistentEffect* pEntry = GetNext(pos);
        if (pEntry->m_nType == nType) pEntry->m_bDone = TRUE;
    }
}

void CPersistentEffectList::ClearAll() {
    if (IsEmpty()) return;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) delete GetNext(pos);
    RemoveAll();
}

// Appends clones after whatever the list already holds. Copying onto itself is refused, since the
// walk would keep meeting the clones it adds.
void CPersistentEffectList::Copy(const CPersistentEffectList& cOther) {
    if (&cOther == this) return;
    POSITION pos = cOther.GetHeadPosition();
    while (pos != nullptr) AddTail(cOther.GetNext(pos)->Clone());
}
