// Tests of a creature entering and leaving an area: its fixed position and
// marks, the area's counts, the lists it lies in, and what leaving keeps.
#include <gtest/gtest.h>

#include "CreatureWalkTestSupport.h"
#include "WaveWriter.h"

namespace {

// Places walking creatures in a test area and checks what entering, moving between lists and
// leaving do to the creature, the area's counts and the marks in its cells. Most tests set state,
// party membership or base stats first and then call AddToArea, because placement is where these
// are read. RemoveFromArea or LeaveArea then has to undo what the placement did. The tests read
// the results from the creature's own fields, from the search bitmap's cells and from the marker
// lists, which must agree. Tests that loop over cases share one area, so each case removes its
// creature before the next begins.
class GameSpritePlacementTest : public CreatureAreaTest {};

TEST_F(GameSpritePlacementTest, APlacedCreatureHasItsFixedPositionAndItsMarkInItsCell) {
    struct SCase {
        POINT pt;
        POINT ptFixed;
        POINT ptCell;
    };
    // Fixed x is the point times 1024, and fixed y is also stretched by 4/3 and cut to a whole
    // number: y 2 gives 8192 / 3 = 2730, y 60 gives 81920. Cells are 16 by 12 points, so {100, 60}
    // lies in cell {6, 5}.
    const SCase aCases[] = {{{5, 2}, {5120, 2730}, {0, 0}}, {{100, 60}, {102400, 81920}, {6, 5}}};
    for (const SCase& c : aCases) {
        CWalker* p = Placed(c.pt);
        EXPECT_EQ(p->m_posFixed.x, c.ptFixed.x);
        EXPECT_EQ(p->m_posFixed.y, c.ptFixed.y);
        EXPECT_EQ(p->m_searchMapState, 1);
        EXPECT_EQ(p->m_cellMarked.x, c.ptCell.x);
        EXPECT_EQ(p->m_cellMarked.y, c.ptCell.y);
        EXPECT_NE(Cell(c.ptCell) & CSearchBitmap::CELL_OCCUPANTS, 0);
        EXPECT_TRUE(InMarkers(p->m_id));
        p->RemoveFromArea();
        EXPECT_EQ(Cell(c.ptCell) & CSearchBitmap::CELL_OCCUPANTS, 0);
        EXPECT_FALSE(InMarkers(p->m_id));
    }
}

// List and state together choose the marks. Only a living creature in the front list gets both the
// marker and the search mark, one placed in the back list gets the lying mark instead, and one in
// the text list gets none.
TEST_F(GameSpritePlacementTest, TheMarksByListAndState) {
    struct SCase {
        const char* szWhat;
        BYTE nList;
        BOOL bDead;
        BOOL bMarker;
        BOOL bSearch;
        BOOL bLyingMark;
    };
    const SCase aCases[] = {
        {"standing", CGameObject::LIST_FRONT, FALSE, TRUE, TRUE, FALSE},
        {"dead in front", CGameObject::LIST_FRONT, TRUE, FALSE, FALSE, FALSE},
        {"lying", CGameObject::LIST_BACK, FALSE, FALSE, FALSE, TRUE},
        {"flying", CGameObject::LIST_TEXT, FALSE, FALSE, FALSE, FALSE},
    };
    const POINT pt = Centre(10, 10);
    for (const SCase& c : aCases) {
        CWalker* p = Walker();
        // The state has to be set before AddToArea, since the placement decides from it whether
        // any marks are made.
        if (c.bDead) p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
        p->AddToArea(m_pArea, pt, 0, c.nList);
        EXPECT_EQ(InMarkers(p->m_id), c.bMarker) << c.szWhat;
        EXPECT_EQ((Cell({10, 10}) & CSearchBitmap::CELL_OCCUPANTS) != 0, c.bSearch) << c.szWhat;
        EXPECT_EQ(LyingMark({10, 10}), c.bLyingMark) << c.szWhat;
        // Removal must clear every kind of mark, whichever the row had set. All rows use cell {10,
        // 10}, so a mark left behind would spoil the next one.
        p->RemoveFromArea();
        EXPECT_FALSE(InMarkers(p->m_id)) << c.szWhat;
        EXPECT_EQ(Cell({10, 10}) & CSearchBitmap::CELL_OCCUPANTS, 0) << c.szWhat;
        EXPECT_FALSE(LyingMark({10, 10})) << c.szWhat;
    }
}

TEST_F(GameSpritePlacementTest, ThePartyCountStartsAtOneAndSpawnedCreaturesCountThemselves) {
    EXPECT_EQ(m_pArea->m_nCharacters, CGameArea::PARTY_NOT_COUNTED);
    CWalker* pFirst = Walker();
    JoinParty(pFirst);
    pFirst->AddToArea(m_pArea, Centre(5, 5), 0, CGameObject::LIST_FRONT);
    // The first member replaces the "not counted" value with 1 instead of adding to it; later
    // members add one each.
    EXPECT_EQ(m_pArea->m_nCharacters, 1);
    EXPECT_TRUE(m_pArea->m_cVisibility.IsViewer(pFirst->m_id));
    CWalker* pSecond = Walker();
    JoinParty(pSecond);
    pSecond->AddToArea(m_pArea, Centre(8, 5), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(m_pArea->m_nCharacters, 2);
    // Party members leave this count alone; it follows the creature's origin, not its membership.
    EXPECT_EQ(m_pArea->m_nSpawnedCreatures, 0);

    CWalker* pSpawned = Walker();
    pSpawned->m_nOrigin = CGameSprite::ORIGIN_SPAWNED;
    pSpawned->AddToArea(m_pArea, Centre(12, 5), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(m_pArea->m_nSpawnedCreatures, 1);
    pSpawned->RemoveFromArea();
    EXPECT_EQ(m_pArea->m_nSpawnedCreatures, 0);

    // A member that leaves keeps where it stood; the count falls.
    pSecond->RemoveFromArea();
    EXPECT_EQ(m_pArea->m_nCharacters, 1);
    EXPECT_EQ(pSecond->m_pArea, nullptr);
    EXPECT_EQ(pSecond->m_pos.x, Centre(8, 5).x);
    EXPECT_EQ(pSecond->m_posZ, 0);
    EXPECT_FALSE(m_pArea->m_cVisibility.IsViewer(pSecond->m_id));

    // Left for a replacement, a member stands nowhere.
    pFirst->LeaveArea();
    EXPECT_EQ(pFirst->m_pArea, nullptr);
    EXPECT_EQ(pFirst->m_pos.x, -1);
    EXPECT_EQ(m_pArea->m_nCharacters, 0);

    // An uncounted party count is never lowered.
    m_pArea->m_nCharacters = CGameArea::PARTY_NOT_COUNTED;
    pFirst->AddToArea(m_pArea, Centre(5, 5), 0, CGameObject::LIST_FRONT);
    // The placement just above has started the count again, so the uncounted value is put back
    // before the removal under test. Without this line the count would simply fall from 1 to 0.
    m_pArea->m_nCharacters = CGameArea::PARTY_NOT_COUNTED;
    pFirst->RemoveFromArea();
    EXPECT_EQ(m_pArea->m_nCharacters, CGameArea::PARTY_NOT_COUNTED);
}

// Until the merge gives the creature its list node, a move can only be noted in a counter. A back
// move followed by a front move therefore leaves both counters at 0, not one in each.
TEST_F(GameSpritePlacementTest, ListMovesBeforeTheMergeWaitAndCancelEachOther) {
    CWalker* p = Placed(Centre(10, 10));
    ASSERT_EQ(p->m_posVertList, nullptr) << "the node comes with the merge";
    EXPECT_FALSE(p->MoveToBackList());
    EXPECT_EQ(p->m_nPendingBackMoves, 1);
    EXPECT_FALSE(p->MoveToFrontList());
    EXPECT_EQ(p->m_nPendingBackMoves, 0);
    EXPECT_EQ(p->m_nPendingFrontMoves, 0);

    m_pArea->UpdateSortedLists();
    ASSERT_NE(p->m_posVertList, nullptr);
    EXPECT_FALSE(p->MoveToFrontList()) << "already in front";
    // A living creature lying down keeps its marks; a dead one gives them up.
    EXPECT_TRUE(p->MoveToBackList());
    EXPECT_EQ(p->m_listType, CGameObject::LIST_BACK);
    EXPECT_TRUE(InMarkers(p->m_id));
    m_pArea->UpdateSortedLists();
    p->m_derivedStats.m_generalState |= 0x1;
    // The creature already lies in the back list, so FALSE here means no change of list, not that
    // nothing happened: the call still trades the standing marks for the lying one.
    EXPECT_FALSE(p->MoveToBackList()) << "gives up its place";
    EXPECT_FALSE(InMarkers(p->m_id));
    EXPECT_EQ(Cell({10, 10}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    EXPECT_TRUE(LyingMark({10, 10}));
    // The state bit is still set, yet the move to the front brings both standing marks back.
    EXPECT_TRUE(p->MoveToFrontList());
    EXPECT_TRUE(InMarkers(p->m_id));
    EXPECT_NE(Cell({10, 10}) & CSearchBitmap::CELL_OCCUPANTS, 0);

    // An animation that cannot lie down never changes its list.
    CWalker* pStiff = Placed(Centre(15, 10));
    // This creature was placed after the last merge, but its moves return TRUE at once instead of
    // waiting as pending ones. TRUE is thus no proof that the list changed.
    pStiff->m_pAnimation->m_bLiesDown = FALSE;
    EXPECT_TRUE(pStiff->MoveToFrontList());
    EXPECT_TRUE(pStiff->MoveToBackList());
    EXPECT_EQ(pStiff->m_listType, CGameObject::LIST_FRONT);
}

TEST_F(GameSpritePlacementTest, RemovalEndsACreatureOfTheAreaAndKeepsOneTheTestOwns) {
    CWalker* pKept = Placed(Centre(5, 5));
    pKept->RemoveFromArea();
    CGameObject* pKeptObject = nullptr;
    ASSERT_EQ(Objects().GetShare(pKept->m_id, CGameObjectArray::THREAD_ASYNCH, &pKeptObject, 0),
              CGameObjectArray::SUCCESS);
    EXPECT_EQ(pKeptObject, pKept);
    Objects().ReleaseShare(pKept->m_id, CGameObjectArray::THREAD_ASYNCH);

    CWalker* pEnded = new CWalker(Objects());
    pEnded->m_bDeleteOnRemove = TRUE;
    // The id is copied while the creature exists. Removal ends it, so pEnded must not be used
    // afterwards and only the id can be looked up.
    const LONG nId = pEnded->m_id;
    pEnded->AddToArea(m_pArea, Centre(7, 5), 0, CGameObject::LIST_FRONT);
    pEnded->RemoveFromArea();
    CGameObject* pObject = nullptr;
    // No share is granted here, so there is none to release, unlike the successful lookup above.
    EXPECT_NE(Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, 0), CGameObjectArray::SUCCESS);
    EXPECT_EQ(Cell({7, 5}) & CSearchBitmap::CELL_OCCUPANTS, 0);
}

// The home point is kept in base stats as two bytes per coordinate, low byte first, followed by
// the direction. The second placement at {200, 210} must leave the stored 120 and 130 as they are.
TEST_F(GameSpritePlacementTest, TheHomePointIsTakenAtTheFirstPlacementOnly) {
    CWalker* p = Walker();
    p->SetDirectionNow(6);
    p->AddToArea(m_pArea, {120, 130}, 0, CGameObject::LIST_FRONT);
    auto Base = [p](int n) { return p->BaseStat(n); };
    EXPECT_EQ(Base(CGAMESPRITE_BASESTATS_HOME_SET), 1);
    EXPECT_EQ(Base(704) | (Base(705) << 8), 120);
    EXPECT_EQ(Base(706) | (Base(707) << 8), 130);
    EXPECT_EQ(Base(708), 6);
    p->RemoveFromArea();
    p->AddToArea(m_pArea, {200, 210}, 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(Base(704) | (Base(705) << 8), 120);
    EXPECT_EQ(p->m_currentArea.GetResRefString(), CString("WALK"));
}

TEST_F(GameSpritePlacementTest, AStoredRemovalAndDeactivationComeBackWithThePlacement) {
    CWalker* p = Walker();
    // The explicit reference return lets the lines below write into the stats; a plain auto would
    // return a copy that cannot be assigned to.
    auto Base = [p](int n) -> BYTE& { return p->BaseStat(n); };
    Base(CGAMESPRITE_BASESTATS_REMOVE_PENDING) = 1;
    Base(CGAMESPRITE_BASESTATS_DEACTIVATED) = 1;
    p->AddToArea(m_pArea, Centre(9, 9), 0, CGameObject::LIST_FRONT);
    EXPECT_TRUE(p->m_bRemovePending);
    EXPECT_EQ(p->GetDeactivated(), 1);
    EXPECT_EQ(Cell({9, 9}) & CSearchBitmap::CELL_OCCUPANTS, 0) << "deactivated at once";
    // Deactivation takes effect during placement, while the pending removal is carried out by the
    // tick.
    Tick(p);
    EXPECT_EQ(p->m_pArea, nullptr) << "removed on its tick";
}

// With m_bDeleteOnRemove set, an ordinary removal would end the creature. Moving it by EnterAreaAt
// must clear the old cell's mark and still leave the object alive.
TEST_F(GameSpritePlacementTest, EnteringAnotherPlaceMovesTheCreatureWithoutEndingIt) {
    CWalker* p = Walker();
    p->m_bDeleteOnRemove = TRUE;
    p->EnterAreaAt(m_pArea, Centre(4, 4), 21);
    // Direction 21 comes out as 5, as wrapping at 16 gives: 21 - 16 = 5.
    EXPECT_EQ(p->m_nDirection, 5);
    p->EnterAreaAt(m_pArea, Centre(30, 4), 0);
    EXPECT_EQ(p->m_pArea, m_pArea);
    EXPECT_EQ(Cell({4, 4}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    EXPECT_NE(Cell({30, 4}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    // Cleared again so that a removal after the test does not end the creature.
    p->m_bDeleteOnRemove = FALSE;
}

// A creature entering an area starts its animation's movement sound, looping
// where it stands, unless it is a party member while the Footsteps option is
// off, or its state silences it, or its animation has none.
TEST_F(GameSpritePlacementTest, TheMovementSoundStartsWithThePlacementUnlessTheOptionsOrTheStateSilenceIt) {
    SWaveSource cWave;
    cWave.aSamples.assign(200, 1000);
    const std::vector<uint8_t> aWave = CWaveWriter::WriteRiff(cWave);
    AddResource("QVWALK.WAV", std::string(aWave.begin(), aWave.end()));
    struct SCase {
        const char* szWhat;
        BOOL bMember;
        BOOL bFootsteps;
        DWORD nState;
        const char* szSound;
        BOOL bSounds;
    };
    // The option matters for members only: with it off, the stranger still sounds and the member
    // does not. The last two rows keep it on, so the silence there comes from the state or the
    // empty sound name.
    const SCase aCases[] = {
        {"a stranger", FALSE, TRUE, 0, "QVWALK", TRUE},
        {"a stranger with the option off", FALSE, FALSE, 0, "QVWALK", TRUE},
        {"a member", TRUE, TRUE, 0, "QVWALK", TRUE},
        {"a member with the option off", TRUE, FALSE, 0, "QVWALK", FALSE},
        {"a silenced state", FALSE, TRUE, 0x1000, "QVWALK", FALSE},
        {"an animation without one", FALSE, TRUE, 0, "", FALSE},
    };
    // The options belong to the game object, so the old value is kept and put back after the loop.
    const BOOL bFootsteps = Game()->m_cOptions.m_bFootsteps;
    int nSquare = 3;
    for (const SCase& c : aCases) {
        Game()->m_cOptions.m_bFootsteps = c.bFootsteps;
        CWalker* p = Walker();
        p->m_pAnimation->m_sWalkSound = c.szSound;
        p->m_derivedStats.m_generalState |= c.nState;
        if (c.bMember) JoinParty(p);
        p->AddToArea(m_pArea, Centre(nSquare, 12), 0, CGameObject::LIST_FRONT);
        nSquare += 3;
        // A silenced creature must not even have the wave assigned, which is checked apart from
        // whether the sound loops.
        EXPECT_EQ(p->m_sndWalk.m_resWave.GetResRef().GetResRefString() == CString("QVWALK"), c.bSounds != FALSE)
            << c.szWhat;
        EXPECT_EQ(p->m_sndWalk.IsLooping(), c.bSounds) << c.szWhat;
        p->RemoveFromArea();
    }
    Game()->m_cOptions.m_bFootsteps = bFootsteps;
}

// A creature counts as standing in its area in the front list, or lying in
// place in the back list, while it has an area and a point in it.
TEST_F(GameSpritePlacementTest, ACreatureIsInItsAreaStandingOrLyingInPlace) {
    struct SCase {
        const char* szWhat;
        BYTE nList;
        DWORD nState;
        BOOL bIn;
    };
    // The two lying rows differ in state alone, so being in the back list is not enough to count
    // as in the area.
    const SCase aCases[] = {
        {"standing", CGameObject::LIST_FRONT, 0, TRUE},
        {"lying", CGameObject::LIST_BACK, 0, FALSE},
        {"lying in place", CGameObject::LIST_BACK, 0x1, TRUE},
        {"flying", CGameObject::LIST_TEXT, 0, FALSE},
    };
    for (const SCase& c : aCases) {
        CWalker* p = Walker();
        p->m_derivedStats.m_generalState |= c.nState;
        p->AddToArea(m_pArea, Centre(6, 6), 0, c.nList);
        EXPECT_EQ(p->IsInArea(), c.bIn) << c.szWhat;
        p->RemoveFromArea();
        EXPECT_FALSE(p->IsInArea()) << c.szWhat << ", removed";
    }
    CWalker* pMember = Walker();
    JoinParty(pMember);
    pMember->AddToArea(m_pArea, Centre(6, 6), 0, CGameObject::LIST_FRONT);
    pMember->LeaveArea();
    EXPECT_FALSE(pMember->IsInArea()) << "left for a replacement, at -1";
}

}  // namespace
