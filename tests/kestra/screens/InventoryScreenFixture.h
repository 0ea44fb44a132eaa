// The inventory screen's test fixture: the sample layout "GUIINV" loaded over
// a small area with item resources of the kinds the screen tells apart.
#pragma once

#include <thread>

#include "WinMessages.h"
#include "game/ItemsTestSupport.h"
#include "messages/MessageSlotViewed.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/InventoryControls.h"
#include "ui/UIControlFactory.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"


// Brings the inventory screen to a started state over the item test base and drives it the way a
// player does. SetUp loads the layout and the extra items before it starts the screen, and
// TearDown ends the screen's game before the base class takes the application down. The pointer
// helpers turn a panel and control id into screen coordinates and call the screen's mouse
// handlers, while the lookup helpers read controls, labels and queued messages back. Items that
// come off the pointer go to Cursor, so that the base holds them.
typedef CGameSpriteEquipment E;
typedef CScreenInventory S;

class InventoryScreenTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // A fatal failure inside a helper ends just that helper; the macro ends SetUp as well, so
        // the screen is not started without its layout.
        ASSERT_NO_FATAL_FAILURE(AddSampleLayout("GUIINV"));
        AddItem("TBOW", {{"category", 15}, {"flags", 6}, {"abilities", {{{"type", 4}, {"location", 1}}}}});
        AddItem("TQARROW",
                {{"category", 5}, {"maxStack", 40}, {"flags", 4}, {"abilities", {{{"type", 2}, {"launcher", 1}, {"location", 1}}}}});
        AddItem("TBOOTS", {{"category", 4}, {"flags", 4}});
        AddItem("TLSWORD", {{"category", 20}, {"flags", 4}, {"abilities", {{{"type", 1}, {"location", 1}}}}});
        AddItem("TBADCAT", {{"category", 61}, {"flags", 4}});
        AddItem("MISC07", {{"category", 0}, {"maxStack", 30000}, {"flags", 4}});
        Inv()->OnGameStarted();
        ASSERT_TRUE(Inv()->GetManager()->m_bLoaded);
    }
    void TearDown() override {
        Inv()->OnGameEnded();
        // Tests open sessions and act as host by setting these flags, so they are cleared here
        // whichever way the test ended.
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        m_pApp->cNetwork.m_bConnected = FALSE;
        ItemsTest::TearDown();
    }
    CScreenInventory* Inv() {
        return static_cast<CScreenInventory*>(m_pApp->GetScreen(KESTRA_SCREEN_INVENTORY));
    }
    CUIPanel* Panel(DWORD n) { return Inv()->GetManager()->GetPanel(n); }
    template <class T>
    T* Control(DWORD nPanel, DWORD nId) {
        // A missing panel, a missing control and a control of another class all give null, so a
        // non-null result proves both presence and class.
        return dynamic_cast<T*>(Panel(nPanel) != nullptr ? Panel(nPanel)->GetControl(nId) : nullptr);
    }
    CUIControlButtonInventorySlot* Slot(DWORD n) { return Control<CUIControlButtonInventorySlot>(2, n); }
    CString Label(DWORD n) {
        CUIControlLabel* p = Control<CUIControlLabel>(2, n);
        return p != nullptr ? p->m_sText : CString("(none)");
    }
    // Swords put on the pile as the game puts them, and the messages that
    // tell of it run.
    void PileSwords(LONG nPile, int nCount) {
        // The swap takes the item by address and may hand another back in p, which Cursor then
        // takes. Callers wrap this helper, since its ASSERT ends just the helper.
        for (int i = 0; i < nCount; i++) {
            CItem* p = Item("TSWORD");
            LONG nReason = -1;
            ASSERT_TRUE(Game()->SwapItemContainer(nPile, CGameContainer::SLOT_APPEND, &p, &nReason, 0xFFFF, FALSE));
            Cursor(p);
        }
        RunMessages();
    }
    // A party of n fighters standing side by side, the first one viewed.
    std::vector<CFakeCreature*> Party(int n) {
        std::vector<CFakeCreature*> a;
        for (int i = 0; i < n; i++) {
            // Members stand 16 pixels apart: three of them are at x 40, 56 and 72.
            CFakeCreature* p = Member({40 + 16 * i, 60});
            p->m_typeAI.m_nClass = 2;
            p->m_liveType.m_nClass = 2;
            p->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) = 10;
            a.push_back(p);
        }
        Inv()->SelectCharacter(0);
        return a;
    }
    // The centre of a main-panel control, in screen coordinates.
    POINT At(DWORD nPanel, DWORD nId) {
        // The control must exist. Half sizes round down: a control at 10, 33 wide, in a panel at
        // 100 gives 100 + 10 + 16 = 126.
        CUIControlBase* p = Panel(nPanel)->GetControl(nId);
        return {Panel(nPanel)->m_ptOrigin.x + p->m_nX + p->m_nWidth / 2,
                Panel(nPanel)->m_ptOrigin.y + p->m_nY + p->m_nHeight / 2};
    }
    void Press(DWORD nId) {
        const POINT pt = At(2, nId);
        Inv()->OnMouseMove(pt.x, pt.y);
        Inv()->OnLButtonDown(pt.x, pt.y);
    }
    void Release(DWORD nPanel, DWORD nId) {
        const POINT pt = At(nPanel, nId);
        Inv()->OnMouseMove(pt.x, pt.y);
        Inv()->OnLButtonUp(pt.x, pt.y);
    }
    void Keys(std::initializer_list<BYTE> aKeys) {
        SHORT n = 0;
        // The keys fill the array from index 0, and the handler gets their count.
        for (BYTE k : aKeys) Inv()->m_aPressedKeys[n++] = k;
        Inv()->OnKeyDown(n);
    }
    // The item on the pointer becomes the test's to delete.
    void DropCursor() {
        // The item is handed over before the pointer is cleared, and the source fields go to -1 so
        // that no slot is left to return it to.
        Cursor(Inv()->m_pCursorItem);
        Inv()->m_pCursorItem = nullptr;
        Inv()->m_nCursorSourcePortrait = -1;
        Inv()->m_nCursorSourceControl = -1;
    }
    std::vector<CMessageSlotBeingViewed*> ViewedMessages() {
        std::vector<CMessageSlotBeingViewed*> a;
        // This looks at the queue without taking from it, so the pointers hold just until the
        // messages are run or dropped.
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (auto* p = dynamic_cast<CMessageSlotBeingViewed*>(static_cast<CMessage*>(l.GetNext(pos)))) {
                a.push_back(p);
            }
        }
        return a;
    }
};

