// The lists in which a creature's derived statistics keep what effects make
// it immune to, its selective bonuses, its item restrictions and a few lists
// of values and pairs. Effects fill them on every pass over a creature's
// effects; the statistics record builds, empties, copies and destroys them.
//
// Every list keeps insertion order, and every search walks from the head and
// stops at the first element that matches. A list of records owns its
// records (and a restriction record owns its effect): ClearAll deletes them,
// Copy appends separate copies of another list's elements to those the list
// holds, CopyFrom empties the list first, and the destructor runs ClearAll.
// The value lists hold their values in the list itself.
//
// The projectile and weapon immunities travel to the other players as
// blocks: 4-byte values, and 14-byte weapon records.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "effects/GameEffect.h"
#include "res/TkResRef.h"
#include "script/AIObjectType.h"

// A list of signed 32-bit values kept in its nodes.
class CValueListBase : public CListCore<LONG, LONG> {
public:
    // The most records a received block is read for.
    static constexpr DWORD MAX_RECORDS = 32767;

    CValueListBase() : CListCore(10) {}
    void ClearAll() { RemoveAll(); }
    void CopyFrom(const CValueListBase& cOther);
    void Copy(const CValueListBase& cOther);
    // Whether a value equals it.
    BOOL OnList(LONG nValue) const;
};

// Projectile types a creature is immune to.
class CImmunitiesLong : public CValueListBase {
public:
    static constexpr DWORD RECORD_SIZE = 4;
    // The values in list order as signed 32-bit words in a new block owned by
    // the caller (delete[]); the size. An empty list gives 0 and no block.
    DWORD Marshal(BYTE*& pData) const;
    // Appends the whole values of a block, at most MAX_RECORDS; a partial
    // value at the end is dropped with a line in the log.
    void Unmarshal(const BYTE* pData, DWORD nSize);
};

// Values that effects keep for the code that reads them.
class CValueList : public CValueListBase {};

// Immunity entries: effects that match the effects offered to the creature.
class CImmunitiesEffect : public CTypedPtrList<CPtrList, CGameEffect*> {
public:
    ~CImmunitiesEffect() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CImmunitiesEffect& cOther);
    void Copy(const CImmunitiesEffect& cOther);
    // Whether an entry matches the effect: equal in opcode, parameters 1
    // and 2, timing, duration, source point and object, target type,
    // probabilities and power; or of the entry's opcode (and parameter 2)
    // when the entry says it matches so.
    BOOL OnList(const CGameEffect& cEffect) const;
};

// Object types the creature is protected from.
class CImmunitiesAIType : public CTypedPtrList<CPtrList, CAIObjectType*> {
public:
    ~CImmunitiesAIType() override { ClearAll(); }
    // Whether an object of that type fits one of the entries.
    BOOL OnList(const CAIObjectType& cType) const;
    void ClearAll();
    void CopyFrom(const CImmunitiesAIType& cOther);
    void Copy(const CImmunitiesAIType& cOther);
};

// What a weapon is, or which weapons an immunity covers. Marshalled as 14
// bytes without gaps.
struct CWeaponIdentification {
    // The flag bits an immunity's mask can ask to agree.
    static constexpr DWORD MASKABLE_FLAGS = 0x2 | 0x10 | 0x40 | 0x100 | 0x200;

    // Whether an immunity record covers this weapon: its type is 0 or this
    // one's, the maskable flags its mask names agree, and this enchantment
    // is at most the record's (unsigned).
    BOOL Matches(const CWeaponIdentification& cRecord) const;

    WORD m_itemType;  // 0 in an immunity: any type
    DWORD m_itemFlags;
    DWORD m_flagMask;     // in an immunity: which flag bits must agree
    DWORD m_enchantment;  // in an immunity: the highest enchantment covered
};

class CImmunitiesWeapon : public CTypedPtrList<CPtrList, CWeaponIdentification*> {
public:
    static constexpr DWORD RECORD_SIZE = 14;
    static constexpr DWORD MAX_RECORDS = CValueListBase::MAX_RECORDS;

    ~CImmunitiesWeapon() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CImmunitiesWeapon& cOther);
    void Copy(const CImmunitiesWeapon& cOther);
    // Whether a record covers the weapon.
    BOOL OnList(const CWeaponIdentification& cWeapon) const;
    // As CImmunitiesLong's, with 14-byte records.
    DWORD Marshal(BYTE*& pData) const;
    void Unmarshal(const BYTE* pData, DWORD nSize);
};

// A bonus that holds against creatures of one object type.
struct CSelectiveBonus {
    CAIObjectType m_type;
    LONG m_nBonus;
};

class CSelectiveBonusList : public CTypedPtrList<CPtrList, CSelectiveBonus*> {
public:
    ~CSelectiveBonusList() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CSelectiveBonusList& cOther);
    void Copy(const CSelectiveBonusList& cOther);
    // The bonus of the first record whose type an object of that type fits;
    // 0 when none does.
    LONG GetBonus(const CAIObjectType& cType) const;
};

// An item the creature may not equip, with the string reference of the
// message that says so (-1 for none) and, for some, an effect of its own.
struct CItemRestriction {
    CResRef m_item;
    LONG m_nValue;
    CGameEffect* m_pEffect;  // owned; null for none
};

class CItemRestrictionList : public CTypedPtrList<CPtrList, CItemRestriction*> {
public:
    ~CItemRestrictionList() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CItemRestrictionList& cOther);
    void Copy(const CItemRestrictionList& cOther);
    // The first record of that item name (byte for byte): TRUE, its value
    // and a copy of its effect owned by the caller (null when it has none).
    // FALSE, -1 and null when there is none.
    BOOL OnList(const CResRef& cItem, LONG& nValue, CGameEffect*& pEffect) const;
};

// The same for a whole item type.
struct CItemTypeRestriction {
    LONG m_nItemType;
    LONG m_nValue;
    CGameEffect* m_pEffect;  // owned; null for none
};

class CItemTypeRestrictionList : public CTypedPtrList<CPtrList, CItemTypeRestriction*> {
public:
    ~CItemTypeRestrictionList() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CItemTypeRestrictionList& cOther);
    void Copy(const CItemTypeRestrictionList& cOther);
    // As CItemRestrictionList::OnList, by the 32-bit item type.
    BOOL OnList(LONG nItemType, LONG& nValue, CGameEffect*& pEffect) const;
};

// Resource names.
class CPairList : public CTypedPtrList<CPtrList, CResRef*> {
public:
    ~CPairList() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CPairList& cOther);
    void Copy(const CPairList& cOther);
    // Whether a name equals it byte for byte.
    BOOL OnList(const CResRef& cName) const;
};

// Pairs of values, the first an identifier.
struct CIdPair {
    LONG m_nId;
    LONG m_nValue;
};

class CIdPairList : public CTypedPtrList<CPtrList, CIdPair*> {
public:
    ~CIdPairList() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CIdPairList& cOther);
    void Copy(const CIdPairList& cOther);
    // Whether a record's identifier equals it.
    BOOL OnList(LONG nId) const;
};
