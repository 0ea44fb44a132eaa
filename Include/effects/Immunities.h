// The lists in which a creature's derived statistics keep what effects make
// it immune to, its selective bonuses, its item restrictions and a few lists
// of values and pairs. Effects fill them on every pass over a creature's
// effects; the statistics record builds, empties, copies and destroys them.
//
// Every list keeps insertion order. A list of records owns its records (and a
// restriction record owns its effect): ClearAll deletes them, CopyFrom empties
// the list and appends separate copies, and the destructor runs ClearAll. The
// value lists hold their values in the list itself.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "effects/GameEffect.h"
#include "res/TkResRef.h"
#include "script/AIObjectType.h"

// A list of signed 32-bit values kept in its nodes.
class CValueListBase : public CListCore<LONG, LONG> {
public:
    CValueListBase() : CListCore(10) {}
    void ClearAll() { RemoveAll(); }
    void CopyFrom(const CValueListBase& cOther);
};

// Projectile types a creature is immune to.
class CImmunitiesLong : public CValueListBase {};

// Values that effects keep for the code that reads them.
class CValueList : public CValueListBase {};

// Immunity entries: effects that match the effects offered to the creature.
class CImmunitiesEffect : public CTypedPtrList<CPtrList, CGameEffect*> {
public:
    ~CImmunitiesEffect() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CImmunitiesEffect& cOther);
};

// Object types the creature is protected from.
class CImmunitiesAIType : public CTypedPtrList<CPtrList, CAIObjectType*> {
public:
    ~CImmunitiesAIType() override { ClearAll(); }
    // Whether an object of that type fits one of the entries.
    BOOL OnList(const CAIObjectType& cType) const;
    void ClearAll();
    void CopyFrom(const CImmunitiesAIType& cOther);
};

// What a weapon is, or which weapons an immunity covers. Marshalled as 14
// bytes without gaps.
struct CWeaponIdentification {
    WORD m_itemType;  // 0 in an immunity: any type
    DWORD m_itemFlags;
    DWORD m_flagMask;     // in an immunity: which flag bits must agree
    DWORD m_enchantment;  // in an immunity: the highest enchantment covered
};

class CImmunitiesWeapon : public CTypedPtrList<CPtrList, CWeaponIdentification*> {
public:
    ~CImmunitiesWeapon() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CImmunitiesWeapon& cOther);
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
};

// Resource names.
class CPairList : public CTypedPtrList<CPtrList, CResRef*> {
public:
    ~CPairList() override { ClearAll(); }
    void ClearAll();
    void CopyFrom(const CPairList& cOther);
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
};
