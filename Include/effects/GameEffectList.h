// A creature's list of effects (its equipped list and its timed list): the
// effects it owns, run in passes on each evaluation of the creature, removed
// by opcode, by sameness or by dispelling, and written to and read from
// creature files, saved games and messages in either record form (264-byte
// stored records or 48-byte item entries).
//
// Apply operations remove effects from the list that is being run, so the
// list keeps the positions of the running pass and every removal keeps them
// valid: the running effect is never removed by the removals that are given
// its position, and the pass goes on with an entry that is still there.
//
// Threads: the update thread only.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "effects/GameEffect.h"

class CGameSprite;

class CGameEffectList : public CTypedPtrList<CPtrList, CGameEffect*> {
public:
    // Records a list reads at most from one block: more than any creature
    // carries, few enough that no block can make a list cost much memory.
    static constexpr DWORD MAX_RECORDS = 4096;
    static constexpr DWORD STORED_SIZE = sizeof(CGameEffectBase);
    static constexpr DWORD ENTRY_SIZE = sizeof(ITEM_EFFECT);

    // Nodes come in blocks of NODE_BLOCK: a creature's effects share one
    // block, so that a pass walks nodes that lie together.
    static constexpr int NODE_BLOCK = 64;

    CGameEffectList() : CTypedPtrList(NODE_BLOCK), m_posNext(nullptr), m_posCurrent(nullptr), m_repass(FALSE) {}
    // Deletes every effect.
    ~CGameEffectList() override;
    CGameEffectList(const CGameEffectList&) = delete;
    CGameEffectList& operator=(const CGameEffectList&) = delete;

    // One pass: each effect's timing check and apply, in order; done effects
    // are deleted. FALSE when an effect answered FALSE: the effects after it
    // are not run in this pass (those already done still go).
    BOOL Process(CGameSprite* pSprite);
    // Whether any effect has reached its end tick.
    BOOL AnyDue() const;
    // Deletes every effect of the opcode (its low 16 bits) and, unless
    // nParam2 is -1, of that parameter 2, but for the one at posCurrent.
    void RemoveAllOfType(DWORD nOpcode, POSITION posCurrent, LONG nParam2);
    void RemoveAllOfType(DWORD nOpcode, LONG nParam2) { RemoveAllOfType(nOpcode, nullptr, nParam2); }
    // Deletes every effect whose source resource is the named one (without
    // regard to case), but for the one being run, which is marked done.
    void RemoveAllFromSource(LPCSTR szSource);
    // Deletes the first effect that is the same as the given one (not
    // strictly: the source point and object may differ); TRUE when one was.
    BOOL RemoveMatching(const CGameEffect& cEffect);
    // Adds nValue to parameter 1 of every effect of the opcode, or with
    // bAdd FALSE sets it; TRUE.
    BOOL SetParam1ForOpcode(DWORD nOpcode, LONG nValue, BOOL bAdd);
    BOOL AddToParam1ByOpcode(DWORD nOpcode, LONG nValue, BOOL bAdd) { return SetParam1ForOpcode(nOpcode, nValue, bAdd); }
    // Deletes every effect but the one at posCurrent that qualifies: with
    // bDispellableOnly only the dispellable ones, with bLevelCheck only those
    // the roll beats (above 50 + 5 x (casting level - dispel level), as a
    // byte). The running pass stops after the current effect.
    void Dispel(POSITION posCurrent, BOOL bDispellableOnly, BOOL bLevelCheck, BYTE nRoll, BYTE nDispelLevel);
    // Deletes every effect and empties the list.
    void ClearAll();

    // The effects (with bMode9Only only those of timing mode 9) in list
    // order as stored records (bStored) or item entries, in a new buffer
    // owned by the caller (delete[]); the size in bytes. 0 and *ppData
    // untouched when there is nothing to write. The entry form keeps the
    // timing mode only: dispel and resistance flags are not written.
    DWORD Marshal(BYTE** ppData, BOOL bStored, BOOL bMode9Only) const;
    // Appends the effects of a block of stored records (bStored) or item
    // entries. Whole records only, and at most MAX_RECORDS of them: what is
    // left over is dropped with a line in the log. Records of an opcode
    // without a class are skipped; opcodes 54 and 166 aimed at target type 9
    // (and, stored, 1) are dropped. Entries are given to their owner once
    // added (CGameEffect::OnLoadFromItemEffect). The number of effects added.
    DWORD Unmarshal(const BYTE* pData, DWORD nSize, CGameSprite* pOwner, BOOL bStored);

    // During a pass: the entry run next and the one being run; none outside.
    POSITION m_posNext;
    POSITION m_posCurrent;
    // An effect asked for another pass during the last Process.
    BOOL m_repass;

private:
    // Takes the entry out, keeping the pass's positions on live entries, and
    // deletes its effect.
    void RemoveEntry(POSITION pos);
};
