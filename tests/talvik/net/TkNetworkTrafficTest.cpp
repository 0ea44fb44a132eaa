// The sample data builder's multiplayer traffic (the fuzz targets' seeds)
// read back by the network object and the session service: what the builder
// writes is what a peer would send.
#include <filesystem>

#include "JsonLibrary.h"

#include "BuildContext.h"
#include "NetTestSupport.h"
#include "NetTrafficWriter.h"
#include "WinSessionWire.h"

namespace {

// Has the builder write its multiplayer traffic in one of four forms, then checks that the network
// code reads it back as the expected messages. Write produces a form as a file in a temporary
// folder and returns its bytes. The "frames" and "copies" forms are cut up by Records and
// delivered to a network object, while the "compressed" and "control" forms go whole to their
// decoders. The folder lasts for one test and is removed in TearDown.
class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sOut = std::filesystem::temp_directory_path() /
                 ("qvtraffic" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    void TearDown() override { std::filesystem::remove_all(m_sOut); }

    std::vector<uint8_t> Write(const char* szForm) {
        CBuildContext cContext(std::filesystem::path(QV_SOURCE_DIR) / "data", m_sOut);
        nlohmann::json cEntry = {
            {"kind", "nettraffic"}, {"source", "net/traffic.json"}, {"target", "T.bin"}, {"form", szForm}};
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value; after a failure the test goes on with whatever was read.
        EXPECT_TRUE(CNetTrafficWriter::WriteFromManifest(cContext, cEntry));
        std::vector<uint8_t> a;
        EXPECT_TRUE(ReadWholeFile(m_sOut / "T.bin", a));
        return a;
    }
    // The records, each behind its 16-bit length.
    static std::vector<std::vector<BYTE>> Records(const std::vector<uint8_t>& a) {
        std::vector<std::vector<BYTE>> aRecords;
        for (size_t nAt = 0; nAt + 2 <= a.size();) {
            // Low byte first: 0x17 0x00 gives a record of 23 bytes.
            size_t n = a[nAt] | a[nAt + 1] << 8;
            nAt += 2;
            aRecords.emplace_back(a.begin() + static_cast<std::ptrdiff_t>(nAt),
                                  a.begin() + static_cast<std::ptrdiff_t>(nAt + n));
            nAt += n;
        }
        return aRecords;
    }

    std::filesystem::path m_sOut;
};

TEST_F(TrafficTest, TheFramesAndCopiesGiveBackTheMessagesOfTheSource) {
    for (const char* szForm : {"frames", "copies"}) {
        SCOPED_TRACE(szForm);
        CNetTestApp app;
        CNetwork& net = app.cNetwork;
        net.m_bSessionOpen = TRUE;
        net.ResetPlayers();
        net.m_idLocalPlayer = 50;
        ASSERT_TRUE(net.AddPlayer(50, "Me", TRUE, TRUE));
        ASSERT_TRUE(net.AddPlayer(60, "Peer", FALSE, TRUE));
        WORD nSequence = 0;
        for (std::vector<BYTE>& aRecord : Records(Write(szForm))) {
            // Only "copies" starts with 'c'. Its records are bare messages, so each is wrapped in
            // a data frame here, numbered from 0 again for each form; those of "frames" are
            // delivered as written.
            if (szForm[0] == 'c') aRecord = MakeFrame(net, CNetworkWindow::FRAME_DATA, nSequence++, 0xFFFF, aRecord);
            net.DeliverFrame(60, aRecord);
        }
        std::vector<std::vector<BYTE>> aGot;
        SFetched f;
        while (FetchOne(net, f)) aGot.push_back(f.aData);
        std::vector<size_t> aSizes;
        for (const std::vector<BYTE>& a : aGot) aSizes.push_back(a.size());
        EXPECT_EQ(aSizes, (std::vector<size_t>{23, 3003, 26, 2203, 127, 128, 200}));
        ASSERT_EQ(aGot.size(), 7u);
        // The literal is split because a hex escape takes every hex digit after it: unsplit, the
        // C, A and a would join the \xFF.
        EXPECT_EQ(aGot[0], Bytes("\xFF"
                                 "CAa short state change"));
        EXPECT_EQ(aGot[2], Bytes("plain chat between players"));
    }
}

TEST_F(TrafficTest, TheCompressedFormExpandsAndTheControlMessagesRead) {
    std::vector<uint8_t> a = Write("compressed");
    DWORD n = static_cast<DWORD>(a.size());
    // n goes in as the compressed size and comes back as the expanded one; the caller frees the
    // buffer with delete[].
    BYTE* p = CNetwork::UncompressMessage(a.data(), n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(n, 3003u);
    delete[] p;

    a = Write("control");
    std::vector<int> aTypes;
    // Control messages stand back to back with no length before them, so the decoder's nTaken is
    // what finds the next one.
    for (size_t nAt = 0; nAt < a.size();) {
        SWireControl m;
        size_t nTaken = 0;
        ASSERT_EQ(WireDecodeControl(a.data() + nAt, a.size() - nAt, m, nTaken), WIRE_PARSE_OK);
        aTypes.push_back(m.nType);
        nAt += nTaken;
    }
    EXPECT_EQ(aTypes, (std::vector<int>{WIRE_CHALLENGE, WIRE_JOIN, WIRE_JOINED, WIRE_PLAYERCREATED, WIRE_ADDPLAYER,
                                        WIRE_REMOVEPLAYER, WIRE_SESSIONDESC}));
}

}  // namespace
