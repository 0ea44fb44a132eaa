/*
 * Holds the lists that tell what a creature is immune to, which items and item types are
 * restricted, and which bonuses it has against certain types. The templates at the top do the
 * walking, cloning, deleting and searching; the classes add how their own element is copied, freed
 * and matched. The pointer lists own their elements: ClearAll frees them, CopyFrom replaces the
 * content with clones, and Copy appends clones to what is there. Searches run from the head and
 * stop at the first match. The projectile and weapon lists can also be packed into byte blocks,
 * and unpacking appends without clearing first.
 */
#include "effects/Immunities.h"

#include <cstring>

#include "WinDebug.h"

namespace {

// Empties an owning list: each element goes through pfnDelete first.
template <class TList, class TDelete>
void DeleteAll(TList& cList, TDelete pfnDelete) {
    if (cList.IsEmpty()) return;
    POSITION pos = cList.GetHeadPosition();
    while (pos != nullptr) pfnDelete(cList.GetNext(pos));
    // Until this call the nodes still hold pointers to freed elements, so nothing may read the
    // list between the walk and here.
    cList.RemoveAll();
}

// Appends what pfnClone makes of each element of the source, in order. A
// list is never appended to itself: the walk would never end.
template <class TList, class TClone>
void AppendClones(TList& cTarget, const TList& cSource, TClone pfnClone) {
    if (&cTarget == &cSource) return;
    POSITION pos = cSource.GetHeadPosition();
    while (pos != nullptr) cTarget.AddTail(pfnClone(cSource.GetNext(pos)));
}

// Empties the target, then appends the clones.
template <class TList, class TClone, class TDelete>
void CloneAll(TList& cTarget, const TList& cSource, TClone pfnClone, TDelete pfnDelete) {
    // This must come before the deletion: for a list copied onto itself, DeleteAll would destroy
    // the source, and the check in AppendClones would come too late.
    if (&cTarget == &cSource) return;
    DeleteAll(cTarget, pfnDelete);
    AppendClones(cTarget, cSource, pfnClone);
}

// The first element for which fMatches holds, or null.
template <class TList, class TMatch>
auto FindFirst(const TList& cList, TMatch fMatches) -> decltype(cList.GetHead()) {
    POSITION pos = cList.GetHeadPosition();
    while (pos != nullptr) {
        auto p = cList.GetNext(pos);
        // The element is dereferenced unchecked, so the lists must not hold null. The pointer
        // answered still belongs to the list.
        if (fMatches(*p)) return p;
    }
    return nullptr;
}

// How many whole records of nRecordSize a received block holds, at most
// nMax; what is left over is said once and dropped.
DWORD WholeRecords(DWORD nSize, DWORD nRecordSize, DWORD nMax, const char* szWhat) {
    // A block of 30 bytes with 14-byte records gives 2 records, and the last 2 bytes are dropped.
    // The record size must not be zero.
    DWORD nRecords = nSize / nRecordSize;
    if (nSize % nRecordSize != 0) {
        PlatformLogOnce("%s of %u bytes holds no whole number of %u-byte records; the last %u bytes dropped", szWhat,
                        nSize, nRecordSize, nSize % nRecordSize);
    }
    if (nRecords > nMax) {
        PlatformLogOnce("%s of %u records is longer than %u; the rest dropped", szWhat, nRecords, nMax);
        nRecords = nMax;
    }
    return nRecords;
}

// The low byte comes first whatever the machine's own order, and p needs no alignment: 78 56 34 12
// reads as 0x12345678. The casts come before the shifts so that a high top byte is not shifted
// into the sign of an int.
DWORD ReadDword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// The counterpart of ReadDword; the two must keep the same byte order.
void WriteDword(BYTE* p, DWORD n) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(n >> (8 * i));
}

// Writes each element with fnWrite, one record of nRecordSize after the
// other, into a new block (null for an empty list) and answers its size.
template <class TList, class TWrite>
DWORD MarshalRecords(const TList& cList, DWORD nRecordSize, BYTE*& pData, TWrite fnWrite) {
    pData = nullptr;
    const DWORD nSize = static_cast<DWORD>(cList.GetCount()) * nRecordSize;
    if (nSize == 0) return 0;
    // The block passes to the caller, who frees it with delete[]. It is not cleared, so fnWrite
    // has to fill all nRecordSize bytes of its record.
    pData = new BYTE[nSize];
    BYTE* p = pData;
    POSITION pos = cList.GetHeadPosition();
    while (pos != nullptr) {
        fnWrite(p, cList.GetNext(pos));
        p += nRecordSize;
    }
    return nSize;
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
    // A restriction owns its effect, so both go together; deleting a null effect does nothing.
    delete p->m_pEffect;
    delete p;
}

template <class TRestriction>
TRestriction* CopyRestriction(TRestriction* p) {
    TRestriction* pCopy = new TRestriction(*p);
    // The copied record still points to the original's effect. It gets its own clone here, as
    // otherwise both lists would delete the same one.
    pCopy->m_pEffect = p->m_pEffect != nullptr ? p->m_pEffect->Copy() : nullptr;
    return pCopy;
}

}  // namespace

void CValueListBase::CopyFrom(const CValueListBase& cOther) {
    // Without this check, RemoveAll would empty the source before it is read.
    if (&cOther == this) return;
    RemoveAll();
    Copy(cOther);
}

void CValueListBase::Copy(const CValueListBase& cOther) {
    if (&cOther == this) return;
    POSITION pos = cOther.GetHeadPosition();
    while (pos != nullptr) AddTail(cOther.GetNext(pos));
}

BOOL CValueListBase::OnList(LONG nValue) const {
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        if (GetNext(pos) == nValue) return TRUE;
    }
    return FALSE;
}

DWORD CImmunitiesLong::Marshal(BYTE*& pData) const {
    // Values travel as their bit pattern, so negative ones survive: -1 is written as four FF bytes
    // and read back as -1.
    return MarshalRecords(*this, RECORD_SIZE, pData, [](BYTE* p, LONG n) { WriteDword(p, static_cast<DWORD>(n)); });
}

void CImmunitiesLong::Unmarshal(const BYTE* pData, DWORD nSize) {
    // An empty list is packed as a null block of size 0, which is accepted here and adds nothing.
    if (pData == nullptr) return;
    const DWORD nRecords = WholeRecords(nSize, RECORD_SIZE, MAX_RECORDS, "Projectile immunities");
    for (DWORD i = 0; i < nRecords; i++) AddTail(static_cast<LONG>(ReadDword(pData + i * RECORD_SIZE)));
}

void CImmunitiesEffect::ClearAll() { DeleteAll(*this, DeleteRecord<CGameEffect>); }
void CImmunitiesEffect::CopyFrom(const CImmunitiesEffect& cOther) {
    CloneAll(
        *this, cOther, [](CGameEffect* p) { return p->Copy(); }, DeleteRecord<CGameEffect>);
}
void CImmunitiesEffect::Copy(const CImmunitiesEffect& cOther) {
    AppendClones(*this, cOther, [](CGameEffect* p) { return p->Copy(); });
}

// Not the sameness of two effects: the source resource does not count, and
// the source point and object always do.
BOOL CImmunitiesEffect::OnList(const CGameEffect& e) const {
    return FindFirst(*this, [&e](const CGameEffect& c) {
               // The opcode must agree in any case; after that the listed entry decides how much
               // more is compared. The two immunity marks are read from the list's element c,
               // never from the incoming effect e.
               if (c.m_effectId != e.m_effectId) return false;
               if (c.m_immuneToOpcode) return true;
               // An entry marked this way with m_dwFlags 2 stops effects of its opcode that also
               // have 2, whatever their amount or duration.
               if (c.m_immuneToOpcodeAndParam2 && c.m_dwFlags == e.m_dwFlags) return true;
               // An entry without a matching mark stops only an effect that agrees in all these
               // fields, including the present duration and its type.
               return c.m_effectAmount == e.m_effectAmount && c.m_dwFlags == e.m_dwFlags &&
                      c.m_durationType == e.m_durationType && c.m_duration == e.m_duration &&
                      c.m_source.x == e.m_source.x && c.m_source.y == e.m_source.y && c.m_sourceId == e.m_sourceId &&
                      c.m_targetType == e.m_targetType && c.m_probabilityUpper == e.m_probabilityUpper &&
                      c.m_probabilityLower == e.m_probabilityLower && c.m_spellLevel == e.m_spellLevel;
           }) != nullptr;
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
void CImmunitiesAIType::Copy(const CImmunitiesAIType& cOther) {
    AppendClones(*this, cOther, CopyRecord<CAIObjectType>);
}

BOOL CWeaponIdentification::Matches(const CWeaponIdentification& cRecord) const {
    // The object is the weapon and the argument is the listed record, so the two cannot be
    // swapped. An item type of 0 in the record stands for any type.
    if (cRecord.m_itemType != 0 && cRecord.m_itemType != m_itemType) return FALSE;
    // Only bits that are both in the record's mask and maskable count. If bits 0 and 1 are
    // maskable, mask 3 with flags 1 asks for a weapon with bit 0 set and bit 1 clear; a mask of 0
    // asks for nothing.
    const DWORD nMask = cRecord.m_flagMask & MASKABLE_FLAGS;
    if ((cRecord.m_itemFlags & nMask) != (m_itemFlags & nMask)) return FALSE;
    // The record's enchantment is the highest one it stops: a record of 2 matches weapons of 0, 1
    // and 2, but not 3.
    return m_enchantment <= cRecord.m_enchantment;
}

void CImmunitiesWeapon::ClearAll() { DeleteAll(*this, DeleteRecord<CWeaponIdentification>); }
void CImmunitiesWeapon::CopyFrom(const CImmunitiesWeapon& cOther) {
    CloneAll(*this, cOther, CopyRecord<CWeaponIdentification>, DeleteRecord<CWeaponIdentification>);
}
void CImmunitiesWeapon::Copy(const CImmunitiesWeapon& cOther) {
    AppendClones(*this, cOther, CopyRecord<CWeaponIdentification>);
}

BOOL CImmunitiesWeapon::OnList(const CWeaponIdentification& cWeapon) const {
    return FindFirst(*this, [&cWeapon](const CWeaponIdentification& c) { return cWeapon.Matches(c) != FALSE; }) !=
           nullptr;
}

// Each record as its fields follow each other, without gaps.
DWORD CImmunitiesWeapon::Marshal(BYTE*& pData) const {
    // The fields lie at offsets 0, 2, 6 and 10 and take 14 bytes. Unmarshal reads the same
    // offsets, so a change here must be made there and in RECORD_SIZE too.
    return MarshalRecords(*this, RECORD_SIZE, pData, [](BYTE* p, const CWeaponIdentification* pRecord) {
        p[0] = static_cast<BYTE>(pRecord->m_itemType);
        p[1] = static_cast<BYTE>(pRecord->m_itemType >> 8);
        WriteDword(p + 2, pRecord->m_itemFlags);
        WriteDword(p + 6, pRecord->m_flagMask);
        WriteDword(p + 10, pRecord->m_enchantment);
    });
}

void CImmunitiesWeapon::Unmarshal(const BYTE* pData, DWORD nSize) {
    if (pData == nullptr) return;
    const DWORD nRecords = WholeRecords(nSize, RECORD_SIZE, MAX_RECORDS, "Weapon immunities");
    for (DWORD i = 0; i < nRecords; i++) {
        const BYTE* p = pData + i * RECORD_SIZE;
        CWeaponIdentification* pRecord = new CWeaponIdentification;
        pRecord->m_itemType = static_cast<WORD>(p[0] | (p[1] << 8));
        pRecord->m_itemFlags = ReadDword(p + 2);
        pRecord->m_flagMask = ReadDword(p + 6);
        pRecord->m_enchantment = ReadDword(p + 10);
        // The list takes ownership of the new record, and ClearAll frees it later.
        AddTail(pRecord);
    }
}

void CSelectiveBonusList::ClearAll() { DeleteAll(*this, DeleteRecord<CSelectiveBonus>); }
void CSelectiveBonusList::CopyFrom(const CSelectiveBonusList& cOther) {
    CloneAll(*this, cOther, CopyRecord<CSelectiveBonus>, DeleteRecord<CSelectiveBonus>);
}
void CSelectiveBonusList::Copy(const CSelectiveBonusList& cOther) {
    AppendClones(*this, cOther, CopyRecord<CSelectiveBonus>);
}

LONG CSelectiveBonusList::GetBonus(const CAIObjectType& cType) const {
    // Bonuses do not add up: with two matching entries of 2 and 5, the one nearer the head gives
    // the whole answer, so the order matters. No match gives 0.
    const CSelectiveBonus* p =
        FindFirst(*this, [&cType](const CSelectiveBonus& c) { return cType.Matches(c.m_type, FALSE, FALSE) != FALSE; });
    return p != nullptr ? p->m_nBonus : 0;
}

// DeleteRestriction is used in place of DeleteRecord because these entries own an effect as well.
void CItemRestrictionList::ClearAll() { DeleteAll(*this, DeleteRestriction<CItemRestriction>); }
void CItemRestrictionList::CopyFrom(const CItemRestrictionList& cOther) {
    CloneAll(*this, cOther, CopyRestriction<CItemRestriction>, DeleteRestriction<CItemRestriction>);
}
void CItemRestrictionList::Copy(const CItemRestrictionList& cOther) {
    AppendClones(*this, cOther, CopyRestriction<CItemRestriction>);
}

BOOL CItemRestrictionList::OnList(const CResRef& cItem, LONG& nValue, CGameEffect*& pEffect) const {
    const CItemRestriction* p = FindFirst(*this, [&cItem](const CItemRestriction& c) {
        // All bytes of the name are compared, so a difference in case or behind the terminating
        // zero makes two names differ.
        return memcmp(c.m_item.GetData(), cItem.GetData(), CRESREF_SIZE) == 0;
    });
    // Both outputs are set in either case, to -1 and null when the item is not listed. The effect
    // is a fresh clone that the caller must delete, and it can be null for a listed item too, so
    // only the answer tells whether there was a match.
    nValue = p != nullptr ? p->m_nValue : -1;
    pEffect = p != nullptr && p->m_pEffect != nullptr ? p->m_pEffect->Copy() : nullptr;
    return p != nullptr;
}

void CItemTypeRestrictionList::ClearAll() { DeleteAll(*this, DeleteRestriction<CItemTypeRestriction>); }
void CItemTypeRestrictionList::CopyFrom(const CItemTypeRestrictionList& cOther) {
    CloneAll(*this, cOther, CopyRestriction<CItemTypeRestriction>, DeleteRestriction<CItemTypeRestriction>);
}
void CItemTypeRestrictionList::Copy(const CItemTypeRestrictionList& cOther) {
    AppendClones(*this, cOther, CopyRestriction<CItemTypeRestriction>);
}

BOOL CItemTypeRestrictionList::OnList(LONG nItemType, LONG& nValue, CGameEffect*& pEffect) const {
    const CItemTypeRestriction* p =
        FindFirst(*this, [nItemType](const CItemTypeRestriction& c) { return c.m_nItemType == nItemType; });
    // The outputs follow the same contract as in the list by item name, including the caller's
    // ownership of the cloned effect.
    nValue = p != nullptr ? p->m_nValue : -1;
    pEffect = p != nullptr && p->m_pEffect != nullptr ? p->m_pEffect->Copy() : nullptr;
    return p != nullptr;
}

void CPairList::ClearAll() { DeleteAll(*this, DeleteRecord<CResRef>); }
void CPairList::CopyFrom(const CPairList& cOther) {
    CloneAll(*this, cOther, CopyRecord<CResRef>, DeleteRecord<CResRef>);
}
void CPairList::Copy(const CPairList& cOther) { AppendClones(*this, cOther, CopyRecord<CResRef>); }

BOOL CPairList::OnList(const CResRef& cName) const {
    return FindFirst(*this, [&cName](const CResRef& c) {
               return memcmp(c.GetData(), cName.GetData(), CRESREF_SIZE) == 0;
           }) != nullptr;
}

void CIdPairList::ClearAll() { DeleteAll(*this, DeleteRecord<CIdPair>); }
void CIdPairList::CopyFrom(const CIdPairList& cOther) {
    CloneAll(*this, cOther, CopyRecord<CIdPair>, DeleteRecord<CIdPair>);
}
void CIdPairList::Copy(const CIdPairList& cOther) { AppendClones(*this, cOther, CopyRecord<CIdPair>); }

BOOL CIdPairList::OnList(LONG nId) const {
    // Only m_nId takes part in the search, so several pairs with the same id count as one here.
    return FindFirst(*this, [nId](const CIdPair& c) { return c.m_nId == nId; }) != nullptr;
}
