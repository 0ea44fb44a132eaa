// The key map: the fixed list of actions that the player can give a key in
// "Keymap.ini", and the rule that turns the file's character into a
// virtual-key code and back. The game object keeps the codes (CVntGame).
#pragma once

#include "WinTypes.h"

// Action positions that the screen base handles itself.
#define CVNTKEYMAP_INVENTORY 6
#define CVNTKEYMAP_JOURNAL 7
#define CVNTKEYMAP_MAP 8
#define CVNTKEYMAP_WIZARD_SPELLS 9
#define CVNTKEYMAP_PRIEST_SPELLS 10
#define CVNTKEYMAP_OPTIONS 11
#define CVNTKEYMAP_CHARACTER_RECORD 12
#define CVNTKEYMAP_CHARACTER_ARBITRATION 14
#define CVNTKEYMAP_RETURN_TO_GAME 16
#define CVNTKEYMAP_REST 54

struct SKeymapAction {
    const char* m_szSection;
    const char* m_szKey;
    const char* m_szDefault;  // null: no key unless the file gives one
    LONG m_nTooltipStrRef;    // 0: the action has no tooltip
};

class CVntKeymap {
public:
    // The action at a position 0..300; null for any other.
    static const SKeymapAction* GetAction(int nPosition);
    // The code stored for the first character of a value; 0 for an empty one.
    static BYTE KeyCodeFromText(const char* szValue);
    // The character a code stands for in a tooltip.
    static char TextFromKeyCode(BYTE nCode);
    // What "Keymap.ini" is called in the program folder.
    static const char* GetFileName() { return ".\\Keymap.ini"; }
};
