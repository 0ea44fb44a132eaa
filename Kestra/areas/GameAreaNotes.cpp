/*
 * Keeps an area's map notes as a list of records, each pointing to its text by a reference. Once
 * laid on the map, the notes also fill a grid of marker-sized cells, one note to a cell, where a
 * cell stores the note's text reference. Until then a note is found by its exact point. Changes
 * enter through SetNote, which in a session sends them as a CAreaNoteBody: the host also applies
 * them itself, while a client waits for them to come back. Apply then updates texts, records, grid
 * and markers together. Texts go through a CNoteTexts, by default the application's string table.
 */
#include "areas/GameAreaNotes.h"

#include <cstring>
#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "messages/KestraMessage.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenMapDoor.h"
#include "strings/TkTlkTable.h"
#include "video/image/TkVidCell.h"

namespace {

// The application's string table: texts of the override first.
class CTableNoteTexts : public CNoteTexts {
public:
    BOOL FetchOverride(LONG nRef, CString& sText) override {
        // References below TLK_OVERRIDE_FIRST_REF are not override texts. Callers take FALSE as
        // the sign to store a new string instead of writing over this one.
        if (g_pKestraTalvik == nullptr || static_cast<DWORD>(nRef) < TLK_OVERRIDE_FIRST_REF) return FALSE;
        STR_RES cRes;
        if (!g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nRef), cRes)) return FALSE;
        sText = cRes.szText;
        return TRUE;
    }
    CString Fetch(LONG nRef) override {
        STR_RES cRes;
        if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nRef), cRes))
            return CString();
        return cRes.szText;
    }
    void Store(LONG nRef, const CString& sText) override {
        if (g_pKestraTalvik == nullptr) return;
        STR_RES cRes;
        cRes.szText = sText;
        g_pKestraTalvik->m_cTlkTable.AddOverride(static_cast<DWORD>(nRef), cRes);
    }
    LONG StoreNew(const CString& sText) override {
        if (g_pKestraTalvik == nullptr) return -1;
        STR_RES cRes;
        cRes.szText = sText;
        return static_cast<LONG>(g_pKestraTalvik->m_cTlkTable.AddOverrideString(cRes));
    }
    void Remove(LONG nRef) override {
        if (g_pKestraTalvik != nullptr) g_pKestraTalvik->m_cTlkTable.RemoveOverride(static_cast<DWORD>(nRef));
    }
};

CTableNoteTexts s_cTableTexts;

// The area map screen, which holds the note markers.
CScreenMapDoor* MapScreen() {
    if (g_pKestraTalvik == nullptr) return nullptr;
    return dynamic_cast<CScreenMapDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MAP));
}

// Low byte first, so 0x1234 is written as 34 12. PutDword keeps the same order.
void PutWord(std::vector<BYTE>& a, WORD n) {
    a.push_back(static_cast<BYTE>(n));
    a.push_back(static_cast<BYTE>(n >> 8));
}

void PutDword(std::vector<BYTE>& a, DWORD n) {
    for (int i = 0; i < 4; i++) a.push_back(static_cast<BYTE>(n >> (8 * i)));
}

// An area name is letters, digits and "_" only.
BOOL IsPlainAreaName(const CString& s) {
    if (s.IsEmpty()) return FALSE;
    for (int i = 0; i < s.GetLength(); i++) {
        const char c = s[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return FALSE;
    }
    return TRUE;
}

}  // namespace

// ---- The message body ----

std::vector<BYTE> CAreaNoteBody::Write() const {
    // Written without the message header, in the order Read expects: name length, name, x, y, text
    // length, text, flags. Neither text has a terminator. Area "AB01" with the text "Inn" takes 1
    // + 4 + 2 + 2 + 4 + 3 + 4 = 20 bytes.
    std::vector<BYTE> a;
    const BYTE n = static_cast<BYTE>(m_sArea.GetLength());
    a.push_back(n);
    a.insert(a.end(), static_cast<LPCSTR>(m_sArea), static_cast<LPCSTR>(m_sArea) + n);
    PutWord(a, m_x);
    PutWord(a, m_y);
    const DWORD m = static_cast<DWORD>(m_sText.GetLength());
    PutDword(a, m);
    a.insert(a.end(), static_cast<LPCSTR>(m_sText), static_cast<LPCSTR>(m_sText) + m);
    PutDword(a, m_dwFlags);
    return a;
}

// Takes the whole packet and skips its header. The position and flags are read straight into the
// members, so after FALSE the body may be half filled and must not be used; sWhy then holds the
// reason.
BOOL CAreaNoteBody::Read(const BYTE* pPacket, DWORD nSize, CString& sWhy) {
    CReader r(pPacket, nSize);
    BYTE nName = 0;
    if (!r.Seek(CKestraMessage::HEADER_LENGTH) || !r.ReadByte(nName)) {
        sWhy = "short body";
        return FALSE;
    }
    // This has to precede the read into aName, which has room for MAX_AREA_NAME characters and a
    // zero.
    if (nName == 0 || nName > MAX_AREA_NAME) {
        sWhy = "area name of a wrong length";
        return FALSE;
    }
    char aName[MAX_AREA_NAME + 1] = {};
    DWORD nText = 0;
    if (!r.ReadBytes(aName, nName) || !r.ReadWord(m_x) || !r.ReadWord(m_y) || !r.ReadDword(nText)) {
        sWhy = "short body";
        return FALSE;
    }
    // The length comes from the packet, so it is held against the limit and the bytes left before
    // memory is taken for it.
    if (nText > MAX_TEXT || nText > r.GetRemaining()) {
        sWhy = "text longer than the body";
        return FALSE;
    }
    // The extra byte ends the text with a zero and keeps the buffer from being empty when nText is
    // 0.
    std::vector<char> aText(nText + 1, 0);
    if (!r.ReadBytes(aText.data(), nText) || !r.ReadDword(m_dwFlags)) {
        sWhy = "short body";
        return FALSE;
    }
    if (r.GetRemaining() != 0) {
        sWhy = "bytes after the body";
        return FALSE;
    }
    // The strings below are built up to the first zero, so one inside would silently cut the name
    // or text short.
    if (memchr(aName, 0, nName) != nullptr || memchr(aText.data(), 0, nText) != nullptr) {
        sWhy = "a zero inside a text";
        return FALSE;
    }
    m_sArea = aName;
    if (!IsPlainAreaName(m_sArea)) {
        sWhy = "an area name that is no name";
        return FALSE;
    }
    m_sText = aText.data();
    return TRUE;
}

// ---- The notes ----

CGameAreaNotes::CGameAreaNotes()
    : m_lstNotes(10),
      m_workNote{},
      m_editButtonId(-1),
      m_bSending(0),
      m_nLastButtonId(FIRST_BUTTON_BASE),
      m_bInitialized(FALSE),
      m_nGridColumns(0),
      m_nGridRows(0),
      m_cellWidth(0),
      m_cellHeight(0),
      m_pTexts(nullptr) {}

CGameAreaNotes::~CGameAreaNotes() { RemoveAll(); }

CNoteTexts* CGameAreaNotes::Texts() { return m_pTexts != nullptr ? m_pTexts : &s_cTableTexts; }

// The list holds its own copy of the record, which RemoveAll, RemoveNote, Apply or the merging in
// Initialize deletes.
BOOL CGameAreaNotes::AddNote(const CAreaFileNote& cNote) {
    CAreaFileNote* pNote = new (std::nothrow) CAreaFileNote(cNote);
    if (pNote == nullptr) return FALSE;
    m_lstNotes.AddTail(pNote);
    return TRUE;
}

// Copies the records as they lie in memory and moves nPosition past them. The caller must provide
// sizeof(CAreaFileNote) bytes for each note in the list.
void CGameAreaNotes::Marshal(BYTE* pBuffer, DWORD& nPosition) const {
    POSITION pos = m_lstNotes.GetHeadPosition();
    while (pos != nullptr) {
        memcpy(pBuffer + nPosition, m_lstNotes.GetNext(pos), sizeof(CAreaFileNote));
        nPosition += sizeof(CAreaFileNote);
    }
}

// Only the records go. Texts, grid cells and markers are left as they are.
void CGameAreaNotes::RemoveAll() {
    while (!m_lstNotes.IsEmpty()) delete m_lstNotes.RemoveHead();
}

// Scales an area point to the map and divides it into cells. With cells 10 wide on a map 105 wide
// there are 10 columns, so map x 37 falls in column 3, while 102 would be column 10 and is
// refused. FALSE also covers notes not yet laid out.
BOOL CGameAreaNotes::AreaToGrid(LONG x, LONG y, POINT& ptCell) const {
    if (!m_bInitialized || m_cellWidth <= 0 || m_cellHeight <= 0 || x < 0 || y < 0) return FALSE;
    ptCell.x = (x / MAP_SCALE) / m_cellWidth;
    ptCell.y = (y / MAP_SCALE) / m_cellHeight;
    return ptCell.x < m_nGridColumns && ptCell.y < m_nGridRows;
}

CAreaFileNote* CGameAreaNotes::FindNoteInCell(const POINT& ptCell) const {
    if (!m_bInitialized || ptCell.x < 0 || ptCell.y < 0 || ptCell.x >= m_nGridColumns || ptCell.y >= m_nGridRows)
        return nullptr;
    // The grid is stored column by column: with 6 rows, cell (2,3) is entry 2 * 6 + 3 = 15. It
    // holds a text reference, so whoever changes a note's m_textRef must change its cell too, or
    // the note is no longer found.
    const LONG nRef = m_aGrid[ptCell.x * m_nGridRows + ptCell.y];
    if (nRef == FREE_CELL) return nullptr;
    POSITION pos = m_lstNotes.GetHeadPosition();
    while (pos != nullptr) {
        CAreaFileNote* p = m_lstNotes.GetNext(pos);
        if (p->m_textRef == nRef) return p;
    }
    return nullptr;
}

// Works on m_workNote, whose text reference must be set beforehand because it goes into the cell.
// The new button number is left in m_workNote for the caller to put into the record.
void CGameAreaNotes::AddNoteButton(const POINT& ptCell) {
    // The marker itself is made by the area map screen's control factory
    // from the note's record; the notes hand out its number. The markers of
    // every area share the map's panel, so the number runs on from the
    // map's count, whichever area's notes took the last one.
    CScreenMapDoor* pMap = MapScreen();
    if (pMap != nullptr && pMap->GetLastNoteMarker() > m_nLastButtonId) m_nLastButtonId = pMap->GetLastNoteMarker();
    m_workNote.m_buttonId = ++m_nLastButtonId;
    if (pMap != nullptr) pMap->SetLastNoteMarker(m_nLastButtonId);
    Cell(ptCell) = m_workNote.m_textRef;
}

void CGameAreaNotes::ShowNewMarker() {
    if (CScreenMapDoor* pMap = MapScreen()) pMap->ShowNewNoteMarker(this);
}

SIZE CGameAreaNotes::GetMarkerSize() {
    CVidCell cMarker{CResRef(MARKER_PICTURE)};
    SIZE size = {0, 0};
    if (!cMarker.GetFrameDimensions(&size, 0, MARKER_FRAME, FALSE)) size = {0, 0};
    return size;
}

void CGameAreaNotes::Initialize(LONG nMapWidth, LONG nMapHeight) {
    if (m_bInitialized) return;
    const SIZE size = GetMarkerSize();
    if (size.cx <= 0 || size.cy <= 0) {
        PlatformLog("Area notes: the marker picture %s has no frame %d; the notes are not laid on the map",
                    MARKER_PICTURE, MARKER_FRAME);
        // m_bInitialized stays FALSE, so the notes go on being matched by exact point and a later
        // call can try again.
        return;
    }
    Initialize(size.cx, size.cy, nMapWidth, nMapHeight);
}

// Builds the grid and brings the list down to one note a cell. The first note in a cell keeps it;
// later ones are merged into its text, and their records are deleted.
void CGameAreaNotes::Initialize(LONG nCellWidth, LONG nCellHeight, LONG nMapWidth, LONG nMapHeight) {
    if (m_bInitialized) return;
    m_cellWidth = nCellWidth;
    m_cellHeight = nCellHeight;
    m_nGridColumns = nCellWidth > 0 && nMapWidth > 0 ? nMapWidth / nCellWidth : 0;
    m_nGridRows = nCellHeight > 0 && nMapHeight > 0 ? nMapHeight / nCellHeight : 0;
    m_aGrid.assign(static_cast<size_t>(m_nGridColumns) * static_cast<size_t>(m_nGridRows), FREE_CELL);
    memset(&m_workNote, 0, sizeof(m_workNote));
    // Set before the loop, because AreaToGrid, FindNoteInCell and RemoveNote all refuse to work
    // without it.
    m_bInitialized = TRUE;
    CNoteTexts* pTexts = Texts();
    POSITION pos = m_lstNotes.GetHeadPosition();
    while (pos != nullptr) {
        POSITION posThis = pos;
        // Steps pos on before the record is handled, since the record may be deleted below.
        CAreaFileNote* pNote = m_lstNotes.GetNext(pos);
        m_workNote = *pNote;
        POINT ptCell;
        // A note beyond the map has no cell: it keeps its record and gets
        // no marker.
        if (!AreaToGrid(pNote->m_x, pNote->m_y, ptCell)) continue;
        if (Cell(ptCell) == FREE_CELL) {
            AddNoteButton(ptCell);
            pNote->m_buttonId = m_workNote.m_buttonId;
            continue;
        }
        CAreaFileNote* pCellNote = FindNoteInCell(ptCell);
        CString sCellText;
        // The cell's note may still point to a text that is no override. It then gets a string of
        // its own, and record and cell take the new reference together.
        if (pCellNote != nullptr && !pTexts->FetchOverride(pCellNote->m_textRef, sCellText)) {
            sCellText = pTexts->Fetch(pCellNote->m_textRef);
            pCellNote->m_textRef = pTexts->StoreNew(sCellText);
            Cell(ptCell) = pCellNote->m_textRef;
        }
        const CString sText = pTexts->Fetch(pNote->m_textRef);
        if (pCellNote != nullptr && !sText.IsEmpty()) {
            // With FLAG_APPEND, "Inn" followed by "Closed" becomes the two lines "Inn" and
            // "Closed"; without it, only "Closed" remains.
            const CString sMerged = (pNote->m_dwFlags & FLAG_APPEND) != 0 ? sCellText + "\n" + sText : sText;
            pTexts->Store(pCellNote->m_textRef, sMerged);
        } else if (pCellNote != nullptr) {
            // A later note with an empty text stands for a removal of the note in that cell.
            RemoveNote(pCellNote->m_buttonId);
        }
        // The handled record may be the one a removal already took.
        POSITION posFound = m_lstNotes.Find(pNote);
        if (posFound != nullptr) {
            m_lstNotes.RemoveAt(posFound);
            delete pNote;
        }
        (void)posThis;
    }
}

// An empty text means removal. Without a session the change is simply applied.
void CGameAreaNotes::SetNote(const CString& sArea, WORD x, WORD y, const CString& sText, DWORD dwFlags) {
    CKestraMessage* pLayer = g_pKestraTalvik != nullptr ? &g_pKestraTalvik->m_cKestraMessage : nullptr;
    CAreaNoteBody cBody;
    cBody.m_sArea = sArea;
    cBody.m_x = x;
    cBody.m_y = y;
    cBody.m_sText = sText;
    cBody.m_dwFlags = dwFlags;
    if (pLayer != nullptr && SessionOpen()) {
        if (Hosting()) {
            // A client leaves its own notes untouched after sending. While m_bReplayingAreaNote is
            // set it applies the change instead, which keeps a received note from being sent back
            // again.
            pLayer->SendAreaNoteToAll(cBody);
        } else if (!pLayer->m_bReplayingAreaNote) {
            pLayer->SendAreaNoteToServer(cBody);
            return;
        }
    }
    Apply(x, y, sText, dwFlags);
}

void CGameAreaNotes::Apply(WORD x, WORD y, const CString& sText, DWORD dwFlags) {
    CNoteTexts* pTexts = Texts();
    if (m_bInitialized) {
        POINT ptCell;
        if (!AreaToGrid(x, y, ptCell)) {
            PlatformLog("Area note at %u,%u lies outside the area map; dropped", x, y);
            return;
        }
        CAreaFileNote* pCellNote = FindNoteInCell(ptCell);
        if (pCellNote == nullptr) {
            // Removing a note where there is none changes nothing.
            if (sText.IsEmpty()) return;
            // The work note must be complete before AddNoteButton, which reads its text reference
            // and adds the number. Only then is it copied into the list.
            m_workNote.m_x = x;
            m_workNote.m_y = y;
            m_workNote.m_dwFlags = dwFlags;
            m_workNote.m_textRef = pTexts->StoreNew(sText);
            AddNoteButton(ptCell);
            if (AddNote(m_workNote)) ShowNewMarker();
        } else if (!sText.IsEmpty()) {
            // Only the text changes: an existing note keeps its position, flags and marker, even
            // if x and y name another point of the cell.
            pTexts->Store(pCellNote->m_textRef, sText);
        } else {
            RemoveNote(pCellNote->m_buttonId);
        }
        return;
    }
    // Not laid on the map yet: notes are compared by exact x and y, and there are no cells or
    // markers to keep in step.
    POSITION pos = m_lstNotes.GetHeadPosition();
    while (pos != nullptr) {
        POSITION posThis = pos;
        CAreaFileNote* pNote = m_lstNotes.GetNext(pos);
        if (pNote->m_x != x || pNote->m_y != y) continue;
        if (sText.IsEmpty()) {
            m_lstNotes.RemoveAt(posThis);
            delete pNote;
            return;
        }
        CString sOld;
        if (pTexts->FetchOverride(pNote->m_textRef, sOld)) {
            pTexts->Store(pNote->m_textRef, sText);
        } else {
            // A text that is no override is not written over; the record moves to a new string
            // instead.
            pNote->m_textRef = pTexts->StoreNew(sText);
        }
        return;
    }
    m_workNote.m_x = x;
    m_workNote.m_y = y;
    m_workNote.m_dwFlags = dwFlags;
    m_workNote.m_textRef = pTexts->StoreNew(sText);
    AddNote(m_workNote);
}

// Sends the text being edited through SetNote at the work note's position, so clearing the text
// removes the note there.
void CGameAreaNotes::CommitEditedNote() {
    if (!m_bInitialized) return;
    SetNote(m_areaName.GetResRefString(), m_workNote.m_x, m_workNote.m_y, m_editText, 0);
}

// In a session this runs twice. The first pass sets m_bSending and goes through SetNote with an
// empty text; where that is applied, Apply calls back here, and the second pass does the removal.
// On a client TRUE can therefore mean only that the request was sent.
BOOL CGameAreaNotes::RemoveNote(LONG nButtonId) {
    if (!m_bInitialized) return FALSE;
    CAreaFileNote* pNote = nullptr;
    POSITION posNote = m_lstNotes.GetHeadPosition();
    while (posNote != nullptr) {
        POSITION posThis = posNote;
        CAreaFileNote* p = m_lstNotes.GetNext(posNote);
        if (p->m_buttonId == nButtonId) {
            pNote = p;
            // GetNext has already moved on, so the position is set back to the found record for
            // RemoveAt below.
            posNote = posThis;
            break;
        }
    }
    if (pNote == nullptr) return FALSE;
    if (SessionOpen() && !m_bSending) {
        m_bSending = 1;
        SetNote(m_areaName.GetResRefString(), pNote->m_x, pNote->m_y, CString(), 0);
        m_bSending = 0;
        // SetNote may have deleted the record, so pNote must not be touched after it.
        return TRUE;
    }
    // Marker, text and cell are all found through the record, so it is deleted last.
    RemoveMarker(nButtonId);
    Texts()->Remove(pNote->m_textRef);
    POINT ptCell;
    if (AreaToGrid(pNote->m_x, pNote->m_y, ptCell)) Cell(ptCell) = FREE_CELL;
    m_lstNotes.RemoveAt(posNote);
    delete pNote;
    return TRUE;
}

void CGameAreaNotes::RemoveMarker(LONG nButtonId) {
    if (g_pKestraTalvik == nullptr) return;
    CKestraScreenDoor* pMap = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MAP);
    CUIManager* pManager = pMap != nullptr ? pMap->GetManager() : nullptr;
    CUIPanel* pPanel = pManager != nullptr ? pManager->GetPanel(MAP_PANEL) : nullptr;
    if (pPanel == nullptr) return;
    pPanel->RemoveControl(static_cast<DWORD>(nButtonId));
    // Another player's removal reaches a map shown here: the marker's place
    // is drawn again.
    if (SessionOpen() && g_pKestraTalvik->GetActiveScreen() == pMap) pPanel->InvalidateRect(nullptr);
}

// Gives -1 when no note has that button.
LONG CGameAreaNotes::GetStrRefByButton(LONG nButtonId) const {
    POSITION pos = m_lstNotes.GetHeadPosition();
    while (pos != nullptr) {
        const CAreaFileNote* p = m_lstNotes.GetNext(pos);
        if (p->m_buttonId == nButtonId) return p->m_textRef;
    }
    return -1;
}
