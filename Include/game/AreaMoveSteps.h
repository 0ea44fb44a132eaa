// The steps every move of creatures into another area shares, alone or as a
// party, in single play or in a session: the screens, sounds and weather set
// aside while they move, the loading display, the area left kept, the
// creature set down at the nearest open cell and the view that follows it.
// Update thread only; the display's waits block it until a frame is drawn.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CGameArea;
class CGameSprite;
class CVntGame;

class CAreaMoveSteps {
public:
    // Loading an area and keeping the area left each fill one such share of
    // the display's bar.
    static constexpr DWORD PROGRESS_SHARE = 3000000;
    static constexpr DWORD PROGRESS_LOAD_AND_SAVE = 2 * PROGRESS_SHARE;
    // The loading picture named by the move, and the number of pictures a
    // move without one picks from.
    static constexpr BYTE HINT_PICTURE = 5;
    static constexpr int LOADING_HINTS = 5;

    // In a session the world screen comes forward (from the area map, and
    // on the host from any screen); the sounds lose their area, the weather
    // stops, and with bStopSong the music too.
    static void Begin(BOOL bStopSong);
    // The sounds of the areas stop and so does the weather, until End (or
    // the area next shown) brings back those of the area seen.
    static void SilenceAreaLeft();
    // The loading picture of a move: the named one, else one at random.
    static void ChooseLoadingPicture(CVntGame* pGame, const CString& sPicture);
    // The loading display, its bar empty of that target, running, with the
    // hint of the area the move goes to.
    static void ShowProgress(CVntGame* pGame, DWORD nTarget, const CString& sArea);
    static void HideProgress();
    // The display ends full and drawn once more, and goes.
    static void CloseProgress(CVntGame* pGame);
    // The display, when it was shown, is closed; the sounds and the weather
    // come back for the area now seen.
    static void End(CVntGame* pGame, CGameArea* pSoundArea, BOOL bProgressShown);
    // The area left is kept in the game's working folder once a move (by a
    // single player or the host), the display shown for it when it is not
    // up yet.
    static void KeepAreaLeft(CVntGame* pGame, CGameArea* pFrom, CGameArea* pDest, BOOL& bKept,
                             BOOL& bProgressShown);
    // Out of its area and into pDest at the open cell nearest ptCell for
    // its size; FALSE for a creature in no area, which stays where it is.
    static BOOL PlaceMovedCreature(CVntGame* pGame, CGameSprite* p, CGameArea* pDest, POINT ptCell, SHORT nDirection,
                                   BYTE nList, BOOL bKeepActions);
    // The screen follows a creature set down in another area: the view is
    // centred on it there and, with bUnselect, the selection is dropped.
    static void FollowMovedCreature(CVntGame* pGame, CGameSprite* p, const CGameArea* pFrom, BOOL bUnselect);
};
