// The view's per-tick work in the visible area's pass: the sound listener
// follows the view.
#include "AreaPassTestSupport.h"

namespace {

class VantorelTickTest : public AreaPassTest {
protected:
    CVantorel& View() { return m_pArea->m_cVantorel; }
    POINT Listener() {
        POINT pt{0, 0};
        LONG z = 0;
        m_pApp->cSoundMixer.GetListenerPosition(pt, z);
        return pt;
    }
};

TEST_F(VantorelTickTest, TheListenerFollowsTheViewAsItMoves) {
    // The view (512 by 384) is heard from its centre over explored ground.
    struct {
        LONG x, y;
    } aCases[] = {{300, 200}, {0, 0}, {640, 96}};
    for (const auto& k : aCases) {
        View().SetViewPosition(k.x, k.y, TRUE);
        m_pArea->AIUpdate();
        const POINT pt = Listener();
        EXPECT_EQ(pt.x, View().m_ptViewPos.x + 256) << k.x;
        EXPECT_EQ(pt.y, View().m_ptViewPos.y + 192) << k.y;
        EXPECT_FALSE(View().m_bPositionChanged);
    }
    // A view that stands still leaves the listener where something else put it.
    m_pApp->cSoundMixer.SetListenerPosition(5, 5, 0);
    m_pArea->AIUpdate();
    EXPECT_EQ(Listener().x, 5);
}

}  // namespace
