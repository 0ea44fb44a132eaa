// The game's answers about the chosen network provider, for none chosen
// yet (-1), the provider that plays on this machine alone (0) and a network
// provider (1), each chosen the way the connection screen chooses it.
#include "KestraAppFixture.h"
#include "game/GameAccess.h"
#include "net/TkNetwork.h"

namespace {

class NetworkProviderAnswersTest : public KestraAppTest {};

TEST_F(NetworkProviderAnswersTest, EachQuestionKeepsItsOwnAnswerForNoneAloneAndNetwork) {
    CNetwork& cNet = m_pApp->cNetwork;
    HWND hWnd = m_pApp->m_wnd.Detach();
    const BOOL bListed = cNet.EnumerateServiceProviders();
    m_pApp->m_wnd.Attach(hWnd);
    ASSERT_TRUE(bListed);
    ASSERT_GT(cNet.GetServiceProviderCount(), 1);
    int nNetworkType = CNetwork::PROVIDER_NONE;
    ASSERT_TRUE(cNet.GetServiceProviderType(1, nNetworkType));

    struct SCase {
        int nProvider;
        BOOL bNetworkGame;
        BOOL bPlaysAlone;
        BOOL bTyped;
        int nType;
    };
    const SCase aCases[] = {
        {-1, TRUE, TRUE, FALSE, CNetwork::PROVIDER_NONE},
        {0, FALSE, TRUE, TRUE, CNetwork::PROVIDER_NONE},
        {1, TRUE, FALSE, TRUE, nNetworkType},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nProvider);
        if (c.nProvider < 0) {
            cNet.ClearServiceProviderSelection();
        } else {
            ASSERT_TRUE(cNet.SelectServiceProvider(c.nProvider));
        }
        EXPECT_EQ(NetworkGame(), c.bNetworkGame);
        EXPECT_EQ(PlaysAlone(), c.bPlaysAlone);
        int nType = -7;
        EXPECT_EQ(NetworkProviderType(nType), c.bTyped);
        EXPECT_EQ(nType, c.nType);
    }
}

}  // namespace
