// The game object's part of the settings file: "Game Options" and the host's
// "Multiplayer" settings.
#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"

namespace {

// Carries settings between the ini file and the game object in both directions. The entry points
// without arguments open a CGameSettings on the name given here, falling back to a fixed one while
// there is no application object, and pass it with the session and host state to the overload that
// does the work. General options pass through m_cOptions, a few globals and some members of the
// game itself. The multiplayer settings are touched only by the host of an open session. A guest's
// own difficulty is held aside on loading so that saving can write it back.
const char* IniFileName() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetIniFileName() : ".\\Quorvel.ini"; }

}  // namespace

void CVntGame::LoadOptions() {
    CGameSettings cSettings(IniFileName());
    // The message layer may be null here: the overload tests it before each use.
    LoadOptions(cSettings, Hosting(), MessageLayer());
}

void CVntGame::SaveOptions() {
    CGameSettings cSettings(IniFileName());
    // The double-byte flag comes from the running application, not from m_cOptions, and is written
    // as FALSE when there is none.
    SaveOptions(cSettings, SessionOpen(), Hosting(), g_pTalvik != nullptr && g_pTalvik->m_bDBCS);
}

// Loading means applying the file's defaults, so it does nothing unless this machine hosts an open
// session.
void CVntGame::LoadMultiplayerSettings() { ApplyMultiplayerDefaults(); }

void CVntGame::ApplyMultiplayerDefaults() {
    // Tested before the settings object is built. The overload repeats the test because
    // SaveMultiplayerSettings and its kind rely on that check alone.
    if (!SessionOpen() || !Hosting()) return;
    CGameSettings cSettings(IniFileName());
    ApplyMultiplayerDefaults(cSettings, SessionOpen(), Hosting());
}

void CVntGame::SaveMultiplayerSettings() {
    CGameSettings cSettings(IniFileName());
    SaveMultiplayerSettings(cSettings, SessionOpen(), Hosting());
}

void CVntGame::LoadOptions(const CGameSettings& s, BOOL bHost, CKestraMessage* pMessage) {
    CGameOptions& o = m_cOptions;
    // Kept as a byte on the game object itself; SaveOptions takes it from there again.
    m_nTilesPrecachePercent = static_cast<BYTE>(s.ReadInt(SETTING_TILES_PRECACHE_PERCENT));
    o.m_bTranslucentBlts = s.ReadFlag(SETTING_TRANSLUCENT_BLTS);
    // The global is a copy for readers outside m_cOptions. SaveOptions writes the option, so a
    // change made to the global alone does not reach the file.
    g_bTranslucentBlts = o.m_bTranslucentBlts;
    o.m_bMaxHP = s.ReadFlag(SETTING_MAXIMUM_HP);
    o.m_bPauseOnTrap = s.ReadFlag(SETTING_PAUSE_ON_TRAP);
    // No setting stands behind this field: each load puts it back to FALSE.
    o.m_bReserved = FALSE;
    o.m_bEnvironmentalAudio = s.ReadFlag(SETTING_ENVIRONMENTAL_AUDIO);
    o.m_bCheats = s.ReadFlag(SETTING_CHEATS);
    o.m_nVessikType = s.ReadInt(SETTING_VESSIK_TYPE);
    // Depends on the type read on the line before, so the order matters. Type 0 forces the range
    // to 0 without reading the file, and SaveOptions skips the range in the same case, so that
    // this 0 never replaces the number stored there.
    o.m_nTovaniRange = o.m_nVessikType != 0 ? s.ReadInt(SETTING_TOVANI_RANGE) : 0;
    o.m_bFootsteps = s.ReadFlag(SETTING_FOOTSTEPS);
    o.m_nMouseScrollSpeed = s.ReadInt(SETTING_MOUSE_SCROLL_SPEED);
    o.m_nGuiFeedbackLevel = s.ReadInt(SETTING_GUI_FEEDBACK_LEVEL);
    o.m_nLocatorFeedbackLevel = s.ReadInt(SETTING_LOCATOR_FEEDBACK_LEVEL);
    o.m_nBoredTimeout = s.ReadInt(SETTING_BORED_TIMEOUT);
    o.m_bAlwaysDither = s.ReadFlag(SETTING_ALWAYS_DITHER);
    o.m_bSubtitles = s.ReadFlag(SETTING_SUBTITLES);
    o.m_nKeyboardScrollSpeed = s.ReadInt(SETTING_KEYBOARD_SCROLL_SPEED);
    o.m_nCommandSoundsFrequency = s.ReadInt(SETTING_COMMAND_SOUNDS_FREQUENCY);
    o.m_nSelectionSoundsFrequency = s.ReadInt(SETTING_SELECTION_SOUNDS_FREQUENCY);
    o.m_nEffectTextLevel = s.ReadInt(SETTING_EFFECT_TEXT_LEVEL);
    o.m_bInfravision = s.ReadFlag(SETTING_INFRAVISION);
    o.m_bWeather = s.ReadFlag(SETTING_WEATHER);
    o.m_nTutorialState = s.ReadInt(SETTING_TUTORIAL_STATE);
    o.m_nAttackSounds = s.ReadInt(SETTING_ATTACK_SOUNDS);
    o.m_nAutoPauseState = s.ReadInt(SETTING_AUTO_PAUSE_STATE);
    o.m_bAutoPauseCenter = s.ReadFlag(SETTING_AUTO_PAUSE_CENTER);

    // A client plays at the host's level; it only remembers its own.
    if (bHost) {
        o.m_nDifficultyLevel = s.ReadInt(SETTING_DIFFICULTY_LEVEL);
        // Multiplier and modifier both hold the number derived from the level just read. A guest's
        // load leaves all three fields as they were.
        o.m_nDifficultyMultiplier = CGameOptions::DifficultyModifier(o.m_nDifficultyLevel);
        o.m_nDifficultyModifier = o.m_nDifficultyMultiplier;
        // -1 means that no level is held aside, and SaveOptions then writes the level in play.
        m_nDifficultyFromFile = -1;
    } else {
        // Not used for play here, only carried until the next save. With 4 in the file and 2 in
        // play, SaveOptions writes 4.
        m_nDifficultyFromFile = s.ReadRawInt(SETTING_DIFFICULTY_LEVEL);
    }

    o.m_nQuickItemMapping = s.ReadInt(SETTING_QUICK_ITEM_MAPPING);
    o.m_bTerrainHugging = s.ReadFlag(SETTING_TERRAIN_HUGGING);
    // Here the global is the only copy, and SaveOptions reads it back from there.
    g_bShowCharacterHP = s.ReadFlag(SETTING_SHOW_CHARACTER_HP);
    // SaveOptions has no write for this setting, nor for cheats, the Vessik type or nightmare
    // mode.
    g_bGravityIsDown = s.ReadFlag(SETTING_GRAVITY_IS_DOWN);
    o.m_bShowQuestXP = s.ReadFlag(SETTING_SHOW_QUEST_XP);
    o.m_bStaticAnimations = s.ReadFlag(SETTING_STATIC_ANIMATIONS);
    o.m_bCriticalHitScreenShake = s.ReadFlag(SETTING_CRITICAL_HIT_SCREEN_SHAKE);
    o.m_b3EThiefSneakAttack = s.ReadFlag(SETTING_THIEF_SNEAK_ATTACK);
    o.m_bSuppressExtraDifficultyDamage = s.ReadFlag(SETTING_SUPPRESS_EXTRA_DIFFICULTY_DAMAGE);

    if (bHost) {
        m_bNightmareMode = s.ReadFlag(SETTING_NIGHTMARE_MODE);
    } else if (pMessage != nullptr) {
        // A guest leaves m_bNightmareMode alone and turns to the message layer instead of its own
        // file.
        pMessage->RequestNightmareMode(FALSE);
    }
    if (pMessage != nullptr) pMessage->ReadClientTimeout(s);
}

void CVntGame::SaveOptions(const CGameSettings& s, BOOL bSessionOpen, BOOL bHost, BOOL bDoubleByte) {
    const CGameOptions& o = m_cOptions;
    s.WriteInt(SETTING_FOOTSTEPS, o.m_bFootsteps);
    // A guest in an open session does not write the range; a single player or the host does,
    // provided the type is not 0.
    if (o.m_nVessikType != 0 && (!bSessionOpen || bHost)) s.WriteInt(SETTING_TOVANI_RANGE, o.m_nTovaniRange);
    s.WriteInt(SETTING_MOUSE_SCROLL_SPEED, o.m_nMouseScrollSpeed);
    s.WriteInt(SETTING_GUI_FEEDBACK_LEVEL, o.m_nGuiFeedbackLevel);
    s.WriteInt(SETTING_LOCATOR_FEEDBACK_LEVEL, o.m_nLocatorFeedbackLevel);
    s.WriteInt(SETTING_BORED_TIMEOUT, o.m_nBoredTimeout);
    s.WriteInt(SETTING_ALWAYS_DITHER, o.m_bAlwaysDither);
    s.WriteInt(SETTING_SUBTITLES, o.m_bSubtitles);
    s.WriteInt(SETTING_KEYBOARD_SCROLL_SPEED, o.m_nKeyboardScrollSpeed);
    s.WriteInt(SETTING_COMMAND_SOUNDS_FREQUENCY, o.m_nCommandSoundsFrequency);
    s.WriteInt(SETTING_SELECTION_SOUNDS_FREQUENCY, o.m_nSelectionSoundsFrequency);
    s.WriteInt(SETTING_EFFECT_TEXT_LEVEL, o.m_nEffectTextLevel);
    s.WriteInt(SETTING_INFRAVISION, o.m_bInfravision);
    s.WriteInt(SETTING_WEATHER, o.m_bWeather);
    s.WriteInt(SETTING_TUTORIAL_STATE, o.m_nTutorialState);
    s.WriteInt(SETTING_ATTACK_SOUNDS, o.m_nAttackSounds);
    s.WriteInt(SETTING_AUTO_PAUSE_STATE, o.m_nAutoPauseState);
    s.WriteInt(SETTING_AUTO_PAUSE_CENTER, o.m_bAutoPauseCenter);
    // The level held aside for a guest wins over the one in play, so joining another player's game
    // does not change the guest's own setting.
    s.WriteInt(SETTING_DIFFICULTY_LEVEL, m_nDifficultyFromFile != -1 ? m_nDifficultyFromFile : o.m_nDifficultyLevel);
    s.WriteInt(SETTING_QUICK_ITEM_MAPPING, o.m_nQuickItemMapping);
    s.WriteInt(SETTING_ENVIRONMENTAL_AUDIO, o.m_bEnvironmentalAudio);
    s.WriteInt(SETTING_TERRAIN_HUGGING, o.m_bTerrainHugging);
    s.WriteInt(SETTING_STATIC_ANIMATIONS, o.m_bStaticAnimations);
    s.WriteInt(SETTING_TRANSLUCENT_BLTS, o.m_bTranslucentBlts);
    s.WriteInt(SETTING_MAXIMUM_HP, o.m_bMaxHP);
    s.WriteInt(SETTING_PAUSE_ON_TRAP, o.m_bPauseOnTrap);
    s.WriteInt(SETTING_SHOW_CHARACTER_HP, g_bShowCharacterHP);
    s.WriteInt(SETTING_SHOW_QUEST_XP, o.m_bShowQuestXP);
    s.WriteInt(SETTING_DOUBLE_BYTE, bDoubleByte);
    s.WriteInt(SETTING_CRITICAL_HIT_SCREEN_SHAKE, o.m_bCriticalHitScreenShake);
    s.WriteInt(SETTING_TILES_PRECACHE_PERCENT, m_nTilesPrecachePercent);
    s.WriteInt(SETTING_THIEF_SNEAK_ATTACK, o.m_b3EThiefSneakAttack);
    s.WriteInt(SETTING_SUPPRESS_EXTRA_DIFFICULTY_DAMAGE, o.m_bSuppressExtraDifficultyDamage);
}

void CVntGame::ApplyMultiplayerDefaults(const CGameSettings& s, BOOL bSessionOpen, BOOL bHost) {
    if (!bSessionOpen || !bHost) return;
    CMultiplayerSettings* pSettings = GetMultiplayerSettings();
    TK_ASSERT(pSettings != nullptr);
    // Each character sets one permission in turn, so what leader or buying
    // implied can be taken back by a later character.
    CString sPermissions = s.ReadText(SETTING_DEFAULT_PERMISSIONS);
    // The length must match exactly. A shorter or longer text changes no permission at all, which
    // also keeps the index inside the text.
    if (sPermissions.GetLength() == CGamePermission::TOTAL_PERMISSIONS) {
        for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) {
            // Only '1' grants; every other character, not just '0', takes the permission away.
            pSettings->SetPermission(CMultiplayerSettings::DEFAULT_SLOT, i, sPermissions[i] == '1', TRUE);
        }
    }
    pSettings->SetRestrictStore(s.ReadFlag(SETTING_RESTRICT_STORES) ? 1 : 0);
    // The file is the player's: an import rule other than 1, 3 or 7 is
    // refused rather than taken for the program's own mistake.
    LONG nImport = s.ReadInt(SETTING_IMPORT_CHARACTER);
    // The rules are bit sets, but not every combination passes: 3 is accepted as 1 with 2, while 5
    // matches none of the comparisons and is logged.
    if (nImport == CMultiplayerSettings::IMPORT_STATISTICS ||
        nImport == (CMultiplayerSettings::IMPORT_STATISTICS | CMultiplayerSettings::IMPORT_EXPERIENCE) ||
        nImport == CMultiplayerSettings::IMPORT_ALL) {
        // Narrowing to a byte loses nothing, since only the accepted values get here.
        pSettings->SetImportingCharacters(static_cast<BYTE>(nImport));
    } else {
        PlatformLog("\"Import Character\"=%d is no import rule; 7 is kept", static_cast<int>(nImport));
    }
}

void CVntGame::SaveMultiplayerSettings(const CGameSettings& s, BOOL bSessionOpen, BOOL bHost) {
    if (!bSessionOpen || !bHost) return;
    CMultiplayerSettings* pSettings = GetMultiplayerSettings();
    TK_ASSERT(pSettings != nullptr);
    // One place more than there are permissions, for the closing zero.
    char szPermissions[CGamePermission::TOTAL_PERMISSIONS + 1];
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) {
        // Writes the form ApplyMultiplayerDefaults reads: one '0' or '1' for each permission in
        // index order, so a saved text passes its length test.
        szPermissions[i] = pSettings->GetPermission(CMultiplayerSettings::DEFAULT_SLOT, i) ? '1' : '0';
    }
    szPermissions[CGamePermission::TOTAL_PERMISSIONS] = 0;
    s.WriteText(SETTING_DEFAULT_PERMISSIONS, szPermissions);
    s.WriteInt(SETTING_RESTRICT_STORES, pSettings->m_bRestrictStore);
    s.WriteInt(SETTING_IMPORT_CHARACTER, pSettings->m_nImportingBitField);
}
