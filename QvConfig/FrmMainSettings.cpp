// Reading the settings file into the main form's controls and writing them
// back, key by key, in a fixed order.
//
// Setting a control runs its handlers as a user's change would, so the
// system sliders' presets, read first, are overwritten by the single settings
// read after them, and the colour, resolution and OpenGL controls apply their
// enabling rules as they are set.
#include "FrmMain.h"

#include "Button.h"
#include "ComboBox.h"
#include "Edit.h"
#include "IniFile.h"
#include "KeymapEditor.h"
#include "Label.h"
#include "MessageDlg.h"
#include "TrackBar.h"
#include "UpDown.h"

#include "WinDebug.h"
#include "WinProcess.h"

#include <utility>

namespace {

// Loading and saving share these section names. A name changed here would leave the values already
// stored under the old one unread, and the defaults would apply.
const char GAME_OPTIONS[] = "Game Options";
const char PROGRAM_OPTIONS[] = "Program Options";
const char CONFIG[] = "Config";

// The order must match the resolution buttons and the second index of the mode table, since one
// index serves all three. The file stores the width itself, not the index.
const int RESOLUTION_WIDTHS[CFrmMain::RESOLUTION_COUNT] = {640, 800, 1024, 1280, 1600, 2048};

// Any number other than 0 and 2 counts as checked, so 1, 7 and -1 all give a checked box.
ECheckBoxState StateFromValue(int nValue) {
    return nValue == 0 ? CHECKBOX_UNCHECKED : nValue == 2 ? CHECKBOX_GRAYED : CHECKBOX_CHECKED;
}

// Sets a box without running its click handler.
void SetStateQuietly(CCheckBox* pBox, ECheckBoxState eState) {
    // The handler is moved out and back around the change. The explicit null matters because a
    // moved-from std::function may still hold something callable.
    CNotifyEvent handler = std::move(pBox->OnClick);
    pBox->OnClick = nullptr;
    pBox->SetState(eState);
    pBox->OnClick = std::move(handler);
}

}  // namespace

// A missing key takes the default given in its call, so an empty or absent file still fills the
// form. Two boxes whose handlers ask the user a question are set quietly, so that loading does not
// open those dialogs.
void CFrmMain::LoadSettings() {
    CIniFile ini(m_sSettingsFile);

    // The slider runs opposite to the stored level: level 5 becomes position 1 and level 3 stays
    // 3. SaveSettings applies the same subtraction to get the level back.
    m_pTbDifficulty->SetPosition(6 - ini.ReadInteger(GAME_OPTIONS, "Difficulty Level", 3));
    SetStateQuietly(m_pCbDiffNightmare, StateFromValue(ini.ReadInteger(GAME_OPTIONS, "Nightmare Mode", 0)));
    // The click handler did not run, so its effect on the difficulty slider is repeated here by
    // hand.
    if (m_pCbDiffNightmare->IsChecked()) {
        m_pTbDifficulty->SetPosition(1);
        m_pTbDifficulty->SetEnabled(false);
    }

    m_pTbSystemGeneral->SetPosition(ini.ReadInteger(CONFIG, "General", 3));
    m_pTbSystemGraphics->SetPosition(ini.ReadInteger(CONFIG, "Graphics", 3));
    m_pTbSystemAudio->SetPosition(ini.ReadInteger(CONFIG, "Audio", 3));
    // The lock is read only after the three sliders have their own positions. SystemSliderChanged
    // copies a position to the other two while this box is checked, so an earlier tick would let
    // one stored value overwrite the rest.
    m_pCbSystemLock->SetChecked(ini.ReadBool(CONFIG, "Lock", true));

    int nCache = ini.ReadInteger(CONFIG, "CacheSize", 175);
    // A value outside 125 to 999 is replaced by 175 and not moved to the nearest limit: 1000 gives
    // 175, not 999.
    m_pUdCache->SetPosition(nCache < 125 || nCache > 999 ? 175 : nCache);

    // The file holds the full number and the arrows hold hundreds, so 32000 becomes 320. Results
    // outside 40 to 4000 fall back to 320; a stored 3999 gives 39 and so ends as 32000.
    int nNodes = ini.ReadInteger(PROGRAM_OPTIONS, "Path Search Nodes", 32000) / 100;
    m_pUdPathNodes->SetPosition(nNodes < 40 || nNodes > 4000 ? 320 : nNodes);
    // Written from the arrows, so a remainder below a hundred is lost: a stored 32050 shows as
    // 32000.
    m_pEbPathNodes->SetText(std::to_string(m_pUdPathNodes->GetPosition() * 100));

    // The default is what the General preset left in the label.
    std::string sFrameRate = ini.ReadString(PROGRAM_OPTIONS, "Maximum Frame Rate", m_pLNumAIUpdates->GetCaption());
    int nFrameRate = 0;
    // Only a number may reach the label, because SaveSettings writes the label's caption back as
    // the frame rate. For other text both the label and the slider keep what the preset gave them.
    if (ParseInteger(sFrameRate, &nFrameRate)) {
        m_pLNumAIUpdates->SetCaption(sFrameRate);
        m_pTbFrameRate->SetPosition(nFrameRate);
    } else {
        PlatformLog("config: \"Maximum Frame Rate\" in %s is not a number (\"%s\"); the preset stays",
                    m_sSettingsFile.c_str(), sFrameRate.c_str());
    }

    m_pCbCriticalHit->SetChecked(ini.ReadBool(GAME_OPTIONS, "Critical Hit Screen Shake", true));
    m_pCbQuestXP->SetChecked(ini.ReadBool(GAME_OPTIONS, "Show Quest XP", false));
    m_pCbCheats->SetChecked(ini.ReadBool(GAME_OPTIONS, "Cheats", false));
    m_pCb3ESneak->SetChecked(ini.ReadBool(GAME_OPTIONS, "3E Thief Sneak Attack", false));
    m_pCbHealParty->SetChecked(ini.ReadBool(GAME_OPTIONS, "Heal Party on Rest", true));
    m_pCbMaximumHP->SetChecked(ini.ReadBool(GAME_OPTIONS, "Maximum HP", true));
    m_pCbMovieSubtitles->SetChecked(ini.ReadBool(PROGRAM_OPTIONS, "Display Movie Subtitles", false));
    m_pCbEnvAudio->SetChecked(ini.ReadBool(GAME_OPTIONS, "Environmental Audio", false));
    m_pCbAttackSounds->SetChecked(ini.ReadBool(GAME_OPTIONS, "Attack Sounds", true));
    int nAmbient = ini.ReadInteger(PROGRAM_OPTIONS, "Volume Ambients", 100);
    m_pCbAmbientSounds->SetChecked(nAmbient != 0);
    // A volume of 0 means the sounds are off and is not remembered. With 60 stored, unticking the
    // box saves 0, and ticking it again before the next save writes 60, since m_nAmbientVolume
    // still holds it.
    if (nAmbient != 0) {
        m_nAmbientVolume = nAmbient;
    }
    m_pCbFootsteps->SetChecked(ini.ReadBool(GAME_OPTIONS, "Footsteps", true));
    SetStateQuietly(m_pCbNTSmoothSound,
                    ini.ReadBool(PROGRAM_OPTIONS, "NT Smooth Sound", false) ? CHECKBOX_CHECKED : CHECKBOX_UNCHECKED);

    // The default -1 matches no width, so a missing key keeps index 1, which is 800. An unlisted
    // width ends there too.
    int nResolution = ini.ReadInteger(PROGRAM_OPTIONS, "Resolution", -1);
    int nResolutionIndex = 1;
    for (int i = 0; i < RESOLUTION_COUNT; i++) {
        if (nResolution == RESOLUTION_WIDTHS[i]) {
            nResolutionIndex = i;
        }
    }
    m_apResolutions[nResolutionIndex]->SetChecked(true);
    // Widths from 1024 up need the unlock box. It is ticked before the colour depth is set,
    // because ColorDepthClick reads it when it decides which of the larger resolutions to enable.
    if (nResolution > 1023) {
        m_pCbResUnlock->SetChecked(true);
    }
    // Only 24 and 32 are recognised; a missing key or any other number selects 16 bit.
    int nBits = ini.ReadInteger(PROGRAM_OPTIONS, "BitsPerPixel", -1);
    (nBits == 24 ? m_pRbColor24bit : nBits == 32 ? m_pRbColor32bit : m_pRbColor16bit)->SetChecked(true);
    (ini.ReadBool(PROGRAM_OPTIONS, "Full Screen", true) ? m_pRbFullscreen : m_pRbWindowed)->SetChecked(true);
    m_pCbSoftBlt->SetState(StateFromValue(ini.ReadInteger(PROGRAM_OPTIONS, "SoftBlt", 0)));
    m_pCbSoftMirrorBlt->SetState(StateFromValue(ini.ReadInteger(PROGRAM_OPTIONS, "SoftMirrorBlt", 0)));
    m_pCbSoftTransBlt->SetState(StateFromValue(ini.ReadInteger(PROGRAM_OPTIONS, "SoftSrcKeyBlt", 0)));

    m_pCbEnable3D->SetState(StateFromValue(ini.ReadInteger(PROGRAM_OPTIONS, "3D Acceleration", 0)));
    // The box is asked again instead of the file value, because Enable3DClick clears it when there
    // is no driver. A stored 1 on such a machine therefore takes the second branch.
    if (m_pCbEnable3D->IsChecked()) {
        // Enabling OpenGL has just chosen the first driver and ticked 32 bit textures, so the
        // stored choices must come after it to survive.
        m_nDriverIndex = ini.ReadInteger(PROGRAM_OPTIONS, "GLSetup Driver", 0);
        // The key has the opposite sense to the box: a stored 1 for 16 bit textures leaves the box
        // clear. Saving inverts it in the same way.
        m_pCb3D32bitTex->SetChecked(!ini.ReadBool(PROGRAM_OPTIONS, "16Bit Textures", false));
        m_pBtn3DSetup->SetEnabled(true);
    } else {
        m_nDriverIndex = -1;
        m_pL3DDriver->SetEnabled(false);
        m_pCbGLDrivers->SetEnabled(false);
        m_pCb3D32bitTex->SetChecked(false);
        m_pCb3D32bitTex->SetEnabled(false);
        m_pBtn3DSetup->SetEnabled(false);
    }
    // -1 stands for no OpenGL and leaves the driver list alone.
    if (m_nDriverIndex >= 0) {
        m_pCbGLDrivers->SetItemIndex(m_nDriverIndex);
    }

    m_pCbDither->SetChecked(ini.ReadBool(GAME_OPTIONS, "Always Dither", true));
    // The defaults from here on equal the Graphics presets of position 3. They are fixed and do
    // not follow the slider: with Graphics at 5 and no "Weather" key, the box ends checked
    // although that preset clears it.
    m_pCbWeather->SetChecked(ini.ReadBool(GAME_OPTIONS, "Weather", true));
    m_pCbSpriteMirror->SetChecked(ini.ReadBool(PROGRAM_OPTIONS, "Sprite Mirror", false));
    m_pCbStaticAnims->SetChecked(ini.ReadBool(GAME_OPTIONS, "Static Animations", true));
    m_pCbTransBlts->SetChecked(ini.ReadBool(GAME_OPTIONS, "Translucent Blts", true));
    m_pCbTransShadows->SetChecked(ini.ReadBool(PROGRAM_OPTIONS, "Translucent Shadows", true));
    m_pUdTilePreCache->SetPosition(ini.ReadInteger(GAME_OPTIONS, "Tiles Precache Percent", 50));
}

// Collects every value from the controls first and then writes them in table order. Cache size and
// path nodes are taken as the text in their boxes, so the limits applied when a box is left matter
// here.
bool CFrmMain::SaveSettings() {
    CIniFile ini(m_sSettingsFile);
    // May be -1 when nothing is checked; the table then stores 800, as it does for index 1. Index
    // 3 stores 1280.
    int nResolution = CheckedResolutionIndex();
    // Each write stops the save when it fails; the keys after it stay as they were.
    const std::pair<const char*, std::pair<const char*, std::string>> aKeys[] = {
        {GAME_OPTIONS, {"Difficulty Level", std::to_string(6 - m_pTbDifficulty->GetPosition())}},
        {GAME_OPTIONS, {"Nightmare Mode", m_pCbDiffNightmare->IsChecked() ? "1" : "0"}},
        {CONFIG, {"General", std::to_string(m_pTbSystemGeneral->GetPosition())}},
        {CONFIG, {"Graphics", std::to_string(m_pTbSystemGraphics->GetPosition())}},
        {CONFIG, {"Audio", std::to_string(m_pTbSystemAudio->GetPosition())}},
        {CONFIG, {"Lock", m_pCbSystemLock->IsChecked() ? "1" : "0"}},
        {CONFIG, {"CacheSize", m_pEbCache->GetText()}},
        {PROGRAM_OPTIONS, {"Path Search Nodes", m_pEbPathNodes->GetText()}},
        {PROGRAM_OPTIONS, {"Maximum Frame Rate", m_pLNumAIUpdates->GetCaption()}},
        {GAME_OPTIONS, {"Critical Hit Screen Shake", m_pCbCriticalHit->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Show Quest XP", m_pCbQuestXP->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Cheats", m_pCbCheats->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"3E Thief Sneak Attack", m_pCb3ESneak->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Heal Party on Rest", m_pCbHealParty->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Maximum HP", m_pCbMaximumHP->IsChecked() ? "1" : "0"}},
        {PROGRAM_OPTIONS, {"Display Movie Subtitles", m_pCbMovieSubtitles->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Environmental Audio", m_pCbEnvAudio->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Attack Sounds", m_pCbAttackSounds->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Footsteps", m_pCbFootsteps->IsChecked() ? "1" : "0"}},
        {PROGRAM_OPTIONS, {"Volume Ambients", std::to_string(m_pCbAmbientSounds->IsChecked() ? m_nAmbientVolume : 0)}},
        {PROGRAM_OPTIONS, {"NT Smooth Sound", m_pCbNTSmoothSound->IsChecked() ? "1" : "0"}},
        {PROGRAM_OPTIONS,
         {"Resolution", std::to_string(nResolution >= 0 && nResolution != 1 ? RESOLUTION_WIDTHS[nResolution] : 800)}},
        {PROGRAM_OPTIONS,
         {"BitsPerPixel", m_pRbColor24bit->IsChecked()   ? "24"
                          : m_pRbColor32bit->IsChecked() ? "32"
                                                         : "16"}},
        {PROGRAM_OPTIONS, {"Full Screen", m_pRbFullscreen->IsChecked() ? "1" : "0"}},
        {PROGRAM_OPTIONS, {"SoftBlt", m_pCbSoftBlt->GetState() != CHECKBOX_UNCHECKED ? "1" : "0"}},
        {PROGRAM_OPTIONS, {"SoftMirrorBlt", m_pCbSoftMirrorBlt->IsChecked() ? "1" : "0"}},
        {PROGRAM_OPTIONS, {"SoftSrcKeyBlt", m_pCbSoftTransBlt->IsChecked() ? "1" : "0"}},
        {PROGRAM_OPTIONS, {"3D Acceleration", m_pCbEnable3D->IsChecked() ? "1" : "0"}},
        {PROGRAM_OPTIONS, {"GLSetup Driver", std::to_string(m_pCbGLDrivers->IndexOf(m_pCbGLDrivers->GetText()))}},
        {PROGRAM_OPTIONS, {"16Bit Textures", m_pCb3D32bitTex->IsChecked() ? "0" : "1"}},
        {GAME_OPTIONS, {"Always Dither", m_pCbDither->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Weather", m_pCbWeather->IsChecked() ? "1" : "0"}},
        {PROGRAM_OPTIONS, {"Sprite Mirror", m_pCbSpriteMirror->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Static Animations", m_pCbStaticAnims->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Translucent Blts", m_pCbTransBlts->IsChecked() ? "1" : "0"}},
        {PROGRAM_OPTIONS, {"Translucent Shadows", m_pCbTransShadows->IsChecked() ? "1" : "0"}},
        {GAME_OPTIONS, {"Tiles Precache Percent", std::to_string(m_pUdTilePreCache->GetPosition())}},
    };
    // Nothing is rolled back on failure: keys written before the failing one keep their new
    // values.
    for (const auto& key : aKeys) {
        if (!ini.WriteString(key.first, key.second.first, key.second.second)) {
            return false;
        }
    }
    return true;
}

// Writes the settings and then the key map, and reports a failure itself, so callers need only
// stop on false. If the settings fail the key map is not attempted; if the key map fails the
// settings stay written.
bool CFrmMain::SaveAll() {
    // Stays null on success. Otherwise it points at the form's own file name, which outlives this
    // call, and serves both the log and the message.
    const std::string* pFailed = nullptr;
    if (!SaveSettings()) {
        pFailed = &m_sSettingsFile;
    } else if (!m_pKeymap->Save()) {
        pFailed = &m_sKeymapFile;
    }
    if (pFailed != nullptr) {
        PlatformLog("config: cannot write %s", pFailed->c_str());
        MessageDlg("Cannot write " + *pFailed, MESSAGE_DLG_ERROR, MESSAGE_DLG_OK);
        return false;
    }
    return true;
}

// The outside OpenGL set-up program is named by a setting (a path of its own,
// or a name beside the utility) and started as a program file, never through
// a shell, so the name cannot carry a command.
void CFrmMain::Btn3DSetupClick() {
    if (MessageDlg(m_language.Message("msgRunGLSetup"), MESSAGE_DLG_CONFIRMATION, MESSAGE_DLG_YES_NO) !=
        MODAL_RESULT_YES) {
        return;
    }
    // The choices on the form are on disk before the program starts. SaveAll has already shown its
    // message on failure, so leaving here needs no other.
    if (!SaveAll()) {
        return;
    }
    std::string sProgram = CIniFile(m_sSettingsFile).ReadString("Config", "GLSetup Program", "GLSetup.exe");
    // The default above covers a missing key; this covers a key with nothing after it, which would
    // otherwise make the path just the program folder.
    if (sProgram.empty()) {
        sProgram = "GLSetup.exe";
    }
    const bool bAbsolute = sProgram[0] == '/' || sProgram[0] == '\\';
    // The two parts are joined without a separator, so m_sProgramFolder has to end in one.
    const std::string sPath = bAbsolute ? sProgram : m_sProgramFolder + sProgram;
    std::string sReason;
    if (!StartProgram(sPath.c_str(), &sReason)) {
        PlatformLog("config: cannot start %s: %s", sPath.c_str(), sReason.c_str());
        MessageDlg("Cannot start " + sPath + ": " + sReason, MESSAGE_DLG_ERROR, MESSAGE_DLG_OK);
    }
}
