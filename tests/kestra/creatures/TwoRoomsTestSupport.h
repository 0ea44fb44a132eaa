// A creature's room and a second room, ROOM2, loaded beside it with an
// entrance "FromWalk"; travel regions of the first room toward it; and the
// application recording the loading display the crossing shows.
#pragma once

#include <cstring>

#include "CreatureWalkTestSupport.h"
#include "ProgressRecordingApp.h"
#include "QueuedMessages.h"
#include "objects/GameTrigger.h"

class TwoRoomsTest : public CreatureAreaTest {
public:
    CKestraTalvik* NewApp() override {
        m_pRecorder = new CProgressRecordingApp();
        return m_pRecorder;
    }
    // ROOM2 loaded, its entrance "FromWalk" in the middle of search square
    // (sx, sy) facing nFacing. The loading display waits for its frames.
    void OpenSecondRoom(LONG sx, LONG sy, SHORT nFacing) {
        m_pOther = LoadSecondRoom({sx, sy}, nFacing);
        ASSERT_NE(m_pOther, nullptr);
    }
    // A travel region of the room toward ROOM2's entrance.
    CGameTrigger* Region(const POINT& pt, DWORD dwFlags = 0) {
        CGameTrigger* p = new CGameTrigger();
        Objects().Add(&p->m_id, p);
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_BACK);
        p->m_triggerType = CGameTrigger::KIND_TRAVEL;
        p->m_destinationArea = CResRef("ROOM2");
        strcpy(p->m_entranceName, "FromWalk");
        p->m_dwFlags = dwFlags;
        m_pArea->UpdateSortedLists();
        return p;
    }
    void DropMessages() { DropQueuedMessages(m_pApp); }

    CGameArea* m_pOther = nullptr;
    CProgressRecordingApp* m_pRecorder = nullptr;
};
