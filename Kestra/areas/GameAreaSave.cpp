// Writing an area back to an area file.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/AreaFile.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameAIArea.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameSound.h"
#include "objects/GameSpawning.h"
#include "objects/GameStatic.h"
#include "objects/GameTiledObject.h"
#include "objects/GameTrigger.h"
#include "script/AIScript.h"

namespace {

const DWORD PROGRESS_TOTAL = 3000000;
// The bar's total is cut into 25 steps of 120000. Gathering takes four for each of the three
// sorted lists, and the writing below makes 13 single steps: 12 + 13 = 25. Adding or removing a
// progress call means changing this number.
const DWORD SAVE_PROGRESS_STEPS = 25;
const DWORD GATHER_PROGRESS_STEPS = 4;
const DWORD TICKS_PER_SECOND = 15;
// The most records a 16-bit count can name.
const size_t MAX_COUNT_16 = 0xFFFF;

// A creature's fixed record together with its own creature file, whose place and size in the area
// file are entered in the record only when it is written.
struct SCreature {
    CAreaFileCreature cRecord;
    std::vector<BYTE> aFile;
};
// The record holds only start indexes for its point lists; the points themselves go to the shared
// vertex table, so both are kept side by side until those indexes are known.
struct SDoor {
    CAreaFileDoorObject cRecord;
    std::vector<CAreaFilePoint> aLists[CGameDoor::NUM_POINT_LISTS];
};
struct STrigger {
    CAreaFileTrigger cRecord;
    std::vector<CAreaFilePoint> aPolygon;
};
// Polygon and items go to two different shared tables, and the record gets a start index into
// each.
struct SContainer {
    CAreaFileContainer cRecord;
    std::vector<CAreaFilePoint> aPolygon;
    std::vector<CItemRecord> aItems;
};
struct STiled {
    CAreaFileTiledObject cRecord;
    std::vector<CAreaFilePoint> aSquares[CGameTiledObject::NUM_SQUARE_LISTS];
};

// The records of every kind, in the order the lists gave them.
struct SRecords {
    std::vector<CAreaFileStaticObject> aStatics;
    std::vector<CAreaFileSoundObject> aSounds;
    std::vector<CAreaFileSpawningObject> aSpawns;
    std::vector<SCreature> aCreatures;
    std::vector<SDoor> aDoors;
    std::vector<STrigger> aTriggers;
    std::vector<STiled> aTiled;
    std::vector<SContainer> aContainers;

    // The Add methods cast without a check, so the caller must have tested the object's type
    // first. Each appends an empty entry and lets the object fill it in place, which spares
    // copying the vectors inside.
    void AddCreature(CGameObject* p) {
        aCreatures.emplace_back();
        static_cast<CGameSprite*>(p)->MarshalAreaCreature(aCreatures.back().cRecord, aCreatures.back().aFile);
    }
    void AddSound(CGameObject* p) {
        aSounds.emplace_back();
        static_cast<CGameSound*>(p)->Marshal(aSounds.back());
    }
    void AddSpawn(CGameObject* p) {
        aSpawns.emplace_back();
        static_cast<CGameSpawning*>(p)->Marshal(aSpawns.back());
    }
    void AddStatic(CGameObject* p) {
        aStatics.emplace_back();
        static_cast<CGameStatic*>(p)->Marshal(aStatics.back());
    }
    void AddDoor(CGameObject* p) {
        aDoors.emplace_back();
        static_cast<CGameDoor*>(p)->Marshal(aDoors.back().cRecord, aDoors.back().aLists);
    }
    void AddTrigger(CGameObject* p) {
        aTriggers.emplace_back();
        static_cast<CGameTrigger*>(p)->Marshal(aTriggers.back().cRecord, aTriggers.back().aPolygon);
    }
    void AddTiled(CGameObject* p) {
        aTiled.emplace_back();
        static_cast<CGameTiledObject*>(p)->Marshal(aTiled.back().cRecord, aTiled.back().aSquares);
    }
    void AddContainer(CGameObject* p) {
        aContainers.emplace_back();
        SContainer& c = aContainers.back();
        static_cast<CGameContainer*>(p)->Marshal(c.cRecord, c.aPolygon, c.aItems);
    }

    // Must count every list that the vertex table writes, no more and no fewer: the total sizes
    // the buffer and is stored as the table's count.
    size_t CountPoints() const {
        size_t n = 0;
        for (const SContainer& c : aContainers) n += c.aPolygon.size();
        for (const SDoor& d : aDoors) {
            for (const std::vector<CAreaFilePoint>& a : d.aLists) n += a.size();
        }
        for (const STrigger& t : aTriggers) n += t.aPolygon.size();
        for (const STiled& t : aTiled) n += t.aSquares[0].size() + t.aSquares[1].size();
        return n;
    }
    size_t CountItems() const {
        size_t n = 0;
        for (const SContainer& c : aContainers) n += c.aItems.size();
        return n;
    }
    size_t CountCreatureBytes() const {
        size_t n = 0;
        for (const SCreature& c : aCreatures) n += c.aFile.size();
        return n;
    }
};

// A buffer filled front to back.
class CAreaWriter {
public:
    CAreaWriter(BYTE* pBuffer, size_t nSize) : m_pBuffer(pBuffer), m_nSize(nSize), m_nPosition(0) {}

    // The narrowing to 32 bits loses nothing, because a file larger than that is refused before a
    // writer is made.
    DWORD Position() const { return static_cast<DWORD>(m_nPosition); }
    void Put(const void* p, size_t n) {
        TK_ASSERT(m_nPosition + n <= m_nSize);
        // An empty source may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (n != 0) memcpy(m_pBuffer + m_nPosition, p, n);
        m_nPosition += n;
    }
    // Moves past bytes written straight into the buffer.
    void Skip(size_t n) {
        TK_ASSERT(m_nPosition + n <= m_nSize);
        m_nPosition += n;
    }
    // Copies the elements as raw bytes, so T has to be a plain record laid out in memory just as
    // it is in the file.
    template <class T>
    void PutAll(const std::vector<T>& a) {
        if (!a.empty()) Put(a.data(), a.size() * sizeof(T));
    }

private:
    BYTE* m_pBuffer;
    size_t m_nSize;
    size_t m_nPosition;
};

}  // namespace

// Works in three stages: gather every object's record, add up the exact size, then write the
// sections in order. On success the caller receives a buffer made with new[] and has to free it;
// on FALSE the pointer is null and the size zero.
BOOL CGameArea::Marshal(BYTE** ppArea, DWORD* pnArea, BYTE bProgress) {
    TK_ASSERT(ppArea != nullptr && pnArea != nullptr);
    *ppArea = nullptr;
    *pnArea = 0;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    // A creature on its way to an area that is not loaded is in no area's
    // lists; the master area's file carries it, with a move effect that
    // sends it on once it is read again.
    m_lPendingArrivals.RemoveAll();
    if (pGame->m_pMasterArea == this) {
        pGame->m_lstTransitionQueue.ConvertToEffects(this);
        pGame->m_lstTransitionQueue2.ConvertToEffects(this);
    }
    if (bProgress) {
        m_nProgressStep = PROGRESS_TOTAL / SAVE_PROGRESS_STEPS;
        ProgressStep(0, TRUE);
    }
    // A guest in a session writes no area file. The bar is run to its end at once so that it does
    // not stay half filled.
    if (SessionGuest()) {
        if (bProgress) ProgressStep(PROGRESS_TOTAL, FALSE);
        return FALSE;
    }
    auto progress = [&](DWORD nAmount) {
        if (bProgress) ProgressStep(nAmount, FALSE);
    };
    // Objects placed or taken out since the last tick are saved as they
    // stand now.
    UpdateSortedLists();

    // Gathering: each list from its tail, each object under a share.
    SRecords r;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    // Each list holds only certain kinds (any other is a broken list); each
    // kind is written by its own record. A creature that travels with the
    // party is the game's to save, except one in the text list.
    auto take = [&](CGameObject* p, BYTE nType, std::initializer_list<BYTE> lKinds, BOOL bTravellers) {
        if (nType == CGameObject::TYPE_NONE) return;
        if (std::find(lKinds.begin(), lKinds.end(), nType) == lKinds.end()) {
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
        }
        switch (nType) {
            case CGameObject::TYPE_SOUND:
                r.AddSound(p);
                break;
            case CGameObject::TYPE_SPAWNING:
                r.AddSpawn(p);
                break;
            case CGameObject::TYPE_DOOR:
                r.AddDoor(p);
                break;
            case CGameObject::TYPE_STATIC:
                r.AddStatic(p);
                break;
            case CGameObject::TYPE_TRIGGER:
                r.AddTrigger(p);
                break;
            case CGameObject::TYPE_TILED_OBJECT:
                r.AddTiled(p);
                break;
            case CGameObject::TYPE_CONTAINER:
                r.AddContainer(p);
                break;
            case CGameObject::TYPE_SPRITE:
                // The traveller flag is set only for the text list; from the other lists a
                // creature marked global is passed over.
                if (bTravellers || !static_cast<CGameSprite*>(p)->m_bGlobal) r.AddCreature(p);
                break;
            default:
                // Kinds a list may hold that have no record of their own.
                break;
        }
    };
    // Spreads four progress steps over the list's entries: with 7 entries each adds 480000 / 7 =
    // 68571, and the remainder is dropped. An empty list must advance the bar by the whole amount
    // itself, except the pending arrivals, which are not part of the 25 steps.
    auto walk = [&](CPtrList& lList, BOOL bEmptyAdvances, std::initializer_list<BYTE> lKinds, BOOL bTravellers) {
        const DWORD nCount = static_cast<DWORD>(lList.GetCount());
        if (nCount == 0) {
            if (bEmptyAdvances) progress(GATHER_PROGRESS_STEPS * m_nProgressStep);
            return;
        }
        POSITION pos = lList.GetTailPosition();
        while (pos != nullptr) {
            // GetPrev moves pos on before the object is looked up, so skipping an entry below
            // cannot stall the loop.
            const LONG nId = SlotToId(lList.GetPrev(pos));
            progress(GATHER_PROGRESS_STEPS * m_nProgressStep / nCount);
            CGameObject* pObject = nullptr;
            // Waits as long as it takes for an object that another thread holds. One that still
            // cannot be shared, such as an entry whose object is gone, is left out and the save
            // goes on.
            if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
                CGameObjectArray::SUCCESS) {
                continue;
            }
            take(pObject, pObject->GetObjectType(), lKinds, bTravellers);
            cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
    };
    // The order of these four walks decides the order of records in the file: text list, front
    // list, pending arrivals, back list.
    walk(m_lVertSort[CGameObject::LIST_TEXT], TRUE,
         {CGameObject::TYPE_SOUND, CGameObject::TYPE_SPAWNING, CGameObject::TYPE_SPRITE}, TRUE);
    // Tiled objects stand in the front list but are written with their own
    // records.
    walk(m_lVertSort[CGameObject::LIST_FRONT], TRUE,
         {CGameObject::TYPE_AIBASE, CGameObject::TYPE_DOOR, CGameObject::TYPE_STATIC, CGameObject::TYPE_TRIGGER,
          CGameObject::TYPE_TILED_OBJECT, CGameObject::TYPE_SPRITE},
         FALSE);
    walk(m_lPendingArrivals, FALSE, {CGameObject::TYPE_AIBASE, CGameObject::TYPE_SPRITE}, FALSE);
    // The arrivals were gathered for this file only, so the list is emptied again once they are
    // recorded.
    m_lPendingArrivals.RemoveAll();
    walk(m_lVertSort[CGameObject::LIST_BACK], TRUE,
         {CGameObject::TYPE_AIBASE, CGameObject::TYPE_OBJITEM, CGameObject::TYPE_SOUND, CGameObject::TYPE_CONTAINER,
          CGameObject::TYPE_SPAWNING, CGameObject::TYPE_TRIGGER, CGameObject::TYPE_SPRITE},
         FALSE);

    BYTE* pExplored = nullptr;
    LONG nExplored = 0;
    // The explored bytes and the variables arrive in arrays this method must free, on the failure
    // path as well as after writing.
    m_cVisibility.Marshal(&pExplored, &nExplored);
    // An area nobody has explored keeps no explored bytes.
    BOOL bExplored = FALSE;
    for (LONG i = 0; i < nExplored && !bExplored; i++) bExplored = pExplored[i] != 0;
    // Zeroing the length keeps the bytes out of both the size and the file; the array itself is
    // still freed below.
    if (!bExplored) nExplored = 0;
    CVariable* pVariables = nullptr;
    WORD nVariables = 0;
    const BOOL bVariables = m_variables.Marshal(pVariables, nVariables);

    // Counts the format keeps in 16 bits.
    const size_t nPoints = r.CountPoints();
    const size_t nItems = r.CountItems();
    // Names the kind that does not fit, for the log; when several are too many, the last test
    // wins. Statics, spawns, doors and tiled objects need no test here because their counts are
    // stored in 32 bits.
    const char* szTooMany = nullptr;
    if (nPoints > MAX_COUNT_16) szTooMany = "outline and square points";
    if (nItems > MAX_COUNT_16) szTooMany = "container items";
    if (r.aCreatures.size() > MAX_COUNT_16) szTooMany = "creatures";
    if (r.aTriggers.size() > MAX_COUNT_16) szTooMany = "trigger regions";
    if (r.aContainers.size() > MAX_COUNT_16) szTooMany = "containers";
    if (r.aSounds.size() > MAX_COUNT_16) szTooMany = "ambient sounds";
    if (!bVariables) szTooMany = "variables";
    // Has to match the writes below byte for byte. A new section or record needs its term here
    // too, or the writer's asserts fire.
    const size_t nSize =
        CAreaFile::FILE_HEADER_SIZE + sizeof(CAreaFileSongs) + sizeof(CAreaFileRest) + static_cast<size_t>(nExplored) +
        sizeof(CAreaFileStaticObject) * r.aStatics.size() + sizeof(CAreaFileSoundObject) * r.aSounds.size() +
        sizeof(CAreaFileSpawningObject) * r.aSpawns.size() + sizeof(CAreaFileCreature) * r.aCreatures.size() +
        r.CountCreatureBytes() + sizeof(CAreaFilePoint) * nPoints + sizeof(CAreaFileDoorObject) * r.aDoors.size() +
        sizeof(CAreaFileTrigger) * r.aTriggers.size() + sizeof(CAreaFileTiledObject) * r.aTiled.size() +
        sizeof(CItemRecord) * nItems + sizeof(CAreaFileContainer) * r.aContainers.size() +
        sizeof(CVariable) * nVariables + CAreaFile::ENTRANCE_SIZE * static_cast<size_t>(m_lEntrances.GetCount()) +
        sizeof(CAreaFileNote) * m_cNotes.GetCount();
    if (szTooMany == nullptr && nSize > 0xFFFFFFFFu) szTooMany = "bytes";
    // Allocation without exceptions lets a lack of memory end in a logged failure instead of
    // leaving the two arrays above unfreed. The parentheses fill the buffer with zeros.
    BYTE* pBuffer = szTooMany == nullptr ? new (std::nothrow) BYTE[nSize]() : nullptr;
    if (pBuffer == nullptr) {
        if (szTooMany != nullptr) {
            PlatformLog("Area %s has more %s than an area file can hold; not saved",
                        static_cast<LPCSTR>(m_resRef.GetResRefString()), szTooMany);
        } else {
            PlatformLog("Area %s: no memory for its %u-byte area file; not saved",
                        static_cast<LPCSTR>(m_resRef.GetResRefString()), static_cast<unsigned>(nSize));
        }
        delete[] pExplored;
        delete[] pVariables;
        return FALSE;
    }

    CAreaWriter w(pBuffer, nSize);
    CAreaFileSections s;
    // A section that is skipped below keeps offset 0 and count 0, which is why each block sets its
    // fields only when it has something to write.
    memset(static_cast<void*>(&s), 0, sizeof(s));
    w.Put(CAreaFile::SIGNATURE, CAreaFile::SIGNATURE_SIZE);
    // The save time is kept in seconds of game time: 4500 ticks become 300. This changes the
    // area's own header, not just the copy in the file.
    m_header.m_lastSaved = pGame->m_worldTime.m_gameTime / TICKS_PER_SECOND;
    w.Put(&m_header, sizeof(m_header));
    // Only holds the place. The offsets are not known yet, so the finished table is copied over
    // these bytes at the end.
    w.Put(&s, sizeof(s));
    s.m_songsOffset = w.Position();
    w.Put(&m_songs, sizeof(m_songs));
    s.m_restOffset = w.Position();
    w.Put(&m_rest, sizeof(m_rest));
    progress(m_nProgressStep);
    if (nExplored > 0) {
        s.m_exploredOffset = w.Position();
        s.m_exploredSize = static_cast<DWORD>(nExplored);
        w.Put(pExplored, static_cast<size_t>(nExplored));
    }
    delete[] pExplored;
    progress(m_nProgressStep);

    if (!r.aStatics.empty()) {
        s.m_staticsOffset = w.Position();
        s.m_nStatics = static_cast<DWORD>(r.aStatics.size());
        w.PutAll(r.aStatics);
    }
    progress(m_nProgressStep);
    if (!r.aSounds.empty()) {
        s.m_soundsOffset = w.Position();
        s.m_nSounds = static_cast<WORD>(r.aSounds.size());
        w.PutAll(r.aSounds);
    }
    progress(m_nProgressStep);
    if (!r.aSpawns.empty()) {
        s.m_spawnsOffset = w.Position();
        s.m_nSpawns = static_cast<DWORD>(r.aSpawns.size());
        w.PutAll(r.aSpawns);
    }
    progress(m_nProgressStep);

    if (!r.aCreatures.empty()) {
        // The creature files go first because each record must name where its file lies. Files of
        // 1000 and 1200 bytes starting at 5000 get offsets 5000 and 6000, and the table of records
        // follows at 7200.
        for (SCreature& c : r.aCreatures) {
            c.cRecord.m_creatureOffset = w.Position();
            c.cRecord.m_creatureSize = static_cast<DWORD>(c.aFile.size());
            w.PutAll(c.aFile);
        }
        s.m_creaturesOffset = w.Position();
        s.m_nCreatures = static_cast<WORD>(r.aCreatures.size());
        for (const SCreature& c : r.aCreatures) w.Put(&c.cRecord, sizeof(c.cRecord));
    }
    progress(m_nProgressStep);

    // The vertex table: containers, then doors, then regions, then tiled
    // objects, each list's start being where it went.
    if (nPoints != 0) {
        // This table must be written before the doors, regions, tiled objects and containers,
        // since writing it fills in the start indexes of their records.
        s.m_verticesOffset = w.Position();
        s.m_nVertices = static_cast<WORD>(nPoints);
        DWORD nIndex = 0;
        auto putList = [&](const std::vector<CAreaFilePoint>& a, DWORD& nStart) {
            // Starts count points, not bytes, across the whole table. If a container has 4 points
            // and the first door's open outline 5, they start at 0 and 4, and the door's closed
            // outline at 9. An empty list gets the index where the next one begins.
            nStart = nIndex;
            w.PutAll(a);
            nIndex += static_cast<DWORD>(a.size());
        };
        for (SContainer& c : r.aContainers) putList(c.aPolygon, c.cRecord.m_pickPointStart);
        for (SDoor& d : r.aDoors) {
            putList(d.aLists[CGameDoor::POINTS_OPEN_OUTLINE], d.cRecord.m_openSelectionPointStart);
            putList(d.aLists[CGameDoor::POINTS_CLOSED_OUTLINE], d.cRecord.m_closedSelectionPointStart);
            putList(d.aLists[CGameDoor::POINTS_OPEN_SQUARES], d.cRecord.m_openSearchSquaresStart);
            putList(d.aLists[CGameDoor::POINTS_CLOSED_SQUARES], d.cRecord.m_closedSearchSquaresStart);
        }
        for (STrigger& t : r.aTriggers) putList(t.aPolygon, t.cRecord.m_pickPointStart);
        for (STiled& t : r.aTiled) {
            putList(t.aSquares[CGameTiledObject::SQUARES_PRIMARY], t.cRecord.m_primarySearchSquaresStart);
            putList(t.aSquares[CGameTiledObject::SQUARES_SECONDARY], t.cRecord.m_secondarySearchSquaresStart);
        }
    }
    progress(m_nProgressStep);
    if (!r.aDoors.empty()) {
        s.m_doorsOffset = w.Position();
        s.m_nDoors = static_cast<DWORD>(r.aDoors.size());
        // The records already hold their vertex starts, so they can be copied out as they are; the
        // same goes for the regions and tiled objects that follow.
        for (const SDoor& d : r.aDoors) w.Put(&d.cRecord, sizeof(d.cRecord));
    }
    progress(m_nProgressStep);
    if (!r.aTriggers.empty()) {
        s.m_triggersOffset = w.Position();
        s.m_nTriggers = static_cast<WORD>(r.aTriggers.size());
        for (const STrigger& t : r.aTriggers) w.Put(&t.cRecord, sizeof(t.cRecord));
    }
    progress(m_nProgressStep);
    if (!r.aTiled.empty()) {
        s.m_tiledObjectsOffset = w.Position();
        s.m_nTiledObjects = static_cast<DWORD>(r.aTiled.size());
        for (const STiled& t : r.aTiled) w.Put(&t.cRecord, sizeof(t.cRecord));
    }
    // Items come before the container records for the same reason: containers with 3, 0 and 2
    // items get starting items 0, 3 and 3, and the records are written afterwards with those
    // values.
    if (nItems != 0) {
        s.m_itemsOffset = w.Position();
        s.m_nItems = static_cast<WORD>(nItems);
        DWORD nIndex = 0;
        for (SContainer& c : r.aContainers) {
            c.cRecord.m_startingItem = nIndex;
            w.PutAll(c.aItems);
            nIndex += static_cast<DWORD>(c.aItems.size());
        }
    }
    progress(m_nProgressStep);
    if (!r.aContainers.empty()) {
        s.m_containersOffset = w.Position();
        s.m_nContainers = static_cast<WORD>(r.aContainers.size());
        for (const SContainer& c : r.aContainers) w.Put(&c.cRecord, sizeof(c.cRecord));
    }
    progress(m_nProgressStep);
    if (nVariables != 0) {
        s.m_variablesOffset = w.Position();
        s.m_nVariables = nVariables;
        w.Put(pVariables, sizeof(CVariable) * nVariables);
    }
    delete[] pVariables;
    progress(m_nProgressStep);
    // Entrances are copied as they stand in the list, so each entry must be at least ENTRANCE_SIZE
    // bytes long.
    if (!m_lEntrances.IsEmpty()) {
        s.m_entrancesOffset = w.Position();
        s.m_nEntrances = static_cast<DWORD>(m_lEntrances.GetCount());
        POSITION pos = m_lEntrances.GetHeadPosition();
        while (pos != nullptr) w.Put(m_lEntrances.GetNext(pos), CAreaFile::ENTRANCE_SIZE);
    }
    if (m_cNotes.GetCount() != 0) {
        s.m_notesOffset = w.Position();
        s.m_nNotes = m_cNotes.GetCount();
        DWORD nPosition = w.Position();
        // The notes write themselves straight into the buffer and move nPosition forward. The
        // writer knows nothing of that, so it is advanced by the difference to keep later offsets
        // right.
        m_cNotes.Marshal(pBuffer, nPosition);
        w.Skip(nPosition - w.Position());
    }
    progress(m_nProgressStep);

    CGameObject* pScriptObject = nullptr;
    // The area's script is read from its script object under a share. Without such an object or
    // script the name stays all zeros from the clearing above.
    if (m_nAIScriptId != CGameObjectArray::INVALID_INDEX &&
        cObjects.GetShare(m_nAIScriptId, CGameObjectArray::THREAD_ASYNCH, &pScriptObject, INFINITE) ==
            CGameObjectArray::SUCCESS) {
        const CAIScript* pScript = static_cast<CGameAIArea*>(pScriptObject)->GetScript(AREA_SCRIPT_SLOT);
        if (pScript != nullptr) pScript->m_resRef.CopyToBytes(s.m_scriptName);
        cObjects.ReleaseShare(m_nAIScriptId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    // Now that every offset, count and the script name is set, the table replaces the empty one
    // near the start of the file. It is copied past the writer, whose position must remain at the
    // end for the check below.
    memcpy(pBuffer + CAreaFile::SECTIONS_OFFSET, &s, sizeof(s));
    // Catches any section whose size was added up differently from what was written.
    TK_ASSERT(w.Position() == nSize);
    *ppArea = pBuffer;
    *pnArea = static_cast<DWORD>(nSize);
    return TRUE;
}
