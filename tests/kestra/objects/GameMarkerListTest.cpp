// The marker list drawn on the main thread while the update thread adds and
// removes creatures: the drawing walks a copy taken under the list's lock.
#include <algorithm>
#include <atomic>
#include <list>
#include <string>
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
        CPassCreature* p = new CPassCreature(Objects(), &m_aLog, "c" + std::to_string(i));
        p->AddToArea(m_pArea, {100 + 10 * i, 100}, 0, CGameObject::LIST_FRONT);
        p->m_nObjectValue = 1;
        aCreatures.push_back(p);
    }
    // What the list holds after the update thread's changes, worked out
    // here the same way.
    std::list<std::string> lExpected;
    std::atomic<bool> bDone{false};
    std::thread cUpdate([&]() {
        for (int n = 0; n < 2000; n++) {
            CPassCreature* p = aCreatures[static_cast<size_t>(n) % aCreatures.size()];
            pMarkers->AddId(p->m_id);
            lExpected.push_back(p->m_sName);
            if (n % 3 == 0) {
                pMarkers->RemoveId(p->m_id);
                lExpected.erase(std::find(lExpected.begin(), lExpected.end(), p->m_sName));
            }
        }
        bDone = true;
    });
    int nFrames = 0;
    size_t nMostDrawn = 0;
    std::string sStray;
    while (!bDone.load() || nFrames == 0) {
        m_aLog.clear();
        pMarkers->Render(m_pArea, nullptr, 0);
        // Each frame draws markers of the list's creatures only.
        for (const std::string& s : m_aLog) {
            if (s.rfind("marker c", 0) != 0) sStray = s;
        }
        nMostDrawn = std::max(nMostDrawn, m_aLog.size());
        nFrames++;
    }
    cUpdate.join();
    EXPECT_EQ(sStray, "");
    EXPECT_LE(nMostDrawn, lExpected.size()) << "the list only grows: no frame saw more than it holds at the end";
    m_aLog.clear();
    pMarkers->Render(m_pArea, nullptr, 0);
    std::vector<std::string> aExpected;
    for (const std::string& s : lExpected) aExpected.push_back("marker " + s);
    EXPECT_EQ(m_aLog, aExpected);
}

}  // namespace
