/*
 * Prepares the world map screen, takes its keys and ticks, and leaves it again. LoadInterface
 * loads the layout and drops whatever an earlier one left; StartWorldMap then picks the panel, the
 * party's area and the map, and OnActivated relies on the panel and chat pointers found there.
 * UpdateScreen refreshes chat, hover and cursor on each tick. The panel, map control and chat
 * pointers lead into the loaded layout, so they are cleared whenever it is unloaded. The hit
 * rectangles are shared with the drawing thread and change only under m_csAreaRects.
 */
#include "screens/VntScreenWorldMap.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/ChatBuffer.h"
#include "messages/KestraMessage.h"
#include "res/types/Tk2DArray.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/PartyControls.h"
#include "script/VariableHash.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "worldmap/WorldMap.h"

namespace {

// Codes compared with the entries of m_aKeyFlags in OnKeyDown, once the UI manager has declined
// the key.
constexpr BYTE KEY_TAB = 9;
constexpr BYTE KEY_ENTER = 13;
constexpr BYTE KEY_ESC = 27;
constexpr BYTE KEY_UP = 38;
constexpr BYTE KEY_DOWN = 40;
constexpr BYTE KEY_PRINT = 44;
// The key-map entry that opens the chat line.
constexpr int KEYMAP_CHAT = 17;

constexpr DWORD PANEL_LOCAL = 0;
constexpr DWORD PANEL_NETWORK = 1;
// The scroll buttons are looked up in whichever panel is showing, while the chat display and edit
// line are used only from the network panel.
constexpr DWORD CONTROL_SCROLL_UP = 1;
constexpr DWORD CONTROL_SCROLL_DOWN = 2;
constexpr DWORD CONTROL_CHAT = 5;
constexpr DWORD CONTROL_CHAT_SCROLL = 6;
constexpr DWORD CONTROL_CHAT_EDIT = 7;

// A party member that cannot give the party's area: dead, and two states
// that take it out of play.
constexpr DWORD STATE_GONE = 0x800 | 0x40 | 0x80;

// A session over a real connection shows the chat lines.

}  // namespace

// An index or id of -1 means none: no link, no hovered or pressed area, no leader.
CScreenWorldMap::CScreenWorldMap()
    : m_nExitDirection(8),
      m_bRequestSent(FALSE),
      m_pWorldMap(nullptr),
      m_nCurrentLink(-1),
      m_nChatMessageCount(0),
      m_lPopups(10),
      m_ptScroll{0, 0},
      m_pMapControl(nullptr),
      m_rgbAreaName(NAME_BACKGROUND),
      m_nHoverArea(-1),
      m_nPressedArea(-1),
      m_bPressedOver(FALSE),
      m_ptDragStart{0, 0},
      m_ptDragScroll{0, 0},
      m_bButtonDown(FALSE),
      m_bDragging(FALSE),
      m_idLeader(-1),
      m_pMainPanel(nullptr),
      m_pChatDisplay(nullptr),
      m_nToolTipTicks(0) {
    // GetNumVirtualKeys reports CSCREENWORLDMAP_KEYS entries whatever was filled in, so the
    // watched-key list and that constant must change together.
    const int n = FillWatchedKeys(m_aKeys, StandardKeyDelay);
    TK_ASSERT(n == CSCREENWORLDMAP_KEYS);
    SelectVideoMode(0);
    memset(m_aKeyFlags, 0, sizeof(m_aKeyFlags));
    SetAreaNameColor(NAME_NORMAL);
}

CScreenWorldMap::~CScreenWorldMap() {}

// ---------------------------------------------------------------------------
// Life cycle

void CScreenWorldMap::OnApplicationShutDown() {
    {
        CSingleLock lock(&m_csAreaRects, TRUE);
        m_aAreaRects.clear();
    }
    // Cleared before Unload, so that no member still points at a control of a layout that is gone.
    m_pMainPanel = nullptr;
    m_pMapControl = nullptr;
    m_pChatDisplay = nullptr;
    m_cUIManager.Unload();
}

// Brings the screen back to its state before any showing. It can run again over a loaded layout,
// which is unloaded first.
void CScreenWorldMap::LoadInterface() {
    {
        // The drawing thread may be walking the rectangles, so even emptying them needs the lock.
        CSingleLock lock(&m_csAreaRects, TRUE);
        m_aAreaRects.clear();
    }
    m_pMainPanel = nullptr;
    m_pMapControl = nullptr;
    m_pChatDisplay = nullptr;
    if (m_cUIManager.m_bLoaded) m_cUIManager.Unload();
    LoadCentredLayout(CResRef("GUIWMAP"));
    m_nSelectedCharacter = 0;
    m_pWheelScrollBar = nullptr;
    m_ptScroll = {0, 0};
    m_rgbAreaName = NAME_BACKGROUND;
    SetAreaNameColor(NAME_NORMAL);
    m_nHoverArea = -1;
    m_nPressedArea = -1;
    m_bPressedOver = FALSE;
    m_nToolTipTicks = 0;
    m_ptDragStart = {0, 0};
    m_ptDragScroll = {0, 0};
    m_bButtonDown = FALSE;
    m_bDragging = FALSE;
    m_nChatMessageCount = 0;
    // Nothing shows until a showing picks its panel.
    for (DWORD nPanel : {PANEL_LOCAL, PANEL_NETWORK}) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetActive(FALSE);
    }
}

// Sets up one showing in the given mode. Without a game only the mode and the cleared request flag
// are kept. The order matters: pictures and font are set before the rectangles are measured, and
// centring comes last because it needs the map and the party's place on it.
void CScreenWorldMap::StartWorldMap(int nMode, int nExitDirection, BOOL bCanChoose) {
    m_nMode = nMode;
    m_bRequestSent = FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // The panel of this kind of game; a layout without it shows no map but
    // still lets the caller travel.
    const BOOL bNetwork = (SessionOpen() && !PlaysAlone());
    // The panel not wanted is switched off first, since an earlier showing in the other kind of
    // game may have left it active.
    CUIPanel* pOther = m_cUIManager.GetPanel(bNetwork ? PANEL_LOCAL : PANEL_NETWORK);
    if (pOther != nullptr) pOther->SetActive(FALSE);
    m_pMainPanel = m_cUIManager.GetPanel(bNetwork ? PANEL_NETWORK : PANEL_LOCAL);
    m_pMapControl = m_pMainPanel != nullptr ? m_pMainPanel->GetControl(CSCREENWORLDMAP_CONTROL_MAP) : nullptr;
    // Stays null outside a network game, which is how OnActivated and UpdateScreen know there is
    // no chat to refresh.
    m_pChatDisplay = nullptr;
    if (bNetwork && m_pMainPanel != nullptr) {
        m_pChatDisplay = dynamic_cast<CUIControlTextDisplay*>(m_pMainPanel->GetControl(CONTROL_CHAT));
    }
    if (m_pMainPanel == nullptr || m_pMapControl == nullptr) {
        PlatformLog("World map: the layout GUIWMAP lacks its map panel or control; the map is not shown");
    }
    if (m_pMainPanel != nullptr) m_pMainPanel->SetActive(TRUE);

    // The party's area: the first member still in play.
    for (int nSlot = 0; nSlot < pGame->m_nCharacters; nSlot++) {
        const LONG nId = pGame->GetPortraitCharacterId(nSlot);
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameObject* pObject = nullptr;
        // A member the registry refuses (removed in a session) is skipped.
        if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
        // The find is noted instead of leaving the loop at once, so that the share on the member
        // is released on every path.
        BOOL bFound = FALSE;
        if (pSprite != nullptr && pSprite->m_pArea != nullptr &&
            (pSprite->m_derivedStats.m_generalState & STATE_GONE) == 0) {
            m_cPartyArea = pSprite->m_pArea->m_resRef;
            bFound = TRUE;
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        if (bFound) break;
    }
    if (m_cPartyArea.IsEmpty()) m_cPartyArea = pGame->m_worldMapArea;
    m_nCurrentLink = pGame->m_nWorldMapEntrance;
    CGameArea* pVisible = pGame->GetVisibleArea();
    // The visible area decides which world map is shown; the party's area does so only when no
    // area is visible.
    m_pWorldMap = pGame->GetWorldMapForArea(pVisible != nullptr ? pVisible->m_resRef : m_cPartyArea);

    const BOOL bDoubleSize = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    // Map record 0 is the one used throughout this screen. Without it the mosaic and icons keep
    // their previous resources.
    CWorldMapData* pMap = HasMap() ? m_pWorldMap->GetMap(0) : nullptr;
    if (pMap != nullptr) {
        m_vmMap.SetResRef(pMap->m_resMosaic, bDoubleSize, TRUE);
        m_vcAreaIcons.SetResRef(pMap->m_resIcons, bDoubleSize, TRUE);
    }
    m_vcPartyMarker.SetResRef(CResRef("WMDAG"), bDoubleSize, TRUE);
    m_vfAreaNames.SetResRef(CResRef("INFOFONT"), bDoubleSize, TRUE);
    m_rgbAreaName = NAME_BACKGROUND;
    SetAreaNameColor(NAME_NORMAL);
    {
        // The rectangles are measured into a local list and swapped in, so the lock is held only
        // for the swap. The old list is freed after the lock is released, because locals are
        // destroyed in reverse order.
        const DWORD nAreas = AreaCount();
        std::vector<RECT> aRects(nAreas);
        for (DWORD i = 0; i < nAreas; i++) aRects[i] = GetAreaRect(0, static_cast<int>(i));
        CSingleLock lock(&m_csAreaRects, TRUE);
        m_aAreaRects.swap(aRects);
    }
    // These index the area list just replaced, so values from an earlier showing could name a
    // different area or none.
    m_nPressedArea = -1;
    m_nHoverArea = -1;
    // A side code from outside the four edges reveals nothing rather than
    // ending the game; the departure still goes on.
    if (nExitDirection != 0 && nExitDirection != 4 && nExitDirection != 8 && nExitDirection != 12) {
        PlatformLog("World map: exit side %d is none of 0, 4, 8, 12; taken as 8", nExitDirection);
        nExitDirection = 8;
    }
    m_nExitDirection = nExitDirection;
    m_bCanChoose = bCanChoose;
    // New areas are revealed only when the party leaves an area by a side. With a link set it
    // stands between areas after an encounter, and in view mode nobody is leaving.
    if (m_nMode == MODE_TRAVEL && m_nCurrentLink == -1 && HasMap() && !m_cPartyArea.IsEmpty()) {
        switch (m_nExitDirection) {
            case 0: m_pWorldMap->RevealLinkedAreas0(0, m_cPartyArea); break;
            case 4: m_pWorldMap->RevealLinkedAreas4(0, m_cPartyArea); break;
            case 8: m_pWorldMap->RevealLinkedAreas8(0, m_cPartyArea); break;
            default: m_pWorldMap->RevealLinkedAreas12(0, m_cPartyArea); break;
        }
        // The reveal may have changed names' flags, not rectangles.
    }
    CenterOnParty();
}

void CScreenWorldMap::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    if (!m_cUIManager.m_bLoaded) {
        PlatformLog("World map: the layout GUIWMAP is not loaded; nothing to show");
        return;
    }
    m_vfTorven.SetResRef(CResRef("TORVEN"), FALSE, TRUE);
    m_vfToolFont.SetResRef(CResRef("TOOLFONT"), FALSE, TRUE);
    UpdateMainPanel();
    UpdateCursorShape();
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    m_nToolTipTicks = 0;
    m_cUIManager.InvalidateRect(nullptr);
    if (m_pMainPanel != nullptr) {
        // The cast gives null for a control of another class as well as for a missing one.
        m_pWheelUpButton = dynamic_cast<CUIControlButtonAutoRepeat*>(m_pMainPanel->GetControl(CONTROL_SCROLL_UP));
        m_pWheelDownButton = dynamic_cast<CUIControlButtonAutoRepeat*>(m_pMainPanel->GetControl(CONTROL_SCROLL_DOWN));
    }
    if (m_pChatDisplay != nullptr && g_pKestraTalvik != nullptr) {
        // The count returned is kept and passed in next time, so each refresh continues from the
        // lines already shown.
        m_nChatMessageCount =
            MessageLayer()->m_cChatBuffer.UpdateTextDisplay(m_pChatDisplay, m_nChatMessageCount);
        m_pChatDisplay->ScrollToBottom();
    }
    RevealAreasByVariables();
    PlatformLog("World map: showing %s in %s mode", static_cast<LPCSTR>(m_cPartyArea.GetResRefString()),
                m_nMode == MODE_TRAVEL ? "travel" : "view");
}

// Column 0 of each row names a global variable and column 1 an area. A variable that exists and is
// not zero reveals its area, so a row with value 1 acts while 0 or an unknown name is passed over.
// Running on every activation picks up variables set since the last showing.
void CScreenWorldMap::RevealAreasByVariables() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    C2DArray cTable;
    cTable.Load(CResRef("WorldE"));
    for (int nRow = 0; nRow < cTable.GetRowCount(); nRow++) {
        const CString& sVariable = cTable.GetAt(0, nRow);
        if (sVariable.IsEmpty()) continue;
        CVariable* pVariable = pGame->GetVariables()->FindKey(sVariable);
        if (pVariable == nullptr || pVariable->m_nValue == 0) continue;
        const CResRef cArea(cTable.GetAt(1, nRow));
        if (cArea.IsEmpty()) continue;
        // Looked up by the row's own area, since it need not lie on the map being shown.
        CWorldMap* pMap = pGame->GetWorldMapForArea(cArea);
        if (pMap == nullptr || pMap->GetMapCount() == 0) continue;
        pMap->SetAreaRevealed(0, cArea, TRUE);
        if (g_pKestraTalvik != nullptr) MessageLayer()->SendRevealWorldMapArea(cArea);
    }
}

// Undoes the activation and drops any press or drag in progress, so that a button held while the
// screen changes does not carry on as a drag at the next showing.
void CScreenWorldMap::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    m_pWheelUpButton = nullptr;
    m_pWheelDownButton = nullptr;
    m_cUIManager.ReleaseCapture();
    m_nHoverArea = -1;
    m_nPressedArea = -1;
    m_bPressedOver = FALSE;
    m_bButtonDown = FALSE;
    m_bDragging = FALSE;
    if (CVntGame* pGame = Game()) pGame->m_nCurrentCursor = 4;
}

// The bar is null when the panel has no chat scroll bar, as well as when there is no panel.
void CScreenWorldMap::UpdateMainPanel() {
    m_pWheelScrollBar = m_pMainPanel != nullptr
                            ? dynamic_cast<CUIControlScrollBar*>(m_pMainPanel->GetControl(CONTROL_CHAT_SCROLL))
                            : nullptr;
}

void CScreenWorldMap::EnableMainPanel(BOOL bEnable) {
    if (m_pMainPanel == nullptr) return;
    if (bEnable) PlayGuiSound(g_cSoundPopupHide);
    m_pMainPanel->SetEnabled(bEnable);
    const BOOL bDoubleSize = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    // Only a screen wider or narrower than the base width, 640 or 1280 when doubled, goes on to
    // the border panels. At 800 the loop visits ids -5, -4, -3 and -2, and those the layout lacks
    // are skipped.
    if (g_nScreenWidth == (bDoubleSize ? 1280 : 640)) return;
    for (LONG nBorder = -5; nBorder <= -2; nBorder++) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(static_cast<DWORD>(nBorder))) pPanel->SetEnabled(bEnable);
    }
}

void CScreenWorldMap::FocusChat() {
    if (!SessionOpen() || !m_lPopups.IsEmpty()) return;
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_NETWORK);
    CUIControlBase* pEdit = pPanel != nullptr ? pPanel->GetControl(CONTROL_CHAT_EDIT) : nullptr;
    // The panel must also be active: a session played alone shows the local panel, and its hidden
    // twin must not take the keyboard.
    if (pEdit == nullptr || !pPanel->m_bActive) return;
    m_cUIManager.SetCapture(pEdit, 2);
}

// Hands out the unsent chat text and whether the edit line held the keyboard (1) or not (0), for
// RestoreTextEntry to put back. The outputs are cleared first, so every early return yields empty
// text and 0.
void CScreenWorldMap::SaveTextEntry(CString& sText, int& nState) {
    sText.Empty();
    nState = 0;
    // The null test has to come first: without the panel in the layout both sides of the
    // comparison would be null and match.
    if (m_pMainPanel == nullptr || m_pMainPanel != m_cUIManager.GetPanel(PANEL_NETWORK)) return;
    CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(m_pMainPanel->GetControl(CONTROL_CHAT_EDIT));
    if (pEdit == nullptr) return;
    sText = pEdit->GetText();
    nState = m_cUIManager.m_pCapture == pEdit ? 1 : 0;
}

void CScreenWorldMap::RestoreTextEntry(const CString& sText, int nState) {
    if (m_pMainPanel == nullptr || m_pMainPanel != m_cUIManager.GetPanel(PANEL_NETWORK)) return;
    CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(m_pMainPanel->GetControl(CONTROL_CHAT_EDIT));
    if (pEdit == nullptr) return;
    pEdit->SetText(sText);
    // A state of 0 leaves the capture as it is; it does not take the keyboard away from another
    // control.
    if (nState) m_cUIManager.SetCapture(pEdit, 2);
}

// ---------------------------------------------------------------------------
// Input

void CScreenWorldMap::OnMouseMove(int x, int y) {
    m_cUIManager.OnMouseMove(x, y);
    m_nToolTipTicks = 0;
}

void CScreenWorldMap::OnKeyDown(SHORT nCount) {
    // Keeps the loop inside m_aKeyFlags: a count of -3 becomes 0, and 120 becomes 90.
    const int nKeys = nCount < 0 ? 0 : nCount > CSCREENWORLDMAP_KEYS ? CSCREENWORLDMAP_KEYS : nCount;
    for (int i = 0; i < nKeys; i++) {
        const BYTE k = m_aKeyFlags[i];
        // A key the layout consumes goes no further, so it cannot also close or scroll the map.
        if (m_cUIManager.OnKeyDown(k)) continue;
        switch (k) {
            case KEY_TAB:
                m_cUIManager.ForceToolTip();
                // The counter jumps straight to the full delay, as if the pointer had already
                // rested that long; the next mouse move sets it back to 0.
                m_nToolTipTicks = CUIManager::GetToolTipDelay();
                break;
            case KEY_ENTER:
                OnDone();
                break;
            case KEY_ESC:
                OnCancel();
                break;
            case KEY_UP:
                ScrollUp();
                break;
            case KEY_DOWN:
                ScrollDown();
                break;
            case KEY_PRINT:
                if (m_pVidMode != nullptr) m_pVidMode->RequestScreenShot();
                break;
            default:
                if (CVntGame* pGame = Game()) {
                    if (pGame->FindKeymapAction(k) == KEYMAP_CHAT) FocusChat();
                }
                break;
        }
    }
}

// View mode always closes, back to the area map. Travel mode closes only on the machine that
// chooses and before its choice is sent, and returns to the world screen. Both close the map as
// not travelled before selecting the next screen.
void CScreenWorldMap::OnCancel() {
    if (m_nMode == MODE_VIEW) {
        CloseWorldMap(FALSE);
        if (g_pKestraTalvik != nullptr) SelectScreen(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MAP));
        return;
    }
    // A watching player, or a client waiting for the host, stays.
    if (!m_bCanChoose || m_bRequestSent) return;
    CloseWorldMap(FALSE);
    if (CScreenWorld* pWorld = CScreenWorld::Get()) {
        // Selected only while this screen is still the active one, so a screen change that has
        // already happened is not overridden.
        if (g_pTalvik->GetActiveScreen() == this) SelectScreen(pWorld);
    }
}

// Enter does not confirm a destination; it leaves the map under the same conditions as Esc.
void CScreenWorldMap::OnDone() { OnCancel(); }

// ---------------------------------------------------------------------------
// Tick

void CScreenWorldMap::UpdateScreen() {
    // A null display means a game without chat lines, and the refresh is skipped.
    if (m_pChatDisplay != nullptr && g_pKestraTalvik != nullptr) {
        m_nChatMessageCount =
            MessageLayer()->m_cChatBuffer.UpdateTextDisplay(m_pChatDisplay, m_nChatMessageCount);
    }
    // The game runs on while the map is only looked at; a journey being
    // chosen freezes it.
    if (m_nMode == MODE_VIEW) {
        if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->AsynchronousUpdate(FALSE);
    }
    UpdateHover();
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}
