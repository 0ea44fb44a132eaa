// The movies screen: the movies already seen, to watch again, and the
// credits. Layout "GUIMOVIE": panel 0 with the list (0), its scroll bar (1)
// and the Play (2), Credits (3) and Done (4) buttons. Callers build the list
// with InitMovieList and make the screen active; it always returns to the
// connection screen.
//
// Threads: keys, clicks and ticks on the update thread, the render on the
// main thread; the list changes under the UI manager's lock.
#pragma once

#include "AfxColl.h"
#include "TkScreen.h"
#include "screens/VntScreen.h"
#include "video/TkVidFont.h"

#define CSCREENMOVIES_KEYS 90
// The list's line under the pointer and a selected line.
#define CSCREENMOVIES_HOVER_COLOR 0xB7FF
#define CSCREENMOVIES_SELECTED_COLOR 0x66FF

class CScreenMovies : public CKestraScreen {
public:
    CScreenMovies();
    ~CScreenMovies() override;

    // The seen movies whose resource exists and whose title is not empty,
    // listed under their titles; the list must not exist yet.
    void InitMovieList();
    // Builds the list afresh (one an earlier click built and never showed
    // goes first) and makes the screen active.
    void Open();
    // -1 unselects.
    void SelectMovie(int nIndex);
    BOOL IsMovieSelected() const { return m_nSelectedMovie >= 0; }
    void PlaySelectedMovie();
    void PlayCredits();
    // Frees the list and returns to the connection screen.
    void OnDone();
    void FreeMovieList();
    // Play only with a selection; the menu song heard again.
    void UpdateMainPanel();

    // ---- Screen slots ----
    void OnThreadsStarted() override;
    void OnApplicationShutDown() override;
    void OnActivated() override;
    void OnDeactivated() override;
    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override { m_cUIManager.OnMouseMove(x, y); }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENMOVIES_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeyFlags; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;

    CStringList* m_pMovies;
    int m_nSelectedMovie;
    CVidFont m_fontVirazo;
    CKeyInfo m_aKeys[CSCREENMOVIES_KEYS];
    BYTE m_aKeyFlags[CSCREENMOVIES_KEYS];

private:
    class CUIControlTextDisplay* List();
    // The selected movie's lines drawn in a colour.
    void ColourMovie(int nIndex, DWORD rgbColor);
    // The music heard now, to go back to after a movie.
    void RememberMusic();
};
