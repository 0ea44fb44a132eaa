// A creature: every party character, monster, townsperson and summoned being
// that stands in an area. It carries its base statistics as its creature
// file keeps them, the derived statistics rebuilt from them and from its
// effects, its known and memorised spells, its items in 39 numbered slots,
// its effects, its scripts and actions, its movement and drawing state and
// its sounds. It is built from the bytes of a creature file ("CRE V9.0")
// and written back into that form for areas, saved games, exported
// characters and other players.
//
// What stands so far: the creature file (read whole and checked, written
// back), construction, the item section and equipping, the item and bag
// queries, the spell lists, and what the areas, the scripts, the effects and
// the messages already ask of a creature. Placement rules, the per-tick
// update, walking, drawing, buttons, voices and the class rules come with
// the creature's later parts; their members are here with the values a new
// creature starts with.
//
// Threads: the update thread builds, changes and destroys creatures; the
// main thread reads them to draw under a registry share.
#pragma once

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

class CGameArea;
class CGameEffect;
class CItem;
class CResHandle;
class CSearchBitmap;
class CSearchRequest;
class CSpell;
class CVidMode;
struct CItemAbility;

// The last creature state sent to the other players; the creature update
// message compares what it would send with it and sends what changed.
class CSpriteSyncState {
public:
    CSpriteSyncState() { Reset(0); }
    ~CSpriteSyncState() { FreeArrays(); }
    CSpriteSyncState(const CSpriteSyncState&) = delete;
    CSpriteSyncState& operator=(const CSpriteSyncState&) = delete;

    // Forgets what was sent; with bFull the next update sends everything.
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
    BYTE m_bLevelUp = 0;
    LONG m_nConHPBonus = 0;
    DWORD m_nDerivedFlags = 0;
    BYTE m_nFadeStep = 0;
    DWORD m_nEffectFlags = 0;
    BYTE m_nTranslucency = 0;
    LONG m_bForced = 0;

private:
    void FreeArrays();
};

// An effect overlay: an animated cell drawn around a creature while an
// effect is on it, and whether it is on.
struct CSpriteOverlay {
    BYTE m_bOn = 0;
    CVidCell m_vc;
};
struct CSpriteOverlayPair {
    BYTE m_bOn = 0;
    CVidCell m_vcFront;
    CVidCell m_vcBack;
};

// One alternative of an animation sound: its name and the frame it plays on.
struct CSpriteAnimationSound {
    CString m_sName;
    LONG m_nFrame = 0;
};

class CGameSprite : public CGameAIBase {
public:
    // The removal time of an area record's creature that never leaves.
    static constexpr LONG NO_REMOVAL = -1;
    // The expiry of a creature that never leaves its area.
    static constexpr DWORD EXPIRY_NEVER = 0xFFFFFFFF;
    static constexpr DWORD SCHEDULE_ALWAYS = 0x7FFFFFFF;
    // Sequences a creature starts in or that other code names.
    static constexpr SHORT SEQ_TURN = 6;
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

    // A creature in no area, controlled here, unregistered, without a file.
    CGameSprite();
    // A creature built from the bytes of a creature file with its placement
    // values, registered. m_id stays INVALID_INDEX (logged) when the bytes
    // are not a whole creature file, name no animation, or the registry
    // refuses the creature; the site then deletes it.
    CGameSprite(const BYTE* pCreature, DWORD creatureSize, WORD nOrigin, DWORD nExpiry, WORD nWanderRange,
                WORD nReturnRange, DWORD nSchedule, LONG nCentreX, LONG nCentreY, WORD nFacing);
    // The same from the creature resource of that name: null when the file
    // cannot be read or the creature cannot be made (logged).
    static CGameSprite* CreateFromResource(const CResRef& cName, WORD nOrigin, DWORD nExpiry, WORD nWanderRange,
                                           WORD nReturnRange, DWORD nSchedule, LONG nCentreX, LONG nCentreY,
                                           WORD nFacing);
    // Frees everything the creature owns; its items go without unequipping.
    ~CGameSprite() override;

    // ---- The creature file ----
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
    // Empties the spells, the items (unequipping first with bUnequip), the
    // base statistics and both effect lists.
    void ClearData(BOOL bUnequip);
    // Loads the scripts the base statistics name into slots 0, 3, 4, 5, 6;
    // slots 1 and 2 become empty.
    void LoadScripts();
    // The stored name, from the long name's string reference.
    void FetchName();
    // The texts and sounds of voice entries 33 to 35 and 15 to 21.
    void PreloadVoiceStrings();

    // ---- The item section ----
    // The 80-byte slot table and the item records (a new array the caller
    // frees with delete[]; null for none) of the creature's items. Without
    // bAllItems a bag takes no record and an item stores refuse keeps its
    // index with a zero record.
    void MarshalItems(BYTE* pHeader, BYTE** ppItems, DWORD* pnItems, BOOL bAllItems);
    // Fills the equipment from a slot table and item records already
    // checked (every entry names a record): the fist, the items, the worn
    // items equipped and the weapon selected.
    void UnmarshalItems(const BYTE* pHeader, const BYTE* pItems, DWORD nItems, CGameSprite* pSprite);

    // ---- Equipment ----
    // Equips the worn slots, the selected weapon and the launcher its
    // ability needs; UnequipAll takes them off in the same order.
    void EquipAll();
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
    // The seven colour values the animation and the worn items use.
    const BYTE* GetColorRangeValues() const { return m_baseStats + (CGAMESPRITE_BASESTATS_COLORS - 8); }

    // ---- Items (names are resource names, without regard to case) ----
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

    // ---- Spell lists (levels from 0; priest 0..6, wizard 0..8, innate 0) ----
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
    // The quick slots' use count of a button changes by nChange; the quick
    // slots come with the action bar.
    void AdjustQuickSlotCount(const CButtonData& cButton, SHORT nChange, BOOL bReset);

    // ---- Scripted-object operations the creature answers itself ----
    LONG GetTargetId() override { return m_targetId; }
    // The pointer is over a present, living, active creature that is not an
    // invisible enemy, inside its selection rectangle.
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

    // ---- What the areas, the scripts and the messages ask of it ----
    // Takes the creature out of its area. It stays registered: creatures end
    // by their own removal rules, which come with the creatures.
    void RemoveFromArea() override;
    // The creature's turn of the area's pass: its scripts and its actions.
    // Walking, animation and the rest of a creature's own update come with
    // the creature's movement.
    void AIUpdate() override;
    BOOL ExecuteCreatureAction(SHORT nId, SHORT& nStatus) override;
    // Action 142: a selected party member within reach of a door's use point
    // opens or closes it, and the rest of the group stop what they were
    // doing. ACTION_DONE also when out of reach (the click that gave the
    // order sends the group walking there next); ACTION_ERROR when the door
    // is gone.
    SHORT UseDoor();
    // The creature's own script variables (scope "LOCALS").
    CVariableHash* GetLocalVariables() { return m_pLocalVariables; }
    // Current hit points, as the base statistics keep them.
    SHORT GetBaseHitPoints() const;
    void SetBaseHitPoints(SHORT nHitPoints);
    // The creature-file flags word.
    DWORD GetBaseFlags() const;
    // Takes the further fields of its area record: the script name, and the
    // record whole for what nothing reads yet.
    void UnmarshalAreaCreature(const CAreaFileCreature& cRecord);
    // Its area record as it stands, with its creature file beside it for the
    // area writer (which sets the file's offset and size in the record).
    void MarshalAreaCreature(CAreaFileCreature& cRecord, std::vector<BYTE>& aFile);
    // The state flags as the base statistics keep them.
    DWORD GetBaseState() const;
    // The creature's own reputation and its morale, as the base statistics
    // keep them.
    WORD GetBaseReputation() const;
    BYTE GetMorale() const;
    // Whether the creature can take orders now. Unless bAnyController, one
    // that another machine controls cannot.
    BOOL CanAcceptOrders(BOOL bAnyController);

    // Moves the creature into an area at a point, facing a direction (0..15).
    void EnterAreaAt(CGameArea* pArea, const POINT& pt, SHORT nFacing);
    // Takes over an effect: list LIST_EQUIPPED, or an effect that lasts
    // while its item is worn, goes to the equipped effects, any other to the
    // timed ones; the effects are evaluated again at the next pass.
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay) override;
    // The creature enters (1) or leaves (0) a store: the count of party
    // members in stores follows, between 0 and the party's size.
    void SetInStore(BYTE bInStore, BYTE bLeaveScreen);
    // The party members in stores now.
    static LONG GetInStoreCount() { return s_nInStore; }
    // A new game starts with nobody in a store.
    static void ResetInStoreCount() { s_nInStore = 0; }

    // The name the creature is known by: the text of its long-name string
    // reference, or the stored name when it has none.
    CString GetName();
    // That reference; an unnamed party member answers -2 minus its character
    // slot, any other unnamed creature -2.
    LONG GetNameRef() const;
    // The mixer channel of its voice: 7 plus its portrait position for a
    // party member, 13 for any other creature.
    SHORT GetVoiceChannel() const;
    // Its name's colour, by its creature file's colour byte.
    DWORD GetNameColor() const;

    // Its kit word (creature file offset 0x246).
    WORD GetKit() const;
    // The level at which it casts the spell, 0 to 255: its priest or wizard
    // casting level for spells of those types, its average level for any
    // other; 1 without a spell.
    SHORT GetCasterLevel(CSpell* pSpell);

    // Moves a creature of the game's global list into the named area at a
    // point: within its own area it jumps there; an area that is not loaded
    // takes it when it loads. A creature kept with its area does not move.
    void MoveToAreaAtPoint(const CResRef& cArea, const POINT& pt);

    // The creature resource it was made from (upper case, at most eight
    // characters).
    void SetResRef(const CResRef& cName);
    const CResRef& GetResRef() const { return m_resRef; }
    // The animation sequence to show.
    void SetSequence(SHORT nSequence);
    // Faces a direction (0..15) at once, without turning through the ones
    // between.
    void SetDirectionNow(SHORT nDirection);
    // The facing (0 towards +y, 4 towards -x, 8 towards -y, 12 towards +x)
    // from the creature towards a point, vertical distances stretched by
    // 4/3; the present facing for its own position.
    SHORT GetDirection(const POINT& pt) const;

    // ---- What the area's passes ask of a creature ----
    // Whether it carries a marker the area's marker list draws, and drawing
    // it; a party member's overlays over every object; the lightning's
    // chance to strike it. Creature drawing comes with the creatures.
    virtual BOOL HasMarker() { return FALSE; }
    virtual void RenderMarker(CVidMode* /*pVidMode*/, INT /*nSurface*/) {}
    virtual void RenderAfterObjects(CGameArea* /*pArea*/, CVidMode* /*pVidMode*/, INT /*nSurface*/) {}
    virtual void RenderSpellGlow() {}

    // Non-zero while the creature is deactivated (its base statistics keep
    // the flag).
    BYTE GetDeactivated() const {
        return m_baseStats[CGAMESPRITE_BASESTATS_DEACTIVATED - CGAMESPRITE_BASESTATS_FILE_OFFSET];
    }
    BOOL IsAlive() const { return (m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) == 0; }

    // ---- Identity and placement ----
    // The creature resource it was made from; empty when not known.
    CResRef m_resRef;
    WORD m_nOrigin;
    // The game time in ticks after which it leaves its area; EXPIRY_NEVER.
    DWORD m_expiryTime;
    WORD m_nWanderRange;
    WORD m_nReturnRange;
    POINT m_posRangeCentre;
    // Bit h: present in game hour h.
    DWORD m_schedule;

    // ---- Stored statistics and spells ----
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

    // ---- Items and statistics ----
    CGameSpriteEquipment m_equipment;
    // The statistics in force, the copy taken when an effect pass ends, and
    // the bonuses one pass of the effects accumulates.
    CDerivedStats m_derivedStats;
    CDerivedStats m_lastDerivedStats;
    CDerivedStats m_bonusStats;

    // ---- Action-bar buttons ----
    LONG m_nButtonWord;
    CButtonData m_quickWeapons[NUM_QUICK_WEAPONS];
    CButtonData m_quickSpells[NUM_QUICK_SPELLS];
    CButtonData m_quickItems[NUM_QUICK_ITEMS];

    // ---- Name, statistics, area ----
    CString m_sName;
    BYTE m_nLastPartyCount;
    CGameStatsSprite m_stats;
    // The area the creature was last added to.
    CResRef m_currentArea;
    // It belongs to the game, not to an area (party members and those kept
    // across areas), and is not saved with an area's lists.
    BOOL m_bGlobal;
    BYTE m_nModalState;

    // ---- Sounds and talk ----
    CSound m_sndFootsteps[2];
    LONG m_nFootstepCounter;
    CSound m_sndArmor[2];
    BYTE m_nFootstepIndex;
    BYTE m_nArmorIndex;
    CSound m_sndWalk;
    CSound m_sndCasting;
    CSound m_sndVoice;
    CSound m_sndOverlay;
    LONG m_nTimesTalkedTo;
    LONG m_bSeen;
    CResRef m_specificScriptName;
    LONG m_saveCharacterValues[24];
    SHORT m_nSaveCharacterWord;
    // What the party's reputation makes of a party member's mood.
    SHORT m_nHappiness;

    // ---- Orders, presence, terrain ----
    CAIObjectType m_lastAttackerType;
    LONG m_orderTargetId;
    // Presence: the schedule's gate and two more; all three must be set for
    // the creature to be drawn, picked, marked on the search map or found.
    LONG m_bActiveBySchedule;
    LONG m_bActive2;
    LONG m_bActive3;
    LONG m_bSelected;
    LONG m_bPicked;
    BYTE m_bCountedInDark;
    // Costs by terrain code for walking, for sight, and for flying.
    BYTE m_terrainTable[16];
    BYTE m_visibleTerrainTable[16];
    BYTE m_flyingTerrainTable[16];
    CGameAnimation m_animation;

    // ---- Hit effects and body state ----
    BYTE* m_pHitSparks;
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
    POINT m_ptHitEffectCentre;
    BYTE m_nHitEffectMode;
    LONG m_bAnimating;
    LONG m_nFallVelocity;
    BYTE m_nBounces;
    BYTE m_nMirrorImages;
    BYTE m_bBlur;
    BYTE m_bInvisible;
    CSpriteOverlay m_overlaysFirst[6];

    // ---- Walking ----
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
    LONG m_bShareGroupPath;
    LONG m_bShareGroupPath2;
    LONG m_nNotifyOnPath;
    LONG m_bPathFound;
    CPtrList m_particles;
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
    // Positive while the party sees the creature.
    SHORT m_nSightingCountdown{0};

    // ---- Effects, actions, specifiers ----
    // Both own their effects.
    CGameEffectList m_equippedEffects;
    CGameEffectList m_timedEffects;
    CPersistentEffectList m_persistentEffects;
    POINT m_posDest;
    SHORT m_nOrderHold;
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
    LONG m_bGroupOrder;
    LONG m_bEvaluateEffects;
    LONG m_anEffectWords[3];
    LONG m_bRemovePending;
    CObjectMarker m_marker;
    CObjectMarker m_marker2;
    LONG m_targetId;
    POINT m_posOrderMarker;
    BYTE m_currentItemSlot;
    BYTE m_currentItemAbility;
    CButtonData m_currentButton;
    // The creature's dialog, and the second name dialog searches accept.
    CResRef m_dialog;
    CResRef m_secondDialog;
    BYTE m_nKeyByte;
    STR_RES m_voiceStrings[NUM_VOICE_STRINGS];

    // ---- Rolls, voice, portrait icons, timers ----
    LONG m_nAttackWord;
    // The creature is in a store.
    LONG m_bInStore;
    BYTE m_saveRolls[5];
    BYTE m_percentRolls[2];
    BYTE m_animationSoundFlags[7];
    CString m_sEffectText;
    LONG m_nActionWord;
    SHORT m_anVoiceCounters[3];
    LONG m_nLastHitPoints;
    LONG m_bMoraleBroken;
    LONG m_bClearActionsOnLeave;
    LONG m_nTalkWait;
    LONG m_talkerId;
    LONG m_nSpeechCountdown;
    BYTE m_nPortraitRefresh;
    // This machine controls the creature.
    BYTE m_bLocalControl;
    CPtrList m_portraitIcons;
    CVidCell m_vcPortraitIcons;
    LONG m_bJustSelected;
    DWORD m_fatigueTime;
    LONG m_bAIStatusA;
    SHORT m_nBattleCryCountdown;
    // The constitution hit points already added to the hit points.
    LONG m_nConHPBonus;
    LONG m_bConHPBonusNew;
    LONG m_anActionWords[2];
    DWORD m_regenerationTime;
    LONG m_bLevelUpPending;
    BYTE m_bTalkWaitAllowed;
    BYTE m_nMessageByte;
    LONG m_bAIStatusB;
    CResRef m_soundSet;
    char m_soundSetValues[32];
    LONG m_nActionBarRestore;
    LONG m_nAIWord;
    LONG m_reputationIds[4];
    DWORD m_expansionFlags;
    LONG m_anFeedbackWords[2];
    SHORT m_anAIState[2];
    LONG m_anAIState2[2];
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
    CSpriteSyncState m_syncState;
    CSpriteOverlay m_overlaysSecond[11];
    CSpriteOverlayPair m_overlaysPaired[3];
    LONG m_anEffectWords2[2];

    // The record of its area file nothing reads yet, kept whole.
    CAreaFileCreature m_areaRecord;

    // ---- The party's orders and the selection ----
    // Marked selected and in the game's selection group, or neither.
    void Select();
    void Unselect();
    // Its voice's mixer channel as a party member or not.
    void SetVoiceChannel();
    // A random line of a voice kind (1..15) of its sound set.
    void PlayVoice(BYTE nKind, BOOL bFlag1, BOOL bFlag2, BOOL bFlag3);
    // The feedback line of an event in the message window: 14 slowed by
    // its load, 15 too loaded to move.
    void FeedBack(WORD nEvent, LONG nValue1, LONG nValue2, LONG nValue3, LONG nValue4, LONG nValue5);
    // The hit points and state icons over its portrait.
    void RenderPortraitOverlay(CVidMode* pVidMode, INT nSurface, const RECT& rArea);
    // After a party reputation change: a paladin or ranger whose reputation
    // fell too low loses its class.
    void CheckReputationFall();
    // Its walk ends: the path, a pending search and the queued paths go.
    void FreeCurrentPath();
    void DropSearchRequest();
    void ClearPaths();
    // Stopped where it stands: no path, no queue, idle, standing, its
    // destination marker hidden.
    void StopWhereItStands();
    // Its mark on an area's search map, taken off for a group's order and
    // put back.
    void RemoveFromSearchMap(CSearchBitmap* pMap);
    void AddToSearchMap(CSearchBitmap* pMap);
    // Orders hold its own scripts back this many AI ticks.
    SHORT m_nCommandPause = 0;
    // The happiness changed since the party's panels showed it.
    BYTE m_bHappinessChanged = 0;
    // A follower of the leader's path may walk it; the member it releases
    // next; the destination marker shown.
    LONG m_bFollowerReleased = FALSE;
    LONG m_nFollowerToRelease = -1;
    BOOL m_bDestMarkerShown = FALSE;

private:
    // Construction's common start: the values every creature starts with.
    void Initialize(WORD nFacing);
    // Construction from the file's bytes once the creature is registered;
    // FALSE when the file is refused.
    BOOL BuildFromFile(const BYTE* pCreature, DWORD creatureSize, WORD nFacing);
    // The constitution's hit points, added as the class rules add them.
    void ApplyConstitutionBonus();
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
    // The launcher of the selected weapon's selected ability, and its slot.
    CItem* GetSelectedLauncher(SHORT& nSlot);

    // The party members in a store, shared by every creature.
    static LONG s_nInStore;
};

// The speaker colours that creature names are shown in, by a creature's
// colour byte.
extern const DWORD g_nameColorTable[CGameSprite::NAME_COLOR_COUNT];
