// What the game sends, seen by another player over loopback: the game hosts
// the session, a bare network object joins it as "Ann" and reads what
// arrives.
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <filesystem>
#include <memory>
#include <vector>

#include "JsonLibrary.h"

#include "../effects/EffectEntry.h"
#include "CreatureWriter.h"
#include "DialogWriter.h"
#include "ItemWriter.h"
#include "LoopbackTestSupport.h"
#include "MessagesTestSupport.h"
#include "QueuedMessages.h"
#include "ScriptTestSupport.h"
#include "VisualEffectWriter.h"
#include "animations/GameAnimationType.h"
#include "dialog/GameDialog.h"
#include "screens/VntScreenWorld.h"
#include "areas/GameArea.h"
#include "areas/Weather.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteVisualEffect.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "effects/PersistentEffects.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/Message.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageArea.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageSetInventory.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteEffects.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileBAM.h"
#include "projectiles/ProjectileLingering.h"
#include "projectiles/VisualEffect.h"
#include "screens/VntScreenCharacter.h"
#include "screens/VntScreenOptions.h"
#include "screens/VntScreenWorldMap.h"
#include "script/AIScript.h"

namespace {

// A message with a body, run where its target's controller is.
class CControllerMessage : public CMessage {
public:
    explicit CControllerMessage(LONG nTarget) : CMessage(nTarget, nTarget) {}
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 5; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override {
        (*ppData)[0] = 0x5A;
        *pnSize = 1;
    }
    void Run() override { s_nRuns++; }
    static inline int s_nRuns = 0;
};

TEST_F(LoopbackTest, AStateMessageTravelsAsItsSubtypeAndTheTargetsRemoteAddress) {
    CGameSprite* pSprite = new CGameSprite();
    Game()->m_cObjectArray.Add(&pSprite->m_id, pSprite);
    Handler().AddMessage(new CMessageSetInStore(pSprite->m_id, pSprite->m_id, 1, 1), 0);
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    std::vector<BYTE> aExpected{0xFF, 'C', 101};
    Put32(aExpected, Net().GetLocalPlayerID());
    Put32(aExpected, static_cast<DWORD>(pSprite->m_id));
    aExpected.push_back(1);
    aExpected.push_back(1);
    EXPECT_EQ(a, aExpected);
    Handler().ProcessMessages();
    EXPECT_EQ(pSprite->m_bInStore, 1) << "a forced broadcast runs here too";
}

TEST_F(LoopbackTest, ACreatureControlledHereSendsItsUpdateDeathAndPetrificationToTheOthers) {
    CGameSprite* pSprite = new CGameSprite();
    Game()->m_cObjectArray.Add(&pSprite->m_id, pSprite);
    pSprite->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    pSprite->m_remoteObjectID = 0x44;
    std::vector<BYTE> aAddress;
    Put32(aAddress, Net().GetLocalPlayerID());
    Put32(aAddress, 0x44);
    // A reset record sends every group: a creature in no area names none.
    pSprite->m_syncState.Reset(TRUE);
    Handler().AddMessage(new CMessageSpriteUpdate(pSprite, pSprite->m_id, pSprite->m_id), 0);
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    ASSERT_EQ(a.size(), 3u + 10 + 8 + 48 + 2 + 13);
    EXPECT_EQ(std::vector<BYTE>(a.begin(), a.begin() + 3), (std::vector<BYTE>{0xFF, 'C', 57}));
    EXPECT_EQ(std::vector<BYTE>(a.begin() + 3, a.begin() + 11), aAddress);
    EXPECT_EQ(std::string(a.begin() + 11, a.begin() + 21), std::string("\xFF\xFF\x07NO_AREA"));
    Handler().AddMessage(new CMessageApplyDeathEffect(pSprite->m_id, pSprite->m_id, 3), 0);
    ASSERT_TRUE(Receive(a));
    std::vector<BYTE> aDeath{0xFF, 'C', 54};
    aDeath.insert(aDeath.end(), aAddress.begin(), aAddress.end());
    Put32(aDeath, 3);
    EXPECT_EQ(a, aDeath);
    Handler().AddMessage(new CMessageApplyStateEffect(pSprite->m_id, pSprite->m_id, 2), 0);
    ASSERT_TRUE(Receive(a));
    std::vector<BYTE> aStone{0xFF, 'C', 56};
    aStone.insert(aStone.end(), aAddress.begin(), aAddress.end());
    aStone.push_back(2);
    EXPECT_EQ(a, aStone);
}

TEST_F(LoopbackTest, AScriptChosenOnTheRecordScreenReachesTheOtherPlayersAtLevelThree) {
    CGameSprite* pSprite = new CGameSprite();
    Game()->m_cObjectArray.Add(&pSprite->m_id, pSprite);
    pSprite->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    pSprite->m_remoteObjectID = 0x45;
    auto* pScreen = static_cast<CScreenCharacter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHARACTER));
    ASSERT_NE(pScreen, nullptr);
    // The script pop-up's list with its "None" line chosen, as its Done finds it.
    pScreen->m_pScripts = new CStringList();
    pScreen->m_pScripts->AddTail(CString("None"));
    pScreen->m_nSelectedScript = 0;
    pScreen->ApplyScript(*pSprite);
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    std::vector<BYTE> aExpected{0xFF, 'C', 97};
    Put32(aExpected, Net().GetLocalPlayerID());
    Put32(aExpected, 0x45);
    Put32(aExpected, 3);
    for (char c : std::string("NONE\0\0\0\0", 8)) aExpected.push_back(static_cast<BYTE>(c));
    EXPECT_EQ(a, aExpected);
    ASSERT_NE(pSprite->GetScript(3), nullptr);
    EXPECT_TRUE(pSprite->GetScript(3)->m_resRef.IsEqualText("NONE"));
    EXPECT_EQ(pScreen->m_pScripts, nullptr) << "the list goes with the pop-up";
}

// The effects themselves tell the other players: a death effect on a
// creature this machine controls sends 54 with its kind, stone to flesh on
// a statue sends 56 with the flesh selector.
TEST_F(LoopbackTest, TheDeathAndStoneToFleshEffectsSendTheirMessages) {
    CGameSprite* pSprite = NewCreature(SampleCreatureFile("WOLF"));
    ASSERT_NE(pSprite->m_id, CGameObjectArray::INVALID_INDEX);
    pSprite->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    pSprite->m_remoteObjectID = 0x45;
    std::vector<BYTE> aAddress;
    Put32(aAddress, Net().GetLocalPlayerID());
    Put32(aAddress, 0x45);
    auto Apply = [&](WORD nOpcode, LONG nParam2) {
        ITEM_EFFECT e = Entry(nOpcode, 0, nParam2);
        e.durationType = CGameEffect::TIMING_PERMANENT;
        std::unique_ptr<CGameEffect> p(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}));
        ASSERT_NE(p, nullptr);
        p->ApplyEffect(pSprite);
        Handler().ProcessMessages();
    };
    // The first packet of that subtype the peer gets.
    auto Next = [&](BYTE nSubType, std::vector<BYTE>& a) {
        while (Receive(a)) {
            if (a.size() >= 3 && a[1] == 'C' && a[2] == nSubType) return true;
        }
        return false;
    };
    Apply(13, 4);
    std::vector<BYTE> a;
    ASSERT_TRUE(Next(54, a));
    std::vector<BYTE> aDeath{0xFF, 'C', 54};
    aDeath.insert(aDeath.end(), aAddress.begin(), aAddress.end());
    Put32(aDeath, 4);
    EXPECT_EQ(a, aDeath);

    pSprite->m_derivedStats.m_generalState |= 0x80;
    Apply(43, 0);
    ASSERT_TRUE(Next(56, a));
    std::vector<BYTE> aFlesh{0xFF, 'C', 56};
    aFlesh.insert(aFlesh.end(), aAddress.begin(), aAddress.end());
    aFlesh.push_back(CMessageApplyStateEffect::SELECT_FLESH);
    EXPECT_EQ(a, aFlesh);
}

// The sounds an effect plays at a creature are sent to the other players
// on its channel 14 with the flag 1, addressed to the creature: each
// element's hit sound (the same effect hitting again with another element
// sends that element's) and, on its first update only, the fire of a burning
// death.
TEST_F(LoopbackTest, TheSoundsAnEffectPlaysAtACreatureReachTheOthers) {
    CGameSprite* pSprite = NewCreature(SampleCreatureFile("WOLF"));
    ASSERT_NE(pSprite->m_id, CGameObjectArray::INVALID_INDEX);
    pSprite->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    pSprite->m_remoteObjectID = 0x47;
    auto Want = [&](const char* szName) {
        std::vector<BYTE> a{0xFF, 'C', 33};
        Put32(a, Net().GetLocalPlayerID());
        Put32(a, 0x47);
        a.push_back(static_cast<BYTE>(strlen(szName)));
        a.insert(a.end(), szName, szName + strlen(szName));
        a.push_back(14);
        a.push_back(1);
        return a;
    };
    // The sound packets the peer has had once the marker arrives.
    auto Sounds = [&]() {
        Handler().AddMessage(new CMessageSetInStore(pSprite->m_id, pSprite->m_id, 0, 0), 0);
        std::vector<std::vector<BYTE>> aSounds;
        std::vector<BYTE> a;
        while (Receive(a) && !(a.size() >= 3 && a[1] == 'C' && a[2] == 101)) {
            if (a.size() >= 3 && a[1] == 'C' && a[2] == 33) aSounds.push_back(a);
        }
        Handler().ProcessMessages();
        return aSounds;
    };
    ITEM_EFFECT e = Entry(12, 1, 0);
    std::unique_ptr<CGameEffect> pHit(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}));
    struct SCase {
        LONG nType;
        const char* szSound;
    };
    for (const SCase& c : {SCase{0x80000, "MISC_01C"}, SCase{0x20000, "EFF_M46"}, SCase{0x40000, "MISC_02C"}}) {
        SCOPED_TRACE(c.szSound);
        pHit->m_dwFlags = c.nType;
        pHit->m_effectAmount = 1;
        pHit->ApplyEffect(pSprite);
        Handler().ProcessMessages();
        const std::vector<std::vector<BYTE>> a = Sounds();
        EXPECT_EQ(std::count(a.begin(), a.end(), Want(c.szSound)), 1);
    }
    CPersistentEffectFireDeath cBurn;
    std::vector<std::vector<BYTE>> aBurn;
    for (int i = 0; i < 3; i++) {
        cBurn.Update(pSprite, 1);
        Handler().ProcessMessages();
        for (const std::vector<BYTE>& a : Sounds()) aBurn.push_back(a);
    }
    EXPECT_EQ(aBurn, std::vector<std::vector<BYTE>>{Want("FIRE")});
}

// A creature's effect pass tells the other players the state and colours it
// comes to each time it runs, and the creature's weapon and projectile
// immunities only when their number changes.
TEST_F(LoopbackTest, TheEffectPassTellsTheColoursEachTimeAndNewImmunitiesOnce) {
    CGameSprite* p = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
    p->m_animation.SetAnimationType(new CGameAnimationType());
    p->m_pos = POINT{100, 100};
    p->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    p->m_remoteObjectID = 0x48;
    auto pArea = std::make_unique<CGameArea>(0);
    p->m_pArea = pArea.get();
    struct SStep {
        const char* szWhat;
        WORD nOpcode;
        LONG nParam2;
        int nWeapons;
        int nProjectiles;
    };
    const SStep aSteps[] = {{"a weapon immunity", 120, 1, 1, 0},
                            {"a projectile immunity", 83, 7, 0, 1},
                            {"a strength that changes neither", 44, 0, 0, 0}};
    auto IsC = [](const std::vector<BYTE>& a, BYTE nSubType) { return a.size() >= 3 && a[1] == 'C' && a[2] == nSubType; };
    for (const SStep& c : aSteps) {
        SCOPED_TRACE(c.szWhat);
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, c.nOpcode);
        e.effectAmount = 2;
        e.dwFlags = c.nParam2;
        e.durationType = CGameEffect::TIMING_PERMANENT;
        Handler().AddMessage(
            new CMessageAddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), p->m_id,
                                  p->m_id),
            0);
        Handler().ProcessMessages();
        // The pass the effect asked for, and one more with nothing new.
        for (int i = 0; i < 2; i++) {
            p->m_bEvaluateEffects = TRUE;
            p->ProcessEffectList();
        }
        Handler().AddMessage(new CMessageSetInStore(p->m_id, p->m_id, 0, 0), 0);
        int nColours = 0;
        int nWeapons = 0;
        int nProjectiles = 0;
        std::vector<BYTE> a;
        while (Receive(a) && !IsC(a, 101)) {
            nColours += IsC(a, 11) ? 1 : 0;
            nWeapons += IsC(a, 102) ? 1 : 0;
            nProjectiles += IsC(a, 104) ? 1 : 0;
        }
        ASSERT_TRUE(IsC(a, 101)) << "the marker arrived";
        Handler().ProcessMessages();
        EXPECT_GE(nColours, 2) << "each pass tells them";
        EXPECT_EQ(nWeapons, c.nWeapons);
        EXPECT_EQ(nProjectiles, c.nProjectiles);
    }
    p->m_pArea = nullptr;
}

// A missile that carries a visual effect tells the other players of it as
// it leaves: the effect's name, the area's, where it left from, the point it
// was fired at and its launch height, addressed to its target.
TEST_F(LoopbackTest, AMissileWithAVisualEffectTellsTheOtherPlayersOfItsLaunch) {
    CGameSprite* pSource = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pSource->m_id, pSource), CGameObjectArray::SUCCESS);
    pSource->m_animation.SetAnimationType(new CGameAnimationType());
    pSource->m_pos = POINT{100, 100};
    CGameSprite* pTarget = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pTarget->m_id, pTarget), CGameObjectArray::SUCCESS);
    pTarget->m_pos = POINT{400, 160};
    pTarget->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    pTarget->m_remoteObjectID = 0x46;
    auto pArea = std::make_unique<CGameArea>(0);
    pArea->m_resRef = CResRef("AR0120");
    // No effect of that name is in this folder: the others are told all the
    // same, since they make nothing of it.
    CProjectileBAM* p = new CProjectileBAM(CResRef("ARARROW"));
    p->m_visualEffectName = "QTRAIL";
    p->Fire(pArea.get(), pSource->m_id, pTarget->m_id, 410, 150, 0, 0);
    ASSERT_NE(p->m_pArea, nullptr) << "the missile flies";
    const POINT ptLaunch = p->m_pos;
    const SHORT nHeight = p->m_posZ;
    p->RemoveSelf();

    std::vector<BYTE> aExpected{0xFF, 'C', 86};
    Put32(aExpected, Net().GetLocalPlayerID());
    Put32(aExpected, 0x46);
    for (const std::string& sName : {std::string("QTRAIL"), std::string("AR0120")}) {
        aExpected.push_back(static_cast<BYTE>(sName.size()));
        aExpected.insert(aExpected.end(), sName.begin(), sName.end());
    }
    for (LONG n : {ptLaunch.x, ptLaunch.y, LONG(410), LONG(150)}) Put32(aExpected, static_cast<DWORD>(n));
    aExpected.push_back(static_cast<BYTE>(nHeight));
    aExpected.push_back(static_cast<BYTE>(static_cast<WORD>(nHeight) >> 8));
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    EXPECT_EQ(a, aExpected);

    // Without an effect nothing is said.
    p = new CProjectileBAM(CResRef("ARARROW"));
    p->Fire(pArea.get(), pSource->m_id, pTarget->m_id, 410, 150, 0, 0);
    p->RemoveSelf();
    Handler().AddMessage(new CMessageSetInStore(pTarget->m_id, pTarget->m_id, 1, 1), 0);
    // Up to the marker the test sends, what the missile's flight says.
    auto IsC = [&](BYTE nSubType) { return a.size() >= 3 && a[1] == 'C' && a[2] == nSubType; };
    while (Receive(a) && !IsC(101)) EXPECT_FALSE(IsC(86));
    EXPECT_TRUE(IsC(101)) << "the marker arrived";
    Handler().ProcessMessages();
}

// A whirlwind another player cast comes here on its course: the seed its
// message carries, so that it wanders where the caster's own does.
TEST_F(LoopbackTest, AWhirlwindAnotherPlayerCastWandersHereAsItDoesThere) {
    MakeReady(Net().GetLocalPlayerID());
    auto pArea = std::make_unique<CGameArea>(0);
    pArea->m_resRef = CResRef("AR0120");
    CGameSprite* pCaster = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pCaster->m_id, pCaster), CGameObjectArray::SUCCESS);
    pCaster->m_animation.SetAnimationType(new CGameAnimationType());
    pCaster->m_remotePlayerID = static_cast<LONG>(PeerId());
    pCaster->m_remoteObjectID = 41;
    Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(PeerId()), 41, pCaster->m_id);
    pCaster->AddToArea(pArea.get(), POINT{300, 300}, 0, CGameObject::LIST_FRONT);
    constexpr DWORD SEED = 734211;
    std::vector<BYTE> aBody;
    Put32(aBody, PeerId());
    Put32(aBody, 41);
    aBody.push_back(305 & 0xFF);
    aBody.push_back(305 >> 8);
    Put32(aBody, 0);
    Put32(aBody, 0xFFFFFFFFu);
    Put32(aBody, 360);
    Put32(aBody, 340);
    Put32(aBody, 0);
    Put32(aBody, SEED);
    ASSERT_TRUE(m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'C', 26, aBody.data(),
                                            static_cast<DWORD>(aBody.size())));
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    CProjectileWhirlwind* pHere = nullptr;
    ASSERT_TRUE(Until([&] {
        Handler().ProcessMessages();
        for (CPtrList* pList :
             {&pArea->m_lVertSort[CGameObject::LIST_FRONT], &pArea->m_lVertSortAdd[CGameObject::LIST_FRONT]}) {
            for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
                CGameObject* pObject = nullptr;
                if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
                    continue;
                }
                if (auto* pWind = dynamic_cast<CProjectileWhirlwind*>(pObject)) pHere = pWind;
                cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            }
        }
        return pHere != nullptr;
    })) << "the whirlwind comes";
    // The caster's own, on the seed it drew and sent.
    CProjectileWhirlwind cThere;
    cThere.SetWanderSeed(SEED);
    cThere.m_pos = pHere->m_pos;
    for (int i = 0; i < 4; i++) {
        const POINT ptThere = cThere.PickWanderPoint();
        const POINT ptHere = pHere->PickWanderPoint();
        cThere.m_pos = pHere->m_pos = ptHere;
        EXPECT_EQ(ptHere.x, ptThere.x) << i;
        EXPECT_EQ(ptHere.y, ptThere.y) << i;
    }
    pHere->RemoveSelf();
    pCaster->RemoveFromArea();
}

// A creature's new overlay is told to the other players by its name,
// addressed to the creature; a restarted one is not told again.
TEST_F(LoopbackTest, ACreaturesNewOverlayIsToldToTheOtherPlayersByName) {
    std::filesystem::create_directories(PathOf("res"));
    for (const char* szKind : {"VEF", "VVC"}) {
        std::ifstream cIn(std::filesystem::path(QV_SOURCE_DIR) / "data" / "vfx" /
                          (std::string(szKind) == "VEF" ? "QTRAIL.json" : "QGLOW.json"));
        std::vector<uint8_t> a;
        std::string sError;
        const nlohmann::json j = nlohmann::json::parse(cIn);
        ASSERT_TRUE(std::string(szKind) == "VEF" ? CVisualEffectWriter::VefFromJson(j, a, sError)
                                                 : CVisualEffectWriter::VvcFromJson(j, a, sError))
            << sError;
        WriteFile(std::string("res/QGLOW.") + szKind, std::string(a.begin(), a.end()));
    }
    ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("res").c_str()), TRUE));
    CGameSprite* p = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
    p->m_animation.SetAnimationType(new CGameAnimationType());
    p->m_pos = POINT{100, 100};
    p->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    p->m_remoteObjectID = 0x47;
    auto pArea = std::make_unique<CGameArea>(0);
    p->m_pArea = pArea.get();
    const CResRef cGlow("QGLOW");
    ASSERT_TRUE(SpriteVisualEffect::AddOverlay(*p, cGlow));
    std::vector<BYTE> aExpected{0xFF, 'C', 83};
    Put32(aExpected, Net().GetLocalPlayerID());
    Put32(aExpected, 0x47);
    aExpected.push_back(5);
    for (char c : std::string("QGLOW")) aExpected.push_back(static_cast<BYTE>(c));
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    EXPECT_EQ(a, aExpected);

    SpriteVisualEffect::FinishOverlays(*p);
    EXPECT_TRUE(SpriteVisualEffect::AddOverlay(*p, cGlow)) << "restarted";
    Handler().AddMessage(new CMessageSetInStore(p->m_id, p->m_id, 1, 1), 0);
    auto IsC = [&](BYTE nSubType) { return a.size() >= 3 && a[1] == 'C' && a[2] == nSubType; };
    while (Receive(a) && !IsC(101)) EXPECT_FALSE(IsC(83));
    EXPECT_TRUE(IsC(101)) << "the marker arrived";
    Handler().ProcessMessages();
    CGameObject* pEffect = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(p->m_visualEffectId, CGameObjectArray::THREAD_ASYNCH, &pEffect),
              CGameObjectArray::SUCCESS);
    static_cast<CVisualEffect*>(pEffect)->Remove();
    p->m_pArea = nullptr;
}

TEST_F(LoopbackTest, TheHostsAreaSongReachesTheOtherPlayers) {
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    Game()->m_visibleArea = 0;
    pArea->m_bLoaded = 1;
    pArea->m_songs.m_songs[CGameArea::SONG_NIGHT] = 7;
    CGameObject* pScript = new CGameObject();
    Game()->m_cObjectArray.Add(&pScript->m_id, pScript);
    pArea->m_nAIScriptId = pScript->m_id;
    pArea->PlaySong(CGameArea::SONG_NIGHT, 6);
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    std::vector<BYTE> aExpected{0xFF, 'C', 94};
    Put32(aExpected, Net().GetLocalPlayerID());
    Put32(aExpected, static_cast<DWORD>(pScript->m_id));
    Put32(aExpected, CGameArea::SONG_NIGHT);
    EXPECT_EQ(a, aExpected);
    Handler().ProcessMessages();
}

TEST_F(LoopbackTest, AMessageForTheControllerGoesToItsPlayerOnly) {
    CGameObject* pObject = new CGameObject();
    Game()->m_cObjectArray.Add(&pObject->m_id, pObject);
    pObject->m_remotePlayerID = static_cast<LONG>(PeerId());
    CControllerMessage::s_nRuns = 0;
    EXPECT_EQ(Handler().AddMessage(new CControllerMessage(pObject->m_id), 0), 0);
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    EXPECT_EQ(a, (std::vector<BYTE>{0xFF, 'C', 5, 0x5A}));
    Handler().ProcessMessages();
    EXPECT_EQ(CControllerMessage::s_nRuns, 0);
}

TEST_F(LoopbackTest, TheSettingsReachAPlayerWholeAndARequestComesBackToTheHost) {
    MakeReady(Net().GetLocalPlayerID());
    // The peer is on its way in: its own request puts it in the ready list.
    Settings().SetPlayerReady(PeerId(), FALSE, FALSE);
    ASSERT_TRUE(Layer().SendSettings(CString()));
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    ASSERT_EQ(a.size(), 210u);
    EXPECT_EQ(a[1], 'M');
    EXPECT_EQ(a[2], 'S');

    std::vector<BYTE> aBody;
    Put32(aBody, PeerId());
    aBody.push_back(1);
    ASSERT_TRUE(m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'M', 'y', aBody.data(), 5));
    ASSERT_TRUE(Until([&] {
        Handler().ProcessMessages();
        return Settings().IsPlayerIdReady(PeerId()) == TRUE;
    }));
    ASSERT_TRUE(Receive(a)) << "the host broadcast the change";
    EXPECT_EQ(a.size(), 210u);
}

// A client's scripted party move reaches the host as the host reads it:
// this machine plays the client for the moment, with the peer as its host.
TEST_F(LoopbackTest, AClientsPartyMoveReachesItsHostWhole) {
    const int nHostSlot = Net().GetHostSlot();
    Net().m_bSessionHosting = FALSE;
    Net().SetHostSlot(Net().FindPlayerLocationByName("Ann", FALSE));
    const BOOL bSent = Layer().SendPendingAreaMove(-7, 300, 9, "AR0600", "PICTURE");
    Net().SetHostSlot(nHostSlot);
    Net().m_bSessionHosting = TRUE;
    ASSERT_TRUE(bSent);
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    std::vector<BYTE> aExpected{0xFF, 'X', 'P'};
    Put32(aExpected, static_cast<DWORD>(-7));
    Put32(aExpected, 300);
    aExpected.push_back(9);
    aExpected.push_back(0);
    aExpected.push_back(7);
    for (char c : std::string("PICTURE")) aExpected.push_back(static_cast<BYTE>(c));
    aExpected.push_back(6);
    for (char c : std::string("AR0600")) aExpected.push_back(static_cast<BYTE>(c));
    EXPECT_EQ(a, aExpected);
}

// The first byte of a chat packet is its length; a length whose low byte
// is 0xFF would make the line a session message for every receiver.
TEST_F(LoopbackTest, AChatLineNeverStartsWithTheMarkOfASessionMessage) {
    for (size_t nLength : {size_t(255), size_t(511)}) {
        SCOPED_TRACE(nLength);
        // "[Hal]:  " and the text make the line's length.
        std::string sText(nLength - 8, 'x');
        Layer().SendChatMessage(sText.c_str());
        std::vector<BYTE> a;
        ASSERT_TRUE(Receive(a));
        ASSERT_EQ(a.size(), nLength + 1);
        EXPECT_NE(a[0], 0xFF);
        EXPECT_EQ(std::string(a.begin() + 1, a.end()), "[Hal]:  " + sText);
    }
}

// A client asks once and then only polls: two calls send one 'x' 'R' and
// one 'X' 'R', each answering 2; what the machine sends next comes straight
// after them.
TEST_F(LoopbackTest, AClientsPartyMoveRequestsGoOutOnceWhileTheyWait) {
    CGameSprite* pSprite = new CGameSprite();
    Game()->m_cObjectArray.Add(&pSprite->m_id, pSprite);
    pSprite->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    pSprite->m_remoteObjectID = pSprite->m_id;
    const int nHostSlot = Net().GetHostSlot();
    Net().m_bSessionHosting = FALSE;
    Net().SetHostSlot(Net().FindPlayerLocationByName("Ann", FALSE));
    std::vector<BYTE> aAnswers;
    for (int i = 0; i < 2; i++) aAnswers.push_back(Layer().RequestAreaTransition(pSprite->m_id, pSprite->m_id, "AR0602"));
    for (int i = 0; i < 2; i++) aAnswers.push_back(Layer().RequestAreaMove(pSprite->m_id, 5, 6, 7, "AR0602", ""));
    Layer().SendPendingAreaMove(1, 2, 3, "AR0600", "");
    Net().SetHostSlot(nHostSlot);
    Net().m_bSessionHosting = TRUE;
    EXPECT_EQ(aAnswers, (std::vector<BYTE>{2, 2, 2, 2}));
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    EXPECT_EQ(a.size(), 20u + 6u) << "17 + n bytes of body";
    EXPECT_EQ(a[1], 'x');
    EXPECT_EQ(a[2], 'R');
    ASSERT_TRUE(Receive(a));
    EXPECT_EQ(a.size(), 23u + 6u) << "an empty picture travels as a length 0";
    EXPECT_EQ(a[1], 'X');
    EXPECT_EQ(a[2], 'R');
    ASSERT_TRUE(Receive(a));
    EXPECT_EQ(a[2], 'P');
    Layer().CancelAreaMoveRequest();
    Layer().CancelAreaTransitionRequest();
}

// The host answers a move to an area it has loaded with 3 and does not
// move; one without the right to move the party gets 0.
TEST_F(LoopbackTest, TheHostAnswersAMoveToALoadedAreaWithThree) {
    MakeReady(Net().GetLocalPlayerID());
    TheArea("AR0602");
    CGameSprite* pSprite = new CGameSprite();
    Game()->m_cObjectArray.Add(&pSprite->m_id, pSprite);
    pSprite->m_remotePlayerID = static_cast<LONG>(PeerId());
    pSprite->m_remoteObjectID = 41;
    Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(PeerId()), 41, pSprite->m_id);
    std::vector<BYTE> aBody;
    Put32(aBody, PeerId());
    Put32(aBody, 41);
    Put32(aBody, 5);
    Put32(aBody, 6);
    aBody.insert(aBody.end(), {7, 0, 0, 6, 'A', 'R', '0', '6', '0', '2'});
    const int nAnn = Net().FindPlayerLocationByName("Ann", FALSE);
    for (BYTE nRight : {1, 0}) {
        Settings().SetPermission(nAnn, CGamePermission::AREA_TRANSITION, nRight, FALSE);
        ASSERT_TRUE(m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'X', 'R', aBody.data(),
                                                static_cast<DWORD>(aBody.size())));
        std::vector<BYTE> a;
        ASSERT_TRUE(ReceiveRunning(a));
        EXPECT_EQ(a, (std::vector<BYTE>{0xFF, 'X', 'r', static_cast<BYTE>(nRight ? 3 : 0)}));
    }
}

TEST_F(LoopbackTest, AMembershipWithNoWaitingCreaturesIsFiftyTwoBytesAfterTheSettings) {
    ASSERT_TRUE(Layer().SendPartyReform());
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    EXPECT_EQ(a[1], 'M');
    EXPECT_EQ(a[2], 'S');
    ASSERT_TRUE(Receive(a));
    ASSERT_EQ(a.size(), 52u);
    EXPECT_EQ(a[1], 'p');
    EXPECT_EQ(a[2], 'A');
    EXPECT_EQ(a[7], 0xFF) << "an empty slot is (0, -1)";
    EXPECT_EQ(a[51], 0);
}

// A conversation led on the host: the other player's machine is told that
// it starts, which dialog and state show, the reply taken and its end, in
// that order; the host holds the dialog lock for the leader meanwhile.
TEST_F(LoopbackTest, AConversationLedHereShowsStepByStepOnTheOtherMachine) {
    std::vector<uint8_t> aDialog;
    std::string sError;
    ASSERT_TRUE(CDialogWriter::DialogFromJson(
        nlohmann::json{{"states", nlohmann::json::array({{{"text", 1},
                                                          {"condition", "Always()"},
                                                          {"replies", nlohmann::json::array({{{"text", 2}, {"end", true}}})}}})}},
        "TALK", aDialog, sError))
        << sError;
    std::filesystem::create_directories(PathOf("talk"));
    WriteFile("talk/TALK.DLG", std::string(aDialog.begin(), aDialog.end()));
    ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("talk").c_str()), TRUE));
    UseProjectIdLists();
    CGameSprite* pMember = new CGameSprite();
    Game()->m_cObjectArray.Add(&pMember->m_id, pMember);
    pMember->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->m_id;
    Game()->m_nCharacters = 1;
    CGameSprite* pTalker = new CGameSprite();
    Game()->m_cObjectArray.Add(&pTalker->m_id, pTalker);
    pTalker->m_dialog = CResRef("TALK");

    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_TRUE(pWorld->StartDialog(pMember, pTalker, FALSE, FALSE));
    EXPECT_EQ(Settings().m_nDialogOwner, Net().GetLocalPlayerID()) << "the leader holds the lock";
    EXPECT_EQ(Game()->m_nInputMode, CGameDialog::INPUT_MODE_LOCAL);
    // The state the host shows, then the reply chosen and the end.
    std::vector<int> aSeen;
    auto ReceiveUntil = [&](int nSubType) {
        std::vector<BYTE> a;
        return ReceiveRunning(a, [&](const BYTE* p, DWORD nSize) {
            const bool bC = nSize >= 3 && p[0] == 0xFF && p[1] == 'C';
            if (bC) aSeen.push_back(p[2]);
            return bC && aSeen.back() == nSubType;
        });
    };
    ASSERT_TRUE(ReceiveUntil(21));
    ASSERT_TRUE(pWorld->m_dialog.m_bStateShown);
    pWorld->OnDialogTextSelected(0, 100000);
    pWorld->m_dialog.AsynchronousUpdate();
    ASSERT_TRUE(ReceiveUntil(24));
    auto At = [&](int n) { return std::find(aSeen.begin(), aSeen.end(), n) - aSeen.begin(); };
    for (int n : {22, 30, 21, 35, 24}) EXPECT_LT(At(n), static_cast<long>(aSeen.size())) << "C/" << n;
    EXPECT_LT(At(22), At(21));
    EXPECT_LT(At(30), At(21));
    EXPECT_LT(At(21), At(35));
    EXPECT_LT(At(35), At(24));
    EXPECT_FALSE(pWorld->m_bInDialog);
    EXPECT_EQ(Settings().m_nDialogOwner, 0u) << "the lock is free again";
    CAIIdList::SetSourceFolder(CString());
}

// ---- A save in a session ----

// A player renames its character: the host renames it once and tells every
// player once, the asker included, whose copy changes only with that word.
TEST_F(LoopbackTest, APlayersRenameChangesTheCharacterOnceAndIsToldOnce) {
    MakeReady(Net().GetLocalPlayerID());
    CTlkTable& cTlk = m_pApp->m_cTlkTable;
    ASSERT_TRUE(cTlk.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    CGameSprite* pSprite = new CGameSprite();
    Game()->m_cObjectArray.Add(&pSprite->m_id, pSprite);
    Game()->m_aCharacters[1] = pSprite->m_id;
    Settings().m_pnCharacterControlledByPlayer[1] = m_cPeer.GetLocalPlayerID();
    std::vector<BYTE> aBody;
    Put32(aBody, 6);
    for (char c : std::string("Chosen")) aBody.push_back(static_cast<BYTE>(c));
    aBody.push_back(1);
    ASSERT_TRUE(m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'b', 'c', aBody.data(),
                                            static_cast<DWORD>(aBody.size())));
    CString sText;
    ASSERT_TRUE(Until([&] {
        Handler().ProcessMessages();
        return cTlk.FetchOverride(62017, sText) == TRUE;
    }));
    EXPECT_EQ(std::string(static_cast<LPCSTR>(sText)), "Chosen");
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    std::vector<BYTE> aExpected{0xFF, 'b', 'C'};
    aExpected.insert(aExpected.end(), aBody.begin(), aBody.end());
    EXPECT_EQ(a, aExpected) << "the host tells the players the new name";
    // Nothing more comes of it: no second word, no echo.
    int nMore = 0;
    Until(
        [&] {
            Handler().ProcessMessages();
            int nSlot = -2, nLocal = -2;
            DWORD nSize = 0;
            if (BYTE* p = m_cPeer.FetchMessage(nSlot, nLocal, nSize)) {
                if (nSize >= 3 && p[1] == 'b') nMore++;
                delete[] p;
            }
            return false;
        },
        500);
    EXPECT_EQ(nMore, 0);
    cTlk.CloseOverride();
}

class SessionSaveTest : public LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        for (const char* sz : {"save", "mpsave", "temp", "tempsave"}) std::filesystem::create_directories(PathOf(sz));
        Game()->m_pfnFreeDiskBytes = [](const CString&) -> ULONGLONG { return 1ull << 34; };
        Game()->m_bGameLoaded = TRUE;
        Game()->m_sSaveGame = "Together";
    }
    void TearDown() override {
        Game()->m_pfnFreeDiskBytes = nullptr;
        Game()->m_bGameLoaded = FALSE;
        LoopbackTest::TearDown();
    }
    // Saves here while the other machine, on a thread of its own, takes what
    // arrives and answers the host's request with bAnswer; without an answer
    // it ends the session on seeing the request.
    BOOL SaveWhileThePeerAnswers(bool bAnswer) {
        std::atomic<bool> bStop{false};
        std::thread cPeer([&] {
            ServePeerUntil(bStop, Net(), m_cPeer, [&](const BYTE* p, DWORD nSize) {
                {
                    std::lock_guard<std::mutex> lock(m_mxSeen);
                    if (nSize >= 3 && p[0] == 0xFF) m_aSeen.push_back({p[1], p[2], nSize > 3 ? p[3] : BYTE(0)});
                }
                const bool bRequest = nSize >= 4 && p[0] == 0xFF && p[1] == 'S' && p[2] == 'R' && p[3] == '1';
                if (!bRequest) return;
                if (bAnswer) {
                    const BYTE aBody[2] = {'S', '1'};
                    m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'S', 'S', aBody, 2);
                } else {
                    Net().m_bSessionOpen = FALSE;
                }
            });
        });
        const BOOL bSaved = Game()->SaveGame(0, 0, 0);
        // What was sent during the wait reaches the peer before it stops.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bStop = true;
        cPeer.join();
        Net().m_bSessionOpen = TRUE;
        return bSaved;
    }
    size_t IndexOf(BYTE nFirst, BYTE nSecond, BYTE nThird) {
        for (size_t i = 0; i < m_aSeen.size(); i++) {
            if (m_aSeen[i][0] == nFirst && m_aSeen[i][1] == nSecond && m_aSeen[i][2] == nThird) return i;
        }
        return m_aSeen.size();
    }
    std::mutex m_mxSeen;
    std::vector<std::array<BYTE, 3>> m_aSeen;
};

TEST_F(SessionSaveTest, TheHostHoldsThePlayersUntilTheyAnswerAndSavesIntoTheMultiplayerFolder) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_FALSE(pWorld->m_bPaused);
    Settings().m_bListenToJoinRequests = 1;
    ASSERT_TRUE(SaveWhileThePeerAnswers(true));
    EXPECT_TRUE(Exists("mpsave/Together/QUORVEL.GAM"));
    EXPECT_TRUE(Exists("mpsave/Together/QUORVEL.SAV"));
    EXPECT_FALSE(Exists("save/Together")) << "a session's save lies in the multiplayer root";
    EXPECT_FALSE(pWorld->m_bWaitingForSync);
    EXPECT_FALSE(pWorld->m_bPaused) << "the game runs on once every player answered";
    EXPECT_EQ(Settings().m_bListenToJoinRequests, 1) << "joining is open again";
    // The players are told (joining closed, the game paused) before they are
    // asked, and the game runs on after they answered; the notice itself
    // goes out with the host's next messages.
    const size_t nClosed = IndexOf('M', 'S', 0);
    const size_t nPaused = IndexOf('Q', 'A', 1);
    const size_t nAsked = IndexOf('S', 'R', '1');
    const size_t nResumed = IndexOf('Q', 'A', 0);
    ASSERT_LT(nAsked, m_aSeen.size()) << "every player is asked to answer";
    EXPECT_LT(nClosed, nAsked);
    EXPECT_LT(nPaused, nAsked);
    EXPECT_GT(nResumed, nAsked);
    EXPECT_LT(nResumed, m_aSeen.size());
    EXPECT_EQ(m_pApp->m_cProgressBar.m_bStatusFlag.load(), 0) << "the waiting text is gone";
}

TEST_F(SessionSaveTest, ASessionThatEndsDuringTheWaitReportsTheSaveAsItWent) {
    struct SCase {
        const char* szWhat;
        bool bBlocked;
        BOOL bSaved;
    };
    const SCase aCases[] = {{"a save that was written", false, TRUE}, {"a save that could not be written", true, FALSE}};
    for (const SCase& c : aCases) {
        m_aSeen.clear();
        std::filesystem::remove_all(PathOf("mpsave/Together"));
        std::filesystem::remove_all(PathOf("mpsave/.Together.new"));
        if (c.bBlocked) WriteFile("mpsave/.Together.new", "a file where the new folder would go");
        EXPECT_EQ(SaveWhileThePeerAnswers(false), c.bSaved) << c.szWhat;
        EXPECT_EQ(Game()->m_nSaveRefusal, c.bSaved ? -1 : CVntGame::STRREF_SAVE_FAILED) << c.szWhat;
        EXPECT_EQ(Exists("mpsave/Together/QUORVEL.GAM"), c.bSaved != FALSE) << c.szWhat;
        static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bWaitingForSync = 0;
    }
    std::filesystem::remove_all(PathOf("mpsave/.Together.new"));
}

// A host whose players have all left saves at once: with nobody to answer,
// the wait for the answers ends without a time-out. A wait that does not end
// within a generous time is ended by closing the session, so that the fault
// fails the test rather than holding it.
TEST_F(SessionSaveTest, AHostWhosePlayersLeftSavesWithoutWaiting) {
    m_cPeer.CloseSession(TRUE);
    ASSERT_TRUE(Until([&] { return Net().FindPlayerIDByName("Ann", TRUE) == 0; }, 60000));
    ASSERT_TRUE(Game()->IsSessionSave());
    std::atomic<bool> bDone{false};
    BOOL bSaved = FALSE;
    std::thread cSave([&] {
        bSaved = Game()->SaveGame(0, 0, 0);
        bDone = true;
    });
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!bDone && std::chrono::steady_clock::now() < tEnd) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool bEnded = bDone;
    if (!bEnded) Net().m_bSessionOpen = FALSE;
    cSave.join();
    Net().m_bSessionOpen = TRUE;
    EXPECT_TRUE(bEnded) << "the save waited for nobody";
    EXPECT_TRUE(bSaved);
    EXPECT_TRUE(Exists("mpsave/Together/QUORVEL.GAM"));
    EXPECT_FALSE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bWaitingForSync);
}

// A player's ready toggle always gets the settings back, also when the host
// already holds what it asks: the player asked because its own copy shows
// otherwise, and a copy that missed the broadcast stayed so however often
// the player clicked.
TEST_F(LoopbackTest, EveryReadyToggleOfAPlayerGetsTheSettingsBack) {
    MakeReady(Net().GetLocalPlayerID());
    struct SCase {
        const char* szWhat;
        BYTE bReady;
    };
    const SCase aCases[] = {{"ready", 1}, {"ready again", 1}, {"not ready", 0}, {"not ready again", 0}};
    for (const SCase& c : aCases) {
        std::vector<BYTE> aBody;
        Put32(aBody, PeerId());
        aBody.push_back(c.bReady);
        ASSERT_TRUE(m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'M', 'y', aBody.data(), 5)) << c.szWhat;
        std::vector<std::vector<BYTE>> aPackets;
        EXPECT_TRUE(Until([&] {
            TakeRunning(aPackets);
            return std::any_of(aPackets.begin(), aPackets.end(), [](const std::vector<BYTE>& a) {
                return a.size() == 210 && a[0] == 0xFF && a[1] == 'M' && a[2] == 'S';
            });
        })) << c.szWhat
            << ": the settings come back";
        EXPECT_EQ(Settings().IsPlayerIdReady(PeerId()), c.bReady != 0) << c.szWhat;
    }
}

// A member whose blur is on as its saved game left it does not announce the
// blur again before its first evaluation, unless it has been sent to the
// other players since: they then hold it as it was, and what its effects
// show from there on is news to them.
TEST_F(LoopbackTest, ABlurReadFromTheFileIsToldOnceTheMemberHasBeenSent) {
    MakeReady(Net().GetLocalPlayerID());
    CGameSprite* p = NewCreature(SampleCreatureFile("WOLF"));
    ASSERT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
    p->m_bGlobal = TRUE;
    CGameArea* pArea = TheArea("AR0100");
    p->AddToArea(pArea, {200, 150}, 0, CGameObject::LIST_FRONT);
    p->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    p->m_remoteObjectID = 9;
    Game()->m_aCharacters[2] = Game()->m_aCharacterPortraits[2] = p->m_id;
    Game()->m_nCharacters = 3;
    Settings().m_pnCharacterControlledByPlayer[2] = Net().GetLocalPlayerID();
    p->m_bBlur = 1;
    auto Blurs = [&]() {
        DropQueuedMessages(m_pApp);
        ITEM_EFFECT e = Entry(65, 0, 0);
        e.duration = 30;
        Game()->m_worldTime.m_active = TRUE;
        p->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), CGameSprite::LIST_TIMED,
                     TRUE, TRUE);
        Game()->m_worldTime.m_active = FALSE;
        int n = 0;
        for (CMessage* pMessage : QueuedMessages(m_pApp, 67)) {
            const auto* pOverlay = static_cast<CMessageSetOverlay*>(pMessage);
            if (pOverlay->m_targetId == p->m_id && pOverlay->m_nKind == 0 && pOverlay->m_nValue == 1) n++;
        }
        DropQueuedMessages(m_pApp);
        return n;
    };
    EXPECT_EQ(Blurs(), 0) << "neither evaluated nor sent: the blur is shown already";
    ASSERT_FALSE(p->m_effectsEvaluated);
    ASSERT_TRUE(Layer().SendCharacterUpdates(FALSE, 2, FALSE));
    std::vector<BYTE> a;
    ASSERT_TRUE(
        ReceiveRunning(a, [](const BYTE* pData, DWORD n) { return n >= 3 && pData[1] == 'P' && pData[2] == 'u'; }));
    EXPECT_EQ(Blurs(), 1) << "sent";
}

// A character another player controls is asked of that player and the
// host's copy rebuilt from the answer, under its id, at the point the
// player has it; the host waits for the answer meanwhile serving requests.
TEST_F(LoopbackTest, AMembersPlayerIsAskedForItAndTheCopyIsRebuiltFromTheAnswer) {
    MakeReady(Net().GetLocalPlayerID());
    CGameSprite* pOld = NewCreature(SampleCreatureFile("WOLF"));
    ASSERT_NE(pOld->m_id, CGameObjectArray::INVALID_INDEX);
    pOld->m_bGlobal = TRUE;
    CGameArea* pArea = TheArea("AR0100");
    pOld->AddToArea(pArea, {200, 150}, 0, CGameObject::LIST_FRONT);
    pOld->m_remotePlayerID = static_cast<LONG>(PeerId());
    pOld->m_remoteObjectID = 9;
    const LONG nId = pOld->m_id;
    Game()->m_aCharacters[2] = Game()->m_aCharacterPortraits[2] = nId;
    Game()->m_nCharacters = 3;
    Settings().m_pnCharacterControlledByPlayer[2] = PeerId();
    // The player's state: two cells farther on.
    pOld->m_pos = {240, 150};
    std::vector<BYTE> aAnswer;
    Layer().BuildCharacterUpdate(2, TRUE, aAnswer);
    pOld->m_pos = {200, 150};

    std::atomic<bool> bStop{false};
    std::atomic<int> nAsked{0};
    std::thread cPeer([&] {
        ServePeerUntil(bStop, Net(), m_cPeer, [&](const BYTE* p, DWORD nSize) {
            const bool bAsk = nSize == 5 && p[0] == 0xFF && p[1] == 'P' && p[2] == 'U' && p[3] == 2 && p[4] == 0;
            if (!bAsk) return;
            nAsked++;
            m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'P', 'u', aAnswer.data(),
                                        static_cast<DWORD>(aAnswer.size()));
        });
    });
    const BOOL bTaken = Layer().RequestCharacterUpdates(TRUE, 0, FALSE);
    bStop = true;
    cPeer.join();
    ASSERT_TRUE(bTaken);
    EXPECT_EQ(nAsked, 1) << "only the slot another player controls is asked";
    CGameObject* p = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);
    Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    EXPECT_NE(p, pOld) << "rebuilt";
    EXPECT_EQ(p->m_pos.x, 240);
    EXPECT_EQ(p->m_pArea, pArea);
    EXPECT_EQ(p->m_remotePlayerID, static_cast<LONG>(PeerId()));
}

// A member sent again by the host ('P' 'd', as after a game is loaded) takes
// the place of the copy it replaces: it keeps its slot and portrait, and
// entering its area counts it there and makes it one of the area's eyes.
TEST_F(LoopbackTest, AMemberSentAgainByTheHostKeepsItsPlaceAndSeesInItsArea) {
    const std::vector<BYTE> aFile = SampleCreatureFile("WOLF");
    CGameArea* pArea = TheArea("AR0100");
    std::vector<LONG> aIds;
    for (int i = 0; i < 2; i++) {
        CGameSprite* pMember = NewCreature(aFile);
        ASSERT_NE(pMember->m_id, CGameObjectArray::INVALID_INDEX);
        aIds.push_back(pMember->m_id);
        // Slot 1 stays empty: the member of slot 2 is the party's second.
        ASSERT_TRUE(Game()->SetCharacterSlot(2 * i, pMember->m_id));
        Game()->m_aCharacterPortraits[i] = pMember->m_id;
        Game()->m_nCharacters = static_cast<SHORT>(i + 1);
        pMember->m_bGlobal = TRUE;
        pMember->AddToArea(pArea, {200 + 60 * i, 150}, 0, CGameObject::LIST_FRONT);
    }
    ASSERT_EQ(pArea->m_nCharacters, 2);
    ASSERT_TRUE(Layer().SendCharacterSlot("Ann", 2, TRUE));
    std::vector<BYTE> aAnswer;
    ASSERT_TRUE(Until([&] {
        int nSlot = -2, nLocal = -2;
        DWORD nSize = 0;
        BYTE* p = m_cPeer.FetchMessage(nSlot, nLocal, nSize);
        if (p == nullptr) return false;
        if (nSize > 3 && p[0] == 0xFF && p[1] == 'P' && p[2] == 'd') aAnswer.assign(p, p + nSize);
        delete[] p;
        return !aAnswer.empty();
    }));

    ASSERT_TRUE(Layer().OnCharacterSlot(static_cast<SHORT>(CKestraMessage::GetHostSlot()), aAnswer.data(),
                                        static_cast<DWORD>(aAnswer.size())));
    const LONG nNew = Game()->GetCharacterSlot(2);
    ASSERT_NE(nNew, CGameObjectArray::INVALID_INDEX);
    EXPECT_NE(nNew, aIds[1]) << "built anew";
    EXPECT_EQ(Game()->GetCharacterSlot(1), CGameObjectArray::INVALID_INDEX) << "the empty slot stays empty";
    EXPECT_EQ(Game()->GetCharacterPortraitNum(nNew), 1) << "it keeps the portrait of the copy it replaces";
    EXPECT_EQ(Game()->m_nCharacters, 2);
    CGameObject* p = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nNew, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);
    Game()->m_cObjectArray.ReleaseShare(nNew, CGameObjectArray::THREAD_ASYNCH);
    EXPECT_EQ(p->m_pArea, pArea);
    EXPECT_EQ(pArea->m_nCharacters, 2) << "counted in its area once";
    const LONG* pViewers = pArea->m_cVisibility.m_characterIds;
    EXPECT_NE(std::find(pViewers, pViewers + CVisibilityMap::MAX_VIEWERS, nNew), pViewers + CVisibilityMap::MAX_VIEWERS)
        << "the member is one of the area's eyes";
    EXPECT_EQ(std::find(pViewers, pViewers + CVisibilityMap::MAX_VIEWERS, aIds[1]),
              pViewers + CVisibilityMap::MAX_VIEWERS)
        << "the copy it replaced no longer is";
}

// At a game's start the host takes over every creature of the saved game:
// each posts its whole state at once, ahead of the control-change body that
// lets the other players map it, so a guest drops it; a value the host
// changes before the body leaves travels as a change only and is dropped
// too. Behind the body the host's creatures send their whole state again,
// and the guest's copy ends with the host's value.
TEST_F(LoopbackTest, AGuestThatMapsTheHostsCreatureOnlyThroughTheControlBodyStillGetsItsWholeState) {
    const std::vector<BYTE> aFile = SampleCreatureFile("WOLF");
    CGameArea* pArea = TheArea("AR0300");
    auto Loaded = [&]() {
        CGameSprite* p = LoadedCreature(aFile);
        p->SetBaseHitPoints(10);
        p->AddToArea(pArea, {200, 150}, 0, CGameObject::LIST_FRONT);
        return p;
    };
    CGameSprite* pHosts = Loaded();
    const LONG nId = pHosts->m_id;
    ASSERT_NE(nId, CGameObjectArray::INVALID_INDEX);
    ASSERT_TRUE(Game()->m_cRemoteObjectArray.ChangeControlOnLoadGame());
    pHosts->SetBaseHitPoints(4);
    Handler().AddMessage(new CMessageSpriteUpdate(pHosts, nId, nId), 0);

    // What the guest receives: the updates, the body, and what follows it.
    std::vector<std::vector<BYTE>> aPackets;
    auto IsUpdate = [](const std::vector<BYTE>& a) { return a.size() > 13 && a[1] == 'C' && a[2] == 57; };
    auto IsBody = [](const std::vector<BYTE>& a) { return a.size() > 3 && a[1] == 'O' && a[2] == 'C'; };
    Until(
        [&] {
            TakeRunning(aPackets);
            const auto itBody = std::find_if(aPackets.begin(), aPackets.end(), IsBody);
            return itBody != aPackets.end() && std::find_if(itBody, aPackets.end(), IsUpdate) != aPackets.end();
        },
        3000);
    std::vector<WORD> aBefore;
    for (const std::vector<BYTE>& a : aPackets) {
        if (IsBody(a)) break;
        if (IsUpdate(a)) aBefore.push_back(static_cast<WORD>(a[11] | a[12] << 8));
    }
    const WORD nChange = CMessageSpriteUpdate::UPDATE_HITPOINTS | CMessageSpriteUpdate::UPDATE_AREA;
    EXPECT_EQ(aBefore, (std::vector<WORD>{CMessageSpriteUpdate::UPDATE_ALL, nChange}))
        << "the whole state on the change of control, then the hit points alone";
    ASSERT_NE(std::find_if(aPackets.begin(), aPackets.end(), IsBody), aPackets.end()) << "the control-change body";

    // This machine now plays the guest: it has loaded the same game, its
    // copy of the creature under the id the host's has, and maps nothing
    // of the host's yet.
    const DWORD nHost = PlayTheGuest();
    CGameSprite* pCopy = Loaded();
    Game()->m_cRemoteObjectArray.Clear();
    Game()->m_cRemoteObjectArray.Add(0, nId, pCopy->m_id, 0);
    const int nHostSlot = CKestraMessage::GetHostSlot();
    for (const std::vector<BYTE>& a : aPackets) {
        Deliver(nHostSlot, a);
        if (IsBody(a)) break;
        EXPECT_EQ(pCopy->GetBaseHitPoints(), 10) << "an update for a creature not mapped here is dropped";
    }
    LONG nMapped = CGameObjectArray::INVALID_INDEX;
    ASSERT_TRUE(Game()->m_cRemoteObjectArray.Find(static_cast<LONG>(nHost), nId, &nMapped));
    EXPECT_EQ(nMapped, pCopy->m_id) << "the body maps the host's creature to the copy";
    for (auto it = std::find_if(aPackets.begin(), aPackets.end(), IsBody) + 1; it != aPackets.end(); ++it) {
        Deliver(nHostSlot, *it);
    }
    EXPECT_EQ(pCopy->GetBaseHitPoints(), 4) << "the copy holds the host's value";
    EXPECT_EQ(pCopy->m_remotePlayerID, static_cast<LONG>(nHost));
}

// A watchdog that only turns in place, an eighth of the way round each
// time (its script's TurnBy(2)), shows on the guest the facing it shows on
// the host once each turn has ended: the update that the turn sends names
// the facing the creature turns to, though its turn has not begun.
TEST_F(LoopbackTest, ACreatureThatOnlyTurnsShowsTheGuestTheFacingItTurnedTo) {
    const std::vector<BYTE> aFile = SampleCreatureFile("QSENTRY");
    CGameArea* pArea = TheArea("AR0100");
    auto Loaded = [&]() {
        CGameSprite* p = LoadedCreature(aFile);
        p->AddToArea(pArea, {600, 450}, 0, CGameObject::LIST_FRONT);
        p->SetDirectionNow(0);
        return p;
    };
    // A turn's steps come a tick or two apart.
    auto TurnEnds = [&](CGameSprite* p) {
        for (int nTick = 0; nTick < 32 && p->m_nDirection != p->m_nDirectionWanted; nTick++) {
            Game()->m_worldTime.m_gameTime++;
            p->UpdateFacing();
        }
        return p->m_nDirection == p->m_nDirectionWanted;
    };
    CGameSprite* pHosts = Loaded();
    ASSERT_NE(pHosts->m_animation.m_animation, nullptr);
    const LONG nId = pHosts->m_id;
    ASSERT_TRUE(Game()->m_cRemoteObjectArray.ChangeControlOnLoadGame());
    ASSERT_TRUE(pHosts->IsControlledHere());
    for (int nTurn = 0; nTurn < 3; nTurn++) {
        pHosts->SetCurrAction(CAIAction(277, POINT{0, 0}, 2, 0));
        pHosts->ExecuteAction();
        ASSERT_TRUE(TurnEnds(pHosts)) << "turn " << nTurn;
    }
    ASSERT_EQ(pHosts->m_nDirection, 6);

    // A message posted after the turns comes after their updates, and
    // before what the change of control sends once the messages run.
    Handler().AddMessage(new CMessageSetInStore(nId, nId, 0, 0), 0);
    std::vector<std::vector<BYTE>> aPackets;
    ASSERT_TRUE(Until([&] {
        TakeRunning(aPackets);
        return std::any_of(aPackets.begin(), aPackets.end(),
                           [](const std::vector<BYTE>& a) { return a.size() > 3 && a[1] == 'C' && a[2] == 101; });
    }));

    // This machine now plays the guest, whose copy of the watchdog stands
    // as the saved game placed it, the host's.
    const DWORD nHost = PlayTheGuest();
    CGameSprite* pCopy = Loaded();
    Game()->m_cRemoteObjectArray.Clear();
    Game()->m_cRemoteObjectArray.Add(static_cast<LONG>(nHost), nId, pCopy->m_id, 0);
    pCopy->m_remotePlayerID = static_cast<LONG>(nHost);
    pCopy->m_remoteObjectID = nId;
    const int nHostSlot = CKestraMessage::GetHostSlot();
    // What the host sends after the marker follows the change of control,
    // not the turns.
    for (const std::vector<BYTE>& a : aPackets) {
        Deliver(nHostSlot, a);
        ASSERT_TRUE(TurnEnds(pCopy));
        if (a[1] == 'C' && a[2] == 101) break;
    }
    ASSERT_FALSE(pCopy->IsControlledHere());
    EXPECT_EQ(pCopy->m_nDirection, pHosts->m_nDirection) << "the guest shows the watchdog's last turn";
}

// A swap on a container the other player controls is asked of that player:
// with an empty cursor the request is 17 bytes, and the answer's item goes
// on the cursor.
TEST_F(LoopbackTest, ASwapOnAnotherPlayersContainerIsAskedOfItAndItsAnswerTaken) {
    MakeReady(Net().GetLocalPlayerID());
    CGameContainer* pChest = new CGameContainer();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pChest->m_id, pChest), CGameObjectArray::SUCCESS);
    pChest->m_remotePlayerID = static_cast<LONG>(PeerId());
    pChest->m_remoteObjectID = 41;
    std::atomic<bool> bStop{false};
    std::vector<BYTE> aAsked;
    std::mutex mxAsked;
    std::thread cPeer([&] {
        ServePeerUntil(bStop, Net(), m_cPeer, [&](const BYTE* p, DWORD nSize) {
            const bool bAsk = nSize >= 3 && p[0] == 0xFF && p[1] == 'I' && p[2] == 'R';
            if (!bAsk) return;
            {
                std::lock_guard<std::mutex> lock(mxAsked);
                aAsked.assign(p, p + nSize);
            }
            const BYTE aReply[] = {1, 1, 6, 'Q', 'A', 'R', 'R', 'O', 'W', 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
            m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'I', 'r', aReply, sizeof(aReply));
        });
    });
    CItem* pCursor = nullptr;
    LONG nValue = 0;
    const BOOL bMade = Game()->SwapItemContainer(pChest->m_id, 2, &pCursor, &nValue, 1, FALSE);
    bStop = true;
    cPeer.join();
    EXPECT_TRUE(bMade);
    ASSERT_EQ(aAsked.size(), 17u);
    EXPECT_EQ(aAsked[3], 'G');
    EXPECT_EQ(aAsked[8], 41);
    EXPECT_EQ(aAsked[12], 2) << "the slot";
    EXPECT_EQ(aAsked[16], 0) << "no item on the cursor";
    ASSERT_NE(pCursor, nullptr);
    EXPECT_STREQ(pCursor->GetResRef().GetResRefString(), "QARROW");
    EXPECT_EQ(nValue, 3);
    delete pCursor;
}

// A peer's swap on a stack this machine controls, sent as the peer sends
// it: a split or join of none is answered as not made, so the peer keeps
// what it sent and gets nothing (no empty part of the stack) back, and the
// stack keeps its 10; one of some units is made and answered with the
// cursor's item. The arrows a join gives are those the split handed the
// peer, as a peer's cursor holds only what it took.
TEST_F(LoopbackTest, APeersSwapOfNoneOnAStackIsAnsweredNotMade) {
    MakeReady(Net().GetLocalPlayerID());
    std::vector<uint8_t> aItem;
    std::string sError;
    std::ifstream cSource(std::filesystem::path(QV_SOURCE_DIR) / "data" / "items" / "QARROW.json");
    ASSERT_TRUE(CItemWriter::ItemFromJson(nlohmann::json::parse(cSource), aItem, sError)) << sError;
    std::filesystem::create_directories(PathOf("res"));
    WriteFile("res/QARROW.ITM", std::string(aItem.begin(), aItem.end()));
    ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("res").c_str()), TRUE));
    struct SCase {
        const char* szWhat;
        BYTE nCount;
        BYTE nSent;  // arrows on the peer's cursor, 0 for none
        BYTE nMade;
        BYTE nBack;  // arrows on the cursor the answer gives, 0 for none
        WORD nStack;
    };
    const SCase aCases[] = {
        {"a split of none", 0, 0, 0, 0, 10},
        {"a split of 3", 3, 0, 1, 3, 7},
        {"a join of none", 0, 3, 0, 0, 10},
        {"a join of 3", 3, 3, 1, 0, 13},
    };
    for (const SCase& c : aCases) {
        CGameContainer* pChest = new CGameContainer();
        ASSERT_EQ(Game()->m_cObjectArray.Add(&pChest->m_id, pChest), CGameObjectArray::SUCCESS);
        CItem* pStack = new CItem(CResRef("QARROW"));
        pStack->m_useCount1 = 10;
        pStack->m_flags = CItem::FLAG_IDENTIFIED;
        ASSERT_EQ(pStack->GetMaxStackable(), 40) << "the arrows stack";
        pChest->SetItem(0, pStack);
        std::vector<BYTE> aBody{'G'};
        Put32(aBody, Net().GetLocalPlayerID());
        Put32(aBody, static_cast<DWORD>(pChest->m_remoteObjectID));
        aBody.insert(aBody.end(), {0, 0, c.nCount, 0, c.nSent != 0 ? BYTE(1) : BYTE(0)});
        if (c.nSent != 0) {
            // The item: name, three counts, wear, identified.
            aBody.insert(aBody.end(), {6, 'Q', 'A', 'R', 'R', 'O', 'W', c.nSent, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
        }
        ASSERT_TRUE(m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'I', 'R', aBody.data(),
                                                static_cast<DWORD>(aBody.size())))
            << c.szWhat;
        std::vector<BYTE> aAnswer;
        ASSERT_TRUE(ReceiveRunning(aAnswer, [](const BYTE* p, DWORD nSize) {
            return nSize >= 3 && p[1] == 'I' && p[2] == 'r';
        })) << c.szWhat;
        CItem cSent;
        CItem* pCursor = &cSent;
        LONG nValue = 0;
        EXPECT_EQ(
            CKestraMessage::ReadItemSwapReply(aAnswer.data(), static_cast<DWORD>(aAnswer.size()), &pCursor, &nValue),
            c.nMade)
            << c.szWhat;
        if (c.nMade == 0) {
            EXPECT_EQ(pCursor, &cSent) << c.szWhat << ": the peer keeps what it sent";
        } else if (c.nBack != 0) {
            ASSERT_NE(pCursor, nullptr) << c.szWhat;
            EXPECT_EQ(pCursor->m_useCount1, c.nBack) << c.szWhat;
            delete pCursor;
        } else {
            EXPECT_EQ(pCursor, nullptr) << c.szWhat;
        }
        Handler().ProcessMessages();
        ASSERT_NE(pChest->GetItem(0), nullptr) << c.szWhat;
        EXPECT_EQ(pChest->GetItem(0)->m_useCount1, c.nStack) << c.szWhat;
        EXPECT_EQ(pChest->GetItem(1), nullptr) << c.szWhat << ": nothing appended";
    }
}

// A passing shape or sex given to a creature controlled here shows the
// other players the new animation.
TEST_F(LoopbackTest, APassingShapeIsToldToTheOtherPlayers) {
    struct SCase {
        WORD nOpcode;
        LONG nParam1;
    };
    const SCase aCases[] = {{53, 0x6010}, {71, 0}};
    LONG nRemote = 0x4B;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nOpcode);
        CGameSprite* p = new CGameSprite();
        ASSERT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        const DWORD nOwn = 0x6000;
        memcpy(&p->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION), &nOwn, sizeof(nOwn));
        const BYTE aColors[CGAMESPRITE_BASESTATS_COLOR_COUNT] = {};
        p->m_animation.SetAnimationType(CGameAnimationType::Create(0x6000, aColors, 0));
        p->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
        p->m_remoteObjectID = nRemote++;
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, c.nOpcode);
        e.effectAmount = c.nParam1;
        e.duration = 2;
        Handler().AddMessage(
            new CMessageAddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), p->m_id,
                                  p->m_id),
            0);
        Handler().ProcessMessages();
        ASSERT_EQ(p->m_animation.m_animation->m_animationID, 0x6010);
        Handler().AddMessage(new CMessageSetInStore(p->m_id, p->m_id, 0, 0), 0);
        std::vector<int> aTold;
        std::vector<BYTE> a;
        while (Receive(a) && !(a.size() >= 3 && a[1] == 'C' && a[2] == 101)) {
            if (a.size() >= 5 && a[1] == 'C' && a[2] == 3) aTold.push_back(a[a.size() - 2] | a[a.size() - 1] << 8);
        }
        Handler().ProcessMessages();
        EXPECT_EQ(aTold.empty() ? -1 : aTold.back(), 0x6010) << "the others are told the new shape";
    }
}

// An item of the name that a destroying effect takes out of a creature's
// pack, where no weapon choice follows, is told to the other players with
// the inventory.
TEST_F(LoopbackTest, AnItemADestroyingEffectTakesIsToldToTheOtherPlayers) {
    std::ifstream cSource(std::filesystem::path(QV_SOURCE_DIR) / "data" / "items" / "QSWORD.json");
    std::vector<uint8_t> aItem;
    std::string sError;
    ASSERT_TRUE(CItemWriter::ItemFromJson(nlohmann::json::parse(cSource), aItem, sError)) << sError;
    AddResource("QSWORD.ITM", std::string(aItem.begin(), aItem.end()));
    CGameSprite* p = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
    p->m_animation.SetAnimationType(new CGameAnimationType());
    p->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
    p->m_remoteObjectID = 0x4D;
    const SHORT nPack = 18;
    p->m_equipment.m_items[nPack] = new CItem(CResRef("QSWORD"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, 112);
    memcpy(e.res, "QSWORD", 6);
    e.durationType = CGameEffect::TIMING_PERMANENT;
    Handler().AddMessage(
        new CMessageAddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), p->m_id,
                              p->m_id),
        0);
    Handler().ProcessMessages();
    EXPECT_EQ(p->m_equipment.m_items[nPack], nullptr);
    Handler().AddMessage(new CMessageSetInStore(p->m_id, p->m_id, 0, 0), 0);
    int nInventories = 0;
    std::vector<BYTE> a;
    while (Receive(a) && !(a.size() >= 3 && a[1] == 'C' && a[2] == 101)) {
        if (a.size() >= 3 && a[1] == 'C' && a[2] == 55) nInventories++;
    }
    Handler().ProcessMessages();
    EXPECT_EQ(nInventories, 1);
}

// An item destroyed in its slot is told to the others by the whole
// inventory, even for a slot that was empty; the selected weapon's loss
// takes up the best melee weapon first, so that the others see it held.
TEST_F(LoopbackTest, ADestroyedSlotItemSendsTheInventoryWithTheWeaponTakenUpInstead) {
    std::ifstream cSource(std::filesystem::path(QV_SOURCE_DIR) / "data" / "items" / "QSWORD.json");
    std::vector<uint8_t> aItem;
    std::string sError;
    ASSERT_TRUE(CItemWriter::ItemFromJson(nlohmann::json::parse(cSource), aItem, sError)) << sError;
    AddResource("QSWORD.ITM", std::string(aItem.begin(), aItem.end()));
    const SHORT nWeapon = CGameSpriteEquipment::SLOT_WEAPON;
    struct Case {
        const char* szWhat;
        SHORT nSlot;
        int nSelected;
    } aCases[] = {
        {"the selected weapon", nWeapon, nWeapon + 1},
        {"an empty slot", 20, nWeapon},
    };
    for (const Case& c : aCases) {
        CGameSprite* p = new CGameSprite();
        ASSERT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_animation.SetAnimationType(new CGameAnimationType());
        p->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
        p->m_remoteObjectID = 0x4E + c.nSlot;
        for (SHORT n : {nWeapon, static_cast<SHORT>(nWeapon + 1)}) {
            p->m_equipment.m_items[n] = new CItem(CResRef("QSWORD"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        }
        p->m_equipment.m_selectedWeapon = static_cast<BYTE>(nWeapon);
        Handler().AddMessage(new CMessageDestroySlotItem(c.nSlot, p->m_id, p->m_id), 0);
        Handler().ProcessMessages();
        Handler().AddMessage(new CMessageSetInStore(p->m_id, p->m_id, 0, 0), 0);
        std::vector<std::vector<BYTE>> aInventories;
        std::vector<BYTE> a;
        while (Receive(a) && !(a.size() >= 3 && a[1] == 'C' && a[2] == 101)) {
            if (a.size() >= 3 && a[1] == 'C' && a[2] == 55) aInventories.push_back(a);
        }
        Handler().ProcessMessages();
        // The weapon taken up may tell of itself first; each inventory the
        // others see holds it.
        ASSERT_FALSE(aInventories.empty()) << c.szWhat;
        for (const std::vector<BYTE>& aInventory : aInventories) {
            CMessageSetInventory cRead;
            ASSERT_TRUE(ReadMessage(cRead, aInventory)) << c.szWhat;
            EXPECT_EQ(cRead.m_nSelectedWeapon, c.nSelected) << c.szWhat;
        }
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, c.nSelected) << c.szWhat;
    }
}

}  // namespace

// The host's weather reaches the other players as its word when it starts
// and when it ends, and the world panel opened for all is announced.
TEST_F(LoopbackTest, TheHostsWeatherAndWorldPanelReachTheOtherPlayers) {
    Game()->m_cOptions.m_bWeather = TRUE;
    CWeather w;
    w.StartWeather(nullptr, 1000, CWeather::TYPE_RAIN);
    std::vector<BYTE> a;
    ASSERT_TRUE(Receive(a));
    EXPECT_EQ(a, (std::vector<BYTE>{0xFF, 'W', 'w', 0x01, 0x01})) << "rain, rising";
    // An ending with an area names the next start; the word goes either way.
    auto pArea = std::make_unique<CGameArea>(0);
    w.EndWeather(pArea.get(), 1500);
    ASSERT_TRUE(Receive(a));
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[1], 'W');
    EXPECT_EQ(a[2], 'w');
    EXPECT_EQ(a[3] & 3, CWeather::TYPE_NONE) << "no weather";
    ASSERT_TRUE(Layer().SendWorldPanel());
    ASSERT_TRUE(Receive(a));
    EXPECT_EQ(a, (std::vector<BYTE>{0xFF, 'q', 's', 1}));
}

// A movie the host plays for all leaves it as 'N''A' with the name, after
// the players were told that play is held for it.
TEST_F(LoopbackTest, TheHostsMovieForAllReachesTheOtherPlayersByName) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    pWorld->m_bPaused = FALSE;
    pWorld->StartMovieForAll(CResRef("INTRO"));
    std::vector<std::vector<BYTE>> aSeen;
    std::vector<BYTE> a;
    while (aSeen.size() < 12 && Receive(a)) {
        aSeen.push_back(a);
        if (a[1] == 'N') break;
    }
    ASSERT_FALSE(aSeen.empty());
    EXPECT_EQ(aSeen.back(), (std::vector<BYTE>{0xFF, 'N', 'A', 5, 'I', 'N', 'T', 'R', 'O'}));
    bool bPausedFirst = false;
    for (const auto& aOne : aSeen) bPausedFirst = bPausedFirst || (aOne[1] == 'Q' && aOne[2] == 'A' && aOne[4] == 1);
    EXPECT_TRUE(bPausedFirst) << "play is held before the movie";
    pWorld->m_bWaitingForSync = 0;
    m_pApp->SelectScreen(pWorld);
}

// A host's script that shows a movie or reveals an area of the world map
// does so for every player: the movie goes out as 'N''A', the area as 'm''R'.
TEST_F(LoopbackTest, AHostsScriptedMovieAndMapRevealReachTheOtherPlayers) {
    ASSERT_TRUE(m_pApp->cDimm.m_cKeyTable.AddKey(CResRef("INTRO"), 2, 0));
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    pWorld->m_bPaused = FALSE;
    CGameAIBase* pActor = new CGameAIBase();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pActor->m_id, pActor), CGameObjectArray::SUCCESS);
    const struct {
        SHORT nId;
        const char* szName;
        std::vector<BYTE> aWanted;
    } aCases[] = {
        {170, "ar0100", {0xFF, 'm', 'R', 6, 'A', 'R', '0', '1', '0', '0'}},
        {167, "intro", {0xFF, 'N', 'A', 5, 'I', 'N', 'T', 'R', 'O'}},
    };
    for (const auto& c : aCases) {
        CAIAction cAction;
        cAction.m_nId = c.nId;
        cAction.m_sParam1 = c.szName;
        pActor->SetCurrAction(cAction);
        EXPECT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_DONE) << c.nId;
        std::vector<BYTE> a;
        ASSERT_TRUE(ReceiveRunning(a, [&](const BYTE* p, DWORD n) {
            return n >= 3 && p[1] == c.aWanted[1] && p[2] == c.aWanted[2];
        })) << c.nId;
        EXPECT_EQ(a, c.aWanted) << c.nId;
    }
    pWorld->m_bWaitingForSync = 0;
    m_pApp->SelectScreen(pWorld);
}

// A host's script that reveals a hidden door makes it flash for the other
// players too: 'C' 42 carries the 400 ticks, after it 'C' 19 the find.
TEST_F(LoopbackTest, AHostsScriptedDoorRevealFlashesForTheOtherPlayers) {
    CGameArea* pArea = TheArea("AR0100");
    CAreaFileDoorObject cRecord{};
    CGameDoor* pDoor = new CGameDoor(pArea, cRecord, nullptr, 0);
    ASSERT_NE(pDoor->GetId(), CGameObjectArray::INVALID_INDEX);
    pDoor->m_dwFlags = CGameDoor::FLAG_SECRET;
    CGameAIBase* pActor = new CGameAIBase();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pActor->m_id, pActor), CGameObjectArray::SUCCESS);
    pActor->SetCurrAction(CAIAction(201, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pDoor->GetId()), 0, 0, 0));
    EXPECT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pDoor->m_highlightTime, 400);
    std::vector<BYTE> a;
    ASSERT_TRUE(ReceiveRunning(a, [](const BYTE* p, DWORD n) { return n >= 3 && p[1] == 'C' && p[2] == 42; }));
    ASSERT_GE(a.size(), 5u);
    EXPECT_EQ(a[a.size() - 2] | (a[a.size() - 1] << 8), 400);
    ASSERT_TRUE(ReceiveRunning(a, [](const BYTE* p, DWORD n) { return n >= 3 && p[1] == 'C' && p[2] == 19; }));
}

// The host's world tick tells the players the time once per multiple of 450
// ticks: the clock moves every second update, and the update after a
// multiple still shows it.
TEST_F(LoopbackTest, TheHostsTickTellsTheTimeOnceAtEachMultipleOf450) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    pWorld->m_bPaused = FALSE;
    Game()->m_bGameLoaded = TRUE;
    CTimerWorld& cClock = Game()->m_worldTime;
    const struct {
        DWORD nStart;
        int nUpdates;
        std::vector<DWORD> aTold;
    } aCases[] = {
        {448, 8, {450}},
        {449, 2, {450}},
        {450, 6, {}},  // the multiple it starts on was told when it was reached
        {890, 40, {900}},
        {1, 10, {}},
    };
    for (const auto& c : aCases) {
        cClock.m_gameTime = c.nStart;
        cClock.StartTime();
        // Updates from an even count, so the first one moves the clock.
        m_pApp->m_nUpdateTicks = 1000;
        for (int i = 0; i < c.nUpdates; i++) {
            pWorld->AsynchronousUpdate(FALSE);
            m_pApp->m_nUpdateTicks++;
        }
        cClock.StopTime();
        // A jump the test sends marks the end of what the tick sent.
        ASSERT_TRUE(Layer().SendTimeChange(7, 1));
        std::vector<DWORD> aTold;
        std::vector<BYTE> a;
        for (int nGuard = 0; nGuard < 64 && Receive(a); nGuard++) {
            if (a.size() != 8 || a[1] != 'T' || a[2] != 't') continue;
            const DWORD nTime = a[3] | a[4] << 8 | a[5] << 16 | static_cast<DWORD>(a[6]) << 24;
            if (a[7] == 1 && nTime == 7) break;
            EXPECT_EQ(a[7], 0) << "a told time is no jump";
            aTold.push_back(nTime);
        }
        EXPECT_EQ(aTold, c.aTold) << "from " << c.nStart;
    }
    Game()->m_bGameLoaded = FALSE;
}

namespace {

// A world map opened for a player who leaves before choosing is chosen on by
// the host: nobody else is left to choose.
TEST_F(LoopbackTest, AWorldMapWhoseChooserLeavesIsChosenOnByTheHost) {
    auto* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    auto* pMap = static_cast<CScreenWorldMap*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP));
    pWorld->OpenWorldMapForAll(PeerId(), 4);
    ASSERT_EQ(m_pApp->GetActiveScreen(), pMap);
    ASSERT_FALSE(pMap->IsChoosing()) << "the player who opened it chooses";
    m_cPeer.CloseSession(TRUE);
    ASSERT_TRUE(Until([&] { return Net().FindPlayerIDByName("Ann", TRUE) == 0; }, 60000));
    Handler().ProcessMessages();
    EXPECT_TRUE(pMap->IsChoosing());
    EXPECT_EQ(pWorld->m_idWorldMapPlayer, Net().GetLocalPlayerID());
    pMap->CloseWorldMap(FALSE);
}

// The host's change of difficulty reaches every player in its settings.
TEST_F(LoopbackTest, TheHostsDifficultyGoesOutWithItsSettings) {
    auto* pOptions = static_cast<CScreenOptions*>(m_pApp->GetScreen(KESTRA_SCREEN_OPTIONS));
    const struct {
        SHORT nPosition;
        DWORD nLevel;
        DWORD nModifier;
    } aCases[] = {{4, 5, 100}, {0, 1, static_cast<DWORD>(-50)}};
    auto dword = [](const std::vector<BYTE>& a, size_t n) {
        return a[n] | a[n + 1] << 8 | a[n + 2] << 16 | static_cast<DWORD>(a[n + 3]) << 24;
    };
    for (const auto& c : aCases) {
        pOptions->OnSliderChanged(CSCREENOPTIONS_PANEL_GAMEPLAY, 12, c.nPosition, 5);
        std::vector<BYTE> a;
        ASSERT_TRUE(ReceiveRunning(a, [](const BYTE* p, DWORD n) { return n == 210 && p[1] == 'M' && p[2] == 'S'; }))
            << c.nLevel;
        EXPECT_EQ(dword(a, 198), c.nLevel);
        EXPECT_EQ(dword(a, 202), c.nModifier) << c.nLevel;
        EXPECT_EQ(dword(a, 206), c.nModifier) << c.nLevel;
    }
}

// The host refuses a party move while a player views the character it
// controls, telling the mover why; a crossing asked for while the host
// serves requests from inside a wait is refused, a move then answered 3 (the
// player moves itself).
TEST_F(LoopbackTest, TheHostRefusesPartyMovesWhileAPlayerViewsItsCharacterOrItWaits) {
    CGameSprite* pSprite = new CGameSprite();
    Game()->m_cObjectArray.Add(&pSprite->m_id, pSprite);
    pSprite->m_remotePlayerID = static_cast<LONG>(PeerId());
    pSprite->m_remoteObjectID = 41;
    Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(PeerId()), 41, pSprite->m_id);
    const int nAnn = Net().FindPlayerLocationByName("Ann", FALSE);
    Settings().SetPermission(nAnn, CGamePermission::AREA_TRANSITION, 1, FALSE);
    // Both are ready, Ann's entry where her player slot is: a viewer counts
    // when that entry names the viewed character's controller.
    for (DWORD& n : Settings().m_pnPlayerReady) n = 0;
    Settings().m_pnPlayerReady[nAnn] = PeerId();
    Settings().m_pnPlayerReady[nAnn == 0 ? 1 : 0] = Net().GetLocalPlayerID();
    Settings().m_pnCharacterControlledByPlayer[0] = PeerId();
    const std::vector<BYTE> aName = {6, 'A', 'R', '0', '6', '0', '2'};
    std::vector<BYTE> aMove;
    for (DWORD n : {PeerId(), 41u, 5u, 6u}) Put32(aMove, n);
    aMove.insert(aMove.end(), {7, 0, 0});
    aMove.insert(aMove.end(), aName.begin(), aName.end());
    std::vector<BYTE> aCrossing;
    for (DWORD n : {PeerId(), 41u, PeerId(), 41u}) Put32(aCrossing, n);
    aCrossing.insert(aCrossing.end(), aName.begin(), aName.end());
    const struct {
        const char* szWhat;
        bool bViewing;
        BYTE bBlocking;
        int nMoveAnswer;  // -1: not asked
        BYTE nCrossingAnswer;
    } aCases[] = {
        {"Ann views her own character", true, 0, 0, 0},
        {"Ann views her own character while the host waits", true, 1, 3, 0},
        {"the host waits", false, 1, -1, 0},
    };
    // The feedback stays queued where the test can see it.
    Game()->m_bHoldMessages = 1;
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        DropQueuedMessages(m_pApp);
        Settings().m_pnCharacterSlotBeingViewed[nAnn] = c.bViewing ? 0 : CMultiplayerSettings::NOT_VIEWING;
        Layer().m_bInBlockingHandler = c.bBlocking;
        std::vector<std::pair<BYTE, const std::vector<BYTE>*>> aAsked = {{'x', &aCrossing}};
        if (c.nMoveAnswer >= 0) aAsked.push_back({'X', &aMove});
        for (const auto& cAsk : aAsked) {
            ASSERT_TRUE(m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, cAsk.first, 'R',
                                                    cAsk.second->data(), static_cast<DWORD>(cAsk.second->size())));
            std::vector<BYTE> a;
            ASSERT_TRUE(ReceiveRunning(a, [&](const BYTE* p, DWORD) { return p[1] == cAsk.first && p[2] == 'r'; }));
            const BYTE nAnswer = cAsk.first == 'x' ? c.nCrossingAnswer : static_cast<BYTE>(c.nMoveAnswer);
            EXPECT_EQ(a, (std::vector<BYTE>{0xFF, cAsk.first, 'r', nAnswer})) << cAsk.first;
        }
        size_t nTold = 0;
        for (CMessage* p : QueuedMessages(m_pApp, 17)) {
            auto* pText = static_cast<CMessageDisplayTextRef*>(p);
            if (pText->m_targetId == pSprite->m_id && pText->m_nTextRef == 26826) nTold++;
        }
        EXPECT_EQ(nTold, c.bViewing ? aAsked.size() : 0u) << "the mover says a character is viewed";
    }
    DropQueuedMessages(m_pApp);
    Game()->m_bHoldMessages = 0;
    Layer().m_bInBlockingHandler = 0;
    Settings().m_pnCharacterSlotBeingViewed[nAnn] = CMultiplayerSettings::NOT_VIEWING;
}

}  // namespace
