// The sounds the interface and the inventory play whose names are in no
// data file. Set once by the program's static initialisation, never changed.
#pragma once

#include "res/TkResRef.h"

// A button shows its highlight; the area map plays it too.
extern const CResRef g_cSoundButtonHighlight;
// The left mouse button goes down on a button.
extern const CResRef g_cSoundButtonPress;
// A screen shows one of its pop-up panels, and dismisses it.
extern const CResRef g_cSoundPopupShow;
extern const CResRef g_cSoundPopupHide;
// The wizard spell book turns to another level.
extern const CResRef g_cSoundSpellLevel;
// The journal or the priest spell book turns a page.
extern const CResRef g_cSoundPageTurn;

// The inventory's swap sounds: one pair per item category, in the order the
// categories are defined; the swap plays one member of its pair.
#define KESTRA_INVENTORY_SOUND_PAIRS 56
extern const CResRef g_aInventorySounds[KESTRA_INVENTORY_SOUND_PAIRS][2];
