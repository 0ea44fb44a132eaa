// The marker list drawn on the main thread while the update thread adds and
// removes creatures: the drawing walks a copy taken under the list's lock.
#include <atomic>
#include <thread>

#include "../areas/AreaPassTestSupport.h"
#include "objects/GameMarkerList.h"

namespace {

class GameMarkerListTest : public AreaPassTest {};

TEST_F(GameMarkerListTest, DrawingWhileCreaturesComeAndGoSeesAWholeList) {
    CGameMarkerList* pMarkers = new CGameMarkerList();
    pMarkers->AddToArea(m_pArea, {-1, -1}, 0, CGameObject::LIST_BACK);
    std::vector<CPassCreature*> aCreatures;
    for (int i = 0; i < 8; i++) {
        CPassCreature* p = new CPassCreature(Objects());
        p->AddToArea(m_pArea, {100 + 10 * i, 100}, 0, CGameObject::LIST_FRONT);
        p->m_nObjectValue = 1;
        aCreatures.push_back(p);
    }
    std::atomic<bool> bDone{false};
    std::thread cUpdate([&]() {
        for (int n = 0; n < 2000; n++) {
            CPassCreature* p = aCreatures[static_cast<size_t>(n) % aCreatures.size()];
            pMarkers->AddId(p->m_id);
            if (n % 3 == 0) pMarkers->RemoveId(p->m_id);
        }
        bDone = true;
    });
    int nFrames = 0;
    while (!bDone.load() || nFrames == 0) {
        pMarkers->Render(m_pArea, nullptr, 0);
        nFrames++;
    }
    cUpdate.join();
    EXPECT_GT(nFrames, 0);
    EXPECT_GT(pMarkers->m_lstIds.GetCount(), 0);
}

}  // namespace
