// Static animations by the hour: due only while shown, in an hour of their
// mask and with the clock running.
#include "../areas/AreaPassTestSupport.h"
#include "objects/GameStatic.h"

namespace {

class GameStaticTest : public AreaPassTest {
protected:
    CGameStatic* Static(DWORD dwFlags, DWORD nHourMask) {
        CAreaFileStaticObject r;
        memset(static_cast<void*>(&r), 0, sizeof(r));
        strcpy(r.m_name, "Torch");
        r.m_posX = 100;
        r.m_posY = 200;
        r.m_height = 30;
        r.m_hourMask = nHourMask;
        r.m_dwFlags = dwFlags;
        CGameStatic* p = new CGameStatic(m_pArea, r);
        p->m_AIUpdateMask = 0;
        return p;
    }
};

TEST_F(GameStaticTest, AnAnimationIsDueWhileShownInItsHoursWithTheClockRunning) {
    struct SCase {
        DWORD dwFlags;
        DWORD nHourMask;
        DWORD t;
        BOOL bRunning;
        BOOL bDue;
    } aCases[] = {
        {CGameStatic::FLAG_SHOWN, 0xFFFFFF, 0, TRUE, TRUE},
        {CGameStatic::FLAG_SHOWN, 0, 0, TRUE, FALSE},
        {0, 0xFFFFFF, 0, TRUE, FALSE},
        {CGameStatic::FLAG_SHOWN, 0xFFFFFF, 0, FALSE, FALSE},
        {CGameStatic::FLAG_SHOWN, 0x4, 2 * 4500, TRUE, TRUE},
        {CGameStatic::FLAG_SHOWN, 0x4, 3 * 4500, TRUE, FALSE},
        {CGameStatic::FLAG_SHOWN | CGameStatic::FLAG_FROZEN, 0x1, 0, TRUE, TRUE},
    };
    for (const SCase& c : aCases) {
        CGameStatic* p = Static(c.dwFlags, c.nHourMask);
        Game()->m_worldTime.m_gameTime = c.t;
        EXPECT_EQ(p->IsProcessed(c.bRunning, 0), c.bDue) << c.dwFlags << " " << c.nHourMask << " " << c.t;
    }
}

TEST_F(GameStaticTest, ItStandsAtItsBasePointAndIsSavedWhereItWasRead) {
    CGameStatic* p = Static(CGameStatic::FLAG_SHOWN, 0xFFFFFF);
    EXPECT_EQ(p->GetPos()->y, 230);
    EXPECT_EQ(p->m_posZ, 30);
    CAreaFileStaticObject r;
    p->Marshal(r);
    EXPECT_EQ(r.m_posY, 200);
}

}  // namespace
