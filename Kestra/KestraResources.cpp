// The application's use of the resource layer: the override folder, the
// memory level, the talk files, fonts, the movie list and the music resume
// table.
#include "KestraTalvik.h"
#include "MusicPositionTable.h"
#include "WinProfile.h"

#include <cstring>

// Movies are resources of this type.
#define KESTRA_RES_TYPE_MOVIE 2

void CKestraTalvik::AddOverrideFolder() { cDimm.AddToDirectoryList(".\\override\\", FALSE); }

void CKestraTalvik::ApplyMemoryLevel() {
    if (cDimm.GetMemoryLevel() == 1) g_bSpriteMirror = TRUE;
}

// ---------------------------------------------------------------------------
// Talk files

void CKestraTalvik::OpenTalkFiles() {}

void CKestraTalvik::CloseTalkFiles() {}

BOOL CKestraTalvik::FetchText(LONG /*nStrRef*/, CString& sText) {
    sText.Empty();
    return FALSE;
}

// ---------------------------------------------------------------------------
// Fonts

// The font's glyphs are bound by name once the font class can bind them.
void CKestraTalvik::InitializeFonts() {}

void CKestraTalvik::ReleaseFonts3d() { CTalvik::ReleaseFonts3d(); }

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

void CKestraTalvik::LoadMusicList() {}

void CKestraTalvik::ClearMusicPositions() {
    if (m_pMusicPositions != nullptr) m_pMusicPositions->Clear();
}

// The mixer reports the song, section and offset heard at its play cursor
// once it streams music; until then no section is heard and nothing is kept.
void CKestraTalvik::StoreMusicPosition(const CResRef& cArea, int nSong) {
    if (m_pMusicPositions == nullptr) return;
    m_pMusicPositions->Store(cArea, nSong, cSoundMixer.m_nCurrentSong, -1, 0);
}

BOOL CKestraTalvik::FindMusicPosition(const CResRef& cArea, int nSong, int& nSection, int& nPosition) {
    if (m_pMusicPositions == nullptr) return FALSE;
    return m_pMusicPositions->Find(cArea, nSong, nSection, nPosition);
}

BOOL CKestraTalvik::RemoveMusicPosition(const CResRef& cArea, int nSong) {
    if (m_pMusicPositions == nullptr) return FALSE;
    return m_pMusicPositions->Remove(cArea, nSong);
}
