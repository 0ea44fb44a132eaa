// Summonings that call creatures up beside a point and bind them to their
// summoner in the creature link table: the four that draw creature names
// from a rule table (240, 243, 246, 248) and the direct summoning of one
// named creature (259), which shares their steps. Each application ends the
// effect; the creatures live on until their unsummoning, their summoner's
// links end, or as any creature does.
//
// Counts and level budgets come from data; both are held to
// MAX_CREATURES, logged. A parameter 2 that names no table ends the effect,
// logged, summoning nothing.
//
// Threads: the update thread, inside the target's effect pass.
#pragma once

#include <memory>

#include "effects/GameEffect.h"
#include "res/TkResRef.h"

class C2DArray;

class CGameEffectSummonFromTable : public CGameEffect {
public:
    // The most creatures one application calls up.
    static constexpr LONG MAX_CREATURES = 30;
    // The feedback event shown when the summoner may own no more links.
    static constexpr WORD FEEDBACK_NO_MORE_LINKS = 50;

    CGameEffectSummonFromTable(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX,
                               LONG nTargetY);
    ~CGameEffectSummonFromTable() override;
    CGameEffect* Copy() const override { return CopyAs<CGameEffectSummonFromTable>(); }
    // One row for every creature, as many as the count.
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    BOOL UsesDice() const override { return TRUE; }

    // The effect's source when it is a creature that can be had; else the
    // summoner stays as it was.
    virtual void FindSummoner();
    // The table the names come from: the effect's resource here. Null when
    // the effect names no table (logged).
    virtual const C2DArray* GetCreatureTable();
    // A random row; 0 for a table without rows.
    virtual LONG PickRow(const C2DArray* pTable);
    // Column 0 of the row (lowered to the last row), or the table's default.
    virtual CResRef GetCreatureName(const C2DArray* pTable, LONG nRow);
    // Parameter 1 plus the dice, at most MAX_CREATURES (logged).
    virtual LONG GetCount(const C2DArray* pTable, LONG nRow);
    // The expansion projectile each creature arrives in.
    virtual LONG GetArrivalProjectileIndex() { return 21; }
    // The projectile type index fired at the point after the last creature.
    virtual LONG GetFinalProjectileIndex() { return 288; }
    // A creature of the name at the free square nearest the point in the
    // summoner's area, facing as the summoner, linked to it; null when the
    // name is empty, the summoner has no area or the creature cannot be made.
    virtual CGameSprite* CreateCreature(const CResRef& cName, const POINT& pt);
    // Allies for a summoner of the party's side, enemies for a hostile one.
    virtual void SetSummonedAllegiance(CGameSprite* pCreature);

protected:
    // The summoner of this application: the source, else the target.
    void StartApplication(CGameSprite* pTarget);
    // FALSE, with the feedback, when the summoner may own no more links.
    BOOL MayAddCreature();
    // Side, lifetime and arrival of a new creature.
    void Settle(CGameSprite* pCreature);
    // One creature of the name at the target point, settled (none when it
    // cannot be made); FALSE, with the feedback, when the summoner may own
    // no more links.
    BOOL SummonOne(const CResRef& cName);
    // Creatures of the table until the level budget is spent, row r costing
    // r + 1: the row drawn evenly among those the budget still pays for
    // (bEvenRows), else by PickRow and lowered to the last it pays for.
    void SummonWithinBudget(const C2DArray* pTable, BOOL bEvenRows);
    // The closing projectile at the target point, and the effect's end.
    void Close();
    // A level budget from the caster level, held to MAX_CREATURES.
    LONG GetLevelBudget() const;
    // Ends the effect for a parameter 2 that names no table.
    BOOL RefuseTable(const char* szOpcode);

    CGameSprite* m_pSummoner = nullptr;
    std::unique_ptr<C2DArray> m_pTable;
};

// 240: one name from a monster table for all the creatures.
class CGameEffectSummonFromMonsterTable : public CGameEffectSummonFromTable {
public:
    using CGameEffectSummonFromTable::CGameEffectSummonFromTable;
    CGameEffect* Copy() const override { return CopyAs<CGameEffectSummonFromMonsterTable>(); }
    const C2DArray* GetCreatureTable() override;
    LONG GetFinalProjectileIndex() override;
};

// 243: a budget of caster levels; row r costs r + 1, drawn at random.
class CGameEffectSummonByLevelBudget : public CGameEffectSummonFromTable {
public:
    using CGameEffectSummonFromTable::CGameEffectSummonFromTable;
    CGameEffect* Copy() const override { return CopyAs<CGameEffectSummonByLevelBudget>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    const C2DArray* GetCreatureTable() override;
};

// 246: a new row for each creature.
class CGameEffectSummonEachFromTable : public CGameEffectSummonFromTable {
public:
    using CGameEffectSummonFromTable::CGameEffectSummonFromTable;
    CGameEffect* Copy() const override { return CopyAs<CGameEffectSummonEachFromTable>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    const C2DArray* GetCreatureTable() override;
    LONG GetFinalProjectileIndex() override;
};

// 248: a budget of caster levels; a random row, lowered to what is left.
class CGameEffectSummonByLevelCapped : public CGameEffectSummonFromTable {
public:
    using CGameEffectSummonFromTable::CGameEffectSummonFromTable;
    CGameEffect* Copy() const override { return CopyAs<CGameEffectSummonByLevelCapped>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    const C2DArray* GetCreatureTable() override;
};

// 259: the creature the resource names, on a side that parameter 2 picks
// (0 and 3 its own, 1 the summoner's, 2 against it; 3 at the summoner, 4
// one bound creature unless the story says it is dead). It waits in its list
// while the summoner is in no area.
class CGameEffectSummonCreature : public CGameEffectSummonFromTable {
public:
    static constexpr LONG MODE_BOUND = 4;
    static constexpr LONG STRREF_BOUND_DEAD = 17317;

    using CGameEffectSummonFromTable::CGameEffectSummonFromTable;
    CGameEffect* Copy() const override { return CopyAs<CGameEffectSummonCreature>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    void SetSummonedAllegiance(CGameSprite* pCreature) override;

private:
    // The arrival projectile of an index fired at the new creature from the
    // effect's source, while the source can be had.
    void Arrive(CGameSprite* pCreature, LONG nIndex);
};

