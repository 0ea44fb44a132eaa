/*
 * Keeps the pictures, fonts and animations of a display in memory while they are needed. Bind
 * names the resource, Hold demands it and Let gives it up, with m_bHeld pairing each successful
 * demand with one release. Until Hold has succeeded, Draw refuses and the size and width queries
 * return zero, so a display can go on without a missing resource. The DisplayCommon helpers handle
 * the pointer, missing strings and the return to the active screen.
 */
#include "screens/displays/DisplayImage.h"

#include "KestraTalvik.h"
#include "TkScreen.h"
#include "ui/VntCursor.h"

#include "WinDebug.h"

// bBound tells the two failures apart: FALSE when no resource object was found, TRUE when there is
// one but its data could not be demanded.
static void LogMissing(const char* szDisplay, const char* szKind, const CResRef& cName, BOOL bBound) {
    PlatformLog("%s: %s %s %s; drawn without it", szDisplay, szKind, static_cast<LPCSTR>(cName.GetResRefString()),
                bBound ? "cannot be read" : "is missing");
}

void CDisplayMosaic::Bind(const CResRef& cName, BOOL bDoubleSize) {
    // A held image is let go first: rebinding under a demand would hand the
    // manager back an object that is still in use.
    Let();
    m_cName = cName;
    m_resMosaic.SetResRef(cName, FALSE, TRUE);
    m_bDoubleSize = bDoubleSize;
}

BOOL CDisplayMosaic::Hold(const char* szDisplay) {
    // A repeated Hold takes no second demand, so a single Let is enough.
    if (m_bHeld) return TRUE;
    CResMosaic* pRes = m_resMosaic.GetRes();
    if (pRes == nullptr) {
        LogMissing(szDisplay, "picture", m_cName, FALSE);
        return FALSE;
    }
    if (pRes->Demand() == nullptr) {
        // The failed demand is balanced here, because m_bHeld stays FALSE and Let would skip the
        // release.
        pRes->Release();
        LogMissing(szDisplay, "picture", m_cName, TRUE);
        return FALSE;
    }
    m_bHeld = TRUE;
    return TRUE;
}

void CDisplayMosaic::Let() {
    if (m_bHeld && m_resMosaic.GetRes() != nullptr) m_resMosaic.GetRes()->Release();
    m_bHeld = FALSE;
}

BOOL CDisplayMosaic::Draw(int x, int y, const RECT& rSource, const RECT& rClip, DWORD dwFlags) {
    if (!m_bHeld) return FALSE;
    return Render(0, x, y, rSource, rClip, dwFlags, TRUE);
}

SIZE CDisplayMosaic::Size() {
    SIZE size = {0, 0};
    // A failed query may not leave a partial size behind, so it is reset to zero.
    if (m_bHeld && !GetSize(&size, TRUE)) size = SIZE{0, 0};
    return size;
}

void CDisplayFont::Bind(const CResRef& cName, BOOL bDoubleSize, BOOL bRequest) {
    // Let comes first here as well: it releases glyphs held under the old name and drops the old
    // registration before the new one is made.
    Let();
    m_cName = cName;
    SetResRef(cName, bDoubleSize, bRequest);
    // Its glyph textures are shared while the display is up.
    RegisterFont3d();
}

BOOL CDisplayFont::Hold(const char* szDisplay) {
    if (m_bHeld) return TRUE;
    if (GetResCell() == nullptr) {
        LogMissing(szDisplay, "font", m_cName, FALSE);
        return FALSE;
    }
    if (!DemandGlyphs()) {
        LogMissing(szDisplay, "font", m_cName, TRUE);
        return FALSE;
    }
    m_bHeld = TRUE;
    return TRUE;
}

void CDisplayFont::Let() {
    if (m_bHeld) ReleaseGlyphs();
    m_bHeld = FALSE;
    // Undoes the registration made by Bind rather than by Hold, so it runs whether or not glyphs
    // are held.
    UnregisterFont3d();
}

int CDisplayFont::Width(const CString& sText) { return m_bHeld ? GetTextWidth(sText, TRUE) : 0; }

void CDisplayCell::Bind(const CResRef& cName, BOOL bDoubleSize) {
    Let();
    m_cName = cName;
    SetResRef(cName, bDoubleSize, TRUE);
}

BOOL CDisplayCell::Hold(const char* szDisplay) {
    if (m_bHeld) return TRUE;
    CResCell* pRes = GetResCell();
    if (pRes == nullptr) {
        LogMissing(szDisplay, "animation", m_cName, FALSE);
        return FALSE;
    }
    if (pRes->Demand() == nullptr) {
        pRes->Release();
        LogMissing(szDisplay, "animation", m_cName, TRUE);
        return FALSE;
    }
    m_bHeld = TRUE;
    return TRUE;
}

void CDisplayCell::Let() {
    if (m_bHeld && GetResCell() != nullptr) GetResCell()->Release();
    m_bHeld = FALSE;
}

void DisplayCommon::ShowPointer(CVidMode* pMode, BOOL bShow) {
    CVntCursor* pCursor = g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_pCursor : nullptr;
    if (pCursor == nullptr) return;
    pCursor->SetCursor(bShow ? 0 : 100, bShow);
    pCursor->m_bVisible = bShow;
    pCursor->CursorUpdate(pMode);
}

// aMissing must outlive the call: it remembers the strings already reported, so a display that
// asks again on each draw logs a missing one once. FALSE is returned each time.
BOOL DisplayCommon::FetchOnce(LONG nStrRef, CString& sText, CDWordArray& aMissing, const char* szDisplay) {
    if (g_pKestraTalvik->FetchText(nStrRef, sText)) return TRUE;
    for (INT_PTR i = 0; i < aMissing.GetSize(); i++) {
        if (aMissing[i] == static_cast<DWORD>(nStrRef)) return FALSE;
    }
    aMissing.Add(static_cast<DWORD>(nStrRef));
    PlatformLog("%s: string %d is missing; drawn without it", szDisplay, static_cast<int>(nStrRef));
    return FALSE;
}

void DisplayCommon::ReactivateScreen(std::atomic<BOOL>& bReactivate) {
    // The flag is read and cleared in one atomic step, so one request reactivates the screen once,
    // even if two threads get here together.
    if (!bReactivate.exchange(FALSE)) return;
    CTalvikScreen* pScreen = g_pKestraTalvik->GetActiveScreen();
    if (pScreen != nullptr) pScreen->OnActivated();
    // Input is reset after the activation, and also when no screen is active.
    g_pKestraTalvik->ResetInputState();
}
