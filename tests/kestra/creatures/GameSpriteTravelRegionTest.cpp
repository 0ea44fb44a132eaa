// A party crossing a travel region: the near and at tests, the special
// destinations, a member too far holding the crossing up with the gather
// message shown once, and the crossing into the entrance in formation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackConnect.h"
#include "TwoRoomsTestSupport.h"
#include "effects/CreatureLinkTable.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "objects/GameTrigger.h"
#include "screens/VntScreenWorld.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

constexpr SHORT ACTION_USE_REGION = 93;

TEST(TravelRegionDistanceTest, NearAndAtCountTheVerticalDistanceFourThirds) {
    struct SCase {
        POINT pt;
        BOOL bNear;
        BOOL bAt;
    };
    const POINT ptRegion = {1000, 1000};
    // 250 to the side is near, 200 up or down is not (200 x 200 x 16 / 9 is
    // more than 65536); 200 to the side is near but not at.
    const SCase aCases[] = {{{1250, 1000}, TRUE, FALSE}, {{1000, 1200}, FALSE, FALSE}, {{1000, 800}, FALSE, FALSE},
                            {{1200, 1000}, TRUE, FALSE}, {{1256, 1000}, TRUE, FALSE}, {{1257, 1000}, FALSE, FALSE},
                            {{1064, 1000}, TRUE, TRUE},  {{1065, 1000}, TRUE, FALSE}, {{1000, 1192}, TRUE, FALSE},
                            {{1000, 1048}, TRUE, TRUE}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(CGameSprite::IsNearRegionPoint(ptRegion, c.pt, FALSE), c.bNear) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(CGameSprite::IsNearRegionPoint(ptRegion, c.pt, TRUE), c.bAt) << c.pt.x << "," << c.pt.y;
    }
    EXPECT_FALSE(CGameSprite::IsNearRegionPoint({INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, FALSE));
}

class TravelRegionTest : public TwoRoomsTest {
public:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenSecondRoom(15, 10, 4));
        Game()->m_cPermission.SetPermission(CGamePermission::AREA_TRANSITION, TRUE);
        CGameSprite::ResetGatherMessage();
    }
    void TearDown() override {
        DropMessages();
        CGameSprite::ResetGatherMessage();
        GetCreatureLinkTable()->Clear();
        CreatureAreaTest::TearDown();
    }
    static SHORT Use(CGameSprite* p, CGameTrigger* pRegion) {
        p->m_currAction = CAIAction(ACTION_USE_REGION, CAIObjectType(), pRegion->m_id, 0, 0);
        p->m_nActionTicks = 0;
        return p->ExecuteAction();
    }
    size_t Lines() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextLines.size(); }

};

TEST_F(TravelRegionTest, SpecialNamesLeadElsewhere) {
    CGameTrigger* p = Region(Centre(30, 10), 0);
    BOOL bEnd = FALSE;
    p->m_destinationArea = CResRef("ar6004");
    EXPECT_STREQ(static_cast<LPCSTR>(CGameSprite::TravelDestination(*p, bEnd)), "AR6004");
    CVariable cForge;
    cForge.SetName("FORGE_ON");
    cForge.m_nValue = 1;
    Game()->GetVariables()->AddKey(cForge);
    EXPECT_STREQ(static_cast<LPCSTR>(CGameSprite::TravelDestination(*p, bEnd)), "AR6013");
    EXPECT_FALSE(bEnd);
    p->m_sName = "to9603_special";
    CGameSprite::TravelDestination(*p, bEnd);
    EXPECT_TRUE(bEnd) << "without JOIN_POSSE the game ends";
    CVariable cPosse;
    cPosse.SetName("JOIN_POSSE");
    cPosse.m_nValue = 2;
    Game()->GetVariables()->AddKey(cPosse);
    EXPECT_STREQ(static_cast<LPCSTR>(CGameSprite::TravelDestination(*p, bEnd)), "AR2109");
    EXPECT_FALSE(bEnd);
}

// The special region without the posse ends a single player's game, as the
// host's; a multiplayer client's end is the host's to decide.
TEST_F(TravelRegionTest, TheSpecialRegionEndsTheGameOrAsksTheHostForTheEnd) {
    struct SCase {
        const char* szWhat;
        int nProvider;
        BOOL bSession;
        BOOL bHosting;
        bool bEnds;
    };
    const SCase aCases[] = {
        {"single play", 0, FALSE, FALSE, true},
        {"the host", 1, TRUE, TRUE, true},
        {"a client", 1, TRUE, FALSE, false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CGameTrigger* pRegion = Region(Centre(30, 10), 0x4);
        pRegion->m_sName = "To9603_Special";
        CWalker* pActor = Placed(Centre(30, 11));
        JoinParty(pActor);
        g_bAlternateEnding = 0;
        m_pApp->cNetwork.m_nServiceProvider = c.nProvider;
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        m_pApp->cNetwork.m_bSessionHosting = c.bHosting;
        EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(static_cast<bool>(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bEndGame), c.bEnds);
        EXPECT_EQ(g_bAlternateEnding != 0, c.bEnds);
        EXPECT_EQ(pActor->m_pArea, m_pArea) << "nobody crosses";
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        m_pApp->cNetwork.m_nServiceProvider = 0;
        g_bAlternateEnding = 0;
        TearDown();
        SetUp();
    }
}

TEST_F(TravelRegionTest, AMemberTooFarHoldsThePartyUpAndTheGatherMessageIsShownOnce) {
    CGameTrigger* pRegion = Region(Centre(30, 10), 0x4);
    CWalker* pActor = Placed(Centre(30, 11));
    // 300 pixels to the side: not near.
    CWalker* pFar = Placed(POINT{Centre(30, 10).x - 300, Centre(30, 10).y});
    JoinParty(pActor);
    JoinParty(pFar);
    const size_t nBefore = Lines();
    for (int n = 0; n < 3; n++) {
        EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_ERROR);
        ASSERT_EQ(pActor->m_actionQueue.GetCount(), n + 1) << "put back in front every time";
        EXPECT_EQ(pActor->m_actionQueue.GetHead()->m_nId, ACTION_USE_REGION);
        EXPECT_EQ(pActor->m_actionQueue.GetHead()->m_nParam1, pRegion->m_id);
    }
    EXPECT_EQ(Lines(), nBefore + 1) << "the gather message once per gathering";
    EXPECT_EQ(pActor->m_pArea, m_pArea);

    // Gathered: the whole party crosses to the entrance, facing its way.
    pActor->ClearActions(FALSE);
    pFar->JumpToPoint(Centre(28, 10), TRUE);
    EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(CGameSprite::IsGatherMessageShown());
    for (CWalker* p : {pActor, pFar}) {
        EXPECT_EQ(p->m_pArea, m_pOther);
        EXPECT_LE(std::abs(p->m_pos.x / 16 - 15), 4);
        EXPECT_LE(std::abs(p->m_pos.y / 12 - 10), 4);
        EXPECT_EQ(p->m_nDirection, 4);
        EXPECT_TRUE(p->m_actionQueue.IsEmpty());
    }
    EXPECT_NE(pActor->m_pos.x * 1000 + pActor->m_pos.y, pFar->m_pos.x * 1000 + pFar->m_pos.y)
        << "each in its own place";
}

TEST_F(TravelRegionTest, ACreatureOutsideTheCompanyOrTooFarJustEnds) {
    CGameTrigger* pRegion = Region(Centre(30, 10), 0x4);
    CWalker* pStranger = Placed(Centre(30, 11));
    EXPECT_EQ(Use(pStranger, pRegion), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pStranger->m_pArea, m_pArea);
    CWalker* pMember = Placed(Centre(5, 11));
    JoinParty(pMember);
    EXPECT_EQ(Use(pMember, pRegion), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pMember->m_pArea, m_pArea);
    EXPECT_TRUE(pMember->m_actionQueue.IsEmpty());
    // A region that refuses travel.
    pRegion->m_dwFlags |= 0x100;
    pMember->JumpToPoint(Centre(30, 11), TRUE);
    EXPECT_EQ(Use(pMember, pRegion), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(pMember->m_pArea, m_pArea);
}

TEST_F(TravelRegionTest, WhatAMemberWhoCrossesSummonedIsLetGoWhileAMemberWhoFailsKeepsIt) {
    struct SCase {
        const char* szWhat;
        LONG nMemberDx;  // from the region point
        bool bCrosses;
    };
    const SCase aCases[] = {{"the member is near", -30, true}, {"the member is far", -300, false}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        GetCreatureLinkTable()->Clear();
        CGameTrigger* pRegion = Region(Centre(30, 10), 0x4);
        CWalker* pActor = Placed(Centre(30, 11));
        CWalker* pMember = Placed(POINT{Centre(30, 10).x + c.nMemberDx, Centre(30, 10).y});
        CWalker* pSummoned = Placed(Centre(10, 20));
        JoinParty(pActor);
        JoinParty(pMember);
        pMember->m_typeAI.m_nEA = 2;
        GetCreatureLinkTable()->AddLink(pMember, pSummoned->m_id);
        ASSERT_EQ(GetCreatureLinkTable()->CountOccupiedLinks(), 1);
        Use(pActor, pRegion);
        EXPECT_EQ(pMember->m_pArea == m_pOther, c.bCrosses);
        EXPECT_EQ(GetCreatureLinkTable()->CountOccupiedLinks(), c.bCrosses ? 0 : 1);
        EXPECT_EQ(static_cast<bool>(pSummoned->m_bRemovePending), c.bCrosses) << "a summoning leaves with its link";
        TearDown();
        SetUp();
    }
}

// The loading display comes for an area the party must load or an area
// left to keep, and the party's save before it shows its own; a company
// waits for a loaded area not open yet. After the
// crossing the area entered is seen, its sounds play and the members who
// crossed are the selection.
TEST_F(TravelRegionTest, TheSaveAndLoadingDisplaysComeOnlyForWorkToWaitForAndTheScreenFollowsTheParty) {
    struct SCase {
        const char* szWhat;
        DWORD dwRegionFlags;
        const char* szArea;
        BOOL bKeepLeft;
        BYTE bDestOpen;
        SHORT nStatus;
        size_t nShown;
        bool bCrosses;
    };
    const SCase aCases[] = {
        // A party's crossing saves first, behind a display of its own.
        {"a party, the area left kept", 0x4, "ROOM2", TRUE, 1, CGameAIBase::ACTION_DONE, 2, true},
        {"a party, nothing to keep", 0x4, "ROOM2", FALSE, 1, CGameAIBase::ACTION_DONE, 1, true},
        {"a party into an area that does not load", 0x4, "AR0001", FALSE, 1, CGameAIBase::ACTION_ERROR, 2, false},
        {"a party does not wait for an area not open", 0x4, "ROOM2", FALSE, 0, CGameAIBase::ACTION_DONE, 1, true},
        {"a company, the area left kept", 0, "ROOM2", TRUE, 1, CGameAIBase::ACTION_DONE, 1, true},
        {"a company waits for an area not open", 0, "ROOM2", TRUE, 0, CGameAIBase::ACTION_NORMAL, 0, false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CGameTrigger* pRegion = Region(Centre(30, 10), c.dwRegionFlags);
        pRegion->m_destinationArea = CResRef(c.szArea);
        CWalker* pActor = Placed(Centre(30, 11));
        CWalker* pMember = Placed(Centre(29, 11));
        JoinParty(pActor);
        JoinParty(pMember);
        pActor->m_nTravelRegion = pMember->m_nTravelRegion = pRegion->m_id;
        ASSERT_TRUE(Game()->SelectCharacter(pActor->m_id, FALSE));
        m_pArea->m_header.m_dwFlags = c.bKeepLeft ? 0 : CGameArea::FLAG_CANNOT_SAVE;
        m_pOther->m_bLoaded = c.bDestOpen;
        m_pRecorder->m_aShown.clear();
        EXPECT_EQ(Use(pActor, pRegion), c.nStatus);
        EXPECT_EQ(m_pRecorder->CountShown(), c.nShown);
        EXPECT_TRUE(m_pRecorder->EndsHidden());
        for (CWalker* p : {pActor, pMember}) EXPECT_EQ(p->m_pArea, c.bCrosses ? m_pOther : m_pArea);
        if (c.bCrosses) {
            EXPECT_EQ(Game()->GetVisibleArea(), m_pOther);
            EXPECT_EQ(m_pApp->cSoundMixer.GetCurrentArea(), m_pOther);
            EXPECT_TRUE(pActor->m_bSelected && pMember->m_bSelected);
        } else if (c.nStatus == CGameAIBase::ACTION_ERROR) {
            EXPECT_EQ(m_pApp->cSoundMixer.GetCurrentArea(), m_pArea) << "the sounds come back";
        }
        m_pOther->m_bLoaded = 1;
        TearDown();
        SetUp();
    }
}

// In a multiplayer game the party waits while a player looks at his own
// character, and any crossing while a member trades; a single player's
// game does not.
TEST_F(TravelRegionTest, AMultiplayerCrossingWaitsForPlayersViewingTheirCharactersOrTrading) {
    struct SCase {
        const char* szWhat;
        int nProvider;
        DWORD dwRegionFlags;
        BYTE nViewing;  // the character slot player 0 views, 255 none
        BOOL bInStore;
        bool bCrosses;
    };
    const SCase aCases[] = {
        {"a player views his character", 1, 0x4, 0, FALSE, false},
        {"a company, a player views his character", 1, 0, 0, FALSE, true},
        {"a member trades", 1, 0, 255, TRUE, false},
        {"a single player views his character", 0, 0x4, 0, FALSE, true},
        {"nobody is busy", 1, 0x4, 255, FALSE, true},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CGameTrigger* pRegion = Region(Centre(30, 10), c.dwRegionFlags);
        CWalker* pActor = Placed(Centre(30, 11));
        CWalker* pMember = Placed(Centre(29, 11));
        JoinParty(pActor);
        JoinParty(pMember);
        pActor->m_nTravelRegion = pMember->m_nTravelRegion = pRegion->m_id;
        pMember->m_bInStore = c.bInStore;
        m_pApp->cNetwork.m_nServiceProvider = c.nProvider;
        CMultiplayerSettings& cSettings = Game()->m_cMultiplayerSettings;
        cSettings.m_pnPlayerReady[0] = 7;
        cSettings.m_pnCharacterControlledByPlayer[0] = 7;
        cSettings.m_pnCharacterSlotBeingViewed[0] = c.nViewing;
        EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(pActor->m_pArea, c.bCrosses ? m_pOther : m_pArea);
        EXPECT_EQ(pMember->m_pArea, c.bCrosses ? m_pOther : m_pArea);
        cSettings.m_pnCharacterSlotBeingViewed[0] = CMultiplayerSettings::NOT_VIEWING;
        m_pApp->cNetwork.m_nServiceProvider = 0;
        pMember->m_bInStore = FALSE;
        TearDown();
        SetUp();
    }
}

// A full party with familiars has more creatures than the formation has
// places: the familiars past its end share its last place.
TEST_F(TravelRegionTest, FamiliarsBeyondTheFormationsPlacesCrossToo) {
    CGameTrigger* pRegion = Region(Centre(30, 10), 0x4);
    std::vector<CWalker*> aCompany;
    for (int i = 0; i < 6; i++) {
        aCompany.push_back(Placed(Centre(26 + i, 11)));
        JoinParty(aCompany.back());
    }
    for (int i = 0; i < 3; i++) {
        aCompany.push_back(Placed(Centre(26 + i, 12)));
        ASSERT_TRUE(Game()->AddCharacterToFamiliars(aCompany.back()->m_id));
    }
    EXPECT_EQ(Use(aCompany[0], pRegion), CGameAIBase::ACTION_DONE);
    std::set<std::pair<LONG, LONG>> aCells;
    for (size_t i = 0; i < aCompany.size(); i++) {
        EXPECT_EQ(aCompany[i]->m_pArea, m_pOther) << i;
        aCells.insert({aCompany[i]->m_pos.x / 16, aCompany[i]->m_pos.y / 12});
    }
    EXPECT_EQ(aCells.size(), aCompany.size()) << "each in a cell of its own";
}

TEST_F(TravelRegionTest, ARegionLeadingToNoAreaNameGoesNowhere) {
    // The name becomes a file name in the game's working folder.
    for (const char* szName : {"..\\AR01", "A/B", "AR 01"}) {
        CGameTrigger* pRegion = Region(Centre(30, 10), 0x4);
        pRegion->m_destinationArea = CResRef(szName);
        CWalker* pActor = Placed(Centre(30, 11));
        JoinParty(pActor);
        EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_ERROR) << szName;
        EXPECT_EQ(pActor->m_pArea, m_pArea) << szName;
        TearDown();
        SetUp();
    }
}

// A session client asks the host and waits; an answer lost on the way or a
// host that left must not hold the party at the region for ever.
TEST_F(TravelRegionTest, AClientWaitsForTheHostsAnswerOnlyUntilTheTimeOutOrAHostChange) {
    CGameTrigger* pRegion = Region(Centre(30, 10), 0x4);
    CWalker* pActor = Placed(Centre(30, 11));
    JoinParty(pActor);
    CNetwork& cNet = m_pApp->cNetwork;
    JoinAsGuestOfThree(cNet);
    // Ann's own member.
    pActor->m_remotePlayerID = 101;
    CKestraMessage& cLayer = m_pApp->m_cKestraMessage;
    auto step = [&](SHORT nTicks) {
        pActor->m_currAction = CAIAction(ACTION_USE_REGION, CAIObjectType(), pRegion->m_id, 0, 0);
        pActor->m_nActionTicks = nTicks;
        return pActor->ExecuteAction();
    };
    // The request is on its way to the host.
    cLayer.m_bTransitionRequestPending = 1;
    cLayer.m_bTransitionReplyReceived = 0;
    cLayer.m_sTransitionRequestHost = "Hal";
    EXPECT_EQ(step(0), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(step(899), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(cLayer.m_bTransitionRequestPending, 1);
    // A minute without an answer: failed, and the request forgotten.
    EXPECT_EQ(step(900), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(cLayer.m_bTransitionRequestPending, 0);
    EXPECT_EQ(pActor->m_pArea, m_pArea);
    // A host that changed while the request waited: failed at once.
    cLayer.m_bTransitionRequestPending = 1;
    cLayer.m_sTransitionRequestHost = "Hal";
    cNet.SetHostSlot(2);
    EXPECT_EQ(step(1), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(cLayer.m_bTransitionRequestPending, 0);
    // The session gone: failed, nothing left waiting.
    cLayer.m_bTransitionRequestPending = 1;
    cNet.m_bSessionOpen = FALSE;
    EXPECT_EQ(cLayer.RequestAreaTransition(pActor->m_id, pRegion->m_id, "ROOM2"), CKestraMessage::MOVE_REFUSED);
    EXPECT_EQ(cLayer.m_bTransitionRequestPending, 0);
    EXPECT_EQ(pActor->m_pArea, m_pArea);
}

// A crossing made here forgets whatever an earlier one left of its request
// to the host, so the next party crossing asks afresh.
TEST_F(TravelRegionTest, ACrossingForgetsAnEarlierRequestToTheHost) {
    CGameTrigger* pRegion = Region(Centre(30, 10), 0);
    CWalker* pActor = Placed(Centre(30, 11));
    JoinParty(pActor);
    pActor->m_nTravelRegion = pRegion->m_id;
    CKestraMessage& cLayer = m_pApp->m_cKestraMessage;
    cLayer.m_bTransitionRequestPending = 1;
    cLayer.m_bTransitionReplyReceived = 1;
    cLayer.m_nTransitionReply = 1;
    EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(pActor->m_pArea, m_pOther);
    EXPECT_EQ(cLayer.m_bTransitionRequestPending, 0);
    EXPECT_EQ(cLayer.m_bTransitionReplyReceived, 0);
    EXPECT_EQ(cLayer.m_nTransitionReply, 0);
}

// A crossing without the right to travel ends with the message; a company
// needs no such right.
TEST_F(TravelRegionTest, APartyCrossingNeedsThePermissionToTravel) {
    struct SCase {
        const char* szWhat;
        DWORD dwRegionFlags;
        bool bCrosses;
    };
    const SCase aCases[] = {{"a party", 0x4, false}, {"a company", 0, true}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        Game()->m_cPermission.SetPermission(CGamePermission::AREA_TRANSITION, FALSE);
        CGameTrigger* pRegion = Region(Centre(30, 10), c.dwRegionFlags);
        CWalker* pActor = Placed(Centre(30, 11));
        JoinParty(pActor);
        pActor->m_nTravelRegion = pRegion->m_id;
        const size_t nBefore = Lines();
        EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(pActor->m_pArea, c.bCrosses ? m_pOther : m_pArea);
        if (!c.bCrosses) {
            ASSERT_EQ(Lines(), nBefore + 1);
            const std::deque<CString>& l = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextLines;
            EXPECT_STREQ(static_cast<LPCSTR>(l.back()), static_cast<LPCSTR>(Game()->m_strNoTravelPermission.szText));
            EXPECT_TRUE(pActor->m_actionQueue.IsEmpty()) << "not tried again";
        }
        TearDown();
        SetUp();
    }
}

// A familiar cannot open an area on its own: it says so and stays.
TEST_F(TravelRegionTest, AFamiliarAloneDoesNotOpenAnArea) {
    CGameTrigger* pRegion = Region(Centre(30, 10), 0x4);
    pRegion->m_destinationArea = CResRef("AR0001");
    CWalker* pFamiliar = Placed(Centre(30, 11));
    ASSERT_TRUE(Game()->AddCharacterToFamiliars(pFamiliar->m_id));
    EXPECT_EQ(Use(pFamiliar, pRegion), CGameAIBase::ACTION_DONE) << "it said so, it did not fail to load";
    EXPECT_EQ(pFamiliar->m_pArea, m_pArea);
    EXPECT_EQ(m_pRecorder->CountShown(), 0u) << "nothing loads";
    EXPECT_EQ(Game()->GetArea(CResRef("AR0001")), nullptr);
}

// A company crossing takes the members ordered to the region; the others
// stay with their actions. A dead member of a party crossing goes along
// lying: in the back list, neither turned nor selected.
TEST_F(TravelRegionTest, ACompanyTakesOnlyTheOrderedAndTheDeadCrossLying) {
    CGameTrigger* pRegion = Region(Centre(30, 10), 0);
    CWalker* pActor = Placed(Centre(30, 11));
    CWalker* pStays = Placed(Centre(29, 11));
    JoinParty(pActor);
    JoinParty(pStays);
    pActor->m_nTravelRegion = pRegion->m_id;
    pStays->AddAction(CAIAction(63, POINT{0, 0}, 5, 0));
    EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pActor->m_pArea, m_pOther);
    EXPECT_EQ(pStays->m_pArea, m_pArea);
    EXPECT_EQ(pStays->m_actionQueue.GetCount(), 1) << "its actions are its own";
    TearDown();
    SetUp();

    pRegion = Region(Centre(30, 10), 0x4);
    pActor = Placed(Centre(30, 11));
    CWalker* pDead = Placed(Centre(29, 11));
    JoinParty(pActor);
    JoinParty(pDead);
    pDead->m_nDirection = 9;
    pDead->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
    EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pDead->m_pArea, m_pOther);
    EXPECT_EQ(pDead->m_listType, CGameObject::LIST_BACK);
    EXPECT_EQ(pDead->m_nDirection, 9);
    EXPECT_FALSE(pDead->m_bSelected);
    EXPECT_EQ(pActor->m_listType, CGameObject::LIST_FRONT);
    EXPECT_TRUE(pActor->m_bSelected);
}

// A member whose formation place cannot be seen from the last one placed,
// and whose place beside that one cannot either, is put beside the
// entrance: never behind a wall from the party.
TEST_F(TravelRegionTest, AMemberWalledOffFromTheLastPlacedLandsByTheEntrance) {
    // ROOM3: the entrance's square a wall, a closed pocket of one square
    // beside it, east, where the first member lands.
    std::vector<std::string> aRows = Room(30, 20);
    for (int y = 9; y <= 11; y++) {
        for (int x = 14; x <= 17; x++) aRows[y][x] = '#';
    }
    aRows[10][16] = '.';
    AddBitmap("ROOM3SR", SearchRows(aRows));
    CGameArea* pRoom = LoadArea("ROOM3");
    ASSERT_NE(pRoom, nullptr);
    CAreaEntrance* pEntrance = new CAreaEntrance();
    memset(pEntrance, 0, sizeof(*pEntrance));
    strcpy(pEntrance->m_name, "FromWalk");
    pEntrance->m_x = static_cast<SHORT>(Centre(15, 10).x);
    pEntrance->m_y = static_cast<SHORT>(Centre(15, 10).y);
    pEntrance->m_facing = 4;
    pRoom->m_lEntrances.AddTail(pEntrance);
    Game()->m_nCurrentFormation = 0;

    CGameTrigger* pRegion = Region(Centre(30, 10), 0x4);
    pRegion->m_destinationArea = CResRef("ROOM3");
    CWalker* pFirst = Placed(Centre(30, 11));
    CWalker* pSecond = Placed(Centre(29, 11));
    JoinParty(pFirst);
    JoinParty(pSecond);
    EXPECT_EQ(Use(pFirst, pRegion), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(pFirst->m_pArea, pRoom);
    ASSERT_EQ(pSecond->m_pArea, pRoom);
    EXPECT_EQ(pFirst->m_pos.x / 16, 16);
    EXPECT_EQ(pFirst->m_pos.y / 12, 10);
    // The first open square round the entrance's, not round the pocket's.
    EXPECT_EQ(pSecond->m_pos.x / 16, 13);
    EXPECT_EQ(pSecond->m_pos.y / 12, 8);
}

// A crossing in a session the game hosts over loopback, a bare network
// object joined as "Ann" reading what the game sends.
class TravelRegionSessionTest : public TravelRegionTest {
public:
    void SetUp() override {
        TravelRegionTest::SetUp();
        ASSERT_TRUE(HostAndJoin());
    }
    void TearDown() override {
        m_cPeer.CloseSession(TRUE);
        m_pApp->cNetwork.CloseSession(TRUE);
        TravelRegionTest::TearDown();
    }
    bool HostAndJoin() {
        CNetwork& cHost = m_pApp->cNetwork;
        std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        bool bHosted = false;
        for (int nTry = 0; nTry < 30 && !bHosted; nTry++) {
            const int nPort = 20000 + static_cast<int>(cPick() % 30000);
            WriteFile("Quorvel.ini", "[Alias]\nHD0:=.\\\n[Multiplayer]\nPort=" + std::to_string(nPort) + "\n");
            if (!ConnectOverLoopback(cHost, true)) return false;
            cHost.SetSessionName("Keep");
            bHosted = cHost.HostSession() == TRUE;
        }
        int nError = 0;
        cHost.SetPlayerName("Hal");
        if (!bHosted || !cHost.CreatePlayer(nError)) return false;
        if (!ConnectOverLoopback(m_cPeer, false) || !m_cPeer.EnumerateSessions(FALSE, FALSE) ||
            !m_cPeer.SelectSession(0)) {
            return false;
        }
        m_cPeer.SetPlayerName("Ann");
        if (!m_cPeer.JoinSession(nError) || !m_cPeer.CreatePlayer(nError)) return false;
        if (!PumpUntil(cHost, m_cPeer, [&] {
                return cHost.FindPlayerIDByName("Ann", TRUE) != 0 && m_cPeer.FindPlayerIDByName("Hal", TRUE) != 0;
            })) {
            return false;
        }
        cHost.MakePlayersVisible();
        m_cPeer.MakePlayersVisible();
        return true;
    }
    // What the peer has received until the network is quiet for a moment.
    std::vector<std::vector<BYTE>> Received() {
        std::vector<std::vector<BYTE>> a;
        auto tQuiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        PumpUntil(m_pApp->cNetwork, m_cPeer, [&] {
            int nSlot = -2, nLocal = -2;
            DWORD nSize = 0;
            while (BYTE* p = m_cPeer.FetchMessage(nSlot, nLocal, nSize)) {
                a.emplace_back(p, p + nSize);
                delete[] p;
                tQuiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            }
            return std::chrono::steady_clock::now() > tQuiet;
        });
        return a;
    }
    CNetwork m_cPeer;
};

// Each member who crosses is told to the other players as it leaves and
// once where it stands in the area entered (the actor's last update, with
// nothing changed, sends nothing); none is announced as a new object.
TEST_F(TravelRegionSessionTest, ACompanyCrossingTellsEachMembersPlacementOnce) {
    CGameTrigger* pRegion = Region(Centre(30, 10), 0);
    CWalker* pActor = Placed(Centre(30, 11));
    CWalker* pMember = Placed(Centre(29, 11));
    JoinParty(pActor);
    JoinParty(pMember);
    const DWORD nLocal = m_pApp->cNetwork.GetLocalPlayerID();
    for (CWalker* p : {pActor, pMember}) {
        p->m_remotePlayerID = static_cast<LONG>(nLocal);
        p->m_remoteObjectID = p->m_id;
        p->m_nTravelRegion = pRegion->m_id;
    }
    Received();
    EXPECT_EQ(Use(pActor, pRegion), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(pMember->m_pArea, m_pOther);
    int nMember = 0;
    int nActor = 0;
    int nAdded = 0;
    for (const std::vector<BYTE>& a : Received()) {
        if (a.size() >= 3 && a[0] == 0xFF && a[1] == 'O' && a[2] == 'A') nAdded++;
        if (a.size() < 11 || a[0] != 0xFF || a[1] != 'C' || a[2] != 57) continue;
        // The target's address: its controller's id, then its id there.
        const DWORD nObject = a[7] | a[8] << 8 | a[9] << 16 | static_cast<DWORD>(a[10]) << 24;
        if (nObject == static_cast<DWORD>(pMember->m_id)) nMember++;
        if (nObject == static_cast<DWORD>(pActor->m_id)) nActor++;
    }
    EXPECT_EQ(nMember, 2);
    EXPECT_EQ(nActor, 2);
    EXPECT_EQ(nAdded, 0);
}

}  // namespace
