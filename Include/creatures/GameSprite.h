// A creature. Only what other subsystems ask of it exists so far: its base
// statistics as its creature file keeps them and the three derived
// statistics records rebuilt from them and from its effects (the rules);
// its control in a session, its store flag, its multiplayer sync record, the
// effects it is given and the move into another area (the area objects);
// its presence, dialogs, terrain tables, search-map mark and animation (the
// area's searches and maps); its creature file and area record as the area
// file reads and writes them, kept whole for the fields nothing reads yet.
// The creature file's meaning, the AI, movement and drawing come with the
// creatures.
#pragma once

#include <vector>

#include "AfxList.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "animations/GameAnimationType.h"
#include "areas/AreaFileRecords.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSpriteEquipment.h"
#include "objects/GameAIBase.h"
#include "rules/DerivedStats.h"
#include "script/VariableHash.h"

class CGameArea;
class CGameEffect;
class CSpell;
class CVidMode;

// The last creature state sent to the other players.
class CSpriteSyncState {
public:
    // Forgets what was sent, so that the next update sends everything.
    void Reset(BOOL bFull);
};

class CGameSprite : public CGameAIBase {
public:
    static constexpr DWORD CREATURE_FILE_HEADER = 8;
    // The removal time of a creature that is never removed.
    static constexpr LONG NO_REMOVAL = -1;

    // A creature in no area, controlled here.
    CGameSprite();
    // A creature built from a creature file ("CRE V9.0") with its placement
    // values (removal time in ticks), registered; m_id stays INVALID_INDEX
    // (logged) when the bytes are no creature file or the registry refuses
    // it, and the creator deletes it.
    CGameSprite(const BYTE* pData, DWORD nSize, WORD nSpawned, LONG nRemovalTime, WORD nRestrictionDistance,
                WORD nRestrictionToObject, DWORD nSchedule, WORD nDestX, WORD nDestY, SHORT nFacing);
    // The same from the creature resource of that name: null when the file
    // cannot be read or the creature cannot be made (the caller says so).
    static CGameSprite* CreateFromResource(const CResRef& cName, WORD nSpawned, LONG nRemovalTime,
                                           WORD nRestrictionDistance, WORD nRestrictionToObject, DWORD nSchedule,
                                           WORD nDestX, WORD nDestY, SHORT nFacing);
    ~CGameSprite() override;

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
    // Sets the creature's specifier, and its live and start specifiers when
    // the flags say so.
    virtual void SetAITypeAll(const CAIObjectType& cType, BOOL bLive, BOOL bStart);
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
    void MarshalAreaCreature(CAreaFileCreature& cRecord, std::vector<BYTE>& aFile) const;
    // The state flags as the base statistics keep them.
    DWORD GetBaseState() const;
    // The creature's own reputation and its morale, as the base statistics
    // keep them.
    WORD GetBaseReputation() const;
    BYTE GetMorale() const;
    // Whether the creature can take orders now. Unless bAnyController, one
    // that another machine controls cannot.
    BOOL CanAcceptOrders(BOOL bAnyController);

    // ---- Items (names are resource names, without regard to case) ----
    // The slot of the (n + 1)-th item of that name (n 0 or less: the first)
    // among the 39 slots, or among the creature's own 18 with bPersonalOnly;
    // -1 when there are fewer.
    SHORT FindItemSlot(const CString& sName, SHORT n, BOOL bPersonalOnly);
    // How many items of that name the slots hold: a stack counts its size,
    // any other item 1; bags are not opened.
    WORD CountItem(const CString& sName);
    // The slot of the bag at which the creature's bags, in slot order, hold
    // n items of that name in all (n below 2 counts as 1); -1 when they hold
    // fewer. With bIdentifiedOnly only identified items count.
    SHORT FindItemInBags(const CString& sName, SHORT n, BOOL bIdentifiedOnly);

    // Moves the creature into an area at a point, facing a direction (0..15).
    void EnterAreaAt(CGameArea* pArea, const POINT& pt, SHORT nFacing);
    // Takes over an effect for one of the creature's effect lists.
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay) override;
    // The creature enters (1) or leaves (0) a store; leaving may also close
    // the store screen.
    void SetInStore(BYTE bInStore, BYTE bLeaveScreen);

    // The name the creature is known by: the text of its long-name string
    // reference (creature file offset 8).
    CString GetName() const;
    // That reference; an unnamed party member answers -2 minus its character
    // slot, any other unnamed creature -2.
    LONG GetNameRef() const;
    // The mixer channel of its voice: 7 plus its portrait position for a
    // party member, 13 for any other creature.
    SHORT GetVoiceChannel() const;
    // Its name's colour, by its creature file's colour byte.
    DWORD GetNameColor() const;
    static constexpr int NAME_COLOR_COUNT = 115;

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
    void SetSequence(SHORT nSequence) { m_nSequence = nSequence; }
    // Faces a direction (0..15) at once, without turning through the ones
    // between.
    void SetDirectionNow(SHORT nDirection) { m_nDirection = static_cast<SHORT>(((nDirection % 16) + 16) % 16); }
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
    // Positive while the party sees the creature.
    SHORT m_nSightingCountdown{0};

    // Bytes 8 to 727 of its creature file.
    BYTE m_baseStats[CGAMESPRITE_BASESTATS_SIZE];
    // The statistics in force, the copy taken when an effect pass ends, and
    // the bonuses one pass of the effects accumulates.
    CDerivedStats m_derivedStats;
    CDerivedStats m_lastDerivedStats;
    CDerivedStats m_bonusStats;
    // The facing, 0..15.
    SHORT m_nDirection;
    // The creature is in a store.
    LONG m_bInStore;
    // This machine controls the creature.
    BYTE m_bLocalControl;
    CSpriteSyncState m_syncState;
    CGameSpriteEquipment m_equipment;
    // What the party's reputation makes of a party member's mood.
    SHORT m_nHappiness;
    // The specifier as it is now and the one the creature was created with.
    CAIObjectType m_liveType;
    CAIObjectType m_startType;
    // Owned.
    CVariableHash* m_pLocalVariables;
    // Effects taken over by AddEffect, owned.
    CPtrList m_timedEffects;
    // The mirror images around the creature, 0 to 8.
    BYTE m_nMirrorImages{0};
    // The creature resource it was made from; empty when not known.
    CResRef m_resRef;
    // The creature file it was built from and its area record.
    std::vector<BYTE> m_creatureFile;
    CAreaFileCreature m_areaRecord;
    // 1 for a creature a spawn point made.
    WORD m_nSpawned;
    // The game time in ticks at which it leaves its area; NO_REMOVAL never.
    LONG m_removalTime;
    WORD m_nWanderRange;
    WORD m_nReturnRange;
    // Bit h: present in game hour h.
    DWORD m_schedule;
    POINT m_ptDest;
    // The point just ahead of the creature that its movement keeps; a
    // trigger region fires for a creature inside it whose launch point is
    // not. (-1, -1) until the creature moves.
    POINT m_ptLaunch = {-1, -1};
    // The travel region the creature was last sent to; -1 for none.
    LONG m_nTravelRegion = -1;
    // It travels with the party and is not saved with an area's lists.
    BOOL m_bGlobal;

    // Non-zero while the creature is deactivated (its base statistics keep
    // the flag).
    BYTE GetDeactivated() const {
        return m_baseStats[CGAMESPRITE_BASESTATS_DEACTIVATED - CGAMESPRITE_BASESTATS_FILE_OFFSET];
    }
    BOOL IsAlive() const { return (m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) == 0; }

    // Presence: the schedule's gate and two more; all three must be set for
    // the creature to be drawn, picked, marked on the search map or found.
    LONG m_bActiveBySchedule;
    LONG m_bActive2;
    LONG m_bActive3;
    // The creature's dialog, and the second name dialog searches accept.
    CResRef m_dialog;
    CResRef m_secondDialog;
    // Costs by terrain code for walking and for sight.
    BYTE m_terrainTable[16];
    BYTE m_visibleTerrainTable[16];
    // The kind of its search-map mark (TRUE: others may walk through), and
    // whether the mark is on the map.
    LONG m_bCanBeShoved;
    BYTE m_searchMapState;
    CGameAnimation m_animation;
    // The animation sequence being shown; -1 before the file is read.
    // SEQ_WALK tells the path-search thread the creature is on its way.
    static constexpr SHORT SEQ_WALK = 10;
    SHORT m_nSequence;
};

// The speaker colours that creature names are shown in, by a creature's
// colour byte.
extern const DWORD g_nameColorTable[CGameSprite::NAME_COLOR_COUNT];
