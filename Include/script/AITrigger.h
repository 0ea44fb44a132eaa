// Triggers and conditions. A status trigger (id with bit 0x4000) asks the
// evaluating object about the present state of the world; an event trigger
// holds when a matching event is pending. A condition is a list of triggers
// that must all hold, except that an OR marker makes the triggers after it
// one group, of which one must hold.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "script/AIObjectType.h"

class CAITextSpan;
class CFile;
class CGameAIBase;

class CAITrigger {
public:
    // Ids of the trigger kinds that the evaluation itself knows.
    static constexpr SHORT STATUS_BIT = 0x4000;
    static constexpr SHORT OR_MARKER = 0x4089;
    // Bit of m_dwFlags: the trigger holds when its test does not.
    static constexpr DWORD FLAG_NEGATED = 0x1;

    // Object WILDCARD, flags and the other integers 0, strings empty.
    explicit CAITrigger(SHORT nId = 0, LONG nParam1 = 0);
    CAITrigger(SHORT nId, const CAIObjectType& cObject, LONG nParam1);
    CAITrigger(const CAITrigger& cOther) = default;
    CAITrigger& operator=(const CAITrigger& cOther) = default;
    ~CAITrigger();

    LONG GetParam1() const { return m_nParam1; }
    BOOL IsStatusTrigger() const { return (m_nId & STATUS_BIT) != 0; }
    BOOL IsNegated() const { return (m_dwFlags & FLAG_NEGATED) != 0; }

    // Called on a pending event: whether the script trigger waits for it.
    BOOL MatchesTrigger(const CAITrigger& cScriptTrigger) const;

    // The TR block of compiled script text.
    void WriteToString(CString& sText) const;
    void WriteToFile(CFile& cFile) const;
    // Reads the body of a TR block; FALSE for a body without its object block
    // or with a broken one, or with an unclosed string.
    BOOL Read(const CAITextSpan& cBody);

    SHORT m_nId;
    LONG m_nParam1;
    CAIObjectType m_object;
    DWORD m_dwFlags;
    LONG m_nParam2;
    LONG m_nParam3;
    CString m_sParam1;
    CString m_sParam2;
};

// Triggers that someone else owns, such as the matches a search collects.
typedef CTypedPtrList<CPtrList, CAITrigger*> CAITriggerRefList;

// The triggers of a condition in script order, or the events pending at a
// scripted object. The list owns its triggers; adding copies the argument.
class CAICondition : public CTypedPtrList<CPtrList, CAITrigger*> {
public:
    CAICondition() = default;
    ~CAICondition() override;

    void AddTrigger(const CAITrigger& cTrigger);
    // The list takes the trigger itself and deletes it in time.
    void AddTriggerOwned(CAITrigger* pTrigger);
    // Appends copies of the other's triggers, in order.
    void Append(const CAICondition& cOther);
    void DeleteAll();

    // Whether the condition holds for the object, given its pending events.
    BOOL Hold(CAICondition& cPending, CGameAIBase* pObject);
    // One trigger of the condition; event triggers have their object
    // specifier resolved against the object in place first.
    static BOOL TriggerHolds(CAITrigger& cTrigger, CAICondition& cPending, CGameAIBase* pObject);
    // The object of the first trigger with id 2, else of the first trigger,
    // else WILDCARD.
    CAIObjectType GetTriggerObject() const;
    // Appends (without copying) each of this condition's triggers that waits
    // for the given event, as MatchesTrigger decides.
    void CollectMatches(CAITriggerRefList& cMatches, const CAITrigger& cTrigger);

    // The CO block of compiled script text.
    void WriteToString(CString& sText) const;
    void WriteToFile(CFile& cFile) const;
    // Reads the body of a CO block into this (empty) condition; FALSE for a
    // broken trigger or a block without its closing tag.
    BOOL Read(const CAITextSpan& cBody);
};
