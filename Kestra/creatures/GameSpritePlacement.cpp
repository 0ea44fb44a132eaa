// A creature entering and leaving an area: its vertical list, the marker
// list, its search-map mark or lying mark, the area's counters, the party's
// view, the movement sound and the announcement to the other players; and
// the moves of a creature that lies down between the front and back lists.
#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"
#include "effects/CreatureLinkTable.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageSprite.h"
#include "objects/GameMarkerList.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Particle.h"
#include "rules/DerivedStats.h"
#include "messages/MessageHandler.h"

namespace {

// The step both list moves share. A creature that is in none of the area's
// lists yet (the area merges it in later) keeps the move for the merge, or
// takes back one pending the other way, and stays where it is: FALSE. One in
// a list is taken out of it: TRUE.
BOOL LeaveVertList(CGameSprite& cSprite, SHORT& nOtherWay, SHORT& nThisWay) {
    if (cSprite.m_posVertList == nullptr) {
        if (nOtherWay > 0) {
            nOtherWay--;
        } else {
            nThisWay++;
        }
        return FALSE;
    }
    cSprite.m_pArea->RemoveObject(cSprite.m_posVertList, cSprite.m_listType, cSprite.m_id);
    cSprite.m_posVertList = nullptr;
    return TRUE;
}

constexpr DWORD STATE_LYING_IN_PLACE = 0x1;
constexpr DWORD STATE_NO_MOVEMENT_SOUNDS = 0x1000;

using MessagePosting::Post;

}  // namespace

// ---- The marks ----

BOOL CGameSprite::IsPresent() const { return m_bActiveBySchedule && m_bActive && m_bPresenceAllowed; }

BOOL CGameSprite::IsPartyMember() const {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1;
}

void CGameSprite::AddSearchMark() {
    if (m_pArea == nullptr || m_searchMapState != 0 || m_animation.m_animation == nullptr) return;
    const POINT ptCell = {m_pos.x / 16, m_pos.y / 12};
    const BYTE nSize = m_animation.GetPersonalSpace();
    m_pArea->m_cSearchBitmap.AddObject(ptCell, nSize, m_bCanBeShoved, &m_searchMapState);
    if (m_searchMapState != 0) {
        m_cellMarked = ptCell;
        m_nMarkedSpace = nSize;
        m_bMarkedYielding = m_bCanBeShoved;
    }
}

// Out where it went in: walks without a search move the creature without
// its mark, and the mark's own cell is the one known to lie on the map.
void CGameSprite::RemoveSearchMark() {
    if (m_pArea == nullptr || m_searchMapState == 0) return;
    m_pArea->m_cSearchBitmap.RemoveObject(m_cellMarked, m_nMarkedSpace, m_bMarkedYielding, &m_searchMapState);
}

void CGameSprite::MarksIn() {
    if (m_pArea == nullptr) return;
    if (m_pArea->m_pObjectMarker != nullptr) m_pArea->m_pObjectMarker->AddId(m_id);
    AddSearchMark();
}

void CGameSprite::MarksOut(BOOL bMarkerEntry) {
    if (m_pArea == nullptr) return;
    if (bMarkerEntry && m_pArea->m_pObjectMarker != nullptr) m_pArea->m_pObjectMarker->RemoveId(m_id);
    RemoveSearchMark();
}

BOOL CGameSprite::MakesMovementSounds() {
    if ((m_derivedStats.m_generalState & STATE_NO_MOVEMENT_SOUNDS) != 0) return FALSE;
    CVntGame* pGame = Game();
    return pGame == nullptr || pGame->m_cOptions.m_bFootsteps || !IsPartyMember();
}

void CGameSprite::StartMovementSound() {
    if (!MakesMovementSounds() || m_animation.m_animation == nullptr) return;
    if (!BindSound(m_sndWalk, m_animation.GetWalkSound())) return;
    m_sndWalk.SetLooping(TRUE);
    m_sndWalk.PlayAtPosition(m_pos.x, m_pos.y, m_posZ, FALSE);
}

void CGameSprite::AddMarksByList(BYTE nListType) {
    const BOOL bPresent = IsPresent();
    switch (nListType) {
        case LIST_FRONT:
            if (bPresent && IsAlive()) MarksIn();
            break;
        case LIST_BACK:
            if (bPresent) m_pArea->MarkSquare(m_pos);
            break;
        case LIST_TEXT:
            break;
        default:
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
}

void CGameSprite::RemoveMarksByList(BOOL bFrontAllowed) {
    if (!IsPresent()) return;
    if (m_listType == LIST_FRONT && !bFrontAllowed) return;
    // The same marks a creature leaves when its schedule takes it away.
    WithdrawByList();
}

void CGameSprite::CountIn(const POINT& pt) {
    CGameArea* pArea = m_pArea;
    if (m_bGlobal) {
        CVntGame* pGame = Game();
        TK_ASSERT(pGame != NULL);
        if (IsPartyMember()) {
            if (IsAlive()) {
                m_posLastVisibility = pt;
                pArea->m_cVisibility.AddCharacter(m_posLastVisibility, m_id, m_visibleTerrainTable);
            }
            pArea->m_nCharacters = pArea->m_nCharacters == CGameArea::PARTY_NOT_COUNTED
                                       ? 1
                                       : static_cast<BYTE>(pArea->m_nCharacters + 1);
        }
    } else if (m_nOrigin == ORIGIN_SPAWNED) {
        pArea->m_nSpawnedCreatures++;
    }
}

BOOL CGameSprite::Announce() {
    CVntGame* pGame = Game();
    // A creature built or replaced for another player's message is that
    // player's news: telling it back would echo it.
    if (pGame == nullptr || pGame->m_bInLoadGame || pGame->m_bInLoadArea || WalkApplyingReceivedState() ||
        WalkApplyingIncomingMessage()) {
        return FALSE;
    }
    SendPlacement();
    if (SessionOpen() && IsControlledHere()) {
        m_syncState.Reset(TRUE);
        Post(new CMessageSpriteUpdate(this, m_id, m_id));
    }
    return TRUE;
}

void CGameSprite::SendPlacement() {
    if (g_pKestraTalvik == nullptr) return;
    BYTE* pBody = nullptr;
    DWORD nSize = 0;
    MarshalPlacement(&pBody, &nSize);
    g_pKestraTalvik->m_cKestraMessage.SendObjectAdd(m_id, TYPE_SPRITE, pBody, nSize);
}

// ---- Entering ----

void CGameSprite::AddToArea(CGameArea* pNewArea, const POINT& pos, LONG posZ, BYTE listType) {
    CGameObject::AddToArea(pNewArea, pos, posZ, listType);
    if (m_pArea == nullptr) {
        WalkLogOnce("no area", "Sprite %s has a NULL m_pArea member in AddToArea() function!",
                    m_sName.IsEmpty() ? "Unknown" : static_cast<LPCSTR>(m_sName));
        return;
    }
    m_posFixed = {m_pos.x * 1024, (m_pos.y * 4096) / 3};
    m_posLast = m_pos;
    if (IsPresent()) CheckSeenByParty();
    AddMarksByList(m_listType);
    SetMovementSoundChannels();
    StartMovementSound();
    m_currentArea = m_pArea->m_resRef;
    CountIn(pos);
    CVntGame* pGame = Game();
    // A creature taken from one area to another is told to the other
    // players by the move, once it stands in its new place.
    const BOOL bMoving = pGame != nullptr && pGame->m_bInAreaTransition;
    const BOOL bAnnounced = !bMoving && Announce();
    CGameArea* pSpawnArea = m_pArea != nullptr ? m_pArea : pNewArea;
    if (pGame != nullptr && !bMoving && !pGame->m_bInLoadGame && pSpawnArea->m_bSpawning && !bAnnounced) {
        SendPlacement();
    }

    BYTE* pDeactivated = &BaseStat(CGAMESPRITE_BASESTATS_DEACTIVATED);
    if (*pDeactivated != 0) {
        *pDeactivated = 0;
        SetDeactivated(TRUE);
    }
    if (BaseStat(CGAMESPRITE_BASESTATS_REMOVE_PENDING) != 0) {
        m_bRemovePending = TRUE;
    }
    // The links a save wrote into the creature come back as it enters.
    GetCreatureLinkTable()->RestoreFromCreature(this);
    BYTE* pHomeSet = &BaseStat(CGAMESPRITE_BASESTATS_HOME_SET);
    if (*pHomeSet == 0) {
        SetHome(m_pos, m_nDirection);
        *pHomeSet = 1;
    }
}

void CGameSprite::EnterAreaAt(CGameArea* pArea, const POINT& pt, SHORT nFacing) {
    if (m_pArea != nullptr) {
        // The caller goes on with the creature: it moves, it does not end.
        const LONG bDelete = m_bDeleteOnRemove;
        m_bDeleteOnRemove = FALSE;
        RemoveFromArea();
        m_bDeleteOnRemove = bDelete;
    }
    SetDirectionNow(nFacing);
    BYTE nList = LIST_FRONT;
    if (m_animation.m_animation != nullptr) {
        if (!IsAlive() && m_animation.CanLieDown()) {
            nList = LIST_BACK;
        } else if (m_animation.GetMovementType() == LIST_TEXT) {
            nList = LIST_TEXT;
        }
    }
    AddToArea(pArea, pt, 0, nList);
}

void CGameSprite::SetPosition(CGameArea* pArea, LONG x, LONG y, LONG nHeight, BYTE nListType, POSITION posVertList,
                              BYTE bCountedInDark) {
    m_pos = {x, y};
    m_posZ = nHeight;
    m_pArea = pArea;
    m_listType = nListType;
    m_posVertList = posVertList;
    m_bCountedInDark = bCountedInDark;
    if (m_pArea == nullptr) return;
    m_posFixed = {m_pos.x * 1024, (m_pos.y * 4096) / 3};
    m_posLast = m_pos;
    if (IsPresent()) CheckSeenByParty();
    AddMarksByList(m_listType);
    SetMovementSoundChannels();
    StartMovementSound();
    CountIn({x, y});
    Announce();
}

// ---- Leaving ----

void CGameSprite::LeaveCommon() {
    CGameArea* pArea = m_pArea;
    if (m_bCountedInDark) {
        m_bCountedInDark = 0;
        if (pArea->m_nInfravisionCount > 0) pArea->m_nInfravisionCount--;
    }
    if (IsPartyMember()) {
        if (IsAlive()) pArea->m_cVisibility.RemoveCharacter(m_pos, m_id);
        if (pArea->m_nCharacters != CGameArea::PARTY_NOT_COUNTED && pArea->m_nCharacters > 0) {
            pArea->m_nCharacters--;
        }
    }
    ClearPaths();
    FreeCurrentPath();
    if (m_bClearActionsOnLeave) ClearAllActions(TRUE);
    m_nDirectionWanted = m_nDirection;
    LeaveAllies();
}

// Unregisters and deletes the creature; FALSE (the creature stays) when the
// registry refuses.
BOOL CGameSprite::EndInRegistry() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    BYTE nResult;
    do {
        nResult = pGame->m_cObjectArray.Delete(m_id, CGameObjectArray::THREAD_ASYNCH, nullptr, INFINITE);
    } while (nResult == CGameObjectArray::SHARED);
    if (nResult != CGameObjectArray::SUCCESS) {
        AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
        return FALSE;
    }
    delete this;
    return TRUE;
}

void CGameSprite::LeaveArea() {
    if (m_pArea == nullptr) return;
    m_sndWalk.Stop();
    DropSearchRequest();
    LeaveCommon();
    RemoveMarksByList(TRUE);
    if (!m_bGlobal) {
        if (m_nOrigin == ORIGIN_SPAWNED && m_pArea->m_nSpawnedCreatures > 0) m_pArea->m_nSpawnedCreatures--;
        CGameObject::RemoveFromArea();
        EndInRegistry();
        return;
    }
    m_pArea = nullptr;
    m_pos = {-1, -1};
    m_posZ = 0;
}

void CGameSprite::RemoveFromArea() {
    if (m_pArea == nullptr) return;
    while (!m_particles.IsEmpty()) delete m_particles.RemoveHead();
    m_sndWalk.Stop();
    DropSearchRequest();
    if (m_bPushedAside) {
        m_bPushedAside = FALSE;
        m_cellPushedFrom = {-1, -1};
    }
    if (m_bCountedVisibleEnemy) {
        m_bCountedVisibleEnemy = FALSE;
        if (m_pArea->m_nVisibleEnemies > 0) m_pArea->m_nVisibleEnemies--;
    }
    LeaveCommon();
    RemoveMarksByList(GetDeactivated() == 0);
    // A deactivated creature has no mark on the map to be left behind; one
    // that walked off its marked cell has it taken out there.
    RemoveSearchMark();
    if (!m_bGlobal) {
        if (m_nOrigin == ORIGIN_SPAWNED && m_pArea->m_nSpawnedCreatures > 0) m_pArea->m_nSpawnedCreatures--;
        CGameObject::RemoveFromArea();
        if (m_bDeleteOnRemove) EndInRegistry();
        return;
    }
    const POINT ptKept = m_pos;
    CGameObject::RemoveFromArea();
    CVntGame* pGame = Game();
    if (pGame != nullptr && SessionOpen() && IsControlledHere() && !WalkFreeingAreas() &&
        !WalkApplyingReceivedState()) {
        m_syncState.Reset(TRUE);
        Post(new CMessageSpriteUpdate(this, m_id, m_id));
    }
    m_pos = ptKept;
}

// ---- Lying down and getting up ----

BOOL CGameSprite::MoveToBackList() {
    if (m_pArea == nullptr || m_animation.m_animation == nullptr) return FALSE;
    if (!m_animation.CanLieDown()) {
        if (!IsAlive() && m_pArea->m_pObjectMarker != nullptr) m_pArea->m_pObjectMarker->RemoveId(m_id);
        return TRUE;
    }
    // A move the other way that still waits for the area's merge is only
    // taken back.
    if (m_posVertList == nullptr && m_nPendingFrontMoves > 0) {
        m_nPendingFrontMoves--;
        return FALSE;
    }
    if (m_listType == LIST_BACK) {
        if ((m_derivedStats.m_generalState & STATE_LYING_IN_PLACE) != 0) {
            MarksOut(TRUE);
            m_pArea->MarkSquare(m_pos);
            m_derivedStats.m_generalState &= ~STATE_LYING_IN_PLACE;
            return FALSE;
        }
        AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
        return FALSE;
    }
    if (!LeaveVertList(*this, m_nPendingFrontMoves, m_nPendingBackMoves)) return FALSE;
    if (!IsAlive()) {
        MarksOut(TRUE);
        m_pArea->MarkSquare(m_pos);
    }
    m_listType = LIST_BACK;
    m_pArea->AddObject(m_id, LIST_BACK);
    return TRUE;
}

BOOL CGameSprite::MoveToFrontList() {
    if (m_pArea == nullptr || m_animation.m_animation == nullptr) return FALSE;
    const BOOL bInPlace = (m_derivedStats.m_generalState & STATE_LYING_IN_PLACE) != 0;
    if (!m_animation.CanLieDown()) {
        if (!bInPlace && m_pArea->m_pObjectMarker != nullptr) m_pArea->m_pObjectMarker->AddId(m_id);
        return TRUE;
    }
    if (m_posVertList == nullptr && m_nPendingBackMoves > 0) {
        m_nPendingBackMoves--;
        return FALSE;
    }
    if (m_listType == LIST_FRONT) return FALSE;
    if (!LeaveVertList(*this, m_nPendingBackMoves, m_nPendingFrontMoves)) return FALSE;
    if (!bInPlace) {
        MarksIn();
        m_pArea->UnmarkSquare(m_pos);
    }
    m_listType = LIST_FRONT;
    m_pArea->AddObject(m_id, LIST_FRONT);
    return TRUE;
}
