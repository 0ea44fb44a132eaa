// The party's moves between areas in a session: every machine moves the
// characters it controls, the host first telling every player, serving the
// players' requests for the destination's files and, at the end, holding
// everybody until each machine has arrived.
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "game/AreaMoveSteps.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/SessionAreaMove.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageSprite.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"

namespace {

// Area points are divided by these to give cells, and the fraction is dropped: the point 805, 605
// lies in cell 50, 50.
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr SHORT PARTY_FORMATION = 6;
constexpr DWORD PROGRESS_TARGET = CAreaMoveSteps::PROGRESS_LOAD_AND_SAVE;
constexpr DWORD HOST_SAVE_SHARE = 5000000;
constexpr BYTE HINT_PICTURE = CAreaMoveSteps::HINT_PICTURE;
constexpr BYTE HINT_AT_RANDOM = 255;
// Handed to the placing step in a party move, where the facing is set afterwards, and only for
// members who arrive standing.
constexpr SHORT NO_DIRECTION = -1;


// Gives null both for a null object and for one that is not a creature, so a lookup's result can
// be passed in unchecked. The type test has to come before the cast.
CGameSprite* SpriteOf(CGameObject* p) {
    return p != nullptr && p->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(p) : nullptr;
}

// The bodies the party finds lying where it arrives, one line each: the
// dead of an earlier visit are looked for here by one reading the log.
void TellTheDead(CVntGame* pGame, CGameArea* pArea) {
    for (int nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
        CPtrList& lObjects = pArea->m_lVertSort[nList];
        POSITION pos = lObjects.GetHeadPosition();
        while (pos != nullptr) {
            // GetNext moves pos on before the lookup, so an id that cannot be shared is passed
            // over by the continue without the walk stalling.
            const LONG nId = SlotToId(lObjects.GetNext(pos));
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                continue;
            }
            CGameSprite* p = SpriteOf(pObject);
            if (p != nullptr && !p->IsAlive()) {
                PlatformLog("Area %s: %s lies dead at %ld, %ld", static_cast<LPCSTR>(pArea->m_resRef.GetResRefString()),
                            static_cast<LPCSTR>(p->GetLogName()), static_cast<long>(p->m_pos.x),
                            static_cast<long>(p->m_pos.y));
            }
            // Each share that succeeded is given back here, whether the object was a living
            // creature, a dead one or no creature at all; a failed one has nothing to return.
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        }
    }
}

// The area left is kept, as it stands, in the game's working folder: by the
// host only (a client's copy is not the game's), once a move.
void WriteDepartedArea(CGameArea* pFrom, BOOL& bWritten) {
    if (bWritten || pFrom == nullptr) return;
    // Set before the tests below, so an area that is then refused still counts as the move's one
    // write. A null area returns earlier and leaves the flag clear for the next member.
    bWritten = TRUE;
    if (SessionGuest()) return;
    if ((pFrom->m_header.m_dwFlags & CGameArea::FLAG_CANNOT_SAVE) != 0 || pFrom->m_bWrittenBack) return;
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->WriteAreaBack(pFrom);
}

}  // namespace

// ---------------------------------------------------------------------------
// One character to a point of an area

void CVntGame::MultiplayerMoveCharacterToArea(LONG nId, LONG x, LONG y, SHORT nFacing, const CString& sArea,
                                              const CString& sPicture) {
    if (CGameArea* pVisible = GetVisibleArea()) pVisible->SaveSongPosition();
    if (MessageLayer() == nullptr || !SessionOpen()) return;
    CAreaMoveSteps::Begin(TRUE);
    const BOOL bHost = Hosting();
    if (bHost) MessageLayer()->SendAreaMove(nId, x, y, nFacing, sArea, sPicture);

    const BOOL bPicture = !sPicture.IsEmpty();
    CAreaMoveSteps::ChooseLoadingPicture(this, sPicture);
    CAreaMoveSteps::ShowProgress(this, PROGRESS_TARGET, sArea);
    BYTE bListen = 0;
    if (bHost) {
        // The value returned is kept because joining is set back to it when the load fails, and on
        // success it is passed on to Synchronize. On a client it stays 0.
        bListen = CSessionAreaMove::CloseJoining(this);
        CSessionAreaMove::ServeAreaRequests();
    }
    // Set before LoadArea, which returns at once for an area already in a slot and then leaves the
    // hint untouched.
    if (bPicture) {
        m_nLoadingHint = HINT_PICTURE;
        m_cLoadingPictureName = CResRef(sPicture);
    }
    // The last argument tells LoadArea that a progress screen is already up: it advances the bar
    // opened above and opens none of its own. An area already loaded still moves the bar by its
    // 3000000 share.
    CGameArea* pDest = LoadArea(CResRef(sArea), bPicture ? HINT_PICTURE : HINT_AT_RANDOM, 0, 1);
    // The character is taken only after the load, and may be null. From here on each way out has
    // to release it if it was obtained.
    CGameObject* pObject = CAIObjectAccess::Deny(nId);
    if (pDest == nullptr) {
        PlatformLog("Session move: %s could not be loaded; the character stays", static_cast<LPCSTR>(sArea));
        CAreaMoveSteps::HideProgress();
        if (pObject != nullptr) CAIObjectAccess::ReleaseDeny(nId);
        if (bHost) m_cMultiplayerSettings.SetListenToJoinRequests(bListen, FALSE);
        return;
    }
    CGameSprite* p = SpriteOf(pObject);
    // Only the machine that controls the character moves it. The others skip this block but still
    // finish the progress and synchronize below.
    if (p != nullptr && p->IsControlledHere()) {
        GetCreatureLinkTable()->RemoveLinksOwnedBy(nId);
        const POINT ptCell = {x / CELL_WIDTH, y / CELL_HEIGHT};
        // Read before the placing, which changes the creature's area. The old area is also written
        // before the creature is placed in the new one.
        CGameArea* pFrom = p->m_pArea;
        BOOL bWritten = FALSE;
        if (pFrom != pDest) WriteDepartedArea(pFrom, bWritten);
        // The facing is applied whether or not the placing succeeds; the follow-up step is for a
        // creature that was really placed, and comes after its facing is set.
        if (CAreaMoveSteps::PlaceMovedCreature(this, p, pDest, ptCell, nFacing, CGameObject::LIST_FRONT, TRUE)) {
            p->SetDirectionNow(nFacing);
            CAreaMoveSteps::FollowMovedCreature(this, p, pFrom, TRUE);
        } else {
            p->SetDirectionNow(nFacing);
        }
        SelectCharacter(nId, FALSE);
        UpdateActionBar();
        p->PostFacingUpdate();
    }
    if (pObject != nullptr) CAIObjectAccess::ReleaseDeny(nId);

    CSessionAreaMove::FinishProgress(this);
    CSessionAreaMove::Synchronize(this, nullptr, POINT{0, 0}, bListen, FALSE);
    CAreaMoveSteps::End(this, GetVisibleArea(), TRUE);
}

// ---------------------------------------------------------------------------
// The whole party through an area transition

void CVntGame::MultiplayerMovePartyToArea(LONG nLeaderId, LONG nTriggerId, const CString& sArea) {
    if (CGameArea* pVisible = GetVisibleArea()) pVisible->SaveSongPosition();
    if (MessageLayer() == nullptr || !SessionOpen()) return;
    CAreaMoveSteps::Begin(FALSE);
    const BOOL bHost = Hosting();
    // True for a session that runs without a network. It decides below who ends the game and which
    // list the party members are read from.
    const BOOL bNullProvider = !NetworkGame();
    if (bHost) {
        // The save comes before the players are told and before anything is loaded or moved, so it
        // holds the party as it stood before the transition.
        CSessionAreaMove::AutoSave(this);
        MessageLayer()->SendAreaTransition(nLeaderId, nTriggerId, sArea);
    }

    CAreaMoveSteps::ChooseLoadingPicture(this, CString());
    CAreaMoveSteps::ShowProgress(this, PROGRESS_TARGET + (bHost ? HOST_SAVE_SHARE : 0), sArea);
    const BYTE bListen = bHost ? CSessionAreaMove::CloseJoining(this) : 0;
    // Takes down the progress screen and, on the host, sets joining back as it was. It releases no
    // objects, so a caller holding the leader must release it as well.
    auto giveUp = [&]() {
        CAreaMoveSteps::HideProgress();
        if (bHost) m_cMultiplayerSettings.SetListenToJoinRequests(bListen, FALSE);
    };

    CGameObject* pTriggerObject = ShareGameObject(nTriggerId);
    if (pTriggerObject == nullptr || pTriggerObject->GetObjectType() != CGameObject::TYPE_TRIGGER) {
        if (pTriggerObject != nullptr) ReleaseGameObject(nTriggerId);
        PlatformLog("Session party move: the transition %ld is not there; the party stays", static_cast<long>(nTriggerId));
        giveUp();
        return;
    }
    CGameTrigger* pTrigger = static_cast<CGameTrigger*>(pTriggerObject);
    BOOL bEndGame = FALSE;
    // The destination comes from the transition itself; sArea serves only for the message to the
    // players and the progress screen.
    const CString sDest = CGameSprite::TravelDestination(*pTrigger, bEndGame);
    // One byte longer than the field and zero-filled, so a name that takes up the whole field
    // still ends in a zero. The copy lets the transition be released before the load.
    char szEntrance[sizeof(pTrigger->m_entranceName) + 1] = {};
    memcpy(szEntrance, pTrigger->m_entranceName, sizeof(pTrigger->m_entranceName));
    ReleaseGameObject(nTriggerId);
    if (bEndGame) {
        CAreaMoveSteps::HideProgress();
        // A client in a network game can only ask for the ending; the host, or a session without a
        // network, carries it out itself.
        if (!bHost && !bNullProvider) {
            MessageLayer()->SendEndGameRequest();
        } else {
            g_bAlternateEnding = 1;
            if (CScreenWorldDoor* pWorld = World()) pWorld->EndGame(FALSE);
        }
        return;
    }
    if (bHost) CSessionAreaMove::ServeAreaRequests();
    CGameArea* pDest = LoadArea(CResRef(sDest), HINT_AT_RANDOM, 0, 1);

    // The leader stays held from here until after the loop, so the loop must neither take nor
    // release it a second time.
    CGameObject* pLeaderObject = CAIObjectAccess::Deny(nLeaderId);
    if (pLeaderObject == nullptr) {
        giveUp();
        return;
    }
    GetCreatureLinkTable()->RemoveLinksOwnedBy(nLeaderId);
    POINT ptEntry = {0, 0};
    SHORT nEntryFacing = 0;
    // The null test comes first because the entry point is looked up in the loaded area. A failed
    // load and an unknown entrance end the same way, before any member has moved.
    if (pDest == nullptr || !pDest->GetEntryPoint(szEntrance, ptEntry, nEntryFacing)) {
        PlatformLog("Session party move: %s missing %s; the party stays", static_cast<LPCSTR>(sDest), szEntrance);
        CAIObjectAccess::ReleaseDeny(nLeaderId);
        giveUp();
        return;
    }
    const POINT ptEntryCell = {ptEntry.x / CELL_WIDTH, ptEntry.y / CELL_HEIGHT};
    // Turns one of sixteen facings into degrees, half a turn round: facing 0 gives 180, facing 4
    // gives 270, and facing 8 gives 360, which wraps to 0. Multiplying before dividing keeps the
    // 22.5 degree steps to within a degree.
    const SHORT nAngle = static_cast<SHORT>((((nEntryFacing + 8) * 360) / 16) % 360);
    const std::vector<POINT> aOffsets = GetGroup()->GetFormationOffsets(PARTY_FORMATION, nAngle, TRUE);
    // The loop below reads the first and the last offset without a test, so an empty list would be
    // read out of bounds.
    TK_ASSERT(!aOffsets.empty() && "pOffsets != NULL");

    // Every machine walks the members in the same order, so that the n-th
    // member takes the n-th place whoever controls it.
    std::vector<LONG> aMembers;
    // In a network game the character slots are walked, empty ones included. An empty slot is
    // skipped later but still uses up its index, so the members after it keep the same places on
    // each machine.
    if (!bNullProvider) {
        for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) aMembers.push_back(GetCharacterSlot(nSlot));
    } else {
        for (int n = 0; n < m_nCharacters; n++) aMembers.push_back(GetPortraitCharacterId(n));
    }
    // Counted before the familiars are appended: entries from this index on are familiars, which
    // all take the first formation place.
    const size_t nMembers = aMembers.size();
    for (LONG nFamiliar : CGameSprite::GatheringFamiliars()) aMembers.push_back(nFamiliar);
    BOOL bWritten = FALSE;
    for (size_t n = 0; n < aMembers.size(); n++) {
        const LONG nId = aMembers[n];
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        // The leader is held already.
        CGameObject* pObject = nId == nLeaderId ? pLeaderObject : CAIObjectAccess::Deny(nId);
        if (pObject == nullptr) {
            // One the registry refuses (it left the session meanwhile) is
            // skipped: the others still arrive.
            PlatformLog("Session party move: member %ld could not be had; skipped", static_cast<long>(nId));
            continue;
        }
        CGameSprite* p = SpriteOf(pObject);
        if (p != nullptr && p->IsControlledHere()) {
            // What the member was doing in the old area is dropped before it is placed: its travel
            // region, its queued actions and its order marker.
            p->m_nTravelRegion = CGameObjectArray::INVALID_INDEX;
            p->ClearActions(FALSE);
            p->m_posOrderMarker = {-1, -1};
            CGameArea* pFrom = p->m_pArea;
            if (pFrom != pDest) WriteDepartedArea(pFrom, bWritten);
            // Members beyond the last offset share the last place: with six offsets, index 7 uses
            // offset 5.
            const POINT& ptOffset = n < nMembers ? aOffsets[n < aOffsets.size() ? n : aOffsets.size() - 1] : aOffsets[0];
            // The offsets are in thousandths of a cell and are cut toward zero: 2500 moves a
            // member two cells, -1500 moves it one cell back.
            const POINT ptCell = {ptEntryCell.x + ptOffset.x / 1000, ptEntryCell.y + ptOffset.y / 1000};
            const BOOL bLiesDown = !p->IsAlive() && p->m_animation.m_animation != nullptr && p->m_animation.CanLieDown();
            // The lying-down test must stay behind the call, so that a body is placed too. It then
            // gets no new facing, is not followed and is not selected.
            if (CAreaMoveSteps::PlaceMovedCreature(this, p, pDest, ptCell, NO_DIRECTION,
                                   bLiesDown ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT, FALSE) &&
                !bLiesDown) {
                p->SetDirectionNow(nEntryFacing);
                CAreaMoveSteps::FollowMovedCreature(this, p, pFrom, pFrom != pDest);
                if (pFrom != pDest) SelectCharacter(nId, FALSE);
            }
            p->PostFacingUpdate();
        }
        // The leader is left out here because its one release comes after the loop, once its last
        // update is done.
        if (nId != nLeaderId) CAIObjectAccess::ReleaseDeny(nId);
    }
    UpdateActionBar();
    if (CGameSprite* pLeader = SpriteOf(pLeaderObject)) pLeader->PostFacingUpdate();
    CAIObjectAccess::ReleaseDeny(nLeaderId);

    CSessionAreaMove::FinishProgress(this);
    // Going back from cells gives the corner of the entry cell, not the exact entry point: 805,
    // 605 becomes 800, 600. Synchronizing and fetching stragglers both use this point.
    const POINT ptEntryPixels = {ptEntryCell.x * CELL_WIDTH, ptEntryCell.y * CELL_HEIGHT};
    CSessionAreaMove::Synchronize(this, pDest, ptEntryPixels, bListen, FALSE);
    CAreaMoveSteps::End(this, pDest, TRUE);
    // Whoever is still elsewhere now is brought by the host.
    if (bHost) CSessionAreaMove::BringStragglers(this, pDest, ptEntryPixels, FALSE);
    TellTheDead(this, pDest);
    PlatformLog("Session party move: arrived in %s at %s", static_cast<LPCSTR>(sDest), szEntrance);
}

