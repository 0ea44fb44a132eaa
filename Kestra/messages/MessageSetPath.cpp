// The body of the found-path message ('C' 49); its run stands with the
// other walking messages.
#include "messages/MessageSprite.h"
#include "objects/GameObjectArray.h"

#include "ObjectMessageBody.h"

namespace {

constexpr int RESREF_LENGTH = 8;

// A valid key runs from 0 to CELL_KEY_COUNT - 1.
BOOL IsCellKey(LONG n) { return n >= 0 && n < CMessageSetPath::CELL_KEY_COUNT; }

}  // namespace

CMessageSetPath::CMessageSetPath()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_sArea("NO_AREA"),
      m_nStartCell(0),
      m_pSteps(nullptr),
      m_nSteps(0),
      m_bFlag(0),
      m_ptDest{0, 0} {}

void CMessageSetPath::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        // The name is sent as a length and its characters, without a terminator. One of ten
        // characters is cut to its first eight, the most the reader accepts.
        const int nLength = m_sArea.GetLength() < RESREF_LENGTH ? m_sArea.GetLength() : RESREF_LENGTH;
        w.Byte(static_cast<BYTE>(nLength));
        w.Bytes(static_cast<LPCSTR>(m_sArea), static_cast<size_t>(nLength));
        w.Dword(static_cast<DWORD>(m_nStartCell));
        w.Word(static_cast<WORD>(m_nSteps));
        // A byte sent as a word, which is why the reader checks it against 0xFF before narrowing
        // it again.
        w.Word(m_bFlag);
        w.Dword(static_cast<DWORD>(m_ptDest.x));
        w.Dword(static_cast<DWORD>(m_ptDest.y));
        for (SHORT i = 0; i < m_nSteps; i++) w.Dword(static_cast<DWORD>(m_pSteps[i]));
    });
}

BOOL CMessageSetPath::Unmarshal(const BYTE* pData, DWORD nSize) {
    // Frees the steps of an earlier read and leaves a valid empty path in case this body is
    // refused.
    delete[] m_pSteps;
    m_pSteps = nullptr;
    m_nSteps = 0;
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Path", [this](CReader& r) -> BOOL {
        BYTE nLength = 0;
        // One zeroed byte more than the longest name, so that even eight characters end in a null.
        char szArea[RESREF_LENGTH + 1] = {};
        SHORT nSteps = 0;
        SHORT nIndex = 0;
        if (!r.ReadByte(nLength) || nLength > RESREF_LENGTH || !r.ReadBytes(szArea, nLength) ||
            !ObjectMessageBody::ReadLong(r, m_nStartCell) || !ObjectMessageBody::ReadShort(r, nSteps) ||
            !ObjectMessageBody::ReadShort(r, nIndex) || !ObjectMessageBody::ReadLong(r, m_ptDest.x) ||
            !ObjectMessageBody::ReadLong(r, m_ptDest.y) || !IsCellKey(m_nStartCell)) {
            return FALSE;
        }
        m_sArea = szArea;
        // The walk reads the steps from the index on: it must stay within
        // them, and the count must be what the body holds before anything
        // is made of it.
        const SHORT nHeld = nSteps > 0 ? nSteps : 0;
        // With three steps the index may be 0 to 3, and exactly 12 bytes must remain.
        if (nIndex < 0 || nIndex > nHeld || nIndex > 0xFF || r.GetRemaining() != 4 * static_cast<DWORD>(nHeld)) {
            return FALSE;
        }
        m_bFlag = static_cast<BYTE>(nIndex);
        if (nHeld == 0) return TRUE;
        // The member holds the array before the keys are checked, so a bad key does not lose the
        // allocation.
        m_pSteps = new LONG[static_cast<size_t>(nHeld)];
        m_nSteps = nHeld;
        for (SHORT i = 0; i < nHeld; i++) {
            if (!ObjectMessageBody::ReadLong(r, m_pSteps[i]) || !IsCellKey(m_pSteps[i])) return FALSE;
        }
        return TRUE;
    });
}
