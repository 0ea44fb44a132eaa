#include "screens/VntScreenMovies.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "WinSync.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/KestraProjector.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

constexpr DWORD LIST = 0;
constexpr DWORD SCROLL = 1;
constexpr DWORD PLAY = 2;
// The menu song, heard while the list shows.
constexpr int MENU_SONG = 1;

}  // namespace

CScreenMovies::CScreenMovies() : m_pMovies(nullptr), m_nSelectedMovie(-1), m_aKeyFlags{} {
    FillWatchedKeys(m_aKeys, StandardKeyDelay);
    SelectVideoMode(0);
}

CScreenMovies::~CScreenMovies() {}

CUIControlTextDisplay* CScreenMovies::List() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(0);
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(LIST)) : nullptr;
}

void CScreenMovies::Open() {
    if (g_pKestraTalvik == nullptr) return;
    if (m_pMovies != nullptr) FreeMovieList();
    InitMovieList();
    g_pKestraTalvik->SelectScreen(this);
}

void CScreenMovies::InitMovieList() {
    TK_ASSERT(m_pMovies == nullptr);
    if (g_pKestraTalvik == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_pMovies = g_pKestraTalvik->GetMovieList();
    m_nSelectedMovie = -1;
    CUIControlTextDisplay* pList = List();
    if (pList != nullptr) {
        pList->RemoveAll();
        pList->m_rgbHighlightColor = CSCREENMOVIES_HOVER_COLOR;
    }
    CVntGame* pGame = Game();
    LONG nMarker = 0;
    POSITION pos = m_pMovies->GetHeadPosition();
    while (pos != nullptr) {
        const POSITION posThis = pos;
        const CString sName = m_pMovies->GetNext(pos);
        CString sTitle;
        if (pGame != nullptr) pGame->m_cRuleTables.GetMovieDescription(sName, sTitle);
        // A movie without a title is not listed, so that each line's marker
        // stays its movie's place in the list.
        if (sTitle.IsEmpty()) {
            m_pMovies->RemoveAt(posThis);
            continue;
        }
        if (pList != nullptr) {
            pList->DisplayString(CString(), sTitle, pList->m_rgbLabelColor, pList->m_rgbTextColor, nMarker);
        }
        nMarker++;
    }
    if (pList != nullptr) pList->SetTopString(pList->m_plstStrings->GetHeadPosition());
}

void CScreenMovies::FreeMovieList() {
    TK_ASSERT(m_pMovies != nullptr);
    delete m_pMovies;
    m_pMovies = nullptr;
}

void CScreenMovies::ColourMovie(int nIndex, DWORD rgbColor) {
    CUIControlTextDisplay* pList = List();
    if (pList == nullptr || nIndex < 0) return;
    // A title that wraps has several lines with the same marker.
    POSITION pos = pList->m_plstStrings->GetHeadPosition();
    while (pos != nullptr) {
        const POSITION posThis = pos;
        auto* pLine = static_cast<CTextDisplayLine*>(pList->m_plstStrings->GetNext(pos));
        if (pLine->m_nMarker == nIndex) pList->SetItemTextColor(posThis, rgbColor);
    }
    pList->InvalidateRect();
}

void CScreenMovies::SelectMovie(int nIndex) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (nIndex == m_nSelectedMovie) return;
    // A marker names a place in the list; one past it selects nothing.
    if (nIndex >= 0 && (m_pMovies == nullptr || nIndex >= static_cast<int>(m_pMovies->GetCount()))) nIndex = -1;
    CUIControlTextDisplay* pList = List();
    if (m_nSelectedMovie >= 0 && pList != nullptr) ColourMovie(m_nSelectedMovie, pList->m_rgbTextColor);
    m_nSelectedMovie = nIndex;
    if (nIndex >= 0) ColourMovie(nIndex, CSCREENMOVIES_SELECTED_COLOR);
    UpdateMainPanel();
}

void CScreenMovies::UpdateMainPanel() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(0);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(SCROLL));
    if (auto* pPlay = dynamic_cast<CUIControlButton*>(pPanel->GetControl(PLAY))) pPlay->SetEnabled(IsMovieSelected());
    if (g_pKestraTalvik == nullptr) return;
    CSoundMixer& cMixer = g_pKestraTalvik->cSoundMixer;
    if (cMixer.GetMusicPlayingSong() != MENU_SONG && cMixer.GetCurrentSong() != MENU_SONG) {
        cMixer.StartSongAtPosition(MENU_SONG, g_pKestraTalvik->m_nSavedMusicSection,
                                   g_pKestraTalvik->m_nSavedMusicPosition, 0);
    }
}

void CScreenMovies::RememberMusic() {
    CSoundMixer& cMixer = g_pKestraTalvik->cSoundMixer;
    g_pKestraTalvik->m_nSavedMusicSection = cMixer.GetMusicPlayingSection();
    g_pKestraTalvik->m_nSavedMusicPosition = cMixer.GetMusicPlayingPosition();
}

void CScreenMovies::PlaySelectedMovie() {
    if (g_pKestraTalvik == nullptr || !IsMovieSelected() || m_pMovies == nullptr) return;
    POSITION pos = m_pMovies->FindIndex(m_nSelectedMovie);
    if (pos == nullptr) return;
    const CString sName = m_pMovies->GetAt(pos);
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        if (CUIControlTextDisplay* pList = List()) ColourMovie(m_nSelectedMovie, pList->m_rgbTextColor);
        m_nSelectedMovie = -1;
    }
    RememberMusic();
    // The player may cut a movie chosen from the list short.
    g_bMovieFromList = TRUE;
    if (auto* pProjector = dynamic_cast<CKestraProjector*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_PROJECTOR))) {
        pProjector->PlayMovie(sName);
    }
}

void CScreenMovies::PlayCredits() {
    if (g_pKestraTalvik == nullptr) return;
    RememberMusic();
    if (auto* pProjector = dynamic_cast<CKestraProjector*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_PROJECTOR))) {
        pProjector->PlayMovie("ECREDIT");
    }
}

void CScreenMovies::OnDone() {
    if (m_pMovies != nullptr) FreeMovieList();
    m_nSelectedMovie = -1;
    if (g_pKestraTalvik == nullptr) return;
    CKestraScreen* pConnection = static_cast<CKestraScreen*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
    TK_ASSERT(pConnection != nullptr);
    PlatformLog("Movies screen: left");
    g_pKestraTalvik->SelectScreen(pConnection);
}

void CScreenMovies::OnThreadsStarted() { LoadCentredLayout(CResRef("GUIMOVIE")); }

void CScreenMovies::OnApplicationShutDown() {
    if (m_pMovies != nullptr) FreeMovieList();
    m_cUIManager.Unload();
}

void CScreenMovies::OnActivated() {
    m_fontVirazo.SetResRef(CResRef("VIRAZO"), FALSE, TRUE);
    m_fontVirazo.RegisterFont3d();
    UpdateMainPanel();
    m_cUIManager.InvalidateRect(nullptr);
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    }
    PlatformLog("Movies screen: shown with %d movies", m_pMovies != nullptr ? static_cast<int>(m_pMovies->GetCount()) : 0);
}

void CScreenMovies::OnDeactivated() {
    m_fontVirazo.UnregisterFont3d();
    m_cUIManager.ReleaseCapture();
}

void CScreenMovies::OnLButtonDown(int x, int y) {
    SetPointerPressed(TRUE);
    m_cUIManager.OnLButtonDown(x, y);
}

void CScreenMovies::OnLButtonUp(int x, int y) {
    SetPointerPressed(FALSE);
    m_cUIManager.OnLButtonUp(x, y);
}

void CScreenMovies::OnKeyDown(SHORT nKeysFlags) {
    if (nKeysFlags > CSCREENMOVIES_KEYS) nKeysFlags = CSCREENMOVIES_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        const BYTE nKey = m_aKeyFlags[i];
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        if (nKey == VK_TAB) {
            m_cUIManager.ForceToolTip();
        } else if (nKey == VK_RETURN || nKey == VK_ESCAPE) {
            OnDone();
            return;
        } else if (nKey == VK_SNAPSHOT && m_pVidMode != nullptr) {
            m_pVidMode->RequestScreenShot();
        }
    }
}

void CScreenMovies::UpdateScreen() {
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

void CScreenMovies::RenderScreen() { RenderPanels(); }
