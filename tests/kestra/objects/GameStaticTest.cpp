// Static animations by the hour: due only while shown, in an hour of their
// mask and with the clock running.
#include "../areas/AreaPassTestSupport.h"
#include "CellWriter.h"
#include "objects/GameStatic.h"

namespace {

// Static makes an object for the tests that look at due times and position alone. Flame makes one
// that shows the FLAME animation, so AddFlame has to run before it. Both give the object a zero
// update mask, which lets it take part in every tick.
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
    // An animation FLAME of one sequence of ten frames.
    void AddFlame() {
        SCellSource c;
        SCellFrameSource f;
        f.nWidth = 4;
        f.nHeight = 4;
        // One byte a pixel: the 16 entries must match the width times the height, 4 * 4.
        f.aPixels.assign(16, 1);
        std::vector<int> aSequence;
        for (int i = 0; i < 10; i++) {
            c.aFrames.push_back(f);
            aSequence.push_back(i);
        }
        c.aSequences = {aSequence};
        const std::vector<uint8_t> aCell = CCellWriter::WriteCell(c);
        const std::vector<uint8_t> aHeader = CCellWriter::WriteHeader(c);
        // The cell and its header are two files of one name, the name Flame puts in its record.
        // Relist follows the writes so that the new files are found.
        WriteFile("maps/FLAME.BAM", std::string(aCell.begin(), aCell.end()));
        WriteFile("maps/FLAME.BAH", std::string(aHeader.begin(), aHeader.end()));
        Relist("maps");
    }
    CGameStatic* Flame(WORD x, WORD y, SHORT nHeight, DWORD dwFlags, DWORD nHourMask) {
        CAreaFileStaticObject r;
        memset(static_cast<void*>(&r), 0, sizeof(r));
        strcpy(r.m_name, "Flame");
        memcpy(r.m_cellName, "FLAME", 5);
        r.m_posX = x;
        r.m_posY = y;
        r.m_height = nHeight;
        r.m_hourMask = nHourMask;
        r.m_dwFlags = dwFlags;
        CGameStatic* p = new CGameStatic(m_pArea, r);
        p->m_AIUpdateMask = 0;
        return p;
    }
};

TEST_F(GameStaticTest, AnAnimationIsDueWhileShownInItsHoursWithTheClockRunning) {
    // The hour is the time divided by 4500 and picks the mask bit: 2 * 4500 is hour 2, which 0x4
    // holds, while 3 * 4500 needs bit 3, 0x8. A frozen animation is still due; freezing stops its
    // frames, not its updates.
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
    // The height is added to the stored y, 200 + 30 = 230, and is kept as z. Marshal has to take
    // it off again, or an object would sink by its height with each save and load.
    EXPECT_EQ(p->GetPos()->y, 230);
    EXPECT_EQ(p->m_posZ, 30);
    CAreaFileStaticObject r;
    p->Marshal(r);
    EXPECT_EQ(r.m_posY, 200);
}

// Copies of one animation side by side start on frames of their own, and the
// area's pass moves each on while it is shown in its hours, unless it is
// frozen or another object holds the stage.
TEST_F(GameStaticTest, TheAreasPassAdvancesAnAnimationFromAFrameOfItsPlace) {
    AddFlame();
    Game()->m_worldTime.m_active = TRUE;
    Game()->m_worldTime.m_gameTime = 0;
    // Any object other than the animation will do to hold the stage.
    CGameObject* pStage = Place(CGameObject::TYPE_NONE, {10, 10});
    struct SCase {
        const char* szWhat;
        WORD x;
        WORD y;
        SHORT nHeight;
        DWORD dwFlags;
        DWORD nHourMask;
        BOOL bStaged;
        // The frame shown before any tick. It follows from the position, with the height counted
        // into y.
        SHORT nFirst;
        // Kept as a remainder of the ten frames: from frame 9 three ticks lead to 12, and 12 % 10
        // = 2.
        SHORT nAfterThree;
    } aCases[] = {
        {"moving", 70, 60, 0, CGameStatic::FLAG_SHOWN, 0xFFFFFF, FALSE, 2, 5},
        {"its base point counts", 100, 200, 30, CGameStatic::FLAG_SHOWN, 0xFFFFFF, FALSE, 0, 3},
        {"past the last frame", 30, 29, 0, CGameStatic::FLAG_SHOWN, 0xFFFFFF, FALSE, 9, 2},
        {"frozen", 70, 60, 0, CGameStatic::FLAG_SHOWN | CGameStatic::FLAG_FROZEN, 0xFFFFFF, FALSE, 2, 2},
        {"hidden", 70, 60, 0, 0, 0xFFFFFF, FALSE, 2, 2},
        {"out of its hours", 70, 60, 0, CGameStatic::FLAG_SHOWN, 0, FALSE, 2, 2},
        {"another holds the stage", 70, 60, 0, CGameStatic::FLAG_SHOWN, 0xFFFFFF, TRUE, 2, 2},
    };
    for (const SCase& c : aCases) {
        CGameStatic* p = Flame(c.x, c.y, c.nHeight, c.dwFlags, c.nHourMask);
        // The area's pass finds objects through the registry, so an unregistered animation would
        // stand still and let the cases that expect no movement pass for the wrong reason.
        ASSERT_NE(p->m_id, CGameObjectArray::INVALID_INDEX) << c.szWhat;
        EXPECT_EQ(p->m_cell.m_nCurrentFrame, c.nFirst) << c.szWhat;
        // Both values are set in every case, so none inherits the stage from the one before.
        Game()->m_nExclusiveActorCountdown = c.bStaged ? 100 : 0;
        Game()->m_nExclusiveActorId = c.bStaged ? pStage->m_id : CGameObjectArray::INVALID_INDEX;
        for (int i = 0; i < 3; i++) Tick();
        // The cell loops: past its last frame it shows the frame count's
        // remainder.
        EXPECT_EQ(p->m_cell.m_nCurrentFrame % 10, c.nAfterThree) << c.szWhat;
        // Removed so that the next case ticks with its own animation alone.
        p->RemoveFromArea();
    }
    // The last case leaves the countdown at 100.
    Game()->m_nExclusiveActorCountdown = 0;
}

}  // namespace
