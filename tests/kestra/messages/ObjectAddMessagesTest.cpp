// Objects another machine created at run time ('O' 'A'): the copy is built
// once, in the area named, mapped to its creator; bodies that lie in their
// sizes, names or creator are refused.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BitmapWriter.h"
#include "CreatureWriter.h"
#include "MessagesTestSupport.h"
#include "areas/AreaFileRecords.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

// Feeds hand-built creature and container announcements to a client through Deliver, then looks
// for the result in two places: the remote-object map and the lists of area AR0100. SetUp puts a
// creature file in a listed folder, gets the area and opens the session, so a test only has to
// build a packet and send it. Creature supplies the data part of a creature's packet, and
// Announcement puts the creator, number, type and size in front. A refused packet must leave no
// object in the area and no entry in the map.
class ObjectAddTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        // The file itself says allegiance 255, while the tests announce 3, 4 or 255. A sprite that
        // ends up with 3 therefore took it from the packet and not from its file.
        const std::vector<BYTE> a = CreatureFile({{"allegiance", 255}, {"hitPoints", 8}});
        ASSERT_FALSE(a.empty());
        std::filesystem::create_directories(PathOf("maps"));
        WriteFile("maps/KITTEN.CRE", std::string(a.begin(), a.end()));
        // The folder is listed only once the creature file is in it; the announcements name KITTEN
        // by resource name, not by path.
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("maps").c_str()), TRUE));
        m_pArea = TheArea("AR0100");
        // The local player sits in slot 1 and the host in slot 0, so Deliver(0, ...) is the host
        // speaking and Deliver(2, ...) another guest.
        OpenSession(1, 0);
        MakeReady(IdOf(1));
    }
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        MessagesTest::TearDown();
    }
    // Appends one length byte and then the letters, with no terminator. Nothing is checked here,
    // so a test can send an empty, overlong or path-like name.
    static void Name(std::vector<BYTE>& a, const std::string& s) {
        a.push_back(static_cast<BYTE>(s.size()));
        a.insert(a.end(), s.begin(), s.end());
    }
    // Body layout: creator (4 bytes), the creator's number for the object (4), type (1), data size
    // (4), data. nSizeChange alters only the size that is stated, never the bytes sent: 23 bytes
    // of data with -1 are announced as 22.
    static std::vector<BYTE> Announcement(DWORD nCreator, DWORD nRemote, BYTE nType, const std::vector<BYTE>& aData,
                                          int nSizeChange = 0) {
        std::vector<BYTE> a;
        Put32(a, nCreator);
        Put32(a, nRemote);
        a.push_back(nType);
        Put32(a, static_cast<DWORD>(static_cast<int>(aData.size()) + nSizeChange));
        a.insert(a.end(), aData.begin(), aData.end());
        return Packet('O', 'A', a);
    }
    // Data of a sprite: creature name, area name, x 200, y 150 and one allegiance byte. KITTEN in
    // AR0100 comes to 7 + 7 + 4 + 4 + 1 = 23 bytes.
    static std::vector<BYTE> Creature(const std::string& sName, const std::string& sArea, BYTE nAllegiance) {
        std::vector<BYTE> a;
        Name(a, sName);
        Name(a, sArea);
        Put32(a, 200);
        Put32(a, 150);
        a.push_back(nAllegiance);
        return a;
    }
    // Gives the local index for a creator's object. Find's result is dropped: n starts as
    // INVALID_INDEX, and the tests read that value as "not mapped".
    LONG Mapped(DWORD nCreator, LONG nRemote) {
        LONG n = CGameObjectArray::INVALID_INDEX;
        Game()->m_cRemoteObjectArray.Find(static_cast<LONG>(nCreator), nRemote, &n);
        return n;
    }
    // Adds up the front and back lists together with their add lists, so an object still waiting
    // in an add list is counted too.
    INT_PTR InArea() {
        return m_pArea->m_lVertSort[CGameObject::LIST_FRONT].GetCount() +
               m_pArea->m_lVertSortAdd[CGameObject::LIST_FRONT].GetCount() +
               m_pArea->m_lVertSort[CGameObject::LIST_BACK].GetCount() +
               m_pArea->m_lVertSortAdd[CGameObject::LIST_BACK].GetCount();
    }
    CGameArea* m_pArea = nullptr;
};

TEST_F(ObjectAddTest, ACreatureAnnouncedTwiceIsBuiltOnceAndAFamiliarJoins) {
    const std::vector<BYTE> a = Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, Creature("KITTEN", "AR0100", 3));
    Deliver(0, a);
    const LONG nId = Mapped(IdOf(0), 5);
    ASSERT_NE(nId, CGameObjectArray::INVALID_INDEX);
    const INT_PTR nObjects = InArea();
    EXPECT_EQ(nObjects, 1);
    // The same creator and number again: the second packet must neither add an object nor move the
    // mapping to a new index.
    Deliver(0, a);
    EXPECT_EQ(InArea(), nObjects) << "one copy";
    EXPECT_EQ(Mapped(IdOf(0), 5), nId);
    CGameObject* p = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);
    Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    auto* pSprite = static_cast<CGameSprite*>(p);
    EXPECT_EQ(pSprite->m_pArea, m_pArea);
    EXPECT_EQ(pSprite->m_remotePlayerID, static_cast<LONG>(IdOf(0)));
    EXPECT_EQ(pSprite->m_remoteObjectID, 5);
    EXPECT_EQ(pSprite->m_liveType.m_nEA, 3);
    EXPECT_TRUE(Game()->IsFamiliar(nId)) << "allegiance 3 makes a familiar";
    // Another allegiance of the party's side is an ally; beyond it neither.
    Deliver(2, Announcement(IdOf(2), 6, CGameObject::TYPE_SPRITE, Creature("KITTEN", "AR0100", 4)));
    EXPECT_TRUE(Game()->IsAlly(Mapped(IdOf(2), 6)));
    Deliver(2, Announcement(IdOf(2), 7, CGameObject::TYPE_SPRITE, Creature("KITTEN", "AR0100", 255)));
    const LONG nEnemy = Mapped(IdOf(2), 7);
    // Without this check the next expectation could pass simply because nothing was built.
    ASSERT_NE(nEnemy, CGameObjectArray::INVALID_INDEX);
    EXPECT_FALSE(Game()->IsAlly(nEnemy) || Game()->IsFamiliar(nEnemy));
}

// The creator's id used to be taken from the body; an announcement in
// another player's name is refused like one whose sizes or names lie.
TEST_F(ObjectAddTest, AnAnnouncementThatLiesIsRefused) {
    const std::vector<BYTE> aGood = Creature("KITTEN", "AR0100", 3);
    std::vector<BYTE> aLong = aGood;
    aLong.push_back(0);
    struct SCase {
        const char* szWhat;
        int nSlot;
        std::vector<BYTE> aPacket;
    };
    // Each sprite case spoils one thing in an otherwise good packet. In the first the body is
    // sound, but slot 2 sends it in the name of slot 0's player.
    const SCase aCases[] = {
        {"another creator", 2, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, aGood)},
        {"an area not loaded", 0, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, Creature("KITTEN", "AR9999", 3))},
        {"no such creature", 0, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, Creature("NOSUCH", "AR0100", 3))},
        {"an empty name", 0, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, Creature("", "AR0100", 3))},
        {"a long name", 0, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, Creature("KITTENKIT", "AR0100", 3))},
        {"a name with a path", 0, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, Creature("..\\KIT", "AR0100", 3))},
        {"a size too large", 0, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, aGood, 1)},
        {"a size too small", 0, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, aGood, -1)},
        {"data left over", 0, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, aLong)},
        {"another type", 0, Announcement(IdOf(0), 5, 0x10, aGood)},
        {"a container's data short", 0, Announcement(IdOf(0), 5, CGameObject::TYPE_CONTAINER, aGood)},
        {"a header cut", 0, Packet('O', 'A', {100, 0, 0, 0, 5})},
    };
    for (const SCase& c : aCases) {
        // The area is counted after each packet, so a failure names its case; the single map check
        // after the loop is enough because the full announcements all use number 5.
        Deliver(c.nSlot, c.aPacket);
        EXPECT_EQ(InArea(), 0) << c.szWhat;
    }
    EXPECT_EQ(Mapped(IdOf(0), 5), CGameObjectArray::INVALID_INDEX);
}

// A creature announced where another already stands takes the nearest
// open square instead of standing in it.
TEST_F(ObjectAddTest, ACreatureAnnouncedOnAnotherStandsOnTheNearestOpenSquare) {
    // An open room of 40 by 40 squares, walls round it.
    nlohmann::json cMap;
    std::vector<std::string> aRows(40, "#" + std::string(38, '.') + "#");
    // The first and last rows become solid wall; the other 38 already have a wall at either end.
    aRows.front() = aRows.back() = std::string(40, '#');
    cMap["width"] = 40;
    cMap["height"] = 40;
    cMap["bits"] = 4;
    cMap["legend"] = {{"#", 0}, {".", 1}};
    cMap["rows"] = aRows;
    SBitmapSource cBitmap;
    std::string sError;
    ASSERT_TRUE(CBitmapWriter::BitmapFromJson(cMap, cBitmap, sError)) << sError;
    const std::vector<uint8_t> aBitmap = CBitmapWriter::WriteBitmap(cBitmap);
    WriteFile("maps/AR0100SR.BMP", std::string(aBitmap.begin(), aBitmap.end()));
    // The bitmap was written after SetUp listed the folder, so the folder is listed again before
    // LoadMaps asks for it.
    Relist("maps");
    ASSERT_TRUE(m_pArea->LoadMaps(CResRef("AR0100")));
    // Looks up the object slot 0's player announced under a number, or gives nullptr if it has
    // none; both results are asserted before their positions are read.
    auto standing = [&](LONG nRemote) -> CGameObject* {
        const LONG nId = Mapped(IdOf(0), nRemote);
        CGameObject* p = nullptr;
        if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return p;
    };
    // Both at (200, 150): square (12, 12).
    Deliver(0, Announcement(IdOf(0), 5, CGameObject::TYPE_SPRITE, Creature("KITTEN", "AR0100", 255)));
    // Number 6 makes this a second object; number 5 again would count as a repeat and build
    // nothing.
    Deliver(0, Announcement(IdOf(0), 6, CGameObject::TYPE_SPRITE, Creature("KITTEN", "AR0100", 255)));
    CGameObject* pFirst = standing(5);
    CGameObject* pSecond = standing(6);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // A square is 16 by 12 points, and the division drops the rest: 200 / 16 and 150 / 12 both
    // give 12.
    const POINT ptFirst = {pFirst->m_pos.x / 16, pFirst->m_pos.y / 12};
    const POINT ptSecond = {pSecond->m_pos.x / 16, pSecond->m_pos.y / 12};
    EXPECT_EQ(ptFirst.x, 12);
    EXPECT_EQ(ptFirst.y, 12);
    // The squares round the first are its room: the nearest open ones are
    // two squares off.
    EXPECT_EQ(std::max(std::abs(ptSecond.x - 12), std::abs(ptSecond.y - 12)), 2) << "not on the first";
}

TEST_F(ObjectAddTest, AContainerIsBuiltInItsAreaFromItsRecord) {
    std::vector<BYTE> aData;
    Name(aData, "AR0100");
    // Four zero bytes stand between the area name and the record: a container without items.
    aData.insert(aData.end(), {0, 0, 0, 0});
    // The record starts zeroed, so the four letters copied into the name are followed by zeros.
    CAreaFileContainer cRecord{};
    memcpy(cRecord.m_name, "Pile", 4);
    cRecord.m_posX = 300;
    cRecord.m_posY = 200;
    const BYTE* p = reinterpret_cast<const BYTE*>(&cRecord);
    aData.insert(aData.end(), p, p + sizeof(cRecord));
    Deliver(0, Announcement(IdOf(0), 9, CGameObject::TYPE_CONTAINER, aData));
    const LONG nId = Mapped(IdOf(0), 9);
    ASSERT_NE(nId, CGameObjectArray::INVALID_INDEX);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject),
              CGameObjectArray::SUCCESS);
    Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    EXPECT_EQ(pObject->GetObjectType(), CGameObject::TYPE_CONTAINER);
    EXPECT_EQ(pObject->m_pArea, m_pArea);
    EXPECT_EQ(pObject->m_remotePlayerID, static_cast<LONG>(IdOf(0)));
    // Items counted past the body are refused.
    aData[1 + 6 + 2] = 1;
    // A new number, 10, is used because 9 is already mapped and would hide whether this packet was
    // refused.
    Deliver(0, Announcement(IdOf(0), 10, CGameObject::TYPE_CONTAINER, aData));
    EXPECT_EQ(Mapped(IdOf(0), 10), CGameObjectArray::INVALID_INDEX);
}

}  // namespace
