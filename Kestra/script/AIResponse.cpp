/*
 * Keeps the actions of a response and the weighted set from which one response is drawn, and moves
 * both to and from tagged text. A set cuts its text into RE blocks, and each response cuts its own
 * body into AC blocks. Lists hold pointers to objects of their own, so copying a response or a set
 * clones what it contains. AddResponse keeps the weight total in step with the list, and
 * PickResponse draws against that total.
 */
#include "script/AIResponse.h"

#include "AfxFile.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "script/compiler/AIScriptText.h"

namespace {

// Sums of 16-bit weights wrap like the 32-bit registers they were made for,
// without the undefined behaviour of signed overflow.
LONG AddWrapping(LONG nSum, LONG nAdd) {
    // Unsigned addition wraps by definition: 2147483647 + 1 comes back as -2147483648.
    return static_cast<LONG>(static_cast<DWORD>(nSum) + static_cast<DWORD>(nAdd));
}

}  // namespace

// -1 stands for "not set" in all four fields; Append fills exactly the fields that still hold it.
CAIResponse::CAIResponse() : m_nWeight(-1), m_nResponseIndex(-1), m_nBlockIndex(-1), m_nScriptSlot(-1) {}

CAIResponse::~CAIResponse() {}

// Clones the actions and takes the weight. The response index, block index and script slot keep
// their former values. Without the self test, DeleteAll would destroy the source before it is
// copied.
CAIResponse& CAIResponse::operator=(const CAIResponse& cOther) {
    if (this != &cOther) {
        m_actions.DeleteAll();
        for (POSITION pos = cOther.m_actions.GetHeadPosition(); pos != nullptr;) {
            AddAction(*cOther.m_actions.GetNext(pos));
        }
        m_nWeight = cOther.m_nWeight;
    }
    return *this;
}

void CAIResponse::AddAction(const CAIAction& cAction) { m_actions.AddTail(new CAIAction(cAction)); }

// Adds clones behind the present actions, and takes over a number only where this response has
// none yet. After several appends the weight is therefore that of the first one, unless it was -1.
// Appending a response to itself adds no actions, because a walk over a list that grows at its
// tail would not end.
void CAIResponse::Append(const CAIResponse& cOther) {
    if (this != &cOther) {
        for (POSITION pos = cOther.m_actions.GetHeadPosition(); pos != nullptr;) {
            AddAction(*cOther.m_actions.GetNext(pos));
        }
    }
    // Both arrays must list the fields in the same order, as they are paired by index.
    SHORT* aMine[] = {&m_nWeight, &m_nResponseIndex, &m_nBlockIndex, &m_nScriptSlot};
    const SHORT aTheirs[] = {cOther.m_nWeight, cOther.m_nResponseIndex, cOther.m_nBlockIndex, cOther.m_nScriptSlot};
    for (int i = 0; i < 4; ++i) {
        if (*aMine[i] == -1) {
            *aMine[i] = aTheirs[i];
        }
    }
}

void CAIResponse::RemoveActions(SHORT nId) {
    for (POSITION pos = m_actions.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on before the node is removed, so the walk continues from a node that
        // still exists.
        POSITION posAt = pos;
        CAIAction* pAction = m_actions.GetNext(pos);
        if (pAction->IsAction(nId)) {
            m_actions.RemoveAt(posAt);
            delete pAction;
        }
    }
}

BOOL CAIResponse::ContainsAction(SHORT nId) const {
    for (POSITION pos = m_actions.GetHeadPosition(); pos != nullptr;) {
        if (m_actions.GetNext(pos)->IsAction(nId)) {
            return TRUE;
        }
    }
    return FALSE;
}

// The emptiness test must come first, as an empty list has no tail to ask.
BOOL CAIResponse::EndsWithAction(SHORT nId) const { return !m_actions.IsEmpty() && m_actions.GetTail()->IsAction(nId); }

void CAIResponse::WriteToString(CString& sText) const {
    // No line end follows the weight: it runs up to the next tag. A response of weight 100 without
    // actions is written as RE, line end, 100RE, line end, and Read gets 100 as its body.
    sText.AppendFormat("RE\n%d", m_nWeight);
    for (POSITION pos = m_actions.GetHeadPosition(); pos != nullptr;) {
        m_actions.GetNext(pos)->WriteToString(sText);
    }
    sText += "RE\n";
}

void CAIResponse::WriteToFile(CFile& cFile) const {
    CString sText;
    WriteToString(sText);
    WriteStringToFile(cFile, sText);
}

// Fills this object as it goes, so a failure leaves the weight and the actions read so far.
// CAIResponseSet::Read copes by reading into a local response that it drops.
BOOL CAIResponse::Read(const CAITextSpan& cBody) {
    // The weight leads the body, followed by the first action's tag or by
    // nothing. A response without actions keeps its weight too, whatever its
    // number of digits: an empty response is how a script gives the chance
    // that nothing happens, and that chance must not vanish at 100.
    m_nWeight = static_cast<SHORT>(ParseDecimal(cBody.GetText(), cBody.GetLength()));
    CAITextSpan cRest(cBody);
    for (;;) {
        CAITextSpan cAction;
        CAITextSpan::ECut eCut = cRest.CutBlock("AC\n", 3, cAction);
        if (eCut == CAITextSpan::CUT_OPEN) {
            PlatformLog("Script response refused: an action lacks its closing tag");
            return FALSE;
        }
        if (eCut == CAITextSpan::CUT_NONE || cAction.IsEmpty()) {
            return TRUE;
        }
        CAIAction* pAction = new CAIAction();
        // The action is not in the list yet, so a failed one must be deleted here.
        if (!pAction->Read(cAction)) {
            delete pAction;
            return FALSE;
        }
        m_actions.AddTail(pAction);
    }
}

CAIResponseSet::CAIResponseSet() : m_nTotalWeight(0) {}

CAIResponseSet::~CAIResponseSet() { DeleteAll(); }

void CAIResponseSet::DeleteAll() {
    while (!IsEmpty()) {
        delete RemoveHead();
    }
}

// Stores a clone; the caller keeps its own response. The total has to change with the list, or the
// draws in PickResponse no longer fit the weights.
void CAIResponseSet::AddResponse(const CAIResponse& cResponse) {
    CAIResponse* pCopy = new CAIResponse();
    *pCopy = cResponse;
    AddTail(pCopy);
    m_nTotalWeight = AddWrapping(m_nTotalWeight, cResponse.m_nWeight);
}

// Expects an empty set: the total is taken over, not added, while the copies go behind the
// responses already present.
void CAIResponseSet::Copy(const CAIResponseSet& cOther) {
    m_nTotalWeight = cOther.m_nTotalWeight;
    for (POSITION pos = cOther.GetHeadPosition(); pos != nullptr;) {
        CAIResponse* pCopy = new CAIResponse();
        *pCopy = *cOther.GetNext(pos);
        AddTail(pCopy);
    }
}

// Two responses of weight 50 give a total of 100 and draws 0 to 99: the first wins 0 to 50, the
// second 51 to 99. A total of 0 skips the division and draws 0, so a single response of weight 0
// is still chosen. The result stays owned by the set.
CAIResponse* CAIResponseSet::PickResponse() {
    // The first response wins draws 0..w1, the i-th the draws after the
    // sum of the weights before it up to the sum including its own.
    LONG nDraw = m_nTotalWeight == 0 ? 0 : WinRand() % m_nTotalWeight;
    LONG nSum = 0;
    SHORT nCount = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CAIResponse* pResponse = GetNext(pos);
        nCount = static_cast<SHORT>(nCount + 1);
        nSum = AddWrapping(nSum, pResponse->m_nWeight);
        if (nSum >= nDraw) {
            // The index is the position in the set counted from 1, and is written into the set's
            // own response.
            pResponse->m_nResponseIndex = nCount;
            return pResponse;
        }
    }
    // Reached by an empty set, or when negative weights keep the sum below the draw.
    return nullptr;
}

void CAIResponseSet::WriteToString(CString& sText) const {
    sText += "RS\n";
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        GetNext(pos)->WriteToString(sText);
    }
    sText += "RS\n";
}

void CAIResponseSet::WriteToFile(CFile& cFile) const {
    CString sText;
    WriteToString(sText);
    WriteStringToFile(cFile, sText);
}

BOOL CAIResponseSet::Read(const CAITextSpan& cBody) {
    CAITextSpan cRest(cBody);
    for (;;) {
        CAITextSpan cResponse;
        CAITextSpan::ECut eCut = cRest.CutBlock("RE\n", 3, cResponse);
        if (eCut == CAITextSpan::CUT_OPEN) {
            PlatformLog("Script response set refused: a response lacks its closing tag");
            return FALSE;
        }
        if (eCut == CAITextSpan::CUT_NONE || cResponse.IsEmpty()) {
            return TRUE;
        }
        CAIResponse cRead;
        if (!cRead.Read(cResponse)) {
            return FALSE;
        }
        AddResponse(cRead);
    }
}
