// Building an area from its area file, and the loading progress.
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "WinTime.h"
#include "areas/AreaFile.h"
#include "areas/GameArea.h"
#include "areas/Weather.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "objects/GameAIArea.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameMarkerList.h"
#include "objects/GameObjectArray.h"
#include "objects/GameSound.h"
#include "objects/GameSpawning.h"
#include "objects/GameStatic.h"
#include "objects/GameTiledObject.h"
#include "objects/GameTrigger.h"
#include "objects/Spawn.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIScript.h"
#include "video/TkVidMode.h"

namespace {

// One load or one save moves the progress by this much in all.
const DWORD PROGRESS_TOTAL = 3000000;
// PROGRESS_TOTAL is divided by this to get the size of a single step: 3000000 / 22 gives 136363,
// the remainder being dropped.
const DWORD LOAD_PROGRESS_STEPS = 22;
const DWORD PROGRESS_REDRAW_MS = 250;
const DWORD PROGRESS_SEND_MS = 1000;
const DWORD PROGRESS_PAUSE_MS = 25;
const DWORD TICKS_PER_SECOND = 15;
const DWORD MAX_AMBIENT_VOLUME = 100;
// Zeroed song settings do not mean silence here: an entry without music holds -1, so Unmarshal
// writes it explicitly after clearing the record.
const LONG NO_SONG = -1;
// The range centre of a creature without one, as a 16-bit record holds it.
const WORD NO_HOME = 0xFFFF;
const BYTE CREATURE_PROGRESS_STEPS = 8;
// Creatures of the party's side that the area holds; a familiar joins the
// party's familiars by its own road.
const BYTE EA_FAMILIAR = 3;
// Counts that the file may claim up to 2^32 are only trusted this far when
// the table of names is sized for them.
const DWORD MAX_PRESIZED_NAMES = 0x10000;

// The string comes back by value; the pointer a log call takes from it stays valid until that full
// statement ends, so it must not be kept longer.
CString NameOf(const CResRef& cName) { return cName.GetResRefString(); }

}  // namespace

// Adds to the shared progress bar and, at limited rates, tells the other players and asks for a
// redraw. Calls that fall between two due times still count, because the amount is added before
// either clock is looked at.
void CGameArea::ProgressStep(DWORD nAmount, BYTE bRestart) {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr) return;
    const DWORD nNow = GetTickCount();
    // Both clocks are set back far enough that this same call sends and redraws. The unsigned
    // arithmetic survives a wrap: at tick 100 the redraw time becomes 100 - 250, which wraps, yet
    // nNow minus it is 250 again and the test below passes.
    if (bRestart) {
        m_nProgressRedrawTime = nNow - PROGRESS_REDRAW_MS;
        m_nProgressSendTime = nNow - 5 * PROGRESS_SEND_MS;
    }
    pApp->m_cProgressBar.m_nActionProgress += nAmount;
    // The send time moves on even when no session is open, so a session that opens during the load
    // waits for the next due time.
    if (nNow - m_nProgressSendTime >= PROGRESS_SEND_MS) {
        m_nProgressSendTime = nNow;
        if (SessionOpen()) pApp->BroadcastProgress();
    }
    // The redraw is only requested here; the short sleep then gives up the processor so that other
    // threads can run. As it happens at most once per 250 ms, a load of five seconds pauses about
    // twenty times, roughly half a second in all.
    if (nNow - m_nProgressRedrawTime >= PROGRESS_REDRAW_MS) {
        pApp->m_bRenderRequested = TRUE;
        m_nProgressRedrawTime = nNow;
        Sleep(PROGRESS_PAUSE_MS);
    }
}

// Finds the WED resource, hands it to m_cVantorel and sets up the view. It reads
// m_header.m_areaType, so the header must have been copied first. On failure m_pResWED is null
// again and the resource has been given back, which lets the caller unwind without knowing how far
// this got.
BOOL CGameArea::AttachTileLayout(const CResRef& cName) {
    CRes* pRes =
        g_pKestraTalvik != nullptr ? g_pKestraTalvik->cDimm.GetResObject(cName, CRES_TYPE_WED, FALSE) : nullptr;
    // The cast gives null both for a missing resource and for one of another type. In the second
    // case pRes still holds a resource object, which is why the failure branch releases it through
    // the base pointer.
    m_pResWED = dynamic_cast<CResWED*>(pRes);
    if (m_pResWED == nullptr) {
        if (pRes != nullptr) g_pKestraTalvik->cDimm.ReleaseResObject(pRes);
        PlatformLog("Area %s: missing WED file %s; refused", static_cast<LPCSTR>(NameOf(m_resRef)),
                    static_cast<LPCSTR>(NameOf(cName)));
        return FALSE;
    }
    m_pResWED->Request();
    m_cVantorel.m_nTileSetWanted = CVantorel::TILESET_DAY;
    m_cVantorel.m_nTileSetLoaded = CVantorel::TILESET_DAY;
    if (!m_cVantorel.AttachWED(m_pResWED, m_header.m_areaType, CVantorel::TILESET_DAY)) {
        PlatformLog("Area %s: its tile layout %s cannot be used; refused", static_cast<LPCSTR>(NameOf(m_resRef)),
                    static_cast<LPCSTR>(NameOf(cName)));
        // The steps above are undone in reverse: first the request, then the resource object.
        // Clearing the pointer keeps ReleaseTileLayout from releasing it a second time during the
        // unwind.
        m_pResWED->CancelRequest();
        g_pKestraTalvik->cDimm.ReleaseResObject(m_pResWED);
        m_pResWED = nullptr;
        return FALSE;
    }
    // The view starts at the area's top-left corner in the first of the
    // world screen's rectangles, drawing through the game's tile cache.
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        CVidMode* pMode = g_pKestraTalvik->GetCurrentVideoMode();
        // The tile cache belongs to the game, not the area, so it is set up only while it is still
        // empty; later areas draw through the same one. Without a video mode it stays empty and is
        // not handed to the view.
        if (pGame->m_cTileCache.GetCount() == 0 && pMode != nullptr) pGame->m_cTileCache.Init(pMode);
        if (pGame->m_cTileCache.GetCount() > 0) m_cVantorel.SetTileCache(&pGame->m_cTileCache);
    }
    m_cVantorel.InitViewport(CScreenWorldDoor::VIEWPORT_A);
    m_cVantorel.PreloadTiles();
    return TRUE;
}

// Takes back a load that failed partway, whichever step failed. It relies on Unload coping with
// members that are still null or empty, and leaves the area unloaded with empty tables.
void CGameArea::UnwindLoad() {
    // Unload takes out whatever is loaded; the load itself set no flag yet.
    m_bLoaded = 1;
    // Unload skips the object lists unless m_bLoaded is set, and the objects built so far would
    // then stay registered. It clears the flag again at its end.
    Unload();
    // Unload leaves the spawn list, the spawn file and both tables alone, so they are emptied
    // here. The list goes before the file whose address it was given, and its pointer is cleared
    // because the destructor deletes it too.
    delete m_pSpawnList;
    m_pSpawnList = nullptr;
    m_cSpawnFile.Clear();
    m_variables.ClearAll();
    m_namedCreatures.ClearAll();
}

namespace {

// What the loader's steps share: the file, the elapsed time, the progress.
class CAreaLoader {
public:
    // The file is held by reference: it may still be unopened at this point, but it must outlive
    // the loader.
    CAreaLoader(CGameArea* pArea, const CAreaFile& cFile, DWORD nElapsed, BOOL bProgress)
        : m_pArea(pArea), m_cFile(cFile), m_nElapsed(nElapsed), m_bProgress(bProgress) {}
    // Gives back the creature files demanded during the load. Entries without data were already
    // released in CreatureFile, so they are passed over to keep demands and releases paired.
    ~CAreaLoader() {
        for (auto& cEntry : m_mapCreatureFiles) {
            if (cEntry.second.pData != nullptr) cEntry.second.cHolder.Release();
        }
    }
    // A copy would release the same demanded creature files a second time when it is destroyed.
    CAreaLoader(const CAreaLoader&) = delete;
    CAreaLoader& operator=(const CAreaLoader&) = delete;

    void Progress(DWORD nSteps = 1) {
        if (m_bProgress) m_pArea->ProgressStep(nSteps * m_pArea->m_nProgressStep, FALSE);
    }
    // One step spread over a section's records, or at once for an empty one.
    void SectionProgress(DWORD nCount, DWORD nSteps = 1) {
        // Called once per record, with the division rounding down: 100 creatures sharing eight
        // steps of 136363 add 10909 each, 1090900 of 1090904 in total. The test for zero guards
        // the division.
        if (m_bProgress && nCount != 0) m_pArea->ProgressStep(nSteps * m_pArea->m_nProgressStep / nCount, FALSE);
    }
    // Called after a section's loop, which has reported nothing if there were no records. With
    // records present it does nothing, so the section is not counted twice.
    void EmptySectionProgress(DWORD nCount, DWORD nSteps = 1) {
        if (nCount == 0) Progress(nSteps);
    }
    // Reports a single record that is skipped. The index is the zero-based position in its
    // section; the caller carries on with the next record, so one bad entry does not cost the
    // whole area.
    void LeftOut(const char* szKind, DWORD i, const CString& sName, const CString& sWhy) const {
        PlatformLog("Area %s: %s %u (%s) %s; left out", static_cast<LPCSTR>(NameOf(m_pArea->m_resRef)), szKind, i,
                    static_cast<LPCSTR>(sName), static_cast<LPCSTR>(sWhy));
    }
    // A built object: a null one means memory ran out (the load fails);
    // one the registry refused is deleted. Otherwise it catches up with the
    // time the area was away and answers whether it stays.
    template <class TObject>
    BOOL Built(TObject* pObject, BOOL& bStays) {
        // Set before the early returns, so the caller reads FALSE for an object that failed or was
        // deleted.
        bStays = FALSE;
        if (pObject == nullptr) return FALSE;
        if (pObject->m_id == CGameObjectArray::INVALID_INDEX) {
            // A refusal by the registry is not a failed load: TRUE lets the caller go on. The
            // caller's pointer is dead from here, so whatever it needs from the object must be
            // read before calling Built.
            delete pObject;
            return TRUE;
        }
        bStays = pObject->CompressTime(m_nElapsed);
        return TRUE;
    }

    // These loaders share one contract: FALSE means that memory ran out and makes Unmarshal unwind
    // the area, while a record that fails its check or is refused by the registry is passed over
    // and the result stays TRUE.
    BOOL LoadCreatures();
    BOOL LoadDoors();
    BOOL LoadTriggers();
    BOOL LoadTiledObjects();
    BOOL LoadSpawnPoints();
    BOOL LoadSounds();
    BOOL LoadStatics();
    BOOL LoadContainers();

private:
    // A creature file that records name, demanded once for the whole load:
    // an area holds many creatures of a kind.
    struct SCreatureFile {
        CResHandleCRE cHolder;
        // Null marks a file that could not be demanded; bExists then tells a missing file from a
        // refused one for the log line.
        const BYTE* pData = nullptr;
        DWORD nSize = 0;
        BOOL bExists = FALSE;
    };
    // Looks a creature file up by name and demands it on first use. Failures are remembered as
    // well, so ten creatures naming the same missing file cause one attempt. The returned
    // reference stays valid while more files are added, since inserting into a std::map does not
    // move its entries.
    const SCreatureFile& CreatureFile(const CResRef& cName) {
        const std::string sKey(cName.GetResRefString());
        auto it = m_mapCreatureFiles.find(sKey);
        if (it != m_mapCreatureFiles.end()) return it->second;
        // The entry is created inside the map and filled in place, so the holder that makes the
        // demand is the one the destructor releases.
        SCreatureFile& cFile = m_mapCreatureFiles[sKey];
        cFile.cHolder.SetResRef(cName, FALSE, FALSE);
        cFile.bExists = cFile.cHolder.GetRes() != nullptr;
        cFile.pData = cFile.cHolder.Demand();
        if (cFile.pData == nullptr) {
            // Released at once, because the destructor skips entries whose data is null.
            cFile.cHolder.Release();
        } else {
            cFile.nSize = cFile.cHolder.GetRes()->GetResSizeActual();
        }
        return cFile;
    }

    CGameArea* m_pArea;
    const CAreaFile& m_cFile;
    // Game ticks the area was away, passed to CompressTime for the objects it builds.
    DWORD m_nElapsed;
    BOOL m_bProgress;
    std::map<std::string, SCreatureFile> m_mapCreatureFiles;
};

// Turns each creature record into a sprite in the area. The record is checked, then its removal
// time, then the creature file, stored in the area or named by it; only after these is the sprite
// built, placed, given its saved state and brought up to date.
BOOL CAreaLoader::LoadCreatures() {
    const DWORD nCount = m_cFile.GetSections().m_nCreatures;
    CVntGame* pGame = Game();
    const DWORD nGameTime = pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
    for (DWORD i = 0; i < nCount; i++) {
        CAreaFileCreature cRecord;
        m_cFile.GetCreature(i, cRecord);
        // Counted before the checks, because several of them leave the iteration early and the
        // record's share of the progress would be lost.
        SectionProgress(nCount, CREATURE_PROGRESS_STEPS);
        // The name is only wanted for a log line; most creatures load.
        auto name = [&cRecord]() { return CAreaFile::NameOf(cRecord.m_scriptName); };
        CString sWhy;
        if (!m_cFile.CheckCreature(cRecord, sWhy)) {
            LeftOut("creature", i, name(), sWhy);
            continue;
        }
        // A creature whose time is up is gone from the area.
        if (cRecord.m_removalTime != CGameSprite::NO_REMOVAL &&
            nGameTime >= static_cast<DWORD>(cRecord.m_removalTime) * TICKS_PER_SECOND) {
            // Removal times are in seconds and the clock in ticks: a time of 100 means tick 1500,
            // and at tick 1500 the creature is already gone. This is an expected end, so nothing
            // is logged.
            continue;
        }
        // A null answer means that the record carries no creature file of its own, and the file it
        // names is used instead.
        const BYTE* pData = m_cFile.GetEmbeddedCreature(cRecord);
        DWORD nSize = cRecord.m_creatureSize;
        CString sFrom("stores a creature file that");
        if (pData == nullptr) {
            const CResRef cFileName(cRecord.m_creatureFile);
            const SCreatureFile& cFile = CreatureFile(cFileName);
            pData = cFile.pData;
            nSize = cFile.nSize;
            if (pData == nullptr || nSize == 0) {
                // A file that is there but was refused has said why already.
                LeftOut("creature", i, name(),
                        "names creature file " + NameOf(cFileName) +
                            (cFile.bExists ? CString(", which is refused") : CString(", which is not found")));
                continue;
            }
            // The start of a sentence that sWhy finishes if the layout check below refuses the
            // data.
            sFrom = "names creature file " + NameOf(cFileName) + ", which";
        }
        // Checked here, so that the refusal names the area, the creature and
        // the file it comes from.
        CCreatureFileLayout cLayout;
        if (!cLayout.Read(pData, nSize, sWhy)) {
            LeftOut("creature", i, name(), sFrom + " " + sWhy);
            continue;
        }
        // The sprite counts its expiry in ticks, so the saved seconds are multiplied by 15; the
        // marker for no removal is translated rather than multiplied, which would turn it into an
        // ordinary time.
        const DWORD nExpiry = cRecord.m_removalTime == CGameSprite::NO_REMOVAL
                                  ? CGameSprite::EXPIRY_NEVER
                                  : static_cast<DWORD>(cRecord.m_removalTime) * TICKS_PER_SECOND;
        // A creature without a home wrote its -1, -1 in 16 bits.
        const BOOL bNoHome = cRecord.m_destX == NO_HOME && cRecord.m_destY == NO_HOME;
        // Both coordinates must hold 0xFFFF to mean no home. Without this step the pair would
        // arrive as the point 65535, 65535; a record with only one such value keeps its
        // coordinates as they are.
        const LONG nHomeX = bNoHome ? -1 : cRecord.m_destX;
        const LONG nHomeY = bNoHome ? -1 : cRecord.m_destY;
        CGameSprite* pSprite = new (std::nothrow)
            CGameSprite(pData, nSize, cRecord.m_spawned, nExpiry, cRecord.m_restrictionDistance,
                        cRecord.m_restrictionToObject, cRecord.m_schedule, nHomeX, nHomeY, cRecord.m_orientation);
        if (pSprite == nullptr) return FALSE;
        // The sprite has not joined the area yet, so a plain delete is enough here.
        if (pSprite->m_id == CGameObjectArray::INVALID_INDEX) {
            delete pSprite;
            LeftOut("creature", i, name(), "cannot be built");
            continue;
        }
        // A dead creature lies in the back list when its animation lies
        // down; the others stand in the list their movement names.
        const BOOL bLies = (pSprite->GetBaseState() & CDERIVEDSTATS_STATE_DEAD) != 0 && pSprite->m_animation.CanLieDown();
        const BYTE nMovement = pSprite->m_animation.GetMovementType();
        // The movement type serves directly as the list number. Values above LIST_TEXT fall back
        // to the front list, which keeps the number within what the area's list arrays can be
        // indexed with.
        const BYTE nList = bLies ? CGameObject::LIST_BACK
                                 : (nMovement <= CGameObject::LIST_TEXT ? nMovement : CGameObject::LIST_FRONT);
        pSprite->AddToArea(m_pArea, {cRecord.m_posX, cRecord.m_posY}, 0, nList);
        pSprite->UnmarshalAreaCreature(cRecord);
        const BYTE nAllegiance = pSprite->GetAIType()->m_nEA;
        // The allegiance is read after UnmarshalAreaCreature, so it is the one in force once the
        // area's record has been applied.
        if (nAllegiance <= CAIObjectType::EA_GOOD_CUTOFF && nAllegiance != EA_FAMILIAR) {
            if (CVntGame* pGame = Game()) pGame->AddCharacterToAllies(pSprite->m_id);
        }
        // The sprite is used further only if it stays. Its name then leads to its object id in the
        // area's table; a creature without a name gets no entry, as nothing could look it up.
        if (pSprite->CompressTime(m_nElapsed)) {
            CVariable cVariable;
            cVariable.SetName(pSprite->m_typeAI.m_sName);
            cVariable.m_nValue = pSprite->m_id;
            if (!pSprite->m_typeAI.m_sName.IsEmpty()) m_pArea->GetNamedCreatures()->AddKey(cVariable);
        }
    }
    EmptySectionProgress(nCount, CREATURE_PROGRESS_STEPS);
    return TRUE;
}

// Builds the doors. CheckDoorObject runs before the constructor is given the file's shared vertex
// table, and a door that fails it is logged and skipped.
BOOL CAreaLoader::LoadDoors() {
    const DWORD nCount = m_cFile.GetSections().m_nDoors;
    for (DWORD i = 0; i < nCount; i++) {
        CAreaFileDoorObject cRecord;
        m_cFile.GetDoorObject(i, cRecord);
        CString sWhy;
        if (!m_cFile.CheckDoorObject(cRecord, sWhy)) {
            LeftOut("door", i, CAreaFile::NameOf(cRecord.m_name), sWhy);
        } else {
            BOOL bStays;
            if (!Built(new (std::nothrow) CGameDoor(m_pArea, cRecord, m_cFile.GetVertices(), m_cFile.GetVertexCount()),
                       bStays)) {
                return FALSE;
            }
        }
        // Reached for built and skipped doors alike, since this loop has no early continue; the
        // creature loop has to count at its top instead.
        SectionProgress(nCount);
    }
    EmptySectionProgress(nCount);
    return TRUE;
}

BOOL CAreaLoader::LoadTriggers() {
    const DWORD nCount = m_cFile.GetSections().m_nTriggers;
    for (DWORD i = 0; i < nCount; i++) {
        CAreaFileTrigger cRecord;
        m_cFile.GetTrigger(i, cRecord);
        CString sWhy;
        if (!m_cFile.CheckTrigger(cRecord, sWhy)) {
            LeftOut("trigger region", i, CAreaFile::NameOf(cRecord.m_name), sWhy);
        } else {
            // Built needs somewhere to put its answer, but nothing here depends on it: this loader
            // enters no names, unlike those for creatures and spawn points.
            BOOL bStays;
            if (!Built(new (std::nothrow)
                           CGameTrigger(m_pArea, cRecord, m_cFile.GetVertices(), m_cFile.GetVertexCount()),
                       bStays)) {
                return FALSE;
            }
        }
        SectionProgress(nCount);
    }
    EmptySectionProgress(nCount);
    return TRUE;
}

// Follows the door loader's pattern: check, build with the shared vertices, then count the record
// whether or not it was used.
BOOL CAreaLoader::LoadTiledObjects() {
    const DWORD nCount = m_cFile.GetSections().m_nTiledObjects;
    for (DWORD i = 0; i < nCount; i++) {
        CAreaFileTiledObject cRecord;
        m_cFile.GetTiledObject(i, cRecord);
        CString sWhy;
        if (!m_cFile.CheckTiledObject(cRecord, sWhy)) {
            LeftOut("tiled object", i, CAreaFile::NameOf(cRecord.m_name), sWhy);
        } else {
            BOOL bStays;
            if (!Built(new (std::nothrow)
                           CGameTiledObject(m_pArea, cRecord, m_cFile.GetVertices(), m_cFile.GetVertexCount()),
                       bStays)) {
                return FALSE;
            }
        }
        SectionProgress(nCount);
    }
    EmptySectionProgress(nCount);
    return TRUE;
}

BOOL CAreaLoader::LoadSpawnPoints() {
    const DWORD nCount = m_cFile.GetSections().m_nSpawns;
    for (DWORD i = 0; i < nCount; i++) {
        CAreaFileSpawningObject cRecord;
        m_cFile.GetSpawningObject(i, cRecord);
        SectionProgress(nCount);
        CGameSpawning* pSpawning = new (std::nothrow) CGameSpawning(m_pArea, cRecord);
        // The id is taken before Built, which may delete the object; the null test is needed
        // because Built is also what reports a failed allocation.
        const LONG nId = pSpawning != nullptr ? pSpawning->m_id : CGameObjectArray::INVALID_INDEX;
        BOOL bStays;
        if (!Built(pSpawning, bStays)) return FALSE;
        if (bStays) {
            CVariable cVariable;
            cVariable.SetName(CAreaFile::NameOf(cRecord.m_name));
            cVariable.m_nValue = nId;
            // A spawn point shares the table of names with the creatures. A variable that still
            // counts as free after SetName is not entered.
            if (!cVariable.IsFree()) m_pArea->GetNamedCreatures()->AddKey(cVariable);
        }
    }
    EmptySectionProgress(nCount);
    return TRUE;
}

BOOL CAreaLoader::LoadSounds() {
    const DWORD nCount = m_cFile.GetSections().m_nSounds;
    for (DWORD i = 0; i < nCount; i++) {
        CAreaFileSoundObject cRecord;
        m_cFile.GetSoundObject(i, cRecord);
        CString sWhy;
        if (!m_cFile.CheckSoundObject(cRecord, sWhy)) {
            LeftOut("ambient sound", i, CAreaFile::NameOf(cRecord.m_name), sWhy);
        } else {
            BOOL bStays;
            if (!Built(new (std::nothrow) CGameSound(m_pArea, cRecord), bStays)) return FALSE;
        }
        SectionProgress(nCount);
    }
    EmptySectionProgress(nCount);
    return TRUE;
}

// Statics are built straight from their records, without a check step, so no record is logged as
// left out here.
BOOL CAreaLoader::LoadStatics() {
    const DWORD nCount = m_cFile.GetSections().m_nStatics;
    for (DWORD i = 0; i < nCount; i++) {
        CAreaFileStaticObject cRecord;
        m_cFile.GetStaticObject(i, cRecord);
        BOOL bStays;
        if (!Built(new (std::nothrow) CGameStatic(m_pArea, cRecord), bStays)) return FALSE;
        SectionProgress(nCount);
    }
    EmptySectionProgress(nCount);
    return TRUE;
}

// Besides the vertices, a container is given the file's item table with its count; the record is
// checked before either is handed over.
BOOL CAreaLoader::LoadContainers() {
    const DWORD nCount = m_cFile.GetSections().m_nContainers;
    for (DWORD i = 0; i < nCount; i++) {
        CAreaFileContainer cRecord;
        m_cFile.GetContainer(i, cRecord);
        CString sWhy;
        if (!m_cFile.CheckContainer(cRecord, sWhy)) {
            LeftOut("container", i, CAreaFile::NameOf(cRecord.m_name), sWhy);
        } else {
            BOOL bStays;
            if (!Built(new (std::nothrow)
                           CGameContainer(m_pArea, cRecord, m_cFile.GetVertices(), m_cFile.GetVertexCount(),
                                          m_cFile.GetItems(), m_cFile.GetItemCount()),
                       bStays)) {
                return FALSE;
            }
        }
        SectionProgress(nCount);
    }
    EmptySectionProgress(nCount);
    return TRUE;
}

}  // namespace

// Builds the whole area from the bytes of its file: header and maps first, then the tile layout,
// settings and marker list, then the objects, script and notes. A refusal before LoadMaps simply
// returns; from LoadMaps on, each failure goes through UnwindLoad, so the caller finds either a
// loaded area or an emptied one.
BOOL CGameArea::Unmarshal(const BYTE* pArea, LONG areaSize, BYTE bProgress) {
    // The size is signed, so this also stops a negative value before the cast to DWORD would turn
    // it into a huge one.
    if (pArea == nullptr || areaSize < 1) {
        PlatformLog("Area %s: no area file; refused", static_cast<LPCSTR>(NameOf(m_resRef)));
        return FALSE;
    }
    if (bProgress) {
        m_nProgressStep = PROGRESS_TOTAL / LOAD_PROGRESS_STEPS;
        // Adds no progress, but restarts both clocks so that the bar is sent and drawn at once.
        ProgressStep(0, TRUE);
    }
    // The old contents go before the new file is opened, so a file refused by Open leaves the area
    // unloaded rather than as it was.
    if (m_bLoaded) Unload();
    CAreaFile cFile;
    // This loader only reports the first step. The elapsed time depends on the header, which is
    // not read yet, so a second loader is made for the objects below.
    CAreaLoader cLoader(this, cFile, 0, bProgress);
    cLoader.Progress();

    CString sWhy;
    if (!cFile.Open(pArea, static_cast<DWORD>(areaSize), sWhy)) {
        PlatformLog("Area %s: %s; refused", static_cast<LPCSTR>(NameOf(m_resRef)), static_cast<LPCSTR>(sWhy));
        return FALSE;
    }
    // Copied before the maps and tile layout are loaded: LoadMaps reads the area type to decide on
    // a night light map, and AttachTileLayout passes it on.
    m_header = cFile.GetHeader();
    CResRef cName;
    cName.AssignBytes(cFile.GetHeader().m_wedName.GetData());
    m_header.m_wedName = cName;
    CVntGame* pGame = Game();
    const DWORD nGameTime = pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
    // A file saved at a later game time than now (another game's) has been
    // away for no time rather than for nearly 2^32 ticks.
    const ULONGLONG nSavedAt = static_cast<ULONGLONG>(m_header.m_lastSaved) * TICKS_PER_SECOND;
    // With 100 seconds saved and the clock at tick 1600, the area was away for 1601 - 1500 = 101
    // ticks. With 200 seconds saved, 3000 exceeds 1601 and the result is 0, as it is for a file
    // without a save time. The product is taken in 64 bits so that a large saved time cannot wrap
    // and pass as an early one.
    const DWORD nElapsed = m_header.m_lastSaved == 0 || nSavedAt > static_cast<ULONGLONG>(nGameTime) + 1
                               ? 0
                               : static_cast<DWORD>(nGameTime + 1 - nSavedAt);
    CAreaLoader cObjects(this, cFile, nElapsed, bProgress);
    // The tables name what this file holds, nothing of an earlier load. The
    // table of names fills up before it grows; an area of many named objects
    // gets room for them at once.
    m_variables.ClearAll();
    m_namedCreatures.ClearAll();
    const CAreaFileSections& s = cFile.GetSections();
    // The four capped counts add at most 4 * 65536 = 262144 names, whatever the file claims for
    // them. The cap limits only the room reserved, not how many objects are loaded.
    const LONG nNames =
        static_cast<LONG>(s.m_nCreatures) + s.m_nTriggers + s.m_nContainers + s.m_nSounds +
        static_cast<LONG>(s.m_nDoors < MAX_PRESIZED_NAMES ? s.m_nDoors : MAX_PRESIZED_NAMES) +
        static_cast<LONG>(s.m_nStatics < MAX_PRESIZED_NAMES ? s.m_nStatics : MAX_PRESIZED_NAMES) +
        static_cast<LONG>(s.m_nSpawns < MAX_PRESIZED_NAMES ? s.m_nSpawns : MAX_PRESIZED_NAMES) +
        static_cast<LONG>(s.m_nTiledObjects < MAX_PRESIZED_NAMES ? s.m_nTiledObjects : MAX_PRESIZED_NAMES);
    // Two slots per expected name keep the table at most half full with them: 300 names ask for
    // 600 slots. A table that is already large enough is left as it is.
    if (2 * nNames > m_namedCreatures.GetSlotCount()) m_namedCreatures.Resize(2 * nNames);

    // Light and height maps that cannot be demanded do not refuse the area; LoadMaps fails over
    // the search map or the marks sized from its grid.
    if (!LoadMaps(cName)) {
        PlatformLog("Area %s: its search map %sSR cannot be read; refused", static_cast<LPCSTR>(NameOf(m_resRef)),
                    static_cast<LPCSTR>(NameOf(cName)));
        UnwindLoad();
        return FALSE;
    }
    cObjects.Progress();
    // Whether this is the master area the game notes once the load is done.
    cObjects.Progress();
    if (!AttachTileLayout(cName)) {
        UnwindLoad();
        return FALSE;
    }
    cObjects.Progress();

    // This must follow LoadMaps, which begins with ReleaseMaps and would shut the visibility map
    // down again. Saved exploration is then laid over the fresh map; without any, the map stays as
    // Init made it.
    m_cVisibility.Init(this);
    if (cFile.GetExploredSize() > 0) {
        m_cVisibility.Unmarshal(cFile.GetExplored(), static_cast<LONG>(cFile.GetExploredSize()));
    }
    if (cFile.GetSongs(m_songs)) {
        // The volumes are percentages; a larger value in the file is brought down to 100.
        if (m_songs.m_dayAmbientVolume > MAX_AMBIENT_VOLUME) m_songs.m_dayAmbientVolume = MAX_AMBIENT_VOLUME;
        if (m_songs.m_nightAmbientVolume > MAX_AMBIENT_VOLUME) m_songs.m_nightAmbientVolume = MAX_AMBIENT_VOLUME;
    } else {
        memset(static_cast<void*>(&m_songs), 0, sizeof(m_songs));
        for (LONG& nSong : m_songs.m_songs) nSong = NO_SONG;
    }
    // The first song waits a moment, and plays the day's or the night's
    // music by the clock; dawn already counts as day.
    m_nMusicCountdown = MUSIC_START_TICKS;
    m_bSongChosen = FALSE;
    const LONG nTimeOfDay = static_cast<LONG>(nGameTime % CTimerWorld::TICKS_PER_DAY);
    // The day's span includes its first tick and excludes the first tick of dusk. The remainder
    // above reduces the running game time to a time within the day; without a game that time is 0.
    m_nSongKind = nTimeOfDay >= CTimerWorld::DAWN_START && nTimeOfDay < CTimerWorld::DUSK_START ? SONG_DAY : SONG_NIGHT;
    if (!cFile.GetRest(m_rest)) memset(static_cast<void*>(&m_rest), 0, sizeof(m_rest));

    CGameMarkerList* pMarkers = new (std::nothrow) CGameMarkerList();
    if (pMarkers == nullptr) {
        PlatformLog("Area %s: no memory for its marker list; refused", static_cast<LPCSTR>(NameOf(m_resRef)));
        UnwindLoad();
        return FALSE;
    }
    pMarkers->AddToArea(this, {-1, -1}, 0, CGameObject::LIST_BACK);
    // Unload finds objects by their id, so it could not reach a marker list without one; it is
    // deleted here, and m_pObjectMarker is set only once the id is known to be valid.
    if (pMarkers->m_id == CGameObjectArray::INVALID_INDEX) {
        delete pMarkers;
        UnwindLoad();
        return FALSE;
    }
    m_pObjectMarker = pMarkers;
    cObjects.Progress();

    // The spawn settings are the area's own: areas drawn from one tile
    // layout would otherwise all make the creatures of the first.
    m_cSpawnFile.m_sName = NameOf(m_resRef);
    m_cSpawnFile.LoadResource(m_cSpawnFile.m_sName);
    // A plain Unload keeps the spawn list, so loading the area again would otherwise leak the
    // previous one.
    delete m_pSpawnList;
    m_pSpawnList = new (std::nothrow) CSpawnList(&m_cSpawnFile);

    // From here on failures are gathered in bBuilt: later steps are skipped once it is FALSE, and
    // a single branch below logs and unwinds.
    BOOL bBuilt = m_pSpawnList != nullptr && cObjects.LoadCreatures();
    if (bBuilt) {
        const DWORD nVariables = cFile.GetSections().m_nVariables;
        for (DWORD i = 0; i < nVariables; i++) {
            CVariable cVariable;
            cFile.GetVariable(i, cVariable);
            m_variables.AddKey(cVariable);
        }
        cObjects.Progress();
        const DWORD nEntrances = cFile.GetSections().m_nEntrances;
        for (DWORD i = 0; i < nEntrances && bBuilt; i++) {
            CAreaEntrance* pEntrance = new (std::nothrow) CAreaEntrance();
            bBuilt = pEntrance != nullptr;
            if (bBuilt) {
                cFile.GetEntrance(i, *pEntrance);
                // The list now owns the entrance; Unload and the destructor delete what it holds,
                // so an unwind after a later failure frees it too.
                m_lEntrances.AddTail(pEntrance);
            }
        }
        cObjects.Progress();
    }
    // The chain stops at the first loader that runs out of memory, leaving the remaining sections
    // untouched.
    bBuilt = bBuilt && cObjects.LoadDoors() && cObjects.LoadTriggers() && cObjects.LoadTiledObjects() &&
             cObjects.LoadSpawnPoints() && cObjects.LoadSounds() && cObjects.LoadStatics() && cObjects.LoadContainers();
    if (bBuilt) {
        CResRef cScript(cFile.GetSections().m_scriptName);
        // An area that names no script uses the one named like its tile layout, not like the area
        // itself.
        if (cScript.IsEmpty()) cScript = cName;
        CGameAIArea* pScriptObject = CGameAIArea::Create();
        bBuilt = pScriptObject != nullptr;
        if (bBuilt) {
            pScriptObject->SetScript(AREA_SCRIPT_SLOT, new CAIScript(cScript));
            // The area keeps the script object's id, which Unload resets; the object itself leaves
            // through the back list like the others.
            m_nAIScriptId = pScriptObject->m_id;
            pScriptObject->AddToArea(this, {0, 0}, 0, CGameObject::LIST_BACK);
        }
    }
    if (bBuilt) {
        const DWORD nNotes = cFile.GetSections().m_nNotes;
        for (DWORD i = 0; i < nNotes && bBuilt; i++) {
            CAreaFileNote cNote;
            cFile.GetNote(i, cNote);
            // A note that cannot be added fails the load, just as a failed allocation does.
            bBuilt = m_cNotes.AddNote(cNote);
        }
    }
    if (!bBuilt) {
        PlatformLog("Area %s: it could not be built whole (no memory or no room for its objects); refused",
                    static_cast<LPCSTR>(NameOf(m_resRef)));
        UnwindLoad();
        return FALSE;
    }

    // While this countdown runs, UpdateSortedLists skips its periodic re-sort of the front list;
    // new arrivals still cause one.
    m_nActivationCountdown = ACTIVATION_TICKS;
    // Set only now that everything is in place; the failure branches above return before it, after
    // UnwindLoad has left the flag at 0.
    m_bLoaded = 1;
    m_nCharacters = PARTY_NOT_COUNTED;
    cObjects.Progress();
    // A weather word read with the game takes effect once its area is there.
    if (CVantorel::s_pWeather != nullptr) CVantorel::s_pWeather->ApplyWeatherBits(this);
    // Creatures that left for this area while it loaded arrive now.
    if (pGame != nullptr) pGame->m_lstTransitionQueue2.MoveWaitingToArea(this);
    return TRUE;
}
