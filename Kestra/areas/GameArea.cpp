// The area's life (construction, its maps, unloading, destruction), the lock
// over its object lists and the merge that keeps the lists in order.
#include "areas/GameArea.h"
#include "areas/AreaAssert.h"
#include "areas/AreaListSlots.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "areas/TiledObject.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/Spawn.h"
#include "screens/ScreenWorldDoor.h"

namespace {

const BYTE GROUND_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
const BYTE OBJECT_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

// The front list is re-sorted this often (in game ticks) for the visible
// area even when nothing arrived, since its creatures keep moving.
const DWORD RESORT_TICKS = 5;

// The world screen's area lock, taken before the area's own; there is none
// before the screens exist.
class CWorldAreaLock {
public:
    CWorldAreaLock() : m_pLock(nullptr) {
        CScreenWorldDoor* pWorld = World();
        if (pWorld != nullptr) {
            m_pLock = &pWorld->m_critSectArea;
            m_pLock->Lock();
        }
    }
    ~CWorldAreaLock() {
        if (m_pLock != nullptr) m_pLock->Unlock();
    }
    CWorldAreaLock(const CWorldAreaLock&) = delete;
    CWorldAreaLock& operator=(const CWorldAreaLock&) = delete;

private:
    CCriticalSection* m_pLock;
};

// A merged object and its id; the share taken for it is given back once the
// object knows its new node.
struct SPlaced {
    CGameObject* m_pObject;
    LONG m_nId;
};

BOOL IsGone(BYTE nResult) {
    return nResult == CGameObjectArray::BAD_INSTANCE || nResult == CGameObjectArray::BAD_INDEX;
}

}  // namespace

CGameArea::CGameArea(BYTE nAreaIndex)
    : m_nAreaIndex(nAreaIndex),
      m_nCharacters(0),
      m_bLoaded(0),
      m_pResWED(nullptr),
      m_nListManipulationCount(0),
      m_ListManipulationThreadId(0),
      m_pbmLightMapNight(nullptr),
      m_pObjectMarker(nullptr),
      m_nMapDemands(0),
      m_nActivationCountdown(0),
      m_ptFormationStart{-1, -1},
      m_bFormationDrag(0),
      m_nAIScriptId(CGameObjectArray::INVALID_INDEX),
      m_nAreaLoadOwnerId(0),
      m_nFirstObjectInstance(-1),
      m_bSearching(0),
      m_pMarks(nullptr),
      m_nAmbientVolumePercent(100),
      m_nAmbientDayVolume(0),
      m_nAmbientNightVolume(0),
      m_variables(512),
      m_namedCreatures(512),
      m_pSpawnList(nullptr),
      m_nProgressStep(0),
      m_nProgressRedrawTime(0),
      m_nProgressSendTime(0),
      m_ptCursor{-1, -1},
      m_nScrollState(SCROLL_NONE),
      m_bEdgeScrolling(FALSE),
      m_iPressedObject(CGameObjectArray::INVALID_INDEX),
      m_nPressedCountdown(0),
      m_iPicked(CGameObjectArray::INVALID_INDEX),
      m_iPickedTarget(CGameObjectArray::INVALID_INDEX),
      m_bPicked(FALSE),
      m_nToolTip(0),
      m_bBlockedCode(0),
      m_ptLastViewPos{-1, -1},
      m_rDrag{-1, -1, -1, -1},
      m_nSongKind(SONG_NONE),
      m_nBattleCountdown(0),
      m_nMusicCountdown(MUSIC_START_TICKS),
      m_bSongChosen(FALSE) {
    s_nSavedAmbientVolume = 0;
    s_bAmbientLowered = 0;
    memset(static_cast<void*>(&m_header), 0, sizeof(m_header));
    memset(static_cast<void*>(&m_songs), 0, sizeof(m_songs));
    memset(static_cast<void*>(&m_rest), 0, sizeof(m_rest));
    SetListManipulationThreadId(0);
    memcpy(m_terrainTable, GROUND_TERRAIN_TABLE, sizeof(m_terrainTable));
    memcpy(m_terrainTableObjects, OBJECT_TERRAIN_TABLE, sizeof(m_terrainTableObjects));
    m_cVantorel.m_pArea = this;
}

CGameArea::~CGameArea() {
    {
        CWorldAreaLock lock;
        delete m_pSpawnList;
        m_pSpawnList = nullptr;
        if (m_bLoaded) Unload();
        SetListManipulationThreadId(0);
    }
    ReleaseMaps();
    ReleaseTileLayout();
    while (!m_lEntrances.IsEmpty()) delete m_lEntrances.RemoveHead();
    m_cSpawnFile.Clear();
}

BOOL CGameArea::LoadMaps(const CResRef& cName) {
    ReleaseMaps();
    CResRef cMap = cName;
    m_bmLightMap.SetResRef(cMap.Append("LM"), FALSE);
    if (m_bmLightMap.DemandResource()) m_nMapDemands |= DEMAND_LIGHT;
    if (m_header.m_areaType & TYPE_EXTENDED_NIGHT) {
        cMap = cName;
        m_pbmLightMapNight = new CVidBitmap(cMap.Append("LN"), FALSE);
        if (m_pbmLightMapNight->DemandResource()) m_nMapDemands |= DEMAND_NIGHT;
    }
    cMap = cName;
    m_bmHeightMap.SetResRef(cMap.Append("HT"), FALSE);
    if (m_bmHeightMap.DemandResource()) m_nMapDemands |= DEMAND_HEIGHT;
    cMap = cName;
    if (!m_cSearchBitmap.Load(this, cMap.Append("SR"))) return FALSE;
    const SIZE& grid = m_cSearchBitmap.GetGridSize();
    m_pMarks = new (std::nothrow) BYTE[static_cast<size_t>(grid.cx) * static_cast<size_t>(grid.cy)]();
    if (m_pMarks == nullptr) {
        PlatformLog("%s: no memory for the area's marks", static_cast<LPCSTR>(cName.GetResRefString()));
        return FALSE;
    }
    return TRUE;
}

void CGameArea::ReleaseMaps() {
    m_cVisibility.Uninit();
    m_cSearchBitmap.Uninit();
    if (m_nMapDemands & DEMAND_HEIGHT) m_bmHeightMap.ReleaseResource();
    if (m_nMapDemands & DEMAND_LIGHT) m_bmLightMap.ReleaseResource();
    if (m_pbmLightMapNight != nullptr && (m_nMapDemands & DEMAND_NIGHT)) m_pbmLightMapNight->ReleaseResource();
    delete m_pbmLightMapNight;
    m_pbmLightMapNight = nullptr;
    m_nMapDemands = 0;
    delete[] m_pMarks;
    m_pMarks = nullptr;
}

// Objects still among the arrivals (an area refused midway through its load
// is unloaded before any merge) are taken out as well, so that nothing the
// load registered stays behind.
void CGameArea::Unload() {
    CWorldAreaLock lock;
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->LockArea(this);
    m_critSectRender.Lock();
    if (m_bLoaded && pGame != nullptr) {
        m_nCharacters = PARTY_NOT_COUNTED;
        CGameObjectArray& cObjects = pGame->m_cObjectArray;
        const BYTE aOrder[NUM_LISTS] = {CGameObject::LIST_TEXT, CGameObject::LIST_FRONT, CGameObject::LIST_BACK};
        for (BYTE nList : aOrder) {
            for (CPtrList* pList : {&m_lVertSort[nList], &m_lVertSortAdd[nList]}) {
                while (!pList->IsEmpty()) {
                    const LONG nId = SlotToId(pList->RemoveHead());
                    CGameObject* pObject = nullptr;
                    const BYTE nResult = cObjects.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
                    if (nResult != CGameObjectArray::SUCCESS) continue;
                    // A creature that does not travel with the party belongs
                    // to the area, which saved it and builds it again when it
                    // is read next: it goes with the area. Other objects may
                    // delete themselves as they leave.
                    const BOOL bAreaCreature = pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
                                               !static_cast<CGameSprite*>(pObject)->m_bGlobal;
                    // The area ends its own creatures below, once they are out.
                    if (bAreaCreature) static_cast<CGameSprite*>(pObject)->m_bDeleteOnRemove = FALSE;
                    pObject->RemoveFromArea();
                    cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
                    if (bAreaCreature && cObjects.Delete(nId, CGameObjectArray::THREAD_ASYNCH, nullptr, INFINITE) ==
                                             CGameObjectArray::SUCCESS) {
                        delete pObject;
                    }
                }
            }
        }
        for (CPtrList& lRemove : m_lVertSortRemove) lRemove.RemoveAll();
        m_nCharacters = 0;
    }
    m_pObjectMarker = nullptr;
    m_nAIScriptId = CGameObjectArray::INVALID_INDEX;
    while (!m_lTiledObjects.IsEmpty()) m_lTiledObjects.RemoveHead()->m_posList = nullptr;
    ReleaseTileLayout();
    while (m_bSearching.load() != 0) Sleep(1);
    m_sndAmbientDay.Stop();
    m_sndAmbientNight.Stop();
    ReleaseMaps();
    while (!m_lEntrances.IsEmpty()) delete m_lEntrances.RemoveHead();
    m_cNotes.RemoveAll();
    m_bLoaded = 0;
    m_critSectRender.Unlock();
    if (pGame != nullptr) pGame->UnlockArea(this);
}

void CGameArea::ReleaseTileLayout() {
    m_cVantorel.DetachWED();
    if (m_pResWED != nullptr && g_pKestraTalvik != nullptr) g_pKestraTalvik->cDimm.ReleaseResObject(m_pResWED);
    m_pResWED = nullptr;
}

void CGameArea::RemoveTiledObject(CTiledObject* pTiled) {
    if (pTiled == nullptr || pTiled->m_posList == nullptr) return;
    m_lTiledObjects.RemoveAt(pTiled->m_posList);
    pTiled->m_posList = nullptr;
}

LONG CGameArea::SetListManipulationThreadId(DWORD nThreadId) {
    if (nThreadId != 0) {
        if (m_nListManipulationCount <= 0) {
            m_ListManipulationThreadId = nThreadId;
        } else {
            AREA_ASSERT(m_ListManipulationThreadId == nThreadId, "m_ListManipulationThreadId == ThreadID");
        }
        m_nListManipulationCount++;
    } else {
        if (m_nListManipulationCount > 0) m_nListManipulationCount--;
        if (m_nListManipulationCount == 0) m_ListManipulationThreadId = 0;
    }
    return m_nListManipulationCount;
}

POSITION CGameArea::AddObject(LONG nId, BYTE nListType) {
    AREA_ASSERT(nListType < NUM_LISTS, "FALSE");
    return m_lVertSortAdd[nListType].AddTail(IdToSlot(nId));
}

void CGameArea::RemoveObject(POSITION posVertList, BYTE nListType, LONG nId) {
    AREA_ASSERT(nListType < NUM_LISTS, "FALSE");
    CWorldAreaLock lock;
    if (g_pTalvik != nullptr && SessionOpen()) {
        POSITION pos = m_lVertSortAdd[nListType].Find(IdToSlot(nId));
        if (pos != nullptr) {
            m_lVertSortAdd[nListType].RemoveAt(pos);
            return;
        }
    }
    if (m_lVertSortRemove[nListType].Find(posVertList) == nullptr) {
        m_lVertSortRemove[nListType].AddTail(posVertList);
    }
}

void CGameArea::SetAmbientVolume(BYTE nPercent) {
    m_nAmbientVolumePercent = nPercent;
    m_sndAmbientDay.SetVolume(m_nAmbientDayVolume * nPercent / 100);
    m_sndAmbientNight.SetVolume(m_nAmbientNightVolume * nPercent / 100);
}

namespace {

// Takes the next arrival of a list under a share. An object that is gone, or
// that has left this area or list since it arrived, is dropped: placing it
// would put it in a list it no longer belongs to.
BOOL TakeArrival(CPtrList& lArrivals, CGameObjectArray& cObjects, CGameArea* pArea, BYTE nList, SPlaced& cPlaced) {
    cPlaced.m_nId = SlotToId(lArrivals.RemoveHead());
    BYTE nResult;
    do {
        nResult = cObjects.GetShare(cPlaced.m_nId, CGameObjectArray::THREAD_ASYNCH, &cPlaced.m_pObject, INFINITE);
    } while (nResult == CGameObjectArray::DENIED);
    if (IsGone(nResult)) return FALSE;
    AREA_ASSERT(nResult == CGameObjectArray::SUCCESS, "FALSE");
    if (cPlaced.m_pObject->m_pArea != pArea || cPlaced.m_pObject->GetVertListType() != nList) {
        cObjects.ReleaseShare(cPlaced.m_nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return FALSE;
    }
    return TRUE;
}

LONG YOf(const SPlaced& cPlaced) { return cPlaced.m_pObject->GetPos()->y; }

}  // namespace

void CGameArea::UpdateSortedLists() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CWorldAreaLock lock;
    pGame->LockArea(this);
    m_nSortedListsGeneration++;

    const LONG nFront =
        m_lVertSort[CGameObject::LIST_FRONT].GetCount() - m_lVertSortRemove[CGameObject::LIST_FRONT].GetCount();
    LONG nFrontAdd = m_lVertSortAdd[CGameObject::LIST_FRONT].GetCount();
    const BOOL bResort =
        nFrontAdd > 0 || (m_nActivationCountdown == 0 && pGame->m_worldTime.m_gameTime % RESORT_TICKS == 0 &&
                          pGame->GetVisibleArea() == this);
    SPlaced* aFront = nullptr;
    if (bResort && nFront + nFrontAdd > 0) {
        aFront = new (std::nothrow) SPlaced[static_cast<size_t>(nFront + nFrontAdd)];
        if (aFront == nullptr) {
            pGame->UnlockArea(this);
            return;
        }
    }

    // New arrivals of the front list, sorted among themselves by insertion:
    // before the first with a y at least as large, so the later of two
    // equals comes first.
    LONG nNew = 0;
    if (aFront != nullptr) {
        CPtrList& lArrivals = m_lVertSortAdd[CGameObject::LIST_FRONT];
        while (!lArrivals.IsEmpty()) {
            SPlaced cPlaced;
            if (!TakeArrival(lArrivals, cObjects, this, CGameObject::LIST_FRONT, cPlaced)) {
                nFrontAdd--;
                continue;
            }
            LONG i = nNew;
            while (i > 0 && YOf(aFront[i - 1]) >= YOf(cPlaced)) {
                aFront[i] = aFront[i - 1];
                i--;
            }
            aFront[i] = cPlaced;
            nNew++;
        }
        AREA_ASSERT(nNew == nFrontAdd, "cnt == nFrontAdd");
    }

    // The back and text lists take their arrivals at the head, newest first.
    for (BYTE nList : {CGameObject::LIST_BACK, CGameObject::LIST_TEXT}) {
        CPtrList& lSorted = m_lVertSort[nList];
        while (!m_lVertSortRemove[nList].IsEmpty()) {
            lSorted.RemoveAt(static_cast<POSITION>(m_lVertSortRemove[nList].RemoveHead()));
        }
        CPtrList& lArrivals = m_lVertSortAdd[nList];
        while (!lArrivals.IsEmpty()) {
            SPlaced cPlaced;
            if (!TakeArrival(lArrivals, cObjects, this, nList, cPlaced)) continue;
            cPlaced.m_pObject->SetVertListPos(lSorted.AddHead(IdToSlot(cPlaced.m_nId)));
            cObjects.ReleaseShare(cPlaced.m_nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
    }

    CPtrList& lFront = m_lVertSort[CGameObject::LIST_FRONT];
    while (!m_lVertSortRemove[CGameObject::LIST_FRONT].IsEmpty()) {
        lFront.RemoveAt(static_cast<POSITION>(m_lVertSortRemove[CGameObject::LIST_FRONT].RemoveHead()));
    }

    if (aFront != nullptr) {
        // The old members follow the arrivals; an object must leave the area
        // before the registry deletes it, so each of them is still there.
        LONG nCount = nFrontAdd;
        while (!lFront.IsEmpty()) {
            SPlaced& cPlaced = aFront[nCount];
            cPlaced.m_nId = SlotToId(lFront.RemoveHead());
            BYTE nResult;
            do {
                nResult =
                    cObjects.GetShare(cPlaced.m_nId, CGameObjectArray::THREAD_ASYNCH, &cPlaced.m_pObject, INFINITE);
            } while (nResult == CGameObjectArray::DENIED);
            AREA_ASSERT(nResult == CGameObjectArray::SUCCESS, "FALSE");
            nCount++;
        }
        AREA_ASSERT(nCount == nFront + nFrontAdd, "cnt == nFront+nFrontAdd");

        // The old run is nearly in order already: a bubble sort that stops
        // after a pass without a swap, moving only strictly greater y, keeps
        // equals in their previous order.
        SPlaced* aOld = aFront + nFrontAdd;
        for (LONG nEnd = nFront; nEnd > 1; nEnd--) {
            BOOL bSwapped = FALSE;
            for (LONG i = 0; i + 1 < nEnd; i++) {
                if (YOf(aOld[i]) > YOf(aOld[i + 1])) {
                    const SPlaced cTemp = aOld[i];
                    aOld[i] = aOld[i + 1];
                    aOld[i + 1] = cTemp;
                    bSwapped = TRUE;
                }
            }
            if (!bSwapped) break;
        }

        // One sweep merges the two runs; on equal y the arrival goes first.
        LONG nOld = 0;
        LONG nAdded = 0;
        while (nOld < nFront || nAdded < nFrontAdd) {
            const BOOL bTakeOld = nAdded >= nFrontAdd || (nOld < nFront && YOf(aOld[nOld]) < YOf(aFront[nAdded]));
            const SPlaced& cPlaced = bTakeOld ? aOld[nOld++] : aFront[nAdded++];
            cPlaced.m_pObject->SetVertListPos(lFront.AddTail(IdToSlot(cPlaced.m_nId)));
            cObjects.ReleaseShare(cPlaced.m_nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
    }

    pGame->UnlockArea(this);
    delete[] aFront;
}
