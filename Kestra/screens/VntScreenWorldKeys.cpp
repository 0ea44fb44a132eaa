// The world screen's keyboard commands: the few keys that work while the
// area takes no input (dialog replies), and in play the fixed keys, the
// keyboard scrolling and the key map's commands, many of which press a
// button of the action bar.
#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "WinDebug.h"
#include "WinSync.h"
#include "WinTime.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "script/AIAction.h"
#include "areas/GameArea.h"
#include "game/VntGame.h"
#include "game/VntKeymap.h"
#include "objects/GameAIBase.h"
#include "script/AITrigger.h"
#include "screens/VntButtonArray.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr BYTE KEY_ESCAPE = 27;
constexpr BYTE KEY_SPACE = 32;
constexpr BYTE KEY_TAB = 9;
constexpr BYTE KEY_F1 = 112;
constexpr BYTE KEY_F12 = 123;
constexpr BYTE KEY_NUMPAD1 = 97;
constexpr BYTE KEY_NUMPAD5 = 101;
constexpr BYTE KEY_NUMPAD9 = 105;
// The input-mode bit that gives the area its input.
constexpr WORD INPUT_AREA = 0x1;
// The input-mode bit that gives the field holding the keyboard the keys
// first.
constexpr WORD INPUT_FOCUS_FIRST = 0x2;
// The action bar's panel.
constexpr DWORD PANEL_ACTION_BAR = 3;
// Two dialog inputs closer than this are one.
constexpr DWORD DIALOG_INPUT_GAP_MS = 600;

// Key-map entries that press a bar button: the entry, the button type, and
// whether Shift gives the right button.
struct SBarKey {
    int nEntry;
    LONG nType;
    bool bShiftRight;
};
const SBarKey BAR_KEYS[] = {
    {24, 2, true},   {25, 12, false}, {26, 24, true},  {27, 25, true},  {28, 26, true},  {29, 3, false},
    {30, 27, true},  {31, 28, true},  {32, 29, true},  {33, 30, true},  {34, 7, false},  {35, 5, false},
    {36, 13, false}, {37, 11, false}, {38, 4, false},  {39, 15, false}, {40, 8, false},  {41, 10, false},
    {42, 14, false}, {43, 21, true},  {44, 22, true},  {45, 23, true},  {48, 6, false},  {49, 16, true},
    {50, 17, true},  {51, 18, true},  {52, 19, true},  {53, 20, true},
};
constexpr int ENTRY_HIDE_INTERFACE = 21;
constexpr int ENTRY_LEFT_INTERFACE = 22;
constexpr int ENTRY_RIGHT_INTERFACE = 23;
constexpr int ENTRY_QUICK_LOAD = 19;
constexpr int ENTRY_CHAT_WINDOW = 17;

}  // namespace

BOOL CScreenWorld::KeyboardScrollTarget(BYTE nKey, LONG x, LONG y, DWORD nSpeed, POINT& ptTarget) {
    const LONG nDiagonalX = static_cast<LONG>(5u * nSpeed / 7u);
    const LONG nDiagonalY = static_cast<LONG>(15u * nSpeed / 28u);
    const LONG nStraightY = static_cast<LONG>(3u * nSpeed / 4u);
    const LONG nStraightX = static_cast<LONG>(nSpeed);
    switch (nKey) {
    case KEY_NUMPAD1:
        ptTarget = {x - nDiagonalX, y + nDiagonalY};
        return TRUE;
    case KEY_NUMPAD1 + 1:
        ptTarget = {x, y + nStraightY};
        return TRUE;
    case KEY_NUMPAD1 + 2:
        ptTarget = {x + nDiagonalX, y + nDiagonalY};
        return TRUE;
    case KEY_NUMPAD1 + 3:
        ptTarget = {x - nStraightX, y};
        return TRUE;
    case KEY_NUMPAD1 + 5:
        ptTarget = {x + nStraightX, y};
        return TRUE;
    case KEY_NUMPAD1 + 6:
        ptTarget = {x - nDiagonalX, y - nDiagonalY};
        return TRUE;
    case KEY_NUMPAD1 + 7:
        ptTarget = {x, y - nStraightY};
        return TRUE;
    case KEY_NUMPAD9:
        ptTarget = {x + nDiagonalX, y - nDiagonalY};
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CScreenWorld::AcceptDialogInput(DWORD nNow) {
    if (m_nLastDialogInputTick != 0xFFFFFFFF && nNow - m_nLastDialogInputTick <= DIALOG_INPUT_GAP_MS) return FALSE;
    m_nLastDialogInputTick = nNow;
    return TRUE;
}

void CScreenWorld::FillKeyList() {
    struct SKeyRun {
        BYTE nFirst;
        BYTE nLast;
        BYTE nDelay;
        BYTE nRate;
    };
    static const SKeyRun RUNS[] = {
        {27, 27, 255, 0},   {'1', '9', 0, 0},   {' ', ' ', 255, 0}, {'A', 'Z', 0, 0},   {'0', '0', 0, 0},
        {8, 8, 0, 0},       {35, 36, 255, 0},   {37, 40, 0, 0},     {42, 42, 255, 0},   {45, 45, 255, 0},
        {46, 46, 0, 0},     {96, 96, 255, 0},   {97, 100, 1, 1},    {101, 101, 255, 0}, {102, 105, 1, 1},
        {106, 111, 255, 0}, {112, 123, 255, 0}, {44, 44, 255, 0},   {13, 13, 255, 0},   {192, 192, 0, 0},
        {189, 189, 0, 0},   {187, 187, 0, 0},   {219, 219, 0, 0},   {221, 221, 0, 0},   {220, 220, 0, 0},
        {186, 186, 0, 0},   {222, 222, 0, 0},   {188, 188, 0, 0},   {190, 190, 0, 0},   {191, 191, 0, 0},
        {9, 9, 255, 0},     {34, 34, 255, 0},   {33, 33, 255, 0},
    };
    int n = 0;
    for (const SKeyRun& r : RUNS) {
        for (int k = r.nFirst; k <= r.nLast && n < WORLD_PRESSED_KEYS; k++) {
            m_aKeyList[n++] = CKeyInfo(static_cast<BYTE>(k), r.nDelay, r.nRate);
        }
    }
    TK_ASSERT(n == WORLD_PRESSED_KEYS);
}

// Entries 49 to 57 are the numeric pad's 1 to 9.
void CScreenWorld::SetDialogKeyRepeat() {
    for (int i = 49; i <= 57; i++) m_aKeyList[i].SetRepeat(0, 0);
}

void CScreenWorld::RestoreKeyRepeat() {
    for (int i = 49; i <= 57; i++) m_aKeyList[i].SetRepeat(1, 1);
}

void CScreenWorld::OnKeyDown(SHORT nCount) {
    const int nKeys = nCount < 0 ? 0 : nCount > WORLD_PRESSED_KEYS ? WORLD_PRESSED_KEYS : nCount;
    for (int i = 0; i < nKeys; i++) {
        if (!HandleWorldKey(m_aPressedKeys[i])) return;
    }
}

BOOL CScreenWorld::ClickBarButton(LONG nType, BOOL bRight) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !IsPanelActive(PANEL_ACTION_BAR)) return FALSE;
    const BYTE nPosition = pGame->m_cButtonArray.FindButton(nType);
    if (nPosition == 255) return FALSE;
    return bRight ? pGame->m_cButtonArray.OnRButtonClick(nPosition) : pGame->m_cButtonArray.OnLButtonClick(nPosition);
}

BOOL CScreenWorld::HandleWorldKey(BYTE k) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return TRUE;
    // A field holding the keyboard (the console line) takes its keys first;
    // Tab types nothing in a line and stays the key that closes it.
    if (k != KEY_TAB && (pGame->m_nInputMode & INPUT_FOCUS_FIRST) != 0 && m_cUIManager.OnKeyDown(k)) return TRUE;
    if ((pGame->m_nInputMode & INPUT_AREA) == 0) {
        // The chat stays open to a player who watches a conversation or a
        // cut-scene.
        if (k == pGame->m_aKeymap[ENTRY_CHAT_WINDOW]) {
            OpenChat();
            return TRUE;
        }
        const bool bDigit = (k >= '1' && k <= '9') || (k >= KEY_NUMPAD1 && k <= KEY_NUMPAD9);
        const int nDigit = k >= KEY_NUMPAD1 ? k - KEY_NUMPAD1 + 1 : k - '0';
        if (bDigit && m_bInDialog && !m_bDialogIsLocal) {
            // A watching player's key is told as refused: nothing else would
            // show that it reached the conversation and changed nothing.
            PlatformLog("World screen: reply key %d refused: another player leads the conversation", nDigit);
        } else if (bDigit && m_bDialogIsLocal && AcceptDialogInput(GetTickCount())) {
            OnDialogNumberKey(nDigit);
        }
        return TRUE;
    }
    // Every key reaches the scripts of the selected creatures, whatever else
    // it does: a player's own script may wait for one.
    pGame->GetGroup()->GroupTrigger(CAITrigger(CGameAIBase::TRIGGER_HOT_KEY, static_cast<LONG>(k)));
    if (m_bCheatKeys != 0 && m_bCtrlDown && k != pGame->m_aKeymap[ENTRY_QUICK_LOAD]) {
        HandleDebugKey(k);
        return FALSE;
    }
    HandleCommandKey(k);
    return TRUE;
}

void CScreenWorld::HandleCommandKey(BYTE k) {
    CVntGame* pGame = Game();
    CVntButtonArray& cBar = pGame->m_cButtonArray;
    if (k == KEY_SPACE) {
        TogglePauseGame(1, 1, 0);
        return;
    }
    if (k == KEY_TAB) {
        if (pGame->m_cOptions.m_bCheats && m_bCtrlDown) {
            ToggleTextEntry();
        } else {
            m_cUIManager.ForceToolTip();
        }
        return;
    }
    if (k == KEY_ESCAPE) {
        if (GetBottomPanelId() != -1) {
            CloseBottomPanel();
        } else if (pGame->m_nTargetingMode != 0) {
            pGame->m_nTargetingMode = 0;
            cBar.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
            cBar.UpdateState();
        } else if (cBar.m_nState != cBar.m_nPreviousState) {
            cBar.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
            cBar.SetPreviousState();
        }
        return;
    }
    if (k >= KEY_F1 && k <= KEY_F12) {
        if (!IsPanelActive(PANEL_ACTION_BAR)) return;
        const LONG nPosition = k - KEY_F1;
        if (m_bShiftDown) {
            cBar.OnRButtonClick(nPosition);
        } else {
            cBar.OnLButtonClick(nPosition);
        }
        return;
    }
    if (k >= KEY_NUMPAD1 && k <= KEY_NUMPAD9 && k != KEY_NUMPAD5) {
        CGameArea* pArea = pGame->GetVisibleArea();
        if (pArea == nullptr) return;
        LONG x = 0;
        LONG y = 0;
        pArea->m_cVantorel.GetViewPosition(x, y);
        POINT ptTarget;
        const DWORD nSpeed = static_cast<DWORD>(pGame->m_cOptions.m_nKeyboardScrollSpeed);
        if (KeyboardScrollTarget(k, x, y, nSpeed, ptTarget)) {
            ScrollToPoint(ptTarget.x, ptTarget.y, static_cast<SHORT>(nSpeed));
        }
        return;
    }
    if (HandlePlayKey(k)) return;
    // Everything else, the numeric pad's 5 included, is the key map's.
    if (HandleKeymapAction(k)) return;
    const int nEntry = pGame->FindKeymapAction(k);
    if (nEntry >= QUICK_SPELL_FIRST_ENTRY && nEntry <= QUICK_SPELL_LAST_ENTRY) {
        CastQuickSpellKey(nEntry);
        return;
    }
    if (nEntry == ENTRY_LEFT_INTERFACE || nEntry == ENTRY_RIGHT_INTERFACE) {
        ToggleSidePanel(nEntry == ENTRY_LEFT_INTERFACE);
        return;
    }
    if (nEntry == ENTRY_HIDE_INTERFACE) {
        m_nHideAfterContainer = 0;
        m_nScriptHideCount = 0;
        if (IsInterfaceHidden()) {
            UnhideInterface();
        } else {
            HideInterface();
        }
        return;
    }
    for (const SBarKey& c : BAR_KEYS) {
        if (c.nEntry == nEntry) {
            ClickBarButton(c.nType, c.bShiftRight && m_bShiftDown);
            return;
        }
    }
}
