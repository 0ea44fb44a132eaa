/*
 * Reads and writes the program's settings in INI files through the Windows profile functions, with
 * one table that gives a setting's section, key, type, default and rule. A typed read looks up the
 * row, picks the file, fetches the stored value or the default, and then applies the rule, so
 * callers get a usable value from a damaged file. Writes go through the same rows but do not apply
 * the rule. Settings flagged for the private file live in a second file in the same folder, and
 * reading one can move it there from the settings file.
 */
#include "GameSettings.h"

#include <cstring>

#include "WinDebug.h"
#include "WinFiles.h"
#include "WinProfile.h"
#include "base/TkAssert.h"

namespace {

// Section names are part of the file format. Renaming one here leaves the values users have stored
// under the old name unread, and the defaults come back. Keys are unique only inside a section:
// "Port" and "Enabled" each occur in two.
const char* const PROGRAM = "Program Options";
const char* const GAME = "Game Options";
const char* const MULTI = "Multiplayer";
const char* const CONFIG = "Config";
const char* const MATCH = "Matchmaker";
const char* const ROGER = "RogerWilco";

// The matchmaking service's validation value when the file names none.
const char* const MATCHMAKER_SECRET_DEFAULT = "r7KqZt";

// A number without a rule, so ApplyRule returns it as read. The trailing zeros stand for limits,
// replacement, text buffer size and flags, in the order the fields are declared.
#define NUM(id, sec, key, type, def) \
    { id, sec, key, type, def, "", SETTINGRULE_NONE, 0, 0, 0, 0, 0 }
// A number with limits. The argument rep is what a rejected value becomes; it is kept apart from
// def because def only fills in for an absent key. A rule that ignores one of the limits has 0 in
// its place.
#define RULE(id, sec, key, type, def, rule, lo, hi, rep) \
    { id, sec, key, type, def, "", rule, lo, hi, rep, 0, 0 }
// Plain text without rule or flags. The size is the read buffer in bytes, terminator included, so
// 128 lets 127 characters through. Text rows that need a rule or a flag are written out in full
// below.
#define TEXT(id, sec, key, def, size) \
    { id, sec, key, SETTINGTYPE_TEXT, 0, def, SETTINGRULE_NONE, 0, 0, 0, size, 0 }

// Rows must stand in the order of the EGameSetting enumeration, because GetEntry uses the id as
// the index. A new setting needs its row at the matching place. With a row too few, the array
// would end in a zeroed entry whose null section pointer FindEntry would hand to EqualNoCase.
const SGameSetting s_aSettings[SETTING_COUNT] = {
    TEXT(SETTING_FONT_NAME, PROGRAM, "Font Name", "", 128),
    NUM(SETTING_DOUBLE_BYTE, PROGRAM, "Double Byte Character Support", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_3D_ACCELERATION, PROGRAM, "3D Acceleration", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_16BIT_TEXTURES, PROGRAM, "16Bit Textures", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_FULL_SCREEN, PROGRAM, "Full Screen", SETTINGTYPE_FLAG, 1),
    RULE(SETTING_DISPLAY_FREQUENCY, PROGRAM, "Display Frequency", SETTINGTYPE_UINT, 60, SETTINGRULE_AT_LEAST, 60, 0,
         60),
    NUM(SETTING_RESOLUTION, PROGRAM, "Resolution", SETTINGTYPE_INT, 800),
    NUM(SETTING_SCREEN_POSITION_X, PROGRAM, "Screen Position X", SETTINGTYPE_INT, 0),
    NUM(SETTING_SCREEN_POSITION_Y, PROGRAM, "Screen Position Y", SETTINGTYPE_INT, 0),
    NUM(SETTING_SOFT_BLT, PROGRAM, "SoftBlt", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_SOFT_BLT_FAST, PROGRAM, "SoftBltFast", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_SOFT_MIRROR_BLT, PROGRAM, "SoftMirrorBlt", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_SOFT_SRCKEY_BLT, PROGRAM, "SoftSrcKeyBlt", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_SOFT_SRCKEY_BLT_FAST, PROGRAM, "SoftSrcKeyBltFast", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_USE_MIRROR_FX, PROGRAM, "Use Mirror FX", SETTINGTYPE_INT, 1),
    NUM(SETTING_STRREF_ON, PROGRAM, "Strref On", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_BITS_PER_PIXEL, PROGRAM, "BitsPerPixel", SETTINGTYPE_INT, 16),
    RULE(SETTING_MAXIMUM_FRAME_RATE, PROGRAM, "Maximum Frame Rate", SETTINGTYPE_UINT, 30, SETTINGRULE_RANGE, 10, 60,
         30),
    NUM(SETTING_NT_SMOOTH_SOUND, PROGRAM, "NT Smooth Sound", SETTINGTYPE_FLAG, 1),
    RULE(SETTING_PATH_SEARCH_NODES, PROGRAM, "Path Search Nodes", SETTINGTYPE_INT, 32000, SETTINGRULE_RANGE, 4000,
         400000, 32000),
    RULE(SETTING_TOOLTIPS, PROGRAM, "Tooltips", SETTINGTYPE_UINT, 30, SETTINGRULE_RANGE_OR_MAX, 0, 99, 30),
    NUM(SETTING_TRANSLUCENT_SHADOWS, PROGRAM, "Translucent Shadows", SETTINGTYPE_FLAG, 1),
    RULE(SETTING_GAMMA_CORRECTION, PROGRAM, "Gamma Correction", SETTINGTYPE_INT, 0, SETTINGRULE_RANGE, 0, 5, 0),
    RULE(SETTING_BRIGHTNESS_CORRECTION, PROGRAM, "Brightness Correction", SETTINGTYPE_INT, 0, SETTINGRULE_RANGE, 0, 40,
         0),
    NUM(SETTING_BACKWARDS_COMPATIBLE_3D, PROGRAM, "Backwards Compatible 3d", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_SPRITE_MIRROR, PROGRAM, "Sprite Mirror", SETTINGTYPE_FLAG, 0),
    RULE(SETTING_VOLUME_MOVIE, PROGRAM, "Volume Movie", SETTINGTYPE_UINT, 85, SETTINGRULE_AT_MOST, 0, 100, 85),
    RULE(SETTING_VOLUME_MUSIC, PROGRAM, "Volume Music", SETTINGTYPE_UINT, 100, SETTINGRULE_AT_MOST, 0, 100, 100),
    RULE(SETTING_VOLUME_VOICES, PROGRAM, "Volume Voices", SETTINGTYPE_UINT, 100, SETTINGRULE_AT_MOST, 0, 100, 100),
    RULE(SETTING_VOLUME_AMBIENTS, PROGRAM, "Volume Ambients", SETTINGTYPE_UINT, 100, SETTINGRULE_AT_MOST, 0, 100, 100),
    RULE(SETTING_VOLUME_SFX, PROGRAM, "Volume SFX", SETTINGTYPE_UINT, 100, SETTINGRULE_AT_MOST, 0, 100, 100),
    NUM(SETTING_DISPLAY_MOVIE_SUBTITLES, PROGRAM, "Display Movie Subtitles", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_SINGLE_MEDIA, PROGRAM, "Single Media", SETTINGTYPE_INT, 0),
    NUM(SETTING_USE_GLSETUP, PROGRAM, "Use GLSetup", SETTINGTYPE_INT, 1),
    NUM(SETTING_GLSETUP_DRIVER, PROGRAM, "GLSetup Driver", SETTINGTYPE_INT, 0),
    // The debug console's word in scrambled form (hexadecimal digits); empty
    // gives the built-in one.
    TEXT(SETTING_CONSOLE_WORD, PROGRAM, "Console Word", "", 65),

    RULE(SETTING_TILES_PRECACHE_PERCENT, GAME, "Tiles Precache Percent", SETTINGTYPE_UINT, 100, SETTINGRULE_AT_MOST, 0,
         100, 100),
    NUM(SETTING_TRANSLUCENT_BLTS, GAME, "Translucent Blts", SETTINGTYPE_FLAG, 1),
    NUM(SETTING_MAXIMUM_HP, GAME, "Maximum HP", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_PAUSE_ON_TRAP, GAME, "Pause On Trap", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_ENVIRONMENTAL_AUDIO, GAME, "Environmental Audio", SETTINGTYPE_FLAG, 1),
    NUM(SETTING_CHEATS, GAME, "Cheats", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_VESSIK_TYPE, GAME, "Vessik Type", SETTINGTYPE_INT, 0),
    NUM(SETTING_TOVANI_RANGE, GAME, "Tovani Range", SETTINGTYPE_INT, 1),
    NUM(SETTING_FOOTSTEPS, GAME, "Footsteps", SETTINGTYPE_FLAG, 1),
    RULE(SETTING_MOUSE_SCROLL_SPEED, GAME, "Mouse Scroll Speed", SETTINGTYPE_UINT, 28, SETTINGRULE_RANGE, 6, 50, 28),
    RULE(SETTING_GUI_FEEDBACK_LEVEL, GAME, "GUI Feedback Level", SETTINGTYPE_UINT, 5, SETTINGRULE_RANGE, 1, 5, 5),
    RULE(SETTING_LOCATOR_FEEDBACK_LEVEL, GAME, "Locator Feedback Level", SETTINGTYPE_UINT, 3, SETTINGRULE_RANGE, 1, 5,
         3),
    RULE(SETTING_BORED_TIMEOUT, GAME, "Bored Timeout", SETTINGTYPE_UINT, 3000, SETTINGRULE_NOT_ZERO, 0, 0, 3000),
    NUM(SETTING_ALWAYS_DITHER, GAME, "Always Dither", SETTINGTYPE_FLAG, 1),
    NUM(SETTING_SUBTITLES, GAME, "Subtitles", SETTINGTYPE_FLAG, 0),
    RULE(SETTING_KEYBOARD_SCROLL_SPEED, GAME, "Keyboard Scroll Speed", SETTINGTYPE_UINT, 36, SETTINGRULE_RANGE, 18, 150,
         36),
    RULE(SETTING_COMMAND_SOUNDS_FREQUENCY, GAME, "Command Sounds Frequency", SETTINGTYPE_UINT, 2, SETTINGRULE_RANGE, 1,
         3, 2),
    RULE(SETTING_SELECTION_SOUNDS_FREQUENCY, GAME, "Selection Sounds Frequency", SETTINGTYPE_UINT, 3, SETTINGRULE_RANGE,
         1, 3, 3),
    NUM(SETTING_EFFECT_TEXT_LEVEL, GAME, "Effect Text Level", SETTINGTYPE_INT, 62),
    NUM(SETTING_INFRAVISION, GAME, "Infravision", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_WEATHER, GAME, "Weather", SETTINGTYPE_FLAG, 1),
    RULE(SETTING_TUTORIAL_STATE, GAME, "Tutorial State", SETTINGTYPE_UINT, 1, SETTINGRULE_AT_MOST, 0, 1, 1),
    RULE(SETTING_ATTACK_SOUNDS, GAME, "Attack Sounds", SETTINGTYPE_UINT, 1, SETTINGRULE_AT_MOST, 0, 1, 1),
    NUM(SETTING_AUTO_PAUSE_STATE, GAME, "Auto Pause State", SETTINGTYPE_INT, 0),
    NUM(SETTING_AUTO_PAUSE_CENTER, GAME, "Auto Pause Center", SETTINGTYPE_FLAG, 1),
    // The range holds for the host; a client keeps the number as read (ReadRawInt).
    RULE(SETTING_DIFFICULTY_LEVEL, GAME, "Difficulty Level", SETTINGTYPE_INT, 3, SETTINGRULE_RANGE, 1, 5, 3),
    RULE(SETTING_QUICK_ITEM_MAPPING, GAME, "Quick Item Mapping", SETTINGTYPE_UINT, 1, SETTINGRULE_AT_MOST, 0, 1, 1),
    NUM(SETTING_TERRAIN_HUGGING, GAME, "Terrain Hugging", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_SHOW_CHARACTER_HP, GAME, "Show Character HP", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_GRAVITY_IS_DOWN, GAME, "Gravity Is Down", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_SHOW_QUEST_XP, GAME, "Show Quest XP", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_STATIC_ANIMATIONS, GAME, "Static Animations", SETTINGTYPE_FLAG, 1),
    NUM(SETTING_CRITICAL_HIT_SCREEN_SHAKE, GAME, "Critical Hit Screen Shake", SETTINGTYPE_FLAG, 1),
    NUM(SETTING_THIEF_SNEAK_ATTACK, GAME, "3E Thief Sneak Attack", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_SUPPRESS_EXTRA_DIFFICULTY_DAMAGE, GAME, "Suppress Extra Difficulty Damage", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_NIGHTMARE_MODE, GAME, "Nightmare Mode", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_OUTPUT_FULL_DETAILED_DESCRIPTION, GAME, "Output Full Detailed Description", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_INVENTORY_PAUSE_WARNING, GAME, "Inventory Pause Warning", SETTINGTYPE_FLAG, 0),

    {SETTING_DEFAULT_PERMISSIONS, MULTI, "Default Permissions", SETTINGTYPE_TEXT, 0, "", SETTINGRULE_TEXT_LENGTH, 8, 0,
     0, 10, 0},
    NUM(SETTING_RESTRICT_STORES, MULTI, "Restrict Stores", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_IMPORT_CHARACTER, MULTI, "Import Character", SETTINGTYPE_INT, 7),
    RULE(SETTING_CLIENT_TIMEOUT, MULTI, "Client Timeout", SETTINGTYPE_UINT, 200, SETTINGRULE_RANGE, 31, 9999, 200),
    // Seconds a joining player has to become ready before the host drops it.
    RULE(SETTING_JOIN_TIMEOUT, MULTI, "Join Timeout", SETTINGTYPE_UINT, 60, SETTINGRULE_RANGE, 5, 9999, 60),
    NUM(SETTING_MULTIPLAYER_PORT, MULTI, "Port", SETTINGTYPE_INT, 0),
    TEXT(SETTING_SESSION_NAME, MULTI, "Session Name", "", 128),
    {SETTING_SESSION_PASSWORD, MULTI, "Session Password", SETTINGTYPE_TEXT, 0, "", SETTINGRULE_NONE, 0, 0, 0, 128,
     SETTINGFLAG_SECRET | SETTINGFLAG_PRIVATE_FILE},
    TEXT(SETTING_PLAYER_NAME, MULTI, "Player Name", "", 128),
    TEXT(SETTING_TCPIP_ADDRESS, MULTI, "TCP/IP Address", "", 128),
    TEXT(SETTING_PHONE_NUMBER, MULTI, "Phone Number", "", 128),
    TEXT(SETTING_MODEM_SELECTED, MULTI, "Modem Selected", "", 128),
    TEXT(SETTING_LAST_PROTOCOL_USED, MULTI, "Last Protocol Used", "", 128),
    NUM(SETTING_SERIAL_PORT, MULTI, "Serial Port", SETTINGTYPE_INT, 1),
    NUM(SETTING_SERIAL_BAUD, MULTI, "Serial Baud", SETTINGTYPE_INT, 38400),
    TEXT(SETTING_ASYNC_ENUMERATION, MULTI, "AsyncEnumeration", "0", 128),

    RULE(SETTING_CACHE_SIZE, CONFIG, "CacheSize", SETTINGTYPE_INT, 175, SETTINGRULE_RANGE, 125, 2147, 175),

    NUM(SETTING_MATCHMAKER_ENABLED, MATCH, "Enabled", SETTINGTYPE_FLAG, 0),
    NUM(SETTING_MATCHMAKER_PORT, MATCH, "Port", SETTINGTYPE_INT, 0),
    TEXT(SETTING_MATCHMAKER_LOCATION, MATCH, "Location", "US", 128),
    {SETTING_MATCHMAKER_SECRET, MATCH, "Secret", SETTINGTYPE_TEXT, 0, MATCHMAKER_SECRET_DEFAULT,
     SETTINGRULE_TEXT_NOT_EMPTY, 0, 0, 0, 128, SETTINGFLAG_SECRET},
    {SETTING_MATCHMAKER_SERVER, MATCH, "Master Server", SETTINGTYPE_TEXT, 0, "127.0.0.1", SETTINGRULE_TEXT_NOT_EMPTY, 0,
     0, 0, 256, 0},
    RULE(SETTING_MATCHMAKER_SERVER_PORT, MATCH, "Master Server Port", SETTINGTYPE_INT, 27900, SETTINGRULE_RANGE, 1,
         65535, 27900),

    NUM(SETTING_ROGERWILCO_ENABLED, ROGER, "Enabled", SETTINGTYPE_FLAG, 0),
};

#undef NUM
#undef RULE
#undef TEXT

// Folds ASCII letters only, so the result does not depend on the locale. Both pointers must be
// non-null; FindEntry checks its arguments before calling.
bool EqualNoCase(const char* a, const char* b) {
    for (;; a++, b++) {
        char ca = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + ('a' - 'A')) : *a;
        char cb = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + ('a' - 'A')) : *b;
        // This test comes before the one for the end, so strings of different length stop here:
        // for "Port" and "Ports" the terminator meets 's' and the loop ends without running past
        // the shorter one.
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// Says whether a number satisfies the entry's rule; it changes nothing itself. Rules without a
// case here, the text rules among them, accept every number.
bool IsInRange(const SGameSetting& e, LONG nValue) {
    const bool bUnsigned = e.m_eType == SETTINGTYPE_UINT;
    // The value travels as a signed LONG even for unsigned settings, so it is converted back for
    // the comparison. A volume stored as 4294967295 arrives as -1; compared signed it would pass
    // the limit of 100, compared unsigned it fails.
    const DWORD u = static_cast<DWORD>(nValue);
    // Both limits are worked out for every rule, but a one-sided rule must use just its own.
    // Display Frequency has 60 as low limit and 0 as high limit, so testing both would reject
    // every value.
    const bool bAtLeast = bUnsigned ? u >= static_cast<DWORD>(e.m_nLow) : nValue >= e.m_nLow;
    const bool bAtMost = bUnsigned ? u <= static_cast<DWORD>(e.m_nHigh) : nValue <= e.m_nHigh;
    switch (e.m_eRule) {
        case SETTINGRULE_RANGE:
            return bAtLeast && bAtMost;
        case SETTINGRULE_AT_LEAST:
            return bAtLeast;
        case SETTINGRULE_AT_MOST:
            return bAtMost;
        case SETTINGRULE_NOT_ZERO:
            return nValue != 0;
        case SETTINGRULE_RANGE_OR_MAX:
            // The largest signed 32-bit number is accepted besides the normal range. For Tooltips,
            // 0 to 99 and 2147483647 pass, while 100 is replaced by 30.
            return (bAtLeast && bAtMost) || nValue == 0x7FFFFFFF;
        default:
            return true;
    }
}

}  // namespace

// A null name is taken as an empty one, so the private file then lands in the current folder.
CGameSettings::CGameSettings(const char* szFileName) : m_sFileName(szFileName != nullptr ? szFileName : "") {
    // The private file sits beside the settings file, whatever its name.
    int nSlash = m_sFileName.ReverseFind('\\');
    int nOther = m_sFileName.ReverseFind('/');
    // Windows accepts both kinds of slash, even mixed, so the later one ends the folder part. In
    // "C:\Game/x.ini" the positions are 2 and 7; 7 wins and the folder is "C:\Game/". ReverseFind
    // gives -1 for a slash that is not there, which loses against any real position.
    if (nOther > nSlash) nSlash = nOther;
    // The slash itself is kept by the + 1. A name without a folder gets ".\" because the profile
    // functions look for a bare file name in the Windows directory, not in the current one.
    m_sPrivateFileName = (nSlash >= 0 ? m_sFileName.Left(nSlash + 1) : CString(".\\")) + GAMESETTINGS_PRIVATE_FILE;
}

// The id must be a real setting, not SETTING_COUNT. The last part of the assertion catches a table
// whose rows have slipped out of enumeration order, which would otherwise read and write the wrong
// keys. The reference stays valid for the whole run, as the table is static.
const SGameSetting& CGameSettings::GetEntry(EGameSetting eId) {
    TK_ASSERT(eId >= 0 && eId < SETTING_COUNT && s_aSettings[eId].m_eId == eId);
    return s_aSettings[eId];
}

// Looks a setting up by its names in the file, ignoring case as the profile functions do. Returns
// null for a null argument or an unknown pair, so callers must test the result.
const SGameSetting* CGameSettings::FindEntry(const char* szSection, const char* szKey) {
    if (szSection == nullptr || szKey == nullptr) return nullptr;
    for (const SGameSetting& e : s_aSettings) {
        // The key alone would not do: "Port" under "Matchmaker" would find the row of
        // "Multiplayer", which comes first.
        if (EqualNoCase(e.m_szSection, szSection) && EqualNoCase(e.m_szKey, szKey)) return &e;
    }
    return nullptr;
}

// Returns the number itself when it fits, else the entry's replacement, and logs the change. The
// value is not clamped to the nearest limit: a Maximum Frame Rate of 75 becomes 30, not 60. The
// file keeps the bad number, so each later read logs again.
LONG CGameSettings::ApplyRule(const SGameSetting& cEntry, LONG nValue) {
    if (cEntry.m_eType == SETTINGTYPE_TEXT || IsInRange(cEntry, nValue)) return nValue;
    // The value of an entry flagged secret stays out of the log; only the replacement is shown.
    // Any new log line about a setting's value has to keep to this.
    if (cEntry.m_nFlags & SETTINGFLAG_SECRET) {
        PlatformLog("Settings: [%s] %s out of range, using %ld", cEntry.m_szSection, cEntry.m_szKey,
                    static_cast<long>(cEntry.m_nReplacement));
    } else {
        PlatformLog("Settings: [%s] %s = %ld out of range, using %ld", cEntry.m_szSection, cEntry.m_szKey,
                    static_cast<long>(nValue), static_cast<long>(cEntry.m_nReplacement));
    }
    return cEntry.m_nReplacement;
}

// The pointer belongs to a member string of this object, so it is good only as long as the object
// lives.
const char* CGameSettings::FileOf(const SGameSetting& cEntry) const {
    return (cEntry.m_nFlags & SETTINGFLAG_PRIVATE_FILE) ? m_sPrivateFileName : m_sFileName;
}

// The stored number, or the table's default when the key is absent, with no rule applied and
// nothing logged. The caller has to cope with any value, for instance a zero where the rule would
// forbid it.
LONG CGameSettings::ReadRawInt(EGameSetting eId) const {
    const SGameSetting& e = GetEntry(eId);
    TK_ASSERT(e.m_eType != SETTINGTYPE_TEXT);
    return static_cast<LONG>(GetPrivateProfileIntA(e.m_szSection, e.m_szKey, e.m_nDefault, FileOf(e)));
}

LONG CGameSettings::ReadInt(EGameSetting eId) const { return ApplyRule(GetEntry(eId), ReadRawInt(eId)); }

// For callers with their own default. It stands in for an absent key only and must itself satisfy
// the rule: with Client Timeout absent, a default of 10 is below 31 and the result is the table's
// 200.
LONG CGameSettings::ReadInt(EGameSetting eId, LONG nDefault) const {
    const SGameSetting& e = GetEntry(eId);
    TK_ASSERT(e.m_eType != SETTINGTYPE_TEXT);
    return ApplyRule(e, static_cast<LONG>(GetPrivateProfileIntA(e.m_szSection, e.m_szKey, nDefault, FileOf(e))));
}

CString CGameSettings::ReadTextFrom(const SGameSetting& e, const char* szFile, const char* szDefault) const {
    CString sValue;
    // The profile function writes at most this many bytes including the terminator and cuts longer
    // values, so the string's buffer cannot overflow.
    char* pBuffer = sValue.GetBuffer(static_cast<int>(e.m_nBufferSize));
    GetPrivateProfileStringA(e.m_szSection, e.m_szKey, szDefault, pBuffer, e.m_nBufferSize, szFile);
    // The text was written behind the string's back; this call finds the terminator and sets the
    // length. Without it GetLength and IsEmpty in ReadText would not see the new content.
    sValue.ReleaseBuffer();
    return sValue;
}

// Fetches the text from the file its flags call for, then applies the text rules, which ApplyRule
// leaves alone.
CString CGameSettings::ReadText(EGameSetting eId) const {
    const SGameSetting& e = GetEntry(eId);
    TK_ASSERT(e.m_eType == SETTINGTYPE_TEXT);
    CString sValue =
        (e.m_nFlags & SETTINGFLAG_PRIVATE_FILE) ? ReadPrivateText(e) : ReadTextFrom(e, m_sFileName, e.m_szDefault);
    // An empty text passes as "not set"; any other length is refused. Default Permissions needs 8
    // characters and has a buffer of 10, so up to 9 are read and a longer text shows as too long.
    // A buffer of 9 would cut it to 8 and let it pass.
    if (e.m_eRule == SETTINGRULE_TEXT_LENGTH && sValue.GetLength() != e.m_nLow && !sValue.IsEmpty()) {
        PlatformLog("Settings: [%s] %s must have %ld characters, ignored", e.m_szSection, e.m_szKey,
                    static_cast<long>(e.m_nLow));
        sValue.Empty();
    } else if (e.m_eRule == SETTINGRULE_TEXT_NOT_EMPTY && sValue.IsEmpty()) {
        // The default handed to the profile function covers an absent key only. A key with nothing
        // after the equals sign counts as present and reads as empty, so the default has to be put
        // in here.
        sValue = e.m_szDefault;
    }
    return sValue;
}

// A secret written by hand into the settings file is moved into the private
// file on first read, so it stops sitting in the clear.
CString CGameSettings::ReadPrivateText(const SGameSetting& e) const {
    // Room for one character and the terminator, enough to tell whether a key exists. The probes
    // pass the character 1 as default: getting exactly that back means the key is absent, while an
    // empty value returns length 0 and any ordinary one another first character.
    char szProbe[2];
    BOOL bPrivateExists = GetFileAttributesA(m_sPrivateFileName) != INVALID_FILE_ATTRIBUTES;
    if (bPrivateExists) {
        CreateOwnerOnlyFileA(m_sPrivateFileName);
        // A key present in the private file wins, even when its value is empty.
        if (GetPrivateProfileStringA(e.m_szSection, e.m_szKey, "\x01", szProbe, sizeof(szProbe), m_sPrivateFileName) !=
                1 ||
            szProbe[0] != '\x01') {
            return ReadTextFrom(e, m_sPrivateFileName, e.m_szDefault);
        }
    }
    if (GetPrivateProfileStringA(e.m_szSection, e.m_szKey, "\x01", szProbe, sizeof(szProbe), m_sFileName) == 1 &&
        szProbe[0] == '\x01') {
        // The key is in neither file. The default is returned without being written, so reading an
        // unset secret does not create the private file.
        return CString(e.m_szDefault);
    }
    CString sValue = ReadTextFrom(e, m_sFileName, e.m_szDefault);
    // When the move fails, the value is still returned and stays in the settings file, so the next
    // read tries again.
    if (WritePrivateText(e, sValue)) {
        PlatformLog("Settings: [%s] %s moved to %s", e.m_szSection, e.m_szKey, static_cast<LPCSTR>(m_sPrivateFileName));
    }
    return sValue;
}

// Stores the value in the private file and then removes the key from the settings file. The order
// matters: if creating or writing the private file fails, the function leaves before the removal
// and the old copy is not lost. An empty value is stored as a present key, which ReadPrivateText
// then prefers.
BOOL CGameSettings::WritePrivateText(const SGameSetting& e, const CString& sValue) const {
    if (!CreateOwnerOnlyFileA(m_sPrivateFileName)) return FALSE;
    if (!WritePrivateProfileStringA(e.m_szSection, e.m_szKey, sValue, m_sPrivateFileName)) return FALSE;
    char szProbe[2];
    if (GetPrivateProfileStringA(e.m_szSection, e.m_szKey, "\x01", szProbe, sizeof(szProbe), m_sFileName) != 1 ||
        szProbe[0] != '\x01') {
        // A null value makes the profile function delete the key. The probe before it keeps a
        // settings file without the key from being written to for nothing.
        WritePrivateProfileStringA(e.m_szSection, e.m_szKey, nullptr, m_sFileName);
    }
    return TRUE;
}

// Stores the number as given, without the rule. A Maximum Frame Rate of 5 is written as "5", and
// the next ReadInt turns it into 30.
BOOL CGameSettings::WriteInt(EGameSetting eId, LONG nValue) const {
    const SGameSetting& e = GetEntry(eId);
    TK_ASSERT(e.m_eType != SETTINGTYPE_TEXT);
    CString sValue;
    sValue.Format("%ld", static_cast<long>(nValue));
    return WritePrivateProfileStringA(e.m_szSection, e.m_szKey, sValue, FileOf(e));
}

BOOL CGameSettings::WriteFlag(EGameSetting eId, BOOL bValue) const {
    const SGameSetting& e = GetEntry(eId);
    TK_ASSERT(e.m_eType != SETTINGTYPE_TEXT);
    // Any nonzero BOOL is stored as 1, so the file holds no other true values.
    return WritePrivateProfileStringA(e.m_szSection, e.m_szKey, bValue ? "1" : "0", FileOf(e));
}

BOOL CGameSettings::WriteText(EGameSetting eId, const CString& sValue) const {
    const SGameSetting& e = GetEntry(eId);
    TK_ASSERT(e.m_eType == SETTINGTYPE_TEXT);
    // Private entries must take this path, since it also clears a readable copy from the settings
    // file; writing to FileOf directly would leave that copy behind.
    if (e.m_nFlags & SETTINGFLAG_PRIVATE_FILE) return WritePrivateText(e, sValue);
    return WritePrivateProfileStringA(e.m_szSection, e.m_szKey, sValue, m_sFileName);
}
