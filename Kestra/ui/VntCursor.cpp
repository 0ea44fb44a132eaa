#include "ui/VntCursor.h"

#include "TkTalvik.h"

CVntCursor::CVntCursor()
    : m_bVisible(TRUE), m_bPressed(FALSE), m_nCurrentCursor(0), m_bInitialized(FALSE), m_bGreyScale(FALSE) {}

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

// The icon is drawn once the pointer images are bound.
void CVntCursor::SetCustomCursor(const CResRef& cIcon, int /*nFrame*/, BOOL bGreyScale, int /*nSequence*/) {
    m_customIcon = cIcon;
    m_bGreyScale = bGreyScale;
    SetCursor(102, TRUE);
}

void CVntCursor::SetGreyScale(BOOL bGreyScale) {
    if (m_bGreyScale == bGreyScale) return;
    m_bGreyScale = bGreyScale;
    if (g_pTalvik != nullptr) g_pTalvik->m_bPointerCurrent = FALSE;
}

void CVntCursor::CursorUpdate(CVidMode* /*pVidMode*/) {}
