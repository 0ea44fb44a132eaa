// What the action dispatch, the action bodies and the status triggers share:
// finding an action's target under the type, reach and protection rules,
// spell names and numbers, effects for the whole party, sight and hearing,
// and the reaction value.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "rules/RuleTables.h"
#include "script/AIObjectAccess.h"
#include "script/compiler/AIScriptText.h"

const BYTE CGameAIBase::VISIBLE_TERRAIN_TABLE[16] = {0xFF, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0xFF, 5, 5, 0xFF, 5, 5};
const BYTE CGameAIBase::HEARING_TERRAIN_TABLE[16] = {0xFF, 5, 5, 5, 5, 5, 5, 5, 0xFF, 5, 0xFF, 5, 0xFF, 0xFF, 0xFF, 5};

namespace {

constexpr DWORD STATE_REACH_LIMITED = 0x40000;
// Search-map cells are 16 by 12 pixels.
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
// Pixels of sight and of hearing per tile of an area's sight range.
constexpr LONG SIGHT_PIXELS_PER_TILE = 32;
constexpr LONG HEARING_PIXELS_PER_TILE = 48;
// The sight range of an object outside every area, in tiles.
constexpr LONG DEFAULT_SIGHT_TILES = 14;

// Positions are cut down to whole cells before measuring, and the larger of the two axis distances
// counts. From (40, 30) to (100, 36) is cell (2, 2) to cell (6, 3), a distance of 4.
LONG ChebyshevCells(const POINT& a, const POINT& b) {
    return GetChebyshevDistance(POINT{a.x / CELL_WIDTH, a.y / CELL_HEIGHT}, POINT{b.x / CELL_WIDTH, b.y / CELL_HEIGHT});
}

}  // namespace

// ---- Target lookups ----

CGameObject* CGameAIBase::ProtectedTarget(CGameObject* pObject) {
    // Takes over a share the caller holds. A creature whose immunity list covers this object's
    // type is released and answered as null. Anything else is passed on still shared, so a caller
    // has to release only what is not null.
    if (pObject != nullptr && pObject->GetObjectType() == TYPE_SPRITE &&
        static_cast<CGameSprite*>(pObject)->m_derivedStats.m_cImmunitiesAIType.OnList(*GetAIType())) {
        ReleaseObject(pObject->GetId());
        return nullptr;
    }
    return pObject;
}

// Keeps the same bargain as ProtectedTarget: a rejected object is released here, an accepted one
// stays shared.
CGameObject* CGameAIBase::FilterTarget(CGameObject* pObject, BYTE nType) {
    if (pObject == nullptr) return nullptr;
    const BYTE nObjectType = pObject->GetObjectType();
    // Type 0 accepts everything. TYPE_AIBASE is tested as a bit, so every type that contains it
    // passes, while other types must match exactly.
    BOOL bAccepted = nType == 0 || (nType == TYPE_AIBASE ? (nObjectType & TYPE_AIBASE) != 0 : nObjectType == nType);
    // A creature under the reach-limiting state, outside the party, reaches
    // only creatures near it.
    if (bAccepted && GetObjectType() == TYPE_SPRITE && nObjectType == TYPE_SPRITE) {
        CGameSprite* pSelf = static_cast<CGameSprite*>(this);
        CVntGame* pGame = Game();
        if ((pGame == nullptr || pGame->GetCharacterPortraitNum(m_id) == -1) &&
            (pSelf->m_derivedStats.m_generalState & STATE_REACH_LIMITED) != 0) {
            // The reach is counted in search-map cells: a personal space of 5 gives 2 + 4 = 6
            // cells.
            const LONG nReach = (pSelf->m_animation.GetPersonalSpace() >> 1) + 4;
            bAccepted = ChebyshevCells(m_pos, *pObject->GetPos()) <= nReach;
        }
    }
    if (!bAccepted) {
        ReleaseObject(pObject->GetId());
        return nullptr;
    }
    return pObject;
}

// Applies the protection rule but neither the type nor the reach rule. SetTarget is also called
// when nothing was found, with null. The caller must release a result that is not null.
CGameObject* CGameAIBase::GetTargetObjectShare() {
    CGameObject* pObject = ProtectedTarget(m_currAction.m_target.GetObjectShare(this, FALSE));
    SetTarget(pObject);
    return pObject;
}

// As GetTargetObjectShare, but for a given specifier instead of the current action's target.
CGameObject* CGameAIBase::GetSpecifiedObjectShare(const CAIObjectType& cSpecifier) {
    CGameObject* pObject = ProtectedTarget(cSpecifier.GetObjectShare(this, FALSE));
    SetTarget(pObject);
    return pObject;
}

// Null passes through both checks untouched, so a failed lookup needs no test of its own.
// SetTarget sees only the object that passed both, or null.
CGameObject* CGameAIBase::GetTargetShare(BYTE nType) {
    CGameObject* pObject = FilterTarget(ProtectedTarget(m_currAction.m_target.GetObjectShare(this, FALSE)), nType);
    SetTarget(pObject);
    return pObject;
}

// The same chain as GetTargetShare for a given specifier, with the same duty to release the
// result.
CGameObject* CGameAIBase::GetObjectShareOfType(const CAIObjectType& cSpecifier, BYTE nType) {
    CGameObject* pObject = FilterTarget(ProtectedTarget(cSpecifier.GetObjectShare(this, FALSE)), nType);
    SetTarget(pObject);
    return pObject;
}

// ---- Spells ----

CString CGameAIBase::GetSpellResRef(LONG nSpell) {
    // The thousands choose the prefix and the rest becomes three digits: 2112 gives SPWI112 and
    // 1005 gives SPPR005. Thousands other than 1, 2 or 3 give MARW.
    const LONG nKind = nSpell / 1000;
    const char* szPrefix = nKind == 1 ? "SPPR" : nKind == 2 ? "SPWI" : nKind == 3 ? "SPIN" : "MARW";
    CString sResRef;
    sResRef.Format("%s%03d", szPrefix, static_cast<int>(nSpell % 1000));
    return sResRef;
}

// Reads back only the last two characters, so the caller must supply the hundreds: SPWI112 with
// nHundreds 1 gives 2000 + 100 + 12 = 2112. The caller's string is changed to upper case in place.
LONG CGameAIBase::GetSpellIdFromResRef(CString& sResRef, LONG nHundreds) {
    sResRef.MakeUpper();
    LONG nBase = 4000;
    if (sResRef.Left(2) == "SP") {
        const CString sKind = sResRef.Mid(2, 2);
        // Names that start with SP but have neither PR nor WI next count as 3000. Names without SP
        // keep 4000.
        nBase = sKind == "PR" ? 1000 : sKind == "WI" ? 2000 : 3000;
    }
    int nLast = 0;
    const int nLength = sResRef.GetLength();
    if (nLength > 0) {
        const CString sDigits = sResRef.Mid(nLength >= 2 ? nLength - 2 : 0);
        // An ending that does not begin with a number counts as 0, and a name of one character is
        // read whole.
        if (sscanf(static_cast<LPCSTR>(sDigits), "%d", &nLast) != 1) nLast = 0;
    }
    return nBase + nHundreds * 100 + nLast;
}

// ---- Party ----

void CGameAIBase::ApplyEffectToParty(const CGameEffect& cEffect) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return;
    const BOOL bSession = SessionOpen();
    // The second bound keeps the index within the portrait array whatever the character count
    // says.
    for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = pGame->m_aCharacterPortraits[i];
        // With this flag set, members run by another machine of the session are passed over, as
        // are members that cannot be shared. Without it every member is sent the effect, with no
        // lookup.
        if (pGame->m_bLocalEffectsOnly) {
            CGameObject* pMember = ShareGameObject(nId);
            if (pMember == nullptr) continue;
            const BOOL bElsewhere = bSession && static_cast<DWORD>(pMember->m_remotePlayerID) !=
                                                    Network()->m_idLocalPlayer.load();
            // The share was needed only to read the player id. The message names the member by id,
            // so it is given back at once.
            ReleaseObject(nId);
            if (bElsewhere) continue;
        }
        // Each member gets a copy of its own, and cEffect stays with the caller.
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(cEffect.Copy(), m_id, nId), 0);
    }
}

// TRUE means that the target type stands for many, even if nothing was sent because there is no
// area. FALSE means that the type is none of these and nothing was done.
BOOL CGameAIBase::SendEffectToMany(const CGameEffect& cEffect, CGameObject* pTarget) {
    switch (cEffect.m_targetType) {
        case 3:
            ApplyEffectToParty(cEffect);
            return TRUE;
        case 4:
        case 5:
            if (m_pArea != nullptr) m_pArea->SendTriggerToAll(&cEffect, cEffect.m_targetType == 5, FALSE, 0, -1);
            return TRUE;
        case 6:
            // Type 6 matches by this object's own specific value, type 7 by that of the target.
            if (m_pArea != nullptr) m_pArea->SendTriggerToAll(&cEffect, FALSE, TRUE, GetAIType()->m_nSpecific, -1);
            return TRUE;
        case 7:
            // A point has no specifics to match.
            if (m_pArea != nullptr && pTarget != nullptr) {
                m_pArea->SendTriggerToAll(&cEffect, FALSE, TRUE, pTarget->GetAIType()->m_nSpecific, -1);
            }
            return TRUE;
        case 8:
            // The only case that passes this object's id as the last argument; the others pass -1.
            if (m_pArea != nullptr) m_pArea->SendTriggerToAll(&cEffect, FALSE, FALSE, 0, m_id);
            return TRUE;
        default:
            return FALSE;
    }
}

// ---- Sight, hearing, reaction ----

LONG CGameAIBase::GetVisualRange() {
    // Outside every area this gives 14 * 32 = 448 pixels.
    const LONG nTiles = m_pArea != nullptr ? m_pArea->m_cVisibility.GetVisualRange() : DEFAULT_SIGHT_TILES;
    return nTiles * SIGHT_PIXELS_PER_TILE;
}

LONG CGameAIBase::GetHearingRange() {
    // Hearing starts from the same tile count as sight but reaches half as far again: 14 tiles
    // give 672 pixels.
    const LONG nTiles = m_pArea != nullptr ? m_pArea->m_cVisibility.GetVisualRange() : DEFAULT_SIGHT_TILES;
    return nTiles * HEARING_PIXELS_PER_TILE;
}

const BYTE* CGameAIBase::GetVisibleTerrainTable() { return VISIBLE_TERRAIN_TABLE; }

const BYTE* CGameAIBase::GetHearingTerrainTable() { return HEARING_TERRAIN_TABLE; }

BYTE CGameAIBase::ComputeReaction(CGameSprite* pSprite) {
    // The base is adjusted by one table for charisma and one for reputation. Without a game or a
    // creature the base alone is the answer.
    LONG nReaction = m_nReactionBase;
    CVntGame* pGame = Game();
    if (pGame == nullptr || pSprite == nullptr) return static_cast<BYTE>(nReaction);
    const CRuleTables& cRules = pGame->m_cRuleTables;
    nReaction += CRuleTables::GetLongAt(cRules.m_tRModCHR, pSprite->m_derivedStats.m_nCHR - 1, 0);
    // The game's reputation is kept times ten, the creature's own is not. Table rows start at 0,
    // so a stored 125 becomes 12 and reads row 11.
    const LONG nReputation =
        pSprite->GetAIType()->m_nEA == 2 ? pGame->m_nReputation / 10 : pSprite->m_derivedStats.m_nReputation;
    nReaction += CRuleTables::GetLongAt(cRules.m_tRModRep, nReputation - 1, 0);
    return static_cast<BYTE>(nReaction);
}

CString CGameAIBase::GetScriptName() const {
    // A name that fills the whole array has no closing zero, so the length is bounded by the array
    // size.
    return CString(m_scriptName, static_cast<int>(strnlen(m_scriptName, sizeof(m_scriptName))));
}

// Stops at the first member that carries the item. A member that cannot be shared ends the search
// with FALSE, even if later members have not been looked at.
BOOL CGameAIBase::PartyHasItem(const CResRef& cItem) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    for (int i = 0; i < pGame->m_nCharacters; i++) {
        const LONG nId = pGame->GetPortraitCharacterId(i);
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
            CGameObjectArray::SUCCESS) {
            // A member that cannot be reached cannot be said to carry it.
            return FALSE;
        }
        BOOL bFound = FALSE;
        if (pObject->GetObjectType() == TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            // The bags are searched only when no slot of the creature holds the item.
            bFound = pSprite->FindItemSlot(cItem.GetResRefString(), 0, FALSE) != -1 ||
                     pSprite->FindItemInBags(cItem.GetResRefString(), 1, FALSE) != -1;
        }
        // The share is released before the result is acted on, so returning early leaves nothing
        // held.
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bFound) return TRUE;
    }
    return FALSE;
}
