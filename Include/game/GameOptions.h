// The game's options record: the rules of play and the interface choices
// that the game object loads from the "Game Options" section of the settings
// file, plus the interface values that the application loads from
// "Program Options" into the game object.
#pragma once

#include "WinTypes.h"

class CGameOptions {
public:
    CGameOptions();

    // From "Program Options", loaded by the application.
    LONG m_nTooltips;
    BOOL m_bTranslucentShadows;
    LONG m_nVolumeMovie;
    LONG m_nVolumeMusic;
    LONG m_nVolumeVoices;
    LONG m_nVolumeAmbients;
    LONG m_nVolumeSFX;
    BOOL m_bDisplayMovieSubtitles;

    // From "Game Options", loaded by the game object.
    BOOL m_bTranslucentBlts;
    BOOL m_bMaxHP;
    BOOL m_bPauseOnTrap;
    // Not kept in the file; cleared whenever the options are loaded.
    BOOL m_bReserved;
    BOOL m_bEnvironmentalAudio;
    BOOL m_bCheats;
    LONG m_nVessikType;
    LONG m_nTovaniRange;
    BOOL m_bFootsteps;
    LONG m_nMouseScrollSpeed;
    LONG m_nGuiFeedbackLevel;
    LONG m_nLocatorFeedbackLevel;
    LONG m_nBoredTimeout;
    BOOL m_bAlwaysDither;
    BOOL m_bSubtitles;
    LONG m_nKeyboardScrollSpeed;
    LONG m_nCommandSoundsFrequency;
    LONG m_nSelectionSoundsFrequency;
    LONG m_nEffectTextLevel;
    BOOL m_bInfravision;
    BOOL m_bWeather;
    LONG m_nTutorialState;
    LONG m_nAttackSounds;
    LONG m_nAutoPauseState;
    BOOL m_bAutoPauseCenter;
    LONG m_nDifficultyLevel;
    // Percent added to damage at the chosen difficulty, kept twice: the
    // rules read one, the difficulty display the other.
    LONG m_nDifficultyMultiplier;
    LONG m_nDifficultyModifier;
    LONG m_nQuickItemMapping;
    BOOL m_bTerrainHugging;
    BOOL m_bShowQuestXP;
    BOOL m_bStaticAnimations;
    BOOL m_bCriticalHitScreenShake;
    BOOL m_b3EThiefSneakAttack;
    BOOL m_bSuppressExtraDifficultyDamage;
    // Interface choices the console's scripting can read and set; no
    // settings key keeps them.
    LONG m_nGore = 0;
    LONG m_nSoundVoicesNo = 0;
    BOOL m_bForceMirroringOff = FALSE;

    // The damage modifier of a difficulty level 1 to 5; 0 for any other.
    static LONG DifficultyModifier(LONG nLevel);
};

// Options that the drawing code and the portraits read as plain flags.
extern BOOL g_bTranslucentBlts;
extern BOOL g_bShowCharacterHP;
extern BOOL g_bGravityIsDown;
