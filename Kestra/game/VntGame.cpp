#include "game/VntGame.h"

#include <cstring>

#include "GameSettings.h"
#include "KestraTalvik.h"
#include "areas/SearchBitmap.h"

CVntGame::CVntGame()
    : m_nCharacters(0),
      m_nCurrentCursor(CVNTGAME_CURSOR_NORMAL),
      m_bSaveRequested(0),
      m_nTilesPrecachePercent(100),
      m_bNightmareMode(FALSE),
      m_nDifficultyFromFile(-1),
      m_nSoundOption(0),
      m_nLoadingPicture(0),
      m_bGameLoaded(FALSE) {
    memset(m_aKeymap, 0, sizeof(m_aKeymap));
}

CVntGame::~CVntGame() {}

// There is no search map yet, so there is nothing for a search thread to
// serve; the node budget it will use is read all the same, so saving the
// options keeps the player's value.
void CVntGame::StartSearchThread() {
    CSearchBitmap::LoadNodeLimit(
        CGameSettings(g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetIniFileName() : ".\\Quorvel.ini"));
}

// The mixer has no channels to set yet.
void CVntGame::ApplyVolumes(BOOL /*bForce*/) {}

// The party, the areas and the script variables arrive with the game state;
// until then there is no member, no portrait and no chapter.
int CVntGame::GetCharacterPortraitNum(LONG /*nObjectId*/) const { return -1; }
void CVntGame::UpdatePortrait(int /*nPortrait*/, DWORD /*nPanel*/) {}
LONG CVntGame::GetCurrentChapter() const { return 0; }
void CVntGame::OnPortraitLClick(int /*nSlot*/) {}
void CVntGame::CenterViewOnCharacter(int /*nSlot*/) {}
void CVntGame::SynchronousUpdate() {}
int CVntGame::QuerySoundArea(int /*nIndex*/) const { return 0; }
float CVntGame::QuerySoundAreaValue(int /*nIndex1*/, int /*nIndex2*/) const { return 0.0f; }
int CVntGame::QueryMusicArea(void* /*pOut*/, int /*nIndex*/) const { return 0; }
