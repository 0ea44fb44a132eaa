// The rules that tie the main form's controls together.
#include "FrmMain.h"

#include "Button.h"
#include "ComboBox.h"
#include "Edit.h"
#include "GroupBox.h"
#include "IniFile.h"
#include "Label.h"
#include "Memo.h"
#include "MessageDlg.h"
#include "TrackBar.h"
#include "UpDown.h"
#include "gls.h"

namespace {

// Presets of the three system sliders, by position 1 to 6.
const int PRESET_PATH_NODES[6] = {4000, 500, 320, 200, 80, 80};
// Each table is read with the index from PresetIndex, so slider position 3 takes element 2: 320 on
// the path node arrows, 30 frames and 50 percent precache.
const int PRESET_FRAME_RATE[6] = {30, 30, 30, 27, 24, 20};
const int PRESET_TILE_PRECACHE[6] = {100, 75, 50, 25, 0, 0};

// Any position outside 1 to 6 acts as 3.
int PresetIndex(int nPosition) { return nPosition >= 1 && nPosition <= 6 ? nPosition - 1 : 2; }

// Strips spaces only; tabs and line ends stay. For "  Path " the first kept index is 2 and the
// last is 5, so substr takes 5 - 2 + 1 = 4 characters.
std::string Trim(const std::string& s) {
    size_t nStart = s.find_first_not_of(' ');
    // Without this return, text of spaces alone would hand npos to substr as a start, which throws
    // for a start past the end.
    if (nStart == std::string::npos) {
        return std::string();
    }
    return s.substr(nStart, s.find_last_not_of(' ') - nStart + 1);
}

}  // namespace

// Fills the mode table and the driver count that the click rules below read, so it has to run
// before any of them can give a right answer.
void CFrmMain::ProbeVideoCapabilities(const CConfigStartup& startup) {
    for (int d = 0; d < DEPTH_COUNT; d++) {
        m_aDepthAvailable[d] = false;
        for (int r = 0; r < RESOLUTION_COUNT; r++) {
            m_aModes[d][r] = startup.aModes[d][r];
            // One usable resolution is enough to make the depth available. The flag starts false
            // and is OR-ed along the row, so a later unusable mode cannot clear it.
            m_aDepthAvailable[d] = m_aDepthAvailable[d] || m_aModes[d][r];
        }
        m_apDepths[d]->SetEnabled(m_aDepthAvailable[d]);
    }
    m_nDriverCount = glsEnumerateDrivers();
    for (int i = 0; i < m_nDriverCount; i++) {
        glsDriverInfo info;
        if (glsGetDriverInfo(i, &info) == GLS_OK) {
            m_pCbGLDrivers->AddItem(info.aDriverDescription);
        }
    }
}

// The result is the first index into m_aModes: 0 for 16 bit, 1 for 24 and 2 for 32. With no depth
// button checked it also falls back to 0.
int CFrmMain::CheckedDepthIndex() const {
    return m_pRbColor24bit->IsChecked() ? 1 : m_pRbColor32bit->IsChecked() ? 2 : 0;
}

// Returns -1 when no button is checked. Callers must test for that before they index m_aModes or
// m_apResolutions with it.
int CFrmMain::CheckedResolutionIndex() const {
    for (int i = 0; i < RESOLUTION_COUNT; i++) {
        if (m_apResolutions[i]->IsChecked()) {
            return i;
        }
    }
    return -1;
}

void CFrmMain::ApplyGeneralPreset(int nPosition) {
    int i = PresetIndex(nPosition);
    m_pUdPathNodes->SetPosition(PRESET_PATH_NODES[i]);
    // The arrows count in hundreds while the box shows the full number, so 320 appears as 32000.
    // The text is taken from the arrows after the set, which keeps the two in step.
    m_pEbPathNodes->SetText(std::to_string(m_pUdPathNodes->GetPosition() * 100));
    m_pTbFrameRate->SetPosition(PRESET_FRAME_RATE[i]);
}

// The limits below are on the zero-based index, one less than the slider position. Position 5
// gives index 4: precache 0, 640 wide, translucent blits on, and animations, shadows, weather and
// mirroring off.
void CFrmMain::ApplyGraphicsPreset(int nPosition) {
    int i = PresetIndex(nPosition);
    m_pUdTilePreCache->SetPosition(PRESET_TILE_PRECACHE[i]);
    (i < 3 ? m_pRbRes800 : m_pRbRes640)->SetChecked(true);
    m_pCbStaticAnims->SetChecked(i < 4);
    m_pCbTransShadows->SetChecked(i < 4);
    m_pCbWeather->SetChecked(i < 4);
    m_pCbTransBlts->SetChecked(i < 5);
    m_pCbSpriteMirror->SetChecked(i == 5);
}

// Position 4 gives index 3, which keeps ambient and attack sounds but drops the footsteps.
void CFrmMain::ApplyAudioPreset(int nPosition) {
    int i = PresetIndex(nPosition);
    m_pCbAmbientSounds->SetChecked(i < 4);
    m_pCbAttackSounds->SetChecked(i < 4);
    m_pCbFootsteps->SetChecked(i < 3);
}

// Applies the moved slider's presets and, under the lock, brings the other two to the same
// position first. Their change events come back into this method, one nested call for each
// follower.
void CFrmMain::SystemSliderChanged(CTrackBar* pSlider) {
    // The flag stops the nested calls from moving the sliders again; they skip this block and only
    // apply their own presets.
    if (m_pCbSystemLock->IsChecked() && !m_bSyncingSliders) {
        // The other two follow, each applying its own presets; the summary
        // is rebuilt once at the end.
        m_bSyncingSliders = true;
        // The earlier value is kept and put back, so a caller that had switched the summary off
        // does not find it on afterwards.
        bool bSummary = m_bSummaryOn;
        m_bSummaryOn = false;
        for (CTrackBar* pOther : {m_pTbSystemGeneral, m_pTbSystemGraphics, m_pTbSystemAudio}) {
            if (pOther != pSlider) {
                pOther->SetPosition(pSlider->GetPosition());
            }
        }
        m_bSummaryOn = bSummary;
        m_bSyncingSliders = false;
    }
    if (pSlider == m_pTbSystemGeneral) {
        ApplyGeneralPreset(pSlider->GetPosition());
    } else if (pSlider == m_pTbSystemGraphics) {
        ApplyGraphicsPreset(pSlider->GetPosition());
    } else {
        ApplyAudioPreset(pSlider->GetPosition());
    }
    // Nested calls reach this line too, but they return at once because the summary is off while
    // the followers move.
    UpdateSystemSummary();
}

void CFrmMain::UpdateSystemSummary() {
    if (!m_bSummaryOn) {
        return;
    }
    const std::string sOn = m_language.Message("msgOn");
    const std::string sOff = m_language.Message("msgOff");
    auto OnOff = [&](const CCheckBox* pBox) { return pBox->GetCaption() + " = " + (pBox->IsChecked() ? sOn : sOff); };
    int nResolution = CheckedResolutionIndex();
    m_pMSystemInfo->Clear();
    m_pMSystemInfo->AddLine(m_pLSystemGeneral->GetCaption());
    m_pMSystemInfo->AddLine(m_pLFrameRate->GetCaption() + " = " + std::to_string(m_pTbFrameRate->GetPosition()));
    // This comes from the edit box and not from the arrows, so the summary shows the text as it
    // stands there.
    m_pMSystemInfo->AddLine(Trim(m_pLPathNodes->GetCaption()) + " = " + m_pEbPathNodes->GetText());
    m_pMSystemInfo->AddLine("");
    m_pMSystemInfo->AddLine(m_pLSystemGraphics->GetCaption());
    // With no resolution checked the line ends after the equals sign, since index -1 has no button
    // to take a caption from.
    m_pMSystemInfo->AddLine(Trim(m_pGbResolution->GetCaption()) + " = " +
                            (nResolution >= 0 ? m_apResolutions[nResolution]->GetCaption() : std::string()));
    for (const CCheckBox* pBox :
         {m_pCbSpriteMirror, m_pCbStaticAnims, m_pCbTransShadows, m_pCbTransBlts, m_pCbWeather}) {
        m_pMSystemInfo->AddLine(OnOff(pBox));
    }
    m_pMSystemInfo->AddLine(m_pLTilePreCache->GetCaption() + " = " + std::to_string(m_pUdTilePreCache->GetPosition()) +
                            "%");
    m_pMSystemInfo->AddLine("");
    m_pMSystemInfo->AddLine(m_pLSystemAudio->GetCaption());
    for (const CCheckBox* pBox : {m_pCbAmbientSounds, m_pCbAttackSounds, m_pCbFootsteps}) {
        m_pMSystemInfo->AddLine(OnOff(pBox));
    }
}

// Keeps the difficulty slider tied to the nightmare box: checked pins it at position 1 and
// disables it, unchecked returns it to 3 and frees it. The slider's earlier position is not
// remembered.
void CFrmMain::DifficultyNightmareClick() {
    if (!m_pCbDiffNightmare->IsChecked()) {
        m_pTbDifficulty->SetPosition(3);
        m_pTbDifficulty->SetEnabled(true);
        return;
    }
    if (!m_bNightmareAsked) {
        // Asked once a run, whatever the answer.
        m_bNightmareAsked = true;
        if (MessageDlg(m_language.Message("msgNightmareConfirm"), MESSAGE_DLG_WARNING, MESSAGE_DLG_YES_NO) !=
            MODAL_RESULT_YES) {
            m_pCbDiffNightmare->SetChecked(false);
            return;
        }
    }
    // Position 1 is stored as level 5, because the settings file holds 6 minus the position.
    m_pTbDifficulty->SetPosition(1);
    m_pTbDifficulty->SetEnabled(false);
}

void CFrmMain::Enable3DClick() {
    // Without OpenGL nothing of its own can be chosen.
    auto fnOpenGLOff = [this] {
        m_pL3DDriver->SetEnabled(false);
        m_pCbGLDrivers->SetEnabled(false);
        m_pCbGLDrivers->SetItemIndex(-1);
        m_pCb3D32bitTex->SetChecked(false);
        m_pCb3D32bitTex->SetEnabled(false);
        m_pBtn3DSetup->SetEnabled(false);
    };
    // The box can only stay checked when at least one driver was enumerated. Otherwise it is
    // cleared again after the message and the dependent controls are switched off.
    if (m_pCbEnable3D->IsChecked() && m_nDriverCount == 0) {
        MessageDlg(m_language.Message("msgNoOpenGL"), MESSAGE_DLG_ERROR, MESSAGE_DLG_OK);
        m_pCbEnable3D->SetChecked(false);
        fnOpenGLOff();
        return;
    }
    if (m_pCbEnable3D->IsChecked()) {
        m_pL3DDriver->SetEnabled(true);
        m_pCbGLDrivers->SetEnabled(true);
        // Selects the first driver as a starting choice; LoadSettings puts the stored driver in
        // afterwards.
        m_pCbGLDrivers->SetItemIndex(0);
        m_pCb3D32bitTex->SetChecked(true);
        m_pCb3D32bitTex->SetEnabled(true);
        // OpenGL runs only in 32 bit here, so the other depths are closed and 32 is both enabled
        // and checked, whatever the mode table says.
        m_pRbColor16bit->SetEnabled(false);
        m_pRbColor24bit->SetEnabled(false);
        m_pRbColor32bit->SetEnabled(true);
        m_pRbColor32bit->SetChecked(true);
        m_pBtn3DSetup->SetEnabled(true);
        return;
    }
    fnOpenGLOff();
    int nResolution = CheckedResolutionIndex();
    for (int d = 0; d < DEPTH_COUNT; d++) {
        // Back without OpenGL, the mode table decides again. With 1024 checked, index 2, a depth
        // is enabled only if m_aModes[d][2] is set; with no resolution checked all depths are
        // disabled.
        m_apDepths[d]->SetEnabled(nResolution >= 0 && m_aModes[d][nResolution]);
    }
}

void CFrmMain::ColorDepthClick(CRadioButton* pButton) {
    // The button's tag must hold its depth index, 0 to 2, because it goes straight into the mode
    // table.
    int d = pButton->m_nTag;
    for (int i = 0; i < RESOLUTION_COUNT; i++) {
        // Indexes 0 and 1, 640 and 800, need only a usable mode. From 1024 upwards the unlock box
        // must be checked as well.
        m_apResolutions[i]->SetEnabled(m_aModes[d][i] && (i < 2 || m_pCbResUnlock->IsChecked()));
    }
    UpdateBitDepthSettings();
}

void CFrmMain::ResUnlockClick() {
    int d = CheckedDepthIndex();
    // Starts at 2 because the two smallest resolutions do not depend on the unlock box.
    for (int i = 2; i < RESOLUTION_COUNT; i++) {
        m_apResolutions[i]->SetEnabled(m_aModes[d][i] && m_pCbResUnlock->IsChecked());
    }
}

// The three software blit options belong to 16 bit colour. At any other depth they are cleared as
// well as disabled, so no tick is left in a box that the user cannot reach.
void CFrmMain::UpdateBitDepthSettings() {
    bool b16 = m_pRbColor16bit->IsChecked();
    for (CCheckBox* pBox : {m_pCbSoftBlt, m_pCbSoftMirrorBlt, m_pCbSoftTransBlt}) {
        pBox->SetEnabled(b16);
        if (!b16) {
            pBox->SetChecked(false);
        }
    }
}

void CFrmMain::NTSmoothSoundClick() {
    // The timer priority this asks for exists only on one old system; every
    // other system gets the question.
    if (m_pCbNTSmoothSound->IsChecked() && MessageDlg(m_language.Message("msgWinNTSound"), MESSAGE_DLG_CONFIRMATION,
                                                      MESSAGE_DLG_YES_NO) != MODAL_RESULT_YES) {
        m_pCbNTSmoothSound->SetChecked(false);
    }
}

// Follows the typing: 32050 moves the arrows to 320 by whole division, while the text stays
// untouched. Text that is not a number leaves the arrows where they are.
void CFrmMain::PathNodesChange() {
    int nValue = 0;
    if (ParseInteger(m_pEbPathNodes->GetText(), &nValue)) {
        m_pUdPathNodes->SetPosition(nValue / 100);
    }
}

void CFrmMain::PathNodesExit() { ClampEditToUpDown(m_pEbPathNodes, m_pUdPathNodes, 100); }

void CFrmMain::CacheExit() {
    ClampEditToUpDown(m_pEbCache, m_pUdCache, 1);
    if (m_bCacheWarned) {
        return;
    }
    // Set before the size is looked at, so the check is made on the first exit only, whether or
    // not it led to a warning. At 175 there is no message; at 174 there is.
    m_bCacheWarned = true;
    if (m_pUdCache->GetPosition() < 175) {
        MessageDlg(m_language.Message("msgCacheSize"), MESSAGE_DLG_WARNING, MESSAGE_DLG_OK);
    }
}

// Brings the text of a box back into its arrows' range. nScale is how much one arrow step is worth
// in the box, and it must not be 0 because it divides below.
void CFrmMain::ClampEditToUpDown(CEdit* pEdit, CUpDown* pUpDown, int nScale) {
    int nValue = 0;
    if (!ParseInteger(pEdit->GetText(), &nValue)) {
        // Not a number: the box shows the arrows' number again rather than
        // keeping text that the game would read as 0.
        pEdit->SetText(std::to_string(pUpDown->GetPosition() * nScale));
        return;
    }
    // The comparison is made in arrow units. With a scale of 100 and a minimum of 40, typing 3999
    // gives 39 and the box becomes 4000, while 4050 gives 40 and stays as typed.
    if (nValue / nScale < pUpDown->GetMin()) {
        pEdit->SetText(std::to_string(pUpDown->GetMin() * nScale));
    } else if (nValue / nScale > pUpDown->GetMax()) {
        pEdit->SetText(std::to_string(pUpDown->GetMax() * nScale));
    }
}
