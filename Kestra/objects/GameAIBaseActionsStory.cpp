// Action bodies that drive the story and its presentation: the chapter and
// its screen (161), experience from a variable (165), a movie (167), an area
// revealed on the world map (170), an area song (187), the final save (190)
// and the screen fading out and in (202, 203, 253).
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScreenFade.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "res/TkResRef.h"
#include "res/TkResTypes.h"
#include "messages/KestraMessage.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenChapterDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/Variable.h"
#include "script/VariableHash.h"
#include "worldmap/WorldMap.h"

namespace {

using MessagePosting::Post;

constexpr const char* CHAPTER_VARIABLE = "CHAPTER";
constexpr const char* CHAPTER_TEXTS = "CHAPTERS";
constexpr const char* FINAL_SAVE = "000000002-Final-Save";
constexpr SHORT FEEDBACK_AREA_REVEALED = 10;
constexpr WORD RESTYPE_MOVIE = 2;

}  // namespace

SHORT CGameAIBase::AdvanceChapter() {
    CVntGame* pGame = Game();
    CKestraScreenDoor* pScreen = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHAPTER) : nullptr;
    auto* pChapter = dynamic_cast<CScreenChapterDoor*>(pScreen);
    if (pGame == nullptr || pChapter == nullptr) return ACTION_ERROR;
    CVariable* pVariable = pGame->GetVariables()->FindKey(CHAPTER_VARIABLE);
    LONG nChapter = m_currAction.m_nParam1;
    if (nChapter == -1) nChapter = pVariable != nullptr ? pVariable->m_nValue + 1 : 1;
    // A client asks the host, who changes the chapter for everyone.
    if (SessionGuest()) {
        MessageLayer()->RequestChapter(static_cast<BYTE>(nChapter), CResRef(CHAPTER_TEXTS));
        return ACTION_DONE;
    }
    // The variable is not made here: without it the chapter is not kept.
    if (pVariable != nullptr) pVariable->m_nValue = static_cast<BYTE>(nChapter);
    const CResRef cTexts(CHAPTER_TEXTS);
    if (SessionOpen()) {
        pChapter->SetChapter(pVariable != nullptr ? static_cast<BYTE>(pVariable->m_nValue) : 0, cTexts);
    } else {
        pChapter->StartChapter(cTexts);
    }
    CTalvikScreen* pActive = g_pKestraTalvik->GetActiveScreen();
    if (pActive != nullptr && pActive != pScreen) pActive->SelectScreen(pScreen);
    return ACTION_DONE;
}

SHORT CGameAIBase::AwardVariableExperience() {
    CString sScope = m_currAction.m_sParam2;
    CString sName = m_currAction.m_sParam1;
    sScope.MakeUpper();
    sName.MakeUpper();
    const LONG nAmount = ReadScopedVariable(sScope, sName);
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->AddPartyExperience(static_cast<DWORD>(nAmount), 0);
    return ACTION_DONE;
}

// The world screen decides where the movie plays: alone here, for every
// player when this machine hosts, or asked of the host by a client.
SHORT CGameAIBase::ShowMovie() {
    const CResRef cName(m_currAction.m_sParam1);
    if (!HasResource(cName, RESTYPE_MOVIE)) return ACTION_ERROR;
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->PlayMovie(cName, FALSE);
    return ACTION_DONE;
}

SHORT CGameAIBase::RevealWorldMapArea() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_DONE;
    const CResRef cArea(m_currAction.m_sParam1);
    CWorldMap* pMap = pGame->GetWorldMapForArea(cArea);
    // A game without its world map yet reveals nothing.
    if (pMap != nullptr && pMap->GetMapCount() > 0) pMap->SetAreaRevealed(0, cArea, TRUE);
    pGame->DisplayFeedback(FEEDBACK_AREA_REVEALED, 0, 1);
    // The other players' maps show the area too.
    if (SessionOpen()) MessageLayer()->SendRevealWorldMapArea(cArea);
    return ACTION_DONE;
}

SHORT CGameAIBase::PlayAreaSong() {
    if (m_pArea == nullptr) return ACTION_ERROR;
    m_pArea->PlaySong(static_cast<SHORT>(m_currAction.m_nParam1), m_currAction.m_nParam2);
    return ACTION_DONE;
}

SHORT CGameAIBase::SaveFinalGame() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || SessionGuest()) return ACTION_DONE;
    // The save walks every object, this one too: the pass's hold is given up
    // for it and taken back after.
    if (pGame->m_cObjectArray.ReleaseDeny(m_id, CGameObjectArray::THREAD_ASYNCH, INFINITE) !=
        CGameObjectArray::SUCCESS) {
        return ACTION_DONE;
    }
    // The game and the program both know the save by this name from now on,
    // the journal's chapter files included.
    pGame->m_sSaveGame = FINAL_SAVE;
    g_sCurrentSaveName = FINAL_SAVE;
    pGame->TellUnattendedSave(pGame->SaveGame(1, 0, 1));
    CGameObject* pSelf = nullptr;
    return pGame->m_cObjectArray.GetDenyWaiting(m_id, CGameObjectArray::THREAD_ASYNCH, &pSelf) ==
                   CGameObjectArray::SUCCESS
               ? ACTION_DONE
               : ACTION_ERROR;
}

SHORT CGameAIBase::FadeScreenOut() { return FadeScreen(1); }

SHORT CGameAIBase::FadeScreenIn() { return FadeScreen(0); }

SHORT CGameAIBase::FadeScreenOutMode255() { return FadeScreen(255); }

SHORT CGameAIBase::FadeScreen(BYTE nMode) {
    Post(new CMessageScreenFade(nMode, static_cast<BYTE>(m_currAction.m_ptParam.x),
                                static_cast<BYTE>(m_currAction.m_ptParam.y), static_cast<BYTE>(m_currAction.m_nParam1),
                                m_id, m_id));
    return ACTION_DONE;
}
