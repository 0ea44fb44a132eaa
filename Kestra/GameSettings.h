// The game settings file: one table of every key the game reads or writes,
// with its section, type, default and the rule that repairs a value out of
// range. Every reader and writer of the file goes through CGameSettings, so
// a key's default and range live in exactly one place.
//
// Keys that only the settings utility uses ("Heal Party on Rest", the
// "Config" page keys) are not here: the game never touches them. Keys with
// names made at run time ("Movies", "Alias", "Lua Edit") are read by their
// owners directly.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

enum EGameSetting {
    // "Program Options"
    SETTING_FONT_NAME,
    SETTING_DOUBLE_BYTE,
    SETTING_3D_ACCELERATION,
    SETTING_16BIT_TEXTURES,
    SETTING_FULL_SCREEN,
    SETTING_DISPLAY_FREQUENCY,
    SETTING_RESOLUTION,
    SETTING_SCREEN_POSITION_X,
    SETTING_SCREEN_POSITION_Y,
    SETTING_SOFT_BLT,
    SETTING_SOFT_BLT_FAST,
    SETTING_SOFT_MIRROR_BLT,
    SETTING_SOFT_SRCKEY_BLT,
    SETTING_SOFT_SRCKEY_BLT_FAST,
    SETTING_USE_MIRROR_FX,
    SETTING_STRREF_ON,
    SETTING_BITS_PER_PIXEL,
    SETTING_MAXIMUM_FRAME_RATE,
    SETTING_NT_SMOOTH_SOUND,
    SETTING_PATH_SEARCH_NODES,
    SETTING_TOOLTIPS,
    SETTING_TRANSLUCENT_SHADOWS,
    SETTING_GAMMA_CORRECTION,
    SETTING_BRIGHTNESS_CORRECTION,
    SETTING_BACKWARDS_COMPATIBLE_3D,
    SETTING_SPRITE_MIRROR,
    SETTING_VOLUME_MOVIE,
    SETTING_VOLUME_MUSIC,
    SETTING_VOLUME_VOICES,
    SETTING_VOLUME_AMBIENTS,
    SETTING_VOLUME_SFX,
    SETTING_DISPLAY_MOVIE_SUBTITLES,
    SETTING_SINGLE_MEDIA,
    SETTING_USE_GLSETUP,
    SETTING_GLSETUP_DRIVER,
    SETTING_CONSOLE_WORD,
    // "Game Options"
    SETTING_TILES_PRECACHE_PERCENT,
    SETTING_TRANSLUCENT_BLTS,
    SETTING_MAXIMUM_HP,
    SETTING_PAUSE_ON_TRAP,
    SETTING_ENVIRONMENTAL_AUDIO,
    SETTING_CHEATS,
    SETTING_VESSIK_TYPE,
    SETTING_TOVANI_RANGE,
    SETTING_FOOTSTEPS,
    SETTING_MOUSE_SCROLL_SPEED,
    SETTING_GUI_FEEDBACK_LEVEL,
    SETTING_LOCATOR_FEEDBACK_LEVEL,
    SETTING_BORED_TIMEOUT,
    SETTING_ALWAYS_DITHER,
    SETTING_SUBTITLES,
    SETTING_KEYBOARD_SCROLL_SPEED,
    SETTING_COMMAND_SOUNDS_FREQUENCY,
    SETTING_SELECTION_SOUNDS_FREQUENCY,
    SETTING_EFFECT_TEXT_LEVEL,
    SETTING_INFRAVISION,
    SETTING_WEATHER,
    SETTING_TUTORIAL_STATE,
    SETTING_ATTACK_SOUNDS,
    SETTING_AUTO_PAUSE_STATE,
    SETTING_AUTO_PAUSE_CENTER,
    SETTING_DIFFICULTY_LEVEL,
    SETTING_QUICK_ITEM_MAPPING,
    SETTING_TERRAIN_HUGGING,
    SETTING_SHOW_CHARACTER_HP,
    SETTING_GRAVITY_IS_DOWN,
    SETTING_SHOW_QUEST_XP,
    SETTING_STATIC_ANIMATIONS,
    SETTING_CRITICAL_HIT_SCREEN_SHAKE,
    SETTING_THIEF_SNEAK_ATTACK,
    SETTING_SUPPRESS_EXTRA_DIFFICULTY_DAMAGE,
    SETTING_NIGHTMARE_MODE,
    SETTING_OUTPUT_FULL_DETAILED_DESCRIPTION,
    SETTING_INVENTORY_PAUSE_WARNING,
    // "Multiplayer"
    SETTING_DEFAULT_PERMISSIONS,
    SETTING_RESTRICT_STORES,
    SETTING_IMPORT_CHARACTER,
    SETTING_CLIENT_TIMEOUT,
    SETTING_JOIN_TIMEOUT,
    SETTING_MULTIPLAYER_PORT,
    SETTING_SESSION_NAME,
    SETTING_SESSION_PASSWORD,
    SETTING_PLAYER_NAME,
    SETTING_TCPIP_ADDRESS,
    SETTING_PHONE_NUMBER,
    SETTING_MODEM_SELECTED,
    SETTING_LAST_PROTOCOL_USED,
    SETTING_SERIAL_PORT,
    SETTING_SERIAL_BAUD,
    SETTING_ASYNC_ENUMERATION,
    // "Config"
    SETTING_CACHE_SIZE,
    // "Matchmaker"
    SETTING_MATCHMAKER_ENABLED,
    SETTING_MATCHMAKER_PORT,
    SETTING_MATCHMAKER_LOCATION,
    SETTING_MATCHMAKER_SECRET,
    SETTING_MATCHMAKER_SERVER,
    SETTING_MATCHMAKER_SERVER_PORT,
    // "RogerWilco"
    SETTING_ROGERWILCO_ENABLED,

    SETTING_COUNT
};

enum ESettingType : BYTE {
    SETTINGTYPE_FLAG,  // "1" or "0"; any non-zero number reads as on
    SETTINGTYPE_INT,   // signed 32-bit; range checks compare signed
    SETTINGTYPE_UINT,  // range checks compare the 32 bits unsigned: "-1" is huge
    SETTINGTYPE_TEXT
};

// What a value read from the file must satisfy; a value that does not is
// replaced by the entry's replacement.
enum ESettingRule : BYTE {
    SETTINGRULE_NONE,           // taken as read
    SETTINGRULE_RANGE,          // low..high
    SETTINGRULE_AT_LEAST,       // low and above
    SETTINGRULE_AT_MOST,        // high and below
    SETTINGRULE_NOT_ZERO,       // anything but 0
    SETTINGRULE_RANGE_OR_MAX,   // low..high, or exactly 0x7FFFFFFF
    SETTINGRULE_TEXT_LENGTH,    // text of exactly low characters, else empty
    SETTINGRULE_TEXT_NOT_EMPTY  // empty text gives the default
};

// Flag bits of SGameSetting::m_nFlags.
#define SETTINGFLAG_SECRET 0x01u        // the value never appears in a log line
#define SETTINGFLAG_PRIVATE_FILE 0x02u  // kept in the owner-only file, not in the settings file

struct SGameSetting {
    EGameSetting m_eId;
    const char* m_szSection;
    const char* m_szKey;
    ESettingType m_eType;
    LONG m_nDefault;          // numbers and flags
    const char* m_szDefault;  // texts
    ESettingRule m_eRule;
    LONG m_nLow;
    LONG m_nHigh;
    LONG m_nReplacement;
    DWORD m_nBufferSize;  // texts: the longest value kept is this less one
    DWORD m_nFlags;
};

class CGameSettings {
public:
    // szFileName names the settings file as the game writes it (".\Quorvel.ini").
    explicit CGameSettings(const char* szFileName);

    static const SGameSetting& GetEntry(EGameSetting eId);
    // The entry of a section and key, compared without regard to case; null
    // when the game has no such key.
    static const SGameSetting* FindEntry(const char* szSection, const char* szKey);

    // The value with the entry's default and rule.
    LONG ReadInt(EGameSetting eId) const;
    // The same with a default that only exists at run time (a centred window
    // position, the current in-memory setting); the rule still applies.
    LONG ReadInt(EGameSetting eId, LONG nDefault) const;
    // The number as the file holds it, with the default but no rule.
    LONG ReadRawInt(EGameSetting eId) const;
    BOOL ReadFlag(EGameSetting eId) const { return ReadInt(eId) != 0; }
    CString ReadText(EGameSetting eId) const;

    BOOL WriteInt(EGameSetting eId, LONG nValue) const;
    BOOL WriteFlag(EGameSetting eId, BOOL bValue) const;
    BOOL WriteText(EGameSetting eId, const CString& sValue) const;

    // The value that the rule makes of a number read for the entry.
    static LONG ApplyRule(const SGameSetting& cEntry, LONG nValue);

    const CString& GetFileName() const { return m_sFileName; }

private:
    const char* FileOf(const SGameSetting& cEntry) const;
    CString ReadTextFrom(const SGameSetting& cEntry, const char* szFile, const char* szDefault) const;
    CString ReadPrivateText(const SGameSetting& cEntry) const;
    BOOL WritePrivateText(const SGameSetting& cEntry, const CString& sValue) const;

    CString m_sFileName;
    CString m_sPrivateFileName;
};

// The name of the owner-only file beside the settings file.
#define GAMESETTINGS_PRIVATE_FILE "QuorvelPrivate.ini"
