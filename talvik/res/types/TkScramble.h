// The scrambled form of text resources: two lead bytes 0xFF 0xFF, then the
// text with each byte j combined (exclusive or) with byte j mod 64 of a key.
// Shipped texts are scrambled so they cannot be read in an editor; the key is
// a setting, the same for the game and for the tool that scrambles its data:
//
//   [Program Options]
//   Text Scramble Key=<128 hexadecimal digits>
//
// in the game's settings file. Without it (or with anything that is not 128
// hexadecimal digits) the built-in default applies.
#pragma once

#include "WinTypes.h"

#define SCRAMBLE_KEY_SIZE 64
#define SCRAMBLE_SECTION "Program Options"
#define SCRAMBLE_KEY_NAME "Text Scramble Key"

class CScrambleKey {
public:
    // The key in use: the one set or loaded, else, once an application
    // exists, the one its settings file names (read once), else the default.
    static void Get(BYTE aKey[SCRAMBLE_KEY_SIZE]);
    static void Set(const BYTE aKey[SCRAMBLE_KEY_SIZE]);
    // The next use reads the settings file again.
    static void Forget();
    // Reads the setting from a settings file; FALSE (and the default in
    // use) when it is missing or malformed.
    static BOOL Load(LPCSTR szIniFile);
    static void GetDefault(BYTE aKey[SCRAMBLE_KEY_SIZE]);
    // 128 hexadecimal digits into 64 bytes.
    static BOOL FromText(LPCSTR szText, BYTE aKey[SCRAMBLE_KEY_SIZE]);
};

// FALSE, nothing changed, when nLength <= 1 or the buffer does not begin with
// the lead; otherwise the lead is dropped, the text unscrambled in place and
// nLength reduced by 2.
BOOL DescrambleText(BYTE* pBuffer, LONG& nLength);
// FALSE, nothing changed, when the buffer already begins with the lead;
// otherwise the text is scrambled and moved up by two, the lead written in
// front, nLength raised by 2. The buffer needs two spare bytes after the text.
BOOL ScrambleText(BYTE* pBuffer, LONG& nLength);
