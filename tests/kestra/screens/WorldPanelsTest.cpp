// The world screen's modal panels on the sample layouts: the party-overflow
// panel picks who leaves through its confirmation pop-up, however many
// creatures wait; a session's client only watches; the game-over panel
// gives each kind of player its text and the buttons it may use; Ctrl+Tab
// opens the console's line, whose entered lines reach the console.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "screens/WorldScreenFixture.h"
#include "../game/SampleGameTestSupport.h"
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "creatures/CreatureSpells.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MessageAction.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/WorldPanelControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// The input mode expected once no panel holds the input; the key tests set it themselves before
// they press anything.
constexpr WORD INPUT_MODE_FREE = 0xFFFF;
// The label on the overflow panel that shows how many creatures must still leave.
constexpr DWORD LABEL_COUNT = 0x1000000F;
// The same id is used on two panels: the confirmation pop-up's question and the game-over panel's
// text.
constexpr DWORD LABEL_TEXT = 0x0FFFFFFF;

// The helpers call a control's click handler directly and not through the mouse. A click therefore
// reaches a button that is disabled or hidden, and several tests use this to show that the handler
// itself refuses.
class WorldPanelsTest : public WorldScreenFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns only from that function; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(WorldScreenFixture::SetUp());
        // Play starts running, with the clock on and no pause, so a test can see a panel stop both
        // and its closing restore them.
        Game()->m_worldTime.m_active = TRUE;
        World()->m_bPaused = FALSE;
    }
    // Gives null for a missing panel, a missing control or a control of another class, so a cast
    // that succeeds also proves which class the layout created.
    template <class T>
    T* Control(DWORD nPanel, DWORD nControl) {
        CUIPanel* p = Panel(nPanel);
        return p != nullptr ? dynamic_cast<T*>(p->GetControl(nControl)) : nullptr;
    }
    CUIControlButton* Button(DWORD nPanel, DWORD nControl) { return Control<CUIControlButton>(nPanel, nControl); }
    std::string Label(DWORD nPanel, DWORD nLabel) {
        auto* p = Control<CUIControlLabel>(nPanel, nLabel);
        if (p == nullptr) return "<none>";
        // The label breaks its text into lines at spaces.
        std::string s(static_cast<LPCSTR>(p->m_sText));
        // Line breaks become spaces again, so that the text can be compared with the unbroken
        // string from FetchString.
        for (char& c : s) c = c == '\n' ? ' ' : c;
        return s;
    }
    static std::string Text(LONG nStrRef) { return std::string(static_cast<LPCSTR>(FetchString(nStrRef))); }
    // Only the id is handed out, and later steps find the creature through the object array. The
    // check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    LONG NewCreature() {
        auto* p = new CGameSprite();
        EXPECT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        return p->m_id;
    }
    // A full party of six, the first the protagonist, and nWaiting creatures
    // waiting to join.
    void FullPartyAndWaiting(int nWaiting) {
        // The members join before the waiting creatures are added, so the party is already full
        // when the first of them is pending.
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            m_aMembers.push_back(NewCreature());
            ASSERT_TRUE(Game()->AddCharacterToParty(m_aMembers.back(), -1));
        }
        // The protagonist is not offered for removal, so the overflow list holds five members and
        // then the nWaiting creatures.
        Game()->SetProtagonist(m_aMembers[0]);
        for (int i = 0; i < nWaiting; i++) {
            m_aWaiting.push_back(NewCreature());
            Game()->AddPendingPartyId(m_aWaiting.back());
        }
    }
    DWORD Overflow() { return CScreenWorld::GetOverflowPanelId(); }
    DWORD ErrorPanel() { return CScreenWorld::GetErrorPanelId(); }
    // The number is the portrait's place on the panel, 0 to 6. It equals the list entry only while
    // the list is shown from its start; scrolled by 18, portrait 6 is entry 24.
    void ClickPortrait(DWORD n) { Control<CUIControlButtonWorldOverflowPortrait>(Overflow(), n)->OnLButtonClick(0, 0); }
    // Removing only opens the confirmation pop-up; nothing leaves until Answer(1).
    void ClickRemove() { Control<CUIControlButtonWorldOverflowAsk>(Overflow(), 15)->OnLButtonClick(0, 0); }
    void ClickDone() { Control<CUIControlButtonWorldOverflowDone>(Overflow(), 8)->OnLButtonClick(0, 0); }
    // Button 1 confirms the removal and button 2 cancels it.
    void Answer(DWORD nButton) {
        Control<CUIControlButtonWorldErrorAnswer>(ErrorPanel(), nButton)->OnLButtonClick(0, 0);
    }
    // The targets of the leave-party actions posted, in order.
    std::vector<LONG> LeaveOrders() {
        // The queue is read and not emptied, so the orders of earlier removals in the same test
        // are counted again.
        std::vector<LONG> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            // Messages of other kinds give null here and are passed over; of the added actions
            // only id 21 counts.
            auto* p = dynamic_cast<CMessageAddAction*>(static_cast<CMessage*>(l.GetNext(pos)));
            if (p != nullptr && p->m_action.m_nId == 21) a.push_back(p->m_targetId);
        }
        return a;
    }
    // An open session that is not hosted here makes this machine a client.
    void Client() {
        m_pApp->cNetwork.m_bSessionOpen = TRUE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
    }
    void Host() {
        m_pApp->cNetwork.m_bSessionOpen = TRUE;
        m_pApp->cNetwork.m_bSessionHosting = TRUE;
    }

    // In the order of joining; the first is the protagonist.
    std::vector<LONG> m_aMembers;
    // In the order in which they were added to the pending list, which is also their order in the
    // panel.
    std::vector<LONG> m_aWaiting;
};

TEST_F(WorldPanelsTest, OneWaitingCreatureLeavesRoomAfterOneRemoval) {
    FullPartyAndWaiting(1);
    // One world tick notices that seven creatures want six places and opens the panel by itself.
    World()->AsynchronousUpdate(TRUE);
    ASSERT_EQ(World()->GetBottomPanelId(), static_cast<LONG>(Overflow()));
    EXPECT_TRUE(Panel(Overflow())->m_bActive);
    EXPECT_FALSE(Panel(3)->m_bActive) << "the action bar gives way";
    // The input mode tells which panel has the input: 0x802 here, 0x8000 for the pop-up and 0x1000
    // for game over.
    EXPECT_EQ(Game()->m_nInputMode, 0x802);
    EXPECT_TRUE(World()->m_bPaused);
    EXPECT_FALSE(Game()->m_worldTime.m_active);
    // Five members without the protagonist, then the one waiting.
    ASSERT_EQ(World()->m_nOverflowIds, 6);
    // Entry 0 is the second member, as the protagonist is left out; entry 5 is the waiting
    // creature and entry 6 lies past the end.
    EXPECT_EQ(World()->GetOverflowEntry(0), m_aMembers[1]);
    EXPECT_EQ(World()->GetOverflowEntry(5), m_aWaiting[0]);
    EXPECT_EQ(World()->GetOverflowEntry(6), -1);
    // Six entries fill six of the seven portraits, so the last one is switched off.
    for (DWORD n = 0; n < 6; n++) EXPECT_TRUE(Button(Overflow(), n)->m_bActive) << n;
    EXPECT_FALSE(Button(Overflow(), 6)->m_bActive);
    EXPECT_EQ(Label(Overflow(), LABEL_COUNT), "1");
    // Done stays disabled while the count of those who must leave is above 0.
    EXPECT_FALSE(Button(Overflow(), 8)->m_bEnabled);
    EXPECT_FALSE(Button(Overflow(), 15)->m_bEnabled) << "nothing selected";

    // A second click on the selected portrait clears the selection.
    ClickPortrait(2);
    // Portrait 2 is entry 2, which is the fourth member because the list starts at the second.
    EXPECT_EQ(World()->m_idOverflowSelection, m_aMembers[3]);
    EXPECT_TRUE(Button(Overflow(), 15)->m_bEnabled);
    ClickPortrait(2);
    EXPECT_EQ(World()->m_idOverflowSelection, -1);
    // The handler is called although the portrait is inactive, so it must check for an entry
    // itself.
    ClickPortrait(6);
    EXPECT_EQ(World()->m_idOverflowSelection, -1) << "an empty portrait";

    // Removing asks first; cancel changes nothing.
    ClickPortrait(2);
    ClickRemove();
    EXPECT_FALSE(Panel(Overflow())->m_bActive);
    ASSERT_TRUE(Panel(ErrorPanel())->m_bActive);
    EXPECT_EQ(Game()->m_nInputMode, 0x8000);
    // The question and its two answers are compared with the string table, so the test does not
    // depend on the language of the data.
    EXPECT_EQ(Label(ErrorPanel(), LABEL_TEXT), Text(17518));
    EXPECT_EQ(std::string(static_cast<LPCSTR>(Button(ErrorPanel(), 1)->m_sText)), Text(17507));
    EXPECT_EQ(std::string(static_cast<LPCSTR>(Button(ErrorPanel(), 2)->m_sText)), Text(13727));
    // A creature is still waiting here, so a tick that looked only at the pending count would put
    // the overflow panel over the question.
    World()->AsynchronousUpdate(TRUE);
    EXPECT_EQ(World()->GetBottomPanelId(), static_cast<LONG>(ErrorPanel())) << "the tick leaves the question";
    Answer(2);
    EXPECT_FALSE(Panel(ErrorPanel())->m_bActive);
    EXPECT_TRUE(Panel(Overflow())->m_bActive);
    // The list, the pending count and the queue are all checked, as a confirmed removal changes
    // all three.
    EXPECT_EQ(World()->m_nOverflowIds, 6);
    EXPECT_EQ(Game()->m_nPendingPartyCount, 1);
    EXPECT_TRUE(LeaveOrders().empty());

    // A click on a portrait that is still selected would clear it. That this one selects the
    // fourth member again shows that cancelling dropped the selection.
    ClickPortrait(2);
    ClickRemove();
    Answer(1);
    // The removal is posted as an action for the creature, while the panel's own list and the
    // pending count change at once.
    EXPECT_EQ(LeaveOrders(), std::vector<LONG>{m_aMembers[3]});
    EXPECT_EQ(Game()->m_nPendingPartyCount, 0);
    // Six entries less the one removed. Entry 2 was the fourth member and is now the fifth.
    ASSERT_EQ(World()->m_nOverflowIds, 5);
    EXPECT_EQ(World()->GetOverflowEntry(2), m_aMembers[4]) << "the later entries move up";
    EXPECT_EQ(World()->m_idOverflowSelection, -1);
    EXPECT_TRUE(Panel(Overflow())->m_bActive);
    EXPECT_EQ(Label(Overflow(), LABEL_COUNT), "0");
    // With the count at 0 the panel may be finished.
    EXPECT_TRUE(Button(Overflow(), 8)->m_bEnabled);

    // Removing more is still allowed; the count stays at 0.
    ClickPortrait(0);
    ClickRemove();
    Answer(1);
    // Another removal must not take the count below 0.
    EXPECT_EQ(Game()->m_nPendingPartyCount, 0);
    // Two orders, since the first removal's message is still in the queue.
    EXPECT_EQ(LeaveOrders().size(), 2u);

    // Finishing undoes what opening did: the action bar, the input mode, the pause and the clock
    // all return to their state before the panel.
    ClickDone();
    EXPECT_FALSE(Panel(Overflow())->m_bActive);
    EXPECT_TRUE(Panel(3)->m_bActive);
    EXPECT_EQ(World()->GetBottomPanelId(), -1);
    // -1 marks a list that is not in use, as distinct from an empty one with 0 entries.
    EXPECT_EQ(World()->m_nOverflowIds, -1);
    EXPECT_EQ(Game()->m_nInputMode, INPUT_MODE_FREE);
    EXPECT_FALSE(World()->m_bPaused);
    EXPECT_TRUE(Game()->m_worldTime.m_active);
    // Another tick looks at the party again and must not reopen the panel, as the pending count is
    // 0.
    World()->AsynchronousUpdate(TRUE);
    EXPECT_EQ(World()->GetBottomPanelId(), -1) << "nobody must leave any more";
}

TEST_F(WorldPanelsTest, TheListHoldsEveryWaitingCreatureAndThePortraitsPageThroughIt) {
    FullPartyAndWaiting(20);
    World()->AsynchronousUpdate(TRUE);
    // Five members and 20 waiting creatures make 25 entries, so the last waiting one is entry 24.
    ASSERT_EQ(World()->m_nOverflowIds, 25);
    EXPECT_EQ(World()->GetOverflowEntry(24), m_aWaiting[19]);
    EXPECT_EQ(Label(Overflow(), LABEL_COUNT), "20");
    // The screen must want the wheel while the panel is open.
    ASSERT_TRUE(World()->CheckMouseWheel());
    // The window moves by the wheel's notches and stops at either end.
    const struct {
        BOOL bUp;
        int nNotches;
        LONG nFirst;
    } aTurns[] = {{FALSE, 3, 3}, {FALSE, 100, 18}, {TRUE, 1, 17}, {TRUE, 100, 0}, {FALSE, 18, 18}};
    // Each turn starts where the one before it ended, so the order of the rows matters. With 25
    // entries and 7 portraits the last start is 18: from 0 down 3 is 3, down 100 stops at 18, up 1
    // is 17, up 100 stops at 0.
    for (const auto& t : aTurns) {
        World()->OnMouseWheel(t.bUp, t.nNotches, 3, 0);
        EXPECT_EQ(World()->m_nOverflowFirst, t.nFirst) << t.bUp << " " << t.nNotches;
    }
    for (DWORD n = 0; n < 7; n++) EXPECT_TRUE(Button(Overflow(), n)->m_bActive) << n;
    // The list is shown from entry 18, so portrait 6 is entry 18 + 6 = 24.
    ClickPortrait(6);
    ASSERT_EQ(World()->m_idOverflowSelection, m_aWaiting[19]) << "the last waiting creature is reached";
    ClickRemove();
    Answer(1);
    EXPECT_EQ(LeaveOrders(), std::vector<LONG>{m_aWaiting[19]});
    EXPECT_EQ(World()->m_nOverflowIds, 24);
    // With 24 entries the last start is 24 - 7 = 17, so the window steps back by one and no
    // portrait is left empty.
    EXPECT_EQ(World()->m_nOverflowFirst, 17) << "seven entries stay in view";
    // Entry 17 + 6 = 23 is the nineteenth waiting creature, after the five members.
    EXPECT_EQ(World()->GetOverflowButtonEntry(6), m_aWaiting[18]);
    // Dropping a waiting creature frees a place just as removing a member does, so the count falls
    // by one either way.
    EXPECT_EQ(Game()->m_nPendingPartyCount, 19);
    EXPECT_FALSE(Button(Overflow(), 8)->m_bEnabled);
}

TEST_F(WorldPanelsTest, AClientWatchesTheOverflowPanelWithEveryButtonOff) {
    FullPartyAndWaiting(1);
    // The role changes before the first tick, as that tick would open the panel on a host or in
    // single play.
    Client();
    World()->AsynchronousUpdate(TRUE);
    EXPECT_EQ(World()->GetBottomPanelId(), -1) << "only the host opens it";
    // Opened directly, since a client's own tick does not do it.
    World()->OpenOverflowPanel();
    ASSERT_TRUE(Panel(Overflow())->m_bActive);
    for (DWORD n = 0; n < 6; n++) EXPECT_FALSE(Button(Overflow(), n)->m_bEnabled) << n;
    EXPECT_FALSE(Button(Overflow(), 8)->m_bActive);
    EXPECT_FALSE(Button(Overflow(), 15)->m_bActive);
    // The handler runs although the button is disabled, and must still select nothing.
    ClickPortrait(0);
    EXPECT_EQ(World()->m_idOverflowSelection, -1);
    EXPECT_FALSE(World()->CanRemoveOverflowSelection());
    // With nobody pending, the client's role is the one thing left that can forbid finishing.
    Game()->m_nPendingPartyCount = 0;
    EXPECT_FALSE(World()->CanFinishOverflow());
    // Calling the finish itself is refused as well, not only the button that leads to it.
    World()->FinishOverflow();
    EXPECT_TRUE(Panel(Overflow())->m_bActive);
}

// A client's panel follows the host's: the arrangement the host settled
// rebuilds its list, and the host's close closes it, the clock running
// again only where the host's play was running before the panel.
TEST_F(WorldPanelsTest, AClientsOverflowPanelFollowsTheHostsArrangementAndClose) {
    // Two creatures wait, so the host's arrangement can let one go and keep the other.
    FullPartyAndWaiting(2);
    Client();
    CNetwork& cNet = m_pApp->cNetwork;
    // The host is player id 100 in slot 0 and this machine is id 101 in slot 1; the slot passed to
    // the message handlers below tells who sent the message.
    cNet.SetVisiblePlayer(0, 100, "Hal");
    cNet.SetVisiblePlayer(1, 101, "Ann");
    cNet.SetHostSlot(0);
    cNet.SetLocalSlot(1);
    // Every creature is the host's, known here by its own id.
    for (const std::vector<LONG>* pIds : {&m_aMembers, &m_aWaiting}) {
        for (LONG nId : *pIds) {
            CGameObject* p = nullptr;
            // Each share taken here is given back at the end of the round.
            ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p),
                      CGameObjectArray::SUCCESS);
            p->m_remotePlayerID = 100;
            p->m_remoteObjectID = nId;
            // Maps the host's id for the creature to the local one, so that the pairs in the
            // arrangement message find the objects here.
            Game()->m_cRemoteObjectArray.AddLocal(100, nId, nId);
            Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        }
    }
    m_pApp->SelectScreen(World());
    CKestraMessage* pLayer = m_pApp->GetKestraMessage();
    // Writes the low byte first: 100 becomes 100, 0, 0, 0.
    const auto Put32 = [](std::vector<BYTE>& a, DWORD n) {
        for (int i = 0; i < 4; i++) a.push_back(static_cast<BYTE>(n >> (8 * i)));
    };
    struct SCase {
        const char* szWhat;
        BYTE bStayStopped;
    };
    for (const SCase& c : {SCase{"the host's play ran", 0}, SCase{"the host had paused", 1}}) {
        SCOPED_TRACE(c.szWhat);
        World()->m_bPausedBeforeModal = FALSE;
        World()->OpenOverflowPanel();
        ASSERT_TRUE(World()->IsOverflowPanelShown());
        // The number is taken from the game's pending list because the second round starts with
        // what the first one left: 5 + 2 = 7, then 5 + 1 = 6.
        ASSERT_EQ(World()->m_nOverflowIds, 5 + static_cast<LONG>(Game()->m_aPendingPartyIds.GetSize()));
        // The host let the last waiting creature go.
        std::vector<BYTE> aArrangement = {0xFF, 'p', 'A'};
        // After its three-byte head the body lists the six members as pairs of owner id and object
        // id, then one byte with the number waiting, then a pair for each of those.
        for (LONG nId : m_aMembers) {
            Put32(aArrangement, 100);
            Put32(aArrangement, static_cast<DWORD>(nId));
        }
        aArrangement.push_back(1);
        Put32(aArrangement, 100);
        Put32(aArrangement, static_cast<DWORD>(m_aWaiting[0]));
        ASSERT_TRUE(pLayer->OnPartyReform(0, aArrangement.data(), static_cast<DWORD>(aArrangement.size())));
        // Five members besides the protagonist and the one creature still waiting. The open
        // panel's list is rebuilt without being reopened.
        EXPECT_EQ(World()->m_nOverflowIds, 6) << "the list is the host's now";
        EXPECT_EQ(World()->GetOverflowEntry(5), m_aWaiting[0]);

        // The fourth byte tells the client whether play stays stopped after the close.
        const std::vector<BYTE> aDone = {0xFF, 'p', 'P', c.bStayStopped};
        // The body is whole, but slot 1 is not the host's.
        EXPECT_FALSE(pLayer->OnPartyReformDone(1, aDone.data(), 4)) << "only the host closes it";
        // Three bytes, so the flag that should follow the head is absent.
        const std::vector<BYTE> aLong = {0xFF, 'p', 'P'};
        EXPECT_FALSE(pLayer->OnPartyReformDone(0, aLong.data(), 3)) << "a body too short";
        // Neither refused message may have touched the panel.
        EXPECT_TRUE(World()->IsOverflowPanelShown());
        EXPECT_TRUE(pLayer->OnPartyReformDone(0, aDone.data(), 4));
        EXPECT_FALSE(World()->IsOverflowPanelShown());
        EXPECT_FALSE(Panel(Overflow())->m_bActive);
        EXPECT_EQ(World()->m_nOverflowIds, -1);
        // The pause and the clock follow the flag in the host's message, and the two are set
        // opposite to each other.
        EXPECT_EQ(static_cast<bool>(World()->m_bPaused), c.bStayStopped != 0);
        EXPECT_EQ(static_cast<bool>(Game()->m_worldTime.m_active), c.bStayStopped == 0);
        // A close with no panel open changes nothing.
        World()->m_bPaused = TRUE;
        // In the first round the flag says that play runs again, so a handler that did not look
        // for an open panel would clear the pause set just above.
        EXPECT_TRUE(pLayer->OnPartyReformDone(0, aDone.data(), 4));
        EXPECT_TRUE(World()->m_bPaused);
    }
}

TEST_F(WorldPanelsTest, TheHostOpensThePanelWhenItIsFreeAndPlayStaysPausedIfItWas) {
    FullPartyAndWaiting(1);
    Host();
    // A host that waits for the other players is busy and may not open the panel yet.
    World()->m_bWaitingForSync = 1;
    World()->UpdateOverflow(Game());
    // The need is remembered for a later update instead of being dropped.
    EXPECT_EQ(World()->m_bOverflowPending, 1);
    EXPECT_NE(World()->GetBottomPanelId(), static_cast<LONG>(Overflow())) << "not while the host waits";
    World()->m_bWaitingForSync = 0;
    // The player had paused: finishing leaves the game paused.
    World()->m_bPaused = TRUE;
    // The next update on a free host opens the panel and clears the reminder.
    World()->UpdateOverflow(Game());
    EXPECT_EQ(World()->m_bOverflowPending, 0);
    ASSERT_EQ(World()->GetBottomPanelId(), static_cast<LONG>(Overflow()));
    // The pause from before the panel is kept here, because opening sets m_bPaused in any case.
    EXPECT_TRUE(World()->m_bPausedBeforeModal);
    ClickPortrait(0);
    ClickRemove();
    Answer(1);
    // Done is only open to the click after the removal has brought the count from 1 to 0.
    ClickDone();
    EXPECT_EQ(World()->GetBottomPanelId(), -1);
    EXPECT_TRUE(World()->m_bPaused);
    // The clock had been started in SetUp, yet it stays off: closing goes by the remembered pause.
    EXPECT_FALSE(Game()->m_worldTime.m_active);
}

TEST_F(WorldPanelsTest, TheGameOverPanelGivesEachPlayerItsTextAndButtons) {
    const struct {
        const char* szWho;
        BOOL bSession;
        BOOL bHost;
        BYTE bWaiting;
        LONG nText;
        BOOL bLoad;
        BOOL bQuit;
    } aCases[] = {
        {"single play", FALSE, FALSE, 0, 16498, TRUE, TRUE},
        {"host", TRUE, TRUE, 0, 19377, TRUE, TRUE},
        {"client", TRUE, FALSE, 0, 11331, FALSE, TRUE},
        {"host waiting for the players", TRUE, TRUE, 1, 19377, FALSE, FALSE},
    };
    // One panel is opened and closed for each kind of player, so text or buttons left from one
    // case would show up in the next.
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szWho);
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        m_pApp->cNetwork.m_bSessionHosting = c.bHost;
        // A host that waits keeps the host's text, but neither loading nor quitting is open to it.
        World()->m_bWaitingForSync = c.bWaiting;
        World()->OpenGameOverPanel();
        ASSERT_TRUE(Panel(17)->m_bActive);
        EXPECT_EQ(World()->GetBottomPanelId(), 17);
        EXPECT_EQ(Game()->m_nInputMode, 0x1000);
        EXPECT_TRUE(World()->m_bPaused);
        EXPECT_FALSE(Panel(3)->m_bActive);
        EXPECT_EQ(Label(17, LABEL_TEXT), Text(c.nText));
        EXPECT_EQ(Button(17, 1)->m_bEnabled, c.bLoad);
        EXPECT_EQ(Button(17, 2)->m_bEnabled, c.bQuit);
        EXPECT_EQ(std::string(static_cast<LPCSTR>(Button(17, 2)->m_sText)), Text(15417));
        // A load the player may not make never acts, whatever reaches it.
        if (!c.bLoad) {
            // The handler is called past the disabled button; the game must stay loaded and the
            // panel open.
            Control<CUIControlButtonWorldGameOverLoad>(17, 1)->OnLButtonClick(0, 0);
            EXPECT_TRUE(Game()->m_bGameLoaded);
            EXPECT_TRUE(Panel(17)->m_bActive);
        }
        World()->m_bWaitingForSync = 0;
        World()->CloseGameOverPanel();
        EXPECT_FALSE(Panel(17)->m_bActive);
        EXPECT_TRUE(Panel(3)->m_bActive);
        EXPECT_EQ(World()->GetBottomPanelId(), -1);
        EXPECT_EQ(Game()->m_nInputMode, INPUT_MODE_FREE);
        // Closing lifts the pause, so each case begins from running play as the first did.
        EXPECT_FALSE(World()->m_bPaused);
    }
}

TEST_F(WorldPanelsTest, CtrlTabOpensTheConsoleLineWhoseLinesReachTheConsole) {
    // The console command further down puts its item in this member's backpack, so the party needs
    // somebody.
    auto* pMember = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pMember->m_id, pMember), CGameObjectArray::SUCCESS);
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    Game()->m_nInputMode = INPUT_MODE_FREE;
    // Fills the first pressed-key slot and reports one key. Ctrl is let go again afterwards, so
    // that it does not leak into the next press.
    auto Press = [this](BYTE nKey, BOOL bCtrl) {
        World()->m_bCtrlDown = bCtrl;
        World()->m_aPressedKeys[0] = nKey;
        World()->OnKeyDown(1);
        World()->m_bCtrlDown = FALSE;
    };
    // Which Tab opens the line: the option, or the console's debug keys.
    const struct {
        const char* szWhat;
        BOOL bCheats;
        int bCheatKeys;
        BOOL bCtrl;
        BOOL bOpens;
    } aCases[] = {
        {"Tab alone", TRUE, 0, FALSE, FALSE},
        {"Ctrl+Tab without the option", FALSE, 0, TRUE, FALSE},
        {"Ctrl+Tab with the option", TRUE, 0, TRUE, TRUE},
        {"Ctrl+Tab with the debug keys", FALSE, 1, TRUE, TRUE},
    };
    // The line opens only for Tab together with Ctrl, and then for either the option or the debug
    // keys: the first two rows each lack one of these conditions.
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        Game()->m_cOptions.m_bCheats = c.bCheats;
        World()->m_bCheatKeys = c.bCheatKeys;
        Press(9, c.bCtrl);
        // Key 9 is Tab, and panel 6 holds the entry line that takes the action bar's place.
        EXPECT_EQ(World()->GetBottomPanelId(), c.bOpens ? 6 : -1);
        EXPECT_EQ(Panel(6)->m_bActive, c.bOpens);
        EXPECT_EQ(Panel(3)->m_bActive, !c.bOpens);
        if (c.bOpens) {
            // This also puts the panel away again, so the next case starts from the closed state.
            Press(9, TRUE);
            EXPECT_EQ(World()->GetBottomPanelId(), -1) << "the second one closes it";
            EXPECT_FALSE(Panel(6)->m_bActive);
            EXPECT_TRUE(Panel(3)->m_bActive);
        }
    }
    // The debug keys are switched off, so the rest of the test runs on the option alone.
    World()->m_bCheatKeys = 0;
    Game()->m_cOptions.m_bCheats = TRUE;
    Press(9, TRUE);
    auto* pField = Control<CUIControlEditWorldTextEntry>(6, 0);
    ASSERT_NE(pField, nullptr);
    // The field has the keyboard as soon as the line opens, without a click on it.
    EXPECT_EQ(World()->GetManager()->m_pCapture, pField);
    // A letter goes to the line, not to the keys of play.
    Press('A', FALSE);
    // Only the length is checked, so the test does not settle the case in which the letter
    // arrives.
    EXPECT_EQ(std::string(static_cast<LPCSTR>(pField->GetText())).size(), 1u);
    pField->SetText("kestra:createitem(\"QPOTION\")");
    // Key 13 is Enter.
    Press(13, FALSE);
    ASSERT_FALSE(World()->m_lTextLines.empty());
    EXPECT_EQ(std::string(static_cast<LPCSTR>(World()->m_lTextLines.front())), "kestra:createitem(\"QPOTION\")")
        << "the line is echoed first";
    // Item slot 18 is the first of the backpack.
    CItem* pItem = pMember->m_equipment.m_items[18];
    ASSERT_NE(pItem, nullptr) << "the console made the item in the first backpack slot";
    EXPECT_TRUE(pItem->GetResRef().IsEqualText("QPOTION"));
    // Entering empties the field but keeps the line open, ready for the next command.
    EXPECT_TRUE(pField->GetText().IsEmpty());
    EXPECT_EQ(World()->GetManager()->m_pCapture, pField) << "the line keeps the keyboard";
    EXPECT_EQ(World()->GetBottomPanelId(), 6);

    // The chat prefix outside a session is answered, and never run as a
    // console command.
    World()->m_lTextLines.clear();
    pField->SetText("/kestra:createitem(\"QPOTION\")");
    Press(13, FALSE);
    // One line only: the answer appears and the entered text is not echoed before it.
    ASSERT_EQ(World()->m_lTextLines.size(), 1u);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(World()->m_lTextLines.front())), "You are not connected to multiplayer.");
    // Slot 18 already holds the first potion, so slot 19 is where a second one would be looked
    // for.
    EXPECT_EQ(pMember->m_equipment.m_items[19], nullptr);
}

TEST_F(WorldPanelsTest, TheDebugKeyMOpensTheLineForADumpTitleThatRunsNoCommand) {
    Game()->m_nInputMode = INPUT_MODE_FREE;
    World()->m_bCheatKeys = 1;
    // The gold is remembered to show later that the entered line was not run.
    const DWORD nGold = Game()->m_nPartyGold;
    World()->HandleDebugKey('M');
    auto* pField = Control<CUIControlEditWorldTextEntry>(6, 0);
    ASSERT_NE(pField, nullptr);
    ASSERT_TRUE(World()->m_bTextEntryOpen);
    EXPECT_EQ(World()->GetBottomPanelId(), 6);
    // The flag tells the field that its next line is the title of a dump and not console input.
    EXPECT_EQ(pField->m_nTargetFlag, 1);
    EXPECT_EQ(pField->m_idTarget, CGameObjectArray::INVALID_INDEX) << "nothing under the pointer";
    // The title is spelled like a console command on purpose. The console takes lines of this
    // form, so only the flag decides what happens to it.
    pField->OnEditReturn("kestra:midas()");
    EXPECT_FALSE(World()->m_bTextEntryOpen) << "the dump closes the line";
    EXPECT_EQ(World()->GetBottomPanelId(), -1);
    // The flag is reset with the dump, so that a line opened later is ordinary input again.
    EXPECT_EQ(pField->m_nTargetFlag, 0);
    EXPECT_EQ(Game()->m_nPartyGold, nGold) << "a dump's title is no console line";
    // Opened again by M, the line closes with M.
    World()->HandleDebugKey('M');
    ASSERT_TRUE(World()->m_bTextEntryOpen);
    // M is pressed with the line still open and nothing entered, and works as a switch.
    World()->HandleDebugKey('M');
    EXPECT_FALSE(World()->m_bTextEntryOpen);
    World()->m_bCheatKeys = 0;
}

// The sample party's last member dies: after the death sequence the world
// screen shows the game-over panel, whose quit leaves for the connection
// screen and ends the game.
class WorldGameOverSampleTest : public SampleGameTest {};

TEST_F(WorldGameOverSampleTest, ThePartysDeathEndsAtTheGameOverPanel) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    // The party has this one member, so its death is the whole party's.
    CGameSprite* pMember = AddMember(pArea, POINT{300, 260});
    ASSERT_NE(pMember, nullptr);
    if (!pWorld->GetManager()->m_bLoaded) pWorld->LoadInterface();
    ASSERT_TRUE(pWorld->GetManager()->m_bLoaded);
    m_pApp->SelectScreen(pWorld);

    ITEM_EFFECT cDeath;
    // The structure is zeroed first, so that every field not set below has a known value.
    memset(static_cast<void*>(&cDeath), 0, sizeof(cDeath));
    CGameEffect::ClearItemEffect(&cDeath, 13);
    cDeath.dwFlags = 4;
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cDeath, POINT{-1, -1}, -1, POINT{-1, -1});
    ASSERT_NE(pEffect, nullptr);
    pEffect->ApplyEffect(pMember);
    // The effect is applied directly and stays the test's own, so it is deleted here.
    delete pEffect;
    // Applying the effect already marks the party as dead; the panel follows only after further
    // updates.
    ASSERT_EQ(Game()->m_bPartyDeath, 1);

    CUIPanel* pPanel = pWorld->GetManager()->GetPanel(17);
    ASSERT_NE(pPanel, nullptr);
    // The death sequence takes several updates. The limit of 200 makes the test fail, and not
    // hang, if the panel never opens.
    for (int i = 0; i < 200 && !pPanel->m_bActive; i++) pWorld->UpdateRestAndDeath(Game());
    ASSERT_TRUE(pPanel->m_bActive);
    EXPECT_EQ(Game()->m_nInputMode, 0x1000);
    auto* pLabel = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(0x0FFFFFFF));
    ASSERT_NE(pLabel, nullptr);
    // Outside a session the panel shows the text for single play.
    EXPECT_EQ(std::string(static_cast<LPCSTR>(pLabel->m_sText)), std::string(static_cast<LPCSTR>(FetchString(16498))));
    auto* pQuit = dynamic_cast<CUIControlButtonWorldGameOverQuit*>(pPanel->GetControl(2));
    ASSERT_NE(pQuit, nullptr);
    ASSERT_TRUE(pQuit->m_bEnabled);
    // Quitting changes the screen, unloads the game and closes the panel.
    pQuit->OnLButtonClick(0, 0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreenConnection());
    EXPECT_FALSE(Game()->m_bGameLoaded);
    EXPECT_FALSE(pPanel->m_bActive);
}

// The dump key remembers the creature under the pointer; the title entered
// then heads that creature's dump in the text display.
class WorldCreatureDumpSampleTest : public SampleGameTest {};

TEST_F(WorldCreatureDumpSampleTest, TheDumpKeyShowsTheCreatureUnderThePointer) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    // The pointer's pick is looked for in the visible area, so the loaded area has to be that one.
    ASSERT_EQ(Game()->GetVisibleArea(), pArea);
    CGameSprite* pMember = AddMember(pArea, POINT{300, 260});
    ASSERT_NE(pMember, nullptr);
    if (!pWorld->GetManager()->m_bLoaded) pWorld->LoadInterface();
    m_pApp->SelectScreen(pWorld);
    Game()->m_nInputMode = INPUT_MODE_FREE;
    pWorld->m_bCheatKeys = 1;
    // What the area's pass picks under the pointer.
    pArea->m_iPicked = pMember->m_id;
    pWorld->HandleDebugKey('M');
    ASSERT_TRUE(pWorld->m_bTextEntryOpen);
    CUIPanel* pPanel = pWorld->GetManager()->GetPanel(6);
    ASSERT_NE(pPanel, nullptr);
    auto* pField = dynamic_cast<CUIControlEditWorldTextEntry*>(pPanel->GetControl(0));
    ASSERT_NE(pField, nullptr);
    // The pick is gone before the title is entered, so the dump can only come from the creature
    // remembered when the key was pressed.
    pArea->m_iPicked = CGameObjectArray::INVALID_INDEX;
    // Emptied so that the dump's heading is the first line.
    pWorld->m_lTextLines.clear();
    pField->OnEditReturn("the member");
    std::vector<std::string> a;
    for (const CString& s : pWorld->m_lTextLines) a.emplace_back(static_cast<LPCSTR>(s));
    // The four lines read below must exist; more may follow them.
    ASSERT_GE(a.size(), 4u);
    EXPECT_EQ(a[0], "DEBUG DUMP: CGameSprite");
    EXPECT_EQ(a[1], "the member");
    EXPECT_EQ(a[2], "Current Area: AR0100");
    EXPECT_EQ(a[3], "Current Position: x=" + std::to_string(pMember->m_pos.x) + " y=" + std::to_string(pMember->m_pos.y));
    EXPECT_FALSE(pWorld->m_bTextEntryOpen);
    pWorld->m_bCheatKeys = 0;
}

// The quick-spell keys cast through the leader's bar: the sample's first
// priest spell takes the form of its blessing, which asks for a point.
class WorldQuickSpellKeysTest : public WorldPanelsTest {
protected:
    // The copies are put into the override folder before the game starts, so that the spells are
    // found under the names the keys use.
    void BeforeStart() override {
        const std::filesystem::path cOverride = std::filesystem::path(m_sBase) / "override";
        std::filesystem::copy_file(cOverride / "PRBLESS.SPL", cOverride / "SPPR101.SPL",
                                   std::filesystem::copy_options::overwrite_existing);
        // The second priest spell is the glow the caster gives itself.
        std::filesystem::copy_file(cOverride / "INGLOW.SPL", cOverride / "SPPR102.SPL",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The only key of the map bound to the entry.
    void BindKey(int nEntry, BYTE nKey) {
        // Any other entry holding this key gives it up, as otherwise the press could be taken for
        // that entry. 0 leaves an entry without a key.
        for (int i = 0; i < CVNTGAME_KEYMAP_SIZE; i++) {
            if (Game()->m_aKeymap[i] == nKey) Game()->m_aKeymap[i] = 0;
        }
        Game()->m_aKeymap[nEntry] = nKey;
    }
    // Adds a new member on every call but leaves only that one in the group, so the newest
    // creature is the leader whose bar is shown.
    CGameSprite* Leader(BYTE nClass, BOOL bMemorised) {
        auto* p = new CGameSprite();
        EXPECT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        EXPECT_TRUE(Game()->AddCharacterToParty(p->m_id, -1));
        // The type is copied, changed in its class only, and set back, so the other fields keep
        // their values.
        CAIObjectType cType(*p->GetAIType());
        cType.m_nClass = nClass;
        p->SetAITypeAll(cType, TRUE, TRUE);
        if (bMemorised) {
            // The spell goes into the first of the priest's lists, marked as memorised and so
            // ready to cast.
            p->m_memorizedSpellsPriest[0].AddTail(
                new CMemorizedSpell{CResRef("SPPR101"), CMemorizedSpell::FLAG_MEMORIZED, 0});
        }
        Game()->GetGroup()->RemoveAll();
        Game()->GetGroup()->Add(p->GetId());
        // The bar is refreshed last, when the class, the spells and the group it is built from are
        // in place.
        Game()->UpdateActionBar();
        return p;
    }
};

TEST_F(WorldQuickSpellKeysTest, EachEntryNamesItsSpell) {
    const struct {
        int nEntry;
        const char* szSpell;
    } aCases[] = {{54, nullptr}, {55, "SPPR101"}, {173, "SPPR723"}, {174, "SPWI101"}, {300, "SPWI903"}, {301, nullptr}};
    // The rows are the borders of the range: entries 55 to 173 are priest spells, 174 to 300
    // wizard spells, and 54 and 301 just outside have none.
    for (const auto& c : aCases) {
        const char* sz = CScreenWorld::QuickSpellForEntry(c.nEntry);
        // A std::string cannot be made from a null pointer, so "-" stands for no spell on both
        // sides.
        EXPECT_EQ(sz == nullptr ? std::string("-") : std::string(sz), c.szSpell == nullptr ? "-" : c.szSpell)
            << c.nEntry;
    }
}

TEST_F(WorldQuickSpellKeysTest, TheKeyCastsAMemorisedSpellOfALeaderWhoseBarOffersSpells) {
    Game()->m_nInputMode = INPUT_MODE_FREE;
    // A key of its own for the first priest spell.
    constexpr BYTE KEY = 0xDB;
    // Entry 55 is the first quick-spell entry, which names SPPR101.
    BindKey(55, KEY);
    const struct {
        const char* szWhat;
        BYTE nClass;
        BOOL bMemorised;
        BYTE nModal;
        BOOL bCast;
    } aCases[] = {
        {"a fighter's bar has no spells", 2, TRUE, 0, FALSE},
        {"no copy memorised", 15, FALSE, 0, FALSE},
        {"memorised", 15, TRUE, 0, TRUE},
        {"memorised, while hiding", 15, TRUE, 3, TRUE},
    };
    // The first row has the spell memorised and still gets no cast, so the bar of its class
    // decides there; the second has the right class but no copy.
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CGameSprite* p = Leader(c.nClass, c.bMemorised);
        ASSERT_TRUE(Panel(3)->m_bActive);
        // Modal state 3 is hiding, and a key that casts nothing must leave the state alone.
        p->m_nModalState = c.nModal;
        // The cast in an earlier row leaves the targeting mode on; without the reset it would
        // count for the next one.
        Game()->m_nTargetingMode = 0;
        World()->m_aPressedKeys[0] = KEY;
        World()->OnKeyDown(1);
        EXPECT_EQ(p->m_currentButton.m_abilityRef.m_spellRes.IsEqualText("SPPR101"), c.bCast);
        if (c.bCast) {
            EXPECT_EQ(p->m_nModalState, 0) << "casting ends hiding";
            // A spell aimed at a point is only chosen by the key and is cast once the point is
            // given.
            EXPECT_NE(Game()->m_nTargetingMode, 0) << "the blessing waits for its point";
            EXPECT_EQ(Game()->m_cButtonArray.m_nSelectedType, 3);
        } else {
            EXPECT_EQ(p->m_nModalState, c.nModal);
        }
    }
}

// A spell the caster aims at itself needs no pick: its key leaves the
// leader with the cast as its order, ahead of what it was doing, and the bar
// with nothing chosen.
TEST_F(WorldQuickSpellKeysTest, ASelfAimedSpellKeyQueuesTheCastAsTheLeadersOrder) {
    Game()->m_nInputMode = INPUT_MODE_FREE;
    constexpr BYTE KEY = 0xDC;
    // Entry 56 is the one after SPPR101's and names SPPR102, the copied spell that needs no
    // target.
    BindKey(56, KEY);
    CGameSprite* p = Leader(15, TRUE);
    ASSERT_TRUE(Panel(3)->m_bActive);
    p->m_memorizedSpellsPriest[0].AddTail(new CMemorizedSpell{CResRef("SPPR102"), CMemorizedSpell::FLAG_MEMORIZED, 0});
    // An action is queued beforehand, so it can be seen that the cast takes its place and does not
    // line up behind it.
    p->InsertAction(CAIAction(3, CAIObjectType(), 0, 0, 0));
    // Cleared so that the flag found afterwards can only come from the key.
    p->m_bPlayerOrder = FALSE;
    Game()->m_nTargetingMode = 0;
    World()->m_aPressedKeys[0] = KEY;
    World()->OnKeyDown(1);
    EXPECT_TRUE(p->m_currentButton.m_abilityRef.m_spellRes.IsEqualText("SPPR102"));
    ASSERT_EQ(p->m_actionQueue.GetCount(), 1) << "the order replaces what was queued";
    const CAIAction* pCast = p->m_actionQueue.GetHead();
    // The queued action is number 31 and carries the spell's name in its first string.
    EXPECT_EQ(pCast->m_nId, 31);
    EXPECT_STREQ(static_cast<LPCSTR>(pCast->GetString1()), "SPPR102");
    EXPECT_TRUE(p->m_bPlayerOrder);
    EXPECT_EQ(Game()->m_nTargetingMode, 0) << "nothing to pick";
    // Unlike the blessing, this spell leaves no button selected, because the bar has nothing to
    // wait for.
    EXPECT_EQ(Game()->m_cButtonArray.m_nSelectedType, CVntButtonArray::BUTTON_NONE);
}

}  // namespace

// The panel in a session by message: a leader's wish opens it on a free
// host (and waits for a busy one); the host's word opens it on a client,
// whose buttons stay off. A body of another size changes nothing.
TEST_F(WorldPanelsTest, TheWorldPanelMessagesOpenThePanelForALeaderAndOnEveryClient) {
    FullPartyAndWaiting(1);
    Host();
    CNetwork& cNet = m_pApp->cNetwork;
    const char* aNames[] = {"Hal", "Ann", "Bob"};
    // The ids are 100 to 102 for slots 0 to 2, with the host in slot 0.
    for (int n = 0; n < 3; n++) cNet.SetVisiblePlayer(n, 100u + static_cast<DWORD>(n), aNames[n]);
    cNet.SetHostSlot(0);
    cNet.SetLocalSlot(0);
    CKestraMessage* pLayer = m_pApp->GetKestraMessage();
    CMultiplayerSettings& cSettings = Game()->m_cMultiplayerSettings;
    // Slot 1 is given the leader's permission and slot 2 is not, so the two send the same request
    // and get different answers.
    cSettings.SetPermission(1, CGamePermission::LEADER, 1, FALSE);
    cSettings.SetPermission(2, CGamePermission::LEADER, 0, FALSE);
    const std::vector<BYTE> aRequest = {0xFF, 'q', 'r'};
    const auto Request = [&](SHORT nSlot, const std::vector<BYTE>& a) {
        return pLayer->OnWorldPanelRequest(nSlot, a.data(), static_cast<DWORD>(a.size()));
    };
    EXPECT_FALSE(Request(2, aRequest)) << "not a leader";
    // This is the leader's own slot, so only the fourth byte can be the reason for the refusal.
    EXPECT_FALSE(Request(1, {0xFF, 'q', 'r', 1})) << "a body the request has not";
    EXPECT_NE(World()->GetBottomPanelId(), static_cast<LONG>(Overflow()));
    // A refused request must not be remembered either, or the panel would open later.
    EXPECT_EQ(World()->m_bOverflowPending, 0);
    World()->m_bWaitingForSync = 1;
    // The request counts as accepted although the panel does not open yet.
    EXPECT_TRUE(Request(1, aRequest));
    EXPECT_EQ(World()->m_bOverflowPending, 1) << "kept for a free host";
    EXPECT_NE(World()->GetBottomPanelId(), static_cast<LONG>(Overflow()));
    World()->m_bWaitingForSync = 0;
    EXPECT_TRUE(Request(1, aRequest));
    EXPECT_EQ(World()->GetBottomPanelId(), static_cast<LONG>(Overflow()));
    EXPECT_TRUE(Button(Overflow(), 0)->m_bEnabled) << "the host chooses";
    // The panel is closed before the roles change, so that the next opening can only come from the
    // host's message.
    World()->CloseOverflowPanel();

    Client();
    const auto Announce = [&](const std::vector<BYTE>& a) {
        return pLayer->OnWorldPanel(0, a.data(), static_cast<DWORD>(a.size()));
    };
    // One body lacks the byte after the head and the other has one too many; exactly four bytes
    // are accepted.
    for (const auto& aBad : {std::vector<BYTE>{0xFF, 'q', 's'}, std::vector<BYTE>{0xFF, 'q', 's', 1, 0}}) {
        EXPECT_FALSE(Announce(aBad)) << aBad.size() << " bytes";
        EXPECT_NE(World()->GetBottomPanelId(), static_cast<LONG>(Overflow()));
    }
    // Paused beforehand, to show that opening by message also remembers the earlier pause.
    World()->m_bPaused = TRUE;
    EXPECT_TRUE(Announce({0xFF, 'q', 's', 1}));
    ASSERT_EQ(World()->GetBottomPanelId(), static_cast<LONG>(Overflow()));
    EXPECT_TRUE(World()->m_bPausedBeforeModal) << "the pause of before is kept";
    EXPECT_FALSE(Button(Overflow(), 0)->m_bEnabled);
    EXPECT_FALSE(Button(Overflow(), 8)->m_bActive);
    EXPECT_FALSE(Button(Overflow(), 15)->m_bActive);
    EXPECT_FALSE(Request(1, aRequest)) << "a client takes no wishes";
}

// Quit after a defeat: back at the connection screen with the game gone,
// and no saved game still chosen there for the next start.
TEST_F(WorldPanelsTest, TheGameOverQuitEndsTheGameAtTheConnectionScreen) {
    CScreenConnection* pConnection = m_pApp->GetScreenConnection();
    ASSERT_NE(pConnection, nullptr);
    // Set beforehand, so that the cleared flag at the end shows that quitting reset it.
    pConnection->m_bLoadGame = TRUE;
    m_pApp->SelectScreen(World());
    World()->OpenGameOverPanel();
    // The program's main thread, drawing the frames the end of the game
    // waits for.
    std::atomic<bool> bStop{false};
    // The quit runs on the test's thread and waits there until a requested frame is drawn. This
    // thread keeps clearing the request, and without it the wait would not end.
    std::thread cFrames([&] {
        while (!bStop) {
            m_pApp->m_bRenderRequested = FALSE;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Control<CUIControlButtonWorldGameOverQuit>(17, 2)->OnLButtonClick(0, 0);
    // The thread is stopped and joined before the checks, as destroying a thread that is still
    // joinable ends the program.
    bStop = true;
    cFrames.join();
    EXPECT_EQ(m_pApp->GetActiveScreen(), pConnection);
    EXPECT_FALSE(pConnection->m_bLoadGame);
    EXPECT_FALSE(Panel(17)->m_bActive);
    EXPECT_FALSE(Game()->m_bGameLoaded);
}
