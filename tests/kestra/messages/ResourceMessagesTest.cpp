// The resource transfers as a client and the host check them: names that
// become file names, replies without a demand, returned stores and world
// maps from players who never demanded them, and areas loaded everywhere.
#include <filesystem>
#include "JsonLibrary.h"
#include <string>

#include "MessagesTestSupport.h"
#include "StoreWriter.h"
#include "creatures/Store.h"
#include "game/VntGame.h"
#include "res/TkDimm.h"

namespace {

class ResourceMessagesTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        CKeyTable& cKeys = m_pApp->cDimm.m_cKeyTable;
        ASSERT_TRUE(cKeys.AddKey(CResRef("AR0100"), 1010, 0));
        ASSERT_TRUE(cKeys.AddKey(CResRef("STO0101"), 1014, 0));
        ASSERT_TRUE(cKeys.AddKey(CResRef("WORLDMAP"), 1015, 0));
        std::filesystem::create_directories(PathOf("temp"));
        std::filesystem::create_directories(PathOf("mpsave/default"));
    }
    // An 'R' 'R' or 'R' 'C' packet: the name's length, the name, the type,
    // the data size as given and the data.
    static std::vector<BYTE> Transfer(BYTE nSecond, const std::string& sName, DWORD nType, const std::string& sData,
                                      DWORD nStatedSize) {
        std::vector<BYTE> a{static_cast<BYTE>(sName.size())};
        a.insert(a.end(), sName.begin(), sName.end());
        Put32(a, nType);
        Put32(a, nStatedSize);
        a.insert(a.end(), sData.begin(), sData.end());
        return Packet('R', nSecond, a);
    }
    static std::vector<BYTE> Transfer(BYTE nSecond, const std::string& sName, DWORD nType, const std::string& sData) {
        return Transfer(nSecond, sName, nType, sData, static_cast<DWORD>(sData.size()));
    }
    // A session with this machine at nLocal, ready (the dispatcher serves
    // these pairs only then).
    void Open(int nLocal) {
        OpenSession(nLocal, 0);
        MakeReady(IdOf(nLocal));
    }
    void Demand(LONG nType, const char* szName) {
        Layer().m_lResourceDemands.push_back(CKestraMessage::SResourceDemand{nType, szName, 0});
    }
    // Every file of the folder, as the test sees the program folder.
    std::vector<std::string> FilesIn(const std::string& sFolder) {
        std::vector<std::string> a;
        for (const auto& e : std::filesystem::recursive_directory_iterator(PathOf(sFolder))) {
            if (e.is_regular_file()) a.push_back(e.path().filename().string());
        }
        return a;
    }
};

TEST(ResourceNameTest, OnlyShortPlainNamesAreResourceNames) {
    struct Case {
        const char* szName;
        BOOL bName;
    };
    const Case aCases[] = {
        {"AR0100", TRUE},  {"WORLDMAP", TRUE},  {"sto_01#", TRUE}, {"", FALSE},        {"WORLDMAPS", FALSE},
        {"..", FALSE},     {"A/B", FALSE},      {"A\\B", FALSE},   {"C:", FALSE},       {"A.B", FALSE},
        {"A B", FALSE},    {"hd0:x", FALSE},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(CKestraMessage::IsResourceName(reinterpret_cast<const BYTE*>(c.szName),
                                                 static_cast<DWORD>(strlen(c.szName))),
                  c.bName);
    }
    const BYTE aZero[] = {'A', 0, 'B'};
    EXPECT_FALSE(CKestraMessage::IsResourceName(aZero, 3));
}

TEST_F(ResourceMessagesTest, AReplyIsWrittenOnlyForAnOutstandingDemandOfItsTypeAndName) {
    Open(1);  // a client; the host at slot 0
    // Nothing demanded: nothing written.
    Deliver(0, Transfer('R', "AR0100", 1010, "AREA"));
    EXPECT_TRUE(FilesIn("temp").empty());
    // A demand of another type does not let it in either.
    Demand(1014, "AR0100");
    Deliver(0, Transfer('R', "AR0100", 1010, "AREA"));
    EXPECT_TRUE(FilesIn("temp").empty());
    Demand(1010, "AR0100");
    Deliver(0, Transfer('R', "ar0100", 1010, "AREA"));
    ASSERT_EQ(FilesIn("temp").size(), 1u);
    EXPECT_EQ(ReadFile("temp/" + FilesIn("temp")[0]), "AREA");
    // The demand is answered: the same reply again writes nothing new.
    ASSERT_EQ(Layer().GetOutstandingResourceDemands(), 1);  // the store demand stays
    std::filesystem::remove_all(PathOf("temp"));
    std::filesystem::create_directories(PathOf("temp"));
    Deliver(0, Transfer('R', "AR0100", 1010, "AREA"));
    EXPECT_TRUE(FilesIn("temp").empty());
}

TEST_F(ResourceMessagesTest, BadNamesAndLyingSizesAreRefusedWhole) {
    Open(1);
    Demand(1010, "AR0100");
    const std::vector<BYTE> aBad[] = {
        Transfer('R', "../../x", 1010, "AREA"),
        Transfer('R', "AR0100.ARE", 1010, "AREA"),
        Transfer('R', "AR\\0100", 1010, "AREA"),
        Transfer('R', "", 1010, "AREA"),
        Transfer('R', "AR0100", 1010, "AREA", 5),           // claims more than it holds
        Transfer('R', "AR0100", 1010, "AREA", 3),           // and less
        Transfer('R', "AR0100", 1010, "AREA", 0xFFFFFFFF),  // far more
        Packet('R', 'R', {6, 'A', 'R'}),                    // cut inside the name
        Packet('R', 'R', {}),
    };
    for (const std::vector<BYTE>& a : aBad) Deliver(0, a);
    EXPECT_TRUE(FilesIn("temp").empty());
    EXPECT_EQ(Layer().GetOutstandingResourceDemands(), 1);
    // A reply from a client's slot is not the host's.
    Deliver(2, Transfer('R', "AR0100", 1010, "AREA"));
    EXPECT_TRUE(FilesIn("temp").empty());
    EXPECT_EQ(Layer().GetOutstandingResourceDemands(), 1);
}

TEST_F(ResourceMessagesTest, TheGameRecordGoesToTheMultiplayerSaveFolderWhenAskedSo) {
    Open(1);
    Game()->m_sSaveGame = "default";
    Layer().m_lResourceDemands.push_back(CKestraMessage::SResourceDemand{1015, "WORLDMAP", 0});
    std::vector<BYTE> a = Transfer('R', "WORLDMAP", 1015, "MAP");
    EXPECT_TRUE(Layer().OnResourceReply(a.data(), static_cast<DWORD>(a.size()), FALSE));
    EXPECT_TRUE(FilesIn("temp").empty());
    ASSERT_EQ(FilesIn("mpsave/default").size(), 1u);
    EXPECT_EQ(ReadFile("mpsave/default/" + FilesIn("mpsave/default")[0]), "MAP");
}

TEST_F(ResourceMessagesTest, AHostTakesBackOnlyWhatAClientDemanded) {
    Open(0);  // this machine hosts
    // Ann never demanded the store: her copy does not overwrite the host's.
    Deliver(1, Transfer('C', "STO0101", 1014, "ANN"));
    EXPECT_TRUE(FilesIn("temp").empty());
    // Bob demanded it (the host answers him whatever it holds).
    Deliver(2, Packet('R', 'D', {0xF6, 0x03, 0, 0, 'S', 'T', 'O', '0', '1', '0', '1'}));
    ASSERT_EQ(Layer().m_lClientResourceDemands.size(), 1u);
    Deliver(1, Transfer('C', "STO0101", 1014, "ANN"));
    EXPECT_TRUE(FilesIn("temp").empty());
    Deliver(2, Transfer('C', "STO0101", 1014, "BOB"));
    ASSERT_EQ(FilesIn("temp").size(), 1u);
    EXPECT_EQ(ReadFile("temp/" + FilesIn("temp")[0]), "BOB");
    // An area is never taken back, demanded or not.
    Deliver(2, Packet('R', 'D', {0xF2, 0x03, 0, 0, 'A', 'R', '0', '1', '0', '0'}));
    Deliver(2, Transfer('C', "AR0100", 1010, "BOB"));
    EXPECT_EQ(FilesIn("temp").size(), 1u);
}

TEST_F(ResourceMessagesTest, AStoreAskedForIsTheHostsWorkingCopyAndTheAskerHoldsADemandOnIt) {
    std::vector<uint8_t> a;
    std::string sError;
    const auto j = nlohmann::json::parse(R"({"type": 0, "stock": [{"item": "TSTONE", "units": 2, "flags": 1}]})");
    ASSERT_TRUE(CStoreWriter::StoreFromJson(j, a, sError)) << sError;
    std::filesystem::create_directories(PathOf("maps"));
    WriteFile("maps/TSHOP.STO", std::string(a.begin(), a.end()));
    ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("maps").c_str()), TRUE));
    ASSERT_TRUE(CStore(CResRef("TSHOP")).GetNumUniqueItems() == 1) << "the store file is found";
    Open(0);
    // The host trades in the store and has sold one of its two stones.
    ASSERT_TRUE(Game()->DemandServerStore(CResRef("TSHOP"), FALSE));
    ASSERT_TRUE(Game()->GetServerStore(CResRef("TSHOP"))->RemoveItem(CResRef("TSTONE"), 1));
    Deliver(2, Packet('R', 'D', {0xF6, 0x03, 0, 0, 'T', 'S', 'H', 'O', 'P'}));
    CStore cSent;
    ASSERT_TRUE(cSent.Unmarshal(CResRef("TSHOP")));
    EXPECT_EQ(cSent.GetItemStock(0), 1u) << "what was sold is not offered again";
    Game()->ReleaseServerStore(CResRef("TSHOP"));  // the host leaves
    EXPECT_NE(Game()->GetServerStore(CResRef("TSHOP")), nullptr) << "Bob still trades on it";
    Game()->ReleaseServerStore(CResRef("TSHOP"));  // Bob's release
    EXPECT_EQ(Game()->GetServerStore(CResRef("TSHOP")), nullptr);
}

TEST_F(ResourceMessagesTest, AHostAnswersNoDemandWithABadName) {
    Open(0);
    const std::string sLong = "STO0101STO0101";
    std::vector<BYTE> a{0xF6, 0x03, 0, 0};
    a.insert(a.end(), sLong.begin(), sLong.end());
    Deliver(2, Packet('R', 'D', a));
    Deliver(2, Packet('R', 'D', {0xF6, 0x03, 0, 0, '.', '.', '\\', 'x'}));
    Deliver(2, Packet('R', 'D', {0xF6, 0x03}));
    EXPECT_TRUE(Layer().m_lClientResourceDemands.empty());
}

TEST_F(ResourceMessagesTest, ALoadRequestForAnotherTypeDoesNothing) {
    Open(1);
    std::vector<BYTE> aBody;
    Put32(aBody, 1014);
    Put32(aBody, 0x101);
    for (char c : std::string("AR0100")) aBody.push_back(static_cast<BYTE>(c));
    Deliver(0, Packet('R', 'S', aBody));
    EXPECT_EQ(Game()->m_bHoldMessages, 0);
    EXPECT_EQ(Game()->GetArea(CResRef("AR0100")), nullptr);
}

// The application notes whether received state messages were held each
// time a loading display was asked for.
class CHoldRecordingApp : public CKestraTalvik {
public:
    void UpdateProgress(BOOL bShow, int, int, int, BOOL, int, BOOL, int, BOOL, BOOL, int) override {
        if (bShow) m_aHeldWhileShown.push_back(GetObjectGame()->m_bHoldMessages);
    }
    std::vector<BYTE> m_aHeldWhileShown;
};

class AreaLoadRequestTest : public ResourceMessagesTest {
protected:
    CKestraTalvik* NewApp() override { return new CHoldRecordingApp(); }
    CHoldRecordingApp& App() { return *static_cast<CHoldRecordingApp*>(m_pApp); }
};

// A player's request to load an area loads it here with the picture of its
// value's low byte and, from bit 8 alone, the display of its own loading;
// state messages that come meanwhile wait for the area.
TEST_F(AreaLoadRequestTest, AnAreaLoadsWithThePictureAndDisplayItsValueNames) {
    Open(0);
    std::vector<BYTE> aBody;
    Put32(aBody, 1010);
    Put32(aBody, 0x305);
    for (char c : std::string("AR0100")) aBody.push_back(static_cast<BYTE>(c));
    Deliver(1, Packet('R', 'S', aBody));
    EXPECT_EQ(Game()->m_nLoadingHint, 5);
    EXPECT_EQ(App().m_aHeldWhileShown, std::vector<BYTE>{1}) << "one loading display, messages held";
    EXPECT_EQ(Game()->m_bHoldMessages, 0);
}

TEST_F(ResourceMessagesTest, AClientSendsNoDemandForANameThatIsNoResourceName) {
    Open(1);
    EXPECT_FALSE(Layer().DemandResourceFromServer("..\\..\\x", 1010, TRUE, FALSE, TRUE));
    EXPECT_FALSE(Layer().DemandResourceFromServer("LONGERTHAN8", 1010, TRUE, FALSE, TRUE));
    EXPECT_EQ(Layer().GetOutstandingResourceDemands(), 0);
}

}  // namespace
