/*
 * Gives the game options their starting values and turns a difficulty level into a signed
 * modifier. The constructor writes level 3 and modifier 0 separately, and the two agree because
 * DifficultyModifier returns 0 for 3; a new starting level needs its modifier changed with it.
 */
#include "game/GameOptions.h"

BOOL g_bShowCharacterHP = FALSE;
BOOL g_bGravityIsDown = FALSE;

// The values of an empty settings file.
CGameOptions::CGameOptions()
    : m_nTooltips(30),
      m_bTranslucentShadows(TRUE),
      m_nVolumeMovie(85),
      m_nVolumeMusic(100),
      m_nVolumeVoices(100),
      m_nVolumeAmbients(100),
      m_nVolumeSFX(100),
      m_bDisplayMovieSubtitles(FALSE),
      m_bTranslucentBlts(TRUE),
      m_bMaxHP(FALSE),
      m_bPauseOnTrap(FALSE),
      m_bReserved(FALSE),
      m_bEnvironmentalAudio(TRUE),
      m_bCheats(FALSE),
      m_nVessikType(0),
      m_nTovaniRange(0),
      m_bFootsteps(TRUE),
      m_nMouseScrollSpeed(28),
      m_nGuiFeedbackLevel(5),
      m_nLocatorFeedbackLevel(3),
      m_nBoredTimeout(3000),
      m_bAlwaysDither(TRUE),
      m_bSubtitles(FALSE),
      m_nKeyboardScrollSpeed(36),
      m_nCommandSoundsFrequency(2),
      m_nSelectionSoundsFrequency(3),
      m_nEffectTextLevel(62),
      m_bInfravision(FALSE),
      m_bWeather(TRUE),
      m_nTutorialState(1),
      m_nAttackSounds(1),
      m_nAutoPauseState(0),
      m_bAutoPauseCenter(TRUE),
      m_nDifficultyLevel(3),
      m_nDifficultyMultiplier(0),
      m_nDifficultyModifier(0),
      m_nQuickItemMapping(1),
      m_bTerrainHugging(FALSE),
      m_bShowQuestXP(FALSE),
      m_bStaticAnimations(TRUE),
      m_bCriticalHitScreenShake(TRUE),
      m_b3EThiefSneakAttack(FALSE),
      m_bSuppressExtraDifficultyDamage(FALSE) {}

// Level 3 has no case of its own and shares the default with numbers outside 1 to 5, so 3 and 9
// both give 0. The steps are uneven, 25 apart below level 3 and 50 apart above it, so no single
// factor replaces the table.
LONG CGameOptions::DifficultyModifier(LONG nLevel) {
    switch (nLevel) {
        case 1:
            return -50;
        case 2:
            return -25;
        case 4:
            return 50;
        case 5:
            return 100;
        default:
            return 0;
    }
}
