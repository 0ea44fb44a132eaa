// How the update step turns the system's input state into calls on the
// active screen: wheel, cursor, system keys, mouse buttons and keys, in this
// order. A screen receives only the kinds of input its check operations ask for.
//
// Each button press and release and each key press and release the step takes
// is told in the log, without saying which key: a program that drives the
// game (the program tests) sends its next input once the step has seen the
// last, however slowly the steps come on a loaded machine.
#include "TkScreen.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinInput.h"
#include "WinMessages.h"

void CTalvik::DeliverInput(CTalvikScreen* pScreen) {
    ApplyInputReset(pScreen);
    int nNotches = 0;
    DeliverWheel(pScreen, nNotches);
    DeliverCursor(pScreen, nNotches);
    BOOL bAltBlocked = FALSE;
    DeliverSystemKeys(pScreen, bAltBlocked);
    if (bAltBlocked) return;  // the combination belongs to the system
    // DeliverCursor leaves -1 for a cursor outside the game. Buttons are not sampled then, so a
    // button let go out there is reported as released once the cursor is back.
    if (m_ptMouse.x != -1) {
        DeliverMouseButton(pScreen, 0);
        DeliverMouseButton(pScreen, 1);
        DeliverMouseButton(pScreen, 2);
    }
    DeliverKeys(pScreen);
}

void CTalvik::DeliverWheel(CTalvikScreen* pScreen, int& nNotches) {
    nNotches = 0;
    // The exchange tests and claims the list in one step. If it is already claimed, this update
    // leaves the events for a later one.
    if (m_bWheelBusy.exchange(TRUE)) return;
    int nTotal = 0;
    DWORD nLast = 0;
    for (int i = 0; i < m_lWheelEvents.GetSize(); i++) {
        nLast = m_lWheelEvents[i];
        // The high word is signed: without the cast a backward notch would count as 65416 instead
        // of -120.
        nTotal += static_cast<SHORT>(HIWORD(nLast));
    }
    m_lWheelEvents.RemoveAll();
    BOOL bUp;
    int nRemainder;
    // Whole notches are delivered and the rest is kept. With WHEEL_DELTA at 120, a total of -300
    // gives 2 notches down and a remainder of -60. Working on the positive amount keeps both
    // results easy to sign.
    if (nTotal < 0) {
        bUp = FALSE;
        nNotches = (-nTotal) / WHEEL_DELTA;
        nRemainder = -((-nTotal) % WHEEL_DELTA);
    } else {
        bUp = TRUE;
        nNotches = nTotal / WHEEL_DELTA;
        nRemainder = nTotal % WHEEL_DELTA;
    }
    if (nRemainder != 0) {
        // The remainder goes back as an event of its own, with the low word of the last event. -60
        // is stored as 0xFFC4, which the SHORT cast above reads back as -60.
        m_lWheelEvents.Add((static_cast<DWORD>(static_cast<WORD>(nRemainder)) << 16) | (nLast & 0xFFFF));
    }
    // The list is given back before the screen is called, so a slow handler does not keep new
    // wheel events out. Whole notches are dropped if the screen does not ask for the wheel.
    m_bWheelBusy = FALSE;
    if (nNotches > 0 && pScreen->CheckMouseWheel()) {
        pScreen->OnMouseWheel(bUp, nNotches, m_nWheelScrollLines, static_cast<WORD>(nLast & 0xFFFF));
    }
}

void CTalvik::DeliverCursor(CTalvikScreen* pScreen, int nNotches) {
    const int W = g_nScreenWidth;
    const int H = g_nScreenHeight;
    POINT pt;
    if (!GetCursorPos(&pt)) {
        pt.x = -1;
        pt.y = -1;
    }
    BOOL bInside;
    // The window procedure moves the client rectangle on the main thread.
    RECT rClient;
    {
        CSingleLock lock(&m_csMouse, TRUE);
        rClient = m_rClient;
    }
    BOOL bInClient = m_bFullScreen || PtInRect(&rClient, pt);
    if (bInClient) {
        pt.x -= rClient.left;
        pt.y -= rClient.top;
        // In a window with edge mapping, the outermost client pixels count as outside, so a
        // position on the screen's edge comes just from the desktop-edge branches below.
        if (m_bEdgeMapping && !m_bFullScreen && (pt.x == 0 || pt.x == W - 1 || pt.y == 0 || pt.y == H - 1)) {
            pt.x = -1;
            pt.y = -1;
            bInside = FALSE;
        } else {
            bInside = TRUE;
        }
    } else if (m_bEdgeMapping && (pt.x == 0 || pt.x == m_nDesktopWidth - 1)) {
        // A windowed game follows a cursor pushed against the desktop's edge.
        pt.y = m_nDesktopHeight > 1 ? pt.y * (H - 1) / (m_nDesktopHeight - 1) : 0;
        pt.x = pt.x == 0 ? 0 : W - 1;
        bInside = TRUE;
    } else if (m_bEdgeMapping && (pt.y == 0 || pt.y == m_nDesktopHeight - 1)) {
        // The free axis is scaled from desktop to screen size: with W at 800 and a desktop 1920
        // wide, x 960 becomes 960 * 799 / 1919 = 399. The width test keeps the divisor from being
        // 0.
        pt.x = m_nDesktopWidth > 1 ? pt.x * (W - 1) / (m_nDesktopWidth - 1) : 0;
        pt.y = pt.y == 0 ? 0 : H - 1;
        bInside = TRUE;
    } else {
        pt.x = -1;
        pt.y = -1;
        bInside = FALSE;
    }
    if (pScreen->m_pVidMode != nullptr) pScreen->m_pVidMode->m_bPointerInside = bInside;

    if (pt.x != m_ptMouse.x || pt.y != m_ptMouse.y) {
        {
            CSingleLock lock(&m_csMouse, TRUE);
            m_ptMouse = pt;
        }
        if (bInClient) m_bPointerCurrent = FALSE;
        if (pScreen->CheckMouseMove()) pScreen->OnMouseMove(pt.x, pt.y);
    } else if (nNotches > 0) {
        // A scroll can change what lies under a cursor that has not moved, so the move is repeated
        // at the same position.
        if (pScreen->CheckMouseMove()) pScreen->OnMouseMove(m_ptMouse.x, m_ptMouse.y);
    }
}

void CTalvik::DeliverSystemKeys(CTalvikScreen* pScreen, BOOL& bAltBlocked) {
    // Any nonzero state counts, so a key tapped since the last query, with just the low bit set,
    // still reads as pressed for this update.
    if (pScreen->CheckSystemKeyCtrl()) pScreen->SetSystemKeyCtrl(GetAsyncKeyState(VK_CONTROL) != 0);
    if (pScreen->CheckSystemKeyShift()) pScreen->SetSystemKeyShift(GetAsyncKeyState(VK_SHIFT) != 0);
    BOOL bAlt = GetAsyncKeyState(VK_MENU) != 0;
    BOOL bCheckAlt = pScreen->CheckSystemKeyMenu();
    if (bCheckAlt) pScreen->SetSystemKeyMenu(bAlt);
    if (pScreen->CheckSystemKeyCapsLock()) pScreen->SetSystemKeyCapsLock(m_nCapsLockState & 1);
    // Alt held for a screen that does not ask for it makes DeliverInput skip the buttons and keys
    // of this update.
    bAltBlocked = !bCheckAlt && bAlt;
}

void CTalvik::DeliverMouseButton(CTalvikScreen* pScreen, int nButton) {
    BOOL bCheck;
    int nKey;
    switch (nButton) {
        case 0:
            bCheck = pScreen->CheckMouseLButton();
            nKey = m_nLeftButtonKey;
            break;
        case 1:
            bCheck = pScreen->CheckMouseRButton();
            nKey = m_nRightButtonKey;
            break;
        default:
            bCheck = pScreen->CheckMouseMButton();
            nKey = VK_MBUTTON;
            break;
    }
    if (!bCheck) return;

    const int x = m_ptMouse.x;
    const int y = m_ptMouse.y;
    auto down = [&]() {
        if (nButton == 0)
            pScreen->OnLButtonDown(x, y);
        else if (nButton == 1)
            pScreen->OnRButtonDown(x, y);
        else
            pScreen->OnMButtonDown(x, y);
    };
    auto up = [&]() {
        if (nButton == 0)
            pScreen->OnLButtonUp(x, y);
        else if (nButton == 1)
            pScreen->OnRButtonUp(x, y);
        else
            pScreen->OnMButtonUp(x, y);
    };
    auto doubleClick = [&]() {
        if (nButton == 0)
            pScreen->OnLButtonDblClk(x, y);
        else if (nButton == 1)
            pScreen->OnRButtonDblClk(x, y);
        else
            pScreen->OnMButtonDblClk(x, y);
    };
    auto pressTest = [&]() {
        int dx = x - m_ptLastPress[nButton].x;
        int dy = y - m_ptLastPress[nButton].y;
        if (dx < 0) dx = -dx;
        if (dy < 0) dy = -dy;
        // The distance is measured from the last single press, and half the size is allowed to
        // either side: a width of 4 accepts up to 2 pixels.
        if (m_nTicksSincePress[nButton] < m_nDoubleClickTicks && dx <= m_nDoubleClickWidth / 2 &&
            dy <= m_nDoubleClickHeight / 2) {
            doubleClick();
            // A third quick press cannot make a second double click.
            m_nTicksSincePress[nButton] = m_nDoubleClickTicks;
        } else {
            down();
            m_ptLastPress[nButton].x = x;
            m_ptLastPress[nButton].y = y;
            m_nTicksSincePress[nButton] = 0;
        }
    };

    SHORT s = GetAsyncKeyState(nKey);
    // This counts updates, not milliseconds. It is raised before the press test, so a press one
    // update after the last one compares as 1.
    m_nTicksSincePress[nButton]++;
    if (m_bButtonDown[nButton]) {
        if (!(s & 0x8000)) {
            m_bButtonDown[nButton] = FALSE;
            PlatformLog("Input: button %d released", nButton);
            up();
        }
    } else if (s & 0x8000) {
        m_bButtonDown[nButton] = TRUE;
        PlatformLog("Input: button %d pressed", nButton);
        pressTest();
    } else if (s & 1) {
        // Pressed and released between two updates.
        PlatformLog("Input: button %d pressed", nButton);
        PlatformLog("Input: button %d released", nButton);
        pressTest();
        up();
    }
}

void CTalvik::DeliverKeys(CTalvikScreen* pScreen) {
    SHORT nKeys = pScreen->GetNumVirtualKeys();
    if (nKeys <= 0) return;
    CKeyInfo* pKeys = pScreen->GetVirtualKeys();
    BYTE* pFlags = pScreen->GetVirtualKeysFlags();
    if (pKeys == nullptr || pFlags == nullptr) return;
    SHORT nFired = 0;
    for (SHORT i = 0; i < nKeys; i++) {
        CKeyInfo& key = pKeys[i];
        SHORT s = GetAsyncKeyState(key.m_nKey);
        if (s == 0) {
            if (key.m_nState != 0) PlatformLog("Input: key released");
            key.m_nState = 0;
            continue;
        }
        DWORD nOld = key.m_nState;
        key.m_nState = nOld + 1;
        // m_nState counts the updates a key has been held. With a delay of 10 and a rate of 3 the
        // key fires at 1, 10, 13, 16 and so on. A rate of 0 means no repeat, and testing it first
        // also keeps the modulo from dividing by 0.
        BOOL bFires = nOld == 0 || (key.m_nState >= key.m_nRepeatDelay && key.m_nRepeatRate != 0 &&
                                    (key.m_nState - key.m_nRepeatDelay) % key.m_nRepeatRate == 0);
        if (nOld == 0) PlatformLog("Input: key pressed");
        // The codes of the firing keys are packed at the front of the screen's own array, which
        // needs room for nKeys entries. OnKeyDown receives just their number.
        if (bFires) pFlags[nFired++] = key.m_nKey;
        // The key is already up but was pressed since the last query. The press has been handled
        // above, and clearing the count makes the next press a new one.
        if (!(s & 0x8000)) {
            PlatformLog("Input: key released");
            key.m_nState = 0;
        }
    }
    if (nFired > 0) pScreen->OnKeyDown(nFired);
}
