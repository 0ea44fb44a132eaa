// Responses and response sets. A response is a weighted list of actions; a
// response set is the responses of one condition-response block, of which one
// is drawn by weight when the block fires.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "script/AIAction.h"

class CAITextSpan;
class CFile;

class CAIResponse {
public:
    // An action id that, ending a chosen response, lets the evaluation of a
    // script go on to the next block.
    static constexpr SHORT ACTION_CONTINUE = 36;

    // The four numbers -1 (unset), no actions.
    CAIResponse();
    ~CAIResponse();
    CAIResponse(const CAIResponse&) = delete;
    // Takes copies of the other's actions in place of its own, and its
    // weight; the other three numbers stay.
    CAIResponse& operator=(const CAIResponse& cOther);

    void AddAction(const CAIAction& cAction);
    // Appends copies of the other's actions; then each number still -1 takes
    // the other's value.
    void Append(const CAIResponse& cOther);
    void RemoveActions(SHORT nId);
    BOOL ContainsAction(SHORT nId) const;
    // Only the last action is looked at.
    BOOL EndsWithAction(SHORT nId) const;

    // The RE block of compiled script text.
    void WriteToString(CString& sText) const;
    void WriteToFile(CFile& cFile) const;
    // Reads the body of an RE block; FALSE for a broken action or a block
    // without its closing tag.
    BOOL Read(const CAITextSpan& cBody);

    SHORT m_nWeight;
    // 1-based position in its set, written when the response is drawn.
    SHORT m_nResponseIndex;
    // 1-based position of the block that produced it, written by the script's evaluation.
    SHORT m_nBlockIndex;
    // The script slot that produced it, written by the script pass.
    SHORT m_nScriptSlot;
    CAIActionList m_actions;
};

// The responses of one block; it owns them.
class CAIResponseSet : public CTypedPtrList<CPtrList, CAIResponse*> {
public:
    CAIResponseSet();
    ~CAIResponseSet() override;

    // Appends a copy (actions and weight) and adds its weight to the total.
    void AddResponse(const CAIResponse& cResponse);
    // Takes the other's total and appends copies of its responses.
    void Copy(const CAIResponseSet& cOther);
    void DeleteAll();
    // Draws a response by weight from the game's generator; the set keeps
    // it. None when the set is empty or the draw reaches no response.
    CAIResponse* PickResponse();

    // The RS block of compiled script text.
    void WriteToString(CString& sText) const;
    void WriteToFile(CFile& cFile) const;
    BOOL Read(const CAITextSpan& cBody);

    // The sum of the weights added through AddResponse.
    LONG m_nTotalWeight;
};
