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
#include "areas/SearchRequest.h"
#include "messages/Message.h"
#include "messages/MessageAction.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageCutScene.h"
#include "messages/MessageDialog.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSprite.h"
#include "messages/MessageStore.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

// The object address as the bodies carry it: the number of a player, then that player's id for the
// object. SetUp maps the pair 4 and 0x21 to a creature made here, so a body naming them has an
// object to find. The pair 7 and 0x99, used further down, is never mapped.
constexpr DWORD REMOTE_PLAYER = 4;
constexpr DWORD REMOTE_ID = 0x21;

// A packet: the mark, 'C', the subtype, then the pieces in order.
struct SBytes {
    // The whole packet with its three header bytes, so the body starts at index 3 and the subtype
    // stands at index 2. The tests rely on both positions.
    std::vector<BYTE> a;
    // Returns the object itself, as the other writers do, so a chain of calls reads in the order
    // of the bytes on the wire.
    SBytes& B(BYTE n) {
        a.push_back(n);
        return *this;
    }
    // Low byte first, whatever the machine's own order: W(0x6112) appends 12 61. Negative values
    // are passed as their two's complement, so W(0xFFFE) stands for -2.
    SBytes& W(WORD n) { return B(static_cast<BYTE>(n)).B(static_cast<BYTE>(n >> 8)); }
    // Low word first, which with W gives four bytes from lowest to highest: D(0x00020001) appends
    // 01 00 02 00.
    SBytes& D(DWORD n) { return W(static_cast<WORD>(n)).W(static_cast<WORD>(n >> 16)); }
    // Appends the characters alone, with neither length nor closing zero. A field of fixed width
    // therefore needs its padding written after it: T("QSHOP").Zeros(3) fills eight bytes. A
    // literal passed here ends at its first zero byte, so zeros have to come from B, W, D or
    // Zeros.
    SBytes& T(const std::string& s) {
        a.insert(a.end(), s.begin(), s.end());
        return *this;
    }
    // The mapped creature's remote address, and the pair that names none.
    SBytes& Creature() { return D(REMOTE_PLAYER).D(REMOTE_ID); }
    // Eight bytes like Creature, so either can stand in an address field without moving what
    // follows. It is read as INVALID_INDEX.
    SBytes& NoObject() { return D(0).D(0xFFFFFFFFu); }
    // A script object specifier without a name, kind or instance: the name
    // length, seven kind bytes, the instance's address and five identifiers.
    SBytes& Nobody() {
        // 22 bytes in all: 2 for the length, 7 kinds, 8 for the address and 5 identifiers. The row
        // with an actor not known here spells out this same layout by hand, because it needs
        // another address in the middle.
        W(0);
        for (int i = 0; i < 7; i++) B(0);
        NoObject();
        for (int i = 0; i < 5; i++) B(0);
        return *this;
    }
    // The seven kind bytes of a specifier: allegiance, general, race, class,
    // specifics, gender, alignment.
    SBytes& Kinds() { return B(2).B(1).B(4).B(3).B(5).B(1).B(0x11); }
    // A specifier with a name, every kind and the mapped creature as its
    // instance.
    SBytes& Named(const std::string& sName) {
        // The same layout as Nobody with the name's characters after the length, so "Kedrun" makes
        // 28 bytes. The identifiers run from 1 to 5 rather than repeating one value, so that a
        // dropped or exchanged one changes the bytes written back.
        W(static_cast<WORD>(sName.size())).T(sName).Kinds().Creature();
        for (BYTE i = 1; i <= 5; i++) B(i);
        return *this;
    }
    // Texts with a one- or a two-byte length before them.
    SBytes& T8(const std::string& s) { return B(static_cast<BYTE>(s.size())).T(s); }
    // The size is cut to the width of the length field, so T8 suits texts of up to 255 characters
    // and T16 up to 65535. "QDIAL" starts with 05 in the one and with 05 00 in the other.
    SBytes& T16(const std::string& s) { return W(static_cast<WORD>(s.size())).T(s); }
    // An item record: name length and name, three usage counts, the wear
    // word, the flags.
    SBytes& Item(const std::string& sName, WORD nWear, DWORD nFlags) {
        // The length of the name, then 14 bytes of fixed fields: "QSWORD" gives 1 + 6 + 6 + 2 + 4
        // = 19 bytes. An empty name still carries all the fixed fields.
        return T8(sName).W(0).W(0).W(0).W(nWear).D(nFlags);
    }
    // An action: its number, actor, target and third object, a number, the
    // point, two strings, two numbers.
    SBytes& Action(WORD nId) {
        // 106 bytes, of which the three objects take 28, 22 and 28. The first number comes before
        // the point and the other two only after the strings; 7, 8 and 9 differ so that a mix-up
        // shows. The empty second string still writes its two length bytes.
        return W(nId).Named("Kedrun").Nobody().Named("Tamsin").D(7).D(350).D(320).T16("s1").T16("").D(8).D(9);
    }
    // An effect's 88 bytes: its target, opcode, target kind, power, two
    // parameters, timing, duration, two chances, resource and source
    // resource, four values, the last field, the source point, the source's
    // address, the target point.
    SBytes& Effect(bool bSource) {
        // Both resource names are fixed fields of eight bytes without a length: "QSPELL" is filled
        // up by W(0) and "QWAND" by three zero bytes. Another name needs its padding changed to
        // match, or the effect is no longer 88 bytes long and every later field moves.
        Creature().W(12).B(1).B(2).D(5).D(0x10000).W(1).D(60).B(100).B(0).T("QSPELL").W(0).T("QWAND").B(0).B(0).B(0);
        D(2).D(6).D(4).D(0xFFFFFFFEu).D(0);
        D(110).D(120);
        // Both branches add eight bytes, so the target point after them keeps its place and the
        // effect its length with or without a source.
        if (bSource) {
            Creature();
        } else {
            NoObject();
        }
        return D(130).D(140);
    }
    // Fills up fixed-width names and blank tables, such as the 16 zero bytes after the area name
    // in a path request.
    SBytes& Zeros(size_t n) {
        a.insert(a.end(), n, 0);
        return *this;
    }
};

// Starts a packet with its three header bytes; callers chain the body on. The SBytes is returned
// by value, so each row owns its bytes.
SBytes Packet(BYTE nSubType) {
    SBytes b;
    b.B(0xFF).B('C').B(nSubType);
    return b;
}

// One row of the field test. The subtype is given twice: nSubType picks the class to create, and
// the packet has it in its third byte. The two must agree, and the class must be the one fnCheck
// casts to, since static_cast checks nothing at run time.
struct SCase {
    const char* szWhat;
    BYTE nSubType;
    SBytes cBytes;
    // Null for a body that must be refused.
    std::function<void(CMessage&, LONG nCreature)> fnCheck;
};

// Gives every test one creature that can be reached by a remote address, and a dialog that can be
// found by name. The tests hand their bytes straight to the message's reader, so no session or
// peer is opened here.
class WireBodiesTest : public CreatureAreaTest {
protected:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        CWalker* p = Placed(Centre(12, 12));
        p->m_remotePlayerID = REMOTE_PLAYER;
        p->m_remoteObjectID = REMOTE_ID;
        // The table leads from the remote pair to the creature's local id, which is what reading
        // needs. The creature's own two fields above name the same pair, the one expected again
        // when a message is written back. Changing one place without the other breaks the round
        // trip.
        Game()->m_cRemoteObjectArray.Add(REMOTE_PLAYER, REMOTE_ID, p->GetId(), 0);
        m_nCreature = p->GetId();
        m_pCreature = p;
        // A dialog the data holds, for the body that names one.
        std::filesystem::create_directories(PathOf("dialogs"));
        // Whether the name is found decides the load dialog rows: QDIAL is taken and QNONE, for
        // which there is no file, is refused. The signature alone is enough content for that.
        WriteFile("dialogs/QDIAL.DLG", "DLG V1.0");
        const CString sFolder(PathOf("dialogs").c_str());
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(sFolder, TRUE));
    }
    // The local id that the remote pair is mapped to, and the value expected wherever a body names
    // that creature.
    LONG m_nCreature = CGameObjectArray::INVALID_INDEX;
    // The same creature as an object, for the rows that must change or ask it before their message
    // is written.
    CGameSprite* m_pCreature = nullptr;
};

// Checks which field each value lands in, and that a wrong width is refused. With 06 00 before
// "AR0200", a reader of one-byte lengths takes a zero byte and "AR020" as the name, shifts the
// point by one byte and has one left over. The other way round, 05 and the Q of "QDIAL" make the
// two-byte length 0x5105, or 20741, far past the end.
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
             // The count says how many four-byte steps close the body: here W(1) and the single
             // D(5). The path row of the round-trip test has a count of 2 and ends with D(5).D(6).
             EXPECT_EQ(m.m_nSteps, 1);
             EXPECT_EQ(m.m_ptDest.x, 200);
             EXPECT_EQ(m.m_ptDest.y, 120);
         }},
        {"load dialog, two-byte name length", 30, Packet(30).Creature().W(5).T("QDIAL").NoObject(),
         [](CMessage& c, LONG n) {
             auto& m = static_cast<CMessageLoadDialog&>(c);
             EXPECT_EQ(m.m_targetId, n);
             EXPECT_STREQ(m.m_cDialog.GetResRefString(), "QDIAL");
             // An address that names nobody is a valid speaker: the body is still read, and the
             // field says that there is none.
             EXPECT_EQ(m.m_idSpeaker, CGameObjectArray::INVALID_INDEX);
         }},
        {"load dialog, one-byte name length", 30, Packet(30).Creature().B(5).T("QDIAL").NoObject(), nullptr},
        {"load dialog, a name the data does not hold", 30, Packet(30).Creature().W(5).T("QNONE").NoObject(), nullptr},
        {"dialog reply, two-byte name length", 35, Packet(35).Creature().W(3).T("Ann").D(4).D(2).D(0xFF00),
         [](CMessage& c, LONG) {
             auto& m = static_cast<CMessageDialogReply&>(c);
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
             // An actor written as Nobody leaves the action readable, unlike the later row whose
             // actor has the unmapped address 7 and 0x99, where the whole body is refused.
             EXPECT_EQ(m.m_action.m_actor.m_nInstance, CGameObjectArray::INVALID_INDEX);
         }},
        {"door status: open, flags, trap activated, trap detected", 19, Packet(19).Creature().B(1).D(0x3).W(5).W(6),
         [](CMessage& c, LONG n) {
             auto& m = static_cast<CMessageDoorStatus&>(c);
             EXPECT_EQ(m.m_targetId, n);
             EXPECT_EQ(m.m_bOpen, 1);
             // The flags take four bytes between a one-byte field and two words, and all four
             // values differ, so a wrong width or order shows in at least one of these checks.
             EXPECT_EQ(m.m_dwFlags, 0x3u);
             EXPECT_EQ(m.m_nTrapped, 5);
             EXPECT_EQ(m.m_nTrapDetected, 6);
         }},
        {"door status, cut short", 19, Packet(19).Creature().B(1).D(0x3).W(5), nullptr},
        // A join that names nobody is read, and its run finds nobody to
        // change.
        {"join party, no object", 29, Packet(29).NoObject(),
         [](CMessage& c, LONG) { EXPECT_EQ(c.m_targetId, CGameObjectArray::INVALID_INDEX); }},
        {"join party, cut short", 29, Packet(29).D(7).W(0x99), nullptr},
        // An actor other than nobody that is not known here makes the
        // whole action unknown.
        {"insert action whose actor is not known here", 0,
         Packet(0).Creature().W(3).W(0).Zeros(7).D(7).D(0x99).Zeros(5).Nobody().Nobody().D(0).D(0).D(0).W(0).W(0).D(0)
             .D(0),
         nullptr},
        // Of a path request's first list of three, the one not known here is
        // left out and the others keep their order.
        {"request path, one of its objects not known here", 51,
         Packet(51).Creature().B(0).B(1).B(0).B(3).B(0).B(0).D(1).B(0).T8("WALK").Zeros(16).D(0).D(0).B(0).D(0)
             .Creature().D(0xFFFFFFFFu).D(0xFFFFFFFFu).Creature().D(7).D(0x99).Creature().D(1).D(2).D(3).D(4).D(5),
         [](CMessage& c, LONG n) {
             auto& m = static_cast<CMessageRequestPath&>(c);
             // The request is dereferenced and its list indexed below, so both checks are fatal.
             // Inside a lambda ASSERT returns from the lambda alone, and the loop goes on to the
             // next row.
             ASSERT_NE(m.m_pRequest, nullptr);
             // The body announces three objects, the creature, the unmapped 7 and 0x99, and the
             // creature again. The count kept is that of the objects found, 2, so that nothing
             // reads past them.
             ASSERT_EQ(m.m_pRequest->m_nPassObjects, 2);
             EXPECT_EQ(m.m_pRequest->m_pPassObjects[0], n);
             EXPECT_EQ(m.m_pRequest->m_pPassObjects[1], n);
             EXPECT_EQ(m.m_pRequest->m_sourceId, n);
         }},
        // Of the item flags only the first byte is read.
        {"store remove item, flags past the first byte", 79,
         Packet(79).T("QSHOP").Zeros(3).T("QRING").Zeros(3).D(0x0301),
         [](CMessage& c, LONG) {
             auto& m = static_cast<CMessageStoreRemoveItem&>(c);
             EXPECT_STREQ(m.m_cStore.GetResRefString(), "QSHOP");
             EXPECT_STREQ(m.m_cItem.GetResRefString(), "QRING");
             // D(0x0301) is 01 03 00 00 on the wire; the 03 in the second byte is dropped and 1
             // remains.
             EXPECT_EQ(m.m_dwFlags, 1u);
         }},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // A new message for each row, so no field can keep a value from the row before.
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(c.nSubType));
        ASSERT_NE(p, nullptr);
        const BOOL bRead = ReadMessage(*p, c.cBytes.a);
        if (c.fnCheck == nullptr) {
            EXPECT_FALSE(bRead);
        } else {
            // Fatal, because a message that was not read has no fields worth checking. It ends the
            // whole test, so the rows after it do not run.
            ASSERT_TRUE(bRead);
            c.fnCheck(*p, m_nCreature);
        }
    }
}

// Every subtype's body as the wire has it: read into the message, then
// written back byte for byte, and refused cut short anywhere.
TEST_F(WireBodiesTest, EveryBodyReadsFromItsTableAndIsWrittenBackTheSame) {
    // One row of the round trip. It needs no check of fields: the bytes serve as the input and as
    // the expected output.
    struct SBody {
        const char* szWhat;
        BYTE nSubType;
        SBytes cBytes;
        // What the writer reads besides the message, set as the sender had it.
        std::function<void(CMessage&, CGameSprite*)> fnBefore;
    };
    // The usual start, with the mapped creature as target. Rows that begin with Packet instead
    // have no target address, as party gold and the store items, name nobody, or start with an
    // effect, which writes the address itself.
    auto P = [](BYTE n) { return Packet(n).Creature(); };
    // Numbers before a list are not all counts. In the colour update D(4) and D(8) are sizes in
    // bytes: two pairs make 4, and 1 + 1 + 4 + 1 + 1 make 8. The weapon immunities' D(14) likewise
    // covers a word and three four-byte values, and the projectile immunities' D(8) two values. In
    // the container contents W(2) does count the items, and the effect batch has a count of 2 and
    // then 88, the size of one effect.
    const std::vector<SBody> aBodies = {
        {"insert action", 0, P(0).Action(23), nullptr},
        {"add effect with a source", 1, Packet(1).Effect(true), nullptr},
        {"add effect without a source", 1, Packet(1).Effect(false), nullptr},
        {"add item", 2, P(2).Item("QSWORD", 3, 0x41), nullptr},
        {"change animation", 3, P(3).W(0x6112), nullptr},
        {"set direction", 4, P(4).W(11), nullptr},
        {"clear actions", 5, P(5), nullptr},
        {"end current action", 6, P(6), nullptr},
        {"delete game entry", 7, Packet(7).W(42), nullptr},
        {"clear triggers", 8, P(8), nullptr},
        {"set colours", 9, P(9).B(10).B(11).B(12).B(13).B(14).B(15).B(16), nullptr},
        {"reset colours", 10, P(10), nullptr},
        {"colour update", 11, P(11).D(4).B(1).B(20).B(2).B(30).D(8).B(1).B(3).D(0x00112233).B(4).B(0), nullptr},
        {"colour update, both lists empty", 11, P(11).D(0).D(0), nullptr},
        {"set container item", 12, P(12).W(3).B(1).Item("QRING", 0, 1), nullptr},
        {"set container item, nothing", 12, P(12).W(3).B(0).Item("", 0, 0), nullptr},
        {"container contents", 13, P(13).W(4).W(2).W(0).Item("MISC07", 25, 0).W(3).Item("QRING", 0, 1), nullptr},
        {"container status", 14, P(14).D(0x24).W(1).W(2), nullptr},
        {"cut-scene mode", 15, P(15).B(1), nullptr},
        {"display text", 16, P(16).T16("Hal").T16("hi").D(1).D(2).D(3).B(1), nullptr},
        {"display text, no object", 16, Packet(16).NoObject().T16("").T16("").D(0).D(0).D(0xFFFFFFFFu).B(0), nullptr},
        {"display text reference", 17, P(17).D(0xFFFFFFFEu).D(1234).D(5).D(6).D(0xFFFFFFFFu).B(1), nullptr},
        {"display text reference, no object", 17, Packet(17).NoObject().D(3).D(4).D(5).D(6).D(7).B(0), nullptr},
        {"toggle door", 18, P(18).Creature().B(1), nullptr},
        {"toggle door, no opener", 18, P(18).NoObject().B(0), nullptr},
        {"door status", 19, P(19).B(1).D(0x3).W(5).W(6), nullptr},
        {"clear path", 20, P(20), nullptr},
        {"dialog state", 21, P(21).D(4).B(1), nullptr},
        {"start dialog", 22, P(22), nullptr},
        {"start store", 23, P(23).T8("QSHOP").Named("Odile").Nobody(), nullptr},
        {"start store, no customer", 23, Packet(23).NoObject().T8("QSHOP").Nobody().Nobody(), nullptr},
        {"end dialog", 24, P(24).B(0).B(1), nullptr},
        {"end dialog, no object", 24, Packet(24).NoObject().B(0).B(0), nullptr},
        {"stop store", 25, P(25), nullptr},
        {"stop store, no customer", 25, Packet(25).NoObject(), nullptr},
        {"fire projectile", 26, P(26).W(5).Creature().D(300).D(200).D(7).D(0), nullptr},
        {"fire projectile, no target object", 26, P(26).W(5).NoObject().D(300).D(200).D(7).D(0), nullptr},
        {"add action", 27, P(27).Action(3), nullptr},
        {"insert response", 28, P(28).D(1).D(0).W(4).W(5).W(6).W(7).W(2).Action(23).Action(3), nullptr},
        {"insert response, no actions", 28, P(28).D(0).D(1).W(4).W(5).W(6).W(7).W(0), nullptr},
        {"join party", 29, P(29), nullptr},
        {"load dialog", 30, P(30).T16("QDIAL").Creature(), nullptr},
        {"party gold", 31, Packet(31).D(0xFFFFFF9Cu).B(1).B(1), nullptr},
        {"play voice kind", 32, P(32).B(4).B(1).B(0), nullptr},
        {"play sound", 33, P(33).T8("QSND1").B(14).B(1), nullptr},
        {"play sound, unplaced", 33, Packet(33).NoObject().T8("QSND1").B(14).B(1), nullptr},
        {"destroy slot item", 34, P(34).W(18), nullptr},
        {"dialog reply", 35, P(35).T16("Ann").D(4).D(2).D(0xFF00), nullptr},
        {"change reputation", 36, P(36).W(0xFFFE), nullptr},
        {"set active", 37, P(37).D(0x10000), nullptr},
        {"set update mask", 38, P(38).B(3), nullptr},
        {"dialog countdown", 39, P(39).W(75), nullptr},
        {"attention", 40, P(40).D(150).Creature(), nullptr},
        {"attention, nobody", 40, P(40).D(0).NoObject(), nullptr},
        {"direction toward", 41, P(41).D(0xFFFFFFF6u).D(20), nullptr},
        {"highlight time", 42, P(42).W(30), nullptr},
        {"script pass", 43, P(43).B(1), nullptr},
        {"reaction value", 44, P(44).W(0xFFFF), nullptr},
        {"scripts off", 45, P(45).D(1), nullptr},
        {"last attacker", 46, P(46).Named("Kedrun"), nullptr},
        {"trigger object", 47, P(47).W(6).T("Kedrun").Kinds().W(0x401C).Creature().B(1).B(2).B(3).B(4).B(5), nullptr},
        {"dialog count", 48, P(48).D(3), nullptr},
        {"path", 49, P(49).T8("WALK").D(0).W(2).W(1).D(200).D(120).D(5).D(6), nullptr},
        {"sequence", 50, P(50).B(7), nullptr},
        {"request path, no request", 51, P(51).B(1).B(0).D(200).D(120), nullptr},
        // State, the counts of the two object lists and of the goal points,
        // the search-map flag, the request's queue byte, its area, the
        // terrain table, the path-search flag, the delay flag and delay, the
        // next value, the owner, the point of none, the lists, the goal
        // points and the five limits.
        {"request path with a request", 51,
         P(51).B(1).B(1).B(0).B(1).B(0).B(1).D(1).B(0).T8("WALK").T("\x01\x02\x03\x04\x05\x06\x07\x08").T(
             "\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10").D(1).D(1).B(3).D(1).Creature().D(0xFFFFFFFFu).D(0xFFFFFFFFu)
             .Creature().D(320).D(150).D(4000).D(10).D(20).D(30).D(1),
         nullptr},
        {"add trigger", 52, P(52).W(2).D(9).Named("Kedrun").D(1).D(2).D(3).T16("a").T16("bc"), nullptr},
        {"add trigger, no instance", 52, P(52).W(2).D(0).Nobody().D(0).D(0).D(0).T16("").T16(""), nullptr},
        {"set variable", 53, P(53).T16("QV_KILLS").T16("GLOBAL").D(1).B(1), nullptr},
        {"death effect", 54, P(54).D(0x40), nullptr},
        {"inventory", 55, P(55).W(2).B(35).W(0).W(18).Item("QPOTION", 0, 1).W(35).Item("QSWORD", 2, 1), nullptr},
        {"inventory, empty", 55, P(55).W(0).B(10).W(0xFFFF), nullptr},
        {"state effect", 56, P(56).B(1), nullptr},
        {"creature update, every group", 57,
         P(57)
             .W(0xFFFF)
             .T8("WALK")
             .W(7)
             .D(200)
             .D(150)
             .W(5)
             .D(0x80)
             .D(2)
             .B(3)
             .D(1)
             .B(0x40)
             .W(12)
             .W(20)
             .W(5)
             .W(0)
             .W(1)
             .W(2)
             .W(3)
             .B(2)
             .B(3)
             .B(1)
             .B(1)
             .D(7)
             .W(0)
             .W(2)
             .D(5)
             .D(102399)
             .W(1)
             .D(300)
             .D(240)
             .B(8),
         [](CMessage&, CGameSprite* p) { p->m_syncState.Reset(TRUE); }},
        {"wait signal", 58, P(58), nullptr},
        {"move view", 59, P(59).T8("WALK").D(10).D(20).D(300).D(240).B(2), nullptr},
        {"stop creature", 60, P(60), nullptr},
        {"clear wait signal", 61, P(61), nullptr},
        {"trap status", 62, P(62).D(0x8).W(1).W(2), nullptr},
        {"object flags", 63, P(63).D(0x81), nullptr},
        {"rating base", 64, P(64).D(12), nullptr},
        {"play voice", 65, P(65).D(4), nullptr},
        {"viewer", 66, P(66).B(1), nullptr},
        {"overlay", 67, P(67).B(22).B(1), nullptr},
        {"dialog name", 68, P(68).T8("QDIAL"), nullptr},
        {"busy flag", 69, P(69), nullptr},
        {"busy flag, no object", 69, Packet(69).NoObject(), nullptr},
        {"text reference for the owner", 70, P(70).D(1).D(2).D(3).D(4).D(5).B(0), nullptr},
        {"recorded action", 71, P(71).W(108), nullptr},
        {"move to area", 72, P(72).T8("AR0200").D(320).D(240), nullptr},
        {"screen fade", 73, Packet(73).B(1).B(5).B(3).B(4), nullptr},
        {"text screen", 74, P(74).T8("QTEXT"), nullptr},
        {"text screen, no object", 74, Packet(74).NoObject().T8("QTEXT"), nullptr},
        {"spawn point switch", 75, P(75).B(1), nullptr},
        {"spawn now", 76, P(76).D(100).D(0xFFFFFF00u), nullptr},
        {"static animation", 77, P(77).B(1), nullptr},
        {"store add item", 78, Packet(78).T("QSHOP").Zeros(3).T("QRING").Zeros(3).W(1).W(2).W(3).W(4).D(1), nullptr},
        {"store remove item", 79, Packet(79).T("QSHOP").Zeros(3).T("QRING").Zeros(3).D(1), nullptr},
        {"familiar", 80, P(80).B(1), nullptr},
        {"name pool", 81, Packet(81).T("QNAME").Zeros(3).B(2).B(8), nullptr},
        {"clear busy flag", 82, P(82), nullptr},
        {"resource note", 83, P(83).T8("QSWORD"), nullptr},
        {"second resource note", 84, P(84).T8("QBOW"), nullptr},
        {"value note", 85, P(85).D(77), nullptr},
        {"projectile note", 86, P(86).T8("QARROW").T8("WALK").D(1).D(2).D(3).D(4).W(5), nullptr},
        {"store release", 87, Packet(87).T("QSHOP").Zeros(3), nullptr},
        {"add creature link", 88, P(88).Creature(), nullptr},
        {"add creature link, no owner", 88, P(88).NoObject(), nullptr},
        {"remove creature link", 89, P(89), nullptr},
        {"deactivated", 90, P(90).D(1), nullptr},
        {"floating text", 91, P(91).D(4321), nullptr},
        {"visual range", 92, P(92).D(14), nullptr},
        {"protagonist", 93, P(93).D(0x00020001),
         [](CMessage& c, CGameSprite* p) {
             // The id is the sender's own; here it names the mapped creature.
             auto& m = static_cast<CMessageSetProtagonist&>(c);
             // The reader puts the target's local id here instead of the number sent. Written back
             // as it is, the body would end with that local id, so the sender's number is restored
             // after the check.
             EXPECT_EQ(m.m_idProtagonist, p->GetId());
             m.m_idProtagonist = 0x00020001;
         }},
        {"area song", 94, P(94).D(3), nullptr},
        {"add quiet creature link", 95, P(95).Creature(), nullptr},
        {"remove quiet creature link", 96, P(96), nullptr},
        {"set script", 97, P(97).D(2).T("QSCRIPT").Zeros(1), nullptr},
        {"leave the chapter screen", 98, P(98), nullptr},
        {"screen shake", 99, Packet(99).W(30).B(0xFC).B(4).B(1), nullptr},
        {"store demand", 100, Packet(100).T("QSHOP").Zeros(3), nullptr},
        {"in store", 101, P(101).B(1).B(1), nullptr},
        {"weapon immunities", 102, P(102).D(14).W(5).D(0x40).D(0x40).D(2), nullptr},
        {"slot being viewed", 103, P(103).B(1).D(9).D(2), nullptr},
        {"projectile immunities", 104, P(104).D(8).D(7).D(0xFFFFFFFFu), nullptr},
        {"effect batch", 105, P(105).B(2).D(88).Effect(true).Effect(false), nullptr},
        {"hide interface", 106, Packet(106).B(1), nullptr},
        {"action flag", 107, P(107).B(1), nullptr},
    };
    for (const SBody& c : aBodies) {
        SCOPED_TRACE(c.szWhat);
        const std::vector<BYTE>& a = c.cBytes.a;
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(c.nSubType));
        ASSERT_NE(p, nullptr);
        if (!ReadMessage(*p, a)) {
            // Not fatal, so that one run reports every refused body. The rest of the row is
            // skipped, since an unread message cannot be written back meaningfully.
            ADD_FAILURE() << "refused";
            continue;
        }
        // Has to come between reading and writing: it sets what the writer takes from the creature
        // or the message. The creature update resets the creature's sync state here so that every
        // group is written again.
        if (c.fnBefore != nullptr) c.fnBefore(*p, m_pCreature);
        // Compared as hex text, so a failure shows both packets. The expected bytes are written by
        // hand, so a width that reader and writer both had wrong would still be noticed.
        EXPECT_EQ(AsHex(MessagePacket(*p)), AsHex(a));
        // Starts with the bare header and stops one byte short of the whole. Clear actions has 3 +
        // 8 = 11 bytes and is tried at 3 to 10. A row added to the table must therefore have no
        // shorter form that is valid too.
        for (size_t nCut = 3; nCut < a.size(); nCut++) {
            // A new message for each cut, so that nothing read from a longer or shorter piece can
            // influence the result.
            std::unique_ptr<CMessage> q(CMessage::CreateFromSubType(c.nSubType));
            EXPECT_FALSE(ReadMessage(*q, std::vector<BYTE>(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(nCut))))
                << "cut to " << nCut << " of " << a.size() << " bytes";
        }
    }
}

// What a message does whoever its object is, it does when the object is not
// known here: the text, the end of a dialog or a store, a reply shown, a
// sound played unplaced, a text screen.
TEST_F(WireBodiesTest, MessagesThatNeedNoObjectAreReadForAnObjectNotKnownHere) {
    // The address of an object that some player has but that is not mapped here, which differs
    // from the pair that names nobody. It is built without Packet because it goes into the middle
    // of other packets.
    const SBytes cUnknown = SBytes().D(7).D(0x99);
    // Puts the unknown address straight after the header, where the target stands; each row then
    // chains on the rest of its body.
    auto P = [&cUnknown](BYTE n) {
        SBytes b = Packet(n);
        b.a.insert(b.a.end(), cUnknown.a.begin(), cUnknown.a.end());
        return b;
    };
    const std::vector<std::pair<const char*, SBytes>> aBodies = {
        {"display text", P(16).T16("Hal").T16("hi").D(1).D(2).D(3).B(1)},
        {"display text reference", P(17).D(3).D(4).D(5).D(6).D(7).B(0)},
        {"text reference for the owner", P(70).D(3).D(4).D(5).D(6).D(7).B(0)},
        {"start store", P(23).T8("QSHOP").Nobody().Nobody()},
        {"end dialog", P(24).B(0).B(1)},
        {"stop store", P(25)},
        {"play sound", P(33).T8("QSND1").B(14).B(1)},
        {"dialog reply", P(35).T16("Ann").D(4).D(2).D(0xFF00)},
        {"text screen", P(74).T8("QTEXT")},
    };
    for (const auto& c : aBodies) {
        SCOPED_TRACE(c.first);
        // The rows carry no subtype of their own; it is taken from the third byte of the packet,
        // after 0xFF and 'C'.
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(c.second.a[2]));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(ReadMessage(*p, c.second.a));
        // Once read, the unknown target looks the same as one that names nobody, so whatever runs
        // the message must be ready for a target that is not there.
        EXPECT_EQ(p->m_targetId, CGameObjectArray::INVALID_INDEX);
    }
}

}  // namespace
