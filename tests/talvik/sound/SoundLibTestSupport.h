// What the streaming library's and the music manager's tests share: the
// library started on a device without an output, so a test moves the play
// cursor by pulling output frames itself, and data sources in memory that a
// test shapes (short, empty or over-length reads).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WinSound.h"
#include "sound/TkSoundLib.h"

// A data source of the library: the stream value is the index in the table.
struct SMemorySource {
    std::vector<uint8_t> aData;
    size_t nPosition = 0;
    // Reads answer 0 (nothing), or one more than asked (only silence left).
    bool bNothing = false;
    bool bOverLength = false;
    // The size the size callback answers; -1 for the data's.
    int nClaimedSize = -1;
    int nReads = 0;
    // Over-length reads fill their bytes with the read's number.
    bool bNumberReads = false;
};

class CMemorySources {
public:
    static std::vector<SMemorySource>& All() {
        static std::vector<SMemorySource> s_aSources;
        return s_aSources;
    }
    static int Add(const SMemorySource& c) {
        All().push_back(c);
        return static_cast<int>(All().size()) - 1;
    }
    static SMemorySource* Get(int n) {
        return n >= 0 && static_cast<size_t>(n) < All().size() ? &All()[static_cast<size_t>(n)] : nullptr;
    }
    static int Open(const char* pszName, int) {
        int n = pszName != nullptr ? atoi(pszName) : -1;
        return Get(n) != nullptr ? n : -1;
    }
    static int Close(int) { return 0; }
    static int Read(int nStream, void* pBuffer, int nCount) {
        SMemorySource* p = Get(nStream);
        if (p == nullptr) return 0;
        p->nReads++;
        if (p->bNothing) return 0;
        if (p->bOverLength) {
            memset(pBuffer, p->bNumberReads ? p->nReads : 0, static_cast<size_t>(nCount));
            return nCount + 1;
        }
        size_t n = std::min(static_cast<size_t>(nCount), p->aData.size() - std::min(p->nPosition, p->aData.size()));
        if (n != 0) memcpy(pBuffer, p->aData.data() + p->nPosition, n);
        p->nPosition += n;
        return static_cast<int>(n);
    }
    static int Write(int, const void*, int) { return 0; }
    static int Seek(int nStream, int nOffset, int) {
        SMemorySource* p = Get(nStream);
        if (p != nullptr) p->nPosition = static_cast<size_t>(nOffset < 0 ? 0 : nOffset);
        return 0;
    }
    static int Tell(int nStream) {
        SMemorySource* p = Get(nStream);
        return p != nullptr ? static_cast<int>(p->nPosition) : 0;
    }
    static int Size(int nStream) {
        SMemorySource* p = Get(nStream);
        if (p == nullptr) return 0;
        return p->nClaimedSize >= 0 ? p->nClaimedSize : static_cast<int>(p->aData.size());
    }
};

class SoundLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMemorySources::All().clear();
        DirectSoundUseDevicesWithoutOutput(TRUE);
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDevice, nullptr), DS_OK);
        ASSERT_EQ(m_pDevice->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
        ASSERT_EQ(soundInit(nullptr, m_pDevice, 4, 8192, 22050), SOUND_ERR_NONE);
        soundSetDefaultCallbacks(CMemorySources::Open, CMemorySources::Close, CMemorySources::Read,
                                 CMemorySources::Write, CMemorySources::Seek, CMemorySources::Tell,
                                 CMemorySources::Size);
    }
    void TearDown() override {
        soundShutdown();
        if (m_pDevice != nullptr) m_pDevice->Release();
        DirectSoundUseDevicesWithoutOutput(FALSE);
    }

    // Output frames (stereo).
    std::vector<SHORT> Render(DWORD nFrames) {
        std::vector<SHORT> a(2 * static_cast<size_t>(nFrames));
        EXPECT_EQ(DirectSoundRender(m_pDevice, a.data(), nFrames), DS_OK);
        return a;
    }

    // 16-bit mono samples that never repeat within a few seconds.
    static std::vector<uint8_t> Pattern(size_t nSamples) {
        std::vector<uint8_t> a;
        for (size_t i = 0; i < nSamples; i++) {
            int16_t n = static_cast<int16_t>((static_cast<int>(i) * 7) % 20000 - 10000);
            a.push_back(static_cast<uint8_t>(n));
            a.push_back(static_cast<uint8_t>(static_cast<uint16_t>(n) >> 8));
        }
        return a;
    }
    static std::string Name(int n) { return std::to_string(n); }

    IDirectSound* m_pDevice = nullptr;
};
