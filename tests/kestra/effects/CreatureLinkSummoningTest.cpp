// The creature link table and the summonings that fill it: the cap of six
// links for owners of allegiance 2, the two kinds of link and their
// removals, links carried through the creatures' bytes across a save and a
// load, and creatures called up from rule tables by count and by level
// budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "EffectEntry.h"
#include "QueuedMessages.h"
#include "areas/AreaFileTestSupport.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageCreatureLink.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "res/types/Tk2DArray.h"
#include "messages/MessageDoor.h"
#include "script/Variable.h"
#include "script/VariableHash.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

namespace {

// The clock at the start of every test of this fixture. Apply ends its effects 60 * 15 = 900 ticks
// later, at 3900.
constexpr DWORD T0 = 3000;
// The two message kinds that several tests count: the line that reports a refusal, and the
// projectile that closes a summoning or takes a creature away.
constexpr BYTE SUBTYPE_FEEDBACK_LINE = 17;
constexpr BYTE SUBTYPE_FIRE_PROJECTILE = 26;

// Checks the link table, which ties up to six creatures to their owners, together with the effects
// and messages that fill and empty it. Apply runs a summoning on m_pCaster, Summoned collects the
// creatures that came, and ClearSummoned resets the area, the table and the message queue between
// cases. The table is shared by the whole program through GetCreatureLinkTable, so SetUp and
// TearDown free it. Allegiance 2 on the caster makes its summons linked; tests change it with
// SetEA.
class CreatureLinkTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        AddBitmap("CALLSR", SearchRows(Room(40, 50)));
        // These resources start at allegiance 100, a value the tests can tell from 4 and 255, the
        // sides that summoning gives.
        for (const char* sz : {"IMP", "IMP2", "IMP3", "BADROW", "KORIMG", "EEKORVU"}) AddCreature(sz, {{"allegiance", 100}});
        AddCreature("MAGE", {{"allegiance", 2}, {"hitPoints", 20}, {"maxHitPoints", 20}});
        m_pArea = LoadArea("CALL");
        ASSERT_NE(m_pArea, nullptr);
        Game()->m_worldTime.m_gameTime = T0;
        // Registry id 0 reads as no one in a link: a bystander takes it.
        m_pBystander = Make("IMP3", {440, 40});
        ASSERT_NE(m_pBystander, nullptr);
        m_pCaster = Make("MAGE", {240, 240});
        ASSERT_NE(m_pCaster, nullptr);
        SetEA(m_pCaster, 2);
        // Freed after the creatures are made, so that a test begins with no links whatever their
        // entering did.
        FreeCreatureLinkTable();
    }
    void TearDown() override {
        // Creatures returns its own vector, so taking creatures out of the area does not disturb
        // the loop.
        for (CGameSprite* p : Creatures()) p->RemoveFromArea();
        // Parsing an empty text empties the rule tables that tests fill in, which live in the game
        // and not in the fixture.
        for (C2DArray* p : {&Rules().m_tMSummo1, &Rules().m_tADead, &Rules().m_tSMonste}) p->ParseText("");
        Game()->m_lstAllies.RemoveAll();
        // Drops the story variable that one test sets, which would stop a bound creature from
        // coming.
        Game()->GetVariables()->ClearAll();
        DropMessages();
        FreeCreatureLinkTable();
        AreaFileTest::TearDown();
    }
    CRuleTables& Rules() { return Game()->m_cRuleTables; }
    // Makes a creature from its resource and puts it in the area, or returns null when none can be
    // made. Settling comes last, once the creature has entered, so its three types agree when a
    // test takes over.
    CGameSprite* Make(const char* szName, const POINT& pt) {
        CGameSprite* p =
            CGameSprite::CreateFromResource(CResRef(szName), 0, CGameSprite::NO_REMOVAL, 0, 0, 0x7FFFFFFF, 0, 0, 0);
        if (p == nullptr) return nullptr;
        p->EnterAreaAt(m_pArea, pt, 0);
        Settle(p);
        return p;
    }
    // A creature carries its current type, the one it started with and a live one. Copying the
    // current one over the others gives a common base, so a later difference is the work of the
    // effect or link under test.
    static void Settle(CGameSprite* p) {
        p->m_startType = p->m_typeAI;
        p->m_liveType = p->m_typeAI;
    }
    // Sets the allegiance in all three types, as if the creature had been made with it.
    static void SetEA(CGameSprite* p, BYTE nEA) {
        p->m_typeAI.m_nEA = nEA;
        Settle(p);
    }
    std::vector<CGameSprite*> Creatures() {
        // The area's lists are brought up to date first, so that creatures added or removed since
        // are counted rightly.
        m_pArea->UpdateSortedLists();
        return ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE);
    }
    // Takes everyone but the caster and the bystander, so creatures a test made with Make count as
    // well.
    std::vector<CGameSprite*> Summoned() {
        std::vector<CGameSprite*> a;
        for (CGameSprite* p : Creatures()) {
            if (p != m_pCaster && p != m_pBystander) a.push_back(p);
        }
        return a;
    }
    // Removes the creatures first, then the links to them, then the messages both have queued. The
    // list of allies is left as it is.
    void ClearSummoned() {
        for (CGameSprite* p : Summoned()) p->RemoveFromArea();
        GetCreatureLinkTable()->Clear();
        DropMessages();
    }
    int Posted(BYTE nSubType) {
        return static_cast<int>(QueuedMessages(m_pApp, nSubType).size());
    }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // An effect as a pass applies it to the caster; the test owns it.
    CGameEffect* Apply(WORD nOpcode, LONG nParam1, LONG nParam2, DWORD nTiming, LONG nCasterLevel = 1,
                       LONG nDice = 0, LONG nDieSize = 0, const char* szRes = "") {
        CGameEffect* p = Make(nOpcode, nParam1, nParam2, nTiming, nDice, nDieSize);
        p->m_res = CResRef(szRes);
        // The caster level is the budget for the summonings that buy creatures by level. The
        // others here leave it at 1.
        p->m_casterLevel = nCasterLevel;
        p->m_duration = T0 + 60 * 15;
        p->ApplyEffect(m_pCaster);
        return p;
    }
    // Shares its name with the creature maker above; the arguments tell them apart. The effect has
    // no source (-1) and its target point is {100, 100}, where most summonings put their
    // creatures.
    static CGameEffect* Make(WORD nOpcode, LONG nParam1, LONG nParam2, DWORD nTiming, LONG nDice = 0,
                             LONG nDieSize = 0) {
        ITEM_EFFECT e = Entry(nOpcode, nParam1, nParam2);
        e.durationType = static_cast<WORD>(nTiming);
        e.numDice = nDice;
        e.diceSize = nDieSize;
        return CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{100, 100});
    }
    // Counts slots by owner alone. A slot with an owner but no linked creature is counted here,
    // though CountOccupiedLinks leaves it out.
    static LONG OwnedBy(LONG nOwner) {
        LONG n = 0;
        for (const CCreatureLink& c : GetCreatureLinkTable()->m_aLinks) n += c.m_nOwnerId == nOwner ? 1 : 0;
        return n;
    }

    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pCaster = nullptr;
    CGameSprite* m_pBystander = nullptr;
};

// ---- The table ----

TEST_F(CreatureLinkTest, SixLinksOfAllegianceTwoOwnersRefuseAnotherWhileOtherOwnersAreNeverCapped) {
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();
    CGameSprite* pOther = Make("IMP", {300, 300});
    SetEA(pOther, 4);
    // A linked id is just a number to AddLink: neither 77 nor the ids from 100 on belong to a
    // creature.
    pLinks->AddLink(pOther, 77);
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 0) << "an owner of allegiance 4 gets no link";
    // Fills all six slots in order, so slot i holds 100 + i.
    for (LONG i = 0; i < CCreatureLinkTable::NUM_LINKS; i++) {
        EXPECT_TRUE(pLinks->CanAddLink(m_pCaster));
        pLinks->AddLink(m_pCaster, 100 + i);
    }
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 6);
    EXPECT_EQ(pLinks->FindFreeSlot(), -1);
    EXPECT_FALSE(pLinks->CanAddLink(m_pCaster));
    // An owner of another allegiance may still summon with the table full, since its creatures
    // take no slot.
    EXPECT_TRUE(pLinks->CanAddLink(pOther));
    pLinks->AddQuietLink(m_pCaster, 200);
    EXPECT_EQ(pLinks->m_aLinks[5].m_nLinkedId, 105) << "a full table takes nothing";

    // GetLinkedIds hands over a new array, which the caller must delete.
    std::unique_ptr<CDWordArray> pIds(pLinks->GetLinkedIds());
    ASSERT_EQ(pIds->GetSize(), 6);
    EXPECT_EQ(pIds->GetAt(0), 100u);
    EXPECT_EQ(pIds->GetAt(5), 105u);
}

TEST_F(CreatureLinkTest, ASlotWithoutAnOwnerCountsAsFree) {
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();
    // The fields are the linked id, the owner id and the kind. The first slot has a creature but
    // no owner and the second an owner but no creature. Both count as free.
    pLinks->m_aLinks[0] = CCreatureLink{5, 0, 0};
    pLinks->m_aLinks[1] = CCreatureLink{0, 6, 0};
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 0);
    EXPECT_EQ(pLinks->FindFreeSlot(), 0);
    pLinks->AddLink(m_pCaster, 9);
    // The stale 5 has been overwritten in place.
    EXPECT_EQ(pLinks->m_aLinks[0].m_nLinkedId, 9);
    EXPECT_EQ(pLinks->m_aLinks[0].m_nOwnerId, m_pCaster->m_id);
}

TEST_F(CreatureLinkTest, EachRemovalEndsOnlyItsOwnKindOfLink) {
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();
    CGameSprite* pKept = Make("IMP", {300, 300});
    CGameSprite* pSummoned = Make("IMP2", {200, 300});
    // A quiet link is of kind 1 and its creature stays when it ends. A plain link is of kind 0 and
    // its creature leaves.
    pLinks->AddQuietLink(m_pCaster, pKept->m_id);
    pLinks->AddLink(m_pCaster, pSummoned->m_id);

    // Each creature is first given to the removal of the other kind, which must leave both links
    // alone.
    pLinks->RemoveLinkOf(pKept);
    pLinks->RemoveQuietLinkOf(pSummoned->m_id);
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 2);
    EXPECT_FALSE(pKept->m_bRemovePending);
    EXPECT_EQ(Posted(SUBTYPE_FIRE_PROJECTILE), 0);

    // The quiet removal takes an id, the plain one a creature, since it has to send that creature
    // away.
    pLinks->RemoveQuietLinkOf(pKept->m_id);
    EXPECT_EQ(pLinks->m_aLinks[0].m_nLinkedId, 0);
    EXPECT_FALSE(pKept->m_bRemovePending) << "a kept creature stays";
    pLinks->RemoveLinkOf(pSummoned);
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 0);
    EXPECT_TRUE(pSummoned->m_bRemovePending) << "a summoned creature leaves";
    EXPECT_TRUE(pSummoned->GetDeactivated() != 0);
    EXPECT_EQ(Posted(SUBTYPE_FIRE_PROJECTILE), 1) << "in its projectile, on every machine";
}

TEST_F(CreatureLinkTest, AnOwnersLinksAllEndTellingTheOthersAndAGoneCreatureIsPassedOver) {
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();
    CGameSprite* pKept = Make("IMP", {300, 300});
    CGameSprite* pSummoned = Make("IMP2", {200, 300});
    // Written straight into the table to fix the slots, with one of each case: a kept creature, an
    // id with no creature (0x7000), a summoned creature and a link of another owner.
    pLinks->m_aLinks[0] = CCreatureLink{pKept->m_id, m_pCaster->m_id, 1};
    pLinks->m_aLinks[1] = CCreatureLink{0x7000, m_pCaster->m_id, 0};
    pLinks->m_aLinks[2] = CCreatureLink{pSummoned->m_id, m_pCaster->m_id, 0};
    pLinks->m_aLinks[3] = CCreatureLink{pSummoned->m_id + 1000, pKept->m_id, 0};
    pLinks->RemoveLinksOwnedBy(m_pCaster->m_id);
    EXPECT_EQ(pLinks->m_aLinks[0].m_nLinkedId, 0);
    EXPECT_EQ(pLinks->m_aLinks[1].m_nLinkedId, 0x7000) << "a gone creature has nothing to end";
    EXPECT_EQ(pLinks->m_aLinks[2].m_nLinkedId, 0);
    EXPECT_EQ(pLinks->m_aLinks[3].m_nOwnerId, pKept->m_id) << "another owner's link stays";
    EXPECT_FALSE(pKept->m_bRemovePending);
    EXPECT_TRUE(pSummoned->m_bRemovePending);
}

TEST_F(CreatureLinkTest, LinksComeBackInTheirSlotsOnceBothCreaturesEnter) {
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();
    CGameSprite* pKept = Make("IMP", {300, 300});
    CGameSprite* pSummoned = Make("IMP2", {200, 300});
    pLinks->m_aLinks[0] = CCreatureLink{0x7000, m_pCaster->m_id, 0};
    pLinks->m_aLinks[2] = CCreatureLink{pKept->m_id, m_pCaster->m_id, 1};
    pLinks->m_aLinks[4] = CCreatureLink{pSummoned->m_id, m_pCaster->m_id, 0};
    // Writes each link into the creatures themselves, which is what a save keeps of the table.
    pLinks->StoreInCreatures();
    // The slot is stored as its index plus one: slot 2 becomes 3 and slot 4 becomes 5, so that 0
    // can mean no link.
    EXPECT_EQ(pKept->BaseStat(CGAMESPRITE_BASESTATS_LINK_SLOT), 3);
    EXPECT_EQ(pKept->BaseStat(CGAMESPRITE_BASESTATS_LINK_KIND), 1);
    EXPECT_EQ(pSummoned->BaseStat(CGAMESPRITE_BASESTATS_LINK_SLOT), 5)
        << "a gone creature in an earlier slot costs the later links nothing";
    // The owner has one mark byte per slot. Slot 0 is marked too, although its creature is gone.
    for (int i : {0, 2, 4}) EXPECT_EQ(m_pCaster->BaseStat(CGAMESPRITE_BASESTATS_LINK_OWNER_MARKS + i), 1);

    pLinks->Clear();
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 0);
    // The creatures enter their areas again, as after a load.
    for (CGameSprite* p : {pSummoned, pKept, m_pCaster}) pLinks->RestoreFromCreature(p);
    // Slot 0 has its owner back but no creature, so two links count and not three.
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 2);
    EXPECT_EQ(pLinks->m_aLinks[2].m_nLinkedId, pKept->m_id);
    EXPECT_EQ(pLinks->m_aLinks[2].m_nKind, 1);
    EXPECT_EQ(pLinks->m_aLinks[4].m_nLinkedId, pSummoned->m_id);
    EXPECT_EQ(pLinks->m_aLinks[4].m_nKind, 0);
    EXPECT_EQ(pLinks->m_aLinks[0].m_nOwnerId, m_pCaster->m_id);
    EXPECT_EQ(pLinks->m_aLinks[0].m_nLinkedId, 0) << "its creature never came back";
    // Spent bytes cannot bring the link back a second time when the creature enters another area.
    EXPECT_EQ(pKept->BaseStat(CGAMESPRITE_BASESTATS_LINK_SLOT), 0) << "the bytes are spent";
    EXPECT_EQ(m_pCaster->BaseStat(CGAMESPRITE_BASESTATS_LINK_OWNER_MARKS + 4), 0);
    // A restored link puts the creature on side 4 in its current and live types. The start type
    // follows for a summoned creature, while a kept one retains its 100, the side it had before.
    EXPECT_EQ(pKept->GetAIType()->m_nEA, 4);
    EXPECT_EQ(pKept->m_liveType.m_nEA, 4);
    EXPECT_EQ(pKept->m_startType.m_nEA, 100) << "a kept creature's own side is its start";
    EXPECT_EQ(pSummoned->m_startType.m_nEA, 4);
}

TEST_F(CreatureLinkTest, ALinkSlotByteOutsideTheSixIsClearedNotIndexed) {
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();
    CGameSprite* pImp = Make("IMP", {300, 300});
    struct SCase {
        BYTE nByte;
        int nSlot;
    };
    // The byte is the index plus one, so 6 is the last valid value (slot 5) and 1 the first (slot
    // 0). With 7 or 255 the index would fall outside the table.
    for (const SCase& c : {SCase{7, -1}, SCase{255, -1}, SCase{6, 5}, SCase{1, 0}}) {
        // The link restored by an earlier case would otherwise still be in its slot.
        pLinks->Clear();
        pImp->BaseStat(CGAMESPRITE_BASESTATS_LINK_SLOT) = c.nByte;
        pImp->BaseStat(CGAMESPRITE_BASESTATS_LINK_KIND) = 1;
        pLinks->RestoreFromCreature(pImp);
        EXPECT_EQ(pImp->BaseStat(CGAMESPRITE_BASESTATS_LINK_SLOT), 0) << int(c.nByte);
        for (int i = 0; i < CCreatureLinkTable::NUM_LINKS; i++) {
            // All six slots are read, so a link put in a wrong one shows as well.
            EXPECT_EQ(pLinks->m_aLinks[i].m_nLinkedId, i == c.nSlot ? pImp->m_id : 0) << int(c.nByte);
        }
    }
    EXPECT_NE(ReadLog().find("link slot 255"), std::string::npos);
}

// A session in which the creatures of the test are another player's: the
// link messages then repeat that player's table changes here.
class CreatureLinkMessagesTest : public CreatureLinkTest {
protected:
    // Differs from the local player's 1, so creatures given to it are controlled elsewhere.
    static constexpr LONG OTHER_PLAYER = 7;
    void SetUp() override {
        CreatureLinkTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this test
        // the set-up would go on with a half-built world.
        if (HasFatalFailure()) return;
        m_pApp->cNetwork.m_idLocalPlayer = 1;
    }
    void TearDown() override {
        // The session is closed before the base class removes the creatures, so the clearing up
        // runs as in a single-player game.
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_idLocalPlayer = 0;
        CreatureLinkTest::TearDown();
    }
    // The creature is the other player's, known there under its own id.
    void MakeRemote(CGameSprite* p) {
        p->m_remotePlayerID = OTHER_PLAYER;
        // The same number serves as the id here and the id at the other player. The array entry is
        // what lets a player and remote id in a message be turned into a creature here.
        p->m_remoteObjectID = p->m_id;
        Game()->m_cRemoteObjectArray.Add(OTHER_PLAYER, p->m_id, p->m_id, 0);
    }
    // The message as the other player's machine sends it, read here.
    template <class T>
    std::unique_ptr<CMessage> Received(T& cSent) {
        BYTE aBuffer[CMessage::STATICBUFFERSIZE] = {};
        BYTE* pBody = aBuffer;
        DWORD nBody = 0;
        // Marshal is given the addresses of both the buffer pointer and the length, so the body is
        // read through pBody as the call leaves it.
        cSent.Marshal(&pBody, &nBody);
        // A packet starts with three bytes, 0xFF, 'C' and the subtype, and the body follows: an
        // add with its 16 bytes makes 19.
        std::vector<BYTE> a = {0xFF, 'C', cSent.GetMsgSubType()};
        a.insert(a.end(), pBody, pBody + nBody);
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(cSent.GetMsgSubType()));
        // A body of no length means the sender had nothing to say, so it counts as not received,
        // just as a refused body does.
        if (p == nullptr || nBody == 0 || !p->Unmarshal(a.data(), static_cast<DWORD>(a.size()))) return nullptr;
        return p;
    }
};

TEST_F(CreatureLinkMessagesTest, WhereTheLinkedCreatureIsControlledOrNoSessionRunsTheyChangeNothing) {
    CGameSprite* pImp = Make("IMP", {300, 300});
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();
    // A change to the table goes to all players, as each keeps a copy.
    EXPECT_EQ(CMessageAddCreatureLink(pImp->m_id, pImp->m_id, pImp->m_id, m_pCaster->m_id).GetCommType(),
              CMessage::COMM_BROADCAST);
    // Without a session there is no other player to repeat. In one, player 1 is the local player,
    // so both creatures are controlled here and the table was already changed by whoever sent the
    // message.
    for (BOOL bSession : {FALSE, TRUE}) {
        // In the session the creatures are this machine's own.
        m_pApp->cNetwork.m_bSessionOpen = bSession;
        for (CGameSprite* p : {pImp, m_pCaster}) p->m_remotePlayerID = bSession ? 1 : 0;
        CMessageAddCreatureLink(pImp->m_id, pImp->m_id, pImp->m_id, m_pCaster->m_id).Run();
        CMessageAddQuietCreatureLink(pImp->m_id, pImp->m_id, pImp->m_id, m_pCaster->m_id).Run();
        EXPECT_EQ(pLinks->CountOccupiedLinks(), 0) << bSession;
        // A link made by hand gives the removals something they could wrongly take away.
        pLinks->AddLink(m_pCaster, pImp->m_id);
        CMessageRemoveCreatureLink(pImp->m_id, pImp->m_id, pImp->m_id).Run();
        CMessageRemoveQuietCreatureLink(pImp->m_id, pImp->m_id, pImp->m_id).Run();
        EXPECT_EQ(pLinks->CountOccupiedLinks(), 1) << bSession;
        EXPECT_FALSE(pImp->m_bRemovePending) << bSession;
        pLinks->Clear();
    }
}

// Needs no fixture, as the messages are built and their addresses read without being run.
TEST(CreatureLinkMessageAddressTest, EachLinkMessageGoesToItsTargetFromItsSource) {
    // Two different numbers, so that a constructor passing them on in the wrong order is found.
    const LONG TARGET = 11, SOURCE = 22;
    std::unique_ptr<CMessage> aMessages[] = {
        std::make_unique<CMessageAddCreatureLink>(TARGET, SOURCE, 33, 44),
        std::make_unique<CMessageAddQuietCreatureLink>(TARGET, SOURCE, 33, 44),
        std::make_unique<CMessageRemoveCreatureLink>(TARGET, SOURCE, 33),
        std::make_unique<CMessageRemoveQuietCreatureLink>(TARGET, SOURCE, 33),
    };
    for (const auto& p : aMessages) {
        EXPECT_EQ(p->m_targetId, TARGET) << int(p->GetMsgSubType());
        EXPECT_EQ(p->m_sourceId, SOURCE) << int(p->GetMsgSubType());
    }
}

TEST_F(CreatureLinkMessagesTest, AnotherPlayersChangesAreRepeatedEachRemovalForItsOwnKind) {
    CGameSprite* pImp = Make("IMP", {300, 300});
    MakeRemote(pImp);
    MakeRemote(m_pCaster);
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();

    // The target, the source and the linked creature are all the imp, and the last argument is the
    // owner.
    CMessageAddQuietCreatureLink cQuiet(pImp->m_id, pImp->m_id, pImp->m_id, m_pCaster->m_id);
    std::unique_ptr<CMessage> p = Received(cQuiet);
    ASSERT_NE(p, nullptr);
    p->Run();
    EXPECT_EQ(pLinks->m_aLinks[0].m_nLinkedId, pImp->m_id);
    EXPECT_EQ(pLinks->m_aLinks[0].m_nOwnerId, m_pCaster->m_id);
    EXPECT_EQ(pLinks->m_aLinks[0].m_nKind, 1);

    // The plain removal arrives for a quiet link and must not touch it. The same is tried the
    // other way round further down.
    CMessageRemoveCreatureLink cRemove(pImp->m_id, pImp->m_id, pImp->m_id);
    p = Received(cRemove);
    ASSERT_NE(p, nullptr);
    p->Run();
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 1) << "a staying link is not the leaving kind's";
    CMessageRemoveQuietCreatureLink cRemoveQuiet(pImp->m_id, pImp->m_id, pImp->m_id);
    p = Received(cRemoveQuiet);
    ASSERT_NE(p, nullptr);
    p->Run();
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 0);
    EXPECT_FALSE(pImp->m_bRemovePending) << "its creature stays";

    CMessageAddCreatureLink cLeaving(pImp->m_id, pImp->m_id, pImp->m_id, m_pCaster->m_id);
    p = Received(cLeaving);
    ASSERT_NE(p, nullptr);
    p->Run();
    EXPECT_EQ(pLinks->m_aLinks[0].m_nKind, 0);
    // The message objects built above are marshalled a second time, now against a link of kind 0.
    p = Received(cRemoveQuiet);
    p->Run();
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 1) << "a leaving link is not the staying kind's";
    p = Received(cRemove);
    p->Run();
    EXPECT_EQ(pLinks->CountOccupiedLinks(), 0);
    EXPECT_TRUE(pImp->m_bRemovePending) << "its creature leaves";
    // One projectile for the whole test: ending the quiet link sent none.
    EXPECT_EQ(Posted(SUBTYPE_FIRE_PROJECTILE), 1);
}

TEST_F(CreatureLinkMessagesTest, AnOwnerTheSenderCannotReachTravelsAsNoneAndAddsNothing) {
    CGameSprite* pImp = Make("IMP", {300, 300});
    MakeRemote(pImp);
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    // No creature has the id 0x7000, so the sender cannot name the owner by player and remote id.
    CMessageAddCreatureLink cSent(pImp->m_id, pImp->m_id, pImp->m_id, 0x7000);
    BYTE aBuffer[CMessage::STATICBUFFERSIZE] = {};
    BYTE* pBody = aBuffer;
    DWORD nBody = 0;
    cSent.Marshal(&pBody, &nBody);
    // Two pairs of four-byte numbers, player then remote id: the linked creature at 0 and 4, the
    // owner at 8 and 12.
    ASSERT_EQ(nBody, 16u);
    // Start values that differ from the expected 0 and -1, so the checks cannot pass on what was
    // there before.
    LONG nPlayer = -5, nRemote = 0;
    memcpy(&nPlayer, pBody + 8, 4);
    memcpy(&nRemote, pBody + 12, 4);
    EXPECT_EQ(nPlayer, 0);
    EXPECT_EQ(nRemote, -1);
    std::unique_ptr<CMessage> p = Received(cSent);
    ASSERT_NE(p, nullptr);
    // The pair 0 and -1 reads back as no creature, and running an add without an owner leaves the
    // table empty.
    EXPECT_EQ(static_cast<CMessageAddCreatureLink*>(p.get())->m_nOwnerId, CGameObjectArray::INVALID_INDEX);
    p->Run();
    EXPECT_EQ(GetCreatureLinkTable()->CountOccupiedLinks(), 0);
    // A linked creature that is gone sends nothing at all.
    CMessageRemoveCreatureLink cGone(0x7000, 0x7000, 0x7000);
    // Reset, since the length of the first message would otherwise still be there if nothing is
    // written.
    nBody = 0;
    cGone.Marshal(&pBody, &nBody);
    EXPECT_EQ(nBody, 0u);
}

TEST_F(CreatureLinkMessagesTest, BodiesOfOtherLengthsAndOwnersNotKnownHereAreRefused) {
    struct SCase {
        const char* szWhat;
        std::vector<BYTE> aPacket;
        BYTE nSubType;
        BOOL bRead;
    };
    // Puts the three header bytes before the words, each copied as four bytes in the machine's own
    // order.
    auto Packet = [](BYTE nSubType, std::vector<LONG> aWords) {
        std::vector<BYTE> a = {0xFF, 'C', nSubType};
        for (LONG n : aWords) {
            const BYTE* pBytes = reinterpret_cast<const BYTE*>(&n);
            a.insert(a.end(), pBytes, pBytes + 4);
        }
        return a;
    };
    // Adds (88 and 95) need a body of exactly 16 bytes and removals (89 and 96) one of 8. An owner
    // given as 0 and -1 is accepted as none, while one given as player 3, object 10 is refused
    // because no entry exists for it. The linked creature 3, 9 is just as unknown, yet does not
    // cause a refusal.
    const SCase aCases[] = {
        {"no body", {0xFF, 'C', 88}, 88, FALSE},
        {"a short address", {0xFF, 'C', 88, 1, 0}, 88, FALSE},
        {"no owner", Packet(88, {3, 9}), 88, FALSE},
        {"an owner no one knows", Packet(95, {3, 9, 3, 10}), 95, FALSE},
        {"an unreachable owner", Packet(95, {3, 9, 0, -1}), 95, TRUE},
        {"a byte too many", [&] { auto a = Packet(88, {3, 9, 0, -1}); a.push_back(0); return a; }(), 88, FALSE},
        {"a removal", Packet(89, {3, 9}), 89, TRUE},
        {"a removal with an owner", Packet(96, {3, 9, 0, -1}), 96, FALSE},
        {"a short removal", Packet(96, {3}), 96, FALSE},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(c.nSubType));
        ASSERT_NE(p, nullptr) << c.szWhat;
        EXPECT_EQ(p->GetMsgSubType(), c.nSubType) << c.szWhat;
        EXPECT_EQ(p->Unmarshal(c.aPacket.data(), static_cast<DWORD>(c.aPacket.size())), c.bRead) << c.szWhat;
        // A linked creature not known here is none: its run changes nothing.
        if (c.bRead) p->Run();
    }
    EXPECT_EQ(GetCreatureLinkTable()->CountOccupiedLinks(), 0);
}

// ---- Summoning from tables ----

TEST_F(CreatureLinkTest, AMonsterTableSummonsItsCountOfOneRowLinkedToAPartySummoner) {
    // A table text has its signature, a default value, the column heads and then the rows, each
    // naming a creature resource.
    Rules().m_tMSummo1.ParseText("2DA V1.0\n*\n   RESREF\n0  IMP\n1  IMP2\n");
    // The row may differ from one summoning to the next, so several are made. Within one summoning
    // both creatures must share it.
    for (int nTry = 0; nTry < 4; nTry++) {
        CGameEffect* p = Apply(240, 2, 0, 0);
        EXPECT_TRUE(p->m_done);
        delete p;
        std::vector<CGameSprite*> a = Summoned();
        // Has to stop the test, since the two elements are read next.
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0]->GetResRef().GetResRefString(), a[1]->GetResRef().GetResRefString()) << "one row for both";
        for (CGameSprite* pImp : a) {
            EXPECT_EQ(pImp->GetAIType()->m_nEA, 4);
            EXPECT_EQ(pImp->m_startType.m_nEA, 4);
            // The list of allies keeps ids in pointer slots, so the id is cast to be found.
            EXPECT_NE(Game()->m_lstAllies.Find(reinterpret_cast<void*>(static_cast<intptr_t>(pImp->m_id))), nullptr);
            // The distances along x and y are added and may reach 96, which leaves room for
            // creatures that cannot all stand on {100, 100} itself.
            EXPECT_LE(std::abs(pImp->m_pos.x - 100) + std::abs(pImp->m_pos.y - 100), 96) << "beside the point";
        }
        EXPECT_EQ(OwnedBy(m_pCaster->m_id), 2);
        EXPECT_EQ(Posted(SUBTYPE_FIRE_PROJECTILE), 1) << "the closing projectile";
        ClearSummoned();
    }
}

TEST_F(CreatureLinkTest, OnlyPartySummonersGetLinksAndAPermanentSummoningNoUnsummoning) {
    Rules().m_tMSummo1.ParseText("2DA V1.0\n*\n   RESREF\n0  IMP\n");
    // With allegiance 255 the summoned creature takes its summoner's side and gets no link.
    SetEA(m_pCaster, 255);
    delete Apply(240, 1, 0, 1);
    std::vector<CGameSprite*> a = Summoned();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->GetAIType()->m_nEA, 255);
    EXPECT_EQ(GetCreatureLinkTable()->CountOccupiedLinks(), 0);
    // Opcode 68 is the effect that would send the creature away again, and with timing 1 it must
    // not be in the list.
    for (POSITION pos = a[0]->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        EXPECT_NE(a[0]->m_timedEffects.GetNext(pos)->m_effectId, 68u);
    }
}

// Lets a little over eight hours pass at once and compares the position before and after, for a
// summoning from a table (240) and one by name (259).
TEST_F(CreatureLinkTest, ASummonedEnemyLeftStandingThroughARestStaysWhereItWasSummoned) {
    Rules().m_tMSummo1.ParseText("2DA V1.0\n*\n   RESREF\n0  IMP\n");
    SetEA(m_pCaster, 255);
    struct SCase {
        WORD nOpcode;
        LONG nParam1, nParam2;
        const char* szRes;
    };
    for (const SCase& c : {SCase{240, 1, 0, ""}, SCase{259, 1, 0, "IMP"}}) {
        SCOPED_TRACE(c.nOpcode);
        delete Apply(c.nOpcode, c.nParam1, c.nParam2, 1, 1, 0, 0, c.szRes);
        std::vector<CGameSprite*> a = Summoned();
        ASSERT_EQ(a.size(), 1u);
        const POINT pt = a[0]->m_pos;
        m_pArea->CompressTime(CRULETABLES_TIME_EIGHT_HOURS + 1);
        EXPECT_EQ(a[0]->m_pos.x, pt.x);
        EXPECT_EQ(a[0]->m_pos.y, pt.y);
        ClearSummoned();
    }
}

// A summoned creature killed by a blow frees its link, whether it would
// leave when its link ends or stay: six deaths never fill the table, and
// each tells the other players.
TEST_F(CreatureLinkTest, SummonsKilledSixTimesOverLeaveTheSummonPossible) {
    Rules().m_tMSummo1.ParseText("2DA V1.0\n*\n   RESREF\n0  IMP\n");
    // Timing 0 gives a summoning that runs out and timing 1 a permanent one. Both must free the
    // slot on death.
    for (DWORD nTiming : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "timing " << nTiming);
        std::vector<LONG> aDead;
        // Runs seven rounds, one more than there are slots: if the dead kept their links, the last
        // summoning would be refused.
        for (int nRound = 0; nRound <= CCreatureLinkTable::NUM_LINKS; nRound++) {
            DropMessages();
            delete Apply(240, 1, 0, nTiming);
            CGameSprite* pNew = nullptr;
            // The dead stay in the area, so the newcomer is the one whose id is not yet among
            // them.
            for (CGameSprite* p : Summoned()) {
                if (std::find(aDead.begin(), aDead.end(), p->m_id) == aDead.end()) pNew = p;
            }
            ASSERT_NE(pNew, nullptr) << "round " << nRound << ": no summon came";
            EXPECT_EQ(Posted(SUBTYPE_FEEDBACK_LINE), 0) << "round " << nRound;
            ASSERT_EQ(OwnedBy(m_pCaster->m_id), 1);
            // A blow of 1000, far more than the creature can take. It is applied directly, so the
            // death has to free the link without a pass over the effects.
            CGameEffect* pBlow = Make(12, 1000, 0, 0);
            pBlow->ApplyEffect(pNew);
            delete pBlow;
            EXPECT_NE(pNew->GetBaseState() & CDERIVEDSTATS_STATE_DEAD, 0u);
            EXPECT_EQ(OwnedBy(m_pCaster->m_id), 0) << "round " << nRound << ": the dead summon kept its link";
            // The death sends the removal of either kind, and since each removal touches its own
            // kind alone, the one that does not fit is harmless.
            EXPECT_EQ(Posted(CMessageRemoveCreatureLink::SUBTYPE), 1);
            EXPECT_EQ(Posted(CMessageRemoveQuietCreatureLink::SUBTYPE), 1);
            aDead.push_back(pNew->m_id);
        }
        ClearSummoned();
    }
}

TEST_F(CreatureLinkTest, LevelBudgetsBuyRowsByCost) {
    Rules().m_tADead.ParseText("2DA V1.0\n*\n   RESREF\n0  IMP\n1  IMP2\n2  IMP3\n");
    // Level 1 gives a budget of 1, which pays for the first row and no other.
    delete Apply(243, 0, 0, 0, 1);
    std::vector<CGameSprite*> a = Summoned();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->GetResRef().GetResRefString(), CString("IMP"));
    ClearSummoned();

    std::string sRows = "2DA V1.0\n*\n   RESREF\n0  IMP\n1  IMP2\n";
    // Fills rows 2 to 9 with a creature too dear for the budget, so a row that was not lowered
    // would show as BADROW.
    for (int i = 2; i < 10; i++) sRows += std::to_string(i) + "  BADROW\n";
    Rules().m_tSMonste.ParseText(sRows.c_str());
    for (int nTry = 0; nTry < 12; nTry++) {
        // A row costs its number plus one: IMP 1 and IMP2 2. The budget of 2 therefore buys either
        // one IMP2 or two IMPs, and repeated tries cover the choice.
        delete Apply(248, 0, 0, 0, 2);
        a = Summoned();
        ASSERT_FALSE(a.empty());
        LONG nCost = 0;
        for (CGameSprite* p : a) {
            const CString s = p->GetResRef().GetResRefString();
            EXPECT_NE(s, CString("BADROW")) << "the row is lowered to the budget left";
            // Adds up what the creatures cost, as their number alone may be one or two.
            nCost += s == CString("IMP") ? 1 : 2;
        }
        EXPECT_EQ(nCost, 2) << "the whole budget is spent";
        ClearSummoned();
    }
}

TEST_F(CreatureLinkTest, AFullTableStopsTheSummoningWithOneFeedbackAndTheProjectileStillFlies) {
    Rules().m_tMSummo1.ParseText("2DA V1.0\n*\n   RESREF\n0  IMP\n");
    // Fills the table with placeholder ids that belong to no creature, leaving the caster without
    // a free slot.
    for (LONG i = 0; i < CCreatureLinkTable::NUM_LINKS; i++) GetCreatureLinkTable()->AddLink(m_pCaster, 100 + i);
    // Three creatures are asked for and refused, but the refusal is reported once and not three
    // times.
    CGameEffect* p = Apply(240, 3, 0, 0);
    EXPECT_TRUE(p->m_done);
    delete p;
    EXPECT_TRUE(Summoned().empty());
    EXPECT_EQ(Posted(SUBTYPE_FEEDBACK_LINE), 1);
    EXPECT_EQ(Posted(SUBTYPE_FIRE_PROJECTILE), 1);
}

TEST_F(CreatureLinkTest, ParametersThatNameNoTableEndTheSummoningLogged) {
    struct SCase {
        WORD nOpcode;
        LONG nParam2;
    };
    // Parameter 2 picks the table for its opcode. These pairs lie outside what the opcodes offer,
    // so no table is read, nothing comes and no projectile flies.
    for (const SCase& c : {SCase{240, 13}, SCase{240, -1}, SCase{243, 2}, SCase{246, 9}, SCase{246, 11},
                           SCase{248, 3}}) {
        CGameEffect* p = Apply(c.nOpcode, 2, c.nParam2, 0);
        EXPECT_TRUE(p->m_done) << c.nOpcode << " " << c.nParam2;
        delete p;
        EXPECT_TRUE(Summoned().empty());
        EXPECT_EQ(Posted(SUBTYPE_FIRE_PROJECTILE), 0);
    }
    EXPECT_NE(ReadLog().find("names no table"), std::string::npos);
}

TEST_F(CreatureLinkTest, CountsAndBudgetsFromDataAreHeld) {
    struct SCase {
        LONG nParam1;
        LONG nDice;
        LONG nSize;
        LONG nCount;
    };
    // The count is parameter 1 or the roll of the dice, held between 0 and 30: 1000 becomes 30, as
    // does a roll of 0x7FFFFFFF dice, while -5 and three dice of size -4 become 0. A roll that
    // large must be bounded without being thrown die by die.
    for (const SCase& c : {SCase{2, 0, 0, 2}, SCase{1000, 0, 0, 30}, SCase{0, 0x7FFFFFFF, 6, 30},
                           SCase{-5, 0, 0, 0}, SCase{0, 3, -4, 0}}) {
        std::unique_ptr<CGameEffect> p(Make(240, c.nParam1, 0, 0, c.nDice, c.nSize));
        // The cast holds because opcode 240 makes this class. Keep the two in step if the opcode
        // changes.
        EXPECT_EQ(static_cast<CGameEffectSummonFromTable*>(p.get())->GetCount(nullptr, 0), c.nCount)
            << c.nParam1 << " " << c.nDice;
    }
    Rules().m_tADead.ParseText("2DA V1.0\n*\n   RESREF\n0  IMP\n");
    // An owner that is not of allegiance 2 has no cap of six, so the budget is the one limit here.
    SetEA(m_pCaster, 100);
    delete Apply(243, 0, 0, 0, 0x7FFFFFFF);
    const size_t nMade = Summoned().size();
    EXPECT_GE(nMade, 1u);
    // The table has a single row costing one level, so 30 levels give up to 30 creatures. Fewer is
    // accepted too.
    EXPECT_LE(nMade, 30u) << "a budget of 30 levels buys 30 creatures at most";
    EXPECT_NE(ReadLog().find("levels; 30 are spent"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(CreatureLinkTest, AnExpansionProjectileEffectFiresItsTypeFromTheCreatureAtItself) {
    // Parameter 2 names the projectile in the effect's own numbering: 21 comes out as type 4118 in
    // the message.
    CGameEffect* p = Apply(233, 0, 21, 1);
    EXPECT_TRUE(p->m_done);
    delete p;
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    int nFired = 0;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        CMessage* pMessage = static_cast<CMessage*>(l.GetNext(pos));
        // The subtype is checked before the cast below, which is valid for this kind of message
        // alone.
        if (pMessage->GetMsgSubType() != SUBTYPE_FIRE_PROJECTILE) continue;
        nFired++;
        EXPECT_EQ(static_cast<CMessageFireProjectile*>(pMessage)->m_nType, 4118);
        EXPECT_EQ(pMessage->m_sourceId, m_pCaster->m_id);
    }
    EXPECT_EQ(nFired, 1);
}

}  // namespace

namespace {

TEST_F(CreatureLinkTest, ANamedSummoningTakesItsSideFromItsMode) {
    struct SCase {
        BYTE nSummonerEA;
        LONG nMode;
        BYTE nEA;
        BOOL bAlly;
    };
    // Mode 1 takes the summoner's side (2 gives 4, 255 gives 255, 100 gives 100) and mode 2 the
    // opposite one (2 gives 255, 255 gives 4). Mode 0 leaves the creature the 100 of its resource.
    // Those that end up with 4 join the allies.
    for (const SCase& c : {SCase{2, 1, 4, TRUE}, SCase{2, 2, 255, FALSE}, SCase{255, 1, 255, FALSE},
                           SCase{255, 2, 4, TRUE}, SCase{2, 0, 100, FALSE}, SCase{100, 1, 100, FALSE}}) {
        SetEA(m_pCaster, c.nSummonerEA);
        // ClearSummoned does not touch this list, so entries of an earlier case would remain.
        Game()->m_lstAllies.RemoveAll();
        CGameEffect* p = Apply(259, 2, c.nMode, 0, 1, 0, 0, "IMP");
        EXPECT_TRUE(p->m_done);
        delete p;
        std::vector<CGameSprite*> a = Summoned();
        ASSERT_EQ(a.size(), 2u) << int(c.nSummonerEA) << " mode " << c.nMode;
        for (CGameSprite* pImp : a) {
            EXPECT_EQ(pImp->GetAIType()->m_nEA, c.nEA) << int(c.nSummonerEA) << " mode " << c.nMode;
            EXPECT_EQ(pImp->m_startType.m_nEA, c.nEA);
            EXPECT_EQ(Game()->m_lstAllies.Find(reinterpret_cast<void*>(static_cast<intptr_t>(pImp->m_id))) != nullptr,
                      c.bAlly);
        }
        // The link depends on the summoner and not on the side given: in mode 2 a summoner of 2 is
        // linked to creatures of 255.
        EXPECT_EQ(OwnedBy(m_pCaster->m_id), c.nSummonerEA == 2 ? 2 : 0);
        ClearSummoned();
    }
}

TEST_F(CreatureLinkTest, ABoundCreatureComesAloneUnlessTheStorySaysItIsDead) {
    // Mode 4 is the bound creature. The count of 3 in parameter 1 is ignored.
    delete Apply(259, 3, 4, 0, 1, 0, 0, "IMP");
    EXPECT_EQ(Summoned().size(), 1u) << "one whatever the count";
    EXPECT_EQ(Posted(SUBTYPE_FIRE_PROJECTILE), 0) << "no projectile at the point";
    ClearSummoned();
    // With this global variable at 1 the same summoning brings no one and shows a text instead.
    CVariable cDead;
    cDead.SetName("DJINNI_DEAD");
    cDead.m_nValue = 1;
    Game()->GetVariables()->AddKey(cDead);
    CGameEffect* p = Apply(259, 3, 4, 0, 1, 0, 0, "IMP");
    EXPECT_TRUE(p->m_done);
    delete p;
    EXPECT_TRUE(Summoned().empty());
    // The messages of the first summoning were dropped by ClearSummoned, so any line found here
    // comes from the second.
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    int nLines = 0;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        CMessage* pMessage = static_cast<CMessage*>(l.GetNext(pos));
        if (pMessage->GetMsgSubType() != SUBTYPE_FEEDBACK_LINE) continue;
        nLines++;
        EXPECT_EQ(static_cast<CMessageDisplayTextRef*>(pMessage)->m_nTextRef, 17317);
    }
    EXPECT_EQ(nLines, 1);
}

TEST_F(CreatureLinkTest, ANamedSummoningAtTheSummonerForGoodAndAModeThatIsNone) {
    // Mode 3 places the creature by the caster at {240, 240} and not at the effect's point {100,
    // 100}. With timing 1 it also gets no effect to send it away.
    delete Apply(259, 1, 3, 1, 1, 0, 0, "IMP");
    std::vector<CGameSprite*> a = Summoned();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_LE(std::abs(a[0]->m_pos.x - 240) + std::abs(a[0]->m_pos.y - 240), 96) << "beside the summoner";
    for (POSITION pos = a[0]->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        EXPECT_NE(a[0]->m_timedEffects.GetNext(pos)->m_effectId, 68u) << "a permanent summoning stays";
    }
    ClearSummoned();
    // 5 is the first value past the modes used in these tests. The effect ends and logs the mode
    // instead of falling back on a side.
    CGameEffect* p = Apply(259, 1, 5, 0, 1, 0, 0, "IMP");
    EXPECT_TRUE(p->m_done);
    delete p;
    EXPECT_TRUE(Summoned().empty());
    EXPECT_NE(ReadLog().find("picks no side"), std::string::npos);
}

TEST_F(CreatureLinkTest, SplitImagesPlaceOneRealCreatureAmongSix) {
    // Repeated, as the place of the real creature among the six may differ between runs while
    // their number may not.
    for (int nTry = 0; nTry < 3; nTry++) {
        CGameEffect* p = Apply(262, 0, 0, 1);
        EXPECT_TRUE(p->m_done);
        delete p;
        std::vector<CGameSprite*> a = Summoned();
        ASSERT_EQ(a.size(), 6u);
        int nReal = 0;
        for (CGameSprite* pImage : a) {
            const std::string sScript(pImage->m_scriptName);
            // The script name tells the two apart: KorvuR is made from EEKORVU, and the other
            // five, whose names share the first five letters, from KORIMG.
            if (sScript == "KorvuR") {
                nReal++;
                EXPECT_EQ(pImage->GetResRef().GetResRefString(), CString("EEKORVU"));
            } else {
                EXPECT_EQ(sScript.substr(0, 5), "Korvu");
                EXPECT_EQ(pImage->GetResRef().GetResRefString(), CString("KORIMG"));
            }
        }
        EXPECT_EQ(nReal, 1);
        ClearSummoned();
    }
}

}  // namespace

namespace {

TEST_F(CreatureLinkTest, ATurnedCreatureTakesItsSideFromItsCasterAndIsLinkedToIt) {
    struct SCase {
        BYTE nCasterEA;
        LONG nMode;
        DWORD nTiming;
        BYTE nEA;
        BYTE nStartEA;
        LONG nLinks;
    };
    // Mode 0 turns a foe to 7 for a caster of 2 and to 254 for one of 255, and mode 2 turns it to
    // 5. An unknown mode, 9, leaves it at 255 but still makes the link. The start type stays 255
    // while the change is passing, becomes 7 when it is permanent, and is 200 in mode 1.
    const SCase aCases[] = {
        {2, 0, 0, 7, 255, 1},   {255, 0, 0, 254, 255, 0}, {2, 2, 0, 5, 255, 1},
        {2, 0, 1, 7, 7, 1},     {2, 1, 0, 7, 200, 1},     {2, 9, 0, 255, 255, 1},
    };
    for (const SCase& c : aCases) {
        SetEA(m_pCaster, c.nCasterEA);
        // A new creature per case, as the turn changes its types and state.
        CGameSprite* pFoe = Make("IMP", {300, 300});
        SetEA(pFoe, 255);
        // Built by hand because this effect needs its mode in dwFlags and the caster's id as
        // source, neither of which Make can set.
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        // Comes after the zeroing and before the fields below, which it could otherwise overwrite.
        CGameEffect::ClearItemEffect(&e, 263);
        e.dwFlags = c.nMode;
        e.durationType = static_cast<WORD>(c.nTiming);
        std::unique_ptr<CGameEffect> p(
            CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, m_pCaster->m_id, POINT{-1, -1}));
        // OnStart goes before ApplyEffect, as for an effect that has just been added. The sides
        // and links checked are the result of both together.
        p->OnStart(pFoe);
        p->ApplyEffect(pFoe);
        EXPECT_EQ(pFoe->GetAIType()->m_nEA, c.nEA) << int(c.nCasterEA) << " mode " << c.nMode;
        EXPECT_EQ(pFoe->m_liveType.m_nEA, c.nEA);
        EXPECT_EQ(pFoe->m_startType.m_nEA, c.nStartEA) << int(c.nCasterEA) << " mode " << c.nMode;
        EXPECT_EQ(p->m_done, c.nTiming == 1) << "a passing change stays to apply again";
        // The state bit is set in every case, including the mode that changes no side.
        EXPECT_NE(pFoe->m_derivedStats.m_generalState & 0x2000, 0u);
        EXPECT_EQ(OwnedBy(m_pCaster->m_id), c.nLinks);
        if (c.nLinks != 0) {
            // Slot 0 is the one to read because each case starts with an empty table.
            EXPECT_EQ(GetCreatureLinkTable()->m_aLinks[0].m_nKind, 1) << "a kept link";
        }
        // Takes away the foe as well, since it is neither the caster nor the bystander, and frees
        // its slot for the next case.
        ClearSummoned();
    }
}

TEST_F(CreatureLinkTest, ACasterAtItsLimitTurnsNoOne) {
    // Six placeholder links use up the caster's slots, so a turned creature could not be linked to
    // it.
    for (LONG i = 0; i < CCreatureLinkTable::NUM_LINKS; i++) GetCreatureLinkTable()->AddLink(m_pCaster, 100 + i);
    CGameSprite* pFoe = Make("IMP", {300, 300});
    SetEA(pFoe, 255);
    ITEM_EFFECT e;
    // Zeroed flags mean mode 0, which for a caster of 2 would turn the foe to 7 if a slot were
    // free.
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, 263);
    std::unique_ptr<CGameEffect> p(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, m_pCaster->m_id, POINT{-1, -1}));
    p->OnStart(pFoe);
    p->ApplyEffect(pFoe);
    // The effect ends rather than waiting for a slot, so the foe keeps its 255 and its state bit
    // stays clear.
    EXPECT_TRUE(p->m_done);
    EXPECT_EQ(pFoe->GetAIType()->m_nEA, 255);
    EXPECT_EQ(pFoe->m_derivedStats.m_generalState & 0x2000, 0u);
}

}  // namespace
