/*
 * Drives the mmio calls against real files and checks both the numbers they return and the bytes
 * on disk. The fixture gives each test a temporary folder of its own and removes it afterwards.
 * The first two tests build their files through mmio and open them again for reading, while the
 * last lays down a RIFF file by hand whose sizes are untrue. Raw bytes are looked at only after
 * mmioClose, as buffered data need not be on disk earlier.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "WinMmio.h"

namespace {

class MmioTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/qvmmioXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sDir = szTemplate;
    }
    void TearDown() override { (void)system(("rm -rf '" + m_sDir + "'").c_str()); }
    std::string Path(const char* sz) const { return m_sDir + "/" + sz; }
    std::vector<unsigned char> Read(const char* sz) const {
        std::ifstream f(Path(sz), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    std::string m_sDir;
};

TEST_F(MmioTest, CreatedChunksGetTheirSizesAndPadBytesWhenLeft) {
    HMMIO h = mmioOpenA(Path("a.riff").c_str(), nullptr, MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(h, nullptr);
    MMCKINFO ckRiff = {};
    ckRiff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    ASSERT_EQ(mmioCreateChunk(h, &ckRiff, MMIO_CREATERIFF), 0u);
    EXPECT_EQ(ckRiff.dwDataOffset, 8u);
    MMCKINFO ck = {};
    ck.ckid = mmioFOURCC('o', 'd', 'd', ' ');
    ASSERT_EQ(mmioCreateChunk(h, &ck, 0), 0u);
    ASSERT_EQ(mmioWrite(h, "abc", 3), 3);
    ASSERT_EQ(mmioAscend(h, &ck, 0), 0u);
    EXPECT_EQ(ck.cksize, 3u);
    ASSERT_EQ(mmioAscend(h, &ckRiff, 0), 0u);
    // A chunk's size leaves out its own 8-byte header, but a parent counts its child's header and
    // pad byte: 4 for the form type + 8 header + 3 data + 1 pad = 16.
    EXPECT_EQ(ckRiff.cksize, 16u);
    ASSERT_EQ(mmioClose(h, 0), 0u);
    std::vector<unsigned char> a = Read("a.riff");
    std::vector<unsigned char> aWant = {'R', 'I', 'F', 'F', 16, 0, 0, 0, 'T', 'E', 'S', 'T',
                                        'o', 'd', 'd', ' ', 3,  0, 0, 0, 'a', 'b', 'c', 0};
    EXPECT_EQ(a, aWant);

    h = mmioOpenA(Path("a.riff").c_str(), nullptr, MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO ckFind = {};
    ckFind.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    ASSERT_EQ(mmioDescend(h, &ckFind, nullptr, MMIO_FINDRIFF), 0u);
    MMCKINFO ckChild = {};
    ckChild.ckid = mmioFOURCC('n', 'o', 'n', 'e');
    EXPECT_EQ(mmioDescend(h, &ckChild, &ckFind, MMIO_FINDCHUNK), static_cast<MMRESULT>(MMIOERR_CHUNKNOTFOUND));
    EXPECT_EQ(mmioSeek(h, 0, SEEK_END), 24);
    EXPECT_EQ(mmioSeek(h, -1, SEEK_SET), -1);
    mmioClose(h, 0);
    EXPECT_EQ(mmioOpenA(Path("none").c_str(), nullptr, MMIO_READ), nullptr);
}

TEST_F(MmioTest, TheBufferIsReadAndWrittenDirectlyAndAdvancedPastItsEnd) {
    std::vector<char> aData(20000);
    for (size_t i = 0; i < aData.size(); i++) aData[i] = static_cast<char>(i * 13);
    HMMIO h = mmioOpenA(Path("b.bin").c_str(), nullptr, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF);
    ASSERT_NE(h, nullptr);
    MMIOINFO cInfo = {};
    ASSERT_EQ(mmioGetInfo(h, &cInfo, 0), 0u);
    ASSERT_EQ(cInfo.cchBuffer, MMIO_DEFAULTBUFFER);
    for (char c : aData) {
        // pchNext may not pass pchEndWrite, so a full buffer is handed on first. Without
        // MMIO_DIRTY, set before mmioAdvance, bytes stored by pointer would not count as written.
        // With the Windows buffer of 8192 bytes, 20000 bytes take two advances and leave 3616.
        if (cInfo.pchNext == cInfo.pchEndWrite) {
            cInfo.dwFlags |= MMIO_DIRTY;
            ASSERT_EQ(mmioAdvance(h, &cInfo, MMIO_WRITE), 0u);
        }
        *cInfo.pchNext++ = c;
    }
    // The part-filled last block reaches the handle only here: mmioSetInfo gives back the moved
    // pchNext and the dirty flag, and the seeks below depend on both.
    cInfo.dwFlags |= MMIO_DIRTY;
    ASSERT_EQ(mmioSetInfo(h, &cInfo, 0), 0u);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 20000);
    ASSERT_EQ(mmioSeek(h, 0, SEEK_SET), 0);
    std::vector<char> aBack;
    ASSERT_EQ(mmioGetInfo(h, &cInfo, 0), 0u);
    for (;;) {
        if (cInfo.pchNext == cInfo.pchEndRead) {
            ASSERT_EQ(mmioAdvance(h, &cInfo, MMIO_READ), 0u);
            // At the end of the file mmioAdvance still returns 0 but brings no bytes, so pointers
            // that stay equal are the end mark.
            if (cInfo.pchNext == cInfo.pchEndRead) break;
        }
        aBack.push_back(*cInfo.pchNext++);
    }
    EXPECT_EQ(aBack, aData);
    mmioClose(h, 0);

    // Without MMIO_ALLOCBUF the buffer is not handed out.
    h = mmioOpenA(Path("b.bin").c_str(), nullptr, MMIO_READ);
    ASSERT_EQ(mmioGetInfo(h, &cInfo, 0), 0u);
    EXPECT_EQ(cInfo.pchBuffer, nullptr);
    EXPECT_EQ(mmioAdvance(h, &cInfo, MMIO_READ), static_cast<MMRESULT>(MMIOERR_UNBUFFERED));
    char aFew[4];
    ASSERT_EQ(mmioSeek(h, 10000, SEEK_SET), 10000);
    ASSERT_EQ(mmioRead(h, aFew, 4), 4);
    EXPECT_EQ(aFew[0], aData[10000]);
    mmioClose(h, 0);
}

TEST_F(MmioTest, ChunksThatClaimMoreThanTheFileHoldsEndTheWalk) {
    std::vector<unsigned char> a = {'R', 'I', 'F', 'F', 40,   0,    0,    0,    'W', 'A', 'V', 'E',
                                    'b', 'i', 'g', ' ', 0xF0, 0xFF, 0xFF, 0xFF, 1,   2,   3,   4};
    std::ofstream(Path("c.riff"), std::ios::binary).write(reinterpret_cast<const char*>(a.data()), a.size());
    HMMIO h = mmioOpenA(Path("c.riff").c_str(), nullptr, MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO ckRiff = {};
    ASSERT_EQ(mmioDescend(h, &ckRiff, nullptr, 0), 0u);
    MMCKINFO ck = {};
    ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // Skipping 'big ' leads to 20 + 0xFFFFFFF0, which wraps to 4 in 32 bits, in front of the chunk
    // just read. The search has to end there instead of walking the file again.
    EXPECT_EQ(mmioDescend(h, &ck, &ckRiff, MMIO_FINDCHUNK), static_cast<MMRESULT>(MMIOERR_CHUNKNOTFOUND));
    ASSERT_EQ(mmioSeek(h, 12, SEEK_SET), 12);
    ASSERT_EQ(mmioDescend(h, &ck, nullptr, 0), 0u);
    // The size from the header is reported as it stands. Only the read is limited, to the 4 bytes
    // between offset 20 and the file's end at 24.
    EXPECT_EQ(ck.cksize, 0xFFFFFFF0u);
    char aBody[16];
    EXPECT_EQ(mmioRead(h, aBody, 16), 4);
    mmioClose(h, 0);
}

}  // namespace
