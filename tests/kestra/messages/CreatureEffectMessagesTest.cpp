// The messages that carry an effect's outcome, an object's switch and a
// voice entry to the other machines, and the script actions that post them:
// their bytes on the wire, what a receiver reads back, the bodies it
// refuses, and what a run changes.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageDialog.h"
#include "messages/MessageEffect.h"
#include "messages/MessageObjectActive.h"
#include "messages/MessageParty.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteEffects.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "messages/MessageSpriteValues.h"
#include "objects/GameSound.h"
#include "objects/GameStatic.h"
#include "objects/ScriptedTestSupport.h"

namespace {

// The id the creature has on the sending machine. Packets carry it in four bytes, low byte first,
// as 21000000, and a reader has to turn it back into the local id that GetId() returns here.
constexpr LONG REMOTE_ID = 0x21;
// The bit of a creature's general state that the petrification tests set by hand and expect
// cleared in both the derived and the base state.
constexpr DWORD STATE_STONE = 0x80;

class CreatureEffectMessagesTest : public ScriptedTest {
protected:
    // Makes a creature and registers it under a remote id, so that a packet can name it. A test
    // that needs two such creatures has to give the second another remote id, or one address would
    // stand for both.
    CGameSprite* MappedCreature(LONG nRemote = REMOTE_ID) { return Mapped(Make<CGameSprite>(), nRemote); }
    // Takes ownership of pEmpty and fills it from the packet. The result is the message itself
    // when the body was accepted and null when it was refused, so a test can state either outcome
    // by comparing with nullptr.
    static std::unique_ptr<CMessage> Read(CMessage* pEmpty, const std::vector<BYTE>& aPacket) {
        std::unique_ptr<CMessage> p(pEmpty);
        // On a refusal the half-filled message is destroyed with p at the return, so nothing of it
        // reaches the caller.
        return ReadMessage(*p, aPacket) ? std::move(p) : nullptr;
    }
};

// ---- Bytes, round trips and what is received ----

TEST_F(CreatureEffectMessagesTest, BodiesAreTheBytesAPeerSendsAndReadBack) {
    // The local id. The packets below must show 0x21 in its place, and the messages read back must
    // show this id again.
    const LONG n = MappedCreature()->GetId();
    struct SCase {
        // Called twice for a case: once for the packet that is compared and once for the message
        // whose target is then made to vanish. Each call allocates a new message that the caller
        // must own.
        std::function<CMessage*()> fnMake;
        std::function<CMessage*()> fnEmpty;
        // The whole packet as upper-case hexadecimal. Adjacent literals join into one string,
        // split here into the three header bytes, the eight address bytes and the body.
        const char* szPacket;
        SHORT nCommType;
        // Runs on the message that was read back and not on the one sent, so it proves that the
        // reader fills the field.
        std::function<void(CMessage*)> fnCheck;
    };
    // Numbers travel with the low byte first: 0x10000 becomes 00000100, -7 becomes F9FFFFFF and
    // the two-byte -2 becomes FEFF. The width of a body is part of what is fixed here: a selector
    // takes one byte, a countdown two and a voice entry four.
    const SCase aCases[] = {
        {[n] { return new CMessageSetActive(n, n, 0x10000); }, [] { return new CMessageSetActive(); },
         "FF4325" "0400000021000000" "00000100", CMessage::COMM_BROADCAST,
         [](CMessage* p) { EXPECT_EQ(static_cast<CMessageSetActive*>(p)->m_nValue, 0x10000); }},
        {[n] { return new CMessageApplyDeathEffect(n, n, -7); }, [] { return new CMessageApplyDeathEffect(); },
         "FF4336" "0400000021000000" "F9FFFFFF", CMessage::COMM_BROADCAST_OTHERS,
         [](CMessage* p) { EXPECT_EQ(static_cast<CMessageApplyDeathEffect*>(p)->m_nKind, -7); }},
        {[n] { return new CMessageApplyStateEffect(n, n, 2); }, [] { return new CMessageApplyStateEffect(); },
         "FF4338" "0400000021000000" "02", CMessage::COMM_BROADCAST_OTHERS,
         [](CMessage* p) { EXPECT_EQ(static_cast<CMessageApplyStateEffect*>(p)->m_nSelector, 2); }},
        {[n] { return new CMessagePlayVoice(n, n, 63); }, [] { return new CMessagePlayVoice(); },
         "FF4341" "0400000021000000" "3F000000", CMessage::COMM_BROADCAST,
         [](CMessage* p) { EXPECT_EQ(static_cast<CMessagePlayVoice*>(p)->m_nEntry, 63); }},
        // A flag that is not 1 travels as 0.
        {[n] { return new CMessagePlayVoiceKind(5, TRUE, 7, n, n); }, [] { return new CMessagePlayVoiceKind(); },
         "FF4320" "0400000021000000" "050100", CMessage::COMM_BROADCAST_FORCED,
         [](CMessage* p) {
             // The arguments were 5, TRUE and 7, and the body is 05 01 00. The 7 is lost when the
             // message is written, so the second flag reads back as 0 and not as 7.
             EXPECT_EQ(static_cast<CMessagePlayVoiceKind*>(p)->m_nKind, 5);
             EXPECT_EQ(static_cast<CMessagePlayVoiceKind*>(p)->m_bFlag1, 1);
             EXPECT_EQ(static_cast<CMessagePlayVoiceKind*>(p)->m_bFlag2, 0);
         }},
        {[n] { return new CMessageSetDialogCountdown(75, n, n); }, [] { return new CMessageSetDialogCountdown(); },
         "FF4327" "0400000021000000" "4B00", CMessage::COMM_TO_CONTROLLER,
         [](CMessage* p) { EXPECT_EQ(static_cast<CMessageSetDialogCountdown*>(p)->m_nPause, 75); }},
        {[n] { return new CMessageSetAttention(150, n, n, n); }, [] { return new CMessageSetAttention(); },
         "FF4328" "0400000021000000" "96000000" "0400000021000000", CMessage::COMM_TO_CONTROLLER,
         [n](CMessage* p) {
             // The body is the value, 150 or 0x96, followed by a second full address for the
             // partner. The partner is the target itself in this case, which is why the same eight
             // bytes appear twice.
             EXPECT_EQ(static_cast<CMessageSetAttention*>(p)->m_bPending, 150);
             EXPECT_EQ(static_cast<CMessageSetAttention*>(p)->m_idPartner, n);
         }},
        {[n] { return new CMessageSetAttention(0, -1, n, n); }, [] { return new CMessageSetAttention(); },
         "FF4328" "0400000021000000" "00000000" "00000000FFFFFFFF", CMessage::COMM_TO_CONTROLLER,
         [](CMessage* p) {
             // A partner of -1 is written as the address (0, -1), the bytes 00000000FFFFFFFF, and
             // comes back as the invalid index instead of being refused as unmapped.
             EXPECT_EQ(static_cast<CMessageSetAttention*>(p)->m_idPartner, CGameObjectArray::INVALID_INDEX);
         }},
        {[n] { return new CMessageSetReactionValue(-2, n, n); }, [] { return new CMessageSetReactionValue(); },
         "FF432C" "0400000021000000" "FEFF", CMessage::COMM_TO_CONTROLLER,
         [](CMessage* p) { EXPECT_EQ(static_cast<CMessageSetReactionValue*>(p)->m_nHappiness, -2); }},
        {[n] { return new CMessageSetWaitSignal(n, n); }, [] { return new CMessageSetWaitSignal(); },
         "FF433A" "0400000021000000", CMessage::COMM_TO_CONTROLLER, [](CMessage*) {}},
        {[n] { return new CMessageClearWaitSignal(n, n); }, [] { return new CMessageClearWaitSignal(); },
         "FF433D" "0400000021000000", CMessage::COMM_TO_CONTROLLER, [](CMessage*) {}},
        // The protagonist is the creature the address names here, whatever
        // id it has on the sender.
        {[n] { return new CMessageSetProtagonist(0x77, n, n); }, [] { return new CMessageSetProtagonist(); },
         "FF435D" "0400000021000000" "77000000", CMessage::COMM_BROADCAST,
         [n](CMessage* p) { EXPECT_EQ(static_cast<CMessageSetProtagonist*>(p)->m_idProtagonist, n); }},
    };
    // A case goes through writing, the communication type, reading, rebuilding from the subtype
    // and writing again with a missing target. Any ASSERT that fails ends the whole test, so the
    // cases after it do not run.
    for (const SCase& c : aCases) {
        std::unique_ptr<CMessage> p(c.fnMake());
        const std::vector<BYTE> aPacket = MessagePacket(*p);
        // A comparison of strings and not of byte vectors, so a failure prints both packets in
        // readable form.
        EXPECT_EQ(AsHex(aPacket), c.szPacket);
        EXPECT_EQ(p->GetCommType(), c.nCommType) << c.szPacket;
        std::unique_ptr<CMessage> pRead = Read(c.fnEmpty(), aPacket);
        // The lines below dereference pRead, so a refused packet has to stop the test here.
        ASSERT_NE(pRead, nullptr) << c.szPacket;
        // The reader has looked up player 4 and id 0x21 and put the local id in the message.
        EXPECT_EQ(pRead->m_targetId, n);
        c.fnCheck(pRead.get());
        // A received subtype builds the class again.
        std::unique_ptr<CMessage> pBuilt(CMessage::CreateFromSubType(p->GetMsgSubType()));
        ASSERT_NE(pBuilt, nullptr) << c.szPacket;
        // typeid on the dereferenced pointers compares the dynamic classes. A subtype wired to the
        // wrong class is caught here even if that class answered the same number.
        EXPECT_EQ(typeid(*pBuilt), typeid(*p));
        // A creature gone on the sender sends nothing.
        std::unique_ptr<CMessage> pGone(c.fnMake());
        // No object has the id 999, so the writer can find no address for the target.
        pGone->m_targetId = 999;
        // Three bytes are 0xFF, 0x43 and the subtype: the header with no body at all.
        EXPECT_EQ(MessagePacket(*pGone).size(), 3u) << c.szPacket;
    }
}

TEST_F(CreatureEffectMessagesTest, ShortLongLyingAndUnmappedBodiesAreRefused) {
    // All the packets below name this one creature, so changing its address bytes is enough to
    // make any of them unmapped.
    const LONG n = MappedCreature()->GetId();
    struct SKind {
        std::function<CMessage*()> fnMake;
        std::function<CMessage*()> fnEmpty;
    };
    // The values are ordinary ones that a receiver accepts, because the whole packet must be
    // readable before its damaged copies can prove anything.
    const SKind aKinds[] = {
        {[n] { return new CMessageSetActive(n, n, 1); }, [] { return new CMessageSetActive(); }},
        {[n] { return new CMessageApplyDeathEffect(n, n, 4); }, [] { return new CMessageApplyDeathEffect(); }},
        {[n] { return new CMessageApplyStateEffect(n, n, 1); }, [] { return new CMessageApplyStateEffect(); }},
        {[n] { return new CMessagePlayVoice(n, n, 5); }, [] { return new CMessagePlayVoice(); }},
        {[n] { return new CMessagePlayVoiceKind(5, 1, 1, n, n); }, [] { return new CMessagePlayVoiceKind(); }},
        {[n] { return new CMessageSetDialogCountdown(1, n, n); }, [] { return new CMessageSetDialogCountdown(); }},
        {[n] { return new CMessageSetAttention(1, n, n, n); }, [] { return new CMessageSetAttention(); }},
        {[n] { return new CMessageSetReactionValue(1, n, n); }, [] { return new CMessageSetReactionValue(); }},
        {[n] { return new CMessageSetWaitSignal(n, n); }, [] { return new CMessageSetWaitSignal(); }},
        {[n] { return new CMessageClearWaitSignal(n, n); }, [] { return new CMessageClearWaitSignal(); }},
        {[n] { return new CMessageSetProtagonist(n, n, n); }, [] { return new CMessageSetProtagonist(); }},
    };
    for (const SKind& k : aKinds) {
        std::unique_ptr<CMessage> p(k.fnMake());
        const std::vector<BYTE> aGood = MessagePacket(*p);
        const int nSubType = p->GetMsgSubType();
        // The untouched packet has to be accepted first. Otherwise the refusals that follow could
        // come from a fault in the packet itself and not from the damage.
        ASSERT_NE(Read(k.fnEmpty(), aGood), nullptr) << nSubType;
        // Tries every proper prefix, from no bytes at all to one byte short. The 11-byte wait
        // signal packet, for example, is cut to 0 through 10 bytes.
        for (size_t nCut = 0; nCut < aGood.size(); nCut++) {
            EXPECT_EQ(Read(k.fnEmpty(), std::vector<BYTE>(aGood.begin(), aGood.begin() + nCut)), nullptr)
                << nSubType << " cut to " << nCut;
        }
        std::vector<BYTE> aLonger = aGood;
        // A single zero is the smallest surplus. A reader has to check that it used the body up
        // and not merely that it found enough.
        aLonger.push_back(0);
        EXPECT_EQ(Read(k.fnEmpty(), aLonger), nullptr) << nSubType << " with a byte left over";
        std::vector<BYTE> aUnmapped = aGood;
        // Offset 7 is the low byte of the remote id: three header bytes and the four of the player
        // number come before it. The 0x21 there becomes 0x55, an id that was never mapped.
        aUnmapped[7] = 0x55;
        EXPECT_EQ(Read(k.fnEmpty(), aUnmapped), nullptr) << nSubType << " for a creature not mapped here";
        // Slides a window of four 0xFF bytes over everything after the header. The bound keeps the
        // window inside the packet, so an 11-byte packet has it at offsets 3 to 7.
        for (size_t nAt = 3; nAt + 3 < aGood.size(); nAt++) {
            std::vector<BYTE> aLying = aGood;
            for (size_t i = 0; i < 4; i++) aLying[nAt + i] = 0xFF;
            Read(k.fnEmpty(), aLying);  // the sanitizers watch the reads
        }
    }
    // A voice kind the creature has no lines for is refused, and so is a
    // conversation partner that is not mapped here and not (0, -1).
    for (BYTE nKind : {0, 16, 255}) {
        // Kind 1 is written first, and the bad kind is then put into the finished packet. That way
        // the reader is tested whatever the constructor or the writer would do with such a value.
        CMessagePlayVoiceKind c(1, 1, 1, n, n);
        std::vector<BYTE> a = MessagePacket(c);
        // Offset 11 is the first body byte, after three header bytes and an address of eight; for
        // this message it holds the kind.
        a[11] = nKind;
        EXPECT_EQ(Read(new CMessagePlayVoiceKind(), a), nullptr) << "kind " << static_cast<int>(nKind);
    }
    // The waiting value is 0 here while the partner is a real creature, so the case lies next to
    // the accepted pair (0, -1) and differs from it in the partner.
    CMessageSetAttention cPending(0, n, n, n);
    std::vector<BYTE> aUnmappedPartner = MessagePacket(cPending);
    // Offset 19 is the low byte of the partner's remote id: 3 for the header, 8 for the target
    // address, 4 for the value and 4 for the partner's player number. The target address stays
    // valid, so the refusal must come from the partner.
    aUnmappedPartner[19] = 0x55;
    EXPECT_EQ(Read(new CMessageSetAttention(), aUnmappedPartner), nullptr);
    // A voice entry outside the creature's 64 is refused.
    for (LONG nEntry : {64L, -1L, 0x7FFFFFFFL}) {
        CMessagePlayVoice c(n, n, 0);
        std::vector<BYTE> a = MessagePacket(c);
        // Writes the entry into offsets 11 to 14, low byte first. The cast to DWORD makes the
        // shifts of -1 plain unsigned ones, and 64 gives 40 00 00 00.
        for (int i = 0; i < 4; i++) a[11 + i] = static_cast<BYTE>(static_cast<DWORD>(nEntry) >> (8 * i));
        EXPECT_EQ(Read(new CMessagePlayVoice(), a), nullptr) << "entry " << nEntry;
    }
}

// ---- Runs ----

TEST_F(CreatureEffectMessagesTest, SwitchingOnOrOffActsByTheKindOfObject) {
    CGameArea* pArea = AddArea("AR0100");
    CAreaFileStaticObject cStaticRecord{};
    // Both flags are set so that the checks below can see the shown flag change while the frozen
    // one stays.
    cStaticRecord.m_dwFlags = CGameStatic::FLAG_SHOWN | CGameStatic::FLAG_FROZEN;
    CGameStatic* pStatic = new CGameStatic(pArea, cStaticRecord);
    // The messages find their object by id, so an animation that got none would make every run
    // below a silent no-op.
    ASSERT_NE(pStatic->GetId(), CGameObjectArray::INVALID_INDEX);
    CAreaFileSoundObject cSoundRecord;
    memset(static_cast<void*>(&cSoundRecord), 0, sizeof(cSoundRecord));
    cSoundRecord.m_soundObjectNum = 1;
    // Copies five letters without a terminator; the memset above has already filled the rest of
    // the name with zeros.
    memcpy(cSoundRecord.m_sounds[0], "BROOK", 5);
    cSoundRecord.m_dwFlags = CGameSound::FLAG_ENABLED;
    CGameSound* pSound = new CGameSound(pArea, cSoundRecord);
    ASSERT_NE(pSound->GetId(), CGameObjectArray::INVALID_INDEX);
    CGameSprite* pCreature = Make<CGameSprite>();
    // A door stands for the kinds of object that switching does not handle.
    CFakeScripted* pOther = Scripted(CGameObject::TYPE_DOOR);

    // Only the low 16 bits count for a static animation; a creature keeps
    // the whole value.
    CMessageSetActive(pStatic->GetId(), 0, 0x10000).Run();
    // The low 16 bits of 0x10000 are 0, so the animation is switched off: the shown flag goes and
    // the frozen flag stays.
    EXPECT_EQ(DWORD{pStatic->m_staticObject.m_dwFlags}, CGameStatic::FLAG_FROZEN);
    CMessageSetActive(pStatic->GetId(), 0, 1).Run();
    EXPECT_EQ(DWORD{pStatic->m_staticObject.m_dwFlags}, CGameStatic::FLAG_SHOWN | CGameStatic::FLAG_FROZEN);
    // Attention: the ticks and the attended object, cleared with (0, none).
    CMessageSetAttention(150, pStatic->GetId(), 0, pCreature->GetId()).Run();
    // In this message the creature addressed is the last argument and the attended object the
    // second. CMessageSetActive has its target first, so the two are easily mixed up.
    EXPECT_EQ(pCreature->m_nTalkWait, 150);
    EXPECT_EQ(pCreature->m_talkerId, pStatic->GetId());
    CMessageSetAttention(0, CGameObjectArray::INVALID_INDEX, 0, pCreature->GetId()).Run();
    EXPECT_EQ(pCreature->m_nTalkWait, 0);
    EXPECT_EQ(pCreature->m_talkerId, CGameObjectArray::INVALID_INDEX);
    // A sequence reaches a static animation's cell as well as a creature.
    CMessageSetSequence(pStatic->GetId(), 0, 3).Run();
    // The static animation keeps its sequence in its cell, while the creature below has a field of
    // its own; one message has to reach both places.
    EXPECT_EQ(pStatic->m_cell.m_nCurrentSequence, 3);
    // A known start value other than 7, so that the check after the run proves a change.
    pCreature->m_nSequence = 1;
    CMessageSetSequence(pCreature->GetId(), 0, 7).Run();
    EXPECT_EQ(pCreature->m_nSequence, 7);
    CMessageSetActive(pCreature->GetId(), 0, 0x10000).Run();
    // The same 0x10000 that switched the static animation off is kept whole by the creature, where
    // it is not zero.
    EXPECT_EQ(pCreature->m_bActive, 0x10000);
    CMessageSetActive(pCreature->GetId(), 0, 0).Run();
    EXPECT_FALSE(pCreature->IsPresent());
    CMessageSetActive(pSound->GetId(), 0, 0).Run();
    EXPECT_EQ(pSound->m_soundObject.m_dwFlags & CGameSound::FLAG_ENABLED, 0u);
    CMessageSetActive(pSound->GetId(), 0, 5).Run();
    // A value of 5 sets the enabled flag just as 1 would: the value is tested for zero and not
    // copied into the flags.
    EXPECT_NE(pSound->m_soundObject.m_dwFlags & CGameSound::FLAG_ENABLED, 0u);
    // Neither this run nor the next is followed by a check. The test asks only that Run comes
    // back, for a door and for an id that no object has.
    CMessageSetActive(pOther->GetId(), 0, 0).Run();  // another kind: left alone
    CMessageSetActive(999, 0, 0).Run();  // gone: nothing to change
}

TEST_F(CreatureEffectMessagesTest, APetrifiedCopyTurnsToFleshForEverySelectorButOne) {
    // 0 and 2 lie on either side of the stone selector and 255 is the largest a byte can hold, so
    // the turn to flesh is shown to be the default and not a case of its own.
    for (BYTE nSelector : {0, 2, 255}) {
        CGameSprite* p = Make<CGameSprite>();
        p->m_animation.SetAnimationType(new CGameAnimationType());
        // Set in the derived state by hand, without an effect behind it. The run has to clear it
        // there, and the base state is checked as well.
        p->m_derivedStats.m_generalState |= STATE_STONE;
        // With no hit points left, the later value of 1 can only come from the run.
        p->SetBaseHitPoints(0);
        CMessageApplyStateEffect(p->GetId(), p->GetId(), nSelector).Run();
        EXPECT_EQ(p->m_derivedStats.m_generalState & STATE_STONE, 0u) << static_cast<int>(nSelector);
        EXPECT_EQ(p->GetBaseState() & STATE_STONE, 0u);
        EXPECT_EQ(p->GetBaseHitPoints(), 1);
        // The raising goes to the creature's controller as an effect.
        ASSERT_EQ(Queued(1).size(), 1u);
        EXPECT_EQ(static_cast<CMessageAddEffect*>(Queued(1)[0])->m_pEffect->m_effectId, 32u);
        // Empties the queue for the next selector, which expects exactly one message again.
        DropMessages();
    }
    // Selector 1 turns it to stone: a death of the stone kind is sent to it.
    CGameSprite* p = Make<CGameSprite>();
    CMessageApplyStateEffect(p->GetId(), p->GetId(), CMessageApplyStateEffect::SELECT_STONE).Run();
    ASSERT_EQ(Queued(1).size(), 1u);
    // The effect's number is what tells this message from the raising above, which was 32 in the
    // same kind of message.
    EXPECT_EQ(static_cast<CMessageAddEffect*>(Queued(1)[0])->m_pEffect->m_effectId, 13u);
    // The door's check below wants the queue empty, so the death just posted has to be dropped
    // first.
    DropMessages();
    // Another kind of object changes nothing and posts nothing.
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    CMessageApplyStateEffect(pDoor->GetId(), pDoor->GetId(), CMessageApplyStateEffect::SELECT_STONE).Run();
    EXPECT_TRUE(Queued().empty());
}

TEST_F(CreatureEffectMessagesTest, ADeathTakesItsKindUnchanged) {
    CGameSprite* p = Make<CGameSprite>();
    p->m_animation.SetAnimationType(new CGameAnimationType());
    // The low byte of 0x100 is 0, so a kind cut to one byte on its way would arrive as 0 instead
    // of the value given here.
    CMessageApplyDeathEffect(p->GetId(), p->GetId(), 0x100).Run();
    EXPECT_NE(p->m_derivedStats.m_generalState & 0x800, 0u) << "a plain death";
}

// ---- The script actions that post them ----

CAIAction AtTarget(SHORT nId, const CGameObject* pTarget, LONG nParam1 = 0) {
    // Builds an action whose object is named by id alone: the seven other values of the object
    // type are 0. nParam1 is the action's first number, such as the voice entry or the sequence.
    return CAIAction(nId, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->GetId()), nParam1, 0, 0);
}

TEST_F(CreatureEffectMessagesTest, ScriptActionsPostTheirMessageAndRunItHere) {
    CGameAIBase* pActor = Make<CGameAIBase>();
    CGameSprite* pCreature = Make<CGameSprite>();
    struct SCase {
        CAIAction cAction;
        // What ExecuteAction must return, checked even for the row that posts nothing.
        SHORT nStatus;
        BYTE nSubType;  // 0: nothing posted
        LONG nTarget;
        // Reads the one value of interest out of the posted message. It may be null only in a row
        // with subtype 0, where the loop moves on before calling it.
        std::function<LONG(CMessage*)> fnValue;
        LONG nValue;
    };
    const LONG nCreature = pCreature->GetId();
    const LONG nActor = pActor->GetId();
    // The subtypes are the packets' third byte in decimal, so 37 is 0x25. In the row for action
    // 235 the parameter 0x103 arrives as sequence 3, because its low byte alone is used. Action
    // 259 ends with -2 where the other rows end with -1.
    const SCase aCases[] = {
        {AtTarget(125, pCreature), -1, 37, nCreature,
         [](CMessage* p) { return static_cast<CMessageSetActive*>(p)->m_nValue; }, 0},
        {AtTarget(126, pCreature), -1, 37, nCreature,
         [](CMessage* p) { return static_cast<CMessageSetActive*>(p)->m_nValue; }, 1},
        {AtTarget(132, pCreature, 12), -1, 65, nCreature,
         [](CMessage* p) { return static_cast<CMessagePlayVoice*>(p)->m_nEntry; }, 12},
        {AtTarget(235, pCreature, 0x103), -1, 50, nCreature,
         [](CMessage* p) { return static_cast<CMessageSetSequence*>(p)->m_nSequence; }, 3},
        {Own(216), -1, 80, nActor, [](CMessage* p) { return static_cast<CMessageSetFamiliar*>(p)->m_bFamiliar; }, 1},
        {Own(217), -1, 80, nActor, [](CMessage* p) { return static_cast<CMessageSetFamiliar*>(p)->m_bFamiliar; }, 0},
        {Own(259, 10), -2, 92, nActor,
         [](CMessage* p) { return static_cast<CMessageSetVisualRange*>(p)->m_nRange; }, 10},
        // Without a network service a floating text is shown at once.
        {AtTarget(241, pCreature, 77), -1, 0, 0, nullptr, 0},
    };
    for (const SCase& c : aCases) {
        // The action has to be the current one before ExecuteAction, which takes it from the actor
        // and not as an argument.
        pActor->SetCurrAction(c.cAction);
        EXPECT_EQ(pActor->ExecuteAction(), c.nStatus) << c.cAction.m_nId;
        const std::vector<CMessage*> a = Queued();
        if (c.nSubType == 0) {
            EXPECT_TRUE(a.empty()) << c.cAction.m_nId;
            // Leaves before fnValue is called, which is null in this row.
            continue;
        }
        ASSERT_EQ(a.size(), 1u) << c.cAction.m_nId;
        EXPECT_EQ(a[0]->GetMsgSubType(), c.nSubType) << c.cAction.m_nId;
        EXPECT_EQ(a[0]->m_targetId, c.nTarget) << c.cAction.m_nId;
        EXPECT_EQ(c.fnValue(a[0]), c.nValue) << c.cAction.m_nId;
        // The next row expects exactly one message, so this one must not stay in the queue.
        DropMessages();
    }
    // With a network service the floating text goes as a message.
    const LONG nProvider = m_pApp->cNetwork.m_nServiceProvider.load();
    m_pApp->cNetwork.m_nServiceProvider = 1;
    pActor->SetCurrAction(AtTarget(241, pCreature, 77));
    pActor->ExecuteAction();
    // The same action that left the queue empty in the table now posts subtype 91.
    ASSERT_EQ(Queued(91).size(), 1u);
    EXPECT_EQ(static_cast<CMessageFloatingText*>(Queued(91)[0])->m_nStrRef, 77);
    DropMessages();
    m_pApp->cNetwork.m_nServiceProvider = nProvider;

    // Switched off and on again by the queue's run.
    pActor->SetCurrAction(AtTarget(125, pCreature));
    pActor->ExecuteAction();
    // ExecuteAction has only posted the message; the creature changes when the queue is run.
    RunMessages();
    EXPECT_FALSE(pCreature->IsPresent());
    pActor->SetCurrAction(AtTarget(126, pCreature));
    pActor->ExecuteAction();
    RunMessages();
    EXPECT_TRUE(pCreature->IsPresent());

    // A party member is never switched off; it may be switched on.
    Game().m_nCharacters = 1;
    // The creature is entered in both the character and the portrait list, with a count of 1, so
    // that it is a party member by either.
    Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = nCreature;
    pActor->SetCurrAction(AtTarget(125, pCreature));
    // The action is reported as done although nothing is posted, so a script does not stay stuck
    // on it.
    EXPECT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued().empty());
    pActor->SetCurrAction(AtTarget(126, pCreature));
    pActor->ExecuteAction();
    EXPECT_EQ(Queued(37).size(), 1u);
    DropMessages();
    // Takes the creature out of the party again, so that the rest of the test runs without one.
    Game().m_nCharacters = 0;

    // A voice for anything but a creature finds no target.
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    pActor->SetCurrAction(AtTarget(132, pDoor, 3));
    // As for the party member, the action ends as done with an empty queue instead of waiting for
    // a target.
    EXPECT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued().empty());
}

// ---- The found path ----

TEST_F(CreatureEffectMessagesTest, AFoundPathTravelsWithItsAreaStartIndexDestinationAndSteps) {
    const LONG n = MappedCreature()->GetId();
    // 102399 is the last cell index a reader accepts; the list of bad values below shows 102400,
    // the bytes 00 90 01 00, refused.
    const LONG aSteps[2] = {5, 102399};
    CMessageSetPath c(n, n, "AR0100", 0x1234, aSteps, 2, 1, POINT{200, 150});
    const std::vector<BYTE> a = MessagePacket(c);
    // After the address come a length byte of 6 with the letters of the area, the start cell, a
    // two-byte step count of 2, a two-byte step index of 1, the destination's x and y, and four
    // bytes for a step. The name starts at offset 12, which puts the start cell at 18, the count
    // at 22 and the steps at 34.
    EXPECT_EQ(AsHex(a), "FF4331" "0400000021000000" "06415230313030" "34120000" "0200" "0100" "C8000000" "96000000"
                        "05000000" "FF8F0100");
    std::unique_ptr<CMessage> p = Read(new CMessageSetPath(), a);
    ASSERT_NE(p, nullptr);
    CMessageSetPath* pRead = static_cast<CMessageSetPath*>(p.get());
    EXPECT_STREQ(pRead->m_sArea, "AR0100");
    EXPECT_EQ(pRead->m_nStartCell, 0x1234);
    // The next check reads the second step, so a wrong count must stop the test before that.
    ASSERT_EQ(pRead->m_nSteps, 2);
    EXPECT_EQ(pRead->m_pSteps[1], 102399);
    // Despite its name this field carries the index of a step: the bad values below include an
    // index past the steps and a negative one, both at its offset, 24.
    EXPECT_EQ(pRead->m_bFlag, 1);
    EXPECT_EQ(pRead->m_ptDest.y, 150);
    // No steps: a 25-byte body.
    CMessageSetPath cNone(n, n, "NO_AREA", 0, nullptr, 0, 0, POINT{0, 0});
    // 25 is the fixed part: 8 for the address, 1 for the length, 4 for the start, 2 and 2 for
    // count and index, 8 for the destination. The 7 are the letters of NO_AREA.
    EXPECT_EQ(MessagePacket(cNone).size(), 3u + 25 + 7);
    EXPECT_NE(Read(new CMessageSetPath(), MessagePacket(cNone)), nullptr);

    // Short, long and lying bodies, and values the walk would read past.
    ExpectCutsAndLiesRefused(
        a,
        {
            {"a byte left over", a.size(), {0}},
            {"an area name of nine letters", 11, {9}},
            {"a start cell off the map", 18, {0x00, 0x90, 0x01, 0x00}},
            {"a negative start cell", 18, {0xFF, 0xFF, 0xFF, 0xFF}},
            {"three steps claimed for two", 22, {3, 0}},
            {"one step claimed for two", 22, {1, 0}},
            {"a count of 32767", 22, {0xFF, 0x7F}},
            {"a negative count with steps", 22, {0xFE, 0xFF}},
            {"a step index past the steps", 24, {3, 0}},
            {"a negative step index", 24, {0xFF, 0xFF}},
            {"a step off the map", 38, {0x00, 0x90, 0x01, 0x00}},
        },
        [](const std::vector<BYTE>& aBad) { return Read(new CMessageSetPath(), aBad) != nullptr; });
    // The window of 0xFF crosses the length, the count and the index in turn, also at offsets that
    // mix two fields. Whether a body is taken is not checked here; a read past its end is what
    // must not happen.
    for (size_t nAt = 3; nAt + 3 < a.size(); nAt++) {
        std::vector<BYTE> aLying = a;
        for (size_t i = 0; i < 4; i++) aLying[nAt + i] = 0xFF;
        Read(new CMessageSetPath(), aLying);  // the sanitizers watch the reads
    }
}

TEST_F(CreatureEffectMessagesTest, AReceiverAlreadyHeadingNextToTheNewEndKeepsItsPath) {
    CGameArea* pArea = AddArea("AR0100");
    CGameSprite* p = MappedCreature();
    p->m_pArea = pArea;
    // The middle of cell (10, 10): cells are 16 wide and 12 high, so the position is (168, 126).
    p->m_pos = POINT{16 * 10 + 8, 12 * 10 + 6};
    p->m_nSequence = CGameSprite::SEQ_WALK;
    // The address of this array is kept because the checks compare pointers: a path replaced by
    // one with equal steps would still be noticed.
    LONG* pOwn = new LONG[1]{CPathSearch::GetKey(20, 10)};
    p->m_pPath = pOwn;
    p->m_nPath = 1;
    // One cell across and one down from the creature's own end at (20, 10), so the two ends touch
    // at a corner.
    const LONG aNext[1] = {CPathSearch::GetKey(21, 11)};
    // The cell the creature stands on, so the start gives no reason of its own to reject the path.
    const LONG nStart = CPathSearch::GetKey(10, 10);
    // Another player's creature in a session.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    // The local player is 1 while the creature is mapped to player 4, so this machine does not
    // control it.
    m_pApp->cNetwork.m_idLocalPlayer = 1;
    CMessageSetPath(p->GetId(), p->GetId(), "AR0100", nStart, aNext, 1, 1, POINT{0, 0}).Run();
    EXPECT_EQ(p->m_pPath, pOwn) << "one cell off: the creature heads there already";
    // A path of another area changes nothing either.
    const LONG aFar[1] = {CPathSearch::GetKey(40, 10)};
    CMessageSetPath(p->GetId(), p->GetId(), "AR0200", nStart, aFar, 1, 1, POINT{0, 0}).Run();
    EXPECT_EQ(p->m_pPath, pOwn);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    // Outside a session a creature off the start cell keeps no new path.
    CMessageSetPath(p->GetId(), p->GetId(), "AR0100", CPathSearch::GetKey(12, 10), aFar, 1, 1, POINT{0, 0}).Run();
    // The creature stands in cell (10, 10) and the path starts at (12, 10).
    EXPECT_EQ(p->m_pPath, pOwn);
    // In a session the copy is put on the start cell first, to walk the path
    // from there.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    // The creature no longer walks when the last message arrives, unlike in the cases above.
    p->m_nSequence = CGameSprite::SEQ_READY;
    const LONG aOn[1] = {CPathSearch::GetKey(13, 10)};
    CMessageSetPath(p->GetId(), p->GetId(), "AR0100", CPathSearch::GetKey(12, 10), aOn, 1, 1, POINT{0, 0}).Run();
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    // Dividing by the cell size gives the cell again: the creature has moved from column 10 to 12
    // and its row has stayed 10.
    EXPECT_EQ(p->m_pos.x / 16, 12);
    EXPECT_EQ(p->m_pos.y / 12, 10);
    // Detaches the creature, so that it leaves the test belonging to no area.
    p->m_pArea = nullptr;
}

}  // namespace
