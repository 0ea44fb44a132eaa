// An animation's own sounds from the sound settings document: names paired
// with frames, which keys set which flags and fill which lists, and the
// channels of a creature's movement sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CreatureTestSupport.h"
#include "WinSound.h"
#include "res/types/TkMemINI.h"

namespace {

typedef std::vector<std::pair<std::string, LONG>> SPairs;

SPairs Pairs(const std::vector<CSpriteAnimationSound>& a) {
    SPairs r;
    for (const CSpriteAnimationSound& c : a) r.emplace_back(std::string(c.m_sName), c.m_nFrame);
    return r;
}

TEST(AnimationSoundListTest, NamesPairWithFramesByPosition) {
    struct SCase {
        const char* szNames;
        const char* szFrames;
        SPairs aExpected;
    };
    const SCase aCases[] = {
        {"a, b ,c", "3,7", {{"a", 3}, {"b", 7}, {"c", 0}}},
        {",x", "5,9", {{"x", 9}}},
        {"x,", "", {{"x", 0}}},
        {"x", "-4,2,8", {{"x", -4}}},
        {"x,y", "12abc, junk", {{"x", 12}, {"y", 0}}},
        {"x", "99999999999999", {{"x", 0x7FFFFFFF}}},
        {",,,", ",,,", {}},
        {"", "1", {}},
    };
    for (const SCase& c : aCases) {
        std::vector<CSpriteAnimationSound> a;
        CGameSprite::ParseAnimationSoundList(c.szNames, c.szFrames, a);
        EXPECT_EQ(Pairs(a), c.aExpected) << "'" << c.szNames << "' / '" << c.szFrames << "'";
    }
}

class GameSpriteAnimationSoundsTest : public CreatureTest {
protected:
    void SetUp() override {
        DirectSoundUseDevicesWithoutOutput(TRUE);
        CreatureTest::SetUp();
    }
    void TearDown() override {
        CreatureTest::TearDown();
        DirectSoundUseDevicesWithoutOutput(FALSE);
    }
    // A document with one section for the creature's animation.
    static void Document(CMemINI& cIni, CGameSprite* p, const std::string& sBody) {
        const std::string s = "[" + std::string(p->m_animation.GetAnimationResRef(0)) + "]\n" + sBody;
        cIni.ParseBytes(reinterpret_cast<const BYTE*>(s.data()), static_cast<DWORD>(s.size()));
    }
    static std::vector<BYTE> Flags(CGameSprite* p) {
        return std::vector<BYTE>(p->m_animationSoundFlags, p->m_animationSoundFlags + 7);
    }
};

TEST_F(GameSpriteAnimationSoundsTest, KeysSetTheirFlagsAndFillTheirLists) {
    struct SCase {
        const char* szWhat;
        const char* szBody;
        std::vector<BYTE> aFlags;
        std::vector<size_t> aSizes;
    };
    const SCase aCases[] = {
        {"att2 without att1 fills nothing",
         "att2=S1\natt2frame=4\n",
         {0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"att1 brings the other swings",
         "att1=S1,S2\natt3=S3\natt1frame=2,3\n",
         {1, 0, 0, 0, 0, 0, 0},
         {2, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"an empty battle cry sets no flag",
         "btlcry=\ndamage=a, b ,c\ndamageframe=3,7\n",
         {0, 0, 1, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 3, 0, 0, 0, 0}},
        {"the rest in their order",
         "death=D\nfidget=F\nselected=S\nfall=L\nbtlcry=B\n",
         {0, 1, 0, 1, 1, 1, 1},
         {0, 0, 0, 0, 1, 0, 1, 1, 1, 1}},
        // The document's spelling of a key does not matter: a flag always
        // comes with its list.
        {"keys in capitals", "DAMAGE=a\nDAMAGEFRAME=6\n", {0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile("WOLF"));
        ASSERT_NE(p, nullptr);
        CMemINI cIni;
        Document(cIni, p, c.szBody);
        p->LoadAnimationSounds(&cIni);
        EXPECT_EQ(Flags(p), c.aFlags) << c.szWhat;
        for (size_t i = 0; i < c.aSizes.size(); i++) {
            EXPECT_EQ(p->m_animationSounds[i].size(), c.aSizes[i]) << c.szWhat << ", list " << i;
        }
    }
    CGameSprite* p = Make(SampleFile("WOLF"));
    CMemINI cIni;
    Document(cIni, p, "DAMAGE=a\nDAMAGEFRAME=6\n");
    p->LoadAnimationSounds(&cIni);
    EXPECT_EQ(Pairs(p->m_animationSounds[5]), SPairs({{"a", 6}}));
    p->LoadAnimationSounds(nullptr);
    EXPECT_EQ(Flags(p), std::vector<BYTE>(7, 0)) << "without a document";
}

TEST_F(GameSpriteAnimationSoundsTest, MovementSoundsTakeTheChannelsOfPartyOrOthers) {
    CGameSprite* pMember = Make(SampleFile("QRANGER"));
    CGameSprite* pStranger = Make(SampleFile("WOLF"));
    ASSERT_NE(pStranger, nullptr);
    m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_TRUE(m_pApp->cSoundMixer.IsInitialized());
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->m_id;
    Game()->m_nCharacters = 1;
    pMember->SetMovementSoundChannels();
    pStranger->SetMovementSoundChannels();
    Game()->m_nCharacters = 0;
    struct SCase {
        CGameSprite* p;
        int nSteps;
    };
    for (const SCase& c : {SCase{pMember, 18}, SCase{pStranger, 19}}) {
        for (CSound& s : c.p->m_sndFootsteps) EXPECT_EQ(s.GetChannel(), c.nSteps);
        EXPECT_EQ(c.p->m_sndWalk.GetChannel(), c.nSteps);
        for (CSound& s : c.p->m_sndArmor) EXPECT_EQ(s.GetChannel(), 20);
        EXPECT_EQ(c.p->m_sndCasting.GetChannel(), 15);
    }
}

// Every creature the sample areas place cries out when hurt and dies with
// sounds of its own: an animation with a section in the sample sound table
// swings, cries, dies and falls with that section's sounds; a creature whose
// animation has none there (the characters, whose own voices and weapons are
// heard) speaks its pain and its death from its sound table.
TEST_F(GameSpriteAnimationSoundsTest, EveryCreatureOfTheSampleAreasIsHeardSwingingHurtAndDying) {
    std::ifstream cTable(std::filesystem::path(QV_SOURCE_DIR) / "data" / "tables" / "SOUNDS.INI", std::ios::binary);
    const std::string sTable((std::istreambuf_iterator<char>(cTable)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(sTable.empty());
    CMemINI cIni;
    cIni.ParseBytes(reinterpret_cast<const BYTE*>(sTable.data()), static_cast<DWORD>(sTable.size()));
    constexpr SHORT FIRST_PAIN = 33;
    constexpr SHORT FIRST_DYING = 36;
    // An entry of the sound table that speaks: neither of the two marks of none.
    auto spoken = [](CGameSprite* p, SHORT nEntry) {
        const DWORD n = p->GetSpeechEntry(nEntry);
        return n != 0 && n != 0xFFFFFFFFu;
    };
    int nCreatures = 0;
    for (const auto& cEntry :
         std::filesystem::directory_iterator(std::filesystem::path(QV_SOURCE_DIR) / "data" / "areas")) {
        const std::string sFile = cEntry.path().filename().string();
        if (cEntry.path().extension() != ".json" || sFile.find('.') != sFile.rfind('.')) continue;
        const nlohmann::json cArea = Source("areas", cEntry.path().stem().string());
        if (!cArea.contains("creatures")) continue;
        for (const nlohmann::json& c : cArea["creatures"]) {
            const std::string sWho = sFile + " " + c.value("name", std::string());
            SCOPED_TRACE(sWho);
            CGameSprite* p =
                Make(c.contains("embedded") ? File(c["embedded"]) : SampleFile(c["file"].get<std::string>().c_str()));
            ASSERT_NE(p, nullptr);
            nCreatures++;
            p->LoadAnimationSounds(&cIni);
            const CString sSection = p->m_animation.GetAnimationResRef(0);
            if (Flags(p) != std::vector<BYTE>(7, 0)) {
                // Flags: attack, battle cry, damage, death, fidget, selected, fall.
                const std::vector<BYTE> a = Flags(p);
                EXPECT_TRUE(a[0] && a[2] && a[3] && a[6])
                    << "section " << static_cast<LPCSTR>(sSection) << " lacks swings, pain, death or fall";
            } else {
                EXPECT_TRUE(spoken(p, FIRST_PAIN))
                    << "no section for '" << static_cast<LPCSTR>(sSection) << "' and no cry of pain";
                EXPECT_TRUE(spoken(p, FIRST_DYING))
                    << "no section for '" << static_cast<LPCSTR>(sSection) << "' and no dying cry";
            }
        }
    }
    EXPECT_GT(nCreatures, 0);
}

}  // namespace
