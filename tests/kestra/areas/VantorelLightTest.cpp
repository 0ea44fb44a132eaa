// The view's per-tick work in the visible area's pass: the lightning of a
// storm strikes after its timer (GameAreaRenderTest follows the listener).
#include "AreaPassTestSupport.h"

namespace {

class VantorelTickTest : public AreaPassTest {
protected:
    CVantorel& View() { return m_pArea->m_cVantorel; }
};

TEST_F(VantorelTickTest, AStormsFirstFlashComesAfterItsLevelsTimer) {
    // A phase of the rain gives the view its lightning level; the timer is
    // rolled on the tick after, and the flash comes when it runs out.
    struct {
        WORD nLevel;
        int nEarliest, nLatest;
    } aCases[] = {{192, 2 + 45, 2 + 244}, {128, 2 + 100, 2 + 799}, {64, 2 + 150, 2 + 1149}, {0, -1, -1}};
    for (const auto& k : aCases) {
        for (int nTry = 0; nTry < 4; nTry++) {
            View().m_nFlashTicks = 0;
            View().m_nLightningCountdown = -1;
            View().SetWeather(CVantorel::RGB_WHITE, CVANTOREL_WEATHER_TYPE_RAIN, 12, k.nLevel);
            int nFlash = -1;
            for (int nTick = 1; nTick <= 1200 && nFlash == -1; nTick++) {
                m_pArea->AIUpdate();
                if (View().m_nFlashTicks > 0) nFlash = nTick;
            }
            if (k.nEarliest == -1) {
                EXPECT_EQ(nFlash, -1) << "no lightning without a level";
                break;
            }
            EXPECT_GE(nFlash, k.nEarliest) << "level " << k.nLevel;
            EXPECT_LE(nFlash, k.nLatest) << "level " << k.nLevel;
        }
    }
    // While the game's clock stands, the timer stands too.
    View().m_nFlashTicks = 0;
    View().m_nLightningCountdown = 10;
    View().m_nLightningLevel = 192;
    Game()->m_worldTime.m_active = FALSE;
    for (int i = 0; i < 20; i++) m_pArea->AIUpdate();
    EXPECT_EQ(View().m_nLightningCountdown, 10);
    EXPECT_EQ(View().m_nFlashTicks, 0);
}

}  // namespace
