// A creature's persistent effects: entries that effects leave behind and that
// need a call on every AI tick of their creature until they are done. The
// list owns its entries. Only what a creature's derived statistics ask of it
// exists so far: emptying it and copying another's entries.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"

class CPersistentEffect {
public:
    CPersistentEffect() : m_bExpired(FALSE), m_bDone(FALSE), m_nType(0) {}
    virtual ~CPersistentEffect();
    // A new entry of the same class and state; the caller owns it.
    virtual CPersistentEffect* Clone() const;

    BOOL m_bExpired;
    BOOL m_bDone;
    WORD m_nType;
};

class CPersistentEffectList : public CTypedPtrList<CPtrList, CPersistentEffect*> {
public:
    CPersistentEffectList() : m_nUpdates(0) {}
    ~CPersistentEffectList() override;
    CPersistentEffectList(const CPersistentEffectList&) = delete;
    CPersistentEffectList& operator=(const CPersistentEffectList&) = delete;

    // Destroys every entry and empties the list.
    void ClearAll();
    // Appends a clone of every entry of the other list, in order.
    void Copy(const CPersistentEffectList& cOther);

    // Completed update passes over the list.
    LONG m_nUpdates;
};
