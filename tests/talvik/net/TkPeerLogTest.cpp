// The log of what peers cause: a cause is written once per peer and then
// counted, at most a line a minute; a peer writes at most 20 lines a minute
// over all its causes, the rest counted in one line once the minute is over;
// causes past the remembered ones are counted under a line of their own; one
// peer's lines never use up another's; a new player in a slot starts afresh;
// refusals past the limit within a minute are told once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "WinDebug.h"
#include "net/TkPeerLog.h"

namespace {

ULONGLONG s_nNow = 0;
ULONGLONG Clock() { return s_nNow; }

class PeerLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hours on from the last case: what an earlier case left to count
        // comes out before this case's log, the counts its lines left out
        // of their minute too.
        CPeerLog::SetClock(Clock);
        for (int i = 0; i < 3; i++) {
            s_nNow += 3600000;
            CPeerLog::Flush();
        }
        char szTemplate[] = "/tmp/qvpeerlogXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sFolder = szTemplate;
        m_sLog = m_sFolder + "/test.log";
        PlatformSetLogFile(m_sLog.c_str());
    }
    void TearDown() override {
        PlatformSetLogFile(nullptr);
        CPeerLog::SetClock(nullptr);
        std::filesystem::remove_all(m_sFolder);
    }
    // An empty log for the next part of a case.
    void NewLog() {
        PlatformSetLogFile(nullptr);
        std::filesystem::remove(m_sLog);
        PlatformSetLogFile(m_sLog.c_str());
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

// The minute's counts of a peer's causes come in the order of the last lines
// they name, whatever the order the causes first came in: a creature put at
// a place on its way and then stopping at the end of its walk reads, from
// the counts, as ending where it stopped.
TEST_F(PeerLogTest, ThePeersCountsComeInTheOrderOfTheirLastLines) {
    auto Walk = [](int n) { CPeerLog::LogOfKind(5, 505, 1, "Guard stops walking at %d", n); };
    auto Put = [](int n) { CPeerLog::LogOfKind(5, 505, 1, "Guard put at %d", n); };
    Walk(1);
    Put(2);
    Put(3);
    Walk(4);
    s_nNow += 60000;
    CPeerLog::Flush();
    auto a = Lines("Guard ");
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[2], "Player slot 5: 1 more lines like this in the last minute: Guard put at 3");
    EXPECT_EQ(a[3], "Player slot 5: 1 more lines like this in the last minute: Guard stops walking at 4");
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

// The accounts of a player in a slot and of the senders without one, each
// with the start of its count lines.
struct SAccount {
    int nSlot;
    DWORD nId;
    const char* szPrefix;
};

// The number a count line gives ("...: 15 more lines ..."); -1 for none.
long CountOf(const std::string& sLine) {
    const size_t nMore = sLine.find(" more lines");
    if (nMore == std::string::npos) return -1;
    const size_t nStart = sLine.rfind(' ', nMore - 1);
    return std::strtol(sLine.c_str() + (nStart == std::string::npos ? 0 : nStart + 1), nullptr, 10);
}

TEST_F(PeerLogTest, APeerWritesTwentyLinesAMinuteThenOneCountOfTheRest) {
    const SAccount aAccounts[] = {{3, 803, "Player slot 3: "}, {CPeerLog::SLOT_NONE, 903, "Players not in the game: "}};
    for (const SAccount& a : aAccounts) {
        SCOPED_TRACE(a.szPrefix);
        const std::string sFold = std::string(a.szPrefix) + "15 more lines were left out, past 20 lines in a minute";
        // Thirty things, each a cause of its own, and the first again.
        for (DWORD nThing = 0; nThing < 30; nThing++) {
            CPeerLog::LogOfKind(a.nSlot, a.nId, nThing, "Thing %u moved by the test", static_cast<unsigned>(nThing));
        }
        for (int i = 0; i < 5; i++) CPeerLog::LogOfKind(a.nSlot, a.nId, 0, "Thing %u moved by the test", 0u);
        EXPECT_EQ(Lines("moved by the test").size(), CPeerLog::LINES_PER_MINUTE);
        s_nNow += CPeerLog::COUNT_INTERVAL_MS - 1;
        CPeerLog::Flush();
        EXPECT_TRUE(Lines("left out").empty()) << "the count before the minute is over";
        s_nNow += 1;
        CPeerLog::Flush();
        CPeerLog::Flush();
        ASSERT_EQ(Lines("left out").size(), 1u);
        EXPECT_EQ(Lines("left out")[0], sFold);
        // A new minute, a new budget: the things left out are written whole
        // now, as far as it goes; the first thing's lines were among those
        // left out, not counted under its line.
        for (DWORD nThing = 20; nThing < 45; nThing++) {
            CPeerLog::LogOfKind(a.nSlot, a.nId, nThing, "Thing %u moved by the test", static_cast<unsigned>(nThing));
        }
        EXPECT_EQ(Lines("moved by the test").size(), 2 * CPeerLog::LINES_PER_MINUTE);
        EXPECT_EQ(Lines("moved by the test").back(), "Thing 39 moved by the test");
        s_nNow += CPeerLog::COUNT_INTERVAL_MS;
        CPeerLog::Flush();
        ASSERT_EQ(Lines("left out").size(), 2u);
        EXPECT_EQ(Lines("left out")[1], std::string(a.szPrefix) + "5 more lines were left out, past 20 lines in a minute");
        EXPECT_TRUE(Lines("like this").empty());
        // Nothing new: no line.
        s_nNow += 5 * CPeerLog::COUNT_INTERVAL_MS;
        CPeerLog::Flush();
        EXPECT_EQ(Lines("left out").size(), 2u);
        EXPECT_EQ(Lines("moved by the test").size(), 2 * CPeerLog::LINES_PER_MINUTE);
        NewLog();
    }
}

TEST_F(PeerLogTest, AFloodOverManyThingsWritesOneCountAMinuteWithItsTrueNumber) {
    // A hundred things a minute, one each 600 ms, for three minutes, with
    // the counts flushed between them as the game's updates flush them.
    DWORD nThing = 0;
    for (int nMinute = 0; nMinute < 3; nMinute++) {
        for (int i = 0; i < 100; i++, nThing++) {
            CPeerLog::LogOfKind(4, 804, nThing, "Thing %u flooded by the test", static_cast<unsigned>(nThing));
            CPeerLog::Flush();
            s_nNow += 600;
        }
    }
    CPeerLog::Flush();
    EXPECT_EQ(Lines("flooded by the test").size(), 3 * CPeerLog::LINES_PER_MINUTE);
    const std::vector<std::string> aFolds = Lines("left out");
    ASSERT_EQ(aFolds.size(), 3u);
    for (const std::string& s : aFolds) EXPECT_EQ(s, "Player slot 4: 80 more lines were left out, past 20 lines in a minute");
    // Each count follows its minute's lines.
    std::ifstream in(m_sLog);
    std::vector<std::string> aAll;
    for (std::string s; std::getline(in, s);) aAll.push_back(s);
    ASSERT_EQ(aAll.size(), 3 * (CPeerLog::LINES_PER_MINUTE + 1));
    for (size_t i = 0; i < aAll.size(); i++) {
        EXPECT_EQ(aAll[i].find("left out") != std::string::npos, i % 21 == 20) << aAll[i];
    }
}

TEST_F(PeerLogTest, CountLinesTakeFromTheSameTwentyAsWholeLines) {
    // Ten causes, each again three times: counted.
    for (DWORD nThing = 0; nThing < 10; nThing++) {
        for (int i = 0; i < 4; i++) {
            CPeerLog::LogOfKind(5, 805, nThing, "Thing %u counted by the test", static_cast<unsigned>(nThing));
        }
    }
    s_nNow += CPeerLog::COUNT_INTERVAL_MS;
    CPeerLog::Flush();
    ASSERT_EQ(Lines("like this").size(), 10u);
    for (const std::string& s : Lines("like this")) EXPECT_EQ(CountOf(s), 3) << s;
    // Ten count lines this minute leave room for ten whole lines of the
    // fifteen new causes.
    for (DWORD nThing = 10; nThing < 25; nThing++) {
        CPeerLog::LogOfKind(5, 805, nThing, "Thing %u counted by the test", static_cast<unsigned>(nThing));
    }
    EXPECT_EQ(Lines("counted by the test").size(), 30u);
    s_nNow += CPeerLog::COUNT_INTERVAL_MS;
    CPeerLog::Flush();
    ASSERT_EQ(Lines("left out").size(), 1u);
    EXPECT_EQ(CountOf(Lines("left out")[0]), 5);
}

TEST_F(PeerLogTest, CausesPastTheLimitHaveACountOfTheirOwn) {
    const SAccount aAccounts[] = {{1, 811, "Player slot 1: "}, {CPeerLog::SLOT_NONE, 911, "Players not in the game: "}};
    // Formats of their own, as many as a peer could cause and more.
    std::vector<std::string> aFormats;
    for (int i = 0; i < CPeerLog::MAX_CAUSES + 20; i++) aFormats.push_back("Cause " + std::to_string(i) + " (%d)");
    for (const SAccount& a : aAccounts) {
        SCOPED_TRACE(a.szPrefix);
        // The causes remembered, sixteen a minute, within each minute's
        // lines; the last sixteen in the minute of what follows.
        for (int i = 0; i < CPeerLog::MAX_CAUSES; i++) {
            if (i % 16 == 0 && i != 0) s_nNow += CPeerLog::COUNT_INTERVAL_MS;
            CPeerLog::LogOfKind(a.nSlot, a.nId, 0, aFormats[i].c_str(), 0);
        }
        EXPECT_EQ(Lines("Cause ").size(), static_cast<size_t>(CPeerLog::MAX_CAUSES));
        // The first cause past them is told at once, under a line that says
        // what it counts.
        CPeerLog::LogOfKind(a.nSlot, a.nId, 0, aFormats[CPeerLog::MAX_CAUSES].c_str(), 1);
        auto aOthers = Lines("past the first");
        ASSERT_EQ(aOthers.size(), 1u);
        EXPECT_EQ(aOthers[0], std::string(a.szPrefix) + "1 more lines of causes past the first 64 in the last minute; "
                                                        "the last of them: Cause 64 (1)");
        // The rest of them, the last remembered cause and another one again.
        for (int i = CPeerLog::MAX_CAUSES + 1; i < CPeerLog::MAX_CAUSES + 20; i++) {
            CPeerLog::LogOfKind(a.nSlot, a.nId, 0, aFormats[i].c_str(), 2);
        }
        for (int i = 0; i < 2; i++) CPeerLog::LogOfKind(a.nSlot, a.nId, 0, aFormats[CPeerLog::MAX_CAUSES - 1].c_str(), 3);
        for (int i = 0; i < 3; i++) CPeerLog::LogOfKind(a.nSlot, a.nId, 0, aFormats[50].c_str(), 4);
        s_nNow += CPeerLog::COUNT_INTERVAL_MS;
        CPeerLog::Flush();
        // Every count stands under its own cause's text and is true of it,
        // in the order of their last lines.
        auto aCounts = Lines("like this");
        ASSERT_EQ(aCounts.size(), 2u);
        EXPECT_EQ(aCounts[0], std::string(a.szPrefix) + "2 more lines like this in the last minute: Cause 63 (3)");
        EXPECT_EQ(aCounts[1], std::string(a.szPrefix) + "3 more lines like this in the last minute: Cause 50 (4)");
        aOthers = Lines("past the first");
        ASSERT_EQ(aOthers.size(), 2u);
        EXPECT_EQ(aOthers[1], std::string(a.szPrefix) + "19 more lines of causes past the first 64 in the last minute; "
                                                        "the last of them: Cause 83 (2)");
        EXPECT_EQ(Lines("Cause ").size(), static_cast<size_t>(CPeerLog::MAX_CAUSES) + 4);
        NewLog();
    }
}

// Floods of many kinds, each line a step of the injected clock on from the
// last, the counts flushed between them as the game's updates flush them:
// within no minute does the peer write more than its twenty lines and one
// count of what it left out, and the numbers of all lines written whole or
// counted add up to the lines it caused.
TEST_F(PeerLogTest, NoFloodPassesTwentyLinesAndOneCountAMinuteNorLosesALine) {
    struct {
        const char* szCase;
        DWORD nCauses;   // distinct kinds, taken in turn
        DWORD nLines;    // lines in all
        ULONGLONG nStep; // ms between lines
        BOOL bEach;      // lines that are each written (a rest's)
        BOOL bWithin;    // nothing is left out
    } aCases[] = {
        {"a hundred causes at once", 100, 100, 0, FALSE, FALSE},
        {"two hundred causes over three minutes", 200, 600, 300, FALSE, FALSE},
        {"ten causes again and again", 10, 500, 100, FALSE, TRUE},
        {"one cause, a line a second", 1, 300, 1000, FALSE, TRUE},
        {"rests of six members at the allowed rate", 1, 24 * 7 * 3, 2500 / 7, TRUE, FALSE},
        {"sixty causes, one each 3.1 s", 60, 60, 3100, FALSE, TRUE},
        {"rests of two members, a line each 3 s", 1, 3 * 20, 3000, TRUE, TRUE},
    };
    DWORD nPlayer = 820;
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        NewLog();
        nPlayer++;
        std::vector<std::string> aFormats;
        for (DWORD i = 0; i < 80; i++) aFormats.push_back("Flood " + std::to_string(i) + " of the test (%u)");
        const ULONGLONG nStart = s_nNow;
        std::vector<size_t> aByMinute;
        auto Seen = [&]() {
            std::ifstream in(m_sLog);
            size_t n = 0;
            for (std::string s; std::getline(in, s);) n++;
            return n;
        };
        {
            CPeerLog::CScope cServing(3, nPlayer);
            for (DWORD i = 0; i < c.nLines; i++) {
                const DWORD nCause = i % c.nCauses;
                if (c.bEach) {
                    PeerLogEach("Flood of the test: member %u rests", static_cast<unsigned>(i % 7));
                } else {
                    // Causes past the formats are kinds of one format.
                    const char* fmt = aFormats[nCause % aFormats.size()].c_str();
                    CPeerLog::LogOfKind(3, nPlayer, nCause / aFormats.size(), fmt, static_cast<unsigned>(i));
                }
                CPeerLog::Flush();
                const ULONGLONG nNext = s_nNow + c.nStep;
                while ((nNext - nStart) / CPeerLog::COUNT_INTERVAL_MS > aByMinute.size()) aByMinute.push_back(Seen());
                s_nNow = nNext;
            }
        }
        // Every count comes out in the minutes after.
        aByMinute.push_back(Seen());
        for (int i = 0; i < 3; i++) {
            s_nNow += CPeerLog::COUNT_INTERVAL_MS;
            CPeerLog::Flush();
            aByMinute.push_back(Seen());
        }
        size_t nBefore = 0;
        for (size_t n : aByMinute) {
            EXPECT_LE(n - nBefore, CPeerLog::LINES_PER_MINUTE + 1);
            nBefore = n;
        }
        std::ifstream in(m_sLog);
        long nAccounted = 0;
        int nFolds = 0;
        for (std::string s; std::getline(in, s);) {
            const long nCount = CountOf(s);
            if (nCount < 0) {
                nAccounted++;
                continue;
            }
            EXPECT_GT(nCount, 0) << s;
            nAccounted += nCount;
            if (s.find("left out") != std::string::npos) {
                nFolds++;
                EXPECT_EQ(s, "Player slot 3: " + std::to_string(nCount) +
                                 " more lines were left out, past 20 lines in a minute");
            } else if (s.find("past the first") == std::string::npos) {
                // A count stands under the text of its own cause.
                const size_t nText = s.find("in the last minute: ");
                ASSERT_NE(nText, std::string::npos) << s;
                EXPECT_EQ(s.compare(nText + 20, 6, "Flood "), 0) << s;
            }
        }
        EXPECT_EQ(nAccounted, static_cast<long>(c.nLines));
        EXPECT_EQ(nFolds == 0, c.bWithin != FALSE);
    }
}

// Threads serving one peer at once share its twenty lines and its count,
// while another thread writes the counts that are due.
TEST_F(PeerLogTest, ThreadsOfOnePeerShareItsLinesAndItsCount) {
    constexpr int THREADS = 4;
    constexpr DWORD LINES = 50;
    std::vector<std::thread> aThreads;
    for (int t = 0; t < THREADS; t++) {
        aThreads.emplace_back([t] {
            CPeerLog::CScope cServing(2, 812);
            for (DWORD i = 0; i < LINES; i++) {
                PeerLogOfKind(static_cast<DWORD>(t) * LINES + i, "Thing %d-%u raced by the test", t,
                              static_cast<unsigned>(i));
            }
        });
    }
    aThreads.emplace_back([] {
        for (int i = 0; i < 200; i++) CPeerLog::Flush();
    });
    for (std::thread& t : aThreads) t.join();
    EXPECT_EQ(Lines("raced by the test").size(), CPeerLog::LINES_PER_MINUTE);
    s_nNow += CPeerLog::COUNT_INTERVAL_MS;
    CPeerLog::Flush();
    ASSERT_EQ(Lines("left out").size(), 1u);
    EXPECT_EQ(CountOf(Lines("left out")[0]), static_cast<long>(THREADS * LINES - CPeerLog::LINES_PER_MINUTE));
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
