// Sounds drawn from the art package's Ogg Vorbis files: a file that is
// missing, is no Ogg Vorbis, is damaged or cut short is refused naming it,
// without a crash; one that decodes is brought to the channels, rate and bits its
// source asks for, as long and as loud as it was and at its pitch.
#include <vorbis/vorbisenc.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "JsonLibrary.h"

#include "ArtSound.h"
#include "WaveWriter.h"

namespace {

const double PI = 3.14159265358979323846;

// An Ogg Vorbis file of a sine, each channel at its own frequency (the
// second twice the first), encoded with the reference encoder.
std::vector<uint8_t> EncodeSine(int nChannels, long nRate, long nFrames, double dFrequency, float fAmplitude) {
    std::vector<uint8_t> aBytes;
    // A page is two separate pieces of memory that belong to the ogg stream and last only until
    // its next call, so both are copied at once, header before body.
    auto append = [&aBytes](const ogg_page& cPage) {
        aBytes.insert(aBytes.end(), cPage.header, cPage.header + cPage.header_len);
        aBytes.insert(aBytes.end(), cPage.body, cPage.body + cPage.body_len);
    };
    // The encoder is set up in layers: the info describes the format, the dsp state is built on
    // the info, and the block on the dsp state.
    vorbis_info cInfo;
    vorbis_info_init(&cInfo);
    EXPECT_EQ(vorbis_encode_init_vbr(&cInfo, nChannels, nRate, 0.6f), 0);
    vorbis_comment cComment;
    vorbis_comment_init(&cComment);
    vorbis_dsp_state cDsp;
    vorbis_analysis_init(&cDsp, &cInfo);
    vorbis_block cBlock;
    vorbis_block_init(&cDsp, &cBlock);
    ogg_stream_state cStream;
    ogg_stream_init(&cStream, 1);
    ogg_packet cHeader, cCommentPacket, cCode;
    // A Vorbis stream must open with these three packets in this order: identification, comment,
    // then setup with the codebooks. A decoder cannot read any sound before it has all three.
    vorbis_analysis_headerout(&cDsp, &cComment, &cHeader, &cCommentPacket, &cCode);
    ogg_stream_packetin(&cStream, &cHeader);
    ogg_stream_packetin(&cStream, &cCommentPacket);
    ogg_stream_packetin(&cStream, &cCode);
    // Flushing forces the headers out even though they do not fill a page, so that the sound
    // starts on a page of its own, as Vorbis in Ogg requires.
    ogg_page cPage;
    while (ogg_stream_flush(&cStream, &cPage) != 0) append(cPage);
    long nDone = 0;
    bool bEnd = false;
    // The loop ends with the page that carries the end-of-stream mark, not with the last sample,
    // because the encoder still holds back blocks at that point.
    while (!bEnd) {
        // The last chunk may be short: 22050 frames are 21 chunks of 1024 and one of 546. On the
        // pass after that the count is 0.
        const long nChunk = std::min<long>(1024, nFrames - nDone);
        if (nChunk > 0) {
            float** ppBuffer = vorbis_analysis_buffer(&cDsp, static_cast<int>(nChunk));
            for (long i = 0; i < nChunk; i++) {
                for (int c = 0; c < nChannels; c++) {
                    // The phase is taken from the frame's place in the whole sound, nDone + i, so
                    // the sine runs on without a jump from chunk to chunk. A jump would add zero
                    // crossings and spoil the counts made later.
                    ppBuffer[c][i] = fAmplitude * static_cast<float>(
                                                      std::sin(2.0 * PI * dFrequency * (c + 1) * (nDone + i) / nRate));
                }
            }
            nDone += nChunk;
        }
        // Writing 0 frames tells the encoder that the sound is over. This call therefore stays
        // outside the condition above; without it no page would get the end mark and the loop
        // would not finish.
        vorbis_analysis_wrote(&cDsp, static_cast<int>(std::max<long>(0, nChunk)));
        // One chunk can complete no block, one or several, so the blocks are drained until none is
        // ready. Packets are fetched through the bitrate calls, which is why vorbis_analysis gets
        // no packet to fill.
        while (vorbis_analysis_blockout(&cDsp, &cBlock) == 1) {
            vorbis_analysis(&cBlock, nullptr);
            vorbis_bitrate_addblock(&cBlock);
            ogg_packet cPacket;
            while (vorbis_bitrate_flushpacket(&cDsp, &cPacket) != 0) {
                ogg_stream_packetin(&cStream, &cPacket);
                // A page comes out only once enough packets have gathered or the stream has ended,
                // so many packets go in without giving one.
                while (ogg_stream_pageout(&cStream, &cPage) != 0) {
                    append(cPage);
                    if (ogg_page_eos(&cPage) != 0) bEnd = true;
                }
            }
        }
    }
    // Cleared in the reverse order of their setup, since the block refers to the dsp state and the
    // dsp state to the info.
    ogg_stream_clear(&cStream);
    vorbis_block_clear(&cBlock);
    vorbis_dsp_clear(&cDsp);
    vorbis_comment_clear(&cComment);
    vorbis_info_clear(&cInfo);
    return aBytes;
}

// Gives each test a folder of its own under the temporary directory, with a snd folder inside. The
// folder stands in for the unpacked art package and is handed to CWaveWriter::FromJson, against
// which the "snd/..." names are resolved.
class ArtSoundTest : public testing::Test {
protected:
    void SetUp() override {
        // The clock's count makes the folder name differ from test to test, so files left by one
        // cannot be found by another.
        const std::string sRun = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        m_sFolder = std::filesystem::temp_directory_path() / ("qv_artsound_" + sRun);
        std::filesystem::create_directories(m_sFolder / "snd");
    }
    void TearDown() override { std::filesystem::remove_all(m_sFolder); }

    void Write(const std::string& sName, const std::vector<uint8_t>& aBytes) {
        // Binary mode keeps bytes that look like line ends unchanged. The stream closes when the
        // function returns, so the file is complete before a conversion reads it.
        std::ofstream cFile(m_sFolder / "snd" / sName, std::ios::binary);
        cFile.write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
    }
    // The sound a source of that format drawn from snd/<name> gives, or the
    // reason it gives none.
    bool Convert(const std::string& sName, uint16_t nChannels, uint16_t nBits, SWaveSource& cSource,
                 std::string& sError, const char* szFormat = "riff") {
        // The rate is fixed at 22050 Hz, so files encoded at another rate have to be resampled on
        // the way.
        nlohmann::json j = {
            {"format", szFormat}, {"channels", nChannels}, {"rate", 22050}, {"bits", nBits}, {"art", "snd/" + sName}};
        bool bCompressed = false;
        SAcmOptions cOptions;
        return CWaveWriter::FromJson(j, cSource, bCompressed, sError, &cOptions, m_sFolder);
    }

    std::filesystem::path m_sFolder;
};

TEST_F(ArtSoundTest, FilesThatAreNoSoundAreRefusedNamingTheFile) {
    const std::vector<uint8_t> aGood = EncodeSine(1, 22050, 22050, 440.0, 0.5f);
    // The cases below slice the first 100 bytes and change bytes 4 to 59, which is only valid if
    // the encoded file is long enough.
    ASSERT_GT(aGood.size(), 200u);
    struct SCase {
        const char* szName;
        std::vector<uint8_t> aBytes;
        const char* szError;
    };
    // Except for the file cut in the middle, the rows give just the opening words of the message,
    // as the check compares only its beginning.
    const SCase aCases[] = {
        {"empty.ogg", {}, "not an Ogg Vorbis sound"},
        {"text.ogg", {'n', 'o', 't', ' ', 'o', 'g', 'g', '\n'}, "not an Ogg Vorbis sound"},
        // The identification header whole, the setup header cut off.
        {"headers.ogg", std::vector<uint8_t>(aGood.begin(), aGood.begin() + 100), "not an Ogg Vorbis sound"},
        // Cut in the middle of its sound.
        {"cut.ogg", std::vector<uint8_t>(aGood.begin(), aGood.begin() + aGood.size() / 2),
         "not an Ogg Vorbis sound (no whole Vorbis stream in it: not Vorbis, damaged or cut short)"},
        // The first page's capture pattern kept, its header bytes garbled.
        {"garbled.ogg",
         [&aGood] {
             std::vector<uint8_t> a = aGood;
             // Bytes 0 to 3 hold the pattern that marks an Ogg page and stay as they are. XOR with
             // a value other than 0 is sure to change each of the bytes after them.
             for (size_t i = 4; i < 60; i++) a[i] ^= 0x5A;
             return a;
         }(),
         "not an Ogg Vorbis sound"},
    };
    for (const SCase& c : aCases) {
        Write(c.szName, c.aBytes);
        SWaveSource cSource;
        std::string sError;
        EXPECT_FALSE(Convert(c.szName, 1, 16, cSource, sError)) << c.szName;
        const std::string sPath = (m_sFolder / "snd" / c.szName).string();
        // A search backwards from position 0 can only match at the very start, so this asks
        // whether the message begins with the file's path and the reason. Text that follows is
        // free to differ.
        EXPECT_EQ(sError.rfind(sPath + ": " + c.szError, 0), 0u) << c.szName << " gave " << sError;
    }
}

TEST_F(ArtSoundTest, AMissingFileNamesItAndThePackage) {
    SWaveSource cSource;
    std::string sError;
    EXPECT_FALSE(Convert("nothing.ogg", 1, 16, cSource, sError));
    const std::string sPath = (m_sFolder / "snd" / "nothing.ogg").string();
    // The expected text ends with the folder and a space; the advice that follows it in the
    // message is not compared.
    EXPECT_EQ(sError.rfind("its art is missing (" + sPath + "): unpack Debian's package flare-game into " +
                               m_sFolder.string() + " ",
                           0),
              0u)
        << sError;
}

TEST_F(ArtSoundTest, ASourceThatIsBothAToneAndArtOrOfAnotherFormatIsRefused) {
    // The file is a valid tenth of a second of sound, so the refusals below come from the fields
    // of the source and not from its contents.
    Write("good.ogg", EncodeSine(1, 22050, 2205, 440.0, 0.5f));
    struct SCase {
        nlohmann::json j;
        const char* szError;
    };
    // Fields a row does not name are left to their defaults. A wrong channel count and a wrong
    // rate share one message, and so do all bad gains: a gain of 5 is refused with the same words
    // as 0, while the next test shows that 4.0 is accepted.
    const SCase aCases[] = {
        {{{"art", "snd/good.ogg"}, {"tone", {{"samples", 10}}}}, "a sound is either a tone or drawn from art"},
        {{{"art", 5}}, "field /art: names an Ogg Vorbis file"},
        {{{"art", ""}}, "field /art: names an Ogg Vorbis file"},
        {{{"art", "snd/good.ogg"}, {"channels", 3}}, "a sound drawn from art has 1 or 2 channels"},
        {{{"art", "snd/good.ogg"}, {"rate", 96000}}, "a sound drawn from art has 1 or 2 channels"},
        {{{"art", "snd/good.ogg"}, {"format", "wavc"}, {"bits", 8}}, "bits must be 16"},
        {{{"art", "snd/good.ogg"}, {"gain", 0}}, "field /gain: a number above 0"},
        {{{"art", "snd/good.ogg"}, {"gain", -0.5}}, "field /gain: a number above 0"},
        {{{"art", "snd/good.ogg"}, {"gain", 5}}, "field /gain: a number above 0"},
        {{{"art", "snd/good.ogg"}, {"gain", "soft"}}, "field /gain: a number above 0"},
    };
    for (const SCase& c : aCases) {
        SWaveSource cSource;
        bool bCompressed = false;
        std::string sError;
        EXPECT_FALSE(CWaveWriter::FromJson(c.j, cSource, bCompressed, sError, nullptr, m_sFolder)) << c.j.dump();
        EXPECT_EQ(sError.rfind(c.szError, 0), 0u) << c.j.dump() << " gave " << sError;
    }
}

TEST_F(ArtSoundTest, AGainScalesTheSoundAndAGainAboveFullClipsIt) {
    Write("half.ogg", EncodeSine(1, 22050, 22050, 440.0, 0.5f));
    // The sine peaks at half of full level, 0.5 * 32768 = 16384. A gain of 0.25 brings that to
    // 4096. A gain of 4 would need 65536, which 16 bits cannot hold, so the peak must stop at
    // 32767 and not wrap round.
    const struct {
        double dGain;
        int nPeak;
    } aCases[] = {{1.0, 16384}, {0.25, 4096}, {4.0, 32767}};
    for (const auto& c : aCases) {
        nlohmann::json j = {{"format", "riff"}, {"channels", 1}, {"rate", 22050}, {"bits", 16},
                            {"art", "snd/half.ogg"}, {"gain", c.dGain}};
        SWaveSource cSource;
        bool bCompressed = false;
        std::string sError;
        ASSERT_TRUE(CWaveWriter::FromJson(j, cSource, bCompressed, sError, nullptr, m_sFolder)) << sError;
        int nPeak = 0;
        for (int16_t n : cSource.aSamples) nPeak = std::max(nPeak, std::abs(static_cast<int>(n)));
        // Vorbis does not keep samples exactly, so the peak may be off by a twentieth, 819 for the
        // first case.
        EXPECT_NEAR(nPeak, c.nPeak, c.nPeak / 20) << "gain " << c.dGain;
    }
}

// Zero crossings of one channel of interleaved samples, from one sign to
// the other: twice the frequency times the seconds.
int Crossings(const std::vector<int16_t>& a, int nChannels, int nChannel, int nMiddle) {
    int n = 0;
    // Starts at the second frame, so that there is always an earlier sample of the same channel to
    // compare with. A sample exactly at the middle counts as the upper side, and a sound of fewer
    // than two frames gives 0.
    for (size_t i = nChannels + nChannel; i < a.size(); i += nChannels) {
        if ((a[i - nChannels] < nMiddle) != (a[i] < nMiddle)) n++;
    }
    return n;
}

TEST_F(ArtSoundTest, ADecodedSoundTakesTheChannelsRateAndBitsOfItsSource) {
    // A second of sound, stereo at 44100 Hz (220 Hz left, 440 right), mono
    // at 48000 and at 11025 Hz.
    Write("stereo.ogg", EncodeSine(2, 44100, 44100, 220.0, 0.5f));
    Write("mono48.ogg", EncodeSine(1, 48000, 48000, 330.0, 0.5f));
    Write("mono11.ogg", EncodeSine(1, 11025, 11025, 330.0, 0.5f));
    struct SCase {
        const char* szName;
        uint16_t nChannels;
        uint16_t nBits;
        // Per output channel, the frequency heard there (0: not checked).
        double aFrequency[2];
    };
    const SCase aCases[] = {
        {"stereo.ogg", 2, 16, {220.0, 440.0}},
        {"mono48.ogg", 1, 16, {330.0, 0.0}},
        {"mono48.ogg", 2, 16, {330.0, 330.0}},
        {"mono11.ogg", 1, 16, {330.0, 0.0}},
        {"mono11.ogg", 1, 8, {330.0, 0.0}},
        // Two channels mixed into one: the mean of both sines.
        {"stereo.ogg", 1, 16, {0.0, 0.0}},
    };
    for (const SCase& c : aCases) {
        SWaveSource cSource;
        std::string sError;
        // Stops the whole test on failure, since the checks below would otherwise measure an empty
        // or partial sound.
        ASSERT_TRUE(Convert(c.szName, c.nChannels, c.nBits, cSource, sError)) << c.szName << ": " << sError;
        const std::string sWhat = std::string(c.szName) + " to " + std::to_string(c.nChannels) + " channels, " +
                                  std::to_string(c.nBits) + " bits";
        ASSERT_EQ(cSource.aSamples.size() % c.nChannels, 0u) << sWhat;
        // Every input lasts one second, so whatever its own rate it must become about 22050
        // frames. The 30 frames of leeway are a little over a millisecond.
        EXPECT_NEAR(static_cast<double>(cSource.aSamples.size() / c.nChannels), 22050.0, 30.0) << sWhat;
        // 8-bit wave samples are unsigned with silence at 128, 16-bit ones are signed with silence
        // at 0. Both arrive in the same 16-bit vector, so level and crossings are measured from
        // the matching middle.
        const int nMiddle = c.nBits == 8 ? 128 : 0;
        const int nFull = c.nBits == 8 ? 127 : 32767;
        for (int ch = 0; ch < c.nChannels; ch++) {
            int nPeak = 0;
            for (size_t i = ch; i < cSource.aSamples.size(); i += c.nChannels) {
                ASSERT_TRUE(c.nBits == 16 || (cSource.aSamples[i] >= 0 && cSource.aSamples[i] <= 255)) << sWhat;
                nPeak = std::max(nPeak, std::abs(cSource.aSamples[i] - nMiddle));
            }
            if (c.aFrequency[ch] > 0.0) {
                // The inputs have half of full level: around 16383 for 16 bits, and around 63 for
                // 8 bits with a leeway of 12.
                EXPECT_NEAR(nPeak, nFull / 2, nFull / 10) << sWhat << " channel " << ch;
                // A sine crosses the middle twice a period, so 330 Hz over one second gives 660.
                // The leeway of 6 crossings equals 3 Hz, enough to notice a sound played at the
                // wrong rate.
                EXPECT_NEAR(Crossings(cSource.aSamples, c.nChannels, ch, nMiddle), 2.0 * c.aFrequency[ch], 6.0)
                    << sWhat << " channel " << ch;
            } else {
                // The mean of sines of half the full level, at f and 2f:
                // a peak of 0.44 of the full level.
                EXPECT_NEAR(nPeak, nFull * 44 / 100, nFull / 25) << sWhat;
            }
        }
    }
}

}  // namespace
