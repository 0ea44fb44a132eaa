// Matchmaking queries on arbitrary bytes: the datagram as the query port
// receives it, answered with texts of the application's, one of them longer
// than a packet. The answers are assembled as for a reporting host but go
// nowhere. A crash or a read outside the datagram is a fault; a query that
// gets no answer is an answer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TkTalvik.h"
#include "net/TkMatchmakingClient.h"

namespace {

ULONGLONG s_nNow = 0;
// Each query a little later than the last, so that the answers per source
// run out and come back.
ULONGLONG FuzzClock() { return s_nNow += 300; }

class CFuzzApp : public CTalvik {
public:
    CFuzzApp() {
        g_pTalvik = this;
        cNetwork.SetClock(FuzzClock);
        m_aTexts[0] = "\\gamename\\fuzz\\gamever\\1\\location\\US";
        m_aTexts[1] = "\\hostname\\" + std::string(200, 'h');
        m_aTexts[2] = "";
        m_aTexts[3] = "\\player_0\\" + std::string(1500, 'p');
    }
    void NetworkThreadLoop() override {}
    void ResourceThreadLoop() override {}
    void TimerThreadLoop() override {}
    void SoundThreadLoop() override {}
    void GetMatchmakingSecret(CString& sSecret) override { sSecret = "Zq81Xo"; }
    BOOL OnMatchmakingQuery(int nKind, char** ppAnswer, int* pLength) override {
        *ppAnswer = nullptr;
        *pLength = 0;
        if (nKind < 0 || nKind > 3) return FALSE;
        const std::string& s = m_aTexts[nKind];
        *pLength = static_cast<int>(s.size());
        if (!s.empty()) {
            *ppAnswer = new char[s.size()];
            memcpy(*ppAnswer, s.data(), s.size());
        }
        return TRUE;
    }
    std::string m_aTexts[4];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static CFuzzApp* s_pApp = new CFuzzApp();
    // The datagram exactly as long as it came, so that a read past it shows.
    std::vector<BYTE> aQuery(pData, pData + nSize);
    DWORD nAddress = 0x0100007Fu + static_cast<DWORD>(nSize % 8) * 0x01000000u;
    s_pApp->cMatchmakingClient.ProcessQuery(nAddress, 9999, aQuery.data(), static_cast<int>(aQuery.size()));
    std::vector<BYTE> aValue;
    CMatchmakingClient::FindQueryValue(aQuery.data(), static_cast<int>(aQuery.size()), "secure", aValue);
    return 0;
}
