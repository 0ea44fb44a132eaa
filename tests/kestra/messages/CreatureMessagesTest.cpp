// The creature, item, projectile, list and batch messages on the wire and
// where they run. Bodies are written by the game's own writers and compared
// with the bytes a peer sends; every reader refuses short bodies, bytes left
// over and values that would size or index something past its end.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "KestraAppFixture.h"
#include "ScriptMessageWriter.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/VisibilityMap.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/EffectEntry.h"
#include "effects/GameEffect.h"
#include "effects/Immunities.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageEffect.h"
#include "messages/MessageResourceNotes.h"
#include "messages/MessageScreenShake.h"
#include "messages/MessageSpriteLists.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "messages/MessageSpriteValues.h"
#include "messages/MessageStopView.h"
#include "objects/GameContainer.h"
#include "objects/ScriptedTestSupport.h"
#include "script/AIScript.h"

namespace {

// The remote id that the mapped creature has on player 4's machine.
constexpr LONG REMOTE_ID = 0x21;

// Bytes written as hexadecimal pairs, spaces between groups.
std::vector<BYTE> Hex(const std::string& s) {
    // Reads groups separated by white space and takes two digits for a byte, so "0564 01" gives
    // 05, 64, 01. A group needs an even number of digits, because a last single digit is not read.
    // A pair that does not start with a hexadecimal digit makes std::stoul throw.
    std::vector<BYTE> a;
    std::istringstream in(s);
    std::string sGroup;
    while (in >> sGroup) {
        // The bound i + 1 keeps substr from being asked for half a pair at the end of a group.
        for (size_t i = 0; i + 1 < sGroup.size(); i += 2) {
            a.push_back(static_cast<BYTE>(std::stoul(sGroup.substr(i, 2), nullptr, 16)));
        }
    }
    return a;
}

class CreatureMessagesTest : public ScriptedTest {
protected:
    // The default remote id serves the tests with one creature; a second one needs its own id to
    // have an address of its own.
    CGameSprite* MappedCreature(LONG nRemote = REMOTE_ID) { return Mapped(Make<CGameSprite>(), nRemote); }
    // Makes an effect with nothing but its opcode set. The tests use the opcode as a label to tell
    // which effects arrived and in what order.
    static CGameEffect* Effect(DWORD nOpcode) {
        CGameEffect* p = new CGameEffect();
        p->m_effectId = nOpcode;
        return p;
    }
};

// The creature's address as it travels: player 4, remote id 0x21.
const char* const ADDRESS = "04000000 21000000";

// ---- Golden bytes ----

TEST_F(CreatureMessagesTest, BodiesAreTheBytesAPeerSends) {
    // The local id for all the messages below; in the packets it must appear as the fixed address.
    const LONG n = MappedCreature()->GetId();
    const BYTE aColors[7] = {1, 2, 3, 4, 5, 6, 7};
    CImmunitiesLong cValues;
    // One plain value and one with all its bits set, which must come out as 05000000 and FFFFFFFF.
    cValues.AddTail(5);
    cValues.AddTail(-1);
    // The list message takes its values from a creature and addresses another, so the source here
    // is a second creature and the packet must still name the first.
    CGameSprite* pWithValues = MappedCreature(0x22);
    pWithValues->m_derivedStats.m_cImmunitiesProjectile.Copy(cValues);
    CTypedPtrList<CPtrList, CMessageAddEffect*> lNone;
    struct SCase {
        const char* szName;
        // Owning the message makes a case movable but not copyable, which is why the cases are
        // pushed as temporaries and the loop takes them by reference.
        std::unique_ptr<CMessage> pMessage;
        // Leaving the common start out keeps the table to what differs; the loop puts the subtype
        // and the address in front again.
        std::string sBody;  // after 0xFF, 'C', the subtype and the address
    };
    std::vector<SCase> aCases;
    // Takes ownership of the message, so the calls below can pass a plain new expression.
    auto add = [&](const char* szName, CMessage* p, const std::string& sBody) {
        aCases.push_back({szName, std::unique_ptr<CMessage>(p), sBody});
    };
    add("C/3 animation 0x6405", new CMessageChangeAnimation(0x6405, n, n), "0564");
    add("C/4 facing 9", new CMessageSetDirection(9, n, n), "0900");
    add("C/9 seven colours", new CMessageSetColors(aColors, n, n), "01020304050607");
    // With no creature to read from, both lists are written as a size of zero and neither is left
    // out.
    add("C/11 two empty lists", new CMessageColorUpdate(nullptr, n, n), "00000000 00000000");
    add("C/69", new CMessageSetBusyFlag(n, n), "");
    add("C/82", new CMessageClearBusyFlag(n, n), "");
    add("C/80 becomes a familiar", new CMessageSetFamiliar(1, n, n), "01");
    // A name travels as a length byte and its letters without a terminator: 04, then the four
    // bytes of SWRD.
    add("C/83 a name", new CMessageResourceNote(n, n, CResRef("SWRD")), "04 53575244");
    // An empty name is a length of 0 and nothing more.
    add("C/84 no name", new CMessageResourceNoteB(n, n, CResRef()), "00");
    add("C/85 a value", new CMessageValueNote(n, n, 0x12345678), "78563412");
    // The resource name with its length, a zero length for the missing area, the two points as
    // four numbers, and the value in two bytes, so that 0x0107 ends the body as 07 01.
    add("C/86 no area name", new CMessageProjectileNote(n, n, CResRef("ARROW"), "", POINT{1, -2}, POINT{3, 4}, 0x0107),
        "05 4152524F57 00 01000000 FEFFFFFF 03000000 04000000 0701");
    // The slot takes four bytes, and the eight letters follow without a length in front, unlike
    // the names of the notes above.
    add("C/97 slot 3", new CMessageSetScript(n, n, 3, CResRef("DPLAYER3")), "03000000 44504C4159455233");
    add("C/102 an empty list", new CMessageSetWeaponImmunities(nullptr, n, n), "00000000");
    // The leading number counts bytes and not values: two values of four bytes make 8.
    add("C/104 two values", new CMessageSetProjectileImmunities(pWithValues, n, n), "08000000 05000000 FFFFFFFF");
    // An empty batch still states the size of an element, 0x58 or 88 bytes, after its count of 0.
    add("C/105 no effects", new CMessageAddEffectBatch(lNone, n, n), "00 58000000");
    CItem cBare;
    // Wear and flags get values of their own, 2 and 9, so that they can be told apart from the
    // counts of 1 that come before them in the packet.
    cBare.m_wear = 2;
    cBare.m_flags = 0x9;
    // Its usage counts travel as it holds them, abilities or none.
    add("C/2 an item without resource", new CMessageAddItem(cBare, n, n), "00 0100 0100 0100 0200 09000000");
    for (SCase& c : aCases) {
        const std::vector<BYTE> aWant =
            Hex("FF43" + AsHex({c.pMessage->GetMsgSubType()}) + " " + ADDRESS + " " + c.sBody);
        // Both sides are turned back into hexadecimal text, so the spaces in the table play no
        // part and a failure can be read.
        EXPECT_EQ(AsHex(MessagePacket(*c.pMessage)), AsHex(aWant)) << c.szName;
    }
    // The busy flag and the familiar go with (0, -1) for a creature gone on
    // the sender; the others send nothing.
    EXPECT_EQ(AsHex(MessagePacket(*std::make_unique<CMessageSetBusyFlag>(-1, 999))), "FF434500000000FFFFFFFF");
    // The last 00 is the familiar flag: the body still follows the address of no object.
    EXPECT_EQ(AsHex(MessagePacket(*std::make_unique<CMessageSetFamiliar>(0, -1, 999))), "FF435000000000FFFFFFFF00");
    // Three bytes are the header alone, so this message has no body when its creature is gone.
    EXPECT_EQ(MessagePacket(*std::make_unique<CMessageChangeAnimation>(0x6000, -1, 999)).size(), 3u);
    // A resource note also goes out with the address of no object, followed by its length of 1 and
    // the letter A.
    EXPECT_EQ(AsHex(MessagePacket(*std::make_unique<CMessageResourceNote>(999, 999, CResRef("A")))),
              "FF435300000000FFFFFFFF0141");
}

TEST_F(CreatureMessagesTest, AProjectileTravelsWithItsCasterTargetAndValues) {
    CGameSprite* pCaster = MappedCreature();
    CGameSprite* pTarget = MappedCreature(0x30);
    // The last three arguments are the caster, the target and a value of 0. The caster becomes the
    // message's own target id, and the object shot at has a field of its own.
    CMessageFireProjectile c(3, POINT{100, -200}, 35, pCaster->GetId(), pTarget->GetId(), 0);
    EXPECT_EQ(c.m_targetId, pCaster->GetId()) << "sent by the caster's controller";
    EXPECT_EQ(AsHex(MessagePacket(c)),
              AsHex(Hex("FF431A 04000000 21000000 0300 04000000 30000000 64000000 38FFFFFF 23000000 00000000")));
    // This message is read into again and again below, so a reader must also overwrite what an
    // earlier packet left in it.
    CMessageFireProjectile r;
    ASSERT_TRUE(ReadMessage(r, MessagePacket(c)));
    EXPECT_EQ(r.m_targetId, pCaster->GetId());
    EXPECT_EQ(r.m_nProjectileTargetId, pTarget->GetId());
    EXPECT_EQ(r.m_nType, 3);
    // The y of -200 travels as 38FFFFFF and has to keep its sign.
    EXPECT_EQ(r.m_ptTarget.y, -200);
    EXPECT_EQ(r.m_nHeight, 35);
    // A target removed on the sender travels as none and the projectile
    // flies at the point.
    CMessageFireProjectile cGone(3, POINT{100, 200}, 35, pCaster->GetId(), 999, 0);
    const std::vector<BYTE> aGone = MessagePacket(cGone);
    // 3 for the header, 8 for the caster, 2 for the type, 8 for the target and 16 for the point,
    // the height and the last value.
    ASSERT_EQ(aGone.size(), 37u);
    // Offsets 13 to 20 hold the target's address: the header, the caster and the two-byte type
    // take the 13 before it.
    EXPECT_EQ(AsHex(std::vector<BYTE>(aGone.begin() + 13, aGone.begin() + 21)), "00000000FFFFFFFF");
    ASSERT_TRUE(ReadMessage(r, aGone));
    EXPECT_EQ(r.m_nProjectileTargetId, CGameObjectArray::INVALID_INDEX);
    // A caster not mapped here reads as none; a target not mapped is refused.
    std::vector<BYTE> aUnmappedCaster = MessagePacket(c);
    // Offset 3 is the low byte of the caster's player number. Player 9 has no objects mapped here,
    // so the address leads nowhere.
    aUnmappedCaster[3] = 9;
    ASSERT_TRUE(ReadMessage(r, aUnmappedCaster));
    // The message is still accepted, with no object as its caster.
    EXPECT_EQ(r.m_targetId, CGameObjectArray::INVALID_INDEX);
    std::vector<BYTE> aUnmappedTarget = MessagePacket(c);
    // The same change at offset 13 strikes the target's player number. It gives an address that is
    // neither mapped nor (0, -1), and that is refused.
    aUnmappedTarget[13] = 9;
    EXPECT_FALSE(ReadMessage(r, aUnmappedTarget));
}

TEST_F(CreatureMessagesTest, AnEffectWithoutASourceTravelsAsNoObject) {
    CGameSprite* pTarget = MappedCreature();
    CGameEffect* pEffect = Effect(12);
    // The source is set to none by hand, while the target stays a mapped creature, so the source
    // is the one address without an object.
    pEffect->m_sourceId = CGameObjectArray::INVALID_INDEX;
    CMessageAddEffect c(pEffect, pTarget->GetId(), pTarget->GetId());
    const std::vector<BYTE> a = MessagePacket(c);
    // The 3 header bytes and one effect of 88 bytes, the same element size that the batch message
    // announces.
    ASSERT_EQ(a.size(), 91u);
    // The eight bytes at offsets 75 to 82 are the address of the source.
    EXPECT_EQ(AsHex(std::vector<BYTE>(a.begin() + 75, a.begin() + 83)), "00000000FFFFFFFF");
    CMessageAddEffect r;
    ASSERT_TRUE(ReadMessage(r, a));
    EXPECT_EQ(r.m_pEffect->m_sourceId, CGameObjectArray::INVALID_INDEX);
}

// ---- Round trips ----

TEST_F(CreatureMessagesTest, ValuesComeBackAsTheyWereSent) {
    CGameSprite* p = MappedCreature();
    const LONG n = p->GetId();
    CMessageSetFamiliar r80;
    // The sent message is a temporary that lives to the end of this statement, long enough for its
    // packet to be made from it.
    ASSERT_TRUE(ReadMessage(r80, MessagePacket(*std::make_unique<CMessageSetFamiliar>(1, n, n))));
    EXPECT_EQ(r80.m_targetId, n);
    EXPECT_EQ(r80.m_bFamiliar, 1);
    CMessageProjectileNote r86;
    ASSERT_TRUE(ReadMessage(r86, MessagePacket(*std::make_unique<CMessageProjectileNote>(n, n, CResRef("arrow"), "AR0200",
                                                                           POINT{-1, 2}, POINT{3, -4}, 7))));
    // The name was given in small letters and is capitals after the trip.
    EXPECT_STREQ(r86.m_cRes.GetResRefString(), "ARROW");
    EXPECT_STREQ(r86.m_sArea, "AR0200");
    // Negative coordinates are legal in both points and have to come back with their sign.
    EXPECT_EQ(r86.m_ptFrom.x, -1);
    EXPECT_EQ(r86.m_ptTo.y, -4);
    EXPECT_EQ(r86.m_nValue, 7);
    // An item's counts, wear and flags as sent.
    CItem cItem;
    cItem.m_wear = 3;
    // The highest and the lowest bit are set, so a flag word that was narrowed or taken as signed
    // on the way would show.
    cItem.m_flags = 0x80000001;
    CMessageAddItem r2;
    ASSERT_TRUE(ReadMessage(r2, MessagePacket(*std::make_unique<CMessageAddItem>(cItem, n, n))));
    EXPECT_EQ(r2.m_pItem->m_wear, 3);
    EXPECT_EQ(r2.m_pItem->m_flags, 0x80000001u);
    // Colour lists and immunity lists keep their records in order.
    CColorRange* pRange = new CColorRange();
    pRange->m_nRange = 2;
    pRange->m_nValue = 40;
    // The message gathers its lists from the creature's derived stats, so the record must be in
    // place before the message is made.
    p->m_derivedStats.m_cColorRanges.AddTail(pRange);
    CMessageColorUpdate r11;
    ASSERT_TRUE(ReadMessage(r11, MessagePacket(*std::make_unique<CMessageColorUpdate>(p, n, n))));
    // GetHead on an empty list has nothing to give, so the count is asserted before the record is
    // read.
    ASSERT_EQ(r11.m_cRanges.GetCount(), 1);
    EXPECT_EQ(r11.m_cRanges.GetHead()->m_nValue, 40);
    // Four different numbers, so that two fields swapped on the way would be noticed; the third is
    // the mask and the fourth the enchantment.
    CWeaponIdentification* pWeapon = new CWeaponIdentification{7, 0x10, 0x12, 3};
    p->m_derivedStats.m_cImmunitiesWeapon.AddTail(pWeapon);
    CMessageSetWeaponImmunities r102;
    ASSERT_TRUE(ReadMessage(r102, MessagePacket(*std::make_unique<CMessageSetWeaponImmunities>(p, n, n))));
    ASSERT_EQ(r102.m_cList.GetCount(), 1);
    EXPECT_EQ(r102.m_cList.GetHead()->m_enchantment, 3u);
    EXPECT_EQ(r102.m_cList.GetHead()->m_flagMask, 0x12u);
}

// The colour lists a creature's effects fill are lists its peers read: a
// colour change or tint naming a range above the seven of a layer is left
// out, and the others arrive.
TEST_F(CreatureMessagesTest, TheColourListsTheEffectsFillReachThePeers) {
    CGameSprite* p = MappedCreature();
    const LONG n = p->GetId();
    struct SCase {
        WORD nOpcode;
        LONG nParam1;
        // The code of the range the effect names. Its low digit picks the range within a layer,
        // where 0 to 6 are the seven that exist.
        LONG nCode;
    };
    // The low digits of 0x07, 0x2F and 0x0F are 7, 15 and 15 and so above the seven. What must
    // remain is one colour change, 41 on 0x01, and one tint on 0x32.
    const SCase aCases[] = {{7, 30, 0x07}, {7, 41, 0x01}, {7, 50, 0x2F}, {51, 0xFF00, 0x0F}, {51, 0xFF00, 0x32}};
    for (const SCase& c : aCases) {
        ITEM_EFFECT e = Entry(c.nOpcode, c.nParam1, c.nCode);
        e.duration = 30;
        // The world clock counts as active only while the effect is added and is set back at once,
        // so the sending and reading below happen with it stopped.
        Game().m_worldTime.m_active = TRUE;
        p->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), 1, TRUE, TRUE);
        Game().m_worldTime.m_active = FALSE;
    }
    CMessageColorUpdate r;
    ASSERT_TRUE(ReadMessage(r, MessagePacket(*std::make_unique<CMessageColorUpdate>(p, n, n))));
    // One of the three colour changes is left, so the two bad ones were dropped without taking the
    // good one or the whole message with them.
    ASSERT_EQ(r.m_cRanges.GetCount(), 1);
    EXPECT_EQ(r.m_cRanges.GetHead()->m_nRange, 0x01);
    EXPECT_EQ(r.m_cRanges.GetHead()->m_nValue, 41);
    // Of the two tints, the one for 0x32 has come through.
    ASSERT_EQ(r.m_cEffects.GetCount(), 1);
    EXPECT_EQ(r.m_cEffects.GetHead()->m_nRange, 0x32);
    // The effect was given 0xFF00, and the list holds the colour as 0xFF.
    EXPECT_EQ(r.m_cEffects.GetHead()->m_nColor, 0xFFu);
}

// ---- Malformed bodies ----

class MalformedCreatureMessagesTest : public CreatureMessagesTest {
protected:
    typedef SMessageKind SKind;
    // Returns a whole, acceptable packet for each message class listed, together with a function
    // that makes an empty message to read it into. A new message class with a body belongs in this
    // list to get the tests for cuts and huge values.
    std::vector<SKind> Kinds() {
        CGameSprite* p = MappedCreature();
        const LONG n = p->GetId();
        const BYTE aColors[7] = {1, 2, 3, 4, 5, 6, 7};
        // Each list gets one record, so that the packets carry blocks with content and the cuts
        // also fall inside a record.
        p->m_derivedStats.m_cImmunitiesProjectile.AddTail(9);
        p->m_derivedStats.m_cImmunitiesWeapon.AddTail(new CWeaponIdentification{1, 2, 3, 4});
        p->m_derivedStats.m_cColorEffects.AddTail(new CColorEffect());
        CTypedPtrList<CPtrList, CMessageAddEffect*> lEffects;
        // Two effects in the batch, so that some cuts fall between elements and others within one.
        lEffects.AddTail(new CMessageAddEffect(Effect(12), n, n));
        lEffects.AddTail(new CMessageAddEffect(Effect(17), n, n));
        auto packet = [](CMessage* pMessage) {
            // Frees the message once its packet is made, which lets the table pass plain new
            // expressions.
            std::unique_ptr<CMessage> pOwned(pMessage);
            return MessagePacket(*pOwned);
        };
        CItem cItem;
        return {
            {"C/2", packet(new CMessageAddItem(cItem, n, n)), [] { return new CMessageAddItem(); }},
            {"C/3", packet(new CMessageChangeAnimation(0x6405, n, n)), [] { return new CMessageChangeAnimation(); }},
            {"C/4", packet(new CMessageSetDirection(15, n, n)), [] { return new CMessageSetDirection(); }},
            {"C/9", packet(new CMessageSetColors(aColors, n, n)), [] { return new CMessageSetColors(); }},
            {"C/11", packet(new CMessageColorUpdate(p, n, n)), [] { return new CMessageColorUpdate(); }},
            {"C/26", packet(new CMessageFireProjectile(3, POINT{1, 2}, 3, n, n, 0)),
             [] { return new CMessageFireProjectile(); }},
            {"C/69", packet(new CMessageSetBusyFlag(n, n)), [] { return new CMessageSetBusyFlag(); }},
            {"C/80", packet(new CMessageSetFamiliar(1, n, n)), [] { return new CMessageSetFamiliar(); }},
            {"C/82", packet(new CMessageClearBusyFlag(n, n)), [] { return new CMessageClearBusyFlag(); }},
            {"C/83", packet(new CMessageResourceNote(n, n, CResRef("SWRD"))),
             [] { return new CMessageResourceNote(); }},
            {"C/84", packet(new CMessageResourceNoteB(n, n, CResRef("SWRD"))),
             [] { return new CMessageResourceNoteB(); }},
            {"C/85", packet(new CMessageValueNote(n, n, 5)), [] { return new CMessageValueNote(); }},
            {"C/86", packet(new CMessageProjectileNote(n, n, CResRef("A"), "AR01", POINT{1, 2}, POINT{3, 4}, 5)),
             [] { return new CMessageProjectileNote(); }},
            {"C/97", packet(new CMessageSetScript(n, n, 3, CResRef("DPLAYER3"))),
             [] { return new CMessageSetScript(); }},
            {"C/102", packet(new CMessageSetWeaponImmunities(p, n, n)),
             [] { return new CMessageSetWeaponImmunities(); }},
            {"C/104", packet(new CMessageSetProjectileImmunities(p, n, n)),
             [] { return new CMessageSetProjectileImmunities(); }},
            {"C/105", packet(new CMessageAddEffectBatch(lEffects, n, n)), [] { return new CMessageAddEffectBatch(); }},
            {"C/99", packet(new CMessageScreenShake(5, 10, -10, 0, n, n)), [] { return new CMessageScreenShake(); }},
            {"C/59", packet(new CMessageMoveView(n, n, "AR01", POINT{1, 2}, POINT{3, 4}, 5)),
             [] { return new CMessageMoveView(); }},
            {"C/60", packet(new CMessageStopCreature(nullptr, n)), [] { return new CMessageStopCreature(); }},
            {"C/66", packet(new CMessageSetViewer(n, n, 1)), [] { return new CMessageSetViewer(); }},
            {"C/90", packet(new CMessageSetDeactivated(n, n, 1)), [] { return new CMessageSetDeactivated(); }},
            {"C/91", packet(new CMessageFloatingText(n, n, 77)), [] { return new CMessageFloatingText(); }},
            {"C/92", packet(new CMessageSetVisualRange(n, n, 10)), [] { return new CMessageSetVisualRange(); }},
        };
    }
};

TEST_F(MalformedCreatureMessagesTest, ShortBodiesAndLeftOverBytesAreRefused) {
    for (const SKind& k : Kinds()) {
        ExpectOnlyTheWholeBodyRead(k);
        // An ASSERT that fails in the helper returns from the helper alone. Without this check the
        // loop would go on with the next kind.
        if (HasFatalFailure()) return;
    }
}

TEST_F(MalformedCreatureMessagesTest, EveryWordMadeHugeIsReadWithinTheBody) {
    for (const SKind& k : Kinds()) {
        // Begins after the header and stops where four bytes still fit, so the packet keeps its
        // length and the header its subtype.
        for (size_t nAt = 3; nAt + 3 < k.aPacket.size(); nAt++) {
            std::vector<BYTE> aLying = k.aPacket;
            for (size_t i = 0; i < 4; i++) aLying[nAt + i] = 0xFF;
            // The answer is not checked, because some fields may hold any number and such a body
            // is rightly accepted.
            Accepts(k, aLying);  // the sanitizers watch the reads
        }
    }
}

TEST_F(MalformedCreatureMessagesTest, ValuesThatIndexOrSizeSomethingAreBounded) {
    const LONG n = MappedCreature()->GetId();
    struct SCase {
        const char* szName;
        std::vector<BYTE> aPacket;
        // The offset at which the replacement starts. 11 is the first byte after header and
        // address; 12 and 15 skip an empty name's length byte or the size of an empty first block.
        size_t nAt;
        std::vector<BYTE> aValue;
        std::function<CMessage*()> fnMake;
    };
    auto packet = [](CMessage* pMessage) {
        std::unique_ptr<CMessage> pOwned(pMessage);
        return MessagePacket(*pOwned);
    };
    // Replacement values are written as they travel, low byte first. Most stand just past a limit,
    // such as facing 16 after the accepted 15, or break a block's record size, such as 6 bytes for
    // values of four. The negative script slot is FF FF 00 00, which is -1 in the low 16 bits that
    // count.
    std::vector<SCase> aCases = {
        {"an animation id no factory knows",
         packet(new CMessageChangeAnimation(0x6405, n, n)),
         11,
         {0x00, 0x6F},
         [] { return new CMessageChangeAnimation(); }},
        {"a sequence past the last",
         packet(new CMessageSetSequence(n, n, 7)),
         11,
         {CMessageSetSequence::SEQUENCE_COUNT},
         [] { return new CMessageSetSequence(); }},
        {"facing 16",
         packet(new CMessageSetDirection(15, n, n)),
         11,
         {16, 0},
         [] { return new CMessageSetDirection(); }},
        {"a negative facing",
         packet(new CMessageSetDirection(15, n, n)),
         11,
         {0xFF, 0xFF},
         [] { return new CMessageSetDirection(); }},
        {"script slot 7",
         packet(new CMessageSetScript(n, n, 3, CResRef("X"))),
         11,
         {7, 0, 0, 0},
         [] { return new CMessageSetScript(); }},
        {"a negative script slot",
         packet(new CMessageSetScript(n, n, 3, CResRef("X"))),
         11,
         {0xFF, 0xFF, 0, 0},
         [] { return new CMessageSetScript(); }},
        {"a weapon block of 13 bytes",
         packet(new CMessageSetWeaponImmunities(nullptr, n, n)),
         11,
         {13, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         [] { return new CMessageSetWeaponImmunities(); }},
        {"a value block of 6 bytes",
         packet(new CMessageSetProjectileImmunities(nullptr, n, n)),
         11,
         {6, 0, 0, 0, 1, 2, 3, 4, 5, 6},
         [] { return new CMessageSetProjectileImmunities(); }},
        {"a block claiming more than the body",
         packet(new CMessageSetProjectileImmunities(nullptr, n, n)),
         11,
         {8, 0, 0, 0, 1, 2, 3, 4},
         [] { return new CMessageSetProjectileImmunities(); }},
        {"a colour range block of odd size",
         packet(new CMessageColorUpdate(nullptr, n, n)),
         11,
         {1, 0, 0, 0, 5, 0, 0, 0, 0},
         [] { return new CMessageColorUpdate(); }},
        {"a colour range of range code 0x40",
         packet(new CMessageColorUpdate(nullptr, n, n)),
         11,
         {2, 0, 0, 0, 0x40, 5, 0, 0, 0, 0},
         [] { return new CMessageColorUpdate(); }},
        {"colour effects of 7 bytes",
         packet(new CMessageColorUpdate(nullptr, n, n)),
         15,
         {7, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7},
         [] { return new CMessageColorUpdate(); }},
        {"a resource name of nine letters",
         packet(new CMessageResourceNote(n, n, CResRef("A"))),
         11,
         {9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'},
         [] { return new CMessageResourceNote(); }},
        {"an area name of nine letters",
         packet(new CMessageProjectileNote(n, n, CResRef(), "", POINT{}, POINT{}, 0)),
         12,
         {9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [] { return new CMessageProjectileNote(); }},
        {"an item name of nine letters",
         packet(new CMessageAddItem(CItem(), n, n)),
         11,
         {9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [] { return new CMessageAddItem(); }},
    };
    // Builds the bad packet from three parts: the good bytes before the offset, the replacement,
    // and whatever the good packet still has behind it.
    for (SCase& c : aCases) {
        std::vector<BYTE> a(c.aPacket.begin(), c.aPacket.begin() + static_cast<long>(c.nAt));
        a.insert(a.end(), c.aValue.begin(), c.aValue.end());
        // Without the original tail a short replacement would leave the body cut off, and the
        // refusal would prove nothing about the value. For script slot 7 the replacement ends at
        // offset 15 and the name's bytes follow from the good packet.
        if (a.size() < c.aPacket.size())
            a.insert(a.end(), c.aPacket.begin() + static_cast<long>(a.size()), c.aPacket.end());
        std::unique_ptr<CMessage> p(c.fnMake());
        EXPECT_FALSE(ReadMessage(*p, a)) << c.szName;
    }
}

// A peer's colour lists naming no colour range are refused with a line that
// names the peer that sent them.
TEST_F(MalformedCreatureMessagesTest, AColourListNamingNoRangeIsRefusedNamingThePeer) {
    const LONG n = MappedCreature()->GetId();
    // The address as the game writes it, then a list of one range and none
    // of effects.
    std::vector<BYTE> a = MessagePacket(*std::make_unique<CMessageColorUpdate>(nullptr, n, n));
    // Eleven bytes are the header and the address; the two empty lists behind them are cut away.
    a.resize(11);
    // A first block of 2 bytes with the code 0x40 and the value 5, then a size of 0 for the second
    // block. The sizes are right, so the code itself is what gets refused.
    a.insert(a.end(), {2, 0, 0, 0, 0x40, 5, 0, 0, 0, 0});
    PlatformSetLogFile(PathOf("peer.log").c_str());
    CMessageColorUpdate r;
    // Set by hand, as nothing was received over a connection here; the logged line has to contain
    // this number.
    r.m_nSenderSlot = 3;
    EXPECT_FALSE(ReadMessage(r, a));
    // The log is taken off the file before the file is opened for reading.
    PlatformSetLogFile(nullptr);
    std::ifstream cLog(PathOf("peer.log"));
    std::stringstream ss;
    ss << cLog.rdbuf();
    // Looks for the line within the whole log, so other lines may stand around it; the full text
    // is printed if it is missing.
    EXPECT_NE(ss.str().find("Colour-lists message from player slot 3: its colour range list names range code 0x40"),
              std::string::npos)
        << ss.str();
}

TEST_F(MalformedCreatureMessagesTest, ABatchTakesOnlyWholeElementsOfItsOwnSize) {
    CGameSprite* pTarget = MappedCreature();
    const LONG n = pTarget->GetId();
    CTypedPtrList<CPtrList, CMessageAddEffect*> l;
    l.AddTail(new CMessageAddEffect(Effect(12), n, n));
    CMessageAddEffectBatch c(l, n, n);
    const std::vector<BYTE> aGood = MessagePacket(c);
    // The 13 are the address of 8, the count of 1 and the element size of 4, so the count lies at
    // offset 11, the size at 12 and the element at 16.
    ASSERT_EQ(aGood.size(), 3u + 13 + 88);
    // 87 and 89 miss the true size by one on either side. The two largest would wrap in 32-bit
    // sums: 0xFFFFFFFD plus 3 is 0, which a careless bounds check would let pass.
    for (DWORD nElement : {0u, 87u, 89u, 0xFFFFFFFDu, 0xFFFFFFFFu}) {
        std::vector<BYTE> a = aGood;
        for (int i = 0; i < 4; i++) a[12 + i] = static_cast<BYTE>(nElement >> (8 * i));
        // A new message for each size, so nothing kept from one attempt can influence the next.
        CMessageAddEffectBatch r;
        EXPECT_FALSE(ReadMessage(r, a)) << "element size " << nElement;
    }
    // 0 leaves a whole element over, while 2 and 255 promise more than the body holds. The count
    // and the length have to agree exactly.
    for (BYTE nCount : {0, 2, 255}) {
        std::vector<BYTE> a = aGood;
        a[11] = nCount;
        CMessageAddEffectBatch r;
        EXPECT_FALSE(ReadMessage(r, a)) << "a count of " << static_cast<int>(nCount) << " for one element";
    }
}

// ---- What a received message leaves out ----

TEST_F(CreatureMessagesTest, ABatchLeavesOutAnElementWithoutTargetAndKeepsTheOrder) {
    CGameSprite* pTarget = MappedCreature();
    // A creature with another remote id, so that the second element has a different address from
    // its neighbours.
    CGameSprite* pOther = MappedCreature(0x40);
    const LONG n = pTarget->GetId();
    CTypedPtrList<CPtrList, CMessageAddEffect*> l;
    l.AddTail(new CMessageAddEffect(Effect(12), n, n));
    l.AddTail(new CMessageAddEffect(Effect(17), n, pOther->GetId()));
    l.AddTail(new CMessageAddEffect(Effect(25), n, n));
    CMessageAddEffectBatch c(l, n, n);
    std::vector<BYTE> a = MessagePacket(c);
    // Elements start at offset 16 and take 88 bytes, each beginning with its own target address.
    // The second element's player number is therefore at 16 + 88.
    ASSERT_EQ(a.size(), 3u + 13 + 3 * 88);
    // The second element's target is another player's object on this
    // machine.
    a[16 + 88] = 9;
    CMessageAddEffectBatch r;
    ASSERT_TRUE(ReadMessage(r, a));
    // The element that names no object is skipped and the batch as a whole is accepted, unlike a
    // batch whose size or count is wrong.
    ASSERT_EQ(r.m_lMessages.GetCount(), 2);
    EXPECT_EQ(r.m_lMessages.GetHead()->m_pEffect->m_effectId, 12u);
    // The tail is the third effect sent, so the elements after the skipped one were read from the
    // right offset.
    EXPECT_EQ(r.m_lMessages.GetTail()->m_pEffect->m_effectId, 25u);
    CTypedPtrList<CPtrList, CMessageAddEffect*> lNone;
    CMessageAddEffectBatch cEmpty(lNone, n, n);
    const std::vector<BYTE> aEmpty = MessagePacket(cEmpty);
    EXPECT_EQ(aEmpty.size(), 3u + 13);
    // The same message is read again, and the two effects from before must be gone from its list.
    ASSERT_TRUE(ReadMessage(r, aEmpty));
    EXPECT_EQ(r.m_lMessages.GetCount(), 0);
    // Running an empty batch has to come back without touching a target.
    r.Run();
}

TEST_F(CreatureMessagesTest, NotesForObjectsNotMappedHereAreReadAndChangeNothing) {
    const LONG n = MappedCreature()->GetId();
    std::vector<BYTE> a83 = MessagePacket(*std::make_unique<CMessageResourceNote>(n, n, CResRef("SWRD")));
    // Player 9 has no objects on this machine, so the address no longer leads to one.
    a83[3] = 9;
    CMessageResourceNote r83;
    ASSERT_TRUE(ReadMessage(r83, a83));
    EXPECT_EQ(r83.m_targetId, CGameObjectArray::INVALID_INDEX);
    // Nothing is checked after the run: it must come back with no object to work on.
    r83.Run();
    std::vector<BYTE> a85 = MessagePacket(*std::make_unique<CMessageValueNote>(n, n, 1));
    a85[3] = 9;
    CMessageValueNote r85;
    EXPECT_FALSE(ReadMessage(r85, a85)) << "a value needs its object";
    std::vector<BYTE> a69 = MessagePacket(*std::make_unique<CMessageSetBusyFlag>(n, n));
    a69[3] = 9;
    CMessageSetBusyFlag r69;
    // A busy flag is accepted without an object, which matches its sender writing (0, -1) for a
    // creature that is gone.
    ASSERT_TRUE(ReadMessage(r69, a69));
    EXPECT_EQ(r69.m_targetId, CGameObjectArray::INVALID_INDEX);
    r69.Run();
    for (CMessage* p : std::initializer_list<CMessage*>{new CMessageSetDirection(3, n, n),
                                                        new CMessageSetScript(n, n, 3, CResRef("X")),
                                                        new CMessageSetProjectileImmunities(nullptr, n, n)}) {
        // The list holds plain pointers, so each message gets its owner here, before anything else
        // is done with it.
        std::unique_ptr<CMessage> pSent(p);
        std::vector<BYTE> a = MessagePacket(*pSent);
        a[3] = 9;
        // The reader is made from the subtype alone, so the loop needs no function of its own for
        // each class.
        std::unique_ptr<CMessage> pRead(CMessage::CreateFromSubType(pSent->GetMsgSubType()));
        EXPECT_FALSE(ReadMessage(*pRead, a)) << static_cast<int>(pSent->GetMsgSubType());
    }
}

// ---- Runs ----

TEST_F(CreatureMessagesTest, AnItemGoesToTheFirstFreeBackpackSlot) {
    CGameSprite* p = Make<CGameSprite>();
    // Points into the creature's own equipment, so the items placed here are the ones the run
    // finds.
    CItem** pSlots = p->m_equipment.m_items;
    // Takes the first three places of the backpack, slots 18 to 20, so that 21 is the first free
    // one.
    for (SHORT i = 18; i <= 20; i++) pSlots[i] = new CItem();
    CItem cItem;
    cItem.m_wear = 6;
    CMessageAddItem(cItem, p->GetId(), p->GetId()).Run();
    ASSERT_NE(pSlots[21], nullptr);
    // The wear of 6 marks the item sent; the ones placed by hand were not given it.
    EXPECT_EQ(pSlots[21]->m_wear, 6);
    // One run fills one slot.
    EXPECT_EQ(pSlots[22], nullptr);
    // A full backpack takes nothing more.
    for (SHORT i = 22; i <= 33; i++) pSlots[i] = new CItem();
    // All of the slots 18 to 33 are taken now, and the run has to leave the item out.
    CMessageAddItem(cItem, p->GetId(), p->GetId()).Run();
    for (SHORT i = 18; i <= 33; i++) EXPECT_NE(pSlots[i], nullptr);
    // Slot 34 lies behind the backpack, where a search that ran too far would have put the item.
    EXPECT_EQ(pSlots[34], nullptr);
    // A container is no creature: nothing goes anywhere.
    CFakeScripted* pChest = Scripted(CGameObject::TYPE_CONTAINER);
    CMessageAddItem(cItem, pChest->GetId(), pChest->GetId()).Run();
}

TEST_F(CreatureMessagesTest, FlagsFacingAndColoursChangeTheCreature) {
    CGameSprite* p = Make<CGameSprite>();
    const LONG n = p->GetId();
    CMessageSetBusyFlag(n, n).Run();
    // Setting and clearing the busy flag shows in the field m_bLeaving.
    EXPECT_TRUE(p->m_bLeaving);
    CMessageClearBusyFlag(n, n).Run();
    EXPECT_FALSE(p->m_bLeaving);
    CMessageSetDirection(6, n, n).Run();
    // The message changes the facing the creature wants.
    EXPECT_EQ(p->m_nDirectionWanted, 6);
    const BYTE aColors[7] = {10, 11, 12, 13, 14, 15, 16};
    CMessageSetColors(aColors, n, n).Run();
    EXPECT_EQ(memcmp(p->GetColorRangeValues(), aColors, 7), 0);
    // Not a creature of the game's list: it does not become a familiar.
    p->m_bGlobal = FALSE;
    // Read before the message is run, so that the check does not depend on the value a new
    // creature starts with.
    const BYTE nEA = p->GetAIType()->m_nEA;
    CMessageSetFamiliar(1, n, n).Run();
    EXPECT_EQ(p->GetAIType()->m_nEA, nEA);
    // One the game keeps joins the familiars as one, and leaves them neutral.
    p->m_bGlobal = TRUE;
    // One creature goes through both rows in order: it joins with the value 3 and is on the game's
    // list, then leaves with 128 and is off it. The second row needs the first to have run.
    struct Case {
        BYTE bFamiliar;
        BYTE nEA;
        BOOL bFamiliarAfter;
    } aCases[] = {{1, 3, TRUE}, {0, 128, FALSE}};
    for (const Case& c : aCases) {
        CMessageSetFamiliar(c.bFamiliar, n, n).Run();
        EXPECT_EQ(p->GetAIType()->m_nEA, c.nEA) << int(c.bFamiliar);
        // The live type is kept apart from the base type and has to change with it.
        EXPECT_EQ(p->m_liveType.m_nEA, c.nEA) << int(c.bFamiliar);
        EXPECT_EQ(Game().IsFamiliar(n), c.bFamiliarAfter) << int(c.bFamiliar);
    }
}

TEST_F(CreatureMessagesTest, ImmunitiesAreAppendedToTheCreaturesOwn) {
    CGameSprite* pSender = MappedCreature();
    pSender->m_derivedStats.m_cImmunitiesWeapon.AddTail(new CWeaponIdentification{1, 2, 3, 4});
    CGameSprite* p = MappedCreature(0x50);
    // A null source gives an empty list, which is still a message that can be run.
    CMessageSetWeaponImmunities cEmpty(nullptr, p->GetId(), p->GetId());
    cEmpty.Run();
    EXPECT_EQ(p->m_derivedStats.m_cImmunitiesWeapon.GetCount(), 0);
    CMessageSetWeaponImmunities c(pSender, p->GetId(), p->GetId());
    c.Run();
    // Run leaves the message's own list usable, so a second run adds the record once more. Nothing
    // filters out a record the creature already has.
    c.Run();
    EXPECT_EQ(p->m_derivedStats.m_cImmunitiesWeapon.GetCount(), 2) << "the same record again";
    // An entry of the receiver's own, to show that the run adds to the list and does not replace
    // it.
    p->m_derivedStats.m_cImmunitiesProjectile.AddTail(3);
    CMessageSetProjectileImmunities c104(pSender, p->GetId(), p->GetId());
    c104.Run();
    EXPECT_EQ(p->m_derivedStats.m_cImmunitiesProjectile.GetCount(), 1) << "the sender's list is empty";
}

// A script another player picked reaches the slot the message names, the
// low 16 bits of its slot number; the creature's other slots keep theirs.
TEST_F(CreatureMessagesTest, AReceivedScriptFillsTheSlotItNames) {
    // In the second case 0x10001 has 1 in its low 16 bits, so the script goes to slot 1. The
    // creatures get remote ids of their own, as both exist within one test.
    const struct {
        LONG nSent;
        SHORT nSlot;
        LONG nRemote;
    } aCases[] = {{3, 3, 0x40}, {0x10001, 1, 0x41}};
    for (const auto& k : aCases) {
        SCOPED_TRACE(k.nSent);
        CGameSprite* p = MappedCreature(k.nRemote);
        const LONG n = p->GetId();
        CMessageSetScript cSent(n, n, k.nSent, CResRef("DPLAYER3"));
        // Built from the subtype, as a receiver builds it, so the virtual Run of the right class
        // is used below.
        std::unique_ptr<CMessage> pRead(CMessage::CreateFromSubType(97));
        ASSERT_NE(pRead, nullptr);
        ASSERT_TRUE(ReadMessage(*pRead, MessagePacket(cSent)));
        EXPECT_EQ(pRead->m_targetId, n);
        pRead->Run();
        // Goes through all slots, because a script in the right slot does not prove that no other
        // slot got one too.
        for (SHORT nSlot = 0; nSlot < CGameAIBase::NUM_SCRIPT_SLOTS; nSlot++) {
            const CAIScript* pScript = p->GetScript(nSlot);
            // An empty slot has no script object, so null is tested before the name is read.
            const bool bNamed = pScript != nullptr && pScript->m_resRef.IsEqualText("DPLAYER3");
            EXPECT_EQ(bNamed, nSlot == k.nSlot) << "slot " << nSlot;
        }
    }
}

TEST_F(CreatureMessagesTest, AStopLeavesACreatureStandingAndAnotherObjectWithoutActions) {
    CGameSprite* p = Make<CGameSprite>();
    const LONG n = p->GetId();
    // A path of two steps, an order marker and a queued action: each is something the stop has to
    // remove.
    p->m_pPath = new LONG[2]{1, 2};
    p->m_nPath = 2;
    p->m_posOrderMarker = {40, 50};
    p->AddAction(Own(23));
    // The default constructor touches no creature. The target is filled in by hand in place of a
    // reader, so everything checked below is done by Run.
    CMessageStopCreature cReceived;
    cReceived.m_targetId = n;
    cReceived.Run();
    EXPECT_EQ(p->m_pPath, nullptr);
    EXPECT_EQ(p->m_actionQueue.GetCount(), 0);
    // 7 is the sequence the creature is left standing in.
    EXPECT_EQ(p->m_nSequence, 7);
    // An x of -1 means that no order marker is set.
    EXPECT_EQ(p->m_posOrderMarker.x, -1);
    // The sender's creature stops as the message is made.
    p->AddAction(Own(23));
    // Giving the constructor the creature itself stops it at once: the queue is empty on the next
    // line without a call to Run.
    CMessageStopCreature cSent(p, n);
    EXPECT_EQ(p->m_actionQueue.GetCount(), 0);
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    pDoor->AddAction(Own(23));
    CMessageStopCreature cDoor;
    cDoor.m_targetId = pDoor->GetId();
    cDoor.Run();
    // A door has no path or sequence of that kind, but its queue is emptied just the same.
    EXPECT_EQ(pDoor->m_actionQueue.GetCount(), 0);
}

TEST_F(CreatureMessagesTest, AViewMoveScrollsTheVisibleAreaAtTheFrameRatesSpeed) {
    struct SCase {
        BYTE nSpeed;
        UINT nFrameRate;
        SHORT nScroll;
    };
    // The four results agree with speed times frame rate over 24, cut to a whole number: 8 * 30 /
    // 24 is 10, 255 * 60 / 24 is 637.5 and gives 637, and 1 * 10 / 24 gives 0. A slow speed at a
    // low rate can therefore mean no scrolling at all.
    for (const SCase& c : {SCase{8, 30, 10}, SCase{0, 30, 0}, SCase{255, 60, 637}, SCase{1, 10, 0}}) {
        EXPECT_EQ(CMessageMoveView::ScrollSpeed(c.nSpeed, c.nFrameRate), c.nScroll) << static_cast<int>(c.nSpeed);
    }
    const LONG n = MappedCreature()->GetId();
    CMessageMoveView c(n, n, "AR0100", POINT{-5, 7}, POINT{300, 400}, 8);
    const std::vector<BYTE> a = MessagePacket(c);
    // The fixed part is 26: the address of 8, the length byte, two points of 8 and the speed byte.
    // The area name adds 6.
    EXPECT_EQ(a.size(), 3u + 26 + 6);
    CMessageMoveView r;
    ASSERT_TRUE(ReadMessage(r, a));
    EXPECT_STREQ(r.m_sArea, "AR0100");
    EXPECT_EQ(r.m_ptStart.x, -5);
    EXPECT_EQ(r.m_ptTarget.y, 400);
    EXPECT_EQ(r.m_nSpeed, 8);
    std::vector<BYTE> aLong = a;
    aLong[11] = 9;
    // Three letters are put in to match the raised length, so the body is complete and its length
    // limit is the one thing left to refuse.
    aLong.insert(aLong.begin() + 12, {'X', 'Y', 'Z'});
    EXPECT_FALSE(ReadMessage(r, aLong)) << "nine letters are no area name";
    // The cuts start at nothing and end one byte short, and go through a message that has already
    // been filled once.
    for (size_t nCut = 0; nCut < a.size(); nCut++) {
        EXPECT_FALSE(ReadMessage(r, std::vector<BYTE>(a.begin(), a.begin() + static_cast<long>(nCut)))) << nCut;
    }
    // Without a name only the visible area scrolls.
    CGameArea* pArea = AddArea("AR0100");
    // The visible area is held as an index and not as a pointer.
    Game().m_visibleArea = pArea->m_nAreaIndex;
    CMessageMoveView(n, n, "", POINT{1, 1}, POINT{300, 400}, 8).Run();
    EXPECT_EQ(pArea->m_cVantorel.m_ptScrollTarget.x, 300);
    // The expected speed comes from the current frame rate, so the check holds whatever rate the
    // fixture runs at.
    EXPECT_EQ(pArea->m_cVantorel.m_nScrollTargetSpeed,
              CMessageMoveView::ScrollSpeed(8, static_cast<UINT>(g_nFrameRate.load())));
    // A name that is neither loaded nor a resource leaves the view where it
    // is and still scrolls.
    CMessageMoveView(n, n, "NOAREA", POINT{1, 1}, POINT{20, 30}, 8).Run();
    // The unknown name neither changes the visible area nor clears it.
    EXPECT_EQ(Game().GetVisibleArea(), pArea);
    EXPECT_EQ(pArea->m_cVantorel.m_ptScrollTarget.y, 30);
}

// A view move naming a loaded area that is not shown shows it, the area
// left behind let go as every switch lets it go; naming the area shown
// keeps it as it is. Either way the view starts from the sent point.
TEST_F(CreatureMessagesTest, AViewMoveShowsTheAreaItNamesAtItsStartPoint) {
    const LONG n = MappedCreature()->GetId();
    CGameArea* pFirst = AddArea("AR0100");
    CGameArea* pSecond = AddArea("AR0200");
    for (CGameArea* pArea : {pFirst, pSecond}) {
        // Both areas are made far larger than the coordinates used below, the largest of which is
        // 800.
        pArea->m_cVantorel.m_nAreaWidth = 4000;
        pArea->m_cVantorel.m_nAreaHeight = 4000;
    }
    Game().m_visibleArea = pFirst->m_nAreaIndex;
    // The order of the cases matters: the first makes AR0200 the visible area, and the second
    // relies on finding it shown.
    const struct {
        const char* szArea;
        POINT ptStart;
        bool bFirstLetGo;
    } aCases[] = {{"AR0200", {120, 340}, true}, {"AR0200", {600, 50}, false}};
    for (const auto& k : aCases) {
        SCOPED_TRACE(std::string(k.szArea) + (k.bFirstLetGo ? " from AR0100" : " while shown"));
        // Taken before the run, because the first case changes which area is visible and the
        // checks are about the one left behind.
        CGameArea* pShown = Game().GetVisibleArea();
        // Values other than 0 in two fields that are cleared when an area is let go. Keeping 9 and
        // 7 therefore proves that the area was not let go.
        pShown->m_nToolTip = 9;
        pShown->m_nActivationCountdown = 7;
        CMessageMoveView cSent(n, n, k.szArea, k.ptStart, POINT{700, 800}, 8);
        CMessageMoveView r;
        ASSERT_TRUE(ReadMessage(r, MessagePacket(cSent)));
        r.Run();
        EXPECT_EQ(Game().GetVisibleArea(), pSecond);
        // The area shown before is let go only when the view leaves it.
        EXPECT_EQ(pShown->m_nToolTip, k.bFirstLetGo ? 0 : 9);
        EXPECT_EQ(pShown->m_nActivationCountdown, k.bFirstLetGo ? 0 : 7);
        // Started at -1, which is no start point used here, so coordinates that were never filled
        // in cannot pass.
        LONG x = -1, y = -1;
        pSecond->m_cVantorel.GetViewPosition(x, y);
        EXPECT_EQ(x, k.ptStart.x);
        EXPECT_EQ(y, k.ptStart.y);
        // The scroll goes to its target from the start point, so both are set by the same message.
        EXPECT_EQ(pSecond->m_cVantorel.m_ptScrollTarget.x, 700);
    }
}

TEST_F(CreatureMessagesTest, TheSightRangeSizesTheAreasViewWithinItsReach) {
    CGameSprite* p = MappedCreature();
    const LONG n = p->GetId();
    CGameArea* pArea = AddArea("AR0100");
    // The range is applied to the map of the area the creature is in, so it needs one here.
    p->m_pArea = pArea;
    CVisibilityMap& cMap = pArea->m_cVisibility;
    struct SCase {
        LONG nRange;
        SHORT nWidth;
        SHORT nHeight;
    };
    // The height is three quarters of the width, cut to a whole number: 10 gives 7, 14 gives 10, 4
    // gives 3 and 1 gives 0. A range of 0 stands for the full 14 by 10.
    for (const SCase& c : {SCase{10, 10, 7}, SCase{0, 14, 10}, SCase{1, 1, 0}, SCase{14, 14, 10}, SCase{4, 4, 3}}) {
        CMessageSetVisualRange r;
        ASSERT_TRUE(ReadMessage(r, MessagePacket(*std::make_unique<CMessageSetVisualRange>(n, n, c.nRange)))) << c.nRange;
        r.Run();
        EXPECT_EQ(cMap.m_nRadiusX, c.nWidth) << c.nRange;
        EXPECT_EQ(cMap.m_nRadiusY, c.nHeight) << c.nRange;
    }
    // 15 is one past the largest range accepted above. The sender writes these values without
    // complaint, so it is the reader that has to refuse them.
    for (LONG nRange : {15L, -1L, 0x7FFFFFFFL}) {
        CMessageSetVisualRange r;
        EXPECT_FALSE(ReadMessage(r, MessagePacket(*std::make_unique<CMessageSetVisualRange>(n, n, nRange)))) << nRange;
    }
    // Leaves the creature without an area at the end of the test.
    p->m_pArea = nullptr;
}

TEST_F(CreatureMessagesTest, AViewerOutsideEveryAreaKeepsItsVisibilityPoint) {
    CGameSprite* p = MappedCreature();
    const LONG n = p->GetId();
    p->m_pos = {300, 200};
    // The point is set to (-1, -1), far from the creature's position, so a run that updated it
    // would show.
    p->m_posLastVisibility = {-1, -1};
    CMessageSetViewer r;
    ASSERT_TRUE(ReadMessage(r, MessagePacket(*std::make_unique<CMessageSetViewer>(n, n, 1))));
    EXPECT_EQ(r.m_bViewer, 1);
    r.Run();
    // The creature has no area, so there is no map in which it could see anything and the point
    // stays.
    EXPECT_EQ(p->m_posLastVisibility.x, -1);
    CMessageFloatingText r91;
    ASSERT_TRUE(ReadMessage(r91, MessagePacket(*std::make_unique<CMessageFloatingText>(n, n, 1234))));
    EXPECT_EQ(r91.m_nStrRef, 1234);
    CMessageSetDeactivated r90;
    ASSERT_TRUE(ReadMessage(r90, MessagePacket(*std::make_unique<CMessageSetDeactivated>(n, n, 0x101))));
    // The flag keeps both of its bytes; cut to one byte, 0x101 would have come back as 1.
    EXPECT_EQ(r90.m_nFlag, 0x101);
}

// The seeds of the fuzz targets, as the sample data builder writes them from
// their readable sources, are messages a receiver takes (objects 1 to 5 of
// player 4 are known here; the notes also take an object that is not).
TEST_F(CreatureMessagesTest, TheSampleSeedsAreReadByTheirReceivers) {
    for (LONG n = 1; n <= 5; n++) Mapped(Make<CGameSprite>(), n);
    // The dialog the seed of the next dialog file names is one the data
    // holds, as a peer's must be: the resource manager finds it.
    WriteFile("Talvik.key", KestraAppTest::MinimalKeyFile());
    WriteFile("Quorvel.ini", "[Alias]\nHD0:=.\\\n");
    // The key table is read after both files have been written.
    m_pApp->InitKeyTable();
    std::filesystem::create_directories(PathOf("dialogs"));
    WriteFile("dialogs/QTALK2.DLG", "DLG V1.0");
    // The directory has to be known to the resource manager before the seed naming its dialog is
    // read, and the test stops if it was not taken.
    ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("dialogs").c_str()), TRUE));
    for (const char* szSource : {"SCRIPT.json", "BATCH.json"}) {
        // The sources are read from the source tree and not from the directory in which the test
        // runs.
        std::ifstream cFile(std::filesystem::path(QV_SOURCE_DIR) / "data" / "messages" / szSource);
        ASSERT_TRUE(cFile.good()) << szSource;
        const nlohmann::json j = nlohmann::json::parse(cFile);
        for (const nlohmann::json& cMessage : j["messages"]) {
            // Missing keys fall back to an empty name and a subtype of -1, so an incomplete entry
            // ends in a failed check and not in a JSON exception.
            const std::string sFile = cMessage.value("file", "");
            const int nSubType = cMessage.value("subtype", -1);
            std::vector<uint8_t> aPacket;
            std::string sError;
            // An entry that cannot be written ends the test with the writer's own reason, since no
            // packet would be left to read.
            ASSERT_TRUE(CScriptMessageWriter::Write(cMessage, aPacket, sError)) << sFile << ": " << sError;
            std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(static_cast<BYTE>(nSubType)));
            ASSERT_NE(p, nullptr) << sFile;
            EXPECT_TRUE(ReadMessage(*p, std::vector<BYTE>(aPacket.begin(), aPacket.end()))) << sFile;
            // In this seed one element is kept, which shows that accepting the batch did not mean
            // taking all or none of it.
            if (sFile == "BatchUnmapped.msg") {
                EXPECT_EQ(static_cast<CMessageAddEffectBatch*>(p.get())->m_lMessages.GetCount(), 1);
            }
        }
    }
}

// Uses no fixture: making a message from its subtype and asking for its two numbers needs no game,
// creature or mapping.
TEST(CreatureMessageIdentityTest, EachClassAnswersItsSubtypeAndWhereItRuns) {
    struct SCase {
        BYTE nSubType;
        // Written as plain numbers, so changing the value of a communication constant fails here,
        // where comparing by name would not notice it.
        SHORT nCommType;
    };
    const SCase aCases[] = {{2, 1},   {3, 3},  {4, 2},  {9, 3},  {11, 2}, {26, 2}, {69, 5},  {80, 4},
                            {82, 5},  {83, 3}, {84, 3}, {85, 2}, {86, 3}, {97, 3}, {102, 3}, {104, 3},
                            {105, 1}, {59, 2}, {60, 3}, {66, 2}, {90, 3}, {91, 2}, {92, 2}};
    for (const SCase& c : aCases) {
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(c.nSubType));
        // The message is used on the next lines, so a subtype without a class must stop the test
        // and be named.
        ASSERT_NE(p, nullptr) << static_cast<int>(c.nSubType);
        EXPECT_EQ(p->GetMsgSubType(), c.nSubType);
        EXPECT_EQ(p->GetCommType(), c.nCommType) << static_cast<int>(c.nSubType);
    }
}

}  // namespace
