// Which line of its sound table a creature speaks: selection lines in turn
// with the rare ones after the ninth click, command lines by the option,
// battle cries held back, and who may speak at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "CreatureRulesTestSupport.h"
#include "CreatureTestSupport.h"
#include "WaveWriter.h"
#include "WinSound.h"
#include "effects/GameEffect.h"
#include "messages/MessageParty.h"
#include "messages/MessageSpriteState.h"
#include "screens/VntScreenWorld.h"

namespace {

class GameSpriteVoiceTest : public CreatureTest {
protected:
    // Sound-table entries holding lines.
    static void Lines(CGameSprite* p, SHORT nFirst, SHORT nCount) {
        for (SHORT i = nFirst; i < nFirst + nCount; i++) {
            const DWORD nRef = 1000 + static_cast<DWORD>(i);
            memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_SPEECH - CGAMESPRITE_BASESTATS_FILE_OFFSET) + 4 * i, &nRef,
                   4);
        }
    }
    static void Clear(CGameSprite* p) {
        memset(p->m_baseStats + (CGAMESPRITE_BASESTATS_SPEECH - CGAMESPRITE_BASESTATS_FILE_OFFSET), 0xFF, 4 * 64);
    }
};

TEST_F(GameSpriteVoiceTest, SelectionLinesGoInTurnWithTheRareOnesAfterTheNinth) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    Clear(p);
    Lines(p, 15, 7);
    Lines(p, 29, 4);
    const std::vector<SHORT> aExpected = {15, 16, 17, 18, 19, 20, 21, 15, 16, 29, 30, 31, 32, 15};
    std::vector<SHORT> aHeard;
    for (size_t i = 0; i < aExpected.size(); i++) aHeard.push_back(p->ChooseVoiceLine(9, TRUE));
    EXPECT_EQ(aHeard, aExpected);

    Game()->m_cOptions.m_nSelectionSoundsFrequency = 1;
    EXPECT_EQ(p->ChooseVoiceLine(9, FALSE), -1) << "never, unless forced";
    EXPECT_NE(p->ChooseVoiceLine(9, TRUE), -1);
}

TEST_F(GameSpriteVoiceTest, OnlyTheFirstOrderAfterASelectionSpeaksAtFrequencyTwo) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    Clear(p);
    Lines(p, 22, 7);
    Game()->m_cOptions.m_nCommandSoundsFrequency = 2;
    p->m_bJustSelected = TRUE;
    const SHORT nFirst = p->ChooseVoiceLine(11, FALSE);
    EXPECT_GE(nFirst, 22);
    EXPECT_LE(nFirst, 28);
    EXPECT_EQ(p->ChooseVoiceLine(11, FALSE), -1);
    Game()->m_cOptions.m_nCommandSoundsFrequency = 3;
    EXPECT_NE(p->ChooseVoiceLine(11, FALSE), -1);
}

TEST_F(GameSpriteVoiceTest, ASecondBattleCryWithinItsCountdownIsSilent) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    Clear(p);
    Lines(p, 2, 5);
    Game()->m_cOptions.m_nAttackSounds = 1;
    EXPECT_NE(p->ChooseVoiceLine(5, FALSE), -1);
    EXPECT_EQ(p->m_nBattleCryCountdown, 90);
    p->m_nBattleCryCountdown = 1;
    EXPECT_EQ(p->ChooseVoiceLine(5, FALSE), -1);
    p->m_nBattleCryCountdown = 0;
    Game()->m_cOptions.m_nAttackSounds = 0;
    EXPECT_EQ(p->ChooseVoiceLine(5, FALSE), -1) << "attack sounds off";
}

TEST_F(GameSpriteVoiceTest, FoesShareOneCryCountdownThatPartyMembersIgnore) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_NE(pWorld, nullptr);
    CGameSprite* pFoe = Make(SampleFile("QRANGER"));
    CGameSprite* pOther = Make(SampleFile("QRANGER"));
    CGameSprite* pMember = Make(SampleFile("QRANGER"));
    ASSERT_TRUE(pFoe != nullptr && pOther != nullptr && pMember != nullptr);
    for (CGameSprite* p : {pFoe, pOther, pMember}) {
        Clear(p);
        Lines(p, 2, 5);
    }
    Game()->m_cOptions.m_nAttackSounds = 1;
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->GetId();
    Game()->m_nCharacters = 1;
    pWorld->m_nVoiceCooldown = 0;

    EXPECT_NE(pFoe->ChooseVoiceLine(5, FALSE), -1);
    EXPECT_EQ(pWorld->m_nVoiceCooldown, 30) << "the first foe's cry starts the shared countdown";
    EXPECT_EQ(pOther->ChooseVoiceLine(5, FALSE), -1) << "another foe waits although its own countdown is 0";
    EXPECT_EQ(pOther->m_nBattleCryCountdown, 0);
    EXPECT_NE(pMember->ChooseVoiceLine(5, FALSE), -1) << "a party member is not held by it";
    EXPECT_EQ(pWorld->m_nVoiceCooldown, 30);
    pWorld->m_nVoiceCooldown = 0;
    Game()->m_cOptions.m_nAttackSounds = 0;
    EXPECT_EQ(pOther->ChooseVoiceLine(5, FALSE), -1);
    EXPECT_EQ(pWorld->m_nVoiceCooldown, 30) << "taken before the option is asked";

    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = CGameObjectArray::INVALID_INDEX;
    Game()->m_nCharacters = 0;
    pWorld->m_nVoiceCooldown = 0;
}

// The entry the world screen times before it plays it: a kind's range at
// random, its first entry when none holds a line, and for kind 9 the
// selection lines in turn with a rare line starting them afresh.
TEST_F(GameSpriteVoiceTest, TheEntryOfAKindIsInItsRangeOrItsFirstWithoutLines) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        BYTE nKind;
        SHORT nFirst;
        SHORT nCount;
    };
    const SCase aCases[] = {{2, 7, 2},   {3, 9, 2},   {4, 11, 2},  {5, 2, 5},   {6, 33, 3},  {7, 36, 2},  {8, 13, 2},
                            {10, 15, 7}, {11, 22, 7}, {12, 29, 4}, {13, 38, 2}, {14, 40, 4}, {15, 44, 20}};
    for (const SCase& c : aCases) {
        Clear(p);
        EXPECT_EQ(p->ChooseVoiceEntry(c.nKind), c.nFirst) << "kind " << int(c.nKind) << " without lines";
        Lines(p, c.nFirst, c.nCount);
        for (int i = 0; i < 20; i++) {
            const BYTE n = p->ChooseVoiceEntry(c.nKind);
            EXPECT_GE(n, c.nFirst) << "kind " << int(c.nKind);
            EXPECT_LT(n, c.nFirst + c.nCount) << "kind " << int(c.nKind);
        }
    }
    // Asking changes no countdown and no flag a spoken line would.
    Clear(p);
    Lines(p, 2, 5);
    Lines(p, 22, 7);
    p->m_nBattleCryCountdown = 50;
    p->m_bJustSelected = TRUE;
    Game()->m_cOptions.m_nCommandSoundsFrequency = 1;
    EXPECT_GE(p->ChooseVoiceEntry(5), 2);
    EXPECT_GE(p->ChooseVoiceEntry(11), 22);
    EXPECT_EQ(p->m_nBattleCryCountdown, 50);
    EXPECT_TRUE(p->m_bJustSelected);

    Clear(p);
    Lines(p, 15, 7);
    Lines(p, 29, 4);
    Game()->m_cOptions.m_nSelectionSoundsFrequency = 1;
    const std::vector<int> aExpected = {15, 16, 17, 18, 19, 20, 21, 15, 16, 29, 15, 16};
    std::vector<int> aChosen;
    for (size_t i = 0; i < aExpected.size(); i++) aChosen.push_back(p->ChooseVoiceEntry(9));
    EXPECT_EQ(aChosen, aExpected) << "the options do not hold the selection lines back";
    for (int i = 0; i < 7; i++) p->ChooseVoiceEntry(9);
    EXPECT_EQ(p->ChooseVoiceEntry(9), 30) << "the next rare line";
    Clear(p);
    p->m_anVoiceCounters[0] = p->m_anVoiceCounters[1] = p->m_anVoiceCounters[2] = 0;
    EXPECT_EQ(p->ChooseVoiceEntry(9), 15) << "no selection line at all";
}

// Another creature's request makes the target speak its own selection
// line, as a click would.
TEST_F(GameSpriteVoiceTest, ATargetAskedToAnswerSpeaksItsSelectionLine) {
    CGameSprite* pAsker = Make(SampleFile("QRANGER"));
    CGameSprite* pTarget = Make(SampleFile("QRANGER"));
    ASSERT_NE(pTarget, nullptr);
    Clear(pTarget);
    Lines(pTarget, 15, 7);
    Game()->m_cOptions.m_nSelectionSoundsFrequency = 3;
    pAsker->PlayVoiceToTarget(pTarget);
    EXPECT_EQ(pTarget->m_anVoiceCounters[1], 1) << "the target took its first selection line";
    EXPECT_EQ(pAsker->m_anVoiceCounters[1], 0) << "the asker stays silent";
}

TEST_F(GameSpriteVoiceTest, UsableEntriesEndAtTheFirstEmptyOneUnlessASoundSetSpeaks) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    Clear(p);
    Lines(p, 15, 3);
    Lines(p, 19, 2);
    EXPECT_EQ(p->GetVoiceCount(15, 7), 3);
    EXPECT_EQ(p->ChooseVoiceLine(12, FALSE), -1) << "no rare lines: silent";
    p->m_soundSet = CResRef("KEEPER");
    EXPECT_EQ(p->GetVoiceCount(15, 7), 7);
}

TEST_F(GameSpriteVoiceTest, TheDeadSpeakOnlyTheirDyingLines) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->CanPlayVoice(FALSE));
    p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
    EXPECT_FALSE(p->CanPlayVoice(FALSE));
    EXPECT_TRUE(p->CanPlayVoice(TRUE));
    struct SCase {
        const char* szWhat;
        DWORD nState;
        LONG CGameSprite::*pFlag;
        BOOL bDying;  // whether its dying lines are heard
    };
    const SCase aCases[] = {
        {"turned to stone", 0x80, nullptr, TRUE},
        {"silenced", 0x1000, nullptr, FALSE},
        {"state 0x20", 0x20, nullptr, FALSE},
        {"not present", 0, &CGameSprite::m_bActive, FALSE},
    };
    for (const SCase& c : aCases) {
        p->m_derivedStats.m_generalState = c.nState;
        if (c.pFlag != nullptr) p->*c.pFlag = 0;
        EXPECT_EQ(p->CanPlayVoice(TRUE), c.bDying) << c.szWhat;
        if (c.pFlag != nullptr) p->*c.pFlag = 1;
    }
}

// The line the voice was speaking is let go by the death a blow brings, and
// its sound with it; a blow the creature survives leaves it speaking.
TEST_F(GameSpriteVoiceTest, AKillingBlowMakesTheVoiceLetGoOfItsLine) {
    SWaveSource cWave;
    cWave.aSamples.assign(200, 1000);
    const std::vector<uint8_t> aWave = CWaveWriter::WriteRiff(cWave);
    AddResource("QVHURT1.WAV", std::string(aWave.begin(), aWave.end()));
    for (const LONG nBlow : {5, 50}) {
        SCOPED_TRACE(nBlow);
        CGameSprite* p = Make(SampleFile("QRANGER"));
        ASSERT_NE(p, nullptr);
        CResHandleWAV& cLine = p->m_sndVoice.m_resWave;
        cLine.SetResRef(CResRef("QVHURT1"), FALSE, TRUE);
        ASSERT_NE(cLine.GetRes(), nullptr);
        ITEM_EFFECT e;
        CGameEffect::ClearItemEffect(&e, CGameEffect::OPCODE_DAMAGE);
        e.effectAmount = nBlow;
        e.targetType = 2;
        CGameEffect* pBlow = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
        ASSERT_NE(pBlow, nullptr);
        pBlow->ApplyEffect(p);
        delete pBlow;
        const BOOL bKilled = (p->GetBaseState() & CDERIVEDSTATS_STATE_DEAD) != 0;
        EXPECT_EQ(bKilled, nBlow > 24);
        EXPECT_EQ(cLine.GetResRef().IsEmpty(), bKilled);
        EXPECT_EQ(cLine.GetRes() == nullptr, bKilled);
    }
}

TEST_F(GameSpriteVoiceTest, TheVoiceCacheKeepsTheFetchedEntriesInTheirOwnPlaces) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    for (auto& pVoice : p->m_voiceStrings) pVoice.reset();
    Clear(p);
    Lines(p, 15, 7);
    Lines(p, 33, 1);
    Lines(p, 40, 4);
    p->PreloadVoiceStrings();
    struct SCase {
        int nEntry;
        BOOL bCached;
    };
    // Fetched: 15 to 21 and 33 to 35, those that name a line; 40 to 43
    // name lines but are not fetched.
    const SCase aCases[] = {{15, TRUE}, {21, TRUE}, {33, TRUE}, {34, FALSE}, {35, FALSE},
                            {14, FALSE}, {22, FALSE}, {40, FALSE}, {0, FALSE}, {63, FALSE}};
    for (const SCase& c : aCases) EXPECT_EQ(p->m_voiceStrings[c.nEntry] != nullptr, c.bCached) << c.nEntry;

    // An entry that no longer names a line is fetched empty again.
    p->m_voiceStrings[15]->szText = "stale";
    Clear(p);
    p->PreloadVoiceStrings();
    ASSERT_NE(p->m_voiceStrings[15], nullptr);
    EXPECT_TRUE(p->m_voiceStrings[15]->szText.IsEmpty());
}

// The sample sound table where the builder ships it, there before the game
// reads it as it is built, and a mixer that mixes only what the test pulls.
class AnimationCryTest : public CreatureRulesTest {
protected:
    void WriteTalkFiles() override {
        CreatureRulesTest::WriteTalkFiles();
        std::filesystem::create_directories(PathOf("override"));
        std::filesystem::copy_file(std::filesystem::path(QV_SOURCE_DIR) / "data" / "tables" / "SOUNDS.INI",
                                   PathOf("override/SOUNDS.INI"));
    }
    void SetUp() override {
        DirectSoundUseDevicesWithoutOutput(TRUE);
        CreatureRulesTest::SetUp();
    }
    void TearDown() override {
        CreatureRulesTest::TearDown();
        DirectSoundUseDevicesWithoutOutput(FALSE);
    }
    // The frames the output plays until it falls silent again.
    DWORD HeardFrames() {
        constexpr DWORD BLOCK = 256;
        DWORD nHeard = 0;
        for (int nBlock = 0; nBlock < 400; nBlock++) {
            std::vector<SHORT> a(2 * BLOCK);
            EXPECT_EQ(DirectSoundRender(m_pApp->cSoundMixer.GetDirectSound(), a.data(), BLOCK), DS_OK);
            DWORD nLoud = 0;
            for (DWORD i = 0; i < BLOCK; i++) {
                if (a[2 * i] != 0 || a[2 * i + 1] != 0) nLoud++;
            }
            if (nLoud == 0 && nHeard > 0) break;
            nHeard += nLoud;
        }
        return nHeard;
    }
};

// A stranger clicked while nobody is selected answers with its animation's
// selection cry, and a battle cry is the animation's own too: each sounds at
// a pitch of its own, so the same wave lasts longer or shorter from one cry
// to the next.
TEST_F(AnimationCryTest, AnAnimationsCriesVaryInPitch) {
    SWaveSource cWave;
    cWave.aSamples.assign(2205, 8000);
    const std::vector<uint8_t> aWave = CWaveWriter::WriteRiff(cWave);
    for (const char* szName : {"MBERSEL.WAV", "MBERBC.WAV"}) {
        AddResource(szName, std::string(aWave.begin(), aWave.end()));
    }
    m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_TRUE(m_pApp->cSoundMixer.IsInitialized());
    CGameArea* pArea = AddArea("AR0100");
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pWolf = Make(SampleFile("WOLF"));
    ASSERT_NE(pWolf, nullptr);
    ASSERT_EQ(pWolf->m_animationSounds[8].size(), 1u) << "the sample table's selection cry of the wolf's animation";
    pWolf->m_nSightingCountdown = 32;
    const POINT pt = {200, 200};
    pWolf->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
    m_pApp->cSoundMixer.SetCurrentArea(pArea);
    m_pApp->cSoundMixer.SetListenerPosition(pt.x, pt.y, 0);
    Game()->m_cOptions.m_nAttackSounds = 1;

    struct SCase {
        const char* szWhat;
        std::function<void()> fnCry;
    };
    const SCase aCases[] = {
        {"the selection cry of a click", [&]() { pWolf->OnActionButton(pt); }},
        // As an attack that begins posts it; the countdowns that hold a
        // second cry back are run out first.
        {"the battle cry", [&]() {
             pWolf->m_nBattleCryCountdown = 0;
             static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_nVoiceCooldown = 0;
             m_pApp->m_cMessageHandler.AddMessage(new CMessagePlayVoiceKind(5, TRUE, FALSE, pWolf->m_id, pWolf->m_id),
                                                  FALSE);
             m_pApp->m_cMessageHandler.ProcessMessages();
         }},
    };
    for (const SCase& c : aCases) {
        std::set<DWORD> aLengths;
        for (int i = 0; i < 24; i++) {
            c.fnCry();
            aLengths.insert(HeardFrames());
        }
        EXPECT_EQ(aLengths.count(0), 0u) << c.szWhat << ": every cry is heard";
        EXPECT_GE(aLengths.size(), 3u) << c.szWhat << " sounds at one pitch every time";
    }
}

// An overlay's sound plays while its overlay is drawn; a switch of a kind
// that has a sound stops it, whatever the switch, and a switch of a kind
// without one leaves it playing.
class OverlaySoundTest : public AnimationCryTest {};

TEST_F(OverlaySoundTest, OnlyASwitchOfAKindWithASoundStopsTheOverlaySound) {
    SWaveSource cWave;
    cWave.aSamples.assign(2205, 8000);
    const std::vector<uint8_t> aWave = CWaveWriter::WriteRiff(cWave);
    AddResource("AFT_P01.WAV", std::string(aWave.begin(), aWave.end()));
    m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_TRUE(m_pApp->cSoundMixer.IsInitialized());
    CGameArea* pArea = AddArea("AR0100");
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pWolf = Make(SampleFile("WOLF"));
    ASSERT_NE(pWolf, nullptr);
    const POINT pt = {200, 200};
    pWolf->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
    m_pApp->cSoundMixer.SetCurrentArea(pArea);
    m_pApp->cSoundMixer.SetListenerPosition(pt.x, pt.y, 0);
    constexpr int SANCTUARY = 4;
    const struct {
        BYTE nKind;
        BYTE nValue;
        bool bStops;
    } aCases[] = {{SANCTUARY, 0, true}, {SANCTUARY, 1, true}, {7, 1, false}, {7, 0, false}};
    for (const auto& k : aCases) {
        SCOPED_TRACE(std::to_string(k.nKind) + " to " + std::to_string(k.nValue));
        pWolf->m_sndOverlay.Stop();
        pWolf->SetDisplayState(SANCTUARY, 1);
        pWolf->UpdateOverlays();
        ASSERT_TRUE(pWolf->m_sndOverlay.IsPlaying()) << "the sanctuary's sound";
        m_pApp->m_cMessageHandler.AddMessage(new CMessageSetOverlay(pWolf->m_id, pWolf->m_id, k.nKind, k.nValue),
                                             FALSE);
        m_pApp->m_cMessageHandler.ProcessMessages();
        EXPECT_EQ(pWolf->GetDisplayState(k.nKind), k.nValue);
        EXPECT_EQ(pWolf->m_sndOverlay.IsPlaying() == FALSE, k.bStops);
    }
    pWolf->m_sndOverlay.Stop();
}

}  // namespace
