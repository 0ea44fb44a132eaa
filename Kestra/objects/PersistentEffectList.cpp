#include "objects/PersistentEffectList.h"

CPersistentEffect::~CPersistentEffect() {}

CPersistentEffect* CPersistentEffect::Clone() const { return new CPersistentEffect(*this); }

CPersistentEffectList::~CPersistentEffectList() { ClearAll(); }

void CPersistentEffectList::ClearAll() {
    if (IsEmpty()) return;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) delete GetNext(pos);
    RemoveAll();
}

void CPersistentEffectList::Copy(const CPersistentEffectList& cOther) {
    if (&cOther == this) return;
    POSITION pos = cOther.GetHeadPosition();
    while (pos != nullptr) AddTail(cOther.GetNext(pos)->Clone());
}
