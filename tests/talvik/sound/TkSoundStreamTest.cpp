// Stream sources: compressed files with and without a preload block, seeks
// forwards and back, files whose preload or stream lies, raw files under
// the default name predicate, and the read-ahead file layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "AcmEncoder.h"
#include "SongWriter.h"
#include "WinDebug.h"
#include "sound/TkSoundStream.h"

namespace {

// Answers yes whatever the name, so files opened under it go to the decoder. The name itself is
// left unchanged.
BOOL Compressed(char*) { return TRUE; }

// Each test gets a folder of its own and a freshly initialised stream layer. The static helpers
// build the file contents, Write puts them on disk and Read takes the samples back through the
// stream functions.
class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number together with the test's name keeps runs at the same time out of each
        // other's folders.
        m_sFolder =
            std::filesystem::temp_directory_path() / ("qvstream-" + std::to_string(std::random_device()()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_sFolder);
        // The predicate has to be in place before the first streamOpen. A test that wants another
        // one calls streamInit again.
        streamInit(Compressed);
    }
    void TearDown() override {
        streamShutdown();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that can't be removed
        // doesn't fail the test.
        std::filesystem::remove_all(m_sFolder, ec);
    }
    std::string Write(const std::string& sName, const std::vector<uint8_t>& aBytes) {
        std::filesystem::path sPath = m_sFolder / sName;
        // Binary mode keeps the bytes as given. In text mode Windows would write a 10 as 13, 10
        // and shift everything after it. A file of the same name is replaced.
        std::ofstream cOut(sPath, std::ios::binary);
        cOut.write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
        return sPath.string();
    }
    // Runs from -10000 to 9995 in steps of 5 and repeats every 4000 samples, so a read that is off
    // by a few samples shows. Neither fill used below, 0x5555 (21845) or 0x1111 (4369), is a value
    // of the ramp, so preload and decoded samples can't be confused.
    static std::vector<int16_t> Ramp(size_t n) {
        std::vector<int16_t> a(n);
        for (size_t i = 0; i < n; i++) a[i] = static_cast<int16_t>(static_cast<int>(i % 4000) * 5 - 10000);
        return a;
    }
    // A stream without levels, so every decoded sample is exact.
    static std::vector<uint8_t> Stream(const std::vector<int16_t>& aSamples) {
        return CAcmEncoder::Encode(aSamples, 2, 22050, SAcmOptions());
    }
    // Puts a preload block before a stream: four signature bytes, the size with its highest byte
    // first, then the fill. A size of 4096 is written as 0, 0, 16, 0.
    static std::vector<uint8_t> Preloaded(uint32_t nSize, uint8_t nFill, const std::vector<uint8_t>& aStream) {
        std::vector<uint8_t> a = {'S',
                                  'F',
                                  'A',
                                  'D',
                                  static_cast<uint8_t>(nSize >> 24),
                                  static_cast<uint8_t>(nSize >> 16),
                                  static_cast<uint8_t>(nSize >> 8),
                                  static_cast<uint8_t>(nSize)};
        a.insert(a.end(), nSize, nFill);
        a.insert(a.end(), aStream.begin(), aStream.end());
        return a;
    }
    // Takes a count of bytes and returns samples, cut to what was really delivered: 1000 bytes
    // give at most 500 samples. A negative result becomes an empty vector.
    static std::vector<int16_t> Read(int nStream, int nBytes) {
        std::vector<int16_t> a(static_cast<size_t>(nBytes / 2));
        int n = streamRead(nStream, a.data(), nBytes);
        a.resize(static_cast<size_t>(std::max(n, 0) / 2));
        return a;
    }

    std::filesystem::path m_sFolder;
};

TEST_F(StreamTest, APreloadBlockStandsInForTheFirstDecodedBytesAndAddsNone) {
    const std::vector<int16_t> aSamples = Ramp(20000);
    int nStream = streamOpen(Write("PRE.ACM", Preloaded(4096, 0x55, Stream(aSamples))).c_str(), STREAM_OPEN_BINARY);
    ASSERT_GT(nStream, 0);
    // 20000 samples of 2 bytes. The 4096 bytes of preload are not added to the length.
    EXPECT_EQ(streamLength(nStream), 40000);
    std::vector<int16_t> aFirst = Read(nStream, 1000);
    ASSERT_EQ(aFirst.size(), 500u);
    for (int16_t n : aFirst) ASSERT_EQ(n, 0x5555);
    EXPECT_EQ(streamTell(nStream), 1000);
    // The decoder went on underneath: past the preload come the samples at
    // their own places.
    std::vector<int16_t> aNext = Read(nStream, 4000);
    ASSERT_EQ(aNext.size(), 2000u);
    // 1000 of the 4096 preload bytes are gone, and the remaining 3096 are 1548 samples.
    for (size_t i = 0; i < 1548; i++) ASSERT_EQ(aNext[i], 0x5555) << i;
    // This read began at sample 500, so index 1548 is sample 2048, the first one behind the
    // preload (4096 / 2).
    for (size_t i = 1548; i < 2000; i++) ASSERT_EQ(aNext[i], aSamples[500 + i]) << i;
    // To its end and no further.
    std::vector<int16_t> aRest = Read(nStream, 100000);
    // 500 and 2000 samples were read before. Asking for more than is left returns just the rest.
    EXPECT_EQ(aRest.size(), 20000u - 2500u);
    EXPECT_EQ(streamRead(nStream, aRest.data(), 100), 0);
    EXPECT_EQ(streamClose(nStream), 0);
}

TEST_F(StreamTest, SeeksDecodeForwardsOrStartAgainAndStopAtTheEnd) {
    const std::vector<int16_t> aSamples = Ramp(30000);
    // 8 bytes of preload cover the first four samples.
    std::string sPath = Write("SEEK.ACM", Preloaded(8, 0x11, Stream(aSamples)));
    int nStream = streamOpen(sPath.c_str(), STREAM_OPEN_BINARY);
    ASSERT_GT(nStream, 0);
    Read(nStream, 6000);
    // Seeking to where it stands starts again and decodes to the same place.
    EXPECT_EQ(streamSeek(nStream, 6000, 0), 6000);
    std::vector<int16_t> a = Read(nStream, 20);
    EXPECT_EQ(a[0], aSamples[3000]);
    // A forward seek: byte 40000 is sample 20000.
    EXPECT_EQ(streamSeek(nStream, 40000, 0), 40000);
    EXPECT_EQ(Read(nStream, 2)[0], aSamples[20000]);
    // The read of 2 bytes left the position at 40002, so this relative seek lands exactly on the
    // start.
    EXPECT_EQ(streamSeek(nStream, -40002, 1), 0);
    a = Read(nStream, 16);
    // Back at the start the preload is heard again, and sample 4 is the first from the decoder.
    EXPECT_EQ(a[0], 0x1111);
    EXPECT_EQ(a[4], aSamples[4]);
    // Counted from the end: 60000 - 2 is the last sample, so the 4 bytes asked for next yield one
    // sample.
    EXPECT_EQ(streamSeek(nStream, -2, 2), 59998);
    EXPECT_EQ(Read(nStream, 4)[0], aSamples[29999]);
    // Past the end: the decoding stops there rather than going on for ever.
    EXPECT_EQ(streamSeek(nStream, 0x7FFFFFF0, 0), 60000);
    streamClose(nStream);
}

TEST_F(StreamTest, FilesThatLieAboutTheirPreloadOrStreamAreSilent) {
    const std::vector<uint8_t> aStream = Stream(Ramp(1000));
    std::vector<uint8_t> aHuge = Preloaded(16, 0, aStream);
    // Bytes 4 to 7 hold the size, which becomes 0x7FFFFFFF.
    aHuge[4] = 0x7F;
    aHuge[5] = aHuge[6] = aHuge[7] = 0xFF;
    std::vector<uint8_t> aNoSize = {'S', 'F', 'A', 'D', 0, 0};
    std::vector<uint8_t> aWrongSignature = aStream;
    aWrongSignature[0] ^= 0xFF;
    struct Case {
        const char* szWhat;
        std::vector<uint8_t> aBytes;
    };
    const std::vector<Case> aCases = {
        {"a preload of 2 GB in a small file", aHuge},
        {"a preload without its size", aNoSize},
        {"a preload and nothing after it", Preloaded(64, 1, {})},
        {"no stream signature", aWrongSignature},
        {"an empty file", {}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        int nStream = streamOpen(Write("BAD.ACM", c.aBytes).c_str(), STREAM_OPEN_BINARY);
        // A file that exists gets a handle even when its content is refused. The refusal shows as
        // a length of 0, empty reads and seeks that stay at 0.
        ASSERT_GT(nStream, 0);
        EXPECT_EQ(streamLength(nStream), 0);
        EXPECT_TRUE(Read(nStream, 100).empty());
        EXPECT_EQ(streamSeek(nStream, 50, 0), 0);
        streamClose(nStream);
    }
    // Here there is no handle at all: a missing file, a name of 300 characters and a null name
    // give -1.
    EXPECT_EQ(streamOpen((m_sFolder / "NOWHERE.ACM").string().c_str(), STREAM_OPEN_BINARY), -1);
    EXPECT_EQ(streamOpen(std::string(300, 'a').c_str(), STREAM_OPEN_BINARY), -1);
    EXPECT_EQ(streamOpen(nullptr, STREAM_OPEN_BINARY), -1);
    EXPECT_EQ(streamRead(99, nullptr, 10), 0);
    EXPECT_EQ(streamClose(99), 0);
}

TEST_F(StreamTest, ADamagedStreamOpenedOnEveryLoopIsRefusedOnceByName) {
    // A song's section is opened again at each loop of the song; its
    // refusal says once which file and what was wrong.
    std::filesystem::path sLog = m_sFolder / "test.log";
    PlatformSetLogFile(sLog.string().c_str());
    std::vector<uint8_t> aNoRows = Stream(Ramp(100));
    // Bits read from the lowest: 4 of levels, then 12 of rows.
    aNoRows[12] &= 0x0F;
    aNoRows[13] = 0;
    std::vector<uint8_t> aNoSize = {'S', 'F', 'A', 'D', 0, 0};
    struct Case {
        const char* szFile;
        std::vector<uint8_t> aBytes;
        const char* szCause;
    };
    const std::vector<Case> aCases = {
        {"LOOPA.ACM", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "not a stream of the known signature"},
        {"LOOPB.ACM", aNoRows, "blocks of no rows"},
        {"LOOPC.ACM", aNoSize, "a preload block without its size"},
    };
    for (const Case& c : aCases) {
        std::string sPath = Write(c.szFile, c.aBytes);
        // Three rounds, each with an open and a seek back, must still leave a single line in the
        // log.
        for (int nLoop = 0; nLoop < 3; nLoop++) {
            int nStream = streamOpen(sPath.c_str(), STREAM_OPEN_BINARY);
            ASSERT_GT(nStream, 0);
            EXPECT_TRUE(Read(nStream, 100).empty());
            // A seek back opens the decoder again, as a loop does.
            streamSeek(nStream, 0, 0);
            streamClose(nStream);
        }
    }
    // Logging to the file ends before it is read and before TearDown removes its folder.
    PlatformSetLogFile(nullptr);
    std::ifstream cIn(sLog);
    std::string sText((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szFile);
        size_t nAt = sText.find(c.szFile);
        ASSERT_NE(nAt, std::string::npos) << sText;
        // The name may not occur a second time anywhere in the log.
        EXPECT_EQ(sText.find(c.szFile, nAt + 1), std::string::npos) << sText;
        size_t nEnd = sText.find('\n', nAt);
        // The cause is looked for between the name and the end of that same line.
        EXPECT_NE(sText.substr(nAt, nEnd - nAt).find(c.szCause), std::string::npos) << sText;
    }
}

TEST_F(StreamTest, TheDefaultPredicateOpensTheRawSiblingAsBytes) {
    streamInit(rawNamePredicate);
    std::vector<uint8_t> aBytes = {1, 2, 3, 4, 5, 6, 7};
    Write("MUSIC.raw", aBytes);
    std::string sName = (m_sFolder / "MUSIC.acm").string();
    char szName[STREAM_NAME_SIZE];
    snprintf(szName, sizeof(szName), "%s", sName.c_str());
    // The predicate rewrites the name in place, .acm to .raw, and so needs a writable buffer.
    // FALSE means the file is not compressed.
    EXPECT_FALSE(rawNamePredicate(szName));
    EXPECT_EQ(std::string(szName), (m_sFolder / "MUSIC.raw").string());
    int nStream = streamOpen(sName.c_str(), STREAM_OPEN_BINARY);
    ASSERT_GT(nStream, 0);
    EXPECT_EQ(streamLength(nStream), 7);
    uint8_t aOut[16] = {};
    EXPECT_EQ(streamRead(nStream, aOut, 16), 7);
    EXPECT_EQ(aOut[6], 7);
    // A raw file's seek returns 0 for success, where a compressed one returns the new position.
    EXPECT_EQ(streamSeek(nStream, 2, 0), 0);
    EXPECT_EQ(streamRead(nStream, aOut, 1), 1);
    EXPECT_EQ(aOut[0], 3);
    streamClose(nStream);
}

TEST_F(StreamTest, OneFileAtATimeIsReadAheadAndALineAtItsEndIsEmpty) {
    std::string sFirst = Write("FIRST.TXT", {'a', 'b', '\n', 'c', 'd', 'e', 'f', 'g', 'h'});
    std::string sSecond = Write("SECOND.TXT", {'x', '\n'});
    // The first file opened takes the read-ahead. The second, opened while that is in use, does
    // without, which the two ends of file below tell apart.
    STREAMFILE pFirst = bufferedOpen(sFirst.c_str(), "r");
    STREAMFILE pSecond = bufferedOpen(sSecond.c_str(), "r");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    char szLine[8];
    EXPECT_STREQ(bufferedGets(szLine, sizeof(szLine), pFirst), "ab\n");
    // The rest of a line longer than the buffer comes next.
    EXPECT_STREQ(bufferedGets(szLine, 4, pFirst), "cde");
    // Relative to what the caller has read, not to what was read ahead: it skips the f.
    EXPECT_EQ(bufferedSeek(pFirst, 1, 1), 0);
    EXPECT_STREQ(bufferedGets(szLine, sizeof(szLine), pFirst), "gh");
    // The read-ahead file's end is an empty line; the other file's is none.
    EXPECT_STREQ(bufferedGets(szLine, sizeof(szLine), pFirst), "");
    EXPECT_STREQ(bufferedGets(szLine, sizeof(szLine), pSecond), "x\n");
    EXPECT_EQ(bufferedGets(szLine, sizeof(szLine), pSecond), nullptr);
    bufferedClose(pFirst);
    bufferedClose(pSecond);
    // With the first closed, the next file opened is read ahead.
    STREAMFILE pThird = bufferedOpen(sSecond.c_str(), "r");
    EXPECT_STREQ(bufferedGets(szLine, sizeof(szLine), pThird), "x\n");
    EXPECT_STREQ(bufferedGets(szLine, sizeof(szLine), pThird), "");
    char aBytes[4] = {};
    EXPECT_EQ(bufferedSeek(pThird, 0, 0), 0);
    // Four items of one byte are asked for and the two that exist are counted.
    EXPECT_EQ(bufferedRead(aBytes, 1, 4, pThird), 2u);
    EXPECT_EQ(aBytes[0], 'x');
    bufferedClose(pThird);
    EXPECT_EQ(bufferedOpen((m_sFolder / "NONE.TXT").string().c_str(), "r"), nullptr);
}

}  // namespace
