// A compiled script: a list of condition-response blocks. Every scripted
// object owns its own scripts, so what an evaluation writes into one (trigger
// objects resolved in place, the numbers of chosen responses) belongs to that
// object alone.
#pragma once

#include <vector>

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"
#include "script/AIResponse.h"
#include "script/AITrigger.h"

class CAITextSpan;
class CFile;
class CGameAIBase;

// One block: a condition and the responses of which one is drawn when it holds.
class CAIConditionResponse {
public:
    CAIConditionResponse() = default;
    ~CAIConditionResponse() = default;
    CAIConditionResponse(const CAIConditionResponse&) = delete;
    CAIConditionResponse& operator=(const CAIConditionResponse&) = delete;

    // The CR block of compiled script text.
    void WriteToString(CString& sText) const;
    void WriteToFile(CFile& cFile) const;
    // Reads the body of a CR block into this (empty) block. A missing CO or
    // RS block leaves that part empty; an unclosed one is refused.
    BOOL Read(const CAITextSpan& cBody);

    CAICondition m_condition;
    CAIResponseSet m_responseSet;
};

class CAIScript {
public:
    // An empty script without a name.
    CAIScript();
    // Loads the compiled script of that name.
    explicit CAIScript(const CResRef& cResRef);
    ~CAIScript();
    CAIScript(const CAIScript&) = delete;
    CAIScript& operator=(const CAIScript&) = delete;

    // Drops the blocks, keeps the name and loads the compiled text of that
    // name: a game script from its own type, falling back to the player
    // script type, a player script from that type only. Without a resource
    // the script stays empty (FALSE).
    BOOL Read(const CResRef& cResRef, BOOL bPlayerScript);
    // Drops the blocks and parses compiled text. Text that is not a complete
    // script is refused whole: FALSE, a log line, and no blocks.
    BOOL ReadFromBuffer(const char* pText, DWORD nLength);
    BOOL ReadFromBuffer(const CString& sText) { return ReadFromBuffer(sText, static_cast<DWORD>(sText.GetLength())); }

    // Appends a block holding copies of the triggers and the responses.
    void AddConditionResponse(const CAICondition& cCondition, const CAIResponseSet& cResponseSet);
    // The response to carry out for the object, which the caller owns: the
    // drawn response of the first block that holds, with the responses of
    // later holding blocks appended while the responses taken end with
    // action 36. No actions when no block holds.
    CAIResponse* Evaluate(CAICondition& cPending, CGameAIBase* pObject);
    // CollectMatches over every block's condition, in order.
    void CollectMatchingTriggers(CAITriggerRefList& cMatches, const CAITrigger& cTrigger);
    void DeleteBlocks();
    // Whether an action of the id stands in a response of a block. The ids
    // are gathered on the first question after the blocks change, so that
    // asking it of every script of many objects walks none of them again.
    BOOL HoldsActionId(SHORT nId) const;

    // The whole compiled text. The file form creates or truncates the file;
    // FALSE (and a log line) when it cannot be written.
    BOOL WriteToFile(const CString& sFileName) const;
    void WriteToString(CString& sText) const;
    // A new buffer (no terminating zero) that the caller frees with
    // delete[]; the result is its length.
    DWORD WriteToBuffer(BYTE*& pBuffer) const;

    CResRef m_resRef;
    // Changed only through the methods above, which keep the action ids
    // HoldsActionId answers from.
    CTypedPtrList<CPtrList, CAIConditionResponse*> m_blocks;

private:
    // The distinct action ids of the blocks' responses, in order, while
    // m_bActionIdsKnown.
    mutable std::vector<SHORT> m_aActionIds;
    mutable BOOL m_bActionIdsKnown = FALSE;
};
