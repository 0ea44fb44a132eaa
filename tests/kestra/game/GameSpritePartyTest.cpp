// Joining and leaving the party: the scripts, dialog and side a joiner gets,
// the waiting list of a full party and who takes a freed place, a dead
// member laid beside the protagonist who receives the items that stay with
// the party, and a receiver with no room getting them at its feet.
#include <gtest/gtest.h>

#include "ItemsTestSupport.h"
#include "messages/MessageParty.h"
#include "script/AIScript.h"

namespace {

using E = CGameSpriteEquipment;
// The derived statistic of the gold carried.
constexpr SHORT GOLD = 45;

class GameSpritePartyTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // Stays with the party and may not be dropped.
        AddItem("TKEPT", {{"category", 29}, {"flags", 1}});
    }
    void TearDown() override {
        Game()->m_aPendingPartyIds.RemoveAll();
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = CGameObjectArray::INVALID_INDEX;
        }
        ItemsTest::TearDown();
    }
    // A creature standing in the area, not in the party.
    CFakeCreature* Stranger(const POINT& pt = {200, 100}) {
        CFakeCreature* p = new CFakeCreature(Objects());
        p->Enter(m_pArea, pt, FALSE);
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = 128;
        p->SetAITypeAll(cType, TRUE, TRUE);
        m_aCreatures.push_back(p);
        return p;
    }
    static std::string Script(CGameSprite* p, int nSlot) {
        CAIScript* pScript = p->m_pScripts[nSlot];
        return pScript != nullptr ? std::string(pScript->m_resRef.GetResRefString()) : std::string();
    }
    BOOL Waiting(LONG nId) {
        for (INT_PTR i = 0; i < Game()->m_aPendingPartyIds.GetSize(); i++) {
            if (static_cast<LONG>(Game()->m_aPendingPartyIds[i]) == nId) return TRUE;
        }
        return FALSE;
    }
    static void SetCreatureFlags(CGameSprite* p, DWORD dwFlags) {
        BYTE* b = &p->BaseStat(CGAMESPRITE_BASESTATS_FLAGS);
        for (int i = 0; i < 4; i++) b[i] = static_cast<BYTE>(dwFlags >> (8 * i));
    }
};

TEST_F(GameSpritePartyTest, AJoinerTakesThePartysSideScriptsAndDialog) {
    struct SCase {
        DWORD dwFlags;
        const char* szLastScript;
    };
    const SCase aCases[] = {{0, "DPLAYER2"}, {0x800, "DPLAYER3"}};
    for (const SCase& c : aCases) {
        CFakeCreature* p = Stranger();
        SetCreatureFlags(p, c.dwFlags);
        p->SetScript(2, new CAIScript(CResRef("OWNSCRPT")));
        EXPECT_EQ(p->JoinParty(), CGameAIBase::ACTION_DONE);
        EXPECT_NE(Game()->GetCharacterPortraitNum(p->GetId()), -1);
        EXPECT_EQ(p->GetAIType()->m_nEA, 2);
        EXPECT_EQ(p->m_liveType.m_nEA, 2);
        EXPECT_EQ(Script(p, 2), "");
        EXPECT_EQ(Script(p, 3), "DEFAULT");
        EXPECT_EQ(Script(p, 6), c.szLastScript);
        // No row of its script name in the join dialogs.
        EXPECT_STREQ(static_cast<LPCSTR>(p->m_dialog.GetResRefString()), "MULTIG");
        EXPECT_EQ(p->JoinParty(), CGameAIBase::ACTION_ERROR) << "a member cannot join again";
    }
}

// A joiner hands its gold to the party, rests afresh and is counted in its
// area (the first counted makes 1 of "nobody counted yet"); leaving counts
// it out, and the area left with nobody counted selects the protagonist.
TEST_F(GameSpritePartyTest, AJoinerHandsOverItsGoldAndIsCountedInItsArea) {
    CFakeCreature* pLeader = Member({60, 100});
    m_pArea->m_nCharacters = CGameArea::PARTY_NOT_COUNTED;
    struct SCase {
        LONG nGold;
        BYTE nCountAfter;
    };
    const SCase aCases[] = {{40, 1}, {0, 2}};
    std::vector<CFakeCreature*> aJoined;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nGold);
        DropMessages();
        CFakeCreature* p = Stranger({150 + 50 * static_cast<int>(aJoined.size()), 100});
        for (int i = 0; i < 4; i++) p->BaseStat(CGAMESPRITE_BASESTATS_GOLD + i) = static_cast<BYTE>(c.nGold >> (8 * i));
        p->m_derivedStats.SetStat(GOLD, c.nGold);
        p->BaseStat(0x6B) = 7;
        p->BaseStat(0x44) = 5;
        p->BaseStat(0x45) = 1;
        EXPECT_EQ(p->JoinParty(), CGameAIBase::ACTION_DONE);
        const std::vector<CMessage*> aGold = QueuedMessages(m_pApp, CMessagePartyGold().GetMsgSubType());
        ASSERT_EQ(aGold.size(), 1u);
        EXPECT_EQ(static_cast<CMessagePartyGold*>(aGold[0])->m_nAmount, c.nGold);
        EXPECT_TRUE(static_cast<CMessagePartyGold*>(aGold[0])->m_bAdd);
        for (int i = 0; i < 4; i++) EXPECT_EQ(p->BaseStat(CGAMESPRITE_BASESTATS_GOLD + i), 0);
        EXPECT_EQ(p->m_derivedStats.GetStat(GOLD), 0);
        EXPECT_EQ(p->BaseStat(0x6B), 0) << "not fatigued";
        EXPECT_EQ(p->BaseStat(0x44) | (p->BaseStat(0x45) << 8), 100);
        EXPECT_EQ(m_pArea->m_nCharacters, c.nCountAfter);
        aJoined.push_back(p);
    }

    // Leaving: counted out; the protagonist is selected once nobody is.
    pLeader->m_bSelected = FALSE;
    EXPECT_EQ(aJoined[1]->LeaveParty(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_pArea->m_nCharacters, 1);
    EXPECT_FALSE(pLeader->m_bSelected);
    EXPECT_EQ(aJoined[0]->LeaveParty(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_pArea->m_nCharacters, 0);
    EXPECT_TRUE(pLeader->m_bSelected) << "the protagonist is selected";
}

TEST_F(GameSpritePartyTest, AJoinerOfAFullPartyWaitsAndTakesTheFirstFreedPlace) {
    std::vector<CFakeCreature*> aMembers;
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) aMembers.push_back(Member({40 + 30 * i, 100}));
    CFakeCreature* pFirst = Stranger();
    CFakeCreature* pSecond = Stranger({250, 100});
    for (CFakeCreature* p : {pFirst, pSecond}) {
        EXPECT_EQ(p->JoinParty(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Game()->GetCharacterPortraitNum(p->GetId()), -1);
        EXPECT_TRUE(Waiting(p->GetId()));
        EXPECT_EQ(p->GetAIType()->m_nEA, 2) << "waiting, it is of the party's side";
        EXPECT_EQ(Script(p, 3), "") << "and has no default script yet";
        EXPECT_EQ(Script(p, 6), "DPLAYER2");
    }
    EXPECT_EQ(Game()->m_nCharacters, CVNTGAME_MAX_CHARACTERS);

    EXPECT_EQ(aMembers[2]->LeaveParty(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Game()->GetCharacterPortraitNum(aMembers[2]->GetId()), -1);
    EXPECT_EQ(aMembers[2]->GetAIType()->m_nEA, 128);
    EXPECT_EQ(Script(aMembers[2], 2), "WTASIGHT");
    EXPECT_NE(Game()->GetCharacterPortraitNum(pFirst->GetId()), -1) << "the first who waited joins";
    EXPECT_FALSE(Waiting(pFirst->GetId()));
    EXPECT_EQ(Game()->GetCharacterPortraitNum(pSecond->GetId()), -1) << "the party is full again";
    EXPECT_TRUE(Waiting(pSecond->GetId()));

    // A waiting character that leaves only stops waiting.
    EXPECT_EQ(pSecond->LeaveParty(), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(Waiting(pSecond->GetId()));
    EXPECT_EQ(pSecond->GetAIType()->m_nEA, 128);
    EXPECT_EQ(Game()->m_nCharacters, CVNTGAME_MAX_CHARACTERS);
}

TEST_F(GameSpritePartyTest, LeavingWhenNeitherMemberWaitingAllyNorFamiliarChangesNothing) {
    CFakeCreature* p = Stranger();
    CAIObjectType cType(*p->GetAIType());
    cType.m_nEA = 200;
    p->SetAITypeAll(cType, TRUE, TRUE);
    EXPECT_EQ(p->LeaveParty(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->GetAIType()->m_nEA, 200);
    // An ally only changes side.
    ASSERT_TRUE(Game()->AddCharacterToAllies(p->GetId()));
    EXPECT_EQ(p->LeaveParty(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->GetAIType()->m_nEA, 128);
    EXPECT_FALSE(Game()->IsAlly(p->GetId()));
}

// A dead member's body beside the protagonist; what stays with the party
// goes to the protagonist, into the backpack or, with no room, at its feet.
TEST_F(GameSpritePartyTest, ADeadMemberLiesBesideTheProtagonistWhoTakesTheItemsThatStay) {
    for (BOOL bFullBackpack : {FALSE, TRUE}) {
        SCOPED_TRACE(bFullBackpack ? "full backpack" : "room in the backpack");
        CFakeCreature* pLeader = Member({100, 100});
        // Each run dies where no pile lies yet.
        CFakeCreature* pDead = Member({250, bFullBackpack ? 260 : 200});
        if (bFullBackpack) {
            for (SHORT n = 0; n < E::NUM_BACKPACK_SLOTS; n++) {
                pLeader->m_equipment.m_items[E::SLOT_BACKPACK + n] = Item("TSWORD");
            }
        }
        pDead->m_equipment.m_items[E::SLOT_BACKPACK + 3] = Item("TKEPT");
        pDead->m_equipment.m_items[E::SLOT_RING_LEFT] = Item("TRING");
        pDead->SetBaseHitPoints(0);
        Game()->SelectCharacter(pLeader->GetId(), FALSE);

        const POINT ptDied = *pDead->GetPos();
        EXPECT_EQ(pDead->LeaveParty(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Game()->GetCharacterPortraitNum(pDead->GetId()), -1);
        EXPECT_EQ(pDead->m_pArea, m_pArea);
        EXPECT_LE(std::abs(pDead->GetPos()->x / 16 - 100 / 16), 3) << pDead->GetPos()->x;
        EXPECT_LE(std::abs(pDead->GetPos()->y / 12 - 100 / 12), 3) << pDead->GetPos()->y;
        EXPECT_EQ(pDead->m_equipment.m_items[E::SLOT_BACKPACK + 3], nullptr) << "the kept item left the body";
        RunMessages();
        // The droppable ring stays where the member died.
        const LONG nDeathPile = m_pArea->FindGroundPile(ptDied);
        ASSERT_NE(nDeathPile, CGameObjectArray::INVALID_INDEX);
        {
            CGameObject* pObject = nullptr;
            ASSERT_EQ(Objects().GetShare(nDeathPile, CGameObjectArray::THREAD_ASYNCH, &pObject),
                      CGameObjectArray::SUCCESS);
            EXPECT_NE(static_cast<CGameContainer*>(pObject)->FindItemIndex(CResRef("TRING")), -1);
            Objects().ReleaseShare(nDeathPile, CGameObjectArray::THREAD_ASYNCH);
        }
        CItem** aItems = pLeader->m_equipment.m_items;
        BOOL bInBackpack = FALSE;
        for (SHORT n = 0; n < E::NUM_BACKPACK_SLOTS; n++) bInBackpack |= NameOf(aItems[E::SLOT_BACKPACK + n]) == "TKEPT";
        EXPECT_EQ(bInBackpack, !bFullBackpack);
        const LONG nPile = m_pArea->FindGroundPile(*pLeader->GetPos());
        if (bFullBackpack) {
            ASSERT_NE(nPile, CGameObjectArray::INVALID_INDEX) << "no room: at the receiver's feet";
            CGameObject* pObject = nullptr;
            ASSERT_EQ(Objects().GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
            CGameContainer* pPile = static_cast<CGameContainer*>(pObject);
            EXPECT_NE(pPile->FindItemIndex(CResRef("TKEPT")), -1);
            Objects().ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
        }
        for (CFakeCreature* p : {pLeader, pDead}) {
            for (CItem*& pItem : p->m_equipment.m_items) {
                delete pItem;
                pItem = nullptr;
            }
        }
        Game()->RemoveCharacterFromParty(pLeader->GetId(), nullptr);
        Game()->DeleteDisposableItems();
    }
}

}  // namespace
