// The messages of a conversation and of the texts and gold it changes, on
// the wire and where they run: entering a state, the next dialog file, the
// reply chosen, party gold, text lines by reference and sounds at objects.
// Bodies are written by one message and read by another, as two machines
// would, with the speaker mapped as a session maps it; every reader refuses
// short bodies, left-over bytes and names longer than a resource name.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KestraAppFixture.h"
#include "QueuedMessages.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageDialog.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "objects/GameRemoteObjectArray.h"
#include "screens/VntScreenWorld.h"

namespace {

const LONG REMOTE_PLAYER = 4;

class DialogMessagesTest : public KestraAppTest {
protected:
    void WriteTalkFiles() override {
        WriteFile("dialog.tlk", TalkFile({{1, "One"}, {1001, "Hello there"}, {1002, "Farewell"}, {1003, "Guard"}}));
    }
    void SetUp() override {
        KestraAppTest::SetUp();
        // The dialogs the data holds: only these travel as the next file.
        std::filesystem::create_directories(PathOf("dialogs"));
        for (const char* szName : {"QTALK", "QTALK2", "ABCDEFGH"})
            WriteFile(std::string("dialogs/") + szName + ".DLG", "DLG V1.0");
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("dialogs").c_str()), TRUE));
    }
    void TearDown() override {
        Drain();
        KestraAppTest::TearDown();
    }
    CVntGame& TheGame() { return *m_pApp->GetObjectGame(); }
    CScreenWorld& World() { return *static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    // A creature of the remote player, known there under its own id.
    CGameSprite* Creature(const char* szName = "") {
        CGameSprite* p = new CGameSprite();
        TheGame().m_cObjectArray.Add(&p->m_id, p);
        p->m_remotePlayerID = REMOTE_PLAYER;
        p->m_remoteObjectID = p->GetId();
        TheGame().m_cRemoteObjectArray.Add(REMOTE_PLAYER, p->GetId(), p->GetId(), 0);
        if (*szName != 0) {
            // A name of its own, not one of the string table.
            p->m_sName = szName;
            const LONG nNoRef = -1;
            memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_LONG_NAME - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nNoRef, 4);
        }
        return p;
    }
    // The subtypes waiting to run, which are dropped.
    std::vector<int> Drain() {
        return DropQueuedMessageSubtypes(m_pApp);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> a;
        for (const auto& c : static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextDisplay) {
            a.push_back(std::string(c.sName) + "|" + std::string(c.sText));
        }
        return a;
    }
};

TEST_F(DialogMessagesTest, ConversationMessagesTravelWhole) {
    CGameSprite* pSpeaker = Creature();
    CGameSprite* pProtagonist = Creature();
    const LONG idS = pSpeaker->GetId();
    const LONG idP = pProtagonist->GetId();

    CMessageDialogState c21(7, 1, idS, idS);
    CMessageDialogState r21;
    ASSERT_TRUE(ReadMessage(r21, MessagePacket(c21)));
    EXPECT_EQ(MessagePacket(c21).size(), 3u + 8 + 4 + 1);
    EXPECT_EQ(r21.m_targetId, idS);
    EXPECT_EQ(r21.m_nState, 7);
    EXPECT_EQ(r21.m_bOpening, 1);

    CMessageLoadDialog c30(CResRef("qtalk2"), idS, idP, idP);
    CMessageLoadDialog r30;
    ASSERT_TRUE(ReadMessage(r30, MessagePacket(c30)));
    EXPECT_EQ(MessagePacket(c30).size(), 3u + 8 + 2 + 6 + 8);
    EXPECT_EQ(r30.m_targetId, idP);
    EXPECT_EQ(r30.m_idSpeaker, idS);
    EXPECT_STREQ(r30.m_cDialog.GetResRefString(), "QTALK2");

    CMessageDialogReply c35(2, 3, 0x123456, "Ann", idS, idS);
    CMessageDialogReply r35;
    ASSERT_TRUE(ReadMessage(r35, MessagePacket(c35)));
    EXPECT_EQ(MessagePacket(c35).size(), 3u + 8 + 2 + 3 + 12);
    EXPECT_EQ(r35.m_nState, 2);
    EXPECT_EQ(r35.m_nReply, 3);
    EXPECT_EQ(r35.m_rgbColor, 0x123456u);
    EXPECT_EQ(r35.m_sName, CString("Ann"));

    CMessagePartyGold c31(TRUE, TRUE, -500, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX);
    CMessagePartyGold r31(FALSE, FALSE, 0, 0, 0);
    ASSERT_TRUE(ReadMessage(r31, MessagePacket(c31)));
    EXPECT_EQ(MessagePacket(c31), (std::vector<BYTE>{0xFF, 'C', 31, 0x0C, 0xFE, 0xFF, 0xFF, 1, 1}));
    EXPECT_TRUE(r31.m_bAdd);
    EXPECT_TRUE(r31.m_bFeedback);
    EXPECT_EQ(r31.m_nAmount, -500);
    std::vector<BYTE> aSet = MessagePacket(c31);
    aSet[7] = 2;  // any mode but 1 sets
    ASSERT_TRUE(ReadMessage(r31, aSet));
    EXPECT_FALSE(r31.m_bAdd);

    CMessageDisplayTextRef c17(17, idS, idS, -3, 1001, 0x10, 0x20, -1, 1);
    CMessageDisplayTextRef r17(17);
    ASSERT_TRUE(ReadMessage(r17, MessagePacket(c17)));
    EXPECT_EQ(MessagePacket(c17).size(), 3u + 29);
    EXPECT_EQ(r17.m_nNameRef, -3);
    EXPECT_EQ(r17.m_nTextRef, 1001);
    EXPECT_EQ(r17.m_nFlag, 1);

    CMessagePlaySound c33(idS, CResRef("CHIME"), 2, 1);
    CMessagePlaySound r33;
    const std::vector<BYTE> a33 = MessagePacket(c33);
    ASSERT_EQ(a33.size(), 3u + 8 + 1 + 5 + 2);
    EXPECT_EQ(a33[11], 5);
    ASSERT_TRUE(ReadMessage(r33, a33));
    EXPECT_STREQ(r33.m_cSound.GetResRefString(), "CHIME");
    EXPECT_EQ(r33.m_nChannel, 2);
    EXPECT_EQ(MessagePacket(r33), a33);

    CMessageStartDialog c22(idS, idS);
    CMessageStartDialog r22;
    ASSERT_TRUE(ReadMessage(r22, MessagePacket(c22)));
    EXPECT_EQ(MessagePacket(c22).size(), 3u + 8);
    EXPECT_EQ(r22.m_targetId, idS);
    CMessageEndDialog c24(CGameObjectArray::INVALID_INDEX, 1, 2);
    CMessageEndDialog r24;
    ASSERT_TRUE(ReadMessage(r24, MessagePacket(c24))) << "a speaker that is gone travels as none";
    EXPECT_EQ(MessagePacket(c24).size(), 3u + 10);
    EXPECT_EQ(r24.m_nOption, 2);

    // Every one of them, cut short or with a byte left over, is dropped;
    // the dispatcher makes each from its subtype.
    const std::vector<SMessageKind> aKinds = {
        {"C/21", MessagePacket(c21), [] { return new CMessageDialogState(); }},
        {"C/30", MessagePacket(c30), [] { return new CMessageLoadDialog(); }},
        {"C/35", MessagePacket(c35), [] { return new CMessageDialogReply(); }},
        {"C/31", MessagePacket(c31), [] { return new CMessagePartyGold(); }},
        {"C/17", MessagePacket(c17), [] { return new CMessageDisplayTextRef(17); }},
        {"C/33", a33, [] { return new CMessagePlaySound(); }},
        {"C/22", MessagePacket(c22), [] { return new CMessageStartDialog(); }},
        {"C/24", MessagePacket(c24), [] { return new CMessageEndDialog(); }},
    };
    ExpectEachKindReadWholeOnly(aKinds);
}

TEST_F(DialogMessagesTest, NamesPastEightLettersAndSpeakersNotHereAreRefused) {
    CGameSprite* pSpeaker = Creature();
    const LONG idS = pSpeaker->GetId();
    // A dialog name of nine letters.
    CMessageLoadDialog c30(CResRef("ABCDEFGH"), idS, idS, idS);
    std::vector<BYTE> a30 = MessagePacket(c30);
    ASSERT_EQ(a30[11], 8);
    a30[11] = 9;
    a30.insert(a30.begin() + 13 + 8, 'I');
    CMessageLoadDialog r30;
    EXPECT_FALSE(ReadMessage(r30, a30));
    // A speaker of another player's machine, not the pair of none.
    a30 = MessagePacket(c30);
    a30[13 + 8] = 99;
    EXPECT_FALSE(ReadMessage(r30, a30));
    // A speaker that is gone travels as none, and the receiver loads nothing.
    CMessageLoadDialog cNone(CResRef("QTALK"), CGameObjectArray::INVALID_INDEX, idS, idS);
    ASSERT_TRUE(ReadMessage(r30, MessagePacket(cNone)));
    EXPECT_EQ(r30.m_idSpeaker, CGameObjectArray::INVALID_INDEX);

    // A sound name of nine letters.
    CMessagePlaySound c33(idS, CResRef("ABCDEFGH"), 14, 1);
    std::vector<BYTE> a33 = MessagePacket(c33);
    ASSERT_EQ(a33[11], 8);
    a33[11] = 9;
    a33.insert(a33.begin() + 12 + 8, 'I');
    CMessagePlaySound r33;
    EXPECT_FALSE(ReadMessage(r33, a33));
    // A state for an object this machine does not know.
    CMessageDialogState c21(0, 1, idS, idS);
    std::vector<BYTE> a21 = MessagePacket(c21);
    a21[3] = 99;
    CMessageDialogState r21;
    EXPECT_FALSE(ReadMessage(r21, a21));
}

TEST_F(DialogMessagesTest, PartyGoldNeverFallsBelowNothingAndOnlyTheHostSpeaks) {
    TheGame().m_cOptions.m_nEffectTextLevel = 0xFF;
    struct SCase {
        const char* szCase;
        BOOL bAdd;
        LONG nAmount;
        DWORD nGold;
        DWORD nAfter;
    };
    for (const SCase& c : {SCase{"-500 of 300", TRUE, -500, 300, 0}, SCase{"-200 of 300", TRUE, -200, 300, 100},
                           SCase{"+50 of 0", TRUE, 50, 0, 50}, SCase{"set 70", FALSE, 70, 300, 70},
                           SCase{"set -5", FALSE, -5, 300, 0}}) {
        TheGame().m_nPartyGold = c.nGold;
        CMessagePartyGold(c.bAdd, FALSE, c.nAmount, -1, -1).Run();
        EXPECT_EQ(TheGame().m_nPartyGold, c.nAfter) << c.szCase;
    }
    Drain();
    // With feedback: a line alone or on the host, none on a client.
    TheGame().m_nPartyGold = 0;
    CMessagePartyGold(TRUE, TRUE, 40, -1, -1).Run();
    EXPECT_EQ(Drain().size(), 1u) << "alone";
    CNetwork& n = m_pApp->cNetwork;
    n.m_bSessionOpen = TRUE;
    n.m_bSessionHosting = FALSE;
    CMessagePartyGold(TRUE, TRUE, 40, -1, -1).Run();
    EXPECT_TRUE(Drain().empty()) << "on a client";
    EXPECT_EQ(TheGame().m_nPartyGold, 80u);
    n.m_bSessionHosting = TRUE;
    CMessagePartyGold(TRUE, TRUE, 40, -1, -1).Run();
    EXPECT_EQ(Drain().size(), 1u) << "on the host";
    n.m_bSessionOpen = FALSE;
    n.m_bSessionHosting = FALSE;
}

TEST_F(DialogMessagesTest, TextLinesByReferenceNamePartySlotsAndShowTheirFlag) {
    std::vector<CGameSprite*> aParty;
    const char* aNames[] = {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"};
    for (int i = 0; i < 6; i++) {
        aParty.push_back(Creature(aNames[i]));
        TheGame().m_aCharacters[i] = aParty.back()->GetId();
    }
    struct SCase {
        LONG nNameRef;
        const char* szName;
    };
    for (const SCase& c : {SCase{-2, "Ann"}, SCase{-7, "Fay"}, SCase{-4, "Cid"}, SCase{1003, "Guard"}, SCase{-1, ""},
                           SCase{-8, ""}}) {
        EXPECT_EQ(std::string(CMessageDisplayTextRef::GetNameText(c.nNameRef)), c.szName) << c.nNameRef;
    }
    TheGame().m_aCharacters[5] = CGameObjectArray::INVALID_INDEX;
    EXPECT_EQ(std::string(CMessageDisplayTextRef::GetNameText(-7)), "") << "an empty slot";

    World().m_lTextDisplay.clear();
    CMessageDisplayTextRef c(17, aParty[0]->GetId(), aParty[0]->GetId(), -2, 1001, 0x10, 0x20, -1, 1);
    c.Run();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"Ann|Hello there"}));
    const CScreenWorld::STextLine& cLine = World().m_lTextDisplay.back();
    EXPECT_EQ(cLine.nNameColor, 0x10u);
    EXPECT_EQ(cLine.nTextColor, 0x20u);
    EXPECT_TRUE(cLine.bFlag);
    // A target that is gone still shows the line.
    CMessageDisplayTextRef cGone(17, 9999, 9999, -1, 1002, 0, 0, -1, 0);
    cGone.Run();
    EXPECT_EQ(Lines().back(), "|Farewell");
}

TEST_F(DialogMessagesTest, APeersConversationIsWatchedUnlessThisPlayerLeadsIt) {
    CGameSprite* pSpeaker = Creature();
    CNetwork& n = m_pApp->cNetwork;
    n.m_bSessionOpen = TRUE;
    ASSERT_NE(n.GetLocalPlayerID(), static_cast<DWORD>(REMOTE_PLAYER));
    TheGame().m_nInputMode = 0xFFFF;
    CMessageStartDialog(pSpeaker->GetId(), pSpeaker->GetId()).Run();
    EXPECT_EQ(TheGame().m_nInputMode, CGameDialog::INPUT_MODE_REMOTE);
    EXPECT_TRUE(World().m_bInDialog);
    EXPECT_FALSE(World().m_bDialogIsLocal);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"|"}));
    // Ending it here without force changes nothing; the end from its leader does.
    World().EndDialog(FALSE, TRUE);
    EXPECT_TRUE(World().m_bInDialog);
    CMessageEndDialog(pSpeaker->GetId(), 0, 0).Run();
    EXPECT_FALSE(World().m_bInDialog);
    EXPECT_EQ(TheGame().m_nInputMode, 0xFFFF) << "the mode before the conversation";
    // The player who controls the speaker leads.
    pSpeaker->m_remotePlayerID = static_cast<LONG>(n.GetLocalPlayerID());
    CMessageStartDialog(pSpeaker->GetId(), pSpeaker->GetId()).Run();
    EXPECT_EQ(TheGame().m_nInputMode, CGameDialog::INPUT_MODE_LOCAL);
    World().EndDialog(TRUE, TRUE);
    // A speaker gone here: the others talk all the same, and this machine
    // watches with its clock stopped.
    TheGame().m_worldTime.StartTime();
    CMessageStartDialog(9999, 9999).Run();
    EXPECT_TRUE(World().m_bInDialog);
    EXPECT_EQ(TheGame().m_nInputMode, CGameDialog::INPUT_MODE_REMOTE);
    EXPECT_FALSE(TheGame().m_worldTime.m_active);
    World().EndDialog(TRUE, TRUE);
    n.m_bSessionOpen = FALSE;
    Drain();
}

TEST_F(DialogMessagesTest, APeersConversationWithAFemaleSpeakerKeepsItsTextsWithoutAFemaleTable) {
    CGameSprite* pSpeaker = Creature();
    pSpeaker->GetAIType()->m_nGender = 2;
    CMessageStartDialog(pSpeaker->GetId(), pSpeaker->GetId()).Run();
    EXPECT_EQ(m_pApp->m_cTlkTable.GetVariant(), g_nTlkVariantMale) << "the default table stands in";
    EXPECT_EQ(std::string(FetchString(1001)), "Hello there");
    World().EndDialog(TRUE, TRUE);
    Drain();
}

// The same with a table of female forms beside the default one.
class DialogFemaleTableTest : public DialogMessagesTest {
protected:
    void WriteTalkFiles() override {
        DialogMessagesTest::WriteTalkFiles();
        WriteFile("dialogf.tlk", TalkFile({{1, "One"}, {1001, "Hello there, lady"}}));
    }
};

TEST_F(DialogFemaleTableTest, APeersConversationSpeaksInTheSpeakersGender) {
    const struct {
        BYTE nGender;
        const char* szText;
    } aCases[] = {{2, "Hello there, lady"}, {1, "Hello there"}, {0, "Hello there"}};
    for (const auto& c : aCases) {
        CGameSprite* pSpeaker = Creature();
        pSpeaker->GetAIType()->m_nGender = c.nGender;
        CMessageStartDialog(pSpeaker->GetId(), pSpeaker->GetId()).Run();
        EXPECT_EQ(std::string(FetchString(1001)), c.szText) << static_cast<int>(c.nGender);
        World().EndDialog(TRUE, TRUE);
    }
    Drain();
}

TEST_F(DialogMessagesTest, ASoundWhoseObjectIsGonePlaysOnTheChannelWithoutObject) {
    CMessagePlaySound c(9999, CResRef("CHIME"), 2, 1);
    EXPECT_EQ(c.GetPlayChannel(TRUE), 2);
    EXPECT_EQ(c.GetPlayChannel(FALSE), 14);
    c.Run();  // nothing to play it on here: it must only not fail
}

TEST_F(DialogMessagesTest, AChosenReplyNotShownRemovesTheRepliesAndAddsNoLine) {
    CGameDialog& d = World().m_dialog;
    CGameDialogEntry* pState = new CGameDialogEntry();
    for (int i = 0; i < 2; i++) {
        CGameDialogReply* pReply = new CGameDialogReply();
        pReply->m_dwFlags = CGAMEDIALOGREPLY_HAS_TEXT;
        pReply->m_strText = 1001 + i;
        pReply->m_pDisplayLine = World().DisplayTextColored("    1:", "x", 0, 0, i, FALSE);
        pState->Add(pReply);
    }
    d.m_aEntries.Add(pState);
    d.m_aSortedEntries.Add(pState);
    CMessageDialogReply(0, 7, 0x30, "Ann", -1, -1).Run();
    EXPECT_TRUE(Lines().empty());
    // A state past the dialog's is nothing to this machine.
    CMessageDialogReply(5, 0, 0x30, "Ann", -1, -1).Run();
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
