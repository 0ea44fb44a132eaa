// What the copies of a projectile on the other machines of a session bring
// the objects it reaches, as this machine tells it from a forgery: the
// effects those copies build themselves (an orb's burst, a jet's burns, an
// area's own effects), never the payload, for the objects reached; and
// which objects a projectile of a peer's, whose copy flies here, reached.
// Each machine of a session is a game of its own here: the host's, whose
// copy is launched by the guest's packet, and the guest's, which fired the
// projectile; what passes between them are the packets the host marshals.
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "../messages/MessageBytesTestSupport.h"
#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "WinTime.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "objects/GameRemoteObjectArray.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileRecord.h"

namespace {

constexpr WORD ORB = 314;
constexpr WORD SCORCHER = 109;
constexpr WORD SIDE_AREA = 253;
constexpr WORD ARROW = 2;
constexpr WORD FIREBALL = 38;
constexpr WORD OPCODE_NONE_BRINGS = 17;

class ProjectileDeliveryTest : public ProjectileAreaFixture {
protected:
    static DWORD IdOf(int nSlot) { return 100u + static_cast<DWORD>(nSlot); }

    void SetUp() override {
        ProjectileAreaFixture::SetUp();
        AddColumnCell("AScorcT", 16, 20);
    }
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_nServiceProvider = 0;
        ProjectileAreaFixture::TearDown();
    }
    // This machine in a session of three ready players, the host in slot 0.
    void Session(int nLocal) {
        CNetwork& n = m_pApp->cNetwork;
        n.m_bSessionOpen = TRUE;
        n.m_bSessionHosting = nLocal == 0;
        n.m_nServiceProvider = 1;
        static const char* s_aNames[] = {"Hal", "Ann", "Bob"};
        for (int i = 0; i < 3; i++) {
            n.SetVisiblePlayer(i, IdOf(i), s_aNames[i]);
            Game()->m_cMultiplayerSettings.m_pnPlayerReady[i] = IdOf(i);
        }
        n.SetHostSlot(0);
        n.SetLocalSlot(nLocal);
    }
    // A creature at the point that the player in the slot controls, known
    // to every machine by the same address.
    CWalker* Creature(const POINT& pt, int nSlot, LONG nRemote) {
        CWalker* p = Placed(pt);
        Own(p, nSlot);
        p->m_remoteObjectID = nRemote;
        Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(nSlot)), nRemote, p->m_id);
        return p;
    }
    static void Own(CWalker* p, int nSlot) { p->m_remotePlayerID = static_cast<LONG>(IdOf(nSlot)); }
    // The scene on either machine: the caster, its target, a neighbour of
    // the target and one aside, out of every burst's reach and of a side
    // that no side area takes to.
    struct SScene {
        CWalker* pCaster;
        CWalker* pTarget;
        CWalker* pNeighbour;
        CWalker* pAside;
    };
    SScene Scene(int nOwner) {
        SScene c{Creature({100, 100}, nOwner, 500), Creature({250, 100}, nOwner, 501),
                 Creature({280, 110}, nOwner, 502), Creature({250, 350}, nOwner, 503)};
        c.pAside->m_typeAI.m_nEA = 128;
        m_pArea->UpdateSortedLists();
        return c;
    }
    void Deliver(int nSlot, CMessage& c) {
        const std::vector<BYTE> a = MessagePacket(c);
        m_pApp->m_cMessageHandler.DispatchPacket(static_cast<SHORT>(nSlot), a.data(), static_cast<DWORD>(a.size()));
    }
    // Every projectile in the room, given its ticks until none is left or
    // the ticks are up; what is left then goes without delivering.
    void RunAll(int nTicks) {
        for (int i = 0; i < nTicks; i++) {
            std::vector<LONG> aIds;
            for (CProjectile* p : InArea<CProjectile>()) aIds.push_back(p->GetId());
            if (aIds.empty()) return;
            for (LONG nId : aIds) Update(nId);
        }
        for (CProjectile* p : InArea<CProjectile>()) {
            const LONG nId = p->GetId();
            CGameObject* pObject = nullptr;
            if (Objects().GetDenyWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) continue;
            Objects().ReleaseDeny(nId, T);
            p->RemoveSelf();
        }
    }
    // A spell's payload as the caster adds it: sourced at the caster, cast
    // at level 12.
    static CPayload* Payload(CWalker* pCaster) {
        CPayload* p = new CPayload();
        p->m_sourceId = pCaster->GetId();
        p->m_source = pCaster->m_pos;
        p->m_casterLevel = 12;
        return p;
    }
    static POINT AimOf(WORD nType, const SScene& c) { return nType == SIDE_AREA ? POINT{260, 105} : c.pTarget->m_pos; }
    static LONG TargetOf(WORD nType, const SScene& c) {
        return nType == SIDE_AREA ? CGameObjectArray::INVALID_INDEX : c.pTarget->GetId();
    }
    // Taken off the queue: each effect message posted, one of a list as one
    // of its own.
    std::vector<std::unique_ptr<CMessageAddEffect>> TakePostedEffects() {
        std::vector<std::unique_ptr<CMessageAddEffect>> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) {
            std::unique_ptr<CMessage> p(static_cast<CMessage*>(l.RemoveHead()));
            if (auto* pOne = dynamic_cast<CMessageAddEffect*>(p.get())) {
                p.release();
                a.emplace_back(pOne);
            } else if (auto* pList = dynamic_cast<CMessageAddEffectBatch*>(p.get())) {
                while (!pList->m_lMessages.IsEmpty()) a.emplace_back(pList->m_lMessages.RemoveHead());
            }
        }
        return a;
    }
    // On the machine in slot nLocal: the caster of the player in slot
    // nFirer fires, and the copy here, launched by the firer's packet,
    // brings what it builds itself to the firer's creatures; answered as the
    // packets this machine sends the firer. So that the messages stay here
    // to be read, the creatures are this machine's once the copy flies.
    std::vector<std::vector<BYTE>> WhatTheCopyBrings(WORD nType, int nLocal, int nFirer) {
        Session(nLocal);
        const SScene c = Scene(nFirer);
        CMessageFireProjectile cFire(nType, AimOf(nType, c), 0, c.pCaster->GetId(), TargetOf(nType, c), 0);
        Deliver(nFirer, cFire);
        m_pApp->m_cMessageHandler.ProcessMessages();
        EXPECT_FALSE(InArea<CProjectile>().empty()) << "the copy flies";
        for (CWalker* p : {c.pTarget, c.pNeighbour, c.pAside}) Own(p, nLocal);
        RunAll(120);
        for (CWalker* p : {c.pTarget, c.pNeighbour, c.pAside}) Own(p, nFirer);
        std::vector<std::vector<BYTE>> aPackets;
        for (auto& p : TakePostedEffects()) {
            if (p->m_targetId != c.pCaster->GetId()) aPackets.push_back(MessagePacket(*p));
        }
        return aPackets;
    }
    // On the firer's machine, a game of its own: its caster fires as a
    // spell fires, with the payload, and the projectile runs its course.
    SScene FireOnTheFirers(WORD nType, int nFirer) {
        TearDown();
        SetUp();
        Session(nFirer);
        const SScene c = Scene(nFirer);
        CProjectile* p = CProjectile::CreateProjectile(nType, c.pCaster);
        p->AddEffect(Payload(c.pCaster));
        const POINT pt = AimOf(nType, c);
        p->Fire(m_pArea, c.pCaster->GetId(), TargetOf(nType, c), pt.x, pt.y, p->GetTargetSize(c.pCaster), 0);
        RunAll(120);
        DropQueuedMessages(m_pApp);
        return c;
    }
    // The effect of a packet as this machine reads it.
    static std::unique_ptr<CMessageAddEffect> Read(const std::vector<BYTE>& a) {
        auto p = std::make_unique<CMessageAddEffect>();
        EXPECT_TRUE(ReadMessage(*p, a));
        return p;
    }
    static std::vector<BYTE> WithDword(std::vector<BYTE> a, size_t nAt, DWORD n) {
        for (int i = 0; i < 4; i++) a[nAt + i] = static_cast<BYTE>(n >> (8 * i));
        return a;
    }
    static DWORD DwordAt(const std::vector<BYTE>& a, size_t nAt) {
        DWORD n = 0;
        for (int i = 0; i < 4; i++) n |= static_cast<DWORD>(a[nAt + i]) << (8 * i);
        return n;
    }
};

// What a copy builds itself and brings the firer's creatures: on the host
// the guest's orb bursts at the level of an orb without a payload, its side
// area gives its own effects for the default time, its jet burns; on a
// guest the host's jet burns. Each is taken as the firer's own projectile
// noted it, where that one delivered the payload alone, and a lesser one of
// its kind with it; anything more, or of another kind, or for an object
// that nothing reached, or from another source, is refused.
TEST_F(ProjectileDeliveryTest, WhatTheCopyBringsIsTakenAndNothingElse) {
    constexpr size_t OPCODE_AT = 11;
    constexpr size_t PARAMETER_1_AT = 15;
    constexpr size_t PARAMETER_2_AT = 19;
    constexpr size_t DURATION_AT = 25;
    constexpr size_t DICE_AT = 47;
    struct SFiring {
        WORD nType;
        int nCopyOn;
        int nFirer;
    };
    for (const SFiring& f : {SFiring{ORB, 0, 1}, {SCORCHER, 0, 1}, {SIDE_AREA, 0, 1}, {SCORCHER, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "type " << f.nType << " fired in slot " << f.nFirer);
        const std::vector<std::vector<BYTE>> aBrought = WhatTheCopyBrings(f.nType, f.nCopyOn, f.nFirer);
        ASSERT_FALSE(aBrought.empty());
        const SScene c = FireOnTheFirers(f.nType, f.nFirer);
        const LONG nCaster = c.pCaster->GetId();
        const LONG nAside = c.pAside->GetId();
        for (const std::vector<BYTE>& a : aBrought) {
            const auto p = Read(a);
            ASSERT_NE(p->m_pEffect, nullptr);
            const LONG nTarget = p->m_targetId;
            const LONG nAmount = static_cast<LONG>(DwordAt(a, PARAMETER_1_AT));
            const LONG nDice = static_cast<LONG>(DwordAt(a, DICE_AT));
            const BOOL bDice = p->m_pEffect->UsesDice();
            SCOPED_TRACE(testing::Message() << "opcode " << p->m_pEffect->m_effectId);
            EXPECT_NE(nTarget, nAside) << "nothing reaches the creature aside";
            EXPECT_EQ(p->m_pEffect->m_sourceId, nCaster);
            std::vector<BYTE> aOther = a;
            aOther[OPCODE_AT] = static_cast<BYTE>(OPCODE_NONE_BRINGS);
            aOther[OPCODE_AT + 1] = 0;
            struct SCase {
                const char* szWhat;
                std::vector<BYTE> aPacket;
                LONG nSource;
                LONG nTarget;
                BOOL bTaken;
            };
            const SCase aCases[] = {
                {"as brought", a, nCaster, nTarget, TRUE},
                {"a lesser amount", WithDword(a, PARAMETER_1_AT, nAmount > 0 ? nAmount - 1 : nAmount + (nAmount < 0)),
                 nCaster, nTarget, TRUE},
                {"fewer dice, or another level", WithDword(a, DICE_AT, nDice - 1), nCaster, nTarget,
                 bDice && nDice > 0},
                {"a greater amount", WithDword(a, PARAMETER_1_AT, nAmount >= 0 ? nAmount + 1 : nAmount - 1), nCaster,
                 nTarget, FALSE},
                {"more dice", WithDword(a, DICE_AT, nDice + 1), nCaster, nTarget, FALSE},
                {"a second parameter of another kind", WithDword(a, PARAMETER_2_AT, DwordAt(a, PARAMETER_2_AT) ^ 1),
                 nCaster, nTarget, FALSE},
                {"a longer time", WithDword(a, DURATION_AT, DwordAt(a, DURATION_AT) + 1), nCaster, nTarget, FALSE},
                {"another opcode", aOther, nCaster, nTarget, FALSE},
                {"for an object outside its reach", a, nCaster, nAside, FALSE},
                {"from another source", a, nAside, nTarget, FALSE},
            };
            // A refusal uses nothing up: the refused are asked first. Each
            // effect brought is delivered once, so each taken one after the
            // first is brought again first, as a second copy would.
            int nTaken = 0;
            for (const bool bTakenNow : {false, true}) {
                for (const SCase& k : aCases) {
                    if (static_cast<bool>(k.bTaken) != bTakenNow) continue;
                    const auto pAsked = Read(k.aPacket);
                    ASSERT_NE(pAsked->m_pEffect, nullptr) << k.szWhat;
                    if (k.bTaken && nTaken++ > 0) CProjectile::NoteCarried(nTarget, *p->m_pEffect);
                    EXPECT_EQ(CProjectile::CarriesTo(k.nSource, k.nTarget, *pAsked->m_pEffect), k.bTaken) << k.szWhat;
                }
            }
        }
        CMessageAddEffect cPayload(Payload(c.pCaster), nCaster, c.pTarget->GetId());
        const auto pPayload = Read(MessagePacket(cPayload));
        EXPECT_FALSE(CProjectile::CarriesTo(nCaster, c.pTarget->GetId(), *pPayload->m_pEffect))
            << "no copy carries the payload";
        TearDown();
        SetUp();
    }
}

// Before its projectile flies nothing of it is taken; after it is gone, it
// is held for the landing grace and no longer, and what is taken of it is
// taken once.
TEST_F(ProjectileDeliveryTest, WhatTheCopyBringsIsTakenOnceWithinTheGraceAlone) {
    const std::vector<std::vector<BYTE>> aBrought = WhatTheCopyBrings(ORB, 0, 1);
    ASSERT_FALSE(aBrought.empty());
    TearDown();
    SetUp();
    Session(1);
    {
        const SScene c = Scene(1);
        for (const std::vector<BYTE>& a : aBrought) {
            const auto p = Read(a);
            EXPECT_FALSE(CProjectile::CarriesTo(c.pCaster->GetId(), p->m_targetId, *p->m_pEffect))
                << "before it flies";
        }
    }
    const DWORD nBefore = GetTickCount();
    const SScene c = FireOnTheFirers(ORB, 1);
    const DWORD nAfter = GetTickCount();
    std::vector<std::unique_ptr<CMessageAddEffect>> aAsked;
    for (const std::vector<BYTE>& a : aBrought) aAsked.push_back(Read(a));
    constexpr DWORD GRACE = CProjectile::LANDING_GRACE_MS;
    // Held, as the record holds it, without using it up.
    auto fnAnyHeld = [&] {
        for (const auto& p : aAsked) {
            const SProjectileEffectKey cKey = SProjectileEffectKey::Of(*p->m_pEffect);
            if (Game()->m_cProjectileCarries.Holds(c.pCaster->GetId(), p->m_targetId, &cKey, GetTickCount(), GRACE)) {
                return TRUE;
            }
        }
        return FALSE;
    };
    ASSERT_TRUE(fnAnyHeld());
    while (fnAnyHeld() && GetTickCount() - nAfter < GRACE + 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const DWORD nEnded = GetTickCount();
    EXPECT_FALSE(fnAnyHeld());
    EXPECT_GE(nEnded - nBefore, GRACE) << "held for the whole grace";
    EXPECT_LT(nEnded - nAfter, GRACE + 1000) << "and not much longer";
    for (const auto& p : aAsked) {
        EXPECT_FALSE(CProjectile::CarriesTo(c.pCaster->GetId(), p->m_targetId, *p->m_pEffect)) << "after the grace";
    }
    // Brought again, each is taken once.
    const SScene cAgain = FireOnTheFirers(ORB, 1);
    int nTaken = 0;
    for (const auto& p : aAsked) {
        if (CProjectile::CarriesTo(cAgain.pCaster->GetId(), p->m_targetId, *p->m_pEffect)) nTaken++;
    }
    EXPECT_GT(nTaken, 0);
    for (const auto& p : aAsked) {
        EXPECT_FALSE(CProjectile::CarriesTo(cAgain.pCaster->GetId(), p->m_targetId, *p->m_pEffect)) << "again";
    }
}

// A peer's projectile flies here as the copy its packet launched: an arrow
// is aimed at its target alone; an orb's burst and a fireball's blast take
// in the target's neighbour too, while they fly and as they strike; the
// creature aside lies beyond every reach.
TEST_F(ProjectileDeliveryTest, APeersProjectileDeliversToWhatItsCopyReaches) {
    struct SCase {
        WORD nType;
        BOOL bAtPoint;
        BOOL bNeighbourReached;
    };
    for (const SCase& k : {SCase{ARROW, FALSE, FALSE}, {ORB, FALSE, TRUE}, {FIREBALL, TRUE, TRUE}}) {
        SCOPED_TRACE(k.nType);
        Session(0);
        const SScene c = Scene(0);
        CWalker* pPeers = Creature({100, 130}, 2, 600);
        m_pArea->UpdateSortedLists();
        const LONG nPeers = pPeers->GetId();
        const LONG nTarget = k.bAtPoint ? CGameObjectArray::INVALID_INDEX : c.pTarget->GetId();
        CMessageFireProjectile cFire(k.nType, c.pTarget->m_pos, 0, nPeers, nTarget, 0);
        Deliver(2, cFire);
        m_pApp->m_cMessageHandler.ProcessMessages();
        ASSERT_FALSE(InArea<CProjectile>().empty()) << "the copy flies";
        // Each question asks for an effect of another kind, which each
        // arrival delivers once.
        LONG nKind = 0;
        std::unique_ptr<CGameEffect> pEffect(Payload(pPeers));
        const auto AimedAt = [&](LONG nSource, LONG nTarget) {
            pEffect->m_effectAmount = ++nKind;
            return CProjectile::TakeAimedAt(nSource, nTarget, *pEffect);
        };
        EXPECT_TRUE(AimedAt(nPeers, c.pTarget->GetId())) << "while it flies";
        EXPECT_EQ(AimedAt(nPeers, c.pNeighbour->GetId()), k.bNeighbourReached) << "while it flies";
        EXPECT_FALSE(AimedAt(nPeers, c.pAside->GetId())) << "while it flies";
        EXPECT_FALSE(AimedAt(c.pCaster->GetId(), c.pTarget->GetId())) << "nothing flies from ours";
        RunAll(120);
        EXPECT_TRUE(InArea<CProjectile>().empty());
        EXPECT_TRUE(AimedAt(nPeers, c.pTarget->GetId())) << "it reached the target lately";
        EXPECT_EQ(AimedAt(nPeers, c.pNeighbour->GetId()), k.bNeighbourReached);
        EXPECT_FALSE(AimedAt(nPeers, c.pAside->GetId()));
        EXPECT_FALSE(AimedAt(nPeers, CGameObjectArray::INVALID_INDEX));
        TearDown();
        SetUp();
    }
}

// A peer's projectile delivers its payload there, and each effect of it is
// asked for here once: while the copy flies and once it has struck, an
// effect of each kind is taken once for the target it reaches; another
// kind is taken once too; the peer's next projectile brings each again.
TEST_F(ProjectileDeliveryTest, APeersProjectileDeliversEachEffectOnceAnArrival) {
    Session(0);
    const SScene c = Scene(0);
    CWalker* pPeers = Creature({100, 130}, 2, 600);
    m_pArea->UpdateSortedLists();
    const LONG nPeers = pPeers->GetId();
    const LONG nTarget = c.pTarget->GetId();
    std::unique_ptr<CGameEffect> pBurn(Payload(pPeers));
    std::unique_ptr<CGameEffect> pOther(Payload(pPeers));
    pOther->m_effectAmount = pBurn->m_effectAmount + 1;
    EXPECT_FALSE(CProjectile::TakeAimedAt(nPeers, nTarget, *pBurn)) << "nothing flies";
    CMessageFireProjectile cFire(ARROW, c.pTarget->m_pos, 0, nPeers, nTarget, 0);
    Deliver(2, cFire);
    m_pApp->m_cMessageHandler.ProcessMessages();
    ASSERT_FALSE(InArea<CProjectile>().empty()) << "the copy flies";
    EXPECT_TRUE(CProjectile::TakeAimedAt(nPeers, nTarget, *pBurn)) << "while it flies";
    EXPECT_FALSE(CProjectile::TakeAimedAt(nPeers, nTarget, *pBurn)) << "again while it flies";
    RunAll(120);
    ASSERT_TRUE(InArea<CProjectile>().empty());
    EXPECT_FALSE(CProjectile::TakeAimedAt(nPeers, nTarget, *pBurn)) << "once it struck";
    EXPECT_TRUE(CProjectile::TakeAimedAt(nPeers, nTarget, *pOther)) << "another kind";
    EXPECT_FALSE(CProjectile::TakeAimedAt(nPeers, nTarget, *pOther));
    EXPECT_FALSE(CProjectile::TakeAimedAt(nPeers, c.pAside->GetId(), *pOther)) << "for what it did not reach";
    Deliver(2, cFire);
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_TRUE(CProjectile::TakeAimedAt(nPeers, nTarget, *pBurn)) << "the next one";
    RunAll(120);
}

// An effect covers a lesser one of its kind alone: an amount of the same
// sign no further from 0, dice no more and no larger; a level pair, which
// an effect without dice carries there, and every other field as it is.
TEST(ProjectileRecordTest, AnEffectCoversALesserOneOfItsKind) {
    SProjectileEffectKey cNoted;
    cNoted.nOpcode = 12;
    cNoted.nParam2 = 0x10000;
    cNoted.nDuration = 7;
    struct SCase {
        const char* szWhat;
        BOOL bDice;
        LONG nNotedAmount, nAmount;
        LONG nDice1, nDice2;
        DWORD nDuration;
        BOOL bCovered;
    };
    const SCase aCases[] = {
        {"the same", TRUE, 7, 7, 3, 6, 7, TRUE},
        {"a lesser amount", TRUE, 7, 0, 3, 6, 7, TRUE},
        {"a greater amount", TRUE, 7, 8, 3, 6, 7, FALSE},
        {"an amount of the other sign", TRUE, 7, -1, 3, 6, 7, FALSE},
        {"a lesser drain", TRUE, -2, -1, 3, 6, 7, TRUE},
        {"a greater drain", TRUE, -2, -3, 3, 6, 7, FALSE},
        {"a gain for a drain", TRUE, -2, 1, 3, 6, 7, FALSE},
        {"fewer and smaller dice", TRUE, 7, 7, 2, 4, 7, TRUE},
        {"more dice", TRUE, 7, 7, 4, 6, 7, FALSE},
        {"larger dice", TRUE, 7, 7, 3, 8, 7, FALSE},
        {"dice below none", TRUE, 7, 7, -1, 6, 7, FALSE},
        {"another level pair", FALSE, 7, 7, 2, 6, 7, FALSE},
        {"a shorter time", TRUE, 7, 7, 3, 6, 6, FALSE},
    };
    for (const SCase& k : aCases) {
        cNoted.bDice = k.bDice;
        cNoted.nParam1 = k.nNotedAmount;
        cNoted.nDice1 = 3;
        cNoted.nDice2 = 6;
        SProjectileEffectKey cAsked = cNoted;
        cAsked.nParam1 = k.nAmount;
        cAsked.nDice1 = k.nDice1;
        cAsked.nDice2 = k.nDice2;
        cAsked.nDuration = k.nDuration;
        EXPECT_EQ(cNoted.Covers(cAsked), k.bCovered) << k.szWhat;
    }
}

// What an entry vouches for is delivered once: an effect brought is taken
// once for each time it was noted, and one its projectile brought ahead
// stays taken when the projectile's own note comes; an arrival delivers an
// effect of each kind once, and another projectile's arrival again.
TEST(ProjectileRecordTest, WhatAnEntryVouchesForIsDeliveredOnce) {
    constexpr DWORD GRACE = CProjectile::LANDING_GRACE_MS;
    SProjectileEffectKey cBurn;
    cBurn.nOpcode = 12;
    cBurn.nParam1 = 7;
    SProjectileEffectKey cLess = cBurn;
    cLess.nParam1 = 6;
    auto r = std::make_unique<CProjectileRecord>();
    r->Note(1, 2, &cBurn, 1000);
    EXPECT_TRUE(r->Take(1, 2, cLess, 1000, GRACE)) << "a lesser one of its kind";
    EXPECT_FALSE(r->Take(1, 2, cBurn, 1000, GRACE)) << "used up";
    r->Note(1, 2, &cBurn, 1100);
    r->Note(1, 2, &cBurn, 1200);
    EXPECT_TRUE(r->Take(1, 2, cBurn, 1200, GRACE));
    EXPECT_TRUE(r->Take(1, 2, cBurn, 1200, GRACE)) << "brought twice more";
    EXPECT_FALSE(r->Take(1, 2, cBurn, 1200, GRACE));
    EXPECT_TRUE(r->TakeAhead(40, 1, 3, cBurn, 1200)) << "brought ahead by projectile 40";
    EXPECT_FALSE(r->TakeAhead(40, 1, 3, cBurn, 1200));
    r->Note(1, 3, &cBurn, 1300, 40);
    EXPECT_FALSE(r->Take(1, 3, cBurn, 1300, GRACE)) << "its own note finds it taken";
    r->Note(1, 4, nullptr, 1400, 41);
    EXPECT_TRUE(r->Deliver(1, 4, cBurn.Hash(), 1400, GRACE));
    EXPECT_FALSE(r->Deliver(1, 4, cBurn.Hash(), 1400, GRACE)) << "an arrival delivers each kind once";
    EXPECT_TRUE(r->Deliver(1, 4, cLess.Hash(), 1400, GRACE)) << "another kind";
    EXPECT_TRUE(r->DeliverAhead(42, 1, 4, cBurn.Hash(), 1400)) << "the next projectile, still on its way";
    EXPECT_FALSE(r->DeliverAhead(42, 1, 4, cBurn.Hash(), 1400));
    r->Note(1, 4, nullptr, 1500, 42);
    EXPECT_FALSE(r->Deliver(1, 4, cBurn.Hash(), 1500, GRACE)) << "its arrival delivered it ahead";
    EXPECT_FALSE(r->Deliver(1, 4, cBurn.Hash(), 1400 + GRACE + 200, GRACE)) << "past the grace";
}

// The record itself: an entry holds for the grace it is asked about, across
// the wrap of the tick count; one noted again is renewed, not repeated, and
// the oldest gives way when the record is full.
TEST(ProjectileRecordTest, EntriesHoldForTheirGraceAndTheOldestGivesWay) {
    constexpr DWORD GRACE = CProjectile::LANDING_GRACE_MS;
    constexpr LONG ANY = CGameObjectArray::INVALID_INDEX;
    SProjectileEffectKey cBurn;
    cBurn.nOpcode = 12;
    cBurn.nParam1 = 7;
    SProjectileEffectKey cMore = cBurn;
    cMore.nParam1 = 8;
    {
        auto r = std::make_unique<CProjectileRecord>();
        r->Note(1, 2, nullptr, 1000);
        r->Note(1, 3, &cBurn, 1000);
        EXPECT_TRUE(r->Holds(1, 2, nullptr, 1000 + GRACE - 1, GRACE));
        EXPECT_FALSE(r->Holds(1, 2, nullptr, 1000 + GRACE, GRACE)) << "past the grace";
        EXPECT_TRUE(r->Holds(1, ANY, nullptr, 1000, GRACE)) << "any target";
        EXPECT_FALSE(r->Holds(2, ANY, nullptr, 1000, GRACE)) << "another source";
        EXPECT_TRUE(r->Holds(1, 3, &cBurn, 1000, GRACE));
        EXPECT_FALSE(r->Holds(1, 3, &cMore, 1000, GRACE)) << "a greater amount";
        EXPECT_FALSE(r->Holds(1, 2, &cBurn, 1000, GRACE)) << "an entry without an effect brings none";
        r->Note(1, 2, nullptr, 9000);
        EXPECT_TRUE(r->Holds(1, 2, nullptr, 9000 + GRACE - 1, GRACE)) << "renewed";
    }
    {
        auto r = std::make_unique<CProjectileRecord>();
        r->Note(1, 2, nullptr, 0xFFFFF000u);
        EXPECT_TRUE(r->Holds(1, 2, nullptr, 0x00000100u, GRACE)) << "across the wrap";
        EXPECT_FALSE(r->Holds(1, 2, nullptr, 0xFFFFF000u + GRACE, GRACE));
    }
    {
        auto r = std::make_unique<CProjectileRecord>();
        r->Note(1, 2, nullptr, 100);
        for (int i = 0; i < 3 * CProjectileRecord::SIZE; i++) r->Note(5, 6, nullptr, 100);
        EXPECT_TRUE(r->Holds(1, 2, nullptr, 100, GRACE)) << "a repeated entry takes one place";
        for (LONG n = 0; n < CProjectileRecord::SIZE - 2; n++) r->Note(10, 100 + n, nullptr, 100);
        EXPECT_TRUE(r->Holds(1, 2, nullptr, 100, GRACE)) << "the record is just full";
        r->Note(10, 99, nullptr, 100);
        EXPECT_FALSE(r->Holds(1, 2, nullptr, 100, GRACE)) << "the oldest gave way";
        EXPECT_TRUE(r->Holds(5, 6, nullptr, 100, GRACE));
    }
}

}  // namespace
