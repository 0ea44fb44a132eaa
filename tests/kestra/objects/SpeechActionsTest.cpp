// A target says a line (action 151): the line's sound on the speaker's
// voice channel, heard wherever the view is for the party's own and at the
// actor's place for the others, and the text shown for the speaker on every
// machine in the speaker's colours.
#include <filesystem>
#include <vector>

#include "KestraAppFixture.h"
#include "TalkWriter.h"
#include "WaveWriter.h"
#include "WinSound.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "sound/TkSound.h"

namespace {

// Each value is an index into the talk table that WriteTalkFiles builds. The table is sized from
// LINE_TEXT_ONLY, the highest of them, so a higher reference needs that size changed too.
constexpr LONG LINE_WITH_SOUND = 2000;
constexpr LONG LINE_SOUND_ONLY = 2001;
constexpr LONG LINE_TEXT_ONLY = 2002;
constexpr LONG NAME_MIRA = 1005;
constexpr POINT LISTENER = {100, 100};
constexpr POINT NEAR_LISTENER = {130, 100};
constexpr POINT FAR_AWAY = {9000, 9000};

// The fixture puts one plain object, the actor, into area 0 beside the listener and lets it run
// the action. Say starts it, TakeTexts empties the message queue to show what was posted, and the
// mixer's channel state tells whether a sound is playing.
class SpeechActionsTest : public KestraAppTest {
protected:
    // LINE_SOUND_ONLY gets a sound but no text flag. The case that expects no text message rests
    // on that difference.
    void WriteTalkFiles() override {
        std::vector<STalkEntry> a(LINE_TEXT_ONLY + 1);
        a[NAME_MIRA].bHasText = true;
        a[NAME_MIRA].sText = "Mira";
        a[LINE_WITH_SOUND].bHasText = true;
        a[LINE_WITH_SOUND].sText = "Stand back!";
        a[LINE_WITH_SOUND].sSound = "VOICE01";
        a[LINE_SOUND_ONLY].sSound = "VOICE01";
        a[LINE_TEXT_ONLY].bHasText = true;
        a[LINE_TEXT_ONLY].sText = "Quiet words";
        const std::vector<uint8_t> aFile = CTalkWriter::Write(a);
        WriteFile("dialog.tlk", std::string(aFile.begin(), aFile.end()));
    }
    void SetUp() override {
        // Switched on before the base fixture starts the application and switched off in TearDown
        // after the base has finished, so the setting covers the whole life of the sound code.
        DirectSoundUseDevicesWithoutOutput(TRUE);
        KestraAppTest::SetUp();
        std::filesystem::create_directories(PathOf("sounds"));
        SWaveSource cWave;
        cWave.aSamples.assign(2000, 3000);
        const std::vector<uint8_t> aWave = CWaveWriter::WriteRiff(cWave);
        WriteFile("sounds/VOICE01.WAV", std::string(aWave.begin(), aWave.end()));
        // The game keeps the players' sound folder among the searched ones
        // from its start; joined again, the files written since are found.
        m_pApp->cDimm.RemoveFromDirectoryList(CString(PathOf("sounds").c_str()), FALSE);
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("sounds").c_str()), TRUE));
        m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
        ASSERT_TRUE(m_pApp->cSoundMixer.IsInitialized());
        Game()->m_gameAreas[0] = new CGameArea(0);
        m_pArea = Game()->m_gameAreas[0];
        // The mixer is given the same area that Add places objects in, and the listener's place in
        // it. The actor comes last because Add needs m_pArea.
        m_pApp->cSoundMixer.SetCurrentArea(m_pArea);
        m_pApp->cSoundMixer.SetListenerPosition(LISTENER.x, LISTENER.y, 0);
        m_pActor = Add(new CGameAIBase(), NEAR_LISTENER);
    }
    void TearDown() override {
        KestraAppTest::TearDown();
        DirectSoundUseDevicesWithoutOutput(FALSE);
    }
    // Registering comes first, because the object array writes the new id into m_id through the
    // pointer it is given. Only then does the object enter the area.
    template <class T>
    T* Add(T* p, POINT pt) {
        EXPECT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }
    // The name reference is written byte by byte, lowest first, into the first four base
    // statistics: 1005 is 0x3ED and becomes ED 03 00 00, while -1 becomes four FF bytes, the
    // creature without a name. The type is copied and set again whole, so that only its EA field
    // changes.
    CGameSprite* Creature(BYTE nEA, LONG nNameRef, BYTE nColor) {
        CGameSprite* p = Add(new CGameSprite(), {150, 150});
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = nEA;
        p->SetAITypeAll(cType, TRUE, TRUE);
        for (int i = 0; i < 4; i++) p->m_baseStats[i] = static_cast<BYTE>(static_cast<DWORD>(nNameRef) >> (8 * i));
        p->BaseStat(CGAMESPRITE_BASESTATS_NAME_COLOR) = nColor;
        return p;
    }
    // A null speaker is turned into the id 0x7FFF0000, which no object here has, so the action
    // finds nobody and must end in ACTION_ERROR.
    SHORT Say(CGameObject* pSpeaker, LONG nLine) {
        m_pActor->SetCurrAction(
            CAIAction(151, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pSpeaker != nullptr ? pSpeaker->GetId() : 0x7FFF0000),
                      nLine, 0, 0));
        return m_pActor->ExecuteAction();
    }
    // What the text messages posted carry; the handler then forgets them.
    struct SText {
        LONG nTarget, nSource, nNameRef, nTextRef, nMarker;
        DWORD nNameColor, nTextColor;
    };
    // Takes messages of every kind off the queue and deletes them, but copies out only the
    // displayed texts. A second call in a row therefore returns an empty list.
    std::vector<SText> TakeTexts() {
        std::vector<SText> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) {
            CMessage* p = static_cast<CMessage*>(l.RemoveHead());
            if (p->GetMsgSubType() == CMessageDisplayTextRef::SUBTYPE_DISPLAY) {
                const CMessageDisplayTextRef& t = *static_cast<CMessageDisplayTextRef*>(p);
                a.push_back({t.m_targetId, t.m_sourceId, t.m_nNameRef, t.m_nTextRef, t.m_nMarker, t.m_nNameColor,
                             t.m_nTextColor});
            }
            delete p;
        }
        return a;
    }
    // Plays out whatever still sounds.
    void Drain() {
        // Two values for each of the 8000 frames asked for. The rendered samples are thrown away;
        // the point is to move the sounds on to their end.
        std::vector<SHORT> a(2 * 8000);
        DirectSoundRender(m_pApp->cSoundMixer.GetDirectSound(), a.data(), 8000);
    }

    CGameArea* m_pArea = nullptr;
    CGameAIBase* m_pActor = nullptr;
};

TEST_F(SpeechActionsTest, TheLineSoundsOnTheSpeakersChannelAndShowsInItsColours) {
    CGameSprite* pMember = Creature(2, NAME_MIRA, 25);
    // Another creature takes slot 0 so that the member sits in slot 1, whose voice channel is 8.
    // With the member in slot 0 the channel would be 7.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = Add(new CGameSprite(), {10, 10})->GetId();
    Game()->m_aCharacters[1] = Game()->m_aCharacterPortraits[1] = pMember->GetId();
    Game()->m_nCharacters = 2;
    // Colour 200 lies past the end of the colour table, so the first entry is expected for the
    // stranger.
    CGameSprite* pStranger = Creature(255, -1, 200);
    CGameAIBase* pDoor = Add(new CGameAIBase(), {200, 200});
    // A plain object given the door type is enough to stand for a speaker that is not a creature:
    // the cases expect name reference -1 and name colour 0 for it.
    pDoor->m_objectType = CGameObject::TYPE_DOOR;
    // ptActor moves the actor and not the speaker, since the place of the sound is what the cases
    // vary.
    struct SCase {
        const char* szWhat;
        CGameObject* pSpeaker;
        LONG nLine;
        POINT ptActor;
        int nChannel;
        BOOL bHeard;
        BOOL bShown;
        LONG nNameRef;
        DWORD nNameColor;
        DWORD nTextColor;
    } aCases[] = {
        {"a party member, heard wherever the actor is", pMember, LINE_WITH_SOUND, FAR_AWAY, 8, TRUE, TRUE, NAME_MIRA,
         0x00FCFF, 0xD7C8A0},
        {"a stranger, at the actor", pStranger, LINE_WITH_SOUND, NEAR_LISTENER, 13, TRUE, TRUE, -2, 0x7B7174, 0xBED7D7},
        {"a door, at the actor", pDoor, LINE_WITH_SOUND, NEAR_LISTENER, 14, TRUE, TRUE, -1, 0, 0xBED7D7},
        {"a door, the actor out of hearing", pDoor, LINE_WITH_SOUND, FAR_AWAY, 14, FALSE, TRUE, -1, 0, 0xBED7D7},
        {"a line without text", pDoor, LINE_SOUND_ONLY, NEAR_LISTENER, 14, TRUE, FALSE, 0, 0, 0},
        {"a line without sound", pDoor, LINE_TEXT_ONLY, NEAR_LISTENER, 14, FALSE, TRUE, -1, 0, 0xBED7D7},
    };
    for (const SCase& c : aCases) {
        // Four cases share channel 14. Without this the door's line from one case could still keep
        // the channel busy in the next, where silence is expected.
        Drain();
        *m_pActor->GetPos() = c.ptActor;
        EXPECT_EQ(Say(c.pSpeaker, c.nLine), CGameAIBase::ACTION_DONE) << c.szWhat;
        // The sound object is gone with the action: what plays on was let go.
        EXPECT_EQ(m_pApp->cSoundMixer.IsChannelBusy(c.nChannel), c.bHeard) << c.szWhat;
        const std::vector<SText> aTexts = TakeTexts();
        // Has to stop the test on a mismatch, because aTexts[0] is read below.
        ASSERT_EQ(aTexts.size(), c.bShown ? 1u : 0u) << c.szWhat;
        if (!c.bShown) continue;
        const SText& t = aTexts[0];
        EXPECT_EQ(t.nTarget, c.pSpeaker->GetId()) << c.szWhat;
        EXPECT_EQ(t.nSource, m_pActor->GetId()) << c.szWhat;
        EXPECT_EQ(t.nTextRef, c.nLine) << c.szWhat;
        EXPECT_EQ(t.nNameRef, c.nNameRef) << c.szWhat;
        EXPECT_EQ(t.nNameColor, c.nNameColor) << c.szWhat;
        EXPECT_EQ(t.nTextColor, c.nTextColor) << c.szWhat;
        EXPECT_EQ(t.nMarker, -1) << c.szWhat;
    }
    EXPECT_EQ(Say(nullptr, LINE_WITH_SOUND), CGameAIBase::ACTION_ERROR) << "nobody to say it";
    EXPECT_TRUE(TakeTexts().empty());
}

// A nameless member gets -2 minus its slot as name reference and 7 plus its portrait slot as
// channel: slot 3 gives -5 and 10, slot 0 gives -2 and 7. Outside the party the results are -2 and
// 13, so the name reference alone does not tell slot 0 from a stranger.
TEST_F(SpeechActionsTest, AnUnnamedMemberIsNamedByItsSlotAndSpeaksOnItsPortraitsChannel) {
    CGameSprite* pMember = Creature(2, -1, 0);
    CGameSprite* pOther = Creature(2, -1, 0);
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pOther->GetId();
    Game()->m_aCharacters[3] = Game()->m_aCharacterPortraits[3] = pMember->GetId();
    Game()->m_nCharacters = 4;
    EXPECT_EQ(pMember->GetNameRef(), -5);
    EXPECT_EQ(pMember->GetVoiceChannel(), 10);
    EXPECT_EQ(pOther->GetNameRef(), -2);
    EXPECT_EQ(pOther->GetVoiceChannel(), 7);
    // Clearing both arrays is enough to take the creature out of the party; the member count stays
    // at 4.
    Game()->m_aCharacters[3] = Game()->m_aCharacterPortraits[3] = CGameObjectArray::INVALID_INDEX;
    EXPECT_EQ(pMember->GetNameRef(), -2) << "out of the party";
    EXPECT_EQ(pMember->GetVoiceChannel(), 13);
    // Every colour byte a file can hold gives a colour of the table.
    for (int n : {0, 1, 2, 74, 114}) {
        pMember->BaseStat(CGAMESPRITE_BASESTATS_NAME_COLOR) =
            static_cast<BYTE>(n);
        EXPECT_EQ(pMember->GetNameColor(), g_nameColorTable[n]) << n;
    }
    // 114 is the last byte with an entry of its own; 115 and above fall back to entry 0.
    for (int n : {115, 255}) {
        pMember->BaseStat(CGAMESPRITE_BASESTATS_NAME_COLOR) =
            static_cast<BYTE>(n);
        EXPECT_EQ(pMember->GetNameColor(), g_nameColorTable[0]) << n;
    }
}

}  // namespace
