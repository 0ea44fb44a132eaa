// Message bodies as the wire has them, written byte for byte from their
// tables rather than by this program's writers: each is read into the
// fields it carries, and a body whose name length is written in the other
// width, or that claims more than it holds, is refused.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../creatures/CreatureWalkTestSupport.h"
#include "messages/Message.h"
#include "messages/MessageAction.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageCutScene.h"
#include "messages/MessageDialog.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSprite.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

constexpr DWORD REMOTE_PLAYER = 4;
constexpr DWORD REMOTE_ID = 0x21;

// A packet: the mark, 'C', the subtype, then the pieces in order.
struct SBytes {
    std::vector<BYTE> a;
    SBytes& B(BYTE n) {
        a.push_back(n);
        return *this;
    }
    SBytes& W(WORD n) { return B(static_cast<BYTE>(n)).B(static_cast<BYTE>(n >> 8)); }
    SBytes& D(DWORD n) { return W(static_cast<WORD>(n)).W(static_cast<WORD>(n >> 16)); }
    SBytes& T(const std::string& s) {
        a.insert(a.end(), s.begin(), s.end());
        return *this;
    }
    // The mapped creature's remote address, and the pair that names none.
    SBytes& Creature() { return D(REMOTE_PLAYER).D(REMOTE_ID); }
    SBytes& NoObject() { return D(0).D(0xFFFFFFFFu); }
    // A script object specifier without a name, kind or instance: the name
    // length, seven kind bytes, the instance's address and five identifiers.
    SBytes& Nobody() {
        W(0);
        for (int i = 0; i < 7; i++) B(0);
        NoObject();
        for (int i = 0; i < 5; i++) B(0);
        return *this;
    }
};

SBytes Packet(BYTE nSubType) {
    SBytes b;
    b.B(0xFF).B('C').B(nSubType);
    return b;
}

struct SCase {
    const char* szWhat;
    BYTE nSubType;
    SBytes cBytes;
    // Null for a body that must be refused.
    std::function<void(CMessage&, LONG nCreature)> fnCheck;
};

class WireBodiesTest : public CreatureAreaTest {
protected:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        CWalker* p = Placed(Centre(12, 12));
        p->m_remotePlayerID = REMOTE_PLAYER;
        p->m_remoteObjectID = REMOTE_ID;
        Game()->m_cRemoteObjectArray.Add(REMOTE_PLAYER, REMOTE_ID, p->GetId(), 0);
        m_nCreature = p->GetId();
        // A dialog the data holds, for the body that names one.
        std::filesystem::create_directories(PathOf("dialogs"));
        WriteFile("dialogs/QDIAL.DLG", "DLG V1.0");
        const CString sFolder(PathOf("dialogs").c_str());
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(sFolder, TRUE));
    }
    LONG m_nCreature = CGameObjectArray::INVALID_INDEX;
};

TEST_F(WireBodiesTest, EachBodyIsReadFromTheBytesItsTableGivesAndAnyOtherWidthIsRefused) {
    const std::vector<SCase> aCases = {
        {"move to area, one-byte name length", 72, Packet(72).Creature().B(6).T("AR0200").D(320).D(240),
         [](CMessage& c, LONG n) {
             auto& m = static_cast<CMessageMoveToArea&>(c);
             EXPECT_EQ(m.m_targetId, n);
             EXPECT_STREQ(m.m_sArea, "AR0200");
             EXPECT_EQ(m.m_ptDest.x, 320);
             EXPECT_EQ(m.m_ptDest.y, 240);
         }},
        {"move to area, empty name", 72, Packet(72).Creature().B(0).D(1).D(2),
         [](CMessage& c, LONG) { EXPECT_STREQ(static_cast<CMessageMoveToArea&>(c).m_sArea, ""); }},
        {"move to area, two-byte name length", 72, Packet(72).Creature().W(6).T("AR0200").D(320).D(240), nullptr},
        {"move to area, name longer than a resource name", 72, Packet(72).Creature().B(9).T("AR0200XYZ").D(320).D(240),
         nullptr},
        {"move to area, point cut short", 72, Packet(72).Creature().B(6).T("AR0200").D(320), nullptr},
        {"play sound, one-byte name length", 33, Packet(33).Creature().B(5).T("QSND1").B(2).B(1),
         [](CMessage& c, LONG n) {
             auto& m = static_cast<CMessagePlaySound&>(c);
             EXPECT_EQ(m.m_targetId, n);
             EXPECT_STREQ(m.m_cSound.GetResRefString(), "QSND1");
             EXPECT_EQ(m.m_nChannel, 2);
             EXPECT_EQ(m.m_nFlag, 1);
         }},
        {"play sound, two-byte name length", 33, Packet(33).Creature().W(5).T("QSND1").B(2).B(1), nullptr},
        {"text screen, one-byte name length", 74, Packet(74).NoObject().B(5).T("QTEXT"),
         [](CMessage& c, LONG) {
             EXPECT_STREQ(static_cast<CMessageStartTextScreen&>(c).m_cText.GetResRefString(), "QTEXT");
         }},
        {"text screen, two-byte name length", 74, Packet(74).NoObject().W(5).T("QTEXT"), nullptr},
        {"path, one-byte area name length", 49, Packet(49).Creature().B(4).T("WALK").D(0).W(1).W(0).D(200).D(120).D(5),
         [](CMessage& c, LONG) {
             auto& m = static_cast<CMessageSetPath&>(c);
             EXPECT_STREQ(m.m_sArea, "WALK");
             EXPECT_EQ(m.m_nSteps, 1);
             EXPECT_EQ(m.m_ptDest.x, 200);
             EXPECT_EQ(m.m_ptDest.y, 120);
         }},
        {"load dialog, two-byte name length", 30, Packet(30).Creature().W(5).T("QDIAL").NoObject(),
         [](CMessage& c, LONG n) {
             auto& m = static_cast<CMessageLoadDialog&>(c);
             EXPECT_EQ(m.m_targetId, n);
             EXPECT_STREQ(m.m_cDialog.GetResRefString(), "QDIAL");
             EXPECT_EQ(m.m_idSpeaker, CGameObjectArray::INVALID_INDEX);
         }},
        {"load dialog, one-byte name length", 30, Packet(30).Creature().B(5).T("QDIAL").NoObject(), nullptr},
        {"load dialog, a name the data does not hold", 30, Packet(30).Creature().W(5).T("QNONE").NoObject(), nullptr},
        {"dialog reply, two-byte name length", 35, Packet(35).Creature().W(3).T("Ann").D(4).D(2).D(0xFF00),
         [](CMessage& c, LONG) {
             auto& m = static_cast<CMessageDialogReplyChosen&>(c);
             EXPECT_STREQ(m.m_sName, "Ann");
             EXPECT_EQ(m.m_nState, 4);
             EXPECT_EQ(m.m_nReply, 2);
             EXPECT_EQ(m.m_rgbColor, 0xFF00u);
         }},
        {"dialog reply, one-byte name length", 35, Packet(35).Creature().B(3).T("Ann").D(4).D(2).D(0xFF00), nullptr},
        {"display text, two-byte lengths", 16, Packet(16).Creature().W(3).T("Hal").W(2).T("hi").D(1).D(2).D(3).B(1),
         [](CMessage& c, LONG) {
             auto& m = static_cast<CMessageDisplayText&>(c);
             EXPECT_STREQ(m.m_sName, "Hal");
             EXPECT_STREQ(m.m_sText, "hi");
             EXPECT_EQ(m.m_nNameColor, 1u);
             EXPECT_EQ(m.m_nTextColor, 2u);
             EXPECT_EQ(m.m_nFlag, 1);
         }},
        {"display text, a length past the end", 16,
         Packet(16).Creature().W(3).T("Hal").W(40).T("hi").D(1).D(2).D(3).B(1), nullptr},
        {"action at the back: its number, three objects, a number, the point, two strings, two numbers", 27,
         Packet(27).Creature().W(23).Nobody().Nobody().Nobody().D(7).D(350).D(320).W(2).T("s1").W(0).D(8).D(9),
         [](CMessage& c, LONG n) {
             auto& m = static_cast<CMessageAddAction&>(c);
             EXPECT_EQ(m.m_targetId, n);
             EXPECT_EQ(m.m_action.m_nId, 23);
             EXPECT_EQ(m.m_action.m_nParam1, 7);
             EXPECT_EQ(m.m_action.m_ptParam.x, 350);
             EXPECT_EQ(m.m_action.m_ptParam.y, 320);
             EXPECT_STREQ(m.m_action.m_sParam1, "s1");
             EXPECT_STREQ(m.m_action.m_sParam2, "");
             EXPECT_EQ(m.m_action.m_nParam2, 8);
             EXPECT_EQ(m.m_action.m_nParam3, 9);
             EXPECT_EQ(m.m_action.m_actor.m_nInstance, CGameObjectArray::INVALID_INDEX);
         }},
        {"door status: open, flags, trap activated, trap detected", 19, Packet(19).Creature().B(1).D(0x3).W(5).W(6),
         [](CMessage& c, LONG n) {
             auto& m = static_cast<CMessageDoorStatus&>(c);
             EXPECT_EQ(m.m_targetId, n);
             EXPECT_EQ(m.m_bOpen, 1);
             EXPECT_EQ(m.m_dwFlags, 0x3u);
             EXPECT_EQ(m.m_nTrapped, 5);
             EXPECT_EQ(m.m_nTrapDetected, 6);
         }},
        {"door status, cut short", 19, Packet(19).Creature().B(1).D(0x3).W(5), nullptr},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(c.nSubType));
        ASSERT_NE(p, nullptr);
        const BOOL bRead = ReadMessage(*p, c.cBytes.a);
        if (c.fnCheck == nullptr) {
            EXPECT_FALSE(bRead);
        } else {
            ASSERT_TRUE(bRead);
            c.fnCheck(*p, m_nCreature);
        }
    }
}

}  // namespace
