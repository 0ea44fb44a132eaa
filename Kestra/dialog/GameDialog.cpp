// Reading dialogs into states and replies, their conditions, and picking an
// opening text.
#include "dialog/GameDialog.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIScriptFile.h"

namespace {

// Turns the bytes of a dialog resource into entries that own their replies, with conditions and
// actions compiled from script text. LoadDialog finds the bytes and Unmarshal works in two passes:
// it first checks the tables and indexes it will use, then builds, so a refused dialog leaves no
// entries behind. CTextCompiler caches compiled scripts during the build. FetchStartingText uses
// the result at once, while a running conversation works on the same two arrays: m_aEntries owns
// the entries in file order, and m_aSortedEntries holds the same pointers in the order in which an
// opening state is sought.
constexpr char DIALOG_SIGNATURE[] = "DLG V1.0";
// In an index field this value means that no text is named. It is also the largest DWORD, which is
// what puts such states last in m_aSortedEntries.
constexpr DWORD NO_INDEX = 0xFFFFFFFFu;
// The most script bytes one read compiles (each span of the file once):
// far more than any conversation has, far less than a hostile file could
// make of overlapping texts.
constexpr DWORD MAX_TEXT_BYTES = 4 * 1024 * 1024;

// The dialogs whose refusal was logged (update thread only).
std::set<std::string> s_setReported;

// The raw records are filled field by field with ReadDword, so the order of the reads in Unmarshal
// must follow the file, while padding in these structs has no effect.
struct SRawState {
    DWORD strText;
    // The replies of a state are a run that stops before nFirstReply + nReplies: 5 and 3 mean
    // replies 5, 6 and 7. The runs of different states may overlap.
    DWORD nFirstReply;
    DWORD nReplies;
    DWORD nStartingCondition;
};

struct SRawReply {
    DWORD dwFlags;
    DWORD strText;
    DWORD strJournal;
    // nTrigger and nAction count only when dwFlags carries the matching flag. Without it they may
    // hold anything and are not checked.
    DWORD nTrigger;
    DWORD nAction;
    BYTE aNextDialog[CRESREF_SIZE];
    // An index into the states of the dialog named by aNextDialog, which may be another file, so
    // its range is not checked during the read. EnterState refuses one that is out of range.
    DWORD nNextState;
};

struct SRawText {
    DWORD nOffset;
    DWORD nLength;
};

// The header fields after the signature.
struct SHeader {
    DWORD nStates, nStatesOffset, nReplies, nRepliesOffset;
    DWORD nStartOffset, nStarts, nTriggersOffset, nTriggers, nActionsOffset, nActions;
};

BOOL IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Leading blanks go in either case, trailing ones only with bRight. A string of nothing but blanks
// comes back empty, as nStart stops at nEnd.
CString Trimmed(const CString& s, BOOL bRight) {
    int nStart = 0;
    int nEnd = s.GetLength();
    while (nStart < nEnd && IsBlank(s[nStart])) nStart++;
    while (bRight && nEnd > nStart && IsBlank(s[nEnd - 1])) nEnd--;
    return s.Mid(nStart, nEnd - nStart);
}

// Compiles each text of a table once per read; replies and states that
// name the same entry, or entries that share the same bytes, take copies.
class CTextCompiler {
public:
    // Keeps references only: the compiler, the reader with its bytes, and the text table must all
    // outlive this object.
    CTextCompiler(CAIScriptFile& cCompiler, const CReader& cReader, const std::vector<SRawText>& aTexts)
        : m_cReader(cReader), m_aTexts(aTexts), m_cCompiler(cCompiler) {}

    // Precondition: nIndex lies inside the table. ReadTexts has already checked that the span lies
    // inside the bytes, and the length is passed because the text has no terminator of its own in
    // the file.
    CString Text(DWORD nIndex) const {
        const SRawText& t = m_aTexts[nIndex];
        return CString(reinterpret_cast<const char*>(m_cReader.GetPointer(t.nOffset, t.nLength)), static_cast<int>(t.nLength));
    }
    void Condition(DWORD nIndex, CAICondition& cOut, BOOL bEmptyIsNever) {
        // The key does not include bEmptyIsNever, so one object must be used with one value of it
        // throughout: cStarts passes TRUE and cTriggers FALSE. Mixed use would hand back whichever
        // form was compiled first.
        auto it = m_mapConditions.find(Key(nIndex));
        if (it == m_mapConditions.end()) {
            CString sText = nIndex == NO_INDEX ? CString(CGameDialog::NEVER_CONDITION)
                                               : CGameDialog::NormalizeScript(Text(nIndex));
            if (bEmptyIsNever && sText.IsEmpty()) sText = CGameDialog::NEVER_CONDITION;
            m_cCompiler.ParseConditionString(sText);
            std::unique_ptr<CAICondition> pCompiled(new CAICondition());
            // The result is taken out of the compiler at once, because the next parse goes through
            // the same compiler. If the parse left no condition, an empty one is cached, so the
            // text is not parsed again.
            if (m_cCompiler.m_pCondition != nullptr) pCompiled->Append(*m_cCompiler.m_pCondition);
            it = m_mapConditions.emplace(Key(nIndex), std::move(pCompiled)).first;
        }
        // This adds to cOut and does not clear it, so callers pass the condition of an entry or
        // reply they have just created. Response, by contrast, assigns.
        cOut.Append(*it->second);
    }
    void Response(DWORD nIndex, CAIResponse& cOut) {
        auto it = m_mapResponses.find(Key(nIndex));
        if (it == m_mapResponses.end()) {
            const CString sText = nIndex == NO_INDEX ? CString("\n") : CGameDialog::NormalizeScript(Text(nIndex));
            m_cCompiler.ParseResponseString(sText);
            std::unique_ptr<CAIResponse> pCompiled(new CAIResponse());
            if (m_cCompiler.m_pResponse != nullptr) *pCompiled = *m_cCompiler.m_pResponse;
            it = m_mapResponses.emplace(Key(nIndex), std::move(pCompiled)).first;
        }
        cOut = *it->second;
    }

private:
    // The bytes a text names (no text: a key no span has).
    typedef std::pair<DWORD, DWORD> TKey;
    TKey Key(DWORD nIndex) const {
        // Two indexes with the same offset and length give the same key: if texts 2 and 7 both
        // name offset 400, length 30, the second request finds what the first compiled.
        return nIndex == NO_INDEX ? TKey(NO_INDEX, NO_INDEX) : TKey(m_aTexts[nIndex].nOffset, m_aTexts[nIndex].nLength);
    }

    const CReader& m_cReader;
    const std::vector<SRawText>& m_aTexts;
    CAIScriptFile& m_cCompiler;
    std::map<TKey, std::unique_ptr<CAICondition>> m_mapConditions;
    std::map<TKey, std::unique_ptr<CAIResponse>> m_mapResponses;
};

// Reads a text table; the reason it is refused, or empty.
CString ReadTexts(CReader& cReader, DWORD nOffset, DWORD nCount, const char* szWhat, std::vector<SRawText>& aTexts) {
    CString sWhy;
    aTexts.clear();
    // A table of nothing reads nothing, so its offset may be anything.
    if (nCount == 0) return sWhy;
    // The room for the whole table is checked before the resize, so a made-up count cannot ask for
    // more memory than the file size warrants.
    if (!cReader.HasRoomFor(nOffset, nCount, CGameDialog::TEXT_ENTRY_SIZE)) {
        sWhy.Format("a table of %u %s past its end", nCount, szWhat);
        return sWhy;
    }
    aTexts.resize(nCount);
    cReader.Seek(nOffset);
    for (DWORD i = 0; i < nCount; i++) {
        cReader.ReadDword(aTexts[i].nOffset);
        cReader.ReadDword(aTexts[i].nLength);
        // Every text of the table is checked, even one that nothing names, so a single bad span
        // refuses the dialog.
        if (!cReader.HasRoom(aTexts[i].nOffset, aTexts[i].nLength)) {
            sWhy.Format("the text of %s %u lies past its end", szWhat, i);
            return sWhy;
        }
    }
    return sWhy;
}

// Adds the bytes of text nIndex to what a read compiles, once per span.
void AddReached(const std::vector<SRawText>& aTexts, DWORD nIndex, std::set<std::pair<DWORD, DWORD>>& setSpans,
                ULONGLONG& nBytes) {
    if (nIndex == NO_INDEX || nIndex >= aTexts.size()) return;
    // The insertion tells whether the span is new. Spans of 30, 30 (the same one again) and 50
    // bytes add up to 80. The sum is 64 bits wide so that many long, overlapping spans cannot wrap
    // it.
    if (setSpans.emplace(aTexts[nIndex].nOffset, aTexts[nIndex].nLength).second) nBytes += aTexts[nIndex].nLength;
}

CString CheckIndex(DWORD nIndex, DWORD nCount, const char* szWhat, DWORD nOwner) {
    CString sWhy;
    // NO_INDEX passes, as it means no text. Otherwise the index must be below the count: with 3
    // triggers, 0 to 2 pass, and 3 is reported as "3 of 3".
    if (nIndex != NO_INDEX && nIndex >= nCount) sWhy.Format("reply %u names %s %u of %u", nOwner, szWhat, nIndex, nCount);
    return sWhy;
}

}  // namespace

// Puts each call on a line of its own, ending a line after each closing parenthesis and dropping
// the blanks before the next call: "  A(1)  B(2) " becomes "A(1)\nB(2)\n". A tail with no
// parenthesis is kept as a last line. Blank text gives an empty result, which Condition relies on
// to find empty starting conditions.
CString CGameDialog::NormalizeScript(const CString& sText) {
    CString sResult;
    CString sRest = Trimmed(sText, TRUE);
    while (!sRest.IsEmpty()) {
        const int nClose = sRest.Find(')');
        if (nClose < 0) {
            sResult += sRest + "\n";
            break;
        }
        sResult += sRest.Left(nClose + 1) + "\n";
        sRest = Trimmed(sRest.Mid(nClose + 1), FALSE);
    }
    return sResult;
}

// ---- Replies and states ----

CGameDialogReply::CGameDialogReply()
    : m_dwFlags(0),
      m_strText(-1),
      m_strJournalEntry(-1),
      m_nNextEntryIndex(0),
      m_pDisplayLine(nullptr),
      m_bNoTextShown(FALSE),
      m_nShownNumber(NOT_SHOWN) {}

BOOL CGameDialogReply::IsValid(CGameAIBase* pCreature) {
    // A reply without a trigger is always offered. The trigger of any other is evaluated anew at
    // each call, against an empty list of events, so the answer can change between two showings of
    // a state.
    if ((m_dwFlags & CGAMEDIALOGREPLY_HAS_TRIGGER) == 0) return TRUE;
    CAICondition cNoEvents;
    return m_trigger.Hold(cNoEvents, pCreature);
}

CGameDialogEntry::CGameDialogEntry()
    : m_strText(-1), m_bReplyTaken(FALSE), m_nStartingConditionIndex(NO_INDEX), m_nEntryIndex(0), m_bContinueShown(0) {}

CGameDialogEntry::~CGameDialogEntry() {
    // The entry is itself the array of its replies and owns them.
    for (int i = 0; i < GetSize(); i++) delete GetAt(i);
    RemoveAll();
}

BOOL CGameDialogEntry::IsStartingConditionTrue(CGameAIBase* pCreature) {
    CAICondition cNoEvents;
    return m_startingCondition.Hold(cNoEvents, pCreature);
}

// ---- The dialog ----

CGameDialog::CGameDialog()
    : m_idProtagonist(CGameObjectArray::INVALID_INDEX),
      m_idSpeaker(CGameObjectArray::INVALID_INDEX),
      m_idUnderstudy(CGameObjectArray::INVALID_INDEX),
      m_nCurrentEntryIndex(0),
      m_bStateShown(FALSE),
      m_nChosenReply(-1),
      m_rgbProtagonistColor(0),
      m_nIdleCountdown(IDLE_COUNTDOWN),
      m_nIdleTicks(0),
      m_bInProgress(0) {}

CGameDialog::~CGameDialog() { CleanUp(); }

void CGameDialog::CleanUp() {
    m_nIdleCountdown = IDLE_COUNTDOWN;
    m_nIdleTicks = 0;
    m_bStateShown = FALSE;
    m_nCurrentEntryIndex = 0;
    m_nChosenReply = -1;
    // Only m_aEntries owns the entries. m_aSortedEntries holds the same pointers, so deleting
    // through it as well would free each one twice.
    for (int i = 0; i < m_aEntries.GetSize(); i++) delete m_aEntries[i];
    m_aEntries.RemoveAll();
    m_aSortedEntries.RemoveAll();
}

void CGameDialog::LoadDialog(const CResRef& cName, LONG idProtagonist, LONG idSpeaker) {
    // The old dialog goes first, so an empty name, a missing resource or a refused one all leave a
    // dialog without states, in which StartDialog finds nothing to open.
    CleanUp();
    m_cName = cName;
    if (cName.IsEmpty()) return;
    CResHandleDLG cHandle;
    cHandle.SetResRef(cName, FALSE, FALSE);
    const DWORD nSize = cHandle.GetDataSize();
    CString sWhy;
    if (nSize == 0) {
        sWhy = "missing or not a dialog";
    } else {
        const BYTE* pData = cHandle.Demand();
        if (pData != nullptr && !Unmarshal(pData, cHandle.GetRes()->GetResSizeActual(), idProtagonist, idSpeaker)) {
            sWhy = m_sRefusal;
        }
        // The bytes may be released only now: while Unmarshal runs, its reader and text tables
        // still point into them. The entries it builds hold compiled copies.
        cHandle.Release();
    }
    // Each talk with the same broken dialog would say it again: once a name.
    if (!sWhy.IsEmpty() && s_setReported.insert(std::string(cName.GetResRefString())).second) {
        PlatformLog("Dialog %s: %s; refused, no conversation", static_cast<LPCSTR>(cName.GetResRefString()),
                    static_cast<LPCSTR>(sWhy));
    }
}

BOOL CGameDialog::Unmarshal(const BYTE* pData, DWORD nSize, LONG idProtagonist, LONG idSpeaker) {
    // Everything that can refuse the dialog comes before the first entry is created, so a FALSE
    // return needs no undoing.
    CleanUp();
    m_sRefusal.Empty();
    if (pData == nullptr || nSize == 0) {
        m_sRefusal = "no bytes";
        return FALSE;
    }
    CReader cReader(pData, nSize);
    SHeader h{};
    CString sWhy;
    std::vector<SRawState> aStates;
    std::vector<SRawReply> aReplies;
    std::vector<SRawText> aStarts, aTriggers, aActions;
    // The 8 is the length of the signature without its terminating zero, which the file is not
    // asked to have.
    if (!cReader.Matches(0, DIALOG_SIGNATURE, 8)) {
        sWhy.Format("%u bytes that do not begin with the signature \"%s\"", nSize, DIALOG_SIGNATURE);
    } else if (nSize <= HEADER_SIZE) {
        sWhy.Format("%u bytes, too short for a dialog header and tables", nSize);
    } else {
        cReader.Seek(8);
        // The list is in file order, which changes midway: states and replies give their count
        // before their offset, the three text tables their offset before their count.
        for (DWORD* p : {&h.nStates, &h.nStatesOffset, &h.nReplies, &h.nRepliesOffset, &h.nStartOffset, &h.nStarts,
                         &h.nTriggersOffset, &h.nTriggers, &h.nActionsOffset, &h.nActions}) {
            cReader.ReadDword(*p);
        }
        if (h.nStates != 0 && !cReader.HasRoomFor(h.nStatesOffset, h.nStates, STATE_SIZE)) {
            sWhy.Format("a table of %u states past its end", h.nStates);
        } else if (h.nReplies != 0 && !cReader.HasRoomFor(h.nRepliesOffset, h.nReplies, REPLY_SIZE)) {
            sWhy.Format("a table of %u replies past its end", h.nReplies);
        }
    }
    // Each later step runs only while sWhy is empty, so the first reason found is the one
    // reported, and no step works with a table that an earlier one refused.
    if (sWhy.IsEmpty()) sWhy = ReadTexts(cReader, h.nStartOffset, h.nStarts, "starting conditions", aStarts);
    if (sWhy.IsEmpty()) sWhy = ReadTexts(cReader, h.nTriggersOffset, h.nTriggers, "reply triggers", aTriggers);
    if (sWhy.IsEmpty()) sWhy = ReadTexts(cReader, h.nActionsOffset, h.nActions, "actions", aActions);
    // Only the replies some state lists are ever shown, so only theirs are
    // checked and compiled.
    std::vector<bool> aOwned;
    if (sWhy.IsEmpty()) {
        aStates.resize(h.nStates);
        // The offset of an empty table was not checked, so there is no seek to it.
        if (h.nStates != 0) cReader.Seek(h.nStatesOffset);
        ULONGLONG nBuilt = 0;
        for (DWORD i = 0; i < h.nStates && sWhy.IsEmpty(); i++) {
            SRawState& s = aStates[i];
            cReader.ReadDword(s.strText);
            cReader.ReadDword(s.nFirstReply);
            cReader.ReadDword(s.nReplies);
            cReader.ReadDword(s.nStartingCondition);
            // As runs may overlap, the replies to build can far outnumber those in the file: 1000
            // states that all list the same 1000 replies would build a million objects. Hence the
            // running total with its own limit.
            nBuilt += s.nReplies;
            // The sum is made in 64 bits. In 32 bits a first reply of 0xFFFFFFFF with 2 replies
            // would wrap to 1 and pass; here it is 4294967297 and is refused.
            if (static_cast<ULONGLONG>(s.nFirstReply) + s.nReplies > h.nReplies) {
                sWhy.Format("state %u has replies %u to %llu of %u", i, s.nFirstReply,
                            static_cast<unsigned long long>(s.nFirstReply) + s.nReplies, h.nReplies);
            } else if (s.nStartingCondition != NO_INDEX && s.nStartingCondition >= h.nStarts) {
                sWhy.Format("state %u names starting condition %u of %u", i, s.nStartingCondition, h.nStarts);
            } else if (nBuilt > MAX_REPLIES) {
                sWhy.Format("its states list more than %u replies", MAX_REPLIES);
            }
        }
    }
    if (sWhy.IsEmpty()) {
        aOwned.assign(h.nReplies, false);
        for (const SRawState& s : aStates) {
            // These indexes are in range because the loop above has checked the run of every
            // state.
            for (DWORD n = 0; n < s.nReplies; n++) aOwned[s.nFirstReply + n] = true;
        }
        aReplies.resize(h.nReplies);
        if (h.nReplies != 0) cReader.Seek(h.nRepliesOffset);
        for (DWORD i = 0; i < h.nReplies && sWhy.IsEmpty(); i++) {
            SRawReply& r = aReplies[i];
            cReader.ReadDword(r.dwFlags);
            cReader.ReadDword(r.strText);
            cReader.ReadDword(r.strJournal);
            cReader.ReadDword(r.nTrigger);
            cReader.ReadDword(r.nAction);
            cReader.ReadBytes(r.aNextDialog, CRESREF_SIZE);
            cReader.ReadDword(r.nNextState);
            // Skipped only after all fields are read, as the reader must stand at the next record
            // whether or not this one is used.
            if (!aOwned[i]) continue;
            if ((r.dwFlags & CGAMEDIALOGREPLY_HAS_TRIGGER) != 0) {
                sWhy = CheckIndex(r.nTrigger, h.nTriggers, "trigger", i);
            }
            if (sWhy.IsEmpty() && (r.dwFlags & CGAMEDIALOGREPLY_HAS_ACTIONS) != 0) {
                sWhy = CheckIndex(r.nAction, h.nActions, "action", i);
            }
        }
    }
    // What a read compiles, texts that share their bytes counted once, is
    // bounded by what any dialog needs, not by the size of the file.
    if (sWhy.IsEmpty() && !cReader.HasFailed()) {
        std::set<std::pair<DWORD, DWORD>> setSpans;
        ULONGLONG nTextBytes = 0;
        for (const SRawState& s : aStates) AddReached(aStarts, s.nStartingCondition, setSpans, nTextBytes);
        for (DWORD i = 0; i < h.nReplies; i++) {
            // What is counted here must match what the build below compiles: the replies some
            // state lists, and of those only the texts their flags switch on.
            if (!aOwned[i]) continue;
            if ((aReplies[i].dwFlags & CGAMEDIALOGREPLY_HAS_TRIGGER) != 0) {
                AddReached(aTriggers, aReplies[i].nTrigger, setSpans, nTextBytes);
            }
            if ((aReplies[i].dwFlags & CGAMEDIALOGREPLY_HAS_ACTIONS) != 0) {
                AddReached(aActions, aReplies[i].nAction, setSpans, nTextBytes);
            }
        }
        if (nTextBytes > MAX_TEXT_BYTES) {
            sWhy.Format("texts of %llu bytes to compile, more than the %u a dialog may have",
                        static_cast<unsigned long long>(nTextBytes), MAX_TEXT_BYTES);
        }
    }
    // A read that ran past the end without breaking one of the checks above shows up only in
    // HasFailed.
    if (!sWhy.IsEmpty() || cReader.HasFailed()) {
        m_sRefusal = sWhy.IsEmpty() ? CString("a table cut short") : sWhy;
        return FALSE;
    }

    // The protagonist's name and colour, as replies repeat them.
    m_idProtagonist = idProtagonist;
    m_idSpeaker = idSpeaker;
    CVntGame* pGame = Game();
    if (pGame != nullptr && idProtagonist != CGameObjectArray::INVALID_INDEX) {
        CGameObject* pObject = nullptr;
        // The share is released only if it was obtained. A protagonist that is missing or not a
        // sprite does not stop the load.
        if (pGame->m_cObjectArray.GetShareWaiting(idProtagonist, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
            CGameObjectArray::SUCCESS) {
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
                m_sProtagonistName = pSprite->GetName();
                m_rgbProtagonistColor = pSprite->GetNameColor();
            }
            pGame->m_cObjectArray.ReleaseShare(idProtagonist, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
    }

    // One compiler serves the three caches, which stay apart because their indexes refer to
    // different tables.
    CAIScriptFile cCompiler;
    CTextCompiler cStarts(cCompiler, cReader, aStarts);
    CTextCompiler cTriggers(cCompiler, cReader, aTriggers);
    CTextCompiler cActions(cCompiler, cReader, aActions);
    for (DWORD i = 0; i < h.nStates; i++) {
        const SRawState& s = aStates[i];
        CGameDialogEntry* pEntry = new CGameDialogEntry();
        pEntry->m_strText = static_cast<LONG>(s.strText);
        for (DWORD n = 0; n < s.nReplies; n++) {
            const SRawReply& r = aReplies[s.nFirstReply + n];
            CGameDialogReply* pReply = new CGameDialogReply();
            pReply->m_dwFlags = r.dwFlags;
            // Without the flag the field keeps the -1 of the constructor, whatever the file holds
            // there.
            if ((r.dwFlags & CGAMEDIALOGREPLY_HAS_TEXT) != 0) pReply->m_strText = static_cast<LONG>(r.strText);
            if ((r.dwFlags & CGAMEDIALOGREPLY_HAS_JOURNAL) != 0) pReply->m_strJournalEntry = static_cast<LONG>(r.strJournal);
            if ((r.dwFlags & CGAMEDIALOGREPLY_HAS_TRIGGER) != 0) cTriggers.Condition(r.nTrigger, pReply->m_trigger, FALSE);
            if ((r.dwFlags & CGAMEDIALOGREPLY_HAS_ACTIONS) != 0) cActions.Response(r.nAction, pReply->m_actions);
            pReply->m_nextDialog = CResRef(r.aNextDialog);
            pReply->m_nNextEntryIndex = static_cast<LONG>(r.nNextState);
            pEntry->Add(pReply);
        }
        // TRUE gives a state with no starting condition, or with a blank one, NEVER_CONDITION.
        // Such a state is meant to be reached through the link of a reply, not to open a
        // conversation.
        cStarts.Condition(s.nStartingCondition, pEntry->m_startingCondition, TRUE);
        pEntry->m_nEntryIndex = static_cast<LONG>(i);
        pEntry->m_nStartingConditionIndex = s.nStartingCondition;
        m_aEntries.Add(pEntry);
        // Ascending by index, equal indexes in file order, none (-1) last.
        int nAt = m_aSortedEntries.GetSize();
        for (int k = 0; k < m_aSortedEntries.GetSize(); k++) {
            // The comparison is strict, so equal indexes keep file order. For states 0 to 3 with
            // conditions 2, none, 0, 2 the array ends as 2, 0, 3, 1.
            if (m_aSortedEntries[k]->m_nStartingConditionIndex > s.nStartingCondition) {
                nAt = k;
                break;
            }
        }
        m_aSortedEntries.InsertAt(nAt, pEntry);
    }
    return TRUE;
}

BOOL CGameDialog::FetchStartingText(const CResRef& cName, CGameSprite* pCreature, LONG& nIndex, CString& sText) {
    const LONG nId = pCreature != nullptr ? pCreature->GetId() : CGameObjectArray::INVALID_INDEX;
    // This replaces whatever the object held before, with the creature as both protagonist and
    // speaker.
    LoadDialog(cName, nId, nId);
    std::vector<CGameDialogEntry*> aValid;
    for (int i = 0; i < m_aSortedEntries.GetSize(); i++) {
        if (m_aSortedEntries[i]->IsStartingConditionTrue(pCreature)) aValid.push_back(m_aSortedEntries[i]);
    }
    // Also the way out when the dialog was missing or refused. nIndex and sText are then
    // unchanged.
    if (aValid.empty()) return FALSE;
    const LONG nValid = static_cast<LONG>(aValid.size());
    // A negative index asks for a random pick; one past the end wraps, so that with 3 valid states
    // an index of 5 gives the third.
    if (nIndex < 0) nIndex = WinRand() % nValid;
    if (nIndex >= nValid) nIndex %= nValid;
    CGameDialogEntry* pEntry = aValid[static_cast<size_t>(nIndex)];
    STR_RES cRes;
    sText.Empty();
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(pEntry->m_strText), cRes)) {
        sText = cRes.szText;
    }
    // No reply is chosen here, so the journal entry of the first reply is made directly; its
    // trigger and actions are not looked at.
    if (pEntry->GetSize() > 0 && (pEntry->GetAt(0)->m_dwFlags & CGAMEDIALOGREPLY_HAS_JOURNAL) != 0) {
        CVntGame* pGame = Game();
        if (pGame != nullptr) pGame->m_cJournal.AddEntry(pEntry->GetAt(0)->m_strJournalEntry, 0);
    }
    // The caller can pass the index back to get the next text: after the last of 3 it holds 3,
    // which wraps to 0 on the next call if 3 are still valid.
    nIndex++;
    return TRUE;
}
