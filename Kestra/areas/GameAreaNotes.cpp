#include "areas/GameAreaNotes.h"

#include <cstring>
#include <new>

CGameAreaNotes::CGameAreaNotes() : m_lstNotes(10) {}

CGameAreaNotes::~CGameAreaNotes() { RemoveAll(); }

BOOL CGameAreaNotes::AddNote(const CAreaFileNote& cNote) {
    CAreaFileNote* pNote = new (std::nothrow) CAreaFileNote(cNote);
    if (pNote == nullptr) return FALSE;
    m_lstNotes.AddTail(pNote);
    return TRUE;
}

void CGameAreaNotes::Marshal(BYTE* pBuffer, DWORD& nPosition) const {
    POSITION pos = m_lstNotes.GetHeadPosition();
    while (pos != nullptr) {
        memcpy(pBuffer + nPosition, m_lstNotes.GetNext(pos), sizeof(CAreaFileNote));
        nPosition += sizeof(CAreaFileNote);
    }
}

void CGameAreaNotes::RemoveAll() {
    while (!m_lstNotes.IsEmpty()) delete m_lstNotes.RemoveHead();
}
