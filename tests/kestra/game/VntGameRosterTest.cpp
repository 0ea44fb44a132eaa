// The party roster: joining and leaving, packing the character slots,
// swapping portraits, allies and familiars, and the familiar pools.
#include <gtest/gtest.h>

#include "GameStateTestSupport.h"
#include "messages/MessageParty.h"

namespace {

const LONG NONE = CGameObjectArray::INVALID_INDEX;

class RosterTest : public GameStateTest {};

TEST_F(RosterTest, ASeventhMemberIsRefusedAndNothingChanges) {
    std::vector<LONG> aIds;
    for (int i = 0; i < 6; i++) aIds.push_back(Member()->GetId());
    EXPECT_EQ(Portraits(), aIds);
    EXPECT_EQ(Slots(), aIds);
    CGameSprite* pSeventh = Creature();
    Game().AddCharacterToAllies(pSeventh->GetId());
    EXPECT_FALSE(Game().AddCharacterToParty(pSeventh->GetId(), -1));
    EXPECT_FALSE(Game().AddCharacterToParty(aIds[2], -1)) << "a member cannot join twice";
    EXPECT_EQ(Game().m_nCharacters, 6);
    EXPECT_EQ(Portraits(), aIds);
    EXPECT_EQ(Slots(), aIds);
    EXPECT_TRUE(Game().IsAlly(pSeventh->GetId())) << "a refused creature stays where it was";
}

TEST_F(RosterTest, JoiningTakesACreatureOutOfTheOtherListsAndAPlaceOutsideTheRangeIsTheNextFree) {
    CGameSprite* pFirst = Member();
    CGameSprite* pAlly = Creature();
    Game().AddCharacterToAllies(pAlly->GetId());
    EXPECT_FALSE(Game().AddCharacterToFamiliars(pAlly->GetId())) << "in one list at most";
    EXPECT_TRUE(Game().AddCharacterToParty(pAlly->GetId(), 9));
    EXPECT_FALSE(Game().IsAlly(pAlly->GetId()));
    EXPECT_EQ(Game().GetCharacterPortraitNum(pAlly->GetId()), 1);
    EXPECT_EQ(Game().GetCharacterPortraitNum(pFirst->GetId()), 0);
    EXPECT_EQ(Game().GetCharacterPortraitNum(NONE), -1);
    EXPECT_EQ(Game().FindCharacterSlot(NONE), 2) << "the first empty character slot";
    EXPECT_FALSE(Game().AddCharacterToAllies(pAlly->GetId())) << "a member is no ally";
}

// A creature of an area that joins is the game's from then on: a saved
// game keeps it with the party and not in the area, and its dead body stays.
TEST_F(RosterTest, AJoiningCreatureBelongsToTheGame) {
    Member();
    CGameSprite* p = Creature();
    ASSERT_FALSE(p->m_bGlobal);
    ASSERT_TRUE(Game().AddCharacterToParty(p->GetId(), -1));
    EXPECT_TRUE(p->m_bGlobal);
    EXPECT_EQ(Game().m_lstGlobalCreatures.Find(reinterpret_cast<void*>(static_cast<intptr_t>(p->GetId()))), nullptr)
        << "a member is kept in the party slots";
}

TEST_F(RosterTest, LeavingMovesTheLaterPortraitsForwardAndKeepsTheOthersSlots) {
    std::vector<LONG> a;
    for (int i = 0; i < 4; i++) a.push_back(Member()->GetId());
    Game().GetGroup()->Add(a[1]);
    BOOL bPending = TRUE;
    EXPECT_TRUE(Game().RemoveCharacterFromParty(a[1], &bPending));
    EXPECT_FALSE(bPending);
    EXPECT_EQ(Portraits(), (std::vector<LONG>{a[0], a[2], a[3], NONE, NONE, NONE}));
    EXPECT_EQ(Slots(), (std::vector<LONG>{a[0], NONE, a[2], a[3], NONE, NONE}));
    EXPECT_EQ(Game().m_nCharacters, 3);
    EXPECT_FALSE(Game().GetGroup()->IsMember(a[1]));
    EXPECT_EQ(reinterpret_cast<intptr_t>(Game().m_lstGlobalCreatures.GetHead()), a[1]);
    EXPECT_FALSE(Game().RemoveCharacterFromParty(a[1], &bPending)) << "no member and not pending";
}

// A creature that joins walks on the party's footstep channel and one that
// leaves on the strangers', as its voice moves between the two as well.
TEST_F(RosterTest, JoiningAndLeavingMoveTheMovementSoundsToTheirChannels) {
    m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_TRUE(m_pApp->cSoundMixer.IsInitialized());
    CGameSprite* p = Creature();
    p->SetMovementSoundChannels();
    auto steps = [&](int nChannel, const char* szWhen) {
        for (CSound& s : p->m_sndFootsteps) EXPECT_EQ(s.GetChannel(), nChannel) << szWhen;
        EXPECT_EQ(p->m_sndWalk.GetChannel(), nChannel) << szWhen;
        for (CSound& s : p->m_sndArmor) EXPECT_EQ(s.GetChannel(), 20) << szWhen;
        EXPECT_EQ(p->m_sndCasting.GetChannel(), 15) << szWhen;
    };
    steps(19, "a stranger");
    ASSERT_TRUE(Game().AddCharacterToParty(p->GetId(), -1));
    steps(18, "once a member");
    ASSERT_TRUE(Game().RemoveCharacterFromParty(p->GetId(), nullptr));
    steps(19, "after leaving");
}

TEST_F(RosterTest, APendingCreatureLeavesThePendingList) {
    CGameSprite* p = Creature();
    Game().m_aPendingPartyIds.Add(static_cast<DWORD>(p->GetId()));
    BOOL bPending = FALSE;
    EXPECT_TRUE(Game().RemoveCharacterFromParty(p->GetId(), &bPending));
    EXPECT_TRUE(bPending);
    EXPECT_EQ(Game().m_aPendingPartyIds.GetSize(), 0);
}

// A member the registry cannot give used to leave its character slots
// cleared with its portrait in place; now nothing changes.
TEST_F(RosterTest, AMemberThatCannotBeReachedStaysAndEveryListIsAsItWas) {
    CGameSprite* pFirst = Member();
    CGameSprite* pGone = Member();
    const LONG nGone = pGone->GetId();
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().Delete(nGone, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    delete pObject;
    const std::vector<LONG> aPortraits = Portraits();
    const std::vector<LONG> aSlots = Slots();
    BOOL bPending = TRUE;
    EXPECT_FALSE(Game().RemoveCharacterFromParty(nGone, &bPending));
    EXPECT_EQ(Portraits(), aPortraits);
    EXPECT_EQ(Slots(), aSlots);
    EXPECT_EQ(Game().m_nCharacters, 2);
    EXPECT_TRUE(Game().m_lstGlobalCreatures.IsEmpty());
    EXPECT_EQ(Game().GetCharacterPortraitNum(pFirst->GetId()), 0);
}

TEST_F(RosterTest, PackingClosesTheSlotsAndKeepsThePortraitOrder) {
    const LONG a = Creature()->GetId(), b = Creature()->GetId(), c = Creature()->GetId();
    const LONG aSlots[6] = {a, NONE, b, NONE, c, NONE};
    const LONG aPortraits[6] = {c, a, b, NONE, NONE, NONE};
    memcpy(Game().m_aCharacters, aSlots, sizeof(aSlots));
    memcpy(Game().m_aCharacterPortraits, aPortraits, sizeof(aPortraits));
    Game().PackCharacterSlots();
    EXPECT_EQ(Slots(), (std::vector<LONG>{a, b, c, NONE, NONE, NONE}));
    EXPECT_EQ(Portraits(), (std::vector<LONG>{c, a, b, NONE, NONE, NONE}));
    EXPECT_EQ(Game().m_nCharacters, 3);

    // A newcomer in a slot takes the first place after the kept order.
    const LONG d = Creature()->GetId();
    Game().m_aCharacters[4] = d;
    Game().PackCharacterSlots();
    EXPECT_EQ(Slots(), (std::vector<LONG>{a, b, c, d, NONE, NONE}));
    EXPECT_EQ(Portraits(), (std::vector<LONG>{c, a, b, d, NONE, NONE}));
}

TEST_F(RosterTest, SwapsAndSlotsOutsideThePartyAreRefused) {
    const LONG a = Member()->GetId(), b = Member()->GetId();
    Game().SwapCharacterPortraits(0, 1);
    EXPECT_EQ(Portraits(), (std::vector<LONG>{b, a, NONE, NONE, NONE, NONE}));
    EXPECT_EQ(PostedSubtypes(), std::vector<int>{32}) << "the new first member speaks";
    DropMessages();
    // Positions and slots from a save or a peer: refused with a log line.
    Game().SwapCharacterPortraits(1, 2);
    Game().SwapCharacterPortraits(0xFFFFFFFF, 0);
    EXPECT_EQ(Portraits(), (std::vector<LONG>{b, a, NONE, NONE, NONE, NONE}));
    EXPECT_TRUE(Posted().empty());
    for (int nSlot : {-1, 6, 1000}) {
        EXPECT_FALSE(Game().ClearCharacterSlot(nSlot)) << nSlot;
        EXPECT_FALSE(Game().SetCharacterSlot(nSlot, a)) << nSlot;
        EXPECT_EQ(Game().GetCharacterSlot(nSlot), NONE) << nSlot;
    }
    EXPECT_FALSE(Game().SetCharacterSlot(0, b)) << "a slot that is taken";
    EXPECT_TRUE(Game().ClearCharacterSlot(0));
    EXPECT_EQ(Portraits(), (std::vector<LONG>{b, NONE, NONE, NONE, NONE, NONE}));
    EXPECT_FALSE(Game().ClearCharacterSlot(0)) << "an empty slot";
}

// A member the party cannot let go keeps its slot as well as its portrait:
// a portrait with no slot behind it would be a member the game lost.
TEST_F(RosterTest, AMemberThatCannotBeTakenOutKeepsItsSlot) {
    CGameSprite* p = Member();
    const LONG a = p->GetId();
    const LONG b = Member()->GetId();
    CGameObject* pGone = nullptr;
    ASSERT_EQ(Objects().Delete(a, CGameObjectArray::THREAD_ASYNCH, &pGone, INFINITE), CGameObjectArray::SUCCESS);
    delete pGone;
    EXPECT_FALSE(Game().ClearCharacterSlot(0));
    EXPECT_EQ(Game().GetCharacterSlot(0), a);
    EXPECT_EQ(Portraits(), (std::vector<LONG>{a, b, NONE, NONE, NONE, NONE}));
    EXPECT_TRUE(Game().ClearCharacterSlot(1));
    EXPECT_EQ(Game().GetCharacterSlot(1), NONE);
    EXPECT_EQ(Portraits(), (std::vector<LONG>{a, NONE, NONE, NONE, NONE, NONE}));
}

TEST_F(RosterTest, AFamiliarComesFromItsAlignmentsPoolAtItsLevelOrIsTheDefault) {
    memcpy(&Game().m_aGameData[4 * 8], "FAMDEF4\0", 8);
    // Alignment 0x22 is pool 4; a wizard of level 12 draws from level 9.
    CPtrList& lPool = Game().m_aAlignmentLevelLists[4 * CVNTGAME_FAMILIAR_LEVELS + 8];
    lPool.AddTail(new CResRef("FAMA"));
    lPool.AddTail(new CResRef("FAMB"));
    CString sFirst, sSecond, sThird;
    Game().TakeFamiliarResRef(12, 0x22, sFirst);
    Game().TakeFamiliarResRef(12, 0x22, sSecond);
    Game().TakeFamiliarResRef(12, 0x22, sThird);
    EXPECT_TRUE((sFirst == "FAMA" && sSecond == "FAMB") || (sFirst == "FAMB" && sSecond == "FAMA"));
    EXPECT_STREQ(sThird, "FAMDEF4") << "an empty pool gives the default";
    ASSERT_EQ(Posted().size(), 0u) << "the other machines are told, not this one";
    const struct {
        BYTE nAlignment;
        const char* szWhy;
    } aEmpty[] = {{0, "no alignment"}, {0x43, "an index past the nine"}, {0x01, "a wrapped index"}};
    for (const auto& c : aEmpty) {
        CString s = "X";
        Game().TakeFamiliarResRef(5, c.nAlignment, s);
        EXPECT_TRUE(s.IsEmpty()) << c.szWhy;
    }
    // Another machine's draw takes the same name out here.
    lPool.AddTail(new CResRef("FAMC"));
    Game().RemoveFamiliarResRef(CResRef("FAMC"), 4, 8);
    Game().RemoveFamiliarResRef(CResRef("FAMC"), 9, 8);
    EXPECT_TRUE(lPool.IsEmpty());
}

}  // namespace
