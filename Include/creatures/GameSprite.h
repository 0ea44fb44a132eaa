// A creature: every party character, monster, townsperson and summoned being
// that stands in an area. It carries its base statistics as its creature
// file keeps them, the derived statistics rebuilt from them and from its
// effects, its known and memorised spells, its items in 39 numbered slots,
// its effects, its scripts and actions, its movement and drawing state and
// its sounds. It is built from the bytes of a creature file ("CRE V9.0")
// and written back into that form for areas, saved games, exported
// characters and other players.
//
// The class is large, so its members stand in blocks by family: each block
// is headed by the family and the files in Kestra/creatures/ that define it,
// a family's private helpers closing its block. The data members come
// together after the families, in blocks of their own.
//
// Threads: the update thread builds, changes and destroys creatures; the
// main thread reads them to draw under a registry share.
#pragma once

#include <memory>
#include <vector>

#include "AfxColl.h"
#include "AfxList.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "animations/GameAnimationType.h"
#include "areas/AreaFileRecords.h"
#include "creatures/CreatureFile.h"
#include "creatures/CreatureSpells.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/GameStatsSprite.h"
#include "creatures/MemorizationLevel.h"
#include "creatures/ObjectMarker.h"
#include "creatures/PendingProjectileList.h"
#include "projectiles/VidCellDrawOptions.h"
#include "effects/GameEffectList.h"
#include "objects/GameAIBase.h"
#include "objects/PersistentEffectList.h"
#include "res/TkResRef.h"
#include "rules/DerivedStats.h"
#include "screens/ButtonData.h"
#include "script/VariableHash.h"
#include "sound/TkSound.h"
#include "strings/TkTlkTable.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"

class CAIScript;
class CGameArea;
class CGameTrigger;
class CParticle;
class CGameEffect;
class CProjectile;
class CAITrigger;
struct CGameSaveCharacter;
class CItem;
class CResHandle;
class CSearchBitmap;
class CSearchRequest;
class CSpell;
class CProjectile;
struct CSpellAbility;
class CGameObjectArray;
class CVidMode;
class CVidVnt;
class CVntGame;
struct CItemAbility;
class CAIAction;
class CAITrigger;
class CUIControlBase;
class CMemINI;
class CMemINIEntry;

// A list of action-bar buttons as the creature hands them out.
typedef CTypedPtrList<CPtrList, CButtonData*> CButtonDataList;

// The facing 0..15 from one point toward another (0 down the screen, 4
// left, 8 up, 12 right); 0 for two equal points. Projectiles share it.
SHORT GetDirectionBetweenPoints(const POINT& ptFrom, const POINT& ptTo);

// The last creature state sent to the other players; the creature update
// message compares what it would send with it and sends what changed.
class CSpriteSyncState {
public:
    CSpriteSyncState() { Reset(0); }
    ~CSpriteSyncState() { FreeArrays(); }
    CSpriteSyncState(const CSpriteSyncState&) = delete;
    CSpriteSyncState& operator=(const CSpriteSyncState&) = delete;

    // Forgets what was sent; with bFull the next update sends everything,
    // and the hit points last sent stay known (a whole state sent again is
    // no change of them).
    void Reset(BOOL bFull);

    LONG* m_pPath = nullptr;
    SHORT m_nPath = 0;
    SHORT m_nPathStep = 0;
    POINT m_ptDest = {0, 0};
    BYTE m_nMoveScale = 0;
    SHORT m_nSequence = 0;
    POINT m_pos = {0, 0};
    SHORT m_nDirection = 0;
    DWORD m_nState = 0;
    SHORT m_nHitPoints[2] = {0, 0};
    SHORT m_nStats[5] = {0, 0, 0, 0, 0};
    SHORT m_nIcons = 0;
    LONG* m_pIcons = nullptr;
    BYTE m_nAllegiance[3] = {0, 0, 0};
    CString m_sArea;
    // The portrait's level-up mark and its value.
    BYTE m_nPortraitMark = 0;
    LONG m_nPortraitMarkValue = 0;
    // The expansion state word, the fade step, the overlays whose state is
    // held (one bit per kind but the mirror images) and the translucency.
    DWORD m_nState2 = 0;
    BYTE m_nBaseByte = 0;
    DWORD m_nOverlayMask = 0;
    BYTE m_nDerivedByte = 0;
    LONG m_bForced = 0;

private:
    void FreeArrays();
};

// An effect overlay: an animated cell drawn around a creature while an
// effect is on it, and whether it is on. The cells belong to the creature,
// which makes them when an overlay is first on (BindOverlayCells); before
// that they are null.
struct CSpriteOverlay {
    BYTE m_bOn = 0;
    CVidCell* m_pvc = nullptr;
};
struct CSpriteOverlayPair {
    BYTE m_bOn = 0;
    CVidCell* m_pvcFront = nullptr;
    CVidCell* m_pvcBack = nullptr;
};

// What a creature shows of itself, as the machines of a session compare it
// through their logs: its animation and sequence, its seven colour ranges,
// its facing, its state icons (the first MAX_ICONS of them kept) and the
// display-state overlays it shows (bit n for kind n).
struct CSpriteLook {
    static constexpr int MAX_ICONS = 16;
    WORD m_nAnimation = 0;
    SHORT m_nSequence = 0;
    BYTE m_aColors[7] = {};
    SHORT m_nDirection = 0;
    SHORT m_nIcons = 0;
    LONG m_aIcons[MAX_ICONS] = {};
    DWORD m_nOverlays = 0;
    bool operator==(const CSpriteLook& o) const;
    bool operator!=(const CSpriteLook& o) const { return !(*this == o); }
};

// One alternative of an animation sound: its name and the frame it plays on.
struct CSpriteAnimationSound {
    CString m_sName;
    LONG m_nFrame = 0;
};

class CGameSprite : public CGameAIBase {
public:
    // ---- Constants the families share (no source file of their own) ----
    // The removal time of an area record's creature that never leaves.
    static constexpr LONG NO_REMOVAL = -1;
    // The expiry of a creature that never leaves its area.
    static constexpr DWORD EXPIRY_NEVER = 0xFFFFFFFF;
    static constexpr DWORD SCHEDULE_ALWAYS = 0x7FFFFFFF;
    // What a party member hears of a creature it sees; it names no object.
    static constexpr SHORT TRIGGER_SEEN = 51;
    // Sequences a creature starts in or that other code names.
    static constexpr SHORT SEQ_TURN = 6;
    static constexpr SHORT SEQ_READY = 7;
    // SEQ_WALK tells the path-search thread the creature is on its way.
    static constexpr SHORT SEQ_WALK = 10;
    // Origins: placed by its area, made by a spawn point or a rest, made by
    // an effect.
    static constexpr WORD ORIGIN_PLACED = 0;
    static constexpr WORD ORIGIN_SPAWNED = 1;
    static constexpr WORD ORIGIN_EFFECT = 2;
    // Effect lists: the timed effects (what the creature file keeps) and the
    // effects of worn items (rebuilt when the items are worn).
    static constexpr BYTE LIST_TIMED = 1;
    static constexpr BYTE LIST_EQUIPPED = 2;
    // The timing mode of an effect that lasts while its item is worn, and
    // the one an exported character keeps.
    static constexpr DWORD TIMING_WHILE_EQUIPPED = 2;
    static constexpr DWORD TIMING_PERMANENT_AFTER_DEATH = 9;
    // The move of a creature towards an area, which a written creature
    // leaves behind.
    static constexpr DWORD OPCODE_MOVE_TO_AREA = 186;
    static constexpr int NUM_QUICK_WEAPONS = 4;
    static constexpr int NUM_QUICK_SPELLS = 3;
    static constexpr int NUM_QUICK_ITEMS = 3;
    static constexpr int NUM_MEMORIZATION_LEVELS = 17;
    static constexpr int NUM_VOICE_STRINGS = 64;
    static constexpr int NAME_COLOR_COUNT = 115;

    // ---- Construction and emptying: GameSprite.cpp ----
    // A creature in no area, controlled here, unregistered, without a file.
    CGameSprite();
    // A creature built from the bytes of a creature file with its placement
    // values, registered. m_id stays INVALID_INDEX (logged) when the bytes
    // are not a whole creature file, name no animation, or the registry
    // refuses the creature; the site then deletes it. The log names the
    // creature by szSource.
    CGameSprite(const BYTE* pCreature, DWORD creatureSize, WORD nOrigin, DWORD nExpiry, WORD nWanderRange,
                WORD nReturnRange, DWORD nSchedule, LONG nCentreX, LONG nCentreY, WORD nFacing,
                LPCSTR szSource = "a creature");
    // The same from the creature resource of that name: null when the file
    // cannot be read or the creature cannot be made (logged).
    static CGameSprite* CreateFromResource(const CResRef& cName, WORD nOrigin, DWORD nExpiry, WORD nWanderRange,
                                           WORD nReturnRange, DWORD nSchedule, LONG nCentreX, LONG nCentreY,
                                           WORD nFacing);
    // Frees everything the creature owns; its items go without unequipping.
    ~CGameSprite() override;
    // Empties the spells, the items (unequipping first with bUnequip), the
    // base statistics and both effect lists.
    void ClearData(BOOL bUnequip);

private:
    // Construction's common start: the values every creature starts with.
    void Initialize(WORD nFacing);
    // Construction from the file's bytes once the creature is registered;
    // FALSE when the file is refused.
    BOOL BuildFromFile(const BYTE* pCreature, DWORD creatureSize, WORD nFacing, LPCSTR szSource);
    // The constitution's hit points, added as the class rules add them.
    void ApplyConstitutionBonus();

public:
    // ---- The creature file: GameSpriteFile.cpp, with its effects section in GameSpriteEffects.cpp ----
    // Fills the creature from file bytes placed with a facing, after
    // emptying it. FALSE (logged, naming sSource) when the bytes are not a
    // whole creature file or name no animation: the creature is then empty.
    BOOL Unmarshal(const BYTE* pCreature, DWORD creatureSize, WORD nFacing, LPCSTR szSource = "a creature");
    // The creature as file bytes. bSaveVariables writes every timed effect
    // and the script variables as local-variable effects after them; without
    // it only the effects that outlast death are written and slot 34 is left
    // out.
    // bAllItems keeps bags and the items stores refuse. Effects that move
    // the creature to an area are dropped afterwards.
    void Marshal(std::vector<BYTE>& aCreature, WORD& nFacing, BOOL bSaveVariables, BOOL bAllItems);
    // The same into a new buffer that the caller frees with delete[].
    void Marshal(BYTE** ppCreature, DWORD* pnCreatureSize, WORD* pnFacing, BOOL bSaveVariables, BOOL bAllItems);
    // Loads the scripts the base statistics name into slots 0, 3, 4, 5, 6;
    // slots 1 and 2 become empty.
    void LoadScripts();
    // The stored name, from the long name's string reference.
    void FetchName();
    // The texts and sounds of voice entries 33 to 35 and 15 to 21.
    void PreloadVoiceStrings();
    // The name the creature is known by: the text of its long-name string
    // reference, or the stored name when it has none.
    CString GetName();
    // Who the log names: the script name, or for a character the player
    // made, which has none, its own name.
    CString GetLogName();
    void FillQuickWeaponButtons();

private:
    // The Nightmare Mode rise, or the fall of a creature raised before.
    void ApplyNightmareMode();
    // The derived statistics rebuilt from the base statistics and the
    // memorisation records.
    void ReloadDerivedStats();
    // The effects section: records of nRecordSize bytes into the timed list,
    // and the timed list (all, or only what outlasts death) out.
    void UnmarshalEffects(const BYTE* pData, DWORD nCount, DWORD nRecordSize);
    DWORD MarshalEffects(std::vector<BYTE>& aOut, BOOL bOnlyPermanent);
    // Deletes the effects of an opcode from both lists.
    void RemoveEffectsOfOpcode(DWORD nOpcode);
    // Removes and deletes the first equipped effect matching one built the
    // same way; TRUE when one was found.
    BOOL RemoveMatchingEquippedEffect(const CGameEffect& cEffect);
    friend class CItem;

public:
    // ---- The item section: GameSpriteItemSection.cpp ----
    // The 80-byte slot table and the item records (a new array the caller
    // frees with delete[]; null for none) of the creature's items. Without
    // bAllItems a bag takes no record and an item stores refuse keeps its
    // index with a zero record.
    void MarshalItems(BYTE* pHeader, BYTE** ppItems, DWORD* pnItems, BOOL bAllItems);
    // Fills the equipment from a slot table and item records already
    // checked (every entry names a record): the fist, the items, the worn
    // items equipped and the weapon selected.
    void UnmarshalItems(const BYTE* pHeader, const BYTE* pItems, DWORD nItems, CGameSprite* pSprite);

    // ---- Records in areas, saved games and messages: GameSpriteRecords.cpp ----
    // Takes what its area record gives a creature built from the record's
    // file: the times talked to, the dialog and scripts that replace the
    // file's, and the script name.
    void UnmarshalAreaCreature(const CAreaFileCreature& cRecord);
    // Its area record as it stands (a place more than 100 pixels outside
    // the area is brought to that margin), with its creature file beside it
    // for the area writer (which sets the file's offset and size in the
    // record).
    void MarshalAreaCreature(CAreaFileCreature& cRecord, std::vector<BYTE>& aFile);
    // The most an object-add body may take.
    static constexpr DWORD STATICBUFFERSIZE_CGAMESPRITE = 128;
    // Its saved-game record, with its creature file beside it for the game
    // record's writer (which sets the file's offset and size in the
    // record). bNoArea marks the record as not in an area; a party member
    // without an area always is.
    void MarshalSaveCharacter(CGameSaveCharacter& cRecord, std::vector<BYTE>& aFile, BOOL bNoArea);
    // Takes a saved-game record into a creature built from its file: quick
    // buttons, statistics and sound set always; with bRestore its area,
    // place and selection, the repairs of damaged values and the spell
    // slots. FALSE (logged) when the record's area cannot be loaded: the
    // creature is then in no area.
    BOOL UnmarshalSaveCharacter(const CGameSaveCharacter& cRecord, BOOL bRestore, BOOL bProgress);
    // A quick spell button for the ready copies of a spell; an empty name
    // leaves the button as it is.
    void BuildQuickSpellButton(const CResRef& cSpell, CButtonData& cButton);
    // A quick weapon or item button for an item's ability; a slot or
    // ability that names nothing usable leaves the button as it is.
    void SetQuickSlotFromSave(SHORT nSlot, SHORT nAbility, CButtonData& cButton);
    // The body that announces the creature in its area to the other
    // players, in pBuffer (STATICBUFFERSIZE_CGAMESPRITE bytes): its resource
    // name and its area's name as counted texts, its position and its start
    // allegiance. FALSE (nSize 0) outside every area.
    BOOL MarshalPlacement(BYTE* pBuffer, DWORD& nSize);
    // Reads such a body as another player sent it; FALSE for a body that is
    // cut short, longer than its fields, whose area name is empty, or whose
    // names are longer than a resource name or hold a zero byte.
    static BOOL UnmarshalPlacement(const BYTE* pData, DWORD nSize, CResRef& cResRef, CResRef& cArea, POINT& pt,
                                   BYTE& nAllegiance);

    // ---- The scripted object, its specifiers and its stored fields: GameSprite.cpp ----
    LONG GetTargetId() override { return m_targetId; }
    // The pointer is over a present, living, active creature that is not an
    // invisible enemy: inside its selection rectangle, or on its figure as it
    // is drawn for the party.
    BOOL IsOver(const POINT& pt) override;
    // The drag rectangle, one pixel wider and higher, meets the selection
    // rectangle.
    BOOL IsInRect(const RECT& rect) override;
    // In the front list (or lying in place), in an area, at a point.
    BOOL IsInArea() override;
    const BYTE* GetVisibleTerrainTable() override { return m_visibleTerrainTable; }
    const BYTE* GetHearingTerrainTable() override { return m_terrainTable; }
    // Always while it looks for the invisible (actions 8, 137, 198); else
    // by its statistics.
    BOOL CanSeeInvisible() override;
    // Sets the creature's specifier, and its live and start specifiers when
    // the flags say so.
    virtual void SetAITypeAll(const CAIObjectType& cType, BOOL bLive, BOOL bStart);
    // The live general byte into the current and the start specifiers.
    virtual void SyncGeneral();
    // The start specifier back into the current and the live ones; the live
    // one keeps its general byte.
    virtual void ResetAIType();
    // The creature's own script variables (scope "LOCALS").
    CVariableHash* GetLocalVariables() { return m_pLocalVariables; }
    // Current hit points, as the base statistics keep them.
    SHORT GetBaseHitPoints() const;
    void SetBaseHitPoints(SHORT nHitPoints);
    // The creature-file flags word.
    DWORD GetBaseFlags() const;
    // The state flags as the base statistics keep them.
    DWORD GetBaseState() const;
    void SetBaseState(DWORD nState);
    // The creature's own reputation and its morale, as the base statistics
    // keep them.
    WORD GetBaseReputation() const;
    BYTE GetMorale() const;
    // Non-zero while the creature is deactivated (its base statistics keep
    // the flag).
    BYTE GetDeactivated() const {
        return m_baseStats[CGAMESPRITE_BASESTATS_DEACTIVATED - CGAMESPRITE_BASESTATS_FILE_OFFSET];
    }
    BOOL IsAlive() const { return (m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) == 0; }
    // The seven colour values the animation and the worn items use.
    const BYTE* GetColorRangeValues() const { return &BaseStat(CGAMESPRITE_BASESTATS_COLORS); }
    // The byte of the stored record at that file offset (the record's header
    // is not kept, so offsets below it do not exist).
    BYTE& BaseStat(int nFileOffset) { return m_baseStats[nFileOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET]; }
    const BYTE& BaseStat(int nFileOffset) const { return m_baseStats[nFileOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET]; }
    // The creature resource it was made from (upper case, at most eight
    // characters).
    void SetResRef(const CResRef& cName);
    const CResRef& GetResRef() const { return m_resRef; }
    // Moves a creature of the game's global list into the named area at a
    // point: within its own area it jumps there; an area that is not loaded
    // takes it when it loads. A creature kept with its area does not move.
    // A selected creature leaving its area is unselected; a point in a
    // loaded area is kept on its map.
    void MoveGlobalToArea(const CResRef& cArea, const POINT& pt);
    // The creature enters (1) or leaves (0) a store: the count of party
    // members in stores follows, between 0 and the party's size.
    void SetInStore(BYTE bInStore, BYTE bLeaveScreen);
    // The party members in stores now.
    static LONG GetInStoreCount() { return s_nInStore; }
    // A new game starts with nobody in a store.
    static void ResetInStoreCount() { s_nInStore = 0; }

private:
    // The party members in a store, shared by every creature.
    static LONG s_nInStore;

public:
    // ---- Equipping: GameSpriteEquipping.cpp ----
    // Equips the worn slots, the selected weapon and the launcher its
    // ability needs; UnequipAll takes them off in the same order.
    void EquipAll();
    // Every timed effect goes, with no exception; taking the items off and
    // on again then rebuilds what they give.
    void ClearEffectsAndReequip();
    void UnequipAll(BOOL bProcessNow);
    // One worn slot 0..9; any other slot does nothing.
    void EquipItem(SHORT nSlot);
    // A worn slot, or the selected weapon's slot (with its launcher);
    // anything else does nothing.
    void UnequipItem(SHORT nSlot);
    // The launcher an ability needs among the weapon slots, and its slot
    // (0 when none); null when none is needed or there.
    CItem* GetLauncher(const CItemAbility* pAbility, SHORT& nSlot);
    // Selects the fullest quiver slot whose ammunition this launcher shoots;
    // the fist when none fits.
    void SelectAmmunitionForLauncher(CItem* pLauncher);
    // The ammunition slot whose stack the launcher shoots and that holds the
    // most; -1 when none does.
    SHORT FindAmmunitionFor(const CItem* pLauncher) const;

private:
    // The launcher of the selected weapon's selected ability, and its slot.
    CItem* GetSelectedLauncher(SHORT& nSlot);

public:
    // ---- Items and bags: GameSpriteItems.cpp ----
    // Names are resource names, without regard to case.
    // The slot of the (n + 1)-th item of that name (n 0 or less: the first)
    // among the 39 slots, or among the creature's own 18 with bPersonalOnly;
    // -1 when there are fewer.
    SHORT FindItemSlot(const CString& sName, SHORT n, BOOL bPersonalOnly);
    // How many items of that name the slots hold: a stack counts its size,
    // any other item 1; bags are not opened.
    WORD CountItem(const CString& sName);
    // The weight of everything carried, stacks by their size.
    DWORD GetInventoryWeight();
    // The backpack's occupied slots, and its size (always 16).
    void CountBackpackItems(SHORT& nCount, SHORT& nSize);
    // The slot of the bag at which the creature's bags, in slot order, hold
    // n items of that name in all (n below 2 counts as 1); -1 when they hold
    // fewer. With bIdentifiedOnly only identified items count.
    SHORT FindItemInBags(const CString& sName, SHORT n, BOOL bIdentifiedOnly);
    // Takes up to nCount units of that item out of the bags in slot order
    // (nSlot -1), or out of the bag in nSlot; the number taken.
    SHORT RemoveItemFromBags(const CString& sName, SHORT nCount, SHORT nSlot);
    // The first item of that name in a bag, taken out (the caller owns it);
    // null when no bag holds one.
    CItem* TakeItemFromBags(const CString& sName);
    // Whether the creature carries a bag or an item stores refuse, which
    // keeps a character from being exported.
    BOOL HasNonExportableItem();

    // ---- Items out: GameSpriteItemsOut.cpp ----
    // Drops its droppable items (with bOnlyKept only those that stay with
    // the party), but those named sKeep, and its gold as coins into the
    // ground pile at its feet; the fist is selected. -2 when no pile can be
    // had, else -1. Actions 119 and 251.
    virtual SHORT DropInventoryItem(BOOL bOnlyKept, const CString& sKeep);
    // Action 9: the first item of the action's first string, from a slot or
    // else a bag, into the ground pile. An item from a bag that may not be
    // dropped goes back to the creature.
    SHORT DropItemByName();
    // A droppable item of a slot (never the fist) into the ground pile; -2
    // for no slot or no pile.
    SHORT DropSlotItem(SHORT nSlot);
    // An item taken out of a bag into the ground pile (taken over); -2 for
    // none.
    SHORT DropItem(CItem* pItem);
    // Action 224: every droppable item to the first member, from the last
    // slot down, with an empty slot; with nobody's room they stay. -1.
    SHORT GiveItemsToParty();

    // ---- Weapon choice and charges: GameSpriteWeapons.cpp ----
    // Makes that slot and ability the selected weapon (and the current
    // item), taking the old weapon and its launcher off and putting the new
    // ones on; falls back to the old weapon (bFallBack) or the fist when the
    // slot holds nothing usable.
    void SelectWeaponAbility(BYTE nSlot, BYTE nAbility, BOOL bRefuseCursed, BOOL bFallBack);
    // After a use of an ability whose count the caller lowered: TRUE when
    // it was used up (and the item vanished or changed) or the slot or
    // ability was bad, FALSE while it has charges or unlimited use.
    BOOL UseItemCharge(SHORT nSlot, SHORT nAbility);
    // Selects the fullest quiver this launcher shoots, else the best melee
    // weapon; -1.
    SHORT EquipAmmunitionForLauncher(CItem* pLauncher);
    virtual SHORT EquipMostDamagingMelee();
    virtual SHORT EquipRangedWeapon();

private:
    // Equips what a slot and ability name (the arrows a launcher finds, by
    // a nested selection, bRecursed); FALSE when they cannot be used.
    BOOL EquipWeaponChoice(BYTE nSlot, BYTE nAbility, BOOL bCheckRemovable, BOOL& bRecursed);

public:
    // ---- Weapon modifiers: GameSpriteWeaponModifiers.cpp ----
    // The selected weapon (main hand) and a weapon in the shield slot (off
    // hand) add their to-hit and damage bonuses and change the number of
    // attacks; a shield there is no weapon.
    void ApplyWeaponModifiers();
    // One hand; nothing for a null item.
    void ApplyHandWeaponModifiers(CItem* pItem, BOOL bOffHand);
    // A number of attacks (1..5 whole, 6..10 half steps: 6 one in two
    // rounds, 7 three in two...) changed by nChange, a negative change being
    // a half attack of that size; never more than 5 whole attacks.
    static SHORT AddAttacks(SHORT nAttacks, SHORT nChange);

    // ---- Proficiencies: GameSpriteProficiencies.cpp ----
    // Bits 0 to 2 of a proficiency byte 0..14; 0 for any other index.
    BYTE GetProficiency(SHORT nIndex) const;
    // Bits 0 to 2 (the stars in use) and bits 3 to 5 (the stars kept for a
    // dual class's other part) of a proficiency byte 0..14; any other index,
    // and stars above 7, change nothing.
    void SetProficiency(SHORT nIndex, BYTE nStars);
    void SetKeptProficiency(SHORT nIndex, BYTE nStars);
    BYTE GetKeptProficiency(SHORT nIndex) const;
    // The current and the kept stars of a category change places; a
    // category outside 0..14 changes nothing.
    void SwapProficiency(SHORT nIndex);
    // SwapProficiency for every category.
    void SwapAllProficiencies();
    // The current stars become the larger of the current and the kept, and
    // the kept ones are cleared; a category outside 0..14 changes nothing.
    void RestoreProficiency(SHORT nIndex);
    // RestoreProficiency for every category.
    void RestoreAllProficiencies();
    // The proficiency with an item's weapon category.
    SHORT GetWeaponProficiency(const CItem* pItem) const;

    // ---- Spell lists: GameSpriteSpells.cpp ----
    // Levels count from 0: priest 0..6, wizard 0..8, innate 0.
    CKnownSpell* GetKnownSpellPriest(SHORT nLevel, SHORT n);
    CKnownSpell* GetKnownSpellMage(SHORT nLevel, SHORT n);
    CKnownSpell* GetKnownSpellInnate(SHORT nLevel, SHORT n);
    CMemorizedSpell* GetMemorizedSpellPriest(SHORT nLevel, SHORT n);
    CMemorizedSpell* GetMemorizedSpellMage(SHORT nLevel, SHORT n);
    CMemorizedSpell* GetMemorizedSpellInnate(SHORT nLevel, SHORT n);
    // Memorises a copy (not ready) of known spell n; its position in the
    // memorised list goes to nIndex. FALSE when the level has no record or
    // is full, or there is no known spell n.
    BOOL MemorizeSpellPriest(SHORT nLevel, SHORT n, SHORT& nIndex);
    BOOL MemorizeSpellMage(SHORT nLevel, SHORT n, SHORT& nIndex);
    BOOL MemorizeSpellInnate(SHORT nLevel, SHORT n, SHORT& nIndex);
    BOOL UnmemorizeSpellPriest(SHORT nLevel, SHORT n);
    BOOL UnmemorizeSpellMage(SHORT nLevel, SHORT n);
    BOOL UnmemorizeSpellInnate(SHORT nLevel, SHORT n);
    // The position of the first known spell of that name; -1 when absent.
    SHORT FindKnownSpellPriest(const CResRef& cName, SHORT nLevel);
    SHORT FindKnownSpellMage(const CResRef& cName, SHORT nLevel);
    SHORT FindKnownSpellInnate(const CResRef& cName, SHORT nLevel);
    // Adds a spell to a known list once (TRUE whether or not it was there).
    BOOL AddKnownSpellPriest(const CResRef& cName, SHORT nLevel);
    BOOL AddKnownSpellMage(const CResRef& cName, SHORT nLevel);
    BOOL AddKnownSpellInnate(const CResRef& cName, SHORT nLevel);
    BOOL RemoveKnownSpellPriest(const CResRef& cName, SHORT nLevel);
    BOOL RemoveKnownSpellMage(const CResRef& cName, SHORT nLevel);
    BOOL RemoveKnownSpellInnate(const CResRef& cName, SHORT nLevel);
    // Sets how many spells a level may hold, making its record when needed.
    void SetMemorizationLevelPriest(SHORT nLevel, WORD nMax);
    void SetMemorizationLevelMage(SHORT nLevel, WORD nMax);
    void SetMemorizationLevelInnate(SHORT nLevel, WORD nMax);
    // The record of a level; null when it has none or the level is none.
    CMemorizationLevel* GetMemorizationLevel(WORD nType, SHORT nLevel);
    // One more ready use of an innate ability, when its spell exists.
    void AddInnateSpell(const CResRef& cName, BOOL bFeedback);
    // Takes an innate ability away with every copy of it.
    void RemoveInnateSpell(const CResRef& cName);
    // Enables the class-bound innate abilities of the classes the creature
    // has and disables the others.
    void CheckClassSpells();
    // Trims a memorised level by n entries, the spent copies first.
    void AdjustMemorizationMage(SHORT nLevel, SHORT n);
    void AdjustMemorizationPriest(SHORT nLevel, SHORT n);
    // Entries of the known innate list whose name is that one byte for byte.
    SHORT CountKnownSpellInnate(const CResRef& cName);
    // Every memorised first-level wizard spell gone, the known ones kept.
    void UnmemorizeMageLevel1();
    // Its kit word (creature file offset 0x246).
    WORD GetKit() const;
    // The level at which it casts the spell, 0 to 255: its priest or wizard
    // casting level for spells of those types, its average level for any
    // other; 1 without a spell.
    SHORT GetCasterLevel(CSpell* pSpell);

private:
    // The family members the typed spell operations pass their lists to.
    CMemorizationLevel*& LevelSlot(WORD nType, SHORT nLevel);
    CTypedPtrList<CPtrList, CKnownSpell*>* KnownList(WORD nType, SHORT nLevel);
    CTypedPtrList<CPtrList, CMemorizedSpell*>* MemorizedList(WORD nType, SHORT nLevel);
    CMemorizationLevel* LimitRecord(WORD nType, SHORT nLevel);
    BOOL MemorizeSpell(WORD nType, SHORT nLevel, SHORT n, SHORT& nIndex);
    BOOL UnmemorizeSpell(WORD nType, SHORT nLevel, SHORT n);
    SHORT FindKnownSpell(WORD nType, const CResRef& cName, SHORT nLevel);
    BOOL AddKnownSpell(WORD nType, const CResRef& cName, SHORT nLevel);
    BOOL RemoveKnownSpell(WORD nType, const CResRef& cName, SHORT nLevel);
    void SetMemorizationLevel(WORD nType, SHORT nLevel, WORD nMax);
    void AdjustMemorization(WORD nType, SHORT nLevel, SHORT n);
    // Every spell entry and memorisation record freed.
    void ClearSpells();

public:
    // ---- Class and level rules: GameSpriteClassRules.cpp, GameSpriteSpellSlots.cpp ----
    // What the rule tables add to derived statistics just rebuilt from the
    // base statistics and the effects: armour, thief skills, lore, wisdom
    // spells, constitution hit points, the experience cap and the level-up
    // notice of a party member, and the weapon modifiers. Nothing while the
    // creature file is read. The constitution's hit points follow the
    // bonus's change only, so passes can be repeated.
    void ApplyClassTables();
    // The class abilities of the levels gained since cOld (the derived
    // statistics before the change): granted, or put back when missing. A
    // class outside 1..18 from data grants nothing (logged).
    void GrantClassAbilities(const CDerivedStats& cOld);
    // The wizard and priest slots of every level from the rule tables for
    // the creature's classes and levels, then the class abilities gained
    // since cOld.
    void ComputeSpellSlots(const CDerivedStats& cOld);
    // Every priest spell of the levels the creature can memorise that its
    // classes and alignment allow.
    void LearnPriestSpells();
    SHORT GetTurnUndeadLevel();
    SHORT GetBackstabMultiplier();
    LONG GetLayOnHandsAmount();
    // 1 to 4.
    SHORT GetNumQuickWeaponSlots();
    // Percent; 100 while the creature searches (modal state 2).
    SHORT GetSecretDoorSearchChance();

private:
    // A class test of one of the creature's specifiers, answered from its
    // own flags and levels; and the dual-class pair of a specifier.
    BOOL HasClass(const CAIObjectType& cType, BYTE nClass) const;
    void GetDualClassesOf(const CAIObjectType& cType, BYTE& nNewClass, BYTE& nOldClass) const;

public:
    // ---- Casting: GameSpriteCast.cpp and GameSpriteCast{Chant,Lists,Status,Fallen}.cpp ----
    // Actions 31 and 191 at an object, 95 and 192 at the action's point: walk
    // into range, turn, wait for the casting cycle, chant, hold the casting
    // time and release the spell's projectile; 31 and 95 spend a memorised
    // copy. Action statuses.
    SHORT CastSpellAtObject(CGameObject* pTarget);
    SHORT CastSpellAtPoint();
    // The steps both share; bAtPoint casts at the current action's point.
    SHORT CastSpell(CGameObject* pTarget, BOOL bAtPoint);
    // A lasting effect of the opcode the creature sends itself.
    void PostSelfEffect(WORD nOpcode);
    // Launches m_pCurrentProjectile at the target (or the point with an
    // invalid id), here and on the other machines; it is no longer held.
    void FireCurrentProjectile(WORD nProjectile, LONG nTargetId, const POINT& ptTarget);
    // An ability for the caster level exists and the point lies within its
    // range (search cells, plus 2).
    BOOL IsInSpellRange(CSpell* pSpell, const POINT& pt);
    // The chant, the glow sound and effect and the casting features at the
    // start of a cast; the release sound shortly before the release.
    void PlayCastingChant(CSpell* pSpell, const CSpellAbility* pAbility, const POINT& ptTarget);
    void PlayCastingSound(CSpell* pSpell, const CSpellAbility* pAbility);
    // The step (15 pixels long) from the creature toward a point other than
    // its position.
    void GetVectorToward(POINT& ptOut, const POINT& pt);
    // The name of the spell that the current action casts or spends.
    CString GetActionSpellName() const;
    // Uses up the first ready memorised copy of the spell: -1, or -2 when
    // there is none (levels 1-7 priest, 1-9 wizard, any innate). With
    // bCasting a disabled spell type has no copy either.
    SHORT SpendMemorizedSpell(const CString& sSpell, BOOL bCasting = FALSE);
    // Whether a memorised copy of the spell, of any kind and level, is ready
    // to cast.
    BOOL HasMemorizedSpell(const CResRef& cSpell);
    // Action 147.
    SHORT SpendActionSpell();
    // Every memorised and known spell of a kind gone; every memorised copy
    // ready again; every memorised copy gone, the known ones kept.
    void ForgetAllMageSpells();
    void ForgetAllPriestSpells();
    void ForgetAllInnateSpells();
    void RefreshMemorizedMageSpells();
    void RefreshMemorizedPriestSpells();
    void RefreshMemorizedInnateSpells();
    void UnmemorizeAllMageSpells();
    void UnmemorizeAllPriestSpells();
    void UnmemorizeAllInnateSpells();
    // The status triggers a creature answers itself (its spells, talk
    // count, weapon and reach, order lock, saved values, and a named
    // creature's alignment, class, kit and modal state); the base answers
    // the others.
    LONG EvaluateStatusTrigger(const CAITrigger& cTrigger) override;
    // A ready memorised copy of the spell that the creature may cast now.
    BOOL HasSpellReady(const CString& sName);
    // The selected weapon has an ability that can be used, and it reaches a
    // creature in sight.
    BOOL IsSelectedWeaponUsable();
    BOOL IsInWeaponReach(CGameObject* pTarget);
    void CheckFallenStatus();
    // After a party reputation change: a paladin or ranger whose reputation
    // fell too low loses its class.
    void CheckReputationFall();

    // ---- Item use: GameSpriteItemUse.cpp ----
    // Action 34 at an object and 97 at the action's point: an ability of an
    // item the creature carries (by name in the first string, else by slot
    // in the first number; the ability by the second), walked into range,
    // turned to, launched after the casting cycle, a charge spent.
    SHORT UseItemAbilityOnObject(CGameObject* pTarget);
    SHORT UseItemAbilityOnPoint();
    SHORT UseItemAbility(CGameObject* pTarget, BOOL bAtPoint);
    // The item the action names, remembered with its slot; null for none.
    CItem* FindActionItem();

    // ---- Action-bar buttons: GameSpriteButtons.cpp ----
    // Every list is new, of new records: the caller deletes the records and
    // the list.
    static constexpr SHORT BUTTONS_SPELLS = 2;
    static constexpr SHORT BUTTONS_ITEMS = 3;
    static constexpr SHORT BUTTONS_INNATES = 4;
    static constexpr SHORT BUTTONS_SPECIAL = 6;
    // Ability locations an item or spell ability offers itself in.
    static constexpr WORD LOCATION_WEAPON = 1;
    static constexpr WORD LOCATION_SPELL = 2;
    static constexpr WORD LOCATION_ITEM = 3;
    static constexpr WORD LOCATION_INNATE = 4;
    // The buttons of one bar list: BUTTONS_SPELLS, _ITEMS, _INNATES or
    // _SPECIAL; empty for any other kind. bFirstOnly stops after the first
    // button (the special list ignores it).
    CButtonDataList* GetSpellButtons(SHORT nKind, BOOL bFirstOnly);
    // The abilities of the item in a slot offered in that location (nAbility
    // -1: all of them); a launcher lists its ammunition instead.
    CButtonDataList* GetItemAbilityButtons(SHORT nSlot, WORD nLocation, SHORT nAbility);
    // The first of those buttons into cButton; FALSE, cButton untouched,
    // when there is none. The rest are not made.
    BOOL GetFirstItemAbilityButton(SHORT nSlot, WORD nLocation, SHORT nAbility, CButtonData& cButton);
    // Always empty: the creature keeps no buttons of its own for items.
    CButtonDataList* GetItemButtons();
    // Quick weapon button n (0..3): the created weapon while slot 34 holds
    // one; an empty button reads, and is kept, as the fist.
    void GetQuickWeaponButton(SHORT buttonNum, CButtonData& cButton);
    // The current item slot and ability as a button.
    void GetCurrentItemButton(CButtonData& cButton);
    // The weapon slot holding the launcher the ability of the item in nSlot
    // needs; -1 when none is needed or there.
    SHORT GetLauncherSlot(SHORT nSlot, SHORT nAbility);
    // Whether a ranged ability or ammunition can be used with that launcher,
    // or with whatever the weapon slots hold when pLauncher is null.
    BOOL CheckLauncher(const CItemAbility* pAbility, const CItem* pLauncher);

private:
    // The button of ability nAbility of the item in nSlot.
    CButtonData* MakeItemButton(const CItem& cItem, SHORT nSlot, SHORT nAbility, const CItemAbility& cAbility);
    // The item ability buttons, stopping after the first when bFirstOnly.
    CButtonDataList* ItemAbilityButtons(SHORT nSlot, WORD nLocation, SHORT nAbility, BOOL bFirstOnly);
    CButtonDataList* GetItemUseButtons(BOOL bFirstOnly);
    CButtonDataList* GetMemorizedSpellButtons(SHORT nKind, BOOL bFirstOnly);

public:
    // ---- Quick slots and button use: GameSpriteQuickSlots.cpp ----
    // The quick buttons that use the button's ability (kind, slot, ability
    // and spell name) change their count by nChange; spent ones, or all of
    // them with bReset, become empty. Only for creatures of the game.
    void AdjustQuickSlotCount(const CButtonData& cButton, SHORT nChange, BOOL bReset);
    const CButtonData& GetQuickSpellButton(SHORT buttonNum);
    const CButtonData& GetQuickItemButton(SHORT buttonNum);
    void SetQuickWeaponButton(SHORT buttonNum, const CButtonData& cButton);
    void SetQuickSpellButton(SHORT buttonNum, const CButtonData& cButton);
    void SetQuickItemButton(SHORT buttonNum, const CButtonData& cButton);
    // Sets the game's targeting for the current button's target word; FALSE
    // when nothing is to be picked (the creature itself, or nothing).
    BOOL BeginButtonTargeting();
    // Each makes a button current; unless bSelectOnly, an ability aimed at
    // the creature itself is queued at once as a player order.
    void MakeQuickSpellCurrent(SHORT buttonNum, BOOL bSelectOnly);
    void MakeQuickItemCurrent(SHORT buttonNum, BOOL bSelectOnly);
    void MakeItemButtonCurrent(const CButtonData& cButton, BOOL bSelectOnly);
    void MakeSpellButtonCurrent(const CButtonData& cButton, BOOL bSelectOnly);
    // The same for the bar's special buttons, which start at once for target
    // words 5 and 6.
    void UseButton(const CButtonData& cButton, BOOL bSelectOnly);
    // The spell of a spell key becomes the current button, at the level of
    // the creature's first class.
    void PrepareSpellFromKey(const CResRef& cSpell);
    // A spell of the quick-spell keys is cast as a quick spell: the button
    // of the spell becomes current and a spell on the creature itself is
    // queued at once. FALSE, nothing changed, when no copy of it is
    // memorised.
    BOOL UseQuickButton(const CResRef& cSpell);
    // Quick weapon n becomes the weapon; choosing the one in hand again (or
    // holding a created weapon) asks the player what to attack.
    void SelectQuickWeapon(SHORT buttonNum);
    // The name of quick item n follows its item (identified or not).
    void UpdateQuickItemName(SHORT buttonNum);
    // Empties the quick spells of that name (with bPartial: whose name holds
    // it) of the one selected creature.
    void RemoveQuickSpellEntries(const CString& sSpell, BOOL bPartial);
    // A player order: the queue cleared, the order held, the action first.
    void QueuePlayerOrder(const CAIAction& cAction);

private:
    // A quick button number is the caller's to keep in range.
    static void AssertQuickWeapon(SHORT buttonNum);
    static void AssertQuickSpell(SHORT buttonNum);
    static void AssertQuickItem(SHORT buttonNum);
    // Steps 4 and 5 of starting a button aimed at the creature itself.
    void QueueSelfAction(SHORT nActionId);

public:
    // ---- The AI driver: GameSpriteAIDriver.cpp ----
    // The driver, the start of actions and the dispatch run on the update
    // thread, the creature held by its caller.
    // The creature's turn each tick: multiplayer copies, the cut-scene
    // walking speed, death, morale, the pause facing a clicker, the timers,
    // the forced states, the script pass, the effect pass and the current
    // action (one step, or a run of instant steps, at most
    // MAX_INSTANT_STEPS of them).
    void ProcessAI() override;
    // One step of the current action and what its status makes of it; with
    // bIdleSequence a creature idle for long takes its idle sequence.
    void ProcessActionStep(BOOL bIdleSequence);
    // The script pass, unless the creature panics, waits for its queue, a
    // cut scene runs, or its scripts are suspended or switched off.
    virtual void ProcessScriptsIfAllowed();
    // Plays a sound at the creature here, and has every other player play it.
    virtual void PlaySoundForAll(const CResRef& cSound);
    // The failure of the creature's morale with a roll 0..99: below 10 it
    // stops where it stands (action 24), below 90 it runs away (184), both
    // panicking; else it goes berserk (124). The action replaces its queue.
    void BreakMorale(LONG nRoll);
    // Whether the driver runs an action several times a tick: its id is in
    // the rule tables' "Instant" list, but in a session never 110 (leaving
    // for another area, which waits for the host).
    static BOOL IsInstantAction(SHORT nId, BOOL bSession);
    // Steps of instant actions the driver runs in one tick at most: an
    // instant action that queues itself again would otherwise hold the
    // update thread for ever (logged once when cut).
    static constexpr int MAX_INSTANT_STEPS = 64;
    // Whether the creature can take orders now. Unless bAnyController, one
    // that another machine controls cannot.
    BOOL CanAcceptOrders(BOOL bAnyController);
    // The animation's move scale, and the per-tick step toward the current
    // step point worked out again with it.
    void ChangeMoveScale(BYTE nScale);

private:
    void UpdateCutSceneSpeed(CVntGame* pGame);
    void RecomputeMotionStep();
    void ProcessPausedTick(BOOL bSession);
    void ProcessAbsentTick(BOOL bSession);
    void ProcessPresentTick(CVntGame* pGame);
    void ProcessEffectsAndActions(BOOL bSession);
    void RunDeadActionLoop(BOOL bSession);
    void RunInstantSteps(BOOL bIdleSequence, BOOL bSession, BOOL bFirstByListAlone);
    BOOL FacingPauseHolds();
    void RecoverMorale();
    BOOL ApplyForcedStates();
    BOOL EndForcedState();
    void RunScriptPassIfDue();
    BOOL IsOnScreen();

public:
    // ---- Starting and clearing actions: GameSpriteActionStart.cpp ----
    // The order delay an order through the action bar gives: so many ticks
    // without a script pass.
    static constexpr SHORT ORDER_SCRIPT_DELAY = 75;
    // Makes a copy of the action the current one and resets the state one
    // action keeps: path, swing and casting state, the target and its
    // marker, the modal state (most actions end it), the announced action.
    void SetCurrAction(const CAIAction& cAction) override;
    // Closes the world screen's container panel when it shows the container
    // this creature opened.
    void CloseOwnContainerPanel();
    // Drops the queue, the pending triggers and the current action; with
    // bShowStanding the creature takes its standing sequence.
    void ClearAllActions(LONG bShowStanding) override;
    // Records the target (null for none), moving a selected party member's
    // marker hold from the old target to the new one.
    void SetTarget(CGameObject* pTarget) override;

    // ---- The dispatch: GameSpriteDispatch.cpp, GameSpriteOrderCases.cpp ----
    // The dispatch: one step of the current action by its id, inline or by
    // its body; ids the creature has no case for go to the scripted base.
    SHORT ExecuteAction() override;
    // The destination marker for an action and the queue behind it (posNext
    // null: none).
    void SetDestinationMarker(const CAIAction& cAction, POSITION posNext);
    // The same while paused, and the target's marker hold given back.
    void UpdateOrderMarkers(const CAIAction& cAction, POSITION posNext);

private:
    BOOL ExecuteCreatureCase(SHORT nId, SHORT& nStatus);
    BOOL ExecuteOrderCase(SHORT nId, SHORT& nStatus);
    SHORT StartDialogWithLiving();
    void SetPostDialog();

public:
    // ---- Target resolution and small helpers: GameSpriteTargets.cpp ----
    // The current action's target, shared for the update thread (or held
    // exclusively), pinned to the object found, with the target markers kept;
    // null when none is found or it is protected against this creature.
    CGameObject* GetActionTargetShare();
    CGameObject* GetActionTargetDeny();
    // The same for a given specifier, shared, without pinning.
    CGameObject* GetObjectShareMarked(const CAIObjectType& cSpecifier);
    // Gives an object back; 0 and nothing done for null.
    BYTE ReleaseTargetShare(CGameObject* pObject);
    BYTE ReleaseTargetDeny(CGameObject* pObject);
    // A dialog action (8, 137, 139, 198) ends and every machine clears the
    // creature's path; any other action goes on.
    void EndDialogAction();
    // FALSE (and the weapon identified) when the selected weapon refuses to
    // be changed.
    BYTE CanChangeWeapon();
    SHORT NoAction() { return ACTION_DONE; }

private:
    // The resolvers' common part: markers, the target id, the pin of the
    // action's target (null: none) and the protection rule.
    CGameObject* ResolveTarget(CGameObject* pObject, BOOL bDeny, CAIObjectType* pPin);

public:
    // ---- Feedback: GameSpriteFeedback.cpp ----
    // (update thread, the creature held by its caller)
    // Feedback lines other code raises by their ids.
    static constexpr WORD FEEDBACK_TO_HIT = 4;
    static constexpr WORD FEEDBACK_TRAP_DISARMED = 10;
    static constexpr WORD FEEDBACK_NO_PATH = 14;
    static constexpr WORD FEEDBACK_NO_PATH_TO_OBJECT = 15;
    static constexpr WORD FEEDBACK_MORALE_PANIC = 18;
    static constexpr WORD FEEDBACK_MORALE_RUN = 19;
    static constexpr WORD FEEDBACK_MORALE_BERSERK = 20;
    static constexpr WORD FEEDBACK_MODAL_ENDED = 23;
    static constexpr WORD FEEDBACK_ABILITY_GAINED = 36;
    static constexpr WORD FEEDBACK_PARTY_MOVED = 38;
    static constexpr WORD FEEDBACK_SPELL_SLOTS = 56;
    static constexpr WORD FEEDBACK_PROTECTED_FROM = 58;
    // Reports a game event of the creature as a line for the players,
    // by id (1..59) and up to three values and a string reference, as the
    // feedback option allows; ids without a line show nothing.
    void FeedBack(WORD nFeedbackId, SHORT nValue1, SHORT nValue2, SHORT nValue3, LONG nStrRef, LONG nSpare);

    // ---- Taking effects and the effect pass: GameSpriteAddEffect.cpp, GameSpriteEffectPass.cpp ----
    // Takes over an effect and decides whether it takes hold: nothing while
    // the creature is enclosed in the sphere, a one-shot protection may
    // refuse it (and is used up), a creature whose specifier was never set
    // takes none, then the effect's own probability, immunity and save test
    // (which bForce overrules). An accepted effect goes to the equipped list
    // (any nList but LIST_TIMED, or an effect that lasts while its item is
    // worn) or the timed list; with bApplyNow it is applied at once (an
    // effect that ends with that is deleted, never listed) and, while the
    // clock stands, the effect pass runs. The effect is the creature's (or
    // deleted) after the call.
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bForce, LONG bApplyNow) override;
    // Rebuilds the derived state from the base statistics and the effect
    // lists when due (once a second, or at once after a change): 0 for a
    // creature another player controls, 1 when a pass is already running
    // (it is counted and run after, at most five more), else the result of
    // the last evaluation (1 without one).
    LONG ProcessEffectList();
    // One evaluation of both lists, again while a list asks for another
    // pass (at most MAX_LIST_PASSES, logged once when cut).
    LONG ApplyEffectLists();
    static constexpr int MAX_LIST_PASSES = 16;
    // Whether an effect of either list is due.
    BOOL IsEffectDue();
    // The persistent effects, nCount ticks on; 1.
    LONG UpdateEffectSteppers(LONG nCount);
    // One of the fourteen states an opcode-242 effect gives (3: the sphere).
    BOOL GetOverlayState(int nType) const;
    // The byte of a display-state kind 0..22 (the visuals of states the
    // other players are told of); 0 for any other kind.
    BYTE GetDisplayState(int nKind) const;
    void SetDisplayState(int nKind, BYTE nValue);
    // The display-state kinds 0..22 that the evaluated state still holds,
    // bit n for kind n (a kind's byte may lag until the next evaluation
    // sends it away). One pass over the state: the creature update reads
    // them for every creature it sends.
    DWORD HeldDisplayStates() const;
    // The weight carried and the allowance of the creature's strength.
    void CarriedWeight(DWORD& nWeight, DWORD& nAllowance);

private:
    LONG RunSecondOfEffects();
    LONG Reevaluate(BOOL bPartyMember, DWORD nWeight, DWORD nAllowance);
    void SendEndedDisplayStates();
    void UpdateAlliance(CVntGame* pGame);
    void ApplyIntoxicationAndFatigue(CVntGame* pGame);
    void TrimMemorisation(const WORD* pWizardSlots, const WORD* pPriestSlots);

public:
    // ---- Save permission: GameSpriteSaveGate.cpp ----
    // A living hostile creature that is kept active refuses (16501), and so
    // does one whose scripts may not run or that is in a conversation
    // (16502).
    BOOL CanSaveGame(LONG& strRef) override;
    // FALSE for a death effect while the creature has minimum hit points.
    BOOL IsEffectAllowed(const CGameEffect* pEffect);

    // ---- Placement in an area: GameSpritePlacement.cpp, GameSpritePlacementServices.cpp ----
    // Takes the creature out of its area: its marks, counts, paths and
    // sounds. One that neither belongs to the game (m_bGlobal) nor has
    // m_bDeleteOnRemove cleared leaves the registry and deletes itself: the
    // caller must not use it afterwards. A global one keeps its position.
    void RemoveFromArea() override;
    // Moves the creature into an area at a point, facing a direction (taken
    // modulo 16), into the list its state and animation name; a creature in
    // another place leaves it first without being deleted.
    void EnterAreaAt(CGameArea* pArea, const POINT& pt, SHORT nFacing);
    // Places a creature that is in no area: its list, marks, counts, the
    // party's view, its movement sound, and the announcement to the other
    // players.
    void AddToArea(CGameArea* pNewArea, const POINT& pos, LONG posZ, BYTE listType) override;
    // Puts a newly built creature where the one it replaces stood (the
    // node already holds its id).
    void SetPosition(CGameArea* pArea, LONG x, LONG y, LONG nHeight, BYTE nListType, POSITION posVertList,
                     BYTE bCountedInDark);
    // Takes the creature out for a replacement: a global one is left at
    // (-1, -1) with its list entry; any other is deleted.
    void LeaveArea();
    // Between the front and the back list as the creature lies down or gets
    // up. TRUE when moved or nothing was to be done; FALSE when it already
    // stood there or the move waits for the area's next merge.
    BOOL MoveToBackList();
    BOOL MoveToFrontList();
    // Present by schedule and both further flags.
    BOOL IsPresent() const;
    BOOL IsPartyMember() const;
    // The occupancy mark on the search map, put in at the creature's cell
    // and taken out where it went in.
    void AddSearchMark();
    void RemoveSearchMark();
    // The announcing body of the records' MarshalPlacement in a buffer all
    // creatures share (the update thread alone announces them); null outside
    // every area.
    void MarshalPlacement(BYTE** ppBody, DWORD* pnSize);
    // Moves the creature at once with its mark and its view.
    void JumpToPoint(const POINT& pt, BOOL bMoveMarks);
    // Out of play in its area (1) or back (0): -1, also when nothing
    // changes; -2 for any other flag. The other players of a multiplayer
    // game hear of each change from the machine that controls it.
    SHORT SetDeactivated(BYTE nFlag);

private:
    // Placement's steps.
    void MarksIn();
    void MarksOut(BOOL bMarkerEntry);
    BOOL MakesMovementSounds();
    void StartMovementSound();
    void AddMarksByList(BYTE nListType);
    void RemoveMarksByList(BOOL bFrontAllowed);
    void CountIn(const POINT& pt);
    BOOL Announce();
    void SendPlacement();
    void LeaveCommon();
    BOOL EndInRegistry();
    void LeaveAllies();
    void SetHome(const POINT& pt, SHORT nFacing);

public:
    // ---- The tick: GameSpriteTick.cpp ----
    // The creature's tick, under exclusive access: control, fading, dice,
    // pending projectiles, schedule and expiry, its AI, removal on request,
    // markers, darkness, occupancy, sight, overlays, the bounce, turning and
    // the sequence step (walking). It may remove the creature from its
    // area, which may delete it.
    void AIUpdate() override;
    // Due by its id alone, whether the game runs or not: the tick keeps its
    // AI, its markers and its darkness running while the game is paused.
    BOOL IsProcessed(BOOL bTimerRunning, DWORD nTick) override;
    // Whether a party member sees the creature; keeps the seen countdown
    // and the area's count of visible enemies.
    void CheckSeenByParty();
    // The pulsing damage colour at frame g (0..19) of its period.
    static DWORD FlashColour(LONG g);

private:
    // The tick's steps.
    BOOL UpdateTimedBookkeeping(DWORD nTime);
    void RestoreActionBar();
    void WithdrawByList();
    void ReturnByList();
    void CountDownSighting();
    void UpdateDarknessCount(DWORD nTime);
    void UpdateOccupancy();
    void UpdateParticles();
    BOOL WaitsForTalker() const;
    void StepSequence();
    void StepTwitch();
    void ChooseSwingSound();
    void PickAnimationSound(int nFlag, int nList, int nPending);
    void PlayAnimationSoundAtFrame(int nPending, int nChannel);
    void FireOwnExpansionProjectile(LONG nIndex);
    void RemoveFloatingText();
    static BOOL IsDayLit(CGameArea* pArea);
    BOOL IsInVisibleArea();
    void PlayArmorSound();

public:
    // ---- Facing and sequence: GameSpriteFacing.cpp ----
    // The animation sequence to show (SEQ_*), with its sounds; one no
    // creature shows (above 17, 11 to 13, 16: they come from peers and
    // scripts) is refused with a log line. Walk is refused without a step.
    void SetSequence(SHORT nSequence);
    // Faces a direction (modulo 16) at once, without turning through the
    // ones between.
    void SetDirectionNow(SHORT nDirection);
    // The facing (0 towards +y, 4 towards -x, 8 towards -y, 12 towards +x)
    // from the creature towards a point, vertical distances stretched by
    // 4/3; the wanted facing for its own position.
    SHORT GetDirection(const POINT& pt) const;
    // The facing to turn to, the short way (modulo 16); a short walk turns
    // round by walking backwards instead.
    void SetDirection(SHORT nDirection);
    void SetDirectionToward(const POINT& pt) { SetDirection(GetDirection(pt)); }
    // One turning step of the tick, with the armour rustle.
    void UpdateFacing();
    // The blur trail's start m_posLast one step behind the creature, and
    // m_ptLaunch with it.
    void UpdateLaunchPoint();

private:
    SHORT ChooseAttackSequence();

public:
    // ---- Sequences, waiting and movement orders: GameSpriteSequences.cpp, GameSpriteLeaveOffScreen.cpp ----
    // Actions 38, 39, 40, 128, 129, 24, 84 and 206, 229 (at the target the
    // dispatch holds, null for none) and 99. Each posts the sequence it
    // wants to every machine, only when the creature does not show it.
    SHORT PlayRandomAttackSequence();
    SHORT PlaySequenceOnce();
    SHORT HoldSequence();
    SHORT PlayUntilShown();
    SHORT PlayUntilHidden();
    SHORT StopInPlace();
    SHORT FaceDirection();
    SHORT FaceTarget(CGameObject* pTarget);
    SHORT WaitForSignal();
    // Actions 88, 107, 92, 124, 249 (x, y and facing) and 237 and 262; the
    // moves they order run as a move action in front of the queue.
    SHORT MoveToPointThenNotify();
    SHORT MoveByOffset();
    SHORT SelectWeaponAbilityAction();
    SHORT AttackWildly();
    SHORT SaveLocation(LONG x, LONG y, LONG nFacing);
    SHORT ReturnToSavedLocation();
    // The saved location (16-bit x and y, a facing byte); (0, 0) for none.
    void GetSavedLocation(POINT& pt, SHORT& nFacing) const;
    // A sequence for every machine, unless the creature shows it already.
    void PostSequence(SHORT nSequence);
    // The new facing for the other players, from a placed creature that
    // this machine controls.
    void PostFacingUpdate();
    // Actions 108 and 176: the walk out of the player's sight; 0 on the
    // way, -1 once marked for removal, -2 when the walk fails.
    SHORT LeaveAreaOffScreen();
    // The visible rectangle of the creature's area, in area pixels.
    RECT GetVisibleRect() const;

    // ---- Paths: GameSpritePath.cpp ----
    // A fresh search toward one point, after a random delay of 0 to 14
    // ticks when asked.
    virtual void RequestPath(const POINT& pt, BOOL bRandomDelay);
    // Takes over a request built by the caller and queues it: 0 urgent, 1
    // in the background (the walk of the present path goes on).
    void SubmitSearchRequest(CSearchRequest* pRequest, BOOL bRandomDelay, BYTE nQueueKind);
    void DropSearchRequest();
    void FreeCurrentPath();
    // The follow paths a group leader queued.
    void ClearPaths();
    // Takes the steps over (cell keys, start first) and walks them. A path
    // that is empty or names a cell outside the area is refused (freed,
    // logged): FALSE.
    BOOL SetPath(LONG* pPath, SHORT nPath);
    // The centre of the cell being walked to, or the position.
    POINT GetPosDest() override;
    // The tick's path work: the request looked after while there is no
    // path, else one step along it.
    void FollowPath();
    void UpdateFootstepSound();

private:
    // The path's steps.
    void QueueRequest(CSearchRequest* pRequest);
    BOOL ReplaceHeldRequest();
    void ServiceSearchRequest();
    void EndPath();
    void SearchAgainAfterBlock();
    void StepFootsteps();

public:
    // ---- Moving to objects and points: GameSpriteMove.cpp, GameSpriteJump.cpp ----
    // The bodies of the move actions; each answers an action status and
    // hands path requests to the search thread, at most one in 8 calls for
    // the ones that follow an object. A caller with a reach test of its own
    // (an attack that also needs sight of its target) passes bOwnReach:
    // then being close is no arrival, and the walk goes on until the caller
    // stops calling.
    SHORT MoveToObject(CGameObject* pTarget, BOOL bOwnReach = FALSE);
    // The path core other bodies call: -1 in the point's cell, -2 for a
    // point outside the area, else 1 (a request only for a new point).
    SHORT WalkToPoint(const POINT& pt);
    SHORT MoveToPoint();
    SHORT JumpToActionPoint();
    SHORT MoveToFormationPosition(CGameObject* pTarget);
    SHORT FollowObjectAtOffset(CGameObject* pTarget);
    SHORT MoveAlongQueuedPath();
    // Cuts a queued path's goal end by 3 cells a place (nLength shrinks,
    // the last cell may move) and gives the new goal in pixels; bExhausted
    // when the path is too short, the goal then lying back beyond its end.
    static POINT TrimPathEnd(LONG* pPath, SHORT& nLength, LONG nPlace, BOOL& bExhausted);
    // Puts the creature at a point of its area at once, on the nearest cell
    // free for its size; -2 outside every area, else -1.
    SHORT JumpToPoint(LONG x, LONG y, BOOL bSend);
    // Cells between this creature and a target at which it is beside it.
    BYTE ReachTo(CGameObject* pTarget);

private:
    // The move bodies' shared steps: statistic 71 (2 forbids walking, 1
    // complains), whether a walk is under way, whether the party's members
    // may be passed, and one request built and submitted (-2 without memory).
    BOOL MovementForbidden();
    BOOL HasPathOrRequest() const;
    BOOL CompanionsFor();
    SHORT SubmitWalkRequest(const POINT* pGoals, BYTE nGoals, LONG nGoalObject, BOOL bFirstGoal, BOOL bCompanions,
                            BOOL bMayFly, BOOL bExact);
    BOOL TakeQueuedPath(LONG*& pPath, SHORT& nLength);

public:
    // ---- Wandering and random hops: GameSpriteWander.cpp ----
    // Wandering (GameSpriteWander.cpp): actions 85 and 130 (looking about
    // only), and 200 without pauses.
    SHORT Wander();
    SHORT WanderContinuously();
    // Random hops (action 100) each queue one straight or curved hop
    // (action 101), carried out as a line or arc walk.
    SHORT MoveRandomly();
    SHORT MoveByDistance();
    // The home point from the area's record; (-1, -1) for none.
    POINT GetHomePoint();

private:
    // The wander point: within the wander limit around the home point, or
    // the view's size around the creature, pulled toward its own kind;
    // FALSE when no pass was accepted in time.
    BOOL PickWanderPoint(POINT& ptResult);
    POINT WanderPull(LONG nHalfWidth, LONG nHalfHeight);
    void RequeueWander();

public:
    // ---- Walks without a search: GameSpriteLineWalk.cpp ----
    // A straight line along the facing (nArcQuarters 0) or an arc of
    // quarter circles to one side (nArcSense 1 or -1), nDistance pixels;
    // one that cannot be walked ends at once in Ready.
    void StartLineOrArcWalk(SHORT nArcQuarters, SHORT nArcSense, SHORT nDistance);
    void FollowLineOrArc();

    // ---- Pushing aside: GameSpritePush.cpp ----
    // Whether others may push the creature aside now.
    BOOL CanBeShoved();
    // Makes room in cell ptTo for a party-side walker coming from ptFrom;
    // TRUE when nothing blocks it any more.
    BOOL PushAsideOccupants(const POINT& ptFrom, const POINT& ptTo);
    BOOL CoversCell(const POINT& ptCell);

private:
    // Pushing's steps.
    BOOL MoveAside(CGameSprite* pOther, const POINT& ptFrom, const POINT& ptTo, BOOL bAsk);
    BOOL PushOne(CGameObjectArray& cObjects, LONG nId, CGameSprite* pOther, const POINT& ptFrom, const POINT& ptTo);

public:
    // ---- Moving to another area: GameSpriteAreaMoves.cpp ----
    // Action 225 and the effects: into a loaded area at once (actions kept),
    // else out of its area onto the game's list of moves waiting for the
    // area, or of delayed moves with a delay; -2 for a creature in no area.
    SHORT MoveToArea(const CString& sArea, const POINT& pt, SHORT nFacing, SHORT nDelay);
    // Into a loaded area at the nearest open cell of a point (kept on the
    // map), facing as asked, named in the area, its home point moved there.
    void PlaceInArea(CGameArea* pArea, const POINT& pt, SHORT nFacing);
    // To a travel region's destination entrance; -2 when it is not found.
    SHORT MoveThroughRegion(CGameObject* pRegion, SHORT nDelay);
    // Through the nearest region toward an area, after a delay that matches
    // the walk there; -2 when no region within reach leads there.
    SHORT LeaveTowardArea(const CString& sArea);
    // The exit region toward an area, shared (the caller releases it); null
    // for none.
    CGameObject* ShareExitRegionTo(const CResRef& cArea);
    // A point moved onto an area's map.
    static POINT ClampToArea(CGameArea* pArea, const POINT& pt);
    // Action 110: a global creature into an area at a point; -2 for any
    // other. In a session, into an area this machine has not loaded, the
    // host is asked first (unless the action's second number says not to).
    SHORT TravelToArea();
    // Action 236: the saved location becomes the present place.
    SHORT SaveCurrentLocation();
    // Ticks an area move waits for the host's answer before it gives up: an
    // answer lost on the way, or a host gone, would hold the creature for
    // ever.
    static constexpr SHORT HOST_ANSWER_TIMEOUT_TICKS = 60 * 15;

    // ---- Gathering to leave an area: GameSpriteGathering.cpp ----
    // Within nLimit of a crossing point, the vertical distance counting 4/3
    // (the limit is a squared distance).
    static BOOL IsWithinGatherReach(const POINT& ptTo, const POINT& pt, long long nLimit);
    // A line in the world screen's message window.
    static void ShowGatherText(const CString& sText);
    // The message asking the party to gather, once while bShown stays set.
    static void ShowGatherMessageOnce(BOOL& bShown);
    // The game's familiars, in order.
    static std::vector<LONG> GatheringFamiliars();

    // ---- Crossing a travel region: GameSpriteTravelRegion.cpp ----
    // Action 93: the company crosses the region the first integer names
    // once everyone is near it and someone at it; -2 (the action put back
    // in front) while it gathers.
    SHORT UseTravelRegion();
    // Near (256 pixels) or, with bAt, at (64 pixels) a region's point, the
    // vertical distance counting 4/3.
    static BOOL IsNearRegionPoint(const POINT& ptRegion, const POINT& pt, BOOL bAt);
    // The gather message is shown once per gathering.
    static void ResetGatherMessage();
    static BOOL IsGatherMessageShown();
    // The area a region leads to, after its special names; bEndGame for
    // the region that ends the game.
    static CString TravelDestination(const CGameTrigger& cRegion, BOOL& bEndGame);

    // ---- Leaving for the world map: GameSpriteWorldMapDeparture.cpp ----
    // Action 91: once the party and the familiars have gathered at the exit
    // (the action's point), the world map opens for the journey by the edge
    // the first integer names; -2 while they gather.
    SHORT LeaveForWorldMap();
    // Near (256 pixels) or, with bAt, at (192 pixels) an exit's point, the
    // vertical distance counting 4/3.
    static BOOL IsNearWorldMapExit(const POINT& ptExit, const POINT& pt, BOOL bAt);
    // The departure's gather message is shown once per gathering.
    static void ResetWorldMapGatherMessage();

    // ---- Joining and leaving the party: GameSpriteParty.cpp ----
    // Action 21: a member (or a waiting character) becomes an ordinary
    // creature again; a dead member is laid beside the protagonist, who
    // receives its items that stay with the party, and the first waiting
    // characters take the freed places. An ally or familiar only changes
    // side. Always -1.
    SHORT LeaveParty();
    // The steps of a waiting character that has just taken a party slot.
    void CompletePartyJoin();
    // A dead member's body beside the protagonist, its droppable items left
    // where it died.
    void LayBesideProtagonist(LONG nProtagonist);
    // The items that stay with the party (item flag 0x1), out of their slots
    // and on to the receiver.
    void GiveKeptItemsTo(LONG nReceiver);
    // Action 19: the creature joins the party at the next free portrait, or
    // waits on the game's waiting list while the party is full (-1); -2 for
    // a member.
    SHORT JoinParty();

    // ---- The party's orders: GameSpriteOrderServices.cpp ----
    // Its voice's mixer channel as a party member or not.
    void SetVoiceChannel();
    // Stopped where it stands: no path, no queue, idle, standing, its
    // destination marker hidden.
    void StopWhereItStands();
    // Its mark on an area's search map, taken off for a group's order and
    // put back.
    void RemoveFromSearchMap(CSearchBitmap* pMap);
    void AddToSearchMap(CSearchBitmap* pMap);

    // ---- Fighting: GameSpriteAttack.cpp, GameSpriteAttackRolls.cpp, GameSpriteCombat.cpp ----
    // Actions 3, 98 and 105 against the target the dispatch holds (null for
    // none), and action 134, which fetches and replaces its own target.
    SHORT AttackObject(CGameSprite* pTarget);
    SHORT AttackRetarget();
    // One tick of the round against a target in reach: 1 in the ticks an
    // interrupt may end the action, -2 when the weapon cannot be used.
    SHORT ProcessAttackRound(CGameSprite* pTarget);
    // Whether the target is within the current weapon's reach, in sight.
    BOOL IsTargetInReach(CGameSprite* pTarget);
    // ((a - 1) >> 1) + ((b - 1) >> 1) - 1 of the two personal spaces.
    BYTE GetSizeTerm(CGameSprite* pTarget);
    // Hit or miss (with the roll shown); bCritical for a natural 20 that
    // no helmet averts.
    BOOL RollToHit(CGameSprite* pTarget, CItem* pItem, SHORT nAbility, BOOL& bCritical, BOOL bOffHand);
    // A new damage effect for a hit (the caller owns it).
    CGameEffect* RollDamage(CItem* pItem, CItem* pLauncher, SHORT nAbility, BOOL bCritical,
                            const CAIObjectType& cTargetType, SHORT nTargetFacing, SHORT nDirection,
                            CGameSprite* pTarget, BOOL bOffHand);
    // The damage of a hit RollDamage deals, its dice rolled (with the
    // feedback of a strike from behind), or with bMost at the most it can:
    // every die at its highest, the strength at the most a creature has,
    // struck from behind unseen, blessed, with the better hand's bonus and
    // doubled as a critical hit.
    LONG DamageAmount(CItem* pItem, CItem* pLauncher, SHORT nAbility, BOOL bCritical, const CAIObjectType& cTargetType,
                      SHORT nTargetFacing, SHORT nDirection, CGameSprite* pTarget, BOOL bOffHand, BOOL bMost);
    // The most damage one hit of the creature deals the target: the highest
    // DamageAmount of its fist, its weapons and its ammunition with their
    // launchers, whichever it has in hand.
    LONG GetMostDamage(CGameSprite* pTarget);
    // The most hits a round of its attacks strikes: its attacks up to five,
    // past them the one that a round may add.
    DWORD GetMostStrikesPerRound() const;
    // The bonus of a weapon whose name begins with "ZZ" against a race and
    // an alignment; FALSE (0) when it has none that applies. A misnamed
    // weapon has none (logged once).
    static BOOL GetBaneBonus(const CResRef& cWeapon, BYTE nRace, BYTE nAlignment, SHORT& nBonus);
    // A strike from a direction nLimit facings or fewer from the facing.
    static BOOL IsStrikeFromBehind(SHORT nTargetFacing, SHORT nDirection, SHORT nLimit);
    // What distance takes from a shot's roll: -8 close by, -2 and -5 far.
    LONG GetRangedDistanceModifier(const CGameSprite* pTarget);
    // The ability of an item, or the built-in one (melee, range 2, no dice)
    // when it has none of that index.
    static void GetAbilityOrBuiltIn(const CItem* pItem, SHORT nAbility, CItemAbility& cAbility);
    // The flag counts only with a weapon (no shield) in the shield slot.
    BOOL IsOffHandSwing(BOOL bOffHand) const;
    // Actions 29, 184 and 250 (running away while striking what comes
    // within reach), 27 (protecting a point) and 87 (protecting an object).
    SHORT RunAwayFromObject(CGameObject* pObject);
    SHORT RunAwayFromObjectUnchecked(CGameObject* pObject);
    SHORT ProtectPoint();
    SHORT ProtectObject(CGameObject* pObject);
    // The pieces of an attack: a target lost to sight or protected, the
    // steps once it is fit, the sequence, the prepared shot, the impact and
    // the weapon's own effects on a hit.
    BOOL IsLostTarget(CGameSprite* pTarget);
    SHORT AttackStep(CGameSprite* pTarget, BOOL bRetarget);
    void SetAttackSequence(BYTE nSequence);
    void PrepareProjectile(const CItemAbility& cAbility);
    SHORT StrikeAtImpact(CGameSprite* pTarget, CItem* pItem, SHORT nSlot, SHORT nAbility,
                         const CItemAbility& cAbility, CItem* pLauncher);
    void ApplyWeaponEffects(CGameSprite* pTarget, CItem* pItem, SHORT nAbility, const CItemAbility& cAbility);
    // A shot's effects, its ammunition's and its launcher's ability 0's, sent
    // by each effect's target: the shooter, the projectile's payload, the
    // party or creatures of the area.
    void UseItemAbility(CProjectile* pProjectile, CItem* pItem, SHORT nAbility, const POINT& ptTarget);
    BOOL HasUsableWeapon(CItemAbility& cAbility);
    SHORT StrikeWithoutReachTest(CGameSprite* pEnemy);
    LONG WeaponDistance2(CGameSprite* pTarget, const CItemAbility& cAbility);
    SHORT RunAway(CGameObject* pObject, BOOL bChecked);
    SHORT GoBackToProtectedPoint();
    BYTE PersonalSpaceOf();

private:
    void ShakeOnCritical();
    void MarkSneakAttack(CGameSprite* pTarget);

public:
    // ---- Reactions, morale breaks and rest: GameSpriteCombatReactions.cpp ----
    // What the creature makes of attacks, hurts, deaths it sees and its
    // kills, once each, after the scripted object's own bookkeeping.
    void ProcessPendingTriggers() override;
    void ChangeMorale(LONG nChange);
    void ReactToHurt();
    void ReactToKill(const CAITrigger& cTrigger);
    DWORD GetExperienceValue() const;
    // Actions 96, 10, 17 and 94.
    SHORT Rest();
    SHORT BecomeHostile();
    SHORT AlertHearers();
    SHORT AttackEveryMatching(CGameObject* pTarget);

    // ---- Doors, thieving and opening by hand: GameSpriteActions.cpp, GameSpriteThiefActions.cpp ----
    BOOL ExecuteCreatureAction(SHORT nId, SHORT& nStatus) override;
    // Action 142: a selected party member within reach of a door's use point
    // opens or closes it, and the rest of the group stop what they were
    // doing. ACTION_DONE also when out of reach (the click that gave the
    // order sends the group walking there next); ACTION_ERROR when the door
    // is gone.
    SHORT UseDoor();
    // Thieving and opening by hand (GameSpriteThiefActions.cpp): the action
    // statuses of actions 25, 28, 145, 148 and 112.
    SHORT PickPocket(CGameSprite* pTarget);
    // Whether a thief's hand reaches the item in the slot: one that may be
    // stolen, outside what the creature wears, holds ready or keeps at hand.
    BOOL CanBePicked(SHORT nSlot);
    SHORT DisarmTrap(CGameObject* pTarget);
    SHORT PickLock(CGameObject* pTarget);
    SHORT ForceOpen(CGameObject* pTarget);
    SHORT OpenContainer();
    // A thief's skill plus a roll of ten shifted by its luck.
    LONG ThievingRoll(SHORT nSkill);
    void RevealForThieving();
    SHORT WalkWithinReach(CGameObject* pTarget, LONG nReach);

    // ---- Modal states: GameSpriteSkillsStealth.cpp, GameSpriteWatches.cpp, GameSpriteImprovedInvisibility.cpp ----
    // Changes the modal state, with the line of a hiding that ends and the
    // action bar of the creature that owns it.
    void SetModalState(BYTE nState);
    // Actions 18 (a stealth roll against light, luck and enemies in sight)
    // and 257 (no roll); both always done.
    SHORT Hide();
    SHORT HideAlways();
    // Actions 13 (state 2), 33 (state 4) and 276 (state 1) for the classes
    // that have them; -2 for any other class.
    SHORT EnterClassModalState(BYTE nState);
    BOOL IsBarOwner();
    void BecomeHidden(BOOL bQuiet);
    void FailToHide();
    void RehideIfUnobserved();
    // Improved invisibility hides the creature outright (state 0x10 for
    // the pass) while no object of the opposing side is within 400 of it.
    void UpdateImprovedInvisibility();
    // Whether an enemy is in sight, for the effect pass's berserk rule.
    void UpdateEnemyInSight();
    // Hidden doors a party member notices, then the modal state's work.
    void UpdateModalState();
    // The hundredth AI update that is this creature's own.
    BOOL IsWatchUpdate() const;
    void SearchForHiddenDoors();
    // The chosen song's first ability on every creature within hearing,
    // the singer too.
    void SingModalSong();
    void SearchForTraps();
    // A hide holds against the roll, the light and the enemies that see it.
    void KeepHiding();
    void TurnUndeadNearby();
    static constexpr BYTE TURN_NONE = 0;
    static constexpr BYTE TURN_TURNED = 1;
    static constexpr BYTE TURN_OVERWHELMED = 2;
    // What a turn of this level does to an undead of that level with the
    // roll 0 to 3.
    static BYTE TurnOutcome(LONG nTurnLevel, LONG nUndeadLevel, LONG nRoll);

    // ---- Dialog: GameSpriteDialog.cpp ----
    // Body of action 8: walks to the partner, then the creature's own
    // dialog runs between the two.
    virtual SHORT StartDialog(CGameSprite* pTarget);
    // Body of action 139: walks to the partner, then the partner's dialog
    // runs.
    SHORT TalkTo(CGameSprite* pPartner);
    // The partner stands in talking reach: within the creature's dialog
    // range when bUseRange and it has one, else close by their sizes and in
    // sight.
    BOOL IsInDialogReach(CGameSprite* pPartner, BOOL bUseRange);

private:
    BOOL SeesForDialog(CGameSprite* pPartner);
    void RememberDialogPartner(CGameSprite* pPartner);
    // The world screen runs the owner's dialog; each partner learns of the
    // other. ACTION_ERROR when the world screen refuses.
    SHORT BeginDialog(CGameSprite* pFirst, CGameSprite* pOwner, BOOL bCheckHostile, CGameSprite* pPartner);

public:
    // ---- Statistics and counters: GameSpriteStatistics.cpp ----
    // Action 242 and the console: statistic nStat set to (or, mode 1,
    // raised by) nValue in its file field and its derived statistic; FALSE
    // for a statistic it does not handle, which changes nothing.
    BOOL ChangeStatistic(SHORT nStat, LONG nValue, BYTE nMode);
    // Counter 0..4 (unsigned 16-bit); an index outside changes nothing and
    // reads 0.
    WORD GetLocalCounter(LONG nIndex) const;
    SHORT SetLocalCounter(LONG nIndex, LONG nValue);

    // ---- Morale, fatigue and time: GameSpriteTime.cpp ----
    // Morale drifts towards 10 by the recovery time; TRUE while the
    // creature keeps its nerve.
    BOOL UpdateMorale();
    // A party member's fatigue from the four-hour periods since its last
    // rest.
    void UpdateFatigue();
    // Brings the creature forward over a jump of game time: timers, then
    // (past a minute) expiry, intoxication, timed effects, morale, landing,
    // facing and sequence, the actions that survive (a rest), presence by
    // the schedule, and by kind: a party member's effects and place by the
    // protagonist, or another creature's return home, healing and spells
    // after long jumps. FALSE when it removed itself from its area.
    BOOL CompressTime(DWORD deltaTime) override;
    // Before the party rests: the members' ready healing spells are spent
    // on this creature until it is whole.
    void HealPartyWithSpells();
    // The creature becomes one of the game's lasting creatures, known by
    // its script name; once only.
    void JoinGame();
    // The persistent effects, nTicks of skipped time on.
    void AdvanceTimedLists(DWORD nTicks);

private:
    // The party member's part of a jump of game time.
    void CompressTimeInParty(CVntGame* pGame);
    // One caster's ready healing spells on this creature; TRUE once it is
    // whole.
    BOOL HealWithSpellsOf(CGameSprite* pCaster);

public:
    // ---- Death: GameSpriteDeath.cpp ----
    // The creature's death in the game's variables, on the machine that
    // hosts the game: its "_DEAD" flag, its race's kill counter and the two
    // variables its file names.
    void RecordDeath();
    // The race's name in the kill counters; "" for a race without one.
    static LPCSTR GetRaceName(BYTE nRace);
    // The look of the stored state word: dead, grey, ice, stone.
    void ApplyStateAppearance();
    // Every colour range of the body (0..6) set to a statue's colour, at
    // once and in the derived colour list, for an animation that has them.
    void SetStateColorRanges(BYTE nColor);

    // ---- Drawing: GameSpriteRender.cpp, GameSpriteHitEffects.cpp, the overlay cells in GameSprite.cpp ----
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // One overlay cell at the feet through the FX chain; FALSE when the FX
    // surface cannot be had.
    BOOL RenderOverlayCell(CVidMode* pVidMode, INT nSurface, CVidCell* pCell, const CVidCellDrawOptions& cOptions);
    // The overlays' and the hit effect's step of the tick.
    void UpdateOverlays();
    // Makes the effect overlays' cells and binds them to their files, once.
    void BindOverlayCells();
    // Whether an overlay is to be stepped or drawn now.
    BOOL AnyOverlayOn() const;
    void ShowHitBlood(SHORT nDirection, SHORT nSize);
    // Starts a hit effect (kind 0 blood, 1 fire, 2 electricity, 3 cold, 4
    // plain), replacing the one running; a kind or size no effect shows is
    // refused with a log line.
    void PlayHitEffect(BYTE nKind, BYTE nSize, BYTE nExtraTicks, BYTE bFireProjectile);
    void RenderHitEffect(CVidMode* pVidMode, INT nSurface);
    // The body flies apart in chunks coloured by kind 0..2.
    void Shatter(BYTE nKind);
    // The spark slots of one column.
    LONG SparkSlots() const;
    // The locator arrow of a party member off the screen (GameSpriteRender).
    virtual void RenderAfterObjects(CGameArea* pArea, CVidMode* pVidMode, INT nSurface);
    // The storm's strike when the lightning picked this creature.
    virtual void CheckLightningStrike();
    // The first effect overlays, as m_overlaysFirst holds them.
    enum {
        OVERLAY_SANCTUARY = 0,
        OVERLAY_ENTANGLE = 1,
        OVERLAY_GO_INVISIBLE = 2,
        OVERLAY_SHIELD = 3,
        OVERLAY_GREASE = 4,
        OVERLAY_WEB = 5
    };

private:
    // What one drawing of the body and its images share.
    struct SDrawState {
        CGameArea* pArea;
        CVidMode* pVidMode;
        INT nSurface;
        RECT rClip;
        RECT rFrame;
        POINT ptCenter;
        POINT ptPos;
        DWORD dwFlags;
        DWORD rgbTint;
        BOOL bDither;
        BOOL bFogged;
        BYTE nAlpha;
    };
    // Drawing's steps.
    static BYTE FogTileAt(CGameArea* pArea, const POINT& pt);
    // Whether the creature's place is shown in the area: whether its body,
    // and the blood it sprays, are drawn there.
    BOOL IsShownIn(CGameArea* pArea);
    BOOL IsDrawnIn(CGameArea* pArea);
    // The blood fountains flying away from the viewer (bAway) or toward it.
    void RenderParticles(CVidMode* pVidMode, INT nSurface, BOOL bAway);
    // The area rectangle the present frame of the figure covers when drawn
    // in pArea; empty for an animation without cells.
    RECT FigureRect(CGameArea* pArea);
    // Whether its figure, as its frame draws it in its area now, covers the
    // area point with a pixel that is not clear.
    BOOL IsFigureDrawnAt(const POINT& pt);
    BYTE GetDrawAlpha();
    BOOL IsDithered(CGameArea* pArea);
    void DrawBody(const SDrawState& d, const POINT& ptAt, DWORD dwFlags, BYTE nAlpha);
    void RenderMirrorImage(int n, const SDrawState& d);
    std::vector<CVidCell*> FrontOverlayCells();
    static CVidCell& LocatorArrow(CVntGame& cGame);
    void StartOverlaySound(const char* szSound);
    void FreeHitSparks();
    void FireHitProjectile(BYTE nKind);
    void StepHitEffect();

public:
    // ---- Markers, the map dot and the portrait: GameSpriteMarkers.cpp ----
    // Whether it carries a marker the area's marker list draws, and drawing
    // its selection and order markers as the marker level shows them
    // (GameSpriteMarkers.cpp).
    virtual BOOL HasMarker() { return TRUE; }
    virtual void RenderMarker(CVidMode* pVidMode, INT nSurface);
    // The colour of its map dot and portrait frame.
    DWORD GetMarkerColor();
    // Its dot on the area map, drawn on the locked back surface: rMap the
    // locked rectangle relative to the map's top-left corner, ptCreature
    // its point in the area.
    void RenderOnMap(CVidVnt* pVidMode, const RECT& rMap, const POINT& ptCreature);
    // After a step or a jump of a party member in a session: the shown
    // screen hears of it (the area map moves its marker).
    void NoteMovedOnMap();
    // The area's pointer is on it or on the picked creature's target.
    BOOL IsHovered();
    // A dialog is under way and the creature stands at the view's centre,
    // where the dialog centres its speaker.
    BOOL IsDialogSpeaker();
    // Asks every screen that shows its portrait to draw it again.
    void RedrawPortrait();
    // Its portrait with the damage shading, the frame, the state icons and
    // the hit points: ptAt the portrait's corner, rClip what may be drawn.
    void RenderPortraitOverlay(CVidMode* pVidMode, const POINT& ptAt, BOOL bHighlighted, BOOL bSelectionFrame,
                               const RECT& rClip, BOOL bLarge);

    // ---- The pointer over a creature and the selection: GameSpriteMouse.cpp ----
    // What a click orders the selection to do (a creature the party does
    // not see acts as the ground), the pointer over it, and its tooltip (its
    // name with hit points for a party member, with a health word for
    // others; pOwner is kept only for party members).
    void OnActionButton(const POINT& pt) override;
    void OnSecondaryButton(const POINT& pt) override;
    void SetCursor(LONG nToolTip) override;
    void GetTooltip(CUIControlBase* pOwner);
    // Marks the creature selected in the selection group, or not.
    void Select();
    void Unselect();
    // The health word's string reference for those hit points; -1 for none
    // (a creature without maximum hit points).
    static LONG GetHealthWordRef(SHORT nCurrent, SHORT nMax);
    // A party member, an ally or a familiar.
    BOOL IsOurs();
    BOOL IsHostile() const;

private:
    // The creature's target's marker keeps (0) or drops (1) one hold.
    void HoldTargetMarker(LONG nKind);

public:
    // ---- Voices: GameSpriteVoice.cpp, GameSpriteVoiceEntry.cpp ----
    static constexpr BYTE VOICE_SELECT = 9;
    // Plays a line of a voice kind (1..15): its text shown (bShowText and
    // the subtitles option), the speech countdown set (bSetSpeechTime);
    // bForce speaks selection and command lines whatever the options say.
    void PlayVoice(BYTE nKind, BOOL bShowText, BOOL bSetSpeechTime, BOOL bForce);
    // Plays entry 0..63 of the sound table (its text shown in the speaker's
    // fixed colour); another entry, or a creature that may not speak now,
    // plays nothing.
    void PlayVoiceByIndex(LONG nEntry);
    // Whether the creature may speak now (bAllowDead: also while dead).
    BOOL CanPlayVoice(BOOL bAllowDead);
    // The leading entries of a range of the sound table that hold a line;
    // every entry with a sound set.
    SHORT GetVoiceCount(SHORT nFirst, SHORT nCount) const;
    // The sound-table entry a kind speaks now, its counters and countdowns
    // moved on; -1 when it keeps silent.
    SHORT ChooseVoiceLine(BYTE nKind, BOOL bForce);
    // The string reference of sound-table entry 0..63.
    DWORD GetSpeechEntry(SHORT nEntry) const;
    // The entry a voice kind (2..15) would speak now, by its rules without
    // the animation's sounds, options and checks: the range's first entry
    // when none holds a line; kind 9 moves the selection counters on.
    BYTE ChooseVoiceEntry(BYTE nKind);
    // How long entry 0..63 sounds, in units of 33 ms, at most 300; 0 for
    // another entry or one without sound.
    LONG GetVoiceEntryLength(LONG nEntry);
    // Has the target speak its selection line: at once alone, through the
    // voice message in a session.
    void PlayVoiceToTarget(CGameSprite* pTarget);

private:
    SHORT RandomVoiceEntry(BYTE nKind) const;
    SHORT NextSelectionEntry(BOOL bRareStartsAfresh);
    // Battle cries wait for the option and their countdown.
    BOOL TakeBattleCryTurn();
    // A random name of an animation sound list, heard at the creature.
    BOOL PlayAnimationCry(int nList);
    void SetSpeechTime(CSound& cSound);
    // The sound set's text (with bText) and file in place of the table's.
    void ApplySoundSet(SHORT nEntry, STR_RES& cLine, BOOL bText);

public:
    // ---- Names and speech: GameSpriteSpeech.cpp ----
    // That reference; an unnamed party member answers -2 minus its character
    // slot, any other unnamed creature -2.
    LONG GetNameRef() const;
    // The long name's string reference as the base statistics keep it; -1
    // for a creature known by its stored name.
    LONG GetLongName() const;
    // The mixer channel of its voice: 7 plus its portrait position for a
    // party member, 13 for any other creature.
    SHORT GetVoiceChannel() const;
    // Its name's colour, by its creature file's colour byte.
    DWORD GetNameColor() const;
    // A line spoken here only: its sound at the creature and "name: text" in
    // the world screen's display (name reference -1 the creature's own, -2
    // to -7 the party member of slot 0 to 5).
    void DisplaySpeech(LONG nNameRef, LONG nTextRef, DWORD nNameColor, DWORD nTextColor);

    // ---- Animation sounds and movement sounds: GameSpriteAnimationSounds.cpp, GameSpriteSwingSound.cpp ----
    static constexpr int NUM_ANIMATION_SOUND_LISTS = 10;
    // The alternatives of the animation's section of the sound settings
    // document (null: none) into the flags and lists; called once.
    void LoadAnimationSounds(CMemINI* pSettings);
    // One key's alternatives, paired with its frame key (may be null), at
    // the end of list nList.
    void ReadAnimationSoundEntry(const CMemINIEntry* pEntry, const CMemINIEntry* pFrameEntry, int nList);
    // Comma-separated names paired by position with comma-separated frame
    // numbers: an empty name is skipped with its frame, names past the
    // frames take frame 0.
    static void ParseAnimationSoundList(const CString& sNames, const CString& sFrames,
                                        std::vector<CSpriteAnimationSound>& aList);
    // The pending swing sound (animation sound slot 0) for an attack
    // sequence just begun, by the animation, the weapon (or the launcher it
    // is shot with) and the sound set; a silenced creature keeps the last.
    void ChooseAttackSound(const CItem* pWeapon, const CItem* pLauncher);
    // Footsteps and the walk sound on 18 for party members and 19 for
    // others, armour on 20, casting on 15, in the creature's area.
    void SetMovementSoundChannels();

    // ---- Scripts and small services: GameSpriteServices.cpp ----
    // Replaces the script of a slot 0..6 and records its name where the
    // creature keeps it: slot 0, 3, 4, 5 or 6 in the file's five names,
    // slot 2 as the specific script, slot 1 nowhere. Any other slot changes
    // nothing and the caller keeps the script.
    void SetScript(SHORT nSlot, CAIScript* pScript) override;
    // Hands the world screen an auto-pause notice for a party member, ally
    // or familiar, when the options ask for the reason.
    void SetAutoPauseInfo(LONG nReason) override;
    // Not in a cut scene and not suspended.
    BOOL CanProcessScripts();
    // How much the light at the creature takes from its stealth, in
    // percent: 50 in full light, 0 at the reference light, negative below.
    SHORT GetLightStealthModifier();
    // The same for a light colour (red in the low byte).
    static SHORT LightStealthModifier(DWORD rgbLight);
    // An attack (0) or shoot (8) sequence from a message becomes the one the
    // selected weapon plays: 7 without a weapon ability, 8 for a ranged
    // one, 0 for any other. Other sequences stay.
    void SetSequenceFromMessage(BYTE* pSequence);

    // ---- Debug dump and the settled look: GameSpriteDebugDump.cpp, GameSpriteLook.cpp ----
    // Lines on the world screen: area, place, name, hit points, scripts,
    // dialog, morale, schedule, items and spells; nothing unless
    // bEchoToScreen.
    void DebugDump(const CString& sMessage, BOOL bEchoToScreen) override;
    // What the creature shows now.
    CSpriteLook GetLook() const;
    // In a session, one log line when what the creature shows has come to
    // rest (unchanged for a second) and differs from the last line: a
    // creature that walks or fights writes nothing until it stands. Called
    // each tick the creature's time runs.
    void LogSettledLook();

    // The data members keep their declaration order, which construction and
    // destruction follow; each block names the files that use it most, and
    // GameSprite.cpp gives most of them their first values.

    // ---- The travel region an area move chose (data): GameSpriteAreaMoves.cpp ----
    // The travel region last chosen toward an area.
    LONG m_nExitRegionId = -1;

    // ---- Sequence signals (data): GameSpriteSequences.cpp, GameSpriteTick.cpp ----
    // Action 39's ticks, the end of a sequence the tick saw, and the signal
    // action 99 waits for: a follower of the leader's path is released by
    // the member ahead of it (CMessageSetWaitSignal).
    SHORT m_nSequenceCount = 0;
    BOOL m_bSequenceEnded = FALSE;
    BOOL m_bSignal = FALSE;

    // ---- The AI's state (data): GameSpriteAIDriver.cpp, GameSpriteActionStart.cpp, the action bodies ----
    // Ticks without script passes after CMessageSuspendScripts (the order
    // delay of the action bar is m_nOrderScriptDelay).
    SHORT m_nScriptDelay = 0;
    // The action the controlling machine announced (8, 108, 137, 176, 198).
    SHORT m_nReportedAction = 0;
    // While above 0 the creature takes no orders (action 182).
    LONG m_nOrdersLockTicks = 0;
    SHORT m_nEffectCooldown = 0;
    // The cut-scene walking speed is in force; the scale it replaced.
    BOOL m_bCutSceneScale = FALSE;
    BYTE m_nSavedMoveScale = 0;
    // Steps run with the empty action since an action last started.
    LONG m_nIdleTicks = 0;
    // A creature that has just died runs one last script pass.
    BOOL m_bDeadScriptPass = FALSE;
    // The creature leaves its area off screen.
    BOOL m_bLeaving = FALSE;
    // While above 0 the creature stays fully processed (and a hostile one
    // keeps the game from being saved).
    SHORT m_nStayActiveTicks = 0;
    // The casting cycle (-1 idle) and the attack round (-2 between rounds).
    SHORT m_nCastingTicks = -1;
    BOOL m_bCastingActive = FALSE;
    BOOL m_bCastingStarted = FALSE;
    BOOL m_bCastingDisturbed = FALSE;
    SHORT m_nAttackRoundTime = -2;
    BOOL m_bInSwing = FALSE;
    BYTE m_bSwingAllowed = 0;
    BOOL m_bOffHandSwing = FALSE;
    SHORT m_nAttackRow = 0;
    // The creature last attacked, and whether it walks to its target (22)
    // or strikes from where it stands (3).
    LONG m_lastAttackTarget = -1;
    SHORT m_nLastActionId = 0;
    // The projectile prepared for the next shot (owned).
    CProjectile* m_pCurrentProjectile = nullptr;
    SHORT m_nFleeTicks = 0;
    // Not 0: no one may attack the creature.
    BYTE m_bUnattackable = 0;
    // The hit points when a hurt last crossed a quarter of the maximum.
    LONG m_nPreviousHitPoints = 32767;
    // The path state an action starts with.
    POINT m_lastPathGoal = {-1, -1};
    BOOL m_bPathRequested = FALSE;
    SHORT m_nPathRequestTicks = 0;
    SHORT m_nPathCoreCount = 0;
    // The spell being cast (owned) and the item in use (not owned).
    CSpell* m_pCurrentSpell = nullptr;
    // Hidden by a hiding action, and the watches since. The ticks before a
    // modal state that ended may start again are m_nActionBarRestore's.
    BOOL m_bHidden = FALSE;
    // An enemy was in sight at the last watch (or the creature is berserk).
    BOOL m_bEnemyInSight = FALSE;
    SHORT m_nHideTimer = 0;
    // The item in use by action 34 or 97, its slot and the ability in use.
    CItem* m_pCurrentItem = nullptr;
    SHORT m_nCurrentItemSlot = -1;
    SHORT m_nCurrentItemAbility = 0;
    // Talking distance in search cells (0: by the two sizes).
    LONG m_nDialogRange = 0;
    // While FALSE the per-tick update neither moves nor animates it.
    BOOL m_bAbleToMove = TRUE;
    // Set by every evaluation of the effects, and by sending the character
    // to the other players: until then a display already on as read from
    // its file is not announced again.
    BOOL m_effectsEvaluated = FALSE;

    // ---- Identity and placement (data): GameSprite.cpp, GameSpriteRecords.cpp ----
    // The creature resource it was made from; empty when not known.
    CResRef m_resRef;
    WORD m_nOrigin;
    // The game time in ticks after which it leaves its area; EXPIRY_NEVER.
    DWORD m_expiryTime;
    WORD m_nWanderRange;
    WORD m_nReturnRange;
    // The home point it wanders about and returns to.
    POINT m_posRangeCentre;
    // Bit h: present in game hour h.
    DWORD m_schedule;

    // ---- Stored statistics and spells (data): GameSpriteFile.cpp, GameSpriteSpells.cpp, GameSpriteCastLists.cpp ----
    // Bytes 8 to 727 of its creature file.
    BYTE m_baseStats[CGAMESPRITE_BASESTATS_SIZE];
    CTypedPtrList<CPtrList, CKnownSpell*> m_knownSpellsPriest[CCreatureFileLayout::PRIEST_LEVELS];
    CTypedPtrList<CPtrList, CKnownSpell*> m_knownSpellsMage[CCreatureFileLayout::WIZARD_LEVELS];
    CTypedPtrList<CPtrList, CKnownSpell*> m_knownSpellsInnate;
    // 0..6 priest, 7..15 wizard, 16 innate; owned, null for a level without.
    CMemorizationLevel* m_memorizationLevels[NUM_MEMORIZATION_LEVELS];
    CTypedPtrList<CPtrList, CMemorizedSpell*> m_memorizedSpellsPriest[CCreatureFileLayout::PRIEST_LEVELS];
    CTypedPtrList<CPtrList, CMemorizedSpell*> m_memorizedSpellsMage[CCreatureFileLayout::WIZARD_LEVELS];
    CTypedPtrList<CPtrList, CMemorizedSpell*> m_memorizedSpellsInnate;

    // ---- Equipment and statistics (data): GameSpriteFile.cpp, GameSpriteEffectPass.cpp, the effects ----
    CGameSpriteEquipment m_equipment;
    // The statistics in force, the copy taken when an effect pass ends, and
    // the bonuses one pass of the effects accumulates.
    CDerivedStats m_derivedStats;
    CDerivedStats m_lastDerivedStats;
    CDerivedStats m_bonusStats;

    // ---- Action-bar buttons (data): GameSpriteQuickSlots.cpp, GameSpriteRecords.cpp ----
    LONG m_nButtonWord;
    CButtonData m_quickWeapons[NUM_QUICK_WEAPONS];
    CButtonData m_quickSpells[NUM_QUICK_SPELLS];
    CButtonData m_quickItems[NUM_QUICK_ITEMS];
    // Set with every player order; while set, an action that reports its
    // first success ends.
    LONG m_bPlayerOrder = 0;

    // ---- Name, statistics, area (data): GameSpriteRecords.cpp, GameSpritePlacement.cpp ----
    CString m_sName;
    BYTE m_nLastPartyCount;
    CGameStatsSprite m_stats;
    // The area the creature was last added to.
    CResRef m_currentArea;
    // It belongs to the game, not to an area (party members and those kept
    // across areas), and is not saved with an area's lists.
    BOOL m_bGlobal;
    BYTE m_nModalState;

    // ---- Sounds and talk (data): GameSprite.cpp, GameSpritePath.cpp, GameSpriteAnimationSounds.cpp ----
    CSound m_sndFootsteps[2];
    LONG m_nFootstepCounter;
    CSound m_sndArmor[2];
    BYTE m_nFootstepIndex;
    BYTE m_nArmorIndex;
    CSound m_sndWalk;
    CSound m_sndCasting;
    CSound m_sndChant;
    CSound m_sndVoice;
    CSound m_sndOverlay;
    // The talk count the status triggers read.
    LONG m_nTimesTalkedTo;
    LONG m_bSeen;
    CResRef m_specificScriptName;
    LONG m_saveCharacterValues[24];
    SHORT m_nSaveCharacterWord;
    // What the party's reputation makes of a party member's mood.
    SHORT m_nHappiness;

    // ---- Orders, presence, terrain (data): GameSpriteTick.cpp, GameSpritePlacement.cpp, GameSpriteTime.cpp ----
    CAIObjectType m_lastAttackerType;
    LONG m_orderTargetId;
    // Presence: the schedule's gate and two more; all three must be set for
    // the creature to be drawn, picked, marked on the search map or found.
    LONG m_bActiveBySchedule;
    // Cleared and set again by the deactivate and activate script actions.
    LONG m_bActive;
    // The third gate: set at creation, cleared by no road of the game.
    LONG m_bPresenceAllowed;
    LONG m_bSelected;
    LONG m_bPicked;
    BYTE m_bCountedInDark;
    // Costs by terrain code for walking, for sight, and for flying.
    BYTE m_terrainTable[16];
    BYTE m_visibleTerrainTable[16];
    BYTE m_flyingTerrainTable[16];
    CGameAnimation m_animation;

    // ---- Hit effects and body state (data): GameSpriteHitEffects.cpp, GameSpriteRender.cpp ----
    // Columns x slots spark entries, (sequence << 8) | frame, 0xFFFF empty.
    WORD* m_pHitSparks;
    POINT* m_pHitSparkPoints;
    BYTE m_nTwitches;
    BYTE m_nSparkSequences;
    BYTE m_nHitEffectCountdown;
    BYTE m_nSparkColumns;
    BYTE m_nSparksPerColumn;
    BYTE m_nSparksRandom;
    CVidCell m_vcHitEffect;
    CVidPalette m_palHitEffect;
    DWORD m_hitEffectFlags;
    CVidCell m_vcBlood;
    CVidPalette m_palBlood;
    LONG m_nHitEffectExtent;
    // The body's frame and centre when the hit began, kept by its step.
    RECT m_rHitEffectFrame = {0, 0, 0, 0};
    POINT m_ptHitEffectCentre;
    // The locator arrow's last sequence (-1 before one was drawn).
    SHORT m_nLastLocatorSequence = -1;
    BYTE m_nHitEffectMode;
    LONG m_bAnimating;
    LONG m_nFallVelocity;
    BYTE m_nBounces;
    BYTE m_nMirrorImages;
    // The last hit sound played on it: the next hit plays another variant.
    CString m_sLastHitSound;
    // Ticks before poison may voice its hurt again.
    SHORT m_nPoisonVoiceCountdown{0};
    // A hit broke into its action; its action loop reads and clears it.
    BOOL m_actionBreak{FALSE};
    BYTE m_bBlur;
    BYTE m_bInvisible;
    CSpriteOverlay m_overlaysFirst[6];

    // ---- Walking (data): GameSpritePath.cpp, GameSpriteTick.cpp, GameSpriteLineWalk.cpp, GameSpriteFacing.cpp ----
    double m_nLineTotal;
    double m_nLineDone;
    SHORT m_nLineDistance;
    signed char m_nLineArc;
    BYTE m_bVisibilityUpdated;
    double m_fLineAngle;
    // The animation sequence being shown; -1 before the file is read.
    SHORT m_nSequence;
    POINT m_posFixed;
    POINT m_posStep;
    POINT m_posStepTarget;
    POINT m_posLast;
    POINT m_posLastVisibility;
    SHORT m_nTurnDelay;
    SHORT m_nTurnStep;
    SHORT m_nDirectionWanted;
    // The facing, 0..15.
    SHORT m_nDirection;
    // The facing a creature controlled elsewhere takes once its own walk
    // ends: its controller said it stands facing so while it still walked
    // here (-1 for none).
    SHORT m_nDirectionAfterWalk = -1;
    // Where that controller has it stand: a walk here that ends two cells
    // or more from it (turned aside around another creature) is put there.
    POINT m_posAfterWalk{-1, -1};
    LONG* m_pPath;
    SHORT m_nPath;
    CPtrList m_queuedPaths;
    CPtrList m_queuedPathLengths;
    SHORT m_nPathStep;
    LONG m_bShortPath;
    LONG m_bWalkBackwards;
    LONG m_bNoPath;
    CSearchRequest* m_currentSearchRequest;
    SHORT m_nDamageFlash;
    SHORT m_nFlashTicks;
    DWORD m_rgbFlash;
    LONG m_bFlash;
    CVidBitmap m_portrait;
    LONG m_bCountedVisibleEnemy;
    // The kind of its search-map mark (TRUE: others may push it aside), and
    // whether the mark is on the map.
    LONG m_bCanBeShoved;
    LONG m_bPushedAside;
    POINT m_cellPushedFrom;
    LONG m_bPushing;
    // Action 88 asks for the next found path to go to the selection group,
    // which hands it to the members after the leader; the second flag is
    // the order's add-to-queue flag, passed on with it.
    LONG m_bShareGroupPath;
    LONG m_bShareGroupPath2;
    // The blood fountains the creature sprays; its own, each updated every
    // tick until it is empty.
    CTypedPtrList<CPtrList, CParticle*> m_particles;
    SHORT m_nSpecialAbility;
    LONG m_nSpecialAbilities;
    LONG m_bActionState;
    SHORT m_nActionState;
    SHORT m_nPendingFrontMoves;
    SHORT m_nPendingBackMoves;
    // The point just ahead of the creature that its movement keeps; a
    // trigger region fires for a creature inside it whose launch point is
    // not. (-1, -1) until the creature moves.
    POINT m_ptLaunch = {-1, -1};
    // The travel region the creature was last sent to; -1 for none.
    LONG m_nTravelRegion = -1;
    // Ticks until the creature counts as unseen by the party: 32 at each
    // sighting, one less each tick.
    SHORT m_nSightingCountdown{0};

    // ---- Effects, actions, specifiers (data): GameSpriteDispatch.cpp, GameSpriteAIDriver.cpp, the effects ----
    // Both own their effects.
    CGameEffectList m_equippedEffects;
    CGameEffectList m_timedEffects;
    CPersistentEffectList m_persistentEffects;
    POINT m_posDest;
    // 75 with every order of the action bar: the scripts wait for it to run out.
    SHORT m_nOrderScriptDelay;
    LONG m_anAIWords[3];
    // Owned by the current action.
    CObject* m_pActionObject;
    CResHandle* m_pActionResource;
    void* m_pActionTarget;
    // The specifier as it is now and the one the creature was created with.
    CAIObjectType m_liveType;
    CAIObjectType m_startType;
    LONG m_bDamaged;
    SHORT m_anAICounters[5];
    // A group order is placing the destination markers.
    LONG m_bGroupOrder;
    // The effects changed: the next effect pass evaluates them.
    LONG m_bEvaluateEffects;
    // The next evaluation of the effects clears the colour effects, puts the
    // base colour ranges back, and rebuilds the animation.
    LONG m_clearColorEffectsRequested;
    LONG m_restoreColorsRequested;
    LONG m_rebuildAnimationRequested;
    LONG m_bRemovePending;
    CObjectMarker m_marker;
    CObjectMarker m_marker2;
    LONG m_targetId;
    // Where the destination marker stands.
    POINT m_posOrderMarker;
    // The remembered weapon: its slot and ability.
    BYTE m_currentItemSlot;
    BYTE m_currentItemAbility;
    CButtonData m_currentButton;
    // The creature's dialog, and the second name dialog searches accept.
    CResRef m_dialog;
    CResRef m_secondDialog;
    // The last partner of the second dialog (action 168).
    CAIObjectType m_secondDialogPartner;
    // While set the creature takes no idle sequence, however long it stands.
    BYTE m_bNoIdleSequence;
    // One element per sound-table entry, made when the entry is first
    // fetched: a creature fetches ten of the 64, and each element carries a
    // sound.
    std::unique_ptr<STR_RES> m_voiceStrings[NUM_VOICE_STRINGS];

    // ---- Rolls, voice, icons, timers (data): GameSpriteTick.cpp, GameSpriteEffectPass.cpp, GameSpriteVoice.cpp ----
    LONG m_nAttackWord;
    // The creature is in a store.
    LONG m_bInStore;
    BYTE m_saveRolls[5];
    BYTE m_percentRolls[2];
    // Which of its animation's sound keys its settings gave (the death key's
    // flag is SOUND_FLAG_DEATH).
    static constexpr int SOUND_FLAG_DEATH = 3;
    BYTE m_animationSoundFlags[7];
    CString m_sEffectText;
    LONG m_nActionWord;
    SHORT m_anVoiceCounters[3];
    LONG m_nLastHitPoints;
    // The game time it died at, kept for a creature whose flags ask for it
    // (0 while it lives or when they do not).
    DWORD m_nTimeOfDeath{0};
    LONG m_bMoraleBroken;
    LONG m_bClearActionsOnLeave;
    // Ticks it stands facing a party member who clicked it, and that member.
    LONG m_nTalkWait;
    LONG m_talkerId;
    LONG m_nSpeechCountdown;
    BYTE m_nPortraitRefresh;
    // This machine controls the creature.
    BYTE m_bLocalControl;
    // The look lines of LogSettledLook: the look last written, the look
    // seen at the last tick and for how many ticks it has stayed, and
    // whether any was written.
    CSpriteLook m_lookLogged;
    CSpriteLook m_lookSeen;
    SHORT m_nLookStill = 0;
    bool m_bLookLogged = false;
    CPtrList m_portraitIcons;
    CVidCell m_vcPortraitIcons;
    LONG m_bJustSelected;
    // Non-zero keeps a click from selecting the creature; travels with the
    // creature update.
    BYTE m_bNotSelectable{0};
    DWORD m_fatigueTime;
    // Its morale broke into a frenzy rather than into panic or flight.
    LONG m_bFrenzy;
    SHORT m_nBattleCryCountdown;
    // The constitution hit points already added to the hit points.
    LONG m_nConHPBonus;
    // Set until the first evaluation of the effects adds the bonus.
    LONG m_bConHPBonusNew;
    LONG m_anActionWords[2];
    DWORD m_regenerationTime;
    LONG m_bLevelUpPending;
    // The class levels of the last level-up offered and the hit points it
    // rolled: offering the same levels again gives the same gain.
    BYTE m_aLevelUpLevels[3] = {0, 0, 0};
    SHORT m_nLevelUpHitPoints = 0;
    // Action 179's switch: while 0 it neither stops for a talker nor speaks.
    BYTE m_bTalkWaitAllowed;
    BYTE m_nMessageByte;
    // A forced state took its actions over on an earlier tick; the first tick
    // without one gives it back the empty action.
    LONG m_bOverrideActive;
    CResRef m_soundSet;
    char m_soundSetValues[32];
    // Running ticks after a modal state ended: the action bar is put back
    // while they last, and the stealth button rests.
    LONG m_nActionBarRestore;
    LONG m_nAIWord;
    LONG m_reputationIds[4];
    DWORD m_expansionFlags;
    // Feedback 14 and 15 are shown once each.
    LONG m_anFeedbackWords[2];
    // An effect pass asked for while one runs is counted, not run inside it.
    SHORT m_nEffectPassesPending;
    LONG m_bEffectPassIdle;
    LONG m_bDeleteOnRemove;
    // Owned.
    CVariableHash* m_pLocalVariables;
    // Set while the creature file is read.
    LONG m_bLoading;
    CPendingProjectileList m_pendingProjectiles;
    LONG m_nProjectileFlush;
    LONG m_visualEffectId;
    std::vector<CSpriteAnimationSound> m_animationSounds[10];
    CSpriteAnimationSound m_animationSoundFrames[5];
    BYTE m_searchMapState;
    // Where the search-map mark went in, with its size and kind.
    POINT m_cellMarked = {0, 0};
    BYTE m_nMarkedSpace = 0;
    LONG m_bMarkedYielding = FALSE;
    CSpriteSyncState m_syncState;
    CSpriteOverlay m_overlaysSecond[11];
    CSpriteOverlayPair m_overlaysPaired[3];
    // The overlays' 23 cells, made and bound to their files when an overlay
    // is first on, not when the creature is built: most creatures never
    // show one.
    std::unique_ptr<CVidCell[]> m_pOverlayCells;
    // The immunity counts last sent to the other machines.
    LONG m_anEffectWords2[2];

    // ---- The party's orders (data): GameSpriteOrderServices.cpp, game/GameGroup.cpp, messages/MessageParty.cpp ----
    // Orders hold its own scripts back this many AI ticks.
    SHORT m_nCommandPause = 0;
    // The happiness changed since the party's panels showed it.
    BYTE m_bHappinessChanged = 0;
    // The follower of the leader's path that this one releases once it sets
    // off along it; the destination marker shown.
    LONG m_nFollowerToRelease = -1;
    BOOL m_bDestMarkerShown = FALSE;
};

// The speaker colours that creature names are shown in, by a creature's
// colour byte.
extern const DWORD g_nameColorTable[CGameSprite::NAME_COLOR_COUNT];
