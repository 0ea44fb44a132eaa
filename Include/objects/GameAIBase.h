// The scripted object: the base of every object that runs scripts (doors,
// containers, trigger regions, tiled objects, creatures, and the holders of
// an area's and of the game's scripts). It keeps seven script slots, an
// action queue with its current action, the event triggers that reached it
// since its last script pass, its script timers and twelve specifiers of the
// objects that last caused certain events; its per-tick driver (ProcessAI)
// evaluates the scripts on a staggered schedule, queues the winning response
// and runs the current action through the action dispatch (ExecuteAction).
//
// Everything here runs on the update thread, with the object held through the
// object registry; other objects are reached only through the registry and
// changed only through messages, which run in a later message pre-step.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "objects/GameObject.h"
#include "script/AIAction.h"
#include "script/AITrigger.h"

class CAIResponse;
class CAIScript;
class CResRef;
class CGameEffect;
class CProjectile;
class CSpell;
struct CSpellAbility;
class CItem;
class CGameSprite;
class CVariable;
class CItem;
class CVariableHash;

// A script timer: its id and the seconds left before it gives its object
// the event trigger TRIGGER_TIMER_EXPIRED.
class CAITimer {
public:
    CAITimer(BYTE nId, LONG nSeconds) : m_nSeconds(nSeconds), m_nId(nId) {}

    LONG m_nSeconds;
    BYTE m_nId;
};

// The script timers of an object; the list owns them.
class CAITimerList : public CTypedPtrList<CPtrList, CAITimer*> {
public:
    CAITimerList() = default;
    ~CAITimerList() override;
    void DeleteAll();
};

class CGameAIBase : public CGameObject {
public:
    // Action statuses: what every action body and the dispatch answer.
    static constexpr SHORT ACTION_DONE = -1;
    // Failed, or cannot be carried out (no target, an id without a case).
    static constexpr SHORT ACTION_ERROR = -2;
    static constexpr SHORT ACTION_STOPPED = -3;
    // Still running, not to be interrupted; holds off the script pass too.
    static constexpr SHORT ACTION_NORMAL = 0;
    // Still running; a pending interrupt replaces it.
    static constexpr SHORT ACTION_INTERRUPTABLE = 1;
    // The current action is idle.
    static constexpr SHORT ACTION_NO_ACTION = 2;

    static constexpr SHORT NUM_SCRIPT_SLOTS = 7;
    // Event triggers the object gives itself: the first script pass of a new
    // object sees TRIGGER_FIRST_PASS; an expired timer gives
    // TRIGGER_TIMER_EXPIRED with the timer's id.
    static constexpr SHORT TRIGGER_FIRST_PASS = 54;
    static constexpr SHORT TRIGGER_TIMER_EXPIRED = 34;
    // A key the player pressed on the world screen, with its code, given to
    // every selected creature.
    static constexpr SHORT TRIGGER_HOT_KEY = 33;
    // Opportunities in a row that a busy object lets pass without a script
    // pass; the next one runs anyway.
    static constexpr SHORT MAX_SKIPPED_PASSES = 120;
    // Passes run after a pass that found pending triggers, even while busy.
    static constexpr SHORT EXTRA_PASSES = 5;
    // The bit of CAIAction::m_dwFlags that marks an action forwarded from
    // another object's queue.
    static constexpr DWORD ACTION_FLAG_FORWARDED = 0x1;
    // The bit of CAITrigger::m_dwFlags that marks a pending trigger whose
    // last object has been recorded.
    static constexpr DWORD TRIGGER_FLAG_PROCESSED = 0x10;

    // Unregistered, with the members at their starting values and one pending
    // trigger TRIGGER_FIRST_PASS; the subclass or the creator registers it.
    CGameAIBase();
    // Deletes the pending triggers, the queued actions, the timers and the
    // scripts, then leaves the area.
    ~CGameAIBase() override;

    // ---- CGameObject ----
    // Counts the timers down by the whole seconds of the skip; the object
    // stays in its area.
    BOOL CompressTime(DWORD deltaTime) override;
    // Whether a status trigger holds for this object: 0 when it does not
    // (also for every id this class does not answer), non-zero when it does.
    // The trigger is not changed; a few tests remember what they found in
    // the last-object specifiers and tell every machine.
    LONG EvaluateStatusTrigger(const CAITrigger& cTrigger) override;
    // Leaves the area, leaves the registry and deletes itself: the caller
    // must not use the object afterwards.
    void RemoveFromArea() override;

    // ---- The scripted object's own operations ----
    // Empties the action queue; with nKeepSome 1 the actions that outlive a
    // clear (ids 31, 95, 113, 114, 160, 181, 191, 192) stay in order. The
    // running-response numbers become -1 when the queue ends up empty; the
    // current action is not touched.
    virtual void ClearActions(LONG nKeepSome);
    // Told of every object a target lookup hands out (null included).
    virtual void SetTarget(CGameObject* pTarget);
    // A copy of the action at the front of the queue.
    virtual void InsertAction(const CAIAction& cAction);
    // Takes an effect over; the base has no effect lists and deletes it.
    virtual void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay);
    // Empties the queue, records and drops the pending triggers and makes the
    // current action idle.
    virtual void ClearAllActions(LONG nIgnored);
    // Runs the current action once and moves on as its status says.
    virtual void ProcessAction();
    // The action dispatch: carries out the current action once and answers
    // its status, which it also keeps in m_nLastActionStatus.
    virtual SHORT ExecuteAction();
    // The bodies only a creature carries out; FALSE for an id that is not
    // one of them, and always FALSE for other scripted objects.
    virtual BOOL ExecuteCreatureAction(SHORT /*nId*/, SHORT& /*nStatus*/) { return FALSE; }
    // A copy of the action at the back of the queue.
    virtual void AddAction(const CAIAction& cAction);
    // The same at the front and at the back for an action made on the heap
    // for the queue, which takes it over: no copy is made.
    void InsertActionOwned(CAIAction* pAction) { m_actionQueue.AddHead(pAction); }
    void AddActionOwned(CAIAction* pAction) { m_actionQueue.AddTail(pAction); }
    // The per-tick driver, run once per update with the object held
    // exclusively.
    virtual void ProcessAI();
    // Starts an action: a copy becomes current and, unless its id is in
    // "NoDecode", its objects are resolved for this object.
    virtual void SetCurrAction(const CAIAction& cAction);
    // Puts an item (taken over) into the ground pile at the object's feet,
    // making the pile when there is none; the item is deleted when no pile
    // can be had (FALSE then): an item no pile takes is nobody's.
    BOOL PlaceItemInGroundPile(CItem* pItem);
    // Replaces the script of a slot 0..6 and takes the new one (or null)
    // over; any other slot changes nothing and the caller keeps the script.
    virtual void SetScript(SHORT nSlot, CAIScript* pScript);
    // Sight range in pixels: the area's range in tiles times 32.
    virtual LONG GetVisualRange();
    // Costs by search-map terrain code (16 bytes): 0xFF blocks sight, or
    // hearing.
    virtual const BYTE* GetVisibleTerrainTable();
    virtual const BYTE* GetHearingTerrainTable();
    // The creature a trigger names, with shared access (the caller releases
    // it), or null; a creature of the plain type counts as none. Answers 0.
    virtual LONG GetTriggerSprite(CAITrigger& cTrigger, CGameSprite** ppSprite);
    // Hearing range in pixels: the area's range in tiles times 48.
    virtual LONG GetHearingRange();
    // Records the last objects of the pending events, once each.
    virtual void ProcessPendingTriggers();
    // The auto-pause notice of party members (creatures only).
    virtual void SetAutoPauseInfo(LONG nReason);
    virtual BOOL CanSeeInvisible();

    // ---- Driver ----
    // One script pass over the seven slots.
    void ProcessScripts();
    // Queues copies of a response's actions; with bSkipIfRunning a response
    // of the block and slot already running is not queued again, with
    // bClearFirst the queue is emptied first.
    void InsertResponse(const CAIResponse& cResponse, BOOL bSkipIfRunning, BOOL bClearFirst);
    // Records the pending triggers' last objects, then deletes them.
    void ClearTriggers();
    // Counts every timer down; an expired one becomes a pending trigger.
    void UpdateTimers(LONG nSeconds);
    // Fills the record with the next action this object is to do itself:
    // queued actions for other actors are forwarded to them, those whose
    // actor is not found are dropped; EMPTY_ACTION when none is left.
    CAIAction& GetNextAction(CAIAction& cNext);
    // GetNextAction, SetCurrAction, and the interrupt no longer pending.
    void TakeNextAction();
    BOOL IsIdle() const { return m_currAction.m_nId == 0; }
    // The script of a slot, or null.
    CAIScript* GetScript(SHORT nSlot) const;
    // Whether a party member carries an item of that name, in its inventory
    // or in a bag; FALSE as soon as a member cannot be reached (gone).
    BOOL PartyHasItem(const CResRef& cItem);
    // The script name as text: the field may fill its 32 characters with no
    // terminator.
    CString GetScriptName() const;

    // ---- Target lookups (shared access; the caller releases) ----
    // The object the current action's target names, unless it is a creature
    // protected from this object.
    CGameObject* GetTargetObjectShare();
    // The same for a given specifier.
    CGameObject* GetSpecifiedObjectShare(const CAIObjectType& cSpecifier);
    // The current action's target, of type nType (0 any, TYPE_AIBASE any
    // scripted object, any other exactly that type) and within reach.
    CGameObject* GetTargetShare(BYTE nType);
    CGameObject* GetObjectShareOfType(const CAIObjectType& cSpecifier, BYTE nType);

    // ---- Spells, party, reaction ----
    // The resource name of a spell number: SPPR, SPWI or SPIN by thousands
    // (1, 2, 3), MARW otherwise, and three digits.
    static CString GetSpellResRef(LONG nSpell);
    // The spell number of a resource name (upper-cased in place), with the
    // hundreds the caller knows.
    static LONG GetSpellIdFromResRef(CString& sResRef, LONG nHundreds);
    // Posts a copy of the effect to every party member; the caller keeps its
    // effect.
    void ApplyEffectToParty(const CGameEffect& cEffect);
    // Posts copies of the effect where a target type that reaches many says:
    // the party (3), the area's objects (4; 5 leaves the party out), the
    // area's objects of this object's specifics (6) or of the target's (7;
    // nobody without a target), all of the area but this object (8). FALSE
    // for any other type; the caller keeps its effect.
    BOOL SendEffectToMany(const CGameEffect& cEffect, CGameObject* pTarget);
    // The reaction of a creature to this object: the reaction base plus the
    // charisma and reputation modifiers of the rule tables.
    BYTE ComputeReaction(CGameSprite* pSprite);

    // The specifier a last-object number 0..11 names; null outside.
    CAIObjectType* GetLastObject(int nIndex);

    // ---- Script variables by scope (scope words upper case) ----
    // The table a scope names for this object: "GLOBAL" the game's,
    // "LOCALS" a creature's own, "MYAREA" that of the area holding this
    // object, any other word that of the loaded area of that name. Null when
    // it names none (LOCALS of an object that is no creature, an area that
    // is not loaded).
    CVariableHash* GetScopeVariables(const CString& sScope);
    // A variable's value by scope and name (any case): 0 when its table or
    // the variable is missing. Reading never creates a variable.
    LONG ReadScopedVariable(const CString& sScope, const CString& sName);
    // The name of the area that holds this object as its header gives it,
    // the name "MYAREA" stands for; empty outside every area.
    CString GetAreaName() const;
    // The scope and the name of a "SCOPE:NAME" string, upper-cased and cut
    // at its first colon; without a colon, an empty scope (which names no
    // area) and the whole string.
    static void SplitScopedName(const CString& sText, CString& sScope, CString& sName);
    // The experience that action 238 hands the party for the named row of
    // "EXPTABLE"; -1 when no row bears the name.
    static LONG ExperienceOfTableRow(const CString& sRow);
    // Whether a trigger tests the time of day (the hour is, is past, is
    // before, the period of the day), with nHolds its value at the game time
    // given; FALSE, nHolds untouched, for any other trigger.
    static BOOL TestTimeOfDay(const CAITrigger& cTrigger, DWORD nGameTime, LONG& nHolds);

    // ---- Action bodies: flow of scripts ----
    // Loads a script into the slot of m_nParam1 (actions 60 and 252); a
    // script built for a slot outside 0..6 is deleted unused.
    SHORT ReplaceScriptSlot();
    // Arms timer m_nParam1 (its low byte) with m_nParam2 seconds, restarting
    // a timer of that id that runs already.
    SHORT ArmScriptTimer();
    // Hands the target event 36 with m_nParam1.
    SHORT SendTriggerToObject(CGameObject* pTarget);
    // Waits m_nParam1 seconds or ticks, counting down in the action record.
    SHORT PauseForSeconds();
    SHORT PauseForTicks();
    // Hands event 47 with m_nParam1 to every object within hearing, or
    // within the whole area (bWholeArea).
    SHORT CallOutToListeners(BOOL bWholeArea);
    // Hands the target event 6 with m_nParam1.
    SHORT SignalTarget(CGameObject* pTarget);

    // ---- Action bodies: variables ----
    // Set, add to, or time a variable named by a six-letter scope and a name
    // in m_sParam1; every machine is told the final value.
    SHORT AssignScopedVariable();
    SHORT AddToScopedVariable();
    SHORT ArmScopedVariableTimer();
    // AND, OR or XOR (m_nParam2 1..3) of a "SCOPE:NAME" variable with
    // m_nParam1 (247), or with another such variable's value (248).
    SHORT CombineVariableBits();
    SHORT CombineVariableBitsWithVariable();
    // Action 243: while the "SCOPE:NAME" variable of m_sParam1 (GLOBAL or a
    // loaded area) is not 1, sets it to 1 and adds m_nParam1 to that of
    // m_sParam2, both through the bodies above (the current action is
    // rewritten for them). Always done.
    SHORT StepOnceOnlyVariable();

    // ---- Action bodies: other actors ----
    // Hands the first response of each block of the script m_sParam1 to the
    // object its first action names, whose scripts go off meanwhile.
    SHORT DistributeScriptToActors();
    // Stops every other plain scripted object and creature of the area.
    SHORT ClearActionsInArea();
    // Has the object empty its action queue.
    SHORT SendClearActions(CGameObject* pObject);
    // Posts the empty action that stops what the object is doing.
    void PostStopAction(LONG nId);

    // ---- Action bodies: switches of area objects ----
    SHORT SetTiledObjectState(CGameObject* pTarget);
    SHORT SetRegionActive(CGameObject* pTarget);
    SHORT EnableSpawnPoint(CGameObject* pTarget);
    SHORT DisableSpawnPoint(CGameObject* pTarget);
    SHORT FireSpawnPoint(CGameObject* pTarget);
    SHORT SetStaticAnimationPlaying(CGameObject* pTarget, BYTE bPlay);

    // ---- Action bodies: doors and locks ----
    // Opens (143) or closes (144) a door; the door hears event 82 or 83.
    SHORT OpenTargetDoor(CGameObject* pTarget);
    SHORT CloseTargetDoor(CGameObject* pTarget);
    SHORT SetTargetDoorOpen(CGameObject* pTarget, BOOL bOpen);
    // Locks (195) or unlocks (196) a door or a container; it hears event 87
    // and runs its scripts at its next update.
    SHORT LockTargetObject(CGameObject* pTarget);
    SHORT UnlockTargetObject(CGameObject* pTarget);
    SHORT SetTargetLocked(CGameObject* pTarget, BOOL bLock);
    // A hidden door flashes and counts as found.
    SHORT RevealHiddenDoor(CGameObject* pTarget);

    // ---- Action bodies: players, speech and travel ----
    // Holds the script until every player of a session has reached it.
    SHORT SynchronizePlayers();
    // The target says the line m_nParam1: its sound plays, and its text is
    // shown over the target on every machine.
    SHORT ShowStringOverTarget(CGameObject* pTarget);
    // A creature goes to the area m_sParam1 at m_ptParam on every machine.
    SHORT MoveCreatureToArea(CGameObject* pTarget);
    // In a session the host moves the party to the area m_sParam1 at
    // m_ptParam a little later; nothing in a single-player game.
    SHORT SchedulePartyTransition();

    // ---- Action bodies: spawning ----
    // A creature of the resource m_sParam1 facing m_nParam1 (low four bits)
    // at m_ptParam ((-1, -1): this object's launch point): on the nearest
    // open square (action 7, bSearchOpen) or on the square that holds the
    // point (228). -2 when the resource is missing or no creature is made.
    SHORT SpawnCreatureAtPoint(BOOL bSearchOpen);
    // The same on the nearest open square to the target (227); -2 without
    // one.
    SHORT SpawnCreatureAtObject(CGameObject* pTarget);

    // ---- Action bodies: items and gold ----
    // Action 82: an item of the resource m_sParam1 with the usage counts of
    // the three numbers, in this object's slots, its contents or the pile at
    // its feet.
    SHORT CreateItemForSelf();
    // Actions 116, 188, 193, 204: items of the name m_sParam1 taken from the
    // party and handed to this object. 0 when a member cannot be had.
    SHORT TakeItemsFromParty();
    // Actions 220 and 226: the items a text table m_sParam1 lists.
    SHORT TakeTableItemsFromParty();
    // Action 117: up to m_nParam1 gold (unsigned) from the party's purse.
    SHORT CollectPartyGold();
    // Actions 118 (a creature pays what it has) and 171 (gold from nowhere).
    SHORT PayGoldToParty();
    // Action 141: the value of the variable m_sParam1 in scope m_sParam2.
    SHORT PayVariableGoldToParty();
    // Action 140: an item for a creature (by message) or a container.
    SHORT CreateItemForTarget(CGameObject* pTarget);
    // Action 169: this creature or container loses one item of a name.
    SHORT DiscardOwnItem();
    // This object receives nCount items: nCount - 1 copies first, then the
    // item itself, which the call takes over unless it answers FALSE with
    // bFallback clear. bDirect stores without taking the registry's
    // exclusive access; bFallback sends an item without room to the pile
    // at the feet (destroying one that no one can take); bFeedback tells a
    // creature outside the party's player that it got an item. TRUE when
    // stored or handed on.
    BOOL ReceiveItem(CItem* pItem, BOOL bDirect, BOOL bFallback, DWORD nCount, BOOL bFeedback);

    // ---- Action bodies: spells ----
    // Actions 113 (tested against the target) and 181 (at once): the spell
    // m_sParam1 (or number m_nParam1) at the target; a creature casts for
    // the ability's casting time first (status 0 meanwhile).
    SHORT InvokeSpellOnObject(CGameObject* pTarget);
    // Action 114: the same at m_ptParam.
    SHORT InvokeSpellAtPoint();
    // Action 160: the first ability's effects straight to the target.
    SHORT ApplySpellDirectly(CGameObject* pTarget);
    // The spell at once, no casting time, at the caster's level for it: -1
    // when applied, -2 when nothing happened.
    SHORT CastSpellImmediate(const CResRef& cName, CGameObject* pTarget);
    SHORT CastSpellImmediateAtPoint(const CResRef& cName, const POINT& pt);
    // Whether a spell may be cast on an object: anything but a creature may
    // take any spell; a dead creature only the raising spells when the first
    // ability wants a living target. FALSE for a spell without abilities.
    static BOOL CanCastSpell(CSpell& cSpell, CGameObject* pObject);
    // A creature drops every droppable item but those of the name into the
    // pile at its feet, a container gives out all but those; their status,
    // -2 for any other object.
    SHORT DropItemByName(const CString& sName);

    // ---- Action bodies: sound, view and the scripted mouse ----
    // Action 26: the sound m_sParam1 at this object.
    SHORT PlaySoundAtOwnPosition();
    // Actions 49 and 264 (264 waits, status 0, until the view is there, or
    // as near as the area lets it come): the view centred on m_ptParam.
    SHORT ScrollViewToPoint();
    // Action 50: the view centred on the target; -2 without one.
    SHORT ScrollViewToObject(CGameObject* pTarget);
    // Actions 51 to 59: the view stepped towards the place (m_ptParam, or
    // the target's position; -2 without a target) by speed m_nParam1,
    // status 1 while stepping, then the clicks there. Action 59 only steps.
    SHORT LeftClickAtPoint();
    SHORT LeftClickOnObject(CGameObject* pTarget);
    SHORT RightClickAtPoint();
    SHORT RightClickOnObject(CGameObject* pTarget);
    SHORT LeftDoubleClickAtPoint();
    SHORT LeftDoubleClickOnObject(CGameObject* pTarget);
    SHORT RightDoubleClickAtPoint();
    SHORT RightDoubleClickOnObject(CGameObject* pTarget);
    SHORT MoveCursorToPoint();
    // One click feeder of the world screen, at (x, y).
    using ClickFeeder = SHORT (CGameAIBase::*)(LONG x, LONG y);
    // Steps towards the place; once there, the feeder's clicks (none for a
    // null feeder).
    SHORT StepThenClick(const POINT& pt, ClickFeeder pfnClick);
    SHORT ScrollViewTo(LONG x, LONG y, SHORT nSpeed);
    SHORT StepCursorTowards(LONG x, LONG y, SHORT nSpeed);
    SHORT SimulateLeftClick(LONG x, LONG y);
    SHORT SimulateLeftDoubleClick(LONG x, LONG y);
    SHORT SimulateRightClick(LONG x, LONG y);
    SHORT SimulateRightDoubleClick(LONG x, LONG y);

    // ---- Action bodies: story and presentation ----
    // Action 161: chapter m_nParam1 (-1: the next) kept in the global
    // "CHAPTER" (never made here) and its text on the chapter screen; a
    // client of a session changes nothing.
    SHORT AdvanceChapter();
    // Action 165: the value of variable m_sParam1 in scope m_sParam2 as
    // party experience.
    SHORT AwardVariableExperience();
    // Action 167: the movie m_sParam1; -2 when no movie bears the name.
    SHORT ShowMovie();
    // Action 170: the area m_sParam1 revealed on its world map.
    SHORT RevealWorldMapArea();
    // Action 187: the song of kind m_nParam1 of this object's area; -2 in
    // no area.
    SHORT PlayAreaSong();
    // Action 190: the game saved as "000000002-Final-Save", with this
    // object's hold given up meanwhile; a client saves nothing.
    SHORT SaveFinalGame();
    // Actions 202 (1), 203 (0), 253 (255): the screen fades on every
    // machine with the low bytes of m_ptParam and m_nParam1.
    SHORT FadeScreenOut();
    SHORT FadeScreenIn();
    SHORT FadeScreenOutMode255();
    SHORT FadeScreen(BYTE nMode);

    // ---- Members ----
    CAIObjectType m_lastObject0;
    // The integer parameter of the last event 2 or 32.
    LONG m_nLastEventParam;
    CAIObjectType m_lastObject1;
    CAIObjectType m_lastObject2;
    CAIObjectType m_lastObject3;
    CAIObjectType m_lastObject4;
    CAIObjectType m_lastObject5;
    CAIObjectType m_lastObject6;
    CAIObjectType m_lastObject7;
    CAIObjectType m_lastObject8;
    CAIObjectType m_lastObject9;
    CAIObjectType m_lastObject10;
    CAIObjectType m_lastObject11;
    // Script slots 0..6, owned; slot 0 is evaluated first.
    CAIScript* m_pScripts[NUM_SCRIPT_SLOTS];
    // Actions waiting, the head next.
    CAIActionList m_actionQueue;
    // Events that reached the object since its last script pass.
    CAICondition m_pendingTriggers;
    // Updates made while game time runs; staggers timers and scripts.
    DWORD m_nTicks;
    CAITimerList m_timers;
    // The response whose actions are queued or running: its response
    // number, block number and script slot; -1 for none.
    SHORT m_nCurrResponse;
    SHORT m_nCurrBlock;
    SHORT m_nCurrScriptSlot;
    // Newly queued actions wait to replace the running one the next time it
    // reports ACTION_INTERRUPTABLE.
    LONG m_bInterruptPending;
    // Updates the current action has gone on; 0 when it starts.
    SHORT m_nActionTicks;
    // Id 0: idle.
    CAIAction m_currAction;
    LONG m_nScriptChances;
    SHORT m_nSkippedPasses;
    SHORT m_nExtraPasses;
    // The object's script name (creatures fill it from their file).
    char m_scriptName[32];
    // While set the script pass does nothing; cleared when the object falls
    // idle.
    LONG m_bScriptsOff;
    // Forces the first script pass at the first update, also while game
    // time stands still.
    LONG m_bRunScriptsNow;
    // Forces a pass at the next update that counts ticks.
    LONG m_bForceScripts;
    // 1 on every machine while a creature removes a trap (action 28): a
    // host's trigger regions do not fire for it meanwhile.
    LONG m_nActionSync;
    // One roll per update, 0..32766, for the random tests of the status
    // triggers.
    LONG m_nRandom;
    // The base of the reaction value.
    BYTE m_nReactionBase;
    SHORT m_nLastActionStatus;
    BYTE m_bViewMoveRequested;
    // The multiplayer settings' join-listening flag as one action saved it
    // for another to restore.
    BYTE m_bSavedListenToJoin;

    // ---- Constants ----
    // Prefix of the global variables that count a creature's deaths.
    static const char* const SPRITE_IS_DEAD;
    // Costs by terrain code: 0xFF blocks, 5 lets the line pass.
    static const BYTE VISIBLE_TERRAIN_TABLE[16];
    static const BYTE HEARING_TERRAIN_TABLE[16];
    // A walker starts with the hearing costs (what stops sound stops feet) and
    // a seer's or flier's with the sight costs.
    static constexpr const BYTE* MOVEMENT_TERRAIN_TABLE = HEARING_TERRAIN_TABLE;

    // Whether this machine runs the object's AI: always outside a session.
    BOOL IsControlledHere() const;

protected:
    // Whether the resource index knows a resource of that name and type.
    static BOOL HasResource(const CResRef& cName, WORD nType);
    // The spell the current action names and the level it is cast at.
    CResRef GetScriptedSpell(LONG& nLevel);
    SHORT InvokeSpell(CGameObject* pTarget, BOOL bAtPoint);
    SHORT CastSpellImmediateAt(const CResRef& cName, CGameObject* pTarget, const POINT& ptTarget);
    // Builds the ability's projectile and effects, sends each effect where
    // its target type says, reports the cast and fires.
    SHORT ReleaseSpell(CSpell& cSpell, LONG nAbility, const CSpellAbility& cAbility, CGameObject* pTarget,
                       const POINT& ptTarget);
    // Takes the effect over: to the caster, the projectile's payload (the
    // target itself without one), the party or the area's objects; a target
    // type outside 1..8 is dropped with one line per spell or item.
    void RouteSpellEffect(CGameEffect* pEffect, CProjectile* pProjectile, CGameObject* pTarget, const CResRef& cSpell);
    // Spawning's shared steps from the point on.
    SHORT SpawnCreature(const POINT& pt, BOOL bSearchOpen);
    // Gives back an object had through ShareGameObject.
    static void ReleaseObject(LONG nId);

private:
    // The dispatch's answer for an id without a case, or whose body is not
    // built yet.
    SHORT ActionNotHandled(SHORT nId);
    // The cases of the dispatch that do their work inline; FALSE for an id
    // that none of them takes.
    BOOL ExecuteInlineAction(SHORT nId, SHORT& nStatus);
    // The cases whose work is a body of its own; FALSE for an id that none
    // of them takes.
    BOOL ExecuteBodyAction(SHORT nId, SHORT& nStatus);
    // The cases whose work is one message to the target or to this object;
    // FALSE for an id that none of them takes.
    BOOL ExecuteMessageAction(SHORT nId, SHORT& nStatus);
    // The operation that combines the bits of nOld with nOperand by nCode: 1
    // AND, 2 OR, 3 XOR; FALSE for any other code. The bit actions and the
    // bit triggers both take it.
    static BOOL CombineBits(LONG nOld, LONG nOperand, LONG nCode, LONG& nNew);
    // Finds or makes the variable of a table and sets it to what nOperation
    // makes of its value (0 for a new one); FALSE when nOperation refuses.
    typedef BOOL (*VariableOperation)(LONG nOld, LONG nOperand, LONG nCode, LONG& nNew);
    BOOL WriteVariable(CVariableHash* pTable, const CString& sName, LONG nOperand, LONG nCode, VariableOperation pOp,
                       LONG& nNew);
    // Posts C/53 with the final value of a variable write.
    void PostVariable(const CString& sScope, const CString& sName, LONG nValue);
    // The type and reach rules of the target lookups; the share is released
    // when they refuse.
    CGameObject* FilterTarget(CGameObject* pObject, BYTE nType);
    CGameObject* ProtectedTarget(CGameObject* pObject);
    // Records one pending trigger's cause in a last-object specifier and
    // tells every machine.
    void RecordLastObject(CAIObjectType& cLast, const CAITrigger& cTrigger, SHORT nEventId, BOOL bPartyRule);

    // The families of status triggers, each given its own copy of the
    // trigger to decode into.
    LONG EvaluateFieldTrigger(CAITrigger& cTrigger);
    LONG EvaluateObjectTrigger(CAITrigger& cTrigger);
    LONG EvaluateCreatureTrigger(CAITrigger& cTrigger);
    LONG EvaluateWorldTrigger(const CAITrigger& cTrigger);
    LONG EvaluateVariableTrigger(const CAITrigger& cTrigger);
    LONG EvaluateSightTrigger(CAITrigger& cTrigger);
    LONG EvaluatePartyTrigger(CAITrigger& cTrigger);
    // The tests of the sight family that are long enough to stand alone.
    LONG EvaluateSees(CAITrigger& cTrigger, BOOL bSeeInvisible);
    LONG EvaluateInRegion(CAITrigger& cTrigger);
    LONG EvaluateBetween(CAITrigger& cTrigger);
    // Remembers an object in m_lastObject7 or m_lastObject8 here and on
    // every machine (message C/47 for the event id).
    void RememberObject(CAIObjectType& cLast, const CAIObjectType& cObject, SHORT nEventId);
};

// The variable of a scope and a name, found or made, for the area and spawn
// code: "GLOBAL" names the game's table; any other scope (here "LOCALS" and
// "MYAREA" are plain area names) the table of the loaded area of that name
// when it holds the variable, else the game's table answers instead. A
// variable the game's table lacks is made there with the value 0. Null for
// a name that is empty once blanks are removed. Nothing is told to the other
// players; the entry is valid until its table grows.
CVariable* GetScopedVariable(CString sScope, CString sName);
