// The message box the platform draws itself, for the message box code and its
// tests. Platform-internal.
#pragma once

#include <SDL2/SDL.h>

#include "WinTypes.h"

// What a drawn box shows, handed to a test once it is on screen: its window
// and its buttons left to right, in window coordinates, with their answers.
struct PLATFORMDRAWNBOX {
    Uint32 nWindowId;
    int nButtons;
    SDL_Rect aButtons[3];
    int aIds[3];
};
typedef void (*PLATFORMDRAWNBOXSHOWN)(const PLATFORMDRAWNBOX& cBox, void* pContext);

// A message box drawn in a window of its own with a system font, for a real
// display where SDL's cannot be shown (its X11 box needs the X core fonts):
// the caption is the window's title, the text is wrapped above a row of the
// style's buttons. Enter or Space answers the focused button (the default one
// at first), Tab and the arrow keys move the focus, Escape answers Cancel
// where there is one, a click answers the button under it, and closing the
// window answers Cancel where there is one, else the default. While it is up,
// it takes every key; pointer input to other windows is dropped and their
// other events are kept for after. -1 when it cannot be shown (not on the window thread, no font, no
// window); pfnShown, when given, is called once it is drawn.
int PlatformShowDrawnMessageBox(LPCSTR lpText, LPCSTR lpCaption, UINT uType, PLATFORMDRAWNBOXSHOWN pfnShown,
                                void* pContext);
