// Frames drawn while a container's items change: the controller's slot
// lists replace the items on the update thread and delete the old ones,
// while the open panel's slots draw each item's picture and marks from the
// item itself.
#include <atomic>
#include <thread>
#include <vector>

#include "DisplayFixture.h"
#include "QueuedMessages.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "messages/MessageDoor.h"
#include "objects/GameContainer.h"
#include "screens/controls/WorldContainerControls.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

class WorldContainerDrawTest : public DisplayTest {};

// Nothing is asserted about the drawn frames: a slot that reads a deleted item shows up only as a
// crash or a memory checker's report, so the test rests on both threads really overlapping.
TEST_F(WorldContainerDrawTest, FramesDrawnWhileTheControllersListsArriveSeeNoFreedItem) {
    StartGame();
    CVntGame* pGame = m_pApp->GetObjectGame();
    auto* pOpener = new CGameSprite();
    ASSERT_EQ(pGame->m_cObjectArray.Add(&pOpener->m_id, pOpener), CGameObjectArray::SUCCESS);
    ASSERT_TRUE(pGame->AddCharacterToParty(pOpener->m_id, -1));
    auto* pChest = new CGameContainer();
    ASSERT_EQ(pGame->m_cObjectArray.Add(&pChest->m_id, pChest), CGameObjectArray::SUCCESS);
    // Six items for the six slots below, swords at even places and arrows at odd ones.
    for (int i = 0; i < 6; i++) {
        auto* pItem = new CItem(CResRef(i % 2 ? "QARROW" : "QSWORD"));
        pItem->m_flags = CItem::FLAG_IDENTIFIED;
        pChest->SetItem(CGameContainer::SLOT_APPEND, pItem);
    }
    // Set by hand, as OpenContainerPanel is not called here; the slots are given no pointer to the
    // chest.
    pGame->m_idContainer = pChest->m_id;
    pGame->m_idContainerOpener = pOpener->m_id;

    CUIManager* pManager = m_pScreen->GetManager();
    pManager->Unload();
    pManager->m_cResRef = CResRef("GUITEST");
    pManager->m_pScreen = m_pScreen;
    pManager->m_bLoaded = TRUE;
    UI_PANEL_INFO rPanel = {};
    rPanel.m_nWidth = 640;
    rPanel.m_nHeight = 480;
    CUIPanel* pPanel = pManager->AddPanel(&rPanel);
    std::vector<CUIControlButtonWorldContainerSlot*> aSlots;
    // Slots 40 wide at a step of 50 leave gaps of 10; the last spans 260 to 300.
    for (DWORD n = 0; n < 6; n++) {
        UI_CONTROL_INFO c;
        c.m_nID = n;
        c.m_nX = static_cast<WORD>(10 + 50 * n);
        c.m_nY = 10;
        c.m_nWidth = 40;
        c.m_nHeight = 40;
        c.SetButton(UI_BUTTON_INFO{});
        aSlots.push_back(new CUIControlButtonWorldContainerSlot(pPanel, &c));
        pPanel->AppendControl(aSlots.back());
    }

    std::atomic<BOOL> bStop{FALSE};
    std::atomic<int> nFrames{0};
    std::thread cDraw([&] {
        while (!bStop) {
            for (CUIControlButtonWorldContainerSlot* p : aSlots) {
                p->m_rClip = p->GetScreenRect();
                p->InvalidateRect();
                // Held for one slot only and released before the next, so a list can arrive in the
                // middle of a frame.
                CSingleLock lock(pManager->GetUILock(), TRUE);
                p->Render(TRUE);
            }
            nFrames++;
            std::this_thread::yield();
        }
    });
    // Both counts must be met: with 300 lists sent but only 12 frames drawn, the loop goes on.
    for (int i = 0; i < 300 || nFrames < 20; i++) {
        // As it arrives from the container's controller: the items made
        // anew here, the old ones deleted.
        auto* pReceived = new CMessageContainerContents(pChest);
        // The marked slot moves round the six, so i = 7 clears the entry of slot 1.
        pReceived->m_aPresent[static_cast<size_t>(i % 6)] = 0;
        m_pApp->m_cMessageHandler.AddMessage(pReceived, 1);
        RunAllQueuedMessages(m_pApp);
    }
    // The thread uses this function's locals by reference, and destroying a std::thread still
    // joinable ends the program, so it is joined first.
    bStop = TRUE;
    cDraw.join();
    pGame->m_idContainer = -1;
}

}  // namespace
