// The summonings that draw their creatures' names from rule tables: one row
// for all (240), a new row each (246), or rows bought from a budget of caster
// levels (243, 248). Their common steps serve the direct summoning (259) as
// well.
#include <algorithm>

#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "effects/EffectSummoning.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectSummonFromTable.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageCreatureLink.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"
#include "res/types/Tk2DArray.h"
#include "rules/RuleTables.h"

namespace {

constexpr BYTE LIST_TIMED = 1;
constexpr WORD ORIGIN_PARTY_SIDE = 2;

CRuleTables* Rules() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cRuleTables : nullptr;
}

// The table of parameter 2 from a list of rule tables; null past its end or
// at a hole.
const C2DArray* TableOf(LONG nParam2, C2DArray CRuleTables::*const* aTables, size_t nTables) {
    // The negative check has to precede the cast, which would turn -1 into a huge index. A null
    // entry inside the range is a hole and gives null, like an index past the end.
    CRuleTables* pRules = Rules();
    if (pRules == nullptr || nParam2 < 0 || static_cast<size_t>(nParam2) >= nTables) return nullptr;
    C2DArray CRuleTables::*pTable = aTables[nParam2];
    return pTable != nullptr ? &(pRules->*pTable) : nullptr;
}

}  // namespace

// ---- The common steps ----

CGameEffectSummonFromTable::CGameEffectSummonFromTable(const ITEM_EFFECT* pEntry, const POINT& ptSource,
                                                       LONG sourceId, LONG nTargetX, LONG nTargetY)
    : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, TRUE) {}

// m_pTable owns the array GetCreatureTable makes, and it goes with the effect. The rule tables the
// derived classes return belong to the game and are not freed here.
CGameEffectSummonFromTable::~CGameEffectSummonFromTable() = default;

// On failure m_pSummoner is left as it was, which is why StartApplication clears it first. A
// source that is not a sprite counts as not found.
void CGameEffectSummonFromTable::FindSummoner() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) m_pSummoner = static_cast<CGameSprite*>(pObject);
    pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH);
}

// This version reads the table m_res names into an array kept by the effect, reloading it at each
// call, and does not return null. Overrides that choose among the rule tables can return null, and
// their callers then go to RefuseTable.
const C2DArray* CGameEffectSummonFromTable::GetCreatureTable() {
    if (!m_pTable) m_pTable.reset(new C2DArray());
    m_pTable->Load(m_res);
    return m_pTable.get();
}

// An empty table gives row 0 instead of a division by zero; GetCreatureName then turns that row
// into the table's default value.
LONG CGameEffectSummonFromTable::PickRow(const C2DArray* pTable) {
    const LONG nRows = pTable->GetRowCount();
    return nRows > 0 ? WinRand() % nRows : 0;
}

// A row past the end becomes the last one: row 7 of a table with 5 rows reads row 4. In an empty
// table the same step gives -1, which leads to the default value.
CResRef CGameEffectSummonFromTable::GetCreatureName(const C2DArray* pTable, LONG nRow) {
    const LONG nRows = pTable->GetRowCount();
    if (nRow > nRows - 1) nRow = nRows - 1;
    if (pTable->GetColumnCount() == 0 || nRow < 0 || nRow >= nRows) return CResRef(pTable->GetDefaultValue());
    return CResRef(pTable->GetAt(0, static_cast<int>(nRow)));
}

// A negative fixed amount counts as 0 and the dice are added to it: -3 with a roll of 4 gives 4.
// Neither argument is read, so callers may pass null and 0.
LONG CGameEffectSummonFromTable::GetCount(const C2DArray* /*pTable*/, LONG /*nRow*/) {
    // More dice than creatures may be made are not rolled: the count is held
    // to that anyway.
    const LONG nCount =
        ClampToLong(std::max<LONG>(m_effectAmount, 0) + RollDice(m_numDice, m_diceSize, MAX_CREATURES + 1));
    if (m_effectAmount > MAX_CREATURES || nCount > MAX_CREATURES) {
        PlatformLog("Summoning %u from %s: %d creatures asked; %d are made", m_effectId,
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), nCount, MAX_CREATURES);
        return MAX_CREATURES;
    }
    return nCount;
}

// Gives null when the name is invalid, when the summoner has no area or animation, or when the
// call itself fails. The creature comes back linked to its summoner but with no side chosen and no
// time limit; the callers add those.
CGameSprite* CGameEffectSummonFromTable::CreateCreature(const CResRef& cName, const POINT& pt) {
    if (!cName.IsValid() || m_pSummoner == nullptr || m_pSummoner->m_pArea == nullptr) return nullptr;
    if (m_pSummoner->m_animation.m_animation == nullptr) return nullptr;
    EffectSummoning::SCallUp c;
    c.m_cName = cName;
    c.m_pArea = m_pSummoner->m_pArea;
    // Area points become search squares of 16 by 12, with the remainder dropped: (100, 100) is
    // square (6, 8).
    c.m_ptSquare = {pt.x / 16, pt.y / 12};
    c.m_pTerrain = m_pSummoner->GetHearingTerrainTable();
    c.m_nPersonalSpace = m_pSummoner->m_animation.GetPersonalSpace();
    c.m_bFlash = FALSE;
    c.m_nFacing = m_pSummoner->m_nDirection;
    c.m_nOrigin = m_pSummoner->GetAIType()->m_nEA <= EffectSummoning::EA_GOOD_CUTOFF ? ORIGIN_PARTY_SIDE : 0;
    CGameSprite* pCreature = EffectSummoning::CallUp(c, nullptr);
    if (pCreature == nullptr) return nullptr;
    // The link is entered in the table MayAddCreature asks, so each creature made counts before
    // the next one is tried. The message enters the same link on the other machines.
    GetCreatureLinkTable()->AddLink(m_pSummoner, pCreature->m_id);
    EffectSupport::Post(
        new CMessageAddCreatureLink(pCreature->m_id, pCreature->m_id, pCreature->m_id, m_pSummoner->m_id));
    return pCreature;
}

// At or below the good cutoff the creature becomes an ally, at or above the evil cutoff an enemy.
// In between it keeps the side it was made with.
void CGameEffectSummonFromTable::SetSummonedAllegiance(CGameSprite* pCreature) {
    const BYTE nSummoner = m_pSummoner->GetAIType()->m_nEA;
    if (nSummoner > EffectSummoning::EA_GOOD_CUTOFF && nSummoner < EffectSummoning::EA_EVIL_CUTOFF) return;
    EffectSummoning::TakeSide(
        pCreature, nSummoner <= EffectSummoning::EA_GOOD_CUTOFF ? EffectSummoning::EA_ALLY : EffectSummoning::EA_ENEMY);
}

// Every ApplyEffect built on these steps calls this before the others, because they use
// m_pSummoner without a null check. When the source cannot be found or is no sprite, the target
// takes its place. Clearing the pointer keeps a summoner from an earlier application from being
// used again.
void CGameEffectSummonFromTable::StartApplication(CGameSprite* pTarget) {
    m_pSummoner = nullptr;
    FindSummoner();
    if (m_pSummoner == nullptr) m_pSummoner = pTarget;
}

// The refusal is also told to the summoner. Callers stop at the first FALSE, so it is told once
// and not for each creature left over.
BOOL CGameEffectSummonFromTable::MayAddCreature() {
    if (GetCreatureLinkTable()->CanAddLink(m_pSummoner)) return TRUE;
    m_pSummoner->FeedBack(FEEDBACK_NO_MORE_LINKS, 0, 0, 0, -1, 0);
    return FALSE;
}

void CGameEffectSummonFromTable::Settle(CGameSprite* pCreature) {
    SetSummonedAllegiance(pCreature);
    // Every timing except permanent gets an unsummoning here, whereas the direct summoning (259)
    // names the timings it accepts.
    if (m_durationType != TIMING_PERMANENT) {
        const DWORD nNow = EffectSupport::GameTime();
        // A time already past gives a delay of 0 rather than a wrapped unsigned difference; part
        // seconds are dropped.
        const LONG nDelay = m_duration > nNow ? static_cast<LONG>((m_duration - nNow) / TICKS_PER_SECOND) : 0;
        pCreature->AddEffect(CreateUnsummonEffect(pCreature, nDelay, 0), LIST_TIMED, TRUE, 1);
    }
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    // Asks for the source itself, since m_pSummoner may be the target. Without it the creature
    // keeps its side and its time limit and only lacks the arrival effect.
    if (pGame != nullptr && pGame->m_cObjectArray.GetShareWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH,
                                                                  &pSource) == CGameObjectArray::SUCCESS) {
        pCreature->AddEffect(CreateFireExpansionProjectileEffect(pSource, GetArrivalProjectileIndex(), 0, 0),
                             LIST_TIMED, TRUE, 1);
        pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH);
    }
}

// FALSE means only that the summoner may have no more links. A creature that could not be made
// still gives TRUE, so the caller's loop goes on to the next.
BOOL CGameEffectSummonFromTable::SummonOne(const CResRef& cName) {
    if (!MayAddCreature()) return FALSE;
    if (CGameSprite* pCreature = CreateCreature(cName, m_target)) Settle(pCreature);
    return TRUE;
}

// Row n costs n + 1 levels, and capping the row at nBudget - 1 keeps the cost within what is left.
// With 5 levels, row 1 costs 2 and leaves 3; a draw of row 7 is cut to row 4 and spends all 5.
// Each turn spends at least one level, so the loop ends.
void CGameEffectSummonFromTable::SummonWithinBudget(const C2DArray* pTable, BOOL bEvenRows) {
    for (LONG nBudget = GetLevelBudget(); nBudget > 0;) {
        // The even draw covers the affordable levels, not the table's rows. In a table of 3 rows a
        // draw of 6 yields the name in row 2 but still costs 7.
        const LONG nRow = std::min<LONG>(bEvenRows ? WinRand() % nBudget : PickRow(pTable), nBudget - 1);
        // Paid before the attempt, so a creature that cannot be made uses up its levels too.
        nBudget -= nRow + 1;
        if (!SummonOne(GetCreatureName(pTable, nRow))) break;
    }
}

// Ends the effect even when no projectile follows: a negative index, a summoner without an area or
// a failed creation each leave after m_done is set.
void CGameEffectSummonFromTable::Close() {
    m_done = TRUE;
    const LONG nIndex = GetFinalProjectileIndex();
    if (nIndex < 0 || m_pSummoner->m_pArea == nullptr) return;
    // Projectile types are numbered one above the index, so index 289 asks for type 290. The
    // message below adds one to the projectile's own type in the same way.
    CProjectile* pClose = CProjectile::CreateProjectile(static_cast<WORD>(nIndex + 1), nullptr);
    if (pClose == nullptr) return;
    const LONG nId = m_pSummoner->m_id;
    EffectSupport::Post(
        new CMessageFireProjectile(static_cast<WORD>(pClose->m_wProjectileType + 1), m_target, 0, nId, nId, 0));
    pClose->Fire(m_pSummoner->m_pArea, nId, CGameObjectArray::INVALID_INDEX, m_target.x, m_target.y, 0, 0);
}

// The cap also bounds the number of creatures, because each costs at least one level. A caster
// level of 0 or less buys none.
LONG CGameEffectSummonFromTable::GetLevelBudget() const {
    if (m_casterLevel > MAX_CREATURES) {
        PlatformLog("Summoning %u from %s: a budget of %d levels; %d are spent", m_effectId,
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), m_casterLevel, MAX_CREATURES);
        return MAX_CREATURES;
    }
    return m_casterLevel;
}

// Returns TRUE so that callers can return its result directly. They do so before Close, so no
// final projectile is fired.
BOOL CGameEffectSummonFromTable::RefuseTable(const char* szOpcode) {
    PlatformLog("Summoning %s from %s: parameter 2 = %d names no table; nothing is summoned", szOpcode,
                static_cast<LPCSTR>(m_sourceRes.GetResRefString()), m_dwFlags);
    m_done = TRUE;
    return TRUE;
}

// The row is drawn once, before the loop, so all the creatures share one name. Close runs even
// when the count is 0 or the link limit stops the loop early.
BOOL CGameEffectSummonFromTable::ApplyEffect(CGameSprite* pSprite) {
    StartApplication(pSprite);
    const C2DArray* pTable = GetCreatureTable();
    if (pTable == nullptr) return RefuseTable("240");
    const LONG nRow = PickRow(pTable);
    const CResRef cName = GetCreatureName(pTable, nRow);
    const LONG nCount = GetCount(pTable, nRow);
    for (LONG i = 0; i < nCount; i++) {
        if (!SummonOne(cName)) break;
    }
    Close();
    return TRUE;
}

// ---- 240 ----

namespace {

// Parameter 2 is the index here, so the order is fixed by the data. GetFinalProjectileIndex
// repeats the bounds 0 to 12 and the group 7 to 11 as plain numbers and must follow any change.
C2DArray CRuleTables::*const MONSTER_TABLES[] = {
    &CRuleTables::m_tMSummo1, &CRuleTables::m_tMSummo2, &CRuleTables::m_tMSummo3, &CRuleTables::m_tMSummo4,
    &CRuleTables::m_tMSummo5, &CRuleTables::m_tMSummo6, &CRuleTables::m_tMSummo7, &CRuleTables::m_tASummo1,
    &CRuleTables::m_tASummo2, &CRuleTables::m_tASummo3, &CRuleTables::m_tGInsect, &CRuleTables::m_tCDoom,
    &CRuleTables::m_tMSummoM,
};

C2DArray CRuleTables::*const DEAD_TABLES[] = {&CRuleTables::m_tADead, &CRuleTables::m_tADeadL};

// Parameter 2 = 9 names no table.
C2DArray CRuleTables::*const EACH_TABLES[] = {
    &CRuleTables::m_tSLizard, &CRuleTables::m_tSTrolls, &CRuleTables::m_tSShadow, &CRuleTables::m_tIStalke,
    &CRuleTables::m_tCFElemW, &CRuleTables::m_tCEElemW, &CRuleTables::m_tCWElemW, &CRuleTables::m_tCFElemP,
    &CRuleTables::m_tCEElemP, nullptr,                  &CRuleTables::m_tCEElemM,
};

C2DArray CRuleTables::*const CAPPED_TABLES[] = {&CRuleTables::m_tSMonste, &CRuleTables::m_tDSMonst,
                                                 &CRuleTables::m_tShades};

// Runs parallel to EACH_TABLES, one entry for each value 0 to 10. Entry 9 keeps the later ones in
// step, although that value is refused before Close could read it.
constexpr LONG EACH_FINAL_PROJECTILES[] = {289, 289, 288, 288, 291, 290, 292, 291, 290, 292, 290};

// Takes the length from the array itself, so a table added to a list needs no separate count.
template <size_t N>
const C2DArray* TableOf(LONG nParam2, C2DArray CRuleTables::*const (&aTables)[N]) {
    return TableOf(nParam2, aTables, N);
}

}  // namespace

const C2DArray* CGameEffectSummonFromMonsterTable::GetCreatureTable() { return TableOf(m_dwFlags, MONSTER_TABLES); }

LONG CGameEffectSummonFromMonsterTable::GetFinalProjectileIndex() {
    if (m_dwFlags < 0 || m_dwFlags > 12) return -1;
    // Values 7 to 11, from m_tASummo1 to m_tCDoom, give 289; 0 to 6 and 12 give 288.
    return m_dwFlags >= 7 && m_dwFlags <= 11 ? 289 : 288;
}

// ---- 243 ----

const C2DArray* CGameEffectSummonByLevelBudget::GetCreatureTable() { return TableOf(m_dwFlags, DEAD_TABLES); }

BOOL CGameEffectSummonByLevelBudget::ApplyEffect(CGameSprite* pSprite) {
    StartApplication(pSprite);
    const C2DArray* pTable = GetCreatureTable();
    if (pTable == nullptr) return RefuseTable("243");
    // TRUE draws each cost evenly from the levels left, whatever the table's length.
    SummonWithinBudget(pTable, TRUE);
    Close();
    return TRUE;
}

// ---- 246 ----

const C2DArray* CGameEffectSummonEachFromTable::GetCreatureTable() { return TableOf(m_dwFlags, EACH_TABLES); }

LONG CGameEffectSummonEachFromTable::GetFinalProjectileIndex() {
    const LONG n = m_dwFlags;
    // The range check guards the array; -1 tells Close to fire nothing.
    return n >= 0 && n <= 10 ? EACH_FINAL_PROJECTILES[n] : -1;
}

BOOL CGameEffectSummonEachFromTable::ApplyEffect(CGameSprite* pSprite) {
    StartApplication(pSprite);
    const C2DArray* pTable = GetCreatureTable();
    if (pTable == nullptr) return RefuseTable("246");
    const LONG nCount = GetCount(pTable, 0);
    for (LONG i = 0; i < nCount; i++) {
        // Row and name are drawn anew for every creature, so one summoning can mix kinds.
        if (!SummonOne(GetCreatureName(pTable, PickRow(pTable)))) break;
    }
    Close();
    return TRUE;
}

// ---- 248 ----

const C2DArray* CGameEffectSummonByLevelCapped::GetCreatureTable() { return TableOf(m_dwFlags, CAPPED_TABLES); }

BOOL CGameEffectSummonByLevelCapped::ApplyEffect(CGameSprite* pSprite) {
    StartApplication(pSprite);
    const C2DArray* pTable = GetCreatureTable();
    if (pTable == nullptr) return RefuseTable("248");
    // FALSE draws from the table's rows and then cuts to the budget, which favours the dearest
    // affordable row. With 6 rows and 3 levels, rows 2 to 5 all become row 2, so four draws in six
    // spend everything at once.
    SummonWithinBudget(pTable, FALSE);
    Close();
    return TRUE;
}
