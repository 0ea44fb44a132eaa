// The script messages on the wire and where they run: actions, responses,
// last objects, events, variables, reaction bases and effects. Bodies are
// written by one message and read by another, as two machines would; the
// objects are mapped as a session maps them. Every reader refuses short
// bodies, left-over bytes, lengths that run past the body and objects that
// are not mapped here.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/TkReader.h"
#include "effects/GameEffect.h"
#include "messages/MessageAction.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageCutScene.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHideInterface.h"
#include "messages/MessageObjectActive.h"
#include "messages/MessageParty.h"
#include "messages/MessageScreenFade.h"
#include "messages/MessageScriptCoding.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "messages/MessageSpriteValues.h"
#include "messages/MessageStopView.h"
#include "objects/ScriptedTestSupport.h"

namespace {

// A packet as the transport delivers it: 0xFF, 'C', the subtype, the body.
class ScriptMessagesTest : public ScriptedTest {
protected:
    // An object that is mapped as well as made: a reader looks up the address in a body and
    // refuses one it cannot resolve, so a target that is only made with Scripted would fail
    // ReadMessage.
    CFakeScripted* MappedScripted(BYTE nType = CGameObject::TYPE_AIBASE) { return Mapped(Scripted(nType)); }
    // A real CGameSprite, for messages whose Run or body needs creature members that CFakeScripted
    // stands outside of.
    CGameSprite* MappedCreature() { return Mapped(Make<CGameSprite>()); }
};

// Builds an object specifier whose type bytes are all different (200, 2, 3, 4, 5, 6, 0x12), so
// that two fields swapped on the wire show up when the result is compared. The list aIds may hold
// at most IDENTIFIER_COUNT entries, as the copy does not count them.
CAIObjectType Specifier(const char* szName, LONG nInstance, std::initializer_list<BYTE> aIds) {
    // Identifiers that the caller does not list stay zero: {1, 10} becomes 1, 10, 0, 0, 0.
    BYTE a[CAIObjectType::IDENTIFIER_COUNT] = {0, 0, 0, 0, 0};
    int i = 0;
    for (BYTE n : aIds) a[i++] = n;
    return CAIObjectType(200, 2, 3, 4, 5, 6, 0x12, nInstance, a, szName);
}

// Compares the parts of a specifier that are expected to travel. The region is left out on
// purpose, since a body does not carry it; a test that cares checks m_nRegionKind itself.
void ExpectSameSpecifier(const CAIObjectType& a, const CAIObjectType& b) {
    EXPECT_STREQ(a.m_sName, b.m_sName);
    EXPECT_EQ(a.m_nEA, b.m_nEA);
    EXPECT_EQ(a.m_nGeneral, b.m_nGeneral);
    EXPECT_EQ(a.m_nRace, b.m_nRace);
    EXPECT_EQ(a.m_nClass, b.m_nClass);
    EXPECT_EQ(a.m_nSpecific, b.m_nSpecific);
    EXPECT_EQ(a.m_nGender, b.m_nGender);
    EXPECT_EQ(a.m_nAlign, b.m_nAlign);
    EXPECT_EQ(a.m_nInstance, b.m_nInstance);
    // The whole array is compared, so the unused zero identifiers must arrive as zeros too.
    EXPECT_EQ(memcmp(a.m_identifiers, b.m_identifiers, sizeof(a.m_identifiers)), 0);
}

// ---- Bodies ----

TEST_F(ScriptMessagesTest, AnActionTravelsWholeButForItsFlagsAndRegions) {
    // Actor and target are separate objects, so that the receiver's m_targetId can be told from
    // the caller's id.
    CFakeScripted* pActor = MappedScripted();
    CFakeScripted* pTarget = MappedScripted(CGameObject::TYPE_DOOR);
    CAIAction cAction(61, Specifier("Gate", pTarget->GetId(), {1, 10}), 7, -8, 9);
    // An instance of -1 means no object. It has to arrive as -1 again and not be refused as an
    // unknown address.
    cAction.m_actor = Specifier("", -1, {});
    cAction.m_third = Specifier("", 0x7FFF0000, {21});  // names an object that is gone
    // The region is set here so that REGION_NONE at the receiver proves it was dropped; without it
    // the check would hold for a specifier that never had a region.
    cAction.m_third.SetCircle({5, 6});
    // 300 characters do not fit a length of one byte, so this string shows that an action's
    // strings are counted in 16 bits. The empty second string covers the other end.
    cAction.m_sParam1 = CString('x', 300);
    cAction.m_sParam2 = "";
    cAction.m_ptParam = {-100, 200};
    // A flag that is set at the sender and must read 0 at the receiver: flags mark how an action
    // is handled on one machine and are not part of the body.
    cAction.m_dwFlags = 1;
    CMessageAddAction cSent(cAction, pActor->GetId(), pTarget->GetId());
    std::vector<BYTE> aPacket = MessagePacket(cSent);
    // A lower bound: 3 header bytes, 8 for the target's address and 300 for the first string. The
    // specifiers and numbers come on top, so the packet must be longer than 311.
    ASSERT_GT(aPacket.size(), 3u + 8 + 300);

    CMessageAddAction cReceived;
    ASSERT_TRUE(ReadMessage(cReceived, aPacket));
    const CAIAction& c = cReceived.m_action;
    EXPECT_EQ(cReceived.m_targetId, pTarget->GetId());
    EXPECT_EQ(c.m_nId, 61);
    ExpectSameSpecifier(c.m_target, cAction.m_target);
    ExpectSameSpecifier(c.m_actor, cAction.m_actor);
    EXPECT_EQ(c.m_third.m_nInstance, -1) << "an object that is gone arrives as none";
    EXPECT_EQ(c.m_third.m_nRegionKind, CAIObjectType::REGION_NONE);
    EXPECT_EQ(c.m_nParam1, 7);
    EXPECT_EQ(c.m_nParam2, -8);
    EXPECT_EQ(c.m_nParam3, 9);
    EXPECT_EQ(c.m_sParam1.GetLength(), 300);
    EXPECT_TRUE(c.m_sParam2.IsEmpty());
    EXPECT_EQ(c.m_ptParam.x, -100);
    EXPECT_EQ(c.m_ptParam.y, 200);
    EXPECT_EQ(c.m_dwFlags, 0u);
    // What was lost on the way (flags, region, the instance of the object that is gone) was never
    // in the bytes, so marshalling the received message has to give an identical packet. A field
    // that is read but stored wrongly would show here even if no line above names it.
    EXPECT_EQ(MessagePacket(cReceived), aPacket) << "written again, the same body";
}

// The four numbers of the response have different values (40, 2, 5, 6), and so have the two flags,
// so a reader that takes them in the wrong order fails.
TEST_F(ScriptMessagesTest, AResponseTravelsWithItsNumbersAndFlags) {
    CFakeScripted* pTarget = MappedScripted();
    CAIResponse cResponse;
    cResponse.m_nWeight = 40;
    cResponse.m_nResponseIndex = 2;
    cResponse.m_nBlockIndex = 5;
    cResponse.m_nScriptSlot = 6;
    cResponse.AddAction(Own(83, 3));
    cResponse.AddAction(CAIAction(62, Specifier("", pTarget->GetId(), {}), 1, 0, 0));
    CMessageInsertResponse cSent(cResponse, 1, 0, pTarget->GetId(), pTarget->GetId());
    CMessageInsertResponse cReceived;
    ASSERT_TRUE(ReadMessage(cReceived, MessagePacket(cSent)));
    EXPECT_EQ(cReceived.m_bSkipIfRunning, 1);
    EXPECT_EQ(cReceived.m_bClearFirst, 0);
    EXPECT_EQ(cReceived.m_response.m_nWeight, 40);
    EXPECT_EQ(cReceived.m_response.m_nResponseIndex, 2);
    EXPECT_EQ(cReceived.m_response.m_nBlockIndex, 5);
    EXPECT_EQ(cReceived.m_response.m_nScriptSlot, 6);
    ASSERT_EQ(cReceived.m_response.m_actions.GetCount(), 2);
    // The second action added must be the tail at the receiver: the order in which actions run is
    // kept.
    EXPECT_EQ(cReceived.m_response.m_actions.GetTail()->m_target.m_nInstance, pTarget->GetId());

    CAIResponse cEmpty;
    CMessageInsertResponse cNothing(cEmpty, 0, 1, pTarget->GetId(), pTarget->GetId());
    std::vector<BYTE> aEmpty = MessagePacket(cNothing);
    // These 26 bytes come before the actions, so a first action would start at packet offset 29,
    // and its first string length, behind the two bytes of its id, at 31. The test of lying
    // lengths uses that 31 for C/28.
    EXPECT_EQ(aEmpty.size(), 3u + 26) << "26 bytes and no action";
    CMessageInsertResponse cNothingReceived;
    // A response without actions is a valid message and not a short body: its numbers still take
    // effect when it is run.
    ASSERT_TRUE(ReadMessage(cNothingReceived, aEmpty));
    EXPECT_TRUE(cNothingReceived.m_response.m_actions.IsEmpty());
}

TEST_F(ScriptMessagesTest, StateMessagesTravelWhole) {
    CFakeScripted* pTarget = MappedScripted();
    CGameSprite* pCause = MappedCreature();

    // The event id 16412 needs more than one byte, so a reader that keeps only its low byte would
    // fail the check below.
    CMessageSetTriggerObject cLast(Specifier("Cause", pCause->GetId(), {10, 13}), 16412, pTarget->GetId(),
                                pTarget->GetId());
    std::vector<BYTE> aLast = MessagePacket(cLast);
    // 32 fixed bytes and the five letters of "Cause": 40 bytes with the header. A change in the
    // layout of a specifier moves this number.
    EXPECT_EQ(aLast.size(), 3u + 32 + 5);
    CMessageSetTriggerObject cLastReceived;
    ASSERT_TRUE(ReadMessage(cLastReceived, aLast));
    ExpectSameSpecifier(cLastReceived.m_object, cLast.m_object);
    EXPECT_EQ(cLastReceived.m_nEventId, 16412);

    // The numbers of the trigger differ in value and partly in sign, which shows up both swapped
    // parameters and a lost sign.
    CAITrigger cTrigger(47, Specifier("", pCause->GetId(), {}), -5);
    cTrigger.m_dwFlags = 0x11;
    cTrigger.m_nParam2 = 6;
    cTrigger.m_nParam3 = -7;
    cTrigger.m_sParam1 = "first";
    cTrigger.m_sParam2 = "second";
    CMessageAddTrigger cEvent(pTarget->GetId(), pCause->GetId(), cTrigger);
    std::vector<BYTE> aEvent = MessagePacket(cEvent);
    // 52 fixed bytes, then the text lengths: 0 for the object's empty name, 5 for "first" and 6
    // for "second", so 66 with the header.
    EXPECT_EQ(aEvent.size(), 3u + 52 + 0 + 5 + 6);
    CMessageAddTrigger cEventReceived;
    ASSERT_TRUE(ReadMessage(cEventReceived, aEvent));
    const CAITrigger& t = cEventReceived.m_trigger;
    EXPECT_EQ(t.m_nId, 47);
    EXPECT_EQ(t.m_nParam1, -5);
    EXPECT_EQ(t.m_dwFlags, 0x11u);
    EXPECT_EQ(t.m_nParam2, 6);
    EXPECT_EQ(t.m_nParam3, -7);
    EXPECT_STREQ(t.m_sParam1, "first");
    EXPECT_STREQ(t.m_sParam2, "second");
    ExpectSameSpecifier(t.m_object, cTrigger.m_object);

    CMessageSetVariable cVariable(pTarget->GetId(), pTarget->GetId(), "MYAREA", "DOORWOKE", -12, 1);
    std::vector<BYTE> aVariable = MessagePacket(cVariable);
    // 17 fixed bytes, 8 of which are the target's address, then the letters of "DOORWOKE" (8) and
    // "MYAREA" (6): 34 with the header.
    EXPECT_EQ(aVariable.size(), 3u + 17 + 8 + 6);
    CMessageSetVariable cVariableReceived;
    ASSERT_TRUE(ReadMessage(cVariableReceived, aVariable));
    EXPECT_STREQ(cVariableReceived.m_sScope, "MYAREA");
    EXPECT_STREQ(cVariableReceived.m_sName, "DOORWOKE");
    EXPECT_EQ(cVariableReceived.m_nValue, -12);
    EXPECT_EQ(cVariableReceived.m_bAdd, 1);

    CMessageSetRatingBase cReaction(pTarget->GetId(), pTarget->GetId(), 300);
    std::vector<BYTE> aReaction = MessagePacket(cReaction);
    // The address takes 8 bytes and the value 4. The value travels in full although running the
    // message keeps just its low byte.
    EXPECT_EQ(aReaction.size(), 3u + 12);
    CMessageSetRatingBase cReactionReceived;
    ASSERT_TRUE(ReadMessage(cReactionReceived, aReaction));
    // 300 and not 44: the cut to a byte belongs to Run, not to the reader.
    EXPECT_EQ(cReactionReceived.m_nValue, 300);
}

// Builds an effect of opcode 12 with a different value in nearly every field, sends it and
// compares field by field. The same packet is then patched at its opcode to reach two special
// cases of the reader: a class that reads two words differently, and an opcode that has no effect.
TEST_F(ScriptMessagesTest, AnEffectTravelsAsItsEntryPointsAndSource) {
    CGameSprite* pTarget = MappedCreature();
    CGameSprite* pSource = MappedCreature();
    ITEM_EFFECT cDamage;
    // The entry is zeroed before ClearItemEffect fills it in, so that no byte of it is left
    // undefined when the effect is made from it.
    memset(static_cast<void*>(&cDamage), 0, sizeof(cDamage));
    CGameEffect::ClearItemEffect(&cDamage, 12);
    // The effect is made by its opcode, as the reader makes it, and not as a plain CGameEffect,
    // because the class decides how some of the words are understood.
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cDamage, {-1, -1}, -1, {-1, -1});
    ASSERT_NE(pEffect, nullptr);
    pEffect->m_targetType = 2;
    pEffect->m_spellLevel = 3;
    pEffect->m_effectAmount = -4;
    pEffect->m_dwFlags = 0x100;
    pEffect->m_durationType = 1;
    pEffect->m_flags = 2;  // no magic-resistance roll at the receiver
    pEffect->m_duration = 60;
    pEffect->m_probabilityUpper = 90;
    pEffect->m_probabilityLower = 10;
    pEffect->m_res = CResRef("SPWI112");
    pEffect->m_sourceRes = CResRef("WAND01");
    pEffect->m_numDice = 2;
    pEffect->m_diceSize = 6;
    pEffect->m_savingThrow = 4;
    pEffect->m_saveMod = -2;
    pEffect->m_special = 77;
    pEffect->m_source = {10, 20};
    pEffect->m_target = {30, 40};
    pEffect->m_sourceId = pSource->GetId();
    // The message takes the effect over and frees it unless Run hands it on, so the test does not
    // delete pEffect.
    CMessageAddEffect cSent(pEffect, pSource->GetId(), pTarget->GetId());
    std::vector<BYTE> aPacket = MessagePacket(cSent);
    // The body has one size whatever it holds; names of seven and six letters do not change it.
    // This is also how the length test below recognises an effect.
    ASSERT_EQ(aPacket.size(), 3u + CMessageAddEffect::BODY_SIZE);
    CMessageAddEffect cReceived;
    ASSERT_TRUE(ReadMessage(cReceived, aPacket));
    // A reference into the effect that cReceived owns: it is valid as long as cReceived lives and
    // is not run.
    const CGameEffect& e = *cReceived.m_pEffect;
    EXPECT_EQ(cReceived.m_targetId, pTarget->GetId());
    EXPECT_EQ(e.m_effectId, 12u);
    EXPECT_EQ(e.m_targetType, 2u);
    EXPECT_EQ(e.m_spellLevel, 3u);
    EXPECT_EQ(e.m_effectAmount, -4);
    EXPECT_EQ(e.m_dwFlags, 0x100);
    EXPECT_EQ(e.m_durationType, 1u);
    EXPECT_EQ(e.m_flags, 2u) << "the resistance flags survive the trip";
    EXPECT_EQ(e.m_duration, 60u);
    EXPECT_EQ(e.m_probabilityUpper, 90);
    EXPECT_EQ(e.m_probabilityLower, 10);
    EXPECT_STREQ(e.m_res.GetResRefString(), "SPWI112");
    EXPECT_STREQ(e.m_sourceRes.GetResRefString(), "WAND01");
    EXPECT_EQ(e.m_numDice, 2);
    EXPECT_EQ(e.m_diceSize, 6);
    EXPECT_EQ(e.m_savingThrow, 4u);
    EXPECT_EQ(e.m_saveMod, -2);
    EXPECT_EQ(e.m_special, 77);
    EXPECT_EQ(e.m_source.y, 20);
    EXPECT_EQ(e.m_target.x, 30);
    EXPECT_EQ(e.m_sourceId, pSource->GetId());
    EXPECT_EQ(MessagePacket(cReceived), aPacket);

    // An effect without a source must be sendable and come back as -1, not be refused because -1
    // resolves to no object.
    cReceived.m_pEffect->m_sourceId = -1;
    CMessageAddEffect cNoSource;
    ASSERT_TRUE(ReadMessage(cNoSource, MessagePacket(cReceived)));
    EXPECT_EQ(cNoSource.m_pEffect->m_sourceId, -1);

    // An opcode whose class reads the two words as the target's level range
    // sends that range, and it arrives as the range again.
    aPacket[3 + 8] = 0;  // the opcode's low byte: armour class
    // The opcode starts at packet offset 11, behind the header and the address. It was 12, so
    // changing its low byte to 0 gives opcode 0 while all other bytes stay as they were.
    CMessageAddEffect cLevels;
    ASSERT_TRUE(ReadMessage(cLevels, aPacket));
    // The two words sent as dice, 2 and 6, are now read as the maximum and the minimum level.
    EXPECT_EQ(cLevels.m_pEffect->m_maxLevel, 2u);
    EXPECT_EQ(cLevels.m_pEffect->m_minLevel, 6u);
    // The dice stay 0: the words go to one meaning or the other, never to both.
    EXPECT_EQ(cLevels.m_pEffect->m_numDice, 0);
    // The writer has to pick the same meaning as the reader, or the range would be sent as two
    // zeros.
    EXPECT_EQ(MessagePacket(cLevels), aPacket);

    // An opcode without an effect is dropped, not made into one.
    aPacket[3 + 8] = 61;
    CMessageAddEffect cNone;
    EXPECT_FALSE(ReadMessage(cNone, aPacket));
    // A refused body leaves no half-made effect behind; the message must still be destructible.
    EXPECT_EQ(cNone.m_pEffect, nullptr);
}

TEST_F(ScriptMessagesTest, ATextLineTravelsWithItsNameColoursAndMarker) {
    // Name, text and the two colours all differ, so a reader that takes them in another order is
    // caught. The marker -1 checks that its sign is kept.
    CGameSprite* pTarget = MappedCreature();
    CMessageDisplayText cSent(pTarget->GetId(), pTarget->GetId(), "Wolf", "Saved against death : 17", 0xBED7D7,
                              0x123456, -1, 1);
    std::vector<BYTE> aPacket = MessagePacket(cSent);
    CMessageDisplayText cReceived;
    ASSERT_TRUE(ReadMessage(cReceived, aPacket));
    EXPECT_EQ(cReceived.m_targetId, pTarget->GetId());
    EXPECT_EQ(cReceived.m_sName, CString("Wolf"));
    EXPECT_EQ(cReceived.m_sText, CString("Saved against death : 17"));
    EXPECT_EQ(cReceived.m_nNameColor, 0xBED7D7u);
    EXPECT_EQ(cReceived.m_nTextColor, 0x123456u);
    EXPECT_EQ(cReceived.m_nMarker, -1);
    EXPECT_EQ(cReceived.m_nFlag, 1);
    EXPECT_EQ(MessagePacket(cReceived), aPacket);

    // Short, long, and a text longer than the body: dropped.
    for (size_t nCut : {aPacket.size() - 1, size_t(3 + 8 + 1), size_t(3)}) {
        // The three cuts lose the last byte, leave a single byte of the 16-bit length at offset
        // 11, and leave the bare header without an address.
        CMessageDisplayText cShort;
        EXPECT_FALSE(ReadMessage(cShort, std::vector<BYTE>(aPacket.begin(), aPacket.begin() + nCut))) << nCut;
    }
    std::vector<BYTE> aLong = aPacket;
    // One surplus byte is enough to refuse the packet: a reader must end exactly where the body
    // ends.
    aLong.push_back(0);
    CMessageDisplayText cLong;
    EXPECT_FALSE(ReadMessage(cLong, aLong));
    std::vector<BYTE> aLying = aPacket;
    // The length at offsets 11 and 12 becomes 0xFFFF, so it claims 65535 characters in a body that
    // has a few dozen.
    aLying[3 + 8] = 0xFF;
    aLying[3 + 8 + 1] = 0xFF;
    CMessageDisplayText cLying;
    EXPECT_FALSE(ReadMessage(cLying, aLying));
}

// A message whose target can no longer be resolved writes no body at all. The packet is then the 3
// header bytes alone, which is what a caller can test for.
TEST_F(ScriptMessagesTest, NothingIsSentForATargetThatIsGone) {
    CGameAIBase* pGone = Scripted();
    // The id is taken before the object is removed, as pGone is not used again after that.
    const LONG nGone = pGone->GetId();
    pGone->RemoveFromArea();
    std::vector<std::unique_ptr<CMessage>> aMessages;
    aMessages.emplace_back(new CMessageAddAction(Own(7), nGone, nGone));
    aMessages.emplace_back(new CMessageInsertResponse(CAIResponse(), 0, 0, nGone, nGone));
    aMessages.emplace_back(new CMessageSetTriggerObject(CAIObjectType(), 2, nGone, nGone));
    aMessages.emplace_back(new CMessageSetLastAttacker(nGone, nGone, CAIObjectType()));
    aMessages.emplace_back(new CMessageAddTrigger(nGone, nGone, CAITrigger(2, 0)));
    aMessages.emplace_back(new CMessageSetVariable(nGone, nGone, "GLOBAL", "X", 1, 0));
    aMessages.emplace_back(new CMessageSetRatingBase(nGone, nGone, 1));
    // Two cases for an effect: one that exists but has no target, and a null effect. Both give an
    // empty body, and the null must also survive the message's destructor.
    aMessages.emplace_back(new CMessageAddEffect(new CGameEffect(), nGone, nGone));
    aMessages.emplace_back(new CMessageAddEffect(nullptr, nGone, nGone));
    // The size is checked and not a return value, so a writer that stops halfway and leaves an
    // address in the buffer fails too.
    for (auto& p : aMessages) EXPECT_EQ(MessagePacket(*p).size(), 3u) << static_cast<int>(p->GetMsgSubType());
}

TEST_F(ScriptMessagesTest, BaseActionMessagesTravelWhole) {
    CFakeScripted* pTarget = MappedScripted();
    const LONG nId = pTarget->GetId();
    // The flags have their top bit set and one count is negative, which covers both the unsigned
    // and the signed fields.
    CMessageTrapStatus c62(nId, nId, 0x80000104, -2, 3);
    CMessageTrapStatus r62;
    ASSERT_TRUE(ReadMessage(r62, MessagePacket(c62)));
    EXPECT_EQ(r62.m_targetId, nId);
    EXPECT_EQ(r62.m_dwFlags, 0x80000104u);
    EXPECT_EQ(r62.m_nTrapDetected, -2);
    EXPECT_EQ(r62.m_nTrapped, 3);
    // After the address and the flags: trap activated, then trap detected.
    const std::vector<BYTE> a62 = MessagePacket(c62);
    // 3 header bytes, 8 of address, 4 of flags and two 16-bit numbers: 19.
    ASSERT_EQ(a62.size(), 19u);
    // Low byte first: 3 is 03 00 and -2 is FE FF. The wire order is the reverse of the
    // constructor's, which takes trap detected (-2) first, so a round trip alone would not show
    // both sides swapped.
    EXPECT_EQ(AsHex(std::vector<BYTE>(a62.begin() + 15, a62.end())), "0300FEFF");
    CMessageSetObjectFlags c63(nId, nId, 0xFFFFFFFE);
    CMessageSetObjectFlags r63;
    ASSERT_TRUE(ReadMessage(r63, MessagePacket(c63)));
    EXPECT_EQ(r63.m_dwFlags, 0xFFFFFFFEu);
    // A default action, whose id is 0; an id of 0 is therefore a valid action and must not be
    // taken for a missing one.
    CAIAction cStop;
    cStop.m_nParam2 = -1;
    cStop.m_ptParam = {-1, -1};
    CMessageInsertAction c0(cStop, nId, nId);
    CMessageInsertAction r0;
    ASSERT_TRUE(ReadMessage(r0, MessagePacket(c0)));
    EXPECT_EQ(r0.m_action.m_nId, 0);
    EXPECT_EQ(r0.m_action.m_nParam2, -1);
    EXPECT_EQ(r0.m_action.m_ptParam.y, -1);
    // Points off the area's top or left edge keep their sign.
    for (const POINT& pt : {POINT{0, 0}, POINT{-1, 7}, POINT{0x7FFFFFFF, -0x7FFFFFFF - 1}}) {
        // The third point holds the largest and the smallest 32-bit value, so both coordinates
        // must travel in full width.
        CMessageSpawnNow c76(nId, nId, pt);
        CMessageSpawnNow r76;
        ASSERT_TRUE(ReadMessage(r76, MessagePacket(c76)));
        EXPECT_EQ(r76.m_ptPosition.x, pt.x);
        EXPECT_EQ(r76.m_ptPosition.y, pt.y);
    }
    for (const char* szArea : {"AR0200", "", "AR0200XY"}) {
        // The names cover a usual one, the empty one and one of exactly eight letters, the longest
        // a resource name can be.
        CMessageMoveToArea c72(nId, nId, szArea, POINT{-3, 0x7FFFFFFF});
        CMessageMoveToArea r72;
        ASSERT_TRUE(ReadMessage(r72, MessagePacket(c72)));
        EXPECT_STREQ(r72.m_sArea, szArea);
        EXPECT_EQ(r72.m_ptDest.x, -3);
        EXPECT_EQ(r72.m_ptDest.y, 0x7FFFFFFF);
    }
    // An area is named by a resource name: a longer one is not sent.
    CMessageMoveToArea cLonger(nId, nId, "A LONGER AREA NAME", POINT{-3, 0x7FFFFFFF});
    // The name has 18 characters. It is not cut to eight, which could name another area; the
    // message goes out without a body.
    EXPECT_EQ(MessagePacket(cLonger).size(), 3u) << "a name past eight letters";
    // 255 is in the list because these bytes must arrive as they were sent and not be turned into
    // 0 or 1.
    for (BYTE nValue : {0, 1, 255}) {
        CMessageRequestScriptPass c43(nId, nId, nValue);
        CMessageRequestScriptPass r43;
        ASSERT_TRUE(ReadMessage(r43, MessagePacket(c43)));
        EXPECT_EQ(r43.m_bForce, nValue);
        CMessageSetScriptsOff c45(nId, nId, nValue);
        CMessageSetScriptsOff r45;
        ASSERT_TRUE(ReadMessage(r45, MessagePacket(c45)));
        EXPECT_EQ(r45.m_bOff, nValue);
        CMessageSetSpawnActive c75(nId, nId, nValue);
        CMessageSetSpawnActive r75;
        ASSERT_TRUE(ReadMessage(r75, MessagePacket(c75)));
        EXPECT_EQ(r75.m_bEnable, nValue);
        CMessageSetStaticActive c77(nId, nId, nValue);
        CMessageSetStaticActive r77;
        ASSERT_TRUE(ReadMessage(r77, MessagePacket(c77)));
        EXPECT_EQ(r77.m_bPlay, nValue);
    }
}

// ---- Malformed bodies ----

class MalformedScriptMessagesTest : public ScriptMessagesTest {
protected:
    // One well-formed packet of each kind, and a maker of an empty receiver.
    typedef SMessageKind SKind;
    // The packets are copied out as bytes, so the messages and the action they are built from may
    // end with this method. What must live on is the target, which is mapped anew at each call.
    // The name of an entry is more than a label: the tests below look up string offsets and
    // exceptions by it.
    std::vector<SKind> Kinds() {
        CFakeScripted* pTarget = MappedScripted();
        CAIAction cAction(61, Specifier("Gate", pTarget->GetId(), {1}), 7, 8, 9);
        cAction.m_sParam1 = "one";
        CAIResponse cResponse;
        cResponse.AddAction(cAction);
        // The trigger's object is no object (-1), so this packet is refused for its target alone
        // once the address is spoiled.
        CAITrigger cTrigger(6, Specifier("Who", -1, {}), 3);
        cTrigger.m_sParam1 = "s";
        CMessageAddAction c27(cAction, pTarget->GetId(), pTarget->GetId());
        CMessageInsertResponse c28(cResponse, 1, 1, pTarget->GetId(), pTarget->GetId());
        CMessageSetTriggerObject c47(Specifier("Last", pTarget->GetId(), {}), 7, pTarget->GetId(), pTarget->GetId());
        CMessageSetLastAttacker c46(pTarget->GetId(), pTarget->GetId(), Specifier("Hitter", pTarget->GetId(), {}));
        CMessageAddTrigger c52(pTarget->GetId(), pTarget->GetId(), cTrigger);
        CMessageSetVariable c53(pTarget->GetId(), pTarget->GetId(), "GLOBAL", "NAME", 5, 0);
        CMessageSetRatingBase c64(pTarget->GetId(), pTarget->GetId(), 9);
        // A plain effect is enough here, as the entry only has to be well formed; the message
        // frees it.
        CMessageAddEffect c1(new CGameEffect(), pTarget->GetId(), pTarget->GetId());
        const LONG nId = pTarget->GetId();
        CMessageInsertAction c0(cAction, nId, nId);
        CMessageClearActions c5(nId, nId);
        CMessageRequestScriptPass c43(nId, nId, 1);
        CMessageSetScriptsOff c45(nId, nId, 1);
        CMessageTrapStatus c62(nId, nId, 0x104, 2, 3);
        CMessageSetObjectFlags c63(nId, nId, 0x83);
        CMessageSetSpawnActive c75(nId, nId, 1);
        CMessageSpawnNow c76(nId, nId, POINT{-5, 600});
        CMessageSetStaticActive c77(nId, nId, 0);
        CMessageMoveToArea c72(nId, nId, "AR0200", POINT{40, 50});
        CMessageResetColors c10(nId, nId);
        CMessageClearPath c20(nId, nId);
        CMessageSetUpdateMask c38(nId, nId, 3);
        CMessageSetDirectionToward c41(nId, nId, POINT{-7, 300});
        CMessageSetDialogCount c48(nId, nId, 4);
        CMessageSetSequence c50(nId, nId, 7);
        CMessageSetOverlay c67(nId, nId, 22, 1);
        CMessageSetDialog c68(nId, nId, CResRef("MULTIG"));
        CMessageSetRecordedAction c71(nId, nId, 137);
        CMessageSetActionFlag c107(nId, nId, 1);
        // The maker of an entry must build the class whose packet stands beside it, since a
        // mismatch would make a refusal meaningless. A new kind with a string also needs its
        // offset in the length test.
        return {
            {"C/10", MessagePacket(c10), [] { return new CMessageResetColors(); }},
            {"C/20", MessagePacket(c20), [] { return new CMessageClearPath(); }},
            {"C/38", MessagePacket(c38), [] { return new CMessageSetUpdateMask(); }},
            {"C/41", MessagePacket(c41), [] { return new CMessageSetDirectionToward(); }},
            {"C/48", MessagePacket(c48), [] { return new CMessageSetDialogCount(); }},
            {"C/50", MessagePacket(c50), [] { return new CMessageSetSequence(); }},
            {"C/67", MessagePacket(c67), [] { return new CMessageSetOverlay(); }},
            {"C/68", MessagePacket(c68), [] { return new CMessageSetDialog(); }},
            {"C/71", MessagePacket(c71), [] { return new CMessageSetRecordedAction(); }},
            {"C/107", MessagePacket(c107), [] { return new CMessageSetActionFlag(); }},
            {"C/0", MessagePacket(c0), [] { return new CMessageInsertAction(); }},
            {"C/5", MessagePacket(c5), [] { return new CMessageClearActions(); }},
            {"C/43", MessagePacket(c43), [] { return new CMessageRequestScriptPass(); }},
            {"C/45", MessagePacket(c45), [] { return new CMessageSetScriptsOff(); }},
            {"C/62", MessagePacket(c62), [] { return new CMessageTrapStatus(); }},
            {"C/63", MessagePacket(c63), [] { return new CMessageSetObjectFlags(); }},
            {"C/75", MessagePacket(c75), [] { return new CMessageSetSpawnActive(); }},
            {"C/76", MessagePacket(c76), [] { return new CMessageSpawnNow(); }},
            {"C/77", MessagePacket(c77), [] { return new CMessageSetStaticActive(); }},
            {"C/72", MessagePacket(c72), [] { return new CMessageMoveToArea(); }},
            {"C/27", MessagePacket(c27), [] { return new CMessageAddAction(); }},
            {"C/28", MessagePacket(c28), [] { return new CMessageInsertResponse(); }},
            {"C/46", MessagePacket(c46), [] { return new CMessageSetLastAttacker(); }},
            {"C/47", MessagePacket(c47), [] { return new CMessageSetTriggerObject(); }},
            {"C/52", MessagePacket(c52), [] { return new CMessageAddTrigger(); }},
            {"C/53", MessagePacket(c53), [] { return new CMessageSetVariable(); }},
            {"C/64", MessagePacket(c64), [] { return new CMessageSetRatingBase(); }},
            {"C/1", MessagePacket(c1), [] { return new CMessageAddEffect(); }},
        };
    }
};

TEST_F(MalformedScriptMessagesTest, ShortBodiesAndLeftOverBytesAreRefused) {
    for (const SKind& k : Kinds()) {
        ExpectOnlyTheWholeBodyRead(k);
        // A fatal failure inside the helper returns from the helper alone. This check ends the
        // loop, so that one broken kind does not bury the log under the others.
        if (HasFatalFailure()) return;
    }
}

TEST_F(MalformedScriptMessagesTest, LengthsAreCheckedAgainstTheBody) {
    for (const SKind& k : Kinds()) {
        if (k.aPacket.size() == 3u + CMessageAddEffect::BODY_SIZE) continue;  // no lengths in an effect
        // Every 16-bit field that could be a length, made to claim more than
        // the body holds: the reader must refuse it rather than read on.
        for (size_t nAt = 3 + 8; nAt + 1 < k.aPacket.size(); nAt++) {
            // The pair of bytes moves on one byte at a time from offset 11, the first behind the
            // address, so a length is hit at whatever offset it lies.
            std::vector<BYTE> aLying = k.aPacket;
            aLying[nAt] = 0xFF;
            aLying[nAt + 1] = 0xFF;
            std::unique_ptr<CMessage> p(k.fnMake());
            // The result is not checked, because many of these pairs are plain values for which
            // 0xFFFF is allowed. What counts is that no read goes past the buffer.
            p->Unmarshal(aLying.data(), static_cast<DWORD>(aLying.size()));  // the sanitizers watch the reads
        }
        // The first string of each body claims 0xFFFF characters.
        std::vector<BYTE> aLying = k.aPacket;
        const std::string sName = k.szName;
        // Where the first 16-bit string length lies: 11 is right behind the address, 13 follows
        // the two bytes of an action's id, 17 follows six bytes of a trigger, and 31 is 3 + 26 +
        // 2, the id of the first action in a response. 0 leaves the kind to the sweep above.
        const size_t nFirstLength = sName == "C/27" || sName == "C/0"    ? 13
                                    : sName == "C/28"                    ? 31
                                    : sName == "C/52"                    ? 17
                                    : sName == "C/47" || sName == "C/53" ? 11
                                    : sName == "C/72"                    ? 11
                                                                         : 0;
        if (nFirstLength == 0) continue;
        aLying[nFirstLength] = 0xFF;
        aLying[nFirstLength + 1] = 0xFF;
        // Here a refusal is required: 65535 characters cannot fit in any of these bodies.
        EXPECT_FALSE(Accepts(k, aLying)) << k.szName;
    }
}

TEST_F(MalformedScriptMessagesTest, AnOverlayPastTheKindsOrADialogNamePastEightLettersIsRefused) {
    const LONG nId = MappedScripted()->GetId();
    CMessageSetOverlay cOverlay(nId, nId, 22, 1);
    std::vector<BYTE> aOverlay = MessagePacket(cOverlay);
    // KIND_COUNT is the first value past the last kind, so this is the tightest case the reader
    // has to refuse.
    aOverlay[11] = CMessageSetOverlay::KIND_COUNT;
    CMessageSetOverlay cOverlayRead;
    EXPECT_FALSE(ReadMessage(cOverlayRead, aOverlay));
    CMessageSetDialog cDialog(nId, nId, CResRef("MULTIG"));
    std::vector<BYTE> aDialog = MessagePacket(cDialog);
    // A dialog name is counted by a single byte, unlike the strings of an action. The assertion
    // keeps the patches below honest if the layout moves.
    ASSERT_EQ(aDialog[11], 6);
    // Six letters and three more are nine, so length and body agree. The refusal can then come
    // from the limit of eight letters alone.
    aDialog[11] = 9;
    aDialog.insert(aDialog.end(), {'A', 'B', 'C'});
    CMessageSetDialog cDialogRead;
    EXPECT_FALSE(ReadMessage(cDialogRead, aDialog)) << "nine letters are no resource name";
    // Counter-check: with eight letters and one byte fewer the same packet is read, which proves
    // that the ninth letter was the reason before.
    aDialog[11] = 8;
    aDialog.pop_back();
    ASSERT_TRUE(ReadMessage(cDialogRead, aDialog));
    EXPECT_STREQ(cDialogRead.m_cDialog.GetResRefString(), "MULTIGAB");
}

TEST_F(MalformedScriptMessagesTest, ObjectsNotMappedHereAreRefused) {
    for (const SKind& k : Kinds()) {
        // A copy is spoiled, one kind at a time, so the rest of the packet stays well formed and
        // just the address can be the cause of a refusal.
        std::vector<BYTE> aUnknownTarget = k.aPacket;
        aUnknownTarget[3] = 99;  // another player
        // A variable still changes the global table without its target.
        EXPECT_EQ(Accepts(k, aUnknownTarget), std::string(k.szName) == "C/53") << k.szName;
    }
    CFakeScripted* pTarget = MappedScripted();
    // The object must not be mapped for the action's own specifiers, but the message still needs a
    // mapped target; otherwise it would write no body.
    CMessageAddAction cNone(CAIAction(7, Specifier("", -1, {}), 0, 0, 0), pTarget->GetId(), pTarget->GetId());
    std::vector<BYTE> aNone = MessagePacket(cNone);
    CMessageAddAction cRead;
    ASSERT_TRUE(ReadMessage(cRead, aNone)) << "the pair (0, -1) is no object";
    EXPECT_EQ(cRead.m_action.m_target.m_nInstance, -1);
    // The actor's instance pair, right after the target's address, the id,
    // the actor's empty name and seven type bytes.
    std::vector<BYTE> aUnmapped = aNone;
    // Offset 22. The pair is two 32-bit values, the player at 22 and the object's id at 26.
    const size_t nActorPair = 3 + 8 + 2 + 2 + 7;
    // The low byte of -1. If the layout changes, this fails first instead of the test patching
    // some unrelated byte.
    ASSERT_EQ(aUnmapped[nActorPair + 4], 0xFF);
    // Player 4 and, with the next line, the id 0xFFFFFF34: a pair that is neither the agreed (0,
    // -1) nor an object mapped here. Reading it as none would hide a broken reference, so the
    // whole message is refused.
    aUnmapped[nActorPair] = 4;
    aUnmapped[nActorPair + 4] = 0x34;
    EXPECT_FALSE(ReadMessage(cRead, aUnmapped)) << "a pair that is no object of this machine";
}

// ---- Runs ----

TEST_F(ScriptMessagesTest, AnActionJoinsAScriptedObjectsQueueAndIsPending) {
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    pDoor->m_pendingTriggers.DeleteAll();
    CAIAction c = Own(7);
    c.m_dwFlags = CGameAIBase::ACTION_FLAG_FORWARDED;
    // An action is queued beforehand, so that the result {83, 7} shows the new one going to the
    // end and not to the front.
    pDoor->AddAction(Own(83));
    CMessageAddAction(c, pDoor->GetId(), pDoor->GetId()).Run();
    EXPECT_EQ(QueueIds(pDoor), (std::vector<SHORT>{83, 7}));
    EXPECT_EQ(pDoor->m_actionQueue.GetTail()->m_dwFlags, CGameAIBase::ACTION_FLAG_FORWARDED)
        << "run where it was posted, the mark stays";
    // The new action also asks the object to look at its queue, which it might otherwise leave
    // until the current action ends.
    EXPECT_EQ(pDoor->m_bInterruptPending, 1);

    // A plain CGameObject has no action queue. Run has to look at the object's type before it
    // treats the target as a CGameAIBase.
    CGameObject* pStatic = Make<CGameObject>();
    pStatic->m_objectType = CGameObject::TYPE_STATIC;
    CMessageAddAction(c, pStatic->GetId(), pStatic->GetId()).Run();  // nothing to do
    // An id of -1 finds no object; Run must return without touching anything.
    CMessageAddAction(c, -1, -1).Run();
}

TEST_F(ScriptMessagesTest, AResponseIsInsertedWithItsFlags) {
    CFakeScripted* p = Scripted();
    p->AddAction(Own(83));
    CAIResponse cEmpty;
    cEmpty.m_nResponseIndex = 1;
    cEmpty.m_nBlockIndex = 2;
    cEmpty.m_nScriptSlot = 3;
    // The two numbers are skip-if-running and clear-first, in that order. Here the queue is
    // cleared and an empty response is put in, which leaves nothing to run.
    CMessageInsertResponse(cEmpty, 0, 1, p->GetId(), p->GetId()).Run();
    EXPECT_TRUE(p->m_actionQueue.IsEmpty()) << "cleared first";
    EXPECT_EQ(p->m_nCurrBlock, 2) << "an empty response still sets its numbers";
    EXPECT_EQ(p->m_bInterruptPending, 1);
    // Block 2 and slot 3 are the numbers the empty response has just left in the object. The
    // response index is not set, because block and slot alone decide whether a response counts as
    // running.
    CAIResponse cOne;
    cOne.AddAction(Own(7));
    cOne.m_nBlockIndex = 2;
    cOne.m_nScriptSlot = 3;
    CMessageInsertResponse(cOne, 1, 0, p->GetId(), p->GetId()).Run();
    EXPECT_TRUE(p->m_actionQueue.IsEmpty()) << "the same block and slot is running";
    // The same response without the skip flag is inserted although its block and slot are still
    // the current ones.
    CMessageInsertResponse(cOne, 0, 0, p->GetId(), p->GetId()).Run();
    EXPECT_EQ(QueueIds(p), (std::vector<SHORT>{7}));
}

TEST_F(ScriptMessagesTest, OnlyACreatureRemembersItsLastAttacker) {
    CFakeScripted* pCreature = Scripted(CGameObject::TYPE_SPRITE);
    // Both are the same CFakeScripted class and differ by their object type alone, so the type is
    // what the message has to go by.
    CFakeScripted* pDoor = Scripted();
    for (CFakeScripted* p : {pCreature, pDoor}) {
        CMessageSetLastAttacker(p->GetId(), p->GetId(), CAIObjectType(9)).Run();
    }
    // Slot 0 is the last attacker; the event test below reaches the same slot with event 2.
    EXPECT_EQ(pCreature->GetLastObject(0)->m_nEA, 9);
    EXPECT_NE(pDoor->GetLastObject(0)->m_nEA, 9);
}

TEST_F(ScriptMessagesTest, TheEventIdChoosesTheLastObject) {
    CFakeScripted* p = Scripted();
    const struct {
        // Event id and the slot it must fill. 99 and 0 have no slot of their own and fall back to
        // 7.
        SHORT nEvent;
        int nSlot;
    } aCases[] = {{2, 0}, {3, 6}, {6, 1}, {7, 9}, {32, 5}, {47, 10}, {16412, 8}, {99, 7}, {0, 7}};
    // The value goes up with each case, so one left by an earlier case cannot pass for a new one.
    // Slot 7 is filled twice: with 8 for event 99 and with 9 for event 0.
    BYTE nEA = 1;
    for (const auto& c : aCases) {
        CMessageSetTriggerObject(CAIObjectType(nEA), c.nEvent, p->GetId(), p->GetId()).Run();
        EXPECT_EQ(p->GetLastObject(c.nSlot)->m_nEA, nEA) << c.nEvent;
        nEA++;
    }
}

TEST_F(ScriptMessagesTest, AnEventJoinsThePendingTriggers) {
    CFakeScripted* p = Scripted();
    // Emptied first, so that the count of 1 below can come from nothing but the message.
    p->m_pendingTriggers.DeleteAll();
    CMessageAddTrigger(p->GetId(), p->GetId(), CAITrigger(36, 4)).Run();
    ASSERT_EQ(p->m_pendingTriggers.GetCount(), 1);
    EXPECT_EQ(p->m_pendingTriggers.GetHead()->m_nParam1, 4);
}

TEST_F(ScriptMessagesTest, VariablesAreSetOrAddedInTheirScope) {
    CGameArea* pHome = AddArea("AR0100");
    CGameArea* pOther = AddArea("AR0200");
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    // The door is placed in AR0100 because the scope MYAREA is found through the area of the
    // target.
    pDoor->AddToArea(pHome, {10, 10}, 0, CGameObject::LIST_BACK);
    CGameSprite* pCreature = Make<CGameSprite>();
    // Reads a variable, or -999 if it is missing. No case sets that value, so a missing variable
    // can be told from one that is 0. The names are looked up in capitals although the messages
    // spell some of them in mixed case.
    auto value = [](CVariableHash* pTable, const char* szName) {
        CVariable* p = pTable->FindKey(szName);
        return p == nullptr ? -999 : p->m_nValue;
    };
    const LONG nDoor = pDoor->GetId();
    // The last argument 1 asks to add, but there is no "COUNT" yet, so the result is 5 as if it
    // had been set.
    CMessageSetVariable(nDoor, nDoor, "GLOBAL", "Count", 5, 1).Run();
    EXPECT_EQ(value(Game().GetVariables(), "COUNT"), 5) << "a missing variable takes the value";
    // Now it exists: 5 + 2 = 7. The spelling differs from the line above, yet it is the same
    // variable.
    CMessageSetVariable(nDoor, nDoor, "GLOBAL", "COUNT", 2, 1).Run();
    EXPECT_EQ(value(Game().GetVariables(), "COUNT"), 7);
    // Any flag other than 1 sets the value: with 2 the result is 2, where adding would have given
    // 9.
    CMessageSetVariable(nDoor, nDoor, "GLOBAL", "COUNT", 2, 2).Run();
    EXPECT_EQ(value(Game().GetVariables(), "COUNT"), 2);
    // The global table belongs to the game and not to an object. This is why the reader lets C/53
    // through when its target is unknown, while it refuses the other kinds.
    CMessageSetVariable(-1, -1, "GLOBAL", "COUNT", 9, 0).Run();
    EXPECT_EQ(value(Game().GetVariables(), "COUNT"), 9) << "without a target too";

    CMessageSetVariable(nDoor, nDoor, "MYAREA", "Woke", 1, 0).Run();
    EXPECT_EQ(value(pHome->GetVariables(), "WOKE"), 1);
    // A named area is used even if the target stands in another: the door is in AR0100 and the
    // value lands in AR0200.
    CMessageSetVariable(nDoor, nDoor, "AR0200", "Woke", 3, 0).Run();
    EXPECT_EQ(value(pOther->GetVariables(), "WOKE"), 3);
    // AR0300 does not exist here. The message has to do nothing, neither fail nor put the value
    // into another table.
    CMessageSetVariable(nDoor, nDoor, "AR0300", "Woke", 4, 0).Run();
    CMessageSetVariable(-1, -1, "AR0200", "Woke", 8, 0).Run();
    EXPECT_EQ(value(pOther->GetVariables(), "WOKE"), 3) << "an area scope needs the target";
    CMessageSetVariable(nDoor, nDoor, "LOCALS", "Mine", 1, 0).Run();
    // The first id is the target and the second the caller, the reverse of CMessageAddAction. The
    // value 6 therefore lands on the creature and not on the door.
    CMessageSetVariable(pCreature->GetId(), nDoor, "LOCALS", "Mine", 6, 0).Run();
    EXPECT_EQ(value(pCreature->GetLocalVariables(), "MINE"), 6);
    // A local variable that cannot be stored must not spill into the global table or into the
    // area's.
    EXPECT_EQ(value(Game().GetVariables(), "MINE"), -999);
    EXPECT_EQ(value(pHome->GetVariables(), "MINE"), -999) << "a door has no locals";
}

TEST_F(ScriptMessagesTest, TheReactionBaseIsTheValuesLowByteOnACreature) {
    CGameSprite* pCreature = Make<CGameSprite>();
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    CMessageSetRatingBase(pCreature->GetId(), pCreature->GetId(), 300).Run();
    CMessageSetRatingBase(pDoor->GetId(), pDoor->GetId(), 300).Run();
    // 300 - 256 = 44, the low byte. The door below still reads 10, so the message did not reach
    // it.
    EXPECT_EQ(pCreature->m_nReactionBase, 44);
    EXPECT_EQ(pDoor->m_nReactionBase, 10);
}

TEST_F(ScriptMessagesTest, CreatureStateMessagesChangeACreatureAndNothingElse) {
    CGameSprite* p = Make<CGameSprite>();
    const LONG n = p->GetId();
    // The path is allocated on the heap because the creature owns it: CMessageClearPath has to
    // drop it and leave a null pointer.
    p->m_pPath = new LONG[3]{1, 2, 3};
    p->m_nPath = 3;
    CMessageSetSequence(n, n, 7).Run();
    CMessageSetUpdateMask(n, n, 3).Run();
    CMessageSetDialogCount(n, n, 4).Run();
    CMessageSetDialog(n, n, CResRef("MULTIG")).Run();
    CMessageSetRecordedAction(n, n, 137).Run();
    CMessageSetActionFlag(n, n, 1).Run();
    CMessageSetOverlay(n, n, 12, 1).Run();
    // A point 100 to the left at the same height gives a direction that is plainly along -x, with
    // no rounding between two facings.
    CMessageSetDirectionToward(n, n, POINT{p->m_pos.x - 100, p->m_pos.y}).Run();
    CMessageClearPath(n, n).Run();
    EXPECT_EQ(p->m_nSequence, 7);
    EXPECT_EQ(p->m_AIUpdateMask, 3);
    EXPECT_EQ(p->m_nTimesTalkedTo, 4);
    EXPECT_STREQ(p->m_dialog.GetResRefString(), "MULTIG");
    EXPECT_EQ(p->m_nReportedAction, 137);
    EXPECT_EQ(p->m_nActionSync, 1);
    EXPECT_EQ(p->GetDisplayState(12), 1) << "the sphere's overlay";
    EXPECT_EQ(p->m_nDirectionWanted, 4) << "facing 4 looks towards -x";
    EXPECT_EQ(p->m_pPath, nullptr);

    // The door is not a CGameSprite, so a missing type check would write to members that it does
    // not have. There is nothing to compare; the messages just have to run through.
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    const LONG d = pDoor->GetId();
    CMessageSetSequence(d, d, 7).Run();
    CMessageClearPath(d, d).Run();
    CMessageSetOverlay(d, d, 12, 1).Run();
    // The same without any object at all.
    CMessageSetSequence(-1, -1, 7).Run();
}

// An overlay's cells start again only when it is switched on from off: one
// switched on again keeps its place in its animation. The paired kinds
// start both cells; a kind past the last changes nothing.
TEST_F(ScriptMessagesTest, AnOverlaySwitchedOnFromOffStartsItsCellsAgain) {
    CGameSprite* p = Make<CGameSprite>();
    const LONG n = p->GetId();
    // The cells must be bound before they are used: the lambdas below follow their pointers.
    p->BindOverlayCells();
    // Which cells belong to the three kinds tried here, one from each overlay table; the paired
    // kind 21 has a front and a back cell. A kind not listed gives an empty list, for which
    // started() would answer true, so a new case needs its cells here.
    auto cells = [p](int nKind) {
        std::vector<CVidCell*> a;
        if (nKind == 12) a.push_back(p->m_overlaysSecond[3].m_pvc);
        if (nKind == 7) a.push_back(p->m_overlaysFirst[5].m_pvc);
        if (nKind == 21) a = {p->m_overlaysPaired[1].m_pvcFront, p->m_overlaysPaired[1].m_pvcBack};
        return a;
    };
    // Puts the cells at sequence 3 and frame 5, away from the 0 and 0 of a fresh start, so that a
    // restart can be seen.
    auto midway = [&](int nKind) {
        for (CVidCell* pCell : cells(nKind)) {
            pCell->m_nCurrentSequence = 3;
            pCell->m_nCurrentFrame = 5;
        }
    };
    // True when all cells of the kind are back at the start; with a paired kind, one cell left
    // behind is enough for false.
    auto started = [&](int nKind) {
        for (CVidCell* pCell : cells(nKind)) {
            if (pCell->m_nCurrentSequence != 0 || pCell->m_nCurrentFrame != 0) return false;
        }
        return true;
    };
    // The state before decides about the restart, not the new value. From 0 the cells start again
    // even if the value stays 0, as in {12, 0, 0}; from 1 they keep their place even when the
    // overlay is switched off, as in {12, 1, 0}.
    const struct {
        int nKind;
        BYTE nBefore;
        BYTE nValue;
        bool bStarted;
    } aCases[] = {
        {12, 0, 1, true}, {12, 1, 1, false}, {12, 1, 0, false}, {12, 0, 0, true},
        {7, 0, 1, true},  {7, 1, 1, false},  {21, 0, 1, true},  {21, 1, 1, false},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::to_string(c.nKind) + " from " + std::to_string(c.nBefore) + " to " +
                     std::to_string(c.nValue));
        // The state is set before the cells are moved. In the other order, anything
        // SetDisplayState did to the cells could be mistaken for the work of the message.
        p->SetDisplayState(c.nKind, c.nBefore);
        midway(c.nKind);
        CMessageSetOverlay(n, n, static_cast<BYTE>(c.nKind), c.nValue).Run();
        EXPECT_EQ(p->GetDisplayState(c.nKind), c.nValue);
        EXPECT_EQ(started(c.nKind), c.bStarted);
    }
    // The states of kinds 0 to 22, copied before the message runs. The loop above has left some of
    // them on, so they are compared with this copy and not with zero.
    const std::vector<BYTE> aBefore = [p] {
        std::vector<BYTE> a;
        for (int k = 0; k < 23; k++) a.push_back(p->GetDisplayState(k));
        return a;
    }();
    // 23 is the first kind past the last. The reader refuses it from a packet, but a message made
    // here goes straight to Run, which has to check it again.
    CMessageSetOverlay(n, n, 23, 1).Run();
    for (int k = 0; k < 23; k++) EXPECT_EQ(p->GetDisplayState(k), aBefore[static_cast<size_t>(k)]) << k;
}

TEST_F(ScriptMessagesTest, AnEffectGoesToTheTargetOrDiesWithTheMessage) {
    CGameSprite* pCreature = Make<CGameSprite>();
    {
        // Lasting, so that the creature keeps it once it has taken it.
        CGameEffect* pLasting = new CGameEffect();
        pLasting->m_durationType = CGameEffect::TIMING_PERMANENT;
        CMessageAddEffect cMessage(pLasting, pCreature->GetId(), pCreature->GetId());
        cMessage.Run();
        // Run clears the pointer when the creature takes the effect. Without that, the message's
        // destructor would free an effect that is still in the creature's list, and the count
        // after this block would read freed memory.
        EXPECT_EQ(cMessage.m_pEffect, nullptr) << "handed over";
    }
    EXPECT_EQ(pCreature->m_timedEffects.GetCount(), 1);
    // This one is never run, so the effect still belongs to the message and has to go with it; a
    // leak checker would report it otherwise.
    CMessageAddEffect cUnrun(new CGameEffect(), pCreature->GetId(), pCreature->GetId());  // freed unrun
}

TEST_F(ScriptMessagesTest, ACreatureTheGameKeepsMovesToTheNamedArea) {
    CGameArea* pHome = AddArea("AR0100");
    CGameArea* pOther = AddArea("AR0200");
    CGameSprite* pTraveller = Make<CGameSprite>();
    // This flag alone sets the traveller apart from pLocal: a creature the game keeps can leave
    // its area, one kept with its area cannot.
    pTraveller->m_bGlobal = TRUE;
    pTraveller->AddToArea(pHome, {10, 10}, 0, CGameObject::LIST_FRONT);
    CGameSprite* pLocal = Make<CGameSprite>();
    pLocal->AddToArea(pHome, {20, 20}, 0, CGameObject::LIST_FRONT);
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    pDoor->AddToArea(pHome, {30, 30}, 0, CGameObject::LIST_FRONT);
    auto move = [](CGameObject* p, const char* szArea, POINT pt) {
        CMessageMoveToArea(p->GetId(), p->GetId(), szArea, pt).Run();
    };

    // The area named is the one it is already in. It stays listed there and takes the position as
    // given: x is 50 and is not moved to the centre of a cell.
    move(pTraveller, "AR0100", {50, 60});
    EXPECT_EQ(pTraveller->m_pArea, pHome) << "within its own area it jumps";
    EXPECT_EQ(pTraveller->GetPos()->x, 50);
    move(pTraveller, "AR0200", {70, 80});
    EXPECT_EQ(pTraveller->m_pArea, pOther);
    EXPECT_EQ(pTraveller->GetPos()->y, 80);

    // An area that is not loaded takes it when it loads; a newer move
    // replaces one still waiting.
    move(pTraveller, "AR0300", {1, 2});
    // Neither area is loaded. The traveller leaves its old area at once and waits, and the second
    // move takes the place of the first, so one entry remains. With two entries it could be put
    // into both areas.
    move(pTraveller, "AR0400", {3, 4});
    EXPECT_EQ(pTraveller->m_pArea, nullptr);
    ASSERT_EQ(Game().m_lstTransitionQueue2.GetCount(), 1);
    CGameArea* pLate = AddArea("AR0400");
    // Adding the area does not bring the traveller in; the waiting list is asked to by this call.
    Game().m_lstTransitionQueue2.MoveWaitingToArea(pLate);
    EXPECT_EQ(pTraveller->m_pArea, pLate);
    // The point was {3, 4}. Its x lies in the first cell, which is 16 wide, so the centre is 8.
    EXPECT_EQ(pTraveller->GetPos()->x, 8) << "the centre of the point's cell";
    EXPECT_TRUE(Game().m_lstTransitionQueue2.IsEmpty());

    move(pLocal, "AR0200", {5, 5});
    EXPECT_EQ(pLocal->m_pArea, pHome) << "a creature kept with its area stays there";
    move(pDoor, "AR0200", {5, 5});
    EXPECT_EQ(pDoor->m_pArea, pHome) << "only creatures travel";
    // A move without a creature has nothing to place and must not leave an entry waiting for a
    // null object.
    CMessageMoveToArea(-1, -1, "AR0200", POINT{5, 5}).Run();
}

}  // namespace

namespace {

// Every message class of the base actions answers its identity, even
// empty, and a received subtype builds that class again.
TEST(BaseActionMessageIdentityTest, EachClassAnswersItsTypeSubtypeAndWhereItRuns) {
    // A maker instead of a ready message, so that each object is built and freed within its own
    // turn of the loop.
    struct SCase {
        std::function<CMessage*()> fnMake;
        BYTE nSubType;
        SHORT nCommType;
    } aCases[] = {
        {[] { return new CMessageInsertAction(); }, 0, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageAddItem(); }, 2, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageClearActions(); }, 5, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageToggleDoor(); }, 18, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageInsertResponse(); }, 28, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessagePartyGold(); }, 31, CMessage::COMM_BROADCAST_FORCED},
        {[] { return new CMessageDestroySlotItem(); }, 34, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageRequestScriptPass(); }, 43, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageSetScriptsOff(); }, 45, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageSetVariable(); }, 53, CMessage::COMM_BROADCAST_FORCED},
        {[] { return new CMessageTrapStatus(); }, 62, CMessage::COMM_BROADCAST_FORCED},
        {[] { return new CMessageMoveView(); }, 59, CMessage::COMM_BROADCAST},
        {[] { return new CMessageSetObjectFlags(); }, 63, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageMoveToArea(); }, 72, CMessage::COMM_BROADCAST},
        {[] { return new CMessageScreenFade(); }, 73, CMessage::COMM_BROADCAST_FORCED},
        {[] { return new CMessageSetSpawnActive(); }, 75, CMessage::COMM_BROADCAST},
        {[] { return new CMessageSpawnNow(); }, 76, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageSetStaticActive(); }, 77, CMessage::COMM_BROADCAST},
    };
    for (const SCase& c : aCases) {
        // Built by the default constructor, as a receiver builds it before reading a body, so the
        // identity cannot depend on any content.
        std::unique_ptr<CMessage> p(c.fnMake());
        EXPECT_EQ(p->GetMsgType(), 'C');
        EXPECT_EQ(p->GetMsgSubType(), c.nSubType);
        // The subtype is cast to int for the failure text, because a BYTE would be printed as a
        // character.
        EXPECT_EQ(p->GetCommType(), c.nCommType) << static_cast<int>(c.nSubType);
        // The receiving side has just the subtype byte to go by. A class missing from
        // CreateFromSubType could be sent but never received, which the null check reports.
        std::unique_ptr<CMessage> pReceived(CMessage::CreateFromSubType(c.nSubType));
        ASSERT_NE(pReceived, nullptr) << static_cast<int>(c.nSubType);
        EXPECT_EQ(pReceived->GetMsgSubType(), c.nSubType);
    }
}

// The messages the scripted objects build themselves: a wrong communication
// type would run a change on the wrong machines, or on none.
TEST(BaseActionMessageIdentityTest, EachScriptedObjectMessageAnswersItsSubtypeAndWhereItRuns) {
    // The same checks as in the test above, with one more on the communication type of the object
    // that the factory builds.
    struct SCase {
        std::function<CMessage*()> fnMake;
        BYTE nSubType;
        SHORT nCommType;
    } aCases[] = {
        {[] { return new CMessageAddEffect(); }, 1, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageCutSceneMode(); }, 15, CMessage::COMM_BROADCAST_FORCED},
        {[] { return new CMessageDisplayText(); }, 16, CMessage::COMM_BROADCAST_FORCED},
        {[] { return new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY); }, 17,
         CMessage::COMM_BROADCAST_FORCED},
        {[] { return new CMessageAddAction(); }, 27, CMessage::COMM_TO_CONTROLLER},
        {[] { return new CMessageSetActive(); }, 37, CMessage::COMM_BROADCAST},
        {[] { return new CMessageSetTriggerObject(); }, 47, CMessage::COMM_BROADCAST_FORCED},
        {[] { return new CMessageSetSequence(); }, 50, CMessage::COMM_BROADCAST},
        {[] { return new CMessageSetRatingBase(); }, 64, CMessage::COMM_BROADCAST},
        {[] { return new CMessagePlayVoice(); }, 65, CMessage::COMM_BROADCAST},
        {[] { return new CMessageStartTextScreen(); }, 74, CMessage::COMM_BROADCAST_OTHERS},
        {[] { return new CMessageSetFamiliar(); }, 80, CMessage::COMM_BROADCAST_FORCED},
        {[] { return new CMessageFloatingText(); }, 91, CMessage::COMM_BROADCAST},
        {[] { return new CMessageSetVisualRange(); }, 92, CMessage::COMM_BROADCAST},
        {[] { return new CMessageHideInterface(); }, 106, CMessage::COMM_BROADCAST},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CMessage> p(c.fnMake());
        EXPECT_EQ(p->GetMsgType(), 'C');
        EXPECT_EQ(p->GetMsgSubType(), c.nSubType);
        EXPECT_EQ(p->GetCommType(), c.nCommType) << static_cast<int>(c.nSubType);
        // For subtype 17 this is more than a lookup: CMessageDisplayTextRef is told its subtype by
        // its constructor, so the factory has to pass the right one for the check below to hold.
        std::unique_ptr<CMessage> pReceived(CMessage::CreateFromSubType(c.nSubType));
        ASSERT_NE(pReceived, nullptr) << static_cast<int>(c.nSubType);
        EXPECT_EQ(pReceived->GetMsgSubType(), c.nSubType);
        // A received message must give the same communication type as one made here, or the two
        // ends would disagree on where the change is to run.
        EXPECT_EQ(pReceived->GetCommType(), c.nCommType) << static_cast<int>(c.nSubType);
    }
}

}  // namespace
