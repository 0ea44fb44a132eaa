/*
 * Decides which of four picture cells the video mode draws as the pointer, and steps that cell's
 * animation each frame. SetCursor and SetCustomCursor change the cell and the cursor number
 * together under the mode's pointer lock, and CursorUpdate reads both under the same lock. The
 * control whose tooltip shows has a lock of its own, which is taken inside the pointer lock when a
 * tooltip is left, so the two must not be taken the other way round. Until Initialize has run,
 * CursorUpdate keeps the pointer hidden.
 */
#include "ui/VntCursor.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "ui/UIControlBase.h"
#include "video/TkVidMode.h"

namespace {

// Standard cursors have even numbers because the odd one after each is its pressed picture.
BOOL IsStandard(int nCursor) { return nCursor >= 0 && nCursor <= CVNTCURSOR_LAST_STANDARD && nCursor % 2 == 0; }

// The video mode's pointer lock, when there is a mode.
class CPointerLock {
public:
    // Without a mode the lock does nothing, so callers need no test. The mode is remembered so
    // that the same section is left that was entered, even if the current mode changes meanwhile.
    explicit CPointerLock(CVidMode* pMode) : m_pMode(pMode) {
        if (m_pMode != nullptr) EnterCriticalSection(&m_pMode->m_csPointer);
    }
    ~CPointerLock() {
        if (m_pMode != nullptr) LeaveCriticalSection(&m_pMode->m_csPointer);
    }
    CPointerLock(const CPointerLock&) = delete;
    CPointerLock& operator=(const CPointerLock&) = delete;

private:
    CVidMode* m_pMode;
};

}  // namespace

CVntCursor::CVntCursor()
    : m_bVisible(TRUE),
      m_bInitialized(FALSE),
      m_nCurrentCursor(-1),
      m_nScrollDirection(0),
      m_bPressed(FALSE),
      m_bCustomAnimate(0),
      m_bGreyScale(FALSE),
      m_pToolTipControl(nullptr),
      m_bHiddenByVisibility(FALSE),
      m_bReportedNoCustom(FALSE) {}

CVntCursor::~CVntCursor() {
    // The mode must not keep drawing cells that are going.
    CVidMode* pMode = CurrentMode();
    if (pMode == nullptr) return;
    CVidCell* pPointer = pMode->GetPointer();
    // Only a cell owned by this object is taken away; a pointer set by other code stays.
    if (pPointer == &m_cArrow || pPointer == &m_cStandard || pPointer == &m_cCustom || pPointer == &m_cToolTip) {
        pMode->SetPointerCell(nullptr, 0, -1);
    }
}

CVidMode* CVntCursor::CurrentMode() { return g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr; }

void CVntCursor::PointerChanged() {
    if (g_pTalvik != nullptr) g_pTalvik->m_bPointerCurrent = FALSE;
}

void CVntCursor::Initialize() {
    m_cArrow.SetResRef(CResRef("CURSARW"), FALSE, FALSE);
    m_cStandard.SetResRef(CResRef("CURSORS"), FALSE, FALSE);
    m_cToolTip.SetResRef(CResRef("TOOLTIP"), FALSE, FALSE);
    m_cToolTip.Initialize();
    // Set last, as CursorUpdate starts to draw on this flag. The custom cell is not loaded here;
    // SetCustomCursor gives it its picture.
    m_bInitialized = TRUE;
}

// The sequences run against the directions, as (10 - direction) mod 8: direction 0 gives 2, 2
// gives 0, 3 gives 7. Values outside 0 to 7 get the same sequence as 7.
SHORT CVntCursor::ArrowSequence(int nDirection) {
    switch (nDirection) {
        case 0:
            return 2;
        case 1:
            return 1;
        case 2:
            return 0;
        case 3:
            return 7;
        case 4:
            return 6;
        case 5:
            return 5;
        case 6:
            return 4;
        default:
            return 3;
    }
}

void CVntCursor::SetScrollArrowSequence() { m_cArrow.SetSequence(ArrowSequence(m_nScrollDirection)); }

CVidCell* CVntCursor::GetCurrentCell() {
    switch (m_nCurrentCursor) {
        case CVNTCURSOR_ARROW:
            return &m_cArrow;
        case CVNTCURSOR_TOOLTIP:
            return &m_cToolTip;
        case CVNTCURSOR_CUSTOM:
            return &m_cCustom;
        // Also covers -1, the number before any cursor is chosen.
        default:
            return &m_cStandard;
    }
}

// ---------------------------------------------------------------------------
// The tooltip control

CUIControlBase* CVntCursor::GetToolTipControl() {
    CSingleLock lock(&m_csControl, TRUE);
    return m_pToolTipControl;
}

void CVntCursor::ResetToolTipControl() {
    CSingleLock lock(&m_csControl, TRUE);
    if (m_pToolTipControl == nullptr) return;
    // Called with the lock held, so ForgetToolTipControl on another thread has to wait until the
    // control has been reset.
    m_pToolTipControl->ResetToolTip();
    m_pToolTipControl = nullptr;
}

void CVntCursor::ForgetToolTipControl(CUIControlBase* pControl) {
    CSingleLock lock(&m_csControl, TRUE);
    // Compared first, so that forgetting one control does not drop the tooltip of another.
    if (m_pToolTipControl == pControl) m_pToolTipControl = nullptr;
}

void CVntCursor::LeavingToolTip(CVidMode* pMode) {
    // Must run before the new cell is set, because it looks at the cell still in place to tell
    // whether a tooltip is being left.
    if (pMode->GetPointer() == &m_cToolTip) ResetToolTipControl();
}

void CVntCursor::SetToolTip(LONG nStrRef, CUIControlBase* pControl, const CString& sText, BOOL bSeparateFirstLine) {
    if (nStrRef == -1 && sText.IsEmpty()) return;
    m_cToolTip.SetText(nStrRef, sText, bSeparateFirstLine);
    {
        CSingleLock lock(&m_csControl, TRUE);
        m_pToolTipControl = pControl;
    }
    // The game's cursor number changes only after the text and the control are in place. The
    // pointer itself is not switched here.
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->m_nCurrentCursor = CVNTGAME_CURSOR_TOOLTIP;
}

// ---------------------------------------------------------------------------
// Choosing the pointer

void CVntCursor::SetGreyScale(BOOL bGrey) {
    CVidMode* pMode = CurrentMode();
    CPointerLock lock(pMode);
    m_bGreyScale = bGrey ? TRUE : FALSE;
    // Tints the cell of the present cursor number, so a caller that changes the number must clear
    // the grey first, or the old cell would keep its tint.
    GetCurrentCell()->SetTintColor(bGrey ? CVNTCURSOR_GREY_TINT : 0xFFFFFF);
    if (pMode == nullptr) return;
    if (bGrey) {
        pMode->m_dwPointerFlags |= CVNTCURSOR_GREY_FLAGS;
    } else {
        pMode->m_dwPointerFlags &= ~static_cast<DWORD>(CVNTCURSOR_GREY_FLAGS);
    }
}

void CVntCursor::SetCursor(int nCursor, BOOL bForce) {
    // Comes before the early return, so even choosing the same cursor again ends the grey.
    SetGreyScale(FALSE);
    if (!bForce && nCursor == m_nCurrentCursor) return;
    CVidMode* pMode = CurrentMode();
    // The number changes with the picture under the pointer lock: a frame
    // stepped in between would see the new picture with the old number and
    // hide the pointer until the number next changed.
    CPointerLock lock(pMode);
    if (pMode != nullptr) {
        CVidCell* pPointer = pMode->GetPointer();
        if (nCursor == CVNTCURSOR_TOOLTIP) {
            // A tooltip already showing is left alone; otherwise each call would start its opening
            // again.
            if (pPointer != &m_cToolTip) {
                m_cToolTip.Reset();
                m_cToolTip.SetState(CVNTTOOLTIP_STATE_OPENING);
                pMode->SetPointerCell(&m_cToolTip, 1, -1);
                pMode->m_bPointerShown = TRUE;
                PointerChanged();
            }
        } else if (nCursor == CVNTCURSOR_ARROW) {
            // Done even when the arrow is already the pointer, since the scroll direction may have
            // changed.
            SetScrollArrowSequence();
            if (pPointer != &m_cArrow) {
                LeavingToolTip(pMode);
                m_cArrow.SetFrame(0);
                pMode->SetPointerCell(&m_cArrow, 1, -1);
                pMode->m_bPointerShown = TRUE;
                PointerChanged();
            }
        } else if (nCursor == CVNTCURSOR_CUSTOM) {
            if (pPointer != &m_cCustom) {
                LeavingToolTip(pMode);
                pMode->SetPointerCell(&m_cCustom, m_bCustomAnimate, -1);
                PointerChanged();
            }
        } else if (pPointer != &m_cStandard) {
            LeavingToolTip(pMode);
            m_cStandard.SetFrame(0);
            pMode->SetPointerCell(&m_cStandard, 0, -1);
            pMode->m_bPointerShown = TRUE;
            PointerChanged();
        }
    }
    // Stored without a mode too. Choosing the same number again once there is a mode then needs
    // bForce to get past the early return.
    m_nCurrentCursor = nCursor;
}

int CVntCursor::SetCustomCursor(const CResRef& cName, BOOL bAnimate, int nCount) {
    // Returned on every path, so the caller can put the earlier cursor back.
    int nPrevious = m_nCurrentCursor;
    SetGreyScale(FALSE);
    m_customIcon = cName;
    CVidMode* pMode = CurrentMode();
    BOOL bFallBack = FALSE;
    {
        // The number and the animation flag change under the pointer lock,
        // as each frame's step reads them with the picture.
        CPointerLock lock(pMode);
        m_nCurrentCursor = CVNTCURSOR_CUSTOM;
        m_bCustomAnimate = static_cast<BYTE>(bAnimate ? 1 : 0);
        // Without a display the picture is chosen when the pointer is next
        // set.
        if (pMode == nullptr) return nPrevious;
        m_cCustom.SetSequence(0);
        // The same picture with the same number is not loaded again; the cursor number and
        // animation flag above have been updated by then.
        if (pMode->GetPointer() == &m_cCustom && !m_cCustom.GetResRef().IsNotEqual(cName) &&
            pMode->GetPointerNumber() == nCount) {
            return nPrevious;
        }
        LeavingToolTip(pMode);
        BOOL bSet = FALSE;
        for (const CResRef& cTry : {cName, CResRef("NOICON")}) {
            if (!pMode->SetPointerRes(&m_cCustom, cTry, m_bCustomAnimate, nCount)) continue;
            m_cCustom.SetSequence(0);
            bSet = TRUE;
            break;
        }
        if (bSet) {
            PointerChanged();
        } else {
            bFallBack = TRUE;
        }
    }
    // Runs after the pointer lock is released, as SetCursor takes it itself. The number is already
    // the custom one, so SetCursor does not return early.
    if (bFallBack) SetCursor(0, FALSE);
    return nPrevious;
}

// ---------------------------------------------------------------------------
// Each frame

void CVntCursor::CursorUpdate(CVidMode* pVidMode) {
    if (pVidMode == nullptr || g_pTalvik == nullptr || g_pTalvik->m_bExitRequested) return;
    CPointerLock lock(pVidMode);
    if (!m_bInitialized) {
        pVidMode->SetPointerCell(nullptr, 0, -1);
        pVidMode->m_bPointerShown = FALSE;
        return;
    }
    if (!m_bVisible) {
        pVidMode->m_bPointerShown = FALSE;
        m_bHiddenByVisibility = TRUE;
        return;
    }
    // Only hiding done by the branch above is undone here. Showing the pointer on every frame
    // would override other code that had hidden it.
    if (m_bHiddenByVisibility) {
        m_bHiddenByVisibility = FALSE;
        pVidMode->m_bPointerShown = TRUE;
        PointerChanged();
    }
    int nCursor = m_nCurrentCursor;
    if (IsStandard(nCursor)) {
        // Cursor 4 shows sequence 4, or 5 while pressed. A change is reported only when the
        // sequence differs from the present one.
        SHORT nSequence = static_cast<SHORT>(m_bPressed ? nCursor + 1 : nCursor);
        if (m_cStandard.m_nCurrentSequence != nSequence) {
            m_cStandard.SetSequence(nSequence);
            PointerChanged();
        }
    } else if (nCursor == CVNTCURSOR_ARROW) {
        // Read again each frame, so a new scroll direction shows without another SetCursor.
        SetScrollArrowSequence();
        m_cArrow.NextFrame();
        PointerChanged();
    } else if (nCursor == CVNTCURSOR_TOOLTIP) {
        m_cToolTip.NextFrame();
        PointerChanged();
    } else if (nCursor == CVNTCURSOR_CUSTOM) {
        if (m_cCustom.GetResCell() == nullptr) {
            // A custom pointer whose picture went cannot be drawn: none is.
            if (!m_bReportedNoCustom) {
                // Remembered so that the log gets one entry, not one per frame.
                m_bReportedNoCustom = TRUE;
                PlatformLog("Pointer: the custom pointer has no picture; hidden");
            }
            pVidMode->SetPointerCell(nullptr, 0, -1);
        } else if (m_bCustomAnimate) {
            m_cCustom.NextFrame();
            PointerChanged();
        }
    } else {
        // Reached by numbers with no picture, such as the initial -1 or an odd one: no pointer is
        // drawn.
        pVidMode->SetPointerCell(nullptr, 0, -1);
    }
}
