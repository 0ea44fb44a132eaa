// The multiplayer map of object ids: mappings, control changes, the
// control-change body between the host and a client, and the host's moves of
// control.
#include <cstring>
#include <string>
#include <vector>

#include "ControlChangeWriter.h"
#include "ObjectsTestSupport.h"
#include "creatures/GameSprite.h"
#include "messages/MessageHandler.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

const BYTE ASYNCH = CGameObjectArray::THREAD_ASYNCH;
// Player ids of the two machines; the tests tell them apart from the negative owner ids that area
// loads use.
const LONG HOST = 1001;
const LONG CLIENT = 2002;

// A control-change packet, written field by field: the 3-byte message
// header, then the body.
class CBody {
public:
    // The methods return the object itself, so a packet reads as one chain of calls in the order
    // of its bytes.
    CBody() : m_aBytes{0xFF, 'O', 'C'} {}
    // Low byte first: 40 becomes 28 00 in hexadecimal. A -1 becomes FF FF, which is how the
    // malformed cases write a negative count.
    CBody& Word(int n) {
        Byte(n & 0xFF);
        return Byte((n >> 8) & 0xFF);
    }
    CBody& Dword(LONG n) {
        // The value is shifted as unsigned, so a negative owner id is split bit for bit: -5 is
        // written as FB FF FF FF.
        for (int i = 0; i < 4; i++) Byte((static_cast<DWORD>(n) >> (8 * i)) & 0xFF);
        return *this;
    }
    CBody& Byte(int n) {
        m_aBytes.push_back(static_cast<BYTE>(n));
        return *this;
    }
    // One length byte and then the characters, without a terminator, so AR0602 takes 7 bytes. The
    // length is not checked here, which lets a test write names that the reader has to refuse.
    CBody& Name(const std::string& s) {
        Byte(static_cast<int>(s.size()));
        for (char c : s) Byte(static_cast<BYTE>(c));
        return *this;
    }
    // Four values of 4 bytes and a flag of 1 byte: 17 bytes for each change.
    CBody& Change(LONG nOldPlayer, LONG nOldRemote, LONG nNewPlayer, LONG nNewRemote, BYTE bLocal) {
        return Dword(nOldPlayer).Dword(nOldRemote).Dword(nNewPlayer).Dword(nNewRemote).Byte(bLocal);
    }
    std::vector<BYTE> m_aBytes;
};

class RemoteObjectArrayTest : public GameTest {
protected:
    // Goes through Game() on each call, so it follows when a test puts another game into the
    // application.
    CGameRemoteObjectArray& Map() { return Game().m_cRemoteObjectArray; }
    // Answers -7 when the pair is not mapped; no object in these tests has that id. The value Find
    // left behind is used only when Find succeeded.
    LONG Local(LONG nPlayer, LONG nRemote) {
        LONG nLocal = -7;
        return Map().Find(nPlayer, nRemote, &nLocal) ? nLocal : -7;
    }
    // What registration maps depends on the open session and on the game's load flags at that
    // moment, so tests set those before calling this.
    CCountedObject* NewObject() {
        CCountedObject* pObject = new CCountedObject();
        Register(Objects(), pObject);
        return pObject;
    }
    // The body the host's map would send, as a packet.
    std::vector<BYTE> Marshal() {
        // The map allocates the body and the caller frees it. Without a body the pointer stays
        // null, delete[] does nothing, and the packet is just its 3 header bytes. A successful
        // call also empties the queues, so a second one has nothing to send.
        BYTE* pData = nullptr;
        DWORD nSize = 0;
        std::vector<BYTE> aPacket{0xFF, 'O', 'C'};
        if (Map().MarshalControlChanges(&pData, &nSize)) aPacket.insert(aPacket.end(), pData, pData + nSize);
        delete[] pData;
        return aPacket;
    }
    BOOL Apply(const std::vector<BYTE>& aPacket) {
        // The packet is passed with its header, and the size counts those 3 bytes too.
        return Map().UnmarshalControlChanges(aPacket.data(), static_cast<DWORD>(aPacket.size()));
    }
};

TEST_F(RemoteObjectArrayTest, APairIsMappedOnceAndTheFirstMappingStands) {
    EXPECT_TRUE(Map().Add(5, MakeId(3, 9), MakeId(1, 1), 0));
    EXPECT_FALSE(Map().Add(5, MakeId(3, 9), MakeId(1, 1), 0)) << "the same mapping again";
    EXPECT_FALSE(Map().Add(5, MakeId(3, 9), MakeId(2, 2), 0)) << "the pair led elsewhere: refused, not fatal";
    EXPECT_EQ(Local(5, MakeId(3, 9)), MakeId(1, 1));
    EXPECT_EQ(Local(6, MakeId(3, 9)), -7) << "another player's pair";
    // If a refused Add had still stored a node, the pair would be found again after this removal.
    Map().RemoveLocal(MakeId(1, 1));
    EXPECT_EQ(Local(5, MakeId(3, 9)), -7) << "one node was kept, and it is gone";
}

TEST_F(RemoteObjectArrayTest, ARemoteIndexBeyondTheBucketsGrowsTheTable) {
    EXPECT_EQ(Map().GetBucketCount(), 100);
    Map().Add(5, MakeId(250, 1), 17, 0);
    // The bucket is chosen by the index part of the remote id, so index 250 needs 251 buckets and
    // index 0x7FFF needs 0x8000.
    EXPECT_EQ(Map().GetBucketCount(), 251);
    Map().Add(5, MakeId(0x7FFF, 1), 18, 0);
    EXPECT_EQ(Map().GetBucketCount(), 0x8000) << "the highest index a peer can name";
    // Mappings made before the table grew must still be found after it.
    EXPECT_EQ(Local(5, MakeId(250, 1)), 17);
    EXPECT_EQ(Local(5, MakeId(0x7FFF, 1)), 18);
}

TEST_F(RemoteObjectArrayTest, RemoveLocalDropsEveryPairLeadingToTheObject) {
    Map().Add(5, MakeId(3, 9), 40, 0);
    Map().Add(6, MakeId(8, 2), 40, 0);
    Map().Add(6, MakeId(8, 3), 41, 0);
    // The removal goes by local id, so it has to search beyond a single bucket: object 40 is
    // reached from remote indexes 3 and 8. The pair for 41 shares index 8 and has to stay.
    Map().RemoveLocal(40);
    EXPECT_EQ(Local(5, MakeId(3, 9)), -7);
    EXPECT_EQ(Local(6, MakeId(8, 2)), -7);
    EXPECT_EQ(Local(6, MakeId(8, 3)), 41);
}

TEST_F(RemoteObjectArrayTest, AChangeOfControlMapsTheNewPairAndTellsTheObject) {
    // The session is opened before the object is registered, because registration maps the object
    // under the player of the open session.
    OpenSession(CLIENT, FALSE);
    CCountedObject* pObject = NewObject();
    EXPECT_EQ(Local(CLIENT, pObject->m_id), pObject->m_id) << "registered here, mapped under this player";
    EXPECT_FALSE(Map().ChangeControl(77, 1, HOST, 5, 0)) << "an unknown pair";
    EXPECT_TRUE(Map().ChangeControl(CLIENT, pObject->m_id, HOST, MakeId(9, 4), 0));
    EXPECT_EQ(Local(CLIENT, pObject->m_id), pObject->m_id) << "the old pair stays";
    EXPECT_EQ(Local(HOST, MakeId(9, 4)), pObject->m_id);
    EXPECT_EQ(pObject->m_remotePlayerID, HOST);
    EXPECT_EQ(pObject->m_remoteObjectID, MakeId(9, 4));
    EXPECT_EQ(Map().GetControlsChanged(), 0) << "only the host queues changes";

    // The local flag maps the object under this machine's own player, whose
    // pair leads there already.
    Map().ChangeControl(HOST, MakeId(9, 4), 55, 66, 1);
    EXPECT_EQ(pObject->m_remotePlayerID, CLIENT);
    EXPECT_EQ(Local(55, 66), -7);
}

TEST_F(RemoteObjectArrayTest, TheRegistryMapsNewObjectsByWhatTheGameIsDoing) {
    OpenSession(HOST, TRUE);
    CCountedObject* pPlain = NewObject();
    EXPECT_EQ(pPlain->m_remotePlayerID, HOST);
    EXPECT_EQ(Local(HOST, pPlain->m_id), pPlain->m_id);

    Game().m_bInLoadGame = 1;
    // While a game is loading, a new object belongs to player 0 until control is given out. The
    // flag is lowered straight after, so that the objects below are not treated the same way.
    CCountedObject* pLoaded = NewObject();
    Game().m_bInLoadGame = 0;
    EXPECT_EQ(pLoaded->m_remotePlayerID, 0);
    EXPECT_EQ(Local(0, pLoaded->m_id), pLoaded->m_id);
    EXPECT_EQ(Local(HOST, pLoaded->m_id), pLoaded->m_id) << "the host also maps it under itself";

    Game().m_bInLoadArea = 1;
    Game().m_nLoadAreaPlayerId = -4;
    // 0xFFFFFFFF stands for no instance recorded yet. The first object of the load replaces it and
    // the second leaves it alone, which the check against pArea1 confirms.
    Game().m_nLoadAreaFirstInstance = 0xFFFFFFFF;
    CCountedObject* pArea1 = NewObject();
    CCountedObject* pArea2 = NewObject();
    Game().m_bInLoadArea = 0;
    EXPECT_EQ(pArea2->m_remotePlayerID, -4);
    EXPECT_EQ(Local(-4, pArea2->m_id), pArea2->m_id);
    EXPECT_EQ(Game().m_nLoadAreaFirstInstance, static_cast<DWORD>(CGameObjectArray::GetInstance(pArea1->m_id)));

    m_pApp->m_cKestraMessage.m_bBuildingObject = 1;
    CCountedObject* pCopy = NewObject();
    m_pApp->m_cKestraMessage.m_bBuildingObject = 0;
    EXPECT_EQ(Local(HOST, pCopy->m_id), -7) << "a copy built for a peer is mapped by the message layer";

    // The id is copied out first, because the object is gone by the time the map is asked.
    LONG nId = pPlain->m_id;
    CGameObject* pOut = nullptr;
    ASSERT_EQ(Objects().Delete(nId, ASYNCH, &pOut), CGameObjectArray::SUCCESS);
    delete pOut;
    EXPECT_EQ(Local(HOST, nId), -7) << "deletion drops the mappings";
    LONG nLoaded = pLoaded->m_id;
    Objects().Clean();
    EXPECT_EQ(Local(0, nLoaded), -7) << "cleaning empties the map";
}

TEST_F(RemoteObjectArrayTest, WithoutAQueuedChangeNoBodyIsMadeAndTheAreasWait) {
    OpenSession(HOST, TRUE);
    CGameArea* pArea = AddArea("AR0602");
    pArea->m_nAreaLoadOwnerId = -5;
    pArea->m_nFirstObjectInstance = 40;
    // The area is queued although no object of it was taken over. Areas alone make no body: they
    // only help to read the changes, and there are none yet.
    EXPECT_TRUE(Map().ChangeControlOfArea(pArea));
    EXPECT_EQ(Map().GetControlsAreaChanged(), 1);
    EXPECT_EQ(Marshal().size(), 3u) << "no body";
    EXPECT_EQ(Map().GetControlsAreaChanged(), 1) << "the area waits for the next change";

    CCountedObject* pObject = NewObject();
    // On the host a change of control is queued as well as applied, and this one gives the waiting
    // area a body to travel in.
    Map().ChangeControl(HOST, pObject->m_id, CLIENT, 77, 0);
    std::vector<BYTE> aPacket = Marshal();
    // The body has the area count (2), the name with its length byte (7), the owner id and first
    // instance (4 + 2), the change count (2) and one change (17), which makes 34.
    EXPECT_EQ(aPacket.size(), 3u + 34u) << "2 + (7 + 6) + 2 + 17";
    CBody cExpected;
    cExpected.Word(1).Name("AR0602").Dword(-5).Word(40).Word(1).Change(HOST, pObject->m_id, CLIENT, 77, 0);
    EXPECT_EQ(aPacket, cExpected.m_aBytes);
    // Making the body empties both queues; otherwise the next one would repeat these entries.
    EXPECT_EQ(Map().GetControlsChanged(), 0);
    EXPECT_EQ(Map().GetControlsAreaChanged(), 0);

    OpenSession(CLIENT, FALSE);
    EXPECT_FALSE(Map().ChangeControlOfArea(pArea)) << "a client moves no control";
}

// A host loaded an area for a client: both built the area's objects in the
// same order, from different instance numbers. The host takes them over and
// tells the client, whose map then leads the host's pairs to its own copies.
TEST_F(RemoteObjectArrayTest, TheHostsBodyReachesTheClientsCopiesThroughTheAreasInstances) {
    CVntGame* pHostGame = m_pApp->m_pObjectGame;
    // Two games stand for the two machines. There is one application, so the test acts as either
    // side by swapping m_pObjectGame and opening that side's session.
    CVntGame* pClientGame = new CVntGame();
    auto fnLoad = [&](LONG nOwner, int nBefore, std::vector<CCountedObject*>& aObjects) {
        // The objects made beforehand move the instance counter on. With 2 on the client and 7 on
        // the host, the loads start at instances 2 and 7, so equal numbers cannot hide a missing
        // translation.
        for (int i = 0; i < nBefore; i++) NewObject();
        Game().m_bInLoadArea = 1;
        Game().m_nLoadAreaPlayerId = nOwner;
        Game().m_nLoadAreaFirstInstance = 0xFFFFFFFF;
        for (int i = 0; i < 3; i++) aObjects.push_back(NewObject());
        Game().m_bInLoadArea = 0;
        CGameArea* pArea = AddArea("AR0602");
        pArea->m_nAreaLoadOwnerId = nOwner;
        // The area keeps the instance at which its load began. An object is then found by its
        // distance from it: host instance 8 is 8 - 7 = 1 past the start, which is 2 + 1 = 3 on the
        // client.
        pArea->m_nFirstObjectInstance = static_cast<LONG>(Game().m_nLoadAreaFirstInstance);
        return pArea;
    };

    // The client loads the area first, under its own owner id -3.
    m_pApp->m_pObjectGame = pClientGame;
    OpenSession(CLIENT, FALSE);
    std::vector<CCountedObject*> aClient;
    fnLoad(-3, 2, aClient);

    // The host loaded it for the client under -5, and takes it over.
    m_pApp->m_pObjectGame = pHostGame;
    OpenSession(HOST, TRUE);
    std::vector<CCountedObject*> aHost;
    CGameArea* pHostArea = fnLoad(-5, 7, aHost);
    // Set before the area is taken over, since the list type decides at that moment that the
    // change is sent as a local one.
    aHost[2]->m_listType = CGameObject::LIST_TEXT;
    ASSERT_TRUE(Map().ChangeControlOfArea(pHostArea));
    EXPECT_EQ(aHost[0]->m_remotePlayerID, HOST);
    std::vector<BYTE> aPacket = Marshal();
    ASSERT_GT(aPacket.size(), 3u);

    m_pApp->m_pObjectGame = pClientGame;
    OpenSession(CLIENT, FALSE);
    ASSERT_TRUE(Apply(aPacket));
    // The third object is floating text and is checked on its own below, because the client keeps
    // control of its copy.
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(Local(HOST, aHost[i]->m_id), aClient[i]->m_id) << "object " << i;
        EXPECT_EQ(aClient[i]->m_remotePlayerID, HOST);
        EXPECT_EQ(aClient[i]->m_remoteObjectID, aHost[i]->m_id);
    }
    EXPECT_EQ(aClient[2]->m_remotePlayerID, CLIENT) << "floating text is taken over locally";

    // The application must point at the host's game again before the client's is deleted, or it
    // would be left with a pointer to a destroyed game.
    m_pApp->m_pObjectGame = pHostGame;
    delete pClientGame;
}

// Each machine numbers its area loads on its own, so the owner id a client
// gave one area may be the one the host gave another in the same body: the
// change of an object is read through its own area only, never again through
// an area that happens to carry the owner id the first reading gave it.
TEST_F(RemoteObjectArrayTest, AnObjectIsReadThroughItsOwnAreaWhenTheOwnerIdsOfTwoMachinesMeet) {
    CVntGame* pHostGame = m_pApp->m_pObjectGame;
    CVntGame* pClientGame = new CVntGame();
    auto fnLoad = [&](const char* szArea, LONG nOwner, int nBefore, std::vector<CCountedObject*>& aObjects) {
        // One extra object before the host's second load shifts its instances: AR0603 covers 4 to
        // 6 on the host but 3 to 5 on the client.
        for (int i = 0; i < nBefore; i++) NewObject();
        Game().m_bInLoadArea = 1;
        Game().m_nLoadAreaPlayerId = nOwner;
        Game().m_nLoadAreaFirstInstance = 0xFFFFFFFF;
        for (int i = 0; i < 3; i++) aObjects.push_back(NewObject());
        Game().m_bInLoadArea = 0;
        CGameArea* pArea = AddArea(szArea);
        pArea->m_nAreaLoadOwnerId = nOwner;
        pArea->m_nFirstObjectInstance = static_cast<LONG>(Game().m_nLoadAreaFirstInstance);
        return pArea;
    };

    // The client has AR0602 under -3 and AR0603 under -4.
    m_pApp->m_pObjectGame = pClientGame;
    OpenSession(CLIENT, FALSE);
    std::vector<CCountedObject*> aClientFirst, aClientSecond;
    fnLoad("AR0602", -3, 0, aClientFirst);
    fnLoad("AR0603", -4, 0, aClientSecond);

    // The host loaded AR0602 under -5 and, one object later, AR0603 under
    // -3, and takes both over in one body.
    m_pApp->m_pObjectGame = pHostGame;
    OpenSession(HOST, TRUE);
    std::vector<CCountedObject*> aHostFirst, aHostSecond;
    // A host object of AR0602 is sent with old owner -5, which reads as -3 on the client. The
    // host's AR0603 also carries -3, so reading the result a second time would lead on to AR0603
    // and its -4 there.
    ASSERT_TRUE(Map().ChangeControlOfArea(fnLoad("AR0602", -5, 0, aHostFirst)));
    // No body is made between the two calls, so both areas and their six changes wait for the same
    // one.
    ASSERT_TRUE(Map().ChangeControlOfArea(fnLoad("AR0603", -3, 1, aHostSecond)));
    std::vector<BYTE> aPacket = Marshal();

    m_pApp->m_pObjectGame = pClientGame;
    OpenSession(CLIENT, FALSE);
    ASSERT_TRUE(Apply(aPacket));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Local(HOST, aHostFirst[i]->m_id), aClientFirst[i]->m_id) << "AR0602 object " << i;
        EXPECT_EQ(Local(HOST, aHostSecond[i]->m_id), aClientSecond[i]->m_id) << "AR0603 object " << i;
        EXPECT_EQ(aClientFirst[i]->m_remoteObjectID, aHostFirst[i]->m_id) << "AR0602 object " << i;
    }

    m_pApp->m_pObjectGame = pHostGame;
    delete pClientGame;
}

TEST_F(RemoteObjectArrayTest, AnAreaLoadedAcrossTheWrapHasItsWholeRangeTakenOver) {
    // Registered before a session is open, so its player stays 0, and kept alive so that instance
    // 0 is taken when the counter comes round.
    CCountedObject* pParty = NewObject();  // instance 0, alive all game
    // Moves the instance counter up by registering objects and destroying them at once; the number
    // of live objects does not grow.
    while (Objects().GetNextObjectInstance() != 32760) {
        CGameObject* pOut = nullptr;
        Objects().Delete(NewObject()->m_id, ASYNCH, &pOut);
        delete pOut;
    }
    OpenSession(HOST, TRUE);
    Game().m_bInLoadArea = 1;
    Game().m_nLoadAreaPlayerId = -5;
    Game().m_nLoadAreaFirstInstance = 0xFFFFFFFF;
    std::vector<CCountedObject*> aLoaded;
    // The first seven objects get instances 32760 to 32766. The counter then starts over, finds 0
    // in use, and gives the eighth object 1; the last one gets 5.
    for (int i = 0; i < 12; i++) aLoaded.push_back(NewObject());
    Game().m_bInLoadArea = 0;
    EXPECT_EQ(Game().m_nLoadAreaFirstInstance, 32760u) << "the load's first instance, not its lowest";
    EXPECT_EQ(CGameObjectArray::GetInstance(aLoaded[7]->m_id), 1) << "the live instance 0 is stepped over";

    CGameArea* pArea = AddArea("AR1000");
    pArea->m_nAreaLoadOwnerId = -5;
    pArea->m_nFirstObjectInstance = static_cast<LONG>(Game().m_nLoadAreaFirstInstance);
    // The range runs from 32760 across the wrap to 5. A plain test for instances not below the
    // first would miss the five objects after the wrap.
    ASSERT_TRUE(Map().ChangeControlOfArea(pArea));
    EXPECT_EQ(Map().GetControlsChanged(), 12);
    for (CCountedObject* pObject : aLoaded) EXPECT_EQ(pObject->m_remotePlayerID, HOST);
    // Its instance 0 lies between the two ends of the wrapped range, so it has to be told apart by
    // something other than its number; its player shows that it was.
    EXPECT_EQ(pParty->m_remotePlayerID, 0) << "an object not of the load stays as it was";
}

TEST_F(RemoteObjectArrayTest, MalformedBodiesAreRefusedWholeAndChangeNothing) {
    OpenSession(CLIENT, FALSE);
    CCountedObject* pObject = NewObject();
    auto fnGood = [&] {
        CBody c;
        // Both changes start from the same old pair. That works because a change leaves the old
        // pair in the map, so the second still finds the object.
        c.Word(0).Word(2).Change(CLIENT, pObject->m_id, HOST, 500, 0).Change(CLIENT, pObject->m_id, HOST, 501, 0);
        return c;
    };
    struct SCase {
        const char* szWhat;
        std::vector<BYTE> aPacket;
    };
    std::vector<SCase> aCases;
    std::vector<BYTE> aGood = fnGood().m_aBytes;
    // The packet has 3 + 4 + 2 * 17 = 41 bytes, and lengths 0 to 40 are tried. From 24 bytes on
    // the first change is complete, yet it must not be applied, because the second one is cut off.
    for (size_t n = 0; n < aGood.size(); n++) {
        aCases.push_back({"truncated", std::vector<BYTE>(aGood.begin(), aGood.begin() + n)});
    }
    std::vector<BYTE> aLonger = aGood;
    // The body has to end exactly with its last change; bytes left over refuse it just as missing
    // ones do.
    aLonger.push_back(0);
    aCases.push_back({"a byte past the last change", aLonger});
    aCases.push_back({"seven areas", CBody().Word(7).m_aBytes});
    aCases.push_back({"a negative area count", CBody().Word(-1).Word(0).m_aBytes});
    aCases.push_back({"a negative change count", CBody().Word(0).Word(-1).m_aBytes});
    aCases.push_back({"an empty area name", CBody().Word(1).Name("").Dword(-5).Word(0).Word(0).m_aBytes});
    aCases.push_back({"a name of nine", CBody().Word(1).Name("AR0602XYZ").Dword(-5).Word(0).Word(0).m_aBytes});
    aCases.push_back({"a name with a separator", CBody().Word(1).Name("..\\AR").Dword(-5).Word(0).Word(0).m_aBytes});
    aCases.push_back({"a name with a blank", CBody().Word(1).Name("AR 06").Dword(-5).Word(0).Word(0).m_aBytes});
    aCases.push_back({"a count that claims more changes", CBody().Word(0).Word(3).Change(1, 2, 3, 4, 0).m_aBytes});
    for (const SCase& c : aCases) {
        EXPECT_FALSE(Apply(c.aPacket)) << c.szWhat << " (" << c.aPacket.size() << " bytes)";
        // The cases share one map and one object, so a change that slipped through would also show
        // in the cases after it.
        EXPECT_EQ(Local(HOST, 500), -7) << c.szWhat << ": nothing applied";
        EXPECT_EQ(pObject->m_remotePlayerID, CLIENT) << c.szWhat;
    }
    EXPECT_FALSE(Map().UnmarshalControlChanges(nullptr, 0));

    // The untouched packet is accepted by the same map, so the refusals above were due to the
    // damage and not to the object or the session.
    ASSERT_TRUE(Apply(aGood));
    EXPECT_EQ(Local(HOST, 500), pObject->m_id);
    EXPECT_EQ(Local(HOST, 501), pObject->m_id);
}

TEST_F(RemoteObjectArrayTest, APacketTheSampleDataBuilderWritesIsAppliedWhole) {
    OpenSession(CLIENT, FALSE);
    CGameArea* pArea = AddArea("AR0602");
    // The two objects registered next get instances 0 and 1, so 0 is where this area's load
    // begins.
    pArea->m_nFirstObjectInstance = 0;
    CCountedObject* pObject = NewObject();
    CCountedObject* pOther = NewObject();
    SControlArea cArea;
    // Written in lower case while the area is AR0602: the name has to match without regard to
    // case.
    cArea.sName = "ar0602";
    cArea.nOwner = -5;
    cArea.nFirstInstance = 40;
    SControlChange cMine;
    cMine.nOldPlayer = CLIENT;
    cMine.nOldRemote = pObject->m_id;
    cMine.nNewPlayer = HOST;
    cMine.nNewRemote = MakeId(3, 3);
    SControlChange cThroughArea;
    cThroughArea.nOldPlayer = -5;
    // Instance 41 is 41 - 40 = 1 past the start of the host's load; added to this area's start of
    // 0, that gives pOther.
    cThroughArea.nOldRemote = MakeId(9, 41);  // the host's second object of the load
    cThroughArea.nNewPlayer = HOST;
    cThroughArea.nNewRemote = MakeId(9, 41);
    std::vector<uint8_t> aPacket = CControlChangeWriter::Write({cArea}, {cMine, cThroughArea});
    ASSERT_TRUE(Apply(aPacket));
    EXPECT_EQ(pObject->m_remotePlayerID, HOST);
    EXPECT_EQ(Local(HOST, MakeId(3, 3)), pObject->m_id);
    EXPECT_EQ(Local(HOST, MakeId(9, 41)), pOther->m_id) << "instance 41 of the host's load is this load's 1";
}

TEST_F(RemoteObjectArrayTest, OnlyTheHostsSlotMayMoveControlOnAClient) {
    OpenSession(CLIENT, FALSE);
    m_pApp->cNetwork.SetVisiblePlayer(0, HOST, "Host");
    m_pApp->cNetwork.SetVisiblePlayer(1, CLIENT, "Me");
    m_pApp->cNetwork.SetVisiblePlayer(2, 3003, "Other");
    // The network knows senders by slot, not by player id, so the host's slot has to be named
    // before a sender can be judged.
    m_pApp->cNetwork.SetHostSlot(0);
    CCountedObject* pObject = NewObject();
    CBody c;
    c.Word(0).Word(1).Change(CLIENT, pObject->m_id, 3003, 9, 0);
    CKestraMessage& cLayer = m_pApp->m_cKestraMessage;
    // The same bytes are sent from slot 2, from no slot at all and from the host's slot, so the
    // sender alone makes the difference between refusal and success.
    EXPECT_FALSE(cLayer.OnObjectControlChanges(2, c.m_aBytes.data(), static_cast<DWORD>(c.m_aBytes.size())));
    EXPECT_FALSE(cLayer.OnObjectControlChanges(-1, c.m_aBytes.data(), static_cast<DWORD>(c.m_aBytes.size())));
    EXPECT_EQ(pObject->m_remotePlayerID, CLIENT);
    // The player named in the change may be someone other than the sender: the host gives the
    // object to player 3003.
    EXPECT_TRUE(cLayer.OnObjectControlChanges(0, c.m_aBytes.data(), static_cast<DWORD>(c.m_aBytes.size())));
    EXPECT_EQ(pObject->m_remotePlayerID, 3003);

    OpenSession(HOST, TRUE);
    EXPECT_FALSE(cLayer.OnObjectControlChanges(0, c.m_aBytes.data(), static_cast<DWORD>(c.m_aBytes.size())))
        << "the host applies no one's body";
}

TEST_F(RemoteObjectArrayTest, ADepartedPlayersObjectsPassToThisMachine) {
    OpenSession(HOST, TRUE);
    CGameSprite* pSprite = new CGameSprite();
    Register(Objects(), pSprite);
    CCountedObject* pDoor = NewObject();
    // Control has to be with the client first, so that its departure leaves something to take
    // over.
    Map().ChangeControl(HOST, pSprite->m_id, CLIENT, MakeId(4, 4), 0);
    Map().ChangeControl(HOST, pDoor->m_id, CLIENT, MakeId(5, 5), 0);
    pSprite->m_bInStore = 1;
    // The two changes above were queued as well. Dropping them makes the count of 2 below the work
    // of RemovePlayer alone.
    Map().ClearControlChanges();

    EXPECT_TRUE(Map().RemovePlayer(CLIENT));
    EXPECT_EQ(pSprite->m_remotePlayerID, HOST);
    EXPECT_EQ(pDoor->m_remotePlayerID, HOST);
    EXPECT_EQ(Map().GetControlsChanged(), 2);
    // The creature was in a store: it leaves it when the message runs.
    EXPECT_EQ(pSprite->m_bInStore, 1);
    // Control passes at once, but leaving the store is a message, so the flag is still up until
    // the queue is processed.
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_EQ(pSprite->m_bInStore, 0);
}

TEST_F(RemoteObjectArrayTest, ALoadedGameGivesTheHostItsObjectsAndThePlayersTheirCharacters) {
    OpenSession(HOST, TRUE);
    m_pApp->cNetwork.SetVisiblePlayer(0, HOST, "Host");
    // The guest sits in slot 2 while its character is number 1, so the two numbers cannot be mixed
    // up unnoticed.
    m_pApp->cNetwork.SetVisiblePlayer(2, CLIENT, "Guest");
    Game().m_bInLoadGame = 1;
    CCountedObject* pChest = NewObject();
    CGameSprite* pMine = new CGameSprite();
    Register(Objects(), pMine);
    CGameSprite* pTheirs = new CGameSprite();
    Register(Objects(), pTheirs);
    Game().m_bInLoadGame = 0;
    // Lowered by hand so that the change to local control can be seen.
    pMine->m_bLocalControl = FALSE;
    // The character is entered in both arrays under the same number, and that number is also its
    // place in the table of controlling players below.
    Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = pMine->m_id;
    Game().m_aCharacters[1] = Game().m_aCharacterPortraits[1] = pTheirs->m_id;
    Game().m_cMultiplayerSettings.m_pnCharacterControlledByPlayer[0] = HOST;
    Game().m_cMultiplayerSettings.m_pnCharacterControlledByPlayer[1] = CLIENT;

    EXPECT_TRUE(Map().ChangeControlOnLoadGame());
    // An object that is nobody's character goes to the host.
    EXPECT_EQ(pChest->m_remotePlayerID, HOST);
    EXPECT_EQ(pMine->m_remotePlayerID, HOST);
    EXPECT_TRUE(pMine->m_bLocalControl);
    EXPECT_EQ(pTheirs->m_remotePlayerID, CLIENT);
    EXPECT_FALSE(pTheirs->m_bLocalControl);
    // The client's pair uses the host's own id for the object, since in a loaded game no separate
    // id from the client exists yet.
    EXPECT_EQ(Local(CLIENT, pTheirs->m_id), pTheirs->m_id);

    OpenSession(CLIENT, FALSE);
    // Handing out control is left to the host here too; a client gets FALSE, as it does for an
    // area.
    EXPECT_FALSE(Map().ChangeControlOnLoadGame());
}

}  // namespace
