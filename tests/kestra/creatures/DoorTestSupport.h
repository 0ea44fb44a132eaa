// A closed door for the creature action tests: over square (5, 5), used from
// (60, 72), opening to the east; and a room holding it and a box at
// (100, 100), for the tests of what creatures do to doors and boxes.
#pragma once

#include <cstring>
#include <vector>

#include "QueuedMessages.h"
#include "areas/AreaFileRecords.h"
#include "areas/AreasTestSupport.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"

// Builds a door from a zeroed file record and, in the fixture, stands it in a small room with a
// box. A test calls MakeRoom itself, since no SetUp does, and TearDown then undoes the party, the
// creatures, the door and the box before the base fixture's teardown.
inline CGameDoor* MakeTestDoor(CGameArea* pArea) {
    CAreaFileDoorObject r;
    // Fields not set below stay zero, including the name bytes after the six copied without a
    // terminator.
    memset(static_cast<void*>(&r), 0, sizeof(r));
    memcpy(r.m_name, "Door01", 6);
    const WORD aOpen[4] = {96, 60, 111, 71};
    // Left, top, right, bottom: the closed door spans x 80 to 95, the open one starts at 96.
    const WORD aClosed[4] = {80, 60, 95, 83};
    memcpy(r.m_openBounds, aOpen, sizeof(aOpen));
    memcpy(r.m_closedBounds, aClosed, sizeof(aClosed));
    r.m_closedSearchSquaresCount = 1;
    r.m_use1X = r.m_use2X = 60;
    r.m_use1Y = r.m_use2Y = 72;
    static const CAreaFilePoint aPoints[1] = {{5, 5}};
    return new CGameDoor(pArea, r, aPoints, 1);
}

class DoorAndBoxTest : public AreaTest {
protected:
    // The area's name gives its search map's name too.
    void MakeRoom(const char* szArea) {
        AddBitmap(std::string(szArea) + "SR", SearchRows(Room(20, 16)));
        m_pArea = LoadArea(szArea);
        // A failure returns from MakeRoom alone, leaving door and box null.
        ASSERT_NE(m_pArea, nullptr);
        m_pDoor = MakeTestDoor(m_pArea);
        CAreaFileContainer c;
        memset(static_cast<void*>(&c), 0, sizeof(c));
        memcpy(c.m_name, "Box", 3);
        c.m_containerType = 1;
        c.m_posX = 100;
        c.m_posY = 100;
        const WORD aBox[4] = {90, 90, 110, 110};
        memcpy(c.m_bounds, aBox, sizeof(aBox));
        m_pBox = new CGameContainer(m_pArea, c, nullptr, 0, nullptr, 0);
        Game()->m_worldTime.m_active = TRUE;
    }
    void TearDown() override {
        Game()->GetGroup()->RemoveAll();
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) Game()->m_aCharacters[i] = CGameObjectArray::INVALID_INDEX;
        Game()->m_nCharacters = 0;
        Game()->m_idContainer = Game()->m_idContainerOpener = -1;
        for (CFakeCreature* p : m_apCreatures) p->Leave();
        // Null when MakeRoom was not called or stopped early.
        if (m_pDoor != nullptr) m_pDoor->RemoveFromArea();
        if (m_pBox != nullptr) m_pBox->RemoveFromArea();
        // Comes after the removals, so anything they post is dropped too.
        DropMessages();
        AreaTest::TearDown();
    }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }

    CGameArea* m_pArea = nullptr;
    CGameDoor* m_pDoor = nullptr;
    CGameContainer* m_pBox = nullptr;
    // Filled by the tests; TearDown calls Leave on each entry.
    std::vector<CFakeCreature*> m_apCreatures;
};
