// The area becoming and ceasing to be the visible one (the listener, the
// ambient channel, the clock held until the first frame), its frame (tiles,
// then the objects of the three lists in their passes, the view's pass, the
// drag outline, the party's overlays), and the small operations the view and
// the world screen call: a new tile layout, the lightning's target and the
// spawn settings' sections.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "areas/TiledObject.h"
#include "areas/VRamTileCache.h"
#include "areas/Weather.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/Spawn.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenLoadDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/Variable.h"
#include "video/TkVidMode.h"

int CGameArea::s_nSavedAmbientVolume = 0;
std::atomic<BYTE> CGameArea::s_bFadeInOnce{0};
std::atomic<BOOL> g_bAreaFullRedraw{FALSE};
BYTE CGameArea::s_bAmbientLowered = 0;

namespace {

const LONG VIS_TILE = 32;
// The view's answer when a picture stood in for the area this frame.
const int RENDER_PICTURE = 2;

BOOL IsWorldPaused() {
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->m_bPaused;
}

// A saved game brings its areas' creatures with it: the enter section must
// not add to them.
BOOL IsSavedGameLoading() {
    const CScreenLoadDoor* pLoad =
        g_pKestraTalvik != nullptr ? dynamic_cast<CScreenLoadDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_LOAD))
                                   : nullptr;
    return pLoad != nullptr && pLoad->m_bLoadInProgress;
}

// The render passes' kinds of front-list object: flat ones lie under the
// back list, everything else stands over it.
BOOL IsFlatKind(BYTE nType) {
    return nType == CGameObject::TYPE_DOOR || nType == CGameObject::TYPE_TRIGGER ||
           nType == CGameObject::TYPE_CONTAINER || nType == CGameObject::TYPE_STATIC;
}

}  // namespace

void CGameArea::OnActivation() {
    CVntGame* pGame = Game();
    UpdateListenerPosition();
    if (g_pKestraTalvik != nullptr) {
        CSingleLock lock(&g_pKestraTalvik->m_csMouse, TRUE);
        m_ptCursor = g_pKestraTalvik->m_ptMouse;
    }
    m_nScrollState = SCROLL_NONE;
    m_bEdgeScrolling = FALSE;
    m_cVantorel.m_nScrollRamp = 15;
    m_cVantorel.m_bRefreshTiles = TRUE;
    // The clock stands until the first frame of the area is drawn.
    if (pGame != nullptr && !IsWorldPaused()) pGame->m_worldTime.StopTime();
    if (g_pKestraTalvik != nullptr) {
        CSoundMixer& cMixer = g_pKestraTalvik->cSoundMixer;
        cMixer.SetCurrentArea(this);
        cMixer.RefreshVoices();
        if (pGame != nullptr) cMixer.SetChannelVolume(AMBIENT_CHANNEL, pGame->m_cOptions.m_nVolumeAmbients);
    }
    s_bAmbientLowered = 0;
    const LONG t = pGame != nullptr ? static_cast<LONG>(pGame->m_worldTime.m_gameTime % CTimerWorld::TICKS_PER_DAY) : 0;
    SetTimeOfDay(t, 0);
    m_cVantorel.ApplyGlobalTint();
    ApplyReverb();
    if (CVantorel::s_pWeather != nullptr) CVantorel::s_pWeather->ResetWeather(FALSE);
    m_nActivationCountdown = ACTIVATION_TICKS;
    if (t >= CTimerWorld::DAY_START && t < CTimerWorld::DUSK_START) {
        m_nSongKind = SONG_DAY;
    } else if (t >= CTimerWorld::NIGHT_START || t < CTimerWorld::DAWN_START) {
        m_nSongKind = SONG_NIGHT;
    }
    // The song itself starts from the per-tick pass once its pause is over:
    // the mixer plays songs only while its music is on, and the pass asks
    // for the song of the kind chosen here.
    m_bSongChosen = FALSE;
}

void CGameArea::OnDeactivation() {
    CVntGame* pGame = Game();
    m_rDrag = {-1, -1, -1, -1};
    m_bFormationDrag = 0;
    if (pGame != nullptr && !pGame->m_bCutScene) pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
    if (g_pKestraTalvik != nullptr) {
        CSoundMixer& cMixer = g_pKestraTalvik->cSoundMixer;
        if (!g_pKestraTalvik->m_bAppActive) {
            cMixer.SetCurrentArea(nullptr);
            cMixer.RefreshVoices();
        }
        if (!s_bAmbientLowered) {
            s_nSavedAmbientVolume = cMixer.GetChannelVolume(AMBIENT_CHANNEL);
            cMixer.SetChannelVolume(AMBIENT_CHANNEL, s_nSavedAmbientVolume > 0 ? s_nSavedAmbientVolume / 2 : 0);
            s_bAmbientLowered = 1;
        }
    }
    SaveSongPosition();
    m_nActivationCountdown = 0;
}

void CGameArea::UpdateListenerPosition() {
    LONG nViewX = 0;
    LONG nViewY = 0;
    m_cVantorel.GetViewPosition(nViewX, nViewY);
    const RECT& r = m_cVantorel.m_rViewport;
    const LONG nWidth = r.right - r.left;
    const LONG nHeight = r.bottom - r.top;
    const POINT ptCentre = {nViewX + nWidth / 2, nViewY + nHeight / 2};
    BOOL bHeard = m_cVisibility.IsExplored(ptCentre);
    for (LONG i = 0; !bHeard && i < nWidth / VIS_TILE; i++) {
        bHeard = m_cVisibility.IsExplored({nViewX + VIS_TILE / 2 + i * VIS_TILE, ptCentre.y});
    }
    for (LONG i = 0; !bHeard && i < nHeight / VIS_TILE; i++) {
        bHeard = m_cVisibility.IsExplored({ptCentre.x, nViewY + VIS_TILE / 2 + i * VIS_TILE});
    }
    if (g_pKestraTalvik == nullptr) return;
    if (bHeard) {
        g_pKestraTalvik->cSoundMixer.SetListenerPosition(ptCentre.x, ptCentre.y, 0);
    } else {
        g_pKestraTalvik->cSoundMixer.SetListenerPosition(-1, -1, 0);
    }
}

void CGameArea::RenderObject(LONG nId, CVidMode* pVidMode, INT nSurface, int nPass) {
    CVntGame* pGame = Game();
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    // One try: the frame holds the area's locks, and an object that the
    // update thread holds exclusively may be waiting for one of them (a
    // screen shake, a new view), so waiting here could never end. The object
    // is drawn again next frame.
    if (cObjects.GetShare(nId, CGameObjectArray::THREAD_SYNCH, &pObject) != CGameObjectArray::SUCCESS) return;
    const BOOL bStatics = pGame->m_cOptions.m_bStaticAnimations;
    const BYTE nType = pObject->GetObjectType();
    const BOOL bFlat = IsFlatKind(nType) && pObject->m_posZ <= 0;
    BOOL bDraw = TRUE;
    if (nPass == 1) bDraw = bFlat && (nType != CGameObject::TYPE_STATIC || bStatics);
    if (nPass == 3) bDraw = !bFlat && (nType != CGameObject::TYPE_STATIC || bStatics);
    if (bDraw) pObject->Render(this, pVidMode, nSurface);
    cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
}

void CGameArea::Render(CVidMode* pVidMode, INT nSurface) {
    if (!m_bLoaded) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    pGame->LockArea(this);
    m_critSectRender.Lock();
    if (s_bFadeInOnce.exchange(0) != 0 && pVidMode != nullptr) {
        pVidMode->m_bFading = 0;
        pVidMode->m_nFadeLevel = 0;
    }
    // A freshly shown area starts from an empty tile cache; the view then
    // takes its cells' entries anew instead of drawing every tile the slow
    // way until it next moves.
    const BOOL bFullRedraw = g_bAreaFullRedraw.exchange(FALSE) != FALSE;
    if ((m_nActivationCountdown > 0 || bFullRedraw) && m_cVantorel.m_pTileCache != nullptr) {
        m_cVantorel.m_pTileCache->ClearAll();
        m_cVantorel.m_bRefreshTiles = TRUE;
    }
    POSITION pos = m_lTiledObjects.GetHeadPosition();
    while (pos != nullptr) m_lTiledObjects.GetNext(pos)->UpdateTiles(&m_cVantorel);
    if (m_cVantorel.Render(pVidMode, nSurface, m_nScrollState, &m_cVisibility) != RENDER_PICTURE) {
        const struct {
            BYTE m_nList;
            int m_nPass;
        } aPasses[] = {{CGameObject::LIST_FRONT, 1},
                       {CGameObject::LIST_BACK, 2},
                       {CGameObject::LIST_FRONT, 3},
                       {CGameObject::LIST_TEXT, 4}};
        for (const auto& pass : aPasses) {
            POSITION posObject = m_lVertSort[pass.m_nList].GetHeadPosition();
            while (posObject != nullptr) {
                RenderObject(SlotToId(m_lVertSort[pass.m_nList].GetNext(posObject)), pVidMode, nSurface, pass.m_nPass);
            }
        }
        m_cVantorel.RenderAfterObjects(pVidMode, nSurface);
        RenderDragFeedback();
        CGameObjectArray& cObjects = pGame->m_cObjectArray;
        for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
            const LONG nId = pGame->m_aCharacterPortraits[i];
            CGameObject* pObject = nullptr;
            // One try, as for the objects above.
            if (cObjects.GetShare(nId, CGameObjectArray::THREAD_SYNCH, &pObject) != CGameObjectArray::SUCCESS) continue;
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                static_cast<CGameSprite*>(pObject)->RenderAfterObjects(this, pVidMode, nSurface);
            }
            cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
        }
    }
    if (m_nActivationCountdown > 0) {
        if (!IsWorldPaused()) pGame->m_worldTime.StartTime();
        m_nActivationCountdown = 0;
    }
    m_critSectRender.Unlock();
    pGame->UnlockArea(this);
}

int CGameArea::GetDragOutline(RECT& rOutline) {
    if (m_rDrag.left == -1) return 0;
    const LONG dx = labs(m_rDrag.right - m_rDrag.left);
    const LONG dy = labs(m_rDrag.bottom - m_rDrag.top);
    if (dx <= CLICK_SLOP && dy <= CLICK_SLOP) return 0;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return 0;
    if (pGame->m_nTargetingMode == 0) {
        LONG nViewX = 0;
        LONG nViewY = 0;
        m_cVantorel.GetViewPosition(nViewX, nViewY);
        const RECT& r = m_cVantorel.m_rViewport;
        rOutline = m_rDrag;
        rOutline.right = std::min(rOutline.right, nViewX + (r.right - r.left) - 1);
        rOutline.bottom = std::min(rOutline.bottom, nViewY + (r.bottom - r.top) - 1);
        rOutline.right = std::max<LONG>(rOutline.right, 0);
        rOutline.bottom = std::max<LONG>(rOutline.bottom, 0);
        return DRAG_RECTANGLE;
    }
    if (pGame->m_nTargetingMode == 3) {
        const LONG nDy = dy * 4 / 3;
        const LONG nRadius = static_cast<LONG>(std::sqrt(static_cast<double>(dx * dx + nDy * nDy)) + 0.5);
        const POINT& c = m_ptFormationStart;
        rOutline = {c.x - nRadius, c.y - nRadius * 3 / 4, c.x + nRadius, c.y + nRadius * 3 / 4};
        return DRAG_ELLIPSE;
    }
    return 0;
}

void CGameArea::RenderDragFeedback() {
    RECT r;
    switch (GetDragOutline(r)) {
        case DRAG_RECTANGLE:
            m_cVantorel.DrawRect(r, DRAG_RGB);
            break;
        case DRAG_ELLIPSE:
            m_cVantorel.DrawEllipse(m_ptFormationStart,
                                    {r.right - m_ptFormationStart.x, r.bottom - m_ptFormationStart.y}, DRAG_RGB);
            break;
        default:
            break;
    }
}

void CGameArea::SetTileLayout(CResWED* pResWED) {
    m_pResWED = pResWED;
    POSITION pos = m_lTiledObjects.GetHeadPosition();
    while (pos != nullptr) m_lTiledObjects.GetNext(pos)->SetTileLayout(pResWED);
}

void CGameArea::StrikeRandomCreature() {
    CPtrList& lFront = m_lVertSort[CGameObject::LIST_FRONT];
    CVntGame* pGame = Game();
    if (lFront.IsEmpty() || pGame == nullptr) return;
    const POSITION pos = lFront.FindIndex(static_cast<int>(static_cast<DWORD>(WinRand()) % lFront.GetCount()));
    if (pos == nullptr) return;
    const LONG nId = SlotToId(lFront.GetAt(pos));
    CGameObject* pObject = nullptr;
    BYTE nResult;
    do {
        nResult = pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED);
    if (nResult != CGameObjectArray::SUCCESS) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) static_cast<CGameSprite*>(pObject)->CheckLightningStrike();
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
}

void CGameArea::ProcessSpawnEnter() {
    if (m_pSpawnList == nullptr || IsSavedGameLoading()) return;
    m_pSpawnList->ProcessEnter(this);
}

void CGameArea::ProcessSpawnExit() {
    if (m_pSpawnList != nullptr) m_pSpawnList->ProcessExit(this);
}

void CGameArea::ApplySpawnLocals() {
    CMemINISection* pSection = m_cSpawnFile.GetSection("locals");
    if (pSection == nullptr) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    POSITION pos = pSection->GetHeadPosition();
    while (pos != nullptr) {
        const CMemINIEntry* pEntry = static_cast<CMemINIEntry*>(pSection->GetNext(pos));
        CVariable* pVariable = pGame->m_variables.FindKey(pEntry->m_sKey);
        if (pVariable == nullptr) {
            CVariable cNew;
            cNew.SetName(pEntry->m_sKey);
            pGame->m_variables.AddKey(cNew);
            pVariable = pGame->m_variables.FindKey(pEntry->m_sKey);
            if (pVariable == nullptr) continue;
        }
        pVariable->m_nValue = SpawnText::ReadInteger(pEntry->m_sValue);
    }
}
