// One loaded area of the game: the map the party walks in. It owns its maps
// (light, height, search and visibility), its view, its ambient loops and its
// variable tables, and knows its objects only by id, in three vertical lists
// (front, back, text). For each list it keeps the list in drawing order
// (sorted), the ids that arrived since the last merge and the nodes to take
// out at the next one; only the merge (UpdateSortedLists) changes the sorted
// lists, everyone else appends to the arrivals and departures.
//
// It also answers the geometric questions of scripts, actions and spawning:
// straight lines for sight and walking, the nearest or every object matching
// a specifier within a range or a polygon, the ground's height and light.
//
// Threads: the update thread merges, runs the queries and unloads; the main
// thread draws under the render lock; the path-search thread reads the search
// map's snapshot and raises m_bSearching while it works on this area. Lock
// order, outermost first: the world screen's area lock, the list lock (with
// its owner thread, CVntGame::LockArea), the render lock, then the object
// registry's.
#pragma once

#include <atomic>

#include "AfxList.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "areas/GameAreaNotes.h"
#include "areas/SearchBitmap.h"
#include "areas/Vantorel.h"
#include "areas/VisibilityMap.h"
#include "res/TkResRef.h"
#include "res/types/TkMemINI.h"
#include "script/VariableHash.h"
#include "sound/TkSound.h"
#include "video/TkVidPoly.h"
#include "video/image/TkVidBitmap.h"

class CAIObjectType;
class CGameEffect;
class CGameMarkerList;
class CGameObject;
class CResWED;
class CSpawnList;
class CTiledObject;
class CVidMode;
class CVntGame;

// The 76 bytes of the area file's header that the area keeps whole.
struct CAreaFileHeader {
    CResRef m_wedName;
    DWORD m_lastSaved;
    DWORD m_dwFlags;
    CResRef m_northArea;
    DWORD m_northFlags;
    CResRef m_eastArea;
    DWORD m_eastFlags;
    CResRef m_southArea;
    DWORD m_southFlags;
    CResRef m_westArea;
    DWORD m_westFlags;
    WORD m_areaType;
    WORD m_rainProbability;
    WORD m_snowProbability;
    WORD m_fogProbability;
    WORD m_lightningProbability;
    WORD m_wUnknown;
};
static_assert(sizeof(CAreaFileHeader) == 76, "the area header is 76 bytes");

// A named place where creatures enter the area: the area file's entrance
// record, kept whole.
struct CAreaEntrance {
    char m_name[32];
    SHORT m_x;
    SHORT m_y;
    SHORT m_facing;
    BYTE m_reserved[66];
};
static_assert(sizeof(CAreaEntrance) == 104, "an entrance record is 104 bytes");

// Raised when the view comes back after another screen covered it (the end of
// a rest): the next drawing of an area takes every tile anew. Raised on the
// update thread, lowered by the drawing on the main thread.
extern std::atomic<BOOL> g_bAreaFullRedraw;

class CGameArea {
public:
    static constexpr BYTE NUM_LISTS = 3;
    // Area type bits.
    static constexpr WORD TYPE_OUTDOOR = 0x0001;
    static constexpr WORD TYPE_EXTENDED_NIGHT = 0x0040;
    // The party count while nobody counts the party: set once loading ends.
    static constexpr BYTE PARTY_NOT_COUNTED = 255;
    // What activation sets the activation countdown to.
    static constexpr BYTE ACTIVATION_TICKS = 8;
    // A press and release this far apart on both axes is a click; more is a
    // drag.
    static constexpr LONG CLICK_SLOP = 8;
    // Ticks the object under a button press stays the pressed object.
    static constexpr BYTE PRESSED_TICKS = 15;
    // The edge-scroll state: 0 none, 1 to 8 the directions clockwise from
    // up, and the view cannot move further that way.
    static constexpr LONG SCROLL_NONE = 0;
    static constexpr LONG SCROLL_BLOCKED = 9;
    // Song kinds: the day, night and battle songs; 256 the day or night song
    // by the clock; -1 silence.
    static constexpr SHORT SONG_DAY = 0;
    static constexpr SHORT SONG_NIGHT = 1;
    static constexpr SHORT SONG_BATTLE = 3;
    static constexpr SHORT SONG_BY_CLOCK = 256;
    static constexpr SHORT SONG_NONE = -1;
    // Ticks a battle song lasts after the last battle request, and the
    // pause before the day or night song after the clock turns.
    static constexpr LONG BATTLE_TICKS = 150;
    static constexpr LONG MUSIC_PAUSE_TICKS = 600;
    // A new or newly loaded area lets the previous music end before its own.
    static constexpr LONG MUSIC_START_TICKS = 10;
    // The mixer channel of the area's ambient sounds.
    static constexpr int AMBIENT_CHANNEL = 16;
    // The outline colour of the drag rectangle and the formation ellipse.
    static constexpr DWORD DRAG_RGB = 0xFF00;
    // The slot of the area's script in its script object.
    static constexpr SHORT AREA_SCRIPT_SLOT = 6;

    // Empty and not loaded, in the game's slot nAreaIndex.
    explicit CGameArea(BYTE nAreaIndex);
    // Unloads a loaded area first.
    virtual ~CGameArea();
    CGameArea(const CGameArea&) = delete;
    CGameArea& operator=(const CGameArea&) = delete;

    // ---- The area file ----
    // Builds the area from the bytes of its area file, unloading it first
    // when it is loaded: the header, the maps and the tile layout its name
    // points to, every object (registered and placed), the variables,
    // entrances, named objects, spawn settings, script and notes. The file
    // is checked whole before anything is built; a file that cannot be read
    // as an area, a missing tile layout or maps, or a failure midway refuse
    // the area: FALSE, one log line, and whatever was built is taken out
    // again, so the area is left empty and not loaded. A record that cannot
    // be used (its points or items out of range, its creature file missing)
    // is left out with a log line. With bProgress the loading progress is
    // advanced in its steps.
    BOOL Unmarshal(const BYTE* pArea, LONG areaSize, BYTE bProgress);
    // Writes the area as a new area file in a buffer the caller frees with
    // delete[]. FALSE, with a null buffer and size 0, on a multiplayer
    // client (which never writes area files) and, logged, for an area that
    // the format's 16-bit counts cannot hold.
    BOOL Marshal(BYTE** ppArea, DWORD* pnArea, BYTE bProgress);
    // Adds to the application's loading progress; redraws the progress
    // screen at most every 250 ms and tells the other players at most once a
    // second.
    void ProgressStep(DWORD nAmount, BYTE bRestart);
    // Takes a door's or a tiled object's tiles out of the list of tiled
    // objects.
    void RemoveTiledObject(CTiledObject* pTiled);

    // ---- Loading and unloading ----
    // The maps named after the area (light "LM", night light "LN" when the
    // area type asks for it, height "HT", search "SR") and the mark array.
    // FALSE, with the search map refused and a log line, when the area cannot
    // be walked.
    BOOL LoadMaps(const CResRef& cName);
    // Takes every object out, waits until no path search uses the area and
    // releases what loading built; the area can be loaded again.
    void Unload();

    // ---- The object lists ----
    // One level of list ownership for a thread id; 0 gives one level back.
    // The nesting count after the call.
    LONG SetListManipulationThreadId(DWORD nThreadId);
    // Appends an id to the arrivals of a list (0, 1 or 2); the object learns
    // its node in the list at the next merge.
    POSITION AddObject(LONG nId, BYTE nListType);
    // Queues an object's node in a sorted list for removal at the next merge,
    // once. In a network session an id still among the arrivals is taken out
    // of them instead.
    void RemoveObject(POSITION posVertList, BYTE nListType, LONG nId);
    // Merges the arrivals into the sorted lists and takes the departures out;
    // the front list is kept in ascending y, arrivals first among equals.
    void UpdateSortedLists();

    // ---- The per-tick pass (update thread) ----
    // Merges the lists, keeps the picked object and the pointer in step with
    // the view, runs the spawn list, updates the due objects under exclusive
    // access, runs the area script every second tick and switches the music
    // between day, night and battle.
    void AIUpdate();
    // Passes a jump of game time to the objects controlled here.
    void CompressTime(DWORD nTicks);
    // Whether the game may be saved now; strRef gets the reason when not.
    BOOL CanSaveGame(LONG& strRef);
    // The area's settings and entrances, to the world screen's messages.
    void DebugDump(const CString& sTitle, BYTE bEchoToScreen);
    // Forgets a drag under way and the picked object.
    void CancelDrag();

    // ---- Becoming the visible area, and drawing it ----
    void OnActivation();
    void OnDeactivation();
    // Puts the sound listener at the view's centre when explored ground
    // lies on the centre's row or column, else out of hearing.
    void UpdateListenerPosition();
    // The frame: tiles, the objects of the three lists in their passes, the
    // weather, the drag outline and the party's overlays (main thread).
    void Render(CVidMode* pVidMode, INT nSurface);
    // The outline a drag draws now, in area points: 0 none, DRAG_RECTANGLE
    // (the selection, its far corner kept in the view) or DRAG_ELLIPSE (the
    // formation's guard circle; its bounds).
    static constexpr int DRAG_RECTANGLE = 1;
    static constexpr int DRAG_ELLIPSE = 2;
    int GetDragOutline(RECT& rOutline);
    // The view's new tile layout, for the tiled objects.
    void SetTileLayout(CResWED* pResWED);
    // The lightning picks a front-list object; a creature may be struck.
    void StrikeRandomCreature();
    // The spawn settings' enter and exit sections and their "locals".
    void ProcessSpawnEnter();
    void ProcessSpawnExit();
    void ApplySpawnLocals();

    // ---- The mouse on the area (screen points; update thread) ----
    void OnActionButtonDown(const POINT& pt);
    void OnActionButtonUp(const POINT& pt);
    void OnDoubleClick(const POINT& pt);
    void OnSecondaryButtonDown(const POINT& pt);
    void OnSecondaryButtonUp(const POINT& pt);
    // pt.x -1: no pointer position.
    void OnMouseMove(const POINT& pt);
    // A click on the ground, an object or edge-travel ground (area points).
    void OnGroundClick(const POINT& pt);
    void ClickPickedObject(const POINT& pt);
    void OnTravelEdgeClick(const POINT& pt);
    void ResetPicking();

    // ---- Music, ambient loops and the time of day ----
    // The song number of a song kind; -1 none.
    SHORT GetSongNumber(SHORT nKind);
    // Plays the song of a kind with a mixer transition, resuming it where
    // it was left.
    void PlaySong(SHORT nKind, LONG nTransition);
    // Remembers where the current song stands, for the next visit.
    void SaveSongPosition();
    // Ambient loops, light and song for the time of day t (0..107999).
    void SetTimeOfDay(LONG nTime, BYTE bAllowMovie);
    void SetDayAmbient();
    void SetNightAmbient();
    // A step of dawn (level rising 0..255) or dusk (falling).
    void DawnStep(BYTE nLevel, BYTE bAllowMovie);
    void DuskStep(BYTE nLevel, BYTE bAllowMovie);
    // The day and night loops at a level of dawn or dusk.
    void SetTwilightAmbient(BYTE nLevel);
    void OnDawnApproaching() { m_cVantorel.OnDawnApproaching(); }
    void OnDuskApproaching() { m_cVantorel.OnDuskApproaching(); }
    void ApplyReverb();

    CVariableHash* GetVariables() { return &m_variables; }
    CVariableHash* GetNamedCreatures() { return &m_namedCreatures; }
    // The ambient loops' volume in percent of their base volumes.
    void SetAmbientVolume(BYTE nPercent);
    // The area's size in pixels.
    LONG GetWidth() const { return m_cVantorel.m_nAreaWidth; }
    LONG GetHeight() const { return m_cVantorel.m_nAreaHeight; }

    // ---- Line tests (points in area pixels) ----
    // Whether sight passes from one point to another within the visual range
    // over squares the table does not make impassable; bVisibility also asks
    // for an explored start, an end seen by the party and explored squares
    // between. The end square itself is never tested.
    BOOL CheckLineOfSight(const POINT& ptStart, const POINT& ptEnd, const BYTE* terrainTable, BOOL bVisibility);
    // The same for a walker of personal-space size nSize, yielding occupants
    // passable.
    BOOL CheckWalkable(const POINT& ptStart, const POINT& ptEnd, const BYTE* terrainTable, BYTE nSize,
                       BOOL bVisibility);
    // Pulls a target square back along the line towards the start to the
    // first explored square open to the size, at most nSteps squares; FALSE
    // (the target untouched) when none comes before the start.
    BOOL AdjustTarget(LONG nStartX, LONG nStartY, POINT& ptTarget, BYTE nSize, WORD nSteps);
    // The path-search thread's twin, on the search map's snapshot.
    BOOL AdjustTargetForSearch(LONG nStartX, LONG nStartY, POINT& ptTarget, BOOL bPassYielding, WORD nSteps);

    // ---- Object searches (ids; -1 for none) ----
    // The n-th nearest (0 the nearest) front-list object matching the
    // specifier within the range of a source in the front list; fewer than
    // n + 1 found gives the farthest found. Sources elsewhere search from
    // their position (GetNthNearest).
    LONG GetNearest(LONG nSourceId, const CAIObjectType& cType, LONG nRange, const BYTE* terrainTable, BOOL bCheckLOS,
                    BOOL bSeeInvisible, BOOL bSkipFlagged, BYTE nNth);
    LONG GetNthNearest(const POINT& pt, const CAIObjectType& cType, LONG nRange, const BYTE* terrainTable,
                       BOOL bCheckLOS, BOOL bSeeInvisible, BYTE nNth);
    // The nearest creature speaking either dialog of that name.
    LONG GetNearestByDialog(LONG nSourceId, const CResRef& cDialog, LONG nRange);
    // The nearest trigger region leading to an area, and the nearest travel
    // region (with bCheckLOS, one the source sees).
    LONG GetNearestRegionTo(LONG nSourceId, const CResRef& cArea, LONG nRange);
    LONG GetNearestTravelRegion(LONG nSourceId, LONG nRange, const BYTE* terrainTable, BOOL bCheckLOS);
    // Appends the matching ids within range: walking out from a node of the
    // front list, from the head of the front list, over the back list (the
    // dead only with bIncludeDead), or inside a polygon.
    void GetAllInRange(POSITION posStart, const POINT& pt, const CAIObjectType& cType, LONG nRange,
                       const BYTE* terrainTable, CListCore<LONG, LONG>& lIds, BOOL bCheckLOS, BOOL bMatchOption);
    void GetAllInRangeFromPoint(const POINT& pt, const CAIObjectType& cType, LONG nRange, const BYTE* terrainTable,
                                CListCore<LONG, LONG>& lIds, BOOL bCheckLOS, BOOL bMatchOption);
    void GetAllInRangeAlt(const POINT& pt, const CAIObjectType& cType, LONG nRange, const BYTE* terrainTable,
                          CListCore<LONG, LONG>& lIds, BOOL bCheckLOS, BOOL bIncludeDead, BOOL bMatchOption);
    void GetAllInPoly(const RECT& rBounds, const CVidPolyVertex* pPoints, WORD nPoints, const BYTE* terrainTable,
                      CListCore<LONG, LONG>& lIds);
    // How many front-list objects match within range of a point, or inside
    // a rectangle.
    LONG CountInRange(const POINT& pt, LONG nRange, const CAIObjectType& cType);
    LONG CountInRect(const RECT& rect, const CAIObjectType& cType);
    // The rest roll: TRUE when the party's rest is interrupted and the
    // area's rest creatures were placed around the protagonist.
    BOOL CheckRestEncounter();
    // The ground pile on a point's search square.
    LONG FindGroundPile(const POINT& pt);
    // Posts a copy of the effect to every matching front-list object, through
    // the controller of each.
    void SendTriggerToAll(const CGameEffect* pEffect, BOOL bLeaveOutParty, BOOL bCheckSpecifics, BYTE nSpecifics,
                          LONG nExcludedId);

    // ---- Places and ground ----
    BOOL GetEntryPoint(const CString& sName, POINT& pt, SHORT& nFacing);
    // The same search in the entrances of an area file not loaded: the area
    // resource is demanded for the search only. FALSE when there is no such
    // resource, it cannot be read or it has no such entrance.
    static BOOL GetEntryPointFromFile(const CResRef& cArea, const CString& sName, POINT& pt, SHORT& nFacing);
    // The ground's height offset (-7..7) at a point for a list; 0 for text.
    SHORT GetHeight(const POINT& pt, BYTE nListType);
    // Raises and lowers the mark of a point's square (two squares share a
    // byte); a marked square lowers a front-list object by 7.
    void MarkSquare(const POINT& pt);
    void UnmarkSquare(const POINT& pt);
    // The light at a point, red in the low byte; white without a light map
    // and for text.
    DWORD GetTintColor(const POINT& pt, BYTE nListType);

    // ---- Data ----
    CAreaFileHeader m_header;
    CAreaFileSongs m_songs;
    CAreaFileRest m_rest;
    // Owned.
    CTypedPtrList<CPtrList, CAreaEntrance*> m_lEntrances;
    BYTE m_nAreaIndex;
    // Party members in the area; PARTY_NOT_COUNTED while nobody counts.
    BYTE m_nCharacters;
    // Creatures that count themselves while they are here: those that see
    // in the dark where it is dark, those made by spawning, and the enemies
    // the party sees now.
    BYTE m_nInfravisionCount = 0;
    BYTE m_nSpawnedCreatures = 0;
    SHORT m_nVisibleEnemies = 0;
    // Set while the area's spawning makes creatures.
    BOOL m_bSpawning = FALSE;
    BYTE m_bLoaded;
    CResRef m_resRef;
    // The tile layout, while the area is loaded; the view holds its demand.
    CResWED* m_pResWED;
    CCriticalSection m_critSectRender;
    CCriticalSection m_critSectList;
    LONG m_nListManipulationCount;
    DWORD m_ListManipulationThreadId;
    CVidBitmap m_bmLightMap;
    // Owned; only an extended-night area has one.
    CVidBitmap* m_pbmLightMapNight;
    CVidBitmap m_bmHeightMap;
    // The area's marker list, while the area is loaded (a registered object).
    CGameMarkerList* m_pObjectMarker;
    // Which of the three maps LoadMaps holds demanded.
    BYTE m_nMapDemands;
    // Counted down by the per-tick pass after activation; the front list is
    // re-sorted only once it is 0.
    BYTE m_nActivationCountdown;
    // The second button's formation drag: its start point (an area point)
    // and whether it is under way.
    POINT m_ptFormationStart;
    LONG m_bFormationDrag;
    // Costs by terrain code: the square under the cursor and walking where a
    // caller names no table; and the one trigger regions and containers use.
    BYTE m_terrainTable[16];
    BYTE m_terrainTableObjects[16];
    // The area's script object; INVALID_INDEX when none.
    LONG m_nAIScriptId;
    // The owner id and the first instance number of the objects built when
    // this area was loaded for another player (0 and -1 when none).
    LONG m_nAreaLoadOwnerId;
    LONG m_nFirstObjectInstance;
    // Raised by the path-search thread while it works on this area's map.
    std::atomic<LONG> m_bSearching;
    CGameAreaNotes m_cNotes;
    CVantorel m_cVantorel;
    CSearchBitmap m_cSearchBitmap;
    CVisibilityMap m_cVisibility;
    // One byte per search square; a square's mark is the byte at
    // (row x width + column) / 2.
    BYTE* m_pMarks;
    CSound m_sndAmbientDay;
    CSound m_sndAmbientNight;
    BYTE m_nAmbientVolumePercent;
    WORD m_nAmbientDayVolume;
    WORD m_nAmbientNightVolume;
    // The vertical lists (object ids), their arrivals (ids) and departures
    // (nodes of the sorted lists).
    CPtrList m_lVertSort[NUM_LISTS];
    CPtrList m_lVertSortAdd[NUM_LISTS];
    // Counts the rebuilds of the sorted lists: an object's update may save
    // the area, which rebuilds them under the walk that runs the update.
    std::atomic<DWORD> m_nSortedListsGeneration{0};
    CPtrList m_lVertSortRemove[NUM_LISTS];
    // The tiles of the area's doors and tiled objects, owned by them.
    CTypedPtrList<CPtrList, CTiledObject*> m_lTiledObjects;
    // Ids of creatures on their way into this area, saved with it.
    CPtrList m_lPendingArrivals;
    CVariableHash m_variables;
    CVariableHash m_namedCreatures;
    // The spawn settings read with the area file, and the list built from
    // them (owned; null when the area has none).
    CMemINI m_cSpawnFile;
    CSpawnList* m_pSpawnList;
    // The progress steps of loading and saving.
    DWORD m_nProgressStep;
    // ---- Writing back and releasing (the world screen's) ----
    // The cannot-save bit of the header's flags: such an area is never
    // written back.
    static constexpr DWORD FLAG_CANNOT_SAVE = 0x1;
    // Game time of the last write-back into the game's temporary save
    // folder, and whether there was one.
    DWORD m_nWriteBackTime = 0;
    BYTE m_bWrittenBack = 0;
    // A failed write-back keeps the area loaded; it is tried again from
    // this game time on.
    BYTE m_bWriteBackFailed = 0;
    DWORD m_nWriteBackRetryTime = 0;
    // Set when a release vote kept the area because a player still needs it.
    BYTE m_bReleaseKept = 0;
    DWORD m_nProgressRedrawTime;
    DWORD m_nProgressSendTime;

    // ---- The pointer on the area ----
    // The last pointer position in screen pixels.
    POINT m_ptCursor;
    // SCROLL_NONE, a direction 1..8, or SCROLL_BLOCKED; the view scrolls by
    // it.
    LONG m_nScrollState;
    // Whether the pointer stood at the screen's edge at the last move.
    BOOL m_bEdgeScrolling;
    // The object under the last button press, for PRESSED_TICKS ticks.
    LONG m_iPressedObject;
    BYTE m_nPressedCountdown;
    // The object under the pointer and the creature's target.
    LONG m_iPicked;
    LONG m_iPickedTarget;
    // Set when an object under the pointer was found this tick; the world
    // screen clears it before each tick.
    LONG m_bPicked;
    // Ticks the pointer has stayed on the picked object.
    LONG m_nToolTip;
    // Set while the pointer is over edge-travel ground.
    BYTE m_bBlockedCode;
    POINT m_ptLastViewPos;
    // The first button's drag in area points; all -1 when none is open.
    RECT m_rDrag;

    // ---- Music ----
    // The song kind playing (SONG_NONE none), ticks left of the battle song
    // (which scripts compare) and of the pause before a song is chosen, and
    // whether it is chosen.
    SHORT m_nSongKind;
    LONG m_nBattleCountdown;
    LONG m_nMusicCountdown;
    BOOL m_bSongChosen;
    // Shared by all areas: the ambient channel's volume before the last
    // deactivation halved it, and whether it is halved now.
    static int s_nSavedAmbientVolume;
    // Raised when the next drawing of an area should fade the view in anew
    // (after the progress screen, a rest); the drawing lowers it. Raised on
    // either thread, lowered on the main thread.
    static std::atomic<BYTE> s_bFadeInOnce;

    static BYTE s_bAmbientLowered;

protected:
    // The mixer's music, reached through these so that the music's choices
    // can be followed on their own.
    virtual void StartSong(int nSong, int nSection, int nPosition, int nTransition);
    virtual int GetCurrentSong();
    virtual BOOL IsMusicPlaying();

private:
    static constexpr BYTE DEMAND_LIGHT = 1;
    // The per-tick pass's pointer upkeep, the edge-scroll test and the
    // pointer choice.
    void UpdateCursorAndDrag(const POINT& ptWorld, BOOL bInView);
    void CheckScrollBlocked(LONG nViewX, LONG nViewY);
    void ChooseCursor(const POINT& ptWorld, BOOL bInView);
    // Picks the object under the pointer when nothing is picked yet.
    void PickObject(LONG nId, CGameObject* pObject, const POINT& ptWorld, BOOL bInView);
    void UpdateObjects(BYTE nList, const POINT& ptWorld, BOOL bInView, BOOL bPick);
    // The per-tick music choice.
    void UpdateMusic();
    // The drag outline of the render pass.
    void RenderDragFeedback();
    // Draws one object under a share of the main thread.
    void RenderObject(LONG nId, CVidMode* pVidMode, INT nSurface, int nPass);
    // The mouse handling's shared steps.
    BOOL IsInView(const POINT& ptScreen) const;
    BOOL IsExplored(const POINT& ptWorld);
    BOOL IsImpassable(const POINT& ptWorld);
    POINT ClampIntoView(const POINT& ptScreen) const;
    void FollowDragCorner(const POINT& ptScreen, LONG nViewX, LONG nViewY);
    void GiveGuardOrder(const POINT& ptRelease);
    void SelectInRect();
    void CheckEdgeScroll(const POINT& ptScreen, LONG nViewX, LONG nViewY);
    // The pointer's scroll runs against the area's edge: the view scrolls
    // no further, which the log tells once each time it happens.
    void BlockScroll();
    // One ambient loop brought to its base volume, started when it is not
    // playing (with bStartSilent also at volume 0).
    void PlayAmbient(CSound& cSound, const BYTE (&aNames)[2][8], WORD nBase, BOOL bStartSilent);
    static constexpr BYTE DEMAND_NIGHT = 2;
    static constexpr BYTE DEMAND_HEIGHT = 4;

    // Gives back the maps, the fog of war and the marks.
    void ReleaseMaps();
    // The tile layout of the area's name, attached to the view; FALSE
    // (logged) when it is missing or cannot be read.
    BOOL AttachTileLayout(const CResRef& cName);
    // Gives back the tile layout.
    void ReleaseTileLayout();
    // Takes out what a refused load built.
    void UnwindLoad();
    // The candidate and creature rules the searches share.
    BOOL IsActive(CGameObject* pObject, BOOL bAllThree) const;
    BOOL IsDeactivated(CGameObject* pObject) const;
    BOOL IsSelectable(CGameObject* pObject) const;
    DWORD GetState(CGameObject* pObject) const;
    BOOL IsPartyMember(LONG nId) const;
    // Whether the source's tile is explored (a non-member) or seen now (a
    // party member).
    BOOL SourceCanSee(LONG nSourceId, const POINT& pt) const;
    // The line walk between squares; bWalk tests for a walker of nSize.
    BOOL CheckLine(const POINT& ptStart, const POINT& ptEnd, const BYTE* terrainTable, BYTE nSize, BOOL bVisibility,
                   BOOL bWalk);
    BOOL AdjustTargetWalk(LONG nStartX, LONG nStartY, POINT& ptTarget, WORD nSteps, BYTE nSize, BOOL bSnapshot,
                          BOOL bPassYielding);
    // The nearest object of the back list passing a test.
    template <typename Test>
    LONG GetNearestInBackList(const POINT& ptSource, LONG nRange, Test test);
    BYTE* GetMark(const POINT& pt);
    BOOL GetLightSample(CVidBitmap* pMap, LONG x, LONG y, DWORD& nColor);
};
