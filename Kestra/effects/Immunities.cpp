#include "effects/Immunities.h"

namespace {

// Empties an owning list: each element goes through pfnDelete first.
template <class TList, class TDelete>
void DeleteAll(TList& cList, TDelete pfnDelete) {
    if (cList.IsEmpty()) return;
    POSITION pos = cList.GetHeadPosition();
    while (pos != nullptr) pfnDelete(cList.GetNext(pos));
    cList.RemoveAll();
}

// Empties the target, then appends what pfnClone makes of each element of
// the source, in order.
template <class TList, class TClone, class TDelete>
void CloneAll(TList& cTarget, const TList& cSource, TClone pfnClone, TDelete pfnDelete) {
    if (&cTarget == &cSource) return;
    DeleteAll(cTarget, pfnDelete);
    POSITION pos = cSource.GetHeadPosition();
    while (pos != nullptr) cTarget.AddTail(pfnClone(cSource.GetNext(pos)));
}

template <class T>
void DeleteRecord(T* p) {
    delete p;
}

template <class T>
T* CopyRecord(T* p) {
    return new T(*p);
}

template <class TRestriction>
void DeleteRestriction(TRestriction* p) {
    delete p->m_pEffect;
    delete p;
}

template <class TRestriction>
TRestriction* CopyRestriction(TRestriction* p) {
    TRestriction* pCopy = new TRestriction(*p);
    pCopy->m_pEffect = p->m_pEffect != nullptr ? p->m_pEffect->Copy() : nullptr;
    return pCopy;
}

}  // namespace

void CValueListBase::CopyFrom(const CValueListBase& cOther) {
    if (&cOther == this) return;
    RemoveAll();
    POSITION pos = cOther.GetHeadPosition();
    while (pos != nullptr) AddTail(cOther.GetNext(pos));
}

void CImmunitiesEffect::ClearAll() { DeleteAll(*this, DeleteRecord<CGameEffect>); }
void CImmunitiesEffect::CopyFrom(const CImmunitiesEffect& cOther) {
    CloneAll(
        *this, cOther, [](CGameEffect* p) { return p->Copy(); }, DeleteRecord<CGameEffect>);
}

BOOL CImmunitiesAIType::OnList(const CAIObjectType& cType) const {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        if (cType.Matches(*GetNext(pos), FALSE, FALSE)) return TRUE;
    }
    return FALSE;
}

void CImmunitiesAIType::ClearAll() { DeleteAll(*this, DeleteRecord<CAIObjectType>); }
void CImmunitiesAIType::CopyFrom(const CImmunitiesAIType& cOther) {
    CloneAll(*this, cOther, CopyRecord<CAIObjectType>, DeleteRecord<CAIObjectType>);
}

void CImmunitiesWeapon::ClearAll() { DeleteAll(*this, DeleteRecord<CWeaponIdentification>); }
void CImmunitiesWeapon::CopyFrom(const CImmunitiesWeapon& cOther) {
    CloneAll(*this, cOther, CopyRecord<CWeaponIdentification>, DeleteRecord<CWeaponIdentification>);
}

void CSelectiveBonusList::ClearAll() { DeleteAll(*this, DeleteRecord<CSelectiveBonus>); }
void CSelectiveBonusList::CopyFrom(const CSelectiveBonusList& cOther) {
    CloneAll(*this, cOther, CopyRecord<CSelectiveBonus>, DeleteRecord<CSelectiveBonus>);
}

void CItemRestrictionList::ClearAll() { DeleteAll(*this, DeleteRestriction<CItemRestriction>); }
void CItemRestrictionList::CopyFrom(const CItemRestrictionList& cOther) {
    CloneAll(*this, cOther, CopyRestriction<CItemRestriction>, DeleteRestriction<CItemRestriction>);
}

void CItemTypeRestrictionList::ClearAll() { DeleteAll(*this, DeleteRestriction<CItemTypeRestriction>); }
void CItemTypeRestrictionList::CopyFrom(const CItemTypeRestrictionList& cOther) {
    CloneAll(*this, cOther, CopyRestriction<CItemTypeRestriction>, DeleteRestriction<CItemTypeRestriction>);
}

void CPairList::ClearAll() { DeleteAll(*this, DeleteRecord<CResRef>); }
void CPairList::CopyFrom(const CPairList& cOther) {
    CloneAll(*this, cOther, CopyRecord<CResRef>, DeleteRecord<CResRef>);
}

void CIdPairList::ClearAll() { DeleteAll(*this, DeleteRecord<CIdPair>); }
void CIdPairList::CopyFrom(const CIdPairList& cOther) {
    CloneAll(*this, cOther, CopyRecord<CIdPair>, DeleteRecord<CIdPair>);
}
