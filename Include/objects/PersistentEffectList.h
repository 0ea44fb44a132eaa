// A creature's persistent effects: entries that effects leave behind and that
// need a call on every AI tick of their creature until they are done. The
// list owns its entries.
//
// Threads: the update thread only.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"

class CGameSprite;

// An entry. Its kinds (a death by fire or electricity, a colour fade,
// poison, disease, regeneration) are the effects' (effects/PersistentEffects.h).
class CPersistentEffect {
public:
    CPersistentEffect() : m_bExpired(FALSE), m_bDone(FALSE), m_nSteps(0), m_nType(0), m_sourceId(-1) {}
    virtual ~CPersistentEffect();
    // One AI tick of the creature, nValue game ticks after the last; sets
    // m_bExpired when the entry has finished.
    virtual void Update(CGameSprite* pSprite, LONG nValue);
    // A new entry of the same class and state; the caller owns it.
    virtual CPersistentEffect* Clone() const;
    // The entry leaves its creature, finished or ended by a cure or a death.
    virtual void End(CGameSprite* /*pSprite*/) {}

    // The entry has finished its work.
    BOOL m_bExpired;
    // A cure or a death ended every entry of this type.
    BOOL m_bDone;
    // The steps a burn has left.
    SHORT m_nSteps;
    // 1 burn, 2 colour fade, 3 poison, 4 disease, 5 regeneration.
    WORD m_nType;
    // The object the entry's effects come from; -1 for none.
    LONG m_sourceId;
};

class CPersistentEffectList : public CTypedPtrList<CPtrList, CPersistentEffect*> {
public:
    CPersistentEffectList() : m_nUpdates(0) {}
    // A clone of every entry of the other list, in order.
    CPersistentEffectList(const CPersistentEffectList& cOther);
    ~CPersistentEffectList() override;
    CPersistentEffectList& operator=(const CPersistentEffectList&) = delete;

    // Takes over an entry.
    void AddEntry(CPersistentEffect* pEntry) { AddTail(pEntry); }
    // Runs every entry with the creature and the value and drops the
    // finished ones. When an entry leaves the creature dead (state bit
    // 0x800) the pass stops there and is not counted; the rest wait.
    void AIUpdate(CGameSprite* pSprite, LONG nValue);
    // Ends every entry of a type before its next update.
    void MarkDoneByType(WORD nType);
    // Destroys every entry and empties the list.
    void ClearAll();
    // Appends a clone of every entry of the other list, in order.
    void Copy(const CPersistentEffectList& cOther);

    // Completed update passes over the list.
    LONG m_nUpdates;
};
