// The inventory screen on its sample layout "GUIINV" over a small area with
// party members: the control table, the keys and portraits, the viewed slot
// a session is told, the main panel, reach, the slot buttons, the exchange
// with every slot kind and its sounds, the ground list, and damaged items
// and piles that come from saves and peers.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BitmapWriter.h"
#include "InventoryScreenFixture.h"
#include "animations/GameAnimationType.h"
#include "messages/MessageDoor.h"
#include "sound/KestraSoundNames.h"

namespace {

// Drives the inventory screen through its mouse, key and message entry points and checks the
// party's equipment, the ground pile, the labels and the message queue afterwards. Most tests make
// a party, put items straight into equipment slots, act through controls or SwapWithSlot, and run
// the queued messages before they read a pile or the purse. Backpack controls start at 30 for
// equipment slot 18, so control 32 shows slot 20; ground controls 68 to 72 show five pile entries
// from the current top. Case tables that drag, render or page are run in order, each step starting
// from the state the last one left.
TEST_F(InventoryScreenTest, TheControlTableGivesEachIdItsClass) {
    struct SCase {
        DWORD nPanel;
        DWORD nId;
        const char* szKind;  // "" none
    };
    // The ids cover both ends of the slot runs and the gaps between them, so a range that is one
    // too wide or too narrow shows up here.
    const SCase aCases[] = {
        {2, 50, "doll"},     {2, 66, "ground"},   {2, 67, "load"},    {2, 1, "slot"},   {2, 7, "slot"},
        {2, 11, "slot"},     {2, 17, "slot"},     {2, 21, "slot"},    {2, 26, "slot"},  {2, 30, "slot"},
        {2, 45, "slot"},     {2, 68, "slot"},     {2, 72, "slot"},    {2, 8, ""},       {2, 9, ""},
        {2, 10, ""},         {2, 18, ""},         {2, 29, ""},        {2, 46, ""},      {2, 61, ""},
        {2, 64, ""},         {2, 65, ""},         {2, 0, ""},         {2, 73, ""},      {2, 200, ""},
        {1, 0, "portrait"},  {1, 5, "portrait"},  {1, 6, "rest"},     {1, 7, ""},       {0, 3, "sidebar"},
        {0, 9, ""},          {4, 5, ""},          {5, 0, ""},         {5, 3, ""},       {12, 0, ""},
        {7, 0, "button"},    {8, 2, "button"},    {9, 1, "button"},   {50, 0, "button"}, {7, 4, ""},
        {50, 5, ""},
    };
    for (const SCase& c : aCases) {
        // Panel 12 is stood in for by panel 2 under a borrowed id: the factory chooses by the
        // panel's id, so a real panel object with the number changed is enough.
        CUIPanel* pPanel = Panel(c.nPanel == 12 ? 2 : c.nPanel);
        ASSERT_NE(pPanel, nullptr) << c.nPanel;
        const DWORD nSaved = pPanel->m_nID;
        pPanel->m_nID = c.nPanel;
        CUIControlBase* p = CreateUIControl(pPanel, KestraAppTest::Record(static_cast<int>(c.nId)));
        // The id goes back before the checks, because panel 2 is looked up again by later cases
        // and by the controls read at the end.
        pPanel->m_nID = nSaved;
        const std::string sKind = c.szKind;
        const std::string sWhere = std::to_string(c.nPanel) + "/" + std::to_string(c.nId);
        if (sKind.empty()) {
            EXPECT_EQ(p, nullptr) << sWhere;
        } else if (sKind == "doll") {
            EXPECT_NE(dynamic_cast<CUIControlButtonInventoryPaperDoll*>(p), nullptr) << sWhere;
        } else if (sKind == "slot") {
            EXPECT_NE(dynamic_cast<CUIControlButtonInventorySlot*>(p), nullptr) << sWhere;
        } else if (sKind == "portrait") {
            EXPECT_NE(dynamic_cast<CUIControlButtonInventoryPortrait*>(p), nullptr) << sWhere;
        } else if (sKind == "rest") {
            EXPECT_NE(dynamic_cast<CUIControlButtonSideBarRest*>(p), nullptr) << sWhere;
        } else if (sKind == "sidebar") {
            EXPECT_NE(dynamic_cast<CUIControlButtonSideBar*>(p), nullptr) << sWhere;
        } else if (sKind == "load") {
            EXPECT_NE(dynamic_cast<CUIControlButtonEncumbrance*>(p), nullptr) << sWhere;
        } else if (sKind == "button") {
            EXPECT_NE(dynamic_cast<CUIControlButton*>(p), nullptr) << sWhere;
        }
        // These controls are built outside the layout, so the test deletes them; for the cases
        // that give none, deleting null does nothing.
        delete p;
    }
    // Built from the layout's own records: the scroll bar and the message
    // panels' text displays.
    EXPECT_NE(Control<CUIControlScrollBarInventoryGround>(2, 66), nullptr);
    // These controls come from the loaded layout, which shows that the table and the records
    // agree: ids 0 to 2 are buttons and id 3 is the text.
    for (DWORD nPanel : {7u, 8u, 9u, 50u}) {
        EXPECT_NE(Control<CUIControlTextDisplay>(nPanel, 3), nullptr) << nPanel;
        for (DWORD nId = 0; nId <= 2; nId++) EXPECT_NE(Control<CUIControlButton>(nPanel, nId), nullptr) << nPanel;
    }
}

TEST_F(InventoryScreenTest, APartyOfThreeIgnoresTheOtherKeysAndPortraits) {
    Party(3);
    Inv()->OnActivated();
    // Keys count members from 1 and the selection from 0, so with three members '3' is the last
    // that can select and '4' would mean index 3.
    for (BYTE k : {'4', '5', '6'}) {
        Keys({k});
        EXPECT_EQ(Inv()->GetSelectedCharacter(), 0) << k;
    }
    Keys({'3'});
    EXPECT_EQ(Inv()->GetSelectedCharacter(), 2);
    // Portraits 3 to 5 have no member behind them. Selecting such an index directly must leave the
    // earlier selection, 2, as it was.
    for (DWORD n = 3; n <= 5; n++) {
        EXPECT_FALSE(Panel(1)->GetControl(n)->m_bActive) << n;
        Inv()->SelectCharacter(static_cast<int>(n));
        EXPECT_EQ(Inv()->GetSelectedCharacter(), 2) << n;
    }
    Inv()->OnLButtonDown(At(1, 1).x, At(1, 1).y);
    Inv()->OnLButtonUp(At(1, 1).x, At(1, 1).y);
    EXPECT_EQ(Inv()->GetSelectedCharacter(), 1) << "a click on a member's portrait shows it";
}

TEST_F(InventoryScreenTest, ThePutAwayNoteShowsOnceAfterLeavingWithAnItem) {
    CFakeCreature* p = Party(1)[0];
    // Equipment slot 20 is the one that control 32 shows, so the press below picks up this sword.
    p->m_equipment.m_items[20] = Item("TSWORD");
    Inv()->OnActivated();
    Press(32);
    Release(2, 32);
    ASSERT_NE(Inv()->m_pCursorItem, nullptr) << "press and release without moving keeps it on the pointer";
    // Leaving puts the held item back at once, but its note has to wait for the next activation,
    // when there is a screen to show it on.
    Inv()->OnLeaveScreen();
    EXPECT_EQ(Inv()->m_pCursorItem, nullptr);
    ASSERT_NE(p->m_equipment.m_items[20], nullptr) << "it went back where it came from";
    EXPECT_TRUE(p->m_equipment.m_items[20]->IsNamed("TSWORD"));
    Inv()->OnDeactivated();
    const LONG nShown = Inv()->m_nMessagesShown;
    Inv()->OnActivated();
    EXPECT_EQ(Inv()->m_nLastMessage, S::STRREF_ITEM_PUT_AWAY);
    // Clearing the last message to -1 makes a second note visible: if the next activation showed
    // it again, the field would hold the string's number and not -1.
    Inv()->SetMessage(-1, S::COLOR_WHITE);
    Inv()->OnDeactivated();
    Inv()->OnActivated();
    EXPECT_EQ(Inv()->m_nLastMessage, -1) << "only once";
    (void)nShown;
}

TEST_F(InventoryScreenTest, ASessionClientReportsTheViewedSlotAndTheHostRecordsIt) {
    Party(3);
    // The local player is number 7 and not the host, which is the side that reports what it views.
    OpenSession(7, FALSE);
    m_pApp->cNetwork.m_bConnected = TRUE;
    // Building the party and opening the session may queue messages too; emptying the queue here
    // leaves just those of the three steps that follow.
    DropMessages();
    Inv()->OnActivated();
    Inv()->SelectCharacter(2);
    Inv()->OnDeactivated();
    std::vector<CMessageSlotBeingViewed*> a = ViewedMessages();
    ASSERT_EQ(a.size(), 3u);
    // Activation reports slot 0, the selection reports slot 2, and deactivation reports -1 with
    // the viewing flag off, in that order.
    const int aSlots[] = {0, 2, -1};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(a[i]->m_nSlot, aSlots[i]) << i;
        EXPECT_EQ(a[i]->m_nPlayerId, 7u);
        EXPECT_EQ(a[i]->m_bViewing, aSlots[i] >= 0 ? 1 : 0);
        EXPECT_EQ(a[i]->GetMsgSubType(), 103);
    }
    // On the host the message records the slot; a slot out of range is
    // refused without harm.
    DropMessages();
    // Both slots lie outside the party, one above it and one below zero. Run is called directly,
    // and the queue must hold no new message of this kind afterwards.
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    CMessageSlotBeingViewed(TRUE, 7, 9, -1, -1).Run();
    CMessageSlotBeingViewed(TRUE, 7, -3, -1, -1).Run();
    EXPECT_TRUE(ViewedMessages().empty());
}

TEST_F(InventoryScreenTest, TheMainPanelHidesAnotherPlayersCharacterAndMarksHiddenHitPoints) {
    std::vector<CFakeCreature*> a = Party(2);
    a[0]->m_derivedStats.m_nArmorClass = 4;
    a[0]->m_derivedStats.m_nMaxHitPoints = 12;
    // The labels are filled when a member is shown, so the member is selected again after its
    // derived values change. The 10 hit points come from the fixture's party.
    Inv()->SelectCharacter(0);
    EXPECT_EQ(std::string(Label(S::LABEL_ARMOR_CLASS)), "4");
    EXPECT_EQ(std::string(Label(S::LABEL_HIT_POINTS)), "10");
    EXPECT_EQ(std::string(Label(S::LABEL_MAX_HIT_POINTS)), "12");
    EXPECT_TRUE(Panel(2)->m_bActive);
    // With this state flag set the panel shows a question mark in place of the current hit points;
    // the update below is what brings the label up to date.
    a[0]->m_derivedStats.m_dwExpansionStateFlags = 0x1000;
    Inv()->UpdateMainPanel(FALSE);
    EXPECT_EQ(std::string(Label(S::LABEL_HIT_POINTS)), "?");

    OpenSession(7, FALSE);
    // The second member belongs to player 9 while the local player is 7, and the permission to
    // modify characters is off, so the screen may not handle its items.
    a[1]->m_remotePlayerID = 9;
    Game()->m_cPermission.SetPermission(CGamePermission::MODIFY_CHARACTERS, 0);
    Inv()->SelectCharacter(1);
    EXPECT_FALSE(Inv()->m_bHandleItems);
    EXPECT_EQ(std::string(Label(S::LABEL_ARMOR_CLASS)), "");
    EXPECT_EQ(std::string(Label(S::LABEL_HIT_POINTS)), "");
    EXPECT_FALSE(Panel(2)->m_bActive) << "the slot panel is disabled";
    auto* pLoad = Control<CUIControlButtonEncumbrance>(2, S::CONTROL_ENCUMBRANCE);
    ASSERT_NE(pLoad, nullptr);
    // The load gauge must be zeroed along with the labels, or it would go on showing the load of
    // the member viewed before.
    EXPECT_EQ(pLoad->m_nValue, 0);
    EXPECT_EQ(pLoad->m_nLimit, 0);
    // With the permission on, ownership no longer matters. The member is selected again so that
    // the screen works out m_bHandleItems anew.
    Game()->m_cPermission.SetPermission(CGamePermission::MODIFY_CHARACTERS, 1);
    Inv()->SelectCharacter(1);
    EXPECT_TRUE(Inv()->m_bHandleItems) << "the host's leave to handle others' characters";
}

// The limits are inclusive and run along each axis on its own: 512 pixels across and 384 down,
// which is 512 * 3 / 4, are still in reach, and one pixel more is not.
TEST_F(InventoryScreenTest, ReachIsHalfAThousandPixelsAcrossAndThreeQuartersOfItDown) {
    struct SCase {
        LONG dx, dy;
        const char* szTarget;
        BOOL bDead;
        BOOL bReach;
    };
    // The last case measures to the left, so the distance counts without its sign. A target in
    // another area or a dead one is out of reach even at distance zero.
    const SCase aCases[] = {{512, 0, "AREA1", FALSE, TRUE},  {513, 0, "AREA1", FALSE, FALSE},
                            {0, 384, "AREA1", FALSE, TRUE},  {0, 385, "AREA1", FALSE, FALSE},
                            {0, 0, "AREA2", FALSE, FALSE},   {0, 0, "AREA1", TRUE, FALSE},
                            {0, 0, "", FALSE, FALSE},        {-512, 0, "AREA1", FALSE, TRUE}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(S::IsWithinReach(CResRef("AREA1"), POINT{1000, 1000}, CResRef(c.szTarget),
                                   POINT{1000 + c.dx, 1000 + c.dy}, c.bDead),
                  c.bReach)
            << c.dx << "," << c.dy << " " << c.szTarget << " dead " << c.bDead;
    }
}

TEST_F(InventoryScreenTest, SurplusWeaponSlotsAreBlankAndIgnorePresses) {
    CFakeCreature* p = Party(1)[0];
    p->m_typeAI.m_nClass = 1;  // a mage
    // The sword is put behind the surplus control on purpose, so that the press below has
    // something it could wrongly pick up.
    p->m_equipment.m_items[E::SLOT_WEAPON + 3] = Item("TSWORD");
    const SHORT nSlots = Game()->GetNumQuickWeaponSlots(0);
    ASSERT_LT(nSlots, 4) << "a mage has fewer than four quick weapons";
    // Weapon controls count from 1, so control 4 stands for the weapon slot at offset 3 and needs
    // a member with four quick weapons.
    const DWORD nSurplus = 4;
    EXPECT_FALSE(Inv()->IsSlotControlEnabled(nSurplus));
    // RefreshShown copies the slot's state into the control, and both the tooltip and the drawing
    // go by that copy, so it must run before they are checked.
    Slot(nSurplus)->RefreshShown();
    EXPECT_FALSE(Slot(nSurplus)->m_bShownEnabled);
    EXPECT_EQ(Slot(nSurplus)->m_nToolTipStrRef, static_cast<DWORD>(-1));
    EXPECT_FALSE(Slot(nSurplus)->Render(TRUE));
    Press(nSurplus);
    Release(2, nSurplus);
    EXPECT_EQ(Inv()->m_pCursorItem, nullptr);
    EXPECT_NE(p->m_equipment.m_items[E::SLOT_WEAPON + 3], nullptr);
}

TEST_F(InventoryScreenTest, ARefusedDropShowsItsMessageOnceAndReturnsTheItem) {
    CFakeCreature* p = Party(1)[0];
    p->m_equipment.m_items[20] = Item("TSWORD");
    // The press alone puts the sword on the pointer and remembers slot 20 as its source, which is
    // where a refused drop sends it.
    Press(32);
    ASSERT_NE(Inv()->m_pCursorItem, nullptr);
    // The count is taken after the press, so the difference covers just the release: the refusal
    // counts once, and the put-back inside the same release adds nothing.
    const LONG nBefore = Inv()->m_nMessagesShown;
    Release(2, 13);  // the helmet slot refuses a sword
    EXPECT_EQ(Inv()->m_pCursorItem, nullptr);
    ASSERT_NE(p->m_equipment.m_items[20], nullptr) << "back in its slot";
    EXPECT_EQ(Inv()->m_nMessagesShown, nBefore + 1) << "one message, not a second for the put-back";
    EXPECT_EQ(p->m_equipment.m_items[E::SLOT_HELMET], nullptr);
}

TEST_F(InventoryScreenTest, ADoubleClickOnAStackOpensTheQuantityPopUp) {
    // Control 32 holds a stack of 20 and control 33 a single sword, so the two cases differ in
    // whether there is a quantity to choose.
    CFakeCreature* p = Party(1)[0];
    p->m_equipment.m_items[20] = Item("TQARROW", 20);
    p->m_equipment.m_items[21] = Item("TSWORD");
    struct SCase {
        DWORD nControl;
        BOOL bPopup;
    };
    // The sword comes first because the stack's case leaves its pop-up open, and an open pop-up
    // would spoil the check that a single item opens none.
    for (const SCase& c : {SCase{33, FALSE}, SCase{32, TRUE}}) {
        // A double click starts with an ordinary click, which lifts the item onto the pointer. The
        // second click must therefore put it back before it opens anything.
        Press(c.nControl);
        Release(2, c.nControl);
        const POINT pt = At(2, c.nControl);
        Inv()->OnLButtonDblClk(pt.x, pt.y);
        EXPECT_EQ(Inv()->m_pCursorItem, nullptr) << c.nControl;
        EXPECT_EQ(!Inv()->m_lPopupPanels.IsEmpty(), c.bPopup) << c.nControl;
        if (c.bPopup) {
            // The pop-up starts at a quantity of 1 and keeps control 32 as the stack it splits;
            // nothing has left the stack yet, so its count is still 20.
            EXPECT_EQ(Inv()->m_nQuantity, 1);
            EXPECT_EQ(Inv()->m_nPopupControl, 32);
            EXPECT_EQ(p->m_equipment.m_items[20]->m_useCount1, 20) << "the stack stays in its slot";
        }
    }
    Inv()->ClosePopups();
}

TEST_F(InventoryScreenTest, ARightClickDescribesAnItemOnlyOfTheMembersOwnPlayer) {
    std::vector<CFakeCreature*> a = Party(2);
    a[1]->m_equipment.m_items[20] = Item("TSWORD");
    a[1]->m_remotePlayerID = 9;
    struct SCase {
        BOOL bSession;
        DWORD nLocalPlayer;
        DWORD nControl;
        BOOL bPopup;
        const char* szWhat;
    };
    // The same control is tried with the local player as owner and as stranger. The last case has
    // no session, so the empty slot alone must explain the missing pop-up.
    const SCase aCases[] = {
        {FALSE, 0, 32, TRUE, "single play"},
        {TRUE, 9, 32, TRUE, "the member's own player"},
        {TRUE, 7, 32, FALSE, "another player's member"},
        {FALSE, 0, 33, FALSE, "an empty slot"},
    };
    for (const SCase& c : aCases) {
        if (c.bSession) {
            OpenSession(c.nLocalPlayer, FALSE);
        } else {
            // The cases before may have left a session open, so single play has to be set up and
            // not merely assumed.
            m_pApp->cNetwork.m_bSessionOpen = FALSE;
        }
        Inv()->SelectCharacter(1);
        // The field is reset so that a case without a pop-up cannot pass or fail on the control
        // number left by the case before.
        Inv()->m_nPopupControl = -1;
        ASSERT_NE(Slot(c.nControl), nullptr);
        // The click goes straight to the control, so the panel's own handling of disabled controls
        // plays no part in the result.
        Slot(c.nControl)->OnRButtonClick(0, 0);
        EXPECT_EQ(!Inv()->m_lPopupPanels.IsEmpty(), c.bPopup) << c.szWhat;
        EXPECT_EQ(Inv()->m_nPopupControl, c.bPopup ? static_cast<LONG>(c.nControl) : -1) << c.szWhat;
        Inv()->ClosePopups();
    }
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

TEST_F(InventoryScreenTest, ARightClickOnAPortraitGoesBackToTheWorldOnThatMember) {
    std::vector<CFakeCreature*> a = Party(2);
    a[0]->m_equipment.m_items[20] = Item("TSWORD");
    // The inventory has to be the active screen here, since the right click is meant to leave it
    // and leaving is what puts the held sword back.
    m_pApp->SelectScreen(Inv());
    Press(32);
    Release(2, 32);
    ASSERT_NE(Inv()->m_pCursorItem, nullptr);
    auto* pPortrait = Control<CUIControlButtonInventoryPortrait>(1, 1);
    ASSERT_NE(pPortrait, nullptr);
    // One click does three things that are checked below: it changes the screen, makes the second
    // member the whole selection, and returns the first member's sword to slot 20.
    pPortrait->OnRButtonClick(0, 0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
    EXPECT_TRUE(Game()->m_group.IsMember(a[1]->m_id)) << "the clicked member is selected";
    EXPECT_FALSE(Game()->m_group.IsMember(a[0]->m_id));
    EXPECT_EQ(Inv()->m_pCursorItem, nullptr) << "leaving put the held item away";
    ASSERT_NE(a[0]->m_equipment.m_items[20], nullptr);
}

// A body of two layers whose colours the test sets.
class CDollAnimation : public CGameAnimationType {
public:
    // Entries 1 to 3 get 10, 20 and 30. Red is the low byte of an entry, so entry 3 reads back
    // with red 30 and no green or blue.
    CDollAnimation() : m_cBody(CVidPalette::TYPE_RANGE) {
        m_animationID = 0x6000;
        for (WORD i = 1; i < 4; i++) m_cBody.SetEntry(i, 10u * i);
        m_cBody.m_rangeRows[2] = 41;
    }
    // Layer 0 is the body and layer 16 the weapon; the other layers give an empty name, which the
    // doll takes as nothing to draw.
    CString GetAnimationResRef(BYTE nLayer) override {
        return nLayer == 0 ? CString("TDOLL") : nLayer == 16 ? CString("TDOLW") : CString();
    }
    // The palette stays a member of the animation and goes out by pointer, so a caller that keeps
    // colours must copy them. The weapon layer has none of its own.
    CVidPalette* GetPalette(BYTE nLayer) override { return nLayer == 0 ? &m_cBody : nullptr; }
    CVidPalette m_cBody;
};

TEST_F(InventoryScreenTest, ThePaperDollWearsTheBodysLayersInTheirColours) {
    CFakeCreature* p = Party(1)[0];
    auto* pBody = new CDollAnimation();
    // The creature uses the animation from here on; the test keeps the pointer to change its
    // colours and does not delete it.
    p->m_animation.SetAnimationType(pBody);
    auto* pDoll = Control<CUIControlButtonInventoryPaperDoll>(2, S::CONTROL_PAPERDOLL);
    ASSERT_NE(pDoll, nullptr);
    pDoll->RefreshLayers();
    // The doll adds INV to the name the animation gives for a layer, so TDOLL becomes TDOLLINV.
    EXPECT_EQ(std::string(pDoll->m_aLayerNames[0].GetResRefString()), "TDOLLINV");
    EXPECT_EQ(std::string(pDoll->m_aLayerNames[1].GetResRefString()), "TDOLWINV");
    EXPECT_TRUE(pDoll->m_aLayerNames[2].IsEmpty());
    ASSERT_TRUE(pDoll->m_abPalette[0]);
    EXPECT_FALSE(pDoll->m_abPalette[1]) << "a layer without colours of its own keeps its cell's";
    EXPECT_EQ(pDoll->m_aPalettes[0].GetType(), CVidPalette::TYPE_RANGE);
    ASSERT_EQ(pDoll->m_aPalettes[0].GetEntryCount(), 256);
    EXPECT_EQ(pDoll->m_aPalettes[0].GetEntries()[3].m_nRed, 30);
    EXPECT_EQ(pDoll->m_aPalettes[0].m_rangeRows[2], 41);
    EXPECT_NE(pDoll->m_aPalettes[0].GetEntries(), pBody->m_cBody.GetEntries()) << "entries of the doll's own";
    // The body's entry 3 turns green after the doll has copied it. The doll must still show red 30
    // until the next refresh, which proves that the two do not share entries.
    pBody->m_cBody.SetEntry(3, 0x00FF00);
    EXPECT_EQ(pDoll->m_aPalettes[0].GetEntries()[3].m_nRed, 30) << "a copy, not the body's own";
    pDoll->RefreshLayers();
    EXPECT_EQ(pDoll->m_aPalettes[0].GetEntries()[3].m_nGreen, 0xFF) << "a new colour reaches the doll";
}

// A body wearing a helmet in colours the test sets.
class CHelmetAnimation : public CDollAnimation {
public:
    // Each of the seven rows starts as its own number, so a later change of row 0 is the one
    // difference between two sets of colours.
    CHelmetAnimation() : m_cHelmet(CVidPalette::TYPE_RANGE) {
        for (BYTE i = 0; i < 7; i++) m_cHelmet.m_rangeRows[i] = static_cast<BYTE>(i);
    }
    // Layer 48 is the helmet. The body and weapon layers still come from the base class, so the
    // doll has them as well.
    CString GetAnimationResRef(BYTE nLayer) override {
        return nLayer == 48 ? m_sHelmet : CDollAnimation::GetAnimationResRef(nLayer);
    }
    // With m_bRanges off the helmet has a name but no colours, which is the case where it cannot
    // be recoloured.
    CVidPalette* GetPalette(BYTE nLayer) override {
        return nLayer == 48 ? (m_bRanges ? &m_cHelmet : nullptr) : CDollAnimation::GetPalette(nLayer);
    }
    CString m_sHelmet = "TDOLH";
    BOOL m_bRanges = TRUE;
    CVidPalette m_cHelmet;
};

TEST_F(InventoryScreenTest, TheHelmetIsRecolouredOnceForEachNameAndColours) {
    // The master palette: row r is colour 0x0A0B00 + r at every shade.
    SBitmapSource cMaster;
    cMaster.nWidth = 16;
    cMaster.nHeight = 8;
    cMaster.nBits = 24;
    // Dividing by the width gives the row: pixel 20 is in row 1 and gets 0x0A0B01. The colour thus
    // tells which row it was read from.
    for (int i = 0; i < 16 * 8; i++) cMaster.aPixels.push_back(0x0A0B00u + static_cast<uint32_t>(i / 16));
    const std::vector<uint8_t> aMaster = CBitmapWriter::WriteBitmap(cMaster);
    AddMapFile("MPAL256.BMP", std::string(aMaster.begin(), aMaster.end()));
    SPalettedSource cImage;
    cImage.nWidth = 2;
    cImage.nHeight = 1;
    // Two pixels with the same low byte, 7, and a different high byte, 0 and 2, give 0x0007 and
    // 0x0207, so the picture uses two of the helmet's colour rows.
    cImage.aPixels = {7 | (0u << 8), 7 | (2u << 8)};
    const std::vector<uint8_t> aImage = CBitmapWriter::WritePaletted(cImage);
    // The file carries the helmet's name with the doll's INV ending, as that is the name the doll
    // looks for.
    AddMapFile("TDOLHINV.PLT", std::string(aImage.begin(), aImage.end()));
    WriteFile("temp/.keep", "");
    Game()->m_sTempDir = CString((PathOf("temp") + "/").c_str());

    CFakeCreature* p = Party(1)[0];
    auto* pBody = new CHelmetAnimation();
    p->m_animation.SetAnimationType(pBody);
    auto* pDoll = Control<CUIControlButtonInventoryPaperDoll>(2, S::CONTROL_PAPERDOLL);
    ASSERT_NE(pDoll, nullptr);
    pDoll->RefreshLayers();
    // Index 2 of the doll's layers is the helmet, after the body at 0 and the weapon at 1.
    EXPECT_EQ(std::string(pDoll->m_aLayerNames[2].GetResRefString()), "TDOLHINV");
    // The first call has nothing to reuse, so it renders and the counter goes to 1. The cases
    // below count on from there.
    EXPECT_TRUE(pDoll->PrepareHelmetPicture());
    EXPECT_EQ(pDoll->m_nHelmetRenders, 1);
    int nWritten = 0;
    for (const auto& e : std::filesystem::directory_iterator(PathOf("temp"))) {
        std::string sName = e.path().filename().string();
        // Names are compared in capitals, so the case the file was written in does not matter. The
        // cast keeps toupper from getting a negative value, for which it is not defined.
        for (char& c : sName) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        // The usual headers of a BMP file take 14 + 40 = 54 bytes, so a larger file has pixel data
        // as well.
        if (sName == "PPDOLLHE.BMP" && e.file_size() > 54) nWritten++;
    }
    EXPECT_EQ(nWritten, 1) << "written into the temporary folder";
    EXPECT_EQ(std::string(Game()->m_aPaperDollResRefs[3]), "TDOLHINV");

    struct SCase {
        const char* szWhat;
        const char* szHelmet;
        BOOL bRanges;
        BYTE nFirstColor;
        BOOL bPicture;
        LONG nRenders;
    };
    // The counter goes to 2 when row 0 changes from 0 to 5 and stays there. TDOLX has no picture
    // file and TDOLY no colours, so neither renders nor disturbs the remembered picture, and the
    // last case can still reuse it.
    const SCase aCases[] = {
        {"the same helmet and colours reuse the picture", "TDOLH", TRUE, 0, TRUE, 1},
        {"new colours render it again", "TDOLH", TRUE, 5, TRUE, 2},
        {"then those colours are reused", "TDOLH", TRUE, 5, TRUE, 2},
        {"a helmet without a paletted picture is drawn from its cell", "TDOLX", TRUE, 5, FALSE, 2},
        {"a helmet without colour ranges is drawn from its cell", "TDOLY", FALSE, 5, FALSE, 2},
        {"the last picture written is still the one reused", "TDOLH", TRUE, 5, TRUE, 2},
    };
    for (const SCase& c : aCases) {
        pBody->m_sHelmet = c.szHelmet;
        pBody->m_bRanges = c.bRanges;
        pBody->m_cHelmet.m_rangeRows[0] = c.nFirstColor;
        // The doll works from what its last refresh took from the body, so the new name and
        // colours must be refreshed before the picture is prepared.
        pDoll->RefreshLayers();
        EXPECT_EQ(pDoll->PrepareHelmetPicture(), c.bPicture) << c.szWhat;
        EXPECT_EQ(pDoll->m_nHelmetRenders, c.nRenders) << c.szWhat;
    }
    // The game's temporary folder is cleared again, so nothing after this test writes into it.
    Game()->m_sTempDir.Empty();
}

// A body whose weapon layer shows the code it was last given.
class CArmedDollAnimation : public CDollAnimation {
public:
    // Just the code is kept, and an empty one means that no weapon is worn. The colours passed
    // with it do not matter to this test.
    void EquipWeapon(const CString& sCode, const BYTE*, DWORD, const WORD*) override { m_sWeapon = sCode; }
    CString GetAnimationResRef(BYTE nLayer) override {
        // The code becomes part of the name: S1 gives TDWS1, and without a code the layer is
        // empty, so the doll's weapon layer follows the last EquipWeapon call.
        if (nLayer == 16) return m_sWeapon.IsEmpty() ? CString() : CString("TDW") + m_sWeapon;
        return CDollAnimation::GetAnimationResRef(nLayer);
    }
    CString m_sWeapon;
};

TEST_F(InventoryScreenTest, TheDollShowsTheWeaponOnlyWhileItIsInItsHand) {
    // The appearance is the code that Equip hands to the animation, and it is what ends up in the
    // doll's layer name.
    AddItem("TDSWORD", {{"category", 20}, {"flags", 4}, {"appearance", "S1"}, {"abilities", {{{"type", 1}, {"location", 1}}}}});
    // The second member is there to receive the sword in the last drag.
    CFakeCreature* p = Party(2)[0];
    auto* pBody = new CArmedDollAnimation();
    p->m_animation.SetAnimationType(pBody);
    // Writing the slot directly skips what a swap would do, so the selection is set and Equip
    // called by hand; without Equip the animation would have no weapon code at the start.
    p->m_equipment.m_items[E::SLOT_WEAPON] = Item("TDSWORD");
    p->m_equipment.m_selectedWeapon = E::SLOT_WEAPON;
    p->m_equipment.m_selectedWeaponAbility = 0;
    p->m_equipment.m_items[E::SLOT_WEAPON]->Equip(p, E::SLOT_WEAPON, FALSE);
    Inv()->OnActivated();
    auto* pDoll = Control<CUIControlButtonInventoryPaperDoll>(2, S::CONTROL_PAPERDOLL);
    ASSERT_NE(pDoll, nullptr);
    // Each drag in turn, from where the last one left the sword.
    struct SCase {
        const char* szWhat;
        DWORD nFrom;            // a main-panel control
        DWORD nPanel, nTarget;  // where it is dropped
        BOOL bInHand;
    };
    // Control 1 is the first weapon slot and 30 the first backpack slot. Each source is where the
    // drag before put the sword, so the cases cannot be reordered.
    const SCase aCases[] = {
        {"the sword starts in its hand", 0, 0, 0, TRUE},
        {"dragged into the backpack", 1, 2, 30, FALSE},
        {"dragged from the backpack onto the doll", 30, 2, S::CONTROL_PAPERDOLL, TRUE},
        {"dragged onto another member's portrait", 1, 1, 1, FALSE},
    };
    for (const SCase& c : aCases) {
        // A source of 0 means no drag, which lets the first case check the starting state with the
        // same expectations as the others.
        if (c.nFrom != 0) {
            Press(c.nFrom);
            Release(c.nPanel, c.nTarget);
        }
        EXPECT_EQ(Inv()->m_pCursorItem, nullptr) << c.szWhat;
        EXPECT_EQ(Inv()->m_nLastMessage, -1) << c.szWhat;
        // The layer names are a copy made at refresh, so without this call they would still show
        // the hand as it was before the drag.
        pDoll->RefreshLayers();
        const std::string sShown = static_cast<LPCSTR>(pDoll->m_aLayerNames[1].GetResRefString());
        // TDW, the code S1 and the ending INV make TDWS1INV. Once the hand is empty the name must
        // be empty too.
        EXPECT_EQ(sShown, c.bInHand ? "TDWS1INV" : "") << c.szWhat;
        EXPECT_EQ(p->m_equipment.m_items[E::SLOT_WEAPON] != nullptr, c.bInHand) << c.szWhat;
        // With its weapon gone the member falls back to the fist, and dropping the sword on the
        // doll must select the weapon slot again.
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, c.bInHand ? E::SLOT_WEAPON : E::SLOT_FIST) << c.szWhat;
    }
}

// The frames tell four states apart: 3 is the selected weapon, 2 a slot under the pointer that
// takes the held item, 1 another slot that takes it, and 0 no light.
TEST_F(InventoryScreenTest, HeldItemsLightTheSlotsThatTakeThem) {
    CFakeCreature* p = Party(1)[0];
    p->m_equipment.m_items[20] = Item("TRING");
    p->m_equipment.m_items[E::SLOT_WEAPON] = Item("TSWORD");
    p->m_equipment.m_selectedWeapon = E::SLOT_WEAPON;
    p->m_equipment.m_selectedWeaponAbility = 0;
    // The frames are worked out in UpdateScreen, so it has to run after a change of the pointer or
    // the held item and before they are read.
    Inv()->UpdateScreen();
    EXPECT_EQ(Slot(1)->m_nHighlightFrame, 3) << "the selected weapon, nothing held";
    EXPECT_EQ(Slot(22)->m_nHighlightFrame, 0);
    Press(32);
    ASSERT_NE(Inv()->m_pCursorItem, nullptr);
    const POINT pt = At(2, 22);
    // The pointer rests on control 22 while the update runs, which is what separates frame 2 there
    // from frame 1 on its twin, control 23.
    Inv()->OnMouseMove(pt.x, pt.y);
    Inv()->UpdateScreen();
    EXPECT_EQ(Slot(22)->m_nHighlightFrame, 2) << "a ring slot under the pointer";
    EXPECT_EQ(Slot(23)->m_nHighlightFrame, 1) << "the other ring slot";
    EXPECT_EQ(Slot(13)->m_nHighlightFrame, 0) << "the helmet slot refuses a ring";
    EXPECT_EQ(Slot(1)->m_nHighlightFrame, 3) << "the selected weapon refuses it";
    EXPECT_EQ(Slot(68)->m_nHighlightFrame, 1) << "the ground takes everything";
    EXPECT_EQ(Slot(30)->m_nHighlightFrame, 0) << "the backpack lights only under the pointer";
    // The release at the same point completes the drag, so the slot that was lit as the target
    // really does take the ring.
    Inv()->OnLButtonUp(pt.x, pt.y);
    EXPECT_TRUE(NameOf(p->m_equipment.m_items[E::SLOT_RING_LEFT]) == "TRING");
}

TEST_F(InventoryScreenTest, GoldFromTheGroundGoesToThePurseAtOnce) {
    Party(1);
    const LONG nPile = Inv()->GetGroundPile(0, FALSE);
    ASSERT_NE(nPile, CGameObjectArray::INVALID_INDEX);
    CItem* pNone = Item("MISC07", 40);
    LONG nReason = -1;
    // The gold goes into entry 0, which is the entry that ground control 68 shows while the list
    // is at its top.
    ASSERT_TRUE(Game()->SwapItemContainer(nPile, 0, &pNone, &nReason, 0xFFFF, FALSE));
    RunMessages();
    Cursor(pNone);
    // The purse is read before the pick-up, so the check holds whatever gold the party starts
    // with.
    const DWORD nGold = Game()->m_nPartyGold;
    CItem* pShown = nullptr;
    WORD nCount = 0;
    CResRef cName;
    // Outputs that are not wanted are passed as null. The name read here confirms that the control
    // shows the gold before it is taken.
    Inv()->GetControlItemInfo(68, &pShown, nullptr, nullptr, &cName, &nCount);
    EXPECT_TRUE(cName.IsEqualText("MISC07")) << cName.GetResRefString() << " " << nCount;
    // The pointer is empty, so this swap is a pick-up. Gold must not stay on the pointer: its 40
    // pieces are added to the purse and the item is used up.
    EXPECT_TRUE(Inv()->SwapWithSlot(68, TRUE, 0xFFFF, TRUE));
    RunMessages();
    EXPECT_EQ(Game()->m_nPartyGold, nGold + 40);
    EXPECT_EQ(Inv()->m_pCursorItem, nullptr);
}

TEST_F(InventoryScreenTest, AnItemIntoTheLastGroundSlotPadsThePileAndCompressionClosesTheGap) {
    Party(1);
    const LONG nPile = Inv()->GetGroundPile(0, FALSE);
    CGameContainer* pPile = nullptr;
    for (CItem* pItem : {Item("TSWORD"), Item("TSHIELD")}) {
        LONG nReason = -1;
        CItem* p = pItem;
        ASSERT_TRUE(Game()->SwapItemContainer(nPile, CGameContainer::SLOT_APPEND, &p, &nReason, 0xFFFF, FALSE));
        Cursor(p);
    }
    RunMessages();
    // The two items fill entries 0 and 1, so the first free entry is 2.
    ASSERT_EQ(Game()->GetNumContainerItems(nPile), 2);
    Inv()->m_pCursorItem = Item("TPOTION");
    // Control 72 is the fifth ground slot, 72 - 68 = 4, so the potion is meant for entry 4 and
    // entries 2 and 3 do not exist yet.
    EXPECT_TRUE(Inv()->SwapWithSlot(72, TRUE, 0xFFFF, TRUE));
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject),
              CGameObjectArray::SUCCESS);
    pPile = static_cast<CGameContainer*>(pObject);
    Game()->m_cObjectArray.ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
    // The padding is in the pile before the messages run, and the compression comes with them.
    // That is why the count is 5 here and 3 afterwards, with the potion moved from entry 4 to
    // entry 2.
    EXPECT_EQ(pPile->m_lstItems.GetCount(), 5) << "entries 2 and 3 padded, the item's entry 4";
    EXPECT_EQ(pPile->GetItem(2), nullptr);
    EXPECT_EQ(Posted(12), 4u) << "two paddings, the item, the compression";
    RunMessages();
    EXPECT_EQ(pPile->m_lstItems.GetCount(), 3) << "the compression closed the gap";
    EXPECT_TRUE(NameOf(pPile->GetItem(2)) == "TPOTION");
}

TEST_F(InventoryScreenTest, WeaponsAndAmmunitionSetTheQuickWeaponButtons) {
    CFakeCreature* p = Party(1)[0];
    ASSERT_GE(Game()->GetNumQuickWeaponSlots(0), 2);
    Inv()->m_pCursorItem = Item("TBOW");
    // Control 2 is the second weapon slot, so the bow belongs to the quick weapon button at index
    // 1.
    ASSERT_TRUE(Inv()->SwapWithSlot(2, TRUE, 0xFFFF, TRUE));
    EXPECT_TRUE(p->m_equipment.m_items[E::SLOT_WEAPON + 1] != nullptr);
    const CResRef cBowIcon = p->m_quickWeapons[1].m_icon;
    Inv()->m_pCursorItem = Item("TQARROW", 20);
    ASSERT_TRUE(Inv()->SwapWithSlot(15, TRUE, 0xFFFF, TRUE));
    // The button points at the ammunition slot and not at the bow's own, because the arrows hold
    // the ability that is used.
    EXPECT_EQ(p->m_quickWeapons[1].m_abilityRef.m_slot, E::SLOT_AMMO) << "the bow's button shoots the arrows";
    // The pointer is empty after the swap before, so the same call on control 15 now takes the
    // arrows out.
    ASSERT_TRUE(Inv()->SwapWithSlot(15, TRUE, 0xFFFF, TRUE));
    // The pointer must be emptied before the next swap, which would otherwise try to put the
    // arrows into the bow's slot and not take the bow.
    DropCursor();
    EXPECT_EQ(p->m_quickWeapons[1].m_abilityRef.m_slot, -1) << "taking the arrows out empties the bow's button";
    ASSERT_TRUE(Inv()->SwapWithSlot(2, TRUE, 0xFFFF, TRUE));
    DropCursor();
    // With the bow gone too, the button holds no ability at all.
    EXPECT_EQ(p->m_quickWeapons[1].m_abilityRef.m_kind, CButtonAbility::KIND_NONE);
    (void)cBowIcon;
}

TEST_F(InventoryScreenTest, ADropOnAFarMembersPortraitIsRefusedAndAnItemOnANearOneLandsInItsBackpack) {
    std::vector<CFakeCreature*> a = Party(3);
    a[0]->m_equipment.m_items[20] = Item("TSWORD");
    const POINT ptFar = a[2]->m_pos;
    // The third member moves from x 72 to 2072, which is 2032 pixels from the viewed member at 40
    // and well past the reach of 512. The second, at 56, stays 16 pixels away.
    a[2]->m_pos = POINT{ptFar.x + 2000, ptFar.y};
    Press(32);
    ASSERT_NE(Inv()->m_pCursorItem, nullptr);
    Inv()->OnMouseMove(At(1, 2).x, At(1, 2).y);
    Inv()->OnLButtonUp(At(1, 2).x, At(1, 2).y);
    EXPECT_EQ(Inv()->m_nLastMessage, S::STRREF_OUT_OF_REACH);
    // A portrait out of reach keeps the item held, unlike a slot that refuses its kind, which
    // sends it back to its source.
    EXPECT_NE(Inv()->m_pCursorItem, nullptr) << "the item stays on the pointer";
    // With an item held, a click on a portrait is a drop and not a selection: the sword goes to
    // the first backpack slot of that member and the view does not change.
    Inv()->OnLButtonDown(At(1, 1).x, At(1, 1).y);
    Inv()->OnLButtonUp(At(1, 1).x, At(1, 1).y);
    EXPECT_EQ(Inv()->m_pCursorItem, nullptr);
    EXPECT_TRUE(NameOf(a[1]->m_equipment.m_items[E::SLOT_BACKPACK]) == "TSWORD");
    EXPECT_EQ(Inv()->GetSelectedCharacter(), 0) << "the viewed member stays";
    a[2]->m_pos = ptFar;
}

TEST_F(InventoryScreenTest, TheDollPlacesByCategory) {
    CFakeCreature* p = Party(1)[0];
    // The left ring slot is filled beforehand, so the placement has to pass over it and find the
    // right one.
    p->m_equipment.m_items[E::SLOT_RING_LEFT] = Item("TRING");
    Inv()->m_pCursorItem = Item("TRING");
    EXPECT_TRUE(Inv()->AutoPlaceItem()) << Inv()->m_nLastMessage;
    EXPECT_TRUE(NameOf(p->m_equipment.m_items[E::SLOT_RING_RIGHT]) == "TRING") << "the first empty ring slot";
    // A sword dragged from the backpack onto the doll fills the first
    // weapon slot and its quick weapon button.
    p->m_equipment.m_items[20] = Item("TLSWORD");
    // Releasing over the doll places the item by its category, so a drag there ends in the same
    // choice of slot as AutoPlaceItem.
    Press(32);
    Release(2, S::CONTROL_PAPERDOLL);
    EXPECT_TRUE(NameOf(p->m_equipment.m_items[E::SLOT_WEAPON]) == "TLSWORD") << Inv()->m_nLastMessage;
    EXPECT_EQ(p->m_equipment.m_items[20], nullptr);
    EXPECT_EQ(p->m_quickWeapons[0].m_abilityRef.m_slot, E::SLOT_WEAPON);
    struct SCase {
        WORD nCategory;
        DWORD nControl;
    };
    // A result of 0 means that the category has no place on the doll; control 0 is not a slot.
    // Category 20 gives control 2 just because the sword placed above fills control 1, so this
    // table must come after that step.
    for (const SCase& c : {SCase{1, 14}, SCase{2, 11}, SCase{4, 25}, SCase{7, 13}, SCase{32, 24}, SCase{47, 26},
                           SCase{12, 0}, SCase{39, 0}, SCase{60, 0}, SCase{65535, 0}, SCase{9, 5}, SCase{5, 15},
                           SCase{20, 2} /* the sword fills the first */}) {
        EXPECT_EQ(Inv()->GetAutoPlaceControl(c.nCategory), c.nControl) << c.nCategory;
    }
}

TEST_F(InventoryScreenTest, SwapSoundsAreTheBuiltInPairsAndEveryPairIsPlayed) {
    // Every category and body-armour look, each member: the sound is the same
    // member of one of the built-in pairs, and no pair is left unplayed.
    std::vector<bool> aPlayed(KESTRA_INVENTORY_SOUND_PAIRS, false);
    // Code 0 stands for an item without a look. With the five first and five second characters
    // below this makes 26 codes, and 70 * 26 * 2 = 3640 sounds are looked up.
    std::vector<WORD> aCodes = {0};
    for (char cFirst : {'1', '2', '3', '4', '5'}) {
        // The first character goes in the high byte and the second in the low one: '2' and 'A'
        // give 0x3241.
        for (char cSecond : {'A', 'a', 'W', 'w', 'X'}) aCodes.push_back(static_cast<WORD>((cFirst << 8) | cSecond));
    }
    for (int nCategory = 0; nCategory < 70; nCategory++) {
        for (WORD nCode : aCodes) {
            for (BOOL bDown : {FALSE, TRUE}) {
                const CResRef cSound = S::GetSwapSound(static_cast<WORD>(nCategory), nCode, bDown);
                bool bFound = false;
                for (int i = 0; i < KESTRA_INVENTORY_SOUND_PAIRS; i++) {
                    // The direction picks the member of the pair, 1 for putting down and 0 for
                    // taking up, so a sound from the right pair but the wrong side is not
                    // accepted.
                    if (!cSound.IsNotEqual(g_aInventorySounds[i][bDown ? 1 : 0])) {
                        bFound = true;
                        aPlayed[i] = true;
                    }
                }
                EXPECT_TRUE(bFound) << nCategory << " " << nCode << " " << bDown << " " << cSound.GetResRefString();
            }
        }
    }
    // A pair that no category or code leads to would stay false here, so a new pair in the table
    // needs a category that plays it.
    for (int i = 0; i < KESTRA_INVENTORY_SOUND_PAIRS; i++) EXPECT_TRUE(aPlayed[i]) << "pair " << i;
}

TEST_F(InventoryScreenTest, EachSwapPlaysTheSoundOfWhatMoved) {
    struct SCase {
        WORD nCategory;
        const char* szCode;
        BOOL bDown;
        const char* szSound;
    };
    // Category 2 is told apart by its code: 2A, 3a and 4A give leather, chain and plate, the W
    // look gives a cloak, and 5A and 2X fall back to the general pair. Category 4 has the same
    // sound in both directions.
    const SCase aCases[] = {
        {20, "S1", TRUE, "G_LgSwd2"}, {20, "S1", FALSE, "G_LgSwd1"}, {4, "", TRUE, "G_Boot1"},
        {4, "", FALSE, "G_Boot1"},    {2, "2A", TRUE, "G_Lethr2"},   {2, "4A", TRUE, "G_Plate2"},
        {2, "3a", FALSE, "G_Chain1"}, {2, "2W", TRUE, "G_Cloak2"},   {2, "5A", TRUE, "GAM_21B"},
        {2, "2X", FALSE, "GAM_21A"},  {0, "", TRUE, "GAM_21B"},      {58, "", FALSE, "GAM_21A"},
        {60, "", TRUE, "GAM_21B"},    {65535, "", FALSE, "GAM_21A"}, {57, "", TRUE, "G_LgSwd2"},
        {59, "", TRUE, "G_Lethr2"},   {9, "", TRUE, "G_Potn2"},
    };
    for (const SCase& c : aCases) {
        // The code is packed as in the test above, first character high; an empty text gives 0.
        const WORD nCode = c.szCode[0] != '\0' ? static_cast<WORD>((c.szCode[0] << 8) | c.szCode[1]) : 0;
        EXPECT_TRUE(S::GetSwapSound(c.nCategory, nCode, c.bDown).IsEqualText(c.szSound))
            << c.nCategory << " " << c.szCode << " " << c.bDown;
    }
    // Through the exchange: a sword put down on a potion's slot.
    CFakeCreature* p = Party(1)[0];
    p->m_equipment.m_items[20] = Item("TPOTION");
    Inv()->m_pCursorItem = Item("TSWORD");
    // Both items move in this exchange, the sword into slot 20 and the potion onto the pointer,
    // but one sound is played, and the item put down decides it.
    ASSERT_TRUE(Inv()->SwapWithSlot(32, TRUE, 0xFFFF, TRUE));
    EXPECT_TRUE(Inv()->m_cLastSwapSound.IsEqualText("G_LgSwd2")) << "the sword went down, not the potion up";
    // The potion is handed over so that the pointer is free for the boots.
    DropCursor();
    Inv()->m_pCursorItem = Item("TBOOTS");
    Inv()->SwapWithSlot(33, TRUE, 0xFFFF, TRUE);
    EXPECT_TRUE(Inv()->m_cLastSwapSound.IsEqualText("G_Boot1"));
    DropCursor();
}

TEST_F(InventoryScreenTest, TheGroundListPagesToItsEnd) {
    Party(1);
    const LONG nPile = Inv()->GetGroundPile(0, FALSE);
    ASSERT_NO_FATAL_FAILURE(PileSwords(nPile, 12));
    auto* pBar = Control<CUIControlScrollBarInventoryGround>(2, S::CONTROL_GROUND_SCROLL);
    ASSERT_NE(pBar, nullptr);
    // A page is five entries. From 10 the next would be 15, which is cut to 12, the number of
    // swords, and a further page stays there. At 12 the slots lie past the last sword, which is at
    // entry 11.
    for (LONG nTop : {5, 10, 12, 12}) {
        pBar->OnPageDown(0);
        EXPECT_EQ(Inv()->m_nGroundTop, nTop);
    }
    // Paging up takes off the same five, 12 - 5 = 7, and does not go back to the tops visited on
    // the way down.
    pBar->OnPageUp(0);
    EXPECT_EQ(Inv()->m_nGroundTop, 7);
    // Setting the knob to the end of its range and reporting the move must reach the same last top
    // as paging does.
    pBar->m_nKnobOffset = pBar->m_nKnobRange;
    pBar->OnKnobMoved();
    EXPECT_EQ(Inv()->m_nGroundTop, 12) << "the knob at its end";
    Inv()->SelectCharacter(0);
    EXPECT_EQ(Inv()->m_nGroundTop, 0) << "another view starts at the top";
}

// A change of the pile under the member that reaches it by its messages
// redraws the ground slot that shows the changed entry, with the list paged
// down too, and every ground slot when the pile is gathered up or decays.
TEST_F(InventoryScreenTest, TheGroundSlotsRedrawWhatThePilesMessagesChange) {
    Party(1);
    // The inventory is made the active screen before the pile changes, as it would be for a player
    // who is looking at the list.
    m_pApp->SelectScreen(Inv());
    const LONG nPile = Inv()->GetGroundPile(0, FALSE);
    ASSERT_NO_FATAL_FAILURE(PileSwords(nPile, 12));
    auto* pBar = Control<CUIControlScrollBarInventoryGround>(2, S::CONTROL_GROUND_SCROLL);
    ASSERT_NE(pBar, nullptr);
    pBar->OnPageDown(0);
    // With the top at 5, controls 68 to 72 show entries 5 to 9, and the expected controls below
    // follow from this.
    ASSERT_EQ(Inv()->m_nGroundTop, 5);
    auto Redrawn = [&] {
        std::vector<DWORD> a;
        // Gathering the controls whose redraw counter is set, in ascending order, lets a whole
        // case be compared with one list.
        for (DWORD n = 68; n <= 72; n++) {
            if (Slot(n)->m_nRedraw > 0) a.push_back(n);
        }
        return a;
    };
    struct SCase {
        SHORT nSlot;
        BYTE bCompress;
        std::vector<DWORD> aRedrawn;
    };
    // Entry 7 is shown by 68 + 7 - 5 = 70 and entry 9 by 72. Entries 2 and 11 are above and below
    // the page, so nothing is redrawn. Compression can move the entries after it, so it redraws
    // all five.
    for (const SCase& c : {SCase{7, 0, {70}}, SCase{2, 0, {}}, SCase{11, 0, {}}, SCase{9, 0, {72}},
                           SCase{5, 1, {68, 69, 70, 71, 72}}}) {
        SCOPED_TRACE(c.nSlot);
        // The counters are cleared for each case, so marks left by paging or by the case before
        // are not counted.
        for (DWORD n = 68; n <= 72; n++) Slot(n)->m_nRedraw = 0;
        // A null item empties the entry and leaves the entry itself in place, so without
        // compression the later entries keep their numbers.
        m_pApp->m_cMessageHandler.AddMessage(new CMessageSetContainerItem(nPile, nullptr, c.nSlot, c.bCompress), 0);
        RunMessages();
        EXPECT_EQ(Redrawn(), c.aRedrawn);
    }
    // A rest of more than a day takes what does not last: every slot shows it.
    for (DWORD n = 68; n <= 72; n++) Slot(n)->m_nRedraw = 0;
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject),
              CGameObjectArray::SUCCESS);
    // One tick past the limit is enough for the decay. It is called on the pile directly, so this
    // redraw does not come from a queued message.
    static_cast<CGameContainer*>(pObject)->CompressTime(CGameContainer::DECAY_AFTER_TICKS + 1);
    Game()->m_cObjectArray.ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
    EXPECT_EQ(Redrawn(), (std::vector<DWORD>{68, 69, 70, 71, 72}));
}

// Piles and backpacks read from saves and peers: unknown names, empty and
// full stacks, categories past the table, piles of many entries.
TEST_F(InventoryScreenTest, DamagedItemsAndLongPilesAreShownAndMovedWithoutHarm) {
    CFakeCreature* p = Party(1)[0];
    const LONG nPile = Inv()->GetGroundPile(0, FALSE);
    // The remainder by 3 picks the name, 40 entries of each, and the remainder by 2 the count, so
    // each name comes 20 times with a count of 0 and 20 times with 65535.
    for (int i = 0; i < 120; i++) {
        CItem* pItem = Item(i % 3 == 0 ? "NOSUCH" : i % 3 == 1 ? "TBADCAT" : "TQARROW", i % 2 == 0 ? 0 : 65535);
        LONG nReason = -1;
        // The result is not checked, since the point is what becomes of the item; one that is
        // handed back goes to Cursor and is caught by the check after the loop.
        Game()->SwapItemContainer(nPile, CGameContainer::SLOT_APPEND, &pItem, &nReason, 0xFFFF, FALSE);
        Cursor(pItem);
    }
    RunMessages();
    // Slots 18 to 20 are behind controls 30 to 32, so the swaps below meet the same three kinds in
    // the backpack as on the ground.
    p->m_equipment.m_items[18] = Item("NOSUCH", 0);
    p->m_equipment.m_items[19] = Item("TBADCAT", 65535);
    p->m_equipment.m_items[20] = Item("TQARROW", 65535);
    auto* pBar = Control<CUIControlScrollBarInventoryGround>(2, S::CONTROL_GROUND_SCROLL);
    // Thirty pages of five would cover 150 entries, more than the 120 in the pile, so the loop
    // also works at the far end, where the slots are empty.
    for (int nPage = 0; nPage < 30; nPage++) {
        Inv()->UpdateScreen();
        for (DWORD n : S::SLOT_CONTROLS) {
            Slot(n)->RefreshShown();
            Slot(n)->Render(TRUE);
        }
        for (DWORD n : {30u, 31u, 32u, 68u, 70u, 72u}) {
            // The first swap lifts what the control shows, the placement tries it on the doll, and
            // the second swap puts back what is still held, or lifts again if the pointer is
            // empty.
            Inv()->SwapWithSlot(n, TRUE, 0xFFFF, TRUE);
            Inv()->AutoPlaceItem();
            Inv()->SwapWithSlot(n, TRUE, 0xFFFF, TRUE);
        }
        RunMessages();
        pBar->OnPageDown(0);
    }
    // An item may still be on the pointer after the last round. Leaving puts it away, and its
    // messages must run before the pile is counted.
    Inv()->OnLeaveScreen();
    RunMessages();
    EXPECT_EQ(Inv()->m_pCursorItem, nullptr);
    // Every item is in the pile or on the member, none left in the test's
    // hands: the unknown and the ill-sorted ones where they were, all the
    // arrows kept (an empty stack counting as one arrow, as its weight
    // does), merged or not.
    for (CItem* pItem : m_aCursors) EXPECT_EQ(pItem, nullptr) << NameOf(pItem) << " was handed back";
    std::map<std::string, std::pair<int, long>> mPile;
    std::map<std::string, std::pair<int, long>> mMember;
    // For each name this keeps the number of items and the sum of their counts, with an empty
    // stack adding 1. Null entries are passed over, as both piles and equipment can have gaps.
    auto Count = [](std::map<std::string, std::pair<int, long>>& m, const CItem* pItem) {
        if (pItem == nullptr) return;
        m[NameOf(pItem)].first++;
        m[NameOf(pItem)].second += std::max<long>(pItem->m_useCount1, 1);
    };
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    const CGameContainer* pPile = static_cast<CGameContainer*>(pObject);
    for (POSITION pos = pPile->m_lstItems.GetHeadPosition(); pos != nullptr;) {
        Count(mPile, pPile->m_lstItems.GetNext(pos));
    }
    Objects().ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
    for (const CItem* pItem : p->m_equipment.m_items) Count(mMember, pItem);
    // The pile began with 40 of each of these two names and the member with one of each, so an
    // item lost, doubled or moved across changes one of the figures.
    EXPECT_EQ(mPile["NOSUCH"].first, 40);
    EXPECT_EQ(mPile["TBADCAT"].first, 40);
    EXPECT_EQ(NameOf(p->m_equipment.m_items[18]), "NOSUCH");
    EXPECT_EQ(NameOf(p->m_equipment.m_items[19]), "TBADCAT");
    EXPECT_EQ(mMember["NOSUCH"].first + mMember["TBADCAT"].first, 2);
    // The pile gave 20 full stacks and 20 empty ones and the member one full stack, so 21 * 65535
    // + 20 = 1376255. The sum is taken over both places, because arrows may move and merge.
    EXPECT_EQ(mPile["TQARROW"].second + mMember["TQARROW"].second, 21 * 65535L + 20);
}

// The drawing reads only what the update copied: frames drawn while items
// move between the pointer and the slots see no item go away under them.
TEST_F(InventoryScreenTest, FramesDrawnWhileItemsMoveSeeNoFreedItem) {
    CFakeCreature* p = Party(1)[0];
    // Even slots get swords and odd ones arrows, filling slots 18 to 25, so neighbouring controls
    // hold different items and a swap really changes what is drawn.
    for (SHORT s = 18; s < 26; s++) p->m_equipment.m_items[s] = Item(s % 2 ? "TQARROW" : "TSWORD", 10);
    Inv()->OnActivated();
    // The flag is atomic because this thread sets it while the drawing thread reads it.
    std::atomic<BOOL> bStop{FALSE};
    std::thread cDraw([&] {
        while (!bStop) {
            // The whole panel is marked for drawing, since otherwise a frame without changes might
            // draw nothing and read no slot.
            Inv()->GetManager()->InvalidateRect(nullptr);
            Inv()->GetManager()->Render();
            // Items that the swaps have given up are freed here between two frames, so a slot that
            // still pointed to one would read freed memory in the next frame.
            Game()->DeleteDisposableItems();
            // Frame after frame without a pause, the lock the swaps need
            // may go back to this thread every time under the race checker.
            std::this_thread::yield();
        }
    });
    // Controls 30 to 37 are visited in turn, lifting from one and swapping with the next, so the
    // pointer often carries an item from slot to slot. No expectation is stated: a bad read shows
    // as a crash or in a memory or race checker.
    for (int i = 0; i < 200; i++) {
        const DWORD n = 30 + static_cast<DWORD>(i % 8);
        Inv()->SwapWithSlot(n, TRUE, 0xFFFF, TRUE);
        Inv()->UpdateScreen();
        Inv()->SwapWithSlot(n + 1, TRUE, 0xFFFF, TRUE);
        Inv()->UpdateScreen();
    }
    bStop = TRUE;
    // The thread uses this function's flag and the screen, so it must have ended before the flag
    // goes out of scope and the fixture is taken down.
    cDraw.join();
    // The last swap can leave an item on the pointer, which is then handed over for deletion.
    if (Inv()->m_pCursorItem != nullptr) DropCursor();
}

}  // namespace
