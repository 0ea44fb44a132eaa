// A request that reaches the machine controlling its object (communication
// type 1) runs there only when the sender's own creature does to that object
// now what the request carries: a spell from where it stands, a blow at
// hand, the party's experience after its kill; the host, which speaks for
// the area's objects and the game's events, is heard without one. A source
// of ours is taken only while a projectile of ours flies from it, and what
// no machine sends to another is taken from nobody. Each packet goes through
// the dispatcher as a peer's would.
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "CreatureWriter.h"
#include "MessageBytesTestSupport.h"
#include "MessagesTestSupport.h"
#include "WinDebug.h"
#include "areas/AreaFileRecords.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "dialog/GameDialog.h"
#include "effects/DamageTypes.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageDialog.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "objects/GameTrigger.h"
#include "objects/ObjectsTestSupport.h"
#include "projectiles/Projectile.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIScript.h"

namespace {

constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_GIVE_ITEM = 15;
constexpr SHORT ACTION_CREATE_ITEM_FOR = 140;
constexpr SHORT ACTION_PAY_GOLD = 171;
constexpr SHORT ACTION_ADD_EXPERIENCE_PARTY = 164;
constexpr WORD OPCODE_PORTRAIT_ICON = 142;
constexpr WORD OPCODE_EXPERIENCE = 104;
// Where a creature's experience stands in its record.
constexpr int BASE_XP = 24;

// The packet of a message made for it.
template <class TMessage>
std::vector<BYTE> PacketOf(TMessage&& cMessage) {
    return MessagePacket(cMessage);
}

class RequestAuthorityTest : public AuthorityTest {
protected:
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        AuthorityTest::TearDown();
    }
    // A session of four players, this machine at nLocal, the host in slot 0,
    // and two areas.
    void Open(int nLocal) {
        OpenSession(nLocal, 0, {0, 1, 2, 3});
        for (int i = 0; i < 4; i++) MakeReady(IdOf(i));
        for (int i = 0; i < 2; i++) {
            m_apArea[i] = new CGameArea(static_cast<BYTE>(i));
            m_apArea[i]->m_resRef = CResRef(i == 0 ? "AR0100" : "AR0200");
            Game()->m_gameAreas[i] = m_apArea[i];
        }
    }
    // A creature that the player in the slot controls, standing in the area
    // (by default in a row beside the others), with its hit points, the
    // experience it is worth and what cMore adds to its record (a thief's
    // skills, its strength).
    CGameSprite* Creature(int nSlot, LONG nRemote, CGameArea* pArea, POINT pt = {-1, -1}, int nHitPoints = 20,
                          int nWorth = 0, const nlohmann::json& cMore = {}) {
        nlohmann::json cRecord{{"allegiance", 255}, {"hitPoints", nHitPoints}, {"maxHitPoints", 20}, {"xpValue", nWorth}};
        if (cMore.is_object()) cRecord.update(cMore);
        CGameSprite* p = NewCreature(CreatureFile(cRecord));
        p->m_remotePlayerID = static_cast<LONG>(IdOf(nSlot));
        p->m_remoteObjectID = nRemote;
        Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(nSlot)), nRemote, p->m_id);
        if (pt.x < 0) pt = {100 + 10 * nSlot, 100};
        p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }
    // An action for the back of the target's queue whose target is the
    // object given (none for INVALID_INDEX).
    static std::vector<BYTE> Action(CGameSprite* pTarget, LONG nNamed) {
        CAIObjectType cNamed;
        cNamed.m_nInstance = nNamed;
        CMessageAddAction c(CAIAction(ACTION_MOVE_TO_POINT, cNamed, 0, 0, 0), pTarget->m_id, pTarget->m_id);
        return MessagePacket(c);
    }
    static std::vector<BYTE> EffectPacket(CGameSprite* pTarget, LONG nSource, WORD nOpcode, LONG nAmount,
                                          DWORD nTiming, DWORD nDuration) {
        ITEM_EFFECT e;
        CGameEffect::ClearItemEffect(&e, nOpcode);
        e.durationType = nTiming;
        e.duration = nDuration;
        e.effectAmount = nAmount;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nSource, POINT{-1, -1});
        CMessageAddEffect c(pEffect, nSource, pTarget->m_id);
        return MessagePacket(c);
    }
    // A portrait icon for a minute, from the source given: what a spell
    // leaves.
    static std::vector<BYTE> Effect(CGameSprite* pTarget, LONG nSource) {
        return EffectPacket(pTarget, nSource, OPCODE_PORTRAIT_ICON, 0, CGameEffect::TIMING_DURATION, 60);
    }
    // A weapon's damage, which names no resource.
    static std::vector<BYTE> Blow(CGameSprite* pTarget, LONG nSource, LONG nAmount) {
        return EffectPacket(pTarget, nSource, CGameEffect::OPCODE_DAMAGE, nAmount, CGameEffect::TIMING_PERMANENT, 0);
    }
    // The party's experience, which comes without a source.
    static std::vector<BYTE> Experience(CGameSprite* pTarget, LONG nAmount) {
        return EffectPacket(pTarget, CGameObjectArray::INVALID_INDEX, OPCODE_EXPERIENCE, nAmount,
                            CGameEffect::TIMING_PERMANENT, 0);
    }
    struct SCase {
        const char* szWhat;
        int nSender;
        std::function<std::vector<BYTE>()> fnPacket;
        std::function<int()> fnCount;
        bool bRuns;
    };
    template <size_t N>
    void Play(const SCase (&aCases)[N]) {
        for (const SCase& c : aCases) {
            SCOPED_TRACE(c.szWhat);
            const int nBefore = c.fnCount();
            Deliver(c.nSender, c.fnPacket());
            Handler().ProcessMessages();
            EXPECT_EQ(c.fnCount() != nBefore, c.bRuns);
        }
    }
    // What the game logs while fn runs.
    std::string LogOf(const std::function<void()>& fn) {
        PlatformSetLogFile(PathOf("requests.log").c_str());
        fn();
        PlatformSetLogFile(nullptr);
        std::ifstream cLog(PathOf("requests.log"));
        std::stringstream ss;
        ss << cLog.rdbuf();
        return ss.str();
    }
    static CAIAction ItemAction(SHORT nId, const CAIObjectType& cTarget, const char* szItem) {
        CAIAction c(nId, cTarget, 0, 0, 0);
        c.m_sParam1 = szItem;
        return c;
    }
    // The creature holds the item in the slot, in place of what it held.
    static void Hold(CGameSprite* p, SHORT nSlot, CItem* pItem) {
        delete p->m_equipment.m_items[nSlot];
        p->m_equipment.m_items[nSlot] = pItem;
    }
    // An object of the player in the slot, in the first area at the point.
    template <class T>
    T* Place(T* p, int nSlot, LONG nRemote, const POINT& pt) {
        EXPECT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_remotePlayerID = static_cast<LONG>(IdOf(nSlot));
        p->m_remoteObjectID = nRemote;
        Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(nSlot)), nRemote, p->m_id);
        p->AddToArea(m_apArea[0], pt, 0, CGameObject::LIST_BACK);
        return p;
    }
    // A container of ours at the point with its lock, holding nothing.
    CGameContainer* Box(LONG nRemote, const POINT& pt, BOOL bLocked, WORD nDifficulty) {
        CGameContainer* p = Place(new CGameContainer(), 0, nRemote, pt);
        p->SetFlags(bLocked ? CGameContainer::FLAG_LOCKED : 0);
        p->m_lockDifficulty = nDifficulty;
        return p;
    }
    static std::vector<BYTE> ContainerItem(LONG nContainer, const CItem* pItem, SHORT nSlot) {
        return PacketOf(CMessageSetContainerItem(nContainer, pItem, nSlot, 0));
    }
    static int Queued(CGameSprite* p) { return static_cast<int>(p->m_actionQueue.GetCount()); }
    static int Effects(CGameSprite* p) {
        return static_cast<int>(p->m_timedEffects.GetCount() + p->m_equippedEffects.GetCount());
    }
    CGameArea* m_apArea[2] = {};
};

// On the host: its own creature stands in the first area with the first
// guest's beside it and another of that guest's across the area; the second
// guest's stands in the other area, the third guest has none. Standing in
// the area is no hand in a request: only what the sender's creature does to
// the target from where it stands.
TEST_F(RequestAuthorityTest, ARequestRunsOnlyForWhatTheSendersCreatureDoesToItsObject) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pBeside = Creature(1, 510, m_apArea[0]);
    CGameSprite* pAcross = Creature(1, 511, m_apArea[0], {3000, 3000});
    CGameSprite* pAway = Creature(2, 520, m_apArea[1]);
    const auto Queue = [&] { return Queued(pOurs); };
    const auto Listed = [&] { return Effects(pOurs); };
    const auto None = CGameObjectArray::INVALID_INDEX;
    const SCase aCases[] = {
        {"an action from a player whose creature is elsewhere", 2, [&] { return Action(pOurs, pAway->m_id); }, Queue,
         false},
        {"an action from a player with no creature", 3, [&] { return Action(pOurs, None); }, Queue, false},
        {"a spell from the sender's creature beside it", 1, [&] { return Effect(pOurs, pBeside->m_id); }, Listed,
         true},
        {"a spell from the sender's creature across the area", 1, [&] { return Effect(pOurs, pAcross->m_id); },
         Listed, false},
        {"a spell from the sender's creature in another area", 2, [&] { return Effect(pOurs, pAway->m_id); }, Listed,
         false},
        {"a spell without a source", 1, [&] { return Effect(pOurs, None); }, Listed, false},
        {"a spell whose source is its own target", 1, [&] { return Effect(pOurs, pOurs->m_id); }, Listed, false},
        {"a spell from another player's creature", 2, [&] { return Effect(pOurs, pBeside->m_id); }, Listed, false},
        {"experience for no kill", 1, [&] { return Experience(pOurs, 50); }, Listed, false},
    };
    Play(aCases);
}

// What a guest's creature beside ours, idle and no thief, can no longer do
// to it or to our locked box beside it: each of these is refused with a
// line, and nothing of ours changes.
TEST_F(RequestAuthorityTest, ACreatureStandingBesideOursCannotStripOrCommandIt) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pBeside = Creature(1, 510, m_apArea[0]);
    CGameContainer* pBox = Box(700, {120, 110}, TRUE, 50);
    CItem* pPotion = SampleItem("QPOTION");
    pOurs->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK] = pPotion;
    const CItem cRing(CResRef("QRING"), 1, 0, 0, 0, 0);
    const LONG nOurs = pOurs->m_id;
    const LONG nBox = pBox->m_id;
    struct SAsked {
        BYTE nSubType;
        std::function<std::vector<BYTE>()> fnPacket;
    };
    const SAsked aAsked[] = {
        {27,
         [&] { return PacketOf(CMessageAddAction(CAIAction(ACTION_PAY_GOLD, CAIObjectType(), 500, 0, 0), nOurs, nOurs)); }},
        // A move naming the sender's own creature.
        {27, [&] { return Action(pOurs, pBeside->m_id); }},
        {34, [&] { return PacketOf(CMessageDestroySlotItem(10, nOurs, nOurs)); }},
        {58, [&] { return PacketOf(CMessageSetWaitSignal(nOurs, nOurs)); }},
        {61, [&] { return PacketOf(CMessageClearWaitSignal(nOurs, nOurs)); }},
        {5, [&] { return PacketOf(CMessageClearActions(nOurs, nOurs)); }},
        // The pocket picked of an item the victim carries, by a hand that
        // picks none.
        {0, [&] {
             CAIObjectType cThief;
             cThief.m_nInstance = pBeside->m_id;
             return PacketOf(
                 CMessageInsertAction(ItemAction(ACTION_GIVE_ITEM, cThief, "QPOTION"), nOurs, nOurs));
         }},
        // A blow of more than its fist deals.
        {1, [&] { return Blow(pOurs, pBeside->m_id, 1000); }},
        {6, [&] { return PacketOf(CMessageEndCurrentAction(nOurs, nOurs)); }},
        {39, [&] { return PacketOf(CMessageSetDialogCountdown(30, nOurs, nOurs)); }},
        {43, [&] { return PacketOf(CMessageRequestScriptPass(nOurs, pBeside->m_id, 1)); }},
        {45, [&] { return PacketOf(CMessageSetScriptsOff(nOurs, nOurs, 1)); }},
        // The box's lock, which neither its skill nor its arm beats.
        {63, [&] { return PacketOf(CMessageSetObjectFlags(nBox, pBeside->m_id, 0)); }},
        {70, [&] {
             return PacketOf(CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_FEEDBACK, nOurs, pBeside->m_id, -1,
                                                    1, 0, 0, -1));
         }},
        {76, [&] { return PacketOf(CMessageSpawnNow(nOurs, nOurs, POINT{100, 100})); }},
        // A ring from nowhere, into the box at its end.
        {12, [&] { return ContainerItem(nBox, &cRing, CGameContainer::SLOT_APPEND); }},
    };
    const std::string sLog = LogOf([&] {
        for (const SAsked& c : aAsked) {
            Deliver(1, c.fnPacket());
            Handler().ProcessMessages();
        }
    });
    EXPECT_EQ(Queued(pOurs), 0);
    EXPECT_FALSE(pOurs->m_bSignal);
    EXPECT_EQ(pOurs->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK], pPotion);
    EXPECT_NE(pBox->m_dwFlags & CGameContainer::FLAG_LOCKED, 0u);
    EXPECT_EQ(pBox->m_lstItems.GetCount(), 0);
    for (const SAsked& c : aAsked) {
        EXPECT_NE(sLog.find("Message 'C' " + std::to_string(c.nSubType) + " from player slot 1 refused"),
                  std::string::npos)
            << "subtype " << int{c.nSubType} << "\n"
            << sLog;
    }
}

// A guest's creature beside ours strikes it: a blow is taken when a weapon
// could deal it, the most its sword deals (each die at its highest, a
// critical hit), of a weapon's kind of damage and without dice of its own,
// and no more often than its one attack a round allows; the strikes of two
// rounds may come together.
TEST_F(RequestAuthorityTest, ABlowIsNoMoreThanTheSourcesWeaponsDealNorMoreOftenThanItsAttacks) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0], {-1, -1}, 20);
    CGameSprite* pStriker = Creature(1, 510, m_apArea[0]);
    Hold(pStriker, CGameSpriteEquipment::SLOT_WEAPON, SampleItem("QSWORD"));
    const LONG nMost = pStriker->GetMostDamage(pOurs);
    ASSERT_GE(nMost, 12) << "the sword's six, doubled";
    const LONG nStriker = pStriker->m_id;
    const auto Shaped = [&](LONG nAmount, DWORD dwFlags, LONG nDice) {
        ITEM_EFFECT e;
        CGameEffect::ClearItemEffect(&e, static_cast<WORD>(CGameEffect::OPCODE_DAMAGE));
        e.durationType = CGameEffect::TIMING_PERMANENT;
        e.effectAmount = nAmount;
        e.dwFlags = dwFlags;
        e.numDice = nDice;
        e.diceSize = nDice;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nStriker, POINT{-1, -1});
        return PacketOf(CMessageAddEffect(pEffect, nStriker, pOurs->m_id));
    };
    struct SCase {
        const char* szWhat;
        std::vector<BYTE> aPacket;
        bool bTaken;
    } aCases[] = {
        {"one more than the sword can deal", Blow(pOurs, nStriker, nMost + 1), false},
        {"with dice of its own", Shaped(1, 0, 20), false},
        {"of fire", Shaped(1, DamageTypes::TYPE_FIRE, 0), false},
        {"its hit points set", Shaped(1, 1, 0), false},
        {"the most the sword deals", Blow(pOurs, nStriker, nMost), true},
        {"the next round's, come with it", Blow(pOurs, nStriker, 1), true},
        {"a third in the time of one round", Blow(pOurs, nStriker, 1), false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Refused(1, c.aPacket), !c.bTaken) << m_sLog;
    }
    EXPECT_NE(m_sLog.find("refused: its blow is more than its source's weapons deal"), std::string::npos);
    EXPECT_NE(m_sLog.find("refused: it deals damage no weapon's blow deals"), std::string::npos);
    EXPECT_NE(m_sLog.find("refused: its source strikes more often than its attacks allow"), std::string::npos);
}

// A guest's talk order: before any talk runs, the creature of ours clicked
// waits for the guest's leader while it walks up, for no longer than an
// order's wait, and only for a living creature of the guest's in its sight.
TEST_F(RequestAuthorityTest, AGuestsTalkOrderMakesOurCreatureWaitOnlyForItsLeaderInSight) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0], {100, 100});
    CGameSprite* pOurOther = Creature(0, 501, m_apArea[0], {120, 100});
    CGameSprite* pLeader = Creature(1, 510, m_apArea[0], {110, 100});
    CGameSprite* pAcross = Creature(1, 511, m_apArea[0], {3000, 3000});
    const auto Wait = [&](LONG nTicks, CGameSprite* pPartner) {
        return PacketOf(CMessageSetAttention(nTicks, pPartner->m_id, pOurs->m_id, pOurs->m_id));
    };
    const struct {
        const char* szWhat;
        std::vector<BYTE> aPacket;
        bool bTaken;
    } aCases[] = {
        {"for the guest's leader beside it", Wait(150, pLeader), true},
        {"for longer than an order's wait", Wait(151, pLeader), false},
        {"for a creature of the guest's across the area", Wait(150, pAcross), false},
        {"for a creature that is not the guest's", Wait(150, pOurOther), false},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Refused(1, c.aPacket), !c.bTaken) << m_sLog;
    }
}

// What a thief of the guest's beside ours does, and what a door or a box
// of ours hears of the guest's creatures: the honest forms are taken.
// - A pocket is picked of an item a thief's hand reaches, once a pick; a
//   worn one is out of reach.
// - A lock opens to a thief whose skill beats it, and to a strong arm that
//   forces it; a lock no skill beats stays.
// - A door or a box is asked to look at its scripts by a guest whose
//   creature stands in its area, as it sets out to work it; a creature's
//   scripts are asked by nobody.
// - A guest's locked door tells our creature beside it that it stays shut;
//   an open one has nothing to tell.
TEST_F(RequestAuthorityTest, AThiefsPickAStrongArmsForceAndADoorsWordAreTakenFromBeside) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0], {100, 100});
    CGameSprite* pThief = Creature(1, 510, m_apArea[0], {110, 100}, 20, 0, {{"pickPocket", 45}, {"lockPicking", 40}});
    Creature(2, 520, m_apArea[0], {1500, 1500});
    Hold(pOurs, CGameSpriteEquipment::SLOT_BACKPACK, SampleItem("QPOTION"));
    Hold(pOurs, CGameSpriteEquipment::SLOT_HELMET, SampleItem("QHELM"));
    CGameContainer* pBox = Box(700, {120, 110}, TRUE, 30);
    CGameContainer* pHard = Box(701, {120, 100}, TRUE, 100);
    CAreaFileDoorObject cDoor;
    memset(static_cast<void*>(&cDoor), 0, sizeof(cDoor));
    cDoor.m_dwFlags = CGameDoor::FLAG_LOCKED;
    cDoor.m_lockDifficulty = 5;
    CGameDoor* pWeak = Place(new CGameDoor(nullptr, cDoor, nullptr, 0), 0, 702, {90, 110});
    CGameDoor* pGuests = Place(new CGameDoor(nullptr, cDoor, nullptr, 0), 1, 703, {100, 90});
    const auto Pick = [&](const char* szItem) {
        CAIObjectType cThief;
        cThief.m_nInstance = pThief->m_id;
        return PacketOf(CMessageInsertAction(ItemAction(ACTION_GIVE_ITEM, cThief, szItem), pOurs->m_id, pOurs->m_id));
    };
    const auto Shut = [&] {
        return PacketOf(CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_FEEDBACK, pOurs->m_id, pGuests->m_id,
                                               -1, 1, 0, 0, -1));
    };
    const SSent aCases[] = {
        {"a helmet picked", 1, [&] { return Pick("QHELM"); }, false},
        {"the potion picked", 1, [&] { return Pick("QPOTION"); }, true},
        {"the potion picked again at once", 1, [&] { return Pick("QPOTION"); }, false},
        {"the box's lock picked", 1, [&] { return PacketOf(CMessageSetObjectFlags(pBox->m_id, pThief->m_id, 0)); },
         true},
        {"a lock no skill beats", 1, [&] { return PacketOf(CMessageSetObjectFlags(pHard->m_id, pThief->m_id, 0)); },
         false},
        {"a weak door forced, and marked so", 1,
         [&] { return PacketOf(CMessageSetObjectFlags(pWeak->m_id, pThief->m_id, 0x10)); }, true},
        {"a door's scripts, from a guest whose creature stands across the area", 2,
         [&] { return PacketOf(CMessageRequestScriptPass(pWeak->m_id, pWeak->m_id, 1)); }, true},
        {"a door's scripts, from a guest with no creature", 3,
         [&] { return PacketOf(CMessageRequestScriptPass(pWeak->m_id, pWeak->m_id, 1)); }, false},
        {"a creature's scripts", 1,
         [&] { return PacketOf(CMessageRequestScriptPass(pOurs->m_id, pOurs->m_id, 1)); }, false},
        {"the guest's locked door stays shut", 1, Shut, true},
        {"the guest's door, open, stays shut", 1,
         [&] {
             pGuests->m_dwFlags &= ~CGameDoor::FLAG_LOCKED;
             return Shut();
         },
         false},
    };
    PlaySent(aCases);
    EXPECT_EQ(Queued(pOurs), 1) << "one pick";
    EXPECT_EQ(pBox->m_dwFlags & CGameContainer::FLAG_LOCKED, 0u);
    EXPECT_NE(pHard->m_dwFlags & CGameContainer::FLAG_LOCKED, 0u);
    EXPECT_EQ(pWeak->m_dwFlags & CGameDoor::FLAG_LOCKED, 0u);
}

// What reaches a box of ours from a guest: an item at its end that a
// creature of the guest's beside it holds (its drop, told before its
// inventory), once; an item a script of the guest's makes; the free slot
// the box's panel offers. Not an item from nowhere, nor one the creature
// gave already, nor one into a slot or out of one, nor one into a locked
// box by hand.
TEST_F(RequestAuthorityTest, AnItemReachesOurBoxOnlyFromAHandOrAScriptThatHasIt) {
    Open(0);
    CGameSprite* pDropper = Creature(1, 510, m_apArea[0], {110, 100});
    CGameContainer* pBox = Box(700, {120, 110}, FALSE, 0);
    CGameContainer* pLocked = Box(701, {130, 110}, TRUE, 30);
    Hold(pDropper, CGameSpriteEquipment::SLOT_BACKPACK, SampleItem("QRING"));
    GiveScript(Creature(2, 520, m_apArea[0], {1500, 1500}),
               ItemAction(ACTION_CREATE_ITEM_FOR, CAIObjectType(), "QSWORD"));
    pBox->SetItem(0, new CItem(CResRef("QPOTION"), 1, 0, 0, 0, 0));
    const CItem cRing(CResRef("QRING"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    const CItem cSword(CResRef("QSWORD"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    const CItem cShield(CResRef("QSHIELD"), 1, 0, 0, 0, 0);
    const LONG nBox = pBox->m_id;
    const SHORT END = CGameContainer::SLOT_APPEND;
    struct SCase {
        const char* szWhat;
        int nSender;
        std::vector<BYTE> aPacket;
        bool bTaken;
    } aCases[] = {
        {"an item from nowhere", 1, ContainerItem(nBox, &cShield, END), false},
        {"the ring into the first slot", 1, ContainerItem(nBox, &cRing, 0), false},
        {"the ring into the locked box", 1, ContainerItem(pLocked->m_id, &cRing, END), false},
        {"the ring its creature beside holds", 1, ContainerItem(nBox, &cRing, END), true},
        {"the ring again, its drop told once", 1, ContainerItem(nBox, &cRing, END), false},
        {"the sword the guest's script makes", 2, ContainerItem(nBox, &cSword, END), true},
        {"the free slot at the end", 1, ContainerItem(nBox, nullptr, END), true},
        {"the potion taken out", 1, ContainerItem(nBox, nullptr, 0), false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Refused(c.nSender, c.aPacket), !c.bTaken) << m_sLog;
    }
    EXPECT_NE(pBox->GetItem(0), nullptr) << "the potion stays";
    int nRings = 0;
    for (SHORT i = 0; i < static_cast<SHORT>(pBox->m_lstItems.GetCount()); i++) {
        const CItem* p = pBox->GetItem(i);
        if (p != nullptr && !p->GetResRef().IsNotEqual(CResRef("QRING"))) nRings++;
    }
    EXPECT_EQ(nRings, 1);
    EXPECT_EQ(pLocked->m_lstItems.GetCount(), 0);
}

// A guest's script forwards an action it names for our creature: taken as
// the script holds it, with its target, point and numbers; with any of
// them other than it holds, refused.
TEST_F(RequestAuthorityTest, AForwardedActionIsTakenOnlyWithTheTargetAndPointItsScriptHolds) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CAIObjectType cActor;
    cActor.m_sName = "Farmer";
    CAIObjectType cTarget;
    cTarget.m_sName = "Gate";
    CAIAction cHeld(ACTION_MOVE_TO_POINT, cTarget, 7, 0, 0);
    cHeld.m_actor = cActor;
    cHeld.m_ptParam = POINT{350, 320};
    GiveScript(Creature(1, 510, m_apArea[0], {1500, 1500}), cHeld);
    const auto Forwarded = [&](const std::function<void(CAIAction&)>& fnChange) {
        CAIAction c = cHeld;
        c.m_actor = CAIObjectType();
        fnChange(c);
        return PacketOf(CMessageAddAction(c, pOurs->m_id, pOurs->m_id));
    };
    struct SCase {
        const char* szWhat;
        std::vector<BYTE> aPacket;
        bool bTaken;
    } aCases[] = {
        {"another point", Forwarded([](CAIAction& c) { c.m_ptParam = POINT{2000, 2000}; }), false},
        {"another target", Forwarded([](CAIAction& c) { c.m_target.m_sName = "Well"; }), false},
        {"another number", Forwarded([](CAIAction& c) { c.m_nParam2 = 9; }), false},
        {"as the script holds it", Forwarded([](CAIAction&) {}), true},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Refused(1, c.aPacket), !c.bTaken) << m_sLog;
    }
    EXPECT_EQ(Queued(pOurs), 1);
}

// A guest's creature kills a foe of ours here: the guest's game hands the
// party the experience the foe was worth, and no more.
TEST_F(RequestAuthorityTest, ThePartysExperienceFollowsAKillByTheSendersCreature) {
    Open(0);
    CGameSprite* pMember = Creature(0, 500, m_apArea[0]);
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    CGameSprite* pKiller = Creature(1, 510, m_apArea[0]);
    Hold(pKiller, CGameSpriteEquipment::SLOT_WEAPON, SampleItem("QSWORD"));
    CGameSprite* pFoe = Creature(0, 501, m_apArea[0], {120, 110}, 5, 40);
    // Each experience taken raises the member's by its amount, at once.
    const auto Listed = [&] {
        DWORD n = 0;
        memcpy(&n, &pMember->BaseStat(BASE_XP), 4);
        return static_cast<int>(n);
    };
    const SCase aBefore[] = {
        {"experience before the kill", 1, [&] { return Experience(pMember, 40); }, Listed, false},
    };
    Play(aBefore);
    // The sword's six, which the foe's five hit points do not outlast.
    Deliver(1, Blow(pFoe, pKiller->m_id, 6));
    Handler().ProcessMessages();
    for (int i = 0; i < 3; i++) {
        pFoe->m_bEvaluateEffects = TRUE;
        pFoe->ProcessEffectList();
    }
    ASSERT_FALSE(pFoe->IsAlive()) << "the blow from beside was taken";
    const SCase aAfter[] = {
        // The game that hands it out adds to it for its difficulty, up to
        // as much again.
        {"more than twice what the foe was worth", 1, [&] { return Experience(pMember, 81); }, Listed, false},
        {"for a player whose creature did not kill it", 2, [&] { return Experience(pMember, 40); }, Listed, false},
        {"what the foe was worth", 1, [&] { return Experience(pMember, 40); }, Listed, true},
        {"as much again", 1, [&] { return Experience(pMember, 40); }, Listed, true},
        {"more", 1, [&] { return Experience(pMember, 1); }, Listed, false},
        {"to a creature outside the party", 1, [&] { return Experience(pKiller, 1); }, [&] { return Effects(pKiller); },
         false},
    };
    Play(aAfter);
}

// A guest's player chooses, in a conversation of a creature of his, a reply
// whose actions give the party experience: his game, which runs them, hands
// each member his share, and the host takes what the reply gives once it has
// heard the choice, and no more.
TEST_F(RequestAuthorityTest, ThePartysExperienceFollowsARewardingReplyTheSenderChose) {
    Open(0);
    CGameSprite* pMember = Creature(0, 500, m_apArea[0]);
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    CGameSprite* pSpeaker = Creature(1, 510, m_apArea[0]);
    // The conversation as every machine shows it: its state's second reply
    // gives the party 30.
    CGameDialog& cDialog = m_pApp->GetScreenWorld()->m_dialog;
    CGameDialogEntry* pState = new CGameDialogEntry();
    for (LONG nAmount : {0, 30}) {
        CGameDialogReply* pReply = new CGameDialogReply();
        pReply->m_dwFlags = CGAMEDIALOGREPLY_HAS_TEXT;
        if (nAmount != 0) {
            pReply->m_dwFlags |= CGAMEDIALOGREPLY_HAS_ACTIONS;
            pReply->m_actions.AddAction(CAIAction(ACTION_ADD_EXPERIENCE_PARTY, CAIObjectType(), nAmount, 0, 0));
        }
        pState->Add(pReply);
    }
    cDialog.m_aEntries.Add(pState);
    cDialog.m_aSortedEntries.Add(pState);
    const auto Chosen = [&](LONG nReply) {
        return PacketOf(CMessageDialogReply(0, nReply, 0, "Ann", pSpeaker->m_id, pSpeaker->m_id));
    };
    const auto Listed = [&] {
        DWORD n = 0;
        memcpy(&n, &pMember->BaseStat(BASE_XP), 4);
        return static_cast<int>(n);
    };
    const SCase aCases[] = {
        {"experience before any reply", 1, [&] { return Experience(pMember, 30); }, Listed, false},
        {"the reply that gives nothing", 1, [&] { return Chosen(0); }, Listed, false},
        {"experience after it", 1, [&] { return Experience(pMember, 30); }, Listed, false},
        {"the rewarding reply", 1, [&] { return Chosen(1); }, Listed, false},
        {"for a player who chose nothing", 2, [&] { return Experience(pMember, 30); }, Listed, false},
        {"what the reply gives", 1, [&] { return Experience(pMember, 30); }, Listed, true},
        // The game that hands it out adds to it for its difficulty, up to
        // as much again.
        {"as much again", 1, [&] { return Experience(pMember, 30); }, Listed, true},
        {"more", 1, [&] { return Experience(pMember, 1); }, Listed, false},
    };
    Play(aCases);
}

// A member handed from a guest to the host: the group's orders the guest
// gave while it held the member still arrive for a while, and are taken;
// another guest's are not.
TEST_F(RequestAuthorityTest, AGroupOrderReachesAMemberTheSenderHeldUntilMomentsAgo) {
    Open(0);
    CGameSprite* pMember = Creature(1, 530, m_apArea[0]);
    // The party screen hands it over: the host maps what it knows under its
    // own id already, and the object learns its new controller.
    Game()->m_cRemoteObjectArray.ChangeControl(static_cast<LONG>(IdOf(1)), 530, 0, 0, 1);
    ASSERT_EQ(pMember->m_remotePlayerID, static_cast<LONG>(IdOf(0)));
    CMessageSetWaitSignal cRelease(pMember->m_id, pMember->m_id);
    Deliver(3, MessagePacket(cRelease));
    Handler().ProcessMessages();
    EXPECT_FALSE(pMember->m_bSignal) << "from a player that never held it";
    Deliver(1, MessagePacket(cRelease));
    Handler().ProcessMessages();
    EXPECT_TRUE(pMember->m_bSignal);
}

// A guest's player clicks a travel region of ours: the region's script hears
// it, with the guest's leader as the one who clicked, wherever in the
// region's area he stands (the player clicks what his view shows). Only a
// click, only by the sender's own creature in that area, and only on a
// region.
TEST_F(RequestAuthorityTest, ARegionHearsAGuestsClickFromAnywhereInItsArea) {
    Open(0);
    CGameTrigger* pRegion = new CGameTrigger(m_apArea[0], RegionRecord("ToInn", CGameTrigger::KIND_TRAVEL), nullptr, 0);
    ASSERT_NE(pRegion->m_id, CGameObjectArray::INVALID_INDEX);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pAcross = Creature(1, 511, m_apArea[0], {3000, 3000});
    CGameSprite* pAway = Creature(2, 520, m_apArea[1]);
    // What the region posts for itself as the player's click lands on it.
    const auto Heard = [](LONG nTarget, SHORT nTrigger, CGameSprite* pBy) {
        return PacketOf(CMessageAddTrigger(nTarget, nTarget, CAITrigger(nTrigger, *pBy->GetAIType(), 0)));
    };
    const auto Pending = [&] { return static_cast<int>(pRegion->m_pendingTriggers.GetCount()); };
    const auto OursPending = [&] { return static_cast<int>(pOurs->m_pendingTriggers.GetCount()); };
    const LONG nRegion = pRegion->m_id;
    const SHORT CLICKED = CGameTrigger::TRIGGER_CLICKED;
    const SCase aCases[] = {
        {"a click by the sender's creature across the area", 1, [&] { return Heard(nRegion, CLICKED, pAcross); },
         Pending, true},
        {"a click by the sender's creature in another area", 2, [&] { return Heard(nRegion, CLICKED, pAway); },
         Pending, false},
        {"a click naming another player's creature", 1, [&] { return Heard(nRegion, CLICKED, pOurs); }, Pending,
         false},
        {"a creature's entering, from across the area", 1,
         [&] { return Heard(nRegion, CGameTrigger::TRIGGER_ENTERED, pAcross); }, Pending, false},
        {"a click on a creature, from across the area", 1, [&] { return Heard(pOurs->m_id, CLICKED, pAcross); },
         OursPending, false},
    };
    Play(aCases);
    // A refused trigger says which it was and whose object it named.
    const std::string sLog = LogOf([&] {
        Deliver(1, Heard(nRegion, CGameTrigger::TRIGGER_TRAP_DETECTED, pOurs));
        Handler().ProcessMessages();
    });
    char szLine[160];
    snprintf(szLine, sizeof szLine, "Trigger %d for object %ld at ", static_cast<int>(CGameTrigger::TRIGGER_TRAP_DETECTED),
             static_cast<long>(nRegion));
    EXPECT_NE(sLog.find(szLine), std::string::npos) << sLog;
    snprintf(szLine, sizeof szLine, "refused: it names object %ld (another's) at ", static_cast<long>(pOurs->m_id));
    EXPECT_NE(sLog.find(szLine), std::string::npos) << sLog;
}

// Every game looks for the party members that see each creature it holds,
// its copy of ours too: a guest's game tells our member that it sees our
// creature beside it, though the guest's own creature stands across the
// area. A sighting where the member sees no creature at all is refused.
TEST_F(RequestAuthorityTest, AMemberHearsItSeesACreatureFromTheGameThatHoldsItsCopy) {
    Open(0);
    CGameSprite* pMember = Creature(0, 500, m_apArea[0], {100, 100});
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    Creature(1, 511, m_apArea[0], {3000, 3000});
    CGameSprite* pLone = Creature(0, 502, m_apArea[0], {3000, 100});
    ASSERT_TRUE(Game()->AddCharacterToParty(pLone->m_id, -1));
    const auto Seen = [](CGameSprite* pTo, SHORT nTrigger) {
        return PacketOf(CMessageAddTrigger(pTo->m_id, pTo->m_id, CAITrigger(nTrigger, 0)));
    };
    const auto Pending = [&] { return static_cast<int>(pMember->m_pendingTriggers.GetCount()); };
    const auto LonePending = [&] { return static_cast<int>(pLone->m_pendingTriggers.GetCount()); };
    const SHORT SEEN = CGameSprite::TRIGGER_SEEN;
    const SCase aBefore[] = {
        {"a sighting with no creature in the member's sight", 1, [&] { return Seen(pMember, SEEN); }, Pending,
         false},
    };
    Play(aBefore);
    Creature(0, 501, m_apArea[0], {160, 110});
    const SCase aCases[] = {
        {"a sighting of our creature beside the member", 1, [&] { return Seen(pMember, SEEN); }, Pending, true},
        {"another trigger naming nothing, from beside", 1, [&] { return Seen(pMember, CGameTrigger::TRIGGER_CLICKED); },
         Pending, false},
        {"a sighting for the member that sees nobody", 1, [&] { return Seen(pLone, SEEN); }, LonePending, false},
    };
    Play(aCases);
}

// A copy of our projectile on another machine delivers there only what
// ours brings: while a projectile of ours flies from our creature, an
// effect that names the creature as its source and that the projectile
// does not carry is refused, from every peer (what a projectile carries is
// taken: ProjectileDeliveryTest).
TEST_F(RequestAuthorityTest, AnEffectFromOurCreatureIsRefusedUnlessItsProjectileCarriesIt) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pCaster = Creature(0, 501, m_apArea[0]);
    const auto Sent = [&](int nSender) {
        Deliver(nSender, Effect(pOurs, pCaster->m_id));
        Handler().ProcessMessages();
        return Effects(pOurs);
    };
    EXPECT_EQ(Sent(3), 0) << "nothing flies from the caster";
    CProjectile* pFlying = new CProjectile();
    pFlying->m_sourceId = pCaster->m_id;
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pFlying->m_id, pFlying), CGameObjectArray::SUCCESS);
    pFlying->AddToArea(m_apArea[0], {200, 200}, 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(Sent(3), 0) << "from a player with nothing, while a projectile that carries nothing flies";
    EXPECT_EQ(Sent(1), 0) << "from a guest, the same";
    pFlying->RemoveSelf();
}

// Some requests no machine sends to another: the controller posts them for
// itself.
TEST_F(RequestAuthorityTest, WhatNoMachineSendsAnotherIsRefusedFromEveryone) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    Creature(1, 510, m_apArea[0]);
    CMessageSetReactionValue cHappiness(7, pOurs->m_id, pOurs->m_id);
    Deliver(1, MessagePacket(cHappiness));
    Handler().ProcessMessages();
    EXPECT_NE(pOurs->m_nHappiness, 7);
}

// On a guest: the host is heard for the guest's creature without a hand in
// the request, another guest is not.
TEST_F(RequestAuthorityTest, TheHostIsHeardWithoutAHandInTheRequest) {
    Open(1);
    CGameSprite* pOurs = Creature(1, 500, m_apArea[0]);
    Creature(2, 520, m_apArea[1]);
    Deliver(2, Action(pOurs, CGameObjectArray::INVALID_INDEX));
    Handler().ProcessMessages();
    EXPECT_EQ(Queued(pOurs), 0);
    Deliver(0, Action(pOurs, CGameObjectArray::INVALID_INDEX));
    Handler().ProcessMessages();
    EXPECT_EQ(Queued(pOurs), 1);
}

}  // namespace
