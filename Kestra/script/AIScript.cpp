/*
 * Holds a script as an ordered list of condition-response blocks, reads and writes it as nested
 * tagged text, and runs it for an object. Reading descends from the SC block through the CR blocks
 * to each condition and response set; a failure at any level leaves the script empty. Evaluate
 * walks the blocks in order and gathers the chosen actions in a new response. A table of action
 * ids is built on demand, and a change to the blocks must mark it as unknown again.
 */
#include "script/AIScript.h"

#include "res/types/TkResText.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "AfxFile.h"
#include "WinDebug.h"
#include "res/TkResTypes.h"
#include "script/compiler/AIScriptText.h"

void CAIConditionResponse::WriteToString(CString& sText) const {
    sText += "CR\n";
    // The condition goes before the responses, the order in which Read cuts them.
    m_condition.WriteToString(sText);
    m_responseSet.WriteToString(sText);
    sText += "CR\n";
}

void CAIConditionResponse::WriteToFile(CFile& cFile) const {
    CString sText;
    WriteToString(sText);
    WriteStringToFile(cFile, sText);
}

// An open tag is an error, an absent part is not. Without a CO block the condition stays empty,
// which Hold treats as true; without an RS block the set stays empty and draws nothing.
BOOL CAIConditionResponse::Read(const CAITextSpan& cBody) {
    CAITextSpan cRest(cBody);
    CAITextSpan cPart;
    CAITextSpan::ECut eCut = cRest.CutBlock("CO\n", 3, cPart);
    if (eCut == CAITextSpan::CUT_OPEN) {
        PlatformLog("Script block refused: its condition lacks its closing tag");
        return FALSE;
    }
    if (eCut == CAITextSpan::CUT_CLOSED && !m_condition.Read(cPart)) {
        return FALSE;
    }
    eCut = cRest.CutBlock("RS\n", 3, cPart);
    if (eCut == CAITextSpan::CUT_OPEN) {
        PlatformLog("Script block refused: its responses lack their closing tag");
        return FALSE;
    }
    return eCut != CAITextSpan::CUT_CLOSED || m_responseSet.Read(cPart);
}

CAIScript::CAIScript() {}

// The result of Read is not kept. After a failure the script has no blocks, but m_resRef still
// names the resource.
CAIScript::CAIScript(const CResRef& cResRef) { Read(cResRef, FALSE); }

// Old blocks go first, so each failure leaves an empty script. A player script is looked up as BS
// only; another script is tried as BCS and then, if that is not found, as BS. A BCS that loads but
// does not parse is not followed by a try at BS.
BOOL CAIScript::Read(const CResRef& cResRef, BOOL bPlayerScript) {
    DeleteBlocks();
    m_resRef = cResRef;
    if (cResRef.IsEmpty()) {
        return FALSE;
    }
    CString sText;
    BOOL bFound = !bPlayerScript && LoadTextResource(cResRef, CRES_TYPE_BCS, sText);
    if (!bFound) {
        bFound = LoadTextResource(cResRef, CRES_TYPE_BS, sText);
    }
    return bFound && ReadFromBuffer(sText);
}

CAIScript::~CAIScript() { DeleteBlocks(); }

void CAIScript::DeleteBlocks() {
    while (!m_blocks.IsEmpty()) {
        delete m_blocks.RemoveHead();
    }
    // The id table keeps its old content until HoldsActionId rebuilds it, so this flag alone marks
    // it as out of date.
    m_bActionIdsKnown = FALSE;
}

// The first call after a change walks all actions of all responses; later calls only search.
// Changing an action's id from outside does not reset the flag, so the answer would stay the old
// one.
BOOL CAIScript::HoldsActionId(SHORT nId) const {
    if (!m_bActionIdsKnown) {
        m_aActionIds.clear();
        for (POSITION posBlock = m_blocks.GetHeadPosition(); posBlock != nullptr;) {
            const CAIResponseSet& cSet = m_blocks.GetNext(posBlock)->m_responseSet;
            for (POSITION posResponse = cSet.GetHeadPosition(); posResponse != nullptr;) {
                const CAIActionList& lActions = cSet.GetNext(posResponse)->m_actions;
                for (POSITION posAction = lActions.GetHeadPosition(); posAction != nullptr;) {
                    m_aActionIds.push_back(lActions.GetNext(posAction)->m_nId);
                }
            }
        }
        // unique removes only neighbours and binary_search needs order, so the sort comes first:
        // ids 30, 7, 30 become 7, 30.
        std::sort(m_aActionIds.begin(), m_aActionIds.end());
        m_aActionIds.erase(std::unique(m_aActionIds.begin(), m_aActionIds.end()), m_aActionIds.end());
        m_bActionIdsKnown = TRUE;
    }
    return std::binary_search(m_aActionIds.begin(), m_aActionIds.end(), nId) ? TRUE : FALSE;
}

// Replaces the blocks with those in the buffer. The length is bounded by INT_MAX because the text
// span takes an int, and nullptr is refused when a length comes with it.
BOOL CAIScript::ReadFromBuffer(const char* pText, DWORD nLength) {
    DeleteBlocks();
    if (nLength > static_cast<DWORD>(INT_MAX) || (pText == nullptr && nLength != 0)) {
        PlatformLog("Compiled script refused: %u bytes", nLength);
        return FALSE;
    }
    CAITextSpan cText(pText, static_cast<int>(nLength));
    CAITextSpan cScript;
    // The script needs both SC tags. Text behind the closing one is not looked at.
    if (cText.CutBlock("SC\n", 3, cScript) != CAITextSpan::CUT_CLOSED) {
        PlatformLog("Compiled script refused: no complete SC block");
        return FALSE;
    }
    for (;;) {
        CAITextSpan cBlock;
        CAITextSpan::ECut eCut = cScript.CutBlock("CR\n", 3, cBlock);
        if (eCut == CAITextSpan::CUT_OPEN) {
            PlatformLog("Compiled script refused: a block lacks its closing tag");
            // Blocks read before the broken one are dropped too, so no part of a refused script
            // can run.
            DeleteBlocks();
            return FALSE;
        }
        if (eCut == CAITextSpan::CUT_NONE || cBlock.IsEmpty()) {
            return TRUE;
        }
        CAIConditionResponse* pBlock = new CAIConditionResponse();
        if (!pBlock->Read(cBlock)) {
            delete pBlock;
            DeleteBlocks();
            PlatformLog("Compiled script refused: block %d is broken", m_blocks.GetCount() + 1);
            return FALSE;
        }
        // The list owns the block from here on. The id table needs no reset, as DeleteBlocks has
        // marked it unknown at the start.
        m_blocks.AddTail(pBlock);
    }
}

// Condition and responses are cloned, so the caller keeps its own. Copy fits here because the new
// block's set is still empty.
void CAIScript::AddConditionResponse(const CAICondition& cCondition, const CAIResponseSet& cResponseSet) {
    CAIConditionResponse* pBlock = new CAIConditionResponse();
    pBlock->m_condition.Append(cCondition);
    pBlock->m_responseSet.Copy(cResponseSet);
    m_blocks.AddTail(pBlock);
    m_bActionIdsKnown = FALSE;
}

// Returns a new response that the caller must delete, never nullptr. If no block yields a response
// it has no actions and its indexes stay -1. Blocks behind the one that ends the walk are not
// tested, so their triggers are not evaluated either.
CAIResponse* CAIScript::Evaluate(CAICondition& cPending, CGameAIBase* pObject) {
    CAIResponse* pResult = new CAIResponse();
    SHORT nBlock = 0;
    for (POSITION pos = m_blocks.GetHeadPosition(); pos != nullptr;) {
        CAIConditionResponse* pBlock = m_blocks.GetNext(pos);
        nBlock = static_cast<SHORT>(nBlock + 1);
        if (!pBlock->m_condition.Hold(cPending, pObject)) {
            continue;
        }
        // A block that holds but draws no response is passed over as if it
        // had not held.
        CAIResponse* pChosen = pBlock->m_responseSet.PickResponse();
        if (pChosen == nullptr) {
            continue;
        }
        pResult->Append(*pChosen);
        // Append fills these indexes only while they are -1, so they are set outright to name the
        // last block used. If blocks 2 and 5 contribute, the block index ends as 5, while the
        // weight stays that of block 2.
        pResult->m_nResponseIndex = pChosen->m_nResponseIndex;
        pResult->m_nBlockIndex = nBlock;
        // The test looks at all actions gathered so far. An empty response after a CONTINUE
        // therefore lets the walk go on, while an empty one with nothing gathered ends it.
        if (!pResult->EndsWithAction(CAIResponse::ACTION_CONTINUE)) {
            break;
        }
    }
    return pResult;
}

// The list receives pointers to the script's own triggers, which are valid only as long as the
// blocks live.
void CAIScript::CollectMatchingTriggers(CAITriggerRefList& cMatches, const CAITrigger& cTrigger) {
    for (POSITION pos = m_blocks.GetHeadPosition(); pos != nullptr;) {
        m_blocks.GetNext(pos)->m_condition.CollectMatches(cMatches, cTrigger);
    }
}

void CAIScript::WriteToString(CString& sText) const {
    sText += "SC\n";
    for (POSITION pos = m_blocks.GetHeadPosition(); pos != nullptr;) {
        m_blocks.GetNext(pos)->WriteToString(sText);
    }
    sText += "SC\n";
}

BOOL CAIScript::WriteToFile(const CString& sFileName) const {
    CString sText;
    WriteToString(sText);
    CFile cFile;
    CFileException cError;
    // modeCreate empties an existing file. The text is already complete at this point.
    if (!cFile.Open(sFileName, CFile::modeCreate | CFile::modeReadWrite, &cError)) {
        PlatformLog("Compiled script not written: cannot create %s", static_cast<LPCSTR>(sFileName));
        return FALSE;
    }
    try {
        WriteStringToFile(cFile, sText);
        // Closing can fail as well as writing, so it belongs inside the try block.
        cFile.Close();
    } catch (CFileException* pError) {
        // An MFC exception caught by pointer is freed with Delete. Abort then closes the file
        // without throwing again.
        pError->Delete();
        cFile.Abort();
        PlatformLog("Compiled script not written: writing %s failed", static_cast<LPCSTR>(sFileName));
        return FALSE;
    }
    return TRUE;
}

// The caller frees the buffer with delete[]. It has no terminating zero, so the returned length is
// needed: an empty script gives 6 bytes, the two SC tags with their line ends.
DWORD CAIScript::WriteToBuffer(BYTE*& pBuffer) const {
    CString sText;
    WriteToString(sText);
    DWORD nLength = static_cast<DWORD>(sText.GetLength());
    pBuffer = new BYTE[nLength > 0 ? nLength : 1];
    memcpy(pBuffer, static_cast<LPCSTR>(sText), nLength);
    return nLength;
}
