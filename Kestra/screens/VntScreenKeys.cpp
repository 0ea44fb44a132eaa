// The keys the in-game screens watch.
#include "WinMessages.h"
#include "screens/VntScreen.h"

// Gives 255 to the keys named here and 0 to the rest: F5 gets 255 through the VK_NUMPAD0 to VK_F12
// range, while letters, digits, arrows, Backspace and Delete get 0.
BYTE CKestraScreen::StandardKeyDelay(BYTE nKey) {
    const BOOL bOnce = nKey == VK_ESCAPE || nKey == VK_SPACE || nKey == VK_END || nKey == VK_HOME ||
                       nKey == VK_SNAPSHOT || nKey == VK_INSERT || (nKey >= VK_NUMPAD0 && nKey <= VK_F12) ||
                       nKey == VK_NUMLOCK || nKey == VK_RETURN || nKey == VK_TAB;
    return bOnce ? 255 : 0;
}

// Writes 90 entries in a fixed order and returns that count, which callers use as the index for
// keys of their own. pKeys must have room, since no size is passed.
int CKestraScreen::FillWatchedKeys(CKeyInfo* pKeys, BYTE (*fnDelay)(BYTE nKey)) {
    int n = 0;
    auto Add = [&](BYTE nKey) {
        pKeys[n] = CKeyInfo(nKey, fnDelay(nKey), 0);
        n++;
    };
    Add(VK_ESCAPE);
    for (BYTE c = '1'; c <= '9'; c++) Add(c);
    Add(VK_SPACE);
    for (BYTE c = 'A'; c <= 'Z'; c++) Add(c);
    Add('0');
    Add(VK_BACK);
    Add(VK_END);
    Add(VK_HOME);
    for (BYTE k : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) Add(k);
    Add(VK_SNAPSHOT);
    Add(VK_INSERT);
    Add(VK_DELETE);
    for (int k = VK_NUMPAD0; k <= VK_F12; k++) Add(static_cast<BYTE>(k));
    Add(VK_NUMLOCK);
    Add(VK_RETURN);
    for (BYTE k : {192, 189, 187, 219, 221, 220, 186, 222, 188, 190, 191}) Add(k);
    Add(VK_TAB);
    return n;
}
