// The action record: one thing a scripted object is to do, with its actor,
// target and third object, three integers, a point and two strings. It is the
// unit of a script's responses, of a scripted object's action queue and of the
// messages that carry actions between machines. What each parameter means
// depends on the action id.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "script/AIObjectType.h"

class CAITextSpan;
class CFile;
class CGameAIBase;

class CAIAction {
public:
    // Id 0, the three objects WILDCARD, integers 0, strings empty, point (0, 0).
    // This and the point action are made in the header: orders queue them
    // by the dozen.
    CAIAction() : m_nId(0), m_nParam1(0), m_nParam2(0), m_nParam3(0), m_ptParam{0, 0}, m_dwFlags(0) {}
    // An action at a target, with its three integers.
    CAIAction(SHORT nId, const CAIObjectType& cTarget, LONG nParam1, LONG nParam2, LONG nParam3);
    // An action at a point, with its first two integers.
    CAIAction(SHORT nId, const POINT& ptParam, LONG nParam1, LONG nParam2)
        : m_nId(nId), m_nParam1(nParam1), m_nParam2(nParam2), m_nParam3(0), m_ptParam(ptParam), m_dwFlags(0) {}
    // An action that bodies build: the id and its first integer, the rest
    // as the empty action has it.
    static CAIAction CAIActionWithParam(SHORT nId, LONG nParam1);
    CAIAction(const CAIAction& cOther) = default;
    CAIAction& operator=(const CAIAction& cOther) = default;
    ~CAIAction();

    // The empty action that readers and the scripted object reset to.
    static const CAIAction EMPTY_ACTION;

    BOOL IsAction(SHORT nId) const { return m_nId == nId; }

    void SetActor(const CAIObjectType& cActor) { m_actor = cActor; }
    void SetTarget(const CAIObjectType& cTarget) { m_target = cTarget; }
    void SetThird(const CAIObjectType& cThird) { m_third = cThird; }
    void SetPoint(const POINT& pt) { m_ptParam = pt; }
    void SetParam1(LONG n) { m_nParam1 = n; }
    void SetParam2(LONG n) { m_nParam2 = n; }
    void SetParam3(LONG n) { m_nParam3 = n; }
    void SetString1(const CString& s) { m_sParam1 = s; }
    void SetString2(const CString& s) { m_sParam2 = s; }
    const CAIObjectType& GetTarget() const { return m_target; }
    const CAIObjectType& GetThird() const { return m_third; }
    LONG GetParam1() const { return m_nParam1; }
    LONG GetParam2() const { return m_nParam2; }
    LONG GetParam3() const { return m_nParam3; }
    CString GetString1() const { return m_sParam1; }
    CString GetString2() const { return m_sParam2; }

    // Resolves actor, target and third object relative to the caller, in
    // that order.
    void Decode(CGameAIBase* pCaller);

    // The AC block of compiled script text.
    void WriteToString(CString& sText) const;
    void WriteToFile(CFile& cFile) const;
    // Reads the body of an AC block; FALSE for a body without its three
    // object blocks or with a broken one, or with an unclosed string.
    BOOL Read(const CAITextSpan& cBody);

    SHORT m_nId;
    CAIObjectType m_actor;
    CAIObjectType m_target;
    CAIObjectType m_third;
    LONG m_nParam1;
    LONG m_nParam2;
    LONG m_nParam3;
    CString m_sParam1;
    CString m_sParam2;
    POINT m_ptParam;
    // Used by the scripted object while it runs the action; not part of the text.
    DWORD m_dwFlags;
};

// The actions of a response, or a scripted object's action queue. The list
// owns its actions: it deletes them when it is emptied or destroyed.
class CAIActionList : public CTypedPtrList<CPtrList, CAIAction*> {
public:
    CAIActionList() = default;
    ~CAIActionList() override;
    // Deletes every action and empties the list.
    void DeleteAll();
};
