#include "ui/VntCursor.h"

#include "TkTalvik.h"

CVntCursor::CVntCursor() : m_bVisible(TRUE), m_bPressed(FALSE), m_nCurrentCursor(0), m_bInitialized(FALSE) {}

CVntCursor::~CVntCursor() {}

// The pointer images are animation cells; they are bound once the image
// classes exist.
void CVntCursor::Initialize() { m_bInitialized = TRUE; }

void CVntCursor::SetCursor(int nCursor, BOOL bForce) {
    if (nCursor == m_nCurrentCursor && !bForce) return;
    m_nCurrentCursor = nCursor;
    // The video code draws the pointer again only once told it changed.
    if (g_pTalvik != nullptr) g_pTalvik->m_bPointerCurrent = FALSE;
}

void CVntCursor::CursorUpdate(CVidMode* /*pVidMode*/) {}
