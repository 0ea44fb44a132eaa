// The application's use of the resource layer: the override folder, the
// memory level, the talk files, fonts, the movie list, the music list (the
// songs and channel settings the mixer is given) and the music resume table.
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "TkIme.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinProfile.h"
#include "base/TkAssert.h"
#include "res/types/Tk2DArray.h"
#include "screens/VntScreenChapter.h"
#include "sound/MusicPositionTable.h"

#include <cstring>
#include <vector>

// Movies are resources of this type.
#define KESTRA_RES_TYPE_MOVIE 2

// The game makes the objects of its own resource types and names their
// extensions; the engine answers for the rest.
CRes* CKestraTalvik::CreateResObject(WORD nType) {
    CRes* pRes = nullptr;
    if (CreateKestraResObject(nType, pRes)) return pRes;
    return CTalvik::CreateResObject(nType);
}

WORD CKestraTalvik::GetResTypeFromExtension(const CString& sExtension) {
    WORD nType = CResTypes::GetTypeFromExtension(sExtension, CResTypes::LAYER_GAME);
    return nType != 0 ? nType : CTalvik::GetResTypeFromExtension(sExtension);
}

BOOL CKestraTalvik::GetResExtension(WORD nType, CString& sExtension) {
    if (CResTypes::GetExtension(nType, CResTypes::LAYER_GAME, sExtension)) return TRUE;
    return CTalvik::GetResExtension(nType, sExtension);
}

void CKestraTalvik::AddOverrideFolder() { cDimm.AddToDirectoryList(".\\override\\", FALSE); }

void CKestraTalvik::ApplyMemoryLevel() {
    if (cDimm.GetMemoryLevel() == 1) g_bSpriteMirror = TRUE;
}

// ---------------------------------------------------------------------------
// Talk files

BYTE g_nTlkVariantMale = 0;
// The variant the female table is kept under when it opens.
constexpr BYTE FEMALE_VARIANT = 1;
BYTE g_nTlkVariantFemale = FEMALE_VARIANT;

static BOOL IsFile(const CString& sPath) {
    DWORD nAttributes = GetFileAttributesA(sPath);
    return nAttributes != INVALID_FILE_ATTRIBUTES && !(nAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A missing female talk file is no error: the male texts stand in for it.
// Without any talk file the game cannot show a word, and it stops.
void CKestraTalvik::OpenTalkFiles() {
    CString sFemale;
    BOOL bFemale = FALSE;
    // A program object made again (as the tests do) looks for the female
    // table afresh, whatever an earlier one found.
    g_nTlkVariantFemale = FEMALE_VARIANT;
    m_bNoFemaleTlk = 0;
    if (m_lAliases.ResolveFileName("hd0:\\dialogf.tlk", sFemale) && IsFile(sFemale)) {
        bFemale = m_cTlkTable.AddFile(sFemale, 0, g_nTlkVariantFemale, TRUE);
        if (!bFemale) m_cTlkTable.RemoveFile(0, g_nTlkVariantFemale);
    }
    if (!bFemale) {
        m_bNoFemaleTlk = 1;
        g_nTlkVariantFemale = g_nTlkVariantMale;
    }
    CString sMale;
    BOOL bOpened =
        m_lAliases.ResolveFileName("hd0:\\dialog.tlk", sMale) && m_cTlkTable.AddFile(sMale, 0, g_nTlkVariantMale, TRUE);
    if (!bOpened) {
        PlatformLog("The talk file %s cannot be opened: the game has no texts to show and stops",
                    sMale.IsEmpty() ? "hd0:\\dialog.tlk" : static_cast<LPCSTR>(sMale));
        AssertionFailed(__LINE__, __FILE__, "bOpened", bFemale ? "Could not open male tlk file" : "No tlk file");
    }
}

void CKestraTalvik::CloseTalkFiles() {
    m_cTlkTable.CloseFile(0, g_nTlkVariantMale);
    m_cTlkTable.CloseFile(0, g_nTlkVariantFemale);
}

BOOL CKestraTalvik::FetchText(LONG nStrRef, CString& sText) {
    if (!m_cTlkTable.FetchText(static_cast<DWORD>(nStrRef), sText)) {
        sText.Empty();
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Fonts

void CKestraTalvik::InitializeFonts() {
    m_cFont.SetResRef(CResRef("NORMAL"), FALSE, TRUE);
    m_cFont.SetColor(0xFFFFFF, 0, FALSE);
    m_cFont.RegisterFont3d();
    // The input method's boxes are written in the application's font.
    ImeSetBoxFont(&m_cFont);
}

void CKestraTalvik::ReleaseFonts3d() {
    m_cFont.UnregisterFont3d();
    CTalvik::ReleaseFonts3d();
}

// ---------------------------------------------------------------------------
// Movies

CStringList* CKestraTalvik::GetMovieList() {
    CStringList* pList = new CStringList(10);
    char szKeys[4096];
    DWORD nLength = GetPrivateProfileStringA("Movies", nullptr, "", szKeys, sizeof(szKeys), GetIniFileName());
    // The list of names ends with two zeros; a cut list still ends inside the buffer.
    for (DWORD i = 0; i < nLength && szKeys[i] != 0;) {
        const char* szKey = &szKeys[i];
        size_t nKeyLength = strnlen(szKey, sizeof(szKeys) - i);
        i += static_cast<DWORD>(nKeyLength) + 1;
        LONG nSeen = static_cast<LONG>(GetPrivateProfileIntA("Movies", szKey, 0, GetIniFileName()));
        if (nSeen > 0 && cDimm.m_cKeyTable.GetResID(CResRef(szKey), KESTRA_RES_TYPE_MOVIE) != CRES_ID_NONE) {
            pList->AddTail(CString(szKey));
        }
    }
    return pList;
}

void CKestraTalvik::MarkMovieSeen(const CResRef& cMovie) {
    CString sName;
    cMovie.CopyToString(sName);
    if (sName.IsEmpty()) return;
    WritePrivateProfileStringA("Movies", sName, "1", GetIniFileName());
}

// ---------------------------------------------------------------------------
// Music

void CKestraTalvik::LoadMusicList() {
    C2DArray cMusic;
    cMusic.Load(CResRef("music"));
    if (!cMusic.Demand() || cMusic.GetRowCount() == 0) {
        PlatformLog("Music list: the music table cannot be read; no songs");
        return;
    }
    m_cMusicList.ReadSongs(cMusic);
    CString sFolder;
    if (m_lAliases.ResolveFileName("hd0:\\music", sFolder)) {
        DWORD nAttributes = GetFileAttributesA(sFolder);
        if (nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            sFolder.TrimRight("\\/");
            m_cMusicList.m_sMusicPath = sFolder;
        }
    }
    if (!m_cMusicList.m_sMusicPath.IsEmpty()) cSoundMixer.SetMusicFolder(m_cMusicList.m_sMusicPath);
    std::vector<const char*> aSongs;
    for (int i = 0; i < m_cMusicList.m_aSongs.GetSize(); i++) aSongs.push_back(m_cMusicList.m_aSongs[i]);
    if (!aSongs.empty()) cSoundMixer.SetSongList(static_cast<int>(aSongs.size()), aSongs.data());
    C2DArray cChannels;
    cChannels.Load(CResRef("SNDCHANN"));
    m_cMusicList.ReadChannels(cChannels);
    cSoundMixer.SetPanWidth(m_cMusicList.m_nRange);
    for (int c = 0; c < CMUSICLIST_CHANNELS; c++) {
        CSoundChannel* pChannel = cSoundMixer.GetChannel(c);
        if (pChannel == nullptr) continue;
        pChannel->SetType(m_cMusicList.m_anChannelType[c]);
        pChannel->SetMaxVolume(m_cMusicList.m_anChannelVolume[c]);
    }
    CScreenChapter* pChapter = static_cast<CScreenChapter*>(m_pScreens[KESTRA_SCREEN_CHAPTER]);
    if (pChapter != nullptr && GetActiveScreen() == pChapter) pChapter->ReplayText();
    cMusic.Release();
}

void CKestraTalvik::ClearMusicPositions() {
    if (m_pMusicPositions != nullptr) m_pMusicPositions->Clear();
}

void CKestraTalvik::StoreMusicPosition(const CResRef& cArea, int nSong) {
    if (m_pMusicPositions == nullptr) return;
    m_pMusicPositions->Store(cArea, nSong, cSoundMixer.GetMusicPlayingSong(), cSoundMixer.GetMusicPlayingSection(),
                             cSoundMixer.GetMusicPlayingPosition());
}

BOOL CKestraTalvik::FindMusicPosition(const CResRef& cArea, int nSong, int& nSection, int& nPosition) {
    if (m_pMusicPositions == nullptr) return FALSE;
    return m_pMusicPositions->Find(cArea, nSong, nSection, nPosition);
}

BOOL CKestraTalvik::RemoveMusicPosition(const CResRef& cArea, int nSong) {
    if (m_pMusicPositions == nullptr) return FALSE;
    return m_pMusicPositions->Remove(cArea, nSong);
}
