// The game object: party, areas, stores, world maps, journal, variables,
// options and the object registry.
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "AfxList.h"
#include "AfxArray.h"
#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "areas/VRamTileCache.h"
#include "game/GameGroup.h"
#include "game/GameJournal.h"
#include "game/GameOptions.h"
#include "game/TimerWorld.h"
#include "messages/GamePermission.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "objects/MoveList.h"
#include "res/TkResRef.h"
#include "rules/RuleTables.h"
#include "screens/VntButtonArray.h"
#include "script/AIIdList.h"
#include "script/VariableHash.h"
#include "video/image/TkVidBitmap.h"
#include "worldmap/WorldMap.h"

class CGameArea;
class CGameSettings;
class CItem;
class CStore;
class CKestraMessage;
class CPathSearch;
class CSearchRequest;
struct CPathNode;

// One byte per key-map action: the virtual-key code of its key, 0 for none.
#define CVNTGAME_KEYMAP_SIZE 500
// Actions 0..300 have keys in the key map file; the rest are always 0.
#define CVNTGAME_KEYMAP_ACTIONS 301
#define CVNTGAME_MAX_CHARACTERS 6
#define CVNTGAME_MAX_AREAS 12

// The normal walking pointer and the tooltip mode of the game's cursor number.
#define CVNTGAME_CURSOR_NORMAL 4
#define CVNTGAME_CURSOR_TOOLTIP 101
// Bits of the game's input-mode word: the world screen forwards mouse events
// to the visible area; the area chooses the pointer each tick.
#define CVNTGAME_INPUT_AREA_MOUSE 0x0001
#define CVNTGAME_INPUT_AREA_CURSOR 0x4000

class CVntGame {
public:
    CVntGame();
    ~CVntGame();

    // ---- The path-search thread ----
    // Starts the thread once; when it cannot start, the game goes on without
    // it and every request queued fails at once.
    void StartSearchThread();
    // Stops the thread by its flag and joins it; requests still queued end
    // failed (stale ones are deleted). Nothing when it is not running.
    void StopSearchThread();
    BOOL IsSearchThreadRunning() const { return m_hSearchThread != nullptr; }
    // Queues a waiting request for the thread: at the back for a start-point
    // request, else at the front, where it makes a running search stop at its
    // lower node limit. The request belongs to the thread until it reports a
    // finished state.
    void QueueSearchRequest(CSearchRequest* pRequest);
    // The owner gives a request up and forgets it: one the thread holds
    // (queued or being served) is marked stale for the thread to delete, any
    // other is deleted now. Abandoning a stale request is a programmer's
    // error.
    void AbandonSearchRequest(CSearchRequest* pRequest);
    // Sets the mixer's channel volumes from the options.
    void ApplyVolumes(BOOL bForce);

    // ---- The "Game Options" and "Multiplayer" sections ----
    void LoadOptions();
    void SaveOptions();
    void LoadMultiplayerSettings();
    void SaveMultiplayerSettings();
    // The same on a given settings file and session state, for the session
    // code and for tests. pMessage may be null (no message layer).
    void LoadOptions(const CGameSettings& cSettings, BOOL bHost, CKestraMessage* pMessage);
    void SaveOptions(const CGameSettings& cSettings, BOOL bSessionOpen, BOOL bHost, BOOL bDoubleByte);
    void LoadMultiplayerSettings(const CGameSettings& cSettings, BOOL bSessionOpen, BOOL bHost);
    void SaveMultiplayerSettings(const CGameSettings& cSettings, BOOL bSessionOpen, BOOL bHost);

    // ---- The key map ----
    void LoadKeymap();
    void LoadKeymap(const char* szFileName);
    // " (K)" for the key of the first action whose tooltip is that string
    // reference, when the action has a key; "" otherwise.
    CString GetKeymapText(LONG nTooltipStrRef) const;
    // The first action whose key is that code; -1 when no action has it.
    int FindKeymapAction(BYTE nKeyCode) const;

    // ---- Services to the screens ----
    // Portrait slot 0..5 of a party member's object id; -1 for a non-member.
    int GetCharacterPortraitNum(LONG nObjectId) const;
    // Character slot 0..5 of a party member's object id; -1 for a non-member.
    int GetCharacterSlotNum(LONG nObjectId) const;
    // The id of the member at a portrait position 0..m_nCharacters - 1, and
    // in a character slot 0..5; -1 for an empty one and any other number.
    // The party keeps one list, so a member's portrait and slot agree.
    LONG GetPortraitCharacterId(int nPortrait) const;
    LONG GetSlotCharacterId(int nSlot) const { return GetCharacterSlot(nSlot); }
    void UpdatePortrait(int nPortrait, DWORD nPanel);
    // The global script variable "CHAPTER"; 0 when it is absent.
    LONG GetCurrentChapter() const;
    // The name, race, class and levels ("9/8") of the character in a party
    // slot; FALSE, the texts untouched, for an empty slot or a creature that
    // cannot be had exclusively at once.
    BOOL GetCharacterSummary(SHORT nSlot, CString& sName, CString& sRace, CString& sClass, CString& sLevels);
    void OnPortraitLClick(int nSlot);
    void CenterViewOnCharacter(int nSlot);
    void SynchronousUpdate();
    CMultiplayerSettings* GetMultiplayerSettings() { return &m_cMultiplayerSettings; }
    // Host: the first party member's area and place become the session's
    // party location, which every player is sent.
    void StoreLeaderAreaInSettings();

    // A creature that is neither a party member, an ally nor a familiar
    // joins the allies (TRUE); nothing otherwise (FALSE). Taking one out:
    // TRUE when it was there.
    BOOL AddCharacterToAllies(LONG nId);
    BOOL RemoveCharacterFromAllies(LONG nId);
    // The world screen's numbered test routine, case '1' to '7'.
    void RunTestRoutine(char cCase);

    // ---- The game being played ----
    // Ends the game: every object is destroyed, the move lists emptied and
    // the areas freed.
    void DestroyGame();
    // The loaded area of that name among the area slots, or null.
    CGameArea* GetArea(const CResRef& cName) const;
    // The area shown on screen, or null.
    CGameArea* GetVisibleArea() const;
    // The area of that name, loaded first when needed; null when it cannot
    // be had.
    CGameArea* LoadArea(const CResRef& cName, BYTE nTransition, BYTE bPlaySong, BYTE bForce);
    // The folder of the characters' own voice sets.
    CString GetSoundsFolder() const { return ".\\sounds\\"; }
    CGameGroup* GetGroup() { return &m_group; }
    // Selection by the player: everybody out of the selection group; a
    // character into it (with bSound, the character would answer); the
    // action bar follows the selection.
    void UnselectAll();
    void SelectCharacter(LONG nId, BOOL bSound);
    void UpdateActionBar();
    // The single selected character uses the pending spell or item on an
    // area point; the abilities come with the action bar.
    void UseAbilityAtPoint(const POINT& pt);
    // The single selected creature uses its pending spell, item or skill on
    // an object.
    void UseSelectedOnObject(LONG nId);
    // Enters an area's list lock and takes list ownership for this thread;
    // UnlockArea gives it back. Nothing for a null area.
    void LockArea(CGameArea* pArea);
    void UnlockArea(CGameArea* pArea);
    // The object id of a party character slot 0..5; -1 when it is empty.
    LONG GetCharacterSlot(int nSlot) const;
    // Empties a party character slot; its creature is deleted.
    void ClearCharacterSlot(int nSlot);
    // Whether one of the loaded areas carries this owner id (an area loaded
    // during a session for another player).
    BOOL IsAreaId(LONG nId) const;
    // Whether the game may be saved now: a game runs and nothing holds it.
    BOOL CanSaveGame() const;
    // Saves the running game; FALSE when it was not saved.
    BOOL SaveGame(BYTE bShowProgress, BYTE bInProgress, BYTE bCaptureImages);
    // Whether the game can end now: the condition the host checks before it
    // ends the game for everybody at a player's request.
    BOOL CanEndGame() const;

    // ---- What the scripts ask of the game ----
    // The global script variables and the table of script names to object
    // ids that object specifiers search when an area does not know a name.
    CVariableHash* GetVariables() { return &m_variables; }
    CVariableHash* GetNamedCreatures() { return &m_namedCreatures; }
    // The living party member that fits a criterion best, in portrait order:
    // 1 lowest level, 2 highest level, 3 most and 4 least damaged, 5 the
    // highest-level male warrior (else male), 6 worst and 7 best armour
    // class. -1 when none, and for any other criterion.
    LONG FindPartyMember(SHORT nCriterion);
    // The party member dialogs speak of: the first selected living member in
    // portrait order, else the first living one in slot order, else slot 0.
    LONG SelectProtagonist();
    // The party member the dialogs speak of becomes the protagonist.
    void SetProtagonist(LONG nId) { m_idProtagonist = nId; }
    // One bit for each portrait slot whose member this machine controls;
    // outside a session every member's bit.
    BYTE GetLocalCharacterMask() const;
    // The save root: ".\mpsave\" while a session is open, else ".\save\".
    CString GetSaveFolder() const;
    // Areas numbered 9000 and up (the number from the name's third
    // character on) are the expansion's, on its own world map.
    BOOL IsExpansionArea(const CResRef& cArea) const;
    CWorldMap* GetWorldMapForArea(const CResRef& cArea);
    // Feedback lines of durations: a journey, and a rest.
    static constexpr SHORT FEEDBACK_TRAVELLED = 6;
    static constexpr SHORT FEEDBACK_RESTED = 7;
    // Shows a short feedback line of a kind with a value, when the options
    // allow feedback texts. Of the kinds, the durations are shown so far:
    // a value of at least one game hour, in ticks.
    void DisplayFeedback(SHORT nKind, LONG nValue, BYTE bShowNumber);
    // Bags: the contents of a bag item are the store of the bag's name.
    // The units the bag holds of an item name (compared exactly, upper case),
    // and the units of every name but the excluded one (without regard to
    // case; an empty name counts all). A bag whose store cannot be read
    // holds nothing.
    DWORD CountItemInBag(const CResRef& cBag, const CString& sItem, BOOL bIdentifiedOnly);
    DWORD GetNumberOfItemsInBag(const CResRef& cBag, const CString& sExcluded);
    // Takes up to nCount units of an item out of a bag; the number taken.
    DWORD RemoveItemFromBag(const CResRef& cBag, const CString& sItem, DWORD nCount);
    // Takes the first item of that name out of a bag (the caller owns it);
    // null when the bag holds none.
    CItem* TakeItemFromBag(const CResRef& cBag, const CString& sItem);
    // Forgets every bag's changed contents.
    void ClearBagStores();

    // Forwarded to the sound code by the application.
    int QuerySoundArea(int nIndex) const;
    float QuerySoundAreaValue(int nIndex1, int nIndex2) const;
    int QueryMusicArea(void* pOut, int nIndex) const;

    // Built first of all the members: loading every rule table when the game
    // object is built, before any thread can reach the game.
    CRuleTables m_cRuleTables;
    // The colour gradients ("MPALETTE"): row n is the twelve shades that a
    // creature's colour value n gives one of its palette ranges.
    CVidBitmap m_cPaletteBitmap{CResRef("MPALETTE"), FALSE};
    CGameOptions m_cOptions;
    CMultiplayerSettings m_cMultiplayerSettings;
    BYTE m_aKeymap[CVNTGAME_KEYMAP_SIZE];
    SHORT m_nCharacters;
    BYTE m_nCurrentCursor;
    // Set on the host when a player joins its session; the session step
    // starts a party formation for it and clears it.
    std::atomic<BYTE> m_bNewPlayerJoined;
    // Set while an area received from the host loads: state messages wait.
    BYTE m_bHoldMessages;
    // Why the party screen was opened (4: the host started a formation).
    BYTE m_nPartyScreenReason;
    // The local player's own rights in a session.
    CGamePermission m_cPermission;
    BYTE m_nTilesPrecachePercent;
    BOOL m_bNightmareMode;
    // The "Difficulty Level" of the file on a client, so that saving the
    // options never writes the host's level over the player's own; -1 on
    // the host.
    LONG m_nDifficultyFromFile;
    LONG m_nSoundOption;
    // The picture of the loading display's travel form: 0..4 one of the five
    // standard pictures, 5 the named one.
    BYTE m_nLoadingPicture;
    CResRef m_cLoadingPictureName;
    // The name of the area loaded last; empty until an area is loaded.
    CResRef m_cLastLoadedArea;
    // Set when a game is started or loaded.
    BOOL m_bGameLoaded;
    // 1 when the new game starts in the expansion's campaign: the rule
    // tables' start area and party positions are the expansion's.
    BYTE m_bExpansionStart;

    // ---- Objects, areas and the state clicks and moves read ----
    CTimerWorld m_worldTime;
    // The pool of tile pictures every area view draws through; made from
    // the video mode when the first area is shown.
    CVRamTileCache m_cTileCache;
    // Set while a saved game loads, a new game starts or the party enters the
    // starting area; objects registered meanwhile belong to player 0.
    BYTE m_bInLoadGame;
    // Set while an area is loaded for another player; objects registered
    // meanwhile belong to m_nLoadAreaPlayerId, and the first instance number
    // handed out is kept (0xFFFFFFFF until one is).
    BYTE m_bInLoadArea;
    LONG m_nLoadAreaPlayerId;
    DWORD m_nLoadAreaFirstInstance;
    // The interaction mode: 0 normal, 1 and 2 a pending spell or item waits
    // for its target (1 a point), 3 formation guard placement.
    SHORT m_nTargetingMode;
    // The pointer of the pending spell or item (0xFF: its own icon, named by
    // m_targetingResRef).
    BYTE m_nTargetingCursor;
    CResRef m_targetingResRef;
    // The last click on the ground or an object.
    POINT m_ptLastClick;
    LONG m_idLastClick;
    SHORT m_nCurrentFormation;
    // CVNTGAME_INPUT_* bits.
    WORD m_nInputMode;
    // Set while a cut-scene runs.
    BYTE m_bCutScene;
    // While set, only the creature of that id takes orders and acts freely.
    BOOL m_bCutSceneLock = FALSE;
    LONG m_idCutSceneLock = -1;
    // The party's defeat: started when the last member with hit points
    // dies, it takes the player's input; its countdown (ticks) ends it.
    void BeginPartyDeath();
    void EndPartyDeath();
    BYTE m_bPartyDeath = 0;
    LONG m_nGameOverCountdown = 0;
    // The region display: every trigger region outlined. Off in a new game.
    BOOL m_bShowRegions = FALSE;
    // While the countdown runs only the named object animates.
    LONG m_nExclusiveActorCountdown;
    LONG m_nExclusiveActorId;
    // Object ids of the party's familiars and of its allies.
    CPtrList m_lstFamiliars;
    CPtrList m_lstAllies;
    // Object ids of the creatures kept with the game rather than with an
    // area (CGameSprite::JoinGame adds them).
    CPtrList m_lstGlobalCreatures;
    CVntButtonArray m_cButtonArray;
    CGameGroup m_group;
    // Object ids of the party members by character slot; -1 for none.
    LONG m_aCharacters[CVNTGAME_MAX_CHARACTERS];
    // Owned by the game; freed when the game ends.
    CGameArea* m_gameAreas[CVNTGAME_MAX_AREAS];
    BYTE m_visibleArea;
    // Timed moves into other areas, and moves waiting for their area.
    CMoveList m_lstTransitionQueue;
    CMoveList m_lstTransitionQueue2;
    // Never set by the game itself: while it is, effects sent to the whole
    // party or area reach only the members this machine does not control.
    LONG m_bLocalEffectsOnly;
    // Script state: the global variables, the script names of objects, the
    // event triggers whose cause every scripted object records (the
    // identifier list "SVTRIOBJ"), whether the party's own scripts run, the
    // game's script object (-1 while no game runs) and the area a script
    // named the master area (not owned).
    CVariableHash m_variables;
    CVariableHash m_namedCreatures;
    CAIIdList m_cTriggerObjectIds;
    BYTE m_bScriptsEnabled;
    // The party member the dialogs speak of; -1 for none.
    LONG m_idProtagonist;
    // What the party has learned, and the main campaign's and the
    // expansion's world maps.
    CGameJournal m_cJournal;
    CWorldMap m_cWorldMap;
    CWorldMap m_cExpansionWorldMap;
    // The save roots, and the name of the running game's save folder.
    CString m_sSaveDir;
    CString m_sMultiplayerSaveDir;
    CString m_sSaveGame;
    // The party's reputation times ten.
    SHORT m_nReputation;
    // The party's purse.
    DWORD m_nPartyGold;
    // Creatures about to join the party.
    CDWordArray m_aPendingPartyIds;
    LONG m_idGameAI;
    CGameArea* m_pMasterArea;
    // The object registry and the multiplayer map of its ids.
    CGameObjectArray m_cObjectArray;
    CGameRemoteObjectArray m_cRemoteObjectArray;
    // The bags whose contents changed in this game, by bag name; owned. A
    // bag that is not here holds what its store resource says.
    std::map<std::string, CStore*> m_bagStores;

    // ---- Path search ----
    // Guards both queues, the exit flag and the state of every queued
    // request. The thread never holds it while it takes the search map's
    // lock or a registry share.
    CCriticalSection m_searchRequestLock;
    CTypedPtrList<CPtrList, CSearchRequest*> m_searchRequestsFront;
    CTypedPtrList<CPtrList, CSearchRequest*> m_searchRequestsBack;
    // The thread's wake-up: an auto-reset event, a semaphore that counts to
    // one. Set once per queued request and once to stop.
    HANDLE m_hSearchSemaphore;
    // Set by the thread when it takes the last front request, cleared when a
    // front request is queued; read by the search at every node.
    std::atomic<BOOL> m_bNoFrontSearchWaiting;
    BOOL m_bSearchThreadExit;
    // The game's one search, over its list grid of 320 x 320 node pointers.
    CPathNode** m_pPathListGrid;
    CPathSearch* m_pPathSearch;
    HANDLE m_hSearchThread;
};
