// The log of what peers cause: a cause is written once per peer and then
// counted, at most a line a minute; one peer's lines never use up another's;
// a new player in a slot starts afresh; refusals past the limit within a
// minute are told once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WinDebug.h"
#include "net/TkPeerLog.h"

namespace {

ULONGLONG s_nNow = 0;
ULONGLONG Clock() { return s_nNow; }

class PeerLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/qvpeerlogXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sFolder = szTemplate;
        m_sLog = m_sFolder + "/test.log";
        PlatformSetLogFile(m_sLog.c_str());
        s_nNow = 1000;
        CPeerLog::SetClock(Clock);
    }
    void TearDown() override {
        PlatformSetLogFile(nullptr);
        CPeerLog::SetClock(nullptr);
        std::filesystem::remove_all(m_sFolder);
    }
    std::vector<std::string> Lines(const std::string& sText) {
        std::ifstream in(m_sLog);
        std::vector<std::string> a;
        for (std::string s; std::getline(in, s);) {
            if (s.find(sText) != std::string::npos) a.push_back(s);
        }
        return a;
    }
    std::string m_sFolder;
    std::string m_sLog;
};

// Each test names players of its own: a slot's count starts afresh only
// with a new player in it.
void Bad(int nSlot, DWORD nId, int n) {
    CPeerLog::LogOfKind(nSlot, nId, 0, "Bad message of %d bytes from the test", n);
}

TEST_F(PeerLogTest, ACauseIsWrittenOnceThenCountedAtMostOnceAMinute) {
    for (int i = 0; i < 50; i++) Bad(2, 102, i);
    EXPECT_EQ(Lines("Bad message").size(), 1u);
    EXPECT_EQ(Lines("Bad message")[0], "Bad message of 0 bytes from the test");
    s_nNow += 30000;
    Bad(2, 102, 50);
    CPeerLog::Flush();
    EXPECT_EQ(Lines("Bad message").size(), 1u) << "a count before its minute";
    s_nNow += 30000;
    CPeerLog::Flush();
    auto a = Lines("Bad message");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1], "Player slot 2: 50 more lines like this in the last minute: Bad message of 50 bytes from the test");
    // Nothing new: no line.
    s_nNow += 120000;
    CPeerLog::Flush();
    EXPECT_EQ(Lines("Bad message").size(), 2u);
}

TEST_F(PeerLogTest, EachPeerAndEachNewPlayerInASlotHasItsOwnFirstLine) {
    for (int i = 0; i < 20; i++) Bad(2, 302, i);
    Bad(3, 303, 7);
    EXPECT_EQ(Lines("Bad message").size(), 2u);
    // Another player in slot 2.
    Bad(2, 402, 9);
    EXPECT_EQ(Lines("Bad message").size(), 3u);
    // One format, two kinds: two causes.
    for (DWORD nKind : {57u, 72u, 57u, 72u}) {
        CPeerLog::LogOfKind(2, 402, nKind, "Message %u refused by the test", static_cast<unsigned>(nKind));
    }
    EXPECT_EQ(Lines("refused by the test").size(), 2u);
    // Lines not of a peer are written every time, as the log writes them.
    PeerLog("Own line %d", 1);
    PeerLog("Own line %d", 2);
    EXPECT_EQ(Lines("Own line").size(), 2u);
    {
        CPeerLog::CScope cServing(4, 104);
        PeerLog("Served line %d", 1);
        PeerLog("Served line %d", 2);
    }
    EXPECT_EQ(Lines("Served line").size(), 1u);
    // A line about one of many things: each thing is a cause of its own for
    // the served peer, and the host's own lines are all written.
    {
        CPeerLog::CScope cServing(4, 104);
        for (DWORD nThing : {7u, 9u, 7u, 9u, 7u})
            PeerLogOfKind(nThing, "Thing %u moved", static_cast<unsigned>(nThing));
    }
    EXPECT_EQ(Lines("moved").size(), 2u);
    for (DWORD nThing : {7u, 7u}) PeerLogOfKind(nThing, "Thing %u moved", static_cast<unsigned>(nThing));
    EXPECT_EQ(Lines("moved").size(), 4u);
}

TEST_F(PeerLogTest, CausesPastTheLimitShareOneCount) {
    // Formats of their own, as many as a peer could cause and more.
    std::vector<std::string> aFormats;
    for (int i = 0; i < CPeerLog::MAX_CAUSES + 20; i++) aFormats.push_back("Cause " + std::to_string(i) + " %d");
    for (int nRound = 0; nRound < 3; nRound++) {
        for (const std::string& s : aFormats) CPeerLog::LogOfKind(1, 501, 0, s.c_str(), nRound);
    }
    EXPECT_LE(Lines("Cause ").size(), static_cast<size_t>(CPeerLog::MAX_CAUSES));
}

TEST_F(PeerLogTest, TheRefusalPastTheLimitWithinAMinuteIsToldOnce) {
    int nTold = 0;
    for (DWORD i = 0; i < CPeerLog::REFUSALS_PER_MINUTE + 50; i++) nTold += CPeerLog::CountRefusal(5, 605) ? 1 : 0;
    EXPECT_EQ(nTold, 1);
    // Refusals spread over minutes never reach it.
    nTold = 0;
    for (int nMinute = 0; nMinute < 5; nMinute++) {
        for (DWORD i = 0; i < CPeerLog::REFUSALS_PER_MINUTE; i++) nTold += CPeerLog::CountRefusal(5, 705) ? 1 : 0;
        s_nNow += CPeerLog::COUNT_INTERVAL_MS;
    }
    EXPECT_EQ(nTold, 0);
}

}  // namespace
