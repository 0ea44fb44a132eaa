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
#include "res/types/TkMemINI.h"
#include "video/TkVidPal.h"
#include "messages/GamePermission.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "objects/MoveList.h"
#include "projectiles/ProjectileRecord.h"
#include "res/TkResRef.h"
#include "rules/RuleTables.h"
#include "screens/VntButtonArray.h"
#include "script/AIIdList.h"
#include "script/VariableHash.h"
#include "strings/TkTlkTable.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"
#include "worldmap/WorldMap.h"

class C2DArray;
class CGameArea;
class CGameSprite;
class CObject;
class CVidMode;
class CGameSettings;
class CAIAction;
class CItem;
class CStore;
class CKestraMessage;
class CMessage;
class CPathSearch;
class CSearchRequest;
struct CPathNode;

// One byte per key-map action: the virtual-key code of its key, 0 for none.
#define CVNTGAME_KEYMAP_SIZE 500
// Actions 0..300 have keys in the key map file; the rest are always 0.
#define CVNTGAME_KEYMAP_ACTIONS 301
#define CVNTGAME_MAX_CHARACTERS 6
#define CVNTGAME_MAX_AREAS 12
// The stores a host keeps loaded for its players at once.
#define CVNTGAME_NUM_SERVER_STORES 12
// Objects kept by slot until a message deletes them.
#define CVNTGAME_MAX_TIMED_OBJECTS 100
// Familiar pools: nine alignments by nine levels.
#define CVNTGAME_FAMILIAR_ALIGNMENTS 9
#define CVNTGAME_FAMILIAR_LEVELS 9
// The cell of the arrow that points to a party member off the screen.
#define CVNTGAME_LOCATOR_CELL "LOCATER"

// The normal walking pointer and the tooltip mode of the game's cursor number.
#define CVNTGAME_CURSOR_NORMAL 4
#define CVNTGAME_CURSOR_TOOLTIP 101
// Bits of the game's input-mode word: the world screen forwards mouse events
// to the visible area; the area chooses the pointer each tick.
#define CVNTGAME_INPUT_AREA_MOUSE 0x0001
#define CVNTGAME_INPUT_AREA_CURSOR 0x4000
// Every input: the area, the side bar, the action bar and every panel.
#define CVNTGAME_INPUT_ALL 0xFFFF

// Set for the length of a rest that should last until the party is healed.
extern BOOL g_bRestUntilHealed;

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
    // Sets the music volume and the mixer's channel volumes from the
    // options ("Volume Voices", "Volume Ambients", "Volume SFX"); channels
    // no option names keep theirs.
    void ApplyVolumes(BOOL bForce);

    // ---- The player's folders, character texts and pending party ids ----
    // New lists (the caller deletes them), ascending by byte order: script
    // and exported-character names (up to 8 characters, upper case),
    // portrait names (case kept) and sound-set folders (1..31 characters,
    // upper case, each once). A missing folder gives an empty list.
    CStringList* GetScriptList();
    CStringList* GetPortraitList();
    CStringList* GetCharacterFileList();
    CStringList* GetSoundSetList();
    // Gives the character of a slot 0..5 the long text under reference
    // PARTY_TEXTS_FIRST + slot. In a session the host sets it and tells
    // every player; a client asks the host and sets it only when the host's
    // word comes back.
    void SetCharacterText(BYTE nSlot, CString sText);
    // Appends to the pending party ids and counts it; TRUE.
    BOOL AddPendingPartyId(LONG nId);
    // Brings the party to a whole membership: one id per character slot (-1
    // empty) and the pending ids. Every id is checked before anything
    // changes: FALSE, nothing changed, when one cannot be had or cannot take
    // its place. The host then sends the membership it has to every player,
    // so that a refused one leaves no machine differing.
    BOOL ApplyPartyMembership(const LONG aNewCharacterSlots[CVNTGAME_MAX_CHARACTERS], SHORT nNewPendingCount,
                              const LONG* pNewPendingIds);
    // ---- Moves of the party between areas in a session ----
    // One character to a point of an area, and the whole party through a
    // transition object, on every machine together. Nothing without a
    // session; the host tells every player first.
    void MultiplayerMoveCharacterToArea(LONG nId, LONG x, LONG y, SHORT nFacing, const CString& sArea,
                                        const CString& sPicture);
    void MultiplayerMovePartyToArea(LONG nLeaderId, LONG nTriggerId, const CString& sArea);
    // The load and save screens' hook for a slot's name: changes nothing.
    void GetSaveSlotResRef(CResRef& cName, BYTE nSlot);
    // The string reference of the hint an area shows while it loads.
    LONG GetAreaLoadingHint(CString sArea);
    // The pending party ids as the host last counted them.
    SHORT m_nPendingPartyCount = 0;

    // ---- The "Game Options" and "Multiplayer" sections ----
    void LoadOptions();
    void SaveOptions();
    // The host's "Multiplayer" defaults (permissions, store rule, import
    // rule) from the settings file; nothing outside a hosted session. Every
    // game start applies them, as do the session screens.
    void LoadMultiplayerSettings();
    void ApplyMultiplayerDefaults();
    void SaveMultiplayerSettings();
    // The same on a given settings file and session state, for the session
    // code and for tests. pMessage may be null (no message layer).
    void LoadOptions(const CGameSettings& cSettings, BOOL bHost, CKestraMessage* pMessage);
    void SaveOptions(const CGameSettings& cSettings, BOOL bSessionOpen, BOOL bHost, BOOL bDoubleByte);
    void ApplyMultiplayerDefaults(const CGameSettings& cSettings, BOOL bSessionOpen, BOOL bHost);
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
    LONG GetPortraitCharacterId(int nPortrait) const;
    LONG GetSlotCharacterId(int nSlot) const { return GetCharacterSlot(nSlot); }
    // Redraws one portrait button of a panel of the active screen.
    void UpdatePortrait(int nPortrait, DWORD nPanel);
    // Redraws a portrait wherever a screen shows it.
    void RedrawPortrait(SHORT nPortrait);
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

    // The world screen's numbered test routine, case '1' to '7'.
    void RunTestRoutine(char cCase);

    // ---- The game being played ----
    // Ends the game without progress: areas, party, lists, timed objects and
    // every registered object go, the temporary folders are emptied.
    void DestroyGame() { DestroyGame(FALSE, FALSE); }
    // The loaded area of that name among the area slots, or null.
    CGameArea* GetArea(const CResRef& cName) const;
    // The area shown on screen, or null.
    CGameArea* GetVisibleArea() const;
    // The area of that name (in any case), loaded into the first free slot
    // when needed; null, nothing changed, when the twelve slots are taken
    // or its file cannot be read. The second value is the loading hint
    // (255 at random), the third asks for the progress screen, the fourth
    // says the caller's sequence shows it (an area counts 3,000,000).
    CGameArea* LoadArea(const CResRef& cName, BYTE nTransition, BYTE bPlaySong, BYTE bForce);
    CGameGroup* GetGroup() { return &m_group; }
    // Selection by the player: everybody out of the selection group; a
    // character into it (with bSound, the character would answer); the
    // action bar follows the selection.
    void UnselectAll();
    // TRUE when the id is a member, an ally or a familiar that could be
    // reached.
    BOOL SelectCharacter(LONG nId, BOOL bSound);
    // Every party member that is not selected yet joins the selection, in
    // slot order (with bSound the first would answer).
    void SelectAllCharacters(BOOL bSound);
    void UpdateActionBar();
    // Whether the party may rest now, with the string reference to show
    // (15358 when it may): its living members together (512 pixels, the
    // vertical counting 4/3) in restful areas (bAnyArea: any area), saving
    // allowed, the leader's right granted. bTogetherOnly asks only whether
    // the party is together.
    BOOL CanRestParty(LONG& nReason, BOOL bAnyArea, BOOL bTogetherOnly);
    // Whether the party may go into a store now: saving allowed (for a store
    // as much as for a save) and its living members in one area; on a
    // refusal nReason is the text to show.
    BOOL CanEnterStore(LONG& nReason);
    // Rests the party where the rest is carried out: here alone, on the host
    // now or when it is free, or as a request a client sends the host.
    // nFirst the dream a client is told (255 none), nSecond the base heal,
    // bLeaveStores a rest in a rented room or by script.
    BYTE RestParty(BYTE nFirst, LONG nSecond, BYTE bLeaveStores);
    // The rest itself: time, healing, the rested events, a dream. 1 when
    // bLeaveStores is set and no dream showed, or a dream could not start.
    BYTE Rest(BYTE nFirst, LONG nSecond, BYTE bLeaveStores);
    // The hit points a rest period heals, added by one member of a class
    // value at its three class levels.
    static LONG GetRestHealRate(BYTE nClass, BYTE nLevel1, BYTE nLevel2, BYTE nLevel3);
    // Whether a member at ptTo is too far from one at ptFrom to rest.
    static BOOL IsRestDistanceApart(const POINT& ptFrom, const POINT& ptTo);
    // The dream a rest shows: nNext (the next dream that exists, -1 none)
    // when it belongs to an earlier chapter than nChapter, or to this
    // chapter one time in three unless a dream showed at the last rest;
    // otherwise nDream.
    static LONG ChooseDream(LONG nDream, LONG nNext, LONG nChapter, BOOL bDreamShown, int nRandom);
    // Whether the last rest was asked to last until the party was healed.
    BOOL m_bLastRestUntilHealed = FALSE;
    // The single selected creature uses its current button's spell, item
    // ability or special ability on an area point, as a player order at the
    // front of its emptied queue; nothing unless exactly one creature is
    // selected and it can be had.
    void UseAbilityAtPoint(const POINT& pt);
    // The same on an object.
    void UseSelectedOnObject(LONG nId);
    // The container a party member has open and that member (-1 none); the
    // least the container panel needs of the open container's record.
    LONG m_idContainer = -1;
    LONG m_idContainerOpener = -1;
    // The open container is closed: no container open any more.
    void CloseContainer() {
        m_idContainer = -1;
        m_idContainerOpener = -1;
    }
    // The pending cursor use, cleared by a targeted use (-1 none).
    SHORT m_nTargetingItemSlot = -1;
    SHORT m_nTargetingAbility = -1;
    SHORT m_nTargetingSpellIndex = -1;
    // Enters an area's list lock and takes list ownership for this thread;
    // UnlockArea gives it back. Nothing for a null area.
    void LockArea(CGameArea* pArea);
    void UnlockArea(CGameArea* pArea);
    // The object id of a party character slot 0..5; -1 when it is empty.
    LONG GetCharacterSlot(int nSlot) const;
    // Empties a party character slot: its creature leaves the party and its
    // area. FALSE for an empty slot or one outside 0..5, or a creature that
    // cannot be had at once.
    BOOL ClearCharacterSlot(int nSlot);
    // Whether one of the loaded areas carries this owner id (an area loaded
    // during a session for another player).
    BOOL IsAreaId(LONG nId) const;
    // Whether the game may be saved now: a game runs and nothing holds it.
    BOOL CanSaveGame() const;
    // The same with the reason refused (a string reference, -1 when it may):
    // a client without the host's word first, then a dialog or cut-scene
    // under way, then an area that refuses.
    BOOL CanSaveGame(LONG& nReason, BYTE bHostForced, BYTE bIgnoreDialogDelay) const;
    // Saves the running game into its save folder; FALSE when it was not
    // saved, m_nSaveRefusal then saying why. The old save stays whole
    // until the new one has taken its place.
    BOOL SaveGame(BYTE bShowProgress, BYTE bInProgress, BYTE bCaptureImages);
    // Why the last save failed, for the screens to show: -1 none.
    static constexpr LONG STRREF_SAVE_NO_SPACE = 11790;
    static constexpr LONG STRREF_SAVE_FAILED = 23554;
    static constexpr LONG STRREF_SAVE_DISK_FULL = 10249;
    static constexpr LONG STRREF_SAVE_CLIENT = 17194;
    static constexpr LONG STRREF_SAVE_NOT_NOW = 19253;
    static constexpr LONG STRREF_SAVE_IN_DIALOG = 19254;
    static constexpr LONG STRREF_SAVE_BUSY = 19255;
    static constexpr LONG STRREF_SAVE_IN_STORE = 10841;
    static constexpr LONG STRREF_SAVE_VIEWING = 26546;
    // The party members standing in a store now.
    int GetNumCharactersInStore() const;
    LONG m_nSaveRefusal = -1;
    // What the player should know of the last save that was made: -1
    // nothing, STRREF_SAVE_DISK_FULL when the disk is nearly full after it.
    LONG m_nSaveWarning = -1;
    // A save no screen asked for (an auto-save, the script's save) tells
    // the player on the world screen's text display what the screens would
    // have shown: why it failed, or that the disk is nearly full after it.
    void TellUnattendedSave(BOOL bSaved) const;
    // A save needs this much free space on the save root's disk.
    static constexpr ULONGLONG SAVE_DISK_SPACE = 5000000;
    ULONGLONG GetFreeDiskBytes(const CString& sFolder) const;
    BOOL HasRoomToSave() const;
    // Tests stand in for the disk's free space here; null asks the disk.
    ULONGLONG (*m_pfnFreeDiskBytes)(const CString& sFolder) = nullptr;
    // The world time of the last save or load.
    DWORD m_nSaveGameTime = 0;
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
    // The party member dialogs speak of: the member of a running conversation,
    // else the first selected living member in portrait order, else the first
    // living one in slot order, else slot 0. A new choice is sent to every
    // machine (C 93) and takes effect when that message runs.
    LONG SelectProtagonist();
    // The creature (the conversation's member while one runs) becomes the
    // protagonist: its name, race and sex fill the texts' CHARNAME and
    // PROTAGONIST_ tokens. An id that names no creature changes nothing.
    void SetProtagonist(LONG nId);
    // One bit for each portrait slot whose member this machine controls;
    // outside a session every member's bit.
    BYTE GetLocalCharacterMask() const;
    // The save root: ".\mpsave\" while a session is open, else ".\save\".
    CString GetSaveFolder() const;
    // ---- Save folders ----
    // The longest save name taken from a player, a peer or the command line.
    static constexpr size_t SAVE_NAME_MAX = 64;
    // A save, journal or character name is a plain, bounded name: no
    // separators, no drive or alias, no leading dot.
    static BOOL IsPlainSaveName(const CString& sName);
    // The save root + the running game's save name + "\"; the multiplayer
    // root's form whatever the session.
    CString GetSaveGameFolder() const;
    CString GetMultiplayerSaveGameFolder() const;
    // Whether the root holds a saved game of that name (its game record).
    BOOL IsSaveGame(const CString& sName) const;
    // Whether the saved game's record reads as a whole game record, so that
    // loading it may go ahead before anything of the running game goes;
    // FALSE with the reason otherwise.
    BOOL CheckSaveGame(const CString& sName, CString& sWhy) const;
    // The record's sections in place and its sizes adding up to its length.
    static BOOL CheckGameRecord(const BYTE* pData, DWORD nSize, CString& sWhy);
    // The saved games of the current root, ascending by character codes
    // (capitals first); the caller deletes the list. A save whose swap was
    // cut short is brought back first.
    CStringList* GetSaveGameList() const;
    // A save cut short between its renames leaves only its hidden siblings:
    // the complete new one is put in its place, else the old one. Saves
    // that stand whole are left alone; the next save clears what is beside
    // them.
    static void RestoreInterruptedSaves(const CString& sRoot);
    // Both roots, as the program starts.
    void RestoreInterruptedSaves() const;
    // Removes a saved game's files and folder; FALSE when it is not there,
    // a file stays or it holds a folder of its own (which keeps it).
    BOOL DeleteSaveGame(const CString& sName);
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
    // Bags: the contents of a bag item are the store of the bag's name,
    // written into the temporary folder when they change.
    static constexpr LONG STRREF_BAG_REFUSED = 26285;
    static constexpr LONG STRREF_BAG_FULL = 24889;
    // Puts the item into the bag (the caller keeps the item and disposes of
    // it on success); FALSE with 26285 when the store is no bag or will not
    // take it, 24889 when the bag's capacity would be passed.
    BOOL AddItemToBag(const CResRef& cBag, CItem* pItem, LONG* pStrRef);
    // The units the bag holds of an item name (compared exactly, upper case;
    // in a session with bIdentifiedOnly only identified ones), and the units
    // of every name but the excluded one (without regard to case; an empty
    // name counts all). A bag whose store cannot be read holds nothing.
    DWORD CountItemInBag(const CResRef& cBag, const CString& sItem, BOOL bIdentifiedOnly);
    DWORD GetNumberOfItemsInBag(const CResRef& cBag, const CString& sExcluded);
    // The weight of everything in the bag.
    DWORD GetBagWeight(const CResRef& cBag);
    // Takes up to nCount units of an item out of a bag, line after line;
    // the number taken.
    DWORD RemoveItemFromBag(const CResRef& cBag, const CString& sItem, DWORD nCount);
    // Takes the first item of that name out of a bag (the caller owns it);
    // null when the bag holds none.
    CItem* TakeItemFromBag(const CResRef& cBag, const CString& sItem);
    // The first unit of that name gets nAmount more charges of an ability
    // (at least 1 left); FALSE when the bag holds none.
    BOOL ChangeItemChargesInBag(const CResRef& cBag, const CString& sItem, SHORT nAmount, SHORT nAbility);
    // A bag in a ground pile that time empties: its lasting items go to the
    // pile by message, one unit of each line leaves the bag, which is
    // written back. TRUE when an item went to the pile.
    BOOL EmptyBagIntoPile(const CResRef& cBag, LONG nPileId);
    // ---- Server stores (the host's copies of the stores players use) ----
    // One demand more of a loaded store (written to the temporary folder
    // first with bWrite), or the store loaded into a free slot. FALSE, with
    // a line, when it cannot be loaded or all slots hold stores.
    BOOL DemandServerStore(const CResRef& cName, BOOL bWrite);
    // One demand less; the last writes the store and frees its slot. A store
    // no slot holds is ignored.
    void ReleaseServerStore(const CResRef& cName);
    // The loaded store of that name, or null.
    CStore* GetServerStore(const CResRef& cName) const;
    // Every loaded server store written to the temporary folder (a save).
    void WriteServerStores();
    // Frees every server store still loaded.
    void ClearBagStores();

    // ---- Item transfers (the cursor item belongs to the calling screen) ----
    // Refusal string references of the moves.
    static constexpr LONG STRREF_ITEM_UNREACHABLE = 9373;
    static constexpr LONG STRREF_ITEM_BAD_SLOT = 9374;
    static constexpr LONG STRREF_BACKPACK_FULL = 17999;
    // The slot number that asks for any backpack slot.
    static constexpr SHORT SLOT_ANY_BACKPACK = 0x7FFF;
    // What the stack rules did with a slot and the cursor.
    enum { STACK_SPLIT = 0, STACK_JOIN = 1, STACK_SWAP = 2, STACK_REFUSED = 3 };
    // The rules every move applies to the item of a slot and the cursor
    // item: part of the slot's stack onto an empty cursor, the cursor's
    // stack onto the same item (same name and identified flag), else the
    // two trade places. A split or join of no units is refused and changes
    // nothing. A cursor merged whole goes to the disposable items.
    BYTE ApplyStackRules(CItem*& pSlot, CItem*& pCursor, WORD wCount);
    // The ground pile in the creature's search cell, made when there is
    // none; -1 when the creature cannot be had at once or has no area.
    LONG GetGroundPile(LONG nCreatureId);
    // The last resort for an item the container panel could put nowhere: an
    // item the story does not need (header flag 0x1 clear) goes; one it needs
    // takes the creature's last empty backpack slot, else the place of the
    // last item there it does not need, which goes. A creature that cannot
    // be had leaves the item on the ground pile of the first member that
    // can. FALSE when the item did not reach the backpack.
    BOOL StowItemInBackpack(CItem* pItem, LONG nCreatureId);
    // The cursor item and a container slot: a split or join changes the
    // container at once; a swap puts the cursor's item in by a message to
    // the container's controller and the cursor takes the slot's item at
    // once. FALSE when the container cannot be had at once; in a session a
    // container another player controls is swapped by that player's machine,
    // which is asked and waited for.
    BOOL SwapItemContainer(LONG nContainerId, SHORT nSlot, CItem** ppCursor, LONG* pStrRef, WORD wCount, BOOL bLocal);
    // The container's slots (empty ones counted); 0 when it cannot be had.
    WORD GetNumContainerItems(LONG nContainerId);
    // What a slot shows: its item (written once the container is had), its
    // name, icon, resource name and, for a stack, its count.
    void GetContainerItemInfo(LONG nContainerId, SHORT nSlot, CItem** ppItem, LONG* pName, CResRef* pIcon,
                              CResRef* pResRef, WORD* pCount);
    // The container's kind (4 a ground pile); -1 when it cannot be had.
    SHORT GetContainerType(LONG nContainerId);
    void CompressContainer(LONG nContainerId);
    // The cursor item and a backpack slot (18..33, or SLOT_ANY_BACKPACK) of
    // the party member at a portrait position: onto a bag it goes into the
    // bag; with bAutoStack partial stacks of the same item are filled
    // first.
    BOOL SwapItemPersonalInventory(SHORT nPortrait, CItem** ppCursor, SHORT nSlot, LONG* pStrRef, WORD wCount,
                                   BOOL bLocal, BOOL bAutoStack);
    void GetInventoryItemInfo(SHORT nPortrait, SHORT nSlot, CItem** ppItem, LONG* pName, CResRef* pIcon,
                              CResRef* pResRef, WORD* pCount);
    // The first empty backpack slot; -1 when it is full or the member cannot
    // be had.
    SHORT GetFreePersonalSlot(SHORT nPortrait);

    // ---- Equipment and usability ----
    static constexpr LONG STRREF_ITEM_WRONG_SLOT = 9375;
    static constexpr LONG STRREF_TWOHANDED_WITH_SHIELD = 9380;
    static constexpr LONG STRREF_SHIELD_WITH_TWOHANDED = 9381;
    static constexpr LONG STRREF_ITEM_NOT_USABLE = 9382;
    static constexpr LONG STRREF_CREATED_WEAPON_HELD = 10141;
    static constexpr LONG STRREF_ITEM_CURSED = 16304;
    static constexpr LONG STRREF_QUICK_ITEM_STATE = 17316;
    static constexpr LONG STRREF_QUICK_ITEM_NO_ABILITY = 17317;
    static constexpr LONG STRREF_SECOND_LAUNCHER = 19748;
    static constexpr LONG STRREF_EXCLUSIVE_ITEM = 20685;
    static constexpr LONG STRREF_NOT_CONTROLLED = 20695;
    static constexpr LONG STRREF_NOT_REMOVABLE = 25697;
    // The cursor item and any of the member's 39 slots, under the slot,
    // usability, restriction, exclusive-item, curse and launcher rules;
    // worn slots equip and unequip. Refuses a member this machine does not
    // control.
    BOOL SwapItemEquipment(SHORT nPortrait, SHORT nSlot, CItem** ppCursor, LONG* pStrRef, WORD wCount, BOOL bLocal);
    // Whether the cursor item may go into the slot; changes nothing.
    BOOL CheckEquipmentSlot(SHORT nPortrait, SHORT nSlot, CItem** ppCursor, LONG* pStrRef);
    SHORT GetNumQuickWeaponSlots(SHORT nPortrait);
    // Whether the member may use the item (alignment, race, kit, the
    // "ItemAbil" minimums, class); an empty item is usable. bAsynch names
    // the update thread for the share, else the main thread.
    BOOL CanUseItem(SHORT nPortrait, const CItem* pItem, LONG* pStrRef, BOOL bAsynch);
    BOOL CanClassUseItem(const CItem* pItem, BYTE nClass, BYTE nFirstPart, BYTE nSecondPart, BOOL bSecondActive,
                         LONG* pStrRef);
    // The usability bit that forbids a class (1..18); 0 for any other.
    static DWORD GetClassUsabilityBit(BYTE nClass);
    // Whether the item and another worn one (amulet, armour, cloak, rings)
    // than the target slot's are both exclusive ("itemexcl").
    BOOL HasExcludedItemConflict(CGameSprite* pSprite, SHORT nSlot, const CItem* pItem, LONG* pStrRef);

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
    // The arrow that points to a party member off the screen, one for all
    // members, bound when the game object is built and drawn on the main
    // thread only. The game holds it so that it lets go of its cell before
    // the resources go at the program's end.
    CVidCell m_cLocator;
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
    // Set while the party members of a saved game are being created: a
    // member's default script is then read as a party script.
    BYTE m_bInLoadParty{0};
    // Set while an area is loaded for another player; objects registered
    // meanwhile belong to m_nLoadAreaPlayerId, and the first instance number
    // handed out is kept (0xFFFFFFFF until one is).
    BYTE m_bInLoadArea;
    // Set while a received creature update moves its creature, so that the
    // move posts no update of its own.
    BYTE m_bNoSpriteUpdate{0};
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
    // The last order goes to that object (INVALID_INDEX: none) and to no
    // point of the ground.
    void SetLastOrderTarget(LONG nId) {
        m_ptLastClick = {-1, -1};
        m_idLastClick = nId;
    }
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
    // The region display: every trigger region outlined. Off in a new game.
    BOOL m_bShowRegions = FALSE;
    // Set to 1, the debug key K takes any creature out of the party, not
    // only those this machine controls.
    BYTE m_bControlOverride = 0;
    // While the countdown runs only the named object animates.
    LONG m_nExclusiveActorCountdown;
    LONG m_nExclusiveActorId;
    // Object ids of the party's familiars and of its allies.
    CPtrList m_lstFamiliars;
    CPtrList m_lstAllies;
    // Whether the protagonist's familiar is present: its bond effect keeps
    // this set for as long as it lives.
    BOOL m_bFamiliarPresent = FALSE;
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
    // What the projectiles here reached lately, where they came from and
    // when they ended; and what the copies of ours on the other machines
    // bring the objects they reach there. Kept by the projectiles: one ends
    // wherever its object is deleted, the registry's end included, so each
    // record has a lock of its own and outlives the registry.
    CProjectileRecord m_cProjectileReaches;
    CProjectileRecord m_cProjectileCarries;
    // The object registry and the multiplayer map of its ids.
    CGameObjectArray m_cObjectArray;
    CGameRemoteObjectArray m_cRemoteObjectArray;
    // The host's server stores (owned, null when free) and the demands held
    // on each: a slot holds a store exactly while its count is above 0.
    CStore* m_aServerStore[CVNTGAME_NUM_SERVER_STORES] = {};
    BYTE m_nServerStoreDemands[CVNTGAME_NUM_SERVER_STORES] = {};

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

    // ---- Game start and end ----
    // Begins a game on this object: permissions, key map and options read
    // again, the screens told, the clock at the first tick of the day plus
    // one, the per-game tables emptied and the game's script object made.
    void InitGame();
    // Ends the game (see DestroyGame()): with bShowProgress the progress
    // screen is opened and closed around the work; with bProgressShown the
    // caller shows it already and only the bar advances, nine steps of
    // 555,555. Calling it again finds nothing to do.
    void DestroyGame(BOOL bShowProgress, BOOL bProgressShown);
    // Lets the main thread finish the frame it draws (and, with
    // bWaitForPending, the one asked for) before the update thread changes
    // what frames show. A caller that holds the visible area's list lock
    // gives it up for the wait, since the frame needs it, and always waits
    // for a pending frame.
    void WaitForRender(BOOL bWaitForPending);
    // One more level of an area's list lock for this thread; the release
    // answers the levels still held (0 for a null area, which is left
    // alone).
    void LockAreaLists(CGameArea* pArea);
    int UnlockAreaLists(CGameArea* pArea);
    // Cached copies of the data folder's archives that no longer match their
    // archives are dropped.
    void ValidateArchiveCache();
    // The bytes the archive cache must take in before an area's tiles can
    // be read (in a session with the archives "AREALINK" links to it), and
    // the copying of them in; 0 for an area or tiles that cannot be found
    // or lie outside any archive. The copy answers how many it copied.
    int GetAreaCacheSize(const CString& sArea);
    int CacheAreaArchives(const CString& sArea);
    // Advances the shared progress bar by an amount of work done; at most
    // every 1000 ms the other players of a session are told the bar, and at
    // most every 250 ms the progress screen is let draw, the resource thread
    // held meanwhile. The reset makes both due at once.
    void AdvanceProgressBar(DWORD nAmount, BOOL bResetTimers = FALSE);
    // The hold a loading sequence keeps on the resource thread between its
    // progress steps; one hold at most, given back by the wait for an area's
    // images and when the progress screen goes.
    void HoldResourceLoader();
    void ReleaseResourceLoader();
    BOOL IsResourceLoaderHeld() const { return m_bResourceLoaderHeld; }
    // Set while the game or an area is being destroyed: removals then send
    // nothing.
    BYTE m_bInDestroyGame = 0;
    BYTE m_bNewGame = 0;
    BYTE m_bSaveRequested = 0;
    // Set while a creature is taken from one area to another.
    BYTE m_bInAreaTransition = 0;
    // The cursor the area shows under the pointer (4 the plain pointer).
    BYTE m_nAreaCursor = CVNTGAME_CURSOR_NORMAL;
    // Permissions of a player slot that holds no player.
    CGamePermission m_defaultPermissions;
    // The running game's working folders and the players' own folders.
    CString m_sTempDir;
    CString m_sTempSaveDir;
    CString m_sScriptsDir;
    CString m_sSoundsDir;
    CString m_sPortraitsDir;
    CString m_sCharactersDir;
    CString GetCharactersFolder() const { return m_sCharactersDir; }
    CString GetScriptsFolder() const { return m_sScriptsDir; }
    CString GetPortraitsFolder() const { return m_sPortraitsDir; }
    CString GetSoundsFolder() const { return m_sSoundsDir; }
    // The creature sound settings ("sounds"), read by the creature code.
    CMemINI m_soundsIni;
    // The item names of the rule table "ItemAbil"; FALSE for every item
    // when the table could not be had.
    BOOL IsInItemAbilTable(const CResRef& cItem) const;
    // Objects kept by slot for a message to delete; owned.
    CObject* m_apTimedObjects[CVNTGAME_MAX_TIMED_OBJECTS];
    // The two range palettes of the portraits and markers, filled from rows
    // 54 and 65 of "MPALETTE" at each start.
    CVidPalette m_cPortraitPalette;
    CVidPalette m_cPortraitPaletteAlt;
    // Names of recoloured paper-doll pictures, emptied at each start.
    CString m_aPaperDollResRefs[4];
    // Ticks left before the end-of-game screen after the party's death.
    LONG m_nGameOverCountdown = 0;
    BOOL m_bDreamShown = FALSE;
    // The area map shows its note markers.
    BYTE m_bGameFlag2 = 1;
    // Written by one effect and read by another.
    BOOL m_bLastTargetAlive = FALSE;
    // A game starts with the screen paused or not.
    BYTE m_bGamePaused = 0;
    // Whether the local player may resume a paused game from the in-game
    // screens; nothing clears it, so it is always allowed.
    BYTE m_bPauseToggleAllowed = 1;
    // What the area-transition action shows when the party may not leave,
    // and when the player may not travel.
    STR_RES m_strTransitionRefused;
    STR_RES m_strNoTravelPermission;

    // ---- Party roster and selection ----
    // The party members in portrait order: entries 0..m_nCharacters - 1.
    LONG m_aCharacterPortraits[CVNTGAME_MAX_CHARACTERS];
    // Creatures kept with the game outside the party (ids); one leaving the
    // party goes to the head.
    CPtrList m_lstGlobalCreatures;
    // Stores an id in an empty character slot; FALSE when the slot is
    // taken or outside 0..5.
    BOOL SetCharacterSlot(int nSlot, LONG nId);
    // The first character slot holding the id (the first empty one for
    // -1); -1 when none.
    int FindCharacterSlot(LONG nId) const;
    // A creature joins the party at a portrait position (the next free one
    // for any value outside 0..5) and in the first empty character slot.
    // FALSE when it is a member already, the party is full or the creature
    // cannot be reached; nothing changes then.
    BOOL AddCharacterToParty(LONG nId, SHORT nPortrait);
    // A member leaves (the later portraits move up, the creature goes to the
    // head of the global creatures), or a pending member leaves the pending
    // list (*pbRemovedPending TRUE). FALSE, every list as it was, when it is
    // neither or cannot be reached.
    BOOL RemoveCharacterFromParty(LONG nId, BOOL* pbRemovedPending);
    // Closes the gaps of the character slots (in a session, only created
    // characters stay) and rebuilds the portrait order keeping the old one.
    void PackCharacterSlots();
    // Exchanges two portrait positions below m_nCharacters; others are
    // refused with a log line.
    void SwapCharacterPortraits(DWORD nPos1, DWORD nPos2);
    BOOL AddCharacterToAllies(LONG nId);
    BOOL AddCharacterToFamiliars(LONG nId);
    BOOL RemoveCharacterFromAllies(LONG nId);
    BOOL RemoveCharacterFromFamiliars(LONG nId);
    BOOL IsAlly(LONG nId) const;
    BOOL IsFamiliar(LONG nId) const;
    // The portrait buttons of every screen that shows the party.
    void EnablePortrait(SHORT nPortrait, BOOL bEnable);
    void SetPortraitToolTip(SHORT nPortrait, LONG nStrRef);
    // Main thread: the member's portrait in rArea, clipped to rClip, drawn
    // by the member with its overlays; the world screen's
    // portraits frame each selected member (bSelectionFrame) and light the
    // one dragged out (bHighlighted), the other screens' only the screen's
    // selected one.
    void RenderPortrait(SHORT nPortrait, CVidMode* pVidMode, const RECT& rArea, const RECT& rClip, BOOL bHighlighted,
                        BOOL bSelectionFrame, BOOL bLarge);
    void OnWorldScreenActivated();
    void OnWorldScreenDeactivated();
    // Whether a loaded area has long nights (its own night tiles and map).
    BOOL AnyAreaHasExtendedNight() const;
    // Familiar pools: a creature name for an alignment (0x11..0x33) and a
    // wizard level (clamped to 1..9), taken from its pool at random, else
    // the alignment's default name; empty for alignment 0 or one outside
    // the nine. Every machine takes the same name out of its pools.
    void TakeFamiliarResRef(BYTE nLevel, BYTE nAlignment, CString& sName);
    void RemoveFamiliarResRef(const CResRef& cName, BYTE nAlignmentIndex, BYTE nLevelIndex);
    // Each alignment's default familiar, 8 bytes a name (saved with the
    // game), and the pools by alignment and level: owned CResRef entries.
    BYTE m_aGameData[CVNTGAME_FAMILIAR_ALIGNMENTS * 8];
    CPtrList m_aAlignmentLevelLists[CVNTGAME_FAMILIAR_ALIGNMENTS * CVNTGAME_FAMILIAR_LEVELS];

    // ---- Render-side update ----
    // Any thread: an item taken out of the game, deleted by the next frame
    // (null is ignored).
    void AddDisposableItem(CItem* pItem);
    void DeleteDisposableItems();
    // Adds signed gold to the party: in a session every machine adds it when
    // the message runs; alone the purse never goes below 0.
    void AddPartyGold(LONG nAmount);
    // A save asked the next frame for its pictures, which may wait in the
    // save root's "default" folder, or go straight into the save. The update
    // thread asks, the frame serves.
    std::atomic<BOOL> m_bCaptureSaveImages{FALSE};
    std::atomic<BOOL> m_bSaveImagesPrepared{FALSE};
    std::atomic<BYTE> m_bCaptureIntoSave{0};
    // The time, heal effects and rested events of a rest that was not
    // interrupted.
    void RestMembers(LONG nSecond);
    void RefreshRestedSpells(LONG nId);
    // Before lying down, each wounded living member this machine controls
    // is healed by the party's ready healing spells.
    void HealWoundedWithSpells();
    CCriticalSection m_cDisposableItemsLock;
    CPtrList m_lstDisposableItems;
    // Those being deleted, taken out of the list above under its lock; only
    // the screens' synchronous pass (one at a time) and the destructor
    // empty it.
    CPtrList m_lstDisposing;

    // ---- New game and load ----
    // Builds a game from the default game record of the data ("default"
    // save name, CHAPTER and DREAM -1, no reputation yet); FALSE (logged)
    // when the record cannot be read.
    BOOL NewGame(BYTE bShowProgress, BYTE bInProgress);
    // Builds the game from the save folder of m_sSaveGame. FALSE, the game
    // ended again, when the name is not plain, the folder cannot be copied
    // or unpacked, or its record is refused.
    BOOL LoadGame(BYTE bShowProgress, BYTE bInProgress);
    // The world screen's panels for the game just made or loaded.
    void LoadWorldInterface();
    // Loads the area the party starts in (the rule tables' start for a new
    // game, the session's party area otherwise) and puts every member
    // without a place there; FALSE (logged) when that area cannot be had,
    // and the caller goes back to the connection screen.
    BOOL EnterStartingArea(BYTE bInProgress);
    // The start and connection screens ask the load screen to show its
    // notice about saved games once when it opens.
    BYTE m_bShowLoadNotice = 0;
    // The hint the loading screen shows: 0..4, or 5 for a named picture.
    BYTE m_nLoadingHint = 0;
    // The player chose the expansion's ready-made party.
    BYTE m_bExpansionStartChosen = 0;

    // ---- Exported characters (".CHR" with its ".RES" text) ----
    // The party characters' texts in the string table's override: the first
    // of six references, one a character slot.
    static constexpr DWORD PARTY_TEXTS_FIRST = 62016;
    // The slot of a character made outside a game, for a file only.
    static constexpr int NO_PARTY_SLOT = -1;
    // Writes a creature as a character file and its text file into the
    // characters folder; FALSE when it cannot be reached, the name is not
    // plain or a file cannot be written.
    BOOL ExportCharacter(LONG nId, const CString& sName);
    // A new registered creature (in no area or party) from a character
    // file, its text under PARTY_TEXTS_FIRST + slot (a new override entry
    // for NO_PARTY_SLOT); -1 (logged) for a name that is not plain, a slot
    // outside the party or a file that is not whole.
    LONG ImportCharacter(const CString& sName, int nSlot);
    // The same from the bytes of a character file.
    LONG ImportCharacterData(const BYTE* pData, DWORD nSize, const CResRef& cName, int nSlot, const CString* pText);

    // ---- The game record ("QUORVEL.GAM") ----
    // The version this game writes; older records get their corrections.
    static constexpr DWORD GAMERECORD_VERSION = 3;
    static constexpr DWORD GAMERECORD_HEADER_SIZE = 180;
    static constexpr int NUM_QUICK_FORMATIONS = 5;
    // The game object's whole state as a new record (the caller frees *pGame
    // with delete[]). FALSE, nothing allocated, when a party member or a
    // lasting creature could not be read even after waiting for it.
    BOOL Marshal(BYTE** pGame, LONG* nGame, BOOL bProgress);
    // Rebuilds the game from a record. A record that is not whole and
    // consistent (a section past its end, a formation or chapter out of
    // range, sizes that do not add up) is refused with one line before
    // anything changes; FALSE too when a named creature file is missing,
    // after which the caller abandons the load.
    BOOL Unmarshal(const BYTE* pGame, LONG nGame, BOOL bProgress);
    // The five quick formations of the formation buttons.
    SHORT m_aQuickFormations[NUM_QUICK_FORMATIONS] = {6, 8, 1, 9, 5};
    // Where the world map's travel last began, and its entrance (-1 none).
    CResRef m_worldMapArea;
    LONG m_nWorldMapEntrance = -1;

    // ---- Reputation and experience ----
    // The reputation times ten from a reputation; clamped to 10..200 with
    // bClamp. Nothing else changes.
    void SetReputation(SHORT nReputation, BOOL bClamp);
    // Changes the reputation by nChange tenths (with bSet, to nChange),
    // tells the other players and updates every member controlled here.
    void ChangeReputation(SHORT nChange, BOOL bSet);
    void ChangeReputationByEvent(SHORT nEvent);
    // Shares experience among the living members after the difficulty's
    // bonus.
    void AddPartyExperience(DWORD nAmount, BYTE bShowNumber);
    // Kinds of DisplayFeedback.
    static constexpr SHORT FEEDBACK_GOLD = 1;
    static constexpr SHORT FEEDBACK_EXPERIENCE = 2;
    static constexpr SHORT FEEDBACK_REPUTATION = 5;

    // Whether a save now is a session's, one that waits for the players.
    BOOL IsSessionSave() const;

    // A creature with exclusive access, retried while another thread holds
    // it; null when it is gone or is no creature (released then).
    CGameSprite* DenyCreature(LONG nId);
    void ReleaseDenyCreature(LONG nId);
    // The progress screen of a sequence that shows its own (a new game, a
    // load, a save, the game's end, a party's start): shown once the frame
    // before it is drawn, its bar empty of that target; closed full, once
    // drawn so.
    void OpenSequenceProgress(LONG nStrRef, DWORD nTarget);
    void CloseSequenceProgress();

private:
    // The active screen is told of a member's changed items.
    void OnInventoryChanged(LONG nCharacterId);
    // Parts of the targeted use.
    CGameSprite* DenySelectedForUse(LONG& nId);
    void QueueTargetedUse(CGameSprite* pSprite, const CAIAction& cAction);
    // The usability test on a member already held.
    BOOL IsItemUsableBy(CGameSprite* pSprite, const CItem* pItem, LONG* pStrRef);
    // Parts of the bag operations.
    int FindServerStore(const CResRef& cName) const;
    CStore* OpenBag(const CResRef& cBag, BOOL& bDemanded);
    void CloseBag(CStore* pStore, BOOL bChanged, BOOL bDemanded);
    CStore* ServerCopyOf(const CResRef& cBag);
    void PostBagChange(const CResRef& cBag, BOOL& bDemanded, CMessage* pChange);
    // The visible area gives way to another.
    void MakeAreaVisible(CGameArea* pArea);
    // Empties the temporary folders; a file that stays stops the program.
    void EmptyTempFolders();
    void SetUpFolders();
    // The assembled save put in the save folder's place; FALSE, the old
    // save as it was, on any failure.
    BOOL CopyIntoSaveFolder();
    BOOL TakeTempSaveFolder(const CString& sNew);
    // The session's share of a save: the players told and asked before the
    // files are written, and the wait for their answers after (FALSE when
    // the session closed meanwhile).
    void BeginSessionSave(BOOL bProgress);
    BOOL WaitForSessionSave(BOOL bProgress);
    // The refusal of the session's and screens' save tests, -1 none.
    LONG GetSessionSaveRefusal(BYTE bHostForced, BYTE bIgnoreDialogDelay) const;
    // Parts of the new-game and load sequences: the game record "QUORVEL"
    // and the two world maps read from the resources, and the expansion's
    // ready-made party imported.
    BOOL ReadGameRecord(BOOL bProgress);
    // FALSE when a world map the game holds is there but does not read.
    BOOL ReadWorldMaps();
    void ImportReadyMadeParty();
    // Parts of area loading: the disc of the area's campaign asked for,
    // the other machines of a session asked to load the area too ('R' 'S',
    // with the hint and the progress flags), the first free session-wide
    // area id (-1, -2, ...), the lasting
    // creatures that wait for a new area placed in it, and what a loaded
    // area tells the game: whether it is the master area, and its visit.
    void CheckAreaDisc(const CResRef& cName);
    void AskPlayersToLoadArea(const CString& sName, BYTE nHint, BYTE bForceProgress, BYTE bInProgress);
    LONG ChooseAreaId() const;
    void PlaceWaitingCreatures(CGameArea* pArea);
    void NoteLoadedArea(CGameArea* pArea);
    void RedrawPartyPanels();
    void ClearFamiliarPools();
    // The "ItemAbil" table and whether its demand succeeded.
    C2DArray* m_pItemAbilTable = nullptr;
    BOOL m_bItemAbilTableLoaded = FALSE;
    // Steps of the progress bar at the last redraw request and broadcast.
    DWORD m_nProgressRedrawTime = 0;
    DWORD m_nProgressSendTime = 0;
    BOOL m_bResourceLoaderHeld = FALSE;
    // Lets the resource thread read the images an area load asked for,
    // those of the area ahead of the requests that waited before it
    // (counted by list in aWaiting), and moves the bar on as they come in.
    void WaitForAreaImages(const int (&aWaiting)[3]);
};
